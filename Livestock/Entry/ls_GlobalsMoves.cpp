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
    double DSE = 0;
    double CS = 0;
    double BodyWgt = 0;
    double X = 0, Y = 0, Z = 0;
    QString Group;
    int Tally = 0;
    int ComeFromPdkID = 0;
};

TInherited InheritFrom(TDataSet* row, int mobID)
{
    TInherited in;
    in.DSE = Number(row, "DSE", -1);
    if (IsNull(row, "DSE") || in.DSE == -1)
        in.DSE = MobDefaultRating(mobID);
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
    return WholeDay(Date(row, "TheDate")) + TimeOfDay(Date(row, "TheTime"));
}

// The job's own row of the mob in the paddock, opened live (empty when the job has none).
std::unique_ptr<TkxQuery> JobRow(int pdkID, int mobID, int jobNo)
{
    return OpenQuery(QStringLiteral("SELECT * FROM ls_StkdPdks WHERE (PdkID=:PdkID) AND (MobID = :MobID) AND (jobno=:JobNo)"),
                     {{"PdkID", pdkID}, {"MobID", mobID}, {"JobNo", jobNo}}, ooLive | ooReRaise);
}

// A live query to append a new row of the chain to.
std::unique_ptr<TkxQuery> NewRow()
{
    auto q = OpenQuery(QStringLiteral("SELECT * FROM ls_StkdPdks WHERE (JobNo = -999)"), ooLive | ooReRaise);
    q->Append();
    StampNewRow(q.get());
    return q;
}

// Edits the dataset's row, or appends one stamped with the client and a URI.
void EditOrAppend(TDataSet* row)
{
    if (row->IsEmpty()) {
        row->Append();
        StampNewRow(row);
    } else {
        row->Edit();
    }
}

void WriteMeasures(TDataSet* row, double x, double y, double z)
{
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
        auto r = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (MobID = :MobID) AND (PdkID = :PdkID)  AND ((TheDate < :TheDate) OR "
                                          "((TheDate = :TheDate) AND ([Sequence] <= :Sequence))) ORDER BY TheDate DESC, [Sequence] DESC, [Current] ASC "),
                           {{"MobID", mobID}, {"PdkID", fromPdkID}, {"TheDate", d, ftDateTime}, {"Sequence", job.Sequence}}, ooLive | ooReRaise);
        if (!r->IsEmpty()) {
            daysIn = (d + t) - RowStart(r.get());
            if (Integer(r.get(), "JobNo") != job.JobNo && minDaysIn > daysIn)
                daysIn = minDaysIn;
            in = InheritFrom(r.get(), mobID);
            r->Edit();
            SetNumber(r.get(), "DaysIn", daysIn);
            SetFlag(r.get(), "Current", false);
            SetNumber(r.get(), "CsOut", Number(r.get(), "CsIn"));
            SetDate(r.get(), "OutDate", d);
            SetTime(r.get(), "OutTime", t);
            SetInteger(r.get(), "GoneToPdkID", toPdkID);
            r->Post();
            if (writeMove)
                Update_Moves(display, mobID, group, theDate, theTime, job.JobNo, job.Sequence, fromPdkID, toPdkID, tally, selectByIAR);
        } else if (writeMove && (mobID == -99 || toPdkID == -99 || fromPdkID == -99)) {
            Update_Moves(display, mobID, group, theDate, theTime, job.JobNo, job.Sequence, fromPdkID, toPdkID, tally, selectByIAR);
        }
    }
    const int remainder = in.Tally - tally;

    auto w = JobRow(fromPdkID, mobID, job.JobNo);
    if (!job.OwnJob) {
        QString letter;
        ReadJobAttributes(job.JobNo, mobID, fromPdkID, in.DSE, in.CS, in.BodyWgt, in.X, in.Y, in.Z, letter);
    }
    EditOrAppend(w.get());
    SetInteger(w.get(), "JobNo", job.JobNo);
    SetInteger(w.get(), "Sequence", job.Sequence);
    if (remainder != 0) {
        for (const char* f : {"DaysIn", "OutDate", "OutTime", "GoneToPdkID", "CsOut"})
            SetNull(w.get(), f);
        SetFlag(w.get(), "Current", true);
        SetInteger(w.get(), "ComeFromPdkID", in.ComeFromPdkID);
    } else {
        SetNumber(w.get(), "DaysIn", daysIn);
        SetNumber(w.get(), "CsOut", in.CS);
        SetDate(w.get(), "OutDate", d);
        SetTime(w.get(), "OutTime", t);
        SetInteger(w.get(), "GoneToPdkID", toPdkID);
        SetFlag(w.get(), "Current", false);
        SetInteger(w.get(), "ComeFromPdkID", fromPdkID);
    }
    SetDate(w.get(), "TheDate", d);
    SetTime(w.get(), "TheTime", t);
    SetText(w.get(), "BCDExcept", QStringLiteral("#"));
    SetInteger(w.get(), "PdkID", fromPdkID);
    SetInteger(w.get(), "MobID", mobID);
    SetText(w.get(), "Group", in.Group);
    SetInteger(w.get(), "Tally", remainder);
    SetNumber(w.get(), "CsIn", in.CS);
    SetNumber(w.get(), "DSE", in.DSE);
    SetNumber(w.get(), "BodyWgt", in.BodyWgt);
    if (in.X != 0) {
        SetNumber(w.get(), "X", in.X);
        SetNumber(w.get(), "Y", in.Y);
        SetNumber(w.get(), "Z", in.Z);
    }
    w->Post();

    if (job.OwnJob) {
        TLSMeasures m;
        m.DSE = Number(w.get(), "DSE");
        m.CS = Number(w.get(), "CsIn");
        m.BW = Number(w.get(), "BodyWgt");
        m.X = in.X;
        m.Y = in.Y;
        m.Z = in.Z;
        m.AttributeID = attributeID;
        UpdateAttributes(job.JobNo, Integer(w.get(), "Sequence"), mobID, d, fromPdkID, Text(w.get(), "Group"), QStringLiteral("#"), m, false, -1);
    }
}

