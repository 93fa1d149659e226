/*
 * Opens the map dialogs and works their controls with simulated mouse clicks and key presses, then
 * checks what reaches the caller, the stored settings and the data tables. A modal call returns
 * only when its dialog has closed, so each test first queues on a TTestScript what should happen
 * to the coming form, message or file dialog, and only then makes the call. Values seen inside the
 * dialog are copied into locals by the queued lambda and compared afterwards. Settings live under
 * one registry key that the tests share, so a test writes the keys it depends on before it opens
 * anything. The fixture-based tests also build maps or database rows and check that refused or
 * failed entries leave them as they were.
 */
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Map/Dialogs/MapCoordDialogs.h"
#include "src/Map/Dialogs/MapDataNewArea.h"
#include "src/Map/Dialogs/MapHierarchy.h"
#include "src/Map/Dialogs/MapPickZone.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/Model/dbMapLists.h"
#include "src/Map/Model/dbMapRecs.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Model/MapFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A null point stands for "the default spot". QPoint(0, 0) is also null, so a click on the very
// top left corner cannot be asked for; QPoint(0, 150), used for the zone map, is not null and is
// taken as given.
void Click(QWidget* widget, QPoint at = QPoint())
{
    // A fatal assertion returns from this helper alone. The test is marked as failed, but the
    // lambda that called Click carries on with its next step.
    ASSERT_TRUE(widget);
    // A radio button takes a click on its circle.
    const QPoint centre = qobject_cast<QRadioButton*>(widget) ? QPoint(8, widget->height() / 2) : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? centre : at);
}

// Types into an edit (or an editable combo's line) over what it held.
void Type(QWidget* widget, const QString& text)
{
    // As in Click, a null widget fails the test and ends only this helper.
    ASSERT_TRUE(widget);
    // For an editable combo the keys must go to its inner line edit, since that is the widget that
    // holds the text being typed. A combo without a line edit gets the keys itself.
    QWidget* target = widget;
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        target = combo->lineEdit();
    target->setFocus();
    // Select all and Delete empty the field before anything is typed. Calling Type with an empty
    // text therefore leaves an empty field, which the paddock test uses to provoke its "enter a
    // name" message.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, text);
}

// The settings of the dialogs in the test's own registry hive.
void UseRegistrySettings()
{
    // Four locations share one key, while the private settings get a subkey of their own. What is
    // written here outlasts a single test, so no test may count on a key being absent.
    for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
        SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\Brindell\\MapTests"));
    SetConfigDatabase(clPrivate, QStringLiteral("\\HKCU\\Software\\Brindell\\MapTests\\Private"));
}

// Looks a control up by its object name. It returns a value, so it can only use the non-fatal
// EXPECT: a missing control is reported by name and null is returned. Click and Type stop at null,
// but a direct call such as ->Text() on the result would not.
template <class T>
T* Find(TForm& form, const char* name)
{
    T* control = FindControl<T>(&form, QString::fromLatin1(name));
    EXPECT_TRUE(control) << name;
    return control;
}

} // namespace

