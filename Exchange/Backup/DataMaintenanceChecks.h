#pragma once

#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The data integrity checks of Dataset Maintenance: a fixed list of known kinds of damage that merged
// restores, data merging and outside imports leave in a dataset, each with a test that lists its
// findings, and the fixes of the two checks that have one (duplicated configuration IDs, and client
// ID 2 given to a dataset by its installation). The form shows and runs them; everything here works
// on the current dataset without a window.

// The kinds of value a finding holds.
constexpr quint8 dfTextValue = 1;
constexpr quint8 dfIntegerValue = 3;

// One finding of a check: a value held by more rows than it should be.
class TDataIntegrityCheckListItemResult : public TObject {
public:
    int ClientID = -999;  // -999 when not known
    QString TableName;
    QString FieldName;
    quint8 FieldType = dfIntegerValue;
    Variant FieldValue;
    int Count = 0;
    // Whether the fix treats it, and whether the user may change that. A finding the fix cannot
    // separate (the rows that hold the value all belong to one client, or to no known client) is
    // neither: it is named a manual fix.
    bool Selected = true;
    bool Enabled = true;
    // The line the results list shows.
    QString Line() const;
};

// One check of the list with its findings.
class TDataIntegrityCheckListItem {
public:
    quint8 ID = 0;
    QString Title;
    std::vector<std::unique_ptr<TDataIntegrityCheckListItemResult>> Results;
    int Severity = 1;
    QString Symptoms;
    QString Causes;
    QString Resolutions;
    bool Checked = false;  // the check runs
    bool Enabled = false;  // the user may change Checked
    // The finding lines, in order.
    QStringList ResultLines() const;
};
using TDataIntegrityCheckList = std::vector<std::unique_ptr<TDataIntegrityCheckListItem>>;

// A table or column name as a bracketed name of the SQL dialect, a closing bracket in it written twice,
// so that no name read from a register or a list changes what a statement does; an empty name or one
// holding a control character is refused (raises).
QString SQLName(const QString& name);

// The text that ends the line of a finding the fix cannot separate.
inline const QString ManualFixNote = QStringLiteral("  [Manual Fix: the rows holding this value belong to one client]");

// Empties the list and adds the seven checks in their order (7, 1, 5, 2, 3, 4, 6).
void BuildDataIntegrityCheckList(TDataIntegrityCheckList& list);
// The check of that ID in the list, nullptr when none.
TDataIntegrityCheckListItem* FindDataIntegrityCheck(const TDataIntegrityCheckList& list, int id);
// Frees the check's findings and runs its test on the current dataset (checks 4 and 6 have none).
// Errors go to the caller.
void RunDataIntegrityCheck(TDataIntegrityCheckListItem& item);
// The number of findings over all checks.
int CountDataIntegrityResults(const TDataIntegrityCheckList& list);

// --- Fixes ------------------------------------------------------------------------------------------
// Each runs inside the caller's transaction of the current dataset; errors go to the caller, who rolls
// the run back.

// Gives the rows of the finding's client (every row for client -999) that hold the value in the
// finding's table and field, and the columns of that client referring to it, one new record ID.
void ExecuteFix_ReNumberSingleIDField(const TDataIntegrityCheckListItemResult& finding);

// What the client-2 fix leaves for after the commit: the registry rows and the switch of dataset.
struct TClientRenumbering {
    int OldID = 2;
    int NewID = 0;
    bool WasCurrent = false;
};
// Moves every row of client 2 of the current dataset (its tables and its own copy of the registry)
// to a proper client ID and adds that ID to the fix-client list. The clients-and-budgets registry and
// the switch of dataset follow with CompleteClientRenumbering once the dataset's transaction is
// committed.
TClientRenumbering ExecuteFix_ReNumberClientIDField(const TDataIntegrityCheckListItemResult& finding, QStringList& fixClients);
// After the commit: the registry's row and settings of client 2 move to the new ID in one transaction
// of the clients-and-budgets database, and, when client 2 was the current client, the program
// switches to the new ID. Errors go to the caller.
void CompleteClientRenumbering(const TClientRenumbering& renumbering);
// The new ID of client 2's data: 1 when the registry holds fewer than two datasets besides ID 2 and
// none of them is ID 1, otherwise a new registry ID.
int NewClientIDForClient2();
