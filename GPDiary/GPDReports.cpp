/*
 * Produces the diary's reports, its numeric graph and its printed calendar. Most of them follow
 * one path: a dialog collects choices and a period, a function turns these into SQL text, and the
 * rows go to a preview or a chart. Cancel ends the path before any report query runs, and the
 * listing reports answer an empty result with a message. The notes reports do not write their own
 * SELECT but add conditions to the query text of the notes module. The calendar goes its own way:
 * a form shown on screen is enlarged after Print and sent to the printer as an image.
 */
#include "GPDiary/GPDReports.h"

#include "GPDiary/GPDiary.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/NotesDataModule.h"
#include "Shared/db/dbUtil.h"
#include "Shared/Shell/PickDate.h"
#include "Reports/SearchNotes.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/kxCalendar.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

const QString NoRecordsText = QStringLiteral(
    "There were no records found using your Report Options.\n\nPlease adjust your Report Options and try again.");

// Builds the inside of an SQL IN (...) list: two items become two quoted texts with a comma
// between them. An empty list gives an empty text and so an IN without values, which is why the
// callers see to it that something is ticked.
QString QuotedList(const TStringList& items)
{
    QStringList quoted;
    for (int i = 0; i < items.Count(); ++i)
        quoted << Quote(items[i]);
    return quoted.join(QLatin1Char(','));
}

// Disables each band and also takes its height away, so it leaves no gap in the listing.
void HideBands(std::initializer_list<TQRBand*> bands)
{
    for (TQRBand* b : bands) {
        b->Enabled = false;
        b->Height = 0;
    }
}

// The option dialog of the diary's reports: a title panel, an optional label, the list or edit of
// the choices and the period, with OK, Cancel and Help.
class TGPDOptionsDialog : public TForm {
public:
    // Leaves the space between the prompt and the period label, roughly 56 to 241 from the top,
    // for the caller to fill with a list or an edit. The caller also has to call DoCreate once its
    // own controls are in place. The controls belong to the dialog and go with it.
    TGPDOptionsDialog(const QString& name, const QString& title, const QString& prompt, int helpTopic)
        : TForm(nullptr, name)
    {
        SetCaption(QStringLiteral("Diary"));
        SetBounds(0, 0, 400, 420);
        TitlePanel = new TPanel(this, QStringLiteral("TitlePanel"), title);
        TitlePanel->SetBounds(0, 0, 400, 30);
        if (!prompt.isEmpty()) {
            Prompt = new TLabel(this, QStringLiteral("Label1"), prompt);
            Prompt->SetBounds(10, 36, 380, 16);
        }
        auto* periodLabel = new TLabel(this, QStringLiteral("lblPeriod"), QStringLiteral("In the following period :"));
        periodLabel->SetBounds(10, 250, 380, 16);
        DatePanel = new TDatePanel(this, QStringLiteral("DatePanel1"));
        DatePanel->SetBounds(10, 270, 380, 90);
        FillDateRangePresets(DatePanel);
        btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
        btnOK->SetModalResult(mrOk);
        btnOK->SetBounds(100, 380, 80, 25);
        btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
        btnCancel->SetModalResult(mrCancel);
        btnCancel->SetBounds(190, 380, 80, 25);
        btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("Help"));
        btnHelp->SetBounds(280, 380, 80, 25);
        // The choices grow with the window; the period and the buttons keep to its bottom.
        TitlePanel->SetAnchors(akLeft | akTop | akRight);
        periodLabel->SetAnchors(akLeft | akBottom);
        DatePanel->SetAnchors(akLeft | akRight | akBottom);
        for (TButton* b : {btnOK, btnCancel, btnHelp})
            b->SetAnchors(akRight | akBottom);
        // Topic 0 means the dialog sets no help context of its own.
        if (helpTopic)
            SetHelpContext(helpTopic);
    }
    TPanel* TitlePanel = nullptr;
    TLabel* Prompt = nullptr;
    TDatePanel* DatePanel = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnHelp = nullptr;
};

