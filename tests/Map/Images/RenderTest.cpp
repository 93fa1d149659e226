#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/View/MapView.h"
#include "tests/Map/Images/ImageFiles.h"
#include "tests/Map/Model/MapFixture.h"

using RenderTest = MapFixture;

namespace {

// A grid projection of the window onto a device of 200 x 100 pixels.
std::unique_ptr<TMapProjection> Projection(TMapRect& window)
{
    auto projection = MakeProjection<TMapPlainGrid>();
    projection->SetMapWindow(mcMGA94, window.West, window.North, window.East, window.South, 0, 0, 200, 100);
    return projection;
}

QImage Drawn(TMapImage& image, TMapRect window, const TMapRect& bounds)
{
    QImage target(200, 100, QImage::Format_RGB32);
    target.fill(Qt::white);
    auto projection = Projection(window);
    QPainter painter(&target);
    image.Render(&painter, QRect(0, 0, 200, 100), window, bounds, 55, mcMGA94, *projection);
    return target;
}

} // namespace

// The part of the picture inside the window, at the window's scale: clipped at the picture's
// edges, nothing for a window beside it, the one pixel a tiny window lies in spread over the whole
// device, and the transparent colour left out.
TEST_F(RenderTest, VisiblePartAtTheWindowsScale)
{
    auto manager = NewManager();
    TMapImage image(manager.get());
    image.Bitmap = TwoColourPicture(40, 20); // red left half, blue right half
    image.CoordSystem = mcMGA94;
    image.Zone = 55;
    const TMapRect bounds{500000, 6100020, 500040, 6100000};

    // The window twice the picture's size, the picture in its middle: 100 x 50 device pixels of it.
    QImage shown = Drawn(image, TMapRect{499980, 6100030, 500060, 6099990}, bounds);
    EXPECT_EQ(shown.pixel(10, 50) & 0xFFFFFF, 0xFFFFFFu) << "left of the picture";
    EXPECT_EQ(shown.pixel(60, 50) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(140, 50) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shown.pixel(100, 10) & 0xFFFFFF, 0xFFFFFFu) << "above the picture";
    EXPECT_EQ(shown.pixel(190, 50) & 0xFFFFFF, 0xFFFFFFu) << "right of the picture";

    QImage beside = Drawn(image, TMapRect{501000, 6100020, 501040, 6100000}, bounds);
    int inked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            inked += (beside.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(inked, 0);

    QImage tiny = Drawn(image, TMapRect{500030.2, 6100010.6, 500030.6, 6100010.4}, bounds);
    EXPECT_EQ(tiny.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(tiny.pixel(199, 99) & 0xFFFFFF, 0x0000FFu) << "one source pixel covers the device";

    image.Transparent = true;
    image.TransparentColour = 0x0000FF; // red, as colours are stored
    QImage clear = Drawn(image, TMapRect{499980, 6100030, 500060, 6099990}, bounds);
    EXPECT_EQ(clear.pixel(60, 50) & 0xFFFFFF, 0xFFFFFFu) << "the transparent colour is not drawn";
    EXPECT_EQ(clear.pixel(140, 50) & 0xFFFFFF, 0x0000FFu);

    TMapImage empty(manager.get());
    QImage nothing = Drawn(empty, TMapRect{499980, 6100030, 500060, 6099990}, bounds);
    EXPECT_EQ(nothing.pixel(100, 50) & 0xFFFFFF, 0xFFFFFFu);
}

// The view's images in its window: their common zone, the first one's zone when two disagree, -1
// without any; the palette of the first with one.
TEST_F(RenderTest, ViewImagesZoneAndPalette)
{
    auto manager = NewManager();
    manager->SetFastAddNoUpdate(true);
    auto* map = new TMap(manager.get());
    map->CoordSystem = mcWGS84;
    map->SetReadOnly(true);
    TMapLayer* layer = new TMapLayer(new TMapLayerGroup(map));
    const auto add = [&](double west, double zone, bool indexed) {
        auto image = std::make_unique<TMapImage>(manager.get());
        image->Bitmap = TwoColourPicture(8, 8);
        if (indexed)
            image->Bitmap = image->Bitmap.convertToFormat(QImage::Format_Indexed8);
        image->Zone = zone;
        auto* object = new TMapObject(layer, otImage);
        new TMapPoint(object, west, -35.0, 0);
        new TMapPoint(object, west + 0.5, -35.5, 0);
        object->AttachedImage = std::move(image);
        object->UpdateBounds();
    };
    TMapView view;
    view.SetManager(manager.get());
    view.resize(400, 300);
    view.AddMap(map);
    view.SetMapWindow(140, -34, 150, -36);
    double zone = 0;
    EXPECT_TRUE(view.CheckVisibleImages(zone));
    EXPECT_EQ(zone, -1) << "no images";
    EXPECT_TRUE(view.GetPalette().isEmpty());
    add(143.2, 54, false);
    add(145.2, 55, true);
    EXPECT_FALSE(view.CheckVisibleImages(zone));
    EXPECT_EQ(zone, 54) << "the first image's zone";
    EXPECT_FALSE(view.GetPalette().isEmpty()) << "the indexed picture's colours";
    view.SetMapWindow(145.3, -35.1, 145.6, -35.4);
    EXPECT_TRUE(view.CheckVisibleImages(zone));
    EXPECT_EQ(zone, 55) << "only the zone-55 image is in the window";
    view.ResetToNew();
    delete map;
}

// An image added to a map of one grid zone lands in that zone, from a grid image of the next zone
// or from longitudes whose own zone is the next one; a map of free zones keeps the image's zone.
TEST_F(RenderTest, ImageObjectInTheMapsZone)
{
    auto manager = NewManager();
    manager->SetFastAddNoUpdate(true);
    struct TCase {
        const char* Name;
        TMapCoordSystem ImageSystem;
        double Zone;
        TMapRect Bounds;
        int MapZone;
    } cases[] = {
        {"MGA zone 56 image, zone 55 map", mcMGA94, 56, MapRect(190000, 6110000, 194000, 6106000), 55},
        {"longitudes of zone 56, zone 55 map", mcWGS84, 0, MapRect(150.05, -35.1, 150.1, -35.15), 55},
        {"zone 55 image, zone 55 map", mcMGA94, 55, MapRect(500000, 6110000, 504000, 6106000), 55},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* map = new TMap(manager.get());
        map->CoordSystem = mcMGA94;
        map->Zone = c.MapZone;
        map->SetReadOnly(true);
        TMapLayer* layer = new TMapLayer(new TMapLayerGroup(map));
        auto image = std::make_unique<TMapImage>(manager.get());
        image->Bitmap = TwoColourPicture(8, 8);
        image->CoordSystem = c.ImageSystem;
        image->Zone = c.Zone;
        image->BoundRect = c.Bounds;
        TMapObject* object = AddImageObject(layer, std::move(image));
        // Each corner read back from the map's zone is the image's corner on the ground.
        for (int i = 0; i < 2; ++i) {
            const TMapPoint* p = object->Point(i);
            double lon = 0, lat = 0, z = 0, expectLon = 0, expectLat = 0;
            ConvertCoords(mcMGA94, p->GetX(), p->GetY(), c.MapZone, mcWGS84, lon, lat, z);
            const double x = i == 0 ? c.Bounds.West : c.Bounds.East, y = i == 0 ? c.Bounds.North : c.Bounds.South;
            ConvertCoords(c.ImageSystem, x, y, c.Zone, mcWGS84, expectLon, expectLat, z);
            EXPECT_NEAR(lon, expectLon, 1e-6) << "corner " << i;
            EXPECT_NEAR(lat, expectLat, 1e-6) << "corner " << i;
        }
        delete map;
    }
}
