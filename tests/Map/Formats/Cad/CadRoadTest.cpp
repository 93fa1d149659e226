#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Coords/ProjReference.h"
#include "tests/Map/Formats/Cad/CadFixture.h"
#include "tests/Map/Formats/GisTools.h"
#include "tools/mapview/MapViewHost.h"
#include "tests/Map/View/HostDriving.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <shapefil.h>

#include <QDir>
#include <cmath>

#include <memory>

class CadRoadTest : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        UseFormatTestSettings();
    }
};

namespace {

using MapHostDriving::Menu;

// The objects of a layer, loaded when they are not.
TPointsXY LayerPoints(TMapLayer* layer)
{
    if (!layer->Flags().Contains(lfInMemory))
        layer->ForceLoad();
    TPointsXY all;
    for (int i = 0; i < layer->Objects.Count(); ++i) {
        layer->Objects.GetObject(i)->ForceLoad();
        for (const auto& p : XY(layer->Objects.GetObject(i)))
            all.push_back(p);
    }
    return all;
}

} // namespace

// From the empty map database through the host's menus alone: a new map "Farm", a contractor's
// drawing in grid coordinates imported (the grid question answered once), an interchange file of
// bores in longitudes and latitudes imported, the map saved, and another user's program opening it
// to find both imports with their points.
TEST_F(CadRoadTest, DrawingAndInterchangeFilesImportedAndSaved)
{
    const QString drawing = TempFile(QStringLiteral("contractor.dxf"));
    {
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> dw(dxf.out(drawing.toLocal8Bit().constData(), DL_Codes::AC1009));
        ASSERT_TRUE(dw);
        dxf.writeHeader(*dw);
        dw->sectionEnd();
        dw->sectionEntities();
        dxf.writePolyline(*dw, DL_PolylineData(4, 0, 0, 1), DL_Attributes("Fences", 3, -1, "BYLAYER", 1.0));
        for (const auto& [x, y] : TPointsXY{{650000, 6100000}, {650400, 6100000}, {650400, 6100300}, {650000, 6100300}})
            dxf.writeVertex(*dw, DL_VertexData(x, y));
        dxf.writePolylineEnd(*dw);
        dw->sectionEnd();
        dw->dxfEOF();
        dw->close();
    }
    const QString bores = TempFile(QStringLiteral("bores.mif"));
    {
        QFile file(bores);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Version 300\r\nColumns 1\r\n  Name Char(10)\r\nData\r\nPoint 148.6 -35.2\r\n    Symbol (35,255,12)\r\nPoint 148.61 -35.2\r\n");
    }
    {
        TMapViewHostForm form(AliasA);
        form.show();
        QApplication::processEvents();
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
        Menu(form, "miNewMap");

        script.ExpectOpenFile().Answer(drawing);
        script.ExpectForm(QStringLiteral("TMapPickCoordsForm1"))
            .Do([](TForm& f) {
                auto* combo = f.findChild<TComboBox*>(QStringLiteral("cbSystem"));
                ASSERT_TRUE(combo);
                combo->UserSelect(combo->Items().IndexOf(QStringLiteral("MGA94")));
                Type(f, "edZone", QStringLiteral("55"));
            })
            .Click(QStringLiteral("btOK"));
        Menu(form, "miImportDXF");
        script.Verify();
        TMapLayerGroup* imported = form.Manager()->FindLayerGroup(QStringLiteral("contractor (DXF)"));
        ASSERT_TRUE(imported);
        ASSERT_TRUE(imported->FindLayer(QStringLiteral("Fences")));
        EXPECT_LE(form.View->Window.West, 650000) << "the view shows the drawing";
        EXPECT_GE(form.View->Window.East, 650400);

        script.ExpectOpenFile().Answer(bores);
        Menu(form, "miImportMapInfo");
        script.Verify();
        ASSERT_TRUE(form.Manager()->FindLayer(QStringLiteral("bores.mif")));
        Menu(form, "miSaveMap");
        script.Verify();
    }
    for (const auto& [layer, objects] : {std::pair{"Fences", 1}, std::pair{"bores.mif", 2}}) {
        const TParams name = MapParams({{"Description", QString::fromLatin1(layer)}});
        EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT Count(*) FROM Objects INNER JOIN Layers ON Objects.LayerID = Layers.LayerID WHERE "
                                              "Layers.Description = :Description"),
                               -1, MapNoClient, AliasA, &name),
                  objects)
            << layer;
    }

    TMapViewHostForm other(AliasB);
    other.show();
    QApplication::processEvents();
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
    Menu(other, "miOpenMap");
    script.Verify();
    TMap* farm = other.View->GetDefaultMap();
    ASSERT_TRUE(farm);
    TMapLayerGroup* drawingGroup = farm->FindLayerGroup(QStringLiteral("contractor (DXF)"));
    ASSERT_TRUE(drawingGroup);
    TMapLayer* fences = drawingGroup->FindLayer(QStringLiteral("Fences"));
    ASSERT_TRUE(fences);
    EXPECT_EQ(LayerPoints(fences), (TPointsXY{{650000, 6100000}, {650400, 6100000}, {650400, 6100300}, {650000, 6100300}}));
    EXPECT_EQ(fences->Objects.GetObject(0)->ObjectType(), otPolygon);
    TMapLayerGroup* mapInfo = farm->FindLayerGroup(QStringLiteral("MapInfo"));
    ASSERT_TRUE(mapInfo);
    TMapLayer* boreLayer = mapInfo->FindLayer(QStringLiteral("bores.mif"));
    ASSERT_TRUE(boreLayer);
    const TPointsXY boresRead = LayerPoints(boreLayer);
    ASSERT_EQ(boresRead.size(), 2u);
    EXPECT_NEAR(boresRead[1].first - boresRead[0].first, 910, 10) << "a hundredth of a degree east, in metres of zone 55";
    EXPECT_GT(boresRead[0].first, 600000);
    EXPECT_LT(boresRead[0].second, 6200000);
}

