// A map view drawing a boundary layer of paddocks into a picture of 1600 x 1000 pixels (the view's
// whole pipeline: the visibility and clip tests, the projection of every corner, the polygon's
// device form and its solid fill with outline) against plain QPainter::drawPolygon of the same
// paddocks' device points, computed beforehand, with the same pen and brush. 10,000 and 100,000
// paddocks of 20 corners each, spread over a grid map of 16 by 10 km.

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

struct TDrawCase {
    std::unique_ptr<TMapManager> Manager;
    TMap* Map = nullptr;
    TMapLayer* Layer = nullptr;
    std::unique_ptr<TMapView> View;
    std::vector<QPolygon> Device;
    QImage Picture{1600, 1000, QImage::Format_RGB32};
};

TDrawCase& Case(size_t paddocks)
{
    static std::map<size_t, std::unique_ptr<TDrawCase>> cases;
    auto& made = cases[paddocks];
    if (made)
        return *made;
    made = std::make_unique<TDrawCase>();
    TDrawCase& c = *made;
    c.Manager = std::make_unique<TMapManager>();
    c.Manager->SetFastAddNoUpdate(true);
    c.Map = new TMap(c.Manager.get());
    c.Map->CoordSystem = mcMGA94;
    // A map of no database: its keys are the read-only ones, which need no key table.
    c.Map->SetReadOnly(true);
    auto* group = new TMapLayerGroup(c.Map);
    c.Layer = new TMapLayer(group);
    TMapObjectStyle style = c.Layer->Style;
    style.FillStyle = mfSolid;
    style.FillChar = ' ';
    style.FillColor = 0x86E07C;
    style.LineColor = 0;
    style.LineWidth = 1;
    c.Layer->Style = style;
    QRandomGenerator rng(20261219);
    for (size_t k = 0; k < paddocks; ++k) {
        auto* object = new TMapObject(c.Layer, otPolygon);
        object->SetStyleDirect(style);
        const double cx = rng.generateDouble() * 16000, cy = rng.generateDouble() * 10000;
        const double radius = 50 + rng.generateDouble() * 250;
        for (int i = 0; i < 20; ++i) {
            const double a = 2 * M_PI * i / 20;
            const double r = radius * (0.8 + 0.4 * rng.generateDouble());
            new TMapPoint(object, cx + r * std::cos(a), cy + r * std::sin(a), 0);
        }
        object->UpdateBounds();
    }
    c.View = std::make_unique<TMapView>();
    c.View->SetManager(c.Manager.get());
    c.View->ReadOnlyFlag = true;
    c.View->MapViewOptions = {};
    c.View->SetDoubleBuffer(false);
    c.View->SetMapViewPort(0, 0, 1599, 999);
    c.View->AddMap(c.Map);
    c.View->SetMapWindow(0, 10000, 16000, 0);
    c.Device.reserve(paddocks);
    for (int k = 0; k < c.Layer->Objects.Count(); ++k) {
        TMapObject* object = c.Layer->Objects.GetObject(k);
        QPolygon ring;
        for (int i = 0; i < object->PointCount(); ++i) {
            QPoint p;
            c.View->MapLPtoDP(object->Point(i)->GetX(), object->Point(i)->GetY(), p);
            ring << p;
        }
        c.Device.push_back(ring);
    }
    return c;
}

void ViewDraws(size_t paddocks)
{
    TDrawCase& c = Case(paddocks);
    c.Picture.fill(Qt::white);
    QPainter painter(&c.Picture);
    c.View->RenderTo(painter, QRect(0, 0, 1599, 999));
}

void PeerDraws(size_t paddocks)
{
    TDrawCase& c = Case(paddocks);
    c.Picture.fill(Qt::white);
    QPainter painter(&c.Picture);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.setBrush(QColor(0x7C, 0xE0, 0x86));
    for (const QPolygon& ring : c.Device)
        painter.drawPolygon(ring);
}

} // namespace

void AddViewDrawing(TPairBench& bench)
{
    for (const size_t n : {size_t(10000), size_t(100000)}) {
        TPair pair{std::to_string(n) + " paddocks of 20 corners drawn by a view / QPainter::drawPolygon",
                   {[n] { Case(n); }, [n] { ViewDraws(n); }},
                   {[n] { Case(n); }, [n] { PeerDraws(n); }},
                   n > 10000 ? 3 : 7,
                   "2"};
        pair.Units = double(n);
        bench.Add(pair);
    }
}
