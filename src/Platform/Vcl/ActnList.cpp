/*
 * Links commands to the controls and menu entries that show them. A change of caption, state, hint
 * or shortcut goes to the underlying QAction and then through Changed to the registered clients. A
 * trigger runs Execute inside SafeEvent; Execute first calls Update, then offers the command to
 * the list's handler and last to the action's own. An action and its list point at each other:
 * SetActionList keeps both sides in step, and both destructors undo the link.
 */
#include "src/Platform/Vcl/ActnList.h"
#include "src/Platform/Vcl/Forms.h"

#include <algorithm>

TAction::TAction(TComponent* owner, const QString& name, const QString& caption)
    : QAction(nullptr), TComponent(owner)
{
    setObjectName(name);
    SetCaption(caption);
    if (auto* list = dynamic_cast<TActionList*>(owner))
        SetActionList(list);
    QObject::connect(this, &QAction::triggered, [this] { SafeEvent(this, [this] { Execute(); }); });
}

TAction::~TAction()
{
    BeginDestroy();
    SetActionList(nullptr);
    // A copy, because a client may call RemoveClient while it lets go of the action, which would
    // upset a loop over FClients.
    const std::vector<TObject*> clients = FClients;
    for (TObject* c : clients) {
        if (auto* ctl = dynamic_cast<TControl*>(c))
            ctl->SetAction(nullptr);
        else if (auto* item = dynamic_cast<TMenuItem*>(c))
            item->SetAction(nullptr);
    }
}

void TAction::SetCaption(const QString& caption)
{
    FCaption = caption;
    setText(caption);
    Changed();
}

void TAction::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    Changed();
}

void TAction::SetVisible(bool visible)
{
    setVisible(visible);
    Changed();
}

void TAction::SetChecked(bool checked)
{
    // QAction ignores a check mark while it is not checkable, so that is switched on first.
    // Unchecking leaves checkable as it was.
    setCheckable(checked || isCheckable());
    setChecked(checked);
    Changed();
}

void TAction::SetHint(const QString& hint)
{
    FHint = hint;
    // "Save|Saves the record" shows "Save" as the tool tip, while FHint keeps both parts.
    setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    Changed();
}

void TAction::SetShortCut(TShortCut shortCut)
{
    FShortCut = shortCut;
    setShortcut(ShortCutToKeySequence(shortCut));
    // The shortcut works anywhere on the form that owns the action (or its list).
    TComponent* o = Owner();
    // An action owned by a list climbs one level to the list's owner; if that is no form either,
    // the shortcut is not registered with one.
    if (o && !dynamic_cast<TForm*>(o))
        o = o->Owner();
    if (auto* form = dynamic_cast<TForm*>(o))
        form->addAction(this);
    Changed();
}

void TAction::SetActionList(TActionList* list)
{
    if (FActionList == list)
        return;
    if (FActionList) {
        auto& v = FActionList->FActions;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    FActionList = list;
    if (list)
        list->FActions.push_back(this);
}

bool TAction::Execute()
{
    // Update comes first so that a handler can still disable the action before the test below.
    Update();
    if (!isEnabled())
        return false;
    // The list's handler has to set handled, or the action's own OnExecute runs as well.
    if (FActionList && FActionList->OnExecute) {
        bool handled = false;
        FActionList->OnExecute(this, handled);
        if (handled)
            return true;
    }
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TAction::Update()
{
    if (FActionList && FActionList->OnUpdate) {
        bool handled = false;
        FActionList->OnUpdate(this, handled);
        if (handled)
            return true;
    }
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TAction::AddClient(TObject* client)
{
    if (std::find(FClients.begin(), FClients.end(), client) == FClients.end())
        FClients.push_back(client);
}

void TAction::RemoveClient(TObject* client)
{
    FClients.erase(std::remove(FClients.begin(), FClients.end(), client), FClients.end());
}

void TAction::Changed()
{
    // Copied, since a client may register or leave while it is being told.
    const std::vector<TObject*> clients = FClients;
    for (TObject* c : clients) {
        if (auto* ctl = dynamic_cast<TControl*>(c))
            ctl->ActionChanged();
        else if (auto* item = dynamic_cast<TMenuItem*>(c))
            item->ActionChanged();
    }
}

TActionList::TActionList(TComponent* owner, const QString& name)
    : QObject(nullptr), TComponent(owner)
{
    setObjectName(name);
}

TActionList::~TActionList()
{
    BeginDestroy();
    // The actions are not deleted here. Clearing their pointer keeps a later ~TAction from
    // reaching into the destroyed list.
    for (TAction* a : FActions)
        a->FActionList = nullptr;
}

TAction* TActionList::Actions(int index) const
{
    if (index < 0 || index >= ActionCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FActions[size_t(index)];
}

void TActionList::UpdateActions()
{
    // The copy keeps the loop valid when a handler moves an action to another list.
    const std::vector<TAction*> actions = FActions;
    for (TAction* a : actions)
        a->Update();
}
