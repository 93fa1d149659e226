// The "kxdbf" module of the SQLite engine: a dBase file of a folder read as a table of the database,
// the way the program links the dBase files of an import folder into a database.

#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <sqlite3.h>

namespace {

// The base must stay the first member: SQLite holds only a pointer to it, and the callbacks cast
// that pointer back to the whole struct. The file, with its one current record, is shared by all
// cursors on the table.
struct DbfVTab {
    sqlite3_vtab base;
    std::unique_ptr<TDbfFile> file;
};

struct DbfCursor {
    sqlite3_vtab_cursor base;
    // Record index from 0; -1 until Filter runs, and RecordCount() or more once the scan is over.
    int row = -1;
};

// SQLite passes module arguments as written in the statement, quotes included. A doubled quote
// inside becomes one: 'it''s' gives it's.
QString Unquote(const char* arg)
{
    QString s = QString::fromUtf8(arg).trimmed();
    if (s.size() >= 2 && (s.startsWith(QLatin1Char('\'')) || s.startsWith(QLatin1Char('"'))) && s.endsWith(s[0])) {
        const QChar q = s[0];
        s = s.mid(1, s.size() - 2);
        s.replace(QString(2, q), QString(q));
    }
    return s;
}

// The folder of a connect text ("dBASE 5.0;DATABASE=/folder" or ";DATABASE=/folder;").
QString FolderOf(const QString& connect)
{
    for (const QString& part : connect.split(QLatin1Char(';'))) {
        const QString p = part.trimmed();
        if (p.startsWith(QLatin1String("DATABASE="), Qt::CaseInsensitive))
            return p.mid(9);
        // Catches the key further inside a part: "dBASE 5.0 DATABASE=/in" gives "/in". The 9 is
        // the length of "DATABASE=".
        const int at = p.indexOf(QLatin1String("DATABASE="), 0, Qt::CaseInsensitive);
        if (at >= 0)
            return p.mid(at + 9);
    }
    return QString();
}

// The file of a table in the folder, its name compared without case.
QString TableFile(const QString& folder, const QString& table)
{
    QString name = table;
    if (!name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        name += QStringLiteral(".dbf");
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    // Without a match the path is still returned, so that opening it fails with an error naming
    // the file.
    return dir.filePath(name);
}

// A null result means a text column, which Connect declares with the field's length.
const char* DeclType(const TDbfField& f)
{
    switch (TDbfFile::FieldTypeOf(f)) {
    case ftInteger: return "INTEGER";
    case ftFloat: return "DOUBLE";
    case ftCurrency: return "CURRENCY";
    case ftDate: return "DATE";
    case ftDateTime: return "DATETIME";
    case ftBoolean: return "BIT";
    case ftMemo: return "LONGTEXT";
    default: return nullptr;
    }
}

// The first three arguments are the module, database and table names, so the statement's own start
// at argv[3]. Error texts come from sqlite3_mprintf because SQLite frees them itself.
int Connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char** err)
{
    if (argc < 5) {
        *err = sqlite3_mprintf("kxdbf needs a connect text and a table name");
        return SQLITE_ERROR;
    }
    const QString connect = Unquote(argv[3]);
    const QString table = Unquote(argv[4]);
    const QString file = TableFile(FolderOf(connect), table);
    // Owns the table until release() below, so each early return also closes the file.
    auto vt = std::make_unique<DbfVTab>();
    std::memset(&vt->base, 0, sizeof vt->base);
    try {
        vt->file = TDbfFile::Open(file, true);
    } catch (const Exception& e) {
        *err = sqlite3_mprintf("%s", e.Message().toUtf8().constData());
        return SQLITE_ERROR;
    }
    QStringList cols;
    for (const TDbfField& f : vt->file->Fields()) {
        QString name = f.Name;
        name.replace(QLatin1Char('"'), QLatin1String("\"\""));
        QString col = QLatin1Char('"') + name + QLatin1Char('"');
        if (const char* t = DeclType(f))
            col += QLatin1Char(' ') + QLatin1String(t);
        else
            col += QStringLiteral(" TEXT(%1) COLLATE NOCASE").arg(f.Length);
        cols << col;
    }
    // SQLite ignores the name x and takes only the columns. They follow the field order, which
    // lets Column pass its index straight to Value.
    const QByteArray schema = QStringLiteral("CREATE TABLE x(%1)").arg(cols.join(QStringLiteral(", "))).toUtf8();
    const int rc = sqlite3_declare_vtab(db, schema.constData());
    if (rc != SQLITE_OK)
        return rc;
    *out = &vt.release()->base;
    return SQLITE_OK;
}

// Claims no constraint, so every scan reads the whole file and SQLite tests the WHERE terms
// itself.
int BestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 1000000;
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* vtab)
{
    delete reinterpret_cast<DbfVTab*>(vtab);
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    auto* c = new DbfCursor();
    std::memset(&c->base, 0, sizeof c->base);
    *out = &c->base;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<DbfCursor*>(cursor);
    return SQLITE_OK;
}

