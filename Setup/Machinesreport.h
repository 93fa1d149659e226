#pragma once

#include "Reports/StdListingForm.h"

class TMemTable;
class TkxTable;

// "Machine Details and Costs Report": one machine's purchase, usage and running figures with the
// yearly and per-unit costs that follow from them, worked out again from the rates.
class TMachinesreport : public T_StdListingForm {
public:
    explicit TMachinesreport(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TMachinesreport"); }

    // The machine's WorkList row (filtered by MethodID) and the row the report prints, with the
    // figures worked out from it.
    TkxTable* WorkTable = nullptr;
    TMemTable* Work = nullptr;

    // Fills Work from the filtered table's row; false when no row matches.
    bool Prepare(int methodID);

private:
    void AddLine(TQRBand* band, int& top, const QString& caption, const QString& expression, const QString& mask,
                 const QString& after = QString());
};

// The usage unit's name in the current measurement system.
QString MachineUsageUnitName(const QString& unit);

// Previews the report of the machine; nothing when no machine has the ID.
void ShowMachineDetailsReport(int methodID);
