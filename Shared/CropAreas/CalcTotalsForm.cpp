/*
 * Recalculates the stored totals of crops and paddock-seasons, and the unit costs of livestock
 * records, behind a progress window that can be aborted. The functions at the end set a form's Job
 * and show it; its activation calls Run, which hands on to CalculateTotals or
 * RecalcLivestockCosts. A full run rebuilds through Rebuild in one transaction, while a single
 * paddock-season goes through ProcessRunList, crops first and the paddock-season after. Abort only
 * sets the flag Aborted, which the loops poll through StopRequested. The same form also serves
 * other jobs as a shared progress window, then with the job ctNoJob.
 */
#include "Shared/CropAreas/CalcTotalsForm.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/TotalsRebuild.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbLSData.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbRecs.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

namespace {

// The shared progress window of long jobs.
QPointer<TCalcTotalsForm> SharedProgress;

// Every record kind a full recalculation refreshes: 3 to 49 without 43.
TRecsIDSet AllRecordKinds()
{
    TRecsIDSet kinds = TRecsIDSet::Range(3, 49);
    kinds.Exclude(43);
    return kinds;
}

int CurrentYear()
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return year;
}

// A season bound of the dataset: the value, the current year when it is 1 or less.
int SeasonOrThisYear(int season, int thisYear)
{
    return season <= 1 ? thisYear : season;
}

int FormulaeYear(const char* field, int thisYear)
{
    const Variant value = GetFormulaeValue(QString::fromLatin1(field), thisYear);
    bool ok = false;
    const int year = value.toString().trimmed().toInt(&ok);
    return ok ? year : thisYear;
}

// Runs the items of the run list each under a savepoint of its own, inside write transactions of
// several items that are committed every quarter of a second (the caller's transaction when one is
// open): an item is written whole or not at all. When an item fails, its own writes are undone, the
// items before it are committed and the error goes on to end the run; an abort between items keeps
// the items done. Fewer commits spare a flush of the file per item.
class TItemTransactions {
public:
    TItemTransactions() : FDb(CurrentDatabase()) {}
    ~TItemTransactions()
    {
        try {
            // The items done since the last timed commit are committed here, when the run list is
            // left.
            Finish();
        } catch (...) {
            if (FOwned && FDb->InTransaction())
                FDb->Rollback();
        }
    }
    TItemTransactions(const TItemTransactions&) = delete;
    TItemTransactions& operator=(const TItemTransactions&) = delete;

    void Run(const std::function<void()>& work)
    {
        if (!FDb->Connected())
            FDb->Open();
        // The transaction is opened by the first item that needs one. If the caller already has
        // one open, FOwned stays false and the item runs without a savepoint, so that a failure is
        // the caller's to undo.
        if (!FOwned && !FDb->InTransaction()) {
            FOwned = StartWriteTransaction(FDb);
            FStarted.start();
        }
        if (!FOwned) {
            work();
            return;
        }
        TDbConnection* connection = FDb->Connection();
        connection->Execute(QStringLiteral("SAVEPOINT CalcTotalsItem"));
        try {
            work();
        } catch (...) {
            try {
                // Rolling back to a savepoint undoes the item but leaves the savepoint standing,
                // so it is released before Finish commits the earlier items. If one of these steps
                // fails, the transaction still open is rolled back. The throw after them passes on
                // the item's own error, not a later one.
                connection->Execute(QStringLiteral("ROLLBACK TO CalcTotalsItem"));
                connection->Execute(QStringLiteral("RELEASE CalcTotalsItem"));
                Finish();
            } catch (...) {
                if (FDb->InTransaction())
                    FDb->Rollback();
                FOwned = false;
            }
            throw;
        }
        connection->Execute(QStringLiteral("RELEASE CalcTotalsItem"));
        // The clock starts with the transaction, not with the item: items of 100 ms each are
        // committed in threes, one of 400 ms at once.
        if (FStarted.elapsed() >= CommitEveryMs)
            Finish();
    }
    // Commits the items done so far.
    void Finish()
    {
        if (!FOwned)
            return;
        FOwned = false;
        if (FDb->InTransaction())
            FDb->Commit();
    }

private:
    static constexpr int CommitEveryMs = 250;
    TDatabase* FDb;
    bool FOwned = false;
    QElapsedTimer FStarted;
};

// The main-crop sowings with their plan link's type; a condition follows.
const QString SowingsSQL = QStringLiteral("SELECT CropRecs.*,PABR.PABRType FROM CropRecs INNER JOIN PABR ON CropRecs.PABRID = PABR.PABRID  AND "
                                         "(CropRecs.ClientID = PABR.ClientID)  WHERE (MainCrop <> 0) ");

// Rows of labels: the caption and the value of the paddock, the season and the crop.
constexpr int RowTop = 30, RowHeight = 20, LabelWidth = 70;

} // namespace

