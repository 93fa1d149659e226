/*
 * Runs a modal dialog that merges selected configuration items into one target item.
 * ShowMergeItems collects the table names and list kinds, then cbfromChange fills the source list
 * and the target box, going through cbItemTypesChange for kinds narrowed by a crop or chemical
 * type. Entries carry a number as their object, and the kind number chosen in the first box
 * decides both the query used here and the tables MergeItem works on. The merge button hands the
 * selected items to MergeItem one at a time, then reports, refills the lists and writes the
 * failure log. The Filling flag keeps the change handlers quiet while the boxes are rebuilt.
 */
#include "Shared/Shell/MergeForm.h"
#include "Shared/Shell/ProgramOptions.h"

#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ImportLog.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MergeItems.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFile>
#include <QScopeGuard>
#include <QTextStream>

namespace {

// The number identifies a kind, not its caption or position. It is stored with the box entry and
// later drives both FillSourceList and MergeKindInfo, so a new kind must use a number that both of
// them handle.
struct TKindEntry { int no; QString caption; bool offered; };

// The list kinds offered, in the order they are added (the box sorts them by caption).
std::vector<TKindEntry> OfferedKinds()
{
    // Captions depend on the edition: in the viticulture-only mode "Varieties" is kind 0 and
    // "Clones" is kind 1, while otherwise "Varieties" is kind 1. A caption passed to
    // ShowMergeItems can therefore select a different kind in each mode.
    const bool vitOnly = EditionFlags.VitOnly;
    const bool cropping = ProgramOptions.CroppingInUse;
    const bool notDiary = cropping && !EditionFlags.CropDiaryEdition;
    const bool livestock = EditionFlags.LivestockInUse;
    const bool animals = livestock && EditionFlags.IndividualAnimalsInUse;
    const bool inventory = GetConfigBoolean(clDataset, QStringLiteral("Inventory"), false);
    return {
        {0, vitOnly ? QStringLiteral("Varieties") : QStringLiteral("Crop Types"), cropping},
        {1, vitOnly ? QStringLiteral("Clones") : QStringLiteral("Varieties"), cropping},
        {2, QStringLiteral("Growth Stages"), cropping},
        {3, QStringLiteral("Crop Pests and Diseases"), cropping},
        {4, QStringLiteral("Crop Monitoring Items"), cropping},
        {5, QStringLiteral("Crop Harvest Monitoring Items"), cropping},
        {6, QStringLiteral("Harvest Classes"), cropping},
        {7, QStringLiteral("Nutrients"), cropping},
        {8, QStringLiteral("Chemicals"), cropping},
        {9, QStringLiteral("Fertilisers"), cropping},
        {10, QStringLiteral("Sundry Items"), notDiary},
        {14, QStringLiteral("Water Sources"), notDiary},
        {15, inventory ? QStringLiteral("Inventory Locations") : QStringLiteral("Harvested Produce Destinations"), cropping},
        {16, QStringLiteral("Weeds and Pasture Species"), cropping},
        {17, QStringLiteral("Machinery"), cropping},
        {18, QStringLiteral("Manual Tasks"), notDiary},
        {22, QStringLiteral("Pests Growth Stages"), notDiary},
        {19, QStringLiteral("Vendors, Customers, Staff and Contractors"), notDiary},
        {23, vitOnly ? QStringLiteral("Weather Stations") : QStringLiteral("Rainfall Stations"), cropping},
        {11, QStringLiteral("Veterinary Consumables"), livestock},
        {12, QStringLiteral("Veterinary Treatment Activities"), livestock},
        {13, QStringLiteral("Supplementary Feeding Consumables"), livestock},
        {20, QStringLiteral("Livestock Produce"), livestock},
        {21, QStringLiteral("Wool Brands"), livestock},
        {24, QStringLiteral("Individual Animal Traits"), animals},
        {25, QStringLiteral("Individual Animal Weights"), animals},
    };
}

// Caption first, then the code that goes to the chemical query. The type box stores the row index
// as the entry's object, so the row order does not matter, but the loop in cbfromChange counts
// twelve rows and must change with the table.
const char* const ChemicalTypes[][2] = {{"Adjuvant", "A"},    {"Attractant", "T"},  {"Defoliant", "D"},     {"Fungicide", "F"},
                                        {"Herbicide", "H"},   {"Insecticide", "I"}, {"Regulator", "R"},     {"Seed Dressing", "S"},
                                        {"Spraying Oil", "O"}, {"Organic", "G"},    {"Wetting Agent", "W"}, {"Rodenticide", "E"}};

// The number is read from the entry's object, so it stays right when a sorted box places the entry
// elsewhere than where it was added.
int ItemNumber(const TStrings& items, int index)
{
    return int(ObjToInt(items.Objects(index)));
}

} // namespace

