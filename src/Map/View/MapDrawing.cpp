#include "src/Map/View/MapView.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Print/MapFurniture.h"
#include "src/Map/Print/MapReport.h"
#include "src/Map/View/MapGlyphs.h"
#include "src/Shared/DebugOutput.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Graphics.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <QPdfWriter>
#include <cmath>

namespace {

// The clip region of a painter kept while a drawing step works with its own, and put back on every
// path out.
class TClipSave {
public:
    explicit TClipSave(QPainter& painter) : FPainter(painter) { FPainter.save(); }
    ~TClipSave() { FPainter.restore(); }

private:
    QPainter& FPainter;
};

bool IsPrinterDevice(const QPaintDevice* device)
{
    return device && (device->devType() == QInternal::Printer || dynamic_cast<const QPagedPaintDevice*>(device));
}

// The text of a text-like object: its first point's.
QString FirstPointText(const TMapObject* object)
{
    if (object->PointCount() == 0)
        return QString();
    if (const auto* text = dynamic_cast<const TMapPointText*>(object->Point(0)))
        return text->Text();
    return QString();
}

} // namespace

Qt::PenStyle MapPenStyle(int lineStyle)
{
    switch (lineStyle) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle MapBrushStyle(TMapObjectFillStyle fillStyle)
{
    switch (fillStyle) {
    case mfSolid:
        return Qt::SolidPattern;
    case mfHorizontal:
        return Qt::HorPattern;
    case mfVertical:
        return Qt::VerPattern;
    case mfFDiagonal:
        return Qt::FDiagPattern;
    case mfBDiagonal:
        return Qt::BDiagPattern;
    case mfCross:
        return Qt::CrossPattern;
    case mfDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::NoBrush;
    }
}

int NormaliseEscapement(int escapement)
{
    if (escapement > 900)
        return escapement - 1800;
    if (escapement < -900)
        return escapement + 1800;
    return escapement;
}

bool SetupMapFont(QPainter& canvas, const TMapObjectStyle& style, TMapCoordSystem system, double unitsPerPixel, double zoom,
                  TMapManager* manager)
{
    double size = 0;
    if (style.FontUnits == fuFontFixed)
        size = style.FontHeight;
    else {
        try {
            if (unitsPerPixel == 0)
                return false;
            const double q = std::abs(GetFontHeight(style, system) / unitsPerPixel);
            size = q > INT_MAX ? double(INT_MAX) : std::round(q);
        } catch (const Exception&) {
            return false;
        }
    }
    size = std::round(size * zoom);
    if (size <= 1)
        return false;
    if (style.FontEscapement == 0 && size > 2000)
        return false;
    TMapManager* m = manager ? manager : MapManager;
    // The fill and symbol fonts are copies of the manager's own; any other font takes its face.
    const QString face = m ? m->GetFontName(style.FontID) : QStringLiteral("Arial");
    QFont font(face);
    if (m && face.compare(MapHatchFontName, Qt::CaseInsensitive) == 0)
        font = QFont(m->GetFillFont().Name);
    else if (m && face.compare(MapSymbolFontName, Qt::CaseInsensitive) == 0)
        font = QFont(m->GetSymbolFont().Name);
    if (style.FontUnits == fuFontFixed)
        font.setPointSizeF(size);
    else
        font.setPixelSize(int(size));
    font.setBold(style.FontStyle.Contains(fsMapBold));
    font.setItalic(style.FontStyle.Contains(fsMapItalic));
    font.setUnderline(style.FontStyle.Contains(fsMapUnderline));
    font.setStrikeOut(style.FontStyle.Contains(fsMapStrikeOut));
    canvas.setFont(font);
    canvas.setPen(MapColor(style.FontColor));
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setBackground(MapColor(style.FillColor));
    return true;
}

namespace {

// The size in pixels of the painter's font.
double FontPixels(const QPainter& c)
{
    const QFont& font = c.font();
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const int dpi = c.device() ? c.device()->logicalDpiY() : 96;
    return font.pointSizeF() * dpi / 72.0;
}

// The character fill: rows of the fill character written over the shape's bounds inside its clip;
// the map's hatch font repeats its tile instead.
void CharFill(QPainter& c, const QPainterPath& shape, const QRect& bounds, const TMapObjectStyle& style, TMapCoordSystem system,
              double unitsPerPixel, TMapManager* manager)
{
    TClipSave keep(c);
    c.setClipPath(shape, Qt::IntersectClip);
    if (c.font().family().compare(MapHatchFontName, Qt::CaseInsensitive) == 0) {
        const bool clear = style.FillStyle == mfTransparentChar;
        const QImage tile = MapHatchTile(quint8(style.FillChar), int(std::lround(FontPixels(c))), MapColor(style.FontColor),
                                         clear ? QColor() : MapColor(style.FillColor));
        c.setBrushOrigin(bounds.topLeft());
        c.fillPath(shape, QBrush(tile));
        return;
    }
    const QString ch(QChar::fromLatin1(style.FillChar));
    const QFontMetrics metrics(c.font());
    const int cw = std::max(1, metrics.horizontalAdvance(ch));
    const int rowHeight = std::max(1, metrics.height());
    const QString row = ch.repeated(int(std::lround(double(bounds.width()) / cw + 1)));
    const bool transparent = style.FillStyle == mfTransparentChar;
    c.setBackgroundMode(transparent ? Qt::TransparentMode : Qt::OpaqueMode);
    c.setBackground(MapColor(style.FillColor));
    const int rows = int(std::lround(double(bounds.height()) / rowHeight)) + 1;
    for (int i = 0; i < rows; ++i)
        c.drawText(QPoint(bounds.left(), bounds.top() + metrics.ascent() + i * rowHeight), row);
    Q_UNUSED(system);
    Q_UNUSED(unitsPerPixel);
    Q_UNUSED(manager);
}

// The outlines of the parts, each closed back to its first point; with slow polygons a segment of
// 32767 pixels or more is left out.
void DrawOutlines(QPainter& c, const std::vector<QPoint>& points, const std::vector<int>& parts, bool slowPolygons)
{
    size_t start = 0;
    for (int size : parts) {
        if (size == 1) {
            start += 1;
            continue;
        }
        for (int i = 0; i < size; ++i) {
            if (size == 2 && i == 1)
                break;
            const QPoint& a = points[start + size_t(i)];
            const QPoint& b = points[start + size_t((i + 1) % size)];
            if (slowPolygons && (std::abs(b.x() - a.x()) >= 32767 || std::abs(b.y() - a.y()) >= 32767))
                continue;
            c.drawLine(a, b);
        }
        start += size_t(size);
    }
}

QPainterPath PartsPath(const std::vector<QPoint>& points, const std::vector<int>& parts, bool filled)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    size_t start = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        const int size = parts[k];
        // A filled shape leaves out a last part too small to enclose anything.
        if (!(filled && k + 1 == parts.size() && size < 3) && size > 0) {
            QPolygon ring;
            for (int i = 0; i < size; ++i)
                ring << points[start + size_t(i)];
            path.addPolygon(ring);
            path.closeSubpath();
        }
        start += size_t(size);
    }
    return path;
}

