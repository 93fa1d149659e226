/*
 * Turns log calls into indented, time-stamped lines at the end of a text file, and builds short
 * texts that describe datasets. The list and single-message calls all end in LogDebug, which works
 * out the indent, sends the line to the debug output and hands it as UTF-8 to AppendToLog. The
 * on/off flag, the nesting level, the clock, the open file and the last time stamp are shared by
 * all callers. Nothing is logged until SetDebugLogging has turned the log on, and InitDebugLog
 * belongs before the entries to be kept, because without "append" it deletes the file.
 */
#include "Shared/db/dbUtilDebug.h"

#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/GlobalModules.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/DebugOutput.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {

bool Debugging = false;
int Level = 0;
std::function<TDateTime()> Clock;

// A level above this is taken as a sign of "Begin" entries without their "End", and LogDebug then
// starts again from 0 instead of stopping at 30.
constexpr int MaxLevel = 30;

TDateTime StampTime()
{
    return Clock ? Clock() : Now();
}

bool StartsWithNoCase(const QString& s, const QString& prefix)
{
    return s.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

QString DataSetClassName(TDataSet* dataSet)
{
    // A class that does not report a name of its own answers "TComponent"; only then is the type
    // found by casting.
    const QString own = dataSet->ClassName();
    if (own != QStringLiteral("TComponent"))
        return own;
    if (dynamic_cast<TQuery*>(dataSet))
        return QStringLiteral("TQuery");
    if (dynamic_cast<TTable*>(dataSet))
        return QStringLiteral("TTable");
    if (dynamic_cast<TStoredProc*>(dataSet))
        return QStringLiteral("TStoredProc");
    if (dynamic_cast<TMemTable*>(dataSet))
        return QStringLiteral("TMemTable");
    return QStringLiteral("TDataSet");
}

// The open datasets of a connection (closed ones that used it stay attached to it).
int OpenDataSetCount(TDatabase* database)
{
    // A null database gives 0, since the loop condition tests the pointer before each use.
    int count = 0;
    for (int i = 0; database && i < database->DataSetCount(); ++i)
        if (database->DataSets(i)->Active())
            ++count;
    return count;
}

// The log file, held open while entries come: each entry is written straight through to the file, so
// nothing is lost when the program dies; a file moved, deleted or replaced meanwhile is opened anew.
struct TDebugLogFile {
    QFile File;
    QString Name;
    // Device and inode together identify the file that was opened, whatever its name points to
    // later.
    dev_t Device = 0;
    ino_t Inode = 0;

    void Close()
    {
        File.close();
        Name.clear();
    }

    // Compares the file now found under the name with the one held open. After a deletion stat
    // fails, and after a replacement the inode or device differs; both give false, and Append
    // opens the name again.
    bool StillThere(const QString& name) const
    {
        if (!File.isOpen() || name != Name)
            return false;
        struct stat st;
        return ::stat(QFile::encodeName(name).constData(), &st) == 0 && st.st_dev == Device && st.st_ino == Inode;
    }

    // Writes to the file of the name; open tells that the file open was found to be that file.
    void Append(const QString& name, const QByteArray& bytes, bool open = false)
    {
        if (!open && !StillThere(name)) {
            Close();
            File.setFileName(name);
            // Append mode keeps what the file already holds, and Unbuffered hands each entry to
            // the system at once. If the open fails the entry is dropped, and the next one tries
            // again.
            if (!File.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
                return;
            struct stat st;
            // The identity is read from the open handle and not from the name, so it belongs to
            // the file being written even if the name was given to another file in between.
            if (::fstat(File.handle(), &st) != 0) {
                File.close();
                return;
            }
            Name = name;
            Device = st.st_dev;
            Inode = st.st_ino;
        }
        // A short or failed write closes the file, which makes the next entry open it afresh.
        if (File.write(bytes) != bytes.size())
            Close();
    }
};

TDebugLogFile& LogFile()
{
    static TDebugLogFile file;
    return file;
}

// The log's file in the folder.
QString LogFileIn(const QString& folder)
{
    return folder + QStringLiteral("TavDebug.txt");
}

// Writes a line to the log: while the file open is still the one of the user folder's name the line
// goes straight to it; otherwise the folder is made when missing and the file opened anew.
void AppendToLog(const QByteArray& bytes)
{
    TDebugLogFile& file = LogFile();
    // The check needs only the name, so the usual entry does without the folder work that
    // DebugLogFileName does through GetUserPath.
    const QString name = LogFileIn(UserPathName());
    if (file.StillThere(name))
        file.Append(name, bytes, true);
    else
        file.Append(DebugLogFileName(), bytes);
}

// The time stamp of a line, "d/m/yyyy hh:nn.ss": the lines of one second share it, made once.
QString StampText()
{
    static struct {
        // No real date has parts of -1, so the first call cannot match and builds the text.
        int Parts[6] = {-1, -1, -1, -1, -1, -1};
        QChar DateSeparator, TimeSeparator;
        QString Text;
    } last;
    const TDateTime time = StampTime();
    int parts[6], msec = 0;
    DecodeDateTime(time, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], msec);
    // The separators are compared too because they are part of the formatted text: a change of
    // FormatSettings within the same second must not give the old stamp. Milliseconds are left
    // out, as the text does not show them.
    if (std::equal(parts, parts + 6, last.Parts) && last.DateSeparator == FormatSettings.DateSeparator
        && last.TimeSeparator == FormatSettings.TimeSeparator)
        return last.Text;
    last.Text = FormatDateTime(QStringLiteral("d/m/yyyy hh:nn.ss"), time);
    std::copy(parts, parts + 6, last.Parts);
    last.DateSeparator = FormatSettings.DateSeparator;
    last.TimeSeparator = FormatSettings.TimeSeparator;
    return last.Text;
}

} // namespace

