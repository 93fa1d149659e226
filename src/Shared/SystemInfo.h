#pragma once

#include <QString>

// The login name of the user running the program (at most 150 characters), or "(unknown)" when the
// system cannot tell; never raises.
QString GetWindowsUserName();
