#pragma once

#include <QString>

class TComponent;

// Forms of users without write rights: SetFormReadOnly walks every component the form owns (and
// those their components own, first) and makes the program's tables read-only, stops queries asking
// for editable results, disables data navigators, the grids' Insert and Delete keys, and the buttons
// and menu entries whose caption is an editing caption. OK, Close, Print and the like stay enabled.
void SetFormReadOnly(TComponent* Form);

// Whether a caption names an editing action: it holds one of the words Add, New, Delete, Rename,
// Edit, Back Date, Notes or Undo (whole words, without regard to case, accelerator marks ignored), or
// is one of ">", ">>", "<", "<<". "Address" and "Credit" are not editing captions.
bool IsEditingCaption(const QString& Caption);