namespace {

// The open MGA map of the host with the window typed over the farm.
void NewFarmOnGrid(TMapViewHostForm& form, TModalScript& script)
{
    script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
    Menu(form, "miNewMap");
    script.ExpectInput(QStringLiteral("West North East South")).Answer(QStringLiteral("690000 6100000 694000 6097000"));
    Menu(form, "miWindow");
}

// A paddock and a track drawn with the mouse through the host's Draw menu, their points as the clicks
// put them on the map.
void DrawPaddockAndTrack(TMapViewHostForm& form, TPointsXY& paddock, TPointsXY& track)
{
    const auto draw = [&](const char* tool, const std::vector<QPoint>& pixels, TPointsXY& points) {
        Menu(form, tool);
        for (const QPoint& p : pixels) {
            TLogPoint lp;
            form.View->MapDPtoLP(p.x(), p.y(), lp);
            points.emplace_back(lp.X, lp.Y);
            QTest::mouseClick(form.View->PaintBox, Qt::LeftButton, Qt::NoModifier, p);
        }
        QTest::mouseClick(form.View->PaintBox, Qt::RightButton, Qt::NoModifier, pixels.back());
    };
    draw("miPolygon", {{60, 60}, {240, 60}, {240, 200}, {60, 200}}, paddock);
    draw("miLine", {{300, 80}, {420, 150}, {500, 300}}, track);
}

} // namespace

