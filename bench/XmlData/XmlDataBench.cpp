// XML data files against the code an engineer would otherwise write: the export beside the sqlite3 C
// API stepping the same table and an escaping writer producing the same lines; the import beside
// pugixml reading the same file and one prepared insert in one transaction. 100,000 and 1,000,000
// rows; the sides run in turn and the medians are compared.

#include "bench/BenchSupport.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Data.h"
#include "src/Xml/XmlDataFile.h"

#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <string>

using namespace BenchSupport;

namespace {

// Times exports and imports of one generated table, the project's calls on one side and
// hand-written peers on the other. A preparation step builds two databases with the same rows for
// each size, opens the project's one under the name Bench, and exports it once to a source file
// that both imports read. DBtoXML and XMLtoDB reach their database through that name, so the layer
// has to stay open while they run. PeerExport and PeerImport open and close the peer's database
// themselves, and their date arithmetic is inverse: what DayText writes, PeerImport turns back
// into the same day number.
const char* CreateSql = "CREATE TABLE Recs (RecID INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT(10) COLLATE NOCASE,"
                        " Note TEXT(40), PdkID INTEGER, Amount DOUBLE, TheDate DATETIME)";

// Row values depend on the index alone, so two files made with the same count hold equal data. Row
// 10 gets Code C10, PdkID 10, Amount 2.5 and TheDate 40010, and its RecID is 11, because the
// database numbers the rows from 1.
QString NewFile(const QString& f, int rows)
{
    QFile::remove(f);
    sqlite3* db = nullptr;
    sqlite3_open(f.toUtf8().constData(), &db);
    sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr);
    // One transaction around all the inserts; without it SQLite would commit each row separately.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Recs (Code, Note, PdkID, Amount, TheDate) VALUES (?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        const std::string code = "C" + std::to_string(i % 97);
        // Every tenth note holds an ampersand and both angle brackets, so the escaping has work to
        // do; the others pass through unchanged.
        const std::string note = i % 10 == 0 ? "Paddock & yard <" + std::to_string(i) + ">" : "Paddock " + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on a string
        // that ends with this pass of the loop.
        sqlite3_bind_text(st, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, note.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % 500);
        sqlite3_bind_double(st, 4, i * 0.25);
        sqlite3_bind_double(st, 5, 40000.0 + i % 3000);
        sqlite3_step(st);
        // A stepped statement has to be reset before new values can be bound to it.
        sqlite3_reset(st);
    }
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still open.
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return f;
}

