// The animal selection form as the identity dialog and the stock-adjustment dialog.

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

// --- the dialogs ---------------------------------------------------------------------------------------------------

void TfmSelectAnimal::SetupAsIdentityDialog(bool assign)
{
    FDialog = true;
    FAssign = assign;
    SetCaption(QStringLiteral("Assign/Unassign Identity of Animals"));
    nbkSelectAnimal->SetPageIndex(0);
    paBottomLabels->SetVisible(false);
    AddNewAnimals1->SetVisible(true);
    paButtons->SetVisible(true);
    JobAnimals().Clear();
    SetSelectionMode(assign ? 18 : 19);
    FRows.clear();
    TkxStringGrid* grid = grdAssignID;
    grid->SetRowCount(2);
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetCells(c, 1, QString());
    if (MobPdkList())
        for (const auto& holder : *MobPdkList()) {
            TGridObj* row = holder.get();
            if (!row->IndividuallyRecorded || (assign ? row->Unidentified <= 0 : row->Identified <= 0))
                continue;
            row->LastMoveDate = GetMobLastMoveDate(row->MobID, row->PdkID);
            row->AssignValue = 0;
            const int r = FRows.empty() ? 1 : grid->RowCount();
            if (r >= grid->RowCount())
                grid->SetRowCount(r + 1);
            for (const auto& [c, text] : {std::pair{0, row->MobCode}, std::pair{1, row->Description}, std::pair{2, row->PdkName},
                                         std::pair{3, QString::number(row->Identified)}, std::pair{4, QString::number(row->Unidentified)}})
                grid->SetCells(c, r, text);
            FRows.push_back(row);
            if (!assign) {
                LoadUnassignableTagAnimals(row->MobID, row->PdkID, &JobAnimals());
                for (int i = 0; i < JobAnimals().Count(); ++i)
                    if (JobAnimals().Animal(i)->MobID == SaLocation::None || JobAnimals().Animal(i)->MobID == 0) {
                        JobAnimals().Animal(i)->MobID = row->MobID;
                        JobAnimals().Animal(i)->PdkID = row->PdkID;
                    }
            }
        }
    if (assign)
        LoadAssignableTagAnimals(&JobAnimals());
    for (int i = 0; i < JobAnimals().Count(); ++i)
        JobAnimals().Animal(i)->InJob = false;
    const TModeTexts texts = ModeTexts(SelectionMode());
    pnlTitle->SetCaption(texts.Title);
    lblTop->SetCaption(texts.Prompt);
    ShowModeGrid();
    grid->MoveCurrent(0, 1);
    LoadRowAnimals();
    UpdateDetails();
}

void TfmSelectAnimal::SetupAsAdjustmentDialog()
{
    FDialog = true;
    SetSelectionMode(1);
    paButtons->SetVisible(true);
    paBottomLabels->SetVisible(false);
    FillGrid();
    ShowModeGrid();
    const TModeTexts texts = ModeTexts(1);
    pnlTitle->SetCaption(texts.Title);
    lblTop->SetCaption(texts.Prompt);
    grdAdjustment->MoveCurrent(0, 1);
    LoadRowAnimals();
    UpdateDetails();
}

void TfmSelectAnimal::btnOkClick()
{
    if (SelectionMode() == 18) {
        // Tags born or detached after the mob's last move are dated by that day: the person sees them first.
        QStringList births, detached;
        for (int i = 0; i < JobAnimals().Count(); ++i) {
            const TAnimalObj* a = JobAnimals().Animal(i);
            if (a->MobID == SaLocation::None || a->PdkID == SaLocation::None)
                continue;
            if (std::floor(a->BirthDate) > a->AssignedDate)
                births << QStringLiteral("%1 (%2)").arg(a->VisualID, FormatDateTime(QStringLiteral("dd/mm/yyyy"), a->BirthDate));
            else if (a->DetachedDate > EncodeDate(1970, 1, 1))
                detached << QStringLiteral("%1 (%2)").arg(a->VisualID, FormatDateTime(QStringLiteral("dd/mm/yyyy"), a->DetachedDate));
        }
        if (!births.isEmpty() || !detached.isEmpty()) {
            TStringList lines;
            lines.Add(QStringLiteral("Please review the following and select \"OK\" to assign animals on the dates indicated, or select \"Cancel\" to change your "
                                     "selections."));
            for (const auto& [list, text] : {std::pair{&births, QStringLiteral(" animal(s) have BIRTH DATES after the last transaction date for the assigned mob/paddock...")},
                                             std::pair{&detached, QStringLiteral(" animal(s) have been DETACHED after the last transaction date for the assigned mob/paddock...")}}) {
                if (list->isEmpty())
                    continue;
                lines.Add(QString());
                lines.Add(QString::number(list->size()) + text);
                lines.Add(QString());
                for (const QString& line : *list)
                    lines.Add(line);
            }
            if (!ShowNotesEditor(&lines, 0))
                return;
        }
    }
    SetModalResult(mrOk);
}

// --- opening the dialogs -----------------------------------------------------------------------------------------

bool AssignAnimalIdentities(bool assign)
{
    const int savedMode = SelectionMode();
    auto form = std::make_unique<TfmSelectAnimal>(nullptr, 0);
    const auto restore = qScopeGuard([&] {
        SelectAnimalsViewOnly() = false;
        SetSelectionMode(savedMode);
    });
    form->kxWizardPanel1->OnDestroy = nullptr;
    form->SetupAsIdentityDialog(assign);
    if (form->ShowModal() != mrOk)
        return false;
    form.reset();
    WriteAnimalIdentities(assign);
    return true;
}

bool ShowStockAdjustmentAnimals()
{
    auto form = std::make_unique<TfmSelectAnimal>(nullptr, 159);
    form->kxWizardPanel1->OnDestroy = nullptr;
    form->SetupAsAdjustmentDialog();
    return form->ShowModal() == mrOk;
}
