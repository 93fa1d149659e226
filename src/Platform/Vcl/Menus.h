#pragma once

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Controls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <vector>

class TAction;

// Shortcuts as the system writes them: the key code with scShift, scCtrl and scAlt added.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(Word key, TShiftState shift);
// "Ctrl+S", "F10", "Shift+Del" and back.
TShortCut TextToShortCut(const QString& text);
QString ShortCutToText(TShortCut shortCut);
QKeySequence ShortCutToKeySequence(TShortCut shortCut);

// One entry of a menu, with the entries below it. A caption of "-" makes a separator line. A click
// (or the shortcut) fires OnClick, or executes the item's action.
class TMenuItem : public QAction, public TComponent {
public:
    explicit TMenuItem(TComponent* owner = nullptr, const QString& name = QString(), const QString& caption = QString());
    ~TMenuItem() override;
    QString Name() const override { return objectName(); }
    void SetName(const QString& name) override { setObjectName(name); }
    QString ClassName() const override { return QStringLiteral("TMenuItem"); }

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool autoCheck);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool radio) { FRadioItem = radio; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index) { FGroupIndex = index; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    QString Hint() const { return statusTip(); }
    void SetHint(const QString& hint) { setStatusTip(hint); setToolTip(hint); }
    bool Default() const { return FDefault; }
    void SetDefault(bool isDefault);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }
    QPixmap Bitmap() const { return icon().pixmap(16, 16); }
    void SetBitmap(const QPixmap& bitmap) { setIcon(QIcon(bitmap)); }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }
    bool Break() const { return FBreak; }
    void SetBreak(bool brk) { FBreak = brk; }
    TAction* Action() const;
    void SetAction(TAction* action);
    void ActionChanged();

    // The entries below this one.
    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* operator[](int index) const { return Items(index); }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Takes the entry out without freeing it.
    void Remove(TMenuItem* item);
    // Frees the entry at index.
    void Delete(int index);
    // Frees every entry below this one.
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    // The entry with that caption (accelerator marks ignored, without regard to case), nullptr when none.
    TMenuItem* Find(const QString& caption) const;
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    // The sub-menu of the entries (made when first needed once there is an entry); the bar or pop-up
    // for a root item.
    QWidget* MenuWidget() const;

    // Fires OnClick (or the action), as a click on the entry does.
    virtual void Click();
    TNotifyEvent OnClick;

private:
    friend class TMainMenu;
    friend class TPopupMenu;
    void AttachTo(QWidget* menuWidget);
    void UpdateShortcutHost();
    // The entries reach their menu's widget when it is about to be shown (Fill), not when they are
    // added: a menu that is never opened costs no widget work. The entries of a menu bar, and every
    // entry with a shortcut (with the entries above it), are placed at once, so that the bar shows
    // them and the shortcuts work before any menu was opened.
    void EnsureMenu();
    void Fill();
    void Place(TMenuItem* item);
    void PlaceWithParents();
    bool HasShortCutBelow() const;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    QWidget* FMenuWidget = nullptr;
    bool FOwnMenu = false;
    // Every entry is in FMenuWidget.
    bool FFilled = false;
    // This entry is in its parent's widget.
    bool FPlaced = false;
    QString FCaption;
    TShortCut FShortCut = 0;
    bool FAutoCheck = false;
    bool FRadioItem = false;
    int FGroupIndex = 0;
    bool FDefault = false;
    int FImageIndex = -1;
    int FHelpContext = 0;
    bool FBreak = false;
    QPointer<QObject> FAction;
};

// The menu bar of a form: Items() is its invisible root whose entries are the bar's menus. A main
// menu created with a form as owner becomes that form's menu when the form has none.
class TMainMenu : public QMenuBar, public TComponent {
public:
    explicit TMainMenu(TComponent* owner = nullptr, const QString& name = QString());
    ~TMainMenu() override;
    QString Name() const override { return objectName(); }
    void SetName(const QString& name) override { setObjectName(name); }
    QString ClassName() const override { return QStringLiteral("TMainMenu"); }
    TMenuItem* Items() const { return FItems; }

private:
    TMenuItem* FItems;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

// A pop-up menu: Items() is its invisible root. Controls show it at a right click (their PopupMenu);
// Popup shows it at a screen point without waiting for the choice.
class TPopupMenu : public QMenu, public TComponent {
public:
    explicit TPopupMenu(TComponent* owner = nullptr, const QString& name = QString());
    ~TPopupMenu() override;
    QString Name() const override { return objectName(); }
    void SetName(const QString& name) override { setObjectName(name); }
    QString ClassName() const override { return QStringLiteral("TPopupMenu"); }
    TMenuItem* Items() const { return FItems; }
    void Popup(int x, int y);
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool autoPopup) { FAutoPopup = autoPopup; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment alignment) { FAlignment = alignment; }
    // The control the menu was last shown for.
    TControl* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TControl* control) { FPopupComponent = control; }

    TNotifyEvent OnPopup;

private:
    TMenuItem* FItems;
    bool FAutoPopup = true;
    TPopupAlignment FAlignment = paLeft;
    TControl* FPopupComponent = nullptr;
};

TAV_DECLARE_EXCEPTION(EMenuError, Exception)
