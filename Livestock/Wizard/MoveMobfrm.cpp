/*
 * Runs the wizard page on which mobs are moved from their paddocks to one or more destinations,
 * from filling the grid to writing the move. The grid holds a block of rows per mob, one row per
 * destination; the block's first row carries a copied TMobObj and a TModObj of stock adjustments,
 * both owned by the page. InitGrid builds the blocks from glsWizardData, edits pass through
 * GridCellExit to the automatic or manual spread, and leaving the page hands the lines to the
 * animal lists. Posting reads the cells back, writing adjustments first and then the moves.
 */
#include "Livestock/Wizard/MoveMobfrm.h"
#include "Livestock/Wizard/LSWizard.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/MoveAnimals.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/PastureCovers.h"
#include "Reports/StockingCalcs.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QScopeGuard>
#include <cmath>

namespace {

// Rounds to the nearest whole number, halves to the even one.
int MoveRoundEven(double value)
{
    // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return int(std::nearbyint(value));
}

// Text that is not a plain whole number, such as an empty cell, 12.5 or 1,200, counts as 0, so
// such an entry moves no head instead of raising an error.
int MoveCellInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The fallback stands in for text that does not parse. PostMoves passes 1.0 for the L.U. rating,
// while the other measures fall back to 0.
double MoveCellFloat(const QString& text, double fallback = 0)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : fallback;
}

// Gives nullptr when the list's object is not a TPdkID, so callers test the result before reading
// its Area or PdkID.
TPdkID* Destination(int i)
{
    return dynamic_cast<TPdkID*>(glsWizardData.DestPaddockList.Objects(i));
}

const QString MoveCaption = QStringLiteral("Mob Move Form");

} // namespace

bool TModObj::HasAdjustment() const
{
    // The figures are tested one by one, not as a net: 3 deaths with 3 reinstated leave NetChange
    // at 0 but still have to reach the mob statistics.
    const TStockAdjustmentFigures& f = Figures;
    return f.Alter || f.Remove || f.Deaths || f.ReinstDeaths || f.Rations || f.ReinstRations || f.Losses || f.Found || f.StraysRemoved
        || f.StraysIn;
}

int TModObj::NetChange() const
{
    // The head gained or lost apart from the move itself. Alter 5, Deaths 2 and Found 1 give 5 - 2
    // + 1 = 4. Moving and Leaving take no part, as they say where head goes, not how many there
    // are.
    const TStockAdjustmentFigures& f = Figures;
    return f.Alter - f.Remove + f.StraysIn - f.StraysRemoved - f.Rations + f.ReinstRations - f.Deaths + f.ReinstDeaths - f.Losses + f.Found;
}

std::vector<int> AllocateByArea(int totalMoved, const std::vector<double>& areas)
{
    double total = 0;
    for (double a : areas)
        total += a;
    // An empty result tells the caller that no split is possible. The area total is also the
    // divisor below, so a total near zero has to stop here.
    if (areas.empty() || total < 1E-5)
        return {};
    std::vector<int> shares(areas.size(), 0);
    int given = 0;
    // The last area is left out of the loop and takes the remainder, so the shares add up to
    // totalMoved whatever the rounding: 10 head over three equal areas give 3, 3 and 4. With 3
    // head over five equal areas, 0.6 rounds to 1 three times; the clamp then holds the fourth
    // share at 0, where the last would otherwise come to -1.
    for (size_t i = 0; i + 1 < areas.size(); ++i) {
        // A share never takes more than what is left, so the last row is never negative.
        const int share = std::clamp(MoveRoundEven(totalMoved * areas[i] / total), 0, std::max(0, totalMoved - given));
        shares[i] = share;
        given += share;
    }
    shares.back() = totalMoved - given;
    return shares;
}

int BlockStartRow(int row, int n)
{
    if (n <= 0 || row < 1)
        return 1;
    // Integer division finds the block: with 3 destinations, row 5 gives (5 - 1) / 3 * 3 + 1 = 4,
    // the first row of the second mob.
    return (row - 1) / n * n + 1;
}

