#pragma once

#include "src/Db/ConfigFiler.h"

// The settings the exchange dialogs remember (last folder, last file) in the test's own hive.
inline void UseFormatTestSettings()
{
    for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
        SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\Brindell\\MapFormatTests"));
    SetConfigDatabase(clPrivate, QStringLiteral("\\HKCU\\Software\\Brindell\\MapFormatTests\\Private"));
}
