#include "Livestock/Wizard/fmSelectAnimalsIAR.h"

#include "Animals/sa_Global.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

bool AnimalListedInPicker(const TAnimalObj* animal, bool sireMode, const TAnimalPickerFrame& frame, int activityID)
{
    bool listed = false;
    if (sireMode) {
        listed = animal->SexText == QStringLiteral("Male");
    } else {
        const QString letter = GetAnimalSexLetter(animal).toUpper();
        // A line of no particular sex (a mob code without a sex letter) takes animals of any sex.
        const bool sexFits = frame.SexWord.isEmpty() || animal->SexText == frame.SexWord || letter == QStringLiteral("U") || letter.isEmpty();
        const bool onThisLine = animal->MobID == frame.MobID && (animal->PdkID == frame.PdkID || frame.PdkID == 0) && animal->SAID == frame.LineNo;
        listed = sexFits && (animal->SAID <= 0 || onThisLine);
    }
    if (!listed && (activityID == 1162 || activityID == 1161) && !frame.DamFrame)
        listed = !animal->InJob && animal->AnimalID < 0;
    return listed;
}

TfmSelectAnimalsIAR::TfmSelectAnimalsIAR(TComponent* owner, bool sireMode, const TAnimalPickerFrame& frame)
    : TForm(owner, QStringLiteral("fmSelectAnimalsIAR")), FSireMode(sireMode), FFrame(frame)
{
    SetCaption(sireMode ? QStringLiteral("Select Sires") : QStringLiteral("Select Animals"));
    SetClientWidth(420);
    SetClientHeight(492);
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    lblTitle = new TLabel(this, QStringLiteral("lblTitle"));
    lblTitle->SetBounds(8, 8, 404, 18);
    lstAnimals = new TListBox(this, QStringLiteral("lstAnimals"));
    lstAnimals->SetBounds(8, 30, 404, 330);
    lstAnimals->SetMultiSelect(true);
    FrameSelectAnimals1 = new TFrameSelectAnimals(this);
    FrameSelectAnimals1->SetBounds(8, 364, 404, 34);
    FrameSelectAnimals1->lstAnimals->SetVisible(false);
    FrameSelectAnimals1->btnTools->SetVisible(false);
    if (sireMode) {
        FrameSelectAnimals1->FrameSexType = sexMales;
    } else {
        FrameSelectAnimals1->FrameSexType = frame.SexWord == QLatin1String("Male")     ? sexMales
                                            : frame.SexWord == QLatin1String("Female") ? sexFemales
                                            : frame.SexWord == QLatin1String("Neuter") ? sexNeuters
                                                                                       : sexAll;
        FrameSelectAnimals1->FrameSAID = frame.LineNo;
        FrameSelectAnimals1->FrameMobID = frame.MobID;
        FrameSelectAnimals1->FramePdkID = frame.PdkID;
    }
    FrameSelectAnimals1->OnAnimalsChanged = [this] { TakeFrameAnimals(); };
    lblEntered = new TLabel(this, QStringLiteral("lblEntered"), QStringLiteral("Animals Entered:"));
    lblEntered->SetBounds(8, 404, 120, 18);
    lblNumEntered = new TLabel(this, QStringLiteral("lblNumEntered"), QString::number(frame.NumberEntered));
    lblNumEntered->SetBounds(132, 404, 80, 18);
    lblEntered->SetVisible(!sireMode);
    lblNumEntered->SetVisible(!sireMode);
    auto* selected = new TLabel(this, QStringLiteral("lblSelected"), QStringLiteral("Animals Selected:"));
    selected->SetBounds(8, 426, 120, 18);
    lblNumSelected = new TLabel(this, QStringLiteral("lblNumSelected"), QStringLiteral("0"));
    lblNumSelected->SetBounds(132, 426, 80, 18);
    btnOK = new TBitBtn(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(244, 456, 80, 27);
    btnOK->SetDefault(true);
    btnCancel = new TBitBtn(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetBounds(332, 456, 80, 27);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    // What the working animals were when the picker opened, for Cancel.
    for (int i = 0; i < JobAnimals().Count(); ++i)
        FSnapshot.push_back(CloneAnimalObj(JobAnimals().Animal(i)));
    if (sireMode) {
        lblTitle->SetCaption(QStringLiteral("Select Sires"));
    } else {
        QString farm, pdk;
        GetPaddockAndFarmName(frame.PdkID, farm, pdk);
        lblTitle->SetCaption(GetMobCode(frame.MobID) + QStringLiteral(" / ") + pdk);
    }
    lstAnimals->OnClick = [this](TObject*) { RefreshCount(); };
    btnOK->OnClick = [this](TObject*) {
        ApplyChoice();
        SetModalResult(mrOk);
    };
    btnCancel->OnClick = [this](TObject*) { RestoreSnapshot(); };
    DoCreate();
    FillList();
}

TfmSelectAnimalsIAR::~TfmSelectAnimalsIAR() = default;

void TfmSelectAnimalsIAR::FillList()
{
    TCursorGuard busy;
    lstAnimals->Clear();
    FListed.clear();
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        if (!AnimalListedInPicker(a, FSireMode, FFrame, glsWizardData.ActivityID))
            continue;
        lstAnimals->Items().Add(GetAnimalDisplayText(a));
        FListed.push_back(i);
        if (a->InJob)
            lstAnimals->SetSelected(lstAnimals->Count() - 1, true);
    }
    RefreshCount();
}

void TfmSelectAnimalsIAR::RefreshCount()
{
    lblNumSelected->SetCaption(QString::number(lstAnimals->SelCount()));
    btnOK->SetEnabled(lstAnimals->Count() > 0 && lstAnimals->SelCount() > 0);
}

void TfmSelectAnimalsIAR::ApplyChoice()
{
    TCursorGuard busy;
    Chosen = 0;
    for (size_t k = 0; k < FListed.size(); ++k) {
        TAnimalObj* a = JobAnimals().Animal(FListed[k]);
        if (lstAnimals->Selected(int(k))) {
            if (!FSireMode) {
                a->MobID = FFrame.MobID;
                a->PdkID = FFrame.PdkID;
                a->SAID = FFrame.LineNo;
                if (a->AnimalID < 0)
                    SetAnimalSexText(a, FFrame.SexWord);
            }
            a->InJob = true;
            ++Chosen;
        } else {
            if (!FSireMode) {
                a->MobID = a->PdkID = -99;
                a->SAID = -1;
                if (a->AnimalID < 0) {
                    a->SexText.clear();
                    a->SexLetter.clear();
                }
            }
            a->InJob = false;
        }
    }
}

void TfmSelectAnimalsIAR::TakeFrameAnimals()
{
    // What the person has chosen in the list so far stays chosen.
    std::vector<const TAnimalObj*> chosen;
    for (size_t k = 0; k < FListed.size(); ++k)
        if (lstAnimals->Selected(int(k)))
            chosen.push_back(JobAnimals().Animal(FListed[k]));
    for (int i = 0; i < FrameSelectAnimals1->Count(); ++i) {
        const TAnimalObj* a = FrameSelectAnimals1->Animal(i);
        bool known = a->AnimalID > 0 && JobAnimals().Contains(a->AnimalID);
        // A new animal (a free tag) is known by its visual ID.
        for (int j = 0; !known && a->AnimalID <= 0 && j < JobAnimals().Count(); ++j)
            known = JobAnimals().Animal(j)->AnimalID <= 0 && JobAnimals().Animal(j)->VisualID.compare(a->VisualID, Qt::CaseInsensitive) == 0;
        if (known)
            continue;
        auto copy = CloneAnimalObj(a);
        copy->InJob = false;
        copy->SAID = -1;
        JobAnimals().Add(std::move(copy));
    }
    FillList();
    for (size_t k = 0; k < FListed.size(); ++k)
        if (std::find(chosen.begin(), chosen.end(), JobAnimals().Animal(FListed[k])) != chosen.end())
            lstAnimals->SetSelected(int(k), true);
    RefreshCount();
}

void TfmSelectAnimalsIAR::RestoreSnapshot()
{
    JobAnimals().Clear();
    for (const auto& a : FSnapshot)
        JobAnimals().Add(CloneAnimalObj(a.get()));
}

int SelectOffspringAnimals(const TAnimalPickerFrame& frame)
{
    TfmSelectAnimalsIAR form(nullptr, false, frame);
    return form.ShowModal() == mrOk ? form.Chosen : -1;
}

int SelectSireAnimals()
{
    TfmSelectAnimalsIAR form(nullptr, true, TAnimalPickerFrame());
    return form.ShowModal() == mrOk ? form.Chosen : -1;
}