TMoveMobfrm::TMoveMobfrm(TComponent* owner)
    : TForm(owner, QStringLiteral("MoveMobfrm"))
{
    SetCaption(QStringLiteral("Livestock Movements"));
    // The size of the wizard's page (the wizard is 780 wide).
    SetClientWidth(780);
    SetClientHeight(500);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    paTitle = MakeWizardPageTitle(kxWizardPanel1, QStringLiteral("Move Livestock Mobs from Paddock to Paddock"), 650, stOnlyView);

    paMain = new TPanel(kxWizardPanel1, QStringLiteral("paMain"));
    paMain->SetAlign(alClient);
    paMain->SetBevelOuter(bvNone);
    AllocMethod = new TPanel(paMain, QStringLiteral("AllocMethod"));
    AllocMethod->SetAlign(alTop);
    AllocMethod->SetHeight(60);
    rbLabel = new TLabel(AllocMethod, QStringLiteral("rbLabel"), QStringLiteral("Livestock allocation method"));
    rbLabel->SetBounds(8, 6, 200, 16);
    rbAuto = new TRadioButton(AllocMethod, QStringLiteral("rbAuto"), QStringLiteral("&Automatic  (\"Gates open\") "));
    rbAuto->SetBounds(8, 30, 200, 20);
    rbManual = new TRadioButton(AllocMethod, QStringLiteral("rbManual"), QStringLiteral("&Manual   (\"Gates closed\")"));
    rbManual->SetBounds(216, 30, 200, 20);
    DefaultMoveMode = new TCheckBox(AllocMethod, QStringLiteral("DefaultMoveMode"), QStringLiteral("Set as Default Method"));
    DefaultMoveMode->SetBounds(424, 30, 170, 20);
    btPastureCovers = new TButton(AllocMethod, QStringLiteral("btPastureCovers"), QStringLiteral("Pasture Covers..."));
    btPastureCovers->SetBounds(630, 26, 130, 25);
    btPastureCovers->SetVisible(false);
    laEditPastureCovers = new TLabel(paMain, QStringLiteral("laEditPastureCovers"),
                                     QStringLiteral("Editing of Pasture Covers is available through the Paddock Activities Diary"));
    laEditPastureCovers->SetAlign(alBottom);
    laEditPastureCovers->SetVisible(false);
    Grid = new TkxStringGrid(paMain, QStringLiteral("Grid"));
    Grid->SetAlign(alClient);
    Grid->SetColCount(11);
    Grid->SetRowCount(2);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(0);
    Grid->SetTitleLineheight(32);
    Grid->SetEditing(true);
    Grid->SetTabKeys(true);
    Grid->MinNumber = 0;
    {
        TStringList formats;
        formats.SetCommaText(QStringLiteral("%s,%s,%.1f,%.2f,%.1f,%.1f,%d,%d,%s,%d,%s"));
        Grid->SetColumnFormats(formats);
    }
    {
        TStringList titles;
        for (const char* t : {"Mob Code", "Common or Group Name", "Cond.~Score", "L.U.~Rating", "Body~Wgt", "Days~In", "Tally", "Total~Moved", "",
                              "Paddock~Allocation", "Destination~Paddock"})
            titles.Add(QString::fromLatin1(t));
        Grid->SetTitles(titles);
    }
    Grid->SetEllipseColumn(colEllipsis);
    Grid->SetEllipseWidth(12);
    Grid->SetAlternateColours(true);
    Grid->SetDrawLineAtSectionBottom(true);
    Grid->SetColWidths(colMob, 200);
    Grid->SetColWidths(colGroup, 140);
    Grid->SetColWidths(colEllipsis, 14);
    Grid->SetColWidths(colDest, 160);

    // EAbort passes through here and in the other handlers, so that a silent cancel is not shown
    // to the person as an error message.
    kxWizardPanel1->OnEntry = [this](TObject*) {
        try {
            InitGrid();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowError(e, MoveCaption + QStringLiteral(" - kxWizardPanelEntry"));
        }
    };
    kxWizardPanel1->OnActivate = [this](TObject*) { kxWizardPanel1Activate(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnPost = [this](TObject*) { kxWizardPanel1Post(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) { kxWizardPanel1Destroy(); };
    // Next leads to the animal selection, so it is open only when individual animals are in use,
    // were not already chosen on the first page, and there is a mob to pick from.
    kxWizardPanel1->OnCanChange = [this](TObject*, bool& forwards, bool&) {
        forwards = ProgramOptions.IndividualAnimalsInUse && !glsWizardData.SelectByIAR && Mobs() > 0;
    };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = UpdateFinishState(); };
    rbAuto->OnClick = [this](TObject*) { rbManualClick(); };
    rbManual->OnClick = [this](TObject*) { rbManualClick(); };
    // The box drives the two radio buttons and stores the choice under LSMoveMode. Its own
    // respread waits while FLoading is set, because InitGrid also sets this box and spreads the
    // head itself afterwards.
    DefaultMoveMode->OnClick = [this](TObject*) {
        rbManual->SetChecked(DefaultMoveMode->Checked());
        rbAuto->SetChecked(!DefaultMoveMode->Checked());
        SetConfigBoolean(clPrivate, QStringLiteral("LSMoveMode"), DefaultMoveMode->Checked());
        if (!FLoading)
            rbManualClick();
    };
    btPastureCovers->OnClick = [this](TObject*) { btPastureCoversClick(); };
    // The checks use the grid's current cell, not the coordinates the event passes in.
    Grid->OnCellExit = [this](TObject*, int, int, int, int, bool& accept) { GridCellExit(Grid->Col(), Grid->Row(), accept); };
    Grid->OnEllipseClick = [this](TObject*) { DoStockRemaining(); };
    Grid->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        try {
            GridKeyDown(key, shift);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowError(e, MoveCaption + QStringLiteral(" - Grid Key Down"));
        }
    };
    // Head counts are whole numbers, and MoveCellInt reads text with a separator as 0, so
    // separators are swallowed before they reach these two columns.
    Grid->OnKeyPress = [this](TObject*, QChar& key) {
        if ((Grid->Col() == colMoved || Grid->Col() == colAlloc)
            && (key == FormatSettings.DecimalSeparator || key == FormatSettings.ThousandSeparator))
            key = QChar();
    };
    DoCreate();
}

TMoveMobfrm::~TMoveMobfrm()
{
    ClearGrid();
}

int TMoveMobfrm::Destinations() const
{
    return glsWizardData.DestPaddockList.Count();
}

int TMoveMobfrm::Mobs() const
{
    return glsWizardData.MobList.Count();
}

TModObj* TMoveMobfrm::BlockAdjustments(int q) const
{
    // The adjustments hang on a block's first row, so q must be a block start such as
    // BlockStartRow returns. Other rows, and rows past the end, give nullptr.
    return q < Grid->RowCount() ? dynamic_cast<TModObj*>(Grid->Objects(colMoved, q)) : nullptr;
}

void TMoveMobfrm::ClearGrid()
{
    // The page owns the objects hung on the cells. Each slot is emptied before its object is
    // deleted, so a second call, such as the destructor's after the panel's destroy event, finds
    // nothing left to free.
    for (int r = 1; r < Grid->RowCount(); ++r) {
        for (int c : {int(colMob), int(colMoved)}) {
            TObject* object = Grid->Objects(c, r);
            Grid->SetObjects(c, r, nullptr);
            delete object;
        }
        for (int c = 0; c < Grid->ColCount(); ++c)
            Grid->SetCells(c, r, QString());
    }
    Grid->SetReadOnlyCells(TStringList());
}

void TMoveMobfrm::SetCellReadOnly(int col, int row, bool readOnly)
{
    TStringList cells;
    cells.Assign(Grid->ReadOnlyCells());
    // Read-only cells are kept as a list of "col,row" strings. Adding a key just when it is
    // missing keeps this method from making duplicates, so one delete is enough to unlock the cell
    // again.
    const QString key = QStringLiteral("%1,%2").arg(col).arg(row);
    const int index = cells.IndexOf(key);
    if (readOnly && index < 0)
        cells.Add(key);
    else if (!readOnly && index >= 0)
        cells.Delete(index);
    Grid->SetReadOnlyCells(cells);
}

void TMoveMobfrm::SetReadOnlyColumns(bool allocationReadOnly)
{
    TStringList columns;
    columns.Add(QString::number(colMob));
    columns.Add(QString::number(colTally));
    // With the animals chosen beforehand the head follows from them, so neither the total moved
    // nor the allocation may be typed.
    if (glsWizardData.SelectByIAR)
        columns.Add(QString::number(colMoved));
    columns.Add(QString::number(colDest));
    if (allocationReadOnly || glsWizardData.SelectByIAR)
        columns.Add(QString::number(colAlloc));
    Grid->SetReadOnlyColumns(columns);
}

// --- building the grid --------------------------------------------------------------------------------

bool TMoveMobfrm::InitGrid()
{
    // Stays set after this method returns, until kxWizardPanel1Activate clears it, so GridCellExit
    // ignores the cell changes made while the grid is built.
    FLoading = true;
    const int n = Destinations();
    const int m = Mobs();
    if (n == 0)
        return false;
    try {
        // One destination takes everything: the automatic method, no choice.
        if (n == 1)
            rbAuto->SetChecked(true);
        AllocMethod->SetEnabled(n > 1);
        for (TControl* c : std::initializer_list<TControl*>{rbLabel, rbAuto, rbManual, DefaultMoveMode})
            c->SetEnabled(n > 1);
        if (!glsWizardData.IsEdit && n > 1) {
            const bool manual = GetConfigBoolean(clPrivate, QStringLiteral("LSMoveMode"), false);
            DefaultMoveMode->SetChecked(manual);
            rbManual->SetChecked(manual);
            rbAuto->SetChecked(!manual);
        } else if (glsWizardData.IsEdit && n > 1) {
            // A saved move shows its own figures, by hand.
            const auto onAuto = rbAuto->OnClick, onManual = rbManual->OnClick, onDefault = DefaultMoveMode->OnClick;
            // The handlers are taken off while the buttons are set. The box's handler would store
            // this move's setting as the person's default method, and the radio buttons' handler
            // would start a spread over figures that are about to be loaded.
            rbAuto->OnClick = rbManual->OnClick = DefaultMoveMode->OnClick = nullptr;
            rbManual->SetChecked(true);
            rbAuto->SetChecked(false);
            DefaultMoveMode->SetChecked(false);
            rbAuto->OnClick = onAuto;
            rbManual->OnClick = onManual;
            DefaultMoveMode->OnClick = onDefault;
        }
        // Runs before SetRowCount, because it walks the rows present now; objects on rows that are
        // cut off first would never be deleted.
        ClearGrid();
        SetReadOnlyColumns(rbAuto->Checked());
        Grid->SetAlternateFrequency(quint16(n));
        // The bound of 1001 goes with the index cap of 1000 in DoAutoAllocation; change both
        // together.
        for (int i = 0; i < n && i < 1001; ++i)
            FAreas[i] = Destination(i) ? Destination(i)->Area : 0;
        // One header row plus a block per mob: 2 mobs and 3 destinations give 7 rows, with blocks
        // starting at rows 1 and 4.
        Grid->SetRowCount(m * n + 1);
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LSMovesEdit"));
        for (int k = 0; k < m; ++k) {
            const int q = 1 + k * n;
            auto* mob = static_cast<TMobObj*>(glsWizardData.MobList.Objects(k));
            // The grid gets its own copy, which ClearGrid deletes. Hanging the wizard's object
            // here instead would free it while MobList still refers to it.
            TMobObj* copy = CopyMobObj(mob);
            Grid->SetObjects(colMob, q, copy);
            Grid->SetCells(colMob, q, QStringLiteral("%1 (%2)").arg(mob->MobCode, mob->Pdk));
            Grid->SetCells(colGroup, q, mob->Group);
            Grid->SetCells(colTally, q, QString::number(mob->Tally));
            Grid->SetCells(colMoved, q, QString::number(mob->Tally));
            Grid->SetCells(colAlloc, q, QStringLiteral("0"));
            Grid->SetCells(colCS, q, Format(QStringLiteral("%.1f"), {mob->CS}));
            Grid->SetCells(colLU, q, Format(QStringLiteral("%.2f"), {mob->DSE}));
            Grid->SetCells(colBW, q, Format(QStringLiteral("%.1f"), {mob->BodyWgt}));
            Grid->SetCells(colDaysIn, q, FormatFloat(QStringLiteral("0.0"), std::max(0.0, mob->DaysIn)));
            // A known time in the paddock cannot be typed over; a mob with 0 days or less leaves
            // the cell open for an entry.
            SetCellReadOnly(colDaysIn, q, mob->DaysIn > 0);
            auto* adjustments = new TModObj;
            // Moving starts equal to the Total Moved cell. GridCellExit compares the two to tell
            // whether the total was changed, so whoever writes one must keep the other in step.
            adjustments->Figures.Moving = mob->Tally;
            Grid->SetObjects(colMoved, q, adjustments);
            for (int i = 0; i < n; ++i) {
                const int s = q + i;
                if (s != q) {
                    // The rows below the first belong to the same mob, so everything left of the
                    // allocation is locked there and the block's values are entered once.
                    for (int c = colMob; c <= colEllipsis; ++c)
                        SetCellReadOnly(c, s, true);
                    Grid->SetCells(colAlloc, s, QStringLiteral("0"));
                }
                QString text = glsWizardData.DestPaddockList[i];
                // Keeps what follows the first tab, when there is one, and cuts it at the first
                // run of 12 spaces, so that the padded columns of the list's text do not end up in
                // the paddock name.
                text = text.contains(QLatin1Char('\t')) ? text.section(QLatin1Char('\t'), 1) : text.trimmed();
                Grid->SetCells(colDest, s, text.section(QString(12, QLatin1Char(' ')), 0, 0).trimmed());
            }
            // The last destination takes what the others leave, so with more than one its cell is
            // not typed.
            if (n > 1)
                SetCellReadOnly(colAlloc, q + n - 1, true);
            if (glsWizardData.IsEdit) {
                // What the saved move took from this mob to each destination.
                int moved = 0;
                for (int i = 0; i < n; ++i) {
                    // Summed, so that several rows for the same mob and destination show as one
                    // allocation.
                    const int w = Destination(i) ? GetIntegerFromSQL(QStringLiteral("SELECT SUM(Tally) FROM LS_Moves WHERE (JobNo = :JobNo) AND (ClientID = "
                                                                                     ":ClientID) AND (MobID = :MobID) AND (FromPdkID = :From) AND "
                                                                                     "(ToPdkID = :To)"),
                                                                      {{"JobNo", glsWizardData.JobNo},
                                                                       {"ClientID", CurrentClientID()},
                                                                       {"MobID", mob->MobID},
                                                                       {"From", mob->PdkID},
                                                                       {"To", Destination(i)->PdkID}},
                                                                      0)
                                                  : 0;
                    Grid->SetCells(colAlloc, q + i, QString::number(w));
                    moved += w;
                }
                // The total is what the job moved, which can be below the tally: 60 and 20 saved
                // against a tally of 100 give 80. Moving takes the same value, so passing through
                // the cell unchanged does not open the stock-remaining dialog.
                Grid->SetCells(colMoved, q, QString::number(moved));
                adjustments->Figures.Moving = moved;
            }
        }
        // A new move is spread at once by the chosen method. An edited one is left out, because
        // the spread would overwrite the saved allocations just read.
        if (m > 0 && !glsWizardData.IsEdit)
            rbManualClick();
        Grid->MoveCurrent(colMoved, 1);
        btPastureCovers->SetVisible(ProgramOptions.Pasture);
        btPastureCovers->SetEnabled(ProgramOptions.Pasture && !glsWizardData.IsEdit);
        laEditPastureCovers->SetVisible(ProgramOptions.Pasture && glsWizardData.IsEdit);
        const bool viewOnly = !LivestockEditAllowed;
        stOnlyView->SetVisible(viewOnly);
        paMain->SetEnabled(!viewOnly);
        UpdateFinishState();
        // Taken last, once the cells are final; kxWizardPanel1Post compares the grid with it to
        // tell whether an edited move was changed.
        FLoadedFigures = glsWizardData.IsEdit ? GridFigures() : QStringList();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, MoveCaption + QStringLiteral(" - Init"));
        return false;
    }
}

