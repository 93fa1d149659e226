/*
 * Keeps the view's visible map rectangle, Window, in step with the Projection that turns map
 * coordinates into pixels and back. Zooming, centring and scrolling work out new edges and hand
 * them to the SetMapWindow that takes four edges, which may replace the projection, cuts the edges
 * to a restriction, stores Window and then moves the scroll bars. The restriction's edges and its
 * mfRestricted flag live in the maps, not in the view. Mouse positions go from pixel to map point,
 * then through snapping, and last through the restriction test.
 */
#include "src/Map/View/MapView.h"

#include "src/Db/ConfigFiler.h"

#include <QScrollBar>
#include <climits>
#include <typeinfo>
#include <cmath>

namespace {

// The configured grid of geographic windows ("MA_GridSystem"), the default where none can be read.
int MapGridSystemSetting(int def)
{
    try {
        return GetConfigInteger(QStringLiteral("MA_GridSystem"), def);
    } catch (const Exception&) {
        return def;
    }
}

} // namespace

// The base runs first so that the wide limits set here replace its own; called last, it could put
// the degree limits back.
void TMapPlainGrid::InitParams()
{
    TMapLinear::InitParams();
    MinX = MinY = -1e12;
    MaxX = MaxY = 1e12;
    MinWidth = MinHeight = 1e-6;
    MaxWidth = MaxHeight = 1e12;
}

// --- Coordinates --------------------------------------------------------------------------------

void TMapView::MapDPtoLP(int x, int y, TLogPoint& lp)
{
    try {
        Projection->MapDPtoLP(x, y, lp.X, lp.Y);
    } catch (const Exception&) {
        // Both coordinates are overwritten, so a conversion that failed halfway can't leave one
        // usable value beside a stale one.
        lp = LogPoint(2147483647.0, 2147483647.0);
        HandleScaleError();
    }
}

// A failed conversion is not reported: the point comes back as INT_MAX in both coordinates.
// Callers that must tell use MapLPtoDPBool.
void TMapView::MapLPtoDP(double x, double y, QPoint& p)
{
    int dx = INT_MAX, dy = INT_MAX;
    try {
        Projection->MapLPtoDP(x, y, dx, dy);
    } catch (const Exception&) {
        dx = dy = INT_MAX;
    }
    p = QPoint(dx, dy);
}

// False means either a failed conversion, with p at INT_MAX, or a pixel outside -32767 to 32767.
// In the second case p still holds the real result: x = 40000 is returned in p together with
// false.
bool TMapView::MapLPtoDPBool(double x, double y, QPoint& p)
{
    int dx = INT_MAX, dy = INT_MAX;
    try {
        Projection->MapLPtoDP(x, y, dx, dy);
    } catch (const Exception&) {
        p = QPoint(INT_MAX, INT_MAX);
        return false;
    }
    p = QPoint(dx, dy);
    return dx >= -32767 && dx <= 32767 && dy >= -32767 && dy <= 32767;
}

TLogPoint TMapView::MapMPtoLP(const TMapPoint* point) const
{
    return LogPoint(point->GetX(), point->GetY());
}

// QRect's right() and bottom() name the last pixel inside, so the rectangle runs between the
// corner pixels themselves, not one past them.
void TMapView::MapDPtoLPRect(const QRect& r, TMapRect& mr)
{
    TLogPoint a, b;
    MapDPtoLP(r.left(), r.top(), a);
    MapDPtoLP(r.right(), r.bottom(), b);
    mr = MapRect(a.X, a.Y, b.X, b.Y);
}

void TMapView::MapLPtoDPRect(const TMapRect& mr, QRect& r)
{
    QPoint a, b;
    MapLPtoDP(mr.West, mr.North, a);
    MapLPtoDP(mr.East, mr.South, b);
    r = QRect(a, b);
}

// Returns 0 when the viewport has no width or the dimensions can't be worked out, so a caller must
// check before dividing by it. A window 1000 units wide over pixels 0 to 500 gives 2.
double TMapView::GetUnitsPerPixelX() const
{
    try {
        double w = 0, h = 0;
        MapRectDimensions(Window, CoordSystem, w, h);
        return ViewPort.right() > ViewPort.left() ? std::abs(w) / (ViewPort.right() - ViewPort.left()) : 0;
    } catch (const Exception&) {
        return 0;
    }
}

