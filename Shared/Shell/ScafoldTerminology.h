#pragma once

#include <QString>
#include <functional>

class QWidget;
class TComponent;
class TControl;

// The user's words for the basic terms reach every caption, menu entry and hint of a form through the
// main window's hook, which the styling component calls before it styles a form or a docked panel.

// Rewrites a text with the user's terms in the context of a form's class name; true when it changed.
// The terminology unit installs it; without one no text changes.
using TTerminologyFunction = std::function<bool(QString& text, const QString& context)>;
extern TTerminologyFunction MainWindowTerminology;

// Forms whose class name occurs anywhere in this list are left as they are.
extern const char* const TerminologySkipList;

// A menu caption through the terminology: a doubled ampersand survives, a single access-key marker is
// dropped when the caption changes; unchanged captions keep theirs. True when it changed.
bool ApplyTerminologyToMenuCaption(QString& caption, const QString& context);

// The hook: the control's form (its caption unless it is the main window), its controls and its menus.
void TerminologyHook(QWidget* control);
// Every control inside the control first, then the control itself.
void ApplyTerminologyToControlTree(TControl* control);
void ApplyTerminologyToChildControls(TControl* container);
// The components a form or window owns: menu entries (caption and hint) and pop-up menus' entries.
void ApplyTerminologyToOwnedMenus(TComponent* owner, const QString& context);
