/*
 * Rebuilds stock numbers from a start date, for the current business unit or for each one in turn.
 * Rows of LS_Messages with MsgType 1 mark the dates from which a rebuild is pending; they give the
 * start date and are deleted once the rebuild has succeeded. The dialog picks the date and
 * respects an optional earliest date kept in the configuration, which an administrator can
 * override. The run over all units switches the current client for each unit, because the marker
 * queries and the rebuild work on the current one, and switches back at the end. Both ways meet in
 * RebuildAndClearMarkers.
 */
#include "Livestock/Entry/fmRebuildStockNumbers.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ImportLog.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/FileUtils.h"
#include "src/Shared/SystemInfo.h"

#include <QFile>
#include <QScopeGuard>

namespace {

const QString DialogTitle = QStringLiteral("Rebuild Stock Numbers");
const QString CompletedText = QStringLiteral("Rebuild Process Completed Successfully");
// The chord that opens the override of the rebuild lock: Ctrl+Alt+Shift+O.
constexpr Word OverrideKey = 'O';
// These are the bits that must be down; FormKeyDown masks with them, so other bits in the shift
// state do not matter.
constexpr TShiftState OverrideShift = ssCtrl | ssAlt | ssShift;

// The switch and the lock date are both stored under clAllClients, so one setting serves all
// business units.
bool RebuildLockOn()
{
    return GetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), false);
}

// The time of day is cut off: 45000.75 becomes 45000. A result of 0 means that no lock date is
// set, and the dialog then sets no limits.
TDateTime LockDate()
{
    return std::floor(double(GetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), 0)));
}

// Rebuilds the current business unit from the date (with the lock when asked) and deletes its markers
// from the marker date on: the chain and the dataset's markers in one transaction, so that a failed
// rebuild keeps its markers; then the markers the report dialogs read.
void RebuildAndClearMarkers(TDateTime start, bool applyLock, TDateTime markersFrom)
{
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        RebuildStockedPaddocks(0, nullptr, nullptr, start, nullptr, true, applyLock);
        // The date is floored to midnight, so a marker from any time on the first day is included.
        // The client condition keeps the markers of the other business units.
        ExecuteSQL(QStringLiteral("DELETE FROM LS_Messages WHERE (MsgType = 1) AND (TheDate >= :TheDate) AND (ClientID = :ClientID)"),
                   {{"TheDate", std::floor(double(markersFrom)), ftDateTime}, {"ClientID", CurrentClientID()}});
        transaction.Commit();
    }
    // These markers are reached through another alias, outside the transaction above. They are
    // deleted after its commit, so a rebuild that throws does not get this far and leaves them in
    // place.
    ExecuteSQLAlias(QStringLiteral("DELETE FROM LS_Messages WHERE (MsgType = 1) AND (TheDate >= :TheDate) AND (ClientID = :ClientID)"), TavCBDBName,
                    {{"TheDate", std::floor(double(markersFrom)), ftDateTime}, {"ClientID", CurrentClientID()}});
}

} // namespace

// Finds the earliest marker of the current business unit. Min over no rows is NULL, which counts
// as 0 and gives false with the default date. Markers at 45010.5 and 45020 give 45010 and true.
// The date is set in both cases, so a caller may use it without testing the result.
bool GetPendingRebuildDate(TDateTime& date, TDateTime defaultDate)
{
    date = defaultDate;
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT Min(TheDate) AS MinDate FROM LS_Messages WHERE (MsgType = 1) AND (ClientID = :ClientID)"),
                                      {{"ClientID", CurrentClientID()}}, Variant());
    const double marker = VarIsNull(v) ? 0 : std::floor(v.toDouble());
    if (marker > 0) {
        date = marker;
        return true;
    }
    return false;
}

// Works on the current business unit, in the dataset and in the database behind TavCBDBName. The
// day of fromDate is included, and 0 takes in every marker date from day 0 on.
void DeleteRebuildMarkers(TDateTime fromDate)
{
    const TSQLParams params{{"TheDate", std::floor(double(fromDate)), ftDateTime}, {"ClientID", CurrentClientID()}};
    const QString sql = QStringLiteral("DELETE FROM LS_Messages WHERE (MsgType = 1) AND (TheDate >= :TheDate) AND (ClientID = :ClientID)");
    ExecuteSQL(sql, params);
    ExecuteSQLAlias(sql, TavCBDBName, params);
}

// --- the dialog ------------------------------------------------------------------------------------------

