#pragma once

#include "src/Platform/Rtl/Object.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QFile;
class TDataSet;
class TField;

// XML table files: any number of database tables in one plain-text XML file, written and read line by
// line in a fixed layout (never through an XML parser). Backups, list exchanges, log-outs and the
// recommendation files derive their writers and readers from the classes here.
//
//   <?xml version="1.0"?>
//   <root>
//     <tables>
//       <Farms>
//         <record>
//           <FarmID>1</FarmID>
//           <Farm>Home &amp; Hill</Farm>
//         </record>
//       </Farms>
//     </tables>
//   </root>
//
// Lines end with CR LF; files are written as UTF-8 and read as UTF-8, or as Windows-1252 when they are
// not UTF-8 (files of older versions). Values: dates "DD/MM/YYYY", times "HH:NN:SS", dates with times
// "YYYY-MM-DD" T "HH:NN:SS" (as 2005-12-25T14:30:00), or in a backup "DD/MM/YYYY HH:NN:SS.fffffffff" for
// a moment between whole seconds, in the current date and time separators; numbers
// with "." and the fewest digits that read back the same value; Booleans "True" or "False"; memos whole,
// their line breaks as they are (the element then spans several lines). Only a null value is written
// empty (a null floating or money value is written "0" unless the writer says otherwise), and every
// field of a record is written, so that a reader tells a null (an element written empty, which the
// reader lists in the record's EmptyFields) from a column the file does not hold; every value is
// escaped (& < > " ').
//
// The classes keep the names the exchange formats were designed with; they live in this namespace
// because the XML data files of the data layer have classes of the same names.
namespace Exchange {

// One field element of a record: its tag, its decoded text (never empty) and the line of the file its
// element starts on (0 when not read from a file).
struct TFieldDefinition {
    QString FieldName;
    QString Value;
    qint64 Line = 0;
};

// The fields of one record, in the order they stood in the file.
class TTableRecord {
public:
    int FieldCount() const { return int(Fields.size()); }
    // The value of the first field of that name (exact case), empty when there is none.
    QString Value(const QString& fieldName) const;
    // Whether the record holds an element of that name (exact case), with a value or written empty.
    bool Holds(const QString& fieldName) const;
    std::vector<TFieldDefinition> Fields;
    // The elements written empty (a null value), by name in file order: a column the record names
    // empty was null, a column it does not name at all is one the file does not hold.
    QStringList EmptyFields;
};

// The text file of a table file, and whether a table exists.
class TXMLBase : public TObject {
public:
    TXMLBase();
    ~TXMLBase() override;

    // Mode 0 opens the file for reading from its start, 1 creates or empties it for writing; any other
    // mode only takes the name. A file that cannot be opened raises "Unable to open the file named
    // <file>" and "Perhaps it is being used by another application?" on a second line.
    void OpenTextFile(const QString& fileName, int mode);
    void CreateXMLTextFile(const QString& fileName) { OpenTextFile(fileName, 1); }
    // Closes the file when it is open.
    void CloseXMLTextFile();
    const QString& FileName() const { return FFileName; }
    // The 1-based number of the last line read (0 before the first). Lines end at CR LF, LF or a CR
    // alone.
    qint64 LineNumber() const { return FLineNumber; }
    // Block writing: the lines gather in a buffer that goes to the file when it holds a large block
    // and at FlushFile (a table's end, the closing tags), so that a file of millions of lines costs
    // few writes; a failure raises at the block's write, and a file closed by an error ends at the
    // last whole line. Off unless a writer asks for it: then each line goes to the file as it is
    // written.
    void SetBlockWrites(bool on) { FBlockWrites = on; }
    bool BlockWrites() const { return FBlockWrites; }

    // Whether the database (the current client dataset's when no name is given) holds the table; asked
    // of the database's own list of tables, so that the name is never part of an SQL text.
    virtual bool TableExists(const QString& tableName, const QString& databaseName = QString());

protected:
    // Reading: the next line without its end, and that end ("\r\n", "\n", or empty for a last line
    // without one); false at the end of the file.
    bool ReadRawLine(QString& line, QString& lineEnd);
    bool AtFileEnd() const;
    // Writing: one line followed by CR LF. A failure raises EInOutError.
    void WriteRawLine(const QString& line);
    void FlushFile();
    // The buffer of block writing (see SetBlockWrites), for a writer that appends whole lines straight
    // into it as UTF-8 bytes with their CR LF; it calls BlockWritten after appending.
    QByteArray& Block() { return FBlock; }
    void BlockWritten()
    {
        if (FBlock.size() >= BlockSize)
            WriteBlock();
    }
    static constexpr qsizetype BlockSize = 1 << 20;

private:
    QString FFileName;
    std::unique_ptr<QFile> FFile;
    bool FWriting = false;
    bool FUtf8 = true;
    bool FFirstLine = true;
    bool FBlockWrites = false;
    QByteArray FBlock;
    void WriteBlock();
    // Reading: the part of the file read ahead and the position in it.
    QByteArray FBuffer;
    qsizetype FBufferPos = 0;
    qint64 FLineNumber = 0;
    bool FillBuffer();
};

class TXMLExportBase : public TXMLBase {
public:
    // Whether a field of the dataset is written (all of them here).
    virtual bool IncludeField(const QString& fieldName);
    // Writes further field lines of the current row, before its record end line (none here).
    virtual void WriteRecordExtras(TDataSet* dataSet);
    // Writes the table from the dataset's current row to its end; the dataset is left at its end.
    virtual void WriteTable(const QString& tableName, TDataSet* dataSet);
    // The declaration, the root and the start of the tables. A subclass with header elements of its
    // own writes the declaration and root itself, then its elements (WriteLine, two spaces in), then
    // "  <tables>".
    virtual void WriteHeader();
    // The end of the tables and the root.
    void WriteClosingTags();