bool DebugLogging() { return Debugging; }
void SetDebugLogging(bool on) { Debugging = on; }
int DebugLogLevel() { return Level; }
// The value is not checked here; LogDebug puts one outside 0 to 30 back to 0 at the next entry.
void SetDebugLogLevel(int level) { Level = level; }
void SetDebugLogClock(std::function<TDateTime()> clock) { Clock = std::move(clock); }

QString DebugLogFileName()
{
    return LogFileIn(GetUserPath());
}

void LogDebug(const QString& context, const QString& message)
{
    if (!Debugging)
        return;
    // Only the first letters count, in any case, so "Started" opens a block just as "Start" does.
    const bool opening = StartsWithNoCase(message, QStringLiteral("Begin")) || StartsWithNoCase(message, QStringLiteral("Start"));
    const bool closing = StartsWithNoCase(message, QStringLiteral("End"));
    // The level drops before the line is written and rises after it, so both ends of a block stand
    // at the same indent. From level 0, "Begin" is written without indent, the entries inside get
    // 3 blanks, and "End" is back at 0.
    if (closing)
        --Level;
    // An "End" without its "Begin" takes the level to -1; it is put back to 0 here, as the indent
    // below needs a count that is not negative.
    if (Level < 0 || Level > MaxLevel)
        Level = 0;
    try {
        const QString indent(Level * 3, QLatin1Char(' '));
        QString viewer;
        if (context.isEmpty())
            viewer = indent + message;
        else if (opening || closing)
            viewer = indent + message + QLatin1Char(' ') + context;
        else
            viewer = indent + context + QStringLiteral(" : ") + message;
        SendDebug(viewer);

        const QString stamp = StampText();
        QString prefix;
        QString text = message;
        if (context.isEmpty()) {
            prefix = stamp + QLatin1Char(' ') + indent;
        } else if (opening || closing) {
            // With a context, the message of an opening or closing entry goes in front of it, as
            // in "Begin LoadLists", and is already part of the prefix; the text is emptied so that
            // it is not written twice.
            prefix = stamp + QLatin1Char(' ') + indent + message + QLatin1Char(' ') + context;
            text.clear();
        } else {
            prefix = stamp + QLatin1Char(' ') + indent + context + QStringLiteral(" - ");
        }
        // Each further line of a message gets the full prefix, so a text of three lines gives
        // three stamped lines in the file.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n") + prefix);
        AppendToLog((prefix + text + QStringLiteral("\r\n")).toUtf8());
    } catch (...) {
    }
    // This stands outside the try block, so the level stays in step with the calls even when
    // writing the entry failed.
    if (opening)
        ++Level;
}

