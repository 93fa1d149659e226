#pragma once

#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>
#include <string>

class TDataLink;
class TDataSource;
class TStringList;
struct TDataSetPrivate;
struct TSlot;

// What a dataset is doing: closed, browsing, editing the current record, inserting a new one, or one
// of the passing states in which its fields read another record (filtering, calculating).
enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
    dsNewValue,
    dsOldValue,
    dsCurValue,
    dsBlockRead,
    dsInternalCalc,
    dsOpening,
};

// What the data links are told.
enum TDataEvent {
    deFieldChange,     // a field of the current record changed (info: the field)
    deRecordChange,    // the current record changed as a whole (info: nullptr)
    deDataSetChange,   // records came or went, or the dataset opened (info: nullptr)
    deDataSetScroll,   // the current record moved (info: the distance)
    deLayoutChange,    // fields were added, removed or changed their display properties
    deUpdateRecord,    // controls are asked to write their pending text into the fields
    deUpdateState,     // the state changed (browse, edit, insert, inactive)
    deCheckBrowseMode, // the dataset is about to leave the record
    dePropertyChange,
    deFieldListChange,
    deFocusControl, // a field asks its control for the focus (info: the field)
    deParentScroll,
    deConnectChange,
    deReconcileError,
    deDisabledStateChange,
};

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;
enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = int;
enum TDataAction { daFail, daAbort, daRetry };

// A mark of one record that stays valid while the record exists in the open dataset.
using TBookmark = QByteArray;
using TBookmarkStr = QByteArray;

using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)>;
using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;

// Several values for the key of Locate or Lookup on several fields.
inline Variant VarArrayOf(std::initializer_list<Variant> values) { return QVariantList(values); }

// A set of records with a current record, read and written through its fields: the base of the
// tables and queries over a database and of the in-memory table.
//
// Records are held in memory once the dataset is open; navigation, Locate, Lookup, filters and
// bookmarks work on them, and the database-backed kinds write every posted or deleted record
// through at once. Filters (Filter/Filtered, OnFilterRecord), a range and a master link decide which
// records are visible; RecordCount, RecNo and the navigation see the visible records only.
class TDataSet : public TComponent {
public:
    QString ClassName() const override { return QStringLiteral("TDataSet"); }
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;

    // --- opening and state ------------------------------------------------------------------------
    void Open();
    void Close();
    bool Active() const;
    void SetActive(bool active);
    TDataSetState State() const;
    // Whether records of this dataset can be edited, inserted and deleted at all.
    virtual bool CanModify() const;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    // --- navigation -------------------------------------------------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves by distance records (negative backwards); returns how far it moved.
    int MoveBy(int distance);
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    // 1-based position of the current record among the visible records (0 when there is none).
    int RecNo() const;
    void SetRecNo(int recNo);
    // The number of visible records.
    int RecordCount() const;

    // --- editing ----------------------------------------------------------------------------------
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Appends or inserts a record with the values in field order (Null leaves a field empty) and posts it.
    void AppendRecord(const QVariantList& values);
    void InsertRecord(const QVariantList& values);
    // Puts the current record in edit mode if needed and sets the fields in order.
    void SetFields(const QVariantList& values);
    void ClearFields();
    // Posts a modified record being edited or inserted; cancels an unmodified one.
    void CheckBrowseMode();
    // Asks the linked controls to write their pending text into the fields.
    void UpdateRecord();
    // Whether a field of the record being edited or inserted was changed.
    bool Modified() const;

