#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <vector>

class TButton;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TDBGrid;
class TDataSource;
class TEdit;
class TGroupBox;
class TLabel;
class TMarkupLabel;
class TMemTable;
class TPageControl;
class TPanel;
class TRadioButton;
class TSpinEdit;
class TStringList;
class TTabSheet;
class TwwDBComboBox;

// "Pasture Planner": sets up a new plan (name, farm, start, budget or actual, months or weeks, periods,
// covers, the stock classes used, the paddocks and the links of the farm's mobs to stock classes),
// changes a plan's covers, classes and paddocks, or rebuilds a plan's tallies from the stocked
// paddocks up to a chosen period. What OK writes is written in one transaction.
class TfmPastureBudgetConfig : public T_KeyForm {
public:
    enum TMode { cmNew = 0, cmEdit = 1, cmRetrieve = 2 };
    explicit TfmPastureBudgetConfig(TComponent* owner = nullptr);
    ~TfmPastureBudgetConfig() override;
    QString ClassName() const override { return QStringLiteral("TfmPastureBudgetConfig"); }

    // A stock class of the dataset and whether the plan uses it.
    struct TConfigClass {
        int LivestockType = 0;
        int StockClassID = 0;
        QString StockClass;
        bool Checked = false;
    };

    TPanel* pnlTitle = nullptr;
    TPanel* pnlMain = nullptr;
    TLabel* lblName = nullptr;
    TEdit* edtName = nullptr;
    TLabel* lblFarm = nullptr;
    TComboBox* cbxFarm = nullptr;
    TLabel* lblYear = nullptr;
    TSpinEdit* eYear = nullptr;
    TGroupBox* grpType = nullptr;
    TRadioButton* rbBudget = nullptr;
    TRadioButton* rbActual = nullptr;
    TGroupBox* grpMode = nullptr;
    TRadioButton* rbMonths = nullptr;
    TRadioButton* rbWeeks = nullptr;
    TLabel* lblMonth = nullptr;
    TComboBox* cbxMonth = nullptr;
    TLabel* lblPeriods = nullptr;
    TSpinEdit* ePeriods = nullptr;
    TLabel* lblInitialCaption = nullptr;
    TEdit* edtInitial = nullptr;
    TLabel* lblInitial = nullptr;
    TLabel* lblResidualCaption = nullptr;
    TEdit* edtResidual = nullptr;
    TLabel* lblResidual = nullptr;
    TCheckBox* chkLink = nullptr;
    TButton* btnStockClass = nullptr;
    TPageControl* pcLinks = nullptr;
    TTabSheet* tsStockClasses = nullptr;
    TTabSheet* tsLinks = nullptr;
    TTabSheet* tsPaddocks = nullptr;
    TLabel* lblLivestockType = nullptr;
    TComboBox* cbxLivestockType = nullptr;
    TCheckListBox* lbxStockClass = nullptr;
    TDBGrid* grdLink = nullptr;
    TMemTable* memLink = nullptr;
    TDataSource* dsLink = nullptr;
    TwwDBComboBox* cbxLinkClass = nullptr;
    TLabel* lblDate = nullptr;
    TComboBox* cbxDate = nullptr;
    TCheckListBox* lbxPaddocks = nullptr;
    TButton* OK_Btn = nullptr;
    TButton* Cancel_Btn = nullptr;

    TMode Mode = cmEdit;
    int BudgetID = 0;
    std::vector<TConfigClass> Classes;

    void PrepareNew();
    void PrepareEdit(int budgetID);
    void PrepareRetrieve();
    // The checks before saving; false with the problem shown and its control focused.
    bool Validate();
    // Writes the plan (modes 0 and 1) in one transaction; false when a check failed or the database
    // refused (nothing written).
    bool Save();
    // Rebuilds the plan's tallies up to the chosen period in one transaction.
    bool Retrieve();

private:
    void SetModeControls();
    void LoadClasses(bool forPlan);
    void FillStockClassList();
    void FillPaddockList();
    void LoadLinks(bool existing);
    void LinkChanged();
    void StockClassesClick();
    void FillLinkClassChoices();
    // The ticked classes of the row's livestock type, with their names.
    const TConfigClass* TickedClass(int stockClassID) const;
    void WriteLinks(bool forced);
    std::unique_ptr<TStringList> MobLinks() const;
    void RetrieveTallies(TDateTime from, TDateTime to);
    void Problem(const QString& message, QWidget* control);
    int ChosenLivestockType() const;
    int SeasonBreak = 4;
};

// A new plan; true on OK with its BudgetID (-1 otherwise).
bool ShowNewPlanConfig(int& budgetID);
// The covers, classes and paddocks of a plan; true on OK.
bool ShowEditPlanConfig(int budgetID);
// The tallies of the plan in PBBudgetInfo retrieved up to a chosen period; true on OK.
bool ShowRetrieveTallies();
