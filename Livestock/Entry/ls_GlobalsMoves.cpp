// Moving head of a mob out of and into paddocks, and the movement rows.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

using namespace LsRows;

namespace {

// What a new row takes over from the row it follows.
struct TInherited {
    // These defaults stand when there is no row to follow; a Tally of 0 then makes any head taken
    // out give a negative remainder.
    double DSE = 0;
    double CS = 0;
    double BodyWgt = 0;
    double X = 0, Y = 0, Z = 0;
    QString Group;
    int Tally = 0;
    int ComeFromPdkID = 0;
};

// The livestock units of the row, the default rating for none.
TInherited InheritFrom(TDataSet* row, double defaultDSE)
{
    TInherited in;
    in.DSE = Number(row, "DSE", defaultDSE);
    in.CS = Number(row, "CsIn");
    in.BodyWgt = Number(row, "BodyWgt");
    in.ComeFromPdkID = Integer(row, "ComeFromPdkID");
    in.Group = Text(row, "Group");
    in.Tally = Integer(row, "Tally");
    in.X = Number(row, "X");
    in.Y = Number(row, "Y");
    in.Z = Number(row, "Z");
    return in;
}

// The start of a row as a date-time: its whole day and the time of day of its time.
TDateTime RowStart(TDataSet* row)
{
    // Date and time sit in separate columns. Day 100 with a time of 06:00 (0.25) gives 100.25, so
    // differences between starts count part days.
    return WholeDay(Date(row, "TheDate")) + TimeOfDay(Date(row, "TheTime"));
}

// The job's own row of the mob in the paddock, opened live (empty when the job has none).
std::unique_ptr<TkxQuery> JobRow(int pdkID, int mobID, int jobNo)
{
    // There is no condition on Current, so a row the job has already closed is found as well.
    return OpenQuery(QStringLiteral("SELECT * FROM ls_StkdPdks WHERE (PdkID=:PdkID) AND (MobID = :MobID) AND (jobno=:JobNo)"),
                     {{"PdkID", pdkID}, {"MobID", mobID}, {"JobNo", jobNo}}, ooLive | ooReRaise);
}

// A live query to append a new row of the chain to.
std::unique_ptr<TkxQuery> NewRow()
{
    // The filter yields an empty live set. The query is handed back already in append state, so
    // the caller fills the fields and posts without calling Edit or Append first.
    auto q = OpenQuery(QStringLiteral("SELECT * FROM ls_StkdPdks WHERE (JobNo = -999)"), ooLive | ooReRaise);
    q->Append();
    StampNewRow(q.get());
    return q;
}

// Edits the dataset's row, or appends one stamped with the client and a URI.
void EditOrAppend(TDataSet* row)
{
    // Either way the dataset is left being edited, and the caller has to post it.
    if (row->IsEmpty()) {
        row->Append();
        StampNewRow(row);
    } else {
        row->Edit();
    }
}

void WriteMeasures(TDataSet* row, double x, double y, double z)
{
    // X alone decides for all three: with x 0 and y 5 every one of them is set to null, which also
    // wipes older values from an edited row.
    if (x != 0) {
        SetNumber(row, "X", x);
        SetNumber(row, "Y", y);
        SetNumber(row, "Z", z);
    } else {
        SetNull(row, "X");
        SetNull(row, "Y");
        SetNull(row, "Z");
    }
}

} // namespace

