// "Assign Tagged Animals To Mobs" and its diagnostic view of the livestock events behind the counts.

#include "Animals/fmAssignIdentity.h"

#include "Animals/fmIARMain.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Objects.h"
#include "Livestock/View/LSDiaryFilters.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QPainter>
#include <QScopeGuard>
#include <map>
#include <QPointer>
#include <QShortcut>

namespace {

// The one open diagnostic view. The pointer turns null by itself when the form is destroyed, so
// the assign form and ShowIARDebug can test it before use.
QPointer<TfmIARDebug> DebugView;

// The mob grid: a press on a cell is handed to the form.
class TAssignMobGrid : public TkxCellGrid {
public:
    using TkxCellGrid::TkxCellGrid;
    // Gets the cell under the mouse; the receiver has to check the row itself, as the titles can
    // be pressed too.
    std::function<void(int col, int row)> OnPress;
    // The base class handler is not called, so a press does nothing but call OnPress.
    void GridMouseDown(TMouseButton button, TShiftState, int x, int y) override
    {
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        if (button == mbLeft && OnPress)
            OnPress(col, row);
    }
};

bool AssignIdentityAdministrator()
{
    TTavPermission* rights = TavPermission();
    // Without a permission object or global rights the user does not count as an administrator.
    return rights && rights->GlobalRights && rights->GlobalRights->IsAdmin();
}

} // namespace

// --- the assign form -------------------------------------------------------------------------------------

