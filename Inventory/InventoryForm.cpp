// The inventory of consumables: the list of inventory records and its buttons.

#include "Inventory/InventoryForm.h"

#include "Inventory/Inv_Globals.h"
#include "Inventory/InventoryMaintenanceForm.h"
#include "Inventory/NewPackFprm.h"
#include "Inventory/inv_Actives.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/InventoryHooks.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Inventory/InvSOHMaintenance.h"
#include "Inventory/Inv_SOHDate.h"
#include "Inventory/InventoryReportForm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/ReadOnlyForms.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QStringList>

namespace {

// One entry of the sort menu. Its columns serve twice: as the ORDER BY list of the query and, in
// SetupColumns, as the grid columns moved to the front.
struct TSortOrder {
    const char* Caption;
    // Separated by commas, each a field name with an optional DESC after a space. A name that
    // ListColumns lacks, such as InventoryID, still sorts but shows no column.
    const char* Columns;
};
// The position in this table is the menu item's tag and the number saved as InvSortIndex.
// Inserting or moving an entry changes the meaning of saved settings, and also which entry the
// form reaches as item 5, now Location.
const TSortOrder SortOrders[] = {
    {"Date", "TheDate DESC, InventoryID DESC, DisplayItem, BatchNo, Destination"},
    {"Item", "DisplayItem, BatchNo, Destination"},
    {"Item Type", "Type, DisplayItem, BatchNo, Destination"},
    {"Batch Number", "BatchNo, DisplayItem, Destination"},
    {"Cost Per Base Unit", "Cost, DisplayItem, BatchNo, Destination"},
    {"Location", "Destination, DisplayItem, BatchNo"},
    {"Expiry Date", "ExpieryDate, DisplayItem, BatchNo, Destination"},
    {"Manufacture Date", "ManufactureDate, DisplayItem, BatchNo, Destination"},
    {"Recorded By", "Staff, DisplayItem, BatchNo, Destination"},
    {"Vendor Declaration", "VendorDeclaration, DisplayItem, BatchNo, Destination"},
    {"Manufactured By", "ManufacturedBy, DisplayItem, BatchNo, Destination"},
    {"Supplier", "Supplier, DisplayItem, BatchNo, Destination"},
    {"Certification Number", "CertificationNo, SeedGeneration, DisplayItem, BatchNo, Destination"},
    {"Seed Generation Number", "SeedGeneration, CertificationNo, DisplayItem, BatchNo, Destination"},
};
constexpr int SortCount = int(sizeof(SortOrders) / sizeof(SortOrders[0]));

// The grid's columns in their default order: field, width in characters, title.
struct TListColumn {
    // Must be a field of InventoryRecords. It is compared with the sort columns without regard to
    // case.
    const char* Field;
    int Width;
    const char* Title;
};
// A column that the chosen sort does not name keeps its place in this order, behind those that it
// does.
const TListColumn ListColumns[] = {
    {"TheDate", 10, "Date"},
    {"DisplayItem", 29, "Item"},
    {"ItemNo", 20, "Item #"},
    {"BatchNo", 19, "Batch~Number"},
    {"Quantity", 11, "Quantity in~Base Units"},
    {"Cost", 12, "Cost per~Base Unit"},
    {"PackName", 16, "Package Size"},
    {"Purchase", 10, "Stock Add /~Purchase?"},
    {"UseThisCost", 7, "Default~Price?"},
    {"Destination", 17, "Location"},
    {"ExpieryDate", 10, "Expiry~Date"},
    {"ManufactureDate", 10, "Manufacture~Date"},
    {"Staff", 14, "Recorded By"},
    {"VendorDeclaration", 20, "Vendor~Declaration"},
    {"ManufacturedBy", 20, "Manufactured By"},
    {"Supplier", 20, "Supplier"},
    {"CertificationNo", 18, "Certification~Number"},
    {"SeedGeneration", 12, "Seed~Generation #"},
    {"Comment", 50, "Comment"},
    {"Type", 17, "Item Type"},
    {"NRACode", 10, "APVMA~Code"},
    {"ChemWithHold", 10, "Withholding~Period"},
    {"TransactionType", 20, "Transaction~Type"},
};

// The Crop Diary edition answers false without asking the batch tracking settings. The form uses
// the answer for the batch column, the batch report entry and the consumed-batches box, so these
// appear and disappear together.
bool BatchTrackingOn()
{
    return !EditionFlags.CropDiaryEdition && InvBatchNoTracking().IsMandatory();
}

} // namespace