// Adds one movement row to LS_Moves. A database failure is shown and swallowed, so the caller
// carries on with the stock rows; an EAbort is passed on.
void Update_Moves(bool display, int mobID, const QString& group, TDateTime theDate, TDateTime theTime, int jobNo, int sequence, int fromPdkID,
                  int toPdkID, int tally, bool selectByIAR)
{
    try {
        ExecuteSQL(QStringLiteral("INSERT INTO LS_Moves (ClientID,Display,TheDate,TheTime,MobID,[Group],JobNo,[Sequence],FromPdkID,ToPdkID,Tally,SelectByIAR) "
                                  "VALUES (:ClientID,:Display,:TheDate,:TheTime,:MobID,:Group,:JobNo,:Sequence,:FromPdkID,:ToPdkID,:Tally,:SelectByIAR)"),
                   {{"ClientID", CurrentClientID()},
                    {"Display", display, ftBoolean},
                    {"TheDate", WholeDay(theDate), ftDateTime},
                    {"TheTime", TimeOfDay(theTime), ftDateTime},
                    {"MobID", mobID},
                    {"Group", group.isEmpty() ? Variant() : Variant(group)},
                    {"JobNo", jobNo},
                    {"Sequence", sequence},
                    {"FromPdkID", fromPdkID},
                    {"ToPdkID", toPdkID},
                    {"Tally", tally},
                    {"SelectByIAR", selectByIAR, ftBoolean}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Update_Moves"));
    }
}

// Takes head out of a paddock in two steps. The mob's latest row up to the job's point is closed,
// then the job's own row in that paddock is written with what remains, either as the current row
// or, when nothing remains, as a closed one.
void MoveTheseOut(int fromPdkID, int toPdkID, int mobID, TDateTime theDate, TDateTime theTime, const QString& group, int tally, double minDaysIn,
                  bool writeMove, bool display, int jobNo, int sequence, bool selectByIAR, int attributeID)
{
    const TLSJobPoint job = ResolveLSJob(jobNo, sequence);
    const double d = WholeDay(theDate);
    const double t = TimeOfDay(theTime);
    TInherited in;
    in.DSE = MobDefaultRating(mobID);
    double daysIn = minDaysIn;

    {
        // For a job on day 50 with sequence 3, a row of day 50 sequence 3 still qualifies but
        // sequence 4 does not, so later events stay untouched. The enclosing block releases this
        // query before the job's own row, possibly the same record, is opened.
        auto r = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (MobID = :MobID) AND (PdkID = :PdkID)  AND ((TheDate < :TheDate) OR "
                                          "((TheDate = :TheDate) AND ([Sequence] <= :Sequence))) ORDER BY TheDate DESC, [Sequence] DESC, [Current] ASC "),
                           {{"MobID", mobID}, {"PdkID", fromPdkID}, {"TheDate", d, ftDateTime}, {"Sequence", job.Sequence}}, ooLive | ooReRaise);
        if (!r->IsEmpty()) {
            // A start of 100.25 and an exit at 103.75 give 3.5 days. The minimum lifts this only
            // when the row belongs to another job: with minDaysIn 5 it becomes 5, while the job's
            // own row keeps 3.5.
            daysIn = (d + t) - RowStart(r.get());
            if (Integer(r.get(), "JobNo") != job.JobNo && minDaysIn > daysIn)
                daysIn = minDaysIn;
            in = InheritFrom(r.get(), in.DSE);
            // The row's values have been copied out before this edit, since the remainder and the
            // next row are built from them.
            r->Edit();
            CloseChainRow(r.get(), d, toPdkID, daysIn);
            // Closing was given the whole day alone, so the time of day is stored separately.
            SetTime(r.get(), "OutTime", t);
            r->Post();
            if (writeMove)
                Update_Moves(display, mobID, group, theDate, theTime, job.JobNo, job.Sequence, fromPdkID, toPdkID, tally, selectByIAR);
        } else if (writeMove && (mobID == -99 || toPdkID == -99 || fromPdkID == -99)) {
            // With no stock row found, a movement is still recorded if the mob or either paddock
            // is -99; any other move without a row leaves no movement record.
            Update_Moves(display, mobID, group, theDate, theTime, job.JobNo, job.Sequence, fromPdkID, toPdkID, tally, selectByIAR);
        }
    }
    // Taking 45 from 120 leaves 75, and taking all 120 leaves 0. Taking more than stood gives a
    // negative number, which is kept and handled like head left behind.
    const int remainder = in.Tally - tally;

    auto w = JobRow(fromPdkID, mobID, job.JobNo);
    // For a job that is not its own, the stored job attributes are read over the inherited
    // measures. The letter is discarded because the row is marked with # below.
    if (!job.OwnJob) {
        QString letter;
        ReadJobAttributes(job.JobNo, mobID, fromPdkID, in.DSE, in.CS, in.BodyWgt, in.X, in.Y, in.Z, letter);
    }
    TChainRow row = NewChainRow(job, d, fromPdkID, mobID);
    row.Group = in.Group;
    row.Tally = remainder;
    row.Letter = QStringLiteral("#");
    row.CsIn = in.CS;
    row.DSE = in.DSE;
    row.BodyWgt = in.BodyWgt;
    EditOrAppend(w.get());
    if (remainder != 0) {
        // The job's row may hold out fields from the closing above or from an earlier save, and a
        // row with head left must not keep them.
        for (const char* f : {"DaysIn", "OutDate", "OutTime", "GoneToPdkID", "CsOut"})
            SetNull(w.get(), f);
        row.Current = true;
        row.ComeFromPdkID = in.ComeFromPdkID;
    } else {
        // Nothing is left, so this row starts and ends at the same moment. DaysIn therefore
        // carries the days counted from the row before it.
        SetNumber(w.get(), "DaysIn", daysIn);
        SetNumber(w.get(), "CsOut", in.CS);
        SetDate(w.get(), "OutDate", d);
        SetTime(w.get(), "OutTime", t);
        SetInteger(w.get(), "GoneToPdkID", toPdkID);
        row.Current = false;
        row.ComeFromPdkID = fromPdkID;
    }
    WriteChainRow(w.get(), row);
    SetTime(w.get(), "TheTime", t);
    // Unlike WriteMeasures, a zero X leaves the values of an edited row as they are.
    if (in.X != 0) {
        SetNumber(w.get(), "X", in.X);
        SetNumber(w.get(), "Y", in.Y);
        SetNumber(w.get(), "Z", in.Z);
    }
    w->Post();
    if (job.OwnJob)
        UpdateAttributes(job.JobNo, job.Sequence, mobID, d, fromPdkID, row.Group, row.Letter, RowMeasures(row, in.X, in.Y, in.Z, attributeID), false, -1);
}

void MoveTheseOutCurrentJob(int fromPdkID, int toPdkID, int mobID, TDateTime theDate, TDateTime theTime, const QString& group, int tally,
                            double minDaysIn, bool writeMove, bool display, bool selectByIAR)
{
    // Passes job number and sequence as 0 and leaves it to ResolveLSJob to settle the job point.
    MoveTheseOut(fromPdkID, toPdkID, mobID, theDate, theTime, group, tally, minDaysIn, writeMove, display, 0, 0, selectByIAR, 0);
}

// Adds head to a paddock. A current row of the mob there is closed and its tally carried into the
// row written, unless the event falls on that row's exact start in the same job, in which case the
// tally is simply added to it.
void MoveTheseIn(int fromPdkID, int toPdkID, int mobID, TDateTime theDate, TDateTime theTime, int tally, const QString& group, double dse,
                 double bodyWgt, double cs, double daysIn, const QString& recordLetter, double x, double y, double z, int jobNo, int sequence,
                 bool writeAttributes, int attributeID)
{
    const TLSJobPoint job = ResolveLSJob(jobNo, sequence);
    const bool own = job.OwnJob || writeAttributes;
    double d = WholeDay(theDate);
    double t = TimeOfDay(theTime);
    int paddock = toPdkID;
    int comeFrom = fromPdkID;
    Variant arrivedOn = d;
    int newTally = tally;
    // Any letter but # forces a new state of the mob, even at the same moment and in the same job.
    bool changed = recordLetter != QLatin1String("#");
    double daysInValue = daysIn;
    QString letter = recordLetter;
    // Paddock 0 means there is no destination, so no row is written.
    if (toPdkID == 0)
        return;

    auto c = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID)  AND ([Current] <> 0) "
                                      "ORDER BY TheDate DESC, [Sequence] DESC"),
                       {{"PdkID", toPdkID}, {"MobID", mobID}}, ooLive | ooReRaise);
    const bool hasCurrent = !c->IsEmpty();
    if (hasCurrent) {
        const double r = RowStart(c.get());
        // The current row is left open just when the letter is #, no days are given, the moment is
        // exactly its start and the job is the same.
        if (changed || daysIn > 0 || (d + t) - r != 0 || Integer(c.get(), "JobNo") != job.JobNo) {
            c->Edit();
            changed = true;
            newTally += Integer(c.get(), "Tally");
            const double elapsed = (d + t) - r;
            if (elapsed >= 0) {
                // The longer of the two counts: 2.5 days elapsed with daysIn 4 closes the row with
                // 4.
                CloseChainRow(c.get(), d, toPdkID, std::max(elapsed, daysIn));
                SetTime(c.get(), "OutTime", t);
            } else {
                // The event lies before the current row's start: the new row starts where it started.
                d = WholeDay(Date(c.get(), "TheDate"));
                // Taking over the old start time as well makes the closed row end at the moment it
                // began, which matches its 0 days.
                t = TimeOfDay(Date(c.get(), "TheTime"));
                paddock = comeFrom = Integer(c.get(), "PdkID");
                CloseChainRow(c.get(), d, paddock, 0);
                SetTime(c.get(), "OutTime", t);
            }
            // The arrival date of the head already standing is kept; a null one stays null instead
            // of becoming the event's date.
            arrivedOn = IsNull(c.get(), "ArrivedOn") ? Variant() : Variant(WholeDay(Date(c.get(), "ArrivedOn")));
            c->Post();
            // Runs before the new row is written, with the day and paddock as adjusted above.
            ClearEarlierCurrentRows(job.Sequence, mobID, paddock, d, CurrentClientID());
        }
    }

    // The row written: the job's own where there is one, else a new one.
    std::unique_ptr<TkxQuery> other;
    TDataSet* w = nullptr;
    if (changed) {
        // The row just closed is opened again if it is the job's own, so one job does not leave
        // both a closed and a new row for the same stay.
        if (hasCurrent && Integer(c.get(), "PdkID") == toPdkID && Integer(c.get(), "JobNo") == job.JobNo) {
            w = c.get();
            w->Edit();
        } else {
            other = NewRow();
            w = other.get();
        }
    } else if (!hasCurrent) {
        other = JobRow(toPdkID, mobID, job.JobNo);
        w = other.get();
        EditOrAppend(w);
    } else {
        w = c.get();
        w->Edit();
        // The current row was not closed above, so its tally has not been counted yet and is added
        // here.
        newTally += Integer(w, "Tally");
    }

    // The row may be the one closed a moment ago, so its out fields are emptied first and filled
    // again below if no head are left.
    for (const char* f : {"OutDate", "OutTime", "GoneToPdkID", "CsOut"})
        SetNull(w, f);
    if (newTally > 0) {
        daysInValue = 0;
    } else {
        // The mob has left, or more left than stood: a negative tally stays current with its out-date.
        SetInteger(w, "GoneToPdkID", toPdkID);
        SetDate(w, "OutDate", d);
        SetTime(w, "OutTime", t);
    }
    // writeAttributes lets a caller have its own measures used and stored for a job that is not
    // its own; without it the stored ones are read over the arguments.
    if (!own)
        ReadJobAttributes(job.JobNo, mobID, toPdkID, dse, cs, bodyWgt, x, y, z, letter);
    TChainRow row = NewChainRow(job, d, paddock, mobID);
    row.ComeFromPdkID = comeFrom;
    row.Group = group;
    row.Tally = newTally;
    // 40 standing with -40 gives 0 and a row that is not current, while -50 gives -10 and remains
    // current.
    row.Current = newTally != 0;
    row.Letter = letter;
    row.CsIn = cs;
    row.DSE = dse != 0 ? dse : MobDefaultRating(mobID);
    row.BodyWgt = bodyWgt;
    WriteChainRow(w, row);
    // A positive tally has set the days to 0 above, so a row with head in it has a null DaysIn.
    if (daysInValue > 0)
        SetNumber(w, "DaysIn", daysInValue);
    else
        SetNull(w, "DaysIn");
    SetTime(w, "TheTime", t);
    SetDate(w, "ArrivedOn", VarIsNull(arrivedOn) ? 0 : arrivedOn.toDouble(), true);
    WriteMeasures(w, x, y, z);
    w->Post();

    if (own) {
        const bool display = letter == QLatin1String("B") || letter == QLatin1String("C") || letter == QLatin1String("D");
        UpdateAttributes(job.JobNo, job.Sequence, mobID, d, toPdkID, row.Group, letter, RowMeasures(row, x, y, z, attributeID), display, -1);
    }
}
