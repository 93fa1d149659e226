#include "src/Map/Dialogs/MapLegend.h"

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapStyle.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace {

constexpr double NoRange = 1.7e308;

bool HasRange(double minimum, double maximum)
{
    return minimum < NoRange && maximum > -NoRange;
}

QFont LegendFont(int height)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(height, 1));
    return font;
}

} // namespace

TMapLegend::TMapLegend(TMapManager* manager) : FManager(manager ? manager : MapManager)
{
    Palette = TPalettePtr(new TLogPalette(*FileDataGetPalette(cmCustom)));
    if (FManager) {
        LegendID = FManager->NextLegendID();
        FManager->Legends.Add(static_cast<TMapLegendEntry*>(this));
    }
}

TMapLegend::~TMapLegend()
{
    ClearRowTitles();
    ReleasePalette();
    if (FManager)
        FManager->Legends.Remove(static_cast<TMapLegendEntry*>(this));
}

void TMapLegend::ClearRowTitles()
{
    if (LegendType == ltTitles)
        for (int i = 0; i < RowTitles.Count(); ++i)
            delete RowTitles.Objects(i);
    RowTitles.Clear();
}

void TMapLegend::Assign(const TMapLegend& source)
{
    ClearRowTitles();
    LegendType = source.LegendType;
    if (FManager)
        LegendID = FManager->NextLegendID();
    for (int i = 0; i < source.RowTitles.Count(); ++i) {
        TObject* attached = source.RowTitles.Objects(i);
        if (LegendType == ltTitles) {
            auto* style = dynamic_cast<TMapLegendRowStyle*>(attached);
            TMapLegendRowStyle* copy = nullptr;
            if (style) {
                copy = new TMapLegendRowStyle;
                copy->Style = style->Style;
            }
            RowTitles.AddObject(source.RowTitles.Strings(i), copy);
        } else if (LegendType == ltPostings) {
            RowTitles.AddObject(source.RowTitles.Strings(i), attached);
        } else {
            RowTitles.Add(source.RowTitles.Strings(i));
        }
    }
    Min = source.Min;
    Max = source.Max;
    DefaultTitle = source.GetTitle();
    CustomTitle = source.CustomTitle;
    UserTitle = source.UserTitle;
    TitleMode = source.TitleMode;
    FormatString = source.FormatString;
    CircleMinRadius = source.CircleMinRadius;
    CircleMaxRadius = source.CircleMaxRadius;
    BinCount = source.BinCount;
    Bins = source.Bins;
    BinCounts = source.BinCounts;
    MaxBinCount = source.MaxBinCount;
    TotalBinCounts = source.TotalBinCounts;
    TotalDataArea = source.TotalDataArea;
    TotalDataUnits = source.TotalDataUnits;
    UnitsPerCellX = source.UnitsPerCellX;
    UnitsPerCellY = source.UnitsPerCellY;
    Interval = source.Interval;
    SetPalette(source.GetPalette());
}

QString TMapLegend::GetTitle() const
{
    switch (TitleMode) {
    case tmCustomTitle:
        return CustomTitle;
    case tmUserTitle:
        return UserTitle;
    default:
        return DefaultTitle;
    }
}

void TMapLegend::SetDefaultTitle(const QString& title)
{
    DefaultTitle = title;
    TitleMode = tmDefaultTitle;
}

void TMapLegend::SetCustomTitle(const QString& title)
{
    CustomTitle = title;
    TitleMode = tmCustomTitle;
}

void TMapLegend::SetUserTitle(const QString& title)
{
    UserTitle = title;
    TitleMode = tmUserTitle;
}

int TMapLegend::ColorToPaletteIndex(QRgb color) const
{
    if (!Palette)
        return -1;
    const int exact = GetPaletteIndex(Palette.get(), color);
    return exact >= 0 ? exact : GetNearestPaletteIndex(Palette.get(), color);
}

