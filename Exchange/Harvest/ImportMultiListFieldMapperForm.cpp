// The mapper's dialog: its pages, the moves between the file's items and the master list, the master
// items read from the dataset, the matches stored per season, and the record services of an import.

#include "Exchange/Harvest/ImportMultiListFieldMapper.h"

#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/Progress.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <algorithm>

namespace MapperFormLocal {

// Compares a grid text with an item's display text without regard to case.
// StoreCurrentListMappings uses it to find the item behind a matched cell, which works because
// import items whose texts differ only in case have been merged into one.
bool MapperSameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The client width that the other widths derive from: the group box gets 720 - 16 = 704, and the
// labels and the note panel inside it 720 - 32 = 688.
constexpr int MapperWidth = 720;

} // namespace MapperFormLocal

using namespace MapperFormLocal;

// Builds the controls and their handlers but loads no data. A descendant defines and fills the
// lists, then calls FillFormListControls and ApplyCurrentListMappings to show the first page.
// topSpace moves the group box and the buttons down and enlarges the form by the same amount,
// leaving room at the top of pnlBack.
TfmImportMultiListFieldMapper::TfmImportMultiListFieldMapper(TComponent* owner, const QString& name, int topSpace) : TForm(owner, name)
{
    SetCaption(QStringLiteral("Import data from an external source"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(MapperWidth);
    // The parts add up from top to bottom: the title takes 26, pnlBack 402 (to 428), and the
    // buttons stand at 434 with a height of 28 (to 462), which leaves 8 below them. topSpace is
    // added to the panel, to the buttons and here, so a change to one height has to be carried
    // through all three.
    SetClientHeight(470 + topSpace);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Data Import"));
    pnlTitle->SetBounds(0, 0, MapperWidth, 26);
    pnlTitle->SetColor(clYellow);
    pnlBack = new TPanel(this, QStringLiteral("pnlBack"));
    pnlBack->SetBounds(0, 26, MapperWidth, 402 + topSpace);
    gbMap = new TGroupBox(pnlBack, QStringLiteral("gbMap"));
    gbMap->SetBounds(8, 2 + topSpace, MapperWidth - 16, 398);
    lbinfo = new TLabel(gbMap, QStringLiteral("lbinfo"),
                        QStringLiteral("Select and drag Items from your Import file and drop them onto a TAV Master List equivalent ... Select the \"Next\" "
                                       "button to proceed..."));
    lbinfo->SetBounds(8, 18, MapperWidth - 32, 34);
    lbinfo->SetWordWrap(true);
    stMapPart = new TStaticText(gbMap, QStringLiteral("stMapPart"));
    stMapPart->SetBounds(8, 54, 110, 20);
    stMapOp = new TStaticText(gbMap, QStringLiteral("stMapOp"));
    stMapOp->SetBounds(124, 54, MapperWidth - 148, 20);
    for (TStaticText* text : {stMapPart, stMapOp}) {
        TFont font = text->Font();
        font.Style |= fsBold;
        text->SetFont(font);
    }
    lblItems = new TLabel(gbMap, QStringLiteral("lblItems"), QStringLiteral("Import &file Items :"));
    lblItems->SetBounds(8, 76, 200, 18);
    lblMaster = new TLabel(gbMap, QStringLiteral("lblMaster"), QStringLiteral("TAV &Master List :"));
    lblMaster->SetBounds(236, 76, 200, 18);

    lb = new TkxStringGrid(gbMap, QStringLiteral("lb"));
    lb->SetBounds(8, 94, 220, 160);
    lb->SetColCount(1);
    lb->SetFixedCols(0);
    lb->SetFixedRows(0);
    lb->SetRowCount(1);
    lb->SetDefaultRowHeight(18);
    lb->SetColWidths(0, 196);
    lb->SetEditing(false);
    lb->SetColor(clInfoBk);
    grd = new TkxStringGrid(gbMap, QStringLiteral("grd"));
    grd->SetBounds(236, 94, 430, 160);
    grd->SetColCount(2);
    grd->SetFixedCols(0);
    grd->SetFixedRows(1);
    grd->SetRowCount(2);
    grd->SetDefaultRowHeight(18);
    grd->SetColWidths(0, 236);
    grd->SetColWidths(1, 189);
    grd->SetEditing(false);
    lblItems->SetFocusControl(lb);
    lblMaster->SetFocusControl(grd);
    // The list is looked up whenever a cell is styled, so the red follows the current page without
    // being reset on a page change. It marks a required list, which the notes below the grids
    // refer to.
    lb->OnGetCellStyle = [this](int, int, TkxCellStates, TCellStyle& style) {
        if (const TMapListItem* list = CurrentList(); list && list->IsRequired)
            style.FontColor = clRed;
    };
    // An empty list still has one blank row (see SetItemTexts), and that row must not be dragged
    // as if it were an item.
    lb->OnCanStartDrag = [this](int, int row) { return row >= 0 && !lb->Cells(0, row).isEmpty(); };
    // Only a master row that holds a match can be dropped here; the drop point does not matter,
    // since the item joins the list as a whole.
    lb->OnDragOver = [this](TkxCellGrid* source, int, int) { return source == grd && grd->DragRow() >= 1 && !grd->Cells(1, grd->DragRow()).isEmpty(); };
    lb->OnDragDrop = [this](TkxCellGrid* source, int x, int y) {
        if (lb->OnDragOver(source, x, y))
            MoveToList(grd->DragRow());
    };
    // A drag may begin on either column, but what travels is the matched item in column 1, so a
    // master row without one cannot be dragged.
    grd->OnCanStartDrag = [this](int col, int row) { return row >= 1 && col >= 0 && col <= 1 && !grd->Cells(1, row).isEmpty(); };
    // The two sources have different rules. An item from the file's list needs a row that has a
    // master item and no match yet. A matched item dragged within the grid may land on an occupied
    // row too, because the two rows then exchange their matches.
    grd->OnDragOver = [this](TkxCellGrid* source, int x, int y) {
        int col = -1, row = -1;
        grd->MouseToCell(x, y, col, row);
        if (row < 1)
            return false;
        if (source == lb)
            return lb->DragRow() >= 0 && grd->Cells(1, row).isEmpty() && !grd->Cells(0, row).isEmpty();
        return source == grd && grd->DragRow() >= 1;
    };
    // The drop repeats the drag-over test, so a drop on the title row or on a taken master row
    // changes nothing. The cell is then worked out again from the same coordinates.
    grd->OnDragDrop = [this](TkxCellGrid* source, int x, int y) {
        if (!grd->OnDragOver(source, x, y))
            return;
        int col = -1, row = -1;
        grd->MouseToCell(x, y, col, row);
        if (source == lb)
            MoveToGrid(lb->DragRow(), row);
        else
            SwapMatched(grd->DragRow(), row);
        grd->viewport()->update();
    };
    // Setting the key to 0 marks it as handled, so that the grid does not act on it as well. The
    // other key handler does the same.
    lb->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_SPACE) {
            MoveMatchedItem(lb, 0);
            key = 0;
        }
    };
    // For Shift+Up and Shift+Down, MoveMatchedItem moves the current cell itself. A key left
    // unhandled here could move the selection a second time.
    grd->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_SPACE) {
            MoveMatchedItem(grd, 0);
            key = 0;
        } else if ((shift & ssShift) && (key == VK_UP || key == VK_DOWN)) {
            MoveMatchedItem(grd, key == VK_UP ? 1 : 2);
            key = 0;
        }
    };
    lb->OnDblClick = [this](TObject*) { MoveMatchedItem(lb, 0); };
    grd->OnDblClick = [this](TObject*) { MoveMatchedItem(grd, 0); };

    btnUp = new TButton(gbMap, QStringLiteral("btnUp"), QStringLiteral("^"));
    btnUp->SetBounds(672, 94, 26, 28);
    btnUp->SetTag(0);
    btnUp->SetHint(QStringLiteral("Move selected item up"));
    // Row 0 is the title and row 1 the first master item, so an item can move up only from row 2
    // on. MoveMatchedItem checks the limits again for the keyboard path.
    btnUp->OnClick = [this](TObject*) {
        if (grd->Row() >= 2)
            MoveMatchedItem(grd, 1);
    };
    btnDown = new TButton(gbMap, QStringLiteral("btnDown"), QStringLiteral("v"));
    btnDown->SetBounds(672, 126, 26, 28);
    btnDown->SetTag(1);
    btnDown->SetHint(QStringLiteral("Move selected item down"));
    btnDown->OnClick = [this](TObject*) {
        if (grd->Row() < grd->RowCount() - 1)
            MoveMatchedItem(grd, 2);
    };

    pnlInfo = new TPanel(gbMap, QStringLiteral("pnlInfo"));
    pnlInfo->SetBounds(8, 258, MapperWidth - 32, 132);
    pnlInfo->SetColor(clInfoBk);
    const auto note = [this](const char* name, const QString& text, int top, int height) {
        auto* label = new TLabel(pnlInfo, QString::fromLatin1(name), text);
        label->SetBounds(6, top, MapperWidth - 46, height);
        label->SetWordWrap(true);
        return label;
    };
    InfoMemo1 = note("InfoMemo1", QStringLiteral("Please Note :"), 4, 18);
    InfoMemo2 = note("InfoMemo2",
                     QStringLiteral("  1. Import File items in RED must be mapped to a TAV's Master List equivalent.  Records containing any un-matched Red "
                                    "items will not be imported."),
                     22, 34);
    InfoMemo3 = note("InfoMemo3",
                     QStringLiteral("   2. Any un-matched Non Red Items will be added to TAV's configuration Lists and the data imported, where possible."),
                     58, 34);
    InfoMemo4 = note("InfoMemo4",
                     QStringLiteral("  3. Drag an Item, Space bar or Double Click an item to move items between Lists.\n  4. Shift Up and Down keys or Drag an "
                                    "item to change the position within the TAV Master list."),
                     94, 34);

    btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("Help"));
    btnHelp->SetBounds(8, 434 + topSpace, 80, 28);
    btnHelp->SetVisible(false);
    btnPrev = new TButton(this, QStringLiteral("btnPrev"), QStringLiteral("&Previous"));
    btnPrev->SetBounds(MapperWidth - 288, 434 + topSpace, 90, 28);
    btnPrev->SetEnabled(false);
    btnPrev->OnClick = [this](TObject*) { btnPrevClick(); };
    btnNext = new TButton(this, QStringLiteral("btnNext"), QStringLiteral("&Next"));
    btnNext->SetBounds(MapperWidth - 192, 434 + topSpace, 90, 28);
    btnNext->SetEnabled(false);
    btnNext->OnClick = [this](TObject*) { btnNextClick(); };
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(MapperWidth - 96, 434 + topSpace, 90, 28);
    // Escape acts as this button, and its modal result ends the dialog as cancelled.
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrCancel);

    // The lists start empty and with ImportType -1. A descendant must set the type before
    // SaveMappings, which raises on a negative one.
    MapLists = std::make_unique<TMapListItems>();
    ClearFormListControls();
    // During construction these virtual calls reach this class's versions, not a descendant's
    // overrides. A descendant that overrides them has to call them again once it is built. With no
    // lists yet, both page buttons come out disabled.
    UpdateNavigationButtons();
    UpdateInfoHighlight();
}

