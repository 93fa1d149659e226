/*
 * Gives schema tests database files in a temporary folder, direct queries on them, and processors
 * whose events feed the fixture's lists. NewDatabase must come first for an alias: Exec, Rows and
 * Value reach its file through EngineOf, which opens a connection on first use and keeps it until
 * TearDown. Log and Questions are shared by the processors of a test, so a test clears them
 * between runs it wants to judge apart. The free functions at the end edit a schema's table
 * definitions as lines of text.
 */
#include "tests/src/DbDDF/DDFFixture.h"

#include "src/Platform/Data/Engine.h"

void DDFFixture::SetUp()
{
    Log.clear();
    Questions.clear();
    Answers.clear();
}

void DDFFixture::TearDown()
{
    // Open databases are destroyed before their aliases go. The folder with the files outlives
    // both, as it is destroyed with the fixture after TearDown.
    Connections.clear();
    for (const QString& alias : Aliases)
        Session()->DeleteAlias(alias);
    Session()->DropConnections();
}

QString DDFFixture::NewDatabase(const QString& alias)
{
    const QString file = Folder.File(alias + QStringLiteral(".mdb"));
    CreateDatabaseFile(file);
    Session()->AddStandardAlias(alias, file);
    Aliases << alias;
    return file;
}

std::unique_ptr<TAccessDDF> DDFFixture::NewProcessor()
{
    auto ddf = std::make_unique<TAccessDDF>();
    ddf->OnLog = [this](TObject*, const QString& line) { Log << line; };
    ddf->OnQuestion = [this](const TQuestion& q) {
        Questions << q.Caption + QStringLiteral(" | ") + q.Text;
        // The question is recorded even when no answer is left. With Answers {qbYes}, the first
        // question gets Yes and the second gets Ignore.
        if (Answers.empty())
            return qbIgnore;
        const TQuestionButton answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    };
    return ddf;
}

TDbConnection& DDFFixture::EngineOf(const QString& alias)
{
    for (const auto& db : Connections)
        if (db->AliasName() == alias)
            return *db->Connection();
    auto db = std::make_unique<TDatabase>();
    db->SetAliasName(alias);
    db->SetDatabaseName(QStringLiteral("test_") + alias);
    db->Open();
    Connections.push_back(std::move(db));
    return *Connections.back()->Connection();
}

void DDFFixture::Exec(const QString& alias, const QString& sql)
{
    EngineOf(alias).Execute(sql);
}

std::vector<QVariantList> DDFFixture::Rows(const QString& alias, const QString& sql)
{
    TDbStatementPtr st = EngineOf(alias).Prepare(sql);
    std::vector<QVariantList> rows;
    while (st->Step()) {
        QVariantList row;
        for (int i = 0; i < st->ColumnCount(); ++i)
            row << st->Value(i);
        rows.push_back(row);
    }
    st->Reset();
    return rows;
}

QVariant DDFFixture::Value(const QString& alias, const QString& sql)
{
    const auto rows = Rows(alias, sql);
    // A null QVariant stands for no rows, so a statement without a result, such as an INSERT, can
    // be run through here too.
    return rows.empty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
}

double DDFFixture::StoredVersionDate(const QString& alias)
{
    const auto rows = Rows(alias, QStringLiteral("SELECT VersionDate FROM ZDDFInfo"));
    return rows.empty() ? 0 : rows.front().front().toDouble();
}

QStringList DDFFixture::ErrorLines() const
{
    QStringList errors;
    // Warnings count as errors here. FAILED is looked for anywhere in the line, since such lines
    // can open with blanks and asterisks.
    for (const QString& line : Log)
        if (line.startsWith(QLatin1String("Error")) || line.startsWith(QLatin1String(" Error"))
            || line.startsWith(QLatin1String("Verify Table Error")) || line.startsWith(QLatin1String("Warning:"))
            || line.startsWith(QLatin1String("Non fatal error")) || line.contains(QLatin1String("FAILED")))
            errors << line;
    return errors;
}

::testing::AssertionResult DDFFixture::LogHasInOrder(const QStringList& lines) const
{
    qsizetype at = 0;
    for (const QString& wanted : lines) {
        while (at < Log.size() && Log[at] != wanted)
            ++at;
        if (at == Log.size())
            return ::testing::AssertionFailure() << "log line missing (or out of order): " << wanted.toStdString()
                                                 << "\nlog:\n" << Log.join(QLatin1Char('\n')).toStdString();
        // Steps past the match, so a line wanted twice must be logged twice.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

std::unique_ptr<TAccessDDF> LoadSchemaFile(const QString& dataFile)
{
    auto ddf = std::make_unique<TAccessDDF>();
    ddf->LoadFromFile(TestSupport::SourceFile(QStringLiteral("data/") + dataFile));
    return ddf;
}

QString ReplaceLine(const QString& definition, const QString& lineStart, const QString& replacement)
{
    QStringList lines = definition.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first match wins. A lineStart with its comma, such as "Farm,", passes over
        // "Farmcode,S,20,1".
        if (!lines[i].trimmed().startsWith(lineStart))
            continue;
        if (replacement.isEmpty())
            lines.removeAt(i);
        else
            lines[i] = replacement;
        return lines.join(QLatin1Char('\n'));
    }
    // Not fatal: the test goes on with the definition unchanged.
    ADD_FAILURE() << "no line starts with " << lineStart.toStdString();
    return definition;
}

QString InsertLineAfter(const QString& definition, const QString& after, const QString& line)
{
    QStringList lines = definition.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().startsWith(after)) {
            lines.insert(i + 1, line);
            return lines.join(QLatin1Char('\n'));
        }
    ADD_FAILURE() << "no line starts with " << after.toStdString();
    return definition;
}
