#pragma once

// The machinery and resources lists: one tabbed window with the machines (and their operations), the
// manual tasks, the staff and contractors, the projects, the other cost and income items, the payment
// types and the base payments. Each page shows its items by name on the left and the chosen item's
// details on the right; cheap details are edited in place and saved with the page's navigator, adding,
// the full edit and deleting go through the item's dialog.

#include "Shared/Shell/BaseForms.h"

#include <QHash>
#include <functional>
#include <QList>
#include <QString>

class TBitBtn;
class TButton;
class TCheckBox;
class TDBCheckBox;
class TDataSet;
class TDataSource;
class TDBNavigator;
class TLabel;
class TMenuItem;
class TMultiOutline;
class TPageControl;
class TPanel;
class TPopupMenu;
class TTabSheet;
class TkxQuery;
class TkxTable;
class QWidget;

// The pages of the form, in their order.
enum TLists2Page { lpMachinery = 0, lpManualTasks = 1, lpStaff = 2, lpProjects = 3, lpOtherCosts = 4, lpPaymentTypes = 5, lpBasePayments = 6 };

// Option bits of the form: 1 the machinery quality-assurance records may be opened; 2 the back-date
// entries are shown.
enum { loQARecords = 1, loBackdate = 2 };

// Whether a machine of the operation (its MachOpID, and that operation's built-in operation) is a
// sprayer: the Chemical Application operation, 8, either way.
bool IsSprayingOperation(int machOpID, int internalMachOpID);
// Which sprayer controls a machine enables: the sprayer fields for any sprayer, the calibration controls
// for a sprayer that is not a spot sprayer (type 4).
struct TSprayerControls {
    bool SprayerFields = false;
    bool Calibration = false;
};
TSprayerControls SprayerControlsFor(bool spraying, int sprayerTypeID);

class TLists2Form : public T_KeyForm {
public:
    // The controls each page with a list of items has.
    struct TListPage {
        TTabSheet* Sheet = nullptr;
        TDataSet* Data = nullptr;
        TDataSource* Source = nullptr;
        TMultiOutline* Outline = nullptr;
        TPanel* Caption = nullptr;
        TPanel* Controls = nullptr;
        TDBNavigator* Nav = nullptr;
        TButton* Add = nullptr;
        TButton* Browse = nullptr;
        TButton* Tools = nullptr;
        TPopupMenu* ToolsMenu = nullptr;
        TBitBtn* Notes = nullptr;
        TMenuItem* Delete = nullptr;
        TMenuItem* Edit = nullptr;
        TMenuItem* Backdate = nullptr;
        TCheckBox* HideNonCurrent = nullptr;
        // The controls disabled while the page's list is empty (beside its menu items).
        QList<QWidget*> Disable;
    };

    TLists2Form(TComponent* owner, int page, int options);
    ~TLists2Form() override;
    QString ClassName() const override { return QStringLiteral("TLists2Form"); }

    TPageControl* PageControl = nullptr;
    TListPage Pages[7];
    TButton* btClose = nullptr;
    TBitBtn* btHelp = nullptr;

    // The datasets: live queries over WorkList, the tables of the other pages.
    TkxQuery* qryMachines = nullptr;
    TkxQuery* qryManualTasks = nullptr;
    TkxQuery* qryLastCalibration = nullptr;
    TkxQuery* qryTaskCategory = nullptr;
    TkxQuery* tblStaff = nullptr;
    TkxTable* tblProjects = nullptr;
    TkxTable* tblOtherCosts = nullptr;
    TkxQuery* qryPaymentTypes = nullptr;
    TkxQuery* qryBasePayments = nullptr;

    // Machinery page.
    TMultiOutline* WorkOutline = nullptr;
    TLabel* lbOperation = nullptr;
    TLabel* lbCostNote = nullptr;
    TLabel* lbDefaultHaHr = nullptr;
    TPanel* paSprayer = nullptr;
    TLabel* lbSprayerID = nullptr;
    QWidget* edSprayerID = nullptr;
    TLabel* lbSprayerType = nullptr;
    QWidget* cbSprayerType = nullptr;
    TLabel* lbTankVolume = nullptr;
    QWidget* edTankVolume = nullptr;
    TPanel* paCalibration = nullptr;
    TLabel* lbCalibration = nullptr;
    TLabel* lbLastCalibration = nullptr;
    TButton* btCalibration = nullptr;
    TPanel* paChargeOut = nullptr;
    TPanel* paMachineType = nullptr;
    TLabel* lbMachineType = nullptr;  // the machine's type by name
    TPanel* paContractor = nullptr;
    TPanel* paDelivery = nullptr;
    TMenuItem* miMoveToManual = nullptr;
    TMenuItem* miMachineCosts = nullptr;
    TMenuItem* miMachineryOperations = nullptr;
    TMenuItem* miMachineryTypes = nullptr;
    TMenuItem* miMachineryQA = nullptr;
    TMenuItem* miMachinesForBusinessUnit = nullptr;

