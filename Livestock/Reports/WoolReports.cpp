/*
 * Builds the wool reports by laying out columns and group bands on a common listing form and
 * giving it a query to preview. A report function creates a TWoolReportForm, switches on the
 * groups it needs, adds its columns and calls Run, which filters the rows to the chosen IDs. The
 * order matters, because AddColumns puts totals just into the bands that are enabled at that
 * moment. The mob reports go through RunMobShares, which first reads the query once to count
 * tallies, as a tally repeats on each lot row and cannot simply be summed. The groups report is
 * not filtered by IDs and depends on the members held in a work table.
 */
#include "Livestock/Reports/WoolReports.h"

#include "Livestock/Reports/LSReportBands.h"
#include "Livestock/Wool/WoolBrandFrm.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"

#include <QScopeGuard>
#include <map>
#include <set>

using namespace LSReportBands;

namespace {

// The masks have three sections, for positive, negative and zero values. The last two are a blank,
// so a missing measurement or a zero weight leaves an empty cell instead of 0.0.
const QString KgMask = QStringLiteral("#########.0; ; ");
const QString WoolMoneyMask = QStringLiteral("#########.00; ; ");
const QString MeasureMask = QStringLiteral("#########.0; ; ");
const QString CountMask = QStringLiteral("#########; ; ");

// The footer expression of a column.
QString TotalExpression(const TWoolColumn& c)
{
    // A ready expression wins over the total kind. The groups report needs this, because its
    // averages are built from sums that are not columns of the report.
    if (!c.TotalExpr.isEmpty())
        return c.TotalExpr;
    // The total may read another field than the one printed in the column, as the bales report
    // does with its weights.
    const QString f = QStringLiteral("Qry.") + (c.TotalField.isEmpty() ? c.Field : c.TotalField);
    if (c.Total == wtSum)
        return QStringLiteral("SUM(%1)").arg(f);
    // The weight is GWeight unless the column names another, so a query without a GWeight field
    // must name one for its weighted columns.
    const QString w = QStringLiteral("Qry.") + (c.Weight.isEmpty() ? QStringLiteral("GWeight") : c.Weight);
    // Counts just the weight of rows that have a value, so that unmeasured lots do not pull the
    // average down. Microns of 20 on 100 kg, 18 on 300 kg and 0 on 50 kg give (2000 + 5400) / 400
    // = 18.5, the 50 kg being left out. With no measured row the divisor becomes 1 and the result
    // 0, which avoids a division by zero.
    const QString weights = QStringLiteral("SUM(IF(%1 > 0, %2, 0))").arg(f, w);
    return QStringLiteral("SUM(IF(%1 > 0, %1 * %2, 0)) / IF(%3 = 0, 1, %3)").arg(f, w, weights);
}

// A weighted average price: kilograms times price over kilograms, 0 without kilograms.
TWoolColumn Price(const QString& field, const QString& caption, const QString& weight)
{
    TWoolColumn c{field, caption, 60, WoolMoneyMask, wtWeighted, weight};
    return c;
}

} // namespace

// The field that shows a brand, chosen by the long names setting. The queries of the reports that
// use it return both Descr and NZDescr, so either answer finds its field; a new query must do the
// same.
QString WoolBrandField()
{
    return WoolBrandsHaveLongNames() ? QStringLiteral("NZDescr") : QStringLiteral("Descr");
}

// A brand with Descr AAA and LongName Main Fleece reads "Main Fleece (AAA)"; one without a long
// name reads just AAA. Nz makes a null long name count as empty.
QString WoolBrandSQL(const QString& table)
{
    return QStringLiteral("IIf(Nz(%1.LongName, '') = '', %1.Descr, %1.LongName & ' (' & %1.Descr & ')') AS NZDescr").arg(table);
}

// Starts from a plain listing: the inner group, its footer and the paddock bands are off, and the
// reports turn on what they need through SetOuterGroup and SetInnerGroup. The bands also get zero
// height, so a report that leaves them off has no gap there. The query is read-only, as these
// reports just display joined data.
TWoolReportForm::TWoolReportForm(TComponent* owner, const QString& name, const QString& title) : T_StdListingForm(owner, name)
{
    SetCaption(title);
    QR.Font.Size = 8;
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavLocalDBName);
    DisableBusinessUnitGrouping();
    ColHead->Height = 30;
    ColHead->Font().Bold = true;
    QRGroup2->Enabled = false;
    QRGroup2->Height = 0;
    Footer->Enabled = false;
    PdkGroup->Enabled = false;
    PdkGroup->Height = 0;
    PdkFooter->Enabled = false;
    QRLabel22->Enabled = false;
    Details->Height = 16;
    Summary->Height = 18;
    ClearFooterLines(QR);
}

// Starts a new group whenever the value of the field changes between rows, so the query must sort
// the rows of a group together. Call it before AddColumns, which looks at ProjectFooter->Enabled
// to decide on the group's totals. Without a footer the band shrinks to nothing.
void TWoolReportForm::SetOuterGroup(const QString& field, const QString& caption, const QString& textField, bool footer)
{
    ProjectHeader->Expression = QStringLiteral("Qry.") + field;
    ProjectHeader->Enabled = true;
    ProjectHeader->Height = 18;
    Label(ProjectHeader, QStringLiteral("lblOuterCaption"), caption, 0, 80);
    Field(ProjectHeader, QStringLiteral("dbOuterText"), textField, 85, 400);
    ProjectFooter->Enabled = footer;
    ProjectFooter->Height = footer ? 18 : 0;
    ProjectFooter->Frame.DrawTop = true;
    ProjectFooter->Font().Bold = true;
}

// The group within the outer one, under the same conditions: the query sorted by it inside the
// outer group, and the call made before AddColumns. Its caption and text are set 10 units further
// right than the outer group's, which shows the nesting.
void TWoolReportForm::SetInnerGroup(const QString& field, const QString& caption, const QString& textField, bool footer)
{
    QRGroup2->Expression = QStringLiteral("Qry.") + field;
    QRGroup2->Enabled = true;
    QRGroup2->Height = 18;
    Label(QRGroup2, QStringLiteral("lblInnerCaption"), caption, 10, 80);
    Field(QRGroup2, QStringLiteral("dbInnerText"), textField, 95, 400);
    Footer->Enabled = footer;
    Footer->Height = footer ? 18 : 0;
    QRLabel23->Enabled = false;
}