TfmRebuildStockNumbers::TfmRebuildStockNumbers(TComponent* owner, int options)
    : T_KeyForm(owner, QStringLiteral("fmRebuildStockNumbers")), FOptions(options)
{
    SetCaption(DialogTitle);
    SetDialogLook(*this, 330, 210);
    SetPosition(poOwnerFormCenter);
    SetKeyPreview(true);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), DialogTitle);
    paHeading->SetBounds(8, 8, 314, 26);
    paHeading->SetColor(clYellow);
    rbAll = new TRadioButton(this, QStringLiteral("rbAll"), QStringLiteral("&All Transactions"));
    rbAll->SetBounds(16, 46, 200, 20);
    rbAll->SetChecked(true);
    rbDate = new TRadioButton(this, QStringLiteral("rbDate"), QStringLiteral("From &Date..."));
    rbDate->SetBounds(16, 70, 110, 20);
    TheDate = new TkxDBDateEdit(this, QStringLiteral("TheDate"));
    TheDate->SetBounds(130, 69, 110, 22);
    TheDate->SetHint(QStringLiteral("Data of activity (Double click for calender)"));
    lblInfo = new TLabel(this, QStringLiteral("lblInfo"), QStringLiteral("First Pending Transaction:"));
    lblInfo->SetBounds(34, 96, 280, 16);
    lblOverride = new TLabel(this, QStringLiteral("lblOverride"), QStringLiteral("Override"));
    lblOverride->SetBounds(250, 72, 70, 16);
    TFont red = lblOverride->Font();
    red.Color = clRed;
    lblOverride->SetFont(red);
    lblOverride->SetVisible(false);
    lblStatus = new TLabel(this, QStringLiteral("lblStatus"), QString());
    lblStatus->SetBounds(16, 118, 300, 16);
    pb = new TProgressBar(this, QStringLiteral("pb"));
    pb->SetBounds(16, 138, 300, 14);
    pb->SetVisible(false);
    lblBUName = new TLabel(this, QStringLiteral("lblBUName"), QString());
    lblBUName->SetBounds(16, 156, 300, 16);
    lblBUName->SetVisible(false);
    btnImport = new TButton(this, QStringLiteral("btnImport"), QStringLiteral("Rebuild"));
    btnImport->SetBounds(160, 176, 75, 25);
    btnImport->SetModalResult(mrOk);
    btnImport->SetDefault(true);
    Cancel = new TButton(this, QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    Cancel->SetBounds(243, 176, 75, 25);
    Cancel->SetModalResult(mrCancel);
    Cancel->SetCancel(true);

    // Opening: today, or the first pending marker, or the lock date when later.
    lblStatus->SetCaption(QString());
    lblStatus->SetVisible(false);
    // Read once on opening; the limits set below and the override both go by this value.
    FLock = RebuildLockOn();
    TheDate->SetValue(std::floor(double(Date())));
    lblInfo->SetVisible(false);
    TDateTime marker = 0;
    // Passing 0 as the default keeps marker at 0 when nothing is pending.
    const bool pending = GetPendingRebuildDate(marker, 0);
    if (pending) {
        TheDate->SetValue(marker);
        lblInfo->SetCaption(QStringLiteral("First Pending Transaction:") + QLatin1Char(' ') + DateToStr(marker));
        lblInfo->SetVisible(true);
        // A pending date switches the choice from "All Transactions" to the date, so that Rebuild
        // starts there unless the user changes it.
        rbDate->SetChecked(true);
    }
    // With the lock off this is 0, and the date stays without limits.
    const double lock = FLock ? LockDate() : 0;
    if (lock > 0) {
        // The later of marker and lock is shown: marker 45000 with lock 45010 shows 45010, while
        // marker 45020 stays. Without a marker the lock date replaces today.
        if (!pending || lock > marker)
            TheDate->SetValue(lock);
        // The value is set before the limits, so it already lies within them when they take
        // effect.
        TheDate->SetMinValue(lock);
        TheDate->SetMaxValue(EncodeDate(2200, 12, 31));
    }
    // Called directly because the handlers are attached below; it brings the enabled state in line
    // with the button chosen above.
    RadioClick();
    rbAll->OnClick = [this](TObject*) { RadioClick(); };
    rbDate->OnClick = [this](TObject*) { RadioClick(); };
    TheDate->OnChange = [this](TObject*) { DateChange(); };
    btnImport->OnClick = [this](TObject*) { btnImportClick(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    DoCreate();
}

// Meant for the time between construction and ShowModal: it replaces the date the constructor
// found and selects the date option. DateChange stores nothing here, as the override is not yet
// on.
void TfmRebuildStockNumbers::SetStartDate(TDateTime date)
{
    TheDate->SetValue(std::floor(double(date)));
    rbDate->SetChecked(true);
    lblInfo->SetCaption(lblInfo->Caption() + QLatin1Char(' ') + DateToStr(date));
    lblInfo->SetVisible(true);
    RadioClick();
}

// After an override the date stays editable even with "All Transactions" chosen, because it then
// also serves to set the new lock date.
void TfmRebuildStockNumbers::RadioClick()
{
    TheDate->SetEnabled(rbDate->Checked() || FOverridden);
    lblInfo->SetEnabled(rbDate->Checked());
}

// The form sees the key before the focused control thanks to the key preview; setting it to 0
// keeps the "O" from reaching that control.
void TfmRebuildStockNumbers::FormKeyDown(Word& key, TShiftState shift)
{
    if (key == OverrideKey && (shift & OverrideShift) == OverrideShift) {
        OverrideLock();
        key = 0;
    }
}

// Lifts the limits for as long as this dialog is open. From here on DateChange stores each date
// entered as the new earliest date, so the flag changes more than the look of the form.
void TfmRebuildStockNumbers::OverrideLock()
{
    // The earliest rebuild date is the dataset's: only an administrator may move it.
    if (!FLock || !IsAdminUser())
        return;
    FOverridden = true;
    lblOverride->SetVisible(true);
    rbDate->SetEnabled(true);
    TheDate->SetEnabled(true);
    // Both limits return to 0, undoing the pair the constructor set for the lock.
    TheDate->SetMinValue(0);
    TheDate->SetMaxValue(0);
}

// After an override each change is written to the configuration at once, without waiting for
// Rebuild, so Cancel does not take it back. An empty date, with value 0, is not stored.
void TfmRebuildStockNumbers::DateChange()
{
    if (FOverridden && TheDate->Value() > 0)
        SetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), std::floor(double(TheDate->Value())));
}

