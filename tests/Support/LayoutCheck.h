#pragma once

// The check of every window a test executable opens (installed by the GUI tests' main when the
// environment variable TAV_LAYOUT_CHECK is set): each form is looked at once it is first shown
// (CheckWindowLayout of src/Platform/Vcl/Layout.h, with the default and cancel buttons the forms'
// descriptions give), a problem fails the running test, and at the end a table of the windows
// checked is printed (and written to the file TAV_LAYOUT_REPORT names, when set).
void InstallLayoutCheck();
