// Attribute changes and records, number-change rows, split rows and the attribute lines of the pages.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Reports/StockingCalcs.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/RtlMath.h"

using namespace LsRows;

namespace {

// The match is exact, so a lower-case or padded letter fails it. AttributeChanges passes the
// result on as the display flag of the attributes record it writes.
bool IsAttributeLetter(const QString& letter)
{
    return letter == QLatin1String("B") || letter == QLatin1String("C") || letter == QLatin1String("D");
}

} // namespace

// Ends the stocking row that the mob holds in the paddock and appends a successor with the changed
// measures. A measure of 0 means "not changed" and is filled from the old row, so a real value of
// zero cannot be recorded through this path. When no row is found, nothing is written and the
// caller is not told.
void AttributeChanges(int pdkID, int mobID, TDateTime theDate, const TLSMeasures& measures, double daysIn, int jobNo, int sequence,
                      const QString& recordLetter, bool currentOnly)
{
    const TLSJobPoint job = ResolveLSJob(jobNo, sequence);
    const double day = WholeDay(theDate);
    // With currentOnly a mob that has no current row in the paddock is left alone; without it the
    // newest row by date and sequence within the Current ordering is taken, even if it has been
    // closed.
    const QString sql = currentOnly ? QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID)  AND ([Current] <> 0) "
                                                     "ORDER BY  TheDate DESC, [Sequence] DESC")
                                    : QStringLiteral("SELECT TOP 1 * FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID) ORDER BY [Current] "
                                                     "ASC, TheDate DESC, [Sequence] DESC");
    // The dataset is opened live because the same one is used to edit the old row and then to
    // append the new one.
    auto r = OpenQuery(sql, {{"PdkID", pdkID}, {"MobID", mobID}}, ooLive | ooReRaise);
    if (r->IsEmpty())
        return;
    // A daysIn of exactly -1 asks for the days to be worked out from the date of the found row: a
    // row of 3 March changed on 10 March gives 7. Other values, 0 included, are used as passed.
    const double days = daysIn == -1 ? day - WholeDay(Date(r.get(), "TheDate")) : daysIn;
    // The letter of the last changed measure in the order condition score, livestock units, weight.
    QString letter = recordLetter;
    // The three blocks run in the order of rising priority, since each changed measure overwrites
    // the letter of the one before. A change of condition score 3 and weight 45 ends as "B"; with
    // no change at all the caller's recordLetter stands.
    double cs = measures.CS;
    if (cs != 0)
        letter = QStringLiteral("C");
    else
        cs = Number(r.get(), "CsIn");
    double dse = measures.DSE;
    if (dse != 0) {
        letter = QStringLiteral("D");
    } else {
        dse = Number(r.get(), "DSE");
        // A row that holds no livestock units either falls back to the default rating of the mob,
        // so the new row does not inherit the zero.
        if (dse == 0)
            dse = MobDefaultRating(mobID);
    }
    double bw = measures.BW;
    if (bw != 0)
        letter = QStringLiteral("B");
    else
        bw = Number(r.get(), "BodyWgt");

    // What the new row takes over from the old one has to be copied here, before Append: from then
    // on the dataset stands on the new record and reads of r would no longer give the old values.
    TChainRow row = NewChainRow(job, day, pdkID, mobID);
    row.ComeFromPdkID = Integer(r.get(), "ComeFromPdkID");
    row.Group = Text(r.get(), "Group");
    row.Tally = Integer(r.get(), "Tally");
    row.Letter = letter;
    row.CsIn = cs;
    row.DSE = dse;
    row.BodyWgt = bw;
    // A row without an arrival date keeps 0 instead of having a day made from an empty date.
    const double arrivedOn = Date(r.get(), "ArrivedOn") > 0 ? WholeDay(Date(r.get(), "ArrivedOn")) : 0;
    r->Edit();
    // The old row is closed with the days worked out above and posted before the append begins.
    CloseChainRow(r.get(), day, pdkID, days);
    r->Post();

    r->Append();
    StampNewRow(r.get());
    WriteChainRow(r.get(), row);
    // The successor starts its own count of days at 0 but keeps the arrival date of the old row,
    // so the change of measures does not look like a new arrival. Both are set after WriteChainRow
    // so that these values are the ones posted.
    SetNumber(r.get(), "DaysIn", 0);
    SetDate(r.get(), "ArrivedOn", arrivedOn, true);
    r->Post();
    ClearEarlierCurrentRows(job.Sequence, mobID, pdkID, day, CurrentClientID());

    // The attributes record gets the completed measures, not the raw ones: a change of weight
    // alone is stored together with the condition score and livestock units carried over. X, Y and
    // Z are cleared and not taken from the caller.
    if (job.OwnJob) {
        TLSMeasures m = measures;
        m.DSE = dse;
        m.CS = cs;
        m.BW = bw;
        m.X = m.Y = m.Z = 0;
        UpdateAttributes(job.JobNo, job.Sequence, mobID, day, pdkID, row.Group, letter, m, IsAttributeLetter(letter), -1);
    }
}

