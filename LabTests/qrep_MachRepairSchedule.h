#pragma once

// "Machinery Maintenance Schedule: Listed by Machine": each machine with maintenance recorded, its
// hours or odometer, its last service and when the next is due, marked " !" when overdue.

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>

struct TMachineSchedule {
    QString Total;
    QString LastService;
    QString NextServiceDue;
};

// The schedule columns of a machine by its service basis (0 hours, 1 odometer, 2 days) and interval;
// odometer is the machine's last odometer entry, now the moment of the report. The hours are the
// machine's actual hours only: plans and budgets are not hours worked.
TMachineSchedule MachineScheduleOf(int methodID, int intervalType, int interval, double odometer, TDateTime now);

// Previews the schedule of the machines the SQL lists (over MachineryQALastAction), those whose name
// is among the chosen (all when none is chosen).
void PreviewMachineryMaintenanceSchedule(const QString& sql, const QStringList& chosen);
