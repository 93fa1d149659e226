/*
 * Builds a private home for one scale and fills its client dataset with generated rows. EnsureHome
 * fixes the home's path, returns at once when the mark file is there, and otherwise clears the
 * folder, runs the program once to create the databases, calls FillDataset and writes the mark
 * last. FillDataset works in a single transaction and goes from lists to records, because later
 * blocks draw their ids from the ranges and arrays that earlier blocks leave behind. An SQL error
 * ends the process, so an unfinished home stays unmarked and is built again on the next run.
 */
#include "bench/Scale/ScaleData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace ScaleData {

namespace {

// The mark of a finished home; a new version of the generator builds its homes again.
const char* const ReadyMark = "scale-dataset-ready-6";
constexpr int ClientID = 1;
constexpr double FirstSeasonDay = 43831; // 1 January 2020 as a day count from 30 December 1899

// FillDataset picks from these lists with a literal modulo: 20 for farms, paddocks and crops, 10
// for machines. A list made shorter without changing its modulo would be read past its end.
const char* const FarmWords[] = {"Creek", "Hill", "River", "Plains", "Ridge", "Valley", "Downs", "Park", "Springs", "Flat",
                                 "Gully", "Vale", "Brook", "Glen", "Heights", "Meadow", "Station", "Range", "Bend", "Point"};
const char* const PaddockWords[] = {"North", "South", "East", "West", "House", "Dam", "Road", "Back", "Front", "Top",
                                    "Bottom", "Creek", "Hill", "Swamp", "Middle", "Big", "Little", "Long", "New", "Old"};
const char* const MachineWords[] = {"Tractor", "Seeder", "Boomspray", "Spreader", "Header", "Chaser bin", "Truck", "Ute", "Slasher", "Baler"};
// The machines' method keys start above the shipped lists' (the same for the destinations).
constexpr int FirstMachine = 9001, Machines = 60;
// The two bases count differently. Machines are numbered from 0, so their keys are 9001 to 9060;
// destinations are numbered from 1, so theirs are 9001 to 9005.
constexpr int FirstDestination = 9000, Destinations = 5;
// A machine's operation, one of the shipped machine operations.
int MachineOperation(int machine)
{
    // Gives 1 to 5 from the machine's number counted from 0, so machine 7 has operation 3. The
    // machine list and the diary both call this, which keeps a record's MachOpID equal to its
    // machine's.
    return 1 + machine % 5;
}
const char* const CropWords[] = {"Wheat", "Barley", "Canola", "Oats", "Lupins", "Peas", "Sorghum", "Maize", "Cotton", "Rice",
                                 "Lentils", "Chickpeas", "Faba Beans", "Triticale", "Sunflower", "Soybean", "Millet", "Vetch", "Pasture", "Hay"};

// Owns one connection to an existing database. Errors print and exit with code 2, so callers have
// no results to check.
struct TDb {
    sqlite3* Db = nullptr;
    explicit TDb(const QString& file)
    {
        // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database
        // whose tables would be missing later.
        if (sqlite3_open_v2(file.toUtf8().constData(), &Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            std::exit(2);
        }
        sqlite3_busy_timeout(Db, 10000);
    }
    // sqlite3_close refuses while statements are still open, so each TInsert must be gone first.
    // The inner blocks of FillDataset see to that.
    ~TDb() { sqlite3_close(Db); }
    void Exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(Db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, err);
            std::exit(2);
        }
    }
};

// One prepared INSERT whose values are bound in order and run.
class TInsert {
public:
    // The SQL is compiled once and then run for many rows, which spares parsing it again for each
    // of the hundreds of thousands of inserts.
    TInsert(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &FSt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            std::exit(2);
        }
    }
    ~TInsert() { sqlite3_finalize(FSt); }
    // SQLite numbers parameters from 1, so FAt is raised before it is used. The C++ type of the
    // value picks the overload and with it the stored type: 1.0 binds as a real, 1 as an integer.
    TInsert& operator<<(int v) { sqlite3_bind_int(FSt, ++FAt, v); return *this; }
    TInsert& operator<<(double v) { sqlite3_bind_double(FSt, ++FAt, v); return *this; }
    // SQLITE_TRANSIENT makes SQLite copy the text. The names are temporaries that die at the end
    // of the streaming statement, before Run steps the insert.
    TInsert& operator<<(const QByteArray& v) { sqlite3_bind_text(FSt, ++FAt, v.constData(), int(v.size()), SQLITE_TRANSIENT); return *this; }
    TInsert& operator<<(const char* v) { sqlite3_bind_text(FSt, ++FAt, v, -1, SQLITE_TRANSIENT); return *this; }
    void Run()
    {
        if (sqlite3_step(FSt) != SQLITE_DONE) {
            std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(sqlite3_db_handle(FSt)));
            std::exit(2);
        }
        // The reset makes the statement ready for new values but does not clear the old ones. A
        // placeholder skipped in the next row would silently keep this row's value, so every row
        // must stream all its values.
        sqlite3_reset(FSt);
        FAt = 0;
    }

