#include "src/Shared/NTRegistry.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Each test gets hives of its own in a temporary folder.
class NTRegistryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_CURRENT_USER, tmp.File("user/UserRegistry.json"));
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, tmp.File("machine/MachineRegistry.json"));
    }
    void TearDown() override
    {
        for (const QString& d : madeReadOnly)
            QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_CURRENT_USER, QString());
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
    }
    // The machine hive's file and folder lose their write permission, as an installed program's do.
    void MakeMachineHiveReadOnly()
    {
        const QString file = Registry::HiveFileName(HKEY_LOCAL_MACHINE);
        const QString folder = QFileInfo(file).absolutePath();
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        madeReadOnly << folder << file;
    }
    // Puts a value under the machine hive while it can still be written.
    void Seed(const QString& key, const QString& name, const QString& value)
    {
        TNTRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(name, value);
    }

    TestSupport::TempFolder tmp;
    QStringList madeReadOnly;
};

} // namespace

// Opening asks for full access, then for reading and writing, then for reading alone.
TEST_F(NTRegistryFixture, OpeningFallsBackFromFullAccessToReadWriteToReadOnly)
{
    Seed("\\Software\\Brindell\\TAV", "SharedData", "/srv/tav");
    Seed("\\Software\\Brindell\\Shared", "Path", "/srv/shared");
    ASSERT_EQ(Registry::SetKeyLimit(HKEY_LOCAL_MACHINE, "Software\\Brindell\\Shared", Registry::KeyLimit::ReadWrite),
              Registry::Status::Ok);

    struct Case { const char* key; bool readOnlyHive; unsigned granted; bool writes; const char* name; const char* value; };
    const Case cases[] = {
        {"\\Software\\Brindell\\TAV", false, Registry::AccessAll, true, "SharedData", "/srv/tav"},
        {"\\Software\\Brindell\\Shared", false, Registry::AccessReadWrite, true, "Path", "/srv/shared"},
        {"\\Software\\Brindell\\TAV", true, Registry::AccessRead, false, "SharedData", "/srv/tav"},
        {"\\Software\\Brindell\\Shared", true, Registry::AccessRead, false, "Path", "/srv/shared"},
    };
    for (const Case& c : cases) {
        if (c.readOnlyHive && madeReadOnly.isEmpty())
            MakeMachineHiveReadOnly();
        TNTRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(c.key, false)) << c.key;
        EXPECT_EQ(reg.CurrentAccess(), c.granted) << c.key << " read-only hive " << c.readOnlyHive;
        EXPECT_EQ(reg.ReadString(c.name), c.value) << c.key;
        if (c.writes) {
            EXPECT_NO_THROW(reg.WriteString("Written", "yes")) << c.key;
        } else {
            try {
                reg.WriteString("Written", "yes");
                ADD_FAILURE() << "a write through a read-only key succeeded: " << c.key;
            } catch (const ERegistryException& e) {
                EXPECT_EQ(e.Message(), "TNTRegistry.PutData failed .. Written");
                EXPECT_TRUE(e.Reason().contains("cannot be written")) << qPrintable(e.Reason());
            }
        }
    }
}