// Places heading, value and totals of a column at the same left edge and moves on by the width
// plus a gap of 4. The controls are named after the field ("lbl", "db", "exInner" and so on),
// which lets a report find one again to change it. Within a report each field should therefore
// appear once.
void TWoolReportForm::AddColumns(const std::vector<TWoolColumn>& columns, int left)
{
    int x = left;
    for (const TWoolColumn& c : columns) {
        // A column without a mask is taken as text; one with a mask is laid out as a number, like
        // the totals below it.
        const bool text = c.Mask.isEmpty();
        TQRLabel* heading = Label(ColHead, QStringLiteral("lbl") + c.Field, c.Caption, x, c.Width, !text);
        heading->WordWrap = true;
        heading->Height = 26;
        Field(Details, QStringLiteral("db") + c.Field, c.Field, x, c.Width, !text, c.Mask);
        if (c.Total != wtNone || !c.TotalExpr.isEmpty()) {
            const QString expression = TotalExpression(c);
            // The inner and outer totals are reset after printing, so each group starts again from
            // zero. The report total is not reset, since it runs over all rows.
            if (Footer->Enabled)
                Expr(Footer, QStringLiteral("exInner") + c.Field, expression, x, c.Width, true, c.Mask)->ResetAfterPrint = true;
            if (ProjectFooter->Enabled)
                Expr(ProjectFooter, QStringLiteral("exOuter") + c.Field, expression, x, c.Width, true, c.Mask)->ResetAfterPrint = true;
            if (Summary->Enabled)
                Expr(Summary, QStringLiteral("exReport") + c.Field, expression, x, c.Width, true, c.Mask);
        }
        x += c.Width + 4;
    }
    // x is now the right edge of the last column plus its gap. The unsold wool columns end at 10 +
    // 164 + 64 + 164 + 84 = 486 and leave the page as it is, while anything past 700 turns it to
    // landscape. A report that puts more texts to the right of its columns has to set the
    // orientation itself.
    if (x > 700)
        QR.Page.Orientation = poLandscape;
    if (Footer->Enabled)
        Label(Footer, QStringLiteral("lblInnerTotals"), FooterCaption, 10, 150);
    if (ProjectFooter->Enabled)
        Label(ProjectFooter, QStringLiteral("lblOuterTotals"), FooterCaption, 0, 150);
    // Gives the report total the same caption as the groups, so a report wanting another one must
    // set it after this call.
    Total->SetCaption(FooterCaption);
}

// Loads the query and previews it, showing just the rows whose idField is among the IDs. The IDs
// are compared as text, and the SQL itself stays the same whatever was chosen. An empty idField
// means no filter, so all rows of the query appear.
void TWoolReportForm::Run(const QString& sql, const QString& idField, const QStringList& ids, bool summaryOnly)
{
    // A summary keeps the detail rows in the query but does not print them, so the footers still
    // add up the full data.
    if (summaryOnly)
        Details->Enabled = false;
    Qry->Close();
    Qry->SetSQLText(sql);
    const std::set<QString> chosen(ids.begin(), ids.end());
    TFilterRecordEvent filter;
    // The set is captured by value, so the filter does not depend on the caller's list.
    if (!idField.isEmpty())
        filter = [chosen, idField](TDataSet* d, bool& accept) { accept = chosen.count(d->FieldByName(idField)->AsString()) > 0; };
    PreviewListing(*this, Caption(), filter);
}

// --- the reports ----------------------------------------------------------------------------------

