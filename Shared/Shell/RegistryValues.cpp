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

bool RegistryValueExists(HKEY Root, const QString& Key, const QString& ValueName)
{
    return ReadValue(Root, Key, ValueName, false, [](TNTRegistry&) { return true; });
}

bool RegistryReadBool(HKEY Root, const QString& Key, const QString& ValueName, bool Default)
{
    return ReadValue(Root, Key, ValueName, Default, [&](TNTRegistry& reg) { return reg.ReadBool(ValueName); });
}

void RegistryReadString(HKEY Root, const QString& Key, const QString& ValueName, QString& Output, const QString& Default)
{
    Output = Default;
    Output = ReadValue(Root, Key, ValueName, Default, [&](TNTRegistry& reg) { return reg.ReadString(ValueName); });
}

int RegistryReadInteger(HKEY Root, const QString& Key, const QString& ValueName, int Default)
{
    return ReadValue(Root, Key, ValueName, Default, [&](TNTRegistry& reg) { return reg.ReadInteger(ValueName); });
}

void RegistryWriteString(HKEY root, const QString& key, const QString& valueName, const QString& value)
{
    try {
        // A new key is made with its value in one save of the registry file.
        TNTRegistry reg;
        reg.SetRootKey(root);
        reg.BeginWrites();
        reg.WriteString(valueName, value);
        reg.CommitWritesTo(key);
    } catch (...) {
    }
}

void RegistryWriteInteger(HKEY root, const QString& key, const QString& valueName, int value)
{
    try {
        // A new key is made with its value in one save of the registry file.
        TNTRegistry reg;
        reg.SetRootKey(root);
        reg.BeginWrites();
        reg.WriteInteger(valueName, value);
        reg.CommitWritesTo(key);
    } catch (...) {
    }
}

bool RegistryDeleteKey(HKEY root, const QString& key)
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
