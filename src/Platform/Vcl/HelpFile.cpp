#include "src/Platform/Vcl/HelpFile.h"

namespace {

QString& BoundHelpFileName()
{
    static QString name;
    return name;
}

} // namespace

QString ApplicationHelpFile()
{
    return BoundHelpFileName();
}

void SetApplicationHelpFile(const QString& fileName)
{
    BoundHelpFileName() = fileName;
}
