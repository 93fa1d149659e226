#pragma once

#include "src/Platform/Registry/Registry.h"

#include <QString>

// Single registry values read and written in one call. A key that cannot be opened or a value that is
// absent or unreadable gives the default; none of these raises for a missing key.

// Whether the key opens (it is not created) and holds the value.
bool RegistryValueExists(HKEY Root, const QString& Key, const QString& ValueName);
bool RegistryReadBool(HKEY Root, const QString& Key, const QString& ValueName, bool Default);
int RegistryReadInteger(HKEY Root, const QString& Key, const QString& ValueName, int Default);
// Output first receives the default, then the stored text when there is one.
void RegistryReadString(HKEY Root, const QString& Key, const QString& ValueName, QString& Output, const QString& Default);
// Write the value, creating the key when missing; nothing happens when the key cannot be opened.
void RegistryWriteString(HKEY Root, const QString& Key, const QString& ValueName, const QString& Value);
void RegistryWriteInteger(HKEY Root, const QString& Key, const QString& ValueName, int Value);
// Deletes the key with everything under it; an error is shown as a plain message and gives false.
bool RegistryDeleteKey(HKEY Root, const QString& Key);
