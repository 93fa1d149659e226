#include "Cropping/Entry/HarvOtherPanel.h"

#include "Cropping/Entry/PickHarvMon.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Setup/CropSetupForm.h"
#include "Setup/Rootstock.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Common/InventoryHooks.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbRecs.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

using namespace ItemPage;

namespace {

constexpr int TonnesUnit = 3;

// What each activity of the page records.
struct THarvestKind {
    int ActivityID;
    const char* HarvType;
    int RecordKind;
    int HelpContext;
};
constexpr THarvestKind HarvestKinds[] = {{1, "S", 13, 9931}, {8, "F", 11, 9861}, {10, "H", 12, 9881}};

const THarvestKind* FindKind(int ActivityID)
{
    for (const THarvestKind& k : HarvestKinds)
        if (k.ActivityID == ActivityID)
            return &k;
    return nullptr;
}

const QString FodderCrops = QStringLiteral("(CropName LIKE '%fodder%') OR (Fodder = True) OR (CropType LIKE 'fodder')");

// Sets one value of a crop row through the shared crop statistics query, read afresh (making the row
// may have re-totalled it meanwhile).
void SetCropStatsValue(int PdkID, const QString& Year, const QString& CropCode, const QString& Field, const QVariant& Value)
{
    TkxQuery* q = SharedCropStatsQuery();
    q->Close();
    q->SetRequestLive(true);
    if (!OpenCropStatsForCropCode(PdkID, Year, CropCode, false))
        return;
    q->Edit();
    q->FieldByName(Field)->SetValue(Value);
    q->Post();
}

} // namespace

namespace HaySplit {

TSowingShare SplitSowing(double SeededArea, double WorkedArea, double TotCst, double CutArea)
{
    const double share = SeededArea != 0 ? CutArea / SeededArea : 0;
    TSowingShare s;
    s.KeptArea = SeededArea - CutArea;
    s.KeptWorkedArea = WorkedArea - CutArea;
    s.KeptCost = RoundToDecimals(2, TotCst * (1 - share));
    s.CutWorkedArea = RoundToDecimals(2, WorkedArea * share);
    s.CutCost = RoundToDecimals(2, TotCst * share);
    return s;
}

bool SplitsSowing(double CutArea, double SeededArea, bool Perennial)
{
    const double share = SeededArea != 0 ? CutArea / SeededArea : 0;
    return !Perennial && share > 0.000001 && share < 1;
}

} // namespace HaySplit

void FillHarvestVarieties(TObject* Combo)
{
    auto* combo = dynamic_cast<TwwDBComboBox*>(Combo);
    if (!combo)
        throw EBadParam(QStringLiteral("Fill Varieties"));
    if (WizardData.Operation && WizardData.Operation->OperationID == 1142) {
        QString sql = QStringLiteral(
            "SELECT CropVarieties.Variety + ' ' + CropNames.CropName AS VarietyName, CropVarieties.VarietyID FROM CropVarieties INNER JOIN CropNames ON "
            "CropVarieties.CropID = CropNames.CropID WHERE ((CropNames.CropName LIKE '%fodder%') OR ((CropNames.Fodder IS NOT NULL) AND (CropNames.Fodder <> 0)) "
            "OR (CropNames.CropType LIKE 'fodder'))");
        if (ProgramFlags.ViticultureOnlyFlag)
            sql += QStringLiteral(" AND (CropNames.Viticulture IS NOT NULL) AND (CropNames.Viticulture <> 0)");
        FillObjectFromSQL(combo, sql, QStringLiteral("VarietyName"), QStringLiteral("VarietyID"), foMapped);
        return;
    }
    FillObjectFromSQL(combo,
                      QStringLiteral("SELECT CropVarieties.Variety + ' ' + CropNames.CropName AS VarietyName, CropVarieties.VarietyID FROM CropVarieties "
                                     "LEFT JOIN CropNames ON CropVarieties.CropID = CropNames.CropID"),
                      QStringLiteral("VarietyName"), QStringLiteral("VarietyID"), foMapped);
    FitComboDropDownWidth(combo);
}

