// The Staff Hours view from the main window: new days added in bulk with and without copied times,
// one of two identical rows edited and deleted alone, the colours of times on the following day and
// of times not entered, the delete rights; the staff list's duplicate names; the payroll file.

#include "Setup/Form2.h"
#include "Setup/StaffHoursMain.h"
#include "Setup/fmStaffList.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const TDateTime Day1 = EncodeDate(2026, 5, 4);
const TDateTime Day2 = EncodeDate(2026, 5, 5);
const TDateTime OtherDay = EncodeDate(2026, 4, 20);

double Hm(int h, int m)
{
    return (h * 60 + m) / 1440.0;
}

class StaffHours : public DatasetFixture {
protected:
    StaffHours() { ShippedDataset = true; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        GrantAllRecordRights();
        SetUserIsAdmin(true);
        mainWindow = std::make_unique<TScafoldForm>();
        struct Staff { int id; const char* name; bool current; const char* employee; };
        for (const Staff s : {Staff{501, "Ann", true, "E1"}, Staff{502, "Bob", true, "E2"}, Staff{503, "Cal", false, "E3"},
                              Staff{504, "Dan", true, "E4"}})
            Exec(QStringLiteral("INSERT INTO LabrList (ClientID, LabrId, LabrName, IsCurrent, EmployeeID, Staff) VALUES (1, %1, '%2', %3, '%4', -1)")
                     .arg(s.id)
                     .arg(QLatin1String(s.name))
                     .arg(s.current ? -1 : 0)
                     .arg(QLatin1String(s.employee)));
        AddHours(501, Day1, Hm(7, 0), Hm(12, 0), Hm(12, 30), Hm(16, 0));
        AddHours(502, Day1, Hm(8, 0), QVariant(), QVariant(), Hm(1, 0));
        AddHours(504, OtherDay, Hm(6, 0), QVariant(), QVariant(), Hm(14, 0));
    }
    void TearDown() override
    {
        mainWindow->SetMainPanel(nullptr);
        FreeStaffHoursMain();
        mainWindow.reset();
        DatasetFixture::TearDown();
    }
    void AddHours(int labrID, TDateTime day, const QVariant& start, const QVariant& breakStart, const QVariant& breakEnd, const QVariant& end)
    {
        auto value = [](const QVariant& v) { return v.isValid() ? QString::number(v.toDouble(), 'g', 17) : QStringLiteral("NULL"); };
        Exec(QStringLiteral("INSERT INTO LabrHours (ClientID, TheDate, LabrID, DayStartTime, BreakStartTime, BreakEndTime, DayEndTime) "
                            "VALUES (1, %1, %2, %3, %4, %5, %6)")
                 .arg(QString::number(day, 'g', 17))
                 .arg(labrID)
                 .arg(value(start), value(breakStart), value(breakEnd), value(end)));
    }
    // Opens the view as the main menu does.
    TStaffHoursMain* Open()
    {
        mainWindow->RunCommand(QStringLiteral("StaffRecords1Click"), nullptr);
        TStaffHoursMain* view = StaffHoursMain();
        EXPECT_NE(view, nullptr);
        EXPECT_EQ(mainWindow->DockedPanel(), view ? view->pnlMain : nullptr) << "docked in the main window";
        return view;
    }
    // The rows of a day: "staff|start|end|client" with the times in minutes.
    QStringList Day(TDateTime day)
    {
        return Rows(QStringLiteral("SELECT L.LabrName, Int(H.DayStartTime * 1440 + 0.5), Int(H.DayEndTime * 1440 + 0.5), "
                                   "H.ClientID FROM LabrHours H INNER JOIN LabrList L ON H.LabrID = L.LabrId WHERE H.TheDate = %1 "
                                   "ORDER BY L.LabrName, H.DayStartTime")
                        .arg(QString::number(day, 'g', 17)));
    }
    std::unique_ptr<TScafoldForm> mainWindow;
};

void PickDay(TTestScript& script, TDateTime day)
{
    script.ExpectForm(QStringLiteral("PickDateForm2")).Do([day](TForm& f) {
        f.findChild<QCalendarWidget*>()->setSelectedDate(DateTimeToQDate(day));
    }).Click(QStringLiteral("OK"));
}

} // namespace

