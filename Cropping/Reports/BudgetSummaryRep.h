#pragma once

#include "Reports/StdListingForm.h"

#include <QMap>
#include <QString>
#include <vector>

// "Budgeted Operations and Costs Report": one paddock's budgeted operations by kind (sowing,
// chemicals, fertilisers, sundries, irrigation, machinery, manual tasks), each record with its
// timing, item, rate, quantity, cost per area and total cost; then the paddock's cost totals from the
// budget's paddock-season row, the fertiliser nutrients applied, the spraying configurations used and
// the season notes, under a heading with the crops of the three seasons before.
class TBudgetSummaryRep : public T_StdListingForm {
public:
    explicit TBudgetSummaryRep(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TBudgetSummaryRep"); }

    // One section of operations: its operation, heading, second caption and SQL (with its order).
    struct TSqlData {
        int OperationID = 0;
        QString Heading;
        QString Caption2;
        QString SQL;
        QString PdkCondition;
    };
    std::vector<TSqlData> Operations;
    void BuildOperationList();

    // A printed line: a section heading or a record's texts.
    struct TLine {
        bool Heading = false;
        QString Text;
        QString Timing, Item, Rate, Unit, Quantity, QuantityUnit, CostPerHa, TotalCost;
    };
    std::vector<TLine> Lines;
    // Runs the sections of the budget and paddock into Lines, the nutrients and the totals.
    void CollectLines(int budgetID, int pdkID);

    TkxQuery* FPY = nullptr;
    TQRLabel* lblfarm = nullptr;
    TQRLabel* lblpdkhdr = nullptr;
    TQRLabel* lblyear = nullptr;
    TQRLabel* YearMinus3 = nullptr;
    TQRLabel* YearMinus2 = nullptr;
    TQRLabel* YearMinus1 = nullptr;
    TQRLabel* lblArable = nullptr;
    TQRLabel* lblSize = nullptr;
    TQRLabel* lblCostPerHa = nullptr;
    TQRLabel* lblop = nullptr;
    TQRLabel* lblOtherCosts = nullptr;
    TQRLabel* lblSprayConfig = nullptr;
    TQRLabel* lblBand = nullptr;
    TQRLabel* lblConfig = nullptr;
    TQRLabel* lblNutrientsTitle = nullptr;
    TQRMemo* Nutrients = nullptr;
    TQRMemo* NutrientValues = nullptr;
    TQRShape* QRShape3 = nullptr;
    TQRBand* NotesBand = nullptr;
    TQRLabel* lblNotes = nullptr;

    // Nutrient name -> amount in hundredths.
    QMap<QString, qint64> NutrientList;
    QStringList NutrientOrder;
    bool SprayConfigMarked = false;
    double PdkTotCst = 0;

    // The heading (farm, paddock, season, crops before, areas) and the paddock footer from FPY.
    void FillHeading();
    void FillFooter();

private:
    void AddNutrients(int jobNo, int pdkID, int conID);
    QString LastHeading;
    int LastOperationID = -1;
    size_t FLine = 0;
    std::vector<TQRLabel*> FDetail;
};

// Previews the budget's operations and costs of the paddock, or says that nothing was found.
void ShowBudgetSummaryReport(int BudgetID, int PdkID);
