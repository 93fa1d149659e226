#include "Shared/Shell/Initialise.h"

#include <QApplication>

// The program: the application object, then the program block.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunProgram();
}
