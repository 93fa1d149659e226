#pragma once

// Driving the client dialog of Exchange/Backup as a person does: a drop-down's entry picked by the
// name it shows, an option's box ticked with the mouse, a list's entry clicked, and what the dialog
// shows read back (its panels in their order, its options).

#include <QString>
#include <QStringList>
#include <functional>

class TCheckListBox;
class TScafoldForm;
class TListBox;
class TfrmClientAdd;
class TwwDBComboBox;

namespace ServerEditionClientsSupport {

// The entry of a drop-down that shows the name, picked.
void PickDisplay(TwwDBComboBox* combo, const QString& display);
// The option's check box clicked with the mouse.
void ClickOption(TCheckListBox* list, const QString& caption);
// The entry clicked with the mouse, alone selected.
void ClickListItem(TListBox* list, const QString& text);
// The option captions in their order.
QStringList OptionCaptions(TCheckListBox* list);
// The names of the group's panels that are shown, top to bottom.
QStringList ShownPanels(TfrmClientAdd& dialog);
// The group ends 5 pixels below its lowest shown panel, and the buttons below the group.
void ExpectGroupEndsBelowLowestPanel(TfrmClientAdd& dialog);

// "Select a Client..." from the main window: the unit clicked in the list, Edit pressed, the details
// changed by the action and OK pressed, the selection closed.
void EditThroughClientSelection(TScafoldForm* main, const QString& name, const std::function<void(TfrmClientAdd&)>& change);
// "Select a Client..." from the main window: the unit clicked in the list and "Select & Exit" pressed,
// or "Return to Main" for the main dataset that heads the list.
void SelectThroughClientSelection(TScafoldForm* main, const QString& name);
// The units "Select a Client..." offers.
QStringList ClientSelectionNames(TScafoldForm* main);
// "Export Configuration Lists...": the file chosen in the save dialog, the current unit's lists written.
void ExportListsTo(TScafoldForm* main, const QString& file);
// "Import Configuration Lists for Clients...": only the units named chosen (each clicked with Ctrl
// held), the file opened and imported into each; the import log's texts as its window shows them.
QString ImportListsInto(TScafoldForm* main, const QString& file, const QStringList& units);

} // namespace ServerEditionClientsSupport