// Fills the check list from the diary's list dataset (or the table itself without a diary).
void FillFromList(TCheckListBox* list, TkxQuery* diaryList, const QString& field, const QString& table)
{
    // Holds the query opened here until the list is filled. A dataset passed in by the diary is
    // only borrowed, so it is used through ds and not freed.
    std::unique_ptr<TkxQuery> own;
    TDataSet* ds = diaryList;
    if (!ds) {
        // In the order of the names, as the diary's list reads them (the server keeps no order of its own).
        own = OpenQuery(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(field, table));
        ds = own.get();
    } else {
        OpenDataset(ds);
    }
    // A dataset that could not be opened leaves the list empty; the dialog still appears.
    if (!ds || !ds->Active())
        return;
    ds->First();
    while (!ds->Eof()) {
        list->Items().Add(ds->FieldByName(field)->AsString());
        ds->Next();
    }
}

// Returns a dialog the caller must own; both callers put it straight into a unique_ptr. The check
// list handed back through the reference belongs to the dialog, so it must not be used after the
// dialog is gone.
TGPDOptionsDialog* TagDialog(bool numeric, TCheckListBox*& list)
{
    auto* dlg = numeric ? new TGPDOptionsDialog(QStringLiteral("GPDReportInfoN"), QStringLiteral("Select Numeric Data Types"),
                                                QString(), 12014)
                        : new TGPDOptionsDialog(QStringLiteral("GPD_ReportInfoB"), QStringLiteral("Select Diary Reminders"),
                                                QStringLiteral("Search the diary for the following reminders:"), 0);
    list = new TCheckListBox(dlg, numeric ? QStringLiteral("DataList") : QStringLiteral("RemList1"));
    list->SetBounds(10, 56, 380, 185);
    list->SetAnchors(akLeft | akTop | akRight | akBottom);
    // Without an open diary form a null dataset is passed on, and FillFromList then reads the tag
    // table itself.
    TGPDiaryForm* diary = GPDiaryForm();
    if (numeric)
        FillFromList(list, diary ? diary->NumericTags : nullptr, QStringLiteral("NumericTag"), QStringLiteral("NumericTags"));
    else
        FillFromList(list, diary ? diary->RemTags : nullptr, QStringLiteral("ReminderTag"), QStringLiteral("RemTags"));
    return dlg;
}

// Adds to what the list already holds. A caller that wants just the new choice clears it first.
void AppendTicked(const TCheckListBox* list, TStringList& items)
{
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Checked(i))
            items.Add(list->Items()[i]);
}

} // namespace

// --- Queries ----------------------------------------------------------------------------------------

QString GPDSeriesTitle(const QString& name, double mean)
{
    // Rounds to the nearest whole number with halves going to the even one. A mean of 2.5 is
    // rounded to 3 at first, then the half case gives 2 * round(1.25) = 2; for 3.5 it gives 2 *
    // round(1.75) = 4. A mean of 2.6 keeps its plain result, 3.
    double rounded = std::round(mean);
    if (std::abs(mean - std::trunc(mean)) == 0.5)
        rounded = 2 * std::round(mean / 2);
    return name + QStringLiteral(" Average ") + QString::number(qint64(rounded));
}

QString NumericDataReportSql(const TStringList& names, TDateTime from, TDateTime to)
{
    // Both ends of the period count, through >= and <=. The text carries no condition on the
    // client; ShowNumericDataReport switches on the query's FilterByID before opening it.
    return QStringLiteral("SELECT NumericData.ClientID, NumericData.TheDate, NumericData.DataType, NumericData.DataValue FROM NumericData ")
        + QStringLiteral(" Where  NumericData.DataType in (") + QuotedList(names) + QStringLiteral(")")
        + QStringLiteral("AND (NumericData.TheDate >= ") + DateToSQLStr(false, from)
        + QStringLiteral(") AND (NumericData.TheDate <= ") + DateToSQLStr(false, to) + QStringLiteral(") ")
        + QStringLiteral("ORDER BY TheDate");
}

