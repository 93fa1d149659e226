// The general-purpose diary on a client dataset built from the schema: reminders, numeric values and
// notes of a day, the days shown and the month's flags, and the two name lists with their renames and
// deletes.

#include "GPDiary/GPDTagLists.h"
#include "GPDiary/GPDiary.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GPReminder.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramSettings.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/CellGrid.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxCalendar.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class GPDiary : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // The client dataset's connection stamps the client and a URI on every posted row, as the
        // lists module's does in the program.
        static_cast<TkxDatabase*>(TavDatabase)->BeforePost = [](TDataSet* ds) {
            if (TField* client = ds->FindField("ClientID"))
                client->SetAsInteger(CurrentClientID());
            if (TField* uri = ds->FindField("URI"); uri && uri->AsString().isEmpty())
                uri->SetAsString(NewURI());
        };
        for (const char* table : {"NumericData", "RemindersSet"}) {
            RegisterField(QString::fromLatin1(table), QStringLiteral("ClientID"), true, false);
            RegisterField(QString::fromLatin1(table), QStringLiteral("TheDate"), true, false);
        }
        RegisterField(QStringLiteral("NumericData"), QStringLiteral("DataType"), true, false);
        RegisterField(QStringLiteral("RemindersSet"), QStringLiteral("Reminder"), true, false);
        SetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), true);
        FreeEditOrDelete();
        Today = std::floor(double(Date()));
    }
    void TearDown() override
    {
        FreeGPDiary();
        FreeEditOrDelete();
        ShowCACode = false;
        DatasetFixture::TearDown();
    }
    QString Day(TDateTime d) const { return DateToStr(d); }
    void AddEntry(const char* table, const QString& columns, const QString& values)
    {
        Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QString::fromLatin1(table), columns, values));
    }
    TDateTime Today = 0;
};

} // namespace

// A reminder added for today with a label the list does not know yet: it is stored for the client and
// the day, the label joins the list, the day is flagged, and the reminders the program shows at its
// next start list it.
TEST_F(GPDiary, AReminderForTodayIsDueAtTheNextStart)
{
    ShowGPDiary();
    TGPDiaryForm* d = GPDiaryForm();
    ASSERT_NE(d, nullptr);
    d->btAddReminder->click();
    ASSERT_TRUE(d->RemindersGrid->EditCell(0, QStringLiteral("Reminder"), QStringLiteral("Drench the weaners")));
    d->Reminders->Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, TheDate, Reminder FROM RemindersSet")),
              QStringList{QStringLiteral("1|%1|Drench the weaners").arg(Day(Today))});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ReminderTag FROM RemTags")), QStringList{"Drench the weaners"});
    ASSERT_NE(d->DayData(Today), nullptr);
    EXPECT_TRUE(d->DayData(Today)->HasReminders);
    EXPECT_FALSE(d->DayData(Today)->HasNotes);
    EXPECT_TRUE(d->paTodaysTitle->Caption().startsWith(QStringLiteral("Reminders for ")));
    // The reminders window of the next start lists it under today's heading.
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("GPReminderForm")).Do([](TForm& f) {
            auto* grid = FindControl<TkxCellGrid>(&f, QStringLiteral("gd"));
            QStringList lines;
            for (int r = 0; r < grid->RowCount(); ++r)
                lines << grid->Cells(0, r);
            EXPECT_EQ(lines, (QStringList{QLatin1Char(' ') + ReminderDateText(Date()), QStringLiteral("  Drench the weaners")}));
        }).Click(QStringLiteral("btOK"));
        ShowDueReminders();
    }

    // A row without a name is not stored.
    d->btAddReminder->click();
    EXPECT_THROW(d->Reminders->Post(), EAbort);
    d->Reminders->Cancel();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM RemindersSet")).toInt(), 1);
}

