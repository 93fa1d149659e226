// The notes editor on a dataset built from the schema: options, writing the text back, associated
// documents, templates with their duplicates and owners, clearing, saving and printing.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/RichText/RichText.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// Opens the notes editor through ShowNotesEditor and EditRecordNotes with different option bits
// and scripts what the user does in it. The fixture seeds the template table before each test and
// puts the global state back afterwards. Callbacks check and change the open form through
// EditorOf; once the call has returned, the tests look at the caller's list, the rich text, the
// user's configuration and the tables. Dialogs that the editor itself opens are queued on the same
// script from inside the running callback, just before the click that brings them up.
TMemoEditForm& EditorOf(TForm& f)
{
    return dynamic_cast<TMemoEditForm&>(f);
}

// Starts each test as an ordinary user with three templates. ProgramFlags and the printer factory
// outlive a single test, so whatever a test sets there is undone in TearDown.
class NotesEditor : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // Set here and not in TearDown: the administrator test leaves the flag on, and the next
        // SetUp clears it.
        SetUserIsAdmin(false);
        // The first value of a row is the owner: NULL makes a template everyone's, 1 is the client
        // the tests run as, and 3 is another client whose template must not be offered.
        for (const char* row : {"NULL, 1, 'Spraying', 'Check the wind.'", "1, 2, 'Harvest', 'Moisture below 12%.'",
                                "3, 3, 'Other client', 'Not ours.'"})
            Exec(QStringLiteral("INSERT INTO RecommendationNotesTemplates (ClientID, TemplateID, TemplateName, Notes) VALUES (%1)")
                     .arg(QString::fromUtf8(row)));
    }
    void TearDown() override
    {
        ProgramFlags = TProgramFlags();
        // The factory set by the printing test writes to a path in that test's folder, so it must
        // not be used by later tests.
        SetPrinterFactory(nullptr);
        DatasetFixture::TearDown();
    }
};

} // namespace

TEST_F(NotesEditor, EditedTextReachesTheCallerOnOKOnly)
{
    TTestScript script;
    TStringList notes(QStringList{QStringLiteral("First line"), QStringLiteral("Second line")});
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        TMemoEditForm& e = EditorOf(f);
        // Memo text ends every line with a line break, the last one included, so two lines give
        // two breaks.
        EXPECT_EQ(e.Memo->Text(), QStringLiteral("First line\nSecond line\n"));
        EXPECT_FALSE(e.pc->isVisibleTo(&f)) << "without templates the notes stand alone";
        EXPECT_FALSE(e.stOnlyView->isVisibleTo(&f));
        e.Memo->SetText(QStringLiteral("Changed"));
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowNotesEditor(&notes, 0));
    EXPECT_EQ(notes.ToQStringList(), QStringList{QStringLiteral("Changed")});

    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) { EditorOf(f).Memo->SetText(QStringLiteral("Lost")); }).Click(
        QStringLiteral("btCancel"));
    EXPECT_FALSE(ShowNotesEditor(&notes, 0));
    EXPECT_EQ(notes.ToQStringList(), QStringList{QStringLiteral("Changed")});

    // Read-only: nothing can be edited, OK leaves the caller's text and rich text alone.
    QTextEdit rich;
    // The caller's QTextEdit is both the source of the associated documents and the place they are
    // written back to.
    rich.setHtml(QStringLiteral("<b>Contract</b> attached"));
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        TMemoEditForm& e = EditorOf(f);
        EXPECT_TRUE(e.Memo->ReadOnly());
        EXPECT_TRUE(e.stOnlyView->isVisibleTo(&f));
        EXPECT_FALSE(e.btnClear->isEnabled());
        EXPECT_TRUE(e.LinkedDocs->isReadOnly());
        EXPECT_FALSE(e.pc->isVisibleTo(&f)) << "read-only turns the templates off";
        // Read-only stops the user, not a change made by code, so both texts really differ when OK
        // is clicked. The checks after the call then show that OK wrote neither of them back.
        e.Memo->SetText(QStringLiteral("Not kept"));
        e.LinkedDocs->setPlainText(QStringLiteral("Not kept either"));
    }).Click(QStringLiteral("btOK"));
    // neReadOnly wins over the other two bits: the templates stay hidden and Clear is disabled. OK
    // still returns true although nothing is stored.
    EXPECT_TRUE(ShowNotesEditor(&notes, neReadOnly | neTemplates | neClear, &rich));
    EXPECT_EQ(notes.ToQStringList(), QStringList{QStringLiteral("Changed")});
    EXPECT_EQ(rich.toPlainText(), QStringLiteral("Contract attached"));
}

