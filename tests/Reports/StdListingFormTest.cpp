// The listing-report base: page numbers, paper, logos, the trading-name lines and run-time columns.

#include "Reports/StdListingForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Shared/SystemInfo.h"
#include "src/Platform/Report/Export.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Report/TestHelpers.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class StdListing : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetAppPath(folder.Path());
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildType) VALUES (1, 'Riverside Pastoral', 'CLIENT')"), ClientBudgetDatabaseName());
        Exec(QStringLiteral("CREATE TABLE RepRows (N TEXT, Cost REAL, C1 REAL, C2 REAL, C3 REAL, C4 REAL, C5 REAL, C6 REAL, "
                            "C7 REAL, C8 REAL, xxLNitrogen REAL)"));
    }
    void TearDown() override
    {
        SetAppPath(QString());
        EditionFlags = TEditionFlags();
        DatasetFixture::TearDown();
    }
    void AddRows(int n)
    {
        for (int i = 0; i < n; ++i)
            Exec(QStringLiteral("INSERT INTO RepRows (N, Cost, xxLNitrogen) VALUES ('Row %1', %1, 2)").arg(i));
    }
    // A listing of the rows, created as a report routine creates it.
    std::unique_ptr<T_StdListingForm> Listing(const std::function<void(T_StdListingForm&)>& beforeCreate = {})
    {
        auto form = std::make_unique<T_StdListingForm>(nullptr);
        form->SetCaption(QStringLiteral("Paddock Costs"));
        if (beforeCreate)
            beforeCreate(*form);
        form->DoCreate();
        form->Qry->SetDatabaseName(QStringLiteral("TavLocal"));
        form->Qry->SetSQLText(QStringLiteral("SELECT * FROM RepRows ORDER BY Cost"));
        form->Details->AddDBText(QStringLiteral("dbN"), QStringLiteral("N"), 0);
        return form;
    }
    void SaveLogo(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(folder.File(QStringLiteral("ReportLogo.bmp")), "BMP"));
        SetConfigBoolean(clSystem, QStringLiteral("ReportLogo"), true);
    }
};

QString PdfText(const QByteArray& pdf, const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    return RunProgram(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
}

} // namespace

// The counting pass counts the pages; the pages printed read "Page n of N", with the title, the
// client's name and the program's footer.
TEST_F(StdListing, PrintedPagesReadPageNOfN)
{
    AddRows(120);
    auto form = Listing();
    std::vector<QByteArray> jobs;
    TQRPrinterSeam seam{{QStringLiteral("Office")}, QStringLiteral("Office"), [&](const QByteArray& pdf, const QString&) { jobs.push_back(pdf); }};
    QRPrinterSeam = &seam;
    form->QR.Print();
    QRPrinterSeam = nullptr;
    EXPECT_EQ(form->PageCount, 3);
    ASSERT_EQ(jobs.size(), 1u);
    const QString text = PdfText(jobs[0], folder.File(QStringLiteral("job.pdf")));
    EXPECT_EQ(text.count('\f'), 3);
    for (const char* page : {"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(page))) << page << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Page 4")));
    EXPECT_TRUE(text.contains(QStringLiteral("Paddock Costs")));
    EXPECT_TRUE(text.contains(QStringLiteral("TAV 7.2.9 Report")) || text.contains(QStringLiteral("7.2.9 Report")));
    if (EditionFlags.SqlServerEdition) {
        // The server editions' page header has no trading name; the footer names who prepared it.
        EXPECT_FALSE(text.contains(QStringLiteral("Riverside Pastoral")));
        EXPECT_FALSE(form->TradingName->Enabled);
        EXPECT_TRUE(form->MCTradingName->Caption.startsWith(QStringLiteral("Report Prepared By ")));
        return;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Riverside Pastoral")));
    EXPECT_TRUE(form->TradingName->Enabled);
    EXPECT_FALSE(form->MCTradingName->Enabled && !form->MCTradingName->Caption.isEmpty()) << "not multi-client";
}

