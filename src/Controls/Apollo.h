#pragma once

#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <cstdint>

class TApollo;

// A cast of an object to a class it is not of.
TAV_DECLARE_EXCEPTION(EApolloInvalidCast, Exception)

// The link through which the xBase table follows its data source: when the dataset behind it opens
// or closes, the table takes the dataset again and puts its filter back on.
class TApolloDataLink : public TDataLink {
public:
    explicit TApolloDataLink(TApollo* apollo) : FApollo(apollo) {}
    void ActiveChanged() override;

private:
    TApollo* FApollo;
};

// An xBase-style table interface (skip, beginning and end of file, field reads by name, a filter
// written as an xBase expression, zap) over an ordinary dataset reached through a data source; a
// dBase file is read by binding a table of the file (the dBase tables a database links). No engine
// of its own: the operations that act do so through the dataset, and the rest of the xBase
// vocabulary is kept by name and does nothing (each gives a neutral result).
//
// Truth values are xBase's: -1 for true, 0 for false. Without a bound dataset Bof and Eof give -1,
// the moves and edits do nothing and the field reads raise an error saying no table is bound.
class TApollo : public TComponent {
public:
    explicit TApollo(TComponent* owner = nullptr);
    ~TApollo() override;
    QString ClassName() const override { return QStringLiteral("TApollo"); }

    // The data source (nullptr when none) and the dataset behind it (nullptr until bound).
    TDataSource* DataSource() const { return FDataLink ? FDataLink->DataSource() : nullptr; }
    TDataSource* GetDataSource() const { return DataSource(); }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const { return FDataSet; }

    // Kept with the form; assigning another list to the property is ignored and nothing reads it.
    TStringList& ExtraIndexes() { return FExtraIndexes; }
    void SetExtraIndexes(const TStringList&) {}
    // The filter expression last given; writing it runs Query.
    const QString& Filter() const { return FFilter; }
    void SetFilterExpression(const QString& expression) { Query(expression); }
    bool TurboRead() const { return FTurboRead; }

    // --- the operations that act --------------------------------------------------------------
    bool IsActive() const;
    int Bof() const;
    int Eof() const;
    void Skip(int count);
    // Both start a new blank record where the dataset stands (its insert, not its append).
    void Append();
    void AppendBlank();
    // Posts a record being edited or inserted.
    void Commit();
    void Delete();
    // Empties a bound table; anything else raises "Can't Zap a non-table!".
    void Zap();
    // Raises "No table defined in CopyFile" without a bound dataset; otherwise does nothing.
    void CopyFile(const QString& fileName);
    double GetDouble(const QString& fieldName) const;
    int GetInteger(const QString& fieldName) const;
    int GetLong(const QString& fieldName) const { return GetInteger(fieldName); }
    int GetLogical(const QString& fieldName) const;
    // The field's text; a text field's padded with blanks to the field's width.
    QString GetString(const QString& fieldName) const;
    // Filters the bound table by an xBase expression: double quotes become single quotes, .T. and
    // .F. become True and False; other xBase syntax is left as it is. An empty expression removes
    // the filter. A bound dataset that is no table raises EApolloInvalidCast.
    void Query(const QString& expression);
    // The dataset filter an xBase expression becomes.
    static QString FilterText(const QString& expression);

    // Called by the data link when the dataset opens or closes.
    void DataLinkActiveChanged();

