#pragma once

#include "Exchange/XMLBase.h"

#include <QString>
#include <QStringList>

class TProgressBar;
class TStringList;

namespace Exchange {

// The writer of configuration-list files: a header with the client's contact details, the farms
// with their paddocks and the current mobs, then the catalogue's tables.
class TXMLListExport : public TXMLExportBase {
public:
    // Header values are escaped like table values, so that a name such as "A & <B>" keeps the file
    // well-formed.
    void WriteHeader() override;
    void WriteContactDetails();
    void WriteFarms();
    void WriteMobs();
    // True, with the farm's name, when the dataset holds exactly one farm.
    bool GetSingleFarmName(QString& farmName);

private:
    void WriteElement(int indent, const QString& tag, const QString& value);
};

// The query the list export runs for a table: rows that refer to other lists carry those rows' names.
// With unitRowsOnly, in the server editions a plain table's rows are the current business unit's and
// those no unit owns, never another unit's (ListUnitRowsCondition).
QString ListExportSQL(const QString& tableName, bool unitRowsOnly = false);

// The word of a livestock type code ("Cattle" for an unknown code).
QString LivestockTypeWord(int code);

// Gives every row of the tables on which all the named fields are unset a new URI and merge job
// number, as the table has them. Errors are shown ("UpdateFieldsOnExport()") and end the run. With
// unitRowsOnly, in the server editions only the current business unit's own rows: a row posted
// becomes the current unit's, so a shared row or another unit's would move into it.
void UpdateFieldsOnExport(const QStringList& tables, const QStringList& fieldList, TProgressBar* progress = nullptr,
                          bool unitRowsOnly = false);

// Writes the catalogue's tables to a list file. A failed table ends the export with an error; the
// file then stops at the last line written.
void RunListExport(const QString& fileName, const TStringList& catalogue, TProgressBar* progress = nullptr);

} // namespace Exchange