// Gives the ORDER BY list without the keyword. BuildQuery uses it through InventoryListSQL and
// again for SetupColumns, so the sort and the column order agree.
QString InventorySortOrder(int tag)
{
    // A tag outside the table, such as -1, falls back to the date order.
    if (tag < 0 || tag >= SortCount)
        tag = 0;
    QString columns = QString::fromLatin1(SortOrders[tag].Columns);
    // Date order already begins with these two columns. The others get them as last tie-breakers,
    // newest first: tag 1 gives "DisplayItem, BatchNo, Destination, TheDate DESC, InventoryID
    // DESC".
    if (tag > 0)
        columns += QStringLiteral(", TheDate DESC, InventoryID DESC");
    return columns;
}

// Only builds the text. The :ClientID parameter is left for the caller to bind, and the day is
// passed in, so the result depends on the arguments alone.
QString InventoryListSQL(bool hideConsumed, bool hideOld, int sortTag, TDateTime today)
{
    QString sql = QStringLiteral("SELECT * FROM InventoryRecords ");
    // The list keeps to the current client's records.
    InsertSQLWhere(sql, QStringLiteral("ClientID = :ClientID"));
    // Nz turns a null Finished into 0, so a record that was never marked counts as not consumed.
    if (hideConsumed)
        InsertSQLWhere(sql, QStringLiteral(" (BatchNo = '') OR (Nz(Finished,0) = 0) "));
    // The limit itself is included: with today at 15 March 2024, records from 15 March 2023 on are
    // kept.
    if (hideOld)
        InsertSQLWhere(sql, QStringLiteral(" TheDate >= ") + DateToSQLStr(false, IncMonth(today, -12)));
    QStringList columns;
    // Each column is trimmed and given one leading space, which also parts the first column from
    // ORDER BY.
    for (const QString& c : InventorySortOrder(sortTag).split(QLatin1Char(',')))
        columns << QLatin1Char(' ') + c.trimmed();
    return sql + QStringLiteral(" ORDER BY") + columns.join(QLatin1Char(','));
}

// Reads the record first, since its kind decides which other rows go with it, then logs and
// deletes the rows within one transaction.
void DeleteInventoryRecord(int inventoryID)
{
    // The client is part of the key, so the number of another client's record finds nothing.
    const TSQLParams key{{"ID", inventoryID}, {"ClientID", CurrentClientID()}};
    const auto row = OpenQuery(QStringLiteral("SELECT InventoryID, Purchase, TransactionType, MergeJobNo FROM Inventory WHERE (InventoryID = :ID) AND "
                                              "(ClientID = :ClientID)"),
                               key, ooReRaise);
    // The record may have gone since the list was read. That is no error: the caller rebuilds its
    // list afterwards either way.
    if (row->IsEmpty())
        return;
    const bool purchase = row->FieldByName(QStringLiteral("Purchase"))->AsBoolean();
    const bool transfer = row->FieldByName(QStringLiteral("TransactionType"))->AsString().trimmed().startsWith(QLatin1Char('T'), Qt::CaseInsensitive);
    const int mergeJob = row->FieldByName(QStringLiteral("MergeJobNo"))->AsInteger();
    // A transfer goes with its other row; a purchase with its active ingredients.
    QString where = QStringLiteral("(InventoryID = :ID) AND (ClientID = :ClientID)");
    TSQLParams params = key;
    // Deleting transfer 120 with merge job 7 also removes the client's other 'T' rows of job 7, so
    // no half of a transfer stays behind. Without a positive job number only the record itself
    // goes; otherwise a 0 would match every transfer stored with job 0.
    if (transfer && mergeJob > 0) {
        where = QStringLiteral("(ClientID = :ClientID) AND ((InventoryID = :ID) OR ((MergeJobNo = :MergeJobNo) AND (TransactionType = 'T')))");
        // Added only here, because only this condition names the parameter.
        params.push_back({"MergeJobNo", mergeJob});
    }
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The ingredients go before the purchase they belong to, so no ingredient row is left pointing
    // to a deleted record.
    if (purchase && !EditionFlags.CropDiaryEdition) {
        // The log selects the rows it records, so it has to run while they still exist. The same
        // order holds for the inventory rows below.
        GetEditOrDelete()->LogDeleteBySQL(QStringLiteral("InvActiveIngredients"),
                                          QStringLiteral("SELECT * FROM InvActiveIngredients WHERE InventoryID = :ID"), {{"ID", inventoryID}});
        ExecuteSQL(QStringLiteral("DELETE FROM InvActiveIngredients WHERE InventoryID = :ID"), {{"ID", inventoryID}});
    }
    // The log and the delete share one condition and one set of parameters, so the rows logged are
    // the rows deleted. A change to one must reach both.
    GetEditOrDelete()->LogDeleteBySQL(QStringLiteral("Inventory"), QStringLiteral("SELECT * FROM Inventory WHERE ") + where, params);
    transaction.CheckOpen();
    ExecuteSQL(QStringLiteral("DELETE FROM Inventory WHERE ") + where, params);
    transaction.Commit();
}

