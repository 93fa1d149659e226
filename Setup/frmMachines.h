#pragma once

#include "Setup/MachineCosts.h"
#include "Shared/Shell/BaseForms.h"

class TBitBtn;
class TButton;
class TCheckBox;
class TComboBox;
class TDataSource;
class TDBEdit;
class TField;
class TkxQuery;
class TLabel;
class TMultiOutline;

// The machinery costs calculator: what owning and running a machine costs per year and per unit of
// use, from the figures kept in its WorkList row, and on request the machine and fuel cost rates the
// machine's records are costed at.
class TfrmMachines : public T_KeyForm {
public:
    explicit TfrmMachines(TComponent* owner);
    ~TfrmMachines() override;
    QString ClassName() const override { return QStringLiteral("TfrmMachines"); }

    TMultiOutline* tvMachines = nullptr;
    TkxPanel* paTitle = nullptr;
    TkxQuery* Machines = nullptr;
    TDataSource* dsMachines = nullptr;
    TDBEdit* edPurchased = nullptr;
    TDBEdit* edPrice = nullptr;
    TDBEdit* edUseage = nullptr;
    TComboBox* cbUnits = nullptr;
    TDBEdit* edLife = nullptr;
    TDBEdit* edSaleValue = nullptr;
    TDBEdit* edInterest = nullptr;
    TDBEdit* edInsurance = nullptr;
    TDBEdit* ednInsurance = nullptr;
    TDBEdit* edShelter = nullptr;
    TDBEdit* ednShelter = nullptr;
    TDBEdit* edFuelPrice = nullptr;
    TDBEdit* edFuelCons = nullptr;
    TDBEdit* edOilGrease = nullptr;
    TDBEdit* ednLubeCosts = nullptr;
    TDBEdit* edRepairs = nullptr;
    TDBEdit* ednRepairs = nullptr;
    TDBEdit* edTyresTube = nullptr;
    TDBEdit* ednTyres = nullptr;
    TLabel* lbFuelPriceCaption = nullptr;
    TLabel* lbFuelConsCaption = nullptr;
    TLabel* lbVariableCaption = nullptr;
    // Results, named after the figures they show.
    TLabel* nOppCost = nullptr;
    TLabel* nDepreciation = nullptr;
    TLabel* nFuelPrice = nullptr;
    TLabel* nFuelCon = nullptr;
    TLabel* nTFC = nullptr;
    TLabel* nTVC = nullptr;
    TLabel* nVCPerHour = nullptr;
    TLabel* nFCPerHour = nullptr;
    TLabel* nTCPerHour = nullptr;
    TLabel* nFuelPerHour = nullptr;
    TLabel* nTCPerYear = nullptr;
    TCheckBox* cbMachCosts = nullptr;
    TComboBox* cbCostingType = nullptr;
    TCheckBox* cbFuelCosts = nullptr;
    TCheckBox* cbHideNonCurrent = nullptr;
    TCheckBox* cbAllBusinessUnits = nullptr;
    TButton* btReport = nullptr;
    TButton* btBrowse = nullptr;
    TBitBtn* btNotes = nullptr;
    TButton* btClose = nullptr;

    // The selected machine (below 0: none).
    int MethodID = -1;
    // The figures of the current row.
    TMachineCosts Costs() const;

    // Fills the tree and selects the machine with the ID, else the first one.
    void Prepare(int methodID);
    // Posts the previous machine's changes and shows the machine of the tree's current node.
    void SelectMachine();
    void btCloseClick();
    void btReportClick();
    void btBrowseClick();
    void btNotesClick();
    void cbHideNonCurrentClick();
    void cbUnitsChange();
    // Writes the machine and fuel cost rates into the row being posted (see the options).
    void WriteCostRates();

private:
    void FillTree();
    void FreeTreeItems();
    void MachinesAfterOpen();
    void FieldChanged(TField* field);
    void ShowResults();
    void ShowUnitWording();
    bool FRunning = false;
    bool FClosing = false;
};

// Opens the calculator on the machine with the MethodID (the first machine when none has it).
void ShowMachineryCostsCalculator(int methodID);
