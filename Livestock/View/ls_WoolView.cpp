/*
 * Shows the wool records of the current client's shearings: a tree of shearings by year on the
 * left, and three pages for mobs and lots, test results, and income against costs. ShowWoolSystem
 * creates the single form or finds it again, docks its panel in the main window and calls Reload,
 * which rebuilds the tree. Selections and page changes end in DateListClick, which sets
 * FShearingID and fills just the visible page. The commands work on that FShearingID and then
 * refresh through DateListClick or Reload. FLoading silences the tree's events during a rebuild,
 * and FCostGuard stops the cost boxes from answering their own updates.
 */
#include "Livestock/View/ls_WoolView.h"

#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wool/WoolBook.h"
#include "Livestock/Wool/WoolForms.h"
#include "Livestock/Wool/fmWoolSuperSummary.h"
#include "Livestock/Wool/lsShearings.h"
#include "Livestock/Wool/ls_NewShearingForm.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// Holds the one view of the program. The QPointer turns null by itself when the form is destroyed,
// so a stale pointer is never handed out and the next opening makes a new form.
QPointer<Tls_WoolView>& ViewInstance()
{
    static QPointer<Tls_WoolView> view;
    return view;
}

const QString ViewCaption = QStringLiteral("Wool System");

// An amount of money as the view's labels show it, a space after the figure.
QString WoolMoney(double v)
{
    return Format(QStringLiteral("%m "), {v});
}

// Writes two decimals with a point and no thousands separators, so 1234.5 becomes "1234.50".
// EditValue reads this text back to the same figure, which the cost boxes depend on because their
// text is the only store of an edited cost.
QString Plain2(double v)
{
    return QString::asprintf("%.2f", v);
}

// Reads a typed amount after dropping all characters but digits, points and minus signs, so
// "$1,250.50" gives 1250.5. Text that is empty or still no number, such as "1-2", gives 0 rather
// than an error.
double EditValue(TEdit* e)
{
    QString t = e->Text();
    t.remove(QRegularExpression(QStringLiteral("[^0-9.\\-]")));
    return t.toDouble();
}

// The income page: caption and summary field of each text, in the page's order.
struct TIncomeRow {
    const char* Caption;
    // Used to build the names of the two labels, as "lb" plus this text. The figure itself is not
    // looked up by it but matched by position in ShowSummary.
    const char* Name;
};
// The order is shared with the values array in ShowSummary, which fills the labels by index.
// Moving, adding or removing an entry here needs the same change there, and in the count of 15
// used by both loops.
const TIncomeRow IncomeRows[15] = {
    {"Total Greasy Kilograms", "SumTotGfw"}, {"Tally Shorn", "SumTally"},           {"Total Bales", "SumBales"},
    {"Lambs", "SumLambs"},                   {"Average Bale Weight", "AvWgt"},      {"Number of Lots", "SumLots"},
    {"Avg. Greasy Fleece Weight", "AvGfw"},  {"Average Yield %", "Aveyield"},       {"Number Bales: Fleeces", "SumFlcs"},
    {"Total Kilograms Clean", "SumTotCfw"},  {"Number Bales: Pieces", "SumPcs"},    {"Avg. Clean Fleece Weight", "AvCfw"},
    {"Fleeces : Pieces Ratio", "FlcstoPcs"}, {"Average Micron", "AveMicron"},       {"Gross Income", "SumGross"},
};

// The row number is the identity of a cost: row r is read from and saved to TWoolCosts::Value[r],
// and is passed to WoolCostThird and WoolCostFromThird. These captions can't be reordered on their
// own.
const char* const CostCaptions[7] = {" Shearing Costs", "Freight Costs", " Wool Test Costs", " Wool Levy", " Wool Tax", "Brokerage", "Other Costs"};
// The unit of the third box in each row, parallel to CostCaptions. It is only a label; the
// matching conversion is chosen by row number in WoolCostThird and WoolCostFromThird.
const char* const ThirdCaptions[7] = {"per Head", "per Bale", "per Lot", "% of gross", "% of gross", "% of gross", "% of gross"};

} // namespace

// Null until ShowWoolSystem has made the form, and again once the form is destroyed, so callers
// have to test the result.
Tls_WoolView* WoolView()
{
    return ViewInstance().data();
}

