/*
 * Draws through a QPainter that the caller owns and that must outlive the canvas. The pen's
 * settings are kept here and applied as a whole by ApplyPen, while brush, background and font live
 * in the painter. MoveTo and LineTo share the current position FPen, and SaveClip and RestoreClip
 * share a stack of clip states. Lines, polygons, rectangles and ellipses have their coordinates
 * clamped first; fills, pixels and text pass theirs on as given.
 */
#include "src/Platform/Vcl/Canvas.h"

#include <QPagedPaintDevice>
#include <QPainterPath>
#include <algorithm>

// Styles not listed, the solid one among them, draw a solid line.
Qt::PenStyle PenStyleToQt(TPenStyle style)
{
    switch (style) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle BrushStyleToQt(TBrushStyle style)
{
    switch (style) {
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

// Limits each axis by itself: (40000, -50000) becomes (32767, -32767). A line reaching beyond the
// range can therefore change its slope.
QPoint ClampDevicePoint(const QPoint& p)
{
    return QPoint(std::clamp(p.x(), -32767, 32767), std::clamp(p.y(), -32767, 32767));
}

namespace {

QPolygon DevicePolygon(const std::vector<QPoint>& points)
{
    QPolygon polygon;
    polygon.reserve(int(points.size()));
    for (const QPoint& p : points)
        polygon << ClampDevicePoint(p);
    return polygon;
}

} // namespace

TCanvas::TCanvas(QPainter& painter) : FPainter(painter)
{
    ApplyPen();
}

TCanvasDevice TCanvas::DeviceKind() const
{
    const QPaintDevice* device = FPainter.device();
    // A painter that is not active has no device.
    if (!device)
        return cdUnknown;
    // The second test catches paged devices that are not printers by type, such as a PDF writer.
    if (device->devType() == QInternal::Printer || dynamic_cast<const QPagedPaintDevice*>(device))
        return cdPrinter;
    return cdScreen;
}

void TCanvas::ApplyPen()
{
    // White combined by exclusive or inverts the colour bits below, so drawing the same line a
    // second time brings the old picture back.
    QPen pen(FPenMode == pmNot ? QColor(Qt::white) : FPenColour);
    // Width 0 is Qt's cosmetic pen, one device pixel wide whatever the painter's scale.
    pen.setWidth(FPenWidth <= 1 ? 0 : FPenWidth);
    pen.setStyle(PenStyleToQt(FPenStyle));
    FPainter.setPen(pen);
    // The mode belongs to the painter and not to the pen, so it also governs later fills until the
    // next SetPen.
    FPainter.setCompositionMode(FPenMode == pmNot ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
}

void TCanvas::SetPen(TColor colour, int width, TPenStyle style, TPenMode mode)
{
    FPenColour = ColorToQColor(colour);
    FPenWidth = width;
    FPenStyle = style;
    FPenMode = mode;
    ApplyPen();
}

void TCanvas::SetBrush(TColor colour, TBrushStyle style)
{
    FBrushStyle = style;
    FPainter.setBrush(QBrush(ColorToQColor(colour), BrushStyleToQt(style)));
}

void TCanvas::SetBackground(TCanvasBackground mode, TColor colour)
{
    FPainter.setBackgroundMode(mode == bkOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
    FPainter.setBackground(ColorToQColor(colour));
}

void TCanvas::MoveTo(int x, int y)
{
    FPen = ClampDevicePoint(QPoint(x, y));
}

void TCanvas::LineTo(int x, int y)
{
    // The clamped point becomes the new position, so the next line starts exactly where this one
    // ended.
    const QPoint to = ClampDevicePoint(QPoint(x, y));
    FPainter.drawLine(FPen, to);
    FPen = to;
}

void TCanvas::Polyline(const std::vector<QPoint>& points)
{
    FPainter.drawPolyline(DevicePolygon(points));
}

void TCanvas::Polygon(const std::vector<QPoint>& points, TPolyFillRule rule)
{
    // In a five-pointed star drawn in one stroke, frWinding fills the middle and the other rule
    // leaves it open.
    FPainter.drawPolygon(DevicePolygon(points), rule == frWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

void TCanvas::Rectangle(const QRect& rect)
{
    // QRect's bottomRight lies inside the rectangle, (9, 9) for 10 by 10 at the origin, and this
    // constructor counts the same way, so the size is kept.
    FPainter.drawRect(QRect(ClampDevicePoint(rect.topLeft()), ClampDevicePoint(rect.bottomRight())));
}

void TCanvas::Ellipse(const QRect& rect)
{
    FPainter.drawEllipse(QRect(ClampDevicePoint(rect.topLeft()), ClampDevicePoint(rect.bottomRight())));
}

void TCanvas::FillRect(const QRect& rect)
{
    // Paints with the current brush and, unlike Rectangle, draws no outline.
    FPainter.fillRect(rect, FPainter.brush());
}

void TCanvas::SetPixel(int x, int y, TColor colour)
{
    // The pixel gets its plain colour even while the pen inverts; restore brings back the pen and
    // mode.
    FPainter.save();
    FPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter.setPen(QPen(ColorToQColor(colour), 0));
    FPainter.drawPoint(x, y);
    FPainter.restore();
}

QSize TCanvas::TextExtent(const QString& text) const
{
    const QFontMetrics metrics(FPainter.font());
    // The height is that of one line of the font, whatever the text holds.
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void TCanvas::TextOut(int x, int y, const QString& text, int escapement)
{
    const QSize extent = TextExtent(text);
    FPainter.save();
    // Moving the origin to (x, y) first makes the text turn about its own top left corner.
    FPainter.translate(x, y);
    // Escapement counts tenths of a degree counterclockwise, while Qt turns clockwise: 900 becomes
    // -90 and the text runs upwards.
    if (escapement != 0)
        FPainter.rotate(-escapement / 10.0);
    const QRect box(QPoint(0, 0), extent);
    if (FPainter.backgroundMode() == Qt::OpaqueMode)
        FPainter.fillRect(box, FPainter.background());
    FPainter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    FPainter.restore();
}

int TCanvas::SaveClip()
{
    FClips.emplace_back(FPainter.hasClipping(), FPainter.clipRegion());
    // The number returned is the depth after the push, so the first is 1 and 0 never names a saved
    // clip.
    return int(FClips.size());
}

void TCanvas::RestoreClip(int saved)
{
    // A number beyond the present depth is ignored, as when the same clip is restored twice in a
    // row.
    if (saved <= 0 || saved > int(FClips.size()))
        return;
    // Copies the entry, because the resize below destroys it along with those saved later:
    // restoring 1 of 3 drops all three.
    const auto [had, region] = FClips[size_t(saved - 1)];
    FClips.resize(size_t(saved - 1));
    if (had)
        FPainter.setClipRegion(region);
    else
        FPainter.setClipping(false);
}

void TCanvas::IntersectClipRect(const QRect& rect)
{
    // With no clip active there is nothing to intersect, so the rectangle becomes the clip itself.
    FPainter.setClipRect(rect, FPainter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TCanvas::IntersectClipPolygon(const std::vector<QPoint>& points, TPolyFillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule == frWinding ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(DevicePolygon(points));
    path.closeSubpath();
    FPainter.setClipPath(path, FPainter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

QRect TCanvas::ClipBox() const
{
    // Rounded outwards to whole units, so the box never cuts off part of the clip. Without a clip
    // it is the whole device.
    if (FPainter.hasClipping())
        return FPainter.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = FPainter.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

void TCanvas::StretchDraw(const QRect& rect, const QImage& picture, TColor transparent)
{
    if (transparent == clNone) {
        FPainter.drawImage(rect, picture);
        return;
    }
    // Works on a converted copy with 32 bits per pixel, which the cast of the scan lines below
    // relies on; the caller's picture stays unchanged.
    QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked out on both sides, so a pixel matches by colour alone; matches are set to 0,
    // fully transparent.
    const QRgb key = ColorToQColor(transparent).rgb() & 0xFFFFFF;
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    FPainter.drawImage(rect, masked);
}
