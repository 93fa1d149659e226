#include "Shared/Shell/MainWindow.h"

QPointer<QWidget> LastCommandForm;
QPointer<QObject> LastCommandMenu;
int LastCommandID = 0;

namespace {
TMainWindowLink* Window = nullptr;
}

TMainWindowLink* MainWindow()
{
    return Window;
}

void SetMainWindow(TMainWindowLink* window)
{
    Window = window;
}
