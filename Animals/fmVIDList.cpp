/*
 * Shows the pool of ear tags in an Un-Assigned and an Assigned grid, lets the user add or delete
 * free tags, and supplies a general modal pick list. FPool is a snapshot of the database from
 * which both grids are filled; after tags are added or deleted it is reloaded and the Un-Assigned
 * grid refilled. Picks are kept in Picked by visual ID, not by row, and painting, the selection
 * commands and deletion all work from that set. The three tag producers only return candidates,
 * which AddCandidates then books and reports on. The pick list can open this form on top of itself
 * and afterwards reloads its own copy of the pool.
 */
#include "Animals/fmVIDList.h"

#include "Animals/sa_Global.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCoreApplication>
#include <QPainter>

namespace {

// Shows the report of refused tags once in the notes viewer.
void ShowReport(const QStringList& lines)
{
    // With nothing refused the viewer does not open at all.
    if (lines.isEmpty())
        return;
    TStringList list;
    list.AddStrings(lines);
    ShowNotesEditor(&list, 1);
}

// Builds both grids alike. The column order is a contract: FillGrid writes visual, electronic and
// NLIS ID into columns 0, 1 and 2, and picking and painting read the visual ID back from column 0.
TkxCellGrid* TagGrid(QWidget* parent, const QString& name)
{
    auto* grid = new TkxCellGrid(parent, name);
    grid->SetBounds(8, 30, 420, 300);
    grid->SetColCount(3);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    // The heading row plus one blank data row, the same minimum that FillGrid keeps.
    grid->SetRowCount(2);
    const char* titles[] = {"Visual ID", "Electronic ID", "NLIS ID"};
    for (int col = 0; col < 3; ++col) {
        grid->SetCells(col, 0, QLatin1String(titles[col]));
        grid->SetColWidths(col, 130);
    }
    return grid;
}

} // namespace

