#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>
#include <QPair>
#include <QString>

class TButton;
class TCheckBox;
class TDataSet;
class TDataSource;
class TDBNavigator;
class TkxPanel;
class TkxQuery;
class TLabel;
class TwwDBGrid;

// Other Costs and Income of one farm and season (or budget): farm-wide amounts, each shared out to the
// farm's current paddocks by arable area, and amounts of single paddocks. Rows are stored as they are
// left; the paddock-season totals of the paddocks touched are recomputed when the dialog closes.
class TfmOtherCostsRecs : public T_KeyForm {
public:
    TfmOtherCostsRecs(int FarmID, int PdkID, const QString& Season, const QString& FarmName, const QString& PdkName, TComponent* owner = nullptr);
    ~TfmOtherCostsRecs() override;
    QString ClassName() const override { return QStringLiteral("TfmOtherCostsRecs"); }

    TkxPanel* pnlFarmTitle = nullptr;
    TkxPanel* pnlPdkTitle = nullptr;
    TLabel* lblFarm = nullptr;
    TLabel* lblPdk = nullptr;
    TwwDBGrid* grdFarm = nullptr;
    TwwDBGrid* grdPdk = nullptr;
    TDBNavigator* dbnFarms = nullptr;
    TDBNavigator* dbnPdks = nullptr;
    TCheckBox* cbxShowFarmWideCosts = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnConfig = nullptr;
    TkxQuery* qryFarmCosts = nullptr;
    TkxQuery* qryPdkCosts = nullptr;
    TDataSource* dsFarmCosts = nullptr;
    TDataSource* dsPdkCosts = nullptr;

    // Rebuilds the shared-out paddock rows of the current farm-wide amount (none when Deleting): the
    // old rows go and the new ones come in one transaction, so a failure leaves the old ones.
    void UpdateAndProRateCostsToPdks(bool Inserting);
    // Recomputes the totals of the paddock-seasons touched, once.
    void UpdateChangedTotals();
    // The paddocks whose totals are recomputed (name, PdkID), in the order they were touched.
    const QList<QPair<QString, int>>& ChangedPaddocks() const { return FChanged; }
    // The paddock choices of the paddock grid: "name<TAB>PdkID".
    const QStringList& PaddockChoices() const { return FPdkChoices; }
    // Refreshes the paddock choices and, as asked, the items and the two lists of amounts.
    void RefreshData(bool Farm, bool Paddocks);

private:
    void btnOkClick();
    void btnConfigClick();
    void FillOtherCostItems();
    void NewRecord(TDataSet* DataSet, bool Farm);
    void BeforePostRow(TDataSet* DataSet);
    void AddChangedPaddock(int PdkID);
    void AddAllPaddocks();
    void ItemChosen(TDataSet* DataSet);
    void PdkCostsAfterScroll();
    void FarmCostsAfterScroll();
    TkxQuery* MakeQuery(const QString& Name);

    int FFarmID;
    int FPdkID;
    int FBudgetID;
    QString FSeason;
    QString FFarmName;
    QString FPdkName;
    bool FReentry = true;
    bool FTotalsDone = false;
    QStringList FItemChoices;
    QStringList FPdkChoices;
    QList<QPair<QString, int>> FChanged;
};

// Opens Other Costs and Income for the farm, the paddock (-999: the whole farm) and the season; true
// when it closed with "&Close". Changed tells whether paddock-season totals were recomputed.
bool ShowOtherCostsRecs(int FarmID, int PdkID, const QString& Season, const QString& FarmName, const QString& PdkName, bool& Changed);
