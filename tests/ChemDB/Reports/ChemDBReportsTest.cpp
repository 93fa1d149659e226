// The chemical database's reports over a small chemical database (three companies, eight products,
// two pests): the column texts, the report titles, the options dialog's picks and buttons, the rows
// each kind prints with repeated values printed once, the chemical report previewer by keys and
// mouse, and the program's own previewer left in place for every other report.

#include "ChemDB/ChemDBPreview.h"
#include "ChemDB/ChemDBReports.h"
#include "Shared/Common/dbChemDB.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Preview.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/ChemDB/Reports/ChemDBReportsFixture.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace ChemDB;

// Each option is read at its first occurrence and taken out of the text; what is left is the caption
// or field name. Unreadable numbers take their defaults.
TEST(ChemDBColumnOptions, ParsesEachOptionAndLeavesTheName)
{
    struct Case {
        const char* spec;
        const char* name;
        int left, top, width, height;
        bool autoSize, wordWrap, transparent, autoStretch;
        TAlignment justification;
    };
    const Case cases[] = {
        {"Product;L=010;W=200;J=R", "Product", 10, 2, 200, 15, false, false, true, false, taRightJustify},
        {"Brand", "Brand", -1, 2, 120, 15, false, false, true, false, taLeftJustify},
        {"Brand;L=abc", "Brand", 5, 2, 120, 15, false, false, true, false, taLeftJustify},
        {"Action;W=170;R=T;S=T", "Action", -1, 2, 170, 15, false, true, true, true, taLeftJustify},
        {"Mode;A=y;P=n;J=C;T=007;H=030", "Mode", -1, 7, 120, 30, true, false, false, false, taCenter},
        {"Mode;A=x", "Mode", -1, 2, 120, 15, false, false, true, false, taLeftJustify},
        {"Pest;W=050;W=300", "Pest;W=300", -1, 2, 50, 15, false, false, true, false, taLeftJustify},
        {"MRL mg/kg;W=070;J=R", "MRL mg/kg", -1, 2, 70, 15, false, false, true, false, taRightJustify},
        {"Appl. Rate High / Ha;W=065;H=000;J=R;R=T;S=T", "Appl. Rate High / Ha", -1, 2, 65, 0, false, true, true, true, taRightJustify},
    };
    for (const Case& c : cases) {
        TColumnOptions o;
        EXPECT_EQ(ExtractPropertyValues(QLatin1String(c.spec), o), QLatin1String(c.name)) << c.spec;
        EXPECT_EQ(o.Left, c.left) << c.spec;
        EXPECT_EQ(o.Top, c.top) << c.spec;
        EXPECT_EQ(o.Width, c.width) << c.spec;
        EXPECT_EQ(o.Height, c.height) << c.spec;
        EXPECT_EQ(o.AutoSize, c.autoSize) << c.spec;
        EXPECT_EQ(o.WordWrap, c.wordWrap) << c.spec;
        EXPECT_EQ(o.Transparent, c.transparent) << c.spec;
        EXPECT_EQ(o.AutoStretch, c.autoStretch) << c.spec;
        EXPECT_EQ(o.Justification, c.justification) << c.spec;
    }
}

TEST(ChemDBColumnOptions, MenuCaptionsBecomeTitles)
{
    const std::pair<const char*, const char*> cases[] = {
        {"MRL's by Country...", "MRL's by Country"},
        {"Products && Uses", "Products and Uses"},
        {"&Brands", "Brands"},
        {"Target Control by Active...", "Target Control by Active"},
    };
    for (const auto& [caption, title] : cases)
        EXPECT_EQ(CleanReportTitle(QLatin1String(caption)), QLatin1String(title)) << caption;
}

namespace {

class ChemDBReports : public ChemDBReportsFixture {
protected:
    // Opens the options dialog of the kind; the action runs on it and leaves it open, then Close ends it.
    void Options(const QString& caption, int kind, const std::function<void(TfmReportSel&)>& action)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmReportSel")).Do([&](TForm& f) { action(dynamic_cast<TfmReportSel&>(f)); }).Click(QStringLiteral("btnClose"));
        DoReportOptionsSelection(caption, kind);
        script.Verify();
    }
    // Presses "Generate &Report" and answers the previewer: its pages' text, or empty with no preview.
    QString Generate(TfmReportSel& f)
    {
        QString text;
        TTestScript preview;
        preview.ExpectForm(QStringLiteral("ChemDBkxPreviewForm")).Do([&](TForm& form) {
            auto& p = dynamic_cast<TChemDBkxPreviewForm&>(form);
            text = AllText(p);
        }).Click(QStringLiteral("CloseBtn"));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        preview.Verify();
        // The page footer's time of printing is left out, so that two runs compare.
        return text.remove(QRegularExpression(QStringLiteral("^.*\\d+:\\d\\d.*$"), QRegularExpression::MultilineOption));
    }
};

} // namespace