// Builds the controls, wires the handlers, applies the user's rights and reads the saved options.
// The list is not queried here but on the first activation, so until then Inventory holds no
// dataset and the handlers that can run early test for that.
TInventoryForm::TInventoryForm(TComponent* owner, int options) : T_KeyForm(owner, QStringLiteral("InventoryForm")), FOptions(options)
{
    SetCaption(QStringLiteral("Inventory of Consumables"));
    SetHelpContext(11400);
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(900);
    SetClientHeight(520);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("Register of Purchases and Adjustments"));
    paHeading->SetAlign(alTop);
    paHeading->SetHeight(30);
    paButtons = new TPanel(this, QStringLiteral("paButtons"));
    paButtons->SetAlign(alRight);
    paButtons->SetWidth(150);
    paButtons->SetBevelOuter(bvNone);
    auto* paOptions = new TPanel(this, QStringLiteral("paOptions"));
    paOptions->SetAlign(alBottom);
    paOptions->SetHeight(30);
    paOptions->SetBevelOuter(bvNone);
    cbxShowStatus = new TCheckBox(paOptions, QStringLiteral("cbxShowStatus"), QStringLiteral("Hide totally consumed batches?"));
    cbxShowStatus->SetBounds(8, 7, 200, 17);
    cbxHideOld = new TCheckBox(paOptions, QStringLiteral("cbxHideOld"), QStringLiteral("Hide records older than 12 months"));
    cbxHideOld->SetBounds(216, 7, 220, 17);
    shpFinished = new TShape(paOptions, QStringLiteral("shpFinished"));
    shpFinished->SetBounds(444, 8, 16, 14);
    shpFinished->SetBrushColor(clGray);
    lblFinished = new TLabel(paOptions, QStringLiteral("lblFinished"), QStringLiteral("= Marked as Totally Consumed"));
    lblFinished->SetBounds(464, 7, 190, 16);
    shpRejected = new TShape(paOptions, QStringLiteral("shpRejected"));
    shpRejected->SetBounds(660, 8, 16, 14);
    shpRejected->SetBrushColor(clRed);
    shpRejected->SetVisible(false);
    lblRejected = new TLabel(paOptions, QStringLiteral("lblRejected"), QStringLiteral("= Rejected record"));
    lblRejected->SetBounds(680, 7, 120, 16);
    lblRejected->SetVisible(false);

    auto* source = new TDataSource(this);
    source->SetName(QStringLiteral("dsInventory"));
    grdInventory = new TwwDBGrid(this, QStringLiteral("grdInventory"));
    grdInventory->SetAlign(alClient);
    grdInventory->SetDataSource(source);
    // Nothing is edited in the grid itself. Changes go through RecordAction and its dialogs, after
    // which the list is queried again.
    grdInventory->SetReadOnly(true);
    grdInventory->SetOptions(TDBGridOptions(dgRowSelect | dgTitles | dgColLines | dgRowLines | dgAlwaysShowSelection | dgColumnResize));
    grdInventory->SetKeyOptions(0);
    grdInventory->SetTitleLines(2);

    // All the side buttons share a left edge and a size, so only the top differs.
    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new TButton(paButtons, QString::fromLatin1(name), caption);
        b->SetBounds(12, top, 126, 25);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add Stock..."), 8);
    AdjustBtn = button("AdjustBtn", QStringLiteral("Adjust &Stock..."), 38);
    btnEdit = button("btnEdit", QStringLiteral("&Edit Record..."), 68);
    btnDelete = button("btnDelete", QStringLiteral("&Delete Record"), 98);
    btnTransfer = button("btnTransfer", QStringLiteral("&Transfer Location"), 128);
    btnReports = button("btnReports", QStringLiteral("&Reports"), 172);
    btnTools = button("btnTools", QStringLiteral("T&ools"), 202);
    btnViewBy = button("btnViewBy", QStringLiteral("Sort B&y"), 232);
    btBrowse = button("btBrowse", QStringLiteral("&Browse"), 262);
    btHelpNew = button("btHelpNew", QStringLiteral("&Help"), 306);
    btCancel2 = button("btCancel2", QStringLiteral("&Close"), 336);
    btCancel2->SetModalResult(mrCancel);
    btCancel2->SetCancel(true);
    int tag = 0;
    // The order gives the tags: add 0, adjust 1, delete 2, edit 3, transfer 4. It differs from the
    // order on screen and has to match both the array and the switch in RecordAction.
    for (TButton* b : {btnAdd, AdjustBtn, btnDelete, btnEdit, btnTransfer}) {
        b->SetTag(tag++);
        b->OnClick = [this](TObject* sender) { RecordAction(dynamic_cast<TButton*>(sender)->Tag()); };
    }

    ReportsMenu = new TPopupMenu(this, QStringLiteral("ReportsMenu"));
    StockOnHand1 = new TMenuItem(this, QStringLiteral("StockOnHand1"), QStringLiteral("Stock on Hand..."));
    StockOnHandByBatch1 = new TMenuItem(this, QStringLiteral("StockOnHandByBatch1"), QStringLiteral("Stock on Hand by Batch Number..."));
    TransactionsReport1 = new TMenuItem(this, QStringLiteral("TransactionsReport1"), QStringLiteral("Transactions Report..."));
    for (TMenuItem* m : {StockOnHand1, StockOnHandByBatch1, TransactionsReport1})
        ReportsMenu->Items()->Add(m);
    StockOnHand1->OnClick = [](TObject*) { ShowStockOnHandReportOptions(false); };
    StockOnHandByBatch1->OnClick = [](TObject*) { ShowStockOnHandReportOptions(true); };
    TransactionsReport1->OnClick = [](TObject*) { ShowInventoryTransactionsReport(2); };
    ToolsMenu = new TPopupMenu(this, QStringLiteral("ToolsMenu"));
    StockTake1 = new TMenuItem(this, QStringLiteral("StockTake1"), QStringLiteral("Stock Take..."));
    ToolsMenu->Items()->Add(StockTake1);
    StockTake1->OnClick = [this](TObject*) {
        // The list is read again only when the stock take returns true.
        if (ShowStockTake(0))
            BuildQuery();
    };
    grdInventory->SetPopupMenu(ToolsMenu);
    ViewByMenu = new TPopupMenu(this, QStringLiteral("ViewByMenu"));
    // The tag is the index into SortOrders, which is how a click or a saved setting finds its
    // columns.
    for (int i = 0; i < SortCount; ++i) {
        auto* item = new TMenuItem(this, QStringLiteral("Sort%1").arg(i), QString::fromLatin1(SortOrders[i].Caption));
        item->SetTag(i);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        // Captures the item rather than the loop counter, so each entry passes itself to
        // SortClick.
        item->OnClick = [this, item](TObject*) { SortClick(item); };
        ViewByMenu->Items()->Add(item);
    }
    btnReports->OnClick = [this](TObject*) { PopupBelow(ReportsMenu, btnReports); };
    btnTools->OnClick = [this](TObject*) { PopupBelow(ToolsMenu, btnTools); };
    btnViewBy->OnClick = [this](TObject*) { PopupBelow(ViewByMenu, btnViewBy); };
    btBrowse->OnClick = [this](TObject*) {
        // Without a browse object the click does nothing.
        if (TBrowse* browse = Browse())
            BrowseDataset(Caption(), browse->Query(QStringLiteral("InventoryRecords")), 50);
    };
    btHelpNew->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    cbxShowStatus->OnClick = [this](TObject*) { BuildQuery(); };
    cbxHideOld->OnClick = [this](TObject*) { BuildQuery(); };
    grdInventory->OnDblClick = [this](TObject*) {
        const TTavPermission* rights = TavPermission();
        // Missing rights count as full rights, and either of the two write rights is enough,
        // matching the FReadOnly test below.
        const bool write = !rights || rights->Cropping->GetWrite() || rights->Livestock->GetWrite();
        if (write && btnEdit->Visible() && btnEdit->Enabled())
            RecordAction(btnEdit->Tag());
    };
    grdInventory->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        // The button's state stands for the permission, so the key does nothing where the button
        // is hidden or disabled.
        if (key == VK_DELETE && btnDelete->Visible() && btnDelete->Enabled() && Inventory && !Inventory->IsEmpty()) {
            // Zero marks the key as handled, so that the grid does not act on it as well.
            key = 0;
            RecordAction(btnDelete->Tag());
        }
    };
    grdInventory->OnCalcCellColors = [this](TObject*, TField*, bool highlight, TColor&, TFont& font) {
        // The highlighted row keeps the selection's own colours, as grey text could be hard to
        // read on them.
        if (!Inventory || !Inventory->Active() || highlight)
            return;
        // The row being painted is usually not the current one, so its value is read by row
        // number. Moving the dataset instead would fire AfterScroll in the middle of painting.
        // Outside painting the active row stands in.
        const int row = grdInventory->PaintingRow() >= 0 ? grdInventory->PaintingRow() : Inventory->ActiveRow();
        if (Inventory->RowValue(row, Inventory->FieldByName(QStringLiteral("Finished"))).toInt() != 0)
            font.Color = clGray;
    };
    OnActivate = [this](TObject*) { FormActivate(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };

    // Without the right to change cropping or livestock records the list is only looked at.
    const TTavPermission* rights = TavPermission();
    // Read-only needs both write rights to be absent. A null rights object leaves the form
    // writable.
    FReadOnly = rights && !rights->Cropping->GetWrite() && !rights->Livestock->GetWrite();
    if (FReadOnly) {
        SetFormReadOnly(this);
        btnTransfer->SetVisible(false);
        btnTools->SetVisible(false);
        grdInventory->SetPopupMenu(nullptr);
        for (TButton* b : {btnAdd, AdjustBtn, btnEdit, btnDelete})
            b->SetVisible(false);
    }
    // Hidden until FormActivate decides. It shows these three again only when the form is not
    // read-only.
    btnEdit->SetVisible(false);
    btnDelete->SetVisible(false);
    btnTransfer->SetVisible(false);
    // Item 5 is the Location sort, which FormActivate makes visible again.
    ViewByMenu->Items()->Items(5)->SetVisible(false);
    // Comes after the sort menu is filled and the click handlers are set, since it ticks the
    // entries and puts the same handlers back.
    ReadOptions();
    DoCreate();
}

