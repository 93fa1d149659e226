/*
 * Resamples pictures in two ways: by turning them into a new outline, and by moving them from
 * longitude and latitude onto a grid. Rotation works out where the corners land, shifts them to
 * start at zero and hands them to the warp, which fills the outline row by row. Reprojection first
 * fixes the target rectangle, zone and pixel size, then runs a pixel loop that relies on those
 * fields being set. Both walk the destination and look up a source pixel, so stretching leaves no
 * holes.
 */
#include "src/Map/Images/MapWarp.h"

#include "src/Map/Images/MapImage.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Map/View/MapProgress.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace {

// A place where a destination row meets the outline: X is the destination column, SX and SY the
// source position that belongs there.
struct TEdgePoint {
    double X;
    double SX;
    double SY;
};

// Truncation that takes a value a rounding error short of a whole number as that number.
int Whole(double v)
{
    // The floor goes down for negatives too, so -0.5 gives -1 and not 0, which keeps columns left
    // of the picture apart from column 0.
    return int(std::floor(v + 1e-9));
}

// Fractions are dropped, so 2.7 reads column 2. The clamp keeps rounding at the picture's border
// from reading outside it.
QRgb PixelOf(const QImage& source, double sx, double sy)
{
    const int x = std::clamp(Whole(sx), 0, source.width() - 1);
    const int y = std::clamp(Whole(sy), 0, source.height() - 1);
    return source.pixel(x, y);
}

} // namespace

// Each row is filled between its leftmost and rightmost crossing with the four edges, and the
// source position is interpolated linearly between the two. An outline with a dent would therefore
// be filled across the dent.
void WarpImage(QImage& destination, const QImage& source, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
               const TWarpProgress& progress)
{
    if (source.isNull() || destination.isNull())
        return;
    // Corners are pixel indexes, not sizes: a source 100 wide runs from 0 to 99.
    const double w = source.width() - 1, h = source.height() - 1;
    struct TEdge {
        double X1, Y1, X2, Y2;    // destination ends
        double SX1, SY1, SX2, SY2; // source ends
    };
    TEdge edges[4] = {{double(x1), double(y1), double(x2), double(y2), 0, 0, w, 0},
                      {double(x2), double(y2), double(x3), double(y3), w, 0, w, h},
                      {double(x3), double(y3), double(x4), double(y4), w, h, 0, h},
                      {double(x4), double(y4), double(x1), double(y1), 0, h, 0, 0}};
    // Edges are made to run downwards so that the row test and the division below work. The source
    // ends must be swapped along with the destination ends, or the picture would be mirrored along
    // that edge.
    for (TEdge& e : edges)
        if (e.Y2 < e.Y1) {
            std::swap(e.X1, e.X2);
            std::swap(e.Y1, e.Y2);
            std::swap(e.SX1, e.SX2);
            std::swap(e.SY1, e.SY2);
        }
    const int first = std::min({y1, y2, y3, y4});
    const int last = std::max({y1, y2, y3, y4});
    // Limits the progress calls to roughly a hundred. A span of 250 rows reports at every third
    // row; the last report is then row 249 with 99, so a callback can't count on receiving 100.
    const int every = std::max(1, int(std::lround((last - first) / 100.0)));
    QImage& target = destination;
    // Rows are written below as 32-bit QRgb values, so another format has to be converted first;
    // the caller's image then keeps the new format.
    if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    for (int row = first; row <= last; ++row) {
        if (progress && (row == first || (row - first) % every == 0))
            progress(last == first ? 100 : int(std::trunc(100.0 / (last - first) * (row - first))));
        bool any = false;
        TEdgePoint left{}, right{};
        const auto take = [&](const TEdgePoint& p) {
            if (!any || p.X < left.X)
                left = p;
            if (!any || p.X > right.X)
                right = p;
            any = true;
        };
        for (const TEdge& e : edges) {
            if (row < e.Y1 || row > e.Y2)
                continue;
            const double dy = e.Y2 - e.Y1;
            // A level edge has no single crossing and would divide by zero, so both its ends are
            // offered.
            if (dy == 0) {
                take({e.X1, e.SX1, e.SY1});
                take({e.X2, e.SX2, e.SY2});
                continue;
            }
            // For an edge from row 10 to row 30, row 15 gives 0.25, a quarter of the way along in
            // both destination and source.
            const double t = (row - e.Y1) / dy;
            take({e.X1 + (e.X2 - e.X1) * t, e.SX1 + (e.SX2 - e.SX1) * t, e.SY1 + (e.SY2 - e.SY1) * t});
        }
        if (!any || row < 0 || row >= target.height())
            continue;
        const int from = Whole(left.X), to = Whole(right.X);
        // A span of a single column is skipped, which also keeps the division below from meeting
        // zero.
        if (to <= from)
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(row));
        for (int x = from; x <= to; ++x) {
            // Clipping happens here and not on the span's ends, so a picture partly outside the
            // target keeps its scale.
            if (x < 0 || x >= target.width())
                continue;
            const double t = double(x - from) / (to - from);
            line[x] = PixelOf(source, left.SX + (right.SX - left.SX) * t, left.SY + (right.SY - left.SY) * t);
        }
    }
}

