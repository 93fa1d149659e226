#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <memory>

class TButton;
class TCheckBox;
class TDBGrid;
class TDataSource;
class TLabel;
class TPanel;
class TRadioButton;
class TkxQuery;

// The "Staff Hours" view: for one day at a time, when each staff member's working day and break
// started and ended (table LabrHours, which has no key: two rows for one staff member and day are
// allowed). It docks into the main window's centre panel and is kept while the program runs; the
// payroll export turns the hours into a file.

// How a time cell is painted: 0 plainly, 1 not yet entered (empty), 2 on the following day (earlier
// than the day's start time).
int StaffHoursCellState(const Variant& dayStart, const Variant& time, bool isDayStart);

// The ways of adding a new day's rows: every current staff member, or only those on the displayed
// day; with their times copied from the displayed day or without times.
enum TBulkAddMode { baAllStaff, baDisplayedDayStaff };
// Adds the rows of the new day from the displayed day as the mode says (every row carries the current
// business unit); a displayed day without rows gives every current staff member without times.
void AddStaffHoursDay(TDateTime newDay, TDateTime shownDay, TBulkAddMode mode, bool copyTimes);

class TStaffHoursMain : public TForm {
public:
    explicit TStaffHoursMain(TComponent* owner = nullptr);
    ~TStaffHoursMain() override;
    QString ClassName() const override { return QStringLiteral("TStaffHoursMain"); }

    TPanel* pnlMain = nullptr;
    TLabel* lblDate = nullptr;
    TButton* btnFirst = nullptr;
    TButton* btnPrior = nullptr;
    TButton* btnNext = nullptr;
    TButton* btnLast = nullptr;
    TDBGrid* grdHours = nullptr;
    TButton* btnBulkAdd = nullptr;
    TRadioButton* rbAddAll = nullptr;
    TRadioButton* rbAddCurrent = nullptr;
    TCheckBox* cbCopyTimes = nullptr;
    TButton* btnAddSingle = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnDeleteDay = nullptr;
    TButton* btnStaffList = nullptr;
    TButton* btnExport = nullptr;
    TButton* btnOptions = nullptr;
    TButton* btnClose = nullptr;
    TLabel* lblFollowingDay = nullptr;
    TLabel* lblNotEntered = nullptr;
    std::unique_ptr<TkxQuery> qryHours;
    TDataSource* dsHours = nullptr;

    bool Standalone = false;
    void SetStandalone(bool standalone);

    // Reads the dates that have hours; moves to the date (the last one when it has none).
    void ReadDates(TDateTime moveTo = -1);
    void LoadDay();
    TDateTime DisplayedDate() const;
    const QList<TDateTime>& Dates() const { return FDates; }
    void MoveToIndex(int index);
    // The state of a cell of the grid's row (StaffHoursCellState).
    int CellState(int row, const QString& fieldName) const;

    void BulkAddClick();
    void DeleteRecordClick();
    void DeleteDayClick();
    void TitleClick(const QString& fieldName);
    void CloseClick();

private:
    bool MayDelete();
    void HoursBeforePost(TDataSet* d);
    void HoursAfterPost(TDataSet* d);
    QList<TDateTime> FDates;
    int FIndex = -1;
    bool FLoading = false;
};

// Shows the view docked in the main window (standalone: as the program's only window, closing ends
// the program); true when shown. The view is created once.
bool ShowStaffHoursMainForm(bool standalone);
// The view while it exists.
TStaffHoursMain* StaffHoursMain();
void FreeStaffHoursMain();
