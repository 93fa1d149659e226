// "Paddock Recommendations": recommendation jobs printed as advice sheets, one job or every job of a
// date span, with the dialogs that choose what they show.

#include "Cropping/Reports/PdkYearRecRpt.h"

#include "Shared/CropAreas/JobNotes.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// One row ties a report option to its stored setting key, the name and caption of its check box,
// and the member it fills. The pointer to member lets one loop read or write any option without
// naming its field.
struct TRecRptOptionKey {
    const char* Key;
    bool TRecommendationReportOptions::*Member;
    const char* Name;
    const char* Caption;
};

// Load, Save and both dialogs work from these rows, and box order follows row order. The dialogs
// pick boxes by index 0 to 5, so a moved or inserted row must be matched there. The Key texts are
// the names under which users' choices are stored; changing the spelling of one would leave the
// saved choices unread.
const TRecRptOptionKey RecRptOptionKeys[] = {
    {"RepPdkRexActives", &TRecommendationReportOptions::ChemActives, "cbxChemActives", "Display Chemical Active Ingredients?"},
    {"RepPdkRexTotalWater", &TRecommendationReportOptions::TotalWater, "cbxTotalWater", "Display Total Water Required?"},
    {"RepPdkRexChemTargets", &TRecommendationReportOptions::ChemTargets, "cbxChemTargets", "Display Chemical Targets? "},
    {"RepPdkRexConatctInfo", &TRecommendationReportOptions::ContactInfo, "cbxClientContactInfo", "Display Client Contact Details?"},
    {"RepPdkRexTimingInfo", &TRecommendationReportOptions::TimingInfo, "cbxJobTimingInfo", "Display Job Timing Information?"},
    {"RepPdkRexReportLogo", &TRecommendationReportOptions::ReportLogo, "cbxReportLogo", "Display  Report Logo?"},
};

// A column the current dataset does not have reads as empty text. That lets one routine serve
// several queries with different columns, but a mistyped field name shows up as a blank on the
// sheet and not as an error.
QString RecRptText(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

// The six option boxes of a dialog, loaded from the user's options; the logo only while report logos
// are in use.
QList<TCheckBox*> RecRptOptionBoxes(QWidget* parent, int left, int top)
{
    const TRecommendationReportOptions options = TRecommendationReportOptions::Load();
    QList<TCheckBox*> boxes;
    for (const TRecRptOptionKey& k : RecRptOptionKeys) {
        auto* box = new TCheckBox(parent, QString::fromLatin1(k.Name), QString::fromLatin1(k.Caption));
        box->SetBounds(left, top, 250, 20);
        box->SetChecked(options.*k.Member);
        // The rows step by 22 for boxes 20 high; the page-break box of the date dialog is placed
        // with the same step.
        top += 22;
        boxes << box;
    }
    // The logo box is found as the last one, so its row must stay last in the table. Disabling it
    // leaves its tick alone: RecRptOptionsOf still reads the box, and the user's stored choice
    // survives a save while logos are out of use.
    boxes.last()->SetEnabled(GetConfigBoolean(clSystem, QStringLiteral("ReportLogo"), false));
    return boxes;
}

// Box i is paired with table row i, so the caller must pass the boxes in table order and no more
// of them than there are rows.
TRecommendationReportOptions RecRptOptionsOf(const QList<TCheckBox*>& boxes)
{
    TRecommendationReportOptions o;
    for (int i = 0; i < boxes.size(); ++i)
        o.*RecRptOptionKeys[i].Member = boxes[i]->Checked();
    return o;
}

} // namespace

// The value each member gets on construction is passed as the default, so a user with no stored
// setting gets the struct's own initial choices.
TRecommendationReportOptions TRecommendationReportOptions::Load()
{
    TRecommendationReportOptions o;
    for (const TRecRptOptionKey& k : RecRptOptionKeys)
        o.*k.Member = GetConfigBoolean(clUser, QString::fromLatin1(k.Key), o.*k.Member);
    return o;
}

// Each option is written under the same user-level key that Load reads, so the next dialog opens
// with these choices.
void TRecommendationReportOptions::Save() const
{
    for (const TRecRptOptionKey& k : RecRptOptionKeys)
        SetConfigBoolean(clUser, QString::fromLatin1(k.Key), this->*k.Member);
}

// Works out rate times area, scaled by the band and configuration percentages, with at most one
// decimal. A rate of 2 over 50 area units with a 50% band and 100% configuration gives 2 * 50 * 50
// / 100 * 100 / 100 = 50. A null, zero or negative rate gives empty text, so the column stays
// blank instead of showing 0.
QString TPdkYearRecRpt::TotalQuantityText(const Variant& Rate, double JobArea, double BandPC, double ConfigPC)
{
    if (Rate.isNull() || Rate.toDouble() <= 0)
        return QString();
    return FormatFloat(QStringLiteral("#########0.#"), Rate.toDouble() * JobArea * BandPC / 100 * ConfigPC / 100);
}

