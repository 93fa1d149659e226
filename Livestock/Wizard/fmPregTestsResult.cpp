#include "Livestock/Wizard/fmPregTestsResult.h"

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/BreedingParts.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHash>
#include <algorithm>
#include <cmath>

void MakePregTestConsistent(TPregTestObj& female)
{
    if (female.Pregnant)
        female.Embryo = std::max(1, female.Embryo);
    else
        female.Embryo = 0;
}

TDateTime DefaultPredictedBirthDate(TDateTime testDate, int gestationDays)
{
    return std::floor(double(testDate) + gestationDays);
}

TPregTestSummary SummarisePregTests(const std::vector<const TPregTestObj*>& females)
{
    TPregTestSummary s;
    for (const TPregTestObj* f : females) {
        ++s.Total;
        s.Pregnant += f->Pregnant ? 1 : 0;
        s.Multiples += f->Embryo > 1 ? 1 : 0;
    }
    s.Empty = s.Total - s.Pregnant;
    return s;
}

void PostPregTestResults(const std::vector<TPregTestObj*>& females, const std::vector<int>& originalAnimals)
{
    const TLSWizardData& job = glsWizardData;
    const TDateTime day = std::floor(job.GetTheDate());
    const TSQLParams jobParams{{"JobNo", job.JobNo}, {"ClientID", CurrentClientID()}};
    if (job.IsEdit)
        ExecuteSQL(QStringLiteral("DELETE FROM SA_PregTests WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"), jobParams);
    std::vector<int> tested;
    for (TPregTestObj* f : females) {
        MakePregTestConsistent(*f);
        tested.push_back(f->AnimalID);
        ExecuteSQL(QStringLiteral("INSERT INTO SA_PregTests (ClientID, JobNo, AnimalID, TheDate, Pregnant, Embryo, PredictedBirthGroup, PredictedBirthDate) "
                                  "VALUES (:ClientID, :JobNo, :AnimalID, :TheDate, :Pregnant, :Embryo, :PredictedBirthGroup, :PredictedBirthDate)"),
                   {{"ClientID", CurrentClientID()},
                    {"JobNo", job.JobNo},
                    {"AnimalID", f->AnimalID},
                    {"TheDate", day, ftDateTime},
                    {"Pregnant", f->Pregnant, ftBoolean},
                    {"Embryo", f->Embryo},
                    {"PredictedBirthGroup", f->PredictedBirthGroup.left(1), ftString},
                    {"PredictedBirthDate", f->PredictedBirthDate > 0 ? Variant(std::floor(double(f->PredictedBirthDate))) : Variant(), ftDateTime}});
        const bool original = std::find(originalAnimals.begin(), originalAnimals.end(), f->AnimalID) != originalAnimals.end();
        if (!job.IsEdit || !original)
            InsertAnimalJob(f->AnimalID, job.JobNo, job.Sequence, day, 1171, 0, QString(), 0, 0, 0);
    }
    // The saved job's animals that are no longer tested leave the job.
    if (job.IsEdit)
        for (int animalID : originalAnimals)
            if (std::find(tested.begin(), tested.end(), animalID) == tested.end()) {
                ExecuteSQL(QStringLiteral("DELETE FROM SA_PregTests WHERE (AnimalID = :AnimalID) AND (JobNo = :JobNo) AND (ClientID = :ClientID)"),
                           {{"AnimalID", animalID}, {"JobNo", job.JobNo}, {"ClientID", CurrentClientID()}});
                DeleteAnimalJobRows(animalID, job.JobNo, false, false);
            }
}

