#include "src/Shared/SystemInfo.h"

#include <pwd.h>
#include <unistd.h>

QString GetWindowsUserName()
{
    QString name;
    // The account of the process first; the environment only when the account has no entry.
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        name = QString::fromLocal8Bit(found->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    if (name.isEmpty())
        return QStringLiteral("(unknown)");
    return name.left(150);
}