TEST_F(NTRegistryFixture, AReadOnlyHiveCanBeReadButNotCreatedIn)
{
    Seed("\\Software\\Brindell\\TAV", "SharedData", "/srv/tav");
    MakeMachineHiveReadOnly();
    TNTRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brindell\\TAV", false));
    EXPECT_EQ(reg.ReadString("SharedData"), "/srv/tav");
    EXPECT_FALSE(reg.OpenKey("\\Software\\Brindell\\TAV", true)); // create asks for writing rights only
    EXPECT_FALSE(reg.OpenKey("\\Software\\Brindell\\New", true));
    EXPECT_THROW(reg.CreateKey("\\Software\\Brindell\\New"), ERegistryException);
    EXPECT_FALSE(reg.DeleteKey("\\Software\\Brindell\\TAV"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Brindell\\TAV"));
}

TEST_F(NTRegistryFixture, AHiveWhoseFolderIsAFileIsReadOnlyEvenForTheAdministrator)
{
    QFile blocker(tmp.File("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, tmp.File("blocker/MachineRegistry.json"));
    TNTRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey("\\Software\\Brindell", true));
    try {
        reg.CreateKey("Software");
        ADD_FAILURE() << "a key was created in a hive that cannot be written";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Create Key Failed! (Software)");
        EXPECT_TRUE(e.Reason().contains(tmp.File("blocker"))) << qPrintable(e.Reason());
    }
    ASSERT_TRUE(reg.OpenKey("", false)); // the hive's root can still be read
    EXPECT_FALSE(reg.HasSubKeys());
}

TEST_F(NTRegistryFixture, CurrentPathFollowsRelativeAndAbsolutePaths)
{
    TNTRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\A\\B", true));
    EXPECT_EQ(reg.CurrentPath(), "A\\B");
    ASSERT_TRUE(reg.OpenKey("Sub", true));
    EXPECT_EQ(reg.CurrentPath(), "A\\B\\Sub");
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    EXPECT_EQ(reg.CurrentPath(), "A");
    // An empty path with create opens the base key again and creates nothing.
    ASSERT_TRUE(reg.OpenKey("", true));
    EXPECT_EQ(reg.CurrentPath(), "A");
    QStringList names;
    reg.GetKeyNames(names);
    EXPECT_EQ(names, QStringList({"B"}));
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_EQ(reg.CurrentPath(), "A"); // a failed open changes nothing
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentKey(), HKEY(0));
    EXPECT_TRUE(reg.CurrentPath().isEmpty());
}

TEST_F(NTRegistryFixture, TypedValuesAndTheirErrors)
{
    TNTRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brindell\\TAV", true));
    reg.WriteString("Text", "Paddock 7");
    reg.WriteExpandString("Expand", "$HOME");
    reg.WriteInteger("Number", -42);
    reg.WriteBool("Flag", true);
    reg.WriteFloat("Float", 2.5);
    reg.WriteCurrency("Money", Currency(12.3456));
    reg.WriteDateTime("When", EncodeDateTime(2013, 7, 3, 12, 0, 0, 0));
    const char blob[] = {1, 2, 3};
    reg.WriteBinaryData("Blob", blob, 3);

    EXPECT_EQ(reg.ReadString("Text"), "Paddock 7");
    EXPECT_EQ(reg.ReadString("Expand"), "$HOME");
    EXPECT_EQ(reg.ReadInteger("Number"), -42);
    EXPECT_TRUE(reg.ReadBool("Flag"));
    EXPECT_EQ(reg.ReadFloat("Float"), 2.5);
    EXPECT_EQ(reg.ReadCurrency("Money"), Currency(12.3456));
    EXPECT_EQ(reg.ReadDate("When"), EncodeDateTime(2013, 7, 3, 12, 0, 0, 0));
    char back[8] = {};
    EXPECT_EQ(reg.ReadBinaryData("Blob", back, 8), 3);
    EXPECT_EQ(QByteArray(back, 3), QByteArray(blob, 3));

    struct Info { const char* name; TRegDataType type; int size; };
    for (const Info i : {Info{"Text", rdString, 10}, Info{"Number", rdInteger, 4}, Info{"Float", rdBinary, 8},
                         Info{"Missing", rdUnknown, -1}}) {
        EXPECT_EQ(reg.GetDataType(i.name), i.type) << i.name;
        EXPECT_EQ(reg.GetDataSize(i.name), i.size) << i.name;
    }

    // Missing values: texts read empty, numbers raise the read failure.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    try {
        reg.ReadInteger("Missing");
        ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "TNTRegistry.GetData failed.. Missing");
    }
    EXPECT_EQ(reg.ReadBinaryData("Missing", back, 8), 0);
    // Values of another type, or too large for the buffer.
    struct Bad { const char* name; std::function<void()> read; };
    const Bad bad[] = {
        {"Number", [&] { reg.ReadString("Number"); }},
        {"Text", [&] { reg.ReadInteger("Text"); }},
        {"Number", [&] { reg.ReadFloat("Number"); }},
        {"Blob", [&] { reg.ReadFloat("Blob"); }},
        {"Blob", [&] { reg.ReadBinaryData("Blob", back, 2); }},
    };
    for (const Bad& b : bad) {
        try {
            b.read();
            ADD_FAILURE() << "no exception for " << b.name;
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid data type for '%1'").arg(b.name));
        }
    }
    // No key open: writes fail with the write failure.
    reg.CloseKey();
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
}

