/*
 * Runs the Registry functions against JSON hive files in a temporary folder and checks their
 * statuses, returned data and error texts. The fixture points the user and the machine hive at
 * files of their own, and a test then makes keys through handles and either reads them back at
 * once or calls ResetHives first, so that the next call has to load the file. Other tests change
 * permissions or contents behind the functions' back and expect the next call to notice. The last
 * two belong together: one starts this program several times, and the other is the writer that
 * runs in those processes.
 */
#include "src/Platform/Registry/Registry.h"
#include "tests/Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Registry;

namespace {

// The length is given because qstrlen leaves the terminating zero out: Text("y") is two bytes, 'y'
// and 0. Values are compared byte for byte, so an expected string has to carry the zero too.
QByteArray Text(const char* s)
{
    return QByteArray(s, int(qstrlen(s)) + 1); // with its terminating zero
}

// Lays the number out lowest byte first whatever the machine's own byte order: 7 gives 07 00 00
// 00, and 0xFFFFFFFE gives FE FF FF FF.
QByteArray Int32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// Each test gets hives of its own in a temporary folder.
class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Hive state belongs to the process, not to the fixture, so what an earlier test loaded is
        // dropped first. ResetHives leaves the file names alone: tests that call it halfway open
        // the same file again without naming it.
        ResetHives();
        // The two hives lie in different folders, so taking the write right from the machine's
        // folder cannot affect the user's hive.
        SetHiveFileName(HKEY_CURRENT_USER, tmp.File("user/UserRegistry.json"));
        SetHiveFileName(HKEY_LOCAL_MACHINE, tmp.File("machine/MachineRegistry.json"));
    }
    void TearDown() override
    {
        // Give folders made read-only back their rights so that they can be removed.
        for (const QString& d : madeReadOnly)
            QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // tmp is a member and so outlives TearDown: the permissions are back and the hives are let
        // go before its destructor runs.
        ResetHives();
        SetHiveFileName(HKEY_CURRENT_USER, QString());
        SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
    }
    // Besides a hive, the first argument may be an open key, and path is then relative to it. A
    // failure is recorded but does not stop the test, and the handle returned is then whatever
    // CreateKey left in k, which starts as 0. The caller closes the handle.
    HKEY Create(HKEY hive, const QString& path, unsigned access = AccessAll)
    {
        HKEY k = 0;
        EXPECT_EQ(CreateKey(hive, path, access, k), Status::Ok) << qPrintable(LastErrorText());
        return k;
    }
    // Makes the machine hive's file and folder read-only, as an installed program's folder is.
    void MakeMachineHiveReadOnly()
    {
        // The file has to exist by now, so a test makes a key in the machine hive before calling
        // this. The results of setPermissions are not looked at.
        const QString file = HiveFileName(HKEY_LOCAL_MACHINE);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const QString folder = QFileInfo(file).absolutePath();
        // The folder loses its write right as well, because a read-only file can still be replaced
        // by another in a folder that is writable. The execute right stays, as without it the file
        // inside could not be opened even for reading.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        madeReadOnly << folder << file;
    }

    TestSupport::TempFolder tmp;
    QStringList madeReadOnly;
};

} // namespace

TEST_F(RegistryFixture, TypedValuesSurviveTheFile)
{
    struct Case { const char* name; ValueType type; QByteArray data; };
    // The binary rows give their length because a QByteArray made from a bare pointer ends at the
    // first zero: Blob would come out empty instead of as four bytes.
    const Case cases[] = {
        {"Path", ValueType::String, Text("/data/TAV")},
        {"Expand", ValueType::ExpandString, Text("$HOME/x")},
        {"Count", ValueType::Integer, Int32(0xFFFFFFFEu)},
        {"Blob", ValueType::Binary, QByteArray("\x00\x01\xFF\x7F", 4)},
        {"Empty", ValueType::Binary, QByteArray()},
        {"", ValueType::String, Text("default value")},
        {"Latin", ValueType::String, QByteArray("caf\xE9\0", 5)},   // not UTF-8: kept as bytes
        {"Short", ValueType::Integer, QByteArray("\x01\x02", 2)},   // an odd size is kept as it is
        {"Nothing", ValueType::None, QByteArray("abc", 3)},
    };
    HKEY k = Create(HKEY_CURRENT_USER, "Software\\Brindell\\TAV");
    for (const Case& c : cases)
        ASSERT_EQ(SetValue(k, c.name, c.type, c.data), Status::Ok) << c.name;
    CloseKey(k);
    ResetHives(); // read everything back from the file
    // The path is spelled in another case than at creation. The key is found all the same, and
    // KeyName below gives back the spelling it was made with, not this one.
    ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "software\\BRINDELL\\tav", AccessRead, k), Status::Ok);
    for (const Case& c : cases) {
        ValueType type;
        QByteArray data;
        ASSERT_EQ(QueryValue(k, c.name, &type, &data), Status::Ok) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
    QStringList names;
    ValueNames(k, names);
    EXPECT_EQ(names.first(), "Path"); // in the order they were made
    EXPECT_EQ(KeyName(k), "HKEY_CURRENT_USER\\Software\\Brindell\\TAV");
}