void TMoveMobfrm::kxWizardPanel1Activate()
{
    // From here on GridCellExit reacts to what is typed.
    FLoading = false;
    if (Grid->isVisible())
        Grid->setFocus();
    Grid->viewport()->update();
}

void TMoveMobfrm::kxWizardPanel1Exit()
{
    // Going back from a new move throws the grid away without checking the current cell; InitGrid
    // builds it again on the next entry.
    if (WizardForm && !WizardForm->MovingForward && !glsWizardData.IsEdit) {
        ClearGrid();
        return;
    }
    // The cell being left is checked as when the person leaves it.
    if (Grid->EditorMode())
        Grid->HideEditor();
    bool accept = true;
    GridCellExit(Grid->Col(), Grid->Row(), accept);
    // The animals of each line, for the animal selection page that follows.
    if (MoveAnimalsInUse() && !glsWizardData.SelectByIAR) {
        const int n = Destinations();
        std::vector<TMoveAllocation> lines;
        // The lines go in block by block and destination by destination, those with no head
        // included. Mob points at the grid's copy, so the lines must be used up before ClearGrid
        // frees it.
        for (int q = 1; n > 0 && q + n - 1 < Grid->RowCount(); q += n)
            for (int i = 0; i < n; ++i)
                if (TPdkID* dest = Destination(i))
                    lines.push_back({dynamic_cast<TMobObj*>(Grid->Objects(colMob, q)), dest->PdkID, Grid->Cells(colDest, q + i),
                                     MoveCellInt(Grid->Cells(colAlloc, q + i))});
        PrepareAnimalLists(lines, rbAuto->Checked());
    }
}

