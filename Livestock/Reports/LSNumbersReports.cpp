/*
 * Builds the livestock numbers reports (number changes, deaths, sales, purchases, transfers,
 * losses, kills for use) for a chosen period. The selector form turns the chosen report number
 * into SQL text, limits it to the dates where the report has any, and hands it to a listing
 * function here or to RunStandardReport with a named layout. A listing function builds a
 * TLSNumbersListing and sets groups, columns and totals in that order before Run, because totals
 * go into the footers the groups switched on. SQL aliases double as the field names of columns,
 * groups and total expressions, so a rename must be made in both places.
 */
#include "Livestock/Reports/LSNumbersReports.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Reports/LSReportBands.h"
#include "Reports/ReportSelections.h"
#include "Reports/StandardReports.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <memory>

using namespace LSReportBands;

namespace LSNumbersParts {

const QString MoneyMask = QStringLiteral("#######0.0; ;0");
// Unlike MoneyMask this leaves zero blank too, so a purchase without misc. costs shows an empty
// cell and not a column of zeros.
const QString PurchaseMoneyMask = QStringLiteral("#####.00; ; ");

QString NumbersFarmWord()
{
    // The term is read again at each call, so a listing opened later follows a changed term; an
    // empty one falls back to the plain word and the heading is not left bare.
    return FarmTerm.isEmpty() ? QStringLiteral("Farm") : FarmTerm;
}

QString NumbersPaddockWord()
{
    // Used both after "Listed By" in a caption and as a group label, so callers add their own
    // colon.
    return PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm;
}

} // namespace LSNumbersParts

using namespace LSNumbersParts;

// The position of a caption is the report number that Generate, ReportChange and
// LSNumbersReportDescription test. A caption inserted in the middle would shift every later
// number, so those three and the indexes below would have to move with it.
QList<TLSNumbersReportItem> LSNumbersReportItems()
{
    QStringList captions = {QStringLiteral("All Number Changes: Between Dates"),
                            QStringLiteral("Deaths and Causes report: Listed by Mobs"),
                            QStringLiteral("Deaths and Causes report : Listed by Paddocks"),
                            QStringLiteral("Sales report : Listed by Mobs"),
                            QStringLiteral("Sales report : Listed by Paddocks"),
                            QStringLiteral("Sales report : Listed by Sales Class"),
                            QStringLiteral("Purchases report : Listed by Mobs"),
                            QStringLiteral("Recorded Losses - Between Dates by Mobs"),
                            QStringLiteral("Recorded Losses - Between Dates by Paddocks"),
                            QStringLiteral("Losses and Found balances - All Mobs"),
                            QStringLiteral("Internal Transfers Out report : Listed by Mobs"),
                            QStringLiteral("Internal Transfers Out report : Listed by Paddocks"),
                            QStringLiteral("Internal Transfers Out report : Listed by Sales Class"),
                            QStringLiteral("Internal Transfers In repport : Listed by Mobs"),
                            QStringLiteral("Killed for Use Report: Grouped by Business Unit"),
                            QStringLiteral("Killed for Use Report: Grouped by Employee")};
    const bool notices = NoticesEnabled();
    const bool firm = ProgramFlags.KelmCompanyFlag;
    // The changed wording needs both flags. The indexes are report numbers: 3 to 5 are the sales
    // listings, 6 the purchases and 10 to 13 the transfers, whose "Internal Transfers Out report"
    // becomes "Group Transfers Out report".
    if (notices && firm) {
        captions[6] = QStringLiteral("External Purchases report : Listed by Mobs");
        captions[3] = QStringLiteral("External Sales report : Listed by Mobs");
        captions[4] = QStringLiteral("External Sales report : Listed by Paddocks");
        captions[5] = QStringLiteral("External Sales report : Listed by Sales Class");
        for (int i = 10; i <= 13; ++i)
            captions[i].replace(QStringLiteral("Internal"), QStringLiteral("Group"), Qt::CaseInsensitive);
    }
    // The list is only ever cut at its end, so the numbers that remain keep their meaning: without
    // notices 0 to 9 are offered (ten reports), with notices 0 to 13, and with OrvaneCompanyFlag
    // as well all sixteen, including the kills for use.
    int last = 15;
    if (!notices)
        last = 9;
    else if (!ProgramFlags.OrvaneCompanyFlag)
        last = 13;
    QList<TLSNumbersReportItem> items;
    for (int i = 0; i <= last; ++i)
        items.push_back({i, captions[i]});
    return items;
}

QString LSNumbersReportDescription(int report)
{
    static const char* const texts[] = {
        "This report lists all number changes listed by category for the selected date range.",
        "This report lists deaths and causes details listed by categories for the selected date range.",
        "This report lists deaths and causes details listed by paddocks, for the selected date range.",
        "This report lists mob sales listed by mob categories and for the selected date range.",
        "This report lists mob sales details listed by paddocks for the selected date range.",
        "This report lists mob sales details listed by Sales Class for the selected date range.",
        "This report lists mob purchases details listed by categories and mobs for the selected date range.",
        "This report lists all mob losses (and found) totals between selected dates : listed by mobs.",
        "This report lists all mob losses (and found) totals between selected dates : listed by paddocks",
        "This report lists the balances of all losses and found livestock, for all mobs, for all time.",
        "This report lists mob Transfers Out listed by mob categories and for the selected date range.",
        "This report lists mob Transfers Out details listed by paddocks for the selected date range.",
        "This report lists mob Transfers Out details listed by Sales Class for the selected date range.",
        "",
        "This report lists Kills For Use grouped by Business Unit and for the selected date range",
        "This report lists Kills For Use grouped by Employee and for the selected date range"};
    // The literal 16 must stay equal to the number of texts above. A number outside the range,
    // such as the -1 ChosenReport returns when nothing is selected, gives an empty string and does
    // not read past the array.
    return report >= 0 && report < 16 ? QLatin1String(texts[report]) : QString();
}

// --- source queries -------------------------------------------------------------------------------------------

QString LSAuditTrailSQL()
{
    // Serves the number changes, deaths and recorded losses reports, which differ in the condition
    // and order Generate adds. The left joins keep a movement whose mob, category or paddock is
    // not found. LS_MobsList is joined twice, the second time as Dams, to fetch the code of the
    // dam's mob. JobNo, ClientID and PdkID must stay in the list because DeathCauses looks up its
    // causes by them.
    return QStringLiteral(
        "SELECT LS_Categories.Category, LS_MobsList.MobCode, Dams.MobCode AS Dam, LS_MobStats.[Group], LS_MobStats.TheDate, LSPaddockList.Farm, "
        "LSPaddockList.Pdk, LS_MobStats.Purchases, LS_MobStats.Births, LS_MobStats.Rations, LS_MobStats.Deaths, LS_MobStats.Losses, "
        "LS_MobStats.Strays, LS_MobStats.Corrections, LS_MobStats.Sales, LS_MobStats.Agistments, LS_MobStats.Transfers, LS_MobStats.Comments, "
        "LS_MobStats.JobNo, LS_MobStats.ClientID, LS_MobStats.PdkID\n"
        "FROM (((LS_MobStats LEFT JOIN LS_MobsList ON (LS_MobStats.MobID = LS_MobsList.MobID) AND (LS_MobStats.ClientID = LS_MobsList.ClientID)) "
        "LEFT JOIN LS_MobsList AS Dams ON LS_MobStats.DamMobID = Dams.MobID) LEFT JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID) "
        "LEFT JOIN LSPaddockList ON (LS_MobStats.PdkID = LSPaddockList.PdkID) AND (LS_MobStats.ClientID = LSPaddockList.ClientID)\n"
        "ORDER BY LS_MobsList.MobCode, LS_MobStats.TheDate");
}

