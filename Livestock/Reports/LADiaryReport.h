#pragma once

#include "Livestock/View/LSDiaryFilters.h"
#include "Reports/ReportSelector.h"
#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>

// The printed Livestock Activities Diary: the rows the diary grid would show for a day or a period,
// copied into the per-user work table LaDiaryReport, and the listing that prints that table grouped by
// date or by paddock.

// What goes into the table: the kinds flagged in the date index on Date only (onlyFlaggedKinds), or
// every kind; the records dated from FromDate to ToDate (whole days); the kinds hidden; the mobs
// chosen (MobIDs as text, empty for all); whether the user's farm filter applies.
struct TLADiaryReportFilter {
    bool OnlyFlaggedKinds = false;
    TDateTime Date = 0;
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    TLSKindSet HiddenKinds;
    QStringList MobIDs;
    bool FarmFilter = true;
};

// Fills LaDiaryReport (emptied first, in one transaction); with OnlyFlaggedKinds and no index row for
// the date the table is left as it was. Returns the rows written (-1 when left untouched).
int FillLADiaryReport(const TLADiaryReportFilter& filter);

// "Livestock Activities Diary Report : Activities Grouped by ": the listing of LaDiaryReport.
class TCheckBox;
class TCheckListBox;

class TLADByDate : public T_StdListingForm {
public:
    explicit TLADByDate(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TLADByDate"); }

    TQRDBText* dbGroupValue = nullptr;
    TQRLabel* lblFirstColumn = nullptr;
    TQRLabel* lblFarm = nullptr;
    TQRDBText* dbFirstColumn = nullptr;
    TQRDBText* dbFarm = nullptr;
    TQRChildBand* NotesBand = nullptr;

    bool WithNotes = false;
    int LastNotesJob = -1;

    // Grouped by paddock instead of date: the paddock group, "Date" in the first column, the farm order.
    void GroupByPaddock();
    // Opens the query (with the report selector's areas as the record filter unless unfiltered) and
    // previews.
    void Run(const QString& title, bool unfiltered, bool withNotes);

    static QString BaseCaption() { return QStringLiteral("Livestock Activities Diary Report : Activities Grouped by "); }
};

// Previews the report grouped by date ("... by Date : " + title) or by paddock.
void ShowLADiaryReportByDate(const QString& title, bool unfiltered, bool withNotes);
void ShowLADiaryReportByPaddock(const QString& title, bool unfiltered, bool withNotes);

// Whether a report row passes the report selector's areas: its farm and paddock are chosen, or its
// item text names a chosen area as "paddock (Far)".
bool LADiaryRowMatchesAreas(TDataSet* row);

// "Livestock Activities Diary Reports": the selector of the printed diary for a period, by paddock
// (with the yards) and category, with the kinds of record to list and whether job notes print; the
// report grouped by date or by paddock.
class TRep_LSDiaryfrm : public T_ReportSelector {
public:
    explicit TRep_LSDiaryfrm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TRep_LSDiaryfrm"); }

    TCheckListBox* lbKinds = nullptr;
    TCheckBox* cbNotes = nullptr;

    void RefreshLists(bool reloadAreas, bool reloadItems) override;
    void btDoItClick() override;

private:
    QList<int> FKinds;
};

// Shows the diary reports selector (the main menu passes mode 0).
void ShowLivestockDiaryReports(int mode);
