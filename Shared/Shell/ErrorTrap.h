#pragma once

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Controls.h"

#include <QString>
#include <QStringList>
#include <exception>

class TDataSet;
class TObject;

// Exceptions of the program's own code: an internal error (the message says what went wrong), a bad
// argument (a control or value of a kind the routine does not handle) and a feature no longer offered.
TAV_DECLARE_EXCEPTION(EInternal, Exception)
TAV_DECLARE_EXCEPTION(EBadParam, Exception)
TAV_DECLARE_EXCEPTION(EUnsupported, Exception)

// A list item saved with a key that exists: the item's save routine fills Item with itself.
class ERecordExists : public Exception {
public:
    ERecordExists() : Exception(QString()) {}
    explicit ERecordExists(const QString& message, TObject* item = nullptr) : Exception(message), Item(item) {}
    QString ClassName() const override { return QStringLiteral("ERecordExists"); }
    TObject* Item = nullptr;
};

// An object that failed its validation ("A Project Code must be specified").
class EValidationError : public Exception {
public:
    EValidationError(const QString& message, TObject* object) : Exception(message), Object(object) {}
    QString ClassName() const override { return QStringLiteral("EValidationError"); }
    TObject* Object = nullptr;
};

// An item that cannot be deleted because records use it; the caller says so in its own words.
class ERecordHasAssociatedRecords : public Exception {
public:
    explicit ERecordHasAssociatedRecords(TObject* object) : Exception(QString()), Object(object) {}
    QString ClassName() const override { return QStringLiteral("ERecordHasAssociatedRecords"); }
    TObject* Object = nullptr;
};

// Shows the error trap ("Error Trap...") with the routine the error happened in, the error's class and
// message, and the database details of an engine error or a dataset; offers Abort or Ignore. The silent abort is not shown. Abort ends the current operation silently (EAbort is raised
// out of the caller's handler); Ignore, or the close box, lets the caller go on, but only while the
// transaction of every living TTransactionScope is still open: when the engine has ended one,
// ETransactionEnded is raised instead. An ETransactionEnded that reaches the trap while its
// transaction is gone is raised again without a word (the job's owner reports it).
void ShowError(const std::exception& error, const QString& context);
// The same, naming the dataset the error happened on.
void ShowDatasetError(const std::exception& error, TDataSet* dataSet, const QString& context);
// How many errors the trap has let the caller go on past since the program started: a job compares
// the count before and after a step to learn whether the step reported an error that was ignored.
int IgnoredErrorCount();
// The window itself: mrAbort, mrIgnore, or mrCancel for the close box.
TModalResult ShowErrorTrap(const std::exception& error, const QString& context, TDataSet* dataSet);

// Whether the error is the database engine's duplicate-key error (13059 with native code 3022).
bool IsKeyViolation(const std::exception& error);

// The message of an exception of any kind, and its class name.
QString ErrorMessage(const std::exception& error);
QString ErrorClassName(const std::exception& error);

// The lines of the "Unexpected Error Report" of an error: the support lines, the user's details from
// the main dataset's registry row, the edition, release and user, the routine, class and message, and
// the dataset involved.
QStringList ErrorReportLines(const std::exception& error, const QString& context, TDataSet* dataSet);
// Previews the report of those lines ("TAV Unexpected Error Report").
void ShowErrorReport(const QStringList& lines);