private:
    sqlite3_stmt* FSt = nullptr;
    // Number of values bound so far for the current row; 0 between rows.
    int FAt = 0;
};

// Runs the start-up probe in the home until its main window is shown (the first start builds the
// databases there).
bool FirstStart(const THome& home, const QString& startProgram)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : home.Environment())
        env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    // The home's variables are laid over the inherited environment, so the rest, such as the
    // search path, still reaches the program. Each pair is split at its first '=' only, so a value
    // may itself contain that sign.
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(startProgram, {QStringLiteral("nosplash")});
    // Waits up to ten minutes. A program that cannot be started also makes waitForFinished return
    // false, and on a timeout the QProcess destructor kills the one still running.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "the first start in %s failed (%d)\n", qPrintable(home.Root), p.exitCode());
        return false;
    }
    // A clean exit code is not enough: FillDataset would end the whole process if the dataset were
    // not there.
    return QFile::exists(home.Dataset());
}

} // namespace

// Paddocks per farm and varieties per crop stay fixed while the rest grows. Scale 10 gives 5,000
// farms and 200,000 paddocks. Crop seasons must stay at four times the paddocks, since FillDataset
// spreads them in four passes.
TCounts CountsOf(int scale)
{
    return {500 * scale, 40, 200 * scale, 5, 2000 * scale, 80000 * scale, 200000 * scale};
}

// The position in this list is the season number used by FillDataset, which also has the count 5
// written into its modulo. The order must run from oldest to newest, because a cost is carried to
// the next position.
QStringList Seasons()
{
    return {QStringLiteral("2020"), QStringLiteral("2021"), QStringLiteral("2022"), QStringLiteral("2023"), QStringLiteral("2024")};
}

// Ends in a slash because callers append file names directly. The data part must match
// XDG_DATA_HOME in Environment, or the program would build its databases elsewhere.
QString THome::Data() const
{
    return Root + QStringLiteral("/data/TAV/");
}

QString THome::Dataset() const
{
    return Data() + QStringLiteral("TAV.mdb");
}

QStringList THome::Databases() const
{
    // The program's own databases are the user's copies in the program-data folder, made at the first start.
    return {Dataset(), Data() + QStringLiteral("ClientsAndBudgets.mdb"), Data() + QStringLiteral("Work/TavWork.mdb"),
            Data() + QStringLiteral("TAVQueries.MDB"), Data() + QStringLiteral("ChemDB.mdb")};
}

QStringList THome::Environment() const
{
    return {QStringLiteral("HOME=") + Root,
            QStringLiteral("XDG_DATA_HOME=") + Root + QStringLiteral("/data"),
            QStringLiteral("XDG_CONFIG_HOME=") + Root + QStringLiteral("/config"),
            QStringLiteral("XDG_CACHE_HOME=") + Root + QStringLiteral("/cache"),
            QStringLiteral("TAV_MACHINE_DIR=") + Root + QStringLiteral("/machine"),
            QStringLiteral("QT_QPA_PLATFORM=offscreen")};
}

// Changes this process's own environment, so programs it starts afterwards inherit the home too.
void THome::Enter() const
{
    for (const QString& kv : Environment())
        qputenv(kv.section(QLatin1Char('='), 0, 0).toUtf8().constData(), kv.section(QLatin1Char('='), 1).toUtf8());
}