// The fill of a polygon or rectangle (and, with an ellipse shape, of a circle) by its style.
void PolygonFill(QPainter& c, const QPainterPath& shape, const std::vector<QPoint>& points, const std::vector<int>& parts,
                 const TMapObjectStyle& style, TMapObject* object, TMapCoordSystem system, double unitsPerPixel, bool ellipse,
                 bool slowPolygons)
{
    const QRect bounds = shape.boundingRect().toAlignedRect();
    const auto outline = [&] {
        c.setBrush(Qt::NoBrush);
        if (ellipse)
            c.drawEllipse(bounds);
        else
            DrawOutlines(c, points, parts, slowPolygons);
    };
    try {
        const char fill = style.FillChar == 0 ? ' ' : style.FillChar;
        if (fill == ' ' && !ellipse) {
            if (style.FillStyle == mfSolid) {
                c.fillPath(shape, MapColor(style.FillColor));
            }
            outline();
            return;
        }
        if (fill == '!' && !ellipse) {
            if (style.FillStyle != mfTransparentChar)
                c.fillPath(shape, MapColor(style.FillColor));
            outline();
            return;
        }
        TMapManager* manager = object ? object->Manager() : MapManager;
        TMapObjectStyle charStyle = style;
        charStyle.FontHeight = style.FontHeight;
        if (!SetupMapFont(c, charStyle, system, unitsPerPixel, 1, manager)) {
            outline();
            return;
        }
        TMapObjectStyle filled = style;
        filled.FillChar = fill;
        CharFill(c, shape, bounds, filled, system, unitsPerPixel, manager);
        if (!ellipse)
            DrawOutlines(c, points, parts, slowPolygons);
    } catch (const Exception& e) {
        SendDebug(QStringLiteral("DrawMapPolygonFail: ") + e.Message() + QStringLiteral(" on ObjectID ")
                    + QString::number(object ? object->ObjectID : 0));
    }
}

} // namespace

