// A yield legend classifying a harvest's values: ValueToColorIndex of every value against a plain
// std::upper_bound into the same bins, and BuildBinCounts of the data image coloured through the
// legend's palette against a plain std::upper_bound loop counting the same values per bin. The values
// are yields of a wheat harvest (t/ha, near-normal around 4.2, a few misses and outliers), the legend
// a cumulative one of 256 bins from 0 to 9 t/ha, as a yield map's is; 1,000,000 and 10,000,000 values.
#include "src/Map/Dialogs/MapLegend.h"

#include "bench/BenchSupport.h"

#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

using namespace BenchSupport;

namespace {

struct TLegendCase {
    std::unique_ptr<TMapManager> Manager;
    std::unique_ptr<TMapLegend> Legend;
    std::vector<double> Values;
    std::vector<int> Indices;
    QImage Picture;
    std::vector<int> PeerCounts;
};

// The picture of the values in the legend's bins, as the data image holds them.
class TBenchImage : public TObject, public TMapLegendImage {
public:
    const QImage& LegendBitmap() override { return *Picture; }
    void SetPalette(const TLogPalette&) override {}
    void SaveLegendInfo(bool) override {}
    const QImage* Picture = nullptr;
};

int PeerBin(const double* bins, int count, double value)
{
    const double* above = std::upper_bound(bins, bins + count, value);
    return std::clamp(int(above - bins) - 1, 0, count - 1);
}

TLegendCase& LegendCase(size_t values)
{
    static std::map<size_t, std::unique_ptr<TLegendCase>> cases;
    auto& made = cases[values];
    if (made)
        return *made;
    made = std::make_unique<TLegendCase>();
    TLegendCase& c = *made;
    c.Manager = std::make_unique<TMapManager>();
    c.Legend = std::make_unique<TMapLegend>(c.Manager.get());
    TMapLegend& legend = *c.Legend;
    legend.LegendType = ltCumulative;
    legend.SetPalette(NewPalette(ptBlueGreenYellowRed).get());
    legend.Min = 0;
    legend.Max = 9;
    legend.BinCount = 256;
    for (int i = 0; i < 256; ++i)
        legend.Bins[size_t(i)] = 9.0 * i / 255;
    legend.UnitsPerCellX = 2;
    legend.UnitsPerCellY = 2;
    QRandomGenerator rng(20261220);
    c.Values.resize(values);
    for (double& v : c.Values) {
        // Box-Muller: yields near 4.2 t/ha; one in fifty a miss (0) and one in a hundred an outlier.
        const double u1 = std::max(rng.generateDouble(), 1e-12), u2 = rng.generateDouble();
        v = 4.2 + 1.1 * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
        const int kind = int(rng.bounded(100));
        if (kind < 2)
            v = 0;
        else if (kind == 2)
            v = 9 + rng.generateDouble() * 3;
        v = std::max(v, 0.0);
    }
    c.Indices.resize(values);
    const int width = int(std::lround(std::sqrt(double(values))));
    const int height = int((values + size_t(width) - 1) / size_t(width));
    c.Picture = QImage(width, height, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << GetPaletteColorByIndex(legend.GetPalette(), i);
    c.Picture.setColorTable(table);
    c.Picture.fill(0);
    for (size_t i = 0; i < values; ++i)
        c.Picture.scanLine(int(i / size_t(width)))[i % size_t(width)] = uchar(PeerBin(legend.Bins.data(), 256, c.Values[i]));
    c.PeerCounts.assign(256, 0);
    return c;
}

void Classify(size_t values)
{
    TLegendCase& c = LegendCase(values);
    const TMapLegend& legend = *c.Legend;
    for (size_t i = 0; i < values; ++i)
        c.Indices[i] = legend.ValueToColorIndex(c.Values[i]);
}

void PeerClassify(size_t values)
{
    TLegendCase& c = LegendCase(values);
    const double* bins = c.Legend->Bins.data();
    const int count = c.Legend->BinCount;
    for (size_t i = 0; i < values; ++i) {
        const double* above = std::upper_bound(bins, bins + count, c.Values[i]);
        c.Indices[i] = above == bins + count ? 255 : int(double(above - bins) / count * 255);
    }
}

void Count(size_t values)
{
    TLegendCase& c = LegendCase(values);
    TBenchImage image;
    image.Picture = &c.Picture;
    c.Legend->Image = &image;
    c.Legend->BuildBinCounts();
    c.Legend->Image = nullptr;
}

void PeerCount(size_t values)
{
    TLegendCase& c = LegendCase(values);
    std::fill(c.PeerCounts.begin(), c.PeerCounts.end(), 0);
    const double* bins = c.Legend->Bins.data();
    for (size_t i = 0; i < values; ++i)
        ++c.PeerCounts[size_t(PeerBin(bins, 256, c.Values[i]))];
}

} // namespace

// Both sides give the same indices and the same counts (the picture's padding pixels, bin 0, aside).
bool CheckLegendCounting()
{
    const size_t n = 1000000;
    TLegendCase& c = LegendCase(n);
    Classify(n);
    const std::vector<int> ours = c.Indices;
    PeerClassify(n);
    Count(n);
    PeerCount(n);
    const int padding = c.Picture.width() * c.Picture.height() - int(n);
    bool same = ours == c.Indices;
    for (int i = 0; i < 256; ++i)
        same = same && c.Legend->BinCounts[size_t(i)] == c.PeerCounts[size_t(i)] + (i == 0 ? padding : 0);
    std::printf("legend classes and bin counts agree with the peer: %s\n", same ? "yes" : "NO");
    return same;
}

void AddLegendCounting(TPairBench& bench)
{
    for (const size_t n : {size_t(1000000), size_t(10000000)}) {
        TPair classify{std::to_string(n) + " yields ValueToColorIndex (256 cumulative bins) / std::upper_bound",
                       {[n] { LegendCase(n); }, [n] { Classify(n); }},
                       {[n] { LegendCase(n); }, [n] { PeerClassify(n); }},
                       n > 1000000 ? 3 : 7,
                       "1.5"};
        classify.Units = double(n);
        bench.Add(classify);
        TPair count{std::to_string(n) + " pixels BuildBinCounts (8-bit yield image) / std::upper_bound count per bin",
                    {[n] { LegendCase(n); }, [n] { Count(n); }},
                    {[n] { LegendCase(n); }, [n] { PeerCount(n); }},
                    n > 1000000 ? 3 : 7,
                    "1.5"};
        count.Units = double(n);
        bench.Add(count);
    }
}
