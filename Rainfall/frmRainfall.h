#pragma once

// The rainfall recording screen: an outline of the stations and their years on the left, and on the
// right the pages of the selected station-year: its day rows month by month, its monthly totals, the
// station's long-term averages and its decile ranges (and, in daily weather mode, the day-by-day
// weather of a month). From its button bar it adds and deletes station-years, converts between points
// and millimetres and refreshes the totals.

#include "Shared/Shell/BaseForms.h"

#include <array>
#include <vector>

class TButton;
class TDataSource;
class TDBEdit;
class TDBText;
class TkxQuery;
class TLabel;
class TMenuItem;
class TMultiOutline;
class TPageControl;
class TPanel;
class TPopupMenu;
class TShape;
class TkxStringGrid;
class TChartControl;
class TCheckBox;
class TTabSheet;

// The pages, in order.
enum TRainfallPage { rpWeather = 0, rpDaily = 1, rpMonthly = 2, rpLongTerm = 3, rpDeciles = 4 };

class TfrmRainfall : public T_KeyForm {
public:
    explicit TfrmRainfall(TComponent* owner = nullptr);
    ~TfrmRainfall() override;
    QString ClassName() const override { return QStringLiteral("TfrmRainfall"); }

    TPanel* paButtons = nullptr;
    TButton* btAdd = nullptr;
    TButton* btReports = nullptr;
    TButton* btGraphs = nullptr;
    TButton* btTools = nullptr;
    TButton* btHelp = nullptr;
    TButton* btClose = nullptr;
    TMultiOutline* molGaugeYear = nullptr;
    TPageControl* PageControl1 = nullptr;
    std::array<TTabSheet*, 5> Pages{};

    // The daily page.
    std::array<TDBEdit*, 31> DayBoxes{};
    std::array<TLabel*, 31> DayLabels{};
    TButton* btFirstMonth = nullptr;
    TButton* btPriorMonth = nullptr;
    TButton* btNextMonth = nullptr;
    TButton* btLastMonth = nullptr;
    TButton* btSaveDays = nullptr;
    TButton* btCancelDays = nullptr;
    TLabel* lbMonthName = nullptr;
    TLabel* lbDailyStation = nullptr;
    TLabel* lbDailyYear = nullptr;
    TDBText* txMonthTotal = nullptr;
    TDBText* txWets = nullptr;
    TLabel* lbLTAve = nullptr;
    TLabel* lbLTAWets = nullptr;
    TLabel* lbAnnualCaption = nullptr;
    TDBText* txAnnual = nullptr;
    TLabel* lbLTAYearToDate = nullptr;
    TLabel* lbInformation = nullptr;
    TLabel* lbMonthlyBasis = nullptr;
    TPanel* paBars = nullptr;
    std::array<TShape*, 12> Bars{};
    std::array<TLabel*, 12> BarInitials{};
    TLabel* lbScaleTop = nullptr;
    TLabel* lbScaleMiddle = nullptr;
    std::array<double, 12> BarValues{};

    // The monthly page.
    std::array<TDBEdit*, 12> MonthBoxes{};
    std::array<TDBEdit*, 12> WetBoxes{};
    TLabel* txWetDays = nullptr; // the twelve wet-day counts added up, whole
    TLabel* lbMonthlyStation = nullptr;
    TLabel* lbMonthlyYear = nullptr;
    TDBText* txRain = nullptr;
    TDBText* txGsr = nullptr;
    TLabel* txNonGsr = nullptr; // the year's rain less the growing season's
    TLabel* lbGsr = nullptr;
    TLabel* lbNonGsr = nullptr;
    TLabel* lbPotentialYieldCaption = nullptr;
    TLabel* lbPotentialYield = nullptr;
    TLabel* lbDailyBasisNote = nullptr;
    TPanel* paMonthSave = nullptr;
    TButton* btSaveMonth = nullptr;
    TButton* btCancelMonth = nullptr;

    // The long-term page.
    std::array<TDBEdit*, 12> LongTermBoxes{};
    std::array<TDBEdit*, 12> LongTermWetBoxes{};
    TDBText* txLtRain = nullptr;
    TDBText* txLtWets = nullptr;
    TLabel* lbLongTermStation = nullptr;
    TPanel* paLongTermSave = nullptr;
    TButton* btSaveLongTerm = nullptr;
    TButton* btCancelLongTerm = nullptr;

    // The decile page.
    TLabel* lbDecilePeriod = nullptr;
    TkxStringGrid* grdDeciles = nullptr;
    TChartControl* chtDeciles = nullptr;
    TCheckBox* cbDeciles3D = nullptr;
    TLabel* lbDecileYield1 = nullptr;
    TLabel* lbDecileYield5 = nullptr;
    TLabel* lbDecileYield9 = nullptr;

    // The weather page.
    TkxStringGrid* grdWeather = nullptr;
    TLabel* lbWeatherMonth = nullptr;
    TButton* btFirstWeatherMonth = nullptr;
    TButton* btPriorWeatherMonth = nullptr;
    TButton* btNextWeatherMonth = nullptr;
    TButton* btLastWeatherMonth = nullptr;

