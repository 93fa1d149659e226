/*
 * Exercises the map model from building to reading back: where loading matters, one manager builds
 * and saves a map and a second one reads it, so the checks see what the database kept. The local
 * classes play a host program's part, with a map object class that has data fields of its own and
 * a bare image. The prototype registry and the global MapManager outlive a test, so the tests that
 * change them put them back in destructors, which also run when a failed ASSERT leaves the test
 * early. The layer lists are tested on a map in memory, without a save.
 */
#include "src/Controls/CellGrid.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapLists.h"
#include "src/Map/Model/dbMapRecs.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Controls/kxTreeView.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Model/MapFixture.h"

#include <gtest/gtest.h>

namespace {

// A host's paddock class: its objects say which class made them.
class TPaddockObject : public TMapObject {
public:
    TPaddockObject(TMapLayer* layer, int objectType) : TMapObject(layer, objectType) {}
    // The prototype sits on no layer and starts as otNone; Init then gives it the type it is
    // registered for. Its job is to be asked for new objects through NewOfClass, not to be drawn
    // or saved.
    static TPaddockObject* Prototype(int objectType)
    {
        auto* prototype = new TPaddockObject(nullptr, otNone);
        prototype->Init(objectType);
        return prototype;
    }
    // The registry hands out a plain TMapObject pointer, so this override is what makes the new
    // object a TPaddockObject. Without it the dynamic_cast after a load would give null.
    TMapObject* NewOfClass(TMapLayer* layer, int objectType) const override { return new TPaddockObject(layer, objectType); }
    QString GetDatasetName() const override { return QStringLiteral("Paddocks"); }
    // An index nobody has set, or a negative one, answers null: after fields 0 and 1 are set,
    // index 2 equals the size and gives nullptr instead of reading past the end.
    TField* GetDataField(int index) const override { return index >= 0 && index < int(Fields.size()) ? Fields[size_t(index)] : nullptr; }
    // Fields may be set in any order. Setting index 1 first resizes the list to 2 and leaves slot
    // 0 null until it is set in turn. The index must be zero or more.
    void SetDataField(int index, TField* field) override
    {
        if (index >= int(Fields.size()))
            Fields.resize(size_t(index) + 1);
        Fields[size_t(index)] = field;
    }
    // Borrowed pointers: in the test below the fields belong to the query they were taken from,
    // and this class does not delete them.
    std::vector<TField*> Fields;
};

// A registered prototype for the test's length, taken away after it.
struct TRegistered {
    // Registration is not tied to a manager, so a prototype left behind would change the class of
    // objects loaded in later tests. Tying it to a local variable takes it out on any way out of
    // the test.
    explicit TRegistered(TMapObject* prototype) : Prototype(prototype) { RegisterMapObjectClass(prototype); }
    ~TRegistered() { UnregisterMapObjectClass(Prototype); }
    TMapObject* Prototype;
};

// An image the model only knows by its key and rectangle.
class TPlainImage : public TMapImageEntry {
public:
    // The rectangle is copied, so the caller's may go. CreateImage turns the two values into the
    // object's ExtraID and its two corner points.
    TPlainImage(int id, const TMapRect& rect) : FID(id), FRect(rect) {}
    int GetImageID() override { return FID; }
    TMapRect ImageRect() const override { return FRect; }

private:
    int FID;
    TMapRect FRect;
};

// Takes x, y as the north-west corner and goes round clockwise, with y falling to the south. For
// 147, -35 the corners are (147, -35), (147.01, -35), (147.01, -35.01) and (147, -35.01). The
// first point is not repeated to close the shape, hence a PointCount of 4.
TMapObject* Square(TMapLayer* layer, double x, double y)
{
    auto* object = new TMapObject(layer, otPolygon);
    // The first pair is written out to give the list its element type; the bare braces after it
    // convert to that type. The new points are not kept here because their constructor attaches
    // them to the object.
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {0.01, 0.0}, {0.01, -0.01}, {0.0, -0.01}})
        new TMapPoint(object, x + dx, y + dy, 0);
    return object;
}

} // namespace

