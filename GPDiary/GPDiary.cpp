/*
 * Shows the diary of one client a day at a time, with a month calendar, notes, numeric values and
 * reminders. The calendar's date leads: each change runs CalendarChange, which reloads the month's
 * markers when needed, reopens the three day tables through FilterDay and places the summary query
 * GPDDates on that day. The navigator works the other way, its scroll events moving the calendar.
 * DiaryDate drives the table filters, MonthList caches the day markers, and Changing,
 * FLoadingNotes and Opening keep the handlers from answering to the form's own actions.
 * ShowGPDiaryAt creates the single form, and UpdateData must open its datasets before
 * RestoreLayout.
 */
#include "GPDiary/GPDiary.h"

#include "Shared/Shell/UserCaps.h"

#include "GPDiary/GPDReports.h"
#include "GPDiary/GPDTagLists.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/ProgramSettings.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxCalendar.h"
#include "src/Global/GlobalTools.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextCursor>
#include <QScopeGuard>
#include <cmath>

namespace {

const QString DiaryCaption = QStringLiteral("General Purpose Diary");

// Returns a reference to the pointer so that callers can set it as well as read it. It is null
// while no diary exists; ShowGPDiaryAt fills it, and the destructor and FreeGPDiary clear it.
TGPDiaryForm*& TheDiary()
{
    static TGPDiaryForm* diary = nullptr;
    return diary;
}

// The whole part of a TDateTime counts days and the fraction is the time, so 45000.75 gives 45000.
// Days are compared, and MonthList is keyed, by this number.
int DayOf(TDateTime date)
{
    return int(std::floor(double(date)));
}

// A button of the diary's button rows: 24 pixels high, with its tool tip.
TButton* RowButton(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                   const QString& hint)
{
    auto* button = new TButton(parent, name, caption);
    button->SetBounds(left, top, width, 24);
    button->SetHint(hint);
    return button;
}

// The component names, tool tips and help topic of one list of the day's entries.
struct TEntryListNames {
    QString panel, title, add, addHint, remove, removeHint, newItem, newItemHint, items, grid;
    int helpContext = 0;
};

struct TEntryList {
    TPanel* title = nullptr;
    TButton *add = nullptr, *remove = nullptr, *newItem = nullptr;
    TComboBox* items = nullptr;
    TwwDBGrid* grid = nullptr;
};

// A list of the day's entries filling its parent: a title row with the add, delete and new-item buttons
// and the hidden choice of items, over the grid of entries.
TEntryList BuildEntryList(QWidget* parent, TDataSource* source, const TEntryListNames& names)
{
    TEntryList list;
    auto* panel = new TPanel(parent, names.panel);
    panel->SetAlign(alClient);
    list.title = new TPanel(panel, names.title);
    list.title->SetAlign(alTop);
    list.title->SetHeight(30);
    list.add = RowButton(list.title, names.add, QStringLiteral("+"), 4, 3, 24, names.addHint);
    list.remove = RowButton(list.title, names.remove, QStringLiteral("-"), 30, 3, 24, names.removeHint);
    list.newItem = RowButton(list.title, names.newItem, QStringLiteral("New"), 58, 3, 50, names.newItemHint);
    list.items = new TComboBox(list.title, names.items);
    // The combo stays hidden because it serves as the list of known names: FillTagCombos fills it
    // and AddTag searches it before inserting a name.
    list.items->hide();
    list.grid = new TwwDBGrid(panel, names.grid);
    list.grid->SetAlign(alClient);
    list.grid->SetDataSource(source);
    list.grid->SetOptions(dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    list.grid->SetHelpContext(names.helpContext);
    return list;
}

// Shows the error of a diary step and lets the diary go on.
template <class F>
void Guarded(const QString& context, F&& step)
{
    // EAbort is caught first and dropped, so a step that ends itself with Abort() closes quietly;
    // other standard exceptions are shown with the context given.
    try {
        step();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowError(e, context);
    }
}

} // namespace

TGPDiaryForm::TGPDiaryForm(TComponent* owner) : TForm(owner, QStringLiteral("GPDiaryForm"))
{
    SetCaption(DiaryCaption);
    SetHelpContext(14000);
    SetClientWidth(760);
    SetClientHeight(520);
    ClientID = CurrentClientID();
    // The datasets come first because BuildControls hands their data sources to the navigator and
    // the grids.
    BuildDatasets();
    BuildControls();
    // A reporter or a read-only session reads the diary: its notes, values and reminders stay as they are.
    if (!SessionMayWrite()) {
        for (TDataSet* ds : {static_cast<TDataSet*>(Jottings), static_cast<TDataSet*>(Numeric), static_cast<TDataSet*>(Reminders)})
            ds->SetReadOnly(true);
        Jotting->SetReadOnly(true);
        for (TControl* c : {static_cast<TControl*>(btAddData), static_cast<TControl*>(btAddReminder), static_cast<TControl*>(btDeleteData),
                            static_cast<TControl*>(btDeleteRem), static_cast<TControl*>(NewNumeric), static_cast<TControl*>(NewReminder)})
            c->SetEnabled(false);
    }
    // Also run when another view takes the main window's centre panel.
    OnHide = [this](TObject*) {
        // ShowGPDiaryAt sets Opening while it swaps panels, so a hide caused by that swap neither
        // saves the layout nor closes the datasets about to be used.
        if (Opening)
            return;
        Guarded(QStringLiteral("GPDiaryForm.FormHide()"), [this] {
            // The order matters. SaveLayout reads column widths from fields of Reminders and
            // Numeric, and RefreshDay writes pending notes and entries, so both must run before
            // the datasets may be closed. Dropping MonthList makes the next showing load the
            // markers anew.
            SaveLayout();
            RefreshDay(Calendar->CalendarDate());
            MonthList.reset();
            if (ScafoldForm())
                CloseDiaryDatasets(CloseDiaryOption(cddo_gpDiary));
        });
    };
    DoCreate();
}

TGPDiaryForm::~TGPDiaryForm()
{
    // The pointer is cleared only if it names this form, so GPDiaryForm() never returns a
    // destroyed diary.
    if (TheDiary() == this)
        TheDiary() = nullptr;
}

void TGPDiaryForm::BuildDatasets()
{
    // Builds what the three day tables share: the filter on client and day, a new MergeJobNo for
    // each new row, and the logging of edits and deletions. The lines after it add what differs in
    // posting and display.
    auto table = [this](const QString& name, const QString& tableName) {
        auto* t = new TkxTable(this);
        t->SetName(name);
        t->SetDatabaseName(TavLocalDBName);
        t->SetTableName(tableName);
        t->SetFilterByID(true);
        // The rows of the client's day shown (FilterDay).
        t->SetOnFilterRecord([this](TDataSet* ds, bool& accept) {
            // ClientID and DiaryDate are read when a row is tested, so setting DiaryDate alone
            // does not change rows already fetched; FilterDay closes and reopens the tables for
            // that. Comparing whole days ignores any time part stored with the date.
            accept = ds->FieldByName("ClientID")->AsInteger() == ClientID &&
                     DayOf(ds->FieldByName("TheDate")->AsFloat()) == DayOf(DiaryDate);
        });
        t->SetFiltered(true);
        t->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("MergeJobNo")->SetAsInteger(GetNextPrimaryID()); };
        t->BeforeEdit = [tableName](TDataSet* ds) { GetEditOrDelete()->BeforeEdit(ds, tableName); };
        // The row is logged while it can still be read. An empty table has no row to log, so the
        // delete is stopped first.
        t->BeforeDelete = [tableName](TDataSet* ds) {
            if (ds->IsEmpty())
                Abort();
            GetEditOrDelete()->LogDelete(ds, tableName);
        };
        t->AfterDelete = [this](TDataSet* ds) { ChildAfterDelete(ds); };
        return t;
    };
    Jottings = table(QStringLiteral("Jottings"), QStringLiteral("Jottings"));
    // Only an edit has a matching BeforeEdit call in the log, so posting an inserted row skips it.
    // EntryBeforePost makes the same distinction for the other two tables.
    Jottings->BeforePost = [](TDataSet* ds) {
        if (ds->State() == dsEdit)
            GetEditOrDelete()->BeforePost(ds, QStringLiteral("Jottings"));
    };
    Numeric = table(QStringLiteral("Numeric"), QStringLiteral("NumericData"));
    Numeric->BeforePost = [this](TDataSet* ds) { EntryBeforePost(ds, true); };
    Numeric->AfterPost = [this](TDataSet*) { ChildAfterPost(); };
    Numeric->AfterOpen = [](TDataSet* ds) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields()[i];
            f->SetVisible(f->FieldName() == QStringLiteral("DataType") || f->FieldName() == QStringLiteral("DataValue"));
        }
        ds->FieldByName("DataType")->SetDisplayLabel(QStringLiteral("Numeric Data Name"));
        ds->FieldByName("DataValue")->SetDisplayLabel(QStringLiteral("Value"));
        // The format always shows three decimals and groups thousands: 1234.5 appears as 1,234.500
        // and 0.5 as 0.500, with the separators of the locale.
        if (auto* value = dynamic_cast<TFloatField*>(ds->FieldByName("DataValue")))
            value->SetDisplayFormat(QStringLiteral("###,##0.000"));
    };
    Reminders = table(QStringLiteral("Reminders"), QStringLiteral("RemindersSet"));
    Reminders->BeforePost = [this](TDataSet* ds) { EntryBeforePost(ds, false); };
    Reminders->AfterPost = [this](TDataSet*) { ChildAfterPost(); };
    Reminders->AfterOpen = [](TDataSet* ds) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields()[i];
            f->SetVisible(f->FieldName() == QStringLiteral("Reminder"));
        }
        ds->FieldByName("Reminder")->SetDisplayLabel(QStringLiteral("Reminders"));
    };

    GPDDates = new TkxQuery(this);
    GPDDates->SetName(QStringLiteral("GPDDates"));
    GPDDates->SetDatabaseName(TavLocalDBName);
    GPDDates->SetSQLText(QStringLiteral("SELECT * FROM GPDiaryDateSummary\r\nORDER BY TheDate"));
    // The query returns the summary rows of all clients; this filter leaves those of the diary's
    // client for the navigator.
    GPDDates->SetOnFilterRecord(
        [this](TDataSet* ds, bool& accept) { accept = ds->FieldByName("ClientID")->AsInteger() == ClientID; });
    GPDDates->SetFiltered(true);
    // Notes in PendingDay the day being left when it needs refreshing: either the navigator, not
    // the calendar, is moving and its row differs from the calendar's day, or the cached markers
    // say the day has nothing left. The refresh waits for AfterScroll because RefreshDay closes
    // and reopens this same query, which must not happen in the middle of a move. The value -1
    // means nothing is pending.
    GPDDates->BeforeScroll = [this](TDataSet* ds) {
        PendingDay = -1.0;
        if (ds->IsEmpty())
            return;
        const TDateTime nav = NavigatorDate();
        const TMonthData* data = DayData(nav);
        if ((!Changing && DayOf(nav) != DayOf(Calendar->CalendarDate())) ||
            (data && !data->HasNotes && !data->HasNumerics && !data->HasReminders))
            PendingDay = nav;
    };
    GPDDates->AfterScroll = [this](TDataSet* ds) {
        if (ds->IsEmpty())
            return;
        if (PendingDay > -1)
            RefreshDay(PendingDay);
        if (ds->FieldByName("TheDate")->IsNull())
            return;
        // This is where the navigator moves the calendar. SetCalendarDate runs CalendarChange,
        // which loads the day; while Changing is set the calendar is already leading, so the move
        // is not sent back to it.
        const TDateTime nav = NavigatorDate();
        if (DayOf(nav) != DayOf(Calendar->CalendarDate())) {
            if (Changing)
                return;
            SetCalendarDate(nav, true);
        }
    };
    dsGPDDates = new TDataSource(this);
    dsGPDDates->SetDataSet(GPDDates);
    dsNumeric = new TDataSource(this);
    dsNumeric->SetDataSet(Numeric);
    dsReminders = new TDataSource(this);
    dsReminders->SetDataSet(Reminders);

    NumericTags = new TkxQuery(this);
    NumericTags->SetName(QStringLiteral("NumericTags"));
    NumericTags->SetDatabaseName(TavLocalDBName);
    // The names in their own order on every engine (the server returns a table's rows in no order).
    NumericTags->SetSQLText(QStringLiteral("Select NumericTag, URI from NumericTags ORDER BY NumericTag"));
    RemTags = new TkxQuery(this);
    RemTags->SetName(QStringLiteral("RemTags"));
    RemTags->SetDatabaseName(TavLocalDBName);
    RemTags->SetSQLText(QStringLiteral("Select * from RemTags ORDER BY ReminderTag"));
}

