#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QStringList>

class TButton;
class TComboBox;
class TDiaryGridRowInfo;
class TLabel;
class TMenuItem;
class TMultiOutline;
class TPanel;
class TPopupMenu;
class TSplitter;
class TkxCellGrid;

// The Paddock Activities Diary: on the left the months and dates of one year on which activities were
// recorded, each date with the kinds recorded on it; on the right the activities of the chosen date,
// actual and planned events above, recommendations below. One form for the whole run, docked in the
// main window (its ParentPanel in the centre panel) or shown as a modal window.
class TPadViewForm : public TForm {
public:
    explicit TPadViewForm(TComponent* owner = nullptr);
    ~TPadViewForm() override;
    QString ClassName() const override { return QStringLiteral("TPadViewForm"); }

    TPanel* ParentPanel = nullptr;
    TPanel* pnlButtons = nullptr;
    TLabel* laYear = nullptr;
    TComboBox* YearList = nullptr;
    TPanel* SeasonSpin = nullptr;
    TButton* SeasonSpinUp = nullptr;
    TButton* SeasonSpinDown = nullptr;
    TButton* Add = nullptr;
    TButton* EditRec = nullptr;
    TButton* btView = nullptr;
    TButton* btnConvert = nullptr;
    TButton* btnFilter = nullptr;
    TButton* btnSwitchToSeasonView = nullptr;
    TButton* Tools = nullptr;
    TButton* PaReport = nullptr;
    TButton* CloseUp = nullptr;
    TPanel* DatesPanel = nullptr;
    TMultiOutline* DateList = nullptr;
    TSplitter* HSplit = nullptr;
    TPanel* pnlRecordDisplay = nullptr;
    TPanel* pnlDiaryTitle = nullptr;
    TPanel* pnlActualsPlansVerifyable = nullptr;
    TPanel* pnlActualsAndPlansTitle = nullptr;
    TkxCellGrid* RecList = nullptr;
    TSplitter* VSplit = nullptr;
    TPanel* RecommendationsPanel = nullptr;
    TPanel* pnlRecommendationTitle = nullptr;
    TkxCellGrid* RecommendationsGrid = nullptr;
    TPanel* pnlNoRecordTypesSelected = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TPopupMenu* ReportsMenu = nullptr;
    TPopupMenu* PABRConvertMenu = nullptr;
    // The display options of the Tools menu.
    TMenuItem* ShowAreaUnits = nullptr;
    TMenuItem* ShowFins = nullptr;
    TMenuItem* ShowActuals = nullptr;
    TMenuItem* ShowPlans = nullptr;
    TMenuItem* ShowRecommendations = nullptr;
    TMenuItem* ShowPlanNo = nullptr;
    // The record commands of the Tools menu (also the grids' pop-up).
    TMenuItem* Delete1 = nullptr;
    TMenuItem* DeleteJobforSelectedRecord1 = nullptr;
    TMenuItem* CopyRecords = nullptr;
    TMenuItem* ChangeActivityDates1 = nullptr;
    TMenuItem* mCreateNewLine = nullptr;
    TMenuItem* AssignProjectforJob1 = nullptr;
    TMenuItem* PaddockSeasonNotesCurrentrecord1 = nullptr;
    TMenuItem* GeneralPaddockNotes1 = nullptr;
    TMenuItem* JobNotes1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* Validate = nullptr;
    TMenuItem* N1 = nullptr;
    // The Reports menu.
    TMenuItem* PaddockDiaryReportbyDate1 = nullptr;
    TMenuItem* ActivityPlanningReports1 = nullptr;
    TMenuItem* AllPaddockPlans1 = nullptr;
    TMenuItem* PlannedEventWorksheet1 = nullptr;
    TMenuItem* SprayOrderForm1 = nullptr;
    TMenuItem* SprayOrderFormBMP1 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* IrrigationPlansWorksheet1 = nullptr;
    TMenuItem* RecommendationReports1 = nullptr;
    TMenuItem* ChemRex = nullptr;
    TMenuItem* ConciseRecommendationsReportforSelectedDate1 = nullptr;
    TMenuItem* AllRecommendationsBetweenDates1 = nullptr;
    TMenuItem* RecommendationReportforSelected1 = nullptr;
    TMenuItem* PAddocksunderQuarantineforChemicalsApplied1 = nullptr;
    // The conversion pop-up of a recommendation row.
    TMenuItem* ConvertRecommendationtoPlan1 = nullptr;
    TMenuItem* ConvertRecommendationtoActual1 = nullptr;

