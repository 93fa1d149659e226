#pragma once

#include "Reports/ReportSelector.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TButton;
class TCheckBox;
class TLabel;
class TListBox;

// Mode bits of the laboratory test report selector.
enum TSoilLeafRepMode {
    slmSoilItems = 1, // the item list holds soil items
    slmCombined = 2,  // the combined soil and leaf report is chosen
    slmWater = 4,
    slmVirus = 8,
    slmSalt = 16,
    slmBud = 32,
    slmGraphs = 64
};

// One selector for every kind of laboratory test report and the soil and leaf graphs: each entry point
// sets its caption, report list, areas (paddocks, crops or water sources), test items and steps.
class TSoilLeafRepForm : public T_ReportSelector {
public:
    explicit TSoilLeafRepForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TSoilLeafRepForm"); }

    TLabel* lblNoPickList = nullptr;
    TListBox* lbVirusTypes = nullptr;
    TLabel* lblAllItems = nullptr;
    TCheckBox* chkGroupByZone = nullptr;
    TCheckBox* chkGroupByMG = nullptr;
    TCheckBox* chkListIndicator = nullptr;
    TButton* GraphsBtn = nullptr;

    int Mode = slmSoilItems;
    // The test kind whose items fill the item list (1 leaf, 2 soil, 3 soil and leaf, 4 sap, 16 water,
    // 32 bud, 64 virus, 128 salt).
    int ItemKind = 2;
    bool ByCrop = false;

    void RefreshLists(bool reloadAreas, bool reloadItems) override;
    void FillCustomAreas() override;
    void btDoItClick() override;
    void ReportChange();
    void DateTypeClick();
    void GraphsBtnClick();
    void FillWaterSources();
    bool CanGroupByZone() const;
    bool CanGroupByManagementGroup() const;

private:
    void FillItems(int kind, int options);
    // The chosen items in the item list's order, or sorted by name.
    QStringList ChosenItemList(bool listOrder) const;
    QString QueryText(const QString& name) const;
    int FLoadedKind = -1;
    // The water sources' IDs, which the area list's lines carry.
    std::vector<std::unique_ptr<TIntegerObj>> FSourceObjects;
};

// The entry points: each sets the selector up and shows it. An error while setting it up is shown and
// leaves no report-running flag behind.
void ShowSoilLeafTestReports(int byCrop);
void ShowWaterTestReports();
void ShowSaltTestReports();
void ShowVirusTestReports();
void ShowBudDissectionReports();
void ShowSoilLeafTestGraphs();
