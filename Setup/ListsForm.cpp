#include "Setup/ListsForm.h"

#include "Setup/ListsSetup.h"
#include "Setup/PickWHPperCropForm.h"
#include "Setup/_PickItems.h"
#include "Setup/frmChemicals.h"
#include "Setup/frmFertilizers.h"
#include "Setup/frmLSConsum.h"
#include "Setup/frmSundries.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbLSBrowse.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/RichText/RichText.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextEdit>

std::function<void(int, int, TDateTime)> RebuildPaddockDiaryFlags = [](int clientID, int options, TDateTime date) {
    ValidatePAD(clientID, options, date);
};
std::function<void()> RebuildLivestockDiaryIndex = [] { ValidateLivestockDiary(); };

namespace {

// What tells the kinds apart: captions, texts, configuration keys and the codes of other areas.
struct TKindInfo {
    int Page;
    int Type;                // Consumables.Type (fertilisers: 1 and 9)
    const char* Caption;
    int HelpContext;
    const char* Prefix;      // of the component names
    const char* HideCaption;
    const char* HideKey;     // per-user configuration key of the hide box
    std::uint8_t StaleKind;  // record kind whose views go stale
    const char* AddCaption;
    const char* EditCaption;
    const char* DeleteCaption;
    const char* Word;        // the item's noun in messages
    const char* BrowseWord;
    int BackdaterKind;
};
const TKindInfo Kinds[] = {
    {TListsForm::pgChemicals, ctChemical, "Chemicals", 15101, "Chem", "Hide Non Current Chemicals", "ConfigShowHiddenChems", 3,
     "&Add Chemical", "&Edit Chemical...", "&Delete Chemical", "Chemical", "Chemicals", 0},
    {TListsForm::pgFertilisers, ctFertiliser, "Fertilisers", 15104, "Fert", "Hide Non Current Fertilisers", "ConfigShowHiddenFerts", 5,
     "&Add Fertiliser", "&Edit Fertiliser...", "&Delete Fertiliser", "Fertiliser", "Fertilisers", 1},
    {TListsForm::pgSundries, ctSundry, "Sundries", 15107, "Sund", "Hide Non Current Sundries", "ConfigShowHiddenSunds", 14,
     "&Add Item", "&Edit Item...", "&Delete Item", "Sundry Item", "Sundry Items", 2},
    {TListsForm::pgVet, ctVetTreatment, "Veterinary Treatment", 15110, "Vet", "Hide Non Current Items", "ConfigShowHiddenVets", 23,
     "&Add...", "&Edit Vet Item...", "&Delete Vet Item", "Veterinary Treatment", "Veterinary Treatment", 4},
    {TListsForm::pgFeeds, ctSupplementaryFeed, "Supplementary Feeding", 15113, "Feed", "Hide Non Current Feeds", "ConfigShowHiddenFeeds", 35,
     "&Add...", "&Edit Feed Item...", "&Delete Feed Item", "Supplementary Feeding", "Supplementary Feeding", 3},
};

const QString SpecifyMessage = QStringLiteral("Please specify the %1 before proceeding.");

bool LivestockKind(int kind)
{
    return kind == TListsForm::kVet || kind == TListsForm::kFeed;
}

QString CompName(const char* prefix, const char* what)
{
    return QLatin1String(what) + QLatin1String(prefix);
}

// Where the detail controls of a page go: one row after another.
struct TRowPlacer {
    QWidget* Parent;
    int Top = 30;
    static constexpr int LabelLeft = 8, InputLeft = 200, Step = 26;

    TLabel* Label(const QString& caption, const QString& name)
    {
        auto* l = new TLabel(Parent, name, caption);
        l->SetBounds(LabelLeft, Top + 3, 185, 18);
        return l;
    }
    TDBEdit* Edit(TListsForm::TKindPage& p, const QString& name, const QString& caption, const char* field, int width = 90,
                  const QString& after = QString())
    {
        p.Labels << Label(caption, QStringLiteral("lb") + name);
        auto* e = new TDBEdit(Parent, QStringLiteral("ed") + name);
        e->SetDataSource(p.Source);
        e->SetDataField(QLatin1String(field));
        e->SetMaxLength(10);
        e->SetBounds(InputLeft, Top, width, 21);
        p.Inputs << e;
        if (!after.isEmpty()) {
            auto* l = new TLabel(Parent, QStringLiteral("lb") + name + QStringLiteral("Unit"), after);
            l->SetBounds(InputLeft + width + 6, Top + 3, 180, 18);
            p.Labels << l;
        }
        Top += Step;
        return e;
    }
    TDBCheckBox* Check(TListsForm::TKindPage& p, const QString& name, const QString& caption, const char* field)
    {
        auto* c = new TDBCheckBox(Parent, QStringLiteral("cb") + name, caption);
        c->SetDataSource(p.Source);
        c->SetDataField(QLatin1String(field));
        c->SetValueChecked(QStringLiteral("True"));
        c->SetBounds(InputLeft, Top, 300, 20);
        Top += Step;
        return c;
    }
    TDBText* Text(TListsForm::TKindPage& p, const QString& name, const QString& caption, const char* field)
    {
        p.Labels << Label(caption, QStringLiteral("lb") + name);
        auto* t = new TDBText(Parent, QStringLiteral("tx") + name);
        t->SetDataSource(p.Source);
        t->SetDataField(QLatin1String(field));
        t->SetBounds(InputLeft, Top + 3, 240, 18);
        Top += Step;
        return t;
    }
    TLabel* Shown(TListsForm::TKindPage& p, const QString& name, const QString& caption)
    {
        p.Labels << Label(caption, QStringLiteral("lb") + name + QStringLiteral("Caption"));
        auto* t = new TLabel(Parent, QStringLiteral("lb") + name);
        t->SetBounds(InputLeft, Top + 3, 240, 18);
        Top += Step;
        return t;
    }
    TwwDBComboBox* Combo(TListsForm::TKindPage& p, const QString& name, const QString& caption, const char* field, int width = 160)
    {
        p.Labels << Label(caption, QStringLiteral("lb") + name);
        auto* c = new TwwDBComboBox(Parent, QStringLiteral("cb") + name);
        c->SetStyle(csDropDownList);
        c->SetMapList(true);
        c->SetDataSource(p.Source);
        c->SetDataField(QLatin1String(field));
        c->SetBounds(InputLeft, Top, width, 21);
        p.Inputs << c;
        Top += Step;
        return c;
    }
};

void PackagesOfPurchaseUnit(TwwDBComboBox* combo, TDataSet* item)
{
    combo->Items().Clear();
    combo->Items().Add(QStringLiteral("<none>\t"));
    if (!item || !item->Active() || item->IsEmpty())
        return;
    FillPackages(combo, item->FieldByName("PurchUnits")->AsInteger(), 1);
    combo->ApplyList();
}

} // namespace

// --- Rules the form applies ------------------------------------------------------------------------

TConsumablesRights ConsumablesListRights()
{
    TConsumablesRights r;
    TTavPermission* tree = TavPermission();
    const bool configAdmin = tree && tree->GlobalRights && tree->GlobalRights->ConfigAdmin && tree->GlobalRights->ConfigAdmin->GetWrite();
    const bool inventory = tree && tree->Cropping && tree->Cropping->ConsumablesInventory && tree->Cropping->ConsumablesInventory->GetWrite();
    r.MayEditLists = IsAdminUser() || configAdmin || inventory;
    if (ProgramFlags.BrenmoorCompanyFlag)
        r.ReadOnly = !r.MayEditLists;
    else
        r.ReadOnly = tree && tree->Cropping ? tree->Cropping->ReadOnly() : IsReadOnlySession();
    r.LivestockWrite = tree && tree->Livestock && tree->Livestock->GetWrite();
    r.MayEditLivestock = r.LivestockWrite || configAdmin;
    return r;
}

QString ChemDefaultRateText(double rate, int rateType, const QString& applicationUnit)
{
    const QString number = FormatFloat(QStringLiteral("#########0.###"), rate);
    if (rateType == 1)
        return number + QStringLiteral(" ") + QStringLiteral("U / 100") + QStringLiteral(" ") + VolumeUnitShort();
    return number + QStringLiteral(" ") + applicationUnit + QStringLiteral(" / ") + AreaUnitShort();
}

