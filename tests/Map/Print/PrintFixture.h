#pragma once

#include "src/Db/ConfigFiler.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Map/Print/MapPrintForm.h"
#include "src/Platform/Report/Export.h"
#include "tests/Map/View/ViewFixture.h"

#include "src/Controls/kxStringGrid.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

// A label line of the title block typed into its grid row as a person does: a click on the row's
// "Label" cell, a key that opens the cell's editor, then the line in place of what it held (an
// empty text clears the line).
inline void TypeTitleLine(QWidget& form, int row, const QString& text)
{
    auto* grid = form.findChild<TkxStringGrid*>(QStringLiteral("sgLabels"));
    ASSERT_TRUE(grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, row).center());
    ASSERT_EQ(grid->Row(), row);
    QTest::keyClick(grid, Qt::Key_Space);
    QLineEdit* editor = grid->InplaceEditor();
    ASSERT_TRUE(editor);
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
}

// The system's printers replaced by the printer seam while this lives ("Office Laser" the only and
// default one) and the print dialog confirmed at once: every print job is kept as a PDF document.
struct TPrinterStandIn {
    TPrinterStandIn()
    {
        Seam.Printers = {QStringLiteral("Office Laser")};
        Seam.DefaultPrinter = QStringLiteral("Office Laser");
        Seam.OnJob = [this](const QByteArray& pdf, const QString&) { Jobs << pdf; };
        QRPrinterSeam = &Seam;
        QRPrintDialogHook = [](QPrinter&, QWidget*) { return true; };
    }
    ~TPrinterStandIn()
    {
        QRPrintDialogHook = nullptr;
        QRPrinterSeam = nullptr;
    }
    TPrinterStandIn(const TPrinterStandIn&) = delete;
    TPrinterStandIn& operator=(const TPrinterStandIn&) = delete;
    TQRPrinterSeam Seam;
    QList<QByteArray> Jobs;
};

// The text of a PDF document as pdftotext reads it (the document written to the file first).
inline QString PdfText(const QString& file, const QByteArray& pdf)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(pdf);
    out.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The farm's view of the view tests with the user's settings in the map database (where the print
// designer keeps its layouts' rows), the company pictures in a folder of the test's own and the
// system's printers stood in for.
class PrintFixture : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetConfigDatabase(clUser, AliasA);
        Logos = TempFile(QStringLiteral("logos"));
        ASSERT_TRUE(QDir().mkpath(Logos));
        TMapPrintForm::LogoFolder = Logos;
        Printers = std::make_unique<TPrinterStandIn>();
    }
    void TearDown() override
    {
        Printers.reset();
        TMapPrintForm::LogoFolder.clear();
        CloseConfigDatabase(clUser);
        ViewFixture::TearDown();
    }
    // A picture of that size in the logo folder ("company2.bmp" for number 2).
    void Logo(int number, int width, int height)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(Logos + QStringLiteral("/company") + (number > 1 ? QString::number(number) : QString()) + QStringLiteral(".bmp")));
    }
    // The text of a print job.
    QString JobText(int job) { return PdfText(TempFile(QStringLiteral("job%1.pdf").arg(job)), Printers->Jobs.value(job)); }
    // The four values of a layout's configuration row, "" when there is none.
    QString LayoutRow(int viewID)
    {
        const TParams params = MapParams({{"Domain", QStringLiteral("PrintLayout%1").arg(viewID)}});
        std::unique_ptr<TkxQuery> q(
            MapCreateQuery(QStringLiteral("SELECT Value1, Value2, Value3, Value4 FROM Config WHERE Domain=:Domain"), MapNoClient, AliasA, &params));
        if (q->Eof())
            return QString();
        return QStringList{q->FieldByName("Value1")->AsString(), q->FieldByName("Value2")->AsString(), q->FieldByName("Value3")->AsString(),
                           q->FieldByName("Value4")->AsString()}
            .join(QLatin1Char('|'));
    }

    QString Logos;
    std::unique_ptr<TPrinterStandIn> Printers;
};
