#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QMap>
#include <functional>
#include <memory>

class QWidget;
class TButton;
class TComboBox;
class TDBNavigator;
class TDataSet;
class TDataSource;
class TEdit;
class TMemo;
class TPanel;
class TPopupMenu;
class TMenuItem;
class TSplitter;
class TUpDown;
class TkxCalendar;
class TkxQuery;
class TkxTable;
class TwwDBGrid;

// The flags of one day of the calendar's month.
struct TMonthData {
    bool HasNotes = false;
    bool HasNumerics = false;
    bool HasReminders = false;
};

// The general-purpose diary: a calendar of the current client dataset on which the user keeps, for any
// day, free-text notes, reminder labels and named numeric values.
class TGPDiaryForm : public TForm {
public:
    explicit TGPDiaryForm(TComponent* owner);
    ~TGPDiaryForm() override;
    QString ClassName() const override { return QStringLiteral("TGPDiaryForm"); }

    TPanel* parentPanel = nullptr;
    TPanel *pnlLeftSide = nullptr, *paRightSide = nullptr, *paJottings = nullptr, *paTodaysTitle = nullptr;
    TkxCalendar* Calendar = nullptr;
    TwwDBGrid* grdNumericData = nullptr;
    TComboBox* cbNumeric = nullptr;
    TButton *btAddData = nullptr, *btDeleteData = nullptr, *NewNumeric = nullptr;
    TMemo* Jotting = nullptr;
    TButton *btnSaveNotes = nullptr, *btnCancelNotes = nullptr, *btnTools = nullptr;
    TwwDBGrid* RemindersGrid = nullptr;
    TComboBox* cbReminder = nullptr;
    TButton *btAddReminder = nullptr, *btDeleteRem = nullptr, *NewReminder = nullptr;
    TUpDown* SpinButton1 = nullptr;
    TComboBox* Months = nullptr;
    TEdit* YearText = nullptr;
    TUpDown* YearSpin = nullptr;
    TButton* btnJumptoToday = nullptr;
    TDBNavigator* dbnJottings = nullptr;
    TButton *btnReports = nullptr, *btnLists = nullptr, *btHelp = nullptr, *btnClose = nullptr;
    TPopupMenu *mnuLists = nullptr, *mnuReports = nullptr, *Tools = nullptr;
    TMenuItem *mnuStartOnLastLine = nullptr, *mnuSelectAllOnEnter = nullptr;
    TSplitter *HSplit = nullptr, *CalendarSplitter = nullptr, *JottingsSplitter = nullptr;

    TkxQuery* GPDDates = nullptr;
    TkxTable *Jottings = nullptr, *Numeric = nullptr, *Reminders = nullptr;
    TkxQuery *NumericTags = nullptr, *RemTags = nullptr;
    TDataSource *dsGPDDates = nullptr, *dsNumeric = nullptr, *dsReminders = nullptr;

    // The days of the calendar's month that have entries, and the other days visited since it loaded.
    std::unique_ptr<QMap<int, TMonthData>> MonthList;
    TDateTime DiaryDate = 0;
    bool Changing = false;
    TDateTime PendingDay = -1.0;
    int ClientID = 0;
    bool Opening = false;

    void UpdateData();
    void LoadMonthData();
    void AddDay(TDateTime date);
    void RefreshDay(TDateTime date);
    void FilterDay(TDateTime date);
    void CalendarChange();
    void FillTagCombos();
    void RestoreLayout();
    void SaveLayout();
    // The calendar's fixed cells take the colour of the scheme's grid titles.
    void ApplySchemeColours();
    // The flags of a day in the month list; nullptr when the day has no entry.
    const TMonthData* DayData(TDateTime date) const;

    // Notes: whether they are being edited, saving them (without a sender the user is asked first),
    // cancelling the edit.
    bool NotesEditing() const { return FNotesEditing; }
    void btnSaveNotesClick(TObject* sender);
    void btnCancelNotesClick();
    void RemoveAllLineBreaks();
    // "New": asks for a name, adds it to its list and starts a row with it.
    void NewTagClick(bool numeric);
    // After the Lists menu: reloads the named table and the month.
    void AfterTagList(bool numeric);
    void btnCloseClick();
    void MonthsChange();
    void YearSpinClick(int step);

private:
    void BuildControls();
    void BuildDatasets();
    void LoadNotes();
    void EntryBeforePost(TDataSet* ds, bool numeric);
    void ChildAfterPost();
    void ChildAfterDelete(TDataSet* ds);
    void AddTag(bool numeric, const QString& name, const QString& errorTitle);
    void SetNotesEditing(bool on);
    void SetCalendarDate(TDateTime date, bool runChange);
    TDateTime NavigatorDate() const;
    bool FNotesEditing = false;
    bool FLoadingNotes = false;
};

// The diary of the run (nullptr until it is first shown).
TGPDiaryForm* GPDiaryForm();
// Shows the diary on today, or on the day it was on when it was shown before in this run.
void ShowGPDiary();
void ShowGPDiaryAt(TDateTime date);
// Frees the diary (when the program ends).
void FreeGPDiary();
