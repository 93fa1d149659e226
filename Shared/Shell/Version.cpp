#include "Shared/Shell/Version.h"

TEditionFlags EditionFlags;

QString ProgramVersion()
{
    return QStringLiteral("7.2.9");
}

QString ProgramVersionDate()
{
    return QStringLiteral("9/07/2012");
}
