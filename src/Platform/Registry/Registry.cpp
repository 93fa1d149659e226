/*
 * Keeps two registry hives, one for the user and one for the machine, as trees of keys in memory,
 * each backed by a JSON file that other processes may save as well. A call of the interface takes
 * the mutex, gets a new call number and, where it needs keys, rereads the hive if its file
 * changed. An open handle holds a hive, a path and rights but no pointer into the tree, so it
 * outlives a reload. Changes go through one routine that locks the file between processes,
 * refreshes the tree, applies the change and saves the whole document. Failures leave a detailed
 * text for the calling thread beside the status.
 */
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Registry {
namespace {

const QString kFormatName = QStringLiteral("TAV registry");
// The reader accepts this number and lower ones. A file with a higher one counts as damaged, which
// makes its hive read-only, so an older program does not overwrite what it cannot understand.
constexpr int kFormatVersion = 1;
// The wait for another process's lock. The calling thread holds the mutex meanwhile, so registry
// calls of other threads can stand still for up to these ten seconds too.
constexpr int kLockWaitMs = 10000;

// The bytes are kept as the caller gave them and are not checked against the type: a text usually
// ends in a zero byte, but one without it is stored too, only written differently to the file.
struct Value {
    QString name;
    ValueType type = ValueType::None;
    QByteArray data;
};

// A key owns its subkeys, so erasing one from the map frees the whole branch. Values stay in the
// order they were added; subkeys are ordered by their lower-case name.
struct Key {
    QString name;
    KeyLimit limit = KeyLimit::None;
    qint64 written = 0; // milliseconds since the epoch, 0 when unknown
    std::vector<Value> values;
    std::map<QString, std::unique_ptr<Key>> subKeys; // by the name in lower case

    // Whoever adds to or erases from subKeys must form the map key with the same AnsiLowerCase, or
    // this lookup misses the entry. The spelling for display is in the child's own name.
    Key* Child(const QString& childName) const
    {
        const auto it = subKeys.find(AnsiLowerCase(childName));
        return it == subKeys.end() ? nullptr : it->second.get();
    }
    // Names differing only in case are the same value. The pointer leads into the vector, so
    // adding or erasing a value can make it invalid.
    Value* FindValue(const QString& valueName)
    {
        for (Value& v : values)
            if (QString::compare(v.name, valueName, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
    // Changes the time in memory only; it reaches the file with the save that ends the running
    // change.
    void Touch() { written = QDateTime::currentMSecsSinceEpoch(); }
};

// Identity of a file's current contents: a save replaces the file by a new one, so any change shows.
struct FileStamp {
    // A missing file has the default stamp, so two looks at a missing file compare equal and the
    // empty hive made for it is not built again until a file appears.
    bool exists = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0, mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// What decides whether a file or folder may be written, as far as a look at it shows: which file it
// is, its permissions, owner and group, and its change time (which any change of these moves).
struct PathSig {
    // False stands for a path that could not be looked at; the other fields then keep their zeros.
    bool exists = false;
    quint64 device = 0, inode = 0;
    quint32 mode = 0, owner = 0, group = 0;
    qint64 ctimeNs = 0;
    bool operator==(const PathSig&) const = default;
};

PathSig SignOf(const struct stat& st)
{
    PathSig s;
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.mode = quint32(st.st_mode);
    s.owner = quint32(st.st_uid);
    s.group = quint32(st.st_gid);
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Any failure of stat, not just a missing file, gives a signature with exists false.
PathSig SignOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return PathSig();
    return SignOf(st);
}

// One of these exists per hive, as a static object, so the pointers in open handles stay valid for
// the whole run. The root is null until the first Refresh and again after the file name is changed
// or the hives are reset; code that walks the tree must call Refresh first.
struct Hive {
    HKEY handle;
    QString label;
    QString fileName; // empty: the default place
    std::unique_ptr<Key> root;
    FileStamp stamp;
    bool loaded = false;
    QString damage; // why the file could not be read; the hive is then read-only
    // Whether the file (or the folder it is to be made in) may be written, as found during the call
    // numbered writableCall: one call asks it several times, each look costs the system four or five.
    mutable quint64 writableCall = 0;
    mutable bool writable = false;
    mutable QString writableWhy{};
    // The file and its folder as they were when the answer above was found: while neither changed
    // (owner, permissions and the rest show in a file's change time), a later call takes the answer
    // after two looks instead of five.
    mutable bool writableSigned = false;
    mutable PathSig writableFile{}, writableFolder{};
    // The file as the look that read its stamp during the call numbered fileLookCall found it: the
    // question of writing in the same call takes it from there instead of looking again.
    quint64 fileLookCall = 0;
    PathSig fileLook{};
};

// The path has the names as stored and is looked up again in each call that needs the key. So a
// handle to a deleted key fails as deleted, and works again if a key is made at the same path. The
// rights were settled when the key was opened.
struct Handle {
    Hive* hive = nullptr;
    QStringList path;
    unsigned access = 0;
};

// Recursive because CreateKey calls SetValues and CloseKey, which take the lock again on the same
// thread.
QRecursiveMutex& Mutex()
{
    static QRecursiveMutex m;
    return m;
}

Hive& UserHive()
{
    static Hive h{HKEY_CURRENT_USER, QStringLiteral("HKEY_CURRENT_USER"), {}, {}, {}, false, {}};
    return h;
}

Hive& MachineHive()
{
    static Hive h{HKEY_LOCAL_MACHINE, QStringLiteral("HKEY_LOCAL_MACHINE"), {}, {}, {}, false, {}};
    return h;
}

std::map<HKEY, Handle>& Handles()
{
    static std::map<HKEY, Handle> handles;
    return handles;
}

// Starts at 1, which leaves 0 free to mean that no key is open. Numbers are not given out again
// after a key is closed, so a stale handle does not reach a newer key.
HKEY gNextHandle = 1;
// The number of the running call of the interface: what a call found of the files holds for that call only.
quint64 gCall = 0;

// The lock of a call of the interface (calls of other threads wait for it), which also numbers the call.
struct TCallLock {
    // The mutex is taken in the initializer, before the body raises the counter, so the counter
    // changes only under the lock. An inner call gets a number of its own and therefore looks at
    // the files anew. As the first call has number 1, a stored 0 matches no call.
    QMutexLocker<QRecursiveMutex> locker;
    TCallLock() : locker(&Mutex()) { ++gCall; }
};
// Per thread, so that a failure on another thread cannot replace the text between a failing call
// and LastErrorText.
thread_local QString tLastError;

// Returns the status it was given, so that a caller can record the reason and leave in one
// statement.
Status Fail(Status status, const QString& why)
{
    tLastError = why;
    return status;
}

Hive* HiveOf(HKEY handle)
{
    if (handle == HKEY_CURRENT_USER)
        return &UserHive();
    if (handle == HKEY_LOCAL_MACHINE)
        return &MachineHive();
    return nullptr;
}

QString DefaultFile(const Hive& hive)
{
    if (hive.handle == HKEY_CURRENT_USER)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QStringLiteral("/TAV/UserRegistry.json");
    // Beside the user's data: the program's own folder is only read.
    QString folder = qEnvironmentVariable("TAV_MACHINE_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/TAV");
    return folder + QStringLiteral("/MachineRegistry.json");
}

QString FileOf(const Hive& hive)
{
    return hive.fileName.isEmpty() ? DefaultFile(hive) : hive.fileName;
}

// Fills the stamp and, when asked, the signature from a single stat, so both describe the same
// file even if another process replaces it a moment later. Any failure counts as a missing file.
FileStamp StatFile(const QString& fileName, PathSig* sig = nullptr)
{
    FileStamp s;
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) {
        if (sig)
            *sig = PathSig();
        return s;
    }
    if (sig)
        *sig = SignOf(st);
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    // Nanoseconds keep two saves within one second apart, as far as the file system records them.
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// A file or folder may be written when the system allows it and its owner's write permission is set:
// a hive made read-only on purpose stays read-only even for the administrator.
bool PathWritable(const QString& path, QString* why)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        *why = QStringLiteral("\"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // This asks the system, which tells the administrator yes whatever the permission bits say;
    // that is why the owner's bit is looked at separately below.
    if (::access(native.constData(), W_OK) != 0) {
        *why = QStringLiteral("\"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!(st.st_mode & S_IWUSR)) {
        *why = QStringLiteral("\"%1\" is read-only").arg(path);
        return false;
    }
    return true;
}

// Answers from the cheapest source that still holds: damage first, then the answer found earlier
// in this call, then an older answer whose file and folder are unchanged, and at last a full look.
// The reason is filled only when the answer is no.
bool CanWrite(const Hive& hive, QString* why)
{
    if (!hive.damage.isEmpty()) {
        *why = hive.damage;
        return false;
    }
    if (hive.writableCall == gCall) {
        if (!hive.writable)
            *why = hive.writableWhy;
        return hive.writable;
    }
    const QString file = FileOf(hive);
    const QFileInfo fi(file);
    // Refresh has usually looked at the file in this same call; its result is taken over then. A
    // look from an earlier call is not trusted, since the file may have changed since.
    const PathSig fileSig = hive.fileLookCall == gCall ? hive.fileLook : SignOf(file);
    const PathSig folderSig = fileSig.exists ? SignOf(fi.absolutePath()) : PathSig();
    // Only a file that exists can take this way. While it is missing, the answer depends on some
    // folder further up that has no signature here, so that case is looked at afresh in each call.
    if (fileSig.exists && hive.writableSigned && fileSig == hive.writableFile && folderSig == hive.writableFolder) {
        hive.writableCall = gCall;
        if (!hive.writable)
            *why = hive.writableWhy;
        return hive.writable;
    }
    QString reason;
    bool ok;
    if (fileSig.exists) {
        // The folder counts as well: a save writes a new file there and renames it over the old
        // one, and the lock file is made there too.
        ok = PathWritable(file, &reason) && PathWritable(fi.absolutePath(), &reason);
    } else {
        // The file is made on the first change: the nearest existing folder above it must be writable.
        QString folder = fi.absolutePath();
        // Climbs until something exists. For /a/b/c/reg.json with only /a present it tries /a/b/c,
        // then /a/b, and stops at /a. The root folder ends the loop in any case.
        while (!QFileInfo::exists(folder) && folder != QLatin1String("/"))
            folder = QFileInfo(folder).absolutePath();
        // What was found on the way up may be a plain file, below which no folder can be made.
        if (!QFileInfo(folder).isDir()) {
            reason = QStringLiteral("\"%1\" is not a folder").arg(folder);
            ok = false;
        } else
            ok = PathWritable(folder, &reason);
    }
    if (!ok)
        *why = QStringLiteral("the registry file \"%1\" of %2 cannot be written (%3)").arg(file, hive.label, reason);
    hive.writableCall = gCall;
    hive.writable = ok;
    hive.writableWhy = ok ? QString() : *why;
    // The answer may be reused by later calls only if both signatures are real ones; two failed
    // looks would compare equal without proving anything.
    hive.writableSigned = fileSig.exists && folderSig.exists;
    hive.writableFile = fileSig;
    hive.writableFolder = folderSig;
    return ok;
}

// Empty parts are dropped, so a leading, trailing or doubled backslash does no harm: "\A\\B\"
// gives A and B, and an empty path gives an empty list, which means the key it starts from.
QStringList SplitPath(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString PathText(const Hive& hive, const QStringList& path)
{
    return path.isEmpty() ? hive.label : hive.label + QLatin1Char('\\') + path.join(QLatin1Char('\\'));
}

// --- The file format --------------------------------------------------------------------------------

QString TypeName(ValueType t)
{
    // These names are part of the file format. They must match the table in TypeFromName, or a
    // saved hive cannot be read back.
    switch (t) {
    case ValueType::String: return QStringLiteral("string");
    case ValueType::ExpandString: return QStringLiteral("expandstring");
    case ValueType::Binary: return QStringLiteral("binary");
    case ValueType::Integer: return QStringLiteral("integer");
    case ValueType::None: break;
    }
    return QStringLiteral("none");
}

// The comparison is exact, including case. On failure t keeps its old value.
bool TypeFromName(const QString& name, ValueType& t)
{
    static const std::pair<const char*, ValueType> names[] = {
        {"none", ValueType::None}, {"string", ValueType::String}, {"expandstring", ValueType::ExpandString},
        {"binary", ValueType::Binary}, {"integer", ValueType::Integer}};
    for (const auto& [n, v] : names)
        if (name == QLatin1String(n)) {
            t = v;
            return true;
        }
    return false;
}

QJsonObject ValueToJson(const Value& v)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), v.name);
    o.insert(QStringLiteral("type"), TypeName(v.type));
    // Texts and numbers are kept readable when they come back byte for byte; anything else as hex.
    if ((v.type == ValueType::String || v.type == ValueType::ExpandString) && v.data.endsWith('\0')) {
        // The ending zero byte is left out of the file and added again on reading: the bytes 41 42
        // 00 become the text "AB". A text without that ending goes to the hex form below,
        // otherwise it would come back one byte longer.
        const QByteArray bytes = v.data.chopped(1);
        // Stateless, so that a character cut off at the end of the bytes is reported as an error
        // instead of being held back for more input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder(bytes);
        // The comparison also catches bytes that the decoder accepts but that would not come back
        // the same.
        if (!decoder.hasError() && text.toUtf8() == bytes) {
            o.insert(QStringLiteral("text"), text);
            return o;
        }
    }
    if (v.type == ValueType::Integer && v.data.size() == 4) {
        // The lowest byte comes first, whatever the machine's own order: the bytes 01 02 00 00
        // give 1 + 2 * 256 = 513. A double holds each 32-bit number exactly. An integer value of
        // another length is written as hex.
        const quint32 n = quint32(quint8(v.data[0])) | quint32(quint8(v.data[1])) << 8
                          | quint32(quint8(v.data[2])) << 16 | quint32(quint8(v.data[3])) << 24;
        o.insert(QStringLiteral("number"), double(n));
        return o;
    }
    o.insert(QStringLiteral("hex"), QString::fromLatin1(v.data.toHex()));
    return o;
}

// Works down the tree by calling itself. A limit or a time that is not set is left out, and
// KeyFromJson takes the absence as none and unknown.
QJsonObject KeyToJson(const Key& k)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), k.name);
    if (k.limit == KeyLimit::ReadWrite)
        o.insert(QStringLiteral("limit"), QStringLiteral("readwrite"));
    else if (k.limit == KeyLimit::ReadOnly)
        o.insert(QStringLiteral("limit"), QStringLiteral("read"));
    if (k.written != 0)
        o.insert(QStringLiteral("written"),
                 QDateTime::fromMSecsSinceEpoch(k.written, Qt::UTC).toString(Qt::ISODateWithMs));
    QJsonArray values;
    for (const Value& v : k.values)
        values.append(ValueToJson(v));
    o.insert(QStringLiteral("values"), values);
    QJsonArray keys;
    for (const auto& [lower, sub] : k.subKeys)
        keys.append(KeyToJson(*sub));
    o.insert(QStringLiteral("keys"), keys);
    return o;
}

QByteArray DocumentBytes(const Key& root)
{
    QJsonObject doc;
    doc.insert(QStringLiteral("format"), kFormatName);
    doc.insert(QStringLiteral("version"), kFormatVersion);
    doc.insert(QStringLiteral("root"), KeyToJson(root));
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

// Whether every member named has the JSON type given (a member that is absent is not checked).
bool MembersAre(const QJsonObject& o, std::initializer_list<std::pair<const char*, QJsonValue::Type>> members, const QString& what,
                QString& error)
{
    // Done before the members are read, because Qt's conversions turn a value of the wrong kind
    // into a default without complaint. After this check a default can only mean that the member
    // is absent.
    for (const auto& [name, type] : members) {
        const QJsonValue v = o.value(QLatin1String(name));
        if (!v.isUndefined() && v.type() != type) {
            error = QStringLiteral("%1 has a \"%2\" of the wrong kind").arg(what, QLatin1String(name));
            return false;
        }
    }
    return true;
}

bool ValueFromJson(const QJsonValue& jv, Value& v, QString& error)
{
    if (!jv.isObject()) {
        error = QStringLiteral("a value is not an object");
        return false;
    }
    const QJsonObject o = jv.toObject();
    if (!MembersAre(o, {{"name", QJsonValue::String}, {"type", QJsonValue::String}, {"text", QJsonValue::String},
                        {"number", QJsonValue::Double}, {"hex", QJsonValue::String}},
                    QStringLiteral("a value"), error))
        return false;
    v.name = o.value(QStringLiteral("name")).toString();
    // The type is required: an absent one reads as an empty text, which is not in the table. The
    // other members may be absent.
    if (!TypeFromName(o.value(QStringLiteral("type")).toString(), v.type)) {
        error = QStringLiteral("value \"%1\" has an unknown type").arg(v.name);
        return false;
    }
    // If several forms are present, the text wins over the number and the number over the hex.
    if (o.contains(QStringLiteral("text"))) {
        v.data = o.value(QStringLiteral("text")).toString().toUtf8();
        v.data.append('\0');
    } else if (o.contains(QStringLiteral("number"))) {
        const double d = o.value(QStringLiteral("number")).toDouble(-1);
        // Checked before the conversion, since turning a double outside the range into a quint32
        // is undefined. So 4294967295 passes, while 4294967296, -1 and 1.5 are refused.
        if (d < 0 || d > 4294967295.0 || d != std::floor(d)) {
            error = QStringLiteral("value \"%1\" holds no 32-bit number").arg(v.name);
            return false;
        }
        const quint32 n = quint32(d);
        v.data = QByteArray(4, '\0');
        // Reverses ValueToJson: 513 gives 01 02 00 00.
        for (int i = 0; i < 4; ++i)
            v.data[i] = char((n >> (8 * i)) & 0xFF);
    } else {
        const QString hex = o.value(QStringLiteral("hex")).toString();
        // QByteArray::fromHex skips characters that are no hex digits instead of failing, so the
        // length and the digits are checked here. Without that, a damaged value would be read as
        // other data. An absent or empty hex text gives empty data.
        if (hex.size() % 2 != 0) {
            error = QStringLiteral("value \"%1\" holds damaged data").arg(v.name);
            return false;
        }
        // The test for 128 comes first because isxdigit is defined only for values that fit an
        // unsigned char.
        for (QChar c : hex)
            if (c.unicode() >= 128 || !std::isxdigit(c.unicode())) {
                error = QStringLiteral("value \"%1\" holds damaged data").arg(v.name);
                return false;
            }
        v.data = QByteArray::fromHex(hex.toLatin1());
    }
    return true;
}

// Fills the key from the document, calling itself for subkeys; the first error ends the whole
// reading. The key may then be half filled, and the callers throw it away.
bool KeyFromJson(const QJsonValue& jk, Key& k, QString& error)
{
    if (!jk.isObject()) {
        error = QStringLiteral("a key is not an object");
        return false;
    }
    const QJsonObject o = jk.toObject();
    if (!MembersAre(o, {{"name", QJsonValue::String}, {"limit", QJsonValue::String}, {"written", QJsonValue::String},
                        {"values", QJsonValue::Array}, {"keys", QJsonValue::Array}},
                    QStringLiteral("the key \"%1\"").arg(o.value(QStringLiteral("name")).toString()), error))
        return false;
    k.name = o.value(QStringLiteral("name")).toString();
    const QString limit = o.value(QStringLiteral("limit")).toString();
    // An unknown word counts as no limit rather than as an error.
    k.limit = limit == QLatin1String("read")        ? KeyLimit::ReadOnly
              : limit == QLatin1String("readwrite") ? KeyLimit::ReadWrite
                                                    : KeyLimit::None;
    const QString written = o.value(QStringLiteral("written")).toString();
    if (!written.isEmpty()) {
        const QDateTime when = QDateTime::fromString(written, Qt::ISODateWithMs);
        // A time that cannot be read is treated as unknown; it does not make the hive damaged.
        k.written = when.isValid() ? when.toMSecsSinceEpoch() : 0;
    }
    for (const QJsonValue& jv : o.value(QStringLiteral("values")).toArray()) {
        Value v;
        if (!ValueFromJson(jv, v, error))
            return false;
        if (k.FindValue(v.name))
            continue; // a repeated name keeps its first value
        k.values.push_back(std::move(v));
    }
    for (const QJsonValue& jk : o.value(QStringLiteral("keys")).toArray()) {
        auto sub = std::make_unique<Key>();
        if (!KeyFromJson(jk, *sub, error))
            return false;
        // Such a subkey could not be reached: SplitPath cuts at backslashes and yields no empty
        // names. The root's own name is not checked, since a file made by SaveKey leaves it empty.
        if (sub->name.contains(QLatin1Char('\\')) || sub->name.isEmpty()) {
            error = QStringLiteral("a key below \"%1\" has an invalid name").arg(k.name);
            return false;
        }
        const QString lower = AnsiLowerCase(sub->name);
        // Of names that differ only in case the first is kept, as with values.
        if (k.subKeys.count(lower) == 0)
            k.subKeys.emplace(lower, std::move(sub));
    }
    return true;
}

bool ParseDocument(const QByteArray& bytes, Key& root, QString& error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (doc.isNull() || !doc.isObject()) {
        // Well-formed JSON whose top is not an object, such as a list, has no parse error to
        // report and gets a text of its own.
        error = pe.error == QJsonParseError::NoError ? QStringLiteral("not a registry file") : pe.errorString();
        return false;
    }
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("format")).toString() != kFormatName) {
        error = QStringLiteral("not a registry file");
        return false;
    }
    // An absent version reads as 0 and is accepted.
    if (o.value(QStringLiteral("version")).toInt() > kFormatVersion) {
        error = QStringLiteral("written by a newer version of the program");
        return false;
    }
    if (!o.value(QStringLiteral("root")).isObject()) {
        error = QStringLiteral("it has no root key");
        return false;
    }
    return KeyFromJson(o.value(QStringLiteral("root")), root, error);
}

// --- Hives in memory --------------------------------------------------------------------------------

// Reads the hive again when its file changed since it was last read.
void Refresh(Hive& hive)
{
    const QString file = FileOf(hive);
    // The stamp is taken before the file is read. If another process saves in between, the stamp
    // is older than the contents, and the next look sees a difference and reads again; the other
    // order could keep old contents under a new stamp.
    const FileStamp stamp = StatFile(file, &hive.fileLook);
    hive.fileLookCall = gCall;
    if (hive.loaded && stamp == hive.stamp && hive.root)
        return;
    // From here the tree is built anew, so pointers to keys or values from before this call must
    // not be used afterwards. A missing file gives an empty hive without damage, and the first
    // change makes the file.
    hive.damage.clear();
    auto root = std::make_unique<Key>();
    if (stamp.exists) {
        QFile f(file);
        QString error;
        if (!f.open(QIODevice::ReadOnly))
            error = f.errorString();
        else if (!ParseDocument(f.readAll(), *root, error))
            root = std::make_unique<Key>();
        if (!error.isEmpty())
            hive.damage = QStringLiteral("the registry file \"%1\" of %2 cannot be read (%3)")
                              .arg(file, hive.label, error);
    }
    // Done after a failed reading too: the hive is then empty and marked as damaged, and the file
    // is not parsed again until its stamp changes.
    hive.root = std::move(root);
    hive.stamp = stamp;
    hive.loaded = true;
}

// An empty path gives the root itself. A missing part gives null.
Key* FindKey(Key* root, const QStringList& path)
{
    Key* k = root;
    for (const QString& part : path) {
        if (!k)
            return nullptr;
        k = k->Child(part);
    }
    return k;
}

// The rights that the key at path may grant: none beyond reading in a hive that cannot be written,
// and no more than the strictest limit on the way down.
unsigned Allowed(const Hive& hive, const QStringList& path, QString* why)
{
    if (!CanWrite(hive, why))
        return AccessRead;
    // The comparison below needs the values of KeyLimit to be ordered from the loosest to the
    // strictest.
    KeyLimit limit = KeyLimit::None;
    Key* k = hive.root.get();
    QStringList at;
    // Only a stricter limit replaces the one held, so the reason names the topmost key that sets
    // the deciding limit. With ReadWrite on A and ReadOnly on A\B, the path A\B\C gets reading
    // only, and the text names A\B.
    auto take = [&](const Key* key) {
        if (key->limit > limit) {
            limit = key->limit;
            *why = QStringLiteral("the key \"%1\" grants %2")
                       .arg(PathText(hive, at), limit == KeyLimit::ReadOnly ? QStringLiteral("reading only")
                                                                            : QStringLiteral("no full access"));
        }
    };
    take(k);
    // The path may go on below the last existing key; the walk stops there, and the limits met so
    // far decide.
    for (const QString& part : path) {
        k = k ? k->Child(part) : nullptr;
        if (!k)
            break;
        at << k->name;
        take(k);
    }
    switch (limit) {
    case KeyLimit::ReadOnly: return AccessRead;
    case KeyLimit::ReadWrite: return AccessReadWrite;
    case KeyLimit::None: break;
    }
    return AccessAll;
}

// The text for a key or value that is not there: in a hive whose file could not be read it is not
// there because of the damage, and the text says so.
QString Missing(const Hive& hive, const QString& text)
{
    if (hive.damage.isEmpty())
        return text;
    // For a damaged hive, 'the key "X" does not exist' becomes 'the key "X" cannot be read from
    // it' after the reason. The replacement depends on the exact words the callers use, so a
    // change there must be made here too.
    return hive.damage + QStringLiteral("; it is damaged, so ") + QString(text).replace(QLatin1String(" does not exist"), QLatin1String(" cannot be read from it"));
}

// Runs a change on the newest state of the hive and saves it, under the lock that other processes
// take for the same file. The change looks its keys up itself, since the file may have changed.
Status Modify(Hive& hive, const std::function<Status(Key& root)>& change)
{
    QString why;
    // Asked before anything is made on disk, so a hive that may not be written gets neither a
    // folder nor a lock file.
    if (!CanWrite(hive, &why))
        return Fail(Status::AccessDenied, why);
    const QString file = FileOf(hive);
    const QString folder = QFileInfo(file).absolutePath();
    // The folder must exist before the lock is tried, because the lock file lies beside the
    // registry file.
    if (!QDir().mkpath(folder))
        return Fail(Status::WriteFailed, QStringLiteral("cannot create the folder \"%1\" of the registry file").arg(folder));
    // A separate file is locked since a save replaces the registry file itself. The lock is held
    // until this function returns, past the save and the new stamp.
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return Fail(Status::WriteFailed,
                    QStringLiteral("the registry file \"%1\" is locked by another program").arg(file));
    hive.writableCall = 0; // the save below makes the file, or may fail: look again when asked
    hive.writableSigned = false;
    Refresh(hive); // start from what the file holds now: another program may have saved it meanwhile
    if (!hive.damage.isEmpty())
        return Fail(Status::AccessDenied, hive.damage);
    // The change works directly on the tree in memory. A change that fails may leave it half
    // altered, so the hive is marked as not loaded and the next Refresh builds it again from the
    // file.
    const Status st = change(*hive.root);
    if (st != Status::Ok) {
        hive.loaded = false;
        return st;
    }
    // The new contents go to a temporary file, and commit puts it in place of the old one. Until
    // then other processes read the old document whole.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(DocumentBytes(*hive.root)) < 0 || !out.commit()) {
        // The tree holds a change that the file does not; marking it as not loaded makes the next
        // Refresh drop it.
        hive.loaded = false;
        return Fail(Status::WriteFailed,
                    QStringLiteral("cannot save the registry file \"%1\" (%2)").arg(file, out.errorString()));
    }
    // Taken while the lock is still held, so that it belongs to this save and not to a later one
    // of another process. With it the next call sees no difference and does not parse its own save
    // again.
    hive.stamp = StatFile(file, &hive.fileLook);
    hive.fileLookCall = gCall;
    return Status::Ok;
}

