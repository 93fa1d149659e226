#pragma once

class TDataSet;
class TMobObj;

// The wizard's mob list kept in step with the mob lines of a page's work table (LSMobSelections): one
// mob object per line, keyed by the line's AutoID, with the line's mob code, mob, paddock, group, head,
// the head already standing there, the value (cost or income per head times head) and the supplier.
namespace MobLines {

// The object of the line with that AutoID; nullptr when none.
TMobObj* LineMob(int autoID);
// Creates or refreshes the object of the work table's current line (nothing for a line without an AutoID).
void SyncLineMob(TDataSet* lines);
// Frees the object of the current line.
void RemoveLineMob(TDataSet* lines);
// The list made anew from every line of the table, which stays on the line that was current.
void RebuildLineMobs(TDataSet* lines);
// One more than the largest AutoID of the list and of the table, at least 1.
int NextAutoID(TDataSet* lines);
// The head of the objects that name a mob and the sum of their values.
void SumLineMobs(int& head, double& value);

} // namespace MobLines
