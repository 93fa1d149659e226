#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

// --- fonts, pens, brushes ------------------------------------------------------------------------

QFont TChartFont::ToQFont() const
{
    QFont f(Name == QLatin1String("Arial") ? QStringLiteral("Liberation Sans") : Name);
    f.setPointSizeF(Size > 0 ? Size : 8);
    f.setBold(Bold);
    f.setItalic(Italic);
    return f;
}

namespace {

Qt::PenStyle QtPenStyle(TChartPenStyle s)
{
    switch (s) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    case psSolid: break;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle QtBrushStyle(TChartBrushStyle s)
{
    switch (s) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    case bsSolid: break;
    }
    return Qt::SolidPattern;
}

QPen MakePen(const TChartPen& pen, const QColor& fallback)
{
    if (!pen.Visible || pen.Style == psClear)
        return QPen(Qt::NoPen);
    QPen p(pen.Color.isValid() ? pen.Color : fallback);
    p.setWidth(pen.Width);
    p.setStyle(QtPenStyle(pen.Style));
    return p;
}

QBrush MakeBrush(const TChartBrush& brush, const QColor& color)
{
    return QBrush(brush.Color.isValid() ? brush.Color : color, QtBrushStyle(brush.Style));
}

// The legend entry of one point: its label (its value when it has none) with the value or share the
// legend's text style adds.
QString LegendPointText(const TChartLegend& legend, TChartSeries* s, int i)
{
    const QString value = FormatFloat(s->Marks.ValueFormat, s->YValue(i));
    const double total = s->Total();
    const QString percent = FormatFloat(s->Marks.PercentFormat, total == 0 ? 0 : s->YValue(i) / total * 100);
    const QString label = s->Label(i).isEmpty() ? value : s->Label(i);
    switch (legend.TextStyle) {
    case ltsLeftValue: return value + QLatin1Char(' ') + label;
    case ltsRightValue: return label + QLatin1Char(' ') + value;
    case ltsLeftPercent: return percent + QLatin1Char(' ') + label;
    case ltsRightPercent: return label + QLatin1Char(' ') + percent;
    case ltsPlain: break;
    }
    return label;
}

QString HtmlEscape(const QString& s)
{
    return s.toHtmlEscaped();
}

// Round steps (1, 2, 2.5, 5 times a power of ten) about a fifth of the range apart.
double NiceStep(double range)
{
    if (range <= 0)
        return 1;
    const double raw = range / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * mag)
            return m * mag;
    return 10 * mag;
}

struct Range {
    double min = 0;
    double max = 0;
    bool any = false;
    void Add(double v)
    {
        if (!any) {
            min = max = v;
            any = true;
        } else {
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
};

// Steps of date axes, in days: a day, two days, a week, a fortnight, a month, two months, a quarter,
// half a year, a year and longer.
double DateStep(double range)
{
    for (double d : {1.0, 2.0, 7.0, 14.0, 30.4375, 60.875, 91.3125, 182.625, 365.25, 730.5, 1826.25})
        if (range / d <= 8)
            return d;
    return 3652.5;
}

// The axis range: manual ends where set, else the data's range widened to round steps (dates: the
// data's own range, with date-sized steps).
void ResolveRange(const TChartAxis& axis, Range data, bool fromZero, double& lo, double& hi, double& step,
                  bool dates = false)
{
    if (dates && data.any) {
        lo = (!axis.Automatic || !axis.AutomaticMinimum) ? axis.Minimum : data.min;
        hi = (!axis.Automatic || !axis.AutomaticMaximum) ? axis.Maximum : data.max;
        if (hi <= lo)
            hi = lo + 1;
        step = axis.Increment > 0 ? axis.Increment : DateStep(hi - lo);
        return;
    }
    if (!data.any) {
        data.min = 0;
        data.max = 1;
    }
    if (fromZero) {
        data.min = std::min(0.0, data.min);
        data.max = std::max(0.0, data.max);
    }
    if (data.max == data.min) {
        data.max += 1;
        if (!fromZero)
            data.min -= 1;
    }
    const bool manualMin = !axis.Automatic || !axis.AutomaticMinimum;
    const bool manualMax = !axis.Automatic || !axis.AutomaticMaximum;
    step = axis.Increment > 0 ? axis.Increment
                              : NiceStep((manualMax ? axis.Maximum : data.max) - (manualMin ? axis.Minimum : data.min));
    lo = manualMin ? axis.Minimum : std::floor(data.min / step) * step;
    hi = manualMax ? axis.Maximum : std::ceil(data.max / step) * step;
    if (hi <= lo)
        hi = lo + step;
}

QString AxisLabel(const TChartAxis& axis, double v, bool dates)
{
    if (dates)
        return FormatDateTime(axis.DateTimeFormat.isEmpty() ? FormatSettings.ShortDateFormat : axis.DateTimeFormat, v);
    if (std::fabs(v) < 1e-12)
        v = 0;
    return FormatFloat(axis.AxisValuesFormat.isEmpty() ? QStringLiteral("0.###") : axis.AxisValuesFormat, v);
}

// An axis whose labels are written by the model's own formats.
QCategoryAxis* MakeValueAxis(const TChartAxis& axis, const Range& data, bool fromZero, bool dates)
{
    double lo, hi, step;
    ResolveRange(axis, data, fromZero, lo, hi, step, dates);
    // An increment too small for the range (a day over a season) labels every few increments, so
    // that the labels do not run into each other.
    const int maxLabels = 60;
    if (step > 0 && (hi - lo) / step > maxLabels)
        step *= std::ceil((hi - lo) / step / maxLabels);
    auto* a = new QCategoryAxis;
    a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    a->setStartValue(lo);
    QStringList used;
    const int maxTicks = 200;
    int n = 0;
    auto add = [&](double v) {
        QString label = AxisLabel(axis, v, dates);
        if (axis.LabelsMultiLine)
            label.replace(QLatin1Char(' '), QLatin1String("<br>"));
        while (used.contains(label))
            label += QChar(0x200B); // the axis needs distinct labels
        used << label;
        a->append(label, v);
    };
    if (dates && step >= 28 && axis.RoundFirstLabel) {
        // Month steps stand on the first of the month.
        const int months = std::max(1, int(std::lround(step / 30.4375)));
        TDateTime v = StartOfTheMonth(lo);
        if (v < lo - 1e-9)
            v = IncMonth(v, 1);
        for (; v <= hi + 1e-9 && n < maxTicks; v = IncMonth(v, months), ++n)
            add(v);
    } else {
        const double first = !axis.RoundFirstLabel ? lo : dates ? std::ceil(lo - 1e-9) : std::ceil(lo / step - 1e-9) * step;
        for (double v = first; v <= hi + step * 1e-9 && n < maxTicks; v += step, ++n)
            add(v);
    }
    a->setRange(lo, hi);
    return a;
}

void StyleAxis(QAbstractAxis* a, const TChartAxis& axis)
{
    a->setVisible(axis.Visible);
    a->setTitleText(axis.Title);
    a->setTitleVisible(!axis.Title.isEmpty());
    a->setTitleFont(axis.TitleFont.ToQFont());
    a->setTitleBrush(axis.TitleFont.Color);
    a->setLabelsFont(axis.LabelsFont.ToQFont());
    a->setLabelsBrush(axis.LabelsFont.Color);
    a->setLabelsAngle(-axis.LabelsAngle);
    a->setGridLineVisible(axis.Grid);
}

} // namespace

// --- axes and series -----------------------------------------------------------------------------

void TChartAxis::SetMinMax(double min, double max)
{
    Automatic = false;
    AutomaticMinimum = false;
    AutomaticMaximum = false;
    Minimum = min;
    Maximum = max;
}

TChartSeries::~TChartSeries() = default;

int TChartSeries::Add(double y, const QString& label, const QColor& color)
{
    TChartValue v;
    v.X = double(FValues.size());
    v.Y = y;
    v.Label = label;
    v.Color = color;
    FValues.push_back(v);
    return int(FValues.size()) - 1;
}

int TChartSeries::AddXY(double x, double y, const QString& label, const QColor& color)
{
    const int i = Add(y, label, color);
    FValues[size_t(i)].X = x;
    FValues[size_t(i)].HasX = true;
    return i;
}

int TChartSeries::AddNull(const QString& label)
{
    const int i = Add(0, label);
    FValues[size_t(i)].Null = true;
    return i;
}

int TChartSeries::AddNullXY(double x, const QString& label)
{
    const int i = AddXY(x, 0, label);
    FValues[size_t(i)].Null = true;
    return i;
}

void TChartSeries::Delete(int index)
{
    if (index >= 0 && index < Count())
        FValues.erase(FValues.begin() + index);
}

void TChartSeries::Clear()
{
    FValues.clear();
}

const TChartValue& TChartSeries::Value(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FValues[size_t(index)];
}

TChartValue& TChartSeries::Value(int index)
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FValues[size_t(index)];
}

