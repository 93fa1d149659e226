#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/ActnList.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

QString ModalResultName(TModalResult result)
{
    static const char* const names[] = {"mrNone", "mrOk",     "mrCancel", "mrAbort",  "mrRetry",   "mrIgnore",
                                        "mrYes",  "mrNo",     "mrAll",    "mrNoToAll", "mrYesToAll"};
    if (result >= 0 && result <= 10)
        return QString::fromLatin1(names[result]);
    return QStringLiteral("mr%1").arg(result);
}

// ---------------------------------------------------------------------------------------------------
// Keys

Word QtKeyToVK(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return Word(VK_NUMPAD0 + (key - Qt::Key_0));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return Word(key);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return Word(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return Word(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : Word(0x38);
    case Qt::Key_Plus: return keypad ? VK_ADD : Word(0xBB);
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : Word(0xBD);
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : Word(0xBF);
    case Qt::Key_Period: return keypad ? VK_DECIMAL : Word(0xBE);
    case Qt::Key_Comma: return Word(0xBC);
    case Qt::Key_Equal: return Word(0xBB);
    case Qt::Key_Semicolon: return Word(0xBA);
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    default: return 0;
    }
}

int VKToQtKey(Word vk)
{
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A))
        return vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + (vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_CLEAR: return Qt::Key_Clear;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_SNAPSHOT: return Qt::Key_Print;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_HELP: return Qt::Key_Help;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DIVIDE: return Qt::Key_Slash;
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_NUMLOCK: return Qt::Key_NumLock;
    case VK_SCROLL: return Qt::Key_ScrollLock;
    default: return 0;
    }
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

Qt::KeyboardModifiers ShiftStateToQt(TShiftState shift)
{
    Qt::KeyboardModifiers m;
    if (shift & ssShift)
        m |= Qt::ShiftModifier;
    if (shift & ssAlt)
        m |= Qt::AltModifier;
    if (shift & ssCtrl)
        m |= Qt::ControlModifier;
    return m;
}

namespace {

bool IsKeypadKey(Word vk)
{
    return (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE);
}

// The character a key event types, as key-press handlers see it: Enter is #13, Escape #27,
// Backspace #8.
QChar KeyChar(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Tab: return QChar(9);
    default: break;
    }
    const QString t = e->text();
    return t.isEmpty() ? QChar() : t.at(0);
}

int QtKeyForChar(QChar c)
{
    switch (c.unicode()) {
    case 13: return Qt::Key_Return;
    case 10: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    default: break;
    }
    const QChar u = c.toUpper();
    if (u.unicode() < 128 && u.unicode() >= 32)
        return u.unicode();
    return Qt::Key_unknown;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Shared state of the controls

class TControlPrivate {
public:
    TAlign Align = alNone;
    TAnchors Anchors = akLeft | akTop;
    unsigned Seq = 0;
    int HelpContext = 0;
    TColor Color = clDefault;
    bool ParentColor = true;
    bool ParentFont = true;
    TColor FontColor = clWindowText;
    bool FontColorSet = false;
    bool ExplicitVisible = true;
    bool ShowHint = true;
    QString Hint;
    TCursor Cursor = crDefault;
    TSizeConstraints Constraints;
    QPointer<QObject> Popup;
    QPointer<QObject> Action;
    QPointer<QWidget> Replacement;
    bool Pressed = false;

    static unsigned NextSeq()
    {
        static unsigned seq = 0;
        return ++seq;
    }
};

// Events of every control's widget (sizes, mouse, pop-up menus), the keys of the whole program
// (key preview and dialog keys) and focus changes (OnEnter and OnExit).
class TVclEvents : public QObject {
public:
    static TVclEvents* Instance();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool HandleKey(QWidget* receiver, QKeyEvent* e);
    void FocusChanged(QWidget* now);
    static void ResizeContainer(QWidget* container, const QSize& oldSize);

    const QEvent* LastKeyEvent = nullptr;
    quint64 LastTimestamp = 0;
    QPointer<QWidget> LastReceiver;
    bool Synthetic = false;
};

namespace {

// Keys of the whole program go through this filter installed on the application object.
class TVclKeyFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease)
            return false;
        if (!watched->isWidgetType())
            return false;
        return TVclEvents::Instance()->HandleKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    }
};

} // namespace

TVclEvents* TVclEvents::Instance()
{
    static TVclEvents* instance = nullptr;
    if (!instance) {
        instance = new TVclEvents;
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            instance->setParent(app);
            app->installEventFilter(new TVclKeyFilter);
            QObject::connect(app, &QApplication::focusChanged, instance,
                             [](QWidget*, QWidget* now) { TVclEvents::Instance()->FocusChanged(now); });
        }
    }
    return instance;
}

