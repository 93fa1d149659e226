// Notes search and print: the dialogs' entries, the marked words, the chosen records and the
// general-purpose diary's date column, through a previewer that keeps what it gets.

#include "Reports/SearchNotes.h"
#include "Reports/kxPreviewForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/NotesDataModule.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the notes search and print dialogs by script and checks the reports they produce. The
// fixture swaps in a previewer that copies each report's title, text and column positions into a
// TShownReport, and appends it to Shown. A test scripts the dialog first, then opens it, and reads
// Shown once the dialog has closed, with one entry for each report in the order they were run.
// Positions and headings are copied as values, so they can be checked without the report form.
struct TShownReport {
    QString Title, Text, FoundInHeading;
    double FoundInWidth = 0, NotesLeft = 0, TextLeft = 0;
};

class SearchNotes : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // The diary rows are stored per client, so the search test depends on client 1 being the
        // current one.
        SetCurrentClientID(1);
        // Owns the queries that Q() hands to the dialogs, so it has to live until they have
        // closed. TearDown() releases it before the base fixture ends.
        Module = std::make_unique<TNotesDataModule>(nullptr);
        // The lambda holds this fixture, and so must not stay registered after the test. A failed
        // ASSERT leaves only the lambda: nothing is added to Shown, and the size check in the test
        // then fails too.
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            auto* form = dynamic_cast<TSearchedWordsForm*>(r.Report->Owner);
            ASSERT_NE(form, nullptr);
            TShownReport s;
            s.Title = r.Pages->Title;
            // The pages are joined without a separator, so a test can look for a text without
            // knowing its page.
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                s.Text += r.Pages->PageText(i);
            s.FoundInHeading = form->lblFoundIn->Caption;
            s.FoundInWidth = form->dbFoundIn->Width;
            s.NotesLeft = form->dbNotes->Left;
            s.TextLeft = form->lblText->Left;
            Shown << s;
        });
    }
    void TearDown() override
    {
        // Puts the earlier previewer back first, while the fixture that the lambda points to is
        // still whole.
        RegisterPreviewClass(old);
        Module.reset();
        DatasetFixture::TearDown();
    }
    // The query passed to a dialog decides which kind of notes it preselects: "Crop" gives the
    // crop types list, "Work" the operations list.
    TkxQuery* Q(const char* name) { return Module->Query(QString::fromLatin1(name)); }
    std::unique_ptr<TNotesDataModule> Module;
    TQRPreviewer old;
    QList<TShownReport> Shown;
};

// A missing entry fails the test but returns only from here; the calling script goes on with the
// selection it had.
void Choose(TListBox* list, const QString& text)
{
    const int i = list->Items().IndexOf(text);
    ASSERT_GE(i, 0) << text.toStdString();
    list->SetItemIndex(i);
}

} // namespace