// Builds the controls and connects their events, but loads no shearing; the tree stays empty until
// Reload runs. The controls that form the view sit on ParentPanel, because that panel, not the
// form, is docked in the main window.
Tls_WoolView::Tls_WoolView(TComponent* owner) : TForm(owner, QStringLiteral("ls_WoolView"))
{
    SetCaption(ViewCaption);
    SetHelpContext(2000);
    SetClientWidth(780);
    SetClientHeight(470);
    ParentPanel = new TPanel(this, QStringLiteral("ParentPanel"));
    ParentPanel->SetAlign(alClient);
    ParentPanel->SetBevelOuter(bvNone);
    auto* outline = new TPanel(ParentPanel, QStringLiteral("pnlOutline"));
    outline->SetAlign(alLeft);
    outline->SetWidth(170);
    outline->SetBevelOuter(bvNone);
    DateList = new TMultiOutline(outline, QStringLiteral("DateList"));
    DateList->SetAlign(alClient);
    Splitter = new TSplitter(ParentPanel, QStringLiteral("Splitter"));
    Splitter->SetAlign(alLeft);
    Splitter->SetMinSize(60);
    auto* right = new TPanel(ParentPanel, QStringLiteral("pnlRight"));
    right->SetAlign(alClient);
    right->SetBevelOuter(bvNone);
    auto* top = new TPanel(right, QStringLiteral("pnlTop"));
    top->SetAlign(alTop);
    top->SetHeight(58);
    top->SetBevelOuter(bvNone);
    lbShearing = new TLabel(top, QStringLiteral("lbShearing"), QString());
    lbShearing->SetBounds(8, 4, 500, 18);
    TFont bold = lbShearing->Font();
    bold.Style = fsBold;
    lbShearing->SetFont(bold);
    // Running x position shared by the button rows. The lambda below captures it by reference and
    // moves it on, so each new bar has to set it back to 8 before its first button.
    int left = 8;
    // Places a button at the running position and leaves a gap of 4. In the top bar Add starts at
    // 8, Edit at 82 and Tools at 156. The top bar's buttons sit lower, at 26, to leave room for
    // the shearing's name above them.
    const auto button = [&](TPanel* parent, const char* name, const QString& caption, int width) {
        auto* b = new TButton(parent, QString::fromLatin1(name), caption);
        b->SetBounds(left, parent == top ? 26 : 5, width, 25);
        left += width + 4;
        return b;
    };
    Add = button(top, "Add", QStringLiteral("&Add..."), 70);
    Add->SetHint(QStringLiteral("Add a new shearing record"));
    Edit = button(top, "Edit", QStringLiteral("&Edit"), 70);
    Edit->SetHint(QStringLiteral("Edit a shearing record"));
    Tools = button(top, "Tools", QStringLiteral("&Tools"), 70);
    left += 8;
    btnMobWool = button(top, "btnMobWool", QStringLiteral("Mob &Wool "), 90);
    btnTests = button(top, "btnTests", QStringLiteral("Test &Results"), 90);
    btnSummary = button(top, "btnSummary", QStringLiteral("Wool &Summary"), 100);
    left += 8;
    CloseUp = button(top, "CloseUp", QStringLiteral("Cl&ose"), 70);
    CloseUp->SetHint(QStringLiteral("Close Wool Records"));

    // The order in which the pages are added gives their index: 0 for mob wool, 1 for test
    // results, 2 for the summary. ShowPage and the switch in DateListClick rely on these numbers.
    Pages = new TNotebook(right, QStringLiteral("Pages"));
    Pages->SetAlign(alClient);
    // Mob Wool.
    {
        TPage* page = Pages->AddPage(QStringLiteral("Mob Wool"), QStringLiteral("pgMobWool"));
        auto* bar = new TPanel(page, QStringLiteral("pnlMobButtons"));
        bar->SetAlign(alTop);
        bar->SetHeight(36);
        bar->SetBevelOuter(bvNone);
        left = 8;
        btn1 = button(bar, "btn1", QStringLiteral("&1: Shearing && Crutching"), 150);
        btn1->SetHint(QStringLiteral("Add a new Shearing & Crutching activity"));
        btn2 = button(bar, "btn2", QStringLiteral("&2: Bale Descriptions"), 130);
        btn3 = button(bar, "btn3", QStringLiteral("&3: Alloc. Bales to Mobs"), 145);
        btn4 = button(bar, "btn4", QStringLiteral("&4: Setup/Edit Wool Lots"), 145);
        // Takes the same spot as btn1. The two don't collide, because the label is shown only in
        // view-only mode, where the four numbered buttons are hidden.
        lbViewOnly = new TLabel(bar, QStringLiteral("lbViewOnly"), QStringLiteral(" View Mode Only "));
        lbViewOnly->SetBounds(8, 10, 120, 16);
        lbViewOnly->SetVisible(false);
        MobWoolGrid = new TkxCellGrid(page, QStringLiteral("MobWoolGrid"));
        MobWoolGrid->SetAlign(alClient);
    }
    // Test Results.
    {
        TPage* page = Pages->AddPage(QStringLiteral("Test Results"), QStringLiteral("pgTests"));
        auto* bar = new TPanel(page, QStringLiteral("pnlTestButtons"));
        bar->SetAlign(alTop);
        bar->SetHeight(36);
        bar->SetBevelOuter(bvNone);
        left = 8;
        btnUpdateTests = button(bar, "btnUpdateTests", QStringLiteral("Update Wool Test / &Prices Information"), 230);
        btnLotSummary = button(bar, "btnLotSummary", QStringLiteral("Summary of selected &Lots..."), 170);
        btnSaleDetails = button(bar, "btnSaleDetails", QStringLiteral("Wool Sale by Sale &details..."), 170);
        TestsGrid = new TkxCellGrid(page, QStringLiteral("TestsGrid"));
        TestsGrid->SetAlign(alClient);
        TestsMenu = new TPopupMenu(this, QStringLiteral("TestsMenu"));
        FreezeColumns1 = new TMenuItem(TestsMenu, QStringLiteral("FreezeColumns1"), QStringLiteral("Freeze Columns"));
        UnFreezeColumns1 = new TMenuItem(TestsMenu, QStringLiteral("UnFreezeColumns1"), QStringLiteral("Un-Freeze Columns"));
        TestsMenu->Items()->Add(FreezeColumns1);
        TestsMenu->Items()->Add(UnFreezeColumns1);
        FreezeColumns1->OnClick = [this](TObject*) { FreezeTestColumns(1); };
        UnFreezeColumns1->OnClick = [this](TObject*) { FreezeTestColumns(-1); };
        TestsGrid->SetPopupMenu(TestsMenu);
    }
    // Wool Summary.
    {
        TPage* page = Pages->AddPage(QStringLiteral("Wool Summary"), QStringLiteral("pgSummary"));
        auto* holder = new TPanel(page, QStringLiteral("pnlSummary"));
        holder->SetAlign(alClient);
        holder->SetBevelOuter(bvNone);
        BuildSummaryPage(holder);
    }

    ToolsMenu = new TPopupMenu(this, QStringLiteral("ToolsMenu"));
    UpdateMobs1 = new TMenuItem(ToolsMenu, QStringLiteral("UpdateMobs1"), QStringLiteral("&Update Contributing Mobs for Shearing"));
    DeleteShearing1 = new TMenuItem(ToolsMenu, QStringLiteral("DeleteShearing1"), QStringLiteral("&Delete Shearing"));
    SuperSummary1 = new TMenuItem(ToolsMenu, QStringLiteral("SuperSummary1"), QStringLiteral("&Wool Super Summary"));
    Utilities1 = new TMenuItem(ToolsMenu, QStringLiteral("Utilities1"), QStringLiteral("Utilities"));
    ValidateBales1 = new TMenuItem(Utilities1, QStringLiteral("ValidateBales1"), QStringLiteral("Validate Wool Bales"));
    for (TMenuItem* item : {UpdateMobs1, DeleteShearing1, SuperSummary1, Utilities1})
        ToolsMenu->Items()->Add(item);
    Utilities1->Add(ValidateBales1);
    // The same menu serves the Tools button and a right click on the tree. OnPopup therefore
    // updates the enabled state too, as a right click doesn't pass through the button's handler.
    DateList->SetPopupMenu(ToolsMenu);

    // Wraps a handler so that it is skipped while the tree is being rebuilt. FLoading is tested
    // when the event arrives, not when it is connected, and the handler is copied into the
    // returned function so that it outlives this constructor.
    const auto unlessLoading = [this](std::function<void()> handler) {
        return [this, handler](TObject*) {
            if (!FLoading)
                handler();
        };
    };
    DateList->OnClick = unlessLoading([this] { DateListClick(); });
    // Catches selection changes made without a click, such as by keyboard. Changes made by Reload
    // itself are ignored here, since Reload refreshes the page once when it is done.
    DateList->OnChange = [this](TObject*, TOutlineNode*) {
        if (!FLoading)
            DateListClick();
    };
    Add->OnClick = [this](TObject*) { AddClick(false); };
    Edit->OnClick = [this](TObject*) { AddClick(true); };
    Tools->OnClick = [this](TObject*) {
        UpdateToolsMenu();
        const QPoint p = Tools->ClientToScreen(QPoint(0, Tools->Height()));
        ToolsMenu->Popup(p.x(), p.y());
    };
    ToolsMenu->OnPopup = [this](TObject*) { UpdateToolsMenu(); };
    btnMobWool->OnClick = [this](TObject*) { ShowPage(0); };
    btnTests->OnClick = [this](TObject*) { ShowPage(1); };
    btnSummary->OnClick = [this](TObject*) { ShowPage(2); };
    // Undocks only when this view's panel is the one docked, so that another view is left in
    // place. The form is emptied but not destroyed; the next ShowWoolSystem finds it again and
    // fills the tree anew.
    CloseUp->OnClick = unlessLoading([this] {
        if (TScafoldForm* main = ScafoldForm(); main && main->DockedPanel() == ParentPanel)
            main->SetMainPanel(nullptr);
        WoolFormCleanup();
    });
    btn1->OnClick = unlessLoading([this] { ShearingButtonClick(); });
    btn2->OnClick = [this](TObject*) { RunWoolDialog(&ShowBaleAllocation); };
    btn3->OnClick = [this](TObject*) { RunWoolDialog(&ShowAllocateWoolToMobs); };
    btn4->OnClick = [this](TObject*) { RunWoolDialog(&ShowWoolLotSetup); };
    btnUpdateTests->OnClick = [this](TObject*) { EditTestsClick(); };
    TestsGrid->OnDblClick = [this](TObject*) { EditTestsClick(); };
    btnLotSummary->OnClick = [this](TObject*) { ShowWoolLotSummary(FShearingName); };
    // The page is read again after the dialog, since sale numbers, dates and prices shown in the
    // tests grid come from the database.
    btnSaleDetails->OnClick = [this](TObject*) {
        ShowWoolSaleDetails(FShearingName);
        DateListClick();
    };
    UpdateMobs1->OnClick = [this](TObject*) { UpdateMobsClick(); };
    // The tree is rebuilt only when DeleteShearing reports success. Reload then picks a remaining
    // entry near the old position, so FShearingID doesn't keep the deleted ID.
    DeleteShearing1->OnClick = [this](TObject*) {
        if (FShearingID > 0 && DeleteShearing(FShearingID))
            Reload();
    };
    SuperSummary1->OnClick = [](TObject*) { ShowWoolSuperSummaries(); };
    ValidateBales1->OnClick = [this](TObject*) { ValidateBalesClick(false); };

    // View-only mode.
    if (!CanEditWoolRecords()) {
        // This block has to follow BuildSummaryPage, which creates the cost boxes and the save
        // buttons. It isn't the only check: DateListClick, FillTestsGrid and UpdateToolsMenu set
        // enabled states again later and each ask CanEditWoolRecords themselves, and SaveCosts
        // refuses to write.
        lbViewOnly->SetVisible(true);
        Add->SetEnabled(false);
        Edit->SetEnabled(false);
        for (TButton* b : {btn1, btn2, btn3, btn4})
            b->SetVisible(false);
        btnUpdateTests->SetEnabled(false);
        for (auto& row : FCostEdits)
            for (TEdit* e : row)
                e->SetReadOnly(true);
        btnSave->SetVisible(false);
        btnCancel->SetVisible(false);
        btnCostsFromRecords->SetVisible(false);
    }
    // Gives the empty grid its headings and fixed cells before the first shearing is selected.
    ClearMobWoolGrid();
    DoCreate();
}