QString ConsumablesPageSQL(bool currentOnly)
{
    return currentOnly ? QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables WHERE (Consumables.Type = :pType) "
                                        "AND (Consumables.CurrentlyInUse <> 0) ORDER BY Consumables.Consumable")
                       : QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables WHERE Consumables.Type = :pType "
                                        "ORDER BY Consumables.Consumable");
}

QString FertilisersPageSQL(bool currentOnly, bool showOnceOffBlends)
{
    QString sql = QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables ");
    sql += QStringLiteral(" WHERE (Consumables.[Type] IN (1,9)) ");
    if (currentOnly)
        sql += QStringLiteral(" AND (Consumables.CurrentlyInUse <> 0) ");
    if (!showOnceOffBlends)
        sql += QStringLiteral(" AND ((Consumables.FertType <> 2) OR (Consumables.FertType IS NULL)) ");
    sql += QStringLiteral(" ORDER BY Consumables.Consumable ");
    return sql;
}

// --- Building the form -----------------------------------------------------------------------------

TListsForm::TListsForm(TComponent* owner, int startPage, int startItem, int options, const TConsumablesRights& rights)
    : T_KeyForm(owner, QStringLiteral("ListsForm")), FStartPage(startPage), FStartItem(startItem), FOptions(options), FRights(rights)
{
    SetCaption(QStringLiteral("Consumables List"));
    SetHelpContext(15100);
    SetClientWidth(860);
    SetClientHeight(600);
    auto* bottom = new TPanel(this, QStringLiteral("paBottom"));
    bottom->SetAlign(alBottom);
    bottom->SetHeight(36);
    bottom->SetBevelOuter(bvNone);
    btClose = new TButton(bottom, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(770, 6, 80, 26);
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);
    pcLists = new TPageControl(this, QStringLiteral("pcLists"));
    pcLists->SetAlign(alClient);
    const char* sheetNames[] = {"tsChemicals", "tsChemMixes", "tsFertilisers", "tsFertMixes", "tsSundries", "tsVet", "tsFeeds"};
    const char* sheetCaptions[] = {"Chemicals", "Chemical Mixes", "Fertilisers", "Fertiliser Mixes", "Sundries", "Veterinary Treatment",
                                   "Supplementary Feeding"};
    for (int i = 0; i < 7; ++i)
        Sheets[i] = new TTabSheet(pcLists, QLatin1String(sheetNames[i]), QLatin1String(sheetCaptions[i]));
    for (int k = 0; k < KindCount; ++k)
        BuildPage(k);
    pcLists->OnChange = [this](TObject*) {
        UpdateViewOnly();
        const int k = ActiveKind();
        if (k >= 0)
            ShowSelected(k);
    };
    DoCreate();
}

TListsForm::~TListsForm()
{
    CloseAll();
}

void TListsForm::BuildPage(int kind)
{
    const TKindInfo& info = Kinds[kind];
    TKindPage& p = Pages[kind];
    const char* pre = info.Prefix;
    p.Sheet = Sheets[info.Page];
    p.Sheet->SetHelpContext(info.HelpContext);
    p.Query = new TkxQuery(this);
    p.Query->SetName(CompName(pre, "qry"));
    p.Query->SetDatabaseName(TavLocalDBName);
    p.Source = new TDataSource(this);
    p.Source->SetName(CompName(pre, "ds"));
    p.Source->SetDataSet(p.Query);

    QWidget* page = p.Sheet;
    p.List = new TListBox(page, CompName(pre, "lb"));
    p.List->SetBounds(8, 40, 250, 480);
    p.List->SetHint(QStringLiteral("Double Click to Edit Item..."));
    p.Hide = new TCheckBox(page, CompName(pre, "cbHide"), QLatin1String(info.HideCaption));
    p.Hide->SetBounds(8, 524, 250, 20);
    p.Add = new TButton(page, CompName(pre, "btAdd"), QLatin1String(info.AddCaption));
    p.Add->SetBounds(8, 8, 110, 26);
    p.Nav = new TDBNavigator(page, CompName(pre, "nav"));
    p.Nav->SetDataSource(p.Source);
    p.Nav->SetVisibleButtons((1u << nbPost) | (1u << nbCancel));
    p.Nav->SetBounds(124, 8, 60, 26);
    p.Notes = new TBitBtn(page, CompName(pre, "btNotes"), QStringLiteral("&Notes"));
    p.Notes->SetBounds(190, 8, 70, 26);
    p.Browse = new TButton(page, CompName(pre, "btBrowse"), QStringLiteral("&Browse"));
    p.Browse->SetBounds(264, 8, 70, 26);
    p.Tools = new TButton(page, CompName(pre, "btTools"), QStringLiteral("&Tools"));
    p.Tools->SetBounds(338, 8, 70, 26);
    p.ViewOnly = new TLabel(page, CompName(pre, "lbViewOnly"), QStringLiteral("View Mode Only"));
    p.ViewOnly->SetBounds(420, 12, 140, 18);
    p.ViewOnly->SetVisible(false);
    p.Detail = new TPanel(page, CompName(pre, "paDetail"));
    p.Detail->SetBounds(266, 40, 580, 500);
    p.Detail->SetBevelOuter(bvLowered);

    p.ToolsMenu = new TPopupMenu(this, CompName(pre, "pmTools"));
    p.Edit = new TMenuItem(this, CompName(pre, "miEdit"), QLatin1String(info.EditCaption));
    p.Delete = new TMenuItem(this, CompName(pre, "miDelete"), QLatin1String(info.DeleteCaption));
    p.Backdate = new TMenuItem(this, CompName(pre, "miBackdate"), QStringLiteral("&Backdate Costs..."));
    p.Inventory = new TMenuItem(this, CompName(pre, "miInventory"), QStringLiteral("&Inventory..."));
    for (TMenuItem* m : {p.Edit, p.Delete, p.Backdate, p.Inventory})
        p.ToolsMenu->Items()->Add(m);

    switch (kind) {
    case kChem: BuildChemicalDetail(p); break;
    case kFert: BuildFertiliserDetail(p); break;
    case kSund: BuildSundryDetail(p); break;
    case kVet: BuildVetDetail(p); break;
    default: BuildFeedDetail(p); break;
    }

    p.List->OnClick = [this, kind](TObject*) { ShowSelected(kind); };
    p.List->OnDblClick = [this, kind](TObject*) { EditItem(kind); };
    p.Hide->OnClick = [this, kind](TObject*) { HideClick(kind); };
    p.Add->OnClick = [this, kind](TObject*) { AddItem(kind); };
    p.Notes->OnClick = [this, kind](TObject*) { NotesClick(kind); };
    p.Browse->OnClick = [this, kind](TObject*) { BrowseClick(kind); };
    p.Tools->OnClick = [this, kind](TObject*) { ToolsClick(kind); };
    p.Edit->OnClick = [this, kind](TObject*) { EditItem(kind); };
    p.Delete->OnClick = [this, kind](TObject*) { DeleteItem(kind); };
    p.Backdate->OnClick = [this, kind](TObject*) { BackdateClick(kind); };
    p.Inventory->OnClick = [this](TObject*) { InventoryClick(); };
    AttachQueryEvents(kind);
}

