#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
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
#include <cmath>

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
    auto* a = new QCategoryAxis;
    a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    a->setStartValue(lo);
    QStringList used;
    const int maxTicks = 200;
    int n = 0;
    auto add = [&](double v) {
        QString label = AxisLabel(axis, v, dates);
        while (used.contains(label))
            label += QChar(0x200B); // the axis needs distinct labels
        used << label;
        a->append(label, v);
    };
    if (dates && step >= 28 && axis.Increment <= 0) {
        // Month steps stand on the first of the month.
        const int months = int(std::lround(step / 30.4375));
        TDateTime v = StartOfTheMonth(lo);
        if (v < lo - 1e-9)
            v = IncMonth(v, 1);
        for (; v <= hi + 1e-9 && n < maxTicks; v = IncMonth(v, months), ++n)
            add(v);
    } else {
        const double first = dates ? lo : std::ceil(lo / step - 1e-9) * step;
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
        t += v.Y;
    return t;
}

double TChartSeries::MinY() const
{
    double m = 0;
    for (size_t i = 0; i < FValues.size(); ++i)
        m = i == 0 ? FValues[i].Y : std::min(m, FValues[i].Y);
    return m;
}

double TChartSeries::MaxY() const
{
    double m = 0;
    for (size_t i = 0; i < FValues.size(); ++i)
        m = i == 0 ? FValues[i].Y : std::max(m, FValues[i].Y);
    return m;
}

