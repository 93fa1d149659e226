#pragma once

// The installer support library's exports. An installation program loads the library (dlopen) and
// calls each routine with the address of its variable table; every routine answers 0 for success and
// -1 for failure, shows its problems in message boxes captioned "Install" and logs its steps to
// "TAVInstall.txt" in the "TAV" folder of the user's documents folder.

#include <cstdint>

extern "C" {

// The installer's variable table. The first three words are the installer's own; then the size in
// bytes of one name entry and of one value entry, the number of variables in use, the names area
// (entries of the name size, each a zero-terminated "%NAME%") and the values area (entries of the value
// size, each a zero-terminated text, UTF-8). Capacity is the number of entries both areas have room
// for: a variable is appended only within it.
struct TInstallVars {
    uint32_t Reserved[3];
    uint32_t NameSize;
    uint32_t ValueSize;
    uint32_t Count;
    char* Names;
    char* Values;
    uint32_t Capacity;
};

int32_t DoesServerExist(TInstallVars* vars);
int32_t GetSQLDataPath(TInstallVars* vars);
int32_t ParseSQLScript(TInstallVars* vars);
int32_t RunSQLScript(TInstallVars* vars);
int32_t TestVars(TInstallVars* vars);
int32_t CreateUserGroup(TInstallVars* vars);
int32_t CreateShortcuts(TInstallVars* vars);

} // extern "C"
