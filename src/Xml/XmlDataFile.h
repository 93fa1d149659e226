#pragma once

#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

// XML data files: the tables of a database written into one line-oriented XML file and read back,
// table by table and record by record. The file is text in the Windows code page (characters it
// cannot hold as numeric character references), lines ended by CR LF:
//
//   <?xml version="1.0"?>
//   <root>
//     <parameters>
//       <TimeStamp>20050315T14:30:05</TimeStamp>
//     </parameters>
//   <tables>
//     <Farms>
//       <record>
//         <FarmID>1</FarmID>
//         <Farm>Home &amp; Hill</Farm>
//       </record>
//     </Farms>
//   </tables>
//   </root>
//
// Dates are "DD/MM/YYYY", times "HH:NN:SS", dates with times "DD/MM/YYYY HH:NN:SS" (only the date at
// midnight), in the current separators; empty and null fields are left out. An import empties each
// table it receives first.
//
// The import only touches tables of the target database: those the caller lists, or with an empty
// or absent list every table of the database, names compared without case; a table of the file that
// is not among them is skipped. The whole file is read and its form checked before any table changes
// (a damaged or truncated file, a file without its tables section, or one in an encoding this program
// does not read, is an error naming the file and what is wrong); then every table is emptied and filled in one transaction
// (unless the caller holds one). A record that fails is reported: without continue-on-error the import
// stops with the record's message and nothing is changed; with it, the import goes on, logs the
// failure (XMLLastImportFailures) and answers true at the end.
//
// The export writes beside the target and puts the file in its place only when it is complete.
// Values keep their line breaks as they are, floating values are written with the digits it takes to
// read back the same value, and dates on or before 30 December 1899 are written like any other.

enum TXMLDBType { dbBorland, dbBrindell };
enum TAccessMode { amRead, amWrite };

using TOnLogEvent = std::function<void(TObject* sender, const QString& text)>;
using TOnProgressEvent = std::function<void(TObject* sender, int percent, int absolute, int total)>;
using TBeforeTableOpenEvent =
    std::function<void(TObject* sender, QString& sqlText, TDataSet* dataSet, const QString& tableName)>;
using TBeforeTableClearEvent =
    std::function<void(TObject* sender, QString& sqlText, TDataSet* fieldList, const QString& tableName)>;
using TBeforeRecordInsertEvent = std::function<void(TObject* sender, TDataSet* dataSet)>;
// May write lines of its own into the file (through the writer's WriteLine or the stream).
class TXMLExportBase;
using TXMLExportTagEvent = std::function<void(TXMLExportBase* sender, QIODevice* fileStream)>;

// The ORDER BY of a table's export, attached as the object of the table's entry in the table list.
class TXMLSQLInfo : public TObject {
public:
    TXMLSQLInfo(const QString& text, const QString& orderBy) : FText(text.trimmed()), FOrderBy(orderBy.trimmed()) {}
    const QString& Text() const { return FText; }
    const QString& OrderByColumns() const { return FOrderBy; }
    // " ORDER BY " followed by the column list.
    QString GetOrderBy() const { return QStringLiteral(" ORDER BY ") + FOrderBy; }

private:
    QString FText;
    QString FOrderBy;
};

struct TFieldDefinition {
    QString FieldName;
    QString Value;
};

// The fields of one record read from the file.
class TTableRecord {
public:
    int FieldCount() const { return int(Fields.size()); }
    std::vector<TFieldDefinition> Fields;
};

// The open file and the parameters (name=value) of a data file.
class TXMLBase : public TObject {
public:
    TXMLBase();
    ~TXMLBase() override;
    TStringList Params;
    // Opens the file for reading, or creates (empties) it for writing; failure raises "Unable to open
    // the file named <file>" and "Perhaps it is being used by another application?" on a second line.
    void OpenFile(const QString& fileName, TAccessMode mode);
    // Closes the file; a file being written is dropped and the one it was to replace stays.
    void CloseFile();

protected:
    QString FFileName;
    QFile FFile;         // read
    QSaveFile FSaveFile; // written

};

class TXMLExportBase : public TXMLBase {
public:
    TOnLogEvent OnLog;
    TXMLExportTagEvent OnBeforeFirstTag;
    TXMLExportTagEvent OnAfterLastTag;

    // Whether a field is written (every field in this class).
    virtual bool ExportField(const QString& fieldName);
    // Called after the fields of each record, before its closing line.
    virtual void WriteExtraInformation(TDataSet* dataSet);
    // Writes the table's records from the current one to the end; answers how many.
    virtual int ExportTableContents(const QString& tableName, TDataSet* dataSet);
    // The declaration, root, parameters and the opening of the tables section.
    virtual void WriteHeaders();
    // One line of the file, ended by CR LF.
    void WriteLine(const QString& line);
    // The file, for lines of a handler's own (what was written so far is in it).
    QIODevice* Stream();
    // Puts the complete file in the place of the target.
    void CommitFile();

private:
    void Flush();
    void EndLine();
    QByteArray FOut; // written lines not yet in the file
};

class TXMLImportBase : public TXMLBase {
public:
    TXMLImportBase();
    ~TXMLImportBase() override;

    // Reads up to the tables section, filling Params from the parameters section on the way; false
    // when the file has no tables section.
    virtual bool FileContainsTableData();
    // Moves to the next table of the file; false at the end of the tables.
    bool NextTable();
    // Reads the next record of the current table into CurrentRecord; false at the table's end.
    bool GetNextRecord();
    bool GetNextLine();
    // Reads the whole file and checks its form: the encoding, every table, record and value closed, the
    // tables section ended. A fault raises an exception naming the file, the line and what is wrong.
    // The reader is then back at the start of the file.
    void CheckFile();
    void Rewind();