void TGPDiaryForm::BuildControls()
{
    parentPanel = new TPanel(this, QStringLiteral("parentPanel"));
    parentPanel->SetAlign(alClient);
    parentPanel->SetBevelOuter(bvNone);

    auto* top = new TPanel(parentPanel, QStringLiteral("paTop"));
    top->SetAlign(alTop);
    top->SetHeight(34);
    SpinButton1 = new TUpDown(top, QStringLiteral("SpinButton1"));
    SpinButton1->SetBounds(6, 5, 18, 24);
    SpinButton1->SetHint(QStringLiteral("Up / Down a month"));
    Months = new TComboBox(top, QStringLiteral("Months"));
    Months->SetStyle(csDropDownList);
    // The names come from the C locale and are therefore English whatever the system language.
    // Their positions matter: index 0 is January, which CalendarChange and MonthsChange rely on
    // when they subtract or add 1.
    for (int m = 1; m <= 12; ++m)
        Months->Items().Add(QLocale::c().monthName(m));
    Months->SetBounds(28, 6, 110, 21);
    YearText = new TEdit(top, QStringLiteral("YearText"));
    YearText->SetBounds(142, 6, 50, 21);
    YearText->SetReadOnly(true);
    YearSpin = new TUpDown(top, QStringLiteral("YearSpin"));
    YearSpin->SetBounds(194, 5, 18, 24);
    YearSpin->SetHint(QStringLiteral("Up / Down a Year"));
    btnJumptoToday = RowButton(top, QStringLiteral("btnJumptoToday"), QStringLiteral("&Today"), 218, 5, 60, QStringLiteral("Jump to today's date"));
    dbnJottings = new TDBNavigator(top, QStringLiteral("dbnJottings"));
    dbnJottings->SetBounds(284, 5, 100, 24);
    dbnJottings->SetDataSource(dsGPDDates);
    // Only the four moving buttons are shown, since GPDDates is a summary to browse and not a
    // table to edit.
    dbnJottings->SetVisibleButtons(TNavButtonSet((1u << nbFirst) | (1u << nbPrior) | (1u << nbNext) | (1u << nbLast)));
    btnReports = RowButton(top, QStringLiteral("btnReports"), QStringLiteral("Reports"), 390, 5, 70, QStringLiteral("Reports Menu..."));
    btnLists = RowButton(top, QStringLiteral("btnLists"), QStringLiteral("Lists"), 464, 5, 70, QStringLiteral("Lists Menu..."));
    btHelp = new TButton(top, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetBounds(600, 5, 70, 24);
    btnClose = RowButton(top, QStringLiteral("btnClose"), QStringLiteral("&Close"), 676, 5, 70, QStringLiteral("Close the Diary"));
    btnClose->SetDefault(true);
    btnClose->SetCancel(true);

    pnlLeftSide = new TPanel(parentPanel, QStringLiteral("pnlLeftSide"));
    pnlLeftSide->SetAlign(alLeft);
    pnlLeftSide->SetWidth(250);
    HSplit = new TSplitter(parentPanel, QStringLiteral("HSplit"));
    HSplit->SetAlign(alLeft);
    HSplit->SetMinSize(150);
    paRightSide = new TPanel(parentPanel, QStringLiteral("paRightSide"));
    paRightSide->SetAlign(alClient);

    Calendar = new TkxCalendar(pnlLeftSide, QStringLiteral("Calendar"));
    Calendar->SetAlign(alTop);
    Calendar->SetHeight(180);
    Calendar->SetUseCurrentDate(false);
    CalendarSplitter = new TSplitter(pnlLeftSide, QStringLiteral("CalendarSplitter"));
    CalendarSplitter->SetAlign(alTop);
    CalendarSplitter->SetHeight(3);
    CalendarSplitter->SetCursor(crVSplit);
    CalendarSplitter->SetMinSize(150);
    const TEntryList numeric = BuildEntryList(pnlLeftSide, dsNumeric,
        {.panel = QStringLiteral("paNumeric"), .title = QStringLiteral("paNumericButtons"),
         .add = QStringLiteral("btAddData"), .addHint = QStringLiteral("Add Numeric data for this day"),
         .remove = QStringLiteral("btDeleteData"), .removeHint = QStringLiteral("Delete current entry"),
         .newItem = QStringLiteral("NewNumeric"), .newItemHint = QStringLiteral("Add a new Numeric data item"),
         .items = QStringLiteral("cbNumeric"), .grid = QStringLiteral("grdNumericData"), .helpContext = 14005});
    btAddData = numeric.add;
    btDeleteData = numeric.remove;
    NewNumeric = numeric.newItem;
    cbNumeric = numeric.items;
    cbNumeric->SetBounds(112, 4, 120, 21);
    grdNumericData = numeric.grid;

    paJottings = new TPanel(paRightSide, QStringLiteral("paJottings"));
    paJottings->SetAlign(alTop);
    paJottings->SetHeight(240);
    auto* notesTitle = new TPanel(paJottings, QStringLiteral("paNotesTitle"), QStringLiteral("Diary Notes"));
    notesTitle->SetAlign(alTop);
    notesTitle->SetHeight(30);
    btnSaveNotes = RowButton(notesTitle, QStringLiteral("btnSaveNotes"), QStringLiteral("&Save"), 4, 3, 60, QStringLiteral("Save the diary notes"));
    btnCancelNotes = RowButton(notesTitle, QStringLiteral("btnCancelNotes"), QStringLiteral("Cancel"), 68, 3, 60, QStringLiteral("Cancel changes/additions to notes"));
    btnTools = RowButton(notesTitle, QStringLiteral("btnTools"), QStringLiteral("Tools"), 132, 3, 60, QStringLiteral("Tools Menu..."));
    auto* pnlJotting = new TPanel(paJottings, QStringLiteral("pnlJotting"));
    pnlJotting->SetAlign(alClient);
    Jotting = new TMemo(pnlJotting, QStringLiteral("Jotting"));
    Jotting->SetAlign(alClient);
    Jotting->SetHelpContext(14001);
    JottingsSplitter = new TSplitter(paRightSide, QStringLiteral("JottingsSplitter"));
    JottingsSplitter->SetAlign(alTop);
    JottingsSplitter->SetHeight(3);
    JottingsSplitter->SetCursor(crVSplit);
    JottingsSplitter->SetMinSize(50);
    const TEntryList reminders = BuildEntryList(paRightSide, dsReminders,
        {.panel = QStringLiteral("paReminders"), .title = QStringLiteral("paTodaysTitle"),
         .add = QStringLiteral("btAddReminder"), .addHint = QStringLiteral("Add Reminder for this day"),
         .remove = QStringLiteral("btDeleteRem"), .removeHint = QStringLiteral("Delete current Reminder"),
         .newItem = QStringLiteral("NewReminder"), .newItemHint = QStringLiteral("Add a new Reminder"),
         .items = QStringLiteral("cbReminder"), .grid = QStringLiteral("RemindersGrid"), .helpContext = 14003});
    paTodaysTitle = reminders.title;
    btAddReminder = reminders.add;
    btDeleteRem = reminders.remove;
    NewReminder = reminders.newItem;
    cbReminder = reminders.items;
    RemindersGrid = reminders.grid;

    // Moving through the calendar.
    Calendar->OnChange = [this](TObject*) { Guarded(QStringLiteral("GPDiaryForm.CalendarChange()"), [this] { CalendarChange(); }); };
    Calendar->OnDrawDay = [this](int, int, int day, int month, int year, const QRect& r, TkxCellStates, QPainter& canvas) {
        // Cells outside the month carry no valid day, and TryEncodeDate rejects impossible dates
        // without raising an exception in the middle of painting.
        if (day <= 0 || month <= 0 || year <= 0)
            return;
        TDateTime date;
        if (!TryEncodeDate(year, month, day, date))
            return;
        if (const TMonthData* data = DayData(date)) {
            canvas.setPen(Qt::black);
            // Each marker is 6 by 6 pixels near the right edge. The tops at 2, 9 and 16 step by 7,
            // which leaves one free pixel between neighbours: the first covers rows 2 to 7 and the
            // next starts at 9. Each kind keeps its own place even if the others are absent.
            auto square = [&](bool on, int top, QColor colour) {
                if (on)
                    canvas.fillRect(QRect(r.right() - 9, r.top() + top, 6, 6), colour);
            };
            square(data->HasNotes, 2, QColor(0, 255, 0));
            square(data->HasReminders, 9, QColor(255, 255, 0));
            square(data->HasNumerics, 16, QColor(255, 0, 0));
        }
        if (DayOf(date) == DayOf(Date())) {
            canvas.setPen(Qt::red);
            // Qt's outline reaches one pixel beyond the width and height given, so the rectangle
            // is made one pixel smaller to keep today's frame inside its cell.
            canvas.drawRect(r.adjusted(0, 0, -1, -1));
        }
        canvas.setBrush(Qt::black);
    };
    Calendar->OnClick = [this](TObject*) { DiaryDate = Calendar->CalendarDate(); };
    SpinButton1->OnClick = [this](TObject*, TUDBtnType b) { b == btNext ? Calendar->NextMonth() : Calendar->PrevMonth(); };
    YearSpin->OnClick = [this](TObject*, TUDBtnType b) { YearSpinClick(b == btNext ? 1 : -1); };
    Months->OnChange = [this](TObject*) { MonthsChange(); };
    btnJumptoToday->OnClick = [this](TObject*) {
        if (DayOf(Date()) != DayOf(Calendar->CalendarDate()))
            Calendar->SetCalendarDate(Date());
    };

    // Notes.
    Jotting->OnChange = [this](TObject*) {
        // Text set by LoadNotes is not typing and must not count as a change. Once editing is on,
        // further keystrokes have nothing to switch.
        if (!FLoadingNotes && !FNotesEditing)
            SetNotesEditing(true);
    };
    Jotting->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == 'S' && shift == ssAlt && btnSaveNotes->isEnabled()) {
            key = 0;
            btnSaveNotesClick(btnSaveNotes);
        }
    };
    btnSaveNotes->OnClick = [this](TObject* s) { btnSaveNotesClick(s); };
    btnCancelNotes->OnClick = [this](TObject*) { btnCancelNotesClick(); };
    SetNotesEditing(false);

    // Reminders and numeric values.
    btAddData->OnClick = [this](TObject*) {
        // The new row needs no date or client yet; EntryBeforePost fills both when the row is
        // posted.
        Numeric->Append();
        TrySetFocus(grdNumericData);
    };
    btAddReminder->OnClick = [this](TObject*) {
        Reminders->Append();
        TrySetFocus(RemindersGrid);
    };
    btDeleteData->OnClick = [this](TObject*) {
        if (!Numeric->IsEmpty())
            Numeric->Delete();
    };
    btDeleteRem->OnClick = [this](TObject*) {
        if (!Reminders->IsEmpty())
            Reminders->Delete();
    };
    NewNumeric->OnClick = [this](TObject*) { NewTagClick(true); };
    NewReminder->OnClick = [this](TObject*) { NewTagClick(false); };
    // Serves both grids, telling the tables apart by whether a DataType field exists. A row
    // without a name is cancelled here, because EntryBeforePost would abort its post and leave it
    // in editing. Otherwise leaving the grid is what saves the entry.
    auto leaveGrid = [](TDataSet* ds) {
        if (ds->State() != dsEdit && ds->State() != dsInsert)
            return;
        const QString name = ds->FieldByName(ds->FindField("DataType") ? "DataType" : "Reminder")->AsString();
        if (name.isEmpty())
            ds->Cancel();
        else
            ds->Post();
    };
    grdNumericData->OnExit = [this, leaveGrid](TObject*) { leaveGrid(Numeric); };
    RemindersGrid->OnExit = [this, leaveGrid](TObject*) { leaveGrid(Reminders); };

    // The diary's own menus below their buttons; every item first brings the day shown up to date.
    mnuLists = new TPopupMenu(this, QStringLiteral("mnuLists"));
    auto listItem = [this](const char* name, const QString& caption, int help, bool numeric) {
        auto* item = new TMenuItem(this, QString::fromLatin1(name), caption);
        item->SetHelpContext(help);
        item->OnClick = [this, numeric](TObject*) {
            RefreshDay(Calendar->CalendarDate());
            // The list is modal, so AfterTagList runs once the user has closed it and picks up
            // whatever was renamed or removed.
            numeric ? ShowNumericTagList() : ShowReminderTagList();
            AfterTagList(numeric);
        };
        mnuLists->Items()->Add(item);
    };
    listItem("mnuListReminders", QStringLiteral("&Reminders"), 14003, false);
    listItem("mnuListNumericTypes", QStringLiteral("&Numeric Data Types"), 14005, true);
    mnuReports = new TPopupMenu(this, QStringLiteral("mnuReports"));
    // Each entry gives the caption, the help topic and the action. The topic number also makes the
    // item's name unique, for example mnuReport12012.
    const std::tuple<const char*, int, std::function<void()>> reports[] = {
        {"&Search Notes for Key Words", 12012, [] { SearchDiaryNotes(); }},
        {"List Dates With  &Reminders", 12013, [] { ShowReminderDatesReport(); }},
        {"&List Dates with Numeric Data", 12014, [] { ShowNumericDataReport(); }},
        {"Print &Monthly Calendar ", 12015, [this] {
             int y = 0, m = 0, d = 0;
             DecodeDate(Calendar->CalendarDate(), y, m, d);
             PrintMonthlyCalendar(d, m, y);
         }},
        {"Print Selected &Notes", 12016, [] { PrintSelectedDiaryNotes(); }},
        {"Graph Numeric &Data", 12017, [] { ShowGPDGraph(); }}};
    for (const auto& [caption, help, run] : reports) {
        auto* item = new TMenuItem(this, QStringLiteral("mnuReport%1").arg(help), QString::fromLatin1(caption));
        item->SetHelpContext(help);
        // The action is captured by copy because the array is local to this method, while the menu
        // item calls it long after the method has returned.
        item->OnClick = [this, run](TObject*) {
            RefreshDay(Calendar->CalendarDate());
            run();
        };
        mnuReports->Items()->Add(item);
    }
    // The notes' tools.
    Tools = new TPopupMenu(this, QStringLiteral("Tools"));
    auto toolItem = [this](const char* name, const QString& caption) {
        auto* item = new TMenuItem(this, QString::fromLatin1(name), caption);
        Tools->Items()->Add(item);
        return item;
    };
    mnuStartOnLastLine = toolItem("mnuStartOnLastLine", QStringLiteral("Start on last line of text on enter"));
    mnuSelectAllOnEnter = toolItem("mnuSelectAllOnEnter", QStringLiteral("Select All text on enter"));
    for (TMenuItem* item : {mnuStartOnLastLine, mnuSelectAllOnEnter}) {
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        // Clicking the item that is already checked switches it off, so both choices can be off at
        // once. Jotting's OnEnter looks only at mnuSelectAllOnEnter and puts the cursor at the end
        // of the text whenever that one is unchecked.
        item->OnClick = [item](TObject*) { item->SetChecked(!item->Checked()); };
    }
    mnuStartOnLastLine->SetChecked(true);
    TMenuItem* selectAll = toolItem("mnuSelectAllText", QStringLiteral("&Select All text"));
    selectAll->OnClick = [this](TObject*) {
        TrySetFocus(Jotting);
        Jotting->selectAll();
    };
    toolItem("rembreaks1", QStringLiteral("Remove &All line breaks"))->OnClick = [this](TObject*) { RemoveAllLineBreaks(); };
    toolItem("mnuToolsCancel", QStringLiteral("&Cancel"));
    Tools->OnPopup = [this, selectAll](TObject*) { selectAll->SetEnabled(!Jotting->Text().isEmpty()); };
    btnTools->OnClick = [this](TObject*) { PopupMenuBelow(Tools, btnTools); };
    Jotting->OnEnter = [this](TObject*) {
        if (!Jotting->isEnabled() || Jotting->Text().isEmpty())
            return;
        QTextCursor c = Jotting->textCursor();
        c.clearSelection();
        if (mnuSelectAllOnEnter->Checked())
            Jotting->selectAll();
        else {
            c.movePosition(QTextCursor::End);
            Jotting->setTextCursor(c);
        }
    };
    btnLists->OnClick = [this](TObject*) { PopupMenuBelow(mnuLists, btnLists); };
    btnReports->OnClick = [this](TObject*) { PopupMenuBelow(mnuReports, btnReports); };
    btnClose->OnClick = [this](TObject*) { btnCloseClick(); };
}

