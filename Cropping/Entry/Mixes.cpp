// Saved mixes: the "Mixes" dialog and what an item page's Tools menu does with mixes.

#include "Cropping/Entry/Mixes.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// A kind of mix: the direct records module's dataset it is written to, the table under it and the
// lists module's query of its rows (empty for the monitoring kinds, read through CmonMixesQry).
struct TMixKindDef {
    // Kind is what FindMixKind compares against. The two table names serve different callers:
    // ModuleTable is looked up among the datasets of Direct(), while Table is pasted into SQL
    // text. They can differ, as with "VetMixes" and "LS_VetMixes", so one must not be used for the
    // other.
    int Kind;
    const char* ModuleTable;
    const char* Table;
    const char* ListsQuery;
};

// A new kind needs more than a row here: FillMixRow and FillMixesOutline switch on the kind and do
// nothing for one they don't list, and the page menu functions admit kinds by their own condition.
const TMixKindDef MixKinds[] = {
    {mkChemicals, "ChemMixes", "ChemMixes", "ChemMixes"},
    {mkFertilisers, "FertMixes", "FertMixes", "FertMixes"},
    {mkMachinery, "MachMixes", "MachMixes", "MachMixes"},
    {mkSowing, "CropMixes", "CropMixes", "CropMixes"},
    {mkCmonWeeds, "CmonMixes", "CmonMixes", ""},
    {mkCmonPests, "CmonMixes", "CmonMixes", ""},
    {mkCmonObservations, "CmonMixes", "CmonMixes", ""},
    {mkLSTreatments, "VetMixes", "LS_VetMixes", "VetMixes"},
    {mkLSSuppFeeds, "SuppFeedMixes", "LS_SuppFeedMixes", "SuppFeedMixes"},
    {mkLSBirths, "LS_BirthsMixes", "LS_BirthsMixes", "LS_BirthsMixes"},
    {mkLSTransport, "QV_TransportMixes", "QV_TransportMixes", "QV_TransportMixes"},
    {mkSANOtherCharges, "QV_SANOtherChargesMixes", "QV_SANOtherChargesMixes", "QV_SANOtherChargesMixes"},
};

// Returns a pointer into the constant table, so callers never free it. An unknown kind gives
// nullptr, which MixTableName turns into an empty string and the menu and load functions into
// false.
const TMixKindDef* FindMixKind(int kind)
{
    for (const TMixKindDef& def : MixKinds)
        if (def.Kind == kind)
            return &def;
    return nullptr;
}

// The variant for the dialog, which can do nothing useful with an unknown kind; the exception
// spares its callers a null check.
const TMixKindDef& MixKindOrRaise(int kind)
{
    const TMixKindDef* def = FindMixKind(kind);
    if (!def)
        throw Exception(QStringLiteral("Unknown mix type in Mixes form!"));
    return *def;
}

bool IsMonitoringKind(int kind)
{
    return kind == mkCmonWeeds || kind == mkCmonPests || kind == mkCmonObservations;
}

// The monitoring type of a monitoring kind: 6 weeds (2), 17 pests and diseases (1), 18 observations (0).
int CmonTypeOfKind(int kind)
{
    // Any other kind also falls through to 0, the value for observations, so test with
    // IsMonitoringKind before relying on the result.
    return kind == mkCmonWeeds ? 2 : kind == mkCmonPests ? 1 : 0;
}

// The rows of one mix of the current client, for the statements that delete and rename a mix.
const QString MixCondition = QStringLiteral("(MixName = :MixName) AND (ClientID = :ClientID)");

// The parameter names must match the placeholders in MixCondition. The client is read at the time
// of the call, so a statement acts on whichever client is current then.
TSQLParams MixParams(const QString& name)
{
    return {{"MixName", name}, {"ClientID", CurrentClientID()}};
}

