#pragma once

#include <QString>
#include <functional>

class QWidget;
class TComponent;
class TControl;

// The docked view of the main window's centre panel, the cached datasets behind the diary views, and
// the form routines every area uses to switch controls off, show CA-code fields and take the parent's
// colour; with the two livestock editing flags of the data-merging edition.

// Cleared by a view while it builds or docks itself, so that refresh requests in that time do nothing.
extern bool RefreshMainPanelEnabled;
// CA-code fields are shown (read at start-up from the system-wide setting "ShowCACode").
extern bool ShowCACode;
// The dataset's livestock is logged out to a remote user, and whether livestock may still be edited.
extern bool LivestockLoggedOut;
extern bool LivestockEditAllowed;
// Whether the user may write livestock records (the user's rights install it; without them: yes).
extern std::function<bool()> LivestockWriteRight;
// Whether livestock records may be written: the right above, never in a reporter or read-only session.
bool MayWriteLivestock();

// Docks the view's panel into the main window (nullptr undocks only); raises
// "Global.SetMainPanel() - called without a main form!?" without a main window.
void SetMainPanel(QWidget* Panel);
// Asks the docked view to reload its display (nothing while refreshes are held back).
void RefreshMainPanelView(int Options = 0);

// Who asks to close the cached record datasets; only cddo_IgnorePADDatasets changes what is done.
enum TCloseDiaryDatasetsOption {
    cddo_PADDiary,
    cddo_PdkYear,
    cddo_gpDiary,
    cddo_LSDiary,
    cddo_LSWoolDiary,
    cddo_PADWizard,
    cddo_LSWizard,
    cddo_TSWizard,
    cddo_PADEdit,
    cddo_IgnorePADDatasets
};
// A set of options: bit n for option n.
constexpr int CloseDiaryOption(TCloseDiaryDatasetsOption option) { return 1 << option; }
// "cddo_PADWizard, cddo_IgnorePADDatasets", or "None".
QString CloseDiaryDatasetsOptionNames(int Options);
// Closes the lists, record, livestock and direct datasets so that every view reads them again.
void CloseDiaryDatasets(int Options);

// Opens or closes every dataset the form owns directly.
void SetFormDatasetsActiveState(TComponent* Form, bool ActiveState);
// Every leaf control inside the control enabled or disabled, except data navigators and labels.
void DisableChildControls(TControl* Control, bool Disable);
// Controls bound to a field whose name contains the text, fields of that name and labels so named,
// shown or hidden.
void ShowFieldsContaining(TComponent* Form, const QString& Text, bool Visible);
void ShowCACodeFields(TComponent* Form);
// Untagged panels and groups inside the control take their parent's colour (and tag 2).
void InheritParentColours(TControl* Control);

// The two livestock flags at start-up and after a switch of dataset.
void LoadLivestockLoggedOutFlags();
// Stores the two flags, unless the user may not write livestock records.
void SetLivestockLoggedOutFlags(bool LoggedOut, bool EditAllowed);
