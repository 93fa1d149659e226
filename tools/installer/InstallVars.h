#pragma once

#include "tools/installer/TavUtil.h"

#include <QString>

// Reading and writing the installer's variables by name ("SQL_SERVER", looked up as "%SQL_SERVER%",
// exactly and with case).
namespace InstallVars {

// The value of the first entry of the name, or an empty text when there is none (or no table).
QString Get(const TInstallVars* vars, const QString& name);
// Overwrites the value of the first entry of the name, or appends the name and the value at the end of
// the entries in use and counts it. A value (or name) that does not fit its entry whole, or an append
// past the table's capacity, is refused: false, with the reason in error, and the table unchanged.
bool Set(TInstallVars* vars, const QString& name, const QString& value, QString* error = nullptr);

} // namespace InstallVars
