#include "src/Sync/SyncDBUtils.h"

#include "src/Db/DBAlias.h"
#include "src/Shared/NTRegistry.h"

#include <QFileInfo>
#include <QRegularExpression>

QString TMDBUtility::GetDBDosTableName(int index)
{
    if (!TableList())
        GetDBDosTableCount();
    return TableList()->Strings(index);
}

void TMDBUtility::DBDosExternalTables(TStringList& list)
{
    TDbConnection* db = Database();
    if (!db)
        throw Exception(QStringLiteral("Connection to DataBase has not been established"));
    list.Clear();
    TDbStatementPtr st = db->Prepare(QStringLiteral(
        "SELECT sql FROM sqlite_master WHERE type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%USING kxdbf%'"));
    // The link's first argument is its connect text, "<kind>;DATABASE=<folder>".
    static const QRegularExpression connectText(QStringLiteral("USING kxdbf\\('((?:[^']|'')*)'"));
    while (st->Step()) {
        const QRegularExpressionMatch m = connectText.match(st->Value(0, ftString).toString());
        if (!m.hasMatch())
            continue;
        const QString connect = m.captured(1).replace(QLatin1String("''"), QLatin1String("'"));
        const qsizetype at = connect.indexOf(QLatin1String(";DATABASE="));
        const QString folder = at < 0 ? connect.mid(connect.indexOf(QLatin1String("DATABASE=")) + 9) : connect.mid(at + 10);
        if (list.IndexOf(folder) < 0)
            list.Add(folder);
    }
    st->Reset();
}

QString TMDBUtility::GetPathForMDBAlias(const QString& alias)
{
    const QString key = AliasRootKey + alias;
    {
        TNTRegistry user;
        user.SetRootKey(HKEY_CURRENT_USER);
        if (user.OpenKey(key, false) && user.ValueExists(QStringLiteral("Path"))) {
            const QString path = user.ReadString(QStringLiteral("Path"));
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    TNTRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!machine.OpenKey(key, false) || !machine.ValueExists(QStringLiteral("Path")))
        throw Exception(QStringLiteral("Unable to access Alias \"%1\"").arg(alias));
    const QString path = machine.ReadString(QStringLiteral("Path"));
    if (!QFileInfo(path).isFile())
        throw Exception(QStringLiteral("I can't find the database \"%1\" - Aborting").arg(path));
    return path;
}
