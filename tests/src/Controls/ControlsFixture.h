#pragma once

#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

// A modal script whose reports fail the running test.
class TControlsScript : public TModalScript {
public:
    TControlsScript() : TModalScript([](const QString& m) { ADD_FAILURE() << m.toStdString(); }) {}
};

// A form over a SQLite file with a table of sowings (a date and a rate per paddock) behind the data
// source "dsSowings". Day-first short dates.
class SowingsForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        FormatSettings.ShortDateFormat = QStringLiteral("d/mm/yyyy");
        file = folder.File(QStringLiteral("Sowings.mdb"));
        ASSERT_TRUE(CreateDatabaseFile(file));
        db = std::make_unique<TDatabase>();
        db->SetDatabaseName(QStringLiteral("ControlsDB"));
        db->Params().SetValues(QStringLiteral("Path"), file);
        db->Open();
        db->Connection()->Execute(QStringLiteral(
            "CREATE TABLE Sowings (SowingID INTEGER PRIMARY KEY AUTOINCREMENT, Pdk TEXT(20) COLLATE NOCASE,"
            " SowDate DATETIME, Rate DOUBLE);"
            "INSERT INTO Sowings (Pdk, SowDate, Rate) VALUES ('North', 45366, 60), ('South', NULL, 45.5);"));
        form = std::make_unique<TForm>(nullptr, QStringLiteral("SowingForm"));
        sowings = new TTable(form.get());
        sowings->SetName(QStringLiteral("tbSowings"));
        sowings->SetDatabaseName(QStringLiteral("ControlsDB"));
        sowings->SetTableName(QStringLiteral("Sowings"));
        ds = new TDataSource(form.get());
        ds->SetName(QStringLiteral("dsSowings"));
        ds->SetDataSet(sowings);
        sowings->Open();
    }

    void TearDown() override
    {
        form.reset();
        db.reset();
        ResetFormatSettings();
    }

    // One value straight from the file.
    Variant Stored(const QString& sql)
    {
        TDbStatementPtr st = db->Connection()->Prepare(sql);
        Variant v;
        if (st->Step())
            v = st->Value(0);
        st->Reset();
        return v;
    }

    TestSupport::TempFolder folder;
    QString file;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TForm> form;
    TTable* sowings = nullptr;
    TDataSource* ds = nullptr;
};