void TMoveMobfrm::kxWizardPanel1Destroy()
{
    ClearGrid();
}

// --- keys -----------------------------------------------------------------------------------------------

int TMoveMobfrm::NextEditableCol(int col, int row, bool backwards) const
{
    const int count = Grid->ColCount();
    for (int step = 1; step < count; ++step) {
        // The extra count keeps the modulo positive when going left: from column 0, one step back
        // gives (-1 % 11 + 11) % 11 = 10. The loop stops short of a full turn, so col itself is
        // never returned and -1 means the row has no other editable cell.
        const int c = ((backwards ? col - step : col + step) % count + count) % count;
        if (c != colEllipsis && !Grid->IsReadOnlyCell(c, row))
            return c;
    }
    return -1;
}

void TMoveMobfrm::GridKeyDown(Word& key, TShiftState shift)
{
    const int col = Grid->Col(), row = Grid->Row();
    // Space or Alt+Down on the total opens the same step as the ellipsis button. Setting key to 0,
    // here and below, keeps the grid from acting on the key a second time.
    if (col == colMoved && (key == VK_SPACE || (key == VK_DOWN && (shift & ssAlt)))) {
        key = 0;
        DoStockRemaining();
        return;
    }
    const bool back = key == VK_LEFT || (key == VK_TAB && (shift & ssShift));
    const bool forward = key == VK_RIGHT || (key == VK_TAB && !(shift & ssShift));
    if (back || forward) {
        key = 0;
        const int next = NextEditableCol(col, row, back);
        if (next >= 0 && next != col) {
            Grid->FocusCell(next, row);
            return;
        }
        // A row without another editable cell: the key acts as Up or Down.
        const int r = back ? row - 1 : row + 1;
        if (r >= 1 && r < Grid->RowCount())
            Grid->FocusCell(col, r);
        return;
    }
    if ((key == VK_DOWN || key == VK_UP) && !(shift & (ssShift | ssAlt))) {
        const int step = key == VK_DOWN ? 1 : -1;
        key = 0;
        // Locked cells are passed over, so in Total Moved the cursor jumps from one mob's first
        // row to the next mob's. With no editable cell left in that direction it stays where it
        // is.
        for (int r = row + step; r >= 1 && r < Grid->RowCount(); r += step)
            if (!Grid->IsReadOnlyCell(col, r)) {
                Grid->FocusCell(col, r);
                break;
            }
    }
}