// Builds the bands and their print handlers but chooses no records: SetJob or SetDateSpan must set
// the query before it is opened. The options are kept for the handlers, which consult them again
// for each job and line.
TPdkYearRecRpt::TPdkYearRecRpt(TComponent* owner, const TRecommendationReportOptions& Options)
    : T_StdListingForm(owner, QStringLiteral("PdkYearRecRpt")), FOptions(Options)
{
    SetCaption(QStringLiteral("Paddock Recommendations"));
    QR.ReportTitle = Caption();
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    // These inherited bands are switched off and flattened, as the sheet's own headings stand in
    // the job group and its child band.
    for (TQRBand* b : {static_cast<TQRBand*>(Title), ColHead, static_cast<TQRBand*>(PdkGroup), PdkFooter, Summary}) {
        b->Enabled = false;
        b->Height = 0;
    }
    Total->Enabled = false;
    if (!FOptions.ReportLogo) {
        QRReportLogo->Enabled = false;
        QRReportLogoPerPage->Enabled = false;
    }

    // The job: its title, number and the client's contact details.
    QRGroup2->Expression = QStringLiteral("Qry.JobNo");
    // A starting height only; the BeforePrint handler sets it again for each job.
    QRGroup2->Height = 110;
    lblTitle = QRGroup2->AddLabel(QStringLiteral("lblTitle"), Caption(), 0, 2);
    lblTitle->Font().Size = 12;
    lblTitle->Font().Bold = true;
    lblRecNumber = QRGroup2->AddLabel(QStringLiteral("lblRecNumber"), QString(), 0, 24);
    lblTradingName = QRGroup2->AddLabel(QStringLiteral("lblClientTradingName"), QString(), 0, 42);
    lblContact = QRGroup2->AddLabel(QStringLiteral("lblContact"), QString(), 0, 56);
    QRGroup2->AddLabel(QStringLiteral("lblAddressHead"), QStringLiteral("Address:"), 0, 70);
    lblAddress = QRGroup2->AddLabel(QStringLiteral("lblAddress"), QString(), 60, 70);
    lblPhone = QRGroup2->AddLabel(QStringLiteral("lblPhone"), QString(), 0, 84);
    QRGroup2->AddLabel(QStringLiteral("lblEmailHead"), QStringLiteral("Email:"), 0, 98);
    lblEmail = QRGroup2->AddLabel(QStringLiteral("lblEmail"), QString(), 60, 98);
    QRGroup2->BeforePrint = [this](TQRBand* band, bool&) {
        // Must come before the rest of the job prints: it loads the memos that the child band
        // measures, and the area and percentages that the detail lines multiply by.
        JobHeader(Qry->FieldByName(QStringLiteral("JobNo"))->AsInteger());
        // Without contact details the band ends at 40, just below the recommendation number at 24.
        // With them it reaches past the email line at 98.
        band->Height = FOptions.ContactInfo ? 112 : 40;
        for (TQRPrintable* e : {static_cast<TQRPrintable*>(lblTradingName), static_cast<TQRPrintable*>(lblContact), static_cast<TQRPrintable*>(lblAddress),
                                static_cast<TQRPrintable*>(lblPhone), static_cast<TQRPrintable*>(lblEmail), QRGroup2->FindElement(QStringLiteral("lblAddressHead")),
                                QRGroup2->FindElement(QStringLiteral("lblEmailHead"))})
            e->Enabled = FOptions.ContactInfo;
        // Over a date span only the first job carries the report's title.
        lblTitle->Enabled = !(FDateSpan && FPrintedJob);
        FPrintedJob = true;
    };
    // Assigning QR.BeforePrint replaces the handler already there, so the earlier one is captured
    // and called first.
    const auto baseBeforePrint = QR.BeforePrint;
    QR.BeforePrint = [this, baseBeforePrint](TQuickRep* sender, bool& printReport) {
        if (baseBeforePrint)
            baseBeforePrint(sender, printReport);
        // Each run starts with clean marks. If the printed items were kept, a second run of the
        // same report would find every key already present and print no detail lines, and a date
        // span would lose its title.
        FPrintedJob = false;
        FPrintedItems.clear();
    };

    // The job's areas, crops, timing and spray instructions, and the column headings.
    TQRChildBand* areas = QRGroup2->ChildBand();
    areas->Height = 130;
    areas->AddLabel(QStringLiteral("lblFarmPdkHead"), QStringLiteral("Farm / Paddock:"), 0, 2);
    memFarmPdk = areas->Add<TQRMemo>(QStringLiteral("memFarmPdk"));
    // Both memos start as one 14-high line and stretch with their text, so the elements below them
    // have to be placed at print time.
    memFarmPdk->Left = 110; // past the bold "Farm / Paddock:"
    memFarmPdk->Top = 2;
    memFarmPdk->Width = 270;
    memFarmPdk->Height = 14;
    memFarmPdk->AutoStretch = true;
    areas->AddLabel(QStringLiteral("lblCropHead"), QStringLiteral("Crop:"), 400, 2);
    memCrops = areas->Add<TQRMemo>(QStringLiteral("memCrops"));
    memCrops->Left = 440;
    memCrops->Top = 2;
    memCrops->Width = 280;
    memCrops->Height = 14;
    memCrops->AutoStretch = true;
    lblTiming = areas->AddLabel(QStringLiteral("lblTiming"), QString(), 0, 40);
    lblRecheck = areas->AddLabel(QStringLiteral("lblRecheck"), QString(), 300, 40);
    lblCropStage = areas->AddLabel(QStringLiteral("lblCropStage"), QString(), 500, 40);
    lblRecommendations = areas->AddLabel(QStringLiteral("lblRecommendations"), QStringLiteral("RECOMMENDATIONS"), 0, 58);
    lblRecommendations->Font().Bold = true;
    memSpray = areas->Add<TQRMemo>(QStringLiteral("memSpray"));
    memSpray->Left = 0;
    memSpray->Top = 76;
    memSpray->Width = 720;
    memSpray->Height = 14;
    memSpray->AutoStretch = true;
    TQRLabel* advisedHead = areas->AddLabel(QStringLiteral("lblAdvisedHead"), QStringLiteral("Advised Actions"), 0, 110);
    lblRateHead = areas->AddLabel(QStringLiteral("lblRateHead"), QStringLiteral("Rate Information "), 260, 110);
    lblPer100Head = areas->AddLabel(QStringLiteral("lblPer100Head"), QStringLiteral("% of Water"), 370, 110);
    lblCFHead = areas->AddLabel(QStringLiteral("lblCFHead"), QStringLiteral("C.F."), 460, 110);
    TQRLabel* totalQtyHead = areas->AddLabel(QStringLiteral("lblTotalQtyHead"), QStringLiteral("Total Qty"), 500, 110);
    TQRLabel* targetsHead = areas->AddLabel(QStringLiteral("lblTargetsHead"), QStringLiteral("Spray Targets"), 590, 110);
    // The column headings stand under the job's spray instructions, wherever those end on each job.
    const std::vector<TQRLabel*> columnHeads = {advisedHead, lblRateHead, lblPer100Head, lblCFHead, totalQtyHead, targetsHead};
    // Stacks the band from top to bottom by line counts. With 5 paddocks, 3 crops, timing shown
    // and 2 spray lines: shift = (5 - 2) * 14 = 42, timing at 82, the RECOMMENDATIONS heading at
    // 100, spray text at 118, column headings at 118 + 32 = 150 and a band height of 168.
    areas->BeforePrint = [this, columnHeads](TQRBand* band, bool&) {
        const bool timing = FOptions.TimingInfo;
        lblTiming->Enabled = timing;
        lblCropStage->Enabled = timing;
        lblRecheck->Enabled = timing && Qry->FieldByName(QStringLiteral("HasRecheckDate"))->AsBoolean();
        // An open-ended job has a null EndDate, so the text after "to" is left blank rather than
        // showing a date made from a null.
        lblTiming->SetCaption(QStringLiteral("Timing: ") + DateToStr(Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()) + QStringLiteral(" - to - ") +
                              (Qry->FieldByName(QStringLiteral("EndDate"))->IsNull() ? QString() : DateToStr(Qry->FieldByName(QStringLiteral("EndDate"))->AsDateTime())));
        lblRecheck->SetCaption(QStringLiteral("Re-Check Date: ") + DateToStr(Qry->FieldByName(QStringLiteral("StartOrRecheckedDate"))->AsDateTime()));
        lblCropStage->SetCaption(QStringLiteral("Crop Stage: ") + RecRptText(Qry, "GrowthStage"));
        const double lines = std::max(memFarmPdk->Lines.size(), memCrops->Lines.size());
        // Two lines already fit above the timing row at 40, so the shift starts with the third
        // line; the longer of the two memos decides.
        const double shift = std::max(0.0, (lines - 2) * 14);
        lblTiming->Top = lblRecheck->Top = lblCropStage->Top = 40 + shift;
        // With the timing row hidden, the heading moves up into its place, 18 higher.
        lblRecommendations->Top = timing ? 58 + shift : 40 + shift;
        memSpray->Top = lblRecommendations->Top + 18;
        memSpray->Enabled = FChemicalJob;
        // Counts at least one line for a chemical job even if the memo is empty. Other jobs have
        // no spray text, and their column headings move up to where it would start.
        const double sprayHeight = FChemicalJob ? 14.0 * std::max<qsizetype>(1, memSpray->Lines.size()) + 4 : 0;
        const double headTop = memSpray->Top + sprayHeight;
        for (TQRLabel* head : columnHeads)
            head->Top = headTop;
        band->Height = headTop + 18;
    };

    // One line per recommended item.
    Details->Height = 17;
    lblActivity = Details->AddLabel(QStringLiteral("lblActivity"), QString(), 0);
    // A long activity name wraps within its column, ahead of the item.
    lblActivity->AutoSize = false;
    lblActivity->Width = 106;
    lblActivity->WordWrap = true;
    lblActivity->AutoStretch = true;
    lblItem = Details->AddLabel(QStringLiteral("lblItem"), QString(), 110);
    lblRate = Details->AddLabel(QStringLiteral("lblRate"), QString(), 260);
    lblUnit = Details->AddLabel(QStringLiteral("lblUnit"), QString(), 310);
    lblPer100 = Details->AddLabel(QStringLiteral("lblPer100"), QString(), 370);
    lblCF = Details->AddLabel(QStringLiteral("lblCF"), QString(), 460);
    lblTotalQty = Details->AddLabel(QStringLiteral("lblTotalQty"), QString(), 500);
    memTargets = Details->Add<TQRMemo>(QStringLiteral("memTargets"));
    memTargets->Left = 590;
    memTargets->Top = 2;
    memTargets->Width = 130;
    memTargets->Height = 13;
    memTargets->AutoStretch = true;
    memActives = Details->Add<TQRMemo>(QStringLiteral("memActives"));
    memActives->Left = 110;
    memActives->Top = 16;
    memActives->Width = 470;
    memActives->Height = 9;
    memActives->AutoStretch = true;
    lblApplied = Details->AddLabel(QStringLiteral("lblApplied"), QString(), 724);
    // Runs for each query row and may turn the band off, which is how repeated records and the
    // machines of spray jobs are left out.
    Details->BeforePrint = [this](TQRBand*, bool& printBand) { DetailLine(printBand); };

    // The comments of the job.
    Footer->Height = 40;
    // Switches off what the footer already holds. This has to run before the comment elements are
    // added, or they would be disabled too.
    for (int i = 0; i < Footer->ElementCount(); ++i)
        Footer->Element(i)->Enabled = false;
    Footer->AddLabel(QStringLiteral("lblComments"), QStringLiteral("Comments"), 0, 4)->Font().Bold = true;
    memComments = Footer->Add<TQRMemo>(QStringLiteral("memComments"));
    memComments->Left = 0;
    memComments->Top = 20;
    memComments->Width = 720;
    memComments->Height = 16;
    memComments->AutoStretch = true;

    // Beside the printing date, above the "Report Prepared By" line of the footer.
    PageFooter->AddLabel(QStringLiteral("lblAppliedNote"), QStringLiteral("* Indicates that this recommendation has already been applied."), 200, 2);
    DoCreate();
}

