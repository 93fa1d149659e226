#pragma once

#include "src/Platform/Rtl/PenStyle.h"

#include "src/Platform/Rtl/BrushStyle.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

class QChart;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

// The chart behind every graph window: a model of series, points, axes, titles and legend that code
// and tests read and change, drawn by Qt Charts. The 3-D settings are kept in the model and the chart
// is drawn flat; bar styles other than the plain and gradient rectangles are drawn as rectangles.
//
// Vertical bars added with Add stand on categories (their labels) that lines and areas share by point
// index; bars added with AddXY stand at their X values (dates or numbers) beside lines and areas on
// the same axis. Every series stands on the left or the right axis (VertAxis), whose range covers all
// of its series.

class TChart;
class TChartSeries;

struct TChartFont {
    QString Name = QStringLiteral("Arial");
    double Size = 8; // points
    bool Bold = false;
    bool Italic = false;
    QColor Color = Qt::black;
    // Delphi's Height: negative values are the character height in pixels (-9 is 6.75 points).
    void SetHeight(int height) { Size = std::abs(height) * 72.0 / 96.0; }
    QFont ToQFont() const;
};

using TChartPenStyle = TPenStyle;
using TChartBrushStyle = TBrushStyle;

struct TChartPen {
    QColor Color; // invalid: the series colour
    int Width = 1;
    TChartPenStyle Style = psSolid;
    bool Visible = true;
};

struct TChartBrush {
    TChartBrushStyle Style = bsSolid;
    QColor Color; // invalid: the series colour
};

struct TChartTitle {
    QStringList Text; // one entry per line
    // Line index of the title, the title made that many lines long first (new lines empty).
    QString& Line(int index)
    {
        while (Text.size() <= index)
            Text << QString();
        return Text[index];
    }
    TChartFont Font{QStringLiteral("Arial"), 10, true, false, QColor(0, 0, 128)};
    bool Visible = true;
};

enum TChartAxisPlace { apLeft, apRight, apBottom, apTop, apDepth };

struct TChartAxis {
    bool Visible = true;
    QString Title;
    TChartFont TitleFont;
    TChartFont LabelsFont;
    int LabelsAngle = 0; // degrees, counter-clockwise
    bool Grid = true;
    // Manual range: Automatic off with Minimum and Maximum, or either end alone.
    bool Automatic = true;
    bool AutomaticMinimum = true;
    bool AutomaticMaximum = true;
    double Minimum = 0;
    double Maximum = 0;
    double Increment = 0; // 0: chosen from the range
    QString AxisValuesFormat = QStringLiteral("#,##0.###"); // a FormatFloat picture
    QString DateTimeFormat;                                  // a FormatDateTime picture; empty: short date
    // Short ticks drawn evenly between each two labels, outside the axis line (0: none).
    int MinorTickCount = 3;
    // The least room between two drawn labels, in per cent of a label's size along the axis: a label
    // that would stand closer to the one before it is left out (0: every label is drawn).
    int LabelsSeparation = 10;
    // The first label at the first round value at or after the axis minimum (a multiple of the
    // increment; dates: a whole day, or the first of a month for steps of a month or more), the rest
    // one increment apart; off: the first label at the minimum itself.
    bool RoundFirstLabel = true;
    // Each label broken into lines at its blanks ("September" over "2026"), so that long date labels
    // stand whole under their points instead of being cut short.
    bool LabelsMultiLine = false;
    void SetMinMax(double min, double max);
};

// What an axis shows once the chart is laid out at a size: its labels left after their separation,
// in order, and the values its minor ticks stand at.
struct TDrawnAxis {
    QStringList Labels;
    std::vector<double> MinorTicks;
};

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
// lsAuto: an entry per slice of a pie, else per series; lsSeries: an entry per series (a pie too);
// lsValues: an entry per point (a single bar series lists its bars).
enum TLegendStyle { lsAuto, lsSeries, lsValues };
// What an entry of a point shows beside its label: its value or its share of the series' total, on the
// left or the right (by the series' mark formats).
enum TLegendTextStyle { ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent, ltsRightPercent };

struct TChartLegend {
    bool Visible = true;
    TLegendAlignment Alignment = laRight;
    TLegendStyle LegendStyle = lsAuto;
    TLegendTextStyle TextStyle = ltsPlain;
    TChartFont Font;
    // How far below the chart's top the legend starts, in pixels (0: in its usual place).
    int TopPos = 0;
};

