#include "tests/Shared/Fixture/SchemaTables.h"

#include "tests/Support/TestSupport.h"

#include <QFile>
#include <QXmlStreamReader>

std::vector<TSchemaTable> ShippedDatasetTables()
{
    QFile f(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    std::vector<TSchemaTable> tables;
    bool inDataset = false, inTables = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Database") && xml.attributes().value(QLatin1String("Name")) == QLatin1String("TAV"))
            inDataset = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("Database"))
            inDataset = false;
        else if (xml.isStartElement() && xml.name() == QLatin1String("Tables"))
            inTables = inDataset;
        else if (xml.isEndElement() && xml.name() == QLatin1String("Tables"))
            inTables = false;
        else if (inTables && xml.isStartElement() && xml.name() == QLatin1String("Definition")) {
            TSchemaTable t;
            t.Name = xml.attributes().value(QLatin1String("Name")).toString();
            bool indexes = false;
            for (const QString& raw : xml.readElementText().split(QLatin1Char('\n'))) {
                const QString line = raw.trimmed();
                if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                    continue;
                if (line == QLatin1String("Indexes:")) {
                    indexes = true;
                    continue;
                }
                const QStringList items = line.split(QLatin1Char(','));
                if (!indexes)
                    t.Fields.push_back({items[0], items[1].at(0), items.size() > 3 && items[3].trimmed() != QLatin1String("0"),
                                     items.size() > 2 ? items[2].trimmed().toInt() : 0});
                else if (items.size() > 2 && items[2].contains(QLatin1Char('P')))
                    t.Key = items[1].split(QLatin1Char(';'));
            }
            tables.push_back(t);
        }
    }
    return tables;
}

QString InsertFor(const TSchemaTable& t, const QHash<QString, QString>& given, int fallback)
{
    QHash<QString, QString> byName;
    for (auto it = given.constBegin(); it != given.constEnd(); ++it)
        byName.insert(it.key().toLower(), it.value());
    QStringList names, values;
    for (const TSchemaField& f : t.Fields) {
        const auto value = byName.constFind(f.Name.toLower());
        if (value != byName.constEnd()) {
            names << QLatin1Char('[') + f.Name + QLatin1Char(']');
            values << *value;
            continue;
        }
        if (f.Type == QLatin1Char('A') || (!t.Key.contains(f.Name, Qt::CaseInsensitive) && !f.Required))
            continue;
        names << QLatin1Char('[') + f.Name + QLatin1Char(']');
        if (f.Type == QLatin1Char('L') || f.Type == QLatin1Char('N'))
            values << QString::number(f.Name.compare(QLatin1String("ClientID"), Qt::CaseInsensitive) == 0 ? 1 : fallback);
        else if (f.Type == QLatin1Char('S') || f.Type == QLatin1Char('M'))
            values << QStringLiteral("'k%1'").arg(fallback);
        else if (f.Type == QLatin1Char('B'))
            values << QStringLiteral("0");
        else
            values << QString::number(fallback);
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(t.Name, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

QString InsertFor(const TSchemaTable& t, const QString& keyField, int value)
{
    return InsertFor(t, {{keyField, QString::number(value)}}, value);
}
