// The view's background images: drawing an image object and the zone and palette of the images in
// the window.
#include "src/Map/Images/MapImage.h"
#include "src/Map/View/MapView.h"

#include <cmath>

namespace {

// Yields null unless the object type and the cast both agree, so callers need to test just the one
// pointer.
TMapImage* ImageOf(TMapObject* object)
{
    return object->ObjectType() == otImage ? dynamic_cast<TMapImage*>(object->AttachedImage.get()) : nullptr;
}

// Takes points 0 and 1 as opposite corners in either order, so the caller must first make sure
// that two points exist. Points (10, -20) and (5, -10) give West 5, North -10, East 10, South -20.
TMapRect ObjectBounds(TMapObject* object)
{
    const double x1 = object->Point(0)->GetX(), y1 = object->Point(0)->GetY();
    const double x2 = object->Point(1)->GetX(), y2 = object->Point(1)->GetY();
    return TMapRect{std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
}

// The comparisons include equality, so rectangles that share just an edge or a corner still meet.
bool RectsMeet(const TMapRect& a, const TMapRect& b)
{
    return a.West <= b.East && b.West <= a.East && a.South <= b.North && b.South <= a.North;
}

} // namespace

void TMapView::DrawImageObject(QPainter& canvas, TMapObject* object)
{
    TMapImage* image = ImageOf(object);
    if (!image || object->PointCount() < 2 || !Projection)
        return;
    const TMapRect bounds = ObjectBounds(object);
    // This pairing draws straight into a pixel rectangle. The corners are normalized because the
    // projection may return them in swapped order, which would give a QRect of negative size.
    if (CoordSystem == mcOneToOne && image->ImageType == itWavelet) {
        QPoint a, b;
        MapLPtoDP(bounds.West, bounds.North, a);
        MapLPtoDP(bounds.East, bounds.South, b);
        image->RenderPreview(canvas, QRect(a, b).normalized(), Window, bounds);
        return;
    }
    image->Render(&canvas, ViewPort, Window, bounds, GetViewZone(), CoordSystem, *Projection);
}

// Every image object with a picture that meets the window, in all the view's layer entries, in order.
template <class F>
void EachImageInWindow(TMapView& view, F&& visit)
{
    for (int i = 0; i < view.VisibleLayerCount(); ++i) {
        TMapLayer* layer = view.GetVisibleLayer(i).Layer;
        if (!layer)
            continue;
        for (int k = 0; k < layer->Objects.Count(); ++k) {
            TMapObject* object = layer->Objects.GetObject(k);
            TMapImage* image = ImageOf(object);
            // The point count is tested before ObjectBounds reads points 0 and 1, so this order
            // must stay. A false from the visitor ends the whole walk, including the layers still
            // to come.
            if (image && !image->GetEmpty() && object->PointCount() >= 2 && RectsMeet(ObjectBounds(object), view.Window) && !visit(image))
                return;
        }
    }
}

// With no image met, zone stays -1 and the result is true. Zones are compared rounded, so 50 and
// 50.2 agree, while a following 51 stops the walk with false and leaves zone at 50.
bool TMapView::CheckVisibleImages(double& zone)
{
    zone = -1;
    bool first = true, same = true;
    EachImageInWindow(*this, [&](TMapImage* image) {
        const double z = std::round(image->Zone);
        if (first) {
            zone = z;
            first = false;
        } else if (z != zone)
            same = false;
        return same;
    });
    return same;
}

// The walk goes on while the colour table found is empty, so the first image that has one decides.
// The result is empty if none does.
QVector<QRgb> TMapView::GetPalette()
{
    QVector<QRgb> palette;
    EachImageInWindow(*this, [&](TMapImage* image) {
        palette = image->Bitmap.colorTable();
        return palette.isEmpty();
    });
    return palette;
}