TfmAssignIdentity::TfmAssignIdentity(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmAssignIdentity"))
{
    // The controls and handlers are set up first, as the FillGrid call at the end already uses the
    // grid, the check box and the buttons. No mobs are chosen at that point, so the form opens
    // with an empty grid.
    SetCaption(QStringLiteral("Assign Tagged Animals To Mobs"));
    SetDialogLook(*this, 730, 470);
    auto* title = new TPanel(this, QStringLiteral("pnlTitle"));
    title->SetAlign(alTop);
    title->SetHeight(24);
    title->SetCaption(QStringLiteral("Assign Tagged Animals To Mobs"));
    auto* line = new TLabel(this, QStringLiteral("lblInstructions"),
                            QStringLiteral("Select the Mob and Paddock combinations that you wish to Assign or Unassign the identity of it's animals."));
    line->SetBounds(8, 30, 714, 18);
    auto* filter = new TGroupBox(this, QStringLiteral("grpFilter"), QStringLiteral(" Filter "));
    filter->SetBounds(8, 52, 714, 52);
    auto* mobLabel = new TLabel(filter, QStringLiteral("lblMobs"), QStringLiteral("&Mob Code(s)"));
    mobLabel->SetBounds(10, 22, 90, 18);
    edtMobs = new TEdit(filter, QStringLiteral("edtMobs"));
    edtMobs->SetBounds(104, 19, 180, 22);
    edtMobs->SetReadOnly(true);
    edtMobs->SetText(QStringLiteral("None Selected"));
    btnMobs = new TButton(filter, QStringLiteral("btnMobs"), QStringLiteral("..."));
    btnMobs->SetBounds(288, 18, 28, 24);
    cbHideAssigned = new TCheckBox(filter, QStringLiteral("cbHideAssigned"), QStringLiteral("Hide fully assigned mobs"));
    cbHideAssigned->SetBounds(340, 20, 220, 20);
    auto* grid = new TAssignMobGrid(this, QStringLiteral("grdMobs"));
    grdMobs = grid;
    grdMobs->SetBounds(8, 110, 714, 312);
    grdMobs->SetColCount(6);
    grdMobs->SetFixedCols(0);
    grdMobs->SetFixedRows(1);
    // One title row and one data row is the smallest size used; FillGrid goes back to it when
    // there is nothing to show.
    grdMobs->SetRowCount(2);
    grdMobs->SetRowHeights(0, 35);
    const QStringList titles{"Farm", "Paddock", "Mob Code", "Description", "Number of~Identified Animals", "Number of~Unidentified Animals"};
    const int widths[] = {120, 128, 81, 161, 96, 112};
    for (int c = 0; c < 6; ++c) {
        // A "~" in a title marks the line break, which is why row 0 is made higher than a normal
        // row.
        grdMobs->SetCells(c, 0, QString(titles[c]).replace(QLatin1Char('~'), QLatin1Char('\n')));
        grdMobs->SetColWidths(c, widths[c]);
    }
    const int top = 430;
    btnTools = new TButton(this, QStringLiteral("btnTools"), QStringLiteral("&Tools"));
    btnAssign = new TButton(this, QStringLiteral("btnAssign"), QStringLiteral("&Assign Identities..."));
    btnUnassign = new TButton(this, QStringLiteral("btnUnassign"), QStringLiteral("&Unassign Identities..."));
    btnDebug = new TButton(this, QStringLiteral("btnDebug"), QStringLiteral("Debug"));
    btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    int left = 8;
    // Places the buttons from the left with gaps of 6: Tools at 8, Assign at 84, Unassign at 240
    // and Debug at 396.
    for (TButton* b : {btnTools, btnAssign, btnUnassign, btnDebug}) {
        const int width = b == btnTools || b == btnDebug ? 70 : 150;
        b->SetBounds(left, top, width, 27);
        left += width + 6;
    }
    btnHelp->SetBounds(560, top, 78, 27);
    btnClose->SetBounds(644, top, 78, 27);
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrOk);
    btnAssign->SetEnabled(false);
    btnUnassign->SetEnabled(false);
    // Debug stays hidden and disabled until the shortcut below shows it.
    btnDebug->SetVisible(false);
    btnDebug->SetEnabled(false);
    mnuTools = new TPopupMenu(this, QStringLiteral("mnuTools"));
    // The value how is 1 to mark, 0 to unmark and 2 to invert, as SetAllMarks reads it. The inner
    // handler captures it by value because it runs long after this call has ended.
    const auto toolItem = [this](const char* name, const char* caption, int how) {
        auto* item = new TMenuItem(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        item->OnClick = [this, how](TObject*) { SetAllMarks(how); };
        mnuTools->Items()->Add(item);
    };
    toolItem("mnuSelectAll", "Select All", 1);
    toolItem("mnuUnselectAll", "Un-Select All", 0);
    toolItem("mnuInvert", "Invert Selection", 2);

    btnMobs->OnClick = [this](TObject*) { MobButtonClick(); };
    // The filter only chooses among the lines already counted, so nothing is read again and the
    // marks stay.
    cbHideAssigned->OnClick = [this](TObject*) { FillGrid(false); };
    btnTools->OnClick = [this](TObject*) { { const QPoint at = btnTools->mapToGlobal(QPoint(0, btnTools->height())); mnuTools->Popup(at.x(), at.y()); } };
    btnAssign->OnClick = [this](TObject*) { AssignClick(true); };
    btnUnassign->OnClick = [this](TObject*) { AssignClick(false); };
    btnDebug->OnClick = [this](TObject*) { DebugClick(); };
    btnHelp->OnClick = [](TObject*) { Application->HelpContext(40004); };
    // Row 0 holds the titles and cannot be marked; any column of a data row will do.
    grid->OnPress = [this](int, int row) {
        if (row >= 1)
            ToggleRow(row);
    };
    grdMobs->OnDrawCell = [this](TObject*, int col, int row, const QRect& rect, TkxCellStates) {
        QPainter* p = grdMobs->Canvas();
        // A grid row leads to its line through RowLines, as hidden lines make the two numberings
        // differ. The titles, and the blank row of an empty grid, have no line and get -1, so they
        // are never drawn as marked.
        const int line = row >= 1 && row - 1 < RowLines.size() ? RowLines[row - 1] : -1;
        const bool marked = line >= 0 && Marks.contains((*MobPdkList())[line].get());
        p->fillRect(rect, row == 0 ? QColor(0xC0, 0xD0, 0xE8) : marked ? QColor(Qt::darkBlue) : QColor(Qt::white));
        p->setPen(marked ? Qt::white : Qt::black);
        p->drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, grdMobs->Cells(col, row));
    };
    // The diagnostic view is an administrator's, behind Ctrl+Shift+F5.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5), this);
    // The shortcut works whichever control of the window has the focus.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] {
        // The right is checked at each key press, not when the form is built.
        if (!AssignIdentityAdministrator())
            return;
        btnDebug->SetVisible(true);
        btnDebug->SetEnabled(true);
    });
    InitMobPdkList();
    FillGrid(true);
    DoCreate();
}