// The peer's escaping writer: the same five references, into a buffer written in large blocks.
void Escape(std::string& out, const char* s, size_t n)
{
    // Working byte by byte is sound for UTF-8, because the bytes of a multi-byte character never
    // equal one of these five ASCII characters.
    for (size_t i = 0; i < n; ++i) {
        switch (s[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += s[i];
        }
    }
}

// Serial 40000 gives z 733899, era 5, day of era 3414, year of era 9 and day of year 127; that is
// month index 4 and day 6, written 06/07/2009. A fraction of a day is cut off by the conversion to
// long.
void DayText(std::string& out, double serial)
{
    // Days since 30 December 1899 to a civil date, written DD/MM/YYYY.
    long z = long(serial) - 25569 + 719468; // to days since 1 March 0000
    // Division truncates toward zero, so a negative z is shifted first to round the era down.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    // The counted year starts in March, so index 0 is March and 11 is February. January and
    // February therefore belong to the next civil year, which the following line adds.
    const long m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", int(d), int(m), int(y));
    out += buf;
}

void PeerExport(const QString& dbFile, const QString& xmlFile)
{
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Recs", -1, &st, nullptr);
    // Binary mode keeps the line ends exactly as the strings below spell them.
    FILE* f = std::fopen(xmlFile.toUtf8().constData(), "wb");
    std::string out = "<?xml version=\"1.0\"?>\r\n<root>\r\n  <parameters>\r\n    <TimeStamp>20200101T00:00:00</TimeStamp>\r\n"
                      "  </parameters>\r\n<tables>\r\n  <Recs>\r\n";
    const int columns = sqlite3_column_count(st);
    std::vector<std::string> names;
    for (int c = 0; c < columns; ++c)
        names.push_back(sqlite3_column_name(st, c));
    while (sqlite3_step(st) == SQLITE_ROW) {
        out += "    <record>\r\n";
        for (int c = 0; c < columns; ++c) {
            // The type is read before the value is fetched as text, since SQLite leaves the
            // reported type undefined after a conversion.
            const int type = sqlite3_column_type(st, c);
            // A null writes no element at all; PeerImport leaves the parameter of a missing field
            // unbound, which stores null again.
            if (type == SQLITE_NULL)
                continue;
            out += "      <";
            out += names[size_t(c)];
            out += '>';
            // Column 5 is TheDate in the table's order. It is tested before the type because dates
            // are stored as doubles too and would otherwise be written as plain numbers.
            if (c == 5) {
                DayText(out, sqlite3_column_double(st, c));
            } else if (type == SQLITE_FLOAT) {
                char buf[32];
                // Writes the shortest text that reads back as the same double, such as 0.75 for
                // the row with index 3. No terminating zero is written, so r.ptr marks the end.
                const auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(st, c));
                out.append(buf, r.ptr);
            } else {
                // Integers come this way as well: SQLite converts them to text, and digits need no
                // escaping.
                Escape(out, reinterpret_cast<const char*>(sqlite3_column_text(st, c)), size_t(sqlite3_column_bytes(st, c)));
            }
            out += "</";
            out += names[size_t(c)];
            out += ">\r\n";
        }
        out += "    </record>\r\n";
        // Checked once per record, so the buffer passes 65536 bytes by less than one record before
        // it is written out.
        if (out.size() > 1 << 16) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    out += "  </Recs>\r\n</tables>\r\n</root>\r\n";
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The peer's import: pugixml reads the file, one prepared insert per record in one transaction, the
// date texts turned back into day numbers.
void PeerImport(const QString& xmlFile, const QString& dbFile)
{
    pugi::xml_document doc;
    doc.load_file(xmlFile.toUtf8().constData());
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.toUtf8().constData(), &db);
    // Old rows are deleted first because the file brings its own RecID values, which would collide
    // with the primary keys left by an earlier round.
    sqlite3_exec(db, "BEGIN; DELETE FROM Recs", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Recs (RecID, Code, Note, PdkID, Amount, TheDate) VALUES (?,?,?,?,?,?)", -1, &st,
                       nullptr);
    static const char* const names[] = {"RecID", "Code", "Note", "PdkID", "Amount", "TheDate"};
    for (pugi::xml_node table : doc.child("root").child("tables").children()) {
        for (pugi::xml_node record : table.children("record")) {
            // Resetting a statement keeps its bindings; without this a field missing from one
            // record would take the previous record's value.
            sqlite3_clear_bindings(st);
            for (pugi::xml_node field : record.children()) {
                int c = 0;
                // The index found here also selects the parameter, c + 1, so the names must stay
                // in the order of the insert's columns. Unknown elements end at 6 and are skipped.
                while (c < 6 && std::strcmp(names[c], field.name()) != 0)
                    ++c;
                if (c == 6)
                    continue;
                const char* text = field.child_value();
                if (c == 0 || c == 3) {
                    sqlite3_bind_int64(st, c + 1, std::atoll(text));
                } else if (c == 4) {
                    sqlite3_bind_double(st, c + 1, std::strtod(text, nullptr));
                } else if (c == 5) {
                    int d = 0, m = 0, y = 0;
                    std::sscanf(text, "%d/%d/%d", &d, &m, &y);
                    // The reverse of DayText: 06/07/2009 gives era 5, year of era 9, day of year
                    // 127 and day of era 3414, hence 40000.
                    y -= m <= 2;
                    const long era = (y >= 0 ? y : y - 399) / 400;
                    const long yoe = y - era * 400;
                    const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
                    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
                    sqlite3_bind_double(st, c + 1, double(era * 146097 + doe - 719468 + 25569));
                } else {
                    // No copy is needed, since the text belongs to doc, which outlives the
                    // statement.
                    sqlite3_bind_text(st, c + 1, text, -1, SQLITE_STATIC);
                }
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The name and path are set before opening. The caller owns the database and must keep it for as
// long as the name Bench is in use.
std::unique_ptr<TkxDatabase> OpenLayer(const QString& file)
{
    auto db = std::make_unique<TkxDatabase>();
    db->SetDatabaseName(QStringLiteral("Bench"));
    db->Params().SetValues(QStringLiteral("Path"), file);
    db->Open();
    return db;
}

} // namespace

int main(int argc, char** argv)
{
    TPairBench bench("XML data files against the sqlite3 C API with an escaping writer, and pugixml with a prepared insert");
    // Declared before layer, so on any return the database is released before the folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<TkxDatabase> layer;
    QString current;
    int currentRows = 0;
    const auto dbFile = [&](const char* side) { return dir.filePath(QStringLiteral("%1.db").arg(QLatin1String(side))); };
    const auto xmlFile = [&](const char* side) { return dir.filePath(QStringLiteral("%1.xml").arg(QLatin1String(side))); };
    // The two databases of a size, and a file of the project's export for each side to import.
    const auto prepare = [&](int rows) {
        // Both sides of every pair ask for the same preparation, so only the first request for a
        // size does the work.
        if (currentRows == rows)
            return;
        // The layer is released first because NewFile removes and recreates the file it has open.
        layer.reset();
        NewFile(dbFile("project"), rows);
        NewFile(dbFile("peer"), rows);
        layer = OpenLayer(dbFile("project"));
        DBtoXML(QStringLiteral("Bench"), xmlFile("source"), nullptr, {}, {}, dbBrindell);
        // Recorded last, so a preparation that throws does not count as done.
        currentRows = rows;
    };
    // The functions added here run after the loop has ended, so they copy rows and take by
    // reference only what lives in main.
    for (const int rows : {100000, 1000000}) {
        const std::string size = rows == 100000 ? "100k" : "1M";
        const int rounds = rows == 100000 ? 7 : 3;
        bench.Add({"export " + size + " rows / sqlite3 step and a writer",
                   {[&, rows] { prepare(rows); }, [&] { DBtoXML(QStringLiteral("Bench"), xmlFile("project"), nullptr, {}, {}, dbBrindell); }},
                   {[&, rows] { prepare(rows); }, [&] { PeerExport(dbFile("peer"), xmlFile("peer")); }},
                   rounds, "1.5", double(rows)});
        bench.Add({"import " + size + " rows / pugixml and a prepared insert",
                   {[&, rows] { prepare(rows); }, [&] { XMLtoDB(xmlFile("source"), QStringLiteral("Bench"), nullptr, {}, {}, dbBrindell); }},
                   {[&, rows] { prepare(rows); }, [&] { PeerImport(xmlFile("source"), dbFile("peer")); }},
                   rounds, "1.5", double(rows)});
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    layer.reset();
    return 0;
}