void TfmRebuildStockNumbers::btnImportClick()
{
    // Date 0 stands for all transactions.
    const TDateTime date = rbDate->Checked() ? std::floor(double(TheDate->Value())) : 0;
    // The controls are disabled for the length of the run, so it cannot be started a second time
    // or have its choices changed.
    const QList<QWidget*> controls{rbAll, rbDate, TheDate, btnImport, Cancel};
    for (QWidget* c : controls)
        c->setEnabled(false);
    // The guard runs on each way out, exceptions included, so the dialog cannot be left with dead
    // controls.
    const auto enable = qScopeGuard([&] {
        for (QWidget* c : controls)
            c->setEnabled(true);
        // Must follow the loop, which enables the date without regard to the chosen option; this
        // call disables it again for "All Transactions".
        RadioClick();
        RefreshActiveForm(false);
    });
    try {
        if (FOptions & rsoAllBusinessUnits)
            RebuildAllBusinessUnits(FOptions, nullptr, nullptr, date, nullptr);
        else
            RebuildCurrentBusinessUnit(date);
    } catch (const EAbort&) {
        // The button's own result is mrOk, which would close the dialog; clearing it keeps the
        // dialog open after a failure.
        SetModalResult(mrNone);
        throw;
    } catch (const std::exception& e) {
        // The chain and the markers are as they were; the dialog stays open.
        SetModalResult(mrNone);
        ShowError(e, QStringLiteral("Rebuild Stock Numbers"));
    }
}

void TfmRebuildStockNumbers::RebuildCurrentBusinessUnit(TDateTime date)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // A pending marker beats the chosen date and the lock.
    TDateTime marker = 0;
    // With no marker the call copies the chosen date into marker and returns false. Example: the
    // user picks 45100 and the earliest marker is 45050, so the rebuild runs from 45050 with the
    // lock off. Since 45050 is the earliest, deleting from there on clears all pending markers in
    // the dataset.
    if (GetPendingRebuildDate(marker, date))
        RebuildAndClearMarkers(marker, false, marker);
    else
        RebuildAndClearMarkers(date, true, date);
}

// Date 0 keeps the start the constructor worked out; another value replaces it. The result is true
// when the dialog closed with OK.
bool ShowRebuildStockNumbersDialog(int options, TDateTime date)
{
    TfmRebuildStockNumbers form(nullptr, options);
    if (date != 0)
        form.SetStartDate(date);
    return form.ShowModal() == mrOk;
}

