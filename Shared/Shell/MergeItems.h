#pragma once

#include <QString>
#include <QStringList>

// Merging unused or duplicate items of a configuration list: every record of the current client
// dataset that points at a merged item is made to point at the target item, and the merged item's own
// row goes. Which tables point at an item comes from the foreign-key metadata (FieldList) of the
// stored-queries database. Each merged item is one transaction: its master row, the special deletes
// and every child table commit together or not at all.

// One list kind: its number, the master table and key field it merges, and the configuration table
// that the viticulture-only mode copies again from the master crop to every grape variety, in the
// item's own transaction.
struct TMergeKind {
    int No = -1;
    QString MasterTable;
    QString KeyField;
    QString RecopyTable;
};
// The kind with the number; kinds without an entry of their own merge consumables.
TMergeKind MergeKindInfo(int kind);

// The rain-gauge tables whose rows move only for complete periods (kind 23).
constexpr int mkCropTypes = 0, mkVarieties = 1, mkHarvestClasses = 6, mkVetActivities = 12, mkContacts = 19, mkRainGauges = 23;

// Merges one source item into the target in one transaction. O and N are the item IDs as text (for
// harvest classes the class names). listCaption and itemCaption name the list and the source item in
// failure texts; tableNames are the dataset's tables (others named in FieldList are skipped). A child
// table that cannot be repointed adds its failure text and rolls the whole item back; so does, in the
// viticulture-only mode, a failed copy of the merged list to the grape varieties. True when the item
// was merged.
bool MergeItem(int kind, const QString& O, const QString& N, const QString& listCaption, const QString& itemCaption,
               const QStringList& tableNames, QStringList& failures);
// Gives the target contact every role the merged contact has.
void MergeContactTypes(const QString& mergedID, const QString& targetID);
// Repoints field F of child table T from O to N (with the special rules of crop records, harvest
// monitoring rows and rain-gauge periods); true on success. Key violations are repaired row by row.
bool DoChildTableUpdate(int kind, const QString& T, const QString& F, const QString& O, const QString& N,
                        const QString& failureText, QStringList& failures);

// The message that ends a merge run: "Merge process complete." only when every item merged (with the
// rainfall note for rain gauges), else how many items were left unmerged.
QString MergeCompletionText(int kind, int failedItems);

// The merge dialog; with a caption it opens on that list. Returns the dialog's modal result.
int ShowMergeItems(const QString& listCaption = QString());