// Only the exact setting "USLetter" switches the paper; in the server editions the page header has
// no trading name and the footer names the user who prepared the report.
TEST_F(StdListing, PaperSettingAndServerEditionNames)
{
    struct Case { const char* setting; TQRPaperSize paper; };
    for (const Case c : {Case{"USLetter", qrpLetter}, Case{"usletter", qrpA4}, Case{"A4", qrpA4}, Case{"Letter", qrpA4}}) {
        SetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QString::fromUtf8(c.setting));
        EXPECT_EQ(Listing()->QR.Page.PaperSize, c.paper) << c.setting;
    }
    EditionFlags.SqlServerEdition = true;
    auto form = Listing();
    EXPECT_FALSE(form->TradingName->Enabled);
    EXPECT_TRUE(form->MCTradingName->Caption.startsWith(QStringLiteral("Report Prepared By ")));
    EXPECT_GT(form->MCTradingName->Caption.size(), QStringLiteral("Report Prepared By ").size());
    // A business unit of the user asked for by its ID is named from the registry the server editions
    // keep in the dataset; an unknown one has no name.
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildType, UserName) VALUES (2, 'Hilltop Station', 'CLIENT', %1)")
             .arg(QuotedSQLStr(GetWindowsUserName())),
         ClientBudgetDatabaseName());
    EXPECT_EQ(GetTradingName(2), QStringLiteral("Hilltop Station"));
    EXPECT_EQ(GetTradingName(7), QString());
}

// The logo rule by Tag, and a logo file loaded into the title (a banner pushes the title below it)
// or into every page header.
TEST_F(StdListing, LogosAreSizedByTheirTag)
{
    struct Case { int w, h, tag; double pw, ph; bool stretch; };
    for (const Case c : {Case{1000, 300, 0, 700, 210, true}, Case{600, 300, 0, 600, 300, false}, Case{320, 200, 100, 160, 100, true},
                         Case{200, 120, 100, 160, 100, true}, Case{150, 80, 100, 150, 80, false}, Case{1000, 300, 5, 1000, 300, false}}) {
        bool stretch = !c.stretch;
        EXPECT_EQ(ReportLogoSize(QSize(c.w, c.h), c.tag, stretch), QSizeF(c.pw, c.ph)) << c.w << "x" << c.h << " tag " << c.tag;
        EXPECT_EQ(stretch, c.stretch) << c.w << "x" << c.h << " tag " << c.tag;
    }

    auto plain = Listing();
    EXPECT_EQ(plain->QRReportLogo->Height, 0) << "no logo: collapsed";
    EXPECT_EQ(plain->QRTitle->Top, plain->QRReportLogo->Top);

    SaveLogo(1000, 300);
    auto banner = Listing();
    EXPECT_EQ(QSizeF(banner->QRReportLogo->Width, banner->QRReportLogo->Height), QSizeF(700, 210));
    EXPECT_GE(banner->QRTitle->Top, banner->QRReportLogo->Top + 210);
    EXPECT_EQ(banner->Title->Height, banner->QRReportLogo->Top + 210 + banner->QRTitle->Height + 5);

    SaveLogo(320, 200);
    auto small = Listing([](T_StdListingForm& f) { f.QRReportLogo->Tag = 100; });
    EXPECT_EQ(QSizeF(small->QRReportLogo->Width, small->QRReportLogo->Height), QSizeF(160, 100));
    EXPECT_EQ(small->QRReportLogo->Left, small->Title->Width() - 160 - 5);

    SaveLogo(1000, 300);
    double headerHeight = 0;
    auto perPage = Listing([&](T_StdListingForm& f) {
        f.QRReportLogoPerPage->Enabled = true;
        headerHeight = f.PageHeaderBand->Height;
    });
    EXPECT_FALSE(perPage->QRReportLogo->Enabled) << "a per-page logo leaves no title logo";
    EXPECT_EQ(perPage->PageHeaderBand->Height, headerHeight + 210 + 5);

    SetConfigBoolean(clSystem, QStringLiteral("ReportLogo"), false);
    EXPECT_EQ(Listing()->QRReportLogo->Height, 0) << "the setting off";
}