Tls_WoolView::~Tls_WoolView()
{
    // A destructor must not let an exception out, as that would end the program, so an error from
    // the cleanup is shown here instead.
    try {
        WoolFormCleanup();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Tls_WoolView.WoolFormCleanup()"));
    }
}

// Builds the income and expense pages. The bar and the footer with the net figures are placed
// outside SumPages, so they stay in view whichever of the two pages is open.
void Tls_WoolView::BuildSummaryPage(TPanel* page)
{
    auto* bar = new TPanel(page, QStringLiteral("pnlSumButtons"));
    bar->SetAlign(alTop);
    bar->SetHeight(34);
    bar->SetBevelOuter(bvNone);
    btnIncome = new TButton(bar, QStringLiteral("btnIncome"), QStringLiteral("&Income"));
    btnIncome->SetBounds(8, 5, 80, 25);
    btnExpenses = new TButton(bar, QStringLiteral("btnExpenses"), QStringLiteral("E&xpenses"));
    btnExpenses->SetBounds(92, 5, 80, 25);
    lbUnsold = new TLabel(bar, QStringLiteral("lbUnsold"), QStringLiteral("Please note: Not all Lots have been sold"));
    lbUnsold->SetBounds(190, 10, 300, 16);
    lbUnsold->SetVisible(false);

    auto* footer = new TPanel(page, QStringLiteral("pnlNet"));
    footer->SetAlign(alBottom);
    footer->SetHeight(34);
    footer->SetBevelOuter(bvNone);
    // Makes a caption and, 82 to its right, the label for the figure, and returns only the latter,
    // since the caption never changes.
    const auto net = [&](const char* name, const QString& caption, int x) {
        auto* l = new TLabel(footer, QString::fromLatin1(name) + QStringLiteral("Caption"), caption);
        l->SetBounds(x, 10, 80, 16);
        auto* v = new TLabel(footer, QString::fromLatin1(name), QString());
        v->SetBounds(x + 82, 10, 90, 16);
        return v;
    };
    lbNetKg = net("lbNetKg", QStringLiteral("Net per Kg"), 8);
    lbNetHead = net("lbNetHead", QStringLiteral("Net per Head"), 186);
    lbNetIncome = net("lbNetIncome", QStringLiteral("Net Income"), 364);
    btnSave = new TButton(footer, QStringLiteral("btnSave"), QStringLiteral("Save"));
    btnSave->SetBounds(545, 5, 50, 25);
    btnSave->SetHint(QStringLiteral("Save or Cancel changes"));
    btnCancel = new TButton(footer, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetBounds(598, 5, 60, 25);

    SumPages = new TNotebook(page, QStringLiteral("SumPages"));
    SumPages->SetAlign(alClient);
    TPage* income = SumPages->AddPage(QStringLiteral("Income"), QStringLiteral("pgIncome"));
    for (int i = 0; i < 15; ++i) {
        // Fills two columns from left to right, then down. Entry 3, for example, lands at x 308
        // and y 30, beside entry 2; the last entry, 14, stands alone at x 8 and y 162.
        const int x = (i % 2) * 300 + 8, y = (i / 2) * 22 + 8;
        auto* l = new TLabel(income, QStringLiteral("lb") + QString::fromLatin1(IncomeRows[i].Name) + QStringLiteral("Caption"),
                             QString::fromLatin1(IncomeRows[i].Caption));
        l->SetBounds(x, y, 170, 16);
        FIncome[i] = new TLabel(income, QStringLiteral("lb") + QString::fromLatin1(IncomeRows[i].Name), QString());
        FIncome[i]->SetBounds(x + 175, y, 110, 16);
        FIncome[i]->SetAlignment(taRightJustify);
    }
    TPage* expenses = SumPages->AddPage(QStringLiteral("Expenses"), QStringLiteral("pgExpenses"));
    // The left edges of the three boxes in a cost row, which are also the column numbers used by
    // CostEdited: 0 is the total amount, 1 the amount per kilogram, 2 the unit named in
    // ThirdCaptions.
    const int xs[3] = {150, 260, 370};
    auto* hKg = new TLabel(expenses, QStringLiteral("lbPerKgCaption"), QStringLiteral("per Kg"));
    hKg->SetBounds(xs[1], 4, 100, 16);
    for (int r = 0; r < 7; ++r) {
        const int y = 24 + r * 26;
        auto* l = new TLabel(expenses, QStringLiteral("lbCost%1").arg(r + 1), QStringLiteral("%1.").arg(r + 1) + QString::fromLatin1(CostCaptions[r]));
        l->SetBounds(8, y + 3, 138, 16);
        for (int c = 0; c < 3; ++c) {
            auto* e = new TEdit(expenses, QStringLiteral("edCost%1_%2").arg(r + 1).arg(c));
            e->SetBounds(xs[c], y, 100, 22);
            e->SetAlignment(taRightJustify);
            FCostEdits[r][c] = e;
            // Row and column are captured by value, so each box reports its own place after the
            // loops have ended.
            e->OnChange = [this, r, c](TObject*) { CostEdited(r, c); };
        }
        auto* third = new TLabel(expenses, QStringLiteral("lbThird%1").arg(r + 1), QString::fromLatin1(ThirdCaptions[r]));
        third->SetBounds(xs[2] + 104, y + 3, 70, 16);
    }
    btnCostsFromRecords = new TButton(expenses, QStringLiteral("btnCostsFromRecords"), QStringLiteral("..."));
    btnCostsFromRecords->SetBounds(xs[2] + 178, 24, 25, 22);
    btnCostsFromRecords->SetHint(QStringLiteral("Insert costs from Shearing records"));
    // Just below the last cost row: 24 for the headings, seven rows of 26 and a gap of 4 give 210.
    const int ty = 24 + 7 * 26 + 4;
    auto* lt = new TLabel(expenses, QStringLiteral("lbTotalCostsCaption"), QStringLiteral("Total Costs"));
    lt->SetBounds(8, ty, 138, 16);
    lbTotalCosts = new TLabel(expenses, QStringLiteral("lbTotalCosts"), QString());
    lbTotalCosts->SetBounds(xs[0], ty, 100, 16);
    lbTotalCostsKg = new TLabel(expenses, QStringLiteral("lbTotalCostsKg"), QString());
    lbTotalCostsKg->SetBounds(xs[1], ty, 100, 16);
    lbTotalCostsPerc = new TLabel(expenses, QStringLiteral("lbTotalCostsPerc"), QString());
    lbTotalCostsPerc->SetBounds(xs[2], ty, 100, 16);
    auto* note = new TLabel(expenses, QStringLiteral("lbPercentNote"),
                            QStringLiteral("Please note: Percentage values are calculated based on your Gross Income amount."));
    note->SetBounds(8, ty + 22, 520, 16);

    btnIncome->OnClick = [this](TObject*) { SumPages->SetPageIndex(0); };
    btnExpenses->OnClick = [this](TObject*) {
        SumPages->SetPageIndex(1);
        FCostEdits[0][0]->SetFocus();
    };
    btnSave->OnClick = [this](TObject*) { SaveCosts(); };
    // Throws away what was typed by reading the saved costs again; the derived columns and net
    // figures follow from that.
    btnCancel->OnClick = [this](TObject*) {
        FCostsDirty = false;
        LoadCostEdits();
    };
    // Fills only the total in the first row and relies on the box's OnChange to work out the other
    // columns and net figures. Nothing is stored until Save is pressed.
    btnCostsFromRecords->OnClick = [this](TObject*) { FCostEdits[0][0]->SetText(Plain2(ShearingCostFromRecords(FShearingID))); };
}

// Switches the page, marks its button and refreshes. The page index has to be set before
// DateListClick, which looks at it to decide what to load; a page is filled only when it is shown,
// so every switch needs that call.
void Tls_WoolView::ShowPage(int page)
{
    Pages->SetPageIndex(page);
    for (int i = 0; i < 3; ++i)
        (i == 0 ? btnMobWool : i == 1 ? btnTests : btnSummary)->setDown(i == page);
    Repaint();
    DateListClick();
}

// Rebuilds the tree with one heading per run of equal years and the shearings below it, newest
// first. FNodes owns the shearing objects while the tree holds plain pointers to them, so the tree
// has to be cleared before FNodes. Callers set FLoading first, so that events raised here don't
// read a half-built tree.
void Tls_WoolView::BuildOutline()
{
    DateList->BeginUpdate();
    // Ends the update on every way out, including a failed query; otherwise the tree would be left
    // in its updating state.
    const auto end = qScopeGuard([this] { DateList->EndUpdate(); });
    DateList->Clear();
    FNodes.clear();
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_Shearings WHERE ClientID = :Client ORDER BY StartDate DESC"), {{"Client", CurrentClientID()}},
                       ooReRaise);
    int yearNode = 0, lastYear = -1;
    for (; !q->Eof(); q->Next()) {
        // An empty or unreadable year converts to 0, and the shearing is then listed under the
        // current year.
        int year = q->FieldByName("ShearYear")->AsString().toInt();
        if (year <= 0)
            { int y = 0, m = 0, d = 0; DecodeDate(Date(), y, m, d); year = y; }
        // Compares with the previous row only, so the grouping depends on the order of the query.
        // The second test makes sure that the first row gets a heading.
        if (year != lastYear || yearNode == 0) {
            yearNode = DateList->Add(0, QString::number(year));
            lastYear = year;
        }
        auto obj = std::make_unique<TShearingObj>();
        obj->ShearingID = q->FieldByName("ShearingID")->AsInteger();
        obj->Name = q->FieldByName("Name")->AsString();
        obj->StartDate = q->FieldByName("StartDate")->AsDateTime();
        // The tree gets the raw pointer before ownership moves to FNodes. Moving the unique_ptr,
        // or growth of the vector, doesn't move the object itself, so the pointer stays valid
        // until FNodes is cleared.
        DateList->AddChildObject(yearNode, QStringLiteral("%1 (%2)").arg(obj->Name, DateToStr(obj->StartDate)), obj.get());
        FNodes.push_back(std::move(obj));
    }
    DateList->FullExpand();
}

