/*
 * Seeds a small farm, posts livestock jobs through the program's own routines and reads the tables
 * back as text rows to compare. The jobs share the global glsWizardData: each starts with NewJob,
 * writes its stock rows, and then adds any number or split row under the same job and sequence.
 * That job number stays in glsWizardData until the next job, so a test can read it straight after
 * posting. Two helpers set up less usual conditions: rebuild markers in both databases, and a
 * trigger that makes chain inserts fail.
 */
#include "tests/Livestock/Entry/LivestockFixture.h"

#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/PgEngine.h"
#include "tests/Support/ServerTestSupport.h"

void LivestockFixture::SetUp()
{
    MaintenanceFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the seeding would run against a dataset that may not be open.
    if (HasFatalFailure())
        return;
    glsWizardData.Reset();
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
    // Every area is 10, which keeps rates easy to work out: 10 ewes rated 2 in Creek make 10 * 2 /
    // 10 = 2.0 units an area.
    for (const auto& [id, name] : {std::pair{Creek, "Creek"}, std::pair{Flat, "Flat"}, std::pair{Hill, "Hill"}})
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, DseArea, IsCurrent) VALUES (1, %1, 1, '%2', 10, 10, 10, True)")
                 .arg(id)
                 .arg(QString::fromLatin1(name)));
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType, DefaultLSUnitRating, IncludeInPickLists) VALUES (1, 1, 'Sheep', 1, "
                        "2, True)"));
    Exec(QStringLiteral("INSERT INTO LS_SubCats (ClientID, CatID, SubCatID, SubCategory, IsABreeder) VALUES (1, 1, 'E', 'Ewes', True)"));
    // The second placeholder appears twice, so EWE19 gives both the code and the nickname 'Mob
    // EWE19'. Expected texts in the tests rely on that pattern.
    for (const auto& [id, code] : {std::pair{Ewes, "EWE19"}, std::pair{Hoggets, "HOG20"}, std::pair{Lambs, "LAM21"}})
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN, "
                            "InternalAgistment) VALUES (1, %1, '%2', 'Mob %2', 'F', '2019', 1, 'E', True, False, False, False)")
                 .arg(id)
                 .arg(QString::fromLatin1(code)));
    // Comes last, so a test sees only the dialogs it causes itself.
    Dialogs.Shown.clear();
}

void LivestockFixture::TearDown()
{
    // The wizard data is global and outlives the fixture; left as it is, the next user would
    // inherit this test's job.
    glsWizardData.Reset();
    MaintenanceFixture::TearDown();
}

void LivestockFixture::NewJob(TDateTime date, TDateTime time)
{
    // With -1 in both, the new job cannot write under the previous job's number or sequence.
    glsWizardData.JobNo = -1;
    glsWizardData.SetSequence(-1);
    glsWizardData.SetTheDate(date);
    glsWizardData.SetTheTime(time);
}

void LivestockFixture::Purchase(int mob, int pdk, int tally, TDateTime date)
{
    NewJob(date);
    MoveTheseIn(0, pdk, mob, date, 0, tally, QString(), 0, 0, 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, false, 0);
    // Follows the stock row, so that the number row carries the job and sequence already in use
    // for it.
    JobStats(QStringLiteral("Purchases"), 1160, mob, pdk, tally, date);
}

void LivestockFixture::JobStats(const QString& countField, int activity, int mob, int pdk, int count, TDateTime date)
{
    // The count's column name is spliced into the SQL as it stands, so it must be a real column of
    // LS_MobStats, bracketed by the caller if it is a reserved word.
    Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, %1) VALUES (1, %2, %3, %4, %5, %6, %7, %8)")
             .arg(countField)
             .arg(glsWizardData.JobNo)
             .arg(glsWizardData.Sequence)
             .arg(activity)
             .arg(DateToSQLStr(false, date))
             .arg(mob)
             .arg(pdk)
             .arg(count));
}

void LivestockFixture::Move(int mob, int from, int to, int tally, TDateTime date, TDateTime time, double daysIn)
{
    NewJob(date, time);
    // Both halves run under one NewJob, so the job covers both paddocks: moving 30 of 100 ewes
    // from Creek to Flat leaves 70 and 30.
    MoveTheseOut(from, to, mob, date, time, QString(), tally, daysIn, true, true, 0, 0, false, 0);
    MoveTheseIn(from, to, mob, date, time, tally, QString(), 0, 0, 0, 0, QStringLiteral("#"), 0, 0, 0, 0, 0, false, 0);
}

