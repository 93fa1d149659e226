// The diary's road from the dataset a fresh install makes, through the main window and the forms alone:
// "General Purpose Diary..." docks the diary; on 10 March a reminder label and a numeric data type are
// made with their "New" buttons, the value typed into its cell, and notes typed and kept by the
// question the move to another day asks; the day read back from the screen; then the diary's Reports
// menu: the dates with reminders, the dates with numeric data, the notes searched for a word and the
// notes of a range of days picked on a calendar, each read back from its preview, the graph of the
// numeric data and the month's calendar printed; last the label renamed in its list and the value
// deleted.

#include "GPDiary/GPDiary.h"
#include "Reports/GraphForm.h"
#include "src/Controls/Wwdate.h"
#include "src/Controls/kxCalendar.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/Support/PrintIntoPdf.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCalendarWidget>
#include <QFile>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace GridDriving;

namespace {

class GPDiaryRoad : public FreshInstallFixture {
protected:
    void TearDown() override
    {
        FreeGPDiary();
        FreshInstallFixture::TearDown();
    }
    // A day of March of this year: the diary opens on today, and its month list moves within the year.
    static TDateTime March(int day)
    {
        int y = 0, m = 0, d = 0;
        DecodeDate(Date(), y, m, d);
        return EncodeDate(y, 3, day);
    }
    // A day of the month a date picker's calendar shows, clicked (with Shift, the end of a range).
    static void ClickPickerDay(QCalendarWidget* calendar, int day, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        auto* view = calendar->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        bool inMonth = false;
        for (int r = 1; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const int shown = model->index(r, c).data().toInt();
                inMonth = inMonth || shown == 1;
                if (inMonth && shown == day) {
                    const QModelIndex cell = model->index(r, c);
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(cell).center());
                    return;
                }
            }
        ADD_FAILURE() << "no day " << day << " in the picker";
    }
    int Count(const char* table) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt(); }

    // The calendar's cell of a day of the month it shows, clicked.
    static void ClickDay(TkxCalendar* calendar, int day)
    {
        for (int r = 1; r < calendar->RowCount(); ++r)
            for (int c = 0; c < calendar->ColCount(); ++c)
                if (calendar->Cells(c, r) == QString::number(day)) {
                    ClickCell(calendar, c, r);
                    return;
                }
        ADD_FAILURE() << "no cell of day " << day;
    }
    static void TypeDate(TForm& f, const char* name, TDateTime date)
    {
        auto* edit = f.findChild<TwwDBDateEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        TypeOver(edit, DateToStr(date));
    }
    // A report's options: the named item of its list ticked, March typed as its period, OK.
    static void AnswerOptions(TTestScript& script, const char* form, const char* list, const QString& item)
    {
        script.ExpectForm(QString::fromLatin1(form)).Do([list, item](TForm& f) {
            auto* l = FindControl<TCheckListBox>(&f, QString::fromLatin1(list));
            ASSERT_NE(l, nullptr) << list;
            TickItem(l, item);
            EXPECT_TRUE(l->Checked(l->Items().IndexOf(item)));
            TypeDate(f, "edFromDate", March(1));
            TypeDate(f, "edToDate", March(31));
        }).Click(QStringLiteral("btnOK"));
    }
    void Report(int help)
    {
        auto* item = dynamic_cast<TMenuItem*>(GPDiaryForm()->FindComponent(QStringLiteral("mnuReport%1").arg(help)));
        ASSERT_NE(item, nullptr) << help;
        ASSERT_TRUE(item->Visible() && item->Enabled());
        item->Click();
    }
};

} // namespace

