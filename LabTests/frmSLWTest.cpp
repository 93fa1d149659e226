/*
 * Configures which laboratory test items and removal nutrients a site uses, and in what order. In
 * each item table UserPick carries the state: above zero means chosen and gives the position, zero
 * or null means available. The free functions change those picks inside write transactions, and
 * the form calls them and then reloads the page, so its grids show what the database holds. The
 * nutrient page works differently: moves stay in its two grids until the form closes, when all
 * picks are written together. A page must be activated after construction, since the constructor
 * builds the pages without loading them.
 */
#include "LabTests/frmSLWTest.h"

#include "Setup/CropItemMasters.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/ReadOnlyForms.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/SoilTestDepthsForm.h"
#include "LabTests/VirusTestTypesForm.h"
#include "LabTests/frmSoilTestEdit.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QScopeGuard>
#include <QStyle>

namespace {

// The crop growth-stage guides that go with a leaf or sap item leaving the chosen list.
QString GuideTableOf(const QString& table)
{
    // Table names compare without regard to case. Any other table yields an empty string, which
    // callers take as having no guides to delete.
    if (table.compare(QStringLiteral("LeafTest"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("CropLTGSGuide");
    if (table.compare(QStringLiteral("SapTest"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("CropSTGSGuide");
    return QString();
}

// Opens no transaction of its own; both callers run it inside theirs, so the guides go together
// with the pick or not at all.
void DeleteGuidesOf(const QString& table, const QString& longName)
{
    const QString guides = GuideTableOf(table);
    if (!guides.isEmpty())
        DeleteRecords(guides, QStringLiteral("LongName = :LongName"), {{"LongName", longName}});
}

// A grid of a page with its heading row and its label above it.
TkxStringGrid* ItemGrid(TTabSheet* page, const QString& name, const QString& caption, int left, int width)
{
    auto* label = new TLabel(page, name + QStringLiteral("Label"), caption);
    label->SetBounds(left, 6, width, 16);
    auto* grid = new TkxStringGrid(page, name);
    grid->SetBounds(left, 24, width, 292);
    // No fixed column and one fixed heading row, so data rows start at 1 throughout this code, and
    // a row index is one more than the matching list index.
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    return grid;
}

// The space bar in a grid does what a double-click does.
void OnSpaceBar(TkxStringGrid* grid, std::function<void()> action)
{
    // The action is captured by value in both handlers, because the parameter is gone by the time
    // a key or click arrives.
    grid->OnDblClick = [action](TObject*) { action(); };
    grid->OnKeyDown = [action](TObject*, Word& key, TShiftState) {
        if (key == VK_SPACE) {
            // Zeroing the key marks it as handled, so the grid does not also act on the space
            // after the action has run.
            key = 0;
            action();
        }
    };
}

bool IsVirusTable(const QString& table)
{
    return table.compare(QStringLiteral("VirusTest"), Qt::CaseInsensitive) == 0;
}

// Only T, in either case and with blanks trimmed, means text. Everything else, an empty field
// included, counts as numeric: " t " gives Text, "N" and "" give Num.
QString TypeWord(const QString& textOrNum)
{
    return textOrNum.trimmed().compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Text") : QStringLiteral("Num");
}

// Sets a grid's rows: a heading row and one row per entry, or one blank row for none.
void SetGridRows(TkxStringGrid* grid, int rows)
{
    // Never fewer than two rows, since the heading is a fixed row and needs a data row below it: 0
    // entries give 2 rows, 3 entries give 4. All data cells are blanked, but attached objects are
    // not freed here, so a grid that carries them must be cleared first.
    grid->SetRowCount(1 + std::max(rows, 1));
    for (int r = 1; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCells(c, r, QString());
}

// The grid has a non-blank row.
bool HasEntries(const TkxStringGrid* grid)
{
    // Looks at the first data cell alone. This works because an empty list is kept as one blank
    // row and entries are packed from row 1 down.
    return grid->RowCount() > 1 && !grid->Cells(0, 1).isEmpty();
}

// The headings of a grid; a "CA Code" column is left out while CA codes are hidden.
void SetHeadings(TkxStringGrid* grid, QStringList headings, bool keepCACode)
{
    if (!keepCACode && !ShowCACode)
        headings.removeAll(QStringLiteral("CA Code"));
    // The column count follows the headings that remain, so code filling the grid has to check
    // ColCount before it writes to an optional last column.
    grid->SetColCount(headings.size());
    for (int c = 0; c < headings.size(); ++c)
        grid->SetCells(c, 0, headings[c]);
}

// The first column and the middle ones take their widths, the last what is left of the grid.
void SetColumnWidths(TkxStringGrid* grid, int first)
{
    int used = 0;
    for (int c = 0; c < grid->ColCount() - 1; ++c) {
        const int w = c == 0 ? first : 70;
        grid->SetColWidths(c, w);
        used += w;
    }
    const int scroll = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int last = grid->Width() - 4 - used - scroll - 3;
    // When the other columns leave no room, the last one falls back to 70 and the grid becomes
    // wider than its frame.
    grid->SetColWidths(grid->ColCount() - 1, last > 0 ? last : 70);
}

} // namespace

QString LabTestItemTable(int page)
{
    // Indexed by the page constants, so the order here must follow theirs. The empty entry belongs
    // to the page that has no item table of this kind; a page number out of range also gives an
    // empty string.
    static const char* const tables[lpCount] = {"SoilTest", "LeafTest", "WaterTest", "", "SapTest", "HarvestTests", "SaltTest", "VirusTest", "BudTest"};
    return page >= 0 && page < lpCount ? QString::fromLatin1(tables[page]) : QString();
}

// Decides tab visibility only; every page is built whatever the answer. Nutrient removal and sap
// need their own option and also one of the two cropping options, and the harvest page stays
// hidden under any options.
bool LabTestPageShown(int page)
{
    const TProgramOptions& o = ProgramOptions;
    const bool cropping = o.Crops || o.Perennial;
    switch (page) {
    case lpSoil: return o.SoilTests;
    case lpLeaf: return o.LeafTests;
    case lpWater: return o.WaterTests;
    case lpNutrient: return o.NutrientRemoval && cropping;
    case lpSap: return o.Sap && cropping;
    case lpHarvest: return false;
    case lpSalt:
    case lpVirus:
    case lpBud: return ProgramFlags.HaldenCompanyFlag;
    default: return false;
    }
}

// One forward pass is enough, because each step moves the page on to the very number the loop
// tests next. With pages 2 and 3 hidden, a request for 2 becomes 3, then 4. It never goes back to
// an earlier page, and a result of lpCount means that nothing from the requested page onward is
// shown.
int LabTestStartPage(int page, const std::function<bool(int)>& shown)
{
    for (int p = 0; p < lpCount; ++p)
        if (page == p && !shown(p))
            page = p + 1;
    return page;
}

bool CanConfigureLabTests()
{
    if (IsAdminUser())
        return true;
    // For users who are not administrators each link of the rights chain may be null, and a gap
    // anywhere means no write access.
    TTavPermission* rights = TavPermission();
    return rights && rights->GlobalRights && rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite();
}

// Returns the position after the last chosen item: a highest pick of 7 gives 8. Callers ask for it
// inside their write transaction, just before they store it.
int GetNextUserPick(const QString& table)
{
    const int next = GetIntegerFromSQL(QStringLiteral("SELECT MAX(UserPick)+1 AS NextPick FROM ") + table);
    // An empty table has no maximum, and a table with nothing chosen may hold only nulls; whatever
    // comes back below 1 is raised to 1, as zero would mean not chosen.
    return next > 0 ? next : 1;
}

void IncludeTestItem(const QString& table, const QString& longName, const QString& virusTestType)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const int pick = GetNextUserPick(table);
    if (IsVirusTable(table)) {
        // A virus item is identified by its name and its test type together, so the type's text is
        // first turned into its id. An unknown type becomes 0 by the default given here.
        const int type = GetIntegerFromSQL(QStringLiteral("SELECT VirusTestTypeID FROM VirusTestTypes WHERE VirusTestType = :Type"),
                                           {{"Type", virusTestType}}, 0);
        ExecuteSQL(QStringLiteral("UPDATE VirusTest SET UserPick = :Pick WHERE (LongName = :LongName) AND (VirusTestTypeID = :Type)"),
                   {{"Pick", pick}, {"LongName", longName}, {"Type", type}});
    } else {
        // The table name cannot be a query parameter and is put into the text; the values are
        // bound.
        ExecuteSQL(QStringLiteral("UPDATE %1 SET UserPick = :Pick WHERE LongName = :LongName").arg(table), {{"Pick", pick}, {"LongName", longName}});
    }
    transaction.Commit();
}

void ExcludeTestItem(const QString& table, const QString& longName)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // Deleting the guides and clearing the pick share one transaction. For tables without
    // growth-stage guides this step does nothing.
    DeleteGuidesOf(table, longName);
    ExecuteSQL(QStringLiteral("UPDATE %1 SET UserPick = 0 WHERE LongName = :LongName").arg(table), {{"LongName", longName}});
    transaction.Commit();
}

// Adds the remaining items after those already chosen, leaving the existing picks alone. With a
// highest pick of 4 and three items left, these get 5, 6 and 7 in name order.
void IncludeAllTestItems(const QString& table)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    int pick = GetNextUserPick(table);
    const auto q = OpenQuery(QStringLiteral("SELECT Id FROM %1 WHERE (UserPick < 1) OR (UserPick IS NULL) ORDER BY LongName, Id").arg(table), ooReRaise);
    for (; !q->Eof(); q->Next()) {
        transaction.CheckOpen();
        // Updates by Id rather than by name, so rows that share a LongName still get a number
        // each.
        ExecuteSQL(QStringLiteral("UPDATE %1 SET UserPick = :Pick WHERE Id = :Id").arg(table), {{"Pick", pick++}, {"Id", q->FieldByName("Id")->AsInteger()}});
    }
    transaction.Commit();
}

void ExcludeAllTestItems(const QString& table)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The names must be read and their guides deleted before the picks are cleared below, because
    // the query finds the chosen items by UserPick above zero.
    const auto q = OpenQuery(QStringLiteral("SELECT LongName FROM %1 WHERE UserPick > 0 ORDER BY UserPick").arg(table), ooReRaise);
    for (; !q->Eof(); q->Next()) {
        transaction.CheckOpen();
        DeleteGuidesOf(table, q->FieldByName("LongName")->AsString());
    }
    ExecuteSQL(QStringLiteral("UPDATE %1 SET UserPick = 0 WHERE UserPick > 0").arg(table));
    transaction.Commit();
}

// Each item takes the other's position: with the first at 3 and the second at 5, the first becomes
// 5 and the second 3. The picks come from the caller, as they were when its grid was loaded, and
// are not read again here.
void SwapTestItemPicks(const QString& table, const QString& first, int firstPick, const QString& second, int secondPick)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const QString set = QStringLiteral("UPDATE %1 SET UserPick = :Pick WHERE LongName = :LongName").arg(table);
    ExecuteSQL(set, {{"Pick", secondPick}, {"LongName", first}});
    ExecuteSQL(set, {{"Pick", firstPick}, {"LongName", second}});
    transaction.Commit();
}

void SaveNutrientPicks(const QStringList& available, const QStringList& chosen)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // Rows that already hold the wanted pick are skipped. The test for null is needed because in
    // SQL a comparison of null with a value is not true, so such rows would otherwise never be
    // updated. Names match without regard to case.
    const QString set = QStringLiteral("UPDATE MasterNutrients SET UserPick = :Pick WHERE (UCase(Nutrient) = UCase(:Nutrient)) AND "
                                       "((UserPick IS NULL) OR (UserPick <> :Pick))");
    for (const QString& n : available)
        ExecuteSQL(set, {{"Pick", 0}, {"Nutrient", n}});
    // The position in the list becomes the pick, so a chosen list of three is stored as 1, 2, 3
    // and any gaps from earlier picks close up.
    for (int i = 0; i < chosen.size(); ++i)
        ExecuteSQL(set, {{"Pick", i + 1}, {"Nutrient", chosen[i]}});
    transaction.Commit();
}

// --- the form ---------------------------------------------------------------------------------------

TfrmSLWTest::TfrmSLWTest(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmSLWTest"))
{
    SetCaption(QStringLiteral("Configure Laboratory Test Items"));
    SetDialogLook(*this, 660, 440);
    SetHelpContext(15200);
    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetBounds(8, 8, 644, 384);
    PageControl1->SetAnchors(akLeft | akTop | akRight | akBottom);
    // The pages are built in tab order. They must all exist before the code below, which puts
    // buttons on two of the sheets and walks through every entry of Pages.
    BuildItemsPage(lpSoil, QStringLiteral("tsSoil"), QStringLiteral("Soil Test Items"), QStringLiteral("Soil"));
    BuildItemsPage(lpLeaf, QStringLiteral("tsLeaf"), QStringLiteral("Leaf Test Items"), QStringLiteral("Leaf"));
    BuildItemsPage(lpWater, QStringLiteral("tsWater"), QStringLiteral("Water Test Items"), QStringLiteral("Water"));
    BuildNutrientPage();
    BuildItemsPage(lpSap, QStringLiteral("Sap"), QStringLiteral("Sap Test Items"), QStringLiteral("Sap"));
    BuildItemsPage(lpHarvest, QStringLiteral("tbsHarvestTests"), QStringLiteral("Harvest Tests"), QStringLiteral("Harvest"));
    BuildItemsPage(lpSalt, QStringLiteral("tsSalt"), QStringLiteral("Salt Test Items"), QStringLiteral("Salt"));
    BuildItemsPage(lpVirus, QStringLiteral("tsVirus"), QStringLiteral("Virus Test Items"), QStringLiteral("Virus"));
    BuildItemsPage(lpBud, QStringLiteral("tsBud"), QStringLiteral("Bud Dissections"), QStringLiteral("Bud Dissection"));

    btnTestDepths = new TButton(Pages[lpSoil].Sheet, QStringLiteral("btnTestDepths"), QStringLiteral("Maintain List of Test Depths..."));
    btnTestDepths->SetBounds(8, 324, 200, 25);
    btnTestDepths->SetVisible(!ProgramFlags.OrvaneCompanyFlag);
    btnTestDepths->OnClick = [](TObject*) { ShowSoilTestDepths(); };
    btnVirusTestTypes = new TButton(Pages[lpVirus].Sheet, QStringLiteral("btnVirusTestTypes"), QStringLiteral("Maintain List of Test Types..."));
    btnVirusTestTypes->SetBounds(8, 324, 200, 25);
    // The virus grids show test type names taken from the table maintained in that dialog, so the
    // page is loaded again once it returns.
    btnVirusTestTypes->OnClick = [this](TObject*) {
        ShowVirusTestTypes();
        LoadPage(lpVirus);
    };

    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(569, 404, 83, 25);
    btnClose->SetAnchors(akRight | akBottom);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);

    for (int p = 0; p < lpCount; ++p)
        Pages[p].Sheet->SetTabVisible(LabTestPageShown(p));
    PageControl1->OnChange = [this](TObject*) { PageChanged(); };
    // The nutrient picks are stored on any way of closing the form; there is no cancel that drops
    // them.
    OnClose = [this](TObject*, TCloseAction&) { SaveNutrients(); };
    DoCreate();

    // FWrite has to be settled before the first page is loaded, because loading uses it to enable
    // the buttons and the change handlers test it.
    FWrite = CanConfigureLabTests();
    if (!FWrite)
        SetFormReadOnly(this);
}

// The grids hold bare pointers to the TLabTest objects, so these are freed here while the grids
// still exist. Pages already cleared hold nulls and pass through unharmed.
TfrmSLWTest::~TfrmSLWTest()
{
    for (int p = 0; p < lpCount; ++p)
        FreeLabTests(p);
}

// The page number is captured by value in each handler, so one set of click methods serves every
// item page through Pages[page]. The name is also the prefix of the control names, which keeps
// them distinct between pages.
void TfrmSLWTest::BuildItemsPage(int page, const QString& name, const QString& caption, const QString& kind)
{
    TItemsPage& pg = Pages[page];
    pg.Table = LabTestItemTable(page);
    pg.Sheet = new TTabSheet(PageControl1, name, caption);
    const QString prefix = name;
    pg.Available = ItemGrid(pg.Sheet, prefix + QStringLiteral("Available"), QStringLiteral("Available Test Items"), 8, 200);
    pg.Chosen = ItemGrid(pg.Sheet, prefix + QStringLiteral("Chosen"), QStringLiteral("Selected Test Items"), 264, 320);
    auto button = [&](const char* suffix, const QString& text, int left, int top, int width) {
        auto* b = new TButton(pg.Sheet, prefix + QString::fromLatin1(suffix), text);
        b->SetBounds(left, top, width, 25);
        return b;
    };
    pg.Include = button("Include", QStringLiteral(">"), 216, 60, 40);
    pg.IncludeAll = button("IncludeAll", QStringLiteral(">>"), 216, 92, 40);
    pg.Exclude = button("Exclude", QStringLiteral("<"), 216, 140, 40);
    pg.ExcludeAll = button("ExcludeAll", QStringLiteral("<<"), 216, 172, 40);
    pg.Up = button("Up", QStringLiteral("Up"), 592, 60, 44);
    pg.Down = button("Down", QStringLiteral("Down"), 592, 92, 44);
    pg.Up->SetTag(0);
    pg.Down->SetTag(1);
    pg.Add = button("Add", QStringLiteral("&Add %1 Test Item").arg(kind), 216, 324, 180);
    pg.Edit = button("Edit", QStringLiteral("&Edit %1 Test Item").arg(kind), 404, 324, 180);
    pg.Up->SetHint(QStringLiteral("Move selected item up"));
    pg.Down->SetHint(QStringLiteral("Move selected item down"));
    pg.Include->OnClick = [this, page](TObject*) { IncludeClick(page); };
    pg.IncludeAll->OnClick = [this, page](TObject*) { IncludeAllClick(page); };
    pg.Exclude->OnClick = [this, page](TObject*) { ExcludeClick(page); };
    pg.ExcludeAll->OnClick = [this, page](TObject*) { ExcludeAllClick(page); };
    pg.Up->OnClick = [this, page](TObject*) { MoveClick(page, false); };
    pg.Down->OnClick = [this, page](TObject*) { MoveClick(page, true); };
    pg.Add->OnClick = [this, page](TObject*) { AddClick(page); };
    pg.Edit->OnClick = [this, page](TObject*) { EditClick(page); };
    OnSpaceBar(pg.Available, [this, page] { IncludeClick(page); });
    OnSpaceBar(pg.Chosen, [this, page] { ExcludeClick(page); });
}

// The grids and buttons are kept in members of their own. Available and Chosen of this Pages entry
// are not set here, so the methods that work through those two must not be called for the nutrient
// page.
void TfrmSLWTest::BuildNutrientPage()
{
    TItemsPage& pg = Pages[lpNutrient];
    pg.Sheet = new TTabSheet(PageControl1, QStringLiteral("tbsNutrient"), QStringLiteral("Nutrient Removal Items"));
    grdNutrient = ItemGrid(pg.Sheet, QStringLiteral("grdNutrient"), QStringLiteral("Available Nutrients"), 8, 200);
    grdSelNutrient = ItemGrid(pg.Sheet, QStringLiteral("grdSelNutrient"), QStringLiteral("Selected Nutrients"), 264, 320);
    auto button = [&](const char* name, const QString& text, int left, int top, int width) {
        auto* b = new TButton(pg.Sheet, QString::fromLatin1(name), text);
        b->SetBounds(left, top, width, 25);
        return b;
    };
    btnNutrientInclude = button("btnNutrientInclude", QStringLiteral(">"), 216, 60, 40);
    btnNutrientIncludeAll = button("btnNutrientIncludeAll", QStringLiteral(">>"), 216, 92, 40);
    btnNutrientExclude = button("btnNutrientExclude", QStringLiteral("<"), 216, 140, 40);
    btnNutrientExcludeAll = button("btnNutrientExcludeAll", QStringLiteral("<<"), 216, 172, 40);
    btnNutrientUp = button("btnNutrientUp", QStringLiteral("Up"), 592, 60, 44);
    btnNutrientDown = button("btnNutrientDown", QStringLiteral("Down"), 592, 92, 44);
    btnAddNutrient = button("btnAddNutrient", QStringLiteral("&Add Nutrient"), 216, 324, 180);
    btnEditNutrient = button("btnEditNutrient", QStringLiteral("&Edit Nutrient"), 404, 324, 180);
    btnNutrientInclude->OnClick = [this](TObject*) { MoveNutrient(grdNutrient, grdSelNutrient, false); };
    btnNutrientIncludeAll->OnClick = [this](TObject*) { MoveNutrient(grdNutrient, grdSelNutrient, true); };
    btnNutrientExclude->OnClick = [this](TObject*) { MoveNutrient(grdSelNutrient, grdNutrient, false); };
    btnNutrientExcludeAll->OnClick = [this](TObject*) { MoveNutrient(grdSelNutrient, grdNutrient, true); };
    btnNutrientUp->OnClick = [this](TObject*) { MoveNutrientRow(false); };
    btnNutrientDown->OnClick = [this](TObject*) { MoveNutrientRow(true); };
    btnAddNutrient->OnClick = [this](TObject*) { AddNutrientClick(); };
    btnEditNutrient->OnClick = [this](TObject*) { EditNutrientClick(); };
    OnSpaceBar(grdNutrient, [this] { MoveNutrient(grdNutrient, grdSelNutrient, false); });
    OnSpaceBar(grdSelNutrient, [this] { MoveNutrient(grdSelNutrient, grdNutrient, false); });
}

void TfrmSLWTest::ActivatePage(int page)
{
    PageControl1->SetActivePage(Pages[page].Sheet);
    // Clearing the flag forces a fresh read of the nutrients. The direct call below loads the page
    // whether or not setting the active page has raised a change event.
    FNutrientsLoaded = false;
    PageChanged();
}

void TfrmSLWTest::PageChanged()
{
    // The page being left gives up its row objects now; its grids are filled again when the user
    // returns to it.
    if (FCurrentPage >= 0)
        FreeLabTests(FCurrentPage);
    FCurrentPage = -1;
    for (int p = 0; p < lpCount; ++p)
        if (Pages[p].Sheet == PageControl1->ActivePage())
            FCurrentPage = p;
    // Item pages are read anew at each visit, as their changes are already stored. The nutrient
    // page is read once per activation.
    if (FCurrentPage == lpNutrient)
        LoadNutrients();
    else if (FCurrentPage >= 0)
        LoadPage(FCurrentPage);
}

// Frees the objects behind the chosen rows. It may be called repeatedly for the same page, as
// LoadPage, PageChanged and the destructor do: each pointer is nulled after deletion, and deleting
// null has no effect. A page without a chosen grid is passed over.
void TfrmSLWTest::FreeLabTests(int page)
{
    TkxStringGrid* grid = Pages[page].Chosen;
    if (!grid)
        return;
    for (int r = 1; r < grid->RowCount(); ++r) {
        delete grid->Objects(0, r);
        grid->SetObjects(0, r, nullptr);
    }
}

void TfrmSLWTest::LoadPage(int page)
{
    TItemsPage& pg = Pages[page];
    const bool virus = page == lpVirus;
    // Must come before the grid is resized below: a shorter list would drop rows whose objects
    // could then no longer be reached.
    FreeLabTests(page);
    SetHeadings(pg.Available, {QStringLiteral("Test Item"), QStringLiteral("Type")}, true);
    // The third column is the test type on the virus page, where it is always kept, and the CA
    // code elsewhere, where it disappears while CA codes are hidden.
    SetHeadings(pg.Chosen,
                {QStringLiteral("Selected Test Item"), QStringLiteral("Guide"), virus ? QStringLiteral("Test Type") : QStringLiteral("CA Code")}, virus);
    if (!virus) {
        SetColumnWidths(pg.Available, 100);
        SetColumnWidths(pg.Chosen, 170);
    }
    // An inner join, so a virus item whose type id has no match in VirusTestTypes is listed in
    // neither grid.
    const QString join = QStringLiteral(" INNER JOIN VirusTestTypes ON VirusTestTypes.VirusTestTypeID = VirusTest.VirusTestTypeID ");
    const auto available = OpenQuery(virus ? QStringLiteral("SELECT LongName, TextOrNum, VirusTestType FROM VirusTest") + join +
                                                 QStringLiteral("WHERE (UserPick = 0) OR (UserPick IS NULL) ORDER BY LongName")
                                           : QStringLiteral("SELECT LongName, TextOrNum FROM %1 WHERE (UserPick = 0) OR (UserPick IS NULL) ORDER BY LongName")
                                                 .arg(pg.Table),
                                     ooReRaise);
    int rows = 0;
    // The rows are counted in a pass of their own, because the grid must have its size before the
    // second pass fills it.
    for (available->First(); !available->Eof(); available->Next())
        ++rows;
    SetGridRows(pg.Available, rows);
    int r = 1;
    if (virus)
        FAvailableTypes.clear();
    for (available->First(); !available->Eof(); available->Next(), ++r) {
        pg.Available->SetCells(0, r, available->FieldByName("LongName")->AsString());
        pg.Available->SetCells(1, r, TypeWord(available->FieldByName("TextOrNum")->AsString()));
        // Kept in step with the grid, one entry per row: the type of row r is at index r - 1.
        if (virus)
            FAvailableTypes << available->FieldByName("VirusTestType")->AsString();
    }
    // Both queries name their third column Last, so the loop below fills it the same way for a
    // test type and a CA code.
    const auto chosen = OpenQuery(virus ? QStringLiteral("SELECT LongName, UserPick, TextOrNum, GuideLow, GuideHigh, VirusTestType AS Last FROM VirusTest") +
                                              join + QStringLiteral("WHERE UserPick > 0 ORDER BY UserPick, LongName")
                                        : QStringLiteral("SELECT LongName, UserPick, TextOrNum, GuideLow, GuideHigh, CACode AS Last FROM %1 WHERE UserPick > 0 "
                                                         "ORDER BY UserPick, LongName")
                                              .arg(pg.Table),
                                  ooReRaise);
    rows = 0;
    for (chosen->First(); !chosen->Eof(); chosen->Next())
        ++rows;
    SetGridRows(pg.Chosen, rows);
    r = 1;
    for (chosen->First(); !chosen->Eof(); chosen->Next(), ++r) {
        const QString name = chosen->FieldByName("LongName")->AsString();
        const QString type = TypeWord(chosen->FieldByName("TextOrNum")->AsString());
        pg.Chosen->SetCells(0, r, QStringLiteral("%1 (%2)").arg(name, type));
        const double low = chosen->FieldByName("GuideLow")->AsFloat(), high = chosen->FieldByName("GuideHigh")->AsFloat();
        // A guide range appears for numeric items when either limit is not zero: 0 and 5 show as
        // "0 - 5", while 0 and 0 count as no guide and leave the cell blank.
        if (type == QLatin1String("Num") && (low != 0 || high != 0))
            pg.Chosen->SetCells(1, r, QStringLiteral("%1 - %2").arg(FloatToStr(low), FloatToStr(high)));
        if (pg.Chosen->ColCount() > 2)
            pg.Chosen->SetCells(2, r, chosen->FieldByName("Last")->AsString());
        // The cell shows the name with its type added, such as "Zinc (Num)", which would not match
        // a LongName. The object keeps the plain name and the pick for the click handlers.
        pg.Chosen->SetObjects(0, r, new TLabTest(name, chosen->FieldByName("UserPick")->AsInteger()));
    }
    const bool anyAvailable = HasEntries(pg.Available), anyChosen = HasEntries(pg.Chosen);
    // Row 1 exists even in an empty grid, so this selection is valid in every case.
    pg.Available->MoveCurrent(0, 1);
    pg.Chosen->MoveCurrent(0, 1);
    pg.Include->SetEnabled(FWrite && anyAvailable);
    pg.IncludeAll->SetEnabled(FWrite && anyAvailable);
    pg.Exclude->SetEnabled(FWrite && anyChosen);
    pg.ExcludeAll->SetEnabled(FWrite && anyChosen);
    pg.Edit->SetEnabled(FWrite && anyChosen);
    pg.Up->SetEnabled(FWrite && anyChosen);
    pg.Down->SetEnabled(FWrite && anyChosen);
    pg.Add->SetEnabled(FWrite);
}

QString TfrmSLWTest::CurrentAvailable(int page) const
{
    const TkxStringGrid* grid = Pages[page].Available;
    // Gives an empty string when no data row is current and also on the blank row of an empty
    // grid; the caller treats both as nothing selected.
    return grid->Row() >= 1 && grid->Row() < grid->RowCount() ? grid->Cells(0, grid->Row()) : QString();
}

// The common frame of the database changes on item pages: it refuses without write access, runs
// the change, and reloads the page whether that succeeded or failed. The callback runs before this
// returns, so callers may capture their locals by reference.
void TfrmSLWTest::Change(int page, const std::function<void()>& change, const QString& context)
{
    if (!FWrite)
        return;
    try {
        // An abort is passed on after the reload, without a message. Any other error is shown and
        // goes no further, and control then reaches the reload at the end.
        change();
    } catch (const EAbort&) {
        LoadPage(page);
        throw;
    } catch (const std::exception& e) {
        ShowError(e, context);
    }
    LoadPage(page);
}

void TfrmSLWTest::IncludeClick(int page)
{
    const QString name = CurrentAvailable(page);
    if (name.isEmpty())
        return;
    const int row = Pages[page].Available->Row();
    // The virus page keeps each available row's test type beside the grid.
    const QString virusType = page == lpVirus && row >= 1 && row <= FAvailableTypes.size() ? FAvailableTypes[row - 1] : QString();
    Change(page, [&] { IncludeTestItem(Pages[page].Table, name, virusType); }, QStringLiteral("TfrmSLWTest.Include()"));
}

void TfrmSLWTest::ExcludeClick(int page)
{
    TkxStringGrid* grid = Pages[page].Chosen;
    // The blank row of an empty grid carries no object, so the cast gives null and nothing
    // happens.
    auto* test = grid->Row() >= 1 ? dynamic_cast<TLabTest*>(grid->Objects(0, grid->Row())) : nullptr;
    if (!test)
        return;
    const QString name = test->LongName;
    Change(page, [&] { ExcludeTestItem(Pages[page].Table, name); }, QStringLiteral("TfrmSLWTest.Exclude()"));
}

void TfrmSLWTest::IncludeAllClick(int page)
{
    Change(page, [&] { IncludeAllTestItems(Pages[page].Table); }, QStringLiteral("TfrmSLWTest.IncludeAll()"));
}

void TfrmSLWTest::ExcludeAllClick(int page)
{
    Change(page, [&] { ExcludeAllTestItems(Pages[page].Table); }, QStringLiteral("TfrmSLWTest.ExcludeAll()"));
}

void TfrmSLWTest::MoveClick(int page, bool down)
{
    TkxStringGrid* grid = Pages[page].Chosen;
    const int row = grid->Row();
    const int other = down ? row + 1 : row - 1;
    // Up from row 1 would reach the heading and down from the last row would leave the grid; both
    // are ignored.
    if (row < 1 || other < 1 || other >= grid->RowCount())
        return;
    auto* a = dynamic_cast<TLabTest*>(grid->Objects(0, row));
    auto* b = dynamic_cast<TLabTest*>(grid->Objects(0, other));
    if (!a || !b)
        return;
    // The names and picks are copied because the reload inside Change deletes both objects, and
    // the first name is still needed afterwards.
    const QString first = a->LongName, second = b->LongName;
    const int firstPick = a->UserPick, secondPick = b->UserPick;
    Change(page, [&] { SwapTestItemPicks(Pages[page].Table, first, firstPick, second, secondPick); }, QStringLiteral("TfrmSLWTest.Move()"));
    // Reloading puts the selection back on row 1, so the moved item is looked up by name and
    // selected again. Repeated clicks then carry the same item further.
    for (int r = 1; r < grid->RowCount(); ++r)
        if (auto* t = dynamic_cast<TLabTest*>(grid->Objects(0, r)); t && t->LongName == first)
            grid->MoveCurrent(0, r);
}

void TfrmSLWTest::AddClick(int page)
{
    if (!FWrite)
        return;
    // The condition is meant to match no row: it yields an empty but editable dataset with the
    // table's fields, into which the dialog can add a record.
    const auto items = OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE Id = -1").arg(Pages[page].Table), ooLive | ooReRaise);
    AddTestItem(items.get(), Pages[page].Table);
    LoadPage(page);
    Pages[page].Available->SetFocus();
}

void TfrmSLWTest::EditClick(int page)
{
    TkxStringGrid* grid = Pages[page].Chosen;
    auto* test = grid->Row() >= 1 ? dynamic_cast<TLabTest*>(grid->Objects(0, grid->Row())) : nullptr;
    if (!FWrite || !test)
        return;
    // The name is read from the row object here, before LoadPage below deletes it; test must not
    // be used after that call.
    const auto items = OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE UCase(LongName) = UCase(:LongName)").arg(Pages[page].Table),
                                 {{"LongName", test->LongName}}, ooLive | ooReRaise);
    if (!items->IsEmpty())
        EditTestItem(items.get(), Pages[page].Table);
    LoadPage(page);
    Pages[page].Chosen->SetFocus();
}

