#include "src/Map/View/MapProgress.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the progress window's modal loop as a person sees it: the work starts from its timer.
TModalRule& RunProgressWindow(TModalScript& script, std::function<void(TForm&)> during = {})
{
    return script.ExpectForm(QStringLiteral("MapProgressForm")).Handle([during](TModalRequest& request) {
        return request.Form->ExecuteModal([&] {
            if (during)
                during(*request.Form);
        }, 20000);
    });
}

} // namespace

// The bar moves only once a position is more than one per cent past the last one it took; Close
// fills it and the call returns normally.
TEST(MapProgressTest, BarMovesPastTheThreshold)
{
    TModalScript script;
    RunProgressWindow(script);
    std::vector<int> shown;
    OpenProgress(QStringLiteral("Reprojecting"), QStringLiteral("Image 1"), 1000, [&] {
        for (int position : {5, 9, 10, 11}) {
            UpdateProgress(position);
            shown.push_back(MapProgressPosition());
        }
        UpdateProgress(1000);
        shown.push_back(MapProgressPosition());
        UpdateProgress(QStringLiteral("Image 2"));
        EXPECT_EQ(MapProgressInfo(), QStringLiteral("Image 2"));
        CloseProgress();
        shown.push_back(MapProgressPosition());
    });
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 11, 11, 1000}));
}

// Abort pressed while the work runs: the next report ends the work with the silent abort, and the
// caller gets it too.
TEST(MapProgressTest, AbortEndsTheWork)
{
    TModalScript script;
    RunProgressWindow(script);
    int reported = 0;
    bool ended = false;
    EXPECT_THROW(OpenProgress(QStringLiteral("Reprojecting"), QString(), 100, [&] {
        try {
            for (int i = 1; i <= 100; ++i) {
                if (i == 3)
                    QTest::mouseClick(MapProgressForm()->findChild<TButton*>(QStringLiteral("btAbort")), Qt::LeftButton);
                UpdateProgress(i);
                ++reported;
            }
        } catch (const EAbort&) {
            ended = true;
            throw;
        }
        CloseProgress();
    }), EAbort);
    EXPECT_TRUE(ended);
    EXPECT_EQ(reported, 2);
}

// A reset takes a threshold of five per cent; the routines do nothing while no window runs.
TEST(MapProgressTest, ResetAndNoWindow)
{
    TModalScript script;
    RunProgressWindow(script);
    std::vector<int> shown;
    OpenProgress(QStringLiteral("Task"), QString(), 10, [&] {
        ResetProgress(QStringLiteral("Second stage"), 200);
        for (int position : {10, 11}) {
            UpdateProgress(position);
            shown.push_back(MapProgressPosition());
        }
        EXPECT_EQ(MapProgressMax(), 200);
        EXPECT_EQ(MapProgressInfo(), QStringLiteral("Second stage"));
        CloseProgress();
    });
    EXPECT_EQ(shown, (std::vector<int>{0, 11}));
}