// The hive, the path and the rights of a handle; the hive is read again when its file changed.
Status Resolve(HKEY handle, Hive*& hive, QStringList& path, unsigned& access)
{
    if (Hive* h = HiveOf(handle)) {
        hive = h;
        path.clear();
        // The rights of a hive handle are worked out in each call, unlike those of a key opened by
        // number, which were stored when it was opened.
        Refresh(*h);
        QString why;
        access = Allowed(*h, path, &why);
        return Status::Ok;
    }
    const auto it = Handles().find(handle);
    if (handle == 0 || it == Handles().end())
        return Fail(Status::InvalidHandle, QStringLiteral("no registry key is open with the handle %1").arg(handle));
    hive = it->second.hive;
    path = it->second.path;
    access = it->second.access;
    Refresh(*hive);
    // The callers rely on this check: after an Ok they use the result of FindKey without testing
    // it for null, up to the point where Modify may reload the tree.
    if (!FindKey(hive->root.get(), path))
        return Fail(Status::KeyDeleted, QStringLiteral("the key \"%1\" has been deleted").arg(PathText(*hive, path)));
    return Status::Ok;
}

HKEY NewHandle(Hive* hive, const QStringList& path, unsigned access)
{
    const HKEY h = gNextHandle++;
    Handles()[h] = Handle{hive, path, access};
    return h;
}