void HandleEventException(TObject* sender)
{
    Application->HandleException(sender);
}

// ---------------------------------------------------------------------------------------------------
// Alignment

namespace {

std::vector<QWidget*> AligningNow;

TControl* AsControl(QObject* o)
{
    if (!o || !o->isWidgetType())
        return nullptr;
    return dynamic_cast<TControl*>(static_cast<QWidget*>(o));
}

// The control whose client area a widget is (the widget itself for most controls).
TControl* ContainerControl(QWidget* container)
{
    if (TControl* c = AsControl(container))
        return c;
    for (QWidget* w = container ? container->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (TControl* c = AsControl(w))
            return c->ClientWidget() == container ? c : nullptr;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Places a widget. A widget that is not shown gets its resize event only when it is shown, so the
// controls on it are laid out here at once.
void ApplyGeometry(QWidget* w, const QRect& r)
{
    const QSize old = w->size();
    w->setGeometry(r);
    if (!w->isVisible() && old != r.size())
        TVclEvents::ResizeContainer(w, old);
}

} // namespace

void PlaceControl(QWidget* widget, const QRect& rect)
{
    if (widget && widget->geometry() != rect)
        ApplyGeometry(widget, rect);
}

void AlignControls(QWidget* container)
{
    if (!container || std::find(AligningNow.begin(), AligningNow.end(), container) != AligningNow.end())
        return;
    TControl* owner = ContainerControl(container);
    QRect area = owner ? owner->ClientRect() : container->rect();
    std::vector<TControl*> aligned[6];
    for (QObject* o : container->children()) {
        TControl* c = AsControl(o);
        if (!c || c->Align() == alNone || !c->Visible() || c->Widget()->isWindow())
            continue;
        aligned[c->Align()].push_back(c);
    }
    bool any = false;
    for (int a = alTop; a <= alClient; ++a)
        any = any || !aligned[a].empty();
    if (!any) {
        if (owner)
            owner->ControlsAligned();
        return;
    }
    AligningNow.push_back(container);
    int left = area.left(), top = area.top();
    int right = area.left() + area.width(), bottom = area.top() + area.height();
    for (TControl* c : aligned[alTop]) {
        const int h = c->Height();
        ApplyGeometry(c->Widget(), QRect(left, top, std::max(0, right - left), h));
        top += h;
    }
    for (TControl* c : aligned[alBottom]) {
        const int h = c->Height();
        ApplyGeometry(c->Widget(), QRect(left, bottom - h, std::max(0, right - left), h));
        bottom -= h;
    }
    for (TControl* c : aligned[alLeft]) {
        const int w = c->Width();
        ApplyGeometry(c->Widget(), QRect(left, top, w, std::max(0, bottom - top)));
        left += w;
    }
    for (TControl* c : aligned[alRight]) {
        const int w = c->Width();
        ApplyGeometry(c->Widget(), QRect(right - w, top, w, std::max(0, bottom - top)));
        right -= w;
    }
    for (TControl* c : aligned[alClient])
        ApplyGeometry(c->Widget(), QRect(left, top, std::max(0, right - left), std::max(0, bottom - top)));
    AligningNow.erase(std::find(AligningNow.begin(), AligningNow.end(), container));
    if (owner)
        owner->ControlsAligned();
}

namespace {

int AnchorsSuspendedCount = 0;

} // namespace

TAnchorsSuspended::TAnchorsSuspended()
{
    ++AnchorsSuspendedCount;
}

TAnchorsSuspended::~TAnchorsSuspended()
{
    --AnchorsSuspendedCount;
}

void TVclEvents::ResizeContainer(QWidget* container, const QSize& oldSize)
{
    // Anchored children keep their distances to the size the container was last laid out at (a
    // container squeezed to nothing on its way to being shown leaves them where they are).
    static const char* const laidOut = "tavLaidOutSize";
    const QSize now = container->size();
    if (now.isEmpty()) {
        AlignControls(container);
        return;
    }
    const QVariant stored = container->property(laidOut);
    const QSize base = stored.isValid() ? stored.toSize() : oldSize;
    container->setProperty(laidOut, now);
    if (base.isValid() && !base.isEmpty() && base != now && AnchorsSuspendedCount == 0) {
        const int dx = now.width() - base.width();
        const int dy = now.height() - base.height();
        for (QObject* o : container->children()) {
            TControl* c = AsControl(o);
            if (!c || c->Align() != alNone || c->Widget()->isWindow())
                continue;
            const TAnchors a = c->Anchors();
            if (a == (akLeft | akTop))
                continue;
            QRect g = c->BoundsRect();
            if (a & akRight) {
                if (a & akLeft)
                    g.setWidth(std::max(0, g.width() + dx));
                else
                    g.moveLeft(g.left() + dx);
            } else if (!(a & akLeft)) {
                g.moveLeft(g.left() + dx / 2);
            }
            if (a & akBottom) {
                if (a & akTop)
                    g.setHeight(std::max(0, g.height() + dy));
                else
                    g.moveTop(g.top() + dy);
            } else if (!(a & akTop)) {
                g.moveTop(g.top() + dy / 2);
            }
            ApplyGeometry(c->Widget(), g);
        }
    }
    AlignControls(container);
}

// ---------------------------------------------------------------------------------------------------
// Events of the controls' widgets

bool TVclEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    QWidget* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Resize: {
        ResizeContainer(w, static_cast<QResizeEvent*>(event)->oldSize());
        TControl* c = AsControl(w);
        // A scroll box tells of its new size itself, once its view area has it too.
        if (c && c->OnResize && !dynamic_cast<TScrollBox*>(w))
            SafeEvent(c, [c] { c->OnResize(c); });
        return false;
    }
    case QEvent::ChildRemoved:
        AlignControls(w);
        return false;
    case QEvent::FocusIn:
        // A list or grid without a current row keeps it so when it takes the focus (the row under the
        // focus is chosen by the keys or the mouse, not by entering the control).
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !view->currentIndex().isValid() && AsControl(w)) {
            view->viewport()->update();
            return true;
        }
        return false;
    case QEvent::ShowToParent:
    case QEvent::HideToParent: {
        TControl* c = AsControl(w);
        if (c && !w->isWindow() && (c->Align() != alNone))
            AlignControls(w->parentWidget());
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        TControl* c = ControlOf(w);
        if (!c)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        const TMouseButton b = me->button() == Qt::RightButton ? mbRight : me->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
        const QPoint p = c->Widget()->mapFromGlobal(me->globalPosition().toPoint());
        const TShiftState ss = ShiftStateFromQt(me->modifiers(), me->buttons()) | (dbl ? TShiftState(ssDouble) : TShiftState(0));
        if (c->OnMouseDown)
            SafeEvent(c, [&] { c->OnMouseDown(c, b, ss, p.x(), p.y()); });
        if (dbl && c->OnDblClick)
            SafeEvent(c, [c] { c->OnDblClick(c); });
        c->d->Pressed = !dbl && me->button() == Qt::LeftButton;
        return false;
    }
    case QEvent::MouseButtonRelease: {
        TControl* c = ControlOf(w);
        if (!c)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const TMouseButton b = me->button() == Qt::RightButton ? mbRight : me->button() == Qt::MiddleButton ? mbMiddle : mbLeft;
        const QPoint p = c->Widget()->mapFromGlobal(me->globalPosition().toPoint());
        if (c->OnMouseUp)
            SafeEvent(c, [&] { c->OnMouseUp(c, b, ShiftStateFromQt(me->modifiers(), me->buttons()), p.x(), p.y()); });
        const bool click = c->d->Pressed && me->button() == Qt::LeftButton && c->Widget()->rect().contains(p);
        c->d->Pressed = false;
        if (click && c->ClickOnMouseUp() && w == c->Widget())
            SafeEvent(c, [c] { c->Click(); });
        return false;
    }
    case QEvent::MouseMove: {
        TControl* c = ControlOf(w);
        if (c && c->OnMouseMove) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint p = c->Widget()->mapFromGlobal(me->globalPosition().toPoint());
            SafeEvent(c, [&] { c->OnMouseMove(c, ShiftStateFromQt(me->modifiers(), me->buttons()), p.x(), p.y()); });
        }
        return false;
    }
    case QEvent::ContextMenu: {
        TControl* c = ControlOf(w);
        TPopupMenu* menu = c ? c->PopupMenu() : nullptr;
        if (!menu || !menu->AutoPopup())
            return false;
        const QPoint g = static_cast<QContextMenuEvent*>(event)->globalPos();
        menu->SetPopupComponent(c);
        menu->Popup(g.x(), g.y());
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// Keys: dialog keys, key preview and the controls' own key handlers

namespace {

bool IsAncestorOf(QWidget* ancestor, QWidget* w)
{
    return ancestor && w && ancestor != w && ancestor->isAncestorOf(w);
}

} // namespace

bool TVclEvents::HandleKey(QWidget* receiver, QKeyEvent* e)
{
    if (Synthetic)
        return false;
    // A key event that a child ignored travels on to its parents; it is handled once, at the first
    // widget that received it.
    if (e == LastKeyEvent && e->timestamp() == LastTimestamp && LastReceiver && IsAncestorOf(receiver, LastReceiver))
        return false;
    LastKeyEvent = e;
    LastTimestamp = e->timestamp();
    LastReceiver = receiver;

    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return false; // moving the focus is the window's own business
    TControl* ctl = ControlOf(receiver);
    if (!ctl) {
        // F1 on a widget of a window that names its help context (the main window's tool bar).
        if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_F1 && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            if (const int context = HelpContextOf(receiver)) {
                Application->HelpContext(context);
                return true;
            }
        }
        return false;
    }
    TForm* form = ctl->ParentForm();
    if (!form && dynamic_cast<TForm*>(ctl))
        form = static_cast<TForm*>(ctl);
    const Word vk = QtKeyToVK(e->key(), e->modifiers());
    const TShiftState shift = ShiftStateFromQt(e->modifiers());
    const bool helpKey = e->type() == QEvent::KeyPress && vk == VK_F1 && (shift & (ssShift | ssAlt | ssCtrl)) == 0;
    if (form && receiver->window() != static_cast<QWidget*>(form)) {
        // Keys of a pop-up (a combo box's list) or of a form docked in another stay with them; F1
        // still opens the help of the control.
        if (helpKey) {
            Application->HelpContext(HelpContextOf(ctl->Widget()));
            return true;
        }
        return false;
    }
    TControl* formCtl = form;
    const bool preview = form && form->KeyPreview() && formCtl != ctl;

    if (e->type() == QEvent::KeyRelease) {
        if (e->isAutoRepeat() || !vk)
            return false;
        Word key = vk;
        if (preview && form->OnKeyUp)
            SafeEvent(form, [&] { form->OnKeyUp(form, key, shift); });
        if (key && ctl->OnKeyUp)
            SafeEvent(ctl, [&] { ctl->OnKeyUp(ctl, key, shift); });
        return key == 0;
    }

    // Enter and Escape first go to the buttons, unless the focused control uses them itself.
    if (form && (vk == VK_RETURN || vk == VK_ESCAPE) && (shift & (ssShift | ssAlt | ssCtrl)) == 0
        && !ctl->WantsKey(vk)) {
        if (form->DialogKey(vk, receiver))
            return true;
    }
    if (vk) {
        Word key = vk;
        if (preview && form->OnKeyDown)
            SafeEvent(form, [&] { form->OnKeyDown(form, key, shift); });
        if (key && ctl->OnKeyDown)
            SafeEvent(ctl, [&] { ctl->OnKeyDown(ctl, key, shift); });
        if (key == 0)
            return true;
        // F1 that no handler took: the help of the focused control, else of the nearest parent
        // (the form at last) that names one.
        if (helpKey && key == VK_F1) {
            Application->HelpContext(HelpContextOf(ctl->Widget()));
            return true;
        }
    }
    const QChar ch = KeyChar(e);
    if (ch.isNull() || (shift & (ssCtrl | ssAlt)) == ssCtrl)
        return false;
    QChar key = ch;
    if (preview && form->OnKeyPress)
        SafeEvent(form, [&] { form->OnKeyPress(form, key); });
    if (!key.isNull() && ctl->OnKeyPress)
        SafeEvent(ctl, [&] { ctl->OnKeyPress(ctl, key); });
    if (key.isNull())
        return true;
    if (key != ch) {
        // A handler changed the character: the control gets the new one instead.
        QKeyEvent changed(QEvent::KeyPress, QtKeyForChar(key), e->modifiers() & ~Qt::KeypadModifier,
                          key == QChar(13) || key == QChar(10) || key == QChar(27) || key == QChar(8) ? QString() : QString(key));
        Synthetic = true;
        QCoreApplication::sendEvent(receiver, &changed);
        Synthetic = false;
        return true;
    }
    return false;
}

