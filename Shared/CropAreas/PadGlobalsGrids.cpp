// The activity grids of the diary views: layouts, headings, sorting, job bands and cell painting.

#include "Shared/CropAreas/PadGlobalsGrids.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobalsCopy.h"
#include "Shared/CropAreas/PadGlobalsDisplay.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Terminology.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ImgList.h"

#include <QAbstractButton>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The row's record information hangs as an object on column 3, whatever text that column shows in
// the layout. A row outside the grid, a row without an object and an object of another class give
// nullptr, so callers test the result instead of the row number.
TDiaryGridRowInfo* RowInfo(const TkxCellGrid* grid, int row)
{
    return row >= 0 && row < grid->RowCount() ? dynamic_cast<TDiaryGridRowInfo*>(grid->Objects(3, row)) : nullptr;
}

// The fractions of the grid's width, column 0 first.
QList<double> Fractions(const TkxCellGrid* grid, bool costs, bool plan)
{
    // The kinds of grid nest: a budget grid also passes the season view test, and both pass the
    // recommendations test. The narrowest test therefore has to come first. The fractions of a
    // layout add up to about 0.98, which leaves a little of the width free, and their number must
    // match the number of titles Headings gives for the same grid and options.
    if (IsBudgetRecommendationsGrid(grid))
        return costs ? QList<double>{.07, .02, .05, .158, .16, .15, .08, .10, .08, .11} : QList<double>{.07, .02, .05, .218, .21, .21, .10, .10};
    if (IsSeasonViewRecommendationsGrid(grid))
        return {.05, .02, .05, .08, .08, .08, .158, .16, .14, .08, .08};
    if (IsRecommendationsGrid(grid))
        return {.02, .05, .08, .08, .08, .178, .18, .15, .08, .08};
    if (costs && plan)
        return {.02, .21, .21, .13, .08, .10, .08, .10, .05};
    if (costs)
        return {.02, .22, .22, .16, .08, .10, .08, .10};
    if (plan)
        return {.02, .25, .25, .22, .08, .11, .05};
    return {.02, .27, .27, .21, .08, .13};
}

// Gives the titles in the column order of Fractions. The recommendations layouts ignore the plan
// option, and of them the budget layout alone heeds the cost option: 8 titles without costs, 10
// with them. The diary layout runs from 6 titles to 9 with costs and plan numbers.
// DiaryGridCellLook knows the area, rate and applied columns by number, so a column put in here
// shifts the numbers there too.
QStringList Headings(const TkxCellGrid* grid, bool costs, bool plan)
{
    const QString place = Format(QStringLiteral("%s : %s"), {PaddockTerm, FarmTerm});
    const QString crop = ProgramFlags.ViticultureOnlyFlag ? QStringLiteral("Variety") + QChar(0xA0) : QStringLiteral("Crop");
    const QString area = QStringLiteral("Area (") + AreaUnitShort() + QLatin1Char(')');
    const QStringList money{Format(PerAreaFormat(), {FormatSettings.CurrencyString}),
                            Format(QStringLiteral("Total %s"), {FormatSettings.CurrencyString})};
    if (IsBudgetRecommendationsGrid(grid)) {
        const int key = PABRState.PABRID;
        // The budget in hand decides the title of the period column: a BudgetType other than 0
        // gives "Week", while 0 or a value that is no number gives "Month".
        const bool weekly = GetPABRFieldValue(QStringLiteral("BudgetType"), QStringLiteral("PABRID = :ID"), 0, true, {{"ID", key}}).toInt() != 0;
        QStringList h{weekly ? QStringLiteral("Week") : QStringLiteral("Month"), QString(), QStringLiteral("Applied"), place, crop,
                      QStringLiteral("Item"), area, QStringLiteral("Rate or Quantity")};
        if (costs)
            h << money;
        return h;
    }
    if (IsSeasonViewRecommendationsGrid(grid))
        return {QStringLiteral("Month"), QString(), QStringLiteral("Applied"), QStringLiteral("Starting Date"), QStringLiteral("Do By Date"),
                QStringLiteral("Re-Check"), place, crop, QStringLiteral("Item"), area, QStringLiteral("Rate or Quantity")};
    if (IsRecommendationsGrid(grid))
        return {QString(), QStringLiteral("Applied"), QStringLiteral("Starting Date"), QStringLiteral("Do By Date"), QStringLiteral("Re-Check"),
                place, crop, QStringLiteral("Item"), area, QStringLiteral("Rate or Quantity")};
    QStringList h{QString(), place, crop, ProgramFlags.TarsenGrainsCompanyFlag ? QStringLiteral("Item/Line") : QStringLiteral("Item"), area,
                  QStringLiteral("Rate or Quantity")};
    if (costs)
        h << money;
    if (plan)
        h << QStringLiteral("Plan #");
    return h;
}

