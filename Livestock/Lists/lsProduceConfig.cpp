/*
 * Keeps five livestock lists on the tabs of one form: wool brands, produce, breeds, sales classes
 * and market categories. BuildPage makes the sheet, query, grid and buttons of a tab in Pages, and
 * the tab number then ties them together: PageSQL gives the query text, Reopen runs it,
 * EnableButtons sets the buttons and ButtonClick carries out their work. Changes need CanEdit, set
 * once in the constructor from the user's rights. Deletes go through DeleteLivestockListItem,
 * which refuses a row that is in use. Closing the form marks two datasets stale and, after certain
 * edits, validates the livestock diary.
 */
#include "Livestock/Lists/lsProduceConfig.h"

#include "Livestock/Lists/LSProduceFrm.h"
#include "Livestock/Wool/WoolBrandFrm.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

namespace {

const QString ListCaption = QStringLiteral("Livestock Produce Items List");

// The tables a row of each list may be used by, and the words the delete uses.
struct TListDelete {
    const char* Table;
    // The field whose text names the row in the question and in the refusal.
    const char* DisplayField;
    const char* IDField;
    // Table names parted by semicolons, or a pattern such as LS_*.
    const char* UsageTables;
    const char* ItemWord;
};
// Indexed by tab number in ButtonClick, so the rows must stay in the order of the tab constants.
// Market categories come after the last row and have none.
constexpr TListDelete ListDeletes[] = {
    {"LS_WoolList", "Descr", "WoolBrandID", "LS_*", "item"},
    {"LS_HarvestTypes", "Item", "HarvestID", "LS_Harvest;LS_MobStats", "item"},
    {"QV_Breeds", "Breed", "BreedID", "SA_AllAnimals;SA_BreedInfo;SA_BreedIndexesBreeds;SA_BreedValuesBreeds;LS_AttributesDetail;LS_MobStats", "Breed name"},
    {"LS_SaleClasses", "className", "SalesClassID", "LS_MobStats", "Sales Class name"},
};

// The administrator, or write on the configuration administrator's or the individual-animal
// administrator's right.
bool ListEditRight()
{
    if (IsAdminUser())
        return true;
    // Without a permission object or its global rights the answer is no.
    const TTavPermission* rights = TavPermission();
    if (!rights || !rights->GlobalRights)
        return false;
    const TGlobalPermission* g = rights->GlobalRights;
    // Either right may be absent by itself, so each pointer is tested before its write is read.
    return (g->ConfigAdmin && g->ConfigAdmin->GetWrite()) || (g->IARAdmin && g->IARAdmin->GetWrite());
}

} // namespace

// Asks, checks whether the row is in use, and only then deletes it. False when there is no row,
// when the answer is not yes, or when the row is in use; a database error is left to the caller.
// The dataset is only read, so the caller has to reopen it to see the row go.
bool DeleteLivestockListItem(TDataSet* dataSet, const QString& caption, const QString& itemWord, const QString& displayField, const QString& table,
                             const QString& idField, const QString& usageTables)
{
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return false;
    const QString display = dataSet->FieldByName(displayField)->AsString();
    const int id = dataSet->FieldByName(idField)->AsInteger();
    if (AskYesNoCancelDefaultNo(caption, QStringLiteral("Confirmation"),
                                QStringLiteral("\n") + QStringLiteral("Are you sure you wish to remove this %1 ...").arg(itemWord) + QStringLiteral("\n\n")
                                    + display + QStringLiteral(" ?"))
        != TavMsgYes)
        return false;
    // The row itself is not counted when its own table is among the usage tables.
    int used = DBDelAll(usageTables, idField, QString::number(id), true);
    // With the row's own table among them, a count of 1 becomes 0 and the row may go, while 3
    // becomes 2 and it is refused. Without it the count stands, so a single use is enough to
    // refuse.
    if (DatasetTablesHoldingFields(usageTables, {idField}).contains(table, Qt::CaseInsensitive))
        --used;
    if (used > 0) {
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        QStringLiteral("\n") + QStringLiteral("The %1 you are trying to delete has already been used in your records").arg(itemWord)
                            + QStringLiteral("\n\n") + display + QStringLiteral(" ?"));
        return false;
    }
    // Table and field names cannot be bound as parameters, so they are put into the text; the ID
    // is bound.
    ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = :ID").arg(table, idField), {{"ID", id}});
    return true;
}

