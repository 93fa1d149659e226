#include "tests/Support/DesktopKeys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

extern char** environ;

namespace DesktopKeys {

namespace {

// Marks the child run of a desktop test, so that a child on a display that has no window manager
// (a failed start) does not start a desktop of its own.
constexpr const char* ChildMark = "TAV_DESKTOP_KEYS_CHILD";

// ---------------------------------------------------------------------------------------------------
// The virtual display with its window manager, one per test process.

// A program started with its output thrown away, ended with its parent (a test process that
// crashes leaves no display behind). The argument lists and environment are made before the fork:
// the child only calls what a forked child of a threaded program may call.
pid_t Start(const QString& program, const QStringList& arguments, const QStringList& environment, int keepFd = -1)
{
    std::vector<QByteArray> args{QFile::encodeName(program)};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> env;
    for (const QString& e : environment)
        env.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // Every other descriptor of the test process stays with it.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

void End(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        QThread::msleep(20);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

QStringList EnvironmentWith(const QHash<QString, QString>& values)
{
    QStringList env;
    for (char** e = environ; *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        if (!values.contains(entry.section(QLatin1Char('='), 0, 0)))
            env << entry;
    }
    for (auto it = values.begin(); it != values.end(); ++it)
        env << it.key() + QLatin1Char('=') + it.value();
    return env;
}

class TDesktop {
public:
    ~TDesktop()
    {
        End(FManager);
        End(FServer);
    }

    // The desktop, started at the first call; nullptr with the reason when it cannot be.
    static TDesktop* Get(QString& why)
    {
        static std::unique_ptr<TDesktop> desktop;
        static QString failure;
        if (!desktop && failure.isEmpty()) {
            auto d = std::make_unique<TDesktop>();
            failure = d->Begin();
            if (failure.isEmpty())
                desktop = std::move(d);
        }
        why = failure;
        return desktop.get();
    }

    QString DisplayName;
    QString Work;

private:
    QString Begin()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (server.isEmpty() || manager.isEmpty())
            return QStringLiteral("%1 not installed (tools/packages.txt names xvfb and openbox): the keys cannot be pressed through an X server")
                .arg(server.isEmpty() ? QStringLiteral("Xvfb") : QStringLiteral("openbox"));
        const QString home = qEnvironmentVariable("HOME", QDir::tempPath());
        Work = QDir(home).filePath(QStringLiteral("desktop"));
        QDir().mkpath(Work + QStringLiteral("/manager"));

        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return QStringLiteral("no pipe for Xvfb's display number");
        FServer = Start(server,
                        {QStringLiteral("-displayfd"), QString::number(pipeFds[1]), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1600x1000x24"), QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")},
                        EnvironmentWith({}), pipeFds[1]);
        close(pipeFds[1]);
        QByteArray number;
        pollfd p{pipeFds[0], POLLIN, 0};
        const QDeadlineTimer deadline(15000);
        while (!number.endsWith('\n') && !deadline.hasExpired()) {
            if (poll(&p, 1, int(std::max<qint64>(1, deadline.remainingTime()))) <= 0)
                break;
            char c;
            if (read(pipeFds[0], &c, 1) != 1)
                break;
            number += c;
        }
        close(pipeFds[0]);
        number = number.trimmed();
        if (number.isEmpty()) {
            End(FServer);
            return QStringLiteral("Xvfb did not start (no display number within 15 s)");
        }
        DisplayName = QLatin1Char(':') + QString::fromLatin1(number);

        FManager = Start(manager, {},
                         EnvironmentWith({{QStringLiteral("DISPLAY"), DisplayName},
                                          {QStringLiteral("HOME"), Work + QStringLiteral("/manager")},
                                          {QStringLiteral("XDG_CONFIG_HOME"), Work + QStringLiteral("/manager/config")}}));
        // The manager is ready once it has named itself on the root window.
        ::Display* x = XOpenDisplay(DisplayName.toLatin1().constData());
        if (!x) {
            End(FManager);
            End(FServer);
            return QStringLiteral("the display %1 of Xvfb does not open").arg(DisplayName);
        }
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
        bool ready = false;
        const QDeadlineTimer managerDeadline(15000);
        while (!ready && !managerDeadline.hasExpired()) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success
                && data) {
                ready = count > 0;
                XFree(data);
            }
            if (!ready)
                QThread::msleep(50);
        }
        XCloseDisplay(x);
        if (!ready) {
            End(FManager);
            End(FServer);
            return QStringLiteral("openbox did not take the display %1 within 15 s").arg(DisplayName);
        }
        return QString();
    }

