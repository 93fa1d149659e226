/*
 * Builds the chooser for one category of graphs and starts the graph the user picks.
 * LoadGraphEntries turns the feature settings into rows, each pairing a packed text with an
 * opener, and TGraphs keeps them in FEntries. The list delegate paints straight from that vector,
 * and btnShowGraphClick indexes it with the table's current row, so table rows and FEntries must
 * stay in step. The number packed into a row's text points into the image list that the
 * constructor draws for the category. FCategory has to be set before LoadStrings, because rows,
 * pictures and caption all follow from it.
 */
#include "Reports/Graphs.h"

#include "Reports/CmonGraphs.h"
#include "Reports/GrossMarginGraph.h"
#include "Reports/HarvestIrriGraphs.h"
#include "Reports/HerbResGraph.h"
#include "Reports/LivestockGraphs.h"
#include "Reports/PastureGraphs.h"
#include "Reports/PdkYearGraph.h"
#include "Reports/RainfallGraphHooks.h"
#include "Reports/WUEGraphs.h"
#include "Reports/WoolGraphs.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/ImgList.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHeaderView>
#include <QPixmap>
#include <algorithm>
#include <functional>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// A rainfall graph as the rainfall library installed it, else the notice.
template <class... Args>
void RunRainGraph(const std::function<void(Args...)>& graph, Args... args)
{
    // Calling an empty std::function throws, so a hook that was not installed leads to the notice
    // instead. The callers fetch the hook inside their opener, so one installed after the list was
    // built is still found.
    if (graph)
        graph(args...);
    else
        ShowNotImplemented();
}

// The static lives inside the function, so it is built on first use and the setter works however
// early it is called. The reference lets the setter and the chooser row share one object.
std::function<void()>& SoilLeafTestGraphs()
{
    static std::function<void()> show;
    return show;
}

} // namespace

// A later call replaces the earlier routine, and passing an empty function brings the notice back.
void SetSoilLeafTestGraphs(std::function<void()> show)
{
    SoilLeafTestGraphs() = std::move(show);
}

namespace {

// The user's term for a paddock, as read at start.
QString UserPaddockTerm()
{
    return PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm;
}

// The first name that is not empty wins: LivestockUnitName, then the program option, then the
// plain "LU".
QString LivestockUnitTerm()
{
    if (!LivestockUnitName.isEmpty())
        return LivestockUnitName;
    return ProgramOptions.DSEName.isEmpty() ? QStringLiteral("LU") : ProgramOptions.DSEName;
}

// The short rainfall unit: millimetres in the metric system, points otherwise.
QString RainUnitShort()
{
    return MetricFlag() ? QStringLiteral("mm") : QStringLiteral("pt");
}

// "$ / mm": money per unit of rain.
QString PerRainUnitText()
{
    // The unit goes in through arg first and the currency replaces "%s" afterwards, so a percent
    // sign in the currency text is never taken for a place marker.
    return QStringLiteral("%s / %1").arg(RainUnitShort()).replace(QStringLiteral("%s"), FormatSettings.CurrencyString);
}

// The water use efficiency yield unit without its value: weight per area per unit of rain.
QString WUEYieldText()
{
    // Without an area unit the text falls back to hectares, so a metric setup gives "Kg / Ha / mm"
    // rather than a gap between the slashes.
    const QString area = AreaUnitShort().isEmpty() ? QStringLiteral("Ha") : AreaUnitShort();
    return QStringLiteral("Kg / %1 / %2").arg(area, RainUnitShort());
}

// Puts the arguments into the "%s" markers from left to right, one marker for each argument.
// Surplus arguments are ignored, and surplus markers stay visible in the text, so the list at each
// call must match its template in count and order.
QString Fill(const char* text, const QStringList& args)
{
    QString s = QString::fromUtf8(text);
    for (const QString& a : args) {
        // The search starts again from the beginning each time. This works because the filled
        // markers are gone, but an argument that itself held "%s" would be filled by the next one.
        const int at = s.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        s.replace(at, 2, a);
    }
    return s;
}

} // namespace