    // --- the xBase vocabulary without effect ---------------------------------------------------
    void AppendFrom(const QString&, int, const QString&) {}
    QString BaseDate() const { return QString(); }
    QString BaseName() const { return QString(); }
    int BlobToFile(const QString&, const QString&) { return 0; }
    void CloseIndexes() {}
    void CopyStructure(const QString&) {}
    int Count() const { return 0; }
    int CreateExec() { return 0; }
    void CreateField(const QString&, const QString&, int, int) {}
    void CreateNew(const QString&, int, int) {}
    QString DBFilter() const { return QString(); }
    void DbfDecrypt() {}
    void DbfEncrypt() {}
    void Decrypt(char*, const QString&, int) {}
    int Deleted() const { return 0; }
    QString Descend(const QString&) const { return QString(); }
    int Empty(const QString&) const { return 0; }
    void Encrypt(char*, const QString&, int) {}
    int EvalLogical(const QString&) const { return 0; }
    double EvalNumeric(const QString&) const { return 0; }
    QString EvalString(const QString&) const { return QString(); }
    int EvalTest(const QString&) const { return 0; }
    int FieldCount() const { return 0; }
    int FieldDecimals(const QString&) const { return 0; }
    QString FieldName(int) const { return QString(); }
    int FieldNum(const QString&) const { return 0; }
    int FieldOffset(const QString&) const { return 0; }
    QString FieldType(const QString&) const { return QString(); }
    int FieldWidth(const QString&) const { return 0; }
    void FilterAlias(const QString&, const QString&) {}
    QString FilterDlg(unsigned, const QString&, const QString&, int) { return QString(); }
    int Flock() { return 0; }
    int Found() const { return 0; }
    char GetByte(const QString&) const { return 0; }
    int GetBlob(const QString&, void*) const { return 0; }
    int GetBlobLength(const QString&) const { return 0; }
    int GetDateJulian(const QString&) const { return 0; }
    QString GetDateString(const QString&) const { return QString(); }
    QString GetMemo(const QString&, int) const { return QString(); }
    int GetQueryBit(int) const { return 0; }
    void GetRecord(char*) const {}
    QString GetScope(int) const { return QString(); }
    QString GetStringEx(const QString&) const { return QString(); }
    QString GetTrimString(const QString&) const { return QString(); }
    void Go(int) {}
    void GoBottom() {}
    void GoTop() {}
    int Index(const QString&, const QString&, int, int, const QString&) { return 0; }
    void IndexClose() {}
    QString IndexCondition() const { return QString(); }
    QString IndexKey() const { return QString(); }
    QString IndexKeyField() const { return QString(); }
    QString IndexName(int) const { return QString(); }
    int IndexOpen(const QString&) { return 0; }
    int IndexOrd() const { return 0; }
    int IndexTag(const QString&, const QString&, const QString&, int, int, const QString&) { return 0; }
    int IndexType() const { return 0; }
    int IsEncrypted(int) const { return 0; }
    int KeyAdd(const QString&) { return 0; }
    QString KeyData() const { return QString(); }
    int KeyDrop(const QString&) { return 0; }
    int Locate(const QString&, bool, bool) { return 0; }
    int Locked(int) const { return 0; }
    void MemDealloc(char*) {}
    int OrderRecNo() const { return 0; }
    void Pack() {}
    int PutBlob(const QString&, void*, int) { return 0; }
    void PutRecord(char*) {}
    int QueryRecCount() const { return 0; }
    int QueryTest(const QString&) const { return 0; }
    void Recall() {}
    int RecCount() const { return 0; }
    int RecNo() const { return 0; }
    int RecSize() const { return 0; }
    void Reindex() {}
    void Replace(const QString&, int, void*) {}
    int Rlock(int) { return 0; }
    int Seek(const QString&) { return 0; }
    int SeekBin(const QString&, int) { return 0; }
    void Select(int) {}
    void SetCurrent() {}
    // Not the filter property's setter (that is SetFilterExpression): kept by name, does nothing.
    void SetFilter(const QString&) {}
    void SetGaugeHook(unsigned) {}
    void SetIndexes(const TStringList&) {}
    int SetOrder(int) { return 0; }
    void SetPassword(const QString&) {}
    void SetQueryBit(int, bool) {}
    void SetRec() {}
    void SetRelation(std::uint16_t, const QString&) {}
    void SetScope(const QString&, const QString&) {}
    void SetTranslate(int) {}
    void SetTurboRead(bool) {}
    int SysProp(std::uint16_t, void*) { return 0; }
    int TagArea(const QString&) const { return 0; }
    QString TagName(int) const { return QString(); }
    void Unlock(int) {}
    QString Version() const { return QString(); }
    int WorkArea() const { return 0; }

private:
    TField* FieldFor(const QString& fieldName, const char* operation) const;

    TDataSet* FDataSet = nullptr;
    TApolloDataLink* FDataLink = nullptr;
    TStringList FExtraIndexes;
    QString FFilter;
    bool FTurboRead = false;
};

// Date layouts of the xBase environment.
enum TApolloDateFrmt : std::uint8_t { dfAmerican, dfAnsi, dfBritish, dfFrench, dfGerman, dfItalian, dfSpanish };

// The xBase environment settings. Only the date layout and the century act: they set the short date
// format and the date separator of the whole program. The other settings keep nothing and read back
// as false or 0.
class TApolloEnv : public TComponent {
public:
    explicit TApolloEnv(TComponent* owner = nullptr) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TApolloEnv"); }

    bool Exact() const { return false; }
    void SetExact(bool) {}
    bool Century() const { return FCentury; }
    void SetCentury(bool century);
    TApolloDateFrmt DateFormat() const { return FDateFormat; }
    void SetDateFormat(TApolloDateFrmt format);
    int LockTimeout() const { return 0; }
    void SetLockTimeout(int) {}
    int MemoBlockSize() const { return 0; }
    void SetMemoBlockSize(int) {}
    bool SoftSeek() const { return false; }
    void SetSoftSeek(bool) {}
    bool Deleted() const { return false; }
    void SetDeleted(bool) {}

    int ErrorLevel(int) { return 0; }
    int ServerLoaded(const QString&) { return 0; }
    void SetLockMode(int) {}

private:
    bool FCentury = false;
    TApolloDateFrmt FDateFormat = dfAmerican;
};
