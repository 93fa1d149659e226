#pragma once

#include <QString>

class TComponent;
class TControl;
class TObject;

// The user's words for farms and paddocks, the edition's vocabulary, the measurement system's and
// area unit's unit words, the livestock unit's name and the New Zealand identification scheme, applied
// to the standard words of captions, menus, hints and list items. A rewritten text carries one no-break
// space (character 160) as its marker, so a second pass does not rewrite it again.

// The user's terms (private settings "FarmName", "PaddockName", "FarmNamePlural", "PaddockNamePlural").
extern QString FarmTerm, PaddockTerm, FarmTermPlural, PaddockTermPlural;
// Lower-case and capitalised copies, and the farm term cut to four letters and a point.
extern QString FarmTermLower, PaddockTermLower, FarmTermPluralLower, PaddockTermPluralLower;
extern QString FarmTermCap, PaddockTermCap, FarmTermPluralCap, PaddockTermPluralCap;
extern QString FarmTermAbbrev;
// The terms as they were when the texts on screen were last rewritten.
extern QString PreviousFarmTerm, PreviousPaddockTerm, PreviousFarmTermPlural, PreviousPaddockTermPlural;
// The name of the livestock unit (setting "DSEName"); empty until the program options read it.
extern QString LivestockUnitName;

// The no-break space that marks a rewritten text.
constexpr QChar TerminologyMarker = QChar(0xA0);

// Rewrites the text for the form of that class (may be empty); true when it changed.
bool ApplyTerminology(const QString& FormClassName, QString& Text);
// The rewritten text (with its marker) when it changed, else the text unchanged.
QString TerminologyText(const QString& text);
// Rewrites the caption of a label, menu item or group box, the nodes of an outline and the items of a
// combo or list box (keeping the selected item); other components and the farm and paddock details
// controls are left alone. With removeNonBreakingSpaces the marker is taken out again.
void ApplyTerminologyToComponent(const QString& formName, TComponent* component, bool removeNonBreakingSpaces = false);
// Reads the user's terms; with ResetPrevious they also become the previous terms.
void LoadTerminology(bool ResetPrevious);
void RememberCurrentTerminology();
void DeriveTerminologyForms();
// Whether the control is one of the farm and paddock details controls ("PdkInfo", "FarmInfo").
bool IsFarmOrPaddockInfoControl(TControl* Control);

// The form hook that start-up installs for every styled form: the form's caption (not the main
// window's) and the captions and hints of its controls, except on the forms that keep their words.
void ApplyTerminologyToForm(TObject* Sender);
void ApplyTerminologyToChildren(TControl* container);
void ApplyTerminologyToControl(TControl* control);
