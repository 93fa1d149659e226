#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

// A temporary folder with registry hives of its own and helpers to make database files.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_CURRENT_USER, folder.File(QStringLiteral("user.hive")));
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, folder.File(QStringLiteral("machine.hive")));
    }

    void TearDown() override
    {
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_CURRENT_USER, QString());
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
        ResetFormatSettings();
    }

    // A new database file with the statements run in it (engine SQL).
    QString MakeDatabase(const QString& name, const char* sql = nullptr)
    {
        const QString file = folder.File(name);
        EXPECT_TRUE(CreateDatabaseFile(file));
        if (sql) {
            TDbConnectParams p;
            p.Database = file;
            SqliteEngine().Connect(p)->Execute(QString::fromUtf8(sql));
        }
        return file;
    }

    // A single value of engine SQL on a file.
    static Variant Scalar(const QString& file, const QString& sql)
    {
        TDbConnectParams p;
        p.Database = file;
        TDbConnectionPtr c = SqliteEngine().Connect(p);
        TDbStatementPtr st = c->Prepare(sql);
        Variant v;
        if (st->Step())
            v = st->Value(0);
        st->Reset();
        return v;
    }

    // A connection of the default session over the file.
    std::unique_ptr<TkxDatabase> Connect(const QString& name, const QString& file)
    {
        auto db = std::make_unique<TkxDatabase>();
        db->SetDatabaseName(name);
        db->Params().SetValues(QStringLiteral("Path"), file);
        db->Open();
        return db;
    }

    TestSupport::TempFolder folder;
};