// Rebuilds the tree, restores a sensible selection and refreshes the page once. The selection is
// kept by position, not by shearing, so a caller that wants a certain shearing has to select it
// afterwards, as AddClick does.
void Tls_WoolView::Reload()
{
    const int previous = DateList->ItemCount() > 0 ? DateList->GetSelectedItem() : 0;
    {
        // The block limits the flag to the rebuild. It has to be back to its former value before
        // DateListClick below, which returns at once while FLoading is set.
        QScopedValueRollback<bool> loading(FLoading, true);
        TCursorGuard busy;
        BuildOutline();
        const int count = DateList->ItemCount();
        // Items count from 1: item 1 is the newest year's heading and item 2 its first shearing.
        // When nothing or that heading was selected, the newest shearing is chosen. Otherwise the
        // old position is kept within the list, so position 9 in a list now 6 long becomes 6.
        if (count > 1 && dynamic_cast<TShearingObj*>(DateList->Items(2)->Data) && previous <= 1)
            DateList->SetSelectedItem(2);
        else if (count > 0)
            DateList->SetSelectedItem(std::clamp(previous, 1, count));
    }
    ClearMobWoolGrid();
    DateListClick();
}

// The central refresh: takes the selected tree entry, makes it the current shearing, sets the
// buttons and loads the visible page. It can be called at any time to show changed data, and does
// nothing during a rebuild.
void Tls_WoolView::DateListClick(TObject*)
{
    if (FLoading)
        return;
    TCursorGuard busy;
    // Cleared first, so that a year heading or an empty tree leaves -1 and no name. The commands
    // take an ID of 0 or less to mean that no shearing is selected.
    FShearingID = -1;
    FShearingName.clear();
    const int index = DateList->ItemCount() > 0 ? DateList->GetSelectedItem() : 0;
    // Year headings are added without an object, so the cast gives null for them and only
    // shearings pass.
    auto* node = index > 0 ? dynamic_cast<TShearingObj*>(DateList->Items(index)->Data) : nullptr;
    if (node) {
        FShearingID = node->ShearingID;
        FShearingName = node->Name;
        FStartDate = node->StartDate;
    }
    lbShearing->SetCaption(FShearingName);
    // Passes the selection on outside this form, also when there is none, in which case it gets -1
    // and an empty name. The functions started by RunWoolDialog are given no shearing of their
    // own.
    SetCurrentWoolShearing(FShearingID, FShearingName);
    const bool with = FShearingID > 0;
    const bool edit = CanEditWoolRecords();
    for (TButton* b : {btn2, btn3, btn4})
        b->SetEnabled(with);
    // Stays available without a selected shearing, because it opens the wizard for a new activity
    // instead of working on an existing record.
    btn1->SetEnabled(true);
    Edit->SetEnabled(with && edit);
    MobWoolGrid->SetEnabled(with);
    btnIncome->SetEnabled(with);
    btnExpenses->SetEnabled(with);
    lbUnsold->SetVisible(false);
    // Without a shearing nothing is loaded: the mob grid goes back to its empty layout, the
    // commands that need lots are disabled and the net figures are blanked.
    if (!with) {
        ClearMobWoolGrid();
        TestsGrid->SetRowCount(2);
        for (TButton* b : {btnUpdateTests, btnLotSummary, btnSaleDetails})
            b->SetEnabled(false);
        SumPages->SetEnabled(false);
        for (TLabel* l : {lbNetKg, lbNetHead, lbNetIncome})
            l->SetCaption(QString());
        SumPages->SetPageIndex(0);
        return;
    }
    try {
        // Runs ahead of every page, not just the summary, so the shearing's summary is seen to
        // before anything is read for display.
        EnsureShearingSummary(FShearingID);
        switch (Pages->PageIndex()) {
        case 0:
            ClearMobWoolGrid();
            FillMobWoolGrid();
            break;
        case 1:
            FillTestsGrid();
            break;
        default:
            ShowSummary();
        }
    } catch (const EAbort&) {
        // EAbort is the silent exception: it is passed on without a message, while other errors
        // are shown to the user.
        throw;
    } catch (const std::exception& e) {
        // Keeps the user from editing costs after a failed load. ShowSummary enables the pages
        // again when a later load succeeds.
        SumPages->SetEnabled(false);
        ShowError(e, QStringLiteral("Tls_WoolView.DateListClick()"));
    }
}