// A search marks every hit, in any case, as "*word*" as entered; a text with both quote kinds is
// searched; the diary's entry gives the date heading and width, another entry the designed ones.
TEST_F(SearchNotes, SearchMarksHitsAndTheDiaryEntrySetsTheDateColumn)
{
    Exec("INSERT INTO CropNames (CropID, CropName, Notes) VALUES (1, 'Wheat', 'Sow wheat early; WHEAT rust watch')");
    Exec("INSERT INTO CropNames (CropID, CropName, Notes) VALUES (2, 'Barley', 'Malting grade')");
    // The doubled quote is SQL's way to write one, so the stored note is: Don't sow "late".
    Exec("INSERT INTO CropNames (CropID, CropName, Notes) VALUES (3, 'Oats', 'Don''t sow \"late\"')");
    Exec("INSERT INTO Jottings (ClientID, TheDate, Jotting) VALUES (1, 45358, 'Rain 12mm, more rain due')");
    // Holds the searched word as well, so it would show up if the diary were not limited to the
    // current client.
    Exec("INSERT INTO Jottings (ClientID, TheDate, Jotting) VALUES (2, 45359, 'Rain at the other client')");
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    // All four searches happen in one showing of the dialog, so Shown[0] to Shown[3] follow the
    // order of the clicks below.
    script.ExpectForm("SearchNotesForm").Do([this](TForm& f) {
        auto* list = FindControl<TListBox>(&f, "lbNotes");
        auto* words = FindControl<TEdit>(&f, "edWords");
        EXPECT_EQ(list->Items()[list->ItemIndex()], "Crop Types List Notes") << "the preselected kind";
        EXPECT_EQ(words->Text(), "<< Enter key words here >>");
        words->SetText("wheat");
        FindControl<TButton>(&f, "btnSearch")->Click();
        words->SetText("don't sow \"late\"");
        FindControl<TButton>(&f, "btnSearch")->Click();
        Choose(list, "General Purpose Diary Notes");
        words->SetText("rain");
        FindControl<TButton>(&f, "btnSearch")->Click();
        // Back to the crops after the diary, to see that the date heading and width do not stay
        // behind on the next report.
        Choose(list, "Crop Types List Notes");
        words->SetText("malting");
        FindControl<TButton>(&f, "btnSearch")->Click();
        f.SetModalResult(mrCancel);
    });
    ShowSearchNotes(Q("Crop"));
    // An ASSERT, because the checks below index Shown and must not run when a report is absent.
    ASSERT_EQ(Shown.size(), 4);
    EXPECT_EQ(Shown[0].Title, "Searched Words Report : Crop Types List Notes - Key Words : \"wheat\"");
    // Each hit is replaced by the typed word between asterisks, so the stored "WHEAT" is printed
    // as "*wheat*".
    EXPECT_TRUE(Shown[0].Text.contains("Sow *wheat* early; *wheat* rust watch")) << Shown[0].Text.toStdString();
    EXPECT_FALSE(Shown[0].Text.contains("Malting"));
    EXPECT_EQ(Shown[0].FoundInHeading, "Key Words Found in ...");
    EXPECT_TRUE(Shown[1].Text.contains("Oats *don't sow \"late\"*")) << Shown[1].Text.toStdString();
    EXPECT_EQ(Shown[2].FoundInHeading, "Date");
    EXPECT_EQ(Shown[2].FoundInWidth, 65);
    // The notes column moves left to the text label's position, beside the narrow date column.
    EXPECT_EQ(Shown[2].NotesLeft, Shown[2].TextLeft);
    EXPECT_TRUE(Shown[2].Text.contains("*rain* 12mm, more *rain* due")) << Shown[2].Text.toStdString();
    EXPECT_FALSE(Shown[2].Text.contains("other client")) << "the diary's notes keep to the current client";
    EXPECT_EQ(Shown[3].FoundInHeading, "Key Words Found in ...");
    EXPECT_NE(Shown[3].FoundInWidth, 65);
    EXPECT_TRUE(Shown[3].Text.contains("Barley *malting* grade")) << Shown[3].Text.toStdString();
}

