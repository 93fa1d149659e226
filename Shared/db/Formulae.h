#pragma once

#include "src/Platform/Rtl/Variant.h"

#include <QString>

class QWidget;
class TQuery;

// The one Formulae row of a client dataset: the dataset's record-ID counter, from which every key, job
// number and sequence number is taken, the season range of the year pick lists and the crop formula
// defaults. The row is created with its defaults when it is missing.

// The next record ID of the current dataset. Safe when several programs share the dataset file: the
// counter is read and advanced under the file's write lock, so no two callers ever get the same ID.
// Inside a caller's transaction it takes part in that transaction (and the lock is held until it ends).
int GetNextPrimaryID();
// The same for count IDs at once (at least one): the first of them; the others follow it in order, as
// that many calls of GetNextPrimaryID would give them.
int ReservePrimaryIDs(int count);
// Keys for a post that knows how many it takes: the counter is advanced once, at the first Next, for
// all of them, where each key advanced it on its own. Next beyond the count takes a key of its own.
class TPrimaryIDBlock {
public:
    explicit TPrimaryIDBlock(int count) : FLeft(count) {}
    int Next();

private:
    int FLeft;
    int FNext = 0;
    bool FReserved = false;
};
// A field of the row; the default when it is null. Any failure raises EInternal
// "Field "<name>" not found in Formulae table!". An empty database name means the current one.
Variant GetFormulaeValue(const QString& fieldName, const Variant& defaultValue, const QString& databaseName = QString());
void SetFormulaeValue(const QString& fieldName, const Variant& value, const QString& databaseName = QString());
// Makes sure the database (that of the query, or "TavLocal") holds the row: rows without a counter,
// without SundID and without SystemFlags go, and a missing row is written with its defaults. Errors
// are shown.
void CreateDefaultFormulaeRecord(TQuery* query = nullptr);
void CreateDefaultFormulaeRecordOn(const QString& databaseName);
// With -1 rebuilds the season range from the data (false); with a season year widens the range to
// hold it and tells whether it had to.
bool UpdateFormulaeYearRange(int year);
// Fills a combo box or list box with the seasons, the last first.
void FillYears(QWidget* control);
// The largest ID stored in any registered ID field of the current dataset, at least the counter and
// 1000, plus a margin of 1000 when above 1000.
int GetMaxIDNumber();
// Lifts the counter to GetMaxIDNumber (after records that bring their own IDs were brought in); the
// counter never goes down. 0 after an error, which is shown.
int UpdateFormulaePrimaryIDWithMaxIDNumber();
