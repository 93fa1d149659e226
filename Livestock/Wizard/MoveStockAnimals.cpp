// The move's first page through animals: with individual animals in use its mobs are chosen on the
// "Select Animals" tab by ticking animals, each mob and paddock of a ticked animal becoming a chosen
// mob that moves as many head as it has ticked animals, all to the one destination.

#include "Livestock/Wizard/MoveStockFrm.h"

#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Livestock/Wizard/MoveAnimals.h"
#include "Shared/Common/LSWizardData.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QSet>

// Wires the mob and animal tabs to the rest of the wizard page through one shared switch,
// glsWizardData.SelectByIAR, which follows the active tab. While it is false, the animal handlers
// return at once, so the mob selection stays untouched. While it is true, each change of ticks
// runs through ApplySelection, the refreshed display and CheckCanNext, in that order.
// ApplyAnimalSelection repeats that pass with error messages collected.
void TMoveStockFrm::SetupSelectTabs()
{
    const TMobAnimalSheets sheets = MakeMobAnimalSheets(kxWizardPanel1, paMobs);
    pcSelect = sheets.Pages;
    tshMobs = sheets.Mobs;
    tshAnimals = sheets.Animals;
    FrameSelectAnimals1 = sheets.Frame;
    FrameSelectAnimals1->OnAnimalsChanged = [this] { AnimalsChanged(); };
    const bool animals = MoveAnimalsInUse();
    tshMobs->SetTabVisible(animals);
    tshAnimals->SetTabVisible(animals);
    pcSelect->OnChange = [this](TObject*) { pcSelectChange(true); };
    glsWizardData.SelectByIAR = false;
}

void TMoveStockFrm::pcSelectChange(bool byPerson)
{
    glsWizardData.SelectByIAR = pcSelect->ActivePage() == tshAnimals;
    // Going by animals allows one destination, so two or more are all cleared here, while a single
    // one stays.
    if (glsWizardData.SelectByIAR && glsWizardData.DestPaddockList.Count() > 1)
        ClearDestPdksClick();
    // StartFromChosenAnimals passes false: the flag must follow the tab, but the mob list must not
    // be emptied here.
    if (!byPerson)
        return;
    glsWizardData.MobList.Clear();
    if (glsWizardData.SelectByIAR)
        AnimalsChanged();
    else
        BuildSelection();
}

void TMoveStockFrm::AnimalsChanged()
{
    if (!glsWizardData.SelectByIAR)
        return;
    FrameSelectAnimals1->ApplySelection(nullptr, true);
    ShowSelected();
    int ticked = 0;
    for (int i = 0; i < FrameSelectAnimals1->lstAnimals->Count(); ++i)
        ticked += FrameSelectAnimals1->lstAnimals->Checked(i) ? 1 : 0;
    // The count is appended to the caption as it stands, so ShowSelected has to run first.
    if (glsWizardData.MobList.Count() > 0)
        MobsSelected->SetCaption(MobsSelected->Caption() + QStringLiteral(", %1 Animals Selected").arg(ticked));
    CheckCanNext();
}

void TMoveStockFrm::StartFromChosenAnimals()
{
    pcSelect->SetActivePage(tshAnimals);
    pcSelectChange(false);
    FrameSelectAnimals1->LoadAnimalList(16, true);
    AnimalsChanged();
}

void TMoveStockFrm::KeepOneAnimalDestination()
{
    if (!glsWizardData.SelectByIAR)
        return;
    // The destination chosen first stays; a second one ticked is unticked again.
    QSet<int> before;
    // The list must still hold the choice from before the latest tick, as that is how the older
    // destination is recognised.
    for (int i = 0; i < glsWizardData.DestPaddockList.Count(); ++i)
        if (auto* pdk = dynamic_cast<TPdkID*>(glsWizardData.DestPaddockList.Objects(i)))
            before.insert(pdk->PdkID);
    bool kept = false;
    for (int i = 1; i <= moDestPaddocks->ItemCount(); ++i) {
        TOutlineNode* node = moDestPaddocks->Items(i);
        auto* pdk = dynamic_cast<TPdkID*>(node->Data);
        if (node->GetLevel() != 2 || !pdk || !node->Select())
            continue;
        // With paddock 5 listed and 5 and 8 ticked, 5 stays and 8 is unticked. With nothing
        // listed, the first ticked paddock in outline order stays.
        const bool keep = before.isEmpty() ? !kept : before.contains(pdk->PdkID) && !kept;
        if (keep)
            kept = true;
        else
            node->SetSelect(false);
    }
    moDestPaddocks->viewport()->update();
}

bool TMoveStockFrm::ApplyAnimalSelection()
{
    if (!glsWizardData.SelectByIAR)
        return true;
    QStringList errors;
    FrameSelectAnimals1->ApplySelection(&errors, true);
    ShowSelected();
    if (!errors.isEmpty())
        ShowMessage(errors.join(QLatin1Char('\n')));
    // Messages alone do not block the page; an empty mob list does, without CheckCanNext being
    // asked.
    return glsWizardData.MobList.Count() > 0 && CheckCanNext();
}
