// A background image of 4000 x 4000 pixels (an aerial photo of 4 by 4 km at a metre a pixel, MGA 94)
// drawn into a view of 1600 x 1000 pixels through TMapImage::Render for a run of windows that zoom
// in and out and pan over it, against plain QPainter::drawImage of the same source rectangles onto
// the same device rectangles, computed beforehand. 10 and 100 windows.

#include "src/Map/Images/MapImage.h"
#include "src/Map/View/MapView.h"

#include "bench/BenchSupport.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <map>
#include <memory>

using namespace BenchSupport;

namespace {

struct TWindow {
    TMapRect Window;
    std::unique_ptr<TMapProjection> Projection;
    QRect Source;
    QRect Target;
};

struct TImageCase {
    std::unique_ptr<TMapManager> Manager;
    std::unique_ptr<TMapImage> Image;
    std::vector<TWindow> Windows;
    QImage Picture{1600, 1000, QImage::Format_RGB32};
};

const TMapRect PhotoBounds{500000, 6100000, 504000, 6096000};
const QRect ImageDevice(0, 0, 1600, 1000);

TImageCase& ImageCase(size_t windows)
{
    static std::map<size_t, std::unique_ptr<TImageCase>> cases;
    auto& made = cases[windows];
    if (made)
        return *made;
    made = std::make_unique<TImageCase>();
    TImageCase& c = *made;
    c.Manager = std::make_unique<TMapManager>();
    c.Image = std::make_unique<TMapImage>(c.Manager.get());
    QImage photo(4000, 4000, QImage::Format_RGB32);
    QRandomGenerator rng(20261220);
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb((x / 40 * 37) % 256, (y / 40 * 53) % 256, int(rng.bounded(64u)) + 96);
    }
    c.Image->Bitmap = photo;
    c.Image->BoundRect = PhotoBounds;
    c.Image->CoordSystem = mcMGA94;
    c.Image->Zone = 55;
    for (size_t k = 0; k < windows; ++k) {
        // Zoom from the whole photo down to 100 m across and back, panning about it.
        const double t = double(k) / std::max<size_t>(1, windows - 1);
        const double width = 100 + 3900 * std::abs(std::cos(t * M_PI * 3));
        const double cx = 500000 + 2000 + 1500 * std::sin(t * 7), cy = 6098000 + 1500 * std::cos(t * 5);
        TWindow w;
        double west = cx - width / 2, east = cx + width / 2, north = cy + width * 0.3125, south = cy - width * 0.3125;
        w.Projection = MakeProjection<TMapPlainGrid>();
        w.Projection->SetMapWindow(mcMGA94, west, north, east, south, ImageDevice.left(), ImageDevice.top(), ImageDevice.right() + 1, ImageDevice.bottom() + 1);
        w.Window = TMapRect{west, north, east, south};
        // The peer's rectangles: the window clipped to the photo, in its pixels and on the device.
        const TMapRect clip{std::max(west, PhotoBounds.West), std::min(north, PhotoBounds.North), std::min(east, PhotoBounds.East), std::max(south, PhotoBounds.South)};
        const double sx = w.Projection->ScaleX, sy = w.Projection->ScaleY;
        w.Source = QRect(QPoint(int(clip.West - PhotoBounds.West), int(PhotoBounds.North - clip.North)),
                         QPoint(int(std::ceil(clip.East - PhotoBounds.West)) - 1, int(std::ceil(PhotoBounds.North - clip.South)) - 1));
        w.Target = QRect(QPoint(int((clip.West - west) / sx), int((north - clip.North) / sy)),
                         QPoint(int((clip.East - west) / sx) - 1, int((north - clip.South) / sy) - 1));
        c.Windows.push_back(std::move(w));
    }
    return c;
}

void ImageDraws(size_t windows)
{
    TImageCase& c = ImageCase(windows);
    for (TWindow& w : c.Windows) {
        QPainter painter(&c.Picture);
        c.Image->Render(&painter, ImageDevice, w.Window, PhotoBounds, 55, mcMGA94, *w.Projection);
    }
}

void PeerDrawsImage(size_t windows)
{
    TImageCase& c = ImageCase(windows);
    for (const TWindow& w : c.Windows) {
        QPainter painter(&c.Picture);
        painter.drawImage(w.Target, c.Image->Bitmap, w.Source);
    }
}

} // namespace

void AddImageDrawing(TPairBench& bench)
{
    for (const size_t n : {size_t(10), size_t(100)}) {
        TPair pair{std::to_string(n) + " windows of a 4000 x 4000 photo drawn by TMapImage::Render / QPainter::drawImage",
                   {[n] { ImageCase(n); }, [n] { ImageDraws(n); }},
                   {[n] { ImageCase(n); }, [n] { PeerDrawsImage(n); }},
                   n > 10 ? 3 : 7,
                   "2"};
        pair.Units = double(n);
        bench.Add(pair);
    }
}