double TMapLegend::ColorToValue(QRgb color) const
{
    const int i = ColorToPaletteIndex(color);
    const int n = Palette ? Palette->palNumEntries : 0;
    if (LegendType == ltCumulative) {
        if (BinCount < 1)
            return 0;
        if (i < 0 || n < 2)
            return Bins[0];
        const int b = std::min(int(Round(double(i) / (n - 1) * (BinCount - 1))), BinCount - 1);
        return std::clamp(Bins[size_t(std::max(b, 0))], Bins[0], Bins[size_t(BinCount - 1)]);
    }
    if (i < 0 || n < 2)
        return Min;
    const double value = Min + i * (Max - Min) / (n - 1);
    return Max >= Min ? std::clamp(value, Min, Max) : std::clamp(value, Max, Min);
}

int TMapLegend::ValueToColorIndex(double value) const
{
    if (LegendType == ltCumulative) {
        if (BinCount < 1)
            return 0;
        // The first bin above the value; a value at or above the last bin is in the top class.
        const double* first = Bins.data();
        const double* last = first + std::min(BinCount, 256);
        const double* above = std::upper_bound(first, last, value);
        if (above == last)
            return 255;
        return std::clamp(int(double(above - first) / BinCount * 255), 0, 255);
    }
    if (!(value > Min) || Max == Min)
        return 0;
    if (value >= Max)
        return 255;
    return std::clamp(int((value - Min) / (Max - Min) * 255), 0, 255);
}

QString TMapLegend::ColorToText(QRgb color) const
{
    if (LegendType == ltCumulative) {
        const int i = ColorToPaletteIndex(color);
        if (!Palette)
            return AutoFormat(ColorToValue(color), Min, Max);
        const QString a = AutoFormat(ColorToValue(GetPaletteColorByIndex(Palette.get(), i)), Min, Max);
        const QString b = AutoFormat(ColorToValue(GetPaletteColorByIndex(Palette.get(), i + 1)), Min, Max);
        return a != b ? a + QStringLiteral(" to ") + b : a;
    }
    return AutoFormat(ColorToValue(color), Min, Max);
}

void TMapLegend::SetPalette(const TLogPalette* palette)
{
    TPalettePtr copy = palette ? DuplicatePalette(palette) : nullptr;
    ReleasePalette();
    Palette = std::move(copy);
}

void TMapLegend::SetPaletteID(int paletteID)
{
    TPalettePtr stored = FileDataGetPaletteID(paletteID, FManager);
    ReleasePalette();
    Palette = std::move(stored);
}

QString TMapLegend::GetPaletteAsString() const
{
    return Palette ? LogPaletteToText(Palette.get()) : QString();
}

void TMapLegend::SetPaletteAsString(const QString& text)
{
    TPalettePtr read = TextToLogPalette(text);
    ReleasePalette();
    Palette = std::move(read);
}

void TMapLegend::GiveImagePalette()
{
    if (TMapLegendImage* image = OwnerImage(); image && Palette)
        image->SetPalette(*Palette);
}

void TMapLegend::ReleaseCustomPalette()
{
    if (!CustomPalette)
        return;
    Palette = std::move(SavedPalette);
    CustomPalette = false;
    GiveImagePalette();
}

void TMapLegend::ReleasePalette()
{
    ReleaseCustomPalette();
    DisposePalette(Palette);
}

void TMapLegend::SetCustomScale(double aMin, double aMax)
{
    if (!CustomScale) {
        SavedMin = Min;
        SavedMax = Max;
    }
    CustomScale = true;
    Min = aMin;
    Max = aMax;
}

void TMapLegend::SetCustomInterval(double aInterval)
{
    if (!CustomInterval)
        SavedInterval = Interval;
    CustomInterval = true;
    Interval = aInterval;
}

void TMapLegend::SetCustomPalette(const TLogPalette* palette)
{
    TPalettePtr copy = DuplicatePalette(palette);
    if (CustomPalette) {
        // The palette from before the first custom one stays saved.
        Palette = std::move(SavedPalette);
        CustomPalette = false;
    }
    SavedPalette = std::move(Palette);
    Palette = std::move(copy);
    CustomPalette = true;
}

