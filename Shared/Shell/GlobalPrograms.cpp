#include "Shared/Shell/GlobalPrograms.h"

#include "Shared/Shell/Folders.h"
#include "Shared/Shell/HelpViewer.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

QString HelpFileBound;
QString HelpLanguage;

const QString SwardKey = QStringLiteral("\\Software\\Brindell\\SwardLookout");

// Opens the help window at the context's page; a help that is missing or cannot be read is told.
void ShowHelp(int context)
{
    const QString file = HelpFileBound;
    THelpIndex index;
    QString error;
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"),
                        QStringLiteral("The help \"%1\" was not found beside the program, so help (topic %2) cannot be shown.")
                            .arg(file.isEmpty() ? DefaultHelpFile : file)
                            .arg(context),
                        5, 2);
        return;
    }
    if (!index.Load(file, &error)) {
        ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"),
                        QStringLiteral("The help cannot be shown (topic %1):\n\n%2").arg(context).arg(error), 5, 2);
        return;
    }
    ShowHelpViewer(index, context);
}

} // namespace

void SetHelpLanguageCode(const QString& code)
{
    HelpLanguage = code;
}

QString HelpFileName()
{
    return HelpFileBound;
}

void SetHelpFile(const QString& FileName)
{
    if (FileName.isEmpty()) {
        CloseHelpViewer();
        HelpFileBound.clear();
        Application->OnHelp = nullptr;
        return;
    }
    if (Application->Terminated())
        return;
    // A name inside the program's folder keeps its folder ("help/contexts.txt"); another path is
    // taken by its file name, beside the program.
    const QFileInfo given(FileName);
    QString relative = given.isRelative() ? QDir::cleanPath(FileName) : given.fileName();
    if (relative.startsWith(QLatin1String("..")))
        relative = given.fileName();
    const QFileInfo rel(relative);
    const QString folder = rel.path() == QLatin1String(".") ? QString() : rel.path() + QLatin1Char('/');
    const QString name = rel.fileName();
    QString variant = name;
    const int dot = int(variant.indexOf(QLatin1Char('.')));
    if (!HelpLanguage.isEmpty() && dot >= 0)
        variant.replace(dot, 1, QLatin1Char('_') + HelpLanguage + QLatin1Char('.'));
    const QString app = GetAppPath() + folder;
    HelpFileBound = !HelpLanguage.isEmpty() && QFileInfo::exists(app + variant) ? app + variant : app + name;
    CloseHelpViewer();
    Application->OnHelp = ShowHelp;
}

QString GetSwardLookoutPath()
{
    QString path;
    RegistryReadString(HKEY_LOCAL_MACHINE, SwardKey, QStringLiteral("Path"), path, QString());
    return IncludeTrailingPathDelimiter(path.isEmpty() ? QStringLiteral("/") : path) + QStringLiteral("SwardLookout.exe");
}

bool IsSwardLookoutAvailable()
{
    try {
        if (EditionFlags.UseMultiClient && !EditionFlags.UseCentral) {
            bool ok = false;
            const int id = GetClientDetail(0).toInt(&ok);
            if (!ok || id != 1)
                return false;
        }
        if (!EditionFlags.UseLivestock || !EditionFlags.LivestockInUse)
            return false;
        if (!RegistryReadBool(HKEY_LOCAL_MACHINE, SwardKey, QStringLiteral("UseTavData"), false))
            return false;
        return QFileInfo(GetSwardLookoutPath()).isFile();
    } catch (...) {
        return false;
    }
}

bool RunSwardLookout()
{
    QString folder;
    RegistryReadString(HKEY_LOCAL_MACHINE, SwardKey, QStringLiteral("Path"), folder, QString());
    const QString program = GetSwardLookoutPath();
    const QFileInfo info(program);
    // Only a configured absolute folder holding the program file: never the root of the file system,
    // never a relative name that a search path could resolve to another program.
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isAbsolute() || !info.isFile() || !info.isExecutable()) {
        ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"),
                        QStringLiteral("SwardLookout was not found at \"%1\".\n\nPlease check its installation.").arg(program), 5, 2);
        return false;
    }
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments({});
    process.setWorkingDirectory(info.absolutePath());
    process.start();
    if (!process.waitForStarted()) {
        ShowInfoMessage(Application->Title(), QStringLiteral("Error"),
                        QStringLiteral("An error ocurred whilst attempting to run another process.\n\nThe name of the program to execute is...\n\n%1")
                            .arg(program),
                        1, 2);
        return false;
    }
    process.waitForFinished(-1);
    return true;
}
