#pragma once

#include "Shared/db/SQLParams.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TButton;
class TDataSet;
class TGroupBox;
class TkxCellGrid;
class TkxStringGrid;
class TLabel;
class TPanel;
class TStaticText;

// The field mapper of outside files: each distinct item of an outside party's file (a commodity with
// its variety and paddock, a receival site, a grade, a test name) matched to a row of one of the
// dataset's master lists, the matches remembered per import type and season in ImportInfo, and the
// master IDs an incoming record maps to handed to the importing code.

// One field of a list, on the file's side (a source definition) or the dataset's (a master one).
struct TMapDefItem {
    QString FieldName;
    // Source definitions: the position of the master definition this field corresponds to; master: -1.
    int MasterFieldNameIndex = -1;
    // Master definitions: the column whose value imported records receive; empty without one.
    QString MasterIDFieldName;
    // The value is a text when it stands in a record's condition (BuildRecordSqlText).
    bool IsQuoted = false;
    bool IsDisplayed = true;
    bool IsKeyField = true;
    // The display format with one "%s"; set to "%s " (or "%s" for a row's last field) when first needed.
    QString FormatStr;
};
using TMapDefItems = std::vector<std::unique_ptr<TMapDefItem>>;

// What GetMapDefItemsAsCSV lists of each definition.
enum class TMapDefSelector { FieldName, MasterIDFieldName, FormatStr };

// The values of one item: a distinct combination of the file, or one master row.
class TMapValues {
public:
    QStringList MapValues;
    // Import items: the position of the master item it is matched to; -1 unmatched.
    int MappedToIndex = -1;
    // Master items: the value of each definition's ID column (empty for definitions without one).
    QStringList MasterIDValues;

    // The item's values joined by commas: all of them, or with definitions and keyValuesOnly those of
    // key fields; every value but the item's last is followed by a comma (so a last value left out
    // leaves a trailing comma, and stored matches compare the same).
    QString GetMapValuesAsCSV(const TMapDefItems* defs, bool keyValuesOnly) const;
    // The master IDs of the definitions that have an ID column, joined the same way.
    QString GetMasterIDValuesAsCSV(const TMapDefItems* masterDefs) const;
    // The import item's values whose source field corresponds to a master field with an ID.
    QString GetSourceMapValuesWithMasterIDsAsCSV(const TMapDefItems* sourceDefs, const TMapDefItems* masterDefs) const;
};

// An entry of a value list: the item's display text and its values.
struct TMapValueEntry {
    QString Text;
    std::unique_ptr<TMapValues> Values;
};
using TMapValueList = std::vector<TMapValueEntry>;

// One list to be matched: one page of the mapper.
class TMapListItem {
public:
    QString ListName;
    TMapDefItems SourceDefItems;
    QString SourceCaption;
    TMapValueList SourceValues;
    TMapDefItems MasterDefItems;
    QString MasterCaption;
    QString MasterTableName;
    TMapValueList MasterValues;
    // The condition of the master query without WHERE; its values are bound from MasterParams.
    QString MasterWhere;
    TSQLParams MasterParams;
    bool IsRequired = true;
    bool IsSorted = false;

    static TMapDefItem* AddMapDefItem(TMapDefItems* defs, const QString& fieldName, int masterFieldNameIndex, const QString& masterIDFieldName,
                                      bool isQuoted, bool isDisplayed, bool isKeyField, const QString& formatStr);
    static TMapDefItem* FindMapDefItemInList(const TMapDefItems& defs, const QString& fieldName, int& position);
    static QString GetMapDefItemsAsCSV(const TMapDefItems* defs, TMapDefSelector selector, bool keyFieldsOnly, bool displayedOnly, bool withIDOnly);

    // The first entry whose values (as GetMapValuesAsCSV with those definitions) equal the text without
    // regard to case; nullptr and -1 when none.
    static TMapValues* FindMapValuesFromCSVString(const TMapValueList& list, const QString& text, bool keyValuesOnly, const TMapDefItems* defs,
                                                  int& position);
    static void ClearMappedToIndexValues(TMapValueList& list);
    // Groups of values extracted from the file (one string list each) made import items: the display
    // text of the displayed values ("Unknown" for an empty one); combinations of the same display text,
    // also differing only in case, become one item.
    static void ConvertStringListObjectToMapValuesObject(std::vector<QStringList> groups, TMapValueList& list, TMapDefItems& sourceDefs);
    // The master IDs of the record's item in the order of fieldNames (names that are not ID fields add
    // nothing); false when the record's combination is unknown or unmatched. mapped gets the master
    // position. Unless keep, both lists are cleared first.
    bool GetMappedIDValuesForList(TDataSet* source, bool keep, QStringList& mapped, QStringList& ids, const QStringList& fieldNames) const;
    QString GetMasterFieldValue(int masterPosition, const QString& fieldName) const;
    // "SELECT * FROM [table] WHERE (f1 = :K0) AND ..." with each value bound: as a text where the field
    // is a text field of the list (IsQuoted) or one of textFields, else as a number read with "." (a
    // value that is no number raises). Empty without fields.
    QString BuildRecordSqlText(const QString& tableName, const QStringList& fields, const QStringList& values, TSQLParams& params,
                               const QStringList& textFields = {}) const;
    // The import item of the import text matched to the master item of the master text.
    void SetMappedToIndexForItem(const QString& importText, const QString& masterText);
    // The key text of every source (or master) definition: the SourceField of ImportInfo.
    QString SourceKeyFields() const;
};