namespace {

// The contributing mobs' shares of the lots, one row per share, with the shearing, mob and paddock.
QString MobSharesSQL(const QString& extraColumns, bool excludeCrutching)
{
    // MobKey joins shearing, mob and paddock, for example "12/7/-1", because the same mob can be
    // shorn in several shearings and paddocks and each combination is a group of its own. The
    // outer joins keep a share whose mob, brand or paddock record is missing, so its kilograms
    // still count. A PdkID of -1 has the yards as its text instead of a paddock name.
    QString sql = QStringLiteral(
                      "SELECT LS_Shearings.ShearingID, LS_Shearings.[Name], LS_Shearings.StartDate, LS_WoolRecs.MobID, LS_MobsList.MobCode, "
                      "LS_WoolRecs.[Group], LS_WoolRecs.PdkID, IIf(LS_WoolRecs.PdkID = -1, '*Yards*', PdkStats.Pdk) AS PdkName, "
                      "LS_MobsList.MobCode & ' - ' & LS_WoolRecs.[Group] & '   Paddock : ' & IIf(LS_WoolRecs.PdkID = -1, '*Yards*', PdkStats.Pdk) AS MobHeading, "
                      "LS_WoolRecs.ShearingID & '/' & LS_WoolRecs.MobID & '/' & LS_WoolRecs.PdkID AS MobKey, LS_WoolRecs.WoolKey, LS_WoolRecs.Tally, LS_WoolLots.LotNumber, "
                      "LS_WoolList.Descr, ")
                  + WoolBrandSQL()
                  + QStringLiteral(", LS_WoolLots.Buyerstype, LS_MobWoolLots.GWeight, LS_WoolLots.GPrice AS GreasyPrice, LS_MobWoolLots.GWeight * "
                                   "LS_WoolLots.GPrice AS TotValue")
                  + extraColumns
                  + QStringLiteral(" FROM (((((LS_MobWoolLots INNER JOIN LS_WoolRecs ON LS_MobWoolLots.WoolKey = LS_WoolRecs.WoolKey) INNER JOIN "
                                   "LS_WoolLots ON LS_MobWoolLots.WoolLotID = LS_WoolLots.WoolLotID) INNER JOIN LS_Shearings ON LS_WoolRecs.ShearingID = "
                                   "LS_Shearings.ShearingID) LEFT JOIN LS_MobsList ON LS_WoolRecs.MobID = LS_MobsList.MobID) LEFT JOIN LS_WoolList ON "
                                   "LS_WoolLots.WoolBrandID = LS_WoolList.WoolBrandID) LEFT JOIN PdkStats ON LS_WoolRecs.PdkID = PdkStats.PdkID");
    // Keeps a share just when LS_MobRecs has a row with ActivityID 9 for the same shearing, mob,
    // paddock and day. Int cuts off the time, so records from the morning and the afternoon of one
    // day match.
    if (excludeCrutching)
        sql += QStringLiteral(" WHERE (SELECT COUNT(*) FROM LS_MobRecs R WHERE (R.ShearingID = LS_WoolRecs.ShearingID) AND (R.MobID = LS_WoolRecs.MobID) "
                              "AND (R.PdkID = LS_WoolRecs.PdkID) AND (Int(R.TheDate) = Int(LS_WoolRecs.TheDate)) AND (R.ActivityID = 9)) > 0");
    // Sorting by ShearingID after the name keeps two shearings of the same name apart; without it
    // their rows could mix and the outer group would break again and again.
    return sql + QStringLiteral(" ORDER BY LS_Shearings.[Name], LS_Shearings.ShearingID, LS_MobsList.MobCode, LS_WoolRecs.PdkID, LS_WoolLots.LotNumber");
}

// The tally of a mob of the report: its rows' tallies, one per contributing-mob row, in the mob footer;
// the shearing's and the report's add up their mobs.
struct TTallies {
    std::map<QString, int> Mob;      // MobKey -> tally
    std::map<int, int> Shearing;     // shearing -> tally
    int Report = 0;
    std::map<QString, double> MobKg; // the greasy kilograms of each level
    std::map<int, double> ShearingKg;
    double ReportKg = 0;
};

// Sums the kilograms of each row but the tally of each wool record once. A record with a tally of
// 200 and wool in two lots, 300 kg and 500 kg, comes as two rows: the kilograms add up to 800
// while the tally stays 200. The query must be open and already filtered, since the report level
// takes in whatever rows it delivers.
TTallies CountTallies(TDataSet* q)
{
    TTallies t;
    // Holds the WoolKeys already seen; insert reports false for a repeated one. The kilograms are
    // added before that test because each row carries its own share of the weight.
    std::set<int> counted; // each contributing-mob row's tally once, however many lots it has wool in
    for (q->First(); !q->Eof(); q->Next()) {
        const QString mob = q->FieldByName("MobKey")->AsString();
        const int shearing = q->FieldByName("ShearingID")->AsInteger();
        const double kg = q->FieldByName("GWeight")->AsFloat();
        t.MobKg[mob] += kg;
        t.ShearingKg[shearing] += kg;
        t.ReportKg += kg;
        if (!counted.insert(q->FieldByName("WoolKey")->AsInteger()).second)
            continue;
        const int tally = q->FieldByName("Tally")->AsInteger();
        t.Mob[mob] += tally;
        t.Shearing[shearing] += tally;
        t.Report += tally;
    }
    // Leaves the query at its first row again, as the loop ended behind the last one.
    q->First();
    return t;
}

// The tally texts of the mob, shearing and report footers and the fleece weight beside them.
void AddTallyTexts(TWoolReportForm& form, std::shared_ptr<TTallies> tallies, int tallyLeft, int fleeceLeft)
{
    struct TLevel {
        TQRBand* Band;
        const char* Prefix;
    };
    for (const TLevel level : {TLevel{form.Footer, "Inner"}, TLevel{form.ProjectFooter, "Outer"}, TLevel{form.Summary, "Report"}}) {
        TQRBand* band = level.Band;
        if (!band->Enabled)
            continue;
        TQRLabel* tally = Label(band, QStringLiteral("lbl%1Tally").arg(QLatin1String(level.Prefix)), QString(), tallyLeft, 60, true);
        TQRLabel* fleece = Label(band, QStringLiteral("lbl%1Fleece").arg(QLatin1String(level.Prefix)), QString(), fleeceLeft, 110, true);
        TkxQuery* q = form.Qry;
        // The form is captured by reference and must outlive the printing; the report functions
        // hold it as a local until Run returns. Mob and shearing keys are read from the query's
        // current row when the band prints.
        band->BeforePrint = [tally, fleece, q, tallies, band, &form](TQRBand*, bool&) {
            int count = 0;
            double kilograms = 0;
            if (band == form.Footer) {
                const QString mob = q->FieldByName("MobKey")->AsString();
                // Looking up a key that is not in the map adds it with 0, so an unknown mob shows
                // a tally of 0 instead of failing.
                count = tallies->Mob[mob];
                kilograms = tallies->MobKg[mob];
            } else if (band == form.ProjectFooter) {
                const int shearing = q->FieldByName("ShearingID")->AsInteger();
                count = tallies->Shearing[shearing];
                kilograms = tallies->ShearingKg[shearing];
            } else {
                count = tallies->Report;
                kilograms = tallies->ReportKg;
            }
            tally->SetCaption(QString::number(count));
            // Kilograms per head, so 800 kg from 200 head prints 4.00. A tally of 0 prints 0.00
            // rather than dividing by zero.
            fleece->SetCaption(QStringLiteral("Avg Fleece Wgt ") + QString::asprintf("%.2f", count == 0 ? 0 : kilograms / count));
        };
    }
}

// Counts the chosen shearings' tallies and kilograms, then previews the report of the mobs' shares with
// the tally texts (at tallyLeft) and fleece weights in its footers.
void RunMobShares(TWoolReportForm& form, const QString& sql, const QStringList& ids, bool summaryOnly, int tallyLeft)
{
    auto tallies = std::make_shared<TTallies>();
    AddTallyTexts(form, tallies, tallyLeft, tallyLeft + 65);
    form.Qry->SetSQLText(sql);
    const std::set<QString> chosen(ids.begin(), ids.end());
    // The counting pass needs this filter itself, as Run sets its own later. Both must select the
    // same shearings, or the footers would not match the printed rows.
    form.Qry->SetOnFilterRecord([chosen](TDataSet* d, bool& accept) { accept = chosen.count(d->FieldByName(QStringLiteral("ShearingID"))->AsString()) > 0; });
    form.Qry->SetFiltered(true);
    form.Qry->Open();
    *tallies = CountTallies(form.Qry);
    // Closed so that Run can load the SQL afresh and preview from the start.
    form.Qry->Close();
    form.Run(sql, QStringLiteral("ShearingID"), ids, summaryOnly);
}

} // namespace

