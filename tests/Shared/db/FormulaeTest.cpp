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
    }
    EXPECT_FALSE(TavDatabase->InTransaction());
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
    Exec(QStringLiteral("UPDATE Formulae SET PrimaryID = 5000"), QStringLiteral("TAVDstTemp"));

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

TEST_F(FormulaeTest, TwoProgramsNeverGetTheSameId)
{
    const QString taker = QCoreApplication::applicationDirPath() + QStringLiteral("/tav_idtaker");
    ASSERT_TRUE(QFile::exists(taker)) << taker.toStdString();
    const QString file = folder.File(QStringLiteral("Shared.mdb"));
    SchemaDatabases::Build(file, QStringLiteral("TAV"));

    constexpr int perProgram = 10000;
    QProcess first;
    QProcess second;
    const QString out1 = folder.File(QStringLiteral("ids1.txt"));
    const QString out2 = folder.File(QStringLiteral("ids2.txt"));
    first.start(taker, {file, QString::number(perProgram), out1});
    second.start(taker, {file, QString::number(perProgram), out2});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(first.waitForFinished(480000));
    ASSERT_TRUE(second.waitForFinished(480000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    QSet<int> all;
    int count = 0;
    for (const QString& out : {out1, out2}) {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (line.isEmpty())
                continue;
            all.insert(line.toInt());
            ++count;
        }
    }
    EXPECT_EQ(count, 2 * perProgram);
    EXPECT_EQ(all.size(), 2 * perProgram) << "an ID was handed out twice";
    // Nothing is skipped either: the IDs are 1000 onwards without a gap.
    int low = INT_MAX, high = INT_MIN;
    for (int id : all) {
        low = qMin(low, id);
        high = qMax(high, id);
    }
    EXPECT_EQ(low, 1000);
    EXPECT_EQ(high, 1000 + 2 * perProgram - 1);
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
