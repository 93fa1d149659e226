#pragma once

#include "Reports/StdListingForm.h"

#include <QStringList>

class TMasterObj;

// Fills the user's work table PB_PaddockRpt (emptied first, in one transaction) with a row for every
// paddock of the plan whose name is among the names (every paddock when none are given) and every
// period in which it has stock or supplements. Returns the rows written.
int FillPBPaddockReport(TMasterObj* plan, const QStringList& paddockNames);

// "Pasture Budgeting Paddock Report": paddock by paddock and period by period, the head of each stock
// class with the stocking rate, the supplementary feeds and the fertilisers of the plan in memory,
// printed from the work table.
class TfmPBPdkRpt : public T_StdListingForm {
public:
    explicit TfmPBPdkRpt(TMasterObj* plan, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmPBPdkRpt"); }

    TQRLabel* lblPdkHeader = nullptr;
    TQRLabel* lblPeriod = nullptr;
    TQRChildBand* ChildBand1 = nullptr;
    TQRChildBand* ChildBand2 = nullptr;
    TQRMemo* memStockClass = nullptr;
    TQRMemo* memFeed = nullptr;
    TQRMemo* memFertiliser = nullptr;
    TQRMemo* memTotal = nullptr;

    // The four memos of the current row of the work table.
    void FillMemos();

private:
    TMasterObj* FPlan;
};

// Fills the work table and previews the report, or says that nothing was found.
void RunPBPaddockReport(TMasterObj* plan, const QStringList& paddockNames);
