#include "Shared/Shell/ProgramFlags.h"

TProgramFlags ProgramFlags;

void ClearCompanySwitches()
{
    TProgramFlags& f = ProgramFlags;
    f.KelmCompanyFlag = f.TarsenGrainsCompanyFlag = f.KetterNorlanCompanyFlag = f.PlexaCompanyFlag = false;
    f.OrvaneCompanyFlag = f.BrenmoorCompanyFlag = f.HalvorGroupCompanyFlag = f.HaldenCompanyFlag = false;
    f.ProjectDataDumpFlag = false;
}
