/*
 * Makes a fixed set of rows, a memory source holding them and a laid-out report over a source, so
 * that tests can compare what the report shows with known figures. Rows feeds MemorySource, whose
 * source goes to Build, while Total adds up the same rows without the report engine to give the
 * expected sums. The report's expressions name the source Qry, so a source passed to Build needs
 * that name and the columns of Fields. It must also outlive the report, which keeps a pointer to
 * it.
 */
#pragma once

#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/Rtl.h"

#include <QMap>
#include <memory>
#include <vector>

// The test report: paddock costs grouped by farm (each farm on a new page) and by paddock, a detail
// row with a conditional column and a child band for notes, page numbers as "Page n of N", and a
// summary with the total, the average, the average of the non-zero costs and a conditional text.
namespace TestReport {

// One detail record. Its members stand in the order of Fields, because MemorySource adds the
// values by position.
struct Row {
    QString farm;
    QString pdk;
    QString item;
    double cost;
    QString notes;
};

// Two farms of three paddocks, sixteen items in each of the first farm's and six in the second's;
// some costs are zero, some rows have notes, and one item text looks like a spreadsheet formula.
inline std::vector<Row> Rows()
{
    // Gives 3 x 16 + 3 x 6 = 66 rows, already in farm and paddock order, so the rows of each group
    // follow one another.
    std::vector<Row> rows;
    const QStringList farms{"Hillview", "Riverside"};
    for (int f = 0; f < 2; ++f)
        for (int p = 1; p <= 3; ++p)
            for (int i = 1; i <= (f == 0 ? 16 : 6); ++i) {
                Row r;
                r.farm = farms[f];
                r.pdk = QStringLiteral("%1 Pdk %2").arg(farms[f].left(1)).arg(p);
                // Only item 5 of H Pdk 2 gets the formula text. As 5 is also a multiple of 5, the
                // same text turns up again inside that row's note.
                r.item = i == 5 && p == 2 && f == 0 ? QStringLiteral("=HYPERLINK(\"http://x\")") : QStringLiteral("Item %1").arg(i);
                // Every fourth item costs nothing. Item 2 of the second farm's paddock 3 costs 200
                // + 30 + 2.5 = 232.5. The costs are multiples of 0.25, which a double holds
                // exactly, so sums come out the same in whatever order they are added.
                r.cost = i % 4 == 0 ? 0 : (f + 1) * 100 + p * 10 + i * 1.25;
                if (i % 5 == 0)
                    r.notes = QStringLiteral("Checked %1 on %2").arg(r.item, r.pdk);
                rows.push_back(r);
            }
    return rows;
}

// An empty farm or paddock matches every row, so Total(rows) is the report total and a farm alone
// gives its footer's figure.
inline double Total(const std::vector<Row>& rows, const QString& farm = QString(), const QString& pdk = QString())
{
    double t = 0;
    for (const Row& r : rows)
        if ((farm.isEmpty() || r.farm == farm) && (pdk.isEmpty() || r.pdk == pdk))
            t += r.cost;
    return t;
}

// Keeps the report together with the counter its callback writes to, so the two live equally long.
// childPrints counts the times the callback let the child band print.
struct Built {
    std::unique_ptr<TQuickRep> report = std::make_unique<TQuickRep>("QR");
    TQRBand* childBand = nullptr;
    int childPrints = 0;
};

// Lays out the bands but does not prepare the report; that is left to the caller.
inline std::unique_ptr<Built> Build(TQRDataSource* qry)
{
    auto b = std::make_unique<Built>();
    TQuickRep& r = *b->report;
    r.ReportTitle = "Paddock Costs";
    r.DataSet = qry;
    r.Font.Size = 8;
    // A fixed moment instead of the clock keeps the output the same from run to run.
    r.PrintDateTime = EncodeDateTime(2024, 3, 7, 14, 5, 0, 0);

    TQRBand* pageHeader = r.AddBand(rbPageHeader, "PageHeaderBand");
    pageHeader->Height = 20;
    pageHeader->AddLabel("TradingName", "Farm Records Pty Ltd", 0);
    auto* pages = pageHeader->Add<TQRSysData>("PageOfPages");
    pages->Data = qrsPageNumberOfCount;
    pages->Alignment = taRightJustify;
    pages->AlignToBand = true;

    TQRBand* title = r.AddBand(rbTitle, "Title");
    title->Height = 30;
    title->Font().Bold = true;
    title->Font().Size = 12;
    title->AddLabel("QRTitle", "Paddock Costs Report", 0, 4);

    TQRBand* colHead = r.AddBand(rbColumnHeader, "ColHead");
    colHead->Frame.DrawBottom = true;
    colHead->AddLabel("lblPdk", "Paddock", 0);
    colHead->AddLabel("lblItem", "Item", 120);
    auto* costHead = colHead->AddLabel("lblCost", "Cost", 300);
    // The same left edge and width as the dbCost field below, so heading and values share their
    // right edge at 380.
    costHead->AutoSize = false;
    costHead->Width = 80;
    costHead->Alignment = taRightJustify;
    colHead->AddLabel("lblClass", "Class", 400);

    // The footers are made before their groups because AddGroup takes the footer as an argument.
    TQRBand* farmFooter = r.AddBand(rbGroupFooter, "Footer");
    TQRBand* pdkFooter = r.AddBand(rbGroupFooter, "PdkFooter");
    TQRGroup* farmGroup = r.AddGroup("QRGroup2", "Qry.Farm", farmFooter);
    farmGroup->ForceNewPage = true;
    farmGroup->Font().Bold = true;
    farmGroup->AddLabel("lblFarm", "Farm :", 0);
    farmGroup->AddDBText("dbFarm", "Farm", 50);
    TQRGroup* pdkGroup = r.AddGroup("PdkGroup", "Qry.Pdk", pdkFooter);
    pdkGroup->AddLabel("QRLabel22", "Paddock : ", 0);
    pdkGroup->AddDBText("dbPdkHead", "Pdk", 60);

    TQRBand* details = r.AddBand(rbDetail, "Details");
    details->Height = 16;
    details->AddDBText("dbPdk", "Pdk", 0);
    details->AddDBText("dbItem", "Item", 120);
    auto* cost = details->AddDBText("dbCost", "Cost", 300);
    cost->Mask = "#,##0.00";
    cost->AutoSize = false;
    cost->Width = 80;
    cost->Alignment = taRightJustify;
    // In the first farm's paddock 1, item 1 costs 111.25 and is Low, item 8 costs 0 and is None,
    // and item 9 costs 121.25 and is High.
    details->AddExpr("exClass", "IF(Qry.Cost > 120, 'High', IF(Qry.Cost = 0, 'None', 'Low'))", 400);

    b->childBand = details->ChildBand();
    b->childBand->Height = 14;
    b->childBand->Font().Italic = true;
    auto* notes = b->childBand->AddDBText("dbNotes", "Notes", 120);
    notes->AutoSize = false;
    notes->Width = 300;
    // The callback needs an address that stays good after the unique_ptr is returned; moving the
    // pointer does not move the Built object.
    Built* raw = b.get();
    b->childBand->BeforePrint = [qry, raw](TQRBand*, bool& print) {
        Variant v;
        // Missing and empty notes both suppress the band. Of the 66 rows 12 have notes: items 5,
        // 10 and 15 in the first farm's paddocks and item 5 in the second's.
        print = qry->FieldValue("Notes", v) && !VarToStr(v).isEmpty();
        if (print)
            ++raw->childPrints;
    };

    pdkFooter->Frame.DrawTop = true;
    pdkFooter->AddDBText("dbPdkFoot", "Pdk", 0);
    pdkFooter->AddLabel("QRLabel21", "total", 80);
    auto* pdkSum = pdkFooter->AddExpr("exPdkTotal", "SUM(Qry.Cost)", 300);
    pdkSum->Mask = "#,##0.00";
    // Starts the sum afresh for the next paddock; without it each footer would show a running
    // total.
    pdkSum->ResetAfterPrint = true;
    pdkSum->AutoSize = false;
    pdkSum->Width = 80;
    pdkSum->Alignment = taRightJustify;

    farmFooter->Frame.DrawTop = true;
    farmFooter->Font().Color = Qt::blue;
    farmFooter->AddDBText("dbFarmFoot", "Farm", 0);
    farmFooter->AddLabel("QRLabel23", "farm total", 80);
    auto* farmSum = farmFooter->AddExpr("exFarmTotal", "SUM(Qry.Cost)", 300);
    farmSum->Mask = "#,##0.00";
    farmSum->ResetAfterPrint = true;
    farmSum->AutoSize = false;
    farmSum->Width = 80;
    farmSum->Alignment = taRightJustify;

    TQRBand* summary = r.AddBand(rbSummary, "Summary");
    summary->Height = 64;
    summary->Frame.DrawTop = true;
    summary->Frame.DrawBottom = true;
    summary->AddLabel("Total", "Report total", 0);
    auto* total = summary->AddExpr("exTotal", "SUM(Qry.Cost)", 300);
    total->Mask = "$#,##0.00";
    summary->AddLabel("lblAverage", "Average", 0, 16);
    summary->AddExpr("exAverage", "AVERAGE(Qry.Cost)", 300, 16)->Mask = "0.00";
    summary->AddLabel("lblNonZero", "Average of costs", 0, 32);
    // Divides the sum by the number of costs that are not zero, 51 of the 66 rows here. The outer
    // IF puts 1 in the divisor when there are none, which avoids a division by zero.
    summary->AddExpr("exNonZero",
                     "sum( if( ([Cost] <> 0.0), [Cost] ,0.0) ) / if( Sum( if( ([Cost] <> 0.0), 1,0) ) <> 0, "
                     "Sum( if( ([Cost] <> 0.0), 1,0) ) , 1)",
                     300, 32)
        ->Mask = "0.00";
    // The rows add up to 4680 + 3363.75 = 8043.75, so the full data gives 'Over budget', while the
    // first farm alone would stay within it.
    summary->AddExpr("exBudget", "IF(SUM(Qry.Cost) > 5000, 'Over budget', 'Within budget')", 0, 48);

    TQRBand* pageFooter = r.AddBand(rbPageFooter, "PageFooter");
    pageFooter->Frame.DrawTop = true;
    auto* printed = pageFooter->Add<TQRSysData>("QRSysData1");
    printed->Data = qrsDateTime;
    printed->Text = "Printed ";
    return b;
}

inline QStringList Fields()
{
    return {"Farm", "Pdk", "Item", "Cost", "Notes"};
}

inline std::unique_ptr<TQRMemorySource> MemorySource(const std::vector<Row>& rows)
{
    // A row without notes gets an empty Variant, not an empty text, so reports also meet a field
    // that has no value.
    auto s = std::make_unique<TQRMemorySource>("Qry", Fields());
    for (const Row& r : rows)
        s->AddRow({r.farm, r.pdk, r.item, r.cost, r.notes.isEmpty() ? Variant() : Variant(r.notes)});
    return s;
}

} // namespace TestReport
