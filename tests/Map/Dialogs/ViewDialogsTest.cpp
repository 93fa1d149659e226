#include "tests/Map/View/ViewFixture.h"

#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapViewDialogs.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Dialogs/DialogDriving.h"

#include <QComboBox>
#include <cmath>
#include <QDir>
#include <QFile>
#include <QLineEdit>

using ViewDialogsTest = ViewFixture;

namespace {

TListBox* List(TForm& form, const char* name)
{
    auto* list = form.findChild<TListBox*>(QString::fromLatin1(name));
    EXPECT_TRUE(list) << name;
    return list;
}

QStringList Items(TListBox* list)
{
    QStringList items;
    for (int i = 0; i < list->Count(); ++i)
        items << list->Items().Strings(i);
    return items;
}

void ClickItem(TListBox* list, int index, bool twice = false)
{
    const QPoint at = list->ItemRect(index).center();
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A drop-down's entry picked by its text, as a person picks it from the list.
void Pick(TForm& form, const char* name, const QString& text)
{
    auto* combo = form.findChild<QComboBox*>(QString::fromLatin1(name));
    ASSERT_TRUE(combo) << name;
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setFocus();
    while (combo->currentIndex() != index)
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

void WriteFile(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write(text.toUtf8());
}

// The dialogs' settings in the test's own registry hive.
void UseRegistrySettings()
{
    for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
        SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\Brindell\\MapDialogTests"));
    SetConfigDatabase(clPrivate, QStringLiteral("\\HKCU\\Software\\Brindell\\MapDialogTests\\Private"));
}

} // namespace

// Saving a map's name: an empty name is refused; two stored maps of the typed name (case ignored)
// are asked about one by one, and No to either keeps the dialog open; a click on a listed map takes
// its name.
TEST_F(ViewDialogsTest, MapSaveAsAsksForEveryMapOfTheName)
{
    Farm->SaveToFile();
    auto* second = new TMap(Manager.get());
    second->Description = QStringLiteral("Farm");
    second->CoordSystem = mcMGA94;
    second->CreateLayer(second->CreateLayerGroup(QStringLiteral("Tracks")), QStringLiteral("Lanes"));
    second->SaveToFile();
    auto* home = new TMap(Manager.get());
    home->Description = QStringLiteral("Home");
    home->CreateLayer(home->CreateLayerGroup(QStringLiteral("Yards")), QStringLiteral("Pens"));
    home->SaveToFile();

    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapSaveAsForm"))
        .Do([&script](TForm& form) {
            TListBox* list = List(form, "MapList");
            ASSERT_TRUE(list);
            EXPECT_EQ(Items(list), (QStringList{QStringLiteral("Farm"), QStringLiteral("Farm"), QStringLiteral("Home")}));
            ClickItem(list, 2);
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("SaveName"))->text(), QStringLiteral("Home"));
            Type(form, "SaveName", QString());
            script.ExpectMessage(QStringLiteral("Please enter a name...")).Answer(mrOk);
            Press(form, "btOK");
            ASSERT_TRUE(form.isVisible());
            Type(form, "SaveName", QStringLiteral("FARM"));
            script.ExpectMessage(QStringLiteral("Overwrite existing \"FARM\"?")).Answer(mrYes);
            script.ExpectMessage(QStringLiteral("Overwrite existing \"FARM\"?")).Answer(mrNo);
            Press(form, "btOK");
            ASSERT_TRUE(form.isVisible()) << "No to the second map keeps the dialog open";
            script.ExpectMessage(QStringLiteral("Overwrite existing \"FARM\"?")).Answer(mrYes).Times(2);
            Press(form, "btOK");
        });
    QString name = QStringLiteral("New map");
    EXPECT_TRUE(MapSaveAsDialog(name, Manager.get()));
    EXPECT_EQ(name, QStringLiteral("FARM"));
    script.Verify();

    // Cancel leaves the name.
    script.ExpectForm(QStringLiteral("MapSaveAsForm")).Click(QStringLiteral("btCancel"));
    name = QStringLiteral("Kept");
    EXPECT_FALSE(MapSaveAsDialog(name, Manager.get()));
    EXPECT_EQ(name, QStringLiteral("Kept"));
    script.Verify();
}