// Creates the controls and menus first, then connects the handlers, and loads the pool last, since
// FillGrid needs the grids, the labels and a loaded FPool.
TfmVIDList::TfmVIDList(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmVIDList"))
{
    SetCaption(QStringLiteral("Visual ID List (Assign/Unassign Tags)"));
    SetDialogLook(*this, 560, 420);
    SetPosition(poOwnerFormCenter);
    pcPages = new TPageControl(this, QStringLiteral("pcPages"));
    pcPages->SetBounds(8, 8, 440, 372);
    tsUnassigned = new TTabSheet(pcPages, QStringLiteral("tsUnassigned"), QStringLiteral("Un-Assigned"));
    tsAssigned = new TTabSheet(pcPages, QStringLiteral("tsAssigned"), QStringLiteral("Assigned"));
    lbUnassignedCount = new TMarkupLabel(tsUnassigned, QStringLiteral("lbUnassignedCount"), QString());
    lbUnassignedCount->SetBounds(8, 6, 300, 18);
    lbAssignedCount = new TMarkupLabel(tsAssigned, QStringLiteral("lbAssignedCount"), QString());
    lbAssignedCount->SetBounds(8, 6, 300, 18);
    grdUnassigned = TagGrid(tsUnassigned, QStringLiteral("grdUnassigned"));
    grdAssigned = TagGrid(tsAssigned, QStringLiteral("grdAssigned"));
    btCreate = new TButton(this, QStringLiteral("btCreate"), QStringLiteral("C&reate..."));
    btTools = new TButton(this, QStringLiteral("btTools"), QStringLiteral("&Tools"));
    btImport = new TButton(this, QStringLiteral("btImport"), QStringLiteral("&Import Tag Bucket"));
    int top = 34;
    // Stacks the buttons 30 pixels apart, at 34, 64 and 94.
    for (TButton* b : {btCreate, btTools, btImport}) {
        b->SetBounds(456, top, 96, 25);
        top += 30;
    }
    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(472, 388, 80, 25);
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);
    ToolsMenu = new TPopupMenu(this, QStringLiteral("ToolsMenu"));
    ImportMenu = new TPopupMenu(this, QStringLiteral("ImportMenu"));
    const auto item = [this](TPopupMenu* menu, const char* name, const char* caption) {
        auto* m = new TMenuItem(this, QLatin1String(name), QLatin1String(caption));
        menu->Items()->Add(m);
        return m;
    };
    miDelete = item(ToolsMenu, "miDelete", "Delete");
    miSelectAll = item(ToolsMenu, "miSelectAll", "Select All");
    miUnselectAll = item(ToolsMenu, "miUnselectAll", "Un-Select All");
    miInvert = item(ToolsMenu, "miInvert", "Invert Selection");
    miAllflex = item(ImportMenu, "miAllflex", "Allflex...");
    miCustom = item(ImportMenu, "miCustom", "Custom...");
    const auto popup = [](TButton* button, TPopupMenu* menu) {
        // The point is the button's lower left corner in screen coordinates, so the menu drops
        // down from the button.
        const QPoint p = button->ClientToScreen(QPoint(0, button->Height()));
        menu->Popup(p.x(), p.y());
    };
    // The helper is captured by value because the handler runs long after the constructor's locals
    // are gone; the same goes for mark below.
    btTools->OnClick = [this, popup](TObject*) { popup(btTools, ToolsMenu); };
    btImport->OnClick = [this, popup](TObject*) { popup(btImport, ImportMenu); };
    miDelete->OnClick = [this](TObject*) { DeletePicked(); };
    // The argument is 0 to clear, 1 to pick all and 2 to invert. Only unassigned tags are touched.
    // Inverting with A picked and B not picked removes A and inserts B.
    const auto mark = [this](int how) {
        for (const TVIDListObj& t : FPool.Tags)
            if (!t.Assigned) {
                const bool picked = how == 1 || (how == 2 && !Picked.contains(t.VisualID));
                if (picked)
                    Picked.insert(t.VisualID);
                else
                    Picked.remove(t.VisualID);
            }
        grdUnassigned->viewport()->update();
    };
    miSelectAll->OnClick = [mark](TObject*) { mark(1); };
    miUnselectAll->OnClick = [mark](TObject*) { mark(0); };
    miInvert->OnClick = [mark](TObject*) { mark(2); };
    btCreate->OnClick = [this](TObject*) {
        TVIDCandidates candidates;
        // Nothing is booked unless the producer returns true, so a cancelled dialog leaves the
        // pool as it was.
        if (CreateVisualIDs(candidates))
            AddCandidates(candidates, false);
    };
    miAllflex->OnClick = [this](TObject*) {
        TVIDCandidates candidates;
        // The import itself decides this flag, and it is handed on to AddCandidates; the other two
        // producers always go in with false.
        bool fix = false;
        if (ImportAllflexFile(candidates, fix))
            AddCandidates(candidates, fix);
    };
    miCustom->OnClick = [this](TObject*) {
        TVIDCandidates candidates;
        if (ImportTagBucketFile(candidates))
            AddCandidates(candidates, false);
    };
    grdUnassigned->OnClick = [this](TObject*) { TogglePicked(grdUnassigned->Row()); };
    // Paints picked rows over the grid's own drawing. The fill covers the cell's text, so the text
    // has to be drawn again; the heading and rows not picked return early and keep their normal
    // look.
    grdUnassigned->OnDrawCell = [this](TObject*, int col, int row, const QRect& rect, TkxCellStates) {
        QPainter* p = grdUnassigned->Canvas();
        if (!p || row < 1 || !Picked.contains(grdUnassigned->Cells(0, row)))
            return;
        p->fillRect(rect, palette().color(QPalette::Highlight));
        p->setPen(Qt::white);
        p->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, grdUnassigned->Cells(col, row));
    };
    // Both grids read FPool, so it must be loaded before they are filled.
    FPool = LoadVIDPoolCounted();
    FillGrid(false);
    FillGrid(true);
    DoCreate();
}

