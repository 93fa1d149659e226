// The debug log's lines, nesting and start-up rules, written to a file in a temporary folder.

#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Logs through the debug log's global functions, then reads the file back and compares it with
// exact text. The switch, nesting level, clock, user path, command line and format settings are
// process-wide, so each test starts from values set in SetUp and TearDown puts them back. Lines()
// opens the file anew at each call, so the checks see what is on disk at that moment. The clock
// stands still unless a test replaces it, which is why one constant stamp can be expected in front
// of nearly every line.
class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        SetUserPath(folder.Path());
        SetDebugLogging(true);
        SetDebugLogLevel(0);
        SetCommandLineParams({});
        // Stamp spells out this moment, so the two must be changed together.
        SetDebugLogClock([] { return EncodeDateTime(2012, 3, 5, 14, 7, 9, 0); });
    }
    void TearDown() override
    {
        SetDebugLogging(false);
        SetDebugLogLevel(0);
        // Drops a clock that a test installed; one that captures a test's local variable must not
        // be called once the test body has ended.
        SetDebugLogClock({});
        SetCommandLineParams({});
        SetUserPath(QString());
        // SetUp does not touch this flag, so a test that makes the user an administrator relies on
        // this reset.
        SetUserIsAdmin(false);
        ResetFormatSettings();
    }
    // The lines of the log file, without their CR LF.
    QStringList Lines()
    {
        QFile file(DebugLogFileName());
        // A missing file gives the same empty list as an empty one, so tests that care about the
        // difference ask QFile::exists. Calling last() on the result needs at least one logged
        // line.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(file.readAll());
        // An EXPECT rather than an ASSERT, because gtest's fatal assertions return without a value
        // and so do not compile in a function that returns one.
        EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n"))) << "every line ends with CR LF";
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // The text after the final CR LF is an empty piece: "a", CR LF, "b", CR LF splits into
        // "a", "b" and "", and the last goes.
        lines.removeLast();
        return lines;
    }
    TestSupport::TempFolder folder;
};

// Day before month, neither padded, and a dot before the seconds even though the time separator is
// a colon. The trailing space belongs to the stamp, so an empty entry still ends with it.
const char* const Stamp = "5/3/2012 14:07.09 ";

std::string L(const char* rest)
{
    return std::string(Stamp) + rest;
}

} // namespace

