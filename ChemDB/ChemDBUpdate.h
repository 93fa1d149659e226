#pragma once

#include <QString>
#include <functional>

class QIODevice;

// The update of the chemical database from the maker's web site: the version file that says which
// package is current, the download of the package (HTTPS only, the server's certificate checked), its
// size and SHA-256 digest checked against the version file, and the load of its one data file
// "ChemDB.xml" replacing one source's rows in one transaction.
namespace ChemDB {

// Where the update comes from (system settings; the host is not set on a new installation):
// "ChemDBUpdateHost" (an https address, "https://host[:port]"), "ChemDBUpdateVersionPath",
// "ChemDBUpdatePackagePath", "ChemDBUpdateAccessParameter" (the query value "p" of the package's
// address) and "ChemDBUpdateCAFile" (certificates to trust beside the system's).
struct TUpdateSettings {
    QString Host;
    QString VersionPath = QStringLiteral("/Clients/ChemDB/Version.txt");
    QString PackagePath = QStringLiteral("/Clients/ChemDB/Downloads/ChemDBu.asp");
    QString AccessParameter = QStringLiteral("zolbanmi");
    QString CAFile;
    QString VersionAddress() const;
    QString PackageAddress() const;
};
TUpdateSettings ReadUpdateSettings();

// The block of the version file for the source: its date (day number), package size and digest.
struct TVersionBlock {
    double Date = 0;
    double FileSize = 0;
    QString Sha256;
};
// Finds the source's block; raises "Unable to read version information from website." when there is
// none, or its date or size is not above 0, or it gives no digest.
TVersionBlock ParseVersionFile(const QString& text, const QString& companyName);

// Fetches the address into the device; raises on an address that is not https, a refused certificate,
// an HTTP error, or more than maxBytes. progress hears the bytes received.
void HttpsGet(const QString& address, const QString& caFile, QIODevice& out, qint64 maxBytes,
              const std::function<void(qint64 received)>& progress = {});

// Checks the package file against the block and loads its "ChemDB.xml" (read into a folder of the
// operation's own) for the source, writing the block's date into VERSION in the same transaction.
// Raises with the reason when the package is refused or the load fails; the database is then as before.
void InstallUpdatePackage(const QString& packageFile, const QString& companyName, const TVersionBlock& block,
                          const std::function<void(int percent)>& progress = {});

} // namespace ChemDB
