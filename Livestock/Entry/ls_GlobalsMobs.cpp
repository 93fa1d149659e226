// New mobs in a paddock and group renames.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

using namespace LsRows;

namespace {

// The livestock units of a row: the value when there is one, else the fallback.
double RowDSE(TDataSet* row, double fallback)
{
    const double dse = Number(row, "DSE", -1);
    return IsNull(row, "DSE") || dse == -1 ? fallback : dse;
}

} // namespace

void CreateNewMob(int pdkID, int mobID, const QString& group, TDateTime theDate, int tally, const QString& recordLetter, int jobNo, int sequence,
                  int clientID, double dse, double cs)
{
    const int client = clientID == 0 ? CurrentClientID() : clientID;
    const TLSJobPoint job = ResolveLSJob(jobNo, sequence);
    if (dse == 0)
        dse = MobDefaultRating(mobID);
    double date = WholeDay(theDate);
    Variant arrivedOn = date;
    int paddock = pdkID;
    int comeFrom = 0;
    int newTally = tally;
    double bodyWgt = 0;

    auto r = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID)  AND ([Current] <> 0)   AND "
                                      "(ClientID = :ClientID) ORDER BY TheDate DESC, [Sequence] DESC"),
                       {{"PdkID", pdkID}, {"MobID", mobID}, {"ClientID", client}}, ooLive | ooReRaise);
    std::unique_ptr<TkxQuery> other;
    TDataSet* w = nullptr;
    if (!r->IsEmpty()) {
        newTally = Integer(r.get(), "Tally") + tally;
        const double daysIn = date - WholeDay(Date(r.get(), "TheDate"));
        r->Edit();
        SetNumber(r.get(), "CsOut", Number(r.get(), "CsIn"));
        if (daysIn >= 0) {
            SetDate(r.get(), "OutDate", date);
            SetInteger(r.get(), "GoneToPdkID", pdkID);
            SetFlag(r.get(), "Current", false);
            SetNumber(r.get(), "DaysIn", daysIn);
            dse = RowDSE(r.get(), dse);
            cs = Number(r.get(), "CsIn");
            bodyWgt = Number(r.get(), "BodyWgt");
        } else {
            // The new row would start before the current one: it starts where that one started.
            date = WholeDay(Date(r.get(), "TheDate"));
            SetDate(r.get(), "OutDate", date);
            paddock = comeFrom = Integer(r.get(), "PdkID");
            SetInteger(r.get(), "GoneToPdkID", paddock);
            SetFlag(r.get(), "Current", false);
            SetNumber(r.get(), "DaysIn", 0);
        }
        arrivedOn = IsNull(r.get(), "ArrivedOn") ? Variant() : Variant(Date(r.get(), "ArrivedOn"));
        r->Post();
        if (Integer(r.get(), "JobNo") == job.JobNo) {
            w = r.get();
            w->Edit();
        } else {
            other = OpenQuery(QStringLiteral("SELECT * FROM ls_StkdPdks WHERE (JobNo = -999)"), ooLive | ooReRaise);
            w = other.get();
            w->Append();
            StampNewRow(w);
        }
    } else {
        other = OpenQuery(QStringLiteral("SELECT * FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID) AND (ClientID = :ClientID) AND (JobNo = "
                                         ":JobNo)"),
                          {{"PdkID", pdkID}, {"MobID", mobID}, {"ClientID", client}, {"JobNo", job.JobNo}}, ooLive | ooReRaise);
        w = other.get();
        if (w->IsEmpty()) {
            w->Append();
            StampNewRow(w);
        } else {
            w->Edit();
        }
    }
    SetInteger(w, "ClientID", client);
    SetInteger(w, "JobNo", job.JobNo);
    SetInteger(w, "Sequence", job.Sequence);
    SetNumber(w, "DaysIn", 0);
    for (const char* f : {"OutDate", "GoneToPdkID", "CsOut"})
        SetNull(w, f);
    SetText(w, "BCDExcept", recordLetter);
    SetFlag(w, "Current", true);
    SetInteger(w, "PdkID", paddock);
    SetInteger(w, "MobID", mobID);
    SetInteger(w, "ComeFromPdkID", comeFrom);
    SetText(w, "Group", group);
    SetInteger(w, "Tally", newTally);
    SetNumber(w, "CsIn", cs);
    SetNumber(w, "DSE", dse);
    SetNumber(w, "BodyWgt", bodyWgt);
    SetDate(w, "ArrivedOn", VarIsNull(arrivedOn) ? 0 : WholeDay(arrivedOn.toDouble()), true);
    SetDate(w, "TheDate", date);
    w->Post();
    ClearEarlierCurrentRows(job.Sequence, mobID, paddock, date, client);
}

