// Data-collection sheets: the dialog's entries by the settings, preview and print jobs of the built-in
// sheets, and the monitoring PDF printed through the print-to-PDF helper.

#include "Reports/DataCollection.h"
#include "Reports/kxPreviewForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class DataCollection : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        seam.Printers = {"Office"};
        seam.DefaultPrinter = "Office";
        seam.OnJob = [this](const QByteArray& pdf, const QString&) { jobs << pdf; };
        QRPrinterSeam = &seam;
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            previews << r.Pages->PageText(0);
        });
        programFolder = folder.Path() + "/Program Files/farm records";
        QDir().mkpath(programFolder);
        DataCollectionProgramFolder = programFolder;
    }
    void TearDown() override
    {
        DataCollectionProgramFolder.clear();
        QRPrinterSeam = nullptr;
        RegisterPreviewClass(old);
        DatasetFixture::TearDown();
    }
    // A helper that records its arguments, one a line, and ends with the exit code.
    void InstallHelper(int exitCode)
    {
        QDir().mkpath(programFolder + "/kxPrintPDF");
        QFile script(programFolder + "/kxPrintPDF/kxPrintPDF");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/args.txt\"\nexit %1\n").arg(exitCode).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    void InstallPDF()
    {
        QDir().mkpath(programFolder + "/DCF");
        QFile pdf(MonitoringFormPDF());
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }
    QStringList HelperArguments()
    {
        QFile f(programFolder + "/kxPrintPDF/args.txt");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    TQRPrinterSeam seam;
    QList<QByteArray> jobs;
    QStringList previews;
    TQRPreviewer old;
    QString programFolder;
};

QStringList Entries(TDCF_Form& f)
{
    return f.cbForm->Items().ToQStringList();
}

// Runs the dialog: chooses the entry, sets the copies and clicks the button.
void ScriptDialog(TTestScript& script, const QString& entry, const QString& copies, const char* button)
{
    script.ExpectForm("DCF_Form").Do([=](TForm& f) {
        auto& d = dynamic_cast<TDCF_Form&>(f);
        d.cbForm->SetItemIndex(d.cbForm->Items().IndexOf(entry));
        d.seCopies->SetValue(copies.toInt());
        FindControl<TButton>(&f, button)->Click();
        f.SetModalResult(mrCancel);
    });
}

} // namespace

TEST_F(DataCollection, EntriesFollowTheFeatures)
{
    struct Case {
        const char* what;
        std::function<void(TProgramOptions&)> set;
        QStringList entries;
    };
    const QString generic = "Generic Paddock Activities Form", chem = "Chemical Application & Conditions Form",
                  harvest = "Harvest Deliveries Form", cropMon = "Generic Crop & Pasture Monitoring Form";
    const Case cases[] = {
        {"defaults", [](TProgramOptions&) {}, {generic, chem, harvest, cropMon}},
        {"no chemicals", [](TProgramOptions& o) { o.Chemicals = false; }, {generic, harvest, cropMon}},
        {"horticulture", [](TProgramOptions& o) { o.Horticulture = true; }, {generic, chem, harvest, "Pest and Disease and Weed Monitoring Form"}},
        {"viticulture only", [](TProgramOptions& o) { o.VitOnly = true; }, {generic, chem, harvest, "Pest and Disease Monitoring Form"}},
        {"pasture only", [](TProgramOptions& o) { o.Crops = o.Perennial = o.Cmon = o.Weeds = o.Pests = false; o.Pasture = true; }, {cropMon}},
        {"livestock", [](TProgramOptions& o) { o.Crops = o.Perennial = o.Cmon = o.Weeds = o.Pests = false; o.LivestockInUse = true; },
         {"Livestock Movements Form", "Livestock Activities/Feeding/Treatments Form"}},
    };
    for (const Case& c : cases) {
        ProgramOptions = TProgramOptions();
        c.set(ProgramOptions);
        TDCF_Form f(nullptr);
        f.Fill();
        EXPECT_EQ(Entries(f), c.entries) << c.what;
    }
    // Nothing to offer: the dialog does not open (an unexpected form would fail the script).
    ProgramOptions = TProgramOptions();
    ProgramOptions.Crops = ProgramOptions.Perennial = ProgramOptions.Cmon = ProgramOptions.Weeds = ProgramOptions.Pests = false;
    ProgramOptions.LivestockInUse = true;
    EditionFlags.UseCropOnly = true;
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    ShowDataCollectionForms();
}