void LivestockFixture::Sale(int mob, int pdk, int tally, TDateTime date)
{
    NewJob(date);
    // Paddock 0 as the destination means the stock goes to no paddock, mirroring the 0 a purchase
    // comes from.
    MoveTheseOut(pdk, 0, mob, date, 0, QString(), tally, -1, false, false, 0, 0, false, 0);
    JobStats(QStringLiteral("Sales"), 1161, mob, pdk, tally, date);
}

void LivestockFixture::Deaths(int mob, int pdk, int deaths, TDateTime date, TDateTime time)
{
    NewJob(date, time);
    // A loss is posted as a negative arrival in the mob's own paddock: 3 deaths pass a tally of
    // -3, while the statistics below take the positive 3.
    MoveTheseIn(pdk, pdk, mob, glsWizardData.GetTheDate(), glsWizardData.GetTheTime(), -deaths, QString(), 0, 0, 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, false,
                0);
    TLSMobStatistics s;
    s.Deaths = s.DeathsSA = deaths;
    UpdateMobStatistics(glsWizardData.JobNo, glsWizardData.Sequence, 1154, date, mob, pdk, s, 1);
}

void LivestockFixture::Split(int mob, int pdk, int newMob, int toPdk, int tally, TDateTime date)
{
    NewJob(date);
    // The same tally leaves the old mob and enters the new one, so the head count is unchanged;
    // the split record then ties the two mobs together.
    MoveTheseOut(pdk, toPdk, mob, date, 0, QString(), tally, -1, false, false, 0, 0, false, 0);
    MoveTheseIn(pdk, toPdk, newMob, date, 0, tally, QStringLiteral("Split off"), 0, 0, 0, 0, QStringLiteral("#"), 0, 0, 0, 0, 0, false, 0);
    AddSplitRecord(glsWizardData.JobNo, glsWizardData.Sequence, mob, date, newMob, tally, 0, pdk, toPdk, QStringLiteral("Split off"), QString(), QString(),
                   QString(), 0, 0, 0, 0);
}

void LivestockFixture::Rename(int mob, int pdk, const QString& group, TDateTime date)
{
    NewJob(date);
    // The paddock comes before the mob here, the reverse of this method's own parameters; both are
    // int, so a swap would compile.
    LSGroupNameChange(pdk, mob, group, date, 0, 0);
}

QStringList LivestockFixture::Chain(bool withURI)
{
    // Rows are compared as text in sequence, and SQL promises no order without ORDER BY, hence the
    // long sort key.
    return Rows(QStringLiteral("SELECT JobNo, [Sequence], TheDate, TheTime, MobID, PdkID, ComeFromPdkID, [Group], Tally, [Current], ArrivedOn, DaysIn, OutDate, "
                               "OutTime, GoneToPdkID, CsIn, CsOut, DSE, BodyWgt, BCDExcept, X, Y, Z%1 FROM LS_StkdPdks ORDER BY MobID, PdkID, TheDate, "
                               "[Sequence], JobNo, Tally")
                    .arg(withURI ? QStringLiteral(", URI") : QString()));
}

QStringList LivestockFixture::Attributes()
{
    return Rows(QStringLiteral("SELECT JobNo, [Sequence], MobID, PdkID, BCDExcept, DSE, CS, BW, URI FROM LS_Attributes ORDER BY JobNo, MobID, PdkID"));
}

QStringList LivestockFixture::DiaryIndex()
{
    return Rows(QStringLiteral("SELECT * FROM LA_Diary ORDER BY TheDate"));
}

