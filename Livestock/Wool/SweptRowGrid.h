#pragma once

#include "src/Controls/CellGrid.h"

#include <functional>

// A bale grid that a person paints row by row: a left press on a row that starts a sweep (StartsSweep)
// gives that row to OnSweepRow, and while the button stays down every further row the pointer crosses
// is made current and given to OnSweepRow once; the release ends the sweep.
class TSweptRowGrid : public TkxCellGrid {
public:
    using TkxCellGrid::TkxCellGrid;
    std::function<void(int row)> OnSweepRow;
    bool Sweeping() const { return FSweeping; }

    void GridMouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TkxCellGrid::GridMouseDown(button, shift, x, y);
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        FSweeping = button == mbLeft && row >= FixedRows() && row < RowCount() && StartsSweep(col);
        FLastRow = row;
        if (FSweeping && OnSweepRow)
            OnSweepRow(row);
    }
    void GridMouseMove(TShiftState shift, int x, int y) override
    {
        TkxCellGrid::GridMouseMove(shift, x, y);
        if (!FSweeping || !(shift & ssLeft))
            return;
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        if (row < FixedRows() || row >= RowCount() || row == FLastRow)
            return;
        FLastRow = row;
        MoveCurrent(std::max(Col(), FixedCols()), row);
        if (OnSweepRow)
            OnSweepRow(row);
    }
    void GridMouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TkxCellGrid::GridMouseUp(button, shift, x, y);
        if (button == mbLeft)
            FSweeping = false;
    }

protected:
    // Whether a left press in the column starts a sweep.
    virtual bool StartsSweep(int col) const
    {
        (void)col;
        return true;
    }

private:
    bool FSweeping = false;
    int FLastRow = -1;
};