TfmAssignIdentity::~TfmAssignIdentity()
{
    // The callback must go first: deleting the view rolls its work back and would otherwise call
    // FillGrid on a form that is being destroyed.
    if (DebugView)
        DebugView->DropCallBack();
    delete DebugView.data();
    // The mob and paddock list is shared and outlives the form, so it is reset once the view that
    // could trigger a recount is gone.
    InitMobPdkList();
    RefreshIndividualAnimalRecords();
}

// With countAnew the lines are read and counted from the database; without it only the choice of
// visible lines is made again. Both ways end in the same filling of the grid and the same update
// of the buttons.
void TfmAssignIdentity::FillGrid(bool countAnew)
{
    TCursorGuard busy;
    grdMobs->SetRowCount(2);
    // Row 1 survives the change of the row count, so its old texts have to be cleared by hand.
    for (int c = 0; c < 6; ++c)
        grdMobs->SetCells(c, 1, QString());
    RowLines.clear();
    // This return also protects the query below, where an empty list of mobs would give "IN ()",
    // which is not valid SQL.
    if (ChosenMobs.isEmpty()) {
        InitMobPdkList();
        btnTools->SetEnabled(false);
        UpdateAssignButtons();
        return;
    }
    if (countAnew) {
        InitMobPdkList();
        // Marks holds the plain addresses of the list's items. They are replaced here, so the old
        // marks must not outlive them.
        Marks.clear();
        // One date is fetched before the loop, so the animals of all the lines are counted as of
        // the same day.
        const TDateTime countDate = GetDateFromSQL(QStringLiteral("SELECT Max(TheDate) FROM SA_StkdPdks"), QString(), Date());
        const std::unique_ptr<TkxQuery> q =
            OpenQuery(QStringLiteral("SELECT Farm, MobID, MobCode, PdkID, Pdk, [Group], Tally FROM ls_stockedPaddocks WHERE ([Current] <> 0) AND (MobID IN "
                                     "(%1)) ORDER BY Farm, Pdk, MobCode")
                          .arg(ChosenMobs.join(QLatin1Char(','))),
                      ooReRaise);
        for (q->First(); !q->Eof(); q->Next()) {
            const int mobID = q->FieldByName("MobID")->AsInteger();
            const int pdkID = q->FieldByName("PdkID")->AsInteger();
            const int tally = q->FieldByName("Tally")->AsInteger();
            // The identified animals are counted for this mob in this paddock, and the rest of the
            // tally is unidentified: a tally of 120 with 45 identified leaves 75.
            const int identified = CountMobAnimals(mobID, pdkID, SeqEndOfDay, 0, 0, 0, false, false, countDate);
            TGridObj* row = AddMobPdkListItem(q->FieldByName("MobCode")->AsString(), q->FieldByName("Pdk")->AsString(), QString(), QString(), mobID, pdkID, 0,
                                              0, tally, 0, identified, tally - identified, 0, 0);
            row->FarmName = q->FieldByName("Farm")->AsString();
            row->Description = q->FieldByName("Group")->AsString();
            row->IndividuallyRecorded = MobHasIndividualAnimals(mobID);
        }
    }
    const TMobPdkList& lines = *MobPdkList();
    // Only a difference of exactly 0 counts as fully assigned. A line with more identified animals
    // than its tally has a negative number and stays visible.
    for (int i = 0; i < int(lines.size()); ++i)
        if (!cbHideAssigned->Checked() || lines[i]->Unidentified != 0)
            RowLines << i;
    // One row more than the lines for the titles, and never fewer than two rows.
    grdMobs->SetRowCount(std::max(2, int(RowLines.size()) + 1));
    for (int r = 0; r < RowLines.size(); ++r) {
        const TGridObj* o = lines[RowLines[r]].get();
        const QStringList cells{o->FarmName, o->PdkName, o->MobCode, o->Description, QString::number(o->Identified), QString::number(o->Unidentified)};
        for (int c = 0; c < 6; ++c)
            grdMobs->SetCells(c, r + 1, cells[c]);
    }
    // This depends on the whole list and not on the visible lines, so the menu stays available
    // when the filter hides them all.
    btnTools->SetEnabled(!lines.empty());
    UpdateAssignButtons();
}

