// The register screen's tabs of weighings, traits, breed values and breed index values.

#include "Animals/IARMeasureTabs.h"

#include "Animals/fmIARMain.h"
#include "Animals/sa_FormUtils.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Traits.h"
#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands for "no number" in a numeric trait record. It is a whole number that a double holds
// exactly, so the direct == tests below are reliable; it is shown as "-" and kept out of numeric
// sorting.
constexpr double MeasureNoNumber = -999999;
constexpr const char* MeasureSortHint = "To sort a column, click on that column's title (click again to reverse the sort order)";

// A grid of a measured tab: a click on a title asks for the sort.
class TMeasureGrid : public TkxStringGrid {
public:
    using TkxStringGrid::TkxStringGrid;
    // Called with the column of a clicked title. It may be empty, so the mouse handler tests it
    // before calling; the constructor of the tabs points it at SortBy of the grid's own rows.
    std::function<void(int col)> OnTitleClick;

protected:
    // The base class handles the mouse first, so its own selection work is finished before a sort
    // rearranges the rows.
    void GridMouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TkxStringGrid::GridMouseUp(button, shift, x, y);
        int col = -1, row = -1;
        // Both values start at -1, so a click that hits no cell fails the row and column tests
        // below instead of sorting by a stray column.
        MouseToCell(x, y, col, row);
        // Only the left button on row 0, the title row, asks for a sort. The right button is left
        // to the grid's popup menu.
        if (button == mbLeft && row == 0 && col >= 0 && OnTitleClick)
            OnTitleClick(col);
    }
};

// Titles and widths go together by position, so a caller passes one width for each title. The
// result is a TMeasureGrid even where it is stored as a plain TkxStringGrid pointer, and the
// constructor of the tabs relies on that when it casts back.
TMeasureGrid* MeasureGridOf(QWidget* parent, const char* name, const QStringList& titles, const QList<int>& widths)
{
    auto* grid = new TMeasureGrid(parent, QString::fromLatin1(name));
    SetUpTabGrid(grid, titles, widths);
    grid->SetTitleAlign(taCenter);
    grid->SetAlign(alClient);
    grid->SetHint(QString::fromLatin1(MeasureSortHint));
    return grid;
}

// Appends to the end of the menu, so the order of the calls is the order the user sees. A caption
// of "-" makes a separator line.
TMenuItem* MeasureEntry(QObject* owner, TPopupMenu* menu, const QString& name, const QString& caption)
{
    // An owner that is not a TComponent turns into nullptr here, and the item is then made without
    // an owner.
    auto* item = new TMenuItem(dynamic_cast<TComponent*>(owner), name, caption);
    menu->Items()->Add(item);
    return item;
}

// Opens the menu at the button's lower left corner. A button 24 high with its top left at screen
// point (100, 50) gives (100, 74).
void MeasurePopupBelow(TButton* button, TPopupMenu* menu)
{
    const QPoint p = button->ClientToScreen(QPoint(0, button->Height()));
    menu->Popup(p.x(), p.y());
}

// A TDateTime counts days, and zero or less is taken as "no date" and shown as an empty cell.
QString MeasureDateCell(TDateTime date)
{
    return double(date) > 0 ? DateToStr(date) : QString();
}

// The sort key of a cell that has no numeric order. NaN compares false with everything, itself
// included, so SortBy has to test for it with isnan before comparing and falls back to the cell
// texts.
double MeasureNoKey()
{
    return std::numeric_limits<double>::quiet_NaN();
}

// A whole day as the two bounds of its matching rows.
TSQLParams MeasureDayParams(TDateTime date)
{
    // Dates may carry a time of day, so a match on equality could miss the row. A date of 45000.6
    // gives Day 45000 and NextDay 45001, and the queries use ">= Day" and "< NextDay", which takes
    // in the whole day but not the next midnight.
    const double day = std::floor(double(date));
    return {{"Day", day, ftDateTime}, {"NextDay", day + 1, ftDateTime}};
}

} // namespace

// --- rules of the grids --------------------------------------------------------------------------------

bool IsMeasureShown(bool typeBreedPlan, bool typeLambPlan, bool showBreedPlan, bool showLambPlan, bool showOthers)
{
    // A type that belongs to both plans is shown when either plan's flag is on. The "others" flag
    // matters only for a type in neither plan: a BreedPlan type with only showOthers on stays
    // hidden.
    return (showBreedPlan && typeBreedPlan) || (showLambPlan && typeLambPlan) || (!typeBreedPlan && !typeLambPlan && showOthers);
}

// One decimal and the unit without a space: 412.5 gives "412.5Kg". The text is for display only;
// sorting uses the weight itself as its key.
QString WeightCellText(double weight)
{
    return Format(QStringLiteral("%.1f"), {weight}) + QStringLiteral("Kg");
}

// Empty when either date is absent, which FillWeights also uses to decide that the row has no
// numeric age key.
QString AgeDaysCellText(TDateTime birthDate, TDateTime date)
{
    if (double(birthDate) <= 0 || double(date) <= 0)
        return QString();
    // Counts calendar days, not periods of 24 hours. Born at 45000.9 and weighed at 45001.1 gives
    // 1, although only 0.2 of a day has passed. A date before the birth gives a negative number.
    return QString::number(qint64(std::floor(double(date)) - std::floor(double(birthDate))));
}

// Takes the list by value because it sorts it; the caller's list keeps its order. Only the
// earliest and the latest weighing count, those between do not change the result.
QString DailyGainStatusText(std::vector<std::pair<TDateTime, double>> weighings)
{
    // The sort is stable, so weighings with the same date and time keep the order in which they
    // were passed in.
    std::stable_sort(weighings.begin(), weighings.end(), [](const auto& a, const auto& b) { return double(a.first) < double(b.first); });
    if (weighings.size() < 2)
        return QString();
    const double days = std::floor(double(weighings.back().first)) - std::floor(double(weighings.front().first));
    // Two weighings on the same day give 0 days. Leaving here avoids a division by zero, and the
    // status text stays empty.
    if (days < 1)
        return QString();
    // With 300 on day 45000 and 342 on day 45030 the gain is 42 / 30, shown as 1.40. A loss of
    // weight gives a negative gain.
    const double gain = (weighings.back().second - weighings.front().second) / days;
    return QStringLiteral(" Avg. Daily Gain: ") + Format(QStringLiteral("%.2f"), {gain}) + QLatin1Char(' ') + WeightUnitShort() + QStringLiteral("/day");
}

// TypeIndex decides which field of the record holds the value: 0 is Number, 1 and 2 are Text, 3 is
// YesNo, and anything else is read as DateValue. DeleteAnimalTrait makes the same division and has
// to change along with this one.
QString TraitValueCellText(const TTraitRecObj& record)
{
    switch (record.TypeIndex) {
    case 0:
        // The marker is tested before formatting, otherwise -999999 would appear in the grid as if
        // it had been measured.
        if (record.Number == MeasureNoNumber)
            return QStringLiteral("-");
        return record.Unit.isEmpty() ? FormatFloat(DecimalFormatMask(record.DecimalPlaces), record.Number)
                                     : FormatFloat(DecimalFormatMask(record.DecimalPlaces), record.Number) + QLatin1Char(' ') + record.Unit;
    case 1:
    case 2: return record.Text;
    case 3: return record.YesNo ? QStringLiteral("Yes") : QStringLiteral("No");
    default: return MeasureDateCell(record.DateValue);
    }
}