TfmImportMultiListFieldMapper::~TfmImportMultiListFieldMapper() = default;

// Gives nullptr when there are no lists or the index is outside them, which the page methods take
// as "nothing to do". The pointer belongs to MapLists and is valid only as long as that list
// exists.
TMapListItem* TfmImportMultiListFieldMapper::CurrentList() const
{
    if (!MapLists || FCurrentMapListIndex < 0 || FCurrentMapListIndex >= MapLists->Count())
        return nullptr;
    return MapLists->MapLists[size_t(FCurrentMapListIndex)].get();
}

// --- the list of the file's items -------------------------------------------------------------------

QStringList TfmImportMultiListFieldMapper::ItemTexts() const
{
    // Blank rows are left out, so the single blank row of an empty list does not count as an item
    // and does not stay behind when a real one is added.
    QStringList texts;
    for (int row = 0; row < lb->RowCount(); ++row)
        if (!lb->Cells(0, row).isEmpty())
            texts << lb->Cells(0, row);
    return texts;
}

// Replaces the whole content of the left list. The row count stays at 1 or more: no texts give one
// blank row, three texts give three rows. Code that reads the list must therefore test for an
// empty cell and not rely on the row count.
void TfmImportMultiListFieldMapper::SetItemTexts(const QStringList& texts)
{
    lb->BeginUpdate();
    lb->ClearCells();
    lb->SetRowCount(std::max<int>(1, int(texts.size())));
    for (int i = 0; i < texts.size(); ++i)
        lb->SetCells(0, i, texts[i]);
    lb->EndUpdate();
}

