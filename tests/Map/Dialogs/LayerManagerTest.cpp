/*
 * Drives the layer manager dialog end to end through simulated clicks, drags and button presses,
 * then compares the map, the view and the database with what the dialog showed. A test first
 * scripts the modal forms and messages it expects, then opens the dialog with ChooseLayer or
 * ShowLayerManager, and the scripted Do body runs while that call is still waiting. Inside the
 * body, the answer to a prompt has to be queued before the press or drag that raises it. Grids
 * list the top layer first, while a group's own Layers list starts at the bottom, so the expected
 * orders in the grid and in the map are reversed.
 */
#include "tests/Map/View/ViewFixture.h"

#include "src/Controls/CellGrid.h"
#include "src/Map/Dialogs/MapLayerManager.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Map/Dialogs/DialogDriving.h"

#include <QLineEdit>
#include <QRadioButton>

// Farm, Paddocks, Boundaries, View and Manager come from ViewFixture. Paddocks starts with
// Boundaries as its one layer, so the expected lists below are that layer plus what a test creates
// itself.
class LayerManagerTest : public ViewFixture {
protected:
    // A standard layer of the farm's paddocks, as the farm's own layers are.
    void AddFixedLayer()
    {
        // Created after Boundaries, so it stands last in the group's list and one row above
        // Boundaries in the grid. The flag is added to the flags the layer already has, so those
        // are kept.
        TMapLayer* fixed = Farm->CreateLayer(Paddocks, QStringLiteral("Paddock Boundaries"));
        fixed->SetFlagsDirect(fixed->Flags() + lfFixed);
    }
};

namespace {

// Finds a grid by its object name. A missing grid is recorded as a failure and null is still
// returned, because gtest's ASSERT macros cannot be used in a function that returns a value; the
// ASSERT_TRUE on the result in a script body is what stops that body before a null grid is used.
TkxCellGrid* Grid(TForm& form, const char* name)
{
    auto* grid = form.findChild<TkxCellGrid*>(QString::fromLatin1(name));
    EXPECT_TRUE(grid) << name;
    return grid;
}

// The row of the grid whose cell in the column reads the text, -1 when none.
int RowOf(TkxCellGrid* grid, int col, const QString& text)
{
    // Row 0 holds the headings, so the search starts at 1 and a heading that reads the same as the
    // text is not found. With duplicates the topmost row is returned.
    for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->Cells(col, row) == text)
            return row;
    return -1;
}

void ClickCell(TkxCellGrid* grid, int col, int row, Qt::MouseButton button = Qt::LeftButton)
{
    // Catches the -1 of RowOf before a cell rectangle is asked for. ASSERT leaves this helper
    // alone: the failure is recorded, and the calling script body carries on with its next line.
    ASSERT_GE(row, 1);
    QTest::mouseClick(grid->viewport(), button, Qt::NoModifier, grid->CellRect(col, row).center());
}

// A press on a cell, the mouse moved well past the drag distance to a cell of the same or another
// grid of the window, and released there.
void DragCell(TkxCellGrid* from, int col, int row, TkxCellGrid* to, int toCol, int toRow)
{
    ASSERT_GE(row, 1);
    ASSERT_GE(toRow, 1);
    const QPoint start = from->CellRect(col, row).center();
    // The mouse events of the whole drag go to the source grid's viewport, so the target cell's
    // centre is converted to screen coordinates and back into the source's. Within a single grid
    // the two conversions cancel out; between two grids the point lies outside the source
    // viewport.
    const QPoint end = from->viewport()->mapFromGlobal(to->viewport()->mapToGlobal(to->CellRect(toCol, toRow).center()));
    QTest::mousePress(from->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // A short first move, 12 pixels across and 6 down, comes before the jump to the target, so the
    // drag gets a move near its start as well as one at its end.
    QTest::mouseMove(from->viewport(), start + QPoint(12, 6));
    QTest::mouseMove(from->viewport(), end);
    QTest::mouseRelease(from->viewport(), Qt::LeftButton, Qt::NoModifier, end);
}

// The texts of a column from top to bottom without the heading. A group without layers still shows
// one blank row, so its column reads as a list holding one empty string, not as an empty list.
QStringList Column(TkxCellGrid* grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid->RowCount(); ++row)
        texts << grid->Cells(col, row);
    return texts;
}

