#pragma once

#include "Reports/GraphForm.h"
#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"

#include <memory>

class TButton;
class TkxCalendar;
class TPanel;

// The diary's listing of the values of chosen numeric data types.
class TNumericDataRepForm : public T_StdListingForm {
public:
    explicit TNumericDataRepForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TNumericDataRepForm"); }
};

// The diary's listing of the dates holding chosen reminders.
class Tqrep_ReminderDates : public T_StdListingForm {
public:
    explicit Tqrep_ReminderDates(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("Tqrep_ReminderDates"); }
};

// The line graph of the values of chosen numeric data types over a period, one series per type,
// its points evenly spaced in date order.
class TGPDGraph : public TGraphForm {
public:
    explicit TGPDGraph(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TGPDGraph"); }
    TButton* btDataSelect = nullptr;
    // The chosen numeric data types and the period.
    std::unique_ptr<TStringList> Names;
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    // Whether the last "Select data..." was confirmed.
    bool Selected = false;
    void btDataSelectClick();
    // Draws one series per chosen type with values in the period; types without values get none.
    void BuildGraph();
};

// The legend entry of a type's series: the name, " Average " and the mean rounded to the nearest
// whole number, a half to the even neighbour.
QString GPDSeriesTitle(const QString& name, double mean);

// The queries of the diary's reports (the names and labels quoted, the dates as SQL date literals).
QString NumericDataReportSql(const TStringList& names, TDateTime from, TDateTime to);
QString ReminderDatesSql(int clientID, const TStringList& labels, TDateTime from, TDateTime to);
QString GPDGraphSeriesSql(const QString& name, TDateTime from, TDateTime to);

// The option dialogs; each gives the period and the ticked items.
bool SelectNumericTypes(TStringList& names, TDateTime& from, TDateTime& to);
bool SelectReminderTags(TStringList& labels, TDateTime& from, TDateTime& to);
bool AskKeywordSearch(QString& words, TDateTime& from, TDateTime& to);

void ShowNumericDataReport();
void ShowReminderDatesReport();
void ShowGPDGraph();

// The diary's notes: the search of a period's notes for words (as one phrase), and the print of the
// notes of a period (asked for, or given).
QString GPDNotesSearchSql(const QString& words, TDateTime from, TDateTime to);
QString GPDNotesPeriodSql(TDateTime from, TDateTime to);
void SearchDiaryNotes();
void PrintSelectedDiaryNotes();
void PrintDiaryNotes(TDateTime from, TDateTime to);

// The month calendar as printed: the month's name and year in the top panel, the calendar under it.
class TPrintCalForm : public TForm {
public:
    explicit TPrintCalForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPrintCalForm"); }
    TPanel* Panel1 = nullptr;
    TButton* btnPrint = nullptr;
    TButton* btnClose = nullptr;
    TkxCalendar* Calendar1 = nullptr;
    // Shows the month of the date in the panel's caption.
    void SetMonth(int day, int month, int year);
    // Lays the form out for its picture: no buttons, black on white, twice the size, large days.
    void PrepareForPrint();
};

// Shows the month of the day and prints its picture on a landscape page when "&Print" is chosen.
void PrintMonthlyCalendar(int day, int month, int year);