double TMapView::GetUnitsPerPixelY() const
{
    try {
        double w = 0, h = 0;
        MapRectDimensions(Window, CoordSystem, w, h);
        return ViewPort.bottom() > ViewPort.top() ? std::abs(h) / (ViewPort.bottom() - ViewPort.top()) : 0;
    } catch (const Exception&) {
        return 0;
    }
}

double TMapView::GetViewZone() const
{
    return Projection ? Projection->Zone : 50;
}

double TMapView::GetScaleWidth()
{
    // Zero marks the width as not worked out yet. Whatever changes Window or CoordSystem has to
    // put the cache back to 0, or the old width is returned.
    if (ScaleWidthCache == 0)
        ScaleWidthCache = LogPtMaxLatitudeDistance(CoordSystem, Window);
    return ScaleWidthCache;
}

bool TMapView::RectIsViewable(const TMapRect& mr) const
{
    return MapRectValid(mr) && LogPtDistance(CoordSystem, LogPoint(mr.West, mr.North), LogPoint(mr.East, mr.South)) >= 1;
}

bool TMapView::IsObjectInView(const TMapObject* object) const
{
    return IsRectInside(object->Bounds, Window);
}

// The point must lie within each restricted map, edges included. Maps without mfRestricted are
// passed over, so with no restriction the answer is true.
bool TMapView::IsPointInMapRestriction(const TLogPoint& lp) const
{
    for (int i = 0; i < Maps.Count(); ++i) {
        const TMap* map = Maps.GetMap(i);
        if (!map->Flags().Contains(mfRestricted))
            continue;
        if (lp.X < map->RestrictWest || lp.X > map->RestrictEast || lp.Y < map->RestrictSouth || lp.Y > map->RestrictNorth)
            return false;
    }
    return true;
}

// --- The window ---------------------------------------------------------------------------------

bool TMapView::SetMapWindow(double west, double north, double east, double south)
{
    if (!Manager() || CoordSystem == mcNone)
        return false;
    if (east < west)
        std::swap(east, west);
    if (north < south)
        std::swap(north, south);
    if (EllipsoidSystems.Contains(CoordSystem)) {
        // The window is moved west as a whole and keeps its width: 170 to 185 becomes 164.9 to
        // 179.9.
        if (east > 179.9) {
            west = 179.9 + (west - east);
            east = 179.9;
        }
        double d = 0;
        try {
            d = std::trunc(LogPtMaxLatitudeDistance(CoordSystem, MapRect(west, north, east, south)));
        } catch (const Exception&) {
            // An extent that can't be measured counts as a huge one, which leads to TMapLinear in
            // the first branch below.
            d = 1e9;
        }
        std::unique_ptr<TMapProjection> chosen;
        // Just a window with its west edge beyond 155 and its north edge below -30 reaches the
        // last two projections. West 170 with north -20 still takes this branch.
        if (west <= 155.0 || north >= -30.0) {
            if (d < 150000) {
                // The default passed decides what an unreadable setting means: 8 here ends in
                // TMapMGA, while the 9 further down ends in TMapNZMG.
                if (MapGridSystemSetting(8) == 10)
                    chosen = MakeProjection<TMapUTM>();
                else
                    chosen = MakeProjection<TMapMGA>();
                // The images in the window choose the zone, else the manager's preferred one.
                double imageZone = -1;
                CheckVisibleImages(imageZone);
                // CheckVisibleImages leaves -1 when it meets no image, which fails this test. Its
                // result is not used, so among images of differing zones the first one visited
                // counts.
                chosen->PreferredZone = imageZone >= 1 ? imageZone : Manager()->PreferredZone;
            } else
                chosen = MakeProjection<TMapLinear>();
        } else if (MapGridSystemSetting(9) == 9)
            chosen = MakeProjection<TMapNZMG>();
        else
            chosen = MakeProjection<TMapNZTM>();
        Projection = std::move(chosen);
    } else if (typeid(*Projection) == typeid(TMapLinear)) {
        // Metres of a grid, paper or plain units are not degrees: the view's first projection, the
        // plain degrees with their limits of 180 and 90, becomes the same mapping without them.
        if (CoordSystem == mcLoMetric)
            Projection = MakeProjection<TMapMetric>();
        else
            Projection = MakeProjection<TMapPlainGrid>();
    }
    // The edges are cut before both the projection and Window receive them, so the two always
    // describe the same rectangle.
    if (GetRestrictedView()) {
        const TMapRect r = GetRestrictedMapRect();
        west = std::max(west, r.West);
        east = std::min(east, r.East);
        north = std::min(north, r.North);
        south = std::max(south, r.South);
    }
    Projection->SetMapWindow(CoordSystem, west, north, east, south, ViewPort.left(), ViewPort.top(), ViewPort.right(),
                             ViewPort.bottom());
    Window = MapRect(west, north, east, south);
    // Must follow the assignment to Window, because the slider positions are worked out from its
    // middle.
    AdjustScrollBars();
    Statistic(siScaleChanged, nullptr);
    return true;
}