// Works only for lists marked IsSorted. In the others an item that comes back from the master list
// stays at the end, where MoveToList put it.
void TfmImportMultiListFieldMapper::SortItemList()
{
    const TMapListItem* list = CurrentList();
    if (!list || !list->IsSorted)
        return;
    QStringList texts = ItemTexts();
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    SetItemTexts(texts);
}

// Undoes a match on the screen only: the text leaves the master row and joins the left list.
// MappedToIndex changes later, when StoreCurrentListMappings reads the grid, so code that needs
// current matches must store the page first.
void TfmImportMultiListFieldMapper::MoveToList(int fromRow)
{
    if (fromRow < 1 || fromRow >= grd->RowCount() || grd->Cells(1, fromRow).isEmpty())
        return;
    QStringList texts = ItemTexts();
    texts << grd->Cells(1, fromRow);
    grd->SetCells(1, fromRow, QString());
    SetItemTexts(texts);
    SortItemList();
}

// Puts a file item next to a master item, again on the screen only. The indexes are checked here
// as well as in the drag handlers, because the keyboard and double-click path calls this too.
void TfmImportMultiListFieldMapper::MoveToGrid(int fromRow, int toRow)
{
    if (fromRow < 0 || fromRow >= lb->RowCount() || lb->Cells(0, fromRow).isEmpty())
        return;
    // The target must have a master item and no match. Overwriting an existing match would drop
    // its item from both grids, and the next store would leave it unmatched.
    if (toRow < 1 || toRow >= grd->RowCount() || grd->Cells(0, toRow).isEmpty() || !grd->Cells(1, toRow).isEmpty())
        return;
    // The text is copied to the master row before the left list is rebuilt, since rebuilding
    // shifts the rows and fromRow would then point at another item.
    grd->SetCells(1, toRow, lb->Cells(0, fromRow));
    QStringList texts = ItemTexts();
    texts.removeAt(texts.indexOf(lb->Cells(0, fromRow)));
    SetItemTexts(texts);
}

// Exchanges column 1 of two rows, texts together with their objects, while the master items in
// column 0 stay put; this is how a match changes to another master item. One side may be empty:
// with "Barley" in row 2 and nothing in row 3, the result is an empty row 2 and "Barley" in row 3.
void TfmImportMultiListFieldMapper::SwapMatched(int a, int b)
{
    if (a < 1 || b < 1 || a >= grd->RowCount() || b >= grd->RowCount() || a == b)
        return;
    const QString text = grd->Cells(1, a);
    TObject* object = grd->Objects(1, a);
    grd->SetCells(1, a, grd->Cells(1, b));
    grd->SetObjects(1, a, grd->Objects(1, b));
    grd->SetCells(1, b, text);
    grd->SetObjects(1, b, object);
}

bool TfmImportMultiListFieldMapper::MoveMatchedItem(TkxCellGrid* control, int direction)
{
    bool moved = false;
    // The guard repaints the master grid on leaving the method, whichever branch ran.
    const auto repaint = qScopeGuard([this] { grd->viewport()->update(); });
    if (control == grd) {
        const int row = grd->Row();
        if (direction == 0 && row >= 1 && !grd->Cells(1, row).isEmpty()) {
            MoveToList(row);
            moved = true;
        } else if (direction == 1 && row > 1 && !grd->Cells(1, row).isEmpty()) {
            SwapMatched(row, row - 1);
            // The current cell follows the item, so pressing Shift+Up repeatedly carries the same
            // item further up instead of swapping it back.
            grd->MoveCurrent(grd->Col(), row - 1);
            moved = true;
        } else if (direction == 2 && row >= 1 && row < grd->RowCount() - 1 && !grd->Cells(1, row).isEmpty()) {
            SwapMatched(row, row + 1);
            grd->MoveCurrent(grd->Col(), row + 1);
            moved = true;
        }
    } else if (control == lb && direction == 0) {
        // An item from the left list goes to the first master row without a match, whatever that
        // row is called; the user then moves it to the right one. When no row is free, nothing
        // changes and the result is false.
        const int from = lb->Row();
        if (from >= 0 && from < lb->RowCount() && !lb->Cells(0, from).isEmpty())
            for (int row = 1; row < grd->RowCount(); ++row)
                if (grd->Cells(1, row).isEmpty() && !grd->Cells(0, row).isEmpty()) {
                    MoveToGrid(from, row);
                    moved = true;
                    break;
                }
    }
    return moved;
}