// Opening a map: the stored maps listed, a double click on one opens it; the old back-up folders
// give one entry per folder with a back-up file; none at all says so.
TEST_F(ViewDialogsTest, MapOpenFromDatabaseAndBackUpFolders)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectMessage(QStringLiteral("No maps have been defined.")).Answer(mrOk);
    EXPECT_FALSE(MapOpenDialog(false, Manager.get()));
    script.Verify();

    Farm->SaveToFile();
    auto* home = new TMap(Manager.get());
    home->Description = QStringLiteral("Home");
    home->SaveToFile();
    script.ExpectForm(QStringLiteral("MapOpenForm")).Do([](TForm& form) {
        TListBox* list = List(form, "MapList");
        ASSERT_TRUE(list);
        EXPECT_EQ(Items(list), (QStringList{QStringLiteral("Farm"), QStringLiteral("Home")}));
        ClickItem(list, 1, true);
    });
    const std::optional<TMapFileInfo> chosen = MapOpenDialog(false, Manager.get());
    script.Verify();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->MapID, home->GetID());
    EXPECT_EQ(chosen->FileType, ftDatabase);

    // A back-up folder that does not exist: nothing to open.
    UseRegistrySettings();
    SetConfigString(QStringLiteral("MA_LegacyFolder"), TempFile(QStringLiteral("missing")));
    script.ExpectMessage(QStringLiteral("No maps have been defined.")).Answer(mrOk);
    EXPECT_FALSE(MapOpenDialog(true, Manager.get()));
    script.Verify();

    const QString root = TempFile(QStringLiteral("old"));
    for (const char* folder : {"old/NORTH", "old/SHORT", "old/OTHER", "old/data/clients/SMITH"})
        ASSERT_TRUE(QDir().mkpath(TempFile(QString::fromLatin1(folder))));
    WriteFile(TempFile(QStringLiteral("old/NORTH/NORTH.001")), QStringLiteral("TAV Back Up File\nDescription North block   \n"));
    WriteFile(TempFile(QStringLiteral("old/SHORT/SHORT.001")), QStringLiteral("back up file\n  Short \n"));
    WriteFile(TempFile(QStringLiteral("old/OTHER/OTHER.001")), QStringLiteral("Something else\nDescription Not a back-up\n"));
    WriteFile(TempFile(QStringLiteral("old/data/clients/SMITH/SMITH.001")), QStringLiteral("BACK UP FILE\nDescription Smith's farm\n"));
    const std::vector<TMapFileInfo> legacy = LegacyMapList(root);
    QStringList found;
    for (const TMapFileInfo& info : legacy) {
        EXPECT_EQ(info.FileType, ftQuellmark);
        found << info.Description + QStringLiteral("|") + info.Quellmark.Name + QStringLiteral("|") + QDir(info.Quellmark.Path).dirName();
    }
    EXPECT_EQ(found, (QStringList{QStringLiteral("North block|NORTH|NORTH"), QStringLiteral("Short|SHORT|SHORT"),
                                  QStringLiteral("Smith's farm|SMITH|SMITH")}));

    SetConfigString(QStringLiteral("MA_LegacyFolder"), root);
    script.ExpectForm(QStringLiteral("MapOpenForm")).Click(QStringLiteral("btOK"));
    const std::optional<TMapFileInfo> old = MapOpenDialog(true, Manager.get());
    script.Verify();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->Description, QStringLiteral("North block"));
}

// The view's "Save as" names the view through the view dialog: a new name makes a view, the same
// name typed in capitals asks before replacing it, Delete without a name is refused, Delete of a
// listed name removes that view.
TEST_F(ViewDialogsTest, ViewSaveAsThroughTheView)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapViewSaveAsForm")).Do([](TForm& form) { Type(form, "SaveName", QStringLiteral("North")); }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(View->SaveAsViewToFile(true));
    script.Verify();
    const int first = View->ViewID;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Views WHERE Description='North'")), 1);

    script.ExpectForm(QStringLiteral("MapViewSaveAsForm"))
        .Do([&script](TForm& form) {
            EXPECT_EQ(Items(List(form, "MapViewList")), QStringList{QStringLiteral("North")});
            Type(form, "SaveName", QStringLiteral("NORTH"));
            script.ExpectMessage(QStringLiteral("Overwrite existing \"NORTH\"?")).Answer(mrNo);
            Press(form, "btOK");
            ASSERT_TRUE(form.isVisible());
            script.ExpectMessage(QStringLiteral("Overwrite existing \"NORTH\"?")).Answer(mrYes);
            Press(form, "btOK");
        });
    ASSERT_TRUE(View->SaveAsViewToFile(true));
    script.Verify();
    EXPECT_NE(View->ViewID, first);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Views WHERE Description='North' OR Description='NORTH'")), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Views WHERE ViewID=%1").arg(first)), 0) << "the replaced view is gone";

    script.ExpectForm(QStringLiteral("MapViewSaveAsForm"))
        .Do([&script](TForm& form) {
            Type(form, "SaveName", QString());
            script.ExpectMessage(QStringLiteral("Please choose a name first...")).Answer(mrOk);
            Press(form, "btDelete");
            Type(form, "SaveName", QStringLiteral("Elsewhere"));
            Press(form, "btDelete");
            EXPECT_EQ(Items(List(form, "MapViewList")), QStringList{QStringLiteral("NORTH")}) << "a new name deletes nothing";
            ClickItem(List(form, "MapViewList"), 0);
            script.ExpectMessage(QStringLiteral("Delete view \"NORTH\"?")).Answer(mrYes);
            Press(form, "btDelete");
            EXPECT_EQ(Items(List(form, "MapViewList")), QStringList{});
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("SaveName"))->text(), QString());
        })
        .Click(QStringLiteral("btCancel"));
    QString name;
    int existing = 5;
    EXPECT_FALSE(MapViewSaveAsDlg(name, existing, vtUserView, Manager.get()));
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Views")), 0);
}