// Prints the lots of each mob within its shearing, with price averages weighted by greasy
// kilograms and the tallies beside them.
void RunMobWoolCutsReport(const QStringList& ids, bool summaryOnly, bool excludeCrutching, bool groupShearings)
{
    if (groupShearings)
        ExecuteSQL(QStringLiteral("UPDATE WoolReport SET ShearingID = 0, [Name] = 'Grouped Shearing'"));
    TWoolReportForm form(nullptr, QStringLiteral("MobWoolRepForm2"), QStringLiteral("Mob Wool Cuts and Prices Report"));
    form.FooterCaption = QStringLiteral("Mob Totals and Averages:");
    form.SetOuterGroup(QStringLiteral("ShearingID"), QStringLiteral("Shearing :"), QStringLiteral("Name"), true);
    form.SetInnerGroup(QStringLiteral("MobKey"), QStringLiteral("Mob :"), QStringLiteral("MobHeading"), true);
    form.AddColumns({{QStringLiteral("LotNumber"), QStringLiteral("Lot #"), 50},
                     {WoolBrandField(), QStringLiteral("Wool Brand"), 110},
                     {QStringLiteral("Buyerstype"), QStringLiteral("Buyers Type"), 60},
                     {QStringLiteral("GWeight"), QStringLiteral("Greasy Kg"), 65, KgMask, wtSum},
                     Price(QStringLiteral("GreasyPrice"), QStringLiteral("Greasy Price"), QStringLiteral("GWeight")),
                     {QStringLiteral("TotValue"), QStringLiteral("Total Value"), 75, WoolMoneyMask, wtSum}},
                    20);
    // This label exists because the outer group has a footer and AddColumns has run; before that
    // call, Find would have nothing to return. The report caption is replaced here for the same
    // reason, as AddColumns sets it too.
    form.QR.Find<TQRLabel>(QStringLiteral("lblOuterTotals"))->SetCaption(QStringLiteral("Shearing Totals and Averages :"));
    form.Total->SetCaption(QStringLiteral("Report Totals and Averages :"));
    // The columns end at 20 + 444 = 464, so the tally at 520 and the fleece weight at 585 stand
    // clear of them. The heading and the last argument of RunMobShares must keep the same
    // position.
    Label(form.ColHead, QStringLiteral("lblTally"), QStringLiteral("Tally"), 520, 60, true);
    RunMobShares(form, MobSharesSQL(QString(), excludeCrutching), ids, summaryOnly, 520);
}

void RunMobWoolTestsReport(const QStringList& ids, bool summaryOnly)
{
    TWoolReportForm form(nullptr, QStringLiteral("MobWoolRep2Form"), QStringLiteral("Mob Wool Test Results"));
    // Set by hand because the tally texts go at 830 and 895, far right of the columns, which end
    // at 758.
    form.QR.Page.Orientation = poLandscape;
    form.SetOuterGroup(QStringLiteral("ShearingID"), QStringLiteral("Shearing :"), QStringLiteral("Name"), true);
    form.SetInnerGroup(QStringLiteral("MobKey"), QStringLiteral("Mob :"), QStringLiteral("MobHeading"), true);
    form.AddColumns({{QStringLiteral("LotNumber"), QStringLiteral("Lot #"), 45},
                     {WoolBrandField(), QStringLiteral("Wool Brand"), 100},
                     {QStringLiteral("Buyerstype"), QStringLiteral("Type"), 50},
                     {QStringLiteral("GWeight"), QStringLiteral("Greasy Kg"), 60, KgMask, wtSum},
                     Price(QStringLiteral("GreasyPrice"), QStringLiteral("Greasy Price"), QStringLiteral("GWeight")),
                     {QStringLiteral("Micron"), QStringLiteral("Avg. Micron"), 55, WoolMoneyMask, wtWeighted},
                     {QStringLiteral("SchYld"), QStringLiteral("Avg. Yield"), 55, MeasureMask, wtWeighted},
                     {QStringLiteral("Vmb"), QStringLiteral("%  Veg."), 50, MeasureMask, wtWeighted},
                     {QStringLiteral("Length"), QStringLiteral("Length"), 50, MeasureMask, wtWeighted},
                     {QStringLiteral("CvLength"), QStringLiteral("CV Length"), 55, MeasureMask, wtWeighted},
                     {QStringLiteral("Strength"), QStringLiteral("Strength"), 55, MeasureMask, wtWeighted},
                     {QStringLiteral("Hauteur"), QStringLiteral("Hauteur"), 55, MeasureMask}},
                    20);
    // Works out Hauteur in the query from the lot's other measurements. Length and strength are
    // rounded to whole numbers first, and BreakM counts as at least 45. Length 80, strength 35,
    // micron 19, Vmb 1 and BreakM 50 give 41.6 + 16.45 + 18.05 - 0.45 - 9.5 - 3.5 = 62.65. With
    // BreakM 30 the 9.5 becomes 8.55, from 45. The wool lots report repeats this formula, so a
    // change belongs in both places.
    const QString sql = MobSharesSQL(QStringLiteral(", LS_WoolLots.Micron, LS_WoolLots.SchYld, LS_WoolLots.Vmb, LS_WoolLots.Length, LS_WoolLots.CvLength, "
                                                    "LS_WoolLots.Strength, LS_WoolLots.BreakM, 0.52 * Int(LS_WoolLots.Length + 0.5) + 0.47 * "
                                                    "Int(LS_WoolLots.Strength + 0.5) + 0.95 * LS_WoolLots.Micron - 0.45 * LS_WoolLots.Vmb - 0.19 * "
                                                    "IIf(LS_WoolLots.BreakM >= 45, LS_WoolLots.BreakM, 45) - 3.5 AS Hauteur"),
                                     false);
    RunMobShares(form, sql, ids, summaryOnly, 830);
}

