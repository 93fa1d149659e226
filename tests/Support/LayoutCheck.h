#pragma once

// The check of every window a test executable opens (installed by the GUI tests' main when the
// environment variable TAV_LAYOUT_CHECK is set): each form is looked at once it is first shown
// (CheckWindowLayout of src/Platform/Vcl/Layout.h, with the default and cancel buttons the forms'
// descriptions give, and each window held to a 1600x1000 and a 1024x768 screen), a problem fails the
// running test, and at the end a table of the windows checked, with the counts of clipped titles and
// cells and of windows off a screen's work area, is printed (and written to the file
// TAV_LAYOUT_REPORT names, when set). With TAV_LAYOUT_PICTURES naming a folder, each window with a
// problem is drawn into it as it was checked (<window>[-closing]-<design|larger>.png).
void InstallLayoutCheck();

// A larger-font run (TAV_FONT_SCALE above 1) with TAV_LAYOUT_RECORD naming its design-font run's record
// runs only the tests that show again every window state that run checked (LayoutCover.h): called
// after the framework read its flags and before the tests run, it sets the filter; with no whole
// record of this build, a filter of the caller's or TAV_LARGER_FONT_WHOLE=1 every test runs.
void ChooseLargerFontTests();
// After the tests ran: a design-font run that passed whole writes its record; a larger-font run that
// chose its tests and missed a recorded state names it and runs the tests that had shown it, whole:
// it passes only when they pass. Returns the run's result.
int FinishLayoutCheck(int result);