using MapClassesTest = MapFixture;

// A layer read back makes the rows of a registered type as objects of the host's class, the other
// types as plain objects; the same prototype twice is refused, and a plain object has no datasets.
TEST_F(MapClassesTest, ObjectsLoadAsTheirRegisteredClass)
{
    auto first = NewManager(1);
    auto* map = new TMap(first.get());
    TMapLayer* layer = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Paddocks")), QStringLiteral("Boundaries"));
    // The keys are read before the save and used after it by the second manager, so the test also
    // relies on SaveToFile leaving them unchanged.
    const int paddockID = Square(layer, 147, -35)->GetID();
    auto* line = new TMapObject(layer, otLine);
    new TMapPoint(line, 147, -35, 0);
    new TMapPoint(line, 147.01, -35.01, 0);
    const int lineID = line->GetID();
    const int mapID = map->GetID();
    map->SaveToFile();
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

    // Registered after the polygon was made and saved as a plain TMapObject. The class found on
    // loading therefore comes from the registry at that moment, not from the class that wrote the
    // row.
    TRegistered paddocks(TPaddockObject::Prototype(otPolygon));
    EXPECT_EQ(GetMapObjectClass(otPolygon), paddocks.Prototype);
    // EXPECT_THROW would not look at the text, so the exception is caught by hand; ADD_FAILURE
    // reports the case where nothing is thrown.
    try {
        RegisterMapObjectClass(paddocks.Prototype);
        ADD_FAILURE() << "a prototype registered twice";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("MapObject already registered!"));
    }
    // A type nobody registered answers a plain object of type otNone, not null. Callers can ask it
    // for new objects in the same way, but asking for its dataset name throws.
    TMapObject* fallback = GetMapObjectClass(otLine);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->ObjectType(), otNone);
    EXPECT_EQ(dynamic_cast<TPaddockObject*>(fallback), nullptr);
    EXPECT_THROW(fallback->GetDatasetName(), Exception);

    auto second = NewManager(2, true);
    ASSERT_NE(second->LoadMapID(mapID), nullptr);
    TMapObject* paddock = second->ForceLoadObjectID(paddockID);
    ASSERT_NE(paddock, nullptr);
    ASSERT_NE(dynamic_cast<TPaddockObject*>(paddock), nullptr);
    EXPECT_EQ(paddock->GetDatasetName(), QStringLiteral("Paddocks"));
    EXPECT_EQ(paddock->PointCount(), 4);
    // The area is in square metres although the points are in degrees. At 35 degrees south 0.01
    // degree is roughly 1.11 km north to south and 0.91 km east to west, about 1.01 square km; the
    // tolerance of 0.5 percent is some 5059 square metres.
    EXPECT_NEAR(paddock->Area(), 1011885.0, 1011885.0 * 0.005);
    TMapObject* lineRead = second->ForceLoadObjectID(lineID);
    ASSERT_NE(lineRead, nullptr);
    EXPECT_EQ(dynamic_cast<TPaddockObject*>(lineRead), nullptr);
    EXPECT_EQ(lineRead->PointCount(), 2);
    // Building objects from rows must not count as an edit, or a user who merely opened a map
    // would be taken to have changes to save.
    EXPECT_FALSE(second->GetModified());
}