// Names in the group's own order, bottom layer first. A grid showing B above A corresponds to A, B
// here.
QStringList LayerNames(const TMapLayerGroup* group)
{
    QStringList names;
    for (int i = 0; i < group->Layers.Count(); ++i)
        names << group->Layers.GetLayer(i)->Description();
    return names;
}

} // namespace

// The layer manager driven as a person does: a new group typed, two new layers, "Layer 10002" dragged
// onto the row below "Layer 10001" (it lands above that row), renamed "Fences", the fixed layer's
// Delete ignored; OK hands back the chosen layer, the view takes the order, and the saved map keeps the
// names and groups.
TEST_F(LayerManagerTest, OrganiseGroupsAndLayers)
{
    AddFixedLayer();
    // A text the script reports through this callback becomes a test failure without ending the
    // test, so the dialog can still be closed by the remaining script.
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Nothing in this body runs yet: it is kept until ChooseLayer opens the form further down. It
    // captures by reference, which works because the script and the variables it uses live until
    // that call has returned.
    script.ExpectForm(QStringLiteral("LayerManagerForm"))
        .Do([&](TForm& form) {
            TkxCellGrid* groups = Grid(form, "sgGroups");
            TkxCellGrid* layers = Grid(form, "sgLayers");
            ASSERT_TRUE(groups && layers);
            EXPECT_EQ(layers->ColCount(), 4) << "no \"Locked By\" without Shift";
            EXPECT_EQ(Column(groups, 0), QStringList{QStringLiteral("Paddocks")});

            script.ExpectInput(QStringLiteral("Enter a name for this layer group :")).Handle([](TModalRequest& request) {
                // The box arrives with a proposed name, of which just the beginning is checked.
                // Overwriting request.Value stands for typing, and returning mrOk accepts it.
                EXPECT_TRUE(request.Value.startsWith(QStringLiteral("Group "))) << request.Value.toStdString();
                request.Value = QStringLiteral("Tracks");
                return mrOk;
            });
            Press(form, "btGroupNew");
            EXPECT_EQ(Column(groups, 0), (QStringList{QStringLiteral("Tracks"), QStringLiteral("Paddocks")})) << "the newest on top";
            EXPECT_EQ(groups->Row(), 1) << "the new group selected";

            // The new, empty group was selected by its creation, so Paddocks has to be clicked
            // before the layer grid lists its layers. Its row is looked up because the new group
            // pushed it from row 1 to row 2.
            ClickCell(groups, 0, RowOf(groups, 0, QStringLiteral("Paddocks")));
            EXPECT_EQ(Column(layers, 1), (QStringList{QStringLiteral("Paddock Boundaries"), QStringLiteral("Boundaries")}));
            // One expectation serves the two presses that follow, and the form's proposed names
            // are accepted unchanged.
            script.ExpectForm(QStringLiteral("NewLayerForm")).Click(QStringLiteral("btOK")).Times(2);
            Press(form, "btLayerNew");
            Press(form, "btLayerNew");
            const QStringList made{QStringLiteral("Layer 10002"), QStringLiteral("Layer 10001"), QStringLiteral("Paddock Boundaries"),
                                   QStringLiteral("Boundaries")};
            // A new layer goes on top, so the second one made stands first. ASSERT, because the
            // drag below counts on these rows.
            ASSERT_EQ(Column(layers, 1), made);
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edSelected"))->text(), QStringLiteral("Paddocks - Layer 10002"));

            script.ExpectForm(QStringLiteral("MapLayerMoveForm"))
                .Do([](TForm& move) {
                    auto* choice = move.findChild<QRadioButton*>(QStringLiteral("rbMove"));
                    ASSERT_TRUE(choice);
                    // The drop is on row 3, where Paddock Boundaries stands, so the form names
                    // that layer as the one to land above. The move option needs no click: OK
                    // alone carries out the move.
                    EXPECT_EQ(choice->text(), QStringLiteral("MOVE \"Layer 10002\" above \"Paddock Boundaries\""));
                })
                .Click(QStringLiteral("btOK"));
            // Layer 10002 is in row 1 and Layer 10001 in row 2, so the target is 2 + 1 = 3.
            // Landing above row 3 puts the dragged layer between Layer 10001 and Paddock
            // Boundaries; a drop on row 2 would name its own present place.
            DragCell(layers, 0, RowOf(layers, 1, QStringLiteral("Layer 10002")), layers, 1, RowOf(layers, 1, QStringLiteral("Layer 10001")) + 1);
            EXPECT_EQ(Column(layers, 1), (QStringList{QStringLiteral("Layer 10001"), QStringLiteral("Layer 10002"), QStringLiteral("Paddock Boundaries"),
                                                      QStringLiteral("Boundaries")}));

            ClickCell(layers, 1, RowOf(layers, 1, QStringLiteral("Layer 10002")));
            script.ExpectForm(QStringLiteral("MapRenameForm"))
                .Do([](TForm& rename) {
                    EXPECT_EQ(rename.findChild<QLineEdit*>(QStringLiteral("edName"))->text(), QStringLiteral("Layer 10002"));
                    Type(rename, "edName", QStringLiteral("Fences"));
                })
                .Click(QStringLiteral("btOK"));
            Press(form, "btLayerRename");

            // The fixed layer: Delete asks nothing and keeps it.
            ClickCell(layers, 1, RowOf(layers, 1, QStringLiteral("Paddock Boundaries")));
            Press(form, "btLayerDelete");
            EXPECT_NE(RowOf(layers, 1, QStringLiteral("Paddock Boundaries")), -1);

            // "Visible" toggled by a click on its cell, and back.
            const int boundaries = RowOf(layers, 1, QStringLiteral("Boundaries"));
            // The text is remembered rather than assumed, so the check holds whichever state the
            // layer starts in: one click must change it and a second must bring it back.
            const QString shown = layers->Cells(2, boundaries);
            ClickCell(layers, 2, boundaries);
            EXPECT_NE(layers->Cells(2, boundaries), shown);
            ClickCell(layers, 2, boundaries);
            EXPECT_EQ(layers->Cells(2, boundaries), shown);

            // The layer selected when OK is pressed is the one handed back, so Fences is selected
            // again after the clicks on other rows.
            ClickCell(layers, 1, RowOf(layers, 1, QStringLiteral("Fences")));
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edSelected"))->text(), QStringLiteral("Paddocks - Fences"));
        })
        .Click(QStringLiteral("btOK"));
    TMapLayer* chosen = nullptr;
    // Opens the form and returns after the scripted OK has closed it; the whole body above runs
    // within this call.
    ASSERT_TRUE(ChooseLayer(View.get(), nullptr, {}, chosen));
    script.Verify();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Description(), QStringLiteral("Fences"));
    EXPECT_TRUE(LayersModified);
    // The grid's final order read from the bottom up: Layer 10001 was on top and is therefore last
    // here.
    EXPECT_EQ(LayerNames(Paddocks),
              (QStringList{QStringLiteral("Boundaries"), QStringLiteral("Paddock Boundaries"), QStringLiteral("Fences"), QStringLiteral("Layer 10001")}));
    ASSERT_TRUE(Farm->FindLayerGroup(QStringLiteral("Tracks")));
    // The view's own list of layers follows the new order.
    QStringList viewOrder;
    // The view also counts layers of other groups, so those of Paddocks are picked out first. The
    // view lists them in the same direction as the group, bottom first, and the two lists can be
    // compared directly.
    for (int i = 0; i < View->VisibleLayerCount(); ++i)
        if (View->GetVisibleLayer(i).Layer->LayerGroup() == Paddocks)
            viewOrder << View->GetVisibleLayer(i).Layer->Description();
    EXPECT_EQ(viewOrder, LayerNames(Paddocks));

    // The queries below read the database, so the map is saved first. The group's ID is read after
    // the save and then used to tie the Fences row to its group.
    Farm->SaveToFile();
    const int paddocksID = Paddocks->GetID();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Layers WHERE Description='Fences' AND LayerGroupID=%1").arg(paddocksID)), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Layers WHERE Description='Layer 10002'")), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LayerGroups WHERE Description='Tracks' AND MapID=%1").arg(Farm->GetID())), 1);
}

