#include "Cropping/Entry/CropClashForm.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

int CropClashReplacementOption(double ArableArea, double ExistingArea, double SownArea, bool ExistingPerennial, bool SownPerennial)
{
    const double limit = 0.9 * ArableArea;
    if (!ExistingPerennial || ExistingArea < limit || SownArea < limit)
        return 0;
    return SownPerennial ? ccReplaceWithPerennial : ccReplaceWithAnnual;
}

TCropClashForm::TCropClashForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("CropClashForm"))
{
    SetCaption(QStringLiteral("Existing Crop..."));
    SetClientWidth(440);
    SetClientHeight(282);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetTag(1);
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    paTitle->SetCaption(QStringLiteral("Existing Crop Found!"));
    WhereLabel = new TLabel(this, QStringLiteral("WhereLabel"));
    WhereLabel->SetBounds(12, 40, 416, 16);
    TFont bold = WhereLabel->Font();
    bold.Style |= fsBold;
    WhereLabel->SetFont(bold);
    lbOptions = new TLabel(this, QStringLiteral("lbOptions"), QStringLiteral("Your options are:"));
    lbOptions->SetBounds(12, 62, 200, 16);
    auto radio = [this](const char* name, const char* caption, int tag, int top) {
        auto* r = new TRadioButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        r->SetBounds(24, top, 404, 20);
        r->SetTag(tag);
        r->OnClick = [this](TObject*) { OptionClick(); };
        return r;
    };
    rbReplacingCrop = radio("rbReplacingCrop", "I am replacing the existing perennial with this annual crop", ccReplaceWithAnnual, 84);
    rbAnotherCrop = radio("rbAnotherCrop", "This is a another Main Crop for this area for this season", ccAnotherMainCrop, 115);
    rbReseeding = radio("rbReseeding", "This is a re-seeding or an under-sowing of the existing crop", ccReseeding, 139);
    Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("Existing Crop :"));
    Label1->SetBounds(44, 167, 90, 16);
    cbExisting = new TwwDBComboBox(this, QStringLiteral("cbExisting"));
    cbExisting->SetMapList(true);
    cbExisting->SetBounds(136, 163, 292, 21);
    rbWhoops = radio("rbWhoops", "Whoops!  Let me check my selected area's", ccCheckAreas, 191);
    cbApplyToAll = new TCheckBox(this, QStringLiteral("cbApplyToAll"), QStringLiteral("Apply selected option to all selected Paddocks?"));
    cbApplyToAll->SetBounds(12, 220, 416, 20);
    btOK->SetModalResult(mrNone);
    btOK->SetDefault(true);
    btOK->OnClick = [this](TObject*) { OKClick(); };
    btCancel->OnClick = [this](TObject*) { rbWhoops->SetChecked(true); };
    DoCreate();
}

void TCropClashForm::Prepare(const QString& Caption, int PdkID, int ExistingCropID, int SownCropID, int ExistingPerennialID, double SownArea,
                             int ExistingArea, const QString& Season, const QString& CropCode)
{
    if (!Caption.isEmpty())
        SetCaption(Caption);
    FPdkID = PdkID;
    FExistingPerennialID = ExistingPerennialID;
    FSeason = Season;
    FCropCode = CropCode;
    FExistingPerennial = IsPerennialCropType(ExistingCropID);
    FSownPerennial = IsPerennialCropType(SownCropID);
    WhereLabel->SetCaption(QStringLiteral("I have found existing crop(s) in ") + QuoteForMessage(GetPdkName(PdkID)));
    FillExistingCrops();
    const auto areas = OpenQuery(QStringLiteral("SELECT AArea FROM PdkStats WHERE PdkID = :PdkID"), {{"PdkID", PdkID}}, ooReRaise);
    double arable = -1;
    if (areas->RecordCount() == 1)
        arable = areas->FieldByName("AArea")->AsFloat();
    const int replacement = CropClashReplacementOption(arable, ExistingArea, SownArea, FExistingPerennial, FSownPerennial);
    cbApplyToAll->SetVisible(ProgramFlags.OrvaneCompanyFlag);
    if (replacement != 0) {
        rbReplacingCrop->SetTag(replacement);
        rbReplacingCrop->SetCaption(replacement == ccReplaceWithAnnual ? QStringLiteral("I am replacing the existing perennial with this annual crop")
                                                                       : QStringLiteral("I am replacing the existing crop with this perennial crop"));
    } else {
        rbReplacingCrop->SetVisible(false);
        for (TControl* c : std::initializer_list<TControl*>{rbAnotherCrop, rbReseeding, Label1, cbExisting, rbWhoops})
            c->SetTop(c->Top() - 31);
        if (!cbApplyToAll->Visible())
            SetClientHeight(ClientHeight() - 31);
    }
    rbWhoops->SetChecked(true);
    OptionClick();
}