void LSGroupNameChange(int pdkID, int mobID, const QString& group, TDateTime theDate, int jobNo, int sequence)
{
    const TLSJobPoint job = ResolveLSJob(jobNo, sequence);
    const double date = WholeDay(theDate);
    double dse = MobDefaultRating(mobID);
    double cs = 0, bodyWgt = 0, x = 0, y = 0, z = 0;
    int comeFrom = -1;
    int tally = 0;
    Variant arrivedOn = date;

    auto r = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID)  AND ([Current] <> 0) ORDER BY "
                                      "[Current] ASC, TheDate DESC, [Sequence] DESC"),
                       {{"PdkID", pdkID}, {"MobID", mobID}}, ooLive | ooReRaise);
    if (!r->IsEmpty()) {
        const double daysIn = date - WholeDay(Date(r.get(), "TheDate"));
        arrivedOn = IsNull(r.get(), "ArrivedOn") ? Variant() : Variant(Date(r.get(), "ArrivedOn"));
        tally = Integer(r.get(), "Tally");
        dse = RowDSE(r.get(), dse);
        cs = Number(r.get(), "CsIn");
        bodyWgt = Number(r.get(), "BodyWgt");
        comeFrom = Integer(r.get(), "ComeFromPdkID");
        r->Edit();
        SetNumber(r.get(), "CsOut", Number(r.get(), "CsIn"));
        SetDate(r.get(), "OutDate", date);
        SetInteger(r.get(), "GoneToPdkID", pdkID);
        SetFlag(r.get(), "Current", false);
        SetNumber(r.get(), "DaysIn", daysIn);
        r->Post();
    }
    r->Append();
    StampNewRow(r.get());
    SetInteger(r.get(), "JobNo", job.JobNo);
    SetText(r.get(), "BCDExcept", QStringLiteral("G"));
    if (!job.OwnJob) {
        QString letter;
        ReadJobAttributes(job.JobNo, mobID, pdkID, dse, cs, bodyWgt, x, y, z, letter);
    }
    SetInteger(r.get(), "Sequence", job.Sequence);
    SetFlag(r.get(), "Current", true);
    SetInteger(r.get(), "PdkID", pdkID);
    SetInteger(r.get(), "MobID", mobID);
    SetInteger(r.get(), "ComeFromPdkID", comeFrom);
    SetText(r.get(), "Group", group.left(20));
    SetInteger(r.get(), "Tally", tally);
    SetNumber(r.get(), "CsIn", cs);
    SetNumber(r.get(), "DSE", dse);
    SetNumber(r.get(), "BodyWgt", bodyWgt);
    SetNumber(r.get(), "DaysIn", 0);
    SetDate(r.get(), "ArrivedOn", VarIsNull(arrivedOn) ? 0 : WholeDay(arrivedOn.toDouble()), true);
    SetDate(r.get(), "TheDate", date);
    SetNumber(r.get(), "X", x);
    SetNumber(r.get(), "Y", y);
    SetNumber(r.get(), "Z", z);
    r->Post();

    if (job.OwnJob) {
        TLSMeasures m;
        m.DSE = dse;
        m.CS = cs;
        m.BW = bodyWgt;
        m.X = x;
        m.Y = y;
        m.Z = z;
        UpdateAttributes(job.JobNo, job.Sequence, mobID, date, pdkID, group.left(20), QStringLiteral("G"), m, false, -1);
    }
}