TCalcTotalsForm::TCalcTotalsForm(TComponent* owner) : T_KeyForm(owner, QStringLiteral("CalcTotalsForm"))
{
    SetCaption(QStringLiteral("Calculating Totals..."));
    SetDialogLook(*this, 380, 226);
    paHeading = new TkxPanel(this, QStringLiteral("paHeading"));
    paHeading->SetTag(1);
    paHeading->SetAlign(alTop);
    paHeading->SetHeight(32);
    paHeading->SetBevelOuter(bvNone);
    paHeading->SetCaption(QStringLiteral("Calculating Totals"));
    auto* body = new TkxPanel(this, QStringLiteral("paBody"));
    body->SetBevelOuter(bvNone);
    body->SetBounds(0, 32, 380, 150);
    body->SetAnchors(akLeft | akTop | akRight);
    laStage = new TLabel(body, QStringLiteral("laStage"));
    laStage->SetAutoSize(false);
    laStage->SetBounds(10, 8, 360, 16);
    laStage->SetAnchors(akLeft | akTop | akRight);
    // Makes one caption and value pair and stores both through the references into the form's
    // members. Index 0, 1 and 2 give the tops 30, 50 and 70, which puts the progress bar at 100.
    const auto row = [body](int index, const char* name, const char* caption, const char* valueName, TLabel*& label, TLabel*& value) {
        label = new TLabel(body, QString::fromLatin1(name), QString::fromLatin1(caption));
        label->SetBounds(10, RowTop + index * RowHeight, LabelWidth, 16);
        value = new TLabel(body, QString::fromLatin1(valueName));
        value->SetAutoSize(false);
        value->SetBounds(10 + LabelWidth + 6, RowTop + index * RowHeight, 360 - LabelWidth - 6, 16);
        value->SetAnchors(akLeft | akTop | akRight);
    };
    row(0, "Label1", "Paddock :", "laPdk", Label1, laPdk);
    row(1, "LblYear", "Season :", "laYear", LblYear, laYear);
    row(2, "laCrop2", "Crop :", "laCrop", laCrop2, laCrop);
    ProgressBar = new TProgressBar(body, QStringLiteral("ProgressBar"));
    ProgressBar->SetBounds(10, RowTop + 3 * RowHeight + 10, 360, 18);
    ProgressBar->SetAnchors(akLeft | akTop | akRight);
    ProgressBar->setTextVisible(false);
    btAbort = new TButton(this, QStringLiteral("btAbort"), QStringLiteral("Abort"));
    btAbort->SetBounds(152, 190, 75, 25);
    btAbort->SetAnchors(akBottom);
    btAbort->OnClick = [this](TObject*) { btAbortClick(); };
    Timer1 = new TTimer(this, QStringLiteral("Timer1"));
    Timer1->SetEnabled(false);
    // Fires once per run: it stops itself and then ends the modal loop with mrOk.
    Timer1->OnTimer = [this](TObject*) {
        Timer1->SetEnabled(false);
        SetModalResult(mrOk);
    };
    kxGlobalForm1 = new TkxGlobalForm(this);
    // FormVisible becomes true here, during construction, so a caller that wants a silent run must
    // clear it after making the form.
    OnCreate = [this](TObject*) {
        for (TLabel* value : {laStage, laPdk, laYear, laCrop})
            value->SetCaption(QString());
        FormVisible = true;
    };
    OnActivate = [this](TObject*) { FormActivate(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnDestroy = [this](TObject*) {
        if (SharedProgress == this)
            SharedProgress = nullptr;
        Timer1->SetEnabled(false);
    };
    // Comes after the controls and handlers, because the creation handler set above writes to the
    // labels.
    DoCreate();
}

TCalcTotalsForm::~TCalcTotalsForm()
{
    DoDestroy();
}

void TCalcTotalsForm::FormActivate()
{
    // Activation can come more than once while the window is open; the running flag and the done
    // flags of the jobs keep the work from being repeated.
    Run();
}

namespace {

// The first and last season of the records (each table's lowest and highest season read in one
// pass over the table; a record without a season counts as 0), as numbers; 0 when no table has one.
// A failure is shown and leaves both 0, as each reading on its own did.
void RecordSeasonRange(const QString& condition, Variant& low, Variant& high)
{
    low = 0;
    high = 0;
    try {
        // Seasons are held as text, so they are turned into numbers before Min and Max; as text
        // "999" would rank above "2005".
        const QString season = QStringLiteral("iif([Year] is Null,0,Val([Year]))");
        // Gives one row per record table with its lowest season in column 0 and its highest in
        // column 1; an empty table gives nulls, which the loop passes over.
        const auto q = OpenQuery(BuildSQLFromAllCroppingRecs(QStringLiteral(" SELECT Min(%1), Max(%1) FROM [%s] ").arg(season) + condition + QLatin1Char(' '),
                                                             QStringLiteral("UNION ALL"), {}, crTestTables),
                                 ooReRaise);
        // The flags are needed because low starts at 0, which would be below every real season and
        // would never be replaced.
        bool firstLow = true, firstHigh = true;
        for (q->First(); !q->Eof(); q->Next()) {
            if (TField* f = q->Fields().Fields(0); !f->IsNull()) {
                if (firstLow || f->AsFloat() < low.toDouble())
                    low = f->Value();
                firstLow = false;
            }
            if (TField* f = q->Fields().Fields(1); !f->IsNull()) {
                if (firstHigh || high.toDouble() < f->AsFloat())
                    high = f->Value();
                firstHigh = false;
            }
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        low = 0;
        high = 0;
        ShowError(e, QStringLiteral("PadGlobals.GetValueFromCroppingRecs()"));
    }
}

} // namespace

void TCalcTotalsForm::Run()
{
    if (!FormVisible)
        hide();
    // StopRequested lets window messages through, so an activation can arrive in the middle of a
    // job. It must only repaint then, since a second run would work on the same datasets. The
    // shared progress window, with no job of its own, ends here too.
    if (Job == ctNoJob || Running) {
        repaint();
        return;
    }
    {
        Running = true;
        const auto done = qScopeGuard([this] { Running = false; });
        if (Job == ctAllTotals || Job == ctPaddockSeason)
            CalculateTotals();
        else if (Job == ctLivestockCosts)
            RecalcLivestockCosts();
    }
    // The form closes itself a moment after the run; nothing is left to abort meanwhile.
    btAbort->SetEnabled(false);
    Timer1->SetEnabled(true);
    if (Aborted)
        ShowInfoMessage(QStringLiteral("Calculate Totals"), QStringLiteral("Please Note"),
                        QStringLiteral("Because you aborted the procedure, not all totals may be correct."));
}

void TCalcTotalsForm::btAbortClick()
{
    // Yes only sets the flag; the job goes on until its next check and ends there in its own way.
    if (AskYesNoCancel(QStringLiteral("Calculate Totals"), QStringLiteral("Confirmation"),
                       QStringLiteral("\n") + QStringLiteral("Are you sure you want to abort this process?"))
        == TavMsgYes)
        Aborted = true;
}

void TCalcTotalsForm::FormKeyDown(Word& key, TShiftState shift)
{
    // The emergency stop: ends the run at the next check, as Abort does, and leaves the form to its
    // owner.
    if (key == Word('0') && (shift & ssCtrl) && (shift & ssAlt)) {
        Aborted = true;
        key = 0;
    }
}

bool TCalcTotalsForm::StopRequested()
{
    // This is what lets a click on Abort be handled while the job holds the main thread. Other
    // handlers can run here as well, so a caller may not count on the form being untouched across
    // the call.
    Application->ProcessMessages();
    return Aborted;
}

void TCalcTotalsForm::SetCropLabelsVisible(bool visible)
{
    laCrop2->SetVisible(visible);
    laCrop->SetVisible(visible);
}

void TCalcTotalsForm::CalculateTotals()
{
    if (FTotalsDone)
        return;
    FTotalsDone = true;
    ProgressBar->SetMax(100);
    ProgressBar->SetPosition(0);
    laStage->SetCaption(QStringLiteral("Preparing") + QStringLiteral(" ") + QStringLiteral("...") + QStringLiteral(" ") + QStringLiteral("Please wait"));
    repaint();
    const int thisYear = CurrentYear();
    QList<TRunItem> items;
    PushBusyCursor();
    const auto finish = qScopeGuard([] {
        ResetBusyCursor();
        CloseRecsDatasets(false);
        CloseDirectDatasets();
    });
    try {
        CloseRecsDatasets(false);
        CloseDirectDatasets();
        QString budgetSeason = QString::number(thisYear);
        if (InBudgetMode()) {
            SetCaption(QStringLiteral("Calculating Budget Totals"));
            paHeading->SetCaption(QStringLiteral("Budget"));
            const QString budget = MakePABRIDWhere(PABRState.PABRID, false);
            budgetSeason = GetPABRFieldValue(QStringLiteral("Season"), budget, thisYear).toString();
            paHeading->SetCaption(GetPABRFieldValue(QStringLiteral("PABRName"), budget, QStringLiteral("Unknown")).toString());
        } else {
            PABRState.PABRID = -999;
        }
        int firstYear = thisYear, lastYear = thisYear;
        if (Job == ctAllTotals) {
            const QString condition = InBudgetMode() ? QStringLiteral(" WHERE") + MakePABRIDWhere(PABRState.PABRID, false) : QString();
            Variant minYear, maxYear;
            RecordSeasonRange(condition, minYear, maxYear);
            // Both bounds take in the records and the stored formulae years. With this year 2024,
            // a lowest record season of 0 counts as 2024, and a Year1 of 2019 then makes the first
            // season 2019; a highest season of 2023 with a Year2 of 2024 ends the range at 2024.
            firstYear = SeasonOrThisYear(std::min(SeasonOrThisYear(minYear.toInt(), thisYear), FormulaeYear("Year1", thisYear)), thisYear);
            lastYear = SeasonOrThisYear(std::max(SeasonOrThisYear(maxYear.toInt(), thisYear), FormulaeYear("Year2", thisYear)), thisYear);
        } else {
            // In budget mode the budget's own season replaces the season the caller gave.
            items.append({InBudgetMode() ? budgetSeason : Year, PdkID, GetPdkName(PdkID)});
        }
        // A complete rebuild is one transaction: a failure leaves every total as it was; an abort
        // keeps what was done.
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        // The right side of the && is not evaluated for a single paddock-season, so no transaction
        // is opened here and TItemTransactions can open its own for groups of items.
        TTransactionScope transaction(db, Job == ctAllTotals && StartWriteTransaction(db));
        const int ignoredBefore = IgnoredErrorCount();
        CleanupAllPerennialCropStats();
        if (Job == ctAllTotals && !InBudgetMode()) {
            // Every paddock in every season of the range, a season's rows at a time.
            QStringList seasons;
            for (int year = firstYear; year <= lastYear; ++year)
                seasons << QString::number(year);
            Rebuild([&seasons](const TTotalsProgress& progress) { return RebuildActualTotals(seasons, progress); });
        } else if (Job == ctAllTotals) {
            // The current budget's every paddock in its season.
            const int budgetID = PABRState.PABRID;
            Rebuild([&](const TTotalsProgress& progress) { return RebuildBudgetTotals(budgetID, budgetSeason, progress); });
        } else {
            ProcessRunList(items);
        }
        if (Job == ctAllTotals && !Aborted) {
            // The budgets, each with its own season; the program is back in actual mode afterwards.
            const auto actual = qScopeGuard([] { SetBudgetViewMode(false, -999); });
            SetCaption(QStringLiteral("Calculating Budget Totals"));
            paHeading->SetCaption(QStringLiteral("Budget"));
            // The mode and the shared queries are switched once for all budgets; inside the loop
            // only the current PABRID changes.
            SetBudgetViewMode(true, -999);
            const auto budgets = OpenQuery(QStringLiteral("SELECT PABRID,PABRName, Season FROM PABR  WHERE") + MakePABRTypeWhere(ptBudget, false),
                                           ooReRaise);
            for (budgets->First(); !budgets->Eof() && !Aborted; budgets->Next()) {
                const int budgetID = budgets->FieldByName("PABRID")->AsInteger();
                PABRState.PABRID = budgetID;
                QString season = budgets->FieldByName("Season")->AsString().trimmed();
                if (season.isEmpty())
                    season = QString::number(thisYear);
                paHeading->SetCaption(budgets->FieldByName("PABRName")->AsString());
                laPdk->SetCaption(QStringLiteral("Preparing") + QStringLiteral("..."));
                laYear->SetCaption(QString());
                laCrop->SetCaption(QString());
                repaint();
                // Every paddock of the budget in its season, by statements over the season's rows.
                Rebuild([&](const TTotalsProgress& progress) { return RebuildBudgetTotals(budgetID, season, progress); });
            }
        }
        if (!Aborted) {
            CleanupAllPerennialCropStats();
            if (!Aborted)
                UpdateFormulaeYearRange(-1);
        }
        // An error shown and ignored on the way (a row that could not be written) leaves the rebuild
        // incomplete: none of it is kept.
        if (Job == ctAllTotals && IgnoredErrorCount() != ignoredBefore)
            throw EAbort(QString());
        // An abort by the user leaves the loops without an exception and still gets here, which is
        // why its finished part is kept; an exception passes this line by.
        transaction.Commit();
        // Only a complete recalculation answers the start-up's offer.
        if (!Aborted && Job == ctAllTotals)
            SetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), false);
    } catch (const EAbort&) {
        Aborted = true;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        // ShowError can raise EAbort itself, which must not leave the form's event handler; it
        // counts as an abort.
        try {
            ShowError(e, QStringLiteral("Update All Recs"));
        } catch (const EAbort&) {
            Aborted = true;
        }
    }
}

void TCalcTotalsForm::ProcessRunList(QList<TRunItem>& items)
{
    const int count = int(items.size());
    // Lives until the end of both steps, and its destructor commits what is left.
    TItemTransactions transactions;
    QSet<int> paddocksMet;
    for (int i = 0; i < count && !Aborted; ++i) {
        const TRunItem& item = items.at(i);
        // With the same paddock in several seasons, its perennial clean-up, which does not depend
        // on the season, runs for the first item only.
        const bool first = !paddocksMet.contains(item.PdkID);
        paddocksMet.insert(item.PdkID);
        laStage->SetCaption(QStringLiteral("Step 1 of 2 : Cropping Activities"));
        // A label takes a single ampersand as the mark of a shortcut key, so "Hill & Dale" is
        // passed as "Hill && Dale".
        laPdk->SetCaption(QString(item.Pdk).replace(QLatin1Char('&'), QStringLiteral("&&")));
        laYear->SetCaption(item.Season);
        laCrop->SetCaption(QString());
        SetCropLabelsVisible(true);
        if (StopRequested())
            break;
        transactions.Run([&] {
            // The paddock-season step below shares the other costs over the crops made here.
            const TDeferProRateCosts deferred;
            ProcessCropItem(item, first);
        });
        // Counts whole items in percent, against the maximum of 100 set by CalculateTotals: three
        // items give 33, 66 and 100.
        ProgressBar->SetPosition(count > 0 ? (i + 1) * 100 / count : 0);
        ProgressBar->repaint();
    }
    laStage->SetCaption(QStringLiteral("Step 2 of 2 : %1 Activities").arg(PaddockTerm));
    SetCropLabelsVisible(false);
    ProgressBar->SetPosition(0);
    // The second step begins only when every crop is done, because it works on the crop rows the
    // first step made. After an abort the flag is still set, so it is skipped altogether.
    if (!StopRequested())
        for (int i = 0; i < count; ++i) {
            const TRunItem& item = items.at(i);
            laPdk->SetCaption(QString(item.Pdk).replace(QLatin1Char('&'), QStringLiteral("&&")));
            laYear->SetCaption(item.Season);
            if (StopRequested())
                break;
            transactions.Run([&] { ProcessPaddockSeasonItem(item); });
            ProgressBar->SetPosition(count > 0 ? (i + 1) * 100 / count : 0);
            if (StopRequested())
                break;
        }
    ProgressBar->SetPosition(0);
}

// Brings the crop rows of one paddock-season in line with its records. The order counts: rows
// without a sowing go first, then the machinery and manual-task records get their costs, and only
// then are rows made and costs updated for the sowings and the perennial crops. In budget mode the
// conditions come from the budget's key.
void TCalcTotalsForm::ProcessCropItem(const TRunItem& item, bool firstOfPaddock)
{
    const bool budget = InBudgetMode();
    const int budgetID = PABRState.PABRID;
    if (firstOfPaddock) {
        const auto crops = OpenQuery(QStringLiteral("SELECT AutoRecID FROM PerennialCrops  WHERE (PdkID = :PdkID) "), {{"PdkID", item.PdkID}},
                                     ooReRaise);
        for (crops->First(); !crops->Eof(); crops->Next())
            CleanupPerennialCropStatsRecords(crops->FieldByName("AutoRecID")->AsString());
    }
    // The paddock-season's values are bound, so that each statement is prepared once for the run.
    const TSQLParams params{{"PdkID", item.PdkID}, {"Season", item.Season}};
    const QString condition =
        budget ? QStringLiteral(" WHERE") + MakePABRIDPdkWhere(budgetID, item.PdkID, false) : QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Season) ");
    // The crop rows that no sowing record supports (perennial rows aside).
    QString unsupported = QStringLiteral("DELETE FROM CropStats ") + condition + QStringLiteral(" AND ") + QStringLiteral("(PerennialID IS NULL) AND ")
                          + QStringLiteral("(STR(pdkid) & Year & CropCode NOT IN ") + QStringLiteral("(SELECT STR(pdkid) & Year & CropCode FROM CropRecs ")
                          + condition;
    if (budget) {
        unsupported += QStringLiteral("))");
        unsupported.replace(QStringLiteral("PABRID"), QStringLiteral("budgetid"), Qt::CaseInsensitive);
        ReplaceTableInSQL(unsupported, QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget"));
    } else {
        // Paddock, season and crop code are compared as one joined text, as NOT IN takes a single
        // column here. Only sowings with plan link 0 support an actual crop row, in step with the
        // test before MakeCropStatsRec below; a planned sowing alone does not keep one.
        unsupported += QStringLiteral(" and (") + QStringLiteral("PABRID") + QStringLiteral(" = ") + QStringLiteral("0") + QStringLiteral(")))");
    }
    ExecuteSQL(unsupported, params);
    // The machinery and manual-task records' total costs from their rates.
    if (TLists* lists = ::Lists()) {
        ExecuteSQL(lists->Query(QStringLiteral("FixMachRecs"))->Text() + condition, params);
        ExecuteSQL(lists->Query(QStringLiteral("FixManuRecs"))->Text() + condition, params);
    }
    const TRecsIDSet kinds = AllRecordKinds();
    // The columns are qualified here because the sowings query joins PABR, which has ClientID and
    // PABRID columns of its own.
    const QString sowingCondition = budget ? MakePABRIDPdkWhere(budgetID, item.PdkID, false, QStringLiteral("CropRecs"))
                                           : QStringLiteral(" ([CropRecs].PdkID = :PdkID) AND ([CropRecs].[Year] = :Season) ");
    // All sowings are read into memory and their query is let go before the crop rows are written,
    // so the writing cannot disturb the reading.
    QList<TSowing> sowings;
    {
        // The inner join on plan link and client leaves out a sowing whose plan link has no PABR
        // row, so even link 0 needs one.
        const auto q = OpenQuery(SowingsSQL + QStringLiteral(" AND ") + sowingCondition + QStringLiteral(" AND ") + MakeNotBudgetWhere(false)
                                     + QStringLiteral(" ORDER BY [CropRecs].CropCode, [CropRecs].AutoRecID"),
                                 params, ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            sowings.append(ReadSowing(q.get()));
    }
    for (const TSowing& sowing : std::as_const(sowings)) {
        laCrop->SetCaption(CropLabel(sowing.CropID, sowing.VarietyID));
        if (StopRequested())
            return;
        // In actual mode a planned sowing makes no crop row of its own, but the costs are updated
        // for each sowing either way.
        if (budget || sowing.PABRID == 0)
            MakeCropStatsRec(item.PdkID, item.Season, sowing.CropCode, sowing.CropID, sowing.VarietyID, sowing.Area, sowing.MapID, true);
        UpdateCropStatsCosts(item.PdkID, item.Season, sowing.CropCode, sowing.Area, kinds, false);
    }
    laCrop->SetCaption(QString());
    if (StopRequested())
        return;
    // A crop with CropYear 2001 and RetiredYear 2010 counts in every season from 2001 to 2010,
    // both included; a null bound is open.
    const auto perennials = OpenQuery(QStringLiteral("SELECT * FROM PerennialCrops  WHERE (PdkID = :PdkID) ")
                                          + QStringLiteral(" AND (IsNull(CropYear) OR (CropYear <= :Season)) AND ")
                                          + QStringLiteral("(IsNull(RetiredYear) OR (RetiredYear >= :Season)) ") + QStringLiteral("ORDER BY AutoRecID"),
                                      {{"PdkID", item.PdkID}, {"Season", item.Season}}, ooReRaise);
    for (perennials->First(); !perennials->Eof(); perennials->Next()) {
        laCrop->SetCaption(CropLabel(perennials->FieldByName("CropID")->AsInteger(), perennials->FieldByName("VarietyID")->AsInteger()));
        if (StopRequested())
            return;
        const double area = perennials->FieldByName("Area")->AsFloat();
        // Handed to the call below to be filled with the crop code of the row; while it stays
        // empty no costs are updated.
        QString code;
        MakePerennialCropStatsRec(item.PdkID, perennials->FieldByName("AutoRecID")->AsInteger(), item.Season,
                                  perennials->FieldByName("CropID")->AsInteger(), perennials->FieldByName("VarietyID")->AsInteger(),
                                  perennials->FieldByName("MapLinkID")->AsInteger(), area, false, true, code);
        if (!code.isEmpty())
            UpdateCropStatsCosts(item.PdkID, item.Season, code, area, kinds, false);
        if (StopRequested())
            return;
    }
}

QString TCalcTotalsForm::CropLabel(int CropID, int VarietyID)
{
    // The names are looked up once per run.
    const quint64 key = (quint64(quint32(CropID)) << 32) | quint32(VarietyID);
    // The key holds the crop in the upper 32 bits and the variety in the lower. The casts through
    // quint32 keep a variety of -1 from spreading its sign bits over the crop: crop 5 with variety
    // -1 gives 0x00000005FFFFFFFF.
    auto it = FCropLabels.constFind(key);
    if (it == FCropLabels.constEnd())
        it = FCropLabels.insert(key, GetCropName(CropID) + QStringLiteral(" ") + GetCropVariety(VarietyID));
    return it.value();
}

TCalcTotalsForm::TSowing TCalcTotalsForm::ReadSowing(TDataSet* q)
{
    TSowing sowing;
    sowing.Year = q->FieldByName("Year")->AsString();
    sowing.CropCode = q->FieldByName("CropCode")->AsString();
    sowing.CropID = q->FieldByName("CropID")->AsInteger();
    sowing.VarietyID = q->FieldByName("VarietyID")->AsInteger();
    sowing.PABRID = q->FieldByName("PABRID")->AsInteger();
    sowing.MapID = q->FieldByName("MapID")->AsInteger();
    sowing.Area = q->FieldByName("Area")->AsFloat();
    return sowing;
}

void TCalcTotalsForm::Rebuild(const std::function<bool(const TTotalsProgress&)>& pass)
{
    SetCropLabelsVisible(false);
    laPdk->SetCaption(QString());
    // The pass reports through this callback and is told to stop when it returns false. The result
    // of the pass is not looked at: the callers go by Aborted.
    pass([this](const QString& stage, const QString& season, int done, int count) {
        laStage->SetCaption(stage);
        laYear->SetCaption(season);
        ProgressBar->SetPosition(count > 0 ? done * 100 / count : 0);
        ProgressBar->repaint();
        return !StopRequested();
    });
    ProgressBar->SetPosition(0);
}

void TCalcTotalsForm::ProcessPaddockSeasonItem(const TRunItem& item)
{
    const bool budget = InBudgetMode();
    // The costs are brought up to date before the row is judged, since the delete below goes by
    // the amounts it holds.
    UpdateFPYCosts(item.PdkID, item.Season, AllRecordKinds(), false);
    // Outside budget mode, records linked to a plan of type 3, a budget, do not count as activity,
    // so they alone do not keep a row of actual totals.
    const QString records = budget ? MakePABRIDWhere(PABRState.PABRID, false)
                                   : QStringLiteral("(PABRID IN (SELECT PABRID FROM PABR WHERE PABRType <> ") + QStringLiteral("3") + QStringLiteral("))");
    if (CountCroppingRecsForPaddockSeason(item.PdkID, item.Season, records, crSkipNulls) > 0)
        return;
    // A paddock-season that nothing is recorded for and that holds no amounts and no notes goes.
    const QString condition = budget ? QStringLiteral(" WHERE") + MakeBudgetIDPdkYearWhere(PABRState.PABRID, item.PdkID, item.Season, false)
                                     : QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Season) ");
    // Every amount tested must be 0 or null and the notes null: a row holding only carried costs
    // of 150 stays, and so does one whose notes are an empty text.
    ExecuteSQL(QStringLiteral("DELETE FROM ") + (budget ? QStringLiteral("fpystats_budget") : QStringLiteral("fpystats")) + QStringLiteral(" ")
               + condition + QStringLiteral(" AND ") + QStringLiteral("((Total = 0) OR IsNull(Total)) AND ")
               + QStringLiteral("((Income = 0) OR IsNull(Income)) AND ") + QStringLiteral("((OtherIncome = 0) OR IsNull(OtherIncome)) AND ")
               + QStringLiteral("((CarriedCosts = 0) OR IsNull(CarriedCosts)) AND ") + QStringLiteral("((Other1 = 0) OR IsNull(Other1)) AND ")
               + QStringLiteral("(IsNull(Notes))"),
               {{"PdkID", item.PdkID}, {"Season", item.Season}});
}

void TCalcTotalsForm::RecalcLivestockCosts()
{
    if (FLivestockDone || EditionFlags.UseCropOnly)
        return;
    FLivestockDone = true;
    repaint();
    TDataSet* consumables = ::Lists() ? ::Lists()->Table(QStringLiteral("Consumables")) : nullptr;
    const auto finish = qScopeGuard([consumables] {
        CloseDataset(consumables);
        CloseLSDataDatasets();
        ResetBusyCursor();
    });
    try {
        CloseLSDataDatasets();
        TDataSet* mobRecs = LSData()->Table(QStringLiteral("Mobrecs"));
        mobRecs->Open();
        CloseDataset(consumables);
        consumables->Open();
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        laStage->SetCaption(QStringLiteral("Step 1 of 1 : Livestock Activities"));
        laCrop2->SetCaption(QStringLiteral("Mob :"));
        Label1->SetCaption(QString());
        LblYear->SetCaption(QStringLiteral("Date :"));
        ProgressBar->SetMax(std::max(1, mobRecs->RecordCount()));
        int fixed = 0;
        for (mobRecs->First(); !mobRecs->Eof(); mobRecs->Next()) {
            // The rate as entered stands for records with a UnitID of 9 or more and for those
            // whose consumable is not found. Otherwise it is scaled: with unit scales of 1 for
            // application and 1000 for purchase, 5 becomes 0.005.
            double rate = mobRecs->FieldByName("RateHd")->AsFloat();
            // The rate in purchase units of the record's own consumable.
            if (mobRecs->FieldByName("UnitID")->AsInteger() < 9 && consumables->Locate(QStringLiteral("ConID"), mobRecs->FieldByName("ConID")->Value()))
                rate = GetUnitScale(consumables->FieldByName("ApplUnits")->AsInteger()) / GetUnitScale(consumables->FieldByName("PurchUnits")->AsInteger())
                       * mobRecs->FieldByName("RateHd")->AsFloat();
            const double tally = mobRecs->FieldByName("Tally")->AsFloat();
            const double labour = mobRecs->FieldByName("Labour")->AsFloat();
            const double total = mobRecs->FieldByName("TtlCst")->AsFloat();
            const double expected = tally * mobRecs->FieldByName("Cost")->AsFloat() * rate + labour;
            // The total is taken as right and the unit cost is worked back from it, but only when
            // the expected total is more than double. With tally 100, rate 0.005, labour 10 and
            // total 35, a cost of 500 gives 260, above 70, and becomes (35 - 10) / 0.5 = 50; a
            // cost of 50 gives 35 and is left.
            if (expected > 2 * total) {
                mobRecs->Edit();
                const double divisor = tally * rate;
                // A tally or rate of 0 leaves nothing to divide by, and the cost becomes 0.
                mobRecs->FieldByName("Cost")->SetAsFloat(divisor == 0 ? 0.0 : (total - labour) / divisor);
                laYear->SetCaption(DateToStr(mobRecs->FieldByName("TheDate")->AsDateTime()));
                laCrop->SetCaption(mobRecs->FieldByName("Group")->AsString());
                mobRecs->Post();
                // The bar moves with the corrected records, not with those read.
                ++fixed;
                if (fixed < ProgressBar->Max())
                    ProgressBar->SetPosition(fixed);
            }
            if (StopRequested())
                break;
        }
        // Reached after an abort too, so the records corrected until then are kept; each is
        // complete by itself.
        transaction.Commit();
    } catch (const EAbort&) {
        Aborted = true;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        try {
            ShowError(e, QStringLiteral("Update Livestock Activities"));
        } catch (const EAbort&) {
        }
    }
}

void CalculateAllTotals()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TCalcTotalsForm form;
    form.PdkID = -999;
    form.Year.clear();
    form.Job = ctAllTotals;
    // Showing the form activates it, and that starts the job; the call returns once the timer has
    // closed the form.
    form.ShowModal();
}