    // The menus.
    TPopupMenu* pmAdd = nullptr;
    TMenuItem* miAddMonthly = nullptr;
    TMenuItem* miAddDaily = nullptr;
    TPopupMenu* pmReports = nullptr;
    TPopupMenu* pmTools = nullptr;
    TMenuItem* miPointsToMm = nullptr;
    TMenuItem* miMmToPoints = nullptr;
    TMenuItem* miUpdateLongTerm = nullptr;
    TMenuItem* miUpdateDeciles = nullptr;
    TMenuItem* miSetGrowingSeason = nullptr;
    TMenuItem* miImport = nullptr;
    TMenuItem* miExport = nullptr;
    TMenuItem* miDeleteYear = nullptr;
    TMenuItem* miRefresh = nullptr;
    TMenuItem* miCollapseAll = nullptr;
    TMenuItem* miExpandAll = nullptr;

    TkxQuery* qDays = nullptr;
    TkxQuery* qMonth = nullptr;
    TkxQuery* qLongTerm = nullptr;
    TDataSource* dsDays = nullptr;
    TDataSource* dsMonth = nullptr;
    TDataSource* dsLongTerm = nullptr;

    // The selection: the station (-999 for none), its name, and the year (empty on a station node).
    int SelectedGaugeID = -999;
    QString SelectedStationName;
    QString SelectedYear;
    int CurrentMonth = 1;
    bool DailyWeather = false;
    bool ReadOnlyUser = false;
    bool DailyEntry = false;
    // The month shown on the weather page, and whether its grid holds nothing unsaved.
    int WeatherMonth = 1;
    bool WeatherSaved = true;
    bool WeatherLoading = false;
    // The decile grid: the stored row of each grid row (by Month) and its values, whether a value has
    // been typed over since, and whether the grid is being filled.
    struct TDecileShown {
        int Month = 0;
        double Values[3] = {};
    };
    std::vector<TDecileShown> DecilesShown;
    bool DecilesEdited = false;
    bool DecilesLoading = false;

    // Opens the screen on the page, station and year (ShowRainfallRecording's steps after creation).
    void Start(int page, int gaugeID, int year);
    void FillOutline();
    // Selects the node of the station and year (the station's node for an empty year).
    bool SelectNode(int gaugeID, const QString& year);
    void OpenSelection();
    void PageChanged();
    // Fills the active page for the selected year.
    void LoadPage();
    // Saves a pending day, month or long-term edit (and the weather grid); false when a save failed.
    bool PostPendingEdits();
    void LoadMonthlyTotals();
    void LoadDailyTotals();
    void OpenLongTerm();
    void ClearDailyLabels();
    // The monthly page's figures worked out from the month row: total wet days and the rain outside
    // the growing season.
    void ShowMonthFigures();
    void UpdateLabels();
    void SetEntryBasis(bool daily);
    void DrawMonthBars();
    void ClearMonthBars();
    void GoToMonth(int month);
    void AddStationYearClick(bool daily);
    void DeleteStationYearClick();
    void ConvertClick(bool toMillimetres);
    void RefreshRainfallData();
    // An import entry: the file asked for from the folder of the last import (the dialog on the type
    // filterIndex), read by the tag; after an import the outline is filled again (and, in daily
    // weather mode, the days copied into the weather rows first). In frmRainfallFiles.cpp.
    void ImportClick(int filterIndex, int tag);
    void SaveDays();
    void SaveMonth();
    void SaveLongTerm();
    void UpdateToolsMenu();
    // The decile page of the selected station (ShowDecileRanges): the grid (unless only the chart and
    // the potential yields are to be drawn again), the chart against the selected year, the yields.
    void ShowDecileRanges(bool fillGrid = true);
    // Writes the decile values typed over in the grid, together; false when they could not be stored
    // (the grid keeps them).
    bool SaveDecileEdits();
    // Makes the selected station's deciles again from its monthly totals.
    bool GenerateDeciles();
    void SetGrowingSeasonClick();
    // The month view's rows get their year totals again for the current growing season.
    void RecalculateGrowingSeasonRainfall();
    void LoadWeatherMonth(bool enable);
    void SaveWeatherData();

private:
    void BuildDailyPage(TTabSheet* sheet);
    void BuildMonthlyPage(TTabSheet* sheet);
    void BuildLongTermPage(TTabSheet* sheet);
    void BuildDecilePage(TTabSheet* sheet);
    void BuildWeatherPage(TTabSheet* sheet);
    void BuildMenus();
    void ApplySettings();
    void CloseViews();
    bool YearSelected() const { return !SelectedYear.isEmpty(); }
    bool GrowingSeasonShown() const;
    int FirstShownPage() const;
    // The station-year's rows of the table.
    static int Count(const QString& table, int gaugeID, const QString& year);
};

// The English ordinal suffix of a day of the month ("st.", "nd.", "rd.", "th.").
QString DayOrdinalSuffix(int day);

// Opens the rainfall recording screen modally on the page (TRainfallPage; a hidden page gives the
// first shown, any other number the daily page) and, when both are above 0, the station and year.
void ShowRainfallRecording(int page, int gaugeID, int year);
