#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>

// The event log of one import of animal data: a header naming the file, one line per thing that
// happened to an incoming record (an animal not found, a value refused, a record added), and the closing
// blocks with the run's times and counts. The importing form owns it for the run, writes it to its text
// file at the end and shows it or its one-line summary.
class TImportEventLog {
public:
    // The kinds of events; the first three are counted.
    enum TEventKind { ekWarning = 0, ekError = 1, ekInformation = 2, ekConfirmation = 3, ekCustom = 4 };
    // The file type of a weighing import, whose log is stored with its job (SaveToFile with a job).
    static constexpr int WeighingImport = 6;

    // Empty, its file "ImportEventLog.txt" in the process's temporary folder.
    TImportEventLog();

    // Empties the lines and the counts and clears the import name and the log file's path.
    void Reset();

    // One line: "Kind;" padded to 13 characters, then (when both are given) the key name, ": " and the key
    // value padded to 19 characters and a blank, then the text; a Custom line starts with 38 blanks when
    // indented, so that with the key "VID" every text starts in column 39. The first line of any kind
    // comes after the four header lines.
    void AddEvent(const QString& keyName, const QString& keyValue, bool indent, const QString& text, int kind);
    // The completion block; a missing-data count below 0 leaves its lines out.
    void LogImportComplete(int updated, int added, TDateTime started, TDateTime finished);
    void LogImportCompleteWithMissing(int updated, int added, TDateTime started, TDateTime finished, int missing);
    void LogImportAborted(TDateTime started, TDateTime finished);
    // The count blocks of the breed-society weight import.
    void LogWeightCounts(int updated, int added);
    void LogTraitCounts(int updated, int added);
    void LogPerformanceCounts(int updated, int added);
    void LogFateCounts(int updated, int added);

    // Writes the lines to the log file, replacing it; the file system's error reaches the caller.
    void SaveToFile();
    // The same; a weighing import's log (file type 6) is also stored with the job, beside the imported
    // file's text, in the dataset's imported text files.
    void SaveToFile(int jobNo);
    // "%d events were recorded in "%s"": the Information, Warning and Error events and the log file.
    QString SummaryText() const;

    const QStringList& Lines() const { return FLines; }
    bool IsEmpty() const { return FLines.isEmpty(); }

    int InformationCount = 0;
    int WarningCount = 0;
    int ErrorCount = 0;
    // The name of the file being imported.
    QString ImportName;
    QString LogFilePath;
    // What kind of file the log belongs to (6: a weighing import, stored with its job).
    int FileType = 0;

private:
    void AddHeader();
    void AddBlockLine(const QString& text);
    // A rule, then "Animal <what> Updated: n" and "Animal <what> Added: n".
    void AddCountBlock(const QString& what, int updated, int added);
    QStringList FLines;
};

// A time span as "HH:MM:SS" (a span of a day or more wraps).
QString ElapsedText(TDateTime started, TDateTime finished);
