#pragma once

#include <QList>
#include <QString>

class TMenuItem;

// Saved layouts of the traits and weights browser (and of the individual-animal data export): named
// sets of chosen items kept in SA_BrowseLayout and SA_BrowseLayoutTraits of the current dataset. The
// layout's ID comes from the dataset's record-ID counter; its entries are item IDs, or names for
// entries that have no item ID (TraitID 0 or less).

bool BrowseLayoutNameExists(const QString& name);
bool BrowseLayoutExists(int layoutID);
// The ID of the layout of that name (0 when none).
int BrowseLayoutIDOfName(const QString& name);
// Writes the layout's name: updated when the ID exists, else inserted.
void SaveBrowseLayout(int layoutID, const QString& name);
// Asks "Do you want to delete this layout?"; on Yes removes the layout and its entries (one
// transaction) and answers true.
bool DeleteBrowseLayout(int layoutID);
// The layouts as entries below the item (caption the name, tag the ID), sorted by name; the item is
// enabled only when it has entries.
void FillBrowseLayoutMenu(TMenuItem* item);
// The layout's name and its item entries: the old entries removed, one entry (order 0) per item, and
// each old entry's order put back on the entries written again; all in one transaction.
void SaveBrowseLayoutItems(int layoutID, const QString& name, const QList<int>& itemIDs);
// The item IDs of the layout's entries (entries by name only are left out).
QList<int> LoadBrowseLayoutItems(int layoutID);