// The key names as stored, for the path as the caller spelt it.
QStringList StoredPath(Key* root, const QStringList& path)
{
    // A caller who asked for software\tav gets Software\TAV if the keys were stored so. A part
    // that does not exist keeps the caller's spelling.
    QStringList stored;
    Key* k = root;
    for (const QString& part : path) {
        k = k ? k->Child(part) : nullptr;
        stored << (k ? k->name : part);
    }
    return stored;
}

Status OpenExisting(Hive* hive, const QStringList& full, unsigned access, HKEY& result)
{
    // No rights asked for means reading, so that a handle has at least that.
    if (access == 0)
        access = AccessRead;
    QString why;
    const unsigned allowed = Allowed(*hive, full, &why);
    // Leaves the bits asked for but not granted; a single one refuses the whole request. With 0111
    // asked and 0011 allowed, 0100 remains. The key is not opened with fewer rights instead.
    if (access & ~allowed)
        return Fail(Status::AccessDenied, QStringLiteral("access to \"%1\" is denied: %2").arg(PathText(*hive, full), why));
    result = NewHandle(hive, StoredPath(hive->root.get(), full), access);
    return Status::Ok;
}

Status NeedRight(const Hive& hive, const QStringList& path, unsigned access, unsigned right, const char* what)
{
    // The rights held by the handle decide. The limits are looked at only afterwards, to explain a
    // refusal.
    if (access & right)
        return Status::Ok;
    QString text = QStringLiteral("the key \"%1\" is open without the right to %2")
                       .arg(PathText(hive, path), QLatin1String(what));
    // Say why the key could not be opened with that right, when that is the reason.
    QString why;
    if (!(Allowed(hive, path, &why) & right))
        text += QStringLiteral(": ") + why;
    return Fail(Status::AccessDenied, text);
}

