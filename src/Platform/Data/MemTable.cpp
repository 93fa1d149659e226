/*
 * Keeps a dataset's records in memory and fills, empties, sorts and links them through the
 * machinery of TDataSet. Opening a table turns its field definitions, or failing those its
 * persistent data fields, into fields and then sets up the master link. Bulk loading writes
 * straight into the record list and rebuilds the view once at the end, while saving goes through
 * Append and Post of the destination. The index field names serve two purposes: they order the
 * records, and they stand in for the detail fields when none are set.
 */
#include "src/Platform/Data/MemTable.h"

#include "src/Platform/Data/DataSetPrivate.h"
#include "src/Platform/Data/DataSource.h"

TMemTable::TMemTable(TComponent* owner)
    : TDataSet(owner)
{
}

TMemTable::~TMemTable() = default;

void TMemTable::InternalOpen()
{
    if (FieldDefs().Count() == 0) {
        // Persistent data fields define the table when no definitions are given.
        for (TField* f : Fields())
            if (f->FieldKind() == fkData)
                FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    }
    // A table that has only calculated or lookup fields passes this check, since its field list is
    // not empty although no definition was derived from it.
    if (FieldDefs().Count() == 0 && Fields().Count() == 0)
        throw EDatabaseError(QStringLiteral("%1: No fields defined; cannot create the table").arg(DisplayNameForErrors()));
    CreateFields();
    ApplyLinks();
}

// The records exist nowhere but in memory, so there is no source to read them from again.
void TMemTable::InternalRefresh() {}

void TMemTable::CreateTable()
{
    if (Active())
        Close();
    Open();
}

void TMemTable::EmptyTable()
{
    if (!Active())
        return;
    // A pending edit is dropped before the records go, so that it cannot outlive the record it
    // belongs to.
    Cancel();
    ClearRecords();
    RebuildView();
}

void TMemTable::CopyStructure(TDataSet* source)
{
    CheckInactive();
    FieldDefs().Clear();
    if (source->FieldCount() > 0) {
        for (TField* f : source->Fields()) {
            // An auto-increment column becomes a plain integer and no copied column is required.
            // When the source has definitions but no fields, the branch below takes them over as
            // they are.
            TFieldType t = f->DataType() == ftAutoInc ? ftInteger : f->DataType();
            FieldDefs().Add(f->FieldName(), t, f->Size(), false);
        }
    } else {
        FieldDefs().Assign(source->FieldDefs());
    }
}

void TMemTable::LoadFromDataSet(TDataSet* source, TMemTableCopyOptions options)
{
    if (!source || !source->Active())
        throw EDatabaseError(QStringLiteral("%1: The source dataset is not open").arg(DisplayNameForErrors()));
    // The first load into a table without definitions and fields takes the source's structure even
    // if mtcpoStructure is not given.
    const bool structure = (options & mtcpoStructure) || (FieldDefs().Count() == 0 && Fields().Count() == 0);
    if (structure) {
        if (Active())
            Close();
        // Walks a copy of the field list, because deleting a field changes the list itself.
        // Persistent fields stay.
        for (TField* f : std::vector<TField*>(Fields().begin(), Fields().end()))
            if (f->IsDynamic())
                delete f;
        FieldDefs().Clear();
        for (TField* f : source->Fields()) {
            // Calculated and lookup fields that are let through become ordinary definitions, so
            // their values are stored as data.
            if (f->FieldKind() == fkCalculated && !(options & mtcpoCalculated))
                continue;
            if (f->FieldKind() == fkLookup && !(options & mtcpoLookup))
                continue;
            const TFieldType t = f->DataType() == ftAutoInc ? ftInteger : f->DataType();
            TFieldDef* def = FieldDefs().Add(f->FieldName(), t, f->Size(), false);
            def->Size = f->Size();
        }
    }
    if (!Active())
        Open();
    CheckBrowseMode();
    if (!(options & mtcpoAppend))
        ClearRecords();
    // Pairs of this table's data slots and the source's fields of the same names.
    std::vector<std::pair<TField*, TField*>> pairs;
    for (TField* f : Fields())
        if (f->FieldKind() == fkData)
            if (TField* s = source->FindField(f->FieldName()))
                pairs.emplace_back(f, s);
    const int rows = source->RowCount();
    ReserveRecords(int(d->Records.size()) + rows);
    // Records are built directly, without Append and Post, and rows are read by number, which
    // leaves the source's cursor alone.
    for (int row = 0; row < rows; ++row) {
        TRecord* r = d->NewRecord();
        for (const auto& [mine, theirs] : pairs) {
            Variant v = source->RowValue(row, theirs);
            // Values are converted only where the types differ, as with an auto-increment source
            // field loaded into an integer one. A value that cannot be converted is stored as null
            // and the load goes on.
            if (!VarIsNull(v) && mine->DataType() != theirs->DataType()) {
                try {
                    v = ConvertToFieldType(v, mine->DataType());
                } catch (const Exception&) {
                    v = Variant();
                }
            }
            SlotAssignPooled(r->Slots()[mine->Offset()], v, d->Pool);
        }
        d->Records.emplace_back(r);
    }
    // Directly added records have bypassed the kept order, so the whole list is sorted before the
    // view is rebuilt.
    if (!FIndexFieldNames.isEmpty())
        SortRecords(SplitFieldNames(FIndexFieldNames), false);
    RebuildView();
}