void SimulateKey(QWidget* target, Word key, TShiftState shift, QChar ch)
{
    if (!target)
        return;
    TVclEvents* events = TVclEvents::Instance();
    const int qtKey = VKToQtKey(key);
    Qt::KeyboardModifiers mods = ShiftStateToQt(shift);
    if (IsKeypadKey(key))
        mods |= Qt::KeypadModifier;
    QString text;
    if (!ch.isNull())
        text = QString(ch);
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QCoreApplication::sendEvent(target, &press);
        events->LastKeyEvent = nullptr;
    }
    {
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QCoreApplication::sendEvent(target, &release);
        events->LastKeyEvent = nullptr;
    }
}

void SimulateTyping(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        const QChar u = c.toUpper();
        Word vk = 0;
        if ((u >= QLatin1Char('A') && u <= QLatin1Char('Z')) || (u >= QLatin1Char('0') && u <= QLatin1Char('9')))
            vk = Word(u.unicode());
        else if (c == QLatin1Char(' '))
            vk = VK_SPACE;
        else if (c == QChar(13) || c == QChar(10))
            vk = VK_RETURN;
        const TShiftState shift = c.isUpper() ? TShiftState(ssShift) : TShiftState(0);
        if (vk)
            SimulateKey(target, vk, shift, c == QChar(10) ? QChar(13) : c);
        else {
            // A character without a key code of its own still types.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(target, &press);
            TVclEvents::Instance()->LastKeyEvent = nullptr;
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(target, &release);
            TVclEvents::Instance()->LastKeyEvent = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// OnEnter and OnExit: when the focus moves to another control of a form, the controls left fire
// OnExit (the innermost first) and the controls entered fire OnEnter (the outermost first).

// The control last entered in each window that is no form (the main window, with a form's panel
// docked in it): its controls enter and exit as a form's do.
namespace {
QPointer<QWidget>& EnteredInWindow(QWidget* window)
{
    static QHash<const QWidget*, QPointer<QWidget>> entered;
    if (!entered.contains(window))
        QObject::connect(window, &QObject::destroyed, [window] { entered.remove(window); });
    return entered[window];
}
} // namespace

void TVclEvents::FocusChanged(QWidget* now)
{
    if (!now)
        return;
    TForm* form = FormOf(now);
    QWidget* formW = form ? static_cast<QWidget*>(form) : now->window();
    if (!formW)
        return;
    QPointer<QWidget>& entered = form ? form->FEntered : EnteredInWindow(formW);
    TControl* newCtl = ControlOf(now);
    QWidget* newW = newCtl ? newCtl->Widget() : nullptr;
    QWidget* oldW = entered;
    if (oldW == newW)
        return;
    entered = newW;
    auto chain = [formW](QWidget* from) {
        std::vector<QPointer<QWidget>> list;
        for (QWidget* w = from; w && w != formW && !w->isWindow(); w = w->parentWidget())
            if (AsControl(w))
                list.emplace_back(w);
        return list;
    };
    std::vector<QPointer<QWidget>> oldChain = chain(oldW), newChain = chain(newW);
    while (!oldChain.empty() && !newChain.empty() && oldChain.back() == newChain.back()) {
        oldChain.pop_back();
        newChain.pop_back();
    }
    for (const QPointer<QWidget>& w : oldChain) {
        TControl* c = w ? AsControl(w) : nullptr;
        if (c && c->OnExit)
            SafeEvent(c, [c] { c->OnExit(c); });
    }
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
        TControl* c = *it ? AsControl(*it) : nullptr;
        if (c && c->OnEnter)
            SafeEvent(c, [c] { c->OnEnter(c); });
    }
}

// ---------------------------------------------------------------------------------------------------
// TControl

TControl::TControl(QWidget* self)
    : FWidget(self), d(std::make_unique<TControlPrivate>())
{
    d->Seq = TControlPrivate::NextSeq();
    TVclEvents* events = TVclEvents::Instance();
    self->installEventFilter(events);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(self))
        area->viewport()->installEventFilter(events);
    // A mouse event belongs to the control under the mouse, never to the controls around it.
    self->setAttribute(Qt::WA_NoMousePropagation);
    // The form the control is created on owns it.
    for (QWidget* w = self->parentWidget(); w; w = w->parentWidget()) {
        TControl* c = AsControl(w);
        if (c && c->OwnsControls()) {
            SetOwner(c);
            break;
        }
        if (w->isWindow())
            break;
    }
    // A control created on a shown container shows at once, as one created before the container is
    // shown does with it.
    if (self->parentWidget() && self->parentWidget()->isVisible())
        self->setVisible(true);
}