QString ReminderDatesSql(int clientID, const TStringList& labels, TDateTime from, TDateTime to)
{
    // The LEFT JOIN keeps reminders that have no row in GlobalReminders. For these, and for rows
    // whose Notes is null, the reminder's own text is shown. The IN condition tests the stored
    // RemindersSet.Reminder, not the text shown, so a reminder is found by its tag even when the
    // listing prints the notes.
    return QStringLiteral("SELECT RemindersSet.ClientID, RemindersSet.TheDate, IIF(GlobalReminders.Notes IS NULL, RemindersSet.Reminder, "
                          "GlobalReminders.Notes) AS Reminder FROM RemindersSet   LEFT JOIN GlobalReminders ON "
                          "RemindersSet.ReminderID = GlobalReminders.ReminderID ")
        + QStringLiteral(" Where  RemindersSet.ClientID=") + QString::number(clientID)
        + QStringLiteral(" and RemindersSet.Reminder in (") + QuotedList(labels) + QStringLiteral(")")
        + QStringLiteral(" AND (RemindersSet.TheDate >= ") + DateToSQLStr(false, from)
        + QStringLiteral(") AND (RemindersSet.TheDate <= ") + DateToSQLStr(false, to) + QStringLiteral(") ")
        + QStringLiteral("ORDER BY RemindersSet.TheDate");
}

QString GPDGraphSeriesSql(const QString& name, TDateTime from, TDateTime to)
{
    return QStringLiteral("select ClientID, DataValue, TheDate from NumericData where TheDate >= ") + DateToSQLStr(false, from)
        + QStringLiteral(" and TheDate <= ") + DateToSQLStr(false, to) + QStringLiteral("and DataType = ") + Quote(name)
        + QStringLiteral(" Order by TheDate");
}

// --- Option dialogs ---------------------------------------------------------------------------------

bool SelectNumericTypes(TStringList& names, TDateTime& from, TDateTime& to)
{
    TCheckListBox* list = nullptr;
    std::unique_ptr<TGPDOptionsDialog> dlg(TagDialog(true, list));
    // OK starts disabled and follows the ticks from then on, so a confirmed dialog brings back at
    // least one name and the IN list is not empty.
    dlg->btnOK->SetEnabled(false);
    list->OnClickCheck = [&dlg, list](TObject*) {
        bool any = false;
        // Stops at the first ticked entry, as one is enough to enable OK.
        for (int i = 0; i < list->Items().Count() && !any; ++i)
            any = list->Checked(i);
        dlg->btnOK->SetEnabled(any);
    };
    dlg->DoCreate();
    if (dlg->ShowModal() != mrOk)
        return false;
    from = dlg->DatePanel->FromDate();
    to = dlg->DatePanel->ToDate();
    // Cleared only after OK. On Cancel the names and dates of the caller stay as they were, which
    // lets the graph keep its last selection.
    names.Clear();
    AppendTicked(list, names);
    return true;
}

// Unlike SelectNumericTypes, this writes the dates and adds the ticked labels on Cancel too, so
// the caller must go by the result and not by the contents. OK is also possible with nothing
// ticked, which leaves the labels empty if they came in empty.
bool SelectReminderTags(TStringList& labels, TDateTime& from, TDateTime& to)
{
    TCheckListBox* list = nullptr;
    std::unique_ptr<TGPDOptionsDialog> dlg(TagDialog(false, list));
    dlg->DoCreate();
    const bool ok = dlg->ShowModal() == mrOk;
    from = dlg->DatePanel->FromDate();
    to = dlg->DatePanel->ToDate();
    AppendTicked(list, labels);
    return ok;
}

