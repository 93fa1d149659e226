// The breed society's files on a stud of 5,000 animals with society IDs in 20 mobs: a weight file of
// 20,000 K lines (two weighings, a scan of three measurements with a scrotal value, and a fate an
// animal) stored by the project's import (one transaction, a savepoint a line, the weight type found by
// age, the traits, the performance group, the fate by its society code), and the animal file of A and
// B records of those animals written. The peers, the floor of the same work through the sqlite3 C API:
// each society ID looked up by its index and the same rows written in one transaction; the same rows
// of the animal file read and placed into plain fixed-width lines. The same pairs at 50,000 animals
// (another client) give each side's growth at ten times the data.

#include "AnimalExchange/BreedSocietyFiles.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::AddSecondClient;
using BenchSchemaData::AnimalsOption;
using BenchSchemaData::TQuietHandler;

namespace {

// The bench's own IDs for four traits, two weight types and a fate. FillAll writes the list rows
// under them, and the import, its floor and the row count in main refer to the same numbers, so a
// change here carries through all of them.
constexpr int Scrotal = 81, P8 = 82, Rib = 83, EyeMuscle = 84, Mature = 61, BirthWt = 62, Fate = 101;
// The selection rows in RptFilter1 are written under this user, and both sides of the animal file
// are asked for the same one.
constexpr int User = 1;

// The number is padded with zeros to eight digits, so 100000 gives SOC00100000. At 11 characters
// it fits the 19 columns that ImportFloor cuts for it from column 9.
QString Society(int id)
{
    return QStringLiteral("SOC%1").arg(id, 8, 10, QLatin1Char('0'));
}

// A herd of a client whose AnimalIDs start at first: society IDs, herd codes, tattoos, mobs, parents
// (every tenth animal a sire or dam of the next ones), a breed and a birth weight.
void FillHerd(sqlite3* db, int client, int first, int animals)
{
    for (int i = 0; i < animals; ++i) {
        const int id = first + i;
        // Birth dates run from 1 August 2020 over 300 days, to 27 May 2021. The animals are then
        // 1385 to 1871 days old at the two weighings of 2025, well inside the 400 to 3000 day band
        // of the Mature weight type.
        const double born = double(EncodeDate(2020, 8, 1)) + i % 300;
        // The first animal of each ten has no dam and is the dam of the nine after it: with first
        // at 100000, i = 37 gets dam 100030 and i = 30 gets 0.
        const int dam = i % 10 == 0 ? 0 : first + (i / 10) * 10;
        Exec(db, QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, BirthDate, MobID, PdkID, Status, BreedSocietyID, HerdCode, Tattoo, "
                                "BreedID, DamAID, SireAID) VALUES (%1, %2, 'V%2', '%3', %4, %5, 100, 0, '%6', 'HRD%7', 'T%2', 5, %8, 0)")
                     .arg(client)
                     .arg(id)
                     .arg(i % 2 ? QStringLiteral("F") : QStringLiteral("M"))
                     .arg(born)
                     .arg(1 + i % 20)
                     .arg(Society(id))
                     .arg(i % 7)
                     .arg(dam));
        // The weight carries exactly the animal's birth date, because ExportFloor finds a birth
        // weight by TheDate = BirthDate. Values run from 30 to 39.
        Exec(db, QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, WeightID, TheDate, Weight) VALUES (%1, %2, %3, %4, %5)")
                     .arg(client)
                     .arg(id)
                     .arg(BirthWt)
                     .arg(born)
                     .arg(30 + i % 10));
    }
}

