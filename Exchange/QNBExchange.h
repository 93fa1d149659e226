#pragma once

#include "Exchange/XMLBase.h"
#include "Exchange/XMLListImport.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TDataSet;
class TProgressBar;

// The files a station of the pastoral firm sends to the firm's central system (stock advice notices,
// opening stock numbers, stock number changes, live weights), e-mailed and then deleted, and the
// central system's lists merged into the station's own.
namespace Exchange {

// The station marked current: its name (empty when none) and key (99 when none).
QString GetCurrentStationName();
// Whether the current client dataset is a budget.
bool IsBudgetDataset();

// A table file for the central system: its header names the station, dates are written without
// their times.
class TXMLExportToQNB : public TXMLExportBase {
public:
    int StationID = 99;
    void WriteQNBHeader(int stationID, bool isBudget);
    // Dates and dates with times as "DD/MM/YYYY", times "HH:NN:SS"; other values as every table file.
    QString FieldText(TField* field) const override;
    // The budget name line of the headers.
    void WriteBudgetNameLine(bool isBudget);
};

// Opening stock numbers ("OSN") and stock number changes ("SNC").
class TXMLExportStockNumbers : public TXMLExportToQNB {
public:
    QString ExportKind = QStringLiteral("OSN");
    bool OpeningStock = false;
    bool ClosingStock = false;
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    void WriteStockHeader();
    bool IncludeField(const QString& fieldName) override;
    void WriteRecordExtras(TDataSet* dataSet) override;
};

struct TLiveWeightInfo {
    QString Category;
    int CatID = 0;
    QString StockClass;
    QString YearBorn;
    int Tally = 0;
    double TotalWeight = 0;
};

class TXMLExportLiveWeights : public TXMLExportToQNB {
public:
    TDateTime ExportDate = 0;
    // By category, stock class and year born joined by "_", in order of first appearance.
    std::vector<std::pair<QString, TLiveWeightInfo>> Entries;
    void WriteLiveWeightHeader();
    void AddWeight(const QString& category, int catID, const QString& stockClass, const QString& yearBorn, int tally, double bodyWeight);
    void WriteLiveWeights();
};

// What the stock-return form gives the stock-number exports: its dates and datasets (stock classes
// with CatID, Category, SubCategory, SubCatID, Sex, shortname, YearBrn, tally, theDate; losses with
// Loss, opened for a date; the stock numbers to send, read again after each fill of stockreturn;
// closing numbers with Closing, Category, StockClass, YearBorn).
struct TQNBStockSource {
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    TDataSet* StockClasses = nullptr;
    std::function<TDataSet*(TDateTime date)> Losses;
    std::function<TDataSet*()> StockNumbers;
    std::function<TDataSet*()> ClosingNumbers;
};

// What the live-weight form gives its export: the export date, the mobs (MobID, PdkID, Tally) and
// the weight of a mob on a paddock on or before a date.
struct TQNBWeightRow {
    int Tally = 0;
    double BodyWgt = 0;
    QString Category;
    int CatID = 0;
    QString StockClass;
    QString YearBorn;
};
struct TQNBLiveWeightSource {
    TDateTime ExportDate = 0;
    TDataSet* Mobs = nullptr;
    std::function<std::optional<TQNBWeightRow>(int mobID, int pdkID, TDateTime date)> Weight;
};

// Fills the work table stockreturn from the stock classes and the losses of the date; false after an
// error (shown).
bool CalcStockNumbers(const QString& kind, TDateTime date, const TQNBStockSource& source);

// The exports of the exchange dialog (job types 3, 4, 11 and 5); each writes the file, e-mails it to
// the central system and deletes it. True when the file was sent.
bool RunOpeningStockExport(const QString& fileName, const TQNBStockSource& source, TProgressBar* progress = nullptr);
bool RunStockNumberChangesExport(const QString& fileName, const TQNBStockSource& source, TProgressBar* progress = nullptr);
bool RunLiveWeightExport(const QString& fileName, const TQNBLiveWeightSource& source, TProgressBar* progress = nullptr);
bool RunSANExport(const QString& fileName, int sanID, TProgressBar* progress = nullptr);

// The central system's lists merged into the station's (job type 6), logged in IMPORT.LOG.
class XMLQNBListImport : public XMLListImport {
public:
    void ImportQNBLists(TProgressBar* progress);
    void ImportQNBNameList(const QString& table, const QString& fileNameField, const QString& tableNameField);
    void ImportQNBSuppliers();
    void ImportQNBStations();
};
void RunQNBListImport(const QString& fileName, TProgressBar* progress = nullptr);
// Merges a row into another: the row deleted and every field that refers to its key repointed; a
// savepoint of its own, so that a failure takes back only this merge. False after a failure (shown).
bool ReplaceForeignKeys(const QString& table, const QString& keyField, int oldID, int newID);
bool DoChildTableUpdate(const QString& childTable, const QString& childField, int oldID, int newID);

} // namespace Exchange
