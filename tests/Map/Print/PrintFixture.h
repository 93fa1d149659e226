#pragma once

#include "src/Db/ConfigFiler.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Map/Print/MapPrintForm.h"
#include "src/Platform/Report/Export.h"
#include "tests/Map/View/ViewFixture.h"

#include <QDir>
#include <QImage>
#include <QProcess>

// The farm's view of the view tests with the user's settings in the map database (where the print
// designer keeps its layouts' rows), the company pictures in a folder of the test's own and the
// system's printers replaced by the printer seam: every print job is kept as a PDF document.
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
        Seam.Printers = {QStringLiteral("Office Laser")};
        Seam.DefaultPrinter = QStringLiteral("Office Laser");
        Seam.OnJob = [this](const QByteArray& pdf, const QString&) { Jobs << pdf; };
        QRPrinterSeam = &Seam;
        QRPrintDialogHook = [](QPrinter&, QWidget*) { return true; };
    }
    void TearDown() override
    {
        QRPrintDialogHook = nullptr;
        QRPrinterSeam = nullptr;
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
    // The text of a print job as pdftotext reads it.
    QString JobText(int job)
    {
        const QString file = TempFile(QStringLiteral("job%1.pdf").arg(job));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        out.write(Jobs.value(job));
        out.close();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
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
    TQRPrinterSeam Seam;
    QList<QByteArray> Jobs;
};