// The grids and notes show the rows of the client's day only; the month's flags come from the days of
// the calendar's month.
TEST_F(GPDiary, TheListsShowTheDayAndTheMonthOfTheCalendar)
{
    const TDateTime first = EncodeDate(2026, 3, 10), second = EncodeDate(2026, 3, 11), april = EncodeDate(2026, 4, 2);
    AddEntry("NumericData", "ClientID, TheDate, DataType, DataValue", QStringLiteral("1, %1, 'Gauge', 12.5").arg(first));
    AddEntry("NumericData", "ClientID, TheDate, DataType, DataValue", QStringLiteral("1, %1, 'Gauge', 3").arg(second));
    AddEntry("NumericData", "ClientID, TheDate, DataType, DataValue", QStringLiteral("2, %1, 'Other client', 1").arg(first));
    AddEntry("RemindersSet", "ClientID, TheDate, Reminder", QStringLiteral("1, %1, 'Spray'").arg(first));
    AddEntry("Jottings", "ClientID, TheDate, Jotting", QStringLiteral("1, %1, 'Windy'").arg(second));
    AddEntry("Jottings", "ClientID, TheDate, Jotting", QStringLiteral("1, %1, 'April notes'").arg(april));

    ShowGPDiaryAt(first);
    TGPDiaryForm* d = GPDiaryForm();
    EXPECT_EQ(d->Numeric->RecordCount(), 1);
    EXPECT_EQ(d->grdNumericData->CellText(0, QStringLiteral("DataValue")), QStringLiteral("12.500"));
    EXPECT_EQ(d->Reminders->RecordCount(), 1);
    EXPECT_EQ(d->Jotting->Text(), QString());
    ASSERT_NE(d->DayData(second), nullptr);
    EXPECT_TRUE(d->DayData(second)->HasNotes);
    EXPECT_TRUE(d->DayData(second)->HasNumerics);
    EXPECT_FALSE(d->DayData(second)->HasReminders);
    EXPECT_EQ(d->DayData(april), nullptr) << "another month is not loaded";

    d->Calendar->SetCalendarDate(second);
    EXPECT_EQ(d->Jotting->Text(), QStringLiteral("Windy"));
    EXPECT_EQ(d->Reminders->RecordCount(), 0);
    EXPECT_EQ(d->grdNumericData->CellText(0, QStringLiteral("DataValue")), QStringLiteral("3.000"));

    // The month box moves to the same day of another month, the last day when it is shorter.
    d->Calendar->SetCalendarDate(EncodeDate(2026, 3, 31));
    d->Months->UserSelect(1);
    EXPECT_EQ(double(d->Calendar->CalendarDate()), double(EncodeDate(2026, 2, 28)));
    d->Months->UserSelect(3);
    EXPECT_EQ(d->Jotting->Text(), QString());
    EXPECT_NE(d->DayData(april), nullptr) << "April's days are loaded once the calendar is there";
    EXPECT_TRUE(d->DayData(april)->HasNotes);

    // Showing the diary again keeps the calendar's day rather than jumping to today.
    ShowGPDiary();
    EXPECT_EQ(d->Calendar->Month(), 4);
}