// --- pages ----------------------------------------------------------------------------------------

void TfmImportMultiListFieldMapper::ClearFormListControls()
{
    stMapPart->SetCaption(QString());
    stMapOp->SetCaption(QString());
    SetItemTexts({});
    grd->BeginUpdate();
    grd->ClearCells();
    // One title row and one blank row remain. The titles are written again because ClearCells has
    // just emptied them along with the rest.
    grd->SetRowCount(2);
    grd->SetCells(0, 0, QStringLiteral("Master Item"));
    grd->SetCells(1, 0, QStringLiteral("Matched Item"));
    grd->EndUpdate();
}

void TfmImportMultiListFieldMapper::ClearSourceValues()
{
    // The matches are kept in the source values, so they go too. Definitions and master values
    // stay, ready for another file.
    if (MapLists)
        for (auto& list : MapLists->MapLists)
            list->SourceValues.clear();
}

// Shows the current list's unmatched items on the left and its master items on the right. The
// matched column is left empty, and matched items appear nowhere until ApplyCurrentListMappings
// has run, so the two calls belong together in this order.
void TfmImportMultiListFieldMapper::FillFormListControls()
{
    if (!MapLists || MapLists->Count() == 0)
        return;
    if (FCurrentMapListIndex < 0 || FCurrentMapListIndex >= MapLists->Count())
        throw Exception(QStringLiteral("TfmImportMultiListFieldMapper.FillFormListControls() - FCurrentMapListIndex Out Of Bounds"));
    ClearFormListControls();
    TMapListItem* list = CurrentList();
    QStringList texts;
    for (const TMapValueEntry& entry : list->SourceValues)
        if (entry.Values && entry.Values->MappedToIndex < 0)
            texts << entry.Text;
    SetItemTexts(texts);
    SortItemList();
    lb->SetColor(list->IsRequired ? clWindow : clInfoBk);
    grd->BeginUpdate();
    // Master item i stands in row i + 1 because of the title row: five master items need six rows.
    // With none, the grid keeps its blank second row.
    grd->SetRowCount(std::max<int>(2, int(list->MasterValues.size()) + 1));
    for (size_t i = 0; i < list->MasterValues.size(); ++i)
        grd->SetCells(0, int(i) + 1, list->MasterValues[i].Text);
    grd->EndUpdate();
    stMapPart->SetCaption(QStringLiteral("Part %1 of %2").arg(FCurrentMapListIndex + 1).arg(MapLists->Count()));
    stMapOp->SetCaption(QStringLiteral("Match Import file's %1 List to TAV's %2 List").arg(list->SourceCaption, list->MasterCaption));
}

// Rebuilds the current list's matches from the grid. The grid must already show this list: with a
// blank grid only the clearing takes effect and the list's matches are lost. It must also run
// before FCurrentMapListIndex changes, or one page's texts would be looked up in another page's
// items.
void TfmImportMultiListFieldMapper::StoreCurrentListMappings()
{
    TMapListItem* list = CurrentList();
    if (!list)
        return;
    TMapListItem::ClearMappedToIndexValues(list->SourceValues);
    for (int row = 1; row < grd->RowCount(); ++row) {
        const QString text = grd->Cells(1, row);
        if (text.isEmpty())
            continue;
        for (TMapValueEntry& entry : list->SourceValues)
            if (entry.Values && MapperSameText(entry.Text, text)) {
                // Turns the grid row back into a position in MasterValues: a match in row 3
                // becomes index 2. Matches are kept as positions, so the master list must not be
                // reordered or reloaded while they are in use.
                entry.Values->MappedToIndex = row - 1;
                break;
            }
    }
}

// The counterpart of StoreCurrentListMappings: an item with index 2 is written to row 3. An index
// beyond the grid's rows is passed over. FillFormListControls must have set up the rows
// beforehand.
void TfmImportMultiListFieldMapper::ApplyCurrentListMappings()
{
    TMapListItem* list = CurrentList();
    if (!list)
        return;
    for (const TMapValueEntry& entry : list->SourceValues)
        if (entry.Values && entry.Values->MappedToIndex >= 0 && entry.Values->MappedToIndex + 1 < grd->RowCount())
            grd->SetCells(1, entry.Values->MappedToIndex + 1, entry.Text);
}

// The page is stored before the index moves on, as the grid is the only place where the user's
// moves are held until then. On the last page it stores and stays there, so a descendant can use
// the same call before it runs the import.
void TfmImportMultiListFieldMapper::btnNextClick()
{
    StoreCurrentListMappings();
    if (MapLists && FCurrentMapListIndex + 1 < MapLists->Count()) {
        ++FCurrentMapListIndex;
        FillFormListControls();
        ApplyCurrentListMappings();
    }
    UpdateNavigationButtons();
    UpdateInfoHighlight();
}

void TfmImportMultiListFieldMapper::btnPrevClick()
{
    StoreCurrentListMappings();
    if (FCurrentMapListIndex > 0) {
        --FCurrentMapListIndex;
        FillFormListControls();
        ApplyCurrentListMappings();
    }
    UpdateNavigationButtons();
    UpdateInfoHighlight();
}