// Whether the current client has a mix of the name in the table (names compare without case).
bool MixExists(const QString& table, const QString& name)
{
    // The table name is concatenated into the SQL and so has to come from MixKinds, never from
    // typed text. The mix name travels as a parameter, so quotes in it need no escaping.
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + MixCondition, MixParams(name), 0) > 0;
}

// For columns that not all mix tables have: a missing one is skipped. Columns a kind can't do
// without are set through FieldByName instead.
void SetIfPresent(TDataSet* ds, const char* field, const Variant& value)
{
    if (TField* f = ds->FindField(field))
        f->SetValue(value);
}

// Fills a new mix row of the kind from the item.
void FillMixRow(TDataSet* row, int kind, const QString& name, const TMixInfo& item)
{
    // MixCondition finds rows by client and name together, so both must be set on the row for a
    // later replace, rename or delete to reach it.
    SetIfPresent(row, "ClientID", CurrentClientID());
    row->FieldByName("MixName")->SetAsString(name);
    // Null when the item is a plain TMixInfo, such as those CollectMixItems builds. The cases
    // below that use ls must allow for that.
    const auto* ls = dynamic_cast<const TLSMixInfo*>(&item);
    switch (kind) {
    case mkChemicals:
    case mkFertilisers:
        row->FieldByName("ConID")->SetAsInteger(item.ItemID);
        row->FieldByName("Rate")->SetAsFloat(item.Rate);
        SetIfPresent(row, "ConcentrationFactor", item.ConcentrationFactor);
        SetIfPresent(row, "UnitsPer100Ltrs", item.UnitsPer100Ltrs);
        break;
    case mkMachinery:
        row->FieldByName("MethodID")->SetAsInteger(item.ItemID);
        row->FieldByName("Rate")->SetAsFloat(item.Rate);
        break;
    case mkSowing:
        row->FieldByName("VarietyID")->SetAsInteger(item.ItemID);
        row->FieldByName("Rate")->SetAsFloat(item.Rate);
        row->FieldByName("RowSpacing")->SetAsFloat(item.RowSpacing);
        row->FieldByName("SowDepth")->SetAsFloat(item.SowDepth);
        row->FieldByName("MainCrop")->SetAsBoolean(item.MainCrop);
        break;
    case mkCmonWeeds:
    case mkCmonPests:
    case mkCmonObservations:
        row->FieldByName("CmonItemID")->SetAsInteger(item.ItemID);
        break;
    case mkLSTreatments:
    case mkLSSuppFeeds:
        row->FieldByName("ActivityID")->SetAsInteger(ls ? ls->ActivityID : 0);
        // A plain item still makes a usable row: with ItemID 12 and Rate 1.5 it gives ConID 12 and
        // RateHD 1.5, with 0 for the activity and method.
        row->FieldByName("ConID")->SetAsInteger(ls ? ls->ConID : item.ItemID);
        row->FieldByName("MethodID")->SetAsInteger(ls ? ls->MethodID : 0);
        row->FieldByName("RateHD")->SetAsFloat(ls ? ls->RateHD : item.Rate);
        break;
    case mkLSBirths:
        // These values exist in TLSMixInfo alone, so for a plain item the row keeps just its
        // client and name from this function.
        if (ls) {
            row->FieldByName("MobID")->SetAsInteger(ls->MobID);
            row->FieldByName("BreedID")->SetAsInteger(ls->BreedID);
            row->FieldByName("MarketCategoryID")->SetAsInteger(ls->MarketCategoryID);
            row->FieldByName("Tally")->SetAsInteger(ls->Tally);
            row->FieldByName("MinWeight")->SetAsFloat(ls->MinWeight);
            row->FieldByName("AvgWeight")->SetAsFloat(ls->AvgWeight);
            row->FieldByName("MaxWeight")->SetAsFloat(ls->MaxWeight);
        }
        break;
    case mkLSTransport:
        if (ls) {
            row->FieldByName("TransportModeID")->SetAsInteger(ls->TransportModeID);
            row->FieldByName("CarrierID")->SetAsInteger(ls->CarrierID);
            row->FieldByName("SourceYardID")->SetAsInteger(ls->SourceYardID);
            row->FieldByName("DestinationYardID")->SetAsInteger(ls->DestinationYardID);
            row->FieldByName("Decks")->SetAsFloat(ls->Decks);
            row->FieldByName("CombinationID")->SetAsInteger(ls->CombinationID);
            row->FieldByName("StationPaysCosts")->SetAsBoolean(ls->StationPaysCosts);
        }
        break;
    case mkSANOtherCharges:
        if (ls) {
            row->FieldByName("OtherChargeID")->SetAsInteger(ls->OtherChargeID);
            row->FieldByName("OCSupplierID")->SetAsInteger(ls->OCSupplierID);
            row->FieldByName("IsCostPerHead")->SetAsBoolean(ls->IsCostPerHead);
            row->FieldByName("OCCost")->SetAsFloat(ls->OCCost);
            row->FieldByName("StationPaysCosts")->SetAsBoolean(ls->StationPaysCosts);
        }
        break;
    default:
        break;
    }
}