TEST_F(NTRegistryFixture, KeysDeleteWithTheirTreeAndListTheirNames)
{
    TNTRegistry reg;
    for (const char* k : {"\\T\\A\\X\\Deep", "\\T\\A\\Y", "\\T\\B"})
        ASSERT_TRUE(reg.CreateKey(k));
    ASSERT_TRUE(reg.OpenKey("\\T", false));
    TStringList names;
    reg.GetKeyNames(names);
    EXPECT_EQ(names.ToQStringList(), QStringList({"A", "B"}));
    EXPECT_TRUE(reg.HasSubKeys());
    EXPECT_TRUE(reg.DeleteKey("A"));
    EXPECT_FALSE(reg.KeyExists("A"));
    EXPECT_FALSE(reg.KeyExists("\\T\\A\\X\\Deep"));
    ASSERT_TRUE(reg.OpenKey("B", false));
    reg.GetKeyNames(names);
    EXPECT_EQ(names.Count(), 0);
    TRegKeyInfo info;
    ASSERT_TRUE(reg.GetKeyInfo(info));
    EXPECT_EQ(info.NumSubKeys, 0);
    EXPECT_GT(info.FileTime, 0);
    // An empty name deletes nothing, not even the subkeys of the current key.
    ASSERT_TRUE(reg.OpenKey("\\T", false));
    EXPECT_FALSE(reg.DeleteKey(""));
    EXPECT_TRUE(reg.KeyExists("B"));
}

TEST_F(NTRegistryFixture, ValuesRenameAndKeysMove)
{
    TNTRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Old", true));
    reg.WriteInteger("Count", 3);
    reg.RenameValue("Count", "Total");
    EXPECT_FALSE(reg.ValueExists("Count"));
    EXPECT_EQ(reg.ReadInteger("Total"), 3);
    ASSERT_TRUE(reg.OpenKey("Sub\\Leaf", true));
    reg.WriteString("Name", "leaf");
    reg.CloseKey();

    reg.MoveKey("\\Old", "\\Old\\Inside", true); // into its own subtree: refused
    EXPECT_TRUE(reg.KeyExists("\\Old"));
    EXPECT_FALSE(reg.KeyExists("\\Old\\Inside"));

    reg.MoveKey("\\Old", "\\New", true);
    EXPECT_FALSE(reg.KeyExists("\\Old"));
    ASSERT_TRUE(reg.OpenKey("\\New\\Sub\\Leaf", false));
    EXPECT_EQ(reg.ReadString("Name"), "leaf");
    ASSERT_TRUE(reg.OpenKey("\\New", false));
    EXPECT_EQ(reg.GetDataType("Total"), rdInteger);
}

TEST_F(NTRegistryFixture, KeysSaveLoadAndUnload)
{
    TNTRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Source\\Inner", true));
    reg.WriteString("Colour", "green");
    reg.CloseKey();
    const QString file = tmp.File("source.key");
    ASSERT_TRUE(reg.SaveKey("\\Source", file));
    ASSERT_TRUE(reg.LoadKey("Loaded", file));
    EXPECT_FALSE(reg.LoadKey("Loaded", file)); // already there
    ASSERT_TRUE(reg.OpenKey("\\Loaded\\Inner", false));
    reg.WriteString("Colour", "blue");
    reg.CloseKey();
    ASSERT_TRUE(reg.UnLoadKey("Loaded"));
    EXPECT_FALSE(reg.KeyExists("\\Loaded"));
    // The change went back to the file.
    ASSERT_TRUE(reg.RestoreKey("\\Source", file));
    ASSERT_TRUE(reg.OpenKey("\\Source\\Inner", false));
    EXPECT_EQ(reg.ReadString("Colour"), "blue");
    EXPECT_FALSE(reg.RegistryConnect("\\\\some-other-computer"));
    EXPECT_TRUE(reg.RegistryConnect(""));
}