// --- allocation -------------------------------------------------------------------------------------------

void TMoveMobfrm::rbManualClick()
{
    const int n = Destinations();
    if (n == 0)
        return;
    try {
        // Both radio buttons and InitGrid end up here, so the method is read from rbAuto and not
        // from whichever button was clicked. The allocation column is locked under the automatic
        // method, as the next spread would overwrite a typed split.
        SetReadOnlyColumns(rbAuto->Checked());
        const int q = BlockStartRow(std::max(1, Grid->Row()), n);
        if (rbAuto->Checked()) {
            DoAutoAllocation();
            Grid->MoveCurrent(colMoved, q);
        } else {
            for (int a = 1; a < Grid->RowCount() - 1 || (a == 1 && Grid->RowCount() == 2); a += n) {
                // The manual method starts with the whole total on the first destination; as it is
                // typed down, DoManualAllocation passes the rest on. With 7 rows and 3
                // destinations, a takes the values 1 and 4.
                Grid->SetCells(colAlloc, a, Grid->Cells(colMoved, a));
                for (int i = 1; i < n; ++i) {
                    Grid->SetCells(colAlloc, a + i, QStringLiteral("0"));
                    for (int c = colMob; c <= colEllipsis; ++c)
                        SetCellReadOnly(c, a + i, true);
                }
                if (n > 1)
                    SetCellReadOnly(colAlloc, a + n - 1, true);
            }
            // The cursor stays in the mob's block that was current, on the cell that can be typed:
            // the allocation when there is a split to make, else the total.
            Grid->MoveCurrent(n > 1 ? int(colAlloc) : int(colMoved), q);
        }
        Grid->viewport()->update();
        if (!FLoading && Grid->isVisible())
            Grid->setFocus();
        UpdateFinishState();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        FLoading = false;
        ShowError(e, MoveCaption + QStringLiteral(" - rbAllocation"));
    }
}

bool TMoveMobfrm::DoAutoAllocation()
{
    try {
        const int n = Destinations();
        std::vector<double> areas;
        for (int i = 0; i < n; ++i)
            areas.push_back(FAreas[std::min(i, 1000)]);
        for (int q = 1; q + n - 1 < Grid->RowCount(); q += n) {
            const std::vector<int> shares = AllocateByArea(MoveCellInt(Grid->Cells(colMoved, q)), areas);
            // The areas are the same for all the blocks, so one empty result ends the loop. The
            // method still returns true and leaves the allocations as they were. The message is
            // skipped while the page is not visible, as InitGrid can reach this too.
            if (shares.empty()) {
                if (kxWizardPanel1->isVisible())
                    ShowInfoMessage(QStringLiteral("Auto Mob Allocations..."), QStringLiteral("Please Note"),
                                    QStringLiteral("\nUnable to preform Auto Allocation, no grazable areas are defined in %1 record").arg(PaddockTerm));
                return true;
            }
            for (int i = 0; i < n; ++i)
                Grid->SetCells(colAlloc, q + i, QString::number(shares[size_t(i)]));
        }
        UpdateFinishState();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, MoveCaption + QStringLiteral(" - Do Auto Allocation"));
        return false;
    }
}

bool TMoveMobfrm::DoManualAllocation(int q, int limit)
{
    const int n = Destinations();
    // The cursor may stand in another block, so the row is held inside the block being spread.
    const int row = std::clamp(Grid->Row(), q, q + n - 1);
    try {
        // When the first destination takes the whole total, nothing is left for the others.
        // Callers rely on this to start a split afresh: they write the new total to both cells and
        // then call.
        if (Grid->Cells(colAlloc, q).trimmed() == Grid->Cells(colMoved, q).trimmed()) {
            for (int i = 1; i < n; ++i)
                Grid->SetCells(colAlloc, q + i, QStringLiteral("0"));
        } else {
            // The rows down to the current one are kept, the next takes the rest and later ones
            // are zeroed. With a limit of 100 over three destinations, typing 60 in the first
            // gives 60, 40, 0; typing 30 in the second then gives 60, 30, 10.
            int sum = 0;
            for (int r = q; r <= row; ++r)
                sum += MoveCellInt(Grid->Cells(colAlloc, r));
            // With 60 in the first row, typing 50 in the second makes 110 against a limit of 100.
            // The cell goes back to 0, and the false result makes GridCellExit refuse to leave it.
            if (limit - sum < 0) {
                // The typed number goes; the cell is emptied to 0 below.
                if (Grid->EditorMode())
                    Grid->HideEditor();
                QApplication::beep();
                ShowInfoMessage(QStringLiteral("Manual Mob Allocations..."), QStringLiteral("Please Note"),
                                QStringLiteral("Please Adjust your Manual Allocation for this %1 ... \n\nYou cannot allocate more than your Total Moving "
                                               "livestock.")
                                    .arg(PaddockTerm));
                Grid->SetCells(colAlloc, row, QStringLiteral("0"));
                return false;
            }
            if (row < q + n - 1) {
                Grid->SetCells(colAlloc, row + 1, QString::number(limit - sum));
                for (int r = row + 2; r < q + n; ++r)
                    Grid->SetCells(colAlloc, r, QStringLiteral("0"));
            }
        }
        UpdateFinishState();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, glsWizardData.ActivityName + QStringLiteral(" Do Manual Alloc"));
        return false;
    }
}