// Settles the livestock units for a weighing before UpdateAttributes stores them. A given value
// wins, then the value of the stocking row, then the default rating of the mob.
double UnitsOfWeighing(int mobID, int pdkID, double dse, double bw)
{
    // A returned 0 is deliberate when units follow weight: UpdateAttributes sees the 0 and
    // calculates the units from the weight. With the option on, DSE 0 and BW 50 return 0; with it
    // off and a stocking row holding 1.5, the result is 1.5.
    if (dse != 0 || (ProgramOptions.LsAutoUpdateLU && bw > 0))
        return dse;
    auto r = OpenQuery(QStringLiteral("SELECT TOP 1 DSE FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (MobID = :MobID) ORDER BY [Current] ASC, TheDate DESC, "
                                      "[Sequence] DESC"),
                       {{"PdkID", pdkID}, {"MobID", mobID}}, ooReRaise);
    // With no stocking row the 0 goes back as it is, and UpdateAttributes then turns it into 1.
    if (r->IsEmpty())
        return dse;
    const double held = Number(r.get(), "DSE");
    return held != 0 ? held : MobDefaultRating(mobID);
}

// Keeps one record per client, job, mob and paddock by deleting before it inserts, so a repeated
// call replaces the record instead of adding to it. Values missing from the new measures are not
// merged from the old record; callers must pass the full set.
void UpdateAttributes(int jobNo, int sequence, int mobID, TDateTime theDate, int pdkID, const QString& group, const QString& recordLetter,
                      const TLSMeasures& measures, bool display, int clientID)
{
    // Just -1 stands for the current client here; any other number, 0 included, is written as
    // given.
    const int client = clientID == -1 ? CurrentClientID() : clientID;
    double dse = measures.DSE;
    // Zero livestock units are never passed on as "unknown": they are calculated from the weight
    // when the option is on and a weight exists, and are otherwise set to 1.
    if (dse == 0)
        dse = ProgramOptions.LsAutoUpdateLU && measures.BW > 0 ? CalcLivestockUnitsFromWeight(measures.BW) : 1;
    // Sequence and date are not part of the key, so a record of the same job from another day or
    // sequence is replaced as well. The delete must come before the insert, or it would remove the
    // new record too.
    ExecuteSQL(QStringLiteral("DELETE FROM LS_Attributes WHERE (JobNo = :JobNo) AND (MobID = :MobID) AND (PdkID = :PdkID) AND (ClientID = :ClientID)"),
               {{"JobNo", jobNo}, {"MobID", mobID}, {"PdkID", pdkID}, {"ClientID", client}});
    ExecuteSQL(QStringLiteral("INSERT INTO LS_Attributes (ClientID,JobNo,TheDate,[Sequence],MobID,PdkID,[Group],DSE,CS,BW,MinBW,MaxBW,TallyWeighed,WOSB,"
                              "IsActual,Mated,Wet,Pregnant,OneEmbryo,TwoEmbryos,ThreeEmbryos,FourEmbryos,BCDExcept,X,Y,Z,URI,WeightNameID,AttributeID,"
                              "Display) VALUES (:ClientID,:JobNo,:TheDate,:Sequence,:MobID,:PdkID,:Group,:DSE,:CS,:BW,:MinBW,:MaxBW,:TallyWeighed,"
                              ":WOSB,:IsActual,:Mated,:Wet,:Pregnant,:OneEmbryo,:TwoEmbryos,:ThreeEmbryos,:FourEmbryos,:BCDExcept,:X,:Y,:Z,:URI,"
                              ":WeightNameID,:AttributeID,:Display)"),
               {{"ClientID", client},
                {"JobNo", jobNo},
                {"TheDate", WholeDay(theDate), ftDateTime},
                {"Sequence", sequence},
                {"MobID", mobID},
                {"PdkID", pdkID},
                {"Group", TextOrNull(group)},
                {"DSE", dse},
                {"CS", measures.CS},
                {"BW", measures.BW},
                {"MinBW", measures.MinBW},
                {"MaxBW", measures.MaxBW},
                {"TallyWeighed", int(measures.TallyWeighed)},
                {"WOSB", measures.WOSB},
                {"IsActual", measures.IsActual ? 1 : 0},
                {"Mated", measures.Mated ? 1 : 0},
                {"Wet", measures.Wet ? 1 : 0},
                {"Pregnant", measures.Pregnant ? 1 : 0},
                {"OneEmbryo", measures.OneEmbryo},
                {"TwoEmbryos", measures.TwoEmbryos},
                {"ThreeEmbryos", measures.ThreeEmbryos},
                {"FourEmbryos", measures.FourEmbryos},
                {"BCDExcept", recordLetter},
                {"X", measures.X},
                {"Y", measures.Y},
                {"Z", measures.Z},
                {"URI", NewURI()},
                {"WeightNameID", measures.WeightNameID},
                {"AttributeID", measures.AttributeID},
                {"Display", display ? 1 : 0}});
}

