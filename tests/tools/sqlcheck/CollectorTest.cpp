// The collector of SQL texts (tools/sqlcheck/collect_sql.py) on small sources: it takes whole texts,
// joined as the compiler joins them, and leaves out what is completed at run time, what is not a
// statement and what no code runs.

#include "tests/tools/sqlcheck/SqlCheck.h"

#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

namespace {

// One source and what the collector should give for it. Name does double duty: it is the file the
// source is written to and the key the result is found by. It must therefore be unique, as a
// second case of the same name would overwrite the first one's file, and it must hold no dot or
// slash, as the name is cut back out of the path at these.
struct Case {
    const char* Name;
    const char* Source;
    const char* Collected; // nullptr: nothing collected
};

// Many cases differ from a neighbour in one point that turns the result. For example, += on the
// variable that holds the text rejects it (extended), while += on another one does not
// (variable_not_extended); %s inside an SQL literal stays, while a text given to Format is left
// out. The outer raw strings use the delimiters s and x so that a quote or )" within a source does
// not end them.
const Case Cases[] = {
    {"literal", R"s(auto s = QStringLiteral("SELECT A FROM T");)s", "SELECT A FROM T"},
    {"adjacent", R"s(auto s = QStringLiteral("SELECT A "
        "FROM T");)s", "SELECT A FROM T"},
    {"plus_literals", R"s(Run(QStringLiteral("SELECT A ") + QLatin1String("FROM T") + "");)s", "SELECT A FROM T"},
    {"plain_char_array", R"s(const char* s = "  select a from t where b = :B";)s", "  select a from t where b = :B"},
    {"raw", R"x(auto s = R"q(DELETE FROM T WHERE B = 'a"b')q";)x", "DELETE FROM T WHERE B = 'a\"b'"},
    {"escapes", R"s(auto s = "UPDATE T SET B = \"x\"\tWHERE C = 1";)s", "UPDATE T SET B = \"x\"\tWHERE C = 1"},
    {"transform", R"s(auto s = "TRANSFORM Sum(A) SELECT B FROM T GROUP BY B PIVOT C";)s",
     "TRANSFORM Sum(A) SELECT B FROM T GROUP BY B PIVOT C"},
    {"placeholder_in_literal", R"s(auto s = "SELECT A FROM T WHERE B LIKE '%s%'";)s", "SELECT A FROM T WHERE B LIKE '%s%'"},
    {"dataset_mark", R"s(Fill(QStringLiteral("SELECT A FROM T %IN% WHERE (B = :B) "));)s", "SELECT A FROM T WHERE (B = :B) "},
    {"insert", R"s(Exec("INSERT INTO T (A) VALUES (:A)");)s", "INSERT INTO T (A) VALUES (:A)"},
    {"variable_not_extended", R"s(QString sql = "SELECT A FROM T"; Run(sql); other += "x";)s", "SELECT A FROM T"},
    // Completed at run time.
    {"plus_variable", R"s(Run(QStringLiteral("SELECT A FROM ") + table);)s", nullptr},
    {"variable_plus", R"s(Run(head + QStringLiteral("SELECT A FROM T"));)s", nullptr},
    {"plus_char", R"s(Run(QStringLiteral("SELECT A FROM T") + QLatin1Char(' '));)s", nullptr},
    {"arg", R"s(Run(QStringLiteral("SELECT A FROM T WHERE B = 1").arg(x));)s", nullptr},
    {"format", R"s(Run(Format("DELETE FROM T WHERE B = %d", {x}));)s", nullptr},
    {"arg_placeholder", R"s(Run(QStringLiteral("DELETE FROM T WHERE B = %1"));)s", nullptr},
    {"positional", R"s(Run("SELECT A FROM T WHERE B = ?1");)s", nullptr},
    {"extended", R"s(QString sql = "SELECT A FROM T"; if (x) sql += " WHERE B = 1";)s", nullptr},
    {"extended_by_append", R"s(QString sql("SELECT A FROM T"); sql.append(where);)s", nullptr},
    {"open_end", R"s(Run("SELECT A FROM T WHERE ");)s", nullptr},
    {"open_list", R"s(Run("DELETE FROM T WHERE B IN (");)s", nullptr},
    {"open_bracket", R"s(const char* head = "DELETE FROM [";)s", nullptr},
    {"open_operator", R"s(Run("UPDATE CropRecs SET SowRate = SowRate * ");)s", nullptr},
    {"open_parenthesis", R"s(Run("SELECT A FROM T WHERE (B = 1");)s", nullptr},
    {"open_literal", R"s(Run("SELECT A FROM T WHERE B = '");)s", nullptr},
    {"server", R"s(Run("SELECT A FROM T /*KX*/");)s", nullptr},
    {"engine_catalog", R"s(Run("SELECT name FROM sqlite_master");)s", nullptr},
    // Not statements, or not run.
    {"caption", R"s(SetCaption("Select a date");)s", nullptr},
    {"caption_call", R"s(Dialog->SetCaption(QStringLiteral("Select file from directory"));)s", nullptr},
    {"question", R"s(Ask("Delete the records from the list?");)s", nullptr},
    {"word", R"s(if (head == QLatin1String("SELECT")) return;)s", nullptr},
    {"update_word", R"s(Show("Update completed");)s", nullptr},
    {"line_comment", R"s(// Run("SELECT A FROM T");)s", nullptr},
    {"block_comment", R"s(/* Run("SELECT A FROM T"); */ int x = '"';)s", nullptr},
};

} // namespace

// All cases go through a single run of the collector, one file each, and are then checked in both
// directions: the expected texts are there and the others are absent.
TEST(Collector, TakesWholeTextsAndLeavesOutThoseCompletedAtRunTime)
{
    TestSupport::TempFolder root;
    ASSERT_TRUE(QDir(root.Path()).mkpath(QStringLiteral("Shared/db")));
    ASSERT_TRUE(QDir(root.Path()).mkpath(QStringLiteral("tests/Shared")));
    for (const Case& c : Cases) {
        QFile f(root.File(QStringLiteral("Shared/db/%1.cpp").arg(QLatin1String(c.Name))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Line 3, so that the line numbers are seen to count from the top of the file.
        f.write("// a file\n\nvoid f() { ");
        f.write(c.Source);
        f.write(" }\n");
    }
    {
        // Texts of the tests are not the program's.
        QFile f(root.File(QStringLiteral("tests/Shared/Test.cpp")));
        // This statement would be collected under Shared, so only its folder can keep it out. If
        // it came through, the check of the path prefix below would fail.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("auto s = \"SELECT A FROM T\";\n");
    }

    const QString output = root.File(QStringLiteral("out/texts.json"));
    QProcess p;
    // The folder tests is named on purpose, to show that it is left out even when asked for.
    // Missing is never created: a folder that does not exist must not make the run fail.
    p.start(QStringLiteral(TAV_PYTHON), {QStringLiteral(TAV_COLLECT_SQL), QStringLiteral("--root"), root.Path(),
                                         QStringLiteral("--output"), output, QStringLiteral("Shared"),
                                         QStringLiteral("tests"), QStringLiteral("Missing")});
    // False when the program could not be started as well as when it takes over a minute, so the
    // exit code is looked at only after a finished run.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    QList<TSqlText> texts;
    try {
        texts = ReadSqlTexts(output);
    } catch (...) {
        // FAIL leaves the test here, so the checks below never run on an empty list and report
        // every expected text as not collected.
        FAIL() << CurrentExceptionMessage().toStdString();
    }
    std::map<QString, TSqlText> byName;
    for (const TSqlText& t : texts) {
        EXPECT_TRUE(t.File.startsWith(QLatin1String("Shared/db/"))) << t.File.toStdString();
        // "Shared/db/plus_char.cpp" gives "plus_char.cpp" and then "plus_char", the Name of the
        // case.
        const QString name = t.File.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
        // emplace does not replace an entry, so a second text from the same file shows as false.
        // This catches a joined text that comes out in pieces.
        EXPECT_TRUE(byName.emplace(name, t).second) << "twice from " << name.toStdString();
    }
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        const auto found = byName.find(QLatin1String(c.Name));
        if (!c.Collected) {
            // The message reads found only when the check fails, that is when found is not end().
            // The continue keeps the null pointer from the comparison below.
            EXPECT_TRUE(found == byName.end()) << "collected: " << found->second.Sql.toStdString();
            continue;
        }
        ASSERT_TRUE(found != byName.end()) << "not collected";
        // An exact comparison, spaces included: leading and trailing ones are kept, while %IN%
        // goes together with one of the spaces around it.
        EXPECT_EQ(found->second.Sql.toStdString(), c.Collected);
        EXPECT_EQ(found->second.Line, 3);
    }
}

// The place of a text is the line its first literal starts on, past comments, continued lines and
// literals that span lines.
TEST(Collector, GivesTheLineOfEachText)
{
    TestSupport::TempFolder root;
    ASSERT_TRUE(QDir(root.Path()).mkpath(QStringLiteral("src/Db")));
    QFile f(root.File(QStringLiteral("src/Db/Lines.cpp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literals of a and c are no statements but span lines, so they shift the count for what
    // follows. The text of b runs over 7 and 8 and counts as 7; d starts on 10, after the end of
    // c.
    f.write("/* a comment\n"                                    // 1
            "   of two lines */\n"                              // 2
            "// a line comment \\\n"                            // 3
            "   continued\n"                                    // 4
            "auto a = R\"(first\nsecond)\";\n"                   // 5, 6
            "auto b = QStringLiteral(\"SELECT A \"\n"            // 7
            "    \"FROM T\");\n"                                // 8
            "auto c = \"one \\\ntwo\"; auto d = \"DELETE FROM T\";\n" // 9, 10
            "auto e = \"UPDATE T SET A = 1\";\n");                // 11
    // f lives to the end of the test, so it is closed by hand; otherwise the collector could read
    // a file whose text is still in the buffer.
    f.close();

    const QString output = root.File(QStringLiteral("texts.json"));
    QProcess p;
    p.start(QStringLiteral(TAV_PYTHON), {QStringLiteral(TAV_COLLECT_SQL), QStringLiteral("--root"), root.Path(),
                                         QStringLiteral("--output"), output, QStringLiteral("src")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList found;
    for (const TSqlText& t : ReadSqlTexts(output))
        found << QStringLiteral("%1:%2 %3").arg(t.File).arg(t.Line).arg(t.Sql);
    // Comparing whole lists also checks the order of the texts and that nothing came from a or c.
    EXPECT_EQ(found, QStringList({QStringLiteral("src/Db/Lines.cpp:7 SELECT A FROM T"),
                                  QStringLiteral("src/Db/Lines.cpp:10 DELETE FROM T"),
                                  QStringLiteral("src/Db/Lines.cpp:11 UPDATE T SET A = 1")}));
}

// Both failures must throw, so that a list that could not be read is not taken for one without
// texts.
TEST(Collector, ReadingAMissingOrBrokenListFails)
{
    TestSupport::TempFolder folder;
    EXPECT_THROW(ReadSqlTexts(folder.File(QStringLiteral("none.json"))), Exception);
    QFile f(folder.File(QStringLiteral("broken.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Cut off after the colon, so the object has neither a value nor an end.
    f.write("{\"sql\": ");
    f.close();
    EXPECT_THROW(ReadSqlTexts(f.fileName()), Exception);
}
