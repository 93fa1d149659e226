// The chemical database library's start: its browser becomes the program's, its message box the
// library's, and the main window's "Chemical Database..." opens the browser.

#include "ChemDB/ChemDBMain.h"
#include "ChemDB/ChemDBMessage.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"

namespace {

void ChemicalDatabase1Click(TScafoldForm& form, TObject*)
{
    if (!ProgramOptions.ChemDBEnabled)
        return;
    form.RunGuarded(false, [] {
        const TChemDBSettings& s = ChemDBSettings();
        ShowChemDBDlg(s.OperatingModes, QStringLiteral("Chemical Database"), s.CompanyCodes, s.IndustryTypes, s.ChemTypes, cdttAny, QString(),
                      QString(), QString());
        RefreshChemDBCompanyCode(ProgramFlags.ViticultureOnlyFlag);
    });
}

const bool ChemDBRegistered = [] {
    SetShowChemDBDlgRoutine(&ShowChemDBBrowser);
    ChemDB::SetChemDBMessageRoutine(&ChemDB::ShowChemDBMessageBox);
    RegisterAreaCommand(QStringLiteral("ChemicalDatabase1Click"), &ChemicalDatabase1Click);
    return true;
}();

} // namespace
