// The road of the chemical reports on a fresh install: the shipped empty dataset, the main window's
// "Chemical Database...", the browser's Reports button and menu, the options dialog with two products
// picked by name, the previewer's rows read back and "Print Report..." to a printer of the test whose
// pages are read back; then every listing of the menu opened on the test's data, and the contact
// details of the selected product's company.

#include "ChemDB/ChemDBDialogs.h"
#include "ChemDB/ChemDBMain.h"
#include "ChemDB/ChemDBReports.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/MultiClient/MultiClient.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/ChemDB/Reports/ChemDBReportsFixture.h"
#include "src/Controls/DBStaticText.h"
#include "tests/Support/ExportReaders.h"

#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace ChemDB;

namespace {

// Runs the reports through the program's main window rather than through DoReportOptionsSelection,
// so the fixture builds the shell's state around the inherited data and drops it again in
// TearDown.
class ChemDBReportsRoad : public ChemDBReportsFixture {
protected:
    // The flag is set in the constructor because googletest constructs the fixture before it calls
    // SetUp, so the inherited set-up already finds it.
    ChemDBReportsRoad() { FromInstall = true; }
    void SetUp() override
    {
        ChemDBReportsFixture::SetUp();
        // A fatal assertion returns only from the function it stands in, so a failed inherited
        // SetUp still comes back here and has to be asked about.
        if (HasFatalFailure())
            return;
        DestroyChemDBDataModule(); // the browser makes its own
        SetCurrentClientID(StartClientID());
        // The admin flag is set before the rights are rebuilt, and both precede the main window,
        // which is created on fresh options and flags.
        SetUserIsAdmin(true);
        RebuildUserRights();
        ProgramOptions = TProgramOptions();
        ProgramFlags = TProgramFlags();
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        SetChemDBDefaults(false);
    }
    void TearDown() override
    {
        // Main is still null when SetUp returned early, and deleting null does nothing. The window
        // goes before the inherited TearDown runs.
        delete Main;
        SetUserIsAdmin(false);
        ProgramOptions = TProgramOptions();
        ChemDBReportsFixture::TearDown();
    }
    // The browser's Reports button, then the menu item by its caption, as a person clicks them.
    // With seen, the items the dropped menu shows.
    static void ChooseReport(TChemDBMainForm& b, const QString& caption, QStringList* seen = nullptr)
    {
        // The failed assertions in this helper end the helper only; the calling step goes on with
        // its next statement.
        QTest::mouseClick(b.btnReports, Qt::LeftButton);
        ASSERT_TRUE(b.pmReports->isVisible());
        if (seen)
            for (QAction* a : b.pmReports->actions())
                if (a->isVisible() && !a->isSeparator())
                    *seen << a->text();
        QAction* item = nullptr;
        // The menu is searched at each call, and a hidden action with the same caption does not
        // count as a match.
        for (QAction* a : b.pmReports->actions())
            if (a->text() == caption && a->isVisible())
                item = a;
        ASSERT_NE(item, nullptr) << caption.toStdString();
        QTest::mouseClick(b.pmReports, Qt::LeftButton, {}, b.pmReports->actionGeometry(item).center());
    }
    TScafoldForm* Main = nullptr;
};

} // namespace