// Clicks on the zone map pick the zone of the strip under the pointer; the edit shows it, typing a
// zone sets it, Cancel answers -1.
TEST(MapDialogs, ZonePickerByClicksAndTyping)
{
    UseRegistrySettings();
    // The region has to be stored before the dialog opens; the picture width and the zones 49 to
    // 56 expected below belong to this region's map.
    SetConfigString(QStringLiteral("DefRegion"), QStringLiteral("Australia and New Zealand"));
    TTestScript script;
    QStringList shown;
    script.ExpectForm(QStringLiteral("TPickZoneForm"))
        .Do([&](TForm& f) {
            auto* map = Find<TImage>(f, "imMap");
            EXPECT_EQ(map->Picture().width(), 520);
            // The places test the edges of the strips: 0 and 66 both lie in the first strip, zone
            // 49, 67 is the first pixel of zone 50, and 519 is the last pixel of the 520 wide
            // picture, in zone 56.
            for (int x : {0, 66, 67, 519}) {
                Click(map, QPoint(x, 150));
                shown << Find<TEdit>(f, "edZone")->Text();
            }
        })
        .Click(QStringLiteral("btOK"));
    // OK returns the zone of the last click, at 519, not that of an earlier one.
    EXPECT_EQ(MapPickZone::ShowPickZoneDlg(), 56);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("49"), QStringLiteral("49"), QStringLiteral("50"), QStringLiteral("56")}));

    script.ExpectForm(QStringLiteral("TPickZoneForm"))
        .Do([&](TForm& f) {
            // Typing must also move the up-down beside the edit, so that both hold the same zone
            // before OK is pressed.
            Type(Find<TEdit>(f, "edZone"), QStringLiteral("54"));
            EXPECT_EQ(Find<TUpDown>(f, "udZone")->Position(), 54);
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_EQ(MapPickZone::ShowPickZoneDlg(), 54);
    script.ExpectForm(QStringLiteral("TPickZoneForm")).Click(QStringLiteral("btCancel"));
    EXPECT_EQ(MapPickZone::ShowPickZoneDlg(), -1);

    // The Canadian map's zones fan out from the pole above it: below the pole is zone 15 (93 W).
    EXPECT_EQ(TPickZoneForm::ZoneAt(TPickZoneForm::rgCanada, 640, 319, 300), 15);
    // The same -1 that Cancel gives also tells that a place on the picture belongs to no zone.
    EXPECT_EQ(TPickZoneForm::ZoneAt(TPickZoneForm::rgUnitedStates, 600, 100, 100), -1);
}

// A latitude typed in decimal degrees is shown in degrees and minutes once the format changes, and
// the point typed reaches the caller in its system; on the grid page the caller's point shows in MGA.
TEST(MapDialogs, CoordinatesByTheirFormats)
{
    UseRegistrySettings();
    // Page 1 is the one with latitude and longitude; page 0, used further down, is the grid page.
    SetConfigInteger(QStringLiteral("GCF_Page"), 1);
    SetConfigInteger(QStringLiteral("MapCoordSysFormat"), 2);
    TTestScript script;
    QString latitude, longitude;
    script.ExpectForm(QStringLiteral("TMapGetCoordsForm"))
        .Do([&](TForm& f) {
            // South and east are down at first, each pair a group of its own, with the hints.
            EXPECT_TRUE(Find<TSpeedButton>(f, "sbSouth")->Down());
            EXPECT_FALSE(Find<TSpeedButton>(f, "sbNorth")->Down());
            EXPECT_TRUE(Find<TSpeedButton>(f, "sbEast")->Down());
            EXPECT_FALSE(Find<TSpeedButton>(f, "sbWest")->Down());
            EXPECT_EQ(Find<TSpeedButton>(f, "sbNorth")->Hint(), QStringLiteral("North of Equator"));
            EXPECT_EQ(Find<TSpeedButton>(f, "sbSouth")->Hint(), QStringLiteral("South of Equator"));
            EXPECT_EQ(Find<TEdit>(f, "edLongitude")->Hint(), QStringLiteral("Longitude is the West/East or Left/Right coordinate"));
            EXPECT_EQ(Find<TEdit>(f, "edLatitude")->Hint(), QStringLiteral("Latitude is the North/South or Top/Bottom coordinate"));
            // The latitude is typed without a sign. The South button that is down supplies it,
            // which is why 33.5 here comes back to the caller as -33.5, while 147.25 with East
            // down stays positive.
            Type(Find<TEdit>(f, "edLatitude"), QStringLiteral("33.5"));
            Type(Find<TEdit>(f, "edLongitude"), QStringLiteral("147.25"));
            // Changing the format rewrites the text already in both edits: 33.5 becomes 33 degrees
            // and 0.5 * 60 = 30 minutes, 147.25 becomes 147 degrees and 15 minutes. The texts must
            // be read after this step.
            Find<TComboBox>(f, "cbFormat")->UserSelect(gfDegreesDecimalMinutes);
            latitude = Find<TEdit>(f, "edLatitude")->Text();
            longitude = Find<TEdit>(f, "edLongitude")->Text();
            Click(Find<TButton>(f, "btOK"));
        });
    double x = 0, y = 0, zone = 0;
    // The lambda above runs inside this call, so latitude and longitude are filled only once it
    // has returned.
    ASSERT_TRUE(ShowMapGetCoordsDlg(mcWGS84, x, y, zone));
    EXPECT_EQ(latitude, QStringLiteral("33° 30.000000'"));
    EXPECT_EQ(longitude, QStringLiteral("147° 15.000000'"));
    EXPECT_NEAR(x, 147.25, 1e-9);
    EXPECT_NEAR(y, -33.5, 1e-9);
    // The page in use is still the stored one after OK, so the next opening would start there
    // again.
    EXPECT_EQ(GetConfigInteger(QStringLiteral("GCF_Page"), -1), 1);

    // Opened on the grid page with a point: MGA with one decimal; typed grid values come back.
    SetConfigInteger(QStringLiteral("GCF_Page"), 0);
    SetConfigInteger(QStringLiteral("MapGridCoordSys"), 1);
    double e = 0, n = 0, z = 0;
    // The expected easting and the base for the typed northing come from the same conversion the
    // library offers, so the check is about what the dialog shows and not about a fixed grid
    // number.
    ConvertCoords(mcWGS84, 147.25, -33.5, 0, mcMGA94, e, n, z);
    QString easting, zoneText;
    script.ExpectForm(QStringLiteral("TMapGetCoordsForm"))
        .Do([&](TForm& f) {
            easting = Find<TEdit>(f, "edEasting")->Text();
            zoneText = Find<TEdit>(f, "edZone")->Text();
            EXPECT_FALSE(Find<TGroupBox>(f, "gbPixel")->isVisible());
            // Adds 1000 m to the northing and leaves easting and zone alone, so the point should
            // move north only.
            Type(Find<TEdit>(f, "edNorthing"), QString::number(n + 1000, 'f', 1));
            Click(Find<TButton>(f, "btOK"));
        });
    // x and y still hold the point returned by the first dialog, 147.25 and -33.5, and serve here
    // as the point to open with.
    ASSERT_TRUE(ShowMapGetCoordsDlg(mcWGS84, x, y, zone));
    EXPECT_EQ(easting, QString::asprintf("%.1f", e));
    EXPECT_EQ(zoneText, QStringLiteral("55"));
    // Moving along grid north shifts the longitude slightly, because 147.25 lies a quarter of a
    // degree east of zone 55's central meridian at 147. Over 1000 m that is about 2.4 m, or some
    // 0.00003 degrees, which the tolerance of 0.0001 allows.
    EXPECT_NEAR(x, 147.25, 1e-4);
    // A degree of latitude is about 110900 m here, so 1000 m is roughly 0.00902 degrees and the
    // expected latitude about -33.49098.
    EXPECT_NEAR(y, -33.5 + 1000 / 110900.0, 1e-4);

    // Opened at 0, 0 the grid fields are empty; OK on them is a conversion error and the dialog stays.
    script.ExpectForm(QStringLiteral("TMapGetCoordsForm"))
        .Do([&](TForm& f) {
            EXPECT_EQ(Find<TEdit>(f, "edEasting")->Text(), QString());
            Click(Find<TButton>(f, "btOK"));
            EXPECT_TRUE(f.isVisible());
        })
        .Click(QStringLiteral("btCancel"));
    // The message appears while the form is still open, in the middle of the lambda above, yet its
    // answer has to be queued before the call that opens the form.
    script.ExpectMessage(QString()).Answer(mrOk);
    double x0 = 0, y0 = 0, z0 = 0;
    EXPECT_FALSE(ShowMapGetCoordsDlg(mcWGS84, x0, y0, z0));
    // Neither the refused OK nor Cancel may write to the caller's variables.
    EXPECT_EQ(x0, 0);

    // 0.25 degrees are 15 minutes and 10.5 / 3600 degrees are 10.5 seconds. Decoding the resulting
    // text with the same format must give the number back.
    EXPECT_EQ(GeoText(35.25 + 10.5 / 3600, false, gfDegreesMinutesSeconds), QStringLiteral("35° 15' 10.500\""));
    double d = 0;
    ASSERT_TRUE(DecodeGeoText(QStringLiteral("35° 15' 10.500\""), gfDegreesMinutesSeconds, d));
    EXPECT_NEAR(d, 35.25 + 10.5 / 3600, 1e-12);
    // An entry mask with its signs but no digits is refused; it must not be read as zero degrees,
    // which would be a valid place.
    EXPECT_FALSE(DecodeGeoText(QStringLiteral("  °  '"), gfDegreesDecimalMinutes, d));
}

// Opened on NZMG only NZMG and WGS 84 can be chosen; a click on a system's button chooses it.
TEST(MapDialogs, SystemChoiceAndSelector)
{
    UseRegistrySettings();
    TTestScript script;
    script.ExpectForm(QStringLiteral("TMapPickCoordSystemForm"))
        .Do([&](TForm& f) {
            // Collects the buttons that can be used, in the order of the name list, so the
            // comparison below checks both what is offered and what is withheld.
            QStringList offered;
            for (const char* name : {"rbAMG84", "rbMGA94", "rbNZMG", "rbGDA94", "rbWGS84"})
                if (Find<TRadioButton>(f, name)->isEnabled())
                    offered << QString::fromLatin1(name);
            EXPECT_EQ(offered, (QStringList{QStringLiteral("rbNZMG"), QStringLiteral("rbWGS84")}));
            EXPECT_EQ(Find<TRadioButton>(f, "rbNZMG")->Text(), QStringLiteral("NZMG (Recommended)"));
            EXPECT_TRUE(Find<TRadioButton>(f, "rbNZMG")->Checked());
            Click(Find<TRadioButton>(f, "rbWGS84"));
        })
        .Click(QStringLiteral("btOK"));
    // cs is both input and output: its value on entry decides which systems are enabled and which
    // button is checked.
    TMapCoordSystem cs = mcNZMG;
    ASSERT_TRUE(ShowCoordSystemSelectDlg(cs));
    EXPECT_EQ(cs, mcWGS84);
    // cs is now WGS 84 from the step before, and from there MGA 94 can be chosen, which the
    // opening on NZMG did not allow.
    script.ExpectForm(QStringLiteral("TMapPickCoordSystemForm")).Do([&](TForm& f) { Click(Find<TRadioButton>(f, "rbMGA94")); }).Click(QStringLiteral("btOK"));
    ASSERT_TRUE(ShowCoordSystemSelectDlg(cs));
    EXPECT_EQ(cs, mcMGA94);

    // The selector keeps its list position when cancelled.
    SetConfigInteger(QStringLiteral("MapGridCoordSys"), 1);
    // Picks list position 3 and then cancels. The call answers false, but the position is stored
    // all the same.
    script.ExpectForm(QStringLiteral("TMapPickCoordsForm1")).Do([&](TForm& f) { Find<TComboBox>(f, "cbSystem")->UserSelect(3); }).Click(QStringLiteral("btCancel"));
    double zone = 0;
    EXPECT_FALSE(MapPickCoordsSystem::ShowPickZoneDlg(cs, zone, {}));
    EXPECT_EQ(GetConfigInteger(QStringLiteral("MapGridCoordSys"), -1), 3);
    script.ExpectForm(QStringLiteral("TMapPickCoordsForm1"))
        .Do([&](TForm& f) {
            // The combo is not touched in this opening; UTM is there because position 3 was kept
            // from the cancelled one.
            EXPECT_EQ(Find<TComboBox>(f, "cbSystem")->Text(), QStringLiteral("UTM"));
            Type(Find<TEdit>(f, "edZone"), QStringLiteral("55"));
        })
        .Click(QStringLiteral("btOK"));
    ASSERT_TRUE(MapPickCoordsSystem::ShowPickZoneDlg(cs, zone, {}));
    EXPECT_EQ(cs, mcUTM);
    EXPECT_EQ(zone, 55);

    // The window entry: Enter moves on, the window is refused when it has no width.
    script.ExpectForm(QStringLiteral("TMapCoordEntryForm"))
        .Do([&](TForm& f) {
            // A width of zero is set first and stays while the other fields are filled, so the
            // first OK below must fail on the width alone.
            Type(Find<TEdit>(f, "edWidth"), QStringLiteral("0"));
            Find<TEdit>(f, "edNorthing")->setFocus();
            // Return must move the focus from northing to easting and must not act as OK, hence
            // the check that the form is still visible.
            QTest::keyClick(Find<TEdit>(f, "edNorthing"), Qt::Key_Return);
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(f.focusWidget(), Find<TEdit>(f, "edEasting")) << "Enter moves to the next field, not " << f.focusWidget()->objectName().toStdString();
            Type(Find<TEdit>(f, "edNorthing"), QStringLiteral("-33.5"));
            Type(Find<TEdit>(f, "edEasting"), QStringLiteral("147.2"));
            // With the width at zero, north would equal south. The dialog shows the message queued
            // below and stays open, and the same entry goes through once the width is changed.
            Click(Find<TButton>(f, "btOK"));
            EXPECT_TRUE(f.isVisible());
            Type(Find<TEdit>(f, "edWidth"), QStringLiteral("0.02"));
            Click(Find<TButton>(f, "btOK"));
        });
    script.ExpectMessage(QStringLiteral("North must be a larger value than South")).Answer(mrOk);
    TMapRect r;
    ASSERT_TRUE(MapCoordEntryDialog(r));
    // The typed point is the south-west corner, and the window extends from it by half the typed
    // width: 0.02 / 2 = 0.01, giving an east of 147.21 and a north of -33.49.
    EXPECT_DOUBLE_EQ(r.West, 147.2);
    EXPECT_DOUBLE_EQ(r.East, 147.21);
    EXPECT_DOUBLE_EQ(r.South, -33.5);
    EXPECT_DOUBLE_EQ(r.North, -33.49);
}

using MapHierarchyTest = MapFixture;

TEST_F(MapHierarchyTest, TreesOfTheLoadedMaps)
{
    UseRegistrySettings();
    TMapRect empty;
    // A cleared rectangle holds no valid bounds, and its text says so instead of showing numbers.
    ClearBoundRect(empty);
    EXPECT_EQ(HierarchyBoundsText(empty), QStringLiteral("   (BOUNDS INVALID)"));
    // The arguments are west, north, east and south. The text names the south-west corner, south
    // first, so -31 comes before 100.
    EXPECT_EQ(HierarchyBoundsText(MapRect(100, -30, 102, -31)), QStringLiteral("   (-31.000N 100.000E   H: 2.000  W: 1.000)"));

    auto manager = NewManager();
    // The map is handed to the manager, and the objects below to their layer, so the test deletes
    // none of them itself.
    auto* map = new TMap(manager.get());
    map->Description = QStringLiteral("Home farm");
    TMapLayer* layer = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Samples")), QStringLiteral("Soil samples"));
    // 120 points are well over the number the tree lists at first, so both the shortened and the
    // full listing can be checked.
    for (int i = 0; i < 120; ++i)
        new TMapPoint(new TMapObject(layer, otPoint), 147 + i * 0.001, -33, 0);
    TMapHierarchyForm* form = MapShowHeirarchy(manager.get());
    ASSERT_TRUE(form);
    // Searches the tree anew on each use, since switching an option changes the nodes below the
    // layer and a pointer kept from before might no longer hold. Outline items are numbered from
    // 1; null means no layer node was found.
    const auto layerNode = [form] {
        TMultiOutline* tree = form->TheMap;
        for (int i = 1; i <= tree->ItemCount(); ++i)
            if (tree->Items(i)->Text().startsWith(QStringLiteral("Soil samples")))
                return tree->Items(i);
        return static_cast<TOutlineNode*>(nullptr);
    };
    ASSERT_TRUE(layerNode());
    // The shortened list holds 51 objects, at 0 to 50, and one last node at 51 with the "more than
    // 50" note.
    EXPECT_EQ(layerNode()->ChildCount(), 52);
    EXPECT_EQ(layerNode()->Child(51)->Text(), QStringLiteral("...more than 50"));
    EXPECT_TRUE(layerNode()->Child(0)->Text().startsWith(QStringLiteral("Point    ID#")));
    Click(form->cbShowAllObjects);
    // With all objects shown the note is gone and each of the 120 points has a node of its own.
    EXPECT_EQ(layerNode()->ChildCount(), 120);
    Click(form->ShowBoundRects);
    EXPECT_TRUE(layerNode()->Text().contains(QStringLiteral("(-33.000N 147.000E")));

    // Delete Object on an object node, answered Yes: the object leaves the layer.
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Delete selected object?")).Answer(mrYes);
    // The layer is opened before a child is picked, as the menu command works on the node selected
    // in the tree.
    layerNode()->Expand();
    TOutlineNode* objectNode = layerNode()->Child(3);
    form->TheMap->SetSelectedItem(objectNode->GetIndex());
    form->MapMenu->Items()->Find(QStringLiteral("Delete Object"))->Click();
    // The node stays in the tree with a new text while its object is removed from the layer, so
    // objectNode can still be read here and stays selected for the second attempt.
    EXPECT_EQ(objectNode->Text(), QStringLiteral("(Deleted)"));
    EXPECT_EQ(layer->Objects.Count(), 119);
    // The same node again: there is no object left to delete.
    EXPECT_THROW(form->DeleteObject1Click(), Exception);
    // Closing only hides the form. It is still read below for its panel width, and the test
    // deletes it at the end.
    Click(form->CloseIt);
    EXPECT_FALSE(form->isVisible());
    // Its place is kept; a panel width past the window leaves the maps tree room when it opens again.
    EXPECT_EQ(GetConfigInteger(QStringLiteral("MH_LPW"), -1), form->LeftPanel->Width());
    // Stores a width far beyond any usual window, so a second form has to limit what it reads
    // instead of applying it as it stands.
    SetConfigInteger(QStringLiteral("MH_LPW"), 5000);
    {
        TMapHierarchyForm again(manager.get());
        EXPECT_LT(again.LeftPanel->Width(), again.ClientWidth());
    }
    // The manager goes first, while the hidden form that showed its maps still exists. Destroying
    // the form must therefore not rely on the manager.
    manager.reset();
    delete form;
}

// The new farm and paddock dialog, typed as a person does, on both engines.
using MapNewAreaTest = MapFixture;

TEST_F(MapNewAreaTest, FarmsAndPaddocksTyped)
{
    UseRegistrySettings();
    auto manager = NewManager();
    const QString data = AliasA + QStringLiteral("Data");
    // Row counts before and after each dialog show whether a refused entry left anything behind.
    const auto count = [&](const char* table) { return MapSQLScalar(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(table), -1, MapNoClient, data); };
    {
        // Seeds two farms, North (11) without paddocks and Farm A (12) with the paddock North
        // (21). The name North occurs as a farm and as a paddock, so a lookup that mixes the two
        // up would show.
        const TParams g = MapParams({{"ID", 11}, {"Grp", QStringLiteral("North")}});
        MapExecSQL(QStringLiteral("INSERT INTO DataGroups (GroupID, [Group]) VALUES (:ID, :Grp)"), MapNoClient, data, &g);
        const TParams f = MapParams({{"ID", 12}, {"Grp", QStringLiteral("Farm A")}});
        MapExecSQL(QStringLiteral("INSERT INTO DataGroups (GroupID, [Group]) VALUES (:ID, :Grp)"), MapNoClient, data, &f);
        const TParams a = MapParams({{"ID", 21}, {"Grp", QStringLiteral("Farm A")}, {"Area", QStringLiteral("North")}, {"G", 12}});
        MapExecSQL(QStringLiteral("INSERT INTO DataAreas (AreaID, [Group], Area, GroupID) VALUES (:ID, :Grp, :Area, :G)"), MapNoClient, data, &a);
    }
    TTestScript script;
    script.ExpectForm(QStringLiteral("TMapDataNewAreaForm"))
        .Do([&](TForm& f) {
            EXPECT_EQ(Find<TComboBox>(f, "cbFarm")->Items().Count(), 2);
            // Typed in lower case, the name must find the stored farm North: the caller gets the
            // stored spelling, and the new paddock Gate carries group 11.
            Type(Find<TComboBox>(f, "cbFarm"), QStringLiteral("north"));
            Type(Find<TEdit>(f, "edPaddock"), QStringLiteral("Gate"));
            Click(Find<TButton>(f, "btOK"));
        });
    QString group, area;
    ASSERT_TRUE(ShowMapDataNewAreaDlg(group, area, manager.get()));
    EXPECT_EQ(group, QStringLiteral("North"));
    EXPECT_EQ(area, QStringLiteral("Gate"));
    EXPECT_EQ(count("DataGroups"), 2) << "the farm north is North";
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT GroupID FROM DataAreas WHERE Area='Gate'"), -1, MapNoClient, data), 11);

    // A pair that exists in other letter case is refused and adds nothing; the dialog stays open.
    script.ExpectForm(QStringLiteral("TMapDataNewAreaForm"))
        .Do([&](TForm& f) {
            Type(Find<TComboBox>(f, "cbFarm"), QStringLiteral("farm a"));
            Type(Find<TEdit>(f, "edPaddock"), QStringLiteral("NORTH"));
            Click(Find<TButton>(f, "btOK"));
            EXPECT_TRUE(f.isVisible());
            // Typing nothing clears the paddock left from the refused try, so the second OK meets
            // an empty name and gets a message of its own.
            Type(Find<TEdit>(f, "edPaddock"), QString());
            Click(Find<TButton>(f, "btOK"));
            EXPECT_TRUE(f.isVisible());
        })
        .Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("Please enter a paddock name first!")).Answer(mrOk);
    // Both strings start with values the dialog never shows, so any write to them on Cancel would
    // be noticed.
    QString keptGroup = QStringLiteral("Given farm"), keptArea = QStringLiteral("Given paddock");
    EXPECT_FALSE(ShowMapDataNewAreaDlg(keptGroup, keptArea, manager.get()));
    EXPECT_EQ(keptGroup, QStringLiteral("Given farm"));
    EXPECT_EQ(keptArea, QStringLiteral("Given paddock"));
    // Guards the call to last() below, which needs a list with at least one entry.
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_TRUE(Messages.last().contains(QStringLiteral("Farm / Paddock already exists!"))) << Messages.last().toStdString();
    // The two rows are the seeded North and the Gate added by the first dialog.
    EXPECT_EQ(count("DataAreas"), 2);

    // A new farm whose paddock cannot be stored is not stored either.
    {
        // While this object lives, an insert into DataAreas fails with "disk full". The fault is
        // confined to the block, so the same farm and paddock can be stored right after it.
        TestSupport::TInjectedFault fault(data, {QStringLiteral("DataAreas"), TestSupport::TWriteKind::Insert, 1, 1, QString(), QStringLiteral("disk full")});
        script.ExpectForm(QStringLiteral("TMapDataNewAreaForm"))
            .Do([&](TForm& f) {
                Type(Find<TComboBox>(f, "cbFarm"), QStringLiteral("Ridge"));
                Type(Find<TEdit>(f, "edPaddock"), QStringLiteral("Top"));
                Click(Find<TButton>(f, "btOK"));
                EXPECT_TRUE(f.isVisible());
            })
            .Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(ShowMapDataNewAreaDlg(group, area, manager.get()));
    }
    EXPECT_TRUE(Messages.last().contains(QStringLiteral("disk full"))) << Messages.last().toStdString();
    // The count is still 2, so Ridge did not remain as a farm without a paddock.
    EXPECT_EQ(count("DataGroups"), 2);
    EXPECT_EQ(count("DataAreas"), 2);

    script.ExpectForm(QStringLiteral("TMapDataNewAreaForm"))
        .Do([&](TForm& f) {
            Type(Find<TComboBox>(f, "cbFarm"), QStringLiteral("Ridge"));
            Type(Find<TEdit>(f, "edPaddock"), QStringLiteral("Top"));
        })
        .Click(QStringLiteral("btOK"));
    ASSERT_TRUE(ShowMapDataNewAreaDlg(group, area, manager.get()));
    EXPECT_EQ(count("DataGroups"), 3);
    // The join proves more than two counts would: the paddock Top has to carry the GroupID that
    // the new farm Ridge was given.
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT Count(*) FROM DataAreas INNER JOIN DataGroups ON DataAreas.GroupID = DataGroups.GroupID "
                                          "WHERE DataGroups.[Group]='Ridge' AND Area='Top'"),
                           -1, MapNoClient, data),
              1);
}