// Lays out the empty grid. Columns 0 to 4 describe the lots and rows 0 to 6 the mobs, so mobs
// start at column 5 and lots at row 7, leaving one free column and one free row here. Row 5 holds
// the kind of event and row 6 the lot headings.
void Tls_WoolView::ClearMobWoolGrid()
{
    MobWoolGrid->SetColCount(6);
    MobWoolGrid->SetRowCount(8);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 8; ++r)
            MobWoolGrid->SetCells(c, r, QString());
    MobWoolGrid->SetFixedCols(5);
    MobWoolGrid->SetFixedRows(7);
    const char* const headings[] = {"Brand", "Type", "Bales", "Greasy Kg.", "Lot #"};
    for (int c = 0; c < 5; ++c)
        MobWoolGrid->SetCells(c, 6, QString::fromLatin1(headings[c]));
    const char* const rows[] = {"Mob ", "Group", "Paddock", "Tally", "Shear. Date"};
    for (int r = 0; r < 5; ++r)
        MobWoolGrid->SetCells(4, r, QString::fromLatin1(rows[r]));
}

// Builds a cross table in two passes: the first query makes a column per wool record, the second a
// row per lot and puts weights where they meet. The grid only grows here, so ClearMobWoolGrid has
// to run first, or cells of the previous shearing would remain.
void Tls_WoolView::FillMobWoolGrid()
{
    auto mobs = OpenQuery(QStringLiteral("SELECT LS_WoolRecs.WoolKey, LS_WoolRecs.MobID, LS_WoolRecs.PdkID, LS_WoolRecs.TheDate, LS_WoolRecs.[Group], "
                                         "LS_WoolRecs.Tally, LS_MobsList.MobCode, LSPaddockList.Pdk FROM (LS_WoolRecs LEFT JOIN LS_MobsList ON "
                                         "LS_WoolRecs.MobID = LS_MobsList.MobID) LEFT JOIN LSPaddockList ON LS_WoolRecs.PdkID = LSPaddockList.PdkID "
                                         "WHERE LS_WoolRecs.ShearingID = :Shearing ORDER BY LS_MobsList.MobCode, LS_WoolRecs.PdkID, LS_WoolRecs.[Group], "
                                         "LS_WoolRecs.TheDate"),
                          {{"Shearing", FShearingID}}, ooReRaise);
    // The wool key of each mob column in order: keys[i] belongs to grid column i + 5. The second
    // pass uses it to find the column of a weight.
    std::vector<int> keys;
    int col = 5;
    for (; !mobs->Eof(); mobs->Next(), ++col) {
        if (col >= MobWoolGrid->ColCount())
            MobWoolGrid->SetColCount(col + 1);
        keys.push_back(mobs->FieldByName("WoolKey")->AsInteger());
        MobWoolGrid->SetCells(col, 0, mobs->FieldByName("MobCode")->AsString());
        MobWoolGrid->SetCells(col, 1, mobs->FieldByName("Group")->AsString());
        MobWoolGrid->SetCells(col, 2, mobs->FieldByName("Pdk")->AsString());
        MobWoolGrid->SetCells(col, 3, mobs->FieldByName("Tally")->AsString());
        MobWoolGrid->SetCells(col, 4, DateToStr(mobs->FieldByName("TheDate")->AsDateTime()));
        // The wool record doesn't tell the kind of event, so the mob records are searched for
        // activity 14 with the same shearing, mob, paddock and date. One match labels the column
        // as crutching, none as shearing. The date goes in as a typed date value and must be
        // equal, time included.
        const bool crutching =
            GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE (ShearingID = :Shearing) AND (MobID = :Mob) AND (PdkID = :Pdk) AND "
                                             "(TheDate = :TheDate) AND (ActivityID = 14)"),
                              {{"Shearing", FShearingID}, {"Mob", mobs->FieldByName("MobID")->AsInteger()}, {"Pdk", mobs->FieldByName("PdkID")->AsInteger()},
                               {"TheDate", Variant(mobs->FieldByName("TheDate")->AsFloat()), ftDateTime}},
                              0)
            > 0;
        MobWoolGrid->SetCells(col, 5, crutching ? QStringLiteral("Crutching Event") : QStringLiteral("Shearing Event"));
        MobWoolGrid->SetColWidths(col, 95);
    }
    // Closes the first query before the second is opened; what is still needed from it is in keys.
    mobs.reset();
    // Returns a row for each weight of a lot, and a single row with no key for a lot without
    // weights, so that such a lot is still listed. Sorting by WoolLotID keeps the rows of one lot
    // together, which the lot change test below needs.
    auto lots = OpenQuery(QStringLiteral("SELECT LS_WoolLots.WoolLotID, LS_WoolLots.LotNumber, LS_WoolLots.Buyerstype, LS_WoolLots.Bales, "
                                         "LS_WoolLots.GWeight AS LotWeight, LS_WoolWeights.WoolKey, LS_WoolWeights.OldGWeight, LS_WoolList.Descr, "
                                         "LS_WoolList.LongName FROM (LS_WoolLots LEFT JOIN LS_WoolWeights ON LS_WoolLots.WoolLotID = "
                                         "LS_WoolWeights.WoolLotID) LEFT JOIN LS_WoolList ON LS_WoolLots.WoolBrandID = LS_WoolList.WoolBrandID WHERE "
                                         "LS_WoolLots.ShearingID = :Shearing ORDER BY LS_WoolLots.ShearingID, LS_WoolLots.WoolLotID"),
                          {{"Shearing", FShearingID}}, ooReRaise);
    // Starts on the heading row; the first lot moves it on to row 7. The -1 differs from a real
    // lot ID, so the first record starts a new line.
    int row = 6, lastLot = -1;
    for (; !lots->Eof(); lots->Next()) {
        const int lot = lots->FieldByName("WoolLotID")->AsInteger();
        if (lot != lastLot) {
            ++row;
            lastLot = lot;
            if (row >= MobWoolGrid->RowCount())
                MobWoolGrid->SetRowCount(row + 1);
            MobWoolGrid->SetCells(0, row, WoolBrandText(lots->FieldByName("Descr")->AsString(), lots->FieldByName("LongName")->AsString()));
            MobWoolGrid->SetCells(1, row, lots->FieldByName("Buyerstype")->AsString());
            MobWoolGrid->SetCells(2, row, QString::asprintf("%.1f", lots->FieldByName("Bales")->AsFloat()));
            MobWoolGrid->SetCells(3, row, QString::asprintf("%.1f", lots->FieldByName("LotWeight")->AsFloat()));
            MobWoolGrid->SetCells(4, row, lots->FieldByName("LotNumber")->AsString());
        }
        // Finds the mob column for this weight. With keys 12 and 15, a weight for key 15 goes to
        // column 6. A key of 0 stands for a lot without weights and is skipped.
        const int key = lots->FieldByName("WoolKey")->AsInteger();
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key && key != 0)
                MobWoolGrid->SetCells(int(i) + 5, row, QString::asprintf("%.1f", lots->FieldByName("OldGWeight")->AsFloat()));
    }
}