// Run-time columns: a page too narrow turns to landscape; when even that gives less than the
// minimum, the columns are the minimum wide, the user is told once and those past the margin are
// left out. Short names "na" and entries without a field drop out; "KWDBC" stays with no heading.
TEST_F(StdListing, AddColumnsFitsTheColumnsToThePage)
{
    AddRows(3);
    auto form = Listing();
    form->Qry->Open();
    form->Details->Element(0)->Width = 450;   // the columns start right of it
    TStringList& columns = form->Columns();
    columns.AddStrings(QStringList{"C1", "na", "xxLNitrogen", "KWDBC", "NoSuchField", "C2", "C3", "C4", "C5", "C6", "C7", "C8"});
    const int before = form->ColHead->ElementCount();
    form->AddColumns(form->QR, columns, form->ColHead, form->Details, form->GroupBusinessUnitFooter, form->PdkFooter,
                     form->Footer, form->Summary, false, QString(), "#,##0.00", "", "", "", "Sum($)", 45, 80, true, false, false);
    EXPECT_EQ(columns.Count(), 10);
    EXPECT_EQ(columns.IndexOf("na"), -1);
    EXPECT_EQ(columns.IndexOf("NoSuchField"), -1);
    EXPECT_EQ(form->QR.Page.Orientation, poLandscape);
    EXPECT_EQ(Dialogs.Shown.filter("Some data could not be displayed.").size(), 1);
    QStringList heads;
    for (int i = before; i < form->ColHead->ElementCount(); ++i) {
        auto* l = dynamic_cast<TQRLabel*>(form->ColHead->Element(i));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Width, 45);
        EXPECT_EQ(l->Alignment, taRightJustify);
        EXPECT_LE(l->Left + l->Width, form->QR.PrintableWidth() - 80);
        heads << l->Caption;
    }
    EXPECT_LT(heads.size(), 10) << "columns past the margin are left out";
    EXPECT_EQ(heads.mid(0, 3), QStringList({"C1", "Nitrogen (L)", ""}));
    auto* sum = dynamic_cast<TQRExpr*>(form->Summary->Element(form->Summary->ElementCount() - 1));
    ASSERT_NE(sum, nullptr);
    EXPECT_TRUE(sum->Expression().startsWith("Sum([")) << sum->Expression().toStdString();
    const QString text = form->QR.Prepare().PageText(0);
    EXPECT_TRUE(text.contains("Nitrogen (L)")) << text.toStdString();
    EXPECT_TRUE(text.contains("6.00")) << "the summary adds the column up";

    // Narrower start: landscape gives them room, no message.
    Dialogs.Shown.clear();
    auto wide = Listing();
    wide->Qry->Open();
    wide->Details->Element(0)->Width = 200;   // portrait leaves each less than 45, landscape more
    TStringList ten;
    ten.AddStrings(QStringList{"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "xxLNitrogen", "KWDBC"});
    wide->AddColumns(wide->QR, ten, wide->ColHead, wide->Details, nullptr, nullptr, nullptr, wide->Summary, false, QString(),
                     "0", "", "", "", "", 45, 80, true, false, false);
    EXPECT_EQ(wide->QR.Page.Orientation, poLandscape);
    EXPECT_TRUE(Dialogs.Shown.filter("Some data could not be displayed.").isEmpty());
    EXPECT_EQ(wide->ColHead->ElementCount(), 10);
}

// Wrapped lines are counted as the label prints them; a single word wider than the label is not split.
TEST_F(StdListing, WrappedLineCountAndMemoHeight)
{
    auto form = Listing();
    TQRLabel* l = form->Details->AddLabel("lblNotes", "", 0);
    l->AutoSize = false;
    l->Width = 120;
    struct Case { const char* caption; };
    for (const Case c : {Case{"Short"}, Case{"Sprayed the north boundary after the rain with the new boom"},
                         Case{"First line\nsecond line that is rather longer than the label is wide"}}) {
        l->Caption = QString::fromUtf8(c.caption);
        EXPECT_EQ(form->WrappedLineCount(l), QRWrapText(l->EffectiveFont(), l->Caption, l->Width).size()) << c.caption;
    }
    l->Caption = QStringLiteral("Supercalifragilisticexpialidocious-and-more");
    EXPECT_EQ(form->WrappedLineCount(l), 1);

    auto* memo = form->Details->Add<TQRMemo>("memo");
    EXPECT_EQ(form->MemoTextHeight(memo), 0);
    memo->Lines = QStringList{"One", "", "Three"};
    EXPECT_EQ(form->MemoTextHeight(memo), int(std::lround(3 * QRLineHeight(memo->EffectiveFont()))));
}

// Business-unit grouping is cleared and its bands collapse.
TEST_F(StdListing, DisablingBusinessUnitGrouping)
{
    auto form = Listing();
    GroupByBusinessUnit = true;
    form->GroupBusinessUnit->Enabled = true;
    form->DisableBusinessUnitGrouping();
    EXPECT_FALSE(GroupByBusinessUnit);
    EXPECT_FALSE(form->GroupBusinessUnit->Enabled);
    EXPECT_EQ(form->GroupBusinessUnit->Height, 0);
    EXPECT_TRUE(form->GroupBusinessUnit->Expression.isEmpty());
    EXPECT_EQ(form->GroupBusinessUnitFooter->Height, 0);
}
