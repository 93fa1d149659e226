#pragma once

#include "Reports/GraphForm.h"
#include "src/Platform/Rtl/StringList.h"

#include <QStringList>
#include <memory>
#include <vector>

class TButton;
class TComboBox;
class TDataSet;
class TkxQuery;

// One slice of a pie: its label and value.
struct TPieSlice {
    QString Label;
    double Value = 0;
};

// Income and expense slices of the totals records, with the two title lines.
struct TIncomeExpensePie {
    std::vector<TPieSlice> Slices;
    double TotalIncome = 0;
    double TotalCosts = 0;
    QStringList Title;
};

class TReportAreaObject;
// The browse texts of the paddock-season totals and of the crop totals.
inline const QString PaddockTotalsSQL = QStringLiteral("Select * from FPYStatsBrowse");
inline const QString CropTotalsSQL = QStringLiteral("Select CropStatsBrowse.*\nfrom CropStatsBrowse");
// The key by which a totals record is matched to a chosen area: paddock and farm names (paddock mode),
// or crop code, farm and paddock names (crop mode), run together.
QString GraphAreaKey(const TReportAreaObject* area, bool paddockMode);
QString GraphRecordKey(TDataSet* record, bool paddockMode);
// A number of a totals record: the first of the fields that the record has, 0 when null.
double GraphFieldValue(TDataSet* record, std::initializer_list<const char*> fields);

// Adds up the totals records (paddock-season or crop totals; only the first when onlyFirst) into the
// slices and titles of the income and expenses pie for the title text.
TIncomeExpensePie IncomeExpensePie(TDataSet* totals, bool paddockMode, bool onlyFirst, const QString& titleText);
// The season's cropped area per crop name (in the order first met), then "Out Of Crop": the arable
// area of the paddocks without crops that existed through the whole season.
std::vector<TPieSlice> AreaUsageSlices(const QString& season);

// "Paddock-Season Graph": a pie of one season's income and expenses of paddock-seasons (paddock
// mode) or cropped areas (crop mode), or of the season's cropped areas against the area out of crop.
class TPdkYearGraphForm : public TGraphForm {
public:
    explicit TPdkYearGraphForm(TComponent* owner = nullptr);
    ~TPdkYearGraphForm() override;
    QString ClassName() const override { return QStringLiteral("TPdkYearGraphForm"); }

    TPieSeries* Series1 = nullptr;
    TComboBox* YearList = nullptr;
    TButton* PdksList = nullptr;
    TComboBox* cbPdkList = nullptr;

    bool FPaddockMode = true;
    bool FAreaUsage = false;
    bool FBudgetMode = false;
    bool FSingleArea = false;
    TStringList FAreas;     // the chosen areas (owned)
    QStringList FAreaKeys;  // their keys
    QString FixedSQL;       // a totals text of one paddock-season, when the view opened the graph

    void YearListChange();
    void PdksListClick();
    void cbPdkListChange();
    void GrabFPYData();
    void FillFPYSeries(TDataSet* totals, const QString& titleText);
    void FillAreaUsage();
    // Whether a totals record belongs to the chosen areas.
    bool QryFilterRecord(TDataSet* dataSet) const;
    void RotaterChange() override;
};

void ShowPaddockIncomeExpenseGraph();
void ShowCropIncomeExpenseGraph();
void ShowAreaUsageGraph();
// One paddock-season of the actual records, from the Paddock/Season View.
void ShowPaddockSeasonGraph(const QString& farm, const QString& paddock, const QString& season);
// A budget's income and expenses of one paddock (the budget key is the plan number as text).
void ShowBudgetPaddockSeasonGraph(const QString& farm, const QString& paddock, const QString& budgetKey);
