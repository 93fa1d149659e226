// The map library's file chores, and the utility library's file primitives it reads outside files
// with, on the cases the map formats meet.

#include "src/Map/Coords/MapFile.h"

#include "src/Platform/Files/Volumes.h"
#include "src/Platform/Rtl/FileIO.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <map>

namespace {

// Volumes as a test tells them: each folder prefix has a kind; the rest is fixed.
class TPlayedVolumes : public TVolumeSeam {
public:
    std::map<QString, TVolumeKind> Kinds;
    QString RootOf(const QString& folder) override
    {
        QString best = QStringLiteral("/");
        for (const auto& [root, kind] : Kinds)
            if ((folder + QLatin1Char('/')).startsWith(root + QLatin1Char('/')) && root.size() > best.size())
                best = root;
        return best;
    }
    TVolumeKind KindOf(const QString& root) override
    {
        const auto at = Kinds.find(ExcludeTrailingPathDelimiter(root).isEmpty() ? QStringLiteral("/") : ExcludeTrailingPathDelimiter(root));
        return at == Kinds.end() ? vkFixed : at->second;
    }
    qint64 SizeOf(const QString&) override { return 1 << 30; }
    qint64 FreeSpaceOf(const QString&) override { return 1 << 29; }
};

void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MapFile, PathsAndNames)
{
    struct Join {
        const char* folder;
        const char* name;
        const char* joined;
    };
    for (const Join j : {Join{"/data/Maps", "/a.txt", "/data/Maps/a.txt"}, Join{"/data/Maps/", "a.txt", "/data/Maps/a.txt"},
                         Join{"", "a.txt", "/a.txt"}, Join{"/data/My*Maps", "b.jpg", "/data/MyMaps/b.jpg"}})
        EXPECT_EQ(JoinPath(QLatin1String(j.folder), QLatin1String(j.name)), QLatin1String(j.joined)) << j.folder;
    EXPECT_EQ(FixPath(QStringLiteral("/data/My*Maps")), QStringLiteral("/data/MyMaps/"));
    EXPECT_EQ(FixPath(QStringLiteral("/data/a<b>|c?\"\\d")), QStringLiteral("/data/abcd/"));
    EXPECT_EQ(FixFileName(QStringLiteral("a:b")), QStringLiteral("ab"));
    EXPECT_EQ(FixFileName(QStringLiteral("p/a\\d*d?o<c>k\"|.shp")), QStringLiteral("paddock.shp"));
    EXPECT_EQ(ChangeFilePath(QStringLiteral("/media/stick/North.shp"), QStringLiteral("/home/ann/Maps")),
              QStringLiteral("/home/ann/Maps/North.shp"));
}

TEST(MapFile, UniqueShortNames)
{
    TestSupport::TempFolder folder;
    const QString dir = IncludeTrailingPathDelimiter(folder.Path());
    EXPECT_EQ(GetUnique8Dot3FileName(dir + QStringLiteral("LongFileName.jpeg")), dir + QStringLiteral("LongFil1.jpe"));
    EXPECT_EQ(GetUnique8Dot3FileName(dir + QStringLiteral("short.txt")), dir + QStringLiteral("short.txt"));
    WriteFile(dir + QStringLiteral("LongFil1.jpe"), "x");
    EXPECT_EQ(GetUnique8Dot3FileName(dir + QStringLiteral("LongFileName.jpeg")), dir + QStringLiteral("LongFil2.jpe"));
    for (int i = 1; i <= 9; ++i)
        WriteFile(dir + QStringLiteral("LongFil%1.jpe").arg(i), "x");
    EXPECT_EQ(GetUnique8Dot3FileName(dir + QStringLiteral("LongFileName.jpeg")), dir + QStringLiteral("LongFi10.jpe"))
        << "a longer number takes another letter of the name";
}