// Opened with Shift held the manager is wider and shows who holds each layer's lock.
TEST_F(LayerManagerTest, ShiftShowsLockedBy)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Filled inside the script, since the form can be reached there, and compared after both
    // openings of the manager.
    int width = 0;
    script.ExpectForm(QStringLiteral("LayerManagerForm"))
        .Do([&](TForm& form) {
            TkxCellGrid* layers = Grid(form, "sgLayers");
            ASSERT_TRUE(layers);
            // One column more than the four of a plain opening. ASSERT, because the checks below
            // read column 4, which exists just in this wider form.
            ASSERT_EQ(layers->ColCount(), 5);
            EXPECT_EQ(layers->Cells(4, 0), QStringLiteral("Locked By"));
            EXPECT_EQ(layers->Cells(4, RowOf(layers, 1, QStringLiteral("Boundaries"))), QStringLiteral("(Me)")) << "no users: every lock is this one's";
            width = form.width();
        })
        .Click(QStringLiteral("btCancel"));
    QTest::keyPress(View.get(), Qt::Key_Shift, Qt::ShiftModifier);
    TMapLayer* chosen = nullptr;
    // The Shift press has to come before this call and last through it. The result is kept and
    // checked after the release, so the second opening below starts without Shift.
    const bool ok = ChooseLayer(View.get(), Farm, {}, chosen);
    QTest::keyRelease(View.get(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(LayersModified);

    int plainWidth = 0;
    script.ExpectForm(QStringLiteral("LayerManagerForm")).Do([&](TForm& form) { plainWidth = form.width(); }).Click(QStringLiteral("btCancel"));
    ChooseLayer(View.get(), Farm, {}, chosen);
    EXPECT_GE(width - plainWidth, 250) << "250 pixels at the design font, more at a larger one";
    script.Verify();
}

// Refusals in the manager: a group name in use is refused and a fresh "Group" name proposed, a
// group with a standard layer is kept with its message; OK without a layer is refused. Nothing is
// changed by any of them.
TEST_F(LayerManagerTest, RefusalsChangeNothing)
{
    AddFixedLayer();
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("LayerManagerForm"))
        .Do([&](TForm& form) {
            // One press of New runs through three prompts in this order: the name already in use,
            // the refusal, and the question again. The second question must propose a "Group "
            // name instead of repeating "Paddocks", and mrCancel there ends the exchange without a
            // new group.
            script.ExpectInput(QStringLiteral("Enter a name for this layer group :")).Answer(QStringLiteral("Paddocks"));
            script.ExpectMessage(QStringLiteral("A layer group called \"Paddocks\" already exists.")).Answer(mrOk);
            script.ExpectInput(QStringLiteral("Enter a name for this layer group :")).Handle([](TModalRequest& request) {
                EXPECT_TRUE(request.Value.startsWith(QStringLiteral("Group "))) << request.Value.toStdString();
                return mrCancel;
            });
            Press(form, "btGroupNew");
            EXPECT_EQ(Column(Grid(form, "sgGroups"), 0), QStringList{QStringLiteral("Paddocks")});

            // AddFixedLayer supplies the standard layer that this refusal is about.
            script.ExpectMessage(QStringLiteral("Layer Group \"Paddocks\" contains standard layers, which cannot be deleted")).Answer(mrOk);
            Press(form, "btGroupDelete");
            EXPECT_EQ(Column(Grid(form, "sgGroups"), 0), QStringList{QStringLiteral("Paddocks")});

            // The last layers moved out leave the group listed, empty: OK is refused.
            script.ExpectInput(QStringLiteral("Enter a name for this layer group :")).Answer(QStringLiteral("Tracks"));
            Press(form, "btGroupNew");
            TkxCellGrid* groups = Grid(form, "sgGroups");
            TkxCellGrid* layers = Grid(form, "sgLayers");
            // The new group is selected and has no layers, which shows as a single blank row. OK
            // therefore has no layer to hand back.
            EXPECT_EQ(Column(layers, 1), QStringList{QString()});
            script.ExpectMessage(QStringLiteral("No Layer selected")).Answer(mrOk);
            Press(form, "btOK");
            // The refused OK must leave the form open, as the steps below go on using it.
            EXPECT_TRUE(form.isVisible());
            // Cancel on the question of a drop on another group keeps the layer where it is.
            ClickCell(groups, 0, RowOf(groups, 0, QStringLiteral("Paddocks")));
            script.ExpectMessage(QStringLiteral("Move the layer \" Boundaries \" into the layer group \" Tracks \"?")).Answer(mrCancel);
            DragCell(layers, 0, RowOf(layers, 1, QStringLiteral("Boundaries")), groups, 0, RowOf(groups, 0, QStringLiteral("Tracks")));
            EXPECT_EQ(Boundaries->LayerGroup(), Paddocks);
        })
        .Click(QStringLiteral("btCancel"));
    // Cancel makes ChooseLayer return false, but it does not undo what was done in the dialog, so
    // the Tracks group made above is still there afterwards.
    TMapLayer* chosen = nullptr;
    EXPECT_FALSE(ChooseLayer(View.get(), nullptr, {}, chosen));
    script.Verify();
    EXPECT_EQ(LayerNames(Paddocks), (QStringList{QStringLiteral("Boundaries"), QStringLiteral("Paddock Boundaries")}));
    EXPECT_TRUE(LayersModified) << "the new group stays: changes are made at once";
}