void TfmVIDList::FillGrid(bool assigned)
{
    TCursorGuard busy;
    TkxCellGrid* grid = assigned ? grdAssigned : grdUnassigned;
    int count = 0;
    // Counts first so that the row count can be set once, before any cell is written.
    for (const TVIDListObj& t : FPool.Tags)
        count += t.Assigned == assigned ? 1 : 0;
    // Keeps at least one data row below the heading: 0 tags give 2 rows, 5 tags give 6. Row 1 is
    // then blanked, because with no tags the loop below writes nothing and a previously shown tag
    // would remain there.
    grid->SetRowCount(std::max(count, 1) + 1);
    for (int col = 0; col < 3; ++col)
        grid->SetCells(col, 1, QString());
    int row = 1;
    for (const TVIDListObj& t : FPool.Tags) {
        if (t.Assigned != assigned)
            continue;
        grid->SetCells(0, row, t.VisualID);
        grid->SetCells(1, row, t.ElectronicID);
        grid->SetCells(2, row, t.NLISID);
        ++row;
    }
    const int shown = grid->Cells(0, 1).isEmpty() ? 0 : count;
    (assigned ? lbAssignedCount : lbUnassignedCount)->SetText(QStringLiteral("Number of Visual IDs: <b>%1</b>").arg(shown));
}

void TfmVIDList::TogglePicked(int row)
{
    const QString vid = grdUnassigned->Cells(0, row);
    // Clicks on the heading or on the blank row of an empty list pick nothing.
    if (row < 1 || vid.isEmpty())
        return;
    if (Picked.contains(vid))
        Picked.remove(vid);
    else
        Picked.insert(vid);
    // The pick is visible only through OnDrawCell, so the grid must be repainted.
    grdUnassigned->viewport()->update();
}

void TfmVIDList::DeletePicked()
{
    {
        // The inner block ends the transaction and the busy cursor before the pool is read again.
        TCursorGuard busy;
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // The condition tests the assignment in the database, not in the snapshot, so a tag
        // assigned since the last load survives. A null Assigned counts as free, too.
        for (const QString& vid : Picked)
            ExecuteSQL(QStringLiteral("DELETE FROM sa_VIDList WHERE VisualID = :VisualID AND ((Assigned = 0) OR (Assigned IS NULL))"),
                       {{"VisualID", vid, ftString}});
        transaction.Commit();
    }
    // Without this the IDs of deleted tags would stay picked, and would show as picked again if
    // the same tags were created later.
    Picked.clear();
    FPool = LoadVIDPoolCounted();
    // The Assigned grid is left alone because the statement above can remove free tags only.
    FillGrid(false);
}

void TfmVIDList::AddCandidates(const TVIDCandidates& candidates, bool nlisFix)
{
    // Lets pending events, such as repaints after the producer's dialog has closed, run before the
    // booking starts.
    QCoreApplication::processEvents();
    // A separate list is passed, so FPool stays as it is until the reload below.
    QStringList pool = FPool.VisualIDs;
    const TAddedTags added = AddVisualIDs(candidates, pool, nlisFix);
    // The reload and refill come before the report, so the grid is already up to date when the
    // problems are shown.
    FPool = LoadVIDPoolCounted();
    FillGrid(false);
    ShowReport(AddedTagsReport(added));
}

void ShowVIDListUnassigned()
{
    TfmVIDList form(nullptr);
    form.pcPages->SetActivePage(form.tsUnassigned);
    form.ShowModal();
}

// ---- the pick list -------------------------------------------------------------------------------

namespace {

// The entries of the pick list: the unassigned tags' visual IDs (mode 1) or NLIS IDs (mode 2), else the
// texts as given.
QStringList PickEntries(const TVIDPool& pool, const QStringList& source, int mode)
{
    // Other modes never look at the pool, so the caller may leave it empty.
    if (mode != 1 && mode != 2)
        return source;
    QStringList entries;
    for (const TVIDListObj& t : pool.Tags)
        if (!t.Assigned) {
            const QString text = mode == 1 ? t.VisualID : t.NLISID;
            // Tags without the wanted ID are left out, so a position in the list is not a position
            // in the pool. That is why the caller takes the chosen texts, not indexes.
            if (!text.isEmpty())
                entries << text;
        }
    return entries;
}

} // namespace