// The marks and the new size are written before any drawing, and the destination is assigned only
// at the end.
void RotateImageEx(QImage& destination, const QImage& source, std::vector<QPoint>* points, double angle, const TWarpProgress& progress,
                   bool measureOnly, int& newWidth, int& newHeight)
{
    const int w = source.width(), h = source.height();
    const int cx = w / 2, cy = h / 2;
    QPoint corners[4] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
    const auto turn = [&](QPoint& p) {
        int x = 0, y = 0;
        PtRotateInt(cx, cy, p.x(), p.y(), angle, x, y);
        p = QPoint(x, y);
    };
    for (QPoint& p : corners)
        turn(p);
    if (points)
        for (QPoint& p : *points)
            turn(p);
    // The minimum starts from a real corner because the turned corners may all lie above zero or
    // partly below it.
    int minX = corners[0].x(), minY = corners[0].y();
    for (const QPoint& p : corners) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
    }
    int maxX = 0, maxY = 0;
    for (QPoint& p : corners) {
        p -= QPoint(minX, minY);
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    // Marks take the same shift as the corners, so they stay on the same picture detail.
    if (points)
        for (QPoint& p : *points)
            p -= QPoint(minX, minY);
    // The largest index is one less than the size: corners at 0 and 99 make a width of 100.
    newWidth = maxX + 1;
    newHeight = maxY + 1;
    if (measureOnly)
        return;
    QImage turned(newWidth, newHeight, QImage::Format_RGB32);
    if (turned.isNull()) {
        ShowMessage(QStringLiteral("Error trying to allocate image memory .. %1 x %2 .. out of memory\rTry reducing the image size").arg(newWidth).arg(newHeight));
        Abort();
    }
    // The areas between the turned picture and its upright frame stay white.
    turned.fill(Qt::white);
    WarpImage(turned, source, corners[0].x(), corners[0].y(), corners[1].x(), corners[1].y(), corners[2].x(), corners[2].y(), corners[3].x(),
              corners[3].y(), progress);
    destination = source.format() == QImage::Format_RGB32 ? turned : turned.convertToFormat(source.format());
}

void RotateImage(QImage& destination, const QImage& source, double angle, const TWarpProgress& progress)
{
    int w = 0, h = 0;
    RotateImageEx(destination, source, nullptr, angle, progress, false, w, h);
}

// --- Reprojection -------------------------------------------------------------------------------------

TMapImageProject::TMapImageProject() = default;
TMapImageProject::~TMapImageProject() = default;

