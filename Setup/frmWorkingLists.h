#pragma once

// Machines and manual tasks: the rows of WorkList with the rates a paddock activity is costed at
// (machine, labour, fuel and contract cost, each with its basis). One dialog design serves both: the
// machine dialog here, and the manual-task dialog (frmManTasks) that shows a part of it.

#include "Shared/Shell/BaseForms.h"

#include <QStringList>

class TButton;
class TDBCheckBox;
class TDBEdit;
class TDataSet;
class TLabel;
class TPanel;
class TwwDBComboBox;

// The basis a new machine's rates take for its operation: H when the operation's text, trimmed,
// begins with "Harvesting" or "Baling" (any case), otherwise A.
QString DefaultCostTypeForOperation(const QString& operationText);
// The cost-type letters each list of the dialogs offers: a machine's machine and fuel cost; a
// machine's labour and contract cost; a manual task's labour and contract cost.
QStringList MachineCostTypeCodes();
QStringList MachineLabourCostTypeCodes(bool horticulture);
QStringList ManualTaskCostTypeCodes(bool horticulture);
// Whether another machine (or, with manual, another manual task) has the name, without regard to
// case; a name equal to oldName (without regard to case) is never taken.
bool WorkListNameTaken(const QString& name, const QString& oldName, bool manual);
// Points every machinery record of the machine that has another operation at the machine's
// operation, each first logged as a key change of MachOpID.
void RepointMachineRecords(int methodID, int machOpID);

// Closes and reopens the lists module's work-list dataset, so that other forms reread its rows.
void ReopenSharedWorkList();

class TfrmWorkingLists : public T_KeyDlgDBTranForm {
public:
    TfrmWorkingLists(TComponent* owner, bool adding) : TfrmWorkingLists(owner, adding, false) {}
    QString ClassName() const override { return QStringLiteral("TfrmWorkingLists"); }

    TPanel* paTitle = nullptr;
    TPanel* paName = nullptr;
    TLabel* lbMethod = nullptr;
    TDBEdit* edMethod = nullptr;
    TPanel* paMachType = nullptr;
    TwwDBComboBox* cbMachineryType = nullptr;
    TButton* btnNewMachType = nullptr;
    TLabel* lbSprayerID = nullptr;
    TDBEdit* edSprayerID = nullptr;
    TPanel* paOperation = nullptr;
    TLabel* lbMachOp = nullptr;
    TwwDBComboBox* cbMachOp = nullptr;
    TButton* btnNewMachOp = nullptr;
    TPanel* paWorkCost = nullptr;
    TDBEdit* edWorkCost = nullptr;
    TwwDBComboBox* cbWorkCostType = nullptr;
    TPanel* paLabour = nullptr;
    TDBEdit* edLabour = nullptr;
    TwwDBComboBox* cbLabourCostType = nullptr;
    TPanel* paFuel = nullptr;
    TDBEdit* edFuel = nullptr;
    TwwDBComboBox* cbFuelCostType = nullptr;
    TPanel* paContract = nullptr;
    TDBEdit* edContract = nullptr;
    TwwDBComboBox* cbContractCostType = nullptr;
    TPanel* paWorkRate = nullptr;
    TLabel* lbDefaultHaHr = nullptr;
    TDBEdit* edDefaultHaHr = nullptr;
    TPanel* paCACode = nullptr;
    TDBEdit* edCACode = nullptr;
    TPanel* paOrvane = nullptr;
    TDBCheckBox* cbMetered = nullptr;
    TDBCheckBox* cbConsumesFuel = nullptr;
    TDBCheckBox* cbFuelIsDiesel = nullptr;
    TDBEdit* edDepreciationCost = nullptr;
    TDBCheckBox* cbDepreciationByHour = nullptr;
    TPanel* paDelivery = nullptr;
    TDBCheckBox* cbIsDeliveryVehicle = nullptr;
    TLabel* lbTareWeight = nullptr;
    TDBEdit* edTareWeight = nullptr;
    TPanel* paHidden = nullptr;
    TPanel* paCurrent = nullptr;
    TDBCheckBox* cbIsCurrent = nullptr;

    // The name the row had when the dialog opened (empty when adding).
    QString OldName;
    // The edit posted a change of its own.
    bool DataChanged = false;

    // The new-row defaults, applied once when the focus first leaves the operation box (or, in the
    // manual-task dialog, the name or the category box) of a new row.
    void ApplyNewRowDefaults();
    // Refills the operation (or category) box.
    void FillOperations();

protected:
    TfrmWorkingLists(TComponent* owner, bool adding, bool manual);
    QString ItemWord() const;

private:
    void FormShow();
    void btOKClick();
    void NewMachOpClick();
    void NewMachTypeClick();
    void SetCostTypes(TwwDBComboBox* combo, const QStringList& codes);
    void ArrangePanels();
    TDataSet* Items() const;
    bool FAdding;
    bool FManual;
    bool FDefaultsPending;
};

// The lists form's live dataset over WorkList, positioned on the row: the machine dialog appends a
// row (Add) or edits it (Edit); OK posts. True when OK was pressed.
bool AddMachine(TDataSet* items);
bool EditMachine(TDataSet* items);
// Deletes the machine with every row that carries its MethodId, after two confirmations.
bool DelMachine(TDataSet* items);
// What the machine and manual task entry routines share: runs the dialog on the list's dataset (an edit
// left pending is cancelled, the docked view refreshed after a change), and deletes the item the list
// stands on with its associated data after the questions.
bool RunWorkingListDialog(TfrmWorkingLists& dlg, TDataSet* items, bool adding);
bool DeleteWorkingListItem(TDataSet* items, const QString& word);