// Orders by date, then job number, then record number; a later key counts when the earlier ones
// are equal. Two rows of one date with jobs 5 and 7 give -1 whatever their record numbers are. 0
// means that the three keys agree, which SortDiaryGridRows treats as a case of its own.
int CompareKeys(const TDiaryGridRowInfo* a, const TDiaryGridRowInfo* b)
{
    if (a->TheDate != b->TheDate)
        return a->TheDate < b->TheDate ? -1 : 1;
    if (a->JobNo != b->JobNo)
        return a->JobNo < b->JobNo ? -1 : 1;
    if (a->AutoRecID != b->AutoRecID)
        return a->AutoRecID < b->AutoRecID ? -1 : 1;
    return 0;
}

// Delphi's Round: halves to the even neighbour.
int RoundEven(double x)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4, where std::round would give 3
    // and 4.
    return int(std::nearbyint(x));
}

} // namespace

bool IsRecommendationsGrid(const TkxCellGrid* Grid)
{
    return Grid && Grid->objectName().compare(QStringLiteral("RecommendationsGrid"), Qt::CaseInsensitive) == 0;
}

// The answer depends on the view docked in the main window at the moment of the call, not on the
// grid alone, so the same grid can change its layout when the docked view changes. Without a main
// window it is false.
bool IsSeasonViewRecommendationsGrid(const TkxCellGrid* Grid)
{
    const TScafoldForm* main = ScafoldForm();
    return IsRecommendationsGrid(Grid) && main && (main->DockedViewKind == dvSeasonView || main->DockedViewKind == dvSeasonBudgetView);
}

bool IsBudgetRecommendationsGrid(const TkxCellGrid* Grid)
{
    const TScafoldForm* main = ScafoldForm();
    // The main window needs no test of its own here: the first condition holds only when there is
    // one, and && stops before the second otherwise.
    return IsSeasonViewRecommendationsGrid(Grid) && main->DockedViewKind == dvSeasonBudgetView;
}

void SetDiaryGridColumns(TkxCellGrid* Grid, bool Costs, bool PlanColumn)
{
    const QList<double> fractions = Fractions(Grid, Costs, PlanColumn);
    Grid->SetColCount(int(fractions.size()));
    // Two pixels of the width are kept out of the sharing. A plain diary grid 1002 wide shares out
    // 1000: 20, 270, 270, 210, 80 and 130, together 980.
    const int w = Grid->width() - 2;
    for (int i = 0; i < fractions.size(); ++i)
        Grid->SetColWidths(i, RoundEven(w * fractions[i]));
}

void SetDiaryGridHeadings(TkxCellGrid* Grid, bool Costs, bool PlanColumn)
{
    const QStringList headings = Headings(Grid, Costs, PlanColumn);
    // The grid is widened when it has too few columns but not narrowed; columns beyond the titles
    // get an empty title in the loop below.
    if (Grid->ColCount() < headings.size())
        Grid->SetColCount(int(headings.size()));
    if (Grid->RowCount() < 2)
        Grid->SetRowCount(2);
    for (int c = 0; c < Grid->ColCount(); ++c) {
        Grid->SetCells(c, 0, c < headings.size() ? headings[c] : QString());
        Grid->SetCells(c, 1, QString());
        // This drops the reference to the row's information without deleting it. ClearDiaryGrid
        // has already deleted that object when it calls here.
        Grid->SetObjects(c, 1, nullptr);
    }
}