bool AskKeywordSearch(QString& words, TDateTime& from, TDateTime& to)
{
    TGPDOptionsDialog dlg(QStringLiteral("GPDReportInfoForm"), QStringLiteral("Diary keyword search "),
                          QStringLiteral("Search the diary notes for the following :"), 12012);
    auto* edit = new TEdit(&dlg, QStringLiteral("Edit1"));
    edit->SetBounds(10, 56, 380, 22);
    edit->SetText(QStringLiteral("<<Enter Search Word(s) Here>>"));
    // The focus is set on activation, once the window is up, so typing goes to the search words at
    // once.
    dlg.OnActivate = [edit](TObject*) { edit->setFocus(); };
    dlg.DoCreate();
    if (dlg.ShowModal() != mrOk)
        return false;
    // Reached only after OK; on Cancel the caller's words and dates are left alone.
    words = edit->text();
    from = dlg.DatePanel->FromDate();
    to = dlg.DatePanel->ToDate();
    return true;
}

// --- Listing reports --------------------------------------------------------------------------------

TNumericDataRepForm::TNumericDataRepForm(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("NumericDataRepForm"))
{
    SetCaption(QStringLiteral("Dates with Data Values : General Purpose Diary Report"));
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    // Each heading shares its left position with the field below it: 5, 120 and 400. Move both
    // together to keep the columns aligned.
    ColHead->AddLabel(QStringLiteral("lblDate"), QStringLiteral("Date"), 5);
    ColHead->AddLabel(QStringLiteral("lblDataType"), QStringLiteral("Data Type"), 120);
    ColHead->AddLabel(QStringLiteral("lblDataValue"), QStringLiteral("Data Value"), 400);
    Details->AddDBText(QStringLiteral("dbTheDate"), QStringLiteral("TheDate"), 5);
    Details->AddDBText(QStringLiteral("dbDataType"), QStringLiteral("DataType"), 120);
    TQRDBText* value = Details->AddDBText(QStringLiteral("dbDataValue"), QStringLiteral("DataValue"), 400);
    value->Alignment = taRightJustify;
    // The # places print a digit only where there is one, with at most three decimals: 12.5 stays
    // 12.5 without trailing zeros.
    value->Mask = QStringLiteral("#########.###");
    HideBands({static_cast<TQRBand*>(QRGroup2), static_cast<TQRBand*>(PdkGroup), static_cast<TQRBand*>(ProjectHeader),
                      Footer, Summary, PdkFooter, ProjectFooter});
    DoCreate();
}

Tqrep_ReminderDates::Tqrep_ReminderDates(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("qrep_ReminderDates"))
{
    SetCaption(QStringLiteral("Dates with Reminders"));
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    ColHead->AddLabel(QStringLiteral("lblDate"), QStringLiteral("Date"), 5);
    ColHead->AddLabel(QStringLiteral("lblText"), QStringLiteral("Text "), 120);
    Details->AddDBText(QStringLiteral("dbTheDate"), QStringLiteral("TheDate"), 5);
    // Bound to the column that ReminderDatesSql names Reminder, which holds the joined notes or
    // the reminder's own text. Renaming that alias would leave this field without its column.
    TQRDBText* text = Details->AddDBText(QStringLiteral("dbReminder"), QStringLiteral("Reminder"), 120);
    text->Font().Color = Qt::blue;
    HideBands({Footer, Summary});
    DoCreate();
}

void ShowNumericDataReport()
{
    TNumericDataRepForm form(nullptr);
    TStringList names;
    // Resets the busy cursor on every way out, including an exception while the query is opened.
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    TDateTime from = 0, to = 0;
    if (!SelectNumericTypes(names, from, to))
        return;
    form.QRTitle->SetCaption(QStringLiteral("Diary Numeric Data Values Report"));
    // The text and the filter switch are both set before OpenDataset, so the query opens with them
    // in force.
    form.Qry->SetSQLText(NumericDataReportSql(names, from, to));
    form.Qry->SetFilterByID(true);
    PushBusyCursor();
    OpenDataset(form.Qry);
    if (form.Qry->IsEmpty()) {
        ShowInfoMessage(form.Caption(), QStringLiteral("Please Note"), NoRecordsText, 5, 2);
        return;
    }
    // Done ahead of the preview so that it does not open under the busy cursor. The guard resets
    // it once more at the end.
    ResetBusyCursor();
    form.QR.Preview();
}