bool TMoveMobfrm::DoStockRemaining()
{
    // True means that nothing failed, not that the dialog was shown; GridCellExit resets the
    // block's total when it gets false.
    if (ProgramOptions.IndividualAnimalsInUse)
        return true;
    const int n = Destinations();
    if (n == 0)
        return true;
    try {
        const int q = BlockStartRow(std::max(1, Grid->Row()), n);
        TModObj* adjustments = BlockAdjustments(q);
        auto* mob = dynamic_cast<TMobObj*>(Grid->Objects(colMob, q));
        if (!adjustments || !mob)
            return true;
        const int moved = MoveCellInt(Grid->Cells(colMoved, q));
        const int tally = MoveCellInt(Grid->Cells(colTally, q));
        TStockAdjustmentFigures figures = adjustments->Figures;
        const int balance = figures.Leaving + moved + figures.Deaths - figures.ReinstDeaths + figures.Rations - figures.ReinstRations - figures.Losses
                          - figures.Found - figures.StraysIn - figures.StraysRemoved;
        // Offers a starting figure when no Leaving has been entered. With a tally of 100 and no
        // other figures, moving 80 sets Leaving to 20, while moving 110 puts the extra 10 into
        // Found or Alter, depending on CattleStation.
        if (figures.Leaving == 0 && tally + figures.Alter - figures.Remove != balance) {
            if (tally + figures.Alter > moved)
                figures.Leaving = tally + figures.Alter - moved;
            else if (tally + figures.Alter < moved) {
                if (ProgramFlags.CattleStation)
                    figures.Found += moved - tally;
                else
                    figures.Alter += moved - tally;
            }
        }
        figures.Moving = moved;
        const QString title = QStringLiteral("Move Livestock out of %1 in mob ").arg(tally) + Grid->Cells(colMob, Grid->Row());
        // figures is a copy, taken over only when the dialog is accepted. After a cancel the block
        // keeps its old Moving, and the next step writes that back to the cell, which undoes the
        // typed total. The line is passed as -q, the same key PostMoves uses to fetch its death
        // causes, so the two must stay alike.
        if (ShowStockRemainingDialog(figures, glsWizardData.JobNo, mob->MobID, mob->PdkID, -q, tally, title))
            adjustments->Figures = figures;
        Grid->SetCells(colMoved, q, QString::number(adjustments->Figures.Moving));
        if (rbManual->Checked() && n > 1) {
            // Both cells now hold the same number, so DoManualAllocation puts all the head on the
            // first destination and zeroes the others; an earlier split is given up, and the limit
            // passed does not come into it.
            Grid->SetCells(colAlloc, q, QString::number(adjustments->Figures.Moving));
            DoManualAllocation(q, tally);
        } else {
            DoAutoAllocation();
        }
        UpdateFinishState();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, MoveCaption + QStringLiteral(" - Do Stock Remaining"));
        return false;
    }
}

void TMoveMobfrm::GridCellExit(int col, int row, bool& accept)
{
    const int n = Destinations();
    if (FLoading || n == 0 || row < 1 || row >= Grid->RowCount())
        return;
    try {
        if (col == colBW) {
            bool whole = false;
            // Only text that reads as a whole number recalculates the rating. The cell is loaded
            // with one decimal, such as 452.0, which toInt refuses, so passing through an
            // untouched cell keeps the rating shown.
            const int weight = Grid->Cells(colBW, row).trimmed().toInt(&whole);
            if (whole && ProgramOptions.LsAutoUpdateLU && weight > 0)
                Grid->SetCells(colLU, row, Format(QStringLiteral("%2.2f"), {CalcLivestockUnitsFromWeight(weight)}));
            return;
        }
        if (col != colMoved && col != colAlloc)
            return;
        const int q = BlockStartRow(row, n);
        // An emptied cell becomes 0 before it is read. The total belongs to the block's first row,
        // the allocation to the row being left, hence the two different rows.
        for (const auto& [c, r] : {std::pair{int(colMoved), q}, std::pair{int(colAlloc), row}})
            if (Grid->Cells(c, r).trimmed().isEmpty())
                Grid->SetCells(c, r, QStringLiteral("0"));
        int moved = MoveCellInt(Grid->Cells(colMoved, q));
        const int tally = MoveCellInt(Grid->Cells(colTally, q));
        // The stock-remaining step spreads the head itself; it is not spread a second time below.
        bool spread = false;
        if (TModObj* adjustments = BlockAdjustments(q); adjustments && adjustments->Figures.Moving != moved && ProgramOptions.IndividualAnimalsInUse) {
            // With individual animals the head left behind is not accounted for here: the spread follows below.
            adjustments->Figures.Moving = moved;
        } else if (adjustments && adjustments->Figures.Moving != moved) {
            spread = true;
            // False means the step failed part-way, so the block goes back to moving its full
            // tally with no adjustments.
            if (!DoStockRemaining()) {
                Grid->SetCells(colMoved, row, QString::number(tally));
                adjustments->Figures = TStockAdjustmentFigures();
                adjustments->Figures.Moving = tally;
            }
        }
        moved = MoveCellInt(Grid->Cells(colMoved, q));
        // No adjustment can supply extra head in this mode, so the total is capped: 120 typed
        // against a tally of 100 becomes 100.
        if (ProgramOptions.IndividualAnimalsInUse && moved > tally) {
            moved = tally;
            Grid->SetCells(colMoved, q, QString::number(moved));
        }
        if (rbManual->Checked()) {
            const int sum = int(Grid->SumBlock(colAlloc, q, colAlloc, q + n - 1));
            // A respread is due when the allocation's text was edited or the block no longer adds
            // up to the total. If the total is what changed, it all goes to the first destination:
            // a split of 60 and 40 becomes 90 and 0 once the total is 90.
            if ((col == colAlloc && Grid->Cells(colAlloc, row) != Grid->SavedText()) || moved != sum) {
                if (col != colAlloc)
                    Grid->SetCells(colAlloc, q, QString::number(moved));
                if (!DoManualAllocation(q, moved)) {
                    accept = false;
                    Grid->setFocus();
                }
            }
        } else if (col == colMoved && !spread) {
            if (!DoAutoAllocation())
                Grid->setFocus();
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, MoveCaption + QStringLiteral(" - Grid Cell Exit"));
    }
}

bool TMoveMobfrm::UpdateFinishState()
{
    // With individual animals chosen beforehand the move can finish here and Next is turned off.
    // With individual animals still to be picked, Finish is held back, as the person has to go on.
    // Without individual animals it depends on LivestockEditAllowed, which the first case needs as
    // well.
    bool may = true;
    if (ProgramOptions.IndividualAnimalsInUse && glsWizardData.SelectByIAR) {
        if (WizardForm && WizardForm->CurrentForm == this)
            WizardForm->Next->SetEnabled(false);
    } else if (ProgramOptions.IndividualAnimalsInUse && Mobs() > 0) {
        may = false;
    }
    may = may && LivestockEditAllowed;
    // The wizard's buttons do not belong to this page, so they are touched only while it is the
    // current one; the returned value still answers OnCanFinish.
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->CanFinish = may;
        WizardForm->Commit->SetEnabled(may);
    }
    return may;
}

