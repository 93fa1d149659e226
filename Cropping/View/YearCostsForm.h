#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>

class TAreaInfo;
class TBitBtn;
class TButton;
class TComboBox;
class TDataSet;
class TDataSource;
class TDBEdit;
class TField;
class TkxPanel;
class TkxQuery;
class TLabel;
class TMenuItem;
class TMultiOutline;
class TPopupMenu;
class TRadioButton;
class TUpDown;

// Costs and Income: the cost and income totals of one paddock-season (or one crop of it), in a season
// or in the current budget, broken down by kind of cost, with gross and net income and the figures per
// unit of area. The insurance of a crop and the notes of a paddock-season are edited here; the other
// costs and income and the general overhead details open from here.
class TYearCostsForm : public T_KeyForm {
public:
    explicit TYearCostsForm(TComponent* owner = nullptr);
    ~TYearCostsForm() override;
    QString ClassName() const override { return QStringLiteral("TYearCostsForm"); }

    // Sets the form up for the paddock, variety and season; false when there is no season to show.
    bool Setup(int PdkID, int VarietyID, const QString& Season);
    // Whether crop or paddock-season totals were written.
    bool Changed() const { return FChanged; }

    TComboBox* YearList = nullptr;
    TUpDown* SeasonSpin = nullptr;
    TRadioButton* ShowPdks = nullptr;
    TRadioButton* ShowCrops = nullptr;
    TMultiOutline* Outline = nullptr;
    TBitBtn* BtnNotes = nullptr;
    TButton* Tools = nullptr;
    TButton* Help = nullptr;
    TButton* OK = nullptr;
    TPopupMenu* mnuTools = nullptr;
    TMenuItem* Browse1 = nullptr;
    TMenuItem* Print1 = nullptr;
    TMenuItem* GeneralOverheadsdetails1 = nullptr;
    TMenuItem* OtherCostsandIncome1 = nullptr;

    TkxPanel* IncAndExp = nullptr;
    TkxPanel* TheTitle = nullptr;
    TkxPanel *pnlSeed = nullptr, *pnlChem = nullptr, *pnlFert = nullptr, *pnlmach = nullptr, *pnlFuel = nullptr, *pnlContract = nullptr,
             *pnlLabour = nullptr, *pnlIrri = nullptr, *pnlSund = nullptr, *pnlGeneralOverheads = nullptr, *pnlOtherCosts = nullptr,
             *pnlIns = nullptr;
    TLabel *lblOverheads = nullptr, *lblOtherCosts = nullptr, *lblInsurance = nullptr, *lblInsClass = nullptr, *lblGeneralOverheadsDetails = nullptr,
           *InsuranceNote = nullptr, *lblOtherIncome = nullptr;
    TDBEdit* Insurance = nullptr;
    TDBEdit* InsClass = nullptr;
    TkxPanel *pnlHarvInc = nullptr, *pnlOtherInc = nullptr, *GrossInc = nullptr, *Total = nullptr, *Carried = nullptr, *NetInc = nullptr,
             *pnlTotalArea = nullptr, *pnlArableArea = nullptr, *TotExpHa = nullptr, *TotExpAHa = nullptr, *NetIncPerHa = nullptr,
             *NetIncAArea = nullptr;
    TLabel *lblCarried = nullptr, *lblNetInc = nullptr, *lblTotalArea = nullptr, *lblAArea = nullptr, *lblCostsPerArea = nullptr,
           *lblCostsPerArable = nullptr, *lblNetPerArea = nullptr, *lblNetPerArable = nullptr, *lblBreakDown = nullptr;

    TkxQuery* CropStats = nullptr;
    TkxQuery* FPYStats = nullptr;
    TkxQuery* PaddockList = nullptr;
    TDataSource* StatsDataSource = nullptr;

    // The handlers, as a person reaches them.
    void ShowPdksClick();
    void YearListClick();
    void SeasonSpinUpClick();
    void SeasonSpinDownClick();
    void OutlineClick();
    void BtnNotesClick();
    void OtherCostsandIncome1Click();
    void GeneralOverheadsdetails1Click();
    void Browse1Click();
    void Print1Click();
    // Selects the first entry of the paddock (the first entry when none is of it) and shows it.
    void SelectArea(int PdkID, int VarietyID);
    // Whether the paddock is an overhead centre (farm -20) while general overheads are recorded.
    bool IsAGeneralOverheadArea(int PdkID);

private:
    void BuildControls();
    void BuildFields();
    bool CropView() const;
    QString StatsTable(const QString& Table) const;
    void SetOtherCostsCaptions();
    void SetGeneralOverheadsLookupSQLs();
    void LayoutGeneralOverheads();
    void LoadGeneralOverheadTotals();
    void RefreshOutline();
    void FillCropsOutline();
    void OpenStatsDataSet();
    void EnableFigures(bool On);
    void EnableGeneralOverheads(bool On);
    void StatsDataSourceDataChange(TField* Field);
    void PostPendingEdits();
    void ClearFigures();
    bool LocatePaddockSeasonRecord(int PdkID);
    bool LocatePaddockListRecord(int PdkID);
    void FPYStatsCalcFields(TDataSet* DataSet);
    void FPYStatsBeforePost();
    void FPYStatsAfterPost();
    void CropStatsAfterPost();
    TAreaInfo* SelectedArea();
    void SelectSeasonInList(const QString& Season);

    QString FSeason;
    int FBudgetID = 0;
    bool FBudget = false;
    bool FBusy = true;
    bool FChanged = false;
    bool FDataChangeAttached = true;
    bool FOverheads = false;
    bool FOutlineEventsAttached = true;
    double FArea = 0;         // the total area, or the cropped area in the crop view
    double FArableArea = 0;
    double FOverheadTotal = 0;
    double FOverheadArea = 0; // total arable area of the current paddocks
};

// Shows the costs and income of the paddock (PdkID -1: none in particular) in the season: the crop
// view for a variety key above 0, else the paddock view. OK is true when "&Close" closed the form;
// Changed says whether totals were written. Without any season the form is not shown and both are false.
void ShowPaddockSeasonCosts(int PdkID, int VarietyID, const QString& Season, bool& OK, bool& Changed);

// The figures of one costs-and-income record as the form shows them.
struct TSeasonCostFigures {
    double TotalCosts = 0;       // the cost columns with insurance and the overhead share
    double TotalWithCarried = 0; // plus the prior-season costs
    double NetShown = 0;         // Net less the overhead share shown
    double Gross = 0;
};
// Seed .. InsCst of the row (by field name) with the overhead share, and the net after it.
TSeasonCostFigures CalculateSeasonCostFigures(TDataSet* Row, double OverheadShare);
