#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The imports that replace one source's rows of the chemical database: "InfoPest" from the
// registration database's FoxPro tables, "Tendro" from the viticulture edition's tables (dBase files,
// or a database file of the chemical database's layout). Each is one transaction: a failure leaves the
// database as it was before the import.
namespace ChemDB {

enum TImportDatabaseType { idtTendroDBase = 0, idtTendroAccess = 1, idtInfoPestFoxPro = 2 };

struct TImportRun {
    QString SourceFolder;        // ends with "/"
    QString Title;               // the form's title, heading its messages
    bool ShowTableNames = false; // the status shows each table pair while it is imported
    // Progress of the whole import and of the current table, 0 to 100.
    std::function<void(int overall, int table)> Progress;
    std::function<void(const QString& text)> Status;
    // The step log of the registration database import; null when not logging.
    QStringList* Log = nullptr;
    // Lines of the constituents the viticulture import could not read, sorted (also saved beside the
    // program as "CRC Tendro Chemical Database Import Errors.txt").
    QStringList Errors;
    // The message of the failure that stopped the import.
    QString Failure;
};

// True when the import ran to its end; otherwise the failure is shown and the database is as before.
bool DoImportData_InfoPest(TImportRun& run);
bool DoImportData_Tendro(TImportRun& run, TImportDatabaseType type);

// The file name of the viticulture import's error list.
QString TendroImportErrorsFile();

} // namespace ChemDB