// With three lists the first page enables Next only, the second both buttons and the third
// Previous only. It is virtual so that a descendant can give the buttons other rules, such as on
// the last page.
void TfmImportMultiListFieldMapper::UpdateNavigationButtons()
{
    const int count = MapLists ? MapLists->Count() : 0;
    btnPrev->SetEnabled(count > 0 && FCurrentMapListIndex > 0);
    btnNext->SetEnabled(count > 0 && FCurrentMapListIndex < count - 1);
}

// The first page highlights the note on required items, later pages the note on optional ones. The
// choice depends on the page's position alone, not on the list's IsRequired.
void TfmImportMultiListFieldMapper::UpdateInfoHighlight()
{
    const bool first = FCurrentMapListIndex == 0;
    const auto colour = [](TLabel* label, TColor c) {
        TFont font = label->Font();
        font.Color = c;
        label->SetFont(font);
    };
    colour(InfoMemo2, first ? clRed : clWindowText);
    colour(InfoMemo3, first ? clWindowText : clRed);
}

// Tests that each required list has items on both sides, not that they are matched;
// ConfirmUnmatchedRequiredItems looks at the matches. Optional lists may be empty.
bool TfmImportMultiListFieldMapper::RequiredListsFilled() const
{
    if (!MapLists)
        return false;
    for (const auto& list : MapLists->MapLists)
        if (list->IsRequired && (list->SourceValues.empty() || list->MasterValues.empty()))
            return false;
    return true;
}

// Reads MappedToIndex and not the grid, so the page on screen must have been stored first. Without
// unmatched required items it returns true and asks nothing; otherwise only a Yes goes on, and
// both No and Cancel give false.
bool TfmImportMultiListFieldMapper::ConfirmUnmatchedRequiredItems()
{
    bool unmatched = false;
    for (const auto& list : MapLists->MapLists)
        if (list->IsRequired)
            for (const TMapValueEntry& entry : list->SourceValues)
                unmatched = unmatched || (entry.Values && entry.Values->MappedToIndex < 0);
    if (!unmatched)
        return true;
    return AskYesNoCancel(Caption(), QStringLiteral("Confirmation"),
                          QStringLiteral("Not all Red Import file items have been matched to a Master List item.\n\nThe records containing these items "
                                         "will not be imported.\n\nDo you wish to proceed?"))
        == mrYes;
}

// --- master items ---------------------------------------------------------------------------------