void MoveTheseOutCurrentJob(int fromPdkID, int toPdkID, int mobID, TDateTime theDate, TDateTime theTime, const QString& group, int tally,
                            double minDaysIn, bool writeMove, bool display, bool selectByIAR)
{
    MoveTheseOut(fromPdkID, toPdkID, mobID, theDate, theTime, group, tally, minDaysIn, writeMove, display, 0, 0, selectByIAR, 0);
}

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
    bool changed = recordLetter != QLatin1String("#");
    double daysInValue = daysIn;
    QString letter = recordLetter;
    if (toPdkID == 0)
        return;

    auto c = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID)  AND ([Current] <> 0) "
                                      "ORDER BY TheDate DESC, [Sequence] DESC"),
                       {{"PdkID", toPdkID}, {"MobID", mobID}}, ooLive | ooReRaise);
    const bool hasCurrent = !c->IsEmpty();
    if (hasCurrent) {
        const double r = RowStart(c.get());
        if (changed || daysIn > 0 || (d + t) - r != 0 || Integer(c.get(), "JobNo") != job.JobNo) {
            c->Edit();
            changed = true;
            newTally += Integer(c.get(), "Tally");
            const double elapsed = (d + t) - r;
            if (elapsed >= 0) {
                SetNumber(c.get(), "DaysIn", std::max(elapsed, daysIn));
                SetInteger(c.get(), "GoneToPdkID", toPdkID);
                SetNumber(c.get(), "CsOut", Number(c.get(), "CsIn"));
                SetDate(c.get(), "OutDate", d);
                SetTime(c.get(), "OutTime", t);
            } else {
                // The event lies before the current row's start: the new row starts where it started.
                d = WholeDay(Date(c.get(), "TheDate"));
                t = TimeOfDay(Date(c.get(), "TheTime"));
                SetDate(c.get(), "OutDate", d);
                SetTime(c.get(), "OutTime", t);
                SetNumber(c.get(), "DaysIn", 0);
                paddock = comeFrom = Integer(c.get(), "PdkID");
                SetInteger(c.get(), "GoneToPdkID", paddock);
                SetNumber(c.get(), "CsOut", Number(c.get(), "CsIn"));
            }
            SetFlag(c.get(), "Current", false);
            arrivedOn = IsNull(c.get(), "ArrivedOn") ? Variant() : Variant(WholeDay(Date(c.get(), "ArrivedOn")));
            c->Post();
            ClearEarlierCurrentRows(job.Sequence, mobID, paddock, d, CurrentClientID());
        }
    }

    // The row written: the job's own where there is one, else a new one.
    std::unique_ptr<TkxQuery> other;
    TDataSet* w = nullptr;
    if (changed) {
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
        newTally += Integer(w, "Tally");
    }

    SetInteger(w, "JobNo", job.JobNo);
    SetInteger(w, "Sequence", job.Sequence);
    SetText(w, "Group", group);
    SetInteger(w, "Tally", newTally);
    SetFlag(w, "Current", newTally != 0);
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
    if (!own)
        ReadJobAttributes(job.JobNo, mobID, toPdkID, dse, cs, bodyWgt, x, y, z, letter);
    if (daysInValue > 0)
        SetNumber(w, "DaysIn", daysInValue);
    else
        SetNull(w, "DaysIn");
    SetNumber(w, "CsIn", cs);
    SetNumber(w, "DSE", dse != 0 ? dse : MobDefaultRating(mobID));
    SetNumber(w, "BodyWgt", bodyWgt);
    SetDate(w, "TheDate", d);
    SetTime(w, "TheTime", t);
    SetText(w, "BCDExcept", letter);
    SetInteger(w, "PdkID", paddock);
    SetInteger(w, "MobID", mobID);
    SetInteger(w, "ComeFromPdkID", comeFrom);
    if (VarIsNull(arrivedOn))
        SetNull(w, "ArrivedOn");
    else
        SetDate(w, "ArrivedOn", arrivedOn.toDouble());
    WriteMeasures(w, x, y, z);
    w->Post();

    if (own) {
        TLSMeasures m;
        m.DSE = Number(w, "DSE");
        m.CS = Number(w, "CsIn");
        m.BW = Number(w, "BodyWgt");
        m.X = x;
        m.Y = y;
        m.Z = z;
        m.AttributeID = attributeID;
        const bool display = letter == QLatin1String("B") || letter == QLatin1String("C") || letter == QLatin1String("D");
        UpdateAttributes(job.JobNo, Integer(w, "Sequence"), mobID, Date(w, "TheDate"), toPdkID, Text(w, "Group"), letter, m, display, -1);
    }
}
