#pragma once

#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

// A database file in a temporary folder with a few tables of the kinds the system keeps, reached
// through a TDatabase named "TestDB".
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        FormatSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
        if (TestSupport::ServerRun()) {
            // The same tables on the database server, made through the dialect's own definitions.
            server = std::make_unique<TestSupport::TServerDatabase>();
            ASSERT_TRUE(server->Valid());
            file = server->Descriptor();
            db = std::make_unique<TDatabase>();
            db->SetDatabaseName(QStringLiteral("TestDB"));
            db->Params().SetValues(QStringLiteral("Path"), file);
            db->Open();
            for (const char* sql : {
                     "CREATE TABLE Paddocks (PdkID COUNTER, Pdk TEXT(20) NOT NULL, FarmID INTEGER, Area DOUBLE DEFAULT 0, "
                     "Irrigated BIT DEFAULT 0, Sown DATETIME, Notes LONGTEXT)",
                     "CREATE TABLE Crops (CropCode TEXT(10), Year TEXT(4), PdkID INTEGER, CropID INTEGER, Edited BIT, "
                     "TheDate DATETIME, Yield DOUBLE, PRIMARY KEY (CropCode, Year, PdkID))",
                     "CREATE TABLE Farms (FarmID INTEGER PRIMARY KEY, Farm TEXT(30))",
                     "CREATE UNIQUE INDEX FarmName ON Farms (Farm)",
                     "CREATE TABLE Log (Line TEXT(50), Amount DOUBLE)",
                     "INSERT INTO Farms VALUES (1, 'Home')",
                     "INSERT INTO Farms VALUES (2, 'Hill')",
                     "INSERT INTO Paddocks (Pdk, FarmID, Area, Irrigated) VALUES ('North', 1, 10.5, -1)",
                     "INSERT INTO Paddocks (Pdk, FarmID, Area, Irrigated) VALUES ('South', 1, 20, 0)",
                     "INSERT INTO Paddocks (Pdk, FarmID, Area, Irrigated) VALUES ('East', 2, 5.25, -1)",
                     "INSERT INTO Paddocks (Pdk, FarmID, Area, Irrigated) VALUES ('West', 2, 7, 0)"})
                db->Connection()->ExecuteText(QString::fromUtf8(sql));
            return;
        }
        file = folder.File(QStringLiteral("Test.mdb"));
        ASSERT_TRUE(CreateDatabaseFile(file));
        db = std::make_unique<TDatabase>();
        db->SetDatabaseName(QStringLiteral("TestDB"));
        db->Params().SetValues(QStringLiteral("Path"), file);
        db->Open();
        Native(
            "CREATE TABLE Paddocks (PdkID INTEGER PRIMARY KEY AUTOINCREMENT, Pdk TEXT(20) COLLATE NOCASE NOT NULL,"
            " FarmID INTEGER, Area DOUBLE DEFAULT 0, Irrigated BIT DEFAULT 0, Sown DATETIME, Notes LONGTEXT COLLATE NOCASE);"
            "CREATE TABLE Crops (CropCode TEXT(10) COLLATE NOCASE, Year TEXT(4) COLLATE NOCASE, PdkID INTEGER,"
            " CropID INTEGER, Edited BIT, TheDate DATETIME, Yield DOUBLE, PRIMARY KEY (CropCode, Year, PdkID));"
            "CREATE TABLE Farms (FarmID INTEGER PRIMARY KEY, Farm TEXT(30) COLLATE NOCASE);"
            "CREATE UNIQUE INDEX FarmName ON Farms (Farm);"
            "CREATE TABLE Log (Line TEXT(50), Amount DOUBLE);"
            "INSERT INTO Farms VALUES (1, 'Home'), (2, 'Hill');"
            "INSERT INTO Paddocks (Pdk, FarmID, Area, Irrigated) VALUES ('North', 1, 10.5, -1), ('South', 1, 20, 0),"
            " ('East', 2, 5.25, -1), ('West', 2, 7, 0);");
    }

    void TearDown() override
    {
        db.reset();
        Session()->DropConnections();
        ResetFormatSettings();
    }

    // SQL of the engine (the texts of the tests are plain SQL that both engines read alike).
    void Native(const char* sql) { db->Connection()->Execute(QString::fromUtf8(sql)); }

    // The rows of a text of the system's dialect, each its values joined by "|", in the order given
    // (sorted when the text leaves the order open).
    QStringList Rows(const QString& text, bool sorted = false)
    {
        TDbCursorPtr cursor = db->Connection()->OpenQuery(text);
        QStringList rows;
        while (cursor->Next()) {
            QStringList values;
            for (int i = 0; i < cursor->ColumnCount(); ++i)
                values << cursor->Value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        if (sorted)
            rows.sort();
        return rows;
    }

    // Whether the test runs on the database server (some tests are of the embedded engine's files).
    static bool OnServer() { return TestSupport::ServerRun(); }

    // A single value of engine SQL.
    Variant Scalar(const QString& sql)
    {
        TDbStatementPtr st = db->Connection()->Prepare(sql);
        Variant v;
        if (st->Step())
            v = st->Value(0);
        st->Reset();
        return v;
    }

    std::unique_ptr<TTable> Table(const QString& name)
    {
        auto t = std::make_unique<TTable>();
        t->SetDatabaseName(QStringLiteral("TestDB"));
        t->SetTableName(name);
        return t;
    }

    std::unique_ptr<TQuery> Query(const QString& sql, bool live = false)
    {
        auto q = std::make_unique<TQuery>();
        q->SetDatabaseName(QStringLiteral("TestDB"));
        q->SetSQLText(sql);
        q->SetRequestLive(live);
        return q;
    }

public:
    // The values of one field over the visible records, in order.
    static QStringList Column(TDataSet& ds, const char* field)
    {
        QStringList out;
        ds.First();
        while (!ds.Eof()) {
            out << ds.FieldByName(field)->AsString();
            ds.Next();
        }
        return out;
    }

protected:
    std::unique_ptr<TestSupport::TServerDatabase> server;
    TestSupport::TempFolder folder;
    QString file;
    std::unique_ptr<TDatabase> db;
};
