// The costs and income of a paddock-season: the figures shown per area, the insurance of crops reaching
// the paddock-season, notes that change no totals, the general overhead share, and the other costs and
// income shared out over the farm's paddocks, all on the databases a fresh install builds.

#include "Cropping/View/YearCostsForm.h"
#include "Cropping/View/fmOtherCostsRecs.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

class YearCosts : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The shipped units with the first country's area unit: amounts per area read "/ ha".
        SetCurrentCountry(new TCountry(1));
        RefreshUnitsList();
        ASSERT_TRUE(CreateGlobalAreaUnitObject());
        // Creek 2005: costs 300, income 900 + 100, carried 60.
        Exec(QStringLiteral("UPDATE FPYStats SET Seed = 100, Fert = 200, Income = 900, OtherIncome = 100, CarriedCosts = 60, Total = 360, Net = 640 "
                            "WHERE PdkID = 21 AND [Year] = '2005'"));
        // Flat 2005 lost money.
        Exec(QStringLiteral("UPDATE FPYStats SET Chem = 500, Income = 100, Total = 500, Net = -400 WHERE PdkID = 22 AND [Year] = '2005'"));
        // A paddock without area.
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, 23, 1, 'Yard', 0, 0, True)"));
        Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Seed, Total, Net) VALUES (1, 23, '2005', 40, 40, -40)"));
    }
    void TearDown() override
    {
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        PadWizardFixture::TearDown();
    }
    static QString Panel(TForm& f, const char* name) { return FindControl<TkxPanel>(&f, QString::fromLatin1(name))->Caption(); }
    void InsertRows(const QString& head, const QStringList& rows)
    {
        for (const QString& row : rows)
            Exec(head + QStringLiteral(" VALUES (") + row + QStringLiteral(")"));
    }
    std::string Joined(const QString& sql) { return Rows(sql).join(QLatin1Char(',')).toStdString(); }
    static TYearCostsForm& Costs(TForm& f) { return dynamic_cast<TYearCostsForm&>(f); }
};

// A printed PDF page as a viewer draws it (poppler's SVG output): the page's size in points and where
// its one picture lies on it.
struct TPrintedPicture {
    int Pages = 0;
    double PageWidth = 0, PageHeight = 0;
    double Left = -1, Width = -1;
};

TPrintedPicture ReadPrintedPicture(const QByteArray& pdf)
{
    TPrintedPicture p;
    TestSupport::TempFolder dir;
    const QString file = dir.File(QStringLiteral("job.pdf"));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    const QString info = ExportReaders::Run(QStringLiteral("pdfinfo"), {file});
    p.Pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    p.PageWidth = size.captured(1).toDouble();
    p.PageHeight = size.captured(2).toDouble();
    const QString svg = ExportReaders::Run(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), file, QStringLiteral("-")});
    const auto image = QRegularExpression(QStringLiteral("<image[^>]*width=\"([\\d.]+)\"")).match(svg);
    const auto place = QRegularExpression(QStringLiteral("transform=\"matrix\\(([-\\d.]+),[-\\d.]+,[-\\d.]+,[-\\d.]+,([-\\d.]+),[-\\d.]+\\)\"")).match(svg);
    if (image.hasMatch() && place.hasMatch()) {
        p.Width = image.captured(1).toDouble() * place.captured(1).toDouble();
        p.Left = place.captured(2).toDouble();
    } else {
        ADD_FAILURE() << svg.left(3000).toStdString();
    }
    return p;
}

