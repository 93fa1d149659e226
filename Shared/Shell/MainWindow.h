#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class TImageList;

// What the database layer and the shared routines need of the main window while it exists: its caption, whether it takes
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
    // The two pictures of a notes button (0 no notes, 1 has notes); nullptr when the window has none.
    virtual TImageList* ImageListNotes() const { return nullptr; }
    // The farm filter changed: the cotton menu entries follow whether cotton crops exist, the docked
    // view shows only the included farms, and the status bar names them.
    virtual void UpdateCottonMenuItems() {}
    // Docks a view's panel in the centre of the window (nullptr gives the docked one back to its form).
    virtual void SetMainPanel(QWidget*) {}
    virtual void RefreshMainPanelView() {}
    virtual void ShowFarmFilterStatus() {}
};

TMainWindowLink* MainWindow();
void SetMainWindow(TMainWindowLink* window);

// Where the last menu command came from: the form (the main window or the paddock/season view), the
// menu (the main menu or that view's budget-reports pop-up) and the 16-bit command number; empty or 0
// when unknown. The report favourites read them to remember which command opened a report.
extern QPointer<QWidget> LastCommandForm;
extern QPointer<QObject> LastCommandMenu;
extern int LastCommandID;
