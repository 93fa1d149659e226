/*
 * Removes points at which a line or polygon hardly changes direction, with a live preview.
 * ShowMapRemoveExcessDlg collects the objects, either the active one or those FetchObjectsFromView
 * finds, and hands them to the form. Each change of the tolerance rebuilds thinned copies of the
 * points through RemoveForLine or RemoveForPoly, and the preview draws those copies. The map
 * objects themselves change only in the form's Apply, which the Apply and OK buttons both call.
 */
#include "src/Map/Dialogs/MapThinning.h"

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QIntValidator>
#include <cmath>

namespace {

// The change of direction at b, as the absolute difference of two bearings: arriving at 90 and
// leaving at 97 gives 7.
double Turn(const TThinPoint& a, const TThinPoint& b, const TThinPoint& c)
{
    return std::fabs(LogPtBearing(LogPoint(a.X, a.Y), LogPoint(b.X, b.Y)) - LogPtBearing(LogPoint(b.X, b.Y), LogPoint(c.X, c.Y)));
}

// Thins in place in one pass, starting at index first. The last point serves as a neighbour but is
// not tested itself, because the test needs a point after the current one.
void Remove(std::vector<TThinPoint>& points, double tolerance, size_t first)
{
    size_t i = first;
    while (points.size() > 1 && i + 1 < points.size()) {
        // Index 0 is reached only for polygons, where the last point precedes the first. Lines
        // start at 1, which keeps their first point.
        const TThinPoint& a = i == 0 ? points.back() : points[i - 1];
        // After a removal i stays put, so the next point is measured from the last one kept, and
        // small turns add up instead of vanishing one by one. With tolerance 5 and equal segments
        // bearing 0, 4 and 8, the second point goes (turn 4); the third then turns from about 2 to
        // 8 and stays. The comparison is strict, so tolerance 0 removes nothing.
        if (tolerance > Turn(a, points[i], points[i + 1]))
            points.erase(points.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

// The smallest counts that leave something to remove, 4 for a polygon and 3 for a line; the
// messages in ShowMapRemoveExcessDlg state the same limits and have to change with them.
bool Eligible(const TMapObject* object)
{
    return (object->ObjectType() == otPolygon && object->PointCount() > 3) || (object->ObjectType() == otLine && object->PointCount() > 2);
}

// Taking the minimum and maximum of each pair makes the test independent of which corner is stored
// as west or north. Shared edges count as inside.
bool Inside(const TMapRect& inner, const TMapRect& outer)
{
    return std::min(inner.West, inner.East) >= std::min(outer.West, outer.East) &&
           std::max(inner.West, inner.East) <= std::max(outer.West, outer.East) &&
           std::min(inner.North, inner.South) >= std::min(outer.North, outer.South) &&
           std::max(inner.North, inner.South) <= std::max(outer.North, outer.South);
}

bool Meets(const TMapRect& a, const TMapRect& b)
{
    return std::min(a.West, a.East) <= std::max(b.West, b.East) && std::max(a.West, a.East) >= std::min(b.West, b.East) &&
           std::min(a.North, a.South) <= std::max(b.North, b.South) && std::max(a.North, a.South) >= std::min(b.North, b.South);
}

std::vector<TThinPoint> PointsOf(const TMapObject* object)
{
    std::vector<TThinPoint> points;
    for (int i = 0; i < object->PointCount(); ++i)
        points.push_back({object->Point(i)->GetX(), object->Point(i)->GetY(), object->Point(i)->GetZ()});
    return points;
}

// Sources and Copies run in parallel: Copies[i] holds the thinned points of Sources[i]. The
// sources are borrowed map objects and must stay alive while the form is open.
class TfrmMapRemoveExcessPoints : public TForm {
public:
    explicit TfrmMapRemoveExcessPoints(std::vector<TMapObject*> sources)
        : TForm(nullptr, QStringLiteral("frmMapRemoveExcessPoints")), Sources(std::move(sources))
    {
        SetCaption(QStringLiteral("Remove Excess Points"));
        SetBorderIcons({});
        MapDialogLook(*this, 460, 420);
        auto* header = new TPanel(this, QStringLiteral("pnHeader"), QStringLiteral("Remove Excess Points"));
        header->SetBounds(8, 8, 444, 22);
        paObjectDisplay = new TPaintBox(this, QStringLiteral("paObjectDisplay"));
        paObjectDisplay->SetBounds(8, 36, 444, 180);
        paObjectDisplay->OnPaint = [this](TObject*, QPainter& canvas) { Preview(canvas); };
        auto* intro = new TLabel(this, QStringLiteral("lbIntro"));
        intro->SetWordWrap(true);
        intro->SetCaption(QStringLiteral("Remove excess points from the currently selected object or from all objects which are visible in the "
                                         "current view, based on the change in direction of lines meeting at each point."));
        intro->SetBounds(8, 222, 444, 30);
        MapDialogLabel(this, "lbChange", QStringLiteral("Remove points where the direction changes by less than"), 8, 262, 300);
        edBearingChange = new TEdit(this, QStringLiteral("edBearingChange"));
        edBearingChange->setValidator(new QIntValidator(0, 180, edBearingChange));
        edBearingChange->SetText(QStringLiteral("0"));
        edBearingChange->SetBounds(312, 258, 50, 21);
        MapDialogLabel(this, "lbDegrees", QStringLiteral("degrees"), 368, 262, 80);
        auto* press = new TLabel(this, QStringLiteral("lbPress"));
        press->SetWordWrap(true);
        press->SetCaption(QStringLiteral("Press the Apply button to  save your changes to the map, Ok to close this form and apply any changes, or "
                                         "Cancel to close the form without applying the changes."));
        press->SetBounds(8, 288, 444, 30);
        auto* note = new TLabel(this, QStringLiteral("lbNote"));
        note->SetWordWrap(true);
        note->SetCaption(QStringLiteral("Note: Once applied, changes made using this function are effectively permanent and can only be undone by "
                                        "reverting to the last save."));
        note->SetBounds(8, 324, 444, 30);
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 388)->SetVisible(false);
        auto* apply = MapDialogButton(this, "btApply", QStringLiteral("Apply"), 215, 388);
        apply->SetHint(QStringLiteral("Apply requested changes to the map"));
        apply->OnClick = [this](TObject*) { Apply(); };
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 296, 388);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) {
            Apply();
            SetModalResult(mrOk);
        };
        MapDialogCancel(this, 377, 388);
        // Hooked up only after the edit has its first text, so the call below fills Copies
        // explicitly. Preview and Apply index Copies by source and need it complete. An empty edit
        // reads as 0 and shows all points.
        edBearingChange->OnChange = [this](TObject*) { DoRemoval(edBearingChange->Text().toInt()); };
        DoRemoval(0);
        SetActiveControl(edBearingChange);
        DoCreate();
    }

    // The copies start again from the sources at every tolerance.
    void DoRemoval(int tolerance)
    {
        // Lowering the tolerance from 10 to 5 therefore brings points back, but only those not yet
        // removed from the sources by Apply.
        Copies.clear();
        for (TMapObject* source : Sources) {
            std::vector<TThinPoint> points = PointsOf(source);
            if (source->ObjectType() == otLine)
                RemoveForLine(points, tolerance);
            else
                RemoveForPoly(points, tolerance);
            Copies.push_back(std::move(points));
        }
        paObjectDisplay->update();
    }
    // The sources get the copies' points.
    void Apply()
    {
        for (size_t i = 0; i < Sources.size(); ++i) {
            TMapObject* source = Sources[i];
            // Copies differ from their source only by removals, so an equal count means an
            // unchanged object. This also makes OK right after Apply leave the points alone.
            if (int(Copies[i].size()) == source->PointCount())
                continue;
            // The object is emptied from the end and refilled in the copy's order. Each new point
            // is handed its owner and gets only X, Y and Z from the copy.
            while (source->PointCount() > 0)
                source->Remove(source->PointCount() - 1);
            for (const TThinPoint& p : Copies[i])
                new TMapPoint(source, p.X, p.Y, p.Z);
            // The bounds have to follow the new points, as FetchObjectsFromView selects objects by
            // them.
            source->UpdateBounds();
        }
        InvalidateAllMapViews();
    }
    std::vector<TMapObject*> Sources;
    std::vector<std::vector<TThinPoint>> Copies;
    TEdit* edBearingChange;
    TPaintBox* paObjectDisplay;

private:
    // The copies fitted into the preview, their points marked.
    void Preview(QPainter& canvas)
    {
        canvas.fillRect(QRect(0, 0, paObjectDisplay->Width(), paObjectDisplay->Height()), Qt::white);
        // The limits start inverted, so west is still greater than east when there is no point at
        // all, and drawing stops before the scale is computed.
        double west = 1e300, east = -1e300, south = 1e300, north = -1e300;
        for (const auto& points : Copies)
            for (const TThinPoint& p : points) {
                west = std::min(west, p.X), east = std::max(east, p.X);
                south = std::min(south, p.Y), north = std::max(north, p.Y);
            }
        if (west > east)
            return;
        // One scale for both axes keeps the shape's proportions, and 16 leaves a margin of 8
        // pixels on each side. In a box of 444 by 180, an extent of 10 by 10 gives min(42.8, 16.4)
        // = 16.4. The 1e-9 avoids dividing by zero for a line that runs exactly along one axis.
        const double scale = std::min((paObjectDisplay->Width() - 16) / std::max(east - west, 1e-9),
                                      (paObjectDisplay->Height() - 16) / std::max(north - south, 1e-9));
        // Pixel rows grow downwards while Y grows northwards, so Y is measured from the north
        // edge.
        const auto pixel = [&](const TThinPoint& p) { return QPointF(8 + (p.X - west) * scale, 8 + (north - p.Y) * scale); };
        canvas.setRenderHint(QPainter::Antialiasing);
        for (size_t i = 0; i < Copies.size(); ++i) {
            QPolygonF shape;
            for (const TThinPoint& p : Copies[i])
                shape << pixel(p);
            canvas.setPen(QPen(Qt::black, 1));
            if (Sources[i]->ObjectType() == otLine)
                canvas.drawPolyline(shape);
            else
                canvas.drawPolygon(shape);
            canvas.setPen(QPen(Qt::red, 1));
            for (const QPointF& p : shape)
                canvas.drawRect(QRectF(p.x() - 2, p.y() - 2, 4, 4));
        }
    }
};

} // namespace