// The kind's mixes in the dialog's outline: a node per mix with its items below.
void FillMixesOutline(TMultiOutline* outline, int kind, int commonCropID)
{
    // Weeds and pests share one call and are told apart by the monitoring type; their crop is 0.
    // Observations pass the common crop, so the list depends on the areas being worked on.
    switch (kind) {
    case mkChemicals: FillChemMixes(outline); break;
    case mkFertilisers: FillFertMixes(outline); break;
    case mkMachinery: FillMachMixes(outline); break;
    case mkSowing: FillCropMixes(outline); break;
    case mkCmonWeeds:
    case mkCmonPests: FillCmonMixes(outline, CmonTypeOfKind(kind), 0); break;
    case mkCmonObservations: FillCmonMixes(outline, 0, commonCropID); break;
    case mkLSTreatments: FillVetMixes(outline); break;
    case mkLSSuppFeeds: FillSuppFeedMixes(outline); break;
    case mkLSBirths: FillBirthsMixes(outline); break;
    case mkLSTransport: FillTransportMixes(outline); break;
    case mkSANOtherCharges: FillSANOtherChargesMixes(outline); break;
    default: break;
    }
}

TkxTable* MixTable(const TMixKindDef& def)
{
    // A missing module and a missing table end in the same exception. The table belongs to the
    // module: the caller opens and closes it but must not delete it.
    TDirect* direct = Direct();
    TkxTable* table = direct ? direct->Table(QLatin1String(def.ModuleTable)) : nullptr;
    if (!table)
        throw Exception(QStringLiteral("The mix table %1 is not open").arg(QLatin1String(def.ModuleTable)));
    return table;
}

} // namespace

QString MixTableName(int kind)
{
    // Gives the module's dataset name, not the SQL table name: for mkLSTreatments the result is
    // "VetMixes", not "LS_VetMixes".
    const TMixKindDef* def = FindMixKind(kind);
    return def ? QLatin1String(def->ModuleTable) : QString();
}

// --- The dialog ------------------------------------------------------------------------------------