void DrawMapRect(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style, TMapObject* object, TMapCoordSystem system,
                 double unitsPerPixel)
{
    const std::vector<QPoint> points{rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    const std::vector<int> parts{4};
    PolygonFill(canvas, PartsPath(points, parts, true), points, parts, style, object, system, unitsPerPixel, false, false);
}

// --- The view's drawing -----------------------------------------------------------------------------

QPainter* TMapView::GetCanvas() const
{
    return UserCanvas ? UserCanvas : FDrawCanvas;
}

QPainter* TMapView::GetDrawCanvas() const
{
    return FDrawCanvas ? FDrawCanvas : UserCanvas;
}

bool TMapView::GetPrinting()
{
    const QPainter* canvas = GetDrawCanvas();
    const QPaintDevice* device = canvas ? canvas->device() : nullptr;
    OutputDevice = !device ? odUnknown : IsPrinterDevice(device) ? odPrinter : odScreen;
    return OutputDevice == odPrinter;
}

void TMapView::SetMapViewPort(int left, int top, int right, int bottom)
{
    if (!Manager())
        return;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (DoubleBuffer) {
        BufferOrigin = QPoint(left, top);
        ViewPort = QRect(QPoint(0, 0), QPoint(right - left, bottom - top));
    } else
        ViewPort = QRect(QPoint(left, top), QPoint(right, bottom));
    SetMapWindow(Window.West, Window.North, Window.East, Window.South);
}

void TMapView::SetDoubleBuffer(bool on)
{
    DoubleBuffer = on;
    SetMapViewPort(ViewPort.left(), ViewPort.top(), ViewPort.right(), ViewPort.bottom());
}

void TMapView::PaintBoxPaint(QPainter& painter, const QRect& area)
{
    try {
        if (SpecialDrawing) {
            SpecialDrawing(painter);
            return;
        }
        if (!Manager()) {
            painter.fillRect(PaintBox->rect(), QBrush(palette().color(QPalette::Window), Qt::DiagCrossPattern));
            return;
        }
        if (DoubleBuffer) {
            const QSize size(std::max(1, ViewPort.width() + 1), std::max(1, ViewPort.height() + 1));
            if (BufferBitmap.size() != size)
                BufferBitmap = QImage(size, QImage::Format_RGB32);
            QPainter buffer(&BufferBitmap);
            buffer.setClipRect(area.translated(-BufferOrigin));
            FDrawCanvas = &buffer;
            DrawMaps();
            FDrawCanvas = nullptr;
            buffer.end();
            painter.drawImage(BufferOrigin, BufferBitmap);
        } else {
            painter.setClipRect(area);
            FDrawCanvas = &painter;
            DrawMaps();
            FDrawCanvas = nullptr;
        }
        if (Rubber->Shown)
            Rubber->DrawRubber(painter);
    } catch (const Exception& e) {
        FDrawCanvas = nullptr;
        QString text = QStringLiteral("PaintError: ") + e.Message();
        Statistic(siErrorMessage, &text);
    }
}

void TMapView::DrawMaps()
{
    TMapManager* manager = Manager();
    if (!manager)
        return;
    QPainter* canvas = GetDrawCanvas();
    if (!canvas)
        return;
    const bool waitCursor = MapViewOptions.Contains(voShowWaitCursorOnDraw);
    if (waitCursor)
        PushCursorWait();
    DrawingAborted = false;
    QPainter* previous = FDrawCanvas;
    FDrawCanvas = canvas;
    canvas->save();
    try {
        FClipBox = canvas->hasClipping() ? canvas->clipBoundingRect().toAlignedRect() : ViewPort;
        if (FClipBox.isEmpty())
            FClipBox = ViewPort;
        double w = 0, h = 0;
        try {
            MapRectDimensions(Window, CoordSystem, w, h);
        } catch (const Exception&) {
        }
        if (auto* metric = dynamic_cast<TMapMetric*>(Projection.get())) {
            DpiX = metric->GetDPI_X();
            DpiY = metric->GetDPI_Y();
        } else if (canvas->device()) {
            DpiX = canvas->device()->logicalDpiX();
            DpiY = canvas->device()->logicalDpiY();
        }
        BeginUpdate();
        try {
            canvas->fillRect(ViewPort, QBrush(Background.BrushColor, Qt::SolidPattern));
            if (GetRestrictedView() && !GetPrinting() && ShadeOutsideRestriction) {
                QRect inside;
                MapLPtoDPRect(GetRestrictedMapRect(), inside);
                const QRegion outside = QRegion(ViewPort) - QRegion(inside.normalized());
                canvas->save();
                canvas->setClipRegion(outside, Qt::IntersectClip);
                canvas->fillRect(ViewPort, QBrush(MapColor(0xE5F9E5), Qt::DiagCrossPattern));
                canvas->restore();
            }
            for (size_t i = 0; i < VisibleLayers.size() && !DrawingAborted; ++i) {
                const TVisibleLayer entry = VisibleLayers[i];
                TMapLayer* layer = entry.Layer;
                if (entry.Shown && (!layer->GetViewSizeClipped() || (w >= layer->MinViewSize() && w <= layer->MaxViewSize())))
                    DrawLayer(layer);
            }
            if (ShowGrid && !DrawingAborted)
                DrawGrid(*this, *canvas);
            if (!Preloading)
                Editor->DrawObject(*canvas);
            if (GetTrackingChanges() && DrawingDate != -2) {
                const QString text = QStringLiteral("   Showing Map at ") + DateTimeToStr(DrawingDate) + QStringLiteral("   ");
                canvas->setFont(QFont(QStringLiteral("Verdana"), 8));
                canvas->setPen(palette().color(QPalette::ToolTipText));
                const QFontMetrics fm(canvas->font());
                canvas->drawText(QPoint(ViewPort.right() - fm.horizontalAdvance(text), ViewPort.bottom() - fm.descent()), text);
            }
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    } catch (const EAbort&) {
    } catch (const Exception&) {
        // A failed drawing ends silently; the next paint starts again.
    }
    canvas->restore();
    FDrawCanvas = previous;
    if (waitCursor)
        ForceDefaultCursor();
}

void TMapView::DrawLayer(TMapLayer* layer)
{
    if (!layer)
        return;
    if (GetPrinting() && layer->Flags().Contains(lfSystemWork) && !layer->Flags().Contains(lfSystemWorkPrint))
        return;
    BeginUpdate();
    const TDateTime date = GetDrawingDate();
    const bool tracked = layer->Flags().Contains(lfTrackChanges);
    for (int i = 0; i < layer->Objects.Count() && !DrawingAborted; ++i) {
        TMapObject* object = layer->Objects.GetObject(i);
        if (tracked && !object->IsCurrent(date) && !GetReportedObject(*this, object))
            continue;
        try {
            DrawObject(object);
        } catch (const EAbort&) {
        } catch (const Exception&) {
        }
    }
    EndUpdate();
}

void TMapView::PointsToPoly(TMapObject* object, std::vector<QPoint>& points, std::vector<int>& partSizes)
{
    points.clear();
    partSizes.clear();
    size_t partStart = 0;
    for (int i = 0; i < object->PointCount(); ++i) {
        const TMapPoint* point = object->Point(i);
        if (i > 0 && point->Flags().Contains(pfBreak)) {
            const int stored = int(points.size() - partStart);
            if (stored >= 3)
                partSizes.push_back(stored);
            else
                points.resize(partStart);
            partStart = points.size();
        }
        QPoint p;
        if (MapLPtoDPBool(point->GetX(), point->GetY(), p))
            points.push_back(p);
    }
    const int last = int(points.size() - partStart);
    if (partSizes.empty() || last > 0)
        partSizes.push_back(last);
    if (partSizes.size() > 1 && partSizes.back() < 3) {
        points.resize(points.size() - size_t(partSizes.back()));
        partSizes.pop_back();
    }
}

bool TMapView::SetupMapTextFont(TMapObject* object, QPainter& canvas, QPoint& p, double zoom)
{
    if (object->PointCount() == 0)
        return false;
    TMapObjectStyle style = object->Style();
    if ((DrawingEmbedded || CoordSystem == mcLoMetric) && object->GetEditCaps().Contains(ecHasText) && style.FontUnits == fuFontFixed
        && CoordSystem == mcLoMetric) {
        style.FontUnits = fuFontMillimetres;
        style.FontHeight = qint32(std::lround(style.FontHeight * 0.35277777));
    }
    if (!SetupMapFont(canvas, style, CoordSystem, Projection->ScaleX != 0 ? GetUnitsPerPixelX() : 0, zoom, Manager()))
        return false;
    MapLPtoDP(object->Point(0)->GetX(), object->Point(0)->GetY(), p);
    return true;
}

void TMapView::DrawPolygonObject(QPainter& c, TMapObject* object, const TMapObjectStyle& style, bool highlighted)
{
    std::vector<QPoint> points;
    std::vector<int> parts;
    PointsToPoly(object, points, parts);
    const bool selected = std::find(Editor->SelectedObjects.begin(), Editor->SelectedObjects.end(), object) != Editor->SelectedObjects.end();
    if (selected) {
        c.setPen(QPen(Qt::red, 2));
        c.setBrush(Qt::red);
    }
    if (points.size() <= 2) {
        if (points.size() == 2)
            c.drawLine(points[0], points[1]);
        return;
    }
    const QPainterPath shape = PartsPath(points, parts, true);
    if (highlighted || selected) {
        c.drawPath(shape);
        return;
    }
    if (Editor->EditMode == emCreateObject && Editor->ActiveObject == object && parts.size() == 1) {
        c.setBrush(Qt::NoBrush);
        c.drawPolygon(QPolygon(QList<QPoint>(points.begin(), points.end())));
        return;
    }
    PolygonFill(c, shape, points, parts, style, object, CoordSystem, GetUnitsPerPixelX(), false, Manager()->SlowPolygons);
}

void TMapView::DrawTextObject(QPainter& c, TMapObject* object, const TMapObjectStyle& style, bool red)
{
    QPoint p;
    if (!SetupMapTextFont(object, c, p, TextZoom))
        return;
    if (red)
        c.setPen(Qt::red);
    const QString text = FirstPointText(object);
    const QFontMetrics fm(c.font());
    const int cx = fm.horizontalAdvance(text), cy = fm.height();
    const int e = style.FontEscapement;
    if (e == 0) {
        QPoint at = p;
        if (object->Flags().Contains(ofLabelCenterVertical))
            at.ry() -= cy / 2;
        if (object->Flags().Contains(ofLabelOffset))
            at.rx() += fm.horizontalAdvance(QStringLiteral("WW"));
        c.drawText(QRect(at, QSize(cx + 1, cy)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
        return;
    }
    // Text never runs upside down: past the vertical it starts from the far corner of its extent.
    QPoint corner = std::abs(e) > 900 ? QPoint(p.x() + cx, p.y() + cy) : p;
    if (object->Flags().Contains(ofLabelCenterVertical))
        corner.ry() -= cy / 2;
    if (object->Flags().Contains(ofLabelOffset))
        corner.rx() += fm.horizontalAdvance(QStringLiteral("WW"));
    const double angle = (360 - e / 10.0) * M_PI / 180;
    int rx = corner.x(), ry = corner.y();
    PtRotateInt(p.x(), p.y(), corner.x(), corner.y(), angle, rx, ry);
    c.save();
    c.translate(rx, ry);
    c.rotate(-NormaliseEscapement(e) / 10.0);
    c.drawText(QRect(QPoint(0, 0), QSize(cx + 1, cy)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    c.restore();
}

void TMapView::DrawObject(TMapObject* object)
{
    Q_ASSERT(object);
    if (!object || !object->Flags().Contains(ofVisible) || !MapRectValid(object->Bounds) || DrawingAborted)
        return;
    const bool printing = GetPrinting();
    if (printing && object->Flags().Contains(ofNotPrinted))
        return;
    QPainter& c = *GetDrawCanvas();
    const int type = object->ObjectType();
    if (type != otSymbol && type != otLabel && type != otImage) {
        QRect device;
        MapLPtoDPRect(object->Bounds, device);
        if (!device.normalized().adjusted(-1, -1, 1, 1).intersects(FClipBox))
            return;
    }
    if (!object->Flags().Contains(ofInMemory)) {
        if (object->Layer() && object->Layer()->Flags().Contains(lfManualLoading))
            return;
        TCursorWaitScope wait;
        object->ForceLoad();
    }
    if (Preloading)
        return;
    BeginUpdate();
    struct TEnd {
        TMapView* View;
        ~TEnd() { View->EndUpdate(); }
    } end{this};
    const TMapReportObject* reported = Reporting ? GetReportedObject(*this, object) : nullptr;
    const TMapObjectStyle style = reported && !reported->Flag ? reported->Style : object->Style();
    const bool checkpointRed = MapViewOptions.Contains(voHighlightCheckpointObjects) && object->CreateDate > GetLastCheckpointDate();
    QPen pen(checkpointRed ? QColor(Qt::red) : MapColor(style.LineColor));
    pen.setWidth(checkpointRed ? 2 : style.LineWidth);
    pen.setStyle(checkpointRed ? Qt::SolidLine : MapPenStyle(style.LineStyle));
    c.setPen(pen);
    bool highlighted = false;
    const int id = object->ObjectID;
    if (Editor->EditMode == emChooseObject && std::find(ChoosableIDs.begin(), ChoosableIDs.end(), id) != ChoosableIDs.end()) {
        c.setBrush(object->Flags().Contains(ofSelectedColor_CroppedArea) ? ChooseColourMarked : ChooseColour);
        highlighted = true;
    } else if (Selectable && std::find(SelectableObjects.begin(), SelectableObjects.end(), object) != SelectableObjects.end()) {
        c.setBrush(object->Flags().Contains(ofSelectableColor_PaddockOrUnCroppedArea) ? SelectableColourMarked : SelectableColour);
        highlighted = true;
    } else
        c.setBrush(QBrush(MapColor(style.FillColor), MapBrushStyle(style.FillStyle)));
    bool handles = true;
    switch (type) {
    case otPolygon: {
        std::vector<QPoint> points;
        std::vector<int> parts;
        PointsToPoly(object, points, parts);
        if (points.size() <= 2 || highlighted)
            handles = false;
        DrawPolygonObject(c, object, style, highlighted);
        break;
    }
    case otLine: {
        if (object->PointCount() < 2)
            break;
        QPoint last;
        MapLPtoDP(object->Point(0)->GetX(), object->Point(0)->GetY(), last);
        for (int i = 1; i < object->PointCount(); ++i) {
            QPoint next;
            MapLPtoDP(object->Point(i)->GetX(), object->Point(i)->GetY(), next);
            if (std::abs(qint64(next.x()) - last.x()) <= 32767 && std::abs(qint64(next.y()) - last.y()) <= 32767)
                c.drawLine(last, next);
            last = next;
        }
        break;
    }
    case otPoint: {
        if (object->PointCount() < 1)
            break;
        QPoint p;
        MapLPtoDP(object->Point(0)->GetX(), object->Point(0)->GetY(), p);
        const int shape = style.FontEscapement & 0xFF;
        const bool clear = style.FillStyle == mfClear || (shape == 0 && style.FillStyle == mfTransparentChar);
        c.setBrush(clear ? QBrush(Qt::NoBrush) : QBrush(MapColor(style.FillColor)));
        if (shape == 0) {
            c.drawLine(p.x() - 6, p.y(), p.x() + 7, p.y());
            c.drawLine(p.x(), p.y() - 6, p.x(), p.y() + 7);
            c.drawEllipse(QRect(QPoint(p.x() - 4, p.y() - 4), QPoint(p.x() + 4, p.y() + 4)));
        } else if (shape == 1) {
            const int dpi = (ViewType == vtEmbeddedView && ParentView) ? ParentView->DpiX : DpiX;
            const int r = int(style.FontOrientation * double(dpi) / 254);
            c.drawEllipse(QRect(QPoint(p.x() - r, p.y() - r), QPoint(p.x() + r, p.y() + r)));
        }
        break;
    }
    case otCircle:
    case otRectangle: {
        if (object->PointCount() != 2)
            break;
        QPoint a, b;
        MapLPtoDP(object->Point(0)->GetX(), object->Point(0)->GetY(), a);
        MapLPtoDP(object->Point(1)->GetX(), object->Point(1)->GetY(), b);
        const QRect r = QRect(a, b).normalized();
        if (highlighted) {
            type == otCircle ? c.drawEllipse(r) : c.drawRect(r);
            handles = false;
            break;
        }
        if (style.FillStyle == mfText || style.FillStyle == mfChar || style.FillStyle == mfTransparentChar) {
            if (type == otRectangle)
                DrawMapRect(c, r, style, object, CoordSystem, GetUnitsPerPixelX());
            else {
                QPainterPath path;
                path.addEllipse(r);
                const char fill = style.FillChar == 0 ? ' ' : style.FillChar;
                c.setBrush(Qt::NoBrush);
                if (fill == ' ')
                    c.drawEllipse(r);
                else if (fill == '!') {
                    if (style.FillStyle != mfTransparentChar)
                        c.setBrush(MapColor(style.FillColor));
                    c.drawEllipse(r);
                } else
                    PolygonFill(c, path, {}, {}, style, object, CoordSystem, GetUnitsPerPixelX(), true, false);
            }
        } else
            type == otCircle ? c.drawEllipse(r) : c.drawRect(r);
        if (type == otCircle && Manager()->DrawCircleCentres) {
            const QPoint m = r.center();
            c.drawLine(m.x() - 6, m.y(), m.x() + 7, m.y());
            c.drawLine(m.x(), m.y() - 6, m.x(), m.y() + 7);
        }
        break;
    }
    case otSymbol: {
        if (object->PointCount() < 1)
            break;
        QPoint p;
        TMapObjectStyle symbol = style;
        if (!SetupMapTextFont(object, c, p, 1)) {
            MapLPtoDP(object->Point(0)->GetX(), object->Point(0)->GetY(), p);
            c.setPen(MapColor(style.FontColor));
            c.drawPoint(p);
            break;
        }
        if (c.font().family().compare(MapSymbolFontName, Qt::CaseInsensitive) == 0) {
            // The map's own symbols: the glyph's path at the font's size, centred on the point.
            const QPainterPath glyph = MapGlyph(MapSymbolFontName, quint8(symbol.FillChar));
            const double size = FontPixels(c);
            if (glyph.isEmpty()) {
                c.setPen(MapColor(style.FontColor));
                c.drawPoint(p);
                break;
            }
            QTransform t;
            t.translate(p.x() - size / 2, p.y() - size / 2);
            t.scale(size, size);
            c.fillPath(t.map(glyph), MapColor(style.FontColor));
            break;
        }
        const QString ch(QChar::fromLatin1(symbol.FillChar));
        const QFontMetrics fm(c.font());
        c.drawText(QPoint(p.x() - fm.horizontalAdvance(ch) / 2, p.y() - fm.height() / 2 + fm.ascent()), ch);
        break;
    }
    case otLabel:
        DrawTextObject(c, object, style, checkpointRed);
        break;
    case otNote: {
        if (object->PointCount() < 2)
            break;
        QPoint p;
        if (!SetupMapTextFont(object, c, p, TextZoom))
            break;
        QPoint b;
        MapLPtoDP(object->Point(1)->GetX(), object->Point(1)->GetY(), b);
        const QRect r = QRect(p, b).normalized();
        c.save();
        c.setPen(Qt::lightGray);
        c.setBrush(Qt::NoBrush);
        c.drawRect(r);
        c.restore();
        const QString text = c.fontMetrics().elidedText(FirstPointText(object), Qt::ElideRight, r.width() * std::max(1, r.height() / std::max(1, c.fontMetrics().height())));
        c.drawText(r, Qt::TextWordWrap, text);
        break;
    }
    default:
        if (type == otImage && object->AttachedImage) {
            DrawImageObject(c, object);
        } else if (DrawFurnitureObject(*this, c, object)) {
        } else if (type == otImage || type == otMetafile) {
            // A picture that could not be read and a metafile (nothing here reads them) show as
            // placeholders.
            DrawMissingObject(c, object, QString());
        } else if (OnDrawObject)
            OnDrawObject(this, c, object);
        break;
    }
    if (handles && SnapStyle == ssSnapToVisiblePoints && SnapShowPoints && !object->Flags().Contains(ofNotSelectable)) {
        c.setPen(QPen(Qt::lightGray, 1));
        c.setBrush(Qt::lightGray);
        for (int i = 0; i < object->PointCount(); ++i) {
            QPoint p;
            if (MapLPtoDPBool(object->Point(i)->GetX(), object->Point(i)->GetY(), p))
                c.drawRect(QRect(QPoint(p.x() - HandleHalfWidth, p.y() - HandleHalfHeight), QPoint(p.x() + HandleHalfWidth, p.y() + HandleHalfHeight)));
        }
    }
    if (Manager()->DrawObjectID && object->PointCount() > 0) {
        QPoint p;
        MapLPtoDP(object->Point(0)->GetX(), object->Point(0)->GetY(), p);
        c.save();
        c.setFont(QFont(QStringLiteral("Arial"), 8));
        c.setPen(Qt::white);
        c.setBackgroundMode(Qt::OpaqueMode);
        c.setBackground(MapColor(0x800000));
        c.drawText(p, QStringLiteral(" %1 ").arg(id));
        c.restore();
    }
}

void TMapView::DrawMissingObject(QPainter& canvas, TMapObject* object, const QString& text)
{
    if (object->PointCount() != 2)
        return;
    QPoint a, b;
    MapLPtoDP(object->Point(0)->GetX(), object->Point(0)->GetY(), a);
    MapLPtoDP(object->Point(1)->GetX(), object->Point(1)->GetY(), b);
    const QRect r = QRect(a, b).normalized();
    canvas.save();
    canvas.setPen(Qt::lightGray);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(r.topLeft(), r.bottomRight());
    canvas.drawLine(r.topRight(), r.bottomLeft());
    canvas.drawRect(r);
    if (!text.isEmpty()) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(15);
        font.setItalic(true);
        canvas.setFont(font);
        const QFontMetrics fm(font);
        canvas.drawText(QPoint(r.center().x() - fm.horizontalAdvance(text) / 2, r.center().y() + fm.ascent()), text);
    }
    canvas.restore();
}

QRegion TMapView::GetObjectRgn(TMapObject* object)
{
    QRegion region;
    const int type = object->ObjectType();
    const auto pointBox = [this](const TMapPoint* point) {
        QPoint p;
        MapLPtoDP(point->GetX(), point->GetY(), p);
        return QRect(QPoint(p.x() - 6, p.y() - 6), QPoint(p.x() + 6, p.y() + 6));
    };
    const auto twoPointRect = [this, object] {
        QPoint a, b;
        MapLPtoDP(object->Point(0)->GetX(), object->Point(0)->GetY(), a);
        MapLPtoDP(object->Point(1)->GetX(), object->Point(1)->GetY(), b);
        return QRect(a, b).normalized();
    };
    switch (type) {
    case otPolygon: {
        std::vector<QPoint> points;
        std::vector<int> parts;
        PointsToPoly(object, points, parts);
        if (object->PointCount() == 2 && points.size() == 2)
            region = QRegion(QRect(points[0], points[1]).normalized());
        else if (points.size() >= 3) {
            size_t start = 0;
            for (int size : parts) {
                QPolygon ring;
                for (int i = 0; i < size; ++i)
                    ring << points[start + size_t(i)];
                region = region.xored(QRegion(ring, Qt::OddEvenFill));
                start += size_t(size);
            }
        }
        break;
    }
    case otPoint:
    case otSymbol:
        if (object->PointCount() >= 1)
            region = QRegion(pointBox(object->Point(0)));
        break;
    case otCircle:
        if (object->PointCount() == 2)
            region = QRegion(twoPointRect(), QRegion::Ellipse);
        break;
    case otLabel:
        if (object->PointCount() >= 1) {
            QImage scratch(1, 1, QImage::Format_RGB32);
            QPainter painter(&scratch);
            QPoint p;
            if (SetupMapTextFont(object, painter, p, TextZoom)) {
                const QFontMetrics fm(painter.font());
                const QRect r(p, QSize(fm.horizontalAdvance(FirstPointText(object)), fm.height()));
                const int e = object->Style().FontEscapement;
                if (e == 0)
                    region = QRegion(r);
                else {
                    QTransform t;
                    t.translate(p.x(), p.y());
                    t.rotate(-NormaliseEscapement(e) / 10.0);
                    t.translate(-p.x(), -p.y());
                    region = QRegion(t.map(QPolygon(r)), Qt::WindingFill);
                }
            }
        }
        break;
    default:
        if (type >= otNote && type <= otLogo) {
            if (object->PointCount() >= 2)
                region = QRegion(twoPointRect());
        } else if (OnGetObjectRgn)
            OnGetObjectRgn(this, object, region);
        break;
    }
    return region;
}

QRect TMapView::GetObjectRect(TMapObject* object)
{
    return GetObjectRgn(object).boundingRect();
}

// --- Pictures and printing ------------------------------------------------------------------------

void TMapView::RenderTo(QPainter& painter, const QRect& rect)
{
    const QRect keptPort = ViewPort;
    const TMapRect keptWindow = Window;
    const bool keptDouble = DoubleBuffer;
    QPainter* keptCanvas = UserCanvas;
    DoubleBuffer = false;
    ViewPort = rect;
    SetMapWindow(Window.West, Window.North, Window.East, Window.South);
    UserCanvas = &painter;
    try {
        painter.save();
        painter.setClipRect(rect);
        DrawMaps();
        painter.restore();
    } catch (...) {
        UserCanvas = keptCanvas;
        DoubleBuffer = keptDouble;
        ViewPort = keptPort;
        SetMapWindow(keptWindow.West, keptWindow.North, keptWindow.East, keptWindow.South);
        throw;
    }
    UserCanvas = keptCanvas;
    DoubleBuffer = keptDouble;
    ViewPort = keptPort;
    SetMapWindow(keptWindow.West, keptWindow.North, keptWindow.East, keptWindow.South);
    Window = keptWindow;
}

QImage TMapView::DrawToUserBitmap()
{
    CopyToUserBitmap = true;
    QImage picture(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        const bool keptDouble = DoubleBuffer;
        DoubleBuffer = false;
        QPainter* keptCanvas = UserCanvas;
        UserCanvas = &painter;
        try {
            DrawMaps();
        } catch (...) {
            UserCanvas = keptCanvas;
            DoubleBuffer = keptDouble;
            CopyToUserBitmap = false;
            throw;
        }
        UserCanvas = keptCanvas;
        DoubleBuffer = keptDouble;
    }
    CopyToUserBitmap = false;
    UserBitmap = picture;
    return picture;
}

QImage TMapView::RenderPreview(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    RenderTo(painter, QRect(QPoint(0, 0), size - QSize(1, 1)));
    return picture;
}

void TMapView::UpdatePrintInfo(const TMapPrintTarget& target)
{
    PrintInfo.Printer = dynamic_cast<QPdfWriter*>(target.Device) ? QStringLiteral("PDF") : QStringLiteral("Printer");
    PrintInfo.Orientation = target.PhysicalWidthMM > target.PhysicalHeightMM ? 1 : 0;
    PrintInfo.PageWidth = target.PhysicalWidthMM * 10 - 10;
    PrintInfo.PageHeight = target.PhysicalHeightMM * 10 - 10;
    PrintInfo.MarginX = 5;
    PrintInfo.MarginY = 5;
    PrintInfo.DrawWidth = target.PhysicalWidthMM * 10 - 15;
    PrintInfo.DrawHeight = target.PhysicalHeightMM * 10 - 15;
}

void TMapView::Print(const TMapPrintTarget& target)
{
    if (!target.Device)
        throw EMapViewError(QStringLiteral("No printer"));
    TCursorWaitScope wait;
    const bool keptDouble = DoubleBuffer;
    const QRect keptPort = ViewPort;
    const TMapRect keptWindow = Window;
    std::unique_ptr<TMapProjection> keptProjection = std::move(Projection);
    QPainter* keptCanvas = UserCanvas;
    // Whatever happens, the view gets its own drawing rectangle, window and projection back: a view
    // printed in the middle of editing carries on as it was.
    const auto restore = [&] {
        UserCanvas = keptCanvas;
        DoubleBuffer = keptDouble;
        ViewPort = keptPort;
        Projection = std::move(keptProjection);
        Projection->SetMapWindow(CoordSystem, Window.West, Window.North, Window.East, Window.South, ViewPort.left(), ViewPort.top(),
                                 ViewPort.right(), ViewPort.bottom());
        Window = keptWindow;
        SetMapWindow(keptWindow.West, keptWindow.North, keptWindow.East, keptWindow.South);
        Window = keptWindow;
        InvalidateMap();
    };
    try {
        QPainter painter(target.Device);
        DoubleBuffer = false;
        ViewPort = target.PageRect.isValid() ? target.PageRect : QRect(0, 0, target.Device->width(), target.Device->height());
        if (CoordSystem == mcLoMetric) {
            Projection = MakeProjection<TMapMetric>();
            Window = MapRect(0, target.PhysicalHeightMM * 10 - 10, target.PhysicalWidthMM * 10 - 10, 0);
        } else
            Projection = MakeProjection<TMapLinear>();
        if (CoordSystem == mcLoMetric)
            Projection->SetMapWindow(CoordSystem, Window.West, Window.North, Window.East, Window.South, ViewPort.left(), ViewPort.top(),
                                     ViewPort.right(), ViewPort.bottom());
        else
            SetMapWindow(keptWindow.West, keptWindow.North, keptWindow.East, keptWindow.South);
        UserCanvas = &painter;
        painter.setClipRect(ViewPort);
        DrawMaps();
        painter.end();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TMapView::PrintToPdf(const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setTitle(QStringLiteral("Mapping"));
    writer.setResolution(300);
    const QPageLayout layout = writer.pageLayout();
    const QRectF mm = layout.fullRect(QPageLayout::Millimeter);
    TMapPrintTarget target;
    target.Device = &writer;
    target.PageRect = layout.paintRectPixels(writer.resolution());
    target.PageRect.moveTo(0, 0);
    target.PhysicalWidthMM = int(mm.width());
    target.PhysicalHeightMM = int(mm.height());
    Print(target);
}