    bool Docked = false;
    bool Busy = false;
    int ShownGrids = 0;                     // 0x01 the upper grid, 0x02 the recommendations grid
    TkxCellGrid* CurrentGrid = nullptr;      // nullptr: RecList

    // Rebuilds years, dates and grids and selects the nearest listed date on or before the date.
    void GotoDate(TDateTime date);
    // The selected date node's date; false when no date node is selected.
    bool GetSelectedDate(TDateTime& date);
    // The row object of the current grid's current row; nullptr without a data row.
    TDiaryGridRowInfo* GetSelectedGridRowInfo();
    void RefreshRecordGrid();
    void FillDateList();
    // Widens the date tree to its widest line (within a third of the view).
    void FitDateListWidth();
    void SelectDate(TDateTime date);
    void YearListClick();
    void SeasonSpinClick(bool up);
    void ApplyShowOptions();
    void LoadDiaryLayout();
    void SaveDiaryLayout();
    // Fresh column widths of the upper grid from its width; this user's stored widths are deleted.
    void ResetColumnWidths();
    void CloseUpClick();
    void DateListClick();
    void ShowOptionClick(TMenuItem* item);

    // Enables, disables, shows and hides every command for the selected date, row and grid and the
    // user's rights; a read-only user sees no command that changes records.
    void UpdateDiaryCommands();
    // The record commands.
    void EditRecClick(bool convertPath = false);
    void btViewClick();
    void btnConvertClick();
    void ConvertRecommendationClick(int kind);
    void btnFilterClick();
    void DeleteClick();
    void DeleteJobforSelectedRecordClick();
    // Copies (false) or changes the dates (true) of the current grid's records of the date.
    void CopyRecordsClick(bool dateChange);
    void mCreateNewLineClick();
    void AssignProjectforJob1Click();
    void ValidateClick();
    // The notes and job reports by the menu item's tag (1 to 7, 11).
    void PaddockSeasonNotesCurrentrecord1Click(int tag);
    // The date's actuals in the activities-by-date report (false) or its plans (true).
    void PaddockDiaryReportbyDate1Click(bool plans);
    void ChemRexClick();
    void ConciseRecommendationsReportforSelectedDate1Click();
    void PAddocksunderQuarantineforChemicalsApplied1Click();
    // Whether the job has records in any of the tables.
    static bool SelectedRecHasAssociatedReportActivity(int jobNo, const QStringList& tables);

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void FillYearList();
    void ClearGrids();
    bool PlanColumnShown() const;
    void UpdateTitles();
    void GridEnter(TkxCellGrid* grid);
    void AddClick();
    void BuildReportMenus();
    void ConnectCommands();
    bool ReadOnlyUser() const;
    bool CanWriteCropping() const;
    // Whether a date is selected; else the message asking for one.
    bool RequireDate(TDateTime& date);
    // Remembers the year list's text as the selected year and gives the selected date and row, all three
    // needed by the delete commands.
    TDiaryGridRowInfo* RowForDelete(TDateTime& date);
    // The number of rows of the current grid belonging to the job.
    int CountJobRows(int jobNo);
    TDateTime FLastDate = 0;  // the date the grids showed last
};

// Opens the diary, docked in the main window or modal, on the date (0: the date shown last, or today).
void ShowPaddockActivitiesDiary(bool docked, TDateTime date);
// The docked diary's answer to the main window's refresh request; bit 0x01 reloads the years first.
void RefreshDockedDiary(int options);
// The diary form while it exists.
TPadViewForm* PadViewForm();
// The year text chosen last in the diary (the program's selected year); the diary goes to it first.
QString& DiarySelectedYear();
