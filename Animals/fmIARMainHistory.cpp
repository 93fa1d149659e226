// The history tabs of the Individual Animal Records screen.

#include "Animals/fmIARMainHistory.h"

#include "Animals/fmIARMain.h"
#include "Animals/fmIARMainMenus.h"
#include "Animals/sa_FormUtils.h"
#include "Animals/sa_Global.h"
#include "Shared/Common/AnimalExchangeHooks.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsLivestock.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <cmath>

namespace {

// Builds the history tabs below the animal list, fills the one in view for the current animal and
// opens the job behind a chosen row for editing. A change of tab or RowChanged leads to FillTab,
// which reads the animal's ID from the list query and calls the tab's fill method; that loads a
// list of objects and writes it into the grid. Grid row r shows element r - 1 of the loaded list,
// and editing, painting and the offspring details all rely on this, so a list and its grid must be
// filled together. Painting runs from the draw handler through CellLook to HistoryCellLook, which
// holds the colour rules.
constexpr const char* HistoryObjectName = "IARHistoryTabs";

// A read-only grid of a history tab with its titles and widths.
TkxStringGrid* HistoryGrid(QWidget* parent, const char* name, const QStringList& titles, const QList<int>& widths)
{
    auto* grid = new TkxStringGrid(parent, QString::fromLatin1(name));
    SetUpTabGrid(grid, titles, widths);
    return grid;
}

// Empties the grid's data rows and makes room for the rows (one blank row when there are none).
void ResetRows(TkxStringGrid* grid, int rows)
{
    // Row 0 holds the titles, so 3 records need 4 rows. With no records the count is still 2,
    // which leaves the blank row under the titles.
    grid->SetRowCount(std::max(2, rows + 1));
    for (int r = 1; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCells(c, r, QString());
}

// Stops at the shorter of the cells and the grid's columns. Columns without a new text keep their
// old one, so the data grids go through ResetRows first.
void SetRow(TkxStringGrid* grid, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size() && c < grid->ColCount(); ++c)
        grid->SetCells(c, row, cells[c]);
}

// The grid's current data row (0-based into the tab's list); -1 on the title or a blank row.
int DataRow(TkxStringGrid* grid, std::size_t count)
{
    // In an empty tab the blank row is grid row 1, which gives 0 here; 0 < count fails for a count
    // of 0, so the blank row yields -1 and no list is read out of range.
    const int row = grid->Row() - 1;
    return row >= 0 && row < int(count) ? row : -1;
}

// Two decimals with a point whatever the locale, as QString::asprintf formats: 12.5 becomes
// "$12.50".
QString Money2(double value)
{
    return QString::asprintf("$%.2f", value);
}

void CannotEdit(const QString& caption, const QString& title, const QString& text)
{
    ShowInfoMessage(caption, title, text, 1);
}

} // namespace

// Decides a cell's look from its arguments and the global read-only colour, without touching the
// grid. The order matters: the column's colours come first, the chosen row overrides them, and the
// quarantine colour comes last so that it also shows on a chosen row. Alignment depends on the
// column alone, while the column colours need a data row.
THistoryCellLook HistoryCellLook(THistoryGrid grid, int col, const QString& text, bool data, bool selected, bool quarantined)
{
    THistoryCellLook look;
    // The colour settings may not exist yet; the button face colour then serves for the empty
    // cells.
    const TColor readOnly = kxGlobalAssigned() ? kxGlobal()->DBGrid.ReadOnly.Color : clBtnFace;
    const auto within = [col](int first, int last) { return col >= first && col <= last; };
    switch (grid) {
    case hgSireMatings:
        if (col == 2)
            look.Alignment = taRightJustify;
        if (data && col == 3)
            look.Text = clBlue;
        // Column 1 is the partner's visual ID in both mating grids. An unknown partner leaves the
        // text empty, and the cell is then filled in the read-only colour.
        if (data && col == 1 && text.isEmpty())
            look.Fill = readOnly;
        break;
    case hgDamMatings:
        if (data && col == 2)
            look.Text = clBlue;
        if (data && col == 3)
            look.Text = clRed;
        if (data && col == 1 && text.isEmpty())
            look.Fill = readOnly;
        break;
    case hgMovements:
        // Column 5, the other party, is tested first, so it keeps the normal background even when
        // empty. Any other empty cell of a data row gets the read-only fill.
        if (data && col == 5)
            look.Text = clBlue;
        else if (data && text.isEmpty())
            look.Fill = readOnly;
        break;
    case hgSuppFeed:
        // Columns 3 to 6 are the rate and the three costs. The rate is blue and the costs red; the
        // column numbers must follow the titles given to the grid in the constructor.
        if (within(3, 6))
            look.Alignment = taRightJustify;
        if (data && within(4, 6))
            look.Text = clRed;
        if (data && col == 3)
            look.Text = clBlue;
        break;
    case hgVetTasks:
        // The same scheme as for the feedings, one column further right because of the leading
        // activity column: rate in 4, costs in 5 to 7.
        if (within(4, 7))
            look.Alignment = taRightJustify;
        if (data && within(5, 7))
            look.Text = clRed;
        if (data && col == 4)
            look.Text = clBlue;
        break;
    case hgPregTests:
    case hgProgeny:
    case hgTotals:
        break;
    }
    // The totals grids are left out, since their single row would otherwise look chosen whenever
    // it is the grid's current row.
    if (selected && grid != hgTotals) {
        look.Fill = clHighlight;
        look.Text = clHighlightText;
    }
    // Stands after the chosen-row colours, so a quarantined task that is also chosen has red text
    // on the highlight fill.
    if (data && quarantined && grid == hgVetTasks)
        look.Text = clRed;
    return look;
}