// Notes typed for one day are asked about when another day is chosen and stored under the day they
// were written for; an emptied memo deletes the day's notes.
TEST_F(GPDiary, NotesAreSavedForTheirOwnDay)
{
    const TDateTime day = EncodeDate(2026, 5, 4), next = EncodeDate(2026, 5, 5);
    ShowGPDiaryAt(day);
    TGPDiaryForm* d = GPDiaryForm();
    EXPECT_FALSE(d->btnSaveNotes->isEnabled());
    d->Jotting->SetText(QStringLiteral("Cut hay in the creek paddock"));
    EXPECT_TRUE(d->btnSaveNotes->isEnabled());
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Do you wish to save the changes made do your Diary notes ?"))
            .WithText(FormatDateTime(QStringLiteral("dddddd"), day))
            .WithCaption(QStringLiteral("General Purpose Diary"))
            .Answer(mrYes);
        d->Calendar->SetCalendarDate(next);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, TheDate, Jotting FROM Jottings")),
              QStringList{QStringLiteral("1|%1|Cut hay in the creek paddock").arg(Day(day))});
    EXPECT_EQ(d->Jotting->Text(), QString());

    // No discards what was typed.
    d->Jotting->SetText(QStringLiteral("Not kept"));
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Save Diary Notes?")).Answer(mrNo);
        d->Calendar->SetCalendarDate(day);
    }
    EXPECT_EQ(d->Jotting->Text(), QStringLiteral("Cut hay in the creek paddock"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Jottings")).toInt(), 1);

    // Save asks nothing; an empty memo deletes the day's row, and the day loses its notes flag.
    d->Jotting->SetText(QString());
    d->btnSaveNotes->click();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Jottings")).toInt(), 0);
    d->RefreshDay(day);
    ASSERT_NE(d->DayData(day), nullptr);
    EXPECT_FALSE(d->DayData(day)->HasNotes);
}

// "New" adds a numeric data type (the input dialog capitalises its words) to the list and starts a value of it for the day.
TEST_F(GPDiary, NewNumericTypeStartsAValue)
{
    ShowGPDiaryAt(EncodeDate(2026, 7, 1));
    TGPDiaryForm* d = GPDiaryForm();
    TTestScript script;
    script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& f) {
        auto* edit = FindControl<TEdit>(&f, QStringLiteral("edInput"));
        edit->setFocus();
        SimulateTyping(edit, QStringLiteral("Dam level"));
    }).Click(QStringLiteral("OK"));
    d->NewNumeric->click();
    d->Numeric->FieldByName("DataValue")->SetAsFloat(1.25);
    d->Numeric->Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT NumericTag FROM NumericTags")), QStringList{"Dam Level"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate, DataType, DataValue FROM NumericData")),
              QStringList{QStringLiteral("%1|Dam Level|1.25").arg(Day(EncodeDate(2026, 7, 1)))});
    EXPECT_TRUE(d->DayData(EncodeDate(2026, 7, 1))->HasNumerics);
    EXPECT_GT(Scalar(QStringLiteral("SELECT MergeJobNo FROM NumericData")).toInt(), 0);
}