QString LSSalesSQL(bool groupTransfers)
{
    // Both views are read through the same text, so each has to offer the columns named below,
    // such as SalesClass, CostPerHead, SaleGroup and CatID.
    const QString view = groupTransfers ? QStringLiteral("ls_KelmGroupSales") : QStringLiteral("ls_sales");
    // One arg() call replaces every %1 with the view name. The aliases className, GroupName and
    // PricePerHead are the names SalesColumns and SalesTotals bind to. The order starts with
    // Category and SaleGroup, the two groups of ShowSalesListing, which prints this query without
    // sorting it again.
    return QStringLiteral("SELECT %1.*, %1.SalesClass AS className, %1.[Group] AS GroupName, %1.CostPerHead AS PricePerHead, "
                          "LS_Categories.Category\nFROM %1 LEFT JOIN LS_Categories ON %1.CatID = LS_Categories.CatID\n"
                          "ORDER BY LS_Categories.Category, %1.SaleGroup, %1.TheDate")
        .arg(view);
}

QString LSPurchasesSQL(bool transfersIn)
{
    // Purchases and transfers in share one listing: whichever count is chosen comes out as Tally,
    // so the columns and totals need not know which it was.
    const QString count = transfersIn ? QStringLiteral("LS_MobStats.Transfers") : QStringLiteral("LS_MobStats.Purchases");
    // A comparison with NULL is not true in SQL, so without the IS NULL test the rows that carry
    // no ActivityID would be lost along with those of activity 1174. The OR sits inside its own
    // brackets so that a further AND condition applies to the whole of it.
    const QString where = transfersIn ? QStringLiteral("(LS_MobStats.Transfers > 0) AND ((LS_MobStats.ActivityID IS NULL) OR (LS_MobStats.ActivityID <> 1174))")
                                      : QStringLiteral("(LS_MobStats.Purchases > 0)");
    // Nz turns missing costs into 0, so that the subtractions and divisions of the listing have a
    // number to work with. The group text falls back to the mob's nickname when blank, and Vendor
    // falls back from the supplier to the consignor on the notice.
    return QStringLiteral(
               "SELECT LS_MobStats.TheDate, LS_MobStats.JobNo, %1 AS Tally, LS_MobStats.CostPerHead AS Cost, Nz(LS_MobStats.MiscCosts, 0) AS MiscCosts, "
               "Nz(LS_MobStats.TotVal, 0) AS TotCost, Nz(LS_MobStats.TotVal, 0) AS TotVal, LS_MobsList.MobCode, "
               "IIf(Nz(LS_MobStats.[Group], '') = '', LS_MobsList.NickName, LS_MobStats.[Group]) AS [Group], LSPaddockList.Farm, LSPaddockList.Pdk, "
               "LS_Categories.Category, QV_Breeds.Breed, LS_MobStats.AvgWeight, LS_MobStats.SANID AS SanId, LS_MobStats.Comments, "
               "QV_AllSANS.ConsignedFrom, QV_AllSANS.FromClient, Nz(InvSuppliers.Supplier, QV_AllSANS.ConsignedFrom) AS Vendor\n"
               "FROM (((((LS_MobStats LEFT JOIN LS_MobsList ON LS_MobStats.MobID = LS_MobsList.MobID) LEFT JOIN LS_Categories ON "
               "LS_MobsList.CatID = LS_Categories.CatID) LEFT JOIN LSPaddockList ON (LS_MobStats.PdkID = LSPaddockList.PdkID) AND "
               "(LS_MobStats.ClientID = LSPaddockList.ClientID)) LEFT JOIN QV_Breeds ON LS_MobStats.BreedID = QV_Breeds.BreedID) LEFT JOIN "
               "InvSuppliers ON LS_MobStats.SupplierID = InvSuppliers.SupplierID) LEFT JOIN QV_AllSANS ON LS_MobStats.SANID = QV_AllSANS.SANID\n"
               "WHERE %2\n"
               "ORDER BY LS_MobStats.TheDate")
        .arg(count, where);
}

QString LSLossesBalanceSQL(int clientID)
{
    // Adds up the losses of each mob over all dates. HAVING drops mobs whose entries cancel out: 5
    // and -5 sum to 0 and do not print, 5 and -3 print as 2. Farm is not a grouping field, so MAX
    // picks one name per mob, the highest in sort order. The inner joins leave out mobs without a
    // category.
    return QStringLiteral("SELECT LS_Categories.Category, LS_MobsList.MobCode, LS_MobsList.Nickname, SUM(LS_MobStats.Losses) AS SumOfLosses , "
                          "MAX(LSPaddockList.Farm) AS LastOfFarm "
                          "FROM ((LS_MobStats INNER JOIN LS_MobsList ON (LS_MobStats.ClientID = LS_MobsList.ClientID) AND (LS_MobStats.MobID = "
                          "LS_MobsList.MobID)) INNER JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID) LEFT JOIN LSPaddockList ON "
                          "(LS_MobStats.PdkID = LSPaddockList.PdkID) AND (LS_MobStats.ClientID = LSPaddockList.ClientID) "
                          "WHERE (LS_MobsList.ClientID = %1) "
                          "GROUP BY LS_Categories.Category, LS_MobsList.MobCode, LS_MobsList.Nickname "
                          "HAVING SUM(LS_MobStats.Losses) <> 0 "
                          "ORDER BY LS_Categories.Category, LS_MobsList.MobCode ")
        .arg(clientID);
}

