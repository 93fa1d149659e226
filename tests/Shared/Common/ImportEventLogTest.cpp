// The event log of an import: its event lines with their keys and counts, the header that the first
// event brings, the closing blocks and their times, the file it writes, and a weighing import's log
// kept with its job.

#include "Shared/Common/ImportEventLog.h"
#include "src/Platform/Rtl/DateTime.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds a time in March 2025 with zero seconds, so a test can cross midnight by changing the day:
// At(11, 23, 0) to At(12, 1, 30) is two and a half hours.
TDateTime At(int day, int hour, int minute)
{
    return EncodeDateTime(2025, 3, day, hour, minute, 0, 0);
}

} // namespace

TEST(ImportEventLog, KeyedLinesStartTheirTextInColumn39)
{
    // A key is printed when both its name and its value are given; with either one empty, the text
    // follows the kind column directly. A custom line has no kind word, so Indent decides between
    // 38 blanks and none.
    struct Case {
        const char* KeyName;
        const char* KeyValue;
        bool Indent;
        int Kind;
        const char* Line;
    };
    // The columns add up as 13 for the kind, 5 for "VID: " and 20 for the value, which puts the
    // text at index 38. The last case has a value of 22 letters: it pushes the text to index 41,
    // with one blank still between them.
    const Case cases[] = {
        {"VID", "1234", true, TImportEventLog::ekWarning, "Warning;     VID: 1234                Text"},
        {"VID", "1234", false, TImportEventLog::ekError, "Error;       VID: 1234                Text"},
        {"VID", "", true, TImportEventLog::ekInformation, "Information; Text"},
        {"", "1234", true, TImportEventLog::ekConfirmation, "Confirmation;Text"},
        {"", "", true, TImportEventLog::ekCustom, "                                      Text"},
        {"", "", false, TImportEventLog::ekCustom, "Text"},
        // A value longer than its width is not cut.
        {"VID", "ABCDEFGHIJKLMNOPQRSTUV", true, TImportEventLog::ekWarning, "Warning;     VID: ABCDEFGHIJKLMNOPQRSTUV Text"},
    };
    for (const Case& c : cases) {
        // A fresh log for each case keeps the line under test at index 4, right after the four
        // header lines.
        TImportEventLog log;
        log.AddEvent(QString::fromLatin1(c.KeyName), QString::fromLatin1(c.KeyValue), c.Indent, QStringLiteral("Text"), c.Kind);
        // Four header lines and one event. The assertion stops the test before at(4) could reach
        // past the end.
        ASSERT_EQ(log.Lines().size(), 5) << c.Line;
        EXPECT_EQ(log.Lines().at(4), QString::fromLatin1(c.Line));
    }
    TImportEventLog log;
    log.AddEvent(QStringLiteral("VID"), QStringLiteral("1234"), true, QStringLiteral("Text"), TImportEventLog::ekWarning);
    EXPECT_EQ(log.Lines().at(4).indexOf(QStringLiteral("Text")), 38) << "the text starts in column 39";
}

TEST(ImportEventLog, TheFirstEventBringsTheHeaderAndOnlyThreeKindsCount)
{
    TImportEventLog log;
    EXPECT_TRUE(log.IsEmpty());
    // The name has to be set before the first event, because the header that this event brings
    // quotes it.
    log.ImportName = QStringLiteral("/data/scale.csv");
    // Runs over the kinds as consecutive numbers; the ten lines expected below leave room for five
    // kinds, the repeated warning and four header lines.
    for (int kind = TImportEventLog::ekWarning; kind <= TImportEventLog::ekCustom; ++kind)
        log.AddEvent(QString(), QString(), true, QStringLiteral("line %1").arg(kind), kind);
    log.AddEvent(QString(), QString(), true, QStringLiteral("again"), TImportEventLog::ekWarning);
    const QStringList& lines = log.Lines();
    ASSERT_EQ(lines.size(), 10);
    // The test never sets LogFilePath; the log has filled it in by the time the header is written.
    EXPECT_EQ(lines[0], QStringLiteral("Event Log File: ") + log.LogFilePath);
    EXPECT_TRUE(log.LogFilePath.endsWith(QStringLiteral("/ImportEventLog.txt")));
    EXPECT_EQ(lines[1], QStringLiteral("The following events were logged when importing: /data/scale.csv"));
    // Just the start of the line is compared, since the rest holds the time of the run.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("The first event was logged on: ")));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(log.WarningCount, 2);
    EXPECT_EQ(log.ErrorCount, 1);
    EXPECT_EQ(log.InformationCount, 1);
    // Four is two warnings, one error and one information. The confirmation and the custom line
    // are in the log but not in this total.
    EXPECT_EQ(log.SummaryText(), QStringLiteral("4 events were recorded in \"%1\"").arg(log.LogFilePath));
}

