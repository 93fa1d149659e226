#pragma once

#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/Currency.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The registry object of the whole system: a current key below a root hive, with typed values.
// Opening or creating a key never asks for a fixed set of rights: it asks for full access, then for
// reading and writing, then (when only opening) for reading alone, so that a key the user may only
// read can still be read, and written where the hive allows it.
//
//     TNTRegistry reg;
//     reg.SetRootKey(HKEY_LOCAL_MACHINE);
//     if (reg.OpenKey("\\Software\\Brindell\\TAV", false) && reg.ValueExists("SharedData"))
//         path = reg.ReadString("SharedData");

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
    TRegDataType RegData = rdUnknown;
    int DataSize = 0;
};

struct TRegKeyInfo {
    int NumSubKeys = 0;
    int MaxSubKeyLen = 0;
    int NumValues = 0;
    int MaxValueLen = 0;
    int MaxDataLen = 0;
    TDateTime FileTime = 0;
};

// Errors of the registry object. Message() is the fixed text the system shows; Reason() says what the
// registry met (which key or file, and why) when it could tell.
class ERegistryException : public Exception {
public:
    explicit ERegistryException(const QString& message = QString(), const QString& reason = QString())
        : Exception(message), FReason(reason)
    {
    }
    QString ClassName() const override { return QStringLiteral("ERegistryException"); }
    const QString& Reason() const { return FReason; }

private:
    QString FReason;
};

class TNTRegistry : public TObject {
public:
    TNTRegistry(); // on the current user's hive, lazy write on, no key open
    ~TNTRegistry() override;
    TNTRegistry(const TNTRegistry&) = delete;
    TNTRegistry& operator=(const TNTRegistry&) = delete;

    HKEY CurrentKey() const { return FCurrentKey; }
    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY value);
    bool LazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool value) { FLazyWrite = value; }
    // Path of the current key below the root, without a leading "\".
    const QString& CurrentPath() const { return FCurrentPath; }
    // The rights the current key was opened with (Registry::AccessAll, AccessReadWrite or AccessRead).
    unsigned CurrentAccess() const;

    // A path beginning with "\" starts at the root; any other is relative to the current key when one is
    // open. False when the key cannot be opened (or created); never raises.
    bool OpenKey(const QString& key, bool canCreate);
    // Creates the key; raises ERegistryException "Create Key Failed! (<key>)" when it cannot.
    bool CreateKey(const QString& key);
    // Commits the writes held back (below) and closes the key.
    void CloseKey();
    void ChangeKey(HKEY value, const QString& path);
    // From BeginWrites on, the values written to the current key are held back and saved together by
    // CommitWrites, in one save of the registry file: all of them or none. A later write of the same
    // name replaces the one held; closing or changing the key commits what is held. CommitWrites raises
    // ERegistryException when the values cannot be saved.
    void BeginWrites();
    void CommitWrites();
    // Opens the key as OpenKey(key, true) does and writes there the values held since BeginWrites; a
    // key that is missing is made with them in one save of the registry file. False (nothing written)
    // when the key cannot be opened or made or the values cannot be written; never raises.
    bool CommitWritesTo(const QString& key);
    HKEY GetBaseKey(bool relative) const;
    // Makes the handle current without closing the previous one or changing the current path.
    void SetCurrentKey(HKEY value);
    // Opens the key (full access, read-write, read) without touching the current key; the caller closes
    // the handle. 0 when it cannot be opened.
    HKEY GetKey(const QString& key);
    bool KeyExists(const QString& key);
    // Deletes the key with its subkeys at every depth.
    bool DeleteKey(const QString& key);
    bool DeleteValue(const QString& name);
    bool GetKeyInfo(TRegKeyInfo& value);
    bool HasSubKeys();
    void GetKeyNames(TStrings& strings);
    void GetKeyNames(QStringList& strings);
    void GetValueNames(TStrings& strings);
    void GetValueNames(QStringList& strings);
    bool GetDataInfo(const QString& valueName, TRegDataInfo& value);
    int GetDataSize(const QString& valueName); // -1 when the value does not exist
    TRegDataType GetDataType(const QString& valueName);
    bool ValueExists(const QString& name);

    // Raw values: failure raises ERegistryException "TNTRegistry.PutData failed .. <name>" or
    // "TNTRegistry.GetData failed.. <name>".
    void PutData(const QString& name, const void* buffer, int bufSize, TRegDataType dataType);
    int GetData(const QString& name, void* buffer, int bufSize, TRegDataType& regData);

    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    // Empty when the value does not exist; a value that is no string raises "Invalid data type for '<name>'".
    QString ReadString(const QString& name);
    void WriteInteger(const QString& name, int value);
    int ReadInteger(const QString& name);
    void WriteBool(const QString& name, bool value);
    bool ReadBool(const QString& name);
    void WriteFloat(const QString& name, double value);
    double ReadFloat(const QString& name);
    void WriteCurrency(const QString& name, Currency value);
    Currency ReadCurrency(const QString& name);
    void WriteDateTime(const QString& name, TDateTime value);
    TDateTime ReadDateTime(const QString& name);
    void WriteDate(const QString& name, TDateTime value) { WriteDateTime(name, value); }
    TDateTime ReadDate(const QString& name) { return ReadDateTime(name); }
    void WriteTime(const QString& name, TDateTime value) { WriteDateTime(name, value); }
    TDateTime ReadTime(const QString& name) { return ReadDateTime(name); }
    void WriteBinaryData(const QString& name, const void* buffer, int bufSize);
    void WriteBinaryData(const QString& name, const QByteArray& data);
    // 0 when the value does not exist; a value that is not binary or does not fit the buffer raises.
    int ReadBinaryData(const QString& name, void* buffer, int bufSize);
    // The whole binary value; empty when it does not exist.
    QByteArray ReadBinaryData(const QString& name);

    void RenameValue(const QString& oldName, const QString& newName);
    // Copies the key with its values and subkeys at every depth to a new key; with deleteOld the old
    // key goes.
    void MoveKey(const QString& oldName, const QString& newName, bool deleteOld);

    // Only this computer's registry can be reached: its host name (or an empty name) connects.
    bool RegistryConnect(const QString& computerName);
    // A key file (see SaveKey) loaded as the key / written back and the key removed.
    bool LoadKey(const QString& key, const QString& fileName);
    bool UnLoadKey(const QString& key);
    // Writes the key to a file / puts its contents back from one.
    bool SaveKey(const QString& key, const QString& fileName);
    bool RestoreKey(const QString& key, const QString& fileName);
    // Keeps the key's present contents in oldFileName and puts those of fileName in its place.
    bool ReplaceKey(const QString& key, const QString& fileName, const QString& oldFileName);