TMergeForm::TMergeForm(TComponent* owner) : TForm(owner, QStringLiteral("MergeForm"))
{
    SetCaption(QStringLiteral("Merge unused or duplicate Items..."));
    SetDialogLook(*this, 402, 426);
    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetTag(1);
    pnlTitle->SetCaption(QStringLiteral("Merge Configuration Items"));
    pnlTitle->SetBounds(0, 0, 402, 30);
    lblFrom = new TLabel(this, QStringLiteral("lblFrom"), QStringLiteral("&1. Select the Configuration List"));
    lblFrom->SetBounds(10, 40, 380, 13);
    cbfrom = new TComboBox(this, QStringLiteral("cbfrom"));
    cbfrom->SetSorted(true);
    cbfrom->SetBounds(10, 56, 380, 21);
    lblItemType = new TLabel(this, QStringLiteral("lblItemType"), QStringLiteral("Crop Type:"));
    lblItemType->SetBounds(10, 112, 100, 13);
    cbItemTypes = new TComboBox(this, QStringLiteral("cbItemTypes"));
    cbItemTypes->SetSorted(true);
    cbItemTypes->SetBounds(115, 108, 275, 21);
    lblList = new TLabel(this, QStringLiteral("lblList"), QStringLiteral("&2. Select the Items you wish to Merge"));
    lblList->SetBounds(10, 88, 380, 13);
    lb = new TListBox(this, QStringLiteral("lb"));
    lb->SetMultiSelect(true);
    lb->SetBounds(10, 134, 300, 173);
    btnselectall = new TButton(this, QStringLiteral("btnselectall"), QStringLiteral("Select &All"));
    btnselectall->SetBounds(315, 134, 75, 25);
    btnclear = new TButton(this, QStringLiteral("btnclear"), QStringLiteral("Cl&ear"));
    btnclear->SetBounds(315, 164, 75, 25);
    btnInvert = new TButton(this, QStringLiteral("btnInvert"), QStringLiteral("&Invert"));
    btnInvert->SetBounds(315, 194, 75, 25);
    lblto = new TLabel(this, QStringLiteral("lblto"), QStringLiteral("&3. Select the Item you wish to Merge your selections into"));
    lblto->SetBounds(10, 315, 380, 13);
    cbTo = new TComboBox(this, QStringLiteral("cbTo"));
    cbTo->SetSorted(true);
    cbTo->SetBounds(10, 331, 380, 21);
    btnok = new TButton(this, QStringLiteral("btnok"), QStringLiteral("&Merge"));
    btnok->SetBounds(150, 390, 75, 25);
    btnok->SetEnabled(false);
    btncancel = new TButton(this, QStringLiteral("btncancel"), QStringLiteral("&Close"));
    btncancel->SetBounds(232, 390, 75, 25);
    btncancel->SetCancel(true);
    btncancel->SetModalResult(mrCancel);
    btnhelp = new TButton(this, QStringLiteral("btnhelp"), QStringLiteral("&Help"));
    btnhelp->SetBounds(315, 390, 75, 25);
    btnhelp->SetVisible(false);

    // The handlers are attached after the controls are set up, so none of the settings above can
    // run them on a half-built form.
    cbfrom->OnChange = [this](TObject*) { cbfromChange(); };
    cbItemTypes->OnChange = [this](TObject*) { cbItemTypesChange(); };
    cbTo->OnChange = [this](TObject*) { UpdateMergeButton(); };
    lb->OnClick = [this](TObject*) { UpdateMergeButton(); };
    // Capturing b by value lets each button pass itself as the sender, which is how
    // btnselectallClick tells the three apart.
    for (TButton* b : {btnselectall, btnclear, btnInvert})
        b->OnClick = [this, b](TObject*) { btnselectallClick(b); };
    btnok->OnClick = [this](TObject*) { btnokClick(); };
}