    // One line of the file.
    void WriteLine(const QString& line) { WriteRawLine(line); }
    // A field line of the current record (eight spaces in) with the value escaped.
    void WriteFieldLine(const QString& fieldName, const QString& value);
    // The text a field's value is written as (before escaping).
    virtual QString FieldText(TField* field) const;

    // & < > " and ' as the entities of XML.
    static QString EscapeXMLText(const QString& text);

    // A null floating or money value is written "0" (the list files) unless this is set (the backups,
    // which must restore a null as a null).
    bool WriteNullNumbersEmpty = false;

protected:
    // With block writes on (SetBlockWrites before the file is created) a table's lines are built as
    // UTF-8 bytes in the block buffer: the common values (numbers, Booleans, dates, texts of plain
    // ASCII characters) formatted straight into bytes, the others through FieldText, the same bytes
    // either way. A writer that gives values a text of its own (FieldText) leaves block writes off.
    void WriteTableBlocks(const QString& tableName, TDataSet* dataSet);
    // Appends the escaped text FieldText gives the field's value, formatted from the record's own
    // value; false, with nothing appended, for a value it leaves to FieldText.
    bool AppendFieldBytes(QByteArray& out, TField* field) const;
    // A date with a time between whole seconds is written to the fraction of its second (the backups,
    // which must restore the very value) rather than to the second (the files other parties read).
    bool WritePreciseMoments = false;
};

class TXMLImportBase : public TXMLBase {
public:
    TXMLImportBase();
    ~TXMLImportBase() override;

    void OpenXMLTextFile(const QString& fileName) { OpenTextFile(fileName, 0); }
    using TXMLBase::AtFileEnd;
    // Reads up to the line that starts the tables; false when the file has none.
    virtual bool FindTables();
    // Reads the next table: its name into TableName and, unless StreamRecords is set, all its records
    // into Records. False after the last table.
    bool ReadTable();
    // Reads the next record of the current table into Records (none at the table's end; a record
    // without any element, valued or empty, is dropped).
    void ReadRecord();
    void ReadField();
    void ReadFieldValue();
    void AddField();
    void NewRecord();
    void ReadLine();
    bool AtTablesEnd() const;
    bool AtTableEnd() const;
    bool AtRecordEnd() const;
    // Empties Records.
    void ClearRecords();

    // The entities of EscapeXMLText back to their characters.
    static QString UnescapeXMLText(const QString& text);

    // Read records one at a time (ReadRecord after ReadTable) instead of a whole table at once.
    bool StreamRecords = false;
    // The longest value a field element may hold, in characters (0: no limit). A value over it (an
    // element whose end tag never comes among them) raises an error naming its line and element.
    qint64 MaxValueLength = 0;
    QString TableName;
    const QString& CurrentLine() const { return FLine; }
    const QString& CurrentTag() const { return FTag; }
    const QString& CurrentValue() const { return FValue; }
    TTableRecord* CurrentRecord = nullptr;
    std::vector<std::unique_ptr<TTableRecord>> Records;
    int RecordCount = 0;

private:
    QString FLine;
    QString FLineEnd;
    QString FTag;
    QString FValue;
    int FTagPosition = 0; // 1-based position of the line's first "<", 0 when there is none
    qint64 FValueLine = 0; // the line the last field element read starts on
};

// A date with a time as a table file holds it: "YYYY-MM-DDTHH:NN:SS", or, for a moment between whole
// seconds, "DD/MM/YYYY HH:NN:SS.fffffffff" (the fraction of the second to as many digits as read back
// the same value; a reader that takes whole seconds still reads its date and time). The text of a
// moment between whole seconds (empty for a value of no date); the value of either text, raising
// EConvertError for one that is neither (or the other forms of the data files).
QString PreciseXMLDateTimeText(double value);
double XMLDateTimeFromText(const QString& text);

// Puts a value read from a table file into a field, as the field's type reads it (the forms the
// writer gives, and dates with times as "DD/MM/YYYY HH:NN:SS"); an empty text makes the field null.
// A text the type cannot read raises EConvertError.
void SetFieldFromXMLText(TField* field, const QString& text);

} // namespace Exchange
