#pragma once

// The "Pests and Diseases Models" wizard: its first page chooses the targets, the date and the season;
// the paddock diary's area page chooses the block; one observation page per chosen target follows.
// "Process" saves the observations as one job and runs the pest and disease recommendations.

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <memory>

class QTextEdit;
class TButton;
class TCheckListBox;
class TkxDBDateEdit;
class TkxPanel;
class TkxWizardGlobal;
class TkxWizardPanel;
class TLabel;
class TPanel;
class TSpinEdit;
class TTransactionScope;
namespace PadWizard {
class TOperation;
}

class TfmTendroCMonWizard : public TForm {
public:
    explicit TfmTendroCMonWizard(TComponent* owner = nullptr);
    ~TfmTendroCMonWizard() override;
    QString ClassName() const override { return QStringLiteral("TfmTendroCMonWizard"); }

    TkxWizardGlobal* kxWizardGlobal1 = nullptr;
    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* pnlBack = nullptr;
    TPanel* pnlMain = nullptr;
    TkxPanel* pnlTitle = nullptr;
    TCheckListBox* lb = nullptr;
    TkxDBDateEdit* edTheDate = nullptr;
    TSpinEdit* edSeason = nullptr;
    TButton* DoToday = nullptr;
    TLabel* lblNoTendroID = nullptr;
    QTextEdit* LinkedDocuments = nullptr;

    // Enables the targets that carry a model number in TargetsList, checked as the user left them.
    void LoadTargets();
    // The targets, the date (a valid one) and the season (a whole number above 1899); Next follows.
    bool ValidateFirstPage();
    void StoreTargetChoices();

    void kxWizardPanel1Create();
    void kxWizardPanel1Destroy();
    void kxWizardPanel1Entry();
    void kxWizardPanel1Exit();
    void kxWizardPanel1CanChange(bool& forwards, bool& backwards);
    void edTheDateChange();
    void DoTodayClick();
    void pnlBackResize();
    void kxWizardGlobal1CreateForm(int activityID, TForm*& form);
    void kxWizardGlobal1BuildActivityList(std::vector<int>& list);
    void kxWizardGlobal1BeforePost();
    void kxWizardGlobal1AfterPost(bool success);
    void kxWizardGlobal1UserButtonClick();

private:
    std::unique_ptr<PadWizard::TOperation> FOperation;
    std::unique_ptr<TTransactionScope> FJob;
};

// Opens the wizard in viticulture-only mode (else false at once); true when it was finished.
bool ShowPestsAndDiseasesModels();