// Returns false and leaves the output arguments untouched when the job has no record for the mob
// and paddock, so callers must set them beforehand or test the result.
bool ReadJobAttributes(int jobNo, int mobID, int pdkID, double& dse, double& cs, double& bw, double& x, double& y, double& z, QString& recordLetter)
{
    auto q = OpenQuery(QStringLiteral("SELECT CS,BW,DSE,BCDExcept,X,Y,Z,AttributeID FROM LS_Attributes WHERE (JobNo = :JobNo) AND (MobID = :MobID) AND "
                                      "(PdkID = :PdkID)"),
                       {{"JobNo", jobNo}, {"MobID", mobID}, {"PdkID", pdkID}}, ooReRaise);
    if (q->IsEmpty())
        return false;
    dse = Number(q.get(), "DSE");
    cs = Number(q.get(), "CS");
    bw = Number(q.get(), "BW");
    x = Number(q.get(), "X");
    y = Number(q.get(), "Y");
    z = Number(q.get(), "Z");
    recordLetter = Text(q.get(), "BCDExcept").trimmed();
    // A blank or null letter is handed back as "#", so after a successful read the caller never
    // gets an empty one.
    if (recordLetter.isEmpty())
        recordLetter = QStringLiteral("#");
    return true;
}

// Looks at the job held in glsWizardData, not at a job passed in, so that must be set first. The
// letter of the record does not matter; a record of any kind counts.
bool JobHasAttributes(int mobID, int pdkID)
{
    auto q = OpenQuery(QStringLiteral("SELECT JobNo FROM LS_Attributes WHERE (JobNo = :JobNo) AND (MobID = :MobID) AND (PdkID = :PdkID)"),
                       {{"JobNo", glsWizardData.JobNo}, {"MobID", mobID}, {"PdkID", pdkID}}, ooReRaise);
    return !q->IsEmpty();
}

