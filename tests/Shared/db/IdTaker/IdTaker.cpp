// Takes record IDs from a dataset file, as a program working on a shared dataset does, and writes them
// to a file, one a line. Used by the tests that run several of these programs at once.
//
//   tav_idtaker <dataset file> <count> <output file> [jobs]
//
// With "jobs" each ID is taken as a program's job takes it: inside the job's own write transaction,
// which also stores a farm keyed by the ID before it commits.

#include "Shared/db/Formulae.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && !(args.size() == 5 && args.at(4) == QLatin1String("jobs"))) {
        std::fputs("usage: tav_idtaker <dataset file> <count> <output file> [jobs]\n", stderr);
        return 2;
    }
    const bool jobs = args.size() == 5;
    try {
        TDatabase database;
        database.SetDatabaseName(QStringLiteral("TavLocal"));
        database.Params().SetValues(QStringLiteral("Path"), args.at(1));
        database.Open();
        // The locking is what is tested, not the durability of each commit.
        database.Connection()->Execute(QStringLiteral("PRAGMA synchronous = OFF"));
        SetCurrentDatasetConnection(&database);

        const int count = args.at(2).toInt();
        QFile out(args.at(3));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the output file");
        QTextStream stream(&out);
        for (int i = 0; i < count; ++i) {
            if (!jobs) {
                stream << GetNextPrimaryID() << '\n';
                continue;
            }
            StartWriteTransaction(&database);
            const int id = GetNextPrimaryID();
            ExecuteSQL(QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (:ID, :Name)"),
                       {{"ID", id}, {"Name", QStringLiteral("Farm %1").arg(id)}});
            database.Commit();
            stream << id << '\n';
        }
        stream.flush();
        SetCurrentDatasetConnection(nullptr);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tav_idtaker: %s\n", e.what());
        return 1;
    }
}
