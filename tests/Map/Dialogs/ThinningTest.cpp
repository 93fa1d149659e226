#include "tests/Map/View/ViewFixture.h"

#include "src/Map/Dialogs/MapThinning.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Map/Dialogs/DialogDriving.h"

#include <QLineEdit>

using ThinningTest = ViewFixture;

namespace {

std::vector<TThinPoint> Points(const std::vector<std::pair<double, double>>& xy)
{
    std::vector<TThinPoint> points;
    for (const auto& [x, y] : xy)
        points.push_back({x, y, 0});
    return points;
}

std::vector<std::pair<double, double>> XY(const std::vector<TThinPoint>& points)
{
    std::vector<std::pair<double, double>> xy;
    for (const TThinPoint& p : points)
        xy.emplace_back(p.X, p.Y);
    return xy;
}

using P = std::vector<std::pair<double, double>>;
// Corner, mid-side point, corner, ...; the last is the mid-side point of the closing side.
const P Square{{0, 0}, {0, 50}, {0, 100}, {50, 100}, {100, 100}, {100, 50}, {100, 0}, {50, 0}};

} // namespace

// The thinning itself: a straight line keeps its ends at 1 degree and everything at 0; the
// eight-point square loses the three mid-side points it tests at any tolerance from 1 to 90 and keeps
// its corners and last point; a real bend survives a tolerance below it.
TEST_F(ThinningTest, PointsRemovedByTurn)
{
    struct TCase {
        const char* Name;
        bool Ring;
        P In;
        double Tolerance;
        P Out;
    };
    const P line{{0, 0}, {10, 10}, {20, 20}, {30, 30}, {40, 40}};
    const P corners{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {50, 0}};
    const TCase cases[] = {
        {"collinear at 1", false, line, 1, {{0, 0}, {40, 40}}},
        {"collinear at 0", false, line, 0, line},
        {"square at 1", true, Square, 1, corners},
        {"square at 45", true, Square, 45, corners},
        {"square at 90", true, Square, 90, corners},
        {"bend of 45 kept at 30", false, {{0, 0}, {10, 0}, {20, 10}}, 30, {{0, 0}, {10, 0}, {20, 10}}},
        {"bend of 45 gone at 46", false, {{0, 0}, {10, 0}, {20, 10}}, 46, {{0, 0}, {20, 10}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TThinPoint> points = Points(c.In);
        if (c.Ring)
            RemoveForPoly(points, c.Tolerance);
        else
            RemoveForLine(points, c.Tolerance);
        EXPECT_EQ(XY(points), c.Out);
    }
}

// Refusals of the dialog are messages: a point object, a polygon of three points, a line of two and a
// view without lines or polygons.
TEST_F(ThinningTest, RefusalsAreMessages)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectMessage(QStringLiteral("There are no polygon or line objects visible to")).Answer(mrOk);
    EXPECT_TRUE(ShowMapRemoveExcessDlg(View.get()));
    struct TCase {
        TMapObject* Object;
        const char* Message;
    };
    const TCase cases[] = {
        {PointObject(Boundaries, 10, 10), "This function only works with lines and polygons."},
        {Polygon(Boundaries, {{10, 10}, {20, 20}, {30, 10}}), "A polygon must have at least 4 points for"},
        {Line(Boundaries, {{10, 10}, {20, 20}}), "A line must have at least 3 points for this"},
    };
    for (const TCase& c : cases) {
        View->Editor->SetActiveObject(c.Object);
        script.ExpectMessage(QString::fromLatin1(c.Message)).Answer(mrOk);
        EXPECT_TRUE(ShowMapRemoveExcessDlg(View.get()));
    }
    script.Verify();
}

// The dialog over the view's objects: a tolerance typed thins the preview copies only; lowering it
// to 0 brings every point back; Cancel leaves the objects, OK stores the thinned points. An object
// partly outside the window is not taken.
TEST_F(ThinningTest, DialogThinsOnlyOnOK)
{
    TMapObject* square = Polygon(Boundaries, Square);
    TMapObject* outside = Line(Boundaries, {{350, 10}, {380, 10}, {500, 10}});
    ASSERT_EQ(FetchObjectsFromView(View.get()), std::vector<TMapObject*>{square});

    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const auto tolerance = [](TForm& form, const QString& text) {
        auto* edit = form.findChild<QLineEdit*>(QStringLiteral("edBearingChange"));
        ASSERT_TRUE(edit);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    script.ExpectForm(QStringLiteral("frmMapRemoveExcessPoints"))
        .Do([&](TForm& form) {
            tolerance(form, QStringLiteral("20"));
            EXPECT_EQ(square->PointCount(), 8) << "the preview only";
            tolerance(form, QStringLiteral("0"));
        })
        .Click(QStringLiteral("btCancel"));
    ShowMapRemoveExcessDlg(View.get());
    EXPECT_EQ(XY(square), Square);

    script.ExpectForm(QStringLiteral("frmMapRemoveExcessPoints"))
        .Do([&](TForm& form) {
            tolerance(form, QStringLiteral("20"));
            tolerance(form, QStringLiteral("0"));
            tolerance(form, QStringLiteral("5"));
        })
        .Click(QStringLiteral("btOK"));
    ShowMapRemoveExcessDlg(View.get());
    EXPECT_EQ(XY(square), (P{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {50, 0}}));
    EXPECT_EQ(outside->PointCount(), 3);
    script.Verify();
}
