#pragma once

// A database of its own for the hand-held exchange on each engine (a file, or the test server's):
// the incoming table, an outgoing one with two rows, a table with the dBase forms of the column names;
// the device folder of a Pocket PC and the component set up for it.

#include "src/Sync/SyncUtils.h"

#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Xml/XmlDataFile.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

// Texts in test messages as they read.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline const char* const Schema =
    "CREATE TABLE Incoming (RowID INTEGER NOT NULL PRIMARY KEY, PaddockNameID INTEGER, Description TEXT(100), Area DOUBLE);\n"
    "CREATE TABLE Outgoing (RowID INTEGER NOT NULL PRIMARY KEY, Paddock TEXT(50));\n"
    "CREATE TABLE HandHeld (ROWID2 INTEGER NOT NULL PRIMARY KEY, PADDOCKNID INTEGER, DESCRIPTIO TEXT(100), AREA DOUBLE);\n"
    "INSERT INTO Outgoing (RowID, Paddock) VALUES (1, 'Top');\n"
    "INSERT INTO Outgoing (RowID, Paddock) VALUES (2, 'Creek flat');\n";

class SyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        XMLSetContinueOnError(false);
        QString path;
        if (TestSupport::ServerRun()) {
            server.emplace();
            ASSERT_TRUE(server->Valid());
            path = server->Descriptor();
        } else {
            path = folder.File("Sync.mdb");
            ASSERT_TRUE(CreateDatabaseFile(path));
        }
        db = std::make_unique<TkxDatabase>();
        db->SetDatabaseName("SyncDB");
        db->Params().SetValues("Path", path);
        db->Connection()->ExecuteText(QString::fromUtf8(Schema));
        device = folder.File("device");
        QDir().mkpath(device);
        sync.DatabaseName = QStringLiteral("SyncDB");
        sync.Hardware = shPocketPC;
        sync.SetRemoteDataPath(device);
        sync.TablesToImport.Add(QStringLiteral("Incoming"));
        sync.TablesToExport.Add(QStringLiteral("Outgoing"));
    }
    void TearDown() override
    {
        db.reset();
        ResetFormatSettings();
    }

    void Run(const QString& sql) { db->Connection()->ExecuteText(sql); }
    QStringList Rows(const QString& sql)
    {
        TkxQuery q;
        q.SetDatabaseName("SyncDB");
        q.SetSQLText(sql);
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << (q.Fields()[i]->IsNull() ? QStringLiteral("NULL") : q.Fields()[i]->AsString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // The hand-held's data file: the rows given, written as the device writes its tables.
    void DeviceFile(const QStringList& inserts)
    {
        Run(QStringLiteral("DELETE FROM Incoming"));
        for (const QString& insert : inserts)
            Run(insert);
        TStringList tables(QStringList{QStringLiteral("Incoming")});
        ASSERT_TRUE(DBtoXML("SyncDB", device + QStringLiteral("/SyncData.xml"), &tables, {}, {}, dbBorland));
        Run(QStringLiteral("DELETE FROM Incoming"));
        Run(QStringLiteral("INSERT INTO Incoming (RowID, PaddockNameID, Description, Area) VALUES (99, 9, 'old', 1.5)"));
    }
    const QStringList ThreeRows = {
        QStringLiteral("INSERT INTO Incoming (RowID, PaddockNameID, Description, Area) VALUES (1, 11, 'North', 2.5)"),
        QStringLiteral("INSERT INTO Incoming (RowID, PaddockNameID, Description, Area) VALUES (2, 12, 'it''s south', 12.5)"),
        QStringLiteral("INSERT INTO Incoming (RowID, PaddockNameID, Description, Area) VALUES (3, 13, 'East', 7)")};

    // Runs the exchange while the progress window is open, with the action done as it waits (a
    // HotSync pressed); answer ends the window when the exchange leaves it open (the grower's Abort).
    // The dialogs no rule expected go to failures when given, else fail the test.
    bool Exchange(TSyncExecuteMode mode, const std::function<void()>& whileWaiting = {}, QStringList* failures = nullptr,
                  std::optional<TModalResult> answer = {})
    {
        QStringList seen;
        TModalScript script([&](const QString& m) { seen << m; });
        auto& rule = script.ExpectForm(QStringLiteral("kxProgressForm")).Do([&whileWaiting](TForm&) {
            if (whileWaiting)
                whileWaiting();
        });
        if (answer)
            rule.Answer(*answer);
        const bool done = sync.Execute(mode);
        script.Verify();
        if (failures)
            *failures = seen;
        else
            EXPECT_TRUE(seen.isEmpty()) << seen.join(QLatin1Char('\n')).toStdString();
        return done;
    }
    QString LogText() const { return sync.Log().ToQStringList().join(QLatin1Char('\n')); }

    TestSupport::TempFolder folder;
    std::optional<TestSupport::TServerDatabase> server;
    std::unique_ptr<TkxDatabase> db;
    QString device;
    TSyncUtility sync;
};

