// The progress form, the folder picker and the log viewer, offscreen through the modal seam.

#include "Shared/Shell/FolderPicker.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/ImportLog.h"
#include "Shared/Shell/Progress.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QPrinter>
#include <gtest/gtest.h>

// The task runs inside RunWithProgress while the form exists, so the lambda copies the live labels
// and bar values into seen, and the list is compared in that order after the run. The empty title
// argument comes out as "Processing", and "Starting" gains three dots.
TEST(ProgressForm, RunsTheTaskAndTellsWhetherItWasCancelled)
{
    TTestScript script;
    QStringList seen;
    // The form opens within the RunWithProgress call, so what is expected of it has to be queued
    // beforehand.
    script.ExpectForm(QStringLiteral("fmProgress")).WithCaption(QStringLiteral("Importing"));
    const bool done = RunWithProgress(
        [&](bool& cancelled) {
            TfmProgress* form = RunningProgressForm();
            // A failed ASSERT leaves only this lambda, not the test, so the checks after the run
            // would still execute.
            ASSERT_NE(form, nullptr);
            seen << form->pnltitle->Caption() << form->lblOp->Caption();
            ReportProgress(3, QStringLiteral("Reading rows"), cancelled);
            seen << form->lblOp->Caption();
            // Text that already ends in dots gets no more of them, whereas "Reading rows" became
            // "Reading rows...".
            ReportProgress(4, QStringLiteral("Writing..."), cancelled);
            seen << form->lblOp->Caption();
            // An empty text keeps the previous label, so a task can move the bar without repeating
            // its message. The single blank in the next report is what clears the label, and it
            // gets no dots.
            ReportProgress(5, QString(), cancelled);
            seen << form->lblOp->Caption();
            ReportProgress(6, QStringLiteral(" "), cancelled);
            seen << form->lblOp->Caption() << QString::number(form->pg->Position());
            // The bar stood at 6 before these two calls and ends at "1 of 10": the zero maximum in
            // the second call leaves the 10 from the first in place.
            UpdateProgressForm(0, 10);
            UpdateProgressForm(2, 0);
            seen << QStringLiteral("%1 of %2").arg(form->pg->Position()).arg(form->pg->Max());
            // isVisibleTo asks whether the button would show along with its form, so the answer
            // does not depend on the window being on screen.
            EXPECT_TRUE(form->findChild<TButton*>(QStringLiteral("btnCancel"))->isVisibleTo(form));
            EXPECT_TRUE(form->btnCancel->Visible());
            EXPECT_FALSE(cancelled);
        },
        QStringLiteral("Importing"), QString(), QStringLiteral("Starting"), true);
    EXPECT_TRUE(done);
    EXPECT_EQ(seen, (QStringList{"Processing", "Starting...", "Reading rows...", "Writing...", "Writing...", "", "6", "1 of 10"}));
    EXPECT_EQ(RunningProgressForm(), nullptr);
}

TEST(ProgressForm, CancelAndErrorsMakeItFalse)
{
    TTestScript script;
    // Cancel pressed while the task runs.
    script.ExpectForm(QStringLiteral("fmProgress"));
    EXPECT_FALSE(RunWithProgress(
        [](bool& cancelled) {
            // The click alone is not checked; the task's own flag is expected to be true once the
            // next ReportProgress has returned, so a task learns of a cancel by reporting.
            RunningProgressForm()->btnCancel->click();
            ReportProgress(1, QStringLiteral("Step"), cancelled);
            EXPECT_TRUE(cancelled);
        },
        QString(), QString(), QString(), true));
    // The task setting the flag itself.
    script.ExpectForm(QStringLiteral("fmProgress"));
    // The flag decides the result even when the form is run without a Cancel button.
    EXPECT_FALSE(RunWithProgress([](bool& cancelled) { cancelled = true; }, QString(), QString(), QString(), false));
    // An error that escapes the task is shown, not lost, and the run did not complete.
    script.ExpectForm(QStringLiteral("fmProgress"));
    // Expectations are queued in the order the windows appear: first the form, then the message
    // raised for the exception.
    script.ExpectMessage(QStringLiteral("Progress.RunWithProgress()")).WithText(QStringLiteral("disk full")).Answer(mrIgnore);
    EXPECT_FALSE(RunWithProgress([](bool&) { throw Exception(QStringLiteral("disk full")); }, QString(), QString(), QString(), false));

    // Outside a run nothing happens.
    bool cancelled = true;
    // The variable starts as true so that a ReportProgress that reset it to false outside a run
    // would be noticed.
    ReportProgress(1, QStringLiteral("x"), cancelled);
    EXPECT_TRUE(cancelled) << "the caller's variable stays";
    EXPECT_FALSE(RunWithProgress());
}

