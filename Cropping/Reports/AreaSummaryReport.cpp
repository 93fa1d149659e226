/*
 * Shows how paddock areas are used, as a crosstab of five seasons or as a pie of the budget
 * season. ShowAreaSummaryReports asks for the options, then either runs the listing or opens the
 * graph. Both paths call FillWorkTable, which writes rows per season and paddock to the
 * AreaSummaryReport work table; the listing then pivots these rows into season columns, after
 * adding percentages if asked. The graph takes only the out-of-crop total from that step and reads
 * its crop areas from the budget itself. The work table is shared state: it is emptied before
 * filling and again after use.
 */
#include "Cropping/Reports/AreaSummaryReport.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Chart/Chart.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

TAreaSummaryRepForm::TAreaSummaryRepForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("AreaSummaryRepForm"))
{
    SetCaption(QStringLiteral("Area Summary Report Options..."));
    SetClientWidth(330);
    SetClientHeight(170);
    rgAreas = new TRadioGroup(this, QStringLiteral("rgAreas"), QStringLiteral("Show ..."));
    rgAreas->SetBounds(8, 8, 314, 90);
    // The order of these entries matters: ShowAreaSummaryOptions reads index 1 as percentages and
    // index 2 as the graph, with 0 as plain areas.
    rgAreas->Items().AddStrings(QStringList{"Cropped Areas Report", "Cropped Area Percentages Report", "Cropped Areas Graph"});
    rgAreas->SetItemIndex(0);
    rgAreas->OnClick = [this](TObject*) { rgAreasClick(); };
    cbGroupFarms = new TCheckBox(this, QStringLiteral("cbGroupFarms"), QStringLiteral("Group reports by farm"));
    cbGroupFarms->SetBounds(12, 106, 300, 17);
    cbGroupFarms->SetChecked(true);
    DoCreate();
}

// Farm grouping has no effect on the graph, so the box is disabled for it. Its tick is left alone
// and applies again when a report is chosen.
void TAreaSummaryRepForm::rgAreasClick()
{
    cbGroupFarms->SetEnabled(rgAreas->ItemIndex() != 2);
}

// Returns false when the dialog is not confirmed and then leaves the three arguments untouched.
// Otherwise at most one of percentages and graph is true; both false means the areas report.
bool ShowAreaSummaryOptions(bool& notGrouped, bool& percentages, bool& graph)
{
    TAreaSummaryRepForm form;
    if (form.ShowModal() != mrOk)
        return false;
    // The box asks for grouping while the argument means the opposite, hence the negation.
    notGrouped = !form.cbGroupFarms->Checked();
    percentages = form.rgAreas->ItemIndex() == 1;
    graph = form.rgAreas->ItemIndex() == 2;
    return true;
}

TAreaSummaryReport::TAreaSummaryReport(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("AreaSummaryReport"))
{
    SetCaption(QStringLiteral("Area Summary Report"));
    QR.Font.Size = 8;
    Qry->SetDatabaseName(TavWorkDBName);
    // Farm is the outer group and crop type the inner one, matching the sort order in ReportSQL; a
    // different order there would break the groups into pieces.
    QRGroup2->Expression = QStringLiteral("Qry.Farm");
    lblFarm = QRGroup2->AddLabel(QStringLiteral("lblFarm"), QStringLiteral("Farm :"), 0);
    dbFarm = QRGroup2->AddDBText(QStringLiteral("dbFarm"), QStringLiteral("Farm"), 60);
    PdkGroup->Expression = QStringLiteral("Qry.CropType");
    QRLabel22->Enabled = false;
    PdkGroup->AddDBText(QStringLiteral("dbCropType"), QStringLiteral("CropType"), 0);
    PdkFooter->Enabled = false;
    PdkFooter->Height = 0;
    TQRLabel* crop = ColHead->AddLabel(QStringLiteral("lblCrop"), QStringLiteral("Crop"), 10);
    crop->AutoSize = false;
    crop->Width = 120;
    ColHead->AddLabel(QStringLiteral("lblVariety"), QStringLiteral("Variety"), 132);
    TQRDBText* name = Details->AddDBText(QStringLiteral("dbCropName"), QStringLiteral("CropName"), 10);
    name->AutoSize = false;
    name->Width = 120;
    TQRDBText* variety = Details->AddDBText(QStringLiteral("dbVariety"), QStringLiteral("Variety"), 132);
    variety->AutoSize = false;
    variety->Width = 110;
    lblCurrentNote = PageFooter->AddLabel(QStringLiteral("lblCurrentNote"),
                                          QStringLiteral("* Only \"Current\" paddocks are used in calculations. Total areas may vary if more than one "
                                                         "crop is grown in the same season.  "),
                                          150, 2);
    // Both notes sit at the same place in the page footer, so only one may be enabled at a time.
    // The areas note is the default and Run swaps them for percentages.
    lblPercentNote = PageFooter->AddLabel(QStringLiteral("lblPercentNote"),
                                          QStringLiteral("* Percentages may not add up to exactly 100% due to slight rounding errors"), 150, 2);
    lblPercentNote->Enabled = false;
    for (TQRLabel* note : {lblCurrentNote, lblPercentNote}) {
        note->AutoSize = false;
        note->Width = 560;
        note->WordWrap = true;
        note->AutoStretch = true;
    }
    QRLabel23->SetCaption(QStringLiteral("Totals :"));
    DoCreate();
}

