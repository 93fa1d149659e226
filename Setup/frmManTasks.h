#pragma once

// Manual tasks: the rows of WorkList marked Manual, with their task category and their labour and
// contract rates, in the shared design of the machine dialog.

#include "Setup/frmWorkingLists.h"

class TfrmManTasks : public TfrmWorkingLists {
public:
    TfrmManTasks(TComponent* owner, bool adding) : TfrmWorkingLists(owner, adding, true) {}
    QString ClassName() const override { return QStringLiteral("TfrmManTasks"); }
};

// The lists form's live dataset over WorkList: the manual-task dialog appends a row or edits the
// current one; OK posts. True when OK was pressed.
bool AddManualTask(TDataSet* items);
bool EditManualTask(TDataSet* items);
// Deletes the task with every row that carries its MethodID, after two confirmations.
bool DelManualTask(TDataSet* items);
