#include "src/Shared/NTRegistry.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>
#include <cstring>

using Registry::Status;

namespace {

Registry::ValueType ToValueType(TRegDataType t)
{
    switch (t) {
    case rdString: return Registry::ValueType::String;
    case rdExpandString: return Registry::ValueType::ExpandString;
    case rdInteger: return Registry::ValueType::Integer;
    case rdBinary: return Registry::ValueType::Binary;
    case rdUnknown: break;
    }
    return Registry::ValueType::None;
}

TRegDataType ToDataType(Registry::ValueType t)
{
    switch (t) {
    case Registry::ValueType::String: return rdString;
    case Registry::ValueType::ExpandString: return rdExpandString;
    case Registry::ValueType::Integer: return rdInteger;
    case Registry::ValueType::Binary: return rdBinary;
    case Registry::ValueType::None: break;
    }
    return rdUnknown;
}

[[noreturn]] void InvalidType(const QString& name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

QString Utf8UpToZero(const QByteArray& data)
{
    const qsizetype zero = data.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? data : data.left(zero));
}

QByteArray StringBytes(const QString& value)
{
    QByteArray data = value.toUtf8();
    data.append('\0');
    return data;
}

QStringList PathParts(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

bool SamePathOrBelow(const QStringList& path, const QStringList& ancestor)
{
    if (path.size() < ancestor.size())
        return false;
    for (int i = 0; i < ancestor.size(); ++i)
        if (QString::compare(path[i], ancestor[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// Copies the values and the subkeys at every depth of one open key into another.
bool CopyTree(HKEY from, HKEY to)
{
    QStringList names;
    if (Registry::ValueNames(from, names) != Status::Ok)
        return false;
    for (const QString& name : names) {
        Registry::ValueType type;
        QByteArray data;
        if (Registry::QueryValue(from, name, &type, &data) != Status::Ok
            || Registry::SetValue(to, name, type, data) != Status::Ok)
            return false;
    }
    if (Registry::SubKeyNames(from, names) != Status::Ok)
        return false;
    for (const QString& name : names) {
        HKEY subFrom = 0, subTo = 0;
        bool ok = Registry::OpenKey(from, name, Registry::AccessRead, subFrom) == Status::Ok
                  && Registry::CreateKey(to, name, Registry::AccessReadWrite, subTo) == Status::Ok
                  && CopyTree(subFrom, subTo);
        Registry::CloseKey(subFrom);
        Registry::CloseKey(subTo);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

TNTRegistry::TNTRegistry() = default;

TNTRegistry::~TNTRegistry()
{
    try {
        CloseKey();
    } catch (const std::exception&) {
        // A destructor cannot raise: the held writes are lost with the object. Callers commit them.
    }
}

void TNTRegistry::SetRootKey(HKEY value)
{
    if (value == FRootKey)
        return;
    // A root reached through a connection is dropped with it; this computer's hives stay open.
    FCloseRootKey = false;
    FRootKey = value;
    CloseKey();
}

unsigned TNTRegistry::CurrentAccess() const
{
    return FCurrentKey ? Registry::GrantedAccess(FCurrentKey) : 0;
}

bool TNTRegistry::IsRelative(const QString& key) const
{
    return !key.startsWith(QLatin1Char('\\'));
}

QString TNTRegistry::Absolute(const QString& key) const
{
    if (!IsRelative(key))
        return key.mid(1);
    return FCurrentKey ? FCurrentPath + QLatin1Char('\\') + key : key;
}

Status TNTRegistry::OpenWithFallback(HKEY base, const QString& key, bool create, HKEY& result)
{
    // Full access first, then reading and writing, then (only when opening) reading alone.
    static const unsigned openOrder[] = {Registry::AccessAll, Registry::AccessReadWrite, Registry::AccessRead};
    const int steps = create ? 2 : 3;
    Status st = Status::AccessDenied;
    for (int i = 0; i < steps; ++i) {
        st = create ? Registry::CreateKey(base, key, openOrder[i], result) : Registry::OpenKey(base, key, openOrder[i], result);
        if (st == Status::Ok || st != Status::AccessDenied)
            return st;
    }
    return st;
}

bool TNTRegistry::OpenKey(const QString& key, bool canCreate)
{
    const bool relative = IsRelative(key);
    const QString path = relative ? key : key.mid(1);
    HKEY handle = 0;
    const bool create = canCreate && !path.isEmpty();
    if (OpenWithFallback(GetBaseKey(relative), path, create, handle) != Status::Ok)
        return false;
    QString newPath = path;
    if (relative && FCurrentKey)
        newPath = path.isEmpty() ? FCurrentPath : FCurrentPath + QLatin1Char('\\') + path;
    ChangeKey(handle, newPath);
    return true;
}

bool TNTRegistry::CreateKey(const QString& key)
{
    const bool relative = IsRelative(key);
    const QString path = relative ? key : key.mid(1);
    HKEY handle = 0;
    if (path.isEmpty() || OpenWithFallback(GetBaseKey(relative), path, true, handle) != Status::Ok)
        throw ERegistryException(Format(QStringLiteral("Create Key Failed! (%s)"), {key}), Registry::LastErrorText());
    Registry::CloseKey(handle);
    return true;
}

void TNTRegistry::BeginWrites()
{
    FHoldWrites = true;
}

void TNTRegistry::CommitWrites()
{
    FHoldWrites = false;
    if (FHeldWrites.empty())
        return;
    const std::vector<Registry::NamedValue> held = std::move(FHeldWrites);
    FHeldWrites.clear();
    if (Registry::SetValues(FCurrentKey, held) != Status::Ok)
        throw ERegistryException(Format(QStringLiteral("TNTRegistry.PutData failed .. %s"), {held.front().name}),
                                 Registry::LastErrorText());
}

bool TNTRegistry::CommitWritesTo(const QString& key)
{
    const std::vector<Registry::NamedValue> held = std::move(FHeldWrites);
    FHeldWrites.clear();
    FHoldWrites = false;
    const bool relative = IsRelative(key);
    const QString path = relative ? key : key.mid(1);
    if (path.isEmpty())
        return false;
    // Full access first, then reading and writing, as OpenKey asks when it may create.
    HKEY handle = 0;
    Status st = Status::AccessDenied;
    for (unsigned access : {unsigned(Registry::AccessAll), unsigned(Registry::AccessReadWrite)}) {
        st = Registry::CreateKey(GetBaseKey(relative), path, access, handle, nullptr, &held);
        if (st != Status::AccessDenied)
            break;
    }
    if (st != Status::Ok)
        return false;
    ChangeKey(handle, relative && FCurrentKey ? FCurrentPath + QLatin1Char('\\') + path : path);
    return true;
}

void TNTRegistry::CloseKey()
{
    if (!FCurrentKey) {
        FHoldWrites = false;
        FHeldWrites.clear();
        return;
    }
    if (FHoldWrites || !FHeldWrites.empty()) {
        const auto close = qScopeGuard([this] {
            Registry::CloseKey(FCurrentKey);
            FCurrentKey = 0;
            FCurrentPath.clear();
        });
        CommitWrites();
        if (!FLazyWrite)
            Registry::FlushKey(FCurrentKey);
        return;
    }
    if (!FLazyWrite)
        Registry::FlushKey(FCurrentKey);
    Registry::CloseKey(FCurrentKey);
    FCurrentKey = 0;
    FCurrentPath.clear();
}

void TNTRegistry::ChangeKey(HKEY value, const QString& path)
{
    CloseKey();
    FCurrentKey = value;
    FCurrentPath = path;
}

HKEY TNTRegistry::GetBaseKey(bool relative) const
{
    return relative && FCurrentKey ? FCurrentKey : FRootKey;
}

void TNTRegistry::SetCurrentKey(HKEY value)
{
    FCurrentKey = value;
}

HKEY TNTRegistry::GetKey(const QString& key)
{
    const bool relative = IsRelative(key);
    HKEY handle = 0;
    if (OpenWithFallback(GetBaseKey(relative), relative ? key : key.mid(1), false, handle) != Status::Ok)
        return 0;
    return handle;
}

bool TNTRegistry::KeyExists(const QString& key)
{
    const HKEY handle = GetKey(key);
    if (!handle)
        return false;
    Registry::CloseKey(handle);
    return true;
}

bool TNTRegistry::DeleteKey(const QString& key)
{
    const bool relative = IsRelative(key);
    const QString path = relative ? key : key.mid(1);
    // An empty name would name the base key itself: nothing is deleted for it.
    if (PathParts(path).isEmpty())
        return false;
    const HKEY old = FCurrentKey;
    if (const HKEY handle = GetKey(key)) {
        SetCurrentKey(handle);
        try {
            QStringList names;
            Registry::SubKeyNames(handle, names);
            for (const QString& name : names)
                DeleteKey(name);
        } catch (...) {
            SetCurrentKey(old);
            Registry::CloseKey(handle);
            throw;
        }
        SetCurrentKey(old);
        Registry::CloseKey(handle);
    }
    return Registry::DeleteKey(GetBaseKey(relative), path) == Status::Ok;
}

bool TNTRegistry::DeleteValue(const QString& name)
{
    return Registry::DeleteValue(FCurrentKey, name) == Status::Ok;
}

bool TNTRegistry::GetKeyInfo(TRegKeyInfo& value)
{
    value = TRegKeyInfo();
    Registry::KeyInfo info;
    if (Registry::QueryKeyInfo(FCurrentKey, info) != Status::Ok)
        return false;
    value.NumSubKeys = info.subKeys;
    value.MaxSubKeyLen = info.maxSubKeyLength;
    value.NumValues = info.values;
    value.MaxValueLen = info.maxValueNameLength;
    value.MaxDataLen = info.maxDataLength;
    if (info.lastWriteTime.isValid())
        value.FileTime = QDateTimeToDateTime(info.lastWriteTime);
    return true;
}

bool TNTRegistry::HasSubKeys()
{
    TRegKeyInfo info;
    return GetKeyInfo(info) && info.NumSubKeys > 0;
}

void TNTRegistry::GetKeyNames(TStrings& strings)
{
    QStringList names;
    GetKeyNames(names);
    strings.BeginUpdate();
    strings.Clear();
    strings.AddStrings(names);
    strings.EndUpdate();
}

void TNTRegistry::GetKeyNames(QStringList& strings)
{
    strings.clear();
    if (FCurrentKey)
        Registry::SubKeyNames(FCurrentKey, strings);
}

void TNTRegistry::GetValueNames(TStrings& strings)
{
    QStringList names;
    GetValueNames(names);
    strings.BeginUpdate();
    strings.Clear();
    strings.AddStrings(names);
    strings.EndUpdate();
}

void TNTRegistry::GetValueNames(QStringList& strings)
{
    strings.clear();
    if (FCurrentKey)
        Registry::ValueNames(FCurrentKey, strings);
}

bool TNTRegistry::GetDataInfo(const QString& valueName, TRegDataInfo& value)
{
    value = TRegDataInfo();
    Registry::ValueType type;
    QByteArray data;
    if (Registry::QueryValue(FCurrentKey, valueName, &type, &data) != Status::Ok)
        return false;
    value.RegData = ToDataType(type);
    value.DataSize = int(data.size());
    return true;
}

int TNTRegistry::GetDataSize(const QString& valueName)
{
    TRegDataInfo info;
    return GetDataInfo(valueName, info) ? info.DataSize : -1;
}

TRegDataType TNTRegistry::GetDataType(const QString& valueName)
{
    TRegDataInfo info;
    return GetDataInfo(valueName, info) ? info.RegData : rdUnknown;
}

bool TNTRegistry::ValueExists(const QString& name)
{
    TRegDataInfo info;
    return GetDataInfo(name, info);
}

void TNTRegistry::WriteRaw(const QString& name, const QByteArray& data, TRegDataType type)
{
    if (FHoldWrites) {
        for (Registry::NamedValue& held : FHeldWrites)
            if (held.name.compare(name, Qt::CaseInsensitive) == 0) {
                held = {name, ToValueType(type), data};
                return;
            }
        FHeldWrites.push_back({name, ToValueType(type), data});
        return;
    }
    if (Registry::SetValue(FCurrentKey, name, ToValueType(type), data) != Status::Ok)
        throw ERegistryException(Format(QStringLiteral("TNTRegistry.PutData failed .. %s"), {name}),
                                 Registry::LastErrorText());
}

QByteArray TNTRegistry::ReadRaw(const QString& name, TRegDataType& type)
{
    Registry::ValueType vt;
    QByteArray data;
    if (Registry::QueryValue(FCurrentKey, name, &vt, &data) != Status::Ok)
        throw ERegistryException(Format(QStringLiteral("TNTRegistry.GetData failed.. %s"), {name}),
                                 Registry::LastErrorText());
    type = ToDataType(vt);
    return data;
}

void TNTRegistry::PutData(const QString& name, const void* buffer, int bufSize, TRegDataType dataType)
{
    WriteRaw(name, QByteArray(static_cast<const char*>(buffer), buffer ? qMax(bufSize, 0) : 0), dataType);
}

int TNTRegistry::GetData(const QString& name, void* buffer, int bufSize, TRegDataType& regData)
{
    const QByteArray data = ReadRaw(name, regData);
    if (data.size() > bufSize || (!buffer && !data.isEmpty()))
        throw ERegistryException(Format(QStringLiteral("TNTRegistry.GetData failed.. %s"), {name}),
                                 QStringLiteral("the value holds %1 bytes, more than the %2 asked for")
                                     .arg(data.size())
                                     .arg(bufSize));
    if (!data.isEmpty())
        std::memcpy(buffer, data.constData(), size_t(data.size()));
    return int(data.size());
}

void TNTRegistry::WriteString(const QString& name, const QString& value)
{
    WriteRaw(name, StringBytes(value), rdString);
}

void TNTRegistry::WriteExpandString(const QString& name, const QString& value)
{
    WriteRaw(name, StringBytes(value), rdExpandString);
}

QString TNTRegistry::ReadString(const QString& name)
{
    if (GetDataSize(name) <= 0)
        return QString();
    TRegDataType type;
    const QByteArray data = ReadRaw(name, type);
    if (type != rdString && type != rdExpandString)
        InvalidType(name);
    return Utf8UpToZero(data);
}

void TNTRegistry::WriteInteger(const QString& name, int value)
{
    QByteArray data(4, '\0');
    for (int i = 0; i < 4; ++i)
        data[i] = char((quint32(value) >> (8 * i)) & 0xFF);
    WriteRaw(name, data, rdInteger);
}

int TNTRegistry::ReadInteger(const QString& name)
{
    TRegDataType type;
    const QByteArray data = ReadRaw(name, type);
    if (type != rdInteger || data.size() > 4)
        InvalidType(name);
    quint32 v = 0;
    for (int i = 0; i < data.size(); ++i)
        v |= quint32(quint8(data[i])) << (8 * i);
    return int(v);
}

void TNTRegistry::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

bool TNTRegistry::ReadBool(const QString& name)
{
    return ReadInteger(name) != 0;
}

namespace {

template <typename T>
QByteArray Bytes(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T FromBytes(const QByteArray& data)
{
    T value;
    std::memcpy(&value, data.constData(), sizeof value);
    return value;
}

} // namespace

void TNTRegistry::WriteFloat(const QString& name, double value)
{
    WriteRaw(name, Bytes(value), rdBinary);
}

double TNTRegistry::ReadFloat(const QString& name)
{
    TRegDataType type;
    const QByteArray data = ReadRaw(name, type);
    if (type != rdBinary || data.size() != int(sizeof(double)))
        InvalidType(name);
    return FromBytes<double>(data);
}

void TNTRegistry::WriteCurrency(const QString& name, Currency value)
{
    WriteRaw(name, Bytes(value.Raw()), rdBinary);
}

Currency TNTRegistry::ReadCurrency(const QString& name)
{
    TRegDataType type;
    const QByteArray data = ReadRaw(name, type);
    if (type != rdBinary || data.size() != int(sizeof(qint64)))
        InvalidType(name);
    return Currency::FromRaw(FromBytes<qint64>(data));
}

void TNTRegistry::WriteDateTime(const QString& name, TDateTime value)
{
    WriteFloat(name, value);
}

TDateTime TNTRegistry::ReadDateTime(const QString& name)
{
    return ReadFloat(name);
}

void TNTRegistry::WriteBinaryData(const QString& name, const void* buffer, int bufSize)
{
    PutData(name, buffer, bufSize, rdBinary);
}

void TNTRegistry::WriteBinaryData(const QString& name, const QByteArray& data)
{
    WriteRaw(name, data, rdBinary);
}

int TNTRegistry::ReadBinaryData(const QString& name, void* buffer, int bufSize)
{
    TRegDataInfo info;
    if (!GetDataInfo(name, info))
        return 0;
    if (info.RegData != rdBinary || info.DataSize > bufSize)
        InvalidType(name);
    TRegDataType type;
    return GetData(name, buffer, bufSize, type);
}

QByteArray TNTRegistry::ReadBinaryData(const QString& name)
{
    TRegDataInfo info;
    if (!GetDataInfo(name, info))
        return QByteArray();
    if (info.RegData != rdBinary)
        InvalidType(name);
    TRegDataType type;
    return ReadRaw(name, type);
}

void TNTRegistry::RenameValue(const QString& oldName, const QString& newName)
{
    if (!ValueExists(oldName) || ValueExists(newName))
        return;
    TRegDataType type;
    const QByteArray data = ReadRaw(oldName, type);
    // The new value is written before the old one goes, so a failure loses nothing.
    WriteRaw(newName, data, type);
    DeleteValue(oldName);
}

void TNTRegistry::MoveKey(const QString& oldName, const QString& newName, bool deleteOld)
{
    if (!KeyExists(oldName) || KeyExists(newName))
        return;
    const QStringList from = PathParts(Absolute(oldName)), to = PathParts(Absolute(newName));
    // A key cannot be copied into its own subtree: the copy would never end.
    if (from.isEmpty() || SamePathOrBelow(to, from))
        return;
    CreateKey(newName);
    const HKEY source = GetKey(oldName), target = GetKey(newName);
    const bool copied = source && target && CopyTree(source, target);
    const QString reason = Registry::LastErrorText();
    Registry::CloseKey(source);
    Registry::CloseKey(target);
    if (!copied)
        throw ERegistryException(Format(QStringLiteral("TNTRegistry.PutData failed .. %s"), {newName}), reason);
    if (deleteOld)
        DeleteKey(oldName);
}

bool TNTRegistry::RegistryConnect(const QString& computerName)
{
    QString name = computerName;
    while (name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    if (!name.isEmpty() && name.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0
        && name.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return false;
    CloseKey();
    FCloseRootKey = true;
    return true;
}

bool TNTRegistry::SaveKey(const QString& key, const QString& fileName)
{
    const HKEY handle = GetKey(key);
    if (!handle)
        return false;
    const bool ok = Registry::SaveKey(handle, fileName) == Status::Ok;
    Registry::CloseKey(handle);
    return ok;
}

bool TNTRegistry::RestoreKey(const QString& key, const QString& fileName)
{
    const HKEY handle = GetKey(key);
    if (!handle)
        return false;
    const bool ok = Registry::RestoreKey(handle, fileName) == Status::Ok;
    Registry::CloseKey(handle);
    return ok;
}

bool TNTRegistry::LoadKey(const QString& key, const QString& fileName)
{
    const QString path = key.startsWith(QLatin1Char('\\')) ? key.mid(1) : key;
    if (PathParts(path).isEmpty() || !QFileInfo::exists(fileName))
        return false;
    HKEY existing = 0;
    if (Registry::OpenKey(FRootKey, path, Registry::AccessRead, existing) == Status::Ok) {
        Registry::CloseKey(existing);
        return false;
    }
    HKEY handle = 0;
    if (Registry::CreateKey(FRootKey, path, Registry::AccessAll, handle) != Status::Ok)
        return false;
    const bool ok = Registry::RestoreKey(handle, fileName) == Status::Ok;
    Registry::CloseKey(handle);
    if (!ok) {
        const HKEY old = FCurrentKey;
        SetCurrentKey(0);
        DeleteKey(QLatin1Char('\\') + path);
        SetCurrentKey(old);
        return false;
    }
    FLoadedKeys.insert(PathParts(path).join(QLatin1Char('\\')).toLower(), fileName);
    return true;
}

bool TNTRegistry::UnLoadKey(const QString& key)
{
    const QString path = PathParts(key.startsWith(QLatin1Char('\\')) ? key.mid(1) : key).join(QLatin1Char('\\'));
    const auto it = FLoadedKeys.find(path.toLower());
    if (it == FLoadedKeys.end())
        return false;
    const HKEY old = FCurrentKey;
    SetCurrentKey(0);
    const bool saved = SaveKey(QLatin1Char('\\') + path, it.value());
    const bool deleted = saved && DeleteKey(QLatin1Char('\\') + path);
    SetCurrentKey(old);
    if (deleted)
        FLoadedKeys.erase(it);
    return deleted;
}

bool TNTRegistry::ReplaceKey(const QString& key, const QString& fileName, const QString& oldFileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    return SaveKey(key, oldFileName) && RestoreKey(key, fileName);
}

// --- TRegIniFile ------------------------------------------------------------------------------------

namespace {

// Works on a section's key as the temporary current key and puts the previous one back afterwards,
// also when an error is raised.
class SectionScope {
public:
    SectionScope(TNTRegistry& reg, HKEY section) : FReg(reg), FOld(reg.CurrentKey()), FSection(section)
    {
        FReg.SetCurrentKey(FSection);
    }
    ~SectionScope()
    {
        FReg.SetCurrentKey(FOld);
        Registry::CloseKey(FSection);
    }

private:
    TNTRegistry& FReg;
    HKEY FOld;
    HKEY FSection;
};

} // namespace

TRegIniFile::TRegIniFile(const QString& fileName, HKEY rootKey)
    : FFileName(fileName)
{
    SetRootKey(rootKey);
    // A key that may only be read is still opened, so that its sections can be read.
    if (!OpenKey(fileName, true))
        OpenKey(fileName, false);
}

HKEY TRegIniFile::SectionKey(const QString& section)
{
    // Without the file's key every section is missing: never one of the root's keys instead.
    return CurrentKey() ? GetKey(section) : 0;
}

QString TRegIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue)
{
    const HKEY key = SectionKey(section);
    if (!key)
        return defaultValue;
    SectionScope scope(*this, key);
    return ValueExists(ident) ? TNTRegistry::ReadString(ident) : defaultValue;
}

void TRegIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    if (!CurrentKey())
        throw ERegistryException(Format(QStringLiteral("TNTRegistry.PutData failed .. %s"), {ident}),
                                 QStringLiteral("the key \"%1\" cannot be opened").arg(FFileName));
    CreateKey(section);
    const HKEY key = GetKey(section);
    if (!key)
        throw ERegistryException(Format(QStringLiteral("TNTRegistry.PutData failed .. %s"), {ident}),
                                 Registry::LastErrorText());
    SectionScope scope(*this, key);
    TNTRegistry::WriteString(ident, value);
}

int TRegIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue)
{
    const QString text = ReadString(section, ident, QString());
    if (text.isEmpty())
        return defaultValue;
    if (text.size() > 2 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X')))
        return StrToIntDef(QLatin1Char('$') + text.mid(2), defaultValue);
    return StrToIntDef(text, defaultValue);
}

void TRegIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TRegIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue)
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TRegIniFile::ReadSection(const QString& section, TStrings& strings)
{
    const HKEY key = SectionKey(section);
    if (!key)
        return;
    SectionScope scope(*this, key);
    GetValueNames(strings);
}

void TRegIniFile::ReadSections(TStrings& strings)
{
    GetKeyNames(strings);
}

void TRegIniFile::ReadSectionValues(const QString& section, TStrings& strings)
{
    TStringList names;
    ReadSection(section, names);
    strings.BeginUpdate();
    for (int i = 0; i < names.Count(); ++i)
        strings.SetValues(names[i], ReadString(section, names[i], QString()));
    strings.EndUpdate();
}

void TRegIniFile::EraseSection(const QString& section)
{
    if (CurrentKey())
        TNTRegistry::DeleteKey(section);
}

void TRegIniFile::DeleteKey(const QString& section, const QString& ident)
{
    const HKEY key = SectionKey(section);
    if (!key)
        return;
    SectionScope scope(*this, key);
    DeleteValue(ident);
}
