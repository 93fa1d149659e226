#include "tests/Shared/Delete/DeleteFixture.h"

#include <sqlite3.h>

void DeleteFixture::MakeTableRefuseChanges(const QString& table)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(TavFile.toUtf8().constData(), &db), SQLITE_OK);
    for (const char* verb : {"DELETE", "UPDATE", "INSERT"}) {
        const QByteArray sql = QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON [%1] BEGIN "
                                              "SELECT RAISE(ABORT, 'refused by the test'); END")
                                   .arg(table, QString::fromLatin1(verb))
                                   .toUtf8();
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

QMap<QString, QStringList> DeleteFixture::Snapshot(const QStringList& tables)
{
    QMap<QString, QStringList> result;
    for (const QString& t : tables) {
        QStringList rows = Rows(QStringLiteral("SELECT * FROM [%1]").arg(t));
        rows.sort();
        result.insert(t, rows);
    }
    return result;
}
