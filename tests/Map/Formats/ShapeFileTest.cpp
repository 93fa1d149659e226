#include "tests/Map/View/ViewFixture.h"

#include "src/Map/Formats/MapShapeFile.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Controls/CellGrid.h"
#include "tests/Map/Dialogs/DialogDriving.h"
#include "tests/Map/Formats/GisTools.h"
#include "tests/Map/Formats/GridQuestion.h"
#include "tests/Map/Formats/TestSettings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtEndian>
#include <shapefil.h>

namespace {

using TShapeRing = std::vector<std::pair<double, double>>;

// Clockwise with y up: the ring's signed area is negative (shapelib's vertices, closed or not).
bool RingIsClockwise(const TShapeRing& ring)
{
    double twice = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i)
        twice += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
    return twice < 0;
}

QByteArray ShapeBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<TShapeRing> ShapeRings(const SHPObject* shape)
{
    std::vector<TShapeRing> rings;
    for (int p = 0; p < shape->nParts; ++p) {
        const int end = p + 1 < shape->nParts ? shape->panPartStart[p + 1] : shape->nVertices;
        TShapeRing ring;
        for (int k = shape->panPartStart[p]; k < end; ++k)
            ring.emplace_back(shape->padfX[k], shape->padfY[k]);
        rings.push_back(ring);
    }
    return rings;
}

// A layer of a geographic map, into which fixtures made by shapelib are imported as they stand.
class ShapeFileTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseFormatTestSettings();
        Survey = new TMap(Manager.get());
        Survey->Description = QStringLiteral("Survey");
        Survey->CoordSystem = mcWGS84;
        Group = Survey->CreateLayerGroup(QStringLiteral("Survey"));
        Target = Survey->CreateLayer(Group, QStringLiteral("Paddocks"));
        Folder = TempFile(QStringLiteral("shapes"));
        QDir().mkpath(Folder);
    }
    void TearDown() override
    {
        delete Survey;
        ViewFixture::TearDown();
    }
    QString Path(const char* name) const { return Folder + QLatin1Char('/') + QLatin1String(name); }
    TMap* Survey = nullptr;
    TMapLayerGroup* Group = nullptr;
    TMapLayer* Target = nullptr;
    QString Folder;
};

SHPObject* ShapePolygon(int type, const std::vector<TShapeRing>& rings)
{
    std::vector<int> starts;
    std::vector<double> x, y;
    for (const TShapeRing& ring : rings) {
        starts.push_back(int(x.size()));
        for (const auto& [px, py] : ring)
            x.push_back(px), y.push_back(py);
    }
    return SHPCreateObject(type, -1, int(rings.size()), starts.data(), nullptr, int(x.size()), x.data(), y.data(), nullptr, nullptr);
}

void Write(SHPHandle file, SHPObject* shape)
{
    SHPWriteObject(file, -1, shape);
    SHPDestroyObject(shape);
}

} // namespace

