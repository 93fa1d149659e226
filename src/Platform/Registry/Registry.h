#pragma once

#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

// The system registry: a tree of keys holding named, typed values, in two hives. Each hive is one file:
// the current user's under the user's configuration folder, the machine's under the folder named by
// the environment variable TAV_MACHINE_DIR (by default the user's data folder, "TAV" in the XDG data
// folder, beside the program's data; never the program's own folder, which is only read).
//
// A key is reached through a handle opened with a set of rights. A hive whose file or folder cannot
// be written grants reading only, so a request for writing rights there is refused with AccessDenied;
// a key may also be limited to reading and writing (no deletion, no full access) or to reading alone,
// which its subkeys inherit. Every change is written through at once: under a lock shared with other
// processes, the hive is read again, changed and saved whole by an atomic rename, so that concurrent
// programs neither lose each other's changes nor leave a half-written file behind.

// A handle of an open key; 0 is no key. The two hives have fixed handles that are always open.
using HKEY = std::uintptr_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

namespace Registry {

enum class Status {
    Ok,
    NotFound,         // the key or value does not exist
    AccessDenied,     // the hive or key does not grant the rights asked for
    InvalidHandle,    // no open key has this handle
    InvalidName,      // an empty path where a key name is needed
    HasSubKeys,       // a key with subkeys cannot be deleted
    KeyDeleted,       // the key of this handle has been deleted meanwhile
    WriteFailed,      // the hive file could not be locked or saved
    FileError,        // a key file (save, restore) could not be read or written, or is damaged
};

// Rights on an open key.
enum Access : unsigned {
    AccessRead = 0x1,         // read values, list subkeys and values, open subkeys
    AccessSetValue = 0x2,     // write and delete values
    AccessCreateSubKey = 0x4, // create subkeys
    AccessDelete = 0x8,       // delete the key, replace it from a file
    AccessReadWrite = AccessRead | AccessSetValue | AccessCreateSubKey,
    AccessAll = AccessReadWrite | AccessDelete,
};

// The kinds of value.
enum class ValueType { None = 0, String = 1, ExpandString = 2, Binary = 3, Integer = 4 };

// A limit on the rights that a key and its subkeys grant, whatever is asked for.
enum class KeyLimit { None, ReadWrite, ReadOnly };

struct KeyInfo {
    int subKeys = 0;
    int maxSubKeyLength = 0;   // longest subkey name, in characters
    int values = 0;
    int maxValueNameLength = 0;
    int maxDataLength = 0;     // longest value data, in bytes
    QDateTime lastWriteTime;   // when the key or its values last changed
};

// Opens an existing key below the base key (a hive handle or an open key) with the rights asked for.
// Paths use "\" between key names; key names compare without case.
Status OpenKey(HKEY base, const QString& subKey, unsigned access, HKEY& result);
struct NamedValue;
// Opens the key, creating it and its missing parents first; created tells whether it was new. With
// values, they are written there too: a new key gets them in the save that makes it.
Status CreateKey(HKEY base, const QString& subKey, unsigned access, HKEY& result, bool* created = nullptr,
                 const std::vector<NamedValue>* values = nullptr);
Status CloseKey(HKEY key);
// Changes are saved as they are made; this only checks that the handle is valid.
Status FlushKey(HKEY key);
// Deletes a key that has no subkeys; the key must grant deletion.
Status DeleteKey(HKEY base, const QString& subKey);
Status DeleteValue(HKEY key, const QString& name);
// Values: strings and expandable strings are their UTF-8 bytes followed by a zero byte, integers
// four bytes with the least significant first, binary values their bytes. The empty name is the key's
// default value.
Status SetValue(HKEY key, const QString& name, ValueType type, const QByteArray& data);
// Several values of one key written in one save of its file (under one lock): all of them or, when the
// save fails, none. Values written again as the file holds them change nothing.
struct NamedValue {
    QString name;
    ValueType type = ValueType::None;
    QByteArray data;
};
Status SetValues(HKEY key, const std::vector<NamedValue>& values);
Status QueryValue(HKEY key, const QString& name, ValueType* type, QByteArray* data);
Status QueryKeyInfo(HKEY key, KeyInfo& info);
// Names of the subkeys (in order without case) and of the values (in the order they were made).
Status SubKeyNames(HKEY key, QStringList& names);
Status ValueNames(HKEY key, QStringList& names);
// Writes the key with its values and subkeys at every depth to a file of its own / puts the key's
// contents back from such a file, replacing what the key held.
Status SaveKey(HKEY key, const QString& fileName);
Status RestoreKey(HKEY key, const QString& fileName);

// The rights an open key was granted; 0 for a handle that is not open.
unsigned GrantedAccess(HKEY key);
// Full name of the key: "HKEY_LOCAL_MACHINE\Software\...".
QString KeyName(HKEY key);
// Limits what a key and its subkeys grant (the stand-in of a key's access rights); the hive must be
// writable. Used by set-up and by tests.
Status SetKeyLimit(HKEY hive, const QString& path, KeyLimit limit);

// What the last failing call of this thread met, naming the key or file and the reason.
QString LastErrorText();
QString StatusText(Status status);

// The file of a hive, and whether this process may write it. Setting an empty name puts back the
// default place; the program and tests may point a hive elsewhere.
QString HiveFileName(HKEY hive);
void SetHiveFileName(HKEY hive, const QString& fileName);
bool HiveWritable(HKEY hive);
// Forgets every hive read into memory and closes every handle (tests use this between cases).
void ResetHives();

} // namespace Registry
