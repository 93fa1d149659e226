#include "src/Map/Formats/MapDXF.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Coords/ProjReference.h"
#include "tests/Map/Formats/Cad/CadFixture.h"
#include "tests/Map/Formats/GisTools.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <memory>

namespace {

// What the drawing library reads of a file.
struct TDrawingRead : DL_CreationAdapter {
    struct TPolyline {
        int Flags = 0;
        int Color = 0;
        std::string Layer;
        std::vector<std::pair<double, double>> Vertices;
    };
    struct TText {
        double X = 0, Y = 0, Height = 0;
        std::string Text;
        std::string Layer;
    };
    void addLayer(const DL_LayerData& data) override { Layers.push_back(data.name); }
    void addPolyline(const DL_PolylineData& data) override
    {
        Polylines.push_back({data.flags, getAttributes().getColor(), getAttributes().getLayer(), {}});
    }
    void addVertex(const DL_VertexData& data) override
    {
        if (!Polylines.empty())
            Polylines.back().Vertices.emplace_back(data.x, data.y);
    }
    void addText(const DL_TextData& data) override { Texts.push_back({data.ipx, data.ipy, data.height, data.text, getAttributes().getLayer()}); }
    std::vector<std::string> Layers;
    std::vector<TPolyline> Polylines;
    std::vector<TText> Texts;
};

// A file of groups: each pair a code and its value.
void WriteGroups(const QString& fileName, const std::vector<std::pair<int, QString>>& groups, bool withEnd = true)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray text;
    for (const auto& [code, value] : groups)
        text += QByteArray::number(code) + "\r\n" + value.toLatin1() + "\r\n";
    if (withEnd)
        text += "0\r\nEOF\r\n";
    file.write(text);
}

using TGroups = std::vector<std::pair<int, QString>>;

TGroups Entities(const TGroups& entities)
{
    TGroups all{{0, "SECTION"}, {2, "ENTITIES"}};
    all.insert(all.end(), entities.begin(), entities.end());
    all.push_back({0, "ENDSEC"});
    return all;
}

class DxfFormatTest : public CadFixture {
protected:
    // The reading rules are shown in a map of plain units, where a drawing's numbers are stored as
    // read: a grid map takes numbers below 360 as longitude and latitude and converts them, and a
    // geographic map refuses latitudes beyond 90. The tests of a system set their map's own.
    void SetUp() override
    {
        CadFixture::SetUp();
        if (!HasFatalFailure())
            Farm->CoordSystem = mcOneToOne;
    }
    // The farm's group made for an import, as the interactive import makes it.
    TMapLayerGroup* NewGroup(const QString& name = QStringLiteral("drawing (DXF)")) { return Farm->CreateLayerGroup(name); }
};

} // namespace

