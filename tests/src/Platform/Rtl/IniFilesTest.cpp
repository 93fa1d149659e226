// The settings file held in memory: sections and keys found in any letter case and kept in their
// order, values replaced where they stand, and a file that cannot be written left as it was.

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The starting file is written as raw bytes, changed through one object and read back through a
// second, so the last comparisons judge what reached the disk and not what the first object holds
// in memory.
TEST(IniFiles, KeysKeepTheirOrderAndAreFoundInAnyCase)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/convert.ini");
    {
        // The inner block ends the life of the QFile, which closes it and flushes its bytes before
        // the settings object opens the same name.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; a comment\r\n[LBAM]\r\nDD=312.5\r\nstart= 2006.09.20 00:00\r\n\r\n[Tendro]\r\nEndTime=2006.11.15\r\n");
    }
    TMemIniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("lbam"), QStringLiteral("dd"), QString()), QStringLiteral("312.5"));
    // The blank after the equals sign belongs to the value. Trimming it would also break the
    // comparison of the whole section further down.
    EXPECT_EQ(ini.ReadString(QStringLiteral("lbam"), QStringLiteral("start"), QString()), QStringLiteral(" 2006.09.20 00:00")) << "values as they stand";
    EXPECT_EQ(ini.ReadString(QStringLiteral("lbam"), QStringLiteral("none"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("TENDRO"), QStringLiteral("endtime")));
    // The key is found as "DD", so its line keeps that spelling and its first place and becomes
    // "DD=0". The unknown key "budburst" goes to the end of its section, and the unknown section
    // "Rain" to the end of the file.
    ini.WriteString(QStringLiteral("lbam"), QStringLiteral("dd"), QStringLiteral("0"));
    ini.WriteString(QStringLiteral("lbam"), QStringLiteral("budburst"), QStringLiteral("2006.09.20"));
    ini.WriteString(QStringLiteral("Rain"), QStringLiteral("SeptOctAv"), QStringLiteral("70.5"));
    ini.UpdateFile();
    const TMemIniFile back(name);
    EXPECT_EQ(back.Sections(), (QStringList{QStringLiteral("LBAM"), QStringLiteral("Tendro"), QStringLiteral("Rain")}));
    EXPECT_EQ(back.ReadSectionValues(QStringLiteral("lbam")),
              (QStringList{QStringLiteral("DD=0"), QStringLiteral("start= 2006.09.20 00:00"), QStringLiteral("budburst=2006.09.20")}));
    TMemIniFile erased(name);
    erased.EraseSection(QStringLiteral("tendro"));
    EXPECT_FALSE(erased.SectionExists(QStringLiteral("Tendro")));
}

TEST(IniFiles, AFileThatCannotBeWrittenRaisesAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/LBAM.ini");
    // No such file exists yet, so the object starts empty and the name is first needed by the
    // write.
    TMemIniFile ini(name);
    ini.WriteString(QStringLiteral("defaults"), QStringLiteral("upperT"), QStringLiteral("29"));
    // A folder now stands where the file goes.
    ASSERT_TRUE(QDir().mkpath(name + QStringLiteral("/inside")));
    EXPECT_THROW(ini.UpdateFile(), EInOutError);
    EXPECT_TRUE(QFileInfo(name + QStringLiteral("/inside")).isDir());
    // Hidden entries are listed too, so a leftover whose name begins with a dot would also be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("LBAM.ini")})
        << "no temporary file left";
}