void FillAll(const QString& file, int animals)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // One transaction holds the whole fill. Without it each of the inserts, two an animal over
    // both herds, would be committed by itself.
    Exec(db, QStringLiteral("BEGIN"));
    Exec(db, QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType, IncludeInPickLists) VALUES (1, 5, 'Cattle', 1, -1)"));
    // Mobs 1 to 20 are the ones FillHerd deals out with 1 + i % 20. The letter is counted on from
    // A, so mob 1 is COW05B and mob 20 is COW05U.
    for (int m = 1; m <= 20; ++m)
        Exec(db, QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, CatID, Current) VALUES (1, %1, 'COW05%2', 'Mob %1', 'F', 5, -1)")
                     .arg(m)
                     .arg(QChar(QLatin1Char('A').unicode() + m)));
    // Both weighings of the file fall in this age band, and the Birth band below ends at 2 days,
    // so the two types cannot both fit one weighing.
    Exec(db, QStringLiteral("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, LivestockTypeID, StartAge, EndAge, IsCurrent) VALUES (1, %1, 'Mature', "
                            "1, 400, 3000, -1)")
                 .arg(Mature));
    Exec(db, QStringLiteral("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, LivestockTypeID, StartAge, EndAge, IsCurrent) VALUES (1, %1, 'Birth', 1, "
                            "0, 2, -1)")
                 .arg(BirthWt));
    for (const auto& [id, name, kind] : {std::tuple{Scrotal, "Scrotal", "S"}, std::tuple{P8, "P8", "M"}, std::tuple{Rib, "Rib", "M"}, std::tuple{EyeMuscle, "EMA", "M"}})
        Exec(db, QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, CreateType, IsCurrent) VALUES (1, %1, '%2', 'N', '%3', -1)")
                     .arg(id)
                     .arg(QString::fromLatin1(name), QString::fromLatin1(kind)));
    // BreedPlan '3' is the code that the fate lines of WeightFile carry in column 30; the fate is
    // found through it and not through its ID.
    Exec(db, QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name, BreedPlan) VALUES (1, %1, 'Sold', '3')").arg(Fate));
    Exec(db, QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed, BreedSocietyCode) VALUES (1, 5, 'Angus', 'AA')"));
    // The two herds take separate ID ranges, 100000 to 104999 and 1000000 to 1049999 at the
    // default size. Society IDs are made from the AnimalIDs, so they do not repeat between clients
    // either, and ImportFloor can set a fate by AnimalID alone.
    FillHerd(db, 1, 100000, animals);
    FillHerd(db, 2, 1000000, animals * 10);
    // Made after the rows, so the index is built once instead of being kept up through each
    // insert. The floor's look-up by BreedSocietyID depends on it for its speed.
    Exec(db, QStringLiteral("CREATE INDEX bench_society ON SA_AllAnimals (BreedSocietyID)"));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// Positions count from 1, as in a record layout, hence the position - 1 below. Each text replaces
// as many blanks as it is long, so the line stays 92 characters as long as the field ends inside
// it: {31, "12032025"} fills columns 31 to 38.
QString KLine(std::initializer_list<std::pair<int, QString>> fields)
{
    QString line(92, QLatin1Char(' '));
    line[0] = QLatin1Char('K');
    for (const auto& [position, text] : fields)
        line.replace(position - 1, text.size(), text);
    return line;
}

// Four lines an animal: two weighings (the second with a scrotal value), a scan, a fate.
QStringList WeightFile(int first, int animals)
{
    QStringList lines;
    for (int i = 0; i < animals; ++i) {
        const QString herd = QStringLiteral("HRD%1").arg(i % 7), soc = Society(first + i);
        // First weighing: KN in columns 28 and 29, a weight of 380 to 579 at column 40 and a
        // performance group of 1 to 9 at column 43. The numbers are padded on the left to their
        // field width, so group 4 is written as two blanks and a 4.
        lines << KLine({{2, herd}, {9, soc}, {28, QStringLiteral("KN")}, {31, QStringLiteral("12032025")}, {40, QStringLiteral("%1").arg(380 + i % 200, 3)},
                        {43, QStringLiteral("%1").arg(1 + i % 9, 3)}});
        // Second weighing: a weight of 420 to 619 and a scrotal value of 30 to 39, with no
        // performance group. An animal therefore gets one group row from the file, not two.
        lines << KLine({{2, herd}, {9, soc}, {28, QStringLiteral("KN")}, {31, QStringLiteral("15092025")}, {40, QStringLiteral("%1").arg(420 + i % 200, 3)},
                        {50, QStringLiteral("%1").arg(30 + i % 10, 4)}});
        // Scan: column 28 is blank and only the N stands in column 29, so the line gives no
        // weight. Its three measurements at columns 62, 64 and 66 bring the animal's traits to
        // four with the scrotal value.
        lines << KLine({{2, herd}, {9, soc}, {28, QStringLiteral(" N")}, {31, QStringLiteral("20032025")}, {62, QStringLiteral("%1").arg(2 + i % 9, 2)},
                        {64, QStringLiteral("%1").arg(1 + i % 8, 2)}, {66, QStringLiteral("%1").arg(60 + i % 30, 3)}});
        // The fate line has columns 28 and 29 blank and only a code and a date beside the IDs, so
        // it adds no weight, trait or group.
        lines << KLine({{2, herd}, {9, soc}, {30, QStringLiteral("3")}, {31, QStringLiteral("01102025")}});
    }
    // The sorting is done once here, and both sides are then handed the same list, so neither is
    // charged for it.
    return SortedWeightLines(lines);
}