TInventoryForm::~TInventoryForm() = default;

void TInventoryForm::ReadOptions()
{
    // Setting a check box from code can fire its click handler, which would run BuildQuery here
    // once per box. Both handlers are put aside and restored at the end.
    const TNotifyEvent status = cbxShowStatus->OnClick, old = cbxHideOld->OnClick;
    cbxShowStatus->OnClick = nullptr;
    cbxHideOld->OnClick = nullptr;
    // For a user with nothing saved, consumed batches are listed and records older than twelve
    // months are hidden.
    cbxShowStatus->SetChecked(GetConfigBoolean(clUser, QStringLiteral("InvShowStatus"), false));
    cbxHideOld->SetChecked(GetConfigBoolean(clUser, QStringLiteral("InvHideOld"), true));
    const int sort = GetConfigInteger(clUser, QStringLiteral("InvSortIndex"), 0);
    // A saved number that fits no entry leaves all of them unticked. SortTag then gives -1 and
    // BuildQuery sorts by date.
    for (int i = 0; i < ViewByMenu->Items()->Count(); ++i)
        ViewByMenu->Items()->Items(i)->SetChecked(ViewByMenu->Items()->Items(i)->Tag() == sort);
    cbxShowStatus->OnClick = status;
    cbxHideOld->OnClick = old;
}