TEST(MapFile, SafeCopyTellsWhyItFailed)
{
    TestSupport::TempFolder folder;
    const QString source = folder.File(QStringLiteral("North.tab"));
    const QString target = folder.File(QStringLiteral("copy.tab"));
    WriteFile(source, "new contents");
    WriteFile(target, "old");
    SafeCopyFile(source, target, true);
    EXPECT_EQ(ReadAll(target), QByteArray("new contents"));

    // A read-only destination is left as it was, with the question whether it is read only.
    WriteFile(target, "kept");
    QFile(target).setPermissions(QFileDevice::ReadOwner);
    const auto writable = qScopeGuard([&] { QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    try {
        SafeCopyFile(source, target, true);
        ADD_FAILURE() << "copied over a read-only file";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Copy of \"%1\" to \"%2\" failed! - is destination file read only?").arg(source, target));
    }
    EXPECT_EQ(ReadAll(target), QByteArray("kept"));

    // Another failure names its code.
    const QString intoMissingFolder = folder.File(QStringLiteral("no/such/folder/x.tab"));
    try {
        SafeCopyFile(source, intoMissingFolder, true);
        ADD_FAILURE() << "copied into a missing folder";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Copy of \"%1\" to \"%2\" failed! (Code ").arg(source, intoMissingFolder)))
            << e.Message().toStdString();
    }

    // A missing source: a complaint when asked for, else nothing.
    const QString missing = folder.File(QStringLiteral("missing.tab"));
    try {
        SafeCopyFile(missing, target, true);
        ADD_FAILURE() << "copied a missing file";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Source file \"%1\" not found?!").arg(missing));
    }
    SafeCopyFile(missing, folder.File(QStringLiteral("other.tab")), false);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("other.tab"))));
}

TEST(MapFile, FilesOnMediaThatMayBeGone)
{
    TPlayedVolumes volumes;
    volumes.Kinds[QStringLiteral("/media/ann/STICK")] = vkRemovable;
    volumes.Kinds[QStringLiteral("/mnt/office")] = vkRemote;
    volumes.Kinds[QStringLiteral("/media/ann/DISC")] = vkCDRom;
    TVolumeSeam* previous = SetVolumeSeam(&volumes);
    const auto restore = qScopeGuard([&] { SetVolumeSeam(previous); });

    struct Case {
        const char* file;
        bool transient;
        const char* kind;
    };
    for (const Case c : {Case{"/media/ann/STICK/maps/North.shp", true, "removable disk"},
                         Case{"/mnt/office/North.shp", true, "network drive"},
                         Case{"//server/maps/North.shp", true, "network drive"},
                         Case{"/media/ann/DISC/North.shp", true, "CD Rom"},
                         Case{"/home/ann/North.shp", false, "untouched"},
                         Case{"North.shp", false, "untouched"}}) {
        QString kind = QStringLiteral("untouched");
        EXPECT_EQ(IsFileTransient(QLatin1String(c.file), kind), c.transient) << c.file;
        EXPECT_EQ(kind, QLatin1String(c.kind)) << c.file;
    }

    // The optical disc's mount point: the played seam calls the root of the file system one.
    volumes.Kinds[QStringLiteral("/")] = vkCDRom;
    EXPECT_EQ(GetCDDrivePath(), QStringLiteral("/"));
    volumes.Kinds.erase(QStringLiteral("/"));
    volumes.Kinds.erase(QStringLiteral("/media/ann/DISC"));
    EXPECT_EQ(GetCDDrivePath(), QString()) << "no optical disc";
}

TEST(MapFile, CopyingAFileOffARemovableMediumIsOffered)
{
    TestSupport::TempFolder folder;
    const QString stick = folder.File(QStringLiteral("stick"));
    QDir().mkpath(stick);
    const QString file = stick + QStringLiteral("/North.jpg");
    WriteFile(file, "picture");
    TPlayedVolumes volumes;
    volumes.Kinds[stick] = vkRemovable;
    TVolumeSeam* previous = SetVolumeSeam(&volumes);
    const auto restore = qScopeGuard([&] { SetVolumeSeam(previous); });
    const QString destination = folder.File(QStringLiteral("maps/images/map.tab"));
    const QString expected = folder.File(QStringLiteral("maps/images/North.jpg"));

    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("The file is located on a removable disk and may not be available in future sessions"))
            .Click(QStringLiteral("No"));
        QString newName;
        EXPECT_FALSE(CopyTransientFile(file, destination, newName));
        EXPECT_EQ(newName, expected);
        EXPECT_FALSE(QFile::exists(expected));
        script.Verify();
    }
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Would you like to copy the file to your hard drive (to \"%1\") ?").arg(expected))
            .Click(QStringLiteral("Yes"));
        QString newName;
        EXPECT_TRUE(CopyTransientFile(file, destination, newName));
        EXPECT_EQ(ReadAll(expected), QByteArray("picture")) << "the folder was made and the file copied";
        script.Verify();
    }
    // A file on a fixed volume is not asked about.
    TTestScript none;
    QString newName = QStringLiteral("unset");
    EXPECT_FALSE(CopyTransientFile(expected, destination, newName));
    EXPECT_EQ(newName, QStringLiteral("unset"));
    EXPECT_TRUE(none.Log().isEmpty());
}

