// The browser's update of the viticulture data from the maker's web site.

#include "ChemDB/ChemDBMain.h"
#include "ChemDB/ChemDBMaintSql.h"
#include "ChemDB/ChemDBMessage.h"
#include "ChemDB/ChemDBRoutines.h"
#include "ChemDB/ChemDBUpdate.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/dbChemDB.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Shared/FileUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

namespace {

const QString Unavailable = QStringLiteral("Update file currently unavailable...\n\n");

// ForceDefaultCursor comes first because DownloadUpdateFile calls this from a handler while its
// wait cursor is still pushed; the box would otherwise stand under an hourglass.
void UpdateMessage(const QString& text, ChemDB::TChemDBMessageType type)
{
    ChemDB::ForceDefaultCursor();
    ChemDB::ShowChemDBMessage(Application->Title(), QStringLiteral("Please Note"), text, type, ChemDB::pmCenter);
}

} // namespace

// The panel is made on the first call and kept in pnlStat for later ones. An empty text hides it
// instead of deleting it, which is how callers end a status display.
void TChemDBMainForm::ShowUpdateStatus(const QString& text)
{
    if (!pnlStat) {
        pnlStat = new TPanel(pnlStatus, QStringLiteral("pnlStat"));
        pnlStat->SetAlign(alRight);
        pnlStat->SetWidth(320);
        pnlStat->SetBevelOuter(bvNone);
    }
    pnlStat->SetCaption(text);
    pnlStat->SetVisible(!text.isEmpty());
    ChemDB::DoActiveFormUpdate(true);
}

// Fetches the package into the operation's own folder; empty when it failed (the reason shown).
QString TChemDBMainForm::DownloadUpdateFile(double fileSize)
{
    const QString folder = GetTemporaryPath() + QStringLiteral("ChemDBDownload/");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("ChemDBXMLu.zip");
    // The folder and file name are fixed, so a package left by an earlier run is removed before
    // the new one is written.
    QFile::remove(file);
    ChemDB::PushCursorWait();
    // This guard stands outside the try block, so it runs on success, on a cancel and on failure
    // alike. On failure the message box is shown first, and the status panel disappears only when
    // the box is closed.
    const auto end = qScopeGuard([this] {
        ShowUpdateStatus(QString());
        ChemDB::PopCursorWait();
    });
    try {
        // The file object lives inside the try block, so it is already closed when a handler runs
        // and the partial file can be deleted. On success it is closed before the caller gets the
        // name.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EInOutError(QStringLiteral("Unable to create %1").arg(file));
        const ChemDB::TUpdateSettings s = ChemDB::ReadUpdateSettings();
        ShowUpdateStatus(QStringLiteral(" Downloading %1 Kb of %2 Kb ").arg(0.0, 0, 'f', 1).arg(fileSize / 1024, 0, 'f', 1));
        // The callback redraws the status with the bytes received so far: 1536 received of 10240
        // reads "1.5 Kb of 10.0 Kb". The total comes from the version file, not from the transfer.
        ChemDB::HttpsGet(s.PackageAddress(), s.CAFile, out, qint64(fileSize), [&](qint64 received) {
            ShowUpdateStatus(QStringLiteral(" Downloading %1 Kb of %2 Kb ").arg(double(received) / 1024, 0, 'f', 1).arg(fileSize / 1024, 0, 'f', 1));
        });
        // Buffered bytes may fail to reach the disk only here. Closing the file in its destructor
        // would lose that error and hand a truncated package to the installer.
        if (!out.flush())
            throw EInOutError(QStringLiteral("Unable to write %1").arg(file));
        return file;
    } catch (const EAbort&) {
        // A cancel removes the partial file and goes up without a message; the general handler
        // below would report it as a failed download.
        QFile::remove(file);
        throw;
    } catch (const std::exception& e) {
        QFile::remove(file);
        UpdateMessage(Unavailable + QString::fromUtf8(e.what()), ChemDB::pmError);
        return QString();
    }
}