bool TfmImportMultiListFieldMapper::FillMasterLists()
{
    // False means cancelled or failed, and the lists loaded up to then keep their content. A
    // failing list has already shown its own error, so the caller need not report it again.
    bool cancel = false;
    try {
        ReportProgress(0, QStringLiteral("Loading Master Lists"), cancel);
        if (cancel)
            return false;
        int done = 0;
        for (auto& list : MapLists->MapLists) {
            if (!FillMasterListByListName(list.get()))
                return false;
            // Multiplying before dividing keeps the integer percentage useful: the first of four
            // lists gives 1 * 100 / 4 = 25.
            ReportProgress(++done * 100 / MapLists->Count(), QString(), cancel);
            if (cancel)
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfmImportMultiListFieldMapper.FillMasterLists()"));
        return false;
    }
}

// The master query names each ID column under a name of its own ("ID_CropID"), since a column may be
// both shown and an ID (CropCode).
bool TfmImportMultiListFieldMapper::FillMasterListByListName(TMapListItem* list)
{
    try {
        // Clearing comes first, so items added with AppendMasterItem must follow this call.
        // Matches are positions in this list: after a reload LoadMappings has to find them again
        // from their texts.
        list->MasterValues.clear();
        const QString fields = TMapListItem::GetMapDefItemsAsCSV(&list->MasterDefItems, TMapDefSelector::FieldName, false, false, false);
        if (fields.isEmpty() || list->MasterTableName.isEmpty())
            return true;
        QStringList columns;
        for (const auto& def : list->MasterDefItems)
            columns << QStringLiteral("[%1]").arg(def->FieldName);
        // A definition CropName with the ID column CropID gives "SELECT DISTINCT [CropName],
        // [CropID] AS [ID_CropID] FROM ...". AddMasterListItemToList reads the ID back under the
        // same prefix, so both places must change together.
        for (const auto& def : list->MasterDefItems)
            if (!def->MasterIDFieldName.isEmpty())
                columns << QStringLiteral("[%1] AS [ID_%1]").arg(def->MasterIDFieldName);
        // Definitions may share an ID column, which should be selected just once.
        columns.removeDuplicates();
        // DISTINCT folds table rows that agree in all the chosen columns into one master item.
        // There is no ORDER BY, so the row order is not guaranteed between loads; this is one
        // reason why matches are stored as texts and not as positions.
        QString sql = QStringLiteral("SELECT DISTINCT %1 FROM [%2]").arg(columns.join(QStringLiteral(", ")), list->MasterTableName);
        if (!list->MasterWhere.isEmpty())
            sql += QStringLiteral(" WHERE ") + list->MasterWhere;
        std::unique_ptr<TkxQuery> query = OpenQuery(sql, list->MasterParams, ooReRaise);
        // A row that cannot be used is reported by AddMasterListItemToList and left out, and the
        // loading goes on with the next one.
        for (query->First(); !query->Eof(); query->Next())
            AddMasterListItemToList(query.get(), list);
        return true;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfmImportMultiListFieldMapper.FillMasterListByListName()"));
        return false;
    }
}

// Makes one query row a master item. MapValues and MasterIDValues get one entry per definition, an
// empty one where there is no ID, so that a definition's position also finds its value and its ID.
bool TfmImportMultiListFieldMapper::AddMasterListItemToList(TDataSet* dataSet, TMapListItem* list)
{
    if (!dataSet || !list)
        return false;
    try {
        auto values = std::make_unique<TMapValues>();
        QString display;
        for (size_t i = 0; i < list->MasterDefItems.size(); ++i) {
            TMapDefItem& def = *list->MasterDefItems[i];
            const TField* field = dataSet->FindField(def.FieldName);
            if (!field)
                throw Exception(QStringLiteral("MasterList Value = null (%1)").arg(def.FieldName));
            QString value = field->AsString();
            // A field that supplies an ID must have a text, or the user would be matching against
            // a nameless master item. A field without an ID column may be empty.
            if (value.isEmpty() && !def.MasterIDFieldName.isEmpty())
                throw Exception(QStringLiteral("MasterList Value = null (%1)").arg(def.FieldName));
            // The quotes are for the display text only: a value such as Smith, North is shown in
            // quotes, while MapValues below receives the field's text unchanged for comparing and
            // storing.
            if (value.contains(QLatin1Char(',')))
                value = QLatin1Char('"') + value + QLatin1Char('"');
            // The default format puts a space after each field but the last, so "Wheat" and "Hard"
            // are shown as "Wheat Hard". It is kept in the definition and reused for the following
            // rows.
            if (def.FormatStr.isEmpty())
                def.FormatStr = i + 1 < list->MasterDefItems.size() ? QStringLiteral("%s ") : QStringLiteral("%s");
            if (def.IsDisplayed)
                display += QString(def.FormatStr).replace(QLatin1String("%s"), value);
            values->MapValues << field->AsString();
            const TField* id = def.MasterIDFieldName.isEmpty() ? nullptr : dataSet->FindField(QStringLiteral("ID_") + def.MasterIDFieldName);
            values->MasterIDValues << (id ? id->AsString() : QString());
        }
        display = display.trimmed();
        // A row whose displayed fields are all blank is dropped without an error, and the result
        // is still true.
        if (!display.isEmpty())
            list->MasterValues.push_back({display, std::move(values)});
        return true;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfmImportMultiListFieldMapper.AddMasterListItemToList()"));
        return false;
    }
}

// Adds a master item that does not come from a query row. Values and IDs are taken by definition
// position, and a list that is too short is filled up with empty texts. Unlike
// AddMasterListItemToList it does not reject empty values, put quotes around commas or drop a
// blank display text.
void TfmImportMultiListFieldMapper::AppendMasterItem(TMapListItem* list, const QStringList& values, const QStringList& ids)
{
    auto item = std::make_unique<TMapValues>();
    QString display;
    for (size_t i = 0; i < list->MasterDefItems.size(); ++i) {
        TMapDefItem& def = *list->MasterDefItems[i];
        if (def.FormatStr.isEmpty())
            def.FormatStr = i + 1 < list->MasterDefItems.size() ? QStringLiteral("%s ") : QStringLiteral("%s");
        if (def.IsDisplayed)
            display += QString(def.FormatStr).replace(QLatin1String("%s"), values.value(int(i)));
        item->MapValues << values.value(int(i));
        item->MasterIDValues << ids.value(int(i));
    }
    list->MasterValues.push_back({display.trimmed(), std::move(item)});
}

// --- stored matches -------------------------------------------------------------------------------

void TfmImportMultiListFieldMapper::LoadMappings(const QString& season)
{
    // Both the file's items and the master items must be loaded before this, because stored texts
    // are turned into positions in those lists. Errors are shown here and not passed on; after an
    // error or a cancel, the matches found so far remain.
    bool cancel = false;
    try {
        ReportProgress(0, QStringLiteral("Loading existing matched Items"), cancel);
        if (cancel)
            return;
        int position = 0;
        for (auto& list : MapLists->MapLists) {
            ++position;
            // The key fields' text is part of what identifies a stored match. If a list's key
            // fields change, its earlier matches are no longer found. A list without key fields
            // keeps its matches as they are.
            const QString keyFields = list->SourceKeyFields();
            if (keyFields.isEmpty())
                continue;
            QString sql = QStringLiteral("SELECT * FROM ImportInfo WHERE (ClientID = :ClientID) AND (ImportType = :ImportType) AND (SourceField = :SourceField)");
            TSQLParams params{{"ClientID", CurrentClientID()}, {"ImportType", MapLists->ImportType}, {"SourceField", keyFields, ftString}};
            // An empty season leaves the condition out and reads the matches of all seasons; where
            // several rows concern the same item, the last one read with a known master item
            // decides.
            if (!season.isEmpty()) {
                sql += QStringLiteral(" AND (Season = :Season)");
                params.emplace_back("Season", season, ftString);
            }
            std::unique_ptr<TkxQuery> query = OpenQuery(sql, params, ooReRaise);
            TMapListItem::ClearMappedToIndexValues(list->SourceValues);
            for (query->First(); !query->Eof(); query->Next()) {
                int importPosition = -1, masterPosition = -1;
                // Only key values are compared on both sides, just as SaveMappings writes them.
                // Changing that choice in one of the two methods would make stored matches
                // unfindable.
                TMapValues* item = TMapListItem::FindMapValuesFromCSVString(list->SourceValues, query->FieldByName("IncomingValue")->AsString(), true,
                                                                           &list->SourceDefItems, importPosition);
                TMapListItem::FindMapValuesFromCSVString(list->MasterValues, query->FieldByName("MappedValue")->AsString(), true, &list->MasterDefItems,
                                                         masterPosition);
                // A match counts only when both ends still exist: stored texts missing from this
                // file or from the current master list are passed over.
                if (item && masterPosition >= 0)
                    item->MappedToIndex = masterPosition;
                ReportProgress(position * 100 / MapLists->Count(), QString(), cancel);
                if (cancel)
                    return;
            }
        }
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfmImportMultiListFieldMapper.LoadMappings()"));
    }
}

// Replaces the stored matches instead of merging: the rows of this import type and season are
// deleted, then the present matches of all lists are inserted. The page on screen must be stored
// first. Since delete and inserts belong together, the caller's transaction has to undo both when
// one raises.
void TfmImportMultiListFieldMapper::SaveMappings(const QString& season)
{
    // Checked before the delete, so that a missing type changes nothing in the table.
    if (MapLists->ImportType < 0)
        throw Exception(QStringLiteral("No File Type Defined"));
    PushBusyCursor();
    // Restores the cursor on an exception too, as errors leave this method.
    const auto cursor = qScopeGuard([] { PopBusyCursor(); });
    QString condition = QStringLiteral(" FROM ImportInfo WHERE (ClientID = :ClientID) AND (ImportType = :ImportType)");
    TSQLParams params{{"ClientID", CurrentClientID()}, {"ImportType", MapLists->ImportType}};
    // An empty season widens the delete to all seasons of this import type.
    if (!season.isEmpty()) {
        condition += QStringLiteral(" AND (Season = :Season)");
        params.emplace_back("Season", season, ftString);
    }
    ExecuteSQL(QStringLiteral("DELETE") + condition, params);
    for (const auto& list : MapLists->MapLists) {
        const QString keyFields = list->SourceKeyFields();
        for (const TMapValueEntry& entry : list->SourceValues) {
            // Unmatched items are not stored. The upper limit protects the lookup in MasterValues
            // below from an index left over from a longer list.
            if (!entry.Values || entry.Values->MappedToIndex < 0 || entry.Values->MappedToIndex >= int(list->MasterValues.size()))
                continue;
            ExecuteSQL(QStringLiteral("INSERT INTO ImportInfo (ClientID, ImportType, SourceField, IncomingValue, MappedValue, Season, URI) "
                                      "VALUES (:ClientID, :ImportType, :SourceField, :IncomingValue, :MappedValue, :Season, :URI)"),
                       {{"ClientID", CurrentClientID()},
                        {"ImportType", MapLists->ImportType},
                        {"SourceField", keyFields, ftString},
                        {"IncomingValue", entry.Values->GetMapValuesAsCSV(&list->SourceDefItems, true), ftString},
                        {"MappedValue", list->MasterValues[size_t(entry.Values->MappedToIndex)].Values->GetMapValuesAsCSV(&list->MasterDefItems, true),
                         ftString},
                        {"Season", TextOrNull(season), ftString},
                        {"URI", NewURI(), ftString}});
        }
    }
}

// The NULL test is needed because in SQL a comparison of NULL with a season is not true, so rows
// without a season would otherwise survive the delete.
void TfmImportMultiListFieldMapper::DeleteOtherSeasonMappings(const QString& season)
{
    ExecuteSQL(QStringLiteral("DELETE FROM ImportInfo WHERE (ClientID = :ClientID) AND (ImportType = :ImportType) AND ((Season <> :Season) OR (Season IS NULL))"),
               {{"ClientID", CurrentClientID()}, {"ImportType", MapLists->ImportType}, {"Season", season, ftString}});
}

// Clears the matches in memory only; ImportInfo and the grid are untouched. The page has to be
// filled again afterwards, or the next StoreCurrentListMappings reads the old matches back from
// the grid.
void TfmImportMultiListFieldMapper::ClearAllListMappings()
{
    for (int i = 0; MapLists && i < MapLists->Count(); ++i)
        ClearListMappings(i);
}

void TfmImportMultiListFieldMapper::ClearListMappings(int position)
{
    if (MapLists && position >= 0 && position < MapLists->Count())
        TMapListItem::ClearMappedToIndexValues(MapLists->MapLists[size_t(position)]->SourceValues);
}

// --- record services ------------------------------------------------------------------------------

bool TfmImportMultiListFieldMapper::FillStringListFromString(const QString& text, QStringList& list, bool raiseWhenEmpty)
{
    // The list's former content is replaced even when the text is empty. Without fields the result
    // is false, or an exception when the caller cannot go on without them.
    TStringList fields;
    if (!text.isEmpty())
        ParseStringEx(text, &fields, false, false);
    list = fields.ToQStringList();
    if (raiseWhenEmpty && list.isEmpty())
        throw Exception(QStringLiteral("TfmImportMultiListFieldMapper.FillStringListFromString() - ACSVString to AStringList failed - No Fields!\n\n") + text);
    return !list.isEmpty();
}

// A key is complete when no value is empty, values and fields pair up one to one, and at least one
// item was matched. The last test also rejects a record for which all the work lists are empty.
bool TfmImportMultiListFieldMapper::IsRecordKeyComplete() const
{
    for (const QString& value : RecordValues)
        if (value.isEmpty())
            return false;
    return RecordValues.size() == RecordFields.size() && !MappedIndexes.isEmpty();
}

// Does nothing unless the dataset is being edited or inserted, and passes over names it does not
// have.
void TfmImportMultiListFieldMapper::ClearKeyFields(TDataSet* dataSet)
{
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert)
        return;
    for (const QString& name : RecordFields)
        if (TField* field = dataSet->FindField(name))
            field->Clear();
}