// Adds a statistics row on each call and, unlike UpdateAttributes, removes nothing first, so
// calling it twice for one event stores the event twice.
void UpdateMobStatistics(int jobNo, int sequence, int activityID, TDateTime theDate, int mobID, int pdkID, const TLSMobStatistics& s, int clientID)
{
    // An invalid mob ends in a message and a plain return, without an exception, so the caller
    // carries on as if the row had been written.
    if (!IsValidID(mobID)) {
        ShowInfoMessage(QStringLiteral("Livestock..."), QStringLiteral("Problem"),
                        QStringLiteral("Error : Unable to udpate \"Mob Statistics\" table - invalid \"MobID\"\n\n...in function : Update Mob Statistics\""), 1,
                        2);
        return;
    }
    // Job and sequence are replaced independently: a valid job with an invalid sequence keeps its
    // job number and gets a fresh sequence. The new keys are not returned, so a caller that needs
    // them must create them itself.
    const int job = IsValidID(jobNo) ? jobNo : GetNextPrimaryID();
    const int seq = IsValidID(sequence) ? sequence : GetNextPrimaryID();
    const int client = IsValidID(clientID) ? clientID : CurrentClientID();
    // The single Weight parameter fills both AveWeight and AvgWeight, which keeps the two columns
    // equal. SRSubCatID and YearNumber are fixed at 0 in the statement.
    ExecuteSQL(QStringLiteral("INSERT INTO LS_MobStats ([ClientID],[JobNo], [Sequence], [ActivityID], [TheDate], [MobID], [Group], [Corrections], "
                              "[Rations],  [Deaths], [Losses], [Strays], [PdkID], [Transfers], [CurrentMobTally], [Comments], [SRSubCatID],  [YearNumber], "
                              "[Add], [Remove], [DeathsSA], [DeathsReinst], [RationsSA], [RationsReinst],  [LossesSA], [Found], [StraysIn], [StraysOut], "
                              "[LastEdited], [SANID], [LotNumber], [AveWeight], [AvgWeight],  [BreedID], [MarketCategoryID], [SelectByIAR], [URI]) VALUES "
                              "(:ClientID, :JobNo, :Sequence, :ActivityID, :TheDate, :MobID, :Group, :Corrections, :Rations, :Deaths, :Losses, :Strays, "
                              ":PdkID, :Transfers, :CurrentMobTally, :Comments, 0, 0, :Add, :Remove, :DeathsSA, :DeathsReinst, :RationsSA, "
                              ":RationsReinst, :LossesSA, :Found, :StraysIn, :StraysOut, :LastEdited, :SANID, :LotNumber, :Weight, :Weight, :BreedID, "
                              ":MarketCategoryID, :SelectByIAR, :URI)"),
               {{"ClientID", client},
                {"JobNo", job},
                {"Sequence", seq},
                {"ActivityID", activityID},
                {"TheDate", WholeDay(theDate), ftDateTime},
                {"MobID", mobID},
                {"Group", TextOrNull(s.Group)},
                {"Corrections", s.Corrections},
                {"Rations", s.Rations},
                {"Deaths", s.Deaths},
                {"Losses", s.Losses},
                {"Strays", s.Strays},
                {"PdkID", pdkID},
                {"Transfers", s.Transfers},
                {"CurrentMobTally", s.CurrentMobTally},
                {"Comments", TextOrNull(s.Comments)},
                {"Add", s.Add},
                {"Remove", s.Remove},
                {"DeathsSA", s.DeathsSA},
                {"DeathsReinst", s.DeathsReinst},
                {"RationsSA", s.RationsSA},
                {"RationsReinst", s.RationsReinst},
                {"LossesSA", s.LossesSA},
                {"Found", s.Found},
                {"StraysIn", s.StraysIn},
                {"StraysOut", s.StraysOut},
                {"LastEdited", s.LastEdited, ftDateTime},
                {"SANID", s.SANID},
                {"LotNumber", TextOrNull(s.LotNumber)},
                {"Weight", s.Weight},
                {"BreedID", s.BreedID},
                {"MarketCategoryID", s.MarketCategoryID},
                {"SelectByIAR", s.SelectByIAR ? 1 : 0},
                {"URI", NewURI()}});
}

