/*
 * Writes small MapInfo interchange files to temporary paths, imports them into the fixture's farm
 * map, and compares the resulting layer with objects, coordinates and styles worked out by hand.
 * Most tests call the importer directly on a layer they made; the last goes through the
 * interactive entry point, which makes its own layer and group. Answers to the importer's
 * questions have to be set up before the import starts, and where Script.Verify follows it checks
 * the script afterwards. One header serves both grid and longitude bodies, so what tells them
 * apart is the size of the coordinates.
 */
#include "src/Map/Formats/MapMIF.h"
#include "src/Map/Model/MapErrors.h"
#include "tests/Map/Formats/Cad/CadFixture.h"

#include <QFile>

namespace {

const char* const Header = "Version 300\nCharset \"WindowsLatin1\"\nDelimiter \",\"\nCoordSys Earth Projection 1, 0\nColumns 1\n  Name Char(20)\nData\n\n";

// Grid coordinates of zone 55, the farm map's own.
const char* const Objects = "Region 2\n"
                            "  4\n650000 6100000\n650100 6100000\n650100 6100100\n650000 6100050\n"
                            "  3\n650200 6100200\n650300 6100200\n650300 6100300\n"
                            "    Pen (1,2,16711680)\n"
                            "    Brush (2,255,16777215)\n"
                            "Pline 3\n650000 6100000\n650010 6100010\n650020 6100000\n"
                            "    Pen (3,2,65280)\n"
                            "Pline Multiple 2\n  2\n650000 6100000\n650001 6100001\n  2\n650002 6100002\n650003 6100003\n"
                            "Line 650000 6100000 650050 6100050\n"
                            "Point 650005 6100005\n"
                            "    Symbol (35,0,12)\n"
                            "Rect 650000 6100000 650010 6100010\n"
                            "Roundrect 650000 6100000 650010 6100010 5\n"
                            "Ellipse 650000 6100000 650010 6100010\n"
                            "Text \"North Gate\"\n    650000 6100000 650020 6100008\n"
                            "    Font (\"Times New Roman\",1,12,255)\n"
                            "Text\n    \"\"\n    650000 6100000 650020 6100008\n"
                            "Point east 6100005\n"
                            "Line 650000 6100000 650050\n";

// The argument is a copy, so the caller's text keeps its bare line feeds. Text passed in must not
// already hold carriage returns, or "\r\n" would become "\r\r\n".
QByteArray Crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// Returns void because ASSERT_TRUE needs it; a failed open leaves only this helper, and the
// calling test goes on with the failure recorded. The file is closed, and its bytes flushed, when
// the function ends, so an import may follow at once.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    // Opened without the Text flag, so line ends reach the disk exactly as given on any platform.
    // The line feed test depends on this.
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class MifFormatTest : public CadFixture {
protected:
    TMapLayer* NewLayer() { return Farm->CreateLayer(Paddocks, QStringLiteral("MapInfo layer")); }
};

} // namespace

