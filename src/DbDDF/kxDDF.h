#pragma once

#include "src/Platform/Data/Fields.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/Set.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Schema files and the schema processor base.
//
// A schema file holds, per named database, the definitions of its tables, views and stored
// procedures and a time stamp. A database keeps the time stamp of the last schema applied to it in
// its table ZDDFInfo; a schema is applied when it is newer than that, or when forced. TCustomDDF
// reads and writes schema files, parses the table-definition text and drives an application; an
// engine's processor (TAccessDDF for the embedded engine) supplies the engine's own steps.
//
//   TAccessDDF ddf;
//   ddf.OnLog = [](TObject*, const QString& line) { LogDebug("DDF", line); };
//   ddf.ApplySchemaFromFile(GetDBSchemaFileName(), "TAV", TDDFOptions());
//
// Nothing here knows an engine: a processor for another engine derives from TCustomDDF as well.

enum TDDFOption { doForceUpdate, doIsTempDatabase, doGenerateSQL, doDBUpgrade };
using TDDFOptions = TSet<TDDFOption>;

enum TDDFProgressMode { dpMax, dpPosition, dpInc, dpComplete };

class TDDFItem;
class TCustomDDF;

// The field lines of a table-definition text as the check of a read file found them, kept so that
// applying the schema does not read them again. The views point into the text they were read from.
struct TDDFKeptFieldLine {
    QStringView Line;
    QStringView Name;     // the first item, when Plain
    int Type = 0;         // a TFieldType, when Plain
    int Size = 0;
    bool Required = false;
    bool Plain = false;   // four items read without a fault
};
struct TDDFKeptLines {
    QString Text; // the definition the lines were read from (held, so that its characters stay)
    std::vector<TDDFKeptFieldLine> Fields;
    qsizetype IndexesFrom = -1; // where the lines after "Indexes:" start; -1 when there is none
};

using TDDFProgress = std::function<void(TObject* sender, TDDFProgressMode mode, int value)>;
using TDDFLog = std::function<void(TObject* sender, const QString& text)>;
using TDDFEvent = std::function<void(TObject* sender)>;
// Called for each definition read from a schema file before it joins its list; the handler may
// change the item or replace it (an empty pointer leaves the definition out).
using TDDFProcessEvent = std::function<void(TObject* sender, std::unique_ptr<TDDFItem>& item)>;

// Raised by the routines of the older schema format, which this system no longer supports.
TAV_DECLARE_EXCEPTION(EDDFSystemUnsupported, Exception)
TAV_DECLARE_EXCEPTION(TDDFFunctionNotImplemented, Exception)

// One definition of a schema: a table (its table-definition text), a view or a stored procedure
// (its SQL text).
class TDDFItem {
public:
    TDDFItem(const QString& name, const QString& definition);
    TDDFItem(const QString& name, const QString& definition, const QString& dropCommand, int minSQLServerVersion);

    int MinSQLServerVersion() const { return FMinSQLServerVersion; }
    // Versions of 7 and less are stored as 8, the lowest server version the system supports.
    void SetMinSQLServerVersion(int value);

    QString Name;
    QString Definition;
    // SQL that removes the object on a server engine (empty when none).
    QString DropCommand;

    // The field lines of Definition kept when the file was read; nullptr when Definition has changed
    // since or none were kept.
    const TDDFKeptLines* KeptLines() const;
    void KeepLines(std::unique_ptr<TDDFKeptLines> lines) { FKeptLines = std::move(lines); }

private:
    int FMinSQLServerVersion = 8;
    std::unique_ptr<TDDFKeptLines> FKeptLines;
};

// The definitions of one kind (tables, views or stored procedures) of a database, with their time
// stamp. The list owns its items.
class TDDFList {
public:
    TDDFList();

    int Count() const { return int(FItems.size()); }
    TDDFItem* Items(int index) const { return FItems.at(size_t(index)).get(); }
    TDDFItem* operator[](int index) const { return Items(index); }
    void Add(std::unique_ptr<TDDFItem> item);
    TDDFItem* Add(const QString& name, const QString& definition);
    // The item of that name (compared without case), or nullptr.
    TDDFItem* Find(const QString& name) const;
    // Frees every item; the time stamp becomes the current time.
    void Clear();
    // Clears the list and adds a copy of every item of the other (its time stamp is not copied).
    void CopyFrom(const TDDFList& other);
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    TDateTime TimeStamp = 0;

private:
    std::vector<std::unique_ptr<TDDFItem>> FItems;
};

