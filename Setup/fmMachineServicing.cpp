#include "Setup/fmMachineServicing.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

// One of the three selections: the current value, the last service's value, the due value and the
// records the machines are read from, by the kind of service interval.
QString DueSelection(int clientID, int intervalType)
{
    const QString c = QString::number(clientID);
    const QString columns = QStringLiteral("WorkList.SprayerID AS RegistrationID, WorkList.ACCode AS AssetNo, WorkList.Method AS Machine, "
                                           "MachineryTypes.Name AS MachineType, ");
    const QString tail = QStringLiteral(", MachineryTypes.ServiceInterval, MachineryTypes.ServiceIntervalType, MachineryTypes.ReminderInterval ");
    const QString groupBy = QStringLiteral(" GROUP BY WorkList.ClientID, WorkList.MethodId, WorkList.SprayerID, WorkList.ACCode, WorkList.Method, "
                                           "MachineryTypes.Name, MachineryTypes.ServiceInterval, MachineryTypes.ServiceIntervalType, "
                                           "MachineryTypes.ReminderInterval");
    const QString window = QStringLiteral("(MachineryTypes.ServiceInterval - MachineryTypes.ReminderInterval)");
    const QString recent = QStringLiteral("MachineryMostRecentService");
    const QString types = QStringLiteral("WorkList INNER JOIN MachineryTypes ON WorkList.MachineryTypeID = MachineryTypes.MachineryTypeID");
    switch (intervalType) {
    case 1:
        return QStringLiteral("SELECT DISTINCT WorkList.ClientID, WorkList.MethodId, Max(Q.OdometerStart) AS CurrentValue, ") + columns +
               QStringLiteral("Nz(Max(R.OdometerStart), 0) + MachineryTypes.ServiceInterval AS ServiceDue") + tail + QStringLiteral("FROM ((") +
               types + QStringLiteral(") LEFT JOIN MachineryQARecs AS Q ON WorkList.MethodId = Q.MethodID) LEFT JOIN ") + recent +
               QStringLiteral(" AS R ON (Q.ClientID = R.ClientID) AND (WorkList.MethodId = R.MethodID) WHERE (Q.ClientID = ") + c +
               QStringLiteral(") AND (MachineryTypes.ServiceIntervalType = 1)") + groupBy +
               QStringLiteral(" HAVING (Max(Q.OdometerStart) - Nz(Max(R.OdometerStart), 0)) > ") + window;
    case 0:
        return QStringLiteral("SELECT WorkList.ClientID, WorkList.MethodId, Sum(M.Hours) AS CurrentValue, ") + columns +
               QStringLiteral("Nz(Max(R.Hours), 0) + MachineryTypes.ServiceInterval AS ServiceDue") + tail + QStringLiteral("FROM ((") + types +
               QStringLiteral(") LEFT JOIN MachRecs AS M ON WorkList.MethodId = M.MethodID) LEFT JOIN ") + recent +
               QStringLiteral(" AS R ON (M.ClientID = R.ClientID) AND (WorkList.MethodId = R.MethodID) WHERE (M.ClientID = ") + c +
               // The hours worked are the actual records' only: plans, recommendations and budgets wait.
               QStringLiteral(") AND (Nz(M.PABRID, 0) = 0) AND (MachineryTypes.ServiceIntervalType = 0)") + groupBy +
               QStringLiteral(" HAVING (Sum(M.Hours) - Nz(Max(R.Hours), 0)) > ") + window;
    default:
        return QStringLiteral("SELECT WorkList.ClientID, WorkList.MethodId, DateDiff('d', Max(R.TheDate), Date()) AS CurrentValue, ") + columns +
               QStringLiteral("MachineryTypes.ServiceInterval AS ServiceDue") + tail + QStringLiteral("FROM ((") + types +
               QStringLiteral(") LEFT JOIN MachineryQARecs AS Q ON WorkList.MethodId = Q.MethodID) LEFT JOIN ") + recent +
               QStringLiteral(" AS R ON (Q.ClientID = R.ClientID) AND (WorkList.MethodId = R.MethodID) WHERE (Q.ClientID = ") + c +
               QStringLiteral(") AND (MachineryTypes.ServiceIntervalType = 2)") + groupBy +
               QStringLiteral(" HAVING IIf(Max(R.TheDate) Is Null, 0, Date() - Max(R.TheDate)) > ") + window;
    }
}