// A five-point paddock and its label go out as a closed polyline of five vertices (no repeated
// closing vertex) and a text standing its font height below the label's point, every number written
// with "." while the user's decimal separator is ",", and the drawing library reads them back.
TEST_F(DxfFormatTest, ExportIsReadByTheDrawingLibrary)
{
    TMapObject* paddock = Polygon(Boundaries, {{10.5, 20.25}, {110.5, 20.25}, {130, 90}, {60, 150.125}, {10.5, 90}});
    TMapObjectStyle style = paddock->Style();
    style.FillColor = 0x0000FF; // red
    paddock->SetStyle(style);
    TMapObject* label = TMapObject::CreateLabel(Boundaries, 0, 0, 0, QStringLiteral("North paddock"), 0xFF0000, 12, fuFontMetres);
    label->Point(0)->SetX(55.5);
    label->Point(0)->SetY(70.75);
    label->UpdateBounds();
    View->AddVisibleLayer(Boundaries, true);

    const QChar decimal = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    const QString file = TempFile(QStringLiteral("farm.dxf"));
    const int count = DoDXFExport(View.get(), file, false, false, mcMGA94);
    FormatSettings.DecimalSeparator = decimal;
    EXPECT_EQ(count, 2);

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = raw.readAll().split('\n');
    ASSERT_GT(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 8).join('\n'), QByteArray("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r"));
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        const int code = lines[i].trimmed().toInt();
        if (code >= 10 && code <= 59) {
            EXPECT_FALSE(lines[i + 1].contains(',')) << "line " << i + 2 << ": " << lines[i + 1].toStdString();
        }
    }

    TDrawingRead read;
    DL_Dxf reader;
    ASSERT_TRUE(reader.in(file.toStdString(), &read));
    ASSERT_EQ(read.Layers, std::vector<std::string>{"Boundaries"});
    ASSERT_EQ(read.Polylines.size(), 1u);
    const TDrawingRead::TPolyline& poly = read.Polylines[0];
    EXPECT_EQ(poly.Flags & 1, 1) << "closed";
    EXPECT_EQ(poly.Color, 1) << "red fill as colour 1";
    EXPECT_EQ(poly.Layer, "Boundaries");
    const std::vector<std::pair<double, double>> expected{{10.5, 20.25}, {110.5, 20.25}, {130, 90}, {60, 150.125}, {10.5, 90}};
    ASSERT_EQ(poly.Vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(poly.Vertices[i].first, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(poly.Vertices[i].second, expected[i].second) << i;
    }
    ASSERT_EQ(read.Texts.size(), 1u);
    EXPECT_EQ(read.Texts[0].Text, "North paddock");
    EXPECT_DOUBLE_EQ(read.Texts[0].Height, 12);
    EXPECT_DOUBLE_EQ(read.Texts[0].X, 55.5);
    EXPECT_DOUBLE_EQ(read.Texts[0].Y, 70.75 - 12);

    // Restricted to the window: an object wholly outside it is left out, one across its edge goes
    // only with the partly shown ones.
    Polygon(Boundaries, {{1000, 1000}, {1100, 1000}, {1100, 1100}});
    Polygon(Boundaries, {{350, 250}, {450, 250}, {450, 350}});
    EXPECT_EQ(DoDXFExport(View.get(), file, false, false, mcMGA94), 4);
    EXPECT_EQ(DoDXFExport(View.get(), file, true, true, mcMGA94), 3);
    EXPECT_EQ(DoDXFExport(View.get(), file, true, false, mcMGA94), 2);
}

// What an export writes, an import gives back: the same points, a clear polygon, the label at its
// point, in a layer of the same name.
TEST_F(DxfFormatTest, ExportedFileImportsTheSameObjects)
{
    Polygon(Boundaries, {{10, 20}, {110, 20}, {130, 90}, {60, 150}});
    Line(Boundaries, {{5, 5}, {200, 7.5}});
    View->AddVisibleLayer(Boundaries, true);
    const QString file = TempFile(QStringLiteral("round.dxf"));
    ASSERT_EQ(DoDXFExport(View.get(), file, false, false, mcMGA94), 2);

    TMapLayerGroup* group = NewGroup();
    ASSERT_TRUE(DoDXFImport(View.get(), group, file));
    ASSERT_EQ(group->Layers.Count(), 1);
    TMapLayer* layer = group->Layers.GetLayer(0);
    EXPECT_EQ(layer->Description(), QStringLiteral("Boundaries (2)")) << "a layer name is unique among the loaded maps";
    ASSERT_EQ(layer->Objects.Count(), 2);
    TMapObject* polygon = layer->Objects.GetObject(0);
    EXPECT_EQ(polygon->ObjectType(), otPolygon);
    EXPECT_EQ(polygon->Style().FillStyle, mfClear);
    EXPECT_EQ(XY(polygon), (TPointsXY{{10, 20}, {110, 20}, {130, 90}, {60, 150}}));
    EXPECT_EQ(layer->Objects.GetObject(1)->ObjectType(), otLine);
    EXPECT_EQ(XY(layer->Objects.GetObject(1)), (TPointsXY{{5, 5}, {200, 7.5}}));
    EXPECT_GE(View->VisibleLayerIndexOf(layer), 0) << "the new layer is shown";
    EXPECT_TRUE(layer->Flags().Contains(lfModified));
}

