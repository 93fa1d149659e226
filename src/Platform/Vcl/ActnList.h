#pragma once

#include "src/Platform/Vcl/Menus.h"

#include <QAction>
#include <vector>

class TActionList;

// A command that buttons and menu entries share: they show its caption, enabled state, visibility,
// check mark and hint, and a click on any of them executes it. Its shortcut works anywhere on the
// owner form.
class TAction : public QAction, public TComponent {
public:
    explicit TAction(TComponent* owner = nullptr, const QString& name = QString(), const QString& caption = QString());
    ~TAction() override;
    QString Name() const override { return objectName(); }
    void SetName(const QString& name) override { setObjectName(name); }
    QString ClassName() const override { return QStringLiteral("TAction"); }

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }
    QString Category() const { return FCategory; }
    void SetCategory(const QString& category) { FCategory = category; }
    TActionList* ActionList() const { return FActionList; }
    void SetActionList(TActionList* list);

    // Runs OnExecute (or the list's OnExecute); false when nothing handled it or the action is disabled.
    bool Execute();
    // Runs OnUpdate (or the list's), which sets the enabled state and the like.
    bool Update();

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

    // Controls and menu entries showing this action (kept by them).
    void AddClient(TObject* client);
    void RemoveClient(TObject* client);

private:
    friend class TActionList;
    void Changed();
    QString FCaption;
    QString FHint;
    TShortCut FShortCut = 0;
    int FImageIndex = -1;
    int FHelpContext = 0;
    QString FCategory;
    TActionList* FActionList = nullptr;
    std::vector<TObject*> FClients;
};

using TActionEvent = std::function<void(TAction* Action, bool& Handled)>;

// The actions of a form. UpdateActions runs every action's OnUpdate (forms call it after changing the
// state their actions depend on; it also runs when the form is shown).
class TActionList : public QObject, public TComponent {
public:
    explicit TActionList(TComponent* owner = nullptr, const QString& name = QString());
    ~TActionList() override;
    QString Name() const override { return objectName(); }
    void SetName(const QString& name) override { setObjectName(name); }
    QString ClassName() const override { return QStringLiteral("TActionList"); }
    int ActionCount() const { return int(FActions.size()); }
    TAction* Actions(int index) const;
    void UpdateActions();

    TActionEvent OnExecute;
    TActionEvent OnUpdate;

private:
    friend class TAction;
    std::vector<TAction*> FActions;
};