void CalculateTotalsForPaddockSeason(int PdkID, const QString& Year, bool ShowProgress)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TCalcTotalsForm form;
    form.PdkID = PdkID;
    form.Year = Year;
    form.Job = ctPaddockSeason;
    if (ShowProgress) {
        form.ShowModal();
    } else {
        // Run is called directly, without an activation to start it, and the form's destruction
        // stops the closing timer that Run has set.
        form.FormVisible = false;
        form.Run();
    }
}

void RecalcLivestockRecordCosts()
{
    if (AskYesNoCancel(QStringLiteral("Livestock Activities"), QStringLiteral("Confirmation"),
                       QStringLiteral("This process will recalculate the \"costs\" field for your all your Livestock records.") + QStringLiteral("\n\n")
                           + QStringLiteral("Do you wish to proceed?"))
        != TavMsgYes)
        return;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TCalcTotalsForm form;
    form.Job = ctLivestockCosts;
    form.ShowModal();
}

void ShowCalcTotalsProgress(const QString& Caption, const QString& Heading, const QString& PaddockLabel, const QString& YearLabel,
                            const QString& CropLabel, int Max, bool Close)
{
    if (Close) {
        try {
            // Deleting a null pointer does nothing, so closing is allowed when no window is open.
            delete SharedProgress.data();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("Calculate Totals"));
        }
        SharedProgress = nullptr;
        Application->ProcessMessages();
        return;
    }
    if (!SharedProgress) {
        Application->ProcessMessages();
        SharedProgress = new TCalcTotalsForm(nullptr);
    }
    TCalcTotalsForm* form = SharedProgress;
    // Without a job an activation only repaints, so the owner of the work drives the window.
    form->Job = ctNoJob;
    form->SetCaption(Caption);
    form->paHeading->SetCaption(Heading);
    form->ProgressBar->SetPosition(0);
    form->ProgressBar->SetMax(std::max(1, Max));
    form->Label1->SetCaption(PaddockLabel);
    form->LblYear->SetCaption(YearLabel);
    form->laCrop2->SetCaption(CropLabel);
    // There is no job here for the button to end. Ctrl+Alt+0 still sets Aborted.
    form->btAbort->SetVisible(false);
    // Each empty label is hidden with its value and the rows below it close up.
    int top = RowTop, hidden = 0;
    // With only the crop label empty, the paddock stays at 30 and the season at 50, 20 is hidden,
    // the bar moves up to 80, the body shrinks to 130 and the client height becomes 32 + 130 + 40
    // = 202.
    const std::pair<TLabel*, TLabel*> rows[] = {{form->Label1, form->laPdk}, {form->LblYear, form->laYear}, {form->laCrop2, form->laCrop}};
    for (const auto& [label, value] : rows) {
        const bool shown = !label->Caption().isEmpty();
        label->SetVisible(shown);
        value->SetVisible(shown);
        if (shown) {
            label->SetTop(top);
            value->SetTop(top);
            top += RowHeight;
        } else {
            hidden += RowHeight;
        }
    }
    form->ProgressBar->SetTop(top + 10);
    // The panel is held in no member, so it is found by the name the constructor gave it.
    TControl* body = dynamic_cast<TControl*>(form->FindComponent(QStringLiteral("paBody")));
    if (body) {
        body->SetHeight(150 - hidden);
        form->SetClientHeight(body->Top() + body->Height() + 40);
    }
    form->kxGlobalForm1->Update();
    form->BringToFront();
    form->repaint();
    form->Show();
}

void UpdateCalcTotalsProgress(int Position, const QString& PaddockText, const QString& YearText, const QString& CropText)
{
    // Does nothing while no shared window is open, so a worker may report progress whether or not
    // one was asked for.
    TCalcTotalsForm* form = SharedProgress;
    if (!form)
        return;
    form->BringToFront();
    form->ProgressBar->SetPosition(Position);
    form->laPdk->SetCaption(PaddockText);
    form->laYear->SetCaption(YearText);
    form->laCrop->SetCaption(CropText);
    // Lets the new texts be painted during the caller's loop; other handlers can run as well, and
    // the form is not touched after it.
    Application->ProcessMessages();
}

TCalcTotalsForm* CalcTotalsProgressForm()
{
    // Null while no shared window is open; the window stays the property of
    // ShowCalcTotalsProgress, which deletes it.
    return SharedProgress;
}