// The schema of one named database.
class TDDFDatabaseSchema {
public:
    explicit TDDFDatabaseSchema(const QString& name, bool flag = false);
    void Clear();

    TDDFList Tables;
    TDDFList Views;
    TDDFList StoredProcs;
    QString Name;
    TDateTime TimeStamp = 0;
};

// The field and index definitions of one table-definition text.
struct TDDFTableDefs {
    TDDFTableDefs() : Fields(nullptr), Indexes(nullptr) {}
    TFieldDefs Fields;
    TIndexDefs Indexes;
};

// The processor base: the schema file, the table-definition parser and the order of an application.
class TCustomDDF : public TObject {
public:
    TCustomDDF();
    ~TCustomDDF() override;
    TCustomDDF(const TCustomDDF&) = delete;
    TCustomDDF& operator=(const TCustomDDF&) = delete;

    // The class name by which a processor is known ("TAccessDDF").
    virtual QString ClassName() const { return QStringLiteral("TCustomDDF"); }

    // --- The engine's steps ------------------------------------------------------------------------
    virtual void ZapDB(const QString& alias) = 0;
    // The version date kept in the database's table (the time stamp of the last schema applied).
    virtual TDateTime GetDBVersionDate(const QString& alias, const QString& tableName) = 0;
    // Parses every table definition and creates the tables that tableNames (the database's tables)
    // lacks, verifying the others. A table that fails is logged and the next one follows.
    virtual void ProcessTableDDF(const QStringList& tableNames, const QString& alias, TDDFList& items,
                                 TDDFOptions options);
    virtual void CreateTable(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs* indexDefs,
                             TDDFOptions options) = 0;
    virtual void VerifyTable(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs& indexDefs,
                             TDDFOptions options) = 0;
    // The Type of the schema files this processor reads ("MSAccess").
    virtual QString GetSchemaID() = 0;
    // Writes the "Applying Schema" line; the engine's processor does the rest.
    virtual void ApplySchema(const QString& databaseName, const QString& alias, TDDFOptions options);
    virtual void ApplySchema(const QString& databaseName, TDDFOptions options);
    virtual void ApplySchemaFromFile(const QString& fileName, const QString& databaseName, TDDFOptions options);
    // Applies the named database of the file to the database of the alias when the file's schema is
    // newer than the database's version date (or with doForceUpdate). A missing or unreadable file,
    // a file of another Type or without the database fails before anything is changed.
    virtual void ApplySchemaFromFile(const QString& fileName, const QString& databaseName, const QString& alias,
                                     TDDFOptions options);
    // Reads the structure of the alias's database into the schema named databaseName.
    virtual void ExtractSchema(const QString& alias, const QString& databaseName, TDDFOptions options,
                               TCustomDDF* target) = 0;
    virtual QString GetCreateTableSQL(const QString& tableName, const TFieldDefs& fieldDefs,
                                      const TIndexDefs& indexDefs, TDDFOptions options);

