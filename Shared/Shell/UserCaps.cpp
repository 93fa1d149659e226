#include "Shared/Shell/UserCaps.h"

#include "src/Platform/Rtl/Exceptions.h"

#include <QSysInfo>

namespace {
bool AdminUser = false;
}

bool IsAdminUser()
{
    return AdminUser;
}

void SetUserIsAdmin(bool admin)
{
    AdminUser = admin;
}

QString GetServerName()
{
    try {
        return QSysInfo::machineHostName();
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Error in GetServerName: ") + QString::fromUtf8(e.what()));
    }
}
