#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TkxWizardPanel;
class TLabel;
class TListBox;
class TMobObj;
class TMultiOutline;
class TNotebook;
class TPanel;
class TRadioGroup;
class TRightEdit;

// The head weighed shared over mobs by their tallies (whole head): each mob's share rounded (halves to
// even) and capped at its tally; a shortfall goes to the first mob (capped), an excess comes off the
// first mob of the largest tally. Every mob counts the whole number when the tallies are all 0.
std::vector<int> DistributeNumberWeighed(const std::vector<int>& tallies, int weighed);

// New attributes of mobs (average, minimum and maximum live weight, head weighed, livestock unit rating,
// condition score). As the page of the mob attributes activity (page 129) it lists the mobs standing in
// the paddocks of a farm and category at the activity's point and writes, for each mob chosen, the
// job's attribute record and a new chain row carrying the values. As a dialog (ShowMobAttributesDialog)
// it edits one line of the work table LSAttributes for the mobs a calling page passes.
class TMobAttribsFrm : public TForm {
public:
    explicit TMobAttribsFrm(TComponent* owner = nullptr);
    ~TMobAttribsFrm() override;
    QString ClassName() const override { return QStringLiteral("TMobAttribsFrm"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* stOnlyView = nullptr;
    TPanel* paLeft = nullptr;
    TPanel* paFarm = nullptr;
    TLabel* lbFarm = nullptr;
    TComboBox* cbFarm = nullptr;
    TLabel* lbCategory = nullptr;
    TComboBox* cbCategory = nullptr;
    TNotebook* Notebook1 = nullptr;
    TMultiOutline* moPaddocks = nullptr;
    TListBox* lbMobs = nullptr;
    TMultiOutline* moMobCodes = nullptr;
    TPanel* paSort = nullptr;
    TCheckBox* cbDisplayList = nullptr;
    TRadioGroup* rgSort = nullptr;
    TPanel* paRight = nullptr;
    TGroupBox* gbWeights = nullptr;
    TRightEdit* edAve = nullptr;
    TRightEdit* edMin = nullptr;
    TRightEdit* edMax = nullptr;
    TRightEdit* edWeighed = nullptr;
    TGroupBox* gbCondition = nullptr;
    TRightEdit* edLU = nullptr;
    TRightEdit* edCS = nullptr;
    TGroupBox* gbCalcWeight = nullptr;
    TCheckBox* cbRecalc = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;

    // The mobs chosen, in selection order (copies the page owns) and their total head.
    TStringList SelectedMobs;
    int TotalHead = 0;
    bool DialogMode = false;
    int LineNo = 0;
    TDateTime ActivityDate = 0;

    void kxWizardPanel1New();
    void kxWizardPanel1Exit();
    void kxWizardPanel1Post();
    void RefillMobTrees();
    void RebuildSelectedMobs();
    // A saved attributes job: its mobs, as they stood before it, chosen, and its figures shown.
    void LoadEditedAttributes();
    bool UpdateFinishButton();
    bool ValidateLiveweights();
    void ClearAttributeValues();
    void LoadAttributeLine();
    void SaveAttributeLine();
    void LayoutAsDialog();
    // Builds the dialog's tree from the caller's mobs (those with head).
    void LoadDialogMobs(const QList<TMobObj*>& mobs);
    // The dialog's OK checks; true when it may close.
    bool CheckDialog();

private:
    void ValuesTyped();
    void ProblemMessage(const QString& text, QWidget* focus);
    bool FLoading = false;
};

// The dialog on one line of LSAttributes for the caller's mobs (copies it keeps); true on OK, the line
// then saved.
bool ShowMobAttributesDialog(const QList<TMobObj*>& mobs, int lineNo, TDateTime activityDate);
