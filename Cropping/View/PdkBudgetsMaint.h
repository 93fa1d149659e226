#pragma once

// Paddock budgets: the "Budgets" dialog that adds a budget or edits its name, season, period type and
// range, saves a budget as a new one with every record, child row and total it holds, and the delete
// of a budget with everything that belongs to it.

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>
#include <memory>

class TButton;
class TCheckBox;
class TComboBox;
class TDataSet;
class TDataSource;
class TDBEdit;
class TkxPanel;
class TkxQuery;
class TLabel;
class TPanel;
class TRadioButton;

// What a budget added on a day starts with: the next season, the periods from the 1st of the day's
// month a year before the season to the same month of the season, and a name made of the first period
// and the last year ("March 2025/26").
struct TBudgetDefaults {
    int Season = 0;
    TDateTime Start = 0;
    TDateTime End = 0;
    QString Name;
};
TBudgetDefaults NewBudgetDefaults(TDateTime Today);
// The seasons the dialog offers around a season, latest first: five after it down to two before it.
QStringList BudgetSeasonList(int Season);
// The date moved by whole years, its month, day and time kept; a day the target year lacks (29
// February) raises EConvertError.
TDateTime ShiftDateByYears(TDateTime Date, int Years);
// Moves the budget's records and totals from one season to another (their dates stay), drops the
// totals rows left behind and clears the perennials-built flags of both seasons, in one transaction
// (the caller's when one is open): a failure part way changes nothing. Errors go to the caller.
void MoveBudgetToSeason(int BudgetID, const QString& OldSeason, const QString& NewSeason);

class TPdkBudgetsForm : public T_KeyForm {
public:
    enum TMode { bmAdd, bmEdit, bmSaveAs };
    TPdkBudgetsForm(TComponent* owner, TMode mode);
    ~TPdkBudgetsForm() override;
    QString ClassName() const override { return QStringLiteral("TPdkBudgetsForm"); }

    TkxPanel* pnlTitle = nullptr;
    TPanel* pnlMain = nullptr;
    TLabel* lblBudgetName = nullptr;
    TDBEdit* edBudgetName = nullptr;
    TLabel* lblSeason = nullptr;
    TComboBox* cbSeason = nullptr;
    TLabel* lblType = nullptr;
    TRadioButton* rbMonthly = nullptr;
    TRadioButton* rbWeekly = nullptr;
    TLabel* lblStartDate = nullptr;
    TComboBox* cbStartDate = nullptr;
    TLabel* lblEndDate = nullptr;
    TComboBox* cbEndDate = nullptr;
    TCheckBox* cbxAutoCreatePerennials = nullptr;
    TButton* OK = nullptr;
    TButton* Cancel = nullptr;
    TButton* Help = nullptr;
    std::unique_ptr<TkxQuery> qryBudgets;
    TDataSource* dsBudgets = nullptr;

    // Opens the budgets and puts the dialog on one: the budget to edit, the source of a save as (a new
    // row prefilled from it) or, for -999, a new budget. A key not found raises "Budget ID not found! : ".
    void Load(int BudgetID);
    // The key of the budget being edited or created.
    int BudgetID() const { return FBudgetID; }

    // Copies everything of the source budget into the new one (whose PABR row exists), moving it from
    // the old season to the new: records with their jobs' and their own child rows, the totals of the
    // old season, and the budget's period dates, all in one transaction (the caller's when one is
    // open). False after a failure, which is shown and rolled back.
    bool DoCopyBudgetRecs(int SourceID, int NewID, const QString& OldSeason, const QString& NewSeason);

    void qryBudgetsNewRecord(TDataSet* DataSet);
    void qryBudgetsBeforePost(TDataSet* DataSet);
    void cbSeasonChange();
    void rbMonthlyClick();
    void cbStartDateChange();
    void cbEndDateChange();
    void cbxAutoCreatePerennialsClick();
    void OKClick();

private:
    void FillSeasons();
    void SelectSeason();
    void SetPeriodType();
    void HidePeriodRows();
    bool Refuse(const QString& message, TControl* focus);
    bool Editing() const;

    TMode FMode;
    int FBudgetID = -999;
    int FSourceID = -999;
    int FBudgetType = 0;
    QString FLoadedSeason;
    TDateTime FFirstDate = 0;
    TDateTime FLastDate = 0;
    bool FLoading = false;
};

// Adds a budget (key -999) or edits one; true when closed with OK, and after an add the key is the new
// budget's.
bool EditPaddockBudget(int& BudgetID);
// Saves the budget as a new one (name and season asked); true after a successful copy, with the key
// replaced by the new budget's. False at once for a key of -999 or lower.
bool SaveBudgetAs(int& BudgetID);
// Deletes the budget with everything that belongs to it once the user confirms; true when deleted.
bool DeletePaddockBudget(int BudgetID);
// The main window's status panel saying that a budget is being deleted, on or off.
void ShowDeletingBudgetPanel(bool On);
