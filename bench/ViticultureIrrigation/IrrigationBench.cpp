// The vine growth and irrigation scheduling form's two reads: the outline of paddock-seasons with
// readings (by season), and the forecast of the next irrigation of every reading from its block's
// previous reading. A vineyard of 5 blocks over 2 seasons with 10 readings each (100 readings, client
// 1), and one of 10 blocks over 5 seasons with 20 readings each (1,000 readings, client 2), in one
// dataset file; the readings weekly through the season at the three depths. The floor runs the same
// statements with prepared statements of the sqlite3 C API and builds the same nodes and forecasts.

#include "Shared/MultiClient/MultiClient.h"
#include "Viticulture/TendroIrriRecmd.h"
#include "Viticulture/fmTendroIrriSched.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "src/Global/MultiOutline.h"

#include <QApplication>
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <sqlite3.h>
#include <vector>

using namespace BenchSupport;
using BenchSchemaData::AddSecondClient;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

struct TShape {
    int Client, Blocks, Seasons, Readings;
};
const TShape Shapes[] = {{1, 5, 2, 10}, {2, 10, 5, 20}};

// A reading as the forecast is asked for it.
struct TReading {
    int PdkID;
    QString CropCode, Season;
    double Date, Tension;
    int Depth;
};

void Fill(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    int job = 100000;
    for (const TShape& s : Shapes) {
        Exec(db, QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, %1, 'Vineyard %1')").arg(s.Client));
        for (int b = 0; b < s.Blocks; ++b) {
            const int pdk = s.Client * 1000 + b;
            Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (%1, %2, %1, 'Block %3', 4, 4, -1)")
                         .arg(s.Client)
                         .arg(pdk)
                         .arg(QChar('A' + b)));
            for (int y = 0; y < s.Seasons; ++y) {
                const int season = 2006 - y;
                for (int r = 0; r < s.Readings; ++r, ++job) {
                    const double day = QDate(1899, 12, 30).daysTo(QDate(season - 1, 10, 1).addDays(r * 7));
                    // Drying through each fortnight, watered back at its end.
                    const double t = 10 + (r % 2) * 12 + b + y;
                    Exec(db, QStringLiteral("INSERT INTO SoilMoistureRecs (ClientID, JobNo, PdkID, CropCode, [Year], TheDate, GrowthID, TensionAtDepth1, "
                                            "TensionAtDepth2, TensionAtDepth3, TensionUsedIndex, SurfaceIsDry, AverageShootLength, AppearanceIndex) VALUES "
                                            "(%1, %2, %3, 'A', '%4', %5, 601, %6, %7, %8, 1, 0, %9, 3)")
                                 .arg(s.Client)
                                 .arg(job)
                                 .arg(pdk)
                                 .arg(season)
                                 .arg(day)
                                 .arg(t * 0.8)
                                 .arg(t)
                                 .arg(t * 1.3)
                                 .arg(r * 4.5));
                }
            }
        }
    }
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

std::vector<TReading> ReadingsOf(sqlite3* db, int client)
{
    std::vector<TReading> list;
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT PdkID, CropCode, [Year], TheDate, TensionAtDepth2 FROM SoilMoistureRecs WHERE ClientID = ?1 ORDER BY JobNo", -1, &q, nullptr);
    sqlite3_bind_int(q, 1, client);
    while (sqlite3_step(q) == SQLITE_ROW)
        list.push_back({sqlite3_column_int(q, 0), QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 1))),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 2))), sqlite3_column_double(q, 3),
                        sqlite3_column_double(q, 4), 1});
    sqlite3_finalize(q);
    return list;
}

// The floor's outline: the same grouped rows, a top node per season and a child per paddock.
struct TPeerNode {
    QString Text;
    std::vector<std::pair<QString, int>> Children;
};
void PeerOutline(sqlite3* db, int client, std::vector<TPeerNode>& nodes)
{
    nodes.clear();
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT PdkStats.Pdk, SoilMoistureRecs.PdkID, SoilMoistureRecs.[Year] FROM SoilMoistureRecs INNER JOIN PdkStats ON "
                       "SoilMoistureRecs.PdkId = PdkStats.PdkID WHERE SoilMoistureRecs.ClientID = ?1 GROUP BY PdkStats.Pdk, SoilMoistureRecs.PdkID, "
                       "SoilMoistureRecs.[Year] ORDER BY SoilMoistureRecs.[Year] DESC, PdkStats.Pdk COLLATE NOCASE",
                       -1, &q, nullptr);
    sqlite3_bind_int(q, 1, client);
    while (sqlite3_step(q) == SQLITE_ROW) {
        const QString season = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 2)));
        if (nodes.empty() || nodes.back().Text != season)
            nodes.push_back({season, {}});
        nodes.back().Children.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))), sqlite3_column_int(q, 1));
    }
    sqlite3_finalize(q);
}

