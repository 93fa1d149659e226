#include "tests/Map/View/ViewFixture.h"

#include "src/Map/Formats/MapLayerExchangeDialogs.h"
#include "src/Map/Formats/MapShapeFile.h"
#include "src/Map/Formats/MapZCX.h"
#include "src/Map/Images/MapImage.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Map/Dialogs/DialogDriving.h"
#include "tests/Map/Formats/TestSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <shapefil.h>

namespace {

QByteArray FileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The farm's boundaries: a paddock with a dam (a hole), a gate point linked to its label, a trough
// point tagged 1 with an unlinked label 4 metres away, and a fence line far outside the view.
class ExchangeTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseFormatTestSettings();
        Paddock = Polygon(Boundaries, {{10, 10}, {110, 10}, {110, 110}, {10, 110}, {40, 40}, {40, 80}, {80, 80}, {80, 40}});
        Paddock->Point(4)->SetFlags(TMapPointFlags{pfBreak});
        Paddock->UpdateBounds();
        TMapObjectStyle style = Paddock->Style();
        style.FillColor = 0x00FF00;
        style.LineWidth = 3;
        Paddock->SetStyle(style);
        Gate = PointObject(Boundaries, 150, 150);
        GateLabel = TMapObject::CreateLabel(Boundaries, 152, 150, 0, QStringLiteral("Gate - Café"), 0, 10, fuFontFixed);
        GateLabel->UpdateBounds();
        Gate->ExtraID = GateLabel->GetID();
        GateLabel->ExtraID = Gate->GetID();
        Trough = PointObject(Boundaries, 200, 50);
        Trough->Tag = 1;
        TMapObject::CreateLabel(Boundaries, 204, 50, 0, QStringLiteral("Trough"), 0, 10, fuFontFixed)->UpdateBounds();
        Line(Boundaries, {{1000, 1000}, {1200, 1000}});
        View->AddVisibleLayer(Boundaries, true);
        Folder = TempFile(QStringLiteral("exchange"));
        QDir().mkpath(Folder);
    }
    TMapObject* Paddock = nullptr;
    TMapObject* Gate = nullptr;
    TMapObject* GateLabel = nullptr;
    TMapObject* Trough = nullptr;
    QString Folder;
};

std::vector<TMapObject*> OfType(TMapLayer* layer, int type)
{
    std::vector<TMapObject*> found;
    for (int i = 0; i < layer->Objects.Count(); ++i)
        if (layer->Objects.GetObject(i)->ObjectType() == type)
            found.push_back(layer->Objects.GetObject(i));
    return found;
}

} // namespace