// Cuts off the picture number first and then everything from the first tilde: "Feed Wedge~This bar
// chart...!KWD!7" gives "Feed Wedge".
QString GraphEntryTitle(const QString& text)
{
    return text.section(QStringLiteral("!KWD!"), 0, 0).section(QLatin1Char('~'), 0, 0);
}

// Only the first tilde separates title and description, so later ones stay in the description. A
// text without a tilde is all title and gives an empty description.
QString GraphEntryDescription(const QString& text)
{
    const QString body = text.section(QStringLiteral("!KWD!"), 0, 0);
    const int tilde = body.indexOf(QLatin1Char('~'));
    return tilde < 0 ? QString() : body.mid(tilde + 1);
}

// Reads what follows the "!KWD!" mark as a number. If the mark is missing or no number follows it,
// the row's own position serves as the picture number.
int GraphEntryPicture(const QString& text, int row)
{
    bool ok = false;
    const int picture = text.section(QStringLiteral("!KWD!"), 1).toInt(&ok);
    return ok ? picture : row;
}

// Rows whose feature is off are left out, so a row's position is no guide to its picture. With
// Chemicals off and Crops on, the harvest row moves up to position 2 but still carries picture 5.
// When adding a row, give it a number that exists in the category's image list. An unknown
// category gives an empty list.
std::vector<TGraphEntry> LoadGraphEntries(int category)
{
    std::vector<TGraphEntry> entries;
    const TProgramOptions& o = ProgramOptions;
    const QString paddock = UserPaddockTerm();
    const QString paddockLc = paddock.toLower();
    // Packs the picture number behind the text and stores the row only if its condition holds. The
    // text argument is built by the caller in either case, so it must be harmless to build for a
    // feature that is off.
    auto add = [&entries](bool when, const QString& text, int picture, std::function<void()> opener) {
        if (when)
            entries.push_back({text + QStringLiteral("!KWD!") + QString::number(picture), std::move(opener)});
    };
    switch (category) {
    case gcGeneral:
        add(true, Fill("Income and Expenses~Select one, all or several %s and see All Income and Expense Items as pie segments on a Pie Graph.", {paddockLc}), 0,
            [] { ShowPaddockIncomeExpenseGraph(); });
        add(true, Fill("Gross Margin Comparison~Select one, all or several %s and see the gross margins of each %s shown as bars on a Bar Graph.", {paddockLc, paddockLc}), 1,
            [] { ShowPaddockGrossMarginGraph(); });
        add(o.Chemicals, Fill("Herbicide Resistance~This bar chart shows the number of \"hits\" of selected herbicide group chemicals over selected years on selected %s ", {paddockLc}), 2,
            [] { ShowHerbicideResistanceSelector(); });
        add(o.Crops || o.Perennial, Fill("%s Harvest Deliveries~This bar chart shows the harvest deliveries from a %s between two dates. (Applicable to crops harvested over extended periods eg. Strawberries)", {paddock, paddockLc}), 5,
            [] { ShowHarvestGraph(); });
        // A plain if is used here so that the terminology lookup runs only when one of the two
        // tests is on. The lookup comes before Fill, so it sees the template and not the user's
        // paddock term. The temporary UTF-8 buffer lives until the whole call ends, and Fill
        // copies from it before that.
        if (o.SoilTests || o.LeafTests)
            add(true, Fill(TerminologyText(QStringLiteral("%s Soil && Leaf Tests~These graphs shows changes and comparisons of soil && leaf test results in %s.See also : Leaf && Sap Test graphs under Crop Graphs")).toUtf8().constData(), {paddock, paddockLc}), 6,
                [] {
                    // Tested when the row is opened, not when the list is built, so routines
                    // installed in between take effect.
                    if (SoilLeafTestGraphs())
                        SoilLeafTestGraphs()();
                    else
                        ShowNotImplemented();
                });
        add(o.Pasture, QStringLiteral("Feed Wedge~This bar chart shows your Paddock Pasture Covers at a selected date in descending order of available pasture."), 7,
            [] { ShowFeedWedgeGraph(); });
        // The crop category has a row with the same text; only the flag handed to
        // ShowIrrigationGraph and the picture number differ.
        add(o.Irrigation, QStringLiteral("Irrigation Records~This bar chart shows Irrigation Records applied over a selected Area for a selected Season."), 8,
            [] { ShowIrrigationGraph(false); });
        add(o.Pasture, QStringLiteral("Pasture Growth Rate~This line graph shows the change in pasture growth rates as recorded between two selected dates "), 3,
            [] { ShowPastureGrowthRateGraph(); });
        add(o.Pasture, QStringLiteral("Pasture Covers and TDM Production~This line graph shows the change in pasture covers and total dry matter production recorded between two selected dates "), 4,
            [] { ShowCumulativePGRGraph(); });
        break;
    case gcCrop: {
        // These two texts are built once because several rows below share them; in metric with a
        // dollar currency, perMm reads "$ / mm".
        const QString perMm = PerRainUnitText();
        const QString yield = WUEYieldText();
        add(true, QStringLiteral("Income and Expenses~Select one, all or several Crops and Varieties see Net Income and all Expense Items as pie segments on a Pie Graph."), 0,
            [] { ShowCropIncomeExpenseGraph(); });
        add(true, QStringLiteral("Cropped Areas Graph~This pie graph shows the areas cropped for each crop type for a season."), 1, [] { ShowAreaUsageGraph(); });
        add(true, QStringLiteral("Gross Margin Comparison~Select one, all or several Crops and Varieties and see the gross margins of each shown as bars on a Bar Graph."), 2,
            [] { ShowCropGrossMarginGraph(); });
        add(o.WUE, Fill("%s Available Water Comparison~This bar chart compares the Net %s Values of selected cropped areas for a season. ", {perMm, perMm}), 3,
            [] { ShowWUEGraph(1); });
        add(o.WUE, QStringLiteral("Percentage of Potential Yield~This bar chart compares crops Percentages of Potential Yield for selected cropped areas for a season. "), 4,
            [] { ShowWUEGraph(2); });
        add(o.WUE, Fill("Water Use Efficiency Comparison~This bar chart shows the Crop Yields in %s of Available Water for selected cropped areas for a season.", {yield}), 5,
            [] { ShowWUEGraph(3); });
        // This row needs the metric system as well as the water use option; the other water use
        // rows need only the option.
        add(o.WUE && MetricFlag(), Fill("Water Use Efficiency vs Yield~This line graph shows the Crop Yields in %s of Available Water for selected crops vs Yield over seasons.", {yield}), 6,
            [] { ShowWUEvsYieldGraphSelector(); });
        add(o.WUE, QStringLiteral("Available Water Comparison~This bar chart shows the effective water in mm. Available to selected cropped areas for a season."), 7,
            [] { ShowWUEGraph(4); });
        add(true, QStringLiteral("Crop Costs and Income vs Yields~This bar chart shows the costs and the income per harvest unit and the yield for selected crops for a season."), 8,
            [] { ShowCropCostsGraph(); });
        add(o.Cmon, QStringLiteral("Crop Monitoring Line Graphs ~These graphs show line graphs for selected monitoring items in a selected season for each selected crop ."), 9,
            [] { ShowCropMonitoringGraphSelector(1); });
        add(o.Cmon, QStringLiteral("Crop Monitoring Bar Graphs~These graphs show comparison bar graphs of selected monitoring items in a selected season."), 10,
            [] { ShowCropMonitoringGraphSelector(2); });
        if (o.LeafTests)
            add(true, TerminologyText(QStringLiteral("Leaf Test Results~These graphs show Leaf Test line graphs for selected test items in a selected season for each selected crop .")), 11,
                [] { ShowAnalysisGraphSelector(1); });
        add(o.Sap, QStringLiteral("Sap Test Results~These graphs show Sap Analysis line graphs for selected test items in a selected season for each selected crop ."), 12,
            [] { ShowAnalysisGraphSelector(2); });
        add(o.Irrigation, QStringLiteral("Irrigation Records~This bar chart shows Irrigation Records applied over a selected Area for a selected Season."), 13,
            [] { ShowIrrigationGraph(true); });
        break;
    }
    case gcRain: {
        // The deciles row needs the metric system and a crop cycle month of at most 5: month 5
        // shows it, month 6 hides it. Outside the metric system the setting is not even read.
        const bool deciles = MetricFlag() && GetConfigInteger(clPrivate, QStringLiteral("CropCycleMonth"), 1) <= 5;
        // The first row of the category uses the last picture, number 8, which shows again that
        // row order and picture order are independent.
        add(o.DailyWeather, QStringLiteral("Daily Environmental Data~This line graph shows the various environmental data values recorded for a weather station "), 8,
            [] { RunRainGraph(RainfallGraphHooks().ShowDailyWeatherGraph); });
        add(true, QStringLiteral("Monthly Totals~This bar graph shows monthly totals for a selected rainfall station-year compared to long term averages or another years data"), 0,
            [] { RunRainGraph(RainfallGraphHooks().ShowMonthTotsGraph); });
        add(true, QStringLiteral("Cumulative Totals~This line graph shows monthly totals for a selected rainfall station-year compared to long term averages or another years data"), 1,
            [] { RunRainGraph(RainfallGraphHooks().ShowCumulativeMonthTotsGraph); });
        add(true, QStringLiteral("Monthly Rainfall Pattern over Years~This line chart shows a rainfall station's monthly totals for five year periods compared to long term averages. "), 2,
            [] { RunRainGraph(RainfallGraphHooks().ShowRainPatternGraph); });
        add(true, QStringLiteral("Annual Totals~This bar chart shows annual rainfall totals for a selected station over a span of selected years. "), 3,
            [] { RunRainGraph(RainfallGraphHooks().ShowAnnualTotsGraph); });
        add(true, QStringLiteral("Annual Totals for a Selected Month~This bar chart shows annual rainfall totals for a selected station over a span of selected years. "), 4,
            [] { RunRainGraph(RainfallGraphHooks().ShowAnnualMonthTotsGraph); });
        add(deciles, QStringLiteral("Deciles for Growing Season Rainfall~This line graph shows the 1, 5 and 9 rainfall deciles for a selected station plotted against a selected year"), 5,
            [] { RunRainGraph(RainfallGraphHooks().ShowDecilesGraph); });
        // The extra argument makes the template deduce a hook that takes a bool. The same hook
        // serves this row and the next, with true for cumulative and false for relative
        // frequencies.
        add(true, QStringLiteral("Cumulative Frequencies~This bar chart shows the cumulative frequencies of annual and monthly rainfallsfor a selected station based on the long term rainfall data."), 6,
            [] { RunRainGraph(RainfallGraphHooks().ShowRainFrequenciesGraph, true); });
        add(true, QStringLiteral("Relative Frequencies~This bar chart shows the relative frequencies (chance) of annual and monthly rainfallsfor a selected station based on the long term rainfall data."), 7,
            [] { RunRainGraph(RainfallGraphHooks().ShowRainFrequenciesGraph, false); });
        break;
    }
    case gcLivestock:
        // The three markers take the capitalised paddock term, the livestock unit and the
        // lower-case paddock term, in that order.
        add(true, Fill("%s Grazing Histories~This bar graph shows monthly %s grazing days/unit area totals for selected %s for a 12 month period also showing monthly rainfall.", {paddock, LivestockUnitTerm(), paddockLc}), 0,
            [] { ShowGrazingHistoryGraph(); });
        add(true, Fill("Grazing Histories Comparison~This bar graph compares %s grazing days/unit area totals for selected %s for a 12 month period.", {LivestockUnitTerm(), paddockLc}), 1,
            [] { ShowGrazingComparisonGraph(); });
        add(true, QStringLiteral("Age-Sex Numbers~This bar graph shows stacked bars of age groups and their tallies for selected cateogries"), 2,
            [] { ShowAgeSexGraph(); });
        add(o.WoolSystem, QStringLiteral("Wool History Graphs~These graphs show Wool Micron, Yield, Cuts Per Head and Returns per Kilogram and per Head over all years"), 3,
            [] { ShowWoolGraphs(); });
        break;
    default:
        break;
    }
    return entries;
}