// Opening a view: none of the type says so; deleting the only view leaves the dialog open with an
// empty list, and OK then opens nothing; a double click opens the one clicked.
TEST_F(ViewDialogsTest, ViewOpenAndDelete)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    int viewID = -7;
    script.ExpectMessage(QStringLiteral("No views available...")).Answer(mrOk);
    EXPECT_FALSE(MapViewOpenDlg(viewID, vtUserView, Manager.get()));
    script.Verify();

    View->CreateView(QStringLiteral("South"));
    const int south = View->ViewID;
    script.ExpectForm(QStringLiteral("MapViewOpenForm"))
        .Do([&script](TForm& form) {
            script.ExpectMessage(QStringLiteral("Delete view \"South\"?")).Answer(mrYes);
            Press(form, "btDelete");
            EXPECT_EQ(Items(List(form, "MapViewList")), QStringList{});
            EXPECT_TRUE(form.isVisible());
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_FALSE(MapViewOpenDlg(viewID, vtUserView, Manager.get()));
    script.Verify();
    EXPECT_EQ(viewID, -7);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Views WHERE ViewID=%1").arg(south)), 0);

    View->CreateView(QStringLiteral("East"));
    const int east = View->ViewID;
    View->CreateView(QStringLiteral("West"));
    script.ExpectForm(QStringLiteral("MapViewOpenForm")).Do([](TForm& form) {
        TListBox* list = List(form, "MapViewList");
        EXPECT_EQ(Items(list), (QStringList{QStringLiteral("East"), QStringLiteral("West")}));
        ClickItem(list, 0, true);
    });
    EXPECT_TRUE(MapViewOpenDlg(viewID, vtUserView, Manager.get()));
    script.Verify();
    EXPECT_EQ(viewID, east);
}

// The view's options by clicks: the grid with latitudes and longitudes (the farm's grid view stores
// WGS 84), coarse snapping, a white background; Cancel changes nothing; the region USA measures
// the grid in feet and any other in metres, stored at once.
TEST_F(ViewDialogsTest, ViewOptions)
{
    UseRegistrySettings();
    View->CoordSystem = mcMGA94;
    View->ShowGrid = false;
    View->GridCoordSystem = mcNone;
    View->SnapStyle = TMapSnapStyle::ssNone;
    View->Background.BrushColor = QColor(0xC0, 0xC0, 0xC0);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapViewOptionsForm"))
        .Do([](TForm& form) {
            EXPECT_TRUE(form.findChild<QAbstractButton*>(QStringLiteral("rbAuto"))->isChecked());
            EXPECT_TRUE(form.findChild<QAbstractButton*>(QStringLiteral("rbGrey"))->isChecked());
            EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("rbLatLong"))->isEnabled()) << "without the grid";
            EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("cbShowPoints"))->isEnabled()) << "snapping off";
            Press(form, "cbShowGrid");
            EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("rbLatLong"))->isEnabled());
            Pick(form, "cbFormat", QStringLiteral("Decimal Degrees"));
            EXPECT_TRUE(form.findChild<QAbstractButton*>(QStringLiteral("rbLatLong"))->isChecked()) << "a format picks latitude and longitude";
            Press(form, "rbLinesFull");
            Press(form, "rbSnapCoarse");
            EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("cbShowPoints"))->isEnabled());
            Press(form, "rbWhite");
        })
        .Click(QStringLiteral("btOK"));
    ASSERT_TRUE(ShowMapViewOptionsDlg(View.get()));
    script.Verify();
    EXPECT_TRUE(View->ShowGrid);
    EXPECT_EQ(View->GridType, gtFullLines);
    EXPECT_EQ(View->GridCoordSystem, mcWGS84);
    EXPECT_EQ(View->GridCoordDisplay, cdDecimalDegrees);
    EXPECT_EQ(View->SnapStyle, ssSnapToVisiblePoints);
    EXPECT_EQ(View->SnapMode, smCourse);
    EXPECT_EQ(View->Background.BrushColor, QColor(Qt::white));

    // Eastings and northings in NZTM; Cancel keeps what the view had, but the region is stored.
    script.ExpectForm(QStringLiteral("MapViewOptionsForm"))
        .Do([](TForm& form) {
            Press(form, "rbEastNorth");
            Pick(form, "cbGridSystem", NameOfCS(mcNZTM));
            Press(form, "rbSnapOff");
            Pick(form, "cbRegion", QStringLiteral("USA"));
        })
        .Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(ShowMapViewOptionsDlg(View.get()));
    EXPECT_EQ(View->GridCoordSystem, mcWGS84);
    EXPECT_EQ(View->SnapStyle, ssSnapToVisiblePoints);
    EXPECT_FALSE(gMetric);
    EXPECT_TRUE(GetDefaultHemisphere());
    EXPECT_EQ(GetConfigString(QStringLiteral("Hemisphere"), QString()), QStringLiteral("Northern"));

    script.ExpectForm(QStringLiteral("MapViewOptionsForm"))
        .Do([](TForm& form) {
            Press(form, "rbEastNorth");
            Pick(form, "cbGridSystem", NameOfCS(mcNZTM));
            Pick(form, "cbRegion", QStringLiteral("Australia and New Zealand"));
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowMapViewOptionsDlg(View.get()));
    script.Verify();
    EXPECT_EQ(View->GridCoordSystem, mcNZTM);
    EXPECT_TRUE(gMetric);
    EXPECT_FALSE(GetDefaultHemisphere());
    EXPECT_EQ(GetConfigString(QStringLiteral("DefRegion"), QString()), QStringLiteral("Australia and New Zealand"));
}

