// Zip archives of the file service: files in and out again whole, hostile archives refused before
// anything is written, and the checks of the folder an archive is written to.

#include "Exchange/Backup/fmGlobalFileIO.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "tests/Exchange/Backup/BackupTestSupport.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class Archives : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        CreateGlobalFileIO();
    }
    void TearDown() override
    {
        FreeGlobalFileIO();
        DatasetFixture::TearDown();
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.File(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Every file below the folder, relative to it.
    QStringList FilesBelow(const QString& path) const
    {
        QStringList files;
        const QDir base(path);
        std::function<void(const QString&)> walk = [&](const QString& dir) {
            for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)) {
                files << base.relativeFilePath(f.absoluteFilePath());
                if (f.isDir() && !f.isSymLink())
                    walk(f.absoluteFilePath());
            }
        };
        walk(path);
        files.sort();
        return files;
    }
};

} // namespace

// Files go in under their own names (an entry of the same name replaced) and come out byte for byte;
// the last XML file taken out whole is noted.
TEST_F(Archives, FilesComeBackWhole)
{
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7 % 256));
    const QString a = Write(QStringLiteral("in/KWD tav.xml"), "<root/>\r\n");
    const QString b = Write(QStringLiteral("in/sub/data.bin"), binary);
    const QString archive = folder.File(QStringLiteral("out/Backup.zip"));
    QDir().mkpath(folder.File(QStringLiteral("out")));
    TfmGlobalFileIO* io = GlobalFileIO();
    ASSERT_TRUE(io->ZipFiles(archive, {a, b}));
    Write(QStringLiteral("in/KWD tav.xml"), "<root>newer</root>\r\n");
    ASSERT_TRUE(io->ZipFiles(archive, {a}));
    QStringList names;
    for (const TZipEntryInfo& e : io->ListArchive(archive))
        names << e.Name;
    EXPECT_EQ(names, (QStringList{"KWD tav.xml", "data.bin"}));
    const QString target = folder.File(QStringLiteral("restore"));
    EXPECT_EQ(io->UnZipFiles(archive, target), 2);
    EXPECT_EQ(Read(target + QStringLiteral("/data.bin")), binary);
    EXPECT_EQ(Read(target + QStringLiteral("/KWD tav.xml")), QByteArray("<root>newer</root>\r\n"));
    EXPECT_EQ(io->LastXMLFileName, target + QStringLiteral("/KWD tav.xml"));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();

    QString xml;
    EXPECT_TRUE(ExtractFileFromZIP(archive, folder.File(QStringLiteral("single/")), xml));
    EXPECT_EQ(xml, folder.File(QStringLiteral("single/KWD tav.xml")));
}

// An archive that would write outside its folder, through a link, over itself, from damaged or cut-off
// data, is refused with a message, and nothing is written outside the folder.
TEST_F(Archives, HostileArchivesAreRefused)
{
    // Each archive made by Python's zip module: entries (name, text) and how to spoil it.
    struct Case {
        const char* name;
        const char* entries; // Python list of (name, data, is_link)
        const char* spoil;   // "", "crc" or "cut"
        const char* message;
    };
    const Case cases[] = {
        {"parent", "[('../x', b'bad', False)]", "", "its path leaves the folder"},
        {"absolute", "[('/etc/x', b'bad', False)]", "", "its path is absolute"},
        {"drive", "[('C:\\\\x', b'bad', False)]", "", "its path names a drive"},
        {"link", "[('x', b'/etc/passwd', True)]", "", "it is a link"},
        {"same name", "[('a/x.xml', b'one', False), ('b/x.xml', b'two', False)]", "", "Two entries would be extracted as"},
        {"checksum", "[('x.xml', b'hello world, hello world', False)]", "crc", "bad checksum"},
        {"cut off", "[('x.xml', b'hello' * 1000, False)]", "cut", "Corrupted File Header."},
    };
    const QString maker = QStringLiteral(
        "import sys, zipfile\n"
        "path, entries, spoil = sys.argv[1], eval(sys.argv[2]), sys.argv[3]\n"
        "with zipfile.ZipFile(path, 'w', zipfile.ZIP_STORED) as z:\n"
        "    for name, data, link in entries:\n"
        "        info = zipfile.ZipInfo(name)\n"
        "        info.create_system = 3\n"
        "        info.external_attr = ((0o120777 if link else 0o100644) << 16)\n"
        "        z.writestr(info, data)\n"
        "raw = bytearray(open(path, 'rb').read())\n"
        "if spoil == 'crc':\n"
        "    at = raw.find(b'hello world')\n"
        "    raw[at] = ord('j')\n"
        "if spoil == 'cut':\n"
        "    raw = raw[:len(raw) // 2]\n"
        "open(path, 'wb').write(raw)\n");
    for (const Case& c : cases) {
        const QString archive = folder.File(QStringLiteral("%1.zip").arg(QLatin1String(c.name)).replace(' ', '_'));
        RunPython(maker, {archive, QString::fromLatin1(c.entries), QString::fromLatin1(c.spoil)});
        const QString area = folder.File(QStringLiteral("area-%1").arg(QString::fromLatin1(c.name).replace(' ', '_')));
        const QString target = area + QStringLiteral("/in");
        QDir().mkpath(target);
        Dialogs.Shown.clear();
        QString xml;
        EXPECT_FALSE(ExtractFileFromZIP(archive, target, xml)) << c.name;
        EXPECT_TRUE(xml.isEmpty()) << c.name;
        ASSERT_FALSE(Dialogs.Shown.isEmpty()) << c.name;
        EXPECT_TRUE(Dialogs.Shown.join('\n').contains(QLatin1String(c.message))) << c.name << ": " << Dialogs.Shown.join('\n').toStdString();
        EXPECT_EQ(FilesBelow(area), QStringList{"in"}) << c.name << ": " << FilesBelow(area).join(',').toStdString();
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/etc/x"))) << c.name;
    }
}