// The grid's row information is deleted here, and deleting nullptr does nothing, so rows without
// it need no test. From that loop until the cells are emptied and the rows cut off, the cells
// still refer to deleted objects, so RowInfo must not be called in between.
void ClearDiaryGrid(TkxCellGrid* Grid, bool Costs, bool PlanColumn)
{
    for (int r = 1; r < Grid->RowCount(); ++r)
        delete RowInfo(Grid, r);
    // The first data row stays, emptied; the rows below go with their cells (emptying each cell of
    // them first cost a change notice a cell). It is emptied before the others go, so the columns
    // are sized to the titles alone.
    for (int c = 0; c < Grid->ColCount() && Grid->RowCount() > 1; ++c) {
        Grid->SetObjects(c, 1, nullptr);
        Grid->SetCells(c, 1, QString());
    }
    Grid->SetRowCount(2);
    SetDiaryGridHeadings(Grid, Costs, PlanColumn);
}

// Sorts by the keys of CompareKeys and moves whole rows, texts and objects together. A first data
// row without information, as ClearDiaryGrid leaves it, ends the call at once.
void SortDiaryGridRows(TkxCellGrid* Grid, bool Ascending)
{
    if (!RowInfo(Grid, 1))
        return;
    const int last = Grid->RowCount() - 1;
    // The selection sort runs over the rows' places, so that each row of the grid is written once
    // however many exchanges the sort makes (equal keys are exchanged too, as the grids always did).
    std::vector<int> place(size_t(last) + 1);
    std::vector<const TDiaryGridRowInfo*> info(size_t(last) + 1);
    for (int r = 1; r <= last; ++r) {
        // place[r] is the present number of the row that is to end up at r, while info stays
        // indexed by the present number. Entry 0 stands for the title row and is not used.
        place[size_t(r)] = r;
        info[size_t(r)] = RowInfo(Grid, r);
    }
    bool moved = false;
    // Rows of distinct keys have one order, found in n log n steps; the selection sort below decides
    // the order of rows with equal keys or without their object (as the grids always did), and its
    // steps grow with the square of the rows (a day of a thousand records took half a million).
    bool distinct = true;
    for (int r = 1; r <= last && distinct; ++r)
        distinct = info[size_t(r)] != nullptr;
    if (distinct) {
        std::vector<int> sorted(place.begin() + 1, place.end());
        std::sort(sorted.begin(), sorted.end(), [&](int x, int y) {
            const int order = CompareKeys(info[size_t(x)], info[size_t(y)]);
            return Ascending ? order < 0 : order > 0;
        });
        // After sorting, equal keys lie side by side, so comparing neighbours finds any duplicate.
        // If there is one, this order is thrown away; place still holds the rows as they were, and
        // the selection sort starts from there.
        for (size_t k = 1; k < sorted.size() && distinct; ++k)
            distinct = CompareKeys(info[size_t(sorted[k - 1])], info[size_t(sorted[k])]) != 0;
        if (distinct)
            for (size_t k = 0; k < sorted.size(); ++k) {
                moved = moved || sorted[k] != int(k) + 1;
                place[k + 1] = sorted[k];
            }
    }
    for (int i = 1; i < last && !distinct; ++i)
        for (int j = i + 1; j <= last; ++j) {
            const TDiaryGridRowInfo* a = info[size_t(place[size_t(i)])];
            const TDiaryGridRowInfo* b = info[size_t(place[size_t(j)])];
            // A place whose row has no information takes part in no exchange, so such a row keeps
            // its position while the others are sorted around it.
            if (!a || !b)
                continue;
            const int order = CompareKeys(b, a);
            // Equality counts as a reason to exchange, so three rows with equal keys go from 1, 2,
            // 3 to 2, 1, 3, then 3, 1, 2 and end as 3, 2, 1. A strict comparison would leave them
            // as they were and change the order users see.
            if (Ascending ? order <= 0 : order >= 0) {
                std::swap(place[size_t(i)], place[size_t(j)]);
                moved = true;
            }
        }
    if (!moved)
        return;
    const int columns = Grid->ColCount();
    // The contents are copied out before anything is written, because rows are overwritten in
    // place: if row 1 takes row 3 and row 2 takes row 1, the old row 1 would be gone by the time
    // it is needed. Cell c of row r is at r * columns + c.
    std::vector<QString> texts(size_t(last + 1) * size_t(columns));
    std::vector<TObject*> objects(texts.size());
    for (int r = 1; r <= last; ++r)
        for (int c = 0; c < columns; ++c) {
            texts[size_t(r) * size_t(columns) + size_t(c)] = Grid->Cells(c, r);
            objects[size_t(r) * size_t(columns) + size_t(c)] = Grid->Objects(c, r);
        }
    for (int r = 1; r <= last; ++r) {
        const int from = place[size_t(r)];
        if (from == r)
            continue;
        for (int c = 0; c < columns; ++c) {
            Grid->SetCells(c, r, texts[size_t(from) * size_t(columns) + size_t(c)]);
            // The band number on column 6 travels with its row, so NumberDiaryGridJobBands has to
            // run after a sort for the bands to follow the new order.
            Grid->SetObjects(c, r, objects[size_t(from) * size_t(columns) + size_t(c)]);
        }
    }
}