void TMapLegend::ResetCustom(bool palette, bool title, bool scale)
{
    if (palette && CustomPalette)
        ReleaseCustomPalette();
    if (scale && CustomScale) {
        Min = SavedMin;
        Max = SavedMax;
        CustomScale = false;
    }
    if (title)
        TitleMode = tmDefaultTitle;
}

void TMapLegend::SplitPalette(double value, TMapLegendSplit split)
{
    if (split != spAbove && split != spBelow)
        throw EMapError(QStringLiteral("Unknown split mode"));
    if (!Palette || Palette->palNumEntries != 256)
        throw Exception(QStringLiteral("Assertion failure (TMapLegend.SplitPalette)"));
    const int k = ValueToColorIndex(value);
    SetCustomPalette(Palette.get());
    const TSharedPalette grey = FileDataGetPalette(cmGrey);
    if (split == spBelow) {
        for (int i = k; i <= 255; ++i)
            Palette->palPalEntry[size_t(i)] = grey->palPalEntry[size_t(i)];
    } else {
        for (int i = k; i >= 0; --i)
            Palette->palPalEntry[size_t(i)] = grey->palPalEntry[size_t(255 - (k - i))];
    }
    GiveImagePalette();
}

TMapLegendImage* TMapLegend::OwnerImage() const
{
    return dynamic_cast<TMapLegendImage*>(Image);
}

bool TMapLegend::GetHasImage() const
{
    return OwnerImage() != nullptr;
}

bool TMapLegend::GetIsYieldImage() const
{
    return DefaultTitle.toLower().contains(QLatin1String("yield")) && GetHasImage();
}

void TMapLegend::BuildBinCounts()
{
    const int bins = std::clamp(BinCount, 0, 256);
    std::fill_n(BinCounts.begin(), bins, 0);
    TMapLegendImage* image = OwnerImage();
    if (!image)
        return;
    BuildBinCountsOf(image->LegendBitmap());
}

void TMapLegend::BuildBinCountsOf(const QImage& bitmap)
{
    const int bins = std::clamp(BinCount, 0, 256);
    std::fill_n(BinCounts.begin(), bins, 0);
    TotalBinCounts = 0;
    TotalDataArea = 0;
    TotalDataUnits = 0;
    MaxBinCount = 0;
    // Up to 256 colours are looked up once each and remembered with their bin (-1 for none); colours
    // beyond them count only among the coloured pixels.
    std::unordered_map<QRgb, int> cache;
    cache.reserve(512);
    QRgb lastColor = 0;
    int lastBin = -2;
    const auto count = [&](QRgb color) {
        color &= 0xFFFFFFu;
        if (color == 0xFFFFFFu)
            return;
        ++TotalBinCounts;
        if (color != lastColor || lastBin == -2) {
            const auto found = cache.find(color);
            if (found != cache.end()) {
                lastBin = found->second;
            } else if (cache.size() < 256) {
                const int index = ColorToPaletteIndex(color);
                lastBin = index >= 0 && index < bins ? index : -1;
                cache.emplace(color, lastBin);
            } else {
                lastColor = color;
                lastBin = -2;
                return;
            }
            lastColor = color;
        }
        if (lastBin >= 0)
            ++BinCounts[size_t(lastBin)];
    };
    if (bitmap.format() == QImage::Format_Indexed8) {
        const QVector<QRgb> table = bitmap.colorTable();
        for (int y = bitmap.height() - 1; y >= 0; --y) {
            const uchar* line = bitmap.constScanLine(y);
            for (int x = bitmap.width() - 1; x >= 0; --x)
                count(line[x] < table.size() ? table[line[x]] : 0u);
        }
    } else {
        const QImage rgb = bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32
                               ? bitmap
                               : bitmap.convertToFormat(QImage::Format_RGB32);
        for (int y = rgb.height() - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = rgb.width() - 1; x >= 0; --x)
                count(line[x]);
        }
    }
    const float cell = UnitsPerCellX * UnitsPerCellY;
    double units = 0;
    for (int i = 0; i <= bins - 2; ++i) {
        units += (Bins[size_t(i)] + Bins[size_t(i + 1)]) / 2 * BinCounts[size_t(i)] * cell;
        MaxBinCount = std::max(MaxBinCount, BinCounts[size_t(i)]);
    }
    // The last bin is a boundary: its pixels count in the area and the maximum but add no units.
    if (bins >= 1)
        MaxBinCount = std::max(MaxBinCount, BinCounts[size_t(bins - 1)]);
    TotalDataUnits = float(units / 10000);
    TotalDataArea = float(TotalBinCounts) * cell;
}

