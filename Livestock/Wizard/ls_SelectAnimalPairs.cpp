// The mating pairs of the animal selection page: a row per chosen sire, the chosen females paired with
// him, his mating type and the unidentified females shared among the sires.

#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Livestock/Wizard/ls_SelectAnimalParts.h"

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/Shell/MemoEdit.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include <QHash>
#include <QSet>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

using namespace SelectAnimalParts;

// The pairs of a mating: a row per selected sire (and the unidentified sire when the sire mobs hold
// unidentified head), the selected females apart.
void TfmSelectAnimal::FillMatingPairs()
{
    paBottomLabels->SetVisible(true);
    cbxMatingType->Items().Clear();
    for (const char* t : {"Natural", "Syncronized AI", "Non-Syncronized AI", "IVF", "Hand"})
        cbxMatingType->Items().Add(QString::fromLatin1(t));
    FFemales.clear();
    FSires.clear();
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (!a->InJob)
            continue;
        if (a->SexText != QStringLiteral("Male")) {
            FFemales.push_back(a);
            continue;
        }
        if (!glsWizardData.IsEdit)
            a->UnidentifiedFemales = 0;
        FSires.push_back(a);
    }
    bool unidentifiedSires = false;
    if (MobPdkList())
        for (size_t i = 1; i < MobPdkList()->size(); ++i)
            unidentifiedSires = unidentifiedSires || (*MobPdkList())[i]->Unidentified > 0;
    if (unidentifiedSires && !glsWizardData.SelectByIAR) {
        if (!FUnidentifiedSire)
            FUnidentifiedSire = std::make_unique<TAnimalObj>();
        FUnidentifiedSire->AnimalID = -1;
        FUnidentifiedSire->VisualID = GetConfigString(clDataset, QStringLiteral("SA_UnIDName"), QStringLiteral("Unidentified"));
        FUnidentifiedSire->SexText = QStringLiteral("Male");
        FUnidentifiedSire->SireMatingType = QStringLiteral("N");
        FUnidentifiedSire->InJob = false;
        FSires.push_back(FUnidentifiedSire.get());
    }
    // An edited job's pairs with a sire taken out of it go: the females keep the pairs of the sires
    // still listed (and the unidentified sire's while he is).
    if (glsWizardData.IsEdit) {
        std::vector<int> sireIDs;
        bool unidentifiedListed = false;
        for (const TAnimalObj* s : FSires) {
            if (s->AnimalID == -1)
                unidentifiedListed = true;
            else
                sireIDs.push_back(s->AnimalID);
        }
        for (TAnimalObj* female : FFemales)
            PruneMatingsToSires(female->Matings, sireIDs, unidentifiedListed);
    }
    FUnidFemalesTotal = MobPdkList() && !MobPdkList()->empty() ? MobPdkList()->front()->Unidentified : 0;
    if (!FSires.empty() && !glsWizardData.IsEdit) {
        for (TAnimalObj* s : FSires)
            s->UnidentifiedFemales = 0;
        FSires.front()->UnidentifiedFemales = FUnidFemalesTotal;
    } else if (!FSires.empty()) {
        int sum = 0;
        for (size_t i = 0; i + 1 < FSires.size(); ++i)
            sum += FSires[i]->UnidentifiedFemales;
        FSires.back()->UnidentifiedFemales = FUnidFemalesTotal - sum;
    }
    lblpnlBtmTop1->SetCaption(QStringLiteral("Select a male, and press <b>[F2]</b> to enter the number of unidentified females mating with it."));
    lblpnlBtmTop2->SetCaption(QStringLiteral("Number of unidentified females in female mob is <b>%1</b>.").arg(FUnidFemalesTotal));
}

int TfmSelectAnimal::IdentifiedFemalesOf(const TAnimalObj* sire) const
{
    return int(std::count_if(FFemales.begin(), FFemales.end(),
                             [sire](const TAnimalObj* f) { return FindMatingIndexByAnimal(f->Matings, sire->AnimalID) >= 0; }));
}

void TfmSelectAnimal::SetSireUnidentifiedFemales(int row, int count)
{
    if (row < 1 || row > int(FSires.size()) || FUnidFemalesTotal <= 0)
        return;
    // The last sire takes what the others leave: a figure typed there is put back.
    if (row == int(FSires.size())) {
        grdMatingsSelMate->SetCells(6, row, QString::number(FSires.back()->UnidentifiedFemales));
        return;
    }
    std::vector<int> counts;
    for (TAnimalObj* s : FSires)
        counts.push_back(s->UnidentifiedFemales);
    counts[size_t(row - 1)] = std::max(0, count);
    RedistributeUnidentifiedFemales(counts, row - 1, FUnidFemalesTotal);
    for (size_t i = 0; i < FSires.size(); ++i) {
        FSires[i]->UnidentifiedFemales = counts[i];
        grdMatingsSelMate->SetCells(6, int(i) + 1, QString::number(counts[i]));
    }
    SetButtons();
}

void TfmSelectAnimal::cbxMatingTypeChange()
{
    TAnimalObj* sire = CurrentSire();
    if (!sire)
        return;
    static const char* codes[] = {"N", "SAI", "AI", "IVF", "H"};
    const int index = cbxMatingType->ItemIndex();
    if (index < 0 || index > 4)
        return;
    sire->SireMatingType = QString::fromLatin1(codes[index]);
    grdMatingsSelMate->SetCells(4, grdMatingsSelMate->Row(), MatingTypeText(sire->SireMatingType));
    for (TAnimalObj* female : FFemales)
        for (auto& m : female->Matings)
            if (m->SireAID == sire->AnimalID)
                m->MatingType = sire->SireMatingType;
    SetButtons();
}

void TfmSelectAnimal::PlaceMatingTypeCombo()
{
    TkxStringGrid* grid = grdMatingsSelMate;
    TAnimalObj* sire = CurrentSire();
    const int r = grid->Row();
    // The row is in view below the title row and above the grid's foot; the cell may be partly
    // scrolled sideways.
    const QRect cell = grid->CellRect(4, r);
    const QRect view = grid->viewport()->rect();
    const int titleBottom = grid->CellRect(4, 0).bottom();
    const bool inView = sire && r >= grid->TopRow() && cell.isValid() && cell.top() > titleBottom && cell.bottom() <= view.bottom()
                        && cell.right() >= view.left() && cell.left() <= view.right();
    if (!inView) {
        cbxMatingType->SetVisible(false);
        return;
    }
    const QPoint at = grid->viewport()->mapTo(cbxMatingType->parentWidget(), cell.topLeft());
    cbxMatingType->SetBounds(at.x(), at.y(), cell.width(), cell.height());
    const int index = std::max(0, cbxMatingType->Items().IndexOf(MatingTypeText(sire->SireMatingType)));
    const bool loading = cbxMatingType->signalsBlocked();
    cbxMatingType->blockSignals(true);
    cbxMatingType->SetItemIndex(index);
    cbxMatingType->blockSignals(loading);
    cbxMatingType->SetVisible(true);
    cbxMatingType->raise();
}
