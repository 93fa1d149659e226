// The road of a farmer printing the week's rain for the bank, from the dataset a fresh install makes,
// through the main window and the forms alone: the rain of three January days typed on the recording
// screen, then "Weekly Rainfall Totals Report..." for the station picked by name and a Wednesday to a
// Tuesday, read back from the printed page.

#include "Rainfall/frmRainfall.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Rainfall/ReportsDriving.h"
#include "tests/Support/PreviewTexts.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ReportsRoad : public RainfallFixture {
protected:
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1200, 760);
        Main->show();
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        RainfallFixture::TearDown();
    }
    TMenuItem* Entry(const char* name)
    {
        auto* entry = dynamic_cast<TMenuItem*>(Main->FindComponent(QLatin1String(name)));
        EXPECT_NE(entry, nullptr) << name;
        if (entry)
            EXPECT_TRUE(entry->Visible() && entry->Enabled()) << name;
        return entry;
    }
    static void TypeInto(QWidget* w, const QString& text)
    {
        ASSERT_NE(w, nullptr);
        GridDriving::Activate(w);
        w->setFocus();
        if (auto* line = dynamic_cast<QLineEdit*>(w))
            line->selectAll();
        QTest::keyClicks(w, text);
    }
    TScafoldForm* Main = nullptr;
};

} // namespace

TEST_F(ReportsRoad, AWeekOfRainPrintedFromAFreshInstall)
{
    using namespace ListsDriving;
    ASSERT_EQ(Count(QStringLiteral("RainGauges")) + Count(QStringLiteral("DayTotal")), 0) << "a fresh dataset";
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmRainfall")).Do([&](TForm& f) {
            Press(f, "btAdd");
            ChooseMenu(f, "miAddDaily");
            GridDriving::Click(FindControl<TLabel>(&f, QStringLiteral("lbBar1")));
            TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("Day3")), QStringLiteral("5"));
            TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("Day9")), QStringLiteral("2.5"));
            TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("Day16")), QStringLiteral("1"));
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btNextMonth")));
            Press(f, "btClose");
        });
        script.ExpectForm(QStringLiteral("frmGaugeYearMaint")).Do([](TForm& f) {
            Press(f, "btNew");
            TypeInto(FindControl<TEdit>(&f, QStringLiteral("edYear")), QStringLiteral("2024"));
            Press(f, "btOK");
        });
        script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Do([](TForm& f) {
            TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("edStation")), QStringLiteral("home"));
            Press(f, "btOK");
        });
        TMenuItem* recording = Entry("Rainfall1");
        ASSERT_NE(recording, nullptr);
        recording->trigger();
        script.Verify();
    }
    ASSERT_EQ(Rows(QStringLiteral("SELECT Day3, Day9, Day16 FROM DayTotal WHERE [Month] = 1")), QStringList{QStringLiteral("5|2.5|1")});

    TPreviewTexts previews;
    TTestScript script;
    script.ExpectForm(QStringLiteral("RainPickStnYear")).Do([&](TForm& f) {
        EXPECT_EQ(ReportsDriving::Picker(f).paHeading->Caption(), QStringLiteral("Select Station,Start and End Dates"));
        ReportsDriving::PickDates(f, QStringLiteral("Home"), ReportsDriving::DateText(2024, 1, 3), ReportsDriving::DateText(2024, 1, 16));
        ReportsDriving::PressOK(f);
    });
    TMenuItem* weekly = Entry("WeeklyTotalsReport1");
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(weekly->Caption(), QStringLiteral("Weekly Rainfall Totals Report..."));
    weekly->trigger();
    script.Verify();
    ASSERT_EQ(previews.Texts.size(), 1);
    const QStringList lines = ReportsDriving::Lines(previews.Texts[0]);
    const qsizetype first = lines.indexOf(QStringLiteral("Mon 1 Jan 2024 5"));
    ASSERT_GE(first, 0) << previews.Texts[0].toStdString();
    ASSERT_LT(first + 3, lines.size());
    EXPECT_EQ(lines.mid(first - 1, 5), (QStringList{QStringLiteral("Rainfall Station : Home"), QStringLiteral("Mon 1 Jan 2024 5"),
                                                    QStringLiteral("Mon 8 Jan 2024 2.5"), QStringLiteral("Mon 15 Jan 2024 1"),
                                                    QStringLiteral("Totals : 8.5")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("Home Weekly Rainfall Totals Report")));
}