// The earliest date in the weight file. RemoveImport deletes traits and performance groups from
// this day on, so an earlier date in WeightFile would leave rows behind between rounds.
const double FirstDay = double(EncodeDate(2025, 3, 12));

// The rows an import wrote, gone before each round.
void RemoveImport(int client)
{
    SetCurrentClientID(client);
    // Only the Mature weights go. The birth weights come from FillHerd, are written once and are
    // still needed by the animal file.
    ExecuteSQL(QStringLiteral("DELETE FROM SA_WeightRecs WHERE WeightID = :W"), {{"W", Mature}});
    ExecuteSQL(QStringLiteral("DELETE FROM SA_TraitRecs WHERE TheDate >= :Day"), {{"Day", FirstDay, ftDateTime}});
    ExecuteSQL(QStringLiteral("DELETE FROM SA_PerformanceInfo WHERE StartDate >= :Day"), {{"Day", FirstDay, ftDateTime}});
    // Fates are columns of the animal and not rows of their own, so they are put back to NULL;
    // main counts the animals that carry the fate.
    ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET FateID = NULL, FateDate = NULL WHERE ClientID = :C"), {{"C", client}});
}

bool Import(const QStringList& lines, int client, int animals)
{
    SetCurrentClientID(client);
    TImportEventLog log;
    TBreedSocietyWeightImport run(log, {Scrotal, P8, Rib, EyeMuscle});
    const TWeightImportCounts counts = run.Apply(lines);
    // True only when the whole file was stored: at 5,000 animals that is 10,000 weights, 20,000
    // traits and 5,000 fates with no error logged. The performance groups are not in this test;
    // the row count in main covers them.
    return counts.WeightsAdded == 2 * animals && counts.TraitsAdded == 4 * animals && counts.FatesUpdated == animals && log.ErrorCount == 0;
}

