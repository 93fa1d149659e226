#pragma once

// "Row and Plant Spaces Details": the rows of a perennial planting's sections, their labels, plant
// spaces and lengths.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDataSet;
class TDataSource;
class TDBGrid;
class TMemTable;
class TLabel;

class TRowDetail : public T_KeyDlgForm {
public:
    TRowDetail(TComponent* owner, int perennialID, bool locked, double plantSpacing);
    ~TRowDetail() override;
    QString ClassName() const override { return QStringLiteral("TRowDetail"); }

    TDBGrid* grdRows = nullptr;
    TLabel* lbTotalRows = nullptr;
    TButton* btnDeleteRows = nullptr;
    TButton* btnClose = nullptr;
    // The rows as the grid edits them; each posted row is written back to its row of the planting.
    std::unique_ptr<TMemTable> mtRows;
    TDataSource* dsRows = nullptr;

    int PerennialID = 0;
    bool Locked = false;
    double PlantSpacing = 0;
    // Set when a row was posted or the rows without plant spaces were deleted.
    bool RowsChanged = false;

    // "&Delete Rows": the rows without plant spaces go, after a question.
    void DeleteRowsClick();

private:
    bool FCalculating = false;
    bool FLoading = false;
    void Reopen();
};

// Opens the rows of the planting; locked sections allow only the row labels to change. True when the
// dialog was closed with "&Close" and rows were posted or deleted.
bool ShowRowDetails(int PerennialID, bool Locked, double PlantSpacing);
