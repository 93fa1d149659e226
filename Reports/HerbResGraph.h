#pragma once

#include "Reports/GraphForm.h"
#include "Reports/ReportSelector.h"

#include <QString>
#include <QStringList>
#include <memory>

class TComboBox;
class TDataSet;
class TLabel;
class TkxQuery;

// "Herbicide Resistance Graph": the herbicide groups and the paddocks whose hits are graphed.
class THerbiResRepForm1 : public T_ReportSelector {
public:
    explicit THerbiResRepForm1(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("THerbiResRepForm1"); }

    // The 26 lettered groups, then every other herbicide group of the consumables.
    static QStringList HerbicideGroups();
    void RefreshLists(bool reloadAreas, bool reloadItems) override;
    void btDoItClick() override;
};

// "Herbicide Resistance Graphs": per herbicide group of one paddock, the hits in each year of a ten-year
// window, one bar series per year.
class TgraHerbRes : public TGraphForm {
public:
    explicit TgraHerbRes(TComponent* owner = nullptr);
    ~TgraHerbRes() override;
    QString ClassName() const override { return QStringLiteral("TgraHerbRes"); }

    TLabel* Label1 = nullptr;
    TComboBox* cbPaddock = nullptr;
    TLabel* Label2 = nullptr;
    TComboBox* YearStart = nullptr;
    TBarSeries* Series[10] = {};
    std::unique_ptr<TkxQuery> Qry;
    QString FSQL;
    int FStartYear = 0;

    // Opens the hits ordered by farm, paddock, group and year; false when there are none.
    bool OpenHits(const QString& sql);
    void FillYears();
    void FillPaddocks();
    bool QryFilterRecord(TDataSet* record) const;
    void FillSeries();
};

void ShowHerbicideResistanceSelector();
// Shows the graph of the hits the query text selects (filtered by the shared selections).
void ShowHerbicideResistanceGraph(const QString& sql);