TEST_F(GPDiaryRoad, AReminderAValueAndNotesOfADayAndTheReportsOfThemFromAFreshInstall)
{
    for (const char* table : {"Jottings", "NumericData", "RemindersSet"})
        ASSERT_EQ(Count(table), 0) << table << " of a fresh dataset";
    auto* entry = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("GPD1")));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->Visible() && entry->Enabled()) << "the main window offers the diary";
    entry->trigger();
    TGPDiaryForm* d = GPDiaryForm();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->parentPanel->isVisible()) << "the diary is shown";
    EXPECT_EQ(Main->DockedPanel(), d->parentPanel) << "the diary docks in the main window";

    // 10 March: the month from its list, the day clicked.
    const TDateTime day = March(10), next = March(11);
    Activate(d->Months);
    d->Months->UserSelect(d->Months->Items().IndexOf(QStringLiteral("March")));
    ClickDay(d->Calendar, 10);
    ASSERT_EQ(double(d->Calendar->CalendarDate()), double(day));

    // A reminder label made with its "New" button (the input box capitalises its words): the row starts
    // with it and is kept when the grid is left.
    TTestScript script;
    AnswerInputBox(script, QStringLiteral("drench the weaners"));
    Click(d->NewReminder);
    script.Verify();
    Click(d->Jotting);
    // A numeric data type the same way, its value typed into its cell.
    AnswerInputBox(script, QStringLiteral("dam level"));
    Click(d->NewNumeric);
    script.Verify();
    TypeInCell(d->grdNumericData, 0, QStringLiteral("DataValue"), QStringLiteral("1.25"));
    Click(d->Jotting);
    // Notes typed for the day and kept when the day changes.
    QTest::keyClicks(d->Jotting, QStringLiteral("Cut hay in the creek paddock"));
    EXPECT_TRUE(d->btnSaveNotes->isEnabled());
    script.ExpectMessage(QStringLiteral("Do you wish to save the changes made do your Diary notes ?")).Answer(mrYes);
    ClickDay(d->Calendar, 11);
    script.Verify();
    ASSERT_EQ(double(d->Calendar->CalendarDate()), double(next));
    EXPECT_EQ(d->Jotting->Text(), QString()) << "the next day has no notes";
    EXPECT_EQ(d->Reminders->RecordCount(), 0);

    const QString client = QString::number(StartClientID());
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, TheDate, Reminder FROM RemindersSet")), QStringList{client + '|' + DateToStr(day) + QStringLiteral("|Drench The Weaners")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ReminderTag FROM RemTags")), QStringList{"Drench The Weaners"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, TheDate, DataType, DataValue FROM NumericData")),
              QStringList{client + '|' + DateToStr(day) + QStringLiteral("|Dam Level|1.25")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT NumericTag FROM NumericTags")), QStringList{"Dam Level"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, TheDate, Jotting FROM Jottings")),
              QStringList{client + '|' + DateToStr(day) + QStringLiteral("|Cut hay in the creek paddock")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM RemindersSet WHERE URI IS NULL OR URI = ''")).toInt(), 0) << "the rows carry their URIs";

    // Back on the 10th the screen shows the day's entries.
    ClickDay(d->Calendar, 10);
    EXPECT_EQ(d->Jotting->Text(), QStringLiteral("Cut hay in the creek paddock"));
    EXPECT_EQ(d->RemindersGrid->CellText(0, QStringLiteral("Reminder")), QStringLiteral("Drench The Weaners"));
    EXPECT_EQ(d->grdNumericData->CellText(0, QStringLiteral("DataType")), QStringLiteral("Dam Level"));
    EXPECT_EQ(d->grdNumericData->CellText(0, QStringLiteral("DataValue")), QStringLiteral("1.250"));
    EXPECT_TRUE(d->cbReminder->Items().IndexOf(QStringLiteral("Drench The Weaners")) >= 0);
    EXPECT_TRUE(d->cbNumeric->Items().IndexOf(QStringLiteral("Dam Level")) >= 0);

    // The reports of the diary's Reports menu, each read back from its preview.
    TPreviewTexts previews;
    AnswerOptions(script, "GPD_ReportInfoB", "RemList1", QStringLiteral("Drench The Weaners"));
    Report(12013);
    script.Verify();
    AnswerOptions(script, "GPDReportInfoN", "DataList", QStringLiteral("Dam Level"));
    Report(12014);
    script.Verify();
    script.ExpectForm(QStringLiteral("GPDReportInfoForm")).Do([](TForm& f) {
        TypeOver(FindControl<TEdit>(&f, QStringLiteral("Edit1")), QStringLiteral("creek"));
        TypeDate(f, "edFromDate", March(1));
        TypeDate(f, "edToDate", March(31));
    }).Click(QStringLiteral("btnOK"));
    Report(12012);
    script.Verify();
    // The notes of a range of days picked on the calendar: Page Up back to March, the 1st clicked and
    // the 31st with Shift.
    script.ExpectForm(QStringLiteral("PickDateForm2")).Do([](TForm& f) {
        auto* calendar = f.findChild<QCalendarWidget*>(QStringLiteral("mc"));
        ASSERT_NE(calendar, nullptr);
        Activate(calendar);
        calendar->setFocus();
        for (int presses = 0; calendar->monthShown() != 3 && presses < 12; ++presses)
            Key(Qt::Key_PageUp);
        ASSERT_EQ(calendar->monthShown(), 3);
        ClickPickerDay(calendar, 1);
        ClickPickerDay(calendar, 31, Qt::ShiftModifier);
    }).Click(QStringLiteral("OK"));
    Report(12016);
    script.Verify();
    ASSERT_EQ(previews.Texts.size(), 4);
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Diary reminders report"))) << previews.Texts[0].toStdString();
    EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Drench The Weaners")));
    EXPECT_TRUE(previews.Texts[0].contains(DateToStr(day)));
    EXPECT_TRUE(previews.Texts[1].contains(QStringLiteral("Diary Numeric Data Values Report"))) << previews.Texts[1].toStdString();
    EXPECT_TRUE(previews.Texts[1].contains(QStringLiteral("Dam Level")));
    EXPECT_TRUE(previews.Texts[1].contains(QStringLiteral("1.25")));
    EXPECT_TRUE(previews.Texts[1].contains(DateToStr(day)));
    EXPECT_TRUE(previews.Texts[2].contains(QStringLiteral("Cut hay in the *creek* paddock"))) << previews.Texts[2].toStdString();
    EXPECT_TRUE(previews.Texts[3].contains(QStringLiteral("General Purpose Diary Notes between %1 and %2").arg(DateToStr(March(1)), DateToStr(March(31)))))
        << previews.Texts[3].toStdString();
    EXPECT_TRUE(previews.Texts[3].contains(QStringLiteral("Cut hay in the creek paddock")));
    EXPECT_TRUE(previews.Cut.isEmpty()) << previews.Cut.join('\n').toStdString();

    // The graph of the numeric data: one series, the type's, with the day's value.
    AnswerOptions(script, "GPDReportInfoN", "DataList", QStringLiteral("Dam Level"));
    script.ExpectForm(QStringLiteral("GPDGraph")).Do([](TForm& f) {
        auto& graph = dynamic_cast<TGraphForm&>(f);
        TChart& chart = graph.Chart();
        ASSERT_EQ(chart.SeriesCount(), 1);
        EXPECT_TRUE(chart.Series(0)->Title.startsWith(QStringLiteral("Dam Level"))) << chart.Series(0)->Title.toStdString();
        ASSERT_EQ(chart.Series(0)->Count(), 1);
        EXPECT_DOUBLE_EQ(chart.Series(0)->YValue(0), 1.25);
        Click(graph.CloseButton);
    });
    Report(12017);
    script.Verify();

    // The month's calendar printed: the printer writes to a file here, the picture of the calendar.
    const QString pdf = folder.File(QStringLiteral("calendar.pdf"));
    const auto printing = PrintIntoPdf(pdf);
    script.ExpectForm(QStringLiteral("PrintCalForm")).Do([](TForm& f) {
        auto* title = FindControl<TPanel>(&f, QStringLiteral("Panel1"));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->Text().startsWith(QStringLiteral(" March : "))) << title->Text().toStdString();
    }).Click(QStringLiteral("btnPrint"));
    Report(12015);
    script.Verify();
    EXPECT_GT(QFile(pdf).size(), 0) << "the calendar was printed";

    // The reminder label renamed in its list (Lists, Reminders): the day's row takes the new name.
    script.ExpectForm(QStringLiteral("GPDRemList")).Do([](TForm& f) {
        auto* grid = FindControl<TwwDBGrid>(&f, QStringLiteral("RemindersGrid"));
        ASSERT_NE(grid, nullptr);
        Activate(grid);
        TypeInCell(grid, 0, QStringLiteral("ReminderTag"), QStringLiteral("Drench the lambs"));
        Key(Qt::Key_Return);
        // Close clicked with the mouse: the grid is left, which keeps the edit.
        Click(FindControl<TButton>(&f, QStringLiteral("btnClose")));
    });
    auto* lists = dynamic_cast<TMenuItem*>(d->FindComponent(QStringLiteral("mnuListReminders")));
    ASSERT_NE(lists, nullptr);
    lists->Click();
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ReminderTag FROM RemTags")), QStringList{"Drench the lambs"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Reminder FROM RemindersSet")), QStringList{"Drench the lambs"});
    EXPECT_EQ(d->RemindersGrid->CellText(0, QStringLiteral("Reminder")), QStringLiteral("Drench the lambs"));

    // The day's value deleted with the grid's Delete button; the reminder and the notes stay.
    ClickCell(d->grdNumericData, 0, QStringLiteral("DataValue"));
    Click(d->btDeleteData);
    EXPECT_EQ(Count("NumericData"), 0);
    EXPECT_EQ(Count("RemindersSet"), 1);
    EXPECT_EQ(Count("Jottings"), 1);
    ASSERT_NE(d->DayData(day), nullptr);
    EXPECT_FALSE(d->DayData(day)->HasNumerics);
    EXPECT_TRUE(d->DayData(day)->HasReminders);
}
