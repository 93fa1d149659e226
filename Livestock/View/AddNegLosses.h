#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TButton;
class TComboBox;
class TCustomMultiOutline;
class TkxDBDateEdit;
class TLabel;
class TOutlineNode;
class TPanel;
class TSpinEdit;

// "Alter Mob Numbers": head found again, recovered or reinstated for a mob that has no current row
// anywhere. One number-change record in the yards under a job of its own, then the stock numbers
// replayed from its date, all in one transaction, so that the mob stands in the yards again.

// The dialog's modes.
enum TAlterMobNumbersMode { amnFoundStock = 0, amnRecoveries = 1, amnReinstateDeaths = 2, amnReinstateRations = 3 };

class TAddNegLosses : public T_KeyForm {
public:
    TAddNegLosses(TComponent* owner, int mode, TDateTime date, TDateTime lockDate);
    ~TAddNegLosses() override;
    QString ClassName() const override { return QStringLiteral("TAddNegLosses"); }

    TPanel* paTitle = nullptr;
    TLabel* lblStep1 = nullptr;
    TkxDBDateEdit* TheDate = nullptr;
    TButton* btToday = nullptr;
    TComboBox* cbCategory = nullptr;
    TCustomMultiOutline* MobOutline = nullptr;
    TLabel* lblStep2 = nullptr;
    TSpinEdit* Number = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;

    TDateTime ChosenDate() const;
    // Refills the outline for the category and the date (a date before the lock date moves to it).
    void FillMobs();

private:
    TOutlineNode* ChosenNode();
    void UpdateOK();
    void OKClick();
    bool Save();

    int FMode;
    TDateTime FLockDate;
    bool FFilling = false;
};

// The title of a mode; an unknown mode raises "<title> - Unknown Job type".
QString AlterMobNumbersTitle(int mode);
// Shows the dialog; true when it saved with OK, the date then the dialog's.
bool ShowAlterMobNumbers(TDateTime& date, int mode, TDateTime lockDate);