QString TChartSeries::MarkText(int index)
{
    const TChartValue& v = Value(index);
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

// The Qt series that shows each model series, for placing the marks.
struct BuiltChart {
    std::unique_ptr<QChart> chart;
    struct Link {
        TChartSeries* model;
        QAbstractSeries* series;
        int setIndex;  // bars: the bar set's place in its group
        int setCount;  // bars: the sets of the group
        bool stacked;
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

    // Pies stand alone.
    for (TPieSeries* p : pies) {
        auto* pie = new QPieSeries;
        pie->setName(p->Title);
        pie->setPieStartAngle(p->RotationAngle);
        pie->setPieEndAngle(p->RotationAngle + 360);
        int biggest = -1;
        for (int i = 0; i < p->Count(); ++i)
            if (biggest < 0 || p->YValue(i) > p->YValue(biggest))
                biggest = i;
        for (int i = 0; i < p->Count(); ++i) {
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
        }
        chart->addSeries(pie);
        const QList<QLegendMarker*> markers = legend->markers(pie);
        for (int i = 0; i < markers.size() && i < p->Count(); ++i) {
            markers[i]->setLabel(p->Label(i).isEmpty() ? FormatFloat(p->Marks.ValueFormat, p->YValue(i)) : p->Label(i));
            markers[i]->setVisible(p->ShowInLegend && p->Value(i).ShowInLegend);
        }
        built.links.push_back({p, pie, 0, 1, false});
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

    auto buildBars = [&](const std::vector<TBarSeries*>& group, bool horizontal) {
        if (group.empty())
            return;
        const TMultiBar multi = group.front()->MultiBar;
        QAbstractBarSeries* series = nullptr;
        const bool eachPoint = group.size() == 1 && group.front()->ColorEachPoint;
        const bool stacked = multi == mbStacked || multi == mbStacked100 || eachPoint;
        if (multi == mbStacked100)
            series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalPercentBarSeries)
                                : new QPercentBarSeries;
        else if (stacked)
            series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                : new QStackedBarSeries;
        else
            series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries) : new QBarSeries;
        const QStringList cats = categories(group, horizontal ? std::vector<TChartSeries*>() : xy);
        Range values;
        std::vector<double> positive(size_t(cats.size()), 0), negative(size_t(cats.size()), 0);
        int setIndex = 0;
        for (TBarSeries* b : group) {
            auto styleSet = [&](QBarSet* set, const QColor& color) {
                QBrush brush = MakeBrush(b->BarBrush, color);
                if (b->BarStyle == bsRectGradient && b->BarBrush.Style == bsSolid) {
                    QLinearGradient g(0, 0, horizontal ? 1 : 0, horizontal ? 0 : 1);
                    g.setCoordinateMode(QGradient::ObjectBoundingMode);
                    g.setColorAt(0, color.lighter(160));
                    g.setColorAt(1, color);
                    brush = QBrush(g);
                }
                set->setBrush(brush);
                set->setPen(MakePen(b->BarPen, Qt::black));
                set->setLabelFont(b->Marks.Font.ToQFont());
            };
            if (eachPoint) {
                // One set per point, so that every bar has its own colour and legend entry.
                for (int i = 0; i < b->Count(); ++i) {
                    auto* set = new QBarSet(b->Label(i).isEmpty() ? QString::number(i + 1) : b->Label(i));
                    for (int c = 0; c < cats.size(); ++c)
                        set->append(c == i ? b->YValue(i) : 0);
                    styleSet(set, b->ValueColor(i));
                    series->append(set);
                }
            } else {
                auto* set = new QBarSet(b->Title);
                for (int c = 0; c < cats.size(); ++c)
                    set->append(c < b->Count() ? b->YValue(c) : 0);
                styleSet(set, b->SeriesColor);
                series->append(set);
            }
            for (int c = 0; c < b->Count() && c < cats.size(); ++c) {
                const double v = b->YValue(c);
                if (stacked) {
                    (v >= 0 ? positive : negative)[size_t(c)] += v;
                    values.Add(positive[size_t(c)]);
                    values.Add(negative[size_t(c)]);
                } else {
                    values.Add(v);
                }
            }
            built.links.push_back({b, series, setIndex++, int(group.size()), stacked});
        }
        if (multi == mbStacked100) {
            values = Range();
            values.Add(0);
            values.Add(100);
        }
        chart->addSeries(series);
        auto* catAxis = new QBarCategoryAxis;
        catAxis->append(cats);
        const TChartAxis& catModel = horizontal ? model.LeftAxis : model.BottomAxis;
        const TChartAxis& valModel = horizontal ? model.BottomAxis : model.LeftAxis;
        StyleAxis(catAxis, catModel);
        catAxis->setGridLineVisible(false);
        QCategoryAxis* valAxis = MakeValueAxis(valModel, values, true, false);
        StyleAxis(valAxis, valModel);
        chart->addAxis(catAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(valAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(catAxis);
        series->attachAxis(valAxis);
        legend->setVisible(model.Legend.Visible);
    };
    buildBars(bars, false);
    buildBars(hbars, true);

    // Lines and areas: on the bar categories when there are bars, else on an axis of their own.
    if (!xy.empty()) {
        QAbstractAxis* bottom = nullptr;
        const QList<QAbstractAxis*> bottoms = chart->axes(Qt::Horizontal);
        if (!bars.empty() && !bottoms.isEmpty())
            bottom = bottoms.first();
        Range xs, left, right;
        bool dates = false;
        bool labelled = true;
        for (TChartSeries* s : xy) {
            dates = dates || s->XValuesDateTime;
            for (int i = 0; i < s->Count(); ++i) {
                xs.Add(s->XValue(i));
                if (s->Value(i).HasX || s->Label(i).isEmpty())
                    labelled = false;
            }
        }
        // Stacked areas stand on the ones before them.
        std::vector<std::vector<double>> lowers(xy.size());
        std::vector<double> running;
        const bool stackAreas = std::any_of(xy.begin(), xy.end(), [](TChartSeries* s) {
            return s->Kind() == skArea && static_cast<TAreaSeries*>(s)->MultiArea == maStacked;
        });
        for (size_t k = 0; k < xy.size(); ++k) {
            TChartSeries* s = xy[k];
            std::vector<double> upper(size_t(s->Count()));
            const bool stack = s->Kind() == skArea && stackAreas;
            if (running.size() < upper.size())
                running.resize(upper.size(), 0);
            lowers[k].assign(upper.size(), 0);
            for (int i = 0; i < s->Count(); ++i) {
                lowers[k][size_t(i)] = stack ? running[size_t(i)] : 0;
                upper[size_t(i)] = lowers[k][size_t(i)] + s->YValue(i);
                if (stack)
                    running[size_t(i)] = upper[size_t(i)];
                (s->VertAxis == aRightAxis ? right : left).Add(upper[size_t(i)]);
            }
        }
        const bool areas = std::any_of(xy.begin(), xy.end(), [](TChartSeries* s) { return s->Kind() == skArea; });
        if (!bottom) {
            if (labelled) {
                // Points added with labels: the labels stand under their points.
                auto* a = new QCategoryAxis;
                a->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
                a->setStartValue(-0.5);
                QStringList used;
                TChartSeries* first = xy.front();
                for (int i = 0; i < first->Count(); ++i) {
                    QString l = first->Label(i);
                    while (used.contains(l))
                        l += QChar(0x200B);
                    used << l;
                    a->append(l, i);
                }
                a->setRange(-0.5, std::max(0.5, xs.max + 0.5));
                bottom = a;
            } else {
                bottom = MakeValueAxis(model.BottomAxis, xs, false, dates);
            }
            StyleAxis(bottom, model.BottomAxis);
            chart->addAxis(bottom, Qt::AlignBottom);
        }
        QAbstractAxis* leftAxis = nullptr;
        const QList<QAbstractAxis*> verticals = chart->axes(Qt::Vertical);
        if (!bars.empty() && !verticals.isEmpty()) {
            leftAxis = verticals.first();
        }
        QAbstractAxis* rightAxis = nullptr;
        for (size_t k = 0; k < xy.size(); ++k) {
            TChartSeries* s = xy[k];
            QAbstractSeries* series = nullptr;
            auto* upper = new QLineSeries;
            for (int i = 0; i < s->Count(); ++i)
                upper->append(s->XValue(i), lowers[k][size_t(i)] + s->YValue(i));
            if (s->Kind() == skArea) {
                auto* a = static_cast<TAreaSeries*>(s);
                QLineSeries* lower = nullptr;
                if (stackAreas && k > 0) {
                    lower = new QLineSeries;
                    for (int i = 0; i < s->Count(); ++i)
                        lower->append(s->XValue(i), lowers[k][size_t(i)]);
                }
                auto* area = new QAreaSeries(upper, lower);
                area->setBrush(MakeBrush(a->AreaBrush, a->SeriesColor));
                area->setPen(MakePen(a->AreaLinesPen, Qt::black));
                series = area;
            } else {
                auto* l = static_cast<TLineSeries*>(s);
                upper->setPen(MakePen(l->LinePen, l->SeriesColor));
                upper->setColor(l->LinePen.Color.isValid() ? l->LinePen.Color : l->SeriesColor);
                if (l->Pointer.Visible) {
                    upper->setPointsVisible(true);
                    upper->setMarkerSize(l->Pointer.Size * 2);
                }
                series = upper;
            }
            series->setName(s->Title);
            chart->addSeries(series);
            series->attachAxis(bottom);
            if (s->VertAxis == aRightAxis) {
                if (!rightAxis) {
                    rightAxis = MakeValueAxis(model.RightAxis, right, areas, false);
                    StyleAxis(rightAxis, model.RightAxis);
                    chart->addAxis(rightAxis, Qt::AlignRight);
                }
                series->attachAxis(rightAxis);
            } else {
                if (!leftAxis) {
                    leftAxis = MakeValueAxis(model.LeftAxis, left, areas, false);
                    StyleAxis(leftAxis, model.LeftAxis);
                    chart->addAxis(leftAxis, Qt::AlignLeft);
                }
                series->attachAxis(leftAxis);
            }
            const QList<QLegendMarker*> markers = legend->markers(series);
            for (QLegendMarker* m : markers)
                m->setVisible(s->ShowInLegend);
            built.links.push_back({s, series, 0, 1, false});
        }
    }
    // Bar series left out of the legend: their set's marker is hidden.
    for (const BuiltChart::Link& link : built.links) {
        const TChartSeriesKind kind = link.model->Kind();
        if ((kind == skBar || kind == skHorizBar) && !link.model->ShowInLegend)
            for (QLegendMarker* m : legend->markers(link.series))
                if (m->label() == link.model->Title)
                    m->setVisible(false);
    }
    return built;
}

} // namespace

std::unique_ptr<QChart> TChart::BuildQChart()
{
    return Build(*this).chart;
}

void TChart::Draw(QPainter& painter, const QRectF& rect)
{
    if (OnBeforeDrawSeries)
        OnBeforeDrawSeries(*this);
    BuiltChart built = Build(*this);
    QChart* chart = built.chart.get();
    QGraphicsScene scene;
    scene.addItem(built.chart.release());
    const QRectF sceneRect(0, 0, rect.width(), rect.height());
    chart->setGeometry(sceneRect);
    if (chart->layout())
        chart->layout()->activate();
    scene.setSceneRect(sceneRect);
    painter.save();
    scene.render(&painter, rect, sceneRect);

    // Marks of bars, lines and areas, written where their points are drawn.
    const double sx = rect.width() / sceneRect.width();
    const double sy = rect.height() / sceneRect.height();
    for (const BuiltChart::Link& link : built.links) {
        TChartSeries* s = link.model;
        if (!s->Marks.Visible || s->Kind() == skPie)
            continue;
        const bool horizontal = s->Kind() == skHorizBar;
        painter.setFont(s->Marks.Font.ToQFont());
        std::vector<double> base(size_t(s->Count()), 0);
        if (link.stacked)
            for (const BuiltChart::Link& other : built.links)
                if (other.series == link.series && other.setIndex < link.setIndex)
                    for (int i = 0; i < other.model->Count() && i < s->Count(); ++i)
                        base[size_t(i)] += other.model->YValue(i);
        for (int i = 0; i < s->Count(); ++i) {
            const QString text = s->MarkText(i);
            if (text.isEmpty())
                continue;
            double x = s->XValue(i);
            const double y = base[size_t(i)] + s->YValue(i);
            if ((s->Kind() == skBar || horizontal) && !link.stacked && link.setCount > 1)
                x += (link.setIndex - (link.setCount - 1) / 2.0) * (0.5 / link.setCount);
            const QPointF p = horizontal ? chart->mapToPosition(QPointF(y, x), link.series)
                                         : chart->mapToPosition(QPointF(x, y), link.series);
            const QPointF at(rect.left() + p.x() * sx, rect.top() + p.y() * sy);
            const QFontMetricsF fm(painter.font());
            QRectF box(0, 0, fm.horizontalAdvance(text) + 6, fm.height() + 2);
            if (horizontal)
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

void TChart::PaintPage(QPagedPaintDevice& device)
{
    QPainter painter(&device);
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
}

bool TChart::SaveToPdf(const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("TAV"));
    PaintPage(writer);
    return QFileInfo(fileName).size() > 0;
}

void TChart::Print(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    PaintPage(printer);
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