// Every object keyword with its clauses, in grid coordinates of the map's own zone (stored as they
// are): a region's polygons, polylines single and multiple, lines, points, rectangles, ellipses and
// texts; a style clause applies to the last object; a round rectangle with its rounding, an empty
// text and lines that do not read make nothing.
TEST_F(MifFormatTest, ObjectsAndStyles)
{
    const QString file = TempFile(QStringLiteral("farm.mif"));
    WriteFile(file, Crlf(QByteArray(Header) + Objects));
    TMapLayer* layer = NewLayer();
    // Grid coordinates do not say which zone they belong to, so the answer must be in place before
    // the import runs. The longitude tests set none.
    AnswerGrid(QStringLiteral("MGA94"), QStringLiteral("55"));
    DoMapInfoImport(Farm, layer, file);
    Script.Verify();

    // Order counts, since the style checks below pick objects by index. Region 2 gives two
    // polygons and Pline Multiple 2 gives two lines, each an object of its own. The ellipse keeps
    // the two corners of its box, and the label sits at the west and north edges of its box: x
    // 650000, y 6100008.
    const std::vector<std::pair<int, TPointsXY>> expected{
        {otPolygon, {{650000, 6100000}, {650100, 6100000}, {650100, 6100100}, {650000, 6100050}}},
        {otPolygon, {{650200, 6100200}, {650300, 6100200}, {650300, 6100300}}},
        {otLine, {{650000, 6100000}, {650010, 6100010}, {650020, 6100000}}},
        {otLine, {{650000, 6100000}, {650001, 6100001}}},
        {otLine, {{650002, 6100002}, {650003, 6100003}}},
        {otLine, {{650000, 6100000}, {650050, 6100050}}},
        {otPoint, {{650005, 6100005}}},
        {otRectangle, {{650000, 6100000}, {650010, 6100010}}},
        {otCircle, {{650000, 6100000}, {650010, 6100010}}},
        {otLabel, {{650000, 6100008}}},
    };
    std::vector<std::pair<int, TPointsXY>> made;
    for (int i = 0; i < layer->Objects.Count(); ++i)
        made.emplace_back(layer->Objects.GetObject(i)->ObjectType(), XY(layer->Objects.GetObject(i)));
    // Stops the test on a mismatch, because the lines below fetch objects up to index 9 and need
    // all ten to exist.
    ASSERT_EQ(made, expected);

    TMapObjectStyle defaults;
    InitStyle(defaults, Manager.get());
    EXPECT_EQ(layer->Objects.GetObject(0)->Style(), defaults) << "the pen after the second polygon is the second's";
    // The colour bytes are swapped on import: 16711680 is 0xFF0000 in the file and 0x0000FF in the
    // style, while 255 goes the other way to 0xFF0000.
    const TMapObjectStyle& second = layer->Objects.GetObject(1)->Style();
    EXPECT_EQ(second.LineColor, 0x0000FFu) << "16711680 is red, red in the high byte";
    EXPECT_EQ(second.LineWidth, 1);
    EXPECT_EQ(second.LineStyle, 2);
    EXPECT_EQ(second.FillStyle, mfHorizontal);
    EXPECT_EQ(second.FillColor, 0xFF0000u) << "255 is blue";
    // 65280 is 0x00FF00, which reads the same with its bytes swapped, so this shows that the pen
    // reached the polyline but not the byte order.
    EXPECT_EQ(layer->Objects.GetObject(2)->Style().LineColor, 0x00FF00u);
    EXPECT_EQ(layer->Objects.GetObject(2)->Style().LineWidth, 3);
    EXPECT_EQ(layer->Objects.GetObject(3)->Style(), defaults) << "each object starts from the defaults";

    TMapObject* label = layer->Objects.GetObject(9);
    EXPECT_EQ(label->GetText(), QStringLiteral("North Gate"));
    // The 1 after the font name in the Font clause gives bold alone.
    EXPECT_TRUE(label->Style().FontStyle.Contains(fsMapBold));
    EXPECT_FALSE(label->Style().FontStyle.Contains(fsMapItalic));
    EXPECT_EQ(label->Style().FontHeight, 18) << "a font name of several words leaves the size in its place";
    EXPECT_EQ(label->Style().FontUnits, fuFontMetres);
    EXPECT_EQ(label->Style().FontColor, 0xFF0000u);
}

// A file with bare line feeds is read as it stands: the same objects, and the file's bytes unchanged.
TEST_F(MifFormatTest, LineFeedFileIsLeftAlone)
{
    const QByteArray bytes = QByteArray(Header) + Objects;
    const QString file = TempFile(QStringLiteral("unix.mif"));
    WriteFile(file, bytes);
    TMapLayer* layer = NewLayer();
    AnswerGrid(QStringLiteral("MGA94"), QStringLiteral("55"));
    DoMapInfoImport(Farm, layer, file);
    EXPECT_EQ(layer->Objects.Count(), 10);
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), bytes);
    EXPECT_FALSE(QFile::exists(TempFile(QStringLiteral("unix.$$$"))));
}