void TfmAssignIdentity::MobButtonClick()
{
    // The dialog works directly on ChosenMobs, which the text and the count after it then read.
    SelectMobCodes(ChosenMobs, true, false);
    edtMobs->SetText(ChosenMobs.isEmpty()        ? QStringLiteral("None Selected")
                     : ChosenMobs.size() == 1 ? QStringLiteral("1 Mob Selected")
                                              : QStringLiteral("%1 Mobs Selected").arg(ChosenMobs.size()));
    btnAssign->SetEnabled(false);
    btnUnassign->SetEnabled(false);
    // The lines are counted anew even when the choice comes back unchanged, and the marks on them
    // are then lost.
    FillGrid(true);
    grdMobs->setFocus();
}

void TfmAssignIdentity::ToggleRow(int row)
{
    if (row < 1 || row - 1 >= RowLines.size())
        return;
    const TGridObj* o = (*MobPdkList())[RowLines[row - 1]].get();
    // Taking the mark away fails when there was none, and only then is it set, so one press always
    // reverses the state.
    if (!Marks.remove(o))
        Marks.insert(o);
    // The marks show only through the drawing handler, so the grid must be told to repaint; no
    // cell text changes.
    grdMobs->viewport()->update();
    UpdateAssignButtons();
}

void TfmAssignIdentity::SetAllMarks(int how)
{
    if (ChosenMobs.isEmpty())
        return;
    // This runs over the whole list, so lines hidden by the filter are marked or unmarked as well,
    // and the buttons count them.
    for (const auto& o : *MobPdkList()) {
        const bool marked = how == 2 ? !Marks.contains(o.get()) : how == 1;
        if (marked)
            Marks.insert(o.get());
        else
            Marks.remove(o.get());
    }
    grdMobs->viewport()->update();
    UpdateAssignButtons();
}

void TfmAssignIdentity::UpdateAssignButtons()
{
    // The marked lines are added up, so one with nothing left to assign does not matter beside
    // another: 0 and 12 unidentified animals enable Assign.
    int unidentified = 0, identified = 0;
    for (const auto& o : *MobPdkList())
        if (Marks.contains(o.get())) {
            unidentified += o->Unidentified;
            identified += o->Identified;
        }
    btnAssign->SetEnabled(unidentified > 0);
    btnUnassign->SetEnabled(identified > 0);
}