void ShowReminderDatesReport()
{
    TStringList labels;
    TDateTime from = 0, to = 0;
    // OK with nothing ticked is treated like Cancel: the report ends without a message, and no
    // query with an empty IN list is built.
    if (!SelectReminderTags(labels, from, to) || labels.Count() == 0)
        return;
    Tqrep_ReminderDates form(nullptr);
    PushBusyCursor();
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    form.QRTitle->SetCaption(QStringLiteral("Diary reminders report"));
    // Here the client is part of the SQL text itself, taken from the current client at the moment
    // the report is run.
    form.Qry->SetSQLText(ReminderDatesSql(CurrentClientID(), labels, from, to));
    OpenDataset(form.Qry);
    if (form.Qry->IsEmpty()) {
        ShowMessage(QStringLiteral("No items where found"));
        return;
    }
    ResetBusyCursor();
    form.QR.Preview();
}

// --- The graph --------------------------------------------------------------------------------------

TGPDGraph::TGPDGraph(TComponent* owner)
    : TGraphForm(owner, QStringLiteral("GPDGraph"))
    , Names(std::make_unique<TStringList>())
{
    SetCaption(QStringLiteral("Numeric data graphs - General Purpose Diary"));
    SetHelpContext(12017);
    // One line to start with, which BuildGraph overwrites with the period.
    Chart().Title.Text = QStringList{QStringLiteral("Diary Data Graph..")};
    Chart().Legend.Visible = true;
    btDataSelect = new TButton(Panel2, QStringLiteral("btDataSelect"), QStringLiteral("Select data..."));
    btDataSelect->SetBounds(8, 8, 100, 25);
    btDataSelect->OnClick = [this](TObject*) { btDataSelectClick(); };
    DoCreate();
}

void TGPDGraph::btDataSelectClick()
{
    // Selected tells how the latest dialog ended. After Cancel the chart is not rebuilt, and as
    // the names and dates are untouched too, the picture still matches them.
    Selected = SelectNumericTypes(*Names, FromDate, ToDate);
    if (Selected)
        BuildGraph();
}

// Draws the whole chart anew from Names, FromDate and ToDate, with one query and at most one line
// per name. The old series go first, since otherwise each new selection would be added to the
// lines of the last one.
void TGPDGraph::BuildGraph()
{
    Chart().FreeAllSeries();
    for (int i = 0; i < Names->Count(); ++i) {
        const QString name = (*Names)[i];
        TkxQuery* q = FetchSQL(GPDGraphSeriesSql(name, FromDate, ToDate));
        // Declared inside the loop, so ClearSQL runs at the end of each pass, also when continue
        // skips the name, and before the next FetchSQL. The query is not owned here and must not
        // be used after that.
        const auto clear = qScopeGuard([] { ClearSQL(); });
        // A name without rows gets no series. This also keeps the average below from dividing by
        // zero.
        if (!q || !q->Active() || q->IsEmpty())
            continue;
        auto* series = Chart().AddSeries<TLineSeries>();
        double sum = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            const double value = q->FieldByName(QStringLiteral("DataValue"))->AsFloat();
            sum += value;
            // The date is passed as the label of the point, not as its position, and the points
            // are added in the date order of the query.
            series->Add(value, q->FieldByName(QStringLiteral("TheDate"))->AsString());
        }
        // The mean covers every point just added. Values 2 and 3 give 5 / 2 = 2.5, which the title
        // shows as 2 because halves go to the even number.
        series->Title = GPDSeriesTitle(name, sum / series->Count());
        series->ShowInLegend = true;
    }
    const QString title = QStringLiteral("Data between %1 and %2").arg(DateToStr(FromDate), DateToStr(ToDate));
    // Replaces the first title line rather than adding one, so repeated selections do not pile up
    // periods; an emptied title gets a new line.
    if (Chart().Title.Text.isEmpty())
        Chart().Title.Text << title;
    else
        Chart().Title.Text[0] = title;
}