// The import's reading rules, one fixture each.
TEST_F(DxfFormatTest, ImportRules)
{
    struct TCase {
        const char* Name;
        TGroups Groups;
        // The objects made: type and points, one text per object.
        std::vector<std::pair<int, TPointsXY>> Objects;
    };
    const std::vector<TCase> cases{
        {"a closed light-weight polyline is a polygon",
         Entities({{0, "LWPOLYLINE"}, {8, "Paddocks"}, {90, "4"}, {70, "1"}, {10, "100"}, {20, "200"}, {10, "150"}, {20, "200"},
                   {10, "150"}, {20, "260"}, {10, "100"}, {20, "260"}}),
         {{otPolygon, {{100, 200}, {150, 200}, {150, 260}, {100, 260}}}}},
        {"an open one a line",
         Entities({{0, "LWPOLYLINE"}, {8, "Paddocks"}, {70, "0"}, {10, "100"}, {20, "200"}, {10, "150"}, {20, "200"}}),
         {{otLine, {{100, 200}, {150, 200}}}}},
        {"a polyline header's (0, 0) is a placeholder",
         Entities({{0, "POLYLINE"}, {8, "Paddocks"}, {66, "1"}, {10, "0"}, {20, "0"}, {70, "1"}, {0, "VERTEX"}, {8, "Paddocks"},
                   {10, "150"}, {20, "30"}, {0, "VERTEX"}, {8, "Paddocks"}, {10, "151.5"}, {20, "31"}, {0, "VERTEX"}, {8, "Paddocks"},
                   {10, "149"}, {20, "32"}, {0, "SEQEND"}}),
         {{otPolygon, {{150, 30}, {151.5, 31}, {149, 32}}}}},
        {"a polyline of the placeholder alone makes nothing",
         Entities({{0, "POLYLINE"}, {8, "Paddocks"}, {10, "0"}, {20, "0"}, {0, "SEQEND"}}),
         {}},
        {"an entity without a layer is skipped, the next one read",
         Entities({{0, "POINT"}, {10, "12"}, {20, "13"}, {0, "POINT"}, {8, "Trees"}, {10, "14"}, {20, "15"}}),
         {{otPoint, {{14, 15}}}}},
        {"numbers written with a decimal comma",
         Entities({{0, "LINE"}, {8, "Fences"}, {10, "10,5"}, {20, "20,25"}, {11, "30,5"}, {21, "40"}}),
         {{otLine, {{10.5, 20.25}, {30.5, 40}}}}},
        {"a closed line is a polygon, unknown entities make nothing",
         Entities({{0, "CIRCLE"}, {8, "Fences"}, {10, "1"}, {20, "1"}, {40, "5"}, {0, "LINE"}, {8, "Fences"}, {70, "1"}, {10, "10"},
                   {20, "20"}, {11, "30"}, {21, "40"}, {11, "30"}, {21, "10"}}),
         {{otPolygon, {{10, 20}, {30, 40}, {30, 10}}}}},
        {"the block entities when the entities hold none",
         {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {2, "TREE"}, {0, "LINE"}, {8, "Blocks"}, {10, "1"}, {20, "2"},
          {11, "3"}, {21, "4"}, {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "CIRCLE"}, {8, "X"}, {10, "1"},
          {20, "1"}, {0, "ENDSEC"}},
         {{otLine, {{1, 2}, {3, 4}}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMapLayerGroup* group = NewGroup(QString::fromLatin1(c.Name));
        const QString file = TempFile(QStringLiteral("rules.dxf"));
        QFile::remove(file);
        WriteGroups(file, c.Groups);
        ASSERT_TRUE(DoDXFImport(View.get(), group, file));
        std::vector<std::pair<int, TPointsXY>> made;
        for (int l = 0; l < group->Layers.Count(); ++l)
            for (int i = 0; i < group->Layers.GetLayer(l)->Objects.Count(); ++i) {
                TMapObject* object = group->Layers.GetLayer(l)->Objects.GetObject(i);
                made.emplace_back(object->ObjectType(), XY(object));
            }
        EXPECT_EQ(made, c.Objects);
        if (c.Objects.empty()) {
            EXPECT_EQ(group->Layers.Count(), 0) << "a layer left empty is not kept";
        }
        delete group;
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// Colour numbers 0 to 11 give their colours; 256 (by layer) and negative numbers light grey.
TEST_F(DxfFormatTest, ColourNumbers)
{
    const std::vector<std::pair<const char*, quint32>> colours{{"1", 0x0000FF}, {"5", 0xFF0000}, {"3", 0x00FF00}, {"256", 0xC0C0C0},
                                                                {"-2", 0xC0C0C0}, {"12", 0xC0C0C0}};
    TGroups entities;
    for (const auto& [number, colour] : colours)
        for (const auto& g : TGroups{{0, "LINE"}, {8, "Fences"}, {62, number}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}})
            entities.push_back(g);
    const QString file = TempFile(QStringLiteral("colours.dxf"));
    WriteGroups(file, Entities(entities));
    TMapLayerGroup* group = NewGroup();
    ASSERT_TRUE(DoDXFImport(View.get(), group, file));
    ASSERT_EQ(group->Layers.Count(), 1);
    TMapLayer* layer = group->Layers.GetLayer(0);
    ASSERT_EQ(layer->Objects.Count(), int(colours.size()));
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(layer->Objects.GetObject(int(i))->Style().LineColor, colours[i].second) << colours[i].first;

    // Export picks the nearest of 0 to 12, the lower number on a tie (black is 0, not 7).
    EXPECT_EQ(MapDXF::NumberOfColor(0x000000), 0);
    EXPECT_EQ(MapDXF::NumberOfColor(0x00FFFF), 2) << "yellow";
    EXPECT_EQ(MapDXF::NumberOfColor(0x8A8A8A), 11);
    EXPECT_EQ(MapDXF::NumberOfColor(0x0000F0), 1);
}

// A file in grid coordinates asks once for its system, whatever number of entities follow, and its
// texts move up by their height; a file in longitude and latitude asks nothing.
TEST_F(DxfFormatTest, GridCoordinatesAskOnce)
{
    Farm->CoordSystem = mcMGA94;
    const QString file = TempFile(QStringLiteral("grid.dxf"));
    WriteGroups(file, Entities({{0, "POINT"}, {8, "Bores"}, {10, "650000"}, {20, "6100000"}, {0, "POINT"}, {8, "Bores"}, {10, "650100"},
                                {20, "6100100"}, {0, "TEXT"}, {8, "Names"}, {1, "Bore 1"}, {40, "10"}, {10, "650000"}, {20, "6099990"},
                                {0, "POINT"}, {8, "Bores"}, {10, "650200"}, {20, "6100200"}}));
    AnswerGrid(QStringLiteral("MGA94"), QStringLiteral("55"));
    TMapLayerGroup* group = NewGroup();
    ASSERT_TRUE(DoDXFImport(View.get(), group, file));
    Script.Verify();
    TMapLayer* bores = group->FindLayer(QStringLiteral("Bores"));
    TMapLayer* names = group->FindLayer(QStringLiteral("Names"));
    ASSERT_TRUE(bores && names);
    ASSERT_EQ(bores->Objects.Count(), 3);
    EXPECT_EQ(XY(bores->Objects.GetObject(2)), (TPointsXY{{650200, 6100200}}));
    ASSERT_EQ(names->Objects.Count(), 1);
    TMapObject* label = names->Objects.GetObject(0);
    EXPECT_EQ(label->GetText(), QStringLiteral("Bore 1"));
    EXPECT_EQ(XY(label), (TPointsXY{{650000, 6100000}}));
    EXPECT_EQ(label->Style().FontUnits, fuFontMetres);
    EXPECT_EQ(label->Style().FontHeight, 10);

    // Into a map of longitudes and latitudes the points are converted.
    Farm->CoordSystem = mcWGS84;
    AnswerGrid(QStringLiteral("MGA94"), QStringLiteral("54"));
    TMapLayerGroup* other = NewGroup(QStringLiteral("zone 54"));
    ASSERT_TRUE(DoDXFImport(View.get(), other, file));
    Script.Verify();
    TMapLayer* converted = other->Layers.GetLayer(0);
    ASSERT_EQ(converted->Objects.Count(), 3);
    const TMapPoint* bore = converted->Objects.GetObject(0)->Point(0);
    EXPECT_GT(bore->GetX(), 142.5) << "150 km east of zone 54's meridian 141";
    EXPECT_LT(bore->GetX(), 142.8);
    EXPECT_GT(bore->GetY(), -35.4);
    EXPECT_LT(bore->GetY(), -35.1);
    Farm->CoordSystem = mcMGA94;

    // A file in longitude and latitude asks nothing: a map of longitudes and latitudes takes its
    // numbers as they are, the MGA map its points on the grid of the map's zone (the projection
    // library's transverse Mercator the reference), whatever zone a point's longitude falls in.
    const QString geographic = TempFile(QStringLiteral("geo.dxf"));
    WriteGroups(geographic, Entities({{0, "POINT"}, {8, "Bores"}, {10, "147.25"}, {20, "-35.5"}, {0, "POINT"}, {8, "Bores"}, {10, "150.5"},
                                      {20, "-35.5"}}));
    Farm->CoordSystem = mcWGS84;
    TMapLayerGroup* asRead = NewGroup(QStringLiteral("as read"));
    ASSERT_TRUE(DoDXFImport(View.get(), asRead, geographic));
    EXPECT_EQ(XY(asRead->Layers.GetLayer(0)->Objects.GetObject(0)), (TPointsXY{{147.25, -35.5}}));
    Farm->CoordSystem = mcMGA94;
    TMapLayerGroup* geo = NewGroup(QStringLiteral("geo"));
    ASSERT_TRUE(DoDXFImport(View.get(), geo, geographic));
    Script.Verify();
    const TProjReference zone55(UtmSouth(55, "GRS80"));
    TMapLayer* geoBores = geo->Layers.GetLayer(0);
    ASSERT_EQ(geoBores->Objects.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const double longitude = i == 0 ? 147.25 : 150.5;
        double easting = 0, northing = 0;
        zone55.Forward(longitude, -35.5, easting, northing);
        const TMapPoint* p = geoBores->Objects.GetObject(i)->Point(0);
        EXPECT_NEAR(p->GetX(), easting, 0.01) << longitude;
        EXPECT_NEAR(p->GetY(), northing, 0.01) << longitude;
    }

    // Cancelling the question abandons the whole import: nothing of it is left.
    Script.ExpectForm(QStringLiteral("TMapPickCoordsForm1")).Click(QStringLiteral("btCancel"));
    TMapLayerGroup* cancelled = NewGroup(QStringLiteral("cancelled"));
    EXPECT_THROW(DoDXFImport(View.get(), cancelled, file), EAbort);
    EXPECT_EQ(cancelled->Layers.Count(), 0);
}

// A malformed group is reported with its line and passed by; a file cut short leaves nothing, and the
// interactive import then leaves no group.
TEST_F(DxfFormatTest, MalformedAndTruncatedFiles)
{
    const QString bad = TempFile(QStringLiteral("bad.dxf"));
    WriteGroups(bad, Entities({{0, "POINT"}, {8, "Bores"}, {10, "east"}, {10, "5"}, {20, "6"}, {0, "LINE"}, {8, "Bores"}, {10, "1"}, {20, "1"},
                               {11, "2"}, {21, "2"}}));
    TMapLayerGroup* group = NewGroup();
    ASSERT_TRUE(DoDXFImport(View.get(), group, bad));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], QStringLiteral("'east' is not a valid floating point value at line 10"));
    ASSERT_EQ(group->Layers.Count(), 1);
    EXPECT_EQ(group->Layers.GetLayer(0)->Objects.Count(), 2);
    Messages.clear();

    // A code line that is no number: its group is passed by and reading goes on in step.
    const QString badCode = TempFile(QStringLiteral("badcode.dxf"));
    {
        QFile out(badCode);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nPOINT\r\n8\r\nBores\r\nten\r\n5\r\n10\r\n7\r\n20\r\n8\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
    }
    TMapLayerGroup* codes = NewGroup(QStringLiteral("codes"));
    ASSERT_TRUE(DoDXFImport(View.get(), codes, badCode));
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Non-numeric where group code expected at line 10")});
    ASSERT_EQ(codes->Layers.Count(), 1);
    EXPECT_EQ(XY(codes->Layers.GetLayer(0)->Objects.GetObject(0)), (TPointsXY{{7, 8}}));
    Messages.clear();

    // Cut inside the entities: the first lines of a good file.
    const QString whole = TempFile(QStringLiteral("whole.dxf"));
    WriteGroups(whole, Entities({{0, "POINT"}, {8, "Bores"}, {10, "5"}, {20, "6"}, {0, "POINT"}, {8, "Wells"}, {10, "7"}, {20, "8"}}));
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    for (int lines : {17, 20}) {
        SCOPED_TRACE(lines);
        const QString cut = TempFile(QStringLiteral("north.dxf"));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        qsizetype at = 0;
        for (int i = 0; i < lines; ++i)
            at = bytes.indexOf('\n', at) + 1;
        out.write(bytes.left(at));
        out.close();
        TMapLayerGroup* g = NewGroup(QStringLiteral("cut"));
        EXPECT_FALSE(DoDXFImport(View.get(), g, cut));
        EXPECT_EQ(g->Layers.Count(), 0);
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("File is corrupted or truncated! - Aborting import at line "))) << Messages[0].toStdString();
        Messages.clear();
        delete g;

        const int groups = Farm->LayerGroups.Count();
        Script.ExpectOpenFile().Answer(cut);
        EXPECT_FALSE(MapImportDXFFile(View.get()));
        EXPECT_EQ(Farm->LayerGroups.Count(), groups) << "the group made for the import is taken away";
        EXPECT_EQ(Manager->FindLayerGroup(QStringLiteral("north (DXF)")), nullptr);
        Messages.clear();
    }
}

