/*
 * Collects the text log of one import in memory and writes it out at the end. Lines after the
 * header go through AddEvent, which counts them by kind, aligns them and puts the header in front
 * of the first one; the closing blocks reach it through AddBlockLine as uncounted custom lines.
 * ImportName and LogFilePath must be set before the first event, because the header copies them at
 * that moment. Saving writes the collected lines to LogFilePath and, for a weighing import, also
 * inserts them into a database table with the imported file's text.
 */
#include "Shared/Common/ImportEventLog.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

namespace {

// As wide as the start of an event line with the key "VID": 13 for the kind, 5 for "VID: ", 19 for
// the value and 1 blank make 38.
const QString IndentBlanks = QString(38, QLatin1Char(' '));
const QString Rule = QStringLiteral("---------------");

QString KindName(int kind)
{
    switch (kind) {
    case TImportEventLog::ekWarning:
        return QStringLiteral("Warning");
    case TImportEventLog::ekError:
        return QStringLiteral("Error");
    case TImportEventLog::ekInformation:
        return QStringLiteral("Information");
    case TImportEventLog::ekConfirmation:
        return QStringLiteral("Confirmation");
    default:
        return QStringLiteral("Custom");
    }
}

// A date and time as the system writes them: its short date and long time formats.
QString DateTimeText(TDateTime value)
{
    return FormatDateTime(FormatSettings.ShortDateFormat + QLatin1Char(' ') + FormatSettings.LongTimeFormat, value);
}

} // namespace

