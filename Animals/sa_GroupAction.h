#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>
#include <memory>
#include <vector>

class TAnimalObj;
class TButton;
class TCheckBox;
class TDateTimePicker;
class TLabel;
class TListBox;
class TPanel;
class TProgressBar;
class TRadioButton;
class TStatusBar;

// The two group actions of the animal register over chosen animals: deleting them with everything
// that refers to them (one transaction, cancellable), and detaching them from their mobs at a date.

// The animals' detaching moves and jobs at the date (JobNo -2, each its own sequence, -99/-99 to
// -99/-99), leaving them current and nowhere; one transaction.
void DetachAnimalsFromMobs(const QList<int>& animalIDs, TDateTime date);

class TfmSAGroupAction : public T_KeyForm {
public:
    // kind: 1 group delete, 2 detach.
    TfmSAGroupAction(TComponent* owner, int kind);
    QString ClassName() const override { return QStringLiteral("TfmSAGroupAction"); }

    // Fills the list from the chosen source.
    void FillList();
    // The action button: asks, then deletes or detaches.
    void ActionClick();
    // The group delete of the chosen entries, in batches of 50.
    void GroupDelete();
    void Detach();
    // The AnimalIDs of the chosen entries, in list order.
    QList<int> ChosenAnimals() const;

    int Kind = 0;
    const std::vector<std::unique_ptr<TAnimalObj>>* Passed = nullptr;
    bool PassedAll = false;
    bool CancelRequest = false;
    // Called after each batch a group delete removes (tests watch the batches).
    std::function<void(int size)> OnBatch;

    TPanel* pnlTitle = nullptr;
    TLabel* lblDate = nullptr;
    TDateTimePicker* dtpDate = nullptr;
    TListBox* lbAnimals = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnSelectNone = nullptr;
    TButton* btnInvert = nullptr;
    TButton* btnAction = nullptr;
    TButton* btnCancel = nullptr;
    TRadioButton* rbMainSelected = nullptr;
    TRadioButton* rbMainAll = nullptr;
    TRadioButton* rbAll = nullptr;
    TCheckBox* cbIncludeTransactions = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateStatus();
    void IncludeClick();
};

// "Group Delete Animals..." and "Detach Animals from Mobs...": the animals passed in (the main screen's
// chosen rows, or all of them with allRows); true when the form closed with OK.
bool ShowGroupDeleteAnimals(const std::vector<std::unique_ptr<TAnimalObj>>& animals, bool allRows);
bool ShowDetachAnimals(const std::vector<std::unique_ptr<TAnimalObj>>& animals, bool allRows);