TEST_F(DebugLogTest, LineFormatAndNesting)
{
    // An opening entry is written at the current level and then raises it; a closing entry lowers
    // the level first. That puts both at the same indent, with the entries between them three
    // spaces deeper.
    LogDebug(QStringLiteral("dbUtil.OpenDatabase()"), QStringLiteral("Start"));
    LogDebugMsg(QStringLiteral("Opening Database \"TAV\""));
    LogDebug(QStringLiteral("dbUtil.OpenDatabase()"), QStringLiteral("some message"));
    LogDebug(QStringLiteral("Lists.OpenDatabases()"), QStringLiteral("Begin"));
    LogDebug(QStringLiteral("Lists.OpenDatabases()"), QStringLiteral("Stage : Clients"));
    LogDebug(QStringLiteral("Lists.OpenDatabases()"), QStringLiteral("End"));
    LogDebug(QStringLiteral("dbUtil.OpenDatabase()"), QStringLiteral("End"));
    LogDebugMsg(QStringLiteral("after"));

    const QStringList lines = Lines();
    const std::vector<std::string> expected = {
        L("Start dbUtil.OpenDatabase()"),
        L("   Opening Database \"TAV\""),
        L("   dbUtil.OpenDatabase() - some message"),
        L("   Begin Lists.OpenDatabases()"),
        L("      Lists.OpenDatabases() - Stage : Clients"),
        L("   End Lists.OpenDatabases()"),
        L("End dbUtil.OpenDatabase()"),
        L("after"),
    };
    // Fatal, since the loop below indexes lines by the expected count.
    ASSERT_EQ(lines.size(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[int(i)].toStdString(), expected[i]) << "line " << i + 1;
    EXPECT_EQ(DebugLogLevel(), 0);
}

TEST_F(DebugLogTest, OpeningAndClosingWordsAndTheLevelRange)
{
    // The cases run in order and each starts at the level the one before it left. "Beginning" is
    // written at level 1 and leaves 2; "Ending" goes back to 1 and is then written with three
    // spaces. Moving a case changes the expected values of those after it.
    struct Case {
        const char* message;
        int levelAfter;
        const char* line;
    };
    // From level 0: "Ending" closes (first three letters), "Beginning"/"Starting" open; an unmatched
    // End is written without indent.
    const Case cases[] = {
        {"End", 0, "End ctx"},
        {"Starting up", 1, "Starting up ctx"},
        {"Beginning", 2, "   Beginning ctx"},
        {"Ending", 1, "   Ending ctx"},
        {"ending too", 0, "ending too ctx"},
        {"Endless loop", 0, "Endless loop ctx"},
        {"Started", 1, "Started ctx"},
        {"plain", 1, "   ctx - plain"},
    };
    for (const Case& c : cases) {
        LogDebug(QStringLiteral("ctx"), QString::fromUtf8(c.message));
        EXPECT_EQ(DebugLogLevel(), c.levelAfter) << c.message;
        EXPECT_EQ(Lines().last().toStdString(), L(c.line)) << c.message;
    }

    // More than 30 open blocks: the 31st opening leaves level 31, the next entry starts again at 0.
    SetDebugLogLevel(0);
    for (int i = 0; i < 31; ++i)
        LogDebug(QStringLiteral("deep"), QStringLiteral("Start"));
    EXPECT_EQ(DebugLogLevel(), 31);
    // The 31st opening is written while the level is still 30, hence 90 spaces.
    EXPECT_EQ(Lines().last(), QString::fromLatin1(Stamp) + QString(30 * 3, QLatin1Char(' ')) + QStringLiteral("Start deep"));
    LogDebug(QStringLiteral("deep"), QStringLiteral("next"));
    EXPECT_EQ(Lines().last().toStdString(), L("deep - next"));
    EXPECT_EQ(DebugLogLevel(), 0);
}

TEST_F(DebugLogTest, EveryPhysicalLineCarriesThePrefix)
{
    // Raises the level to 1, so the checks cover the indent as well as the stamp on continuation
    // lines.
    LogDebug(QStringLiteral("a"), QStringLiteral("Start"));
    LogDebugMsg(QStringLiteral("first\r\nsecond"));
    LogDebug(QStringLiteral("ctx"), QStringLiteral("one\r\ntwo"));
    LogDebugStrings(QStringLiteral("list"), {QStringLiteral("x"), QStringLiteral("y")});
    const QStringList lines = Lines();
    // One line for the opening and two for each of the three calls after it.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[1].toStdString(), L("   first"));
    EXPECT_EQ(lines[2].toStdString(), L("   second"));
    EXPECT_EQ(lines[3].toStdString(), L("   ctx - one"));
    EXPECT_EQ(lines[4].toStdString(), L("   ctx - two"));
    EXPECT_EQ(lines[5].toStdString(), L("   list - x"));
    EXPECT_EQ(lines[6].toStdString(), L("   list - y"));
}

TEST_F(DebugLogTest, TheLocaleSeparatorsStandInTheStamp)
{
    FormatSettings.DateSeparator = QLatin1Char('-');
    FormatSettings.TimeSeparator = QLatin1Char('.');
    LogDebugMsg(QStringLiteral("x"));
    // Written out in full because L() would put the default separators in front.
    EXPECT_EQ(Lines().last().toStdString(), "5-3-2012 14.07.09 x");
}

TEST_F(DebugLogTest, NothingIsWrittenWhileDebuggingIsOff)
{
    SetDebugLogging(false);
    LogDebug(QStringLiteral("ctx"), QStringLiteral("Start"));
    LogDebugMsg(QStringLiteral("message"));
    EXPECT_FALSE(QFile::exists(DebugLogFileName()));
    // The "Start" above was ignored altogether: it did not raise the level either.
    EXPECT_EQ(DebugLogLevel(), 0);
}

TEST_F(DebugLogTest, StartClearsTheLogOrAppendsASeparator)
{
    LogDebugMsg(QStringLiteral("old run"));

    // "/append" is a switch, not the bare parameter: the log is cleared.
    SetCommandLineParams({QStringLiteral("/append")});
    InitDebugLog();
    EXPECT_FALSE(QFile::exists(DebugLogFileName()));

    LogDebugMsg(QStringLiteral("old run"));
    // The bare word counts in second place and in capitals.
    SetCommandLineParams({QStringLiteral("debug"), QStringLiteral("APPEND")});
    InitDebugLog();
    const QStringList lines = Lines();
    // The old entry, then an empty line, 80 asterisks and another empty line, each with its stamp.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].toStdString(), L("old run"));
    EXPECT_EQ(lines[1].toStdString(), L(""));
    EXPECT_EQ(lines[2], QString::fromLatin1(Stamp) + QString(80, QLatin1Char('*')));
    EXPECT_EQ(lines[3].toStdString(), L(""));

    // Without debugging an administrator's start still clears the log; an ordinary user's does not.
    SetCommandLineParams({});
    // With the parameters emptied just before, it is not the append word that keeps the file in
    // the next check.
    SetDebugLogging(false);
    InitDebugLog();
    EXPECT_TRUE(QFile::exists(DebugLogFileName()));
    SetUserIsAdmin(true);
    InitDebugLog();
    EXPECT_FALSE(QFile::exists(DebugLogFileName()));
}

// The log stays open between entries: an entry written after the file was moved or deleted goes to a
// new file at the log's name, and every entry is in the file as soon as it is logged.
TEST_F(DebugLogTest, AnEntryAfterTheFileWasMovedOrDeletedGoesToANewFile)
{
    LogDebugMsg(QStringLiteral("first"));
    EXPECT_EQ(Lines(), QStringList{QString::fromStdString(L("first"))});

    const QString moved = folder.Path() + QStringLiteral("/moved.txt");
    ASSERT_TRUE(QFile::rename(DebugLogFileName(), moved));
    LogDebugMsg(QStringLiteral("second"));
    EXPECT_EQ(Lines(), QStringList{QString::fromStdString(L("second"))});
    QFile old(moved);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray(Stamp) + "first\r\n") << "the moved file keeps its entries and gets no more";

    ASSERT_TRUE(QFile::remove(DebugLogFileName()));
    LogDebugMsg(QStringLiteral("third"));
    // A second entry after the deletion shows that the new file is kept and added to, not made
    // afresh for each entry.
    LogDebugMsg(QStringLiteral("fourth"));
    EXPECT_EQ(Lines(), (QStringList{QString::fromStdString(L("third")), QString::fromStdString(L("fourth"))}));
}