// --- every business unit --------------------------------------------------------------------------------

namespace {

// The log of a run: lines collected in memory and written once at the end (only with the log bit).
class TRebuildLog {
public:
    explicit TRebuildLog(bool active) : FActive(active) {}
    void Line(const QString& text)
    {
        if (FActive)
            FLines << text;
    }
    // Adds to the last line, so that a step's outcome stands beside its start: "Rebuilding Stock
    // Numbers ..." becomes "Rebuilding Stock Numbers ... Process Complete". The empty line is
    // added first when needed because last() must not be called on an empty list.
    void Append(const QString& text)
    {
        if (!FActive)
            return;
        if (FLines.isEmpty())
            FLines << QString();
        FLines.last() += QLatin1Char(' ') + text;
    }
    void Break() { Line(QString()); }
    QStringList Lines() const { return FLines; }

private:
    bool FActive;
    QStringList FLines;
};

const QString Ellipsis = QStringLiteral(" ...");

QString LongDate(TDateTime date)
{
    return FormatDateTime(QStringLiteral("dddddd"), date);
}

// Sets the lines between two rules of 80 tildes with a blank line on either side, so that a
// failure stands out in a long log.
void ErrorBlock(TRebuildLog& log, const QStringList& lines)
{
    log.Break();
    log.Line(QString(80, QLatin1Char('~')));
    log.Line(QStringLiteral("Error encountered ") + QStringLiteral("..."));
    for (const QString& line : lines)
        log.Line(line);
    log.Line(QString(80, QLatin1Char('~')));
    log.Break();
}

// Shows a message and leaves the log alone; callers write their own log entry, so a silent run
// still records the problem.
void ShowProblem(bool interactive, const QString& text)
{
    if (interactive)
        ShowInfoMessage(DialogTitle, QStringLiteral("Problem"), text, 1, 2);
}

} // namespace

