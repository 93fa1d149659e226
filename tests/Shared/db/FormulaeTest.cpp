// The record-ID counter and the Formulae row on a dataset built from the schema file, including two
// programs taking IDs from one dataset file at the same time.

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Shared/Fixture/SchemaDatabases.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

namespace {

class FormulaeTest : public DatasetFixture {
protected:
    void SetRow(const QString& primaryID, const QString& jobID)
    {
        Exec(QStringLiteral("DELETE FROM Formulae"));
        Exec(QStringLiteral("INSERT INTO Formulae (ClientID, Year1, Year2, PrimaryID, JobId) VALUES (0, '2008', '2010', %1, %2)")
                 .arg(primaryID, jobID));
    }
};

} // namespace

TEST_F(FormulaeTest, IdsComeFromTheCounterAndOnlyGrow)
{
    struct Case {
        const char* primaryID; // empty: no row at all
        const char* jobID;
        int first;
        int second;
        int left;
    };
    const Case cases[] = {
        {"", "", 1000, 1001, 1002},            // the default row is created
        {"500", "2000", 2001, 2002, 2003},     // the older job counter keeps the counter above it
        {"0", "0", 1000, 1001, 1002},          // an unset counter starts at 1000
        {"NULL", "5", 6, 7, 8},                // a row without a counter is raised above the job counter
        {"4711", "NULL", 4711, 4712, 4713},
    };
    for (const Case& c : cases) {
        if (*c.primaryID)
            SetRow(QString::fromUtf8(c.primaryID), QString::fromUtf8(c.jobID));
        else
            Exec(QStringLiteral("DELETE FROM Formulae"));
        EXPECT_EQ(GetNextPrimaryID(), c.first) << c.primaryID;
        EXPECT_EQ(GetNextPrimaryID(), c.second) << c.primaryID;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt(), c.left) << c.primaryID;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Formulae")).toInt(), 1) << c.primaryID;
        // Three at once are the three that three calls would give.
        EXPECT_EQ(ReservePrimaryIDs(3), c.left) << c.primaryID;
        EXPECT_EQ(GetNextPrimaryID(), c.left + 3) << c.primaryID;
    }
    // From a row without a counter, a block starts where a single ID would.
    SetRow(QStringLiteral("NULL"), QStringLiteral("5"));
    EXPECT_EQ(ReservePrimaryIDs(4), 6);
    EXPECT_EQ(GetNextPrimaryID(), 10);
    EXPECT_FALSE(TavDatabase->InTransaction());
}

TEST_F(FormulaeTest, BlockHandsOutItsKeysFromOneAdvance)
{
    SetRow(QStringLiteral("100"), QStringLiteral("0"));
    {
        // No key asked for: the counter stays.
        TPrimaryIDBlock unused(5);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt(), 100);
    TPrimaryIDBlock keys(3);
    EXPECT_EQ(keys.Next(), 100);
    // The whole block is taken at the first key: a key taken meanwhile comes after it.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt(), 103);
    EXPECT_EQ(GetNextPrimaryID(), 103);
    EXPECT_EQ(keys.Next(), 101);
    EXPECT_EQ(keys.Next(), 102);
    // Beyond its count a key of its own.
    EXPECT_EQ(keys.Next(), 104);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt(), 105);
}

