#pragma once

#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "tests/Support/TestSupport.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Texts in the messages of failed checks.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{\n";
    for (const QString& s : list)
        *os << "  " << s.toStdString() << "\n";
    *os << "}";
}

// The alias of the client dataset that the schema tests build from the shipped schema.
inline const QString Alias = QStringLiteral("TAV");

// A database file in a temporary folder reached through an alias, and a schema processor whose log
// lines and questions the test sees.
class DDFFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // An empty database file under the alias (the file is named after it).
    QString NewDatabase(const QString& alias);
    // A processor that logs into Log and answers questions from Answers (in order; Ignore when
    // none is left), recording them in Questions.
    std::unique_ptr<TAccessDDF> NewProcessor();

    // Runs a statement of the engine's SQL on the alias's database.
    void Exec(const QString& alias, const QString& sql);
    // The rows of a query of the engine's SQL, each a list of values.
    std::vector<QVariantList> Rows(const QString& alias, const QString& sql);
    QVariant Value(const QString& alias, const QString& sql);
    // The version date stored in the database's ZDDFInfo (0 when none).
    double StoredVersionDate(const QString& alias);

    // Log lines that report a failure.
    QStringList ErrorLines() const;
    // Whether the log holds the lines in this order (other lines may come between).
    ::testing::AssertionResult LogHasInOrder(const QStringList& lines) const;

    TestSupport::TempFolder Folder;
    QStringList Log;
    QStringList Questions;
    std::vector<TQuestionButton> Answers;
    QStringList Aliases;
    std::vector<std::unique_ptr<TDatabase>> Connections;

private:
    TDbConnection& EngineOf(const QString& alias);
};

// The schema file of data/ loaded into a processor, for editing into a test's own schema.
std::unique_ptr<TAccessDDF> LoadSchemaFile(const QString& dataFile);
// The definition of a table with a line replaced, added (after the line that starts with after) or
// removed (an empty replacement).
QString ReplaceLine(const QString& definition, const QString& lineStart, const QString& replacement);
QString InsertLineAfter(const QString& definition, const QString& after, const QString& line);
