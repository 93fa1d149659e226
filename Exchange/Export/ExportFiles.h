#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// The text files the "Export Data..." dialog writes for outside parties: their values and lines, and
// the writer that puts a finished file in place of the old one in one step.

namespace ExportFiles {

// A text between double quotes with every double quote inside it removed (the budget file's rule:
// its reader takes no quote inside a value).
QString QuoteCSVText(const QString& text);
// A name fit for a file name: without the characters double quote, ";", "/", "*", "?", "|", "<" and
// ">" (backslashes and colons are kept).
QString CleanFileNamePart(const QString& name);
// The budget's name as the default file name takes it: "/" and "\" become "-", "&" becomes "and",
// then cleaned.
QString BudgetFileNamePart(const QString& budgetName);
// The file name trimmed, a lower-case first letter (the drive letter) made upper case.
QString TidyFileName(const QString& fileName);
// A text as a label shows it: every "&" doubled.
QString DisplayedName(const QString& name);

// The trait a column of the trait browser belongs to: the number from the field name's second
// character up to its first "~" (or its end), 0 when that is no whole number ("T12~Weight" 12, "T7" 7,
// "Tag" 0).
int TraitKeyOfField(const QString& fieldName);

// A heading of a delimited file: "~" shown as a blank, trimmed, always between double quotes, a double
// quote inside it doubled.
QString DelimitedHeading(const QString& heading);
// A value of a delimited file: quoted when asked, and whenever it holds the separator, a double quote
// or a line break, so that every value reads back as written; a double quote inside a quoted value is
// doubled.
QString DelimitedValue(const QString& value, bool quoted, QChar separator);

// Whether every character of the text has a place in Windows-1252; else the first that has none.
bool FitsWindows1252(const QString& text, QChar* missing = nullptr);

// A character of a value that the file's character set cannot hold: the export stops, naming the row
// and the column, and no file is written.
class EExportCharacter : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EExportCharacter"); }
};

// The file of an export written as Windows-1252 text with CR LF line ends into a work file beside the
// target, which takes the target's place only when Commit is reached: a run that fails or is left
// leaves the old file as it was and no half file. Each step is announced to the file-step probe
// ("create", "rename").
class TOutsideTextFile {
public:
    explicit TOutsideTextFile(const QString& target);
    ~TOutsideTextFile();
    TOutsideTextFile(const TOutsideTextFile&) = delete;
    TOutsideTextFile& operator=(const TOutsideTextFile&) = delete;

    // Creates the work file; raises EInOutError naming the file when it cannot be made.
    void Open();
    // One line: the values joined as they stand (already quoted) by the separator. row (from 1) and
    // the column names say where a character the file cannot hold stands; row 0 is the heading line.
    void WriteValues(const QStringList& values, QChar separator, int row, const QStringList& columnNames);
    // One line as it stands.
    void WriteLine(const QString& line, int row = 0, const QString& column = QString());
    // Puts the finished file in place of the target.
    void Commit();

    const QString& Target() const { return FTarget; }
    const QString& WorkFile() const { return FWork; }

private:
    void Append(const QString& text, int row, const QString& column);
    void Flush();

    QString FTarget;
    QString FWork;
    QFile FFile;
    QByteArray FBuffer;
    bool FCommitted = false;
};

} // namespace ExportFiles