    // Reads the records again from the data, keeping the current record where it still exists.
    void Refresh();
    // The data values of the current stored record (of the record being edited: as stored), in
    // field-definition order; empty when there is none.
    std::vector<Variant> StoredValues() const;
    // Takes in a write that another dataset made to the rows this one holds (both read the same rows
    // with the same field definitions): the record whose data values are those of before takes the
    // values of the writer's current record, or goes when deleted; without before, the writer's current
    // record is added. The records keep their order and filter, and the current record stays current
    // where it is still there. False, and nothing changed, when the definitions differ, no record holds
    // before's values, or this dataset is not browsing.
    bool TakeInWrite(const TDataSet& writer, const std::vector<Variant>* before, bool deleted);
    // Reads the records again now, or (while a record is edited or inserted) as soon as the dataset
    // is back in browse mode: the data underneath changed (a transaction was rolled back).
    void MarkRefreshPending();
    // Stops (and restarts) telling the linked controls about changes; calls nest.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    // --- fields -----------------------------------------------------------------------------------
    TFields& Fields() { return *FFields; }
    const TFields& Fields() const { return *FFields; }
    int FieldCount() const;
    TField* FieldByName(const QString& name) const;
    TField* FieldByName(const char* name) const
    {
        const qsizetype length = qsizetype(std::char_traits<char>::length(name));
        if (TField* f = FFields->FindField(name, length))
            return f;
        return FieldByName(name, length);
    }
    TField* FindField(const QString& name) const;
    TField* FindField(const char* name) const { return FFields->FindField(name, qsizetype(std::char_traits<char>::length(name))); }
    // Names of length characters (UTF-8), as name literals give them.
    TField* FieldByName(const char* name, qsizetype length) const;
    TField* FindField(const char* name, qsizetype length) const;
    TField* FieldByNumber(int fieldNo) const;
    // The value of one field, or an array of values for several names separated by ";".
    Variant FieldValues(const QString& fieldNames) const;
    void SetFieldValues(const QString& fieldName, const Variant& value);
    // The names of the dataset's fields (of its field definitions when it is closed).
    void GetFieldNames(TStringList& list);
    TFieldDefs& FieldDefs();
    // Reads the field definitions from the data without opening (what FieldDefs.Update does).
    void UpdateFieldDefs();
    // Reads the index definitions from the data (tables; nothing for the other kinds).
    virtual void UpdateIndexDefs() {}
    // Whether the fields were created by the dataset (no persistent fields given).
    bool DefaultFields() const;
    // Whether OnCalcFields runs when a field of the record being edited changes.
    bool AutoCalcFields() const;
    void SetAutoCalcFields(bool autoCalc);

    // --- searching --------------------------------------------------------------------------------
    // Makes the first visible record whose fields (names separated by ";") hold the values current;
    // false (the position unchanged) when none does. keyValues is one value or a QVariantList.
    bool Locate(const QString& keyFields, const Variant& keyValues, TLocateOptions options = 0);
    // The value(s) of resultFields of the first visible record with the key, without moving; Null
    // when none.
    Variant Lookup(const QString& keyFields, const Variant& keyValues, const QString& resultFields);
    // Navigation over the records that pass the filter even while Filtered is off.
    bool FindFirst();
    bool FindLast();
    bool FindNext();
    bool FindPrior();
    bool Found() const;

    // --- filters ----------------------------------------------------------------------------------
    // A filter text in the dataset's own syntax: comparisons of fields with constants
    // ("CropCode = 'x' and Year = '2013' and PdkID = 5", "(Edited = True)", "[CropID] = 5",
    // "TheDate='07/03/2024'" with the date in the short date format), and/or/not, parentheses,
    // IS NULL, IN (...), LIKE, '*' at the end of a text for a partial match.
    const QString& Filter() const;
    void SetFilter(const QString& filter);
    bool Filtered() const;
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const;
    void SetFilterOptions(TFilterOptions options);
    // A handler that may refuse records while Filtered is on.
    const TFilterRecordEvent& OnFilterRecord() const;
    void SetOnFilterRecord(const TFilterRecordEvent& handler);

    // --- bookmarks --------------------------------------------------------------------------------
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);
    void FreeBookmark(TBookmark& bookmark) { bookmark.clear(); }
    bool BookmarkValid(const TBookmark& bookmark) const;
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
    TBookmarkStr Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmarkStr& bookmark) { GotoBookmark(bookmark); }

    // --- access for grids and reports without moving the current record ---------------------------
    // Rows a grid shows: the visible records, with a record being inserted.
    int RowCount() const;
    // 0-based position of the current record among the rows (-1 when none).
    int ActiveRow() const;
    // The value and the displayed text of a field in a visible record.
    Variant RowValue(int row, TField* field) const;
    QString RowDisplayText(int row, TField* field) const;

    // --- data links (data sources) ----------------------------------------------------------------
    int DataSourceCount() const;
    TDataSource* DataSources(int index) const;
    // The data source of a master dataset; set through the descendant's own master properties.
    TDataSource* MasterDataSource() const;

    // --- events -----------------------------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

    // --- used by fields, data sources and the dataset kinds ----------------------------------------
    // The slots of the record the fields currently read (nullptr when there is none).
    const TSlot* ActiveSlots() const;
    // Sets a field of the record the fields currently read without the checks of an edit.
    void SetActiveValue(const TField* field, const Variant& value);
    // Writes a field of the record being edited, inserted or calculated, and tells the links.
    void SetFieldData(TField* field, const Variant& value);
    // The same for a value of the kind the field holds, without making a Variant of it (a whole
    // number as int, or as qlonglong with asLong; a floating-point number or date; a Boolean; a
    // non-empty text).
    void SetFieldInt(TField* field, qint64 value, bool asLong);
    void SetFieldDouble(TField* field, double value);
    void SetFieldBool(TField* field, bool value);
    void SetFieldText(TField* field, const QString& value);
    // The stored value of the field before the pending edit.
    Variant OldFieldValue(const TField* field) const;
    void DataEvent(TDataEvent event, qintptr info = 0);
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);
    void AddField(TField* field);
    void RemoveField(TField* field);
    // A name to put in messages: the component name, else what the kind shows (table name).
    virtual QString DisplayNameForErrors() const;
    // The dataset whose fields give a lookup field its value changed: drop cached lookup values.
    void InvalidateLookups();