TEST(ImportEventLog, ClosingBlocks)
{
    const QString blanks(38, QLatin1Char(' '));
    {
        // From 23:00 to 01:30 the next day; without a missing-data count the block ends with the added.
        TImportEventLog log;
        log.AddEvent(QStringLiteral("VID"), QStringLiteral("A1"), true, QStringLiteral("x"), TImportEventLog::ekError);
        log.LogImportComplete(2, 1, At(11, 23, 0), At(12, 1, 30));
        // Skips the four header lines and the error event, so the block's own lines count from 0.
        const QStringList block = log.Lines().mid(5);
        ASSERT_EQ(block.size(), 13);
        EXPECT_EQ(block[0], blanks);
        EXPECT_EQ(block[1], blanks + QStringLiteral("Import Complete"));
        // The duration comes from full date-times, so an import that runs past midnight still
        // gives a positive 02:30:00.
        EXPECT_EQ(block[5], blanks + QStringLiteral("Time Taken: 02:30:00"));
        // The closing block takes its error count from the events logged before it, here the one
        // added above.
        EXPECT_EQ(block[9], blanks + QStringLiteral("Errors: 1"));
        EXPECT_EQ(block[11], blanks + QStringLiteral("Animals Updated: 2"));
        EXPECT_EQ(block.last(), blanks + QStringLiteral("Animals Added: 1"));
    }
    {
        TImportEventLog log;
        log.LogImportCompleteWithMissing(0, 0, At(12, 9, 0), At(12, 9, 0), 0);
        EXPECT_EQ(log.Lines().at(log.Lines().size() - 2), blanks);
        // A missing-data count of 0 is still printed, after a blank line of its own; the shorter
        // call above leaves both lines out.
        EXPECT_EQ(log.Lines().last(), blanks + QStringLiteral("Animals Missing Data: 0"));
    }
    {
        TImportEventLog log;
        log.LogImportAborted(At(12, 9, 0), At(12, 9, 5));
        // Index 5 follows from four header lines and the block's blank line: a closing block
        // brings the header even when no event came before it.
        EXPECT_EQ(log.Lines().at(5), blanks + QStringLiteral("Import Aborted"));
        EXPECT_EQ(log.Lines().last(), blanks + QStringLiteral("Time Elapsed: 00:05:00"));
    }
    {
        TImportEventLog log;
        log.LogWeightCounts(3, 4);
        log.LogFateCounts(1, 0);
        log.LogTraitCounts(2, 5);
        log.LogPerformanceCounts(0, 7);
        // Every pair of counts opens with a rule line and gives updated before added, zeros
        // included. Starting at index 4 also shows that the first of these calls brought the
        // header.
        EXPECT_EQ(log.Lines().mid(4), (QStringList{blanks + "---------------", blanks + "Animal Weights Updated: 3", blanks + "Animal Weights Added: 4",
                                                   blanks + "---------------", blanks + "Animal Fate Info Updated: 1", blanks + "Animal Fate Info Added: 0",
                                                   blanks + "---------------", blanks + "Animal Traits Updated: 2", blanks + "Animal Traits Added: 5",
                                                   blanks + "---------------", blanks + "Animal Performance Info Updated: 0",
                                                   blanks + "Animal Performance Info Added: 7"}));
    }
}

TEST(ImportEventLog, SavedToItsFileAndAResetLogCannotBe)
{
    TImportEventLog log;
    log.AddEvent(QStringLiteral("VID"), QStringLiteral("A1"), true, QStringLiteral("Sire not matched"), TImportEventLog::ekWarning);
    log.SaveToFile();
    QFile file(log.LogFilePath);
    // The file is opened without text conversion, so a carriage return before the line feed would
    // show up in the comparison below.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).value(4), log.Lines().at(4));
    log.Reset();
    EXPECT_TRUE(log.IsEmpty());
    EXPECT_EQ(log.WarningCount, 0);
    // Reset takes away the file path together with the lines and counts, and saving then raises an
    // exception instead of writing an empty file.
    EXPECT_THROW(log.SaveToFile(), Exception) << "no file to write to";
}

namespace {

class WeighingImportLog : public DatasetFixture {};

} // namespace

// A weighing import's log and the weighing file itself are kept with the job that took its weights;
// any other import's log is only written to its file.
TEST_F(WeighingImportLog, StoredWithItsJob)
{
    const QString weighings = folder.Path() + QStringLiteral("/weighings.csv");
    QFile file(weighings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as plain bytes, so the CRLF line ends can be compared unchanged with the stored
    // FileContents.
    file.write("VisualID,Weight\r\nA1,52\r\n");
    // Closing flushes the text to disk before a log reads the file by its name.
    file.close();
    TImportEventLog other;
    other.ImportName = weighings;
    other.AddEvent(QString(), QString(), true, QStringLiteral("x"), TImportEventLog::ekCustom);
    // A job number alone does not store anything: FileType is left at its default here, and the
    // table stays empty.
    other.SaveToFile(77);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_ImportedTextFiles")).toInt(), 0);

    TImportEventLog log;
    log.FileType = TImportEventLog::WeighingImport;
    log.ImportName = weighings;
    log.AddEvent(QStringLiteral("VID"), QStringLiteral("A1"), true, QStringLiteral("weighed"), TImportEventLog::ekInformation);
    log.SaveToFile(77);
    // One row is expected, so the earlier save of the other log added nothing. It holds the import
    // type as 6, the job, the path and the whole text of the weighing file.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CSVType, JobNo, ImportFilename, FileContents FROM SA_ImportedTextFiles")),
              QStringList{QStringLiteral("6|77|%1|VisualID,Weight\r\nA1,52\r\n").arg(weighings)});
    // The log's own text goes into a separate column of the same row, beside the file it
    // describes.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT ImportLog FROM SA_ImportedTextFiles")).toString().contains(QStringLiteral("VID: A1")));
}