TEST_F(NTRegistryFixture, IniFileSectionsAndValues)
{
    TRegIniFile ini("Software\\Brindell\\Mapping");
    ini.WriteString("Drawing", "Colour", "red");
    ini.WriteInteger("Drawing", "Width", 3);
    ini.WriteBool("Lock", "Enabled", true);
    ini.WriteString("Drawing", "Hex", "0x1F");
    ini.WriteString("Drawing", "Bad", "abc");
    ini.WriteString("Drawing", "Empty", "");

    struct Case { const char* section; const char* name; int def; int expected; };
    for (const Case c : {Case{"Drawing", "Width", 0, 3}, Case{"Drawing", "Hex", 0, 31}, Case{"Drawing", "Bad", 9, 9},
                         Case{"Drawing", "Missing", 5, 5}, Case{"Nowhere", "Width", 6, 6}})
        EXPECT_EQ(ini.ReadInteger(c.section, c.name, c.def), c.expected) << c.section << "." << c.name;
    EXPECT_TRUE(ini.ReadBool("Lock", "Enabled", false));
    EXPECT_EQ(ini.ReadString("Drawing", "Colour", "none"), "red");
    EXPECT_EQ(ini.ReadString("Nowhere", "Colour", "none"), "none");

    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list.ToQStringList(), QStringList({"Drawing", "Lock"}));
    list.Clear();
    list.Add("Keep=me");
    ini.ReadSection("Nowhere", list);
    EXPECT_EQ(list.Count(), 1); // untouched for a missing section
    TStringList values;
    ini.ReadSectionValues("Drawing", values);
    EXPECT_EQ(values.Values("Colour"), "red");
    EXPECT_EQ(values.IndexOfName("Empty"), -1);
    ini.DeleteKey("Drawing", "Colour");
    EXPECT_EQ(ini.ReadString("Drawing", "Colour", "gone"), "gone");
    ini.EraseSection("Drawing");
    ini.ReadSections(list);
    EXPECT_EQ(list.ToQStringList(), QStringList({"Lock"}));
    // The section's key was only borrowed: the ini key is still the current one.
    EXPECT_EQ(ini.CurrentPath(), "Software\\Brindell\\Mapping");
}

