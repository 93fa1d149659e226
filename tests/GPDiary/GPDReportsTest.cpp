// The diary's reports on a seeded client dataset: the numeric data graph's series and legend, the
// option dialogs, and the reminder and numeric listings as the previewer receives them.

#include "GPDiary/GPDReports.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/PrintIntoPdf.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include "Shared/Shell/GlobalDisplay.h"
#include "src/Controls/kxCalendar.h"
#include "src/Platform/Vcl/ExtCtrls.h"

#include <QFile>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GPDReports : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            QString text;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
            Shown << text;
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    void Add(const char* table, const QString& columns, const QString& values)
    {
        Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QString::fromLatin1(table), columns, values));
    }
    void AddValue(const QString& type, TDateTime day, double value, int client = 1)
    {
        Add("NumericData", QStringLiteral("ClientID, TheDate, DataType, DataValue"),
            QStringLiteral("%1, %2, %3, %4").arg(client).arg(double(day)).arg(Quote(type)).arg(value));
    }
    // Answers an option dialog: ticks the named items of its list, sets the period and clicks OK.
    static void Answer(TTestScript& script, const char* form, const char* list, QStringList tick, TDateTime from,
                       TDateTime to)
    {
        script.ExpectForm(QString::fromLatin1(form)).Do([list, tick, from, to](TForm& f) {
            auto* l = FindControl<TCheckListBox>(&f, QString::fromLatin1(list));
            ASSERT_NE(l, nullptr);
            auto* ok = FindControl<TButton>(&f, QStringLiteral("btnOK"));
            if (QString::fromLatin1(list) == QStringLiteral("DataList")) {
                EXPECT_FALSE(ok->isEnabled()) << "OK waits for a ticked type";
            }
            for (const QString& t : tick)
                l->ToggleCheck(l->Items().IndexOf(t));
            auto* p = FindControl<TDatePanel>(&f, QStringLiteral("DatePanel1"));
            p->SetFromDate(from);
            p->SetToDate(to);
            EXPECT_TRUE(ok->isEnabled());
        }).Click(QStringLiteral("btnOK"));
    }
    TQRPreviewer old;
    QStringList Shown;
    const TDateTime Jan1 = EncodeDate(2026, 1, 1), Jan2 = EncodeDate(2026, 1, 2), Mar30 = EncodeDate(2026, 3, 30),
                    Dec31 = EncodeDate(2026, 12, 31);
};

} // namespace

// A series per type with values in the period, titled by its rounded mean (a half to the even
// neighbour), its points evenly spaced whatever the days between them; a type without values in the
// period gets none, and the title names the period.
TEST_F(GPDReports, TheGraphDrawsAnAveragedSeriesPerTypeAtEqualSpacing)
{
    for (const auto& [type, day, value] : std::initializer_list<std::tuple<const char*, TDateTime, double>>{
             {"Rain", Jan1, 1}, {"Rain", Jan2, 2}, {"Rain", Mar30, 4}, {"Half down", Jan1, 2}, {"Half down", Jan2, 3},
             {"Half up", Jan1, 3}, {"Half up", Mar30, 4}, {"Later", Dec31 + 1, 9}})
        AddValue(QString::fromLatin1(type), day, value);
    Add("NumericTags", QStringLiteral("NumericTag"), QStringLiteral("'Rain'"));
    Add("NumericTags", QStringLiteral("NumericTag"), QStringLiteral("'Half down'"));
    Add("NumericTags", QStringLiteral("NumericTag"), QStringLiteral("'Half up'"));
    Add("NumericTags", QStringLiteral("NumericTag"), QStringLiteral("'Later'"));

    TGPDGraph graph;
    TTestScript script;
    Answer(script, "GPDReportInfoN", "DataList", {"Rain", "Half down", "Half up", "Later"}, Jan1, Dec31);
    graph.btDataSelect->click();
    ASSERT_TRUE(graph.Selected);
    TChart& c = graph.Chart();
    ASSERT_EQ(c.SeriesCount(), 3);
    // In the order of the list (the names as the diary's list reads them).
    const QStringList titles{QStringLiteral("Half down Average 2"), QStringLiteral("Half up Average 4"),
                             QStringLiteral("Rain Average 2")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.Series(i)->Title, titles[i]);
        EXPECT_TRUE(c.Series(i)->ShowInLegend);
    }
    TChartSeries* rain = c.Series(2);
    ASSERT_EQ(rain->Count(), 3);
    EXPECT_DOUBLE_EQ(rain->XValue(1) - rain->XValue(0), rain->XValue(2) - rain->XValue(1));
    EXPECT_EQ(rain->YValue(2), 4);
    EXPECT_EQ(c.Title.Text.value(0), QStringLiteral("Data between %1 and %2").arg(DateToStr(Jan1), DateToStr(Dec31)));

    // Cancelling the next choice leaves the graph as it was.
    script.ExpectForm(QStringLiteral("GPDReportInfoN")).Click(QStringLiteral("btnCancel"));
    graph.btDataSelect->click();
    EXPECT_FALSE(graph.Selected);
    EXPECT_EQ(c.SeriesCount(), 3);
}

