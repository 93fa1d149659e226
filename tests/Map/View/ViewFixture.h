#pragma once

#include "src/Map/View/MapView.h"
#include "tests/Map/Model/MapFixture.h"

#include <QTest>
#include <memory>
#include <vector>

// A map view of 401 x 301 pixels on the screen (offscreen) over the farm's map: a grid map in metres
// whose window 0 to 400 east and 0 to 300 north puts one metre on one pixel, so that map point
// (x, y) is pixel (x, 300 - y). The map "Farm" has the group "Paddocks" with the editable layer
// "Boundaries"; everything the view tells its host is kept.
class ViewFixture : public MapFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A polygon of the points (map units) on the layer.
    TMapObject* Polygon(TMapLayer* layer, const std::vector<std::pair<double, double>>& points);
    TMapObject* Line(TMapLayer* layer, const std::vector<std::pair<double, double>>& points);
    TMapObject* PointObject(TMapLayer* layer, double x, double y);
    // Mouse on the paint box as a person gives it.
    void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier);
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier);
    // The pixel of a map point.
    static QPoint Pixel(double x, double y) { return QPoint(int(x), int(300 - y)); }

    std::unique_ptr<TMapManager> Manager;
    std::unique_ptr<TMapView> View;
    TMap* Farm = nullptr;
    TMapLayerGroup* Paddocks = nullptr;
    TMapLayer* Boundaries = nullptr;
    std::vector<TStatisticID> Notices;
    int NewObjects = 0;
};
