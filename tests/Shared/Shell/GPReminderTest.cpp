// The reminders pop-up over the dataset's reminders, from today to a week ahead.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GPReminder.h"
#include "src/Controls/CellGrid.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Reminders : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
    }
    void Add(int daysAhead, const QString& reminder, int id = 0, const QString& notes = QString())
    {
        Exec(QStringLiteral("INSERT INTO RemindersSet (ClientID, TheDate, Reminder, ReminderID) VALUES (1, %1, '%2', %3)")
                 .arg(double(Date()) + daysAhead)
                 .arg(reminder)
                 .arg(id));
        if (!notes.isNull())
            Exec(QStringLiteral("INSERT INTO GlobalReminders (ClientID, ReminderID, Notes) VALUES (1, %1, '%2')").arg(id).arg(notes));
    }
    // The grid's rows as the window shows them, each with its marker.
    QStringList Shown()
    {
        QStringList rows;
        TTestScript script;
        script.ExpectForm("GPReminderForm").Do([&](TForm& f) {
            auto* grid = FindControl<TkxCellGrid>(&f, "gd");
            for (int r = 0; r < grid->RowCount(); ++r)
                rows << QStringLiteral("%1|%2").arg(ObjToInt(grid->Objects(0, r))).arg(grid->Cells(0, r));
            rows << QStringLiteral("current %1").arg(grid->Row());
            grid->SetRow(0);  // a heading cannot be selected
            rows << QStringLiteral("after %1").arg(grid->Row());
        }).Click("btOK");
        ShowDueReminders();
        return rows;
    }
};

} // namespace

TEST_F(Reminders, DueThisWeekUnderOneHeadingPerDay)
{
    Add(-1, "Overdue");
    Add(0, "Spray & check");
    Add(0, "Service header", 5, "  Front\tbearings  ");
    Add(7, "Last day");
    Add(8, "Too late");
    const QString today = QLatin1Char(' ') + ReminderDateText(Date());
    const QString week = QLatin1Char(' ') + ReminderDateText(Date() + 7);
    // A day's reminders of one kind are listed by their texts, on either engine.
    EXPECT_EQ(Shown(), QStringList({"1|" + today, "0|  Service header Details : Front bearings", "0|  Spray & check",
                                    "1|" + week, "0|  Last day", "current 1", "after 1"}));
}

TEST_F(Reminders, NothingDueShowsNoWindow)
{
    Add(9, "Later");
    TTestScript script;  // any window would be reported
    ShowDueReminders();
}

TEST_F(Reminders, HeadingsAreDrawnInTheSchemesReadOnlyColour)
{
    Add(1, "Tomorrow");
    QColor heading;
    TTestScript script;
    script.ExpectForm("GPReminderForm").Do([&](TForm& f) {
        auto* grid = FindControl<TkxCellGrid>(&f, "gd");
        const QImage image = grid->viewport()->grab().toImage();
        const QRect r = grid->CellRect(0, 0);
        heading = QColor(image.pixel(r.left() + 3, r.top() + 1));  // above the text
    }).Click("btOK");
    ShowDueReminders();
    EXPECT_EQ(heading, ColorToQColor(kxGlobal()->DBGrid.ReadOnly.Color));
}

// The list is found before any window is made: nothing due makes no window; what is due is what the
// window shows, in its order.
TEST_F(Reminders, TheListIsFoundBeforeTheWindowIsMade)
{
    Add(9, "Later");
    EXPECT_TRUE(DueReminderRows().empty());
    Add(2, "Second");
    Add(1, "First");
    const std::vector<TReminderRow> rows = DueReminderRows();
    QStringList listed;
    for (const TReminderRow& r : rows)
        listed << QStringLiteral("%1|%2").arg(r.Marker).arg(r.Text);
    listed << QStringLiteral("current 1") << QStringLiteral("after 1");
    EXPECT_EQ(listed.size(), 6);
    EXPECT_EQ(Shown(), listed);
}