// Longitudes and latitudes go into the grid map converted; a file without its data line is refused.
TEST_F(MifFormatTest, CoordinatesAndRefusals)
{
    const QString geographic = TempFile(QStringLiteral("geo.mif"));
    WriteFile(geographic, Crlf(QByteArray(Header) + "Point 147.5 -35.5\nPoint 147.6 -35.5\n"));
    TMapLayer* layer = NewLayer();
    DoMapInfoImport(Farm, layer, geographic);
    ASSERT_EQ(layer->Objects.Count(), 2);
    const TMapPoint* p = layer->Objects.GetObject(0)->Point(0);
    // Zone 55 is centred on 147 degrees with 500000 added to its eastings. Half a degree here is
    // about 45 km, so x comes near 545000.
    EXPECT_GT(p->GetX(), 540000) << "half a degree east of zone 55's meridian";
    EXPECT_LT(p->GetX(), 550000);
    // Southern northings count down from 10000000 at the equator; 35.5 degrees is about 3930 km,
    // which leaves roughly 6070000.
    EXPECT_GT(p->GetY(), 6060000);
    EXPECT_LT(p->GetY(), 6080000);
    EXPECT_NEAR(layer->Objects.GetObject(1)->Point(0)->GetX() - p->GetX(), 9070, 50) << "a tenth of a degree at 35.5 south";

    // A first coordinate between 180 and 150000 tells no system: its line is passed by.
    const QString unknown = TempFile(QStringLiteral("unknown.mif"));
    // The good point comes after the unreadable one, so a count of 1 also proves that the import
    // carries on past a skipped line.
    WriteFile(unknown, Crlf(QByteArray(Header) + "Point 5000 5000\nPoint 147.5 -35.5\n"));
    TMapLayer* second = NewLayer();
    DoMapInfoImport(Farm, second, unknown);
    EXPECT_EQ(second->Objects.Count(), 1);

    const QString empty = TempFile(QStringLiteral("empty.mif"));
    WriteFile(empty, "Version 300\r\nColumns 1\r\n");
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    try {
        DoMapInfoImport(Farm, NewLayer(), empty);
        ADD_FAILURE() << "a file without data is refused";
    } catch (const EMapError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No data found in file"));
    }
    // The file is a good one and the layer already holds its two points, so reading it again would
    // make four.
    DoMapInfoImport(nullptr, layer, geographic);
    EXPECT_EQ(layer->Objects.Count(), 2) << "without a map nothing is read";
}

// The interactive import: a layer named after the file in the group "MapInfo", " (2)" the second
// time, zoomed to; a refused file leaves neither layer nor group.
TEST_F(MifFormatTest, InteractiveImport)
{
    const QString file = TempFile(QStringLiteral("Paddocks.MIF"));
    WriteFile(file, Crlf(QByteArray(Header) + "Region 1\n  3\n147.5 -35.5\n147.6 -35.5\n147.6 -35.6\n"));
    // The same file is imported twice, and the count of one object per layer shows that the second
    // pass fills a new layer instead of adding to the first.
    for (const char* name : {"Paddocks.MIF", "Paddocks.MIF (2)"}) {
        AnswerOpenFile(QStringLiteral("Import MapInfo..."), file);
        ASSERT_TRUE(ImportMapInfoFile(View.get()));
        Script.Verify();
        TMapLayerGroup* group = Manager->FindLayerGroup(QStringLiteral("MapInfo"));
        ASSERT_TRUE(group);
        TMapLayer* layer = group->FindLayer(QString::fromLatin1(name));
        ASSERT_TRUE(layer) << name;
        ASSERT_EQ(layer->Objects.Count(), 1);
        EXPECT_GE(View->VisibleLayerIndexOf(layer), 0);
        // The window must take in the layer from west to east, with one map unit allowed for
        // rounding.
        EXPECT_LT(View->Window.West, layer->Bounds.West + 1);
        EXPECT_GT(View->Window.East, layer->Bounds.East - 1);
    }
    EXPECT_EQ(Manager->FindLayerGroup(QStringLiteral("MapInfo"))->Layers.Count(), 2);

    // Counted while the "MapInfo" group still exists, hence the minus one below: with 3 groups,
    // deleting it leaves 2, and the refused import must end at 2 again.
    const int groups = Farm->LayerGroups.Count();
    const QString empty = TempFile(QStringLiteral("empty.mif"));
    WriteFile(empty, "Version 300\r\n");
    TMapLayerGroup* mapInfo = Manager->FindLayerGroup(QStringLiteral("MapInfo"));
    // With the group gone, the import cannot reuse it and has to make its own. The pointer is dead
    // from here on, so the last check looks the group up by name.
    delete mapInfo;
    AnswerOpenFile(QStringLiteral("Import MapInfo..."), empty);
    EXPECT_THROW(ImportMapInfoFile(View.get()), EMapError);
    EXPECT_EQ(Farm->LayerGroups.Count(), groups - 1) << "the group made for the refused file is taken away";
    EXPECT_EQ(Manager->FindLayerGroup(QStringLiteral("MapInfo")), nullptr);
}