// "Print..." prints the panel of figures through the printer seam: one portrait page with the panel's
// picture 90% of the page wide from 5% of it. Without a printer "Problem Printing" shows, no job reaches
// the printer and the panel has its colour back.
TEST_F(YearCosts, PrintPutsThePanelOfFiguresOnOnePortraitPage)
{
    QList<QByteArray> jobs;
    TQRPrinterSeam seam{{QStringLiteral("Office")}, QStringLiteral("Office"), [&jobs](const QByteArray& pdf, const QString&) { jobs << pdf; }};
    QRPrinterSeam = &seam;
    const auto noSeam = qScopeGuard([] { QRPrinterSeam = nullptr; });
    TTestScript script;
    script.ExpectForm(QStringLiteral("YearCostsForm"))
        .Do([&](TForm& f) {
            auto* panel = FindControl<TkxPanel>(&f, QStringLiteral("IncAndExp"));
            const TColor colour = panel->Color();
            Costs(f).Print1->trigger();
            EXPECT_EQ(panel->Color(), colour);
            seam.Printers.clear();
            seam.DefaultPrinter.clear();
            Costs(f).Print1->trigger();
            EXPECT_EQ(panel->Color(), colour);
        })
        .Click(QStringLiteral("OK"));
    script.ExpectMessage(QStringLiteral("Problem Printing...")).Answer(mrOk);
    bool ok = false, changed = false;
    ShowPaddockSeasonCosts(21, 0, QStringLiteral("2005"), ok, changed);
    script.Verify();
    ASSERT_EQ(jobs.size(), 1) << "the failed job reached no printer";
    const TPrintedPicture printed = ReadPrintedPicture(jobs.first());
    EXPECT_EQ(printed.Pages, 1);
    EXPECT_LT(printed.PageWidth, printed.PageHeight) << "portrait";
    EXPECT_NEAR(printed.Width / printed.PageWidth, 0.9, 0.01);
    EXPECT_NEAR(printed.Left / printed.PageWidth, 0.05, 0.01);
}

// Each paddock's figures: the costs without and with the prior season, the net and the amounts per
// area; an area of 0 reads "N/A" and a loss shows red.
TEST_F(YearCosts, FiguresOfThePaddockSeasonPerArea)
{
    struct Case {
        int PdkID;
        const char *Total, *Net, *Gross, *CostsPerArable, *NetPerArable;
        bool NetRed;
    };
    const Case cases[] = {
        {21, "$300.00 ", "$640.00 ", "$1,000.00 ", "$12.00 / ha ", "$21.33 / ha ", false},
        {22, "$500.00 ", "-$400.00 ", "$100.00 ", "$50.00 / ha ", "-$40.00 / ha ", true},
        {23, "$40.00 ", "-$40.00 ", "$0.00 ", "N/A", "N/A", true},
    };
    for (const Case& c : cases) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("YearCostsForm"))
            .Do([&](TForm& f) {
                EXPECT_EQ(Panel(f, "Total"), QString::fromLatin1(c.Total));
                EXPECT_EQ(Panel(f, "NetInc"), QString::fromLatin1(c.Net));
                EXPECT_EQ(Panel(f, "GrossInc"), QString::fromLatin1(c.Gross));
                EXPECT_EQ(Panel(f, "TotExpAHa").toStdString(), c.CostsPerArable);
                EXPECT_EQ(Panel(f, "NetIncAArea").toStdString(), c.NetPerArable);
                EXPECT_EQ(Panel(f, "pnlArableArea"), Panel(f, "pnlTotalArea")) << "arable and total areas alike here";
                EXPECT_EQ(FindControl<TkxPanel>(&f, QStringLiteral("NetInc"))->Font().Color == clRed, c.NetRed);
                EXPECT_FALSE(FindControl<TkxPanel>(&f, QStringLiteral("pnlGeneralOverheads"))->isVisibleTo(&f)) << "overheads are not recorded";
                EXPECT_TRUE(Costs(f).TheTitle->Caption().endsWith(QStringLiteral(" - 2005")));
            })
            .Click(QStringLiteral("OK"));
        bool ok = false, changed = true;
        ShowPaddockSeasonCosts(c.PdkID, 0, QStringLiteral("2005"), ok, changed);
        EXPECT_TRUE(ok) << c.PdkID;
        EXPECT_FALSE(changed) << c.PdkID;
    }
}

// A season that is not among the paddock-seasons shows the newest one; without any season the form
// never shows.
TEST_F(YearCosts, SeasonOutsideTheListShowsTheNewest)
{
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("YearCostsForm"))
            .Do([](TForm& f) { EXPECT_EQ(Costs(f).YearList->Text(), QStringLiteral("2006")); })
            .Click(QStringLiteral("OK"));
        bool ok = false, changed = false;
        ShowPaddockSeasonCosts(21, 0, QStringLiteral("1999"), ok, changed);
        EXPECT_TRUE(ok);
    }
    Exec(QStringLiteral("DELETE FROM FPYStats"));
    bool ok = true, changed = true;
    ShowPaddockSeasonCosts(21, 0, QStringLiteral("2005"), ok, changed);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(changed);
}