void AddSplitRecord(int jobNo, int sequence, int mobID, TDateTime theDate, int goneToMobID, int tally, int currentMobTally, int pdkID,
                    int goneToPdkID, const QString& group, const QString& lotNumber, const QString& subCatID, const QString& srYearBorn,
                    int breedID, double averageLiveweight, TDateTime lastEdited, int sanID)
{
    // The condition is meant to match no row; the query serves to open a live dataset with the
    // columns of the table, to which the split is appended.
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_Splits WHERE JobNo = -999"), ooLive | ooReRaise);
    q->Append();
    StampNewRow(q.get());
    SetInteger(q.get(), "JobNo", jobNo);
    SetInteger(q.get(), "Sequence", sequence);
    SetDate(q.get(), "TheDate", WholeDay(theDate));
    SetInteger(q.get(), "MobID", mobID);
    SetInteger(q.get(), "PdkID", pdkID);
    SetInteger(q.get(), "GoneToMobID", goneToMobID);
    SetInteger(q.get(), "GoneToPdkID", goneToPdkID);
    SetInteger(q.get(), "Tally", tally);
    SetInteger(q.get(), "CurrentMobTally", currentMobTally);
    SetText(q.get(), "Group", group);
    SetText(q.get(), "LotNumber", lotNumber);
    SetText(q.get(), "SubCatID", subCatID);
    SetText(q.get(), "SRYearBorn", srYearBorn);
    SetInteger(q.get(), "BreedID", breedID);
    SetNumber(q.get(), "AverageLiveweight", averageLiveweight);
    // An invalid SANID or an empty LastEdited is skipped, not written, so the field stays as
    // StampNewRow and the append left it.
    if (IsValidID(sanID))
        SetInteger(q.get(), "SANID", sanID);
    if (lastEdited > 0)
        SetDate(q.get(), "LastEdited", lastEdited);
    q->Post();
}

// --- attribute lines -----------------------------------------------------------------------------------

void LoadAttributeLineFromJob(int lineNo, int jobNo, int mobID, int pdkID, int fallbackJobNo, const QString& srYearBorn)
{
    // The job's rows are read from the dataset and written into the work table with their values bound,
    // so that the dataset may be a file or a database on the server.
    const int job = jobNo == 0 ? fallbackJobNo : jobNo;
    // Weighings alone are loaded, those with the letter "B". Records without a birth year match
    // whatever srYearBorn is asked for, which matters because UpdateAttributes does not fill that
    // column.
    auto q = OpenQuery(QStringLiteral("SELECT JobNo,TallyWeighed,BW,MinBW,MaxBW,DSE,CS,Wet,WOSB,WeightNameID,IsActual,MobID,PdkID FROM LS_Attributes "
                                      "WHERE (JobNo = :JobNo) AND (MobID = :MobID) AND (PdkID = :PdkID) AND (BCDExcept = :Letter) AND (SRYearBorn = "
                                      ":SRYearBorn OR SRYearBorn IS NULL) "),
                       {{"JobNo", job}, {"MobID", mobID}, {"PdkID", pdkID}, {"Letter", QStringLiteral("B")}, {"SRYearBorn", srYearBorn}}, ooReRaise);
    // Rows are added to the line without clearing it, so loading several jobs into one lineNo
    // collects them there, and loading the same job twice doubles its tally in
    // CheckAttributeLineTally.
    for (q->First(); !q->Eof(); q->Next())
        ExecuteWorkSQL(QStringLiteral("INSERT INTO LSAttributes ([LineNo],JobNo,Tally,AveWeight,MinWeight,MaxWeight,DSE,CS,Wet,WOSB,WeightNameID,IsActual,"
                                      "MobID,PdkID) VALUES (:LineNo,:JobNo,:Tally,:AveWeight,:MinWeight,:MaxWeight,:DSE,:CS,:Wet,:WOSB,:WeightNameID,"
                                      ":IsActual,:MobID,:PdkID)"),
                       {{"LineNo", lineNo},
                        {"JobNo", Integer(q.get(), "JobNo")},
                        {"Tally", Integer(q.get(), "TallyWeighed")},
                        {"AveWeight", Number(q.get(), "BW")},
                        {"MinWeight", Number(q.get(), "MinBW")},
                        {"MaxWeight", Number(q.get(), "MaxBW")},
                        {"DSE", Number(q.get(), "DSE")},
                        {"CS", Number(q.get(), "CS")},
                        {"Wet", Integer(q.get(), "Wet")},
                        {"WOSB", Number(q.get(), "WOSB")},
                        {"WeightNameID", Integer(q.get(), "WeightNameID")},
                        {"IsActual", Flag(q.get(), "IsActual"), ftBoolean},
                        {"MobID", Integer(q.get(), "MobID")},
                        {"PdkID", Integer(q.get(), "PdkID")}});
}