TEST_F(NotesEditor, AssociatedDocumentsAndTheirPanelHeight)
{
    TTestScript script;
    TStringList notes;
    QTextEdit rich;
    rich.setHtml(QStringLiteral("<i>Soil report</i>"));
    // Stored before the editor opens, because the panel takes its starting height from this
    // setting.
    SetConfigInteger(clUser, QStringLiteral("NotesFormLinkedDocsSize"), 120);
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        TMemoEditForm& e = EditorOf(f);
        EXPECT_TRUE(e.pnlLinkedDocs->isVisibleTo(&f));
        EXPECT_TRUE(e.Splitter1->isVisibleTo(&f));
        EXPECT_EQ(e.LinkedDocs->toPlainText(), QStringLiteral("Soil report"));
        EXPECT_EQ(e.pnlLinkedDocs->Height(), 120);
        // The splitter can't shrink the panel below its title bar and 2 pixels more.
        EXPECT_EQ(e.Splitter1->MinSize(), e.pnlLinkedDocsTitle->Height() + 2);
        e.LinkedDocs->append(QStringLiteral("Map attached"));
        e.pnlLinkedDocs->SetHeight(5000);
        e.ClampLinkedDocs();
        EXPECT_LT(e.pnlLinkedDocs->Height(), 5000) << "the panel leaves room for the notes";
        // Set after the clamping check, since the height at closing is the one that gets saved;
        // 100 is read back from the configuration below.
        e.pnlLinkedDocs->SetHeight(100);
    }).Click(QStringLiteral("btOK"));
    // No option bit asks for the documents panel; passing the rich text brings it up.
    EXPECT_TRUE(ShowNotesEditor(&notes, neWordWrap, &rich));
    EXPECT_EQ(rich.toPlainText(), QStringLiteral("Soil report\nMap attached"));
    EXPECT_TRUE(rich.document()->toHtml().contains(QStringLiteral("italic"))) << "the formatting came back";
    EXPECT_EQ(GetConfigInteger(clUser, QStringLiteral("NotesFormLinkedDocsSize"), 0), 100) << "the height is kept per user";
}

TEST_F(NotesEditor, ButtonsShownByTheOptionsMoveUpInPlaceOfHiddenOnes)
{
    TTestScript script;
    TStringList notes;
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        TMemoEditForm& e = EditorOf(f);
        EXPECT_FALSE(e.btnSaveToFile->isVisibleTo(&f));
        EXPECT_FALSE(e.btnPrintLog->isVisibleTo(&f));
        EXPECT_TRUE(e.btnClear->isVisibleTo(&f));
        // Buttons stand 32 pixels apart from 74 down. With Clear alone, Help takes the second
        // place at 106; with save, print and clear all shown it moves two places on, to 106 + 64 =
        // 170.
        if (AtDesignFont()) {
            EXPECT_EQ(e.btnClear->Top(), 74);
            EXPECT_EQ(e.btHelp->Top(), 106);
        }
        EXPECT_LT(e.btnClear->Top(), e.btHelp->Top());
        EXPECT_EQ(e.Memo->ScrollBars(), ssBoth) << "no word wrap";
    }).Click(QStringLiteral("btCancel"));
    ShowNotesEditor(&notes, neClear);
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        TMemoEditForm& e = EditorOf(f);
        if (AtDesignFont()) {
            EXPECT_EQ(e.btnPrintLog->Top(), 106);
            EXPECT_EQ(e.btHelp->Top(), 170);
        }
        EXPECT_LT(e.btnPrintLog->Top(), e.btHelp->Top());
        EXPECT_EQ(e.Memo->Font().Name, QStringLiteral("Courier New"));
        EXPECT_TRUE(e.Memo->WordWrap());
    }).Click(QStringLiteral("btCancel"));
    ShowNotesEditor(&notes, neSaveToFile | nePrint | neClear | neWordWrap | neFixedFont);
}

