/*
 * Passes a dataset's events on to the controls, grids and detail datasets that follow it. The
 * dataset calls the source's DataEvent, NotifyLinks hands the event to each link, and the link's
 * DataEvent turns it into a virtual call that TCallbackDataLink and TFieldDataLink answer with
 * their handlers. Source and link point at each other without owning one another, so each side's
 * destructor unhooks the other. Active and Editing are cached in the link and change only in
 * UpdateState, which must run after anything they depend on has changed.
 */
#include "src/Platform/Data/DataSource.h"

#include <algorithm>

// --- TDataLink ------------------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->RemoveLink(this);
}

// RemoveLink clears the pointer but leaves the cached flags alone. AddLink refreshes them for a
// new source; with no new source UpdateState is called here, so that the link still reports going
// inactive.
void TDataLink::SetDataSource(TDataSource* source)
{
    if (source == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RemoveLink(this);
    FDataSource = nullptr;
    if (source)
        source->AddLink(this);
    else
        UpdateState();
}

TDataSet* TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool readOnly)
{
    if (FReadOnly == readOnly)
        return;
    FReadOnly = readOnly;
    UpdateState();
}

// Works out both flags afresh and reports only differences, so repeated calls are harmless. Each
// flag is stored before its notification, so a handler that asks Active or Editing gets the new
// value. Activity is reported before editing: when a dataset opens, a field link has found its
// field by the time EditingChanged runs.
void TDataLink::UpdateState()
{
    const bool active = FDataSource && FDataSource->Enabled() && FDataSource->DataSet()
                        && FDataSource->DataSet()->Active();
    const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
    const bool editing = active && !FReadOnly && (state == dsEdit || state == dsInsert);
    if (active != FActive) {
        FActive = active;
        ActiveChanged();
    }
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // A handler that writes a field may cause another deUpdateRecord; the flag stops that from
    // entering UpdateData again.
    if (FUpdating)
        return;
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        // Without this reset, one failed write would make every later UpdateRecord return at once.
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TDataLink::DataSetScrolled(int)
{
    DataSetChanged();
}

void TDataLink::RecordChanged(TField*) {}

void TDataLink::FocusControl(TField*) {}

// The meaning of info depends on the event: a TField pointer for field change and focus, a record
// distance for scrolling, unused for the others handled here.
void TDataLink::DataEvent(TDataEvent event, qintptr info)
{
    switch (event) {
    case deUpdateState: UpdateState(); break;
    case deFieldChange: RecordChanged(reinterpret_cast<TField*>(info)); break;
    case deRecordChange: RecordChanged(nullptr); break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(int(info)); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deFocusControl: FocusControl(reinterpret_cast<TField*>(info)); break;
    default: break;
    }
}

// --- TCallbackDataLink ----------------------------------------------------------------------------

void TCallbackDataLink::ActiveChanged()
{
    if (OnActiveChanged)
        OnActiveChanged();
}

void TCallbackDataLink::EditingChanged()
{
    if (OnEditingChanged)
        OnEditingChanged();
}

// Handlers fall back from the specific to the general: with only OnRecordChanged set, a scroll or
// layout change arrives here and ends as OnRecordChanged(nullptr).
void TCallbackDataLink::DataSetChanged()
{
    if (OnDataSetChanged)
        OnDataSetChanged();
    else if (OnRecordChanged)
        OnRecordChanged(nullptr);
}

void TCallbackDataLink::DataSetScrolled(int distance)
{
    if (OnDataSetScrolled)
        OnDataSetScrolled(distance);
    else
        DataSetChanged();
}

void TCallbackDataLink::LayoutChanged()
{
    if (OnLayoutChanged)
        OnLayoutChanged();
    else
        DataSetChanged();
}

void TCallbackDataLink::RecordChanged(TField* field)
{
    if (OnRecordChanged)
        OnRecordChanged(field);
}

void TCallbackDataLink::UpdateData()
{
    if (OnUpdateData)
        OnUpdateData();
}

void TCallbackDataLink::FocusControl(TField* field)
{
    if (OnFocusControl)
        OnFocusControl(field);
}

// --- TFieldDataLink -------------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const QString& name)
{
    if (name == FFieldName)
        return;
    FFieldName = name;
    UpdateField();
}

// OnDataChange fires even when no field was found, so the control can clear itself. A pending
// value is dropped, since it belonged to the previous field.
void TFieldDataLink::UpdateField()
{
    TField* f = nullptr;
    if (Active() && !FFieldName.isEmpty())
        f = DataSet()->FindField(FFieldName);
    FField = f;
    FModified = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::Reset()
{
    FModified = false;
    if (OnDataChange)
        OnDataChange();
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && FField && FField->CanModify();
}

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
}

void TFieldDataLink::DataSetChanged()
{
    // A dataset closed and opened again while its controls were held back has new fields and sends
    // only this change: find the field again.
    if (Active() && !FFieldName.isEmpty())
        FField = DataSet()->FindField(FFieldName);
    RecordChanged(nullptr);
}

void TFieldDataLink::RecordChanged(TField* field)
{
    // A null field means the whole record and always passes. A change to another field must stop
    // here, or it would discard the text still pending for this one.
    if (field && field != FField)
        return;
    FModified = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::UpdateData()
{
    if (FModified && FField && OnUpdateData)
        OnUpdateData();
    // Cleared after the handler, so a handler that throws leaves the value marked as pending.
    FModified = false;
}

void TFieldDataLink::FocusControl(TField*) {}

// --- TDataSource ----------------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* owner)
    : TComponent(owner)
{
}

TDataSource::~TDataSource()
{
    if (FDataSet)
        FDataSet->RemoveDataSource(this);
    FDataSet = nullptr;
    // Walks a copy because UpdateState calls handlers that may alter FLinks. With its pointer
    // already null, each link sees itself as inactive.
    for (TDataLink* l : std::vector<TDataLink*>(FLinks)) {
        l->FDataSource = nullptr;
        l->UpdateState();
    }
    FLinks.clear();
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RemoveDataSource(this);
    FDataSet = dataSet;
    if (FDataSet)
        FDataSet->AddDataSource(this);
    // State goes first, so that links are active and have their fields before the layout event.
    // That event goes straight to NotifyLinks, so it reaches the links of a disabled source too
    // and does not raise OnDataChange.
    DataEvent(deUpdateState, 0);
    NotifyLinks(deLayoutChange, 0);
}

void TDataSource::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    // The state event passes even when disabled, which is how links learn that they became
    // inactive. Events missed meanwhile are made up for by one dataset change on enabling.
    DataEvent(deUpdateState, 0);
    if (FEnabled)
        NotifyLinks(deDataSetChange, 0);
}

TDataSetState TDataSource::State() const
{
    if (!FEnabled || !FDataSet)
        return dsInactive;
    return FDataSet->State();
}

void TDataSource::Edit()
{
    if (FAutoEdit && FDataSet && FDataSet->State() == dsBrowse)
        FDataSet->Edit();
}

// Climbs from detail to master, counting this source's own dataset as linked. The limit of 64
// steps ends the walk if the masters form a ring.
bool TDataSource::IsLinkedTo(TDataSet* dataSet) const
{
    const TDataSource* s = this;
    int guard = 0;
    while (s && s->FDataSet && guard++ < 64) {
        if (s->FDataSet == dataSet)
            return true;
        s = s->FDataSet->MasterDataSource();
    }
    return false;
}

void TDataSource::AddLink(TDataLink* link)
{
    if (std::find(FLinks.begin(), FLinks.end(), link) == FLinks.end())
        FLinks.push_back(link);
    link->FDataSource = this;
    link->UpdateState();
}

void TDataSource::RemoveLink(TDataLink* link)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
    link->FDataSource = nullptr;
}

void TDataSource::NotifyLinks(TDataEvent event, qintptr info)
{
    // A handler may remove or destroy links, so the loop runs over a copy and looks each link up
    // in the live list before touching it. Links added during the round wait for the next event.
    for (TDataLink* l : std::vector<TDataLink*>(FLinks))
        if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end())
            l->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, qintptr info)
{
    // Handled ahead of the FEnabled test, because disabling is itself a state change.
    // OnStateChange needs a real difference, while the links are told each time and compare for
    // themselves.
    if (event == deUpdateState) {
        const TDataSetState state = State();
        const bool changed = state != FState;
        FState = state;
        if (changed && OnStateChange)
            OnStateChange(this);
        NotifyLinks(deUpdateState, 0);
        return;
    }
    if (!FEnabled)
        return;
    NotifyLinks(event, info);
    switch (event) {
    case deFieldChange:
        if (OnDataChange)
            OnDataChange(this, reinterpret_cast<TField*>(info));
        break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default: break;
    }
}

// Called while the dataset is going away, so the pointer is dropped without calling back into it;
// the state then becomes dsInactive.
void TDataSource::DataSetDestroyed()
{
    FDataSet = nullptr;
    DataEvent(deUpdateState, 0);
}