// --- the month and the days -----------------------------------------------------------------------

const TMonthData* TGPDiaryForm::DayData(TDateTime date) const
{
    // Null means that nothing is cached for the day, which differs from an entry whose flags are
    // all false. The pointer leads into the map itself, so it must not be kept across a call that
    // clears or extends MonthList.
    if (!MonthList)
        return nullptr;
    auto it = MonthList->constFind(DayOf(date));
    return it == MonthList->constEnd() ? nullptr : &it.value();
}

void TGPDiaryForm::LoadMonthData()
{
    // An open Reminders table is taken here, and in AddDay, RefreshDay and CalendarChange, as the
    // sign that the datasets are ready.
    if (!Reminders->Active())
        return;
    if (!MonthList)
        MonthList = std::make_unique<QMap<int, TMonthData>>();
    // The map is emptied before the dates are worked out, so a failure leaves no markers of
    // another month behind.
    MonthList->clear();
    TDateTime first, last;
    try {
        first = EncodeDate(Calendar->Year(), Calendar->Month(), 1);
        // The last day comes from the calendar's own rule: for February 2024 the range runs from
        // the 1st to the 29th, for February 2023 to the 28th.
        last = EncodeDate(Calendar->Year(), Calendar->Month(), TkxCalendar::DaysPerMonth(Calendar->Year(), Calendar->Month()));
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Error: cannot Load Monthly Data for Calendar ... Process Terminated."));
        return;
    }
    std::unique_ptr<TkxQuery> q = OpenQuery(
        QStringLiteral("SELECT ClientID, TheDate, Reminders, Numerics, Jottings FROM GPDiaryDateSummary WHERE (TheDate >= ") +
            DateToSQLStr(false, first) + QStringLiteral(") AND (TheDate <= ") + DateToSQLStr(false, last) + QStringLiteral(")"),
        ooReRaise);
    for (; !q->Eof(); q->Next()) {
        // The query selects by date only, so the rows of other clients are passed over here.
        if (q->FieldByName("ClientID")->AsInteger() != ClientID)
            continue;
        // The index operator creates the entry, so after loading the map holds just the days that
        // have a summary row. CalendarChange adds the day shown when it is not among them.
        TMonthData& d = (*MonthList)[DayOf(q->FieldByName("TheDate")->AsFloat())];
        d.HasNotes = q->FieldByName("Jottings")->AsInteger() > 0;
        d.HasNumerics = q->FieldByName("Numerics")->AsInteger() > 0;
        d.HasReminders = q->FieldByName("Reminders")->AsInteger() > 0;
    }
}

