#include "tests/Map/View/ViewFixture.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Dialogs/MapAssignStyle.h"
#include "src/Map/Dialogs/MapWaypoints.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Shared/NTRegistry.h"
#include "tests/Map/Dialogs/DialogDriving.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

using WaypointsTest = ViewFixture;
using AssignStyleTest = ViewFixture;

TObject* Attach(TMapObject* object)
{
    return reinterpret_cast<TObject*>(object);
}

TMapObject* WaypointOn(TMapLayer* layer, double longitude, double latitude)
{
    auto* object = new TMapObject(layer, otPoint);
    new TMapPoint(object, longitude, latitude, 0);
    object->UpdateBounds();
    object->Tag = 1;
    return object;
}

} // namespace

// The text for a receiver: the header alone for an empty list; a name with a comma inside its quotes
// as it stands; nine decimals with a point, whatever the user's decimal separator; an entry whose object is gone is dropped from the list,
// one whose object has no point is left out of the text but kept.
TEST_F(WaypointsTest, TextForTheReceiver)
{
    TStringList waypoints, output;
    output.Add(QStringLiteral("left over"));
    WaypointsToText(waypoints, output);
    EXPECT_EQ(output.ToQStringList(), QStringList({"Waypoint,Longitude,Latitude"}));

    auto* empty = new TMapObject(Boundaries, otPoint);
    waypoints.AddObject(QStringLiteral("Gate, north"), Attach(WaypointOn(Boundaries, 147.5, -35.25)));
    waypoints.AddObject(QStringLiteral("Lost"), nullptr);
    waypoints.AddObject(QStringLiteral("Nowhere"), Attach(empty));
    waypoints.AddObject(QStringLiteral("Trough 2"), Attach(WaypointOn(Boundaries, -0.000000001, 12.123456789)));
    // A user's decimal comma would split the numbers of the comma-separated text.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    WaypointsToText(waypoints, output);
    ResetFormatSettings();
    EXPECT_EQ(output.ToQStringList(), QStringList({"Waypoint,Longitude,Latitude", "\"Gate, north\",147.500000000,-35.250000000",
                                                   "\"Trough 2\",-0.000000001,12.123456789"}));
    EXPECT_EQ(waypoints.ToQStringList(), QStringList({"Gate, north", "Nowhere", "Trough 2"}));
}

// Received waypoints all new are added without a question: labelled points of Tag 1 at their
// longitude and latitude, in the list under their names. Received again with one moved and one on
// another layer, the user is asked with the counts; No changes nothing, Yes moves both (nothing added
// to the layer for them) and adds the new one.
TEST_F(WaypointsTest, ReceivedWaypointsMerged)
{
    TStringList waypoints;
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    ASSERT_TRUE(TransferWayPointsToMapObjects(
        waypoints, {TGPSWaypoint::Make(QStringLiteral("Bore"), -35.1, 147.2), TGPSWaypoint::Make(QStringLiteral("Gate"), -35.2, 147.3)},
        Boundaries));
    ASSERT_EQ(waypoints.Count(), 2);
    EXPECT_EQ(Messages, QStringList({"2 waypoints downloaded."}));
    TMapObject* bore = reinterpret_cast<TMapObject*>(waypoints.Objects(0));
    ASSERT_TRUE(bore);
    EXPECT_EQ(bore->Layer(), Boundaries);
    EXPECT_EQ(bore->ObjectType(), otPoint);
    EXPECT_EQ(bore->Tag, 1);
    EXPECT_EQ(XY(bore), TPointsXY({{147.2, -35.1}}));
    EXPECT_EQ(bore->Style().LineColor, 0xFF0000u);
    EXPECT_EQ(bore->Style().FillStyle, mfTransparentChar);
    TMapObject* label = Boundaries->FindObjectID(bore->ExtraID);
    ASSERT_TRUE(label) << "the label is on the layer";
    EXPECT_EQ(label->ObjectType(), otLabel);
    EXPECT_EQ(label->GetText(), QStringLiteral("Bore"));
    EXPECT_EQ(label->ExtraID, bore->GetID());
    EXPECT_EQ(label->Style().FontColor, 0x0000FFu);
    EXPECT_EQ(label->Style().FontHeight, 8);
    EXPECT_EQ(XY(label), TPointsXY({{147.2, -35.1}}));
    const int objects = Boundaries->Objects.Count();
    EXPECT_EQ(objects, 4);

    TMapLayer* tracks = Farm->CreateLayer(Paddocks, QStringLiteral("Tracks"));
    waypoints.AddObject(QStringLiteral("Shed"), Attach(WaypointOn(tracks, 147.0, -35.0)));
    const std::vector<TGPSWaypoint> again = {TGPSWaypoint::Make(QStringLiteral("Bore"), -35.5, 147.5),
                                             TGPSWaypoint::Make(QStringLiteral("Shed"), -35.6, 147.6),
                                             TGPSWaypoint::Make(QStringLiteral("Dam"), -35.7, 147.7)};
    const QString question = QStringLiteral("Out of the 3 waypoints received, there are:\r\n\r\n1 point(s) that will be added to layer "
                                            "\"Boundaries\", \r\n\r\n2 point(s) already exist (1 are on a different layer) and will have "
                                            "their coordinates updated.\r\n\r\nIf you want all the waypoints to be added to the one layer, "
                                            "ensure that other layers \r\nwith waypoints of the same name are hidden before importing "
                                            "these waypoints.\r\n\r\nProceed?\r\n\r\n");
    QString asked;
    script.ExpectMessage(QStringLiteral("Out of the 3 waypoints")).Handle([&](TModalRequest& r) {
        asked = r.Text;
        EXPECT_EQ(r.Caption, QStringLiteral("Waypoints Downloaded!"));
        return mrNo;
    });
    EXPECT_FALSE(TransferWayPointsToMapObjects(waypoints, again, Boundaries));
    EXPECT_EQ(asked, question);
    EXPECT_EQ(XY(bore), TPointsXY({{147.2, -35.1}})) << "No changes nothing";
    EXPECT_EQ(Boundaries->Objects.Count(), objects);
    EXPECT_EQ(waypoints.Count(), 3);

    script.ExpectMessage(QStringLiteral("Out of the 3 waypoints")).Answer(mrYes);
    EXPECT_TRUE(TransferWayPointsToMapObjects(waypoints, again, Boundaries));
    EXPECT_EQ(XY(bore), TPointsXY({{147.5, -35.5}}));
    EXPECT_EQ(XY(reinterpret_cast<TMapObject*>(waypoints.Objects(2))), TPointsXY({{147.6, -35.6}})) << "moved on its own layer";
    EXPECT_EQ(tracks->Objects.Count(), 1);
    EXPECT_EQ(Boundaries->Objects.Count(), objects + 2) << "only the new one (and its label) added";
    EXPECT_EQ(waypoints.ToQStringList(), QStringList({"Bore", "Gate", "Shed", "Dam"}));
    EXPECT_EQ(Messages, QStringList({"2 waypoints downloaded.", "3 waypoints downloaded."}));
    script.Verify();
}