TEST_F(FormulaeTest, DefaultRowHoldsTheDefaults)
{
    Exec(QStringLiteral("DELETE FROM Formulae"));
    CreateDefaultFormulaeRecord();
    const int year = QDate::currentDate().year();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, Year1, Year2, SummerRn, RunOff, PotYield, BaseProte, LowestPro, TurningPo, "
                                  "IncBelow, IncAbove, Gsrstart, Gsrstop, IrriUnits, PrimaryID, JobId FROM Formulae")),
              QStringList{QStringLiteral("0|%1|%2|30|100|20|10|6|10.5|0.5|0.2|1|12|NULL|1000|1000").arg(year - 2).arg(year + 2)});
    // A second call keeps the row.
    CreateDefaultFormulaeRecord();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Formulae")).toInt(), 1);

    // A row without a counter goes, and the default row takes its place; one holding another area's
    // values stays, and its counter starts when the first ID is taken.
    Exec(QStringLiteral("UPDATE Formulae SET PrimaryID = NULL"));
    CreateDefaultFormulaeRecord();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PrimaryID, SundID FROM Formulae")), QStringList{QStringLiteral("1000|NULL")});
    Exec(QStringLiteral("UPDATE Formulae SET PrimaryID = NULL, JobId = NULL, SundID = 5"));
    CreateDefaultFormulaeRecord();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PrimaryID, SundID FROM Formulae")), QStringList{QStringLiteral("NULL|5")});
    EXPECT_EQ(GetNextPrimaryID(), 1000);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PrimaryID, SundID FROM Formulae")), QStringList{QStringLiteral("1001|5")});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormulaeTest, IdsInsideACallersTransactionGoWithIt)
{
    SetRow(QStringLiteral("3000"), QStringLiteral("0"));
    TavDatabase->StartTransaction();
    EXPECT_EQ(GetNextPrimaryID(), 3000);
    EXPECT_EQ(GetNextPrimaryID(), 3001);
    EXPECT_TRUE(TavDatabase->InTransaction());
    TavDatabase->Rollback();
    EXPECT_EQ(GetNextPrimaryID(), 3000);
}

TEST_F(FormulaeTest, IdsComeFromTheDatasetTheCurrentNameIsPointedAt)
{
    // A restore points the current database name at the dataset it writes for a time.
    SetRow(QStringLiteral("3000"), QStringLiteral("0"));
    const QString other = folder.File(QStringLiteral("Destination.mdb"));
    TavDatabase->Close();
    ASSERT_TRUE(QFile::copy(TavFile, other));
    SetDatabaseAlias(false, QStringLiteral("TAVDstTemp"), other);
    // (On the server the dataset is not the file, so the file's row is laid out here.)
    Exec(QStringLiteral("DELETE FROM Formulae"), QStringLiteral("TAVDstTemp"));
    Exec(QStringLiteral("INSERT INTO Formulae (ClientID, Year1, Year2, PrimaryID, JobId) VALUES (0, '2008', '2010', 5000, 0)"),
         QStringLiteral("TAVDstTemp"));

    SetCurrentDatabaseName(QStringLiteral("TAVDstTemp"));
    EXPECT_EQ(GetNextPrimaryID(), 5000);
    // Inside a job's transaction on that dataset the ID goes with the job.
    TDatabase* destination = Session()->OpenDatabase(QStringLiteral("TAVDstTemp"));
    ASSERT_TRUE(StartWriteTransaction(destination));
    EXPECT_EQ(GetNextPrimaryID(), 5001);
    destination->Rollback();
    EXPECT_EQ(GetNextPrimaryID(), 5001);
    EXPECT_EQ(UpdateFormulaePrimaryIDWithMaxIDNumber(), 6002);
    SetCurrentDatabaseName(TavLocalDBName);

    EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae"), QStringLiteral("TAVDstTemp")).toInt(), 6002);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt(), 3000) << "the program's own dataset is left alone";
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Runs two programs that take IDs from one dataset file at the same time, and gives the IDs each took.
std::vector<QList<int>> IdsTakenByTwoPrograms(const TestSupport::TempFolder& folder, const QString& file, int perProgram,
                                              const QStringList& mode)
{
    const QString taker = QCoreApplication::applicationDirPath() + QStringLiteral("/tav_idtaker");
    EXPECT_TRUE(QFile::exists(taker)) << taker.toStdString();
    QProcess programs[2];
    QString outputs[2];
    for (int p = 0; p < 2; ++p) {
        outputs[p] = folder.File(QStringLiteral("ids%1.txt").arg(p));
        programs[p].start(taker, QStringList{file, QString::number(perProgram), outputs[p]} + mode);
    }
    std::vector<QList<int>> ids(2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(programs[p].waitForStarted());
        EXPECT_TRUE(programs[p].waitForFinished(480000));
        EXPECT_EQ(programs[p].exitCode(), 0) << programs[p].readAllStandardError().toStdString();
        QFile f(outputs[p]);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                ids[size_t(p)] << line.toInt();
    }
    return ids;
}

// The IDs of both programs, checked to be distinct and to run from 1000 without a gap.
void ExpectEveryIdOnce(const std::vector<QList<int>>& ids, int perProgram)
{
    QSet<int> all;
    int count = 0;
    for (const QList<int>& taken : ids) {
        EXPECT_EQ(taken.size(), perProgram);
        for (int id : taken)
            all.insert(id);
        count += int(taken.size());
    }
    EXPECT_EQ(count, 2 * perProgram);
    EXPECT_EQ(all.size(), count) << "an ID was handed out twice";
    if (all.isEmpty())
        return;
    EXPECT_EQ(*std::min_element(all.begin(), all.end()), 1000);
    EXPECT_EQ(*std::max_element(all.begin(), all.end()), 1000 + 2 * perProgram - 1) << "no ID is skipped";
}

} // namespace

