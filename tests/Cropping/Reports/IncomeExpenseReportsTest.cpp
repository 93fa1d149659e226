// The paddock income and expense listings from the main window's "Paddock Gross Margin Reports...":
// costs posted through the wizard, the general overheads shared to the current paddocks by arable
// area, rounding of halves to the even neighbour, the ranking by the stored net per area, and the
// budget's three reports.

#include "Cropping/Reports/REP_PdkIncExp.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Support/ExportReaders.h"
#include "tests/Support/TestSupport.h"

#include <QScopeGuard>

namespace {

class IncomeExpenseReports : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            QString text;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i) + QLatin1Char('\n');
            previews << text;
            if (!pdfFile.isEmpty())
                ExportQRReport(*r.Pages, qefPdf, pdfFile, {});
        });
        // Urea at 10 a hectare on Creek (30 ha) and Flat (10 ha), twice on Hill (10 ha) in 2005.
        PostFertiliser(EncodeDate(2005, 3, 12), {21, 22});
        PostFertiliser(EncodeDate(2005, 3, 13), {23});
        PostFertiliser(EncodeDate(2005, 3, 14), {23});
        // Hill is retired: it keeps its season but takes no overhead share; Yard has no arable area.
        Exec(QStringLiteral("UPDATE PdkStats SET IsCurrent = False WHERE PdkID = 23"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, 24, 1, 'Yard', 1, 0, True)"));
        Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total, Net) VALUES (1, 24, '2005', 0, 0)"));
        mainWindow = std::make_unique<TScafoldForm>();
        mainWindow->SetProgramOptions(true);
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        mainWindow.reset();
        DiaryActionsFixture::TearDown();
    }
    // The office's overheads of 1,002 in 2005, shared over the 40 current arable hectares.
    void RecordOverheads()
    {
        SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), true);
        if (Scalar(QStringLiteral("SELECT COUNT(*) FROM Farms WHERE FarmID = -20")).toInt() == 0)
            Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, -20, 'General Overheads')"));
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, 90, -20, 'Office', 0, 0, True)"));
        Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total, Net) VALUES (1, 90, '2005', 1002, -1002)"));
    }
    struct TRun {
        int Report = 0;
        bool Summary = false;
        bool Allocate = false;
        QStringList Seasons{QStringLiteral("2005")};
    };
    // The selector from the main window: the report, the seasons, the style and the overheads box.
    QString Run(const TRun& run, QStringList* reports = nullptr, bool fromMainWindow = true)
    {
        previews.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("REP_PdkIncExp")).Do([&](TForm& f) {
            auto* s = static_cast<TREP_PdkIncExp*>(&f);
            if (reports) {
                reports->clear();
                for (int i = 0; i < s->cbReportList->Items().Count(); ++i)
                    *reports << s->cbReportList->Items()[i];
            }
            s->cbReportList->SetItemIndex(run.Report);
            s->ReportChange();
            for (int i = 0; i < s->YearList->Count(); ++i)
                s->YearList->SetSelected(i, run.Seasons.contains(s->YearList->Items()[i]));
            s->FullorSummary->SetItemIndex(run.Summary ? 1 : 0);
            if (s->cbxAllocateOverheadsToPaddocks->Visible())
                s->cbxAllocateOverheadsToPaddocks->SetChecked(run.Allocate);
            s->btDoIt->click();
        }).Click(QStringLiteral("btCancel"));
        if (fromMainWindow)
            mainWindow->RunCommand(QStringLiteral("Paddockgrossmarginreports1Click"), nullptr);
        else
            ShowPaddockIncomeExpenseReports();
        script.Verify();
        EXPECT_EQ(previews.size(), 1);
        return previews.value(0);
    }
    static QString LineOf(const QString& text, const QString& start)
    {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(start))
                return line;
        return QString();
    }
    static QStringList Words(const QString& line) { return line.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

    std::unique_ptr<TScafoldForm> mainWindow;
    TQRPreviewer old;
    QStringList previews;
    QString pdfFile;
};

} // namespace