QString LSKillForUseSQL(TDateTime from, TDateTime to, bool byEmployee)
{
    // One part per table: the kills for use as recorded, the reinstatements taken off.
    const auto part = [&](const QString& table, const QString& count) {
        // J holds one row per job with its earliest date. Joining LS_MobStats directly would
        // repeat a kill for each movement row of its job and inflate the totals. The period is
        // tested against that earliest date, and a job without any movement row does not appear
        // because the join is an inner one.
        return QStringLiteral(
                   "SELECT LSPaddockList.FarmID, LSPaddockList.Farm, R.PdkID, R.ClientID, ClientBudget.ChildName, J.TheDate, R.JobNo, LS_MobsList.MobCode, "
                   "IIf(R.Purpose = '1', 'Employee', IIf(R.Purpose = '2', 'Dogs', 'Unknown')) AS Purpose, "
                   "IIf(R.Purpose = '1', E.Supplier, NULL) AS Employee, IIf(R.Purpose = '1', E.SupplierNumber, NULL) AS EmployeeNumber, "
                   "IIf((R.Purpose = '1') AND (E.Supplier IS NOT NULL), E.Supplier & ' (' & Nz(E.SupplierNumber, '') & ')', 'Dogs') AS EmployeeDisplay, "
                   "%2 AS NumberOfDeaths, LS_MobsList.CatID, LS_Categories.Category, LS_MobsList.NickName\n"
                   "FROM (((((%1 AS R INNER JOIN (SELECT JobNo, MIN(TheDate) AS TheDate FROM LS_MobStats GROUP BY JobNo) AS J ON R.JobNo = J.JobNo) "
                   "LEFT JOIN LS_MobsList ON R.MobID = LS_MobsList.MobID) LEFT JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID) "
                   "LEFT JOIN InvSuppliers AS E ON R.EmployeeID = E.SupplierID) LEFT JOIN LSPaddockList ON (R.PdkID = LSPaddockList.PdkID) AND "
                   "(R.ClientID = LSPaddockList.ClientID)) LEFT JOIN ClientBudget ON R.ClientID = ClientBudget.[ID]\n"
                   "WHERE (J.TheDate >= %3) AND (J.TheDate <= %4)\n")
            .arg(table, count, DateToSQLStr(false, from), DateToSQLStr(false, to));
    };
    // UNION ALL keeps rows that are alike in every column; a plain UNION would merge them and lose
    // kills. Reinstatements come in with a minus sign, so 4 killed and 1 reinstated total 3. ORDER
    // BY stands once at the end, sorts the combined rows and therefore uses the output names
    // without a table prefix. Purpose DESC puts Employee ahead of Dogs.
    return part(QStringLiteral("LS_RationDetails"), QStringLiteral("R.NumberOfDeaths")) + QStringLiteral("UNION ALL\n") +
           part(QStringLiteral("LS_ReinstRationDetails"), QStringLiteral("-R.NumberOfDeaths")) +
           (byEmployee ? QStringLiteral("ORDER BY Purpose DESC, Employee, TheDate, NumberOfDeaths") : QStringLiteral("ORDER BY TheDate, Employee, NumberOfDeaths"));
}

// --- the listing form -----------------------------------------------------------------------------------------

TLSNumbersListing::TLSNumbersListing(const QString& name, const QString& caption, bool landscape) : T_StdListingForm(nullptr, name)
{
    SetCaption(caption);
    // Ten or more columns, as in the sales and purchases listings, need the wide page; the deaths,
    // losses and kill for use listings pass false and stay within the narrow one.
    QR.Page.Orientation = landscape ? poLandscape : poPortrait;
    QR.Font.Size = 8;
    // The result sets are joins that are only printed, so no editable (live) result is requested.
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavLocalDBName);
    ColHead->Height = 30;
    ColHead->Font().Bold = true;
    // All group bands start switched off with no height, and SetGroups turns on just the pairs it
    // needs; a band left on would take up space on the page. The casts give the braced list a
    // single element type, which the loop requires, since groups and footers are declared with
    // different classes.
    for (TQRBand* b : {static_cast<TQRBand*>(ProjectHeader), ProjectFooter, static_cast<TQRBand*>(QRGroup2), Footer, static_cast<TQRBand*>(PdkGroup),
                       PdkFooter}) {
        b->Enabled = false;
        b->Height = 0;
    }
    QRLabel21->Enabled = QRLabel22->Enabled = QRLabel23->Enabled = false;
    Details->Height = 16;
    Summary->Height = 20;
    Total->SetCaption(QStringLiteral("Totals & Averages :"));
    ClearFooterLines(QR);
    DoCreate();
}

// Puts a heading in the column band and the field under it in the detail band with the same
// position and width. The names are built from the field ("lblPdk" and "dbPdk"), and HideColumn
// and several listings find the elements again by them, so a field can serve as a column only once
// per listing.
TQRLabel* TLSNumbersListing::Column(const QString& title, const QString& field, double left, double width, bool right, const QString& mask)
{
    TQRLabel* heading = Label(ColHead, QStringLiteral("lbl") + field, title, left, width, right);
    // Long titles such as "Total Costs (Including Misc Costs)" wrap inside the column's width and
    // the band grows with them, so they do not run into the next heading.
    heading->WordWrap = true;
    heading->AutoStretch = true;
    TQRDBText* text = Field(Details, QStringLiteral("db") + field, field, left, width, right, mask);
    text->AutoStretch = true;
    return heading;
}

// Switches on one header and footer pair per group, outermost first, and must run before Totals,
// which writes into the footers collected here. Each inner level is indented by 10.
void TLSNumbersListing::SetGroups(const QList<QPair<QString, QString>>& groups)
{
    const QList<QPair<TQRGroup*, TQRBand*>> bands = {{ProjectHeader, ProjectFooter}, {QRGroup2, Footer}, {PdkGroup, PdkFooter}};
    FFooters.clear();
    // There are three band pairs, so a fourth group would be ignored without any message.
    for (int i = 0; i < groups.size() && i < bands.size(); ++i) {
        auto [header, footer] = bands[i];
        header->Enabled = footer->Enabled = true;
        // A new group starts when this expression changes from one record to the next.
        header->Expression = QStringLiteral("Qry.") + groups[i].first;
        header->Height = 20;
        footer->Height = 18;
        footer->Frame.DrawTop = true;
        Label(header, header->Name + QStringLiteral("Title"), groups[i].second, i * 10, 110, false, 2)->Font().Bold = true;
        Field(header, header->Name + QStringLiteral("Value"), groups[i].first, i * 10 + 115, 400, false, QString(), 2)->Font().Bold = true;
        Label(footer, footer->Name + QStringLiteral("Title"), QStringLiteral("Totals :"), i * 10, 60);
        // The group's name ends before the first column of figures; a longer one takes a second line.
        Field(footer, footer->Name + QStringLiteral("Value"), groups[i].first, i * 10 + 65, 90 - i * 10)->AutoStretch = true;
        // Prepending leaves the innermost footer first in the list.
        FFooters.prepend(footer);
    }
}

// Places the same expression in the footer of every group and in the summary. Left and width are
// given by the caller and should equal those of the column above, otherwise the total does not
// line up with its figures.
void TLSNumbersListing::Totals(const QString& name, const QString& expression, double left, double width, const QString& mask)
{
    for (TQRBand* footer : FFooters) {
        TQRExpr* e = Expr(footer, footer->Name + name, expression, left, width, true, mask);
        // The footer's sum starts again from zero once printed, so each group shows only its own
        // records. The copy in the summary band is not reset and so runs on over the whole report.
        e->ResetAfterPrint = true;
    }
    Expr(Summary, QStringLiteral("Summary") + name, expression, left, width, true, mask);
}

// The last step of every listing: it loads the query, applies the settings made on the form and
// opens the preview. FilterFields and DetailRows have to be set before it, as they are read here.
void TLSNumbersListing::Run(const QString& subtitle, const QString& sql, const QString& separator)
{
    Qry->Close();
    Qry->SetSQLText(sql);
    Details->Enabled = DetailRows;
    // The names are copied into the lambda, so the filter does not depend on the member once it
    // has been created. With no names an empty event is passed and no records are filtered here.
    const QString fields = FilterFields;
    PreviewListing(*this, Caption() + separator + subtitle,
                   fields.isEmpty() ? TFilterRecordEvent() : [fields](TDataSet* d, bool& accept) { accept = RecordMatchesAreaAndItem(d, fields); });
}

