#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>

class TButton;
class TDataSet;
class TDataSource;
class TkxPanel;
class TkxQuery;
class TLabel;
class TwwDBGrid;

// General overhead details: how one paddock's share of the general overheads is made up, a line per
// overhead cost centre with that centre's total shared to the paddock by arable area.
class TfmOverheadsDetails : public T_KeyForm {
public:
    TfmOverheadsDetails(int BudgetID, int PdkID, const QString& Season, bool IsCurrent, double AArea, double TotalAArea, double Share,
                        const QString& Title, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmOverheadsDetails"); }

    TkxPanel* pnlTitle = nullptr;
    TwwDBGrid* grd = nullptr;
    TLabel* lblFooterTotal = nullptr;
    TLabel* lblFooterAmount = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnBrowse = nullptr;
    TkxQuery* qry = nullptr;
    TkxQuery* qryBrowse = nullptr;

    void btnBrowseClick();

private:
    void AddFields(TkxQuery* Query, bool Browse);
    void CalcFields(TDataSet* DataSet, bool Browse);

    int FBudgetID;
    int FPdkID;
    QString FSeason;
    bool FIsCurrent;
    double FAArea;
    double FTotalAArea;
    QString FClientName, FPdkName, FFarmName, FBudgetName;
};

// Shows the overhead details of the paddock (budget key, season, whether it is current, its arable
// area, the total arable area, its share, a title and a crop code); true when closed with "&Close".
bool ShowGeneralOverheadsDetails(int BudgetID, int PdkID, const QString& Season, bool IsCurrent, double AArea, double TotalAArea, double Share,
                                 const QString& Title, const QString& CropCode);