// A surveyor's drawing in longitude and latitude (written by the drawing library) imported through
// the host's File menu into the MGA map of zone 55: no question asked, and every corner within a
// metre of where the projection library puts it on the zone's grid, also a corner whose longitude
// lies in the next zone; the map saved and read back the same.
TEST_F(CadRoadTest, DrawingInLongitudeAndLatitudeLandsOnTheFarm)
{
    const TPointsXY corners{{148.99, -35.20}, {149.0, -35.20}, {150.02, -35.21}, {148.99, -35.21}};
    const QString drawing = TempFile(QStringLiteral("survey.dxf"));
    {
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> dw(dxf.out(drawing.toLocal8Bit().constData(), DL_Codes::AC1009));
        ASSERT_TRUE(dw);
        dxf.writeHeader(*dw);
        dw->sectionEnd();
        dw->sectionEntities();
        dxf.writePolyline(*dw, DL_PolylineData(int(corners.size()), 0, 0, 1), DL_Attributes("Survey", 1, -1, "BYLAYER", 1.0));
        for (const auto& [x, y] : corners)
            dxf.writeVertex(*dw, DL_VertexData(x, y));
        dxf.writePolylineEnd(*dw);
        dw->sectionEnd();
        dw->dxfEOF();
        dw->close();
    }
    const TProjReference zone55(UtmSouth(55, "GRS80"));
    TPointsXY expected;
    for (const auto& [longitude, latitude] : corners) {
        double e = 0, n = 0;
        zone55.Forward(longitude, latitude, e, n);
        expected.emplace_back(e, n);
    }
    const auto near = [&expected](const TPointsXY& got) {
        if (got.size() != expected.size())
            return ::testing::AssertionFailure() << got.size() << " points";
        for (size_t i = 0; i < got.size(); ++i)
            if (std::hypot(got[i].first - expected[i].first, got[i].second - expected[i].second) > 1.0)
                return ::testing::AssertionFailure() << "corner " << i << " at " << got[i].first << ", " << got[i].second << " instead of "
                                                     << expected[i].first << ", " << expected[i].second;
        return ::testing::AssertionSuccess();
    };
    {
        TMapViewHostForm form(AliasA);
        form.show();
        QApplication::processEvents();
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        NewFarmOnGrid(form, script);
        script.ExpectOpenFile().Answer(drawing);
        Menu(form, "miImportDXF");
        script.Verify();
        TMapLayerGroup* group = form.Manager()->FindLayerGroup(QStringLiteral("survey (DXF)"));
        ASSERT_TRUE(group);
        TMapLayer* survey = group->FindLayer(QStringLiteral("Survey"));
        ASSERT_TRUE(survey);
        EXPECT_TRUE(near(LayerPoints(survey)));
        Menu(form, "miSaveMap");
        script.Verify();
    }
    TMapViewHostForm other(AliasB);
    other.show();
    QApplication::processEvents();
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
    Menu(other, "miOpenMap");
    script.Verify();
    TMapLayer* survey = other.View->GetDefaultMap()->FindLayer(QStringLiteral("Survey"));
    ASSERT_TRUE(survey);
    EXPECT_TRUE(near(LayerPoints(survey)));
}

