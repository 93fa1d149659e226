#pragma once

#include "Cropping/Entry/MultiPanelForm.h"
#include "Shared/Common/LSWizardData.h"

#include <QString>

class TComboBox;
class TLabel;
class TMultiOutline;

// The mobs standing in the paddocks of a farm at the job's point, ticked in an outline; on OK the
// ticked ones (copies, the caller's).
class TQuickAddMobsForm : public TForm {
public:
    explicit TQuickAddMobsForm(TComponent* owner = nullptr);
    ~TQuickAddMobsForm() override;
    QString ClassName() const override { return QStringLiteral("TQuickAddMobsForm"); }
    TMultiOutline* moMobs = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    void Fill(const QString& farm);
    TMobObjList Chosen() const;
};

// Page 103 of a new number-change job while the multi-line option is on: a grid line per mob (deaths
// with their causes, adjustments, reinstated deaths, rations, reinstated rations, losses and finds).
// Finish makes every line a job of its own: its LS_MobStats row, the causes of its deaths and the
// change of the mob's tally.
class TDeathsQAForm : public TMultiPanelForm {
public:
    explicit TDeathsQAForm(TComponent* owner = nullptr);
    ~TDeathsQAForm() override;
    QString ClassName() const override { return QStringLiteral("TDeathsQAForm"); }

    TLabel* lbFarms = nullptr;
    TComboBox* cbFarms = nullptr;
    TButton* btnMobs = nullptr;

    void kxWizardPanel1New() override;
    void kxWizardPanel1Entry() override;
    void kxWizardPanel1Post() override;
    void kxWizardPanel1Destroy() override;
    // The mob dialog: the chosen mobs fill the current line and new lines after it.
    void ChooseMobs();
    // The causes dialog of the current line: its deaths become the causes' total.
    void LineCauses();
    // The current line's individual animals of each kind, in the stock-adjustment dialog.
    void LineAnimals();
    // Whether every line with a mob or a count may be posted (and at least one has a change).
    bool CheckAllLines();
    // The head a line leaves its mob: the tally with every increase and decrease of the line.
    static int RemainingTally(TDataSet* line);

    // Finish follows the entry's validity.
    void UpdateFinish();

private:
    void EmptyLines();
    void BeforeLinePost();
    void CountChanged(TField* field);
    bool LineValid(TDataSet* line, QString* problem = nullptr) const;
    void PostLines();
    void RemoveLineMob(int lineNo);
    bool FSettingDeaths = false;
};