// Every way of adding a day: all current staff or those on the shown day, with or without times;
// each new row carries the business unit. Copying for all staff also takes a current staff member
// whose hours are only on other days (without times); a staff member no longer current never comes.
TEST_F(StaffHours, BulkAddWithAndWithoutCopying)
{
    struct Case {
        const char* what;
        bool allStaff, copy;
        TDateTime shown;
        QStringList rows;
    };
    const Case cases[] = {
        {"all staff, times copied", true, true, Day1, {"Ann|420|960|1", "Bob|480|60|1", "Dan|NULL|NULL|1"}},
        {"all staff, no times", true, false, Day1, {"Ann|NULL|NULL|1", "Bob|NULL|NULL|1", "Dan|NULL|NULL|1"}},
        {"shown day's staff, times copied", false, true, Day1, {"Ann|420|960|1", "Bob|480|60|1"}},
        {"shown day's staff, no times", false, false, Day1, {"Ann|NULL|NULL|1", "Bob|NULL|NULL|1"}},
    };
    for (const Case& c : cases) {
        Exec(QStringLiteral("DELETE FROM LabrHours WHERE TheDate = %1").arg(QString::number(Day2, 'g', 17)));
        TStaffHoursMain* view = Open();
        ASSERT_NE(view, nullptr);
        view->ReadDates(c.shown);
        ASSERT_EQ(view->DisplayedDate(), c.shown) << c.what;
        (c.allStaff ? static_cast<TRadioButton*>(view->rbAddAll) : view->rbAddCurrent)->SetChecked(true);
        view->cbCopyTimes->SetChecked(c.copy);
        TTestScript script;
        PickDay(script, Day2);
        view->btnBulkAdd->click();
        EXPECT_EQ(Day(Day2), c.rows) << c.what;
        EXPECT_EQ(view->DisplayedDate(), Day2) << c.what << ": the view moves to the new day";
    }
    // A shown day without rows: only the shown day's staff asked for, every current staff member comes.
    Exec(QStringLiteral("DELETE FROM LabrHours WHERE TheDate = %1").arg(QString::number(Day2, 'g', 17)));
    AddStaffHoursDay(Day2, EncodeDate(2026, 1, 1), baDisplayedDayStaff, true);
    EXPECT_EQ(Day(Day2), QStringList({"Ann|NULL|NULL|1", "Bob|NULL|NULL|1", "Dan|NULL|NULL|1"}));
    // Adding onto a day that has rows adds more: two rows for one staff member and day are allowed.
    AddStaffHoursDay(Day2, Day1, baDisplayedDayStaff, false);
    EXPECT_EQ(Day(Day2).size(), 5);
}

// Two identical rows (no key tells them apart): an edit in the grid changes one of them, a delete
// removes one of them.
TEST_F(StaffHours, TwinRowEditedAndDeletedAlone)
{
    AddHours(501, Day2, QVariant(), QVariant(), QVariant(), QVariant());
    AddHours(501, Day2, QVariant(), QVariant(), QVariant(), QVariant());
    TStaffHoursMain* view = Open();
    ASSERT_NE(view, nullptr);
    view->ReadDates(Day2);
    ASSERT_EQ(view->grdHours->DataSet()->RecordCount(), 2);
    ASSERT_TRUE(view->grdHours->DataSet()->CanModify());
    ASSERT_TRUE(view->grdHours->EditCell(0, QStringLiteral("DayStartTime"), QStringLiteral("08:15")));
    view->grdHours->DataSet()->Post();
    EXPECT_EQ(Day(Day2), QStringList({"Ann|NULL|NULL|1", "Ann|495|NULL|1"}));
    EXPECT_EQ(view->grdHours->CellText(view->grdHours->DataSet()->RecNo() - 1, QStringLiteral("DayStartTime")), QStringLiteral("08:15"));

    // Back to twins, then one goes.
    Exec("UPDATE LabrHours SET DayStartTime = NULL");
    view->ReadDates(Day2);
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Are you sure you want to delete this Staff Record?")).Answer(mrYes);
    view->btnDelete->click();
    EXPECT_EQ(Day(Day2), QStringList({"Ann|NULL|NULL|1"}));
}

// A break or end time earlier than the day's start is on the following day; an empty time is not yet
// entered.
TEST_F(StaffHours, FollowingDayAndNotEnteredColours)
{
    struct Case { QVariant start, time; bool isStart; int state; };
    const Case cases[] = {
        {Hm(8, 0), Hm(1, 0), false, 2}, {Hm(8, 0), Hm(17, 0), false, 0}, {Hm(8, 0), QVariant(), false, 1},
        {QVariant(), Hm(1, 0), false, 0}, {Hm(8, 0), Hm(8, 0), true, 0}, {QVariant(), QVariant(), true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaffHoursCellState(c.start, c.time, c.isStart), c.state) << c.start.toDouble() << " " << c.time.toDouble();

    TStaffHoursMain* view = Open();
    ASSERT_NE(view, nullptr);
    view->ReadDates(Day1);
    // Rows by name: Ann 07:00-16:00 with a break, Bob 08:00 to 01:00 without a break.
    EXPECT_EQ(view->CellState(1, QStringLiteral("DayEndTime")), 2) << "Bob ends on the following day";
    EXPECT_EQ(view->CellState(1, QStringLiteral("BreakStartTime")), 1) << "Bob's break not entered";
    EXPECT_EQ(view->CellState(0, QStringLiteral("DayEndTime")), 0);
    EXPECT_EQ(view->lblDate->Caption(), QStringLiteral("Mon  4  May  2026"));
}

// Deleting a day's records or a staff member needs the right to change and delete data.
TEST_F(StaffHours, DeletesHonourTheRights)
{
    TStaffHoursMain* view = Open();
    ASSERT_NE(view, nullptr);
    view->ReadDates(Day1);
    const int before = Scalar("SELECT COUNT(*) FROM LabrHours").toInt();
    EditionFlags.AccessMode = 3;   // a read-only user
    UpdateUserIsAdmin();
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("do not have the right")).Answer(mrOk).Times(2);
        view->btnDeleteDay->click();
        view->btnDelete->click();
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM LabrHours").toInt(), before);
    EditionFlags.AccessMode = 0;
    UpdateUserIsAdmin();
    GrantAllRecordRights();
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("delete All Staff Records for")).Answer(mrYes);
        view->btnDeleteDay->click();
    }
    EXPECT_EQ(Day(Day1), QStringList());
    EXPECT_EQ(view->DisplayedDate(), OtherDay) << "moves to the last date left";
}