// --- the nutrient page ------------------------------------------------------------------------------

void TfrmSLWTest::LoadNutrients()
{
    // A second read would replace the grids with the stored picks and lose moves not yet saved, so
    // returning to the tab keeps what is there.
    if (FNutrientsLoaded)
        return;
    FNutrientsLoaded = true;
    // Fills either grid. Both have the same two columns, with the CA code always present, so a row
    // can be moved across cell by cell.
    auto fill = [](TkxStringGrid* grid, const QString& heading, const QString& sql) {
        SetHeadings(grid, {heading, QStringLiteral("CA Code")}, true);
        const auto q = OpenQuery(sql, ooReRaise);
        int rows = 0;
        for (q->First(); !q->Eof(); q->Next())
            ++rows;
        SetGridRows(grid, rows);
        int r = 1;
        for (q->First(); !q->Eof(); q->Next(), ++r) {
            grid->SetCells(0, r, q->FieldByName("Nutrient")->AsString());
            grid->SetCells(1, r, q->FieldByName("CACode")->AsString());
        }
        grid->MoveCurrent(0, 1);
    };
    fill(grdNutrient, QStringLiteral("Nutrients"),
         QStringLiteral("Select Nutrient, CACode from MasterNutrients Where (UserPick = 0) or (UserPick is Null) Order by Nutrient"));
    fill(grdSelNutrient, QStringLiteral("Selected Nutrients"),
         QStringLiteral("Select Nutrient, CACode from MasterNutrients Where (UserPick > 0) Order by UserPick, Nutrient"));
    UpdateNutrientButtons();
}