// Does the set-up that waits for the form to be shown. Visibility is settled before BuildQuery,
// because SetButtons enables the edit, delete and transfer buttons only where they are visible.
void TInventoryForm::FormActivate()
{
    // A form is activated again whenever it regains the focus from another window of the program,
    // so the work is limited to the first time.
    if (FActivated)
        return;
    FActivated = true;
    const bool tracking = BatchTrackingOn();
    if (!FReadOnly) {
        // Adding, adjusting and transferring stay available when this flag is set; only edit and
        // delete are withheld.
        btnEdit->SetVisible(!ProgramFlags.HaldenCompanyFlag);
        btnDelete->SetVisible(!ProgramFlags.HaldenCompanyFlag);
        btnTransfer->SetVisible(true);
    }
    ViewByMenu->Items()->Items(5)->SetVisible(true);
    StockOnHandByBatch1->SetVisible(tracking);
    cbxShowStatus->SetVisible(tracking);
    if (!tracking) {
        // The age box takes the first box's place, the legend follows it.
        cbxHideOld->SetLeft(cbxShowStatus->Left());
        // With the bounds from the constructor the box moves to 8 and is 220 wide, so the grey
        // shape lands at 233 and, being 16 wide, its label at 254. The steps must run in this
        // order, as each reads the position set before it.
        shpFinished->SetLeft(cbxHideOld->Left() + cbxHideOld->Width() + 5);
        lblFinished->SetLeft(shpFinished->Left() + shpFinished->Width() + 5);
    }
    BuildQuery();
}

