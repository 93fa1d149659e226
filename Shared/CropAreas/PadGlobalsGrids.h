#pragma once

#include "src/Platform/Vcl/Graphics.h"

#include <QRect>
#include <QString>

class QAbstractButton;
class QPainter;
class QWidget;
class TImageList;
class TStringList;
class TkxCellGrid;

// The activity grids of the diary views: their columns, widths, headings and sort order, and how their
// cells are painted (plan rows red, verifiable green, recommendations blue; rows shaded by job band;
// the job-notes marker and the kind and applied images). Each data row carries its TDiaryGridRowInfo
// in column 3 and its job band number in column 6.

// The grid named "RecommendationsGrid" (any case); the same while the paddock-season view is the docked
// view; the same while that view shows a budget.
bool IsRecommendationsGrid(const TkxCellGrid* Grid);
bool IsSeasonViewRecommendationsGrid(const TkxCellGrid* Grid);
bool IsBudgetRecommendationsGrid(const TkxCellGrid* Grid);

// The column count and widths of the grid's layout, from its width.
void SetDiaryGridColumns(TkxCellGrid* Grid, bool Costs, bool PlanColumn);
// The headings of row 0 and an empty row 1.
void SetDiaryGridHeadings(TkxCellGrid* Grid, bool Costs, bool PlanColumn);
// Frees the row objects, leaves one empty data row and sets the headings.
void ClearDiaryGrid(TkxCellGrid* Grid, bool Costs, bool PlanColumn);
// Sorts the data rows by date, job number and record number.
void SortDiaryGridRows(TkxCellGrid* Grid, bool Ascending);
// Numbers the job bands: a counter from 0 that grows whenever a row's job differs from the row above,
// kept as the object of column 6.
void NumberDiaryGridJobBands(TkxCellGrid* Grid);
// The job band of a data row (counted from the rows above in a grid without column 6).
int DiaryGridJobBand(const TkxCellGrid* Grid, int Row);

// The shaded fill of odd bands and the job-notes marker.
TColor DiaryShadedColour();
TColor DiaryNotesColour();

// How a cell of a diary or recommendations grid is painted.
struct TDiaryCellLook {
    bool DefaultDrawing = false;  // a data row without a row object
    TColor Fill = clWindow;
    TColor TextColour = clWindowText;
    bool Bold = false;
    TAlignment Alignment = taLeftJustify;
    bool ImageColumn = false;
    bool NotesMarker = false;
    int KindImage = -1;         // index into the kind images, -1 none
    bool AppliedImage = false;  // the applied mark
};
TDiaryCellLook DiaryGridCellLook(const TkxCellGrid* Grid, int Col, int Row, bool Focused, bool Selected);
// Paints one cell of a diary or recommendations grid and returns its text alignment.
TAlignment DrawDiaryGridCell(TkxCellGrid* Grid, QPainter& Canvas, int Col, int Row, bool Focused, TImageList* AppliedImages,
                             TImageList* KindImages, bool Selected, const QRect& Rect);

// Whether a job's band is shaded: the band list holds the jobs in order of first appearance, each with
// its flag; a new job takes the opposite of the last listed flag (the first job is not shaded).
bool JobBandShaded(int JobNo, TStringList& BandList);
// The fill of the job's band in the grid.
TColor SetJobBandColour(const TkxCellGrid* Grid, int JobNo, TStringList& BandList);

// How a cell of the date-change grid, whose rows carry copy-list entries, is painted: the heading row
// centred; the row of a selected entry in the selection colours; other rows in their job's band (the
// band list as above) with the text colour of their plan link.
struct TCopyInfo;
TDiaryCellLook CopyInfoGridCellLook(const TCopyInfo* Entry, int Row, bool Selected, TStringList& BandList);
// Paints one cell of the date-change grid and returns its text alignment.
TAlignment DrawCopyInfoGridCell(TkxCellGrid* Grid, QPainter& Canvas, const TCopyInfo* Entry, bool Selected, TStringList& BandList, int Col,
                                int Row, const QRect& Rect);

// Marks a view's Filter button when the activity filter hides activities.
void SetFilterButtonGlyph(QAbstractButton* Button, bool Filtered);
// Shows or hides the view form's "RecommendationsPanel"; with Adjust its "VSplit" sits just above the
// panel and shows only with the panel and when not HideSplitter.
void ShowRecommendationsPanel(QWidget* ViewForm, bool Show, bool Adjust, bool HideSplitter);