// The per-area listing: each paddock's fertiliser per hectare and net, and the farm's averages as
// summed money over summed area; without general overheads there is no "OHeads" column nor the box.
TEST_F(IncomeExpenseReports, PerAreaWithoutOverheads)
{
    const QString text = Run({});
    EXPECT_TRUE(text.contains(QStringLiteral("Paddock Income and Expenditure : Displayed as $/"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(": Grouped by Farm 2005"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("OHeads"))) << text.toStdString();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Creek 2005"))), QStringList({"Creek", "2005", "10.0", "10.0", "-10.0"}));
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Hill 2005"))), QStringList({"Hill", "2005", "20.0", "20.0", "-20.0"}));
    // 300 + 100 + 200 of fertiliser over 51 ha (Yard's one hectare is not arable: 50).
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Farm Averages :"))), QStringList({"Farm", "Averages", ":", "12.0", "12.0", "-12.0"}))
        << text.toStdString();
    // The summary style keeps the averages only.
    const QString summary = Run({0, true});
    EXPECT_TRUE(LineOf(summary, QStringLiteral("Creek")).isEmpty()) << summary.toStdString();
    EXPECT_FALSE(LineOf(summary, QStringLiteral("Averages :")).isEmpty());
}

// With the overheads shared: Creek 751.5 and Flat 250.5 of the 1,002 (30 and 10 of the 40 current
// arable hectares); retired Hill and Yard without area take nothing; halves round to even.
TEST_F(IncomeExpenseReports, OverheadSharesInTheThreeListings)
{
    RecordOverheads();
    {
        const QString text = Run({0, false, true});
        EXPECT_TRUE(text.contains(QStringLiteral("OHeads"))) << text.toStdString();
        // Seed .. Fert, OHeads, Tot.Cst, Net: 10 + 25.05 per hectare.
        EXPECT_EQ(Words(LineOf(text, QStringLiteral("Creek 2005"))), QStringList({"Creek", "2005", "10.0", "25.1", "35.1", "-35.1"}))
            << text.toStdString();
        EXPECT_EQ(Words(LineOf(text, QStringLiteral("Hill 2005"))), QStringList({"Hill", "2005", "20.0", ".0", "20.0", "-20.0"})) << text.toStdString();
        EXPECT_EQ(Words(LineOf(text, QStringLiteral("Yard 2005"))), QStringList({"Yard", "2005", ".0", ".0", ".0"}))
            << "no share and 0 per area without arable area";
        EXPECT_TRUE(LineOf(text, QStringLiteral("Office")).isEmpty()) << "the centre's own costs are shared, not listed";
    }
    {
        const QString text = Run({1, false, true});
        EXPECT_TRUE(text.contains(QStringLiteral("Overheads included in Other Costs values")));
        // Fert, Other, Tot.Cst, Net, Net/Ha: 300 + 751.5 = 1051.5 -> 1052; 100 + 250.5 = 350.5 -> 350.
        EXPECT_EQ(Words(LineOf(text, QStringLiteral("Creek 2005"))), QStringList({"Creek", "2005", "300", "752", "1052", "-1052", "-35.05"}))
            << text.toStdString();
        EXPECT_EQ(Words(LineOf(text, QStringLiteral("Flat 2005"))), QStringList({"Flat", "2005", "100", "250", "350", "-350", "-35.05"}))
            << text.toStdString();
        // Farm: 1002 shared, 600 of fertiliser: other 1002, total 1602, net -1602, per area -1602 / 50.
        EXPECT_EQ(Words(LineOf(text, QStringLiteral("Farm Totals :"))),
                  QStringList({"Farm", "Totals", ":", "600", "1002", "1602", "-1602", "-32.04"}))
            << text.toStdString();
    }
    {
        TestSupport::TempFolder tmp;
        pdfFile = tmp.File(QStringLiteral("Ranked.pdf"));
        const QString text = Run({2, false, true});
        const QString pdf = ExportReaders::PdfText(pdfFile);
        pdfFile.clear();
        EXPECT_TRUE(text.contains(QStringLiteral("Overheads included in Total Costs values")));
        // Ranked by the stored net per area: Yard 0, Creek and Flat -10, Hill -20 — Hill stays last
        // though, without a share, it ends better than Creek and Flat.
        QStringList order;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Home ")))
                order << Words(line).value(1);
        EXPECT_EQ(order, QStringList({"Yard", "Creek", "Flat", "Hill"})) << text.toStdString();
        EXPECT_EQ(Words(LineOf(text, QStringLiteral("Home Flat"))), QStringList({"Home", "Flat", "10", "2005", "350", "-350", "-35.05"}));
        // The printed page: Creek's line and the report's totals (1602 costs, net -1602, -32.04 a hectare).
        QString creek, totals;
        for (const QString& line : pdf.split(QLatin1Char('\n'))) {
            if (line.contains(QStringLiteral("Creek")))
                creek = line.simplified();
            if (line.contains(QStringLiteral("Totals")))
                totals = line.simplified();
        }
        EXPECT_EQ(creek, QStringLiteral("Home Creek 30 2005 1052 -1052 -35.05")) << pdf.toStdString();
        EXPECT_TRUE(totals.contains(QStringLiteral("$1602")) && totals.contains(QStringLiteral("-$1602")) && totals.contains(QStringLiteral("-$32.04")))
            << totals.toStdString();
    }
}

// The listing holds the chosen seasons' rows and no other season's, one season or several.
TEST_F(IncomeExpenseReports, OnlyTheChosenSeasonsAreListed)
{
    // Creek and Flat in 2006 besides the 2005 rows of the posts.
    Exec(QStringLiteral("DELETE FROM FPYStats WHERE [Year] = '2006'"));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Fert, Total, Net) VALUES (1, 21, '2006', 60, 60, -60)"));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Fert, Total, Net) VALUES (1, 22, '2006', 40, 40, -40)"));
    const QStringList paddocks{QStringLiteral("Creek"), QStringLiteral("Flat"), QStringLiteral("Hill"), QStringLiteral("Yard")};
    for (const QStringList& seasons : {QStringList{QStringLiteral("2006")}, QStringList{QStringLiteral("2005"), QStringLiteral("2006")},
                                       QStringList{QStringLiteral("2005")}}) {
        SCOPED_TRACE(seasons.join(QLatin1Char(',')).toStdString());
        QStringList expected;
        for (const QString& row : Rows(QStringLiteral("SELECT PdkStats.Pdk, FPYStats.[Year] FROM FPYStats INNER JOIN PdkStats ON FPYStats.PdkID = "
                                                      "PdkStats.PdkID WHERE FPYStats.[Year] IN ('%1') ORDER BY PdkStats.Pdk, FPYStats.[Year]")
                                           .arg(seasons.join(QStringLiteral("', '")))))
            expected << QString(row).replace(QLatin1Char('|'), QLatin1Char(' '));
        ASSERT_FALSE(expected.isEmpty());
        TRun run;
        run.Report = 1;
        run.Seasons = seasons;
        const QString text = Run(run);
        QStringList listed;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QStringList w = Words(line);
            if (w.size() > 2 && paddocks.contains(w[0]))
                listed << w[0] + QLatin1Char(' ') + w[1];
        }
        EXPECT_EQ(listed.join(QLatin1Char(',')).toStdString(), expected.join(QLatin1Char(',')).toStdString()) << text.toStdString();
    }
    EXPECT_EQ(Words(LineOf(Run({1, false, false, {QStringLiteral("2006")}}), QStringLiteral("Creek 2006"))).value(2), QStringLiteral("60"));
}