// Values of -99 and below mean that there is no accuracy and show as "-". An accuracy of 0 is a
// real value and shows as "0".
QString AccuracyCellText(double accuracy)
{
    return accuracy > -99 ? FormatFloat(QStringLiteral("0"), accuracy) : QStringLiteral("-");
}

// The index value arrives as text. The word "NULL" and any text that is not a number are shown
// unchanged; only a real number is formatted with the record's decimal places.
QString BreedIndexCellText(const TBreedIndexRecObj& record)
{
    if (record.IndexValue == QLatin1String("NULL"))
        return record.IndexValue;
    bool ok = false;
    const double value = record.IndexValue.toDouble(&ok);
    return ok ? FormatFloat(DecimalFormatMask(record.DecimalPlaces), value) : record.IndexValue;
}

// Removes the weighing by what was read into the record: the animal, the day, the weight and, when
// there is one, the weight's ID. The record must therefore still hold the values as loaded,
// because a changed weight or date would match no row.
void DeleteAnimalWeight(int animalID, const TWeightObj& weight)
{
    TSQLParams p = MeasureDayParams(weight.TheDate);
    p.push_back({"AnimalID", animalID});
    p.push_back({"Weight", weight.Weight, ftFloat});
    // An ID of 0 or less means the record names no weight type. The condition is then left out
    // altogether, since comparing with such an ID would not find the row.
    if (weight.WeightID > 0) {
        p.push_back({"WeightID", weight.WeightID});
        ExecuteSQL(QStringLiteral("DELETE FROM SA_WeightRecs WHERE (AnimalID = :AnimalID) AND (WeightID = :WeightID) AND (TheDate >= :Day) AND "
                                  "(TheDate < :NextDay) AND (Weight = :Weight)"),
                   p);
    } else
        ExecuteSQL(QStringLiteral("DELETE FROM SA_WeightRecs WHERE (AnimalID = :AnimalID) AND (TheDate >= :Day) AND (TheDate < :NextDay) AND (Weight = :Weight)"),
                   p);
}

// Builds the condition on the value from the trait's type, then joins it to the fixed conditions
// on animal, trait and day. Each branch adds just the parameters that its own condition names.
void DeleteAnimalTrait(int animalID, const TTraitRecObj& record)
{
    TSQLParams p = MeasureDayParams(record.Date);
    p.push_back({"AnimalID", animalID});
    p.push_back({"TraitID", record.ItemID});
    QString value;
    switch (record.TypeIndex) {
    // In SQL a comparison with NULL is not true, so an absent number needs its own IS NULL test.
    // The marker value itself is accepted as well, in case it was stored as a number.
    case 0:
        if (record.Number == MeasureNoNumber)
            value = QStringLiteral("(Rate IS NULL OR Rate = :Rate)");
        else
            value = QStringLiteral("(Rate = :Rate)");
        p.push_back({"Rate", record.Number, ftFloat});
        break;
    case 1:
    case 2:
        // An empty text may be stored either as NULL or as an empty string, and both look the same
        // in the record, so both are matched.
        if (record.Text.isEmpty())
            value = QStringLiteral("(TextValue IS NULL OR TextValue = '')");
        else {
            value = QStringLiteral("(TextValue = :TextValue)");
            p.push_back({"TextValue", record.Text, ftString});
        }
        break;
    case 3:
        // True is tested as "not 0" rather than as 1, because databases differ in the number they
        // store for it. NULL counts as "No", just as the grid shows it.
        value = record.YesNo ? QStringLiteral("([Boolean] <> 0)") : QStringLiteral("([Boolean] = 0 OR [Boolean] IS NULL)");
        break;
    default:
        if (double(record.DateValue) > 0) {
            // This is the date that was measured, not the date of the record. Its bounds have
            // names of their own because Day and NextDay are already taken by the record's date.
            value = QStringLiteral("([Date] >= :ValueDay) AND ([Date] < :ValueNextDay)");
            const double day = std::floor(double(record.DateValue));
            p.push_back({"ValueDay", day, ftDateTime});
            p.push_back({"ValueNextDay", day + 1, ftDateTime});
        } else
            value = QStringLiteral("([Date] IS NULL)");
    }
    // Only fixed pieces of text are joined here; the values themselves travel as parameters.
    ExecuteSQL(QStringLiteral("DELETE FROM SA_TraitRecs WHERE (AnimalID = :AnimalID) AND (TraitID = :TraitID) AND (TheDate >= :Day) AND (TheDate < :NextDay) AND ") +
                   value,
               p);
}

// --- the grid rows --------------------------------------------------------------------------------------

void TIARMeasureTabs::TGridRows::Show()
{
    // One row for the titles and at least one below them, so that an empty list still has a blank
    // row under the titles. Three records give 4 rows, no records give 2.
    Grid->SetRowCount(std::max<int>(2, int(Rows.size()) + 1));
    // Every cell below the titles is written, with empty text where there is no record or the
    // record has fewer cells than the grid has columns. Otherwise texts of the previous animal
    // would remain.
    for (int r = 1; r < Grid->RowCount(); ++r)
        for (int c = 0; c < Grid->ColCount(); ++c)
            Grid->SetCells(c, r, r - 1 < int(Rows.size()) && c < Rows[r - 1].Cells.size() ? Rows[r - 1].Cells[c] : QString());
    Grid->viewport()->update();
}

// Sorts the rows, not the record lists behind them. Each row carries the index of its record, so
// the records keep their places and RecordAt still finds the right one afterwards.
void TIARMeasureTabs::TGridRows::SortBy(int col)
{
    if (col < 0 || col >= Grid->ColCount())
        return;
    // A second click on the same title reverses the order; a click on another title starts
    // ascending again. This has to be worked out before SortColumn is overwritten.
    Descending = col == SortColumn ? !Descending : false;
    SortColumn = col;
    const bool down = Descending;
    // Two rows are compared by number when both have a key for the column, so 95 comes before 120,
    // which as text would be the other way round. Otherwise the cell texts decide, ignoring case.
    // Equal rows keep their earlier order in both directions, since neither comparison is true for
    // them.
    std::stable_sort(Rows.begin(), Rows.end(), [col, down](const TRow& a, const TRow& b) {
        const double ka = col < a.Keys.size() ? a.Keys[col] : MeasureNoKey();
        const double kb = col < b.Keys.size() ? b.Keys[col] : MeasureNoKey();
        int order = 0;
        if (!std::isnan(ka) && !std::isnan(kb))
            order = ka < kb ? -1 : ka > kb ? 1 : 0;
        else
            order = QString::compare(a.Cells.value(col), b.Cells.value(col), Qt::CaseInsensitive);
        return down ? order > 0 : order < 0;
    });
    Show();
}

// Turns a grid row into an index of the record list. Grid row 1 is the first entry of Rows; the
// title row and the blank row of an empty grid give -1, which callers must test.
int TIARMeasureTabs::TGridRows::RecordAt(int gridRow) const
{
    const int i = gridRow - 1;
    return i >= 0 && i < int(Rows.size()) ? Rows[i].Record : -1;
}