// The reminder listing keeps to the client, the ticked labels and the period, and lists a reminder
// linked to a global reminder with notes by those notes.
TEST_F(GPDReports, TheReminderReportShowsGlobalNotes)
{
    Add("GlobalReminders", QStringLiteral("ClientID, ReminderID, Notes"), QStringLiteral("1, 7, 'Service the header front'"));
    for (const auto& [client, day, label, id] : std::initializer_list<std::tuple<int, TDateTime, const char*, int>>{
             {1, Jan1, "Service", 7}, {1, Jan2, "Spray", 0}, {1, Jan2, "Unticked", 0}, {2, Jan2, "Spray", 0},
             {1, Dec31 + 1, "Spray", 0}})
        Add("RemindersSet", QStringLiteral("ClientID, TheDate, Reminder, ReminderID"),
            QStringLiteral("%1, %2, '%3', %4").arg(client).arg(double(day)).arg(QString::fromLatin1(label)).arg(id));
    for (const char* tag : {"Service", "Spray", "Unticked"})
        Add("RemTags", QStringLiteral("ReminderTag"), QStringLiteral("'%1'").arg(QString::fromLatin1(tag)));

    {
        TTestScript script;
        Answer(script, "GPD_ReportInfoB", "RemList1", {"Service", "Spray"}, Jan1, Dec31);
        ShowReminderDatesReport();
    }
    ASSERT_EQ(Shown.size(), 1);
    const QString& text = Shown[0];
    EXPECT_TRUE(text.contains(QStringLiteral("Diary reminders report")));
    EXPECT_TRUE(text.contains(QStringLiteral("Service the header front"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Spray")), 1) << "the other client's and the later one stay out";
    EXPECT_FALSE(text.contains(QStringLiteral("Unticked")));

    // None in the period: the message, no report; none ticked: nothing at all.
    {
        TTestScript script;
        Answer(script, "GPD_ReportInfoB", "RemList1", {"Spray"}, Dec31 + 2, Dec31 + 3);
        script.ExpectMessage(QStringLiteral("No items where found")).Answer(mrOk);
        ShowReminderDatesReport();
        Answer(script, "GPD_ReportInfoB", "RemList1", {}, Jan1, Dec31);
        ShowReminderDatesReport();
    }
    EXPECT_EQ(Shown.size(), 1);
}

// The numeric listing lists the ticked types of the period in date order; an empty one gives the
// "Please Note" message.
TEST_F(GPDReports, TheNumericReportListsTheTickedTypes)
{
    AddValue(QStringLiteral("Rain"), Jan2, 12.25);
    AddValue(QStringLiteral("Rain"), Jan1, 3);
    AddValue(QStringLiteral("Wind"), Jan1, 5);
    Add("NumericTags", QStringLiteral("NumericTag"), QStringLiteral("'Rain'"));
    Add("NumericTags", QStringLiteral("NumericTag"), QStringLiteral("'Wind'"));
    {
        TTestScript script;
        Answer(script, "GPDReportInfoN", "DataList", {"Rain"}, Jan1, Dec31);
        ShowNumericDataReport();
    }
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("Diary Numeric Data Values Report")));
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("12.25")));
    EXPECT_LT(Shown[0].indexOf(DateToStr(Jan1)), Shown[0].indexOf(DateToStr(Jan2)));
    EXPECT_FALSE(Shown[0].contains(QStringLiteral("Wind")));
    {
        TTestScript script;
        Answer(script, "GPDReportInfoN", "DataList", {"Wind"}, Jan2, Dec31);
        script.ExpectMessage(QStringLiteral("There were no records found using your Report Options.")).Answer(mrOk);
        ShowNumericDataReport();
    }
    EXPECT_EQ(Shown.size(), 1);
}