    const QString& CurrentTable() const { return FCurrentTable; }
    QString CurrentTag() const;
    const TTableRecord* CurrentRecord() const;
    // The records of the current table when they are read all at once.
    const std::vector<std::unique_ptr<TTableRecord>>& Records() const { return FRecords; }
    int RecordsRead() const { return FRecordsRead; }
    // Read one record at a time (GetNextRecord) rather than the whole table at NextTable.
    bool OneRecordAtATime = false;

    // A field of the current record as it stands in the file (offsets into the file's bytes).
    struct TRawField {
        qsizetype NameBegin = 0, NameEnd = 0;
        qsizetype ValueBegin = 0, ValueEnd = 0;
    };
    const std::vector<TRawField>& RawFields() const { return FFields; }
    QByteArrayView RawName(const TRawField& field) const
    {
        return QByteArrayView(FBuffer.constData() + field.NameBegin, field.NameEnd - field.NameBegin);
    }
    QString FieldName(const TRawField& field) const;
    // The value decoded from the file's code page and its references resolved.
    QString FieldValue(const TRawField& field) const;

private:
    enum class TCodec { Cp1252, Utf8 };
    enum class TReadField { NoValue, Value, Unclosed };
    void Load();
    [[noreturn]] void Fail(int line, const QString& reason) const;
    QString Decode(qsizetype begin, qsizetype end) const;
    QByteArrayView Tag() const;
    bool TagIs(const char* text, bool anyCase = false) const;
    bool TagCloses(const QByteArray& name) const;
    bool LineIsBlank() const;
    TReadField ReadRawField(TRawField& field);

    QByteArray FBuffer; // the whole file, in the code page FCodec (other encodings turned into UTF-8)
    TCodec FCodec = TCodec::Cp1252;
    bool FLoaded = false;
    bool FAtEnd = false;
    qsizetype FPos = 0; // where the next line begins
    qsizetype FLineBegin = 0, FLineEnd = 0;
    qsizetype FTagBegin = 0, FTagEnd = 0, FTagPos = 0;
    bool FHasTag = false;
    int FLineNo = 0;
    QByteArray FClose; // the closing tag searched for
    QString FCurrentTable;
    QByteArray FCurrentTableRaw;
    std::vector<TRawField> FFields;
    bool FHasRecord = false;
    std::vector<std::unique_ptr<TTableRecord>> FRecords;
    mutable std::unique_ptr<TTableRecord> FRecord;
    int FRecordsRead = 0;
};

class TXMLDBImport : public TXMLImportBase {};

// Writes the tables of the database named (all of them, or those of tableList) to the file.
bool DBtoXML(const QString& databaseName, const QString& fileName, const TStringList* tableList,
             const TOnLogEvent& onLog, const TOnProgressEvent& onProgress, TXMLDBType type,
             const TBeforeTableOpenEvent& beforeTableOpen = {});
bool DBtoXMLWithParams(const QString& databaseName, const QString& fileName, const TStringList& params,
                       const TStringList* tableList, const TOnLogEvent& onLog, const TOnProgressEvent& onProgress,
                       TXMLDBType type, const TBeforeTableOpenEvent& beforeTableOpen = {});
bool DBtoXMLEx(const QString& databaseName, const QString& fileName, const TStringList& params,
               const TStringList* tableList, const TOnLogEvent& onLog, const TOnProgressEvent& onProgress,
               TXMLDBType type, const TXMLExportTagEvent& beforeFirstTag, const TXMLExportTagEvent& afterLastTag,
               const TBeforeTableOpenEvent& beforeTableOpen = {});
// Reads the file's tables into the database named. True when every record was imported.
bool XMLtoDB(const QString& fileName, const QString& databaseName, const TStringList* tableList,
             const TOnLogEvent& onLog, const TOnProgressEvent& onProgress, TXMLDBType type,
             const TBeforeTableClearEvent& beforeTableClear = {}, const TBeforeRecordInsertEvent& beforeRecordInsert = {});
bool XMLtoDBWithParams(const QString& fileName, const QString& databaseName, const TStringList* tableList,
                       const TOnLogEvent& onLog, const TOnProgressEvent& onProgress, TStringList& params,
                       TXMLDBType type, const TBeforeTableClearEvent& beforeTableClear = {},
                       const TBeforeRecordInsertEvent& beforeRecordInsert = {});
// The moment the file was exported; a file without it raises "No, or incorrect timestamp".
TDateTime XMLGetFileTimeStamp(const QString& fileName);
// Whether a failing record lets the import go on (false when the library loads).
void XMLSetContinueOnError(bool continueOnError);
// The messages of the records the last import could not add.
QStringList XMLLastImportFailures();

// The escaping of values in data files, and its reverse.
QString XMLDataEscape(const QString& text);
QString XMLDataUnescape(const QString& text);

// The number and date rules of data files, which the program's other XML table files share: a
// floating value in the fewest digits that read back the same value (with the settings' decimal
// separator); the text of a date, time or date-and-time field, dates on or before 30 December 1899
// included; and such a text read back for a field of the type (an unreadable one raises EConvertError).
QString XMLDataFloatText(double value);
QString XMLDataDateText(TField* field);
TDateTime XMLDataReadDate(const QString& text, TFieldType type);