// The boundaries exported through the export dialog (restricted to the view by clicks, the file
// typed), then imported through the import dialog under "Imported" (a loaded group's name refused):
// new objects with the same points and styles, the gate and its label linked to each other anew, the
// tagged trough paired with the label beside it. The same layer then goes to shapefiles through the
// folder dialog and the system selector, and shapelib reads them back.
TEST_F(ExchangeTest, RoadExportImportAndShapefiles)
{
    const QString file = Folder + QStringLiteral("/farm.zcx");
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapExportLayersForm"))
        .Do([&](TForm& form) {
            auto* partial = form.findChild<QComboBox*>(QStringLiteral("cbRestrict"));
            ASSERT_TRUE(partial);
            Press(form, "rbAll");
            EXPECT_FALSE(partial->isEnabled());
            Press(form, "rbRestrict");
            EXPECT_TRUE(partial->isEnabled());
            EXPECT_EQ(partial->currentIndex(), 1);
            partial->setFocus();
            QTest::keyClick(partial, Qt::Key_Up);
            EXPECT_EQ(partial->currentText(), QStringLiteral("Include partially displayed objects"));
            Type(form, "edDir", Folder + QStringLiteral("/farm"));
            Press(form, "btOK");
        });
    script.ExpectMessage(QStringLiteral("Exported 5 objects to ") + file).Answer(mrOk);
    MapExportZCX(View.get(), QString(), false, false, false, QStringLiteral("TAV"), QStringLiteral("7.0"));
    script.Verify();
    const QByteArray bytes = FileBytes(file);
    EXPECT_TRUE(bytes.startsWith("$zoCarterExport\r\n"));
    EXPECT_FALSE(bytes.contains("1000.0")) << "the fence lies outside the view";
    EXPECT_TRUE(bytes.contains(EncodeText(QStringLiteral("Label=\"Gate - Café\""), QStringLiteral("Windows-1252"))));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));

    TModalScript import([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    import.ExpectForm(QStringLiteral("MapImportLayersForm"))
        .Do([&](TForm& form) {
            auto* group = form.findChild<QLineEdit*>(QStringLiteral("edGroup"));
            ASSERT_TRUE(group);
            EXPECT_TRUE(group->text().startsWith(QStringLiteral("Import - "))) << group->text().toStdString();
            Type(form, "edDir", file);
            Type(form, "edGroup", QStringLiteral("Paddocks"));
            import.ExpectMessage(QStringLiteral("A layer group \"Paddocks\" already exists")).Answer(mrOk);
            Press(form, "btOK");
            EXPECT_TRUE(form.isVisible());
            Type(form, "edGroup", QStringLiteral("Imported"));
            Press(form, "btOK");
        });
    import.ExpectMessage(QStringLiteral("Imported 5 object(s) from ") + file).Answer(mrOk);
    EXPECT_TRUE(MapImportZCX(View.get(), QString(), nullptr));
    import.Verify();
    TMapLayerGroup* imported = Farm->FindLayerGroup(QStringLiteral("Imported"));
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->Layers.Count(), 1);
    TMapLayer* layer = imported->Layers.GetLayer(0);
    EXPECT_EQ(layer->Description(), QStringLiteral("Boundaries (2)"));
    EXPECT_TRUE(View->LayerVisible(layer));
    ASSERT_EQ(layer->Objects.Count(), 5);
    const auto polygons = OfType(layer, otPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(XY(polygons[0]), XY(Paddock));
    EXPECT_TRUE(polygons[0]->Point(4)->Flags().Contains(pfBreak));
    EXPECT_EQ(polygons[0]->Style(), Paddock->Style());
    const auto points = OfType(layer, otPoint);
    const auto labels = OfType(layer, otLabel);
    ASSERT_EQ(points.size(), 2u);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_NE(points[0]->GetID(), Gate->GetID());
    EXPECT_EQ(points[0]->ExtraID, labels[0]->GetID());
    EXPECT_EQ(labels[0]->ExtraID, points[0]->GetID());
    EXPECT_EQ(labels[0]->GetText(), QStringLiteral("Gate - Café"));
    EXPECT_EQ(points[1]->ExtraID, labels[1]->GetID()) << "the tagged trough takes the label beside it";
    EXPECT_EQ(labels[1]->ExtraID, points[1]->GetID());

    // What reaches the database: the map saved, the imported objects read back on a second connection.
    const int mapID = Farm->GetID();
    Farm->SaveToFile();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    auto reader = NewManager(0, true);
    TMap* read = reader->LoadMapID(mapID);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->FindLayerGroup(QStringLiteral("Imported")));
    TMapObject* readPaddock = reader->ForceLoadObjectID(polygons[0]->GetID());
    ASSERT_TRUE(readPaddock);
    EXPECT_EQ(XY(readPaddock), XY(Paddock));
    EXPECT_EQ(readPaddock->Layer()->LayerGroup()->Description(), QStringLiteral("Imported"));
    TMapObject* readGate = reader->ForceLoadObjectID(points[0]->GetID());
    TMapObject* readLabel = reader->ForceLoadObjectID(labels[0]->GetID());
    ASSERT_TRUE(readGate);
    ASSERT_TRUE(readLabel);
    EXPECT_EQ(readGate->ExtraID, readLabel->ObjectID);
    EXPECT_EQ(readLabel->ExtraID, readGate->ObjectID);
    EXPECT_EQ(readLabel->GetText(), QStringLiteral("Gate - Café"));

    // The same layer to shapefiles: the folder picked, the output system chosen by click.
    const QString shapes = Folder + QStringLiteral("/Shapes");
    QDir().mkpath(shapes);
    View->DelVisibleLayer(layer);
    TModalScript exportShapes([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    exportShapes.ExpectForm(QStringLiteral("MapExportLayersForm"))
        .Do([&](TForm& form) {
            auto* dir = form.findChild<QLineEdit*>(QStringLiteral("edDir"));
            ASSERT_TRUE(dir);
            EXPECT_FALSE(dir->isEnabled()) << "a folder is picked, not typed";
            EXPECT_FALSE(form.findChild<QLabel*>(QStringLiteral("laInfo1"))->isVisible());
            EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("laInfo2"))->text(), QStringLiteral("Folder to save exported data to:"));
            exportShapes.ExpectFolder().Answer(shapes);
            Press(form, "btDir");
            EXPECT_EQ(dir->text(), shapes + QLatin1Char('/'));
            Press(form, "rbAll");
            Press(form, "btOK");
        });
    exportShapes.ExpectForm(QStringLiteral("TMapPickCoordSystemForm"))
        .Do([](TForm& form) {
            Press(form, "rbMGA94");
            Press(form, "btOK");
        });
    exportShapes.ExpectMessage(QStringLiteral("Exported 6 objects")).Answer(mrOk);
    EXPECT_TRUE(MapExportShapeFile(View.get()));
    exportShapes.Verify();
    SHPHandle shp = SHPOpen((shapes + QStringLiteral("/boundaries_polygons")).toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(shp);
    SHPObject* shape = SHPReadObject(shp, 0);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->nParts, 2);
    EXPECT_EQ(shape->nVertices, 10);
    EXPECT_DOUBLE_EQ(shape->padfX[0], 10);
    SHPDestroyObject(shape);
    SHPClose(shp);
    const QString project = QString::fromUtf8(FileBytes(shapes + QStringLiteral("/TAVExport.AXL")));
    EXPECT_TRUE(project.contains(QStringLiteral("fillcolor=\"0,255,0\""))) << project.toStdString();
    EXPECT_TRUE(project.contains(QStringLiteral("boundarywidth=\"3\"")));
}

