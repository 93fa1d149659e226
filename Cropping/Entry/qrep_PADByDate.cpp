#include "Cropping/Entry/qrep_PADByDate.h"

#include "Reports/ReportSelections.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

namespace {

double NumberIn(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : StrToFloatDef(text.trimmed(), 0);
}

QString Money(double value)
{
    return Format(QStringLiteral("%m"), {value});
}

} // namespace

void TPADByDate::RowCosts(const QString& CostHa, const QString& Area, double& CostPerHa, double& TotCost)
{
    CostPerHa = NumberIn(CostHa);
    TotCost = 0;
    const double area = NumberIn(Area);
    if (CostPerHa != 0 && area > 0)
        TotCost = CostPerHa * area;
}

TPADByDate::TPADByDate(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("PADByDate"))
{
    SetCaption(QStringLiteral("Paddock Activities Diary Report : Activities Grouped by Dates"));
    QR.ReportTitle = Caption();
    QR.Page.Orientation = poLandscape;
    Qry->SetDatabaseName(TavWorkDBName);
    Qry->SetSQLText(QStringLiteral("SELECT PaDiaryReport.* FROM PaDiaryReport ORDER BY TheDate, JobNo, Pdk"));

    struct Column {
        const char* caption;
        const char* field;
        double left;
        double width;
        bool right;
    };
    const Column columns[] = {{"Farm ", "Farm", 0, 90, false},        {"Paddock ", "Pdk", 92, 90, false},
                              {"Season", "Season", 184, 52, false},    {"Operation", "Activity", 238, 92, false},
                              {"Item / Consumable", "Item", 332, 150, false}, {"Crop / Variety", "CropVar", 484, 120, false},
                              {"Area Treated", nullptr, 606, 70, true}, {"Rate", nullptr, 678, 70, true},
                              {"Cost/Ha", nullptr, 750, 70, true},      {"Total Cost", nullptr, 822, 80, true}};
    for (const Column& c : columns) {
        TQRLabel* head = ColHead->AddLabel(QStringLiteral("lbl") + QString::fromLatin1(c.caption).remove(QLatin1Char(' ')).remove(QLatin1Char('/')),
                                           QString::fromLatin1(c.caption), c.left);
        head->AutoSize = false;
        head->Width = c.width;
        head->Alignment = c.right ? taRightJustify : taLeftJustify;
        // A heading or a text longer than its column goes on in lines below, its band growing with them.
        head->WordWrap = true;
        head->AutoStretch = true;
        if (c.field) {
            TQRDBText* text = Details->AddDBText(QStringLiteral("db") + QString::fromLatin1(c.field), QString::fromLatin1(c.field), c.left);
            text->AutoSize = false;
            text->Width = c.width;
            text->WordWrap = true;
            text->AutoStretch = true;
        }
    }
    auto number = [this](const char* name, double left, double width) {
        TQRLabel* l = Details->AddLabel(QString::fromLatin1(name), QString(), left);
        l->AutoSize = false;
        l->Width = width;
        l->Alignment = taRightJustify;
        return l;
    };
    lblArea = number("lblAreaValue", 606, 70);
    lblRate = number("lblRateValue", 678, 70);
    lblCostPerHa = number("lblCostPerHa", 750, 70);
    lblTotCost = number("lblTotCost", 822, 80);
    Details->Height = 17;

    // The job's notes under its first row.
    cbHarvMonDetails = Details->ChildBand();
    cbHarvMonDetails->Height = 17;
    HarvMon = cbHarvMonDetails->AddLabel(QStringLiteral("HarvMon"), QStringLiteral("Harvest Monitoring Details :"), 92);
    HarvMon->SetCaption(QStringLiteral("Notes"));
    Notes = cbHarvMonDetails->AddDBText(QStringLiteral("Notes"), QStringLiteral("Notes"), 184);
    Notes->AutoSize = false;
    Notes->Width = 700;
    Notes->WordWrap = true;
    Notes->AutoStretch = true;

    QRLabel22->Enabled = false;
    QRLabel21->Enabled = false;
    QRLabel23->Enabled = false;
    PdkGroup->Expression = QStringLiteral("Qry.TheDate");
    PdkGroup->AddDBText(QStringLiteral("dbTheDate"), QStringLiteral("TheDate"), 0);
    PdkFooter->AddDBText(QStringLiteral("dbFooterDate"), QStringLiteral("TheDate"), 0);
    lCosts = PdkFooter->AddLabel(QStringLiteral("lCosts"), QString(), 822);
    lCosts->AutoSize = false;
    lCosts->Width = 80;
    lCosts->Alignment = taRightJustify;

    QRGroup2->Expression = QStringLiteral("Qry.ProjectName");
    TQRLabel* projectLabel = QRGroup2->AddLabel(QStringLiteral("lblProject"), QStringLiteral("Project :"), 0);
    TQRLabel* projectName = QRGroup2->AddLabel(QStringLiteral("lblProjectName"), QString(), 70);
    TQRLabel* projectCode = QRGroup2->AddLabel(QStringLiteral("lblProjectCode"), QString(), 300);
    ProjectFooter->AddLabel(QStringLiteral("lblProjectTotals"), QStringLiteral("Project Totals :"), 0);
    lblProjectCosts = ProjectFooter->AddLabel(QStringLiteral("lblProjectCosts"), QString(), 822);
    lblProjectCosts->AutoSize = false;
    lblProjectCosts->Width = 80;
    lblProjectCosts->Alignment = taRightJustify;
    for (TQRBand* b : {static_cast<TQRBand*>(QRGroup2), ProjectFooter, static_cast<TQRBand*>(ProjectHeader), Footer}) {
        b->Enabled = false;
        b->Height = 0;
    }
    // The report's own caption stands where the listing's "Totals :" would.
    Total->Enabled = false;
    Summary->AddLabel(QStringLiteral("lblReportTotals"), QStringLiteral("Report Totals :"), 0);
    lblReportTotal = Summary->AddLabel(QStringLiteral("lblTotCostSum"), QString(), 822);
    lblReportTotal->AutoSize = false;
    lblReportTotal->Width = 80;
    lblReportTotal->Alignment = taRightJustify;

    QR.BeforePrint = [this](TQuickRep*, bool&) {
        DateTotal = ProjectTotal = ReportTotal = 0;
        LastNotesJob = -1;
    };
    PdkGroup->BeforePrint = [this](TQRBand*, bool&) { DateTotal = 0; };
    QRGroup2->BeforePrint = [this, projectLabel, projectName, projectCode](TQRBand*, bool&) {
        ProjectTotal = 0;
        const QString name = Qry->FieldByName(QStringLiteral("ProjectName"))->AsString();
        const QString code = Qry->FieldByName(QStringLiteral("Code"))->AsString();
        projectLabel->SetCaption(name.isEmpty() ? QString() : QStringLiteral("Project :"));
        projectName->SetCaption(name.isEmpty() ? QStringLiteral("None") : name);
        projectCode->SetCaption(code.isEmpty() ? QStringLiteral("None") : code);
    };
    Details->BeforePrint = [this](TQRBand*, bool&) {
        double costPerHa = 0, totCost = 0;
        const QString area = Qry->FieldByName(QStringLiteral("Area"))->AsString();
        RowCosts(Qry->FieldByName(QStringLiteral("CostHa"))->AsString(), area, costPerHa, totCost);
        lblArea->SetCaption(FormatFloat(QStringLiteral("#########.##"), NumberIn(area)));
        // The rate is stored as the diary shows it, with its units ("80 kg/Ha"): printed as it stands,
        // and in the column's picture only when it is a bare number.
        const QString rate = Qry->FieldByName(QStringLiteral("Rate"))->AsString().trimmed();
        bool bare = false;
        const double rateValue = rate.toDouble(&bare);
        lblRate->SetCaption(bare ? FormatFloat(QStringLiteral("#########.###; ; "), rateValue) : rate);
        lblCostPerHa->SetCaption(FormatFloat(QStringLiteral("#########.00"), costPerHa));
        lblTotCost->SetCaption(FormatFloat(QStringLiteral("#########.00;-#########.00;"), totCost));
    };
    Details->AfterPrint = [this](TQRBand*, bool printed) {
        if (!printed)
            return;
        double costPerHa = 0, totCost = 0;
        RowCosts(Qry->FieldByName(QStringLiteral("CostHa"))->AsString(), Qry->FieldByName(QStringLiteral("Area"))->AsString(), costPerHa, totCost);
        DateTotal += totCost;
        ProjectTotal += totCost;
        ReportTotal += totCost;
    };
    cbHarvMonDetails->BeforePrint = [this](TQRBand* band, bool& printBand) {
        const int job = Qry->FieldByName(QStringLiteral("JobNo"))->AsInteger();
        printBand = ShowNotes && !Qry->FieldByName(QStringLiteral("Notes"))->AsString().trimmed().isEmpty() && job != LastNotesJob;
        band->Height = 17;
        if (printBand)
            LastNotesJob = job;
    };
    PdkFooter->BeforePrint = [this](TQRBand*, bool&) { lCosts->SetCaption(Money(DateTotal)); };
    ProjectFooter->BeforePrint = [this](TQRBand*, bool&) { lblProjectCosts->SetCaption(Money(ProjectTotal)); };
    Summary->BeforePrint = [this](TQRBand*, bool&) { lblReportTotal->SetCaption(Money(ReportTotal)); };
    DoCreate();
}