// --- the listings ---------------------------------------------------------------------------------------------

namespace LSNumbersParts {

// The columns of every sales listing; the by-paddock and by-class listings change some afterwards.
struct TSalesColumns {
    // The headings are kept so that a listing can rename or hide a column after SalesColumns has
    // laid out the standard set.
    TQRLabel* Paddock = nullptr;
    TQRLabel* Farm = nullptr;
    TQRLabel* Sales = nullptr;
    TQRLabel* Class = nullptr;
};

// Returns the first part of the caption and sets salesTitle, the heading of the head count column.
// Without notices there is only one kind of sale, so the other flags are not looked at.
QString SalesHead(bool groupTransfers, bool allModes, QString& salesTitle)
{
    const bool notices = NoticesEnabled();
    const bool firm = ProgramFlags.KelmCompanyFlag;
    salesTitle = QStringLiteral("Sales");
    if (!notices)
        return QStringLiteral("Livestock Sales");
    if (groupTransfers) {
        // allModes is true for the by-paddock and by-class listings, which use this wording
        // whatever the flag says. Leaving here keeps salesTitle at "Sales"; only the by-category
        // listing without the flag gets "Stock Transfers Out" with the count headed "Transfers
        // Out".
        if (firm || allModes)
            return QStringLiteral("Livestock Group Transfers");
        salesTitle = QStringLiteral("Transfers Out");
        return QStringLiteral("Stock Transfers Out");
    }
    return firm ? QStringLiteral("Livestock External Sales") : QStringLiteral("Livestock Sales");
}

// Lays out the columns shared by the three sales listings. The left edges and widths of the
// figures are repeated in SalesTotals, so moving a column means changing both.
TSalesColumns SalesColumns(TLSNumbersListing& f, const QString& salesTitle)
{
    TSalesColumns c;
    f.Column(QStringLiteral("Date"), QStringLiteral("TheDate"), 0, 55, false, ReportDateMask);
    c.Paddock = f.Column(QStringLiteral("Paddock"), QStringLiteral("Pdk"), 58, 70);
    f.Column(QStringLiteral("Mob Code"), QStringLiteral("MobCode"), 131, 50);
    f.Column(QStringLiteral("Group Description"), QStringLiteral("GroupName"), 184, 95);
    c.Farm = f.Column(QStringLiteral("Farm"), QStringLiteral("Farm"), 282, 70);
    c.Sales = f.Column(salesTitle, QStringLiteral("Sales"), 355, 45, true);
    c.Class = f.Column(QStringLiteral("Sales Class or Grade"), QStringLiteral("className"), 408, 70);
    f.Column(QStringLiteral("Average Weight"), QStringLiteral("AveWeight"), 481, 50, true, MoneyMask);
    f.Column(QStringLiteral("Price Per Kg"), QStringLiteral("PriceKg"), 534, 50, true, QStringLiteral("#######0.00#; ;0"));
    f.Column(QStringLiteral("Price Per Head"), QStringLiteral("PricePerHead"), 587, 55, true, MoneyMask);
    f.Column(QStringLiteral("Condition Score"), QStringLiteral("ConditionScore"), 645, 60, true);
    f.Column(QStringLiteral("Income"), QStringLiteral("TotVal"), 708, 70, true, MoneyMask);
    f.Column(QStringLiteral("Misc. Costs"), QStringLiteral("MiscCosts"), 781, 60, true, MoneyMask);
    f.Column(QStringLiteral("Misc. Income"), QStringLiteral("MiscIncome"), 844, 60, true, MoneyMask);
    return c;
}

void SalesTotals(TLSNumbersListing& f)
{
    f.Totals(QStringLiteral("Sales"), QStringLiteral("SUM(Sales)"), 355, 45, QStringLiteral("#####"));
    // The average is weighted by head: 10 head at 300 and 30 head at 400 give (3000 + 12000) / 40
    // = 375, not 350. The IF avoids a division by zero for a group without sales.
    f.Totals(QStringLiteral("Weight"), QStringLiteral("IF(SUM(Sales) <= 0, 0, SUM(Sales*AveWeight)/SUM(Sales))"), 481, 50, MoneyMask);
    f.Totals(QStringLiteral("PriceKg"), QStringLiteral("IF(SUM(AveWeight) <= 0, 0, SUM(PriceKg*AveWeight)/SUM(AveWeight))"), 534, 50,
             QStringLiteral("#######0.00#; ;0"));
    // Weighted by head in the same way as the average weight, so a large sale counts for more than
    // a small one.
    f.Totals(QStringLiteral("PriceHead"), QStringLiteral("IF(SUM(Sales) <= 0, 0, SUM(PricePerHead*Sales)/SUM(Sales))"), 587, 55, MoneyMask);
    // A sum below zero is printed as 0, here and in the two misc. totals that follow.
    f.Totals(QStringLiteral("Income"), QStringLiteral("IF(SUM(TotVal) > 0, SUM(TotVal), 0)"), 708, 70, MoneyMask);
    f.Totals(QStringLiteral("MiscCosts"), QStringLiteral("IF(SUM(MiscCosts) > 0, SUM(MiscCosts), 0)"), 781, 60, MoneyMask);
    f.Totals(QStringLiteral("MiscIncome"), QStringLiteral("IF(SUM(MiscIncome) > 0, SUM(MiscIncome), 0)"), 844, 60, MoneyMask);
}

// Switches off both halves of a column made by Column. The other columns keep their places, so the
// room stays empty unless the caller uses it.
void HideColumn(TLSNumbersListing& f, TQRLabel* heading)
{
    heading->Enabled = false;
    // Drops the "lbl" prefix, so "lblPdk" gives "Pdk" and the detail field is then found as
    // "dbPdk". A heading named in another way would not lead to its field.
    const QString field = heading->Name.mid(3);
    // The cast yields null when the element is missing or is not a data field, and then only the
    // heading is hidden.
    if (auto* text = dynamic_cast<TQRDBText*>(f.Details->FindElement(QStringLiteral("db") + field)))
        text->Enabled = false;
}

} // namespace LSNumbersParts

// Prints the query in the order it arrives, which Generate leaves as LSSalesSQL wrote it for this
// report.
void ShowSalesListing(const QString& subtitle, const QString& sql, bool groupTransfers)
{
    QString salesTitle;
    const QString head = SalesHead(groupTransfers, false, salesTitle);
    TLSNumbersListing f(QStringLiteral("LSSalesReport"), head + QStringLiteral(" : ") + QStringLiteral("Listed By %1").arg(QStringLiteral("Category")),
                        true);
    f.FilterFields = QStringLiteral("Farm;Pdk;Category");
    // The second level is the SaleGroup field in either case; only its label depends on whether
    // notices are in use.
    const QString inner = NoticesEnabled() ? QStringLiteral("Sale Group") + QLatin1Char(':') : QStringLiteral("Sub Category:");
    f.SetGroups({{QStringLiteral("Category"), QStringLiteral("Category :")}, {QStringLiteral("SaleGroup"), inner}});
    SalesColumns(f, salesTitle);
    SalesTotals(f);
    f.Run(subtitle, sql);
}