namespace {

// Draws the rows: the category's picture, then the bold title and the description below it.
class TGraphListDelegate : public QStyledItemDelegate {
public:
    // The form is passed as the parent because a table does not take ownership of its delegate;
    // the parent deletes it.
    explicit TGraphListDelegate(TGraphs* form) : QStyledItemDelegate(form), FForm(form) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The row number is checked against FEntries because the texts come from there and not
        // from table items, which are never created.
        const int row = index.row();
        if (row < 0 || row >= int(FForm->FEntries.size()))
            return;
        const QString& text = FForm->FEntries[row].Text;
        // The view hands the same painter to cell after cell, so the pen and font set below must
        // be undone by the restore at the end.
        painter->save();
        // The base class does not paint here, so the whole cell has to be filled first, in the
        // highlight colour or in white.
        painter->fillRect(option.rect, (option.state & QStyle::State_Selected) ? option.palette.highlight() : QBrush(Qt::white));
        if (index.column() == 0) {
            const TImageList* images = FForm->CategoryImages();
            const int picture = GraphEntryPicture(text, row);
            // A picture number outside the list leaves the cell blank instead of reading past the
            // end.
            if (images && picture >= 0 && picture < images->Count())
                painter->drawPixmap(option.rect.topLeft(), images->GetBitmap(picture));
        } else {
            QRect r = option.rect.adjusted(3, 4, -20, 0);
            const QPen pen((option.state & QStyle::State_Selected) ? option.palette.highlightedText().color() : QColor(Qt::black));
            painter->setPen(pen);
            QFont bold(QStringLiteral("Arial"), 11);
            bold.setBold(true);
            painter->setFont(bold);
            painter->drawText(r, Qt::TextWordWrap, GraphEntryTitle(text));
            // Moves the title's rectangle 12 pixels right and 20 down for the description. The
            // title rectangle ended 20 pixels short of the cell's right edge, so the description
            // still ends 8 pixels short of it.
            r.translate(12, 20);
            painter->setFont(QFont(QStringLiteral("Arial"), 8));
            painter->drawText(r, Qt::TextWordWrap, GraphEntryDescription(text));
        }
        painter->restore();
    }

private:
    TGraphs* FForm;
};

} // namespace