// Lists lots by shearing and brand. The shearing has no footer, so totals appear per brand and for
// the report. The clean price is weighted by clean kilograms and the greasy price by greasy ones,
// so that each average times its weight gives back the value.
void RunWoolLotsReport(const QStringList& ids, bool summaryOnly)
{
    TWoolReportForm form(nullptr, QStringLiteral("WoolLotsRepForm"), QStringLiteral("Wool Lots Test Results and Prices Report"));
    form.QR.Page.Orientation = poLandscape;
    form.FooterCaption = QStringLiteral("Totals & Averages :");
    form.SetOuterGroup(QStringLiteral("ShearingID"), QStringLiteral("Shearing :"), QStringLiteral("Name"), false);
    form.SetInnerGroup(WoolBrandField(), QStringLiteral("Wool Brand : "), WoolBrandField(), true);
    form.AddColumns({{QStringLiteral("Buyerstype"), QStringLiteral("Type"), 45},
                     {QStringLiteral("LotNumber"), QStringLiteral("Lot #"), 40},
                     {QStringLiteral("GWeight"), QStringLiteral("Greasy Kg"), 55, KgMask, wtSum},
                     Price(QStringLiteral("GPrice"), QStringLiteral("Greasy Price"), QStringLiteral("GWeight")),
                     {QStringLiteral("CWeight"), QStringLiteral("Clean Kg"), 55, KgMask, wtSum},
                     Price(QStringLiteral("CPrice"), QStringLiteral("Clean Price"), QStringLiteral("CWeight")),
                     {QStringLiteral("Micron"), QStringLiteral("Avg. Micron"), 50, WoolMoneyMask, wtWeighted},
                     {QStringLiteral("SchYld"), QStringLiteral("Avg. Yield"), 50, MeasureMask, wtWeighted},
                     {QStringLiteral("Vmb"), QStringLiteral("%  Veg."), 45, MeasureMask, wtWeighted},
                     {QStringLiteral("Length"), QStringLiteral("Length"), 45, MeasureMask, wtWeighted},
                     {QStringLiteral("CvLength"), QStringLiteral("CV of Length"), 50, MeasureMask, wtWeighted},
                     {QStringLiteral("Strength"), QStringLiteral("Strength"), 50, MeasureMask, wtWeighted},
                     {QStringLiteral("BreakT"), QStringLiteral("% Top Break"), 50, MeasureMask, wtWeighted},
                     {QStringLiteral("BreakM"), QStringLiteral("% Mid Break"), 50, MeasureMask, wtWeighted},
                     {QStringLiteral("BreakB"), QStringLiteral("% Bot Break"), 50, MeasureMask, wtWeighted},
                     {QStringLiteral("Hauteur"), QStringLiteral("Hauteur"), 50, MeasureMask}},
                    10);
    // The inner join on LS_WoolList leaves out lots without a known brand, unlike the mob reports,
    // where they stay. ShearingID comes from the lot's own columns and serves both the outer group
    // and the filter.
    form.Run(QStringLiteral("SELECT LS_WoolLots.*, LS_Shearings.[Name], LS_WoolList.Descr, ") + WoolBrandSQL()
                 + QStringLiteral(", 0.52 * Int(LS_WoolLots.Length + 0.5) + 0.47 * Int(LS_WoolLots.Strength + 0.5) + 0.95 * LS_WoolLots.Micron - 0.45 * "
                                  "LS_WoolLots.Vmb - 0.19 * IIf(LS_WoolLots.BreakM >= 45, LS_WoolLots.BreakM, 45) - 3.5 AS Hauteur FROM (LS_WoolLots INNER "
                                  "JOIN LS_WoolList ON LS_WoolLots.WoolBrandID = LS_WoolList.WoolBrandID) INNER JOIN LS_Shearings ON LS_WoolLots.ShearingID "
                                  "= LS_Shearings.ShearingID ORDER BY LS_Shearings.[Name], LS_Shearings.ShearingID, LS_WoolList.Descr, LS_WoolLots.LotNumber"),
             QStringLiteral("ShearingID"), ids, summaryOnly);
}

// Prints one row per shearing with the kilograms of five wool types and their shares. A list of
// letters drives the columns and the SQL together: the letter is the field name, the code compared
// with WoolType and the start of the percentage's field name.
void RunFleecesPiecesReport(const QStringList& ids)
{
    TWoolReportForm form(nullptr, QStringLiteral("FPBO_RepForm"), QStringLiteral("Fleeces, Pieces, Bellies,Lambs and Oddments Report"));
    // Switched off before AddColumns so that no report totals are made.
    form.Summary->Enabled = false;
    std::vector<TWoolColumn> columns{{QStringLiteral("Name"), QStringLiteral("Shearing"), 140}};
    QString sums;
    for (const auto& [letter, caption] : {std::pair{"f", "Fleeces"}, std::pair{"p", "Pieces"}, std::pair{"b", "Bellies"}, std::pair{"l", "Lambs"},
                                          std::pair{"o", "Oddments"}}) {
        const QString l = QLatin1String(letter);
        // LCase makes F and f the same type. A lot with another type or without a brand adds 0 to
        // all five sums, and so is missing from the total behind the percentages too.
        sums += QStringLiteral(", Sum(IIf(LCase(LS_WoolList.WoolType) = '%1', LS_WoolLots.GWeight, 0)) AS %1").arg(l);
        columns.push_back({l, QLatin1String(caption), 55, QStringLiteral("0.0; ; ")});
        columns.push_back({l + QStringLiteral("Perc"), QStringLiteral("%"), 45, QStringLiteral("0.0\"%\"; ; ")});
    }
    // The columns take 144 for the name and 108 for each of the five types, ending at 10 + 144 +
    // 540 = 694. That is just below the limit of 700, so a further or wider column would turn the
    // page to landscape.
    form.AddColumns(columns, 10);
    // The shares of each type in the row's total, worked out after the sums.
    QString percentages;
    // Fleeces of 600 kg in a total of 1000 kg give 60, and a row with no kilograms gives 0. This
    // has to sit in an outer query, because it uses the sums of the inner one by name.
    for (const char* letter : {"f", "p", "b", "l", "o"})
        percentages += QStringLiteral(", IIf(f + p + b + l + o = 0, 0, %1 / (f + p + b + l + o) * 100) AS %1Perc").arg(QLatin1String(letter));
    form.Run(QStringLiteral("SELECT Sums.*") + percentages
                 + QStringLiteral(" FROM (SELECT LS_Shearings.[Name], LS_Shearings.ShearingID") + sums
                 + QStringLiteral(" FROM (LS_WoolLots INNER JOIN LS_Shearings ON LS_WoolLots.ShearingID = LS_Shearings.ShearingID) LEFT JOIN LS_WoolList ON "
                                  "LS_WoolLots.WoolBrandID = LS_WoolList.WoolBrandID GROUP BY LS_Shearings.[Name], LS_Shearings.ShearingID) Sums ORDER BY "
                                  "Sums.[Name]"),
             QStringLiteral("ShearingID"), ids, false);
}

