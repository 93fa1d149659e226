#include "Viticulture/fmTendroCMonWizard.h"

#include "Cropping/Entry/PadWizard.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/JobNotes.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/Seasons.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Viticulture/TendroPestRecmd.h"
#include "Viticulture/TendroWeather.h"
#include "Viticulture/fmTendroCMonPages.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

const char* const TargetKeys[] = {"TendroRecmdBS", "TendroRecmdBot", "TendroRecmdDowny", "TendroRecmdLBAM", "TendroRecmdPowdery", "TendroRecmdMB"};
const char* const TargetItems[] = {"Black Spot", "Botrytis", "Downy Mildew", "Light Brown Apple Moth", "Powdery Mildew", "Mealybugs"};
constexpr int OperationID = 1179;

// The check list item of an activity's page: activities 21 to 26 are black spot, botrytis, downy
// mildew, powdery mildew, the moth and mealybugs.
int ItemOfActivity(int activityID)
{
    switch (activityID) {
    case 21: return 0;
    case 22: return 1;
    case 23: return 2;
    case 24: return 4;
    case 25: return 3;
    case 26: return 5;
    default: return -1;
    }
}

} // namespace

TfmTendroCMonWizard::TfmTendroCMonWizard(TComponent* owner) : TForm(owner, QStringLiteral("fmTendroCMonWizard"))
{
    SetCaption(QStringLiteral("Pests and Diseases Models"));
    SetClientWidth(640);
    SetClientHeight(400);
    kxWizardGlobal1 = new TkxWizardGlobal(this);
    kxWizardGlobal1->MultiPass = true;
    kxWizardGlobal1->CommitCaption = QStringLiteral("Process");
    kxWizardGlobal1->WindowCaption = QStringLiteral("Pests and Diseases Models");
    kxWizardGlobal1->UserButtonCaption = QStringLiteral("&Job Notes");
    kxWizardGlobal1->UserButtonVisible = true;
    kxWizardGlobal1->SetUserButtonEnabled(true);
    kxWizardGlobal1->BorderStyle = bsSizeable;
    kxWizardGlobal1->BorderIcons = biSystemMenu | biMinimize | biMaximize;

    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    pnlTitle = new TkxPanel(kxWizardPanel1, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(28);
    pnlTitle->SetCaption(QStringLiteral("Recommendation Options"));
    pnlBack = new TPanel(kxWizardPanel1, QStringLiteral("pnlBack"));
    pnlBack->SetAlign(alClient);
    pnlBack->SetBevelOuter(bvNone);
    pnlMain = new TPanel(pnlBack, QStringLiteral("pnlMain"));
    pnlMain->SetBounds(20, 0, 600, 340);
    pnlMain->SetBevelOuter(bvNone);
    auto* step1 = new TLabel(pnlMain, QStringLiteral("lblStep1"), QStringLiteral("Step &1 : Select which Pests or Diseases you wish to process..."));
    step1->SetBounds(10, 10, 500, 16);
    lb = new TCheckListBox(pnlMain, QStringLiteral("lb"));
    lb->SetBounds(10, 30, 300, 120);
    lb->SetAnchors(akLeft | akTop | akRight | akBottom);
    for (const char* item : TargetItems)
        lb->Items().Add(QLatin1String(item));
    step1->SetFocusControl(lb);
    lblNoTendroID = new TLabel(pnlMain, QStringLiteral("lblNoTendroID"),
                               QStringLiteral("Some or all of these Pest and Disease Items have not been assigned an Tendro ID."));
    lblNoTendroID->SetBounds(10, 156, 580, 16);
    lblNoTendroID->SetAnchors(akLeft | akBottom);
    lblNoTendroID->SetVisible(false);
    auto* step2 = new TLabel(pnlMain, QStringLiteral("lblStep2"), QStringLiteral("Step &2 : Specify the Date and Season..."));
    step2->SetBounds(10, 186, 500, 16);
    step2->SetAnchors(akLeft | akBottom);
    auto* dateLabel = new TLabel(pnlMain, QStringLiteral("lblDate"), QStringLiteral("&Date :"));
    dateLabel->SetBounds(10, 212, 60, 16);
    dateLabel->SetAnchors(akLeft | akBottom);
    edTheDate = new TkxDBDateEdit(pnlMain, QStringLiteral("edTheDate"));
    edTheDate->SetBounds(80, 208, 110, 22);
    edTheDate->SetAnchors(akLeft | akBottom);
    edTheDate->SetHint(QStringLiteral("Date of activity (Double click for calender)"));
    edTheDate->SetShowHint(true);
    dateLabel->SetFocusControl(edTheDate);
    DoToday = new TButton(pnlMain, QStringLiteral("DoToday"), QStringLiteral("&Today"));
    DoToday->SetBounds(200, 207, 75, 24);
    DoToday->SetAnchors(akLeft | akBottom);
    DoToday->SetHint(QStringLiteral("Set date to today!"));
    DoToday->SetShowHint(true);
    auto* seasonLabel = new TLabel(pnlMain, QStringLiteral("lblSeason"), QStringLiteral("&Season :"));
    seasonLabel->SetBounds(10, 242, 60, 16);
    seasonLabel->SetAnchors(akLeft | akBottom);
    edSeason = new TSpinEdit(pnlMain, QStringLiteral("edSeason"));
    edSeason->SetBounds(80, 238, 80, 22);
    edSeason->SetAnchors(akLeft | akBottom);
    seasonLabel->SetFocusControl(edSeason);
    auto* note = new TLabel(pnlMain, QStringLiteral("lblNote"),
                            QStringLiteral("Press Next to go on to the area page, pick an area there and press Next again for the detail pages."));
    note->SetBounds(10, 276, 580, 32);
    note->SetAnchors(akLeft | akBottom);
    note->SetWordWrap(true);
    LinkedDocuments = new QTextEdit(this);
    LinkedDocuments->setObjectName(QStringLiteral("LinkedDocuments"));
    LinkedDocuments->setVisible(false);

    kxWizardPanel1->OnCreate = [this](TObject*) { kxWizardPanel1Create(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) { kxWizardPanel1Destroy(); };
    kxWizardPanel1->OnActivate = [this](TObject*) { pnlBackResize(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Entry(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnCanChange = [this](TObject*, bool& f, bool& b) { kxWizardPanel1CanChange(f, b); };
    kxWizardGlobal1->OnCreateForm = [this](TObject*, int id, TForm*& form) { kxWizardGlobal1CreateForm(id, form); };
    kxWizardGlobal1->OnBuildActivityList = [this](TObject*, std::vector<int>& list) { kxWizardGlobal1BuildActivityList(list); };
    kxWizardGlobal1->OnBeforePost = [this](TObject*) { kxWizardGlobal1BeforePost(); };
    kxWizardGlobal1->OnAfterPost = [this](TObject*, bool success, bool) { kxWizardGlobal1AfterPost(success); };
    kxWizardGlobal1->OnUserButtonClick = [this](TObject*) { kxWizardGlobal1UserButtonClick(); };
    edTheDate->OnChange = [this](TObject*) { edTheDateChange(); };
    edSeason->OnChange = [this](TObject*) { ValidateFirstPage(); };
    DoToday->OnClick = [this](TObject*) { DoTodayClick(); };
    lb->OnClickCheck = [this](TObject*) { ValidateFirstPage(); };
    pnlBack->OnResize = [this](TObject*) { pnlBackResize(); };
    DoCreate();
}

TfmTendroCMonWizard::~TfmTendroCMonWizard()
{
    if (WizardData.Operation == FOperation.get())
        WizardData.Operation = nullptr;
}

void TfmTendroCMonWizard::LoadTargets()
{
    const auto q = OpenQuery(QStringLiteral("Select ItemID,TendroID from TargetsList"), ooReRaise);
    bool numbered[6] = {};
    for (q->First(); !q->Eof(); q->Next()) {
        const int n = q->FieldByName("TendroID")->IsNull() ? 0 : q->FieldByName("TendroID")->AsInteger();
        if (n >= 1 && n <= 6)
            numbered[n - 1] = true;
    }
    int enabled = 0;
    for (int i = 0; i < 6; ++i) {
        lb->SetItemEnabled(i, numbered[i]);
        lb->SetChecked(i, numbered[i] && GetConfigBoolean(TConfigLocation(1), QLatin1String(TargetKeys[i]), true));
        enabled += numbered[i] ? 1 : 0;
    }
    lblNoTendroID->SetVisible(enabled < lb->Items().Count());
}

void TfmTendroCMonWizard::StoreTargetChoices()
{
    for (int i = 0; i < 6; ++i)
        SetConfigBoolean(TConfigLocation(1), QLatin1String(TargetKeys[i]), lb->Checked(i));
}

bool TfmTendroCMonWizard::ValidateFirstPage()
{
    bool valid = false;
    try {
        bool checked = false;
        for (int i = 0; i < lb->Items().Count(); ++i)
            checked = checked || (lb->Checked(i) && lb->ItemEnabled(i));
        bool number = false;
        const int season = edSeason->Text().trimmed().toInt(&number);
        valid = lb->Items().Count() > 0 && checked && DateOK(edTheDate, nullptr) && number && season > 1899;
    } catch (const std::exception&) {
        valid = false;
    }
    if (WizardForm && WizardForm->CurrentIndex == 0)
        WizardForm->Next->SetEnabled(valid);
    return valid;
}

void TfmTendroCMonWizard::kxWizardPanel1Create()
{
    FOperation = std::make_unique<PadWizard::TOperation>();
    FOperation->Name = Caption();
    FOperation->OperationID = OperationID;
    FOperation->UsesPaddocks = false;
    FOperation->UsesCroppedAreas = true;
    FOperation->MultipleAllowed = false;
    FOperation->UniqueCrops = false;
    FOperation->NeedArea = true;
    WizardData.Operation = FOperation.get();
    WizardData.EditingExisting = false;
    WizardData.NewRecCount = 0;
    ModelLocation() = TModelLocation{};
    if (!WizardData.AreaList)
        WizardData.AreaList = new TAreaList;
    if (!WizardData.WizardJobNotes)
        WizardData.WizardJobNotes = new TStringList;
    PestWizardState() = TPestWizardState{};
    if (WizardForm) {
        WizardForm->Help->SetEnabled(false);
        ValidateFirstPage();
    }
}

void TfmTendroCMonWizard::kxWizardPanel1Destroy()
{
    if (WizardData.AreaList) {
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
    }
    delete WizardData.WizardJobNotes;
    WizardData.WizardJobNotes = nullptr;
    if (WizardData.Operation == FOperation.get())
        WizardData.Operation = nullptr;
    PestWizardState().Targets.clear();
}

void TfmTendroCMonWizard::kxWizardPanel1Entry()
{
    if (WizardForm)
        SetNotesButtonGlyph(WizardForm->UserButton, nullptr, WizardData.WizardJobNotes, LinkedDocuments);
    ValidateFirstPage();
}

void TfmTendroCMonWizard::kxWizardPanel1CanChange(bool& forwards, bool&)
{
    forwards = forwards && ValidateFirstPage();
}

void TfmTendroCMonWizard::kxWizardPanel1Exit()
{
    if (!ValidateFirstPage())
        Abort();
    WizardData.ClearEntryValues();
    WizardData.TheDate = std::floor(edTheDate->Value());
    WizardData.Year = edSeason->Text().trimmed();
    QList<int> targets;
    for (int i = 0; i < 6; ++i)
        if (lb->ItemEnabled(i) && lb->Checked(i))
            targets << i + 1;
    PestWizardState().Targets = targets;
}

void TfmTendroCMonWizard::edTheDateChange()
{
    if (edTheDate->Value() > 0 && DateOK(edTheDate, nullptr))
        edSeason->SetValue(CalculateSeason(edTheDate->Value()));
    ValidateFirstPage();
}

void TfmTendroCMonWizard::DoTodayClick()
{
    edTheDate->SetValue(Date());
    edTheDateChange();
}

void TfmTendroCMonWizard::pnlBackResize()
{
    // The page's content keeps its width, centred, and takes the height there is.
    pnlMain->SetHeight(std::max(340, pnlBack->Height()));
    pnlMain->SetLeft((pnlBack->Width() - pnlMain->Width()) / 2);
}

void TfmTendroCMonWizard::kxWizardGlobal1CreateForm(int activityID, TForm*& form)
{
    form = activityID == 0 ? CreateActivityPage(0) : CreateTendroCMonPage(activityID);
}

void TfmTendroCMonWizard::kxWizardGlobal1BuildActivityList(std::vector<int>& list)
{
    list.clear();
    const auto q = OpenQuery(QStringLiteral("SELECT ActivityID FROM OperationActivities WHERE OperationID = :Op ORDER BY ProcessOrder"), {{"Op", OperationID}},
                             ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int activity = q->FieldByName("ActivityID")->AsInteger();
        const int item = ItemOfActivity(activity);
        if (activity == 0 || (item >= 0 && lb->ItemEnabled(item) && lb->Checked(item)))
            list.push_back(activity);
    }
    if (list.empty())
        throw Exception(QStringLiteral("No Activities defined! please run Ctrl+Shift+F9"));
}

void TfmTendroCMonWizard::kxWizardGlobal1BeforePost()
{
    try {
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        // Every page's records, the notes and the diary flags are one job.
        FJob = std::make_unique<TTransactionScope>(db, StartWriteTransaction(db));
        WizardData.JobNo = GetNextPrimaryID();
        PestWizardState().JobNo = WizardData.JobNo;
        WizardData.NewRecCount = 0;
    } catch (const EAbort&) {
        FJob.reset();
        throw;
    } catch (const std::exception& e) {
        FJob.reset();
        ShowError(e, QStringLiteral("TendroCMonWizard.kxWizardGlobal1BeforePost"));
        Abort();
    }
}

void TfmTendroCMonWizard::kxWizardGlobal1AfterPost(bool success)
{
    std::unique_ptr<TTransactionScope> job = std::move(FJob);
    if (WizardData.AreaList && WizardData.AreaList->Count() > 0)
        WizardData.LastPdkID = WizardData.AreaList->GetItem(0)->PdkID;
    // A page that failed leaves nothing of the job, and no recommendation runs on half its answers.
    if (!success)
        return;
    if (WizardData.NewRecCount > 0)
        SaveJobNotes(WizardData.JobNo, WizardData.WizardJobNotes, LinkedDocuments, 0);
    else
        SaveWizardJobNotes(WizardData.JobNo, WizardData.NewRecCount, true, WizardData.WizardJobNotes, LinkedDocuments);
    WizardData.WizardJobNotes->Clear();
    LinkedDocuments->clear();
    ValidatePAD(CurrentClientID(), 2, WizardData.TheDate);
    if (job)
        job->Commit();
    job.reset();
    if (!CreateTendroPestRecommendations())
        Abort();
}

void TfmTendroCMonWizard::kxWizardGlobal1UserButtonClick()
{
    ShowNotesEditor(WizardData.WizardJobNotes, 44, LinkedDocuments);
    if (WizardForm)
        SetNotesButtonGlyph(WizardForm->UserButton, nullptr, WizardData.WizardJobNotes, LinkedDocuments);
}

bool ShowPestsAndDiseasesModels()
{
    if (!ProgramOptions.VitOnly)
        return false;
    auto form = std::make_unique<TfmTendroCMonWizard>(nullptr);
    form->LoadTargets();
    TDateTime date = Date();
    const TWeatherStationSettings last = GetLastWeatherStationSettings();
    if (last.GaugeID > 0) {
        const TDateTime end = GetStationModelEndTime(last.GaugeID);
        if (end > 0)
            date = std::floor(end);
    }
    form->edTheDate->SetValue(date);
    form->edSeason->SetValue(CalculateSeason(date));
    const bool finished = ShowWizard(form.get());
    if (finished)
        form->StoreTargetChoices();
    return finished;
}
