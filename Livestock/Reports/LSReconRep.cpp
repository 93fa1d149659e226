/*
 * Prints the stock on hand on one date, totalled by mob, sex, category and farm. The selector's
 * button collects the user's choices, then passes the query text, the style and the date to a
 * report form that lives only as long as its preview. The SQL holds neither date nor choices:
 * CategoryNumbersRowCounts rejects unwanted rows as the query is read. The query's sort order has
 * to match the nesting of the groups set up in the constructor.
 */
#include "Livestock/Reports/LSReconRep.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Reports/LSReportBands.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsLivestock.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "Reports/StockingCalcs.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <cmath>

using namespace LSReportBands;

namespace {

const QString TallyMask = QStringLiteral("######");

// The two sums of a footer: livestock units and tallies.
void AddSums(TQRBand* band, const QString& prefix, bool reset)
{
    // Left and width repeat those of the headings in ColHead, so the figures stand under them.
    TQRExpr* units = Expr(band, prefix + QStringLiteral("Units"), QStringLiteral("SUM(DSETally)"), 380, 150, true, TallyMask);
    TQRExpr* tallies = Expr(band, prefix + QStringLiteral("Tallies"), QStringLiteral("SUM(SumOfTally)"), 540, 100, true, QStringLiteral("######"));
    // A group footer starts again from zero after it prints: with farms of 300 and 200, the second
    // footer shows 200, not 500.
    units->ResetAfterPrint = tallies->ResetAfterPrint = reset;
}

// A missing field and a null both give 0, so a stay without an OutDate reaches IsStockedOnDate
// with 0 as its end.
double DateOf(TDataSet* row, const char* field)
{
    TField* f = row->FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

} // namespace

// TheDate and OutDate are in the grouping, so stays with different dates keep separate rows that
// can be tested against the report date. For the units, 50 head at a DSE of 1.5 give 75, and 50
// head at 0 give 50. The test on -99 also drops mobs without a paddock row, since a comparison
// with null is not true.
QString CategoryNumbersSQL()
{
    // GROUP BY has to name each selected column that is not summed, and it repeats the whole sex
    // expression rather than its alias.
    const QString columns = QStringLiteral(
        "LSPaddockList.BusinessUnit, LSPaddockList.ClientID, LSPaddockList.Farm, LSPaddockList.Pdk, ls_stkdpdks.PdkID, ls_mobslist.MobCode, "
        "ls_mobslist.Nickname, ls_stkdpdks.Current, ls_stkdpdks.TheDate, ls_stkdpdks.OutDate, LS_Categories.Category, "
        "IIf([Sex]='M',[Males],IIf([Sex]='F',[Females],IIf([Sex]='N',[Neuter],'Mixed'))), ls_mobslist.Sex");
    return QStringLiteral("SELECT LSPaddockList.BusinessUnit, LSPaddockList.ClientID, LSPaddockList.Farm, LSPaddockList.Pdk, ls_stkdpdks.PdkID, "
                          "ls_mobslist.MobCode, ls_mobslist.Nickname, ls_stkdpdks.Current, ls_stkdpdks.TheDate, Sum(ls_stkdpdks.Tally) AS SumOfTally, "
                          "ls_stkdpdks.OutDate, LS_Categories.Category, IIf([Sex]='M',[Males],IIf([Sex]='F',[Females],IIf([Sex]='N',[Neuter],'Mixed'))) "
                          "AS [SexName], Sum([Tally]*IIf([DSE]=0,1,[DSE])) AS [DSETally], ls_mobslist.Sex\n"
                          "FROM ((ls_stkdpdks RIGHT JOIN ls_mobslist ON ls_stkdpdks.MobID = ls_mobslist.MobID) INNER JOIN LS_Categories ON "
                          "ls_mobslist.CatID = LS_Categories.CatID) LEFT JOIN LSPaddockList ON ls_stkdpdks.PdkID = LSPaddockList.PDkID\n"
                          "WHERE (ls_stkdpdks.PdkID <> -99)\n"
                          "GROUP BY ")
           + columns + QStringLiteral("\nORDER BY LSPaddockList.Farm, LS_Categories.Category, ls_mobslist.Sex, ls_mobslist.MobCode");
}

bool CategoryNumbersRowCounts(TDataSet* row, TDateTime reportDate, TDateTime lastDiaryDate)
{
    if (!RecordMatchesAreaAndItem(row, QStringLiteral("Farm;Pdk;Category")))
        return false;
    TField* current = row->FindField(QStringLiteral("Current"));
    return IsStockedOnDate(current && !current->IsNull() && current->AsBoolean(), DateOf(row, "TheDate"), DateOf(row, "OutDate"), reportDate,
                           lastDiaryDate);
}

// Refits bands that the base form already has: ProjectHeader groups farms, QRGroup2 categories and
// PdkGroup, despite its name, sexes. The mob group is added here.
TLS_ReconRep::TLS_ReconRep(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("LS_ReconRep"))
{
    SetCaption(QStringLiteral("Livestock Reconciliation Report"));
    QR.Font.Size = 9;
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavLocalDBName);

