// tav-shippeddb: makes, at build time, the databases a first start would otherwise make from the
// shipped files, so that a first start copies them instead:
//
//   tav-shippeddb PROGRAM-FOLDER TARGET-FOLDER
//
// reads the schema and data files of the program's folder and writes TAVQueries.MDB, ChemDB.mdb, the
// folder Template and the stamp Shipped.stamp into the target folder. A start uses them only while the
// stamp names the shipped files as they are; without them a start builds its own.

#include "Shared/Shell/DefaultData.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        err << "usage: tav-shippeddb PROGRAM-FOLDER TARGET-FOLDER\n";
        return 2;
    }
    const QString program = QDir(args[1]).absolutePath() + QLatin1Char('/');
    const QString target = QDir(args[2]).absolutePath() + QLatin1Char('/');
    try {
        MakeShippedDatabases(program, target);
    } catch (const std::exception& e) {
        err << "tav-shippeddb: " << QString::fromUtf8(e.what()) << '\n';
        QDir(target).removeRecursively(); // nothing half made is left for a start to find
        return 1;
    }
    return 0;
}
