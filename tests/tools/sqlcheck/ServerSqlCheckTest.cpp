// In the suite's run against the test server: every collected SQL text that SQLite accepts on the
// dataset or the clients-and-budgets database is translated into the server's SQL and prepared (never
// run) on a server database built from the same schema file by the server's schema processor.

#include "tests/tools/sqlcheck/SqlCheck.h"

#include "src/Db/DBAlias.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>
#include <iostream>
#include <optional>

TEST(ServerSqlCheck, EveryTextOfTheServersDatabasesIsAcceptedByTheServer)
{
    if (!TestSupport::ServerRun())
        GTEST_SKIP() << "the texts are prepared on the server in this suite's run against the test server";
    QList<TSqlText> texts;
    try {
        texts = ReadSqlTexts(SqlTextsFile());
    } catch (...) {
        FAIL() << CurrentExceptionMessage().toStdString();
    }
    ASSERT_FALSE(texts.isEmpty());
    // The file databases tell which texts belong to the two databases the server holds.
    TestSupport::TempFolder folder;
    TSchemaDatabases files(folder.Path());
    files.Build();

    std::optional<TestSupport::TServerDatabase> server;
    server.emplace();
    ASSERT_TRUE(server->Valid());
    CreateServerSchema(server->Server(), QStringLiteral("tavclientsandbudgets"));
    SetDatabaseAliasMode(dmComponent);
    SetDatabaseAlias(false, QStringLiteral("TAVCheck"), server->Descriptor());
    SetDatabaseAlias(false, QStringLiteral("TAVCBCheck"), server->Descriptor(QStringLiteral("tavclientsandbudgets")));
    for (const auto& [database, alias] : {std::pair{"TAV", "TAVCheck"}, std::pair{"TAVClientsAndBudgets", "TAVCBCheck"}}) {
        TMSSQLDDF ddf;
        QStringList log;
        ddf.OnLog = [&log](TObject*, const QString& line) { log << line; };
        ddf.ApplySchemaFromFile(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")), QString::fromLatin1(database),
                                QString::fromLatin1(alias), TDDFOptions());
        ASSERT_FALSE(ddf.ErrorsOccurred) << log.join('\n').toStdString();
    }
    Session()->DropConnections();
    SetDatabaseAliasMode(dmRegistry);
    TDbConnectionPtr dataset = TestSupport::OtherConnection(server->Descriptor());
    TDbConnectionPtr clients = TestSupport::OtherConnection(server->Descriptor(QStringLiteral("tavclientsandbudgets")));

    QStringList failures;
    int checked = 0;
    for (const TSqlText& t : texts) {
        TDbConnection* on = nullptr;
        for (TBuiltDatabase* db : {const_cast<TBuiltDatabase*>(files.Find(QStringLiteral("TAV"))),
                                   const_cast<TBuiltDatabase*>(files.Find(QStringLiteral("TAVClientsAndBudgets")))}) {
            if (!on && db && files.CheckOn(*db, t.Sql).isEmpty())
                on = db->DatabaseName == QLatin1String("TAV") ? dataset.get() : clients.get();
        }
        if (!on)
            continue; // a text of the machine's own databases, which stay files
        ++checked;
        QString message;
        on->BeginTransaction();
        try {
            for (const QString& sql : on->Translate(t.Sql).Statements)
                on->Prepare(sql)->ColumnCount();
        } catch (...) {
            message = CurrentExceptionMessage();
        }
        on->Rollback();
        if (!message.isEmpty())
            failures << QStringLiteral("%1:%2\n    %3\n    server: %4").arg(t.File).arg(t.Line).arg(t.Sql, message.left(600));
    }
    std::cout << "[ checked  ] " << checked << " SQL texts of the dataset and the clients-and-budgets database on the server" << std::endl;
    EXPECT_GT(checked, 300);
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " texts that the server refuses:\n" << failures.join(QLatin1Char('\n')).toStdString();
    dataset.reset();
    clients.reset();
}