// The interactive import names its group after the file, unique among the loaded maps, and zooms
// to what it read.
TEST_F(DxfFormatTest, InteractiveImport)
{
    const QString file = TempFile(QStringLiteral("east block.dxf"));
    WriteGroups(file, Entities({{0, "LINE"}, {8, "Fences"}, {10, "100"}, {20, "200"}, {11, "120"}, {21, "210"}}));
    for (const char* name : {"east block (DXF)", "east block (DXF) (2)"}) {
        AnswerOpenFile(QStringLiteral("Import AutoCad DXF..."), file);
        ASSERT_TRUE(MapImportDXFFile(View.get()));
        TMapLayerGroup* group = Manager->FindLayerGroup(QString::fromLatin1(name));
        ASSERT_TRUE(group) << name;
        EXPECT_EQ(group->Layers.Count(), 1);
        EXPECT_LE(View->Window.West, 100);
        EXPECT_GE(View->Window.East, 120);
        EXPECT_LT(View->Window.East - View->Window.West, 100) << "zoomed to the group";
    }
}

// A file the drawing library writes in its own release (light-weight polylines, subclass markers,
// handles) imports: the closed polyline a clear polygon of its four corners, the text a label.
TEST_F(DxfFormatTest, FileOfTheDrawingLibraryImports)
{
    const QString file = TempFile(QStringLiteral("library.dxf"));
    {
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> dw(dxf.out(file.toLocal8Bit().constData(), DL_Codes::AC1015));
        ASSERT_TRUE(dw);
        dxf.writeHeader(*dw);
        dw->sectionEnd();
        dw->sectionEntities();
        const DL_Attributes paddocks("Paddocks", 5, -1, "BYLAYER", 1.0);
        dxf.writePolyline(*dw, DL_PolylineData(4, 0, 0, 1), paddocks);
        for (const auto& [x, y] : TPointsXY{{100, 200}, {180.5, 200}, {180.5, 260.25}, {100, 260.25}})
            dxf.writeVertex(*dw, DL_VertexData(x, y));
        dxf.writePolylineEnd(*dw);
        dxf.writeText(*dw, DL_TextData(120, 230, 0, 120, 230, 0, 5, 1, 0, 0, 0, "Dam", "STANDARD", 0), DL_Attributes("Names", 1, -1, "BYLAYER", 1.0));
        dw->sectionEnd();
        dw->dxfEOF();
        dw->close();
    }
    TMapLayerGroup* group = NewGroup();
    ASSERT_TRUE(DoDXFImport(View.get(), group, file));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    TMapLayer* paddocks = group->FindLayer(QStringLiteral("Paddocks"));
    TMapLayer* names = group->FindLayer(QStringLiteral("Names"));
    QStringList made;
    for (int i = 0; i < group->Layers.Count(); ++i)
        made << group->Layers.GetLayer(i)->Description();
    ASSERT_TRUE(paddocks && names) << made.join(", ").toStdString();
    ASSERT_EQ(paddocks->Objects.Count(), 1);
    TMapObject* polygon = paddocks->Objects.GetObject(0);
    EXPECT_EQ(polygon->ObjectType(), otPolygon);
    EXPECT_EQ(polygon->Style().FillStyle, mfClear);
    EXPECT_EQ(polygon->Style().LineColor, 0xFF0000u) << "colour 5, blue";
    EXPECT_EQ(XY(polygon), (TPointsXY{{100, 200}, {180.5, 200}, {180.5, 260.25}, {100, 260.25}}));
    ASSERT_EQ(names->Objects.Count(), 1);
    EXPECT_EQ(names->Objects.GetObject(0)->GetText(), QStringLiteral("Dam"));
    EXPECT_EQ(XY(names->Objects.GetObject(0)), (TPointsXY{{120, 230}}));
    EXPECT_EQ(names->Objects.GetObject(0)->Style().FontHeight, 5);
}