QString ElapsedText(TDateTime started, TDateTime finished)
{
    // Dates count in days, so a difference of 0.25 gives 21600 seconds, shown as 06:00:00.
    // Rounding absorbs the small floating-point error that truncation could turn into a second too
    // few.
    const qint64 seconds = std::llround((double(finished) - double(started)) * 86400.0);
    // The % operator keeps the sign, so a day is added to bring a negative span into 0 to 86399:
    // -1 second becomes 86399, shown as 23:59:59. A span of 90000 seconds wraps to 3600, shown as
    // 01:00:00.
    const qint64 inDay = ((seconds % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(inDay / 3600, 2, 10, QLatin1Char('0'))
        .arg((inDay / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(inDay % 60, 2, 10, QLatin1Char('0'));
}

TImportEventLog::TImportEventLog()
{
    LogFilePath = GetTemporaryPath() + QStringLiteral("ImportEventLog.txt");
}

// With the lines gone, the next event writes a new header. The path has to be set again before
// saving, since SaveToFile throws on an empty one. FileType keeps its value.
void TImportEventLog::Reset()
{
    FLines.clear();
    InformationCount = WarningCount = ErrorCount = 0;
    ImportName.clear();
    LogFilePath.clear();
}

// Appends straight to FLines: going through AddEvent would find the list still empty and call this
// again without end.
void TImportEventLog::AddHeader()
{
    QString path;
    if (LogFilePath.isEmpty())
        path = GetAppPath() + QStringLiteral("ImportEventLog.TXT");
    else {
        const QFileInfo info(LogFilePath);
        // canonicalFilePath resolves links but returns an empty string for a file that does not
        // exist, so a log not yet written is shown by its absolute path.
        path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    }
    FLines << QStringLiteral("Event Log File: ") + path;
    FLines << QStringLiteral("The following events were logged when importing: ") + ImportName;
    FLines << QStringLiteral("The first event was logged on: ") + DateTimeText(Now());
    FLines << QString();
}

void TImportEventLog::AddEvent(const QString& keyName, const QString& keyValue, bool indent, const QString& text, int kind)
{
    switch (kind) {
    case ekWarning:
        ++WarningCount;
        break;
    case ekError:
        ++ErrorCount;
        break;
    case ekInformation:
        ++InformationCount;
        break;
    default:
        break;
    }
    QString line;
    // A kind outside 0 to 3 is laid out as a custom line. leftJustified pads but does not cut, so
    // a key value longer than 19 characters pushes the text to the right instead of losing its
    // end.
    if (kind >= ekWarning && kind <= ekConfirmation) {
        line = (KindName(kind) + QLatin1Char(';')).leftJustified(13, QLatin1Char(' '));
        if (!keyName.isEmpty() && !keyValue.isEmpty())
            line += keyName + QStringLiteral(": ") + keyValue.leftJustified(19, QLatin1Char(' ')) + QLatin1Char(' ');
    } else if (indent)
        line = IndentBlanks;
    line += text;
    if (FLines.isEmpty())
        AddHeader();
    FLines << line;
}

// An empty text still yields a line of 38 blanks, so the spacer lines of the blocks are not empty
// strings.
void TImportEventLog::AddBlockLine(const QString& text)
{
    AddEvent(QString(), QString(), true, text, ekCustom);
}

void TImportEventLog::LogImportComplete(int updated, int added, TDateTime started, TDateTime finished)
{
    LogImportCompleteWithMissing(updated, added, started, finished, -1);
}

void TImportEventLog::LogImportCompleteWithMissing(int updated, int added, TDateTime started, TDateTime finished, int missing)
{
    AddBlockLine(QString());
    AddBlockLine(QStringLiteral("Import Complete"));
    AddBlockLine(Rule);
    AddBlockLine(QStringLiteral("Started: ") + DateTimeText(started));
    AddBlockLine(QStringLiteral("Finished: ") + DateTimeText(finished));
    AddBlockLine(QStringLiteral("Time Taken: ") + ElapsedText(started, finished));
    AddBlockLine(Rule);
    // The counts as they stood before the block's own lines (which count nothing).
    AddBlockLine(QStringLiteral("Information: %1").arg(InformationCount));
    AddBlockLine(QStringLiteral("Warnings: %1").arg(WarningCount));
    AddBlockLine(QStringLiteral("Errors: %1").arg(ErrorCount));
    AddBlockLine(Rule);
    AddBlockLine(QStringLiteral("Animals Updated: %1").arg(updated));
    AddBlockLine(QStringLiteral("Animals Added: %1").arg(added));
    // Zero is a real count and is printed; the -1 passed by LogImportComplete is what suppresses
    // these two lines.
    if (missing >= 0) {
        AddBlockLine(QString());
        AddBlockLine(QStringLiteral("Animals Missing Data: %1").arg(missing));
    }
}

void TImportEventLog::LogImportAborted(TDateTime started, TDateTime finished)
{
    AddBlockLine(QString());
    AddBlockLine(QStringLiteral("Import Aborted"));
    AddBlockLine(Rule);
    AddBlockLine(QStringLiteral("Started: ") + DateTimeText(started));
    AddBlockLine(QStringLiteral("Finished: ") + DateTimeText(finished));
    AddBlockLine(QStringLiteral("Time Elapsed: ") + ElapsedText(started, finished));
}

void TImportEventLog::AddCountBlock(const QString& what, int updated, int added)
{
    AddBlockLine(Rule);
    AddBlockLine(QStringLiteral("Animal %1 Updated: %2").arg(what).arg(updated));
    AddBlockLine(QStringLiteral("Animal %1 Added: %2").arg(what).arg(added));
}

void TImportEventLog::LogWeightCounts(int updated, int added)
{
    AddCountBlock(QStringLiteral("Weights"), updated, added);
}

void TImportEventLog::LogTraitCounts(int updated, int added)
{
    AddCountBlock(QStringLiteral("Traits"), updated, added);
}

void TImportEventLog::LogPerformanceCounts(int updated, int added)
{
    AddCountBlock(QStringLiteral("Performance Info"), updated, added);
}

void TImportEventLog::LogFateCounts(int updated, int added)
{
    AddCountBlock(QStringLiteral("Fate Info"), updated, added);
}

void TImportEventLog::SaveToFile()
{
    if (LogFilePath.isEmpty())
        throw EFCreateError(QStringLiteral("Cannot create file \"\". No such file or directory"));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves
    // an earlier log as it was.
    QSaveFile file(LogFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(LogFilePath, file.errorString()));
    QByteArray text;
    for (const QString& line : FLines)
        text += line.toUtf8() + '\n';
    // The result of write is not needed here: QSaveFile remembers a write error and commit then
    // fails.
    file.write(text);
    if (!file.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(LogFilePath, file.errorString()));
}

void TImportEventLog::SaveToFile(int jobNo)
{
    // The file comes first: when it cannot be written, the exception leaves before the row is
    // inserted.
    SaveToFile();
    if (FileType != WeighingImport)
        return;
    // The weighing file itself and its log, kept with the job that recorded its weights.
    QString contents;
    TDateTime stamp = 0;
    QFile imported(ImportName);
    // An import file that cannot be opened does not stop the insert: the contents stay empty and
    // the stamp stays 0, which is stored as a null FileTimestamp.
    if (!ImportName.isEmpty() && imported.open(QIODevice::ReadOnly)) {
        contents = QString::fromUtf8(imported.readAll());
        stamp = QDateTimeToDateTime(QFileInfo(ImportName).lastModified());
    }
    const TDateTime now = Now();
    ExecuteSQL(QStringLiteral("INSERT INTO SA_ImportedTextFiles (ClientID,CSVType,ImportFilename,FileTimestamp,LastImported,FileContents,JobNo,"
                              "ImportLog) VALUES (:ClientID,:CSVType,:ImportFilename,:FileTimestamp,:LastImported,:FileContents,:JobNo,:ImportLog)"),
               {{"ClientID", CurrentClientID()},
                {"CSVType", FileType},
                {"ImportFilename", ImportName},
                {"FileTimestamp", stamp > 0 ? Variant(double(stamp)) : Variant(), ftDateTime},
                {"LastImported", double(now), ftDateTime},
                {"FileContents", contents, ftMemo},
                {"JobNo", jobNo},
                {"ImportLog", FLines.join(QStringLiteral("\r\n")), ftMemo}});
}

QString TImportEventLog::SummaryText() const
{
    return QStringLiteral("%1 events were recorded in \"%2\"").arg(InformationCount + WarningCount + ErrorCount).arg(LogFilePath);
}
