#pragma once

#include "Setup/BackDating.h"
#include "Shared/Shell/BaseForms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TDatePanel;
class TEdit;
class TLabel;
class TListBox;
class TMemo;
class TPanel;
class TPopupMenu;
class TRadioButton;
class TRadioGroup;

// The back-dater: re-costs the past records of the chosen items of one kind with today's prices, over
// a period of actual records or one budget. It stays open for any number of runs; the shared activity
// mode and budget it switches are put back when it closes.
class TfrmBackDater : public T_KeyForm {
public:
    TfrmBackDater(TComponent* owner, int kind, int cropID);
    ~TfrmBackDater() override;
    QString ClassName() const override { return QStringLiteral("TfrmBackDater"); }

    TListBox* lbItems = nullptr;
    TPopupMenu* pmItems = nullptr;
    TLabel* lbTitle = nullptr;
    TRadioGroup* rgDataType = nullptr;
    TDatePanel* DatePanel = nullptr;
    TPanel* paBudget = nullptr;
    TComboBox* cbBudget = nullptr;
    TRadioButton* rbCurrentCosts = nullptr;
    TRadioButton* rbPercentCosts = nullptr;
    TEdit* edPercent = nullptr;
    TCheckBox* cbAveragePrice = nullptr;
    TCheckBox* cbMasterPrice = nullptr;
    TMemo* meInfo = nullptr;
    TButton* btOK = nullptr;
    TButton* btClose = nullptr;

    // Totals the runs bring up to date (the diary's by default).
    TBackDateTotals Totals = DefaultBackDateTotals();
    // What the last run did.
    TBackDateResult LastResult;
    bool Changed = false;

    // The settings a run would use now.
    TBackDateSettings Settings() const;
    void btOKClick();
    void DataTypeClick();
    void ItemsClick();

private:
    void FillItems();
    void UpdateOK();
    void AveragePriceClick();
    int FKind;
    int FCropID;
    bool FMayMaintain = false;
    int FSavedMode;
    int FSavedBudget;
};

// Opens the back-dater for one kind (0 to 10) and, for seed and harvest income, one crop (-1 for
// others); gives the form's modal result (Cancel: closed).
int ShowBackDater(int kind, int cropID);