void TListsForm::BuildChemicalDetail(TKindPage& p)
{
    TRowPlacer row{p.Detail};
    lbChemType = row.Shown(p, QStringLiteral("ChemType"), QStringLiteral("Chemical Type"));
    row.Text(p, QStringLiteral("ChemGroup"), QStringLiteral("Chemical Group 1"), "ChemGroup");
    row.Text(p, QStringLiteral("ChemScndGroup"), QStringLiteral("Chemical Group 2"), "ChemScndGroup");
    row.Text(p, QStringLiteral("ChemShortName"), QStringLiteral("Short Name"), "ShortName");
    p.PurchasedIn = row.Shown(p, QStringLiteral("ChemPurchasedIn"), QStringLiteral("Purchase Units"));
    p.AppliedIn = row.Shown(p, QStringLiteral("ChemAppliedIn"), QStringLiteral("Application Units"));
    row.Edit(p, QStringLiteral("ChemCost"), QStringLiteral("Cost per Purchase &Unit"), "Cost");
    row.Edit(p, QStringLiteral("ChemWithHold"), QStringLiteral(" &Withholding Period"), "ChemWithHold", 60, QStringLiteral("Days"));
    btPerCrop = new TButton(p.Detail, QStringLiteral("btPerCrop"), QStringLiteral("per crop..."));
    btPerCrop->SetBounds(row.InputLeft + 110, row.Top - row.Step, 90, 22);
    auto* caCode = row.Edit(p, QStringLiteral("ChemCACode"), QStringLiteral("C.A. C&ode"), "CACode", 120);
    lbCACode = FindControl<TLabel>(p.Detail, QStringLiteral("lbChemCACode"));
    caCode->SetMaxLength(10);
    edChemDefaultRate = row.Edit(p, QStringLiteral("ChemDefaultRate"), QStringLiteral("Default Application Rate"), "DefaultRate");
    lbChemDefaultRateText = new TLabel(p.Detail, QStringLiteral("lbChemDefaultRateText"));
    lbChemDefaultRateText->SetBounds(row.InputLeft + 96, row.Top - row.Step + 3, 240, 18);
    cbChemRateType = row.Combo(p, QStringLiteral("ChemRateType"), QStringLiteral("Rate Type"), "DefaultRateType");
    cbChemRateType->Items().Add(QStringLiteral("Units Per %1\t0").arg(AreaUnitLongSingular().isEmpty() ? QStringLiteral("Hectare")
                                                                                                        : AreaUnitLongSingular()));
    cbChemRateType->Items().Add(QStringLiteral("Units Per 100 %1\t1").arg(VolumeUnitLong().isEmpty() ? QStringLiteral("Litres") : VolumeUnitLong()));
    cbChemRateType->ApplyList();
    cbChemPack = row.Combo(p, QStringLiteral("ChemPack"), QStringLiteral("Default Pack Size"), "DefaultPackID");
    row.Text(p, QStringLiteral("ChemTheDate"), QStringLiteral("Last Updated"), "TheDate");
    p.InUse = row.Check(p, QStringLiteral("ChemInUse"), QStringLiteral("&Include in current data entry picklist?"), "CurrentlyInUse");
    p.StateInputs << p.InUse;

    paREI = new TPanel(p.Detail, QStringLiteral("paREI"));
    paREI->SetBevelOuter(bvNone);
    paREI->SetBounds(0, row.Top, 560, 26);
    {
        TRowPlacer rei{paREI, 0};
        rei.Edit(p, QStringLiteral("ChemREI"), QStringLiteral("Re-Entry Interval"), "REI", 60, QStringLiteral("Hours"));
    }
    row.Top += row.Step;
    paRestrictions = new TPanel(p.Detail, QStringLiteral("paRestrictions"));
    paRestrictions->SetBevelOuter(bvNone);
    paRestrictions->SetBounds(0, row.Top, 560, 78);
    {
        TRowPlacer r{paRestrictions, 0};
        auto* days = r.Edit(p, QStringLiteral("RestrictionDays"), QStringLiteral("This Chemical can be used until"), "RestrictionOnUseDays", 50,
                            QStringLiteral("days before Harvest, or before this"));
        auto* stage = r.Combo(p, QStringLiteral("RestrictionStage"), QStringLiteral("growth stage"), "RestrictionOnUseGrowthID", 200);
        cbIsContaminant = r.Check(p, QStringLiteral("IsContaminant"), QStringLiteral("Contaminant?"), "IsContaminant");
        // The restrictions follow the normal state alone.
        p.Inputs.removeAll(days);
        p.Inputs.removeAll(stage);
        p.StateInputs << days << stage;
    }
    row.Top += 80;

    // The actives of the chemical.
    qryActives = new TkxQuery(this);
    qryActives->SetName(QStringLiteral("qryActives"));
    qryActives->SetDatabaseName(TavLocalDBName);
    dsActives = new TDataSource(this);
    dsActives->SetDataSet(qryActives);
    cbActive = new TwwDBComboBox(p.Detail, QStringLiteral("cbActive"));
    cbActive->SetMapList(true);
    cbActive->SetVisible(false);
    cbActiveUnit = new TwwDBComboBox(p.Detail, QStringLiteral("cbActiveUnit"));
    cbActiveUnit->SetMapList(true);
    cbActiveUnit->SetVisible(false);
    cbActivePerUnit = new TwwDBComboBox(p.Detail, QStringLiteral("cbActivePerUnit"));
    cbActivePerUnit->SetMapList(true);
    cbActivePerUnit->SetVisible(false);
    auto* activesTitle = new TLabel(p.Detail, QStringLiteral("lbActives"), QStringLiteral("Actives"));
    activesTitle->SetBounds(8, row.Top, 100, 18);
    btAddActive = new TButton(p.Detail, QStringLiteral("btAddActive"), QStringLiteral("Add"));
    btAddActive->SetBounds(380, row.Top, 56, 22);
    btDeleteActive = new TButton(p.Detail, QStringLiteral("btDeleteActive"), QStringLiteral("Delete"));
    btDeleteActive->SetBounds(440, row.Top, 56, 22);
    btViewActive = new TButton(p.Detail, QStringLiteral("btViewActive"), QStringLiteral("View"));
    btViewActive->SetBounds(500, row.Top, 56, 22);
    grdActives = new TwwDBGrid(p.Detail, QStringLiteral("grdActives"));
    grdActives->SetBounds(8, row.Top + 24, 560, 96);
    grdActives->SetDataSource(dsActives);
    grdActives->SetOptions(dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    for (const char* column : {"ActiveID\t30\tActive", "Quantity\t12\tQuantity", "NumeratorUnitID\t10\tUnit", "DenominatorUnitID\t10\tper Unit"})
        grdActives->Selected().Add(QString::fromLatin1(column));
    grdActives->ControlType().Add(QStringLiteral("ActiveID;CustomEdit;cbActive"));
    grdActives->ControlType().Add(QStringLiteral("NumeratorUnitID;CustomEdit;cbActiveUnit"));
    grdActives->ControlType().Add(QStringLiteral("DenominatorUnitID;CustomEdit;cbActivePerUnit"));
    grdActives->OnExit = [this](TObject*) { PostIfEditing(qryActives); };
    grdActives->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // Ctrl+Delete on an empty grid does nothing.
        if (key == VK_DELETE && (shift & ssCtrl) && (!qryActives->Active() || qryActives->IsEmpty()))
            key = 0;
    };
    qryActives->OnNewRecord = [this](TDataSet*) { ActivesNewRecord(); };
    qryActives->BeforePost = [this](TDataSet*) { ActivesBeforePost(); };
    qryActives->AfterPost = [this](TDataSet*) { ActivesAfterPost(); };
    btAddActive->OnClick = [this](TObject*) { AddActiveClick(); };
    btDeleteActive->OnClick = [this](TObject*) { DeleteActiveClick(); };
    btViewActive->OnClick = [this](TObject*) { ChemDatabaseClick(true); };
    dsActives->OnStateChange = [this](TDataSource*) { SetPageState(kChem); };

    btLookupGreenbook = new TButton(p.Detail, QStringLiteral("btLookupGreenbook"), QStringLiteral("Lookup on Greenbook"));
    btLookupGreenbook->SetBounds(420, 8, 150, 22);
    btLookupGreenbook->SetVisible(false);

    miChemDatabase = new TMenuItem(this, QStringLiteral("miChemDatabase"), QStringLiteral("Chemical Database..."));
    miUpdateActives = new TMenuItem(this, QStringLiteral("miUpdateActives"), QStringLiteral("Update Actives"));
    miGreenBook = new TMenuItem(this, QStringLiteral("miGreenBook"), QStringLiteral("GreenBook"));
    miGreenBook->Add(new TMenuItem(this, QStringLiteral("miFillMasterList"), QStringLiteral("Fill Master List")));
    miGreenBook->Add(new TMenuItem(this, QStringLiteral("miRefreshMasterList"), QStringLiteral("Refresh Master List")));
    for (TMenuItem* m : {miChemDatabase, miUpdateActives, miGreenBook})
        p.ToolsMenu->Items()->Add(m);
    miChemDatabase->OnClick = [this](TObject*) { ChemDatabaseClick(false); };
    miUpdateActives->OnClick = [this](TObject*) { UpdateActivesClick(); };
    btPerCrop->OnClick = [this](TObject*) { PerCropClick(); };
    cbChemRateType->OnChange = [this](TObject*) { ShowDefaultRateText(); };
    edChemDefaultRate->OnExit = [this](TObject*) { ShowDefaultRateText(); };
}

