// A browsed dataset exported as comma-separated text: a farm's paddock list of 10,000 rows (and one of
// 100,000) with a name, a location, two areas and a date, opened as the data browser holds it. The
// project side is the Export of "Export Data..." (headings, values quoted where they must be, every row
// checked for Windows-1252 and written with CR LF into a work file put in place when whole); the peer
// writes the same rows' values of the same open dataset joined by commas through a QTextStream into a
// QFile, the plain Qt way, with no quoting or checks. Each side's file is counted before the timing.

#include "Exchange/Export/fmExportDataset.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

// Paddocks of client 1 from 1 and of client 2 from 1,000,000.
void FillPaddocks(sqlite3* db, int client, int first, int count)
{
    Exec(db, QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i)
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Location, AArea, [Size], LastMove, IsCurrent) VALUES (%1, %2, %3, '%4', "
                                "'%5', %6, %7, %8, -1)")
                     .arg(client)
                     .arg(first + i)
                     .arg(1 + i % 12)
                     .arg(i % 17 == 0 ? QStringLiteral("North, %1").arg(i) : QStringLiteral("Paddock %1").arg(i))
                     .arg(i % 5 ? QStringLiteral("Block %1").arg(i % 40) : QString())
                     .arg(10 + (i % 300) * 0.25)
                     .arg(12 + (i % 300) * 0.25)
                     .arg(double(EncodeDate(2024, 1, 1)) + i % 365));
    Exec(db, QStringLiteral("COMMIT"));
}

const char* const Columns = "PdkID, Pdk, Location, AArea, [Size], LastMove";

// The plain writer: every field's text, joined by commas, a line a row.
void PlainWrite(TDataSet* data, const QString& file)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&f);
    QStringList line;
    for (int i = 0; i < data->FieldCount(); ++i)
        line << data->Fields().Fields(i)->FieldName();
    out << line.join(QLatin1Char(',')) << "\r\n";
    for (data->First(); !data->Eof(); data->Next()) {
        line.clear();
        for (int i = 0; i < data->FieldCount(); ++i)
            line << data->Fields().Fields(i)->AsString();
        out << line.join(QLatin1Char(',')) << "\r\n";
    }
}

int Lines(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return int(f.readAll().count("\r\n"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 10000;
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--rows=", 7) == 0)
            rows = std::max(10, std::atoi(argv[i] + 7));
    TPairBench bench("A browsed list of " + std::to_string(rows) + " paddocks (and ten times that) exported as CSV against a QTextStream writer of the same rows");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    OpenProgramDatasets(data, [&](const QString& file) {
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        FillPaddocks(db, 1, 1, rows);
        FillPaddocks(db, 2, 1000000, rows * 10);
        sqlite3_close(db);
    });
    const auto open = [](int client) {
        auto q = std::make_unique<TkxQuery>();
        q->SetDatabaseName(TavLocalDBName);
        q->SetSQLText(QStringLiteral("SELECT %1 FROM PdkStats WHERE ClientID = %2 ORDER BY PdkID").arg(QLatin1String(Columns)).arg(client));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
        }
        return q;
    };
    auto small = open(1);
    auto large = open(2);
    const QString projectFile = data + QStringLiteral("project.csv"), peerFile = data + QStringLiteral("peer.csv");
    bool exported = true;
    const auto project = [&](TkxQuery* q) {
        return [&exported, q, &projectFile] {
            TfmExportDataset form;
            form.SetExportKind(ekDataset);
            form.ExportCaption = QStringLiteral("TAV Data Export");
            exported = form.PrepareDelimited(q, nullptr) && exported;
            form.rbCSV->SetChecked(true);
            form.cbxIncludeHeaders->SetChecked(true);
            form.cbxWrapValues->SetChecked(true);
            form.sd->SetFileName(projectFile);
            exported = form.DoExportToDelimited() && exported;
        };
    };
    const auto peer = [&](TkxQuery* q) { return [q, &peerFile] { PlainWrite(q, peerFile); }; };
    bench.Add({"CSV export / QTextStream", {nullptr, project(small.get())}, {nullptr, peer(small.get())}, 5, "2 or less", double(rows)});
    bench.Add({"CSV export, ten times the rows / QTextStream", {nullptr, project(large.get())}, {nullptr, peer(large.get())}, 3, "", double(rows * 10)});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    const double projectPeak = PeakResidentMb(project(small.get()));
    const double peerPeak = PeakResidentMb(peer(small.get()));
    if (!exported || Lines(projectFile) != rows + 1 || Lines(peerFile) != rows + 1) {
        std::fprintf(stderr, "the files differ: expected %d lines, project %d, peer %d\n", rows + 1, Lines(projectFile), Lines(peerFile));
        return 1;
    }
    std::printf("lines written by each side: %d; peak resident growth: project %.1f MB, peer %.1f MB\n", rows + 1, projectPeak, peerPeak);
    bench.Run();
    small.reset();
    large.reset();
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return exported ? 0 : 1;
}