    // --- The schema file ----------------------------------------------------------------------------
    // Reads the whole file.
    void LoadFromFile(const QString& fileName);
    // Raises, naming the file, its line and the reason, at the first field line of a table that
    // cannot be read.
    void CheckFieldLines(const QString& fileName);
    // Reads only the list of databases with their time stamps (a quick scan of the file's lines).
    void LoadContentsFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName);
    // Frees every schema.
    void Clear();
    // A new schema; a name already in the list raises.
    TDDFDatabaseSchema* AddDatabase(const QString& name);
    // The schema of that name (compared without case), or nullptr.
    TDDFDatabaseSchema* FindDatabase(const QString& name) const;
    int DatabaseCount() const { return int(FDatabases.size()); }
    TDDFDatabaseSchema* Databases(int index) const { return FDatabases.at(size_t(index)).get(); }
    QStringList DatabaseNames() const;

    // Whether the schema's time stamp is later than the database's version date (logged).
    bool HasSchemaExpired(const QString& alias, const TDDFDatabaseSchema& schema);

    // Splits a line of a table definition into its items; returns their count.
    static int DDFParseString(const QString& text, QStringList& list);
    // Reads a table-definition text into field and index definitions. A bad line is logged with the
    // table's name, sets ErrorsOccurred and is left out.
    void ParseTableDefinition(const QString& tableName, const QString& text, TDDFTableDefs& defs);

    void DDFLog(const QString& text);
    void Log(const QString& text);
    void DDFProgress(TDDFProgressMode mode, int value);
    // A string value of the registry, or the default when the key or value cannot be read.
    static QString GetRegistryValue(HKEY rootKey, const QString& key, const QString& valueName,
                                    const QString& defaultValue);

    void SetOnBeforeDDF(const TDDFEvent& event) { OnBeforeDDF = event; }
    void SetOnAfterDDF(const TDDFEvent& event) { OnAfterDDF = event; }
    void SetOnProcessDDFContents(const TDDFProcessEvent& event) { OnProcessDDFContents = event; }

    // The version date last read or written.
    TDateTime DBVersionDate = 0;
    TDDFProgress OnProgress;
    TDDFLog OnLog;
    // The schema file last read.
    QString SchemaFileName;
    // True once a whole file has been read; false after Clear.
    bool SchemaLoaded = false;
    // Whether the last ApplySchemaFromFile applied a schema.
    bool SchemaApplied = false;
    TDDFEvent OnBeforeDDF;
    TDDFEvent OnAfterDDF;
    TDDFProcessEvent OnProcessDDFContents;
    // Receives the generated SQL during an extraction with doGenerateSQL.
    TCustomDDF* SQLTarget = nullptr;
    // Set by every error that processing logs and continues past.
    bool ErrorsOccurred = false;
    // The SQL text collected during an extraction.
    QString GeneratedSQL;

protected:
    // The database file behind an alias (the alias registry's, else the session's own), empty when
    // it is not known.
    virtual QString AliasLocation(const QString& alias);

private:
    // ParseTableDefinition, its field lines taken from kept when given.
    void ReadTableDefinition(const QString& tableName, const QString& text, const TDDFKeptLines* kept, TDDFTableDefs& defs);

    std::vector<std::unique_ptr<TDDFDatabaseSchema>> FDatabases;
};

// The routines of the older schema format; each raises EDDFSystemUnsupported with its own name.
[[noreturn]] void ProcessDDF();
[[noreturn]] void ProcessTableDDF();
[[noreturn]] void ProcessTableDDFEx();
[[noreturn]] void ProcessQueryDDF();
[[noreturn]] void ZapDB();
[[noreturn]] void GetLastDDFDBVersionDateTime();
[[noreturn]] void CreateDBQuery();
[[noreturn]] void DropDBQuery();

// The field type of a type letter of the table-definition text; raises for a bad letter.
TFieldType DDFFieldType(const QString& letter);
// What is wrong with a field line of the table-definition text split into its items (the item
// count, the type letter, a size that is not a number or outside 0-255 for text and 0-65535 for the
// others, a required flag that is not a number); empty when it can be read.
QString DDFFieldLineProblem(const QStringList& items, int count);
// A field line of the table-definition text read without copies: its items split as DDFParseString
// splits them (views of the line), its type, size and required flag. False when the line is not
// plainly readable (DDFFieldLineProblem could find a problem, or a number holds more than digits);
// such a line is read the long way.
struct TDDFFieldLine {
    QStringView Items[5];
    int Count = 0;
    TFieldType Type = ftUnknown;
    int Size = 0;
    bool Required = false;
};
bool DDFReadFieldLine(QStringView line, TDDFFieldLine& out);
// The next line of a table-definition text from place from on, trimmed, passing over empty lines and
// comment lines (";..."); false at the end of the text. from moves past the line.
bool DDFNextDefinitionLine(QStringView text, qsizetype& from, QStringView& line);
// The type letter of a field type ("S" for text), empty when the format has none.
QString DDFTypeLetter(TFieldType type);
// The index options of the option letters of an index line (empty: case-insensitive), and back
// (letters in the order P, U, D, E, C).
TIndexOptions DDFIndexOptions(QStringView letters);
QString DDFIndexLetters(TIndexOptions options);