// A plain object of any type has no data fields and binds none (nothing marked changed); an object
// of a host's class, reached as a map object, binds and gives back its own.
TEST_F(MapClassesTest, DataFieldsOfPlainAndHostObjects)
{
    auto manager = NewManager(1);
    auto* map = new TMap(manager.get());
    TMapLayer* layer = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Paddocks")), QStringLiteral("Boundaries"));
    map->SaveToFile();
    // The query supplies real fields to bind. They are compared by address and their values are
    // not read.
    std::unique_ptr<TkxQuery> maps(MapCreateQuery(QStringLiteral("SELECT MapID, Description FROM Maps"), MapNoClient, manager->DatabaseName()));
    TField* description = maps->FieldByName(QStringLiteral("Description"));
    TField* key = maps->FieldByName(QStringLiteral("MapID"));
    for (const int type : {otPolygon, otLine, otPoint, otLabel, otNote, otSymbol}) {
        SCOPED_TRACE(type);
        auto* object = new TMapObject(layer, type);
        // Cleared first, since the check after the inner loop is about SetDataField alone: a flag
        // left over from making the object would fail it for the wrong reason.
        object->SetFlagsDirect(object->Flags() - ofModified);
        for (const int index : {0, 1, 5}) {
            object->SetDataField(index, description);
            EXPECT_EQ(object->GetDataField(index), nullptr);
        }
        EXPECT_FALSE(object->Flags().Contains(ofModified));
    }

    TRegistered paddocks(TPaddockObject::Prototype(otPolygon));
    TMapObject* paddock = GetMapObjectClass(otPolygon)->NewOfClass(layer, otPolygon);
    // Field 1 goes in before field 0, so the list has to grow past an empty slot and the later
    // call must fill that slot without moving field 1.
    paddock->SetDataField(1, description);
    paddock->SetDataField(0, key);
    EXPECT_EQ(paddock->GetDataField(0), key);
    EXPECT_EQ(paddock->GetDataField(1), description);
    EXPECT_EQ(paddock->GetDataField(2), nullptr);
}

// A symbol in the symbol font with its label beside it by the symbol's height (metres on a grid
// map), the two linked both ways through a save and a second user's load; without a text no label.
TEST_F(MapClassesTest, SymbolWithItsLabelAndImageObject)
{
    auto first = NewManager(1);
    auto* map = new TMap(first.get());
    // On a grid map the coordinates are metres, so the symbol's height of 20 in fuFontMetres can
    // be used directly as a distance between points.
    map->CoordSystem = mcMGA94;
    map->Zone = 55;
    TMapLayer* layer = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Works")), QStringLiteral("Troughs"));
    TMapObject* trough = TMapObject::CreateSymbol(layer, 500000, 6100000, 0, 'T', 0x00FF00, 20, fuFontMetres, QStringLiteral("Trough 1"),
                                                  0x0000FF, 8, fuFontFixed);
    TMapObject* bore = TMapObject::CreateSymbol(layer, 500100, 6100100, 0, 'B', 0x00FF00, 20, fuFontMetres, QString(), 0, 8, fuFontFixed);
    // Three objects from two calls: the trough, its label and the bore. The bore has no text, so
    // it gets no label and its ExtraID stays 0.
    EXPECT_EQ(layer->Objects.Count(), 3);
    EXPECT_EQ(bore->ExtraID, 0);
    EXPECT_EQ(trough->ObjectType(), otSymbol);
    EXPECT_EQ(trough->Style().FillChar, 'T');
    EXPECT_EQ(trough->Style().FontColor, 0x00FF00u);
    // A style holds a font's key, not its name; the name has to be asked of the manager that gave
    // out the key.
    EXPECT_EQ(first->GetFontName(trough->Style().FontID), QStringLiteral("Brindell Symbols"));
    TMapObject* label = first->FindObjectID(trough->ExtraID);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->ObjectType(), otLabel);
    EXPECT_EQ(label->ExtraID, trough->GetID());
    EXPECT_EQ(label->GetText(), QStringLiteral("Trough 1"));
    // Both distances follow from the symbol's height of 20, not from the label's own 8: x is
    // 500000 - 20 / 2 = 499990, and y is 6100000 - 20 / 2.3, about 6099991.3.
    EXPECT_DOUBLE_EQ(label->Point(0)->GetX(), 500000 - 10.0);
    EXPECT_DOUBLE_EQ(label->Point(0)->GetY(), 6100000 - 20 / 2.3);
    EXPECT_EQ(first->GetFontName(label->Style().FontID), QStringLiteral("Arial"));

    // The order is west, north, east, south. Point 0 of the image object is the north-west corner
    // and point 1 the south-east one.
    const TMapRect photoRect = MapRect(499000, 6101000, 501000, 6099000);
    // The object takes over the image and holds it as AttachedImage, linked back by ObjectID. For
    // an image ExtraID is the image's key, here 321, while for a symbol or its label it is the key
    // of the other object.
    TMapObject* photo = TMapObject::CreateImage(layer, std::make_unique<TPlainImage>(321, photoRect));
    EXPECT_EQ(photo->ObjectType(), otImage);
    EXPECT_EQ(photo->ExtraID, 321);
    ASSERT_EQ(photo->PointCount(), 2);
    EXPECT_DOUBLE_EQ(photo->Point(0)->GetX(), 499000);
    EXPECT_DOUBLE_EQ(photo->Point(0)->GetY(), 6101000);
    EXPECT_DOUBLE_EQ(photo->Point(1)->GetX(), 501000);
    EXPECT_DOUBLE_EQ(photo->Point(1)->GetY(), 6099000);
    ASSERT_TRUE(photo->AttachedImage);
    EXPECT_EQ(photo->AttachedImage->ObjectID, photo->GetID());

    const int mapID = map->GetID(), troughID = trough->GetID(), labelID = label->GetID(), photoID = photo->GetID();
    map->SaveToFile();
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    // Two symbols share the font, yet it is stored as one row.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Fonts WHERE FontName='Brindell Symbols'")), 1);

    auto second = NewManager(2, true);
    ASSERT_NE(second->LoadMapID(mapID), nullptr);
    TMapObject* troughRead = second->ForceLoadObjectID(troughID);
    ASSERT_NE(troughRead, nullptr);
    EXPECT_EQ(troughRead->ExtraID, labelID);
    EXPECT_TRUE(troughRead->Style() == trough->Style());
    TMapObject* labelRead = second->ForceLoadObjectID(labelID);
    ASSERT_NE(labelRead, nullptr);
    EXPECT_EQ(labelRead->ExtraID, troughID);
    EXPECT_EQ(labelRead->GetText(), QStringLiteral("Trough 1"));
    TMapObject* photoRead = second->ForceLoadObjectID(photoID);
    ASSERT_NE(photoRead, nullptr);
    EXPECT_EQ(photoRead->ExtraID, 321);
}

