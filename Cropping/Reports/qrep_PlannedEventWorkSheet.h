#pragma once

#include "Reports/StdListingForm.h"

#include <QStringList>

class TAreaInfo;
class TAreaList;
class TStringList;

// "Planned Event Worksheet": the fertiliser and seed products of a planned job with their rates and
// the amounts for the job (or for each area on a page of its own), the areas, machines with their
// planned hours, operators, the job's notes and lines to fill in by hand.
class TPlannedEventWorkForm : public T_StdListingForm {
public:
    explicit TPlannedEventWorkForm(TComponent* owner);
    ~TPlannedEventWorkForm() override;
    QString ClassName() const override { return QStringLiteral("TPlannedEventWorkForm"); }

    int JobNo = 0;
    bool PagePerArea = false;
    bool HideCropNames = false;
    bool ManagementGroups = false;
    QString JobWhere;
    TAreaList* AreaList = nullptr;
    TStringList* MngtGroups = nullptr;
    QStringList Items;
    double A = 0;

    TQRChildBand *ChildBand5 = nullptr, *ChildBand3 = nullptr, *ChildBand4 = nullptr;
    TQRLabel *lblPlanNo = nullptr, *lblStartDate = nullptr, *lblAreas = nullptr, *lblCategory = nullptr, *cItem = nullptr, *cRate = nullptr,
             *cAmount = nullptr;
    TQRMemo *MachinesMemo = nullptr, *AreasMemo = nullptr, *OperatorsMemo = nullptr, *NotesMemo = nullptr;

    void Prepare(int JobNo, bool PagePerArea, bool HideCropNames, bool ManagementGroups);

private:
    void QRBeforePrint();
    void TitleBeforePrint(TQRBand* band);
    void ChildBand3BeforePrint(TQRBand* band);
    void DetailsBeforePrint(bool& printBand);
};

// Previews the worksheet of the planned job's fertiliser and sowing records (nothing for a job number
// below 1).
void ShowPlannedEventWorkSheet(int JobNo, bool PagePerArea, bool HideCropNames, bool ManagementGroups);
