// The central mixes panel of the chemical page: the client's chemical mixes marked for the pick list,
// offered above the grid when the option CentralChemMixes is on. A chosen mix loads its chemicals and
// rates into the rows and becomes the mix the job's spray row points to.

#include "Cropping/Entry/ChemPanel.h"

#include "Cropping/Entry/Mixes.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

void TChemPanelForm::BuildCentralMixControls()
{
    paCentralMixes = new TPanel(DialogBody, QStringLiteral("paCentralMixes"));
    paCentralMixes->SetAlign(alTop);
    paCentralMixes->SetHeight(50);
    paCentralMixes->SetBevelOuter(bvNone);
    paCentralMixes->SetVisible(false);
    lblCMMixes = new TLabel(paCentralMixes, QStringLiteral("lblCMMixes"), QStringLiteral("Mix Name:"));
    lblCMMixes->SetBounds(6, 17, 70, 16);
    cbCMMixes = new TComboBox(paCentralMixes, QStringLiteral("cbCMMixes"), csDropDownList);
    cbCMMixes->SetBounds(80, 14, 220, 21);
    cbCMMixes->OnChange = [this](TObject*) { cbCMMixesChange(); };
    btnClear = new TButton(paCentralMixes, QStringLiteral("btnClear"), QStringLiteral("Clear"));
    btnClear->SetBounds(306, 12, 64, 25);
    btnClear->OnClick = [this](TObject*) { btnClearClick(); };
    rgSelectionMethod = new TRadioGroup(paCentralMixes, QStringLiteral("rgSelectionMethod"), QStringLiteral("Chemical Selection Method  "));
    rgSelectionMethod->SetBounds(378, 2, 400, 44);
    rgSelectionMethod->SetColumns(2);
    rgSelectionMethod->Items().Add(QStringLiteral("Mixes Pick List Method"));
    rgSelectionMethod->Items().Add(QStringLiteral("Standard Method"));
    rgSelectionMethod->SetItemIndex(0);
    rgSelectionMethod->OnClick = [this](TObject*) { rgSelectionMethodClick(); };
}

int TChemPanelForm::SelectedCentralMix() const
{
    const int index = cbCMMixes->ItemIndex();
    return index >= 0 && index < int(FCentralMixIDs.size()) ? FCentralMixIDs[size_t(index)] : 0;
}

void TChemPanelForm::SelectCentralMix(int MixID)
{
    int index = -1;
    for (size_t i = 0; i < FCentralMixIDs.size(); ++i)
        if (FCentralMixIDs[i] == MixID)
            index = int(i);
    cbCMMixes->SetItemIndex(index);
    FCentralMixIndex = index;
}

// The current client's mixes marked for the pick list, in the order of their keys. The chosen one
// stays chosen when it is still listed.
void TChemPanelForm::FillCentralMixes()
{
    if (!paCentralMixes->Visible())
        return;
    const int chosen = SelectedCentralMix();
    cbCMMixes->Clear();
    FCentralMixIDs.clear();
    qryMixList->Close();
    qryMixList->SetSQLText(QStringLiteral("SELECT * \nFROM ChemicalMixes\nWHERE (ClientID = :ClientID) AND ((CurrentlyInUse IS NULL) OR (CurrentlyInUse <> 0))\n"
                                          "ORDER BY MixID"));
    qryMixList->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    qryMixList->Open();
    for (qryMixList->First(); !qryMixList->Eof(); qryMixList->Next()) {
        cbCMMixes->Items().Add(qryMixList->FieldByName("MixName")->AsString());
        FCentralMixIDs.push_back(qryMixList->FieldByName("MixID")->AsInteger());
    }
    qryMixList->Close();
    SelectCentralMix(chosen);
    cbCMMixes->SetEnabled(rgSelectionMethod->ItemIndex() == 0);
}

// A chosen mix loads its chemicals with their rates (adding to or replacing the rows, as the user
// answers) and becomes the job's mix; a load the user cancels puts the previous choice back.
void TChemPanelForm::cbCMMixesChange()
{
    const int mixID = SelectedCentralMix();
    if (mixID <= 0 || cbCMMixes->ItemIndex() == FCentralMixIndex)
        return;
    const QString name = cbCMMixes->Items().Strings(cbCMMixes->ItemIndex());
    bool loaded = false;
    try {
        const int common = WizardData.AreaList ? GetCommonCropID(WizardData.AreaList) : -1;
        loaded = LoadMixIntoWorkTable(NewRecs, mkChemicals, name, GetWizardTotalArea(), common);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ChemPanel.cbCMMixesChange()"));
    }
    SyncHeldRows();
    UpdateTotalCostPerArea();
    if (!loaded) {
        cbCMMixes->SetItemIndex(FCentralMixIndex);
        return;
    }
    FCentralMixIndex = cbCMMixes->ItemIndex();
    WizardData.ChemMixID = mixID;
    kxGlobalForm1->UpdateViaControl(DialogBody);
}

// The mix list is the way of choosing chemicals only in the pick-list method; the rows stay as they are.
void TChemPanelForm::rgSelectionMethodClick()
{
    cbCMMixes->SetEnabled(rgSelectionMethod->ItemIndex() == 0);
}

// With no mix chosen Clear empties the rows; otherwise it only lets go of the mix. The job then points
// to no mix.
void TChemPanelForm::btnClearClick()
{
    if (cbCMMixes->ItemIndex() < 0)
        ClearAllClick();
    else
        SelectCentralMix(0);
    WizardData.ChemMixID = 0;
}