bool TMapView::SetMapWindow(const TMapView* other)
{
    return SetMapWindow(other->Window.West, other->Window.North, other->Window.East, other->Window.South);
}

// Keeps the present width and height and moves the middle to x, y. A restriction may still cut the
// edges in SetMapWindow, so the final middle can differ.
bool TMapView::SetMapWindowCentre(double x, double y)
{
    FireBeforeZoom();
    if (!Manager())
        return false;
    const double w = (Window.East - Window.West) / 2, h = (Window.North - Window.South) / 2;
    const bool result = SetMapWindow(x - w, y + h, x + w, y - h);
    FireAfterZoom();
    return result;
}

// The percentage is added on each side, so the size changes by twice as much: 20 makes the window
// 1.4 times as wide and -10 makes it 0.8 times. At -50 nothing would be left.
void TMapView::Zoom(double percent)
{
    FireBeforeZoom();
    double width = Window.East - Window.West;
    if (Window.West > 0 && Window.East < 0)
        width = Window.East + 360 - Window.West;
    const double dx = width * percent / 100, dy = (Window.North - Window.South) * percent / 100;
    SetMapWindow(Window.West - dx, Window.North + dy, Window.East + dx, Window.South - dy);
    FireAfterZoom();
}

void TMapView::ZoomIn()
{
    Zoom(CtrlHeld() ? -1 : ShiftHeld() ? -25 : -10);
    InvalidateMap();
}

void TMapView::ZoomOut()
{
    Zoom(CtrlHeld() ? 2 : ShiftHeld() ? 50 : 20);
    InvalidateMap();
}

void TMapView::ZoomTo(TMapCoordSystem system, double x1, double y1, double x2, double y2, double zone)
{
    FireBeforeZoom();
    double ax = x1, ay = y1, bx = x2, by = y2, zoneOut = zone;
    if (system != CoordSystem) {
        ConvertCoords(system, x1, y1, zone, CoordSystem, ax, ay, zoneOut);
        ConvertCoords(system, x2, y2, zone, CoordSystem, bx, by, zoneOut);
    }
    // The corners are sorted again because the caller may give them in any order and a conversion
    // can change which one lies further west or north.
    SetMapWindow(std::min(ax, bx), std::max(ay, by), std::max(ax, bx), std::min(ay, by));
    FireAfterZoom();
}

void TMapView::ZoomToLayer(TMapLayer* layer)
{
    if (!layer || !MapRectValid(layer->Bounds))
        return;
    // The layer is flagged visible and entered in the view before it becomes the active one, and
    // the window moves last.
    layer->SetFlagsDirect(layer->Flags() + lfVisible);
    AddVisibleLayer(layer, true);
    Editor->SetActiveLayer(layer);
    SetMapWindow(layer->Bounds.West, layer->Bounds.North, layer->Bounds.East, layer->Bounds.South);
}

void TMapView::ZoomToObject(TMapObject* object)
{
    if (!object || !MapRectValid(object->Bounds))
        return;
    const TMapRect b = object->Bounds;
    // A tenth is left free on each side, so an object 100 wide is shown in a window 120 wide.
    const double dx = (b.East - b.West) * 0.1, dy = (b.North - b.South) * 0.1;
    SetMapWindow(b.West - dx, b.North + dy, b.East + dx, b.South - dy);
}

void TMapView::ZoomToVisibleObjects()
{
    TMapRect all;
    ClearBoundRect(all);
    for (const TVisibleLayer& entry : VisibleLayers)
        for (int i = 0; i < entry.Layer->Objects.Count(); ++i) {
            TMapObject* object = entry.Layer->Objects.GetObject(i);
            if (MapRectValid(object->Bounds))
                UnionBoundRect(all, object->Bounds);
        }
    // Without a valid union, as when no object has valid bounds, the window stays where it is.
    if (!MapRectValid(all))
        return;
    SetMapWindow(all.West, all.North, all.East, all.South);
    Zoom(10);
}

