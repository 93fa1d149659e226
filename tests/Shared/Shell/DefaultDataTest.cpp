// The dataset templates of the program-data folder are made again when a shipped file they are made
// from changes, and kept while the shipped files stay as they were.

#include "Shared/Shell/DefaultData.h"
#include "Shared/Shell/Folders.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/DBAlias.h"
#include "tests/Support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

QString BuiltProgramFolder()
{
    const QString bin = qEnvironmentVariable("TAV_BIN_DIR");
    return (bin.isEmpty() ? QCoreApplication::applicationDirPath() : bin) + QLatin1Char('/');
}

TEST(DatasetTemplates, MadeAgainOnlyWhenAShippedFileChanges)
{
    TestSupport::TempFolder folder;
    const QString app = folder.File(QStringLiteral("app")) + QLatin1Char('/');
    const QString own = folder.File(QStringLiteral("own")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(app));
    ASSERT_TRUE(QDir().mkpath(own));
    for (const char* name : {"dbSchema.xml", "TavQueries.xml", "TavClients.xml", "KWDMasterActives.xml", "Demo.xml", "ChemDBdbSchema.xml",
                             "ChemDB.xml"})
        ASSERT_TRUE(QFile::copy(BuiltProgramFolder() + QString::fromLatin1(name), app + QString::fromLatin1(name))) << name;
    // The start names the program's queries database by its alias: the alias the other tests use is
    // put back afterwards.
    const QString alias = TavAliasName(TTavAlias::TavQueries);
    const bool hadAlias = AliasExistsInRegistry(alias);
    const QString oldAlias = hadAlias ? GetDatabaseAlias(alias) : QString();
    SetAppPath(app);
    SetProgramDataPath(own);
    const auto restore = qScopeGuard([&] {
        SetAppPath(QString());
        SetProgramDataPath(QString());
        if (hadAlias)
            SetDatabaseAlias(true, alias, oldAlias);
        else
            DeleteDatabaseAlias(alias, false);
    });
    const QString templates = own + QStringLiteral("Template/");
    // A file of the template folder that only a new making of the templates removes.
    const QString marker = templates + QStringLiteral("marker");
    auto mark = [&] {
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };

    PrepareDefaultDatabases();
    ASSERT_TRUE(QFileInfo::exists(templates + QStringLiteral("TAV.mdb")));
    mark();
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the same shipped files: the templates are kept";

    // The same contents under a later time: kept.
    const QString demo = app + QStringLiteral("Demo.xml");
    {
        QFile f(demo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker)) << "a shipped file copied again unchanged: the templates are kept";
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker));

    // One character of a shipped file changed, the size the same: made again.
    QByteArray text;
    {
        QFile f(demo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        text = f.readAll();
    }
    const qsizetype at = text.lastIndexOf('>');
    ASSERT_GT(at, 0);
    text.insert(at, ' ');
    text.remove(text.size() - 1, 1); // the last character (a line end) goes, so that the size stays
    {
        QFile f(demo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
    }
    PrepareDefaultDatabases();
    EXPECT_FALSE(QFileInfo::exists(marker)) << "a shipped file changed: the templates are made again";
    EXPECT_TRUE(QFileInfo::exists(templates + QStringLiteral("TAV.mdb")));

    // A template lost: made again, with the stamp that keeps them afterwards.
    mark();
    ASSERT_TRUE(QFile::remove(templates + QStringLiteral("TAVWork.MDB")));
    PrepareDefaultDatabases();
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(QFileInfo::exists(templates + QStringLiteral("TAVWork.MDB")));
    mark();
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker));

    // The stamp as a program without the key file wrote it: its digest alone still keeps the templates.
    ASSERT_TRUE(QFile::remove(templates + QStringLiteral("Template.key")));
    PrepareDefaultDatabases();
    EXPECT_TRUE(QFileInfo::exists(marker));
    QFile stamp(templates + QStringLiteral("Template.stamp"));
    ASSERT_TRUE(stamp.open(QIODevice::ReadOnly));
    EXPECT_EQ(stamp.readAll().size(), 64) << "the stamp holds the digest alone";
}

} // namespace