// A paddock and a track drawn with the mouse, then exported from the host's File menu as shapefiles
// (a folder picked, MGA 94 chosen) and as a drawing file (typed name, MGA 94 zone 55): shapelib
// and the drawing library read both back with the drawn points.
TEST_F(CadRoadTest, ShapefilesAndDrawingExportedFromTheMenus)
{
    const QString folder = TempFile(QStringLiteral("shapes"));
    QDir().mkpath(folder);
    const QString drawing = TempFile(QStringLiteral("farm.dxf"));
    TPointsXY paddock, track;
    TMapViewHostForm form(AliasA);
    form.show();
    QApplication::processEvents();
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    NewFarmOnGrid(form, script);
    DrawPaddockAndTrack(form, paddock, track);

    script.ExpectForm(QStringLiteral("MapExportLayersForm"))
        .Do([&](TForm& f) {
            script.ExpectFolder().Answer(folder);
            Press(f, "btDir");
            Press(f, "rbAll");
            Press(f, "btOK");
        });
    script.ExpectForm(QStringLiteral("TMapPickCoordSystemForm"))
        .Do([](TForm& f) {
            Press(f, "rbMGA94");
            Press(f, "btOK");
        });
    script.ExpectMessage(QStringLiteral("Exported 2 objects")).Answer(mrOk);
    Menu(form, "miExportShapefile");
    script.Verify();
    const auto readShapes = [&folder](const char* name) {
        TPointsXY read;
        SHPHandle shp = SHPOpen((folder + QLatin1Char('/') + QString::fromLatin1(name)).toLocal8Bit().constData(), "rb");
        if (!shp)
            return read;
        if (SHPObject* shape = SHPReadObject(shp, 0)) {
            for (int i = 0; i < shape->nVertices; ++i)
                read.emplace_back(shape->padfX[i], shape->padfY[i]);
            SHPDestroyObject(shape);
        }
        SHPClose(shp);
        return read;
    };
    const TPointsXY shapePaddock = readShapes("paddocks_polygons");
    ASSERT_GE(shapePaddock.size(), paddock.size()) << "the paddock's ring, closed";
    for (size_t i = 0; i < paddock.size(); ++i) {
        // The ring is written clockwise from any of its corners: each drawn corner is among them.
        bool found = false;
        for (const auto& p : shapePaddock)
            found = found || (std::abs(p.first - paddock[i].first) < 0.01 && std::abs(p.second - paddock[i].second) < 0.01);
        EXPECT_TRUE(found) << "corner " << i;
    }
    const TPointsXY shapeTrack = readShapes("paddocks_lines");
    ASSERT_EQ(shapeTrack.size(), track.size());
    for (size_t i = 0; i < track.size(); ++i) {
        EXPECT_NEAR(shapeTrack[i].first, track[i].first, 0.01);
        EXPECT_NEAR(shapeTrack[i].second, track[i].second, 0.01);
    }

    script.ExpectForm(QStringLiteral("MapExportLayersForm"))
        .Do([&](TForm& f) {
            Type(f, "edDir", drawing);
            Press(f, "rbAll");
            Press(f, "btOK");
        });
    script.ExpectForm(QStringLiteral("TMapPickCoordsForm1"))
        .Do([](TForm& f) {
            auto* combo = f.findChild<TComboBox*>(QStringLiteral("cbSystem"));
            ASSERT_TRUE(combo);
            combo->UserSelect(combo->Items().IndexOf(QStringLiteral("MGA94")));
            Type(f, "edZone", QStringLiteral("55"));
        })
        .Click(QStringLiteral("btOK"));
    Messages.clear();
    Menu(form, "miExportDXF");
    script.Verify();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Exported 2 objects to ") + drawing});
    struct TRead : DL_CreationAdapter {
        std::vector<TPointsXY> Polylines;
        std::vector<int> Flags;
        void addPolyline(const DL_PolylineData& data) override
        {
            Polylines.emplace_back();
            Flags.push_back(data.flags);
        }
        void addVertex(const DL_VertexData& data) override
        {
            if (!Polylines.empty())
                Polylines.back().emplace_back(data.x, data.y);
        }
    } read;
    DL_Dxf reader;
    ASSERT_TRUE(reader.in(drawing.toLocal8Bit().toStdString(), &read));
    ASSERT_EQ(read.Polylines.size(), 2u);
    const auto close = [](const TPointsXY& a, const TPointsXY& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i].first - b[i].first) > 0.01 || std::abs(a[i].second - b[i].second) > 0.01)
                return false;
        return true;
    };
    EXPECT_TRUE(close(read.Polylines[0], paddock));
    EXPECT_EQ(read.Flags[0] & 1, 1) << "the paddock is closed";
    EXPECT_TRUE(close(read.Polylines[1], track));
}