QString TMapLegend::BuildSettings() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("$zoCarterLegend") + crlf;
    const auto line = [&](const char* key, const QString& value) { text += QLatin1String(key) + value + crlf; };
    line("legend_type=", QString::number(int(LegendType)));
    line("min=", FloatToStr(Min));
    line("max=", FloatToStr(Max));
    line("interval=", FloatToStr(Interval));
    line("format_string=", FormatString);
    line("total_data_area=", FloatToStr(double(TotalDataArea)));
    line("total_data_units=", FloatToStr(double(TotalDataUnits)));
    line("total_bin_counts=", QString::number(TotalBinCounts));
    line("max_bin_count=", QString::number(MaxBinCount));
    line("units_per_cell_x=", FloatToStr(double(UnitsPerCellX)));
    line("units_per_cell_y=", FloatToStr(double(UnitsPerCellY)));
    line("title=", EncodeString(DefaultTitle));
    line("custom_title=", EncodeString(CustomTitle));
    line("user_title=", EncodeString(UserTitle));
    line("title_mode=", QString::number(int(TitleMode)));
    for (int i = 0; i < RowTitles.Count(); ++i)
        line("row_title=", RowTitles.Strings(i));
    const int bins = std::clamp(BinCount, 0, 256);
    for (int i = 0; i < bins; ++i)
        line("bin=", FloatToStr(Bins[size_t(i)]));
    for (int i = 0; i < bins; ++i)
        line("bin_count=", QString::number(BinCounts[size_t(i)]));
    return text;
}

void TMapLegend::ReadSettings(const QString& settings)
{
    BinCount = 0;
    int cursor = 0;
    const QStringList lines = settings.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& text : lines) {
        const int equals = text.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = text.left(equals).toLower();
        const QString value = text.mid(equals + 1, 999);
        const double number = MapGlobal::StrToFloatDef(value, 0);
        bool isInteger = false;
        int integer = value.toInt(&isInteger);
        if (!isInteger)
            integer = 0;
        if (key == QLatin1String("format_string"))
            FormatString = value;
        else if (key == QLatin1String("legend_type"))
            LegendType = TMapLegendType(std::clamp(integer, 0, int(ltInterval)));
        else if (key == QLatin1String("min"))
            Min = number;
        else if (key == QLatin1String("max"))
            Max = number;
        else if (key == QLatin1String("interval"))
            Interval = number;
        else if (key == QLatin1String("total_data_area"))
            TotalDataArea = float(number);
        else if (key == QLatin1String("total_data_units"))
            TotalDataUnits = float(number);
        else if (key == QLatin1String("units_per_cell_x"))
            UnitsPerCellX = float(number);
        else if (key == QLatin1String("units_per_cell_y"))
            UnitsPerCellY = float(number);
        else if (key == QLatin1String("total_bin_counts"))
            TotalBinCounts = integer;
        else if (key == QLatin1String("max_bin_count"))
            MaxBinCount = integer;
        else if (key == QLatin1String("row_title"))
            RowTitles.Add(value);
        else if (key == QLatin1String("bin")) {
            if (BinCount < 256)
                Bins[size_t(BinCount++)] = number;
        } else if (key == QLatin1String("bin_count")) {
            if (cursor < BinCount)
                BinCounts[size_t(cursor++)] = integer;
        } else if (key == QLatin1String("title"))
            SetDefaultTitle(DecodeString(value));
        else if (key == QLatin1String("custom_title"))
            SetCustomTitle(DecodeString(value));
        else if (key == QLatin1String("user_title"))
            SetUserTitle(DecodeString(value));
        else if (key == QLatin1String("title_mode"))
            SetTitleMode(TMapLegendTitleMode(std::clamp(integer, 0, int(tmUserTitle))));
    }
    if (TotalBinCounts == 0) {
        MaxBinCount = 0;
        for (int i = 0; i < BinCount; ++i) {
            TotalBinCounts += BinCounts[size_t(i)];
            MaxBinCount = std::max(MaxBinCount, BinCounts[size_t(i)]);
        }
    }
}