// Runs in stages: read the local date and the site's version block, compare, ask, download,
// install. The silent flag suppresses just the "up to date" message; failures and the download
// question still appear.
void TChemDBMainForm::CheckforUpdate(TChemDBCompanyCode code, bool silent)
{
    const QString name = ChemDB_GetCompanyCodeNameForCompanyCode(code);
    if (name.isEmpty())
        return;
    ChemDB::TVersionBlock block;
    double local = -1;
    try {
        local = ChemDB::ReadVersionDate(name);
        ChemDB::PushCursorWait();
        // Declared inside the try block so that the wait cursor is popped before a handler shows
        // its message.
        const auto pop = qScopeGuard([] { ChemDB::PopCursorWait(); });
        const ChemDB::TUpdateSettings s = ChemDB::ReadUpdateSettings();
        if (s.Host.trimmed().isEmpty())
            throw Exception(QStringLiteral("Unable to read version information from website. No address of the maker's web site is set "
                                           "(system setting ChemDBUpdateHost)."));
        QBuffer version;
        version.open(QIODevice::WriteOnly);
        ChemDB::HttpsGet(s.VersionAddress(), s.CAFile, version, 64 * 1024);
        block = ChemDB::ParseVersionFile(QString::fromUtf8(version.data()), name);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        UpdateMessage(Unavailable + QString::fromUtf8(e.what()), ChemDB::pmError);
        return;
    }
    FUpdateFileSize = block.FileSize;
    repaint();
    // Equal dates count as up to date. With a stored date of 45000, a site date of 45000 ends here
    // and 45001 leads to the question. ReadVersionDate gives -1 for an empty VERSION table, so a
    // site date of zero or more is then offered.
    if (local >= block.Date) {
        if (!silent)
            UpdateMessage(QStringLiteral("This version is up to date."), ChemDB::pminfo);
        return;
    }
    const QString question = QStringLiteral("An %1 Chemical Database update is now available for download....\n\n"
                                            "Do you wish to download and install the latest update file now?\n\n"
                                            "File Version Date : %2\n\nFile size (Approx.) : %3 Kb")
                                 .arg(name, ChemDB::FormatDateWithGetDayExtension(block.Date, QStringLiteral("d"), QStringLiteral("mmm"), QStringLiteral("yyyy")))
                                 .arg(block.FileSize / 1024, 0, 'f', 1);
    if (ChemDB::ShowChemDBMessageYesNo(Application->Title(), QStringLiteral("Confirmation"), question, ChemDB::pmConfirm, ChemDB::pmCenter) != mrYes)
        return;
    ChemDB::PushCursorWait();
    ClearAndDisableMainFormDisplay();
    repaint();
    QString package;
    // Set up before the download so that the main form is enabled again and its data refreshed on
    // every way out, exceptions included. The package name is captured by reference because it is
    // filled in later; it stays empty after a failed download, and then there is nothing to
    // delete. On success this runs after the "Update complete." box is closed.
    const auto after = qScopeGuard([&] {
        if (!package.isEmpty())
            QFile::remove(package);
        EnableMainFormDisplay();
        ChemDB::ForceDefaultCursor();
        RefreshData();
    });
    package = DownloadUpdateFile(block.FileSize);
    // DownloadUpdateFile has already shown the reason, so no second message is given here.
    if (package.isEmpty())
        return;
    FInstallCompanyName = name;
    try {
        ShowUpdateStatus(QStringLiteral("Extracting Update File %1 complete").arg(QStringLiteral("0%")));
        ChemDB::InstallUpdatePackage(package, name, block, [this](int percent) {
            // The percent sign is joined to the number before it is inserted: 42 gives "Update
            // Progress 42% complete".
            ShowUpdateStatus(QStringLiteral(" Update Progress %1 complete").arg(QString::number(percent) + QLatin1Char('%')));
        });
        ShowUpdateStatus(QString());
    } catch (const EAbort&) {
        ShowUpdateStatus(QString());
        throw;
    } catch (const std::exception& e) {
        // The progress panel is hidden before the box opens, so no stale percentage stands behind
        // the error.
        ShowUpdateStatus(QString());
        UpdateMessage(QStringLiteral("Unable to install update file...\n\nThe Chemical database file maybe currently in use? Please make sure all "
                                     "users are logged out before proceeding.\n\n")
                          + QString::fromUtf8(e.what()),
                      ChemDB::pmError);
        return;
    }
    UpdateMessage(QStringLiteral("Update complete."), ChemDB::pminfo);
}