// --- the tabs -------------------------------------------------------------------------------------------

TIARMeasureTabs::TIARMeasureTabs(TfmIARMain* screen) : QObject(screen), Screen(screen)
{
    // The tabs are built first, then all five grids get their shared drawing and sorting, and the
    // stored flags and the filter list come last, because those steps use menu items, grids and
    // the combo box that must exist by then.
    setObjectName(QStringLiteral("IARMeasureTabs"));
    TPageControl* pages = Screen->pgDetails;
    // Wraps a handler so that its exceptions end here and do not run on into the event loop.
    // EAbort is the silent way to cancel and is caught first, so it shows nothing; other standard
    // exceptions are shown with the given context.
    const auto guarded = [](const QString& context, std::function<void()> handler) {
        return [context, handler](TObject*) {
            try {
                handler();
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                ShowError(e, context);
            }
        };
    };
    const auto toolsMenu = [this](const char* name) { return new TPopupMenu(Screen, QString::fromLatin1(name)); };

    // Weights.
    tsWeights = new TTabSheet(pages, QStringLiteral("tsWeights"), QStringLiteral("Weights"));
    // The tabs of this class take the positions 3 to 7 in the order weights, single traits,
    // multiple traits, breed values and breed indexes.
    tsWeights->SetPageIndex(3);
    TPanel* bar = TabGridBar(tsWeights, "pnlWeightsBar", QStringLiteral("Weights"), 150);
    btnAddWeight = TabGridBarButton(bar, "btnAddWeight", QStringLiteral("&Add..."), 160);
    btnWeightTools = TabGridBarButton(bar, "btnWeightTools", QStringLiteral("T&ools"), 234);
    chkShowWeightNames = new TCheckBox(bar, QStringLiteral("chkShowWeightNames"), QStringLiteral("Show Weight Names"));
    chkShowWeightNames->SetBounds(312, 6, 150, 18);
    chkShowWeightNames->SetChecked(true);
    chkShowWeightNames->SetEnabled(false);
    auto* weights = MeasureGridOf(tsWeights, "grdWeights", {"Date", "Age (Days)", "Weight", "Invalid", "Comment", "IAR Weight Name"}, {74, 61, 65, 44, 156, 150});
    grdWeights = weights;
    // RowsOf finds the rows of a grid by this pointer, and Show writes through it, so it is set
    // before anything can fill or draw the grid.
    WeightRows.Grid = grdWeights;
    // Columns 1 and 2 are the age and the weight. The drawing code below reads this set; columns
    // not in it are drawn to the left.
    WeightRows.RightAligned = {1, 2};
    // Date counts as the current sort column from the start, so the first click on its title
    // already reverses the direction.
    WeightRows.SortColumn = 0;
    WeightToolsMenu = toolsMenu("WeightToolsMenu");
    miEditWeight = MeasureEntry(Screen, WeightToolsMenu, QStringLiteral("miEditWeight"), QStringLiteral("Edit Weight..."));
    miDeleteWeight = MeasureEntry(Screen, WeightToolsMenu, QStringLiteral("miDeleteWeight"), QStringLiteral("Delete Weight"));
    MeasureEntry(Screen, WeightToolsMenu, QStringLiteral("miWeightsN1"), QStringLiteral("-"));
    miWeightsList = MeasureEntry(Screen, WeightToolsMenu, QStringLiteral("miWeightsList"), QStringLiteral("Weights List..."));
    MeasureEntry(Screen, WeightToolsMenu, QStringLiteral("miWeightsN2"), QStringLiteral("-"));
    miShowBPWgt = MeasureEntry(Screen, WeightToolsMenu, QStringLiteral("miShowBPWgt"), QStringLiteral("Show BreedPlan Weights"));
    miShowLPWgt = MeasureEntry(Screen, WeightToolsMenu, QStringLiteral("miShowLPWgt"), QStringLiteral("Show LambPlan Weights"));
    miShowOthersWgt = MeasureEntry(Screen, WeightToolsMenu, QStringLiteral("miShowOthersWgt"), QStringLiteral("Show Other Weights"));
    grdWeights->SetPopupMenu(WeightToolsMenu);
    btnWeightTools->OnClick = [this](TObject*) { MeasurePopupBelow(btnWeightTools, WeightToolsMenu); };
    btnAddWeight->OnClick = guarded(QStringLiteral("Individual Animal Records - Add Weight"), [this] { AddWeightClick(); });
    miEditWeight->OnClick = guarded(QStringLiteral("Individual Animal Records - Edit Weight"), [this] { EditWeightClick(); });
    // Assigned after the menu item has its handler; before that there would be nothing to take
    // over. A double click thus does exactly what "Edit Weight..." does.
    grdWeights->OnDblClick = miEditWeight->OnClick;
    miDeleteWeight->OnClick = guarded(QStringLiteral("Individual Animal Records - Delete Weight"), [this] { DeleteWeightClick(); });
    miWeightsList->OnClick = guarded(QStringLiteral("Individual Animal Records - Weights List"), [] { ShowTraitSetup(2); });

    // Single and multiple traits.
    const QList<int> widths[2] = {{180, 76, 62, 41, 222}, {201, 68, 77, 39, 228}};
    // Builds two tabs of the same shape. Index 0 is the single traits and 1 the multiple ones, and
    // the same index is used for TraitRows, TraitFlags and the arrays of menu items.
    for (int m = 0; m < 2; ++m) {
        const bool multiple = m == 1;
        const QString kind = multiple ? QStringLiteral("Multiple") : QStringLiteral("Single");
        TTabSheet* tab = new TTabSheet(pages, QStringLiteral("tsTraits") + kind, QStringLiteral("Traits (%1)").arg(kind));
        tab->SetPageIndex(4 + m);
        (multiple ? tsTraitsMultiple : tsTraitsSingle) = tab;
        bar = TabGridBar(tab, multiple ? "pnlTraitsMultipleBar" : "pnlTraitsSingleBar", multiple ? QStringLiteral("Traits (Multiple)") : QStringLiteral("Traits (Single)"), 150);
        TButton* add = TabGridBarButton(bar, multiple ? "btnAddTraitMultiple" : "btnAddTraitSingle", QStringLiteral("&Add..."), 160);
        TButton* tools = TabGridBarButton(bar, multiple ? "btnTraitMultipleTools" : "btnTraitSingleTools", QStringLiteral("T&ools"), 234);
        (multiple ? btnAddTraitMultiple : btnAddTraitSingle) = add;
        (multiple ? btnTraitMultipleTools : btnTraitSingleTools) = tools;
        // Only the multiple traits have a filter, so the combo box does not exist until the second
        // pass. Its handler is attached after the loop for that reason.
        if (multiple) {
            auto* filterLabel = new TLabel(bar, QStringLiteral("lblTraitFilter"), QStringLiteral("F&ilter by Trait"));
            filterLabel->SetBounds(312, 7, 90, 16);
            cbxTraitFilter = new TComboBox(bar, QStringLiteral("cbxTraitFilter"));
            cbxTraitFilter->SetStyle(csDropDownList);
            cbxTraitFilter->SetBounds(404, 3, 200, 24);
            filterLabel->SetFocusControl(cbxTraitFilter);
        }
        auto* grid = MeasureGridOf(tab, multiple ? "grdTraitsMultiple" : "grdTraitsSingle", {"Trait", "Date", "Value", "Invalid", "Comment"}, widths[m]);
        (multiple ? grdTraitsMultiple : grdTraitsSingle) = grid;
        TraitRows[m].Grid = grid;
        // Column 1 is the date here, because the trait's name comes first.
        TraitRows[m].SortColumn = 1;
        TPopupMenu* menu = TraitToolsMenu[m] = toolsMenu(multiple ? "TraitMultipleToolsMenu" : "TraitSingleToolsMenu");
        const QString p = QStringLiteral("mi") + kind;
        miEditTrait[m] = MeasureEntry(Screen, menu, p + QStringLiteral("EditTrait"), QStringLiteral("Edit Trait..."));
        miEditTrait[m]->SetTag(m + 1);
        miDeleteTrait[m] = MeasureEntry(Screen, menu, p + QStringLiteral("DeleteTrait"), QStringLiteral("Delete Trait"));
        miDeleteTrait[m]->SetTag(m + 1);
        MeasureEntry(Screen, menu, p + QStringLiteral("N1"), QStringLiteral("-"));
        miTraitsList[m] = MeasureEntry(Screen, menu, p + QStringLiteral("TraitsList"), QStringLiteral("Traits List..."));
        MeasureEntry(Screen, menu, p + QStringLiteral("N2"), QStringLiteral("-"));
        miShowBP[m] = MeasureEntry(Screen, menu, p + QStringLiteral("ShowBP"), QStringLiteral("Show BreedPlan Traits"));
        miShowLP[m] = MeasureEntry(Screen, menu, p + QStringLiteral("ShowLP"), QStringLiteral("Show LambPlan Traits"));
        miShowOthers[m] = MeasureEntry(Screen, menu, p + QStringLiteral("ShowOthers"), QStringLiteral("Show Other Traits"));
        grid->SetPopupMenu(menu);
        tools->OnClick = [tools, menu](TObject*) { MeasurePopupBelow(tools, menu); };
        // The handlers capture the flag by value. The loop's variables are gone by the time a
        // button is clicked.
        add->OnClick = guarded(QStringLiteral("Individual Animal Records - Add Trait"), [this, multiple] { AddTraitClick(multiple); });
        miEditTrait[m]->OnClick = guarded(QStringLiteral("Individual Animal Records - Edit Trait"), [this, multiple] { EditTraitClick(multiple); });
        grid->OnDblClick = miEditTrait[m]->OnClick;
        miDeleteTrait[m]->OnClick = guarded(QStringLiteral("Individual Animal Records - Delete Trait"), [this, multiple] { DeleteTraitClick(multiple); });
        // Traits may be added, renamed or retired in the setup window, so the filter's list is
        // read again once it returns.
        miTraitsList[m]->OnClick = guarded(QStringLiteral("Individual Animal Records - Traits List"), [this] {
            ShowTraitSetup(0);
            FillTraitFilterList();
        });
    }
    // Turns the choice into an SQL condition for the loading of the traits. Entry 0 is "All" and
    // gives no condition; an entry whose object holds 17 gives "(SA_TraitRecs.TraitID=17)". The
    // condition is stored even when there is no animal, so the next fill of the tab uses it.
    cbxTraitFilter->OnSelect = guarded(QStringLiteral("Individual Animal Records - Trait Filter"), [this] {
        const int index = cbxTraitFilter->ItemIndex();
        TraitFilter = index > 0 ? QStringLiteral("(SA_TraitRecs.TraitID=%1)").arg(ObjToInt(cbxTraitFilter->Items().Objects(index))) : QString();
        if (HasAnimal())
            FillTraits(true);
    });

    // Breed values.
    tsBreedValues = new TTabSheet(pages, QStringLiteral("tsBreedValues"), QStringLiteral("Breeding Values"));
    tsBreedValues->SetPageIndex(6);
    bar = TabGridBar(tsBreedValues, "pnlBreedValuesBar", QStringLiteral("Breeding Values"), 150);
    btnBreedValueTools = TabGridBarButton(bar, "btnBreedValueTools", QStringLiteral("T&ools"), 160);
    btnAddBreedValue = TabGridBarButton(bar, "btnAddBreedValue", QStringLiteral("&Add..."), 234);
    grdBreedValues = MeasureGridOf(tsBreedValues, "grdBreedValues", {"Trait", "Date", "Value", "Primary Breed", "Accuracy", "Comment"}, {180, 70, 107, 177, 64, 174});
    BreedValueRows.Grid = grdBreedValues;
    BreedValueToolsMenu = toolsMenu("BreedValueToolsMenu");
    miEditBreedValue = MeasureEntry(Screen, BreedValueToolsMenu, QStringLiteral("miEditBreedValue"), QStringLiteral("Edit Breed Value..."));
    miDeleteBreedValue = MeasureEntry(Screen, BreedValueToolsMenu, QStringLiteral("miDeleteBreedValue"), QStringLiteral("Delete Breed Value"));
    // Editing and deleting start switched off. ApplyReadOnlyRule touches them only for a user with
    // the right to write the administration, so for other users they remain off.
    miEditBreedValue->SetEnabled(false);
    miDeleteBreedValue->SetEnabled(false);
    grdBreedValues->SetPopupMenu(BreedValueToolsMenu);
    btnBreedValueTools->OnClick = [this](TObject*) { MeasurePopupBelow(btnBreedValueTools, BreedValueToolsMenu); };
    btnAddBreedValue->OnClick = guarded(QStringLiteral("Individual Animal Records - Add Breed Value"), [this] { AddBreedValueClick(); });
    miEditBreedValue->OnClick = guarded(QStringLiteral("Individual Animal Records - Edit Breed Value"), [this] { EditBreedValueClick(); });
    grdBreedValues->OnDblClick = miEditBreedValue->OnClick;
    miDeleteBreedValue->OnClick = guarded(QStringLiteral("Individual Animal Records - Delete Breed Value"), [this] { DeleteBreedValueClick(); });

    // Breed index values.
    tsBreedIndexes = new TTabSheet(pages, QStringLiteral("tsBreedIndexes"), QStringLiteral("Breeding Indexes"));
    tsBreedIndexes->SetPageIndex(7);
    bar = TabGridBar(tsBreedIndexes, "pnlBreedIndexesBar", QStringLiteral("Breeding Index Values"), 150);
    btnBreedIndexTools = TabGridBarButton(bar, "btnBreedIndexTools", QStringLiteral("T&ools"), 160);
    grdBreedIndexes = MeasureGridOf(tsBreedIndexes, "grdBreedIndexes", {"Breed Index", "Last Date", "Value", "Comment"}, {180, 125, 60, 366});
    BreedIndexRows.Grid = grdBreedIndexes;
    BreedIndexToolsMenu = toolsMenu("BreedIndexToolsMenu");
    miGenerateBreedIndexes = MeasureEntry(Screen, BreedIndexToolsMenu, QStringLiteral("miGenerateBreedIndexes"), QStringLiteral("Generate Breed Index values"));
    grdBreedIndexes->SetPopupMenu(BreedIndexToolsMenu);
    // Whether the values can be generated depends on the current animal, so it is worked out each
    // time the menu opens and not once at creation.
    BreedIndexToolsMenu->OnPopup = [this](TObject*) { miGenerateBreedIndexes->SetEnabled(CanGenerateBreedIndexes()); };
    btnBreedIndexTools->OnClick = [this](TObject*) {
        miGenerateBreedIndexes->SetEnabled(CanGenerateBreedIndexes());
        MeasurePopupBelow(btnBreedIndexTools, BreedIndexToolsMenu);
    };
    miGenerateBreedIndexes->OnClick = guarded(QStringLiteral("Individual Animal Records - Generate Breed Index"), [this] { GenerateBreedIndexesClick(); });

    // Every grid: its colours, its sorting by the titles.
    for (TGridRows* rows : {&WeightRows, &TraitRows[0], &TraitRows[1], &BreedValueRows, &BreedIndexRows}) {
        // The cast holds because each of these grids was made by MeasureGridOf.
        auto* grid = static_cast<TMeasureGrid*>(rows->Grid);
        grid->OnTitleClick = [rows](int col) { rows->SortBy(col); };
        grid->OnDrawCell = [this, grid, rows](TObject*, int col, int row, const QRect& rect, TkxCellStates state) {
            // There may be no painter to draw with, in which case the cell is skipped.
            QPainter* p = grid->Canvas();
            if (!p)
                return;
            // The titles as the grid draws them.
            if (row < grid->FixedRows()) {
                grid->DrawCell(*p, col, row, rect, state);
                return;
            }
            // The current row shows chosen while it holds a record.
            const bool selected = row == grid->Row() && row - 1 < int(rows->Rows.size());
            // The blank row of an empty grid is not highlighted, even though the grid counts it as
            // its current row.
            p->fillRect(rect, selected ? grid->palette().color(QPalette::Highlight) : grid->palette().color(QPalette::Base));
            const QColor colour = CellColour(grid, col, row);
            // The chosen row is written in white, whatever the cell's own colour, so that blue or
            // red does not vanish on the highlight. Otherwise the cell's colour applies, and an
            // invalid one means the normal text colour.
            p->setPen(selected ? QColor(Qt::white) : colour.isValid() ? colour : grid->palette().color(QPalette::Text));
            const Qt::Alignment align = rows->RightAligned.contains(col) ? Qt::AlignRight : Qt::AlignLeft;
            p->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | align, grid->Cells(col, row));
        };
    }

    ReadShowFlags();
    // The flag is captured by reference, so it has to be a member of this object and not a local
    // variable. The refill is passed in so that a click reloads only the grid that the flag
    // belongs to.
    const auto flag = [this](TMenuItem* item, bool& value, const char* key, std::function<void()> refill) {
        item->OnClick = [this, item, &value, key = QString::fromLatin1(key), refill](TObject*) { ShowFlagClick(item, value, key, refill); };
    };
    // The keys used here to save the flags must be the same as those ReadShowFlags reads, or a
    // choice would be forgotten at the next start.
    flag(miShowBPWgt, WeightFlags.BreedPlan, "SA_MainShowBPWgt", [this] { FillWeights(); });
    flag(miShowLPWgt, WeightFlags.LambPlan, "SA_MainShowLPWgt", [this] { FillWeights(); });
    flag(miShowOthersWgt, WeightFlags.Others, "SA_MainShowOthersWgt", [this] { FillWeights(); });
    flag(miShowBP[0], TraitFlags[0].BreedPlan, "SA_MainShowBPS", [this] { FillTraits(false); });
    flag(miShowLP[0], TraitFlags[0].LambPlan, "SA_MainShowLPS", [this] { FillTraits(false); });
    flag(miShowOthers[0], TraitFlags[0].Others, "SA_MainShowOthersS", [this] { FillTraits(false); });
    flag(miShowBP[1], TraitFlags[1].BreedPlan, "SA_MainShowBPM", [this] { FillTraits(true); });
    flag(miShowLP[1], TraitFlags[1].LambPlan, "SA_MainShowLPM", [this] { FillTraits(true); });
    flag(miShowOthers[1], TraitFlags[1].Others, "SA_MainShowOthersM", [this] { FillTraits(true); });
    FillTraitFilterList();
}