// Sets the query for one job, without opening it. An empty PdkName takes the whole job; otherwise
// the name is kept in FPdkName so that JobHeader and SprayInstructions narrow their own queries
// the same way, and the area total matches the lines printed.
void TPdkYearRecRpt::SetJob(int JobNo, const QString& PdkName)
{
    FDateSpan = false;
    FPdkName = PdkName;
    QString sql;
    if (PdkName.isEmpty())
        sql = QStringLiteral("SELECT * FROM AllRecommendationsWithCrops2 WHERE (JobNo = :Job) ORDER BY URI ");
    else
        sql = QStringLiteral("SELECT * FROM AllRecommendationsWithCrops3 WHERE (JobNo = :Job) AND (Pdk = :Pdk) ORDER BY PABRName, URI ");
    Qry->Close();
    Qry->SetSQLText(sql);
    Qry->ParamByName(QStringLiteral("Job"))->SetAsInteger(JobNo);
    // The Pdk parameter exists only in the second SQL text, so it is bound under the same
    // condition that chose that text.
    if (!PdkName.isEmpty())
        Qry->ParamByName(QStringLiteral("Pdk"))->SetAsString(PdkName);
}

// Sets the query for the current client's jobs dated in the span, without opening it. Sorting by
// JobNo first keeps a job's rows together, which the group band needs: a job split up by the sort
// would get its header more than once.
void TPdkYearRecRpt::SetDateSpan(TDateTime From, TDateTime To, bool PageBreak)
{
    FDateSpan = true;
    // Clears any paddock filter, so the job header queries cover whole jobs.
    FPdkName.clear();
    Qry->Close();
    Qry->SetSQLText(QStringLiteral("SELECT * FROM AllRecommendationsWithCrops2 WHERE (ClientID = :Client) AND (TheDate BETWEEN :FromDate AND :ToDate) "
                                   "ORDER BY JobNo, URI"));
    Qry->ParamByName(QStringLiteral("Client"))->SetAsInteger(CurrentClientID());
    Qry->ParamByName(QStringLiteral("FromDate"))->SetAsDateTime(std::floor(From));
    // Dates count in days with the time as a fraction, so both ends are cut to midnight and
    // 0.99999 of a day is added to the last one. That reaches 23:59:59, and a job timed on the
    // afternoon of the final day is still included.
    Qry->ParamByName(QStringLiteral("ToDate"))->SetAsDateTime(std::floor(To) + 0.99999);
    QRGroup2->ForceNewPage = PageBreak;
}