// A layer dropped on another group moves there on Yes; merged into another layer its objects follow
// it and the emptied layer goes on Yes.
TEST_F(LayerManagerTest, DropOnGroupAndMerge)
{
    // Made after Boundaries, so Fences takes row 1 and Boundaries row 2. Its two polygons are the
    // "2 objects" of the merge message.
    TMapLayer* fences = Farm->CreateLayer(Paddocks, QStringLiteral("Fences"));
    Polygon(fences, {{10, 10}, {20, 10}, {20, 20}});
    Polygon(fences, {{30, 10}, {40, 10}, {40, 20}});
    TMapLayerGroup* tracks = Farm->CreateLayerGroup(QStringLiteral("Tracks"));
    Farm->CreateLayer(tracks, QStringLiteral("Lanes"));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("LayerManagerForm"))
        .Do([&](TForm& form) {
            TkxCellGrid* groups = Grid(form, "sgGroups");
            TkxCellGrid* layers = Grid(form, "sgLayers");
            ASSERT_TRUE(groups && layers);
            ClickCell(groups, 0, RowOf(groups, 0, QStringLiteral("Paddocks")));
            ASSERT_EQ(Column(layers, 1), (QStringList{QStringLiteral("Fences"), QStringLiteral("Boundaries")}));
            // The form would move the layer if it were just accepted, so the merge option is
            // pressed before OK.
            script.ExpectForm(QStringLiteral("MapLayerMoveForm")).Do([](TForm& move) { Press(move, "rbMerge"); }).Click(QStringLiteral("btOK"));
            script.ExpectMessage(QStringLiteral("Merged 2 objects from \"Fences\" into \"Boundaries\"\r\rDelete the empty layer \"Fences\"?")).Answer(mrYes);
            // Fences in row 1 is dropped on Boundaries in row 2; the ASSERT_EQ above vouches for
            // these fixed rows. For a merge, the row dropped on is the layer that receives the
            // objects, not the place to land above.
            DragCell(layers, 0, 1, layers, 1, 2);
            EXPECT_EQ(Column(layers, 1), QStringList{QStringLiteral("Boundaries")});

            script.ExpectMessage(QStringLiteral("Move the layer \" Boundaries \" into the layer group \" Tracks \"?")).Answer(mrYes);
            // With Fences deleted, Boundaries has moved up to row 1. The drop is on a row of the
            // other grid, which asks about changing the group instead of opening the move form.
            DragCell(layers, 0, 1, groups, 0, RowOf(groups, 0, QStringLiteral("Tracks")));
        })
        .Click(QStringLiteral("btCancel"));
    TMapLayer* chosen = nullptr;
    EXPECT_FALSE(ChooseLayer(View.get(), nullptr, {}, chosen));
    script.Verify();
    EXPECT_EQ(Boundaries->Objects.Count(), 2);
    EXPECT_FALSE(Farm->FindLayer(QStringLiteral("Fences")));
    EXPECT_EQ(Boundaries->LayerGroup(), tracks);
    // A layer dropped on a group joins the end of its list, which is the top row in the grid.
    // Paddocks itself remains, with no layers.
    EXPECT_EQ(LayerNames(tracks), (QStringList{QStringLiteral("Lanes"), QStringLiteral("Boundaries")}));
    EXPECT_EQ(Paddocks->Layers.Count(), 0);
}

