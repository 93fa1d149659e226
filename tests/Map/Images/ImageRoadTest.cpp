/*
 * Drives the map host's menus from an empty database and checks what reaches the database, the
 * map's objects, the drawn pixels and the exported files. Dialogs are modal, so their answers are
 * queued in a script before the menu command that raises them, and the script is verified
 * afterwards. One test follows a georeferenced picture through import, export, saving and
 * reopening; the other follows a plain scan through digitising and export. Positions are checked
 * by converting stored bounds to MGA and by probing the colour drawn at map points, which ties the
 * expected numbers to the size, scale and colours of the generated pictures.
 */
#include "src/Map/Images/MapImage.h"
#include "src/Map/Images/MapPhoto.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Images/DigitiserDriving.h"
#include "tests/Map/Images/ImageFiles.h"
#include "tests/Map/Model/MapFixture.h"
#include "tools/mapview/MapViewHost.h"
#include "tests/Map/View/HostDriving.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

// Adds to the map fixture what both tests start with: a text query on the first user's database
// and a shown host with a fresh map.
class ImageRoadTest : public MapFixture {
protected:
    QString Text(const QString& sql) const { return ScalarText(sql, AliasA); }
    // The host shown, and a new map "Farm" made through its menu.
    static void ShowWithNewFarm(TMapViewHostForm& form, TModalScript& script)
    {
        // A fixed size keeps the scale of the view, and so the probed pixels, the same from run to
        // run.
        form.resize(700, 500);
        form.show();
        QApplication::processEvents();
        // Queued before the command, because the name prompt blocks inside Menu until it is
        // answered. Verifying the script is left to the caller.
        script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
        MapHostDriving::Menu(form, "miNewMap");
    }
};

namespace {

using MapHostDriving::Menu;

// The colour the view shows at a map point.
QRgb Shown(TMapViewHostForm& form, double x, double y)
{
    // Forces a redraw and lets it happen before the grab, so that the colour is not taken from an
    // earlier picture of the map. The point must lie inside the current view, since a pixel
    // outside the grabbed image has no map colour.
    form.View->InvalidateMap();
    QApplication::processEvents();
    const QImage picture = form.View->PaintBox->grab().toImage();
    QPoint p;
    form.View->MapLPtoDP(x, y, p);
    // The mask drops the alpha byte, so opaque red compares as 0xFF0000 and not 0xFFFF0000.
    return picture.pixel(p) & 0xFFFFFF;
}

} // namespace

