// A saved livestock job opened again in the wizard: the wizard state prepared from a diary record, and
// the job's lines loaded back into the pages' work table.

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Forms.h"

#include <QScopeGuard>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace {

// Ends each message that refuses the record in EditLivestockRecord. Those messages close with a
// blank line, so this text reads as its own paragraph.
const QString Advice = QStringLiteral("This Livestock Activity Item cannot be edited.\n\nPlease ADD another Livestock activity for the same date.\n"
                                      "This will adjust the figures for your selected Mob(s).");

// The count field of the job's mob statistics that holds each mob-line kind's head.
const std::map<int, QString>& TallyFields()
{
    // Also serves as the list of kinds SetupLSEdit accepts: a kind without an entry here makes it
    // throw. Each value must name a column of LS_MobStats, because it is looked up in the rows
    // selected from there; several kinds may share one column.
    static const std::map<int, QString> fields = {{25, QStringLiteral("Sales")},      {26, QStringLiteral("Purchases")},
                                                  {28, QStringLiteral("Agistments")}, {32, QStringLiteral("Transfers")},
                                                  {36, QStringLiteral("Agistments")}, {37, QStringLiteral("Agistments")},
                                                  {38, QStringLiteral("Transfers")}};
    return fields;
}

} // namespace

// Settles which wizard kind opens a job. Only 23 and 44 are looked into and any other kind comes
// back unchanged. For example, a record of kind 44 whose statistics carry activity 1161 opens as
// 26.
int ResolveEditRecordKind(int recordKind, int jobNo)
{
    const TSQLParams job{{"ClientID", CurrentClientID()}, {"JobNo", jobNo}};
    // Matings and pregnancy tests are mob records of the activities named "Mating" and "Pregnancy",
    // which the diary may also list among the treatments.
    if (recordKind == 23 || recordKind == 44) {
        const int recordActivity =
            GetIntegerFromSQL(QStringLiteral("SELECT MIN(ActivityID) FROM LS_MobRecs WHERE (ClientID = :ClientID) AND (JobNo = :JobNo)"), job, 0);
        // The test for more than 1 keeps the default 0, from a job without mob records, from ever
        // matching the ID looked up by name. For kind 44, the negative activities -1 and -2 pass
        // by here and are turned into 27 and 29 by the switch below.
        if (recordActivity > 1 && recordActivity == GetActivityIDFromName(QStringLiteral("Mating")))
            return 27;
        if (recordActivity > 1 && recordActivity == GetActivityIDFromName(QStringLiteral("Pregnancy")))
            return 29;
    }
    // From here on only 44 is left to resolve; a 23 that is neither mating nor pregnancy test
    // stays 23.
    if (recordKind != 44)
        return recordKind;
    int activity = 0;
    // The statistics are asked before the mob records and the first non-zero activity wins. MIN
    // reduces a job with several activities in one table to the lowest ID.
    for (const QString& sql :
         {QStringLiteral("SELECT MIN(ActivityID) FROM LS_MobStats WHERE (ActivityID IS NOT NULL) AND (ClientID = :ClientID) AND (JobNo = :JobNo)"),
          QStringLiteral("SELECT MIN(ActivityID) FROM LS_MobRecs WHERE (ActivityID IS NOT NULL) AND (ClientID = :ClientID) AND (JobNo = :JobNo)")}) {
        activity = GetIntegerFromSQL(sql, job, 0);
        if (activity != 0)
            break;
    }
    // With no activity stored, the tables that hold the job's rows tell what it was. The order
    // decides for a job found in more than one: splits come before moves, and moves before
    // weanings.
    if (activity == 0 && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_Splits WHERE (ClientID = :ClientID) AND (JobNo = :JobNo)"), job, 0) > 0)
        activity = 1176;
    if (activity == 0 && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_Moves WHERE (ClientID = :ClientID) AND (JobNo = :JobNo)"), job, 0) > 0)
        activity = 1153;
    if (activity == 0 && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_Weanings WHERE (ClientID = :ClientID) AND (JobNo = :JobNo)"), job, 0) > 0)
        activity = 1186;
    // An activity that is found but not listed becomes the general kind 30, while a job with no
    // trace in any of the tables keeps 44.
    switch (activity) {
    case 0: return 44;
    case 1153: return 24;
    case 1154: return 33;
    case 1156:
    case 1168: return 28;
    case 1160: return 25;
    case 1161: return 26;
    case 1165: return 32;
    case 1172: return 37;
    case 1173: return 36;
    case 1174: return 38;
    case 1176: return 40;
    case 1186: return 48;
    case -2: return 29;
    case -1: return 27;
    default: return 30;
    }
}

// Returns true only when the wizard was finished and the stock numbers changed. A missing column
// or an invalid job number throws to the caller, while a failure in preparing the wizard state is
// shown and gives false.
bool EditLivestockRecord(TDataSet* record, TDateTime& date)
{
    // Reset ahead of the null check, so that a call without a record doesn't leave the results of
    // an earlier wizard run behind.
    glsWizardData.NumbersChanged = false;
    glsWizardData.PostedCount = 0;
    glsWizardData.InsertBefore = false;
    if (!record)
        return false;
    if (!record->FindField(QStringLiteral("JobNo")))
        throw Exception(QStringLiteral("Error: Job Number does not exist ... Process Terminated.\n\n") + Advice);
    if (!record->FindField(QStringLiteral("Sequence")))
        throw Exception(QStringLiteral("Error: Sequence does not exist ... Process Terminated.\n\n") + Advice);
    const int jobNo = record->FieldByName(QStringLiteral("JobNo"))->AsInteger();
    if (!IsValidID(jobNo))
        throw Exception(QStringLiteral("Error: Invalid Job Number ... Process Terminated.\n\n") + Advice);
    const int kind = ResolveEditRecordKind(GetRecsIDForTableName(record->Name(), true), jobNo);
    // Noon, as a fraction of a day, for records without a time. It is declared outside the try
    // because the wizard call below needs it too.
    TDateTime time = 0.5;
    try {
        const int rowSequence = record->FieldByName(QStringLiteral("Sequence"))->AsInteger();
        // A row without a valid sequence takes the job number in its place.
        const int sequence = IsValidID(rowSequence) ? rowSequence : jobNo;
        if (TField* t = record->FindField(QStringLiteral("TheTime")); t && !t->IsNull())
            time = t->AsFloat();
        // The caller's date stands in when the record has no date of its own.
        TDateTime day = date;
        if (TField* d = record->FindField(QStringLiteral("TheDate")); d && !d->IsNull())
            day = FieldDay(d);
        if (day <= 0)
            throw Exception(QStringLiteral("Error: Unable to Retrieve Job Date from Diary Entry ... Process Terminated.\n\n") + Advice);
        // Cuts off the time of day, 45000.75 becoming 45000, so that the later comparisons go by
        // whole days.
        day = std::floor(day);
        glsWizardData.SetTheDate(day);
        // Both dates start equal. Once the wizard moves TheDate, the gap between the two tells
        // LoadWithoutEditedJob that the job was put on a later day.
        glsWizardData.SetOriginalDate(day);
        glsWizardData.SetTheTime(time);
        glsWizardData.JobNo = jobNo;
        glsWizardData.FirstSequence = 0;
        glsWizardData.SetSequence(sequence);
        glsWizardData.IsEdit = true;
        glsWizardData.EntryState = 0;
        glsWizardData.ImportFromCSV = false;
        glsWizardData.NationalLivestockNumber.clear();
        // Takes the first number in sequence order that isn't empty. The field was cleared just
        // before, so a job without one doesn't show the number of the job edited earlier.
        if (kind == 26 && ProgramFlags.CattleStation) {
            const auto q = OpenQuery(QStringLiteral("SELECT NationalLivestockNumber FROM LS_MobStats WHERE (JobNo = :JobNo) AND (ClientID = :ClientID) AND "
                                                    "(NationalLivestockNumber <> '') ORDER BY [Sequence]"),
                                     {{"JobNo", jobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
            if (!q->IsEmpty())
                glsWizardData.NationalLivestockNumber = q->Fields().Fields(0)->AsString();
        }
        TField* byIAR = record->FindField(QStringLiteral("SelectByIAR"));
        glsWizardData.SelectByIAR = byIAR && byIAR->AsBoolean();
        // Handed back before the wizard opens, so the caller gets the job's own day even when the
        // wizard is then cancelled.
        date = day;
    } catch (const EAbort&) {
        // Caught ahead of the general handler, so that an abort passes on without an error
        // message.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Error Setting default Editing Data ... Process Terminated.\n\n") + Advice);
        glsWizardData.IsEdit = false;
        return false;
    }
    // The job may be changed with the livestock write right, for the kinds the wizard rewrites, and not
    // when it lies before the stock-number lock date.
    const bool kindChangeable = (kind >= 23 && kind <= 42) || (kind >= 44 && kind <= 46) || kind == 48;
    const TDateTime lock = std::floor(double(GetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), 0)));
    // A lock of 0 means none is set. The lock day itself stays open: with a lock of 45000, a job
    // of 44999 is locked and one of 45000 is not.
    const bool locked = lock > 0 && IsStockNumberKind(kind) && glsWizardData.GetOriginalDate() < lock;
    const bool right = MayWriteLivestock();
    const bool savedAllowed = LivestockEditAllowed;
    // False does not keep the wizard from opening; the flag and the global below carry the limit
    // into it.
    glsWizardData.CanChange = right && kindChangeable && !locked;
    LivestockEditAllowed = glsWizardData.CanChange;
    // Runs at every exit from here on, also when the wizard throws, so the global permission and
    // the edit state don't outlast this edit. The refresh calls below still run before it.
    const auto restore = qScopeGuard([&] {
        LivestockEditAllowed = savedAllowed;
        glsWizardData.IsEdit = false;
        glsWizardData.EntryState = 0;
    });
    // The wizard works on a copy, which reaches the caller's date only when it was finished.
    TDateTime day = date;
    const bool finished = ShowLivestockWizard(day, kind, false, time);
    // Must be read before NumbersChanged is cleared below.
    const bool changed = finished && glsWizardData.NumbersChanged;
    if (finished)
        date = day;
    RefreshActiveForm(false);
    MarkDatasetStale(std::uint8_t(kind));
    glsWizardData.NumbersChanged = false;
    return changed;
}

// Refills the work table from the job's statistics and adds up the shared costs and the head over
// the lines taken. After a false, the table and both totals may hold only part of the job.
bool SetupLSEdit(int recordKind, double& miscCosts, int& totalHead)
{
    miscCosts = 0;
    totalHead = 0;
    const auto field = TallyFields().find(recordKind);
    // Thrown outside the try, so an unknown kind reaches the caller instead of being shown and
    // turned into false.
    if (field == TallyFields().end())
        throw Exception(QStringLiteral("Cannot edit unknown livestock dataset... process terminated."));
    const int jobNo = glsWizardData.JobNo;
    TCursorGuard busy;
    try {
        const TSQLParams job{{"JobNo", jobNo}, {"ClientID", CurrentClientID()}};
        // One supplier stands for the whole job; where the lines differ, the highest ID is taken.
        glsWizardData.SupplierID =
            GetIntegerFromSQL(QStringLiteral("SELECT MAX(SupplierID) FROM LS_MobStats WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"), job, 0);
        // The left join keeps lines whose mob is no longer in the mob list. The alias sets the
        // list's code apart from the columns of S.*, and the ordering by paddock and mob fixes the
        // line numbers.
        const auto rows = OpenQuery(QStringLiteral("SELECT S.*, M.MobCode AS MobsListCode FROM LS_MobStats S LEFT JOIN LS_MobsList M ON "
                                                   "(M.MobID = S.MobID) AND (M.ClientID = S.ClientID) WHERE (S.JobNo = :JobNo) AND "
                                                   "(S.ClientID = :ClientID) ORDER BY S.PdkID, S.MobID"),
                                    job, ooReRaise);
        // Empties the table without a job filter, as it holds one job at a time. The query is
        // opened first, so if that throws, the former lines are still there.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LSMobSelections"));
        int line = 0;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            // A missing or null column reads as 0, so one loader can serve rows of different
            // kinds.
            auto num = [&](const char* name) { TField* f = rows->FindField(QString::fromLatin1(name)); return f && !f->IsNull() ? f->AsFloat() : 0.0; };
            auto text = [&](const char* name) { TField* f = rows->FindField(QString::fromLatin1(name)); return f ? f->AsString() : QString(); };
            int tally = int(num(field->second.toLatin1().constData()));
            // Agistment returns keep a second row for the station, and agistment away one for the mob
            // arriving there; the line is the other row.
            if ((recordKind == 36 || recordKind == 37) && text("SaleGroup") == QLatin1String("I"))
                continue;
            const double misc = num("MiscCosts");
            double cost = num("CostPerHead");
            if (tally > 0) {
                // Takes the line's share of the shared costs back out. With 12 per head, 50 in
                // shared costs and 10 head, 12 - 50 / 10 leaves 7.
                cost -= misc / tally;
            } else {
                // Head leaving a mob may be stored as a negative count, while the work table holds
                // it positive: -20 becomes 20. A count of 0 skips the division and, except for
                // kind 37, keeps the stored cost.
                tally = std::abs(tally);
                // A line's cost per head is its own, without its share of the costs for all mobs.
                if (recordKind == 37)
                    cost = 0;
                else if (tally > 0)
                    cost -= misc / tally;
            }
            // Counted after the skip above, so the numbers run from 1 without gaps and a skipped
            // row adds nothing to either total.
            ++line;
            miscCosts += misc;
            totalHead += tally;
            // Income per head, IARTally, TotalDays and CatID start at 0 and the last two columns
            // at false, whatever the saved row holds.
            ExecuteWorkSQL(QStringLiteral("INSERT INTO LSMobSelections (ClientID, AutoID, LineNo, MobID, PdkID, MobCode, [Group], SaleGroup, BreedID, Tally, "
                                          "CurrentMobTally, SupplierID, NationalLivestockNumber, AvgWeight, MinWeight, MaxWeight, Comments, PriceDetails, "
                                          "CostPerHead, IncomePerHead, SANID, SAID, NewMobID, LotNumber, MarketCategoryID, IARTally, TotalDays, CatID, "
                                          "DressedOrLiveWeight, AttributesEntered) VALUES (:ClientID, :AutoID, :LineNo, :MobID, :PdkID, :MobCode, :Group, "
                                          ":SaleGroup, :BreedID, :Tally, :CurrentMobTally, :SupplierID, :NationalLivestockNumber, :AvgWeight, :MinWeight, "
                                          ":MaxWeight, :Comments, :PriceDetails, :CostPerHead, 0, :SANID, :SAID, :NewMobID, :LotNumber, :MarketCategoryID, "
                                          "0, 0, 0, :False1, :False2)"),
                           {{"ClientID", CurrentClientID()},
                            {"AutoID", line},
                            {"LineNo", line},
                            {"MobID", int(num("MobID"))},
                            {"PdkID", int(num("PdkID"))},
                            {"MobCode", text("MobsListCode")},
                            {"Group", text("Group")},
                            {"SaleGroup", text("SaleGroup")},
                            {"BreedID", int(num("BreedID"))},
                            {"Tally", tally},
                            {"CurrentMobTally", int(num("CurrentMobTally"))},
                            {"SupplierID", int(num("SupplierID"))},
                            {"NationalLivestockNumber", text("NationalLivestockNumber")},
                            {"AvgWeight", num("AvgWeight")},
                            {"MinWeight", num("MinWeight")},
                            {"MaxWeight", num("MaxWeight")},
                            {"Comments", text("Comments")},
                            {"PriceDetails", text("PriceDetails")},
                            {"CostPerHead", cost},
                            {"SANID", int(num("SANID"))},
                            {"SAID", int(num("SAID"))},
                            {"NewMobID", int(num("NewMobID"))},
                            {"LotNumber", text("LotNumber")},
                            {"MarketCategoryID", int(num("MarketCategoryID"))},
                            {"False1", false},
                            {"False2", false}});
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Error loading Livestock Activity Information ..."));
        return false;
    }
    return true;
}

// Runs load once. When the edited job was moved to a later day, load sees the stock as if the job
// had never been entered. Otherwise a job that took 10 head from a mob of 100 would find only 90
// at its new date.
void LoadWithoutEditedJob(int recordKind, const std::function<void()>& load)
{
    static const std::set<int> stockKinds{24, 25, 26, 28, 30, 32, 33, 36, 37, 38, 40, 46};
    // On the same or an earlier day the job's own effect doesn't lie before the new date, so
    // nothing needs taking out.
    const bool later = std::floor(double(glsWizardData.GetOriginalDate())) < std::floor(double(glsWizardData.GetTheDate()));
    TDatabase* db = CurrentDatabase();
    if (!glsWizardData.IsEdit || !later || !stockKinds.count(recordKind) || glsWizardData.JobNo < 1) {
        load();
        return;
    }
    if (!db->Connected())
        db->Open();
    TRebuildMobList pairs;
    // The mob and paddock pairs have to be collected while the job's rows still exist; the rebuild
    // below needs them after the deletes.
    GetMobPdkListForJob(&pairs, glsWizardData.JobNo, -1);
    // Never committed nor released: leaving the scope, whether the pages loaded, failed or were left,
    // takes the job and its history back as they were. Inside a transaction already open the job
    // comes back at a savepoint of its own and the caller's transaction goes on.
    std::unique_ptr<TTransactionScope> backOut;
    // Both pointers are declared outside the if, so that whichever scope is opened lasts until
    // load has returned.
    std::unique_ptr<TSavepointScope> backOutPart;
    if (db->InTransaction())
        backOutPart = std::make_unique<TSavepointScope>(db);
    else
        backOut = std::make_unique<TTransactionScope>(db, StartWriteTransaction(db));
    const TSQLParams job{{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}};
    // A table name can't be a bound parameter, so it goes into the text from this fixed list,
    // while the job and client stay bound.
    for (const char* table : {"LS_MobStats", "LS_Splits", "LS_Moves"})
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)").arg(QLatin1String(table)), job);
    // Starts at the original date, the first day the removed job could have affected.
    RebuildStockedPaddocks(0, &pairs, nullptr, std::floor(double(glsWizardData.GetOriginalDate())), nullptr, false, false);
    // Has to read everything it needs before returning, because the job's rows come back as soon
    // as this function ends.
    load();
}