// Insurance typed on two crops of a paddock-season adds up in the paddock-season, and counts as a
// change; notes of the paddock-season are stored but change no totals.
TEST_F(YearCosts, CropInsuranceReachesThePaddockSeasonNotesDoNot)
{
    for (const char* code : {"A", "B"})
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 21, '2005', '%1', 1, 1, 15, True)")
                 .arg(QString::fromLatin1(code)));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("YearCostsForm"))
            .Do([](TForm& f) {
                TYearCostsForm& form = Costs(f);
                ASSERT_TRUE(form.ShowCrops->Checked());
                ASSERT_TRUE(form.Insurance->isVisibleTo(&f));
                QList<int> crops;
                for (int i = 1; i <= form.Outline->ItemCount(); ++i)
                    if (form.Outline->Items(i)->GetLevel() == 2)
                        crops << i;
                ASSERT_EQ(crops.size(), 2);
                const QStringList amounts = {QStringLiteral("100"), QStringLiteral("50")};
                for (int i = 0; i < 2; ++i) {
                    form.Outline->SetSelectedItem(crops[i]);
                    form.OutlineClick();
                    form.Insurance->setFocus();
                    form.Insurance->selectAll();
                    SimulateTyping(form.Insurance, amounts[i]);
                    form.Insurance->UpdateRecord();
                }
            })
            .Click(QStringLiteral("OK"));
        bool ok = false, changed = false;
        ShowPaddockSeasonCosts(21, 1, QStringLiteral("2005"), ok, changed);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(changed);
    }
    EXPECT_EQ(Joined(QStringLiteral("SELECT CropCode, InsCost FROM CropStats WHERE PdkID = 21 ORDER BY CropCode")), "A|100,B|50");
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT InsCst FROM FPYStats WHERE PdkID = 21 AND [Year] = '2005'")).toDouble(), 150);

    TTestScript script;
    script.ExpectForm(QStringLiteral("YearCostsForm")).Do([](TForm& f) { Costs(f).BtnNotes->click(); }).Click(QStringLiteral("OK"));
    script.ExpectForm(QStringLiteral("MemoEditForm"))
        .Do([](TForm& f) { dynamic_cast<TMemoEditForm&>(f).Memo->SetText(QStringLiteral("Gravel in the north corner")); })
        .Click(QStringLiteral("btOK"));
    bool ok = false, changed = true;
    ShowPaddockSeasonCosts(21, 0, QStringLiteral("2005"), ok, changed);
    EXPECT_FALSE(changed) << "notes alone change no totals";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Notes FROM FPYStats WHERE PdkID = 21 AND [Year] = '2005'")).toString().trimmed(),
              QStringLiteral("Gravel in the north corner"));
}