// Loads what belongs to one job: its kind, contact captions, paddocks, crops, comments and spray
// text. It also resets the area and percentages left by the previous job. DetailLine depends on
// FChemicalJob, FJobArea, FBandPC and FConfigPC as set here.
void TPdkYearRecRpt::JobHeader(int JobNo)
{
    FJobCondition = QStringLiteral("(JobNo = :Job)");
    FJobParams = {{"Job", JobNo}};
    // One ChemRecs row with this job number makes it a chemical job. The fallback of -999 for no
    // row fails the > 0 test.
    FChemicalJob = GetIntegerFromSQL(QStringLiteral("SELECT JobNo FROM ChemRecs WHERE JobNo = :Job"), FJobParams, -999) > 0;
    lblPer100Head->Enabled = FChemicalJob;
    lblCFHead->Enabled = FChemicalJob && ProgramFlags.HorticultureFlag;
    if (FOptions.ContactInfo) {
        lblTradingName->SetCaption(QStringLiteral("Client: ") + GetClientDetail(1));
        lblContact->SetCaption(QStringLiteral("Contact: ") + GetClientDetail(11) + QLatin1Char(' ') + GetClientDetail(12));
        lblAddress->SetCaption(GetClientDetail(4).trimmed() + QStringLiteral("  ") + GetClientDetail(5).trimmed() + QLatin1Char(' ') + GetClientDetail(6) +
                               QStringLiteral("    ") + GetClientDetail(7));
        lblPhone->SetCaption(QStringLiteral("T") + QStringLiteral(":") + GetClientDetail(8).trimmed() + QStringLiteral(" |  ") + QStringLiteral("F") +
                             QStringLiteral(":") + GetClientDetail(9).trimmed() + QStringLiteral(" |  ") + QStringLiteral("M") + QStringLiteral(":") +
                             GetClientDetail(10).trimmed());
        lblEmail->SetCaption(GetClientDetail(3));
    }
    memFarmPdk->Lines.clear();
    memCrops->Lines.clear();
    // Starts from zero for each job; otherwise a date span would add each job's area to those
    // before it and inflate the quantities.
    FJobArea = 0;
    QString sql = QStringLiteral("SELECT * FROM AllRecommendationsWithCrops WHERE ") + FJobCondition;
    TSQLParams params = FJobParams;
    if (!FPdkName.isEmpty()) {
        sql += QStringLiteral(" AND (Pdk = :Pdk)");
        params.push_back({"Pdk", FPdkName});
    }
    const std::unique_ptr<TkxQuery> rows = OpenQuery(sql, params, ooReRaise);
    if (rows && !rows->IsEmpty()) {
        // Season and number are taken from the row the query opens on, before the loop walks
        // through the paddocks.
        lblTitle->SetCaption(Caption() + QStringLiteral(" - ") + QStringLiteral("Season") + QStringLiteral(": ") + RecRptText(rows.get(), "Year"));
        lblRecNumber->SetCaption(QStringLiteral("Recommendation") + QStringLiteral(" #: ") + RecRptText(rows.get(), "PABRName"));
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const double area = rows->FieldByName(QStringLiteral("JobArea"))->AsFloat();
            memFarmPdk->Lines << RecRptText(rows.get(), "Farm").trimmed() + QStringLiteral(" / ") + RecRptText(rows.get(), "Pdk") + QStringLiteral("  [") +
                                     FormatFloat(QStringLiteral("########0.###"), area) + AreaUnitShort() + QStringLiteral("]");
            // Paddocks without a crop add no line here, so the crop memo may be shorter than the
            // paddock memo and its lines need not stand beside their paddocks.
            const QString crop = RecRptText(rows.get(), "CropName").trimmed();
            if (!crop.isEmpty())
                memCrops->Lines << crop + QStringLiteral(" / ") + RecRptText(rows.get(), "Variety");
            // Sums the area over the job's rows: paddocks of 40 and 60.5 give 100.5, the figure
            // that the water total and the Total Qty column multiply by.
            FJobArea += area;
        }
    }
    memComments->Lines.clear();
    const QString notes = GetJobNotesText(JobNo);
    // Blank notes are skipped because splitting empty text would still yield one empty line. The
    // pattern tries the two-character line end first, so a CR LF pair makes one break and not two.
    if (!notes.trimmed().isEmpty())
        memComments->Lines = notes.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Set back to 100 before SprayInstructions, which changes them only for a partial band or
    // configuration. Without the reset, one job's 50% band would halve the quantities of the next
    // job in a date span.
    FBandPC = FConfigPC = 100;
    memSpray->Lines.clear();
    if (FChemicalJob) {
        lblRateHead->SetCaption(QStringLiteral("Rate"));
        lblPer100Head->SetCaption(IsMetric() ? QStringLiteral("Per 100L") : QStringLiteral("Per 100gl"));
        // Called after the paddock loop because the water total needs the finished FJobArea. The
        // split matches the line ends that SprayInstructions puts before the Band and Config
        // lines.
        memSpray->Lines = SprayInstructions(JobNo).split(QStringLiteral("\r\n"));
    }
}