// The layer lists of the layer dialogs: the grid and the tree take the groups and layers last first
// (the grid passes over hidden groups, both over groups loaded by hand) and select the layer asked
// for; the combo box sorts; a list box is refused by its class name.
TEST_F(MapClassesTest, LayersFillGridTreeAndComboBox)
{
    auto manager = NewManager(1);
    auto* map = new TMap(manager.get());
    TMapLayerGroup* paddocks = map->CreateLayerGroup(QStringLiteral("Paddocks"));
    TMapLayer* boundaries = map->CreateLayer(paddocks, QStringLiteral("Boundaries"));
    TMapLayer* fences = map->CreateLayer(paddocks, QStringLiteral("Fences"));
    TMapLayerGroup* hidden = map->CreateLayerGroup(QStringLiteral("Hidden"));
    map->CreateLayer(hidden, QStringLiteral("Scratch"));
    // The groups are made in the order Paddocks, Hidden, Manual, Works, and the flags decide which
    // of them a control shows. The expected lists below are this order reversed, less the groups
    // left out.
    hidden->SetFlags(hidden->Flags() + gfHidden);
    TMapLayerGroup* manual = map->CreateLayerGroup(QStringLiteral("Manual"));
    map->CreateLayer(manual, QStringLiteral("Archive"));
    manual->SetFlags(manual->Flags() + gfManualLoading);
    TMapLayerGroup* works = map->CreateLayerGroup(QStringLiteral("Works"));
    TMapLayer* troughs = map->CreateLayer(works, QStringLiteral("Troughs"));
    fences->SetVisible(false);

    TkxCellGrid grid;
    // The grid starts with a wrong shape on purpose, so that the checks show FillLayers setting
    // the fixed rows, columns and row count itself.
    grid.SetFixedRows(1);
    grid.SetColCount(3);
    grid.SetRowCount(9);
    FillLayers(map, &grid, fences->GetID());
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.DefaultColWidth(), 500);
    // Groups and layers share one flat column, and a row's object is just the address of its group
    // or layer. The casts here serve to compare addresses; the objects are not used as TObject.
    const std::vector<std::pair<QString, TObject*>> rows{
        {QStringLiteral("Works"), reinterpret_cast<TObject*>(works)},
        {QStringLiteral("Troughs"), reinterpret_cast<TObject*>(troughs)},
        {QStringLiteral("Paddocks"), reinterpret_cast<TObject*>(paddocks)},
        {QStringLiteral("Fences"), reinterpret_cast<TObject*>(fences)},
        {QStringLiteral("Boundaries"), reinterpret_cast<TObject*>(boundaries)},
    };
    // Must stop the test on a mismatch, since the loop uses the grid's row count to index into
    // rows.
    ASSERT_EQ(grid.RowCount(), int(rows.size()));
    for (int r = 0; r < grid.RowCount(); ++r) {
        EXPECT_EQ(grid.Cells(0, r), rows[size_t(r)].first) << r;
        EXPECT_EQ(grid.Objects(0, r), rows[size_t(r)].second) << r;
    }
    // Works is row 0, Troughs 1, Paddocks 2 and Fences 3: the group rows count too.
    EXPECT_EQ(grid.Row(), 3);

    TkxTreeView tree;
    FillLayers(map, &tree, boundaries->GetID());
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    const QStringList groups{QStringLiteral("Works"), QStringLiteral("Hidden"), QStringLiteral("Paddocks")};
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(tree.topLevelItem(g)->text(0), groups[g]);
        EXPECT_EQ(tree.topLevelItem(g)->data(0, LayerNodeImageRole).toInt(), 3);
        EXPECT_EQ(tree.topLevelItem(g)->data(0, LayerNodeSelectedImageRole).toInt(), 3);
    }
    QTreeWidgetItem* paddockNode = tree.topLevelItem(2);
    ASSERT_EQ(paddockNode->childCount(), 2);
    EXPECT_EQ(paddockNode->child(0)->text(0), QStringLiteral("Fences"));
    // Fences was switched off with SetVisible(false) and has state 2; Boundaries was left alone
    // and has state 1. A layer switched off is still listed.
    EXPECT_EQ(paddockNode->child(0)->data(0, LayerNodeStateRole).toInt(), 2);
    EXPECT_EQ(paddockNode->child(1)->data(0, LayerNodeStateRole).toInt(), 1);
    EXPECT_EQ(paddockNode->child(1)->data(0, LayerNodeDataRole).value<quintptr>(), quintptr(boundaries));
    EXPECT_EQ(tree.currentItem(), paddockNode->child(1));
    // Filling again replaces the nodes, so there are still three groups, and a key of -1 leaves no
    // node current, although Boundaries was selected before.
    FillLayers(map, &tree, -1);
    EXPECT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.currentItem(), nullptr);

    TComboBox combo;
    FillLayers(map, &combo, -1);
    // The combo box takes layers without their groups. Scratch is in although its group is hidden;
    // Archive is out because its group is loaded by hand.
    EXPECT_EQ(combo.Items().CommaText(), QStringLiteral("Boundaries,Fences,Scratch,Troughs"));
    EXPECT_EQ(combo.ItemIndex(), -1);
    // This form takes the layer itself, not its key. Index 3 also shows that the box was emptied
    // first: with the names in twice, Troughs would come no earlier than 6.
    FillLayers2(map, &combo, troughs);
    EXPECT_EQ(combo.ItemIndex(), 3);

    TListBox list;
    try {
        FillLayers(map, &list, -1);
        ADD_FAILURE() << "a list box was filled";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("FillLayers: TListBox not supported"));
    }
    // The controls still hold addresses of this map's layers, so nothing may follow them after
    // this.
    delete map;
}