// The source is only borrowed and must live until the call returns. Test the result, not the
// pointer: on false, ProjectedImage is set but holds no projected picture.
bool TMapImageProject::Project(TMapImage* source, TMapCoordSystem destination)
{
    if (!EllipsoidSystems.Contains(source->CoordSystem))
        throw EMapError(QStringLiteral("Source can only be from Ellipsoid projections"));
    if (!GridSystems.Contains(destination))
        throw EMapError(QStringLiteral("Destination can only be as Grid projections"));
    FSource = source;
    FDestination = destination;
    FSourceWidth = source->Bitmap.width();
    FSourceHeight = source->Bitmap.height();
    if (FSourceWidth == 0 || FSourceHeight == 0)
        throw EMapError(QStringLiteral("Source image has no dimensions"));
    ProjectedImage = std::make_unique<TMapImage>(source->Manager());
    try {
        const TMapRect& b = source->BoundRect;
        double nwX, nwY, neX, neY, swX, swY, seX, seY, westZone = source->Zone, eastZone = source->Zone;
        ConvertCoords(source->CoordSystem, b.West, b.North, source->Zone, destination, nwX, nwY, westZone);
        ConvertCoords(source->CoordSystem, b.West, b.South, source->Zone, destination, swX, swY, westZone);
        ConvertCoords(source->CoordSystem, b.East, b.North, source->Zone, destination, neX, neY, eastZone);
        ConvertCoords(source->CoordSystem, b.East, b.South, source->Zone, destination, seX, seY, eastZone);
        // Only whole zone numbers are compared, since one grid rectangle can't carry coordinates
        // of two zones.
        if (std::trunc(westZone) != std::trunc(eastZone))
            return false;
        FZone = westZone;
        FSourcePixelX = (b.East - b.West) / FSourceWidth;
        FSourcePixelY = (b.North - b.South) / FSourceHeight;
        TMapRect r;
        // The converted corners seldom form an upright rectangle. With west corners at 300000 and
        // 300500, the inner bounds start at 300500 and the outer ones at 300000.
        if (InnerBounds)
            r = TMapRect{std::max(nwX, swX), std::min(nwY, neY), std::min(neX, seX), std::max(swY, seY)};
        else
            r = TMapRect{std::min(nwX, swX), std::max(nwY, neY), std::max(neX, seX), std::min(swY, seY)};
        ProjectedImage->BoundRect = r;
        ProjectedImage->CoordSystem = destination;
        ProjectedImage->Zone = FZone;
        // The width in pixels is kept and one size serves both directions: 5000 units over 1000
        // columns give 5, and a height of 3200 then gives 640 rows.
        FPixelSize = (r.East - r.West) / FSourceWidth;
        const int height = int(std::trunc((r.North - r.South) / FPixelSize));
        ProjectedImage->Bitmap = QImage(FSourceWidth, std::max(1, height), QImage::Format_RGB32);
        ProjectedImage->Description = source->Description;
        if (ShowProgress)
            OpenProgress(QStringLiteral("Projecting image..."), QString(), height, [this] { DoProject(); }, QStringLiteral("Progress"));
        else
            DoProject();
    } catch (...) {
        // A failure part way leaves no half-drawn image behind.
        ProjectedImage.reset();
        throw;
    }
    return true;
}

// Converts each grid pixel back to the source's coordinates and copies the pixel found there.
void TMapImageProject::DoProject()
{
    QImage& result = ProjectedImage->Bitmap;
    const TMapRect& r = ProjectedImage->BoundRect;
    const TMapRect& b = FSource->BoundRect;
    const QImage& source = FSource->Bitmap;
    // Rows are counted from the north edge on both sides, as the pictures store them.
    for (int row = 0; row < result.height(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(row));
        for (int column = 0; column < result.width(); ++column) {
            double x = 0, y = 0, zone = FZone;
            ConvertCoords(FDestination, r.West + column * FPixelSize, r.North - row * FPixelSize, FZone, FSource->CoordSystem, x, y, zone);
            const long sc = std::lround((x - b.West) / FSourcePixelX);
            const long sr = std::lround((b.North - y) / FSourcePixelY);
            // A position 2.4 pixels east of the west edge reads column 2; one 0.6 west of it
            // rounds to -1 and becomes black.
            line[column] = sc >= 0 && sr >= 0 && sc < source.width() && sr < source.height() ? source.pixel(int(sc), int(sr)) : qRgb(0, 0, 0);
        }
        if (ShowProgress)
            UpdateProgress(row);
    }
    if (ShowProgress)
        CloseProgress();
}
