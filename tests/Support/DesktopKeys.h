#pragma once

// Keys pressed through the X server, as a keyboard sends them, for the tests of shortcuts and of the
// keys a window takes. A QTest key event is whatever the test says it is (Qt::Key_0 with Shift held,
// which no keyboard sends); here the X server makes the events from the keys' codes and the keyboard
// map, the program's window system layer reads them as it reads a person's keys, and the window the
// window manager gave the keyboard gets them.
//
// A test starts with TAV_ON_A_DESKTOP(): in a headless run it runs itself again in a child process of
// the same executable, drawing on a virtual X display (Xvfb, its number chosen by -displayfd) with a
// window manager (openbox), and its result is the child's; where Xvfb or openbox is missing it is
// skipped with the reason. In the child (and in a run on a desktop already) it goes on:
//
//   TEST_F(ChemDbKeys, CtrlShiftZeroShowsTheUtilities)
//   {
//       TAV_ON_A_DESKTOP();
//       TChemDBMainForm form(...);
//       ASSERT_TRUE(DesktopKeys::Activate(&form));
//       DesktopKeys::Press("Ctrl+Shift+0");
//       EXPECT_TRUE(form.miUtilities->isVisible());
//   }
//
// A key for a modal window the next call opens (a message box, a dialog): PressWhen, before the call.

#include <QString>
#include <QWidget>
#include <functional>

namespace DesktopKeys {

// True when this process draws on an X display (the child run of a desktop test, or a suite run on a
// desktop).
bool OnADesktop();

// Runs the running test again on the desktop of this process (started once, for the first test that
// asks, and stopped when the process ends), in a child process with a home of its own, and makes its
// result this test's: its failures, its skip, or a crash or hang of it. Skips the test with the reason
// where Xvfb or openbox is not installed. The child's own output is shown with a failure.
void RunThisTestOnADesktop(int timeoutSeconds = 300);

// Presses keys as a keyboard does: each key down in the order given, then up in the reverse order.
// Keys are "Ctrl", "Shift", "Alt", "Return" (or "Enter"), "Escape", "Tab", "Space", "Backspace",
// "Delete", "Insert", "Home", "End", "PgUp", "PgDown", "Up", "Down", "Left", "Right", "F1" to "F24", a
// character ("0", "a", ","), or an X key name ("KP_Enter"). A character on a key's shifted level
// (")") is pressed with Shift held, as a person types it. Returns once the program's event loop has
// handled every event the keys made (the last key's release); a key that reached no window of this
// program fails the test.
void Press(const QString& chord);
// Types a text key by key.
void Type(const QString& text);
// Presses the keys from the event loop once `ready` holds (a message box shown, a dialog active):
// for a modal window that the test's next call opens and runs. Fails the test when `ready` did not
// hold within the time.
void PressWhen(std::function<bool()> ready, const QString& chord, int timeoutMs = 10000);
// True when every key PressWhen was given has been pressed.
bool AllPressed();

// Shows the window when hidden, raises it and asks the window manager to give it the keyboard;
// true once it has it.
bool Activate(QWidget* window, int timeoutMs = 5000);
// The window of this program that has the keyboard (a message box over a form, say), or nullptr.
QWidget* KeyboardWindow();
// Runs the events until the condition holds; false when it did not within the time.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Saves a picture of the whole screen (PNG), for a person looking at what a test saw.
bool SaveScreen(const QString& file);

} // namespace DesktopKeys

// The first line of a desktop test's body: in a headless run the test runs on a desktop in a child
// process and ends here.
#define TAV_ON_A_DESKTOP()                                                                                               \
    do {                                                                                                                 \
        if (!DesktopKeys::OnADesktop()) {                                                                                \
            DesktopKeys::RunThisTestOnADesktop();                                                                        \
            return;                                                                                                      \
        }                                                                                                                \
    } while (0)