// Returns the tag of the first ticked entry, or -1 when none is. BuildQuery reads -1 as the date
// order, while FormClose takes it as nothing to save.
int TInventoryForm::SortTag() const
{
    for (int i = 0; i < ViewByMenu->Items()->Count(); ++i)
        if (ViewByMenu->Items()->Items(i)->Checked())
            return ViewByMenu->Items()->Items(i)->Tag();
    return -1;
}

// Ticks the clicked entry and clears the rest in one pass, so exactly one stays ticked for
// SortTag. The sorting is done by the database, hence the new query.
void TInventoryForm::SortClick(TMenuItem* item)
{
    for (int i = 0; i < ViewByMenu->Items()->Count(); ++i)
        ViewByMenu->Items()->Items(i)->SetChecked(ViewByMenu->Items()->Items(i) == item);
    BuildQuery();
}

void TInventoryForm::PopupBelow(TPopupMenu* menu, TButton* button)
{
    // The point is the button's lower left corner, turned into the screen coordinates that a popup
    // menu expects.
    const QPoint p = button->ClientToScreen(QPoint(0, button->Height()));
    menu->Popup(p.x(), p.y());
}

// Puts the sort's columns at the left of the grid and the rest behind them in their default order.
// For Location the grid starts with Destination, DisplayItem, BatchNo (if tracked) and TheDate.
void TInventoryForm::SetupColumns(const QString& order)
{
    QStringList front;
    for (const QString& part : order.split(QLatin1Char(','))) {
        // Takes the word before the first space, so "TheDate DESC" becomes "TheDate".
        const QString field = part.trimmed().section(QLatin1Char(' '), 0, 0);
        // A field named twice would otherwise give two equal columns.
        if (!front.contains(field, Qt::CaseInsensitive))
            front << field;
    }
    const bool tracking = BatchTrackingOn();
    // The item number needs the company flag and the batch number needs batch tracking. The test
    // applies to both loops below, so a sort on a hidden column does not bring it back.
    auto shown = [tracking](const QString& field) {
        if (field.compare(QLatin1String("ItemNo"), Qt::CaseInsensitive) == 0)
            return ProgramFlags.HaldenCompanyFlag;
        if (field.compare(QLatin1String("BatchNo"), Qt::CaseInsensitive) == 0)
            return tracking;
        return true;
    };
    // The grid takes each column as field, width and title parted by tabs, for example TheDate, 10
    // and Date.
    auto line = [](const TListColumn& c) { return QStringLiteral("%1\t%2\t%3").arg(QLatin1String(c.Field)).arg(c.Width).arg(QLatin1String(c.Title)); };
    TStrings& selected = grdInventory->Selected();
    selected.BeginUpdate();
    selected.Clear();
    // The sort columns form the outer loop, so their order wins over that of ListColumns. A name
    // with no match there, such as InventoryID, adds nothing.
    for (const QString& f : front)
        for (const TListColumn& c : ListColumns)
            if (f.compare(QLatin1String(c.Field), Qt::CaseInsensitive) == 0 && shown(f))
                selected.Add(line(c));
    // Leaves out what the first loop dealt with, so no column appears twice.
    for (const TListColumn& c : ListColumns)
        if (!front.contains(QLatin1String(c.Field), Qt::CaseInsensitive) && shown(QLatin1String(c.Field)))
            selected.Add(line(c));
    selected.EndUpdate();
    grdInventory->ApplySelected();
}

