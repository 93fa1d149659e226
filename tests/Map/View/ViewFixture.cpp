#include "tests/Map/View/ViewFixture.h"

#include <QApplication>

void ViewFixture::SetUp()
{
    MapFixture::SetUp();
    if (HasFatalFailure())
        return;
    Manager = NewManager(0);
    Farm = new TMap(Manager.get());
    Farm->Description = QStringLiteral("Farm");
    Farm->CoordSystem = mcMGA94;
    Farm->Zone = 55;
    Paddocks = Farm->CreateLayerGroup(QStringLiteral("Paddocks"));
    Boundaries = Farm->CreateLayer(Paddocks, QStringLiteral("Boundaries"));
    View = std::make_unique<TMapView>();
    View->SetManager(Manager.get());
    View->OnStatistics = [this](TMapView*, TStatisticID id, void*) { Notices.push_back(id); };
    View->OnNewObject = [this](TMapView*, TMapObject*, bool&) { ++NewObjects; };
    View->resize(401, 301);
    View->show();
    QApplication::processEvents();
    View->AddMap(Farm);
    ASSERT_TRUE(View->SetMapWindow(0, 300, 400, 0));
}

void ViewFixture::TearDown()
{
    View.reset();
    Manager.reset();
    MapFixture::TearDown();
}

TMapObject* ViewFixture::Polygon(TMapLayer* layer, const std::vector<std::pair<double, double>>& points)
{
    auto* object = new TMapObject(layer, otPolygon);
    for (const auto& [x, y] : points)
        new TMapPoint(object, x, y, 0);
    object->UpdateBounds();
    return object;
}

TMapObject* ViewFixture::Line(TMapLayer* layer, const std::vector<std::pair<double, double>>& points)
{
    auto* object = new TMapObject(layer, otLine);
    for (const auto& [x, y] : points)
        new TMapPoint(object, x, y, 0);
    object->UpdateBounds();
    return object;
}

TMapObject* ViewFixture::PointObject(TMapLayer* layer, double x, double y)
{
    auto* object = new TMapObject(layer, otPoint);
    new TMapPoint(object, x, y, 0);
    object->UpdateBounds();
    return object;
}

void ViewFixture::Click(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    QTest::mouseClick(View->PaintBox, button, keys, QPoint(x, y));
}

void ViewFixture::Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys)
{
    QTest::mousePress(View->PaintBox, Qt::LeftButton, keys, from);
    QTest::mouseMove(View->PaintBox, (from + to) / 2);
    QTest::mouseMove(View->PaintBox, to);
    QTest::mouseRelease(View->PaintBox, Qt::LeftButton, keys, to);
}