QColor TChartSeries::ValueColor(int index) const
{
    const TChartValue& v = Value(index);
    if (v.Color.isValid())
        return v.Color;
    if (ColorEachPoint)
        return TChart::PaletteColor(index);
    return SeriesColor;
}

double TChartSeries::Total() const
{
    double t = 0;
    for (const TChartValue& v : FValues)
        if (!v.Null)
            t += v.Y;
    return t;
}

double TChartSeries::MinY() const
{
    double m = 0;
    bool any = false;
    for (const TChartValue& v : FValues)
        if (!v.Null) {
            m = any ? std::min(m, v.Y) : v.Y;
            any = true;
        }
    return m;
}

double TChartSeries::MaxY() const
{
    double m = 0;
    bool any = false;
    for (const TChartValue& v : FValues)
        if (!v.Null) {
            m = any ? std::max(m, v.Y) : v.Y;
            any = true;
        }
    return m;
}

QString TChartSeries::MarkText(int index)
{
    const TChartValue& v = Value(index);
    if (v.Null)
        return QString();
    const QString value = FormatFloat(Marks.ValueFormat, v.Y);
    const double total = Total();
    const QString percent = FormatFloat(Marks.PercentFormat, total == 0 ? 0 : v.Y / total * 100);
    QString text;
    switch (Marks.Style) {
    case smsValue: text = value; break;
    case smsPercent: text = percent; break;
    case smsLabel: text = v.Label.isEmpty() ? value : v.Label; break;
    case smsLabelPercent: text = v.Label.isEmpty() ? percent : v.Label + QLatin1Char(' ') + percent; break;
    case smsLabelValue: text = v.Label.isEmpty() ? value : v.Label + QLatin1Char(' ') + value; break;
    case smsXValue:
        text = XValuesDateTime ? DateToStr(v.X) : FormatFloat(Marks.ValueFormat, v.X);
        break;
    }
    if (OnGetMarkText)
        OnGetMarkText(*this, index, text);
    return text;
}

TPieSeries::TPieSeries()
{
    ColorEachPoint = true;
    Marks.Visible = true;
    Marks.Style = smsLabelPercent;
}

// --- the chart -----------------------------------------------------------------------------------

TChart::TChart()
{
    BackWallColor = QColor(Qt::transparent);
}

TChart::~TChart() = default;

QColor TChart::PaletteColor(int index)
{
    static const QColor palette[] = {QColor(255, 0, 0),     QColor(0, 128, 0),   QColor(255, 255, 0),
                                     QColor(0, 0, 255),     QColor(255, 128, 0), QColor(128, 0, 128),
                                     QColor(0, 128, 128),   QColor(128, 0, 0),   QColor(0, 255, 0),
                                     QColor(128, 128, 128), QColor(255, 0, 255), QColor(0, 0, 128),
                                     QColor(128, 128, 0),   QColor(0, 255, 255), QColor(192, 192, 192)};
    const int n = int(sizeof palette / sizeof palette[0]);
    return palette[((index % n) + n) % n];
}

void TChart::Adopt(std::unique_ptr<TChartSeries> series, const QString& name)
{
    series->FChart = this;
    series->Name = name.isEmpty() ? QStringLiteral("Series%1").arg(FSeries.size() + 1) : name;
    if (series->Title.isEmpty())
        series->Title = series->Name;
    if (!series->SeriesColor.isValid())
        series->SeriesColor = PaletteColor(int(FSeries.size()));
    FSeries.push_back(std::move(series));
}