// No selection gives -1 because 0 is a real kind.
int TMergeForm::SelectedKind() const
{
    const int i = cbfrom->ItemIndex();
    return i < 0 ? -1 : ItemNumber(cbfrom->Items(), i);
}

QString TMergeForm::ListCaption() const
{
    const int i = cbfrom->ItemIndex();
    return i < 0 ? QString() : cbfrom->Items().Strings(i);
}

void TMergeForm::FillListKinds()
{
    cbfrom->Items().Clear();
    for (const TKindEntry& k : OfferedKinds())
        if (k.offered)
            cbfrom->Items().AddObject(k.caption, IntToObj(k.no));
    if (cbfrom->Items().Count() > 0)
        cbfrom->SetItemIndex(0);
    cbfrom->SetDropDownCount(cbfrom->Items().Count());
}

// The callers empty the source list first; a kind without a case adds nothing. itemType is a crop
// number and has a meaning only for the kinds chosen by crop, chemType is a code from
// ChemicalTypes for kind 8, and the other kinds are called with 0 and an empty string.
void TMergeForm::FillSourceList(int kind, int itemType, const QString& chemType)
{
    switch (kind) {
    case 0:
        // In the viticulture-only mode crop -999 is kept out of the items that can be merged.
        // cbfromChange does the reverse for kinds 1 to 6 and offers that crop alone as the type,
        // so itemType is then -999.
        FillObjectFromSQL(lb, QStringLiteral("SELECT cropname,cropid FROM cropnames ") +
                                  (EditionFlags.VitOnly ? QStringLiteral(" WHERE (cropid <> -999)") : QString()) +
                                  QStringLiteral(" ORDER BY cropname"),
                          QStringLiteral("cropname"), QStringLiteral("cropid"));
        break;
    case 1: FillVarieties(lb, itemType, 0); break;
    case 2: FillGrowthStages(lb, itemType); break;
    case 3: FillCMonItems(lb, 2, itemType, 1); break;
    case 4: FillObjectFromSQL(lb, QStringLiteral("SELECT Item, ItemID FROM CMonItemsMaster WHERE ItemID > 0 ORDER BY Item"),
                              QStringLiteral("Item"), QStringLiteral("ItemID")); break;
    case 5: FillObjectFromSQL(lb, QStringLiteral("SELECT Item, HarvMonID FROM HarvMonMaster ORDER BY Item"), QStringLiteral("Item"),
                              QStringLiteral("HarvMonID")); break;
    case 6: FillHarvestClasses(lb, itemType, 0); break;
    case 7: FillNutr(lb); break;
    case 8: FillChemicalsByChemType(lb, chemType, 0, QString()); break;
    case 9: FillFertilisers(lb, 0); break;
    case 10: FillSundries(lb, 0); break;
    case 11: FillVet(lb, false); break;
    case 12: FillLSActivities(lb, true); break;
    case 13: FillFeeds(lb, false); break;
    case 14: FillPumps(lb); break;
    case 15: FillHarvestDestinationsByKind(lb, 0, QStringLiteral("Destination"), QStringLiteral("HarvDestID"), 0); break;
    case 16: FillPastList(lb); break;
    case 17: FillWorkMethods(lb, 0, -1, QString()); break;
    case 18: FillManualWorkMethods(lb, 0, -1, QString()); break;
    case 19: FillObjectFromSQL(lb, QStringLiteral("SELECT Supplier, SupplierID FROM InvSuppliers ORDER BY Supplier"),
                               QStringLiteral("Supplier"), QStringLiteral("SupplierID")); break;
    case 20: FillObjectFromSQL(lb, QStringLiteral("SELECT item,harvestid FROM LS_HarvestTypes ORDER BY item"), QStringLiteral("item"),
                               QStringLiteral("harvestid")); break;
    case 21: FillObjectFromSQL(lb, QStringLiteral("SELECT descr,woolbrandid FROM LS_WoolList WHERE WoolBrandID > 0 ORDER BY descr"),
                               QStringLiteral("descr"), QStringLiteral("woolbrandid")); break;
    case 22: FillPestStages(lb, 0); break;
    case 23: FillRainGauges(lb); break;
    case 24: {
        // Breed plan and lamb plan traits are listed only when the dataset has the matching
        // setting on. With both settings off the query gets both conditions, leaving traits whose
        // two flags are 0.
        QString sql = QStringLiteral("SELECT TraitLongName, TraitID FROM SA_TraitList ORDER BY TraitLongName");
        if (!GetConfigBoolean(clDataset, QStringLiteral("SA_BreedPlan"), false))
            InsertSQLWhere(sql, QStringLiteral("IsBreedPlan = 0"));
        if (!GetConfigBoolean(clDataset, QStringLiteral("SA_LambPlan"), false))
            InsertSQLWhere(sql, QStringLiteral("IsLambPlan = 0"));
        FillObjectFromSQL(lb, sql, QStringLiteral("TraitLongName"), QStringLiteral("TraitID"));
        break;
    }
    case 25: FillObjectFromSQL(lb, QStringLiteral("SELECT WeightName, WeightID FROM SA_WeightList ORDER BY WeightName"),
                               QStringLiteral("WeightName"), QStringLiteral("WeightID")); break;
    default: break;
    }
}