TlsProduceConfig::TlsProduceConfig(TComponent* owner) : T_KeyForm(owner, QStringLiteral("lsProduceConfig"))
{
    SetCaption(ListCaption);
    SetHelpContext(15550);
    SetDialogLook(*this, 560, 380);
    pcLists = new TPageControl(this, QStringLiteral("pcLists"));
    pcLists->SetBounds(8, 8, 544, 330);
    // Only the long name form of the wool query selects CurrentYN, so the Current column is shown
    // only then. PageSQL asks the same function, which keeps columns and query in step.
    const bool nz = WoolBrandsHaveLongNames();
    BuildPage(ltWoolBrands, QStringLiteral("Wool Brands List"),
              nz ? QStringList{QStringLiteral("Brand\t20\t Wool Brand"), QStringLiteral("WoolTypeName\t10\tWool Type"), QStringLiteral("CurrentYN\t6\tCurrent")}
                 : QStringList{QStringLiteral("Brand\t20\t Wool Brand"), QStringLiteral("WoolTypeName\t10\tWool Type")});
    // The price heading is put together at run time, as it carries the currency sign of the format
    // settings: with $ it reads Price ($).
    QStringList produce{QStringLiteral("Item\t24\t Commodity"), QStringLiteral("TheDate\t10\tUpdated"),
                        QStringLiteral("Price\t10\tPrice (") + FormatSettings.CurrencyString + QLatin1Char(')'), QStringLiteral("LongUnit\t14\t Unit")};
    if (ShowCACode)
        produce << QStringLiteral("CACode\t10\t CA Code");
    BuildPage(ltProduce, QStringLiteral("Produce List"), produce);
    const bool kelm = ProgramFlags.KelmCompanyFlag;
    const bool iar = EditionFlags.IndividualAnimalsInUse;
    // The company flag adds the master breed and short name and rules out the other two columns.
    // Without it, individual animals add the primary breed mark, and the breed plan option adds
    // the society code to that. PageSQL selects all of these fields in every case, so only the
    // grid changes.
    QStringList breeds{QStringLiteral("Breed\t24\tBreed")};
    if (kelm)
        breeds << QStringLiteral("MasterBreed\t20\tMaster Breed") << QStringLiteral("BreedShortName\t8\tShort Name");
    if (iar && !kelm)
        breeds << QStringLiteral("IsPrimaryBreed\t8\tIs Primary Breed");
    if (iar && !kelm && ProgramOptions.SA_BreedPlan)
        breeds << QStringLiteral("BreedSocietyCode\t8\tSociety Code");
    BuildPage(ltBreeds, QStringLiteral("Breeds"), breeds);
    BuildPage(ltSalesClasses, QStringLiteral("Sales Classes or Grades"), {QStringLiteral("className\t24\t Class or Grade Name")});
    BuildPage(ltMarketCategories, QStringLiteral("Market Categories"),
              {QStringLiteral("MarketCategory\t24\tCategory Name"), QStringLiteral("Code\t10\tCode"), QStringLiteral("CategoryType\t10\tCategory Type")});
    // Only the tabs are hidden. Their pages are built and opened like the rest, so Pages has a
    // query under each of these tab numbers.
    Pages[ltWoolBrands].Sheet->SetTabVisible(WoolSystem());
    Pages[ltProduce].Sheet->SetTabVisible(ProgramOptions.LSHarvest);
    Pages[ltSalesClasses].Sheet->SetTabVisible(!kelm && !ProgramFlags.OrvaneCompanyFlag);
    Pages[ltMarketCategories].Sheet->SetTabVisible(kelm);

    lblViewOnly = new TLabel(this, QStringLiteral("lblViewOnly"), QStringLiteral(" View Mode Only "));
    lblViewOnly->SetBounds(8, 350, 120, 16);
    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(477, 346, 75, 25);
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);
    // Must be set before the loop below, because EnableButtons, which Reopen calls, reads it.
    CanEdit = ListEditRight();
    lblViewOnly->SetVisible(!CanEdit);
    // Reopen uses the page's query without a test for null, so each tab number below ListTabCount
    // needs its BuildPage call above.
    for (int tab = 0; tab < ListTabCount; ++tab) {
        Reopen(tab);
        EnableButtons(tab);
    }
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
    DoCreate();
}

TlsProduceConfig::~TlsProduceConfig()
{
    for (TListPage& p : Pages)
        if (p.Query)
            p.Query->Close();
}