TChartSeries* TChart::Series(int index) const
{
    if (index < 0 || index >= SeriesCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FSeries[size_t(index)].get();
}

TChartSeries* TChart::FindSeries(const QString& name) const
{
    for (const auto& s : FSeries)
        if (s->Name.compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

void TChart::RemoveSeries(TChartSeries* series)
{
    for (auto it = FSeries.begin(); it != FSeries.end(); ++it)
        if (it->get() == series) {
            FSeries.erase(it);
            return;
        }
}

void TChart::FreeAllSeries()
{
    FSeries.clear();
}

TChartAxis& TChart::Axis(TChartAxisPlace place)
{
    switch (place) {
    case apLeft: return LeftAxis;
    case apRight: return RightAxis;
    case apTop: return TopAxis;
    case apDepth: return DepthAxis;
    case apBottom: break;
    }
    return BottomAxis;
}

namespace {

// The Qt series that show each model series, and where each point's mark stands (in the values of
// that Qt series' axes; none for empty points).
struct BuiltChart {
    std::unique_ptr<QChart> chart;
    struct Link {
        TChartSeries* model;
        QAbstractSeries* series;
        std::vector<std::optional<QPointF>> marks;
        bool horizontal;
    };
    std::vector<Link> links;
};

BuiltChart Build(TChart& model)
{
    BuiltChart built;
    built.chart = std::make_unique<QChart>();
    QChart* chart = built.chart.get();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    if (chart->layout())
        chart->layout()->setContentsMargins(0, 0, 0, 0);

    if (model.Title.Visible && !model.Title.Text.isEmpty()) {
        QStringList lines;
        for (const QString& l : model.Title.Text)
            lines << HtmlEscape(l);
        chart->setTitle(lines.join(QLatin1String("<br>")));
        chart->setTitleFont(model.Title.Font.ToQFont());
        chart->setTitleBrush(model.Title.Font.Color);
    }
    if (model.Gradient.Visible) {
        QLinearGradient g;
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        switch (model.Gradient.Direction) {
        case gdTopBottom: g.setStart(0, 0); g.setFinalStop(0, 1); break;
        case gdBottomTop: g.setStart(0, 1); g.setFinalStop(0, 0); break;
        case gdLeftRight: g.setStart(0, 0); g.setFinalStop(1, 0); break;
        case gdRightLeft: g.setStart(1, 0); g.setFinalStop(0, 0); break;
        }
        g.setColorAt(0, model.Gradient.StartColor);
        g.setColorAt(1, model.Gradient.EndColor);
        chart->setBackgroundBrush(g);
    } else {
        chart->setBackgroundBrush(model.Color);
    }
    chart->setPlotAreaBackgroundVisible(model.BackWallColor.alpha() > 0);
    chart->setPlotAreaBackgroundBrush(model.BackWallColor);

    QLegend* legend = chart->legend();
    legend->setVisible(model.Legend.Visible);
    switch (model.Legend.Alignment) {
    case laLeft: legend->setAlignment(Qt::AlignLeft); break;
    case laRight: legend->setAlignment(Qt::AlignRight); break;
    case laTop: legend->setAlignment(Qt::AlignTop); break;
    case laBottom: legend->setAlignment(Qt::AlignBottom); break;
    }
    legend->setFont(model.Legend.Font.ToQFont());
    legend->setLabelColor(model.Legend.Font.Color);
    if (model.Legend.TopPos > 0 && (model.Legend.Alignment == laLeft || model.Legend.Alignment == laRight))
        legend->setContentsMargins(0, model.Legend.TopPos, 0, 0);

    std::vector<TBarSeries*> bars, hbars;
    std::vector<TChartSeries*> xy;
    std::vector<TPieSeries*> pies;
    for (int i = 0; i < model.SeriesCount(); ++i) {
        TChartSeries* s = model.Series(i);
        if (!s->Active)
            continue;
        switch (s->Kind()) {
        case skBar: bars.push_back(static_cast<TBarSeries*>(s)); break;
        case skHorizBar: hbars.push_back(static_cast<TBarSeries*>(s)); break;
        case skLine:
        case skArea: xy.push_back(s); break;
        case skPie: pies.push_back(static_cast<TPieSeries*>(s)); break;
        }
    }

    // Pies stand alone; empty points are left out.
    for (TPieSeries* p : pies) {
        auto* pie = new QPieSeries;
        pie->setName(p->Title);
        pie->setPieStartAngle(p->RotationAngle);
        pie->setPieEndAngle(p->RotationAngle + 360);
        int biggest = -1;
        for (int i = 0; i < p->Count(); ++i)
            if (!p->IsNull(i) && (biggest < 0 || p->YValue(i) > p->YValue(biggest)))
                biggest = i;
        std::vector<int> shown;
        for (int i = 0; i < p->Count(); ++i) {
            if (p->IsNull(i))
                continue;
            auto* slice = new QPieSlice(p->Marks.Visible ? p->MarkText(i) : p->Label(i), std::max(0.0, p->YValue(i)));
            slice->setBrush(p->ValueColor(i));
            slice->setPen(QPen(Qt::black, 1));
            slice->setLabelVisible(p->Marks.Visible);
            slice->setLabelFont(p->Marks.Font.ToQFont());
            slice->setLabelBrush(p->Marks.Font.Color);
            if (i == biggest && p->ExplodeBiggest > 0) {
                slice->setExploded(true);
                slice->setExplodeDistanceFactor(p->ExplodeBiggest / 100.0);
            }
            pie->append(slice);
            shown.push_back(i);
        }
        chart->addSeries(pie);
        const QList<QLegendMarker*> markers = legend->markers(pie);
        for (int k = 0; k < markers.size() && k < int(shown.size()); ++k) {
            const int i = shown[size_t(k)];
            if (model.Legend.LegendStyle == lsSeries) {
                // One entry for the pie: its title.
                markers[k]->setLabel(p->Title);
                markers[k]->setVisible(k == 0 && p->ShowInLegend);
                continue;
            }
            markers[k]->setLabel(LegendPointText(model.Legend, p, i));
            markers[k]->setVisible(p->ShowInLegend && p->Value(i).ShowInLegend);
        }
        built.links.push_back({p, pie, {}, false});
    }

    // Categories of bar charts: the first label found at each index.
    auto categories = [](const std::vector<TBarSeries*>& group, const std::vector<TChartSeries*>& extra) {
        int count = 0;
        for (auto* s : group)
            count = std::max(count, s->Count());
        for (auto* s : extra)
            count = std::max(count, s->Count());
        QStringList cats;
        for (int i = 0; i < count; ++i) {
            QString label;
            for (auto* s : group)
                if (i < s->Count() && !s->Label(i).isEmpty()) {
                    label = s->Label(i);
                    break;
                }
            for (auto* s : extra)
                if (label.isEmpty() && i < s->Count() && !s->Label(i).isEmpty())
                    label = s->Label(i);
            if (label.isEmpty())
                label = QString::number(i + 1);
            while (cats.contains(label))
                label += QChar(0x200B);
            cats << label;
        }
        return cats;
    };

    auto barBrush = [](TBarSeries* b, const QColor& color, bool horizontal) {
        QBrush brush = MakeBrush(b->BarBrush, color);
        if (b->BarStyle == bsRectGradient && b->BarBrush.Style == bsSolid) {
            QLinearGradient g(0, 0, horizontal ? 1 : 0, horizontal ? 0 : 1);
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            g.setColorAt(0, color.lighter(160));
            g.setColorAt(1, color);
            brush = QBrush(g);
        }
        return brush;
    };

    // Bars standing on categories: one Qt bar series for the group (the first series decides how they
    // stand together), its values added to the range of its value axis.
    auto categoryBars = [&](const std::vector<TBarSeries*>& group, int count, bool horizontal, Range& values) {
        const TMultiBar multi = group.front()->MultiBar;
        const bool eachPoint = group.size() == 1 && (group.front()->ColorEachPoint || model.Legend.LegendStyle == lsValues);
        const bool stacked = multi == mbStacked || multi == mbStacked100 || eachPoint;
        QAbstractBarSeries* series = nullptr;
        if (multi == mbStacked100)
            series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalPercentBarSeries) : new QPercentBarSeries;
        else if (stacked)
            series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries) : new QStackedBarSeries;
        else
            series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries) : new QBarSeries;
        const double slot = std::clamp(group.front()->BarWidthPercent, 1, 100) / 100.0;
        series->setBarWidth(slot);
        std::vector<double> totals(size_t(count), 0), positive(size_t(count), 0), negative(size_t(count), 0);
        for (TBarSeries* b : group)
            for (int c = 0; c < b->Count() && c < count; ++c)
                if (!b->IsNull(c))
                    totals[size_t(c)] += std::fabs(b->YValue(c));
        int setIndex = 0;
        for (TBarSeries* b : group) {
            auto styleSet = [&](QBarSet* set, const QColor& color) {
                set->setBrush(barBrush(b, color, horizontal));
                set->setPen(MakePen(b->BarPen, Qt::black));
                set->setLabelFont(b->Marks.Font.ToQFont());
            };
            if (eachPoint) {
                // One set per point, so that every bar has its own colour and legend entry.
                for (int i = 0; i < b->Count(); ++i) {
                    auto* set = new QBarSet(b->Label(i).isEmpty() && model.Legend.TextStyle == ltsPlain
                                                ? QString::number(i + 1)
                                                : LegendPointText(model.Legend, b, i));
                    for (int c = 0; c < count; ++c)
                        set->append(c == i && !b->IsNull(i) ? b->YValue(i) : 0);
                    styleSet(set, b->ValueColor(i));
                    series->append(set);
                }
            } else {
                auto* set = new QBarSet(b->Title);
                for (int c = 0; c < count; ++c)
                    set->append(c < b->Count() && !b->IsNull(c) ? b->YValue(c) : 0);
                styleSet(set, b->SeriesColor);
                series->append(set);
            }
            BuiltChart::Link link{b, series, {}, horizontal};
            for (int c = 0; c < b->Count(); ++c) {
                if (b->IsNull(c) || c >= count) {
                    link.marks.emplace_back();
                    continue;
                }
                double v = b->YValue(c);
                double base = 0;
                if (multi == mbStacked100 && totals[size_t(c)] > 0)
                    v = v / totals[size_t(c)] * 100;
                if (stacked) {
                    double& run = (v >= 0 ? positive : negative)[size_t(c)];
                    base = run;
                    run += v;
                    values.Add(positive[size_t(c)]);
                    values.Add(negative[size_t(c)]);
                } else {
                    values.Add(v);
                }
                double x = c;
                if (!stacked && group.size() > 1)
                    x += (setIndex - (double(group.size()) - 1) / 2.0) * (slot / double(group.size()));
                link.marks.push_back(horizontal ? QPointF(base + v, x) : QPointF(x, base + v));
            }
            built.links.push_back(std::move(link));
            ++setIndex;
        }
        if (multi == mbStacked100) {
            values.Add(0);
            values.Add(100);
        }
        chart->addSeries(series);
        return series;
    };

    // Horizontal bars: categories on the left axis, values along the bottom.
    if (!hbars.empty()) {
        const QStringList cats = categories(hbars, {});
        Range values;
        QAbstractBarSeries* series = categoryBars(hbars, int(cats.size()), true, values);
        auto* catAxis = new QBarCategoryAxis;
        catAxis->append(cats);
        StyleAxis(catAxis, model.LeftAxis);
        catAxis->setGridLineVisible(false);
        QCategoryAxis* valAxis = MakeValueAxis(model.BottomAxis, values, true, false);
        StyleAxis(valAxis, model.BottomAxis);
        chart->addAxis(catAxis, Qt::AlignLeft);
        chart->addAxis(valAxis, Qt::AlignBottom);
        series->attachAxis(catAxis);
        series->attachAxis(valAxis);
    }

    // Vertical bars, lines and areas share the bottom axis and stand on the left or the right axis.
    if (bars.empty() && xy.empty())
        return built;
    // Bars given X values (dates, numbers) stand at them, as rectangles on a value axis; otherwise bars
    // stand on categories that lines and areas share by their point index.
    const bool positional = std::any_of(bars.begin(), bars.end(), [](TBarSeries* b) {
        for (int i = 0; i < b->Count(); ++i)
            if (b->Value(i).HasX)
                return true;
        return false;
    });
    bool dates = false;
    Range xs;
    for (TChartSeries* s : xy) {
        dates = dates || s->XValuesDateTime;
        for (int i = 0; i < s->Count(); ++i)
            xs.Add(s->XValue(i));
    }
    for (TBarSeries* b : bars)
        dates = dates || (positional && b->XValuesDateTime);
    Range left, right;
    bool leftZero = false, rightZero = false;
    struct Pending {
        QAbstractSeries* series;
        TVertAxis side;
    };
    std::vector<Pending> pending;
    auto rangeOf = [&](TVertAxis side) -> Range& { return side == aRightAxis ? right : left; };
    auto fromZero = [&](TVertAxis side) { (side == aRightAxis ? rightZero : leftZero) = true; };

    // Series that are drawn as several Qt series show one legend entry.
    auto legendEntry = [&](QAbstractSeries* series, bool visible) {
        for (QLegendMarker* m : legend->markers(series))
            m->setVisible(visible);
    };

    QAbstractAxis* bottom = nullptr;
    if (!bars.empty() && !positional) {
        const QStringList cats = categories(bars, xy);
        for (TVertAxis side : {aLeftAxis, aRightAxis}) {
            std::vector<TBarSeries*> group;
            for (TBarSeries* b : bars)
                if (b->VertAxis == side)
                    group.push_back(b);
            if (group.empty())
                continue;
            QAbstractBarSeries* series = categoryBars(group, int(cats.size()), false, rangeOf(side));
            fromZero(side);
            pending.push_back({series, side});
        }
        auto* catAxis = new QBarCategoryAxis;
        catAxis->append(cats);
        StyleAxis(catAxis, model.BottomAxis);
        catAxis->setGridLineVisible(false);
        bottom = catAxis;
    }
    if (positional) {
        // The bars' width: a share of the closest spacing of their X values.
        std::vector<double> at;
        for (TBarSeries* b : bars)
            for (int i = 0; i < b->Count(); ++i)
                if (!b->IsNull(i))
                    at.push_back(b->XValue(i));
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        double gap = 0;
        for (size_t i = 1; i < at.size(); ++i)
            if (at[i] - at[i - 1] > 0 && (gap == 0 || at[i] - at[i - 1] < gap))
                gap = at[i] - at[i - 1];
        if (gap <= 0) {
            Range all = xs;
            for (double x : at)
                all.Add(x);
            gap = all.any && all.max > all.min ? (all.max - all.min) / 20 : 1;
        }
        const TMultiBar multi = bars.front()->MultiBar;
        const bool stacked = multi == mbStacked || multi == mbStacked100;
        const double slot = gap * std::clamp(bars.front()->BarWidthPercent, 1, 100) / 100.0;
        const int k = int(bars.size());
        std::map<std::pair<int, double>, double> positive, negative; // by axis and stack group, then X
        for (int n = 0; n < k; ++n) {
            TBarSeries* b = bars[size_t(n)];
            const double width = stacked ? slot : slot / k;
            const double offset = stacked ? 0 : (n - (k - 1) / 2.0) * width;
            BuiltChart::Link link{b, nullptr, {}, false};
            fromZero(b->VertAxis);
            auto addArea = [&](QLineSeries* upper, QLineSeries* lower, const QColor& color) {
                auto* area = new QAreaSeries(upper, lower);
                upper->setParent(area);
                if (lower)
                    lower->setParent(area);
                area->setBrush(barBrush(b, color, false));
                area->setPen(MakePen(b->BarPen, Qt::black));
                area->setName(b->Title);
                chart->addSeries(area);
                pending.push_back({area, b->VertAxis});
                legendEntry(area, !link.series && b->ShowInLegend);
                if (!link.series)
                    link.series = area;
            };
            for (int i = 0; i < b->Count(); ++i) {
                if (b->IsNull(i)) {
                    link.marks.emplace_back();
                    continue;
                }
                const double x = b->XValue(i) + offset;
                const double y = b->YValue(i);
                double base = 0;
                if (stacked) {
                    double& run = (y >= 0 ? positive : negative)[{int(b->VertAxis) + 2 * b->StackGroup, b->XValue(i)}];
                    base = run;
                    run += y;
                }
                rangeOf(b->VertAxis).Add(base);
                rangeOf(b->VertAxis).Add(base + y);
                xs.Add(x - width / 2);
                xs.Add(x + width / 2);
                auto* upper = new QLineSeries;
                upper->append(x - width / 2, base + y);
                upper->append(x + width / 2, base + y);
                auto* lower = new QLineSeries;
                lower->append(x - width / 2, base);
                lower->append(x + width / 2, base);
                addArea(upper, lower, b->ValueColor(i));
                link.marks.push_back(QPointF(x, base + y));
            }
            if (!link.series) // no bars: the series still has its legend entry
                addArea(new QLineSeries, nullptr, b->SeriesColor);
            built.links.push_back(std::move(link));
        }
    }

    // Lines and areas. Stacked areas stand on the ones before them; empty points break a line and
    // count as 0 in an area.
    std::vector<std::vector<double>> lowers(xy.size());
    std::vector<double> running;
    const bool stackAreas = std::any_of(xy.begin(), xy.end(), [](TChartSeries* s) {
        return s->Kind() == skArea && static_cast<TAreaSeries*>(s)->MultiArea == maStacked;
    });
    for (size_t k = 0; k < xy.size(); ++k) {
        TChartSeries* s = xy[k];
        const bool stack = s->Kind() == skArea && stackAreas;
        if (running.size() < size_t(s->Count()))
            running.resize(size_t(s->Count()), 0);
        lowers[k].assign(size_t(s->Count()), 0);
        if (s->Kind() == skArea)
            fromZero(s->VertAxis);
        for (int i = 0; i < s->Count(); ++i) {
            const double y = s->IsNull(i) ? 0 : s->YValue(i);
            lowers[k][size_t(i)] = stack ? running[size_t(i)] : 0;
            if (stack)
                running[size_t(i)] += y;
            if (!s->IsNull(i))
                rangeOf(s->VertAxis).Add(lowers[k][size_t(i)] + y);
        }
    }
    if (!bottom) {
        // Lines given by index with labels: the labels stand under their points.
        bool labelled = !positional && !xy.empty();
        bool anyLabel = false;
        int count = 0;
        for (TChartSeries* s : xy) {
            count = std::max(count, s->Count());
            for (int i = 0; i < s->Count(); ++i) {
                if (s->Value(i).HasX)
                    labelled = false;
                anyLabel = anyLabel || !s->Label(i).isEmpty();
            }
        }
        if (labelled && anyLabel) {
            auto* a = new QCategoryAxis;
            a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            const TChartAxis& axis = model.BottomAxis;
            const double lo = !axis.Automatic || !axis.AutomaticMinimum ? axis.Minimum : -0.5;
            const double hi = !axis.Automatic || !axis.AutomaticMaximum ? axis.Maximum : std::max(0.5, count - 0.5);
            a->setStartValue(lo);
            QStringList used;
            for (int i = 0; i < count; ++i) {
                QString l;
                for (TChartSeries* s : xy)
                    if (i < s->Count() && !s->Label(i).isEmpty()) {
                        l = s->Label(i);
                        break;
                    }
                while (used.contains(l))
                    l += QChar(0x200B);
                used << l;
                if (i >= lo && i <= hi)
                    a->append(l, i);
            }
            a->setRange(lo, hi);
            bottom = a;
        } else {
            bottom = MakeValueAxis(model.BottomAxis, xs, false, dates);
        }
        StyleAxis(bottom, model.BottomAxis);
    }
    for (size_t k = 0; k < xy.size(); ++k) {
        TChartSeries* s = xy[k];
        BuiltChart::Link link{s, nullptr, {}, false};
        for (int i = 0; i < s->Count(); ++i)
            link.marks.push_back(s->IsNull(i) ? std::optional<QPointF>()
                                              : QPointF(s->XValue(i), lowers[k][size_t(i)] + s->YValue(i)));
        if (s->Kind() == skArea) {
            auto* a = static_cast<TAreaSeries*>(s);
            auto* upper = new QLineSeries;
            for (int i = 0; i < s->Count(); ++i)
                upper->append(s->XValue(i), lowers[k][size_t(i)] + (s->IsNull(i) ? 0 : s->YValue(i)));
            QLineSeries* lower = nullptr;
            if (stackAreas && k > 0) {
                lower = new QLineSeries;
                for (int i = 0; i < s->Count(); ++i)
                    lower->append(s->XValue(i), lowers[k][size_t(i)]);
            }
            auto* area = new QAreaSeries(upper, lower);
            upper->setParent(area);
            if (lower)
                lower->setParent(area);
            area->setBrush(MakeBrush(a->AreaBrush, a->SeriesColor));
            area->setPen(MakePen(a->AreaLinesPen, Qt::black));
            area->setName(s->Title);
            chart->addSeries(area);
            pending.push_back({area, s->VertAxis});
            legendEntry(area, s->ShowInLegend);
            link.series = area;
        } else {
            auto* l = static_cast<TLineSeries*>(s);
            auto part = [&]() {
                auto* line = new QLineSeries;
                line->setPen(MakePen(l->LinePen, l->SeriesColor));
                line->setColor(l->LinePen.Color.isValid() ? l->LinePen.Color : l->SeriesColor);
                if (l->Pointer.Visible) {
                    line->setPointsVisible(true);
                    line->setMarkerSize(l->Pointer.Size * 2);
                }
                line->setName(s->Title);
                chart->addSeries(line);
                pending.push_back({line, s->VertAxis});
                legendEntry(line, !link.series && s->ShowInLegend);
                if (!link.series)
                    link.series = line;
                return line;
            };
            QLineSeries* current = nullptr;
            for (int i = 0; i < s->Count(); ++i) {
                if (s->IsNull(i)) {
                    current = nullptr;
                    continue;
                }
                if (!current)
                    current = part();
                current->append(s->XValue(i), s->YValue(i));
            }
            if (!link.series) // no points: the series still has its legend entry
                part();
        }
        built.links.push_back(std::move(link));
    }

    chart->addAxis(bottom, Qt::AlignBottom);
    QAbstractAxis* leftAxis = nullptr;
    QAbstractAxis* rightAxis = nullptr;
    for (const Pending& p : pending) {
        QAbstractAxis*& axis = p.side == aRightAxis ? rightAxis : leftAxis;
        if (!axis) {
            const TChartAxis& axisModel = p.side == aRightAxis ? model.RightAxis : model.LeftAxis;
            axis = MakeValueAxis(axisModel, rangeOf(p.side), p.side == aRightAxis ? rightZero : leftZero, false);
            StyleAxis(axis, axisModel);
            chart->addAxis(axis, p.side == aRightAxis ? Qt::AlignRight : Qt::AlignLeft);
        }
        p.series->attachAxis(bottom);
        p.series->attachAxis(axis);
    }
    // Bar series left out of the legend: their set's marker is hidden.
    for (const BuiltChart::Link& link : built.links) {
        const TChartSeriesKind kind = link.model->Kind();
        if ((kind == skBar || kind == skHorizBar) && !link.model->ShowInLegend && qobject_cast<QAbstractBarSeries*>(link.series))
            for (QLegendMarker* m : legend->markers(link.series))
                if (m->label() == link.model->Title)
                    m->setVisible(false);
    }
    return built;
}

} // namespace

