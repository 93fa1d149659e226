#pragma once

#include "PastureBudget/PBGlobals.h"
#include "PastureBudget/PBObjects.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

#include <QList>

// The livestock fixture's farm (Creek, Flat and Hill, 10 ha each) with the pasture defaults of the
// program settings (a DSE eats 1.2 kg a day in July, 1.25 in March, 1.9 otherwise; pasture grows 20 kg
// a day in July and 10 in the other months) and the stock classes Ewes and Wethers of the type Sheep.
class PlanFixture : public LivestockFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr int EwesClass = 501, WethersClass = 502;
    // A plan row of the fixture's farm with its paddocks and stock classes, read into PBBudgetInfo.
    int MakePlan(const QString& name, TDateTime start, int periods, bool weekly, double cover, double residual, const QList<int>& paddocks,
                 const QList<int>& classes = {EwesClass, WethersClass});
    // Every row of the plan's value tables, one text per table.
    QStringList PlanRows(int budgetID);
    int NextID = 900;
};