TEST_F(ChemDBReportsRoad, TargetControlByActivePrintedAndEveryListingOpens)
{
    QByteArray printed;
    TQRPrinterSeam seam;
    seam.Printers = {QStringLiteral("Office PDF")};
    seam.DefaultPrinter = QStringLiteral("Office PDF");
    // The job's bytes are copied out, so they can be examined after the browser has closed.
    seam.OnJob = [&](const QByteArray& pdf, const QString&) { printed = pdf; };
    QRPrinterSeam = &seam;
    // Returning true stands for a confirmed printer set-up, so no dialog waits for an answer.
    QRPrintDialogHook = [](QPrinter&, QWidget*) { return true; };
    // The global pointer refers to a local seam. The guard is declared after it and so runs first,
    // also when an assertion leaves the test early.
    const auto restore = qScopeGuard([] {
        QRPrinterSeam = nullptr;
        QRPrintDialogHook = nullptr;
    });

    QStringList menu;
    QString shown;
    QStringList kindsShown;
    TTestScript script;
    script.ExpectForm(QStringLiteral("ChemDBMainForm")).Do([&](TForm& form) {
        TChemDBMainForm& b = Browser(form);
        ChooseReport(b, QStringLiteral("Target Control by Active..."), &menu);
        // The first caption was opened just above, so mid(1) leaves eight of the nine for the
        // steps that expect eight forms.
        for (const QString& caption : menu.mid(1))
            ChooseReport(b, caption);
        // The contact details of the product's company.
        ASSERT_TRUE(b.btnContact->isEnabled());
        QTest::mouseClick(b.btnContact, Qt::LeftButton);
        // Closing the browser here lets the RunCommand call below return.
        QTest::mouseClick(b.btnClose, Qt::LeftButton);
    });
    script.ExpectForm(QStringLiteral("fmReportSel")).Do([&](TForm& form) {
        auto& f = dynamic_cast<TfmReportSel&>(form);
        EXPECT_EQ(ListItems(f.lb1), (QStringList{"Annual Ryegrass", "Black Spot"}));
        ClickItem(f.lb3, QStringLiteral("Glyphosate Diquat 450"));
        ClickItem(f.lb3, QStringLiteral("Weedout 200"));
        // The previewer opens from this click and is answered by the next step; the options dialog
        // stays open behind it until its own Close.
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("ChemDBkxPreviewForm")).Do([&](TForm& form) {
        auto& p = dynamic_cast<TChemDBkxPreviewForm&>(form);
        shown = AllText(p);
        QTest::mouseClick(p.PrintBtn, Qt::LeftButton);
    }).Click(QStringLiteral("CloseBtn"));
    // Every other listing of the menu: its options dialog straight to the report.
    script.ExpectForm(QStringLiteral("fmReportSel")).Times(8).Do([&](TForm& form) {
        auto& f = dynamic_cast<TfmReportSel&>(form);
        // The title is stored before the click because the previewer's step reads
        // kindsShown.last() while this step is still running.
        kindsShown << f.Title();
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("ChemDBkxPreviewForm")).Times(8).Do([&](TForm& form) {
        auto& p = dynamic_cast<TChemDBkxPreviewForm&>(form);
        EXPECT_GT(p.Pages()->PageCount(), 0);
        EXPECT_TRUE(AllText(p).contains(kindsShown.last() + QStringLiteral(" Report"))) << kindsShown.last().toStdString();
    }).Click(QStringLiteral("CloseBtn"));
    QString company;
    script.ExpectForm(QStringLiteral("fmContact")).Do([&](TForm& form) {
        company = dynamic_cast<TfmContactDetails&>(form).Field(QStringLiteral("COMP_NAME"))->GetFieldText();
    }).Click(QStringLiteral("btnClose"));
    // The steps are all queued before the command runs, since the forms open and are answered
    // inside RunCommand.
    const QString command = Main->CommandOf(QStringLiteral("ChemicalDatabase1"));
    ASSERT_FALSE(command.isEmpty());
    Main->RunCommand(command, nullptr);
    script.Verify();

    EXPECT_EQ(menu, (QStringList{"Target Control by Active...", "Target Control by Product...", "Product Uses...", "Chemical Groups", "Active Ingredients",
                                 "Registered Products", "Brands", "Modes of Action", "Unregistered Products"}))
        << "the residue-limit listings stay out of the menu";
    // The second row drops the repeated pest, but its new active reprints the group and the
    // product, although Glyphosate Diquat 450 stood in the row above. In the third the active
    // repeats, so printing starts at the product.
    const QStringList rows = {"Annual Ryegrass Diquat L Glyphosate Diquat 450 Photosystem I NSW",
                              "Glyphosate M Glyphosate Diquat 450 Inhibits EPSP synthase NSW", "Weedout 200 Inhibits EPSP synthase NSW"};
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // indexOf compares whole lines and gives -1 when none is equal, which the assertion stops
    // before mid uses it.
    const int first = int(lines.indexOf(rows.first()));
    ASSERT_GE(first, 0) << shown.toStdString();
    EXPECT_EQ(lines.mid(first, 3), rows);
    EXPECT_FALSE(shown.contains(QStringLiteral("Copper Guard"))) << "only the picked products";

    ASSERT_TRUE(printed.startsWith("%PDF"));
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("printed.pdf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(printed);
    // QFile buffers its writes, so the file is closed before PdfText opens it by its path.
    out.close();
    const QString paper = ExportReaders::PdfText(file);
    EXPECT_TRUE(paper.contains(QStringLiteral("Target Control by Active Report"))) << paper.toStdString();
    EXPECT_TRUE(paper.contains(QStringLiteral("Weedout 200")));
    EXPECT_EQ(kindsShown.size(), 8);
    EXPECT_EQ(company.trimmed(), QStringLiteral("Agri Chemicals Ltd"));
}