namespace {

// A pie whose slice labels stand outside it is made small enough that the widest label, at the end of
// its arm, stays inside the chart: the pie's centre is the plot area's, and each label may reach the
// chart's edge but not past it.
// The slice labels of a pie stand outside it, and Qt Charts cuts a label short at the edge of the plot
// area, as it cuts a legend entry short at the legend's edge. The legend beside the chart is made as
// wide as its longest entry (up to nearly half the chart); the pie is then drawn small enough that its
// longest label fits beside it within the plot area. Where even the smallest pie leaves no room and the
// legend names the slices, the labels keep their numbers alone.
void FitPieLabels(QChart& chart, const BuiltChart& built, const QRectF& chartRect, const TChart& model)
{
    QLegend* legend = chart.legend();
    if (legend->isVisible() && (legend->alignment() & (Qt::AlignLeft | Qt::AlignRight))) {
        const QFontMetricsF fm(legend->font());
        double longest = 0;
        for (QLegendMarker* m : legend->markers())
            if (m->isVisible())
                longest = std::max(longest, fm.horizontalAdvance(m->label()));
        if (longest > 0) {
            // The entry's text, its marker and the legend's margins.
            legend->setMinimumWidth(std::min(longest + 3 * fm.height() + 12, chartRect.width() * 0.45));
            if (chart.layout())
                chart.layout()->activate();
        }
    }
    const QRectF plot = chart.plotArea();
    if (plot.isEmpty())
        return;
    const bool legendNamesSlices = legend->isVisible() && model.Legend.LegendStyle != lsSeries;
    for (const BuiltChart::Link& link : built.links) {
        auto* pie = qobject_cast<QPieSeries*>(link.series);
        if (!pie || !link.model->Marks.Visible)
            continue;
        const QPieSlice* first = pie->slices().isEmpty() ? nullptr : pie->slices().front();
        const double arm = first ? first->labelArmLengthFactor() : 0.15;
        const double full = std::min(plot.width(), plot.height()) / 2;
        if (full <= 0)
            continue;
        const auto fittingSize = [&] {
            double labelWidth = 0, labelHeight = 0, explode = 0;
            for (const QPieSlice* slice : pie->slices()) {
                const QFontMetricsF fm(slice->labelFont());
                labelWidth = std::max(labelWidth, fm.horizontalAdvance(slice->label()));
                labelHeight = std::max(labelHeight, fm.height());
                if (slice->isExploded())
                    explode = std::max(explode, slice->explodeDistanceFactor());
            }
            const double room = std::min(plot.center().x() - plot.left(), plot.right() - plot.center().x()) - labelWidth - 4;
            const double roomY = std::min(plot.center().y() - plot.top(), plot.bottom() - plot.center().y()) - labelHeight - 2;
            return std::min(room, roomY) / (1 + arm + explode) / full;
        };
        double size = fittingSize();
        const TSeriesMarksStyle style = link.model->Marks.Style;
        if (size < 0.2 && legendNamesSlices && (style == smsLabelPercent || style == smsLabelValue)) {
            TChartSeries* s = link.model;
            const double total = s->Total();
            int k = 0;
            for (int i = 0; i < s->Count() && k < pie->count(); ++i) {
                if (s->IsNull(i))
                    continue;
                const double y = s->YValue(i);
                pie->slices()[k++]->setLabel(style == smsLabelPercent ? FormatFloat(s->Marks.PercentFormat, total == 0 ? 0 : y / total * 100)
                                                                      : FormatFloat(s->Marks.ValueFormat, y));
            }
            size = fittingSize();
        }
        // Never larger than the pie's own size, and never shrunk to nothing for a very long label.
        pie->setPieSize(std::clamp(size, 0.2, pie->pieSize()));
    }
}

} // namespace