// The lists of each kind are filled and labelled; a residue-limit kind with no limits keeps
// "Generate &Report" disabled; the title panel quotes the cleaned title.
TEST_F(ChemDBReports, ListsAreFilledAndLabelledByKind)
{
    Options(QStringLiteral("Target Control by Active..."), crkTargetsByActive, [&](TfmReportSel& f) {
        EXPECT_EQ(f.pnlTitle->Caption(), QStringLiteral("\"Target Control by Active\" Report"));
        EXPECT_EQ(f.Label1->Caption(), QStringLiteral("&Target :"));
        EXPECT_EQ(f.Label2->Caption(), QStringLiteral("&State :"));
        EXPECT_EQ(f.Label3->Caption(), QStringLiteral("&Product :"));
        EXPECT_EQ(ListItems(f.lb1), (QStringList{"Annual Ryegrass", "Black Spot"}));
        EXPECT_TRUE(ListItems(f.lb3).contains(QStringLiteral("Weedout 200")));
        EXPECT_FALSE(ListItems(f.lb3).contains(QStringLiteral("Old Spray"))) << "registered products only";
        EXPECT_TRUE(f.memInfo->isVisible());
        EXPECT_TRUE(f.btnOk->isEnabled());
    });
    Options(QStringLiteral("Modes of Action"), crkModesOfAction, [&](TfmReportSel& f) {
        EXPECT_FALSE(f.lb3->isVisible());
        EXPECT_FALSE(f.memInfo->isVisible());
        EXPECT_TRUE(f.lb2->isVisible());
        EXPECT_EQ(f.lb1->Top() + f.lb1->Height(), f.lb2->Top() + f.lb2->Height());
    });
    int wideWidth = 0;
    Options(QStringLiteral("MRL's by Country..."), crkMRLByCountry, [&](TfmReportSel& f) {
        EXPECT_EQ(f.Title(), QStringLiteral("MRL's by Country"));
        EXPECT_EQ(f.lb1->Count(), 0);
        EXPECT_FALSE(f.btnOk->isEnabled()) << "a list its filler left empty";
        wideWidth = f.ClientWidth();
    });
    Options(QStringLiteral("MRL Country Notes..."), crkMRLCountryNotes, [&](TfmReportSel& f) {
        EXPECT_FALSE(f.lb2->isVisible());
        EXPECT_LT(f.ClientWidth(), wideWidth);
        EXPECT_FALSE(f.btnOk->isEnabled());
    });
}

// Select All, Select None and Invert act on their own list; every item selected or none gives the
// same rows, a pick gives its rows only, and a pick no row stands shows the notice and no preview.
TEST_F(ChemDBReports, PicksNarrowTheRows)
{
    Options(QStringLiteral("Target Control by Active..."), crkTargetsByActive, [&](TfmReportSel& f) {
        const QString none = Generate(f);
        EXPECT_TRUE(none.contains(QStringLiteral("Black Spot"))) << none.toStdString();
        EXPECT_TRUE(none.contains(QStringLiteral("Annual Ryegrass")));
        QTest::mouseClick(f.SelButtons[0], Qt::LeftButton);
        EXPECT_EQ(f.lb1->SelCount(), f.lb1->Count());
        EXPECT_EQ(f.lb2->SelCount(), 0) << "the buttons act on their own list";
        EXPECT_EQ(Generate(f), none);
        QTest::mouseClick(f.SelButtons[1], Qt::LeftButton);
        EXPECT_EQ(f.lb1->SelCount(), 0);
        ClickItem(f.lb1, QStringLiteral("Black Spot"));
        QTest::mouseClick(f.SelButtons[2], Qt::LeftButton);
        ASSERT_EQ(f.lb1->SelCount(), 1);
        const QString ryegrass = Generate(f);
        EXPECT_TRUE(ryegrass.contains(QStringLiteral("Annual Ryegrass")));
        EXPECT_FALSE(ryegrass.contains(QStringLiteral("Black Spot"))) << ryegrass.toStdString();
    });
    Options(QStringLiteral("Chemical Groups"), crkChemicalGroups, [&](TfmReportSel& f) {
        ClickItem(f.lb1, QStringLiteral("L"));
        ClickItem(f.lb3, QStringLiteral("Weedout 200"));
        TTestScript notice;
        ExpectChemDBMessage(notice, QStringLiteral("There are no records for this report"));
        QTest::mouseClick(f.btnOk, Qt::LeftButton);
        notice.Verify();
    });
}

