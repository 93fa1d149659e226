#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ActnList.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QKeySequence>
#include <algorithm>

TShortCut ShortCut(Word key, TShiftState shift)
{
    TShortCut s = key;
    if (shift & ssShift)
        s |= scShift;
    if (shift & ssCtrl)
        s |= scCtrl;
    if (shift & ssAlt)
        s |= scAlt;
    return s;
}

QKeySequence ShortCutToKeySequence(TShortCut shortCut)
{
    const int key = VKToQtKey(Word(shortCut & 0xFF));
    if (!key)
        return QKeySequence();
    Qt::KeyboardModifiers m;
    if (shortCut & scShift)
        m |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        m |= Qt::ControlModifier;
    if (shortCut & scAlt)
        m |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(m, Qt::Key(key)));
}

TShortCut TextToShortCut(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QStringLiteral("Enter"), QStringLiteral("Return"), Qt::CaseInsensitive);
    const QKeySequence seq = QKeySequence::fromString(t, QKeySequence::PortableText);
    if (seq.isEmpty())
        return 0;
    const QKeyCombination c = seq[0];
    const Word vk = QtKeyToVK(c.key());
    if (!vk)
        return 0;
    return ShortCut(vk, ShiftStateFromQt(c.keyboardModifiers()));
}

QString ShortCutToText(TShortCut shortCut)
{
    QString s = ShortCutToKeySequence(shortCut).toString(QKeySequence::PortableText);
    s.replace(QStringLiteral("Return"), QStringLiteral("Enter"));
    return s;
}

// ---------------------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* owner, const QString& name, const QString& caption)
    : QAction(nullptr), TComponent(owner)
{
    setObjectName(name);
    SetCaption(caption);
    QObject::connect(this, &QAction::triggered, [this](bool checked) {
        // A person's click: the entry's own check mark changes only with AutoCheck.
        if (isCheckable() && !FAutoCheck)
            setChecked(!checked);
        if (FAutoCheck && FRadioItem && checked)
            SetChecked(true);
        SafeEvent(this, [this] {
            if (OnClick)
                OnClick(this);
            else if (TAction* a = Action())
                a->Execute();
        });
    });
}

TMenuItem::~TMenuItem()
{
    BeginDestroy();
    if (TAction* a = Action())
        a->RemoveClient(this);
    if (FParent)
        FParent->Remove(this);
    while (!FItems.empty()) {
        TMenuItem* last = FItems.back();
        Remove(last);
        delete last;
    }
    if (FOwnMenu)
        delete FMenuWidget;
}

void TMenuItem::SetCaption(const QString& caption)
{
    FCaption = caption;
    setSeparator(caption == QLatin1String("-"));
    setText(caption == QLatin1String("-") ? QString() : caption);
}

void TMenuItem::SetChecked(bool checked)
{
    if (checked)
        setCheckable(true);
    setChecked(checked);
    if (!checked && !FAutoCheck)
        setCheckable(false);
    if (checked && FRadioItem && FParent)
        for (TMenuItem* sibling : FParent->FItems)
            if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex && sibling->isChecked())
                sibling->SetChecked(false);
}

void TMenuItem::SetAutoCheck(bool autoCheck)
{
    FAutoCheck = autoCheck;
    setCheckable(autoCheck || isChecked());
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    FShortCut = shortCut;
    setShortcut(ShortCutToKeySequence(shortCut));
    if (shortCut)
        PlaceWithParents();
    UpdateShortcutHost();
}

void TMenuItem::SetDefault(bool isDefault)
{
    FDefault = isDefault;
    QFont f = font();
    f.setBold(isDefault);
    setFont(f);
}

TAction* TMenuItem::Action() const
{
    return FAction ? dynamic_cast<TAction*>(FAction.data()) : nullptr;
}

void TMenuItem::SetAction(TAction* action)
{
    if (TAction* old = Action())
        old->RemoveClient(this);
    FAction = action;
    if (action) {
        action->AddClient(this);
        ActionChanged();
    }
}

void TMenuItem::ActionChanged()
{
    TAction* a = Action();
    if (!a)
        return;
    SetCaption(a->Caption());
    setEnabled(a->Enabled());
    setVisible(a->Visible());
    if (a->Checked() || isChecked())
        SetChecked(a->Checked());
    SetHint(a->Hint());
    if (a->ShortCut())
        SetShortCut(a->ShortCut());
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EMenuError(QStringLiteral("Menu index out of range"));
    return FItems[size_t(index)];
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item)
        return;
    if (item->FParent)
        item->FParent->Remove(item);
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    // An entry that is seen (in a bar or an open menu) shows its sub-menu's arrow at once.
    if (FPlaced || FFilled)
        EnsureMenu();
    if (FFilled)
        Place(item);
    else if (item->HasShortCutBelow())
        item->PlaceWithParents();
    item->UpdateShortcutHost();
    for (TMenuItem* child : item->FItems)
        child->UpdateShortcutHost();
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    if (FMenuWidget && item->FPlaced)
        FMenuWidget->removeAction(item);
    item->FPlaced = false;
    item->FParent = nullptr;
}