// The date must be later than the limit, not equal to it. With a limit of 0 an unset date of 0
// gives the replacement text; with 25569 the day 25569 itself still gives it and 25570 is the
// first one shown.
QString HistoryDateText(TDateTime date, TDateTime after, const QString& none)
{
    return double(date) > double(after) ? DateToStr(date) : none;
}

// A cost of 2.5 reads "$2.50" without a unit, "$2.50/Head" for the unit "?" and "$2.50/mL" for the
// unit "mL".
QString VetUnitCostText(double cost, const QString& unit)
{
    if (unit.isEmpty())
        return Money2(cost);
    if (unit == QStringLiteral("?"))
        return Money2(cost) + QStringLiteral("/Head");
    return Money2(cost) + QLatin1Char('/') + unit;
}

// The form is also the QObject parent, so it deletes this object. Its pgDetails must exist before
// the call, because the tabs are built on it here.
TIARHistoryTabs::TIARHistoryTabs(TfmIARMain* form) : QObject(form), Form(form)
{
    setObjectName(QString::fromLatin1(HistoryObjectName));
    TPageControl* pages = form->pgDetails;
    // Wraps a handler so that its errors are shown here and don't escape into Qt's event handling.
    // EAbort ends the step silently and is caught ahead of the general case. Context and handler
    // are captured by value because the wrapper outlives this constructor.
    const auto guarded = [](const QString& context, const std::function<void()>& handler) {
        return [context, handler](TObject*) {
            try {
                handler();
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowError(e, context);
            }
        };
    };

    // Matings.
    tsMatings = new TTabSheet(pages, QStringLiteral("tsMatings"), QStringLiteral("Matings"));
    TPanel* bar = TabGridBar(tsMatings, "pnlMatingsBar", QStringLiteral("Matings"), 170);
    btnAddMating = TabGridBarButton(bar, "btnAddMating", QStringLiteral("&Add..."), 180);
    btnEditMating = TabGridBarButton(bar, "btnEditMating", QStringLiteral("&Edit..."), 254);
    btnMatingTools = TabGridBarButton(bar, "btnMatingTools", QStringLiteral("T&ools"), 328);
    lblNoMatings = new TLabel(tsMatings, QStringLiteral("lblNoMatings"), QStringLiteral("No Mating Information for Animals with Unknown Sex"));
    lblNoMatings->SetBounds(12, 50, 360, 18);
    grdSireMatings = HistoryGrid(tsMatings, "grdSireMatings",
                                 {"Date", "Dam Visual ID (if mated pair and ID known)", "Mating Type", "Sire Out Date", "Season"}, {70, 217, 227, 110, 64});
    grdDamMatings = HistoryGrid(tsMatings, "grdDamMatings", {"Date", "Sire Visual ID (if known)", "Mating Type", "Season", "Sire Out Date (if known)"},
                                {70, 175, 139, 159, 130});
    // Both grids fill the same tab area and start hidden; FillMatings shows the one that suits the
    // animal's sex.
    for (TkxStringGrid* g : {grdSireMatings, grdDamMatings}) {
        g->SetAlign(alClient);
        g->SetVisible(false);
    }
    btnAddMating->OnClick = guarded(QStringLiteral("Individual Animal Records - Add Mating"), [] { AddAnimalTransaction(27, true); });
    // "T&ools": the import of pregnancy test files, also from the grids' context menu.
    auto* matingTools = new TPopupMenu(form, QStringLiteral("MatingToolsMenu"));
    auto* importTests = new TMenuItem(form, QStringLiteral("ImportPregnancyTests1"), QStringLiteral("Import Pregnancy Tests..."));
    importTests->OnClick = guarded(QStringLiteral("Individual Animal Records - Import Pregnancy Tests"),
                                   [] { AnimalExchangeHooks::ShowCSVImport(3); });
    matingTools->Items()->Add(importTests);
    btnMatingTools->OnClick = [this, matingTools](TObject*) {
        // The lower left corner of the button in screen coordinates, so the menu opens directly
        // beneath it.
        const QPoint p = btnMatingTools->ClientToScreen(QPoint(0, btnMatingTools->Height()));
        matingTools->Popup(p.x(), p.y());
    };
    btnEditMating->OnClick = guarded(QStringLiteral("Individual Animal Records - Edit Mating"), [this] { EditMating(); });

    // Pregnancy tests.
    tsPregTests = new TTabSheet(pages, QStringLiteral("tsPregTests"), QStringLiteral("Pregnancy Tests"));
    bar = TabGridBar(tsPregTests, "pnlPregTestsBar", QStringLiteral("Pregnancy Test Results"), 170);
    btnAddPregTest = TabGridBarButton(bar, "btnAddPregTest", QStringLiteral("&Add..."), 180);
    btnEditPregTest = TabGridBarButton(bar, "btnEditPregTest", QStringLiteral("&Edit..."), 254);
    grdPregTests = HistoryGrid(tsPregTests, "grdPregTests", {"Date", "Pregnant?", "Embryos", "Season", "Predicted Birth Date", "Time of Parturition"},
                               {70, 61, 69, 173, 112, 127});
    grdPregTests->SetAlign(alClient);
    btnAddPregTest->OnClick = guarded(QStringLiteral("Individual Animal Records - Add Pregnancy Test"), [] { AddAnimalTransaction(29, true); });
    btnEditPregTest->OnClick = guarded(QStringLiteral("Individual Animal Records - Edit Pregnancy Test"), [this] { EditPregTest(grdPregTests->Row() - 1); });
    // This copies the button's handler, so it has to follow the line that sets it.
    grdPregTests->OnDblClick = btnEditPregTest->OnClick;

    // Progeny, with the chosen offspring's details beside the grid.
    tsProgeny = new TTabSheet(pages, QStringLiteral("tsProgeny"), QStringLiteral("Progeny"));
    TabGridBar(tsProgeny, "pnlProgenyBar", QStringLiteral("Progeny"), 170);
    auto* side = new TPanel(tsProgeny, QStringLiteral("pnlOffspring"));
    side->SetAlign(alRight);
    side->SetWidth(300);
    side->SetBevelOuter(bvNone);
    int top = 4;
    // Adds one caption and value line and moves down 20 pixels, so the lines stand at 4, 24, 44
    // and so on. Both labels are returned because the two parent lines need their captions changed
    // later; the other lines keep the value label alone.
    const auto detail = [&](const char* captionName, const char* caption, const char* valueName) {
        auto* title = new TLabel(side, QString::fromLatin1(captionName), QString::fromLatin1(caption));
        title->SetBounds(4, top, 110, 16);
        auto* value = new TLabel(side, QString::fromLatin1(valueName), QString());
        value->SetBounds(118, top, 178, 16);
        top += 20;
        return std::pair{title, value};
    };
    lblProgenyBirthdate = detail("lblBirthdateTitle", "Birthdate", "lblProgenyBirthdate").second;
    lblProgenyOtherID = detail("lblOtherIDTitle", "Other ID", "lblProgenyOtherID").second;
    lblProgenyEID = detail("lblEIDTitle", "Electronic ID", "lblProgenyEID").second;
    lblProgenyTattoo = detail("lblTattooTitle", "Tattoo", "lblProgenyTattoo").second;
    std::tie(lblParentVIDTitle, lblParentVID) = detail("lblParentVIDTitle", "Parent VID", "lblParentVID");
    std::tie(lblParentNicknameTitle, lblParentNickname) = detail("lblParentNicknameTitle", "Parent Nickname", "lblParentNickname");
    lblProgenyMob = detail("lblMobTitle", "Mob Code", "lblProgenyMob").second;
    lblProgenyPaddock = detail("lblPaddockTitle", "Paddock", "lblProgenyPaddock").second;
    grdProgeny = HistoryGrid(tsProgeny, "grdProgeny", {"Visual ID", "Nickname", "Age (Yrs)", "Age (Days)", "Birth Wgt", "Sex", "Status"},
                             {98, 116, 59, 59, 53, 46, 103});
    grdProgeny->SetAlign(alClient);
    grdProgeny->OnClick = [this](TObject*) { ShowOffspring(); };
    // The arrow keys change the row without a click. On key up the grid has already moved, so the
    // details are those of the new row.
    grdProgeny->OnKeyUp = [this](TObject*, Word&, TShiftState) { ShowOffspring(); };

    // Movements.
    tsMovements = new TTabSheet(pages, QStringLiteral("tsMovements"), QStringLiteral("Movements"));
    bar = TabGridBar(tsMovements, "pnlMovementsBar", QStringLiteral("Movements"), 170);
    btnAddMovement = TabGridBarButton(bar, "btnAddMovement", QStringLiteral("&Add..."), 180);
    btnEditMovement = TabGridBarButton(bar, "btnEditMovement", QStringLiteral("&Edit..."), 254);
    grdMovements = HistoryGrid(tsMovements, "grdMovements", {"Date", "From Mob", "From Paddock", "To Mob", "To Paddock", "Other Party", "Comment"},
                               {76, 90, 141, 93, 136, 133, 138});
    grdMovements->SetAlign(alClient);
    btnAddMovement->OnClick = guarded(QStringLiteral("Individual Animal Records - Add Movement"), [] { AddAnimalTransaction(24, true); });
    btnEditMovement->OnClick = guarded(QStringLiteral("Individual Animal Records - Edit Movement"), [this] { EditMovement(grdMovements->Row() - 1); });
    // The grid stays enabled when the list is read-only, unlike the button, so the double-click
    // has to ask for itself. It goes through the button's handler to get the same error display.
    grdMovements->OnDblClick = [this](TObject* sender) {
        if (!ReadOnly())
            btnEditMovement->OnClick(sender);
    };

    // Supplementary feedings.
    tsSuppFeed = new TTabSheet(pages, QStringLiteral("tsSuppFeed"), QStringLiteral("Supplementary Feedings"));
    bar = TabGridBar(tsSuppFeed, "pnlSuppFeedBar", QStringLiteral("Supplementary Feeding"), 170);
    auto* feedLabel = new TLabel(bar, QStringLiteral("lblFeedFilter"), QStringLiteral("F&ilter by Consumable"));
    feedLabel->SetBounds(180, 7, 120, 16);
    cbxFeedFilter = new TComboBox(bar, QStringLiteral("cbxFeedFilter"));
    cbxFeedFilter->SetStyle(csDropDownList);
    cbxFeedFilter->SetBounds(304, 3, 170, 24);
    btnAddSuppFeed = TabGridBarButton(bar, "btnAddSuppFeed", QStringLiteral("&Add..."), 480);
    btnEditSuppFeed = TabGridBarButton(bar, "btnEditSuppFeed", QStringLiteral("&Edit..."), 554);
    // The first column is about as wide as the four text and rate columns of the feeding grid (171
    // + 171 + 75 + 85 = 502 against 506), and the three 80s repeat its cost columns, so each sum
    // stands under its column. A change of widths has to be made in both grids.
    grdSuppFeedTotal = HistoryGrid(tsSuppFeed, "grdSuppFeedTotal", {"Total", "", "", ""}, {506, 80, 80, 80});
    grdSuppFeedTotal->SetAlign(alBottom);
    grdSuppFeedTotal->SetHeight(52); // its title row and the row of the sums
    grdSuppFeedTotal->setFocusPolicy(Qt::NoFocus);
    grdSuppFeed = HistoryGrid(tsSuppFeed, "grdSuppFeed", {"Consumable", "Method", "Date", "Rate/Head", "Labour Cost", "Feed Cost", "Total Cost"},
                              {171, 171, 75, 85, 80, 80, 80});
    grdSuppFeed->SetAlign(alClient);
    FillFeedCombo(cbxFeedFilter);
    cbxFeedFilter->OnSelect = guarded(QStringLiteral("Individual Animal Records - Feed Filter"), [this] {
        const int index = cbxFeedFilter->ItemIndex();
        // The first entry and no selection both mean no filter. An entry whose object holds 12
        // gives "(ConID=12)". The condition is kept in a member, so it stays in force when the
        // current animal changes.
        SuppFeedFilter = index > 0 ? QStringLiteral("(ConID=%1)").arg(ObjToInt(cbxFeedFilter->Items().Objects(index))) : QString();
        FillSuppFeeds();
    });
    btnAddSuppFeed->OnClick = guarded(QStringLiteral("Individual Animal Records - Add Feeding"), [] { AddAnimalTransaction(35, true); });
    btnEditSuppFeed->OnClick = guarded(QStringLiteral("Individual Animal Records - Edit Feeding"), [this] { EditSuppFeed(grdSuppFeed->Row() - 1); });
    grdSuppFeed->OnDblClick = [this](TObject* sender) {
        if (!ReadOnly())
            btnEditSuppFeed->OnClick(sender);
    };

    // Veterinary and manual tasks.
    tsVetTasks = new TTabSheet(pages, QStringLiteral("tsVetTasks"), QStringLiteral("Veterinary && Manual Tasks"));
    bar = TabGridBar(tsVetTasks, "pnlVetTasksBar", QStringLiteral("Veterinary Tasks"), 170);
    auto* activityLabel = new TLabel(bar, QStringLiteral("lblActivityFilter"), QStringLiteral("F&ilter by Activity"));
    activityLabel->SetBounds(180, 7, 100, 16);
    cbxActivityFilter = new TComboBox(bar, QStringLiteral("cbxActivityFilter"));
    cbxActivityFilter->SetStyle(csDropDownList);
    cbxActivityFilter->SetBounds(284, 3, 150, 24);
    chkHighlightQuarantine = new TCheckBox(bar, QStringLiteral("chkHighlightQuarantine"), QStringLiteral("Highlight Treatments Causing Quarantine"));
    chkHighlightQuarantine->SetBounds(440, 5, 250, 20);
    btnAddVetTask = TabGridBarButton(bar, "btnAddVetTask", QStringLiteral("&Add"), 696);
    btnEditVetTask = TabGridBarButton(bar, "btnEditVetTask", QStringLiteral("&Edit..."), 770);
    // Lined up like the feeding totals: 130 + 130 + 130 + 67 + 73 = 530 against 535, then the
    // widths 70, 70 and 71 of the cost columns.
    grdVetTasksTotal = HistoryGrid(tsVetTasks, "grdVetTasksTotal", {"Total", "", "", ""}, {535, 70, 70, 71});
    grdVetTasksTotal->SetAlign(alBottom);
    grdVetTasksTotal->SetHeight(52); // its title row and the row of the sums
    grdVetTasksTotal->setFocusPolicy(Qt::NoFocus);
    grdVetTasks = HistoryGrid(tsVetTasks, "grdVetTasks",
                              {"Activity", "Consumable", "Method", "Date", "Rate/Head", "Labour Cost", "Unit Cost", "Total Cost", "Safe Date"},
                              {130, 130, 130, 67, 73, 70, 70, 71, 68});
    grdVetTasks->SetAlign(alClient);
    FillLSActivities(cbxActivityFilter, false);
    // "All" goes in after the activities, and the filter handler recognises it by being last. An
    // entry added after it would take over that meaning.
    cbxActivityFilter->Items().AddObject(QStringLiteral("All"), IntToObj(0));
    cbxActivityFilter->SetItemIndex(cbxActivityFilter->Items().Count() - 1);
    cbxActivityFilter->OnSelect = guarded(QStringLiteral("Individual Animal Records - Activity Filter"), [this] {
        const int index = cbxActivityFilter->ItemIndex();
        const bool all = index < 0 || index == cbxActivityFilter->Items().Count() - 1;
        VetManuTaskFilter = all ? QString() : QStringLiteral("(ActivityID=%1)").arg(ObjToInt(cbxActivityFilter->Items().Objects(index)));
        FillVetTasks();
    });
    // The stored mark is set before OnClick is assigned, so restoring it cannot run the handler
    // and write the setting back.
    chkHighlightQuarantine->SetChecked(GetConfigBoolean(clUser, QStringLiteral("SA_Quarantined2"), false));
    chkHighlightQuarantine->OnClick = [this](TObject*) {
        SetConfigBoolean(clUser, QStringLiteral("SA_Quarantined2"), chkHighlightQuarantine->Checked());
        // A repaint is enough: whether a task causes quarantine is worked out while its cells are
        // drawn, so nothing has to be loaded again.
        grdVetTasks->viewport()->update();
    };
    VetAddMenu = new TPopupMenu(form, QStringLiteral("VetAddMenu"));
    auto* vetItem = new TMenuItem(form, QStringLiteral("VeterinaryManualTask1"), QStringLiteral("&Veterinary && Manual Task..."));
    vetItem->SetTag(1);
    vetItem->OnClick = guarded(QStringLiteral("Individual Animal Records - Add Task"), [] { AddAnimalTransaction(23, true); });
    VetAddMenu->Items()->Add(vetItem);
    auto* shearItem = new TMenuItem(form, QStringLiteral("ShearingCrutching1"), QStringLiteral("&Shearing && Crutching..."));
    shearItem->SetTag(2);
    shearItem->OnClick = guarded(QStringLiteral("Individual Animal Records - Add Shearing"), [] { AddAnimalTransaction(45, true); });
    VetAddMenu->Items()->Add(shearItem);
    btnAddVetTask->OnClick = [this](TObject*) {
        const QPoint p = btnAddVetTask->ClientToScreen(QPoint(0, btnAddVetTask->Height()));
        VetAddMenu->Popup(p.x(), p.y());
    };
    btnEditVetTask->OnClick = guarded(QStringLiteral("Individual Animal Records - Edit Task"), [this] { EditVetTask(grdVetTasks->Row() - 1); });
    grdVetTasks->OnDblClick = [this](TObject* sender) {
        if (!ReadOnly())
            btnEditVetTask->OnClick(sender);
    };

    // Gives each grid its set of drawing rules; the two totals grids share one. A new data grid
    // needs an entry here and a case in DataRows, which otherwise takes it for a totals grid with
    // one row.
    for (const auto& [grid, kind] : {std::pair{grdSireMatings, hgSireMatings}, std::pair{grdDamMatings, hgDamMatings}, std::pair{grdPregTests, hgPregTests},
                                     std::pair{grdProgeny, hgProgeny}, std::pair{grdMovements, hgMovements}, std::pair{grdSuppFeed, hgSuppFeed},
                                     std::pair{grdSuppFeedTotal, hgTotals}, std::pair{grdVetTasks, hgVetTasks}, std::pair{grdVetTasksTotal, hgTotals}})
        PaintCells(grid, kind);

    // Connected after all tabs and grids exist, so page changes during construction cannot reach
    // FillTab while members are still unset.
    QObject::connect(pages, &QTabWidget::currentChanged, this, [this](int) {
        try {
            if (auto* tab = dynamic_cast<TTabSheet*>(Form->pgDetails->currentWidget()))
                FillTab(tab);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("Individual Animal Records - Fill Tab"));
        }
    });
}

