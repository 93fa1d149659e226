#pragma once

#include <QString>

class TDataSet;

// What the livestock diary shows of one record of a kind (the kind's flag field of the date index, as
// "movrecs"): the item text, the icon, whether it is income, the rate, the cost per head and the total.
// The diary's grid and the diary report build their rows from it.
struct TKindCells {
    int Icon = 0;
    bool Income = false;
    QString Item;
    QString Rate;
    QString CostPerHead;
    QString Total;
};

// The cells of the record the dataset stands on.
TKindCells KindCells(const QString& flag, TDataSet* ds, bool showMoveTimes);
// The livestock module's dataset of a flag field (compared without case); nullptr when none.
TDataSet* KindDataSet(const QString& flag);
