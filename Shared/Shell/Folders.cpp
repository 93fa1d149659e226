#include "Shared/Shell/Folders.h"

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
    bool SharedData = false;
    bool MultiClientMultiUser = false;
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

QString GetTemplatePath()
{
    const QString folder = GetAppPath() + QStringLiteral("Template/");
    if (!DirectoryExists(folder))
        throw Exception(QStringLiteral("Template folder missing! (") + folder + QStringLiteral(")"));
    return folder;
}

QString GetUserPath()
{
    if (!Folders().User.isEmpty())
        return Ensure(Folders().User);
    if (Folders().SharedData && !Folders().MultiClientMultiUser)
        return GetAppPath();
    QString docs = GetMyDocumentsPath();
    if (docs.isEmpty())
        docs = WithDelimiter(QDir::homePath());
    return Ensure(WithDelimiter(docs) + QStringLiteral("TAV/"));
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