// The library's data modules follow its manager's aliases: their datasets open on both databases,
// the data groups read the manager's statement, and a row posted through the records module carries
// the client number the manager's connection (the host's, as a second user's program has it) stamps.
TEST_F(MapClassesTest, DataModulesFollowTheLibrarysManager)
{
    ASSERT_NE(MapRecs, nullptr);
    ASSERT_NE(MapLists, nullptr);
    // The map alias and the data alias are set to different names, so that a dataset following the
    // wrong one shows up in the checks.
    const QString data = AliasA + QStringLiteral("Data");
    MapManager->SetDatabaseName(AliasB);
    MapManager->SetDataDatabaseName(data);
    // MapManager is shared with other tests; its aliases and statement are put back here even if
    // an ASSERT ends the test.
    struct TRestore {
        ~TRestore()
        {
            MapManager->SetDatabaseName(QString());
            MapManager->SetDataDatabaseName(QString());
            MapManager->DataGroupsSQL = QStringLiteral("SELECT * FROM DataGroups");
        }
    } restore;
    EXPECT_EQ(MapRecs->Images->DatabaseName(), AliasB);
    EXPECT_EQ(MapRecs->SnapshotsQuery->DatabaseName(), data);
    EXPECT_EQ(MapLists->VRTColorRates->DatabaseName(), AliasB);
    EXPECT_EQ(MapLists->DataAreas->DatabaseName(), data);

    // Each dataset is closed again after its turn, which leaves them shut for the steps below that
    // change a statement or post a row.
    for (TDataSet* set : std::initializer_list<TDataSet*>{MapRecs->Maps, MapRecs->ImageDigitise, MapRecs->Images, MapRecs->DatasetsTable,
                                                        MapRecs->DatasetsQuery, MapRecs->SnapshotsTable, MapRecs->SnapshotsQuery,
                                                        MapLists->DataGroups, MapLists->DataAreas, MapLists->VRTApplicant,
                                                        MapLists->VRTColorRates}) {
        EXPECT_NO_THROW(OpenTb(set)) << IdentifyDataset(set).toStdString();
        EXPECT_TRUE(set->Active()) << IdentifyDataset(set).toStdString();
        CloseTb(set);
    }
    // This one is kept out of the loop because its parameter needs a value before it is opened. No
    // range R1 exists, so an empty result is the right answer.
    MapLists->MapDataRanges->ParamByName(QStringLiteral("ARangeID"))->SetAsString(QStringLiteral("R1"));
    OpenTb(MapLists->MapDataRanges);
    EXPECT_TRUE(MapLists->MapDataRanges->Eof());
    CloseTb(MapLists->MapDataRanges);

    // The dataset was already opened once with the former statement. Finding the new one after
    // OpenTb shows that it is fetched at opening, so a host can change it between two openings.
    MapManager->DataGroupsSQL = QStringLiteral("SELECT * FROM DataGroups WHERE GroupID=-1");
    OpenTb(MapLists->DataGroups);
    EXPECT_EQ(MapLists->DataGroups->SQL().Text().trimmed(), MapManager->DataGroupsSQL);
    CloseTb(MapLists->DataGroups);

    TkxDatabase* connection = MapManager->GetMapDatabase();
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(bool(connection->BeforePost));
    connection->SetFilterIDFieldName(QStringLiteral("ClientID"));
    connection->SetFilterID(17);
    connection->SetFilterIDActive(true);
    // Keeps the connection it was made for: the manager's alias is changed again before the test
    // ends, so asking the manager then might not give the same one.
    struct TStampOff {
        TkxDatabase* Connection;
        ~TStampOff() { Connection->SetFilterIDActive(false); }
    } stampOff{connection};
    OpenTb(MapRecs->Images);
    MapRecs->Images->Append();
    // ClientID is not set here, so the 17 read back afterwards can come only from the connection.
    MapRecs->Images->FieldByName("ImageID")->SetAsInteger(501);
    MapRecs->Images->FieldByName("Description")->SetAsString(QStringLiteral("Aerial 2004"));
    MapRecs->Images->Post();
    CloseTb(MapRecs->Images);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT ClientID FROM Images WHERE ImageID=501")), 17);

    // With its alias cleared the manager falls back to the default name, and the dataset follows
    // without being made anew.
    MapManager->SetDatabaseName(QString());
    EXPECT_EQ(MapRecs->Images->DatabaseName(), QStringLiteral("MappingLocal"));
}