// Fills the work table with the four seasons before the budget season, taken from the actual
// crops, and the budget season, taken from the budget. Returns the season column names in
// ascending order, for the report to build its columns from. Season 2024 gives xxA2020, xxA2021,
// xxA2022, xxA2023 and xxB2024. Season and BudgetID must be set first; OutOfCropArea is set anew
// on each call.
QStringList TAreaSummaryReport::FillWorkTable()
{
    ExecuteWorkSQL(QStringLiteral("DELETE FROM AreaSummaryReport"));
    OutOfCropArea = 0;
    const int budgetSeason = Season.toInt();
    const QString insert = QStringLiteral("INSERT INTO AreaSummaryReport (Farm, Season, CropType, CropName, Variety, Area) VALUES "
                                          "(:Farm, :Season, :CropType, :CropName, :Variety, :Area)");
    // Only current paddocks are listed, and the loop below is driven by this list, so crops of
    // other paddocks never reach the work table.
    std::unique_ptr<TkxQuery> paddocks =
        OpenQuery(QStringLiteral("SELECT PdkID, AArea, Farm, Pdk FROM PaddockList WHERE iscurrent<>0 ORDER BY Farm, PdkID"), ooReRaise);
    // The crops of each paddock and season: of the actual seasons, then of the budget.
    struct TCropRow {
        QString CropType, CropName, Variety;
        double Area = 0;
    };
    // Groups crop rows under paddock and year, so paddock 12 in 2023 is found as "12|2023". A
    // paddock with several crops in a year keeps them all in the list. The one reader serves both
    // queries, which must therefore supply the same column names.
    auto readCrops = [](TkxQuery& q) {
        QHash<QString, QList<TCropRow>> crops;
        for (; !q.Eof(); q.Next())
            crops[q.FieldByName(QStringLiteral("PdkID"))->AsString() + QLatin1Char('|') + q.FieldByName(QStringLiteral("Year"))->AsString()].push_back(
                {q.FieldByName(QStringLiteral("CropType"))->AsString(), q.FieldByName(QStringLiteral("CropName"))->AsString(),
                 q.FieldByName(QStringLiteral("Variety"))->AsString(), q.FieldByName(QStringLiteral("Area"))->AsFloat()});
        return crops;
    };
    std::unique_ptr<TkxQuery> cropped = OpenQuery(QStringLiteral("Select * from PdkYearCrops Order By PdkID,Year"), ooReRaise);
    const QHash<QString, QList<TCropRow>> actual = readCrops(*cropped);
    // The query is limited by budget, not by year; the year in the key picks out the budget
    // season's rows in the loop below.
    std::unique_ptr<TkxQuery> croppedBudget = OpenQuery(QStringLiteral("Select * from PdkYearCrops_Budget where BudgetID = :A Order By PdkID"),
                                                        TSQLParams{{"A", BudgetID.toInt()}}, ooReRaise);
    const QHash<QString, QList<TCropRow>> budget = readCrops(*croppedBudget);
    QStringList columns;
    for (int season = budgetSeason - 4; season <= budgetSeason; ++season) {
        const bool isBudget = season == budgetSeason;
        // The prefix tells actual from budget seasons. The name is stored in the Season field,
        // which the crosstab turns into its column headings, so the returned list and the stored
        // values must stay identical.
        const QString column = (isBudget ? QStringLiteral("xxB") : QStringLiteral("xxA")) + QString::number(season);
        const QHash<QString, QList<TCropRow>>& crops = isBudget ? budget : actual;
        // The paddock list is read once from the database and rewound for each season.
        for (paddocks->First(); !paddocks->Eof(); paddocks->Next()) {
            const QString farm = paddocks->FieldByName(QStringLiteral("Farm"))->AsString();
            const auto it = crops.constFind(paddocks->FieldByName(QStringLiteral("PdkID"))->AsString() + QLatin1Char('|') + QString::number(season));
            if (it != crops.constEnd()) {
                for (const TCropRow& c : it.value())
                    ExecuteWorkSQL(insert, TSQLParams{{"Farm", farm}, {"Season", column}, {"CropType", c.CropType}, {"CropName", c.CropName},
                                                      {"Variety", c.Variety}, {"Area", c.Area}});
            } else {
                // A paddock without any crop row for the season counts with its whole area as out
                // of crop, so each current paddock appears in all five seasons. The single spaces
                // stand in for crop name and variety.
                const double area = paddocks->FieldByName(QStringLiteral("AArea"))->AsFloat();
                ExecuteWorkSQL(insert, TSQLParams{{"Farm", farm}, {"Season", column}, {"CropType", QStringLiteral("Out of Crop")},
                                                  {"CropName", QStringLiteral(" ")}, {"Variety", QStringLiteral(" ")}, {"Area", area}});
                // Only the budget season is summed, because the graph that uses this total shows
                // the budget alone.
                if (isBudget)
                    OutOfCropArea += area;
            }
        }
        columns << column;
    }
    return columns;
}

