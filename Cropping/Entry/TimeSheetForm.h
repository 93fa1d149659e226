#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QStringList>
#include <memory>

class TAreaList;
class TBitBtn;
class TButton;
class TComboBox;
class TDBGrid;
class TDataSource;
class TDateTimePicker;
class TEdit;
class TLabel;
class TMemTable;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TScafoldForm;
class TkxComboBox;

// --- Costing of a time sheet row ----------------------------------------------------------------------

// The rates of a machine or manual task (its WorkList row), each with whether it is per area unit
// (cost type "A") or per hour.
struct TTimeSheetRates {
    double WorkCost = 0, Contract = 0, Labour = 0, Fuel = 0;
    bool WorkPerArea = true, ContractPerArea = true, LabourPerArea = true, FuelPerArea = true;
};

// What a row costs: the labour and contract totals (a staff member's pay goes to labour, a
// contractor's to contract), the per-area-unit values a record holds and the record's total.
struct TTimeSheetCosts {
    double LabourTotal = 0, ContractTotal = 0;
    double LabourPerArea = 0, ContractPerArea = 0, OHeadsPerArea = 0, FuelPerArea = 0;
    double TotCst = 0;
};

// The costs of Hours worked over Area by a staff member (Staff) or contractor at HourlyRate on a
// machine (Machinery) or manual task with the rates: an hourly rate above 0 replaces the item's labour
// (staff) or contract (contractor) rate; an area of 0 gives 0 per area unit.
TTimeSheetCosts CalcTimeSheetCosts(const TTimeSheetRates& Rates, double HourlyRate, bool Staff, double Area, double Hours,
                                   bool Machinery);

// The first day a new time sheet offers: the Monday on or before the day a week before Today.
TDateTime TimeSheetStartDate(TDateTime Today);

// --- The form ------------------------------------------------------------------------------------------

// "Time Sheet Quick Add": one employee's hours for a week typed as rows (date, hours, paddock or
// several areas, crop, task type, operation, machine or manual task), kept in memory until "Save and
// E&xit" writes them, in one transaction, as costed machinery or manual-task records with their
// labour rows.
class TTimeSheetForm : public T_KeyForm {
public:
    explicit TTimeSheetForm(TComponent* owner = nullptr);
    ~TTimeSheetForm() override;
    QString ClassName() const override { return QStringLiteral("TTimeSheetForm"); }

    // Fills the employee, season and paddock lists (their change handlers detached meanwhile).
    void FillPickLists();
    // The area page over the entry's areas; on OK the entry takes the picked areas.
    void SelectMultipleAreas();
    // Writes every row as records in one transaction; false (after the error trap) when it failed,
    // with nothing written and the rows kept.
    bool SaveToDatabase();
    // Sets the start date (and what follows from it) as a change of the start date picker does.
    void SetStartDate(TDateTime date);

    std::unique_ptr<TMemTable> tbTimeSheet;
    TDataSource* dsTimeSheet = nullptr;
    TDBGrid* grdData = nullptr;

    TPanel* pnlEntry = nullptr;
    TPanel* pnlProject = nullptr;
    TPanel* pnlReceipt = nullptr;
    TComboBox* cbEmployee = nullptr;
    TDateTimePicker* dtpStartDate = nullptr;
    TDateTimePicker* dtpEndDate = nullptr;
    TDateTimePicker* dtpDate = nullptr;
    TComboBox* cbSeason = nullptr;
    TEdit* edHours = nullptr;
    TkxComboBox* cbBlock = nullptr;
    TComboBox* cbCrop = nullptr;
    TComboBox* cbTaskType = nullptr;
    TComboBox* cbOperation = nullptr;
    TComboBox* cbMachine = nullptr;
    TComboBox* cbProject = nullptr;
    TEdit* edReceiptNo = nullptr;
    TEdit* edTotalCost = nullptr;
    TLabel* lblEmployee = nullptr;
    TLabel* lblDate = nullptr;
    TLabel* lblSeason = nullptr;
    TLabel* lblHours = nullptr;
    TLabel* lblAreas = nullptr;
    TLabel* lblPaddock = nullptr;
    TLabel* lblSearch = nullptr;
    TLabel* lblCrop = nullptr;
    TLabel* lblTaskType = nullptr;
    TLabel* lblOperation = nullptr;
    TLabel* lblMachine = nullptr;
    TLabel* lblMessage = nullptr;
    TLabel* lblSelectedAreasCount = nullptr;
    TLabel* stHours = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnRepeat = nullptr;
    TButton* btnSave = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnSaveExit = nullptr;
    TButton* btnCancelAll = nullptr;
    TButton* btnSelectAreas = nullptr;
    TButton* btnTools = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem *MaintainMachinery1 = nullptr, *MaintainManualTasks1 = nullptr, *MaintainStaff1 = nullptr;

private:
    void BuildControls();
    void BuildTable();
    void StartDateChange();
    void DateChange();
    void SeasonChange();
    void BlockChange();
    void CropChange();
    void TaskTypeChange();
    void OperationChange();
    void MachineChange();
    void EmployeeChange();
    void HoursChange();
    void AddClick();
    void RepeatClick();
    void SaveClick();
    void CancelClick();
    void EditClick();
    void DeleteClick();
    void SaveExitClick();
    void CancelAllClick();
    void ToolsClick(int which);
    bool ValidateEntry();
    void SaveRow();
    void BeforePost();
    void AfterScroll();
    void UpdateControlStates();
    void UpdateHoursTotal();
    void UpdateAreasCaption();
    void ClearEntryAreas();
    void CopyCurrentRow(bool copyRowSelection);
    double GetPaddockOrCroppedArea(int PdkID, const QString& Season, const QString& CropCode);
    void ClearTimeSheetRowSelections(int RowJobNo);
    bool Editing() const;
    bool Inserting() const;
    void SetField(const char* name, const QVariant& value);
    void Highlight(TLabel* label);
    void ResetHighlights();
    int ItemID(const TComboBox* combo) const;

    std::unique_ptr<TAreaList> FAreas;
    // The crop codes of the crop list's entries, in its order ("#" for "None").
    QStringList FCropCodes;
    TDateTime FDefaultDate = 0;
    QString FDefaultSeason;
    QString FCostTypes;
    bool FLoading = false;
    bool FRowSelection = false;
    bool FHalden = false;
};

// Shows the time sheet; true when it closed with its rows saved.
bool ShowTimeSheetQuickAdd();

// After a time sheet was saved: re-shows the docked Paddock/Season View or Paddock Activities Diary
// (the view's own refresh) so that it shows the new records; nothing when neither is docked.
void ReshowDockedCroppingView(TScafoldForm& MainWindow);