void TfrmSLWTest::UpdateNutrientButtons()
{
    const bool available = HasEntries(grdNutrient), chosen = HasEntries(grdSelNutrient);
    btnNutrientInclude->SetEnabled(FWrite && available);
    btnNutrientIncludeAll->SetEnabled(FWrite && available);
    btnNutrientExclude->SetEnabled(FWrite && chosen);
    btnNutrientExcludeAll->SetEnabled(FWrite && chosen);
    btnNutrientUp->SetEnabled(FWrite && chosen);
    btnNutrientDown->SetEnabled(FWrite && chosen);
    btnEditNutrient->SetEnabled(FWrite && chosen);
    btnAddNutrient->SetEnabled(FWrite);
}

// Moves one or all rows between the two grids, in either direction, without touching the database.
// Moved rows go to the end of the target; they are not sorted in.
void TfrmSLWTest::MoveNutrient(TkxStringGrid* from, TkxStringGrid* to, bool all)
{
    if (!FWrite || !HasEntries(from))
        return;
    auto append = [to](const QString& name, const QString& code) {
        int r = to->RowCount();
        // An empty target already has its blank row 1, which is used first; otherwise the grid
        // grows by one. With a heading and three entries, RowCount is 4, so the new entry goes
        // into row 4 and the count becomes 5.
        if (!HasEntries(to))
            r = 1;
        else
            to->SetRowCount(r + 1);
        to->SetCells(0, r, name);
        to->SetCells(1, r, code);
    };
    if (all) {
        for (int r = 1; r < from->RowCount(); ++r)
            append(from->Cells(0, r), from->Cells(1, r));
        SetGridRows(from, 0);
    } else {
        const int row = from->Row();
        if (row < 1 || row >= from->RowCount() || from->Cells(0, row).isEmpty())
            return;
        append(from->Cells(0, row), from->Cells(1, row));
        // The rows below move up by one over the removed row, and the last is then cut off.
        // Removing row 2 of a grid with three entries copies row 3 into row 2 and leaves a
        // RowCount of 3.
        for (int r = row; r < from->RowCount() - 1; ++r)
            for (int c = 0; c < from->ColCount(); ++c)
                from->SetCells(c, r, from->Cells(c, r + 1));
        // The last remaining entry is blanked instead of removed, which keeps the one blank row
        // that HasEntries reads as empty.
        if (from->RowCount() > 2)
            from->SetRowCount(from->RowCount() - 1);
        else
            SetGridRows(from, 0);
        // The selection stays at the same row, now holding the next entry, or steps back to the
        // new last row if the removed one was at the end.
        from->MoveCurrent(0, std::min(row, from->RowCount() - 1));
    }
    FNutrientsChanged = true;
    UpdateNutrientButtons();
}