// Joins machines, water, nozzle, pressure and ground speed into one line, with separate lines for
// a partial band or configuration. Apart from the machines, the values come from the row Qry
// stands on when the job header prints. As a side effect it sets FBandPC and FConfigPC for the
// quantity column.
QString TPdkYearRecRpt::SprayInstructions(int JobNo)
{
    QString line;
    QString sql = QStringLiteral("SELECT DISTINCT Item FROM AllRecommendationsWithCrops2 WHERE (TableName = 'MachRecs') AND (JobNo = :Job)");
    TSQLParams params{{"Job", JobNo}};
    if (!FPdkName.isEmpty()) {
        sql += QStringLiteral(" AND (Pdk = :Pdk)");
        params.push_back({"Pdk", FPdkName});
    }
    sql += QStringLiteral(" ORDER BY Item");
    const std::unique_ptr<TkxQuery> machines = OpenQuery(sql, params, ooReRaise);
    for (machines->First(); !machines->Eof(); machines->Next()) {
        const QString item = machines->FieldByName(QStringLiteral("Item"))->AsString();
        if (!line.contains(item))
            line += item + QStringLiteral("  |  ");
    }
    TField* water = Qry->FieldByName(QStringLiteral("WaterRate"));
    const QString waterUnit = GetUnitName(6, 0);
    // No water rate leaves out both the rate and the total. With a rate of 80 and a job area of
    // 100.5 the total reads 100.5 * 80 = 8040.
    if (!water->IsNull()) {
        line += QStringLiteral("Water Rate") + QStringLiteral(" : ") + water->AsString() + Format(PerAreaFormat(), {waterUnit}) + QStringLiteral("  |  ");
        if (FOptions.TotalWater)
            line += QStringLiteral("  ") + QStringLiteral("Total =") + FormatFloat(QStringLiteral("0.##"), RoundTo2Decimals(FJobArea * water->AsFloat())) +
                    waterUnit + QStringLiteral("  |  ");
    }
    const QString nozzle = RecRptText(Qry, "Nozzle");
    if (!nozzle.trimmed().isEmpty()) {
        if (CurrentCountry() && CurrentCountry()->IsCountry(0))
            line += QStringLiteral("Nozzle/ASAE Droplet Size : ") + nozzle;
        else
            line += QStringLiteral("Nozzle") + QStringLiteral(" : ") + nozzle;
        line += QStringLiteral("  |  ");
    }
    const QString pressure = RecRptText(Qry, "Pressure");
    if (!pressure.trimmed().isEmpty())
        line += QStringLiteral("Pressure") + QStringLiteral(" : ") + pressure + QStringLiteral("  |  ");
    if (Qry->FieldByName(QStringLiteral("GroundSpd"))->AsFloat() > 0)
        line += QStringLiteral("Ground Speed") + QStringLiteral(" : ") + RecRptText(Qry, "GroundSpd") + QStringLiteral("  |  ");
    // Each part above ends with the five-character separator, so cutting three characters removes
    // the last bar and the spaces after it. A new part must end with the same separator or its own
    // text would be cut. An empty line stays empty.
    line.chop(3);
    const double band = Qry->FieldByName(QStringLiteral("BandPC"))->AsFloat();
    // Zero and 100 both mean no reduction: nothing is printed and FBandPC stays 100. A value of 50
    // adds a "Band % : 50" line and halves the total quantities.
    if (band > 0 && band != 100) {
        FBandPC = band;
        line += QStringLiteral("\r\n") + QStringLiteral("Band %") + QStringLiteral(" : ") + FloatToStr(band);
    }
    // Handled like the band percentage; when both are partial they multiply, so 50 and 50 leave a
    // quarter of the full quantity.
    const double config = Qry->FieldByName(QStringLiteral("ConfigPC"))->AsFloat();
    if (config > 0 && config != 100) {
        FConfigPC = config;
        line += QStringLiteral("\r\n") + QStringLiteral("Config %") + QStringLiteral(" : ") + FloatToStr(config);
    }
    return line;
}

