#pragma once

#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/Set.h"
#include "src/Platform/Vcl/Graphics.h"

#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class TForm;
class TPopupMenu;
class TAction;
class TControlPrivate;

using Word = std::uint16_t;

// Results of a modal form or a message box. Buttons carry one as their ModalResult.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
// The modal result's name ("mrOk"), for logs and test messages.
QString ModalResultName(TModalResult result);

// Keyboard and mouse state, as handlers receive it.
enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// State of an item handed to an owner-draw handler (list boxes, outlines).
enum TOwnerDrawStateFlag { odSelected, odGrayed, odDisabled, odChecked, odFocused };
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;

// Key handlers get the key by reference: setting it to 0 (or the character to QChar()) consumes it.
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Key codes of the key handlers (the desktop's virtual-key numbering that the system's code compares).
constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_CLEAR = 0x0C;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
constexpr Word VK_MENU = 0x12;
constexpr Word VK_PAUSE = 0x13;
constexpr Word VK_CAPITAL = 0x14;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_PRIOR = 0x21;
constexpr Word VK_NEXT = 0x22;
constexpr Word VK_END = 0x23;
constexpr Word VK_HOME = 0x24;
constexpr Word VK_LEFT = 0x25;
constexpr Word VK_UP = 0x26;
constexpr Word VK_RIGHT = 0x27;
constexpr Word VK_DOWN = 0x28;
constexpr Word VK_PRINT = 0x2A;
constexpr Word VK_SNAPSHOT = 0x2C;
constexpr Word VK_INSERT = 0x2D;
constexpr Word VK_DELETE = 0x2E;
constexpr Word VK_HELP = 0x2F;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' 0x41..0x5A, as their characters.
constexpr Word VK_NUMPAD0 = 0x60;
constexpr Word VK_NUMPAD9 = 0x69;
constexpr Word VK_MULTIPLY = 0x6A;
constexpr Word VK_ADD = 0x6B;
constexpr Word VK_SEPARATOR = 0x6C;
constexpr Word VK_SUBTRACT = 0x6D;
constexpr Word VK_DECIMAL = 0x6E;
constexpr Word VK_DIVIDE = 0x6F;
constexpr Word VK_F1 = 0x70;
constexpr Word VK_F2 = 0x71;
constexpr Word VK_F3 = 0x72;
constexpr Word VK_F4 = 0x73;
constexpr Word VK_F5 = 0x74;
constexpr Word VK_F6 = 0x75;
constexpr Word VK_F7 = 0x76;
constexpr Word VK_F8 = 0x77;
constexpr Word VK_F9 = 0x78;
constexpr Word VK_F10 = 0x79;
constexpr Word VK_F11 = 0x7A;
constexpr Word VK_F12 = 0x7B;
constexpr Word VK_NUMLOCK = 0x90;
constexpr Word VK_SCROLL = 0x91;

// Key numbering between Qt and the handlers. A key without a code gives 0.
Word QtKeyToVK(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int VKToQtKey(Word vk);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
Qt::KeyboardModifiers ShiftStateToQt(TShiftState shift);

// Sends a key to a control as a person would type it: press (key down and key press) and release
// (key up), through the form's key preview and the control's own handlers. ch is the character the
// key types, QChar() for keys without one.
void SimulateKey(QWidget* target, Word key, TShiftState shift = 0, QChar ch = QChar());
// Types a text into a control character by character.
void SimulateTyping(QWidget* target, const QString& text);

// Placement of a control in its parent: aligned controls fill an edge or the rest of the parent's
// client area. Controls of one kind stack in the order they were created (the first alTop control is
// the topmost, the first alBottom control the lowest); alClient controls take what remains.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// Edges of the parent that a control keeps its distance to when the parent is resized.
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// Border of a form, and of a panel or edit (bsNone, bsSingle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

// Size limits of a control; 0 means no limit.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
};

// Passes an exception caught in an event handler to the application's exception handler.
void HandleEventException(TObject* sender);
// Runs an event handler; an exception it raises goes to the application's exception handler (the
// silent abort shows nothing), never through Qt.
template <class F>
void SafeEvent(TObject* sender, F&& body)
{
    try {
        body();
    } catch (...) {
        HandleEventException(sender);
    }
}

// The part every control shares, mixed into a Qt widget class: the component name (the Qt object name),
// placement with Align and Anchors, the common properties and the common events. Controls are created
// with their parent: new TButton(panel, "btOK"). A control created on a form is owned by that form.
class TControl : public TComponent {
public:
    ~TControl() override;

    QWidget* Widget() const { return FWidget; }
    QString Name() const override;
    void SetName(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TControl"); }

    // The control this one sits on (nullptr on a form's edge or without a parent), and the form.
    TControl* Parent() const;
    QWidget* ParentWidget() const;
    void SetParent(QWidget* parent);
    TForm* ParentForm() const;
    // The child controls, in creation order.
    int ControlCount() const;
    TControl* Controls(int index) const;

    // Place and size in the parent's client area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);
    QRect BoundsRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // The area that aligned child controls share, in the control's own coordinates.
    virtual QRect ClientRect() const;
    // A point of the control's own area on the screen, and a screen point in the control's area (a
    // menu popped up below a button: menu->Popup at button->ClientToScreen(QPoint(0, button->Height()))).
    QPoint ClientToScreen(const QPoint& point) const;
    QPoint ScreenToClient(const QPoint& point) const;
    TAlign Align() const;
    void SetAlign(TAlign align);
    TAnchors Anchors() const;
    void SetAnchors(TAnchors anchors);
    TSizeConstraints Constraints() const;
    void SetConstraints(const TSizeConstraints& constraints);
    // Lays the aligned child controls out again.
    void Realign();

    bool Visible() const;
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible with every parent up to a shown window.
    bool Showing() const;
    bool Enabled() const;
    virtual void SetEnabled(bool enabled);

    QString Hint() const;
    void SetHint(const QString& hint);
    bool ShowHint() const;
    void SetShowHint(bool show);
    TColor Color() const;
    virtual void SetColor(TColor color);
    bool ParentColor() const;
    void SetParentColor(bool parentColor);
    TFont Font() const;
    void SetFont(const TFont& font);
    bool ParentFont() const;
    void SetParentFont(bool parentFont);
    TCursor Cursor() const;
    void SetCursor(TCursor cursor);
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    int HelpContext() const;
    void SetHelpContext(int context);
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* menu);
    // The action whose caption, enabled state, visibility and hint the control shows, and which a
    // click executes.
    TAction* Action() const;
    void SetAction(TAction* action);