void TMapView::ZoomReset()
{
    SetActiveView(ActiveView);
    InvalidateMap();
}

// --- Restriction and scroll bars ------------------------------------------------------------------

void TMapView::SetRestrictedView(bool on)
{
    TMap* map = GetDefaultMap();
    if (!map || map->Flags().Contains(mfRestricted) == on)
        return;
    map->SetFlags(on ? map->Flags() + mfRestricted : map->Flags() - mfRestricted);
    if (on) {
        const TMapRect r = GetRestrictedMapRect();
        // The window is reset just when some part of it lies outside the new restriction; one
        // already inside is kept.
        if (!(Window.West >= r.West && Window.East <= r.East && Window.North <= r.North && Window.South >= r.South))
            ZoomReset();
    }
    PositionScrollBars();
    AdjustScrollBars();
}

bool TMapView::GetRestrictedView() const
{
    for (int i = 0; i < Maps.Count(); ++i)
        if (Maps.GetMap(i)->Flags().Contains(mfRestricted))
            return true;
    return false;
}

void TMapView::SetRestrictedMapRect(const TMapRect& mr)
{
    if (TMap* map = GetDefaultMap()) {
        map->RestrictWest = mr.West;
        map->RestrictNorth = mr.North;
        map->RestrictEast = mr.East;
        map->RestrictSouth = mr.South;
    }
}

// The first restricted map supplies the rectangle. With none, the result is Window itself, so
// callers that need to know whether a restriction holds must ask GetRestrictedView.
TMapRect TMapView::GetRestrictedMapRect() const
{
    for (int i = 0; i < Maps.Count(); ++i) {
        const TMap* map = Maps.GetMap(i);
        if (map->Flags().Contains(mfRestricted))
            return MapRect(map->RestrictWest, map->RestrictNorth, map->RestrictEast, map->RestrictSouth);
    }
    return Window;
}

void TMapView::PositionScrollBars()
{
    const bool restricted = GetRestrictedView();
    HorzScrollBar->setVisible(restricted);
    VertScrollBar->setVisible(restricted);
    if (!restricted)
        return;
    const int bevel = BevelWidth();
    const int vw = VertScrollBar->sizeHint().width(), hh = HorzScrollBar->sizeHint().height();
    HorzScrollBar->setGeometry(bevel, height() - hh - bevel, width() - vw - 2 * bevel, hh);
    VertScrollBar->setGeometry(width() - vw - bevel, bevel, vw, height() - hh - 2 * bevel);
}

void TMapView::AdjustScrollBars()
{
    // SetMapWindow ends here, and it can run while the bars don't exist yet.
    if (!HorzScrollBar)
        return;
    const TMapRect r = GetRestrictedMapRect();
    const TLogPoint c = MapRectMiddle(Window);
    // Signals are held back so that moving the sliders to match the window doesn't act as a scroll
    // by the user.
    QSignalBlocker blockH(HorzScrollBar), blockV(VertScrollBar);
    if (r.East - r.West != 0)
        HorzScrollBar->setValue(int(std::lround((c.X - r.West) / (r.East - r.West) * 10000)));
    // Slider values grow downwards while Y grows northwards, hence the subtraction. With edges at
    // 0 and 100 and the middle at 75, the value is 2500.
    if (r.North - r.South != 0)
        VertScrollBar->setValue(int(std::lround(10000 - (c.Y - r.South) / (r.North - r.South) * 10000)));
}