TfmPregTestsResult::TfmPregTestsResult(TComponent* owner) : TForm(owner, QStringLiteral("fmPregTestsResult"))
{
    SetCaption(QStringLiteral("Pregnancy Test Results"));
    const TBreedPageTop top = MakeBreedPageTop(this, QStringLiteral("Record Pregnancy Test Result for each Female"));
    kxWizardPanel1 = top.Panel;
    paTitle = top.Title;
    auto* body = new TPanel(kxWizardPanel1, QStringLiteral("paBody"));
    body->SetAlign(alClient);
    body->SetBevelOuter(bvNone);
    lblStep = PageLabel(body, "lblStep",
                              QStringLiteral("Step 4 : Select a female, and set it's pregnancy test result. Repeat until all test results are entered."), 8, 6,
                              800);
    PageLabel(body, "lblFemale", QStringLiteral("Females:"), 8, 32, 200);
    lbxFemale = new TListBox(body, QStringLiteral("lbxFemale"));
    lbxFemale->SetBounds(8, 52, 300, 396);
    lbxFemale->SetMultiSelect(true);
    lbxFemale->SetSorted(true);
    btnTools = new TButton(body, QStringLiteral("btnTools"), QStringLiteral("T&ools"));
    btnTools->SetBounds(8, 454, 90, 25);
    popTools = new TPopupMenu(this, QStringLiteral("popTools"));
    auto entry = [this](const char* name, const QString& caption) {
        auto* item = new TMenuItem(this, QString::fromLatin1(name), caption);
        popTools->Items()->Add(item);
        return item;
    };
    SelectAll1 = entry("SelectAll1", QStringLiteral("Select All"));
    UnSelectAll1 = entry("UnSelectAll1", QStringLiteral("Un-Select All"));
    InvertSelection1 = entry("InvertSelection1", QStringLiteral("Invert Selection"));
    entry("N1", QStringLiteral("-"));
    int tag = 1;
    for (const char* caption : {"Show Nickname", "Show Other ID", "Show Tattoo", "Show Electronic ID", "Show Sex"}) {
        TMenuItem* item = entry(QStringLiteral("Display%1").arg(tag).toLatin1().constData(), QString::fromLatin1(caption));
        item->SetTag(tag++);
        DisplayItems.push_back(item);
    }

    grpCurrent = new TGroupBox(body, QStringLiteral("grpCurrent"), QStringLiteral(" Test Results Are Currently Set To: "));
    // The groups take the page's width beside the list (the wizard's page is 780 wide).
    grpCurrent->SetBounds(320, 32, 452, 130);
    lblDetails = new TMarkupLabel(grpCurrent, QStringLiteral("lblDetails"));
    lblDetails->SetBounds(10, 20, 432, 18);
    PageLabel(grpCurrent, "lblPregnant", QStringLiteral("P&regnant"), 10, 46, 150);
    txtPregnant = PageLabel(grpCurrent, "txtPregnant", QString(), 170, 46, 120);
    PageLabel(grpCurrent, "lblEmbryosDetected", QStringLiteral("E&mbryos Detected"), 10, 66, 150);
    txtEmbryos = PageLabel(grpCurrent, "txtEmbryos", QString(), 170, 66, 120);
    PageLabel(grpCurrent, "lblGroupShown", QStringLiteral("Predicted Birth Group"), 10, 86, 150);
    txtBirthGroup = PageLabel(grpCurrent, "txtBirthGroup", QString(), 170, 86, 120);
    PageLabel(grpCurrent, "lblDateShown", QStringLiteral("Predicted Birth Date"), 10, 106, 150);
    txtBirthDate = PageLabel(grpCurrent, "txtBirthDate", QString(), 170, 106, 120);

    grpSet = new TGroupBox(body, QStringLiteral("grpSet"), QStringLiteral(" Set Test Result For Selected Females To: "));
    grpSet->SetBounds(320, 170, 452, 160);
    chkPregnant = new TCheckBox(grpSet, QStringLiteral("chkPregnant"), QStringLiteral("Pregnant"));
    chkPregnant->SetBounds(10, 22, 150, 20);
    chkPregnant->SetChecked(true);
    lblEmbryos = PageLabel(grpSet, "lblEmbryos", QStringLiteral("Embryos"), 10, 51, 150);
    spnEmbryos = new TSpinEdit(grpSet, QStringLiteral("spnEmbryos"));
    spnEmbryos->SetBounds(170, 48, 70, 24);
    spnEmbryos->SetMinValue(0);
    spnEmbryos->SetMaxValue(99);
    spnEmbryos->SetValue(1);
    lblEmbryos->SetFocusControl(spnEmbryos);
    lblBirthGroup = PageLabel(grpSet, "lblBirthGroup", QStringLiteral("Time of Paturition"), 10, 81, 150);
    cbxBirthGroup = new TComboBox(grpSet, QStringLiteral("cbxBirthGroup"));
    cbxBirthGroup->SetStyle(csDropDownList);
    cbxBirthGroup->SetBounds(170, 78, 70, 24);
    for (const char* group : {"", "E", "M", "L"})
        cbxBirthGroup->Items().Add(QString::fromLatin1(group));
    cbxBirthGroup->SetItemIndex(0);
    lblBirthDate = PageLabel(grpSet, "lblBirthDate", QStringLiteral("Predicted Birth Date"), 10, 111, 150);
    dtpBirthDate = new TDateTimePicker(grpSet, QStringLiteral("dtpBirthDate"));
    dtpBirthDate->SetBounds(170, 108, 130, 24);
    btnApply = new TButton(grpSet, QStringLiteral("btnApply"), QStringLiteral("Apply to Selected Females"));
    btnApply->SetBounds(302, 106, 146, 27);

    grpSummary = new TGroupBox(body, QStringLiteral("grpSummary"), QStringLiteral(" Summary For All Animals: "));
    grpSummary->SetBounds(320, 338, 452, 110);
    int row = 22;
    for (auto [label, caption] : {std::pair{&txtTotal, "Total"}, std::pair{&txtPregnantCount, "Pregnant"}, std::pair{&txtEmpty, "Empty"},
                                  std::pair{&txtMultiples, "Total with Multiple Embryos"}}) {
        PageLabel(grpSummary, (QStringLiteral("lbl") + QString::fromLatin1(caption).remove(QLatin1Char(' '))).toLatin1().constData(),
                        QString::fromLatin1(caption), 10, row, 200);
        *label = PageLabel(grpSummary, (QStringLiteral("txt") + QString::fromLatin1(caption).remove(QLatin1Char(' '))).toLatin1().constData(),
                                 QStringLiteral("0"), 220, row, 80);
        row += 20;
    }
    grpLastMating = new TGroupBox(body, QStringLiteral("grpLastMating"), QStringLiteral(" Last Mating Information: "));
    grpLastMating->SetBounds(320, 454, 452, 30);
    grpLastMating->SetVisible(false);

    kxWizardPanel1->OnEntry = [this](TObject*) {
        ShowWizardJobCaption();
        BuildList();
    };
    kxWizardPanel1->OnActivate = [this](TObject*) { Activate(); };
    kxWizardPanel1->OnCanChange = [](TObject*, bool& forwards, bool& backwards) {
        forwards = false;
        backwards = true;
    };
    kxWizardPanel1->OnCanFinish = [](TObject*, bool& canFinish) { canFinish = LivestockEditAllowed; };
    kxWizardPanel1->OnPost = [this](TObject*) { Post(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) { ClearList(); };
    lbxFemale->OnClick = [this](TObject*) { ShowCurrent(); };
    btnTools->OnClick = [this](TObject*) {
        const QPoint p = btnTools->ClientToScreen(QPoint(0, btnTools->Height()));
        popTools->Popup(p.x(), p.y());
    };
    SelectAll1->OnClick = [this](TObject*) {
        lbxFemale->SelectAll();
        ShowCurrent();
    };
    UnSelectAll1->OnClick = [this](TObject*) {
        lbxFemale->ClearSelection();
        if (lbxFemale->Count() > 0) {
            lbxFemale->SetItemIndex(0);
            lbxFemale->SetSelected(0, true);
        }
        ShowCurrent();
    };
    InvertSelection1->OnClick = [this](TObject*) {
        for (int i = 0; i < lbxFemale->Count(); ++i)
            lbxFemale->SetSelected(i, !lbxFemale->Selected(i));
        ShowCurrent();
    };
    for (TMenuItem* item : DisplayItems)
        item->OnClick = [this, item](TObject*) {
            item->SetChecked(!item->Checked());
            SetIDDisplayOption(item->Tag(), item->Checked());
            for (int i = 0; i < lbxFemale->Count(); ++i)
                ItemText(i);
        };
    chkPregnant->OnClick = [this](TObject*) { PregnantClicked(); };
    spnEmbryos->OnChange = [this](TObject*) {
        if (chkPregnant->Checked() && spnEmbryos->Value() == 0)
            spnEmbryos->SetValue(1);
    };
    btnApply->OnClick = [this](TObject*) { ApplyToSelected(); };
    DoCreate();
}

TfmPregTestsResult::~TfmPregTestsResult()
{
    ClearList();
}

void TfmPregTestsResult::ClearList()
{
    for (int i = 0; i < lbxFemale->Count(); ++i)
        delete lbxFemale->Items().Objects(i);
    lbxFemale->Clear();
}

std::vector<TPregTestObj*> TfmPregTestsResult::Females() const
{
    std::vector<TPregTestObj*> list;
    for (int i = 0; i < lbxFemale->Count(); ++i)
        list.push_back(static_cast<TPregTestObj*>(lbxFemale->Items().Objects(i)));
    return list;
}

void TfmPregTestsResult::ItemText(int index)
{
    const auto* female = static_cast<TPregTestObj*>(lbxFemale->Items().Objects(index));
    const TAnimalObj* animal = JobAnimals().Find(female->AnimalID);
    lbxFemale->Items().SetStrings(index, animal ? GetAnimalDisplayText(animal) : female->VisualID);
}

void TfmPregTestsResult::BuildList()
{
    TCursorGuard busy;
    // The saved results of an edited job, by animal.
    QHash<int, TPregTestObj> saved;
    if (glsWizardData.IsEdit) {
        const auto rows = OpenQuery(QStringLiteral("SELECT AnimalID, TheDate, Pregnant, Embryo, PredictedBirthGroup, PredictedBirthDate FROM SA_PregTests "
                                                   "WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"),
                                    {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            TPregTestObj r;
            r.TheDate = rows->FieldByName(QStringLiteral("TheDate"))->AsFloat();
            r.Pregnant = rows->FieldByName(QStringLiteral("Pregnant"))->AsBoolean();
            r.Embryo = rows->FieldByName(QStringLiteral("Embryo"))->AsInteger();
            r.PredictedBirthGroup = rows->FieldByName(QStringLiteral("PredictedBirthGroup"))->AsString().left(1);
            r.PredictedBirthDate = rows->FieldByName(QStringLiteral("PredictedBirthDate"))->AsFloat();
            saved.insert(rows->FieldByName(QStringLiteral("AnimalID"))->AsInteger(), r);
        }
    }
    ClearList();
    const TDateTime testDate = glsWizardData.GetTheDate();
    QHash<int, int> gestation; // by mob
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* animal = JobAnimals().Animal(i);
        if (!animal->InJob || animal->AnimalID <= 0)
            continue;
        auto* female = new TPregTestObj;
        female->AnimalID = animal->AnimalID;
        female->VisualID = animal->VisualID.left(20);
        female->PdkID = animal->PdkID;
        female->MobID = animal->MobID;
        if (!gestation.contains(animal->MobID))
            gestation.insert(animal->MobID, GetIntegerFromSQL(QStringLiteral("SELECT c.Gestation FROM LS_MobsList m INNER JOIN LS_Categories c ON "
                                                                             "c.CatID = m.CatID WHERE m.MobID = :MobID"),
                                                              {{"MobID", animal->MobID}}, 0));
        female->Gestation = gestation.value(animal->MobID);
        if (const auto s = saved.constFind(animal->AnimalID); s != saved.constEnd()) {
            female->TheDate = s->TheDate;
            female->Pregnant = s->Pregnant;
            female->Embryo = s->Embryo;
            female->PredictedBirthGroup = s->PredictedBirthGroup;
            female->PredictedBirthDate = s->PredictedBirthDate;
        } else {
            female->PredictedBirthDate = DefaultPredictedBirthDate(testDate, female->Gestation);
        }
        lbxFemale->Items().AddObject(GetAnimalDisplayText(animal), female);
    }
    UpdateSummary();
}

void TfmPregTestsResult::Activate()
{
    LoadIDDisplayOptions();
    const TIDDisplayOptions& o = IDDisplayOptions();
    const bool checks[] = {o.Nickname, o.OtherID, o.Tattoo, o.ElectronicID, o.Sex};
    for (size_t i = 0; i < DisplayItems.size(); ++i)
        DisplayItems[i]->SetChecked(checks[i]);
    const bool any = lbxFemale->Count() > 0;
    if (!any) {
        lblDetails->SetCaption(QString());
    } else {
        lbxFemale->setFocus();
        lbxFemale->ClearSelection();
        lbxFemale->SetItemIndex(0);
        lbxFemale->SetSelected(0, true);
        ShowCurrent();
    }
    btnTools->SetEnabled(any);
    lbxFemale->SetEnabled(any);
    grpSet->SetEnabled(any && LivestockEditAllowed);
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->CanFinish = LivestockEditAllowed;
        WizardForm->Commit->SetEnabled(LivestockEditAllowed);
        WizardForm->Next->SetEnabled(false);
    }
}