TEST_F(RegistryFixture, KeysCompareWithoutCaseAndListInOrder)
{
    HKEY root = Create(HKEY_LOCAL_MACHINE, "Software");
    for (const char* n : {"zeta", "Alpha", "mid"})
        CloseKey(Create(root, n));
    // Starts as true so that the false expected below can only have been written by CreateKey.
    bool created = true;
    HKEY again = 0;
    ASSERT_EQ(CreateKey(root, "ALPHA", AccessAll, again, &created), Status::Ok);
    EXPECT_FALSE(created);
    QStringList names;
    SubKeyNames(root, names);
    // Subkeys come back sorted although they were made as zeta, Alpha, mid; values, in contrast,
    // keep the order they were made in. Asking for "ALPHA" has neither added a fourth key nor
    // changed the first spelling.
    EXPECT_EQ(names, QStringList({"Alpha", "mid", "zeta"}));
    KeyInfo info;
    ASSERT_EQ(QueryKeyInfo(root, info), Status::Ok);
    EXPECT_EQ(info.subKeys, 3);
    // The longest name is "Alpha" with 5 characters; no terminating zero is counted.
    EXPECT_EQ(info.maxSubKeyLength, 5);
    EXPECT_TRUE(info.lastWriteTime.isValid());
}

TEST_F(RegistryFixture, DeletingRefusesKeysWithSubkeysAndNoticesDeletedHandles)
{
    // Creating "A\B" makes the missing parent A too, which is what the refused deletion of A
    // relies on.
    HKEY a = Create(HKEY_CURRENT_USER, "A\\B");
    EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, "A"), Status::HasSubKeys);
    EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, "A\\B"), Status::Ok);
    // The key was deleted by its path while this handle was open. The handle itself stays valid:
    // using it reports KeyDeleted, and it can still be closed, but only once.
    EXPECT_EQ(SetValue(a, "x", ValueType::String, Text("y")), Status::KeyDeleted);
    EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, "A\\B"), Status::NotFound);
    EXPECT_EQ(DeleteKey(HKEY_CURRENT_USER, ""), Status::InvalidName);
    EXPECT_EQ(CloseKey(a), Status::Ok);
    EXPECT_EQ(CloseKey(a), Status::InvalidHandle);
    HKEY none = 0;
    EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "Missing", AccessRead, none), Status::NotFound);
    // A failed open leaves the handle at 0, so a caller can test the handle as well as the status.
    EXPECT_EQ(none, HKEY(0));
}