// Component names end in the tab number, so tab 2 has ts2, grd2 and btAdd2 and no name is used on
// two pages. The page is filled in place in Pages, and the handlers find it again by its number.
void TlsProduceConfig::BuildPage(int tab, const QString& caption, const QStringList& columns)
{
    TListPage& p = Pages[size_t(tab)];
    const QString n = QString::number(tab);
    p.Sheet = new TTabSheet(pcLists, QStringLiteral("ts") + n, caption);
    p.Query = std::make_unique<TkxQuery>();
    p.Query->SetDatabaseName(CurrentDatabaseName());
    p.Source = new TDataSource(this);
    p.Source->SetDataSet(p.Query.get());
    p.Grid = new TDBGrid(p.Sheet, QStringLiteral("grd") + n);
    p.Grid->SetBounds(4, 4, 430, 290);
    p.Grid->SetReadOnly(true);
    p.Grid->SetOptions((p.Grid->Options() & ~dgEditing) | dgRowSelect);
    p.Grid->SetDataSource(p.Source);
    for (const QString& c : columns)
        p.Grid->Selected().Add(c);
    p.Grid->ApplySelected();
    // The three arrays run in step, and the position in them is the button number that ButtonClick
    // receives: 0 add, 1 edit, 2 delete. buttons holds the addresses of the page's fields, so the
    // loop below fills them.
    const char* captions[] = {"&Add...", "&Edit...", "&Delete"};
    TButton** buttons[] = {&p.Add, &p.Edit, &p.Delete};
    const char* names[] = {"btAdd", "btEdit", "btDel"};
    for (int b = 0; b < 3; ++b) {
        *buttons[b] = new TButton(p.Sheet, QLatin1String(names[b]) + n, QLatin1String(captions[b]));
        (*buttons[b])->SetBounds(444, 4 + 30 * b, 90, 25);
        (*buttons[b])->OnClick = [this, tab, b](TObject*) { ButtonClick(tab, b); };
    }
    // A double click is an edit, under the same conditions as the button.
    p.Grid->OnDblClick = [this, tab](TObject*) {
        if (CanEdit && Pages[size_t(tab)].Edit->Enabled())
            ButtonClick(tab, 1);
    };
}

// Each query has to supply the fields of the page's grid columns as well as those that ButtonClick
// and ListDeletes read, such as the ID; a field dropped here breaks them at run time.
QString TlsProduceConfig::PageSQL(int tab) const
{
    switch (tab) {
    case ltWoolBrands:
        // A brand with a long name shows both: Fine Fleece with the description AAA reads Fine
        // Fleece (AAA), while a null long name leaves AAA. A WoolType other than the five letters
        // gives an empty type name. Rows with an ID of 0 or below are left out.
        return WoolBrandsHaveLongNames() ? QStringLiteral("SELECT ClientID, Descr, WoolBrandID, WoolType, LongName, IsCurrent, IIf(LongName Is Null, Descr, LongName + ' (' + "
                                               "Descr + ')') AS Brand, IIf(IsCurrent <> 0, 'Y', 'N') AS CurrentYN, "
                                               "IIf(WoolType = 'F', 'Fleeces', IIf(WoolType = 'P', 'Pieces', IIf(WoolType = 'B', 'Bellies', IIf(WoolType = 'O', 'Oddments', IIf(WoolType = 'L', 'Lambs', ''))))) AS WoolTypeName"
                                               " FROM "
                                               "LS_WoolList WHERE WoolBrandID > 0 ORDER BY Descr")
                              : QStringLiteral("SELECT ClientID, Descr, WoolBrandID, WoolType, LongName, IsCurrent, Descr AS Brand, "
                                               "IIf(WoolType = 'F', 'Fleeces', IIf(WoolType = 'P', 'Pieces', IIf(WoolType = 'B', 'Bellies', IIf(WoolType = 'O', 'Oddments', IIf(WoolType = 'L', 'Lambs', ''))))) AS WoolTypeName"
                                               " "
                                               "FROM LS_WoolList WHERE WoolBrandID > 0 ORDER BY Descr");
    case ltProduce:
        // The left join keeps an item whose unit is not in Units; its LongUnit is then null.
        return QStringLiteral("SELECT LS_HarvestTypes.HarvestID, LS_HarvestTypes.Item, LS_HarvestTypes.TheDate, LS_HarvestTypes.Price, LS_HarvestTypes.UnitID, "
                              "Units.LongUnit, LS_HarvestTypes.CACode FROM LS_HarvestTypes LEFT JOIN Units ON LS_HarvestTypes.UnitID = Units.UnitID "
                              "ORDER BY LS_HarvestTypes.Item");
    case ltBreeds:
        // The left join keeps breeds that have no master breed in the list.
        return QStringLiteral("SELECT QV_Breeds.BreedID, QV_Breeds.Breed, QV_Breeds.BreedShortName, QV_Breeds.BreedSocietyCode, QV_Breeds.IsPrimaryBreed, "
                              "QV_Breeds.MasterBreedID, LS_MasterBreeds.MasterBreed FROM QV_Breeds LEFT JOIN LS_MasterBreeds ON QV_Breeds.MasterBreedID = "
                              "LS_MasterBreeds.MasterBreedID ORDER BY QV_Breeds.Breed");
    case ltSalesClasses:
        return QStringLiteral("SELECT * FROM LS_SaleClasses ORDER BY className");
    default:
        // Types 1, 2 and 4 get a word; another value gives an empty text.
        return QStringLiteral("SELECT MarketCategoryID, MarketCategory, Code, MarketCategoryType, IIf(MarketCategoryType = 1, 'Internal', "
                              "IIf(MarketCategoryType = 2, 'External', IIf(MarketCategoryType = 4, 'Both', ''))) AS CategoryType FROM LS_MarketCategories "
                              "ORDER BY MarketCategory");
    }
}