void TfmPregTestsResult::ShowCurrent()
{
    const int index = lbxFemale->ItemIndex();
    if (lbxFemale->SelCount() == 1 && index >= 0 && lbxFemale->Selected(index)) {
        const auto* f = static_cast<TPregTestObj*>(lbxFemale->Items().Objects(index));
        lblDetails->SetCaption(QStringLiteral("Pregnancy Test Details for <b>%1</b>:").arg(f->VisualID.toHtmlEscaped()));
        txtPregnant->SetCaption(f->Pregnant ? QStringLiteral("Yes") : QStringLiteral("No"));
        txtEmbryos->SetCaption(QString::number(f->Embryo));
        txtBirthGroup->SetCaption(f->PredictedBirthGroup);
        txtBirthDate->SetCaption(f->PredictedBirthDate > 0 ? DateToStr(f->PredictedBirthDate) : QString());
        chkPregnant->SetChecked(f->Pregnant);
        PregnantClicked();
        spnEmbryos->SetValue(f->Embryo);
        cbxBirthGroup->SetItemIndex(std::max(0, cbxBirthGroup->Items().IndexOf(f->PredictedBirthGroup)));
        if (f->PredictedBirthDate > 0)
            dtpBirthDate->SetDate(f->PredictedBirthDate);
    } else {
        for (TLabel* l : {lblDetails, txtPregnant, txtEmbryos, txtBirthGroup, txtBirthDate})
            l->SetCaption(QString());
    }
}