void TMergeForm::cbfromChange()
{
    const int kind = SelectedKind();
    if (Filling || kind < 0)
        return;
    // While this is set, a change event raised by emptying or filling the boxes returns at the
    // test above instead of starting a second refill.
    Filling = true;
    PushBusyCursor();
    // The guard also runs when a query throws, so the flag and the busy cursor cannot stay on, and
    // the merge button is set from whatever the lists hold at the end.
    const auto done = qScopeGuard([this] {
        Filling = false;
        ResetBusyCursor();
        UpdateMergeButton();
    });
    lb->Items().Clear();
    cbItemTypes->Items().Clear();
    cbTo->Items().Clear();
    const bool byCrop = kind >= 1 && kind <= 6;
    if (byCrop) {
        lblItemType->SetCaption((EditionFlags.VitOnly && kind == 1 ? QStringLiteral("Variety") : QStringLiteral("Crop Type")) + QLatin1Char(':'));
        FillObjectFromSQL(cbItemTypes, QStringLiteral("SELECT cropname,cropid FROM cropnames ") +
                                           (EditionFlags.VitOnly ? QStringLiteral(" WHERE (cropid = -999)") : QString()) +
                                           QStringLiteral(" ORDER BY cropname"),
                          QStringLiteral("cropname"), QStringLiteral("cropid"));
    } else if (kind == 8) {
        lblItemType->SetCaption(QStringLiteral("Chemical Type:"));
        for (int i = 0; i < 12; ++i)
            cbItemTypes->Items().AddObject(QString::fromLatin1(ChemicalTypes[i][0]), IntToObj(i));
    }
    const bool typed = byCrop || kind == 8;
    cbItemTypes->SetVisible(typed);
    lblItemType->SetVisible(typed);
    if (typed && cbItemTypes->Items().Count() > 0)
        cbItemTypes->SetItemIndex(0);
    // Below the type's box when it shows, else in its place; down to the target's caption and up to the
    // buttons beside it, in the form's coordinates as they stand (scaled to the running font or not).
    const int top = typed ? cbItemTypes->Top() + cbItemTypes->Height() + 5 : cbItemTypes->Top();
    // At the design size a typed kind gives top 108 + 21 + 5 = 134, width 315 - 5 - 10 = 300 and
    // height 315 - 8 - 134 = 173, the bounds set in the constructor. Without a type the list
    // starts at 108 and is 199 high.
    lb->SetBounds(lblList->Left(), top, btnselectall->Left() - 5 - lblList->Left(), lblto->Top() - 8 - top);
    // This has to be cleared before the call below: cbItemTypesChange returns at once while
    // Filling is set, and the lists would stay empty.
    Filling = false;
    if (typed) {
        cbItemTypesChange();
    } else if (kind == 12) {
        // Activities fill the two lists by separate calls with different flags, so the target box
        // need not hold the same items as the source list. The merge copes with that because it
        // reads the number from each list's own entry.
        FillLSActivities(lb, true);
        FillLSActivities(cbTo, false);
    } else {
        FillSourceList(kind, 0, QString());
        CopyItemsToTarget();
    }
    lb->SetSorted(true);
    if (cbTo->Items().Count() > 0)
        cbTo->SetItemIndex(0);
}