// Values and fields are paired by position, up to the end of the shorter list. An empty value
// leaves the field as it is; emptying fields is the job of ClearKeyFields.
void TfmImportMultiListFieldMapper::SetKeyFields(TDataSet* dataSet)
{
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert)
        return;
    for (int i = 0; i < RecordValues.size() && i < RecordFields.size(); ++i)
        if (!RecordValues[i].isEmpty())
            if (TField* field = dataSet->FindField(RecordFields[i]))
                field->SetAsString(RecordValues[i]);
}

// Adds one line such as "No match : Crop = Wheat,Grade = H1". When cancel is already set and the
// dataset has fields, it returns without logging. Without a dataset the prefix stands alone, and a
// wholly empty line is not added.
void TfmImportMultiListFieldMapper::AddRecordToLog(QStringList& log, const QString& prefix, bool& cancel, TDataSet* dataSet)
{
    QString line = prefix.isEmpty() ? QString() : prefix + QStringLiteral(" : ");
    QStringList pairs;
    for (int i = 0; dataSet && i < dataSet->FieldCount(); ++i) {
        if (cancel)
            return;
        const TField* field = dataSet->Fields()[i];
        pairs << field->FieldName() + QStringLiteral(" = ") + field->AsString();
    }
    line += pairs.join(QLatin1Char(','));
    if (!line.isEmpty())
        log << line;
}