// Stores the kind as a property of the grid, where CellLook reads it back, and turns off the
// grid's own drawing. From then on the draw handler has to paint background and text of each data
// cell itself.
void TIARHistoryTabs::PaintCells(TkxStringGrid* grid, THistoryGrid kind)
{
    grid->SetTitleAlign(taCenter);
    grid->SetDefaultDrawing(false);
    grid->setProperty("HistoryGrid", int(kind));
    // The whole current row is drawn chosen: it is drawn again as the current cell moves.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid, [grid] { grid->viewport()->update(); });
    grid->OnDrawCell = [this, grid](TObject*, int col, int row, const QRect& rect, TkxCellStates state) {
        QPainter* painter = grid->Canvas();
        // Title rows are handed back to the grid's standard drawing and take none of the colour
        // rules.
        if (row < grid->FixedRows()) {
            grid->DrawCell(*painter, col, row, rect, state);
            return;
        }
        const THistoryCellLook look = CellLook(grid, col, row);
        painter->fillRect(rect, ColorToQColor(look.Fill));
        painter->setPen(ColorToQColor(look.Text));
        const Qt::Alignment align = look.Alignment == taRightJustify ? Qt::AlignRight : look.Alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        // The text keeps 2 pixels from either side. TextSingleLine draws a line break in a comment
        // as a space, so a long comment stays on one line and is cut at the cell's edge.
        painter->drawText(rect.adjusted(2, 0, -2, 0), int(align | Qt::AlignVCenter) | Qt::TextSingleLine, grid->Cells(col, row));
    };
}