// Asks for the data before the window is shown, so Cancel at this first question means no graph
// window at all. Later selections are made with the button on the form.
void ShowGPDGraph()
{
    TGPDGraph graph(nullptr);
    graph.btDataSelectClick();
    if (graph.Selected)
        graph.ShowModal();
}

// --- The diary's notes ------------------------------------------------------------------------------

namespace {

// The text of the notes module's query of the diary's notes (a module is made for the moment when
// none exists).
QString DiaryNotesSql()
{
    // Frees a module made just for this call when the function returns. Only the query's text
    // leaves, as a QString of its own, so nothing refers to the module afterwards. If the query is
    // not found, the result is an empty text.
    std::unique_ptr<TNotesDataModule> own;
    TNotesDataModule* module = NotesDataModule();
    if (!module) {
        own = std::make_unique<TNotesDataModule>(nullptr);
        module = own.get();
    }
    TkxQuery* q = module->Query(QStringLiteral("GPDJottings"));
    return q ? q->Text() : QString();
}

// Both days of the period are included. The condition names the Jottings table, so it fits only
// queries that have that table under this name.
QString PeriodCondition(TDateTime from, TDateTime to)
{
    return QStringLiteral("(Jottings.TheDate >= ") + DateToSQLStr(false, from) + QStringLiteral(") AND ")
        + QStringLiteral("(Jottings.TheDate <= ") + DateToSQLStr(false, to) + QStringLiteral(")");
}

} // namespace

QString GPDNotesSearchSql(const QString& words, TDateTime from, TDateTime to)
{
    QString sql = DiaryNotesSql();
    // LikeLiteral is applied to the words alone and the asterisks are added afterwards, so these
    // two stay wildcards. The words are searched as one phrase anywhere in the note: "wet soil"
    // finds a note with these words side by side, not one that has them apart.
    InsertSQLWhere(sql, QStringLiteral("(Jottings.Jotting LIKE ") + QuoteText(QStringLiteral("*") + LikeLiteral(words) + QStringLiteral("*"))
                            + QStringLiteral(") AND ") + PeriodCondition(from, to));
    SetSQLSortOrder(sql, QStringLiteral("TheDate"), QString());
    return sql;
}

QString GPDNotesPeriodSql(TDateTime from, TDateTime to)
{
    QString sql = DiaryNotesSql();
    // The same base query and sort order as the keyword search, limited by the period alone.
    InsertSQLWhere(sql, PeriodCondition(from, to));
    SetSQLSortOrder(sql, QStringLiteral("TheDate"), QString());
    return sql;
}

void SearchDiaryNotes()
{
    QString words;
    TDateTime from = 0, to = 0;
    if (!AskKeywordSearch(words, from, to))
        return;
    // The words are passed beside the finished SQL, as the report takes both.
    ShowSearchedWordsReport(words, GPDNotesSearchSql(words, from, to), QStringLiteral("General Purpose Diary Notes"),
                            QStringLiteral("Date"), 65);
}

// Reads the notes twice: a first pass collects the distinct FoundIn values the report needs, then
// ShowNotesReport gets the same SQL text to work from.
void PrintDiaryNotes(TDateTime from, TDateTime to)
{
    const QString sql = GPDNotesPeriodSql(from, to);
    TStringList foundIn;
    {
        // The inner block ends the life of this first query before the report is started.
        std::unique_ptr<TkxQuery> q = OpenQuery(sql);
        if (q && q->Active())
            for (q->First(); !q->Eof(); q->Next()) {
                const QString f = q->FieldByName(QStringLiteral("FoundIn"))->AsString();
                // Keeps each value once, in the order of first appearance: rows with A, B, A give
                // A, B.
                if (foundIn.IndexOf(f) < 0)
                    foundIn.Add(f);
            }
    }
    // An empty list means that the period has no notes or that the query did not open. Both end
    // with the message instead of a report.
    if (foundIn.Count() == 0) {
        ShowInfoMessage(QStringLiteral("General Purpose Diary"), QStringLiteral("Please Note"), NoRecordsText, 5, 2);
        return;
    }
    ShowNotesReport(sql,
                    QStringLiteral("General Purpose Diary Notes between %1 and %2").arg(DateToStr(from), DateToStr(to)),
                    foundIn, QStringLiteral("Date"), 65);
}

