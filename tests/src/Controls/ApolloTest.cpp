#include "src/Controls/Apollo.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A database that links the dBase files of a folder (a copy of the fixture paddocks.dbf, written by
// shapelib's tools) and keeps a table of its own, "Mobs".
class ApolloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        FormatSettings.ShortDateFormat = QStringLiteral("d/mm/yyyy");
        const QString fixture = TestSupport::SourceFile(QStringLiteral("tests/src/Controls/fixtures/paddocks.dbf"));
        ASSERT_TRUE(QFile::copy(fixture, folder.File(QStringLiteral("paddocks.dbf"))));
        file = folder.File(QStringLiteral("Links.mdb"));
        ASSERT_TRUE(CreateDatabaseFile(file));
        db = std::make_unique<TDatabase>();
        db->SetDatabaseName(QStringLiteral("LinksDB"));
        db->Params().SetValues(QStringLiteral("Path"), file);
        db->Open();
        db->Connection()->Execute(QStringLiteral(
            "CREATE TABLE Mobs (MobID INTEGER PRIMARY KEY, Mob TEXT(10) COLLATE NOCASE, Head INTEGER);"
            "INSERT INTO Mobs VALUES (1, 'Ewe', 400), (2, 'Ram', 12), (3, 'Wether', 250);"));
    }
    void TearDown() override
    {
        apollo.reset();
        tables.clear();
        sources.clear();
        db.reset();
        ResetFormatSettings();
    }
    // Links a dBase file of a folder into the database as a table.
    void Link(const QString& table, const QString& dir, const QString& dbfName)
    {
        db->Connection()->Execute(QStringLiteral("CREATE VIRTUAL TABLE %1 USING kxdbf('DATABASE=%2', '%3')")
                                      .arg(table, dir, dbfName));
    }
    TTable* Table(const QString& name)
    {
        auto t = std::make_unique<TTable>();
        t->SetDatabaseName(QStringLiteral("LinksDB"));
        t->SetTableName(name);
        tables.push_back(std::move(t));
        return tables.back().get();
    }
    TDataSource* Source(TDataSet* dataSet)
    {
        auto s = std::make_unique<TDataSource>();
        s->SetDataSet(dataSet);
        sources.push_back(std::move(s));
        return sources.back().get();
    }
    Variant Scalar(const QString& sql)
    {
        TDbStatementPtr st = db->Connection()->Prepare(sql);
        Variant v;
        if (st->Step())
            v = st->Value(0);
        st->Reset();
        return v;
    }
    // NAME of every record from the current one to the end, moving with Skip.
    QStringList Names()
    {
        QStringList names;
        while (apollo->Eof() == 0) {
            names << apollo->GetString(QStringLiteral("NAME")).trimmed();
            apollo->Skip(1);
        }
        return names;
    }

    TestSupport::TempFolder folder;
    QString file;
    std::unique_ptr<TDatabase> db;
    std::vector<std::unique_ptr<TTable>> tables;
    std::vector<std::unique_ptr<TDataSource>> sources;
    std::unique_ptr<TApollo> apollo = std::make_unique<TApollo>();
};

} // namespace

TEST_F(ApolloTest, ReadsADBaseFileWrittenByAnotherProgram)
{
    Link(QStringLiteral("Paddocks"), folder.Path(), QStringLiteral("paddocks"));
    TTable* paddocks = Table(QStringLiteral("Paddocks"));
    paddocks->Open();
    apollo->SetDataSource(Source(paddocks));
    ASSERT_TRUE(apollo->IsActive());
    EXPECT_EQ(apollo->Bof(), -1);
    EXPECT_EQ(apollo->Eof(), 0);

    struct Row {
        const char* name; // as the code page of the file reads it
        double area;
        int head;
        TDateTime sown; // 0: blank
        int irrigated;
    };
    const Row rows[] = {
        {"North", 10.5, 120, EncodeDate(2024, 3, 15), -1},
        {"Caf\u00e9 Flat", 7.25, 0, EncodeDate(2023, 11, 1), 0},
        {"South", 20, 45, 0, 0},
        {"Hill", 3.12, 7, EncodeDate(2024, 2, 29), 0},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(apollo->Eof(), 0) << r.name;
        const QString name = QString::fromUtf8(r.name);
        EXPECT_EQ(apollo->GetString(QStringLiteral("NAME")), name + QString(12 - name.size(), QLatin1Char(' ')))
            << "text fields come padded to their width";
        EXPECT_DOUBLE_EQ(apollo->GetDouble(QStringLiteral("AREA")), r.area) << r.name;
        EXPECT_EQ(apollo->GetInteger(QStringLiteral("HEAD")), r.head) << r.name;
        EXPECT_EQ(apollo->GetLong(QStringLiteral("HEAD")), r.head) << r.name;
        EXPECT_EQ(apollo->GetLogical(QStringLiteral("IRRIG")), r.irrigated) << r.name;
        TField* sown = apollo->DataSet()->FieldByName("SOWN");
        if (r.sown == 0)
            EXPECT_TRUE(sown->IsNull()) << r.name;
        else
            EXPECT_EQ(sown->AsDateTime(), r.sown) << r.name;
        apollo->Skip(1);
    }
    EXPECT_EQ(apollo->Eof(), -1) << "the deleted \"Old Yard\" is not among the records";
    // At the end the table still stands on its last record.
    apollo->Skip(-1);
    EXPECT_EQ(apollo->GetString(QStringLiteral("NAME")).trimmed(), QStringLiteral("South"));
    EXPECT_THROW(apollo->GetString(QStringLiteral("OWNER")), EDatabaseError);
}

