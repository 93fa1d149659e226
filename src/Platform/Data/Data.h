#pragma once

// The whole dataset layer in one include.
//
// Connections. A TDatabase (TkxDatabase in the program) is found by its DatabaseName; its file comes
// from Params "Path", else from the alias of that name (the session's own aliases, then the registry
// through the session's resolver). Datasets naming a DatabaseName that no TDatabase carries get a
// temporary connection of the session over the alias. Connections to one file share one engine
// connection and so one transaction:
//
//     TkxDatabase db;                          // or a component of a data module
//     db.SetDatabaseName("TavLocal");
//     db.Params().SetValues("Path", file);
//     const bool mine = db.StartTransactionIfNone();
//     ... post records, run statements ...
//     if (mine) db.Commit();                   // db.Rollback() on failure
//
// After a Rollback, the datasets that posted or deleted records inside the transaction read their
// records again (a dataset still editing does so once it posts or cancels). DataChangedSinceLoad()
// tells whether a dataset's records are out of date (a change through another dataset, connection
// or program); Refresh() reads them again.
//
// Tables and queries. Texts of the system's SQL dialect with ":Name" parameters; values always bound:
//
//     TkxQuery q;
//     q.SetDatabaseName("TavLocal");
//     q.SetSQLText("SELECT PdkID, Pdk FROM Paddocks WHERE FarmID = :FarmID ORDER BY Pdk");
//     q.ParamByName("FarmID")->SetAsInteger(farm);
//     q.Open();
//     for (q.First(); !q.Eof(); q.Next())
//         use(q.FieldByName("Pdk")->AsString());
//
//     q.SetSQLText("UPDATE Paddocks SET Area = :A WHERE PdkID = :ID");   // closes, keeps :A/:ID values
//     q.ExecSQL();  q.RowsAffected();
//
// A query with SetRequestLive(true) can be edited when its rows come from one base table with that
// table's key among the columns (columns of joined tables and expressions are then read-only); a
// TTable posts by its primary key (or a unique index, or the row's own identity), orders its records
// by IndexName or IndexFieldNames (a posted record takes its place in that order), finds them with
// FindKey/FindNearest/SetRange, and adds and removes indexes (AddIndex, DeleteIndex). Editing:
// Edit/Insert/Append, set fields, Post (or Cancel); Delete. A failed Post raises (EDBEngineError for the
// engine's refusals, with IsKeyViolationError(e) for duplicate keys; EDatabaseError "Field 'X' must
// have a value" for an empty required field) and leaves the record in edit or insert state.
//
// Records are held compactly (numbers and texts of up to 8 bytes in place, longer texts as read in a
// memory pool); a field's value becomes a Variant or a QString only when asked for, and what it gives
// is the caller's own copy. A query with SetUniDirectional(true) (and no filter or master) holds one
// row at a time: Next reads the following row into it, Last reads to the end, and moving back
// raises.
//
// Fields: FieldByName("Name") (a literal is looked up fastest), AsString/AsInteger/AsLargeInt/AsFloat/
// AsCurrency/AsDateTime (day counts from 30/12/1899)/AsBoolean, Value() as a Variant, IsNull, Clear,
// DisplayText/Text with DisplayFormat and OnGetText. Persistent fields are created by the owner before
// Open (new TIntegerField(form); f->SetFieldName(...); f->SetDataSet(ds)); with SetFieldKind(fkCalculated)
// they are filled by OnCalcFields, with fkLookup from LookupDataSet.
//
// Searching and filtering: Locate("PdkID;Year", VarArrayOf({5, "2013"}), loCaseInsensitive),
// Lookup(keys, values, resultFields), SetFilter("CropCode = 'x' and PdkID = 5") + SetFiltered(true),
// SetOnFilterRecord(...), bookmarks (GetBookmark/GotoBookmark), master links (TTable::SetMasterSource,
// TQuery::SetDataSource for detail parameters, TMemTable master/detail fields).
//
// Controls and grids. A TDataSource joins a dataset to its controls; a TDataLink (or TCallbackDataLink
// with std::function handlers, or TFieldDataLink for one field) hears of record moves, state changes
// and field changes. Grids read rows without moving: RowCount(), ActiveRow(), RowValue(row, field),
// RowDisplayText(row, field). DisableControls/EnableControls around bulk work.
//
// In memory: TMemTable (FieldDefs + CreateTable, LoadFromDataSet, SortOn, every dataset operation).
// dBase files: TDbfFile (Dbf.h). Engine: TDbConnection (Engine.h) for engine SQL and the schema.
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Rtl/Component.h"