// The layer's polygons, lines, points and labels go out one file set each: rings turned so that the
// outer one runs clockwise and a hole the other way, closed, with content lengths that count the
// closing points; a one-part polygon keeps its own turn. The table holds LABEL and CALC_AREA.
TEST_F(ShapeFileTest, ExportReadByShapelib)
{
    TMapObject* holed = Polygon(Boundaries, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {25, 25}, {25, 75}, {75, 75}, {75, 25}});
    holed->Point(4)->SetFlags(TMapPointFlags{pfBreak});
    holed->SetFlags(holed->Flags() + TMapObjectFlags{ofMultipart});
    holed->UpdateBounds();
    Polygon(Boundaries, {{200, 0}, {300, 0}, {300, 50}});
    TMapObject* gate = PointObject(Boundaries, 150, 150);
    TMapObject* label = TMapObject::CreateLabel(Boundaries, 152, 150, 0, QStringLiteral("Gate & \"Yard\""), 0, 10, fuFontFixed);
    label->UpdateBounds();
    gate->ExtraID = label->GetID();
    label->ExtraID = gate->GetID();
    Line(Boundaries, {{0, 200}, {100, 250}});
    View->AddVisibleLayer(Boundaries, true);
    EXPECT_EQ(MapExportShapeFiles(View.get(), Folder, false, true, mcMGA94), 5);

    const QString polygons = Path("boundaries_polygons");
    SHPHandle shp = SHPOpen(polygons.toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(shp);
    int count = 0, type = 0;
    double low[4], high[4];
    SHPGetInfo(shp, &count, &type, low, high);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(type, SHPT_POLYGON);
    EXPECT_DOUBLE_EQ(low[0], 0);
    EXPECT_DOUBLE_EQ(high[0], 300);
    const QByteArray bytes = ShapeBytes(polygons + QStringLiteral(".shp"));
    qint64 at = 100;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        SHPObject* shape = SHPReadObject(shp, i);
        ASSERT_TRUE(shape);
        const std::vector<TShapeRing> rings = ShapeRings(shape);
        for (const TShapeRing& ring : rings)
            EXPECT_EQ(ring.front(), ring.back()) << "closed";
        const int words = qFromBigEndian<qint32>(bytes.constData() + at + 4);
        EXPECT_EQ(words, (44 + 4 * shape->nParts + 16 * shape->nVertices) / 2);
        at += 8 + 2 * words;
        if (i == 0) {
            ASSERT_EQ(shape->nParts, 2);
            EXPECT_EQ(shape->nVertices, 10);
            EXPECT_TRUE(RingIsClockwise(rings[0])) << "outer ring";
            EXPECT_FALSE(RingIsClockwise(rings[1])) << "hole";
        } else {
            ASSERT_EQ(shape->nParts, 1);
            EXPECT_FALSE(RingIsClockwise(rings[0])) << "kept as stored";
            EXPECT_EQ(rings[0][1], std::make_pair(300.0, 0.0));
        }
        SHPDestroyObject(shape);
    }
    SHPClose(shp);

    const QByteArray table = ShapeBytes(polygons + QStringLiteral(".dbf"));
    ASSERT_GE(table.size(), 97);
    EXPECT_EQ(qFromLittleEndian<quint16>(table.constData() + 8), 97);
    EXPECT_EQ(qFromLittleEndian<quint16>(table.constData() + 10), 83);
    EXPECT_EQ(uchar(table[1]), QDate::currentDate().year() - 1900);
    DBFHandle dbf = DBFOpen((polygons + QStringLiteral(".dbf")).toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(dbf);
    char name[12];
    EXPECT_EQ(DBFGetFieldInfo(dbf, 0, name, nullptr, nullptr), FTString);
    EXPECT_STREQ(name, "LABEL");
    EXPECT_EQ(DBFGetFieldInfo(dbf, 1, name, nullptr, nullptr), FTString);
    EXPECT_STREQ(name, "CALC_AREA");
    EXPECT_STREQ(DBFReadStringAttribute(dbf, 0, 0), "") << "a polygon without a label";
    DBFClose(dbf);

    // The point carries its label's text; the label file holds the label itself.
    for (const char* file : {"boundaries_points", "boundaries_labels"}) {
        SCOPED_TRACE(file);
        DBFHandle points = DBFOpen((Path(file) + QStringLiteral(".dbf")).toLocal8Bit().constData(), "rb");
        ASSERT_TRUE(points);
        EXPECT_STREQ(DBFReadStringAttribute(points, 0, 0), "Gate & \"Yard\"");
        DBFClose(points);
    }
    SHPHandle lines = SHPOpen(Path("boundaries_lines").toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(lines);
    SHPObject* line = SHPReadObject(lines, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->nVertices, 2) << "a line is not closed";
    SHPDestroyObject(line);
    SHPClose(lines);

    const QString project = QString::fromUtf8(ShapeBytes(Folder + QStringLiteral("/TAVExport.AXL")));
    EXPECT_TRUE(project.contains(QStringLiteral("<DATASET name=\"boundaries_polygons\" type=\"polygon\" workspace=\"shp_ws-0\" />\r\n")));
    EXPECT_TRUE(project.contains(QStringLiteral("<FILTERCOORDSYS string=\"GDA_1994_MGA_Zone_55\" />"))) << project.toStdString();
    // The extent of every file's box.
    const QRegularExpression envelope(QStringLiteral("<ENVELOPE minx=\"([-0-9.e]+)\" miny=\"([-0-9.e]+)\" maxx=\"([-0-9.e]+)\" maxy=\"([-0-9.e]+)\" name=\"Initial_Extent\" />"));
    const QRegularExpressionMatch extent = envelope.match(project);
    ASSERT_TRUE(extent.hasMatch()) << project.toStdString();
    EXPECT_LE(extent.captured(1).toDouble(), 0);
    EXPECT_GE(extent.captured(3).toDouble(), 300);
    EXPECT_GE(extent.captured(4).toDouble(), 250);

    // A geographic paddock of 0.01 degrees square at 35 south: its area in hectares in CALC_AREA.
    auto* square = new TMapObject(Target, otPolygon);
    for (const auto& [x, y] : TPointsXY{{147, -35}, {147.01, -35}, {147.01, -34.99}, {147, -34.99}})
        new TMapPoint(square, x, y, 0);
    square->UpdateBounds();
    ASSERT_TRUE(MapExportShapeFileForVRT(nullptr, Target, Folder));
    DBFHandle vrt = DBFOpen(Path("vrt_paddocks.dbf").toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(vrt);
    // 0.01 degrees: 1110.6 m of latitude by 911.9 m of longitude at 35 degrees south.
    EXPECT_NEAR(QString::fromLatin1(DBFReadStringAttribute(vrt, 0, 1)).toDouble(), 101.27, 0.5);
    DBFClose(vrt);
}

// Layer descriptions name the files: made safe and kept inside the chosen folder, only the name
// lower-cased; the view's restriction keeps objects outside its window out.
TEST_F(ShapeFileTest, FileNamesAndRestriction)
{
    Boundaries->SetDescription(QStringLiteral("../North/Paddock"));
    Polygon(Boundaries, {{10, 10}, {20, 10}, {20, 20}});
    Polygon(Boundaries, {{1000, 1000}, {1100, 1000}, {1100, 1100}});
    View->AddVisibleLayer(Boundaries, true);
    const QString folder = Folder + QStringLiteral("/Out");
    EXPECT_EQ(MapExportShapeFiles(View.get(), folder, true, false, mcMGA94), 1);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({QStringLiteral("TAVExport.AXL"), QStringLiteral("__north_paddock_polygons.dbf"),
                                  QStringLiteral("__north_paddock_polygons.shp"), QStringLiteral("__north_paddock_polygons.shx")}));
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/North")));
}

// Fixtures written by shapelib, one row each: what the layer holds after the import.
TEST_F(ShapeFileTest, ImportTable)
{
    struct TCase {
        const char* Name;
        std::function<void(const QString& base)> Make;
        std::function<void(TMapLayer* layer)> Check;
    };
    const auto ThreePoints = [](TMapLayer* layer) {
        ASSERT_EQ(layer->Objects.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(layer->Objects.GetObject(i)->ObjectType(), otPoint);
            EXPECT_DOUBLE_EQ(layer->Objects.GetObject(i)->Point(0)->GetX(), 147 + i);
            EXPECT_DOUBLE_EQ(layer->Objects.GetObject(i)->Point(0)->GetZ(), 0);
        }
    };
    const TCase cases[] = {
        {"pointz with measures without index",
         [](const QString& base) {
             SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POINTZ);
             for (int i = 0; i < 3; ++i) {
                 double x = 147 + i, y = -35, z = 9, m = 4;
                 Write(h, SHPCreateObject(SHPT_POINTZ, -1, 0, nullptr, nullptr, 1, &x, &y, &z, &m));
             }
             SHPClose(h);
             ASSERT_EQ(QFileInfo(base + QStringLiteral(".shp")).size(), 100 + 3 * 44) << "44-byte records";
             QFile::remove(base + QStringLiteral(".shx"));
         },
         ThreePoints},
        {"pointz without measures without index",
         [](const QString& base) {
             SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POINTZ);
             for (int i = 0; i < 3; ++i) {
                 double x = 147 + i, y = -35, z = 9;
                 Write(h, SHPCreateSimpleObject(SHPT_POINTZ, 1, &x, &y, &z));
             }
             SHPClose(h);
             ASSERT_EQ(QFileInfo(base + QStringLiteral(".shp")).size(), 100 + 3 * 36) << "36-byte records";
             QFile::remove(base + QStringLiteral(".shx"));
         },
         ThreePoints},
        {"null shape advances the table",
         [](const QString& base) {
             SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POINT);
             DBFHandle d = DBFCreate((base + QStringLiteral(".dbf")).toLocal8Bit().constData());
             DBFAddField(d, "TAG", FTString, 12, 0);
             const char* tags[] = {"first", "none", "third"};
             for (int i = 0; i < 3; ++i) {
                 double x = 150 + i, y = -30;
                 Write(h, i == 1 ? SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr)
                                 : SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr));
                 DBFWriteStringAttribute(d, i, 0, tags[i]);
             }
             DBFClose(d);
             SHPClose(h);
         },
         [](TMapLayer* layer) {
             ASSERT_EQ(layer->Objects.Count(), 2);
             TMapLayer* labels = layer->LayerGroup()->FindLayer(QStringLiteral("Paddocks - TAG"));
             ASSERT_TRUE(labels);
             ASSERT_EQ(labels->Objects.Count(), 2);
             for (int i = 0; i < 2; ++i) {
                 TMapObject* point = layer->Objects.GetObject(i);
                 TMapObject* label = labels->Objects.GetObject(i);
                 EXPECT_EQ(point->ExtraID, label->GetID());
                 EXPECT_EQ(label->GetText(), i == 0 ? QStringLiteral("first") : QStringLiteral("third"));
                 EXPECT_DOUBLE_EQ(label->Point(0)->GetX(), point->Point(0)->GetX());
             }
         }},
        {"multipart polygon",
         [](const QString& base) {
             SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POLYGON);
             Write(h, ShapePolygon(SHPT_POLYGON, {{{147, -35}, {147, -34}, {148, -34}, {148, -35}, {147, -35}},
                                             {{149, -35}, {149, -34}, {150, -34}, {149, -35}}}));
             SHPClose(h);
         },
         [](TMapLayer* layer) {
             ASSERT_EQ(layer->Objects.Count(), 1);
             TMapObject* object = layer->Objects.GetObject(0);
             EXPECT_EQ(object->ObjectType(), otPolygon);
             ASSERT_EQ(object->PointCount(), 7) << "each closing point dropped";
             for (int i = 0; i < 7; ++i)
                 EXPECT_EQ(object->Point(i)->Flags().Contains(pfBreak), i == 4) << i;
             EXPECT_DOUBLE_EQ(object->Point(4)->GetX(), 149);
             EXPECT_EQ(object->Style().FillStyle, mfSolid);
             EXPECT_EQ(layer->RestrictedObjectType(), otPolygon);
             // The layer, its group and its map take in what was read.
             const TMapRect& b = layer->Bounds;
             EXPECT_EQ((std::vector<double>{b.West, b.South, b.East, b.North}), (std::vector<double>{147, -35, 150, -34}));
             for (const TMapRect* outer : {&layer->LayerGroup()->Bounds, &layer->Map()->Bounds})
                 EXPECT_TRUE(outer->West <= 147 && outer->South <= -35 && outer->East >= 150 && outer->North >= -34);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString base = Path(c.Name).replace(QLatin1Char(' '), QLatin1Char('_'));
        c.Make(base);
        while (Target->Objects.Count() > 0)
            delete Target->Objects.GetObject(0);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        EXPECT_TRUE(MapImportShapeFile(View.get(), Target, base + QStringLiteral(".shp")));
        c.Check(Target);
        script.Verify();
    }
}