// The lists of one import, in page order.
class TMapListItems {
public:
    std::vector<std::unique_ptr<TMapListItem>> MapLists;
    int ImportType = -1;

    TMapListItem* AddMapListItem(const QString& listName, const QString& sourceCaption, const QString& masterCaption, const QString& masterTableName,
                                 const QString& masterWhere, bool isRequired, bool isSorted);
    TMapListItem* FindMapListItem(const QString& listName) const;
    int Count() const { return int(MapLists.size()); }
};

// The mapper's dialog "Import data from an external source": one page per list, the file's unmatched
// items on the left, the master list with the matched items on the right, moved by drag, Space,
// double-click and Shift+Up/Down. A descendant defines the lists and runs the import with the record
// services below.
class TfmImportMultiListFieldMapper : public TForm {
public:
    // topSpace: the height a descendant keeps above the mapping area for controls of its own.
    explicit TfmImportMultiListFieldMapper(TComponent* owner = nullptr, const QString& name = QStringLiteral("fmImportMultiListFieldMapper"),
                                           int topSpace = 0);
    ~TfmImportMultiListFieldMapper() override;
    QString ClassName() const override { return QStringLiteral("TfmImportMultiListFieldMapper"); }

    TPanel* pnlBack = nullptr;
    TPanel* pnlTitle = nullptr;
    TGroupBox* gbMap = nullptr;
    TLabel* lbinfo = nullptr;
    TStaticText* stMapPart = nullptr;
    TStaticText* stMapOp = nullptr;
    TLabel* lblItems = nullptr;
    TLabel* lblMaster = nullptr;
    // The file's unmatched items of the page: one column, no title row.
    TkxStringGrid* lb = nullptr;
    TkxStringGrid* grd = nullptr;
    TButton* btnUp = nullptr;
    TButton* btnDown = nullptr;
    TPanel* pnlInfo = nullptr;
    TLabel* InfoMemo1 = nullptr;
    TLabel* InfoMemo2 = nullptr;
    TLabel* InfoMemo3 = nullptr;
    TLabel* InfoMemo4 = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnPrev = nullptr;
    TButton* btnNext = nullptr;
    TButton* btnHelp = nullptr;

    std::unique_ptr<TMapListItems> MapLists;
    int FCurrentMapListIndex = 0;
    int UpdatedCount = 0;
    int AddedCount = 0;
    int SkippedCount = 0;
    int NewMasterItemCount = 0;
    int ProcessedCount = 0;
    int TotalCount = 0;
    QStringList RecordValues;
    QStringList RecordFields;
    QStringList MappedIndexes;
    QStringList NoteFields;
    QStringList ChangedDates;
    QStringList ChangedCrops;
    QStringList ScratchList;
    bool IsNewRecord = false;
    bool IsNewChildRecord = false;
    QStringList LogLines;

    // Pages.
    void FillFormListControls();
    void ApplyCurrentListMappings();
    void StoreCurrentListMappings();
    void ClearFormListControls();
    void ClearSourceValues();
    // Master items.
    bool FillMasterLists();
    bool FillMasterListByListName(TMapListItem* list);
    bool AddMasterListItemToList(TDataSet* dataSet, TMapListItem* list);
    // A master item made of its values and IDs (one each per master definition), shown as the list shows.
    static void AppendMasterItem(TMapListItem* list, const QStringList& values, const QStringList& ids);
    // Stored matches (SaveMappings and DeleteOtherSeasonMappings raise: they run inside the import's
    // transaction).
    void LoadMappings(const QString& season);
    void SaveMappings(const QString& season);
    void DeleteOtherSeasonMappings(const QString& season);
    void ClearAllListMappings();
    void ClearListMappings(int position);
    // Checks.
    bool RequiredListsFilled() const;
    bool ConfirmUnmatchedRequiredItems();
    // Record services.
    static bool FillStringListFromString(const QString& text, QStringList& list, bool raiseWhenEmpty);
    bool IsRecordKeyComplete() const;
    void ClearKeyFields(TDataSet* dataSet);
    void SetKeyFields(TDataSet* dataSet);
    static void AddRecordToLog(QStringList& log, const QString& prefix, bool& cancel, TDataSet* dataSet);
    void SkipRecord(const QString& message, TDataSet* destination, bool& cancel, bool counted, QStringList* log, TDataSet* source);
    void ResetCounters();
    void ClearWorkLists();
    void UpdateFinancials(bool& cancel);
    void ValidateDiary(bool& cancel);
    // Moves on the page: 0 between the lists, 1 up and 2 down the master list; true when something moved.
    bool MoveMatchedItem(TkxCellGrid* control, int direction);

    virtual void UpdateNavigationButtons();
    virtual void UpdateInfoHighlight();
    virtual void btnPrevClick();
    virtual void btnNextClick();

    TMapListItem* CurrentList() const;

protected:
    void MoveToList(int fromRow);
    void MoveToGrid(int fromRow, int toRow);
    void SwapMatched(int a, int b);
    void SortItemList();
    QStringList ItemTexts() const;
    void SetItemTexts(const QStringList& texts);
};