THarvOtherPanelForm::THarvOtherPanelForm(TComponent* owner, int ActivityID)
    : TMultiPanelForm(owner, QStringLiteral("HarvOtherPanelForm")), FActivityID(ActivityID)
{
    DialogTitle->SetCaption(QStringLiteral("Fodder Production"));
    NewConsumable->SetCaption(QStringLiteral("New Fodder Crop..."));
    auto item = [this](const char* name, const char* caption) {
        auto* m = new TMenuItem(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        ToolsMenu->Items()->Insert(1, m);
        return m;
    };
    NewSpecialHarvestUnit1 = item("NewSpecialHarvestUnit1", "New Special Harvest Unit...");
    NewDestination1 = item("NewDestination1", "New Destination...");
    for (TMenuItem* hidden : {ChooseMix, SaveAsMix1, BrowseRenameDeleteMixes1, AllocateCosts1})
        hidden->SetVisible(false);
    NewDestination1->OnClick = [this](TObject*) { NewDestination1Click(); };
    NewSpecialHarvestUnit1->OnClick = [this](TObject*) { NewSpecialHarvestUnit1Click(); };

    TipPanel = new TPanel(DialogBody, QStringLiteral("TipPanel"));
    TipPanel->SetAlign(alTop);
    TipPanel->SetHeight(40);
    TipText = new TLabel(TipPanel, QStringLiteral("TipText"));
    TipText->SetAlign(alClient);
    TipText->SetWordWrap(true);

    cbVarieties = new TwwDBComboBox(pnlGridBack, QStringLiteral("cbVarieties"));
    cbVarieties->SetMapList(true);
    cbVarieties->SetVisible(false);
    cbUnits = new TwwDBComboBox(pnlGridBack, QStringLiteral("cbUnits"));
    cbUnits->SetMapList(true);
    cbUnits->SetVisible(false);
    DestList = new TwwDBComboBox(pnlGridBack, QStringLiteral("DestList"));
    DestList->SetMapList(true);
    DestList->SetVisible(false);
    Monitoring = new TBitBtn(Panel4, QStringLiteral("Monitoring"), QStringLiteral("Monitoring..."));
    Monitoring->SetBounds(214, 5, 84, 24);
    Monitoring->OnClick = [this](TObject*) { MonitoringCustomDlg(); };
    TotCostHa->SetBounds(302, 10, 320, 16);

    NewMonRecs = new TkxTable(this);
    NewMonRecs->SetName(QStringLiteral("NewMonRecs"));
    NewMonRecs->SetDatabaseName(TavWorkDBName);
    NewMonRecs->SetTableName(QStringLiteral("HarvRecsMonWork"));

    NewRecs->SetTableName(QStringLiteral("HarvRecsOtherWork"));
    auto* variety = AddField<TIntegerField>(NewRecs, this, "VarietyId", "Variety");
    variety->SetDisplayWidth(16);
    AddField<TIntegerField>(NewRecs, this, "PackID", "Harvest~Unit")->SetDisplayWidth(11);
    auto* price = AddField<TCurrencyField>(NewRecs, this, "UnitPrice", "Unit~Price");
    price->SetDisplayWidth(8);
    auto* units = AddField<TFloatField>(NewRecs, this, "TotUnits", "Total~Units");
    units->SetDisplayWidth(7);
    AddField<TDateTimeField>(NewRecs, this, "LockedUp", "Locked~Up")->SetDisplayWidth(11);
    AddField<TFloatField>(NewRecs, this, "DSEHa", "L.U. / Ha~Forgone")->SetDisplayWidth(9);
    auto* yield = AddField<TFloatField>(NewRecs, this, "YieldPer", "Avg~Yield");
    yield->SetDisplayWidth(7);
    auto* monitoring = AddField<TStringField>(NewRecs, this, "Monitoring", "Monit-~oring");
    monitoring->SetSize(30);
    monitoring->SetDisplayWidth(8);
    auto* income = AddField<TCurrencyField>(NewRecs, this, "Income", "Income ");
    income->SetDisplayWidth(9);
    AddField<TIntegerField>(NewRecs, this, "HarvDestID", "Dest")->SetDisplayWidth(7);
    for (const char* hidden : {"ClientID", "CropId", "MapId", "Unit", "UnitPer", "HarvRecsKey", "PABRID"})
        AddField<TIntegerField>(NewRecs, this, hidden, hidden, false);
    AddField<TBooleanField>(NewRecs, this, "Applied", "Applied", false);
    AddField<TStringField>(NewRecs, this, "URI", "URI", false)->SetSize(32);

    variety->OnChange = [this](TField*) { NewRecsVarietyIdChange(); };
    units->OnChange = [this](TField*) { NewRecsTotUnitsChange(); };
    income->OnChange = [this](TField*) { NewRecsIncomeChange(); };
    price->OnChange = [this](TField*) { NewRecsYieldOrPriceChange(); };
    yield->OnChange = [this](TField*) { NewRecsYieldOrPriceChange(); };
    NewRecs->OnNewRecord = [this](TDataSet*) { NewRecsNewRecord(); };
    NewRecs->AfterPost = [this](TDataSet*) { NewRecsAfterPost(); };
    price->OnGetText = [this](TField* f, QString& text, bool display) {
        text = f->IsNull() ? QString() : f->AsString();
        if (display && !f->IsNull())
            text = FormatSettings.CurrencyString + f->AsString() + QLatin1Char('/') + GetUnitText();
    };
    units->OnGetText = [this](TField* f, QString& text, bool display) {
        text = f->IsNull() ? QString() : f->AsString();
        if (display && !f->IsNull())
            text = FormatFloat(QStringLiteral("#########0.##"), f->AsFloat()) + QLatin1Char(' ') + GetUnitText();
    };
    yield->OnGetText = [this](TField* f, QString& text, bool display) {
        text = f->IsNull() ? QString() : f->AsString();
        if (display && !f->IsNull())
            text = f->AsString() + QLatin1Char(' ') + GetUnitText() + QLatin1Char('/') + GetUnitName(Int(NewRecs, "UnitPer"), 0);
    };
    Selections->OnCalcCellColors = [this](TObject*, TField* f, bool h, TColor& c, TFont& font) {
        SelectionsCalcCellColors(f, h, c, font);
        TField* locked = NewRecs->FieldByName("LockedUp");
        if (!locked->IsNull() && locked->AsFloat() > 0 && int(locked->AsFloat()) >= int(Date())) {
            c = clGreen;
            font.Color = clWhite;
        }
    };
    Selections->ControlType().Add(QStringLiteral("VarietyId;CustomEdit;cbVarieties"));
    Selections->ControlType().Add(QStringLiteral("PackID;CustomEdit;cbUnits"));
    Selections->ControlType().Add(QStringLiteral("HarvDestID;CustomEdit;DestList"));
    DoCreate();
}

bool THarvOtherPanelForm::LoadingEditedJob() const
{
    return WizardData.EditingExisting && !WizardData.EditorRowsLoaded;
}

int THarvOtherPanelForm::OperationID() const
{
    return WizardData.Operation ? WizardData.Operation->OperationID : 0;
}

int THarvOtherPanelForm::ActivityID() const
{
    return FActivityID > 0 ? FActivityID : GetCurrentActivityID();
}

// --- page events --------------------------------------------------------------------------------------

void THarvOtherPanelForm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    AddCheckedField(QStringLiteral("TotUnits"), ckAboveZero);
    NewRecs->Open();
    NewRecs->SetFilter(QStringLiteral("ClientID = %1").arg(CurrentClientID()));
    NewRecs->SetFiltered(true);
    NewMonRecs->Open();
}