// Two text columns: the dialog shows each with its first value, a click on a row picks it, and each
// picked column makes a label layer of its own in the group.
TEST_F(ShapeFileTest, LabelColumnsPicked)
{
    const QString base = Path("parcels");
    SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POLYGON);
    DBFHandle d = DBFCreate((base + QStringLiteral(".dbf")).toLocal8Bit().constData());
    DBFAddField(d, "PARCEL", FTString, 10, 0);
    DBFAddField(d, "HA", FTDouble, 8, 2);
    DBFAddField(d, "OWNER", FTString, 20, 0);
    for (int i = 0; i < 2; ++i) {
        Write(h, ShapePolygon(SHPT_POLYGON, {{{147.0 + i, -35}, {147.0 + i, -34}, {147.5 + i, -34}, {147.0 + i, -35}}}));
        DBFWriteStringAttribute(d, i, 0, i == 0 ? "" : "Lot 2");
        DBFWriteDoubleAttribute(d, i, 1, 4.5);
        DBFWriteStringAttribute(d, i, 2, i == 0 ? "Smith" : "Jones");
    }
    DBFClose(d);
    SHPClose(h);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapFileShapeFieldSelectorForm"))
        .Do([](TForm& form) {
            auto* grid = form.findChild<TkxCellGrid*>(QStringLiteral("grFields"));
            ASSERT_TRUE(grid);
            EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("PARCEL"));
            EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Lot 2"));
            EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("Smith"));
            auto* info = form.findChild<QLabel*>(QStringLiteral("laInfo"));
            ASSERT_TRUE(info);
            EXPECT_EQ(info->text(), QStringLiteral("0 Labels Selected"));
            for (int row : {1, 2, 2, 2}) {
                const QRect cell = grid->visualRect(grid->model()->index(row, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            }
            EXPECT_EQ(info->text(), QStringLiteral("2 Labels Selected"));
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(MapImportShapeFile(View.get(), Target, base + QStringLiteral(".shp")));
    script.Verify();
    ASSERT_EQ(Target->Objects.Count(), 2);
    TMapLayer* parcels = Group->FindLayer(QStringLiteral("Paddocks - PARCEL"));
    TMapLayer* owners = Group->FindLayer(QStringLiteral("Paddocks - OWNER"));
    ASSERT_TRUE(parcels);
    ASSERT_TRUE(owners);
    EXPECT_EQ(parcels->Objects.Count(), 1) << "a blank value makes no label";
    EXPECT_EQ(parcels->Objects.GetObject(0)->GetText(), QStringLiteral("Lot 2"));
    ASSERT_EQ(owners->Objects.Count(), 2);
    EXPECT_EQ(owners->Objects.GetObject(1)->GetText(), QStringLiteral("Jones"));
    EXPECT_TRUE(View->LayerVisible(owners));
}

void Patch(const QString& name, qint64 at, const QByteArray& bytes);
QByteArray BigBytes(qint32 v);

// The interactive import: two files picked, each into a layer of the group "ESRI" named after the
// file; a damaged file is reported and leaves no layer behind, and the end counts the file taken.
TEST_F(ShapeFileTest, InteractiveImport)
{
    const QString good = Path("north.block.shp");
    SHPHandle h = SHPCreate(good.toLocal8Bit().constData(), SHPT_POLYGON);
    Write(h, ShapePolygon(SHPT_POLYGON, {{{147, -35}, {147, -34.99}, {147.01, -34.99}, {147, -35}}}));
    SHPClose(h);
    const QString bad = Path("south.shp");
    QFile::copy(good, bad);
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(f.size() - 8);
    }
    const int groups = Farm->LayerGroups.Count();
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectOpenFile().AnswerFiles({good, bad});
    script.ExpectMessage(QStringLiteral("Nothing was imported from south.shp.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("Shape File Import complete: 1 of the 2 files imported.")).Answer(mrOk);
    EXPECT_TRUE(MapImportShapeFile(View.get()));
    script.Verify();
    ASSERT_EQ(Farm->LayerGroups.Count(), groups + 1);
    TMapLayerGroup* esri = Farm->FindLayerGroup(QStringLiteral("ESRI"));
    ASSERT_TRUE(esri);
    ASSERT_EQ(esri->Layers.Count(), 1);
    EXPECT_EQ(esri->Layers.GetLayer(0)->Description(), QStringLiteral("north"));
    EXPECT_EQ(esri->Layers.GetLayer(0)->Objects.Count(), 1);
    EXPECT_TRUE(View->LayerVisible(esri->Layers.GetLayer(0)));

    // A set with a broken index alone: its refusal is all that is said.
    const QString index = Path("east.shp");
    QFile::copy(good, index);
    QFile::copy(Path("north.block.shx"), Path("east.shx"));
    Patch(Path("east.shx"), 100, BigBytes(4000));
    script.ExpectOpenFile().AnswerFiles({index});
    script.ExpectMessage(QStringLiteral("east.shx, record 1: it points to byte 8000")).Answer(mrOk);
    EXPECT_TRUE(MapImportShapeFile(View.get()));
    script.Verify();
    EXPECT_EQ(esri->Layers.Count(), 1);
}

// A paddock file's one text column names its polygons: each name becomes a label whose key the
// polygon holds, the labels keyed in the file's order as one run of the counter and saved as one row
// each (a name changed and saved again changes its row). Exported again, each polygon's LABEL is its
// own label's text, and the export gives no key to a polygon that had none.
TEST_F(ShapeFileTest, PaddockNamesLinkedAndExportedAgain)
{
    const QString base = Path("named");
    const char* const names[] = {"Creek", "Hill", "Dam"};
    SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POLYGON);
    DBFHandle d = DBFCreate(base.toLocal8Bit().constData());
    DBFAddField(d, "NAME", FTString, 20, 0);
    DBFAddField(d, "AREA_HA", FTDouble, 12, 4);
    for (int i = 0; i < 3; ++i) {
        const double x = 147 + 0.01 * i;
        Write(h, ShapePolygon(SHPT_POLYGON, {{{x, -35}, {x, -34.995}, {x + 0.005, -34.995}, {x + 0.005, -35}, {x, -35}}}));
        DBFWriteStringAttribute(d, i, 0, names[i]);
        DBFWriteDoubleAttribute(d, i, 1, 20.5);
    }
    DBFClose(d);
    SHPClose(h);
    ASSERT_TRUE(MapImportShapeFile(Target, base + QStringLiteral(".shp")));
    TMapLayer* labels = Group->FindLayer(QStringLiteral("Paddocks - NAME"));
    ASSERT_TRUE(labels);
    ASSERT_EQ(Target->Objects.Count(), 3);
    ASSERT_EQ(labels->Objects.Count(), 3);
    const int first = labels->Objects.GetObject(0)->ObjectID;
    EXPECT_GT(first, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TMapObject* label = labels->Objects.GetObject(i);
        EXPECT_EQ(label->ObjectID, first + i);
        EXPECT_EQ(Target->Objects.GetObject(i)->ExtraID, label->ObjectID);
        EXPECT_EQ(label->GetText(), QLatin1String(names[i]));
    }
    EXPECT_EQ(Manager->GetNextID(QStringLiteral("ObjectID")), first + 3) << "the labels' keys came from the counter";
    const quint32 fill = Target->Objects.GetObject(0)->Style().FillColor;
    EXPECT_LE(fill, 0xFEFEFEu) << "a colour of the model's form, without alpha";
    EXPECT_EQ(Target->Objects.GetObject(2)->Style().FillColor, fill) << "one colour for the file";

    // Saved, each label is one row with its text; a name changed and saved again changes that row.
    const auto texts = [&](int key) {
        return Scalar(QStringLiteral("SELECT Count(*) FROM Objects WHERE ObjectID=%1").arg(key)) * 10
               + Scalar(QStringLiteral("SELECT Count(*) FROM Points3dText WHERE ObjectID=%1").arg(key));
    };
    Survey->SaveToFile();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(texts(first + i), 11) << i;
    auto* hill = dynamic_cast<TMapPointText*>(labels->Objects.GetObject(1)->Point(0));
    ASSERT_TRUE(hill);
    hill->SetText(QStringLiteral("Hill top"));
    labels->Objects.GetObject(1)->SetFlags(labels->Objects.GetObject(1)->Flags() + TMapObjectFlags{ofModified});
    Survey->SaveToFile();
    EXPECT_EQ(texts(first + 1), 11);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Points3dText WHERE ObjectID=%1 AND [Text]='Hill top'").arg(first + 1)), 1);

    auto* unnamed = new TMapObject(Target, otPolygon);
    for (const auto& [x, y] : TPointsXY{{147.1, -35}, {147.1, -34.99}, {147.11, -34.99}})
        new TMapPoint(unnamed, x, y, 0);
    unnamed->UpdateBounds();
    ASSERT_TRUE(MapExportShapeFileForVRT(nullptr, Target, Folder));
    EXPECT_EQ(unnamed->ObjectID, 0) << "looking for a label takes no key";
    DBFHandle out = DBFOpen(Path("vrt_paddocks.dbf").toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(out);
    ASSERT_EQ(DBFGetRecordCount(out), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(DBFReadStringAttribute(out, i, 0), i == 1 ? "Hill top" : names[i]) << i;
    EXPECT_STREQ(DBFReadStringAttribute(out, 3, 0), "");
    DBFClose(out);
}

// The file's points are geographic until one of them lies outside longitude and latitude: then the
// system is asked for once, wherever that point is (a later record, only its latitude), and
// cancelling the question imports nothing. A file of geographic points asks nothing.
TEST_F(ShapeFileTest, SystemAskedForOutsideGeographic)
{
    const struct {
        const char* Name;
        std::vector<TShapeRing> Rings; // one polygon record each
        bool Asked;
    } cases[] = {
        {"geographic", {{{147, -35}, {147, -34.9}, {147.1, -34.9}}, {{146.5, -36}, {146.5, -35.9}, {146.6, -35.9}}}, false},
        {"grid in a later record", {{{147, -35}, {147, -34.9}, {147.1, -34.9}}, {{650000, 6100000}, {650000, 6100100}, {650100, 6100100}}}, true},
        {"latitude beyond the pole", {{{147, -35}, {147, -34.9}, {147.1, -95}}}, true},
        {"west of the date line", {{{-181, -35}, {147, -34.9}, {147.1, -34.9}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString base = Path(c.Name).replace(QLatin1Char(' '), QLatin1Char('_'));
        SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POLYGON);
        for (const TShapeRing& ring : c.Rings)
            Write(h, ShapePolygon(SHPT_POLYGON, {ring}));
        SHPClose(h);
        while (Target->Objects.Count() > 0)
            delete Target->Objects.GetObject(0);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        if (c.Asked)
            script.ExpectForm(QStringLiteral("TMapPickCoordsForm1")).Click(QStringLiteral("btCancel"));
        EXPECT_EQ(MapImportShapeFile(View.get(), Target, base + QStringLiteral(".shp")), !c.Asked);
        script.Verify();
        EXPECT_EQ(Target->Objects.Count(), c.Asked ? 0 : int(c.Rings.size()));
    }
}

// Bytes of a file changed in place.
void Patch(const QString& name, qint64 at, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
QByteArray BigBytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian<qint32>(v, b.data());
    return b;
}
namespace {

QByteArray LittleBytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}
void Cut(const QString& name, qint64 bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - bytes));
}

// Three paddocks of two parts' worth of corners each, with a NAME for each in the table.
void WritePaddocks(const QString& base)
{
    SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POLYGON);
    DBFHandle d = DBFCreate((base + QStringLiteral(".dbf")).toLocal8Bit().constData());
    DBFAddField(d, "NAME", FTString, 12, 0);
    const char* names[] = {"Creek", "Hill", "Dam"};
    for (int i = 0; i < 3; ++i) {
        const double x = 147 + 0.01 * i;
        Write(h, ShapePolygon(SHPT_POLYGON, {{{x, -35}, {x, -34.995}, {x + 0.005, -34.995}, {x + 0.005, -35}, {x, -35}}}));
        DBFWriteStringAttribute(d, i, 0, names[i]);
    }
    DBFClose(d);
    SHPClose(h);
}

} // namespace

// A damaged file set, one fault a row: the file named with what is wrong (the record, where it
// points, what the counts are), nothing of it stored (no polygon, no label layer), false.
TEST_F(ShapeFileTest, DamagedFileSetsRefused)
{
    const struct {
        const char* Name;
        std::function<void(const QString& base)> Damage;
        QString Says;
    } cases[] = {
        {"main file cut short", [](const QString& b) { Cut(b + ".shp", 20); },
         QStringLiteral("main_file_cut_short.shp gives its length as 508 bytes, but it has 488")},
        {"not a shapefile", [](const QString& b) { Patch(b + ".shp", 0, BigBytes(1234)); },
         QStringLiteral("begins with the file code 1234 where a shapefile has 9994")},
        {"index pointing past the main file", [](const QString& b) { Patch(b + ".shx", 108, BigBytes(100000)); },
         QStringLiteral("index_pointing_past_the_main_file.shx, record 2: it points to byte 200000, outside "
                        "index_pointing_past_the_main_file.shp (508 bytes)")},
        {"index giving another length", [](const QString& b) { Patch(b + ".shx", 104, BigBytes(70)); },
         QStringLiteral("index_giving_another_length.shx, record 1: it gives a length of 140 bytes where the record of "
                        "index_giving_another_length.shp at byte 100 gives 128")},
        {"index ending inside a record",
         [](const QString& b) {
             Cut(b + ".shx", 4);
             Patch(b + ".shx", 24, BigBytes((124 - 4) / 2));
         },
         QStringLiteral("index_ending_inside_a_record.shx ends part way through a record")},
        {"index cut short", [](const QString& b) { Cut(b + ".shx", 8); }, QStringLiteral("index_cut_short.shx gives its length as 124 bytes, but it has 116")},
        {"part outside its points", [](const QString& b) { Patch(b + ".shp", 100 + 8 + 44, LittleBytes(7)); },
         QStringLiteral("part_outside_its_points.shp, record 1: part 1 starts at point 7, outside its 5 points")},
        {"a coordinate that is no number",
         [](const QString& b) {
             QByteArray nan(8, '\0');
             qToLittleEndian<double>(std::numeric_limits<double>::quiet_NaN(), nan.data());
             Patch(b + ".shp", 100 + 136 + 8 + 48 + 16, nan);
         },
         QStringLiteral("a_coordinate_that_is_no_number.shp, record 2: a point's coordinate is not a number")},
        {"table of fewer records",
         [](const QString& b) {
             QFile::remove(b + ".dbf");
             DBFHandle d = DBFCreate((b + QStringLiteral(".dbf")).toLocal8Bit().constData());
             DBFAddField(d, "NAME", FTString, 12, 0);
             DBFWriteStringAttribute(d, 0, 0, "Creek");
             DBFWriteStringAttribute(d, 1, 0, "Hill");
             DBFClose(d);
         },
         QStringLiteral("table_of_fewer_records.dbf holds 2 records for the 3 shapes of table_of_fewer_records.shp: its labels would name the "
                        "wrong shapes")},
        {"table that cannot be read", [](const QString& b) { Cut(b + ".dbf", QFileInfo(b + ".dbf").size() - 10); },
         QStringLiteral("table_that_cannot_be_read.dbf cannot be read")},
        {".prj naming no system",
         [](const QString& b) {
             QFile prj(b + ".prj");
             ASSERT_TRUE(prj.open(QIODevice::WriteOnly));
             prj.write("GEOGCS[\"nothing\",DATUM[");
         },
         QStringLiteral("prj_naming_no_system.prj does not give a coordinate system the points can be converted from")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QString stem = QString::fromLatin1(c.Name);
        stem.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('.'));
        const QString base = Folder + QLatin1Char('/') + stem;
        WritePaddocks(base);
        c.Damage(base);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        QString shown;
        script.ExpectMessage(QStringLiteral("Nothing was imported from %1.shp.").arg(stem)).Handle([&](TModalRequest& request) {
            shown = request.Text;
            return mrOk;
        });
        EXPECT_FALSE(MapImportShapeFile(View.get(), Target, base + QStringLiteral(".shp")));
        script.Verify();
        EXPECT_TRUE(shown.contains(c.Says)) << shown.toStdString();
        EXPECT_EQ(Target->Objects.Count(), 0);
        EXPECT_FALSE(Group->FindLayer(QStringLiteral("Paddocks - NAME")));
    }
}

namespace {

// A shapefile written by GDAL from the corners in the system given (its .prj GDAL's own text): one
// polygon named Creek.
void WriteWithGdal(const QString& base, const QString& system, const TPointsXY& corners)
{
    QString ring;
    for (const auto& [x, y] : corners)
        ring += QStringLiteral("[%1,%2],").arg(x, 0, 'f', 9).arg(y, 0, 'f', 9);
    ring += QStringLiteral("[%1,%2]").arg(corners[0].first, 0, 'f', 9).arg(corners[0].second, 0, 'f', 9);
    const QString json = base + QStringLiteral(".geojson");
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{\"NAME\":\"Creek\"},"
                           "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[%1]]}}]}")
                .arg(ring)
                .toUtf8());
    f.close();
    GisTools::Run(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), QStringLiteral("-a_srs"), system,
                                              base + QStringLiteral(".shp"), json});
    ASSERT_TRUE(QFileInfo::exists(base + QStringLiteral(".prj")));
}

} // namespace

