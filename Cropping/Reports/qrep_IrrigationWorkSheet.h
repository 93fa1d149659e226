#pragma once

#include "Reports/StdListingForm.h"

#include <memory>

// "Planned Irrigation Worksheet": one planned irrigation job for whoever runs the water: per paddock the
// water source, hours, application per hour and in all, output per hour and in all, then the job's
// manual tasks, machines, operators and notes.
class TIrrigationWorkForm : public T_StdListingForm {
public:
    explicit TIrrigationWorkForm(TComponent* owner);
    ~TIrrigationWorkForm() override;
    QString ClassName() const override { return QStringLiteral("TIrrigationWorkForm"); }

    // Sets the job of every query and opens them; with PagePerArea each farm and paddock on a page.
    void OpenJob(int JobNo, bool PagePerArea);

    std::unique_ptr<TkxQuery> qryJobNotes, qryMachRecs, qryManuRecs, qryLabrNames;
    TQRLabel* lblTheDate = nullptr;
    TQRLabel* lblPlanDate = nullptr;
    TQRLabel* lblOutputPerHourHead = nullptr;
    TQRLabel* lblOutputHead = nullptr;
    TQRLabel* lblPerHour = nullptr;
    TQRLabel* lblOutputPerHour = nullptr;
    TQRLabel* lblManualTasks = nullptr;
    TQRLabel* lblMachinery = nullptr;
    TQRLabel* lblOperatorList = nullptr;
    TQRLabel* lblNotes = nullptr;
    TQRBand* BandManuRecs = nullptr;
    TQRBand* BandMachRecs = nullptr;
    TQRBand* BandOperators = nullptr;
    TQRBand* BandJobNotes = nullptr;

    // A value per hour: empty when no hours were planned.
    static QString PerHourText(double Value, double Hours);
    // The query's values of the field from its first row, joined by ", " and ended with ".".
    static QString ListText(TDataSet* Query, const QString& Field);
};

// Previews the worksheet of the job; nothing for a job number below 1.
void ShowIrrigationWorkSheet(int JobNo, bool PagePerArea);
