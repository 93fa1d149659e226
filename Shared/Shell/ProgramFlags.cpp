#include "Shared/Shell/ProgramFlags.h"

TProgramFlags ProgramFlags;

void ClearCompanySwitches()
{
    TProgramFlags& f = ProgramFlags;
    f.KelmCompanyFlag = f.TarsenGrainsCompanyFlag = f.KetterNorlanCompanyFlag = f.PlexaCompanyFlag = false;
    f.OrvaneCompanyFlag = f.BrenmoorCompanyFlag = f.HalvorGroupCompanyFlag = false;
    f.ProjectDataDumpFlag = false;
}
