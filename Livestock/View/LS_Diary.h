#pragma once

#include "Livestock/View/LSDiaryFilters.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QString>
#include <QStringList>

class TButton;
class TComboBox;
class TCustomMultiOutline;
class TDataSet;
class TkxCellGrid;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSplitter;
class TTimer;

// The Livestock Activities Diary: the days of one year that hold livestock records (from the date index
// LA_Diary), grouped by month, and every record of the chosen day, rows of one job together; docked in
// the main window or modal. One form for the program run.

// What a row of the day's grid stands for.
struct TLSDiaryRow {
    int Kind = 0;            // the record kind
    QString DataSetName;     // the livestock module's dataset of the kind
    int JobNo = 0;
    int MobID = 0;
    int PdkID = 0;
    int Sequence = 0;
    double SortKey = 0;      // the sequence, else the job
    int Icon = 0;            // above 100 when the job has notes
    bool Income = false;
    int JobGroup = 0;        // goes up at each change of job, for the shading
    TDateTime TheDate = 0;
    QStringList Cells;
};

class TLS_DiaryForm : public TForm {
public:
    explicit TLS_DiaryForm(TComponent* owner);
    ~TLS_DiaryForm() override;
    QString ClassName() const override { return QStringLiteral("TLS_DiaryForm"); }

    TPanel* ParentPanel = nullptr;
    TPanel* pnlButtons = nullptr;
    TComboBox* YearList = nullptr;
    TButton* SpinUp = nullptr;
    TButton* SpinDown = nullptr;
    TButton* Add = nullptr;
    TButton* EditRec = nullptr;
    TButton* btnFilter = nullptr;
    TButton* Tools = nullptr;
    TButton* PaReport = nullptr;
    TButton* CloseUp = nullptr;
    TPanel* DatesPanel = nullptr;
    TCustomMultiOutline* DateList = nullptr;
    TSplitter* Splitter = nullptr;
    TPanel* pnlTitle = nullptr;
    TkxCellGrid* RecList = nullptr;
    TTimer* LS_MessagesTimer = nullptr;

    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem* MobNotes1 = nullptr;
    TMenuItem* JobNotes1 = nullptr;
    TMenuItem* InsertBefore1 = nullptr;
    TMenuItem* CopyJob1 = nullptr;
    TMenuItem* Delete1 = nullptr;
    TMenuItem* AlterMobDescriptions1 = nullptr;
    TMenuItem* FoundStock1 = nullptr;
    TMenuItem* Recoveries1 = nullptr;
    TMenuItem* ShowMobCodes1 = nullptr;
    TMenuItem* ShowMobDescriptions1 = nullptr;
    TMenuItem* ShowCosts1 = nullptr;
    TMenuItem* ShowCurrentStkdPdk1 = nullptr;
    TMenuItem* ShowMoveTimes1 = nullptr;
    TMenuItem* RebuildDiary1 = nullptr;
    TMenuItem* RebuildStockNumbers1 = nullptr;
    TPopupMenu* FilterMenu = nullptr;
    TMenuItem* FilterByActivities1 = nullptr;
    TMenuItem* FilterByMobCodes1 = nullptr;
    TMenuItem* ClearAllFilters1 = nullptr;
    TPopupMenu* ReportsMenu = nullptr;
    TMenuItem* TrailFeeding1 = nullptr;

    bool Docked = false;
    bool Busy = false;
    TDateTime LockDate = 0;
    TLSKindSet HiddenKinds;
    QStringList MobFilter;
    int FilterOwner = 0;
    QList<TLSDiaryRow> Rows;

    // Re-shows the diary on the date (refilling the years when asked).
    void ShowDate(bool refillYears, TDateTime date);
    // The date of the selected date node; false for none or a month node.
    bool GetSelectedDate(TDateTime& date) const;
    // The row behind the grid's current row, nullptr when none.
    const TLSDiaryRow* SelectedRow() const;
    // The selected record's dataset positioned on it, nullptr when it is gone (reported).
    TDataSet* SelectedRecord();
    void FillRecList();
    void ClearRecList();
    // The grid's columns and headings, with or without the cost columns.
    void SetHeadings();
    // The date panel's and the columns' widths: the user's stored ones, or on the first opening the
    // date panel 135 wide and the columns shares of the grid's width; stored again when the diary closes.
    void LoadDiaryLayout();
    void SaveDiaryLayout();
    // Empties the filters (and the user's filter rows) for the current client.
    void ResetAllFilters();
    // The Edit button's state and caption and the Tools menu's states.
    void UpdateEditButton();
    void UpdateToolsMenu();

    // The commands.
    void AddClick();
    void InsertBeforeClick();
    void EditClick();
    void DeleteClick();
    void CopyJobClick();
    // The notes of the selected record's job in the notes editor (read-only without the livestock write
    // right); the day's rows filled again with the same row selected.
    void JobNotesClick();
    void RebuildDiaryClick();
    void FoundStockClick(int mode);
    void FilterClick(int which);
    // "Todays Events...": the diary report of the selected day, grouped by date, with job notes.
    void TodaysEventsClick();
    void CloseUpClick();

private:
    void BuildMenus();
    void FillYearList();
    void FillDateList(int year);
    // Widens the date panel so that its longest day shows whole.
    void FitDatesPanel();
    void AddKindRows(const QString& flag, TDateTime day);
    void ShowOptionClick(TMenuItem* item, const QString& key);
    void SelectYear(int delta);
    void YearListClick();
    void AfterFilterChange();
    // Runs a command with the diary's panel disabled, enabling it again in any case.
    void RunCommand(const std::function<void()>& command);
};

// Opens the diary (docked in the main window, or modal) on the date (0: the last shown, else today).
void ShowLivestockActivitiesDiary(bool docked, TDateTime date);
// The diary while it exists.
TLS_DiaryForm* LSDiaryForm();
// Repeats a treatment or feed job on each day of the range, every day's copy in one transaction;
// false when nothing was copied.
bool CopyLivestockJob(int jobNo, TDateTime fromDate, TDateTime toDate);