// The floor of the import: the fields cut from their positions, each society ID looked up by its index,
// the weight type's band read once, the rows inserted and the fate set in one transaction.
void ImportFloor(const QString& main, const QStringList& lines, int client)
{
    sqlite3* db = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    // The program has the same database open on its own connection, so a lock met here is waited
    // for up to 5 seconds instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    // IMMEDIATE takes the write lock at the start, so the transaction cannot read first and then
    // be refused when it comes to write.
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3_stmt *find = nullptr, *weight = nullptr, *trait = nullptr, *group = nullptr, *fate = nullptr, *fates = nullptr;
    // The statements are prepared once and run again for each line after a reset, so the SQL is
    // not parsed anew 20,000 times.
    sqlite3_prepare_v2(db, "SELECT AnimalID, BirthDate FROM SA_AllAnimals WHERE BreedSocietyID = ? AND ClientID = ?", -1, &find, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SA_WeightRecs (ClientID, AnimalID, WeightID, TheDate, IsValidWeight, Weight) VALUES (?, ?, ?, ?, -1, ?)", -1, &weight, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, IsValidTrait, Rate) VALUES (?, ?, ?, ?, -1, ?)", -1, &trait, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO SA_PerformanceInfo (ClientID, AnimalID, StartDate, PerformanceGroup) VALUES (?, ?, ?, ?)", -1, &group, nullptr);
    sqlite3_prepare_v2(db, "UPDATE SA_AllAnimals SET FateID = ?, FateDate = ? WHERE AnimalID = ?", -1, &fate, nullptr);
    sqlite3_prepare_v2(db, "SELECT FateID FROM LS_Fates WHERE BreedPlan = ?", -1, &fates, nullptr);
    // Takes positions that count from 1, the same as KLine. A blank field comes back as an empty
    // string, which is how the code below tells that a line does not carry a value.
    const auto field = [](const QString& line, int position, int width) { return line.mid(position - 1, width).trimmed(); };
    for (const QString& line : lines) {
        const QByteArray soc = field(line, 9, 19).toUtf8();
        sqlite3_bind_text(find, 1, soc.constData(), int(soc.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(find, 2, client);
        const bool found = sqlite3_step(find) == SQLITE_ROW;
        // The columns have to be read before the reset, which ends the row. The reset itself must
        // come before the continue below, since SQLite refuses new bindings on a statement that is
        // still on a row.
        const int id = found ? sqlite3_column_int(find, 0) : 0;
        const double born = found ? sqlite3_column_double(find, 1) : 0;
        sqlite3_reset(find);
        if (!found)
            continue;
        const QString d = field(line, 31, 8);
        TDateTime day = 0;
        // Dates stand as day, month, year without separators: 15092025 is cut into 2025, 09 and
        // 15.
        TryEncodeDate(d.mid(4, 4).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt(), day);
        // Serves the weight and the trait statement alike, because both take client, animal, type
        // ID, date and value in that order. The performance statement has no type ID and is bound
        // by hand further down.
        const auto insert = [&](sqlite3_stmt* st, int id2, double value) {
            sqlite3_bind_int(st, 1, client);
            sqlite3_bind_int(st, 2, id);
            sqlite3_bind_int(st, 3, id2);
            sqlite3_bind_double(st, 4, double(day));
            sqlite3_bind_double(st, 5, value);
            sqlite3_step(st);
            sqlite3_reset(st);
        };
        // A scan line gives N after trimming and a fate line gives nothing, so only the weighings
        // pass. 400 is the StartAge FillAll gives the Mature type; the youngest animal is 1385
        // days old at the first weighing.
        if (field(line, 28, 2) == QLatin1String("KN") && double(day) - born >= 400)
            insert(weight, Mature, field(line, 40, 3).toDouble());
        const std::pair<int, int> scans[] = {{50, Scrotal}, {62, P8}, {64, Rib}, {66, EyeMuscle}};
        for (const auto& [position, traitID] : scans) {
            // The scrotal field is 4 wide, the eye muscle field 3 and the other two 2. On a first
            // weighing all four are blank and no trait is written.
            const QString value = field(line, position, position == 50 ? 4 : position == 66 ? 3 : 2);
            if (!value.isEmpty())
                insert(trait, traitID, value.toDouble());
        }
        const QString g = field(line, 43, 3);
        if (!g.isEmpty()) {
            sqlite3_bind_int(group, 1, client);
            sqlite3_bind_int(group, 2, id);
            sqlite3_bind_double(group, 3, double(day));
            sqlite3_bind_int(group, 4, g.toInt());
            sqlite3_step(group);
            sqlite3_reset(group);
        }
        const QByteArray code = field(line, 30, 1).toUtf8();
        if (!code.isEmpty()) {
            sqlite3_bind_text(fates, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            // A code without a fate row gives -1. The select has no client condition, so the one
            // row of client 1 also answers for the herd of client 2.
            const int fateID = sqlite3_step(fates) == SQLITE_ROW ? sqlite3_column_int(fates, 0) : -1;
            sqlite3_reset(fates);
            sqlite3_bind_int(fate, 1, fateID);
            sqlite3_bind_double(fate, 2, double(day));
            sqlite3_bind_int(fate, 3, id);
            sqlite3_step(fate);
            sqlite3_reset(fate);
        }
    }
    // The statements are finalized before the close, because sqlite3_close refuses to close a
    // connection that still has some.
    for (sqlite3_stmt* st : {find, weight, trait, group, fate, fates})
        sqlite3_finalize(st);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The user's selection of a client's animals, as the selection frame writes it.
void Select(int client)
{
    // The old selection is cleared first, so RptFilter1 then holds one row for each animal of this
    // client, with the AnimalID in Filter.
    SetCurrentClientID(client);
    ExecuteSQL(QStringLiteral("DELETE FROM RptFilter1"));
    ExecuteSQL(QStringLiteral("INSERT INTO RptFilter1 (ClientID, UserID, Filter) SELECT ClientID, %1, AnimalID FROM SA_AllAnimals WHERE ClientID = :C").arg(User),
               {{"C", client}});
}

// Written by Export and by ExportFloor alike, so main has to copy it after one of them and before
// it calls the other.
int ExportedLines = 0;

void Export(int client)
{
    SetCurrentClientID(client);
    ExportedLines = int(BreedSocietyAnimalLines(BirthWt, User).size());
}

// The floor of the animal file: the same rows read through the sqlite3 C API and placed into plain
// fixed-width lines.
void ExportFloor(const QString& main)
{
    sqlite3* db = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    sqlite3_stmt* q = nullptr;
    // Left joins keep an animal without a dam, sire, bull or fate in the result. The numbered ?1
    // stands in both birth weight subqueries and is bound once. The lines below place only part of
    // the columns, but the reading of the others is part of the work measured.
    sqlite3_prepare_v2(db,
                       "SELECT a.HerdCode, a.Tattoo, a.Sex, a.BirthDate, a.BreedSocietyID, d.HerdCode, d.Sex, d.BirthDate, d.Tattoo, br.BreedSocietyCode, "
                       "(SELECT Max(w.Weight) FROM SA_WeightRecs w WHERE w.AnimalID = a.AnimalID AND w.WeightID = ?1 AND w.TheDate = a.BirthDate), "
                       "(SELECT Count(*) FROM SA_WeightRecs w WHERE w.AnimalID = a.AnimalID AND w.WeightID = ?1 AND w.TheDate = a.BirthDate), "
                       "(SELECT Count(*) FROM SA_Matings m WHERE m.SireAID = a.SireAID AND m.DamAID = a.DamAID), "
                       "(SELECT Max(m.MatingType) FROM SA_Matings m WHERE m.SireAID = a.SireAID AND m.DamAID = a.DamAID), "
                       "(SELECT Max(j.TheDate) FROM SA_Matings m INNER JOIN SA_Jobs j ON (j.JobNo = m.JobNo AND j.AnimalID = m.DamAID) WHERE m.SireAID = "
                       "a.SireAID AND m.DamAID = a.DamAID), "
                       "(SELECT Count(*) FROM SA_Matings m WHERE m.SireAID = a.BullAID AND m.DamAID = a.AnimalID), "
                       "(SELECT Max(j.TheDate) FROM SA_Matings m INNER JOIN SA_Jobs j ON (j.JobNo = m.JobNo AND j.AnimalID = m.DamAID) WHERE m.SireAID = "
                       "a.BullAID AND m.DamAID = a.AnimalID), s.Tattoo, b.Tattoo, lf.BreedPlan "
                       "FROM (((((SA_AllAnimals a INNER JOIN RptFilter1 f ON f.Filter = a.AnimalID) LEFT JOIN SA_AllAnimals d ON d.AnimalID = a.DamAID) "
                       "LEFT JOIN SA_AllAnimals s ON s.AnimalID = a.SireAID) LEFT JOIN SA_AllAnimals b ON b.AnimalID = a.BullAID) "
                       "LEFT JOIN QV_Breeds br ON br.BreedID = a.BreedID) LEFT JOIN LS_Fates lf ON lf.FateID = a.FateID WHERE f.UserID = ?2 ORDER BY a.AnimalID",
                       -1, &q, nullptr);
    sqlite3_bind_int(q, 1, BirthWt);
    sqlite3_bind_int(q, 2, User);
    // A NULL column gives a null pointer, which fromUtf8 turns into an empty string, so missing
    // values become blanks in the line.
    const auto text = [q](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, c))); };
    QStringList lines;
    while (sqlite3_step(q) == SQLITE_ROW) {
        // Counts of birth weights and matings above one end the loop. The bench's animals have one
        // birth weight and no matings; should that change, the lines come out short and the
        // comparison in main fails.
        if (sqlite3_column_int(q, 11) > 1 || sqlite3_column_int(q, 12) > 1 || sqlite3_column_int(q, 15) > 1)
            break;
        // The widths are 5, 8, 2, 11, 1 and 8, so the dam's part starts at column 36. The last
        // argument true cuts a value that is too long, which keeps it from pushing the later
        // columns along.
        QString a = text(9).leftJustified(5, QLatin1Char(' '), true) + text(0).rightJustified(8, QLatin1Char(' '), true) + QStringLiteral("  ") +
                    text(1).leftJustified(11, QLatin1Char(' '), true) + text(2).leftJustified(1, QLatin1Char(' '), true) +
                    FormatDateTime(QStringLiteral("yyyymmdd"), sqlite3_column_double(q, 3));
        // Without a dam the joined herd code is NULL and the columns are left to the padding. With
        // one, HRD2, a digit, a two-digit year and T100030 make 14 characters, filled up to 19.
        if (sqlite3_column_type(q, 5) != SQLITE_NULL)
            a += (text(5) + (text(6) == QLatin1String("F") ? QStringLiteral("1") : QStringLiteral("0")) +
                  FormatDateTime(QStringLiteral("yy"), sqlite3_column_double(q, 7)) + text(8))
                     .leftJustified(19, QLatin1Char(' '), true);
        lines << a.leftJustified(209, QLatin1Char(' '), true);
        // A weight of 34 becomes B0034. With the A line before it each animal adds two lines,
        // which is the figure main checks.
        lines << (QStringLiteral("B") + QString::number(sqlite3_column_double(q, 10)).rightJustified(4, QLatin1Char('0'))).leftJustified(172, QLatin1Char(' '));
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    ExportedLines = int(lines.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is made, since that is when Qt picks its platform plugin; the bench
    // then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int animals = AnimalsOption(argc, argv, 5000);
    TPairBench bench("A breed-society weight file of " + std::to_string(4 * animals) + " K lines over " + std::to_string(animals) +
                     " animals stored, and their animal file written (and ten times that), against the sqlite3 C API doing the same");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    // OpenProgramDatasets calls FillAll with the database file. The path it returns is the one
    // both floors open on connections of their own.
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { FillAll(file, animals); });
    AddSecondClient();
    // The first IDs have to be those FillAll gives the two herds, or the society IDs in the lines
    // would match no animal.
    const QStringList small = WeightFile(100000, animals), large = WeightFile(1000000, animals * 10);
    bool imported = true;
    // Import stands before the && so it runs even after an earlier failure, and one bad round
    // keeps imported false to the end. The lists are held by reference, so small and large must
    // outlive the bench.
    const auto project = [&](const QStringList& lines, int client, int n) { return [&, client, n] { imported = Import(lines, client, n) && imported; }; };
    const auto peer = [&main](const QStringList& lines, int client) { return [&main, &lines, client] { ImportFloor(main, lines, client); }; };
    const auto prepare = [](int client) { return [client] { RemoveImport(client); }; };
    // In each brace the first function puts the tables back and the second does the work, so a
    // round does not meet the rows of the round before.
    bench.Add({"weight file stored / index look-ups and inserts", {prepare(1), project(small, 1, animals)}, {prepare(1), peer(small, 1)}, 5, "within 3 times",
               double(small.size())});
    bench.Add({"weight file stored, ten times the data / index look-ups and inserts", {prepare(2), project(large, 2, animals * 10)}, {prepare(2), peer(large, 2)},
               3, "", double(large.size())});
    const auto select = [](int client) { return [client] { Select(client); }; };
    bench.Add({"animal file written / rows read into fixed-width lines", {select(1), [] { Export(1); }}, {select(1), [&main] { ExportFloor(main); }}, 5,
               "within 2 times", double(animals)});
    bench.Add({"animal file written, ten times the animals / rows read into fixed-width lines", {select(2), [] { Export(2); }},
               {select(2), [&main] { ExportFloor(main); }}, 3, "", double(animals * 10)});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    // Each side once before the timing: the rows it writes or the lines it makes, checked alike.
    const auto count = [] {
        // For each animal 2 weights, 4 traits, 1 performance group and 1 fate, so 8 in all and
        // 40,000 at 5,000 animals. Birth weights are kept out by the WeightID.
        return GetIntegerFromSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM SA_WeightRecs WHERE WeightID = :W) + (SELECT COUNT(*) FROM SA_TraitRecs) + (SELECT "
                                                "COUNT(*) FROM SA_PerformanceInfo) + (SELECT COUNT(*) FROM SA_AllAnimals WHERE FateID = :F)"),
                                 {{"W", Mature}, {"F", Fate}}, 0);
    };
    RemoveImport(1);
    const double projectPeak = PeakResidentMb(project(small, 1, animals));
    const int projectRows = count();
    // The project's rows have to go before the peer runs, or the second count would take in both
    // sides.
    RemoveImport(1);
    const double peerPeak = PeakResidentMb(peer(small, 1));
    const int peerRows = count();
    // One selection serves both exports, as neither of them changes it.
    Select(1);
    Export(1);
    const int projectLines = ExportedLines;
    ExportFloor(main);
    const int peerLines = ExportedLines;
    // Compared before any timing, so that times are only printed for sides that did equal work:
    // 40,000 rows and 10,000 lines each at the default size.
    if (!imported || projectRows != 8 * animals || peerRows != projectRows || projectLines != 2 * animals || peerLines != projectLines) {
        std::fprintf(stderr, "the sides differ: rows project %d, peer %d (expected %d); lines project %d, peer %d\n", projectRows, peerRows, 8 * animals,
                     projectLines, peerLines);
        return 1;
    }
    std::printf("rows written by each side: %d; lines of the animal file: %d; peak resident growth of the import: project %.1f MB, peer %.1f MB\n",
                projectRows, projectLines, projectPeak, peerPeak);
    bench.Run();
    // The data modules are freed while the application and the temporary directory still exist;
    // both are destroyed only when main returns.
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    // The timed rounds count too: an import whose totals were wrong in any of them makes the exit
    // code 1.
    return imported ? 0 : 1;
}
