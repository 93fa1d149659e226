#pragma once

// The counted busy pointer: every Push shows it, and only the Pop that brings the count back to 0
// gives the normal pointer back, so nested long operations keep it until the outermost one ends.
void PushBusyCursor();
// Lowers the count (never below 0); at 0 the normal pointer comes back.
void PopBusyCursor();
// Count 0 and the normal pointer, whatever the count was (after an error).
void ResetBusyCursor();
int BusyCursorCount();

// Repaints the active form at once and, when asked, lets pending events run (a long loop keeps the
// windows alive with it). The busy pointer stays while a busy section is still open; a count that
// lost its pointer, or that events brought back to 0, is reset. Nothing happens without an active
// form or while the program is ending.
void RefreshActiveForm(bool ProcessMessages);