// Builds the crosstab: a row per crop and variety, and per farm if grouped, with a column for each
// stored season. The variants are made by editing the text, so the search strings below must match
// the statement character for character.
QString TAreaSummaryReport::ReportSQL(bool percentages, bool byFarm)
{
    QString sql = QStringLiteral("TRANSFORM Sum(AreaSummaryReport.Area) AS [The Value] "
                                 "SELECT AreaSummaryReport.Farm, AreaSummaryReport.CropType, AreaSummaryReport.CropName, AreaSummaryReport.Variety, "
                                 "Sum(AreaSummaryReport.Area) AS Area FROM AreaSummaryReport "
                                 "GROUP BY AreaSummaryReport.Farm, AreaSummaryReport.CropType, AreaSummaryReport.CropName, AreaSummaryReport.Variety "
                                 "ORDER BY AreaSummaryReport.Farm, AreaSummaryReport.CropType PIVOT AreaSummaryReport.Season");
    // Removes the farm from the select list, the grouping and the ordering in one go; taking the
    // comma and space with it keeps all three lists valid.
    if (!byFarm)
        sql.remove(QStringLiteral("AreaSummaryReport.Farm, "));
    // The cell value and the row total are told apart by their aliases. The total also changes its
    // name, from Area to Percentage.
    if (percentages)
        sql.replace(QStringLiteral("Sum(AreaSummaryReport.Area) AS [The Value]"), QStringLiteral("Sum(AreaSummaryReport.Percentage) AS [The Value]"))
            .replace(QStringLiteral("Sum(AreaSummaryReport.Area) AS Area"), QStringLiteral("Sum(AreaSummaryReport.Percentage) AS Percentage"));
    return sql;
}

// Sets each row's share of its season's total, or of its farm's total in that season when grouped
// by farm. An area of 25 in a total of 200 becomes 12.5. The work table must already be filled.
void TAreaSummaryReport::CalculatePercentages()
{
    const QString groups = GroupByFarm ? QStringLiteral("SELECT DISTINCT Season, Farm FROM AreaSummaryReport ORDER BY Farm, Season ")
                                       : QStringLiteral("Select DISTINCT Season from AreaSummaryReport Order By Season");
    std::unique_ptr<TkxQuery> q = OpenQueryOn(TavWorkDBName, groups, {}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        TSQLParams params{{"A", q->FieldByName(QStringLiteral("Season"))->AsString()}};
        QString where = QStringLiteral("(Season = :A)");
        if (GroupByFarm) {
            // The parameter and its condition are added together; the same pair then limits both
            // the sum and the update to one group.
            params.emplace_back("B", q->FieldByName(QStringLiteral("Farm"))->AsString());
            where += QStringLiteral(" AND (Farm = :B)");
        }
        const double total = GetValueFromSQL(QStringLiteral("SELECT SUM(Area) FROM AreaSummaryReport WHERE ") + where, params, 0.0, TavWorkDBName).toDouble();
        // A season without area keeps its percentages empty.
        if (total > 0) {
            // The total joins the parameters only now, since the sum query above has no place for
            // it. The test for a positive total also rules out a division by zero.
            params.emplace_back("Total", total);
            ExecuteWorkSQL(QStringLiteral("UPDATE AreaSummaryReport SET [Percentage] = [Area] * 100 / :Total WHERE ") + where, params);
        }
    }
}

