#pragma once

#include "Reports/GraphForm.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TAreaInfo;
class TButton;
class TCheckBox;
class TComboBox;
class TDataSet;
class TGroupBox;
class TLabel;
class TListBox;
class TMultiOutline;
class TPanel;
class TRadioGroup;

// Monitoring types of the crop monitoring and test graphs.
enum TCmonType { ctObservations = 0, ctPests = 1, ctWeeds = 2, ctPestsAndInsecticides = 3, ctLeafTests = 101, ctSapTests = 102 };

// The key of a crop area in the monitoring graphs: crop ID, variety ID, paddock ID and crop code run
// together.
QString CmonAreaKey(int cropID, int varietyID, int pdkID, const QString& cropCode);
QString CmonRecordKey(TDataSet* record);

// The common part of the two monitoring selectors: a season, the cropped areas of the season in a tree
// of farms and a list kept in step, and the items to graph.
class TCmonSelectorBase : public TForm {
public:
    TCmonSelectorBase(TComponent* owner, const QString& name);
    ~TCmonSelectorBase() override;

    TPanel* pnlTitle = nullptr;
    TGroupBox* Seasons = nullptr;
    TComboBox* SeasonCombo = nullptr;
    TGroupBox* Areas = nullptr;
    TMultiOutline* PdksMO = nullptr;
    TListBox* AvailablePdks = nullptr;
    TButton* SelectAll = nullptr;
    TButton* DeSelectAll = nullptr;
    TButton* Invert = nullptr;
    TCheckBox* ListOrMO = nullptr;
    TGroupBox* Items = nullptr;
    TListBox* AvailableItems = nullptr;
    TButton* btHelp = nullptr;
    TButton* btClose = nullptr;
    TButton* btDoIt = nullptr;

    QString Season;
    bool FSettingUp = false;

    // The areas of the season from the query text: both views, each entry with its area object.
    void LoadAreas(const QString& sql);
    void ChangeStateClick(int tag);
    void ListOrMOClick();
    // Copies the selection of the visible view to the other one.
    void SyncViews(bool outlineToList);
    // Fills the seasons and chooses the first; without a season the area controls are disabled.
    void FillSeasons();
    void EnableAreaControls(bool enabled);
    // The season chosen: the areas box is titled with it and filled from the areas query of the season.
    void SeasonChosen(const std::function<QString()>& areasSQL);
    // Checks and collects the choices (every area and item when none is selected); false after telling
    // the user what is missing.
    bool CollectChoices(TStringList& areas, QStringList& items);

protected:
    std::vector<std::unique_ptr<TAreaInfo>> FAreaObjects;
};

// "Crop Monitoring Graphs ": the monitoring category, the season, the cropped areas and the items of
// the line (kind 1) or bar (kind 2) graphs.
class TPdkSelector1 : public TCmonSelectorBase {
public:
    explicit TPdkSelector1(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPdkSelector1"); }

    TRadioGroup* ReportGroup = nullptr;
    TRadioGroup* XAxis = nullptr;
    int GraphKind = 1;

    int Category() const;
    void FillItems();
    QString AreasSQL() const;
    void ReportGroupClick();
    void SeasonComboChange();
    void btDoItClick();
};

// "Analysis Graphs ": the season, the leaf (kind 1) or sap (kind 2) test items and the tested areas.
class TPdkSelector2 : public TCmonSelectorBase {
public:
    explicit TPdkSelector2(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPdkSelector2"); }

    int TestKind = 1;
    QString AreaSQL;

    void SeasonComboChange();
    void btDoItClick();
};

// "Crop Monitoring Graphs": monitoring readings or test results over a season, one line per item for
// the chosen area (with the variety's growth-stage guides for one item), or comparison bars per area.
class TCmonGraph : public TGraphForm {
public:
    explicit TCmonGraph(TComponent* owner = nullptr);
    ~TCmonGraph() override;
    QString ClassName() const override { return QStringLiteral("TCmonGraph"); }

    TLabel* Label1 = nullptr;
    TComboBox* Areas = nullptr;

    QString FSeason;
    QStringList FItems;
    TStringList FAreas; // area texts with their area objects (owned)
    QStringList FAreaKeys;
    int FMonType = 0;
    bool FCompare = false;
    bool FDatesAxis = true;
    bool FSettingUp = false;

    bool qryFilterRecord(TDataSet* record) const;
    QString DataSQL() const;
    QString GuidesSQL(const TAreaInfo* area, const QString& item) const;
    void AreasChange();
    void FillGraph();
};

// "Crop Monitoring Graphs" of pests and insecticides: the sprays of the chosen area as bars and the pest
// counts as lines.
class TPestGraphForm : public TGraphForm {
public:
    explicit TPestGraphForm(TComponent* owner = nullptr);
    ~TPestGraphForm() override;
    QString ClassName() const override { return QStringLiteral("TPestGraphForm"); }

    TLabel* Label1 = nullptr;
    TComboBox* Areas = nullptr;
    static QString InsecticidesSQL();

    QString FSeason;
    QStringList FItems;
    TStringList FAreas;
    bool FSettingUp = false;

    const TAreaInfo* SelectedArea() const;
    bool qryFilterRecord(TDataSet* record) const;
    bool InsecticidesFilterRecord(TDataSet* record) const;
    void FillGraph();
};

void ShowCropMonitoringGraphSelector(int kind);
void ShowAnalysisGraphSelector(int kind);
// The areas are area texts with their area objects; the graph copies them.
void ShowCmonGraph(const QString& season, const QStringList& items, const TStringList& areas, int xAxis, int graphKind, int monType);
void ShowPestInsecticideGraph(const QString& season, const QStringList& items, const TStringList& areas);