void PrintSelectedDiaryNotes()
{
    TDateTime from = 0, to = 0;
    if (PickDateRange(from, to))
        PrintDiaryNotes(from, to);
}

// --- The calendar print -----------------------------------------------------------------------------

TPrintCalForm::TPrintCalForm(TComponent* owner)
    : TForm(owner, QStringLiteral("PrintCalForm"))
{
    SetCaption(QStringLiteral("Printing Monthly Calendar"));
    SetBounds(0, 0, 520, 400);
    setStyleSheet(QStringLiteral("background-color: white;"));
    Panel1 = new TPanel(this, QStringLiteral("Panel1"), QStringLiteral(" November : 2001"));
    Panel1->SetBounds(0, 0, 520, 41);
    btnPrint = new TButton(Panel1, QStringLiteral("btnPrint"), QStringLiteral("&Print"));
    // The modal result is what PrintMonthlyCalendar goes by: Print closes the form with OK, Close
    // with Cancel.
    btnPrint->SetModalResult(mrOk);
    btnPrint->SetBounds(340, 8, 80, 25);
    btnClose = new TButton(Panel1, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetModalResult(mrCancel);
    btnClose->SetBounds(430, 8, 80, 25);
    Panel1->SetAnchors(akLeft | akTop | akRight);
    btnPrint->SetAnchors(akRight | akTop);
    btnClose->SetAnchors(akRight | akTop);
    Calendar1 = new TkxCalendar(this, QStringLiteral("Calendar1"));
    Calendar1->SetBounds(0, 41, 520, 359);
    Calendar1->SetAnchors(akLeft | akTop | akRight | akBottom);
    Calendar1->SetStartOfWeek(0);
    // Makes the calendar show the date given by SetMonth instead of following today's date.
    Calendar1->SetUseCurrentDate(false);
    DoCreate();
}

void TPrintCalForm::SetMonth(int day, int month, int year)
{
    // The three numbers must form a real date, as EncodeDate raises an error otherwise; day 31
    // does not work for month 4.
    Calendar1->SetCalendarDate(EncodeDate(year, month, day));
    // The month counts from 1 while the list of names starts at 0: month 11 reads entry 10, and
    // with year 2001 the panel shows " November : 2001".
    Panel1->SetText(QLatin1Char(' ') + FormatSettings.LongMonthNames.value(month - 1) + QStringLiteral(" : ")
                    + QString::number(year));
    Panel1->setStyleSheet(QStringLiteral("color: white;"));
}

// Turns the form into its print layout, with the buttons hidden, black text on white and
// everything larger. Nothing here is undone and each call doubles the size again, so call it once,
// on a form that will not be shown afterwards.
void TPrintCalForm::PrepareForPrint()
{
    btnPrint->setVisible(false);
    btnClose->setVisible(false);
    Panel1->setStyleSheet(QStringLiteral("background-color: white; color: black;"));
    // At the initial size, 520 by 400 becomes 1040 by 800. The form is resized first because the
    // next two lines read its new width and height: the panel keeps its height of 41 and the
    // calendar gets the remaining 759.
    SetBounds(Left(), Top(), Width() * 2, Height() * 2);
    Panel1->SetBounds(0, 0, Width(), Panel1->Height());
    Calendar1->SetBounds(0, Panel1->Height(), Width(), Height() - Panel1->Height());
    QFont f = Calendar1->font();
    f.setPointSize(30);
    Calendar1->setFont(f);
}

void PrintMonthlyCalendar(int day, int month, int year)
{
    TPrintCalForm form;
    form.SetMonth(day, month, year);
    if (form.ShowModal() != mrOk)
        return;
    // Comes after the dialog has closed, so the user sees the normal layout and only the printed
    // image has the large one.
    form.PrepareForPrint();
    PrintFormImage(&form, Application->Title() + QStringLiteral(" - ") + QStringLiteral("Calender Report"), true);
}