// A paddock written by GDAL in the datum and grid its .prj names lands on the farm's MGA zone 55 as
// cs2cs puts it there: an AGD66 file through the map library's own AGD66 shift (within a metre of
// cs2cs's choice of shift), an AMG66 grid through the projection library's transformation (to the
// centimetre), an MGA zone 55 file as it stands; no question is asked. The same AGD66 numbers
// without their .prj are taken as WGS 84 and land some 200 m away, as the format's readers take a
// file without one.
TEST_F(ShapeFileTest, PrjDatumsConverted)
{
    const TPointsXY agd66{{148.6, -35.2}, {148.61, -35.2}, {148.61, -35.19}, {148.6, -35.19}};
    const auto latLon = [](const TPointsXY& points) {
        TPointsXY swapped;
        for (const auto& [x, y] : points)
            swapped.emplace_back(y, x);
        return swapped;
    };
    const TPointsXY onMga = GisTools::Cs2cs(QStringLiteral("EPSG:4202"), QStringLiteral("EPSG:28355"), latLon(agd66));
    const TPointsXY amg66 = GisTools::Cs2cs(QStringLiteral("EPSG:4202"), QStringLiteral("EPSG:20255"), latLon(agd66));
    const TPointsXY amgOnMga = GisTools::Cs2cs(QStringLiteral("EPSG:20255"), QStringLiteral("EPSG:28355"), amg66);
    ASSERT_EQ(onMga.size(), 4u);
    ASSERT_EQ(amgOnMga.size(), 4u);
    TMapLayer* imported = Farm->CreateLayer(Paddocks, QStringLiteral("Imported"));
    const struct {
        const char* Name;
        QString System; // empty: no .prj
        TPointsXY Given, Expected;
        double Within;
    } cases[] = {
        {"agd66 degrees", QStringLiteral("EPSG:4202"), agd66, onMga, 1.0},
        {"amg66 zone 55", QStringLiteral("EPSG:20255"), amg66, amgOnMga, 0.01},
        {"mga94 zone 55", QStringLiteral("EPSG:28355"), onMga, onMga, 0.001},
    };
    const auto landed = [&] {
        TPointsXY got;
        if (imported->Objects.Count() == 1)
            got = XY(imported->Objects.GetObject(0));
        return got;
    };
    const auto near = [](const TPointsXY& got, const TPointsXY& expected, double within) {
        if (got.size() != expected.size())
            return ::testing::AssertionFailure() << got.size() << " corners";
        for (const auto& e : expected) {
            // Written as a ring in GDAL's turn: each corner is among those read.
            double best = 1e30;
            for (const auto& g : got)
                best = std::min(best, std::hypot(g.first - e.first, g.second - e.second));
            if (best > within)
                return ::testing::AssertionFailure() << "a corner " << best << " m from " << e.first << ", " << e.second;
        }
        return ::testing::AssertionSuccess();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QString stem = QString::fromLatin1(c.Name);
        const QString base = Folder + QLatin1Char('/') + stem.replace(QLatin1Char(' '), QLatin1Char('_'));
        WriteWithGdal(base, c.System, c.Given);
        while (imported->Objects.Count() > 0)
            delete imported->Objects.GetObject(0);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        EXPECT_TRUE(MapImportShapeFile(View.get(), imported, base + QStringLiteral(".shp")));
        script.Verify();
        EXPECT_TRUE(near(landed(), c.Expected, c.Within));
    }

    const QString bare = Folder + QStringLiteral("/no_prj");
    WriteWithGdal(bare, QStringLiteral("EPSG:4202"), agd66);
    QFile::remove(bare + QStringLiteral(".prj"));
    while (imported->Objects.Count() > 0)
        delete imported->Objects.GetObject(0);
    EXPECT_TRUE(MapImportShapeFile(View.get(), imported, bare + QStringLiteral(".shp")));
    EXPECT_FALSE(near(landed(), onMga, 150)) << "AGD66 numbers taken as WGS 84 lie some 200 m from their place";
    EXPECT_TRUE(near(landed(), onMga, 250));
}