// Without maps the view has no layers to manage.
TEST_F(LayerManagerTest, ViewWithoutMaps)
{
    TMapView empty;
    empty.SetManager(Manager.get());
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectMessage(QStringLiteral("No maps for current view!")).Answer(mrOk);
    // Starts out pointing at a real layer, so the check below can tell that a refused call leaves
    // the caller's variable as it was.
    TMapLayer* chosen = Boundaries;
    EXPECT_FALSE(ChooseLayer(&empty, nullptr, {}, chosen)) << empty.Maps.Count();
    EXPECT_EQ(chosen, Boundaries);
    // A null view is refused with false as well. The message is scripted once, for the view
    // without maps.
    EXPECT_FALSE(ChooseLayer(nullptr, nullptr, {}, chosen));
    script.Verify();
}

// The view's layer manager command makes the chosen layer the editor's active layer.
TEST_F(LayerManagerTest, ViewCommandSetsActiveLayer)
{
    TMapLayer* fences = Farm->CreateLayer(Paddocks, QStringLiteral("Fences"));
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("LayerManagerForm"))
        .Do([](TForm& form) {
            TkxCellGrid* layers = Grid(form, "sgLayers");
            ASSERT_TRUE(layers);
            ClickCell(layers, 1, RowOf(layers, 1, QStringLiteral("Fences")));
        })
        .Click(QStringLiteral("btOK"));
    // Opens the same form by way of the view and returns true when it is closed with OK.
    EXPECT_TRUE(View->ShowLayerManager());
    script.Verify();
    ASSERT_TRUE(View->Editor);
    EXPECT_EQ(View->Editor->ActiveLayer, fences);
}