void TfmAssignIdentity::AssignClick(bool assign)
{
    // The view may hold removed jobs in an open transaction on the same database, so identities
    // are not changed while it exists.
    if (DebugView) {
        DebugView->raise();
        ShowMessage(QStringLiteral("Close debug window first"));
        return;
    }
    // The identity dialog works over the marked lines alone; the others come back after it.
    TMobPdkList& lines = *MobPdkList();
    TMobPdkList all = std::move(lines);
    // A vector that has been moved from has no guaranteed content, so it is emptied explicitly
    // before the marked items go in.
    lines.clear();
    // Remembers the full order by address. Moving a unique_ptr does not move its object, so these
    // addresses and those in Marks stay valid throughout.
    std::vector<TGridObj*> order;
    for (auto& o : all) {
        order.push_back(o.get());
        if (Marks.contains(o.get()))
            lines.push_back(std::move(o));
    }
    bool done = false;
    {
        // The guard puts the list together again on leaving the block, even by an exception. The
        // block ends before the grid is updated, since RowLines holds indexes into the complete
        // list.
        const auto restore = qScopeGuard([&] {
            // Ownership is gathered from both parts and handed back in the remembered order. With
            // A, B and C and only B marked, the dialog sees B alone and the list returns as A, B,
            // C. The dialog must leave the marked items in the list, because one it removed would
            // come back as a null entry.
            std::map<TGridObj*, std::unique_ptr<TGridObj>> owned;
            for (auto& o : all)
                if (o)
                    owned[o.get()] = std::move(o);
            for (auto& o : lines)
                owned[o.get()] = std::move(o);
            lines.clear();
            for (TGridObj* o : order)
                lines.push_back(std::move(owned[o]));
        });
        done = AssignAnimalIdentities(assign);
    }
    if (!done)
        return;
    // Only the two counts are rewritten. The rows and marks stay, so a line that is now fully
    // assigned remains visible until the grid is next filled.
    for (int r = 0; r < RowLines.size(); ++r) {
        const TGridObj* o = (*MobPdkList())[RowLines[r]].get();
        grdMobs->SetCells(4, r + 1, QString::number(o->Identified));
        grdMobs->SetCells(5, r + 1, QString::number(o->Unidentified));
    }
    UpdateAssignButtons();
}

void TfmAssignIdentity::DebugClick()
{
    // The callback captures this form, which is why the destructor detaches it from the view.
    ShowIARDebug(ChosenMobs.join(QLatin1Char(',')), [this] { FillGrid(true); });
}

void ShowAssignIdentity()
{
    // The form lives on the stack, so its destructor refreshes the animal records before this
    // function returns.
    TfmAssignIdentity form(nullptr);
    form.ShowModal();
}

// --- the diagnostic view ---------------------------------------------------------------------------------

TfmIARDebug* IARDebugView()
{
    // Null while no view is open.
    return DebugView.data();
}

void ShowIARDebug(const QString& mobIDs, std::function<void()> callBack)
{
    if (mobIDs.isEmpty()) {
        ShowMessage(QStringLiteral("No Mobs Selected."));
        return;
    }
    // An open view is only brought to the front; it keeps the mobs and the callback it was created
    // with, and the new ones are not used.
    if (!DebugView)
        DebugView = new TfmIARDebug(nullptr, mobIDs, std::move(callBack));
    DebugView->show();
    DebugView->raise();
}

