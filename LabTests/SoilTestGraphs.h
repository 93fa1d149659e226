#pragma once

#include "Reports/GraphForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>
#include <memory>

class TComboBox;
class TDataSet;
class TLabel;
class TkxQuery;

// Kinds of the laboratory test graphs.
enum TTestGraphKind {
    tgkBetweenDates = 0, // one paddock's tests between two dates, a point per test
    tgkOverYears = 1,    // one paddock's yearly averages over the chosen seasons
    tgkComparison = 2    // the chosen paddocks' averages in one season, a bar per paddock
};

// "Laboratory Test Graphs": soil or leaf results of the chosen test items, one series per item, for
// the key chosen in the key box (an area, or a season for the comparison).
class TSoilTestGraphs : public TGraphForm {
public:
    explicit TSoilTestGraphs(TComponent* owner = nullptr);
    ~TSoilTestGraphs() override;
    QString ClassName() const override { return QStringLiteral("TSoilTestGraphs"); }

    TLabel* Label1 = nullptr;
    TComboBox* KeyCombo = nullptr;
    TLabel* Zone = nullptr;
    TComboBox* Zones = nullptr;
    std::unique_ptr<TkxQuery> Qry;

    int Kind = tgkBetweenDates;
    bool Soil = true;
    bool ZonesInUse = false;
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    QStringList Seasons;
    QStringList Items;
    QStringList Areas;
    QString Title;

    bool QryFilterRecord(TDataSet* record) const;
    void DrawTestGraph();
};

// The current client has paddock zones.
bool ClientHasPaddockZones();
// Shows the graph of the chosen items over the query's rows.
void ShowTestGraph(int kind, bool soil, const QString& sql, bool zones, TDateTime fromDate, TDateTime toDate, const QStringList& seasons,
                   const QStringList& items, const QStringList& areas, const QString& title);
