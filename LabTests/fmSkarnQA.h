#pragma once

// The quality-assurance registers: their tables and queries, and the rules that keep a register's
// rows, its detail rows (a treatment's chemicals with their targets and batches, its labour) and the
// machines' service schedule consistent. Every job that writes more than one row runs in one
// transaction.

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TDataSet;

// The registers by index.
enum TQARegisterIndex {
    qaDocumentRegister = 0,
    qaCorrectiveActions = 1,
    qaApprovedVendors = 2,
    qaTraining = 3,
    qaGrainStorage = 4,
    qaSealedStorage = 5,
    qaUnsealedStorage = 6,
    qaMachinery = 7,
    qaWaterSource = 8,
};

struct TQARegister {
    QString PageCaption;
    QString Title;
    QString Table;
    // The register's query of the current client's rows, newest first.
    QString SQL;
};

// The register of an index (0-8).
const TQARegister& QARegister(int index);
// The register a caller's index opens: with the horticulture feature on, grain storage (4) opens the
// document register.
int QARegisterShown(int index);
// The values of a new register row: its key, the client and, except in the approved vendor register,
// today's date; the grain register's costs start at 0.
void SetNewRegisterRecord(int index, TDataSet* record);

// --- The machinery register and its service schedule ----------------------------------------------

// A machine's service basis from its machinery type: 0 hours worked, 1 odometer increments, 2 days;
// -999 when it has none. The interval goes to interval.
int ServiceIntervalTypeOf(int methodID, int& interval);
// A machine's actual hours (its machinery rows of actual records, PABRID 0), as a whole number.
int MachineActualHours(int methodID);
// Whether a machine's service is by odometer: only with maintenance scheduling on.
bool IsOdometerBased(int methodID);
// The next scheduled odometer service of a record: the highest odometer reading of the machine's
// services stored before the record (JobNo below it), as a whole number, plus the interval.
int NextOdometerService(int methodID, int jobNo, int interval);
// Whether an odometer reading passes the next scheduled service: scheduling on, both above 0, the
// reading greater.
bool OdometerExceedsService(double reading, double nextService);
// The schedule columns of a register row: the basis ("Hours Worked", "Odometer Increments", "Days")
// and when the next service is due; both empty without scheduling or a machine without a basis.
struct TServiceSchedule {
    int BasisCode = -999;
    QString Basis;
    QString Due;
};
TServiceSchedule ServiceScheduleOf(int methodID, int action, double odometer, TDateTime date, int jobNo);
// The message that an odometer reading passes the next scheduled service.
QString OdometerWarning(double reading, const QString& machine, double nextService);
// After a calibration (action 1) of a machine was stored: a date later than the machine's last
// calibration date (an empty one counts as earlier) becomes it.
void UpdateLastCalibrationDate(int methodID, TDateTime date);

// --- The storage registers ---------------------------------------------------------------------------

// The harvest deliveries into a silo in a season and the inventory movements of the silo in that
// calendar year: parameters AYear (the season as text), AYearNumber (the same as a number, so that
// the calendar year compares as a number), AHarvDestID and ClientID.
QString HarvestAndInventorySQL();
// Copies a treatment's labour rows into the user's work rows, one per labourer: hours and cost
// summed, the highest cost per hour as the rate. The rows are read on the dataset's connection and
// written to the work database, so the copy works whichever engine holds the dataset.
void CopyLabourToWork(int workRecsKey);
// Writes the work rows of a treatment back as its labour rows (replacing them); inside the caller's
// transaction when one runs.
void SaveLabourRows(int workRecsKey);
// Removes the detail rows of a job from a detail table with their targets and batches.
void DeleteDetailRows(const QString& table, int jobNo);
// Removes a treatment's labour rows and its work rows.
void DeleteLabourRows(int workRecsKey);
// Deletes a register row with its detail and labour rows, in one transaction.
void DeleteRegisterRecord(int index, int jobNo);
// Removes the detail and labour rows of a register row that was never stored (a cancelled new row),
// in one transaction; nothing when the row is stored.
void RemoveRowsOfUnstoredRecord(int index, int jobNo, int workRecsKey);

