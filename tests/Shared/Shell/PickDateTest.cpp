// The date picker: one day or a range, OK and Cancel, the time of day dropped, days the calendar
// refuses replaced by today.

#include "Shared/Shell/PickDate.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCalendarWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TPickDateForm2& PickerOf(TForm& f)
{
    return dynamic_cast<TPickDateForm2&>(f);
}

} // namespace

TEST(PickDate, OKGivesTheChosenDayAtMidnightAndCancelLeavesTheDate)
{
    TTestScript script;
    TDateTime date = EncodeDateTime(2026, 3, 14, 15, 30, 0, 0);
    script.ExpectForm(QStringLiteral("PickDateForm2")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Select A Date"));
        EXPECT_EQ(PickerOf(f).mc->selectedDate(), QDate(2026, 3, 14));
    }).Click(QStringLiteral("OK"));
    EXPECT_TRUE(PickDate(date));
    EXPECT_EQ(double(date), double(EncodeDate(2026, 3, 14)));

    script.ExpectForm(QStringLiteral("PickDateForm2")).Do([](TForm& f) {
        PickerOf(f).mc->setSelectedDate(QDate(2026, 4, 1));
    }).Click(QStringLiteral("Cancel"));
    EXPECT_FALSE(PickDate(date));
    EXPECT_EQ(double(date), double(EncodeDate(2026, 3, 14)));

    // A double click on a day closes the dialog with that day.
    script.ExpectForm(QStringLiteral("PickDateForm2")).Do([](TForm& f) {
        TPickDateForm2& p = PickerOf(f);
        p.mc->setSelectedDate(QDate(2026, 5, 2));
        emit p.mc->activated(QDate(2026, 5, 2));
    });
    EXPECT_TRUE(PickDate(date));
    EXPECT_EQ(double(date), double(EncodeDate(2026, 5, 2)));
}

TEST(PickDate, ADayBefore1970ShowsToday)
{
    TTestScript script;
    TDateTime date = EncodeDate(1965, 1, 1);
    script.ExpectForm(QStringLiteral("PickDateForm2")).Do([](TForm& f) {
        EXPECT_EQ(PickerOf(f).mc->selectedDate(), QDate::currentDate());
    }).Click(QStringLiteral("OK"));
    EXPECT_TRUE(PickDate(date));
    EXPECT_EQ(double(date), double(Date()));
}

TEST(PickDate, RangeGivesItsFirstAndLastDay)
{
    TTestScript script;
    TDateTime first = EncodeDate(2026, 6, 3), last = EncodeDate(2026, 6, 5);
    script.ExpectForm(QStringLiteral("PickDateForm2")).Do([](TForm& f) {
        TPickDateForm2& p = PickerOf(f);
        EXPECT_EQ(f.Caption(), QStringLiteral("Select A Date Range"));
        EXPECT_TRUE(p.lblInfo->Text().endsWith(QStringLiteral(" To select multiple dates, left click and drag across the calendar.")));
        if (AtDesignFont()) {
            EXPECT_EQ(f.ClientHeight(), 346);
        }
        EXPECT_EQ(double(p.RangeStart), double(EncodeDate(2026, 6, 3)));
        EXPECT_EQ(double(p.RangeEnd), double(EncodeDate(2026, 6, 5)));
        // A plain click: no modifier key is held, whatever an earlier test's key chords left behind.
        QTest::keyRelease(&f, Qt::Key_Shift);
        emit p.mc->clicked(QDate(2026, 6, 10)); // one day clicked: both ends
    }).Click(QStringLiteral("OK"));
    EXPECT_TRUE(PickDateRange(first, last));
    EXPECT_EQ(double(first), double(EncodeDate(2026, 6, 10)));
    EXPECT_EQ(double(last), double(EncodeDate(2026, 6, 10)));

    script.ExpectForm(QStringLiteral("PickDateForm2")).Click(QStringLiteral("Cancel"));
    EXPECT_FALSE(PickDateRange(first, last));
    EXPECT_EQ(double(first), double(EncodeDate(2026, 6, 10)));
}
