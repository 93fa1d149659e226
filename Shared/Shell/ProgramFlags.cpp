#include "Shared/Shell/ProgramFlags.h"

TProgramFlags ProgramFlags;