// Every shown kind opens with the data; the pest of a run prints once and a change of active
// reprints the active and every column after it.
TEST_F(ChemDBReports, EveryKindPrintsRepeatedValuesOnce)
{
    const std::pair<const char*, const char*> kinds[] = {
        {"Target Control by Active...", "Weedout 200"}, {"Target Control by Product...", "Black Spot"}, {"Product Uses...", "Copper Guard"},
        {"Chemical Groups", "Copper"},                   {"Active Ingredients", "Diquat"},               {"Registered Products", "Weedout 200"},
        {"Brands", "FarmChem"},                          {"Modes of Action", "Inhibitors"},              {"Unregistered Products", "Old Spray"},
    };
    for (int kind = 0; kind <= crkUnregisteredProducts; ++kind)
        Options(QLatin1String(kinds[kind].first), kind, [&](TfmReportSel& f) {
            const QString text = Generate(f);
            EXPECT_TRUE(text.contains(QLatin1String(kinds[kind].second))) << kinds[kind].first << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains(CleanReportTitle(QLatin1String(kinds[kind].first)) + QStringLiteral(" Report"))) << kinds[kind].first;
        });
    Options(QStringLiteral("Target Control by Active..."), crkTargetsByActive, [&](TfmReportSel& f) {
        ClickItem(f.lb3, QStringLiteral("Glyphosate Diquat 450"));
        ClickItem(f.lb3, QStringLiteral("Weedout 200"));
        const QStringList lines = Generate(f).split(QLatin1Char('\n'));
        const QStringList expected = {"Annual Ryegrass Diquat L Glyphosate Diquat 450 Photosystem I NSW",
                                      "Glyphosate M Glyphosate Diquat 450 Inhibits EPSP synthase NSW", "Weedout 200 Inhibits EPSP synthase NSW"};
        const int first = int(lines.indexOf(expected.first()));
        ASSERT_GE(first, 0) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.mid(first, 3), expected);
        EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Black Spot")));
    });
}