TEST_F(NTRegistryFixture, IniFileOnAKeyThatMayOnlyBeRead)
{
    {
        TRegIniFile setup("Software\\Brindell\\Mapping", HKEY_LOCAL_MACHINE);
        setup.WriteString("Drawing", "Colour", "red");
    }
    Seed("\\Drawing", "Colour", "wrong key"); // a section of the same name under the root
    MakeMachineHiveReadOnly();
    TRegIniFile ini("Software\\Brindell\\Mapping", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(ini.ReadString("Drawing", "Colour", "none"), "red");
    EXPECT_THROW(ini.WriteString("Drawing", "Colour", "blue"), ERegistryException);
    // A file key that does not exist reads as empty, never as the root's sections.
    TRegIniFile missing("Software\\Brindell\\Missing", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(missing.ReadString("Drawing", "Colour", "none"), "none");
    EXPECT_THROW(missing.WriteString("Drawing", "Colour", "x"), ERegistryException);
}

// Writes held back from BeginWrites reach the hive's file together at CommitWrites (a later write of a
// name replacing the held one), values as the file holds them leave it alone, closing the key commits
// what is held, and a hive that cannot be written takes none of them.
TEST_F(NTRegistryFixture, HeldWritesAreSavedTogetherOrNotAtAll)
{
    Seed("\\Software\\Brindell\\TAV", "SharedData", "/srv/tav");
    const QString file = Registry::HiveFileName(HKEY_LOCAL_MACHINE);
    const auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto read = [](const char* name) {
        TNTRegistry check;
        check.SetRootKey(HKEY_LOCAL_MACHINE);
        return check.OpenKey("\\Software\\Brindell\\TAV", false) && check.ValueExists(name) ? check.ReadString(name) : QStringLiteral("-");
    };
    const QByteArray before = bytes();
    {
        TNTRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Brindell\\TAV", true));
        reg.BeginWrites();
        reg.WriteString("Edition", "first");
        reg.WriteInteger("Count", 7);
        reg.WriteString("edition", "second");
        EXPECT_EQ(bytes(), before) << "a held write reached the file";
        reg.CommitWrites();
        EXPECT_EQ(reg.ReadString("Edition"), "second");
        EXPECT_EQ(reg.ReadInteger("Count"), 7);
        EXPECT_EQ(read("SharedData"), "/srv/tav");

        const QByteArray saved = bytes();
        reg.BeginWrites();
        reg.WriteString("SharedData", "/srv/tav");
        reg.WriteInteger("Count", 7);
        reg.CommitWrites();
        EXPECT_EQ(bytes(), saved) << "values written again as they are changed the file";

        reg.BeginWrites();
        reg.WriteString("Closing", "kept");
        reg.CloseKey();
    }
    EXPECT_EQ(read("Closing"), "kept");
    EXPECT_EQ(read("Edition"), "second");

    MakeMachineHiveReadOnly();
    TNTRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brindell\\TAV", false));
    reg.BeginWrites();
    reg.WriteString("Edition", "third");
    reg.WriteString("Other", "none");
    EXPECT_THROW(reg.CommitWrites(), ERegistryException);
    EXPECT_EQ(read("Edition"), "second");
    EXPECT_EQ(read("Other"), "-");
}

// Held writes committed to a key: a missing key (and its missing parents) is made with the values, an
// existing one takes them, and a hive that cannot be written gets neither the key nor a value.
TEST_F(NTRegistryFixture, HeldWritesCommittedToAKeyMakeItWithTheValues)
{
    Seed("\\Software\\Brindell\\TAV", "SharedData", "/srv/tav");
    struct Case { const char* key; const char* value; bool readOnlyHive; bool written; };
    const Case cases[] = {
        {"\\Software\\Brindell\\TAV\\Aliases\\TAVWork", "/home/w/TavWork.mdb", false, true},
        {"\\Software\\Brindell\\TAV", "/srv/other", false, true},
        {"\\Software\\Brindell\\TAV\\Aliases\\TAVWork", "/home/w/TavWork.mdb", false, true}, // as it is
        {"\\Software\\Brindell\\New", "/srv/new", true, false},
        {"\\Software\\Brindell\\TAV", "/srv/third", true, false},
    };
    for (const Case& c : cases) {
        if (c.readOnlyHive && madeReadOnly.isEmpty())
            MakeMachineHiveReadOnly();
        TNTRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        reg.BeginWrites();
        reg.WriteString("Path", c.value);
        reg.WriteInteger("Kind", 3);
        EXPECT_EQ(reg.CommitWritesTo(c.key), c.written) << c.key;
        if (c.written) {
            EXPECT_EQ(reg.CurrentPath(), QString::fromLatin1(c.key).mid(1));
        }
        TNTRegistry check;
        check.SetRootKey(HKEY_LOCAL_MACHINE);
        const bool there = check.OpenKey(c.key, false);
        EXPECT_EQ(there, c.written || QString::fromLatin1(c.key).endsWith("TAV")) << c.key;
        if (there) {
            EXPECT_EQ(check.ReadString("Path") == c.value, c.written) << c.key;
            EXPECT_EQ(check.ReadInteger("Kind"), 3) << c.key;
        }
    }
    TNTRegistry check;
    check.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(check.OpenKey("\\Software\\Brindell\\TAV", false));
    EXPECT_EQ(check.ReadString("SharedData"), "/srv/tav");
    EXPECT_EQ(check.ReadString("Path"), "/srv/other");
}