void LogDebugMsg(const QString& message)
{
    LogDebug(QString(), message);
}

void LogDebugList(const TStringList& lines)
{
    for (int i = 0; i < lines.Count(); ++i)
        LogDebugMsg(lines.Strings(i));
}

void LogDebugStrings(const QString& context, const QStringList& lines)
{
    for (const QString& line : lines)
        LogDebug(context, line);
}

void InitDebugLog()
{
    try {
        if (!Debugging && !IsAdminUser())
            return;
        if (HasBareCmdLineParam(QStringLiteral("append"))) {
            LogDebugMsg(QString());
            LogDebugMsg(QString(80, QLatin1Char('*')));
            LogDebugMsg(QString());
        } else {
            // The handle is closed before the file is deleted, so the next entry creates a new
            // file under the name.
            LogFile().Close();
            QFile::remove(DebugLogFileName());
        }
    } catch (...) {
    }
}

void ShowTableCount()
{
    if (!FindCmdLineSwitch(QStringLiteral("showcount")))
        return;
    TMainWindowLink* window = MainWindow();
    TDatabase* current = CurrentDatasetConnection();
    if (!window || !current)
        return;
    QString text = QStringLiteral("TAV: %1").arg(OpenDataSetCount(current));
    // The other two connections are asked for only once this module exists; before that the text
    // holds the first count alone.
    if (GlobalDataModule(QStringLiteral("TLists"))) {
        text += QStringLiteral("   C+B: %1").arg(OpenDataSetCount(ClientsAndBudgetsConnection()));
        text += QStringLiteral("   Work: %1").arg(OpenDataSetCount(WorkConnection()));
    }
    window->SetCaption(text);
    LogDebug(QStringLiteral("dbUtil.ShowTableCount()"), text);
}

QString GetDatasetOwnerText(TDataSet* dataSet)
{
    if (!dataSet || !dataSet->Owner())
        return QStringLiteral("(No Owner)");
    return QStringLiteral(" Owner : \"%1\"").arg(dataSet->Owner()->Name());
}

QString GetDatasetDescription(TDataSet* dataSet, bool withSQL)
{
    // This text is the answer for a null dataset. It is replaced once the class is known, and an
    // exception later on is added to what has been collected so far, so an error report still gets
    // a description.
    QString text = QStringLiteral("(Dataset Un-Identifiable)");
    try {
        if (!dataSet)
            return text;
        text = DataSetClassName(dataSet) + QLatin1Char(' ');
        const QString named = dataSet->Name().isEmpty() ? QString() : QStringLiteral("Named\"%1\", ").arg(dataSet->Name());
        // Only queries and tables get name and owner; another dataset is described by its class
        // alone, and withSQL matters only for a query.
        if (auto* query = dynamic_cast<TQuery*>(dataSet)) {
            text += named + GetDatasetOwnerText(dataSet);
            if (withSQL)
                text += QStringLiteral("\r\n\r\n") + query->Text() + QStringLiteral("\r\n");
        } else if (auto* table = dynamic_cast<TTable*>(dataSet)) {
            text += named + GetDatasetOwnerText(dataSet) + QStringLiteral(", TableName : \"%1\"").arg(table->TableName());
        }
    } catch (const std::exception& e) {
        text += QStringLiteral("!! ") + QString::fromUtf8(e.what());
    }
    return text;
}

QString GetDatasetDescriptionWithSQL(TDataSet* dataSet)
{
    return GetDatasetDescription(dataSet, true);
}

QString DescribeDataset(TDataSet* dataSet, bool withSQL)
{
    return GetDatasetDescription(dataSet, withSQL);
}