// The stamp is made once a second: lines of one second share it, and the next second, another day or
// other separators give a new one.
TEST_F(DebugLogTest, EachLineCarriesTheStampOfItsOwnSecond)
{
    TDateTime now = EncodeDateTime(2012, 3, 5, 14, 7, 9, 100);
    // Captured by reference, so assigning to now in the loop moves the log's clock.
    SetDebugLogClock([&now] { return now; });
    struct Step { TDateTime time; QChar dateSeparator; const char* line; };
    // Neighbouring steps differ in one respect at a time: milliseconds, second, day, separator.
    // The last returns to the slash within the same second, so a stamp kept by time alone would
    // still show the dashes.
    const Step steps[] = {
        {EncodeDateTime(2012, 3, 5, 14, 7, 9, 100), QLatin1Char('/'), "5/3/2012 14:07.09 a"},
        {EncodeDateTime(2012, 3, 5, 14, 7, 9, 999), QLatin1Char('/'), "5/3/2012 14:07.09 b"},
        {EncodeDateTime(2012, 3, 5, 14, 7, 10, 0), QLatin1Char('/'), "5/3/2012 14:07.10 c"},
        {EncodeDateTime(2012, 3, 6, 14, 7, 10, 0), QLatin1Char('/'), "6/3/2012 14:07.10 d"},
        {EncodeDateTime(2012, 3, 6, 14, 7, 10, 0), QLatin1Char('-'), "6-3-2012 14:07.10 e"},
        {EncodeDateTime(2012, 3, 6, 14, 7, 10, 500), QLatin1Char('/'), "6/3/2012 14:07.10 f"},
    };
    QStringList expected;
    for (const Step& step : steps) {
        now = step.time;
        FormatSettings.DateSeparator = step.dateSeparator;
        const QString line = QString::fromLatin1(step.line);
        // The message is what follows the last space of the expected line, "a" in the first step,
        // so it must not contain a space itself.
        LogDebugMsg(line.mid(line.lastIndexOf(QLatin1Char(' ')) + 1));
        expected << line;
    }
    EXPECT_EQ(Lines(), expected);
}

TEST_F(DebugLogTest, AnEntryAfterTheUserFolderWasRemovedMakesItAgain)
{
    // A subfolder, so that it can be removed without taking the fixture's own folder with it.
    const QString user = folder.Path() + QStringLiteral("/user");
    SetUserPath(user);
    LogDebugMsg(QStringLiteral("first"));
    ASSERT_TRUE(QDir(user).removeRecursively());
    LogDebugMsg(QStringLiteral("second"));
    // The first entry went with the folder, so only the second is found.
    EXPECT_EQ(Lines(), QStringList{QString::fromStdString(L("second"))});
}
