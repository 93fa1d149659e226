#pragma once

#include "src/Platform/Registry/Registry.h"

#include <QString>

// Single registry values read and written in one call. A key that cannot be opened or a value that is
// absent or unreadable gives the default; none of these raises for a missing key.
bool ReadRegistryBool(HKEY root, const QString& key, const QString& valueName, bool defaultValue);
QString ReadRegistryString(HKEY root, const QString& key, const QString& valueName, const QString& defaultValue);
int ReadRegistryInteger(HKEY root, const QString& key, const QString& valueName, int defaultValue);
// Write the value, creating the key when missing; nothing happens when the key cannot be opened.
void WriteRegistryString(HKEY root, const QString& key, const QString& valueName, const QString& value);
void WriteRegistryInteger(HKEY root, const QString& key, const QString& valueName, int value);
// Deletes the key with everything under it; an error is shown as a plain message and gives false.
bool DeleteRegistryKey(HKEY root, const QString& key);