// An archive whose files would take more than the free space of the folder's volume is refused.
TEST_F(Archives, ArchiveLargerThanTheFreeSpaceIsRefused)
{
    const QString archive = folder.File(QStringLiteral("big.zip"));
    ASSERT_TRUE(GlobalFileIO()->ZipFiles(archive, {Write(QStringLiteral("big.xml"), QByteArray(100000, 'a'))}));
    TFakeVolume volume;
    volume.Free = 50000;
    QString xml;
    EXPECT_FALSE(ExtractFileFromZIP(archive, folder.File(QStringLiteral("out")), xml));
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QLatin1String("more than the 50000 bytes free"))) << Dialogs.Shown[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("out/big.xml"))));
    volume.Free = 200000;
    EXPECT_TRUE(ExtractFileFromZIP(archive, folder.File(QStringLiteral("out")), xml));
    EXPECT_EQ(Read(folder.File(QStringLiteral("out/big.xml"))), QByteArray(100000, 'a'));
}

// The entry names an archive may hold, and the file name each is taken out under.
TEST(ZipEntryNames, BaseNamesAndRefusals)
{
    struct Case {
        const char* name;
        bool link;
        const char* base;
        bool refused;
    };
    for (const Case c : {Case{"KWD tav.xml", false, "KWD tav.xml", false}, Case{"folder/sub/x.xml", false, "x.xml", false},
                         Case{"folder/", false, "", false}, Case{"a/../x", false, "", true}, Case{"\\x", false, "", true},
                         Case{"d:x", false, "", true}, Case{"x", true, "", true}, Case{"x\ty", false, "", true}}) {
        TZipEntryInfo e;
        e.Name = QString::fromLatin1(c.name);
        e.IsLink = c.link;
        e.IsDirectory = e.Name.endsWith('/');
        QString refusal;
        EXPECT_EQ(ZipEntryBaseName(e, refusal), QString::fromLatin1(c.base)) << c.name;
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.name;
    }
}

// The first medium needs 50 Kb free (No gives up); later media need only some room; a full medium and
// a medium that is not there ask before anything is written; the folder is made.
TEST_F(Archives, DestinationChecks)
{
    TFakeVolume volume;
    const QString target = folder.File(QStringLiteral("stick/TavBackup"));
    struct Case {
        const char* name;
        qint64 free;
        bool first;
        bool mounted;
        bool ready;
        const char* asked;
    };
    struct Disk {
        const char* name;
        TVolumeKind kind;
    };
    // A removable medium is asked to be changed; a folder on a fixed disk is named as that folder.
    for (const Disk d : {Disk{"removable", vkRemovable}, Disk{"fixed", vkFixed}})
    for (const Case c : {Case{"first, too little", 40000, true, true, false, d.kind == vkRemovable ? "requires at least 50.0 Kb of free space"
                                                                                                  : "needs at least 50.0 Kb of free space on its disk"},
                         Case{"later, too little", 40000, false, true, true, ""},
                         Case{"full", 0, false, true, false, d.kind == vkRemovable ? "This Media is full." : "stick/TavBackup\" is full."},
                         Case{"first, room", 60000, true, true, true, ""},
                         Case{"not mounted", 60000, true, false, false, "Not Ready?"}}) {
        SCOPED_TRACE(d.name);
        volume.Kind = d.kind;
        volume.Free = c.free;
        volume.Mounted = c.mounted;
        Dialogs.Shown.clear();
        Dialogs.Answer = mrNo;
        bool cancelled = false, first = c.first, oldDeleted = false;
        EXPECT_EQ(PrepareDestination(target, QStringLiteral("Backup"), true, cancelled, first, false, oldDeleted), c.ready) << c.name;
        EXPECT_EQ(cancelled, !c.ready) << c.name;
        EXPECT_EQ(QFileInfo(target).isDir(), c.ready) << c.name;
        if (*c.asked) {
            ASSERT_EQ(Dialogs.Shown.size(), 1) << c.name;
            EXPECT_TRUE(Dialogs.Shown[0].contains(QLatin1String(c.asked))) << Dialogs.Shown[0].toStdString();
            if (c.mounted)
                EXPECT_EQ(Dialogs.Shown[0].contains(QLatin1String("Removable Media")), d.kind == vkRemovable) << Dialogs.Shown[0].toStdString();
        } else {
            EXPECT_TRUE(Dialogs.Shown.isEmpty()) << c.name;
        }
        QDir(target).removeRecursively();
    }
    // Yes after room was made checks again and goes on.
    volume.Kind = vkRemovable;
    volume.Free = 40000;
    volume.Mounted = true;
    Dialogs.Shown.clear();
    Dialogs.Answer = mrNone;
    class TMakeRoom : public TModalHandler {
    public:
        explicit TMakeRoom(TFakeVolume& v) : Volume(v) {}
        TModalResult Execute(TModalRequest&) override
        {
            Volume.Free = 1 << 20;
            return mrYes;
        }
        TFakeVolume& Volume;
    } makeRoom(volume);
    TModalHandler* old = SetModalHandler(&makeRoom);
    bool cancelled = false, first = true, oldDeleted = false;
    EXPECT_TRUE(PrepareDestination(target, QStringLiteral("Backup"), true, cancelled, first, false, oldDeleted));
    EXPECT_FALSE(first);
    SetModalHandler(old);
}