// Key words are matched as typed: "%", "_" and "[" find only themselves.
TEST_F(SearchNotes, TypedPercentUnderscoreAndBracketFindOnlyThemselves)
{
    // The decoy for "50%": taken as a wildcard, the percent sign would also match the "50" in "500
    // kg".
    Exec("INSERT INTO CropNames (CropID, CropName, Notes) VALUES (1, 'Wheat', 'Gypsum 500 kg')");
    Exec("INSERT INTO CropNames (CropID, CropName, Notes) VALUES (2, 'Barley', 'Apply 50% rate')");
    Exec("INSERT INTO CropNames (CropID, CropName, Notes) VALUES (3, 'Oats', 'Mix A_B [new]')");
    // As patterns, "_" would match any character and so every note, and "[" would open a character
    // set that is never closed. Taken literally, both occur in the Oats note alone.
    const char* typed[] = {"50%", "_", "[new"};
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    script.ExpectForm("SearchNotesForm").Do([&](TForm& f) {
        auto* words = FindControl<TEdit>(&f, "edWords");
        Choose(FindControl<TListBox>(&f, "lbNotes"), "Crop Types List Notes");
        for (const char* t : typed) {
            words->SetText(QString::fromLatin1(t));
            FindControl<TButton>(&f, "btnSearch")->Click();
        }
        f.SetModalResult(mrCancel);
    });
    ShowSearchNotes(Q("Crop"));
    ASSERT_EQ(Shown.size(), 3);
    // Runs parallel to the typed words: "50%" finds Barley, the other two find Oats.
    const char* found[] = {"Barley", "Oats", "Oats"};
    // Nine checks in all: each report must name its own crop and neither of the others.
    for (int i = 0; i < 3; ++i)
        for (const char* crop : {"Wheat", "Barley", "Oats"})
            EXPECT_EQ(Shown[i].Text.contains(QString::fromLatin1(crop)), QLatin1String(crop) == QLatin1String(found[i]))
                << typed[i] << " " << crop << "\n" << Shown[i].Text.toStdString();
}

// The entries follow the settings; with none offered the dialog is not shown.
TEST_F(SearchNotes, EntriesFollowTheSettings)
{
    // The form is never shown; Fill() alone builds the entries from the settings.
    TSearchNotesForm form(nullptr);
    // With these switches off, three paddock entries remain, which none of them controls.
    ProgramOptions.LeafTests = ProgramOptions.SoilTests = ProgramOptions.Sap = ProgramOptions.WaterSources = false;
    ProgramOptions.WaterTests = ProgramOptions.Machinery = ProgramOptions.GPD = false;
    ProgramOptions.Chemicals = ProgramOptions.Fertilisers = ProgramOptions.Sundries = false;
    ProgramOptions.Crops = ProgramOptions.Perennial = false;
    form.Fill(nullptr);
    EXPECT_EQ(form.lbNotes->Items().ToQStringList(),
              QStringList({"Paddock Season Notes", "Paddock Statistics Notes", "Paddock Activities Diary \"Job Notes\""}));
    // Livestock brings three more entries, from 3 to 6, and the "LAD" query preselects one of
    // them.
    ProgramOptions.LivestockInUse = true;
    form.Fill(Q("LAD"));
    EXPECT_EQ(form.lbNotes->Items().Count(), 6);
    EXPECT_EQ(form.lbNotes->Items()[form.lbNotes->ItemIndex()], "Livestock Activities Diary \"Job Notes\"");

    TPrintNotes print(nullptr);
    // Off again, so that the print dialog starts without the livestock entries.
    ProgramOptions.LivestockInUse = false;
    print.Fill(nullptr);
    EXPECT_EQ(print.cbDataSet->Items().ToQStringList(), QStringList({"Lists - Staff and Labour List Notes"}));
    ProgramOptions.GPD = true;
    // A second Fill() on the same form replaces the entries: the staff list is there once, now
    // behind the diary.
    print.Fill(nullptr);
    EXPECT_EQ(print.cbDataSet->Items().ToQStringList(),
              QStringList({"General Purpose Diary - Notes", "Lists - Staff and Labour List Notes"}));
    EXPECT_EQ(print.FoundInHeading, "Date") << "the first entry is the diary's";
    EXPECT_EQ(print.FoundInWidth, 65);
}

