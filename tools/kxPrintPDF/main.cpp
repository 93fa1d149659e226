// kxPrintPDF <pdf file> <copies>: prints every page of the PDF file the given number of times (one
// job per copy) on the default printer, each page scaled to the printable area.
// Exit codes: 0 printed, 1 wrong arguments, 2 the file cannot be read as a PDF, 3 no default
// printer, 4 the printer refused the job.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    bool ok = false;
    const int copies = args.size() == 3 ? args[2].toInt(&ok) : 0;
    if (!ok || copies < 1) {
        err << "usage: kxPrintPDF <pdf file> <copies>\n";
        return 1;
    }
    QPdfDocument document;
    if (document.load(args[1]) != QPdfDocument::Error::None || document.pageCount() < 1) {
        err << "cannot read " << args[1] << " as a PDF\n";
        return 2;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        err << "no default printer\n";
        return 3;
    }
    for (int copy = 0; copy < copies; ++copy) {
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(args[1]);
        QPainter painter;
        if (!painter.begin(&printer)) {
            err << "the printer " << info.printerName() << " refused the job\n";
            return 4;
        }
        for (int page = 0; page < document.pageCount(); ++page) {
            if (page > 0)
                printer.newPage();
            const QRect area = painter.viewport();
            const QSizeF points = document.pagePointSize(page);
            QSize size = points.toSize();
            size.scale(area.size(), Qt::KeepAspectRatio);
            const QImage image = document.render(page, size);
            painter.drawImage(QPoint(area.x() + (area.width() - size.width()) / 2, area.y()), image);
        }
        painter.end();
    }
    return 0;
}
