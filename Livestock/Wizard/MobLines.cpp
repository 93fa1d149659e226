#include "Livestock/Wizard/MobLines.h"

#include "Cropping/Entry/MultiPanelForm.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

using ItemPage::Int;
using ItemPage::Num;

namespace MobLines {

TMobObj* LineMob(int autoID)
{
    const int index = glsWizardData.MobList.IndexOf(QString::number(autoID));
    return index >= 0 ? dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(index)) : nullptr;
}

void SyncLineMob(TDataSet* lines)
{
    if (!lines->Active())
        return;
    const int autoID = Int(lines, "AutoID");
    if (autoID <= 0)
        return;
    TMobObj* mob = LineMob(autoID);
    if (!mob) {
        mob = new TMobObj;
        glsWizardData.MobList.AddObject(QString::number(autoID), mob);
    }
    mob->MobCode = lines->FieldByName(QStringLiteral("MobCode"))->AsString();
    mob->MobID = Int(lines, "MobID");
    mob->PdkID = Int(lines, "PdkID");
    mob->Group = lines->FieldByName(QStringLiteral("Group"))->AsString();
    mob->Tally = std::abs(Int(lines, "Tally"));
    mob->ActionTally = mob->Tally;
    mob->IARTally = std::abs(Int(lines, "CurrentMobTally"));
    mob->SumPrice = Num(lines, "CostPerHead") * mob->Tally;
    mob->LinkedRecordID = autoID;
    // The supplier (for returns the station) groups the lines of one source.
    mob->DSE = Int(lines, "SupplierID");
}

void RemoveLineMob(TDataSet* lines)
{
    const int index = glsWizardData.MobList.IndexOf(QString::number(Int(lines, "AutoID")));
    if (index >= 0)
        glsWizardData.MobList.Delete(index);
}

void RebuildLineMobs(TDataSet* lines)
{
    ClearWizardMobLists();
    if (!lines->Active() || lines->State() != dsBrowse || lines->IsEmpty())
        return;
    const int current = Int(lines, "AutoID");
    lines->DisableControls();
    const auto enable = qScopeGuard([lines] { lines->EnableControls(); });
    for (lines->First(); !lines->Eof(); lines->Next())
        SyncLineMob(lines);
    // Back to the line that was current.
    for (lines->First(); !lines->Eof() && Int(lines, "AutoID") != current;)
        lines->Next();
    if (lines->Eof())
        lines->First();
}

int NextAutoID(TDataSet* lines)
{
    int next = 1;
    for (int i = 0; i < glsWizardData.MobList.Count(); ++i)
        next = std::max(next, glsWizardData.MobList[i].toInt() + 1);
    if (lines->Active()) {
        const auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT MAX(AutoID) FROM LSMobSelections"), {}, ooReRaise);
        if (!q->IsEmpty() && !q->Fields().Fields(0)->IsNull())
            next = std::max(next, q->Fields().Fields(0)->AsInteger() + 1);
    }
    return next;
}

void SumLineMobs(int& head, double& value)
{
    head = 0;
    value = 0;
    for (int i = 0; i < glsWizardData.MobList.Count(); ++i)
        if (auto* mob = dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(i)); mob && mob->MobID != -1) {
            head += mob->Tally;
            value += mob->SumPrice;
        }
}

} // namespace MobLines
