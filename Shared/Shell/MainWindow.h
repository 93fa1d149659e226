#pragma once

#include <QString>

// What the database layer needs of the main window while it exists: its caption, whether it takes
// input, and the progress bar of its status bar. The main window registers itself when it is created
// and unregisters when it goes; while none is registered the routines that use it do nothing.
class TMainWindowLink {
public:
    virtual ~TMainWindowLink() = default;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Visible() const = 0;
    virtual bool StatusBarVisible() const = 0;
    // kind 0: shows the bar with value as its maximum, 1 sets its position, 2 advances it by one.
    virtual void StatusBarProgress(int kind, int value) = 0;
    // Hides the bar, clears the second panel of the status bar and repaints the window.
    virtual void HideStatusBarProgress() = 0;
};

TMainWindowLink* MainWindow();
void SetMainWindow(TMainWindowLink* window);
