// The composite report base: listing reports printed as one document, the logo on the first only,
// page numbers running through the document, the export flag handed on, and what it frees.

#include "Reports/StdCompositeReport.h"
#include "Reports/StdListingForm.h"
#include "Shared/Shell/Folders.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Report/Prepared.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Previews composites of several reports and checks what reaches the previewer. SetUp registers a
// previewer that copies the page texts, the logo count and the request into the fixture, so a test
// lists its reports, calls Preview and then reads those fields. Listing builds the forms, and the
// tests follow their lifetime until the composite's list is cleared. The previewer and the
// application path are shared by the whole process, so TearDown puts them back.
class StdComposite : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetAppPath(folder.Path());
        Exec(QStringLiteral("CREATE TABLE CompRows (N TEXT)"));
        // Seventy rows take the first listing past one page, so with four short listings after it
        // the document has at least six pages.
        for (int i = 0; i < 70; ++i)
            Exec(QStringLiteral("INSERT INTO CompRows (N) VALUES ('Row %1')").arg(i));
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            pages.clear();
            logos = 0;
            request = r;
            for (int i = 0; i < r.Pages->PageCount(); ++i) {
                pages << r.Pages->PageText(i);
                for (const TQRItem& item : r.Pages->Page(i).Items)
                    logos += item.Kind == ikImage && item.Name.startsWith(QLatin1String("QRReportLogo"));
            }
        });
    }
    void TearDown() override
    {
        // The previewer captures this, so it has to be unregistered before the fixture object goes
        // away.
        RegisterPreviewClass(old);
        SetAppPath(QString());
        DatasetFixture::TearDown();
    }
    // A listing of the first rows, titled.
    static T_StdListingForm* Listing(const QString& title, int rows)
    {
        // Created without an owner and handed out as a raw pointer; in the test below it lives
        // until the composite clears its list.
        auto* form = new T_StdListingForm(nullptr);
        form->SetCaption(title);
        form->DoCreate();
        form->Qry->SetDatabaseName(QStringLiteral("TavLocal"));
        form->Qry->SetSQLText(QStringLiteral("SELECT TOP %1 * FROM CompRows").arg(rows));
        form->Details->AddDBText(QStringLiteral("dbN"), QStringLiteral("N"), 0);
        OpenDataset(form->Qry);
        return form;
    }
    TQRPreviewer old;
    TQRPreviewRequest request;
    QStringList pages;
    int logos = 0;
};

TEST_F(StdComposite, SectionsPrintAsOneDocumentWithOneLogoAndRunningPageNumbers)
{
    QImage image(300, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder.File(QStringLiteral("ReportLogo.bmp")), "BMP"));
    // The bitmap and the setting must both be in place before Listing runs, because the logo is
    // loaded while a form is created.
    SetConfigBoolean(clSystem, QStringLiteral("ReportLogo"), true);
    T_StdCompositeReport composite(nullptr);
    composite.AllowExport = false;
    // A QPointer turns null when its form is destroyed, so the freeing can be checked without
    // touching a dead object.
    QList<QPointer<T_StdListingForm>> forms;
    for (const auto& [title, rows] : {std::pair{"First", 70}, std::pair{"Second", 3}, std::pair{"Third", 3}, std::pair{"Fourth", 3}, std::pair{"Fifth", 3}}) {
        T_StdListingForm* form = Listing(QString::fromLatin1(title), rows);
        forms << form;
        composite.Reports() << &form->QR;
    }
    composite.Preview();
    EXPECT_EQ(logos, 1) << "the logo on the first report only";
    const int n = int(pages.size());
    ASSERT_GE(n, 6);
    // For six pages the texts must run from Page 1 of 6 to Page 6 of 6. The closing word boundary
    // stops a total of 60 from passing as 6.
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(pages[i].contains(QRegularExpression(QStringLiteral("Page\\s+%1\\s+of\\s+%2\\b").arg(i + 1).arg(n)))) << pages[i].toStdString();
    for (const QPointer<T_StdListingForm>& form : forms)
        EXPECT_FALSE(form->AllowExport) << "the export flag reaches every listing";
    EXPECT_EQ(request.Report, &forms[0]->QR);

    composite.ClearReports();
    for (const QPointer<T_StdListingForm>& form : forms)
        EXPECT_TRUE(form.isNull()) << "the listings go with the composite's list";
}

TEST_F(StdComposite, AReportOfNoListingIsNeitherPreparedNorFreedAndAnEmptyListGivesNoPages)
{
    {
        T_StdCompositeReport composite(nullptr);
        composite.Preview();
        EXPECT_TRUE(pages.isEmpty());
    }
    // A local declared outside the composite's block: it must outlive the composite for the checks
    // after it, and deleting it from there would be an error.
    TQuickRep plain;
    plain.PrintIfEmpty = true;
    plain.AddBand(rbTitle, QStringLiteral("Title"))->AddLabel(QStringLiteral("lbl"), QStringLiteral("Plain"), 0);
    bool endPageKept = false;
    plain.OnEndPage = [&endPageKept](TQuickRep*) { endPageKept = true; };
    {
        T_StdCompositeReport composite(nullptr);
        composite.Reports() << &plain;
        composite.Preview();
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Plain")));
    }
    EXPECT_TRUE(bool(plain.OnEndPage)) << "a report of no listing keeps its own hooks";
    EXPECT_TRUE(endPageKept);
    EXPECT_EQ(plain.FindBand(QStringLiteral("Title"))->ElementCount(), 1) << "still there after the composite went";
}

} // namespace