// Lists the lots of the shearing with test figures, prices and sale. All rows are gathered before
// the grid is touched, since its size depends on their number. Titles, the column count and the
// cells in rows have to keep the same order and length, as they are matched by index.
void Tls_WoolView::FillTestsGrid()
{
    static const char* const titles[] = {"Lot\nNumber",    "Brand",           "Type",           "Grsy.\nKg.",      "Price/Kg\nGreasy",
                                         "Clean\nKg",      "Price/Kg\nClean", "Average\nMicron", "Yield\n%",        "Vegetable\nMatter %",
                                         "Length",         "# of\nBales",     "Strength",        "% Break\nBottom", "% Break\nMiddle",
                                         "% Break\nTop",   "C/V\nDiameter",   "C/V\nLength",     "Total\nIncome",   "Sale\nNumber",
                                         "Sale\nDate"};
    constexpr int cols = 21;
    auto q = OpenQuery(QStringLiteral("SELECT LS_WoolLots.*, LS_WoolList.Descr, LS_WoolList.LongName, LS_WoolSales.SaleNumber, LS_WoolSales.TheDate AS "
                                      "SaleDate FROM (LS_WoolLots LEFT JOIN LS_WoolList ON LS_WoolLots.WoolBrandID = LS_WoolList.WoolBrandID) LEFT JOIN "
                                      "LS_WoolSales ON (LS_WoolLots.SummaryID = LS_WoolSales.SaleID) AND (LS_WoolLots.ShearingID = LS_WoolSales.ShearingID) "
                                      "WHERE LS_WoolLots.ShearingID = :Shearing ORDER BY LS_WoolLots.LotNumber, LS_WoolLots.WoolLotID"),
                       {{"Shearing", FShearingID}}, ooReRaise);
    // Runs parallel to the grid: FTestLots[0] is the lot in grid row 1, below the titles.
    // EditTestsClick depends on this, so the list and the rows have to be filled in the same loop.
    FTestLots.clear();
    std::vector<QStringList> rows;
    // A figure of 0 is shown as an empty cell, so that values not entered yet don't look like
    // measured zeros.
    const auto num = [&](const char* f, const char* fmt) {
        const double v = q->FieldByName(QString::fromLatin1(f))->AsFloat();
        return v == 0 ? QString() : QString::asprintf(fmt, v);
    };
    for (; !q->Eof(); q->Next()) {
        FTestLots.push_back(q->FieldByName("WoolLotID")->AsInteger());
        // A lot without a matching sale has no date; it reads as 0 and leaves the cell empty
        // instead of showing the zero date.
        const double saleDate = q->FieldByName("SaleDate")->AsFloat();
        rows.push_back({q->FieldByName("LotNumber")->AsString(), WoolBrandText(q->FieldByName("Descr")->AsString(), q->FieldByName("LongName")->AsString()),
                        q->FieldByName("Buyerstype")->AsString(), num("GWeight", "%.1f"), num("GPrice", "%.2f"), num("CWeight", "%.1f"),
                        num("CPrice", "%.2f"), num("Micron", "%.1f"), num("SchYld", "%.1f"), num("Vmb", "%.1f"), num("Length", "%.1f"),
                        num("Bales", "%.0f"), num("Strength", "%.1f"), num("BreakB", "%.1f"), num("BreakM", "%.1f"), num("BreakT", "%.1f"),
                        num("CvDiameter", "%.1f"), num("CvLength", "%.1f"), num("TotVal", "%.2f"), q->FieldByName("SaleNumber")->AsString(),
                        saleDate > 0 ? DateToStr(saleDate) : QString()});
    }
    TestsGrid->SetColCount(cols);
    // At least two rows, the titles and one line below, even when there are no lots.
    TestsGrid->SetRowCount(std::max<int>(2, int(rows.size()) + 1));
    TestsGrid->SetFixedRows(1);
    // Puts back the columns the user froze, so the choice lasts through refreshes and changes of
    // shearing.
    TestsGrid->SetFixedCols(std::min(FFrozenTestCols, cols));
    TestsGrid->SetRowHeights(0, 34);
    for (int c = 0; c < cols; ++c) {
        TestsGrid->SetCells(c, 0, QString::fromLatin1(titles[c]));
        // Runs at least once, so that with no lots the single line below the titles is cleared of
        // earlier text; the size test on the next line keeps it from reading a row that isn't
        // there.
        for (int r = 0; r < std::max<int>(1, int(rows.size())); ++r)
            TestsGrid->SetCells(c, r + 1, r < int(rows.size()) ? rows[r][c] : QString());
    }
    const bool lots = !rows.empty();
    btnUpdateTests->SetEnabled(lots && CanEditWoolRecords());
    btnLotSummary->SetEnabled(lots);
    btnSaleDetails->SetEnabled(lots);
    TestsGrid->SetEnabled(lots);
}

