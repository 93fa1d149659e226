#pragma once

// The environment lists: the water sources (PumpList), the weather and rainfall stations (RainGauges,
// with their monthly temperatures) and the irrigation valves (Valves, with the paddocks each waters in
// ValvePdks), one page each. Each page lists its items by name on the left and shows the chosen item's
// details on the right; rows are stored as they are left.

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <QStringList>

class TBitBtn;
class TButton;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TDataSet;
class TDataSource;
class TEdit;
class TLabel;
class TMenuItem;
class TMultiOutline;
class TPageControl;
class TPanel;
class TPopupMenu;
class TRadioGroup;
class TRightEdit;
class TTabSheet;
class TkxDBDateEdit;
class TkxQuery;
class TwwDBComboBox;
class TwwDBSpinEdit;
class QWidget;

// The pages, in their order.
enum TEnvironPage { epWater = 0, epStations = 1, epValves = 2 };

// --- The rules of a water source's units, as the form applies them --------------------------------

// Unit IDs the rules name: litre, kilolitre, gallon (the imperial replacement of both), millimetre.
constexpr int UnitLitre = 6;
constexpr int UnitKilolitre = 7;
constexpr int UnitGallon = 24;
constexpr int UnitMillimetre = 31;

// The units a new water source takes from the units shown (0 or less: none): the water unit shown,
// else litres (metric) or gallons; the report unit shown, else -999.
void DefaultWaterUnits(int shownWaterUnit, int shownReportUnit, bool metric, int& waterUnit, int& reportUnit);
// The report unit a water source stores: the report unit when above 0, else the water unit; kept
// when it is a liquid unit (type "L"), else kilolitres (metric) or gallons.
int ReportUnitFor(int reportUnit, int waterUnit, bool metric);
// Whether the cost is entered per kilolitre: costed per unit (a cost type other than "H", letter case
// ignored; nothing chosen is not) and the water unit 31 or 32, or emitters or valves in use.
bool CostIsPerKilolitre(const QString& costType, int waterUnit, bool emitters, bool valves);

class TfrmEnvironConfigLists : public T_KeyForm {
public:
    // What the form keeps for each page: its list, table and their parts.
    struct TPageContext {
        TTabSheet* Sheet = nullptr;
        TMultiOutline* List = nullptr;
        TkxQuery* Table = nullptr;
        TDataSource* Source = nullptr;
        TDBNavigator* Navigator = nullptr;
        QString NameField, IDField, ItemKind;
        int MaxNameLength = 50;
        TPanel* Details = nullptr;
        QWidget* FirstDetail = nullptr;
        TPanel* Title = nullptr;
        TButton* Add = nullptr;
        TPopupMenu* Menu = nullptr;
        TBitBtn* Notes = nullptr;
        TButton* Tools = nullptr;
        TButton* Browse = nullptr;
        // The read-only query Browse shows (the browse module's), by name; empty: the page's own.
        QString BrowseQuery;
        TDBGrid* ChildGrid = nullptr;
        TkxQuery* ChildQuery = nullptr;
        TDataSource* ChildSource = nullptr;
        QString ChildParam;
        TMenuItem* Delete = nullptr;
        TMenuItem* Rename = nullptr;
    };

    TfrmEnvironConfigLists(TComponent* owner, int page, bool allowBackdate);
    ~TfrmEnvironConfigLists() override;
    QString ClassName() const override { return QStringLiteral("TfrmEnvironConfigLists"); }

    TPanel* paTools = nullptr;
    TBitBtn* btnHelp = nullptr;
    TButton* btnClose = nullptr;
    TPageControl* PageControl = nullptr;
    TPageContext Pages[3];

    TMultiOutline* molWater = nullptr;
    TMultiOutline* molWeatherStations = nullptr;
    TMultiOutline* molValves = nullptr;
    TkxQuery* tblPumps = nullptr;
    TkxQuery* tblGauges = nullptr;
    TkxQuery* tblValves = nullptr;
    TkxQuery* qryTemps = nullptr;
    TkxQuery* qryPdks = nullptr;
    TkxQuery* QryValveBrowse = nullptr;

    // Water-source details.
    TDBEdit* edMake = nullptr;
    TDBEdit* edType = nullptr;
    TkxDBDateEdit* edDop = nullptr;
    TDBEdit* edPressure = nullptr;
    TwwDBComboBox* cbUnitId = nullptr;
    TwwDBComboBox* cbReportUnitID = nullptr;
    TDBEdit* edOutput = nullptr;
    TLabel* lbOutputUnit = nullptr;
    TDBEdit* edCost = nullptr;
    TwwDBComboBox* cbHo = nullptr;
    TRightEdit* edCostPerKilolitre = nullptr;
    TLabel* lbCostPerKilolitre = nullptr;
    TLabel* lbEmitterNote = nullptr;
    TMenuItem* miDeleteWater = nullptr;
    TMenuItem* miRenameWater = nullptr;
    TMenuItem* miBackdateWater = nullptr;