TfmIARDebug::TfmIARDebug(TComponent* owner, const QString& mobIDs, std::function<void()> callBack)
    : T_KeyForm(owner, QStringLiteral("fmIARDebug")), MobIDs(mobIDs), CallBack(std::move(callBack))
{
    SetCaption(QStringLiteral("IAR Debug"));
    SetDialogLook(*this, 760, 493);
    // Closing the window also destroys it, and the destructor then undoes any work still pending.
    setAttribute(Qt::WA_DeleteOnClose);
    pcPages = new TPageControl(this, QStringLiteral("pcPages"));
    pcPages->SetBounds(8, 8, 744, 436);
    tsCurrent = new TTabSheet(pcPages, QStringLiteral("tsCurrent"), QStringLiteral("Current Transactions"));
    tsRemoved = new TTabSheet(pcPages, QStringLiteral("tsRemoved"), QStringLiteral("Removed Transactions"));
    // The current transactions come live from the database, while the removed ones exist only in a
    // memory table, which a rollback does not touch.
    qryCurrent = new TkxQuery(this);
    qryCurrent->SetName(QStringLiteral("qryCurrent"));
    qryCurrent->SetDatabaseName(CurrentDatabaseName());
    mtRemoved = new TMemTable(this);
    mtRemoved->SetName(QStringLiteral("mtRemoved"));
    dsCurrent = new TDataSource(this);
    dsCurrent->SetDataSet(qryCurrent);
    dsRemoved = new TDataSource(this);
    dsRemoved->SetDataSet(mtRemoved);
    grdCurrent = new TwwDBGrid(tsCurrent, QStringLiteral("grdCurrent"));
    grdCurrent->SetBounds(4, 4, 732, 400);
    grdCurrent->SetDataSource(dsCurrent);
    grdCurrent->SetReadOnly(true);
    grdRemoved = new TwwDBGrid(tsRemoved, QStringLiteral("grdRemoved"));
    grdRemoved->SetBounds(4, 4, 732, 400);
    grdRemoved->SetDataSource(dsRemoved);
    grdRemoved->SetReadOnly(true);
    btnRemove = new TButton(this, QStringLiteral("btnRemove"), QStringLiteral("Remove Transaction"));
    btnRemove->SetBounds(8, 454, 140, 27);
    btnRestore = new TButton(this, QStringLiteral("btnRestore"), QStringLiteral("Restore Transaction"));
    btnRestore->SetBounds(154, 454, 140, 27);
    cbPaddock = new TComboBox(this, QStringLiteral("cbPaddock"));
    cbPaddock->SetStyle(csDropDownList);
    cbPaddock->SetBounds(310, 456, 200, 24);
    btnFinished = new TButton(this, QStringLiteral("btnFinished"), QStringLiteral("Finished"));
    btnFinished->SetBounds(672, 454, 80, 27);

    // Collects the tables with a JobNo field whose names begin with "ls" or "sa" in any case.
    // DeleteJob goes through exactly these.
    for (const QString& table : DatasetTablesHoldingFields(QStringLiteral("*"), {QStringLiteral("JobNo")}))
        if (table.startsWith(QLatin1String("ls"), Qt::CaseInsensitive) || table.startsWith(QLatin1String("sa"), Qt::CaseInsensitive))
            JobTables << table;
    // The blank first entry means no paddock filter. It must stay at index 0, as
    // LoadCurrentTransactions filters only from index 1 on.
    cbPaddock->Items().Add(QString());
    {
        const std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT DISTINCT pl.PdkID, pl.Pdk FROM ls_RebuildStkdPdks AS rb INNER JOIN lsPaddockList AS "
                                                                     "pl ON rb.PdkID = pl.PdkID WHERE (rb.MobID IN (%1)) ORDER BY Pdk")
                                                          .arg(MobIDs),
                                                      ooReRaise);
        // The paddock ID travels in the entry's object slot as a number cast to a pointer. It is
        // never a real object and must only be cast back.
        for (q->First(); !q->Eof(); q->Next())
            cbPaddock->Items().AddObject(q->FieldByName("Pdk")->AsString(), reinterpret_cast<TObject*>(qintptr(q->FieldByName("PdkID")->AsInteger())));
    }
    cbPaddock->SetItemIndex(0);
    btnRemove->OnClick = [this](TObject*) { RemoveTransaction(); };
    btnRestore->OnClick = [this](TObject*) { RestoreTransaction(); };
    btnFinished->OnClick = [this](TObject*) {
        // The rollback comes first, while the callback can still refresh the assign form.
        RollBackWork();
        // The destruction after close is deferred, so the pointer is cleared by hand; ShowIARDebug
        // would otherwise find the closing view and raise it.
        DebugView = nullptr;
        close();
    };
    cbPaddock->OnChange = [this](TObject*) { PaddockChange(); };
    pcPages->OnChange = [this](TObject*) {
        if (mtRemoved->Active())
            mtRemoved->Refresh();
        UpdateButtons();
    };
    // The load reads the paddock selection and sets the buttons, so it has to come after both
    // exist.
    LoadCurrentTransactions();
    DoCreate();
}

// A window closed without Finished gets its rollback here; after Finished there is normally no
// transaction left and the call does nothing.
TfmIARDebug::~TfmIARDebug()
{
    // Nothing the view removed is ever kept.
    RollBackWork();
    qryCurrent->Close();
    mtRemoved->Close();
}

