#pragma once

#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/FormatSettings.h"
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
        ResetFormatSettings();
    }

    void Native(const char* sql) { db->Connection()->Execute(QString::fromUtf8(sql)); }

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
    TestSupport::TempFolder folder;
    QString file;
    std::unique_ptr<TDatabase> db;
};
