// "Planned Irrigation Worksheet" of one planned irrigation job.

#include "Cropping/Reports/qrep_IrrigationWorkSheet.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

namespace {

// Makes a query on the TavLocal database and leaves it closed. The SQL given to it holds a :JobNo
// parameter that has no value until OpenJob() binds one, so nothing may read these queries before
// that. The caller owns the result.
std::unique_ptr<TkxQuery> IrriSheetQuery(const QString& name, const QString& sql)
{
    auto q = std::make_unique<TkxQuery>();
    q->SetName(name);
    q->SetDatabaseName(QStringLiteral("TavLocal"));
    q->SetSQLText(sql);
    return q;
}

} // namespace

// The division is skipped for exactly 0 hours, so such a row shows a blank cell. 12 over 8 hours
// gives "1.5".
QString TIrrigationWorkForm::PerHourText(double Value, double Hours)
{
    return Hours == 0 ? QString() : FormatFloat(QStringLiteral("0.0"), Value / Hours);
}

// Rewinds the query itself, so it can be called again whenever the band is printed, and leaves the
// cursor at the end. Values "Flush" and "Check" give "Flush, Check."; a query with no rows gives
// an empty text without a lone full stop. Repeated values are kept, so a list without repeats has
// to come from the query.
QString TIrrigationWorkForm::ListText(TDataSet* Query, const QString& Field)
{
    QStringList values;
    for (Query->First(); !Query->Eof(); Query->Next())
        values << Query->FieldByName(Field)->AsString();
    return values.isEmpty() ? QString() : values.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// Builds the layout and installs the print handlers, but opens no query. The handlers read Qry and
// the four side queries only while printing, so OpenJob() has to run between construction and the
// preview.
TIrrigationWorkForm::TIrrigationWorkForm(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("IrrigationWorkForm"))
{
    SetCaption(QStringLiteral("Planned Irrigation Worksheet"));
    QR.ReportTitle = Caption();
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    qryJobNotes = IrriSheetQuery(QStringLiteral("qryJobNotes"), QStringLiteral("SELECT Notes  FROM JobNotes WHERE JobNo = :JobNo"));
    qryMachRecs = IrriSheetQuery(QStringLiteral("qryMachRecs"),
                                 QStringLiteral("SELECT DISTINCT w.Method FROM        MachRecs m INNER JOIN WorkList w ON        w.MethodID = m.MethodID "
                                                "WHERE m.JobNo = :JobNo"));
    qryManuRecs = IrriSheetQuery(QStringLiteral("qryManuRecs"),
                                 QStringLiteral("SELECT DISTINCT w.Method FROM        ManuRecs m INNER JOIN WorkList w ON        w.MethodID = m.MethodID "
                                                "WHERE m.JobNo = :JobNo"));
    qryLabrNames = IrriSheetQuery(QStringLiteral("qryLabrNames"), QStringLiteral("SELECT * FROM LabrnamesForManuAndMachRecs WHERE JobNo = :JobNo"));
    // These bands of the base listing are not used here; the zero height keeps them from taking up
    // room.
    for (TQRBand* b : {ColHead, PdkFooter, Summary}) {
        b->Enabled = false;
        b->Height = 0;
    }
    Title->Height = 1;
    QRTitle->Height = 0;

    // The job's heading, a page per job.
    QRGroup2->ForceNewPage = true;
    // The heading sits on a child of the group band. The group band itself has no height and only
    // serves to start the group and its page.
    TQRChildBand* ChildBand5 = QRGroup2->ChildBand();
    QRGroup2->Height = 0;
    ChildBand5->Height = 70;
    TQRLabel* heading = ChildBand5->AddLabel(QStringLiteral("lblHeading"), Caption(), 0, 2);
    heading->Font().Size = 14;
    heading->Font().Bold = true;
    ChildBand5->AddLabel(QStringLiteral("lblPlanDateHead"), QStringLiteral("DATE PLAN GENERATED :"), 0, 30);
    lblPlanDate = ChildBand5->AddLabel(QStringLiteral("lblPlanDate"), QString(), 175, 30); // past the bold caption
    ChildBand5->AddLabel(QStringLiteral("lblJobDateHead"), QStringLiteral("JOB DATE :"), 0, 48);
    lblTheDate = ChildBand5->AddLabel(QStringLiteral("lblTheDate"), QString(), 175, 48);
    ChildBand5->BeforePrint = [this](TQRBand*, bool&) {
        const QString date = FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime());
        lblPlanDate->SetCaption(date);
        lblTheDate->SetCaption(date);
    };

    // The column headings.
    PdkGroup->Height = 34;
    PdkGroup->Frame.DrawBottom = true;
    QRLabel22->SetCaption(QString());
    PdkGroup->InsertElement(QRLabel22);
    QRLabel22->Left = 0;
    QRLabel22->Top = 16;
    // The text is worked out at print time, so the user's own term for a paddock is picked up as
    // it stands then. "Block" prints as "Block:", and an empty term falls back to "Paddock:".
    QRLabel22->OnPrint = [](TQRCustomLabel*, QString& text) {
        text = (PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm) + QStringLiteral(":");
    };
    struct Head {
        const char* name;
        const char* caption;
        double left;
    };
    // The left positions are repeated in the cells of the Details band below, so a column can only
    // be moved by changing both.
    for (const Head h : {Head{"lblAreaHead", "Area", 110}, Head{"lblPumpHead", "Water Sources", 160}, Head{"lblHoursHead", "Hours", 290},
                         Head{"lblMmPerHourHead", "(mm.) Per Hour", 340}, Head{"lblTotalMmHead", "Total mm. Applied", 660}})
        PdkGroup->AddLabel(QString::fromLatin1(h.name), QString::fromLatin1(h.caption), h.left, 16);
    // These two headings stay empty here because they name the unit, which is known only once a
    // row of the job is current.
    lblOutputPerHourHead = PdkGroup->AddLabel(QStringLiteral("lblOutputPerHourHead"), QString(), 430, 16);
    lblOutputHead = PdkGroup->AddLabel(QStringLiteral("lblOutputHead"), QString(), 550, 16);
    // The long headings of the water columns wrap within their columns, the last within the page.
    const std::pair<const char*, double> wrapped[] = {
        {"lblMmPerHourHead", 430}, {"lblOutputPerHourHead", 550}, {"lblOutputHead", 660}, {"lblTotalMmHead", 718}};
    // Each width runs to the start of the next column less a gap of 4: the heading at 340 gets 430
    // - 340 - 4 = 86, and the last, at 660, gets 718 - 660 - 4 = 54.
    for (const auto& [name, nextLeft] : wrapped) {
        // The names have to match those given to AddLabel() above, because the element found is
        // used directly.
        auto* head = dynamic_cast<TQRLabel*>(PdkGroup->FindElement(QString::fromLatin1(name)));
        head->AutoSize = false;
        head->Width = nextLeft - head->Left - 4;
        head->WordWrap = true;
        head->AutoStretch = true;
    }
    // Takes the unit from the row that is current when the heading prints. A unit named "ML" gives
    // "Total Output(ML / Hr)" and "Total Output(ML)".
    PdkGroup->BeforePrint = [this](TQRBand*, bool&) {
        const QString unit = GetUnitName(Qry->FieldByName(QStringLiteral("UnitID"))->AsInteger(), 0);
        lblOutputPerHourHead->SetCaption(QStringLiteral("Total Output") + QStringLiteral("(") + Format(QStringLiteral("%s / Hr"), {unit}) +
                                         QStringLiteral(")"));
        lblOutputHead->SetCaption(QStringLiteral("Total Output") + QStringLiteral("(") + unit + QStringLiteral(")"));
    };

    // One row per paddock, water source, unit and date.
    Details->Height = 17;
    Details->AddDBText(QStringLiteral("dbPdk"), QStringLiteral("pdk"), 0);
    auto* area = Details->AddDBText(QStringLiteral("dbArea"), QStringLiteral("AArea"), 110);
    area->Mask = QStringLiteral("#.0");
    Details->AddDBText(QStringLiteral("dbPump"), QStringLiteral("Pump"), 160);
    Details->AddDBText(QStringLiteral("dbHours"), QStringLiteral("Hours"), 290)->Mask = QStringLiteral("0.0");
    lblPerHour = Details->AddLabel(QStringLiteral("lblPerHour"), QString(), 340);
    lblOutputPerHour = Details->AddLabel(QStringLiteral("lblOutputPerHour"), QString(), 430);
    Details->AddDBText(QStringLiteral("dbTotalOutPut"), QStringLiteral("TotalOutPut"), 550)->Mask = QStringLiteral("0.0");
    Details->AddDBText(QStringLiteral("dbTotalmm"), QStringLiteral("Totalmm"), 660)->Mask = QStringLiteral("0.0");
    // The query returns totals only, so the two hourly figures are worked out for each row. 30 mm
    // and an output of 9 over 6 hours print as 5.0 and 1.5.
    Details->BeforePrint = [this](TQRBand*, bool&) {
        const double hours = Qry->FieldByName(QStringLiteral("Hours"))->AsFloat();
        lblPerHour->SetCaption(PerHourText(Qry->FieldByName(QStringLiteral("Totalmm"))->AsFloat(), hours));
        lblOutputPerHour->SetCaption(PerHourText(Qry->FieldByName(QStringLiteral("TotalOutPut"))->AsFloat(), hours));
    };

    // After the job's rows: its manual tasks, machines, operators and notes, each only when it has any.
    // The bands follow each other as children of the group's footer, so a band with nothing to show
    // keeps its place at no height.
    Footer->Height = 4;
    QRLabel23->Enabled = false; // the job's rows have no totals line
    BandManuRecs = Footer->ChildBand();
    BandMachRecs = BandManuRecs->ChildBand();
    BandOperators = BandMachRecs->ChildBand();
    BandJobNotes = BandOperators->ChildBand();
    struct ListBand {
        TQRBand* band;
        const char* head;
        const char* caption;
        const char* name;
        TQRLabel** label;
    };
    // Each entry carries the address of a label member, so the loop can create the label and store
    // it in the form. The handlers below use those members and so must be set after the loop.
    for (const ListBand b : {ListBand{BandManuRecs, "lblManualTasksHead", "Manual Task(s):", "lblManualTasks", &lblManualTasks},
                             ListBand{BandMachRecs, "lblMachineryHead", "Machine/Operation(s):", "lblMachinery", &lblMachinery},
                             ListBand{BandOperators, "lblOperatorsHead", "Operator(s):", "lblOperatorList", &lblOperatorList},
                             ListBand{BandJobNotes, "lblJobNotesHead", "JOB NOTES:", "lblNotes", &lblNotes}}) {
        b.band->Height = 20;
        b.band->AddLabel(QString::fromLatin1(b.head), QString::fromLatin1(b.caption), 0, 4)->Font().Bold = true;
        *b.label = b.band->AddLabel(QString::fromLatin1(b.name), QString(), 150, 4);
        (*b.label)->AutoSize = false;
        (*b.label)->Width = 570;
        (*b.label)->WordWrap = true;
        (*b.label)->AutoStretch = true;
    }
    // The three lists are read when their label prints, by which time OpenJob() has opened the
    // queries.
    lblManualTasks->OnPrint = [this](TQRCustomLabel*, QString& text) { text = ListText(qryManuRecs.get(), QStringLiteral("Method")); };
    lblMachinery->OnPrint = [this](TQRCustomLabel*, QString& text) { text = ListText(qryMachRecs.get(), QStringLiteral("Method")); };
    lblOperatorList->OnPrint = [this](TQRCustomLabel*, QString& text) { text = ListText(qryLabrNames.get(), QStringLiteral("LabrName")); };
    // Runs before the child bands are printed, so their heights are settled in time. The elements
    // are switched off as well as the height, since a band of no height could otherwise still have
    // its caption drawn. Both are set on each run, so a band hidden once can come back.
    Footer->BeforePrint = [this](TQRBand*, bool&) {
        const auto show = [](TQRBand* band, bool shown) {
            band->Height = shown ? 20 : 0;
            for (int i = 0; i < band->ElementCount(); ++i)
                band->Element(i)->Enabled = shown;
        };
        show(BandManuRecs, !qryManuRecs->IsEmpty());
        show(BandMachRecs, !qryMachRecs->IsEmpty());
        show(BandOperators, !qryLabrNames->IsEmpty());
        // Goes by the text and not by the rows: a notes record with an empty text hides the band
        // too. The caption was filled by QR.BeforePrint, which runs earlier.
        show(BandJobNotes, !lblNotes->Caption.isEmpty());
    };

    // The base form's handler is kept and called first, since assigning a new one would otherwise
    // drop its work.
    const auto baseBeforePrint = QR.BeforePrint;
    QR.BeforePrint = [this, baseBeforePrint](TQuickRep* sender, bool& printReport) {
        if (baseBeforePrint)
            baseBeforePrint(sender, printReport);
        Qry->First();
        // Cleared first so that a further run does not keep an earlier text. Only the first notes
        // record is shown.
        lblNotes->SetCaption(QString());
        if (qryJobNotes->Active() && !qryJobNotes->IsEmpty())
            lblNotes->SetCaption(qryJobNotes->FieldByName(QStringLiteral("Notes"))->AsString());
    };
    DoCreate();
}