namespace {

// The chooser's pictures: a small drawing of each graph's kind, 100 x 70 pixels. Kinds: p pie,
// b bars, g grouped bars, s stacked bars, w bars from the highest down, l lines, m bars with a line.
QPixmap GraphPicture(char kind, int seed)
{
    // The drawing depends only on kind and seed, so a picture looks the same on each run. Sample
    // heights run from 12 to 49 pixels, which fits the 54-pixel plot: with seed 0, position 1
    // gives 12 + 37 = 49 and position 2 gives 12 + 74 % 38 = 48.
    QPixmap picture(100, 70);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(160, 160, 160));
    // Qt draws an outline one pixel larger than the given size, so 99 by 69 reaches the last
    // column and row of the picture.
    p.drawRect(0, 0, 99, 69);
    const QRect plot(10, 8, 82, 54);
    p.setPen(Qt::black);
    // A pie has no axes; the other kinds get a base line and a left line.
    if (kind != 'p') {
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        p.drawLine(plot.bottomLeft(), plot.topLeft());
    }
    // Heights that differ from picture to picture.
    const auto height = [seed](int i) { return 12 + ((i * 37 + seed * 23) % 38); };
    switch (kind) {
    case 'p': {
        const QRect pie(22, 6, 56, 56);
        // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. 90 *
        // 16 therefore starts at the top, and the negative spans below run clockwise.
        int start = 90 * 16;
        // The spans must add up to a full circle: 130 + 80 + 60 + 50 + 40 = 360.
        const int spans[] = {130, 80, 60, 50, 40};
        for (int i = 0; i < 5; ++i) {
            p.setBrush(TChart::PaletteColor(i + seed));
            p.drawPie(pie, start, -spans[i] * 16);
            start -= spans[i] * 16;
        }
        break;
    }
    case 'l':
    case 'm': {
        // The bars are drawn before the line so that the line lies on top of them.
        if (kind == 'm')
            for (int i = 0; i < 7; ++i) {
                const int h = height(i);
                p.fillRect(QRect(plot.left() + 4 + i * 11, plot.bottom() - h, 8, h), TChart::PaletteColor(seed));
            }
        // The mixed kind gets one line over its bars, the pure line kind gets two. The pen is set
        // per line, so each has its own palette colour.
        for (int line = 0; line < (kind == 'm' ? 1 : 2); ++line) {
            p.setPen(QPen(TChart::PaletteColor(seed + line + 1), 2));
            QPointF last;
            for (int i = 0; i < 8; ++i) {
                // The second line reads the heights three positions further on, which keeps it
                // from covering the first.
                const QPointF point(plot.left() + 2 + i * 11, plot.bottom() - height(i + line * 3));
                // The first point has no predecessor, so drawing starts with the second one.
                if (i > 0)
                    p.drawLine(last, point);
                last = point;
            }
        }
        break;
    }
    // Handles the bar kinds, and any letter without a case of its own comes out as plain bars.
    // Seven bars, 8 wide and 11 apart, end 78 pixels into the 82-pixel plot.
    default: {
        std::vector<int> heights;
        for (int i = 0; i < 7; ++i)
            heights.push_back(height(i));
        if (kind == 'w')
            std::sort(heights.begin(), heights.end(), std::greater<int>());
        for (int i = 0; i < 7; ++i) {
            const int x = plot.left() + 4 + i * 11;
            if (kind == 's') {
                // Splits the height in two for the stack: 49 gives 24 below and 49 - 24 = 25
                // above. Subtracting instead of halving twice keeps the odd pixel, so the parts
                // meet without a gap.
                const int low = heights[size_t(i)] / 2;
                p.fillRect(QRect(x, plot.bottom() - low, 8, low), TChart::PaletteColor(0));
                p.fillRect(QRect(x, plot.bottom() - heights[size_t(i)], 8, heights[size_t(i)] - low), TChart::PaletteColor(1));
            } else if (kind == 'g') {
                p.fillRect(QRect(x, plot.bottom() - heights[size_t(i)], 4, heights[size_t(i)]), TChart::PaletteColor(seed));
                // The two bars of a group share the 8-pixel slot at 4 pixels each, and the second
                // takes its height from four positions further on.
                const int other = height(i + 4);
                p.fillRect(QRect(x + 4, plot.bottom() - other, 4, other), TChart::PaletteColor(seed + 1));
            } else {
                p.fillRect(QRect(x, plot.bottom() - heights[size_t(i)], 8, heights[size_t(i)]), TChart::PaletteColor(seed));
            }
        }
        break;
    }
    }
    return picture;
}