void TIARMeasureTabs::ReadShowFlags()
{
    const bool breedPlan = ProgramOptions.SA_BreedPlan;
    const bool lambPlan = ProgramOptions.SA_LambPlan;
    // Sets one grid's flags from the program options and the user's stored choices. A plan that is
    // switched off in the options hides its menu item and forces its flag off, whatever was
    // stored. Without a stored choice a flag starts on.
    const auto read = [&](TShowFlags& flags, TMenuItem* bp, TMenuItem* lp, TMenuItem* others, const char* bpKey, const char* lpKey, const char* othersKey) {
        bp->SetVisible(breedPlan);
        lp->SetVisible(lambPlan);
        others->SetVisible(breedPlan || lambPlan);
        flags.BreedPlan = breedPlan && GetConfigBoolean(clPrivate, QString::fromLatin1(bpKey), true);
        flags.LambPlan = lambPlan && GetConfigBoolean(clPrivate, QString::fromLatin1(lpKey), true);
        // With neither plan in use the stored choice is not even read and the flag is on. The menu
        // item is hidden then, so a user who had once switched it off would have no way to bring
        // the records back.
        flags.Others = !(breedPlan || lambPlan) || GetConfigBoolean(clPrivate, QString::fromLatin1(othersKey), true);
        bp->SetChecked(flags.BreedPlan);
        lp->SetChecked(flags.LambPlan);
        others->SetChecked(flags.Others);
    };
    read(WeightFlags, miShowBPWgt, miShowLPWgt, miShowOthersWgt, "SA_MainShowBPWgt", "SA_MainShowLPWgt", "SA_MainShowOthersWgt");
    read(TraitFlags[0], miShowBP[0], miShowLP[0], miShowOthers[0], "SA_MainShowBPS", "SA_MainShowLPS", "SA_MainShowOthersS");
    read(TraitFlags[1], miShowBP[1], miShowLP[1], miShowOthers[1], "SA_MainShowBPM", "SA_MainShowLPM", "SA_MainShowOthersM");
}

