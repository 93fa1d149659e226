#pragma once

#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TDbfFile;
class TStringList;

// Record-at-a-time access to one dBase III table (.dbf, with its .dbt memo file), for host programs:
// open and close, move between records, read and write fields as text, numbers and dates, append,
// delete, pack, empty and copy the table, list its structure and create a table from a structure
// list. The bytes go through the program's dBase file (TDbfFile); this component keeps the current
// record in a buffer of its own and writes it back whole.
//
//     TXBase table;
//     table.SetFileName("paddocks");          // paddocks.DBF
//     table.SetActive(true);                  // on record 1
//     while (!table.IsEof()) { use(table.GetFieldStr("NAME")); table.GotoNext(); }
//
// Failures are reported by code (see ErreurGlobale): codes of 50 and above raise EXBaseException,
// lower ones are remembered in LastErrorCode and the call carries on; with DebugErr on every one is
// shown in a message box instead.
namespace dbXBase {

enum TFieldType { xbfUnknown, xbfChar, xbfDate, xbfNumber, xbfLogic, xbfMemo };

// The component's limits: a table beyond them is refused on opening.
constexpr int MaxFields = 128;
constexpr int MaxRecordLength = 4800;

class EXBaseException : public Exception {
public:
    EXBaseException(const QString& message, int code) : Exception(message), Code(code) {}
    QString ClassName() const override { return QStringLiteral("EXBaseException"); }
    int Code;
};

using TXBChangeEvent = std::function<void(TObject* sender, bool& allowed)>;
using TXBDeleteEvent = std::function<void(TObject* sender, bool& allowed)>;

// The name trimmed; empty gives "WORK.DBF", a name without "." gets ".DBF".
QString StandardDBFName(const QString& name);
// Text right-aligned (its last characters when longer) or left-aligned (its first) in length characters.
QString PadLeft(const QString& text, int length);
QString PadRight(const QString& text, int length);
// Today's date as three bytes at the destination: year - 1900, month, day (as the table header holds it).
void DBFSetDateAMJ(char* destination, int unused = 0);

class TXBase : public TComponent {
public:
    explicit TXBase(TComponent* owner = nullptr);
    ~TXBase() override;
    QString ClassName() const override { return QStringLiteral("TXBase"); }

    QString GetFileName() const { return FFileName; }
    void SetFileName(const QString& name);
    bool Active() const { return FOpen; }
    void SetActive(bool active);
    bool AutoUpDate = true;
    bool DebugErr = false;
    bool Modified() const { return FModified; }
    quint32 RecNo() const { return FRecNo; }
    quint32 RecordCount() const;
    int FieldCount() const;
    int RecordLength() const;
    // The code of the last error reported (0 when none since the table was opened).
    int LastErrorCode = 0;

    TXBChangeEvent OnChanging;
    TXBDeleteEvent OnDeleting;
    TNotifyEvent OnAppended;

    // Navigation: a modified buffer is written first (AutoUpDate), then OnChanging is asked.
    void GotoRecord(quint32 recNo);
    void GotoBOF() { GotoRecord(1); }
    void GotoEOF() { GotoRecord(RecordCount()); }
    void GotoNext() { GotoRecord(FRecNo + 1); }
    void GotoPrev() { GotoRecord(FRecNo == 0 ? 0 : FRecNo - 1); }
    bool CanNavigate();
    bool CanDelete();
    bool IsBof() const { return FRecNo < 2; }
    bool IsEof() const { return FRecNo > RecordCount(); }
    bool IsLastRec() const { return FRecNo == RecordCount(); }
    void RefreshRecord();

    void ReadARecord();
    void WriteARecord();
    void PostChanges();
    void AppendBlank();
    bool IsDelete() const;
    void SetDeleteStatus(bool deleted);

    int GetFieldNumberFromName(const QString& name);
    QString GetFieldName(int field);
    TFieldType GetFieldType(int field);
    QChar GetFieldTypeChar(int field);
    int GetFieldSize(int field);
    int GetFieldDecimals(int field);

    QString GetFieldByNumber(int field);
    QString GetFieldByName(const QString& name);
    QString GetFieldStr(const QString& name) { return GetFieldByName(name); }
    int GetFieldInt(const QString& name);
    double GetFieldNum(const QString& name);
    QString GetFieldDat(const QString& name);
    QString GetMemoData(qint64 block);

    void PutFieldByNumber(int field, const QString& text);
    void PutFieldByName(const QString& name, const QString& text);
    void UpdFieldStr(const QString& name, const QString& text) { PutFieldByName(name, text); }
    void UpdFieldInt(const QString& name, qint64 value);
    void UpdFieldNum(const QString& name, double value);
    void UpdFieldNum2D(const QString& name, double value) { UpdFieldNumDecimals(name, value, 2); }
    void UpdFieldNum5D(const QString& name, double value) { UpdFieldNumDecimals(name, value, 5); }
    void UpdFieldDat(const QString& name, const QString& text);
    void UpdateMemoData(int field, const QString& text);

    int DBFPack(quint8 unused = 0);
    bool DBFZap(int keep);
    bool DBFCopyFile(const QString& newName, int count, bool withDeleted);
    int DBFReadRecordToBuffer(char* buffer, int unused, int maxLength) const;
    bool DBFExtractStruct(TStringList* list, bool formatted) const;
    bool DBFCreate(const QString& name, const TStringList& list);
    bool DBFCopyStruct(const QString& newName);

    // Reports an error by code (see the class comment).
    void ErreurGlobale(int code, qint64 number = -1);

private:
    void NeedOpen();
    void UpdFieldNumDecimals(const QString& name, double value, int decimals);
    bool FieldOk(int field) const { return FOpen && field >= 1 && field <= FieldCount(); }

    QString FFileName;
    quint32 FRecNo = 0;
    bool FOpen = false;
    bool FModified = false;
    bool FHeaderChanged = false; // a record was written: closing stamps the header
    std::unique_ptr<TDbfFile> FFile;
    QByteArray FBuffer;
};

} // namespace dbXBase