TEST_F(RegistryFixture, AReadOnlyHiveGrantsReadingOnly)
{
    HKEY k = Create(HKEY_LOCAL_MACHINE, "Software\\Brindell\\TAV");
    SetValue(k, "SharedData", ValueType::String, Text("/srv/tav"));
    CloseKey(k);
    MakeMachineHiveReadOnly();
    EXPECT_FALSE(HiveWritable(HKEY_LOCAL_MACHINE));

    struct Case { unsigned access; Status expected; };
    // Access that includes writing is refused when the key is opened, not at the first write.
    for (const Case c : {Case{AccessAll, Status::AccessDenied}, Case{AccessReadWrite, Status::AccessDenied},
                         Case{AccessRead, Status::Ok}}) {
        HKEY h = 0;
        EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "Software\\Brindell\\TAV", c.access, h), c.expected) << c.access;
        // h is still 0 after a refused open; the status of this call is not looked at.
        CloseKey(h);
    }
    HKEY reader = 0;
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "Software\\Brindell\\TAV", AccessRead, reader), Status::Ok);
    QByteArray data;
    ASSERT_EQ(QueryValue(reader, "SharedData", nullptr, &data), Status::Ok);
    EXPECT_EQ(data, Text("/srv/tav"));
    EXPECT_EQ(SetValue(reader, "SharedData", ValueType::String, Text("x")), Status::AccessDenied);
    EXPECT_TRUE(LastErrorText().contains("Software\\Brindell\\TAV")) << qPrintable(LastErrorText());
    HKEY created = 0;
    // Reading is all that is asked for, but the key does not exist yet and making it would change
    // the hive, so the call is refused. The error text names the hive's file here, whereas the
    // refused SetValue above names the key.
    EXPECT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "Software\\New", AccessRead, created), Status::AccessDenied);
    EXPECT_TRUE(LastErrorText().contains(HiveFileName(HKEY_LOCAL_MACHINE))) << qPrintable(LastErrorText());
    EXPECT_EQ(DeleteKey(HKEY_LOCAL_MACHINE, "Software\\Brindell\\TAV"), Status::AccessDenied);
    // The user's hive is not touched by the machine's.
    EXPECT_TRUE(HiveWritable(HKEY_CURRENT_USER));
}

// Whether a hive may be written follows its file's and its folder's permissions from one call to the
// next, both ways.
TEST_F(RegistryFixture, WritabilityFollowsThePermissionsFromCallToCall)
{
    // Makes the hive file, so that there are permissions to read and change below.
    CloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Brindell\\TAV"));
    const QString file = HiveFileName(HKEY_LOCAL_MACHINE);
    const QString folder = QFileInfo(file).absolutePath();
    // The rights the file and folder really got are kept, so the later steps restore exactly those
    // instead of assumed ones.
    const QFile::Permissions fileWritable = QFile::permissions(file), folderWritable = QFile::permissions(folder);
    struct Step { const char* what; QString path; QFile::Permissions permissions; bool writable; };
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    // The rows build on each other, because each changes one path and leaves the other as it was.
    // In "the folder read-only" the file is writable again, which shows that the folder alone is
    // enough to refuse writing. The last row must give the folder its rights back, as this test
    // does not enter it in madeReadOnly.
    const Step steps[] = {
        {"as made", file, fileWritable, true},
        {"asked again", file, fileWritable, true},
        {"the file read-only", file, QFile::ReadOwner | QFile::ReadGroup, false},
        {"asked again", file, QFile::ReadOwner | QFile::ReadGroup, false},
        {"the file writable again", file, fileWritable, true},
        {"the folder read-only", folder, readOnly, false},
        {"the folder writable again", folder, folderWritable, true},
    };
    for (const Step& step : steps) {
        // Stops the test on failure, since the expectations below mean nothing if the permissions
        // did not change.
        ASSERT_TRUE(QFile::setPermissions(step.path, step.permissions)) << step.what;
        EXPECT_EQ(HiveWritable(HKEY_LOCAL_MACHINE), step.writable) << step.what;
        HKEY h = 0;
        // Opening for full access has to agree with HiveWritable in each step, so the two cannot
        // drift apart.
        EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "Software\\Brindell\\TAV", AccessAll, h), step.writable ? Status::Ok : Status::AccessDenied)
            << step.what;
        CloseKey(h);
    }
}

