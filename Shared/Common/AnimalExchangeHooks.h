#pragma once

#include <QString>
#include <functional>

// The animal data exchange's dialogs that libraries below it open: the pregnancy-test import of the
// individual-animal records screen and the file editor of the laboratory tests' file import. The
// exchange library installs them when it is loaded; until then each shows the program's "not
// implemented" notice and does nothing.

namespace AnimalExchangeHooks {

// The import wizard of the kind (3: pregnancy tests), after the backup advice.
void ShowCSVImport(int kind);
// The "File Editor" on a delimited text file; true when the user pressed Edit and closed it with OK,
// after which the caller reads the file again.
bool EditTextFile(const QString& fileName, bool option);

} // namespace AnimalExchangeHooks

struct TAnimalExchangeHooks {
    std::function<void(int kind)> ShowCSVImport;
    std::function<bool(const QString& fileName, bool option)> EditTextFile;
};
// Installs the exchange library's routines (an empty member keeps the notice).
void SetAnimalExchangeHooks(const TAnimalExchangeHooks& hooks);