// A file cut short, or damaged on a line, is refused with the line and leaves nothing in the map.
TEST_F(ExchangeTest, DamagedFilesAddNothing)
{
    const QString file = Folder + QStringLiteral("/whole.zcx");
    MapExportZCX(View.get(), file, false, false, false, QStringLiteral("TAV"), QStringLiteral("7.0"));
    const QList<QByteArray> lines = FileBytes(file).split('\n');
    ASSERT_GT(lines.size(), 60);
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        QString Message;
    };
    QByteArray cut;
    for (int i = 0; i < 50; ++i)
        cut += lines[i] + '\n';
    QByteArray badNumber = FileBytes(file);
    const int xyz = badNumber.indexOf("XYZ=");
    badNumber.replace(xyz, 4, "XYZ=abc,");
    const int badLine = badNumber.left(xyz).count('\n') + 1;
    QByteArray badType = FileBytes(file);
    badType.replace("Type=Polygon", "Type=Hexagon");
    const TCase cases[] = {
        {"truncated", cut, QStringLiteral("File is corrupted or truncated! - Aborting import, on line #50")},
        {"bad number", badNumber, QStringLiteral("File is corrupted or truncated! - Aborting import, on line #%1").arg(badLine)},
        {"unknown type", badType, QStringLiteral("Unknown object called \"Hexagon\"., on line #")},
        {"not an exchange file", "$Other\r\n", QStringLiteral("Not a zoCarter import/export file")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = Folder + QStringLiteral("/damaged.zcx");
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.Bytes);
        f.close();
        const int groups = Farm->LayerGroups.Count();
        const int shown = View->VisibleLayerCount();
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        try {
            MapImportZCX(View.get(), name, nullptr);
            ADD_FAILURE() << "imported";
        } catch (const EMapError& e) {
            EXPECT_TRUE(e.Message().startsWith(c.Message)) << e.Message().toStdString();
        }
        EXPECT_EQ(Farm->LayerGroups.Count(), groups);
        EXPECT_EQ(View->VisibleLayerCount(), shown);
        script.Verify();
    }
}