// SQLite sets pVtab only after Open has returned, so this works from Filter onwards.
TDbfFile& FileOf(sqlite3_vtab_cursor* cursor)
{
    return *reinterpret_cast<DbfVTab*>(cursor->pVtab)->file;
}

// Moves to the next record that is not deleted, starting at row.
int Seek(sqlite3_vtab_cursor* cursor, int row)
{
    auto* c = reinterpret_cast<DbfCursor*>(cursor);
    TDbfFile& f = FileOf(cursor);
    try {
        // With record 1 of 3 deleted, Next from row 0 skips it and stops at 2. If no record is
        // left, row ends at RecordCount(), which Eof reports as the end.
        while (row < f.RecordCount()) {
            f.ReadRecord(row);
            if (!f.Deleted())
                break;
            ++row;
        }
    } catch (const Exception& e) {
        cursor->pVtab->zErrMsg = sqlite3_mprintf("%s", e.Message().toUtf8().constData());
        return SQLITE_ERROR;
    }
    c->row = row;
    return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value**)
{
    return Seek(cursor, 0);
}

int Next(sqlite3_vtab_cursor* cursor)
{
    return Seek(cursor, reinterpret_cast<DbfCursor*>(cursor)->row + 1);
}

int Eof(sqlite3_vtab_cursor* cursor)
{
    return reinterpret_cast<DbfCursor*>(cursor)->row >= FileOf(cursor).RecordCount();
}

int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int column)
{
    TDbfFile& f = FileOf(cursor);
    const auto* c = reinterpret_cast<DbfCursor*>(cursor);
    // Another cursor may have moved the shared file, as in a self-join: with this one at row 5 and
    // the other just at 2, record 5 is read again.
    if (f.CurrentRecord() != c->row)
        f.ReadRecord(c->row);
    const Variant v = f.Value(column);
    if (VarIsNull(v)) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    switch (v.typeId()) {
    case QMetaType::Int: sqlite3_result_int(ctx, v.toInt()); break;
    case QMetaType::Double: sqlite3_result_double(ctx, v.toDouble()); break;
    // True is -1, so a query comparing the column with 1 finds nothing.
    case QMetaType::Bool: sqlite3_result_int(ctx, v.toBool() ? -1 : 0); break;
    default: {
        const QByteArray b = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as b is gone after this block.
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    return SQLITE_OK;
}

// Deleted records keep their numbers: index 4 is row 5 even when earlier ones are skipped.
int RowId(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid)
{
    *rowid = reinterpret_cast<DbfCursor*>(cursor)->row + 1;
    return SQLITE_OK;
}

// Creating and connecting are the same step because nothing is stored in the database. Dropping
// the table likewise just closes the dBase file and leaves it on disk.
sqlite3_module Module = {
    0,          // iVersion
    Connect,    // xCreate
    Connect,    // xConnect
    BestIndex,  // xBestIndex
    Disconnect, // xDisconnect
    Disconnect, // xDestroy
    Open,       // xOpen
    Close,      // xClose
    Filter,     // xFilter
    Next,       // xNext
    Eof,        // xEof
    Column,     // xColumn
    RowId,      // xRowid
    nullptr,    // xUpdate: read-only
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

void RegisterDbfModule(sqlite3* db)
{
    // SQLite keeps the pointer to Module, which therefore has to be static. Registration holds for
    // this connection only.
    sqlite3_create_module(db, "kxdbf", &Module, nullptr);
}