// From the empty map database through the host's menus: a map "Farm", a GeoTIFF of MGA zone 55 added
// as an image, its row placing it at its tie point, the picture drawn where it belongs; the map saved
// and opened by another user's program shows it again; the row's georeference written as a
// description file reads back to the same place.
TEST_F(ImageRoadTest, GeoTiffAddedUnderTheFarm)
{
    UseTestSettings();
    const QString tif = TempFile(QStringLiteral("aerial.tif"));
    // The default picture is 400 by 200 pixels at 0.5 m, tied at its top-left corner, so it covers
    // E 500 000 to 500 200 and N 6 099 900 to 6 100 000. The positions expected below follow from
    // this.
    WriteGeoTiff(tif, {});
    // Kept outside the block because the row is loaded again after the first host is gone.
    int imageID = 0;
    {
        TMapViewHostForm form(AliasA);
        // A message that the script hands to this callback fails the test with its text.
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        ShowWithNewFarm(form, script);
        script.ExpectOpenFile().Answer(tif);
        script.ExpectInput(QStringLiteral("Enter a description of this image:")).Answer(QStringLiteral("Aerial 2025"));
        Menu(form, "miAddImage");
        script.Verify();

        ASSERT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1);
        imageID = Scalar(QStringLiteral("SELECT ImageID FROM Images"));
        std::unique_ptr<TkxQuery> row(MapCreateQuery(QStringLiteral("SELECT * FROM Images WHERE ImageID=%1").arg(imageID), MapNoClient, AliasA));
        EXPECT_EQ(row->FieldByName(QStringLiteral("Description"))->AsString(), QStringLiteral("Aerial 2025"));
        EXPECT_EQ(row->FieldByName(QStringLiteral("ImagePath"))->AsString(), tif);
        EXPECT_EQ(row->FieldByName(QStringLiteral("CoordSystem"))->AsString(), QStringLiteral("WGS84"));
        double e = 0, n = 0, zone = 0;
        // The row holds WGS84 degrees, so its corner is taken back to MGA94 and compared in metres
        // with the tie point, to within a centimetre. The zone is a result here, not an input.
        ConvertCoords(mcWGS84, row->FieldByName(QStringLiteral("West"))->AsFloat(), row->FieldByName(QStringLiteral("North"))->AsFloat(), 0,
                      mcMGA94, e, n, zone);
        EXPECT_EQ(zone, 55);
        EXPECT_NEAR(e, 500000, 0.01);
        EXPECT_NEAR(n, 6100000, 0.01);
        row.reset();

        TMapLayer* photos = form.View->GetDefaultMap()->FindLayer(QStringLiteral("Aerial Photos"));
        ASSERT_TRUE(photos);
        ASSERT_EQ(photos->Objects.Count(), 1);
        TMapObject* object = photos->Objects.GetObject(0);
        EXPECT_EQ(object->ObjectType(), otImage);
        EXPECT_EQ(object->ExtraID, imageID);
        // Point 0 is the top-left corner and point 1 the bottom-right: 400 pixels at 0.5 m reach
        // 200 m east, and 200 pixels reach 100 m south.
        EXPECT_NEAR(object->Point(0)->GetX(), 500000, 0.01);
        EXPECT_NEAR(object->Point(1)->GetX(), 500200, 0.01);
        EXPECT_NEAR(object->Point(1)->GetY(), 6099900, 0.01);
        // Red in the picture's top-left quarter, green elsewhere.
        EXPECT_EQ(Shown(form, 500050, 6099975), 0xFF0000u);
        // The red quarter covers E 500 000 to 500 100 and N 6 099 950 to 6 100 000. Both probes
        // are centres of quarters, 25 m or more from a colour edge.
        EXPECT_EQ(Shown(form, 500150, 6099925), 0x00A000u);

        // A folder of pictures with their georeference files: each becomes an image object of
        // "Image Mosaic"; a file that is no picture is passed over.
        const QString folder = TempFile(QStringLiteral("mosaic"));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int k = 0; k < 2; ++k) {
            TGeoTiffPicture tile;
            // The second tile is tied 200 m further east, exactly one picture width, so the two
            // meet at E 500 200 without overlapping.
            tile.Ties = {0, 0, 0, 500000.0 + 200 * k, 6100000, 0};
            WriteGeoTiff(folder + QStringLiteral("/tile%1.tif").arg(k), tile);
        }
        WriteText(folder + QStringLiteral("/readme.txt"), {"tiles of the farm"});
        script.ExpectFolder().Answer(folder);
        Menu(form, "miImportImages");
        script.Verify();
        TMapLayer* mosaic = form.View->GetDefaultMap()->FindLayer(QStringLiteral("Images"));
        ASSERT_TRUE(mosaic);
        EXPECT_EQ(mosaic->LayerGroup()->Description(), QStringLiteral("Image Mosaic"));
        ASSERT_EQ(mosaic->Objects.Count(), 2);
        // Object 1 must be tile1, so this also checks that the tiles are added in the order of
        // their names.
        EXPECT_NEAR(mosaic->Objects.GetObject(1)->Point(0)->GetX(), 500200, 0.01);
        // The aerial photo's row and one for each tile; the text file adds none.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 3);
        EXPECT_EQ(Text(QStringLiteral("SELECT Description FROM Images WHERE ImageID=%1").arg(mosaic->Objects.GetObject(0)->ExtraID)),
                  folder + QStringLiteral("/tile0.tif")) << "described by its path";

        // The view exported as a picture with its description file, catalogued as a second image.
        const QString exported = TempFile(QStringLiteral("farm view"));
        // The path is typed without an extension, and the checks below expect ".bmp" to be added.
        // OK is clicked only after both fields are filled.
        script.ExpectForm(QStringLiteral("frmExportBMP")).Do([&](TForm& f) {
            QTest::keyClicks(f.findChild<QLineEdit*>(QStringLiteral("edDescription")), QStringLiteral("Farm view"));
            QTest::keyClicks(f.findChild<QLineEdit*>(QStringLiteral("edFilePath")), exported);
        }).Click(QStringLiteral("btOK"));
        Menu(form, "miExportPicture");
        script.Verify();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 4);
        EXPECT_TRUE(QFile::exists(exported + QStringLiteral(".bmp"))) << Messages.join(QLatin1Char('|')).toStdString();
        TMapImage view(form.Manager());
        view.LoadFromFile(exported + QStringLiteral(".bmp"));
        EXPECT_EQ(view.Description, QStringLiteral("Farm view")) << "the exported picture is known by its row";
        // A second image object takes the picture and its coordinate file in two separate calls,
        // so that the placing is checked apart from the load by row above.
        TMapImage fresh(form.Manager());
        fresh.ReadBitmapFromFile(exported + QStringLiteral(".bmp"));
        ASSERT_TRUE(fresh.ReadCoordinateFile(exported + QStringLiteral(".bmp")));
        EXPECT_EQ(fresh.Bitmap.pixel(fresh.Bitmap.width() / 4, fresh.Bitmap.height() / 4) & 0xFFFFFF, 0xFF0000u)
            << "the photo's red quarter is in the picture";
        double ve = 0, vn = 0, vz = 0;
        ConvertCoords(mcWGS84, (fresh.BoundRect.West + fresh.BoundRect.East) / 2, (fresh.BoundRect.North + fresh.BoundRect.South) / 2, 0, mcMGA94, ve, vn, vz);
        // The photo's middle is E 500 100, N 6 099 950. A view widened to take in the second tile
        // would be centred near E 500 200 and fail.
        EXPECT_NEAR(ve, 500100, 5) << "its description file places it over the photo";
        EXPECT_NEAR(vn, 6099950, 5);

        // The second host works on another connection, so the objects have to be in the database
        // before it opens the map.
        Menu(form, "miSaveMap");
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Objects WHERE ObjectType=8")), 3) << "the photo and the two tiles";
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Objects WHERE ObjectType=8 AND ExtraID=%1").arg(imageID)), 1);
    }

    TMapViewHostForm other(AliasB);
    other.resize(700, 500);
    other.show();
    QApplication::processEvents();
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
    Menu(other, "miOpenMap");
    script.Verify();
    // West, north, east, south: exactly the photo's ground, so both probes below are in view
    // whatever window the map opened with.
    other.View->SetMapWindow(500000, 6100000, 500200, 6099900);
    EXPECT_EQ(Shown(other, 500050, 6099975), 0xFF0000u) << "the image object comes with its picture";
    EXPECT_EQ(Shown(other, 500150, 6099925), 0x00A000u);

    // The stored georeference as a description file, read back.
    TMapImage stored(imageID, other.Manager());
    ASSERT_TRUE(stored.Loaded);
    // Takes the picture's path, while the file read back below is aerial.zcm beside it.
    stored.WriteZCMFile(tif);
    TMapImage back(other.Manager());
    back.ReadZCMFile(TempFile(QStringLiteral("aerial.zcm")));
    // Compared with the loaded row and not with fixed numbers, as only the trip through the file
    // is in question. E 500 000 is the central meridian of zone 55, so West is near 147 degrees
    // and 1e-12 asks for about 15 significant digits.
    EXPECT_NEAR(back.BoundRect.West, stored.BoundRect.West, 1e-12);
    EXPECT_NEAR(back.BoundRect.North, stored.BoundRect.North, 1e-12);
    EXPECT_NEAR(back.BoundRect.East, stored.BoundRect.East, 1e-12);
    EXPECT_NEAR(back.BoundRect.South, stored.BoundRect.South, 1e-12);
    EXPECT_EQ(back.Description, QStringLiteral("Aerial 2025"));
}