    // Manual-tasks page.
    TMultiOutline* ManualTasksOutline = nullptr;
    TLabel* lbTaskCategory = nullptr;
    TLabel* lbManualCostNote = nullptr;
    TLabel* lbManualDefaultHaHr = nullptr;
    TMenuItem* miMoveToMachinery = nullptr;
    TMenuItem* miTaskCategories = nullptr;
    TMenuItem* miTasksForBusinessUnit = nullptr;

    // Projects page.
    TMultiOutline* molProjects = nullptr;
    TPanel* paCapital = nullptr;
    TLabel* txBusinessUnit = nullptr;  // the business unit of a capital project
    TPanel* paProjectUpdated = nullptr;
    // Other cost and income items page.
    TMultiOutline* molOtherCosts = nullptr;
    // Staff page.
    TMultiOutline* molStaff = nullptr;
    TDBCheckBox* cbChemicalUseCertified = nullptr;
    // Payment types and base payments.
    TMultiOutline* molPaymentTypes = nullptr;
    TMultiOutline* molBasePayments = nullptr;

    // The set-up before the form is shown: rights, the panels by option, the lists, the page shown.
    void Prepare();
    // Refills the page's list and selects the item with the key (-1: keep the selection, else the first).
    void LoadPage(int page, int selectID = -1);
    // Brings the page's dataset to the item chosen in its list.
    void ItemSelected(int page);
    // The page's add, edit and delete, as its buttons and menu entries run them.
    void AddClick(int page);
    void EditClick(int page);
    void DeleteClick(int page);
    void BrowseClick(int page);
    void NotesClick(int page);
    // Enables the sprayer and calibration controls for the current machine.
    void ApplySprayerRules();
    // Posts the pending edits of the page's datasets (reported; the form still closes).
    void PostPending();
    // Saves the hide-non-current boxes for a user who may configure.
    void SaveHideSettings();
    // Empties the lists and closes every dataset of the form.
    void CloseAll();

    int StartPage() const { return FPage; }
    // A machine or manual task was deleted: the diary flags are rebuilt when the form closes.
    bool Deleted = false;
    bool MayConfigure() const { return FMayConfigure; }

protected:
    // Enter moves the focus to the next control (a memo keeps it for its line break).
    void FormKeyPress(QChar& key) override;

private:
    void BuildFrame();
    void BuildWorkPage(int page);
    void BuildMachineDetails(TListPage& p);
    void BuildManualTaskDetails(TListPage& p);
    void BuildProjectsPage();
    void BuildOtherCostsPage();
    void BuildStaffPage();
    void BuildPaymentPage(int page);
    TListPage& NewListPage(int page, const QString& outlineName);
    TMenuItem* AddToolsItem(TPopupMenu* menu, const QString& name, const QString& caption, std::function<void()> action);
    void AttachDataEvents(TDataSet* data, int page);
    void LoadOperations();
    void LoadWorkList(int page, int selectID);
    void LoadTablePage(int page, const QString& selectName);
    void SetPageEnabled(int page, bool enabled);
    void ShowTaskCategory();
    void ShowProjectBusinessUnit();
    void PleaseSelect(int page, const QString& kind);
    int SelectedKey(int page) const;
    void SelectKey(int page, int key);
    void AfterWorkChange(int page);
    void MoveItem(bool toManual);
    void MachineryQAClick();
    void BackdateClick(int kind);
    void CalculatorClick();
    void MaintainOperationsClick(bool manual);
    void MaintainTypesClick();
    void AddProjectClick();
    void EditProjectClick();
    void DeleteProjectClick();
    void AddOtherCostClick();
    void EditOtherCostClick();
    void DeleteOtherCostClick();
    void AddStaffClick();
    void EditStaffClick();
    void DeleteStaffClick();
    void WorkBeforePost(TDataSet* data);
    void WorkNewRecord(TDataSet* data);
    void WorkCalcFields(TDataSet* data);

    int FPage;
    int FOptions;
    bool FIsAdmin = false;
    bool FMayConfigure = false;
    bool FLoading = false;
    // The operations (MachOps) by ID with the text shown, and the built-in operation of each.
    QHash<int, QString> FOperations;
    QHash<int, int> FInternalOperations;
    QHash<int, QString> FMachineryTypes;  // machinery type names by key
};

// Opens the lists on the page (0 to 6) with the option bits; on "&Close" the page's pending edits are
// posted. After a machine or manual task was deleted the diary flags of every date are rebuilt.
void ShowOperationsLists(int page, int options);
