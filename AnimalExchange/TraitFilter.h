#pragma once

#include "src/Platform/Vcl/Menus.h"

#include <QString>

// The trait filter of the column grids: which programmes' traits and weight types the Field lists
// offer, chosen in the pop-up menu of the grids' "&Filter " button.
namespace TraitFilter {

// The menu's three entries, made on the owner and added to the menu.
inline void MakeItems(TComponent* owner, TPopupMenu* menu, TMenuItem*& showBP, TMenuItem*& showLP, TMenuItem*& showOther)
{
    showBP = new TMenuItem(owner, QStringLiteral("miShowBP"), QStringLiteral("Show BreedPlan"));
    showLP = new TMenuItem(owner, QStringLiteral("miShowLP"), QStringLiteral("Show LambPlan"));
    showOther = new TMenuItem(owner, QStringLiteral("miShowOther"), QStringLiteral("Show Other"));
    for (TMenuItem* item : {showBP, showLP, showOther})
        menu->Items()->Add(item);
}

// The WHERE clause of the lists: current items, a programme's only when its option is on and shown,
// the others only when shown.
inline QString Clause(bool breedPlanShown, bool lambPlanShown, bool othersShown)
{
    QString where = QStringLiteral("WHERE (IsCurrent<>0)");
    if (!breedPlanShown)
        where += QStringLiteral(" AND (IsBreedPlan=0)");
    if (!lambPlanShown)
        where += QStringLiteral(" AND (IsLambPlan=0)");
    if (!othersShown)
        where += QStringLiteral(" AND ((IsBreedPlan<>0) OR (IsLambPlan<>0))");
    return where;
}

} // namespace TraitFilter
