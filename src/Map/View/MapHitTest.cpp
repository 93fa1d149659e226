#include "src/Map/View/MapView.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapViewDialogs.h"

#include <cmath>

// The nearest segment of the object to the map point, measured in pixels of the view: sets the
// segment's end points and the place in the point list where a point put on it belongs.
double GetNearestPointsEx(TMapObject* object, const TLogPoint& pt, TLogPoint& a, TLogPoint& b, int& index, TMapView* view)
{
    if (!object)
        throw ECoordsError(QStringLiteral("No object passed to GetNearest"));
    a = b = TLogPoint();
    double best = 1.7e308;
    if (object->PointCount() == 0)
        Abort();
    const bool closed = object->GetEditCaps().Contains(ecIsClosed);
    QPoint q;
    view->MapLPtoDP(pt.X, pt.Y, q);
    bool measured = false;
    int partStart = 0;
    const int count = object->PointCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0 && object->Point(i)->Flags().Contains(pfBreak))
            partStart = i;
        const bool lastOfPart = i + 1 >= count || object->Point(i + 1)->Flags().Contains(pfBreak);
        int next = i + 1;
        if (lastOfPart) {
            if (!closed || i == partStart)
                continue;
            next = partStart;
        }
        const TMapPoint* sp = object->Point(i);
        const TMapPoint* ep = object->Point(next);
        QPoint s, e;
        view->MapLPtoDP(sp->GetX(), sp->GetY(), s);
        view->MapLPtoDP(ep->GetX(), ep->GetY(), e);
        const int length = int(std::trunc(PtDistance(s, e)));
        double d;
        if (length == 0)
            d = PtDistance(s, q);
        else {
            d = 1.7e308;
            const double direction = std::atan2(double(e.y() - s.y()), double(e.x() - s.x()));
            for (int k = 1; k <= 15; ++k) {
                const double along = k * (length / 15.0);
                const QPoint sample(int(std::lround(s.x() + along * std::cos(direction))), int(std::lround(s.y() + along * std::sin(direction))));
                d = std::min(d, PtDistance(sample, q));
            }
        }
        measured = true;
        if (d < best) {
            best = d;
            a = LogPoint(sp->GetX(), sp->GetY());
            b = LogPoint(ep->GetX(), ep->GetY());
            index = next == partStart && lastOfPart ? partStart : next;
        }
    }
    if (!measured)
        Abort();
    return best;
}

double GetNearestPointDistance(TMapObject* object, const TLogPoint& pt, TMapView* view)
{
    TLogPoint a, b;
    int index = 0;
    return GetNearestPointsEx(object, pt, a, b, index, view);
}

bool TMapView::HitObject(TMapObject* object, int x, int y)
{
    try {
        const TMapEditMode mode = Editor->EditMode;
        if (!(object->Layer() && object->Layer()->Flags().Contains(lfEditable)) && mode != emChooseObject && mode != emDragDrop)
            return false;
        if (!DoMapRectIntersect(object->Bounds, Window))
            return false;
        if (object->ObjectType() == otLine) {
            TLogPoint p;
            MapDPtoLP(x, y, p);
            try {
                return GetNearestPointDistance(object, p, this) < LinePick;
            } catch (const EAbort&) {
                return false;
            }
        }
        const QRegion region = GetObjectRgn(object);
        return !region.isEmpty() && region.contains(QPoint(x, y));
    } catch (const Exception&) {
        return false;
    }
}

std::vector<TMapObject*> TMapView::GetObjectsAtPt(TMapLayer* restrictLayer, TMapObject* restrictObject, int x, int y)
{
    TCursorWaitScope wait;
    std::vector<TMapObject*> found;
    try {
        const TDateTime date = GetDrawingDate();
        for (auto it = VisibleLayers.rbegin(); it != VisibleLayers.rend(); ++it) {
            TMapLayer* layer = it->Layer;
            if (!it->Shown || !layer->Flags().Contains(lfEditable) || (restrictLayer && restrictLayer != layer))
                continue;
            for (int i = 0; i < layer->Objects.Count(); ++i) {
                TMapObject* object = layer->Objects.GetObject(i);
                if (restrictObject && restrictObject != object)
                    continue;
                if (object->IsCurrent(date) && HitObject(object, x, y))
                    found.push_back(object);
            }
        }
    } catch (const Exception&) {
    }
    return found;
}

TMapObject* TMapView::UserPickObject(const std::vector<TMapObject*>& objects)
{
    if (OnUserPickObject)
        return OnUserPickObject(this, objects);
    return ::UserPickObject(objects);
}

TMapObject* TMapView::GetObjectAtPt(TMapLayer* restrictLayer, TMapObject* restrictObject, int x, int y)
{
    const std::vector<TMapObject*> found = GetObjectsAtPt(restrictLayer, restrictObject, x, y);
    if (found.empty())
        return nullptr;
    if (found.size() == 1)
        return found.front();
    return UserPickObject(found);
}

TMapPoint* TMapView::GetPointAtPt(TMapObject* object, int x, int y)
{
    if (!object)
        return nullptr;
    for (int i = 0; i < object->PointCount(); ++i) {
        TMapPoint* point = object->Point(i);
        QPoint p;
        MapLPtoDP(point->GetX(), point->GetY(), p);
        if (p.x() - PointPickX <= x && x < p.x() + PointPickX && p.y() - PointPickY <= y && y < p.y() + PointPickY)
            return point;
    }
    return nullptr;
}

TMapObject* TMapView::GetNearestObject(double x, double y) const
{
    return Editor->ActiveLayer ? Editor->ActiveLayer->GetNearestObject(x, y) : nullptr;
}

void TMapView::SetSnapMode(TMapSnapMode mode)
{
    SnapMode = mode;
    SnapSpacingX = SnapSpacingY = mode == smFine ? 5 : mode == smMedium ? 20 : 40;
    InvalidateMap();
    Statistic(siSnapModeChanged, reinterpret_cast<void*>(quintptr(mode)));
}

void TMapView::SetSnapShowPoints(bool value)
{
    SnapShowPoints = value;
    InvalidateMap();
    Statistic(siSnapModeChanged, reinterpret_cast<void*>(quintptr(value)));
}