// Works through the units in order: confirm, check the user, get the list, then switch, rebuild
// and log for each unit. Date -1 starts each unit at its own earliest marker, 0 rebuilds all
// transactions, and another value is the start for all units. One failed unit does not undo the
// units before it. The result is true when no unit failed; a unit with nothing pending counts as
// done.
bool RunRebuildAllBusinessUnits(int options, TStringList* businessUnits, TProgressBar* progressBar, TDateTime date, TLabel* statusLabel,
                                QString* logFileName)
{
    const TDateTime started = Now();
    // Remembered before the loop changes the current client, so that the run can return to it.
    const int startClient = CurrentClientID();
    const QString userLine = Format(QStringLiteral("Username : %s (UserID : %d)"), {GetWindowsUserName(), GetCurrentUserID()});
    options |= rsoAllBusinessUnits;
    const bool interactive = options & rsoInteractive;
    const bool writeLog = options & rsoWriteLog;
    // The name holds the day and not the time, as in 20240305LSRebuild.txt, so a second run on the
    // same day replaces the first log.
    const QString fileName = GetMyDocumentsPath() + FormatDateTime(QStringLiteral("yyyymmdd"), started) + QStringLiteral("LSRebuild.txt");
    // The question comes before the guard below exists, so declining leaves an earlier log of the
    // same day in place.
    if (interactive && !(options & rsoQuiet)) {
        const int answer = AskYesNoCancelDefaultNo(DialogTitle, QStringLiteral("Confirmation"),
                                                   QStringLiteral("Rebuild Stock Numbers for ALL Business Units?\n\nPlease ensure all other users are logged "
                                                                  "out of TAV Enterprise before proceeding.") +
                                                       QStringLiteral("\n\n") + QStringLiteral("Do you wish to proceed?"));
        if (answer != TavMsgYes)
            return false;
    }
    TRebuildLog log(writeLog);
    bool allRebuilt = false;
    std::unique_ptr<TStringList> ownList;
    // Runs on each exit from here on, including a refused user, an empty list and a rethrown
    // EAbort, so the log is written in those cases as well. An old file of the same name is
    // removed even when this run keeps no log.
    const auto finish = qScopeGuard([&] {
        if (QFile::exists(fileName))
            QFile::remove(fileName);
        ResetBusyCursor();
        if (writeLog) {
            StringToFile(log.Lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), fileName);
            if (logFileName)
                *logFileName = fileName;
            if (options & rsoShowLog)
                ShowLogFile(fileName);
        }
    });
    log.Line(QString(80, QLatin1Char('*')));
    log.Line(QStringLiteral("Rebuild Process Started") + QStringLiteral(" : ") + FormatDateTime(QStringLiteral("dddddd tttt"), started));
    // Checked here as well as on the way to the dialog's override, because this routine can be
    // called without the dialog. A run without messages is refused too, with the reason in the
    // log.
    if (!IsAdminUser()) {
        const QString text = Format(QStringLiteral("User %s is not a member of the TAV Enterprise Administrators Group\n\nYou do not have permission to execute "
                                                   "this procedure.\n\nProcess Terminated"),
                                    {userLine});
        log.Break();
        log.Line(text);
        if (interactive)
            ShowInfoMessage(DialogTitle, QStringLiteral("Problem"), text, 1, 2);
        return false;
    }
    log.Line(userLine);
    // A list passed in stays the caller's. Otherwise ownList holds the one fetched here until the
    // function returns, so units stays valid throughout the loop.
    TStringList* units = businessUnits;
    if (!units) {
        log.Break();
        log.Line(QStringLiteral("Retrieving Business Units List") + Ellipsis);
        ownList = std::make_unique<TStringList>();
        units = ownList.get();
        // An exception while listing is treated like a false result: both end the run with the
        // same message.
        bool listed = false;
        try {
            listed = GetClientNameList(*units, true);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            listed = false;
        }
        if (!listed) {
            log.Append(QStringLiteral("Unable to retrieve Business Units List!") + QStringLiteral(" - ") + QStringLiteral("Process Terminated"));
            ShowProblem(interactive, QStringLiteral("Unable to retrieve Business Units List!") + QStringLiteral("\n\n") + QStringLiteral("Process Terminated"));
            return false;
        }
        if (units->IsEmpty()) {
            log.Append(QStringLiteral("No Business Units to process!") + QStringLiteral(" - ") + QStringLiteral("Process Terminated"));
            ShowProblem(interactive, QStringLiteral("No Business Units to process!") + QStringLiteral("\n\n") + QStringLiteral("Process Terminated"));
            return false;
        }
        log.Append(QStringLiteral("Process Complete") + QStringLiteral(" - ") + QString::number(units->Count()));
    }
    TMainWindowLink* main = MainWindow();
    // The main window's status bar is the fallback for an interactive run without a progress bar
    // of its own, and it is used if the window and the bar are both visible.
    const bool statusBar = interactive && !progressBar && main && main->Visible() && main->StatusBarVisible();
    if (interactive) {
        if (statusLabel)
            statusLabel->SetCaption(QStringLiteral("Rebuilding Stock Numbers"));
        if (progressBar) {
            progressBar->SetMax(100);
            progressBar->SetPosition(0);
        } else if (statusBar) {
            if (TScafoldForm* form = ScafoldForm())
                form->ProgressCaption = QStringLiteral("Rebuilding Stock Numbers");
            main->StatusBarProgress(0, units->Count());
        }
    }
    bool stopped = false;
    bool failed = false;
    // The condition tests stopped, so the "continue" after a failed switch also ends the loop when
    // the stop option is set.
    for (int i = 0; i < units->Count() && !stopped; ++i) {
        const QString name = units->Strings(i);
        // The list keeps each unit's client ID in the object slot beside its name.
        const int clientID = int(ObjToInt(units->Objects(i)));
        // Pushed and popped once per unit; the guard also covers the "continue" paths.
        PushBusyCursor();
        const auto pop = qScopeGuard([] { PopBusyCursor(); });
        log.Break();
        log.Line(Format(QStringLiteral("Processing Business Unit : \"%s\" (%d)"), {name, clientID}));
        if (interactive) {
            const QString status = Format(QStringLiteral("Rebuilding Stock Numbers for Business Unit \"%s\""), {name});
            if (statusLabel)
                statusLabel->SetCaption(status);
            // Counts the unit being started: for the second of four units, i is 1 and the bar
            // shows 50.
            if (progressBar)
                progressBar->SetPosition(int((i + 1) * 100 / units->Count()));
            else if (statusBar)
                main->StatusBarProgress(1, i);
        }
        log.Line(QStringLiteral("\tSwitching to Business Unit") + Ellipsis);
        // No switch is needed for the unit that is already current. The rest of the pass reads
        // CurrentClientID, so it must not run unless the switch has succeeded.
        bool switched = clientID == CurrentClientID();
        if (!switched) {
            try {
                switched = SwitchToClient(clientID, {soQuiet}, {});
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception&) {
                switched = false;
            }
        }
        if (!switched) {
            ErrorBlock(log, {QStringLiteral("Unable to switch to Business Unit"), QStringLiteral("Attempting to Continue") + Ellipsis});
            ShowProblem(interactive, QStringLiteral("Unable to switch to Business Unit") + QStringLiteral("\n\n") + QStringLiteral("Process Terminated"));
            failed = true;
            // A failed switch ends the run with this option alone; a failed rebuild further down
            // goes on to the next unit.
            if (options & rsoStopOnSwitchFailure)
                stopped = true;
            continue;
        }
        log.Append(QStringLiteral("Process Complete"));
        // A copy, because GetPendingRebuildDate overwrites it; date must still hold the caller's
        // request for the next unit.
        TDateTime start = date;
        if (date != -1) {
            log.Line(QStringLiteral("\tRetrieving Rebuild Start Date") + Ellipsis + QStringLiteral(" Process Complete") + QStringLiteral(" - ") +
                     (date == 0 ? QStringLiteral("All Transactions") : LongDate(date)));
        } else {
            log.Line(QStringLiteral("\tRetrieving Rebuild Start Date") + Ellipsis);
            // A unit without markers has nothing to rebuild and is skipped without counting as a
            // failure.
            if (!GetPendingRebuildDate(start, 0)) {
                log.Append(QStringLiteral("Process Complete") + QStringLiteral(" - ") + QStringLiteral("No Dates to Process"));
                log.Break();
                continue;
            }
            log.Append(QStringLiteral("Process Complete") + QStringLiteral(" - ") + LongDate(start));
        }
        log.Line(QStringLiteral("\tRebuilding Stock Numbers") + Ellipsis);
        // The lock is applied here, unlike for a pending marker in the dialog's rebuild of one
        // unit. For date -1 the start is the unit's earliest marker, so deleting from there on
        // clears all its markers in the dataset.
        try {
            // The rebuild and the removal of the unit's markers are one job: a failed unit keeps them.
            RebuildAndClearMarkers(start, true, date == -1 ? start : 0);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ErrorBlock(log, {QStringLiteral("Unable to rebuild stock numbers of the Business Unit"), ErrorMessage(e),
                             QStringLiteral("Rebuild markers kept; Attempting to Continue") + Ellipsis});
            // Shown also to a run without questions (the report dialogs'), so that no failure passes for done.
            ShowProblem(!(options & rsoQuiet), QStringLiteral("Unable to rebuild stock numbers of the Business Unit \"%1\"\n\n%2").arg(name, ErrorMessage(e)));
            failed = true;
            continue;
        }
        log.Append(QStringLiteral("Process Complete"));
        // The markers were already deleted by RebuildAndClearMarkers; these two lines just record
        // it.
        log.Line(QStringLiteral("\tRemoving Message Record(s)") + Ellipsis);
        log.Append(QStringLiteral("Process Complete"));
    }
    if (interactive) {
        if (statusLabel)
            statusLabel->SetCaption(QString());
        if (statusBar) {
            main->HideStatusBarProgress();
            if (TScafoldForm* form = ScafoldForm())
                form->ProgressCaption.clear();
        }
    }
    if (!stopped && !failed) {
        allRebuilt = true;
        log.Break();
        log.Line(CompletedText + QStringLiteral(" : ") + FormatDateTime(QStringLiteral("dddddd tttt"), started));
        log.Line(QString(80, QLatin1Char('*')));
        if (interactive && !(options & rsoQuiet))
            ShowInfoMessage(DialogTitle, QStringLiteral("Please Note"), CompletedText, 5, 2);
    } else {
        log.Break();
        log.Line(QStringLiteral("Rebuild Process Completed with Errors") + QStringLiteral(" : ") + FormatDateTime(QStringLiteral("dddddd tttt"), started));
        log.Line(QString(80, QLatin1Char('*')));
        if (interactive && !(options & rsoQuiet))
            ShowInfoMessage(DialogTitle, QStringLiteral("Problem"),
                            QStringLiteral("Rebuild Process Completed with Errors\n\nThe business units that failed keep their pending rebuilds."), 1, 2);
    }
    // Returns the user to the business unit the run started from. A failure here is shown but does
    // not change the result, as the rebuilds themselves are finished.
    if (CurrentClientID() != startClient) {
        try {
            SwitchToClient(startClient, {soQuiet}, {});
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowError(e, DialogTitle);
        }
    }
    return allRebuilt;
}