// From the empty map database through the host's menus: a scan without georeference picked in the
// digitiser, two of its places clicked and their MGA positions typed, saved and laid on the farm map,
// where it is drawn over its ground; "Export Stored Image..." writes it out with its description and
// bounds files, which place the written picture on the same ground.
TEST_F(ImageRoadTest, ScanDigitisedLaidOnTheFarmAndExported)
{
    using namespace DigitiserDriving;
    // Comes before the host is made, so that its dialogs work with the test settings.
    UseTestSettings();
    const QString scan = TempFile(QStringLiteral("scan.bmp"));
    ASSERT_TRUE(TwoColourPicture(400, 200).save(scan, "BMP"));
    TMapViewHostForm form(AliasA);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    ShowWithNewFarm(form, script);

    script.ExpectOpenFile().Answer(scan);
    script.ExpectInput(QStringLiteral("Enter a description of this image:")).Answer(QStringLiteral("Old survey"));
    // One answer for each of the two pixels clicked below. They are queued ahead of the form,
    // since the prompts come up while its steps are running.
    AnswerCoords(script, 1.0);
    AnswerCoords(script, 1.0);
    script.ExpectForm(QStringLiteral("MapPhotoForm")).Do([&](TForm& f) {
        Opened(f);
        // The cast is unchecked and holds because the script runs these steps for the form named
        // MapPhotoForm.
        auto& photo = static_cast<TMapPhotoForm&>(f);
        Press(f, "btSelect");
        // Digitising needs a stored image to attach its points to. A failed ASSERT in here leaves
        // only this lambda, and the test goes on after the menu command.
        ASSERT_GT(photo.CurrentImageID(), 0);
        Press(f, "btDigitise");
        // The clicks lie near opposite corners. At one metre a pixel with the bottom edge at N 6
        // 100 000, pixel (50, 30) is E 500 050, N 6 100 170, and (350, 170) is E 500 350, N 6 100
        // 030.
        ClickPixel(photo, {50, 30});
        ClickPixel(photo, {350, 170});
        ASSERT_TRUE(photo.btSave->isEnabled());
        Press(f, "btSave");
        Press(f, "btImport");
    });
    Menu(form, "miDigitiseImage");
    script.Verify();
    ASSERT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Images")), 1);
    const int id = Scalar(QStringLiteral("SELECT ImageID FROM Images"));
    // One row for each clicked point.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM ImageDigitise WHERE ImageID=%1").arg(id)), 2);
    TMapLayer* photos = form.View->GetDefaultMap()->FindLayer(QStringLiteral("Aerial Photos"));
    ASSERT_TRUE(photos);
    ASSERT_EQ(photos->Objects.Count(), 1);
    const TMapObject* object = photos->Objects.GetObject(0);
    EXPECT_EQ(object->ExtraID, id);
    // One metre a pixel from E 500 000, N 6 100 000 at the bottom-left corner, in the map's zone 55.
    EXPECT_NEAR(object->Point(0)->GetX(), 500000, 2);
    // The top edge is 200 pixels above the bottom-left origin, hence N 6 100 200. The 2 m
    // tolerance is two pixels of the scan.
    EXPECT_NEAR(object->Point(0)->GetY(), 6100200, 2);
    EXPECT_NEAR(object->Point(1)->GetX(), 500400, 2);
    EXPECT_NEAR(object->Point(1)->GetY(), 6100000, 2);
    // The colours change at E 500 200, so each probe is 100 m inside its half.
    EXPECT_EQ(Shown(form, 500100, 6100100), 0xFF0000u) << "the scan's left half over its ground";
    EXPECT_EQ(Shown(form, 500300, 6100100), 0x0000FFu);

    const QString folder = TempFile(QStringLiteral("survey export"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The name is given without an extension; the export adds one for each file it writes.
    script.ExpectSaveFile().Answer(folder + QStringLiteral("/survey"));
    script.ExpectForm(QStringLiteral("MapExportImageForm"))
        .Do([&](TForm& f) {
            auto* list = f.findChild<TListView*>(QStringLiteral("lvImages"));
            ASSERT_EQ(list->ItemCount(), 1);
            EXPECT_EQ(list->ItemCaption(0), QStringLiteral("Old survey"));
            // The click goes to the viewport, which is where an item view takes its mouse events,
            // and selects the row that the export button acts on.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
            Press(f, "btExport");
        })
        .Click(QStringLiteral("btClose"));
    Menu(form, "miExportImage");
    script.Verify();
    const QString picture = folder + QStringLiteral("/survey.bmp");
    // The folder is new, so the exact list shows a missing file as well as an unexpected one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"survey.bmp", "survey.zcb", "survey.zcm"}));
    EXPECT_TRUE(Messages.contains(QStringLiteral("Exported to %1 and %2/survey.zcm").arg(picture, folder))) << Messages.join(QLatin1Char('|')).toStdString();
    TMapImage back(form.Manager());
    back.ReadBitmapFromFile(picture);
    ASSERT_TRUE(back.ReadCoordinateFile(picture));
    EXPECT_EQ(back.GetWidth(), 400);
    EXPECT_EQ(back.Bitmap.pixel(100, 100) & 0xFFFFFF, 0xFF0000u);
    double west = 0, north = 0, east = 0, south = 0, z1 = 0, z2 = 0;
    // The system and zone come from what was read back and are not assumed, so the corners convert
    // correctly whichever system the bounds file uses.
    ConvertCoords(back.CoordSystem, back.BoundRect.West, back.BoundRect.North, back.Zone, mcMGA94, west, north, z1);
    ConvertCoords(back.CoordSystem, back.BoundRect.East, back.BoundRect.South, back.Zone, mcMGA94, east, south, z2);
    EXPECT_EQ(z1, 55);
    // The same corners as the object on the map had, now reached from the exported files alone.
    EXPECT_NEAR(west, 500000, 2);
    EXPECT_NEAR(north, 6100200, 2);
    EXPECT_NEAR(east, 500400, 2);
    EXPECT_NEAR(south, 6100000, 2);
}
