#pragma once

#include "Reports/GraphForm.h"
#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TAreaInfo;
class TButton;
class TComboBox;
class TDatePanel;
class TLabel;
class TPanel;

// "Date Selection...": the report period of the harvest and pasture graphs and the diary's printing.
class TGPD_ReportInfoP : public T_KeyDlgForm {
public:
    explicit TGPD_ReportInfoP(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TGPD_ReportInfoP"); }
    TPanel* paTitle = nullptr;
    TDatePanel* DatePanel1 = nullptr;
};

// Asks for a period starting from the caller's dates; on OK hands back the chosen dates and gives true,
// on Cancel leaves them as they were.
bool SelectDateRange(TDateTime& startDate, TDateTime& endDate);

// "Harvest Graph": every harvest record of a paddock within the report period, one bar each.
class THarvestGraph : public TGraphForm {
public:
    explicit THarvestGraph(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("THarvestGraph"); }

    TButton* Button1 = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* Paddocks = nullptr;
    TBarSeries* Series1 = nullptr;
    TDateTime FStartDate = 0;
    TDateTime FEndDate = 0;
    int FPdkID = -999;

    void FillPaddocks();
    void PaddocksChange();
    void Button1Click();
};

// "Irrigation Records Graph": the irrigation applied to an area per calendar month of a season, and a
// budget's irrigation beside the actual.
class TIrriGraphsForm : public TGraphForm {
public:
    explicit TIrriGraphsForm(TComponent* owner = nullptr);
    ~TIrriGraphsForm() override;
    QString ClassName() const override { return QStringLiteral("TIrriGraphsForm"); }

    TLabel* Label1 = nullptr;
    TComboBox* YearList = nullptr;
    TLabel* Label2 = nullptr;
    TComboBox* cbAreas = nullptr;
    TBarSeries* Series1 = nullptr;
    TBarSeries* Series2 = nullptr;

    bool FCropMode = false;
    int FBudgetKey = 0;
    QString FBudgetName;
    QString FBudgetSeason;
    int FPdkID = -999;

    TAreaInfo* SelectedArea() const;
    void YearListChange();
    void FillGraph();
};

void ShowHarvestGraph();
void ShowIrrigationGraph(bool cropMode);
// A budget's irrigation against the actual records of the paddock in the budget's season.
void ShowBudgetIrrigationGraph(int budgetKey, int pdkID);