// --- pasture covers -----------------------------------------------------------------------------------------

void TMoveMobfrm::btPastureCoversClick()
{
    QStringList outIDs;
    for (int k = 0; k < Mobs(); ++k)
        outIDs << QString::number(static_cast<TMobObj*>(glsWizardData.MobList.Objects(k))->PdkID);
    int moveJob = glsWizardData.JobNo;
    if (!glsWizardData.IsEdit) {
        // A number no job can have, kept for the page's run so that saving again replaces the covers.
        if (FCoverJobNo == 0)
            FCoverJobNo = -GetNextPrimaryID();
        moveJob = FCoverJobNo;
    }
    // moveJob is the real job number when editing, otherwise the provisional one, which PostMoves
    // later replaces in PastureRecs with the number of the job it wrote.
    ShowPastureCovers(outIDs, &glsWizardData.DestPaddockList, moveJob, glsWizardData.GetTheDate());
}

// --- Finish -----------------------------------------------------------------------------------------------

void TMoveMobfrm::kxWizardPanel1Post()
{
    if (!LivestockEditAllowed) {
        // Without the right to edit nothing is written, and the flag records that no numbers
        // changed.
        glsWizardData.NumbersChanged = false;
        return;
    }
    // A saved move nothing changed keeps its rows.
    if (glsWizardData.IsEdit && GridFigures() == FLoadedFigures && glsWizardData.GetTheDate() == glsWizardData.GetOriginalDate()
        && std::abs(double(glsWizardData.GetTheTime()) - GetValueFromSQL(QStringLiteral("SELECT MAX(TheTime) FROM LS_Moves WHERE (JobNo = :JobNo) AND "
                                                                                          "(ClientID = :ClientID)"),
                                                                           {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}}, 0.0)
                                                              .toDouble())
               < 1e-6) {
        // Keeps a count already reached, and lets a job left as it was still count as posted.
        glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
        // Its animals are written again as the animal page left them.
        if (MoveAnimalsInUse())
            PostJobPart([this] { PostMoveAnimals(glsWizardData.JobNo, glsWizardData.Sequence, glsWizardData.GetTheDate(), Destination(0) ? Destination(0)->PdkID : 0); },
                        [](const std::exception& e) { ShowError(e, MoveCaption + QStringLiteral(" - kxWizardPanelPost")); });
        return;
    }
    // A move missing a destination is not kept: the wizard rolls the whole job back.
    PostJobPart(
        [this] {
            // The old rows go first, within the same job part, so that PostMoves can write an
            // edited move just as it writes a new one.
            if (glsWizardData.IsEdit)
                DeleteLSJobRows(glsWizardData.JobNo, CurrentClientID());
            PostMoves();
        },
        [](const std::exception& e) { ShowError(e, MoveCaption + QStringLiteral(" - kxWizardPanelPost")); });
}