TControl::~TControl()
{
    BeginDestroy();
    if (TAction* a = Action())
        a->RemoveClient(this);
    TVclEvents* events = TVclEvents::Instance();
    FWidget->removeEventFilter(events);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(FWidget))
        area->viewport()->removeEventFilter(events);
}

QString TControl::Name() const
{
    return FWidget->objectName();
}

void TControl::SetName(const QString& name)
{
    FWidget->setObjectName(name);
}

TControl* TControl::Parent() const
{
    for (QWidget* w = FWidget->parentWidget(); w; w = w->parentWidget()) {
        if (TControl* c = AsControl(w))
            return c;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QWidget* TControl::ParentWidget() const
{
    TControl* p = Parent();
    return p ? p->Widget() : FWidget->parentWidget();
}

void TControl::SetParent(QWidget* parent)
{
    QWidget* target = ClientOf(parent);
    if (target == FWidget->parentWidget())
        return;
    const bool visible = Visible();
    QWidget* old = FWidget->parentWidget();
    const QRect g = BoundsRect();
    FWidget->setParent(target);
    FWidget->setGeometry(g);
    if (target)
        FWidget->setVisible(visible);
    if (!Owner() && target)
        if (TForm* f = FormOf(target))
            SetOwner(f);
    if (old)
        AlignControls(old);
    if (target)
        AlignControls(target);
}

TForm* TControl::ParentForm() const
{
    QWidget* w = FWidget->isWindow() ? nullptr : FWidget->parentWidget();
    return w ? FormOf(w) : nullptr;
}

int TControl::ControlCount() const
{
    int n = 0;
    for (QObject* o : ClientWidget()->children())
        if (AsControl(o) && !static_cast<QWidget*>(o)->isWindow())
            ++n;
    return n;
}

TControl* TControl::Controls(int index) const
{
    int n = 0;
    for (QObject* o : ClientWidget()->children()) {
        TControl* c = AsControl(o);
        if (c && !c->Widget()->isWindow() && n++ == index)
            return c;
    }
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TControl::Left() const
{
    BoundsNeeded();
    return FWidget->x();
}

int TControl::Top() const
{
    BoundsNeeded();
    return FWidget->y();
}

int TControl::Width() const
{
    BoundsNeeded();
    return FWidget->width();
}

int TControl::Height() const
{
    BoundsNeeded();
    return FWidget->height();
}

void TControl::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TControl::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void TControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

void TControl::SetReplacement(TControl* replacement)
{
    d->Replacement = replacement ? replacement->Widget() : nullptr;
    if (replacement)
        FWidget->hide();
}

TControl* TControl::Replacement() const
{
    return d->Replacement ? dynamic_cast<TControl*>(d->Replacement.data()) : nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    BoundsReplaced();
    if (TControl* r = Replacement())
        r->SetBounds(left, top, width, height);
    const TSizeConstraints& c = d->Constraints;
    if (c.MinWidth > 0)
        width = std::max(width, c.MinWidth);
    if (c.MaxWidth > 0)
        width = std::min(width, c.MaxWidth);
    if (c.MinHeight > 0)
        height = std::max(height, c.MinHeight);
    if (c.MaxHeight > 0)
        height = std::min(height, c.MaxHeight);
    if (FWidget->isWindow()) {
        const QSize old = FWidget->size();
        // The size first: a resize gives the window system the place Qt holds, which is not yet the
        // new one while the window system places the frame.
        ResizeWindow(QSize(std::max(0, width), std::max(0, height)));
        MoveWindowFrame(FWidget, QPoint(left, top));
        if (!FWidget->isVisible() && old != FWidget->size())
            TVclEvents::ResizeContainer(FWidget, old);
    } else {
        ApplyGeometry(FWidget, QRect(left, top, std::max(0, width), std::max(0, height)));
        if (FWidget->parentWidget())
            AlignControls(FWidget->parentWidget());
    }
}

void TControl::ResizeWindow(const QSize& size)
{
    FWidget->resize(size);
}

QRect TControl::BoundsRect() const
{
    BoundsNeeded();
    return FWidget->geometry();
}

int TControl::ClientWidth() const { return ClientRect().width(); }
int TControl::ClientHeight() const { return ClientRect().height(); }
void TControl::SetClientWidth(int width) { SetWidth(width + (Width() - ClientWidth())); }
void TControl::SetClientHeight(int height) { SetHeight(height + (Height() - ClientHeight())); }

QRect TControl::ClientRect() const
{
    BoundsNeeded();
    return FWidget->contentsRect();
}

TAlign TControl::Align() const { return d->Align; }

void TControl::SetAlign(TAlign align)
{
    if (d->Align == align)
        return;
    BoundsNeeded();
    const TAlign previous = d->Align;
    d->Align = align;
    AlignChanged(previous);
    if (FWidget->parentWidget())
        AlignControls(FWidget->parentWidget());
}

TAnchors TControl::Anchors() const { return d->Anchors; }
void TControl::SetAnchors(TAnchors anchors) { d->Anchors = anchors; }
TSizeConstraints TControl::Constraints() const { return d->Constraints; }

void TControl::SetConstraints(const TSizeConstraints& constraints)
{
    d->Constraints = constraints;
    FWidget->setMinimumSize(constraints.MinWidth, constraints.MinHeight);
    FWidget->setMaximumSize(constraints.MaxWidth > 0 ? constraints.MaxWidth : QWIDGETSIZE_MAX,
                            constraints.MaxHeight > 0 ? constraints.MaxHeight : QWIDGETSIZE_MAX);
}

void TControl::Realign()
{
    AlignControls(ClientWidget());
}

bool TControl::Visible() const
{
    if (TControl* r = Replacement())
        return r->Visible();
    if (!FWidget->parentWidget())
        return OwnsControls() ? FWidget->isVisible() : d->ExplicitVisible;
    // Hidden only when hidden on purpose: the controls of a form that is not shown yet are visible.
    return !(FWidget->testAttribute(Qt::WA_WState_ExplicitShowHide) && FWidget->testAttribute(Qt::WA_WState_Hidden));
}

void TControl::SetVisible(bool visible)
{
    d->ExplicitVisible = visible;
    if (TControl* r = Replacement()) {
        r->SetVisible(visible); // this one stays hidden
        return;
    }
    if (FWidget->parentWidget() || OwnsControls())
        FWidget->setVisible(visible);
}

bool TControl::Showing() const { return FWidget->isVisible(); }
bool TControl::Enabled() const { return !FWidget->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool enabled)
{
    FWidget->setEnabled(enabled);
    if (TControl* r = Replacement())
        r->SetEnabled(enabled);
}

QString TControl::Hint() const { return d->Hint; }

void TControl::SetHint(const QString& hint)
{
    if (TControl* r = Replacement())
        r->SetHint(hint);
    d->Hint = hint;
    // "short|long": the short part is the tool tip. A record scrolled to sets its hint again; the
    // widget hears of a change only.
    const QString tip = d->ShowHint ? hint.section(QLatin1Char('|'), 0, 0) : QString();
    if (FWidget->toolTip() != tip)
        FWidget->setToolTip(tip);
}

bool TControl::ShowHint() const { return d->ShowHint; }

void TControl::SetShowHint(bool show)
{
    d->ShowHint = show;
    SetHint(d->Hint);
}

QPoint TControl::ClientToScreen(const QPoint& point) const
{
    return FWidget->mapToGlobal(point);
}

QPoint TControl::ScreenToClient(const QPoint& point) const
{
    return FWidget->mapFromGlobal(point);
}

TColor TControl::Color() const
{
    if (!d->ParentColor)
        return d->Color;
    if (TControl* p = Parent())
        return p->Color();
    return d->Color == clDefault ? clBtnFace : d->Color;
}

void TControl::SetColor(TColor color)
{
    d->Color = color;
    d->ParentColor = false;
    QPalette p = FWidget->palette();
    p.setColor(FWidget->backgroundRole(), ColorToQColor(color));
    FWidget->setPalette(p);
    FWidget->setAutoFillBackground(color != clNone);
}

bool TControl::ParentColor() const { return d->ParentColor; }

void TControl::SetParentColor(bool parentColor)
{
    d->ParentColor = parentColor;
    if (parentColor) {
        QPalette p = FWidget->palette();
        QPalette base = FWidget->parentWidget() ? FWidget->parentWidget()->palette() : QApplication::palette();
        p.setColor(FWidget->backgroundRole(), base.color(FWidget->backgroundRole()));
        FWidget->setPalette(p);
        FWidget->setAutoFillBackground(false);
    }
}

TFont TControl::Font() const
{
    return TFont::FromQFont(FWidget->font(), d->FontColorSet ? d->FontColor : clWindowText);
}

void TControl::SetFont(const TFont& font)
{
    d->ParentFont = false;
    FWidget->setFont(font.ToQFont());
    d->FontColor = font.Color;
    d->FontColorSet = true;
    // The font colour is the text of an enabled control; a disabled one (and every control inside
    // it) keeps the desktop's grey text, as it does with any font.
    QPalette p = FWidget->palette();
    const QColor c = ColorToQColor(font.Color);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, c);
    FWidget->setPalette(p);
}

bool TControl::ParentFont() const { return d->ParentFont; }

void TControl::SetParentFont(bool parentFont)
{
    d->ParentFont = parentFont;
    if (parentFont) {
        FWidget->setFont(QFont());
        FWidget->setAttribute(Qt::WA_SetFont, false);
    }
}

TCursor TControl::Cursor() const { return d->Cursor; }

void TControl::SetCursor(TCursor cursor)
{
    d->Cursor = cursor;
    if (cursor == crDefault)
        FWidget->unsetCursor();
    else
        FWidget->setCursor(CursorToShape(cursor));
}

namespace {

// The sibling controls of a parent in the order the focus visits them.
std::vector<QWidget*> TabSiblings(QWidget* parent)
{
    std::vector<QWidget*> list;
    if (!parent)
        return list;
    for (QObject* o : parent->children())
        if (TControl* c = AsControl(o); c && !c->Widget()->isWindow())
            list.push_back(c->Widget());
    if (list.size() < 2)
        return list;
    // Follow the window's focus chain to find their order.
    std::vector<QWidget*> ordered;
    QWidget* start = parent->window();
    QWidget* w = start;
    int guard = 0;
    do {
        w = w->nextInFocusChain();
        if (std::find(list.begin(), list.end(), w) != list.end()
            && std::find(ordered.begin(), ordered.end(), w) == ordered.end())
            ordered.push_back(w);
    } while (w != start && ++guard < 100000);
    for (QWidget* x : list)
        if (std::find(ordered.begin(), ordered.end(), x) == ordered.end())
            ordered.push_back(x);
    return ordered;
}

} // namespace

int TControl::TabOrder() const
{
    const std::vector<QWidget*> list = TabSiblings(FWidget->parentWidget());
    auto it = std::find(list.begin(), list.end(), FWidget);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TControl::SetTabOrder(int order)
{
    std::vector<QWidget*> list = TabSiblings(FWidget->parentWidget());
    auto it = std::find(list.begin(), list.end(), FWidget);
    if (it == list.end())
        return;
    list.erase(it);
    order = std::clamp(order, 0, int(list.size()));
    list.insert(list.begin() + order, FWidget);
    for (size_t i = 1; i < list.size(); ++i)
        QWidget::setTabOrder(list[i - 1], list[i]);
}

bool TControl::TabStop() const { return FWidget->focusPolicy() & Qt::TabFocus; }

void TControl::SetTabStop(bool tabStop)
{
    if (tabStop)
        FWidget->setFocusPolicy(Qt::StrongFocus);
    else if (FWidget->focusPolicy() != Qt::NoFocus)
        FWidget->setFocusPolicy(Qt::ClickFocus);
}

int TControl::HelpContext() const { return d->HelpContext; }

int HelpContextOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (const TControl* c = AsControl(w); c && c->HelpContext() != 0)
            return c->HelpContext();
        if (const int context = w->property(HelpContextProperty).toInt(); context != 0)
            return context;
        if (w->isWindow())
            break;
    }
    return 0;
}
void TControl::SetHelpContext(int context) { d->HelpContext = context; }

TPopupMenu* TControl::PopupMenu() const
{
    return d->Popup ? dynamic_cast<TPopupMenu*>(d->Popup.data()) : nullptr;
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    d->Popup = menu;
}

TAction* TControl::Action() const
{
    return d->Action ? dynamic_cast<TAction*>(d->Action.data()) : nullptr;
}

void TControl::SetAction(TAction* action)
{
    if (TAction* old = Action())
        old->RemoveClient(this);
    d->Action = action;
    if (action) {
        action->AddClient(this);
        ActionChanged();
    }
}

void TControl::ActionChanged()
{
    TAction* a = Action();
    if (!a)
        return;
    SetText(a->Caption());
    SetEnabled(a->Enabled());
    SetVisible(a->Visible());
    SetHint(a->Hint());
}

QString TControl::Text() const { return QString(); }
void TControl::SetText(const QString&) {}

bool TControl::CanFocus() const
{
    for (QWidget* w = FWidget; w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_ForceDisabled))
            return false;
        if (w->isWindow())
            break;
        if (w->isHidden())
            return false;
    }
    return FWidget->focusPolicy() != Qt::NoFocus;
}

