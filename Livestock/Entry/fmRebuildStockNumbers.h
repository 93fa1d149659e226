#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TButton;
class TkxDBDateEdit;
class TLabel;
class TPanel;
class TProgressBar;
class TRadioButton;
class TStringList;

// "Rebuild Stock Numbers": stock numbers rebuilt by hand for the current business unit, from a chosen
// date or from its first pending rebuild marker (LS_Messages rows of type 1, written by the database
// side), or, in the multi-dataset editions, for every business unit one after another with a log.

// The option bits of a run.
constexpr int rsoAllBusinessUnits = 1;
constexpr int rsoInteractive = 2;
constexpr int rsoWriteLog = 4;
constexpr int rsoShowLog = 8;
constexpr int rsoStopOnSwitchFailure = 16;
constexpr int rsoQuiet = 32;

class TfmRebuildStockNumbers : public T_KeyForm {
public:
    TfmRebuildStockNumbers(TComponent* owner, int options);
    QString ClassName() const override { return QStringLiteral("TfmRebuildStockNumbers"); }

    TPanel* paHeading = nullptr;
    TRadioButton* rbAll = nullptr;
    TRadioButton* rbDate = nullptr;
    TkxDBDateEdit* TheDate = nullptr;
    TLabel* lblInfo = nullptr;
    TLabel* lblOverride = nullptr;
    TLabel* lblStatus = nullptr;
    TProgressBar* pb = nullptr;
    TLabel* lblBUName = nullptr;
    TButton* btnImport = nullptr;
    TButton* Cancel = nullptr;

    // Puts the date into the date box and chooses it, naming it beside the pending caption.
    void SetStartDate(TDateTime date);
    // The override of the rebuild lock (an administrator's only): the date box then accepts any date and
    // every change of it becomes the dataset's earliest rebuild date.
    void OverrideLock();
    bool LockOverridden() const { return FOverridden; }

private:
    void FormKeyDown(Word& key, TShiftState shift);
    void RadioClick();
    void DateChange();
    void btnImportClick();
    void RebuildCurrentBusinessUnit(TDateTime date);

    int FOptions;
    bool FLock = false;
    bool FOverridden = false;
};

// Shows the dialog; true when it was closed with Rebuild. A date other than 0 is chosen in it.
bool ShowRebuildStockNumbersDialog(int options, TDateTime date);
// The first pending rebuild marker of the current business unit: date takes it (else the default);
// false when there is none.
bool GetPendingRebuildDate(TDateTime& date, TDateTime defaultDate);
// Deletes the current business unit's rebuild markers from the date on (0: all), in the dataset and in
// the clients-and-budgets database the report dialogs read them from.
void DeleteRebuildMarkers(TDateTime fromDate);
// The installed routine of RebuildAllBusinessUnits (Shared/Common/LivestockRoutines.h).
bool RunRebuildAllBusinessUnits(int options, TStringList* businessUnits, TProgressBar* progressBar, TDateTime date, TLabel* statusLabel,
                                QString* logFileName);
