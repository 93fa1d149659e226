#pragma once

#include <QString>

class QLineEdit;
class QWidget;
class TForm;
class TDataSet;
class TControl;

// The refusal of a set-up dialog's OK: an information box captioned with the dialog's caption, titled
// "Please Note", whose message ends with a blank line and "Please try again."; the focus goes to the
// field at fault.
void RefuseSetupInput(const QString& caption, const QString& message, TControl* focus);

// Whether the dataset is being edited or inserted.
bool IsEditing(TDataSet* dataSet);

class TEdit;
// Turns a letter typed at the start of a word of the edit into a capital.
void CapitaliseTypedKey(TEdit* edit, QChar& key);
void CapitaliseTypedKey(QLineEdit* edit, QChar& key);

// Whether the program runs the current dataset in the viticulture-only mode.
bool SetupVitOnly();

// Hides a control of the dialog with the label on its row and closes the gap: the controls below move
// up by the row's height and the dialog shrinks by it. A control already hidden changes nothing.
void CloseUpControl(TForm* dialog, QWidget* control);
