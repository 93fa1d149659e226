/*
 * Lets the user pick a wool report, the shearings or super summaries it covers and its options,
 * then hands these to the matching report function. Each change of report rebuilds the second list
 * from the database and keeps the ID of each row in FIDs at the same position. Generate turns the
 * selected rows into IDs through ChosenIDs and dispatches on the position in the report list. That
 * position is read as a TWoolReport value, so the enum, the names and the switch have to agree.
 */
#include "Livestock/Reports/WoolReportSelect.h"

#include "Livestock/Reports/WoolMobGroups.h"
#include "Livestock/Reports/WoolReports.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// The values are positions in lbReports, counted from 0, so their order must be that of
// ReportNames. A report inserted in one and not the other would make later entries run their
// neighbour's report.
enum TWoolReport { wrCuts, wrGroups, wrMobTests, wrLots, wrFleeces, wrSales, wrUnsold, wrSummary, wrSuperSummary, wrBales };
const char* const ReportNames[] = {"Mob Wool Cuts and Prices Report",
                                   "Mob Wool Groups Report",
                                   "Mob Wool Test Results Report",
                                   "Wool Lots Test Results and Prices Report",
                                   "Fleeces, Pieces, Bellies,Lambs and Oddments Ratios...",
                                   "Wool Sales Listing Report",
                                   "Unsold Wool Lots Report",
                                   "Wool Summary Report",
                                   "Wool Super Summary Report",
                                   "Wool Bales Report"};

} // namespace

// Builds the controls, then wires the handlers, and only then picks the first report. ReportClick
// needs both lists and the option boxes to exist, as it reads and writes them all.
Trep_SelectShearing::Trep_SelectShearing(TComponent* owner) : TForm(owner, QStringLiteral("rep_SelectShearing"))
{
    SetCaption(QStringLiteral("Wool Reports..."));
    SetDialogLook(*this, 620, 400);
    auto* step1 = new TLabel(this, QStringLiteral("lbStep1"), QStringLiteral("Step 1. Select a Report ..."));
    step1->SetBounds(8, 8, 290, 16);
    lbReports = new TListBox(this, QStringLiteral("lbReports"));
    lbReports->SetBounds(8, 26, 290, 220);
    for (const char* name : ReportNames)
        lbReports->Items().Add(QLatin1String(name));
    step1->SetFocusControl(lbReports);
    // Kept as a member, unlike the first step's label, because ReportClick changes its caption
    // between shearings and super summaries.
    lbStep2 = new TLabel(this, QStringLiteral("lbStep2"), QStringLiteral("Step 2. Select Shearings to include ..."));
    lbStep2->SetBounds(310, 8, 300, 16);
    lbShearings = new TListBox(this, QStringLiteral("lbShearings"));
    lbShearings->SetBounds(310, 26, 300, 220);
    lbShearings->SetMultiSelect(true);
    lbStep2->SetFocusControl(lbShearings);
    btnAll = new TButton(this, QStringLiteral("btnAll"), QStringLiteral("Select &All"));
    btnAll->SetBounds(310, 252, 90, 25);
    btnNone = new TButton(this, QStringLiteral("btnNone"), QStringLiteral("Select &None"));
    btnNone->SetBounds(406, 252, 90, 25);
    cbSummaryOnly = new TCheckBox(this, QStringLiteral("cbSummaryOnly"), QStringLiteral("&Summary Report Only"));
    cbSummaryOnly->SetBounds(8, 256, 200, 20);
    cbExcludeCrutching = new TCheckBox(this, QStringLiteral("cbExcludeCrutching"), QStringLiteral("Exclude Crutching Tallies"));
    cbExcludeCrutching->SetBounds(8, 280, 200, 20);
    cbGroupShearings = new TCheckBox(this, QStringLiteral("cbGroupShearings"), QStringLiteral("Group Shearings"));
    cbGroupShearings->SetBounds(8, 304, 200, 20);
    btnGenerate = new TButton(this, QStringLiteral("btnGenerate"), QStringLiteral("&Generate Report"));
    btnGenerate->SetBounds(410, 366, 110, 25);
    btnGenerate->SetDefault(true);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(530, 366, 80, 25);
    btnClose->SetModalResult(mrCancel);
    btnClose->SetCancel(true);
    lbReports->OnClick = [this](TObject*) { ReportClick(); };
    btnAll->OnClick = [this](TObject*) {
        for (int i = 0; i < lbShearings->Count(); ++i)
            lbShearings->SetSelected(i, true);
    };
    btnNone->OnClick = [this](TObject*) {
        for (int i = 0; i < lbShearings->Count(); ++i)
            lbShearings->SetSelected(i, false);
    };
    btnGenerate->OnClick = [this](TObject*) { Generate(); };
    lbReports->SetItemIndex(0);
    // Called directly so that the shearings are filled and the options match the first report
    // before the dialog is shown.
    ReportClick();
    DoCreate();
}

