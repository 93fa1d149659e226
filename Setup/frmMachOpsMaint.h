#pragma once

// Machinery operations and manual task categories: one row of MachOps in its add and edit dialog,
// with the add, edit and delete routines that the operations lists and the machine dialogs call on
// their live datasets over MachOps.

#include "Shared/Shell/BaseForms.h"

class TDBCheckBox;
class TDBEdit;
class TDataSet;
class TLabel;
class TPanel;
class TwwDBComboBox;
class TCheckBox;

class TfrmMachOpsMaint : public T_KeyDlgDBTranForm {
public:
    // manual: a task category rather than a machinery operation; userDefined: the row was added by a
    // user (always so when adding).
    TfrmMachOpsMaint(TComponent* owner, bool manual, bool adding, bool userDefined, const QString& oldName);
    QString ClassName() const override { return QStringLiteral("TfrmMachOpsMaint"); }

    TPanel* paTitle = nullptr;
    TPanel* paData = nullptr;
    TPanel* paName = nullptr;
    TLabel* lbDescription = nullptr;
    TDBEdit* edDescription = nullptr;
    TPanel* paInternal = nullptr;
    TwwDBComboBox* cbInternalMachOp = nullptr;
    TPanel* paAccountCode = nullptr;
    TDBEdit* edAccountCode = nullptr;
    TPanel* paCurrent = nullptr;
    TDBCheckBox* cbIsCurrent = nullptr;
    TPanel* paClientCurrent = nullptr;
    TCheckBox* cbClientCurrent = nullptr;

private:
    void FormShow();
    void btOKClick();
    TDataSet* Ops() const;
    bool FManual;
    bool FAdding;
    bool FUserDefined;
    QString FOldName;
};

// The item words of the two kinds.
QString MachOpItemWord(bool manual);

// The dialog on the dataset: a new row appended (posted on OK), or the current row edited. True on OK.
bool AddMachineOperation(TDataSet* ops);
bool AddTaskCategory(TDataSet* ops);
bool EditMachineOperation(TDataSet* ops);
bool EditTaskCategory(TDataSet* ops);
// Frees the operation's machines and tasks (their MachOpID becomes 0) and deletes the operation with
// every row that carries its MachOpId, after two confirmations; all in one transaction, so a declined
// or failed delete changes nothing. Row 0 is never deleted. True when deleted.
bool DelMachineOperation(TDataSet* ops);
bool DelTaskCategory(TDataSet* ops);