void ShowSalesListingByPaddock(const QString& subtitle, const QString& sql, bool groupTransfers)
{
    QString salesTitle;
    const QString head = SalesHead(groupTransfers, true, salesTitle);
    TLSNumbersListing f(QStringLiteral("LSSalesReport"), head + QStringLiteral(" : ") + QStringLiteral("Listed By %1").arg(NumbersPaddockWord()), true);
    f.FilterFields = QStringLiteral("Farm;Pdk;Category");
    f.SetGroups({{QStringLiteral("Category"), QStringLiteral("Category :")},
                 {QStringLiteral("Farm"), NumbersFarmWord() + QLatin1Char(':')},
                 {QStringLiteral("Pdk"), NumbersPaddockWord() + QLatin1Char(':')}});
    // The fixed title replaces the one SalesHead worked out; the call above is needed for the
    // caption alone.
    const TSalesColumns c = SalesColumns(f, QStringLiteral("Sales"));
    // The paddock is already printed in the group header, so repeating it on each row would add
    // nothing.
    HideColumn(f, c.Paddock);
    // The farm column shows the sale group.
    c.Farm->SetCaption(ProgramFlags.KelmCompanyFlag ? QStringLiteral("Sale Group") : QStringLiteral("Sub Category"));
    // Only the data source changes. The element is still named "dbFarm", so a later search has to
    // use that name although it now shows SaleGroup.
    if (auto* farm = dynamic_cast<TQRDBText*>(f.Details->FindElement(QStringLiteral("dbFarm"))))
        farm->DataField = QStringLiteral("SaleGroup");
    SalesTotals(f);
    f.Run(subtitle, sql);
}

void ShowSalesListingByClass(const QString& subtitle, const QString& sql, bool groupTransfers)
{
    QString salesTitle;
    const QString head = SalesHead(groupTransfers, true, salesTitle);
    TLSNumbersListing f(QStringLiteral("LSSalesReport"), head + QStringLiteral(" : ") + QStringLiteral("Listed By %1").arg(QStringLiteral("Sales Class")),
                        true);
    f.FilterFields = QStringLiteral("Farm;Pdk;Category");
    QList<QPair<QString, QString>> groups = {{QStringLiteral("className"), QStringLiteral("Sales Class") + QLatin1Char(':')},
                                             {QStringLiteral("Category"), QStringLiteral("Category :")}};
    // Without the flag the sub category becomes a third level below class and category; with it
    // the listing has two levels.
    if (!ProgramFlags.KelmCompanyFlag)
        groups.push_back({QStringLiteral("SaleGroup"), QStringLiteral("Sub Category:")});
    f.SetGroups(groups);
    const TSalesColumns c = SalesColumns(f, QStringLiteral("Sales"));
    // The sales class heads the outermost group, so its column is dropped from the rows.
    HideColumn(f, c.Class);
    SalesTotals(f);
    f.Run(subtitle, sql);
}

// Lists purchases, or transfers in when transfersIn is set; both come from LSPurchasesSQL and so
// have the same fields. The special captions need notices, otherwise the plain purchase wording is
// used.
void ShowPurchasesListing(const QString& subtitle, const QString& sql, bool transfersIn)
{
    const bool notices = NoticesEnabled();
    const bool firm = ProgramFlags.KelmCompanyFlag;
    QString caption = QStringLiteral("Livestock Purchases : Listed By Mobs");
    QString countTitle = QStringLiteral("Purchases");
    if (notices && transfersIn) {
        countTitle = firm ? QStringLiteral("Group Transfers In") : QStringLiteral("Transfers In");
        caption = firm ? QStringLiteral("Livestock Group Purchases") : QStringLiteral("Stock Transfers In");
    } else if (notices && firm) {
        countTitle = QStringLiteral("External Purchases");
        caption = QStringLiteral("Livestock External Purchases");
    }
    TLSNumbersListing f(QStringLiteral("PurchbyMob"), caption, true);
    f.FilterFields = QStringLiteral("Farm;Pdk;Category");
    f.SetGroups({{QStringLiteral("Category"), QStringLiteral("Category :")}, {QStringLiteral("MobCode"), QStringLiteral("Mob Code :")}});
    f.Column(QStringLiteral("Date"), QStringLiteral("TheDate"), 0, 60, false, ReportDateMask);
    f.Column(QStringLiteral("Group Description"), QStringLiteral("Group"), 64, 100);
    f.Column(countTitle, QStringLiteral("Tally"), 168, 62, true);
    f.Column(QStringLiteral("Comments"), QStringLiteral("Comments"), 240, 96);
    // The per-head and excluding figures are worked out from the row.
    const auto computed = [&](const QString& title, const QString& name, const QString& expression, double left, double width) {
        // These columns are expressions and not fields. With TotVal 1050, misc. costs 50 and a
        // tally of 10, the price is 100 without the misc. costs and 105 with them. A tally of 0
        // gives 0, which the mask prints as blank.
        Label(f.ColHead, QStringLiteral("lbl") + name, title, left, width, true)->AutoStretch = true;
        Expr(f.Details, QStringLiteral("ex") + name, expression, left, width, true, PurchaseMoneyMask);
    };
    computed(QStringLiteral("Price Per Head (excl. Misc Costs)"), QStringLiteral("PriceExcl"), QStringLiteral("IF(Tally = 0, 0, (TotVal-MiscCosts)/Tally)"),
             340, 70);
    f.Column(QStringLiteral("Misc. Costs"), QStringLiteral("MiscCosts"), 414, 60, true, PurchaseMoneyMask);
    f.Column(QStringLiteral("Total Costs (Including Misc Costs)"), QStringLiteral("TotVal"), 478, 75, true, PurchaseMoneyMask);
    computed(QStringLiteral("Price Per Head (Including Misc. Costs)"), QStringLiteral("PriceIncl"), QStringLiteral("IF(Tally = 0, 0, TotVal/Tally)"), 562, 75);
    // A transfer shows the client it came from, a purchase its vendor. The choice also decides the
    // name of the detail element, so the search further down has to make the same choice.
    const bool fromClient = notices && transfersIn;
    TQRLabel* consigned = f.Column(QStringLiteral("Consigned From"), fromClient ? QStringLiteral("FromClient") : QStringLiteral("Vendor"), 645, 105);
    // The notice number beside the consignor, so that without notices the consignor takes its room.
    TQRLabel* san = f.Column(QStringLiteral("SAN Number"), QStringLiteral("SanId"), 754, 60, true);
    computed(QStringLiteral("Total Costs (excl. Misc Costs)"), QStringLiteral("TotalExcl"), QStringLiteral("TotVal-MiscCosts"), 818, 75);
    if (!notices) {
        HideColumn(f, san);
        // The notice column ends at 754 + 60 = 814. Widening the consignor by 64 takes it from 645
        // to the same edge: 645 + 105 + 64 = 814.
        consigned->Width += 64;
        // The heading and the detail field are separate elements, so both are widened; otherwise
        // the names would still be cut at the old width.
        if (auto* text = dynamic_cast<TQRDBText*>(f.Details->FindElement(QLatin1String(fromClient ? "dbFromClient" : "dbVendor"))))
            text->Width += 64;
    }
    f.Totals(QStringLiteral("Tally"), QStringLiteral("SUM(Tally)"), 168, 62, QStringLiteral("#####"));
    f.Totals(QStringLiteral("MiscCosts"), QStringLiteral("SUM(MiscCosts)"), 414, 60, PurchaseMoneyMask);
    f.Totals(QStringLiteral("TotVal"), QStringLiteral("SUM(TotVal)"), 478, 75, PurchaseMoneyMask);
    // Divides the sums and does not average the rows' prices: 10 head for 1000 and 30 head for
    // 6000 give 7000 / 40 = 175, where the mean of 100 and 200 would be 150.
    f.Totals(QStringLiteral("PriceExcl"), QStringLiteral("IF(SUM(Tally) = 0, 0, (SUM(TotVal)-SUM(MiscCosts))/SUM(Tally))"), 340, 70, PurchaseMoneyMask);
    f.Totals(QStringLiteral("PriceIncl"), QStringLiteral("IF(SUM(Tally) = 0, 0, SUM(TotVal)/SUM(Tally))"), 562, 75, PurchaseMoneyMask);
    f.Totals(QStringLiteral("TotalExcl"), QStringLiteral("SUM(TotVal)-SUM(MiscCosts)"), 818, 75, PurchaseMoneyMask);
    f.Run(subtitle, sql);
}