void THarvOtherPanelForm::CheckFodderCrops()
{
    if (OperationID() == 1142) {
        const auto count = [] {
            return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropVarieties WHERE CropID IN (SELECT DISTINCT CropID FROM CropNames WHERE ")
                                     + FodderCrops + QStringLiteral(")"));
        };
        const TAreaInfo* first = WizardData.AreaList && WizardData.AreaList->Count() > 0 ? WizardData.AreaList->Items(0) : nullptr;
        const bool noCrop = first && first->CropID == -1
                            && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropNames WHERE ") + FodderCrops) == 0;
        if (noCrop || count() == 0) {
            const int answer = AskYesNoCancel(
                DialogTitle->Caption(), QStringLiteral("Please Note"),
                QStringLiteral("You need to configure a Crop with at least one of the following...\n\nCrop Type set to \"Fodder\"  or\n\n\"Can Be Cut For "
                               "Fodder/Silage?\" option set  or\n\nCrop name contains the word \"Fodder\"\n\nand at least one variety (eg. \"Pasture\") "
                               "defined before proceeding.\n\nPlease select the \"Yes\" button if you wish to configure a crop now."));
            if (answer == mrYes) {
                ShowCropSetup(7);
                if (count() == 0 && !WizardData.EditingExisting)
                    Abort();
            } else if (!WizardData.EditingExisting) {
                Abort();
            }
        }
    }
    FillHarvestVarieties(cbVarieties);
}

