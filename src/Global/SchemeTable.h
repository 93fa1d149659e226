#pragma once

#include <QStringList>
#include <QVariantMap>

class TComponent;
class TDataSet;

// Dataset access of the scheme holder and the styling component, kept apart from the interface
// headers: values travel as name/value maps.
namespace SchemeTable {

// Opens the dataset and reads the record named schemeName (exact), or else the first record, into
// values (every field by name). Required fields must exist (the dataset layer's error otherwise).
// False when the table is empty.
bool ReadRecord(TDataSet* dataSet, const QString& schemeName, const QStringList& required, QVariantMap& values);
// Opens the dataset, edits the record named schemeName (without regard to case) or appends one, sets
// the fields given (required ones must exist; others are skipped when missing) and posts.
void WriteRecord(TDataSet* dataSet, const QString& schemeName, const QStringList& required,
    const QList<QPair<QString, QVariant>>& values);
// Posts the dataset of the first data source the component owns that is editing or inserting;
// true when one was posted.
bool PostFirstEditingSource(TComponent* owner);

} // namespace SchemeTable
