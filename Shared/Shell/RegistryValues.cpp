#include "Shared/Shell/RegistryValues.h"

#include "src/Platform/Rtl/Dialogs.h"
#include "src/Shared/NTRegistry.h"

namespace {

template <typename T, typename Read>
T ReadValue(HKEY root, const QString& key, const QString& valueName, T defaultValue, Read read)
{
    try {
        TNTRegistry reg;
        reg.SetRootKey(root);
        if (!reg.OpenKey(key, false) || !reg.ValueExists(valueName))
            return defaultValue;
        return read(reg);
    } catch (...) {
        return defaultValue;
    }
}

} // namespace

bool ReadRegistryBool(HKEY root, const QString& key, const QString& valueName, bool defaultValue)
{
    return ReadValue(root, key, valueName, defaultValue, [&](TNTRegistry& reg) { return reg.ReadBool(valueName); });
}

QString ReadRegistryString(HKEY root, const QString& key, const QString& valueName, const QString& defaultValue)
{
    return ReadValue(root, key, valueName, defaultValue,
                     [&](TNTRegistry& reg) { return reg.ReadString(valueName); });
}

int ReadRegistryInteger(HKEY root, const QString& key, const QString& valueName, int defaultValue)
{
    return ReadValue(root, key, valueName, defaultValue, [&](TNTRegistry& reg) { return reg.ReadInteger(valueName); });
}

void WriteRegistryString(HKEY root, const QString& key, const QString& valueName, const QString& value)
{
    try {
        TNTRegistry reg;
        reg.SetRootKey(root);
        if (reg.OpenKey(key, true))
            reg.WriteString(valueName, value);
    } catch (...) {
    }
}

void WriteRegistryInteger(HKEY root, const QString& key, const QString& valueName, int value)
{
    try {
        TNTRegistry reg;
        reg.SetRootKey(root);
        if (reg.OpenKey(key, true))
            reg.WriteInteger(valueName, value);
    } catch (...) {
    }
}

bool DeleteRegistryKey(HKEY root, const QString& key)
{
    try {
        TNTRegistry reg;
        reg.SetRootKey(root);
        return reg.DeleteKey(key);
    } catch (const Exception& e) {
        ShowMessage(e.Message());
        return false;
    }
}