TEST_F(NotesEditor, TemplatesAreInsertedAddedAndDeleted)
{
    TTestScript script;
    TStringList notes(QStringList{QStringLiteral("Sprayed at dawn.")});
    // Captures by reference because the callback queues further dialogs on the same script while
    // the editor is still open.
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&](TForm& f) {
        TMemoEditForm& e = EditorOf(f);
        // A failing ASSERT_TRUE leaves this callback, not the whole test.
        ASSERT_TRUE(e.pc->isVisibleTo(&f));
        // The list is sorted by name, so index 1, selected next, is Spraying with the text "Check
        // the wind."
        EXPECT_EQ(e.cbTemplates1->Items().ToQStringList(), (QStringList{"Harvest", "Spraying"})) << "this client's and everyone's";
        e.cbTemplates1->UserSelect(1);
        // The cursor is put at the start on purpose: the template must still land at the end of
        // the text. It follows the last line directly, with no space or line break between them.
        e.Memo->moveCursor(QTextCursor::Start);
        e.btnInsert->click();
        EXPECT_EQ(e.Memo->Text(), QStringLiteral("Sprayed at dawn.Check the wind.\n"));

        // A new template: trimmed, owned by this client; the same name again is refused.
        script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& input) {
            // The input dialog is reached by control name, so these tests need no knowledge of its
            // class.
            auto* field = FindControl<TEdit>(&input, QStringLiteral("edInput"));
            field->setFocus();
            SimulateTyping(field, QStringLiteral("sowing  "));
        }).Click(QStringLiteral("OK"));
        e.pc->UserChangePage(e.tbRecTemplates);
        e.btnAddTemplate->click();
        // The typed "sowing" with two trailing blanks has been capitalised by the dialog and
        // trimmed before it was stored.
        EXPECT_EQ(e.cbTemplates2->Text(), QStringLiteral("Sowing"));
        script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& input) {
            auto* field = FindControl<TEdit>(&input, QStringLiteral("edInput"));
            field->setFocus();
            SimulateTyping(field, QStringLiteral("spraying"));
        }).Click(QStringLiteral("OK"));
        script.ExpectMessage(QStringLiteral("Template Name \"Spraying\" already exists")).WithText(QStringLiteral("Please specify another Template Name"))
            .Answer(mrOk);
        // One click runs both queued dialogs, first the name and then the refusal. The clash is
        // with the template owned by NULL, so names shared by everyone count as taken too.
        e.btnAddTemplate->click();
        EXPECT_EQ(e.cbTemplates2->Text(), QStringLiteral("Spraying")) << "the stored template is selected";

        // Deleting asks first.
        script.ExpectMessage(QStringLiteral("Are you sure you want to Delete this Template?")).Answer(mrNo);
        // The answer No must leave the template in place, otherwise the second click would have
        // nothing to confirm. Both clicks act on Spraying, which the refused name has just
        // selected.
        e.btnDeleteTemplate->click();
        script.ExpectMessage(QStringLiteral("Are you sure you want to Delete this Template?")).Answer(mrYes);
        e.btnDeleteTemplate->click();
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowNotesEditor(&notes, neTemplates));
    // Rows joins the columns with a bar. Spraying is gone although it belonged to everyone, Sowing
    // carries client 1, and the other client's template is untouched.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TemplateName, ClientID FROM RecommendationNotesTemplates ORDER BY TemplateName")),
              (QStringList{"Harvest|1", "Other client|3", "Sowing|1"}));
}

TEST_F(NotesEditor, AnAdministratorsTemplatesAreForEveryClient)
{
    TTestScript script;
    SetUserIsAdmin(true);
    TStringList notes;
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&](TForm& f) {
        script.ExpectForm(QStringLiteral("InputForm")).Do([](TForm& input) {
            SimulateTyping(FindControl<TEdit>(&input, QStringLiteral("edInput")), QStringLiteral("Fencing"));
        }).Click(QStringLiteral("OK"));
        EditorOf(f).btnAddTemplate->click();
    }).Click(QStringLiteral("btOK"));
    ShowNotesEditor(&notes, neTemplates);
    // Either 0 or NULL as owner counts as "every client", so the query accepts both.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM RecommendationNotesTemplates WHERE TemplateName = 'Fencing' AND "
                                    "(ClientID = 0 OR ClientID IS NULL)"))
                  .toInt(),
              1);
}

TEST_F(NotesEditor, WithoutTemplatesForOrvaneTheNotesPageStandsAlone)
{
    TTestScript script;
    // With this flag the page control stays and just its template page and panel are hidden;
    // without it, as in the first test, option 0 hides the whole page control.
    ProgramFlags.OrvaneCompanyFlag = true;
    TStringList notes;
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
        TMemoEditForm& e = EditorOf(f);
        EXPECT_TRUE(e.pc->isVisibleTo(&f));
        EXPECT_FALSE(e.tbRecTemplates->TabVisible());
        EXPECT_FALSE(e.pnlRecTemplates1->isVisibleTo(&f));
    }).Click(QStringLiteral("btCancel"));
    ShowNotesEditor(&notes, 0);
}

