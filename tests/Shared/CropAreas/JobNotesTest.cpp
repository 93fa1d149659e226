// Job notes: saving, replacing and deleting a job's notes row, and editing the notes of a job, a
// paddock-season (the budget's row in budget mode) or a paddock in the notes editor by their keys.

#include "Shared/CropAreas/JobNotes.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/RichText/RichText.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class JobNotes : public CroppingFixture {
protected:
    QStringList NotesRows() { return Rows(QStringLiteral("SELECT JobNo, ClientID, Notes, LinkedDocuments IS NULL FROM JobNotes ORDER BY JobNo")); }
    // Edits the notes in the editor: the memo takes the text; OK saves.
    static void EditTo(TModalScript& script, const QString& text, QString* seen = nullptr)
    {
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([text, seen](TForm& f) {
            auto& editor = dynamic_cast<TMemoEditForm&>(f);
            if (seen)
                *seen = editor.Memo->Text();
            editor.Memo->SetText(text);
        }).Click(QStringLiteral("btOK"));
    }
};

} // namespace

TEST_F(JobNotes, ANotesRowIsAddedReplacedAndDeleted)
{
    TStringList lines;
    lines.Add(QStringLiteral("Sprayed at dusk"));
    lines.Add(QStringLiteral("Wind 5 km/h"));
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("Label.pdf"));
    SaveJobNotes(31, &lines, &rich, 0);
    EXPECT_EQ(NotesRows(), QStringList{"31|1|Sprayed at dusk\nWind 5 km/h|0"}) << "the current client";
    EXPECT_TRUE(JobHasNotes(31));
    EXPECT_EQ(GetJobNotesText(31), QStringLiteral("Sprayed at dusk\nWind 5 km/h"));
    TStringList read;
    QTextEdit readRich;
    LoadJobNotes(31, &read, &readRich);
    EXPECT_EQ(read.ToQStringList(), (QStringList{"Sprayed at dusk", "Wind 5 km/h"}));
    EXPECT_EQ(readRich.toPlainText(), QStringLiteral("Label.pdf"));

    // Lines alone replace the notes and take the linked documents away.
    lines.Clear();
    lines.Add(QStringLiteral("Resprayed"));
    SaveJobNotesLines(31, &lines, 4);
    EXPECT_EQ(NotesRows(), QStringList{"31|4|Resprayed|-1"});

    // Nothing left: the row goes.
    lines.Clear();
    SaveJobNotes(31, &lines, nullptr, 0);
    EXPECT_TRUE(NotesRows().isEmpty());
    EXPECT_FALSE(JobHasNotes(31));
    SaveJobNotes(32, &lines, nullptr, 0);
    EXPECT_TRUE(NotesRows().isEmpty()) << "no notes, no row";
    LoadJobNotesLines(32, &read);
    EXPECT_EQ(read.Count(), 0);
}

TEST_F(JobNotes, NotesByKeyReachTheirRows)
{
    std::unique_ptr<TScafoldForm> main(new TScafoldForm);
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Notes) VALUES (1, 5, '2005', 'Actual season')"));
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID, Notes) VALUES (1, 5, '2005', 9, 'Budget season')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 5, 1, 'Creek')"));
    {
        // A new job's row takes the current client; the editor works on a hidden rich text of the main
        // window.
        TTestScript script;
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&main](TForm& f) {
            EXPECT_NE(main->findChild<QTextEdit*>(QStringLiteral("EditNotesLinkedDocsRichEditCtrl1")), nullptr);
            dynamic_cast<TMemoEditForm&>(f).Memo->SetText(QStringLiteral("Check the boom"));
        }).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(ShowNotesEditorDlgForKey(QString(), QString(), QStringLiteral("55"), 44));
    }
    EXPECT_EQ(NotesRows(), QStringList{"55|1|Check the boom|-1"});
    EXPECT_EQ(main->findChild<QTextEdit*>(QStringLiteral("EditNotesLinkedDocsRichEditCtrl1")), nullptr) << "freed after the edit";
    {
        TTestScript script;
        QString seen;
        EditTo(script, QString(), &seen);
        EXPECT_TRUE(ShowNotesEditorDlgForKey(QString(), QString(), QStringLiteral("55"), 44));
        EXPECT_EQ(seen.trimmed(), QStringLiteral("Check the boom"));
    }
    EXPECT_TRUE(NotesRows().isEmpty()) << "empty notes delete the job's row";

    // Budget mode: the paddock-season's notes are the budget's row.
    SetBudgetViewMode(true, 9);
    {
        TTestScript script;
        QString seen;
        EditTo(script, QStringLiteral("Budget season, revised"), &seen);
        EXPECT_TRUE(ShowNotesEditorDlgForKey(QStringLiteral("5"), QStringLiteral("2005"), QString(), 44));
        EXPECT_EQ(seen.trimmed(), QStringLiteral("Budget season"));
    }
    SetBudgetViewMode(false, -999);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Notes FROM FPYStats_Budget")).toString(), QStringLiteral("Budget season, revised"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Notes FROM FPYStats")).toString(), QStringLiteral("Actual season"));
    {
        TTestScript script;
        EditTo(script, QStringLiteral("Actual season, revised"));
        EditTo(script, QStringLiteral("Wet corner"));
        EXPECT_TRUE(ShowNotesEditorDlgForKey(QStringLiteral("5"), QStringLiteral("2005"), QString(), 44));
        EXPECT_TRUE(ShowNotesEditorDlgForKey(QStringLiteral("5"), QString(), QString(), 44));
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Notes FROM FPYStats")).toString(), QStringLiteral("Actual season, revised"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Notes FROM PdkStats")).toString(), QStringLiteral("Wet corner"));

    // A job text that is no number finds no job and opens nothing; a paddock-season without its row
    // has no notes to edit.
    EXPECT_FALSE(ShowNotesEditorDlgForKey(QString(), QString(), QStringLiteral("55 OR 1=1"), 44));
    EXPECT_FALSE(ShowNotesEditorDlgForKey(QStringLiteral("6"), QStringLiteral("2005"), QString(), 44));
    EXPECT_TRUE(NotesRows().isEmpty());
}