// The flags of the day as the summary gives them; false when the day has no row (any more).
static bool ReadDay(int clientID, TDateTime date, TMonthData& data)
{
    std::unique_ptr<TkxQuery> q = OpenQuery(
        QStringLiteral("SELECT Reminders, Numerics, Jottings FROM GPDiaryDateSummary WHERE TheDate = ") +
            DateToSQLStr(false, date) + QStringLiteral(" AND ClientID = ") + QString::number(clientID),
        ooReRaise);
    // Without a row the caller's data stays as it was passed in.
    if (q->Eof())
        return false;
    data.HasNotes = q->FieldByName("Jottings")->AsInteger() > 0;
    data.HasNumerics = q->FieldByName("Numerics")->AsInteger() > 0;
    data.HasReminders = q->FieldByName("Reminders")->AsInteger() > 0;
    return true;
}

void TGPDiaryForm::AddDay(TDateTime date)
{
    if (!Reminders->Active())
        return;
    try {
        if (!MonthList)
            MonthList = std::make_unique<QMap<int, TMonthData>>();
        // The entry is created even when the day has no summary row, so DayData finds the day from
        // then on and CalendarChange does not add it again.
        TMonthData& d = (*MonthList)[DayOf(date)];
        ReadDay(ClientID, date, d);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Error Adding New Day for Calendar ... Process Terminated."));
    }
}