namespace {

// A value axis of the built chart and the model axis it was made from.
struct TAxisOnChart {
    QCategoryAxis* Axis = nullptr;
    const TChartAxis* Model = nullptr;
    Qt::Alignment Where = Qt::AlignBottom;
};

std::vector<TAxisOnChart> ValueAxes(QChart& chart, const TChart& model)
{
    std::vector<TAxisOnChart> axes;
    for (QAbstractAxis* a : chart.axes()) {
        auto* category = qobject_cast<QCategoryAxis*>(a);
        if (!category)
            continue;
        const Qt::Alignment where = a->alignment();
        const TChartAxis* m = where == Qt::AlignBottom ? &model.BottomAxis : where == Qt::AlignRight ? &model.RightAxis : where == Qt::AlignLeft ? &model.LeftAxis : nullptr;
        if (m)
            axes.push_back({category, m, where});
    }
    return axes;
}

// Where a value stands along the axis, in the chart's coordinates.
double AxisPosition(const QRectF& plot, const TAxisOnChart& a, double v)
{
    const double span = a.Axis->max() - a.Axis->min();
    const double f = span > 0 ? (v - a.Axis->min()) / span : 0;
    return a.Where == Qt::AlignBottom ? plot.left() + f * plot.width() : plot.bottom() - f * plot.height();
}

// The values of the axis's labels within its range, in order.
std::vector<double> LabelValues(const TAxisOnChart& a)
{
    std::vector<double> values;
    const double eps = (a.Axis->max() - a.Axis->min()) * 1e-9;
    for (const QString& label : a.Axis->categoriesLabels()) {
        const double v = a.Axis->endValue(label);
        if (v >= a.Axis->min() - eps && v <= a.Axis->max() + eps)
            values.push_back(v);
    }
    std::sort(values.begin(), values.end());
    return values;
}

// Labels that would stand closer to the last one kept than their separation allows are left out: the
// room between two labels' centres is half of each one's size along the axis (a horizontal label's
// width along a horizontal axis, else its height), widened by the separation.
void SeparateLabels(QChart& chart, const TChart& model)
{
    const QRectF plot = chart.plotArea();
    if (plot.isEmpty())
        return;
    for (const TAxisOnChart& a : ValueAxes(chart, model)) {
        const int separation = a.Model->LabelsSeparation;
        if (separation <= 0 || !a.Axis->isVisible() || !a.Axis->labelsVisible())
            continue;
        const QFontMetricsF fm(a.Axis->labelsFont());
        const bool widthAlong = a.Where == Qt::AlignBottom && a.Model->LabelsAngle % 180 == 0;
        QStringList left;
        bool any = false;
        double lastAt = 0, lastSize = 0;
        for (const QString& label : a.Axis->categoriesLabels()) {
            const double at = AxisPosition(plot, a, a.Axis->endValue(label));
            double size = 0;
            if (widthAlong)
                for (const QString& line : label.split(QLatin1String("<br>")))
                    size = std::max(size, fm.horizontalAdvance(line));
            else
                size = fm.height() * (label.count(QLatin1String("<br>")) + 1);
            if (any && std::fabs(at - lastAt) < (lastSize + size) / 2 * (1 + separation / 100.0)) {
                left << label;
                continue;
            }
            any = true;
            lastAt = at;
            lastSize = size;
        }
        for (const QString& label : left)
            a.Axis->remove(label);
    }
}

// The values the minor ticks stand at: evenly between each two labels.
std::vector<double> MinorTickValues(const TAxisOnChart& a)
{
    std::vector<double> ticks;
    const int count = a.Model->MinorTickCount;
    if (count <= 0)
        return ticks;
    const std::vector<double> labels = LabelValues(a);
    for (size_t i = 1; i < labels.size(); ++i)
        for (int k = 1; k <= count; ++k)
            ticks.push_back(labels[i - 1] + (labels[i] - labels[i - 1]) * k / (count + 1));
    return ticks;
}

// The built chart laid out in the scene at the rectangle's size: the pies fitted to their labels and the
// axes' labels separated.
void LayOut(BuiltChart& built, QGraphicsScene& scene, const QRectF& sceneRect, const TChart& model)
{
    QChart* chart = built.chart.get();
    scene.addItem(built.chart.release());
    chart->setGeometry(sceneRect);
    if (chart->layout())
        chart->layout()->activate();
    FitPieLabels(*chart, built, sceneRect, model);
    SeparateLabels(*chart, model);
    if (chart->layout())
        chart->layout()->activate();
    scene.setSceneRect(sceneRect);
}

} // namespace