// Resolves an open key and checks that its handle and its hive allow the right.
Status ResolveWithRight(HKEY key, unsigned right, const char* what, Hive*& hive, QStringList& path)
{
    unsigned access;
    // The status is passed on without a new text, so the reason recorded by Resolve stays.
    if (const Status st = Resolve(key, hive, path, access); st != Status::Ok)
        return st;
    return NeedRight(*hive, path, access, right, what);
}

} // namespace

// --- The interface ----------------------------------------------------------------------------------

Status OpenKey(HKEY base, const QString& subKey, unsigned access, HKEY& result)
{
    TCallLock call;
    // Set first, so that the caller holds no usable handle after a failure, whichever way the
    // function is left.
    result = 0;
    Hive* hive;
    QStringList path;
    unsigned baseAccess;
    if (const Status st = Resolve(base, hive, path, baseAccess); st != Status::Ok)
        return st;
    const QStringList full = path + SplitPath(subKey);
    if (!FindKey(hive->root.get(), full))
        return Fail(Status::NotFound, Missing(*hive, QStringLiteral("the key \"%1\" does not exist").arg(PathText(*hive, full))));
    // The base handle gives only the starting path. The rights follow from the limits along the
    // full path and from whether the file can be written.
    return OpenExisting(hive, full, access, result);
}