// Runs the page's query again and, when a field and a valid value are given, goes to the row that
// has it. The query is closed first, so whatever is needed from the old row must be read before
// the call.
void TlsProduceConfig::Reopen(int tab, const QString& field, const QVariant& value)
{
    TListPage& p = Pages[size_t(tab)];
    p.Query->Close();
    p.Query->SetSQLText(PageSQL(tab));
    // The sales classes query is asked for live, as ButtonClick hands the query itself to
    // AddLivestockListItem and EditLivestockListItem. The other lists are added to and edited by
    // routines that take values, not the query.
    p.Query->SetRequestLive(tab == ltSalesClasses);
    p.Query->Open();
    if (!field.isEmpty() && value.isValid())
        p.Query->Locate(field, value, {});
    EnableButtons(tab);
}

// Add needs just the right; edit and delete need a row as well.
void TlsProduceConfig::EnableButtons(int tab)
{
    TListPage& p = Pages[size_t(tab)];
    const bool rows = p.Query->Active() && !p.Query->IsEmpty();
    p.Add->SetEnabled(CanEdit);
    p.Edit->SetEnabled(CanEdit && rows);
    p.Delete->SetEnabled(CanEdit && rows);
}

// Carries out button 0 (add), 1 (edit) or 2 (delete) on the tab's current row. Add and edit differ
// from list to list and sit in the switch; the delete is common to the lists and follows it,
// driven by ListDeletes.
void TlsProduceConfig::ButtonClick(int tab, int button)
{
    if (!CanEdit)
        return;
    TListPage& p = Pages[size_t(tab)];
    TkxQuery* q = p.Query.get();
    const bool hasRow = q->Active() && !q->IsEmpty();
    // Taken before a Reopen, which loses the position.
    const int rowNumber = hasRow ? q->RecNo() : 0;
    switch (tab) {
    case ltWoolBrands:
        if (button == 0) {
            // Filled in by AddWoolBrand and used to find the new row after the reopen; the adds
            // for produce and breeds work the same way with their names.
            QString brand;
            if (AddWoolBrand(brand))
                Reopen(tab, QStringLiteral("Descr"), brand);
        } else if (button == 1 && hasRow) {
            if (EditWoolBrand(q->FieldByName("WoolBrandID")->AsInteger())) {
                Reopen(tab);
                // Goes back to the same position, not to the same brand, and no further than the
                // last row: position 5 becomes 4 when 4 rows are left.
                q->SetRecNo(std::min(rowNumber, q->RecordCount()));
            }
        }
        break;
    case ltProduce:
        if (button == 0) {
            int unit = -1;
            QString name;
            if (AddLivestockProduceItem(unit, name))
                Reopen(tab, QStringLiteral("Item"), name);
        } else if (button == 1 && hasRow && !q->FieldByName("Item")->AsString().isEmpty()) {
            int unit = q->FieldByName("UnitID")->AsInteger();
            QString name = q->FieldByName("Item")->AsString();
            if (EditLivestockProduceItem(unit, name, q->FieldByName("LongUnit")->AsString())) {
                Reopen(tab, QStringLiteral("Item"), name);
                Edited = true;
            }
        }
        break;
    case ltBreeds:
        if (button == 0) {
            int breed = 0;
            QString name;
            if (AddLivestockBreed(breed, name))
                Reopen(tab, QStringLiteral("Breed"), name);
        } else if (button == 1 && hasRow && !q->FieldByName("Breed")->AsString().isEmpty()) {
            int breed = q->FieldByName("BreedID")->AsInteger();
            QString name = q->FieldByName("Breed")->AsString();
            if (EditLivestockBreed(breed, name, q->FieldByName("MasterBreed")->AsString())) {
                Reopen(tab, QStringLiteral("Breed"), name);
                Edited = true;
            }
        }
        break;
    case ltSalesClasses:
        if (button == 0) {
            if (AddLivestockListItem(q, QStringLiteral("Sales Class or Grade"), QStringLiteral("Sales Class") + QStringLiteral(" :"), QStringLiteral("LS_MobStats"),
                                     QStringLiteral("SalesClassID"), QStringLiteral("LS_SaleClasses"), QStringLiteral("className"))) {
                // The ID is read before Reopen, which closes the query that holds it.
                const int id = q->FieldByName("SalesClassID")->AsInteger();
                Reopen(tab, QStringLiteral("SalesClassID"), id);
            }
        } else if (button == 1 && hasRow && !q->FieldByName("classname")->AsString().isEmpty()) {
            if (EditLivestockListItem(q, QStringLiteral("Sales Class or Grade"), QStringLiteral("Class"), QStringLiteral("LS_MobStats"),
                                      QStringLiteral("SalesClassID"), QStringLiteral("LS_SaleClasses"), QStringLiteral("className")))
                Edited = true;
        }
        break;
    default:
        // Market categories are kept as they are.
        return;
    }
    // The tab test keeps the index inside ListDeletes, which has no row for market categories.
    if (button == 2 && hasRow && tab < ltMarketCategories) {
        const TListDelete& d = ListDeletes[tab];
        // An error is shown here and the list is still reopened below; an abort goes on to the
        // caller and skips the reopen.
        try {
            DeleteLivestockListItem(q, Caption(), QLatin1String(d.ItemWord), QLatin1String(d.DisplayField), QLatin1String(d.Table),
                                    QLatin1String(d.IDField), QLatin1String(d.UsageTables));
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("DeleteLivestockListItem"));
        }
        // Reopened whether or not the row was deleted, since the delete runs as a statement of its
        // own outside this query. No row is asked for, so the list starts from the top.
        Reopen(tab);
    }
    EnableButtons(tab);
}