QStringList LivestockFixture::JobTables()
{
    QStringList all;
    // Each table becomes one text, so an empty table still keeps its place in the list. Only the
    // columns named are compared: a change to Births in LS_MobStats would not show.
    for (const char* sql : {"SELECT JobNo, [Sequence], TheDate, MobID, PdkID, Tally, [Current], DaysIn, OutDate, GoneToPdkID, URI FROM LS_StkdPdks "
                            "ORDER BY URI",
                            "SELECT JobNo, [Sequence], MobID, PdkID, DSE, CS, BW, URI FROM LS_Attributes ORDER BY URI",
                            "SELECT * FROM LA_Diary ORDER BY TheDate",
                            "SELECT JobNo, [Sequence], MobID, FromPdkID, ToPdkID, Tally FROM LS_Moves ORDER BY JobNo, MobID, FromPdkID, ToPdkID, Tally",
                            "SELECT JobNo, [Sequence], MobID, PdkID, Purchases, Sales, Deaths, CostPerHead FROM LS_MobStats ORDER BY JobNo, MobID, PdkID",
                            "SELECT JobNo, MobID, PdkID, ActivityID, Tally, TotUnits FROM LS_MobRecs ORDER BY JobNo, MobID, PdkID",
                            "SELECT JobNo, Notes FROM JobNotes ORDER BY JobNo"})
        all << Rows(QString::fromLatin1(sql)).join(QLatin1Char('\n'));
    return all;
}

QStringList LivestockFixture::Markers()
{
    // The two results are joined without saying which database a row came from, so a marker
    // present in both appears twice.
    return Rows(QStringLiteral("SELECT ClientID, TheDate FROM LS_Messages WHERE MsgType = 1 ORDER BY TheDate")) +
           Rows(QStringLiteral("SELECT ClientID, TheDate FROM LS_Messages WHERE MsgType = 1 ORDER BY TheDate"), TavCBDBName);
}

int LivestockFixture::Count(const QString& sql, const QString& databaseName)
{
    // toInt gives 0 for a value that is not a number, so a NULL result looks the same as a true
    // zero.
    return Scalar(sql, databaseName).toInt();
}

void LivestockFixture::AddMarker(TDateTime date, int clientID)
{
    for (const QString& db : {QStringLiteral("TavLocal"), TavCBDBName})
        Exec(QStringLiteral("INSERT INTO LS_Messages (ClientID, MsgType, TheDate) VALUES (%1, 1, %2)").arg(clientID).arg(DateToSQLStr(false, date)), db);
}

void LivestockFixture::RefuseNthChainRow(int n)
{
    // Counting starts when the trigger is installed, and every row from the n-th on is refused:
    // with n = 3 two rows go in and the third fails. A PostgreSQL sequence keeps its value through
    // a rollback, whereas the SQLite counter is rolled back with the rows, so a retry there can
    // write n - 1 rows again.
    if (OnServer()) {
        TDbConnectionPtr c = TestSupport::OtherConnection(Server->Descriptor());
        c->Execute(QStringLiteral("CREATE SEQUENCE chain_rows"));
        // RETURN NEW lets the row through; a BEFORE trigger returning NULL would drop it silently.
        c->Execute(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_chain_row() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$BEGIN IF nextval('chain_rows') >= %1 THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END$$")
                       .arg(n));
        // PostgreSQL folds unquoted names to lower case, so the mixed-case table name needs
        // quoting.
        c->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_chain_row()")
                       .arg(PgQuoteName(QStringLiteral("LS_StkdPdks"))));
        return;
    }
    TDbConnectParams p;
    p.Database = TavFile;
    TDbConnectionPtr c = SqliteEngine().Connect(p);
    c->Execute(QStringLiteral("CREATE TABLE ChainRows (n INTEGER)"));
    // The trigger only updates this row. Without it the count would read as NULL, the comparison
    // would never hold and no insert would fail.
    c->Execute(QStringLiteral("INSERT INTO ChainRows VALUES (0)"));
    c->Execute(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON LS_StkdPdks BEGIN UPDATE ChainRows SET n = n + 1; SELECT RAISE(ABORT, "
                              "'injected failure') WHERE (SELECT n FROM ChainRows) >= %1; END")
                   .arg(n));
}

void LivestockFixture::AddPaddock(int pdkID, const QString& name, double area)
{
    // Bound parameters let a name contain an apostrophe, and the one Area value fills all three
    // area columns.
    ExecuteSQL(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, DseArea, IsCurrent) VALUES (1, :PdkID, 1, :Pdk, :Area, :Area, "
                              ":Area, True)"),
               {{"PdkID", pdkID}, {"Pdk", name}, {"Area", area, ftFloat}});
}