Status CreateKey(HKEY base, const QString& subKey, unsigned access, HKEY& result, bool* created,
                 const std::vector<NamedValue>* values)
{
    TCallLock call;
    result = 0;
    if (created)
        *created = false;
    Hive* hive;
    QStringList path;
    unsigned baseAccess;
    if (const Status st = Resolve(base, hive, path, baseAccess); st != Status::Ok)
        return st;
    const QStringList full = path + SplitPath(subKey);
    if (FindKey(hive->root.get(), full)) {
        if (const Status st = OpenExisting(hive, full, access, result); st != Status::Ok || !values)
            return st;
        // For an existing key the values go through the handle just opened, so the access asked
        // for must include the right to set values. If they cannot be written, the handle is
        // closed again and the caller gets none.
        if (const Status st = SetValues(result, *values); st != Status::Ok) {
            CloseKey(result);
            result = 0;
            return st;
        }
        return Status::Ok;
    }
    if (access == 0)
        access = AccessRead;
    // The nearest existing key must let subkeys be made; the new keys inherit its limit.
    QStringList existing = full;
    // Shortens the path until a key is found: for A\B\C with only A present it ends at A. If
    // nothing matches, the empty path stands for the root.
    while (!existing.isEmpty() && !FindKey(hive->root.get(), existing))
        existing.removeLast();
    QString why;
    const unsigned allowed = Allowed(*hive, existing, &why);
    // Two conditions: the existing key must permit subkeys, and the rights asked for must be
    // within what its limits grant, since the new keys have no limit of their own. Both are
    // checked before the file is touched.
    if (!(allowed & AccessCreateSubKey) || (access & ~allowed))
        return Fail(Status::AccessDenied,
                    QStringLiteral("cannot create the key \"%1\": %2").arg(PathText(*hive, full), why));
    const Status st = Modify(*hive, [&](Key& root) {
        Key* k = &root;
        for (const QString& part : full) {
            // Looked up again for each part, because Modify may have reloaded a tree in which
            // another process made some of these keys.
            Key* child = k->Child(part);
            if (!child) {
                auto fresh = std::make_unique<Key>();
                fresh->name = part;
                fresh->Touch();
                // The plain pointer is taken before the map gets the ownership; the key itself
                // does not move, so it stays valid.
                child = fresh.get();
                k->subKeys.emplace(AnsiLowerCase(part), std::move(fresh));
                k->Touch();
            }
            k = child;
        }
        // The new key and its values reach the file in one save, so no other process finds the key
        // without them.
        if (values)
            for (const NamedValue& nv : *values) {
                if (Value* v = k->FindValue(nv.name)) {
                    v->type = nv.type;
                    v->data = nv.data;
                } else
                    k->values.push_back(Value{nv.name, nv.type, nv.data});
            }
        return Status::Ok;
    });
    if (st != Status::Ok)
        return st;
    if (created)
        *created = true;
    result = NewHandle(hive, StoredPath(hive->root.get(), full), access);
    return Status::Ok;
}

