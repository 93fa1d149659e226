// The program as it starts for its users (the same program block and main window), ended by the probe
// once the main window has painted.
#include "Shared/Shell/Initialise.h"
#include "Shared/Shell/Scafold.h"
#include "bench/Scale/Start/ShownProbe.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TShownProbe probe;
    app.installEventFilter(&probe);
    SetMainFormFactory([] { return new TScafoldForm; });
    return RunProgram();
}