void TMergeForm::cbItemTypesChange()
{
    // isVisibleTo asks whether the box would show once the form does. ShowMergeItems calls
    // cbfromChange before the form is on screen, when isVisible would still be false and the typed
    // lists would not be filled.
    if (Filling || !cbItemTypes->isVisibleTo(this))
        return;
    PushBusyCursor();
    const auto done = qScopeGuard([this] {
        ResetBusyCursor();
        UpdateMergeButton();
    });
    // The target box is emptied before the index test, so a missing type leaves no target and the
    // merge button goes off.
    cbTo->Items().Clear();
    const int i = cbItemTypes->ItemIndex();
    if (i < 0)
        return;
    lb->Items().Clear();
    const int kind = SelectedKind();
    // The box is sorted, so its position is not the row in ChemicalTypes. "Organic" shows at
    // position 6 but carries 9, and row 9 gives the code "G".
    if (kind == 8)
        FillSourceList(kind, 0, QString::fromLatin1(ChemicalTypes[ItemNumber(cbItemTypes->Items(), i)][1]));
    else
        FillSourceList(kind, ItemNumber(cbItemTypes->Items(), i), QString());
    CopyItemsToTarget();
    if (cbTo->Items().Count() > 0)
        cbTo->SetItemIndex(0);
}

void TMergeForm::CopyItemsToTarget()
{
    // The handler is detached so that it cannot run against a partly filled box; one call at the
    // end sets the button instead. The objects are copied with the captions, which lets ItemNumber
    // work on the target box too.
    const TNotifyEvent saved = cbTo->OnChange;
    cbTo->OnChange = nullptr;
    cbTo->Items().Clear();
    for (int i = 0; i < lb->Items().Count(); ++i)
        cbTo->Items().AddObject(lb->Items().Strings(i), lb->Items().Objects(i));
    cbTo->OnChange = saved;
    UpdateMergeButton();
}

void TMergeForm::UpdateMergeButton()
{
    bool any = false;
    for (int i = 0; i < lb->Items().Count() && !any; ++i)
        any = lb->Selected(i);
    // A selection that consists only of the target itself also enables the button; btnokClick then
    // passes over that item and merges nothing.
    btnok->SetEnabled(cbTo->ItemIndex() >= 0 && !cbTo->Text().isEmpty() && any);
}

void TMergeForm::btnselectallClick(TButton* sender)
{
    // Select All gives true, Invert gives the opposite of the present state, and Clear falls
    // through to false.
    for (int i = 0; i < lb->Items().Count(); ++i)
        lb->SetSelected(i, sender == btnselectall ? true : sender == btnInvert ? !lb->Selected(i) : false);
    UpdateMergeButton();
}