// Deleting by mask: removable media only unless any volume is allowed, any case of the mask, links
// removed as links, folders kept or removed as asked, nothing after a No.
TEST_F(Archives, DeletingFilesOffAVolume)
{
    TFakeVolume volume;
    const QString dir = folder.File(QStringLiteral("Media/Backups"));
    Write(QStringLiteral("Media/Backups/OLD.ZIP"), "a");
    Write(QStringLiteral("Media/Backups/older.zip"), "b");
    Write(QStringLiteral("Media/Backups/keep.txt"), "c");
    Write(QStringLiteral("Media/Backups/deep/inner.zip"), "d");
    const QString outside = Write(QStringLiteral("outside/precious.zip"), "e");
    QFile::link(outside, dir + QStringLiteral("/link.zip"));
    QFile::link(folder.File(QStringLiteral("outside")), dir + QStringLiteral("/linked.zip"));

    volume.Kind = vkFixed;
    EXPECT_FALSE(DeleteFilesOffDrive(dir, QStringLiteral("*.ZIP"), false, false, false, false));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/OLD.ZIP")));
    volume.Kind = vkRemovable;
    Dialogs.Answer = mrNo;
    EXPECT_FALSE(DeleteFilesOffDrive(dir, QStringLiteral("*.ZIP"), false, false, false, true));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/OLD.ZIP")));
    EXPECT_TRUE(DeleteFilesOffDrive(dir, QStringLiteral("*.ZIP"), false, false, false, false));
    EXPECT_EQ(FilesBelow(dir), (QStringList{"deep", "deep/inner.zip", "keep.txt"}));
    EXPECT_EQ(Read(outside), QByteArray("e")) << "a link is removed, never followed";
    EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("outside"))).isDir());
    EXPECT_TRUE(DeleteFilesOffDrive(dir, QStringLiteral("*.*"), true, true, true, false));
    EXPECT_FALSE(QFileInfo::exists(dir));
    EXPECT_FALSE(DeleteFilesOffDrive(QString(), QStringLiteral("*.*"), false, false, true, false));
    EXPECT_FALSE(DeleteFilesOffDrive(dir, QString(), false, false, true, false));
}

// The operation's own temporary folder goes with the clean-up; another program's files do not.
TEST_F(Archives, CleanUpTouchesOnlyItsOwnFiles)
{
    const QString others = QDir::tempPath() + QStringLiteral("/KWD other program.XML");
    QFile f(others);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    TfmGlobalFileIO* io = GlobalFileIO();
    const QString temp = io->TempFolder();
    Write(QStringLiteral("target/KWD tav.xml"), "x");
    io->TargetFolder = folder.File(QStringLiteral("target/"));
    io->CatalogFileName = Write(QStringLiteral("Backup.inf"), "x");
    io->CleanUpTempFiles();
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_FALSE(QFileInfo::exists(io->CatalogFileName));
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("target/KWD tav.xml"))));
    EXPECT_TRUE(QFile::exists(others));
    QFile::remove(others);
}

// The system's volumes: a folder on a medium that is not mounted has no volume (the drive is not
// ready); the temporary folder lies on one.
TEST(Volumes, AMediumNotMountedIsNotReady)
{
    const QString stick = QStringLiteral("/media/nobody-here/STICK/TavBackup/");
    EXPECT_TRUE(GetPathDriveLetter(stick).isEmpty());
    EXPECT_EQ(GetDriveTypeOf(stick), 1);
    EXPECT_EQ(GetDriveFreeSpaceOf(stick), -1);
    EXPECT_FALSE(GetPathDriveLetter(QDir::tempPath() + QStringLiteral("/not/made/yet")).isEmpty());
    EXPECT_GT(GetDriveTypeOf(QDir::tempPath()), 1);
    EXPECT_GT(GetDriveSizeOf(QDir::tempPath()), 0);
}