TMixesForm::TMixesForm(TComponent* owner, int kind, const TMixItems* items, bool browse, int commonCropID)
    : T_KeyDlgForm(owner, QStringLiteral("MixesForm")), FKind(kind), FItems(items), FBrowse(browse), FCommonCropID(commonCropID)
{
    // Checked before any control is built, so an unknown kind fails here and not later in a button
    // handler.
    MixKindOrRaise(kind);
    SetCaption(QStringLiteral("Mixes"));
    SetClientWidth(420);
    SetClientHeight(360);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Mixes"));
    paTitle->SetBounds(0, 0, 420, 30);
    lbMixName = new TLabel(this, QStringLiteral("lbMixName"), QStringLiteral("Mix Name:"));
    lbMixName->SetBounds(10, 42, 80, 16);
    MixName = new TEdit(this, QStringLiteral("MixName"));
    MixName->SetBounds(94, 38, 226, 21);
    MixName->SetMaxLength(50);
    lbExisting = new TLabel(this, QStringLiteral("lbExisting"), QStringLiteral("Existing Mixes:"));
    lbExisting->SetBounds(10, 70, 200, 16);
    moMixes = new TMultiOutline(this);
    moMixes->setObjectName(QStringLiteral("moMixes"));
    // A control character separates the parts of a node's path, so a mix name containing a slash
    // or backslash is not split when SelectedMix takes the path apart.
    moMixes->SetItemSeparator(QStringLiteral("\x01"));
    moMixes->SetBounds(10, 88, 310, 226);
    btDelete = new TButton(this, QStringLiteral("btDelete"), QStringLiteral("Delete"));
    btDelete->SetBounds(330, 88, 80, 25);
    btRename = new TButton(this, QStringLiteral("btRename"), QStringLiteral("Rename"));
    btRename->SetBounds(330, 120, 80, 25);

    btOK->SetCaption(QStringLiteral("Save"));
    btOK->SetDefault(true);
    btCancel->SetCaption(QStringLiteral("Close"));
    if (browse) {
        // Browsing: the first button only closes; nothing is named or saved.
        btOK->SetCaption(QStringLiteral("Close"));
        btOK->SetModalResult(mrCancel);
        lbMixName->Hide();
        MixName->Hide();
        btCancel->Hide();
    } else {
        // With mrNone the click doesn't close the dialog by itself; btSaveClick sets mrOk once the
        // mix is stored. The handler is attached in this branch alone because it dereferences
        // FItems, which BrowseMixes passes as null.
        btOK->SetModalResult(mrNone);
        btOK->OnClick = [this](TObject*) { btSaveClick(); };
    }
    btDelete->OnClick = [this](TObject*) { btDeleteClick(); };
    btRename->OnClick = [this](TObject*) { btRenameClick(); };
    moMixes->OnSelect = [this](TObject*) { moMixesSelect(); };
    moMixes->OnChange = [this](TObject*, TOutlineNode*) { moMixesSelect(); };
    DoCreate();
    FillMixList();
}

// Run again after a delete or rename, since those change the table by SQL and the outline doesn't
// follow by itself.
void TMixesForm::FillMixList()
{
    FillMixesOutline(moMixes, FKind, FCommonCropID);
}

QString TMixesForm::SelectedMix()
{
    // Part 1 of the path is the mix's name even when one of the items below it is selected, so
    // Delete and Rename act on the whole mix from either level. Callers treat an empty result as
    // no selection.
    return GetOutlinePathPart(moMixes, 1);
}

void TMixesForm::moMixesSelect()
{
    // Outline indexes start at 1, so 0 or less means nothing is selected. Level 1 nodes are the
    // mixes; selecting an item below one leaves the name already typed alone.
    const int index = moMixes->SelectedItem();
    if (index > 0 && moMixes->Items(index)->GetLevel() == 1)
        MixName->SetText(moMixes->Items(index)->Text());
}