// On entry scrollPos is the wanted position and sender still holds the old one; their difference
// gives the step. A step that would cross the restriction is refused whole by writing the old
// value back to scrollPos. Going from 5000 to 4000 on the vertical bar with a height of 20 moves
// the window 2 north.
void TMapView::OnScrollbar(QScrollBar* sender, int& scrollPos)
{
    try {
        const TMapRect r = GetRestrictedMapRect();
        if (GetRestrictedView()) {
            if (sender == VertScrollBar) {
                const double step = (sender->value() - scrollPos) / 10000.0 * (r.North - r.South);
                if (Window.North + step > r.North || Window.South + step < r.South)
                    scrollPos = sender->value();
                else {
                    QSignalBlocker block(sender);
                    sender->setValue(scrollPos);
                    SetMapWindow(Window.West, Window.North + step, Window.East, Window.South + step);
                }
            } else {
                const double step = (scrollPos - sender->value()) / 10000.0 * (r.East - r.West);
                if (Window.West + step < r.West || Window.East + step > r.East)
                    scrollPos = sender->value();
                else {
                    QSignalBlocker block(sender);
                    sender->setValue(scrollPos);
                    SetMapWindow(Window.West + step, Window.North, Window.East + step, Window.South);
                }
            }
        } else {
            QSignalBlocker block(sender);
            // The new value has to be in the bar before centring, since both bars are read below.
            // Here r is the window itself, so 7500 on the horizontal bar puts the centre three
            // quarters across it, and AdjustScrollBars then returns the sliders to the middle.
            sender->setValue(scrollPos);
            SetMapWindowCentre(r.West + HorzScrollBar->value() / 10000.0 * (r.East - r.West),
                               r.South + (10000 - VertScrollBar->value()) / 10000.0 * (r.North - r.South));
        }
    } catch (const Exception&) {
    }
    InvalidateMap();
}

// --- The mouse position as a map point ------------------------------------------------------------

bool TMapView::InMapRect(int x, int y, TLogPoint& lp)
{
    if (x < ViewPort.left() || x >= ViewPort.right() || y < ViewPort.top() || y >= ViewPort.bottom())
        return false;
    MapDPtoLP(x, y, lp);
    SnapPoint(x, y, lp);
    return IsPointInMapRestriction(lp);
}

void TMapView::SnapPoint(int x, int y, TLogPoint& lp)
{
    const TMapEditMode mode = Editor->EditMode;
    const bool snapping = SnapStyle != TMapSnapStyle::ssNone
                          && (mode == emCreateObject || mode == emInsertPoint || mode == emMovePoint || mode == emMoveNewPoint);
    if (snapping) {
        // Spacing is measured in pixels for this search: 3 and 4 give a radius of 5 around the
        // mouse.
        const double radius = std::hypot(SnapSpacingX, SnapSpacingY);
        double best = 1e300;
        bool found = false;
        TLogPoint candidate;
        const QPoint mouse(x, y);
        for (const TVisibleLayer& entry : VisibleLayers) {
            if (!entry.Shown)
                continue;
            for (int i = 0; i < entry.Layer->Objects.Count(); ++i) {
                TMapObject* object = entry.Layer->Objects.GetObject(i);
                // The active object is left out so that a point being moved or added can't snap to
                // its own shape.
                if (object == Editor->ActiveObject || object->Flags().Contains(ofNotSelectable) || !DoMapRectIntersect(object->Bounds, Window))
                    continue;
                for (int k = 0; k < object->PointCount(); ++k) {
                    const TMapPoint* point = object->Point(k);
                    if (SnapStyle == ssSnapToLogCoords) {
                        // The grid of the snap spacing, rounded up to the next line.
                        if (SnapSpacingX > 0)
                            lp.X = SnapSpacingX * std::trunc((lp.X + SnapSpacingX) / SnapSpacingX);
                        if (SnapSpacingY > 0)
                            lp.Y = SnapSpacingY * std::trunc((lp.Y + SnapSpacingY) / SnapSpacingY);
                        return;
                    }
                    QPoint dp;
                    MapLPtoDP(point->GetX(), point->GetY(), dp);
                    const double d = ApproxPtDistance(dp, mouse);
                    if (d < radius && d < best) {
                        best = d;
                        // Takes the point's stored coordinates instead of converting its pixel
                        // back, so the two points coincide exactly without rounding.
                        candidate = MapMPtoLP(point);
                        found = true;
                    }
                }
            }
        }
        if (found)
            lp = candidate;
    }
    TMapObject* active = Editor->ActiveObject;
    // Starts from the mouse pixel and the object's first point, so its result replaces a snapped
    // lp. At least one point must exist to serve as the fixed corner.
    if (mode == emCreateObject && active && active->GetEditCaps().Contains(ecIsotropic) && active->PointCount() >= 1) {
        QPoint first;
        MapLPtoDP(active->Point(0)->GetX(), active->Point(0)->GetY(), first);
        double ax = x, ay = y;
        Projection->MakeIsotropic(first.x(), first.y(), x, y, ax, ay);
        MapDPtoLP(int(std::lround(ax)), int(std::lround(ay)), lp);
    }
}
