#include "src/Shared/SystemInfo.h"

#include <pwd.h>
#include <unistd.h>

QString GetWindowsUserName()
{
    // The account of the process first (looked up once: records stamp it as they are written); the
    // environment only when the account has no entry.
    static const QString account = [] {
        struct passwd entry;
        struct passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
        return QString();
    }();
    QString name = account;
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    if (name.isEmpty())
        return QStringLiteral("(unknown)");
    return name.left(150);
}
