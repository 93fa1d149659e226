/*
 * Runs a job under the modal progress form and checks what the user and the caller would see. A
 * scripted form stands in for the person, while the work is a lambda handed to OpenProgress, which
 * reports through UpdateProgress and finishes with CloseProgress. Script complaints gather in a
 * list that must be empty at the end.
 */
#include "src/Controls/kxProgress.h"

#include "src/Platform/Vcl/ModalScript.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ProgressFixture : public ::testing::Test {
protected:
    // The callback captures the fixture, so complaints land in failures and a test can print them
    // together in its last check.
    std::unique_ptr<TModalScript> script =
        std::make_unique<TModalScript>([this](const QString& m) { failures << m; });
    QStringList failures;
};

} // namespace

TEST_F(ProgressFixture, AbortEndsTheWorkSilentlyAndReachesTheCaller)
{
    // The form is the context object of the timer, so a click still pending when the form is
    // destroyed is dropped.
    script->ExpectForm(QStringLiteral("kxProgressForm")).Do([](TForm& f) {
        // A person presses Abort while the work runs.
        QTimer::singleShot(30, &f, [&f] { ClickFormButton(f, QStringLiteral("btAbort")); });
    });
    int reached = 0;
    bool workSawAbort = false;
    bool closed = false;
    try {
        // The full loop would sleep at least 100000 x 50 microseconds, or 5 seconds, so a click
        // after 30 ms comes long before its end.
        OpenProgress(QStringLiteral("Validating"), QStringLiteral("Client 1"), 100000, [&] {
            try {
                for (int i = 1; i <= 100000; ++i) {
                    // The loop handles no events itself, so the test relies on this call to let
                    // the timer fire and to raise EAbort.
                    UpdateProgress(i);
                    reached = i;
                    QThread::usleep(50);
                }
                CloseProgress();
                closed = true;
            } catch (const EAbort&) {
                workSawAbort = true;
                // Without the rethrow the work would end like a normal return and the caller could
                // not tell that it was aborted.
                throw;
            }
        });
        ADD_FAILURE() << "OpenProgress returned after Abort";
    } catch (const EAbort&) {
    }
    EXPECT_TRUE(workSawAbort);
    EXPECT_FALSE(closed);
    EXPECT_LT(reached, 100000);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(ProgressFixture, TheBarMovesInStepsOfOnePercent)
{
    script->ExpectForm(QStringLiteral("kxProgressForm"));
    std::vector<int> shown;
    bool visibleDuringWork = false;
    // The count of 0 is a placeholder that ResetProgress replaces before any progress is reported.
    OpenProgress(QStringLiteral("Task"), QStringLiteral("Start"), 0, [&] {
        visibleDuringWork = IsProgressVisible();
        // A fresh start with the real count.
        ResetProgress(QStringLiteral("Counting"), 1000);
        TProgressBar* bar = GetProgressBarControl();
        // Connecting after the reset keeps the reset's own changes out of the list. Disconnecting
        // after CloseProgress lets the final fill be recorded and ends the link before shown goes
        // out of scope.
        const auto watch = QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) { shown.push_back(v); });
        for (int i = 1; i <= 1000; ++i)
            UpdateProgress(i);
        UpdateProgress(0);
        UpdateProgress(QStringLiteral("Done"));
        CloseProgress();
        QObject::disconnect(watch);
    });
    EXPECT_TRUE(visibleDuringWork);
    ASSERT_GE(shown.size(), 80u);
    // One percent of 1000 is 10, and the bar moves once the count is more than that ahead: 11,
    // then 22, then 33. That gives about 90 moves, comfortably above the 80 required.
    EXPECT_EQ(shown[0], 11);
    EXPECT_EQ(shown[1], 22);
    EXPECT_EQ(shown[2], 33);
    // Reporting 0 after the end shows an empty bar; closing fills it.
    EXPECT_EQ(shown[shown.size() - 2], 0);
    EXPECT_EQ(shown.back(), 1000);
    EXPECT_EQ(ProgressForm()->laInfo->Caption(), QStringLiteral("Done"));
    EXPECT_FALSE(IsProgressVisible());
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(ProgressFixture, TickerIntervalsBelowOneSecond)
{
    script->ExpectForm(QStringLiteral("kxProgressForm"));
    bool refused = false;
    std::vector<int> ticks;
    OpenProgress(QStringLiteral("Ticker"), QString(), 100, [&] {
        try {
            // An interval of a full second is refused with an exception, and the work goes on to
            // set a valid one.
            UpdateProgress(pmTicker, 1000);
        } catch (const EConvertError&) {
            refused = true;
        }
        UpdateProgress(pmTicker, 20);
        TProgressBar* bar = GetProgressBarControl();
        QElapsedTimer t;
        t.start();
        // Sampling about every 2 ms against a 20 ms tick catches each position; the 3 second limit
        // stops the loop if the bar stands still.
        while (ticks.size() < 12 && t.elapsed() < 3000) {
            UpdateProgress(0);
            if (ticks.empty() || ticks.back() != bar->Position())
                ticks.push_back(bar->Position());
            QThread::msleep(2);
        }
        CloseProgress();
    });
    EXPECT_TRUE(refused);
    ASSERT_GE(ticks.size(), 12u);
    // A tenth at a time up to full, then empty again.
    EXPECT_EQ(std::vector<int>(ticks.begin() + 1, ticks.begin() + 12),
        (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0}));
}