// The residue-limit kinds over the limits of two countries: each kind's rows in its order, a country
// printed once for its run of rows, notes only where a limit has one, and a pick narrows the rows.
TEST_F(ChemDBReports, TheResidueLimitKindsPrintTheirLimitsAndNotes)
{
    for (const char* row : {"'Glyphosate', 'Japan', 0.1, 'M', 'Export only'", "'Copper', 'Japan', 2.5, 'M1', NULL", "'Copper', 'Korea', 5, 'M1', NULL"})
        ChemDB(QStringLiteral("INSERT INTO ChemDB_CountryActiveResidues (CONSTITUEN, COUNTRY, MRL, GROUPNAME, NOTE_DESC, CompanyCode) VALUES (%1, 'InfoPest')")
                   .arg(QLatin1String(row)));
    for (const char* country : {"Japan", "Korea"})
        ChemDB(QStringLiteral("INSERT INTO ChemDB_Countries (COUNTRY, CompanyCode) VALUES ('%1', 'InfoPest')").arg(QLatin1String(country)));
    const auto lineWith = [](const QStringList& lines, const QString& text) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return i;
        return -1;
    };
    Options(QStringLiteral("MRL's by Country..."), crkMRLByCountry, [&](TfmReportSel& f) {
        const QStringList lines = Generate(f).split(QLatin1Char('\n'));
        const int copper = lineWith(lines, QStringLiteral("Copper 2.5")), glyphosate = lineWith(lines, QStringLiteral("Glyphosate 0.1"));
        ASSERT_GE(copper, 0) << lines.join(QLatin1Char('\n')).toStdString();
        ASSERT_GE(glyphosate, 0);
        EXPECT_TRUE(lines[copper].startsWith(QStringLiteral("Japan"))) << lines[copper].toStdString();
        EXPECT_EQ(lines[glyphosate].trimmed(), QStringLiteral("Glyphosate 0.1")) << "Japan is printed once for its two limits";
        EXPECT_GT(lineWith(lines, QStringLiteral("Korea Copper 5")), glyphosate);
        ClickItem(f.lb1, QStringLiteral("Korea"));
        const QString korea = Generate(f);
        EXPECT_TRUE(korea.contains(QStringLiteral("Korea Copper 5"))) << korea.toStdString();
        EXPECT_FALSE(korea.contains(QStringLiteral("Japan")));
    });
    Options(QStringLiteral("MRL's by Active..."), crkMRLByActive, [&](TfmReportSel& f) {
        const QStringList lines = Generate(f).split(QLatin1Char('\n'));
        const int copper = lineWith(lines, QStringLiteral("Copper M1 Japan 2.5")), glyphosate = lineWith(lines, QStringLiteral("Glyphosate M Japan 0.1"));
        ASSERT_GE(copper, 0) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(glyphosate, copper) << "the actives in order";
        EXPECT_EQ(lines[copper + 1].trimmed(), QStringLiteral("Korea 5")) << "the active and its group once for the run";
    });
    Options(QStringLiteral("MRL Notes per Active..."), crkMRLActiveNotes, [&](TfmReportSel& f) {
        const QString text = Generate(f);
        EXPECT_TRUE(text.contains(QStringLiteral("Japan Glyphosate Export only"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Korea"))) << "a limit without a note is left out";
    });
    Options(QStringLiteral("MRL Country Notes..."), crkMRLCountryNotes, [&](TfmReportSel& f) {
        const QString text = Generate(f);
        EXPECT_TRUE(text.contains(QStringLiteral("Japan Export only"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Korea")));
    });
}

namespace {

// A report of the rows given, landscape or portrait, as its pages.
TQRPreparedReport Pages(int rows, TQRPrintOrientation orientation)
{
    TQuickRep qr;
    qr.Page.Orientation = orientation;
    int n = 0;
    qr.OnNeedData = [&](TQuickRep*, bool& more) { more = n++ < rows; };
    qr.AddBand(rbDetail, QStringLiteral("Details"))->AddLabel(QStringLiteral("lbl"), QStringLiteral("Row"), 5);
    qr.Prepare();
    return qr.TakePrepared();
}

} // namespace

// Before any page is ready keys, the wheel and "Print Report..." do nothing; a report of one page
// stays on it; a landscape report opens fitted, a portrait one at the page width.
TEST_F(ChemDBReports, PreviewerPagesAndZoom)
{
    TQRPreparedReport one = Pages(3, poLandscape);
    TQRPreparedReport many = Pages(200, poPortrait);
    ASSERT_EQ(one.PageCount(), 1);
    ASSERT_GT(many.PageCount(), 2);
    {
        TChemDBkxPreviewForm p(nullptr, TQRPreviewRequest{});
        p.show();
        EXPECT_FALSE(p.PrintBtn->isEnabled());
        QTest::keyClick(&p, Qt::Key_End);
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(p.kxPreview->viewport(), &wheel);
        EXPECT_EQ(p.kxPreview->verticalScrollBar()->value(), 0);
        EXPECT_EQ(p.kxPreview->PageNumber(), 0);
        p.SetPages(&one);
        EXPECT_TRUE(p.PrintBtn->isEnabled());
        EXPECT_EQ(p.kxPreview->ZoomMode(), TQRPreview::zmFit) << "landscape opens fitted";
        const int fitted = p.kxPreview->Zoom();
        QTest::mouseClick(p.ZoomTo100, Qt::LeftButton);
        EXPECT_EQ(p.kxPreview->Zoom(), 100);
        QTest::mouseClick(p.ZoomToFit, Qt::LeftButton);
        EXPECT_EQ(p.kxPreview->Zoom(), fitted - 2);
        for (TSpeedButton* b : {p.PrevPage, p.NextPage}) {
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_EQ(p.kxPreview->PageNumber(), 1);
            EXPECT_EQ(p.PageNo->Caption(), QStringLiteral("1 of 1"));
        }
    }
    TChemDBkxPreviewForm p(nullptr, TQRPreviewRequest{});
    p.show();
    p.SetPages(&many);
    EXPECT_EQ(p.kxPreview->ZoomMode(), TQRPreview::zmWidth) << "portrait opens at the page width";
    QTest::keyClick(&p, Qt::Key_End);
    EXPECT_EQ(p.kxPreview->PageNumber(), many.PageCount());
    QTest::keyClick(&p, Qt::Key_PageUp);
    EXPECT_EQ(p.kxPreview->PageNumber(), many.PageCount() - 1);
    QTest::keyClick(&p, Qt::Key_Home);
    EXPECT_EQ(p.kxPreview->PageNumber(), 1);
    EXPECT_EQ(p.Status->Caption(), QStringLiteral("Page 1 of %1  ").arg(many.PageCount()));
    for (TSpeedButton* b : {p.ExportBtn, p.EmailBtn, p.btnAddToFavourites, p.btnOpen})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
}

// Without a default printer the notice shows and no set-up; a cancelled set-up prints nothing; a
// confirmed one prints every page to the printer.
TEST_F(ChemDBReports, PrintingNeedsAPrinterAndTheSetUp)
{
    TQRPreparedReport pages = Pages(3, poPortrait);
    QByteArray printed;
    TQRPrinterSeam seam;
    seam.OnJob = [&](const QByteArray& pdf, const QString&) { printed = pdf; };
    QRPrinterSeam = &seam;
    int setups = 0;
    bool confirm = false;
    QRPrintDialogHook = [&](QPrinter&, QWidget*) {
        ++setups;
        return confirm;
    };
    const auto restore = qScopeGuard([] {
        QRPrinterSeam = nullptr;
        QRPrintDialogHook = nullptr;
    });
    TChemDBkxPreviewForm p(nullptr, TQRPreviewRequest{});
    p.show();
    p.SetPages(&pages);
    {
        TTestScript script;
        ExpectChemDBMessage(script, QStringLiteral("You do not have a default printer defined"));
        QTest::mouseClick(p.PrintBtn, Qt::LeftButton);
        script.Verify();
    }
    EXPECT_EQ(setups, 0);
    seam.Printers = {QStringLiteral("Office PDF")};
    seam.DefaultPrinter = QStringLiteral("Office PDF");
    QTest::mouseClick(p.PrintBtn, Qt::LeftButton);
    EXPECT_EQ(setups, 1);
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_FALSE(ReportPrinted);
    confirm = true;
    QTest::mouseClick(p.PrintBtn, Qt::LeftButton);
    EXPECT_TRUE(printed.startsWith("%PDF"));
    EXPECT_TRUE(ReportPrinted);
}

// The first opening is maximised; a place left at closing comes back the next time.
TEST_F(ChemDBReports, PreviewerKeepsItsPlace)
{
    const QString key = QStringLiteral("Form.ChemDBkxPreviewForm.FormLayout");
    SetConfigString(clUser, key, QString());
    QRect place;
    {
        TChemDBkxPreviewForm p(nullptr, TQRPreviewRequest{});
        EXPECT_EQ(p.WindowState(), wsMaximized);
        p.SetWindowState(wsNormal);
        p.SetBounds(40, 30, 1000, 700);
        place = QRect(p.Left(), p.Top(), p.Width(), p.Height());
    }
    EXPECT_FALSE(GetConfigString(clUser, key, QString()).isEmpty());
    TChemDBkxPreviewForm again(nullptr, TQRPreviewRequest{});
    EXPECT_NE(again.WindowState(), wsMaximized);
    EXPECT_EQ(QRect(again.Left(), again.Top(), again.Width(), again.Height()), place);
    EXPECT_EQ(place.topLeft(), QPoint(40, 30));
}

// A chemical report opens its own previewer; a report of the program afterwards still reaches the
// program's registered previewer.
TEST_F(ChemDBReports, OtherReportsKeepTheProgramsPreviewer)
{
    TPreviewTexts program;
    Options(QStringLiteral("Brands"), crkBrands, [&](TfmReportSel& f) { EXPECT_TRUE(Generate(f).contains(QStringLiteral("FarmChem"))); });
    EXPECT_TRUE(program.Texts.isEmpty()) << "the chemical report never reaches the program's previewer";
    TQuickRep crop;
    crop.ReportTitle = QStringLiteral("Paddock Costs");
    int n = 0;
    crop.OnNeedData = [&](TQuickRep*, bool& more) { more = n++ < 1; };
    crop.AddBand(rbDetail, QStringLiteral("Details"))->AddLabel(QStringLiteral("lbl"), QStringLiteral("Wheat"), 5);
    crop.Preview();
    ASSERT_EQ(program.Texts.size(), 1);
    EXPECT_TRUE(program.Texts.at(0).contains(QStringLiteral("Wheat")));
}
