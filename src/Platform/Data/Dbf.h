#pragma once

#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

// dBase table files (.dbf, with .dbt or .fpt memo files): reading and writing records field by field,
// texts converted from and to the file's code page through iconv.
//
//     auto dbf = TDbfFile::Open(path);                 // read-only, code page from the file
//     for (int i = 0; i < dbf->RecordCount(); ++i) {
//         dbf->ReadRecord(i);
//         if (!dbf->Deleted())
//             use(dbf->Value(dbf->FieldIndex("TAG")));
//     }
//
// Field types: C text, N and F numbers written as text, D dates (YYYYMMDD), L logicals (T/F/Y/N),
// M memos (a block number into the memo file), I 32-bit integers, B and O doubles, Y currency,
// T and @ dates with times, + counters. Failures raise EInOutError naming the file.

struct TDbfField {
    QString Name;
    char Type = 'C';
    int Length = 10;
    int Decimals = 0;
    int Offset = 0; // of the field in the record, after the deletion flag
};

class TDbfFile {
public:
    ~TDbfFile();
    TDbfFile(const TDbfFile&) = delete;
    TDbfFile& operator=(const TDbfFile&) = delete;

    // Opens an existing file. An empty code page takes the file's (its language driver, or a .cpg
    // file beside it; Windows-1252 when neither says).
    static std::unique_ptr<TDbfFile> Open(const QString& fileName, bool readOnly = true, const QString& codePage = {});
    // Creates (or empties) a file with the fields, in the dBase III format (with a .dbt memo file when
    // a field is a memo).
    static std::unique_ptr<TDbfFile> Create(const QString& fileName, const std::vector<TDbfField>& fields,
                                            const QString& codePage = QStringLiteral("Windows-1252"));
    // Creates a table of the given type byte: 0x30 (Visual FoxPro: 263 bytes after the descriptors, the
    // memo flag, 4-byte memo references, binary fields flagged) or 0xF5 (FoxPro 2.x), both with an .fpt
    // memo file of 64-byte blocks when a field is a memo; any other byte as Create above, stamped with it.
    static std::unique_ptr<TDbfFile> CreateOfType(const QString& fileName, const std::vector<TDbfField>& fields,
                                                  quint8 version, const QString& codePage);

    const QString& FileName() const { return FFileName; }
    int RecordCount() const { return FRecordCount; }
    const std::vector<TDbfField>& Fields() const { return FFields; }
    int FieldCount() const { return int(FFields.size()); }
    // The field's index by name (without case), -1 when none.
    int FieldIndex(const QString& name) const;
    const QString& CodePage() const { return FCodePage; }
    quint8 Version() const { return FVersion; }
    TDateTime LastUpdate() const { return FLastUpdate; }
    // The field type of the dataset layer that holds the field's values.
    static TFieldType FieldTypeOf(const TDbfField& field);

    // Makes record index (from 0) the current one.
    void ReadRecord(int index);
    int CurrentRecord() const { return FCurrent; }
    bool Deleted() const;
    // The current record's value of the field, in the type FieldTypeOf gives (Null when blank).
    Variant Value(int field) const;
    // The field's text as stored, converted from the code page and trimmed on the right.
    QString Text(int field) const;
    // The field's bytes as stored in the current record.
    QByteArray RawField(int field) const;
    // Size in bytes of the memo file (0 without one).
    qint64 MemoFileSize() const;
    // Called with each record's bytes after it is read (writing false) and before it is written (true).
    std::function<void(QByteArray& record, bool writing)> OnRecord;

    // Writing (the file opened for writing): a new record at the end, or the values of an existing
    // one. Values are given in field order; a shorter list leaves the other fields blank.
    void AppendRecord(const QVariantList& values);
    void WriteRecord(int index, const QVariantList& values);
    void SetDeleted(int index, bool deleted);
    // Writes the header (record count, date of the change).
    void Flush();

    // Record-at-a-time editing of the bytes as stored (the deletion flag first): a record editor keeps
    // its own buffer and writes it back whole. WriteRawRecord at RecordCount() appends.
    int HeaderLength() const { return FHeaderLength; }
    int RecordLength() const { return FRecordLength; }
    const QByteArray& RawRecord() const { return FRecord; }
    void WriteRawRecord(int index, const QByteArray& record);
    // Keeps the first records only (none when keep is 0 or less): the file is cut after them.
    void Truncate(int keep);
    // A memo's text by its block number, and a text added to the memo file (its block number).
    QString MemoText(qint64 block) const { return ReadMemo(block); }
    qint64 AppendMemo(const QString& text) { return WriteMemo(text); }
    bool HasMemoFile() const { return FMemo != nullptr; }

private:
    TDbfFile() = default;
    void CheckHeader(int fieldsEnd) const;
    void ReadHeader();
    QByteArray EncodeField(const TDbfField& field, const Variant& value);
    QString ReadMemo(qint64 block) const;
    qint64 WriteMemo(const QString& text);
    qint64 WriteFoxMemo(const QByteArray& data);
    void Check(bool ok, const QString& what) const;

    QString FFileName;
    mutable QFile FFile;
    mutable std::unique_ptr<QFile> FMemo;
    bool FReadOnly = true;
    bool FFoxMemo = false;
    int FMemoBlockSize = 512;
    quint8 FVersion = 0x03;
    int FRecordCount = 0;
    int FHeaderLength = 0;
    int FRecordLength = 0;
    TDateTime FLastUpdate = 0;
    QString FCodePage;
    std::vector<TDbfField> FFields;
    QByteArray FRecord;
    int FCurrent = -1;
    bool FDirty = false;
};

// A language-driver byte of a dBase file as a code page name ("CP437", "Windows-1252"); empty when
// unknown.
QString DbfCodePageOfLanguageDriver(quint8 driver);

// Registers the "kxdbf" module on a connection: CREATE VIRTUAL TABLE t USING kxdbf('<connect text
// naming DATABASE=folder>', '<dBase table>') makes the dBase file readable as table t.
struct sqlite3;
void RegisterDbfModule(sqlite3* db);
