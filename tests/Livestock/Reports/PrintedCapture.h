#pragma once

// Reports as a farmer prints them, caught where the previewer would show them: each written to PDF as
// the previewer's Export writes it and read back, then checked as every printed report must be.

#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Report.h"
#include "tests/Livestock/Reports/ReportPages.h"
#include "tests/Support/ExportReaders.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

// One report as printed: its title, its pages and their text as a PDF reader reads it.
struct TPrinted {
    QString Title;
    TQRPreparedReport Pages;
    QString Text;
};

// While it lives, every report previewed is kept, written to PDF in the folder given and read back
// (copied to $TAV_KEEP_REPORTS when set, to look at).
class TPrintedCapture {
public:
    explicit TPrintedCapture(QString folder) : Folder(std::move(folder))
    {
        Old = RegisterPreviewClass([this](const TQRPreviewRequest& r) { Keep(*r.Pages); });
    }
    ~TPrintedCapture() { RegisterPreviewClass(Old); }
    TPrintedCapture(const TPrintedCapture&) = delete;
    TPrintedCapture& operator=(const TPrintedCapture&) = delete;

    std::vector<TPrinted> Printed;

private:
    void Keep(const TQRPreparedReport& pages)
    {
        TPrinted p{pages.Title, pages, QString()};
        if (pages.PageCount() > 0) {
            const QString file = Folder + QStringLiteral("/report%1.pdf").arg(Printed.size());
            ExportQRReport(pages, qefPdf, file, TQRPdfInfo{pages.Title, QStringLiteral("TAV"), QStringLiteral("Brindell Farm Software"), QStringLiteral(" Report")});
            p.Text = ExportReaders::PdfText(file);
            if (qEnvironmentVariableIsSet("TAV_KEEP_REPORTS"))
                QFile::copy(file, qEnvironmentVariable("TAV_KEEP_REPORTS") + QStringLiteral("/%1.pdf").arg(Printed.size()));
        }
        Printed.push_back(std::move(p));
    }
    QString Folder;
    TQRPreviewer Old;
};

// What every printed report must be: some text, each caption and value given printed whole as one
// text, no column or key names, no text cut, the dates as the program writes them, no text over
// another.
inline void ExpectPrintedWell(const TPrinted& p, const QStringList& captions, const QString& what)
{
    const QStringList items = ItemTexts(p.Pages);
    SCOPED_TRACE(what.toStdString() + "\n" + p.Text.toStdString());
    EXPECT_GT(p.Pages.PageCount(), 0);
    for (const QString& caption : captions)
        EXPECT_TRUE(items.contains(caption)) << "\"" << caption.toStdString() << "\" is not printed whole";
    const QString all = p.Text + items.join(QLatin1Char('\n'));
    EXPECT_EQ(FieldNamesShown(all), QStringList());
    EXPECT_EQ(CutTexts(p.Pages), QStringList());
    EXPECT_EQ(DatesNotInProgramFormat(all), QStringList());
    for (int i = 0; i < p.Pages.PageCount(); ++i)
        EXPECT_EQ(QRTextOverlaps(p.Pages.Page(i)), QStringList()) << "page " << i + 1;
}