void TMapLegend::SaveToFile()
{
    if (TMapLegendImage* image = OwnerImage())
        image->SaveLegendInfo(false);
    else
        ShowMessage(QStringLiteral("Legends settings can only be saved for images."));
}

// --- Drawing -----------------------------------------------------------------------------------------

TMapLegendLayout LayoutLegend(const QString& title, const QRect& rect)
{
    TMapLegendLayout layout;
    const double w = std::abs(rect.width()), h = std::abs(rect.height());
    const double hm = w * 0.03, vm = h * 0.03;
    const int left = rect.left(), top = rect.top();
    layout.TitleRect = QRect(QPoint(left + int(Round(hm)), top + 1), QPoint(left + int(Round(w - hm)) - 2, rect.bottom()));
    int q = std::min(int(Round(h * 0.09)), 100);
    double bodyStart = vm;
    if (!title.isEmpty()) {
        QRect measured;
        for (;;) {
            --q;
            const QFontMetrics metrics(LegendFont(q));
            measured = metrics.boundingRect(layout.TitleRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);
            if (q < 9 || metrics.horizontalAdvance(QStringLiteral("WW")) >= w
                || (measured.width() < Round(w) && measured.height() < Round(h * 0.33)))
                break;
        }
        layout.TitleHeight = measured.height();
        bodyStart = 2 * vm + measured.height();
    }
    layout.TitleFontHeight = q;
    layout.RowHeight = int(Round(q * 0.85));
    layout.Body = QRectF(QPointF(left + Round(hm), top + Round(bodyStart)), QPointF(left + Round(w - hm), top + Round(h - vm)));
    layout.LabelFontHeight = int(Round(h * 0.07));
    return layout;
}

void TMapLegend::Draw(QPainter& canvas, const QRect& rect, int dpi)
{
    canvas.save();
    const auto restore = qScopeGuard([&] { canvas.restore(); });
    canvas.fillRect(rect, Qt::white);
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    const QString title = GetTitle();
    const TMapLegendLayout layout = LayoutLegend(title, rect);
    if (!title.isEmpty()) {
        canvas.setFont(LegendFont(layout.TitleFontHeight));
        canvas.drawText(layout.TitleRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);
    }
    // The label height is that of "0.00" in the title's font.
    const double lh = QFontMetrics(canvas.font()).boundingRect(QStringLiteral("0.00")).height();
    canvas.setFont(LegendFont(layout.LabelFontHeight));
    canvas.setBackgroundMode(Qt::TransparentMode);
    switch (LegendType) {
    case ltNone:
        break;
    case ltMinMax:
    case ltInterval:
        DrawRamp(canvas, layout.Body, lh);
        DrawValueLabels(canvas, layout.Body, lh);
        break;
    case ltCumulative:
        DrawRamp(canvas, layout.Body, lh);
        DrawBinLabels(canvas, layout.Body, lh);
        break;
    case ltTitles:
        DrawRows(canvas, layout.Body, lh, layout.RowHeight);
        break;
    case ltCircles:
        DrawCircles(canvas, layout.Body, lh, dpi);
        break;
    case ltPostings:
        DrawPostings(canvas, layout.Body);
        break;
    default:
        throw EMapError(QStringLiteral("Unknown legend type"));
    }
}