void TMemTable::SaveToDataSet(TDataSet* destination)
{
    CheckActive();
    std::vector<std::pair<TField*, TField*>> pairs;
    for (TField* f : Fields())
        if (TField* dst = destination->FindField(f->FieldName()))
            if (dst->FieldKind() == fkData && !dst->ReadOnly())
                pairs.emplace_back(f, dst);
    for (int row = 0; row < RowCount(); ++row) {
        destination->Append();
        for (const auto& [mine, theirs] : pairs) {
            // A null is not written, so the destination field keeps whatever Append gave it.
            const Variant v = RowValue(row, mine);
            if (!VarIsNull(v))
                theirs->SetValue(v);
        }
        destination->Post();
    }
}

void TMemTable::SortOn(const QString& fieldNames, TMemTableSortOptions options)
{
    CheckBrowseMode();
    const QStringList fields = SplitFieldNames(fieldNames);
    // One direction applies to the whole sort: with three fields and mtcoDescending the list holds
    // three times true.
    QList<bool> desc;
    for (int i = 0; i < fields.size(); ++i)
        desc << ((options & mtcoDescending) != 0);
    SortRecords(fields, (options & mtcoCaseInsensitive) != 0, desc);
}

void TMemTable::SetIndexFieldNames(const QString& names)
{
    FIndexFieldNames = names;
    // Posted records keep the order too.
    SetRecordOrder(SplitFieldNames(names), false);
    if (Active() && !names.isEmpty())
        SortOn(names);
    // The link may be using these names as its detail fields, so it is set up again.
    if (Active())
        ApplyLinks();
}

void TMemTable::SetMasterSource(TDataSource* source)
{
    // Checked before the member changes, so a refused source leaves the previous link in place.
    if (source && source->IsLinkedTo(this))
        throw EDatabaseError(QStringLiteral("%1: Circular data link").arg(DisplayNameForErrors()));
    FMasterSource = source;
    if (Active())
        ApplyLinks();
}

void TMemTable::SetMasterFields(const QString& fields)
{
    FMasterFields = fields;
    if (Active())
        ApplyLinks();
}

void TMemTable::SetDetailFields(const QString& fields)
{
    FDetailFields = fields;
    if (Active())
        ApplyLinks();
}

void TMemTable::ApplyLinks()
{
    if (!FMasterSource || FMasterFields.isEmpty()) {
        SetMasterLink(nullptr, QString(), QString());
        return;
    }
    SetMasterLink(FMasterSource, FMasterFields, FDetailFields.isEmpty() ? FIndexFieldNames : FDetailFields);
}
