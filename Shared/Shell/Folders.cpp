#include "Shared/Shell/Folders.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/Version.h"
#include "src/Shared/SystemInfo.h"
#include "src/Shared/TextUtils.h"

#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

struct TFolders {
    QString App;
    QString Work;
    QString Database;
    QString User;
    QString ProgramData;
    bool SharedData = false;
    bool MultiClientMultiUser = false;
    bool SharedMappingData = true;
    QString PrivateData;
    QString Temp;
};

TFolders& Folders()
{
    static TFolders f;
    return f;
}

QString WithDelimiter(const QString& folder)
{
    return folder.isEmpty() ? folder : IncludeTrailingPathDelimiter(QDir::cleanPath(folder));
}

QString UserDataRoot()
{
    return WithDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
           + QStringLiteral("TAV/");
}

QString Ensure(const QString& folder)
{
    if (!folder.isEmpty() && !DirectoryExists(folder))
        ForceDirectories(folder);
    return folder;
}

} // namespace

QString GetAppPath()
{
    if (!Folders().App.isEmpty())
        return Folders().App;
    return WithDelimiter(QCoreApplication::applicationDirPath());
}

QString GetWorkPath()
{
    const QString folder = Folders().Work.isEmpty() ? UserDataRoot() + QStringLiteral("Work/") : Folders().Work;
    return Ensure(folder);
}

QString GetProgramDataPath()
{
    if (!Folders().ProgramData.isEmpty())
        return Ensure(Folders().ProgramData);
    if (Folders().SharedData && !Folders().MultiClientMultiUser)
        return GetDatabasePath();
    return Ensure(UserDataRoot());
}

QString GetTemplatePath()
{
    const QString folder = GetProgramDataPath() + QStringLiteral("Template/");
    if (!DirectoryExists(folder))
        throw Exception(QStringLiteral("Template folder missing! (") + folder + QStringLiteral(")"));
    return folder;
}

QString UserPathName()
{
    if (!Folders().User.isEmpty())
        return Folders().User;
    if (Folders().SharedData && !Folders().MultiClientMultiUser)
        return GetAppPath();
    QString docs = GetMyDocumentsPath();
    if (docs.isEmpty())
        docs = WithDelimiter(QDir::homePath());
    return WithDelimiter(docs) + QStringLiteral("TAV/");
}

QString GetUserPath()
{
    if (Folders().SharedData && !Folders().MultiClientMultiUser && Folders().User.isEmpty())
        return GetAppPath();
    return Ensure(UserPathName());
}

QString GetDatabasePath()
{
    if (!Folders().Database.isEmpty())
        return Folders().Database;
    if (Folders().SharedData && !Folders().MultiClientMultiUser)
        return GetAppPath();
    return UserDataRoot();
}

bool IsSharedData() { return Folders().SharedData; }
void SetSharedData(bool shared) { Folders().SharedData = shared; }
bool IsMultiClientMultiUser() { return Folders().MultiClientMultiUser; }
void SetMultiClientMultiUser(bool on) { Folders().MultiClientMultiUser = on; }

void SetAppPath(const QString& folder) { Folders().App = WithDelimiter(folder); }
void SetWorkPath(const QString& folder) { Folders().Work = WithDelimiter(folder); }
void SetDatabasePath(const QString& folder) { Folders().Database = WithDelimiter(folder); }
void SetUserPath(const QString& folder) { Folders().User = WithDelimiter(folder); }
void SetProgramDataPath(const QString& folder) { Folders().ProgramData = WithDelimiter(folder); }

QString PrivateDataPath() { return Folders().PrivateData; }
QString TempPath() { return Folders().Temp; }

namespace {

const QString FoldersTavKey = QStringLiteral("\\Software\\Brindell\\TAV\\");

// The data folder, and the mode flags that go with it.
QString DecideDatabasePath()
{
    TFolders& f = Folders();
    f.SharedData = RegistryReadBool(HKEY_LOCAL_MACHINE, FoldersTavKey, QStringLiteral("SharedData"), false);
    if (EditionFlags.UseMultiClient) {
        QString folder;
        RegistryReadString(HKEY_LOCAL_MACHINE, FoldersTavKey, QStringLiteral("PrivateDataPath"), folder, QString());
        if (!folder.isEmpty()) {
            folder = WithDelimiter(folder);
            if (!DirectoryExists(folder))
                throw Exception(QStringLiteral("I was unable to locate your data at \"%1\".\r\nPlease contact your system administrator.")
                                    .arg(folder));
            if (RegistryReadInteger(HKEY_LOCAL_MACHINE, FoldersTavKey, QStringLiteral("PrivateDataPath_AppendUserName"), 0) != 0)
                folder += ValidateFileName(GetWindowsUserName()) + QLatin1Char('/');
            f.MultiClientMultiUser = true;
            EditionFlags.Network1 = true;
            f.PrivateData = folder;
            f.SharedData = false;
            f.SharedMappingData = false;
            return folder;
        }
    }
    f.Database.clear();
    return Ensure(GetDatabasePath());
}

} // namespace

void InitialiseGlobalPaths()
{
    TFolders& f = Folders();
    try {
        f.App = GetAppPath();
        f.Database = DecideDatabasePath();
        f.Temp = GetTemporaryPath();
        f.User.clear();
        f.User = GetUserPath();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("FilePaths.InitialiseGlobalPaths() - Unable to config program paths"));
    }
}

QStringList GetPathsDescription()
{
    const TFolders& f = Folders();
    auto onOff = [](bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); };
    auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return {QStringLiteral("Enterprise Version = 0"),
            QStringLiteral("Windows UserName = ") + GetWindowsUserName(),
            QStringLiteral("AppPath = ") + GetAppPath(),
            QStringLiteral("Database Path = ") + f.Database,
            QStringLiteral("TempPath = ") + f.Temp,
            QStringLiteral("UserPath = ") + f.User,
            QStringLiteral("PrivateDataPath = ") + f.PrivateData,
            QStringLiteral("WorkPath = ") + GetWorkPath(),
            QStringLiteral("MultiClient = ") + bit(EditionFlags.UseMultiClient),
            QStringLiteral("MultiClientMultiUser = ") + bit(f.MultiClientMultiUser),
            QStringLiteral("Shared Data = ") + onOff(f.SharedData),
            QStringLiteral("Shared Mapping Data (Default) = ") + onOff(f.SharedMappingData),
            QStringLiteral("Network1 = ") + bit(EditionFlags.Network1),
            QStringLiteral("Network2 = ") + bit(EditionFlags.Network2)};
}