// Rebuilds the second list for the report picked. The first selected position is noted before the
// list is cleared and selected again afterwards, so with rows 2 and 4 selected only row 2 is
// selected after the refill.
void Trep_SelectShearing::ReportClick()
{
    int firstSelected = -1;
    for (int i = 0; i < lbShearings->Count() && firstSelected < 0; ++i)
        if (lbShearings->Selected(i))
            firstSelected = i;
    // With no report selected the index is -1, which is taken as the first report.
    const int report = std::max(0, lbReports->ItemIndex());
    cbExcludeCrutching->SetVisible(report == wrCuts);
    cbGroupShearings->SetVisible(report == wrCuts);
    if (report == wrFleeces)
        cbSummaryOnly->SetChecked(false);
    // The fleeces report takes no summary option, so the box is cleared as well as disabled;
    // otherwise a greyed tick would remain.
    cbSummaryOnly->SetEnabled(report != wrFleeces);
    lbShearings->Items().Clear();
    // Cleared together with the list, since row i of the list and FIDs[i] must describe the same
    // entry.
    FIDs.clear();
    QString sql, text = QStringLiteral("Name");
    if (report == wrSuperSummary) {
        lbStep2->SetCaption(QStringLiteral("Step 2. Select Super Summaries to include ..."));
        sql = QStringLiteral("SELECT * FROM LS_WoolSummaries WHERE IsSuperSummary = True ORDER BY SummaryName");
        text = QStringLiteral("SummaryName");
    } else {
        lbStep2->SetCaption(QStringLiteral("Step 2. Select Shearings to include ..."));
        // The groups report offers just the shearings that have wool records of a listed mob.
        // DISTINCT reduces the many records of a shearing to one row, and StartDate is among the
        // columns because the rows are sorted by it.
        sql = report == wrGroups ? QStringLiteral("SELECT DISTINCT LS_WoolRecs.ShearingID, LS_Shearings.[Name], LS_Shearings.StartDate FROM (LS_WoolRecs "
                                                  "INNER JOIN LS_Shearings ON LS_WoolRecs.ShearingID = LS_Shearings.ShearingID) INNER JOIN LS_MobsList ON "
                                                  "LS_WoolRecs.MobID = LS_MobsList.MobID ORDER BY LS_Shearings.StartDate DESC")
                                 : QStringLiteral("SELECT * FROM LS_Shearings ORDER BY StartDate DESC");
    }
    auto q = OpenQuery(sql, {}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        lbShearings->Items().Add(q->FieldByName(text)->AsString());
        FIDs.push_back(q->FieldByName("ShearingID")->AsInteger());
    }
    // A kept position beyond the new list falls back to the first row: position 7 in a list of 5
    // selects row 0. An empty list selects nothing.
    if (lbShearings->Count() > 0)
        lbShearings->SetSelected(firstSelected >= 0 && firstSelected < lbShearings->Count() ? firstSelected : 0, true);
}

// Collects two lists in one pass, the selected IDs and all IDs, and returns the second when the
// first is empty. With FIDs 12, 0, 9 and just the middle row selected, the 0 is skipped, nothing
// counts as selected, and the result is 12 and 9.
QStringList Trep_SelectShearing::ChosenIDs() const
{
    QStringList ids, all;
    for (int i = 0; i < lbShearings->Count() && i < int(FIDs.size()); ++i) {
        if (FIDs[i] == 0)
            continue;
        all << QString::number(FIDs[i]);
        if (lbShearings->Selected(i))
            ids << QString::number(FIDs[i]);
    }
    return ids.isEmpty() ? all : ids;
}

void Trep_SelectShearing::Generate()
{
    const int report = std::max(0, lbReports->ItemIndex());
    const QStringList ids = ChosenIDs();
    // As no selection means all entries, this is reached just when the list holds no entry with a
    // nonzero ID.
    if (ids.isEmpty()) {
        ShowInfoMessage(QStringLiteral("Wool Reports"), QStringLiteral("Please Note"),
                        report == wrSuperSummary ? QStringLiteral("Please select some Summaries before continuing")
                                                 : QStringLiteral("Please select some Shearings before continuing"));
        return;
    }
    const bool summary = cbSummaryOnly->Checked();
    switch (report) {
    case wrCuts:
        RunMobWoolCutsReport(ids, summary, cbExcludeCrutching->Checked(), cbGroupShearings->Checked());
        break;
    case wrGroups:
        // Opens the group dialog instead of a report; the report follows from there.
        ShowWoolMobGroups(ids, summary);
        break;
    case wrMobTests:
        RunMobWoolTestsReport(ids, summary);
        break;
    case wrLots:
        RunWoolLotsReport(ids, summary);
        break;
    case wrFleeces:
        RunFleecesPiecesReport(ids);
        break;
    case wrSales:
        RunWoolSalesReport(ids, summary);
        break;
    case wrUnsold:
        RunUnsoldWoolReport(ids, summary);
        break;
    // Both summaries share one function; the flag tells it which rows of LS_WoolSummaries the IDs
    // belong to.
    case wrSummary:
    case wrSuperSummary:
        RunWoolSummaryReport(ids, summary, report == wrSuperSummary);
        break;
    default:
        RunWoolBalesReport(ids, summary);
    }
}

void ShowWoolReports()
{
    // The form has no owner and lives on the stack, so it is destroyed when the modal loop ends.
    Trep_SelectShearing form(nullptr);
    form.ShowModal();
}