// Both heights are read inside the task, the only time the form is available. They start at 0, so
// if neither task ran, the final greater-than check would fail on 0 against 0.
TEST(ProgressForm, WithoutCancelTheWindowIsShorter)
{
    TTestScript script;
    int withCancel = 0, without = 0;
    script.ExpectForm(QStringLiteral("fmProgress"));
    RunWithProgress([&](bool&) { withCancel = RunningProgressForm()->ClientHeight(); }, QString(), QString(), QString(), true);
    script.ExpectForm(QStringLiteral("fmProgress"));
    RunWithProgress(
        [&](bool&) {
            without = RunningProgressForm()->ClientHeight();
            EXPECT_FALSE(RunningProgressForm()->btnCancel->isVisibleTo(RunningProgressForm()));
        },
        QString(), QString(), QString(), false);
    // The exact difference of 29 holds only at the design font; with other fonts just the order of
    // the two heights is checked.
    if (AtDesignFont()) {
        EXPECT_EQ(withCancel - without, 29);
    }
    EXPECT_GT(withCancel, without);
}

TEST(FolderPicker, LocalFoldersWithATrailingDelimiter)
{
    TestSupport::TempFolder temp;
    TTestScript script;
    QString folder;
    // The caption passed is "Backup folder" and the dialog shows it with dots added; an empty
    // caption is replaced by "Please select a Folder...", as the network case below expects.
    script.ExpectFolder().WithCaption(QStringLiteral("Backup folder...")).Answer(temp.Path());
    EXPECT_TRUE(SelectFolder(QString(), folder, nullptr, QStringLiteral("Backup folder")));
    EXPECT_EQ(folder, temp.Path() + QLatin1Char('/'));
    script.ExpectFolder().Answer(temp.Path() + QLatin1Char('/'));
    EXPECT_TRUE(SelectFolder(temp.Path(), folder, nullptr, QString()));
    EXPECT_EQ(folder, temp.Path() + QLatin1Char('/')) << "one delimiter, whether or not the browser gave one";

    // A network location is refused with the message.
    script.ExpectFolder().WithCaption(QStringLiteral("Please select a Folder...")).Answer(QStringLiteral("smb://server/share"));
    script.ExpectMessage(QStringLiteral("You cannot specify a network or system folder")).Answer(mrOk);
    EXPECT_FALSE(SelectFolder(temp.Path(), folder, nullptr, QString()));
    // Cancel keeps the start folder.
    script.ExpectFolder().Answer(mrCancel);
    // After a cancel, folder holds the start folder exactly as passed, without the trailing
    // delimiter that a successful choice adds. Callers must look at the result before appending a
    // file name.
    EXPECT_FALSE(SelectFolder(temp.Path(), folder, nullptr, QString()));
    EXPECT_EQ(folder, temp.Path());
}

TEST(LogViewer, ShowsTheFileWrapsAndPrints)
{
    TestSupport::TempFolder temp;
    const QString log = temp.File(QStringLiteral("Import.log"));
    TStringList lines(QStringList{QStringLiteral("Row 1 imported"), QStringLiteral("Row 2 skipped")});
    // The viewer is given a path, so the lines have to be on disk before it opens.
    lines.SaveToFile(log);
    const QString pdf = temp.File(QStringLiteral("print.pdf"));
    // Printing goes through a replaceable factory; this one writes a PDF into the temporary
    // folder, which lets the test prove output by the file's size.
    SetPrinterFactory([pdf] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmImportLog")).WithCaption(QStringLiteral("Import Log")).Do([&](TForm& f) {
        auto& viewer = dynamic_cast<TfrmImportLog&>(f);
        EXPECT_EQ(viewer.Panel2->Caption(), QStringLiteral("Import.log"));
        EXPECT_EQ(viewer.Memo1->Lines().ToQStringList(), lines.ToQStringList());
        EXPECT_TRUE(viewer.Memo1->ReadOnly());
        EXPECT_EQ(viewer.Memo1->ScrollBars(), ssBoth);
        // Turning word wrap on also drops the horizontal scroll bar, hence ssBoth before the click
        // and ssVertical after it.
        viewer.cbxWordWrap->click();
        EXPECT_TRUE(viewer.Memo1->WordWrap());
        EXPECT_EQ(viewer.Memo1->ScrollBars(), ssVertical);
        // The message box opens from within the Print click, while the viewer is still modal, so
        // its expectation is queued here, just before the click.
        script.ExpectMessage(QStringLiteral("'Import.log' printed successfully.")).WithCaption(QStringLiteral("Print File")).Answer(mrOk);
        viewer.btnPrint->click();
    }).Click(QStringLiteral("btnClose"));
    EXPECT_TRUE(ShowLogFile(log, QStringLiteral("Import Log"), 800, 0, false, 0));
    EXPECT_GT(QFile(pdf).size(), 0);

    // A printer that cannot print: the error message; the close box gives false.
    SetPrinterFactory([temp = temp.Path()] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The parent folders do not exist, so the PDF cannot be opened for writing and printing
        // fails.
        printer->setOutputFileName(temp + QStringLiteral("/no/such/folder/print.pdf"));
        return printer;
    });
    script.ExpectForm(QStringLiteral("frmImportLog")).Do([&](TForm& f) {
        script.ExpectMessage(QStringLiteral("An Error occurred while printing file 'Import.log'.")).Answer(mrOk);
        dynamic_cast<TfrmImportLog&>(f).btnPrint->click();
    }).Answer(mrCancel);
    EXPECT_FALSE(ShowLogFile(log));
    // The factory is shared state that outlasts each viewer call; left set, it would send later
    // printing to a path of this test.
    SetPrinterFactory(nullptr);
}