std::unique_ptr<QChart> TChart::BuildQChart()
{
    return Build(*this).chart;
}

TDrawnAxis TChart::DrawnAxis(TChartAxisPlace place, const QSize& size)
{
    BuiltChart built = Build(*this);
    QChart* chart = built.chart.get();
    QGraphicsScene scene;
    LayOut(built, scene, QRectF(QPointF(0, 0), QSizeF(size)), *this);
    TDrawnAxis drawn;
    const Qt::Alignment where = place == apLeft ? Qt::AlignLeft : place == apRight ? Qt::AlignRight : Qt::AlignBottom;
    for (const TAxisOnChart& a : ValueAxes(*chart, *this)) {
        if (a.Where != where)
            continue;
        for (QString label : a.Axis->categoriesLabels())
            drawn.Labels << label.remove(QChar(0x200B)).replace(QLatin1String("<br>"), QLatin1String(" "));
        drawn.MinorTicks = MinorTickValues(a);
    }
    return drawn;
}

QStringList TChart::DrawnTexts(const QSize& size)
{
    BuiltChart built = Build(*this);
    QGraphicsScene scene;
    LayOut(built, scene, QRectF(QPointF(0, 0), QSizeF(size)), *this);
    QStringList texts;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        if (!item->isVisible())
            continue;
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            texts << text->toPlainText();
        else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            texts << simple->text();
    }
    return texts;
}

