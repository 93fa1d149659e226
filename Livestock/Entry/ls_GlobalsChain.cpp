// The stocked-paddock chain read at a point, and the job and event numbers the routines write under.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

namespace {

// A sequence used as an upper bound: -1 (any negative) stands for the whole day.
int UpperSequence(int sequence)
{
    return sequence < 0 ? 99999999 : sequence;
}

} // namespace

// Works on whole days, with the order of the tests deciding. On lastDate the Current flag alone
// answers, whatever the row's dates say. On other days the stay includes its first day but not its
// last: a closed row in on day 10 and out on day 14 is stocked on 13, not on 14.
bool IsStockedOnDate(bool current, TDateTime inDateTime, TDateTime outDateTime, TDateTime date, TDateTime lastDate)
{
    const double day = std::floor(date);
    const double in = std::floor(inDateTime);
    const double out = std::floor(outDateTime);
    if (day == std::floor(lastDate))
        return current;
    if (in == out)
        return false;
    // A current row counts from its in day onward without its out date being looked at, so an out
    // date of 0 on an open row does no harm here.
    if (in <= day && current)
        return true;
    if (in > day)
        return false;
    return out > day;
}

bool IsRowInForceAt(bool current, int mobID, int pdkID, TDateTime rowDate, TDateTime rowOutDate, TDateTime date, TDateTime lastDate, int sequence,
                    int rowSequence)
{
    const double day = std::floor(date);
    // Dates suffice when no sequence is given, or when the row began on another day and ended
    // before this one. A row out on day 12 is judged by dates for day 15; one out on day 15 itself
    // needs the sequence, since the move may fall before or after the point within that day.
    if (sequence == -1 || (day != std::floor(rowDate) && std::floor(rowOutDate) < day))
        return IsStockedOnDate(current, rowDate, rowOutDate, date, lastDate);
    // Finds one row of this mob and paddock strictly before the point. Current sorts ahead of the
    // date, so date and sequence only rank rows with the same flag.
    auto q = OpenQuery(QStringLiteral("SELECT TOP 1 [Sequence] FROM LS_StkdPdks WHERE (MobID = :MobID) AND (PdkID = :PdkID) AND ((TheDate < :TheDate) "
                                      "OR ((TheDate = :TheDate) AND ([Sequence] < :Sequence))) ORDER BY [Current] ASC, TheDate DESC, [Sequence] DESC"),
                       {{"MobID", mobID}, {"PdkID", pdkID}, {"TheDate", day, ftDateTime}, {"Sequence", sequence}}, ooReRaise);
    return !q->IsEmpty() && LsRows::Integer(q.get(), "Sequence") == rowSequence;
}

// Sets lastDate on both paths, to today when the business unit has no rows; callers hand it on to
// IsRowInForceAt.
bool IsBeforeLastStockEvent(int sequence, TDateTime& lastDate, TDateTime date)
{
    auto q = OpenQuery(QStringLiteral("SELECT TOP 1 TheDate, [Sequence] FROM LS_StkdPdks WHERE (ClientID = :ClientID) ORDER BY TheDate DESC, [Sequence] DESC"),
                       {{"ClientID", CurrentClientID()}}, ooReRaise);
    if (q->IsEmpty()) {
        lastDate = std::floor(double(Date()));
        return false;
    }
    lastDate = std::floor(LsRows::Date(q.get(), "TheDate"));
    const double day = std::floor(date);
    // An equal sequence counts as before the last event. With the last event on day 20 at sequence
    // 500, the point 20/500 gives true and 20/501 false.
    return day < lastDate || (day == lastDate && LsRows::Integer(q.get(), "Sequence") >= UpperSequence(sequence));
}

int GetTallyBeforeSequence(int sequence, int pdkID, int mobID, TDateTime date)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT TOP 1 Tally FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID) AND ((TheDate < :TheDate) OR "
                                            "((TheDate = :TheDate) AND ([Sequence] < :Sequence))) ORDER BY TheDate DESC, [Sequence] DESC"),
                             {{"PdkID", pdkID}, {"MobID", mobID}, {"TheDate", std::floor(date), ftDateTime}, {"Sequence", UpperSequence(sequence)}}, 0);
}

// The row at the point itself and later ones keep their flag. The sequence is used as given, so -1
// does not stand for the whole day here as it does in GetTallyBeforeSequence.
void ClearEarlierCurrentRows(int sequence, int mobID, int pdkID, TDateTime date, int clientID)
{
    ExecuteSQL(QStringLiteral("UPDATE LS_StkdPdks SET [Current] = 0 WHERE ((TheDate < :TheDate) OR ((TheDate = :TheDate) AND ([Sequence] < :Sequence))) "
                              "AND (MobID = :MobID) AND (PdkID = :PdkID) AND ([Current] <> 0) AND (ClientID = :ClientID)"),
               {{"TheDate", std::floor(date), ftDateTime}, {"Sequence", sequence}, {"MobID", mobID}, {"PdkID", pdkID}, {"ClientID", clientID}});
}

TLSJobPoint ResolveLSJob(int jobNo, int sequence)
{
    TLSJobPoint point;
    if (IsValidID(jobNo)) {
        point.JobNo = jobNo;
    } else {
        point.OwnJob = true;
        // The number is kept in the shared wizard data, so later calls without a job reuse it and
        // their rows fall under one job.
        if (!IsValidID(glsWizardData.JobNo))
            glsWizardData.JobNo = GetNextPrimaryID();
        point.JobNo = glsWizardData.JobNo;
    }
    if (IsValidID(sequence)) {
        point.Sequence = sequence;
    } else {
        // Settled apart from the job: an existing job passed without a sequence still takes the
        // wizard's.
        if (!IsValidID(glsWizardData.Sequence))
            glsWizardData.SetSequence(GetNextPrimaryID());
        point.Sequence = glsWizardData.Sequence;
    }
    return point;
}