void TCropClashForm::FillExistingCrops()
{
    const bool budget = PABRState.PABRMode == amBudget && (PABRState.ConversionKind == 0 || PABRState.ConversionKind == 6);
    const QString table = budget ? QStringLiteral("CropStats_Budget") : QStringLiteral("CropStats");
    QString sql = QStringLiteral("SELECT %1.PdkID, %1.Area, %1.CropCode, %1.HarvType, %1.PerennialID, CropNames.CropName, CropVarieties.Variety FROM "
                                 "(%1 LEFT JOIN CropNames ON %1.CropID = CropNames.CropID) LEFT JOIN CropVarieties ON %1.VarietyID = "
                                 "CropVarieties.VarietyID ")
                      .arg(table)
                  + PdkYearWhere(FPdkID, FSeason, true, table);
    if (budget)
        sql += QStringLiteral(" AND ") + MakeBudgetIDWhere(PABRState.PABRID, false, table);
    cbExisting->Items().Clear();
    const auto crops = OpenQuery(sql, ooReRaise);
    for (crops->First(); !crops->Eof(); crops->Next()) {
        const QString code = crops->FieldByName("CropCode")->AsString();
        const QChar letter = code.isEmpty() ? QLatin1Char('#') : code.at(0);
        cbExisting->Items().Add(GetFormattedDisplay_SeedingPlantingItem(crops.get()) + QLatin1Char('\t') + QString::number(letter.unicode()));
    }
    if (cbExisting->Items().Count() > 1)
        cbExisting->Items().Insert(0, QStringLiteral("(Please Choose)\t-999"));
    cbExisting->ApplyList();
    if (cbExisting->Items().Count() > 0)
        cbExisting->SetItemIndex(0);
}

int TCropClashForm::Option() const
{
    for (const TRadioButton* r : {rbReplacingCrop, rbAnotherCrop, rbReseeding, rbWhoops})
        if (r->Visible() && r->Checked())
            return r->Tag();
    return -1;
}

void TCropClashForm::OptionClick()
{
    cbExisting->SetEnabled(rbReseeding->Checked());
}

void TCropClashForm::OKClick()
{
    const int option = Option();
    if (option < 0) {
        ShowInfoMessage(QStringLiteral("Existing Crop"), QStringLiteral("Please Note"), QStringLiteral("Please select an option before continuing"));
        return;
    }
    if (option == ccReseeding) {
        bool ok = false;
        const int value = cbExisting->Value().toInt(&ok);
        if (!ok || value < 0) {
            ShowInfoMessage(QStringLiteral("Existing Crop"), QStringLiteral("Please Note"), QStringLiteral("Please select the existing crop before continuing"));
            return;
        }
        FCropCode = QString(QChar(value));
    }
    const bool replacing = (option == ccReplaceWithAnnual && FExistingPerennial && !FSownPerennial)
                           || (option == ccReplaceWithPerennial && FExistingPerennial && FSownPerennial);
    if (replacing)
        // The planting ends with the season before; a season that is not a number stops here.
        RecordPlantingRetirement(FPdkID, FExistingPerennialID, QString::number(StrToInt(FSeason) - 1));
    else
        ForgetPlantingRetirement(FPdkID, FExistingPerennialID);
    SetModalResult(mrOk);
}

int ShowExistingCropDialog(const QString& Caption, int PdkID, int ExistingCropID, int SownCropID, int ExistingPerennialID, double SownArea,
                           int ExistingArea, const QString& Season, QString& CropCode)
{
    TCropClashForm form(nullptr);
    form.Prepare(Caption, PdkID, ExistingCropID, SownCropID, ExistingPerennialID, SownArea, ExistingArea, Season, CropCode);
    if (form.ShowModal() != mrOk)
        return ccCheckAreas;
    CropCode = form.CropCode();
    return form.Option();
}

int ShowExistingCropDialogSimple(const QString& Caption, int PdkID, const QString& Season, QString& CropCode)
{
    return ShowExistingCropDialog(Caption, PdkID, -1, -1, -1, 0, 0, Season, CropCode);
}

// --- retirements of replaced plantings ----------------------------------------------------------------

void RecordPlantingRetirement(int PdkID, int PerennialID, const QString& RetiredYear)
{
    ForgetPlantingRetirement(PdkID, PerennialID);
    WizardData.PlantingRetirements.push_back({PdkID, PerennialID, RetiredYear});
}

void ForgetPlantingRetirement(int PdkID, int PerennialID)
{
    auto& list = WizardData.PlantingRetirements;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& r) { return r.PdkID == PdkID && r.PerennialID == PerennialID; }),
               list.end());
}

void WritePlantingRetirements(int PdkID)
{
    // The record stays until the entry ends, so that a Finish tried again after a failure writes it again.
    for (const auto& r : WizardData.PlantingRetirements)
        if (r.PdkID == PdkID)
            ExecuteSQL(QStringLiteral("Update PerennialCrops Set RetiredYear = :RetiredYear Where AutoRecID = :AutoRecID"),
                       {{"RetiredYear", r.RetiredYear}, {"AutoRecID", r.PerennialID}});
}