// With general overheads recorded, a current paddock carries its share of the overhead centres'
// season total by arable area; a paddock no longer current carries none.
TEST_F(YearCosts, GeneralOverheadShareByArableArea)
{
    SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), true);
    const auto off = qScopeGuard([] { SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false); });
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, 90, -20, 'Office', 0, 0, True)"));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total) VALUES (1, 90, '2005', 800)"));
    // A second centre of 200 that keeps an account code of its own: shared to no paddock.
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent, ACCode) VALUES (1, 91, -20, 'Trucks', 0, 0, True, '6100')"));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total) VALUES (1, 91, '2005', 0)"));
    // 800 over the 40 ha of Creek and Flat (Yard has none): Creek's 30 ha carry 600.
    struct Case {
        int PdkID;
        const char* Share;
        const char* Total;
    };
    for (const Case& c : {Case{21, "$600.00 ", "$900.00 "}, Case{22, "$200.00 ", "$700.00 "}}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("YearCostsForm"))
            .Do([&](TForm& f) {
                EXPECT_TRUE(FindControl<TkxPanel>(&f, QStringLiteral("pnlGeneralOverheads"))->isVisibleTo(&f));
                EXPECT_EQ(Panel(f, "pnlGeneralOverheads"), QString::fromLatin1(c.Share));
                EXPECT_EQ(Panel(f, "Total"), QString::fromLatin1(c.Total));
                Costs(f).GeneralOverheadsdetails1Click();
            })
            .Click(QStringLiteral("OK"));
        // The details: a line per centre without an account code, its share, and the share as the total.
        script.ExpectForm(QStringLiteral("fmOverheadsDetails"))
            .Do([&](TForm& f) {
                auto* grid = FindControl<TwwDBGrid>(&f, QStringLiteral("grd"));
                ASSERT_EQ(grid->DataSet()->RecordCount(), 1);
                EXPECT_EQ(grid->CellText(0, QStringLiteral("Pdk")), QStringLiteral("Office"));
                EXPECT_EQ(grid->CellText(0, QStringLiteral("ProRateredAmtForArea")).toStdString(), QString::fromLatin1(c.Share).trimmed().toStdString());
                EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("lblFooterAmount"))->Caption().toStdString(),
                          QString::fromLatin1(c.Share).trimmed().toStdString());
            })
            .Click(QStringLiteral("btnOk"));
        bool ok = false, changed = false;
        ShowPaddockSeasonCosts(c.PdkID, 0, QStringLiteral("2005"), ok, changed);
    }
    Exec(QStringLiteral("UPDATE PdkStats SET IsCurrent = False WHERE PdkID = 22"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("YearCostsForm"))
        .Do([](TForm& f) { EXPECT_EQ(Panel(f, "pnlGeneralOverheads"), QStringLiteral("$0.00 ")); })
        .Click(QStringLiteral("OK"));
    bool ok = false, changed = false;
    ShowPaddockSeasonCosts(22, 0, QStringLiteral("2005"), ok, changed);
}

class OtherCosts : public YearCosts {
protected:
    void SetUp() override
    {
        YearCosts::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType, DefaultAmount) VALUES (1, 7, 'Rates', False, 1000)"));
        // A current paddock of the farm without a 2005 season row.
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, 24, 1, 'New', 20, 20, True)"));
        Exec(QStringLiteral("DELETE FROM FPYStats WHERE PdkID = 23"));
    }
    // A farm-wide amount as a person enters it: a new row, the item chosen (its default amount
    // follows), posted.
    static void AddFarmAmount(TfmOtherCostsRecs& form)
    {
        form.qryFarmCosts->Append();
        ASSERT_TRUE(form.grdFarm->EditCell(form.qryFarmCosts->ActiveRow(), QStringLiteral("OtherCostID"), 7));
        form.qryFarmCosts->Post();
    }
    std::string Shares() { return Joined(QStringLiteral("SELECT PdkID, TotalAmount FROM OtherCostRecs WHERE IsProrateredCost <> 0 ORDER BY PdkID")); }
};

// A farm-wide amount is shared over the current paddocks that have a season row by arable area; on
// "&Close" their totals take it in; deleting the amount takes its shares away.
TEST_F(OtherCosts, FarmAmountSharedOverPaddocksByArableArea)
{
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmOtherCostsRecs"))
            .Do([](TForm& f) {
                auto& form = dynamic_cast<TfmOtherCostsRecs&>(f);
                EXPECT_EQ(form.pnlFarmTitle->Caption(), QStringLiteral("'Home' Costs and Income for 2005"));
                AddFarmAmount(form);
                EXPECT_EQ(form.qryFarmCosts->FieldByName(QStringLiteral("TotalAmount"))->AsFloat(), 1000) << "the item's default amount";
                EXPECT_EQ(form.qryPdkCosts->RecordCount(), 2) << "the shares show in the paddock part";
            })
            .Click(QStringLiteral("btnOk"));
        script.ExpectForm(QStringLiteral("fmProgress"));
        bool changed = false;
        EXPECT_TRUE(ShowOtherCostsRecs(1, 21, QStringLiteral("2005"), QStringLiteral("Home"), QStringLiteral("Creek"), changed));
        EXPECT_TRUE(changed);
    }
    EXPECT_EQ(Shares(), "21|750,22|250");
    EXPECT_EQ(Joined(QStringLiteral("SELECT COUNT(DISTINCT GroupID), COUNT(DISTINCT URI) FROM OtherCostRecs")), "1|2");
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT Other1 FROM FPYStats WHERE PdkID = 21 AND [Year] = '2005'")).toDouble(), 750);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT Other1 FROM FPYStats WHERE PdkID = 22 AND [Year] = '2005'")).toDouble(), 250);

    TTestScript script;
    script.ExpectForm(QStringLiteral("fmOtherCostsRecs"))
        .Do([](TForm& f) {
            auto& form = dynamic_cast<TfmOtherCostsRecs&>(f);
            form.qryFarmCosts->First();
            form.qryFarmCosts->Delete();
        })
        .Click(QStringLiteral("btnOk"));
    script.ExpectForm(QStringLiteral("fmProgress"));
    bool changed = false;
    ShowOtherCostsRecs(1, 21, QStringLiteral("2005"), QStringLiteral("Home"), QStringLiteral("Creek"), changed);
    EXPECT_EQ(Joined(QStringLiteral("SELECT COUNT(*) FROM OtherCostRecs")), "0");
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT Nz(Other1, 0) FROM FPYStats WHERE PdkID = 21 AND [Year] = '2005'")).toDouble(), 0);
}