enum TGradientDirection { gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft };

struct TChartGradient {
    bool Visible = false;
    QColor StartColor = Qt::white;
    QColor EndColor = QColor(255, 255, 128);
    TGradientDirection Direction = gdTopBottom;
};

enum TSeriesMarksStyle { smsValue, smsPercent, smsLabel, smsLabelPercent, smsLabelValue, smsXValue };

struct TSeriesMarks {
    bool Visible = false;
    TSeriesMarksStyle Style = smsLabel;
    TChartFont Font;
    QString ValueFormat = QStringLiteral("#,##0.###");
    QString PercentFormat = QStringLiteral("##0.## %");
};

struct TChartValue {
    double X = 0;
    double Y = 0;
    QString Label;
    QColor Color;  // invalid: the series colour (or the palette when each point is coloured)
    bool ShowInLegend = true;
    bool HasX = false;
    bool Null = false; // an empty point: no bar, a gap in a line, no slice, no mark
};

enum TChartSeriesKind { skBar, skHorizBar, skLine, skArea, skPie };
enum TVertAxis { aLeftAxis, aRightAxis };

// One series of points. Points added with Add take their index as X.
class TChartSeries {
public:
    virtual ~TChartSeries();
    virtual TChartSeriesKind Kind() const = 0;

    QString Name;  // the component name
    QString Title; // shown in the legend
    QColor SeriesColor;
    bool ColorEachPoint = false;
    bool Active = true;
    bool ShowInLegend = true;
    bool XValuesDateTime = false;
    TVertAxis VertAxis = aLeftAxis;
    // The series' depth in a 3D chart, in pixels; -1 takes the chart's.
    int Depth = -1;
    TSeriesMarks Marks;
    // Changes the text of one point's mark before it is drawn.
    std::function<void(TChartSeries& series, int index, QString& markText)> OnGetMarkText;

    int Add(double y, const QString& label = QString(), const QColor& color = QColor());
    int AddXY(double x, double y, const QString& label = QString(), const QColor& color = QColor());
    // An empty point that keeps its place and label (a gap in a line, a category without a bar).
    int AddNull(const QString& label = QString());
    int AddNullXY(double x, const QString& label = QString());
    bool IsNull(int index) const { return Value(index).Null; }
    void Delete(int index);
    void Clear();
    int Count() const { return int(FValues.size()); }
    const TChartValue& Value(int index) const;
    TChartValue& Value(int index);
    double YValue(int index) const { return Value(index).Y; }
    double XValue(int index) const { return Value(index).X; }
    QString Label(int index) const { return Value(index).Label; }
    void SetLabel(int index, const QString& label) { Value(index).Label = label; }
    // Colour a point is drawn with.
    QColor ValueColor(int index) const;
    double Total() const;
    double MinY() const;
    double MaxY() const;
    // The mark text of a point, by the marks style, after OnGetMarkText.
    QString MarkText(int index);
    TChart* ParentChart() const { return FChart; }

private:
    friend class TChart;
    std::vector<TChartValue> FValues;
    TChart* FChart = nullptr;
};

enum TMultiBar { mbNone, mbSide, mbStacked, mbStacked100 };
enum TBarStyle { bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient, bsCone };

class TBarSeries : public TChartSeries {
public:
    TChartSeriesKind Kind() const override { return skBar; }
    TMultiBar MultiBar = mbSide; // how the chart's bar series stand together (the first one decides)
    // Stacked bars stand on the bars of the same group and axis only (a second stack on the right axis
    // beside the first).
    int StackGroup = 0;
    TBarStyle BarStyle = bsRectangle;
    int BarWidthPercent = 70; // of the space between neighbouring bars
    TChartBrush BarBrush;
    TChartPen BarPen{QColor(Qt::black), 1, psSolid, true};
};

class THorizBarSeries : public TBarSeries {
public:
    TChartSeriesKind Kind() const override { return skHorizBar; }
};

enum TPointerStyle { psRectangle, psCircle, psTriangle, psDiamond };

struct TSeriesPointer {
    bool Visible = false;
    TPointerStyle Style = psRectangle;
    int Size = 4; // half the marker's width, in pixels
};