// Renaming a reminder label or a numeric data type renames every diary row of the old name, on every
// day, and notes each row's key change in the edit/delete log.
TEST_F(GPDiary, RenamingANameRenamesItsRowsAndLogsThem)
{
    for (int day : {1, 2, 3})
        AddEntry("RemindersSet", "ClientID, TheDate, Reminder, URI", QStringLiteral("1, %1, 'Spray', 'r%2'").arg(EncodeDate(2026, 1, day)).arg(day));
    AddEntry("RemindersSet", "ClientID, TheDate, Reminder", QStringLiteral("1, %1, 'Sow'").arg(EncodeDate(2026, 1, 1)));
    AddEntry("RemTags", "ReminderTag", QStringLiteral("'Spray'"));
    AddEntry("NumericData", "ClientID, TheDate, DataType", QStringLiteral("1, %1, 'Gauge'").arg(EncodeDate(2026, 1, 1)));
    AddEntry("NumericTags", "NumericTag, CACode", QStringLiteral("'Gauge', 'AB'"));
    ShowCACode = true;

    TTestScript script;
    script.ExpectForm(QStringLiteral("GPDRemList")).Do([](TForm& f) {
        auto* grid = FindControl<TwwDBGrid>(&f, QStringLiteral("RemindersGrid"));
        ASSERT_TRUE(grid->EditCell(0, QStringLiteral("ReminderTag"), QStringLiteral("Spray fungicide")));
        grid->DataSource()->DataSet()->Post();
    }).Click(QStringLiteral("btnClose"));
    ShowReminderTagList();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Reminder FROM RemindersSet ORDER BY TheDate, Reminder")),
              (QStringList{"Sow", "Spray fungicide", "Spray fungicide", "Spray fungicide"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ReminderTag FROM RemTags")), QStringList{"Spray fungicide"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM EditDelete WHERE TableName = 'RemindersSet' AND "
                                    "NewKeyValues LIKE '%Spray fungicide%'")).toInt(),
              3);

    // The numeric list renames also when the edit was made with another column selected.
    script.ExpectForm(QStringLiteral("GPDNumList")).Do([](TForm& f) {
        auto* grid = FindControl<TwwDBGrid>(&f, QStringLiteral("NumericGrid"));
        ASSERT_TRUE(grid->EditCell(0, QStringLiteral("NumericTag"), QStringLiteral("Rain gauge")));
        grid->SetSelectedField(grid->DataSource()->DataSet()->FieldByName("CACode"));
        grid->DataSource()->DataSet()->Post();
    }).Click(QStringLiteral("btnClose"));
    ShowNumericTagList();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DataType FROM NumericData")), QStringList{"Rain gauge"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM EditDelete WHERE TableName = 'NumericData'")).toInt(), 1);

    // Clearing a name keeps it, in the list and in the diary.
    script.ExpectForm(QStringLiteral("GPDNumList")).Do([](TForm& f) {
        auto* grid = FindControl<TwwDBGrid>(&f, QStringLiteral("NumericGrid"));
        grid->EditCell(0, QStringLiteral("NumericTag"), QString());
        EXPECT_THROW(grid->DataSource()->DataSet()->Post(), EAbort);
    }).Click(QStringLiteral("btnClose"));
    ShowNumericTagList();
    EXPECT_EQ(Rows(QStringLiteral("SELECT NumericTag FROM NumericTags")), QStringList{"Rain gauge"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DataType FROM NumericData")), QStringList{"Rain gauge"});
}

// Deleting a name that diary rows use asks first, with their number; Yes removes the rows and the name.
TEST_F(GPDiary, DeletingANameAsksAndRemovesItsRows)
{
    for (int day : {1, 2, 3})
        AddEntry("RemindersSet", "ClientID, TheDate, Reminder", QStringLiteral("1, %1, 'Spray'").arg(EncodeDate(2026, 1, day)));
    AddEntry("RemTags", "ReminderTag", QStringLiteral("'Spray'"));
    for (TModalResult answer : {mrNo, mrYes}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("GPDRemList")).Do([&script, answer](TForm& f) {
            script.ExpectMessage(QStringLiteral("Removing this Reminder will also remove \r\n\r\n3 Reminder records currently "
                                                "existing in your General Diary."))
                .WithCaption(QStringLiteral("Reminder Lists"))
                .Answer(answer);
            ClickFormButton(f, QStringLiteral("btnDelete"));
        }).Click(QStringLiteral("btnClose"));
        ShowReminderTagList();
        const int left = answer == mrYes ? 0 : 3;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM RemindersSet")).toInt(), left);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM RemTags")).toInt(), answer == mrYes ? 0 : 1);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM EditDelete WHERE EditOrDelete = 'D'")).toInt(), 3);

    // After the list closes the diary reloads its labels.
    ShowGPDiary();
    AddEntry("RemTags", "ReminderTag", QStringLiteral("'Muster'"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("GPDRemList")).Click(QStringLiteral("btnClose"));
    GPDiaryForm()->mnuLists->Items()->Items(0)->Click();
    EXPECT_EQ(GPDiaryForm()->cbReminder->Items().Count(), 1);
}

// "Remove All line breaks" cleans every notes row of the client once the user agrees.
TEST_F(GPDiary, LineBreaksAreRemovedFromEveryNote)
{
    const std::tuple<int, int, const char*> notes[] = {{1, 1, "Rain\r\novernight"}, {1, 9, "Hot   day "}, {2, 9, "a\nb"}};
    for (const auto& [client, day, text] : notes)
        ExecuteSQL(QStringLiteral("INSERT INTO Jottings (ClientID, TheDate, Jotting) VALUES (:C, :D, :J)"),
                   {{"C", client}, {"D", double(EncodeDate(2026, 2, day))}, {"J", QString::fromLatin1(text)}});
    ShowGPDiaryAt(EncodeDate(2026, 2, 1));
    TGPDiaryForm* d = GPDiaryForm();
    TTestScript script;
    script.ExpectMessage(QStringLiteral("This procedure will remove ALL embedded line breaks")).Answer(mrNo);
    d->Tools->Items()->Items(3)->Click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT Jotting FROM Jottings WHERE ClientID = 1 ORDER BY TheDate")),
              (QStringList{QStringLiteral("Rain\r\novernight"), QStringLiteral("Hot   day ")}));
    script.ExpectMessage(QStringLiteral("This procedure will remove ALL embedded line breaks")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Process Complete")).WithCaption(QStringLiteral("General Purpose Diary")).Answer(mrOk);
    d->Tools->Items()->Items(3)->Click();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, Jotting FROM Jottings ORDER BY ClientID, TheDate")),
              (QStringList{"1|Rain overnight", "1|Hot day", QStringLiteral("2|a\nb")}));
    EXPECT_EQ(d->Jotting->Text(), QStringLiteral("Rain overnight"));
    EXPECT_EQ(d->Caption(), QStringLiteral("General Purpose Diary"));
}

