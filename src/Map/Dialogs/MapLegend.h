#pragma once

#include "src/Map/Dialogs/MapPalette.h"
#include "src/Map/Model/MapStore.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <array>

class QPainter;

// A legend explains the colours of something drawn on the map, most often a data image coloured
// through a 256-colour palette: a value range or the bins of a classified range with their pixel
// counts, a title in three variants and rows of titles, circles or postings. It converts between
// values and palette colours, counts its image's pixels per bin, draws itself into a rectangle and
// stores itself as a settings text that begins "$zoCarterLegend". Every legend is in its manager's
// legend list under its LegendID while it lives.

enum TMapLegendType : quint8 { ltNone, ltMinMax, ltTitles, ltCircles, ltPostings, ltCumulative, ltInterval };
enum TMapLegendSplit : quint8 { spAbove, spBelow };
enum TMapLegendTitleMode : quint8 { tmDefaultTitle, tmCustomTitle, tmUserTitle };

// What a legend asks of the image that owns it (a data image): its picture, for counting the pixels
// per bin, a palette to show the picture in, and the storing of the legend in the image's row.
class TMapLegendImage {
public:
    virtual ~TMapLegendImage() = default;
    virtual const QImage& LegendBitmap() = 0;
    virtual void SetPalette(const TLogPalette& palette) = 0;
    virtual void SaveLegendInfo(bool alsoPalette) = 0;
};

class TMapLegend : public TMapLegendEntry, public TObject {
public:
    // A legend with a random palette, no type and the format "%.1f", in the manager's list (the
    // library's manager when none is given).
    explicit TMapLegend(TMapManager* manager = nullptr);
    ~TMapLegend() override;
    TMapLegend(const TMapLegend&) = delete;
    TMapLegend& operator=(const TMapLegend&) = delete;

    // The settings of another legend, for another owner: a new LegendID; neither the custom flags,
    // the saved values nor the owner are copied, and the current title becomes the default title.
    void Assign(const TMapLegend& source);

    QString GetTitle() const;
    void SetDefaultTitle(const QString& title);
    void SetCustomTitle(const QString& title);
    void SetUserTitle(const QString& title);
    void SetTitleMode(TMapLegendTitleMode mode) { TitleMode = mode; }

    int ColorToPaletteIndex(QRgb color) const;
    double ColorToValue(QRgb color) const;
    // The palette index 0 .. 255 of a value; for a cumulative legend the bin it falls below, a value at
    // or above the last bin the top index.
    int ValueToColorIndex(double value) const;
    QString ColorToText(QRgb color) const;

    const TLogPalette* GetPalette() const { return Palette.get(); }
    void SetPalette(const TLogPalette* palette);
    void SetPaletteID(int paletteID);
    QString GetPaletteAsString() const;
    void SetPaletteAsString(const QString& text);
    void ReleasePaletteHandle() {}
    void ReleaseCustomPalette();
    void ReleasePalette();
    void SetCustomScale(double aMin, double aMax);
    void SetCustomInterval(double aInterval);
    void SetCustomPalette(const TLogPalette* palette);
    void ResetCustom(bool palette, bool title, bool scale);
    // The palette grey from the value's index upward (spBelow) or below it (spAbove), as a custom
    // palette; an image owner is given the palette.
    void SplitPalette(double value, TMapLegendSplit split);
    // The pixels of the owner image per bin, the coloured pixels, their area and the amount they stand for.
    void BuildBinCounts();
    // The same count over a picture given.
    void BuildBinCountsOf(const QImage& bitmap);

    bool GetHasImage() const;
    TMapLegendImage* OwnerImage() const;
    bool GetIsYieldImage() const;
    double GetRealMin() const { return CustomScale ? SavedMin : Min; }
    double GetRealMax() const { return CustomScale ? SavedMax : Max; }

    QString BuildSettings() const;
    void ReadSettings(const QString& settings);
    void Draw(QPainter& canvas, const QRect& rect, int dpi);
    // With an image owner the legend is stored in the image's row (without its palette); otherwise
    // "Legends settings can only be saved for images." is shown.
    void SaveToFile();

    TMapManager* Manager() const { return FManager; }

    TPalettePtr Palette;
    double SavedMin = 0;
    double SavedMax = 0;
    double SavedInterval = 0;
    TPalettePtr SavedPalette;
    bool CustomScale = false;
    bool CustomPalette = false;
    bool CustomInterval = false;
    TMapLegendTitleMode TitleMode = tmDefaultTitle;
    QString CustomTitle;
    QString DefaultTitle;
    QString UserTitle;
    TMapLegendType LegendType = ltNone;
    double Min = 0;
    double Max = 0;
    // The owner: a data image (TMapLegendImage), or another legend for a printed copy.
    TObject* Image = nullptr;
    QString FormatString = QStringLiteral("%.1f");
    // ltTitles: each row's text with an optional style (a TMapLegendRowStyle, owned); ltPostings: each
    // row's text with its angle in tenths of a degree as its integer.
    TStringList RowTitles;
    double CircleMinRadius = 0;
    double CircleMaxRadius = 0;
    int BinCount = 0;
    std::array<double, 256> Bins{};
    std::array<int, 256> BinCounts{};
    int MaxBinCount = 0;
    int TotalBinCounts = 0;
    float TotalDataArea = 0;
    float TotalDataUnits = 0;
    float UnitsPerCellX = 0;
    float UnitsPerCellY = 0;
    double Interval = 0;

private:
    void GiveImagePalette();
    void ClearRowTitles();
    void DrawRamp(QPainter& canvas, const QRectF& body, double lh);
    void DrawValueLabels(QPainter& canvas, const QRectF& body, double lh);
    void DrawBinLabels(QPainter& canvas, const QRectF& body, double lh);
    void DrawRows(QPainter& canvas, const QRectF& body, double lh, int rowHeight);
    void DrawCircles(QPainter& canvas, const QRectF& body, double lh, int dpi);
    void DrawPostings(QPainter& canvas, const QRectF& body);
    TMapManager* FManager;
    double RampLeftEdge = 0;
};

// Where a legend drawn into a rectangle puts its title and body: the title's font height (the largest
// below 9 % of the height at which the title fits), the measured title, the body below it, the row
// height of a titles legend and the font height of the labels (7 % of the height).
struct TMapLegendLayout {
    QRect TitleRect;
    int TitleFontHeight = 0;
    int TitleHeight = 0;
    int RowHeight = 0;
    QRectF Body;
    int LabelFontHeight = 0;
};
TMapLegendLayout LayoutLegend(const QString& title, const QRect& rect);

// The style of an ltTitles row, carried as the row's object.
class TMapLegendRowStyle : public TObject {
public:
    TMapObjectStyle Style;
};

// Fills a combo box with the titled legends of the manager (the title up to its first line break,
// the LegendID attached) and selects the legend's item, else the first; another control raises
// "FillLegends: <class> not supported".
void FillLegends(TObject* control, int legendID, TMapManager* manager = nullptr);
