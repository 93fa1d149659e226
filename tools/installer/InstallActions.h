#pragma once

#include "tools/installer/TavUtil.h"

#include <QString>

// What the exports share while the library is loaded: the installer's values as last read, the
// connection to the database server, and the settings of the library.
namespace InstallActions {

struct TInstallValues {
    QString Server;   // SQL_SERVER: host[:port], or a socket folder[:port]
    QString AuthMode; // AUTH_MODE
    QString UserName, Password;
    QString DestPath, SourcePath, Script;
    QString GrpAdmin, GrpDataEntry, GrpReporter;
    QString TavDbName, TavMapDbName;
    QString ChemDbOption, MapOption;
    QString NtServer, NtDomain;
    // AUTH_MODE empty, only blanks, or exactly "0": the server's own login with the user name and
    // password; anything else: the user running the installer, without a password.
    bool ServerLogin() const;
};

// Reads the values from the table (the domain falls back to the server) and logs them, the password
// as one star a character.
TInstallValues ReadValues(const TInstallVars* vars);

// The host and port of SQL_SERVER; port 0 when it names none.
void SplitServer(const QString& server, QString& host, int& port);

// The address the database engine dialog's link opens: the machine's setting "DatabaseEngineURL" of
// "\SOFTWARE\Brindell\Tav", else the engine's download page for Debian.
QString DatabaseEngineUrl();
// The database engine installed on this machine ("PostgreSQL 15"), empty when none is.
QString InstalledEngineVersion();

// The folder the shortcuts start the program in: "SQLInstallAppPath" of "\SOFTWARE\Brindell\Tav" in
// the machine's settings, else the folder of the running program.
QString ProgramFolder();

// Drops the connection and forgets the values (the library is unloaded, or a test starts afresh).
void Reset();

} // namespace InstallActions
