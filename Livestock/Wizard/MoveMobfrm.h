#pragma once

#include "Livestock/Wizard/StockRemain.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <vector>

class TButton;
class TCheckBox;
class TkxStringGrid;
class TkxWizardPanel;
class TLabel;
class TPanel;
class TRadioButton;

// The stock adjustments of one mob line of a move (hung on the line's Total Moved cell): the head
// moving, left behind, added, removed, dead, reinstated, used for rations, lost, found and strays.
class TModObj : public TObject {
public:
    TStockAdjustmentFigures Figures;
    // Whether any count other than moving and leaving is set.
    bool HasAdjustment() const;
    // The net change of the mob's tally the adjustments make.
    int NetChange() const;
};

// The automatic ("gates open") spread of the head moving over destinations by their grazable areas:
// each row but the last takes its share rounded (halves to even), never past what is left of the
// total; the last takes the rest. Empty when no destination has an area.
std::vector<int> AllocateByArea(int totalMoved, const std::vector<double>& areas);

// The first row of the block of rows that holds the row, for blocks of N rows after the title row.
int BlockStartRow(int row, int n);

// The move grid (page 100): one block of rows per chosen mob, one row per destination paddock, where
// the head moving are spread over the destinations (automatically by area, or by hand) and the mob's
// condition score, livestock units, body weight and days in paddock are given. Finish writes the
// stock adjustments of each line, one LS_Moves row per mob and destination, the chain's rows out of
// the source and into each destination, an attribute record where the figures changed, and moves the
// move's pasture covers onto the job, inside the wizard's job transaction.
class TMoveMobfrm : public TForm {
public:
    explicit TMoveMobfrm(TComponent* owner = nullptr);
    ~TMoveMobfrm() override;
    QString ClassName() const override { return QStringLiteral("TMoveMobfrm"); }

    enum TColumn { colMob = 0, colGroup, colCS, colLU, colBW, colDaysIn, colTally, colMoved, colEllipsis, colAlloc, colDest };

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* stOnlyView = nullptr;
    TPanel* paMain = nullptr;
    TPanel* AllocMethod = nullptr;
    TLabel* rbLabel = nullptr;
    TRadioButton* rbAuto = nullptr;
    TRadioButton* rbManual = nullptr;
    TCheckBox* DefaultMoveMode = nullptr;
    TButton* btPastureCovers = nullptr;
    TLabel* laEditPastureCovers = nullptr;
    TkxStringGrid* Grid = nullptr;

    void kxWizardPanel1Entry();
    void kxWizardPanel1Activate();
    void kxWizardPanel1Exit();
    void kxWizardPanel1Post();
    void kxWizardPanel1Destroy();
    bool InitGrid();
    void rbManualClick();
    bool DoAutoAllocation();
    bool DoManualAllocation(int q, int limit);
    bool DoStockRemaining();
    void GridCellExit(int col, int row, bool& accept);
    void btPastureCoversClick();
    // The next cell of the row that takes an entry (backwards: the previous), wrapping; -1 when none.
    int NextEditableCol(int col, int row, bool backwards) const;
    void GridKeyDown(Word& key, TShiftState shift);
    bool UpdateFinishState();

    int Destinations() const;
    int Mobs() const;
    // The pasture covers' number of this move while it has no job: minus a fresh record ID, taken when
    // the covers are first opened (0 before).
    int CoverJobNo() const { return FCoverJobNo; }
    TModObj* BlockAdjustments(int q) const;

private:
    void ClearGrid();
    void SetCellReadOnly(int col, int row, bool readOnly);
    void SetReadOnlyColumns(bool allocationReadOnly);
    void PostMoves();
    void SaveDeathDetails(int jobNo, int lineNo);
    // The figures of the grid a saved move is compared with at Finish.
    QStringList GridFigures() const;
    QStringList FLoadedFigures;
    double FAreas[1001] = {};
    bool FLoading = false;
    int FCoverJobNo = 0;
};