void THarvOtherPanelForm::kxWizardPanel1New()
{
    DialogTitle->SetCaption(GetCaptionForActivityID(ActivityID()));
    TMultiPanelForm::kxWizardPanel1New();
    CheckFodderCrops();
    CancelIfEditing(NewRecs);
    NewRecs->Close();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsOtherWork"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsMonWork"));
    NewRecs->Open();
    SyncHeldRows();
}

void THarvOtherPanelForm::FillUnitsCombo()
{
    cbUnits->Items().Clear();
    if (FSpecialUnits)
        FillHarvestPackages(cbUnits, TonnesUnit);
    cbUnits->SetSorted(false);
    cbUnits->Items().Insert(0, QStringLiteral("Tonnes\t0"));
    cbUnits->SetMapList(true);
    cbUnits->ApplyList();
    FitComboDropDownWidth(cbUnits);
    NewSpecialHarvestUnit1->SetVisible(FSpecialUnits);
}

void THarvOtherPanelForm::ApplyActivityLayout()
{
    const THarvestKind* kind = FindKind(ActivityID());
    if (!kind)
        throw Exception(QStringLiteral("Unknown harvest type!"));
    const bool fodder = kind->ActivityID == 8;
    const bool straw = kind->ActivityID == 1;
    for (const char* f : {"DSEHa", "LockedUp"})
        NewRecs->FieldByName(QString::fromLatin1(f))->SetVisible(fodder);
    NewRecs->FieldByName("Monitoring")->SetVisible(!straw);
    Monitoring->SetVisible(!straw);
    const TAreaInfo* first = WizardData.AreaList && WizardData.AreaList->Count() > 0 ? WizardData.AreaList->Items(0) : nullptr;
    const bool varietyReadOnly = !fodder || (first && first->VarietyID != -1);
    NewRecs->FieldByName("VarietyId")->SetReadOnly(varietyReadOnly);
    cbVarieties->SetEnabled(!varietyReadOnly);
    unsigned buttons = (1u << nbPost) | (1u << nbCancel);
    if (fodder)
        buttons |= 1u << nbDelete;
    DBNavigator1->SetVisibleButtons(buttons);
    Selections->SetKeyOptions(fodder ? TDBGridKeyOptions(dgEnterToTab | dgAllowDelete) : TDBGridKeyOptions(dgEnterToTab));
    NewConsumable->SetVisible(fodder);
    ClearAll->SetVisible(fodder);
}

void THarvOtherPanelForm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    CheckFodderCrops();
    PushBusyCursor();
    const auto done = qScopeGuard([this] {
        SelectGridFieldsFromDataSet(NewRecs, Selections);
        PopBusyCursor();
    });
    NewRecs->FieldByName("VarietyId")->SetReadOnly(false);
    if (WizardData.AreaList)
        for (int i = 0; i < WizardData.AreaList->Count(); ++i) {
            const TAreaInfo* area = WizardData.AreaList->Items(i);
            if (area->VarietyID <= 0)
                continue;
            try {
                if (NewRecs->IsEmpty())
                    NewRecs->Append();
                else
                    NewRecs->Edit();
                NewRecs->FieldByName("VarietyId")->SetAsInteger(area->VarietyID);
                NewRecs->Post();
            } catch (const std::exception&) {
                CancelIfEditing(NewRecs);
            }
        }
    NewRecs->First();
    FSpecialUnits = !NewRecs->IsEmpty() && Int(NewRecs, "PackID") > 0;
    if (!FSpecialUnits && !NewRecs->IsEmpty() && Int(NewRecs, "CropId") > 0)
        FSpecialUnits = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropNames WHERE (CropID = :CropID) AND (SpecialHarvestUnits <> 0)"),
                                          {{"CropID", Int(NewRecs, "CropId")}}, 0)
                        > 0;
    FillUnitsCombo();
    ApplyActivityLayout();
    FillHarvestDestinationsByKind(DestList, CurrentClientID(), QStringLiteral("Destination"), QStringLiteral("HarvDestID"), 4 | 8);
    if (ActivityID() != 8 || WizardData.EditingExisting)
        CheckFodderCrops();
    SetCostFieldsVisible();
}