bool TControl::Focused() const
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == FWidget || ControlOf(f) == this);
}

void TControl::SetFocus()
{
    if (!CanFocus())
        return;
    FWidget->setFocus(Qt::OtherFocusReason);
    // A window that is not active does not move the focus yet; the form follows the new control as
    // if it had.
    if (QApplication::focusWidget() != FWidget && FWidget->window()->isVisible() && !FWidget->window()->isActiveWindow())
        TVclEvents::Instance()->FocusChanged(FWidget);
}

void TControl::Invalidate() { FWidget->update(); }
void TControl::Repaint() { FWidget->repaint(); }
void TControl::BringToFront() { FWidget->raise(); }
void TControl::SendToBack() { FWidget->lower(); }

void TControl::Click()
{
    if (TAction* a = Action(); a && !OnClick) {
        a->Execute();
        return;
    }
    if (OnClick)
        OnClick(this);
}

bool TControl::WantsKey(Word) const { return false; }

// ---------------------------------------------------------------------------------------------------

TControl* ControlOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (TControl* c = AsControl(w))
            return c;
    return nullptr;
}

TForm* FormOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* f = dynamic_cast<TForm*>(w))
            return f;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

void WatchContainer(QWidget* container)
{
    container->installEventFilter(TVclEvents::Instance());
}

QWidget* ClientOf(QWidget* parent)
{
    if (TControl* c = AsControl(parent))
        return c->ClientWidget();
    return parent;
}

QList<QWidget*> ChildWidgets(QWidget* parent, bool recursive)
{
    if (!parent)
        return {};
    return parent->findChildren<QWidget*>(QString(), recursive ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly);
}

TControl* FindControlByName(QWidget* root, const QString& name)
{
    if (!root || name.isEmpty())
        return nullptr;
    if (TControl* c = AsControl(root)) {
        if (TComponent* found = c->FindComponent(name))
            if (auto* fc = dynamic_cast<TControl*>(found))
                return fc;
    }
    const QList<QWidget*> all = root->findChildren<QWidget*>(name);
    for (QWidget* w : all)
        if (TControl* c = AsControl(w))
            return c;
    return nullptr;
}