private:
    bool IsRelative(const QString& key) const;
    QString Absolute(const QString& key) const;
    Registry::Status OpenWithFallback(HKEY base, const QString& key, bool create, HKEY& result);
    QByteArray ReadRaw(const QString& name, TRegDataType& type);
    void WriteRaw(const QString& name, const QByteArray& data, TRegDataType type);

    HKEY FCurrentKey = 0;
    HKEY FRootKey = HKEY_CURRENT_USER;
    bool FLazyWrite = true;
    QString FCurrentPath;
    bool FCloseRootKey = false;
    QHash<QString, QString> FLoadedKeys; // key loaded from a file -> the file
    bool FHoldWrites = false;
    std::vector<Registry::NamedValue> FHeldWrites;
};

// The sections-and-values view of an ini file over a registry key: a section is a subkey of the key
// named by the file name (created when missing; opened for reading when it may only be read), a value
// a string value in it.
class TRegIniFile : public TNTRegistry {
public:
    explicit TRegIniFile(const QString& fileName, HKEY rootKey = HKEY_CURRENT_USER);
    const QString& FileName() const { return FFileName; }

    using TNTRegistry::DeleteKey;
    using TNTRegistry::ReadBool;
    using TNTRegistry::ReadInteger;
    using TNTRegistry::ReadString;
    using TNTRegistry::WriteBool;
    using TNTRegistry::WriteInteger;
    using TNTRegistry::WriteString;

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue);
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // Decimal text, or hexadecimal after "0x"; anything else gives the default.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue);
    void WriteInteger(const QString& section, const QString& ident, int value);
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue);
    void WriteBool(const QString& section, const QString& ident, bool value);
    void ReadSection(const QString& section, TStrings& strings);
    void ReadSections(TStrings& strings);
    void ReadSectionValues(const QString& section, TStrings& strings);
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

private:
    HKEY SectionKey(const QString& section);

    QString FFileName;
};
