// New mobs in a paddock and group renames.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"

using namespace LsRows;

// Puts head of a mob into a paddock. If the mob already has a current row there, that row is
// closed and its tally, arrival date and, in the normal case, its measures carry over into the row
// written for this job. Otherwise the job's own row is edited, or a new one appended.
void CreateNewMob(int pdkID, int mobID, const QString& group, TDateTime theDate, int tally, const QString& recordLetter, int jobNo, int sequence,
                  int clientID, double dse, double cs)
{
    const int client = clientID == 0 ? CurrentClientID() : clientID;
    const TLSJobPoint job = ResolveLSJob(jobNo, sequence);
    TChainRow row = NewChainRow(job, theDate, pdkID, mobID);
    row.Group = group;
    row.Tally = tally;
    row.Letter = recordLetter;
    row.CsIn = cs;
    // A dse of 0 counts as not given and falls back to the mob's default rating.
    row.DSE = dse == 0 ? MobDefaultRating(mobID) : dse;
    Variant arrivedOn = row.TheDate;

    auto r = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID)  AND ([Current] <> 0)   AND "
                                      "(ClientID = :ClientID) ORDER BY TheDate DESC, [Sequence] DESC"),
                       {{"PdkID", pdkID}, {"MobID", mobID}, {"ClientID", client}}, ooLive | ooReRaise);
    std::unique_ptr<TkxQuery> other;
    TDataSet* w = nullptr;
    if (!r->IsEmpty()) {
        // The new head join those standing: 40 current plus a tally of 10 gives a row of 50.
        row.Tally += Integer(r.get(), "Tally");
        const double daysIn = row.TheDate - WholeDay(Date(r.get(), "TheDate"));
        r->Edit();
        // With the current row starting on day 100, an event on day 103 closes it after 3 days. An
        // event on day 98 gives -2 and takes the other branch, where the new row starts on day 100
        // and the old one closes with 0 days.
        if (daysIn >= 0) {
            CloseChainRow(r.get(), row.TheDate, pdkID, daysIn);
            // The standing row's rating, condition and weight replace the caller's dse and cs
            // here; the caller's rating remains just as the fallback.
            row.DSE = Number(r.get(), "DSE", row.DSE);
            row.CsIn = Number(r.get(), "CsIn");
            row.BodyWgt = Number(r.get(), "BodyWgt");
        } else {
            // The new row would start before the current one: it starts where that one started.
            row.TheDate = WholeDay(Date(r.get(), "TheDate"));
            row.PdkID = row.ComeFromPdkID = Integer(r.get(), "PdkID");
            CloseChainRow(r.get(), row.TheDate, row.PdkID, 0);
        }
        arrivedOn = IsNull(r.get(), "ArrivedOn") ? Variant() : Variant(Date(r.get(), "ArrivedOn"));
        r->Post();
        // When the current row belongs to this same job it is edited again in place, so the job
        // does not get a second row.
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
        // With no current row the job may still have a row here that is no longer current; it is
        // edited rather than duplicated.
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
    // Overwrites the client stamped on a new row, because clientID may name a client other than
    // the current one.
    SetInteger(w, "ClientID", client);
    WriteChainRow(w, row);
    SetNumber(w, "DaysIn", 0);
    // The row may be the one just closed above, so its out fields must be emptied before it stands
    // as the current row.
    for (const char* f : {"OutDate", "GoneToPdkID", "CsOut"})
        SetNull(w, f);
    SetDate(w, "ArrivedOn", VarIsNull(arrivedOn) ? 0 : WholeDay(arrivedOn.toDouble()), true);
    w->Post();
    ClearEarlierCurrentRows(job.Sequence, mobID, row.PdkID, row.TheDate, client);
}

// Renames a group without moving any head: the current row is closed into its own paddock and a
// row with the new name and letter G takes over its tally and origin.
void LSGroupNameChange(int pdkID, int mobID, const QString& group, TDateTime theDate, int jobNo, int sequence)
{
    const TLSJobPoint job = ResolveLSJob(jobNo, sequence);
    TChainRow row = NewChainRow(job, theDate, pdkID, mobID);
    row.ComeFromPdkID = -1;
    // Group names are cut to 20 characters before they are stored.
    row.Group = group.left(20);
    row.Letter = QStringLiteral("G");
    row.DSE = MobDefaultRating(mobID);
    double x = 0, y = 0, z = 0;
    Variant arrivedOn = row.TheDate;

    auto r = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID)  AND ([Current] <> 0) ORDER BY "
                                      "[Current] ASC, TheDate DESC, [Sequence] DESC"),
                       {{"PdkID", pdkID}, {"MobID", mobID}}, ooLive | ooReRaise);
    if (!r->IsEmpty()) {
        arrivedOn = IsNull(r.get(), "ArrivedOn") ? Variant() : Variant(Date(r.get(), "ArrivedOn"));
        row.Tally = Integer(r.get(), "Tally");
        row.DSE = Number(r.get(), "DSE", row.DSE);
        row.CsIn = Number(r.get(), "CsIn");
        row.BodyWgt = Number(r.get(), "BodyWgt");
        row.ComeFromPdkID = Integer(r.get(), "ComeFromPdkID");
        r->Edit();
        // A row that began on day 200 and is renamed on day 212 closes with 12 days.
        CloseChainRow(r.get(), row.TheDate, pdkID, row.TheDate - WholeDay(Date(r.get(), "TheDate")));
        r->Post();
    }
    // A job that is not its own brings its measures from the stored job attributes, while an own
    // job writes its measures back at the end. The letter read here is dropped, so the row keeps
    // G.
    if (!job.OwnJob) {
        QString letter;
        ReadJobAttributes(job.JobNo, mobID, pdkID, row.DSE, row.CsIn, row.BodyWgt, x, y, z, letter);
    }
    // The closed row is already posted, so the same live dataset can take the new row, whether or
    // not the query found anything.
    r->Append();
    StampNewRow(r.get());
    WriteChainRow(r.get(), row);
    SetNumber(r.get(), "DaysIn", 0);
    SetDate(r.get(), "ArrivedOn", VarIsNull(arrivedOn) ? 0 : WholeDay(arrivedOn.toDouble()), true);
    SetNumber(r.get(), "X", x);
    SetNumber(r.get(), "Y", y);
    SetNumber(r.get(), "Z", z);
    r->Post();
    if (job.OwnJob)
        UpdateAttributes(job.JobNo, job.Sequence, mobID, row.TheDate, pdkID, row.Group, row.Letter, RowMeasures(row, x, y, z, 0), false, -1);
}