// With the library's manager the pick lists of data sets and snapshots read the records module's
// queries, filtered to the group and year and left unfiltered, and the new farm and paddock go in
// through the lists module's datasets, which stamp the client number the data connection carries.
TEST_F(MapNewAreaTest, TheLibrarysManagerGoesThroughItsDataModules)
{
    UseRegistrySettings();
    const QString data = AliasA + QStringLiteral("Data");
    // This test works on the shared MapManager, not on one of its own, so the names set on it here
    // must be cleared again for the tests that follow.
    MapManager->SetDatabaseName(AliasA);
    // The host's connection to the data database, as the program's lists module has one.
    const QString dataConnection = data + QStringLiteral("Host");
    auto host = std::make_unique<TkxDatabase>();
    host->SetAliasName(data);
    host->SetDatabaseName(dataConnection);
    host->SetLoginPrompt(false);
    host->Open();
    // The manager is given only the name of the connection. The later check that
    // GetMapDataDatabase returns the host object itself confirms that the open connection is found
    // by name and no second one is made.
    MapManager->SetDataDatabaseName(dataConnection);
    TkxDatabase* connection = MapManager->GetMapDataDatabase();
    ASSERT_NE(connection, nullptr);
    // With the filter active, rows added through this connection are stamped with ClientID 23,
    // which the last two checks read back.
    connection->SetFilterIDFieldName(QStringLiteral("ClientID"));
    connection->SetFilterID(23);
    connection->SetFilterIDActive(true);
    // Puts the shared state back in its destructor, so that a failed assertion further down, which
    // leaves the test early, restores it too. It is declared after host and is thus destroyed
    // before it, while the connection still exists. The datasets are closed before the database
    // names are cleared.
    struct TRestore {
        TkxDatabase* Connection;
        ~TRestore()
        {
            Connection->SetFilterIDActive(false);
            for (TDataSet* set : std::initializer_list<TDataSet*>{MapLists->DataGroups, MapLists->DataAreas, MapRecs->DatasetsQuery, MapRecs->SnapshotsQuery})
                CloseTb(set);
            MapManager->SetDatabaseName(QString());
            MapManager->SetDataDatabaseName(QString());
        }
    } restore{connection};
    ASSERT_EQ(connection, host.get());
    // Only rows 5 and 7 match the group Home and the year 2020: row 6 has another year and row 8
    // another farm.
    for (const char* row : {"(5, 'Yield 2020', 'Home', 'North', '2020')", "(6, 'Yield 2021', 'Home', 'North', '2021')",
                            "(7, 'Protein 2020', 'Home', 'South', '2020')", "(8, 'Yield 2020', 'Ridge', 'Top', '2020')"})
        MapSQLExec(QStringLiteral("INSERT INTO MapDataSets (DatasetID, Description, [Group], Area, [Year]) VALUES ") + QLatin1String(row), {}, data);
    // A snapshot has no group or year here and is judged by its data set: 41 belongs to set 7,
    // Home in 2020, and is listed; 42 belongs to set 6 of 2021 and is left out.
    MapSQLExec(QStringLiteral("INSERT INTO MapDataSnapshots (SnapshotID, DatasetID, Description) VALUES (41, 7, 'Protein circles')"), {}, data);
    MapSQLExec(QStringLiteral("INSERT INTO MapDataSnapshots (SnapshotID, DatasetID, Description) VALUES (42, 6, 'Yield path')"), {}, data);

    TComboBox combo;
    FillMapDatasets(&combo, QStringLiteral("Home"), QStringLiteral("2020"));
    ASSERT_EQ(combo.Items().Count(), 2);
    // Each item carries its DatasetID as its object. Yield 2020 (5) comes before Protein 2020 (7),
    // so the list is not sorted by description.
    EXPECT_EQ(ObjToInt(combo.Items().Objects(0)), 5);
    EXPECT_EQ(ObjToInt(combo.Items().Objects(1)), 7);
    // The query is shared, so a filter left on would hide rows from its next user.
    EXPECT_FALSE(MapRecs->DatasetsQuery->Filtered());
    FillMapSnapshots(&combo, QStringLiteral("Home"), QStringLiteral("2020"));
    ASSERT_EQ(combo.Items().Count(), 1);
    EXPECT_EQ(combo.Items().Strings(0), QStringLiteral("Protein circles"));
    EXPECT_EQ(ObjToInt(combo.Items().Objects(0)), 41);
    // The quote would end a text literal early if the name were put into the filter expression
    // unescaped. No such farm exists, so an empty list is right and an exception is not.
    FillMapDatasets(&combo, QStringLiteral("O'Brien"), QStringLiteral("2020"));
    EXPECT_EQ(combo.Items().Count(), 0) << "a group with a quote is a value of the filter";

    TTestScript script;
    script.ExpectForm(QStringLiteral("TMapDataNewAreaForm"))
        .Do([&](TForm& f) {
            Type(Find<TComboBox>(f, "cbFarm"), QStringLiteral("Creek"));
            Type(Find<TEdit>(f, "edPaddock"), QStringLiteral("Flat"));
        })
        .Click(QStringLiteral("btOK"));
    QString group, area;
    // No manager is passed, so the dialog uses the library's own, with the connection set up
    // above.
    ASSERT_TRUE(ShowMapDataNewAreaDlg(group, area));
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT ClientID FROM DataGroups WHERE [Group]='Creek'"), -1, MapNoClient, data), 23);
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT ClientID FROM DataAreas WHERE Area='Flat'"), -1, MapNoClient, data), 23);
}