void TfmPregTestsResult::PregnantClicked()
{
    const bool pregnant = chkPregnant->Checked();
    spnEmbryos->SetValue(pregnant ? std::max(1, spnEmbryos->Value()) : 0);
    for (QWidget* w : std::initializer_list<QWidget*>{spnEmbryos, lblEmbryos, lblBirthGroup, cbxBirthGroup, lblBirthDate, dtpBirthDate})
        w->setEnabled(pregnant);
}

void TfmPregTestsResult::ApplyToSelected()
{
    glsWizardData.NumbersChanged = true;
    for (int i = 0; i < lbxFemale->Count(); ++i) {
        if (!lbxFemale->Selected(i))
            continue;
        auto* f = static_cast<TPregTestObj*>(lbxFemale->Items().Objects(i));
        f->Pregnant = chkPregnant->Checked();
        f->Embryo = spnEmbryos->Value();
        f->PredictedBirthGroup = cbxBirthGroup->Text().left(1);
        f->PredictedBirthDate = std::floor(double(dtpBirthDate->Date()));
    }
    ShowCurrent();
    UpdateSummary();
}

void TfmPregTestsResult::UpdateSummary()
{
    const std::vector<TPregTestObj*> list = Females();
    const TPregTestSummary s = SummarisePregTests(std::vector<const TPregTestObj*>(list.begin(), list.end()));
    txtTotal->SetCaption(QString::number(s.Total));
    txtPregnantCount->SetCaption(QString::number(s.Pregnant));
    txtEmpty->SetCaption(QString::number(s.Empty));
    txtMultiples->SetCaption(QString::number(s.Multiples));
}

void TfmPregTestsResult::Post()
{
    if (!LivestockEditAllowed)
        return;
    PostJobPart(
        [this] {
            TCursorGuard busy;
            TakeJobNumbers();
            std::vector<int> originals;
            for (int i = 0; i < OriginalJobAnimals().Count(); ++i)
                originals.push_back(OriginalJobAnimals().Animal(i)->AnimalID);
            PostPregTestResults(Females(), originals);
            glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
        },
        [](const std::exception& e) { ShowError(e, QStringLiteral("Error occurred in Pregnancy Test Results PanelPost, please report")); });
}