// Picking a loaded map: none loaded is an error; the one clicked is returned, Cancel none.
TEST_F(ViewDialogsTest, PickALoadedMap)
{
    auto empty = NewManager(0);
    try {
        ShowMapPickDialog(empty.get());
        ADD_FAILURE() << "no error";
    } catch (const EMapError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No maps loaded!"));
    }
    auto* home = new TMap(Manager.get());
    home->Description = QStringLiteral("Home");
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPickForm"))
        .Do([](TForm& form) {
            TListBox* list = List(form, "MapList");
            EXPECT_EQ(Items(list), (QStringList{QStringLiteral("Farm"), QStringLiteral("Home")}));
            ClickItem(list, 1);
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_EQ(ShowMapPickDialog(Manager.get()), home);
    script.ExpectForm(QStringLiteral("MapPickForm")).Click(QStringLiteral("btCancel"));
    EXPECT_EQ(ShowMapPickDialog(Manager.get()), nullptr);
    script.Verify();
}

// The options' hidden tools: Shift and a double click on "Auto" ask whether to draw bounding
// rectangles; Shift, Ctrl and a click on the coordinates box show "Fix Co-ords", which, once the
// relocation is confirmed, moves objects captured in AGD 84 but stored as WGS 84 to their WGS 84
// place, about 200 m north-east in south-eastern Australia; the question refused moves nothing.
TEST_F(ViewDialogsTest, HiddenToolsOfTheOptions)
{
    UseRegistrySettings();
    auto* station = new TMap(Manager.get());
    station->Description = QStringLiteral("Station");
    station->CoordSystem = mcWGS84;
    TMapLayer* bores = station->CreateLayer(station->CreateLayerGroup(QStringLiteral("Water")), QStringLiteral("Bores"));
    TMapObject* bore = PointObject(bores, 149.5, -35.5);
    TMapView view;
    view.SetManager(Manager.get());
    view.resize(401, 301);
    view.show();
    view.AddMap(station);
    ASSERT_TRUE(view.SetMapWindow(149, -35, 150, -36));
    Manager->DrawBoundingRects = false;

    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const auto showFix = [](TForm& form) {
        auto* box = form.findChild<QWidget*>(QStringLiteral("gbGridCoords"));
        ASSERT_TRUE(box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(box->width() - 6, box->height() - 6));
        auto* fix = form.findChild<QWidget*>(QStringLiteral("btFixCoords"));
        ASSERT_TRUE(fix);
        EXPECT_TRUE(fix->isVisible());
    };
    script.ExpectForm(QStringLiteral("MapViewOptionsForm"))
        .Do([&](TForm& form) {
            EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("btFixCoords"))->isVisible());
            script.ExpectMessage(QStringLiteral("Draw bounding rectangles around objects?")).Answer(mrYes);
            auto* autoChoice = form.findChild<QWidget*>(QStringLiteral("rbAuto"));
            QTest::keyPress(autoChoice, Qt::Key_Shift, Qt::ShiftModifier);
            QTest::mouseDClick(autoChoice, Qt::LeftButton, Qt::ShiftModifier, QPoint(6, autoChoice->height() / 2));
            QTest::keyRelease(autoChoice, Qt::Key_Shift, Qt::NoModifier);
            showFix(form);
            script.ExpectForm(QStringLiteral("MapExportLayersForm1")).Click(QStringLiteral("btCancel"));
            Press(form, "btFixCoords");
        })
        .Click(QStringLiteral("btCancel"));
    ShowMapViewOptionsDlg(&view);
    script.Verify();
    EXPECT_TRUE(Manager->DrawBoundingRects);
    EXPECT_EQ(bore->Point(0)->GetX(), 149.5) << "refused: nothing moved";
    EXPECT_EQ(bore->Point(0)->GetY(), -35.5);

    script.ExpectForm(QStringLiteral("MapViewOptionsForm"))
        .Do([&](TForm& form) {
            showFix(form);
            script.ExpectForm(QStringLiteral("MapExportLayersForm1")).Click(QStringLiteral("btOK"));
            Press(form, "btFixCoords");
        })
        .Click(QStringLiteral("btCancel"));
    ShowMapViewOptionsDlg(&view);
    script.Verify();
    const double north = (bore->Point(0)->GetY() + 35.5) * 111000;
    const double east = (bore->Point(0)->GetX() - 149.5) * 111000 * std::cos(35.5 * M_PI / 180);
    EXPECT_GT(north, 100) << north;
    EXPECT_LT(north, 300) << north;
    EXPECT_GT(east, 50) << east;
    EXPECT_LT(east, 300) << east;
    view.RemoveMap(station);
}