// The staff list refuses a name another staff member has and undoes the row's edits; deleting a staff
// member removes his hours after the question.
TEST_F(StaffHours, StaffListNamesAndDeletes)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmStaffList")).Do([](TForm& f) {
        auto* list = static_cast<TfmStaffList*>(&f);
        TDataSet* staff = list->qryStaff.get();
        ASSERT_TRUE(staff->Locate(QStringLiteral("LabrName"), QStringLiteral("Bob")));
        staff->Edit();
        staff->FieldByName(QStringLiteral("LabrName"))->SetText(QStringLiteral("ann"));
        try {
            staff->Post();
        } catch (const EAbort&) {
        }
        EXPECT_EQ(staff->FieldByName(QStringLiteral("LabrName"))->AsString(), QStringLiteral("Bob")) << "the edit is undone";
        staff->Edit();
        staff->FieldByName(QStringLiteral("LabrName"))->SetText(QStringLiteral("Bo/b?"));
        staff->Post();
        ASSERT_TRUE(staff->Locate(QStringLiteral("LabrName"), QStringLiteral("Ann")));
        list->btnDelete->click();
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("\"ann\" already exists")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("ALL Records for this Staff Member will be DELETED!")).Answer(mrYes);
    EXPECT_TRUE(ShowStaffList());
    EXPECT_EQ(Rows("SELECT LabrName FROM LabrList ORDER BY LabrName"), QStringList({"Bob", "Cal", "Dan"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM LabrHours WHERE LabrID = 501").toInt(), 0);
}

// The payroll file: one CR LF line per staff-hours row of the range, named without the characters a
// file name cannot hold; an existing file is overwritten; a range without hours writes nothing.
TEST_F(StaffHours, PayrollExportToText)
{
    TStaffHoursMain* view = Open();
    ASSERT_NE(view, nullptr);
    const QString target = folder.Path() + QStringLiteral("/exports/new");
    const QString file = target + QStringLiteral("/PayrollMay.TXT");
    auto run = [&](TDateTime from, TDateTime to, const QString& expectMessage) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("Form2")).Do([&](TForm& f) {
            auto* dlg = static_cast<TForm2*>(&f);
            dlg->edFolder->SetText(target);
            dlg->edName->SetText(QStringLiteral("Payroll.May"));
            dlg->DatePanel1->SetFromDate(from);
            dlg->DatePanel1->SetToDate(to);
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(expectMessage).Answer(mrOk);
        view->btnExport->click();
    };
    run(EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 30), QStringLiteral("No data found in your date range..."));
    EXPECT_FALSE(QFile::exists(file));

    // The missing folder is made; then an older, longer file of the name is replaced.
    run(EncodeDate(2026, 5, 1), EncodeDate(2026, 5, 31), QStringLiteral("Created file ") + file);
    ASSERT_TRUE(QFile::exists(file));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("an older and much longer file that must be replaced entirely\r\n");
    }
    run(EncodeDate(2026, 5, 1), EncodeDate(2026, 5, 31), QStringLiteral("Created file ") + file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("E1,04/05/2026,07:00,12:00,12:30,16:00,8.50\r\n"
                                            "E2,04/05/2026,08:00,,,01:00,17.00\r\n"));
    EXPECT_EQ(GetConfigString(clUser, QStringLiteral("ExportDir"), QString()), target);
}

TEST(PayrollFile, NamesAndLines)
{
    EXPECT_EQ(PayrollFilePath(QStringLiteral("/tmp/x/"), QStringLiteral("Payroll.May")), QStringLiteral("/tmp/x/PayrollMay.TXT"));
    EXPECT_EQ(PayrollFilePath(QStringLiteral("/tmp/x"), QStringLiteral("a*b?c<d>e|f\"g")), QStringLiteral("/tmp/x/abcdefg.TXT"));
    EXPECT_EQ(DefaultPayrollName(EncodeDate(2007, 3, 14)), QStringLiteral("Payroll_2007314"));
}