// A paddock and two labels of the farm's MGA zone 55 map exported in longitude and latitude: GDAL
// reads the polygon's corners where cs2cs puts them (within a metre), each text standing its height
// below its label, the height in degrees of latitude: a label of 12 m and one of 10 points (13.3 m at
// the view's one metre a pixel and 96 dots an inch) as the view shows it.
TEST_F(DxfFormatTest, ExportInDegreesFromTheGridMap)
{
    Farm->CoordSystem = mcMGA94;
    const TPointsXY corners{{690100, 6098100}, {690500, 6098100}, {690500, 6098400}, {690100, 6098400}};
    Polygon(Boundaries, corners);
    TMapObject* metres = TMapObject::CreateLabel(Boundaries, 690200, 6098300, 0, QStringLiteral("Creek"), 0, 12, fuFontMetres);
    metres->UpdateBounds();
    TMapObject* points = TMapObject::CreateLabel(Boundaries, 690300, 6098200, 0, QStringLiteral("Dam"), 0, 10, fuFontFixed);
    points->UpdateBounds();
    View->AddVisibleLayer(Boundaries, true);
    const QString file = TempFile(QStringLiteral("degrees.dxf"));
    ASSERT_EQ(DoDXFExport(View.get(), file, false, false, mcWGS84), 3);

    const auto toDegrees = [](const TPointsXY& grid) {
        TPointsXY lonLat;
        for (const auto& [lat, lon] : GisTools::Cs2cs(QStringLiteral("EPSG:28355"), QStringLiteral("EPSG:4326"), grid))
            lonLat.emplace_back(lon, lat);
        return lonLat;
    };
    const TPointsXY expectedCorners = toDegrees(corners);
    // Each label's point (a label made in metres stands half its height left of and below the point
    // it was made at).
    const TMapPoint* creek = metres->Point(0);
    const TMapPoint* dam = points->Point(0);
    const TPointsXY textPlaces = toDegrees({{creek->GetX(), creek->GetY() - 12}, {dam->GetX(), dam->GetY() - 40.0 / 3}});
    const TPointsXY labelPlaces = toDegrees({{creek->GetX(), creek->GetY()}, {dam->GetX(), dam->GetY()}});
    // A metre on the ground in degrees: of longitude and of latitude at the farm.
    const double metreX = 1 / (111320 * std::cos(35.22 * M_PI / 180)), metreY = 1 / 110950.0;
    const auto withinMetre = [&](double lon, double lat, const std::pair<double, double>& expected) {
        return std::fabs(lon - expected.first) < metreX && std::fabs(lat - expected.second) < metreY;
    };

    const QString read = GisTools::Run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), file});
    const QStringList features = read.split(QStringLiteral("OGRFeature("), Qt::SkipEmptyParts);
    std::vector<double> ring;
    std::vector<std::pair<QString, std::vector<double>>> texts;
    for (const QString& feature : features) {
        const QRegularExpressionMatch geometry = QRegularExpression(QStringLiteral("(LINESTRING|POLYGON|POINT)[^\\n]*")).match(feature);
        if (!geometry.hasMatch())
            continue;
        const QRegularExpressionMatch text = QRegularExpression(QStringLiteral("Text \\(String\\) = ([^\\n]*)")).match(feature);
        if (text.hasMatch())
            texts.emplace_back(text.captured(1).trimmed(), GisTools::Numbers(geometry.captured(0)));
        else
            ring = GisTools::Numbers(geometry.captured(0));
    }
    ASSERT_GE(ring.size(), 8u) << read.toStdString();
    for (size_t i = 0; i < corners.size(); ++i)
        EXPECT_TRUE(withinMetre(ring[2 * i], ring[2 * i + 1], expectedCorners[i])) << "corner " << i << ": " << ring[2 * i] << ", " << ring[2 * i + 1];
    ASSERT_EQ(texts.size(), 2u) << read.toStdString();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(texts[i].first.toStdString());
        EXPECT_EQ(texts[i].first, i == 0 ? QStringLiteral("Creek") : QStringLiteral("Dam"));
        ASSERT_GE(texts[i].second.size(), 2u);
        EXPECT_TRUE(withinMetre(texts[i].second[0], texts[i].second[1], textPlaces[i])) << texts[i].second[0] << ", " << texts[i].second[1];
    }

    // The heights, as the drawing library reads them: the label's height in degrees of latitude.
    TDrawingRead drawn;
    DL_Dxf reader;
    ASSERT_TRUE(reader.in(file.toStdString(), &drawn));
    ASSERT_EQ(drawn.Texts.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(drawn.Texts[i].Height, labelPlaces[i].second - textPlaces[i].second, 1e-7) << i;
}

