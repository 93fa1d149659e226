#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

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
    TDateTime FLastDate = 0;  // the date the grids showed last
};

// Opens the diary, docked in the main window or modal, on the date (0: the date shown last, or today).
void ShowPaddockActivitiesDiary(bool docked, TDateTime date);
// The docked diary's answer to the main window's refresh request; bit 0x01 reloads the years first.
void RefreshDockedDiary(int options);
// The diary form while it exists.
TPadViewForm* PadViewForm();
