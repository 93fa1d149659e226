#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QSet>
#include <QStringList>
#include <functional>

class TButton;
class TCheckBox;
class TComboBox;
class TDataSource;
class TEdit;
class TkxCellGrid;
class TkxQuery;
class TMemTable;
class TPageControl;
class TPopupMenu;
class TTabSheet;
class TwwDBGrid;

// "Assign Tagged Animals To Mobs": for the chosen mobs, each paddock where a mob is stocked with its
// identified and unidentified head, and from the chosen rows the identity dialog that gives tagged
// animals a place in those mobs or takes them out.
class TfmAssignIdentity : public T_KeyForm {
public:
    explicit TfmAssignIdentity(TComponent* owner);
    ~TfmAssignIdentity() override;
    QString ClassName() const override { return QStringLiteral("TfmAssignIdentity"); }

    // Fills the grid from the mob lines, counting anew unless only the hiding changed.
    void FillGrid(bool countAnew);
    void MobButtonClick();
    // A press on a data row flips its mark.
    void ToggleRow(int row);
    void SetAllMarks(int how); // 0 clear, 1 set, 2 flip
    void AssignClick(bool assign);
    void DebugClick();
    void UpdateAssignButtons();

    QStringList ChosenMobs;
    TEdit* edtMobs = nullptr;
    TButton* btnMobs = nullptr;
    TCheckBox* cbHideAssigned = nullptr;
    TkxCellGrid* grdMobs = nullptr;
    TButton* btnTools = nullptr;
    TPopupMenu* mnuTools = nullptr;
    TButton* btnAssign = nullptr;
    TButton* btnUnassign = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnHelp = nullptr;
    TButton* btnDebug = nullptr;

private:
    // The mob line of each data row of the grid.
    QList<int> RowLines;
    // The marked mob lines.
    QSet<const void*> Marks;
};

// The livestock events behind the chosen mobs' stocking; whole jobs are taken out inside a transaction
// that is only ever rolled back, to see how the counts change. One view at a time.
class TfmIARDebug : public T_KeyForm {
public:
    TfmIARDebug(TComponent* owner, const QString& mobIDs, std::function<void()> callBack);
    ~TfmIARDebug() override;
    QString ClassName() const override { return QStringLiteral("TfmIARDebug"); }

    void LoadCurrentTransactions();
    void RemoveTransaction();
    void RestoreTransaction();
    void PaddockChange();
    // The form that asked for the view is going: nothing is called back any more.
    void DropCallBack() { CallBack = nullptr; }
    // Tables of the dataset whose names begin "ls" or "sa" and that have a JobNo column.
    QStringList JobTables;

    TPageControl* pcPages = nullptr;
    TTabSheet* tsCurrent = nullptr;
    TTabSheet* tsRemoved = nullptr;
    TkxQuery* qryCurrent = nullptr;
    TMemTable* mtRemoved = nullptr;
    TwwDBGrid* grdCurrent = nullptr;
    TwwDBGrid* grdRemoved = nullptr;
    TComboBox* cbPaddock = nullptr;
    TButton* btnRemove = nullptr;
    TButton* btnRestore = nullptr;
    TButton* btnFinished = nullptr;

private:
    void DeleteJob(int jobNo);
    void UpdateButtons();
    void RollBackWork();
    QString MobIDs;
    std::function<void()> CallBack;
    TDataSource* dsCurrent = nullptr;
    TDataSource* dsRemoved = nullptr;
};

// The debug view while it is open, else nullptr.
TfmIARDebug* IARDebugView();
// Opens (or brings forward) the debug view on the MobIDs, comma-separated.
void ShowIARDebug(const QString& mobIDs, std::function<void()> callBack);
// "Assign Tagged Animals to Mobs...".
void ShowAssignIdentity();