// The print dialog lists a repeated FoundIn once and prints all its notes; with nothing selected it
// prints every entry; with no entry at all it asks for one.
TEST_F(SearchNotes, PrintListsEachRecordOnceAndPrintsAllItsNotes)
{
    // Methods 1 and 2 differ only in case and count as one name; method 4 is marked manual and
    // must stay out of this list.
    Exec("INSERT INTO WorkList (MethodId, Method, Manual, Notes) VALUES (1, 'Spraying', 0, 'Boom checked')");
    Exec("INSERT INTO WorkList (MethodId, Method, Manual, Notes) VALUES (2, 'SPRAYING', 0, 'Nozzles replaced')");
    Exec("INSERT INTO WorkList (MethodId, Method, Manual, Notes) VALUES (3, 'Seeding', 0, 'Tines worn')");
    Exec("INSERT INTO WorkList (MethodId, Method, Manual, Notes) VALUES (4, 'Hand weeding', -1, 'Manual task')");
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    script.ExpectForm("PrintNotes").Do([](TForm& f) {
        auto* combo = FindControl<TComboBox>(&f, "cbDataSet");
        auto* list = FindControl<TListBox>(&f, "lbFoundIn");
        EXPECT_EQ(combo->Text(), "Lists - Operations/Machinery List Notes");
        // The first spelling found is the one kept, and the order is that of the records, not the
        // alphabet: Spraying comes before Seeding.
        EXPECT_EQ(list->Items().ToQStringList(), QStringList({"Spraying", "Seeding"}));
        // Choosing the single "Spraying" line has to print the notes of both records behind it.
        list->SetSelected(0, true);
        FindControl<TButton>(&f, "btnGenerate")->Click();
        // With the selection cleared, everything listed is printed: Seeding's note comes in, while
        // the manual task's stays out because it is not in the list.
        list->SetSelected(0, false);
        FindControl<TButton>(&f, "btnGenerate")->Click();
        f.SetModalResult(mrCancel);
    });
    ShowPrintNotes(Q("Work"));
    ASSERT_EQ(Shown.size(), 2);
    EXPECT_EQ(Shown[0].Title, "Print Notes Report : Lists - Operations/Machinery List Notes");
    EXPECT_EQ(Shown[0].FoundInHeading, "Notes From ...");
    EXPECT_TRUE(Shown[0].Text.contains("Boom checked")) << Shown[0].Text.toStdString();
    EXPECT_TRUE(Shown[0].Text.contains("Nozzles replaced"));
    EXPECT_FALSE(Shown[0].Text.contains("Tines worn"));
    EXPECT_TRUE(Shown[1].Text.contains("Tines worn"));
    EXPECT_FALSE(Shown[1].Text.contains("Manual task"));

    script.ExpectForm("PrintNotes").Do([](TForm& f) {
        auto* combo = FindControl<TComboBox>(&f, "cbDataSet");
        combo->SetItemIndex(combo->Items().IndexOf("Lists - Staff and Labour List Notes"));
        // In the VCL, setting ItemIndex from code raises no change event, so the handler is called
        // directly to load the list for the new entry.
        dynamic_cast<TPrintNotes&>(f).DataSetChange();
        FindControl<TButton>(&f, "btnGenerate")->Click();
        f.SetModalResult(mrCancel);
    });
    // Must be scripted before the dialog opens, as the message comes up while it is showing.
    script.ExpectMessage("Please select an item before proceeding.").Answer(mrOk);
    ShowPrintNotes(nullptr);
    // Still the two reports from before: the message stopped the third from being produced.
    EXPECT_EQ(Shown.size(), 2);
}

// The main window's two notes commands open the two dialogs.
TEST_F(SearchNotes, MainWindowCommandsOpenTheDialogs)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    // Both dialogs are cancelled as soon as they open; the test is only about which command opens
    // which.
    script.ExpectForm("SearchNotesForm").Answer(mrCancel);
    script.ExpectForm("PrintNotes").Answer(mrCancel);
    // Declared after the script and so destroyed before it, which keeps the script in place while
    // the main window closes.
    TScafoldForm form;
    form.SetProgramOptions(true);
    form.RunCommand(QStringLiteral("Searchnotesforkeywords1Click"), nullptr);
    form.RunCommand(QStringLiteral("Printselectednotes1Click"), nullptr);
}