void TListsForm::BuildFertiliserDetail(TKindPage& p)
{
    TRowPlacer row{p.Detail};
    row.Text(p, QStringLiteral("FertShortName"), QStringLiteral("Short Name"), "ShortName");
    p.PurchasedIn = row.Shown(p, QStringLiteral("FertPurchasedIn"), QStringLiteral("Purchase Units"));
    p.AppliedIn = row.Shown(p, QStringLiteral("FertAppliedIn"), QStringLiteral("Application Units"));
    row.Edit(p, QStringLiteral("FertCost"), QStringLiteral("Cost per Purchase &Unit"), "Cost");
    row.Edit(p, QStringLiteral("FertDefaultRate"), QStringLiteral("Default Application Rate"), "DefaultRate");
    row.Text(p, QStringLiteral("FertTheDate"), QStringLiteral("Last Updated"), "TheDate");
    cbLiquid = new TCheckBox(p.Detail, QStringLiteral("cbLiquid"), QStringLiteral("Can be applied as liquid"));
    cbLiquid->SetBounds(row.InputLeft, row.Top, 300, 20);
    p.Inputs << cbLiquid;
    row.Top += row.Step;
    p.InUse = row.Check(p, QStringLiteral("FertInUse"), QStringLiteral("&Include in current data entry picklist?"), "CurrentlyInUse");
    p.StateInputs << p.InUse;

    tblFertNutrList = new TkxQuery(this);
    tblFertNutrList->SetName(QStringLiteral("tblFertNutrList"));
    tblFertNutrList->SetDatabaseName(TavLocalDBName);
    dsFertNutrList = new TDataSource(this);
    dsFertNutrList->SetDataSet(tblFertNutrList);
    cbNutrient = new TwwDBComboBox(p.Detail, QStringLiteral("cbNutrient"));
    cbNutrient->SetMapList(true);
    cbNutrient->SetVisible(false);
    auto* title = new TLabel(p.Detail, QStringLiteral("lbNutrients"), QStringLiteral("Nutrients"));
    title->SetBounds(8, row.Top + 4, 100, 18);
    btPickNutrients = new TButton(p.Detail, QStringLiteral("btPickNutrients"), QStringLiteral("Add/Remove Nutrient&s"));
    btPickNutrients->SetBounds(row.InputLeft, row.Top, 160, 24);
    grdNutrients = new TwwDBGrid(p.Detail, QStringLiteral("grdNutrients"));
    grdNutrients->SetBounds(8, row.Top + 30, 400, 200);
    grdNutrients->SetDataSource(dsFertNutrList);
    grdNutrients->SetOptions(dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    grdNutrients->Selected().Add(QStringLiteral("NutrientID\t30\tNutrient"));
    grdNutrients->Selected().Add(QStringLiteral("Percent\t10\tPercent"));
    grdNutrients->ControlType().Add(QStringLiteral("NutrientID;CustomEdit;cbNutrient"));
    tblFertNutrList->BeforeInsert = [this](TDataSet*) { NutrientsBeforeInsert(); };
    tblFertNutrList->OnNewRecord = [this](TDataSet* ds) {
        const int id = SelectedID(kFert);
        if (id > 0)
            ds->FieldByName("ConId")->SetAsInteger(id);
    };
    btPickNutrients->OnClick = [this](TObject*) { PickNutrientsClick(); };
    cbLiquid->OnClick = [this](TObject*) { LiquidClick(); };

    miShowOnceOff = new TMenuItem(this, QStringLiteral("miShowOnceOff"), QStringLiteral("Show \"Once Off\" Special Blends"));
    p.ToolsMenu->Items()->Add(miShowOnceOff);
    miShowOnceOff->OnClick = [this](TObject*) { ShowOnceOffClick(); };
}

void TListsForm::BuildSundryDetail(TKindPage& p)
{
    TRowPlacer row{p.Detail};
    p.PurchasedIn = row.Shown(p, QStringLiteral("SundUnits"), QStringLiteral("Units"));
    row.Edit(p, QStringLiteral("SundCost"), QStringLiteral("Co&st per Unit"), "Cost");
    row.Text(p, QStringLiteral("SundTheDate"), QStringLiteral("Last Updated"), "TheDate");
    p.InUse = row.Check(p, QStringLiteral("SundInUse"), QStringLiteral("&Include in current data entry picklist?"), "CurrentlyInUse");
    p.StateInputs << p.InUse;
}

void TListsForm::BuildVetDetail(TKindPage& p)
{
    TRowPlacer row{p.Detail};
    lbActivity = row.Shown(p, QStringLiteral("VetActivity"), QStringLiteral("Livestock Activity"));
    p.PurchasedIn = row.Shown(p, QStringLiteral("VetPurchasedIn"), QStringLiteral("Purchase Units"));
    p.AppliedIn = row.Shown(p, QStringLiteral("VetAppliedIn"), QStringLiteral("Application Units"));
    row.Edit(p, QStringLiteral("VetCost"), QStringLiteral("Cost per Purchase &Unit"), "Cost");
    row.Edit(p, QStringLiteral("VetWithHold"), QStringLiteral(" &Withholding Period"), "WithHold", 60, QStringLiteral("Days"));
    row.Edit(p, QStringLiteral("VetESI"), QStringLiteral("&E.Slaughter Interval"), "ESI", 60, QStringLiteral("Days"));
    row.Edit(p, QStringLiteral("VetCACode"), QStringLiteral("C.A. C&ode"), "CACode", 120);
    row.Edit(p, QStringLiteral("VetDefaultRate"), QStringLiteral("Default Dose Rate"), "DefaultRate");
    cbVetPack = row.Combo(p, QStringLiteral("VetPack"), QStringLiteral("Default Pack Size"), "DefaultPackID");
    row.Text(p, QStringLiteral("VetTheDate"), QStringLiteral("Last Update"), "TheDate");
    auto* hgp = row.Check(p, QStringLiteral("VetHGP"), QStringLiteral("&Hormone Growth Promotant?"), "HGP");
    p.StateInputs << hgp;
    p.InUse = row.Check(p, QStringLiteral("VetInUse"), QStringLiteral("&Include in current data entry picklist?"), "CurrentlyInUse");
    p.StateInputs << p.InUse;
}

void TListsForm::BuildFeedDetail(TKindPage& p)
{
    TRowPlacer row{p.Detail};
    p.PurchasedIn = row.Shown(p, QStringLiteral("FeedPurchasedIn"), QStringLiteral("Purchase Units"));
    p.AppliedIn = row.Shown(p, QStringLiteral("FeedAppliedIn"), QStringLiteral("Application Units"));
    row.Edit(p, QStringLiteral("FeedCACode"), QStringLiteral("C.A. C&ode"), "CACode", 120);
    row.Edit(p, QStringLiteral("FeedCost"), QStringLiteral("Cost per Purchase &Unit"), "Cost");
    const bool metric = IsMetric();
    row.Edit(p, QStringLiteral("FeedKgPerDay"), metric ? QStringLiteral("&Kgs Per Day") : QStringLiteral("&Lbs Per Day"), "FeedKgPerDay", 90,
             QStringLiteral("(To maintain 1 L.U.)"));
    row.Edit(p, QStringLiteral("FeedKgsPerSec"), metric ? QStringLiteral("Kgs &Per Second") : QStringLiteral("Lbs &Per Second"), "KgsPerSec", 90,
             QStringLiteral("(Flow rate for Trail Feeding)"));
    row.Text(p, QStringLiteral("FeedTheDate"), QStringLiteral("Last Update"), "TheDate");
    p.InUse = row.Check(p, QStringLiteral("FeedInUse"), QStringLiteral("&Include in current data entry picklist?"), "CurrentlyInUse");
    p.StateInputs << p.InUse;
}

void TListsForm::AttachQueryEvents(int kind)
{
    TkxQuery* q = Pages[kind].Query;
    q->BeforePost = [](TDataSet* ds) {
        // Every post from the list stamps the date; an empty rate type is stored as 0.
        ds->FieldByName("TheDate")->SetAsDateTime(Date());
        PrepareConsumableForPost(ds);
    };
    q->AfterEdit = [kind](TDataSet*) { MarkDatasetStale(Kinds[kind].StaleKind); };
    q->AfterDelete = [kind](TDataSet*) { MarkDatasetStale(Kinds[kind].StaleKind); };
    q->AfterPost = [this, kind](TDataSet*) { AfterItemPost(kind); };
    Pages[kind].Source->OnStateChange = [this, kind](TDataSource*) { SetPageState(kind); };
    Pages[kind].Source->OnDataChange = [this, kind](TDataSource*, TField* field) {
        if (field || FInitialising)
            return;
        SetNotesButtonGlyph(Pages[kind].Notes, Pages[kind].Query, nullptr, nullptr);
    };
}

// --- Filling and showing ---------------------------------------------------------------------------

int TListsForm::ActiveKind() const
{
    TTabSheet* page = pcLists->ActivePage();
    for (int k = 0; k < KindCount; ++k)
        if (Pages[k].Sheet == page)
            return k;
    return -1;
}

int TListsForm::PageOfKind(int kind) const
{
    return Kinds[kind].Page;
}

bool TListsForm::MayChange(int kind) const
{
    if (LivestockKind(kind))
        return FRights.MayEditLivestock && !(FRights.ReadOnly && !FRights.LivestockWrite);
    return FRights.MayEditLists && !FRights.ReadOnly;
}

int TListsForm::SelectedID(int kind) const
{
    const TKindPage& p = Pages[kind];
    const int i = p.List->ItemIndex();
    return i < 0 ? -1 : int(ObjToInt(p.List->Items().Objects(i)));
}

void TListsForm::RefreshMasterLookups()
{
    PostIfEditing(Pages[kFert].Query);
    PostIfEditing(tblFertNutrList);
    if (!GetUnitsList())
        RefreshUnitsList();
    FillObjectFromSQL(cbNutrient, QStringLiteral("SELECT NutrientID, Nutrient FROM MasterNutrients ORDER BY Nutrient"), QStringLiteral("Nutrient"),
                      QStringLiteral("NutrientID"), foMapped);
    cbNutrient->ApplyList();
    if (auto* stage = FindControl<TwwDBComboBox>(paRestrictions, QStringLiteral("cbRestrictionStage"))) {
        FillObjectFromSQL(stage, QStringLiteral("SELECT GrowthID, Stage FROM GrowthStagesMaster ORDER BY Stage"), QStringLiteral("Stage"),
                          QStringLiteral("GrowthID"), foMapped);
        stage->ApplyList();
    }
}

void TListsForm::FillList(int kind, int selectID)
{
    TKindPage& p = Pages[kind];
    const bool hide = p.Hide->Checked();
    p.Query->Close();
    if (kind == kFert) {
        p.Query->SetSQLText(FertilisersPageSQL(hide, FShowOnceOff));
    } else {
        p.Query->SetSQLText(ConsumablesPageSQL(hide));
        p.Query->ParamByName("pType")->SetAsInteger(Kinds[kind].Type);
    }
    p.Query->SetRequestLive(kind == kChem || kind == kFert || kind == kSund ? !FRights.ReadOnly : MayChange(kind));
    FillObject(p.List, p.Query, QStringLiteral("Consumable"), QStringLiteral("ConID"));
    p.Detail->SetText(QString());
    if (!p.Query->Active())
        p.Query->Open();
    int at = selectID > 0 ? FindID(p.List, selectID) : -1;
    if (at < 0 && p.List->Count() > 0)
        at = 0;
    p.List->SetItemIndex(at);
    if (!p.Query->IsEmpty())
        p.Query->First();
    SetPageState(kind);
}

bool TListsForm::SelectByName(int kind, const QString& name)
{
    TKindPage& p = Pages[kind];
    for (int i = 0; i < p.List->Count(); ++i)
        if (p.List->Items()[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            p.List->SetItemIndex(i);
            return true;
        }
    return false;
}

void TListsForm::ShowSelected(int kind)
{
    TKindPage& p = Pages[kind];
    if (kind == kChem && qryActives->Active()) {
        PostIfEditing(qryActives);
        qryActives->Close();
    }
    if (FInitialising)
        return;
    if (kind == kChem)
        PackagesOfPurchaseUnit(cbChemPack, nullptr);
    if (kind == kVet)
        PackagesOfPurchaseUnit(cbVetPack, nullptr);
    const int id = SelectedID(kind);
    if (p.List->Count() == 0 || id < 0) {
        SetPageState(kind);
        return;
    }
    if (!PostIfEditing(p.Query))
        return;
    RefreshMasterLookups();
    if (!p.Query->Locate(QStringLiteral("ConID"), id)) {
        SetPageState(kind);
        return;
    }
    p.Detail->SetText(p.Query->FieldByName("Consumable")->AsString().replace(QLatin1Char('&'), QStringLiteral("&&")));
    const int purchase = p.Query->FieldByName("PurchUnits")->AsInteger();
    if (p.PurchasedIn)
        p.PurchasedIn->SetCaption(QStringLiteral(" ") +
                                  GetUnitName(kind == kSund ? p.Query->FieldByName("SundUnitId")->AsInteger() : purchase, unLong));
    if (p.AppliedIn)
        p.AppliedIn->SetCaption(QStringLiteral(" ") + GetUnitName(p.Query->FieldByName("ApplUnits")->AsInteger(), unLong));
    switch (kind) {
    case kChem:
        lbChemType->SetCaption(QStringLiteral(" ") + ChemTypeDesc(p.Query->FieldByName("ChemType")->AsString()));
        PackagesOfPurchaseUnit(cbChemPack, p.Query);
        qryActives->SetSQLText(QStringLiteral("SELECT ConsumablesActiveIngredients.* FROM ConsumablesActiveIngredients WHERE "
                                              "(ConsumablesActiveIngredients.ConID = ") +
                               QString::number(id) + QStringLiteral(")"));
        qryActives->SetRequestLive(FRights.MayEditLists && !FRights.ReadOnly);
        qryActives->Open();
        grdActives->ApplySelected();
        grdActives->ApplyControlTypes();
        btLookupGreenbook->SetEnabled(ProgramOptions.UseGreenbook && p.Query->FieldByName("GreenBookID")->AsInteger() > 0);
        ShowDefaultRateText();
        break;
    case kFert: {
        tblFertNutrList->Close();
        tblFertNutrList->SetSQLText(QStringLiteral("SELECT * FROM FertNutrList WHERE [ConID] = ") + QString::number(id));
        tblFertNutrList->SetRequestLive(FRights.MayEditLists && !FRights.ReadOnly);
        tblFertNutrList->Open();
        grdNutrients->ApplySelected();
        grdNutrients->ApplyControlTypes();
        QScopedValueRollback<bool> guard(FLiquidGuard, true);
        cbLiquid->SetChecked(p.Query->FieldByName("Type")->AsInteger() == ctFertiliserLiquid);
        break;
    }
    case kVet: {
        PackagesOfPurchaseUnit(cbVetPack, p.Query);
        const Variant activity = GetValueFromSQL(QStringLiteral("SELECT Activity FROM LS_Activity WHERE ActivityId = :ID"),
                                                 TSQLParams{{"ID", p.Query->FieldByName("ActivityId")->AsInteger()}}, Variant());
        lbActivity->SetCaption(QStringLiteral(" ") + (VarIsNull(activity) ? QStringLiteral("** No Activity Selected **") : activity.toString()));
        break;
    }
    default: break;
    }
    SetNotesButtonGlyph(p.Notes, p.Query, nullptr, nullptr);
    SetPageState(kind);
}

void TListsForm::ShowDefaultRateText()
{
    TkxQuery* q = Pages[kChem].Query;
    if (!q->Active() || q->IsEmpty() || q->FieldByName("DefaultRate")->IsNull()) {
        lbChemDefaultRateText->SetCaption(QString());
        return;
    }
    lbChemDefaultRateText->SetCaption(ChemDefaultRateText(q->FieldByName("DefaultRate")->AsFloat(), q->FieldByName("DefaultRateType")->AsInteger(),
                                                          GetUnitName(q->FieldByName("ApplUnits")->AsInteger(), unLong)));
}

void TListsForm::SetPageState(int kind)
{
    TKindPage& p = Pages[kind];
    const bool normal = p.List->Count() > 0 && p.Query->Active() && !p.Query->IsEmpty();
    const bool mayChange = MayChange(kind);
    const bool editLists = LivestockKind(kind) ? FRights.MayEditLivestock : FRights.MayEditLists;
    for (QWidget* w : p.Labels)
        w->setEnabled(normal);
    for (QWidget* w : p.Inputs)
        w->setEnabled(normal && mayChange);
    for (QWidget* w : p.StateInputs)
        w->setEnabled(normal && (!FRights.ReadOnly || LivestockKind(kind)));
    p.Add->SetEnabled(editLists && (LivestockKind(kind) ? mayChange : !FRights.ReadOnly));
    const bool navigator = LivestockKind(kind) ? normal && FRights.LivestockWrite && FRights.MayEditLivestock : normal && !FRights.ReadOnly;
    p.Nav->SetEnabled(navigator);
    p.Notes->SetEnabled(normal);
    p.Browse->SetEnabled(normal);
    p.Tools->SetEnabled(navigator);
    for (int i = 0; i < p.ToolsMenu->Items()->Count(); ++i)
        p.ToolsMenu->Items()->Items(i)->SetEnabled(normal && editLists);
    p.Backdate->SetEnabled(normal && editLists && (FOptions & 2) && !FRights.ReadOnly);
    p.Inventory->SetEnabled(normal && editLists && (FOptions & 1) && !FRights.ReadOnly);
    if (kind == kFert)
        miShowOnceOff->SetEnabled(true);
    if (kind == kChem) {
        btPerCrop->SetEnabled(normal && FRights.MayEditLists);
        cbIsContaminant->SetEnabled(normal && (!FRights.ReadOnly || ProgramFlags.TarsenGrainsCompanyFlag));
        const bool activesOpen = qryActives->Active();
        const bool editable = activesOpen && qryActives->CanModify() && FRights.MayEditLists;
        grdActives->setEnabled(normal && activesOpen);
        grdActives->SetReadOnly(!editable);
        btAddActive->SetEnabled(editable);
        btDeleteActive->SetEnabled(editable && !qryActives->IsEmpty());
        btViewActive->SetEnabled(activesOpen && !qryActives->IsEmpty());
    }
    if (kind == kFert) {
        btPickNutrients->SetEnabled(normal && FRights.MayEditLists && !FRights.ReadOnly);
        grdNutrients->SetReadOnly(!(FRights.MayEditLists && !FRights.ReadOnly));
    }
}

void TListsForm::UpdateViewOnly()
{
    for (int k = 0; k < KindCount; ++k)
        Pages[k].ViewOnly->SetVisible(LivestockKind(k) ? !FRights.MayEditLivestock : FRights.ReadOnly);
}

void TListsForm::Prepare()
{
    paREI->SetVisible(ProgramFlags.HorticultureFlag || ProgramOptions.Horticulture);
    Sheets[pgChemMixes]->SetTabVisible(false);
    Sheets[pgFertMixes]->SetTabVisible(false);
    for (int k = 0; k < KindCount; ++k) {
        TKindPage& p = Pages[k];
        const auto onClick = p.Hide->OnClick;
        p.Hide->OnClick = nullptr;
        p.Hide->SetChecked(GetConfigBoolean(clUser, QLatin1String(Kinds[k].HideKey), true));
        p.Hide->OnClick = onClick;
    }
    RefreshMasterLookups();
    FInitialising = true;
    {
        const auto done = qScopeGuard([this] { FInitialising = false; });
        FillActives(cbActive, false);
        cbActive->ApplyList();
        FillUnitsList(cbActiveUnit, QStringLiteral("?MLADVO"), ulBuiltIn | ulMapped | ulShortNames);
        cbActiveUnit->ApplyList();
        FillUnitsList(cbActivePerUnit, QStringLiteral("?MLADVO"), ulBuiltIn | ulMapped | ulShortNames);
        cbActivePerUnit->ApplyList();
        const bool livestock = EditionFlags.UseLivestock && !EditionFlags.UseCropOnly;
        FillList(kChem, FStartPage == pgChemicals ? FStartItem : -1);
        FShowOnceOff = GetPrivateConfigBoolean(QStringLiteral("FertBlendShowOnceOff"), false);
        miShowOnceOff->SetChecked(FShowOnceOff);
        FillList(kFert, FStartPage == pgFertilisers ? FStartItem : -1);
        if (!EditionFlags.CropDiaryEdition)
            FillList(kSund, FStartPage == pgSundries ? FStartItem : -1);
        if (livestock) {
            FillList(kVet, FStartPage == pgVet ? FStartItem : -1);
            FillList(kFeed, FStartPage == pgFeeds ? FStartItem : -1);
        }
        Sheets[pgChemicals]->SetTabVisible(ProgramOptions.Chemicals);
        Sheets[pgFertilisers]->SetTabVisible(ProgramOptions.Fertilisers);
        Sheets[pgSundries]->SetTabVisible(ProgramOptions.Sundries && !EditionFlags.CropDiaryEdition);
        Sheets[pgVet]->SetTabVisible(EditionFlags.UseLivestock);
        Sheets[pgFeeds]->SetTabVisible(EditionFlags.UseLivestock);
        const int start = FStartPage >= 0 && FStartPage < 7 && Sheets[FStartPage]->TabVisible() ? FStartPage : -1;
        if (start >= 0)
            pcLists->SetActivePage(Sheets[start]);
        else if (TTabSheet* first = pcLists->FindNextPage(nullptr, true))
            pcLists->SetActivePage(first);
        const bool inventory = ProgramOptions.Inventory && !EditionFlags.CropDiaryEdition;
        const bool chemDatabase = !ProgramOptions.UseGreenbook && !EditionFlags.CropDiaryEdition;
        const bool reporter = FindCmdLineSwitch(QStringLiteral("reporter"));
        for (int k = 0; k < KindCount; ++k) {
            Pages[k].Inventory->SetVisible(inventory);
            Pages[k].Backdate->SetVisible(FOptions & 2);
            if (!LivestockKind(k))
                Pages[k].Delete->SetVisible(!reporter);
        }
        miChemDatabase->SetVisible(chemDatabase);
        miUpdateActives->SetVisible(chemDatabase);
        btViewActive->SetVisible(chemDatabase);
        miGreenBook->SetVisible(ProgramOptions.UseGreenbook);
        btLookupGreenbook->SetVisible(FStartPage == pgChemicals && ProgramOptions.UseGreenbook);
    }
    // The registration code follows its option, and is named for the country where it differs.
    ShowCACodeFields(this);
    const bool epa = ProgramOptions.UseGreenbook || (CurrentCountry() && CurrentCountry()->IsCountry(3));
    if (epa) {
        FindControl<TDBEdit>(Pages[kChem].Detail, QStringLiteral("edChemCACode"))->SetVisible(true);
        lbCACode->SetVisible(true);
        lbCACode->SetCaption(QStringLiteral("EPA-Registration No"));
    }
    paRestrictions->SetVisible(ProgramFlags.ViticultureOnlyFlag || ProgramFlags.TarsenGrainsCompanyFlag);
    cbIsContaminant->SetVisible(ProgramFlags.TarsenGrainsCompanyFlag);
    btPerCrop->SetVisible(!ProgramFlags.ViticultureOnlyFlag && !FRights.ReadOnly);
    if (FRights.ReadOnly)
        for (int k : {kChem, kFert, kSund})
            Pages[k].Tools->SetVisible(false);
    if (!MayChange(kVet))
        for (int k : {kVet, kFeed})
            Pages[k].Tools->SetVisible(false);
    UpdateViewOnly();
    const int k = ActiveKind();
    if (k >= 0) {
        ShowSelected(k);
        TrySetFocus(Pages[k].List);
    }
}

// --- Posting ---------------------------------------------------------------------------------------

void TListsForm::AfterItemPost(int kind)
{
    MarkDatasetStale(Kinds[kind].StaleKind);
    if (FAddingOrEditing || !Pages[kind].Hide->Checked())
        return;
    if (Pages[kind].Query->FieldByName("CurrentlyInUse")->AsBoolean())
        return;
    // An item that is no longer current leaves the list at once.
    QMetaObject::invokeMethod(
        this,
        [this, kind] {
            if (IsEditingRow(Pages[kind].Query))
                return;
            FillList(kind, -1);
            ShowSelected(kind);
        },
        Qt::QueuedConnection);
}

bool TListsForm::PostAll()
{
    bool ok = PostIfEditing(tblFertNutrList) && PostIfEditing(qryActives);
    for (TKindPage& p : Pages)
        ok = PostIfEditing(p.Query) && ok;
    return ok;
}

void TListsForm::CloseAll()
{
    for (TKindPage& p : Pages)
        if (p.Query) {
            if (IsEditingRow(p.Query))
                p.Query->Cancel();
            p.Query->Close();
        }
    for (TkxQuery* q : {qryActives, tblFertNutrList})
        if (q) {
            if (IsEditingRow(q))
                q->Cancel();
            q->Close();
        }
}

// --- Adding, editing, deleting ---------------------------------------------------------------------

void TListsForm::InfoMessage(int kind, const QString& message)
{
    const QString caption = kind >= 0 ? QLatin1String(Kinds[kind].Caption) : QStringLiteral("Consumables");
    ShowInfoMessage(caption, QStringLiteral("Please Note"), message, 5, 2);
}

void TListsForm::AddItem(int kind)
{
    TKindPage& p = Pages[kind];
    if (!p.Add->Enabled() || !PostIfEditing(p.Query))
        return;
    const auto onClick = p.List->OnClick;
    p.List->OnClick = nullptr;
    QScopedValueRollback<bool> adding(FAddingOrEditing, true);
    const auto restore = qScopeGuard([&] { p.List->OnClick = onClick; });
    bool added = false;
    int newID = -1;
    switch (kind) {
    case kChem: added = AddChemical(p.Query); break;
    case kFert: added = AddFertiliser(p.Query); break;
    case kSund: added = AddSundry(p.Query); break;
    case kVet: newID = AddVetConsumable(); added = newID > 0; break;
    default: newID = AddFeedConsumable(); added = newID > 0; break;
    }
    if (!added)
        return;
    if (kind == kChem && ProgramOptions.UseGreenbook) {
        FillActives(cbActive, false);
        cbActive->ApplyList();
    }
    const QString name = newID > 0 ? QString() : p.Query->FieldByName("Consumable")->AsString();
    if (newID <= 0 && p.Query->Active() && !p.Query->IsEmpty())
        newID = p.Query->FieldByName("ConID")->AsInteger();
    FillList(kind, newID);
    if (!name.isEmpty())
        SelectByName(kind, name);
    p.List->OnClick = onClick;
    ShowSelected(kind);
    if (kind == kFert)
        TrySetFocus(FindControl<TDBEdit>(p.Detail, QStringLiteral("edFertCost")));
    else if (kind == kSund)
        TrySetFocus(FindControl<TDBEdit>(p.Detail, QStringLiteral("edSundCost")));
    else
        TrySetFocus(p.List);
}

void TListsForm::EditItem(int kind)
{
    TKindPage& p = Pages[kind];
    const int id = SelectedID(kind);
    const auto onClick = p.List->OnClick;
    const auto restore = qScopeGuard([&] {
        p.List->OnClick = onClick;
        SetPageState(kind);
    });
    if (!LivestockKind(kind)) {
        if (p.List->Count() == 0 || id < 0 || !p.Query->CanModify())
            return;
        if (!PostIfEditing(p.Query) || !p.Query->Locate(QStringLiteral("ConID"), id))
            return;
        if (p.Query->FieldByName("Consumable")->AsString().trimmed().isEmpty()) {
            InfoMessage(kind, SpecifyMessage.arg(kind == kChem ? QStringLiteral("Chemical") : kind == kFert ? QStringLiteral("Fertiliser")
                                                                                                            : QStringLiteral("Sundry Item")));
            return;
        }
        p.Nav->SetEnabled(false);
        p.List->OnClick = nullptr;
        QScopedValueRollback<bool> editing(FAddingOrEditing, true);
        bool edited = false;
        switch (kind) {
        case kChem: edited = EditChemical(p.Query); break;
        case kFert: edited = EditFertiliser(p.Query); break;
        default: edited = EditSundry(p.Query); break;
        }
        if (!edited)
            return;
        const QString name = p.Query->FieldByName("Consumable")->AsString();
        FillList(kind, id);
        SelectByName(kind, name);
        p.List->OnClick = onClick;
        ShowSelected(kind);
        return;
    }
    if (EditionFlags.UseCropOnly || !FRights.MayEditLivestock || !p.Query->CanModify() || p.Query->IsEmpty())
        return;
    if (id <= 0) {
        InfoMessage(kind, SpecifyMessage.arg(QLatin1String(Kinds[kind].Word) + QStringLiteral(" Item")));
        return;
    }
    if (!PostIfEditing(p.Query))
        return;
    p.Nav->SetEnabled(false);
    p.List->OnClick = nullptr;
    QScopedValueRollback<bool> editing(FAddingOrEditing, true);
    const bool edited = kind == kVet ? EditVetConsumable(id) : EditFeedConsumable(id);
    if (!edited)
        return;
    FillList(kind, id);
    p.List->OnClick = onClick;
    ShowSelected(kind);
}

void TListsForm::DeleteItem(int kind)
{
    TKindPage& p = Pages[kind];
    const int id = SelectedID(kind);
    if (p.List->Count() == 0 || id < 0)
        return;
    CancelIfEditing(p.Query);
    if (!p.Query->Locate(QStringLiteral("ConID"), id))
        return;
    if (p.Query->FieldByName("Consumable")->AsString().trimmed().isEmpty()) {
        InfoMessage(kind, SpecifyMessage.arg(QLatin1String(Kinds[kind].Word)));
        return;
    }
    bool deleted = false;
    {
        QScopedValueRollback<bool> deleting(FAddingOrEditing, true);
        switch (kind) {
        case kChem: deleted = DeleteChemical(p.Query); break;
        case kFert: deleted = DeleteFertiliser(p.Query); break;
        case kSund: deleted = DeleteSundry(p.Query); break;
        default: deleted = DeleteLivestockConsumable(p.Query); break;
        }
    }
    if (!deleted)
        return;
    if (LivestockKind(kind))
        LivestockItemDeleted = true;
    else
        CropItemDeleted = true;
    MarkDatasetStale(Kinds[kind].StaleKind);
    FillList(kind, -1);
    TrySetFocus(p.List);
    ShowSelected(kind);
}

// --- Page commands ---------------------------------------------------------------------------------

void TListsForm::HideClick(int kind)
{
    TKindPage& p = Pages[kind];
    PostIfEditing(p.Query);
    SetConfigBoolean(clUser, QLatin1String(Kinds[kind].HideKey), p.Hide->Checked());
    FillList(kind, SelectedID(kind));
    ShowSelected(kind);
}

void TListsForm::ShowOnceOffClick()
{
    if (!isVisible())
        return;
    FShowOnceOff = !FShowOnceOff;
    miShowOnceOff->SetChecked(FShowOnceOff);
    SetPrivateConfigBoolean(QStringLiteral("FertBlendShowOnceOff"), FShowOnceOff);
    FillList(kFert, SelectedID(kFert));
    ShowSelected(kFert);
}

void TListsForm::LiquidClick()
{
    if (FLiquidGuard)
        return;
    TkxQuery* q = Pages[kFert].Query;
    if (!q->Active() || q->IsEmpty() || !q->CanModify())
        return;
    if (!IsEditingRow(q))
        q->Edit();
    q->FieldByName("Type")->SetAsInteger(FertiliserTypeForLiquid(cbLiquid->Checked()));
}

void TListsForm::NotesClick(int kind)
{
    TKindPage& p = Pages[kind];
    if (p.Query->IsEmpty())
        return;
    if (kind == kSund && EditionFlags.CropDiaryEdition)
        return;
    const bool livestock = LivestockKind(kind);
    const bool readOnly = livestock ? !FRights.MayEditLivestock : !FRights.MayEditLists || FRights.ReadOnly;
    int options = 4 | 32;
    if (readOnly)
        options |= 16;
    if (livestock ? FRights.MayEditLists || FRights.MayEditLivestock : !readOnly)
        options |= 8;
    p.Nav->SetEnabled(false);
    const auto restore = qScopeGuard([&] { SetPageState(kind); });
    if (!readOnly && !IsEditingRow(p.Query))
        p.Query->Edit();
    QTextEdit rich;
    RtfToDocument(p.Query->FieldByName("LinkedDocuments")->AsString(), *rich.document());
    TStringList notes;
    notes.SetText(p.Query->FieldByName("Notes")->AsString());
    if (ShowNotesEditor(&notes, options, &rich) && !readOnly) {
        const QString text = notes.Text().trimmed();
        if (text.isEmpty())
            p.Query->FieldByName("Notes")->Clear();
        else
            p.Query->FieldByName("Notes")->SetAsString(text);
        if (rich.toPlainText().trimmed().isEmpty())
            p.Query->FieldByName("LinkedDocuments")->Clear();
        else
            p.Query->FieldByName("LinkedDocuments")->SetAsString(DocumentToRtf(*rich.document()));
    }
    if (!readOnly)
        PostIfEditing(p.Query);
    SetNotesButtonGlyph(p.Notes, p.Query, nullptr, nullptr);
}

void TListsForm::BrowseClick(int kind)
{
    TKindPage& p = Pages[kind];
    QString title;
    if (LivestockKind(kind)) {
        if (EditionFlags.UseCropOnly)
            return;
        title = QStringLiteral("Livestock ") + QLatin1String(Kinds[kind].Word) + QStringLiteral(" Item");
    } else {
        if (!EditionFlags.CropDiaryEdition && !PostIfEditing(p.Query))
            return;
        title = QLatin1String(Kinds[kind].BrowseWord);
    }
    // The browse modules hold the kind's listing; without them the page's own items are listed.
    const char* listNames[] = {"ChemList", "FertList", "Sundlist", "LS_VetTreatments", "LS_SuppFeeds"};
    TDataModule* module = LivestockKind(kind) ? static_cast<TDataModule*>(LSBrowse()) : static_cast<TDataModule*>(Browse());
    TDataSet* listing = module ? module->Query(QLatin1String(listNames[kind])) : nullptr;
    BrowseDataset(QStringLiteral("%1 Listing").arg(title), listing ? listing : p.Query, 49);
    ShowSelected(kind);
}

void TListsForm::ToolsClick(int kind)
{
    TKindPage& p = Pages[kind];
    const QPoint at = p.Tools->ClientToScreen(QPoint(0, p.Tools->Height()));
    p.ToolsMenu->Popup(at.x(), at.y());
}

void TListsForm::BackdateClick(int kind)
{
    if (!PostIfEditing(Pages[kind].Query))
        return;
    ShowBackDater(Kinds[kind].BackdaterKind, -1);
}

void TListsForm::InventoryClick()
{
    const int kind = ActiveKind();
    const int position = kind >= 0 ? Pages[kind].List->ItemIndex() : -1;
    ShowInventoryOfConsumables(FOptions & 4 ? 2 : 0);
    for (int k = 0; k < KindCount; ++k)
        if (Pages[k].Sheet->TabVisible())
            FillList(k, SelectedID(k));
    if (kind >= 0 && position >= 0 && position < Pages[kind].List->Count()) {
        Pages[kind].List->SetItemIndex(position);
        ShowSelected(kind);
    }
}

void TListsForm::PerCropClick()
{
    TkxQuery* q = Pages[kChem].Query;
    if (!q->Active() || q->IsEmpty() || !PostIfEditing(q))
        return;
    ShowCropWithholdingPeriods(q->FieldByName("ConID")->AsInteger(), q->FieldByName("Consumable")->AsString(),
                               q->FieldByName("ChemWithHold")->AsFloat());
}

void TListsForm::PickNutrientsClick()
{
    const int id = SelectedID(kFert);
    if (id <= 0 || !PostIfEditing(tblFertNutrList))
        return;
    PickNutrients(tblFertNutrList, id);
    if (!tblFertNutrList->Active())
        tblFertNutrList->Open();
    SetPageState(kFert);
}

void TListsForm::NutrientsBeforeInsert()
{
    if (tblFertNutrList->Active() && !tblFertNutrList->IsEmpty() && tblFertNutrList->FieldByName("NutrientID")->AsInteger() <= 0) {
        InfoMessage(kFert, SpecifyMessage.arg(QStringLiteral("Nutrients")));
        Abort();
    }
}

void TListsForm::ChemDatabaseClick(bool withActive)
{
    (void)withActive;
    // The chemical database browser belongs to the chemical database, which has its own module.
    ShowChemDBDlg(QStringLiteral("Chemical Database"));
}

void TListsForm::UpdateActivesClick()
{
    TkxQuery* q = Pages[kChem].Query;
    if (!q->Active() || q->IsEmpty() || q->FieldByName("ConID")->AsInteger() <= 0 ||
        q->FieldByName("Consumable")->AsString().trimmed().isEmpty())
        return;
    PostIfEditing(qryActives);
    ShowChemDBDlg(QStringLiteral("Chemical Database"));
    ShowSelected(kChem);
}

void TListsForm::AddActiveClick()
{
    if (!PostIfEditing(qryActives))
        return;
    qryActives->Append();
    TrySetFocus(grdActives);
}

void TListsForm::DeleteActiveClick()
{
    if (!PostIfEditing(qryActives) || qryActives->IsEmpty())
        return;
    qryActives->Delete();
    SetPageState(kChem);
}

void TListsForm::ActivesNewRecord()
{
    TkxQuery* q = Pages[kChem].Query;
    InitActiveIngredient(qryActives, q->FieldByName("ConID")->AsInteger(), q->FieldByName("PurchUnits")->AsInteger());
}

void TListsForm::ActivesBeforePost()
{
    const QString name = cbActive->DisplayOfValue(qryActives->FieldByName("ActiveID")->AsString());
    if (!ValidateActiveIngredient(qryActives, name))
        Abort();
}

void TListsForm::ActivesAfterPost()
{
    if (EditionFlags.CropDiaryEdition)
        return;
    const int id = qryActives->FieldByName("ActiveID")->AsInteger();
    AddActiveToLocalMasterList(id, cbActive->DisplayOfValue(QString::number(id)));
}

// --- Entry -----------------------------------------------------------------------------------------

bool ShowConsumablesList(int page, int item, int options)
{
    PushBusyCursor();
    if (!ProgramOptions.Inventory)
        options &= ~1;
    bool closed = false;
    bool cropDeleted = false, livestockDeleted = false;
    {
        TListsForm form(nullptr, page, item, options, ConsumablesListRights());
        const auto cleanUp = qScopeGuard([&] {
            form.CloseAll();
            ResetBusyCursor();
        });
        form.Prepare();
        ResetBusyCursor();
        closed = form.ShowModal() == mrOk;
        if (closed) {
            form.PostAll();
            for (auto& p : form.Pages)
                p.List->Items().Clear();
        }
        cropDeleted = form.CropItemDeleted;
        livestockDeleted = form.LivestockItemDeleted;
        if (cropDeleted)
            RebuildPaddockDiaryFlags(-1, 3, 0);
        if (livestockDeleted && !EditionFlags.UseCropOnly)
            RebuildLivestockDiaryIndex();
    }
    RefreshActiveForm(false);
    return closed;
}
