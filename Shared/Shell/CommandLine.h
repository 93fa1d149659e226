#pragma once

#include <QString>
#include <QStringList>

// The command line of the run: its parameters without the program's name. Switches are written with
// "/" or "-" in front and compared without case; a bare parameter is one without either.
QStringList CommandLineParams();
// Replaces the parameters (the program's start and tests).
void SetCommandLineParams(const QStringList& params);
// Whether the switch was given ("/debug", "-Debug").
bool FindCmdLineSwitch(const QString& name);
// Whether a parameter equals the text without "/" or "-" in front ("append").
bool HasBareCmdLineParam(const QString& name);
// The program's own switch test: whether a parameter equals the name without regard to case once one
// leading "/" is removed ("debug" and "/DEBUG" match "debug"; "-debug" does not).
bool IsCommandLineSwitch(const QString& name);