    ColHead->Height = 20;
    ColHead->Font().Bold = true;
    // These lefts and widths recur in AddSums, the mob footer and the detail band, so moving a
    // column means changing all of them.
    lblMobCode = Label(ColHead, QStringLiteral("lblMobCode"), QStringLiteral("Mob Code"), 20, 100);
    lblCommonName = Label(ColHead, QStringLiteral("lblCommonName"), QStringLiteral("Common Name"), 125, 250);
    Label(ColHead, QStringLiteral("lblUnits"), QStringLiteral("Livestock Unit Equivalents"), 380, 150, true);
    Label(ColHead, QStringLiteral("lblTallies"), QStringLiteral("Tallies"), 540, 100, true);

    // Farm, category and sex groups on the base's group bands, the mob group inside them.
    ProjectHeader->Expression = QStringLiteral("Qry.Farm");
    ProjectHeader->Enabled = true;
    ProjectHeader->Height = 20;
    Label(ProjectHeader, QStringLiteral("lblFarmTitle"), QStringLiteral("Farm : "), 0, 60);
    Field(ProjectHeader, QStringLiteral("dbFarm"), QStringLiteral("Farm"), 65, 400);
    ProjectFooter->Enabled = true;
    ProjectFooter->Height = 20;
    ProjectFooter->Frame.DrawTop = true;
    ProjectFooter->Font().Bold = true;
    Field(ProjectFooter, QStringLiteral("dbFarmTotal"), QStringLiteral("Farm"), 0, 370);
    AddSums(ProjectFooter, QStringLiteral("exFarm"), true);

    QRGroup2->Expression = QStringLiteral("Qry.Category");
    QRGroup2->Height = 20;
    Label(QRGroup2, QStringLiteral("lblCategoryTitle"), QStringLiteral("Category: "), 10, 70);
    Field(QRGroup2, QStringLiteral("dbCategory"), QStringLiteral("Category"), 85, 400);
    Footer->Height = 20;
    QRLabel23->Enabled = false;
    Field(Footer, QStringLiteral("dbCategoryTotal"), QStringLiteral("Category"), 10, 360);
    AddSums(Footer, QStringLiteral("exCategory"), true);

    PdkGroup->Expression = QStringLiteral("Qry.SexName");
    PdkGroup->Height = 18;
    QRLabel22->Enabled = false;
    Field(PdkGroup, QStringLiteral("dbSexName"), QStringLiteral("SexName"), 15, 300);
    PdkFooter->Height = 18;
    QRLabel21->Left = 15;
    QRLabel21->AutoSize = false;
    QRLabel21->Width = 60;
    Field(PdkFooter, QStringLiteral("dbSexTotal"), QStringLiteral("SexName"), 80, 290);
    AddSums(PdkFooter, QStringLiteral("exSex"), true);

    MobFooter = QR.AddBand(rbGroupFooter, QStringLiteral("MobFooter"));
    MobFooter->Height = 17;
    MobGroup = QR.AddGroup(QStringLiteral("MobGroup"), QStringLiteral("Qry.MobCode"), MobFooter);
    // The group header takes no space; a mob's code, name and totals print in its footer.
    MobGroup->Height = 0;
    Field(MobFooter, QStringLiteral("dbMobTotalCode"), QStringLiteral("MobCode"), 20, 100);
    Field(MobFooter, QStringLiteral("dbMobTotalName"), QStringLiteral("Nickname"), 125, 250);
    AddSums(MobFooter, QStringLiteral("exMob"), true);

    Details->Height = 17;
    Field(Details, QStringLiteral("dbPdk"), QStringLiteral("Pdk"), 30, 90);
    Field(Details, QStringLiteral("dbNickname"), QStringLiteral("Nickname"), 125, 250);
    Field(Details, QStringLiteral("dbDSETally"), QStringLiteral("DSETally"), 380, 150, true, TallyMask);
    Field(Details, QStringLiteral("dbSumOfTally"), QStringLiteral("SumOfTally"), 540, 100, true);
    Details->Font().Color = Qt::darkGray;