QString ValueText(TField* f)
{
    if (f->IsNull())
        return QString();
    return FormatFloat(QStringLiteral("0.##"), f->AsFloat());
}

} // namespace

QString MachineServiceDueSQL(int clientID)
{
    return DueSelection(clientID, 1) + QStringLiteral(" UNION ALL ") + DueSelection(clientID, 0) + QStringLiteral(" UNION ALL ") +
           DueSelection(clientID, 2) + QStringLiteral(" ORDER BY MachineType , Machine");
}

QList<TServiceDueRow> MachinesDueForService(int clientID)
{
    QList<TServiceDueRow> rows;
    std::unique_ptr<TkxQuery> q = OpenQuery(MachineServiceDueSQL(clientID), ooReRaise);
    for (; !q->Eof(); q->Next())
        rows << TServiceDueRow{q->FieldByName(QStringLiteral("MachineType"))->AsString(), q->FieldByName(QStringLiteral("RegistrationID"))->AsString(),
                               q->FieldByName(QStringLiteral("AssetNo"))->AsString(), q->FieldByName(QStringLiteral("Machine"))->AsString(),
                               ValueText(q->FieldByName(QStringLiteral("CurrentValue"))), ValueText(q->FieldByName(QStringLiteral("ServiceDue")))};
    return rows;
}

QString ServiceReminderDateText()
{
    const TDateTime today = Date();
    return QStringLiteral("Today's Date") + QStringLiteral(" : ") + FormatDateTime(QStringLiteral("dddd, d"), today) + OrdinalSuffix(today) +
           QLatin1Char(' ') + FormatDateTime(QStringLiteral("mmmm yyyy"), today);
}

TfmMachineServicing::TfmMachineServicing(TComponent* owner, const QList<TServiceDueRow>& rows)
    : T_KeyDlgForm(owner, QStringLiteral("fmMachineServicing")), Rows(rows)
{
    SetCaption(QStringLiteral("Reminder..."));
    SetDialogLook(*this, 790, 400);
    pnlHeading = new TPanel(this, QStringLiteral("pnlHeading"), QStringLiteral("Machinery Service Due Warning..."));
    pnlHeading->SetAlign(alTop);
    pnlHeading->SetHeight(30);
    lblToday = new TLabel(this, QStringLiteral("lblToday"), ServiceReminderDateText());
    lblToday->SetBounds(10, 38, 500, 16);
    tvMachines = new QTreeWidget(this);
    tvMachines->setObjectName(QStringLiteral("tvMachines"));
    tvMachines->setGeometry(10, 60, 770, 260);
    tvMachines->setColumnCount(7);
    tvMachines->setHeaderLabels({QString(), QStringLiteral("Machine Type"), QStringLiteral("Registration"), QStringLiteral("Asset #"),
                                 QStringLiteral("Machine"), QStringLiteral("Current Odometer Reading\nHours Worked\nDays Elapsed"),
                                 QStringLiteral("Service Due At")});
    const int widths[] = {20, 100, 100, 100, 100, 170, 100};
    for (int i = 0; i < 7; ++i) {
        tvMachines->setColumnWidth(i, widths[i]);
        tvMachines->headerItem()->setTextAlignment(i, Qt::AlignCenter);
    }
    // A run of two or more machines of one type is one group under the run's first machine.
    QTreeWidgetItem* head = nullptr;
    for (int i = 0; i < Rows.size(); ++i) {
        const TServiceDueRow& r = Rows[i];
        const bool sameAsPrevious = i > 0 && Rows[i - 1].MachineType == r.MachineType;
        auto* item = sameAsPrevious && head ? new QTreeWidgetItem(head) : new QTreeWidgetItem(tvMachines);
        if (!sameAsPrevious)
            head = item;
        const QString texts[] = {QString(), r.MachineType, r.Registration, r.AssetNo, r.Machine, r.CurrentValue, r.ServiceDue};
        for (int c = 0; c < 7; ++c) {
            item->setText(c, texts[c]);
            item->setTextAlignment(c, Qt::AlignCenter);
        }
    }
    tvMachines->collapseAll();
    btnExpandAll = new TButton(this, QStringLiteral("btnExpandAll"), QStringLiteral("Expand All"));
    btnExpandAll->SetBounds(10, 328, 90, 25);
    btnCollapseAll = new TButton(this, QStringLiteral("btnCollapseAll"), QStringLiteral("Collapse All"));
    btnCollapseAll->SetBounds(108, 328, 90, 25);
    btnPrint = new TButton(this, QStringLiteral("btnPrint"), QStringLiteral("Print"));
    btnPrint->SetBounds(206, 328, 90, 25);
    btOK->SetCaption(QStringLiteral("&OK"));
    btCancel->SetVisible(false);
    btnExpandAll->OnClick = [this](TObject*) { tvMachines->expandAll(); };
    btnCollapseAll->OnClick = [this](TObject*) { tvMachines->collapseAll(); };
    btnPrint->OnClick = [this](TObject*) { PrintClick(); };
    DoCreate();
}