// Replaces the dataset with a fresh query after any change of options, sort or records. It
// remembers the current record, attaches the display handlers, lays out the columns and returns to
// that record.
void TInventoryForm::BuildQuery()
{
    // Has to be read before the dataset is replaced below. It stays -1 for an empty list or on the
    // first call.
    int keep = -1;
    if (Inventory && Inventory->Active() && !Inventory->IsEmpty())
        keep = Inventory->FieldByName(QStringLiteral("InventoryID"))->AsInteger();
    // The grey legend explains the grey rows, so it is shown only while consumed batches are
    // listed.
    lblFinished->SetVisible(!cbxShowStatus->Checked());
    shpFinished->SetVisible(!cbxShowStatus->Checked());
    // Turns the -1 of an unticked menu into 0, so the query and the column layout use the same
    // sort.
    const int tag = std::max(0, SortTag());
    const QString sql = InventoryListSQL(cbxShowStatus->Checked(), cbxHideOld->Checked(), tag, Date());
    Inventory = OpenQuery(sql, {{"ClientID", CurrentClientID()}}, ooReRaise);
    TField* type = Inventory->FieldByName(QStringLiteral("Type"));
    // Display handlers belong to the fields of this one dataset, so they are attached anew after
    // each query. They change only the text shown; AsInteger and AsFloat still give the stored
    // values.
    type->OnGetText = [](TField* f, QString& text, bool) { text = f->IsNull() ? QString() : GetConsumableTypeName(f->AsInteger()); };
    // The name depends on the Purchase field of the same row as well as on the type.
    Inventory->FieldByName(QStringLiteral("TransactionType"))->OnGetText = [](TField* f, QString& text, bool) {
        text = GetTransactionTypeName(f->AsString(), f->DataSet()->FieldByName(QStringLiteral("Purchase"))->AsBoolean());
    };
    Inventory->FieldByName(QStringLiteral("Quantity"))->OnGetText = [](TField* f, QString& text, bool) {
        const QString unit = f->DataSet()->FieldByName(QStringLiteral("Unit"))->AsString();
        // A quantity of 12.5 with the unit kg shows as "12.50 kg". Without a unit the stored value
        // is shown as it is, and null shows nothing.
        text = f->IsNull() ? QString() : !unit.isEmpty() ? Format(QStringLiteral("%.2f"), {f->AsFloat()}) + QLatin1Char(' ') + unit : f->AsString();
    };
    Inventory->FieldByName(QStringLiteral("Cost"))->OnGetText = [](TField* f, QString& text, bool) {
        const QString unit = f->DataSet()->FieldByName(QStringLiteral("Unit"))->AsString();
        // The %m format writes the amount in the system's currency style, followed by " / " and
        // the unit.
        text = f->IsNull() ? QString() : !unit.isEmpty() ? Format(QStringLiteral("%m"), {f->AsFloat()}) + QStringLiteral(" / ") + unit : f->AsString();
    };
    Inventory->AfterScroll = [this](TDataSet*) { SetButtons(); };
    grdInventory->DataSource()->SetDataSet(Inventory.get());
    SetupColumns(InventorySortOrder(tag));
    // The record may have been deleted or may no longer pass the options. The failed search is
    // ignored here.
    if (keep > 0)
        Inventory->Locate(QStringLiteral("InventoryID"), keep);
    // Called directly because AfterScroll need not fire, for example when the new list is empty.
    SetButtons();
}

// Matches the buttons to the current row. It runs after each scroll, each query and each action,
// and relies on the visibility set earlier: a hidden button is never enabled for edit, delete or
// transfer.
void TInventoryForm::SetButtons()
{
    const bool rows = Inventory && Inventory->Active() && !Inventory->IsEmpty();
    AdjustBtn->SetEnabled(rows);
    btnReports->SetEnabled(rows);
    bool transfer = false;
    if (rows) {
        // A failure in this test is shown and the record is then treated as no transfer, so the
        // remaining buttons still get their state.
        try {
            transfer = IsIventoryTransferRecord(Inventory.get(), QString());
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("InvForm.SetButtons()"));
        }
    }
    // A transfer record cannot be edited, though it can still be deleted.
    btnEdit->SetEnabled(rows && btnEdit->Visible() && !transfer);
    btnDelete->SetEnabled(rows && btnDelete->Visible());
    btnTransfer->SetEnabled(rows && btnTransfer->Visible());
    // Sorting and tools are switched off only when the list is empty while consumed batches are
    // hidden. An empty list without that option leaves them on.
    const bool blocked = cbxShowStatus->Checked() && !rows;
    btnTools->SetEnabled(!blocked);
    btnViewBy->SetEnabled(!blocked);
}