// The prefix of new waypoints: "WPT" until set; OK stores what was typed, Cancel keeps what was
// stored, and a prefix emptied on OK is the default again.
TEST_F(WaypointsTest, PrefixDialog)
{
    TNTRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.DeleteKey(QStringLiteral("\\Software\\TavTests\\Waypoints"));
    for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
        SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\TavTests\\Waypoints"));
    EXPECT_EQ(MapWayPointPrefix(), QStringLiteral("WPT"));
    struct TCase {
        const char* Typed;
        const char* Button;
        bool Result;
        const char* Stored;
    };
    const TCase cases[] = {{"PAD", "btOK", true, "PAD"}, {"XX", "btCancel", false, "PAD"}, {"", "btOK", true, "WPT"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        const QString before = MapWayPointPrefix();
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("WaypointPrefixForm"))
            .Do([&](TForm& form) {
                EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edPrefix"))->text(), before) << "preset with the stored prefix";
                Type(form, "edPrefix", QString::fromLatin1(c.Typed));
            })
            .Click(QString::fromLatin1(c.Button));
        EXPECT_EQ(ShowMapWayPointPrefixDlg(), c.Result);
        EXPECT_EQ(MapWayPointPrefix(), QString::fromLatin1(c.Stored));
        script.Verify();
    }
}

namespace {

// The host's crops and varieties with their styles.
std::unique_ptr<TMemTable> Varieties(bool withVariety)
{
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add("VarietyID", ftInteger);
    table->FieldDefs().Add("cropname", ftString, 30);
    if (withVariety)
        table->FieldDefs().Add("variety", ftString, 30);
    for (const char* name : {"stLineColor", "stLineWidth", "stLineStyle", "stFillColor", "stFillStyle", "stFontColor", "stFontID",
                             "stFontHeight", "stFontEscapement", "stFontOrientation", "stFontUnits", "stFontStyle"})
        table->FieldDefs().Add(name, ftInteger);
    table->FieldDefs().Add("stFillChar", ftString, 1);
    table->CreateTable();
    const char* rows[][2] = {{"Wheat", "Mace"}, {"Wheat", "Scepter"}, {"Barley", "Spartacus"}, {"Canola", "Hyola"}};
    int id = 31;
    for (const auto& row : rows) {
        table->Append();
        table->FieldByName("VarietyID")->SetAsInteger(id);
        table->FieldByName("cropname")->SetAsString(QString::fromLatin1(row[0]));
        if (withVariety)
            table->FieldByName("variety")->SetAsString(QString::fromLatin1(row[1]));
        table->FieldByName("stFillColor")->SetAsInteger(id * 1000);
        table->FieldByName("stFontHeight")->SetAsInteger(12);
        table->Post();
        id += 10;
    }
    return table;
}

quint32 FillColorOf(TMemTable& table, int key)
{
    EXPECT_TRUE(table.Locate(QStringLiteral("VarietyID"), key));
    return quint32(table.FieldByName("stFillColor")->AsInteger());
}

QPoint Cell(QTableWidget* grid, int row, int column)
{
    return grid->visualRect(grid->model()->index(row, column)).center();
}

} // namespace