    pid_t FServer = 0;
    pid_t FManager = 0;
};

// A picture of a display's whole screen, read through Xlib (the test process itself draws headless).
bool SaveDisplay(const QString& display, const QString& file)
{
    ::Display* x = XOpenDisplay(display.toLatin1().constData());
    if (!x)
        return false;
    const Window root = DefaultRootWindow(x);
    XWindowAttributes a;
    XGetWindowAttributes(x, root, &a);
    XImage* image = XGetImage(x, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    bool saved = false;
    if (image) {
        QImage picture(a.width, a.height, QImage::Format_RGB32);
        for (int y = 0; y < a.height; ++y)
            for (int xx = 0; xx < a.width; ++xx)
                picture.setPixel(xx, y, QRgb(XGetPixel(image, xx, y)) | 0xFF000000u);
        saved = picture.save(file);
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return saved;
}

// ---------------------------------------------------------------------------------------------------
// The keyboard: XTest on a connection of its own; the program's own connection is watched for the
// events the keys made.

::Display* Keyboard()
{
    static ::Display* display = [] {
        ::Display* d = XOpenDisplay(nullptr);
        int event, error, major, minor;
        if (d && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
            XCloseDisplay(d);
            return static_cast<::Display*>(nullptr);
        }
        return d;
    }();
    return display;
}

// Counts the key events the window system layer read from the X server, before any window gets them.
class TKeyEvents : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & 0x7F;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE)
            ++Count;
        return false;
    }
    int Count = 0;
};

TKeyEvents& KeyEvents()
{
    static TKeyEvents* events = [] {
        auto* e = new TKeyEvents;
        QCoreApplication::instance()->installNativeEventFilter(e);
        return e;
    }();
    return *events;
}

KeySym SymOf(const QString& name)
{
    static const QHash<QString, const char*> names = {
        {QStringLiteral("ctrl"), "Control_L"},   {QStringLiteral("control"), "Control_L"}, {QStringLiteral("shift"), "Shift_L"},
        {QStringLiteral("alt"), "Alt_L"},        {QStringLiteral("enter"), "Return"},      {QStringLiteral("return"), "Return"},
        {QStringLiteral("esc"), "Escape"},       {QStringLiteral("escape"), "Escape"},     {QStringLiteral("tab"), "Tab"},
        {QStringLiteral("space"), "space"},      {QStringLiteral("backspace"), "BackSpace"}, {QStringLiteral("delete"), "Delete"},
        {QStringLiteral("del"), "Delete"},       {QStringLiteral("insert"), "Insert"},     {QStringLiteral("ins"), "Insert"},
        {QStringLiteral("home"), "Home"},        {QStringLiteral("end"), "End"},           {QStringLiteral("pgup"), "Prior"},
        {QStringLiteral("pageup"), "Prior"},     {QStringLiteral("pgdown"), "Next"},       {QStringLiteral("pagedown"), "Next"},
        {QStringLiteral("up"), "Up"},            {QStringLiteral("down"), "Down"},         {QStringLiteral("left"), "Left"},
        {QStringLiteral("right"), "Right"},      {QStringLiteral("menu"), "Menu"}};
    if (name.size() == 1) {
        const char16_t u = name.at(0).unicode();
        return u >= 0x20 && u <= 0xFF ? KeySym(u) : KeySym(0x01000000 | u);
    }
    if (const auto it = names.constFind(name.toLower()); it != names.constEnd())
        return XStringToKeysym(it.value());
    return XStringToKeysym(name.toLatin1().constData());
}

struct TPressed {
    QString Name;
    KeyCode Code = 0;
    bool Shifted = false;   // the symbol is on the key's shifted level
};

bool CodeOf(::Display* x, const QString& name, TPressed& key)
{
    key.Name = name;
    const KeySym sym = SymOf(name);
    if (sym == NoSymbol)
        return false;
    key.Code = XKeysymToKeycode(x, sym);
    if (!key.Code)
        return false;
    key.Shifted = XkbKeycodeToKeysym(x, key.Code, 0, 0) != sym && XkbKeycodeToKeysym(x, key.Code, 0, 1) == sym;
    return true;
}