void ShowLossesListing(const QString& subtitle, const QString& sql, bool areaFilter)
{
    TLSNumbersListing f(QStringLiteral("MatedMobsForm15"), QStringLiteral("Lost and Found Records "), false);
    // These are the fields the record filter compares with the selection, so each of them must be
    // in the query's result.
    f.FilterFields = areaFilter ? QStringLiteral("Farm;Pdk;Category") : QStringLiteral("Category;MobCode");
    f.SetGroups({{QStringLiteral("Category"), QStringLiteral("Category :")}, {QStringLiteral("MobCode"), QStringLiteral("Mob Code :")}});
    f.Column(QStringLiteral("Date"), QStringLiteral("TheDate"), 0, 70, false, ReportDateMask);
    f.Column(QStringLiteral("Paddock"), QStringLiteral("Pdk"), 75, 110);
    // The farm prints beside the paddock without a heading of its own, which is why it is placed
    // with Field and not with Column.
    Field(f.Details, QStringLiteral("dbLossFarm"), QStringLiteral("Farm"), 190, 110);
    f.Column(QStringLiteral("Description"), QStringLiteral("Group"), 305, 200);
    // Negative figures print with their sign. A zero stays blank in a row but prints as 0 in the
    // totals, so a group that balances out still shows a result.
    f.Column(QStringLiteral("Losses"), QStringLiteral("Losses"), 510, 70, true, QStringLiteral("#######;-#######; "));
    f.Totals(QStringLiteral("Losses"), QStringLiteral("SUM(Losses)"), 510, 70, QStringLiteral("#######;-#######;0"));
    f.Run(subtitle, sql);
}

namespace LSNumbersParts {

// The cause column of a deaths listing: one line per cause of the row's job and paddock.
void DeathCauses(TLSNumbersListing& f, double left, double width)
{
    // A single label is reused for every row. It may wrap and stretch, so a death with several
    // causes makes its row taller.
    TQRLabel* causes = Label(f.Details, QStringLiteral("lblCauses"), QString(), left, width);
    causes->WordWrap = true;
    causes->AutoStretch = true;
    TDataSet* qry = f.Qry;
    // Runs just before each detail row prints, when the query stands on that row. The lambda holds
    // plain pointers to the form's query and label, so it must not be called after the form is
    // gone; the listings keep the form alive until Run returns.
    f.Details->BeforePrint = [qry, causes](TQRBand*, bool&) {
        // One extra query per printed row, keyed by job, client and paddock, so a long period
        // means many small queries.
        auto q = OpenQuery(QStringLiteral("SELECT * FROM vwLS_DeathCauses WHERE JobNo = :JobNo AND ClientID = :ClientID AND PdkID = :PdkID"),
                           {{"JobNo", qry->FieldByName(QStringLiteral("JobNo"))->AsInteger()},
                            {"ClientID", qry->FieldByName(QStringLiteral("ClientID"))->AsInteger()},
                            {"PdkID", qry->FieldByName(QStringLiteral("PdkID"))->AsInteger()}},
                           ooReRaise);
        QStringList lines;
        for (; !q->Eof(); q->Next())
            lines << q->FieldByName(QStringLiteral("Name"))->AsString() + QStringLiteral(" (") + q->FieldByName(QStringLiteral("NumberOfDeaths"))->AsString()
                         + QLatin1Char(')');
        // Set even when no cause was found, because the label would otherwise repeat the text of
        // the previous row. Two causes print as two lines, each with its tally in brackets.
        causes->SetCaption(lines.join(QLatin1Char('\n')));
    };
}

} // namespace LSNumbersParts

void ShowDeathsListingByMob(const QString& subtitle, const QString& sql)
{
    TLSNumbersListing f(QStringLiteral("MatedMobsForm7"), QStringLiteral("Livestock Deaths and Causes : Listed by Category"), false);
    f.DisableBusinessUnitGrouping();
    f.FilterFields = QStringLiteral("Farm;Pdk;Category;MobCode");
    f.SetGroups({{QStringLiteral("Category"), QStringLiteral("Category :")}, {QStringLiteral("MobCode"), QStringLiteral("Mob Code:")}});
    f.Column(QStringLiteral("Date"), QStringLiteral("TheDate"), 0, 65, false, ReportDateMask);
    f.Column(QStringLiteral("Paddock"), QStringLiteral("Pdk"), 68, 90);
    f.Column(QStringLiteral("Description"), QStringLiteral("Group"), 161, 140);
    f.Column(QStringLiteral("Farm"), QStringLiteral("Farm"), 304, 90);
    f.Column(QStringLiteral("Deaths"), QStringLiteral("Deaths"), 397, 50, true, QStringLiteral("#####"));
    // The heading stands alone because the text below it is no field; DeathCauses gets the same
    // position and width so that the two line up.
    Label(f.ColHead, QStringLiteral("lblCause"), QStringLiteral("Cause (Tally)"), 455, 250);
    DeathCauses(f, 455, 250);
    f.Totals(QStringLiteral("Deaths"), QStringLiteral("SUM(Deaths)"), 397, 50, QStringLiteral("#####"));
    f.Run(subtitle, sql);
}