void TMixesForm::btSaveClick()
{
    // Trimmed before the check, so a name of blanks is refused and " Spring " is stored as
    // "Spring".
    const QString name = MixName->Text().trimmed();
    if (name.isEmpty())
        throw Exception(QStringLiteral("Please enter a Mix name first") + QStringLiteral("..."));
    const TMixKindDef& def = MixKindOrRaise(FKind);
    const QString table = QLatin1String(def.Table);
    TkxTable* rows = MixTable(def);
    // Set up before the open so that the table is closed on each way out: a failed open, the
    // answer No, an exception while saving, or success. The transaction scope is declared later
    // and is therefore destroyed first, while the table is still open.
    const auto close = qScopeGuard([rows] { CloseDataset(rows); });
    OpenDataset(rows, ooReRaise);
    // The user is asked before the transaction starts, so no transaction stays open while the
    // question is on screen.
    const bool replace = MixExists(table, name);
    if (replace && MessageDlg(QStringLiteral("Replace existing Mix of the same name?"), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return;
    TDatabase* db = CurrentDatabase();
    // The delete of the old rows and the appends of the new ones belong to one transaction. An
    // exception in between, for instance on the third of five items, skips Commit.
    TTransactionScope transaction(db, StartWriteTransaction(db));
    if (replace) {
        DeleteRecords(table, MixCondition, MixParams(name));
        // The rows were deleted by SQL, behind the back of the open dataset, which has to be read
        // again before rows are appended to it.
        rows->Refresh();
    }
    // A mix has no header record: it is simply the rows that share a name, one per item. Three
    // items give three rows, and an item listed twice gives two.
    for (const auto& item : *FItems) {
        rows->Append();
        FillMixRow(rows, FKind, name, *item);
        rows->Post();
    }
    transaction.Commit();
    // Set after the commit, so the mrOk that SaveSelectionsAsMix tests for means the rows were
    // stored.
    SetModalResult(mrOk);
}

void TMixesForm::btDeleteClick()
{
    const QString name = SelectedMix();
    if (name.isEmpty())
        throw Exception(QStringLiteral("Please select a Mix first") + QStringLiteral("..."));
    if (MessageDlg(QStringLiteral("Delete the Mix \"%1\"?").arg(name), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return;
    // Removes all rows of that name for the current client in one statement, and so the whole mix
    // with its items.
    DeleteRecords(QLatin1String(MixKindOrRaise(FKind).Table), MixCondition, MixParams(name));
    FillMixList();
}

void TMixesForm::btRenameClick()
{
    const QString oldName = SelectedMix();
    if (oldName.isEmpty())
        throw Exception(QStringLiteral("Please select a Mix first") + QStringLiteral("..."));
    QString shown = oldName;
    // A single ampersand in a prompt marks the next letter as a shortcut and is not shown, so it
    // is doubled: "Oil & Water" becomes "Oil && Water". Only the displayed copy changes; oldName
    // must stay as stored, because the UPDATE searches for it.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QString newName = oldName;
    if (!InputQuery(QStringLiteral("Rename Mix"), QStringLiteral("Enter a new name for the Mix \"%1\":").arg(shown), newName))
        return;
    newName = newName.trimmed();
    // The comparison is case-sensitive, so changing "spring" to "Spring" goes on to the update,
    // while an unchanged or blank name ends quietly.
    if (newName.isEmpty() || newName == oldName)
        return;
    const QString table = QLatin1String(MixKindOrRaise(FKind).Table);
    // Two mixes of one name would load as one: a name another mix has (case aside) is refused; the
    // mix's own name in other letters is not another's.
    if (newName.compare(oldName, Qt::CaseInsensitive) != 0 && MixExists(table, newName)) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("Mix \"%1\" already exists").arg(newName) + QStringLiteral("\n\n") + QStringLiteral("Please try again."));
        return;
    }
    // One statement renames all rows of the mix, so it can't end up split between two names.
    // MixName holds the old name here because that is what MixCondition searches for.
    ExecuteSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET MixName = :NewName WHERE ") + MixCondition,
               {{"NewName", newName}, {"MixName", oldName}, {"ClientID", CurrentClientID()}});
    FillMixList();
}

bool SaveSelectionsAsMix(const TMixItems& items, int kind, int commonCropID)
{
    // Saving an empty list over an existing name would delete the old rows and write none, so it
    // is stopped before the dialog opens.
    if (items.empty())
        throw Exception(QStringLiteral("You have no selected items to save as a Mix!"));
    // The form keeps the address of items, not a copy. That holds because the form is local and
    // modal, and is gone before the caller's list can be.
    TMixesForm form(nullptr, kind, &items, false, commonCropID);
    return form.ShowModal() == mrOk;
}

void BrowseMixes(int kind, int commonCropID)
{
    TMixesForm form(nullptr, kind, nullptr, true, commonCropID);
    form.ShowModal();
}

// --- The item page's Tools menu --------------------------------------------------------------------

bool FillMixesMenu(TMenuItem* menu, int kind, int commonCropID, const TNotifyEvent& onClick)
{
    if (!menu)
        return false;
    const TMixKindDef* def = FindMixKind(kind);
    // The same set of kinds is tested in LoadMixIntoWorkTable; keep the two in step, or the menu
    // will offer mixes that can't be loaded, or hide ones that can. For other kinds the item is
    // greyed out.
    if (!def || !(IsMonitoringKind(kind) || kind == mkChemicals || kind == mkFertilisers || kind == mkMachinery || kind == mkSowing)) {
        menu->SetEnabled(false);
        return false;
    }
    menu->SetEnabled(true);
    if (IsMonitoringKind(kind))
        FillCmonMixes(menu, CmonTypeOfKind(kind), kind == mkCmonPests ? 0 : commonCropID, onClick);
    else
        FillMixes(menu, Lists()->Query(QLatin1String(def->ListsQuery)), onClick);
    return true;
}

QString MixNameOfMenuCaption(const QString& caption)
{
    // Undoes the menu's ampersand handling: a doubled one becomes one, a single one is a shortcut
    // mark and is dropped. "Oil && &Water" gives "Oil & Water". The bounds test lets a lone
    // ampersand at the end be dropped without reading past the string.
    QString name;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                name += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        name += caption[i];
    }
    return name;
}