QWidget* TMenuItem::MenuWidget() const
{
    if (!FMenuWidget && !FItems.empty())
        const_cast<TMenuItem*>(this)->EnsureMenu();
    return FMenuWidget;
}

void TMenuItem::EnsureMenu()
{
    if (FMenuWidget || FItems.empty())
        return;
    auto* menu = new QMenu;
    FMenuWidget = menu;
    FOwnMenu = true;
    setMenu(menu);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { Fill(); });
}

// Puts every entry not yet there into the widget, in the entries' order.
void TMenuItem::Fill()
{
    if (FFilled)
        return;
    EnsureMenu();
    if (!FMenuWidget)
        return;
    QAction* before = nullptr;
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        TMenuItem* item = *it;
        if (!item->FPlaced) {
            FMenuWidget->insertAction(before, item);
            item->FPlaced = true;
            item->EnsureMenu();
        }
        before = item;
    }
    FFilled = true;
}

// Puts one entry into the widget before the next entry that is already there.
void TMenuItem::Place(TMenuItem* item)
{
    if (item->FPlaced)
        return;
    EnsureMenu();
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end() || !FMenuWidget)
        return;
    QAction* before = nullptr;
    for (++it; it != FItems.end(); ++it)
        if ((*it)->FPlaced) {
            before = *it;
            break;
        }
    FMenuWidget->insertAction(before, item);
    item->FPlaced = true;
    item->EnsureMenu();
}

void TMenuItem::PlaceWithParents()
{
    for (TMenuItem* item = this; item->FParent && !item->FPlaced; item = item->FParent)
        item->FParent->Place(item);
}

bool TMenuItem::HasShortCutBelow() const
{
    return FShortCut || std::any_of(FItems.begin(), FItems.end(), [](const TMenuItem* i) { return i->HasShortCutBelow(); });
}

void TMenuItem::Delete(int index)
{
    TMenuItem* item = Items(index);
    Remove(item);
    delete item;
}

void TMenuItem::Clear()
{
    while (!FItems.empty())
        Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(const QString& caption) const
{
    const QString wanted = StripAccelChars(caption);
    for (TMenuItem* item : FItems)
        if (StripAccelChars(item->FCaption).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

void TMenuItem::Click()
{
    if (!isEnabled())
        return;
    EndGridEdits();
    if (FAutoCheck)
        SetChecked(!isChecked());
    if (OnClick)
        OnClick(this);
    else if (TAction* a = Action())
        a->Execute();
}

void TMenuItem::AttachTo(QWidget* menuWidget)
{
    FMenuWidget = menuWidget;
    FOwnMenu = false;
    // A bar shows its entries at once; a pop-up takes them when it is about to be shown.
    if (auto* menu = qobject_cast<QMenu*>(menuWidget))
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { Fill(); });
    else
        FFilled = true;
}

void TMenuItem::UpdateShortcutHost()
{
    if (!FShortCut)
        return;
    // The entries of a pop-up menu answer their shortcuts anywhere on the menu's form.
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    if (auto* popup = dynamic_cast<TPopupMenu*>(root->FMenuWidget))
        if (auto* form = dynamic_cast<TForm*>(popup->Owner()))
            form->addAction(this);
}

// ---------------------------------------------------------------------------------------------------

TMainMenu::TMainMenu(TComponent* owner, const QString& name)
    : QMenuBar(nullptr), TComponent(owner), FItems(new TMenuItem(nullptr))
{
    setObjectName(name);
    FItems->AttachTo(this);
    if (auto* form = dynamic_cast<TForm*>(owner); form && !form->Menu())
        form->SetMenu(this);
}

TMainMenu::~TMainMenu()
{
    BeginDestroy();
    delete FItems;
}

TPopupMenu::TPopupMenu(TComponent* owner, const QString& name)
    : QMenu(nullptr), TComponent(owner), FItems(new TMenuItem(nullptr))
{
    setObjectName(name);
    FItems->AttachTo(this);
}

TPopupMenu::~TPopupMenu()
{
    BeginDestroy();
    delete FItems;
}

void TPopupMenu::Popup(int x, int y)
{
    if (OnPopup)
        SafeEvent(this, [this] { OnPopup(this); });
    // A menu with no entry to show pops nothing up: an empty pop-up would hold the mouse with nothing
    // in it until Escape.
    bool anyShown = false;
    for (int i = 0; i < FItems->Count() && !anyShown; ++i)
        anyShown = FItems->Items(i)->Visible() && FItems->Items(i)->Caption() != QLatin1String("-");
    if (!anyShown)
        return;
    popup(QPoint(x, y));
}