void TMergeForm::btnokClick()
{
    // Clearing the modal result keeps the dialog open for another merge.
    SetModalResult(mrNone);
    if (cbTo->ItemIndex() < 0)
        return;
    // Kind, type and target are read before the work starts, because the refill after the merge
    // resets the boxes.
    const int kind = SelectedKind();
    const int typeIndex = cbItemTypes->ItemIndex();
    const int target = cbTo->ItemIndex();
    QStringList failures;
    int failedItems = 0;
    PushBusyCursor();
    {
        const auto done = qScopeGuard([] { ResetBusyCursor(); });
        for (int i = 0; i < lb->Items().Count(); ++i) {
            // Entries whose number is 0 are passed over even when selected, for example by Select
            // All.
            if (!lb->Selected(i) || ItemNumber(lb->Items(), i) == 0)
                continue;
            QString O = QString::number(ItemNumber(lb->Items(), i));
            QString N = QString::number(ItemNumber(cbTo->Items(), target));
            // Harvest classes are keyed by name, so the captions replace the numbers as old and
            // new value.
            if (kind == mkHarvestClasses) {
                O = lb->Items().Strings(i);
                N = cbTo->Items().Strings(target);
            }
            // The target may be among the selected items and must not be merged into itself. With
            // items 4, 7 and 9 selected and 7 as the target, 4 and 9 are merged and 7 is left
            // alone.
            if (O == N)
                continue;
            // This counts items, not errors: an item that fails in three child tables adds three
            // texts to the log but one to the count. The loop goes on after a failure, and since
            // each item has its own transaction, the items already merged stay merged.
            if (!MergeItem(kind, O, N, ListCaption(), lb->Items().Strings(i), TableNames, failures))
                ++failedItems;
        }
    }
    // The block above has ended by now, so the busy cursor is gone before the message waits for
    // the user.
    ShowInfoMessage(QStringLiteral("Merge Items"), QStringLiteral("Please Note"), MergeCompletionText(kind, failedItems), 5, 2);
    for (int i = 0; i < cbfrom->Items().Count(); ++i)
        if (ItemNumber(cbfrom->Items(), i) == kind)
            cbfrom->SetItemIndex(i);
    cbfromChange();
    // cbfromChange puts the type box back on its first entry. If the user had merged under entry
    // 3, this selects entry 3 again and refills both lists for it; the range test covers a type
    // list that has become shorter.
    if (cbItemTypes->isVisibleTo(this) && typeIndex >= 0 && typeIndex < cbItemTypes->Items().Count()) {
        cbItemTypes->SetItemIndex(typeIndex);
        cbItemTypesChange();
    }
    const QString logFile = GetUserPath() + QStringLiteral("MergeConfig.log");
    QFile file(logFile);
    // The log is truncated at each merge, so it holds the failures of the latest one and is left
    // empty when there were none. The stream ends with this block, which writes out its buffer
    // before the file is closed and shown.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&file);
        for (const QString& line : failures)
            out << line << '\n';
    }
    file.close();
    if (!failures.isEmpty())
        ShowLogFile(logFile);
}

int ShowMergeItems(const QString& listCaption)
{
    SetMainPanel(nullptr);
    TMergeForm form;
    TStringList names;
    CurrentDatabase()->GetTableNames(names, false);
    // MergeItem skips child tables that are not in this list, so it must be filled before the
    // first merge.
    for (int i = 0; i < names.Count(); ++i)
        form.TableNames << names.Strings(i);
    // Filling is held while the kinds are added and the caption is looked up, so the lists are
    // filled once, by the direct call below.
    form.Filling = true;
    form.FillListKinds();
    if (!listCaption.isEmpty()) {
        // A caption that matches no offered kind leaves the box without a selection, and the
        // dialog opens with empty lists. An empty caption keeps the first kind that FillListKinds
        // selected.
        form.cbfrom->SetItemIndex(-1);
        for (int i = 0; i < form.cbfrom->Items().Count(); ++i)
            if (form.cbfrom->Items().Strings(i) == listCaption)
                form.cbfrom->SetItemIndex(i);
    }
    form.Filling = false;
    if (form.cbfrom->ItemIndex() >= 0)
        form.cbfromChange();
    return form.ShowModal();
}