void TGPDiaryForm::RefreshDay(TDateTime date)
{
    if (!Reminders->Active())
        return;
    // A null sender makes the save ask the user first; with the Save button as sender it would
    // write at once.
    if (FNotesEditing)
        btnSaveNotesClick(nullptr);
    // Posting runs ChildAfterPost, which calls this method again from inside. If either row cannot
    // be posted, the rest is skipped and the entry stays open for the user to correct.
    if (!PostIfEditing(Numeric) || !PostIfEditing(Reminders))
        return;
    if (MonthList && MonthList->contains(DayOf(date))) {
        // The flags are read into a new TMonthData and not over the cached one, because ReadDay
        // changes nothing for a day that has lost its summary row.
        TMonthData d;
        ReadDay(ClientID, date, d);
        (*MonthList)[DayOf(date)] = d;
    }
    GPDDates->DisableControls();
    auto enable = qScopeGuard([this] { GPDDates->EnableControls(); });
    // Reopening the query positions it on a row again, which would run the scroll handlers and
    // drag the calendar to that row's day. The guards end in reverse order, so the handlers are
    // back before the controls are enabled.
    const auto before = GPDDates->BeforeScroll, after = GPDDates->AfterScroll;
    GPDDates->BeforeScroll = nullptr;
    GPDDates->AfterScroll = nullptr;
    auto reattach = qScopeGuard([&] {
        GPDDates->BeforeScroll = before;
        GPDDates->AfterScroll = after;
    });
    GPDDates->Close();
    GPDDates->Open();
}

void TGPDiaryForm::FilterDay(TDateTime date)
{
    const TDateTime saved = DiaryDate;
    // The filter reads DiaryDate, so it has to hold the wanted day while the tables reopen; its
    // former value is put back afterwards.
    DiaryDate = date;
    for (TkxTable* t : {Reminders, Numeric, Jottings}) {
        t->Close();
        t->Open();
    }
    DiaryDate = saved;
    // Must follow the loop, since the memo is filled from the reopened Jottings. A day without a
    // row gives an empty memo.
    LoadNotes();
}

void TGPDiaryForm::LoadNotes()
{
    // While the flag is set the memo's OnChange ignores the new text. Loading also drops unsaved
    // typing and ends editing, which is how Cancel and a refused save restore the stored notes.
    FLoadingNotes = true;
    auto done = qScopeGuard([this] { FLoadingNotes = false; });
    Jotting->SetText(Jottings->IsEmpty() ? QString() : Jottings->FieldByName("Jotting")->AsString());
    SetNotesEditing(false);
}

TDateTime TGPDiaryForm::NavigatorDate() const
{
    // Returns 0 for an empty summary.
    return GPDDates->IsEmpty() ? TDateTime(0) : GPDDates->FieldByName("TheDate")->AsFloat();
}

void TGPDiaryForm::SetCalendarDate(TDateTime date, bool runChange)
{
    // The handler is kept in a copy and put back by the guard, also when the calendar raises an
    // exception, so a failed move cannot leave the calendar disconnected.
    const TNotifyEvent handler = Calendar->OnChange;
    if (!runChange)
        Calendar->OnChange = nullptr;
    auto restore = qScopeGuard([&] { Calendar->OnChange = handler; });
    Calendar->SetCalendarDate(date);
}