// The diary's notes search finds the words as one phrase, in the period only; the print lists the
// period's notes, and an empty period gives the "Please Note" message.
TEST_F(GPDReports, TheDiaryNotesAreSearchedAndPrintedForAPeriod)
{
    for (const auto& [day, note] : std::initializer_list<std::pair<TDateTime, const char*>>{
             {Jan1, "Fence the wet paddock"}, {Jan2, "Wet ground, paddock closed"}, {Dec31 + 1, "the wet paddock again"}})
        Add("Jottings", QStringLiteral("ClientID, TheDate, Jotting"),
            QStringLiteral("1, %1, '%2'").arg(double(day)).arg(QString::fromLatin1(note)));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("GPDReportInfoForm")).Do([this](TForm& f) {
            auto* edit = FindControl<TEdit>(&f, QStringLiteral("Edit1"));
            EXPECT_EQ(edit->Text(), QStringLiteral("<<Enter Search Word(s) Here>>"));
            edit->SetText(QStringLiteral("wet paddock"));
            auto* p = FindControl<TDatePanel>(&f, QStringLiteral("DatePanel1"));
            p->SetFromDate(Jan1);
            p->SetToDate(Dec31);
        }).Click(QStringLiteral("btnOK"));
        SearchDiaryNotes();
    }
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("Fence the *wet paddock*"))) << Shown[0].toStdString();
    EXPECT_FALSE(Shown[0].contains(QStringLiteral("closed")));
    EXPECT_FALSE(Shown[0].contains(QStringLiteral("again")));

    PrintDiaryNotes(Jan1, Dec31);
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_TRUE(Shown[1].contains(QStringLiteral("Fence the wet paddock")));
    EXPECT_TRUE(Shown[1].contains(QStringLiteral("Wet ground, paddock closed")));
    EXPECT_FALSE(Shown[1].contains(QStringLiteral("again")));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("There were no records found")).Answer(mrOk);
        PrintDiaryNotes(Dec31 + 5, Dec31 + 6);
    }
    EXPECT_EQ(Shown.size(), 2);
}

// The calendar of February 2024: the month and year in the panel; closed, nothing is printed; laid out
// for print, black on white at twice the size without buttons; "&Print" prints one picture.
TEST_F(GPDReports, TheMonthCalendarIsPrintedAtTwiceItsSize)
{
    {
        TPrintCalForm form;
        form.SetMonth(14, 2, 2024);
        EXPECT_EQ(form.Panel1->Text(), QStringLiteral(" February : 2024"));
        EXPECT_EQ(form.Calendar1->Month(), 2);
        EXPECT_EQ(form.Calendar1->StartOfWeek(), 0);
        const int w = form.Width(), h = form.Height();
        form.PrepareForPrint();
        EXPECT_EQ(form.Width(), 2 * w);
        EXPECT_EQ(form.Height(), 2 * h);
        EXPECT_FALSE(form.btnPrint->isVisibleTo(&form));
        EXPECT_EQ(form.Calendar1->font().pointSize(), 30);
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("calendar.pdf"));
    const auto printing = PrintIntoPdf(pdf);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PrintCalForm")).Click(QStringLiteral("btnClose"));
    PrintMonthlyCalendar(14, 2, 2024);
    EXPECT_FALSE(QFile::exists(pdf));
    script.ExpectForm(QStringLiteral("PrintCalForm")).Click(QStringLiteral("btnPrint"));
    PrintMonthlyCalendar(14, 2, 2024);
    EXPECT_GT(QFile(pdf).size(), 0);
}