TEST_F(MapNewAreaTest, DataFixesRunOnce)
{
    UseRegistrySettings();
    auto manager = NewManager();
    const QString data = AliasA + QStringLiteral("Data");
    // Reads without a WHERE clause, which works because this test puts a single row into
    // MapDataSets.
    const auto area = [&] { return MapSQLScalar(QStringLiteral("SELECT TotalDataArea FROM MapDataSets"), -1, MapNoClient, data); };
    // The run-once marks are kept in the private settings and could still be set from an earlier
    // run, in which case the fixes would be skipped.
    for (const char* key : {"$FixMTArea", "$FixVRTCmt", "$NewPalettes"})
        SetPrivateConfigBoolean(QString::fromLatin1(key), false);
    const auto insert = [&] {
        MapExecSQL(QStringLiteral("INSERT INTO MapDataSets (DataSetID, ImportCode, TotalDataArea, TotalDataUnits) VALUES (1, 'MTB', 5, 6)"), MapNoClient,
                   data);
    };
    insert();
    // A palette file shipped beside the program is loaded once, under its name.
    const QString program = TempFile(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(program));
    {
        QFile palette(program + QStringLiteral("/White To Blue.zcp"));
        ASSERT_TRUE(palette.open(QIODevice::WriteOnly));
        // The file itself contains no description. "White To Blue", under which the palette is
        // looked up below, can only come from the file name.
        palette.write("$zoCarterPalette\r\nVersion=768\r\nSize=256\r\nRGB=0,255,255,255\r\nRGB=255,0,0,255\r\n\r\n");
    }
    const auto palettes = [&] { return Scalar(QStringLiteral("SELECT COUNT(*) FROM MapPalettes WHERE Description='White To Blue'")); };
    DoMappingFudges(manager.get(), program);
    EXPECT_EQ(palettes(), 1);
    // The first run sets the area of the inserted row from 5 to 0 and marks the fix as done.
    EXPECT_EQ(area(), 0);
    EXPECT_TRUE(GetPrivateConfigBoolean(QStringLiteral("$FixMTArea"), false));
    EXPECT_TRUE(GetPrivateConfigBoolean(QStringLiteral("$NewPalettes"), false));
    // Puts the old value back, so a second run of the fix would show as a 0. With the mark set the
    // 5 must stay, and the palette must not be added twice.
    MapExecSQL(QStringLiteral("UPDATE MapDataSets SET TotalDataArea=5"), MapNoClient, data);
    DoMappingFudges(manager.get(), program);
    EXPECT_EQ(area(), 5) << "each fix runs once";
    EXPECT_EQ(palettes(), 1);
    // Clears the mark of one fix only; the others stay done.
    SetPrivateConfigBoolean(QStringLiteral("$FixMTArea"), false);
    DoMappingFudges(manager.get(), TempFile(QStringLiteral("program")));
    EXPECT_EQ(area(), 0) << "a cleared key runs its fix again";
}