namespace {

// The top and height of the ramp (or circle) area: the body less half a label at each end.
std::pair<int, int> RampSpan(const QRectF& body, double lh)
{
    const int top = int(Round(body.top() + lh / 2));
    const int bottom = int(Round(body.bottom() - lh / 2));
    return {top, bottom - top};
}

struct TLabelColumn {
    double Left;
    double TickX;
    double RampLeft;
};

// A label right-aligned before the tick, centred on y, with its tick line to the ramp.
void DrawLabel(QPainter& canvas, const TLabelColumn& column, double y, double lh, const QString& text)
{
    canvas.drawText(QRectF(QPointF(column.Left, y - lh / 2), QPointF(column.TickX, y + lh / 2)), Qt::AlignRight | Qt::AlignVCenter, text);
    canvas.drawLine(QPointF(column.TickX, y), QPointF(column.RampLeft, y));
}

} // namespace

void TMapLegend::DrawRamp(QPainter& canvas, const QRectF& body, double lh)
{
    const int n = Palette ? Palette->palNumEntries : 0;
    if (n - 1 < 1 || n - 1 >= 256)
        throw Exception(QStringLiteral("Invalid Palette for legend"));
    const auto [top, hr] = RampSpan(body, lh);
    const double width = body.width();
    const bool histogram = (LegendType == ltMinMax || LegendType == ltCumulative || LegendType == ltInterval) && BinCount > 0
                           && MaxBinCount > 0;
    double rampLeft = 0, rampRight = 0, x0 = 0, x1 = 0, xa = 0;
    if (histogram) {
        x0 = body.left() + Trunc(0.4 * width);
        x1 = body.left() + Trunc(0.92 * width);
        rampLeft = x0;
        rampRight = x0 + Trunc(0.07 * width);
        xa = x0 + Trunc(0.09 * width);
        canvas.save();
        canvas.setPen(QColor(192, 192, 192));
        canvas.drawLine(QPointF(xa, top), QPointF(xa, top + hr));
        canvas.restore();
    } else {
        rampLeft = body.left() + Trunc(0.7 * width);
        rampRight = body.left() + Trunc(0.9 * width);
    }
    RampLeftEdge = rampLeft;
    if (n - 2 < 1)
        return; // two entries leave the bands without height
    int lastCount = BinCounts[0];
    for (int u = 0; u <= n - 2; ++u) {
        const double bandTop = top + Trunc(double(hr) / (n - 2) * (n - 1 - u));
        const double bandBottom = top + Trunc(double(hr) / (n - 2) * (n - u));
        const QColor color(PaletteEntryColor(Palette->palPalEntry[size_t(u)]));
        canvas.fillRect(QRectF(QPointF(rampLeft, bandTop), QPointF(rampRight, bandBottom)), color);
        if (histogram) {
            const int bin = std::clamp(int(Trunc(double(u) / (n - 1) * BinCount)), 0, 255);
            int c = BinCounts[size_t(bin)];
            if (c == 0)
                c = lastCount;
            else
                lastCount = c;
            canvas.fillRect(QRectF(QPointF(xa, bandTop), QPointF(x0 + Trunc(double(c) / MaxBinCount * (x1 - x0)), bandBottom)), color);
        }
    }
}

void TMapLegend::DrawValueLabels(QPainter& canvas, const QRectF& body, double lh)
{
    if (!HasRange(Min, Max))
        return;
    try {
        const auto [top, hr] = RampSpan(body, lh);
        const QFontMetricsF metrics(canvas.font());
        const double dot = metrics.horizontalAdvance(QLatin1Char('.'));
        const TLabelColumn column{body.left(), RampLeftEdge - 2 * dot, RampLeftEdge};
        if (std::abs(Max - Min) < 0.000001) {
            const TLabelColumn single{body.left(), RampLeftEdge - dot, RampLeftEdge};
            DrawLabel(canvas, single, top + hr / 2.0, lh, Format(FormatString, {Min}));
            return;
        }
        int k = 8;
        if (Interval > 0)
            k = int(Round((Max - Min) / Interval)) + 1;
        if (k < 2)
            return;
        const double xHeight = metrics.height();
        double lastY = -1e300;
        for (int j = 0; j < k; ++j) {
            const double value = Interval > 0 ? Max - Interval * j : Min + (Max - Min) / 7 * (7 - j);
            const double y = top + Trunc(double(hr) / (k - 1) * j);
            if (y - lastY < xHeight)
                continue;
            DrawLabel(canvas, column, y, lh, Format(FormatString, {value}));
            lastY = y;
        }
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        // The legend is drawn without labels.
    }
}