void TGPDiaryForm::CalendarChange()
{
    // While set, Changing tells AfterScroll not to move the calendar, and btnSaveNotesClick to
    // take its date from DiaryDate.
    Changing = true;
    auto done = qScopeGuard([this] {
        Changing = false;
        Calendar->update();
    });
    // Must come before DiaryDate is replaced. The calendar already stands on the new day, and
    // DiaryDate still names the day the notes were typed for.
    if (FNotesEditing)
        btnSaveNotesClick(nullptr);
    const TDateTime date = std::floor(double(Calendar->CalendarDate()));
    DiaryDate = date;
    YearText->SetText(QString::number(Calendar->Year()));
    {
        // Choosing the month in code must not run MonthsChange, which would set the calendar again
        // from inside its own change.
        const TNotifyEvent h = Months->OnChange;
        Months->OnChange = nullptr;
        Months->SetItemIndex(Calendar->Month() - 1);
        Months->OnChange = h;
    }
    // Until the datasets are open only the year and month boxes follow the calendar.
    if (!Reminders->Active())
        return;
    // The month is reloaded if the map is missing, empty or holds even one day outside the month
    // shown. Moving from 31 March to 1 April finds a key of month 3 against 4 and reloads; moving
    // within March keeps the map.
    bool otherMonth = !MonthList || MonthList->isEmpty();
    if (!otherMonth) {
        int y, m, d;
        DecodeDate(MonthList->firstKey(), y, m, d);
        for (auto it = MonthList->constBegin(); it != MonthList->constEnd() && !otherMonth; ++it) {
            DecodeDate(it.key(), y, m, d);
            otherMonth = y != Calendar->Year() || m != Calendar->Month();
        }
    }
    if (otherMonth)
        LoadMonthData();
    // When the navigator stands on another day, that day's markers are read again and the summary
    // is reopened, so the search below runs over current rows.
    if (!GPDDates->IsEmpty() && DayOf(NavigatorDate()) != DayOf(date))
        RefreshDay(NavigatorDate());
    FilterDay(date);
    if (!DayData(date)) {
        AddDay(date);
    } else {
        // The day is known, so the summary is walked to its row and the navigator continues from
        // there. AfterScroll is detached because each step of the walk would otherwise send the
        // calendar to the row just passed.
        GPDDates->DisableControls();
        auto enable = qScopeGuard([this] { GPDDates->EnableControls(); });
        const TNotifyEvent h = Calendar->OnChange;
        Calendar->OnChange = nullptr;
        auto restore = qScopeGuard([&] { Calendar->OnChange = h; });
        const auto after = GPDDates->AfterScroll;
        GPDDates->AfterScroll = nullptr;
        auto reattach = qScopeGuard([&] { GPDDates->AfterScroll = after; });
        for (GPDDates->First(); !GPDDates->Eof(); GPDDates->Next())
            if (DayOf(GPDDates->FieldByName("TheDate")->AsFloat()) == DayOf(date))
                break;
    }
    paTodaysTitle->SetCaption(QStringLiteral("Reminders for %1")
                                  .arg(FormatDateWithOrdinal(QStringLiteral("dddd d"), QStringLiteral("mmmm"),
                                                             QStringLiteral("yyyy"), date)));
}

void TGPDiaryForm::MonthsChange()
{
    const int month = Months->ItemIndex() + 1;
    // No month is selected when ItemIndex is -1, which gives 0 here.
    if (month < 1)
        return;
    const int last = TkxCalendar::DaysPerMonth(Calendar->Year(), month);
    // The day is lowered before the month changes so that the date stays valid in between: from 31
    // January 2023, choosing February first sets the day to 28 and then the month to 2.
    if (Calendar->Day() > last)
        Calendar->SetDay(last);
    Calendar->SetMonth(month);
}

void TGPDiaryForm::YearSpinClick(int step)
{
    // Text that is not a number falls back to the calendar's year before the step is added.
    const int year = StrToIntDef(YearText->Text(), Calendar->Year()) + step;
    YearText->SetText(QString::number(year));
    // The only date that can vanish with the year is 29 February. Stepping from 2024 to 2025 sets
    // the day to 28 first, because 2025 is no leap year.
    if (Calendar->Month() == 2 && Calendar->Day() == 29 && !TkxCalendar::IsLeapYear(year))
        Calendar->SetDay(28);
    Calendar->SetYear(year);
}

// --- refreshing -----------------------------------------------------------------------------------

void TGPDiaryForm::UpdateData()
{
    if (FNotesEditing) {
        try {
            btnSaveNotesClick(nullptr);
        } catch (const EAbort&) {
            return;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("GPDiaryForm.UpdateData()"));
        }
    }
    MonthList = std::make_unique<QMap<int, TMonthData>>();
    {
        const auto before = GPDDates->BeforeScroll, after = GPDDates->AfterScroll;
        // The scroll handlers are detached for the reopening for the same reason as in RefreshDay.
        GPDDates->BeforeScroll = nullptr;
        GPDDates->AfterScroll = nullptr;
        auto reattach = qScopeGuard([&] {
            GPDDates->BeforeScroll = before;
            GPDDates->AfterScroll = after;
        });
        CloseDataset(GPDDates);
        OpenDataset(GPDDates, ooReRaise);
    }
    // Tables that are already open are left alone, as CalendarChange reopens the three day tables
    // anyway. LoadMonthData must come after this loop, because it does nothing until Reminders is
    // open.
    for (TDataSet* ds : std::initializer_list<TDataSet*>{Numeric, Reminders, Jottings, NumericTags, RemTags})
        if (!ds->Active())
            OpenDataset(ds, ooReRaise);
    LoadMonthData();
    FillTagCombos();
    const TNotifyEvent handler = Calendar->OnChange;
    // CalendarChange is called directly below, so the day is loaded once, even when the calendar
    // already stood on DiaryDate and would report no change.
    Calendar->OnChange = nullptr;
    try {
        Calendar->SetCalendarDate(DiaryDate);
    } catch (...) {
    }
    Calendar->OnChange = handler;
    CalendarChange();
}

void TGPDiaryForm::FillTagCombos()
{
    // Closing and opening runs the query again, so names added by AddTag or changed in the list
    // dialogs are seen. The combos must follow the tables, because AddTag trusts them to tell
    // which names exist.
    NumericTags->Close();
    NumericTags->Open();
    cbNumeric->Items().Clear();
    for (NumericTags->First(); !NumericTags->Eof(); NumericTags->Next())
        cbNumeric->Items().Add(NumericTags->FieldByName("NumericTag")->AsString());
    RemTags->Close();
    RemTags->Open();
    cbReminder->Items().Clear();
    for (RemTags->First(); !RemTags->Eof(); RemTags->Next())
        cbReminder->Items().Add(RemTags->FieldByName("ReminderTag")->AsString());
}

// --- notes ----------------------------------------------------------------------------------------

void TGPDiaryForm::SetNotesEditing(bool on)
{
    // The flag and both buttons change together here, so Save and Cancel are enabled exactly when
    // the flag marks unsaved notes.
    FNotesEditing = on;
    btnSaveNotes->setEnabled(on);
    btnCancelNotes->setEnabled(on);
}

