/*
 * Drives the relocate dialog through its form and checks the coordinates of map objects before,
 * during and after it. Each run needs an active rectangle in the view's editor, which selects the
 * objects to move, and starts with a question that must be answered Yes before anything else
 * happens. Answers and form steps are queued in a modal script first, then the dialog call plays
 * them. Positions are compared exactly where they must be restored and within a small tolerance
 * where they are computed.
 */
#include "tests/Map/View/ViewFixture.h"

#include "src/Map/Dialogs/MapRelocate.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Map/Dialogs/DialogDriving.h"

#include <QLineEdit>

using RelocateTest = ViewFixture;

namespace {

using P = std::vector<std::pair<double, double>>;

// The opening words of the question that each ShowMapRelocateDlg call in these tests meets first.
const QString Question = QStringLiteral("The relocate function enables you to relocate multiple map objects.");

} // namespace

// Relocation of what lies inside the active rectangle: east 100 typed moves it live, back to 0 puts
// it exactly where it was; Cancel after offsets and a turn restores every point; OK keeps the move.
// The circle moves without turning; an object outside the rectangle stays.
TEST_F(RelocateTest, OffsetsAndCancelRestoreExactly)
{
    // Two opposite corners span x 0 .. 200 and y 0 .. 300. The paddock and the circle lie inside;
    // the last polygon starts at x 250 and lies outside.
    auto* frame = new TMapObject(Boundaries, otRectangle);
    new TMapPoint(frame, 0, 300, 0);
    new TMapPoint(frame, 200, 0, 0);
    // Called once the points are in, as the bounds depend on them.
    frame->UpdateBounds();
    TMapObject* paddock = Polygon(Boundaries, {{10, 10}, {10, 110}, {110, 110}, {110, 10}});
    auto* circle = new TMapObject(Boundaries, otCircle);
    new TMapPoint(circle, 140, 160, 0);
    new TMapPoint(circle, 160, 140, 0);
    circle->UpdateBounds();
    TMapObject* outside = Polygon(Boundaries, {{250, 10}, {250, 50}, {300, 50}});
    // Copies taken before any move. The exact comparisons need the original values put back;
    // subtracting an offset again could leave rounding errors.
    const P paddockAt = XY(paddock), circleAt = XY(circle), outsideAt = XY(outside);
    View->Editor->SetActiveObject(frame);

    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectMessage(Question).Answer(mrYes);
    script.ExpectForm(QStringLiteral("MapRelocateForm"))
        .Do([&](TForm& form) {
            // The paddock and the circle; the rectangle itself is not counted.
            EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("laHowMany"))->property("text").toString(), QStringLiteral("(2 objects)"));
            Type(form, "Edit1", QStringLiteral("100"));
            EXPECT_NEAR(paddock->Point(0)->GetX(), 110, 1e-6) << "instant update";
            Type(form, "Edit1", QStringLiteral("0"));
            EXPECT_EQ(XY(paddock), paddockAt) << "back exactly";
            // The second field moves north and the third turns in degrees. Point 1 at 10,110 turns
            // 90 degrees clockwise about 10,10 to 110,10, and the move by -40 changes only its y.
            Type(form, "Edit2", QStringLiteral("-40"));
            Type(form, "Edit3", QStringLiteral("90"));
            EXPECT_NEAR(paddock->Point(1)->GetX(), 110, 1e-6) << "turned clockwise about the west-most point";
            // The difference is 140 - 160 = -20. A quarter turn would make it +20.
            EXPECT_NEAR(circle->Point(0)->GetX() - circle->Point(1)->GetX(), -20, 1e-6) << "a circle keeps its shape";
            // Text that is no number is left in the field, and Cancel must still restore
            // everything.
            Type(form, "Edit1", QStringLiteral("abc"));
        })
        .Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(ShowMapRelocateDlg(View.get()));
    EXPECT_EQ(XY(paddock), paddockAt) << "Cancel restores exactly";
    EXPECT_EQ(XY(circle), circleAt);

    script.ExpectMessage(Question).Answer(mrYes);
    script.ExpectForm(QStringLiteral("MapRelocateForm"))
        .Do([&](TForm& form) {
            auto* update = form.findChild<QAbstractButton*>(QStringLiteral("cbUpdate"));
            // Clicks near the left edge, on the box itself, to switch off the instant update that
            // was on in the first run.
            QTest::mouseClick(update, Qt::LeftButton, Qt::NoModifier, QPoint(6, update->height() / 2));
            Type(form, "Edit2", QStringLiteral("25"));
            EXPECT_EQ(XY(paddock), paddockAt) << "no instant update";
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowMapRelocateDlg(View.get()));
    // The y of 10 plus 25: the move is applied by OK, not while typing.
    EXPECT_NEAR(paddock->Point(0)->GetY(), 35, 1e-6);
    EXPECT_EQ(XY(outside), outsideAt);
    script.Verify();
}

// The refusals: No to the question, no active object, an active object that is no rectangle, and a
// rectangle with nothing in it.
TEST_F(RelocateTest, Refusals)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectMessage(Question).Answer(mrNo);
    EXPECT_FALSE(ShowMapRelocateDlg(View.get()));
    // Nothing has been made active yet in this test, so Yes leads to the message about selecting
    // an object.
    script.ExpectMessage(Question).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("You need to select an object first...")).Answer(mrOk);
    EXPECT_FALSE(ShowMapRelocateDlg(View.get()));
    View->Editor->SetActiveObject(Polygon(Boundaries, {{250, 10}, {250, 50}, {300, 50}}));
    script.ExpectMessage(Question).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Selected object is not a rectangle!?")).Answer(mrOk);
    EXPECT_FALSE(ShowMapRelocateDlg(View.get()));
    auto* frame = new TMapObject(Boundaries, otRectangle);
    new TMapPoint(frame, 0, 300, 0);
    // Covers x 0 .. 100 and y 200 .. 300, away from the polygon at x 250 and beyond. An empty
    // rectangle raises an exception, where the other refusals show a message and return false.
    new TMapPoint(frame, 100, 200, 0);
    frame->UpdateBounds();
    View->Editor->SetActiveObject(frame);
    script.ExpectMessage(Question).Answer(mrYes);
    EXPECT_THROW(ShowMapRelocateDlg(View.get()), Exception);
    script.Verify();
}

// The question before moving map data to the new grid: "Relocate... " answers true, Cancel false.
TEST_F(RelocateTest, MoveLayersQuestion)
{
    // This dialog takes no view and opens its form directly, with no question before it.
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapExportLayersForm1")).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowMapMoveLayersDlg());
    script.ExpectForm(QStringLiteral("MapExportLayersForm1")).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(ShowMapMoveLayersDlg());
    script.Verify();
}
