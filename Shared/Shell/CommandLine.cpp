/*
 * Answers questions about the parameters from a list set by the program or, without one, from a
 * stored copy of the process's own arguments; the three tests differ in how they treat a leading
 * sign.
 */
#include "Shared/Shell/CommandLine.h"

#include <QCoreApplication>
#include <optional>

namespace {
std::optional<QStringList> Params;
// The program's own arguments, read once the application exists (they do not change after): the
// switches are asked on every dataset opened and closed.
std::optional<QStringList> ProgramParams;
}

QStringList CommandLineParams()
{
    if (Params)
        return *Params;
    if (ProgramParams)
        return *ProgramParams;
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    // Without an application object Qt returns an empty list, which must not be kept.
    if (QCoreApplication::instance())
        ProgramParams = args;
    return args;
}

void SetCommandLineParams(const QStringList& params)
{
    Params = params;
}

bool FindCmdLineSwitch(const QString& name)
{
    for (const QString& p : CommandLineParams()) {
        // An empty parameter fails both tests, so sliced(1) has a character to remove.
        if ((p.startsWith(QLatin1Char('/')) || p.startsWith(QLatin1Char('-')))
            && QStringView(p).sliced(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool HasBareCmdLineParam(const QString& name)
{
    for (const QString& p : CommandLineParams())
        if (p.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsCommandLineSwitch(const QString& name)
{
    for (const QString& p : CommandLineParams()) {
        // At most 99 characters after the slash are compared.
        const QString text = p.startsWith(QLatin1Char('/')) ? p.mid(1, 99) : p;
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