// Reverses the flag, then brings the menu's tick, the stored setting and the grid into line with
// it. Without an animal there is nothing to reload, and the next fill applies the new flag.
void TIARMeasureTabs::ShowFlagClick(TMenuItem* item, bool& flag, const QString& key, const std::function<void()>& refill)
{
    flag = !flag;
    item->SetChecked(flag);
    SetConfigBoolean(clPrivate, key, flag);
    if (HasAnimal())
        refill();
}

void TIARMeasureTabs::FillTraitFilterList()
{
    // The choice is remembered by name because the positions may shift when the list is rebuilt.
    // Entry 0, "All", counts as no choice.
    const int index = cbxTraitFilter->ItemIndex();
    const QString chosen = index > 0 ? cbxTraitFilter->Items()[index] : QString();
    cbxTraitFilter->Items().Clear();
    cbxTraitFilter->Items().AddObject(QStringLiteral("All"), IntToObj(0));
    auto q = OpenQuery(QStringLiteral("SELECT TraitID, TraitLongName, CreateType FROM SA_TraitList WHERE (IsCurrent <> 0) ORDER BY TraitLongName"), ooReRaise);
    // Only traits of the multiple kind are offered. The trait's ID travels as the item's object,
    // where the filter's handler picks it up.
    for (; !q->Eof(); q->Next())
        if (q->FieldByName("CreateType")->AsString().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
            cbxTraitFilter->Items().AddObject(q->FieldByName("TraitLongName")->AsString(), IntToObj(q->FieldByName("TraitID")->AsInteger()));
    // A trait that was renamed or is no longer current is not found again, and the box goes back
    // to "All".
    const int again = chosen.isEmpty() ? -1 : cbxTraitFilter->Items().IndexOf(chosen);
    cbxTraitFilter->SetItemIndex(again > 0 ? again : 0);
    // The stored condition has to go together with the choice. Otherwise the box would show "All"
    // while the next fill still filtered by the old trait.
    if (again <= 0)
        TraitFilter.clear();
}

// Empties all five tabs when the current animal changes, without loading anything; FillTab loads a
// tab when asked. Records and rows are cleared together, since the rows hold indexes into the
// record lists.
void TIARMeasureTabs::RowChanged()
{
    Weights.clear();
    SingleTraits.clear();
    MultipleTraits.clear();
    BreedValues.clear();
    BreedIndexes.clear();
    for (TGridRows* rows : {&WeightRows, &TraitRows[0], &TraitRows[1], &BreedValueRows, &BreedIndexRows}) {
        rows->Rows.clear();
        rows->Show();
    }
}

void TIARMeasureTabs::UpdateBreedingTabs()
{
    // The tab is hidden as long as no breed values are defined at all; this looks at the
    // definitions and not at the current animal. The index tab below follows the same rule.
    tsBreedValues->SetTabVisible(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(ClientID) FROM SA_BreedValues"), {}, 0) > 0);
    tsBreedIndexes->SetTabVisible(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(BreedIndexID) FROM SA_BreedIndexes"), {}, 0) > 0);
}

bool TIARMeasureTabs::HasAnimal() const
{
    // Active is asked first, so a closed query is not asked whether it is empty.
    return Screen->qryAnimals->Active() && !Screen->qryAnimals->IsEmpty();
}

int TIARMeasureTabs::AnimalID() const
{
    // Gives 0 when there is no animal. The actions therefore test HasAnimal before they use the ID
    // in a query.
    return HasAnimal() ? Screen->qryAnimals->FieldByName("AnimalID")->AsInteger() : 0;
}

QString TIARMeasureTabs::AnimalText(const char* field) const
{
    if (!HasAnimal())
        return QString();
    // FindField gives nullptr for a column that the query does not have, where FieldByName would
    // raise an exception. No animal, no such column and a NULL value all end as empty text.
    TField* f = Screen->qryAnimals->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsString() : QString();
}

bool TIARMeasureTabs::ReadOnly() const
{
    return Screen->IsReadOnly();
}

// Refusing also shows a message, so the callers ask this last. The user then sees it only when a
// record is chosen and nothing else stands in the way.
bool TIARMeasureTabs::OwnRecord(int clientID) const
{
    if (clientID == CurrentClientID())
        return true;
    ShowInfoMessage(QStringLiteral("Transferred Animal"), QStringLiteral("Problem"), QStringLiteral("This animal has been transferred in and cannot be edited."), 1);
    return false;
}

TIARMeasureTabs::TGridRows& TIARMeasureTabs::RowsOf(TkxStringGrid* grid)
{
    for (TGridRows* rows : {&WeightRows, &TraitRows[0], &TraitRows[1], &BreedValueRows, &BreedIndexRows})
        if (rows->Grid == grid)
            return *rows;
    // A grid that belongs to none of the sets gets the weights' rows, because a reference has to
    // refer to something. A new grid must be added to the list above, or it would be drawn with
    // the colours of the weights.
    return WeightRows;
}

const TIARMeasureTabs::TGridRows& TIARMeasureTabs::RowsOf(TkxStringGrid* grid) const
{
    // Shares the lookup of the other version. The cast changes nothing, as the result is handed
    // out as const again.
    return const_cast<TIARMeasureTabs*>(this)->RowsOf(grid);
}

QColor TIARMeasureTabs::CellColour(TkxStringGrid* grid, int col, int row) const
{
    const TGridRows& rows = RowsOf(grid);
    const int i = row - 1;
    // An invalid colour tells the drawing code to use the normal text colour. That covers the
    // blank row and rows filled without colours, such as those of the breed indexes.
    if (i < 0 || i >= int(rows.Rows.size()) || col >= rows.Rows[i].Colours.size())
        return QColor();
    return rows.Rows[i].Colours[col];
}

// Goes from the grid's current row through RecordAt to the loaded record, so it is right after
// sorting and with hidden records too. The result is nullptr when no record is chosen, and it is
// valid only until the list is cleared or filled again.
const TWeightObj* TIARMeasureTabs::CurrentWeight() const
{
    const int i = WeightRows.RecordAt(grdWeights->Row());
    return i >= 0 && i < int(Weights.size()) ? Weights[i].Object.get() : nullptr;
}

const TTraitRecObj* TIARMeasureTabs::CurrentTrait(bool multiple) const
{
    // The list and the row set must be of the same kind, since the index from one is used in the
    // other.
    const TRecordList<TTraitRecObj>& list = multiple ? MultipleTraits : SingleTraits;
    const int i = TraitRows[multiple ? 1 : 0].RecordAt((multiple ? grdTraitsMultiple : grdTraitsSingle)->Row());
    return i >= 0 && i < int(list.size()) ? list[i].Object.get() : nullptr;
}

const TTraitRecObj* TIARMeasureTabs::CurrentBreedValue() const
{
    const int i = BreedValueRows.RecordAt(grdBreedValues->Row());
    return i >= 0 && i < int(BreedValues.size()) ? BreedValues[i].Object.get() : nullptr;
}

void TIARMeasureTabs::ApplyReadOnlyRule(TTabSheet* tab)
{
    // The rule is applied to the given tab only, so it is worked out again each time a tab is
    // filled. The handlers of weights and traits test ReadOnly once more, because a double click
    // does not pass through the disabled menu item.
    const bool on = !ReadOnly();
    if (tab == tsWeights) {
        btnAddWeight->SetEnabled(on);
        miEditWeight->SetEnabled(on);
        miDeleteWeight->SetEnabled(on);
    }
    for (int m = 0; m < 2; ++m)
        if (tab == (m ? tsTraitsMultiple : tsTraitsSingle)) {
            (m ? btnAddTraitMultiple : btnAddTraitSingle)->SetEnabled(on);
            miEditTrait[m]->SetEnabled(on);
            miDeleteTrait[m]->SetEnabled(on);
        }
    // Breed values: only a user who may write the register's administration follows the rule.
    if (tab == tsBreedValues && HasIARAdminWrite()) {
        btnAddBreedValue->SetEnabled(on);
        miEditBreedValue->SetEnabled(on);
        miDeleteBreedValue->SetEnabled(on);
    }
}

bool TIARMeasureTabs::Owns(const TTabSheet* tab) const
{
    return tab && (tab == tsWeights || tab == tsTraitsSingle || tab == tsTraitsMultiple || tab == tsBreedValues || tab == tsBreedIndexes);
}

// Tells the caller by the result whether the tab was one of these; a tab of another kind, or
// nullptr, is left untouched and gives false.
bool TIARMeasureTabs::FillTab(TTabSheet* tab)
{
    if (!Owns(tab))
        return false;
    ApplyReadOnlyRule(tab);
    if (tab == tsWeights)
        FillWeights();
    else if (tab == tsTraitsSingle)
        FillTraits(false);
    else if (tab == tsTraitsMultiple)
        FillTraits(true);
    else if (tab == tsBreedValues)
        FillBreedValues();
    else
        FillBreedIndexes();
    return true;
}

void TIARMeasureTabs::FillWeights()
{
    TCursorGuard busy;
    // The rows go first and the records after them. Both are cleared even without an animal, so
    // the grid ends up empty in that case.
    WeightRows.Rows.clear();
    Weights.clear();
    if (HasAnimal()) {
        LoadAnimalWeights(AnimalID(), Weights);
        TField* birthField = Screen->qryAnimals->FieldByName("BirthDate");
        // An unknown birth date becomes 0, which AgeDaysCellText answers with an empty age.
        const double birth = birthField->IsNull() ? 0 : double(birthField->AsDateTime());
        const QString vid = AnimalText("VisualID");
        const QString mobText = AnimalText("MobID");
        // An animal without a mob is passed on as -1.
        const int mobID = mobText.isEmpty() ? -1 : mobText.toInt();
        const QString mobCode = AnimalText("MobCode");
        for (int i = 0; i < int(Weights.size()); ++i) {
            const TWeightObj& w = *Weights[i].Object;
            // A hidden weighing gets no row but stays in the list. If the second of three is
            // hidden, the two rows carry the record indexes 0 and 2.
            if (!IsMeasureShown(w.BreedPlan, w.LambPlan, WeightFlags.BreedPlan, WeightFlags.LambPlan, WeightFlags.Others))
                continue;
            QString name = w.WeightName;
            // A weighing that has a name gets it worked out anew from the animal and the weighing
            // date, and the cell is blank if no weight type fits. A weighing without a name stays
            // as it is.
            if (!w.WeightName.trimmed().isEmpty()) {
                const int typeID = FindAgeWeightID(AnimalID(), vid, mobID, birth, w.TheDate, mobCode);
                name = typeID > 0 ? GetWeightName(typeID).trimmed() : QString();
            }
            TGridRows::TRow row;
            row.Record = i;
            row.Cells = {MeasureDateCell(w.TheDate), AgeDaysCellText(birth, w.TheDate), WeightCellText(w.Weight), w.Valid ? QString() : QStringLiteral("Yes"),
                         w.Comment, name};
            // One key for each cell, in the same order. The age is turned back into a number so
            // that it sorts by size; the columns with NaN sort by their text.
            row.Keys = {w.TheDate, row.Cells[1].isEmpty() ? MeasureNoKey() : row.Cells[1].toDouble(), w.Weight, MeasureNoKey(), MeasureNoKey(), MeasureNoKey()};
            // Red needs both conditions: the weighing is not valid and its range is to be applied.
            // An invalid weighing without a range stays blue and is marked only by "Yes" in the
            // Invalid column.
            const QColor weightColour = !w.Valid && w.ApplyRange ? QColor(Qt::red) : QColor(Qt::blue);
            row.Colours = {QColor(), QColor(), weightColour, QColor(Qt::blue), QColor(), QColor()};
            WeightRows.Rows.push_back(row);
        }
    }
    if (grdWeights->Cells(5, 0) != QLatin1String("IAR Weight Name"))
        grdWeights->SetCells(5, 0, QStringLiteral("IAR Weight Name"));
    // Called after the animal test and not inside it, so that having no animal also clears the
    // grid.
    WeightRows.Show();
    // The gain of the valid weighings shown, beside the tab's grid.
    std::vector<std::pair<TDateTime, double>> valid;
    // Goes through the rows rather than the records, so weighings hidden by the flags do not count
    // towards the gain, and neither do invalid ones.
    for (const TGridRows::TRow& row : WeightRows.Rows)
        if (const TWeightObj& w = *Weights[row.Record].Object; w.Valid)
            valid.emplace_back(w.TheDate, w.Weight);
    // With fewer than two usable weighings the text is empty, which also wipes the gain of the
    // previous animal.
    Screen->StatusBar1->Panels()[2]->SetText(DailyGainStatusText(valid));
}

void TIARMeasureTabs::FillTraits(bool multiple)
{
    TCursorGuard busy;
    const int m = multiple ? 1 : 0;
    TRecordList<TTraitRecObj>& list = multiple ? MultipleTraits : SingleTraits;
    TraitRows[m].Rows.clear();
    list.clear();
    if (HasAnimal()) {
        // The letter chooses the kind of trait to load. The filter goes along only for the
        // multiple traits, as the other tab has no filter box.
        LoadAnimalTraitRecords(AnimalID(), list, multiple ? QStringLiteral("M") : QStringLiteral("S"), multiple ? TraitFilter : QString());
        for (int i = 0; i < int(list.size()); ++i) {
            const TTraitRecObj& t = *list[i].Object;
            if (!IsMeasureShown(t.BreedPlan, t.LambPlan, TraitFlags[m].BreedPlan, TraitFlags[m].LambPlan, TraitFlags[m].Others))
                continue;
            TGridRows::TRow row;
            row.Record = i;
            row.Cells = {t.ItemName, MeasureDateCell(t.Date), TraitValueCellText(t), t.Valid ? QString() : QStringLiteral("Yes"), t.Comment};
            // Numbers and dates sort by value. Texts, yes/no values and a number that was not
            // entered have no key and sort by what the cell shows.
            const double valueKey = t.TypeIndex == 0 && t.Number != MeasureNoNumber ? t.Number : t.TypeIndex == 4 ? double(t.DateValue) : MeasureNoKey();
            row.Keys = {MeasureNoKey(), t.Date, valueKey, MeasureNoKey(), MeasureNoKey()};
            // Unlike the weights, any invalid trait value turns red, whether or not a range
            // applies.
            row.Colours = {QColor(), QColor(), t.Valid ? QColor(Qt::blue) : QColor(Qt::red), QColor(), QColor()};
            TraitRows[m].Rows.push_back(row);
        }
    }
    TraitRows[m].Show();
}

void TIARMeasureTabs::FillBreedValues()
{
    TCursorGuard busy;
    BreedValueRows.Rows.clear();
    BreedValues.clear();
    if (HasAnimal()) {
        LoadAnimalBreedValues(AnimalID(), BreedValues);
        for (int i = 0; i < int(BreedValues.size()); ++i) {
            const TTraitRecObj& b = *BreedValues[i].Object;
            TGridRows::TRow row;
            row.Record = i;
            row.Cells = {b.ItemName, MeasureDateCell(b.Date), FormatFloat(DecimalFormatMask(b.DecimalPlaces), b.Number), b.BreedName, AccuracyCellText(b.Accuracy),
                         b.Comment};
            // The accuracy sorts by its raw number, so a row showing "-" still has a key of -99 or
            // lower and comes before the real accuracies when ascending.
            row.Keys = {MeasureNoKey(), b.Date, b.Number, MeasureNoKey(), b.Accuracy, MeasureNoKey()};
            const QColor blue(Qt::blue);
            row.Colours = {blue, blue, !b.Valid && b.ApplyRange ? QColor(Qt::red) : blue, blue, blue, blue};
            BreedValueRows.Rows.push_back(row);
        }
    }
    BreedValueRows.Show();
}

void TIARMeasureTabs::FillBreedIndexes()
{
    TCursorGuard busy;
    BreedIndexRows.Rows.clear();
    BreedIndexes.clear();
    if (HasAnimal()) {
        LoadAnimalBreedIndexes(AnimalID(), BreedIndexes);
        for (int i = 0; i < int(BreedIndexes.size()); ++i) {
            const TBreedIndexRecObj& b = *BreedIndexes[i].Object;
            TGridRows::TRow row;
            row.Record = i;
            // The last date is shown with its time, unlike the dates on the other tabs.
            row.Cells = {b.LongName, double(b.LastDate) > 0 ? DateTimeToStr(b.LastDate) : QString(), BreedIndexCellText(b), b.Comment};
            // The value is text and may be "NULL". Only when it converts to a number does it
            // become a key; otherwise the row sorts by its text.
            bool ok = false;
            const double value = b.IndexValue.toDouble(&ok);
            row.Keys = {MeasureNoKey(), b.LastDate, ok ? value : MeasureNoKey(), MeasureNoKey()};
            BreedIndexRows.Rows.push_back(row);
        }
    }
    BreedIndexRows.Show();
}

// --- the actions ----------------------------------------------------------------------------------------

void TIARMeasureTabs::AddWeightClick()
{
    if (HasAnimal() && AddWeightRecord(AnimalID(), AnimalText("VisualID")))
        FillWeights();
    FillTraitFilterList();
}

void TIARMeasureTabs::EditWeightClick()
{
    const TWeightObj* w = CurrentWeight();
    if (!HasAnimal() || !w || ReadOnly() || !OwnRecord(w->ClientID))
        return;
    // Works on a copy, because the pointer leads into the list of loaded records and would dangle
    // if that list were cleared while the weight is being edited.
    const TWeightObj weight = *w;
    if (EditWeightRecord(AnimalID(), AnimalText("VisualID"), weight))
        FillWeights();
}

void TIARMeasureTabs::DeleteWeightClick()
{
    const TWeightObj* w = CurrentWeight();
    if (!HasAnimal() || !w || ReadOnly() || !OwnRecord(w->ClientID))
        return;
    // The record is still read from the loaded list here, so the grid may be filled again only
    // after the deletion.
    DeleteAnimalWeight(AnimalID(), *w);
    FillWeights();
}

void TIARMeasureTabs::AddTraitClick(bool multiple)
{
    // Runs on every way out of the method, so the filter's list is read again after a cancelled or
    // failed attempt as well.
    const auto refillFilter = qScopeGuard([this] { FillTraitFilterList(); });
    if (!HasAnimal() || ReadOnly())
        return;
    if (!AddTraitRecord(AnimalID(), AnimalText("VisualID"), multiple ? QStringLiteral("Multiple") : QStringLiteral("Single")))
        return;
    FillTraits(multiple);
    // Adding or editing a single trait also refreshes the animal's row in the register; multiple
    // traits leave that row alone.
    if (!multiple)
        Screen->RefreshCurrentAnimalRow();
}

void TIARMeasureTabs::EditTraitClick(bool multiple)
{
    const TTraitRecObj* t = CurrentTrait(multiple);
    if (!HasAnimal() || ReadOnly() || !t || !OwnRecord(t->ClientID))
        return;
    // A copy for the same reason as with the weights: the fill that follows destroys the record
    // that t points to.
    TTraitRecObj record = *t;
    if (!EditTraitRecord(AnimalID(), record, multiple ? QStringLiteral("Multiple") : QStringLiteral("Single"), AnimalText("VisualID")))
        return;
    FillTraits(multiple);
    if (!multiple)
        Screen->RefreshCurrentAnimalRow();
}

void TIARMeasureTabs::DeleteTraitClick(bool multiple)
{
    const TTraitRecObj* t = CurrentTrait(multiple);
    if (!HasAnimal() || ReadOnly() || !t || !OwnRecord(t->ClientID))
        return;
    // Must come before the fill, which frees the record being passed.
    DeleteAnimalTrait(AnimalID(), *t);
    FillTraits(multiple);
}

void TIARMeasureTabs::AddBreedValueClick()
{
    if (HasAnimal() && AddBreedValueRecord(AnimalID(), AnimalText("VisualID")))
        FillBreedValues();
}

void TIARMeasureTabs::EditBreedValueClick()
{
    const TTraitRecObj* b = CurrentBreedValue();
    if (!HasAnimal() || !b || ReadOnly())
        return;
    // Copied so that the values outlast a clearing of the loaded list.
    const TTraitRecObj record = *b;
    if (EditBreedValueRecord(AnimalID(), AnimalText("VisualID"), record))
        FillBreedValues();
}

void TIARMeasureTabs::DeleteBreedValueClick()
{
    const TTraitRecObj* b = CurrentBreedValue();
    if (!HasAnimal() || !b)
        return;
    // The index values are worked out separately, so the user is warned first. Any answer other
    // than Yes leaves the record alone.
    if (AskYesNoCancel(Screen->Caption(), QStringLiteral("Confirm"),
                       QStringLiteral("Deleting this breed value may affect breed index values.\r\rDo you want to delete this breed value?"), 4)
        != TavMsgYes)
        return;
    // ItemID of the record is the ID of the breed value here, as it is the trait's ID in a trait
    // record. It is read before FillBreedValues clears the list that b points into.
    ExecuteSQL(QStringLiteral("DELETE FROM SA_BreedValueRecs WHERE (AnimalID = :AnimalID) AND (BreedValueID = :BreedValueID)"),
               {{"AnimalID", AnimalID()}, {"BreedValueID", b->ItemID}});
    FillBreedValues();
}

bool TIARMeasureTabs::CanGenerateBreedIndexes() const
{
    // The calculation is given the animal's breed name, so an animal without one is ruled out
    // here, along with users who may not write the administration and a read-only register.
    return HasIARAdminWrite() && HasAnimal() && !AnimalText("BreedName").isEmpty() && !ReadOnly();
}

void TIARMeasureTabs::GenerateBreedIndexesClick()
{
    // Asked again at the click, since the menu item's state was set when the menu opened.
    if (!CanGenerateBreedIndexes())
        return;
    QString message;
    CalculateBreedIndexes(AnimalID(), AnimalText("VisualID"), AnimalText("BreedName"), AnimalText("Sex"), message);
    // Loads the index values again so that the grid shows what is stored after the calculation.
    FillBreedIndexes();
}