TEST_F(FormulaeTest, TwoProgramsNeverGetTheSameId)
{
    const QString file = folder.File(QStringLiteral("Shared.mdb"));
    SchemaDatabases::Build(file, QStringLiteral("TAV"));
    constexpr int perProgram = 10000;
    ExpectEveryIdOnce(IdsTakenByTwoPrograms(folder, file, perProgram, {}), perProgram);
}

TEST_F(FormulaeTest, TwoProgramsPostingJobsNeverShareAKey)
{
    // Each job takes its key inside its own write transaction and stores a record with it.
    const QString file = folder.File(QStringLiteral("Jobs.mdb"));
    SchemaDatabases::Build(file, QStringLiteral("TAV"));
    constexpr int perProgram = 2000;
    ExpectEveryIdOnce(IdsTakenByTwoPrograms(folder, file, perProgram, {QStringLiteral("jobs")}), perProgram);
    SetDatabaseAlias(false, QStringLiteral("Jobs"), file);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Farms"), QStringLiteral("Jobs")).toInt(), 2 * perProgram);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT FarmID FROM Farms)"), QStringLiteral("Jobs")).toInt(),
              2 * perProgram);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae"), QStringLiteral("Jobs")).toInt(), 1000 + 2 * perProgram);
}

TEST_F(FormulaeTest, FieldsAreReadAndWrittenByName)
{
    Exec(QStringLiteral("DELETE FROM Formulae"));
    EXPECT_EQ(GetFormulaeValue(QStringLiteral("RunOff"), 0).toInt(), 100);
    EXPECT_EQ(GetFormulaeValue(QStringLiteral("IrriUnits"), QStringLiteral("mm")).toString(), QStringLiteral("mm"));
    SetFormulaeValue(QStringLiteral("IrriUnits"), QStringLiteral("ML"));
    EXPECT_EQ(GetFormulaeValue(QStringLiteral("IrriUnits"), QStringLiteral("mm")).toString(), QStringLiteral("ML"));
    SetFormulaeValue(QStringLiteral("TurningPo"), 11.25);
    EXPECT_DOUBLE_EQ(GetFormulaeValue(QStringLiteral("TurningPo"), 0).toDouble(), 11.25);

    for (const char* bad : {"NoSuchField", "RunOff] FROM Formulae; DELETE FROM Formulae; --", ""}) {
        try {
            GetFormulaeValue(QString::fromUtf8(bad), 0);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const EInternal& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Field \"%1\" not found in Formulae table!").arg(QString::fromUtf8(bad)));
        }
        EXPECT_THROW(SetFormulaeValue(QString::fromUtf8(bad), 1), EInternal) << bad;
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Formulae")).toInt(), 1);
}

