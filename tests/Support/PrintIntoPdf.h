#pragma once

// The program's plain print jobs (a form's picture, a memo's lines) written into a PDF file while the
// guard lives, in place of the default printer.

#include "Shared/Shell/GlobalDisplay.h"

#include <QPrinter>
#include <QScopeGuard>
#include <QString>
#include <memory>

[[nodiscard]] inline auto PrintIntoPdf(const QString& pdf)
{
    SetPrinterFactory([pdf] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    return qScopeGuard([] { SetPrinterFactory({}); });
}