TEST_F(RegistryFixture, AHiveThatCannotBeMadeIsReadOnly)
{
    // A regular file where the hive's folder should be: no process can create the hive, root included.
    QFile blocker(tmp.File("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetHiveFileName(HKEY_LOCAL_MACHINE, tmp.File("blocker/MachineRegistry.json"));
    EXPECT_FALSE(HiveWritable(HKEY_LOCAL_MACHINE));
    HKEY k = 0;
    EXPECT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "Software", AccessReadWrite, k), Status::AccessDenied);
    // The blocker's path is also the beginning of the hive's path, so a text naming either of them
    // passes.
    EXPECT_TRUE(LastErrorText().contains(tmp.File("blocker"))) << qPrintable(LastErrorText());
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "", AccessRead, k), Status::Ok); // the empty hive can be read
    QStringList names;
    EXPECT_EQ(SubKeyNames(k, names), Status::Ok);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(RegistryFixture, KeyLimitsNarrowWhatIsGranted)
{
    // The keys are made before the limits are set; under a read-only limit their creation would be
    // refused, as the "Locked\Sub" case below shows.
    CloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Shared\\Inner"));
    CloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Locked"));
    ASSERT_EQ(SetKeyLimit(HKEY_LOCAL_MACHINE, "Software\\Shared", KeyLimit::ReadWrite), Status::Ok);
    ASSERT_EQ(SetKeyLimit(HKEY_LOCAL_MACHINE, "Software\\Locked", KeyLimit::ReadOnly), Status::Ok);
    struct Case { const char* path; unsigned access; Status expected; };
    // A limit works downwards only: Inner gets the limit of Shared, while their parent Software
    // still grants AccessAll. ReadWrite takes away full access but leaves AccessReadWrite, and
    // ReadOnly leaves just AccessRead.
    const Case cases[] = {
        {"Software\\Shared", AccessAll, Status::AccessDenied},
        {"Software\\Shared", AccessReadWrite, Status::Ok},
        {"Software\\Shared\\Inner", AccessAll, Status::AccessDenied}, // inherited
        {"Software\\Shared\\Inner", AccessReadWrite, Status::Ok},
        {"Software\\Locked", AccessReadWrite, Status::AccessDenied},
        {"Software\\Locked", AccessRead, Status::Ok},
        {"Software", AccessAll, Status::Ok},
    };
    for (const Case& c : cases) {
        HKEY h = 0;
        EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, c.path, c.access, h), c.expected) << c.path << " " << c.access;
        if (h) {
            // A request is granted whole or refused, not quietly cut down to what the limit
            // allows.
            EXPECT_EQ(GrantedAccess(h), c.access);
        }
        CloseKey(h);
    }
    // Deleting takes more than the ReadWrite limit inherited from Shared allows, though the same
    // limit lets a new subkey be made below.
    EXPECT_EQ(DeleteKey(HKEY_LOCAL_MACHINE, "Software\\Shared\\Inner"), Status::AccessDenied);
    HKEY sub = 0;
    EXPECT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "Software\\Locked\\Sub", AccessRead, sub), Status::AccessDenied);
    EXPECT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "Software\\Shared\\New", AccessReadWrite, sub), Status::Ok);
}

TEST_F(RegistryFixture, ChangesByOtherProgramsAreSeen)
{
    // This handle stays open while the file is replaced twice, and has to go on working on the new
    // contents each time.
    HKEY k = Create(HKEY_CURRENT_USER, "Software\\X");
    SetValue(k, "v", ValueType::String, Text("mine"));
    // Another program rewrites the file: the next read sees its version.
    const QString file = HiveFileName(HKEY_CURRENT_USER);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray json = f.readAll();
    f.close();
    // The file holds the string as JSON text without its terminating zero; the zero is back when
    // the value is read. The quotes in the pattern keep the replacement to the whole value.
    json.replace("\"mine\"", "\"theirs\"");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
    f.close();
    QByteArray data;
    ASSERT_EQ(QueryValue(k, "v", nullptr, &data), Status::Ok);
    EXPECT_EQ(data, Text("theirs"));
    // It replaces the file by a read-only one: the next call reads the new file and may not write it,
    // and once the file is writable again the next change is saved.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // replace changes json itself and returns it. It already says "theirs" from the first round,
    // so that is the text to look for.
    f.write(json.replace("\"theirs\"", "\"locked\""));
    f.close();
    const QFile::Permissions writable = QFile::permissions(file);
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
    // Only the file is read-only here, not its folder, and that is enough to refuse the change.
    EXPECT_EQ(SetValue(k, "v", ValueType::String, Text("again")), Status::AccessDenied);
    ASSERT_EQ(QueryValue(k, "v", nullptr, &data), Status::Ok);
    // Getting "locked" and not "again" shows two things: the new file was read, and the refused
    // value did not stay behind in memory.
    EXPECT_EQ(data, Text("locked"));
    ASSERT_TRUE(QFile::setPermissions(file, writable));
    EXPECT_EQ(SetValue(k, "v", ValueType::String, Text("again")), Status::Ok);
    EXPECT_EQ(SetValue(k, "w", ValueType::String, Text("more")), Status::Ok);
    // Drops what is in memory, so that finding "w" below proves it reached the file.
    ResetHives();
    HKEY again = 0;
    ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "Software\\X", AccessRead, again), Status::Ok);
    ASSERT_EQ(QueryValue(again, "w", nullptr, &data), Status::Ok);
    EXPECT_EQ(data, Text("more"));
}

