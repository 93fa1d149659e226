#pragma once

#include "src/Platform/Rtl/StringList.h"

class QWidget;

// Puts "." and "," in as the decimal and thousand separators for SQL texts and files of fixed
// format; RestoreNumberFormat puts the saved ones back. Calls nest.
void UseInvariantNumberFormat();
void RestoreNumberFormat();

// Keeps the invariant number format for the life of the object, also when an error leaves the block.
class TInvariantNumberFormat {
public:
    TInvariantNumberFormat() { UseInvariantNumberFormat(); }
    ~TInvariantNumberFormat() { RestoreNumberFormat(); }
    TInvariantNumberFormat(const TInvariantNumberFormat&) = delete;
    TInvariantNumberFormat& operator=(const TInvariantNumberFormat&) = delete;
};

// Removes from the list every item named in names (without regard to case unless asked), freeing
// the items' objects when asked.
void RemoveListItems(TStringList& list, const TStringList& names, bool caseSensitive, bool freeObjects);

// Widens the drop-down list of a combo box to its longest item (at least the box's own width); other
// controls are left alone.
void FitComboDropDownWidth(QWidget* control);