void ShowPADByDateReport(const QString& Title, bool Unfiltered, bool ShowNotes, int ProjectID)
{
    PushBusyCursor();
    auto form = std::make_unique<TPADByDate>(nullptr);
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form->Qry->Close();
    });
    form->QRTitle->SetCaption(form->Caption() + QStringLiteral(" : ") + Title);
    form->QR.ReportTitle = form->QRTitle->Caption;
    form->ShowNotes = ShowNotes;
    form->LastNotesJob = -1;
    if (Unfiltered) {
        form->Qry->SetOnFilterRecord(nullptr);
        form->Qry->SetFiltered(false);
    } else {
        form->Qry->SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = RecordMatchesSelections(d, QStringLiteral("farm;pdk;Activity")); });
        form->Qry->SetFiltered(true);
    }
    if (ProgramFlags.ProjectsFeatureFlag) {
        QString sql = QStringLiteral("SELECT PaDiaryReport.* FROM PaDiaryReport");
        if (ProjectID > 0)
            sql += QStringLiteral(" WHERE ProjectID = ") + QString::number(ProjectID);
        form->Qry->SetSQLText(sql + QStringLiteral(" ORDER BY ProjectName, TheDate, JobNo, Pdk"));
        form->QRGroup2->Enabled = true;
        form->QRGroup2->Height = form->PdkGroup->Height;
        form->ProjectFooter->Enabled = true;
        form->ProjectFooter->Height = form->PdkGroup->Height;
    }
    OpenDataset(form->Qry);
    ResetBusyCursor();
    form->QR.Preview();
}