TEST_F(RegistryFixture, ADamagedHiveIsNeitherUsedNorOverwritten)
{
    const QString file = HiveFileName(HKEY_CURRENT_USER);
    // The file is written by hand here, before any key has been made, so its folder has to be made
    // first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The JSON breaks off with its brackets still open, so it cannot be parsed at all.
    f.write("{ \"format\": \"TAV registry\", \"root\": { \"keys\": [ ");
    f.close();
    HKEY k = 0;
    EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, "Software", AccessReadWrite, k), Status::AccessDenied);
    EXPECT_TRUE(LastErrorText().contains("cannot be read")) << qPrintable(LastErrorText());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{ \"format\": \"TAV registry\", \"root\": { \"keys\": [ "));
}

// Hives whose parts have the wrong JSON types: read-only with the reason, and a read that misses says
// the hive is damaged; never read as empty and then written over.
TEST_F(RegistryFixture, HivesOfTheWrongShapeAreReadOnlyAndSaySo)
{
    // root goes in as it is, without quoting, so it must be JSON text itself: "[ ]" gives a list,
    // and a string has to bring its own quotes.
    const auto hive = [](const char* root) {
        return QByteArray("{ \"format\": \"TAV registry\", \"version\": 1, \"root\": ") + root + " }";
    };
    // A sound key, used in the sound row and in "keys is an object". Those two differ only in the
    // list brackets around it, so the brackets alone decide the outcome.
    const char* software = "{ \"name\": \"Software\", \"values\": [ { \"name\": \"Farm\", \"type\": \"string\", \"text\": \"Home\" } ] }";
    struct Case {
        const char* name;
        QByteArray file;
        const char* reason; // empty: a sound hive
    };
    // Each of these files parses as JSON, so it is the check of the shape that has to refuse the
    // bad ones. The sound row comes first and shows that the hive helper itself makes a readable
    // file.
    const Case cases[] = {
        {"sound", hive((QByteArray("{ \"name\": \"\", \"keys\": [ ") + software + " ] }").constData()), ""},
        {"root is a list", hive("[ ]"), "it has no root key"},
        {"root is a text", hive("\"Software\""), "it has no root key"},
        {"keys is an object", hive((QByteArray("{ \"name\": \"\", \"keys\": ") + software + " }").constData()),
         "has a \"keys\" of the wrong kind"},
        {"a key is a text", hive("{ \"name\": \"\", \"keys\": [ \"Software\" ] }"), "a key is not an object"},
        {"values is a number", hive("{ \"name\": \"\", \"keys\": [ { \"name\": \"Software\", \"values\": 3 } ] }"),
         "has a \"values\" of the wrong kind"},
        {"a name is a number", hive("{ \"name\": \"\", \"keys\": [ { \"name\": 7 } ] }"), "has a \"name\" of the wrong kind"},
        {"a text value is a number",
         hive("{ \"name\": \"\", \"keys\": [ { \"name\": \"Software\", \"values\": [ { \"name\": \"Farm\", \"type\": \"string\", \"text\": 5 } ] } ] }"),
         "has a \"text\" of the wrong kind"},
    };
    const QString file = HiveFileName(HKEY_CURRENT_USER);
    QDir().mkpath(QFileInfo(file).absolutePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so what the case before loaded from it has to be dropped.
        ResetHives();
        SetHiveFileName(HKEY_CURRENT_USER, file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        f.close();
        HKEY k = 0;
        if (!*c.reason) {
            ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "Software", AccessRead, k), Status::Ok) << qPrintable(LastErrorText());
            QByteArray data;
            EXPECT_EQ(QueryValue(k, "Farm", nullptr, &data), Status::Ok);
            EXPECT_EQ(data, Text("Home"));
            CloseKey(k);
            continue;
        }
        EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, "Other", AccessReadWrite, k), Status::AccessDenied);
        EXPECT_TRUE(LastErrorText().contains("cannot be read")) << qPrintable(LastErrorText());
        EXPECT_TRUE(LastErrorText().contains(c.reason)) << qPrintable(LastErrorText());
        // Reading a damaged hive is not denied, but nothing in it is used: in "values is a number"
        // the file does have a key Software, and still it is not found. The error text is what
        // tells this from a key that is merely missing.
        EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "Software", AccessRead, k), Status::NotFound);
        EXPECT_TRUE(LastErrorText().contains("it is damaged, so the key")) << qPrintable(LastErrorText());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.file); // never written over
        f.close();
    }
}