// Numbers written with the decimal comma of another program are read, and a layer's datum that is
// not the map's is refused.
TEST_F(ExchangeTest, OtherWriters)
{
    const QString name = Folder + QStringLiteral("/other.zcx");
    const auto write = [&](const char* datum) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("$zoCarterExport\r\n; written elsewhere\r\nLayerGroup\r\n{\r\n  Layer\r\n  {\r\n    Description=\"Drains\"\r\n    Datum=") +
                datum +
                "\r\n    Object\r\n    {\r\n      Type=Line\r\n      FillChar=\"x\"\r\n      Points\r\n      {\r\n        XYZ=1,5 2,25 0,0\r\n"
                "        XYZ=3.5,4.75,0\r\n      }\r\n    }\r\n  }\r\n}\r\n");
    };
    write("MGA94");
    TMapLayerGroup* group = Farm->CreateLayerGroup(QStringLiteral("Other"));
    EXPECT_TRUE(MapImportZCX(View.get(), name, group));
    ASSERT_EQ(group->Layers.Count(), 1);
    TMapLayer* layer = group->Layers.GetLayer(0);
    EXPECT_EQ(layer->Description(), QStringLiteral("Drains"));
    ASSERT_EQ(layer->Objects.Count(), 1);
    EXPECT_EQ(XY(layer->Objects.GetObject(0)), (TPointsXY{{1.5, 2.25}, {3.5, 4.75}}));
    EXPECT_EQ(layer->Objects.GetObject(0)->Style().FillChar, 'x');
    write("WGS84");
    TMapLayerGroup* second = Farm->CreateLayerGroup(QStringLiteral("Second"));
    try {
        MapImportZCX(View.get(), name, second);
        ADD_FAILURE() << "imported";
    } catch (const EMapError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Differing coordinate systems - Import:WGS84 to Current:MGA94, on line #8"));
    }
    EXPECT_EQ(second->Layers.Count(), 0);
}

// A host's object event sees each object with the file's header settings and its job number, and
// decides what counts; a "$" line right after a section name is not a header setting.
TEST_F(ExchangeTest, ObjectEvent)
{
    const QString name = Folder + QStringLiteral("/jobs.zcx");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("$zoCarterExport\r\n$ClientID=42\r\n$DataTableName=Jobs\r\nLayerGroup\r\n{\r\n  Layer\r\n  $ClientID=99\r\n  {\r\n"
            "    Object\r\n    {\r\n      Type=Point\r\n      jobno=J-7\r\n      Points\r\n      {\r\n        XYZ=5,6,0\r\n      }\r\n    }\r\n"
            "    Object\r\n    {\r\n      Type=Point\r\n      Points\r\n      {\r\n        XYZ=7,8,0\r\n      }\r\n    }\r\n  }\r\n}\r\n");
    f.close();
    std::vector<TMapZCXEventData> seen;
    TMapLayerGroup* group = Farm->CreateLayerGroup(QStringLiteral("Jobs"));
    EXPECT_TRUE(MapImportZCX(View.get(), name, group, [&](TMapZCXEventData& data) {
        seen.push_back(data);
        data.Accepted = !data.JobNo.isEmpty();
    }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].ClientID, QStringLiteral("42"));
    EXPECT_EQ(seen[0].DataTableName, QStringLiteral("Jobs"));
    EXPECT_EQ(seen[0].JobNo, QStringLiteral("J-7"));
    EXPECT_EQ(seen[0].Level, 2);
    EXPECT_EQ(seen[0].Mode, zxEndSection);
    ASSERT_TRUE(seen[0].MapObject);
    EXPECT_EQ(XY(seen[0].MapObject), (TPointsXY{{5, 6}}));
    EXPECT_EQ(seen[1].JobNo, QString()) << "each object's own";
}