TEST_F(ApolloTest, RefusesATruncatedFileWithAClearError)
{
    QFile whole(folder.File(QStringLiteral("paddocks.dbf")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    QDir(folder.Path()).mkdir(QStringLiteral("cut"));
    const QString cutDir = folder.File(QStringLiteral("cut"));
    struct Case {
        const char* file;
        int keep; // bytes kept
        const char* says;
    };
    // The header ends at byte 193; each record is 35 bytes.
    for (const Case c : {Case{"shortrec", 193 + 35 + 20, "records of 35 bytes need"}, Case{"nohead", 20, "Not a dBase file"}}) {
        QFile cut(cutDir + QLatin1Char('/') + QLatin1String(c.file) + QStringLiteral(".dbf"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(bytes.left(c.keep));
        cut.close();
        try {
            Link(QStringLiteral("Cut_") + QLatin1String(c.file), cutDir, QLatin1String(c.file));
            TTable* t = Table(QStringLiteral("Cut_") + QLatin1String(c.file));
            t->Open();
            apollo->SetDataSource(Source(t));
            ADD_FAILURE() << c.file << ": the truncated file was read";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.says))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.file))) << e.Message().toStdString();
        }
    }
}

TEST_F(ApolloTest, XBaseFiltersBecomeDatasetFilters)
{
    struct Case {
        const char* expression;
        const char* filter;
    };
    for (const Case c : {Case{"NAME = \"North\" .AND. IRRIG = .T.", "NAME = 'North' .AND. IRRIG = True"},
             Case{"IRRIG = .F. .OR. IRRIG = .t.", "IRRIG = False .OR. IRRIG = .t."},
             Case{"HEAD > 40", "HEAD > 40"}}) {
        EXPECT_EQ(TApollo::FilterText(QString::fromLatin1(c.expression)), QString::fromLatin1(c.filter)) << c.expression;
    }

    Link(QStringLiteral("Paddocks"), folder.Path(), QStringLiteral("paddocks"));
    TTable* paddocks = Table(QStringLiteral("Paddocks"));
    // Given before anything is bound (as when a form loads), the filter acts once the table opens.
    apollo->SetFilterExpression(QStringLiteral("IRRIG = .F."));
    apollo->SetDataSource(Source(paddocks));
    paddocks->Open();
    EXPECT_TRUE(paddocks->Filtered());
    EXPECT_EQ(Names(), QStringList({QStringLiteral("Caf\u00e9 Flat"), QStringLiteral("Hill")}));

    apollo->Query(QStringLiteral("NAME = \"North\""));
    paddocks->First();
    EXPECT_EQ(Names(), QStringList({QStringLiteral("North")}));
    apollo->Query(QString());
    EXPECT_FALSE(paddocks->Filtered());
    EXPECT_EQ(apollo->Filter(), QString());
    paddocks->First();
    EXPECT_EQ(Names().size(), 4);
}