TEST_F(RegistryFixture, KeysSaveToAndRestoreFromFiles)
{
    HKEY k = Create(HKEY_CURRENT_USER, "Software\\Maps");
    SetValue(k, "Zoom", ValueType::Integer, Int32(7));
    CloseKey(Create(k, "Layers\\Roads"));
    ASSERT_EQ(SaveKey(k, tmp.File("maps.json")), Status::Ok);
    HKEY other = Create(HKEY_CURRENT_USER, "Software\\Copy");
    SetValue(other, "Old", ValueType::String, Text("gone after restore"));
    // Restoring replaces the contents of the key instead of merging into them: Old is gone, Zoom
    // is the one value left, and the subkeys come along with their own subkeys. The name Copy is
    // not changed by the file having been saved from Maps.
    ASSERT_EQ(RestoreKey(other, tmp.File("maps.json")), Status::Ok);
    QStringList names;
    ValueNames(other, names);
    EXPECT_EQ(names, QStringList({"Zoom"}));
    HKEY roads = 0;
    EXPECT_EQ(OpenKey(other, "Layers\\Roads", AccessRead, roads), Status::Ok);
    EXPECT_EQ(RestoreKey(other, tmp.File("missing.json")), Status::FileError);
}

// Several programs write the same hive at once: none of their values is lost and the file stays whole.
// The writers are this test program started again in the role below.
TEST(RegistryChild, WriterRole)
{
    const QString role = qEnvironmentVariable("TAV_REGISTRY_WRITER");
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as a writer started by ConcurrentWritersLoseNothing";
    // The role is the hive's path and the writer's number, such as "<folder>/UserRegistry.json|2",
    // which splits into two parts.
    const QStringList parts = role.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 2);
    SetHiveFileName(HKEY_CURRENT_USER, parts[0]);
    for (int i = 0; i < 25; ++i) {
        // The key is opened and closed anew in each round, so the writers meet in CreateKey as
        // well as in SetValue.
        HKEY k = 0;
        ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "Software\\Shared", AccessReadWrite, k), Status::Ok)
            << qPrintable(LastErrorText());
        // Names run from w0-0 to w3-24 and no two writers share one, so a lost change shows as a
        // missing name and cannot be hidden by an overwrite.
        ASSERT_EQ(SetValue(k, QStringLiteral("w%1-%2").arg(parts[1]).arg(i), ValueType::Integer, Int32(quint32(i))),
                  Status::Ok)
            << qPrintable(LastErrorText());
        CloseKey(k);
    }
}

TEST_F(RegistryFixture, ConcurrentWritersLoseNothing)
{
    const QString file = tmp.File("shared/UserRegistry.json");
    constexpr int writers = 4;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < writers; ++w) {
        auto p = std::make_unique<QProcess>();
        // Starts from the whole environment because the one set on a QProcess replaces the
        // inherited one; the child still needs the rest of it to run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAV_REGISTRY_WRITER", file + "|" + QString::number(w));
        p->setProcessEnvironment(env);
        // Without the filter each child would run this test too and start writers of its own.
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RegistryChild.WriterRole"});
        processes.push_back(std::move(p));
    }
    // Waiting begins only after all writers have been started, so that they can run at the same
    // time. Each wait lasts two minutes at most, and a failed check in a child arrives here as an
    // exit code other than 0, with its output shown.
    for (auto& p : processes) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    SetHiveFileName(HKEY_CURRENT_USER, file);
    HKEY k = 0;
    ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "Software\\Shared", AccessRead, k), Status::Ok);
    QStringList names;
    ValueNames(k, names);
    // 4 writers with 25 values each make 100. A writer that saved over another's change from an
    // older reading would leave fewer.
    EXPECT_EQ(names.size(), writers * 25);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // fromJson gives a null document when the text does not parse, as with a half-written file.
    EXPECT_FALSE(QJsonDocument::fromJson(f.readAll()).isNull());
    EXPECT_FALSE(QFile::exists(file + ".lock"));
}