// Gives up one record in a fixed order: discard the pending edit, log, count, move on. It moves
// the source forward itself, so the importing loop must not call Next again for a skipped record.
void TfmImportMultiListFieldMapper::SkipRecord(const QString& message, TDataSet* destination, bool& cancel, bool counted, QStringList* log,
                                               TDataSet* source)
{
    if (destination && (destination->State() == dsEdit || destination->State() == dsInsert))
        destination->Cancel();
    if (log)
        AddRecordToLog(*log, message, cancel, source);
    // A cancel set before this point leaves the counters and the source's position alone; one set
    // by the progress report below still lets the source move on.
    if (cancel)
        return;
    if (counted) {
        ++SkippedCount;
        // The current record is included before ProcessedCount goes up: with 9 of 50 done, this
        // reports 10 * 100 / 50 = 20. An unknown total reports 100 and avoids a division by zero.
        ReportProgress(TotalCount > 0 ? (ProcessedCount + 1) * 100 / TotalCount : 100, QString(), cancel);
        ++ProcessedCount;
    }
    if (source && !source->Eof())
        source->Next();
}

void TfmImportMultiListFieldMapper::ResetCounters()
{
    UpdatedCount = AddedCount = SkippedCount = NewMasterItemCount = ProcessedCount = TotalCount = 0;
}

// ChangedCrops and ChangedDates are the input of UpdateFinancials and ValidateDiary, so clearing
// before those two have run would leave them nothing to do.
void TfmImportMultiListFieldMapper::ClearWorkLists()
{
    for (QStringList* list : {&RecordValues, &RecordFields, &MappedIndexes, &NoteFields, &ChangedDates, &ChangedCrops, &ScratchList})
        list->clear();
}

// The crop rows' harvest totals and then the paddock-seasons' totals of every crop written. Errors go
// to the caller: they run inside the import's transaction.
void TfmImportMultiListFieldMapper::UpdateFinancials(bool& cancel)
{
    ReportProgress(0, QStringLiteral("Updating Crop Costs"), cancel);
    QStringList seasons;
    int done = 0;
    for (const QString& entry : ChangedCrops) {
        // Each entry is a comma-separated text whose first two values are the paddock ID and the
        // season. ScratchList is overwritten on each pass, so it cannot carry anything across this
        // call. A missing fourth value counts as 0.
        FillStringListFromString(entry, ScratchList, false);
        const int pdkID = ScratchList.value(0).toInt();
        TRecsIDSet kinds;
        kinds.Include(7);
        UpdateCropStatsCosts(pdkID, ScratchList.value(1), ScratchList.value(2), SafeStrToFloat(ScratchList.value(3), 0), kinds, true);
        // Collects each paddock and season once, as "12!2024", however many crops changed there,
        // so the second loop calculates its totals a single time.
        const QString paddockSeason = QString::number(pdkID) + QLatin1Char('!') + ScratchList.value(1);
        if (!seasons.contains(paddockSeason))
            seasons << paddockSeason;
        ReportProgress(++done * 100 / int(ChangedCrops.size()), QString(), cancel);
        if (cancel)
            return;
    }
    // The second pass starts its progress at 0 again and runs only if the first was not cancelled.
    // A cancel returns without raising, so the caller has to test the flag before it commits.
    ReportProgress(0, TerminologyText(QStringLiteral("Updating Paddock / Season Costs")), cancel);
    done = 0;
    for (const QString& entry : seasons) {
        // The ID is what stands before the first "!", the season all that follows, so a season
        // text containing "!" stays whole.
        CalculateTotalsForPaddockSeason(entry.section(QLatin1Char('!'), 0, 0).toInt(), entry.section(QLatin1Char('!'), 1).trimmed(), false);
        ReportProgress(++done * 100 / int(seasons.size()), QString(), cancel);
        if (cancel)
            return;
    }
}

void TfmImportMultiListFieldMapper::ValidateDiary(bool& cancel)
{
    ReportProgress(0, QStringLiteral("Validating Activities Diary"), cancel);
    int done = 0;
    for (const QString& day : ChangedDates) {
        ValidatePAD(-1, 2, TDateTime(day.toDouble()));
        // The division is reached only inside the loop, so an empty list of days causes no
        // division by zero.
        ReportProgress(++done * 100 / int(ChangedDates.size()), QString(), cancel);
        if (cancel)
            return;
    }
}