TEST_F(ApolloTest, ZapEmptiesTablesOnlyAndEditsGoThroughTheDataset)
{
    TTable* mobs = Table(QStringLiteral("Mobs"));
    mobs->Open();
    apollo->SetDataSource(Source(mobs));
    EXPECT_EQ(apollo->GetString(QStringLiteral("Mob")), QStringLiteral("Ewe       "));
    EXPECT_EQ(apollo->GetString(QStringLiteral("Head")), QStringLiteral("400")) << "numbers are not padded";

    // Append inserts where the table stands, as AppendBlank does; Commit posts.
    apollo->Skip(1);
    apollo->Append();
    EXPECT_EQ(mobs->State(), dsInsert);
    EXPECT_EQ(mobs->RecNo(), 2);
    mobs->FieldByName("MobID")->SetAsInteger(4);
    mobs->FieldByName("Mob")->SetAsString(QStringLiteral("Hogget"));
    apollo->Commit();
    EXPECT_EQ(mobs->State(), dsBrowse);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Mob FROM Mobs WHERE MobID = 4")).toString(), QStringLiteral("Hogget"));
    EXPECT_EQ(mobs->RecordCount(), 4);
    apollo->Commit(); // nothing to post

    apollo->Zap();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Mobs")).toInt(), 0);
    mobs->Close();
    mobs->Open();
    EXPECT_TRUE(mobs->IsEmpty());
    EXPECT_EQ(apollo->Bof(), -1);
    EXPECT_EQ(apollo->Eof(), -1);

    // A query is no table: no zap, no xBase filter (the filter text is taken all the same).
    TQuery query;
    query.SetDatabaseName(QStringLiteral("LinksDB"));
    query.SetSQLText(QStringLiteral("SELECT * FROM Mobs"));
    query.Open();
    TApollo onQuery;
    onQuery.SetDataSource(Source(&query));
    try {
        onQuery.Zap();
        ADD_FAILURE() << "zapped a query";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can't Zap a non-table!"));
    }
    EXPECT_THROW(onQuery.Query(QStringLiteral("Head > 1")), EApolloInvalidCast);
    EXPECT_EQ(onQuery.Filter(), QStringLiteral("Head > 1"));

    TApollo unbound;
    EXPECT_FALSE(unbound.IsActive());
    EXPECT_EQ(unbound.Eof(), -1);
    EXPECT_THROW(unbound.Zap(), Exception);
    try {
        unbound.CopyFile(QStringLiteral("copy.dbf"));
        ADD_FAILURE() << "copied without a table";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No table defined in CopyFile"));
    }
    EXPECT_THROW(unbound.GetString(QStringLiteral("Mob")), Exception);
    unbound.Skip(3);
    unbound.Append();
    EXPECT_EQ(unbound.RecCount(), 0);
    EXPECT_FALSE(unbound.TurboRead());
    unbound.SetTurboRead(true);
    EXPECT_FALSE(unbound.TurboRead());
}

TEST(ApolloEnv, DateLayoutsSetTheProgramsDateFormat)
{
    ResetFormatSettings();
    TApolloEnv env;
    struct Case {
        TApolloDateFrmt format;
        char separator;
        const char* shortYear;
        const char* century;
    };
    for (const Case c : {Case{dfAmerican, '/', "mm/dd/yy", "mm/dd/yyyy"}, Case{dfAnsi, '.', "yy.mm.dd", "yyyy.mm.dd"},
             Case{dfBritish, '/', "dd/mm/yy", "dd/mm/yyyy"}, Case{dfGerman, '.', "dd.mm.yy", "dd.mm.yyyy"},
             Case{dfItalian, '-', "dd-mm-yy", "dd-mm-yyyy"}, Case{dfSpanish, '-', "dd-mm-yy", "dd-mm-yyyy"}}) {
        env.SetCentury(false);
        env.SetDateFormat(c.format);
        EXPECT_EQ(FormatSettings.DateSeparator, QLatin1Char(c.separator)) << int(c.format);
        EXPECT_EQ(FormatSettings.ShortDateFormat, QString::fromLatin1(c.shortYear)) << int(c.format);
        env.SetCentury(true);
        EXPECT_EQ(FormatSettings.ShortDateFormat, QString::fromLatin1(c.century)) << int(c.format);
    }
    // The century leaves the separator alone, even one that does not match the layout.
    FormatSettings.DateSeparator = QLatin1Char('#');
    env.SetCentury(false);
    EXPECT_EQ(FormatSettings.DateSeparator, QLatin1Char('#'));
    EXPECT_EQ(FormatSettings.ShortDateFormat, QStringLiteral("dd-mm-yy"));
    // A new layout with the century on takes the four-digit year at once.
    env.SetCentury(true);
    env.SetDateFormat(dfBritish);
    EXPECT_EQ(FormatSettings.ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), QStringLiteral("05/03/2024"));

    env.SetLockTimeout(5);
    EXPECT_EQ(env.LockTimeout(), 0);
    env.SetExact(true);
    EXPECT_FALSE(env.Exact());
    EXPECT_EQ(env.MemoBlockSize(), 0);
    ResetFormatSettings();
}
