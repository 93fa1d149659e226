#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Formats/Cad/CadFixture.h"
#include "tools/mapview/MapViewHost.h"
#include "tests/Map/View/HostDriving.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <dxflib/dl_dxf.h>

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