void TfrmSLWTest::MoveNutrientRow(bool down)
{
    const int row = grdSelNutrient->Row();
    const int other = down ? row + 1 : row - 1;
    if (!FWrite || row < 1 || other < 1 || other >= grdSelNutrient->RowCount())
        return;
    // Swapping the cell texts is all a move needs here, since the position in this grid becomes
    // the pick when the form closes.
    for (int c = 0; c < grdSelNutrient->ColCount(); ++c) {
        const QString text = grdSelNutrient->Cells(c, row);
        grdSelNutrient->SetCells(c, row, grdSelNutrient->Cells(c, other));
        grdSelNutrient->SetCells(c, other, text);
    }
    grdSelNutrient->MoveCurrent(0, other);
    FNutrientsChanged = true;
}

void TfrmSLWTest::AddNutrientClick()
{
    if (!FWrite)
        return;
    const auto nutrients = OpenQuery(QStringLiteral("SELECT * FROM MasterNutrients WHERE NutrientID = -1"), ooLive | ooReRaise);
    if (!AddMasterNutrient(nutrients.get()))
        return;
    // The new nutrient is appended by hand, because loading the grids again would discard moves
    // that are not yet saved.
    int r = grdNutrient->RowCount();
    if (!HasEntries(grdNutrient))
        r = 1;
    else
        grdNutrient->SetRowCount(r + 1);
    grdNutrient->SetCells(0, r, nutrients->FieldByName("Nutrient")->AsString());
    grdNutrient->SetCells(1, r, nutrients->FieldByName("CACode")->AsString());
    FNutrientsChanged = true;
    UpdateNutrientButtons();
}

