#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;
class TButton;
class TLabel;
class TPanel;

// The machinery service reminder: the machines of the current business unit that are within their
// type's reminder interval of the next service (by engine hours, odometer reading or days), grouped by
// machinery type, with a print of the list.

// The query of the machines due for service, by hours, odometer and days, ordered by machine type.
QString MachineServiceDueSQL(int clientID);

// One machine due for service as the dialog lists it.
struct TServiceDueRow {
    QString MachineType, Registration, AssetNo, Machine, CurrentValue, ServiceDue;
};
QList<TServiceDueRow> MachinesDueForService(int clientID);

class TfmMachineServicing : public T_KeyDlgForm {
public:
    TfmMachineServicing(TComponent* owner, const QList<TServiceDueRow>& rows);
    QString ClassName() const override { return QStringLiteral("TfmMachineServicing"); }

    TPanel* pnlHeading = nullptr;
    TLabel* lblToday = nullptr;
    QTreeWidget* tvMachines = nullptr;
    TButton* btnExpandAll = nullptr;
    TButton* btnCollapseAll = nullptr;
    TButton* btnPrint = nullptr;

    void PrintClick();
    QList<TServiceDueRow> Rows;
};

// "Today's Date : Tuesday, 15th. December 2026".
QString ServiceReminderDateText();
// Shows the reminder when any machine is due; true when it was shown.
bool ShowMachineServiceReminder();