// A letter's position in the string becomes both its picture number and its seed. Inserting a
// letter in the middle therefore shifts the numbers of all the pictures after it.
void AddGraphPictures(TImageList* list, const char* kinds)
{
    for (int i = 0; kinds[i]; ++i)
        list->Add(GraphPicture(kinds[i], i));
}

} // namespace

TGraphs::TGraphs(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("Graphs"))
{
    SetCaption(QStringLiteral("Graphs"));
    SetHelpContext(12003);
    SetClientWidth(420);
    SetClientHeight(440);
    Panel2 = new TPanel(this, QStringLiteral("Panel2"), QStringLiteral("Select Graph"));
    Panel2->SetAlign(alTop);
    Panel2->SetHeight(34);
    GraphList = new QTableWidget(this);
    GraphList->setObjectName(QStringLiteral("GraphList"));
    GraphList->setColumnCount(2);
    // The two columns take 385 of the table's 404 pixels, leaving room for the vertical scroll
    // bar, which is kept on.
    GraphList->setColumnWidth(0, 100);
    GraphList->setColumnWidth(1, 285);
    GraphList->horizontalHeader()->hide();
    GraphList->verticalHeader()->hide();
    // The row height equals the picture height, and the first column equals the picture width, so
    // a picture fills its cell exactly.
    GraphList->verticalHeader()->setDefaultSectionSize(70);
    GraphList->setSelectionBehavior(QAbstractItemView::SelectRows);
    GraphList->setSelectionMode(QAbstractItemView::SingleSelection);
    GraphList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GraphList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GraphList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GraphList->setStyleSheet(QStringLiteral("background: white"));
    GraphList->setItemDelegate(new TGraphListDelegate(this));
    GraphList->setGeometry(8, 40, 404, 350);
    btnShowGraph = new TButton(paKeyButtons, QStringLiteral("btnShowGraph"), QStringLiteral("Show Graph..."));
    btnShowGraph->SetBounds(8, 6, 100, 25);
    // Choosing a graph does not close the form, so OK has no role here and Cancel becomes the
    // Close button.
    btOK->SetVisible(false);
    btCancel->SetCaption(QStringLiteral("Close"));
    btCancel->SetModalResult(mrCancel);
    // Goes through the addresses of the four members so that one loop can create and size them.
    // The size is set before pictures are added below.
    for (TImageList** list : {&PdkYearImageList, &CropYearImageList, &RainfallImageList, &LSImageList}) {
        *list = new TImageList(this);
        (*list)->SetSize(100, 70);
    }
    PdkYearImageList->SetName(QStringLiteral("PdkYearImageList"));
    CropYearImageList->SetName(QStringLiteral("CropYearImageList"));
    RainfallImageList->SetName(QStringLiteral("RainfallImageList"));
    LSImageList->SetName(QStringLiteral("LSImageList"));
    // The strings must be as long as the picture numbers in LoadGraphEntries require: here nine
    // letters for 0 to 8, with "w" at 7 for the feed wedge. The crop string has fourteen, the
    // rainfall string nine and the livestock string four.
    AddGraphPictures(PdkYearImageList, "pbglmblwb");
    AddGraphPictures(CropYearImageList, "ppbbbblbglgllb");
    AddGraphPictures(RainfallImageList, "gllbblbbl");
    AddGraphPictures(LSImageList, "mbsl");
    btnShowGraph->OnClick = [this](TObject*) { btnShowGraphClick(); };
    // An exception must not travel through Qt's signal delivery, so it is caught here and passed
    // to the application's handler.
    QObject::connect(GraphList, &QTableWidget::cellDoubleClicked, GraphList, [this] {
        try {
            btnShowGraphClick();
        } catch (...) {
            Application->HandleException(this);
        }
    });
    DoCreate();
}