// Prints the sales of each shearing. The averages name TotalGreasyKg as their weight, since the
// default GWeight is not what these rows are measured by.
void RunWoolSalesReport(const QStringList& ids, bool summaryOnly)
{
    TWoolReportForm form(nullptr, QStringLiteral("WoolSalesRepForm"), QStringLiteral("Wool Sales Listing Report "));
    form.FooterCaption = QStringLiteral("Totals & Averages :");
    form.SetOuterGroup(QStringLiteral("aShearingID"), QStringLiteral("Shearing :"), QStringLiteral("Name"), true);
    form.AddColumns({{QStringLiteral("TheDate"), QStringLiteral("Sale Date"), 70},
                     {QStringLiteral("SaleNumber"), QStringLiteral("Sale Number"), 60},
                     {QStringLiteral("Bales"), QStringLiteral("Bales"), 45, CountMask, wtSum},
                     {QStringLiteral("AvWgt"), QStringLiteral("Av Bale Weights"), 60, KgMask, wtWeighted, QStringLiteral("TotalGreasyKg")},
                     {QStringLiteral("TotalGreasyKg"), QStringLiteral("Total Greasy Kg"), 65, KgMask, wtSum},
                     {QStringLiteral("TotalCleanKg"), QStringLiteral("Total Clean Kg"), 65, KgMask, wtSum},
                     {QStringLiteral("AvgYield"), QStringLiteral("Avg. Yield %"), 55, MeasureMask, wtWeighted, QStringLiteral("TotalGreasyKg")},
                     {QStringLiteral("AvgMicron"), QStringLiteral("Avg. Micron"), 55, WoolMoneyMask, wtWeighted, QStringLiteral("TotalGreasyKg")},
                     {QStringLiteral("Gross"), QStringLiteral("Gross Income"), 75, WoolMoneyMask, wtSum}},
                    10);
    // LS_WoolSales.* brings its own ShearingID, so the shearing's key is returned as aShearingID.
    // Group and filter use this name and cannot pick up the wrong field.
    form.Run(QStringLiteral("SELECT LS_Shearings.ShearingID AS aShearingID, LS_Shearings.[Name], LS_Shearings.StartDate, LS_WoolSales.* FROM LS_Shearings "
                            "INNER JOIN LS_WoolSales ON LS_Shearings.ShearingID = LS_WoolSales.ShearingID ORDER BY LS_Shearings.StartDate, "
                            "LS_Shearings.ShearingID, LS_WoolSales.TheDate"),
             QStringLiteral("aShearingID"), ids, summaryOnly);
}

// Lists lots that belong to no summary, without groups, so the shearing is a column of each row.
void RunUnsoldWoolReport(const QStringList& ids, bool summaryOnly)
{
    TWoolReportForm form(nullptr, QStringLiteral("UnsoldWoolForm"), QStringLiteral("Unsold Wool Report"));
    form.AddColumns({{QStringLiteral("Name"), QStringLiteral("Shearing"), 160},
                     {QStringLiteral("LotNumber"), QStringLiteral("Lot #"), 60},
                     {WoolBrandField(), QStringLiteral("Wool Brand"), 160},
                     {QStringLiteral("GWeight"), QStringLiteral("Greasy Weight"), 80, KgMask, wtSum}},
                    10);
    // A lot counts as unsold when its SummaryID is 0, negative or null. Null needs a test of its
    // own, because comparing it with 0 is never true. The outer join keeps lots whose brand is
    // unknown.
    form.Run(QStringLiteral("SELECT LS_WoolLots.*, LS_Shearings.[Name], LS_Shearings.StartDate, LS_WoolList.Descr, ") + WoolBrandSQL()
                 + QStringLiteral(" FROM (LS_WoolLots INNER JOIN LS_Shearings ON LS_WoolLots.ShearingID = LS_Shearings.ShearingID) LEFT JOIN LS_WoolList "
                                  "ON LS_WoolLots.WoolBrandID = LS_WoolList.WoolBrandID WHERE (LS_WoolLots.SummaryID <= 0) OR (LS_WoolLots.SummaryID IS NULL) "
                                  "ORDER BY LS_Shearings.StartDate, LS_WoolLots.LotNumber"),
             QStringLiteral("ShearingID"), ids, summaryOnly);
}

