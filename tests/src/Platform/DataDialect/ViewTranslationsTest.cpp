// The translation of every view of the shipped schema files, held against the translations written
// when the fixture was made: a change of the translator that changes a single byte of what it
// writes for them (statements, parameters, files, errors) shows here with the view's text and what
// it now gives. The fixture keeps the views' texts, so changes of the schema files do not touch it.
// TAV_WRITE_VIEW_TRANSLATIONS=1 writes the fixture again from the schema files and the current
// translator.

#include "src/Platform/Data/AccessSql.h"
#include "tests/Support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using namespace AccessSql;

namespace {

const char* const FixtureFile = "tests/src/Platform/DataDialect/fixtures/view_translations.json";

// The option sets the translation is asked with: none; a connection's own file that IN 'file' may
// name; and a connection, here of an empty database (the columns of real tables would follow the
// schema), which tells no table's columns.
std::vector<TTranslateOptions> OptionSets(sqlite3* empty)
{
    TTranslateOptions inMain;
    inMain.MainDatabaseFile = QStringLiteral("/data/TAV.mdb");
    TTranslateOptions connected = inMain;
    connected.Connection = empty;
    return {TTranslateOptions(), inMain, connected};
}

// Everything a translation hands its caller, or the error it raises, as one text.
QString Written(const QString& sql, const TTranslateOptions& options)
{
    QString text;
    try {
        const TTranslation t = Translate(sql, options);
        text += QStringLiteral("rows=%1 crosstab=%2 passthrough=%3 schema=%4 params=%5\n")
                    .arg(t.ReturnsRows)
                    .arg(t.IsCrosstab)
                    .arg(t.Passthrough)
                    .arg(t.ReadsSchema)
                    .arg(t.Params.join(QLatin1Char('|')));
        for (const TStatement& s : t.Statements)
            text += QStringLiteral("statement kind=%1 counts=%2 table=%3 select=%4 index=%5 columns=%6 primary=%7\n%8\n")
                        .arg(int(s.Kind))
                        .arg(s.CountsRows)
                        .arg(s.Table, s.SelectSql, s.Index, s.Columns.join(QLatin1Char('|')))
                        .arg(s.Primary)
                        .arg(s.Sql);
        for (const TExternalDatabase& e : t.Externals)
            text += QStringLiteral("external %1 %2\n").arg(e.FileName, e.Alias);
        if (t.IsCrosstab)
            text += QStringLiteral("rows %1\ncells %2\nempty %3\nheadings %4 keys %5 fixed %6 %7\n")
                        .arg(t.Crosstab.RowSql, t.Crosstab.CellSql, t.Crosstab.EmptyCellSql)
                        .arg(t.Crosstab.RowHeadingCount)
                        .arg(t.Crosstab.KeyCount)
                        .arg(t.Crosstab.FixedHeadings)
                        .arg(t.Crosstab.Headings.join(QLatin1Char('|')));
    } catch (const Exception& e) {
        text += QStringLiteral("error %1: %2\n").arg(e.ClassName(), e.Message());
    }
    return text;
}

QString Digest(const QString& written)
{
    return QString::fromLatin1(QCryptographicHash::hash(written.toUtf8(), QCryptographicHash::Sha1).toHex());
}

struct TView {
    QString Name;
    QString Sql;
};

// The views of the schema files of data/, in file order.
std::vector<TView> SchemaViews()
{
    std::vector<TView> views;
    const QDir data(TestSupport::SourceFile(QStringLiteral("data")));
    for (const QString& name : data.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile file(data.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        bool inViews = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Views"))
                inViews = true;
            else if (xml.isEndElement() && xml.name() == QLatin1String("Views"))
                inViews = false;
            else if (inViews && xml.isStartElement() && xml.name() == QLatin1String("Definition")) {
                const QString viewName = xml.attributes().value(QLatin1String("Name")).toString();
                views.push_back({viewName, xml.readElementText()});
            }
        }
    }
    return views;
}

} // namespace

TEST(ViewTranslations, EveryViewOfTheSchemaIsWrittenAsWhenTheFixtureWasMade)
{
    const QString fixture = TestSupport::SourceFile(QString::fromLatin1(FixtureFile));
    sqlite3* empty = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &empty), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(empty, sqlite3_close);
    const std::vector<TTranslateOptions> options = OptionSets(empty);
    if (qEnvironmentVariableIntValue("TAV_WRITE_VIEW_TRANSLATIONS") == 1) {
        QJsonArray list;
        for (const TView& v : SchemaViews()) {
            QJsonArray digests;
            for (const TTranslateOptions& o : options)
                digests.append(Digest(Written(v.Sql, o)));
            list.append(QJsonObject{{"name", v.Name}, {"sql", v.Sql}, {"written", digests}});
        }
        QFile out(fixture);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fixture.toStdString();
        out.write(QJsonDocument(list).toJson(QJsonDocument::Indented));
        GTEST_SKIP() << "written: " << fixture.toStdString();
    }
    QFile in(fixture);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << fixture.toStdString();
    const QJsonArray list = QJsonDocument::fromJson(in.readAll()).array();
    // The shipped schemas have well over a hundred views.
    ASSERT_GT(list.size(), 100);
    for (const QJsonValue& entry : list) {
        const QJsonObject view = entry.toObject();
        const QString sql = view.value(QLatin1String("sql")).toString();
        const QJsonArray digests = view.value(QLatin1String("written")).toArray();
        ASSERT_EQ(digests.size(), qsizetype(options.size()));
        for (size_t i = 0; i < options.size(); ++i) {
            const QString written = Written(sql, options[i]);
            EXPECT_EQ(Digest(written).toStdString(), digests[qsizetype(i)].toString().toStdString())
                << view.value(QLatin1String("name")).toString().toStdString() << ", option set " << i << "\n"
                << sql.toStdString() << "\nnow gives:\n"
                << written.toStdString();
        }
    }
}