void TMapLegend::DrawBinLabels(QPainter& canvas, const QRectF& body, double lh)
{
    if (!HasRange(Min, Max) || BinCount < 1)
        return;
    const auto [top, hr] = RampSpan(body, lh);
    const QFontMetricsF metrics(canvas.font());
    const double dot = metrics.horizontalAdvance(QLatin1Char('.'));
    if (std::abs(Max - Min) < 0.01) {
        const TLabelColumn single{body.left(), RampLeftEdge - dot, RampLeftEdge};
        DrawLabel(canvas, single, top + hr / 2.0, lh, Format(FormatString, {Min}));
        return;
    }
    const TLabelColumn column{body.left(), RampLeftEdge - 2 * dot, RampLeftEdge};
    QString texts[8];
    const int e = std::min(BinCount, 256) - 1;
    for (int j = 0; j <= 7; ++j)
        texts[j] = AutoFormat(Bins[size_t(e - e * j / 7)], Min, Max);
    for (int j = 6; j >= 1; --j)
        if (texts[j] == texts[j - 1])
            texts[j].clear();
    for (int j = 0; j <= 7; ++j)
        if (!texts[j].isEmpty())
            DrawLabel(canvas, column, top + Trunc(double(hr) / 7 * j), lh, texts[j]);
}

void TMapLegend::DrawRows(QPainter& canvas, const QRectF& body, double lh, int rowHeight)
{
    if (RowTitles.Count() == 0 || rowHeight <= 0)
        return;
    const double split = body.left() + Round(0.3 * body.width());
    for (int i = 0; i < RowTitles.Count(); ++i) {
        const double y = body.top() + double(rowHeight) * i;
        const QRect swatch(QPoint(int(body.left()), int(Round(y))), QPoint(int(split - 2), int(Round(y + lh))));
        if (auto* row = dynamic_cast<TMapLegendRowStyle*>(RowTitles.Objects(i))) {
            DrawStyle(canvas, swatch, row->Style, otRectangle);
            canvas.setPen(Qt::black);
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(swatch);
        }
        if (rowHeight > 4) {
            canvas.save();
            canvas.setFont(LegendFont(rowHeight));
            canvas.setPen(Qt::black);
            canvas.drawText(QRectF(QPointF(split + 2, Round(y)), QPointF(body.right(), Round(y + lh))), Qt::AlignLeft | Qt::AlignVCenter,
                            RowTitles.Strings(i));
            canvas.restore();
        }
    }
}

void TMapLegend::DrawCircles(QPainter& canvas, const QRectF& body, double lh, int dpi)
{
    const int d = dpi > 0 ? dpi : canvas.device() ? canvas.device()->logicalDpiX() : 96;
    const auto [top, hc] = RampSpan(body, lh);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(Qt::black);
    const int right = int(body.right()), left = int(body.left());
    const int cx = right - (right - left) / 4;
    for (int i = 0; i <= 7; ++i) {
        const int y = top + int(Trunc(double(hc) / 7 * i));
        const int r = d * int(Trunc(CircleMinRadius + (CircleMaxRadius - CircleMinRadius) / 7 * (7 - i))) / 254;
        canvas.drawEllipse(QRect(QPoint(cx - r, y - r), QPoint(cx + r, y + r)));
    }
    const double middle = (body.left() + body.right()) / 2;
    if (std::abs(Max - Min) < 0.01) {
        canvas.drawText(QRectF(QPointF(body.left(), top), QPointF(middle, top + hc)), Qt::AlignRight | Qt::AlignVCenter,
                        Format(FormatString, {Min}));
        return;
    }
    for (int i = 0; i <= 7; ++i) {
        const double y = top + Trunc(double(hc) / 7 * i);
        canvas.drawText(QRectF(QPointF(body.left(), y - lh / 2), QPointF(middle, y + lh / 2)), Qt::AlignRight | Qt::AlignVCenter,
                        Format(FormatString, {Min + (Max - Min) / 7 * (7 - i)}));
    }
}