// Adds the weighed tally of another job to a line already loaded: a line of 40 and a job of 25
// give 65. Weights and scores of the line stay as they are. If the line has no row in the work
// table, the update changes nothing.
void AddJobTallyWeighedToLine(int lineNo, int jobNo, int mobID, int pdkID)
{
    auto q = OpenQuery(QStringLiteral("SELECT TallyWeighed FROM LS_Attributes WHERE (JobNo = :JobNo) AND (MobID = :MobID) AND (PdkID = :PdkID) AND "
                                      "(BCDExcept = :Letter)"),
                       {{"JobNo", jobNo}, {"MobID", mobID}, {"PdkID", pdkID}, {"Letter", QStringLiteral("B")}}, ooReRaise);
    // Without a weighing for the job the line keeps its tally.
    if (q->IsEmpty())
        return;
    ExecuteWorkSQL(QStringLiteral("UPDATE LSAttributes SET Tally = Tally + :Tally WHERE ([LineNo] = :LineNo)"),
                   {{"Tally", Integer(q.get(), "TallyWeighed")}, {"LineNo", lineNo}});
}

void ReadAttributeLine(int lineNo, TLSAttributeLine& line)
{
    // The line is reset before the query, so a missing row gives default values and not those left
    // from an earlier read.
    line = TLSAttributeLine();
    auto q = OpenQueryOn(TavWorkDBName,
                         QStringLiteral("SELECT Tally,AveWeight,MinWeight,MaxWeight,DSE,CS,Wet,WOSB,WeightNameID,IsActual FROM LSAttributes WHERE ([LineNo] = "
                                        ":LineNo)"),
                         {{"LineNo", lineNo}}, ooReRaise);
    if (q->IsEmpty())
        return;
    // One row is read even if several share the line number; the query has no order, so which one
    // is not fixed.
    line.Tally = Integer(q.get(), "Tally");
    line.AveWeight = Number(q.get(), "AveWeight");
    line.MinWeight = Number(q.get(), "MinWeight");
    line.MaxWeight = Number(q.get(), "MaxWeight");
    line.DSE = Number(q.get(), "DSE");
    line.CS = Number(q.get(), "CS");
    line.Wet = Integer(q.get(), "Wet");
    line.WOSB = Number(q.get(), "WOSB");
    line.WeightNameID = Integer(q.get(), "WeightNameID");
    line.IsActual = Flag(q.get(), "IsActual");
}

