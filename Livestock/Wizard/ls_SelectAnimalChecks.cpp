// The counts and checks of the animal selection page: when Next and Finish are allowed, by the mode.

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

void TfmSelectAnimal::RecountRows()
{
    const int mode = SelectionMode();
    if (!MobPdkList())
        return;
    for (const auto& holder : *MobPdkList()) {
        TGridObj* row = holder.get();
        std::function<bool(const TAnimalObj*)> counted;
        switch (mode) {
        case 0: counted = [row](const TAnimalObj* a) { return a->InJob && a->MobID == row->MobID && a->PdkID == row->PdkID && a->ToPdkID == row->DestPdkID; }; break;
        case 1: {
            const int t = row->AdjustmentType;
            const QString sex = SexLetterOfRow(row->MobCode);
            if (t == 0)
                counted = [row, sex](const TAnimalObj* a) { return a->InJob && a->AlterType == 0 && a->MobID == row->MobID && SexFits(sex, a); };
            else if (t == 3 || t == 5 || t == 7)
                counted = [row, t](const TAnimalObj* a) { return a->AlterType == t && a->StatusAlterType == row->RemovalKind; };
            else
                counted = [t](const TAnimalObj* a) { return a->AlterType == t && a->StatusAlterType == 8 && Current(a); };
            break;
        }
        case 8:
        case 13:
        case 14: counted = [row](const TAnimalObj* a) { return a->InJob && InRowMob(a, row); }; break;
        case 15: counted = [row](const TAnimalObj* a) { return a->InJob && a->MobID == row->MobID && a->ToPdkID == row->PdkID; }; break;
        default: return;
        }
        int n = 0;
        for (int i = 0; i < JobAnimals().Count(); ++i)
            n += counted(JobAnimals().Animal(i)) ? 1 : 0;
        row->Identified = n;
        row->Unidentified = row->Number - n;
    }
}

bool TfmSelectAnimal::CanMoveNext() const
{
    const int mode = SelectionMode();
    const auto allPass = [this] {
        for (const TGridObj* row : FRows)
            if (!SelectionRowPasses(*row))
                return false;
        return true;
    };
    switch (mode) {
    case 0:
    case 1:
    case 3:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 21: return LaterPageExists();
    case 2:
    case 6:
    case 7:
    case 8:
    case 13: return allPass();
    case 5:
    case 20: return !FRows.empty() && SelectionRowPasses(*FRows.front());
    case 9: {
        for (const TSalesDetailsObj* row : FSaleRows)
            if (row->Unidentified < 0)
                return false;
        for (int i = 0; i < JobAnimals().Count(); ++i)
            if (JobAnimals().Animal(i)->InJob && JobAnimals().Animal(i)->SAID == -1)
                return false;
        return true;
    }
    default: return false;
    }
}

bool TfmSelectAnimal::CanFinishSelection() const
{
    const int mode = SelectionMode();
    if (SelectAnimalsViewOnly())
        return false;
    const auto allPass = [this] {
        for (const TGridObj* row : FRows)
            if (!SelectionRowPasses(*row))
                return false;
        return true;
    };
    const auto noNegative = [this] {
        for (const TGridObj* row : FRows)
            if (row->Unidentified < 0)
                return false;
        return true;
    };
    switch (mode) {
    case 0: {
        if (!noNegative())
            return false;
        // Rows of one mob and paddock together leave no more unidentified head than the mob has.
        QMap<QString, int> sums;
        if (MobPdkList())
            for (const auto& row : *MobPdkList())
                sums[UnidentifiedKey(row->MobID, row->PdkID)] += row->Unidentified;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            if (it.value() > UnidentifiedIndex().value(it.key(), 0))
                return false;
        return true;
    }
    case 1: {
        if (!noNegative())
            return false;
        int removed = 0;
        if (MobPdkList())
            for (const auto& row : *MobPdkList())
                if (row->AdjustmentType == 1 || row->AdjustmentType == 2 || row->AdjustmentType == 4 || row->AdjustmentType == 6)
                    removed += row->Unidentified;
        return removed <= UnidentifiedInMob();
    }
    case 5: return allPass() && !FRows.empty();
    case 8:
    case 13: return ProgramFlags.OrvaneCompanyFlag && allPass();
    case 11:
    case 12:
    case 14:
    case 17:
    case 21: return allPass();
    case 15: {
        if (!noNegative() || !MobPdkList() || MobPdkList()->empty())
            return false;
        int identified = 0, unidentified = 0;
        for (const TGridObj* row : FRows) {
            identified += row->Identified;
            unidentified += row->Unidentified;
        }
        return identified <= SplitSource().Number && unidentified <= SplitSource().AvailableUnidentified;
    }
    case 16: return noNegative();
    case 3: {
        for (size_t i = 0; i < FSires.size(); ++i) {
            const TAnimalObj* sire = FSires[i];
            const int identified = IntCell(grdMatingsSelMate->Cells(5, int(i) + 1));
            if (identified + sire->UnidentifiedFemales < 0 || sire->SireMatingType.isEmpty() || sire->SireMatingType == QStringLiteral("-"))
                return false;
        }
        return true;
    }
    case 10: return true;
    case 18: {
        if (FRows.empty())
            return false;
        for (const TGridObj* row : FRows)
            if (row->Unidentified - row->AssignValue < 0)
                return false;
        return true;
    }
    case 19: return true;
    default: return false;
    }
}