bool EnsureHome(const QString& folder, int scale, const QString& startProgram, THome& home)
{
    // The path is made absolute because it goes into environment variables, which must not depend
    // on the working directory. Scale 10 gives the subfolder x10.
    home.Root = QDir(folder).absoluteFilePath(QStringLiteral("x%1").arg(scale));
    const QString mark = home.Root + QLatin1Char('/') + QLatin1String(ReadyMark);
    if (QFile::exists(mark))
        return true;
    std::printf("building the %dx dataset in %s\n", scale, qPrintable(home.Root));
    std::fflush(stdout);
    // Clears whatever an interrupted build or one with another mark left, so the first start meets
    // an empty home and the fixed ids inserted later cannot meet older rows.
    QDir(home.Root).removeRecursively();
    QDir().mkpath(home.Root + QStringLiteral("/Documents"));
    QElapsedTimer t;
    t.start();
    if (!FirstStart(home, startProgram))
        return false;
    FillDataset(home.Dataset(), scale);
    // Only the file's existence counts, so it stays empty. It must come after FillDataset: made
    // earlier, it would pass off a half-filled dataset as finished.
    QFile f(mark);
    f.open(QIODevice::WriteOnly);
    std::printf("built the %dx dataset in %.1f s: %s of %.1f MB\n", scale, double(t.elapsed()) / 1000, qPrintable(home.Dataset()),
                double(QFileInfo(home.Dataset()).size()) / 1e6);
    std::fflush(stdout);
    return true;
}

