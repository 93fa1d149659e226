#include "Shared/Shell/CommandLine.h"

#include <QCoreApplication>
#include <optional>

namespace {
std::optional<QStringList> Params;
}

QStringList CommandLineParams()
{
    if (Params)
        return *Params;
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args;
}

void SetCommandLineParams(const QStringList& params)
{
    Params = params;
}

bool FindCmdLineSwitch(const QString& name)
{
    for (const QString& p : CommandLineParams()) {
        if ((p.startsWith(QLatin1Char('/')) || p.startsWith(QLatin1Char('-')))
            && p.mid(1).compare(name, Qt::CaseInsensitive) == 0)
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
        const QString text = p.startsWith(QLatin1Char('/')) ? p.mid(1, 99) : p;
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
