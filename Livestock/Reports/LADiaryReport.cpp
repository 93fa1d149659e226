/*
 * Builds the livestock diary report in two stages: the records of the wanted kinds are copied as
 * ready-made text and figures into the work table LaDiaryReport, then a listing form prints that
 * table grouped by date or by paddock. The selector at the end gathers period, kinds and
 * categories, fills the table, removes the rows of categories not chosen and opens one of the two
 * listings. The work table is the only link between the stages, and each fill that gets as far as
 * writing empties it first, so a listing shows whatever the last fill left. Period, kind and mob
 * are tested while filling; the chosen areas are tested only when the listing is printed.
 */
#include "Livestock/Reports/LADiaryReport.h"

#include "Shared/CropAreas/JobNotes.h"
#include "Livestock/Reports/LSReportBands.h"
#include "Livestock/View/LSDiaryCells.h"
#include "Reports/ReportSelections.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbLSData.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

using namespace LSReportBands;

namespace {

// The kinds' datasets do not share one set of columns, so a missing column reads like a null one:
// as empty text.
QString LadText(TDataSet* ds, const char* name)
{
    TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Gives 0 for a missing column as well as for a null; where the difference matters, callers ask
// LadHas first.
double LadNumber(TDataSet* ds, const char* name)
{
    TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// Looks only at whether the column exists; a column holding null still counts as present.
bool LadHas(TDataSet* ds, const char* name)
{
    return ds->FindField(QLatin1String(name)) != nullptr;
}

// The record's day: its date field, or the day count a union's column carries as a number or a text
// (the number changes on the server); -1 without a date.
double LadDay(TField* date)
{
    if (!date || date->IsNull())
        return -1;
    if (IsDateTimeType(date->DataType()))
        return std::floor(date->AsDateTime());
    double day = 0;
    // The number is tried before the date text, so a text such as "45000.75" is taken as day 45000
    // and its time of day is dropped.
    if (TryStrToFloat(date->AsString(), day))
        return std::floor(day);
    TDateTime value = 0;
    return TryStrToDateTime(date->AsString(), value) ? std::floor(double(value)) : -1;
}

// Adds the rows of one kind for the period to the work table.
int AddKindReportRows(const QString& flag, const TLADiaryReportFilter& filter, TDatabase* work, TTransactionScope& transaction)
{
    // The flag's name is the key for everything about a kind: its number here, its dataset below
    // and its cell texts later.
    const int kind = GetRecsIDForTableName(flag, true);
    // Mob-paddock status rows are left out of the report.
    if (kind == 39 || filter.HiddenKinds.contains(kind))
        return 0;
    TDataSet* ds = KindDataSet(flag);
    auto* query = dynamic_cast<TkxQuery*>(ds);
    // Only a query with a stored design text can be read here; a kind without one adds no rows and
    // is not an error.
    const QString design = query ? LSData()->DesignSQL(ds->Name()) : QString();
    if (!query || design.isEmpty())
        return 0;
    query->Close();
    query->SQL().SetText(design);
    // Both ends are cut to whole days and both are included: with an end of 103.2 the limit is
    // 103, and a record at 103.9 also counts as day 103 and is kept.
    const double from = std::floor(double(filter.FromDate));
    const double to = std::floor(double(filter.ToDate));
    // The period is tested on the client because TheDate can arrive as date, number or text;
    // LadDay brings them to one scale. A record without a date gives -1 and is refused, and so is
    // one whose MobID is -99.
    ds->SetOnFilterRecord([from, to](TDataSet* d, bool& accept) {
        const double day = LadDay(d->FindField(QStringLiteral("TheDate")));
        accept = day >= 0 && day >= from && day <= to;
        if (accept)
            if (TField* mob = d->FindField(QStringLiteral("MobID")); mob && !mob->IsNull() && mob->AsInteger() == -99)
                accept = false;
    });
    ds->SetFiltered(true);
    // The module's dataset is shared: it goes back closed and unfiltered however the walk ends.
    const auto unfilter = qScopeGuard([ds] {
        ds->Close();
        ds->SetFiltered(false);
        ds->SetOnFilterRecord({});
    });
    ds->Open();
    ds->First();
    // The first row that passes the filter decides for the whole kind: with one of these two
    // activities and its option off, nothing is written. The guard above still closes and
    // unfilters the dataset on this early return.
    if (kind == 33 && !ds->Eof()) {
        const int activity = int(LadNumber(ds, "ActivityID"));
        if ((activity == 1175 && !ProgramOptions.LSEstDeaths) || (activity == 1185 && !ProgramFlags.KelmCompanyFlag))
            return 0;
    }
    const QString caption = GetCaptionForRecsID(kind);
    int written = 0;
    for (; !ds->Eof(); ds->Next()) {
        const QString pdk = LadText(ds, "Pdk");
        const QString farm = LadText(ds, "Farm");
        // The farm filter lets through yard rows, rows of kind 42 and rows that name no farm,
        // since these can't be judged by their farm.
        if (filter.FarmFilter && pdk != QLatin1String("Yards") && pdk != QLatin1String("*Yards*") && kind != 42 && !farm.isEmpty() && !FarmPassesFilter(farm))
            continue;
        // An empty mob list means every mob. The IDs are compared as text, so the number is turned
        // into plain digits first; a row of kind 40 also counts when the mob it was split from is
        // listed.
        if (!filter.MobIDs.isEmpty() && !filter.MobIDs.contains(QString::number(int(LadNumber(ds, "MobID"))))
            && !(kind == 40 && filter.MobIDs.contains(LadText(ds, "SplitFromMobID"))))
            continue;
        const TKindCells cells = KindCells(flag, ds, false);
        // For kind 44 the weighed tally takes precedence as soon as its column exists, even when
        // it is null and so gives 0; the other kinds use Tally.
        const double tally = kind == 44 && LadHas(ds, "TallyWeighed") ? LadNumber(ds, "TallyWeighed") : LadNumber(ds, "Tally");
        const int jobNo = int(LadNumber(ds, "JobNo"));
        QString rate = cells.Rate;
        if (LadHas(ds, "Unit"))
            rate += QLatin1Char(' ') + LadText(ds, "Unit");
        // The notes are stored with every row of the job; the listing's notes band keeps them from
        // printing again on each of those rows.
        const QString notes = jobNo > 0 ? GetJobNotesText(jobNo) : QString();
        // A kind without a CatID column stores null, which keeps its rows out of the selector's
        // later delete by category, while a null inside an existing column is stored as 0. The
        // number is left blank when the kind has no tally column, so that it doesn't print as 0;
        // kind 44 is the exception.
        ExecuteSQLOnDatabase(work,
                             QStringLiteral("INSERT INTO LaDiaryReport (ClientID, SANID, Mob, CatID, SubCatID, [Group], [Number], Farm, Pdk, TheDate, JobNo, "
                                            "Activity, Item, RateHd, Cost, TotCost, Notes) VALUES (:ClientID, 0, :Mob, :CatID, :SubCatID, :Grp, :Num, :Farm, "
                                            ":Pdk, :TheDate, :JobNo, :Activity, :Item, :RateHd, :Cost, :TotCost, :Notes)"),
                             {{"ClientID", CurrentClientID()},
                              {"Mob", LadText(ds, "MobCode")},
                              {"CatID", LadHas(ds, "CatID") ? Variant(int(LadNumber(ds, "CatID"))) : Variant()},
                              {"SubCatID", LadHas(ds, "SubCatID") ? Variant(LadText(ds, "SubCatID")) : Variant()},
                              {"Grp", LadText(ds, "Group")},
                              {"Num", LadHas(ds, "Tally") || kind == 44 ? QString::number(tally) : QString()},
                              {"Farm", farm},
                              {"Pdk", pdk},
                              {"TheDate", LadDay(ds->FieldByName(QStringLiteral("TheDate"))), ftDateTime},
                              {"JobNo", jobNo},
                              {"Activity", caption},
                              {"Item", cells.Item},
                              {"RateHd", rate},
                              {"Cost", cells.CostPerHead},
                              {"TotCost", cells.Total},
                              {"Notes", notes.trimmed().isEmpty() ? Variant() : Variant(notes)}});
        transaction.CheckOpen();
        ++written;
    }
    return written;
}

} // namespace

// Returns the number of rows written, which may be 0, or -1 when there is no data module or, with
// OnlyFlaggedKinds, no diary row for the date. The -1 cases leave before the delete, so the work
// table then keeps its earlier rows.
int FillLADiaryReport(const TLADiaryReportFilter& filter)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    if (!LSData())
        return -1;
    // This result serves twice: its values tell which kinds are flagged on the date, and its
    // column names give the list of kinds. The names are there even when no row is found, which is
    // enough when flags are not asked for.
    auto index = OpenQuery(QStringLiteral("SELECT * FROM LA_Diary WHERE (ClientID = :ClientID) AND (TheDate = :TheDate)"),
                           {{"ClientID", CurrentClientID()}, {"TheDate", std::floor(double(filter.Date)), ftDateTime}}, ooReRaise);
    if (filter.OnlyFlaggedKinds && index->Eof())
        return -1;
    QStringList flags;
    for (int i = 0; i < index->Fields().Count(); ++i) {
        TField* f = index->Fields().Fields(i);
        // A column whose name ends in "recs", in any case, stands for a kind of record; the other
        // columns are passed over.
        if (!f->FieldName().endsWith(QLatin1String("recs"), Qt::CaseInsensitive))
            continue;
        // A null flag counts as not set.
        if (filter.OnlyFlaggedKinds && (f->IsNull() || !f->AsBoolean()))
            continue;
        flags << f->FieldName();
    }
    TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
    // The delete and the inserts of all kinds share this one transaction, committed once after the
    // last kind, so the new rows replace the old ones as a whole.
    TTransactionScope transaction(work, StartWriteTransaction(work));
    ExecuteSQLOnDatabase(work, QStringLiteral("DELETE FROM LaDiaryReport"));
    int written = 0;
    for (const QString& flag : flags)
        written += AddKindReportRows(flag, filter, work, transaction);
    transaction.Commit();
    return written;
}

// Tries the row's farm and paddock first and then looks for its Item text among the chosen areas,
// so a row whose area stands only in the item is still printed.
bool LADiaryRowMatchesAreas(TDataSet* row)
{
    if (RecordMatchesAreaAndItem(row, QStringLiteral("Farm;Pdk")))
        return true;
    return FindInChosenAreas(LadText(row, "Item"), false, 1, true) >= 0;
}

// Lays out the date version; GroupByPaddock changes it afterwards, which is why the labels and
// fields it needs are kept in members.
TLADByDate::TLADByDate(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("LADByDate"))
{
    SetCaption(BaseCaption());
    QR.Page.Orientation = poLandscape;
    QR.PrintIfEmpty = true;
    QR.Font.Size = 8;
    Qry->SetDatabaseName(TavWorkDBName);
    Qry->SetRequestLive(false);
    // The sort has to start with the group's field, because a new group header comes whenever that
    // value changes from one row to the next. Sorting by job next keeps a job's rows together
    // within the day, which the notes band relies on.
    Qry->SetSQLText(QStringLiteral("SELECT LaDiaryReport.*\nFROM LaDiaryReport\norder by thedate,jobno,mob,farm,pdk"));
    DisableBusinessUnitGrouping();
    // The standard bands this listing doesn't use are switched off and also given no height.
    for (TQRBand* b : {static_cast<TQRBand*>(PdkGroup), PdkFooter, static_cast<TQRBand*>(ProjectHeader), ProjectFooter, Footer, Summary}) {
        b->Enabled = false;
        b->Height = 0;
    }
    QRGroup2->Expression = QStringLiteral("Qry.TheDate");
    QRGroup2->Height = 20;
    QRGroup2->Font().Bold = true;
    dbGroupValue = Field(QRGroup2, QStringLiteral("dbGroupValue"), QStringLiteral("TheDate"), 0, 300, false, QString(), 3);

    ColHead->Height = 20;
    ColHead->Frame.DrawBottom = true;
    ColHead->Font().Bold = true;
    lblFirstColumn = Label(ColHead, QStringLiteral("lblPaddock"), QStringLiteral("Paddock "), 0, 95);
    lblFarm = Label(ColHead, QStringLiteral("lblFarm"), QStringLiteral("Farm "), 100, 80);
    // This heading spans two detail columns, Activity from 185 to 310 and Item from 315 to 490.
    // The Mob heading does the same over Mob and Group, from 560 to 740. Moving a field means
    // moving its heading too.
    Label(ColHead, QStringLiteral("lblActivity"), QStringLiteral("Operation/Activity"), 185, 300);
    Label(ColHead, QStringLiteral("lblRate"), QStringLiteral("Rate"), 495, 60, true);
    Label(ColHead, QStringLiteral("lblMob"), QStringLiteral("Mob"), 560, 180);
    Label(ColHead, QStringLiteral("lblNumber"), QStringLiteral("Number "), 745, 50, true);
    Label(ColHead, QStringLiteral("lblCost"), QStringLiteral("Cost"), 800, 75, true);
    Label(ColHead, QStringLiteral("lblTotal"), QStringLiteral("Total $'s"), 880, 90, true);
    LocaliseLabels(ColHead);

    Details->Height = 17;
    dbFirstColumn = Field(Details, QStringLiteral("dbPdk"), QStringLiteral("Pdk"), 0, 95);
    dbFarm = Field(Details, QStringLiteral("dbFarm"), QStringLiteral("Farm"), 100, 80);
    Field(Details, QStringLiteral("dbActivity"), QStringLiteral("Activity"), 185, 125);
    Field(Details, QStringLiteral("dbItem"), QStringLiteral("Item"), 315, 175);
    Field(Details, QStringLiteral("dbRateHd"), QStringLiteral("RateHd"), 495, 60, true);
    // A mob code (year, category and tag, number and sub-category) prints on one line.
    Field(Details, QStringLiteral("dbMob"), QStringLiteral("Mob"), 560, 80);
    Field(Details, QStringLiteral("dbGroup"), QStringLiteral("Group"), 645, 95);
    Field(Details, QStringLiteral("dbNumber"), QStringLiteral("Number"), 745, 50, true);
    Field(Details, QStringLiteral("dbCost"), QStringLiteral("Cost"), 800, 75, true);
    Field(Details, QStringLiteral("dbTotCost"), QStringLiteral("TotCost"), 880, 90, true);
    // A long item or group wraps inside its column and the row grows, never into the next column.
    for (int i = 0; i < Details->ElementCount(); ++i)
        if (auto* t = dynamic_cast<TQRDBText*>(Details->Element(i)))
            t->AutoStretch = true;

    // A child band follows its parent, so the notes come directly under the detail row they belong
    // to.
    NotesBand = Details->ChildBand();
    NotesBand->Height = 17;
    Label(NotesBand, QStringLiteral("lblNotes"), QStringLiteral("Notes: "), 185, 40);
    TQRDBText* notes = Field(NotesBand, QStringLiteral("dbNotes"), QStringLiteral("Notes"), 230, 740);
    notes->WordWrap = true;
    notes->AutoStretch = true;
    // Prints a job's notes once per run of rows: jobs 7, 7, 9 give the notes of 7 under the first
    // row and those of 9 under the third. Only the last printed job is remembered, so 7, 9, 7
    // prints those of 7 twice if 9 has notes too.
    NotesBand->BeforePrint = [this](TQRBand*, bool& printBand) {
        printBand = false;
        if (!WithNotes)
            return;
        const int job = Qry->FieldByName(QStringLiteral("JobNo"))->AsInteger();
        if (Qry->FieldByName(QStringLiteral("Notes"))->AsString().trimmed().isEmpty() || job == LastNotesJob)
            return;
        LastNotesJob = job;
        printBand = true;
    };
    // Each pass over the report starts afresh, otherwise a second pass could leave out the notes
    // of the job printed last. No row with notes has job -1, since notes are fetched only for job
    // numbers above 0.
    QR.BeforePrint = [this](TQuickRep*, bool&) { LastNotesJob = -1; };
    ClearFooterLines(QR);
    DoCreate();
}

// Turns the date layout into the paddock layout and must run before Run. Group expression, header
// field and sort change together; the first column then shows the date, as the paddock has moved
// to the group header.
void TLADByDate::GroupByPaddock()
{
    SetCaption(BaseCaption() + QLatin1Char(' ') + (PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm));
    QRGroup2->Expression = QStringLiteral("Qry.Pdk");
    dbGroupValue->DataField = QStringLiteral("Pdk");
    lblFirstColumn->SetCaption(QStringLiteral("Date"));
    lblFirstColumn->Width = 65;
    dbFirstColumn->DataField = QStringLiteral("TheDate");
    dbFirstColumn->Width = 65;
    // The farm column between the date and the activity: 5 after the one, 5 before the other.
    for (TQRPrintable* e : {static_cast<TQRPrintable*>(lblFarm), static_cast<TQRPrintable*>(dbFarm)}) {
        // The date column now ends at 65, so farm starts at 70 and gets 185 - 5 - 70 = 110, ending
        // at 180. Heading and field are moved alike.
        e->Left = 70;
        e->Width = 185 - 5 - 70;
    }
    Qry->SetSQLText(QStringLiteral("SELECT LaDiaryReport.*\nFROM LaDiaryReport\n ORDER BY farm,pdk,thedate,jobno,mob"));
}

// Areas are applied here as a row filter on the preview, not in the work table, which still holds
// the rows of all areas; unfiltered passes an empty event instead.
void TLADByDate::Run(const QString& title, bool unfiltered, bool withNotes)
{
    WithNotes = withNotes;
    LastNotesJob = -1;
    PreviewListing(*this, title, unfiltered ? TFilterRecordEvent() : [](TDataSet* d, bool& accept) { accept = LADiaryRowMatchesAreas(d); });
}

void ShowLADiaryReportByDate(const QString& title, bool unfiltered, bool withNotes)
{
    TLADByDate form(nullptr);
    form.Run(form.Caption() + QStringLiteral(" Date : ") + title, unfiltered, withNotes);
}

void ShowLADiaryReportByPaddock(const QString& title, bool unfiltered, bool withNotes)
{
    TLADByDate form(nullptr);
    // This comes before Caption() is read for the title, because it changes the caption.
    form.GroupByPaddock();
    form.Run(form.Caption() + QLatin1Char(' ') + title, unfiltered, withNotes);
}

// --- the selector ---------------------------------------------------------------------------------------------

TRep_LSDiaryfrm::TRep_LSDiaryfrm(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("Rep_LSDiaryfrm"))
{
    SetCaption(QStringLiteral("Livestock Activities Diary Reports"));
    AreaKind = 3;
    cbReportList->Items().Clear();
    cbReportList->Items().Add(QStringLiteral("Livestock Activities Diary : Grouped by Date"));
    // The position matters: btDoItClick takes index 1 as the paddock version and anything else as
    // the date version.
    cbReportList->Items().Add(QStringLiteral("Livestock Activities Diary : Grouped by ") + (PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm));
    cbReportList->SetItemIndex(0);
    TheStory->SetCaption(QStringLiteral("This report lists the livestock activities of the chosen kinds for the selected date range."));
    GrpReportDateType->SetItemIndex(1);
    GrpReportDateType->SetVisible(false);
    grpYearSelection->SetVisible(false);
    grpDateSelection->SetVisible(true);
    grpDateSelection->SetText(QStringLiteral("Step &4 : Date Selection "));
    // The dates above, the activities below them and over the description.
    grpDateSelection->SetBounds(498, 108, 268, 200);
    DatePanel1->SetBounds(4, 17, 170, 180);
    // Step 5: the kinds of record listed (every kind the diary shows; the stock-return
    // reclassifications never) and the job notes.
    FullorSummary->SetVisible(false);
    // The new group gets the same parent as the hidden FullorSummary box, so its bounds are in the
    // same coordinates as the selector's other steps.
    auto* kinds = new TGroupBox(FullorSummary->parentWidget(), QStringLiteral("grpKinds"), QStringLiteral("Step &5 : Activities Listed"));
    kinds->SetBounds(498, 310, 268, 104);
    lbKinds = new TCheckListBox(kinds, QStringLiteral("lbKinds"));
    lbKinds->SetBounds(6, 16, 256, 62);
    for (const auto& [kind, caption] : ActivityFilterKinds()) {
        // FKinds and the check list are filled in step, so index i means the same kind in both;
        // sorting or adding to only one of them would hide the wrong kinds.
        FKinds << kind;
        lbKinds->Items().Add(caption);
    }
    lbKinds->CheckAll();
    cbNotes = new TCheckBox(kinds, QStringLiteral("cbNotes"), QStringLiteral("Print job &notes"));
    cbNotes->SetBounds(6, 80, 160, 20);
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
}

// The item list holds livestock categories here, so it is filled after the inherited refresh has
// done its part.
void TRep_LSDiaryfrm::RefreshLists(bool reloadAreas, bool reloadItems)
{
    T_ReportSelector::RefreshLists(reloadAreas, reloadItems);
    if (reloadItems)
        FillCategoryList(AvailableItems, true, 0);
}

void TRep_LSDiaryfrm::btDoItClick()
{
    // A second click while a report is running is ignored, as it would empty and refill the work
    // table under the first.
    if (ReportIsRunning)
        return;
    T_ReportSelector::btDoItClick();
    PushBusyCursor();
    const auto done = qScopeGuard([] { ResetBusyCursor(); });
    // Reads the form's choices; AllItemsChosen and ChosenItems are used further down.
    GetSelections();
    TLADiaryReportFilter filter;
    filter.FromDate = DatePanel1->FromDate();
    filter.ToDate = DatePanel1->ToDate();
    AddOptionHiddenKinds(filter.HiddenKinds, true);
    filter.HiddenKinds.insert(GetRecsIDForTableName(QStringLiteral("srreclassrecs"), true));
    // The list is turned round: the filter names the kinds to hide, so the unticked ones are added
    // to those already hidden by options.
    for (int i = 0; i < FKinds.size(); ++i)
        if (!lbKinds->Checked(i))
            filter.HiddenKinds.insert(FKinds[i]);
    FillLADiaryReport(filter);
    // The rows of the categories not chosen go; rows of no category stay.
    if (!AllItemsChosen && ChosenItems) {
        QSet<QString> chosen;
        // Only the text before the first tab is the category name. It is trimmed and put in upper
        // case, as the table's names are below, so "Steers" followed by a tab and more text
        // matches as "STEERS".
        for (int i = 0; i < ChosenItems->Count(); ++i)
            chosen.insert(ChosenItems->Strings(i).section(QLatin1Char('\t'), 0, 0).trimmed().toUpper());
        auto categories = OpenQuery(QStringLiteral("SELECT CatID, Category FROM LS_Categories"), {}, ooReRaise);
        // This must run after the fill and before the listing opens. Deleting by each category not
        // chosen, rather than keeping only the chosen ones, is what spares rows with a null CatID,
        // because null equals no value in SQL.
        for (categories->First(); !categories->Eof(); categories->Next())
            if (!chosen.contains(categories->FieldByName(QStringLiteral("Category"))->AsString().trimmed().toUpper()))
                ExecuteWorkSQL(QStringLiteral("DELETE FROM LaDiaryReport WHERE CatID = :CatID"),
                               {{"CatID", categories->FieldByName(QStringLiteral("CatID"))->AsInteger()}});
    }
    const QString title = QStringLiteral("Between %1 and %2").arg(DateToStr(filter.FromDate), DateToStr(filter.ToDate));
    if (cbReportList->ItemIndex() == 1)
        ShowLADiaryReportByPaddock(title, false, cbNotes->Checked());
    else
        ShowLADiaryReportByDate(title, false, cbNotes->Checked());
}

void ShowLivestockDiaryReports(int)
{
    // The databases are opened before the form is built, and the unnamed argument has no effect.
    OpenDatabases();
    TRep_LSDiaryfrm form;
    form.ShowModal();
}