Status CloseKey(HKEY key)
{
    TCallLock call;
    // The two hives are not in the table of handles and are not closed; the call still succeeds.
    if (HiveOf(key))
        return Status::Ok;
    if (Handles().erase(key) == 0)
        return Fail(Status::InvalidHandle, QStringLiteral("no registry key is open with the handle %1").arg(key));
    return Status::Ok;
}

Status FlushKey(HKEY key)
{
    TCallLock call;
    Hive* hive;
    QStringList path;
    unsigned access;
    // Nothing is held back to be written, since each change is saved before its call returns. What
    // remains is to check that the handle is valid and the key is still there.
    return Resolve(key, hive, path, access);
}

Status DeleteKey(HKEY base, const QString& subKey)
{
    TCallLock call;
    Hive* hive;
    QStringList path;
    unsigned baseAccess;
    if (const Status st = Resolve(base, hive, path, baseAccess); st != Status::Ok)
        return st;
    const QStringList rel = SplitPath(subKey);
    // Without a name the base key itself, possibly the root of the hive, would be the one to
    // delete.
    if (rel.isEmpty())
        return Fail(Status::InvalidName, QStringLiteral("no key named to delete below \"%1\"").arg(PathText(*hive, path)));
    const QStringList full = path + rel;
    Key* k = FindKey(hive->root.get(), full);
    if (!k)
        return Fail(Status::NotFound, Missing(*hive, QStringLiteral("the key \"%1\" does not exist").arg(PathText(*hive, full))));
    // Only a key without subkeys is deleted; its values go with it. These checks answer without
    // waiting for the file lock.
    if (!k->subKeys.empty())
        return Fail(Status::HasSubKeys, QStringLiteral("the key \"%1\" has subkeys").arg(PathText(*hive, full)));
    QString why;
    if (!(Allowed(*hive, full, &why) & AccessDelete))
        return Fail(Status::AccessDenied, QStringLiteral("cannot delete the key \"%1\": %2").arg(PathText(*hive, full), why));
    return Modify(*hive, [&](Key& root) {
        QStringList parentPath = full;
        const QString name = parentPath.takeLast();
        // The checks are repeated on the refreshed tree: another process may have deleted the key,
        // or added a subkey, before the lock was obtained.
        Key* parent = FindKey(&root, parentPath);
        Key* victim = parent ? parent->Child(name) : nullptr;
        if (!victim)
            return Fail(Status::NotFound, Missing(*hive, QStringLiteral("the key \"%1\" does not exist").arg(PathText(*hive, full))));
        if (!victim->subKeys.empty())
            return Fail(Status::HasSubKeys, QStringLiteral("the key \"%1\" has subkeys").arg(PathText(*hive, full)));
        parent->subKeys.erase(AnsiLowerCase(name));
        parent->Touch();
        return Status::Ok;
    });
}

