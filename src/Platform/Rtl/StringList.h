#pragma once

#include "src/Platform/Rtl/Object.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Orders two entries of the list by their indexes: negative, zero or positive.
using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;

// An ordered list of texts, each with an attached object, with the name=value access, the comma and
// delimited texts and the sorted lookups that the system's code uses throughout. Indexes are 0-based.
class TStringList : public TObject {
public:
    TStringList();
    explicit TStringList(const QStringList& lines);
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    ~TStringList() override;

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const QString& Strings(int index) const;
    void SetStrings(int index, const QString& s);
    const QString& operator[](int index) const { return Strings(index); }
    TObject* Objects(int index) const;
    void SetObjects(int index, TObject* object);

    int Add(const QString& s);
    int AddObject(const QString& s, TObject* object);
    void AddStrings(const TStringList& other);
    void AddStrings(const QStringList& other);
    void Append(const QString& s) { Add(s); }
    void Insert(int index, const QString& s);
    void InsertObject(int index, const QString& s, TObject* object);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    void Assign(const TStringList& other);
    bool Equals(const TStringList& other) const;

    // Index of the text (case by CaseSensitive), -1 when absent; binary search when Sorted.
    int IndexOf(const QString& s) const;
    int IndexOfName(const QString& name) const;
    int IndexOfObject(const TObject* object) const;
    // In a sorted list: true when found; index is where the text is or would be inserted.
    bool Find(const QString& s, int& index) const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool cs);
    void Sort();
    void CustomSort(const TStringListSortCompare& compare);

    // name=value entries.
    QString Names(int index) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value); // empty value removes the entry
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString& value);
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }

    // Entries joined by commas, quoted with double quotes when they hold a blank, comma or quote.
    QString CommaText() const;
    void SetCommaText(const QString& text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar c) { FQuoteChar = c; }
    // When true only the delimiter separates entries; otherwise blanks and control characters do too.
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool strict) { FStrictDelimiter = strict; }

    // Every entry followed by the line break; setting splits at CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString& text);
    QString LineBreak() const { return FLineBreak; }
    void SetLineBreak(const QString& lineBreak) { FLineBreak = lineBreak; }

    // Whole file as lines; UTF-8 unless a codec name ("Windows-1252") is given. A file that cannot be
    // read or written raises EFOpenError/EFCreateError naming the file.
    void LoadFromFile(const QString& fileName, const char* encoding = nullptr);
    void SaveToFile(const QString& fileName, const char* encoding = nullptr) const;

    QStringList ToQStringList() const;

    // When set, the list deletes its objects when they are removed or the list is destroyed.
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool owns) { FOwnsObjects = owns; }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

private:
    struct Item {
        QString text;
        TObject* object = nullptr;
    };
    int Compare(const QString& a, const QString& b) const;
    void Changed();
    void Changing();
    void CheckIndex(int index) const;
    void FreeObject(TObject* object);
    int InsertSorted(const QString& s, TObject* object);

    std::vector<Item> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    bool FOwnsObjects = false;
    bool FStrictDelimiter = false;
    TDuplicates FDuplicates = dupIgnore;
    QChar FDelimiter = QLatin1Char(',');
    QChar FQuoteChar = QLatin1Char('"');
    QChar FNameValueSeparator = QLatin1Char('=');
    QString FLineBreak = QStringLiteral("\n");
    int FUpdateCount = 0;
};

// Delphi's TStrings is the same list here.
using TStrings = TStringList;