// The group and layer buttons: a group moved up and down, the layers' order by Move Up and Move Down
// (nothing past either end), all shown and hidden, the data-entry layer not renamed here, a layer and
// then a group deleted on Yes, and an administrator's view sizes and group lock.
TEST_F(LayerManagerTest, ButtonsReorderHideDeleteAndLock)
{
    Farm->CreateLayer(Paddocks, QStringLiteral("Fences"));
    TMapLayer* entry = Farm->CreateLayer(Paddocks, QStringLiteral("Paddock Data"));
    // This flag, not the layer's name, sets up the special treatment by Rename and Delete tested
    // below.
    entry->SetFlagsDirect(entry->Flags() + lfDataEntry);
    TMapLayerGroup* tracks = Farm->CreateLayerGroup(QStringLiteral("Tracks"));
    Farm->CreateLayer(tracks, QStringLiteral("Lanes"));
    // Set before the manager is opened, for the view size and group lock steps near the end of the
    // script.
    Manager->IsAdmin = true;
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("LayerManagerForm"))
        .Do([&](TForm& form) {
            TkxCellGrid* groups = Grid(form, "sgGroups");
            TkxCellGrid* layers = Grid(form, "sgLayers");
            ASSERT_TRUE(groups && layers);
            ClickCell(groups, 0, RowOf(groups, 0, QStringLiteral("Paddocks")));
            // Tracks was created later and stands on top, so Paddocks moves from row 2 to row 1.
            // The group is not clicked again between the presses: the selection goes along with
            // it.
            Press(form, "btGroupUp");
            EXPECT_EQ(Column(groups, 0), (QStringList{QStringLiteral("Paddocks"), QStringLiteral("Tracks")}));
            Press(form, "btGroupUp");
            EXPECT_EQ(Column(groups, 0), (QStringList{QStringLiteral("Paddocks"), QStringLiteral("Tracks")})) << "already on top";
            Press(form, "btGroupDown");
            EXPECT_EQ(Column(groups, 0), (QStringList{QStringLiteral("Tracks"), QStringLiteral("Paddocks")}));

            ASSERT_EQ(Column(layers, 1), (QStringList{QStringLiteral("Paddock Data"), QStringLiteral("Fences"), QStringLiteral("Boundaries")}));
            ClickCell(layers, 1, RowOf(layers, 1, QStringLiteral("Boundaries")));
            // Boundaries is already in the last row, 3, so this changes nothing; Move Up then
            // swaps it with Fences in row 2.
            Press(form, "btLayerDown");
            EXPECT_EQ(Column(layers, 1).last(), QStringLiteral("Boundaries")) << "already at the bottom";
            Press(form, "btLayerUp");
            EXPECT_EQ(Column(layers, 1), (QStringList{QStringLiteral("Paddock Data"), QStringLiteral("Boundaries"), QStringLiteral("Fences")}));
            EXPECT_EQ(layers->Cells(1, layers->Row()), QStringLiteral("Boundaries")) << "the moved layer stays selected";

            Press(form, "btAllInvisible");
            EXPECT_EQ(Column(layers, 2), (QStringList{QStringLiteral("Hide"), QStringLiteral("Hide"), QStringLiteral("Hide")}));
            Press(form, "btAllVisible");
            EXPECT_EQ(Column(layers, 2), (QStringList{QStringLiteral("Show"), QStringLiteral("Show"), QStringLiteral("Show")}));

            ClickCell(layers, 1, RowOf(layers, 1, QStringLiteral("Paddock Data")));
            // Rename answers with a message while Delete does nothing at all, so one message is
            // scripted for the two presses.
            script.ExpectMessage(QStringLiteral("This is a special layer which cannot be renamed here.")).Answer(mrOk);
            Press(form, "btLayerRename");
            Press(form, "btLayerDelete");
            // Four rows are the heading and the three layers.
            EXPECT_EQ(layers->RowCount(), 4) << "the data-entry layer is kept silently";

            ClickCell(layers, 1, RowOf(layers, 1, QStringLiteral("Fences")));
            // Answered No, the question leaves Fences in place and still selected, so the second
            // press asks about the same layer.
            script.ExpectMessage(QStringLiteral("Delete the Layer \"Fences?\"")).Answer(mrNo);
            Press(form, "btLayerDelete");
            script.ExpectMessage(QStringLiteral("Delete the Layer \"Fences?\"")).Answer(mrYes);
            Press(form, "btLayerDelete");
            EXPECT_EQ(Column(layers, 1), (QStringList{QStringLiteral("Paddock Data"), QStringLiteral("Boundaries")}));

            ClickCell(layers, 1, RowOf(layers, 1, QStringLiteral("Boundaries")));
            script.ExpectForm(QStringLiteral("MapLayerViewSizeForm")).Do([](TForm& size) { Type(size, "edMax", QStringLiteral("5000")); }).Click(QStringLiteral("btOK"));
            Press(form, "btDisplay");
            // The lock applies to Paddocks, the group still selected here, and is checked after
            // the dialog as gfLayersLocked in its flags.
            script.ExpectMessage(QStringLiteral("\"Paddocks\" locked")).Answer(mrOk);
            Press(form, "btGroupLock");

            ClickCell(groups, 0, RowOf(groups, 0, QStringLiteral("Tracks")));
            // Lanes goes together with its group, which is checked below in the map and in the
            // view's list of layers.
            script.ExpectMessage(QStringLiteral("Beware, this will delete all the layers in the group also!")).Answer(mrYes);
            Press(form, "btGroupDelete");
            EXPECT_EQ(Column(groups, 0), QStringList{QStringLiteral("Paddocks")});
        })
        .Click(QStringLiteral("btCancel"));
    TMapLayer* chosen = nullptr;
    EXPECT_FALSE(ChooseLayer(View.get(), nullptr, {}, chosen));
    script.Verify();
    EXPECT_TRUE(LayersModified);
    EXPECT_FALSE(Farm->FindLayerGroup(QStringLiteral("Tracks")));
    EXPECT_FALSE(Farm->FindLayer(QStringLiteral("Lanes")));
    EXPECT_FALSE(Farm->FindLayer(QStringLiteral("Fences")));
    EXPECT_EQ(Boundaries->MaxViewSize(), 5000);
    EXPECT_TRUE(Paddocks->Flags().Contains(gfLayersLocked));
    // Paddock Data is above Boundaries in the grid, so it comes last in the group's own list.
    EXPECT_EQ(LayerNames(Paddocks), (QStringList{QStringLiteral("Boundaries"), QStringLiteral("Paddock Data")}));
    for (int i = 0; i < View->VisibleLayerCount(); ++i)
        EXPECT_NE(View->GetVisibleLayer(i).Layer->Description(), QStringLiteral("Lanes")) << "the view let the deleted layers go";
}