void THarvOtherPanelForm::kxWizardPanel1Activate()
{
    if (Selections->Visible() && Selections->Enabled()) {
        TrySetFocus(Selections);
        const bool firstReadOnly = NewRecs->FieldByName("VarietyId")->ReadOnly();
        Selections->SetSelectedIndex(firstReadOnly ? 1 : 0);
    }
    if (WizardForm)
        if (const THarvestKind* kind = FindKind(ActivityID()))
            WizardForm->SetHelpContext(kind->HelpContext);
}

void THarvOtherPanelForm::kxWizardPanel1Exit()
{
    TMultiPanelForm::kxWizardPanel1Exit();
    if (!PostIfEditing(NewRecs))
        Abort();
    WizardData.AppliedQuantity =
        GetFloatFromSQL(QStringLiteral("SELECT Sum(TotUnits) FROM HarvRecsOtherWork WHERE ClientID = %1").arg(CurrentClientID()), 0.0, TavWorkDBName);
    const int pack = NewRecs->IsEmpty() ? 0 : Int(NewRecs, "PackID");
    if (pack <= 0)
        WizardData.CostingUnitID = TonnesUnit;
    else
        WizardData.DefaultCostPackID = pack;
}

bool THarvOtherPanelForm::kxWizardPanel1Abort()
{
    return NewRecs->Active() && !NewRecs->IsEmpty();
}

// --- the work rows ------------------------------------------------------------------------------------

int THarvOtherPanelForm::GetMonitoringCropID() const
{
    const int activity = const_cast<THarvOtherPanelForm*>(this)->ActivityID();
    if (activity == 1 || activity == 10)
        return GetCommonCropID(WizardData.AreaList);
    if (activity == 8 && NewRecs->Active() && !NewRecs->IsEmpty())
        return Int(NewRecs, "CropId");
    return -1;
}

void THarvOtherPanelForm::NewRecsNewRecord()
{
    TMultiPanelForm::NewRecsNewRecord();
    if (!WizardData.EditingExisting)
        NewRecs->FieldByName("PackID")->SetAsInteger(0);
    const int activity = ActivityID();
    // A row the editor loads brings its record's own key and monitoring values.
    if ((activity == 8 || activity == 10) && !LoadingEditedJob()) {
        TField* key = NewRecs->FieldByName("HarvRecsKey");
        if (key->AsInteger() <= 0)
            key->SetAsInteger(GetNextPrimaryID());
        NewRecs->FieldByName("Monitoring")->SetAsString(QStringLiteral("(space)"));
        MakeNewHarvMonItems(NewMonRecs, key->AsInteger(), GetMonitoringCropID());
    }
}

void THarvOtherPanelForm::NewRecsAfterPost()
{
    TMultiPanelForm::NewRecsAfterPost();
    TField* variety = NewRecs->FieldByName("VarietyId");
    if (!variety->IsNull() && variety->AsInteger() == 0)
        NewRecs->Delete();
}

void THarvOtherPanelForm::NewRecsVarietyIdChange()
{
    const auto variety = OpenQuery(QStringLiteral("SELECT CropID FROM CropVarieties WHERE VarietyID = :VarietyID"), {{"VarietyID", Int(NewRecs, "VarietyId")}});
    if (!variety || !variety->Active() || variety->Eof())
        return;
    const int cropID = variety->Fields().Fields(0)->AsInteger();
    NewRecs->FieldByName("CropId")->SetAsInteger(cropID);
    const auto crop = OpenQuery(QStringLiteral("SELECT HarvestUnit, HarvestUnitPer FROM CropNames WHERE CropID = :CropID"), {{"CropID", cropID}});
    if (!crop || !crop->Active() || crop->Eof())
        throw Exception(QStringLiteral("Crop information for chosen variety is missing!"));
    NewRecs->FieldByName("Unit")->SetAsInteger(crop->FieldByName("HarvestUnit")->AsInteger());
    NewRecs->FieldByName("UnitPer")->SetAsInteger(crop->FieldByName("HarvestUnitPer")->AsInteger());
}