// Numbers the runs of neighbouring rows with the same job: jobs 7, 7, 9, 7 give bands 0, 0, 1, 2,
// so a job that returns later starts a new band. Rows without information are passed over.
void NumberDiaryGridJobBands(TkxCellGrid* Grid)
{
    int band = 0;
    int lastJob = 0;
    for (int r = 1; r < Grid->RowCount(); ++r) {
        const TDiaryGridRowInfo* info = RowInfo(Grid, r);
        if (!info)
            continue;
        if (r > 1 && info->JobNo != lastJob)
            ++band;
        lastJob = info->JobNo;
        // Column 6 holds a plain number in the place of an object pointer, so it must not be
        // deleted or used as an object.
        if (6 < Grid->ColCount())
            Grid->SetObjects(6, r, IntToObj(band));
    }
}

int DiaryGridJobBand(const TkxCellGrid* Grid, int Row)
{
    if (Grid->ColCount() > 6)
        return int(ObjToInt(Grid->Objects(6, Row)));
    // A grid of six columns has no column for the number: it is counted from the rows above.
    int band = 0;
    for (int r = 2; r <= Row && r < Grid->RowCount(); ++r) {
        const TDiaryGridRowInfo* above = RowInfo(Grid, r - 1);
        const TDiaryGridRowInfo* info = RowInfo(Grid, r);
        if (above && info && above->JobNo != info->JobNo)
            ++band;
    }
    return band;
}

TColor DiaryShadedColour()
{
    // Every display the program runs on has more than 256 colours.
    return RGB(230, 230, 255);
}

TColor DiaryNotesColour()
{
    return RGB(255, 225, 136);
}

// BandList remembers the shading given to each job, so a repaint finds the same answer as long as
// the same list is passed. A new job gets the opposite of the job added last, and the first is
// unshaded. Asking for jobs 12, 15, 12, 20 gives unshaded, shaded, unshaded (found again) and
// unshaded, since 15 was added last.
bool JobBandShaded(int JobNo, TStringList& BandList)
{
    const QString key = QString::number(JobNo);
    const int at = BandList.IndexOf(key);
    if (at >= 0)
        return ObjToInt(BandList.Objects(at)) != 0;
    const bool shaded = BandList.Count() > 0 && ObjToInt(BandList.Objects(BandList.Count() - 1)) == 0;
    BandList.AddObject(key, IntToObj(shaded ? 1 : 0));
    return shaded;
}

TColor SetJobBandColour(const TkxCellGrid* Grid, int JobNo, TStringList& BandList)
{
    Q_UNUSED(Grid);
    return JobBandShaded(JobNo, BandList) ? DiaryShadedColour() : clWindow;
}