// A budget's listings read its own rows, are titled with its name and offer three reports.
TEST_F(IncomeExpenseReports, BudgetReportsReadTheBudgetsRows)
{
    InsertPABRRecord(1, 700, QStringLiteral("Wheat Plan"), 3, EncodeDate(2024, 7, 1), EncodeDate(2025, 6, 30), 0, 0, QStringLiteral("2025"), false);
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID, Fert, Total, Income, Net) VALUES (1, 21, '2025', 700, 600, 600, 1500, 900)"));
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID, Fert, Total, Income, Net) VALUES (1, 22, '2025', 701, 5, 5, 0, -5)"));
    // The budget view sets the report budget key before it opens the reports.
    PABRState.ReportBudgetID = 700;
    QStringList reports;
    const QString text = Run({1, false, false, {}}, &reports, false);
    EXPECT_EQ(reports.size(), 3) << reports.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" - Budget: Wheat Plan"))) << text.toStdString();
    EXPECT_EQ(Words(LineOf(text, QStringLiteral("Creek 2025"))), QStringList({"Creek", "2025", "600", "0", "600", "1500", "900", "30"}))
        << text.toStdString();
    EXPECT_TRUE(LineOf(text, QStringLiteral("Flat")).isEmpty()) << "another budget's row";
}