TEST(MapFile, FilesOfAFolder)
{
    TestSupport::TempFolder folder;
    const QString dir = folder.Path();
    WriteFile(dir + QStringLiteral("/a.shp"), "");
    WriteFile(dir + QStringLiteral("/b.SHP"), "");
    WriteFile(dir + QStringLiteral("/.hidden.shp"), "");
    WriteFile(dir + QStringLiteral("/c.dbf"), "");
    QDir().mkpath(dir + QStringLiteral("/sub.shp"));
    TStringList list;
    list.Add(QStringLiteral("left over"));
    const int n = GetFilesInDirectory(dir, QStringLiteral("*.shp"), list);
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list[i];
    EXPECT_EQ(n, list.Count());
    EXPECT_TRUE(names.contains(QDir(dir).absoluteFilePath(QStringLiteral("a.shp"))));
    EXPECT_TRUE(names.contains(QDir(dir).absoluteFilePath(QStringLiteral(".hidden.shp"))));
    EXPECT_TRUE(names.contains(QDir(dir).absoluteFilePath(QStringLiteral("sub.shp")))) << "folders too";
    EXPECT_FALSE(names.contains(QDir(dir).absoluteFilePath(QStringLiteral("c.dbf"))));
    EXPECT_FALSE(names.contains(QStringLiteral("left over")));
    EXPECT_EQ(GetFilesInDirectory(dir, QStringLiteral("*.tab"), list), 0);
}

TEST(MapFile, PrimitivesTheFormatsReadWith)
{
    TestSupport::TempFolder folder;
    const QString name = folder.File(QStringLiteral("header.shp"));
    WriteFile(name, QByteArray::fromHex("0000270a0102ff7f"));
    BinaryFile in;
    OpenBinaryFile(in, name, fmRead, 1);
    EXPECT_EQ(ReadVBLong(in), 9994) << "the shapefile's file code";
    EXPECT_EQ(ReadVBWord(in), 258);
    EXPECT_EQ(ReadWord(in), 0x7fff);
    EXPECT_THROW(ReadByte(in), EInOutError) << "a read past the end";
    CloseBinaryFile(in);
    CloseBinaryFile(in); // closing twice does nothing

    const QString written = folder.File(QStringLiteral("out.dbf"));
    BinaryFile out;
    OpenBinaryFile(out, written, fmWrite, 1);
    WritePadString(out, QStringLiteral("abc"), 5);
    WritePadString(out, QStringLiteral("abc"), 2);
    WritePadString(out, QStringLiteral("abc"), 0);
    WriteString(out, QStringLiteral("id"));
    WriteDouble(out, 1.5);
    CloseBinaryFile(out);
    EXPECT_EQ(ReadAll(written), QByteArray("abc  abid\0", 10) + QByteArray::fromHex("000000000000f83f"));

    try {
        TextFile text;
        OpenTextFile(text, folder.File(QStringLiteral("missing.mif")), fmRead);
        ADD_FAILURE() << "opened a missing file";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to open the file named %1\r\rCheck that the file exists")
                                               .arg(folder.File(QStringLiteral("missing.mif")))));
    }
    TextFile never;
    CloseTextFile(never); // a file never opened closes quietly

    // Delimited lines, with and without the blanks as delimiters and the trimming.
    struct Parse {
        const char* line;
        bool blanks, trim;
        QStringList fields;
    };
    const Parse parses[] = {
        {"a,b", false, true, {"a", "b"}},
        {"a,,b", false, true, {"a", "", "b"}},
        {"a  b", true, true, {"a", "b"}},
        {"a, b", true, true, {"a", "", "b"}}, // the comma and the blank are two delimiters
        {"\"x,y\",z", false, true, {"x,y", "z"}},
        {"\"\",z", false, true, {"", "z"}},
        {"   ", true, true, {}},
        {" a , b ", false, true, {"a", "b"}},
        {" a , b ", false, false, {" a ", " b "}},
        {"a b  ", true, false, {"a", "b  "}}, // a run of blanks at the end stays on the last field
        {"Pline\t3", true, true, {"Pline", "3"}},
    };
    for (const Parse& p : parses) {
        TStringList list;
        const int n = ParseStringEx(QLatin1String(p.line), list, p.blanks, p.trim);
        QStringList got;
        for (int i = 0; i < list.Count(); ++i)
            got << list[i];
        EXPECT_EQ(got, p.fields) << p.line;
        EXPECT_EQ(n, got.size()) << p.line;
    }
    TStringList blanks;
    EXPECT_EQ(ParseString(QStringLiteral("    "), blanks), 0);
    SetParserDelimiter(QLatin1Char(';'));
    const auto reset = qScopeGuard([] { ResetParserDelimiter(); });
    TStringList semicolons;
    EXPECT_EQ(ParseStringEx(QStringLiteral("a;b,c"), semicolons, false, true), 2);
}
