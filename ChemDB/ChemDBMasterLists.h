#pragma once

#include "Shared/Common/ChemDBLink.h"

#include <QString>
#include <functional>

// The maker's master lists inside the chemical database (master product codes, master actives, the
// unresolved actives a maintainer completes), their XML data files, and the update package every
// installation fetches: the company's tables as "ChemDB.xml" zipped into "Downloads/ChemDBXMLu.zip",
// and "Version.txt" beside it. Each routine is all or nothing and says whether it succeeded.
namespace ChemDB {

using TListProgress = std::function<void(int percent, int rows)>;

// Every product without a master code gets the code of its name in the master list (without case),
// or a new code after the highest; master rows of code 0 get new codes after those.
bool KWD_RebuildMasterProductList();
// Every active constituent not yet in the master actives list gets the next ID.
bool KWD_RebuildMasterActivesList(const TListProgress& progress = {});
// Writes the table ("Actives" or "KWDUnresolvedActives") to the file, an existing file kept as ".bak".
bool KWD_ExportMasterDataFile(const QString& table, const QString& fileName);
// Replaces the table's rows by the file's.
bool KWD_ImportMasterDataFile(const QString& table, const QString& fileName);

struct TUpdatePackageOptions {
    bool CreateVersionFiles = true;
    bool CopyToServer = false;
    QString LocalFolder;
    QString ServerFolder;
    std::function<void(const QString& text)> Status;
};
// Builds the package of the company's data (and copies the database file to the server folder as
// "ChemDB <name>.mdb"); false, with the failure shown, when a step fails.
bool CreateKWDUpdateFilesAndCopy(TChemDBCompanyCode code, const TUpdatePackageOptions& options);

// The lines of the version file of a package: "App=ChemDB", "Date=<day>", "FileSize=<bytes>",
// "CompanyCode=<name>", "SHA256=<hex digest of the archive>".
QString VersionFileText(double date, qint64 fileSize, const QString& companyName, const QString& sha256);
// The tables a company's package holds, in name order without case.
QStringList UpdatePackageTables(const QString& companyName);

} // namespace ChemDB