// Fills the line for the current query row, or clears PrintBand to skip it. The labels are shared
// by all lines, so captions and enabled states must be set again each time or a value from the
// previous item would show through.
void TPdkYearRecRpt::DetailLine(bool& PrintBand)
{
    lblPer100->SetCaption(QString());
    lblTotalQty->SetCaption(QString());
    lblApplied->SetCaption(QString());
    memTargets->Lines.clear();
    memActives->Lines.clear();
    const QString table = RecRptText(Qry, "TableName");
    const QString item = RecRptText(Qry, "Item");
    lblRate->Enabled = table != QLatin1String("MachRecs");
    lblUnit->Enabled = true;
    lblCF->Enabled = FChemicalJob && ProgramFlags.HorticultureFlag;
    if (FChemicalJob && table == QLatin1String("MachRecs")) {
        // In a spray job the machines are named in the spray instructions.
        PrintBand = false;
        return;
    }
    // The view gives a row per record, so per area: an item prints once per job.
    const QString key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4").arg(Qry->FieldByName(QStringLiteral("JobNo"))->AsInteger()).arg(table, item, RecRptText(Qry, "Rate"));
    if (FPrintedItems.contains(key)) {
        PrintBand = false;
        return;
    }
    FPrintedItems.insert(key);
    lblActivity->Enabled = !FChemicalJob;
    // Spray jobs hide the activity, so the item moves into its place at the left edge.
    lblItem->Left = FChemicalJob ? 0 : 110;
    lblItem->SetCaption(item);
    lblActivity->SetCaption(RecRptText(Qry, "Label1"));
    TField* rate = Qry->FieldByName(QStringLiteral("Rate"));
    // A null rate stays blank, while a recorded zero prints as 0.0.
    lblRate->SetCaption(rate->IsNull() ? QString() : FormatFloat(QStringLiteral("#0.0##"), rate->AsFloat()));
    QString unit = RecRptText(Qry, "Unit");
    if (Qry->FieldByName(QStringLiteral("RateType"))->AsInteger() == 1 && !unit.isEmpty())
        unit = Format(PerAreaFormat(), {unit});
    lblUnit->SetCaption(unit);
    lblCF->SetCaption(RecRptText(Qry, "ConcentrationFactor"));
    lblPer100->Enabled = false;
    if (FChemicalJob && table == QLatin1String("ChemRecs")) {
        const TSQLParams product{{"Item", item}};
        // A product whose default rate type is 1 is shown by its share of the water instead of by
        // area: the "per 100" figure replaces both rate and unit. A product that is not found
        // falls back to 0 and keeps the rate.
        const int rateType = GetIntegerFromSQL(QStringLiteral("SELECT DefaultRateType FROM Consumables WHERE ((Consumables.Consumable) = :Item)"), product, 0);
        lblPer100->Enabled = rateType == 1;
        lblRate->Enabled = rateType != 1;
        lblUnit->Enabled = rateType != 1;
        const double waterRate = Qry->FieldByName(QStringLiteral("WaterRate"))->AsFloat();
        // Horticulture uses the stored percentage. Otherwise it is worked out from the rates: 2
        // per area in 80 of water gives 2 * 100 / 80 = 2.5 per 100. A water rate of zero gives 0
        // and avoids the division.
        const double per100 = ProgramFlags.HorticultureFlag ? Qry->FieldByName(QStringLiteral("PCWater"))->AsFloat()
                                                            : (waterRate == 0 ? 0 : rate->AsFloat() * 100 / waterRate);
        lblPer100->SetCaption(FormatFloat(QStringLiteral("#########0.###"), per100) + RecRptText(Qry, "Unit") + QStringLiteral("/100") +
                              GetUnitName(IsMetric() ? 6 : 24, 0));
        if (FOptions.ChemTargets) {
            TSQLParams params = product;
            params.push_back({"Job", Qry->FieldByName(QStringLiteral("JobNo"))->AsInteger()});
            // Targets are recorded per job, so the query needs the job number as well as the
            // product. The left join keeps a recorded target whose ID is not in TargetsList; its
            // result then prints after an empty name.
            const std::unique_ptr<TkxQuery> targets = OpenQuery(
                QStringLiteral("SELECT DISTINCT TargetsList.ItemName, ChemRecsTgt.Result FROM ((ChemRecsTgt INNER JOIN ChemRecs ON (ChemRecsTgt.ClientID = "
                               "ChemRecs.ClientID) AND (ChemRecsTgt.ChemRecsKey = ChemRecs.ChemRecsKey)) LEFT JOIN TargetsList  ON ChemRecsTgt.TargetID = "
                               "TargetsList.ItemID) INNER JOIN Consumables ON ChemRecs.ConId = Consumables.ConID WHERE (((Consumables.Consumable) = :Item) AND "
                               "((ChemRecs.JobNo) = :Job))"),
                params, ooReRaise);
            for (targets->First(); !targets->Eof(); targets->Next())
                memTargets->Lines << RecRptText(targets.get(), "ItemName") + QStringLiteral(" : ") + RecRptText(targets.get(), "Result");
        }
        if (FOptions.ChemActives) {
            // Active ingredients belong to the product, so the item name alone selects them. Units
            // is joined twice because the amount and the volume or weight it is in each have their
            // own unit.
            const std::unique_ptr<TkxQuery> actives = OpenQuery(
                QStringLiteral("SELECT Actives.Active, ConsumablesActiveIngredients.Quantity, Units.Unit AS Demoninator, Units_1.Unit AS Numerator   FROM "
                               "(((ConsumablesActiveIngredients INNER JOIN Actives ON ConsumablesActiveIngredients.ActiveID = Actives.ActiveID) INNER JOIN "
                               "Consumables ON ConsumablesActiveIngredients.ConID = Consumables.ConID)  INNER JOIN Units AS Units_1 ON "
                               "ConsumablesActiveIngredients.NumeratorUnitID = Units_1.UnitID)  INNER JOIN Units ON "
                               "ConsumablesActiveIngredients.DenominatorUnitID = Units.UnitID WHERE (((Consumables.Consumable) = :Item)) "),
                product, ooReRaise);
            // Quantity 500 with units g and L reads "500g/L" followed by the active's name. The
            // alias Demoninator must be spelled alike here and in the SELECT, since RecRptText
            // turns an unknown column into empty text without an error.
            for (actives->First(); !actives->Eof(); actives->Next())
                memActives->Lines << RecRptText(actives.get(), "Quantity") + RecRptText(actives.get(), "Numerator") + QStringLiteral("/") +
                                         RecRptText(actives.get(), "Demoninator") + QLatin1Char(' ') + RecRptText(actives.get(), "Active");
        }
    }
    // The memo of actives starts at 16 and is 9 high, so 26 just holds its first line and further
    // lines stretch it. Set on each line, or one product with actives would leave the later lines
    // tall.
    Details->Height = memActives->Lines.isEmpty() ? 17 : 26;
    // Uses the area of the whole job and not of this row, because the item prints once however
    // many paddocks it covers.
    lblTotalQty->SetCaption(TotalQuantityText(rate->IsNull() ? Variant() : Variant(rate->AsFloat()), FJobArea, FBandPC, FConfigPC));
    // The asterisk is explained by the note in the page footer.
    if (Qry->FieldByName(QStringLiteral("Applied"))->AsBoolean())
        lblApplied->SetCaption(QStringLiteral("*"));
}