class TLineSeries : public TChartSeries {
public:
    TChartSeriesKind Kind() const override { return skLine; }
    TChartPen LinePen{QColor(), 2, psSolid, true};
    TSeriesPointer Pointer;
};

enum TMultiArea { maNone, maStacked };

class TAreaSeries : public TChartSeries {
public:
    TChartSeriesKind Kind() const override { return skArea; }
    TChartBrush AreaBrush;
    TChartPen AreaLinesPen{QColor(Qt::black), 1, psSolid, true};
    TMultiArea MultiArea = maNone;
};

class TPieSeries : public TChartSeries {
public:
    TPieSeries();
    TChartSeriesKind Kind() const override { return skPie; }
    int RotationAngle = 0; // where the first slice starts, degrees clockwise from twelve o'clock
    bool Circled = true;
    int ExplodeBiggest = 0; // per cent of the radius
};

class TChart {
public:
    TChart();
    ~TChart();
    TChart(const TChart&) = delete;
    TChart& operator=(const TChart&) = delete;

    TChartTitle Title;
    TChartLegend Legend;
    TChartAxis LeftAxis;
    TChartAxis RightAxis;
    TChartAxis BottomAxis;
    // Kept for the code that sets them; series are drawn against the left, right and bottom axes.
    TChartAxis TopAxis;
    TChartAxis DepthAxis;
    TChartGradient Gradient;
    QColor Color = Qt::white;            // the back panel
    QColor BackWallColor = Qt::white;    // the plot area
    bool View3D = true;
    int Chart3DPercent = 15;
    int Rotation = 0;
    int Elevation = 0;
    // The 3D view's perspective in per cent (0: none), and whether it is drawn orthogonally (the
    // depth straight up and to the right) rather than rotated by Rotation and Elevation.
    int Perspective = 15;
    bool Orthogonal = true;
    QMarginsF PrintMargins{15, 15, 15, 15}; // per cent of the page: left, top, right, bottom
    int PrintResolution = 0; // negative values draw the chart larger before fitting it to the page

    // Called before the series are drawn (mark-text hooks are set here) and after the chart is drawn,
    // with the painter and the rectangle the chart was drawn in.
    std::function<void(TChart& chart)> OnBeforeDrawSeries;
    std::function<void(TChart& chart, QPainter& painter, const QRectF& rect)> OnAfterDraw;

    template <class T>
    T* AddSeries(const QString& name = QString())
    {
        auto s = std::make_unique<T>();
        T* raw = s.get();
        Adopt(std::move(s), name);
        return raw;
    }
    int SeriesCount() const { return int(FSeries.size()); }
    TChartSeries* Series(int index) const;
    TChartSeries* FindSeries(const QString& name) const;
    void RemoveSeries(TChartSeries* series);
    void FreeAllSeries();
    TChartAxis& Axis(TChartAxisPlace place);

    // Colour of the n-th automatic colour (series without their own colour, points of pies).
    static QColor PaletteColor(int index);

    // The Qt Charts chart that shows the model (the caller owns it).
    std::unique_ptr<QChart> BuildQChart();
    // The left, right or bottom axis as the chart drawn at the size shows it.
    TDrawnAxis DrawnAxis(TChartAxisPlace place, const QSize& size);
    // Every text the chart drawn at the size shows (titles, labels, legend entries), as it shows them:
    // whole, or cut short with "...".
    QStringList DrawnTexts(const QSize& size);
    // Draws the chart into the rectangle, with the before and after hooks.
    void Draw(QPainter& painter, const QRectF& rect);
    QImage ToImage(const QSize& size);
    bool SaveToPng(const QString& fileName, const QSize& size = QSize(770, 500));
    // One landscape A4 page with the print margins; false when the file could not be written.
    bool SaveToPdf(const QString& fileName);
    // Prints on one landscape page of the printer, within the print margins; false when the printer
    // could not be started (nothing is drawn then).
    bool Print(QPrinter& printer);

private:
    void Adopt(std::unique_ptr<TChartSeries> series, const QString& name);
    bool PaintPage(QPagedPaintDevice& device);
    std::vector<std::unique_ptr<TChartSeries>> FSeries;
};

// A widget that shows a chart model; Refresh after changing the model.
class TChartWidget : public QWidget {
public:
    explicit TChartWidget(QWidget* parent = nullptr);
    TChart& Chart() { return FChart; }
    void Refresh() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TChart FChart;
};
