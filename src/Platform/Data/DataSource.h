#pragma once

#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Data/DataSet.h"

#include <functional>
#include <vector>

class TDataSource;

// Connects a control (or a detail dataset, a grid model) to a data source: the source tells every
// link what happens to its dataset. Derive and override the notifications, or use TCallbackDataLink
// with std::function handlers.
class TDataLink {
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    // True when the source has an open dataset.
    bool Active() const { return FActive; }
    // True while the dataset edits or inserts a record (and the link is not read-only).
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    // Puts the dataset in edit mode when the source allows it; true when it is editing afterwards.
    bool Edit();
    // Writes the control's pending value (UpdateData) now.
    void UpdateRecord();

    // --- notifications, overridden by the linked object --------------------------------------------
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    // Records came or went, or the dataset was refreshed.
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    // The current record moved by distance records.
    virtual void DataSetScrolled(int distance);
    virtual void LayoutChanged() { DataSetChanged(); }
    // A field of the current record changed (nullptr: the record as a whole).
    virtual void RecordChanged(TField* field);
    // The control should write its pending text into the fields.
    virtual void UpdateData() {}
    virtual void FocusControl(TField* field);
    // Called by the source for every dataset event.
    virtual void DataEvent(TDataEvent event, qintptr info);

private:
    friend class TDataSource;
    void UpdateState();
    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

// A data link whose notifications are std::function handlers (each optional).
class TCallbackDataLink : public TDataLink {
public:
    std::function<void()> OnActiveChanged;
    std::function<void()> OnEditingChanged;
    std::function<void()> OnDataSetChanged;
    std::function<void(int distance)> OnDataSetScrolled;
    std::function<void()> OnLayoutChanged;
    std::function<void(TField* field)> OnRecordChanged;
    std::function<void()> OnUpdateData;
    std::function<void(TField* field)> OnFocusControl;

    void ActiveChanged() override;
    void EditingChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;
    void FocusControl(TField* field) override;
};

// The link of a control that shows one field: it finds the field by name when the dataset opens
// and tells the control when that field's value changes.
class TFieldDataLink : public TDataLink {
public:
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    TField* Field() const { return FField; }
    // Whether the control holds a value not yet written to the field.
    bool Modified() const { return FModified; }
    void Modified(bool modified) { FModified = modified; }
    void SetModified() { FModified = true; }
    // Drops the control's pending value (shows the field's value again).
    void Reset();
    bool CanModify() const;

    std::function<void()> OnDataChange;   // the field's value or the record changed
    std::function<void()> OnUpdateData;   // write the control's value into Field()
    std::function<void()> OnActiveChange; // the dataset opened or closed
    std::function<void()> OnEditingChange;

    void ActiveChanged() override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void DataSetChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;
    void FocusControl(TField* field) override;

private:
    void UpdateField();
    QString FFieldName;
    TField* FField = nullptr;
    bool FModified = false;
};

using TDataChangeEvent = std::function<void(TDataSource* sender, TField* field)>;
using TSourceNotifyEvent = std::function<void(TDataSource* sender)>;

// The meeting point of a dataset and the controls, grids and detail datasets that follow it.
class TDataSource : public TComponent {
public:
    QString ClassName() const override { return QStringLiteral("TDataSource"); }
    explicit TDataSource(TComponent* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    // When false the links are told nothing and see the dataset as inactive.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    // Whether a control may put the dataset in edit mode when the user starts typing.
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool autoEdit) { FAutoEdit = autoEdit; }
    // The dataset's state (dsInactive without an enabled, open dataset).
    TDataSetState State() const;
    // Puts the dataset in edit mode when AutoEdit allows and it is browsing.
    void Edit();
    // Whether the dataset of this source is (through its masters) linked to the dataset.
    bool IsLinkedTo(TDataSet* dataSet) const;

    int LinkCount() const { return int(FLinks.size()); }
    TDataLink* Links(int index) const { return FLinks.at(size_t(index)); }

    TDataChangeEvent OnDataChange; // record moved or a field changed (field nullptr for the record)
    TSourceNotifyEvent OnStateChange;
    TSourceNotifyEvent OnUpdateData;

    // --- used by the dataset and the links -----------------------------------------------------
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);
    void DataEvent(TDataEvent event, qintptr info);
    // The dataset is going away.
    void DataSetDestroyed();

private:
    void NotifyLinks(TDataEvent event, qintptr info);
    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    bool FAutoEdit = true;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink*> FLinks;
};