// --- Services and products -------------------------------------------------------------------------

// Deletes a service or product with every approved vendor record that names it, in one transaction.
void DeleteServiceProduct(int serviceProdID);
// Whether another service or product of the client has the name (without regard to case).
bool ServiceProductNameTaken(const QString& name, int exceptID);

// --- The form ----------------------------------------------------------------------------------------

#include "src/Platform/Vcl/Forms.h"

#include <memory>

class TButton;
class TDataSource;
class TDBGrid;
class TDBNavigator;
class TkxQuery;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TTransactionScope;

// The Tools items a caller may enable (a set of bits; 0 enables all).
enum TQAToolsItem { qtMachinery = 1, qtStaff = 2, qtSilos = 4, qtVendors = 8, qtServices = 16 };

// "Quality Assurance Records": one register as an editable grid with its navigator, the Tools menu of
// the lists it draws on, Reports and Close. A grain treatment's labour rows are written with it in one
// transaction; a register row is deleted with its detail rows in one transaction.
class TQA : public TForm {
public:
    TQA(int registerIndex, int toolsItems, TComponent* owner = nullptr);
    ~TQA() override;
    QString ClassName() const override { return QStringLiteral("TQA"); }

    TPanel* pnlTitle = nullptr;
    TLabel* lblTitle = nullptr;
    TPanel* kxBackPanel = nullptr;
    TPanel* pnlButtons = nullptr;
    TDBNavigator* navRegister = nullptr;
    TButton* btTools = nullptr;
    TButton* btReports = nullptr;
    TButton* btClose = nullptr;
    TPopupMenu* mnuTools = nullptr;
    TMenuItem* mniSilos = nullptr;
    TMenuItem* mniVendors = nullptr;
    TMenuItem* mniStaff = nullptr;
    TMenuItem* mniServices = nullptr;
    TMenuItem* mniMachinery = nullptr;
    TDBGrid* grdRegister = nullptr;
    TDataSource* dsRegister = nullptr;
    std::unique_ptr<TkxQuery> qryRegister;
    // The grain register's harvest deliveries and inventory movements of the record's silo and season.
    TPanel* pnlDetails = nullptr;
    TLabel* lblDetails = nullptr;
    TDBGrid* grdDetails = nullptr;
    TDataSource* dsDetails = nullptr;
    std::unique_ptr<TkxQuery> qryDetails;

    int RegisterIndex() const { return FIndex; }
    void SetFormVariables();
    void ShowRegister();
    void RefreshHarvestAndInventory(const QString& season, int harvDestID);
    // The notes editor on a memo column of the current record; true when stored.
    bool EditNotes(const QString& fieldName);
    void PickChemicals();
    void PickLabour();
    // Deletes the current record (after the question) with its detail and labour rows.
    void DeleteRecord();
    // Posts an edited record; false when refused or failed.
    bool PostRegister();

private:
    void BuildColumns();
    void FillPickLists();
    void ColumnAction();
    void BeforePost();
    void AfterPost();
    void BeforeCancel();
    void AfterCancel();
    void AfterScroll();
    void CalcFields();
    void Reopen();
    void ToolsClick(int item);
    QStringList FStaff, FVendors, FServices, FPumps, FSilos, FMachines, FSeasons;
    int FIndex = 0;
    int FToolsItems = 0;
    bool FWrite = true;
    int FCancelJobNo = 0;
    int FCancelWorkKey = 0;
    bool FReopening = false;
    std::unique_ptr<TTransactionScope> FPostTransaction;
};

// Opens the records on a register (0-8) with the Tools items of the set (0 = all); modal.
void ShowQARecordsForm(int registerIndex, int toolsItems);