void TfmMachineServicing::PrintClick()
{
    if (AskYesNoCancelDefaultYes(Caption(), QStringLiteral("Print Grid as Report"), QStringLiteral("Print report to the default printer now?")) !=
        TavMsgYes)
        return;
    tvMachines->expandAll();
    const QString title = GetCurrentClientName() + QStringLiteral(" - ") + QStringLiteral("Machinery Requiring Service as at") + QStringLiteral(": ") +
                          DateToStr(Date());
    TQuickRep QR;
    QR.ReportTitle = QStringLiteral("Machinery Requiring Service");
    QR.Font.Size = 9;
    TQRBand* titleBand = QR.AddBand(rbTitle, QStringLiteral("Title"));
    titleBand->Height = 30;
    titleBand->AddLabel(QStringLiteral("lblTitle"), title, 0)->Font().Bold = true;
    TQRBand* head = QR.AddBand(rbColumnHeader, QStringLiteral("ColHead"));
    head->Height = 20;
    head->Frame.DrawBottom = true;
    const char* captions[] = {"Machine Type", "Registration", "Asset #", "Machine", "Current Value", "Service Due At"};
    const double lefts[] = {0, 120, 220, 300, 440, 560};
    TQRBand* detail = QR.AddBand(rbDetail, QStringLiteral("Details"));
    detail->Height = 17;
    TQRLabel* cells[6];
    for (int i = 0; i < 6; ++i) {
        head->AddLabel(QStringLiteral("lblHead%1").arg(i), QString::fromLatin1(captions[i]), lefts[i])->Font().Bold = true;
        cells[i] = detail->AddLabel(QStringLiteral("lblCell%1").arg(i), QString(), lefts[i]);
    }
    int next = 0;
    QR.BeforePrint = [&next](TQuickRep*, bool&) { next = 0; };
    QR.OnNeedData = [&](TQuickRep*, bool& more) {
        more = next < Rows.size();
        if (!more)
            return;
        const TServiceDueRow& r = Rows[next++];
        const QString texts[] = {r.MachineType, r.Registration, r.AssetNo, r.Machine, r.CurrentValue, r.ServiceDue};
        for (int i = 0; i < 6; ++i)
            cells[i]->SetCaption(texts[i]);
    };
    QR.Prepare();
    PrintQRReportOnDefaultPrinter(QR.Prepared());
}

bool ShowMachineServiceReminder()
{
    const QList<TServiceDueRow> rows = MachinesDueForService(CurrentClientID());
    if (rows.isEmpty())
        return false;
    TfmMachineServicing dlg(nullptr, rows);
    dlg.ShowModal();
    return true;
}