void ShowDeathsListingByPaddock(const QString& subtitle, const QString& sql)
{
    TLSNumbersListing f(QStringLiteral("MatedMobsForm8"), QStringLiteral("Livestock Deaths and Causes"), false);
    f.DisableBusinessUnitGrouping();
    f.FilterFields = QStringLiteral("Farm;Pdk;Category");
    // The order Generate gives this query starts with Farm and Pdk as well, so each farm and
    // paddock comes out as one block.
    f.SetGroups({{QStringLiteral("Farm"), QStringLiteral("Farm :")}, {QStringLiteral("Pdk"), NumbersPaddockWord() + QStringLiteral(" :")}});
    f.Column(QStringLiteral("Date"), QStringLiteral("TheDate"), 0, 65, false, ReportDateMask);
    f.Column(QStringLiteral("Category"), QStringLiteral("Category"), 68, 90);
    f.Column(QStringLiteral("Mob Code"), QStringLiteral("MobCode"), 161, 60);
    f.Column(QStringLiteral("Description"), QStringLiteral("Group"), 224, 170);
    f.Column(QStringLiteral("Deaths"), QStringLiteral("Deaths"), 397, 50, true, QStringLiteral("#####"));
    Label(f.ColHead, QStringLiteral("lblCause"), QStringLiteral("Cause"), 455, 250);
    DeathCauses(f, 455, 250);
    f.Totals(QStringLiteral("Deaths"), QStringLiteral("SUM(Deaths)"), 397, 50, QStringLiteral("#####"));
    f.Run(subtitle, sql);
}

// Lists the kills for use by employee or by business unit. Its SQL already limits the dates and
// sets the order, so Generate adds nothing to it.
void ShowKillForUseListing(const QString& subtitle, const QString& sql, bool byEmployee, bool full)
{
    TLSNumbersListing f(QStringLiteral("qrep_RationsForm"), QStringLiteral("Livestock Kill For Use Report : "), false);
    // Run switches the detail band on or off by this, so a summary prints no rows.
    f.DetailRows = full;
    if (byEmployee) {
        f.DisableBusinessUnitGrouping();
        f.SetGroups({{QStringLiteral("EmployeeDisplay"), QStringLiteral("Employee: ")}});
    } else {
        f.SetGroups({{QStringLiteral("ChildName"), QStringLiteral("Business Unit :")}});
    }
    // A summary shows each group by its footer alone: the header keeps its place but prints nothing.
    if (!full) {
        // Has to follow SetGroups, which sets the header's height to 20 and creates the two
        // elements looked up here by the header's name plus "Title" and "Value".
        f.ProjectHeader->Height = 1;
        for (const char* part : {"Title", "Value"})
            if (TQRPrintable* element = f.ProjectHeader->FindElement(f.ProjectHeader->Name + QLatin1String(part)))
                element->Enabled = false;
    }
    f.Column(QStringLiteral("Date"), QStringLiteral("TheDate"), 0, 65, false, ReportDateMask);
    f.Column(QStringLiteral("Mob Code"), QStringLiteral("MobCode"), 68, 70);
    f.Column(QStringLiteral("Description"), QStringLiteral("NickName"), 141, 150);
    f.Column(QStringLiteral("Number"), QStringLiteral("NumberOfDeaths"), 294, 50, true, QStringLiteral("#####;-#####;0"));
    // Grouped by employee, the header already says who the kills were for, so the purpose and
    // employee columns are left out.
    if (!byEmployee) {
        f.Column(QStringLiteral("Purpose"), QStringLiteral("Purpose"), 352, 70);
        f.Column(QStringLiteral("Employee"), QStringLiteral("EmployeeDisplay"), 425, 200);
    }
    f.Totals(QStringLiteral("NumberOfDeaths"), QStringLiteral("SUM(NumberOfDeaths)"), 294, 50, QStringLiteral("#####;-#####;0"));
    // The separator carries the grouping into the preview title, between the caption and the
    // dates.
    f.Run(subtitle, sql, byEmployee ? QStringLiteral(" Listed by Employee ") : QStringLiteral(" Listed by Business Unit "));
}

// --- the selector ---------------------------------------------------------------------------------------------

TLSNumbersRepForm::TLSNumbersRepForm(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("LSNumbersRepForm"))
{
    SetCaption(QStringLiteral("Livestock Numbers Reports"));
    AreaKind = 3;
    // The combo box is filled from Items in the same order, so its index is also an index into
    // Items; ChosenReport depends on that.
    Items = LSNumbersReportItems();
    cbReportList->Items().Clear();
    for (const TLSNumbersReportItem& item : Items)
        cbReportList->Items().Add(item.Caption);
    cbReportList->SetDropDownCount(Items.size());
    cbReportList->SetItemIndex(0);
    // Reports between two dates.
    GrpReportDateType->SetItemIndex(1);
    GrpReportDateType->SetVisible(false);
    grpYearSelection->SetVisible(false);
    grpDateSelection->SetVisible(true);
    grpDateSelection->SetText(QStringLiteral("Step &4 : Date Selection "));
    // The date panel stacks its boxes to fit the group.
    DatePanel1->SetBounds(4, 17, 170, 180);
    FullorSummary->SetText(QStringLiteral("Step &5 : Select Report Style"));
    FullorSummary->Items().Clear();
    FullorSummary->Items().AddStrings(QStringList{QStringLiteral("Full detailed report"), QStringLiteral("Summary report only")});
    FullorSummary->SetItemIndex(0);
    // The base class's handler is saved and called after the new one; replacing it outright would
    // lose whatever the base does when the report changes.
    const TNotifyEvent baseChange = cbReportList->OnChange;
    cbReportList->OnChange = [this, baseChange](TObject* sender) {
        ReportChange();
        if (baseChange)
            baseChange(sender);
    };
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
    // The first item was selected before the handler was attached, so the description and the
    // visible groups are set here by hand.
    ReportChange();
}

// Translates the combo box index into a report number. It returns -1 when nothing is selected,
// which matches none of the tests in ReportChange and gives an empty description.
int TLSNumbersRepForm::ChosenReport() const
{
    const int index = cbReportList->ItemIndex();
    return index >= 0 && index < Items.size() ? Items[index].Report : -1;
}

// Adjusts the form to the chosen report. It only shows and hides, so a hidden box keeps its
// setting.
void TLSNumbersRepForm::ReportChange()
{
    const int report = ChosenReport();
    grpSelect_2->SetVisible(report != 9 && report != 6);
    // Report 9 adds up losses over all time, so there are no dates to choose.
    grpDateSelection->SetVisible(report != 9);
    // Only these four reports read the full or summary choice in Generate; the others print the
    // same whatever is selected.
    FullorSummary->SetVisible(report == 0 || report == 9 || report == 14 || report == 15);
    TheStory->SetCaption(LSNumbersReportDescription(report));
}

void TLSNumbersRepForm::RefreshLists(bool reloadAreas, bool reloadItems)
{
    T_ReportSelector::RefreshLists(reloadAreas, reloadItems);
    // The base class fills its lists first, then the items are replaced by the livestock
    // categories. When only the areas are reloaded the category list is left alone.
    if (reloadItems)
        FillCategoryList(AvailableItems, true, 0);
}

void TLSNumbersRepForm::btDoItClick()
{
    // Ignores a second click while a report is still running, so that one is not started on top of
    // the other.
    if (ReportIsRunning)
        return;
    T_ReportSelector::btDoItClick();
    Generate(ChosenReport());
}