// --- Dialogs ----------------------------------------------------------------------------------------------

Trep_PdkRexForm::Trep_PdkRexForm(TComponent* owner, int JobNo) : TForm(owner, QStringLiteral("rep_PdkRexForm")), FJobNo(JobNo)
{
    SetCaption(QStringLiteral("Report Options..."));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(380);
    SetClientHeight(180);
    // The list comes in table order, so each index must match the row of its option.
    const QList<TCheckBox*> boxes = RecRptOptionBoxes(this, 12, 12);
    cbxChemActives = boxes[0];
    cbxTotalWater = boxes[1];
    cbxChemTargets = boxes[2];
    cbxClientContactInfo = boxes[3];
    cbxJobTimingInfo = boxes[4];
    cbxReportLogo = boxes[5];
    btDoIt = new TButton(this, QStringLiteral("btDoIt"), QStringLiteral("&Generate Report"));
    btDoIt->SetBounds(270, 12, 100, 25);
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(270, 44, 100, 25);
    btClose->SetCancel(true);
    btClose->SetModalResult(mrCancel);
    DoCreate();
}

// Reads the boxes as they stand now, listed in table order as RecRptOptionsOf requires.
TRecommendationReportOptions Trep_PdkRexForm::Options() const
{
    return RecRptOptionsOf({cbxChemActives, cbxTotalWater, cbxChemTargets, cbxClientContactInfo, cbxJobTimingInfo, cbxReportLogo});
}

// Saves the choices first, so they are kept even if the report fails. The empty paddock name asks
// for the whole job. No modal result is set, so the dialog stays open and the report can be run
// again with other options.
void Trep_PdkRexForm::btDoItClick()
{
    const TRecommendationReportOptions options = Options();
    options.Save();
    ShowRecommendationReport(FJobNo, QString(), options);
}