// Decides how a cell looks without painting it; DrawDiaryGridCell carries it out. The cases leave
// in turn: title row, row without information, period column, image column, then the text cells.
TDiaryCellLook DiaryGridCellLook(const TkxCellGrid* Grid, int Col, int Row, bool Focused, bool Selected)
{
    TDiaryCellLook look;
    const bool seasonView = IsSeasonViewRecommendationsGrid(Grid);
    const bool budget = IsBudgetRecommendationsGrid(Grid);
    const bool recommendations = IsRecommendationsGrid(Grid);
    // The numbers follow the positions in Headings: area and rate, and in the budget and diary
    // layouts whatever comes after them. Budget is tested before season view because a budget grid
    // is both.
    const auto rightAligned = [&](int col) {
        if (budget)
            return col >= 6;
        if (seasonView)
            return col == 9 || col == 10;
        if (recommendations)
            return col == 8 || col == 9;
        return col >= 4;
    };
    if (Row == 0) {
        look.DefaultDrawing = true;
        look.Alignment = seasonView && !budget && Col == 0 ? taCenter : rightAligned(Col) ? taRightJustify : taLeftJustify;
        return look;
    }
    const TDiaryGridRowInfo* info = RowInfo(Grid, Row);
    if (!info) {
        look.DefaultDrawing = true;
        return look;
    }
    // A selected row is highlighted only while the grid has the focus; otherwise it keeps its band
    // colours.
    const bool chosen = Selected && Focused;
    const bool bandShaded = DiaryGridJobBand(Grid, Row) & 1;
    const TColor band = bandShaded ? DiaryShadedColour() : clWindow;
    if (seasonView && Col == 0) {
        look.Alignment = taCenter;
        look.Bold = true;
        // The period column is shaded by the parity of the period, not of the job band, so the
        // rows of one month or week stay one block across several jobs.
        look.Fill = chosen ? clHighlight : (info->PeriodIndex & 1) ? DiaryShadedColour() : clWindow;
        look.TextColour = chosen ? clHighlightText : clWindowText;
        return look;
    }
    // In the season view column 0 has been dealt with above, so the image column is 1 there and 0
    // in the other layouts.
    if (Col == 0 || (seasonView && Col == 1)) {
        look.ImageColumn = true;
        look.Fill = seasonView ? (chosen ? clHighlight : band) : clWindow;
        look.NotesMarker = info->HasJobNotes;
        // The notes colour is set last and so wins over the highlight and the band.
        if (look.NotesMarker)
            look.Fill = DiaryNotesColour();
        // ImageIndex is one higher than the place in the image list, with 0 for no image: 5 draws
        // image 4, and 0 gives -1, which draws nothing.
        look.KindImage = info->ImageIndex > 0 ? info->ImageIndex - 1 : -1;
        return look;
    }
    if (chosen) {
        look.Fill = clHighlight;
        look.TextColour = clHighlightText;
    } else {
        look.Fill = band;
        // The order of the tests matters: a PABRID of -1 or -2 gives red or green even to a
        // recommendation, which would otherwise be blue.
        look.TextColour = info->PABRID == -1 ? clRed : info->PABRID == -2 ? clGreen : info->Mode == amRecommendation ? clBlue : clWindowText;
    }
    look.Alignment = rightAligned(Col) ? taRightJustify : taLeftJustify;
    // The plain diary has no applied column; -1 matches no column, so its cells show their text.
    const int appliedColumn = seasonView ? 2 : recommendations ? 1 : -1;
    look.AppliedImage = Col == appliedColumn && info->Applied;
    return look;
}

TAlignment DrawDiaryGridCell(TkxCellGrid* Grid, QPainter& Canvas, int Col, int Row, bool Focused, TImageList* AppliedImages,
                             TImageList* KindImages, bool Selected, const QRect& Rect)
{
    const TDiaryCellLook look = DiaryGridCellLook(Grid, Col, Row, Focused, Selected);
    if (look.DefaultDrawing) {
        Canvas.fillRect(Rect, ColorToQColor(Row == 0 ? clBtnFace : clWindow));
        Canvas.setPen(ColorToQColor(clWindowText));
        Canvas.drawText(Rect.adjusted(2, 0, -2, 0), int(AlignmentToQt(look.Alignment)), Grid->Cells(Col, Row));
        return look.Alignment;
    }
    Canvas.fillRect(Rect, ColorToQColor(look.Fill));
    if (look.ImageColumn) {
        if (look.KindImage >= 0 && KindImages && look.KindImage < KindImages->Count())
            Canvas.drawPixmap(Rect.topLeft(), KindImages->GetBitmap(look.KindImage));
        return look.Alignment;
    }
    // The mark is the second image of the list. With a shorter list or none, the cell falls
    // through and its text is drawn instead.
    if (look.AppliedImage && AppliedImages && AppliedImages->Count() > 1) {
        const QPixmap mark = AppliedImages->GetBitmap(1);
        Canvas.drawPixmap(Rect.left() + (Rect.width() - mark.width()) / 2, Rect.top(), mark);
        return look.Alignment;
    }
    QFont font = Canvas.font();
    // Bold is set both ways because the painter keeps its font: without this, cells drawn after a
    // bold period cell could turn bold as well.
    font.setBold(look.Bold);
    Canvas.setFont(font);
    Canvas.setPen(ColorToQColor(look.TextColour));
    Canvas.drawText(Rect.adjusted(2, 0, -2, 0), int(AlignmentToQt(look.Alignment)), Grid->Cells(Col, Row));
    return look.Alignment;
}