// The file dialog starts in the folder last chosen and keeps a filter set by its caller for "@".
TEST(MapDialogs, FileDialogRemembersItsFolder)
{
    UseRegistrySettings();
    TestSupport::TempFolder folder;
    SetConfigString(QStringLiteral("MA_LastPath"), QString());
    TOpenDialog dialog(nullptr, QStringLiteral("OpenDialog1"));
    TTestScript script;
    // The answer is a full file path, but only its folder is to be remembered, as the check of
    // MA_LastPath shows.
    script.ExpectOpenFile().Answer(folder.File(QStringLiteral("north.shp")));
    EXPECT_TRUE(DialogExecute(dialog, QStringLiteral("Shape files (*.shp)|*.shp")));
    EXPECT_EQ(GetConfigString(QStringLiteral("MA_LastPath"), QString()), QFileInfo(folder.Path()).absoluteFilePath());
    // The filter passed to DialogExecute holds only for that call; afterwards the dialog has its
    // own filter again.
    EXPECT_EQ(dialog.Filter(), QStringLiteral("All files (*.*)|*.*"));

    dialog.SetFilter(QStringLiteral("Images|*.bmp"));
    QString seenFilter, seenFolder;
    // The filter and folder in use have to be read while the dialog is open, hence a handler
    // instead of a plain answer. It then cancels, and the call returns false.
    script.ExpectOpenFile().Handle([&](TModalRequest&) {
        seenFilter = dialog.Filter();
        seenFolder = dialog.InitialDir();
        return mrCancel;
    });
    EXPECT_FALSE(DialogExecute(dialog, QStringLiteral("@")));
    EXPECT_EQ(seenFilter, QStringLiteral("Images|*.bmp"));
    // The folder comes from the file chosen in the first call, through the stored setting.
    EXPECT_EQ(seenFolder, QFileInfo(folder.Path()).absoluteFilePath());
    EXPECT_EQ(dialog.Filter(), QStringLiteral("Images|*.bmp"));

    script.ExpectOpenFile().Handle([&](TModalRequest&) {
        seenFilter = dialog.Filter();
        return mrCancel;
    });
    DialogExecute(dialog, QStringLiteral("Text (*.txt)|*.txt"));
    // A filter given by the caller gets an entry for all files added at its end, whereas the
    // dialog's own filter, used with "@", was shown unchanged.
    EXPECT_EQ(seenFilter, QStringLiteral("Text (*.txt)|*.txt|All Files (*.*)|*.*"));

    QImage picture;
    try {
        // A missing file must end in an exception naming the full path; reaching the line after
        // this call is itself a failure.
        LoadBitmap(folder.File(QStringLiteral("gone.jpg")), picture);
        ADD_FAILURE() << "a missing file is refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("File \"%1\" not found - unable to load your image.").arg(folder.File(QStringLiteral("gone.jpg"))));
    }
    QImage green(8, 6, QImage::Format_RGB32);
    green.fill(Qt::green);
    // The upper case extension checks that the file type is recognised whatever its letter case.
    // Only sizes are compared, since JPEG is lossy and need not give back the exact colours.
    for (const char* name : {"pic.JPG", "pic.bmp"}) {
        const QString file = folder.File(QString::fromLatin1(name));
        ASSERT_TRUE(SaveBitmap(file, green));
        QImage back;
        LoadBitmap(file, back);
        EXPECT_EQ(back.size(), green.size()) << name;
    }
}