// Two overlapping paddocks under the mouse: the view asks which one is meant, each listed with its
// type, points, layer and area; a double click on the second row picks it, Cancel picks none.
TEST_F(ViewDialogsTest, ViewAsksWhichOverlappingObject)
{
    Polygon(Boundaries, {{10, 10}, {200, 10}, {200, 200}, {10, 200}});
    TMapLayer* fences = Farm->CreateLayer(Paddocks, QStringLiteral("Fences"));
    View->AddVisibleLayer(fences, true);
    Polygon(fences, {{50, 50}, {100, 50}, {100, 100}});
    const QPoint inBoth = Pixel(80, 60);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPickObjectForm"))
        .WithText(QStringLiteral("Overlapping Objects!"))
        .Do([&](TForm& form) {
            auto* grid = form.findChild<TkxCellGrid*>(QStringLiteral("sgObjects"));
            ASSERT_TRUE(grid);
            ASSERT_EQ(grid->RowCount(), 3);
            EXPECT_EQ(grid->Cells(0, 0) + QStringLiteral("|") + grid->Cells(3, 0), QStringLiteral("Object|Area"));
            QStringList rows;
            for (int row = 1; row < 3; ++row)
                rows << grid->Cells(0, row) + QStringLiteral(" ") + grid->Cells(1, row) + QStringLiteral(" ") + grid->Cells(2, row);
            rows.sort();
            EXPECT_EQ(rows, (QStringList{ObjectTypeToStr(otPolygon) + QStringLiteral(" 3 Fences"), ObjectTypeToStr(otPolygon) + QStringLiteral(" 4 Boundaries")}));
            EXPECT_EQ(grid->Row(), 1) << "the first object chosen at first";
            const QPoint second = grid->CellRect(0, 2).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, second);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, second);
        });
    const std::vector<TMapObject*> found = View->GetObjectsAtPt(nullptr, nullptr, inBoth.x(), inBoth.y());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(View->GetObjectAtPt(nullptr, nullptr, inBoth.x(), inBoth.y()), found[1]);
    script.ExpectForm(QStringLiteral("MapPickObjectForm")).Click(QStringLiteral("btCancel"));
    EXPECT_EQ(View->GetObjectAtPt(nullptr, nullptr, inBoth.x(), inBoth.y()), nullptr);
    script.Verify();
    EXPECT_EQ(UserPickObject({}), nullptr) << "no dialog for none";
}