// Reuses the general report selector for its date panel: the other choices are hidden, the window
// is resized and a group with the report options is added beside the dates.
TRep_Pick2Dates::TRep_Pick2Dates(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("Rep_Pick2Dates"))
{
    SetCaption(QStringLiteral("Choose the Report Date Span"));
    for (QWidget* w : std::initializer_list<QWidget*>{btnSelectFarm, btHelp, GroupBox1, grpSelect_1, kxBackPanel, GrpReportDateType, grpYearSelection,
                                                      FullorSummary, TheStory, ReportTitle})
        w->setVisible(false);
    // Looked up by name, and skipped if no such panel is found.
    if (auto* panel2 = findChild<TPanel*>(QStringLiteral("Panel2")))
        panel2->SetVisible(false);
    // The group itself is hidden above, so the user cannot move it from this index.
    GrpReportDateType->SetItemIndex(1);
    SetClientWidth(590);
    SetClientHeight(240);
    btDoIt->SetLeft(360);
    btCancel->SetLeft(476);
    btCancel->SetWidth(100);
    grpDateSelection->SetBounds(4, 40, 304, 190);
    DatePanel1->SetBounds(4, 17, 296, 120);
    grpDateSelection->SetVisible(true);
    grpOptions = new TGroupBox(this, QStringLiteral("grpOptions"), QStringLiteral("Options"));
    grpOptions->SetBounds(312, 40, 272, 190);
    // The boxes are children of the group, so their positions count from its corner and not from
    // the form's.
    const QList<TCheckBox*> boxes = RecRptOptionBoxes(grpOptions, 8, 18);
    cbxChemActives = boxes[0];
    cbxTotalWater = boxes[1];
    cbxChemTargets = boxes[2];
    cbxClientContactInfo = boxes[3];
    cbxJobTimingInfo = boxes[4];
    cbxReportLogo = boxes[5];
    PageBreak = new TCheckBox(grpOptions, QStringLiteral("PageBreak"), QStringLiteral("Start Each Recommendation on a New Page"));
    // Stands below the six option rows: 18 + 6 * 22 + 4 = 154, and its height of 20 ends at 174,
    // inside the group's 190. Another option row would need the 6 changed and the group made
    // taller. The tick is not part of the saved options.
    PageBreak->SetBounds(8, 18 + 6 * 22 + 4, 256, 20);
    DoCreate();
    AreaKind = 4;
}

TRecommendationReportOptions TRep_Pick2Dates::Options() const
{
    return RecRptOptionsOf({cbxChemActives, cbxTotalWater, cbxChemTargets, cbxClientContactInfo, cbxJobTimingInfo, cbxReportLogo});
}

// The inherited handler runs first, then the choices are saved and the report shown. The dialog
// closes with mrOk once the report call returns, which includes an error that call has already
// displayed; an abort passes through and skips the closing.
void TRep_Pick2Dates::btDoItClick()
{
    T_ReportSelector::btDoItClick();
    const TRecommendationReportOptions options = Options();
    options.Save();
    ShowRecommendationsBetweenDatesReport(PageBreak->Checked(), options, DatePanel1->FromDate(), DatePanel1->ToDate());
    SetModalResult(mrOk);
}

// --- Openers --------------------------------------------------------------------------------------------

void ShowRecommendationReportOptions(int JobNo)
{
    // Without a valid job number nothing opens and no message is shown.
    if (JobNo <= 0)
        return;
    // Lives on the stack with no owner, so it is destroyed exactly once, when the function ends.
    Trep_PdkRexForm form(nullptr, JobNo);
    form.ShowModal();
}

void ShowRecommendationsDateSpanDialog()
{
    TRep_Pick2Dates form(nullptr);
    form.ShowModal();
}

namespace {

// Opens the query that SetJob or SetDateSpan prepared and previews the report. Both openers go
// through here, so the cursor and the closing of the query are handled alike.
void PreviewRecommendationReport(TPdkYearRecRpt& report)
{
    {
        PushBusyCursor();
        // The inner block ends the busy cursor before the preview appears, and the guard also
        // restores it when opening the query throws.
        const auto busy = qScopeGuard([] { PopBusyCursor(); });
        report.Qry->SetFiltered(false);
        OpenDataset(report.Qry, ooReRaise);
    }
    // Set once the query is open, so it is closed whether Preview returns or throws. The report
    // belongs to the caller and outlives this guard.
    const auto close = qScopeGuard([&report] { report.Qry->Close(); });
    report.QR.Preview();
}

} // namespace

// Builds, fills and previews the report for one job, or for one paddock of it when PdkName is
// given. A job number of zero or less does nothing.
void ShowRecommendationReport(int JobNo, const QString& PdkName, const TRecommendationReportOptions& Options)
{
    if (JobNo <= 0)
        return;
    try {
        TPdkYearRecRpt report(nullptr, Options);
        report.SetJob(JobNo, PdkName);
        PreviewRecommendationReport(report);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ShowRecommendationReport()"));
    }
}

// Previews the current client's jobs between the two dates, end days included. PageBreak starts
// each job on a new page; errors are treated as in ShowRecommendationReport.
void ShowRecommendationsBetweenDatesReport(bool PageBreak, const TRecommendationReportOptions& Options, TDateTime From, TDateTime To)
{
    try {
        TPdkYearRecRpt report(nullptr, Options);
        report.SetDateSpan(From, To, PageBreak);
        PreviewRecommendationReport(report);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ShowRecommendationsBetweenDatesReport()"));
    }
}
