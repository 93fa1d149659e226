#include "src/Map/Dialogs/MapLegend.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

// Legends over a manager of their own (no database): values and colours, bins, titles, the settings
// text, the layout and the ramp drawn.

namespace {

// A data image as a legend meets it: its picture, and what it was last given.
class TFakeImage : public TObject, public TMapLegendImage {
public:
    const QImage& LegendBitmap() override { return Bitmap; }
    void SetPalette(const TLogPalette& palette) override
    {
        Given = palette;
        ++Palettes;
    }
    void SaveLegendInfo(bool alsoPalette) override { Saved.push_back(alsoPalette); }
    QImage Bitmap;
    TLogPalette Given;
    int Palettes = 0;
    std::vector<bool> Saved;
};

class LegendTest : public ::testing::Test {
protected:
    void SetUp() override { Manager = std::make_unique<TMapManager>(); }
    std::unique_ptr<TMapLegend> NewLegend(TMapLegendType type)
    {
        auto legend = std::make_unique<TMapLegend>(Manager.get());
        legend->LegendType = type;
        return legend;
    }
    std::unique_ptr<TMapManager> Manager;
};

} // namespace

// A value's palette index over a range and over the bins of a cumulative legend, where a value at or
// above the last bin is in the top class, as the top of a range is.
TEST_F(LegendTest, ValueToColorIndex)
{
    auto range = NewLegend(ltMinMax);
    range->Min = 0;
    range->Max = 10;
    auto bins = NewLegend(ltCumulative);
    bins->BinCount = 3;
    bins->Bins[0] = 1;
    bins->Bins[1] = 2;
    bins->Bins[2] = 3;
    struct TCase {
        TMapLegend* Legend;
        double Value;
        int Index;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const TCase& c : {TCase{range.get(), 5, 127}, TCase{range.get(), 10, 255}, TCase{range.get(), 12, 255}, TCase{range.get(), -1, 0},
                           TCase{range.get(), 0, 0}, TCase{range.get(), nan, 0}, TCase{bins.get(), 0.5, 0}, TCase{bins.get(), 1, 85},
                           TCase{bins.get(), 1.5, 85}, TCase{bins.get(), 2.5, 170}, TCase{bins.get(), 3, 255}, TCase{bins.get(), 3.5, 255}})
        EXPECT_EQ(c.Legend->ValueToColorIndex(c.Value), c.Index) << (c.Legend == bins.get() ? "bins " : "range ") << c.Value;
    range->Max = 0;
    EXPECT_EQ(range->ValueToColorIndex(5), 0) << "a range of no width";
}

// Colours back to values: palette entry i is Min + i steps of the range, an unknown colour the nearest
// entry; a cumulative legend names the bin, and its text runs to the next entry's bin.
TEST_F(LegendTest, ColorToValueAndText)
{
    auto legend = NewLegend(ltMinMax);
    legend->SetPalette(NewPalette(ptBlueGreenYellowRed).get());
    legend->Min = 0;
    legend->Max = 10;
    const TLogPalette* palette = legend->GetPalette();
    EXPECT_DOUBLE_EQ(legend->ColorToValue(GetPaletteColorByIndex(palette, 51)), 2.0);
    EXPECT_DOUBLE_EQ(legend->ColorToValue(GetPaletteColorByIndex(palette, 255)), 10.0);
    EXPECT_EQ(legend->ColorToPaletteIndex(qRgb(255, 1, 1)), 255) << "nearest entry";
    EXPECT_EQ(legend->ColorToText(GetPaletteColorByIndex(palette, 51)), QStringLiteral("2.0"));

    auto bins = NewLegend(ltCumulative);
    bins->SetPalette(NewPalette(ptGreyDarkToLight).get());
    bins->Min = 0;
    bins->Max = 30;
    bins->BinCount = 4;
    for (int i = 0; i < 4; ++i)
        bins->Bins[size_t(i)] = 10.0 * i;
    EXPECT_DOUBLE_EQ(bins->ColorToValue(qRgb(0, 0, 0)), 0);
    EXPECT_DOUBLE_EQ(bins->ColorToValue(qRgb(85, 85, 85)), 10);
    EXPECT_DOUBLE_EQ(bins->ColorToValue(qRgb(255, 255, 255)), 30);
    EXPECT_EQ(bins->ColorToText(qRgb(128, 128, 128)), QStringLiteral("20.0")) << "entries 128 and 129 share a bin";
    EXPECT_EQ(bins->ColorToText(qRgb(42, 42, 42)), QStringLiteral("0.0 to 10.0"));
}

