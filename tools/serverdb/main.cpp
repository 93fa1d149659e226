// tav-serverdb: makes a database server ready for the first start of a server edition.
//
//   tav-serverdb [--host H] [--port P] [--user U] [--database D] [--sslmode M] [--schema FILE]
//                [--owner NAME] [--name UNIT] [--user-hive] [--password-stdin]
//
// The database (default Tav_Data, the name "/db" of the program names) is created on the server when
// missing and given the program's structure from the schema file (default dbSchema.xml beside this
// program); a fresh dataset gets the reference rows and the business unit 1000 (named --name, owned by
// --owner, default the user running this), then the data steps a new dataset of the file editions
// gets at its first start (run once per dataset: running this again on a dataset prepared without them
// gives them); the server alias TAV (machine hive, or the user's with --user-hive) names the server. Host and port default to libpq's (PGHOST, PGPORT). With --password-stdin the first line of the
// standard input is the server user's password: it goes to the secret store of the user running this
// (never to the alias, the command line or a log), where the program finds it; without it a password
// stored before, libpq's private password file (~/.pgpass) or the server's trust gives access.

#include "Shared/MultiClient/ServerDataset.h"
#include "Shared/Shell/ErrorTrap.h"
#include "src/Shared/SystemInfo.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The data steps run on the program's data modules, which need a graphical platform: none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    TServerDatasetSetup setup;
    setup.Server.Database = QStringLiteral("Tav_Data");
    setup.SchemaFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dbSchema.xml"));
    setup.Owner = GetWindowsUserName();
    const QStringList args = app.arguments().mid(1);
    bool passwordFromInput = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--user-hive")) {
            setup.MachineAlias = false;
            continue;
        }
        if (a == QLatin1String("--password-stdin")) {
            passwordFromInput = true;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << "tav-serverdb [--host H] [--port P] [--user U] [--database D] [--sslmode M] [--schema FILE] [--owner NAME] "
                   "[--name UNIT] [--user-hive] [--password-stdin]\n";
            return 0;
        }
        if (i + 1 >= args.size()) {
            err << "tav-serverdb: " << a << " needs a value (--help lists the options)\n";
            return 2;
        }
        const QString v = args[++i];
        if (a == QLatin1String("--host"))
            setup.Server.Host = v;
        else if (a == QLatin1String("--port"))
            setup.Server.Port = v.toInt();
        else if (a == QLatin1String("--user"))
            setup.Server.User = v;
        else if (a == QLatin1String("--database"))
            setup.Server.Database = v;
        else if (a == QLatin1String("--sslmode"))
            setup.Server.SslMode = v;
        else if (a == QLatin1String("--schema"))
            setup.SchemaFile = v;
        else if (a == QLatin1String("--owner"))
            setup.Owner = v;
        else if (a == QLatin1String("--name"))
            setup.BusinessUnitName = v;
        else {
            err << "tav-serverdb: unknown option " << a << " (--help lists the options)\n";
            return 2;
        }
    }
    try {
        UseSecretStoreForServerPasswords();
        if (passwordFromInput) {
            QTextStream in(stdin);
            const QString password = in.readLine();
            if (password.isEmpty()) {
                err << "tav-serverdb: --password-stdin found no password on the standard input\n";
                return 2;
            }
            StoreServerPassword(setup.Server, password);
        }
        QStringList log;
        PrepareServerDataset(setup, &log);
        RunServerDatasetDataSteps(setup, &log);
        for (const QString& line : log)
            if (line.startsWith(QLatin1String("Created")) || line.startsWith(QLatin1String("Made")) || line.startsWith(QLatin1String("The server alias"))
                || line.startsWith(QLatin1String("Ran the data steps")))
                out << line << '\n';
        out << "The server database " << setup.Server.Database << " is ready.\n";
        return 0;
    } catch (const std::exception& e) {
        err << "tav-serverdb: " << ErrorMessage(e) << '\n';
        return 1;
    }
}