// Another user's edit lock shown to an administrator who opened the manager with Shift held: a
// right click on "Locked By" asks first and, on Yes, clears the lock in the database.
TEST_F(LayerManagerTest, AdministratorClearsAnotherUsersLock)
{
    // A second user is played by a manager of its own, here with user ID 1. The two managers share
    // the database but hold separate copies of the map.
    auto editor = NewManager(1);
    auto* farm = new TMap(editor.get());
    farm->Description = QStringLiteral("Home");
    farm->CoordSystem = mcMGA94;
    TMapLayer* sheds = farm->CreateLayer(farm->CreateLayerGroup(QStringLiteral("Yards")), QStringLiteral("Sheds"));
    Polygon(sheds, {{10, 10}, {20, 10}, {20, 20}});
    // Saved before the edit, so that the layer has a row and an ID that the queries below can look
    // up.
    farm->SaveToFile();
    const int layerID = sheds->GetID();
    const int mapID = farm->GetID();
    // Moving a point of the saved layer takes the lock: the query right after finds user 1 in the
    // database without a further save.
    sheds->Objects.GetObject(0)->Point(0)->SetX(11);
    ASSERT_EQ(Scalar(QStringLiteral("SELECT LockedByID FROM Layers WHERE LayerID=%1").arg(layerID)), 1);

    auto admin = NewManager(2, true);
    admin->IsAdmin = true;
    auto* theirs = new TMap(admin.get());
    // Loads the administrator's own copy by its ID, after the lock was taken.
    theirs->LoadFromFile(mapID);
    TMapView view;
    view.SetManager(admin.get());
    view.AddMap(theirs);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("LayerManagerForm"))
        .Do([&](TForm& form) {
            TkxCellGrid* layers = Grid(form, "sgLayers");
            ASSERT_TRUE(layers);
            const int row = RowOf(layers, 1, QStringLiteral("Sheds"));
            ASSERT_GE(row, 1);
            // The cell begins with the lock holder's name and a comma; what follows the comma is
            // not compared.
            EXPECT_TRUE(layers->Cells(4, row).startsWith(admin->GetUserName(1) + QStringLiteral(", "))) << layers->Cells(4, row).toStdString();
            script.ExpectMessage(QStringLiteral("they will lose all their changes!")).WithCaption(QStringLiteral("Unlock Layer!")).Answer(mrNo);
            ClickCell(layers, 4, row, Qt::RightButton);
            // After No, the database must still name user 1. The same right click answered Yes
            // then empties the cell at once, while the form is open.
            EXPECT_EQ(Scalar(QStringLiteral("SELECT LockedByID FROM Layers WHERE LayerID=%1").arg(layerID)), 1);
            script.ExpectMessage(QStringLiteral("they will lose all their changes!")).Answer(mrYes);
            ClickCell(layers, 4, row, Qt::RightButton);
            EXPECT_EQ(layers->Cells(4, row), QString());
        })
        .Click(QStringLiteral("btCancel"));
    // Shift is pressed on the local view that is handed to ChooseLayer, not on the fixture's View.
    // Without it the grid would have no column 4 to read or click.
    QTest::keyPress(&view, Qt::Key_Shift, Qt::ShiftModifier);
    TMapLayer* chosen = nullptr;
    ChooseLayer(&view, nullptr, {}, chosen);
    QTest::keyRelease(&view, Qt::Key_Shift, Qt::NoModifier);
    script.Verify();
    // A cleared lock is stored as NULL, so the query counts rows with IS NULL rather than
    // comparing the user ID with a number.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Layers WHERE LayerID=%1 AND LockedByID IS NULL").arg(layerID)), 1);
    // The map is taken out while the view and the administrator's manager both still exist; the
    // view, declared later, is destroyed before the manager.
    view.RemoveMap(theirs);
}

