#pragma once

#include "Shared/CropAreas/PadWizGlobals.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTextEdit;
class TButton;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TDateTimePicker;
class TEdit;
class TkxDBDateEdit;
class TkxWizardGlobal;
class TkxWizardPanel;
class TLabel;
class TListBox;
class TNotebook;
class TPanel;
class TRadioButton;
class TJobTotals;
class TTransactionScope;

// The paddock activity wizard: its launcher, its first page (the operation, its associated activities,
// the date, season and record type) and the two wizard-wide events that wrap the posting of one job
// in one transaction. The pages that follow the first are made through one table by activity.

// One associated activity of an operation: a page of the wizard.
class TPadActivity : public TObject {
public:
    QString Caption;
    int ActivityID = 0;
    bool UsesPaddocks = true, UsesCroppedAreas = true, MultipleAllowed = true, UniqueCrops = false, NeedArea = false;
    bool CanFinish = true, CanDisable = true, Enabled = true, IsVisible = true;
    void Assign(const TPadActivity& other) { *this = other; }
};

// The page form of an activity; nullptr for an activity without a page.
using TActivityPageFactory = std::function<TForm*(int ActivityID)>;
// Puts a page form maker in the table of pages (the areas that build a page register it; tests put
// stand-ins there); an empty maker takes the activity's entry back to the table's own.
void SetActivityPageFactory(int ActivityID, const TActivityPageFactory& factory);
// Makes the page of an activity from the table: nullptr for an activity without a page; a page of an
// area not built yet shows the "not implemented" notice and abandons the move silently.
TForm* CreateActivityPage(int ActivityID);

// The operations' flags folded over their activities (activity 0 left out).
void FoldActivityIntoOperation(PadWizard::TOperation& operation, const TPadActivity& activity, bool first);

class TPadWizardForm : public TForm {
public:
    explicit TPadWizardForm(TComponent* owner = nullptr);
    ~TPadWizardForm() override;
    QString ClassName() const override { return QStringLiteral("TPadWizardForm"); }

    TkxWizardGlobal* kxWizardGlobal1 = nullptr;
    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TPanel* paMain = nullptr;
    TListBox* lbOperations = nullptr;
    TCheckListBox* ActivitiesList = nullptr;
    TButton* btnAssocActSelect = nullptr;
    TNotebook* nb = nullptr;
    TkxDBDateEdit* edTheDate = nullptr;
    TButton* DoToday = nullptr;
    TEdit* edSeason = nullptr;
    TDateTimePicker* edOperationTime = nullptr;
    TButton* DoNow = nullptr;
    TRadioButton *rbActual = nullptr, *rbPlan = nullptr, *rbRecommendation = nullptr, *rbVerifyable = nullptr;
    TEdit* edRecDays = nullptr;
    TLabel *lblRecDays1 = nullptr, *lblRecDays2 = nullptr;
    TCheckBox* cbxRecheck = nullptr;
    TkxDBDateEdit* RecheckedDate = nullptr;
    TLabel* stRecmdOrPlanName = nullptr;
    TLabel* lblBudgetDate = nullptr;
    TComboBox* cbDates = nullptr;
    TPanel* paProjects = nullptr;
    TListBox* lbProjects = nullptr;
    TButton* btnProjects = nullptr;
    QTextEdit* LinkedDocuments = nullptr;

    // The operation chosen and its page list.
    PadWizard::TOperation* CurrentOperation() const { return FOperation; }
    const std::vector<std::unique_ptr<TPadActivity>>& PageList() const { return FPages; }
    int BudgetKey() const { return FBudgetKey; }
    void SetBudgetKey(int key) { FBudgetKey = key; }
    // Whether a job was posted in this run, and the date of the last one.
    bool PostedAny() const { return FPostedAny; }
    TDateTime LastPostedDate() const { return FLastPostedDate; }

    int GetSelectedPABRMode() const;
    void SetupRecordTypeControls();

    // Handlers.
    void kxWizardPanel1Create();
    void kxWizardPanel1Destroy();
    void kxWizardPanel1Activate();
    void kxWizardPanel1Entry();
    void kxWizardPanel1Exit();
    void kxWizardPanel1CanChange(bool& forwards, bool& backwards);
    void kxWizardGlobal1CreateForm(int ActivityID, TForm*& form);
    void kxWizardGlobal1BuildActivityList(std::vector<int>& list);
    void kxWizardGlobal1BeforePost();
    void kxWizardGlobal1AfterPost(bool success);
    void kxWizardGlobal1UserButtonClick();
    void kxWizardGlobal1BeforeChange();
    void kxWizardGlobal1AfterChange();
    void OperationsChange();
    void ActivitiesListClickCheck(int index);
    void DoTodayClick();
    void DoNowClick();
    void edTheDateChange();
    void edOperationTimeChange();
    void edRecDaysChange();
    void rbActualClick(TRadioButton* chosen);
    void cbxRecheckClick();
    void btnAssocActSelectClick();
    void btnProjectsClick();

    void FillOperationsList(int group, int defaultOperation);
    void LoadOperationActivities();
    void FillActivitiesList();
    void FillWizardProjects(const QString& name);

private:
    bool DateValid() const;
    void ShowNumberLabel();
    void FreeOperations();
    // The job's notes, project, plan or recommendation row, row details, totals left part-way by an
    // ignored error and carried costs, written inside the job's transaction, which is then committed.
    void SaveJobAndCommit(std::unique_ptr<TTransactionScope>& job);
    std::vector<std::unique_ptr<TPadActivity>> FPages;
    std::vector<std::unique_ptr<TPadActivity>> FListed; // the check list's entries, in its order
    std::vector<std::unique_ptr<PadWizard::TOperation>> FOperations;
    PadWizard::TOperation* FOperation = nullptr;
    int FBudgetKey = -999;
    int FGroup = 0;
    int FReservedNumber = -1;
    // The job's transaction, from the start of Finish to its commit or rollback.
    std::unique_ptr<TTransactionScope> FJob;
    // The totals the job's posts noted, written before its commit.
    std::unique_ptr<TJobTotals> FJobTotals;
    int FIgnoredAtStart = 0;
    int FFirstJobNo = 0;
    bool FPostedAny = false;
    TDateTime FLastPostedDate = 0;
    TDateTime FStartDate = 0;
};

// Whether the wizard's first page is open.
extern bool PadWizardOpen;

// Runs the paddock activity wizard on the date and season, for a budget when the key is not -999;
// true when a job was posted, and then the date holds the last job's date.
bool ShowPadWizard(TDateTime& TheDate, const QString& Season, int BudgetKey);