TDiaryCellLook CopyInfoGridCellLook(const TCopyInfo* Entry, int Row, bool Selected, TStringList& BandList)
{
    TDiaryCellLook look;
    if (Row == 0) {
        look.Fill = clBtnFace;
        look.Alignment = taCenter;
        return look;
    }
    if (!Entry) {
        look.DefaultDrawing = true;
        return look;
    }
    // A selected row leaves before its job is looked up, so a job enters BandList the first time
    // one of its rows is drawn unselected. Unlike in the diary grids, the focus plays no part.
    if (Selected) {
        look.Fill = clHighlight;
        look.TextColour = clHighlightText;
        return look;
    }
    look.Fill = JobBandShaded(Entry->JobNo, BandList) ? DiaryShadedColour() : clWindow;
    look.TextColour = Entry->PABRID == -1 ? clRed : Entry->PABRID == -2 ? clGreen : Entry->Mode == amRecommendation ? clBlue : clWindowText;
    return look;
}

TAlignment DrawCopyInfoGridCell(TkxCellGrid* Grid, QPainter& Canvas, const TCopyInfo* Entry, bool Selected, TStringList& BandList, int Col,
                                int Row, const QRect& Rect)
{
    // DefaultDrawing is not looked at here: a row without an entry is painted with the colours and
    // alignment a new TDiaryCellLook starts with.
    const TDiaryCellLook look = CopyInfoGridCellLook(Entry, Row, Selected, BandList);
    Canvas.fillRect(Rect, ColorToQColor(look.Fill));
    Canvas.setPen(ColorToQColor(look.TextColour));
    Canvas.drawText(Rect.adjusted(3, 0, -2, 0), int(AlignmentToQt(look.Alignment)) | Qt::AlignVCenter, Grid->Cells(Col, Row));
    return look.Alignment;
}

void SetFilterButtonGlyph(QAbstractButton* Button, bool Filtered)
{
    if (!Button)
        return;
    TScafoldForm* main = ScafoldForm();
    if (Filtered && main && main->ImageList_FilterRecs && main->ImageList_FilterRecs->Count() > 0)
        Button->setIcon(main->ImageList_FilterRecs->GetIcon(0));
    else
        Button->setIcon(QIcon());
    // The state is kept as a property of the button, so it is right even when the main window or
    // its image is missing and no icon could be shown.
    Button->setProperty("Filtered", Filtered);
}

void ShowRecommendationsPanel(QWidget* ViewForm, bool Show, bool Adjust, bool HideSplitter)
{
    if (!ViewForm)
        return;
    auto* panel = ViewForm->findChild<QWidget*>(QStringLiteral("RecommendationsPanel"));
    if (!panel)
        return;
    panel->setVisible(Show);
    // Without Adjust the splitter keeps both its place and its visibility; only the panel changes.
    if (!Adjust)
        return;
    if (auto* split = ViewForm->findChild<QWidget*>(QStringLiteral("VSplit"))) {
        // The splitter goes just above the panel with one pixel between them: for a panel at 400
        // and a splitter 5 high it is put at 394 and covers 394 to 398. When the panel is being
        // hidden it is not moved.
        if (Show)
            split->move(split->x(), panel->y() - split->height() - 1);
        split->setVisible(Show && !HideSplitter);
    }
}
