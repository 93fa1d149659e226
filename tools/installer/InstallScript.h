#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The installer's SQL scripts: placeholders filled with the installer's values, and the text cut into
// the batches run one by one.
namespace InstallScript {

struct TPlaceholder {
    QString Placeholder; // "%DESTPATH%", found without regard to case
    QString Variable;    // the installer's variable it comes from, named when its value is refused
    QString Value;
};

// The placeholders in the order they are filled, from the installer's values (NT_SERVER takes the
// domain, or the server when the domain is empty).
QList<TPlaceholder> Placeholders(const QString& sourcePath, const QString& destPath, const QString& grpAdmin,
                                 const QString& grpDataEntry, const QString& grpReporter, const QString& tavDbName,
                                 const QString& tavMapDbName, const QString& ntDomain, const QString& chemDbOption,
                                 const QString& mapOption);

// The script with each placeholder replaced by its value, as the place it stands in allows: inside a
// string literal the value's quotes are doubled (and its backslashes in an E'' literal), inside a quoted
// name its double quotes are doubled, inside a comment it may not end the comment, and where a name or
// a word of the statement stands it must be a plain name (a letter or "_", then letters, digits, "_" or
// "$") or a whole number. A value that cannot stand where it is placed is refused: the text is empty and
// refused names the variable. Values are not searched for placeholders again.
QString Expand(const QString& script, const QList<TPlaceholder>& placeholders, QString* refused);

struct TBatches {
    // The batches before each line that holds "GO" alone (any case), in order.
    QStringList Batches;
    // What follows the last such line, with its line breaks removed and trimmed.
    QString Last;
};
TBatches Split(const QString& script);

// Whether the text can stand where a name stands in a statement without quotes.
bool IsPlainName(const QString& text);

} // namespace InstallScript
