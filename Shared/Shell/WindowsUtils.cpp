/*
 * Answers questions about the computer from the host name, the NIS domain, the process's user and
 * group ids, and two machine settings. The name functions all go through GetNetParam and each adds
 * its own prefix to an error, so a message shows the path it took.
 */
#include "Shared/Shell/WindowsUtils.h"

#include "Shared/Shell/RegistryValues.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QSysInfo>
#include <grp.h>
#include <unistd.h>
#include <vector>

namespace {

const QString MachineTavKey = QStringLiteral("\\Software\\Brindell\\TAV\\");

QString HostDomain()
{
    const QString host = QSysInfo::machineHostName();
    const int dot = host.indexOf(QLatin1Char('.'));
    // The domain is what follows the first dot: "pc7.farm.local" gives "farm.local". A dot in
    // first place does not count, as no host name precedes it.
    if (dot > 0)
        return host.mid(dot + 1);
    char buffer[256] = {};
    if (getdomainname(buffer, sizeof buffer - 1) == 0) {
        const QString nis = QString::fromLocal8Bit(buffer);
        // Linux reports "(none)" when no NIS domain is set, so that text must not pass for a real
        // domain.
        if (nis != QStringLiteral("(none)"))
            return nis;
    }
    return QString();
}

} // namespace

void GetNetParam(int index, QString& value)
{
    value.clear();
    try {
        if (index == 0) {
            QString host = QSysInfo::machineHostName();
            value = host.left(host.indexOf(QLatin1Char('.')) > 0 ? host.indexOf(QLatin1Char('.')) : host.size());
        } else if (index == 1) {
            value = HostDomain();
        }
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Error in GetNetParam: ") + QString::fromUtf8(e.what()));
    }
}

void GetComputerName(QString& name)
{
    try {
        GetNetParam(0, name);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Error in GetComputerName: ") + e.Message());
    }
}

QString GetComputerName()
{
    QString name;
    GetComputerName(name);
    return name;
}

void GetDomainName(QString& name)
{
    try {
        GetNetParam(1, name);
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Error in GetDomainName: ") + e.Message());
    }
}

bool IsDeveloperDomain()
{
    QString domain;
    GetDomainName(domain);
    QString developers;
    RegistryReadString(HKEY_LOCAL_MACHINE, MachineTavKey, QStringLiteral("DeveloperDomain"), developers, QStringLiteral("BRD"));
    // The test for an empty domain keeps a machine without one from matching an empty setting.
    return !domain.isEmpty() && domain == developers;
}

bool IsUserAnAdminCompat()
{
    try {
        if (geteuid() == 0)
            return true;
        QString groupName;
        RegistryReadString(HKEY_LOCAL_MACHINE, MachineTavKey, QStringLiteral("AdministratorGroup"), groupName, QStringLiteral("sudo"));
        if (groupName.isEmpty())
            return false;
        const group* g = getgrnam(groupName.toLocal8Bit().constData());
        if (!g)
            return false;
        const gid_t admin = g->gr_gid;
        // The effective group is tested on its own because POSIX does not promise that getgroups
        // includes it.
        if (getegid() == admin)
            return true;
        const int count = getgroups(0, nullptr);
        if (count <= 0)
            return false;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        // If this call fails, n is -1, the loop does not run and the answer is false.
        const int n = getgroups(count, groups.data());
        for (int i = 0; i < n; ++i)
            if (groups[size_t(i)] == admin)
                return true;
        return false;
    } catch (...) {
        return false;
    }
}