void TMapLegend::DrawPostings(QPainter& canvas, const QRectF& bodyF)
{
    const QRect body = bodyF.toRect();
    const int cx = (body.left() + body.right()) / 2, cy = (body.top() + body.bottom()) / 2;
    const int dot = QFontMetrics(canvas.font()).horizontalAdvance(QLatin1Char('O')) / 2;
    canvas.setBrush(Qt::black);
    canvas.setPen(Qt::black);
    canvas.drawEllipse(QPoint(cx, cy), dot, dot);
    TMapObjectStyle style;
    InitStyle(style, FManager);
    style.FontUnits = fuFontFixed;
    style.FontColor = 0;
    struct TPlaced {
        int x, y;
        double angle;
    };
    for (int height = 80; height >= 2; --height) {
        style.FontHeight = height;
        if (!SetupMapFont(canvas, style, mcOneToOne, 1, 1, FManager))
            continue;
        const QFontMetrics metrics(canvas.font());
        const int a = metrics.horizontalAdvance(QStringLiteral("Ow"));
        std::vector<TPlaced> placed;
        bool fits = true;
        for (int i = 0; i < RowTitles.Count() && fits; ++i) {
            const QString text = RowTitles.Strings(i);
            const int angle = int(ObjToInt(RowTitles.Objects(i)));
            const int w = metrics.horizontalAdvance(text), ht = metrics.height();
            const double turn = (360.0 - angle / 10.0) * std::numbers::pi / 180.0;
            int x = cx + a, y = cy - ht / 2;
            if (angle != 0) {
                const int px = std::abs(angle) > 900 ? cx + w + a : cx + a;
                const int py = std::abs(angle) > 900 ? cy + ht - ht / 2 : cy - ht / 2;
                PtRotateInt(cx, cy, px, py, turn, x, y);
            }
            for (const QPoint corner : {QPoint(x + w, y), QPoint(x + w, y + ht), QPoint(x, y + ht), QPoint(x, y)}) {
                int rx = 0, ry = 0;
                PtRotateInt(cx, cy, corner.x(), corner.y(), turn, rx, ry);
                if (!body.contains(rx, ry))
                    fits = false;
            }
            placed.push_back({x, y, angle / 10.0});
        }
        if (!fits)
            continue;
        for (int i = 0; i < int(placed.size()); ++i) {
            canvas.save();
            canvas.translate(placed[size_t(i)].x, placed[size_t(i)].y);
            canvas.rotate(-placed[size_t(i)].angle);
            canvas.drawText(QPoint(0, metrics.ascent()), RowTitles.Strings(i));
            canvas.restore();
        }
        return;
    }
}

void FillLegends(TObject* control, int legendID, TMapManager* manager)
{
    auto* combo = dynamic_cast<TComboBox*>(control);
    if (!combo) {
        const auto* object = dynamic_cast<const QObject*>(control);
        throw EMapError(QStringLiteral("FillLegends: ") + (object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("TObject"))
                        + QStringLiteral(" not supported"));
    }
    TMapManager* m = manager ? manager : MapManager;
    if (combo->ItemIndex() > 0 && legendID < 0)
        legendID = int(ObjToInt(combo->Items().Objects(combo->ItemIndex())));
    combo->Items().Clear();
    int chosen = -1;
    for (int i = 0; m && i < m->Legends.Count(); ++i) {
        auto* legend = dynamic_cast<TMapLegend*>(m->Legends.At(i));
        if (!legend || legend->DefaultTitle.isEmpty())
            continue;
        const int line = legend->DefaultTitle.indexOf(QLatin1Char('\r'));
        const int index = combo->Items().AddObject(line < 0 ? legend->DefaultTitle : legend->DefaultTitle.left(line), IntToObj(legend->LegendID));
        if (legend->LegendID == legendID)
            chosen = index;
    }
    if (chosen < 0 && combo->Items().Count() > 0)
        chosen = 0;
    combo->SetItemIndex(chosen);
}