// The one path for the five record buttons, the double click and the Delete key. It runs the
// action for the tag, queries again if something changed and puts the cursor back.
void TInventoryForm::RecordAction(int tag)
{
    TButton* buttons[] = {btnAdd, AdjustBtn, btnDelete, btnEdit, btnTransfer};
    // The double click and the Delete key call this directly, so the button's state is tested here
    // too. The upper limit must follow the array.
    if (tag < 0 || tag > 4 || !buttons[tag]->Enabled())
        return;
    const bool rows = Inventory && !Inventory->IsEmpty();
    // With no current record, add still works and starts with the chemical type, while delete is
    // skipped because the number is not positive.
    int id = -1;
    int type = itaChemical;
    if (rows) {
        const int current = Inventory->FieldByName(QStringLiteral("InventoryID"))->AsInteger();
        if (current >= 1)
            id = current;
        const int t = Inventory->FieldByName(QStringLiteral("Type"))->AsInteger();
        if (t >= 1)
            type = t;
    }
    // Names the action in an error message: "btnAdd" gives "btnAddClick()".
    const QString routine = buttons[tag]->Name() + QStringLiteral("Click()");
    bool changed = false;
    try {
        switch (tag) {
        case 0: changed = AddPurchase(type, FOptions); break;
        case 1: changed = AddAdjustment(Inventory.get(), type, FOptions); break;
        case 3: changed = EditPurchaseOrAdjustment(Inventory.get(), type, FOptions); break;
        case 4: changed = AddTransfer(Inventory.get(), type, FOptions); break;
        case 2:
            // Any answer but yes leaves the record and the list alone.
            if (id > 0
                && AskYesNoCancel(Caption(), QStringLiteral("Confirmation"),
                                  QStringLiteral("\n") + QStringLiteral("Are you sure you want to Delete this record?"))
                       == TavMsgYes) {
                DeleteInventoryRecord(id);
                // Set after the delete, so an exception on the way leaves it false and the list is
                // not queried again.
                changed = true;
            }
            break;
        }
    } catch (const EDatabaseError& e) {
        // The action may have failed with the busy cursor on, so it is reset before the message
        // appears. The database error is caught first because it gets a message that also uses the
        // dataset.
        ResetBusyCursor();
        ShowDatasetError(e, Inventory.get(), routine);
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, routine);
    }
    if (changed)
        BuildQuery();
    // Returns to the record that was current before the action, even when nothing changed. After a
    // delete it is no longer found and the list goes to its first row.
    if (id > 0 && Inventory && !Inventory->Locate(QStringLiteral("InventoryID"), id))
        Inventory->First();
    SetButtons();
}

// Saves what ReadOptions reads, under the same names. The settings belong to the user, not to the
// client.
void TInventoryForm::FormClose()
{
    SetConfigBoolean(clUser, QStringLiteral("InvShowStatus"), cbxShowStatus->Checked());
    SetConfigBoolean(clUser, QStringLiteral("InvHideOld"), cbxHideOld->Checked());
    const int tag = SortTag();
    // With no entry ticked the earlier saved sort is left as it is.
    if (tag >= 0)
        SetConfigInteger(clUser, QStringLiteral("InvSortIndex"), tag);
}

// The dialog is a local object, so it and its dataset are gone when the call returns.
void ShowInventoryOfConsumablesForm(int options)
{
    // The Crop Diary edition opens the form only for option 1, the value that the main window's
    // command passes.
    if (EditionFlags.CropDiaryEdition && options != 1)
        return;
    PushBusyCursor();
    TInventoryForm form(nullptr, options);
    // The busy cursor covers only the building of the form. The first query runs later, when
    // ShowModal activates it.
    PopBusyCursor();
    form.ShowModal();
}

namespace {

// The inventory's dialogs for the libraries below it, and its command of the main window.
const bool InventoryInstalled = [] {
    // Runs as the program loads, so it only stores the functions and opens nothing.
    SetInventoryHooks({[](int options) { ShowInventoryOfConsumablesForm(options); }, AddPackageDialog, EditPackageDialog});
    RegisterAreaCommand(QStringLiteral("mniInvClick"), [](TScafoldForm&, TObject*) {
        ShowInventoryOfConsumablesForm(1);
        RefreshActiveForm(false);
    });
    return true;
}();

} // namespace