// The export with a host's table event: opened, asked per polygon (an ignored one is not written),
// closed; the import with an event tags each object with its record number and drops the ignored.
TEST_F(ExchangeTest, ShapefileEvents)
{
    TMapObject* second = Polygon(Boundaries, {{200, 10}, {260, 10}, {260, 60}});
    QStringList calls;
    const QString file = Folder + QStringLiteral("/Events/Paddocks.dat");
    EXPECT_TRUE(MapExportShapeFile(file, Boundaries, [&](TMapSHPDataMode mode, TMapObject* object, bool& ignore) {
        calls << QString::number(int(mode)) + (object ? QStringLiteral(":") + QString::number(object == second) : QString());
        ignore = object == Paddock;
    }));
    EXPECT_EQ(calls, QStringList({QStringLiteral("0"), QStringLiteral("1:0"), QStringLiteral("1:1"), QStringLiteral("3")}));
    const QString written = Folder + QStringLiteral("/Events/paddocks.shp");
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/Events/paddocks.dbf"))) << "the table is the host's";
    SHPHandle shp = SHPOpen(written.toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(shp);
    int count = 0;
    SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
    EXPECT_EQ(count, 1);
    SHPClose(shp);

    // Written in WGS 84: read back into a geographic map, the points are the farm's converted.
    auto geographic = std::make_unique<TMap>(Manager.get());
    geographic->CoordSystem = mcWGS84;
    TMapLayer* back = geographic->CreateLayer(geographic->CreateLayerGroup(QStringLiteral("Back")), QStringLiteral("Back"));
    std::vector<int> tags;
    EXPECT_TRUE(MapImportShapeFile(back, written, [&](TMapSHPDataMode mode, TMapObject* object, bool& ignore) {
        EXPECT_EQ(mode, deRead);
        tags.push_back(object->Tag);
        ignore = false;
    }));
    EXPECT_EQ(tags, std::vector<int>{1});
    ASSERT_EQ(back->Objects.Count(), 1);
    TMapObject* read = back->Objects.GetObject(0);
    ASSERT_EQ(read->PointCount(), 3) << "the closing point dropped";
    for (int i = 0; i < 3; ++i) {
        double x = 0, y = 0, zone = 0;
        ConvertCoords(mcMGA94, second->Point(i)->GetX(), second->Point(i)->GetY(), 55, mcWGS84, x, y, zone);
        EXPECT_NEAR(read->Point(i)->GetX(), x, 1e-9);
        EXPECT_NEAR(read->Point(i)->GetY(), y, 1e-9);
    }
}

// An image entry's picture is followed only inside the exchange file's own folder: by name, by a
// path below the folder or by the full path of a file there. A path that climbs out, one written
// with backslashes, a full path elsewhere, a link inside that points outside and a missing picture
// leave the image object without a picture; so does every entry while the maps live in a database.
// The export names the picture an image object holds.
TEST_F(ExchangeTest, ImagePicturesStayInTheFilesFolder)
{
    const QString job = Folder + QStringLiteral("/job");
    QDir().mkpath(job + QStringLiteral("/photos"));
    const auto picture = [&](const QString& file) {
        TMapImage image(Manager.get());
        image.Bitmap = QImage(8, 4, QImage::Format_RGB32);
        image.Bitmap.fill(Qt::darkGreen);
        image.BoundRect = MapRect(147.125, -35.25, 147.5, -35.5);
        ASSERT_TRUE(image.Bitmap.save(file, "BMP"));
        image.WriteZCMFile(file);
    };
    picture(job + QStringLiteral("/photos/aerial.bmp"));
    picture(Folder + QStringLiteral("/outside.bmp"));
    ASSERT_TRUE(QFile::link(Folder + QStringLiteral("/outside.bmp"), job + QStringLiteral("/linked.bmp")));
    QFile::copy(Folder + QStringLiteral("/outside.zcm"), job + QStringLiteral("/linked.zcm"));

    const QString name = job + QStringLiteral("/images.zcx");
    const auto import = [&](const QString& path, bool database) {
        Manager->UseDatabase = database;
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("$zoCarterExport\r\nLayerGroup\r\n{\r\n  Layer\r\n  {\r\n    Description=\"Photos\"\r\n    Object\r\n    {\r\n"
                "      Type=Image\r\n      FilePath=\"" +
                path.toLatin1() + "\"\r\n      Points\r\n      {\r\n        XYZ=10,110,0\r\n        XYZ=110,10,0\r\n      }\r\n    }\r\n"
                "  }\r\n}\r\n");
        f.close();
        TMapLayerGroup* group = Farm->CreateLayerGroup(QStringLiteral("Images %1").arg(Farm->LayerGroups.Count()));
        EXPECT_TRUE(MapImportZCX(View.get(), name, group));
        Manager->UseDatabase = true;
        EXPECT_EQ(group->Layers.Count(), 1);
        if (group->Layers.Count() != 1 || group->Layers.GetLayer(0)->Objects.Count() != 1) {
            ADD_FAILURE() << "the image object itself is always imported";
            return QString();
        }
        const auto* image = dynamic_cast<const TMapImage*>(group->Layers.GetLayer(0)->Objects.GetObject(0)->AttachedImage.get());
        return image ? image->ImagePath : QString();
    };
    const QString inside = QFileInfo(job + QStringLiteral("/photos/aerial.bmp")).canonicalFilePath();
    const struct {
        QString Path;
        bool Database;
        QString Loaded;
    } cases[] = {
        {QStringLiteral("photos/aerial.bmp"), false, inside},
        {QStringLiteral("photos\\aerial.bmp"), false, inside},
        {job + QStringLiteral("/photos/aerial.bmp"), false, inside},
        {QStringLiteral("photos/../photos/aerial.bmp"), false, inside},
        {QStringLiteral("../outside.bmp"), false, QString()},
        {QStringLiteral("..\\outside.bmp"), false, QString()},
        {QStringLiteral("photos/../../outside.bmp"), false, QString()},
        {Folder + QStringLiteral("/outside.bmp"), false, QString()},
        {QStringLiteral("linked.bmp"), false, QString()},
        {QStringLiteral("photos/missing.bmp"), false, QString()},
        {QStringLiteral("photos/aerial.bmp"), true, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(import(c.Path, c.Database), c.Loaded) << c.Path.toStdString() << (c.Database ? " with a database" : "");

    // The picture of an image object goes out under its own name and comes back beside the file.
    Manager->UseDatabase = false;
    auto image = std::make_unique<TMapImage>(Manager.get());
    image->LoadFromFile(inside);
    ASSERT_TRUE(image->GetHasCoords());
    TMapLayer* photos = Farm->CreateLayer(Farm->LayerGroups.GetLayerGroup(0), QStringLiteral("Aerial"));
    AddImageObject(photos, std::move(image));
    View->AddVisibleLayer(photos, true);
    const QString out = job + QStringLiteral("/out.zcx");
    MapExportZCX(View.get(), out, false, false, false, QStringLiteral("TAV"), QStringLiteral("7.0"));
    EXPECT_TRUE(DecodeText(FileBytes(out), QStringLiteral("Windows-1252")).contains(QStringLiteral("FilePath=") + inside + QStringLiteral("\r\n")));
    TMapLayerGroup* back = Farm->CreateLayerGroup(QStringLiteral("Back"));
    EXPECT_TRUE(MapImportZCX(View.get(), out, back));
    Manager->UseDatabase = true;
    bool found = false;
    for (int l = 0; l < back->Layers.Count(); ++l)
        for (int o = 0; o < back->Layers.GetLayer(l)->Objects.Count(); ++o)
            if (const auto* got = dynamic_cast<const TMapImage*>(back->Layers.GetLayer(l)->Objects.GetObject(o)->AttachedImage.get()))
                found = found || got->ImagePath == inside;
    EXPECT_TRUE(found);
}