TIrrigationWorkForm::~TIrrigationWorkForm() = default;

// Has to be called before the preview. It binds one job number to the main query and to the four
// side queries, so that the rows and the lists after them belong to the same job. Hours and output
// are summed over the grouped records while AppRate is their maximum: records of 3 and 5 hours,
// both at 25, give one row with 8 hours and 25 mm.
void TIrrigationWorkForm::OpenJob(int JobNo, bool PagePerArea)
{
    // A paddock's area is counted once in its row, however many records the row groups.
    QString sql = QStringLiteral(
        "SELECT f.FarmID, f.Farm, p.PdkID, p.pdk, i.ClientID, i.JobNo, I.UnitID, i.TheDate, pp.Pump, Max(p.AArea) AS AArea, Sum(i.Hours) AS Hours, "
        "Sum(i.TotOp) as TotalOutPut, Sum(i.TotCst) AS Totalcost, Max(AppRate) AS [Totalmm] FROM (Farms as F INNER JOIN (IrriRecs AS I INNER JOIN "
        "PdkStats AS P ON I.PdkID = P.PdkID) ON F.FarmID = P.FarmID) INNER JOIN PumpList AS PP ON I.PumpID = PP.PumpId GROUP BY f.FarmID, f.Farm, "
        "p.PdkID, p.pdk, i.ClientID, i.JobNo, i.UnitID, i.TheDate, pp.Pump ORDER BY f.Farm, JobNo ");
    // The statement ends in GROUP BY and ORDER BY, so the condition cannot simply be appended to
    // it.
    InsertSQLWhere(sql, QStringLiteral(" (i.JobNo = :JobNo)"));
    // The group band forces a new page, so grouping by farm and paddock is all that is needed for
    // a page each. Without the option the group keeps the expression it was given by the base
    // form.
    if (PagePerArea)
        QRGroup2->Expression = QStringLiteral("Qry.Farm + Qry.Pdk");
    Qry->Close();
    Qry->SetSQLText(sql);
    Qry->ParamByName(QStringLiteral("JobNo"))->SetAsInteger(JobNo);
    OpenDataset(Qry, ooReRaise);
    // Each query is closed before its parameter changes, so that opening it fetches the rows of
    // the new job.
    for (TkxQuery* q : {qryJobNotes.get(), qryMachRecs.get(), qryManuRecs.get(), qryLabrNames.get()}) {
        q->Close();
        q->ParamByName(QStringLiteral("JobNo"))->SetAsInteger(JobNo);
        OpenDataset(q, ooReRaise);
    }
}

void ShowIrrigationWorkSheet(int JobNo, bool PagePerArea)
{
    // Returns before the cursor is touched, so there is nothing to undo.
    if (JobNo < 1)
        return;
    try {
        PushBusyCursor();
        // Covers a failure while the form is built or its queries are opened. On the normal path
        // the cursor is popped by hand before the preview, so that it is not shown busy while the
        // user reads, and the guard is dismissed to keep the push and the pop in balance.
        auto busy = qScopeGuard([] { PopBusyCursor(); });
        TIrrigationWorkForm form(nullptr);
        form.OpenJob(JobNo, PagePerArea);
        PopBusyCursor();
        busy.dismiss();
        form.QR.Preview();
    } catch (const EAbort&) {
        // An abort is passed on to the caller without a message. This handler has to stay ahead of
        // the general one, which would otherwise report it as an error.
        throw;
    } catch (const std::exception& e) {
        // Other standard exceptions end here: the user sees the message and the caller returns
        // normally.
        ShowError(e, QStringLiteral("ShowIrrigationWorkSheet()"));
    }
}
