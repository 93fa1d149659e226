#include "Shared/Shell/PrintImage.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Vcl/Controls.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QWidget>
#include <memory>

namespace {

// Paints the image on the printer's one page; raises when the printer cannot be opened. The page is
// ended only when all of it was drawn, else the job is aborted.
void PrintImagePage(const QImage& image, QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw EPrinter(QStringLiteral("The printer \"%1\" cannot be opened").arg(printer.printerName()));
    try {
        const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
        const double width = page.width() * 0.9;
        const double height = image.width() > 0 ? width * image.height() / image.width() : 0;
        const double left = page.width() * 0.05;
        painter.drawImage(QRectF(left, left, width, height), image);
    } catch (...) {
        printer.abort();
        throw;
    }
    painter.end();
}

} // namespace

void PrintControlImage(TControl* control, const QString& title, bool portrait)
{
    try {
        auto* widget = dynamic_cast<QWidget*>(control);
        if (!widget)
            throw EPrinter(QStringLiteral("There is nothing to print."));
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB888);
        const QString printerName = QRDefaultPrinterName();
        if (printerName.isEmpty())
            throw EPrinter(QStringLiteral("There is no default printer."));
        std::unique_ptr<QPrinter> printer;
        if (QRPrinterSeam)
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        else
            printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer->setDocName(title);
        printer->setFullPage(true);
        printer->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        if (!QRPrinterSeam) {
            PrintImagePage(image, *printer);
            return;
        }
        // The seam is handed the job as a PDF document, only once the page is complete.
        const QString pdf = QRNewTempFile();
        const auto removeJob = qScopeGuard([&pdf] { QFile::remove(pdf); });
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        PrintImagePage(image, *printer);
        QFile f(pdf);
        if (!f.open(QIODevice::ReadOnly))
            throw EPrinter(QStringLiteral("The print job could not be read back"));
        const QByteArray bytes = f.readAll();
        if (QRPrinterSeam->OnJob)
            QRPrinterSeam->OnJob(bytes, printerName);
    } catch (const std::exception& e) {
        ShowInfoMessage(QStringLiteral("Error"), QStringLiteral("Error"), QStringLiteral("Problem Printing...\n\n") + ErrorMessage(e), 1, 2);
    }
}
