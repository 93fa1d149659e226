#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QStringList>
#include <array>

class TEdit;
class TkxPanel;
class TLabel;

// The carried cost allocation: the share of an item's cost charged to the wizard's season and to
// each of the four following seasons, five percentages that add up to 100.
using TCostAllocation = std::array<double, 5>;

// The cascade after one of the five percentage texts was left: what the first leaves of 100 goes to
// the first later text that is empty or 0 (the texts before it lower what is left; once nothing is
// left the rest become "0"). Raises EConvertError when the first is not a whole number.
void CascadeCostTexts(QStringList& Texts);
// The sum of the texts read as whole numbers (a text that is none counts 0).
int AllocatedCostTotal(const QStringList& Texts);

class TAllocCostsForm : public T_KeyDlgForm {
public:
    explicit TAllocCostsForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TAllocCostsForm"); }

    TkxPanel* paTitle = nullptr;
    std::array<TLabel*, 5> Years{};
    std::array<TEdit*, 5> Costs{};
    TLabel* laTotal = nullptr;
    TkxPanel* Total = nullptr;

    // The five edit texts.
    QStringList CostTexts() const;
    // Runs the cascade over the edits and shows the total, also when the cascade fails.
    void CascadeCosts();
    // Shows the sum of the five edits, in red unless it is 100.
    void ShowTotal();

private:
    void OKClick();
    void FormKeyDown(Word& key);
};

// Shows the five percentages of the season and the four after it; on OK they take the values entered
// (true), Cancel leaves them as they were.
bool AllocateCosts(int Season, TCostAllocation& Percentages);