// Ends whatever transaction is open on the current database. The callback runs only after a real
// rollback, so that the assign form counts the restored rows again.
void TfmIARDebug::RollBackWork()
{
    TDatabase* db = CurrentDatabase();
    if (db && db->InTransaction()) {
        db->Rollback();
        if (CallBack)
            CallBack();
    }
}

void TfmIARDebug::LoadCurrentTransactions()
{
    TCursorGuard busy;
    // The left joins keep transactions whose activity, mob or paddock has no entry in the other
    // tables. MobIDs goes into the text as it is and must be a list of numbers separated by
    // commas.
    QString sql = QStringLiteral("SELECT ob.Operation, ml.MobCode, pl.Pdk, rb.* FROM ((ls_rebuildstkdpdks AS rb LEFT JOIN operations AS ob ON "
                                 "rb.activityid=ob.operationid) LEFT JOIN ls_mobslist AS ml on rb.MobID = ml.MobID) LEFT JOIN lspaddocklist as pl on  rb.PdkID = "
                                 "pl.PdkID WHERE (rb.MobID IN (")
                  + MobIDs + QStringLiteral(")) ");
    const int index = cbPaddock->ItemIndex();
    // Yards have the fixed paddock ID -1 and are recognised by their name. Any other entry uses
    // its stored number: ID 17 adds "AND (rb.PdkID = 17) ".
    if (index > 0)
        sql += cbPaddock->Items()[index] == QLatin1String("*Yards*")
                   ? QStringLiteral("AND (rb.PdkID = -1) ")
                   : QStringLiteral("AND (rb.PdkID = %1) ").arg(int(reinterpret_cast<qintptr>(cbPaddock->Items().Objects(index))));
    sql += QStringLiteral("ORDER BY jobno DESC");
    qryCurrent->Close();
    qryCurrent->SetSQLText(sql);
    qryCurrent->Open();
    // Each line names a field, its width and its title, separated by tabs; fields of the query
    // that are not named here are not shown.
    const QString shown = QStringLiteral("JobNo\t8\tJob No\nTheDate\t10\tDate\nSequence\t10\tSequence\nOperation\t20\tActivity\nMobCode\t10\tMob Code\n"
                                         "Pdk\t14\tPaddock\n");
    grdCurrent->Selected().SetText(shown);
    grdCurrent->ApplySelected();
    // The memory table takes its layout from the first load, and later loads leave it alone so
    // that the removed rows survive a change of filter.
    if (!mtRemoved->Active()) {
        mtRemoved->FieldDefs().Clear();
        mtRemoved->FieldDefs().Add(QStringLiteral("DeleteOrder"), ftInteger);
        for (int i = 0; i < qryCurrent->FieldCount(); ++i) {
            TField* f = qryCurrent->Fields()[i];
            // An auto-increment field becomes a plain integer, so the copy can hold the original
            // number instead of producing its own.
            mtRemoved->FieldDefs().Add(f->FieldName(), f->DataType() == ftAutoInc ? ftInteger : f->DataType(), f->Size());
        }
        mtRemoved->CreateTable();
        grdRemoved->Selected().SetText(QStringLiteral("DeleteOrder\t8\tOrder\n") + shown);
        grdRemoved->ApplySelected();
    }
    UpdateButtons();
}

void TfmIARDebug::UpdateButtons()
{
    // Each button works on the page of its own grid, and only when that grid has a row to act on.
    const bool first = pcPages->ActivePage() == tsCurrent;
    btnRemove->SetEnabled(first && qryCurrent->Active() && !qryCurrent->IsEmpty());
    btnRestore->SetEnabled(!first && mtRemoved->Active() && !mtRemoved->IsEmpty());
}

// Starts no transaction of its own. The caller must have one open, or the deletions could not be
// rolled back.
void TfmIARDebug::DeleteJob(int jobNo)
{
    for (const QString& table : JobTables)
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE JobNo = %2").arg(table).arg(jobNo));
}