// The child's home, where a failed key leaves its picture of the screen.
QString PictureFile(const QString& what)
{
    const QString home = qEnvironmentVariable("HOME", QDir::tempPath());
    return QDir(home).filePath(what + QStringLiteral(".png"));
}

// Presses the keys down in order and lets them up in reverse; returns once the program has read
// every event they made and its event loop has handled them.
void Send(const std::vector<TPressed>& keys, const QString& what)
{
    ::Display* x = Keyboard();
    if (!x) {
        ADD_FAILURE() << "no X display with the XTest extension to press " << what.toStdString() << " on";
        return;
    }
    TKeyEvents& events = KeyEvents();
    if (!WaitUntil([] { return QApplication::activeWindow() != nullptr; }, 5000)) {
        const QString picture = PictureFile(QStringLiteral("no-window-has-the-keyboard"));
        SaveScreen(picture);
        ADD_FAILURE() << "no window of this program has the keyboard to press " << what.toStdString() << " in (the screen: "
                      << picture.toStdString() << ")";
        return;
    }
    const int before = events.Count;
    for (const TPressed& k : keys) {
        XTestFakeKeyEvent(x, k.Code, True, CurrentTime);
        XSync(x, False);
        QThread::msleep(2);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        XTestFakeKeyEvent(x, it->Code, False, CurrentTime);
        XSync(x, False);
        // The same key pressed again at once would read as the key held down (its repeat).
        QThread::msleep(3);
    }
    const int expected = before + 2 * int(keys.size());
    if (!WaitUntil([&] { return events.Count >= expected; }, 5000)) {
        const QString picture = PictureFile(QStringLiteral("keys-not-delivered"));
        SaveScreen(picture);
        ADD_FAILURE() << what.toStdString() << ": " << (events.Count - before) << " of " << (expected - before)
                      << " key events reached this program within 5 s (the screen: " << picture.toStdString() << ")";
        return;
    }
    // What the events started (a shortcut's command, a window that closes) runs before the caller
    // looks at its effect.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
}

struct TPending {
    std::function<bool()> Ready;
    QString Chord;
    QDeadlineTimer Deadline;
};

std::vector<TPending>& Pending()
{
    static std::vector<TPending> pending;
    return pending;
}

QTimer* PendingTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [] {
            auto& pending = Pending();
            for (size_t i = 0; i < pending.size(); ++i) {
                if (pending[i].Ready()) {
                    const QString chord = pending[i].Chord;
                    pending.erase(pending.begin() + long(i));
                    Press(chord);
                    return;
                }
                if (pending[i].Deadline.hasExpired()) {
                    const QString chord = pending[i].Chord;
                    pending.erase(pending.begin() + long(i));
                    ADD_FAILURE() << "the moment to press " << chord.toStdString() << " did not come";
                    return;
                }
            }
            if (pending.empty())
                timer->stop();
        });
    }
    return timer;
}

QString FileNameOf(const QString& test)
{
    QString name = test;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return name;
}

} // namespace

bool OnADesktop()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