void RemoveForLine(std::vector<TThinPoint>& points, double tolerance)
{
    Remove(points, tolerance, 1);
}

void RemoveForPoly(std::vector<TThinPoint>& points, double tolerance)
{
    Remove(points, tolerance, 0);
}

std::vector<TMapObject*> FetchObjectsFromView(TMapView* view)
{
    std::vector<TMapObject*> objects;
    TMap* map = view->GetDefaultMap();
    if (!map)
        return objects;
    const TMapRect window = view->Window;
    for (int g = 0; g < map->LayerGroups.Count(); ++g) {
        TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
        for (int l = 0; l < group->Layers.Count(); ++l) {
            TMapLayer* layer = group->Layers.GetLayer(l);
            // Skips a whole layer without looking at its objects. Touching the window is enough
            // here, whereas an object must lie entirely within it to be taken.
            if (!layer->GetVisible() || !Meets(layer->Bounds, window))
                continue;
            for (int o = 0; o < layer->Objects.Count(); ++o) {
                TMapObject* object = layer->Objects.GetObject(o);
                if (Eligible(object) && Inside(object->Bounds, window))
                    objects.push_back(object);
            }
        }
    }
    return objects;
}

bool ScanViewForValidObjects(TMapView* view)
{
    // Ignores the active object, and answers false as well when the view has no map.
    return !FetchObjectsFromView(view).empty();
}