void TMoveMobfrm::PostMoves()
{
    const int n = Destinations();
    const TDateTime date = glsWizardData.GetTheDate();
    const TDateTime time = glsWizardData.GetTheTime();
    // The stock adjustments of each line, under the wizard's job.
    bool adjusted = false;
    // The adjustments of all the blocks are written in a first pass, before head leaves a paddock,
    // so the moves start from corrected numbers.
    for (int q = 1; q + n - 1 < Grid->RowCount(); q += n) {
        auto* mob = dynamic_cast<TMobObj*>(Grid->Objects(colMob, q));
        TModObj* adjustments = BlockAdjustments(q);
        if (!mob || !adjustments)
            continue;
        const TStockAdjustmentFigures& f = adjustments->Figures;
        const QString group = Grid->Cells(colGroup, q).trimmed();
        const int net = adjustments->NetChange();
        if (net != 0) {
            adjusted = true;
            // The paddock is the same on both sides, so this corrects the head standing there by
            // the net change, which may be negative.
            MoveTheseIn(mob->PdkID, mob->PdkID, mob->MobID, date, time, net, group, mob->DSE, mob->BodyWgt, mob->CS, mob->DaysIn, QStringLiteral("N"),
                        mob->X, mob->Y, mob->Z, glsWizardData.JobNo, glsWizardData.Sequence, false, 0);
        }
        if (adjustments->HasAdjustment()) {
            adjusted = true;
            if (!ProgramFlags.KelmCompanyFlag) {
                TLSMobStatistics s;
                s.Group = group;
                // The combined figures are net, while the fields further down keep both sides:
                // Alter 5 and Remove 2 give Corrections 3, Add 5 and Remove 2.
                s.Corrections = f.Alter - f.Remove;
                s.Rations = f.Rations - f.ReinstRations;
                s.Deaths = f.Deaths - f.ReinstDeaths;
                s.Losses = f.Losses - f.Found;
                s.Strays = f.StraysIn - f.StraysRemoved;
                s.CurrentMobTally = mob->Tally;
                s.Comments = f.Comment;
                s.Add = f.Alter;
                s.Remove = f.Remove;
                s.DeathsSA = f.Deaths;
                s.DeathsReinst = f.ReinstDeaths;
                s.RationsSA = f.Rations;
                s.RationsReinst = f.ReinstRations;
                s.LossesSA = f.Losses;
                s.Found = f.Found;
                s.StraysIn = f.StraysIn;
                s.StraysOut = f.StraysRemoved;
                UpdateMobStatistics(glsWizardData.JobNo, glsWizardData.Sequence, 1154, date, mob->MobID, mob->PdkID, s, CurrentClientID());
            }
            if (f.Deaths != 0)
                SaveDeathDetails(glsWizardData.JobNo, -q);
        }
    }
    // After an adjustment the moves are a job of their own, after it.
    if (adjusted) {
        // The moves, animals and pasture covers below read their number from glsWizardData. The
        // change must therefore come after the first pass and before the second, or adjustments
        // and moves would end up under the wrong job.
        glsWizardData.JobNo = GetNextPrimaryID();
        glsWizardData.SetSequence(GetNextPrimaryID());
    }
    for (int q = 1; q + n - 1 < Grid->RowCount(); q += n) {
        auto* mob = dynamic_cast<TMobObj*>(Grid->Objects(colMob, q));
        if (!mob || (ProgramFlags.KelmCompanyFlag && mob->PdkID == -999))
            continue;
        const QString group = Grid->Cells(colGroup, q).trimmed();
        const double daysIn = MoveCellFloat(Grid->Cells(colDaysIn, q));
        // What is typed in the grid takes precedence over the mob's own figures. When
        // LsAutoUpdateLU is on, a changed weight in turn replaces the rating in the cell with the
        // calculated one.
        double lu = MoveCellFloat(Grid->Cells(colLU, q), 1.0);
        const double bw = MoveCellFloat(Grid->Cells(colBW, q));
        const double cs = MoveCellFloat(Grid->Cells(colCS, q));
        if (bw != mob->BodyWgt && ProgramOptions.LsAutoUpdateLU)
            lu = CalcLivestockUnitsFromWeight(bw);
        const bool changed = lu != mob->DSE || cs != mob->CS || bw != mob->BodyWgt;
        for (int i = 0; i < n; ++i) {
            const int w = MoveCellInt(Grid->Cells(colAlloc, q + i));
            TPdkID* dest = Destination(i);
            // A destination with no head gets no rows, so a mob with nothing to move leaves none
            // from this pass.
            if (w <= 0 || !dest)
                continue;
            Update_Moves(true, mob->MobID, group, date, time, glsWizardData.JobNo, glsWizardData.Sequence, mob->PdkID, dest->PdkID, w,
                         glsWizardData.SelectByIAR);
            // The head goes out of the old paddock before it is put into the new one, destination
            // by destination, so a split of 60 and 40 writes two such pairs.
            MoveTheseOutCurrentJob(mob->PdkID, dest->PdkID, mob->MobID, date, time, group, w, daysIn, false, true, glsWizardData.SelectByIAR);
            // Changed measures are written with the arrival and also as attributes at the
            // destination, for the w head that went there. Unchanged ones pass on the mob's own
            // values and write no attributes.
            if (changed) {
                MoveTheseIn(mob->PdkID, dest->PdkID, mob->MobID, date, time, w, group, lu, bw, cs, daysIn, QStringLiteral("B"), mob->X, mob->Y, mob->Z,
                            glsWizardData.JobNo, glsWizardData.Sequence, false, 0);
                TLSMeasures measures;
                measures.DSE = lu;
                measures.CS = cs;
                measures.BW = bw;
                measures.TallyWeighed = w;
                UpdateAttributes(glsWizardData.JobNo, glsWizardData.Sequence, mob->MobID, date, dest->PdkID, group, QStringLiteral("B"), measures, true,
                                 -1);
            } else {
                MoveTheseIn(mob->PdkID, dest->PdkID, mob->MobID, date, time, w, group, mob->DSE, mob->BodyWgt, mob->CS, daysIn, QStringLiteral("#"),
                            mob->X, mob->Y, mob->Z, glsWizardData.JobNo, glsWizardData.Sequence, false, 0);
            }
        }
    }
    glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
    glsWizardData.NumbersChanged = true;
    // Runs after the moves, with the final JobNo and Sequence. The first destination matters only
    // with SelectByIAR, when PostMoveAnimals sends all the animals there.
    if (MoveAnimalsInUse())
        PostMoveAnimals(glsWizardData.JobNo, glsWizardData.Sequence, date, Destination(0) ? Destination(0)->PdkID : 0);
    // The covers entered at this move become the job's.
    if (ProgramOptions.Pasture && !glsWizardData.IsEdit && FCoverJobNo != 0)
        ExecuteSQL(QStringLiteral("UPDATE PastureRecs SET MoveJobNo = :JobNo, TheDate = :TheDate WHERE (MoveJobNo = :Provisional) AND (ClientID = :ClientID)"),
                   {{"JobNo", glsWizardData.JobNo},
                    {"TheDate", std::floor(date), ftDateTime},
                    {"Provisional", FCoverJobNo},
                    {"ClientID", CurrentClientID()}});
}

QStringList TMoveMobfrm::GridFigures() const
{
    // One string per row with the columns in a fixed order, so two snapshots can be compared as
    // plain lists. The tally is left out because it cannot be typed. A new editable column has to
    // be added here, or a change to it alone would leave an edited job unwritten.
    QStringList figures;
    for (int r = 1; r < Grid->RowCount(); ++r) {
        QStringList row;
        for (int c : {int(colMob), int(colGroup), int(colCS), int(colLU), int(colBW), int(colDaysIn), int(colMoved), int(colAlloc), int(colDest)})
            row << Grid->Cells(c, r).trimmed();
        figures << row.join(QLatin1Char('|'));
    }
    return figures;
}

void TMoveMobfrm::SaveDeathDetails(int jobNo, int lineNo)
{
    // The work rows are read here and written on the dataset's own connection, inside the job.
    const auto causes = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT MobID, PdkID, FateID, NumberOfDeaths FROM LSDeathCausesWork WHERE ([LineNo] = :LineNo)"),
                                    {{"LineNo", lineNo}}, ooReRaise);
    // The rows are copied under the job number the caller passes in; a line without causes writes
    // nothing.
    for (causes->First(); !causes->Eof(); causes->Next())
        ExecuteSQL(QStringLiteral("INSERT INTO LS_DeathCauses (ClientID, JobNo, MobID, PdkID, FateID, NumberOfDeaths) VALUES (:ClientID, :JobNo, :MobID, "
                                  ":PdkID, :FateID, :NumberOfDeaths)"),
                   {{"ClientID", CurrentClientID()},
                    {"JobNo", jobNo},
                    {"MobID", causes->FieldByName(QStringLiteral("MobID"))->AsInteger()},
                    {"PdkID", causes->FieldByName(QStringLiteral("PdkID"))->AsInteger()},
                    {"FateID", causes->FieldByName(QStringLiteral("FateID"))->AsInteger()},
                    {"NumberOfDeaths", causes->FieldByName(QStringLiteral("NumberOfDeaths"))->AsInteger()}});
}