void TGPDiaryForm::btnSaveNotesClick(TObject* sender)
{
    if (!FNotesEditing)
        return;
    // During CalendarChange the calendar already shows the new day, so the notes belong to
    // DiaryDate; at other times the calendar's own day is the right one.
    const TDateTime date = std::floor(double(Changing ? DiaryDate : Calendar->CalendarDate()));
    // The Save button passes itself and saves without asking. Callers that save on the way to
    // something else pass null, and any answer but 6 brings back the stored notes.
    if (!sender) {
        const QString text = QStringLiteral("%1 for %2")
                                 .arg(QStringLiteral("Do you wish to save the changes made do your Diary notes ?\r\n\r\n"),
                                      FormatDateTime(QStringLiteral("dddddd"), date));
        if (AskYesNoCancel(DiaryCaption, QStringLiteral("Save Diary Notes?..."), text, 4, 2) != 6) {
            LoadNotes();
            return;
        }
    }
    const QString notes = Jotting->Text();
    // The notes row of the day the notes were written for.
    std::unique_ptr<TkxQuery> row = OpenQuery(QStringLiteral("SELECT * FROM Jottings WHERE ClientID = ") +
                                                  QString::number(ClientID) + QStringLiteral(" AND TheDate = ") +
                                                  DateToSQLStr(false, date),
                                              ooLive | ooReRaise);
    const bool exists = !row->Eof();
    // Text with a row edits it, text without a row appends one, empty text deletes an existing
    // row, and empty text without a row writes nothing. Blanks or line breaks count as text.
    if (!notes.isEmpty()) {
        if (exists) {
            // The row comes from its own query, which lacks the handlers BuildDatasets gives the
            // Jottings table, so the log is called by hand. BeforeEdit must see the row before the
            // change.
            GetEditOrDelete()->BeforeEdit(row.get(), QStringLiteral("Jottings"));
            row->Edit();
            row->FieldByName("Jotting")->SetAsString(notes);
            GetEditOrDelete()->BeforePost(row.get(), QStringLiteral("Jottings"));
            row->Post();
        } else {
            row->Append();
            row->FieldByName("ClientID")->SetAsInteger(ClientID);
            row->FieldByName("TheDate")->SetAsFloat(date);
            row->FieldByName("Jotting")->SetAsString(notes);
            // The new row also fills for itself what the table's OnNewRecord would supply, and
            // takes a new URI only if Append has not already given it one.
            row->FieldByName("MergeJobNo")->SetAsInteger(GetNextPrimaryID());
            if (row->FieldByName("URI")->AsString().isEmpty())
                row->FieldByName("URI")->SetAsString(NewURI());
            row->Post();
        }
    } else if (exists) {
        GetEditOrDelete()->LogDelete(row.get(), QStringLiteral("Jottings"));
        row->Delete();
    }
    SetNotesEditing(false);
    // The write went past the Jottings table, which has to be reopened to see it.
    Jottings->Close();
    Jottings->Open();
    // Markers are read again only for a day the map already holds. Adding a day of another month
    // would make CalendarChange treat the whole map as foreign and reload it.
    if (MonthList && MonthList->contains(DayOf(date)))
        AddDay(date);
}

void TGPDiaryForm::btnCancelNotesClick()
{
    LoadNotes();
}

void TGPDiaryForm::RemoveAllLineBreaks()
{
    // The work below runs on stored rows, so notes still being typed are written first. Passing
    // the button as sender saves them without a question, even if the user then declines the
    // removal.
    if (FNotesEditing)
        btnSaveNotesClick(btnSaveNotes);
    if (AskYesNoCancel(DiaryCaption, QStringLiteral("Confirmation"),
                       QStringLiteral("This procedure will remove ALL embedded line breaks in your Diary notes.\r\n\r\n"
                                      "Do you wish to proceed?"),
                       4, 2) != 6)
        return;
    PushBusyCursor();
    // Every notes row of the client, not only the day shown.
    try {
        std::unique_ptr<TkxQuery> rows = OpenQuery(
            QStringLiteral("SELECT * FROM Jottings WHERE ClientID = ") + QString::number(ClientID) + QStringLiteral(" ORDER BY TheDate"),
            ooLive | ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            // The form's caption shows the month being worked on; a row without a date leaves the
            // previous one standing.
            if (!rows->FieldByName("TheDate")->IsNull())
                SetCaption(QStringLiteral("%1 for %2").arg(QStringLiteral("General Purpose Diary - processing Diary notes"),
                                                           FormatDateTime(QStringLiteral("mmm yyyy"),
                                                                          rows->FieldByName("TheDate")->AsFloat())));
            const QString clean = CleanSpaces(rows->FieldByName("Jotting")->AsString());
            // Every row is logged and posted, including those whose text CleanSpaces leaves as it
            // was.
            GetEditOrDelete()->BeforeEdit(rows.get(), QStringLiteral("Jottings"));
            rows->Edit();
            rows->FieldByName("Jotting")->SetAsString(clean);
            GetEditOrDelete()->BeforePost(rows.get(), QStringLiteral("Jottings"));
            rows->Post();
        }
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowDatasetError(e, Jottings, QStringLiteral("Remove Carriage Return / Line Feeds."));
    }
    ResetBusyCursor();
    SetCaption(DiaryCaption);
    Jottings->Close();
    Jottings->Open();
    // Shows the cleaned text of the current day, which the memo still holds in its old form.
    LoadNotes();
    ShowInfoMessage(DiaryCaption, QStringLiteral("Please Note"), QStringLiteral("Process Complete"), 5, 2);
}

// --- reminders and numeric values ------------------------------------------------------------------

void TGPDiaryForm::AddTag(bool numeric, const QString& name, const QString& errorTitle)
{
    TComboBox* combo = numeric ? cbNumeric : cbReminder;
    // Names are compared without regard to case, so "weight" is not added beside "Weight". The
    // hidden combo stands in for a query against the table.
    for (int i = 0; i < combo->Items().Count(); ++i)
        if (combo->Items()[i].compare(name, Qt::CaseInsensitive) == 0)
            return;
    try {
        RunSQL(QStringLiteral("INSERT INTO %1 (%2,uri) VALUES (%3,%4)")
                   .arg(numeric ? QStringLiteral("NumericTags") : QStringLiteral("RemTags"),
                        numeric ? QStringLiteral("NumericTag") : QStringLiteral("ReminderTag"), Quote(name), Quote(NewURI())));
        // The new name must reach the combo at once, otherwise posting an entry of that name would
        // try to insert it a second time.
        FillTagCombos();
    } catch (const std::exception& e) {
        ClearSQL();
        ShowDatasetError(e, numeric ? static_cast<TDataSet*>(NumericTags) : RemTags, errorTitle);
    }
}

void TGPDiaryForm::NewTagClick(bool numeric)
{
    QString name;
    // The limit is 30 characters for a data type and 40 for a reminder. Cancelling or leaving the
    // name empty adds nothing.
    if (!InputTextLimited(numeric ? QStringLiteral("Numeric data type name?") : QStringLiteral("Reminder label?"), name,
                          numeric ? 30 : 40) ||
        name.isEmpty())
        return;
    AddTag(numeric, name, numeric ? QStringLiteral("New Numeric") : QStringLiteral("New Reminder"));
    TkxTable* t = numeric ? Numeric : Reminders;
    // The row is appended with its name but not posted, so the user can still enter a value;
    // leaving the grid posts it. EntryBeforePost calls AddTag again, which finds the name already
    // listed.
    t->Append();
    t->FieldByName(numeric ? "DataType" : "Reminder")->SetAsString(name);
    TrySetFocus(numeric ? grdNumericData : RemindersGrid);
}

