/*
 * Lists the current stocked rows of one client and writes changed group descriptions straight back
 * to LS_StkdPdks. The constructor fills FRows and the grid in the same order, so grid row r
 * belongs to FRows[r - 1]. Leaving a row makes the grid call PostRow, which compares the cell with
 * the stored group and updates the table only if they differ. OK does the same for the row still
 * selected, which has not been left.
 */
#include "Livestock/View/AlterDescriptions.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QLineEdit>

bool TDescriptionGrid::SelectCell(int col, int row)
{
    // Runs before the base class moves the selection, so Row() is still the row being left. Moving
    // within a row posts nothing.
    if (row != Row() && OnLeaveRow)
        OnLeaveRow(Row());
    return TkxCellGrid::SelectCell(col, row);
}

void TDescriptionGrid::KeyPress(QChar& key)
{
    // Enter (13) and Escape (27) still reach the base class from the other columns; other
    // characters are dropped.
    if (Col() != DescriptionCol && key != QChar(13) && key != QChar(27))
        key = QChar();
    TkxCellGrid::KeyPress(key);
}

// The limit of 20 characters matches the cut in PostRow, so the user sees while typing what will
// be stored.
void TDescriptionGrid::EditorStarted()
{
    if (Col() != DescriptionCol)
        HideEditor();
    else if (QLineEdit* editor = InplaceEditor())
        editor->setMaxLength(20);
}

TAlterDecriptions::TAlterDecriptions(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("AlterDecriptions"))
{
    SetCaption(QStringLiteral("Alter Mob or Group Descriptions"));
    SetHelpContext(3319);
    SetDialogLook(*this, 560, 400);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Change Mob Descriptions"));
    paTitle->SetBounds(8, 8, 544, 26);
    paTitle->SetColor(clYellow);
    Grid = new TDescriptionGrid(this, QStringLiteral("Grid"));
    Grid->SetBounds(8, 40, 544, 260);
    Grid->SetColCount(4);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(0);
    Grid->SetEditing(true);
    const QStringList headings{QStringLiteral("Farm"), QStringLiteral("Paddock"), QStringLiteral("MobCode"), QStringLiteral("Description")};
    for (int col = 0; col < headings.size(); ++col)
        Grid->SetCells(col, 0, headings[col]);
    lblInfo = new TLabel(this, QStringLiteral("lblInfo"),
                         QStringLiteral("Only the Description column can be changed; a change is saved when you move to another row or press OK."));
    lblInfo->SetBounds(8, 306, 544, 32);
    lblInfo->SetWordWrap(true);

    // The current rows of the business unit, by mob code (a row without a mob first).
    auto rows = OpenQuery(QStringLiteral("SELECT ls_stkdpdks.ClientID, ls_stkdpdks.[Group], ls_stkdpdks.PdkID, ls_stkdpdks.JobNo, ls_stkdpdks.MobID, "
                                         "ls_mobslist.MobCode, LSPaddockList.Farm, LSPaddockList.Pdk FROM (ls_stkdpdks LEFT JOIN ls_mobslist ON "
                                         "(ls_stkdpdks.MobID = ls_mobslist.MobID) AND (ls_stkdpdks.ClientID = ls_mobslist.ClientID)) LEFT JOIN "
                                         "LSPaddockList ON (ls_stkdpdks.ClientID = LSPaddockList.ClientID) AND (ls_stkdpdks.PdkID = LSPaddockList.PdkID) "
                                         "WHERE (ls_stkdpdks.[Current] <> 0) AND (ls_stkdpdks.ClientID = :ClientID) ORDER BY ls_mobslist.MobCode"),
                          {{"ClientID", CurrentClientID()}}, ooReRaise);
    // The first pass only collects the keys, because the grid needs its row count before the cells
    // are filled.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        TRowKey key;
        key.MobID = LsRows::Integer(rows.get(), "MobID");
        key.PdkID = LsRows::Integer(rows.get(), "PdkID");
        key.JobNo = LsRows::Integer(rows.get(), "JobNo");
        key.Group = LsRows::Text(rows.get(), "Group");
        FRows << key;
    }
    // One heading row plus the data, but at least 2: three rows give 4, and an empty result leaves
    // one blank row, which PostRow ignores.
    Grid->SetRowCount(std::max(2, int(FRows.size()) + 1));
    int r = 1;
    // The second pass reads the same result in the same order, which keeps r and FRows[r - 1] in
    // step.
    for (rows->First(); !rows->Eof(); rows->Next(), ++r) {
        Grid->SetCells(0, r, LsRows::Text(rows.get(), "Farm"));
        Grid->SetCells(1, r, LsRows::Text(rows.get(), "Pdk"));
        Grid->SetCells(2, r, LsRows::Text(rows.get(), "MobCode"));
        Grid->SetCells(3, r, FRows[r - 1].Group);
    }
    Grid->SetColWidths(0, 140);
    Grid->SetColWidths(1, 140);
    Grid->SetColWidths(2, 100);
    Grid->SetColWidths(3, 150);
    // Attached once FRows and the cells agree, so that filling the grid can't post a row.
    Grid->OnLeaveRow = [this](int row) { PostRow(row); };
    btOK->OnClick = [this](TObject*) {
        PostIfEditing();
        SetModalResult(mrOk);
    };
    DoCreate();
}

void TAlterDecriptions::PostRow(int row)
{
    // Row 0 is the heading, and rows past the list have no key.
    if (row < 1 || row > FRows.size())
        return;
    TRowKey& key = FRows[row - 1];
    const QString group = Grid->Cells(TDescriptionGrid::DescriptionCol, row).left(20);
    if (group == key.Group)
        return;
    try {
        // Mob, paddock and job pick out the row, as long as it is still current. An emptied
        // description is stored as NULL, and ftString gives the parameter a type even then.
        ExecuteSQL(QStringLiteral("UPDATE LS_StkdPdks SET [Group] = :Group WHERE (ClientID = :ClientID) AND (MobID = :MobID) AND (PdkID = :PdkID) AND "
                                  "(JobNo = :JobNo) AND ([Current] <> 0)"),
                   {{"Group", group.isEmpty() ? Variant() : Variant(group), ftString},
                    {"ClientID", CurrentClientID()},
                    {"MobID", key.MobID},
                    {"PdkID", key.PdkID},
                    {"JobNo", key.JobNo}});
        // Remembered only after the update went through, so leaving the row again writes nothing.
        key.Group = group;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TAlterDecriptions.PostRow"));
        // Puts the last stored text back, so the grid doesn't show a change that wasn't saved: if
        // changing "Old" to "New" fails, the cell reads "Old" again.
        Grid->SetCells(TDescriptionGrid::DescriptionCol, row, key.Group);
    }
}

void TAlterDecriptions::PostIfEditing()
{
    // The editor is closed before PostRow reads the cell. PostRow runs even when nothing is being
    // edited, and then returns if the text is unchanged.
    if (Grid->EditorMode())
        Grid->HideEditor();
    PostRow(Grid->Row());
}

// The modal result isn't needed, since the changes were written while the dialog was open.
void ShowAlterDescriptions()
{
    TAlterDecriptions dialog(nullptr);
    dialog.ShowModal();
}