// A file of the farm's zone 55 map that lies far from that zone is refused with its record and where
// its point is, nothing stored; a grid file's question proposes the map's own zone. A map of
// longitudes and latitudes takes the same far points.
TEST_F(ShapeFileTest, FarOutsideTheZoneRefused)
{
    TMapLayer* imported = Farm->CreateLayer(Paddocks, QStringLiteral("Imported"));
    const auto write = [&](const char* name, const TPointsXY& points) {
        const QString base = Path(name);
        SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POINT);
        for (auto [x, y] : points)
            Write(h, SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr));
        SHPClose(h);
        return base + QStringLiteral(".shp");
    };
    const QString germany = write("germany", {{147.1, -35.1}, {10, 50}});
    const QString grid = write("grid", {{650000, 6100000}, {650100, 6100100}});
    const struct {
        const char* Name;
        QString File;
        TMapLayer* Into;
        QString Zone; // the zone answered; empty: no question
        QString Says; // empty: imported
    } cases[] = {
        {"longitudes of Europe", germany, imported, {}, QStringLiteral("germany.shp, record 2: the point at 10")},
        {"a grid of zone 50 named", grid, imported, QStringLiteral("50"), QStringLiteral("grid.shp, record 1: the point at 11")},
        {"the grid of zone 55", grid, imported, QStringLiteral("55"), {}},
        {"longitudes of Europe into a map of longitudes", germany, Target, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (TMapLayer* layer : {imported, Target})
            while (layer->Objects.Count() > 0)
                delete layer->Objects.GetObject(0);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        if (!c.Zone.isEmpty())
            AnswerGridQuestion(script, QStringLiteral("MGA94"), c.Zone, QStringLiteral("55"));
        QString shown;
        if (!c.Says.isEmpty())
            script.ExpectMessage(QStringLiteral("Nothing was imported")).Handle([&](TModalRequest& request) {
                shown = request.Text;
                return mrOk;
            });
        EXPECT_EQ(MapImportShapeFile(View.get(), c.Into, c.File), c.Says.isEmpty());
        script.Verify();
        if (c.Says.isEmpty()) {
            ASSERT_EQ(c.Into->Objects.Count(), 2);
            if (c.Into == imported) {
                EXPECT_EQ(XY(imported->Objects.GetObject(0)), (TPointsXY{{650000, 6100000}})) << "stored as the file gives it";
            }
        } else {
            EXPECT_EQ(c.Into->Objects.Count(), 0);
            EXPECT_TRUE(shown.contains(c.Says) && shown.contains(QStringLiteral("lies outside zone 55 of the map and the zones beside it")))
                << shown.toStdString();
        }
    }
}

