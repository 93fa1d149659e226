#include "Shared/Shell/Initialise.h"
#include "Shared/Shell/Scafold.h"

#include <QApplication>

// The program: the application object, then the program block, which opens the main window when the
// start-up succeeds.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetMainFormFactory([] { return new TScafoldForm; });
    return RunProgram();
}
