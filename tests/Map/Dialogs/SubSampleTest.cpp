#include "tests/Map/View/ViewFixture.h"

#include "src/Map/Dialogs/MapSubSample.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Map/Dialogs/DialogDriving.h"

using SubSampleTest = ViewFixture;

// Without an active layer, or on one that cannot be edited, sub sampling is refused to the caller.
TEST_F(SubSampleTest, RefusedWithoutAnEditableLayer)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    View->Editor->SetActiveLayer(nullptr);
    const auto refusal = [this]() -> QString {
        try {
            ShowSubSampleDlg(View.get());
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("no refusal");
    };
    EXPECT_EQ(refusal(), QStringLiteral("Please select a layer or object to sub sample first..."));
    View->Editor->SetActiveLayer(Boundaries);
    Boundaries->SetFlags(Boundaries->Flags() - lfEditable);
    EXPECT_EQ(refusal(), QStringLiteral("The current layer is not editable..."));
    script.Verify();
}

// The active line keeps the percentage typed: each Apply thins again and tells how many points went,
// the line stays active; 100 % removes nothing. Without an active object the layer's point objects
// are thinned.
TEST_F(SubSampleTest, ObjectThenLayer)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i)
        points.emplace_back(10 + 10 * i, 50 + (i % 2));
    TMapObject* line = Line(Boundaries, points);
    View->Editor->SetActiveLayer(Boundaries);
    View->Editor->SetActiveObject(line);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapSubSampleForm"))
        .Do([&](TForm& form) {
            EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("laObject")));
            script.ExpectMessage(QStringLiteral("0 points removed..")).Answer(mrOk);
            Press(form, "btApply");
            EXPECT_EQ(line->PointCount(), 10);
            Type(form, "edPercent", QStringLiteral("50"));
            script.ExpectMessage(QStringLiteral("5 points removed..")).Answer(mrOk);
            Press(form, "btApply");
            EXPECT_EQ(line->PointCount(), 5);
            EXPECT_EQ(View->Editor->ActiveObject, line);
            EXPECT_TRUE(form.isVisible()) << "open until Close";
        })
        .Click(QStringLiteral("btClose"));
    EXPECT_FALSE(ShowSubSampleDlg(View.get()));
    script.Verify();

    View->Editor->SetActiveObject(nullptr);
    for (int i = 0; i < 10; ++i)
        PointObject(Boundaries, 5 + i, 5);
    script.ExpectForm(QStringLiteral("MapSubSampleForm"))
        .Do([&](TForm& form) {
            EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("laLayer")));
            Type(form, "edPercent", QStringLiteral("50"));
            script.ExpectMessage(QStringLiteral("points removed..")).Answer(mrOk);
            Press(form, "btApply");
        })
        .Click(QStringLiteral("btClose"));
    ShowSubSampleDlg(View.get());
    script.Verify();
    int pointObjects = 0;
    for (int i = 0; i < Boundaries->Objects.Count(); ++i)
        pointObjects += Boundaries->Objects.GetObject(i)->ObjectType() == otPoint;
    EXPECT_EQ(pointObjects, 5);
    EXPECT_EQ(line->PointCount(), 5) << "the line is no point object";
}
