#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;

// The debug log TavDebug.txt in the user folder: while debugging is on, every entry is a line with a
// time stamp, indented three blanks per open block. "Start" and "Begin" entries open a block after
// their line, "End" entries close one before theirs, so the file reads as a call tree. Each entry is
// also sent to the developer's debug output. The file stays open while entries come and every entry
// is written straight through, so it is complete up to the last step even when the program dies; a
// file moved or deleted meanwhile is made anew at the log's name.

// Whether debugging is on (the switch "debug" or Shift held at start).
bool DebugLogging();
void SetDebugLogging(bool on);
// The nesting level, 0 to 30.
int DebugLogLevel();
void SetDebugLogLevel(int level);
// The log file: the user folder + "TavDebug.txt".
QString DebugLogFileName();
// The clock of the time stamps (tests give a fixed one); an empty function puts the real one back.
void SetDebugLogClock(std::function<TDateTime()> clock);

void LogDebug(const QString& context, const QString& message);
void LogDebugMsg(const QString& message);
void LogDebugList(const TStringList& lines);
void LogDebugStrings(const QString& context, const QStringList& lines);
// At start, once the folders are known: when debugging is on or the user is an administrator, clears
// the log, or with the bare parameter "append" keeps it and writes an empty entry, 80 asterisks and an
// empty entry. Errors are swallowed.
void InitDebugLog();

// With the switch "showcount": the main window's caption shows the number of open datasets of the
// current dataset's connection (and of the clients-and-budgets and work connections once the lists
// module exists), and the log gets the same text.
void ShowTableCount();

// A text that names a dataset for error reports: its class, its name and owner, its table or (when
// asked) its SQL text.
QString GetDatasetDescription(TDataSet* dataSet, bool withSQL = false);
QString GetDatasetDescriptionWithSQL(TDataSet* dataSet);
// GetDatasetDescription under the name the error trap's callers use.
QString DescribeDataset(TDataSet* dataSet, bool withSQL = false);
QString GetDatasetOwnerText(TDataSet* dataSet);