void TfrmSLWTest::EditNutrientClick()
{
    const int row = grdSelNutrient->Row();
    if (!FWrite || row < 1 || grdSelNutrient->Cells(0, row).isEmpty())
        return;
    const auto nutrients = OpenQuery(QStringLiteral("SELECT * FROM MasterNutrients WHERE UCase(Nutrient) = UCase(:Nutrient)"),
                                     {{"Nutrient", grdSelNutrient->Cells(0, row)}}, ooLive | ooReRaise);
    if (nutrients->IsEmpty() || !EditMasterNutrient(nutrients.get()))
        return;
    // The name must be copied back after an edit: saving finds nutrients by the text in the grid,
    // and a renamed one would no longer match under its old name.
    grdSelNutrient->SetCells(0, row, nutrients->FieldByName("Nutrient")->AsString());
    grdSelNutrient->SetCells(1, row, nutrients->FieldByName("CACode")->AsString());
    FNutrientsChanged = true;
}

// Runs when the form closes and writes both lists in a single transaction. Nothing is written when
// no nutrient was changed or the user may not write.
void TfrmSLWTest::SaveNutrients()
{
    if (!FNutrientsChanged || !FWrite)
        return;
    // Cleared before the write, so a further close event does not store the same lists again.
    FNutrientsChanged = false;
    auto names = [](const TkxStringGrid* grid) {
        QStringList list;
        // Skips the blank row of an empty grid, which would otherwise enter the list as a nutrient
        // without a name.
        for (int r = 1; r < grid->RowCount(); ++r)
            if (!grid->Cells(0, r).isEmpty())
                list << grid->Cells(0, r);
        return list;
    };
    TCursorGuard busy;
    try {
        SaveNutrientPicks(names(grdNutrient), names(grdSelNutrient));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmSLWTest.SaveNutrients()"));
    }
}

void ShowLabTestItemsSetup(int page)
{
    TfrmSLWTest form;
    // Asks the tabs of the built form rather than the options, so the start page is one the user
    // can really see.
    const int start = LabTestStartPage(page, [&form](int p) { return form.Pages[p].Sheet->TabVisible(); });
    // No visible page from the requested one onward: the caller gets an exception and the dialog
    // does not open.
    if (start >= lpCount)
        throw Exception(QStringLiteral("Test Items page not available!?"));
    form.ActivatePage(start);
    form.ShowModal();
}
