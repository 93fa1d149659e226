#pragma once

// The detail panels of the Farms and Paddocks List besides the areas: the rainfall station, the
// indicator paddock, the projects of a capital paddock, the storage facilities and the emitters of the
// General Details tab, the paddock notes editor, the Management Zones tab, the Browse button and the
// "Save Paddock and Details As ..." menu item. Each follows its feature switch and the user's rights.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class TBitBtn;
class TButton;
class TCheckBox;
class TComboBox;
class TDataSource;
class TDBCheckBox;
class TDBEdit;
class TDBLookupComboBox;
class TkxQuery;
class TkxTreeView;
class TLabel;
class TListBox;
class TMenuItem;
class TPanel;
class TPdkStatsForm;
class TTabSheet;

class QFontMetrics;
class QString;

// "New %s ..." for a tool-bar button: the term cut from its end until it fits the button less the width
// of "______"; a term cut below the shortest length gives the short term instead.
QString FitNewButtonCaption(const QFontMetrics& metrics, int buttonWidth, const QString& term, int shortest, const QString& shortTerm);

class TPdkDetailPanels {
public:
    explicit TPdkDetailPanels(TPdkStatsForm& form);
    ~TPdkDetailPanels();

    // After a node was shown: the panels enabled by the user's rights, the zones, the projects and the
    // indicator panel of the paddock (PdkID 0 for a farm node or none).
    void ShowNode(int PdkID, bool found);
    // Whether the detail panels are enabled for a paddock on show: always outside the server editions,
    // there with the write or the limited permission.
    bool PanelsEnabled(bool paddockShown) const;
    // The menu items of the panels follow the selection.
    void UpdateMenus();

    void btnNewGaugeClick();
    void btnNotesClick();
    void btnBrowseClick();
    void cbxIsIndicatorPdkClick();
    void cbIndicatorPdkChange();
    void EmitterSpacingChange();
    void RefreshIndicatorPanel(bool fromClick);
    // The indicator paddocks are read again when next shown (after paddocks were written or the tree built).
    void ForgetIndicatorPaddocks()
    {
        FIndicatorPaddocks.clear();
        FIndicatorFarm = FIndicatorPdk = 0;
    }
    void FillZones(int PdkID);
    void FillProjects(int PdkID);
    // The milking-platform and run-off boxes of a dairy farm's paddock, or the farm's two areas.
    void ShowDairy(int PdkID, int FarmID);

    // Rainfall station.
    TLabel* lbGauge = nullptr;
    TDBLookupComboBox* cbGauge = nullptr;
    TButton* btnNewGauge = nullptr;
    // Indicator paddock.
    TPanel* paIndicator = nullptr;
    TCheckBox* cbxIsIndicatorPdk = nullptr;
    TLabel* lbIndicatorPdk = nullptr;
    TComboBox* cbIndicatorPdk = nullptr;
    // Projects assigned to a capital paddock (a read-only display).
    TPanel* paProjects = nullptr;
    TListBox* lstProjects = nullptr;
    TCheckBox* cbxCapitalBlock = nullptr;
    // Storage facilities.
    TPanel* paStorage = nullptr;
    TDBLookupComboBox *cbFertLocation = nullptr, *cbChemLocation = nullptr;
    // Emitters of the paddock.
    TPanel* paIrrigation = nullptr;
    TDBEdit *edEmmitterSpacing = nullptr, *edTotalEmmitters = nullptr, *edEmitterOutput = nullptr;
    // Notes, zones, browse and the menu items.
    // Its picture shows whether the paddock has notes or linked documents.
    TBitBtn* btnNotes = nullptr;
    void ShowNotesGlyph();
    TTabSheet* tsZones = nullptr;
    TkxTreeView* tvZones = nullptr;
    TButton* btnBrowse = nullptr;
    // The area tab's non-arable areas and livestock information, and the General Details tab's code and value.
    TDBEdit *edWaterSaltArea = nullptr, *edRemnantVegArea = nullptr, *edMaxDse = nullptr, *edWater = nullptr;
    TDBCheckBox *cbxIsOnMilkingPlatform = nullptr, *cbxIsPartOfTheRunOff = nullptr;
    TLabel *lbMilkingPlatformArea = nullptr, *lbRunOffArea = nullptr;
    TDBEdit *edPaddock = nullptr, *edValHa = nullptr;
    // The grazable area checked again when the form is asked to close; false keeps it open.
    bool CanClose();
    TMenuItem* SavePdkAs1 = nullptr;
    TMenuItem* ZoneLayerOptions1 = nullptr;

private:
    TPdkStatsForm& F;
    std::unique_ptr<TkxQuery> FGauges, FLocations;
    TDataSource *FGaugeSource = nullptr, *FLocationSource = nullptr;
    // The indicator paddocks (ID and name, in name order) of the farms read so far, and the farm and
    // paddock the picker holds them for (0 when none).
    QHash<int, QList<QPair<int, QString>>> FIndicatorPaddocks;
    int FIndicatorFarm = 0;
    int FIndicatorPdk = 0;
    bool FRefreshingIndicator = false;
    bool FSettingDairy = false;
};