void THarvOtherPanelForm::NewRecsYieldOrPriceChange()
{
    // The editor loads each record's own yield, price and income as they were saved.
    if (FGuard || LoadingEditedJob())
        return;
    const QScopedValueRollback<bool> guard(FGuard, true);
    try {
        const double area = WizardData.TotalWorkedArea;
        const double fromYield = Num(NewRecs, "YieldPer") * area;
        if (Round(Num(NewRecs, "TotUnits")) != Round(fromYield))
            NewRecs->FieldByName("TotUnits")->SetAsFloat(RoundToDecimals(2, fromYield));
        NewRecs->FieldByName("Income")->SetAsFloat(RoundToDecimals(2, Num(NewRecs, "TotUnits") * Num(NewRecs, "UnitPrice")));
    } catch (const std::exception&) {
        NewRecs->FieldByName("TotUnits")->SetAsFloat(0);
        NewRecs->FieldByName("Income")->SetAsFloat(0);
    }
    Selections->Invalidate();
}

void THarvOtherPanelForm::NewRecsTotUnitsChange()
{
    if (!LoadingEditedJob() && (OperationID() == 1140 || OperationID() == 1141 || OperationID() == 1142)) {
        if (WizardHasActivity(12))
            WizardData.MachineryQuantityStale = true;
        if (WizardHasActivity(9))
            WizardData.ManualQuantityStale = true;
    }
    if (FGuard || LoadingEditedJob())
        return;
    const QScopedValueRollback<bool> guard(FGuard, true);
    try {
        const double area = WizardData.TotalWorkedArea;
        NewRecs->FieldByName("YieldPer")->SetAsFloat(area != 0 ? RoundToDecimals(2, Num(NewRecs, "TotUnits") / area) : 0);
        NewRecs->FieldByName("Income")->SetAsFloat(RoundToDecimals(2, Num(NewRecs, "TotUnits") * Num(NewRecs, "UnitPrice")));
    } catch (const std::exception&) {
        NewRecs->FieldByName("YieldPer")->SetAsFloat(0);
        NewRecs->FieldByName("Income")->SetAsFloat(0);
    }
    Selections->Invalidate();
}

void THarvOtherPanelForm::NewRecsIncomeChange()
{
    if (FGuard || LoadingEditedJob())
        return;
    const QScopedValueRollback<bool> guard(FGuard, true);
    try {
        const double units = Num(NewRecs, "TotUnits");
        NewRecs->FieldByName("UnitPrice")->SetAsFloat(units != 0 ? RoundToDecimals(2, Num(NewRecs, "Income") / units) : 0);
    } catch (const std::exception&) {
        NewRecs->FieldByName("UnitPrice")->SetAsFloat(0);
    }
    Selections->Invalidate();
}

void THarvOtherPanelForm::cbUnitsChange()
{
    if (NewRecs->State() != dsEdit && NewRecs->State() != dsInsert)
        return;
    NewRecs->FieldByName("PackID")->SetAsInteger(StrToIntDef(cbUnits->Value(), 0));
    Selections->Invalidate();
}

QString THarvOtherPanelForm::GetUnitText() const
{
    if (NewRecs->Active() && Int(NewRecs, "PackID") > 0)
        return QStringLiteral("U");
    return GetUnitName(TonnesUnit, 1);
}

void THarvOtherPanelForm::MonitoringCustomDlg()
{
    if (!NewRecs->Active() || NewRecs->IsEmpty() || ActivityID() == 1)
        return;
    ShowHarvMonitoring(Int(NewRecs, "HarvRecsKey"), GetMonitoringCropID());
}

// --- Tools menu -------------------------------------------------------------------------------------------

void THarvOtherPanelForm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    if (ProgramFlags.ViticultureOnlyFlag)
        ShowRootstocksAndClones(0);
    else
        ShowCropSetup(7);
    CheckFodderCrops();
}

void THarvOtherPanelForm::NewDestination1Click()
{
    PostIfEditing(NewRecs);
    ShowStorageLocations();
    FillHarvestDestinationsByKind(DestList, CurrentClientID(), QStringLiteral("Destination"), QStringLiteral("HarvDestID"), 4 | 8);
}

void THarvOtherPanelForm::NewSpecialHarvestUnit1Click()
{
    if (EditionFlags.CropDiaryEdition)
        return;
    int unit = TonnesUnit;
    QString name;
    if (AddNewPackage(TonnesUnit, unit, name, true))
        FillUnitsCombo();
}

// --- posting ----------------------------------------------------------------------------------------------