void TfmIARDebug::RemoveTransaction()
{
    if (!qryCurrent->Active() || qryCurrent->IsEmpty())
        return;
    // The number is read before anything moves or closes the query; it names the job for all the
    // tables.
    const int jobNo = qryCurrent->FieldByName("JobNo")->AsInteger();
    try {
        // Numbers the removals upwards: with 1, 2 and 4 present the next is 5, and the first one
        // is 1.
        int order = 0;
        for (mtRemoved->First(); !mtRemoved->Eof(); mtRemoved->Next())
            order = std::max(order, mtRemoved->FieldByName("DeleteOrder")->AsInteger());
        mtRemoved->Append();
        try {
            mtRemoved->FieldByName("DeleteOrder")->SetAsInteger(order + 1);
            for (int i = 0; i < qryCurrent->FieldCount(); ++i) {
                TField* from = qryCurrent->Fields()[i];
                // Fields are matched by name, because DeleteOrder shifts their positions by one.
                if (TField* to = mtRemoved->FindField(from->FieldName()))
                    to->SetValue(from->Value());
            }
            mtRemoved->Post();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // If the copy fails, the half-filled row is dropped and the method ends before any
            // deletion, so no job disappears without an entry in the removed list.
            mtRemoved->Cancel();
            ShowError(e, QStringLiteral("AddToRemovedList"));
            return;
        }
        TDatabase* db = CurrentDatabase();
        // The first removal opens the transaction and later ones join it. It is never committed
        // here, so it stays open until a restore or RollBackWork ends it.
        if (!db->InTransaction())
            db->StartTransaction();
        DeleteJob(jobNo);
        // The assign form recounts while the deletions are pending, which shows what its numbers
        // would be without this job.
        if (CallBack)
            CallBack();
        // Reopening runs the same statement again, with the paddock filter unchanged, and the job
        // drops out of the list.
        qryCurrent->Close();
        qryCurrent->Open();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Remove Transaction"));
    }
    UpdateButtons();
}

// A rollback cannot bring back a single job, so all of them are restored and the others deleted
// again. With 10, 12 and 15 removed, restoring 12 rolls back all three, drops 12 from the removed
// list and deletes 10 and 15 in a new transaction.
void TfmIARDebug::RestoreTransaction()
{
    if (!mtRemoved->Active() || mtRemoved->IsEmpty())
        return;
    // Read before the loops below, which move the current row.
    const int jobNo = mtRemoved->FieldByName("JobNo")->AsInteger();
    try {
        TDatabase* db = CurrentDatabase();
        if (db->InTransaction())
            db->Rollback();
        // Deleting a row makes the following one current, so Next is called only when the row is
        // kept; calling it in both cases would skip rows.
        for (mtRemoved->First(); !mtRemoved->Eof();)
            if (mtRemoved->FieldByName("JobNo")->AsInteger() == jobNo)
                mtRemoved->Delete();
            else
                mtRemoved->Next();
        // When the last removed job comes back, no new transaction is started and the database is
        // left without one.
        if (!mtRemoved->IsEmpty()) {
            db->StartTransaction();
            for (mtRemoved->First(); !mtRemoved->Eof(); mtRemoved->Next())
                DeleteJob(mtRemoved->FieldByName("JobNo")->AsInteger());
        }
        // Called only when the remaining deletions are in place again, so the recount matches the
        // removed list.
        if (CallBack)
            CallBack();
        qryCurrent->Close();
        qryCurrent->Open();
        mtRemoved->Refresh();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("RestoreJob"));
    }
    UpdateButtons();
}

void TfmIARDebug::PaddockChange()
{
    TDatabase* db = CurrentDatabase();
    if (db->InTransaction() && qryCurrent->Active() && qryCurrent->IsEmpty()) {
        // Any answer but yes leaves both the pending work and the listed transactions as they are.
        if (AskYesNo(Caption(), QStringLiteral("Confirm"), QStringLiteral("Apply filter?  This will undo changes.")) != mrYes)
            return;
        RollBackWork();
    }
    // When no question was needed, an open transaction stays open and the reloaded list still
    // lacks the removed jobs.
    LoadCurrentTransactions();
}