    GroupBusinessUnitFooter->Height = 20;
    AddSums(GroupBusinessUnitFooter, QStringLiteral("exBusinessUnit"), true);
    Summary->Height = 20;
    Total->SetCaption(QStringLiteral("Totals :"));
    // The summary closes the report, so its sums run on without a reset.
    AddSums(Summary, QStringLiteral("exReport"), false);
    ClearFooterLines(QR);
    DoCreate();
}

// MobFooter is not switched here, so the summary style still prints a total line for each mob.
void TLS_ReconRep::SetShowMobLines(bool show)
{
    Details->Enabled = show;
    MobGroup->Height = 0;
    lblMobCode->Enabled = show;
    lblCommonName->Enabled = show;
}

void TLS_ReconRep::Run(const QString& sql, TDateTime reportDate)
{
    // Drops the time of day, so 45000.75 becomes 45000 and the row test gets a whole day.
    ReportDate = std::floor(double(reportDate));
    TDateTime last = 0;
    // Called for the date it puts in last; the returned answer is not used.
    IsBeforeLastDiaryDate(last, ReportDate);
    LastDiaryDate = last;
    const QString title = QStringLiteral("%1 as at %2").arg(Caption(), DateToStr(ReportDate));
    Qry->Close();
    Qry->SetSQLText(sql);
    // The filter reads ReportDate and LastDiaryDate while the query is read, so both are set
    // before the preview starts.
    PreviewListing(*this, title, [this](TDataSet* d, bool& accept) { accept = CategoryNumbersRowCounts(d, ReportDate, LastDiaryDate); });
}

// The style has to be set before Run, which opens the query and shows the preview.
void RunCategoryNumbersReport(const QString& sql, bool showMobLines, TDateTime reportDate)
{
    TLS_ReconRep form(nullptr);
    form.SetShowMobLines(showMobLines);
    form.Run(sql, reportDate);
}

TLS_ReconReps::TLS_ReconReps(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("LS_ReconReps"))
{
    SetCaption(QStringLiteral("Livestock Reconciliation Reports"));
    AreaKind = 3;
    cbReportList->Items().Clear();
    cbReportList->Items().Add(QStringLiteral("Category Numbers Listing : Grouped by Farm"));
    cbReportList->SetItemIndex(0);
    TheStory->SetCaption(QStringLiteral("This report lists the numbers of livestock on the farms on the report date, by farm, category, sex and mob."));
    // The stock on hand on one day: the end date of the panel.
    GrpReportDateType->SetItemIndex(1);
    // The choice is fixed above and then hidden along with the year box, which leaves the date
    // panel for the user to set.
    GrpReportDateType->SetVisible(false);
    grpYearSelection->SetVisible(false);
    grpDateSelection->SetVisible(true);
    grpDateSelection->SetText(QStringLiteral("Step &4 : Report Date (the end date) "));
    DatePanel1->SetBounds(4, 17, 170, 180);
    FullorSummary->SetText(QStringLiteral("Step &5 : Select Report Style"));
    FullorSummary->Items().Clear();
    // The order matters: btDoItClick takes index 0 as the full report and any other index as the
    // summary.
    FullorSummary->Items().AddStrings(QStringList{QStringLiteral("Full detailed report"), QStringLiteral("Summary report only")});
    FullorSummary->SetItemIndex(0);
    FullorSummary->SetVisible(true);
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
}

void TLS_ReconReps::RefreshLists(bool reloadAreas, bool reloadItems)
{
    // The base refresh runs first, so the categories filled in below are what AvailableItems ends
    // up with.
    T_ReportSelector::RefreshLists(reloadAreas, reloadItems);
    if (reloadItems)
        FillCategoryList(AvailableItems, true, 0);
}

void TLS_ReconReps::btDoItClick()
{
    if (ReportIsRunning)
        return;
    T_ReportSelector::btDoItClick();
    PushBusyCursor();
    // The guard resets the cursor on each way out, also when the report throws.
    const auto done = qScopeGuard([] { ResetBusyCursor(); });
    // Has to come before the report, since the row filter compares each row with these choices.
    GetSelections();
    RunCategoryNumbersReport(CategoryNumbersSQL(), FullorSummary->ItemIndex() == 0, DatePanel1->ToDate());
}

void ShowReconciliationReports()
{
    // The databases are opened before the selector is built.
    OpenDatabases();
    TLS_ReconReps form;
    form.ShowModal();
}
