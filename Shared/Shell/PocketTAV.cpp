#include "Shared/Shell/PocketTAV.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/DateTime.h"

QList<TPPUser> LoadPocketTavUsers()
{
    QList<TPPUser> users;
    auto q = OpenQueryOn(TavCBDBName,
                         QStringLiteral("SELECT Username, UserID, GUID, Active FROM CurrentUsers WHERE (PPUser = 1) ORDER BY Username"), {});
    for (q->First(); !q->Eof(); q->Next()) {
        TPPUser u;
        u.UserName = q->FieldByName(QStringLiteral("Username"))->AsString();
        u.UserID = q->FieldByName(QStringLiteral("UserID"))->AsInteger();
        u.GUID = q->FieldByName(QStringLiteral("GUID"))->AsString();
        u.Active = q->FieldByName(QStringLiteral("Active"))->AsBoolean();
        users << u;
    }
    return users;
}

bool SetPPUserPermission(int userID, bool grant)
{
    try {
        return StoreUserRight(userID, QStringLiteral("PocketTAVSyncUser"), grant);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PPAddUser.SetPPUserPermission()"));
        return false;
    }
}

bool AddPocketTavUserNamed(const QString& userName, int userID)
{
    const QString name = userName.trimmed();
    if (name.isEmpty())
        return false;
    if (EditionFlags.SqlServerEdition) {
        ExecuteSQLAlias(QStringLiteral("UPDATE CurrentUsers SET PPUser = 1 WHERE (UserName = :Name)"), TavCBDBName,
                        TSQLParams{{"Name", name}});
        SetPPUserPermission(userID, true);
        return true;
    }
    if (GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM CurrentUsers WHERE (UserName = %1)").arg(Quote(name)), 0, TavCBDBName) > 0) {
        ShowInfoMessage(QStringLiteral("Add PocketTAV User"), QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("PocketTAV User"), name)
                            + QStringLiteral("\n\n") + QStringLiteral("Please specify another %1 before proceeding.").arg(QStringLiteral("PocketTAV User")),
                        5, 2);
        return false;
    }
    ExecuteSQLAlias(QStringLiteral("INSERT INTO CurrentUsers (UserID, GUID, CreatedTime, UserName, PPUser, Active) VALUES (:ID, :GUID, "
                                   ":Created, :Name, 1, True)"),
                    TavCBDBName,
                    TSQLParams{{"ID", GetNextUserID()}, {"GUID", NewGUIDString()}, {"Created", double(Now()), ftDateTime}, {"Name", name}});
    return true;
}

void RemovePocketTavUser(const TPPUser& user)
{
    const TSQLParams name{{"Name", user.UserName}};
    if (EditionFlags.SqlServerEdition) {
        ExecuteSQLAlias(QStringLiteral("UPDATE CurrentUsers SET PPUser = 0 WHERE (UserName = :Name)"), TavCBDBName, name);
        SetPPUserPermission(user.UserID, false);
    } else {
        ExecuteSQLAlias(QStringLiteral("DELETE FROM CurrentUsers WHERE (UserName = :Name)"), TavCBDBName, name);
    }
}

void IntervalRange(int intervalType, int& minimum, int& maximum, int& step)
{
    step = 1;
    switch (intervalType) {
    case 2: minimum = 1; maximum = 24; break;
    case 3: minimum = 1; maximum = 7; break;
    case 4: minimum = 1; maximum = 52; break;
    case 5: minimum = 1; maximum = 12; break;
    default: minimum = 15; maximum = 720; step = 15; break;
    }
}

TPocketTavSettings LoadPocketTavSettings(bool withSchedule)
{
    TPocketTavSettings s;
    s.CroppingMonths = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.CroppingData.SyncMonths"), 0);
    s.WeatherMonths = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.WeatherData.SyncMonths"), 0);
    s.GPDiaryMonths = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.GPDiaryData.SyncMonths"), 0);
    if (withSchedule) {
        s.AutoSync = GetConfigBoolean(clSystem, QStringLiteral("PocketTAV.AutoSync.Enabled"), false);
        const int type = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.AutoSync.IntervalType"), 1) & 0x7F;
        s.IntervalType = type >= 1 && type <= 5 ? type : 1;
        int minimum = 0, maximum = 0, step = 0;
        IntervalRange(s.IntervalType, minimum, maximum, step);
        s.Interval = GetConfigInteger(clSystem, QStringLiteral("PocketTAV.AutoSync.Interval"), minimum);
        s.StartDateTime = GetConfigDateTime(clSystem, QStringLiteral("PocketTAV.AutoSync.StartDateTime"), Now());
    }
    return s;
}

void SavePocketTavSettings(const TPocketTavSettings& s, bool withSchedule)
{
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.CroppingData.SyncMonths"), s.CroppingMonths);
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.WeatherData.SyncMonths"), s.WeatherMonths);
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.GPDiaryData.SyncMonths"), s.GPDiaryMonths);
    if (!withSchedule)
        return;
    SetConfigBoolean(clSystem, QStringLiteral("PocketTAV.AutoSync.Enabled"), s.AutoSync);
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.AutoSync.IntervalType"), s.IntervalType);
    SetConfigInteger(clSystem, QStringLiteral("PocketTAV.AutoSync.Interval"), s.Interval);
    SetConfigDateTime(clSystem, QStringLiteral("PocketTAV.AutoSync.StartDateTime"), s.StartDateTime);
}