// A caption is the crop and the variety joined by one space; a caption dragged onto another row
// gives that row its style, which OK writes into that record alone; Cancel after the same drag leaves
// every record as it was.
TEST_F(AssignStyleTest, DragCopiesStyleAndOkWritesIt)
{
    auto table = Varieties(true);
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("MapAssignStyleForm"))
            .Do([](TForm& form) {
                auto* grid = form.findChild<QTableWidget*>(QStringLiteral("TheGrid"));
                ASSERT_TRUE(grid);
                ASSERT_EQ(grid->rowCount(), 4);
                EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Wheat Mace"));
                EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("Barley Spartacus"));
                QWidget* cells = grid->viewport();
                QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, Cell(grid, 0, 0));
                QTest::mouseMove(cells, Cell(grid, 2, 0));
                QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, Cell(grid, 3, 0));
            })
            .Click(ok ? QStringLiteral("btOK") : QStringLiteral("btCancel"));
        EXPECT_EQ(ShowAssignStyleDlg(table.get(), QStringLiteral("VarietyID"), QStringLiteral("CROPVAR")), ok);
        EXPECT_EQ(FillColorOf(*table, 31), 31000u);
        EXPECT_EQ(FillColorOf(*table, 51), 51000u);
        EXPECT_EQ(FillColorOf(*table, 61), ok ? 31000u : 61000u);
        script.Verify();
    }
}

// A click on a row's sample opens the style editor on that row's style; what it sets reaches that
// record only. A record that cannot be saved is reported and the others are still saved; a record
// gone from the dataset before OK is skipped.
TEST_F(AssignStyleTest, EditedStyleSavedRowByRow)
{
    auto table = Varieties(true);
    table->BeforePost = [](TDataSet* ds) {
        if (ds->FieldByName("VarietyID")->AsInteger() == 41)
            throw Exception(QStringLiteral("record locked"));
    };
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapAssignStyleForm"))
        .Do([&](TForm& form) {
            auto* grid = form.findChild<QTableWidget*>(QStringLiteral("TheGrid"));
            ASSERT_TRUE(grid);
            script.ExpectForm(QStringLiteral("MapPickStyleForm"))
                .Do([](TForm& style) {
                    EXPECT_TRUE(style.findChild<QWidget*>(QStringLiteral("gbFill"))->isVisible()) << "edited as a polygon's";
                    auto* width = style.findChild<QWidget*>(QStringLiteral("cbLineWidth"));
                    ASSERT_TRUE(width);
                    width->setFocus();
                    QTest::keyClick(width, Qt::Key_Down);
                    QTest::keyClick(width, Qt::Key_Down);
                })
                .Click(QStringLiteral("btOK"));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, Cell(grid, 3, 1));
            QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, Cell(grid, 0, 0));
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, Cell(grid, 1, 0));
            table->Locate(QStringLiteral("VarietyID"), 51);
            table->Delete();
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowAssignStyleDlg(table.get(), QStringLiteral("VarietyID"), QStringLiteral("cropvar")));
    EXPECT_EQ(Messages, QStringList({"Style save failed .. record locked"}));
    EXPECT_EQ(FillColorOf(*table, 41), 41000u) << "its save failed";
    EXPECT_EQ(FillColorOf(*table, 61), 61000u);
    EXPECT_GT(table->FieldByName("stLineWidth")->AsInteger(), 0) << "saved after the failed one";
    EXPECT_EQ(FillColorOf(*table, 31), 31000u);
    EXPECT_EQ(table->FieldByName("stLineWidth")->AsInteger(), 0);
    EXPECT_EQ(table->RecordCount(), 3);
    script.Verify();
}

// The refusals before the dialog opens, one table: no records, a key field missing, a caption field
// missing, a display mode without captions.
TEST_F(AssignStyleTest, Refusals)
{
    auto full = Varieties(true);
    auto noVariety = Varieties(false);
    auto empty = Varieties(true);
    while (!empty->IsEmpty())
        empty->Delete();
    struct TCase {
        TMemTable* Table;
        const char* Key;
        const char* Mode;
        const char* Message;
    };
    const TCase cases[] = {
        {empty.get(), "VarietyID", "cropvar", "No items to assign styles to!?"},
        {full.get(), "CropID", "cropvar", "Field CropID not found!?"},
        {noVariety.get(), "VarietyID", "cropvar", "Field cropvar not found!?"},
        {full.get(), "VarietyID", "paddock", "Field paddock not found!?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        try {
            ShowAssignStyleDlg(c.Table, QString::fromLatin1(c.Key), QString::fromLatin1(c.Mode));
            ADD_FAILURE() << "no refusal";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
        }
        script.Verify();
    }
}