// Counts the loaded records, not the grid's rows, which include the title and, in an empty tab, a
// blank row. Sire and dam matings share one list because one of the two grids is in use at a time.
int TIARHistoryTabs::DataRows(TkxStringGrid* grid) const
{
    if (grid == grdSireMatings || grid == grdDamMatings)
        return int(Matings.size());
    if (grid == grdPregTests)
        return int(PregTests.size());
    if (grid == grdProgeny)
        return int(Progeny.size());
    if (grid == grdMovements)
        return int(Movements.size());
    if (grid == grdSuppFeed)
        return int(SuppFeeds.size());
    if (grid == grdVetTasks)
        return int(VetTasks.size());
    return 1; // a totals row
}

// Takes the grid row, counted from 1 below the title, and answers false for rows outside the list,
// so it can be asked while any cell is painted.
bool TIARHistoryTabs::TaskCausesQuarantine(int row) const
{
    if (row < 1 || row > int(VetTasks.size()))
        return false;
    const double safeDate = double(VetTasks[size_t(row - 1)]->SafeDate);
    // A safe date of 0 means none. The time of day is dropped, so a safe date of 45000.75 still
    // counts throughout day 45000 and no longer on day 45001.
    return safeDate > 0 && std::floor(safeDate) >= double(Date());
}