Status DeleteValue(HKEY key, const QString& name)
{
    TCallLock call;
    Hive* hive;
    QStringList path;
    if (const Status st = ResolveWithRight(key, AccessSetValue, "delete values", hive, path); st != Status::Ok)
        return st;
    if (!FindKey(hive->root.get(), path)->FindValue(name))
        return Fail(Status::NotFound, Missing(*hive, QStringLiteral("the value \"%1\" does not exist in \"%2\"").arg(name, PathText(*hive, path))));
    return Modify(*hive, [&](Key& root) {
        Key* k = FindKey(&root, path);
        if (!k)
            return Fail(Status::KeyDeleted, QStringLiteral("the key \"%1\" has been deleted").arg(PathText(*hive, path)));
        // An iterator is needed to erase the value, so the search of FindValue is written out here
        // with the same comparison.
        const auto it = std::find_if(k->values.begin(), k->values.end(), [&](const Value& v) {
            return QString::compare(v.name, name, Qt::CaseInsensitive) == 0;
        });
        if (it == k->values.end())
            return Fail(Status::NotFound, Missing(*hive, QStringLiteral("the value \"%1\" does not exist in \"%2\"").arg(name, PathText(*hive, path))));
        k->values.erase(it);
        k->Touch();
        return Status::Ok;
    });
}

Status SetValue(HKEY key, const QString& name, ValueType type, const QByteArray& data)
{
    TCallLock call;
    Hive* hive;
    QStringList path;
    if (const Status st = ResolveWithRight(key, AccessSetValue, "write values", hive, path); st != Status::Ok)
        return st;
    // A value written again as the file holds it changes nothing: the file is left alone (the program
    // writes many settings on every start).
    if (Key* k = hive->root && hive->damage.isEmpty() ? FindKey(hive->root.get(), path) : nullptr)
        if (const Value* v = k->FindValue(name); v && v->type == type && v->data == data)
            return Status::Ok;
    return Modify(*hive, [&](Key& root) {
        Key* k = FindKey(&root, path);
        if (!k)
            return Fail(Status::KeyDeleted, QStringLiteral("the key \"%1\" has been deleted").arg(PathText(*hive, path)));
        // An existing value keeps its place and the spelling of its name; only the type and the
        // data are replaced.
        if (Value* v = k->FindValue(name)) {
            v->type = type;
            v->data = data;
        } else
            k->values.push_back(Value{name, type, data});
        k->Touch();
        return Status::Ok;
    });
}

Status SetValues(HKEY key, const std::vector<NamedValue>& values)
{
    TCallLock call;
    Hive* hive;
    QStringList path;
    if (const Status st = ResolveWithRight(key, AccessSetValue, "write values", hive, path); st != Status::Ok)
        return st;
    // These pointers lead into the caller's list, not into the tree, so they outlast a reload
    // inside Modify. The pointer held below does not and must not be used there.
    std::vector<const NamedValue*> changed;
    Key* held = hive->root && hive->damage.isEmpty() ? FindKey(hive->root.get(), path) : nullptr;
    for (const NamedValue& nv : values) {
        const Value* v = held ? held->FindValue(nv.name) : nullptr;
        // If one of ten values differs, only that one is written; if none does, the file is
        // neither locked nor saved.
        if (!v || v->type != nv.type || v->data != nv.data)
            changed.push_back(&nv);
    }
    if (changed.empty())
        return Status::Ok;
    // All the changed values share one save, so other processes see either none of them or the
    // whole group.
    return Modify(*hive, [&](Key& root) {
        Key* k = FindKey(&root, path);
        if (!k)
            return Fail(Status::KeyDeleted, QStringLiteral("the key \"%1\" has been deleted").arg(PathText(*hive, path)));
        for (const NamedValue* nv : changed) {
            if (Value* v = k->FindValue(nv->name)) {
                v->type = nv->type;
                v->data = nv->data;
            } else
                k->values.push_back(Value{nv->name, nv->type, nv->data});
        }
        k->Touch();
        return Status::Ok;
    });
}

// Either result may be null when the caller does not need it. On failure both are left as they
// were.
Status QueryValue(HKEY key, const QString& name, ValueType* type, QByteArray* data)
{
    TCallLock call;
    Hive* hive;
    QStringList path;
    if (const Status st = ResolveWithRight(key, AccessRead, "read", hive, path); st != Status::Ok)
        return st;
    const Value* v = FindKey(hive->root.get(), path)->FindValue(name);
    if (!v)
        return Fail(Status::NotFound, Missing(*hive, QStringLiteral("the value \"%1\" does not exist in \"%2\"").arg(name, PathText(*hive, path))));
    if (type)
        *type = v->type;
    if (data)
        *data = v->data;
    return Status::Ok;
}

Status QueryKeyInfo(HKEY key, KeyInfo& info)
{
    TCallLock call;
    info = KeyInfo();
    Hive* hive;
    QStringList path;
    if (const Status st = ResolveWithRight(key, AccessRead, "read", hive, path); st != Status::Ok)
        return st;
    const Key* k = FindKey(hive->root.get(), path);
    // The name lengths count UTF-16 units and the data length counts bytes, including the ending
    // zero byte of a text stored with one. For a key without subkeys or values the maxima keep
    // what KeyInfo starts with.
    info.subKeys = int(k->subKeys.size());
    for (const auto& [lower, sub] : k->subKeys)
        info.maxSubKeyLength = std::max(info.maxSubKeyLength, int(sub->name.size()));
    info.values = int(k->values.size());
    for (const Value& v : k->values) {
        info.maxValueNameLength = std::max(info.maxValueNameLength, int(v.name.size()));
        info.maxDataLength = std::max(info.maxDataLength, int(v.data.size()));
    }
    // With an unknown time, lastWriteTime stays as KeyInfo sets it.
    if (k->written != 0)
        info.lastWriteTime = QDateTime::fromMSecsSinceEpoch(k->written);
    return Status::Ok;
}

Status SubKeyNames(HKEY key, QStringList& names)
{
    TCallLock call;
    names.clear();
    Hive* hive;
    QStringList path;
    if (const Status st = ResolveWithRight(key, AccessRead, "read", hive, path); st != Status::Ok)
        return st;
    // The names come in the order of their lower-case form but in the spelling they were stored
    // with.
    for (const auto& [lower, sub] : FindKey(hive->root.get(), path)->subKeys)
        names << sub->name;
    return Status::Ok;
}

Status ValueNames(HKEY key, QStringList& names)
{
    TCallLock call;
    names.clear();
    Hive* hive;
    QStringList path;
    if (const Status st = ResolveWithRight(key, AccessRead, "read", hive, path); st != Status::Ok)
        return st;
    for (const Value& v : FindKey(hive->root.get(), path)->values)
        names << v.name;
    return Status::Ok;
}