void TGPDiaryForm::EntryBeforePost(TDataSet* ds, bool numeric)
{
    // The date is set on every post, edits included, so an entry belongs to the calendar's day
    // without a time part. The client is filled in only where it is missing.
    ds->FieldByName("TheDate")->SetAsFloat(std::floor(double(Calendar->CalendarDate())));
    if (ds->FieldByName("ClientID")->IsNull())
        ds->FieldByName("ClientID")->SetAsInteger(ClientID);
    const QString name = ds->FieldByName(numeric ? "DataType" : "Reminder")->AsString();
    // Abort keeps the nameless row from being stored, and comes before AddTag so that no empty
    // name enters the list.
    if (name.isEmpty())
        Abort();
    // A name typed straight into the grid is added to the list here, so entries and list stay in
    // step.
    AddTag(numeric, name, numeric ? QStringLiteral("Numeric Before Post") : QStringLiteral("Reminders Before Post"));
    if (ds->State() == dsEdit)
        GetEditOrDelete()->BeforePost(ds, numeric ? QStringLiteral("NumericData") : QStringLiteral("RemindersSet"));
}

void TGPDiaryForm::ChildAfterPost()
{
    const TDateTime date = Calendar->CalendarDate();
    // RefreshDay reads markers only for days already in the map, so AddDay follows for a day that
    // has just received its first entry. CalendarChange then reloads the day and repaints the
    // calendar.
    RefreshDay(date);
    AddDay(date);
    CalendarChange();
}

void TGPDiaryForm::ChildAfterDelete(TDataSet* ds)
{
    // Serves all three day tables through the shared builder. The table is refreshed first, and
    // the remaining steps match those after a post.
    ds->Refresh();
    const TDateTime date = Calendar->CalendarDate();
    RefreshDay(date);
    AddDay(date);
    CalendarChange();
}

void TGPDiaryForm::AfterTagList(bool numeric)
{
    TkxTable* t = numeric ? Numeric : Reminders;
    t->DisableControls();
    // The list dialog changes diary rows by SQL, past this open table, so it is reopened. The
    // combos are refilled for the changed names, and the month is loaded again because removing a
    // name may have emptied some days.
    t->Close();
    t->Open();
    t->EnableControls();
    FillTagCombos();
    LoadMonthData();
    CalendarChange();
}

// --- layout and closing ---------------------------------------------------------------------------

void TGPDiaryForm::RestoreLayout()
{
    // Without a stored height the notes take half of what the splitter leaves: a right side of 483
    // with a splitter of 3 gives 240.
    paJottings->SetHeight(GetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.paJottings.Height"),
                                           (paRightSide->Height() - JottingsSplitter->Height()) / 2));
    Calendar->SetHeight(GetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Calendar.Height"),
                                         (pnlLeftSide->Height() - CalendarSplitter->Height()) / 3));
    pnlLeftSide->SetWidth(GetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.paLeftSide.Width"),
                                           (parentPanel->Width() - HSplit->Width()) / 3 - 4));
    // The display widths of the grids' columns, in characters.
    const int b = QFontMetrics(RemindersGrid->font()).horizontalAdvance(QLatin1Char('b'));
    const int scroll = RemindersGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width without the scroll bar is divided by that of a "b": 317 pixels less 17, at 6 each,
    // make 50 characters. The lower bound of 1 prevents a division by zero.
    const int remChars = (RemindersGrid->width() - scroll) / std::max(1, b);
    const int numChars = (grdNumericData->width() - scroll) / std::max(1, b);
    Reminders->FieldByName("Reminder")->SetDisplayWidth(
        GetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Reminders.Reminder.DisplayWidth"), remChars));
    SelectGridFieldsFromDataSet(Reminders, RemindersGrid);
    // Name and value take 75 and 23 percent, rounded down: of 50 characters, 37 and 11. The fields
    // must exist by now, which is why ShowGPDiaryAt calls UpdateData first.
    Numeric->FieldByName("DataType")->SetDisplayWidth(
        GetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Numeric.DataType.DisplayWidth"), int(numChars * 0.75)));
    Numeric->FieldByName("DataValue")->SetDisplayWidth(
        GetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Numeric.DataValue.DisplayWidth"), int(numChars * 0.23)));
    SelectGridFieldsFromDataSet(Numeric, grdNumericData);
    ApplySchemeColours();
}

void TGPDiaryForm::ApplySchemeColours()
{
    if (TkxGlobal* g = kxGlobal())
        Calendar->SetFixedColor(g->DBGrid.Title.Color);
}

void TGPDiaryForm::SaveLayout()
{
    // The keys must match those in RestoreLayout letter for letter, otherwise a stored size is
    // never found again. The widths are read from the fields, so this has to run before the
    // tables' fields are gone.
    SetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.paJottings.Height"), paJottings->Height());
    SetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Calendar.Height"), Calendar->Height());
    SetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.paLeftSide.Width"), pnlLeftSide->Width());
    SetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Reminders.Reminder.DisplayWidth"),
                     Reminders->FieldByName("Reminder")->DisplayWidth());
    SetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Numeric.DataType.DisplayWidth"),
                     Numeric->FieldByName("DataType")->DisplayWidth());
    SetConfigInteger(clUser, QStringLiteral("Form.GPDiaryForm.Numeric.DataValue.DisplayWidth"),
                     Numeric->FieldByName("DataValue")->DisplayWidth());
}

void TGPDiaryForm::btnCloseClick()
{
    // Pending notes and entries are dealt with before the view goes away. The form itself is kept,
    // so the next showing returns to the same calendar day.
    RefreshDay(Calendar->CalendarDate());
    MonthList.reset();
    if (ScafoldForm() && ScafoldForm()->DockedPanel() == parentPanel)
        SetMainPanel(nullptr);
    else
        hide();
}

// --- showing ---------------------------------------------------------------------------------------

TGPDiaryForm* GPDiaryForm()
{
    return TheDiary();
}

void ShowGPDiary()
{
    ShowGPDiaryAt(Date());
}

void ShowGPDiaryAt(TDateTime date)
{
    TGPDiaryForm* diary = TheDiary();
    // The date asked for counts only when the diary is first created; an existing diary reopens on
    // the day its calendar holds.
    const TDateTime day = std::floor(double(diary ? diary->Calendar->CalendarDate() : date));
    if (!diary) {
        diary = new TGPDiaryForm(nullptr);
        TheDiary() = diary;
        // The hook looks the form up on each call instead of keeping a pointer, so it does nothing
        // once the diary has been freed.
        AfterSchemeApplied = [] {
            if (TGPDiaryForm* d = GPDiaryForm())
                d->ApplySchemeColours();
        };
    }
    diary->Opening = true;
    // The guard clears Opening even if loading fails; left set, it would stop every later hide
    // from saving the layout and pending entries.
    auto done = qScopeGuard([diary] { diary->Opening = false; });
    diary->DiaryDate = day;
    // Docked into the main window's centre panel; without a main window the diary is a window.
    if (TScafoldForm* main = ScafoldForm()) {
        if (main->DockedPanel() != diary->parentPanel)
            SetMainPanel(nullptr);
        SetMainPanel(diary->parentPanel);
        main->DockedViewKind = dvOther;
        main->OnRefreshDockedView = [diary] { diary->UpdateData(); };
    } else {
        diary->show();
    }
    // UpdateData opens the tables, and RestoreLayout then sets widths on their fields, so the two
    // cannot change places.
    diary->UpdateData();
    diary->RestoreLayout();
}

void FreeGPDiary()
{
    // Deleting a null pointer does nothing, so this may be called when no diary was ever shown.
    delete TheDiary();
    TheDiary() = nullptr;
}
