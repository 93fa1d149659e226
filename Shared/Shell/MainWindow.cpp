#include "Shared/Shell/MainWindow.h"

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