// Uses plain inserts with fixed ids, so it is meant to run once on a freshly built dataset.
void FillDataset(const QString& datasetFile, int scale)
{
    const TCounts n = CountsOf(scale);
    // The seed depends on the scale alone, so a rebuild with the same standard library gives the
    // same rows. Adding, removing or reordering a draw changes every random value after it.
    std::mt19937 rng(20240601u + unsigned(scale));
    // Both ends can occur here, which suits ids counted from 1; real leaves out its upper end.
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    TDb db(datasetFile);
    // One transaction for everything: a commit for each row would be far slower, and a failure
    // part way leaves none of the rows.
    db.Exec("BEGIN");

    // Units of the consumables: litres, kilograms, each; and hectares.
    {
        TInsert u(db.Db, "INSERT INTO Units (ClientID, UnitID, Unit, LongUnit, Type, Scale) VALUES (?,?,?,?,?,?)");
        u << ClientID << 9001 << "L" << "Litres" << "V" << 1.0;
        u.Run();
        u << ClientID << 9002 << "kg" << "Kilograms" << "M" << 1.0;
        u.Run();
        u << ClientID << 9003 << "ea" << "Each" << "O" << 1.0;
        u.Run();
    }

    // Farms and their paddocks; one paddock in ten is retired.
    std::vector<double> arable(size_t(n.Paddocks()) + 1);
    {
        TInsert farm(db.Db, "INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (?,?,?)");
        TInsert pdk(db.Db, "INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Size, AArea, SeedArea, DseArea, IrrigatedArea, IsCurrent, "
                           "IsCode, Location, SoilId) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // Runs on across farms, so the first paddock of farm 2 is 41. It also indexes arable,
        // whose element 0 is unused.
        int pdkID = 0;
        for (int f = 1; f <= n.Farms; ++f) {
            // 7 shares no factor with 20, so twenty farms in a row get twenty different words.
            // Farm 1 becomes "Park 00001".
            farm << ClientID << f << QByteArray(FarmWords[(f * 7) % 20]) + ' ' + QByteArray::number(f).rightJustified(5, '0');
            farm.Run();
            for (int p = 1; p <= n.PaddocksPerFarm; ++p) {
                ++pdkID;
                const double size = real(10, 400);
                const double ar = size * real(0.7, 1.0);
                arable[size_t(pdkID)] = ar;
                // Every fourth paddock is irrigated on half its arable area. Paddocks 7, 17, 27
                // and 37 of each farm are the retired ones; yes is stored as -1 and no as 0.
                pdk << ClientID << pdkID << f << QByteArray(PaddockWords[(p * 3 + f) % 20]) + ' ' + QByteArray::number(p).rightJustified(2, '0')
                    << size << ar << ar << ar << (p % 4 == 0 ? ar / 2 : 0.0) << (p % 10 == 7 ? 0 : -1) << p << "Main block" << 0;
                pdk.Run();
            }
        }
    }

    // Crops with their varieties.
    {
        TInsert crop(db.Db, "INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (?,?,?,?)");
        TInsert variety(db.Db, "INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (?,?,?,?,?)");
        // Also runs on across crops, so crop c owns the ids (c - 1) * 5 + 1 to c * 5. The crop
        // seasons below rely on this to pick a variety of the right crop.
        int varietyID = 0;
        for (int c = 1; c <= n.Crops; ++c) {
            crop << ClientID << c << QByteArray(CropWords[c % 20]) + ' ' + QByteArray::number(c).rightJustified(4, '0') << "Grain";
            crop.Run();
            for (int v = 1; v <= n.VarietiesPerCrop; ++v) {
                ++varietyID;
                variety << ClientID << varietyID << c << QByteArray("Variety ") + QByteArray::number(varietyID).rightJustified(5, '0')
                        << (v == n.VarietiesPerCrop ? 0 : -1);
                variety.Run();
            }
        }
    }

    // Consumables: half chemicals, three tenths fertilisers, the rest sundries.
    const int chemicals = n.Consumables / 2, fertilisers = n.Consumables * 3 / 10;
    {
        TInsert con(db.Db, "INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ApplUnits, PurchUnits, SundUnitId, Cost, "
                           "CurrentlyInUse) VALUES (?,?,?,?,?,?,?,?,?)");
        for (int c = 1; c <= n.Consumables; ++c) {
            // The ids form three unbroken ranges: at scale 1, chemicals are 1 to 1000, fertilisers
            // 1001 to 1600 and sundries 1601 to 2000. The diary draws an item of the right type
            // from its range alone, without a query.
            const bool chem = c <= chemicals, fert = !chem && c <= chemicals + fertilisers;
            const int unit = chem ? 9001 : fert ? 9002 : 9003;
            const QByteArray name = QByteArray(chem ? "Chemical " : fert ? "Fertiliser " : "Sundry ") + QByteArray::number(c).rightJustified(5, '0');
            con << ClientID << c << name << (chem ? 2 : fert ? 1 : 4) << unit << unit << unit << real(1, 50) << -1;
            con.Run();
        }
    }

    // A fleet of machines, each costed per area unit, and the harvest's destinations: lists, the same
    // at every scale.
    {
        TInsert machine(db.Db, "INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCost, WorkCostType, Fuel, FuelCostType, Labour, "
                               "LabourCostType, Contract, ContractCostType, IsCurrent) VALUES (?,?,?,0,?,?,'A',?,'A',?,'A',0,'A',-1)");
        for (int m = 0; m < Machines; ++m) {
            machine << ClientID << FirstMachine + m << QByteArray(MachineWords[m % 10]) + ' ' + QByteArray::number(m + 1).rightJustified(2, '0')
                    << MachineOperation(m) << real(5, 30) << real(2, 15) << real(1, 10);
            machine.Run();
        }
        TInsert destination(db.Db, "INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, OnFarm) VALUES (?,?,?,0)");
        for (int d = 1; d <= Destinations; ++d) {
            destination << ClientID << FirstDestination + d << QByteArray("Receival ") + QByteArray::number(d);
            destination.Run();
        }
    }

    // Crop seasons: every paddock in four of the five seasons, one crop each.
    const QStringList seasons = Seasons();
    // Kept in memory so that diary records and sowings repeat the paddock, year, crop and variety
    // of a crop season that exists. Season is a position in seasons, not a year.
    struct TCropSeason {
        int Pdk, Season, Crop, Variety;
    };
    std::vector<TCropSeason> cropSeasons;
    {
        TInsert cs(db.Db, "INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (?,?,?,?,?,?,?,?)");
        for (int i = 0; i < n.CropSeasons; ++i) {
            const int pdk = i % n.Paddocks() + 1;
            // i / n.Paddocks() is the pass, 0 to 3, so a paddock gets four different seasons and
            // misses one. Paddock 1 gets 1, 2, 3, 4 and has no 2020; paddock 5 gets 0, 1, 2, 3 and
            // has no 2024.
            const int season = (i / n.Paddocks() + pdk) % 5;
            const int crop = uniform(1, n.Crops);
            // Crop 3 gives 10 plus 1 to 5, so varieties 11 to 15, the ids written for it above.
            const int variety = (crop - 1) * n.VarietiesPerCrop + uniform(1, n.VarietiesPerCrop);
            cs << ClientID << pdk << seasons[season].toLatin1() << "A" << crop << variety << arable[size_t(pdk)] << -1;
            cs.Run();
            cropSeasons.push_back({pdk, season, crop, variety});
        }
    }

    // The diary: sprays, fertilisers, machinery, sundries and harvests on the crop seasons, each its own
    // job; one spray and one fertiliser job in four also has its machine's record on the same area,
    // as the wizard writes a job with its machinery page.
    {
        TInsert chem(db.Db, "INSERT INTO ChemRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, PABRID, ConID, "
                            "Rate, Cost, TotCst, YrPercent) VALUES (?,?,?,?,?,'A',?,?,?,0,?,?,?,?,100)");
        TInsert fert(db.Db, "INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, PABRID, ConID, "
                            "Rate, Cost, TotCst, YrPercent) VALUES (?,?,?,?,?,'A',?,?,?,0,?,?,?,?,100)");
        // One fertiliser in three carries a fifth of its cost into the next season, as a job's cost
        // allocation to later seasons writes it.
        TInsert carried(db.Db, "UPDATE FertRecs SET YearPCID = ? WHERE JobNo = ?");
        TInsert alloc(db.Db, "INSERT INTO YearAlloc (ClientID, YearPCID, [Year], [Percent], TotCst, SrcTable) VALUES (?,?,?,20,?,'F')");
        TInsert sund(db.Db, "INSERT INTO SundRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, PABRID, ConID, "
                            "Quantity, Rate, Cost, TotCst, YrPercent) VALUES (?,?,?,?,?,'A',?,?,?,0,?,?,?,?,?,100)");
        TInsert mach(db.Db, "INSERT INTO MachRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, PABRID, MethodID, "
                            "MachOpID, Hours, OHeads, Fuel, Labour, Contract, TotCst, YrPercent, WorkCostType, FuelCostType, LabourCostType, "
                            "ContractCostType) VALUES (?,?,?,?,?,'A',?,?,?,0,?,?,?,?,?,?,0,?,100,'A','A','A','A')");
        TInsert harv(db.Db, "INSERT INTO HarvRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, PABRID, TotCst, "
                            "YrPercent, Class, Receipt, HarvDestID, TotUnits, GrossTotalUnits, AvgUnitsPerHa, UnitPrice, TotalValue) VALUES "
                            "(?,?,?,?,?,'A',?,?,?,0,0,100,'APW',?,?,?,?,?,?,?)");
        // Writes under the caller's job number, so it serves both as a job of its own and as the
        // machine's part of a spray or fertiliser job. The total is the three costs per area unit,
        // added and multiplied by the area.
        const auto machine = [&](int job, double date, const QByteArray& year, const TCropSeason& cs, double area) {
            const int m = uniform(0, Machines - 1);
            const double overheads = real(5, 30), fuel = real(2, 15), labour = real(1, 10);
            mach << ClientID << job << date << year << cs.Pdk << cs.Crop << cs.Variety << area << FirstMachine + m << MachineOperation(m)
                 << area / real(5, 20) << overheads << fuel << labour << (overheads + fuel + labour) * area;
            mach.Run();
        };
        for (int i = 0; i < n.DiaryRecords; ++i) {
            // Drawn with repeats: a crop season averages two and a half jobs, but some get many
            // and others none.
            const TCropSeason& cs = cropSeasons[size_t(uniform(0, int(cropSeasons.size()) - 1))];
            const double area = arable[size_t(cs.Pdk)];
            const double date = FirstSeasonDay + cs.Season * 365 + uniform(0, 364);
            const QByteArray year = seasons[cs.Season].toLatin1();
            const int kind = i % 20; // 8 sprays, 5 fertilisers, 4 machinery jobs, 2 sundries, 1 harvest in twenty
            // Drawn for every kind, though machinery and harvests use neither. Moving them into
            // the branches would shift all later random values.
            const double rate = real(0.1, 5), cost = real(1, 40);
            if (kind < 8) {
                chem << ClientID << i + 1 << date << year << cs.Pdk << cs.Crop << cs.Variety << area << uniform(1, chemicals) << rate << cost
                     << rate * cost * area;
                chem.Run();
                // 20 is a multiple of 4, so the remainder follows from the kind: among the sprays
                // it is 0 for kinds 0 and 4.
                if (i % 4 == 0)
                    machine(i + 1, date, year, cs, area);
            } else if (kind < 13) {
                // Rate times cost is rate * 50 * cost / 10, which is the rate * 5 * cost in the
                // total. With rate 2 and cost 20 that is 100 at 2, or 200 per area unit.
                fert << ClientID << i + 1 << date << year << cs.Pdk << cs.Crop << cs.Variety << area << chemicals + uniform(1, fertilisers)
                     << rate * 50 << cost / 10 << rate * 5 * cost * area;
                fert.Run();
                // The last season has no next one to carry into, and the check also keeps the
                // index below inside the list.
                if (i % 3 == 0 && cs.Season + 1 < int(seasons.size())) {
                    // The job number doubles as the YearPCID that ties the record to its
                    // allocation. The amount, rate * cost * area, is one fifth of the job's total
                    // and so agrees with the 20 percent in the insert.
                    carried << i + 1 << i + 1;
                    carried.Run();
                    alloc << ClientID << i + 1 << seasons[cs.Season + 1].toInt() << rate * cost * area;
                    alloc.Run();
                }
                if (i % 4 == 1)
                    machine(i + 1, date, year, cs, area);
            } else if (kind < 17) {
                machine(i + 1, date, year, cs, area);
            } else if (kind < 19) {
                // Here the quantity is drawn and the rate derived from it: 10 on an area of 50
                // gives 0.2. The total is therefore quantity times cost, without the area.
                const double qty = double(uniform(1, 20));
                sund << ClientID << i + 1 << date << year << cs.Pdk << cs.Crop << cs.Variety << area
                     << chemicals + fertilisers + uniform(1, n.Consumables - chemicals - fertilisers) << qty << qty / area << cost << qty * cost;
                sund.Run();
            } else {
                // A yield of 2 on an area of 100 at a price of 300 gives 200 units worth 60,000.
                // The total cost is a fixed 0.
                const double yield = real(0.5, 6), price = real(150, 450);
                harv << ClientID << i + 1 << date << year << cs.Pdk << cs.Crop << cs.Variety << area << QByteArray::number(i + 1)
                     << FirstDestination + uniform(1, Destinations) << yield * area << yield * area << yield << price << yield * area * price;
                harv.Run();
            }
        }
    }

    // Sowings beside the diary's jobs: three crop seasons in eight sown, each its own job, so that a
    // first open has the seed details of the sowings to put right.
    {
        TInsert sow(db.Db, "INSERT INTO CropRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, WorkedArea, "
                           "PABRID, SowRate, Cost, TotCst, YrPercent, MainCrop) VALUES (?,?,?,?,?,'A',?,?,?,?,0,?,?,?,100,-1)");
        // Takes positions 0, 1, 2, then 8, 9, 10 and so on; the second bound of the inner loop
        // guards a last group of fewer than three.
        for (size_t c = 0; c < cropSeasons.size(); c += 8)
            for (size_t k = c; k < c + 3 && k < cropSeasons.size(); ++k) {
                const TCropSeason& cs = cropSeasons[k];
                const double area = arable[size_t(cs.Pdk)];
                const double rate = real(2, 100), cost = real(0.2, 2);
                // Job numbers go on after the diary's, so none is used twice. At scale 1 they are
                // 200001, 200002, 200003, then 200009.
                sow << ClientID << n.DiaryRecords + int(k) + 1 << FirstSeasonDay + cs.Season * 365 + uniform(0, 120) << seasons[cs.Season].toLatin1()
                    << cs.Pdk << cs.Crop << cs.Variety << area << area << rate << cost << rate * cost * area;
                sow.Run();
            }
    }

    // Perennial plantings on one paddock in twenty, so that the planting summary has work.
    {
        TInsert per(db.Db, "INSERT INTO PerennialCrops (ClientID, PdkID, CropID, VarietyID, Area, CropYear, NumOfRows, RowSpacing, AvRowLength, "
                           "PlantsPerMetre, TotalPlants, [Current]) VALUES (?,?,?,?,?,'2015',?,?,?,?,?,-1)");
        for (int pdk = 20; pdk <= n.Paddocks(); pdk += 20) {
            const int rows = uniform(20, 200);
            const double length = real(80, 400);
            // The plant count is rows times row length times 0.5 plants per metre, cut to a whole
            // number: 100 rows of 200 give 10,000.
            per << ClientID << pdk << 1 << 1 << arable[size_t(pdk)] / 2 << rows << 3.0 << length << 0.5 << int(rows * length * 0.5);
            per.Run();
        }
    }
    db.Exec("COMMIT");
    // Must follow the commit, as SQLite cannot checkpoint inside a write transaction. It moves the
    // rows from the write-ahead log into the main file, so the size EnsureHome prints counts them.
    db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

} // namespace ScaleData