QString THarvOtherPanelForm::SplitHayCrop(TAreaInfo* Area)
{
    TkxQuery* cropStats = SharedCropStatsQuery();
    const QString savedSQL = cropStats->Text();
    const auto restore = qScopeGuard([&] {
        CancelIfEditing(cropStats);
        cropStats->Close();
        cropStats->SetSQLText(savedSQL);
    });
    const QString year = WizardData.Year;
    const bool perennial = OpenCropStatsForCropCode(Area->PdkID, year, Area->CropCode, false) && cropStats->FieldByName("PerennialID")->AsInteger() > 0;
    const double cropStatsArea = cropStats->Active() && !cropStats->IsEmpty() ? cropStats->FieldByName("Area")->AsFloat() : 0;
    const int budget = PABRState.PABRMode == amBudget ? PABRState.PABRID : 0;
    auto sowing = OpenQuery(QStringLiteral("SELECT CropRecs.* FROM CropRecs ") + PdkYearCropWhere(Area->PdkID, year, Area->CropCode, true) + QStringLiteral(" AND ")
                                + MakePABRIDWhere(budget, false),
                            ooLive | ooReRaise);
    if (!perennial && sowing->IsEmpty())
        throw Exception(QStringLiteral("Seeding record for crop not found?!"));
    const double seeded = perennial ? cropStatsArea : sowing->FieldByName("Area")->AsFloat();
    if (!HaySplit::SplitsSowing(Area->WorkedArea, seeded, perennial))
        return Area->CropCode;

    NewRecs->First();
    const int cropID = Int(NewRecs, "CropId");
    const int varietyID = Int(NewRecs, "VarietyId");
    QVariantList remembered;
    for (int i = 0; i < sowing->FieldCount(); ++i)
        remembered << sowing->Fields().Fields(i)->Value();
    const QString newCode = GetFreeCropCode(Area->PdkID, year, QStringLiteral("A"));
    const double cut = Area->WorkedArea;
    const TDateTime sowDate = sowing->FieldByName("TheDate")->AsDateTime();
    const HaySplit::TSowingShare split =
        HaySplit::SplitSowing(seeded, sowing->FieldByName("WorkedArea")->AsFloat(), sowing->FieldByName("TotCst")->AsFloat(), cut);

    sowing->Edit();
    sowing->FieldByName("Area")->SetAsFloat(split.KeptArea);
    sowing->FieldByName("WorkedArea")->SetAsFloat(split.KeptWorkedArea);
    sowing->FieldByName("TotCst")->SetAsFloat(split.KeptCost);
    sowing->Post();
    MakeCropStatsRec(Area->PdkID, year, Area->CropCode, cropID, varietyID, split.KeptArea, 0, false);
    SetCropStatsValue(Area->PdkID, year, Area->CropCode, QStringLiteral("Area"), split.KeptArea);

    sowing->Append();
    for (int i = 0; i < sowing->FieldCount(); ++i) {
        TField* f = sowing->Fields().Fields(i);
        if (f->FieldName().compare(QLatin1String("AutoRecID"), Qt::CaseInsensitive) != 0 && f->FieldKind() == fkData)
            f->SetValue(remembered[i]);
    }
    sowing->FieldByName("Area")->SetAsFloat(cut);
    sowing->FieldByName("JobNo")->SetAsInteger(GetNextPrimaryID());
    sowing->FieldByName("TheDate")->SetAsDateTime(sowDate);
    sowing->FieldByName("WorkedArea")->SetAsFloat(split.CutWorkedArea);
    sowing->FieldByName("CropCode")->SetAsString(newCode);
    sowing->FieldByName("TotCst")->SetAsFloat(split.CutCost);
    SetURIField(sowing.get(), true);
    SetPABRIDField(sowing.get(), -999);
    try {
        sowing->Post();
    } catch (...) {
        sowing->Cancel();
        throw;
    }
    UpdatePADiary(CurrentClientID(), 15, sowDate);
    MarkDatasetStale(9);

    MakeCropStatsRec(Area->PdkID, year, newCode, cropID, varietyID, cut, 0, false);
    SetCropStatsValue(Area->PdkID, year, newCode, QStringLiteral("HarvType"), QStringLiteral("H"));
    TRecsIDSet kinds = TRecsIDSet::Range(3, 49);
    kinds.Exclude(43);
    UpdateTotalsAfterPost(10, Area->PdkID, year, WizardData.TheDate, Area->CropCode, split.KeptArea, kinds, false);
    UpdateTotalsAfterPost(10, Area->PdkID, year, WizardData.TheDate, newCode, cut, kinds, false);
    return newCode;
}