THistoryCellLook TIARHistoryTabs::CellLook(TkxStringGrid* grid, int col, int row) const
{
    const auto kind = THistoryGrid(grid->property("HistoryGrid").toInt());
    const bool data = row >= 1 && row <= DataRows(grid);
    // Requires a data row, so the blank row of an empty tab is not drawn as chosen although it is
    // the grid's current row.
    const bool selected = data && row == grid->Row();
    const bool quarantined = grid == grdVetTasks && chkHighlightQuarantine->Checked() && TaskCausesQuarantine(row);
    return HistoryCellLook(kind, col, grid->Cells(col, row), data, selected, quarantined);
}

bool TIARHistoryTabs::ReadOnly() const
{
    return Form->IsReadOnly();
}

// Called at each FillTab, so the buttons follow a change of the form's read-only mode with the
// next tab or animal shown.
void TIARHistoryTabs::ApplyReadOnlyRule()
{
    const bool on = !ReadOnly();
    for (TButton* b : {btnAddMating, btnEditMating, btnMatingTools, btnAddPregTest, btnAddMovement, btnEditMovement, btnAddSuppFeed, btnEditSuppFeed,
                       btnAddVetTask, btnEditVetTask})
        b->SetEnabled(on);
}

// To be called when the list's current animal changes. All lists are emptied first, so the tabs
// out of view hold no records of the previous animal; they are loaded when they are opened. The
// tab in view is filled at once.
void TIARHistoryTabs::RowChanged()
{
    Matings.clear();
    PregTests.clear();
    Progeny.clear();
    Movements.clear();
    SuppFeeds.clear();
    VetTasks.clear();
    if (auto* tab = dynamic_cast<TTabSheet*>(Form->pgDetails->currentWidget()))
        FillTab(tab);
}