// A paddock and a track drawn with the mouse and saved; another user's program opens the map and,
// without drawing it (its window never shown), exports "all objects on visible layers" from the File
// menu as shapefiles and as a drawing, both in WGS 84: every stored object goes out, and GDAL reads
// the paddock's corners where cs2cs puts the drawn ones, within a metre. The drawing's system
// question speaks of the drawing going out and proposes the map's own MGA94 zone 55.
TEST_F(CadRoadTest, MapOpenedAndNotDrawnExportsAllItsObjects)
{
    TPointsXY paddock, track;
    {
        TMapViewHostForm form(AliasA);
        form.show();
        QApplication::processEvents();
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        NewFarmOnGrid(form, script);
        DrawPaddockAndTrack(form, paddock, track);
        Menu(form, "miSaveMap");
        script.Verify();
    }

    TMapViewHostForm other(AliasB);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectInput(QStringLiteral("Map name")).Answer(QStringLiteral("Farm"));
    Menu(other, "miOpenMap");
    script.Verify();
    TMapLayer* paddocks = other.View->GetDefaultMap()->FindLayer(QStringLiteral("Paddocks"));
    ASSERT_TRUE(paddocks);
    ASSERT_EQ(paddocks->Objects.Count(), 2);
    for (int i = 0; i < 2; ++i)
        ASSERT_FALSE(paddocks->Objects.GetObject(i)->Flags().Contains(ofInMemory)) << "stored, not drawn";

    TPointsXY expected;
    for (const auto& [lat, lon] : GisTools::Cs2cs(QStringLiteral("EPSG:28355"), QStringLiteral("EPSG:4326"), paddock))
        expected.emplace_back(lon, lat);
    const double metreX = 1 / (111320 * std::cos(35.2 * M_PI / 180)), metreY = 1 / 110950.0;
    // The corners GDAL reads of the file's one polygon (a shapefile's ring in its own turn, a
    // drawing's as drawn): each drawn corner among them within a metre.
    const auto landed = [&](const QString& file, const QString& kind) {
        const QString read = GisTools::Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), file});
        const QRegularExpressionMatch ring = QRegularExpression(kind + QStringLiteral(" \\(\\(?([^)]*)\\)")).match(read);
        if (!ring.hasMatch())
            return ::testing::AssertionFailure() << "no " << kind.toStdString() << " in " << read.toStdString();
        const std::vector<double> numbers = GisTools::Numbers(ring.captured(1));
        for (size_t i = 0; i < expected.size(); ++i) {
            bool found = false;
            for (size_t k = 0; k + 1 < numbers.size(); k += 2)
                found = found || (std::fabs(numbers[k] - expected[i].first) < metreX && std::fabs(numbers[k + 1] - expected[i].second) < metreY);
            if (!found)
                return ::testing::AssertionFailure() << "corner " << i << " is not within a metre of its place: " << read.toStdString();
        }
        return ::testing::AssertionSuccess();
    };

    const QString folder = TempFile(QStringLiteral("all"));
    QDir().mkpath(folder);
    script.ExpectForm(QStringLiteral("MapExportLayersForm")).Do([&](TForm& f) {
        script.ExpectFolder().Answer(folder);
        Press(f, "btDir");
        Press(f, "rbAll");
        Press(f, "btOK");
    });
    script.ExpectForm(QStringLiteral("TMapPickCoordSystemForm")).Do([](TForm& f) {
        Press(f, "rbWGS84");
        Press(f, "btOK");
    });
    script.ExpectMessage(QStringLiteral("Exported 2 objects")).Answer(mrOk);
    Menu(other, "miExportShapefile");
    script.Verify();
    EXPECT_TRUE(landed(folder + QStringLiteral("/paddocks_polygons.shp"), QStringLiteral("POLYGON")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/paddocks_lines.shp")));

    const QString drawing = TempFile(QStringLiteral("all.dxf"));
    script.ExpectForm(QStringLiteral("MapExportLayersForm")).Do([&](TForm& f) {
        Type(f, "edDir", drawing);
        Press(f, "rbAll");
        Press(f, "btOK");
    });
    script.ExpectForm(QStringLiteral("TMapPickCoordsForm1"))
        .Do([](TForm& f) {
            auto* text = f.findChild<TLabel*>(QStringLiteral("lbText"));
            ASSERT_TRUE(text);
            EXPECT_TRUE(text->Caption().contains(QStringLiteral("to write the drawing in"))) << text->Caption().toStdString();
            auto* combo = f.findChild<TComboBox*>(QStringLiteral("cbSystem"));
            ASSERT_TRUE(combo);
            EXPECT_EQ(combo->Text(), QStringLiteral("MGA94")) << "the map's own system proposed";
            auto* zone = f.findChild<QLineEdit*>(QStringLiteral("edZone"));
            ASSERT_TRUE(zone);
            EXPECT_EQ(zone->text(), QStringLiteral("55"));
            combo->UserSelect(combo->Items().IndexOf(QStringLiteral("WGS84")));
        })
        .Click(QStringLiteral("btOK"));
    Messages.clear();
    Menu(other, "miExportDXF");
    script.Verify();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Exported 2 objects to ") + drawing});
    EXPECT_TRUE(landed(drawing, QStringLiteral("LINESTRING")));
}