bool ShowMapRemoveExcessDlg(TMapView* view)
{
    // An active object takes precedence over the view's contents and need not be visible in the
    // window. Its type and point count are tested one by one, rather than through Eligible, to
    // give each refusal its own message.
    TMapObject* active = view->Editor ? view->Editor->ActiveObject : nullptr;
    std::vector<TMapObject*> sources;
    if (active) {
        if (active->ObjectType() != otPolygon && active->ObjectType() != otLine) {
            MessageDlg(QStringLiteral("This function only works with lines and polygons."), mtInformation, mbOK);
            return true;
        }
        if (active->ObjectType() == otPolygon && active->PointCount() < 4) {
            MessageDlg(QStringLiteral("A polygon must have at least 4 points for\rthis function to work."), mtInformation, mbOK);
            return true;
        }
        if (active->ObjectType() == otLine && active->PointCount() < 3) {
            MessageDlg(QStringLiteral("A line must have at least 3 points for this\rfunction to work."), mtInformation, mbOK);
            return true;
        }
        sources.push_back(active);
    } else {
        sources = FetchObjectsFromView(view);
        if (sources.empty()) {
            MessageDlg(QStringLiteral("There are no polygon or line objects visible to\rwhich this function can be applied."), mtInformation, mbOK);
            return true;
        }
    }
    TfrmMapRemoveExcessPoints form(sources);
    form.ShowModal();
    // The answer is true on every path, refusals and Cancel included, so it does not tell whether
    // the map changed.
    return true;
}