TEST_F(NotesEditor, ClearingSavingAndPrinting)
{
    TTestScript script;
    const QString saved = folder.File(QStringLiteral("notes.log"));
    const QString printed = folder.File(QStringLiteral("notes.pdf"));
    // Sends the print-out to a PDF file, so the test needs no real printer. The path is captured
    // by value because the factory stays installed until TearDown.
    SetPrinterFactory([printed] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return printer;
    });
    TStringList notes(QStringList{QStringLiteral("Line one"), QStringLiteral("Line two")});
    script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&](TForm& f) {
        TMemoEditForm& e = EditorOf(f);
        script.ExpectSaveFile().Answer(saved);
        e.btnSaveToFile->click();
        e.btnPrintLog->click();
        // Clearing has to come last: saving and printing take the text from the memo, and the
        // saved file is expected to hold both lines while the caller's list ends up empty.
        e.btnClear->click();
        EXPECT_EQ(e.Memo->Text(), QString());
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowNotesEditor(&notes, neSaveToFile | nePrint | neClear, nullptr, QStringLiteral("Rebuild.log")));
    TStringList file;
    file.LoadFromFile(saved);
    EXPECT_EQ(file.ToQStringList(), (QStringList{"Line one", "Line two"}));
    EXPECT_GT(QFile(printed).size(), 0) << "the notes were printed";
    EXPECT_TRUE(notes.IsEmpty());
}

// A record's notes and linked documents: the documents are read from and stored as RTF, the format
// other installations exchange; emptied texts are stored as null; without write nothing is written.
TEST_F(NotesEditor, RecordNotesKeepTheirDocumentsAsRtf)
{
    // The doubled backslashes are C++ escapes; the column receives plain RTF with single ones.
    Exec("INSERT INTO CropNames (CropID, CropName, Notes, LinkedDocuments) VALUES (1, 'Barley', 'Old', "
         "'{\\rtf1\\ansi {\\b Soil} report\\par}')");
    // One live dataset serves all three cases, so each case opens on what the one before it
    // stored.
    auto crops = OpenQuery(QStringLiteral("SELECT * FROM CropNames"), ooLive | ooReRaise);
    struct Case {
        bool write;
        const char* notes;
        const char* document;   // appended to the documents; nullptr empties them
        // Rows shows a null column as the text NULL, which is what the emptied notes must give.
        const char* storedNotes;
        bool rtf;               // the documents stored as RTF (else null)
    };
    // The order matters. The first case edits without writing, so Old and the seeded document
    // survive; the second stores "Sow early" and the longer document; the third empties both and
    // leaves nulls.
    for (const Case& c : {Case{false, "Lost", " lost", "Old", true}, Case{true, "Sow early", " and map", "Sow early", true},
                          Case{true, "", nullptr, "NULL", false}}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&c](TForm& f) {
            TMemoEditForm& e = EditorOf(f);
            // The starting text is checked in the first two cases; for the third, where rtf is
            // false, the condition holds whatever the text.
            EXPECT_TRUE(e.LinkedDocs->toPlainText().startsWith(QStringLiteral("Soil report")) || !c.rtf);
            e.Memo->SetText(QString::fromLatin1(c.notes));
            if (c.document)
                e.LinkedDocs->append(QString::fromLatin1(c.document));
            else
                e.LinkedDocs->clear();
        }).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(EditRecordNotes(crops.get(), neClear | neTemplates | neWordWrap, c.write));
        // Posting is left to the caller, and without write there is no change in the record to
        // post.
        if (c.write)
            crops->Post();
        EXPECT_EQ(Rows(QStringLiteral("SELECT Notes FROM CropNames")), QStringList{QString::fromLatin1(c.storedNotes)});
        const QString stored = Scalar(QStringLiteral("SELECT LinkedDocuments FROM CropNames")).toString();
        EXPECT_EQ(IsRtf(stored), c.rtf) << stored.toStdString();
        if (c.rtf) {
            EXPECT_TRUE(RtfToPlainText(stored).startsWith(QStringLiteral("Soil report"))) << stored.toStdString();
        }
    }
    // After the last case the column is null, which reads as an empty string and converts to empty
    // text.
    EXPECT_TRUE(RtfToPlainText(Scalar(QStringLiteral("SELECT LinkedDocuments FROM CropNames")).toString()).isEmpty());
}
