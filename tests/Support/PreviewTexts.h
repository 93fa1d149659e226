#pragma once

#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/TestSupport.h"

#include <QStringList>

// Stands in for the report previewer while it lives: keeps the text of every report previewed (its
// pages joined, each ending in a new line), the texts its pages cut at their boxes (QRCutTexts: a
// second line below a row, a heading wider than its column), and, when asked, the text of the report
// saved as PDF as a reader of the file sees it; puts the previewer before it back afterwards.
class TPreviewTexts {
public:
    explicit TPreviewTexts(bool pdf = false)
    {
        FOld = RegisterPreviewClass([this, pdf](const TQRPreviewRequest& r) {
            QString text;
            for (int i = 0; i < r.Pages->PageCount(); ++i) {
                text += r.Pages->PageText(i) + QLatin1Char('\n');
                for (const QString& c : QRCutTexts(r.Pages->Page(i)))
                    Cut << QStringLiteral("%1, page %2: %3").arg(r.Pages->Title).arg(i + 1).arg(c);
            }
            Texts << text;
            if (pdf) {
                const QString file = FFolder.File(QStringLiteral("report%1.pdf").arg(Pdfs.size() + 1));
                ExportQRReport(*r.Pages, qefPdf, file);
                Pdfs << ExportReaders::PdfText(file);
            }
        });
    }
    ~TPreviewTexts() { RegisterPreviewClass(FOld); }
    TPreviewTexts(const TPreviewTexts&) = delete;
    TPreviewTexts& operator=(const TPreviewTexts&) = delete;

    QStringList Texts;
    QStringList Cut;
    QStringList Pdfs;

private:
    TQRPreviewer FOld;
    TestSupport::TempFolder FFolder;
};