void TIARHistoryTabs::FillTab(TTabSheet* tab)
{
    // The query may be closed or empty; the field is read only when there is a row. AnimalID is -1
    // otherwise, and the fill methods then load nothing and show an empty tab.
    const bool rows = Form->qryAnimals->Active() && !Form->qryAnimals->IsEmpty();
    AnimalID = rows ? Form->qryAnimals->FieldByName("AnimalID")->AsInteger() : -1;
    ApplyReadOnlyRule();
    if (tab == tsMatings)
        FillMatings();
    else if (tab == tsPregTests)
        FillPregTests();
    else if (tab == tsProgeny)
        FillProgeny();
    else if (tab == tsMovements)
        FillMovements();
    else if (tab == tsSuppFeed)
        FillSuppFeeds();
    else if (tab == tsVetTasks)
        FillVetTasks();
}

void TIARHistoryTabs::FillMatings()
{
    Matings.clear();
    // Without an animal the sex text is empty, so neither grid is chosen and the label appears,
    // just as for an animal of unknown sex. Neuters are shown with the sire's columns.
    const QString sex = AnimalID < 0 ? QString() : SexCodeText(GetAnimalSex(AnimalID));
    const bool sire = sex == QStringLiteral("Male") || sex == QStringLiteral("Neuter");
    const bool dam = sex == QStringLiteral("Female");
    grdSireMatings->SetVisible(sire);
    grdDamMatings->SetVisible(dam);
    btnMatingTools->SetVisible(dam);
    lblNoMatings->SetVisible(!sire && !dam);
    if (!sire && !dam)
        return;
    LoadAnimalMatings(AnimalID, Matings);
    TkxStringGrid* grid = sire ? grdSireMatings : grdDamMatings;
    ResetRows(grid, int(Matings.size()));
    const TDateTime epoch = 25569; // 1 January 1970
    for (std::size_t i = 0; i < Matings.size(); ++i) {
        const TMatingsObj& m = *Matings[i];
        const QString date = HistoryDateText(m.TheDate, epoch, QStringLiteral("-"));
        const QString outDate = HistoryDateText(m.OutDate, epoch, QStringLiteral("-"));
        // The two grids have their last two columns in opposite order: out date then season for a
        // sire, season then out date for a dam.
        if (sire)
            SetRow(grid, int(i) + 1, {date, m.DamVisualID, m.MatingType, outDate, m.MatingSeason});
        else
            SetRow(grid, int(i) + 1, {date, m.SireVisualID, m.MatingType, m.MatingSeason, outDate});
    }
}

void TIARHistoryTabs::EditMating()
{
    // isVisibleTo asks whether the grid itself is hidden within the tab, whatever the state of the
    // tab or window, so it finds the grid FillMatings chose. If neither is shown, the list is
    // empty and DataRow returns -1.
    TkxStringGrid* grid = grdSireMatings->isVisibleTo(tsMatings) ? grdSireMatings : grdDamMatings;
    const int row = DataRow(grid, Matings.size());
    if (row < 0)
        return;
    // A mating with a job number of 0 or less has no job that could be opened, so the user gets a
    // message instead.
    if (Matings[row]->JobNo <= 0) {
        ShowInfoMessage(Form->Caption(), QStringLiteral("Edit Transaction"), QStringLiteral("This livestock transaction cannot be edited"), 5);
        return;
    }
    EditAnimalJob(1157, Matings[row]->JobNo);
}