// Preview shows the sheet once; Print with 3 copies sends three jobs; the monitoring entry without the
// helper prints the built-in monitoring sheet.
TEST_F(DataCollection, PreviewOnceAndOneJobPerCopy)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    ScriptDialog(script, "Chemical Application & Conditions Form", "3", "btnPreview");
    ScriptDialog(script, "Chemical Application & Conditions Form", "3", "btnPrint");
    ScriptDialog(script, "Generic Crop & Pasture Monitoring Form", "2", "btnPrint");
    TScafoldForm main;
    main.SetProgramOptions(true);
    main.RunCommand("DCFClick", nullptr);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].contains("Chemicals & Spraying Condition Log For : ________________________")) << previews[0].toStdString();
    EXPECT_TRUE(previews[0].contains("Batch Number")) << previews[0].toStdString();
    EXPECT_EQ(jobs.size(), 0) << "the first dialog only previewed";
    main.RunCommand("DCFClick", nullptr);
    EXPECT_EQ(jobs.size(), 3);
    main.RunCommand("DCFClick", nullptr);
    EXPECT_EQ(jobs.size(), 5);
    EXPECT_TRUE(HelperArguments().isEmpty());
}

// Print on a machine without a printer writes the sheet to a PDF file, with no message about printers;
// the file reads back as the sheet.
TEST_F(DataCollection, WithoutAPrinterTheSheetIsSavedAsPdf)
{
    seam.Printers.clear();
    seam.DefaultPrinter.clear();
    const QString file = folder.File("sheet.pdf");
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    ScriptDialog(script, "Harvest Deliveries Form", "2", "btnPrint");
    script.ExpectSaveFile().Handle([&](TModalRequest& r) {
        EXPECT_EQ(r.Caption, QStringLiteral("Print to PDF File"));
        EXPECT_EQ(r.FilterIndex, 1);
        r.Value = file;
        return mrOk;
    });
    script.ExpectMessage(QStringLiteral("Process Complete"));
    TScafoldForm main;
    main.SetProgramOptions(true);
    main.RunCommand("DCFClick", nullptr);
    EXPECT_TRUE(jobs.isEmpty());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Harvest Delivery Log For"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Receipt / Docket #"))) << text.toStdString();
}

// With the helper and the PDF in a program folder holding blanks, Print and Preview of the monitoring
// entry each start the helper once with the PDF path and the copies; a failing helper is reported;
// without the PDF the built-in sheet prints.
TEST_F(DataCollection, MonitoringPdfGoesThroughTheHelper)
{
    InstallHelper(0);
    InstallPDF();
    ASSERT_TRUE(PrintPDFProgramExists());
    TTestScript script;
    script.ExpectMessage(QStringLiteral("not been implemented")).Answer(mrOk).Always();
    ScriptDialog(script, "Generic Crop & Pasture Monitoring Form", "3", "btnPrint");
    ShowDataCollectionForms();
    EXPECT_EQ(HelperArguments(), QStringList({MonitoringFormPDF(), "3"}));
    EXPECT_TRUE(jobs.isEmpty());
    ScriptDialog(script, "Generic Crop & Pasture Monitoring Form", "1", "btnPreview");
    ShowDataCollectionForms();
    EXPECT_EQ(HelperArguments(), QStringList({MonitoringFormPDF(), "3", MonitoringFormPDF(), "1"})) << "preview prints the PDF";
    EXPECT_TRUE(previews.isEmpty());

    InstallHelper(2);
    script.ExpectMessage("could not be printed").Answer(mrOk);
    EXPECT_FALSE(PrintPDFCopies(MonitoringFormPDF(), 1));

    QFile::remove(MonitoringFormPDF());
    ScriptDialog(script, "Generic Crop & Pasture Monitoring Form", "1", "btnPrint");
    ShowDataCollectionForms();
    EXPECT_EQ(jobs.size(), 1) << "no PDF: the built-in monitoring sheet";
}

// A helper that cannot be started is reported, not ignored.
TEST_F(DataCollection, AHelperThatCannotStartIsReported)
{
    QDir().mkpath(programFolder + "/kxPrintPDF");
    QFile notProgram(programFolder + "/kxPrintPDF/kxPrintPDF");
    ASSERT_TRUE(notProgram.open(QIODevice::WriteOnly));
    notProgram.close();
    notProgram.setPermissions(QFileDevice::ReadOwner);
    TTestScript script;
    script.ExpectMessage("An error ocurred whilst attempting to run another process.").Answer(mrOk);
    EXPECT_FALSE(PrintPDFCopies(programFolder + "/x.pdf", 1));
}
