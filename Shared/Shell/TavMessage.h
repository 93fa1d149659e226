#pragma once

#include <QString>

// The program's message box: a window caption, a heading line and the message, with the buttons of
// the routine called. Every box goes through the interface layer's modal seam, so tests and scripted
// runs answer it.

// Message types callers pass: 0 warning, 1 error or problem, 3 and 4 question or confirmation, 5 note.
// Alignment of the message: 0 left, 1 right, 2 centred.
// Results the question routines give.
constexpr int TavMsgYes = 6;
constexpr int TavMsgNo = 7;
constexpr int TavMsgCancel = 2;

// A modal box with one OK button.
void ShowInfoMessage(const QString& caption, const QString& title, const QString& message, int messageType = 5,
                     int alignment = 2);
void ShowInfoMessageEx(const QString& caption, const QString& title, const QString& message, int messageType = 5,
                       int alignment = 2);
// Three buttons: the first and second captioned by the caller (the first the default, answering Enter
// and Escape), then "&Cancel": 6, 7 or 2.
int AskCustomChoice(const QString& caption, const QString& title, const QString& message, const QString& firstCaption,
                    const QString& secondCaption, int messageType = 3, int alignment = 2);

// Yes, No and Cancel, No being the default button: 6, 7 or 2 (also for the close box).
int AskYesNoCancel(const QString& caption, const QString& title, const QString& message, int messageType = 3,
                   int alignment = 2);
int AskYesNoCancelEx(const QString& caption, const QString& title, const QString& message, int messageType = 3,
                     int alignment = 2);
// Yes, No and Cancel with Yes the default button.
int AskYesNoCancelDefaultYes(const QString& caption, const QString& title, const QString& message,
                             int messageType = 3, int alignment = 2);
// The same as AskYesNoCancel.
int AskYesNoCancelDefaultNo(const QString& caption, const QString& title, const QString& message,
                            int messageType = 3, int alignment = 2);
// Yes and No, No the default: 6, 7 or 2 (the close box).
int AskYesNo(const QString& caption, const QString& title, const QString& message, int messageType = 3,
             int alignment = 2);
// Yes and No, Yes the default.
int AskYesNoDefaultYes(const QString& caption, const QString& title, const QString& message, int messageType = 3,
                       int alignment = 2);