// A drawing with a point that has no place in the farm's zone 55 map is refused whole with the line
// of that point and what is wrong, leaving neither its own layers nor objects in the group's layers:
// a point at 10 E 50 N, a latitude of 200, a grid answered as zone 50; the grid question proposes
// the map's zone. A map of longitudes and latitudes takes the far point.
TEST_F(DxfFormatTest, PointsWithoutAPlaceRefuseTheDrawing)
{
    const QString europe = TempFile(QStringLiteral("europe.dxf"));
    WriteGroups(europe, Entities({{0, "POINT"}, {8, "Bores"}, {10, "147.1"}, {20, "-35.1"}, {0, "LINE"}, {8, "Fences"}, {10, "10"}, {20, "50"},
                                  {11, "10.1"}, {21, "50"}}));
    const QString beyondThePole = TempFile(QStringLiteral("pole.dxf"));
    WriteGroups(beyondThePole, Entities({{0, "POINT"}, {8, "Bores"}, {10, "147.1"}, {20, "-35.1"}, {0, "POINT"}, {8, "Bores"}, {10, "147.2"},
                                         {20, "200"}}));
    const QString grid = TempFile(QStringLiteral("grid.dxf"));
    WriteGroups(grid, Entities({{0, "POINT"}, {8, "Bores"}, {10, "650000"}, {20, "6100000"}}));
    const struct {
        const char* Name;
        QString File;
        TMapCoordSystem System;
        QString Zone; // answered to the grid question; empty: none asked
        QString Says; // empty: imported
    } cases[] = {
        {"a line in Europe", europe, mcMGA94, {}, QStringLiteral("Line 17 of europe.dxf: the point at 10")},
        {"a latitude beyond the pole", beyondThePole, mcMGA94, {},
         QStringLiteral("Line 17 of pole.dxf: the point 147.2, 200 is no place on Earth in WGS84: Invalidate Latitude (north/south) of 200")},
        {"a grid answered as zone 50", grid, mcMGA94, QStringLiteral("50"), QStringLiteral("Line 9 of grid.dxf: the point at 11")},
        {"the line in Europe into a map of longitudes", europe, mcWGS84, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Farm->CoordSystem = c.System;
        TMapLayerGroup* group = NewGroup(QString::fromLatin1(c.Name));
        TMapLayer* bores = Farm->CreateLayer(group, QStringLiteral("Bores"));
        PointObject(bores, 650500, 6100500);
        if (!c.Zone.isEmpty())
            AnswerGridQuestion(Script, QStringLiteral("MGA94"), c.Zone, QStringLiteral("55"));
        EXPECT_EQ(DoDXFImport(View.get(), group, c.File), c.Says.isEmpty());
        Script.Verify();
        if (c.Says.isEmpty()) {
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
            EXPECT_EQ(bores->Objects.Count(), 2);
            ASSERT_TRUE(group->FindLayer(QStringLiteral("Fences")));
            EXPECT_EQ(XY(group->FindLayer(QStringLiteral("Fences"))->Objects.GetObject(0)), (TPointsXY{{10, 50}, {10.1, 50}}));
        } else {
            ASSERT_EQ(Messages.size(), 1) << Messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(Messages[0].startsWith(c.Says)) << Messages[0].toStdString();
            EXPECT_TRUE(Messages[0].endsWith(QStringLiteral("Nothing was imported."))) << Messages[0].toStdString();
            EXPECT_EQ(group->Layers.Count(), 1) << "no layer of the drawing is left";
            EXPECT_EQ(bores->Objects.Count(), 1) << "the group's own layer keeps only its own object";
        }
        Messages.clear();
        delete group;
    }
}

// A closed polyline that crosses itself is kept and told of by its line; a plain one says nothing.
TEST_F(DxfFormatTest, PolygonThatCrossesItselfTold)
{
    const QString file = TempFile(QStringLiteral("bowtie.dxf"));
    WriteGroups(file, Entities({{0, "LWPOLYLINE"}, {8, "Paddocks"}, {70, "1"}, {10, "100"}, {20, "100"}, {10, "200"}, {20, "200"}, {10, "200"},
                                {20, "100"}, {10, "100"}, {20, "200"}, {0, "LWPOLYLINE"}, {8, "Paddocks"}, {70, "1"}, {10, "250"}, {20, "100"},
                                {10, "350"}, {20, "100"}, {10, "350"}, {20, "200"}}));
    TMapLayerGroup* group = NewGroup();
    ASSERT_TRUE(DoDXFImport(View.get(), group, file));
    ASSERT_EQ(group->Layers.Count(), 1);
    EXPECT_EQ(group->Layers.GetLayer(0)->Objects.Count(), 2) << "both kept";
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Please note: the polygon at line 11 of bowtie.dxf crosses itself, so its area is not the "
                                                   "area it outlines. Check its edges on the map.")});
}
