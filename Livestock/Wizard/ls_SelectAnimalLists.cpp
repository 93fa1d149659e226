// The two lists of the animal selection page for the current row, by the mode, and what moving an
// animal between them marks.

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
#include <cmath>

using namespace SelectAnimalParts;

void TfmSelectAnimal::FillAnimalListBox(TListBox* list, const std::function<bool(const TAnimalObj*)>& fits)
{
    list->Clear();
    auto& map = ListAnimals()[list];
    map.clear();
    const TKeyedAnimalList& animals = ModeAnimals();
    const auto add = [&](TAnimalObj* a) {
        const QString text = GetAnimalDisplayText(a);
        list->Items().Add(text);
        map.insert(text, a);
    };
    if (SelectionMode() == 3) {
        for (TAnimalObj* a : FFemales)
            if (fits(a))
                add(a);
        return;
    }
    for (int i = 0; i < animals.Count(); ++i)
        if (fits(animals.Animal(i)))
            add(animals.Animal(i));
}

void TfmSelectAnimal::LoadRowAnimals()
{
    const int mode = SelectionMode();
    std::function<bool(const TAnimalObj*)> left, right;
    TGridObj* row = nullptr;
    if (mode == 3) {
        TAnimalObj* sire = CurrentSire();
        if (!sire) {
            lbxLeft->Clear();
            lbxRight->Clear();
            return;
        }
        const int sireID = sire->AnimalID;
        right = [sireID](const TAnimalObj* a) { return FindMatingIndexByAnimal(a->Matings, sireID) >= 0; };
        left = [sireID](const TAnimalObj* a) { return FindMatingIndexByAnimal(a->Matings, sireID) < 0; };
    } else if (mode == 9 || mode == 10) {
        TSalesDetailsObj* sale = CurrentSaleRow();
        if (!sale) {
            lbxLeft->Clear();
            lbxRight->Clear();
            return;
        }
        const QString group = sale->SaleGroup;
        const int said = sale->SAID;
        left = [group](const TAnimalObj* a) { return a->InJob && a->SaleGroup == group && a->SAID == -1; };
        right = [group, said](const TAnimalObj* a) { return a->InJob && a->SaleGroup == group && a->SAID == said; };
    } else if (mode == 5 || mode == 20) {
        left = [](const TAnimalObj* a) { return !a->InJob; };
        right = [](const TAnimalObj* a) { return a->InJob; };
    } else {
        row = CurrentRow();
        if (!row) {
            lbxLeft->Clear();
            lbxRight->Clear();
            return;
        }
        switch (mode) {
        case 0:
            left = [row](const TAnimalObj* a) { return InRowMob(a, row) && a->ToPdkID == 0; };
            right = [row](const TAnimalObj* a) { return InRowMob(a, row) && a->ToPdkID == row->DestPdkID && a->InJob; };
            break;
        case 1: {
            const int t = row->AdjustmentType;
            const QString sex = SexLetterOfRow(row->MobCode);
            const bool kelm = ProgramFlags.KelmCompanyFlag;
            if (t == 0) {
                left = [sex, kelm](const TAnimalObj* a) {
                    const bool place = kelm ? ((a->MobID == SaLocation::None && a->Status == 0) || a->Status == 3)
                                            : (a->MobID == SaLocation::None || a->MobID == 0);
                    return !a->InJob && a->AlterType == 8 && place && SexFits(sex, a);
                };
                right = [row, sex, kelm](const TAnimalObj* a) {
                    const bool place = kelm ? ((a->MobID == row->MobID && a->Status == 0) || a->Status == 3)
                                            : (a->MobID == row->MobID || a->MobID == SaLocation::None || a->MobID == 0);
                    return a->InJob && a->AlterType == 0 && place && SexFits(sex, a);
                };
            } else if (t == 3 || t == 5 || t == 7) {
                const int kind = row->RemovalKind;
                left = [kind](const TAnimalObj* a) { return a->AlterType == 8 && a->StatusAlterType == kind; };
                right = [t, kind](const TAnimalObj* a) { return a->AlterType == t && a->StatusAlterType == kind; };
            } else {
                left = [](const TAnimalObj* a) { return a->AlterType == 8 && a->StatusAlterType == 8 && Current(a); };
                right = [t](const TAnimalObj* a) { return a->AlterType == t && a->StatusAlterType == 8 && Current(a); };
            }
            break;
        }
        case 15:
            left = [](const TAnimalObj* a) { return a->ToMobID == -1 && a->ToPdkID == -1; };
            right = [row](const TAnimalObj* a) { return a->ToMobID == row->MobID && a->ToPdkID == row->DestPdkID; };
            break;
        case 16: {
            const QString sex = SexLetterOfRow(row->MobCode);
            left = [sex](const TAnimalObj* a) { return !a->InJob && a->MobID == SaLocation::None && a->TransferKey == 0 && SexFits(sex, a); };
            right = [row, sex](const TAnimalObj* a) { return a->InJob && a->MobID == row->MobID && a->TransferKey == row->TransferKey && SexFits(sex, a); };
            break;
        }
        case 18: {
            const QString sex = SexLetterOfRow(row->MobCode);
            const auto sexOk = [sex](const TAnimalObj* a) {
                const QString letter = GetAnimalSexLetter(a).toUpper();
                return sex == QStringLiteral("X") || letter == sex || letter == QStringLiteral("U") || letter.isEmpty();
            };
            left = [sexOk](const TAnimalObj* a) { return a->MobID == SaLocation::None && a->PdkID == SaLocation::None && sexOk(a); };
            right = [row, sexOk](const TAnimalObj* a) { return InRowMob(a, row) && sexOk(a); };
            break;
        }
        default:
            left = [row](const TAnimalObj* a) { return InRowMob(a, row) && !a->InJob; };
            right = [row](const TAnimalObj* a) { return InRowMob(a, row) && a->InJob; };
            break;
        }
    }
    FillAnimalListBox(lbxLeft, left);
    FillAnimalListBox(lbxRight, right);
    if (mode == 10)
        LoadSaleDetails();
}