// The pixel variant shows its pixel place and gives back the one typed there with the point.
TEST(MapDialogs, CoordinatesWithAPixelPlace)
{
    UseRegistrySettings();
    // Opens on the grid page, so the point makes the trip to MGA and back even though only a pixel
    // value is typed.
    SetConfigInteger(QStringLiteral("GCF_Page"), 0);
    SetConfigInteger(QStringLiteral("MapGridCoordSys"), 1);
    TTestScript script;
    script.ExpectForm(QStringLiteral("TMapGetCoordsForm"))
        .Do([&](TForm& f) {
            EXPECT_TRUE(Find<TGroupBox>(f, "gbPixel")->isVisible());
            EXPECT_EQ(Find<TEdit>(f, "edPixelX")->Text(), QStringLiteral("10"));
            // The up-down's limit is the picture height of 300 passed in the call below.
            EXPECT_EQ(Find<TUpDown>(f, "udPixelY")->Max(), 300);
            Type(Find<TEdit>(f, "edPixelX"), QStringLiteral("15"));
            Click(Find<TButton>(f, "btOK"));
        });
    int px = 10, py = 20;
    double x = 147.25, y = -33.5, zone = 0;
    ASSERT_TRUE(ShowMapGetPixelCoordsDlg(mcWGS84, px, py, 400, 300, x, y, zone));
    // px and py go in and come out: the typed 15 replaces 10, and the untouched 20 is returned as
    // it was.
    EXPECT_EQ(px, 15);
    EXPECT_EQ(py, 20);
    // The grid fields show one decimal, so rounding moves the point by at most 0.05 m on each
    // axis, about 0.0000005 degrees, well within the tolerance.
    EXPECT_NEAR(x, 147.25, 1e-5);
    EXPECT_NEAR(y, -33.5, 1e-5);
}
