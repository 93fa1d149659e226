#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSaveFile;

// The exchange of the inventory with the accounting package: the program's ID file (its items and
// supplier accounts, which the package maps onto its own codes) and PEX file (the purchases and usages
// the package has not taken yet), the states the package wrote back into the PEX file, and the
// purchases entered in the package ("Revavaz.pex"), imported into the inventory and marked taken or
// rejected with a reason.
//
// One run is all or nothing: the inventory states, the usage states, the batch number, the imported
// purchases, their packages and the imported batches are written in one transaction, and the three
// files are written whole under work names beside their targets and put in place only after the
// commit. A run that fails or is cancelled leaves the dataset and all three files as they were.
namespace Exchange {

// Rows of a work table of the exchange: text columns in their order, one text per column and row.
class TRevavazRows {
public:
    QStringList Columns;
    std::vector<QStringList> Rows;

    // The 0-based column of a name (without regard to case), -1 when there is none.
    int Col(const QString& name) const;
    QString Value(int row, const QString& name) const;
    void SetValue(int row, const QString& name, const QString& value);
    // Appends a row with the values of the named columns (others empty).
    int Append(const QHash<QString, QString>& values = {});
    // Adds the columns the rows lack (at the end, empty in every row).
    void EnsureColumns(const QStringList& columns);
    void Clear() { Rows.clear(); }
    int Count() const { return int(Rows.size()); }
};

// The column lists of the work tables.
const QStringList& RevavazItemColumns();    // RevavazExport_ID_IncExp and RevavazExport_ID_Usage
const QStringList& RevavazAccountColumns(); // RevavazExport_ID_Acc
const QStringList& RevavazPexColumns();     // RevavazExport_PEX

// A file of the exchange read whole: the root element's name and compatibility, and the RECORD elements
// of each section (the section's element name, or the program element's for the PEX file).
struct TRevavazFile {
    QString Root;
    QString Compatibility;
    QHash<QString, TRevavazRows> Sections;
};
// Reads a file of the exchange; a file that is not whole XML raises with the reader's complaint.
TRevavazFile ReadRevavazFile(const QString& fileName);

// One line of the exchange files: "<RECORD", the row's columns as name="value" (escaped) in column
// order, " />". A column named numberColumn takes numberValue.
QString RevavazRecordLine(const TRevavazRows& rows, int row, const QString& numberColumn = QString(), const QString& numberValue = QString());

// The texts of the ID file and of a PEX file, lines ended with CR LF.
QByteArray RevavazIDFileText(const TRevavazRows& incExp, const TRevavazRows& usage, const TRevavazRows& accounts);
// Rows in the given order; with numbered set the column Number carries the line number 1, 2, ...
QByteArray RevavazPexFileText(const TRevavazRows& pex, const std::vector<int>& order, bool numbered);

// One purchase of the package resolved into the program's keys.
struct TInvRec {
    int ConID = -1;
    int VarietyID = -1;
    QString Item;
    double Cost = 0;
    double Quantity = 0;
    TDateTime TheDate = 0;
    QString Supplier;
    int SupplierID = -1;
    QString UnitName;
    int UnitID = -1;
    QString UnitType;
    QString Package;
    int PackID = -1;
    QString Comment;
    QString ExportStatusCode = QStringLiteral("O");
    QString TransGroup;
    QString URI;
};

// A row of the units-and-packages list the import matches the package's units against.
struct TUnitOrPackage {
    int ID = 0;
    QString Name;
    QString ShortUnit;
    double Multiples = 1;
    double Scale = 0;
    int BaseUnitID = 0;
    bool IsMetric = false;
    bool IsImperial = false;
    bool IsUnit = true;
    QString Type;
    double PexFactor = 0;
};

// The text read as a number with "." (0 when it is not one), and as a whole number (surrounding blanks
// allowed; -1 when it is not one).
double RevavazNumber(const QString& text);
int RevavazWholeNumber(const QString& text);
// "yyyymmdd..." read as a date; 0 when the text does not make a valid date.
TDateTime RevavazDate(const QString& text);

class TRevavazExchange {
public:
    TRevavazExchange();
    ~TRevavazExchange();

    // The program's PEX file (the ID file is the same name with ".ID"), the package's data folder
    // (where "Revavaz.pex" lies) and whether this is a Data Recovery run.
    QString PexFileName;
    QString IDFileName;
    QString DataPath;
    bool DataRecovery = false;
    // The caption of the messages.
    QString Caption = QStringLiteral("Data Exchange");
    // The choice of incoming purchases (the Import Data form, mode 0): false when the user cancelled.
    std::function<bool()> ChooseIncoming;

    // The whole run; false when it was cancelled or failed (the failure shown), nothing then changed.
    bool Run();

    // The steps of a run, inside its transaction (public so that each can be tried on its own).
    bool ValidateIDFile();
    bool ValidateDataFile(bool ownFile, const QString& fileName);
    void WriteIDFile();
    void WritePexFile();
    void WritePackageFile();
    // Resolves the current line of the incoming PEX rows; the reason of a bad line, empty for a good one.
    QString ValidatePexPurchase(int row, TInvRec& rec);
    void ResolvePexPurchase(int row, TInvRec& rec);
    void AddInvImportRow(const TInvRec& rec);

    // The work tables.
    TRevavazRows IncExp, Usage, Accounts, Pex, Incoming;
    // The files' new texts, written under work names and put in place after the commit.
    QByteArray IDText, PexText, PackageText;
    bool PackageFileRead = false;
    bool Cancelled = false;

    // The units and packages of the dataset in the order they are matched in.
    void LoadUnitsAndPackages();
    std::vector<TUnitOrPackage> UnitsAndPackages;

private:
    bool Step(int position, const QString& text);
    bool ReadFileInto(const QString& fileName, bool idFile);
    void ShowIncompatible(const QString& fileName);
    const TUnitOrPackage* FindUnit(const std::function<bool(const TUnitOrPackage&)>& test) const;
    const TUnitOrPackage* MakePackage(const QString& unitName, const QString& type, double size);
    void LoadMappings();

    struct TItem {
        QString Name;
        bool IsConsumable = false;
    };
    QHash<int, TItem> FItems;             // ExportRevavaz_ID_IncExp by ID
    QHash<int, QString> FAccounts;        // ExportRevavaz_ID_Acc by Account
    std::vector<TInvRec> FResolved;       // the good incoming lines, by URI in InvImport
    bool FMappingsLoaded = false;
};

// Made afresh for the import of incoming purchases; dropped at the end of the exchange.
void CreateInvImportTable();
void DropRevavazWorkTables();

} // namespace Exchange