// Turns a report number into its query and listing. The selection is read once at the top, then
// each case builds its SQL, adds the period, sets the order and prints.
void TLSNumbersRepForm::Generate(int report)
{
    // Gives the standard layouts the same ClearFooterLines treatment that the TLSNumbersListing
    // constructor applies to its own pages.
    const TStandardReportBeforePrint ClearFooter = [](TQuickRep* qr, bool&) { ClearFooterLines(*qr); };
    PushBusyCursor();
    // The guard restores the cursor on each of the returns below and also when a query or the
    // preview throws.
    const auto done = qScopeGuard([] { ResetBusyCursor(); });
    GetSelections();
    const bool full = FullorSummary->ItemIndex() == 0;
    // The losses balance covers all time: it reads no dates.
    if (report == 9) {
        // Limited to the current client by the SQL itself, and left before the date panel is read.
        RunStandardReport(QStringLiteral("qrep_alllosses"), QString(), LSLossesBalanceSQL(CurrentClientID()), QStringLiteral("9999"), full, 0, QString(),
                          QString(), QString(), ClearFooter);
        return;
    }
    const TDateTime from = DatePanel1->FromDate();
    const TDateTime to = DatePanel1->ToDate();
    const QString subtitle = QStringLiteral(" ") + QStringLiteral("Between %1 and %2").arg(DateToStr(from), DateToStr(to));
    // Both end dates are included. The column is a parameter because some callers name it with its
    // table and others by the bare name.
    const auto dates = [&](const QString& column) {
        return QStringLiteral("(%1 >= %2) AND (%1 <=%3)").arg(column, DateToSQLStr(false, from), DateToSQLStr(false, to));
    };
    // Takes the text by value, so the caller's sql stays as it was and a sorted copy is returned.
    const auto ordered = [](QString sql, const QString& fields) {
        SetSQLSortOrder(sql, fields, QString());
        return sql;
    };
    QString sql;
    switch (report) {
    case 0:
        sql = LSAuditTrailSQL();
        SetSQLSortOrder(sql, QString(), QString());
        InsertSQLWhere(sql, dates(QStringLiteral("LS_MobStats.TheDate")));
        RunStandardReport(QStringLiteral("qrep_AuditTrail"), QStringLiteral("Farm;Pdk;Category"),
                          ordered(sql, QStringLiteral("Category;MobCode;TheDate;JobNo")), QStringLiteral("9999"), full, srfAreaAndItem,
                          QStringLiteral("All Number Changes :") + subtitle, QString(), QString(), ClearFooter);
        return;
    case 1:
    case 2:
        sql = LSAuditTrailSQL();
        SetSQLSortOrder(sql, QString(), QString());
        // The audit trail mixes all kinds of movement, so this keeps only the rows with deaths. A
        // row where Deaths is NULL drops out as well, since NULL <> 0 is not true.
        InsertSQLWhere(sql, QStringLiteral("(Deaths <> 0) AND ") + dates(QStringLiteral("TheDate")));
        if (report == 1)
            ShowDeathsListingByMob(subtitle, ordered(sql, QStringLiteral("Category;MobCode;TheDate;JobNo")));
        else
            ShowDeathsListingByPaddock(subtitle, ordered(sql, QStringLiteral("Farm;Pdk;Category;MobCode;TheDate;JobNo")));
        return;
    case 3:
    case 4:
    case 5:
    case 10:
    case 11:
    case 12: {
        const bool group = report >= 10;
        sql = LSSalesSQL(group);
        InsertSQLWhere(sql, dates(QStringLiteral("TheDate")));
        // Maps both sets of three onto the same listings: 3 and 10 become 0 (category), 4 and 11
        // become 1 (paddock), 5 and 12 become 2 (class). Only the view and the titles differ
        // between sales and transfers.
        const int kind = (report >= 10 ? report - 10 : report - 3);
        if (kind == 0)
            ShowSalesListing(subtitle, sql, group);
        else if (kind == 1)
            ShowSalesListingByPaddock(subtitle, ordered(sql, QStringLiteral("Farm;PdkId;TheDate;JobNo;MobId")), group);
        else
            ShowSalesListingByClass(subtitle, ordered(sql, QStringLiteral("Category;SaleGroup;className;TheDate;JobNo;MobId;PdkId")), group);
        return;
    }
    case 6:
    case 13:
        // LSPurchasesSQL already has a WHERE of its own, so the dates narrow the purchases or
        // transfers it picked.
        sql = LSPurchasesSQL(report == 13);
        SetSQLSortOrder(sql, QString(), QString());
        InsertSQLWhere(sql, dates(QStringLiteral("LS_MobStats.TheDate")));
        ShowPurchasesListing(subtitle, ordered(sql, QStringLiteral("Category;MobCode;TheDate;JobNo")), report == 13);
        return;
    case 7:
    case 8:
        sql = LSAuditTrailSQL();
        SetSQLSortOrder(sql, QString(), QString());
        InsertSQLWhere(sql, QStringLiteral("(Losses <> 0) AND ") + dates(QStringLiteral("TheDate")));
        // The same rows go two ways: by mob through the listing built here, by paddock through a
        // standard layout. The layout is passed true for full because the style box is hidden for
        // these reports.
        if (report == 7)
            ShowLossesListing(subtitle, ordered(sql, QStringLiteral("Category;MobCode;Farm;Pdk;TheDate;JobNo")), true);
        else
            RunStandardReport(QStringLiteral("qrep_losses2"), QStringLiteral("Farm;Pdk;Category"),
                              ordered(sql, QStringLiteral("Farm;Pdk;Category;MobCode;TheDate;JobNo")), QStringLiteral("9999"), true, srfAreaAndItem,
                              QStringLiteral("Recorded Losses :") + subtitle, QString(), QString(), ClearFooter);
        return;
    default:
        // Reports 14 and 15 arrive here. The dates go into the SQL builder directly because each
        // half of its union needs them in its own WHERE.
        ShowKillForUseListing(subtitle, LSKillForUseSQL(from, to, report == 15), report == 15, full);
        return;
    }
}

// Opens the selector for a number below 1, and otherwise prints that report without showing the
// form. Report 0 therefore cannot be printed directly, only chosen in the selector.
void ShowLivestockNumbersReports(int report)
{
    std::unique_ptr<TLSNumbersRepForm> form;
    try {
        OpenDatabases();
        form = std::make_unique<TLSNumbersRepForm>();
    } catch (const EAbort&) {
        // EAbort is the silent way to cancel, so it goes on to the caller without a message; its
        // handler has to come before the general one. Other errors while opening the databases or
        // building the form are shown and end the call.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ShowLivestockNumbersReports"));
        return;
    }
    if (report < 1) {
        form->ShowModal();
        return;
    }
    // The form is never shown on this path, so its lists are filled by hand before the selections
    // are read from them.
    form->RefreshLists(true, true);
    // Searches by report number because the list can be shorter for some set-ups. A number that is
    // not offered, such as 15 without notices, prints nothing.
    for (int i = 0; i < form->Items.size(); ++i)
        if (form->Items[i].Report == report) {
            form->cbReportList->SetItemIndex(i);
            // Called directly so that the form matches the report even if setting the index from
            // code raises no change event.
            form->ReportChange();
            form->Generate(report);
            return;
        }
}