// Fills the work table, adjusts the bands to the options, opens the crosstab and previews it.
// Percentages have to be calculated before the crosstab is opened, as it sums the stored values.
void TAreaSummaryReport::Run(bool percentages)
{
    PushBusyCursor();
    // Runs on leaving, also after an exception, and closes the query before emptying the table it
    // reads from.
    const auto done = qScopeGuard([this] {
        ResetBusyCursor();
        Qry->Close();
        ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM AreaSummaryReport"));
    });
    const QStringList columns = FillWorkTable();
    QString title = Caption();
    if (percentages) {
        title += QStringLiteral(" ") + QStringLiteral("Values Shown as Percentages of Total Area");
        CalculatePercentages();
        // Farm subtotals are left out of the percentage report, and the footer note changes to the
        // one about rounding.
        Footer->Enabled = false;
        lblPercentNote->Enabled = true;
        lblCurrentNote->Enabled = false;
    }
    QRTitle->SetCaption(title);
    QR.ReportTitle = title;
    if (!GroupByFarm) {
        lblFarm->Enabled = false;
        dbFarm->Enabled = false;
        // Without farm grouping the query has no Farm column, so the group expression and the farm
        // field must not refer to it any more.
        QRGroup2->Expression.clear();
        QRGroup2->Enabled = false;
        Footer->Enabled = false;
    }
    Qry->SetSQLText(ReportSQL(percentages, GroupByFarm));
    OpenDataset(Qry, ooReRaise);
    // With no rows there is nothing to lay out, and the report is previewed without season
    // columns.
    if (!Qry->Eof()) {
        TStringList list;
        for (const QString& c : columns)
            list.Add(c);
        // Season columns are created at run time from the returned names. The footer is passed for
        // subtotals only when areas are grouped by farm, while the summary band is passed in every
        // case. The blank second and third parts of the mask leave a zero cell empty instead of
        // printing 0.0.
        AddColumns(QR, list, ColHead, Details, GroupByFarm && !percentages ? Footer : nullptr, Summary, nullptr, nullptr, false, QString(),
                   QStringLiteral("######0.0; ; "), QStringLiteral("Sum($)"), QStringLiteral("Sum($)"), QString(), QString(), 45, 80, true, false, false);
    }
    QR.Page.Orientation = poPortrait;
    ResetBusyCursor();
    QR.Preview();
}

TBudgetedAreasGraphForm::TBudgetedAreasGraphForm(TComponent* owner) : TGraphForm(owner, QStringLiteral("BudgetedAreasGraphForm"))
{
    SetCaption(QStringLiteral("Budgeted Areas Graph "));
    Series1 = Chart().AddSeries<TPieSeries>(QStringLiteral("Series1"));
    DoCreate();
}

// Draws one slice per crop name, with its varieties and paddocks added together, and a last slice
// for the land without a crop. That area is passed in because the budget's crop rows do not
// contain it.
void ShowBudgetedAreasGraph(const QString& BudgetID, double OutOfCropArea)
{
    TBudgetedAreasGraphForm form;
    // "Unknown" is passed as the fallback for the budget's name in the title.
    const QString name = GetPABRFieldValue(QStringLiteral("PABRName"), QStringLiteral("PABRID = :PABRID"), QStringLiteral("Unknown"), true,
                                           TSQLParams{{"PABRID", BudgetID.toInt()}})
                             .toString();
    form.Chart().Title.Text = QStringList{QStringLiteral("Area Usage for Paddock Budget") + QStringLiteral(": ") + name};
    std::unique_ptr<TkxQuery> crops = OpenQuery(QStringLiteral("SELECT CropName, Sum(Area) AS TotalArea FROM PdkYearCrops_Budget WHERE (BudgetID=:1) "
                                                               "GROUP BY CropName"),
                                                TSQLParams{{"1", BudgetID.toInt()}}, ooReRaise);
    for (; !crops->Eof(); crops->Next())
        form.Series1->Add(crops->FieldByName(QStringLiteral("TotalArea"))->AsFloat(), crops->FieldByName(QStringLiteral("CropName"))->AsString());
    form.Series1->Add(OutOfCropArea, QStringLiteral("Out of Crop"));
    form.ShowModal();
}

void ShowAreaSummaryReports(const QString& Season, const QString& BudgetID)
{
    bool notGrouped = false, percentages = false, graph = false;
    if (!ShowAreaSummaryOptions(notGrouped, percentages, graph))
        return;
    auto report = std::make_unique<TAreaSummaryReport>(nullptr);
    // Season, budget and grouping are set before any work is done, since filling the table and
    // running the report read them from the object.
    report->Season = Season;
    report->BudgetID = BudgetID;
    report->GroupByFarm = !notGrouped;
    if (graph) {
        {
            // The busy cursor lasts only for this block, so it is gone before the graph window
            // opens. The table is filled here just to obtain OutOfCropArea, which stays in the
            // object after the rows are deleted.
            TCursorGuard busy;
            report->FillWorkTable();
            ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM AreaSummaryReport"));
        }
        ShowBudgetedAreasGraph(BudgetID, report->OutOfCropArea);
        return;
    }
    report->Run(percentages);
}