protected:
    // --- what the dataset kinds provide ----------------------------------------------------------
    // Fills the field definitions and loads the records (AppendLoadedRecord) for Open.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Fills the field definitions without loading records (for FieldDefs.Update and GetFieldNames).
    virtual void InternalInitFieldDefs() {}
    // Writes the record being edited or inserted to the data; may set fields (counters) of it.
    virtual void InternalPost(bool inserting);
    // Removes the current record from the data.
    virtual void InternalDelete();
    // Reloads the records (the fields stay).
    virtual void InternalRefresh();
    // A dataset that reads its rows as it moves forward (a unidirectional query) holds one record:
    // Next reads the following row into it. Answers false after the last row.
    virtual bool InternalFetchNext() { return false; }
    // Marks the records just loaded as the first row of such a dataset.
    void SetReadingForward(bool forward);
    // Why the dataset cannot be modified, for the message; empty when it can.
    virtual QString ReadOnlyReason() const;

    // The event hooks, each raising the event of its name; descendants extend them.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoOnNewRecord();
    virtual void DoOnCalcFields();
    // The master record moved or changed (for kinds that reload on it, such as detail queries).
    virtual void MasterChanged();
    // The class of field to create for a definition (descendants may map types differently).
    virtual TField* CreateFieldForDef(const TFieldDef& def);

    // --- helpers for the dataset kinds ---------------------------------------------------------
    // Creates the fields from the definitions (or binds the persistent fields to them).
    void CreateFields();
    // Adds a record with the data values in field-definition order, during InternalOpen or Refresh.
    void AppendLoadedRecord(Variant* values);
    // Room for the loaded records that follow.
    void ReserveRecords(int count);
    // Drops every loaded record (InternalRefresh reloads after it).
    void ClearRecords();
    // The data values of the record being posted (edited or inserted) and of the current stored
    // record (being posted or deleted), in field-definition order.
    TSlot* EditSlots();
    const TSlot* CurrentSlots() const;
    // Whether the data field of the record being posted was assigned since Edit/Insert.
    bool FieldChanged(int fieldNo) const;
    // Links the dataset to a master: only records whose detailFields equal the master's
    // masterFields are visible; new records take the master's values.
    void SetMasterLink(TDataSource* source, const QString& masterFields, const QString& detailFields);
    // Sorts the loaded records by the fields (text without case when caseInsensitive).
    void SortRecords(const QStringList& fields, bool caseInsensitive, const QList<bool>& descending = {});
    // The fields whose order a posted record keeps (a table's index; empty: records stay where they
    // were posted).
    void SetRecordOrder(const QStringList& fields, bool caseInsensitive, const QList<bool>& descending = {});
    // Runs a reload asked for by MarkRefreshPending once the dataset browses again.
    void FinishPendingRefresh();
    // Limits the visible records to those whose fields lie between the bounds (empty: no range).
    void SetRangeFilter(const QStringList& fields, const QVariantList& low, const QVariantList& high);
    // Makes the visible records follow the filters, range and master again.
    void RebuildView();
    void CheckActive() const;
    void CheckInactive() const;
    void CheckBrowse();
    void SetState(TDataSetState state);

private:
    // Insert and Append: a new record before the current one, or after the last.
    void StartNewRecord(bool atEnd);

protected:
    std::unique_ptr<TDataSetPrivate> d;
    TFields* FFields; // d's fields, for the inline look-ups
    friend struct TDataSetPrivate;
    friend class TField;
    friend class TMasterDataLink;
};