void RunThisTestOnADesktop(int timeoutSeconds)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString test = QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name());
    if (!qEnvironmentVariableIsEmpty(ChildMark)) {
        ADD_FAILURE() << "the child run of " << test.toStdString() << " draws on no X display (QT_QPA_PLATFORM "
                      << qgetenv("QT_QPA_PLATFORM").constData() << ")";
        return;
    }
    QString why;
    TDesktop* desktop = TDesktop::Get(why);
    if (!desktop)
        GTEST_SKIP() << why.toStdString();

    // The child's home of its own (its fixture makes its own dataset); kept after a failure, with the
    // picture of the screen.
    const QString home = QDir(desktop->Work).filePath(FileNameOf(test));
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The layout check's records are the headless runs'; a run on a desktop writes none of them.
    for (const QString& key : env.keys())
        if (key.startsWith(QLatin1String("TAV_LAYOUT")) || key == QLatin1String("TAV_LARGER_FONT_SCALE") || key == QLatin1String("TAV_DESKTOP_CHECK")
            || key == QLatin1String("TAV_FRESH_HOME") || key.startsWith(QLatin1String("GTEST_")))
            env.remove(key);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), desktop->DisplayName);
    env.insert(QString::fromLatin1(ChildMark), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("TAV_MACHINE_DIR"), home + QStringLiteral("/machine"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QDir::currentPath());
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    if (!child.waitForStarted(30000)) {
        ADD_FAILURE() << "the child run of " << test.toStdString() << " did not start";
        return;
    }
    bool hung = false;
    if (!child.waitForFinished(timeoutSeconds * 1000)) {
        hung = true;
        SaveDisplay(desktop->DisplayName, QDir(home).filePath(QStringLiteral("screen-at-the-time-limit.png")));
        child.kill();
        child.waitForFinished(10000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    const QString ran = QStringLiteral("[ RUN      ] ") + test;
    const QString tail = output.mid(std::max<qsizetype>(0, output.indexOf(ran)));
    const auto shown = [&] {
        // The child's own lines of the test, at most the last 20,000 characters of them.
        return (tail.size() > 20000 ? QStringLiteral("...") + tail.right(20000) : tail).toStdString();
    };
    if (hung) {
        ADD_FAILURE() << test.toStdString() << " ran past " << timeoutSeconds << " s on the desktop " << desktop->DisplayName.toStdString()
                      << " (its screen then and its home: " << home.toStdString() << "):\n" << shown();
        return;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        ADD_FAILURE() << test.toStdString() << " failed on the desktop " << desktop->DisplayName.toStdString() << " (exit "
                      << (child.exitStatus() == QProcess::NormalExit ? QString::number(child.exitCode()) : QStringLiteral("by a signal")).toStdString()
                      << "; its home: " << home.toStdString() << "):\n" << shown();
        return;
    }
    if (tail.contains(QStringLiteral("[  SKIPPED ] ") + test)) {
        // The child's reason: the lines after "Skipped" up to the framework's line.
        QString reason = tail.section(QStringLiteral("Skipped\n"), 1).section(QStringLiteral("[  SKIPPED ]"), 0, 0).trimmed();
        GTEST_SKIP() << "on the desktop: " << reason.toStdString();
    }
    if (!tail.contains(QStringLiteral("[       OK ] ") + test)) {
        ADD_FAILURE() << "the child run of " << test.toStdString() << " did not run it:\n" << output.right(20000).toStdString();
        return;
    }
    QDir(home).removeRecursively();
}

void Press(const QString& chord)
{
    ::Display* x = Keyboard();
    if (!x) {
        ADD_FAILURE() << "no X display with the XTest extension to press " << chord.toStdString() << " on";
        return;
    }
    QStringList names;
    if (chord == QLatin1String("+"))
        names << chord;
    else {
        names = chord.split(QLatin1Char('+'), Qt::SkipEmptyParts);
        if (chord.endsWith(QLatin1String("++")))
            names << QStringLiteral("+");
    }
    std::vector<TPressed> keys;
    bool shiftHeld = false;
    for (const QString& n : names) {
        TPressed k;
        if (!CodeOf(x, n.trimmed(), k)) {
            ADD_FAILURE() << "no key on the keyboard types \"" << n.toStdString() << "\" (in " << chord.toStdString() << ")";
            return;
        }
        shiftHeld = shiftHeld || SymOf(n.trimmed()) == XK_Shift_L;
        if (k.Shifted && !shiftHeld) {
            TPressed shift;
            CodeOf(x, QStringLiteral("Shift"), shift);
            keys.push_back(shift);
            shiftHeld = true;
        }
        keys.push_back(k);
    }
    Send(keys, chord);
}

void Type(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            Press(QStringLiteral("Return"));
        else if (c == QLatin1Char('\t'))
            Press(QStringLiteral("Tab"));
        else if (c == QLatin1Char(' '))
            Press(QStringLiteral("space"));
        else
            Press(QString(c));
    }
}

void PressWhen(std::function<bool()> ready, const QString& chord, int timeoutMs)
{
    Pending().push_back({std::move(ready), chord, QDeadlineTimer(timeoutMs)});
    PendingTimer()->start();
}

bool AllPressed()
{
    return Pending().empty();
}

bool Activate(QWidget* window, int timeoutMs)
{
    if (!window)
        return false;
    QWidget* w = window->window();
    if (!w->isVisible())
        w->show();
    w->raise();
    w->activateWindow();
    return WaitUntil([w] { return QApplication::activeWindow() == w; }, timeoutMs);
}

QWidget* KeyboardWindow()
{
    return QApplication::activeWindow();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

bool SaveScreen(const QString& file)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(file);
}

} // namespace DesktopKeys