void THarvOtherPanelForm::kxWizardPanel1Post()
{
    // The records are appended through a query of the table that holds no rows (opening the table
    // itself read every record of the kind in the dataset).
    std::unique_ptr<TkxQuery> appendQuery;
    TDataSet* recs = nullptr;
    const int activity = ActivityID();
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    try {
        const THarvestKind* kind = FindKind(activity);
        if (!kind)
            throw Exception(QStringLiteral("Unknown activity #") + QString::number(activity));
        appendQuery = OpenDirectRows(QStringLiteral("HarvRecsOther"));
        recs = appendQuery.get();
        const bool hay = kind->ActivityID == 10;
        const bool straw = kind->ActivityID == 1;
        const bool splitHay = hay && !WizardData.EditingExisting && PABRState.ConversionKind == 0
                              && ((PABRState.PABRMode == amActual && PABRState.PABRID == 0) || PABRState.PABRMode == amBudget);
        const int areas = WizardData.AreaList ? WizardData.AreaList->Count() : 0;
        for (int a = 0; a < areas; ++a) {
            TAreaInfo* area = WizardData.AreaList->Items(a);
            NewRecs->First();
            QString cropCode = area->CropCode;
            if (splitHay)
                cropCode = SplitHayCrop(area);
            for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
                const int recordKey = straw ? -1 : GetNextPrimaryID();
                const int rowKey = Int(NewRecs, "HarvRecsKey");
                recs->Append();
                CopyRecordValues(NewRecs, recs, QString());
                const int pack = Int(NewRecs, "PackID");
                if (pack > 0) {
                    double m = GetPackageMultiples(pack);
                    if (!(m > 0))
                        m = 1.0;
                    recs->FieldByName("TotUnits")->SetAsFloat(Num(NewRecs, "TotUnits") * m);
                    recs->FieldByName("UnitPrice")->SetAsFloat(Num(NewRecs, "UnitPrice") / m);
                }
                WriteAreaToRecord(area, recs);
                recs->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
                recs->FieldByName("Year")->SetAsString(WizardData.Year);
                recs->FieldByName("CropCode")->SetAsString(cropCode);
                recs->FieldByName("HarvType")->SetAsString(QString::fromLatin1(kind->HarvType));
                recs->FieldByName("TheDate")->SetAsDateTime(WizardData.TheDate);
                recs->FieldByName("CropID")->SetAsInteger(Int(NewRecs, "CropId"));
                recs->FieldByName("VarietyID")->SetAsInteger(Int(NewRecs, "VarietyId"));
                const bool hasMonitoring =
                    !straw && rowKey >= 1
                    && GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM HarvRecsMonWork WHERE HarvRecsKey = %1").arg(rowKey), 0, TavWorkDBName) > 0;
                if (hasMonitoring)
                    recs->FieldByName("HarvRecsKey")->SetAsInteger(recordKey);
                else
                    recs->FieldByName("HarvRecsKey")->Clear();
                recs->FieldByName("Applied")->SetAsBoolean(NewRecs->FieldByName("Applied")->AsBoolean());
                SetURIField(recs, true);
                SetPABRIDField(recs, -999);
                recs->Post();
                const bool thisArea = WizardData.EditedPdkID == area->PdkID && WizardData.EditedCropCode == area->CropCode;
                if (!straw
                    && ((!WizardData.EditingExisting && hasMonitoring) || (WizardData.EditingExisting && WizardData.ApplyChangesToAll)
                        || (WizardData.EditingExisting && !WizardData.ApplyChangesToAll && thisArea)))
                    InsertHarvMonRecs(rowKey, recordKey);
            }
            ItemPage::NextJobForUnlinkedArea();
            UpdateTotalsAfterPost(activity, area->PdkID, WizardData.Year, WizardData.TheDate, cropCode, area->WorkedArea, TRecsIDSet{kind->RecordKind}, false);
        }
    } catch (const std::exception& e) {
        ResetBusyCursor();
        CancelIfEditing(SharedCropStatsQuery());
        CancelIfEditing(recs);
        // The user's Abort in an error trap below ends the whole job: the job's transaction rolls back.
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        ShowDatasetError(e, recs, QStringLiteral("HarvOtherPanel.kxWizardPanel1Post()"));
    }
}