// The sizes of the diary's parts are kept per user and come back when it is shown again.
TEST_F(GPDiary, LayoutIsKeptPerUser)
{
    SetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Calendar.Height"), 210);
    SetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Reminders.Reminder.DisplayWidth"), 33);
    ShowGPDiary();
    TGPDiaryForm* d = GPDiaryForm();
    EXPECT_EQ(d->Calendar->Height(), 210);
    EXPECT_EQ(d->Reminders->FieldByName("Reminder")->DisplayWidth(), 33);
    d->pnlLeftSide->SetWidth(222);
    d->btnClose->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.paLeftSide.Width"), 0), 222);
}

// With the main window the diary docks into its centre panel, refreshes when the panel is asked to,
// and Close takes it out again, keeping its layout.
TEST_F(GPDiary, DocksIntoTheMainWindow)
{
    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] { delete main; });
    ShowGPDiaryAt(EncodeDate(2026, 8, 3));
    TGPDiaryForm* d = GPDiaryForm();
    EXPECT_EQ(main->DockedPanel(), d->parentPanel);
    AddEntry("RemindersSet", "ClientID, TheDate, Reminder", QStringLiteral("1, %1, 'Crutch'").arg(EncodeDate(2026, 8, 3)));
    EXPECT_EQ(d->Reminders->RecordCount(), 0);
    RefreshMainPanelView();
    EXPECT_EQ(d->Reminders->RecordCount(), 1) << "the refresh reads the day again";
    d->pnlLeftSide->SetWidth(231);
    d->btnClose->click();
    EXPECT_EQ(main->DockedPanel(), nullptr);
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.paLeftSide.Width"), 0), 231);
}

// The main window's General Purpose Diary command docks the diary in its centre panel.
TEST_F(GPDiary, TheMainWindowsCommandDocksTheDiary)
{
    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] { delete main; });
    main->RunCommand(QStringLiteral("GPD1Click"), nullptr);
    ASSERT_NE(GPDiaryForm(), nullptr);
    EXPECT_EQ(main->DockedPanel(), GPDiaryForm()->parentPanel);
    GPDiaryForm()->btnClose->click();
}

// The main window's Customise command opens Program Settings: Cancel stores nothing, OK stores the
// change and leaves nothing docked.
TEST_F(GPDiary, TheMainWindowsCustomiseCommandOpensProgramSettings)
{
    SetUserIsAdmin(true);
    auto* main = new TScafoldForm;
    const auto free = qScopeGuard([main] {
        delete main;
        SetUserIsAdmin(false);
    });
    SetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QStringLiteral("A4"));
    auto usLetter = [](TForm& f) {
        auto* button = f.findChild<TRadioButton*>(QStringLiteral("rbUSLetter"));
        ASSERT_NE(button, nullptr);
        button->click();
    };
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do(usLetter).Click(QStringLiteral("CancelBtn"));
        main->RunCommand(QStringLiteral("CustomiseClick"), nullptr);
    }
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QString()), QStringLiteral("A4"));
    ShowGPDiaryAt(EncodeDate(2026, 8, 3));
    ASSERT_NE(main->DockedPanel(), nullptr);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MoreGeneralSettingsForm")).Do(usLetter).Click(QStringLiteral("OKBtn"));
        main->RunCommand(QStringLiteral("CustomiseClick"), nullptr);
    }
    EXPECT_EQ(GetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QString()), QStringLiteral("USLetter"));
    EXPECT_EQ(main->DockedPanel(), nullptr) << "the docked diary is taken out after the settings change";
}
