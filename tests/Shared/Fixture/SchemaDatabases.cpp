#include "tests/Shared/Fixture/SchemaDatabases.h"

#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace SchemaDatabases {

namespace {

struct TColumn {
    QString Name;
    QChar Type;
    int Size = 0;
    bool Required = false;
    QString Default;
};

struct TIndex {
    QString Name;
    QStringList Fields;
    QString Options;
};

QString Bracket(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString ColumnType(const TColumn& c)
{
    switch (c.Type.toUpper().unicode()) {
    case 'A': return QStringLiteral("INTEGER");
    case 'B': return QStringLiteral("BIT");
    case 'D': return QStringLiteral("DATETIME");
    case 'F': return QStringLiteral("DOUBLE");
    case 'L': return QStringLiteral("INTEGER");
    case 'M': return QStringLiteral("LONGTEXT COLLATE NOCASE");
    case 'N': return QStringLiteral("SMALLINT");
    case 'S': return QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(c.Size > 0 ? c.Size : 255);
    case 'T': return QStringLiteral("TIME");
    default: throw Exception(QStringLiteral("Unknown field type \"%1\" of %2").arg(c.Type).arg(c.Name));
    }
}

QString DefaultClause(const TColumn& c)
{
    if (c.Default.isEmpty())
        return QString();
    bool number = false;
    c.Default.toDouble(&number);
    if (number)
        return QStringLiteral(" DEFAULT ") + c.Default;
    if (c.Type.toUpper() == QLatin1Char('B')) {
        const QString v = c.Default.toLower();
        return QStringLiteral(" DEFAULT ") + (v == QLatin1String("true") || v == QLatin1String("yes") ? QStringLiteral("-1") : QStringLiteral("0"));
    }
    QString text = c.Default;
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return QStringLiteral(" DEFAULT '") + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QStringList TableStatements(const QString& table, const QString& definition)
{
    QList<TColumn> columns;
    QList<TIndex> indexes;
    bool inIndexes = false;
    for (QString line : definition.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line == QLatin1String("Indexes:")) {
            inIndexes = true;
            continue;
        }
        const QStringList items = line.split(QLatin1Char(','));
        if (inIndexes) {
            if (items.size() == 3)
                indexes.append({items[0].trimmed(), items[1].trimmed().split(QLatin1Char(';')), items[2].trimmed().toUpper()});
            continue;
        }
        if (items.size() < 4 || items.size() > 5)
            continue;
        TColumn c;
        c.Name = items[0].trimmed();
        c.Type = items[1].trimmed().at(0);
        c.Size = items[2].trimmed().toInt();
        c.Required = items[3].trimmed().toInt() != 0;
        if (items.size() == 5)
            c.Default = items[4].trimmed();
        columns.append(c);
    }

    QString counter;
    for (const TColumn& c : columns)
        if (c.Type.toUpper() == QLatin1Char('A'))
            counter = c.Name;
    QStringList primary;
    for (const TIndex& ix : indexes)
        if (ix.Options.contains(QLatin1Char('P')))
            primary = ix.Fields;
    const bool counterKey = !counter.isEmpty() && (primary.isEmpty() || (primary.size() == 1 && primary[0].compare(counter, Qt::CaseInsensitive) == 0));

    QStringList parts;
    for (const TColumn& c : columns) {
        if (counterKey && c.Name == counter) {
            parts << Bracket(c.Name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            continue;
        }
        parts << Bracket(c.Name) + QLatin1Char(' ') + ColumnType(c) + (c.Required ? QStringLiteral(" NOT NULL") : QString()) + DefaultClause(c);
    }
    if (!primary.isEmpty() && !counterKey) {
        QStringList fields;
        for (const QString& f : primary)
            fields << Bracket(f);
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(fields.join(QStringLiteral(", ")));
    }
    QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)").arg(Bracket(table), parts.join(QStringLiteral(", ")))};
    for (const TIndex& ix : indexes) {
        if (ix.Options.contains(QLatin1Char('P')))
            continue;
        QStringList fields;
        for (const QString& f : ix.Fields)
            fields << Bracket(f) + (ix.Options.contains(QLatin1Char('D')) ? QStringLiteral(" DESC") : QString());
        statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(ix.Options.contains(QLatin1Char('U')) ? QStringLiteral("UNIQUE ") : QString(),
                               Bracket(table + QLatin1Char('_') + ix.Name), Bracket(table), fields.join(QStringLiteral(", ")));
    }
    return statements;
}

} // namespace

QStringList CreateStatements(const QString& schemaFile, const QString& databaseName)
{
    QFile file(schemaFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read the schema file %1").arg(schemaFile));
    QXmlStreamReader xml(&file);
    QStringList statements;
    bool inDatabase = false;
    bool inTables = false;
    bool found = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (name == QLatin1String("Database") && !xml.attributes().value(QStringLiteral("TimeStamp")).isEmpty()
                && xml.attributes().value(QStringLiteral("Name")).compare(databaseName, Qt::CaseInsensitive) == 0) {
                inDatabase = true;
                found = true;
            } else if (inDatabase && name == QLatin1String("Tables")) {
                inTables = true;
            } else if (inDatabase && inTables && name == QLatin1String("Definition")) {
                const QString table = xml.attributes().value(QStringLiteral("Name")).toString();
                statements << TableStatements(table, xml.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        } else if (xml.isEndElement()) {
            const QString name = xml.name().toString();
            if (name == QLatin1String("Tables"))
                inTables = false;
            else if (name == QLatin1String("Database"))
                inDatabase = false;
        }
    }
    if (xml.hasError())
        throw Exception(QStringLiteral("The schema file %1 is not readable: %2").arg(schemaFile, xml.errorString()));
    if (!found)
        throw Exception(QStringLiteral("Database %1 not found in %2").arg(databaseName, schemaFile));
    return statements;
}

void Build(const QString& fileName, const QString& databaseName)
{
    static QHash<QString, QStringList> cache;
    const QString key = databaseName.toLower();
    if (!cache.contains(key))
        cache.insert(key, CreateStatements(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")), databaseName));
    TDbConnectParams params;
    params.Database = fileName;
    params.Create = true;
    TDbConnectionPtr connection = SqliteEngine().Connect(params);
    connection->Execute(QStringLiteral("BEGIN"));
    for (const QString& sql : cache.value(key))
        connection->Execute(sql);
    connection->Execute(QStringLiteral("COMMIT"));
}

} // namespace SchemaDatabases