TGraphs::~TGraphs() = default;

// The delegate asks for this on each picture cell. A category that is not listed uses the
// livestock pictures, just as LoadStrings gives it the livestock caption.
TImageList* TGraphs::CategoryImages() const
{
    switch (FCategory) {
    case gcGeneral: return PdkYearImageList;
    case gcCrop: return CropYearImageList;
    case gcRain: return RainfallImageList;
    default: return LSImageList;
    }
}

void TGraphs::LoadStrings()
{
    // The entries are replaced before the row count changes, so a repaint caused by the new count
    // already finds the new texts.
    FEntries = LoadGraphEntries(FCategory);
    GraphList->setRowCount(int(FEntries.size()));
    // Selecting the first row lets the button work at once. An empty list keeps no selection, and
    // btnShowGraphClick then does nothing.
    if (!FEntries.empty())
        GraphList->setCurrentCell(0, 1);
    QString word;
    // Only the paddock word follows the user's own term; the crop category, for example, reads
    // "Select Crop Graph...".
    switch (FCategory) {
    case gcGeneral: word = UserPaddockTerm(); break;
    case gcCrop: word = QStringLiteral("Crop"); break;
    case gcRain: word = QStringLiteral("Rain"); break;
    default: word = QStringLiteral("Livestock"); break;
    }
    Panel2->SetCaption(QStringLiteral("Select %1 Graph...").arg(word));
}

void TGraphs::btnShowGraphClick()
{
    // The current row is -1 when nothing is selected.
    const int row = GraphList->currentRow();
    if (row < 0 || row >= int(FEntries.size()))
        return;
    PushBusyCursor();
    // The guard resets the cursor when the opener returns and also when it throws.
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    if (FEntries[row].Opener)
        FEntries[row].Opener();
}

// The rows are worked out once per opening, so a changed feature setting shows the next time the
// chooser is opened. The form is a local object and lasts until ShowModal returns.
void ShowGraphList(int Category)
{
    TGraphs chooser;
    chooser.FCategory = Category;
    chooser.LoadStrings();
    chooser.ShowModal();
}
