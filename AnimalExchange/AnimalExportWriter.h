#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The writer of the animal file export: the picked animals' fields, latest traits and breed values, and
// weighings one a line, placed by a column layout into a delimited or fixed-width file.

// The column types of an export layout.
enum TExportColumnType { ectAnimal = 1, ectTrait = 2, ectWeight = 3, ectConstant = 4, ectTraitDate = 5, ectWeightDate = 6, ectBreedValue = 7,
                         ectBreedValueDate = 8 };

// One output column as the grid holds it.
struct TExportColumn {
    int TypeID = 0;
    QString Field{};
    QString Title{};
    bool Quote = false;
    QString DefaultValue{};
    int FieldID = 0;
    int Start = 0, End = 0;
    QString TableFieldName{};
};

// The setup of a run. Kind 0 delimited, 1 fixed width.
struct TExportSetup {
    int Kind = 0;
    QString FileName;
    QString YesText = QStringLiteral("Y"), NoText = QStringLiteral("N");
    QString DateFormat;
    bool Headings = false;
    QString QuoteChar = QStringLiteral("\"");
    bool EIDSpace = false;
};

// --- placing values ------------------------------------------------------------------------------------

// The line with the value placed at its positions (1-based, the end included): cut to its width, filled
// with blanks to it, and put after blanks up to its start; a start inside the line appends it as it is.
QString PlaceFixedWidth(const QString& line, const QString& value, int start, int end);
// A delimited value: between quote characters (those inside doubled) when asked, and also when it holds
// the separator, a quote character or a line break, so that no value shifts the columns.
QString DelimitedValue(const QString& value, bool quote, const QString& quoteChar);
// An electronic ID with a blank before its fourth character, trimmed.
QString ElectronicIDWithSpace(const QString& id);
// Whether a line holds nothing once its separators and quote characters are taken out.
bool IsBlankExportLine(const QString& line, const QString& quoteChar);
// The heading line: the titles joined by ",", never quoted.
QString ExportHeadingLine(const std::vector<TExportColumn>& columns);

// --- checks --------------------------------------------------------------------------------------------

// The columns of the animal view, upper-cased.
QSet<QString> AnimalViewColumns();
// The first Animal column whose view column is missing or names no column of the view, as a message;
// empty when every one names a column.
QString CheckExportAnimalColumns(const std::vector<TExportColumn>& columns, const QSet<QString>& viewColumns);
// The first Trait, Weight or Breed Value column (or its date) that names no item of the dataset, as a
// message: the export cannot write it. A weight column of ID 0 stands for every weight type where
// everyWeight allows it.
QString CheckExportMeasureColumns(const std::vector<TExportColumn>& columns, bool everyWeight);
// What the finish says of the measure columns (traits, weights, breed values) no animal had a value
// for: empty when each had one somewhere.
QString EmptyExportColumnsText(const std::vector<TExportColumn>& columns, const std::vector<bool>& filled);
// The export file's checks: a name given, its folder made; the message of the first that fails, empty
// when the file may be written.
QString CheckExportFile(const QString& fileName);

// --- the run -------------------------------------------------------------------------------------------

// The animals as the user's rows of RptFilter1 for the current client, the user's earlier rows removed
// first; the insert is prepared once for them all and step runs after each row. The caller holds the
// transaction.
void WriteAnimalFilter(const QList<int>& animalIDs, int userID, const std::function<void()>& step = {});
// The user's rows of RptFilter2 (traits), RptFilter3 (breed values) and RptFilter4 (weight types) for the
// columns, the earlier ones removed. The caller holds the transaction.
void PrepareExportFilters(const std::vector<TExportColumn>& columns, int userID);
// The file's lines for the animals (in their order) whose rows of RptFilter1 the user holds: the heading
// when asked, then each animal's lines; each query read once. The count of data lines written.
// filled, when given, says for each column whether any line had a value of its own there (its
// default not counted).
QStringList BuildAnimalExportLines(const std::vector<TExportColumn>& columns, const TExportSetup& setup, const QList<int>& animalIDs, int userID,
                                   int& count, const std::function<void()>& step = {}, std::vector<bool>* filled = nullptr);
// The lines as single-byte text, CR LF after each, through a save file: the file is replaced only by the
// whole new one; Exception "Cannot overwrite this file: " and the name when it cannot be.
void SaveExportLines(const QString& fileName, const QStringList& lines);
