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