// Serves both kinds of summary with the same columns; what differs is the heading, the text of the
// outer group and the query. Both queries return the key as aShearingID, so the group and the
// filter work unchanged.
void RunWoolSummaryReport(const QStringList& ids, bool summaryOnly, bool superSummaries)
{
    TWoolReportForm form(nullptr, QStringLiteral("WoolSumry"), superSummaries ? QStringLiteral("Wool Super Summary Report") : QStringLiteral("Wool Summary Report "));
    form.QR.Page.Orientation = poLandscape;
    form.FooterCaption = QStringLiteral("Totals & Averages :");
    form.SetOuterGroup(QStringLiteral("aShearingID"), superSummaries ? QStringLiteral("Summary:") : QStringLiteral("Shearing :"),
                       superSummaries ? QStringLiteral("SummaryName") : QStringLiteral("Name"), true);
    // Averages are weighted by SumTotGfw, the greasy kilograms of each summary, so a small summary
    // does not count as much as a large one. The columns start at 150, which leaves room for the
    // footer caption on their left.
    form.AddColumns({{QStringLiteral("SumBales"), QStringLiteral("Bales"), 55, CountMask, wtSum},
                     {QStringLiteral("AvWgt"), QStringLiteral("Av Bale Weights"), 65, KgMask, wtWeighted, QStringLiteral("SumTotGfw")},
                     {QStringLiteral("SumLambs"), QStringLiteral("Lambs"), 50, CountMask, wtSum},
                     {QStringLiteral("SumTotGfw"), QStringLiteral("Greasy Kg"), 70, KgMask, wtSum},
                     {QStringLiteral("SumTally"), QStringLiteral("Tally"), 55, CountMask, wtSum},
                     {QStringLiteral("AvGfw"), QStringLiteral("Greasy Flc Wgt"), 60, WoolMoneyMask},
                     {QStringLiteral("AvCfw"), QStringLiteral("Clean Flc Wgt"), 60, WoolMoneyMask},
                     {QStringLiteral("AveMicron"), QStringLiteral("Avg. Micron"), 55, WoolMoneyMask, wtWeighted, QStringLiteral("SumTotGfw")},
                     {QStringLiteral("Aveyield"), QStringLiteral("Avg. Yield %"), 55, MeasureMask, wtWeighted, QStringLiteral("SumTotGfw")},
                     {QStringLiteral("SumGross"), QStringLiteral("Gross Income"), 75, WoolMoneyMask, wtSum},
                     {QStringLiteral("TotalCosts"), QStringLiteral("Total Costs"), 75, WoolMoneyMask, wtSum},
                     {QStringLiteral("SumNet"), QStringLiteral("Net Income"), 75, WoolMoneyMask, wtSum},
                     {QStringLiteral("NetHead"), QStringLiteral("Net Per Head"), 65, WoolMoneyMask}},
                    150);
    // Shared by both queries, which therefore must name the summaries table S. Net per head is 25
    // for a net of 50000 and a tally of 2000, and 0 when there is no tally.
    const QString costs = QStringLiteral("(S.SumShearing + S.SumTax + S.SumBroker + S.SumTests + S.SumFreight + S.SumOther + S.SumLevy) AS TotalCosts, "
                                         "IIf(S.SumTally = 0, 0, S.SumNet / S.SumTally) AS NetHead");
    // Super summaries are read without joining a shearing and sorted by their own name. Ordinary
    // summaries take name and date from LS_Shearings, so one whose shearing does not exist is left
    // out. IsSuperSummary keeps the two kinds apart.
    const QString sql = superSummaries
                            ? QStringLiteral("SELECT S.ShearingID AS aShearingID, S.*, ") + costs
                                  + QStringLiteral(" FROM LS_WoolSummaries S WHERE S.IsSuperSummary = True ORDER BY S.SummaryName")
                            : QStringLiteral("SELECT S.*, LS_Shearings.[Name], LS_Shearings.StartDate, S.ShearingID AS aShearingID, ") + costs
                                  + QStringLiteral(" FROM LS_WoolSummaries S INNER JOIN LS_Shearings ON S.ShearingID = LS_Shearings.ShearingID WHERE "
                                                   "S.IsSuperSummary = False ORDER BY LS_Shearings.StartDate DESC");
    form.Run(sql, QStringLiteral("aShearingID"), ids, summaryOnly);
}

// Prints bales by shearing and brand, with totals at both levels. The summary flag changes
// headings and bands here, beyond what Run does with it.
void RunWoolBalesReport(const QStringList& ids, bool summaryOnly)
{
    TWoolReportForm form(nullptr, QStringLiteral("WoolBalesRepForm"), QStringLiteral("Wool Bales Listing Report "));
    form.SetOuterGroup(QStringLiteral("ShearingID"), QStringLiteral("Shearing :"), QStringLiteral("Name"), true);
    form.SetInnerGroup(WoolBrandField(), QString(), WoolBrandField(), true);
    form.Summary->Enabled = false;
    // The weight column prints LotGWeight but totals Weight. For a lot of 800 kg in four bales of
    // 200 kg, each bale's row shows 800 and the footer adds up to 800, not 3200.
    form.AddColumns({{QStringLiteral("BaleNumber"), QStringLiteral("Bale Number"), 70},
                     {QStringLiteral("WoolType"), QStringLiteral("Wool Brand Type"), 70},
                     {QStringLiteral("LotNumber"), QStringLiteral("Lot Number"), 70},
                     {QStringLiteral("LotGWeight"), summaryOnly ? QStringLiteral("Total Greasy Kg") : QStringLiteral("Lot Greasy Kg"), 80, KgMask, wtSum, QString(),
                      QStringLiteral("Weight")},
                     {QStringLiteral("Buyerstype"), QStringLiteral("Lot Buyers Type"), 80}},
                    20);
    form.QR.Find<TQRLabel>(QStringLiteral("lblOuterTotals"))->SetCaption(QStringLiteral("Shearing:"));
    // Without bale rows these headings would stand over empty columns, so just the brand totals
    // and their weight heading remain. The labels are found by the names AddColumns gave them, so
    // this must follow it, and a renamed field must be renamed here as well.
    if (summaryOnly) {
        form.ProjectHeader->Enabled = false;
        for (const char* name : {"lblBaleNumber", "lblWoolType", "lblLotNumber", "lblBuyerstype"})
            form.QR.Find<TQRLabel>(QLatin1String(name))->Enabled = false;
    }
    // One row per bale; the weight column is the lot's greasy weight that the query returns, the
    // footers add up the bales' own weights (a lot's weight would count once per bale).
    form.Run(QStringLiteral("SELECT B.ShearingID, B.BaleNumber, B.Weight, LS_Shearings.[Name], LS_Shearings.ShearYear, LS_Shearings.StartDate, LS_Shearings.EndDate, "
                            "LS_WoolLots.LotNumber, LS_WoolLots.GWeight AS LotGWeight, LS_WoolLots.GPrice, LS_WoolLots.Buyerstype, LS_WoolList.Descr, "
                            "LS_WoolList.WoolType, ")
                 + WoolBrandSQL()
                 + QStringLiteral(" FROM ((LS_WoolBalesDistinct B INNER JOIN LS_Shearings ON B.ShearingID = LS_Shearings.ShearingID) LEFT JOIN LS_WoolLots ON "
                                  "B.WoolLotID = LS_WoolLots.WoolLotID) LEFT JOIN LS_WoolList ON B.WoolBrandID = LS_WoolList.WoolBrandID ORDER BY "
                                  "LS_Shearings.ShearingID, LS_WoolList.Descr, B.BaleNumber, LS_WoolLots.LotNumber"),
             QStringLiteral("ShearingID"), ids, summaryOnly);
}

