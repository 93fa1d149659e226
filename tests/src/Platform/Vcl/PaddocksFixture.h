/*
 * Builds a small database in a temporary folder and binds a form to it, so that a test can change
 * data through controls and then ask the database what was stored. SetUp creates and fills the
 * tables before the form's datasets open, because they read those tables by name. The form owns
 * the datasets and data sources, which the raw pointers only borrow. Stored bypasses the form and
 * queries the connection directly.
 */
#pragma once

#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

// A paddock form over a SQLite file: a table of paddocks with a data source, and a farm list for
// the lookup combo. Tests drive its controls and read back what reached the file.
class PaddocksFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        // ResetFormatSettings runs here and again in TearDown, so a test that changes the shared
        // settings neither inherits nor leaves odd ones.
        file = folder.File("Vcl.mdb");
        ASSERT_TRUE(CreateDatabaseFile(file));
        db = std::make_unique<TDatabase>();
        db->SetDatabaseName("VclDB");
        db->Params().SetValues("Path", file);
        db->Open();
        db->Connection()->Execute(
            "CREATE TABLE Farms (FarmID INTEGER PRIMARY KEY, Farm TEXT(30) COLLATE NOCASE);"
            "CREATE TABLE Paddocks (PdkID INTEGER PRIMARY KEY AUTOINCREMENT, Pdk TEXT(20) COLLATE NOCASE NOT NULL,"
            " FarmID INTEGER, Area DOUBLE DEFAULT 0, Irrigated BIT DEFAULT 0, Apply INTEGER DEFAULT 0,"
            " Soil TEXT(10), Notes LONGTEXT);"
            "INSERT INTO Farms VALUES (1, 'Home'), (2, 'Hill');"
            "INSERT INTO Paddocks (Pdk, FarmID, Area, Irrigated, Apply, Soil) VALUES"
            " ('North', 1, 10.5, -1, 0, 'L'), ('South', 1, 20, 0, 1, 'C'), ('East', 2, 5.25, -1, 0, NULL);");
        // The three rows above take PdkID 1, 2 and 3 in insertion order. True is stored as -1, and
        // East has a NULL Soil for tests of empty values.
        form = std::make_unique<TForm>(nullptr, "PdkForm");
        paddocks = new TTable(form.get());
        paddocks->SetName("tbPaddocks");
        paddocks->SetDatabaseName("VclDB");
        paddocks->SetTableName("Paddocks");
        ds = new TDataSource(form.get());
        ds->SetName("dsPaddocks");
        ds->SetDataSet(paddocks);
        farms = new TTable(form.get());
        farms->SetDatabaseName("VclDB");
        farms->SetTableName("Farms");
        dsFarms = new TDataSource(form.get());
        dsFarms->SetDataSet(farms);
        paddocks->Open();
        farms->Open();
    }

    void TearDown() override
    {
        // The form goes first: its tables work through the database and must be gone before db is
        // destroyed.
        form.reset();
        db.reset();
        ResetFormatSettings();
    }

    // One value from the file itself.
    QString Stored(const QString& sql)
    {
        TDbStatementPtr st = db->Connection()->Prepare(sql);
        QString v;
        // A query without rows leaves v a null string, so the caller can't tell it from a NULL
        // value.
        if (st->Step())
            v = st->Value(0).toString();
        st->Reset();
        return v;
    }

    TestSupport::TempFolder folder;
    QString file;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TForm> form;
    TTable* paddocks = nullptr;
    TTable* farms = nullptr;
    TDataSource* ds = nullptr;
    TDataSource* dsFarms = nullptr;
};