// Choices are appended to result, which is not cleared first. In mode 1 source is also replaced by
// the pool's visual IDs, whatever button closes the dialog.
bool ShowPickList(const QString& caption, const QString& title, const QString& instruction, const QString& okCaption, QStringList& source,
                  QStringList& result, bool multiSelect, bool statusBar, int mode)
{
    T_KeyForm form(nullptr, QStringLiteral("fmPickList"));
    form.SetCaption(caption);
    SetDialogLook(form, 300, 380);
    auto* lbTitle = new TLabel(&form, QStringLiteral("lbTitle"), title);
    lbTitle->SetBounds(8, 8, 284, 18);
    auto* lbInstruction = new TLabel(&form, QStringLiteral("lbInstruction"), instruction);
    lbInstruction->SetBounds(8, 28, 284, 16);
    lbInstruction->SetVisible(!instruction.isEmpty());
    auto* list = new TListBox(&form, QStringLiteral("lbPick"));
    // The list ends at 305 with or without an instruction (40 + 265 or 48 + 257), so the labels
    // below it need not move.
    list->SetBounds(8, instruction.isEmpty() ? 40 : 48, 284, instruction.isEmpty() ? 265 : 257);
    list->SetMultiSelect(multiSelect);
    auto* lbNumber = new TLabel(&form, QStringLiteral("lbNumber"), QString());
    lbNumber->SetBounds(8, 312, 120, 16);
    lbNumber->SetVisible(statusBar);
    auto* lbSelected = new TLabel(&form, QStringLiteral("lbSelected"), QString());
    lbSelected->SetBounds(130, 312, 120, 16);
    lbSelected->SetVisible(statusBar);
    auto* btSpecial = new TButton(&form, QStringLiteral("btSpecial"), QStringLiteral("Visual ID List..."));
    btSpecial->SetBounds(8, 346, 110, 25);
    btSpecial->SetVisible(mode == 1);
    auto* btOK = new TButton(&form, QStringLiteral("btOK"), okCaption);
    btOK->SetBounds(126, 346, 80, 25);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    auto* btCancel = new TButton(&form, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(212, 346, 80, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    TVIDPool pool = mode == 1 || mode == 2 ? LoadVIDPool() : TVIDPool{};
    QStringList own = source;
    // The lambdas capture locals by reference. This works because the form is modal and ends
    // within this function, before those locals go.
    const auto fill = [&] {
        list->Clear();
        list->Items().AddStrings(PickEntries(pool, own, mode));
        if (mode == 1 || mode == 2)
            lbNumber->SetText(QStringLiteral("Number: %1").arg(list->Count()));
    };
    fill();
    list->OnClick = [&](TObject*) {
        if (multiSelect) {
            int selected = 0;
            for (int i = 0; i < list->Count(); ++i)
                selected += list->Selected(i) ? 1 : 0;
            lbSelected->SetText(QStringLiteral("Selected: %1").arg(selected));
        }
    };
    // In a single-choice list a double click stands for OK; with multiple selection it does
    // nothing extra.
    list->OnDblClick = [&](TObject*) {
        if (!multiSelect)
            btOK->Click();
    };
    btSpecial->OnClick = [&](TObject*) {
        ShowVIDListUnassigned();
        // The user may have added or deleted tags in the form just closed, so the pool is read
        // again and the entries rebuilt.
        pool = LoadVIDPool();
        own = pool.VisualIDs;
        fill();
    };
    form.DoCreate();
    const bool ok = form.ShowModal() == mrOk;
    // Placed before the cancel check so that the caller gets the current pool even when the user
    // chose nothing.
    if (mode == 1)
        source = pool.VisualIDs;
    if (!ok)
        return false;
    // OK without a choice returns false, like Cancel. In single mode an item index of -1 matches
    // no entry.
    bool any = false;
    for (int i = 0; i < list->Count(); ++i)
        if (multiSelect ? list->Selected(i) : i == list->ItemIndex()) {
            result << list->Items()[i];
            any = true;
        }
    return any;
}