void TfmSelectAnimal::MarkAdded(TAnimalObj* a, TGridObj* row)
{
    switch (SelectionMode()) {
    case 0:
        a->InJob = true;
        a->ToPdkID = row->DestPdkID;
        break;
    case 1:
        a->AlterType = row->AdjustmentType;
        if (row->AdjustmentType == 0 || row->AdjustmentType == 3 || row->AdjustmentType == 5 || row->AdjustmentType == 7) {
            a->MobID = a->ToMobID = row->MobID;
            a->PdkID = a->ToPdkID = row->PdkID;
            a->InJob = true;
        }
        break;
    case 3:
        if (TAnimalObj* sire = CurrentSire())
            SetMatingPair(a->AnimalID, sire->SireMatingType, sire->AnimalID, false);
        break;
    case 9: SetAnimalSaleClass(a, CurrentSaleRow()); break;
    case 12:
        a->InJob = true;
        a->ToPdkID = row->DestPdkID;
        break;
    case 15:
        a->ToMobID = row->MobID;
        a->ToPdkID = row->DestPdkID;
        break;
    case 16:
        a->InJob = true;
        a->MobID = row->MobID;
        a->PdkID = row->PdkID;
        a->TransferKey = row->TransferKey;
        break;
    case 18:
        a->MobID = row->MobID;
        a->PdkID = row->PdkID;
        a->InJob = true;
        a->AssignedDate = row->LastMoveDate;
        break;
    case 4:
    case 10: break;
    default: a->InJob = true; break;
    }
}

void TfmSelectAnimal::MarkRemoved(TAnimalObj* a, TGridObj* row)
{
    switch (SelectionMode()) {
    case 0:
        a->InJob = false;
        a->ToPdkID = 0;
        break;
    case 1:
        a->AlterType = 8;
        if (row->AdjustmentType == 0 || row->AdjustmentType == 3 || row->AdjustmentType == 5 || row->AdjustmentType == 7) {
            a->MobID = a->ToMobID = a->PdkID = a->ToPdkID = SaLocation::None;
            a->InJob = false;
        }
        break;
    case 3:
        if (TAnimalObj* sire = CurrentSire())
            SetMatingPair(a->AnimalID, QString(), sire->AnimalID, true);
        break;
    case 9: SetAnimalSaleClass(a, nullptr); break;
    case 15: a->ToMobID = a->ToPdkID = -1; break;
    case 16:
        a->InJob = false;
        a->TransferKey = 0;
        a->MobID = a->PdkID = SaLocation::None;
        break;
    case 18:
        a->MobID = a->PdkID = SaLocation::None;
        a->InJob = false;
        a->AssignedDate = 0;
        break;
    case 4:
    case 10: break;
    default: a->InJob = false; break;
    }
}

void TfmSelectAnimal::IncludeItems(bool all)
{
    MoveItems(lbxLeft, all, true);
}

void TfmSelectAnimal::ExcludeItems(bool all)
{
    MoveItems(lbxRight, all, false);
}

// The chosen items (or all) of a list marked as added to, or removed from, the current row; the lists
// are then filled again from the marks. A viewed job changes nothing.
void TfmSelectAnimal::MoveItems(TListBox* from, bool all, bool add)
{
    if (from->Count() == 0 || SelectAnimalsViewOnly())
        return;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const int mode = SelectionMode();
    TGridObj* row = CurrentRow();
    auto& map = ListAnimals()[from];
    for (int i = 0; i < from->Count(); ++i) {
        if (!all && !from->Selected(i))
            continue;
        const QString text = from->Items()[i];
        const QList<TAnimalObj*> animals = map.values(text);
        if (animals.isEmpty())
            continue;
        // Each text stands for its own animal, even where two share a visual ID.
        TAnimalObj* a = animals.last();
        map.remove(text, a);
        if (!row && mode != 3 && mode != 9 && mode != 5 && mode != 20)
            continue;
        if (add)
            MarkAdded(a, row);
        else
            MarkRemoved(a, row);
    }
    LoadRowAnimals();
    UpdateDetails();
}