// The settings text round-trips the legend; a title's line break is written \x0d\x0a, a row title's is
// not encoded and breaks the text; counts come after their bins; missing totals are summed.
TEST_F(LegendTest, SettingsText)
{
    auto legend = NewLegend(ltCumulative);
    legend->SetUserTitle(QStringLiteral("Yield\r\nt/ha"));
    legend->SetDefaultTitle(QStringLiteral("Wheat yield"));
    legend->SetCustomTitle(QStringLiteral("Mine"));
    legend->SetTitleMode(tmUserTitle);
    legend->Min = 1.5;
    legend->Max = 7.25;
    legend->Interval = 0.5;
    legend->FormatString = QStringLiteral("%.2f t");
    legend->BinCount = 3;
    legend->Bins = {1.5, 4, 7.25};
    legend->BinCounts = {10, 30, 5};
    legend->TotalBinCounts = 45;
    legend->MaxBinCount = 30;
    legend->UnitsPerCellX = 2.5f;
    legend->UnitsPerCellY = 2.5f;
    const QString text = legend->BuildSettings();
    EXPECT_TRUE(text.startsWith(QStringLiteral("$zoCarterLegend\r\nlegend_type=5\r\nmin=1.5\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nuser_title=Yield\\x0d\\x0at/ha\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("bin=1.5\r\nbin=4\r\nbin=7.25\r\nbin_count=10\r\nbin_count=30\r\nbin_count=5\r\n")));

    auto read = NewLegend(ltNone);
    read->ReadSettings(text);
    EXPECT_EQ(read->LegendType, ltCumulative);
    EXPECT_EQ(read->GetTitle(), QStringLiteral("Yield\r\nt/ha"));
    EXPECT_EQ(read->TitleMode, tmUserTitle);
    EXPECT_EQ(read->DefaultTitle, QStringLiteral("Wheat yield"));
    EXPECT_EQ(read->FormatString, QStringLiteral("%.2f t"));
    EXPECT_DOUBLE_EQ(read->Max, 7.25);
    EXPECT_DOUBLE_EQ(read->Interval, 0.5);
    EXPECT_FLOAT_EQ(read->UnitsPerCellY, 2.5f);
    EXPECT_EQ(read->BinCount, 3);
    EXPECT_DOUBLE_EQ(read->Bins[1], 4);
    EXPECT_EQ(read->BinCounts[1], 30);
    EXPECT_EQ(read->TotalBinCounts, 45);

    auto counted = NewLegend(ltNone);
    counted->ReadSettings(QStringLiteral("bin_count=99\r\nbin=1\r\nbin=2\r\nbin=3\r\nbin=4\r\nbin=5\r\n"
                                         "bin_count=4\r\nbin_count=9\r\nbin_count=2\r\nbin_count=7\r\nbin_count=1\r\nbin_count=8\r\n"));
    EXPECT_EQ(counted->BinCount, 5);
    EXPECT_EQ(counted->BinCounts[0], 4) << "a count before its bin is passed over";
    EXPECT_EQ(counted->BinCounts[5], 0) << "a count beyond the bins is passed over";
    EXPECT_EQ(counted->TotalBinCounts, 23);
    EXPECT_EQ(counted->MaxBinCount, 9);

    auto rows = NewLegend(ltTitles);
    rows->RowTitles.Add(QStringLiteral("North\r\nSouth"));
    auto again = NewLegend(ltNone);
    again->ReadSettings(rows->BuildSettings());
    ASSERT_EQ(again->RowTitles.Count(), 1);
    EXPECT_EQ(again->RowTitles.Strings(0), QStringLiteral("North")) << "the second half is a line of its own";
}

// The title font is the largest below 9 % of the height at which the title fits, the labels 7 %.
TEST_F(LegendTest, LayoutOfTitleAndLabels)
{
    const TMapLegendLayout tall = LayoutLegend(QStringLiteral("Yield"), QRect(0, 0, 200, 300));
    EXPECT_EQ(tall.TitleFontHeight, 26);
    EXPECT_EQ(tall.LabelFontHeight, 21);
    EXPECT_GT(tall.Body.top(), tall.TitleHeight) << "the body starts below the title";
    const TMapLegendLayout crowded =
        LayoutLegend(QStringLiteral("Yield of the wheat paddocks north of the creek, harvest of the wettest season"), QRect(0, 0, 100, 300));
    EXPECT_LT(crowded.TitleFontHeight, 26) << "a long title shrinks";
    EXPECT_GE(crowded.TitleFontHeight, 8);
    const TMapLegendLayout untitled = LayoutLegend(QString(), QRect(0, 0, 200, 300));
    EXPECT_EQ(untitled.TitleFontHeight, 27);
    EXPECT_DOUBLE_EQ(untitled.Body.top(), 9) << "3 % of the height";
}

// A split greys the palette from the value up (or down to it) and gives it to the image; resetting the
// custom palette gives the image its colours back.
TEST_F(LegendTest, SplitAndResetPalette)
{
    TFakeImage image;
    auto legend = NewLegend(ltMinMax);
    legend->Image = &image;
    legend->SetPalette(NewPalette(ptBlueGreenYellowRed).get());
    const TLogPalette colours = *legend->GetPalette();
    legend->Min = 0;
    legend->Max = 10;
    legend->SplitPalette(5, spBelow);
    EXPECT_TRUE(legend->CustomPalette);
    EXPECT_EQ(image.Palettes, 1);
    EXPECT_EQ(image.Given.palPalEntry[126], colours.palPalEntry[126]);
    EXPECT_EQ(image.Given.palPalEntry[127], (TPaletteEntry{127, 127, 127, 0}));
    EXPECT_EQ(image.Given.palPalEntry[255], (TPaletteEntry{255, 255, 255, 0}));
    legend->SplitPalette(5, spAbove);
    // A second split works on the first one's palette; the palette from before the first is kept.
    EXPECT_EQ(image.Given.palPalEntry[127], (TPaletteEntry{255, 255, 255, 0}));
    EXPECT_EQ(image.Given.palPalEntry[0], (TPaletteEntry{128, 128, 128, 0}));
    EXPECT_EQ(image.Given.palPalEntry[200], (TPaletteEntry{200, 200, 200, 0}));
    legend->ResetCustom(true, false, false);
    EXPECT_FALSE(legend->CustomPalette);
    EXPECT_EQ(image.Given, colours);
    EXPECT_EQ(*legend->GetPalette(), colours);
    EXPECT_THROW(legend->SplitPalette(5, TMapLegendSplit(7)), EMapError);

    legend->SetCustomScale(2, 4);
    legend->SetCustomScale(3, 5);
    EXPECT_DOUBLE_EQ(legend->GetRealMax(), 10);
    legend->SetCustomTitle(QStringLiteral("Mine"));
    legend->ResetCustom(false, true, true);
    EXPECT_DOUBLE_EQ(legend->Min, 0);
    EXPECT_DOUBLE_EQ(legend->Max, 10);
    EXPECT_EQ(legend->TitleMode, tmDefaultTitle);

    legend->SaveToFile();
    EXPECT_EQ(image.Saved, std::vector<bool>{false});
}

// Pixels of the image per bin: white is no data, a colour beyond the bins counts only in the total;
// units are the mean of a bin's bounds over its cells, the last bin a boundary.
TEST_F(LegendTest, BinCountsOfTheImage)
{
    TFakeImage image;
    auto legend = NewLegend(ltCumulative);
    legend->Image = &image;
    legend->SetPalette(NewPalette(ptGreyDarkToLight).get());
    legend->BinCount = 3;
    legend->Bins = {2, 4, 6};
    legend->UnitsPerCellX = 10;
    legend->UnitsPerCellY = 10;
    image.Bitmap = QImage(4, 3, QImage::Format_RGB32);
    image.Bitmap.fill(Qt::white);
    const QRgb entry[] = {qRgb(0, 0, 0), qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(200, 200, 200)};
    const int pixels[] = {0, 0, 0, 1, 1, 2, 3};
    for (int i = 0; i < 7; ++i)
        image.Bitmap.setPixel(i % 4, i / 4, entry[pixels[i]]);
    legend->BuildBinCounts();
    EXPECT_EQ(legend->TotalBinCounts, 7);
    EXPECT_EQ(legend->BinCounts[0], 3);
    EXPECT_EQ(legend->BinCounts[1], 2);
    EXPECT_EQ(legend->BinCounts[2], 1);
    EXPECT_EQ(legend->MaxBinCount, 3);
    EXPECT_FLOAT_EQ(legend->TotalDataArea, 700);
    EXPECT_FLOAT_EQ(legend->TotalDataUnits, (3 * 3 + 5 * 2) * 100 / 10000.0f);

    image.Bitmap.convertTo(QImage::Format_Indexed8);
    legend->BuildBinCounts();
    EXPECT_EQ(legend->BinCounts[0], 3) << "an 8-bit picture counts the same";
    EXPECT_EQ(legend->TotalBinCounts, 7);

    // Beyond 256 colours a new colour counts only among the coloured pixels.
    image.Bitmap = QImage(300, 1, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x)
        image.Bitmap.setPixel(x, 0, qRgb(0, x / 256, x % 256));
    legend->SetPalette(nullptr);
    auto palette = NewPalette(ptGreyDarkToLight);
    PaletteRGBFill(0, 255, palette.get(), qRgb(0, 0, 7));
    legend->SetPalette(palette.get());
    legend->BuildBinCounts();
    EXPECT_EQ(legend->TotalBinCounts, 300);
    EXPECT_EQ(legend->BinCounts[0], 256) << "the first 256 colours met (from the right) find their bin";

    legend->Image = nullptr;
    legend->BinCounts[0] = 5;
    legend->BuildBinCounts();
    EXPECT_EQ(legend->BinCounts[0], 0) << "without an image the counts are cleared";
    EXPECT_EQ(legend->TotalBinCounts, 300) << "and the totals stay";
}

// Legends live in their manager's list; a copy takes a new ID, the current title as its default and
// its own styles; the list fills a combo box with the titled legends.
TEST_F(LegendTest, ManagerListCopiesAndFill)
{
    auto first = NewLegend(ltTitles);
    first->SetCustomTitle(QStringLiteral("Soils\r\nby paddock"));
    first->DefaultTitle = QStringLiteral("Soil types\r\n2024");
    auto* style = new TMapLegendRowStyle;
    style->Style.FillColor = 0x00FF00;
    first->RowTitles.AddObject(QStringLiteral("Loam"), style);
    first->RowTitles.Add(QStringLiteral("Sand"));
    EXPECT_EQ(Manager->FindLegendID(first->LegendID), static_cast<TMapLegendEntry*>(first.get()));

    auto copy = NewLegend(ltNone);
    copy->Image = first.get();
    copy->Assign(*first);
    EXPECT_NE(copy->LegendID, first->LegendID);
    EXPECT_EQ(copy->DefaultTitle, QStringLiteral("Soils\r\nby paddock"));
    EXPECT_EQ(copy->TitleMode, tmCustomTitle);
    EXPECT_FALSE(copy->GetHasImage()) << "a legend is no image";
    ASSERT_EQ(copy->RowTitles.Count(), 2);
    auto* copied = dynamic_cast<TMapLegendRowStyle*>(copy->RowTitles.Objects(0));
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, style);
    EXPECT_EQ(copied->Style.FillColor, 0x00FF00u);
    EXPECT_EQ(copy->RowTitles.Objects(1), nullptr);
    EXPECT_EQ(*copy->GetPalette(), *first->GetPalette());

    auto untitled = NewLegend(ltNone);
    TComboBox combo;
    FillLegends(&combo, copy->LegendID, Manager.get());
    ASSERT_EQ(combo.Items().Count(), 2) << "the untitled legend is left out";
    EXPECT_EQ(combo.Items().Strings(0), QStringLiteral("Soil types"));
    EXPECT_EQ(combo.ItemIndex(), 1);
    FillLegends(&combo, -1, Manager.get());
    EXPECT_EQ(combo.ItemIndex(), 1) << "the selected legend stays selected";
    TListBox list;
    EXPECT_THROW(FillLegends(&list, -1, Manager.get()), EMapError);

    // The manager frees a legend it deletes.
    const int id = copy->LegendID;
    Manager->DeleteLegendID(copy.release()->LegendID);
    EXPECT_EQ(Manager->FindLegendID(id), nullptr);
    untitled.reset();
    EXPECT_EQ(Manager->Legends.Count(), 1);
}

// The ramp drawn: the lowest band in entry 0 at the bottom, the highest drawn one (entry 254) on top;
// the histogram bars run from the bins' counts.
TEST_F(LegendTest, RampDrawn)
{
    auto legend = NewLegend(ltMinMax);
    legend->SetPalette(NewPalette(ptBlueGreenYellowRed).get());
    legend->Min = 0;
    legend->Max = 10;
    legend->SetDefaultTitle(QStringLiteral("Yield"));
    QImage picture(200, 300, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        legend->Draw(painter, picture.rect(), 96);
    }
    const TMapLegendLayout layout = LayoutLegend(QStringLiteral("Yield"), picture.rect());
    EXPECT_EQ(picture.pixel(2, 2), qRgb(255, 255, 255)) << "the legend is filled white";
    // Down the middle of the ramp the entries fall from the highest drawn to the lowest.
    const int x = int(layout.Body.left() + 0.8 * layout.Body.width());
    std::vector<int> met;
    for (int y = 0; y < picture.height(); ++y) {
        const int index = GetPaletteIndex(legend->GetPalette(), picture.pixel(x, y));
        if (index >= 0 && (met.empty() || met.back() != index))
            met.push_back(index);
    }
    ASSERT_FALSE(met.empty());
    EXPECT_EQ(met.front(), 254);
    EXPECT_EQ(met.back(), 0);
    EXPECT_TRUE(std::is_sorted(met.rbegin(), met.rend())) << "no band out of order";
    EXPECT_GT(met.size(), 100u) << "one band per entry, about a pixel each";
    legend->LegendType = TMapLegendType(9);
    QPainter painter(&picture);
    EXPECT_THROW(legend->Draw(painter, picture.rect(), 96), EMapError);
}