// Compares mob groups within each wool type, with weighted measurements and each group's share of
// totalKg. The rows come from the members in LS_WoolMobGroupRptWork, which must be filled before
// the call; there is no filter by shearing.
void RunMobWoolGroupsReport(bool summaryOnly, double totalKg)
{
    TWoolReportForm form(nullptr, QStringLiteral("MobWoolGroups"), QStringLiteral("Mob Wool Groups Report"));
    form.QR.Page.Orientation = poLandscape;
    form.SetOuterGroup(QStringLiteral("WoolType"), QStringLiteral("Wool Brand :"), QStringLiteral("TypeName"), true);
    // Seventeen significant digits preserve the double exactly, and QString::number writes a
    // decimal point in any locale, as SQL and the report expressions need.
    const QString total = QString::number(totalKg, 'g', 17);
    std::vector<TWoolColumn> columns{{QStringLiteral("GroupDesc"), QStringLiteral("Mob Wool Group"), 120},
                                     {QStringLiteral("SumGWeight"), QStringLiteral("Greasy Kg"), 65, KgMask, wtSum}};
    QString measures, sums;
    for (const auto& [field, caption] : {std::pair{"Micron", "Micron"}, std::pair{"Vmb", "VM%"}, std::pair{"SchYld", "Yield %"},
                                         std::pair{"Length", "Length (mm)"}, std::pair{"CvLength", "CV Length"}, std::pair{"Strength", "Strength (Kn)"},
                                         std::pair{"BreakT", "Break Top%"}, std::pair{"BreakM", "Break Mid%"}, std::pair{"BreakB", "Break Bot%"}}) {
        const QString f = QLatin1String(field);
        // Carries the sum of value times kilograms out of the inner query as W plus the field
        // name. The row's average and the footer's are both divided from it. A missing measurement
        // adds 0.
        sums += QStringLiteral(", Sum(IIf(L.%1 > 0, L.%1 * M.GWeight, 0)) AS W%1").arg(f);
        measures += QStringLiteral(", IIf(G.SumGWeight = 0, 0, G.W%1 / G.SumGWeight) AS %1").arg(f);
        TWoolColumn c{f, QLatin1String(caption), 55, f == QLatin1String("Micron") ? WoolMoneyMask : MeasureMask};
        // Divides the summed products by the summed kilograms instead of averaging the rows'
        // averages. Groups of 100 kg at 20 and 300 kg at 18 give (2000 + 5400) / 400 = 18.5, where
        // a plain mean would say 19.
        c.TotalExpr = QStringLiteral("SUM(Qry.W%1) / IF(SUM(Qry.SumGWeight) = 0, 1, SUM(Qry.SumGWeight))").arg(f);
        columns.push_back(c);
    }
    TWoolColumn share{QStringLiteral("Share"), QStringLiteral("% of Total Greasy Weight"), 80, QStringLiteral("0.00")};
    // A share of 250 kg in a total of 1000 kg is 25. With a total of 0 the expression is a plain
    // 0, here and in the row's SQL below, so neither divides by zero. This mask has no section for
    // zero, so a share of 0 prints as 0.00.
    share.TotalExpr = totalKg == 0 ? QStringLiteral("0") : QStringLiteral("SUM(Qry.SumGWeight) / %1 * 100").arg(total);
    columns.push_back(share);
    form.AddColumns(columns, 150);
    const QString shareSQL = totalKg == 0 ? QStringLiteral("0") : QStringLiteral("G.SumGWeight / %1 * 100").arg(total);
    // The innermost query adds up the lots per group and wool type; the outer one derives shares,
    // averages and type names from those sums. Sorting by WoolType first keeps each type's rows
    // together for the outer group. A lot without a brand, or with a type not in the list, appears
    // under "na".
    form.Run(QStringLiteral("SELECT G.*, ") + shareSQL
                 + QStringLiteral(" AS Share, IIf(G.WoolType = 'B', 'Bellies', IIf(G.WoolType = 'F', 'Fleeces', IIf(G.WoolType = 'L', 'Lambs', IIf(G.WoolType = "
                                  "'P', 'Pieces', IIf(G.WoolType = 'O', 'Oddments', 'na'))))) AS TypeName")
                 + measures
                 + QStringLiteral(" FROM (SELECT N.[Desc] AS GroupDesc, Nz(LS_WoolList.WoolType, '') AS WoolType, Sum(M.GWeight) AS SumGWeight") + sums
                 + QStringLiteral(" FROM ((((LS_WoolMobGroupRptWork W INNER JOIN LS_WoolMobGroupNames N ON W.WoolGroupID = N.WoolGroupID) INNER JOIN "
                                  "LS_WoolRecs R ON (R.MobID = W.MobID) AND (R.ShearingID = W.ShearingID) AND (R.PdkID = W.PdkID)) INNER JOIN "
                                  "LS_MobWoolLots M ON M.WoolKey = R.WoolKey) INNER JOIN LS_WoolLots L ON L.WoolLotID = M.WoolLotID) LEFT JOIN LS_WoolList "
                                  "ON L.WoolBrandID = LS_WoolList.WoolBrandID GROUP BY N.[Desc], Nz(LS_WoolList.WoolType, '')) G ORDER BY G.WoolType, "
                                  "G.GroupDesc"),
             QString(), {}, summaryOnly);
}