// Dragging at the edges: a layer dropped on itself asks nothing; an empty layer merged reports 0
// objects and is kept on No. While the view sketches, the buttons that add, rename or delete are off.
TEST_F(LayerManagerTest, DragEdgesAndSketching)
{
    TMapLayer* empty = Farm->CreateLayer(Paddocks, QStringLiteral("Empty"));
    // Set before the manager opens, so the form's buttons can be checked straight away, and set
    // back at the end of the test.
    View->Sketching = true;
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("LayerManagerForm"))
        .Do([&](TForm& form) {
            for (const char* name : {"btGroupNew", "btGroupDelete", "btGroupRename", "btLayerNew", "btLayerDelete", "btLayerRename"})
                EXPECT_FALSE(form.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
            // Changing the order stays possible while sketching, as does the dragging that
            // follows.
            EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("btLayerUp"))->isEnabled());
            TkxCellGrid* layers = Grid(form, "sgLayers");
            ASSERT_TRUE(layers);
            const int row = RowOf(layers, 1, QStringLiteral("Empty"));
            // Start and target are the same row, so no form is scripted for this drag. The row
            // number also stays valid for the second drag, because nothing has moved.
            DragCell(layers, 0, row, layers, 1, row);
            script.ExpectForm(QStringLiteral("MapLayerMoveForm")).Do([](TForm& move) { Press(move, "rbMerge"); }).Click(QStringLiteral("btOK"));
            script.ExpectMessage(QStringLiteral("Merged 0 objects from \"Empty\" into \"Boundaries\"")).Answer(mrNo);
            DragCell(layers, 0, row, layers, 1, RowOf(layers, 1, QStringLiteral("Boundaries")));
        })
        .Click(QStringLiteral("btCancel"));
    TMapLayer* chosen = nullptr;
    ChooseLayer(View.get(), nullptr, {}, chosen);
    script.Verify();
    // Compares pointers: the very layer created above must still be in the map, not another one of
    // the same name.
    EXPECT_EQ(Farm->FindLayer(QStringLiteral("Empty")), empty);
    View->Sketching = false;
}