// Tests the sum over the rows of the line, not each row: with a maximum of 100, tallies of 60 and
// 40 pass while 60 and 41 fail.
bool CheckAttributeLineTally(int lineNo, int maximum)
{
    const Variant sum = GetValueFromSQL(QStringLiteral("SELECT SUM(TALLY) FROM LSAttributes WHERE [LineNo] = :LineNo"), {{"LineNo", lineNo}}, Variant(),
                                        TavWorkDBName);
    // SUM over no rows gives null, which counts as 0, so an empty line passes for any maximum that
    // is not negative.
    const int tally = VarIsNull(sum) ? 0 : sum.toInt();
    return tally >= 0 && tally <= maximum;
}

// Scales a weighed tally to the part of the mob concerned: 50 weighed out of a total of 200, for a
// part of 80, gives 20. A total or part of zero or less means there is no split, and the tally
// comes back whole.
int ShareOfTallyWeighed(int tally, int total, int part)
{
    // The product is formed in double, so large tallies cannot overflow an int. A small share can
    // round down to nothing: 1 weighed, total 10, part 2 gives 0.2 and so 0.
    if (total > 0 && part > 0)
        return int(Round(double(tally) * part / total));
    return tally;
}

// Writes the rows of a page line as the attributes of the job, unless the job already has some.
// The outputs dse and cs hold the values of the last row read, as entered on the line, before
// UnitsOfWeighing fills in a missing DSE.
void WriteJobAttributesFromLine(int lineNo, int mobID, int pdkID, int total, int part, double& dse, double& cs, bool display,
                                bool alsoAttributeChanges)
{
    dse = 0;
    cs = 0;
    // Existing attributes are kept and the outputs stay 0. The test runs once, before the loop, so
    // a record written for the first row does not stop the rows after it.
    if (JobHasAttributes(mobID, pdkID))
        return;
    auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT * FROM LSAttributes WHERE ([LineNo] = :LineNo)"), {{"LineNo", lineNo}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        dse = Number(q.get(), "DSE");
        cs = Number(q.get(), "CS");
        const int tally = ShareOfTallyWeighed(Integer(q.get(), "Tally"), total, part);
        // A share of 0 ends the whole run, not just this row; dse and cs have already been set
        // from it.
        if (tally == 0)
            return;
        TLSMeasures m;
        m.DSE = dse;
        m.CS = cs;
        m.BW = Number(q.get(), "AveWeight");
        m.MinBW = Number(q.get(), "MinWeight");
        m.MaxBW = Number(q.get(), "MaxWeight");
        m.TallyWeighed = tally;
        m.AttributeID = Integer(q.get(), "AttributeID");
        if (alsoAttributeChanges) {
            // The change gets its own copy of the measures, so the weight name set for it does not
            // carry over to m.
            TLSMeasures change = m;
            change.WeightNameID = Integer(q.get(), "WeightNameID");
            // The -1 lets AttributeChanges work out the days itself, and the final true limits it
            // to a current row. It runs before UnitsOfWeighing, which therefore reads the stocking
            // rows with this change already in them.
            AttributeChanges(pdkID, mobID, glsWizardData.TheDate, change, -1, 0, 0, QStringLiteral("B"), true);
        }
        const TLSJobPoint job = ResolveLSJob(0, 0);
        m.DSE = UnitsOfWeighing(mobID, pdkID, m.DSE, m.BW);
        m.WeightNameID = -1;
        m.Pregnant = true;
        // If AttributeChanges has already stored a record for the same job, this call replaces it,
        // so the two do not pile up. For the same reason a later row of the line replaces an
        // earlier one when both resolve to the same job.
        UpdateAttributes(job.JobNo, job.Sequence, mobID, glsWizardData.TheDate, pdkID, Text(q.get(), "Group"), QStringLiteral("B"), m, display, -1);
    }
}

// For callers that have no use for the livestock units and condition score of the line; both are
// dropped here.
void WriteJobAttributes(int lineNo, int mobID, int pdkID, int total, int part, bool display, bool alsoAttributeChanges)
{
    double dse = 0, cs = 0;
    WriteJobAttributesFromLine(lineNo, mobID, pdkID, total, part, dse, cs, display, alsoAttributeChanges);
}