// The floor's forecasts: the block's previous date and its tension there, the same arithmetic.
long long PeerForecasts(sqlite3* db, const std::vector<TReading>& readings)
{
    sqlite3_stmt *last = nullptr, *tension = nullptr;
    sqlite3_prepare_v2(db, "SELECT Max(TheDate) FROM SoilMoistureRecs WHERE PdkID = ?1 AND CropCode = ?2 COLLATE NOCASE AND [Year] = ?3 COLLATE NOCASE AND TheDate < ?4",
                       -1, &last, nullptr);
    sqlite3_prepare_v2(db, "SELECT Max(TensionAtDepth2) FROM SoilMoistureRecs WHERE PdkID = ?1 AND CropCode = ?2 COLLATE NOCASE AND [Year] = ?3 COLLATE NOCASE AND TheDate = ?4",
                       -1, &tension, nullptr);
    long long days = 0;
    for (const TReading& r : readings) {
        const QByteArray crop = r.CropCode.toUtf8(), season = r.Season.toUtf8();
        TSoilReading previous;
        sqlite3_bind_int(last, 1, r.PdkID);
        sqlite3_bind_text(last, 2, crop.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(last, 3, season.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_double(last, 4, std::floor(r.Date));
        if (sqlite3_step(last) == SQLITE_ROW && sqlite3_column_type(last, 0) != SQLITE_NULL) {
            previous.Date = sqlite3_column_double(last, 0);
            sqlite3_bind_int(tension, 1, r.PdkID);
            sqlite3_bind_text(tension, 2, crop.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(tension, 3, season.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_double(tension, 4, previous.Date);
            if (sqlite3_step(tension) == SQLITE_ROW)
                previous.Tension = sqlite3_column_double(tension, 0);
            sqlite3_reset(tension);
        }
        sqlite3_reset(last);
        const TNextIrrigation next = ForecastNextIrrigation({r.Date, r.Tension}, previous, 60);
        days += next.Known() ? next.Days : -1;
    }
    sqlite3_finalize(last);
    sqlite3_finalize(tension);
    return days;
}

long long ProjectForecasts(const std::vector<TReading>& readings)
{
    // As the form reads them: its statements prepared once, as the floor prepares its two.
    TPreviousSoilReadings reader;
    long long days = 0;
    for (const TReading& r : readings) {
        const TSoilReading previous = reader.Of(r.PdkID, r.CropCode, r.Season, r.Date, r.Depth);
        const TNextIrrigation next = ForecastNextIrrigation({r.Date, r.Tension}, previous, 60);
        days += next.Known() ? next.Days : -1;
    }
    return days;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The scheduling outline and the forecasts over 100 and 1,000 readings against the same reads by the C API");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [](const QString& file) { Fill(file); });
    AddSecondClient();
    // The floor keeps its connection open, as the project keeps its dataset open.
    std::vector<TReading> readings[2];
    sqlite3* peer = nullptr;
    sqlite3_open(main.toUtf8().constData(), &peer);
    for (int i = 0; i < 2; ++i)
        readings[i] = ReadingsOf(peer, Shapes[i].Client);
    auto form = std::make_unique<TfmTendroIrriSched>();
    std::vector<TPeerNode> nodes;
    long long ourDays[2] = {}, peerDays[2] = {};
    for (int i = 0; i < 2; ++i) {
        const int client = Shapes[i].Client;
        const double count = double(readings[i].size());
        const char* size = i == 0 ? "100 readings" : "1,000 readings";
        bench.Add({std::string("outline of ") + size + " / the same rows by the C API",
                   {[client] { SetCurrentClientID(client); }, [&form] { form->FillSoilMoistureOutline(); }},
                   {[] {}, [peer, &nodes, client] { PeerOutline(peer, client, nodes); }},
                   i == 0 ? 9 : 5,
                   "within 3 times; 1,000 readings near 10 times the 100",
                   count});
        bench.Add({std::string("forecasts of ") + size + " / the same reads by the C API",
                   {[client] { SetCurrentClientID(client); }, [&readings, &ourDays, i] { ourDays[i] = ProjectForecasts(readings[i]); }},
                   {[] {}, [peer, &readings, &peerDays, i] { peerDays[i] = PeerForecasts(peer, readings[i]); }},
                   i == 0 ? 7 : 3,
                   "within 3 times; 1,000 readings near 10 times the 100",
                   count});
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    if (bench.Memory()) {
        const TMemory project = MeasureMemory([&] {
            SetCurrentClientID(2);
            ProjectForecasts(readings[1]);
        });
        const TMemory floor = MeasureMemory([&] { PeerForecasts(peer, readings[1]); });
        std::printf("peak resident growth over 1,000 forecasts: project %lld KB, peer %lld KB\n", project.Peak / 1024, floor.Peak / 1024);
    }
    bench.Run();
    std::printf("outline nodes (project, last run): %d; forecast days summed: project %lld / %lld, peer %lld / %lld\n", form->mol->ItemCount(), ourDays[0],
                ourDays[1], peerDays[0], peerDays[1]);
    form.reset();
    sqlite3_close(peer);
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