Status SaveKey(HKEY key, const QString& fileName)
{
    TCallLock call;
    Hive* hive;
    QStringList path;
    if (const Status st = ResolveWithRight(key, AccessRead, "read", hive, path); st != Status::Ok)
        return st;
    // The key file has the layout of a hive whose root holds the key's values and subkeys.
    QJsonObject o = KeyToJson(*FindKey(hive->root.get(), path));
    // The name and the limit belong to the place the key was saved from, not to its contents.
    // Subkeys keep their own limits in the file.
    o.insert(QStringLiteral("name"), QString());
    o.remove(QStringLiteral("limit"));
    QJsonObject doc;
    doc.insert(QStringLiteral("format"), kFormatName);
    doc.insert(QStringLiteral("version"), kFormatVersion);
    doc.insert(QStringLiteral("root"), o);
    // On failure a key file already there under this name keeps its old contents.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(doc).toJson(QJsonDocument::Indented)) < 0
        || !out.commit())
        return Fail(Status::FileError,
                    QStringLiteral("cannot write the key file \"%1\" (%2)").arg(fileName, out.errorString()));
    return Status::Ok;
}

Status RestoreKey(HKEY key, const QString& fileName)
{
    TCallLock call;
    Hive* hive;
    QStringList path;
    if (const Status st = ResolveWithRight(key, AccessDelete, "replace its contents", hive, path); st != Status::Ok)
        return st;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return Fail(Status::FileError, QStringLiteral("cannot read the key file \"%1\" (%2)").arg(fileName, f.errorString()));
    // The file is read and checked in full before the hive is touched, so a damaged key file
    // changes nothing.
    Key loaded;
    QString error;
    if (!ParseDocument(f.readAll(), loaded, error))
        return Fail(Status::FileError, QStringLiteral("the key file \"%1\" cannot be read (%2)").arg(fileName, error));
    return Modify(*hive, [&](Key& root) {
        Key* k = FindKey(&root, path);
        if (!k)
            return Fail(Status::KeyDeleted, QStringLiteral("the key \"%1\" has been deleted").arg(PathText(*hive, path)));
        // The contents are replaced, not merged: values and subkeys missing from the file are gone
        // afterwards. The key keeps its own name and limit. Moving out of the loaded tree is
        // possible because Modify runs the change at most once.
        k->values = std::move(loaded.values);
        k->subKeys = std::move(loaded.subKeys);
        k->Touch();
        return Status::Ok;
    });
}

unsigned GrantedAccess(HKEY key)
{
    TCallLock call;
    Hive* hive;
    QStringList path;
    unsigned access;
    // 0 also stands for an unknown handle or a deleted key; the reason is then in LastErrorText.
    return Resolve(key, hive, path, access) == Status::Ok ? access : 0;
}

QString KeyName(HKEY key)
{
    TCallLock call;
    if (Hive* h = HiveOf(key))
        return h->label;
    const auto it = Handles().find(key);
    // Answers from the handle alone without looking at the file, so a key deleted meanwhile still
    // has a name here. An unknown handle gives an empty text.
    return it == Handles().end() ? QString() : PathText(*it->second.hive, it->second.path);
}

Status SetKeyLimit(HKEY hiveHandle, const QString& path, KeyLimit limit)
{
    TCallLock call;
    Hive* hive = HiveOf(hiveHandle);
    if (!hive)
        return Fail(Status::InvalidHandle, QStringLiteral("%1 is not a hive").arg(hiveHandle));
    Refresh(*hive);
    const QStringList full = SplitPath(path);
    // Limits already set are not consulted, only whether the file can be written; otherwise a
    // limit of reading only could not be lifted again. The key's time of writing stays as it was.
    return Modify(*hive, [&](Key& root) {
        Key* k = FindKey(&root, full);
        if (!k)
            return Fail(Status::NotFound, Missing(*hive, QStringLiteral("the key \"%1\" does not exist").arg(PathText(*hive, full))));
        k->limit = limit;
        return Status::Ok;
    });
}

QString LastErrorText()
{
    // A successful call does not clear the text, so it is meaningful only right after a call of
    // this thread that failed.
    return tLastError;
}

QString StatusText(Status status)
{
    // The general text for a status; LastErrorText has the one that names the key, the value or
    // the file.
    switch (status) {
    case Status::Ok: return QStringLiteral("The operation completed successfully.");
    case Status::NotFound: return QStringLiteral("The registry key or value does not exist.");
    case Status::AccessDenied: return QStringLiteral("Access is denied.");
    case Status::InvalidHandle: return QStringLiteral("The registry key is not open.");
    case Status::InvalidName: return QStringLiteral("The registry key name is not valid.");
    case Status::HasSubKeys: return QStringLiteral("The registry key has subkeys.");
    case Status::KeyDeleted: return QStringLiteral("The registry key has been deleted.");
    case Status::WriteFailed: return QStringLiteral("The registry file could not be saved.");
    case Status::FileError: return QStringLiteral("The registry key file could not be read or written.");
    }
    return QString();
}

QString HiveFileName(HKEY hiveHandle)
{
    TCallLock call;
    const Hive* hive = HiveOf(hiveHandle);
    return hive ? FileOf(*hive) : QString();
}

void SetHiveFileName(HKEY hiveHandle, const QString& fileName)
{
    TCallLock call;
    if (Hive* hive = HiveOf(hiveHandle)) {
        // Nothing is read here: the next call that needs the hive loads the new file. Open handles
        // stay and are looked up by their path there. An empty name brings back the default place.
        hive->fileName = fileName;
        hive->loaded = false;
        hive->root.reset();
        hive->damage.clear();
        // The stored answer about writing belongs to the former file.
        hive->writableSigned = false;
    }
}

bool HiveWritable(HKEY hiveHandle)
{
    TCallLock call;
    Hive* hive = HiveOf(hiveHandle);
    if (!hive)
        return false;
    // A file that cannot be read also makes the hive read-only, and only reading it shows that.
    Refresh(*hive);
    QString why;
    return CanWrite(*hive, &why);
}

void ResetHives()
{
    TCallLock call;
    // Handles from before become invalid, and as the numbering goes on, they do not match keys
    // opened later. The file names that were set are kept, so the hives load again from the same
    // files.
    Handles().clear();
    for (Hive* hive : {&UserHive(), &MachineHive()}) {
        hive->loaded = false;
        hive->root.reset();
        hive->damage.clear();
        hive->writableSigned = false;
    }
}

} // namespace Registry
