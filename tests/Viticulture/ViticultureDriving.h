#pragma once

// What the viticulture tests share in driving forms: texts in messages as they read, a check box
// ticked where a person ticks it, the plain print jobs into a PDF file.

#include <QString>
#include <ostream>

// Texts in test messages as they read.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

#include "tests/Support/GridDriving.h"

#include <QCheckBox>
#include <QTest>

// A click on a check box's box, where a person ticks it.
inline void Tick(QCheckBox* box)
{
    GridDriving::Activate(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

#include "Shared/Shell/GlobalDisplay.h"

#include <QPrinter>
#include <QScopeGuard>

// The plain print jobs go to the PDF file until the guard goes.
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