    // Station details.
    TwwDBComboBox* cbStationType = nullptr;
    TwwDBSpinEdit* seSamplingInterval = nullptr;
    TkxDBDateEdit* edLBAM = nullptr;
    TDBEdit* edAvgRain = nullptr;
    TDBEdit* edTotalRain = nullptr;
    TLabel* lbAvgRainUnit = nullptr;
    TLabel* lbTotalRainUnit = nullptr;
    TButton* btnCalculate = nullptr;
    TEdit* edLocation = nullptr;
    TButton* btnLocation = nullptr;
    TLabel* lbLastModelUpdate = nullptr;
    TLabel* txLastModelUpdate = nullptr;
    TDBGrid* grdTemps = nullptr;
    TMenuItem* miDeleteStation = nullptr;
    TMenuItem* miRenameStation = nullptr;
    // The viticulture models' way in for a weather logger's export (the Tendro variant).
    TMenuItem* miBringInLoggerFile = nullptr;

    // Valve details.
    TwwDBComboBox* cbValvePump = nullptr;
    TDBEdit* edEmmiterOutput = nullptr;
    TLabel* lbEmmiterOutputUnit = nullptr;
    TRadioGroup* rgEmmiterType = nullptr;
    TDBGrid* grdPdks = nullptr;
    TButton* btnAddRemovePdks = nullptr;
    TMenuItem* miDeleteValve = nullptr;
    TMenuItem* miRenameValve = nullptr;

    // The state: the page on show, the chosen item's ID, and what happened while the form was up.
    TPageContext* Current = nullptr;
    int SelectedID = -1;
    bool SettingUp = true;
    bool Deleted = false;
    bool Renamed = false;
    bool UnitsLoaded = false;
    bool AllowBackdate = false;

    // The set-up before the form is shown: the page and its tabs, the rights and options.
    void Prepare(int page);

    // Enables or disables the page's details, buttons and menu (the emitter mode's limits kept).
    void EnablePageControls(bool on);
    // Reads the page's table and list again; with keep the first item is chosen and shown.
    void RefreshList(bool keep);
    // The units of a new water source from the boxes (DefaultWaterUnits).
    void GetDefaultWaterUnits(int& waterUnit, int& reportUnit);
    // The row's report unit (ReportUnitFor), while the row is edited and not while setting up.
    void ApplyReportUnit();
    bool IsCostPerKilolitre();
    // "%s / Hour" with the water unit's name ("?" when the box gives none).
    void UpdateOutputUnitLabel();
    void ShowCostPerKilolitreEdit();
    // Posts the page's table and then its child rows, each when being edited (failures shown).
    void PostPageEdits();
    // The page control's change: the page's context, its boxes and list.
    void PageChange();
    // The list's choice: the table and the child rows on the item.
    void SelectItem();
    void AddClick();
    void RenameClick();
    void DeleteClick();
    void NotesClick();
    void BrowseClick();
    void BackdateClick();
    void AddRemovePaddocksClick();

    // The station page's viticulture steps (viticulture-only mode): what the selection remembers and
    // shows, the moth model's note before a post, the model location and "Calculate".
    int TendroLocationID = -1;
    double TendroLatitude = 0, TendroLongitude = 0, TendroTimeZone = 0;
    double RememberedLBAM = 0;
    void StationSelected();
    void CheckLBAMBeforePost(TDataSet* data);
    void ShowStationLocation(int stationID, int locationID);
    void LocationClick();
    void CalculateClick();
    // "Bring In a Weather Logger File...": the file chosen, checked and copied beside the station's
    // weather for its next conversion.
    void BringInLoggerFileClick();
    // The station's model folder before its delete (empty when it has none), and the offer to delete
    // it after the delete.
    QString StationFolderBeforeDelete(int stationID);
    void OfferStationFolder(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;
    bool CloseQuery() override;

private:
    void BuildFrame();
    // What makes a page: its tab, list and table query (its name, text, name and ID fields), the kind
    // of its items and the hints of its Add, Notes, Tools and Browse buttons.
    struct TPageDesign {
        QString Tab, ListName;
        const char* TableName;
        QString SQL, NameField, IDField, ItemKind;
        QStringList Hints;
    };
    TPageContext& BuildListPage(int page, const TPageDesign& design);
    void BuildWaterPage();
    void BuildStationPage();
    void BuildValvePage();
    TMenuItem* AddMenuItem(TPageContext& p, const QString& name, const QString& caption, void (TfrmEnvironConfigLists::*action)());
    void AttachTableEvents(int page);
    void AttachChildEvents();
    void TableNewRecord(int page, TDataSet* data);
    void TableBeforePost(int page, TDataSet* data);
    void PaddockRowBeforePost(TDataSet* data);
    void PaddockAreaChanged(TDataSet* data);
    void FillPageBoxes(int page);
    int ShownUnit(TwwDBComboBox* box) const;
    bool EmitterMode() const;
    QString RememberedName;
    bool FSelecting = false;
};

// Opens the environment lists on the page (0 water sources, 1 stations, 2 valves) modally; with
// allowBackdate the water sources' "Backdate Costs..." is offered. After a delete the paddock diary
// flags are rebuilt, after a rename the docked main view is refreshed.
void ShowEnvironConfigLists(int page, bool allowBackdate);