TEST_F(FormulaeTest, SeasonRangeWidensToHoldAYear)
{
    SetRow(QStringLiteral("1000"), QStringLiteral("0"));
    EXPECT_FALSE(UpdateFormulaeYearRange(2009));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Year1, Year2 FROM Formulae")), QStringList{QStringLiteral("2008|2010")});
    EXPECT_TRUE(UpdateFormulaeYearRange(2013));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Year1, Year2 FROM Formulae")), QStringList{QStringLiteral("2008|2013")});
    EXPECT_TRUE(UpdateFormulaeYearRange(2001));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Year1, Year2 FROM Formulae")), QStringList{QStringLiteral("2001|2013")});

    // A stored bound of 1 or less is replaced by the earliest season of the paddock-season table.
    Exec(QStringLiteral("UPDATE Formulae SET Year1 = '0', Year2 = '2012'"));
    Exec(QStringLiteral("INSERT INTO FPYStats ([Year], PdkID) VALUES ('2005', 1)"));
    EXPECT_FALSE(UpdateFormulaeYearRange(2006));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Year1, Year2 FROM Formulae")), QStringList{QStringLiteral("2005|2012")});

    // Rebuilt from the data: the seasons of the paddock-season totals, actual and budgeted, and of the
    // cropping records, whichever reach further.
    Exec(QStringLiteral("INSERT INTO FPYStats ([Year], PdkID) VALUES ('2009', 1)"));
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget ([Year], PdkID, BudgetID) VALUES ('2016', 1, 0)"));
    EXPECT_FALSE(UpdateFormulaeYearRange(-1));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Year1, Year2 FROM Formulae")), QStringList{QStringLiteral("2005|2016")});
    Exec(QStringLiteral("INSERT INTO FertRecs ([Year], PdkID, PABRID) VALUES ('2003', 1, 0)"));
    Exec(QStringLiteral("INSERT INTO ChemRecs ([Year], PdkID, PABRID) VALUES ('2018', 1, 0)"));
    EXPECT_FALSE(UpdateFormulaeYearRange(-1));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Year1, Year2 FROM Formulae")), QStringList{QStringLiteral("2003|2018")});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

TEST_F(FormulaeTest, FillYearsListsTheSeasonsLastFirst)
{
    SetRow(QStringLiteral("1000"), QStringLiteral("0"));
    const int thisYear = QDate::currentDate().year();
    TComboBox combo;
    FillYears(&combo);
    QStringList expected;
    for (int y = thisYear; y >= 2008; --y)
        expected << QString::number(y);
    EXPECT_EQ(combo.Items().ToQStringList(), expected);
    TListBox list;
    list.Items().Add(QStringLiteral("old"));
    Exec(QStringLiteral("UPDATE Formulae SET Year2 = '%1'").arg(thisYear + 3));
    FillYears(&list);
    EXPECT_EQ(list.Items().Strings(0), QString::number(thisYear + 3));
    EXPECT_EQ(list.Items().Strings(list.Items().Count() - 1), QStringLiteral("2008"));

    // A dataset without the row gets the default one.
    Exec(QStringLiteral("DELETE FROM Formulae"));
    FillYears(&combo);
    EXPECT_EQ(combo.Items().Strings(combo.Items().Count() - 1), QString::number(thisYear - 2));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Formulae")).toInt(), 1);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormulaeTest, MaxIdLooksAtEveryRegisteredIdField)
{
    RegisterTables({QStringLiteral("Farms"), QStringLiteral("PdkStats"), QStringLiteral("Formulae")});
    RegisterField(QStringLiteral("Farms"), QStringLiteral("FarmID"), true, true);
    RegisterField(QStringLiteral("PdkStats"), QStringLiteral("PdkID"), true, true);
    RegisterField(QStringLiteral("PdkStats"), QStringLiteral("FarmID"), false, true);
    // A registered field of a table the dataset does not have is passed over.
    RegisterField(QStringLiteral("NoSuchTable"), QStringLiteral("ID"), true, true);
    SetRow(QStringLiteral("900"), QStringLiteral("0"));

    EXPECT_EQ(GetMaxIDNumber(), 1000) << "ids below 1000: no margin";

    Exec(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (1500, 'Home')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (PdkID, FarmID, Pdk) VALUES (1200, 1500, 'North')"));
    EXPECT_EQ(GetMaxIDNumber(), 2500);
    EXPECT_EQ(UpdateFormulaePrimaryIDWithMaxIDNumber(), 2500);
    EXPECT_EQ(GetNextPrimaryID(), 2500);

    // The counter never goes down.
    Exec(QStringLiteral("UPDATE Formulae SET PrimaryID = 9000"));
    Exec(QStringLiteral("DELETE FROM Farms"));
    EXPECT_EQ(UpdateFormulaePrimaryIDWithMaxIDNumber(), 10000);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}