// Adds or removes one frozen column, with delta 1 or -1. The result is kept between 0 and the
// column count, so unfreezing at 0 changes nothing.
void Tls_WoolView::FreezeTestColumns(int delta)
{
    FFrozenTestCols = std::clamp(TestsGrid->FixedCols() + delta, 0, TestsGrid->ColCount());
    TestsGrid->SetFixedCols(FFrozenTestCols);
    // The grid keeps at least one column free to scroll.
    FFrozenTestCols = TestsGrid->FixedCols();
}

// Brings the stored summary up to date, then computes and shows its figures. FKg, FTally, FBales,
// FLots and FGross have to be set before LoadCostEdits, which works out the per-unit columns and
// net figures from them. Costs typed but not saved are replaced by the saved ones.
void Tls_WoolView::ShowSummary()
{
    RecalculateShearingSummary(FShearingID);
    const TWoolSummaryFigures f = ComputeShearingSummary(FShearingID);
    lbUnsold->SetVisible(HasUnsoldLots(FShearingID));
    FKg = f.SumTotGfw;
    FTally = f.SumTally;
    FBales = f.SumBales;
    FLots = f.SumLots;
    FGross = f.SumGross;
    // Same order as IncomeRows; the loop below pairs the two by index.
    const QString values[15] = {QString::asprintf("%.1f", f.SumTotGfw), QString::number(f.SumTally),      QString::asprintf("%.1f", f.SumBales),
                                QString::number(f.SumLambs),            QString::asprintf("%.1f", f.AvWgt), QString::number(f.SumLots),
                                QString::asprintf("%.2f", f.AvGfw),     QString::asprintf("%.1f", f.Aveyield), QString::asprintf("%.1f", f.SumFlcs),
                                QString::asprintf("%.1f", f.SumTotCfw), QString::asprintf("%.1f", f.SumPcs), QString::asprintf("%.2f", f.AvCfw),
                                f.FleecesToPieces,                      QString::asprintf("%.1f", f.AveMicron), WoolMoney(f.SumGross)};
    for (int i = 0; i < 15; ++i)
        FIncome[i]->SetCaption(values[i]);
    SumPages->SetEnabled(true);
    FCostsDirty = false;
    LoadCostEdits();
}

// Loads in two steps: first the totals of all rows, then the derived columns. This way the net
// figures are never summed from a mix of old and new totals.
void Tls_WoolView::LoadCostEdits()
{
    const TWoolCosts costs = LoadWoolCosts(FShearingID);
    {
        // Setting a text would otherwise start CostEdited for each box. The block ends before the
        // second loop, because CostEdited returns at once while the guard is set.
        QScopedValueRollback<bool> guard(FCostGuard, true);
        for (int r = 0; r < 7; ++r)
            FCostEdits[r][0]->SetText(Plain2(costs.Value[r]));
    }
    for (int r = 0; r < 7; ++r)
        CostEdited(r, 0);
    // CostEdited marks the costs as changed, even for loaded values, so the mark has to be taken
    // off last.
    FCostsDirty = false;
}

// Keeps the three boxes of a row in step: the edited one gives the total, and the other two are
// worked out from it. With 2000 kg, typing 0.5 per kilogram writes 1000.00 as the total, and the
// third box follows from that 1000.
void Tls_WoolView::CostEdited(int row, int column)
{
    if (FCostGuard)
        return;
    // The texts set below raise OnChange again; the guard makes those nested calls return, which
    // prevents endless mutual updates.
    QScopedValueRollback<bool> guard(FCostGuard, true);
    const TWoolCostBasis basis{FKg, FTally, FBales, FLots, FGross};
    double total = EditValue(FCostEdits[row][0]);
    if (column == 1)
        total = EditValue(FCostEdits[row][1]) * FKg;
    else if (column == 2)
        total = WoolCostFromThird(row, EditValue(FCostEdits[row][2]), basis);
    // The edited box itself is never rewritten, so half-typed text such as "0." isn't reformatted
    // under the cursor. The total is written with two decimals: 0.333 per kilogram on 1000.4 kg is
    // 333.1332 but becomes "333.13", and that text is what is summed and saved.
    if (column != 0)
        FCostEdits[row][0]->SetText(Plain2(total));
    if (column != 1)
        FCostEdits[row][1]->SetText(Plain2(WoolCostPerKg(total, basis)));
    if (column != 2)
        FCostEdits[row][2]->SetText(Plain2(WoolCostThird(row, total, basis)));
    FCostsDirty = true;
    UpdateNetTexts();
}

// Sums the total column as it stands in the boxes, saved or not, and sets it against the gross
// income. With a gross of 50000, costs of 10000, 8000 kg and 2000 head, it shows 20 percent, a net
// of 40000, 5 per kilogram and 20 per head. A gross, weight or tally of 0 gives 0 instead of a
// division by zero.
void Tls_WoolView::UpdateNetTexts()
{
    double costs = 0;
    for (int r = 0; r < 7; ++r)
        costs += EditValue(FCostEdits[r][0]);
    const TWoolCostBasis basis{FKg, FTally, FBales, FLots, FGross};
    lbTotalCosts->SetCaption(WoolMoney(costs));
    lbTotalCostsKg->SetCaption(WoolMoney(WoolCostPerKg(costs, basis)));
    lbTotalCostsPerc->SetCaption(FormatFloat(QStringLiteral("#########0.##"), FGross == 0 ? 0 : costs / FGross * 100));
    const double net = FGross - costs;
    lbNetIncome->SetCaption(WoolMoney(net));
    lbNetKg->SetCaption(WoolMoney(FKg == 0 ? 0 : net / FKg));
    lbNetHead->SetCaption(WoolMoney(FTally == 0 ? 0 : net / FTally));
}

// Stores only the seven totals, since the other columns can be worked out from them. After an
// error it returns early and leaves the typed values in place for another try; after success the
// saved values are read back.
void Tls_WoolView::SaveCosts()
{
    if (FShearingID <= 0 || !CanEditWoolRecords())
        return;
    TWoolCosts costs;
    for (int r = 0; r < 7; ++r)
        costs.Value[r] = EditValue(FCostEdits[r][0]);
    try {
        SaveWoolCosts(FShearingID, costs);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Updating Wool Summary information."));
        return;
    }
    FCostsDirty = false;
    LoadCostEdits();
}

// Adds or edits a shearing, then selects it. Editing needs a selected shearing, and a dialog that
// returns false changes nothing here.
void Tls_WoolView::AddClick(bool editing)
{
    int id = FShearingID;
    const bool ok = editing ? (id > 0 && ShowEditShearingDialog(id)) : ShowAddShearingDialog(id);
    if (!ok)
        return;
    Reload();
    // Reload keeps only the position, which may now belong to another shearing, so the entry is
    // looked up by its ID. Items count from 1, and year headings fail the cast.
    for (int i = 1; i <= DateList->ItemCount(); ++i)
        if (auto* node = dynamic_cast<TShearingObj*>(DateList->Items(i)->Data); node && node->ShearingID == id) {
            DateList->SetSelectedItem(i);
            break;
        }
    DateListClick();
}