void TIARHistoryTabs::FillPregTests()
{
    PregTests.clear();
    if (AnimalID >= 0)
        LoadAnimalPregTests(AnimalID, PregTests);
    ResetRows(grdPregTests, int(PregTests.size()));
    for (std::size_t i = 0; i < PregTests.size(); ++i) {
        const TPregTestObj& t = *PregTests[i];
        // The embryo count is shown for a positive test alone; a negative one gets "-", as do
        // missing dates and empty texts. A test with two embryos thus reads "Yes", "2" and one
        // without pregnancy "No", "-".
        SetRow(grdPregTests, int(i) + 1,
               {HistoryDateText(t.TheDate, 0, QStringLiteral("-")), t.Pregnant ? QStringLiteral("Yes") : QStringLiteral("No"),
                t.Pregnant ? QString::number(t.Embryo) : QStringLiteral("-"), t.MatingSeason.isEmpty() ? QStringLiteral("-") : t.MatingSeason,
                HistoryDateText(t.PredictedBirthDate, 0, QStringLiteral("-")), t.PredictedBirthGroup.isEmpty() ? QStringLiteral("-") : t.PredictedBirthGroup});
    }
}

void TIARHistoryTabs::EditPregTest(int row)
{
    // The row is counted from 0, as the callers pass the grid row less one. In an empty tab the
    // blank row arrives as 0 and is turned away here because the list size is 0 too.
    if (row < 0 || row >= int(PregTests.size()))
        return;
    if (PregTests[row]->JobNo < 1) {
        ShowInfoMessage(Form->Caption(), QStringLiteral("Edit Transaction"), QStringLiteral("This livestock transaction cannot be edited"), 5);
        return;
    }
    EditAnimalJob(1171, PregTests[row]->JobNo);
}

void TIARHistoryTabs::FillProgeny()
{
    Progeny.clear();
    if (AnimalID >= 0)
        LoadProgeny(AnimalID, Progeny);
    ResetRows(grdProgeny, int(Progeny.size()));
    for (std::size_t i = 0; i < Progeny.size(); ++i) {
        const TAnimalObj& a = *Progeny[i];
        SetRow(grdProgeny, int(i) + 1,
               {a.VisualID, a.Nickname, QString::asprintf("%.1f", a.Age), QString::number(a.AgeDays), QString::asprintf("%.1fKg", a.Weight), a.SexText,
                a.StatusText});
    }
    // The count goes to the form's third status panel, so the status bar must have its panels
    // before this tab is filled.
    Form->StatusBar1->Panels()[2]->SetText(QStringLiteral(" Number of Offspring: ") + FormatFloat(QStringLiteral(",###"), double(Progeny.size())));
    // Filling sends no click or key event, so the details are brought up to date here; they would
    // otherwise still describe an offspring of the previous animal.
    ShowOffspring();
}

// Puts back the neutral captions and empties the values first, so that an early return on a blank
// row leaves nothing of the offspring shown before.
void TIARHistoryTabs::ShowOffspring()
{
    lblParentVIDTitle->SetCaption(QStringLiteral("Parent VID"));
    lblParentNicknameTitle->SetCaption(QStringLiteral("Parent Nickname"));
    for (TLabel* l : {lblProgenyBirthdate, lblProgenyOtherID, lblProgenyEID, lblProgenyTattoo, lblParentVID, lblParentNickname, lblProgenyMob,
                      lblProgenyPaddock})
        l->SetCaption(QString());
    const int row = DataRow(grdProgeny, Progeny.size());
    if (row < 0)
        return;
    const TAnimalObj& a = *Progeny[row];
    lblProgenyTattoo->SetCaption(QLatin1Char(' ') + a.Tattoo.left(21));
    lblProgenyEID->SetCaption(QLatin1Char(' ') + a.ElectronicID.left(21));
    lblProgenyOtherID->SetCaption(QLatin1Char(' ') + a.OtherID.left(21));
    // The time of day is cut off before formatting, and a birth date of 0 leaves the label blank.
    lblProgenyBirthdate->SetCaption(QLatin1Char(' ') + (a.BirthDate > 0 ? DateToStr(std::floor(double(a.BirthDate))) : QString()));
    lblProgenyMob->SetCaption(QLatin1Char(' ') + a.MobCode);
    lblProgenyPaddock->SetCaption(QLatin1Char(' ') + a.Pdk);
    // The offspring's other parent: its dam under a sire, its sire under a dam.
    const bool bySire = a.SireAID == AnimalID;
    // If the animal in view has ID 7 and the offspring's SireAID is 7, the dam is shown; any other
    // SireAID means the animal is taken as the dam and the sire is shown.
    lblParentVIDTitle->SetCaption(bySire ? QStringLiteral("Dam VID") : QStringLiteral("Sire VID"));
    lblParentNicknameTitle->SetCaption(bySire ? QStringLiteral("Dam Nickname") : QStringLiteral("Sire Nickname"));
    lblParentVID->SetCaption((bySire ? a.DamVID : a.SireVID).left(21));
    lblParentNickname->SetCaption((bySire ? a.DamNickname : a.SireNickname).left(26));
}

void TIARHistoryTabs::FillMovements()
{
    Movements.clear();
    if (AnimalID >= 0)
        LoadAnimalMovements(AnimalID, Movements);
    ResetRows(grdMovements, int(Movements.size()));
    for (std::size_t i = 0; i < Movements.size(); ++i) {
        const TMovementsObj& m = *Movements[i];
        // A missing date is left empty here rather than shown as "-", so HistoryCellLook gives the
        // cell the read-only fill like the other empty cells of a movement.
        SetRow(grdMovements, int(i) + 1, {HistoryDateText(m.TheDate, 0, QString()), m.FromMob, m.FromPdk, m.ToMob, m.ToPdk, m.OtherParty, m.EventText});
    }
}