TMixItems CollectMixItems(TDataSet* work, double totalWorkedArea)
{
    TMixItems items;
    // No table or a closed one gives an empty list, which SaveSelectionsAsMix answers with its "no
    // selected items" message.
    if (!work || !work->Active())
        return items;
    // The loop below moves the table's cursor, so attached controls are detached meanwhile. The
    // guard puts the cursor back before enabling them, so that they show the user's row again,
    // also when an exception ends the loop.
    work->DisableControls();
    const TBookmark current = work->GetBookmark();
    const auto restore = qScopeGuard([&] {
        if (work->BookmarkValid(current))
            work->GotoBookmark(current);
        work->EnableControls();
    });
    // A missing column, zero and a negative value all come out as 0.
    const auto positive = [work](const char* field) {
        const TField* f = work->FindField(field);
        return f && f->AsFloat() > 0 ? f->AsFloat() : 0.0;
    };
    for (work->First(); !work->Eof(); work->Next()) {
        auto item = std::make_unique<TMixInfo>();
        // Every work table carries the area's VarietyID, so the sowing page's is known by SowRate.
        const bool sowing = work->FindField("SowRate") != nullptr;
        // The page is recognised by the columns of its table, so the order of these tests matters.
        // A table with SowRate is kept out of this branch even if it has a MethodID.
        if (work->FindField("MethodID") && !sowing) {
            item->ItemID = work->FieldByName("MethodID")->AsInteger();
            // Hours are stored per unit of area so that the mix suits other areas: 12 hours over
            // 40 become 0.3, and loading onto 50 gives 15. Without an area the rate is 0, which
            // avoids dividing by zero.
            item->Rate = totalWorkedArea > 0 ? work->FieldByName("Hours")->AsFloat() / totalWorkedArea : 0;
        } else if (work->FindField("ConID")) {
            item->ItemID = work->FieldByName("ConID")->AsInteger();
            item->Rate = positive("Rate");
            if (const TField* f = work->FindField("ConcentrationFactor"))
                item->ConcentrationFactor = f->AsFloat();
            item->UnitsPer100Ltrs = positive("PCWater");
        } else if (sowing && work->FindField("VarietyID")) {
            item->ItemID = work->FieldByName("VarietyID")->AsInteger();
            if (const TField* f = work->FindField("MainCrop"))
                item->MainCrop = f->AsBoolean();
            item->Rate = positive("SowRate");
            item->RowSpacing = positive("RowSpacing");
            item->SowDepth = positive("SowDepth");
        } else if (work->FindField("ProblemID")) {
            // This becomes CmonItemID in the mix table; LoadMixIntoWorkTable maps it back to
            // ProblemID.
            item->ItemID = work->FieldByName("ProblemID")->AsInteger();
        } else {
            continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

namespace {

// Whether the machine is costed by time: any of its four cost types is "T".
bool CostedByTime(int methodID)
{
    // One matching cost type out of the four is enough, compared without regard to case or
    // surrounding blanks. A method that isn't in worklist counts as not costed by time.
    auto q = OpenQuery(QStringLiteral("select contractcosttype,fuelcosttype, labourcosttype,workcosttype from worklist where methodid = :MethodID"),
                       {{"MethodID", methodID}}, ooReRaise);
    if (q->Eof())
        return false;
    for (const char* f : {"contractcosttype", "fuelcosttype", "labourcosttype", "workcosttype"})
        if (q->FieldByName(f)->AsString().trimmed().compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Empties the work table.
void DeleteAllRows(TDataSet* work)
{
    work->First();
    // There is no Next: after a delete the cursor stands on a remaining row, and stepping on would
    // skip rows.
    while (!work->IsEmpty())
        work->Delete();
}

} // namespace

bool LoadMixIntoWorkTable(TDataSet* work, int kind, const QString& mixName, double totalWorkedArea, int commonCropID)
{
    const TMixKindDef* def = FindMixKind(kind);
    if (!work || !def || !(IsMonitoringKind(kind) || kind == mkChemicals || kind == mkFertilisers || kind == mkMachinery || kind == mkSowing))
        return false;
    // Locating, appending and deleting all leave the current row, so a half-entered one is posted
    // first. If that doesn't succeed, nothing is loaded.
    if (!PostIfEditing(work))
        return false;

    // The mix's rows, in the order the mix was saved.
    std::unique_ptr<TkxQuery> own;
    // Points either at the query held by own or at the shared one of the lists module, so it must
    // never be deleted itself.
    TDataSet* source = nullptr;
    if (IsMonitoringKind(kind)) {
        // Kinds 6 and 17 load the rows kept for all crops; 18 those of the areas' common crop.
        const QString sql = Lists()->Query(QStringLiteral("CmonMixes"))->Text()
                            + QStringLiteral(" Where (CmonType = :CmonType) AND (CropID = :CropID) AND ") + MixCondition;
        own = OpenQuery(sql, {{"CmonType", CmonTypeOfKind(kind)}, {"CropID", kind == mkCmonObservations ? commonCropID : 0}, {"MixName", mixName},
                              {"ClientID", CurrentClientID()}},
                        ooReRaise);
        source = own.get();
    } else {
        source = Lists()->Query(QLatin1String(def->ListsQuery));
        // Reopened so that the shared query also shows mixes saved since it was last read.
        CloseDataset(source);
        OpenDataset(source);
        // The lists' query keeps to the current client's rows through its record filter; the filter
        // text narrows it to the mix.
        source->SetFilter(QStringLiteral("MixName=") + QuotedSQLStr(mixName));
        source->SetFiltered(true);
    }
    const bool wasFiltered = own ? false : source->Filtered();
    // The lists' query is shared, so the mix filter must not outlive this call, whether it ends by
    // loading, by Cancel or by an exception. The monitoring query is private and disappears with
    // own.
    const auto unfilter = qScopeGuard([source, wasFiltered, &own] {
        if (own)
            return;
        source->SetFilter(QString());
        source->SetFiltered(wasFiltered);
    });

    if (!work->IsEmpty()) {
        const int answer = AskYesNoCancelDefaultYes(
            QStringLiteral("Inserting a Mix"), QStringLiteral("Confirmation"),
            QStringLiteral("Do you wish to Add To your existing selection(s)? \n\nSelect \"Yes\" To Add or \"No\" to Replace."));
        // Cancel is handled before anything is deleted, so the selections stay as they were.
        if (answer == TavMsgCancel)
            return false;
        if (answer == TavMsgNo)
            DeleteAllRows(work);
    }

    // The item's column in the work table, with its counterpart in the mix table on the next line.
    // They differ for the monitoring kinds alone: ProblemID here, CmonItemID there.
    const char* keyField = kind == mkMachinery ? "MethodID" : kind == mkSowing ? "VarietyID" : IsMonitoringKind(kind) ? "ProblemID" : "ConID";
    const char* mixKey = kind == mkMachinery ? "MethodID" : kind == mkSowing ? "VarietyID" : IsMonitoringKind(kind) ? "CmonItemID" : "ConID";
    for (source->First(); !source->Eof(); source->Next()) {
        const int key = source->FieldByName(mixKey)->AsInteger();
        try {
            // An item already on the page is updated, not entered twice, and its values are
            // replaced, not added up: rate 2 on the page and 3 in the mix give 3. If the mix
            // itself repeats an item, the later row wins.
            if (work->Locate(QLatin1String(keyField), key)) {
                work->Edit();
            } else {
                work->Append();
                // A client already filled in when the row was appended is kept.
                if (TField* client = work->FindField("ClientID"); client && client->IsNull())
                    client->SetAsInteger(CurrentClientID());
            }
            work->FieldByName(keyField)->SetAsInteger(key);
            if (kind == mkMachinery) {
                // Turns the stored rate back into hours for the present area, to two decimals:
                // 0.125 over 30.5 is 3.8125 and becomes 3.81. For a machine not costed by time the
                // Hours field is not touched.
                if (CostedByTime(key))
                    work->FieldByName("Hours")->SetAsFloat(RoundToDecimals(2, source->FieldByName("Rate")->AsFloat() * totalWorkedArea));
            } else if (kind == mkSowing) {
                // The mix row holds the variety but not its crop, so the crop is looked up; -1
                // stands for a variety that isn't found.
                work->FieldByName("CropID")->SetAsInteger(
                    GetIntegerFromSQL(QStringLiteral("SELECT CropID FROM CropVarieties WHERE VarietyID = :VarietyID"), {{"VarietyID", key}}, -1));
                work->FieldByName("SowRate")->SetAsFloat(source->FieldByName("Rate")->AsFloat());
                work->FieldByName("SowDepth")->SetAsFloat(source->FieldByName("SowDepth")->AsFloat());
                work->FieldByName("RowSpacing")->SetAsFloat(source->FieldByName("RowSpacing")->AsFloat());
            } else if (!IsMonitoringKind(kind)) {
                if (TField* f = work->FindField("ConcentrationFactor"))
                    if (const TField* s = source->FindField("ConcentrationFactor"))
                        f->SetAsFloat(s->AsFloat());
                work->FieldByName("Rate")->SetAsFloat(source->FieldByName("Rate")->AsFloat());
                const TField* per100 = source->FindField("UnitsPer100Ltrs");
                TField* pcWater = work->FindField("PCWater");
                // Written just when the page shows the column and the mix has a value.
                // CollectMixItems saves 0 for an unset one, and copying that would wipe what the
                // row already holds.
                if (ProgramOptions.Horticulture && pcWater && pcWater->Visible() && per100 && per100->AsFloat() > 0)
                    pcWater->SetAsFloat(per100->AsFloat());
            }
            work->Post();
        } catch (const std::exception&) {
            // A row the page refuses (an item entered twice) is left out; the rest still load.
            if (work->State() == dsEdit || work->State() == dsInsert)
                work->Cancel();
        }
    }
    work->First();
    // True means the load ran to its end, not that each row was accepted, since refused rows are
    // passed over above.
    return true;
}