// A number out of range or a hidden tab falls back to the produce tab; when that is hidden too,
// the page control keeps the page it has. The range is tested first, because the number is then
// used as an index.
void TlsProduceConfig::OpenOnTab(int tab)
{
    if (tab < 0 || tab >= ListTabCount || !Pages[size_t(tab)].Sheet->TabVisible())
        tab = ltProduce;
    if (Pages[size_t(tab)].Sheet->TabVisible())
        pcLists->SetActivePage(Pages[size_t(tab)].Sheet);
}

// The two datasets are marked on each close, even when nothing was changed. The diary is validated
// only when Edited is set, which a saved edit of a produce item, a breed or a sales class does. An
// error other than an abort is shown and goes no further.
void TlsProduceConfig::FormClose()
{
    try {
        MarkDatasetStale(27);
        MarkDatasetStale(26);
        if (Edited)
            ValidateLivestockDiary(false, false, true, 0);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TlsProduceConfig.FormClose()"));
    }
}

// The busy cursor covers the building of the form, in which the queries of the tabs are opened,
// and is taken off before the form waits for the user.
void ShowLivestockProduceItemsList(int tab)
{
    PushBusyCursor();
    bool popped = false;
    // Pops once at most, so the one push is matched by one pop. A failure while the form is built
    // is popped in the handler below; when ShowModal throws, the cursor is already gone and the
    // second call does nothing.
    auto pop = [&] {
        if (!popped)
            PopBusyCursor();
        popped = true;
    };
    try {
        TlsProduceConfig form(nullptr);
        form.OpenOnTab(tab);
        pop();
        form.ShowModal();
    } catch (...) {
        pop();
        throw;
    }
}

namespace {

// Initialising this constant registers the command while the program's static objects are set up,
// so no other code has to call in here first. The command opens tab 0, which OpenOnTab replaces
// with the produce tab when it is hidden.
const bool ProduceListRegistered = [] {
    // "Livestock Produce Items...": the list on the wool brands tab.
    RegisterAreaCommand(QStringLiteral("LSProduceClick"), [](TScafoldForm& form, TObject*) { form.RunGuarded(true, [] { ShowLivestockProduceItemsList(0); }); });
    return true;
}();

} // namespace
