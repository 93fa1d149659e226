// The cascading deletes with the table and field lists as they ship (no table registered by the test):
// a row in every dataset table that holds the key, made from the schema file, and nothing of the
// deleted item left anywhere afterwards.

#include "Shared/Delete/RecDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "tests/Shared/Delete/DeleteFixture.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct TSchemaField {
    QString Name;
    QChar Type;
    bool Required = false;
};

struct TSchemaTable {
    QString Name;
    std::vector<TSchemaField> Fields;
    QStringList Key; // the primary index
    bool Has(const QString& field) const
    {
        return std::any_of(Fields.begin(), Fields.end(), [&](const TSchemaField& f) { return f.Name.compare(field, Qt::CaseInsensitive) == 0; });
    }
};

// The dataset's tables as the schema file defines them.
std::vector<TSchemaTable> DatasetTables()
{
    QFile f(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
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
                    t.Fields.push_back({items[0], items[1].at(0), items.size() > 3 && items[3].trimmed() != QLatin1String("0")});
                else if (items.size() > 2 && items[2].contains(QLatin1Char('P')))
                    t.Key = items[1].split(QLatin1Char(';'));
            }
            tables.push_back(t);
        }
    }
    return tables;
}

// A row of the table whose key field (and every other whole-number key field) holds the value, every
// required field a value of its type.
QString InsertFor(const TSchemaTable& t, const QString& keyField, int value)
{
    QStringList names, values;
    for (const TSchemaField& f : t.Fields) {
        const bool isKey = f.Name.compare(keyField, Qt::CaseInsensitive) == 0;
        const bool inKey = t.Key.contains(f.Name, Qt::CaseInsensitive);
        if (f.Type == QLatin1Char('A') || (!isKey && !inKey && !f.Required))
            continue;
        names << QLatin1Char('[') + f.Name + QLatin1Char(']');
        if (isKey || f.Type == QLatin1Char('L') || f.Type == QLatin1Char('N'))
            values << QString::number(f.Name.compare(QLatin1String("ClientID"), Qt::CaseInsensitive) == 0 ? 1 : value);
        else if (f.Type == QLatin1Char('S') || f.Type == QLatin1Char('M'))
            values << QStringLiteral("'k%1'").arg(value);
        else if (f.Type == QLatin1Char('B'))
            values << QStringLiteral("0");
        else
            values << QString::number(value);
    }
    return QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(t.Name, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

class ShippedListsDeleteTest : public DeleteFixture {
protected:
    ShippedListsDeleteTest() { ShippedDataset = true; }
    void SetUp() override
    {
        DeleteFixture::SetUp();
        SetCurrentClientID(1);
        EditionFlags.IndividualAnimalsInUse = true;
    }
    void TearDown() override
    {
        EditionFlags = TEditionFlags();
        DeleteFixture::TearDown();
    }
    // Two rows in every table holding the field: one of the item (value 5), one of another (6).
    std::vector<TSchemaTable> Seed(const QString& field)
    {
        std::vector<TSchemaTable> holding;
        for (const TSchemaTable& t : DatasetTables()) {
            if (!t.Has(field))
                continue;
            for (int value : {5, 6})
                Exec(InsertFor(t, field, value));
            holding.push_back(t);
        }
        return holding;
    }
    int Count(const TSchemaTable& t, const QString& field, int value)
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = %3").arg(t.Name, field).arg(value)).toInt();
    }
};

} // namespace

TEST_F(ShippedListsDeleteTest, APaddockLeavesNoRowAnywhereAndItsAnimalsGoToNoPaddock)
{
    const std::vector<TSchemaTable> tables = Seed(QStringLiteral("PdkID"));
    ASSERT_GT(tables.size(), 50u) << "the schema's tables holding PdkID";
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = 3"));
    ASSERT_TRUE(DeleteFromConfig(ckPaddock, 5, QString(), QString(), -999));
    QStringList left;
    for (const TSchemaTable& t : tables)
        if (Count(t, QStringLiteral("PdkID"), 5) > 0)
            left << t.Name;
    EXPECT_TRUE(left.isEmpty()) << "rows of the deleted paddock in: " << left.join(QStringLiteral(", ")).toStdString();
    // The identified animals of the paddock are nowhere now; the other paddock's stay where they were.
    EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID & ':' & MobID & ':' & PdkID FROM SA_AllAnimals ORDER BY PdkID")),
              QStringList({"5:-99:-99", "6:3:6"}));
    QStringList lost;
    for (const TSchemaTable& t : tables)
        if (t.Name.compare(QLatin1String("SA_AllAnimals"), Qt::CaseInsensitive) != 0 && Count(t, QStringLiteral("PdkID"), 6) != 1)
            lost << t.Name;
    EXPECT_TRUE(lost.isEmpty()) << "the other paddock's rows changed in: " << lost.join(QStringLiteral(", ")).toStdString();
}

TEST_F(ShippedListsDeleteTest, DeletingACropRemovesItsRowsFromEveryListedTable)
{
    const std::vector<TSchemaTable> tables = Seed(QStringLiteral("CropID"));
    ASSERT_GT(tables.size(), 10u) << "the schema's tables holding CropID";
    EXPECT_EQ(DBDelAll(QStringLiteral("*"), QStringLiteral("CropID"), QStringLiteral("5"), true), int(tables.size()));
    EXPECT_EQ(DBDelAll(QStringLiteral("*"), QStringLiteral("CropID"), QStringLiteral("5")), int(tables.size()));
    QStringList left, lost;
    for (const TSchemaTable& t : tables) {
        if (Count(t, QStringLiteral("CropID"), 5) > 0)
            left << t.Name;
        if (Count(t, QStringLiteral("CropID"), 6) != 1)
            lost << t.Name;
    }
    EXPECT_TRUE(left.isEmpty()) << "rows of the deleted crop in: " << left.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(lost.isEmpty()) << "another crop's rows changed in: " << lost.join(QStringLiteral(", ")).toStdString();
}