void TIARHistoryTabs::EditMovement(int row)
{
    if (ReadOnly() || row < 0 || row >= int(Movements.size()))
        return;
    const TMovementsObj& m = *Movements[row];
    // A movement recorded under another client belongs to the animal's time there and is refused
    // before its job is looked at.
    if (m.ClientID != CurrentClientID()) {
        CannotEdit(QStringLiteral("Transferred Animal"), QStringLiteral("Problem"), QStringLiteral("This animal has been transferred in and cannot be edited."));
        return;
    }
    if (m.OperationID == -1) {
        CannotEdit(QStringLiteral("Current Record ..."), QStringLiteral("Sorry..."), QStringLiteral("The currently selected record is not editable"));
        return;
    }
    // Operation 1153 is passed on as it is; for the others the activity is looked up from the job
    // number.
    EditAnimalJob(m.OperationID == 1153 ? 1153 : GetJobActivityID(m.JobNo), m.JobNo);
}

void TIARHistoryTabs::FillSuppFeeds()
{
    SuppFeeds.clear();
    // The loader applies the chosen consumable filter, so the sums below cover the feedings shown
    // and not the animal's whole history.
    if (AnimalID >= 0)
        LoadAnimalSuppFeeds(AnimalID, SuppFeeds, SuppFeedFilter);
    ResetRows(grdSuppFeed, int(SuppFeeds.size()));
    double labour = 0, feed = 0, total = 0;
    for (std::size_t i = 0; i < SuppFeeds.size(); ++i) {
        const TSuppFeedObj& f = *SuppFeeds[i];
        SetRow(grdSuppFeed, int(i) + 1,
               {f.Consumable, f.Method, HistoryDateText(f.TheDate, 0, QString()), QString::asprintf("%.2f", f.RateHd) + f.Unit, Money2(f.LabourCost),
                Money2(f.FeedCost), Money2(f.TotalCost)});
        // The sums use the unrounded costs and can differ from adding up the printed ones: three
        // costs of 0.334 each show as $0.33, but their total of 1.002 shows as $1.00.
        labour += f.LabourCost;
        feed += f.FeedCost;
        total += f.TotalCost;
    }
    // Written even when there are no feedings, as $0.00, so the sums of the previous animal or
    // filter do not remain.
    SetRow(grdSuppFeedTotal, 1, {QStringLiteral("Total"), Money2(labour), Money2(feed), Money2(total)});
}

// The read-only test is repeated here, so the rule holds whichever way the method is called.
void TIARHistoryTabs::EditSuppFeed(int row)
{
    if (!ReadOnly() && row >= 0 && row < int(SuppFeeds.size()))
        EditOwnJob(SuppFeeds[row]->ClientID, SuppFeeds[row]->OperationID, SuppFeeds[row]->JobNo);
}

// Shared by feedings and tasks, which bring their own operation ID. Movements do these checks
// themselves, since their activity may have to be looked up from the job.
void TIARHistoryTabs::EditOwnJob(int clientID, int operationID, int jobNo)
{
    if (clientID != CurrentClientID()) {
        CannotEdit(QStringLiteral("Transferred Animal"), QStringLiteral("Problem"), QStringLiteral("This animal has been transferred in and this cannot be edited."));
        return;
    }
    EditAnimalJob(operationID, jobNo);
}

void TIARHistoryTabs::FillVetTasks()
{
    VetTasks.clear();
    if (AnimalID >= 0)
        LoadAnimalVetTasks(AnimalID, VetTasks, VetManuTaskFilter);
    // Runs after loading, because the number of rows depends on how many tasks pass the activity
    // filter.
    ResetRows(grdVetTasks, int(VetTasks.size()));
    double labour = 0, unit = 0, total = 0;
    for (std::size_t i = 0; i < VetTasks.size(); ++i) {
        const TVetManuTaskObj& t = *VetTasks[i];
        // The unit follows the rate without a space, so 5 with "mL" reads "5.00mL". Dates that are
        // not set, the safe date among them, are left empty.
        SetRow(grdVetTasks, int(i) + 1,
               {t.Activity, t.Consumable, t.Method, HistoryDateText(t.TheDate, 0, QString()), QString::asprintf("%.2f", t.RateHd) + t.Unit,
                Money2(t.LabourCost), VetUnitCostText(t.UnitCost, t.Unit), Money2(t.TotalCost), HistoryDateText(t.SafeDate, 0, QString())});
        labour += t.LabourCost;
        unit += t.UnitCost;
        total += t.TotalCost;
    }
    SetRow(grdVetTasksTotal, 1, {QStringLiteral("Total"), Money2(labour), Money2(unit), Money2(total)});
}

void TIARHistoryTabs::EditVetTask(int row)
{
    if (!ReadOnly() && row >= 0 && row < int(VetTasks.size()))
        EditOwnJob(VetTasks[row]->ClientID, VetTasks[row]->OperationID, VetTasks[row]->JobNo);
}

// To be called once for a form, after its pgDetails is built. The form owns the result, so the
// caller must not delete it.
TIARHistoryTabs* InstallIARHistoryTabs(TfmIARMain* form)
{
    return new TIARHistoryTabs(form);
}

TIARHistoryTabs* IARHistoryTabs(TfmIARMain* form)
{
    // Finds the object by the name set in its constructor, among the form's direct children. The
    // result is nullptr for no form and also before the tabs are installed, so callers have to
    // test it.
    return form ? form->findChild<TIARHistoryTabs*>(QString::fromLatin1(HistoryObjectName), Qt::FindDirectChildrenOnly) : nullptr;
}
