#pragma once

#include "src/Controls/CellGrid.h"

#include <QSet>
#include <QString>

class TAreaInfo;
class TAreaPanelForm;
class TOutlineNode;

// What the two units of the area page share: the area behind a grid row or an outline node, the key
// by which two areas are the same, the source grids and the debug log's Start and End lines.
namespace AreaPanelViews {

constexpr int ColWorked = 5;
constexpr int ColCropped = 4;

// The area object of a grid row below the titles; nullptr for a blank row or another object.
TAreaInfo* AreaOfRow(const TkxCellGrid* Grid, int Row);
// The area object of a node; nullptr for a heading without one or another object.
TAreaInfo* AreaOfNode(const TOutlineNode* Node);
// Two areas are the same when paddock and crop code (and, choosing by valves, the valve) agree.
QString AreaKey(const TAreaInfo* Area, bool ByValve);
// The paddock and crop code as one number for the page's indexes of its outlines and chosen rows: the
// paddock in the high half, a hash of the crop code in the low. Areas that share a number are told
// apart by their paddock and crop code themselves.
quint64 AreaIndexKey(const TAreaInfo* Area);

// "Start" on construction and "End" on destruction under "AreaPanel.<routine>()".
class TRoutineLog {
public:
    explicit TRoutineLog(const char* Routine);
    ~TRoutineLog();
    TRoutineLog(const TRoutineLog&) = delete;
    TRoutineLog& operator=(const TRoutineLog&) = delete;
    QString Context;
};

// A source list shown as a grid: rows of chosen areas (or valves with a chosen paddock) painted as
// chosen; Space and Backspace on the current row choose or remove its area.
class TSourceAreasGrid : public TkxCellGrid {
public:
    TSourceAreasGrid(QWidget* Parent, const QString& Name, TAreaPanelForm* Page);
    void DrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect, TkxCellStates State) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Set by the page: whether a row stands for a chosen area.
    std::function<bool(int Row)> RowChosen;

private:
    TAreaPanelForm* FPage;
};

} // namespace AreaPanelViews