// Bow-tie paddocks are kept but told of by their records, as their areas are not those of what they
// outline; a paddock with a hole is not a crossing, and a file without a crossing says nothing.
TEST_F(ShapeFileTest, PolygonsThatCrossThemselvesTold)
{
    const std::vector<TShapeRing> bowTie{{{147, -35}, {147.01, -34.99}, {147.01, -35}, {147, -34.99}, {147, -35}}};
    const std::vector<TShapeRing> holed{{{147.1, -35}, {147.1, -34.9}, {147.2, -34.9}, {147.2, -35}, {147.1, -35}},
                                        {{147.12, -34.98}, {147.18, -34.98}, {147.18, -34.92}, {147.12, -34.92}, {147.12, -34.98}}};
    const struct {
        const char* Name;
        std::vector<std::vector<TShapeRing>> Records;
        QString Says; // empty: nothing said
    } cases[] = {
        {"one bow tie", {holed, bowTie}, QStringLiteral("the polygon of record 2 of one_bow_tie.shp crosses itself, so its area is not the area it outlines")},
        {"two bow ties", {bowTie, holed, bowTie},
         QStringLiteral("the polygons of records 1, 3 of two_bow_ties.shp cross themselves, so their areas are not the areas they outline")},
        {"none", {holed}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString base = Path(c.Name).replace(QLatin1Char(' '), QLatin1Char('_'));
        SHPHandle h = SHPCreate(base.toLocal8Bit().constData(), SHPT_POLYGON);
        for (const auto& rings : c.Records)
            Write(h, ShapePolygon(SHPT_POLYGON, rings));
        SHPClose(h);
        while (Target->Objects.Count() > 0)
            delete Target->Objects.GetObject(0);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        if (!c.Says.isEmpty())
            script.ExpectMessage(c.Says).Answer(mrOk);
        EXPECT_TRUE(MapImportShapeFile(View.get(), Target, base + QStringLiteral(".shp")));
        script.Verify();
        EXPECT_EQ(Target->Objects.Count(), int(c.Records.size())) << "every polygon kept";
    }
}