// Closing by the window's close box recomputes the totals as "&Close" does, but answers no OK; a row
// without an item is dropped.
TEST_F(OtherCosts, CloseBoxStillRecomputesTheTotals)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmOtherCostsRecs"))
        .Do([](TForm& f) {
            auto& form = dynamic_cast<TfmOtherCostsRecs&>(f);
            form.qryPdkCosts->Append();
            form.qryPdkCosts->FieldByName(QStringLiteral("TotalAmount"))->SetAsFloat(5);
            EXPECT_THROW(form.qryPdkCosts->Post(), EAbort) << "a row without an item";
            form.qryPdkCosts->Append();
            form.qryPdkCosts->FieldByName(QStringLiteral("OtherCostID"))->SetAsInteger(7);
            form.qryPdkCosts->FieldByName(QStringLiteral("TotalAmount"))->SetAsFloat(120);
            form.qryPdkCosts->Post();
            f.Close();
        });
    script.ExpectForm(QStringLiteral("fmProgress"));
    bool changed = false;
    EXPECT_FALSE(ShowOtherCostsRecs(1, 21, QStringLiteral("2005"), QStringLiteral("Home"), QStringLiteral("Creek"), changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Joined(QStringLiteral("SELECT PdkID, TotalAmount FROM OtherCostRecs")), "21|120");
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT Other1 FROM FPYStats WHERE PdkID = 21 AND [Year] = '2005'")).toDouble(), 120);
}

// A failure while the shares are written leaves the shares already stored, and the totals, as they were.
TEST_F(OtherCosts, FailedShareInsertChangesNoRow)
{
    InsertRows(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], GroupID, PABRID, IsFarmCost, IsProrateredCost)"),
               {"1, 7, 400, 1, -999, '2005', 55, 0, True, False", "1, 7, 300, 1, 21, '2005', 55, 0, False, True", "1, 7, 100, 1, 22, '2005', 55, 0, False, True"});
    Exec(QStringLiteral("UPDATE FPYStats SET Other1 = 300 WHERE PdkID = 21 AND [Year] = '2005'"));
    const auto failShares = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("OtherCostRecs"), TestSupport::TWriteKind::Insert,
                                                    QStringLiteral("NEW.IsProrateredCost <> 0"));
    Dialogs.Shown.clear();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmOtherCostsRecs"))
        .Do([](TForm& f) {
            auto& form = dynamic_cast<TfmOtherCostsRecs&>(f);
            form.qryFarmCosts->First();
            form.qryFarmCosts->Edit();
            form.qryFarmCosts->FieldByName(QStringLiteral("TotalAmount"))->SetAsFloat(800);
            form.qryFarmCosts->Post();
        })
        .Click(QStringLiteral("btnOk"));
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("fmProgress"));
    bool changed = false;
    ShowOtherCostsRecs(1, 21, QStringLiteral("2005"), QStringLiteral("Home"), QStringLiteral("Creek"), changed);
    EXPECT_EQ(Shares(), "21|300,22|100");
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT Other1 FROM FPYStats WHERE PdkID = 21 AND [Year] = '2005'")).toDouble(), 300);
}

} // namespace