void Tls_WoolView::ShearingButtonClick()
{
    // The wizard takes these from shared data, so leftovers of an earlier run have to be reset
    // before it opens: this is a new entry, not an edit or an insertion.
    glsWizardData.IsEdit = false;
    glsWizardData.InsertBefore = false;
    // Blocks the view while the wizard is open. The guard enables it again on every way out,
    // including an exception, as the panel would otherwise stay dead.
    ParentPanel->SetEnabled(false);
    const auto enable = qScopeGuard([this] { ParentPanel->SetEnabled(true); });
    TDateTime today = Date();
    if (ShowLivestockWizard(today, 45, true)) {
        Reload();
        Repaint();
    }
}

// Runs one of the wool dialogs for the selected shearing. The dialogs return nothing, so the page
// is read again whether or not something was changed.
void Tls_WoolView::RunWoolDialog(void (*dialog)())
{
    if (FShearingID <= 0)
        return;
    dialog();
    Repaint();
    DateListClick();
}

void Tls_WoolView::EditTestsClick()
{
    // Needed although the button is disabled in these cases, because a double click on the grid
    // comes here directly.
    if (!CanEditWoolRecords() || FShearingID <= 0 || FTestLots.empty())
        return;
    // Grid row 3 is FTestLots[2], one less for the title row. The title row itself counts as the
    // first lot, and a row beyond the list gives 0, which ends the method.
    const int row = std::max(1, TestsGrid->Row());
    const int lot = row - 1 < int(FTestLots.size()) ? FTestLots[row - 1] : 0;
    if (lot <= 0)
        return;
    if (ShowWoolTestResults(lot)) {
        FillTestsGrid();
        // Refilling can move the current cell, so the user is put back on the row just edited.
        TestsGrid->MoveCurrent(TestsGrid->Col(), row);
    }
}

void Tls_WoolView::UpdateToolsMenu()
{
    const bool edit = CanEditWoolRecords();
    UpdateMobs1->SetEnabled(edit && FShearingID > 0);
    // Takes visibility into account as well: an item that has been hidden is also kept disabled.
    DeleteShearing1->SetEnabled(edit && FShearingID > 0 && DeleteShearing1->Visible());
    Utilities1->SetEnabled(edit);
}

// Updates the shearing's mobs after a confirmation. A true result is followed by recalculating the
// shearing, a false one by rebuilding the tree; in both cases the page is refreshed at the end.
void Tls_WoolView::UpdateMobsClick()
{
    if (FShearingID <= 0 || !CanEditWoolRecords())
        return;
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirm"), QStringLiteral("Do you want to update contributing mobs for this shearing?")) != mrYes)
        return;
    TCursorGuard busy;
    if (UpdateContributingMobs(FShearingID, false))
        RecalculateShearing(FShearingID);
    else
        Reload();
    DateListClick();
}

// Checks the bales of all shearings, not just the selected one, after asking. The parameter
// changes only the wording of the question: true for the automatic run at opening, false for the
// menu command.
void Tls_WoolView::ValidateBalesClick(bool onceOff)
{
    const QString question =
        onceOff ? QStringLiteral("This update of TAV requires a once off validation of TAV's Wool Lot information for all Bales for all Shearings.\n\n"
                                 "This procedure will fix possible incorrect allocations of wool to mobs. \n\nIf you do not wish to perform this "
                                 "procedure now, you may manually perform this function via the Tools / \"Validate Wool Bales\" menu option.")
                : QStringLiteral("This Utility will validate the Brand and Wool Lot information for all Bales for all Shearings.\n\nAny Bales which have "
                                 "an unknown Wool Brand or Wool Lot will be reset.");
    if (!CanEditWoolRecords())
        return;
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"), question + QStringLiteral("\n\n") + QStringLiteral("Do you wish to proceed?")) != mrYes)
        return;
    try {
        ValidateWoolBales();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Validate Wool Bales"));
        return;
    }
    DateListClick();
    if (FShearingID > 0)
        RecalculateShearing(FShearingID);
}

// Offers the validation a single time per dataset. The mark is set whatever the user answers, and
// also when the client has no shearings. A user with view-only rights leaves it unset, so the
// question is still put to the next one who may edit.
void Tls_WoolView::FixWoolBalesOnce()
{
    if (GetConfigBoolean(clDataset, QStringLiteral("FixWoolBales1"), false) || !CanEditWoolRecords())
        return;
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_Shearings WHERE ClientID = :Client"), {{"Client", CurrentClientID()}}, 0) > 0)
        ValidateBalesClick(true);
    SetConfigBoolean(clDataset, QStringLiteral("FixWoolBales1"), true);
}

// Empties the tree before FNodes, because the tree's entries point to objects FNodes owns. It runs
// on Close and again in the destructor, where it may find both already empty.
void Tls_WoolView::WoolFormCleanup()
{
    RefreshMainPanelEnabled = true;
    DateList->Clear();
    FNodes.clear();
}

void ShowWoolSystem()
{
    TScafoldForm* main = ScafoldForm();
    // A disabled main window means that an opening is already under way or a dialog has the focus,
    // so a second request is dropped.
    if (main && !main->isEnabled())
        return;
    if (main)
        main->setEnabled(false);
    // Enables the main window and resets the cursor on every way out; without it, an error while
    // opening would lock the program.
    const auto enable = qScopeGuard([main] {
        if (main)
            main->setEnabled(true);
        ResetBusyCursor();
    });
    try {
        Tls_WoolView* view = WoolView();
        if (!view) {
            view = new Tls_WoolView(nullptr);
            ViewInstance() = view;
        }
        {
            // The flag is raised only while the diary's datasets are closed, and returns to its
            // former value at the end of the block.
            QScopedValueRollback<bool> refresh(RefreshMainPanelEnabled, true);
            CloseDiaryDatasets(CloseDiaryOption(cddo_LSWoolDiary));
        }
        // Sets the page directly rather than through ShowPage, which would load data at once;
        // Reload does that below, after the tree is filled.
        view->Pages->SetPageIndex(0);
        view->btnMobWool->setDown(true);
        if (main) {
            // Releases another view's panel before this one is docked; when this panel is already
            // docked, that step is left out.
            if (main->DockedPanel() != view->ParentPanel)
                main->SetMainPanel(nullptr);
            main->SetMainPanel(view->ParentPanel);
            main->DockedViewKind = dvOther;
            // Looks the view up at each call instead of capturing the pointer, so the callback
            // does nothing if the form has been destroyed in the meantime.
            main->OnRefreshDockedView = [] {
                if (Tls_WoolView* v = WoolView())
                    v->DateListClick();
            };
        }
        view->hide();
        // Comes before Reload, so that the tree and the page are built from the data as the
        // validation left it.
        view->FixWoolBalesOnce();
        view->Reload();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ShowWoolSystem()"));
    }
}

// Lets other parts refresh the view after a change. It does nothing when the view doesn't exist or
// its panel isn't visible; a later ShowWoolSystem loads fresh data anyway.
void RefreshWoolSystemView()
{
    if (Tls_WoolView* v = WoolView(); v && v->ParentPanel->isVisible())
        v->DateListClick();
}