    // The control's text: a caption for labels, buttons, panels and forms, the contents of edits.
    virtual QString Text() const;
    virtual void SetText(const QString& text);
    QString Caption() const { return Text(); }
    void SetCaption(const QString& caption) { SetText(caption); }

    // A control that a form's styling replaced by one of another kind (a plain button by a glyph
    // button) stays hidden, and what the form's code sets on it (place and size, visibility, enabled
    // state, hint, text) goes on to its replacement, which the form's own pointers do not know.
    void SetReplacement(TControl* replacement);
    TControl* Replacement() const;

    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    // Fires the click: the action's execution or OnClick. A person's click comes here too.
    virtual void Click();
    // Keys the control uses itself, so that the form does not take them as dialog keys (Enter in a
    // memo, Escape in a grid that is editing).
    virtual bool WantsKey(Word key) const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Forms own the controls placed on them.
    virtual bool OwnsControls() const { return false; }
    // The widget that holds the child controls: the inner area of a scroll box, else the control.
    virtual QWidget* ClientWidget() const { return FWidget; }
    // Called by the action when its caption, state or hint change.
    virtual void ActionChanged();
    // Called after the child controls were laid out again (containers that arrange their children
    // themselves, such as tool bars, do it here).
    virtual void ControlsAligned() {}

protected:
    explicit TControl(QWidget* self);
    // Called before the control's place or size is read or set through the properties above: a
    // control that works its size out only when it is needed (a label sizing itself to its caption)
    // does it here.
    virtual void BoundsNeeded() const {}
    // Called before all four bounds are set at once (SetBounds).
    virtual void BoundsReplaced() {}
    // Called when the alignment changed, before the parent lays its controls out again.
    virtual void AlignChanged(TAlign previous) { Q_UNUSED(previous); }
    // Gives a window its size (forms whose border cannot be resized keep that size fixed).
    virtual void ResizeWindow(const QSize& size);
    // Plain controls fire OnClick for a mouse click; buttons and check boxes fire it themselves.
    virtual bool ClickOnMouseUp() const { return true; }

private:
    friend class TControlPrivate;
    friend class TVclEvents;
    QWidget* FWidget;
    std::unique_ptr<TControlPrivate> d;
};

// The control a widget belongs to: the widget itself, or the nearest parent that is a control
// (the line edit inside a combo box belongs to the combo box).
TControl* ControlOf(QWidget* widget);
// The form a widget sits on, nullptr when none.
TForm* FormOf(QWidget* widget);
// A window that is not a control (the main window) names its help context in this property.
inline constexpr char HelpContextProperty[] = "HelpContext";
// The help context F1 opens on a widget: its control's own, else that of the nearest parent (docked
// forms included, up to the window and its HelpContextProperty) that names one; 0 when none does.
int HelpContextOf(QWidget* widget);
// Where a child created on parent goes: the client area of a container control.
QWidget* ClientOf(QWidget* parent);
// Lays the aligned and anchored children of a widget out again.
void AlignControls(QWidget* container);
// Places a widget and, even while it is hidden, moves its anchored children and lays out its aligned
// ones at once (pages of page controls and notebooks take their size this way).
void PlaceControl(QWidget* widget, const QRect& rect);
// Makes a plain widget that serves as a control's client area lay out its aligned children when it
// is resized (controls do this for themselves).
void WatchContainer(QWidget* container);
// While one lives, a resized container leaves its anchored children where they are (a form being
// scaled to its font sets every control's bounds itself); aligned children are still laid out.
class TAnchorsSuspended {
public:
    TAnchorsSuspended();
    ~TAnchorsSuspended();
    TAnchorsSuspended(const TAnchorsSuspended&) = delete;
    TAnchorsSuspended& operator=(const TAnchorsSuspended&) = delete;
};

// A control found by its component name below a widget (any depth), of the given class.
template <class T>
T* FindControl(QWidget* root, const QString& name);
TControl* FindControlByName(QWidget* root, const QString& name);

template <class T>
T* FindControl(QWidget* root, const QString& name)
{
    return dynamic_cast<T*>(FindControlByName(root, name));
}

// The child controls of a class below a widget (direct children only unless recursive), in creation
// order. (Qt's findChildren needs classes of Qt's own, so the layer's classes are found this way.)
QList<QWidget*> ChildWidgets(QWidget* parent, bool recursive);
template <class T>
QList<T*> ChildControls(QWidget* parent, bool recursive = false)
{
    QList<T*> out;
    for (QWidget* w : ChildWidgets(parent, recursive))
        if (T* c = dynamic_cast<T*>(w))
            out << c;
    return out;
}