void TChart::Draw(QPainter& painter, const QRectF& rect)
{
    if (OnBeforeDrawSeries)
        OnBeforeDrawSeries(*this);
    BuiltChart built = Build(*this);
    QChart* chart = built.chart.get();
    QGraphicsScene scene;
    const QRectF sceneRect(0, 0, rect.width(), rect.height());
    LayOut(built, scene, sceneRect, *this);
    painter.save();
    scene.render(&painter, rect, sceneRect);

    const double sx = rect.width() / sceneRect.width();
    const double sy = rect.height() / sceneRect.height();
    // Minor ticks, short lines outside the axis line.
    const QRectF plot = chart->plotArea();
    for (const TAxisOnChart& a : ValueAxes(*chart, *this)) {
        if (!a.Axis->isVisible() || !a.Axis->isLineVisible())
            continue;
        QPen pen = a.Axis->linePen();
        pen.setWidthF(std::max(1.0, pen.widthF()) * std::min(sx, sy));
        painter.setPen(pen);
        const double tick = 3;
        for (double v : MinorTickValues(a)) {
            const double at = AxisPosition(plot, a, v);
            if (a.Where == Qt::AlignBottom)
                painter.drawLine(QPointF(rect.left() + at * sx, rect.top() + plot.bottom() * sy),
                                 QPointF(rect.left() + at * sx, rect.top() + (plot.bottom() + tick) * sy));
            else {
                const double x = a.Where == Qt::AlignLeft ? plot.left() : plot.right();
                const double out = a.Where == Qt::AlignLeft ? -tick : tick;
                painter.drawLine(QPointF(rect.left() + x * sx, rect.top() + at * sy), QPointF(rect.left() + (x + out) * sx, rect.top() + at * sy));
            }
        }
    }
    // Marks of bars, lines and areas, written where their points are drawn.
    for (const BuiltChart::Link& link : built.links) {
        TChartSeries* s = link.model;
        if (!s->Marks.Visible || s->Kind() == skPie || !link.series)
            continue;
        painter.setFont(s->Marks.Font.ToQFont());
        for (int i = 0; i < s->Count() && i < int(link.marks.size()); ++i) {
            if (!link.marks[size_t(i)])
                continue;
            const QString text = s->MarkText(i);
            if (text.isEmpty())
                continue;
            const QPointF p = chart->mapToPosition(*link.marks[size_t(i)], link.series);
            const QPointF at(rect.left() + p.x() * sx, rect.top() + p.y() * sy);
            const QFontMetricsF fm(painter.font());
            QRectF box(0, 0, fm.horizontalAdvance(text) + 6, fm.height() + 2);
            if (link.horizontal)
                box.moveCenter(QPointF(at.x() + box.width() / 2 + 4, at.y()));
            else
                box.moveCenter(QPointF(at.x(), at.y() - box.height() / 2 - 4));
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(QColor(255, 255, 225));
            painter.drawRect(box);
            painter.setPen(s->Marks.Font.Color);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    painter.restore();
    if (OnAfterDraw)
        OnAfterDraw(*this, painter, rect);
}

QImage TChart::ToImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

bool TChart::SaveToPng(const QString& fileName, const QSize& size)
{
    return ToImage(size).save(fileName, "PNG");
}

bool TChart::PaintPage(QPagedPaintDevice& device)
{
    // A device that cannot be drawn on (a printer that is not there, a file that cannot be made) is
    // told to the caller; nothing is drawn on a painter that did not start.
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF page(0, 0, device.width(), device.height());
    const QRectF area(page.left() + page.width() * PrintMargins.left() / 100,
                      page.top() + page.height() * PrintMargins.top() / 100,
                      page.width() * (1 - (PrintMargins.left() + PrintMargins.right()) / 100),
                      page.height() * (1 - (PrintMargins.top() + PrintMargins.bottom()) / 100));
    // The chart is laid out at screen size (larger for a negative print resolution) and scaled to the page.
    const double dpi = device.logicalDpiX() > 0 ? device.logicalDpiX() : 96;
    const double enlarge = 1 + std::max(0, -PrintResolution) / 100.0;
    const double scale = dpi / 96.0 / enlarge;
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    Draw(painter, QRectF(0, 0, area.width() / scale, area.height() / scale));
    return painter.end();
}

bool TChart::SaveToPdf(const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("TAV"));
    if (!Title.Text.isEmpty())
        writer.setTitle(Title.Text.first());
    return PaintPage(writer) && QFileInfo(fileName).size() > 0;
}

bool TChart::Print(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    return PaintPage(printer);
}

TChartWidget::TChartWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(100, 100);
}

void TChartWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    FChart.Draw(painter, QRectF(rect()));
}
