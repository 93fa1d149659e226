// The pregnancy lists of chosen animals: pregnant animals on a date, test results of a period, and the
// predicted birth groups.

#include "Animals/sa_ReportsPregnancy.h"

#include "Livestock/Reports/LSReportBands.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QScopeGuard>
#include <QSet>
#include <cmath>

using namespace LSReportBands;

namespace {

// Shared by the three reports: FilterAndPreviewPreg shows it instead of a preview when the opened
// query has no rows.
const QString PregNoRecordsMessage =
    QStringLiteral("There were no records found using your Report Options.\n\nPlease adjust your Report Options and try again.");

// One column of a listing. No left position is stored: AddPregColumns adds up the widths, so
// inserting or widening a column moves those to its right. A null Field marks a column whose text
// is worked out for each row by the form's BeforePrint handler.
struct TPregColumn {
    const char* Heading;
    const char* Field;
    double Width;
};

// Headings and data texts of the columns, left to right; a column without a field gets a label
// (returned by its heading) that the report fills row by row.
QHash<QString, TQRLabel*> AddPregColumns(T_StdListingForm& form, std::initializer_list<TPregColumn> columns)
{
    // Keyed by heading, so columns without a field need different headings within one form; a
    // second insert under the same heading would replace the first label and leave the form no way
    // to reach it here.
    QHash<QString, TQRLabel*> labels;
    form.ColHead->Height = 30;
    form.ColHead->Font().Bold = true;
    form.ColHead->Font().Size = 8;
    form.Details->Font().Size = 8;
    form.Details->Height = 15;
    double left = 0;
    for (const TPregColumn& c : columns) {
        const QString heading = QString::fromLatin1(c.Heading);
        // Names are built from the left offset to keep them distinct: widths of 100, 90 and 120
        // give lblHead0, lblHead100 and lblHead190. The 4 taken off each width is the gap to the
        // next column.
        TQRLabel* h = Label(form.ColHead, QStringLiteral("lblHead%1").arg(int(left)), heading, left, c.Width - 4);
        h->WordWrap = true;
        h->AutoStretch = true;
        // The "db" plus field name given here is what PrintPregDates and PrintPregYesNo search for
        // later, so a change of prefix has to be made in all three functions.
        if (c.Field)
            Field(form.Details, QStringLiteral("db") + QString::fromLatin1(c.Field), QString::fromLatin1(c.Field), left, c.Width - 4);
        else
            labels.insert(heading, Label(form.Details, QStringLiteral("lbl%1").arg(int(left)), QString(), left, c.Width - 4));
        // Advances by the full width, not the printed width, which keeps the 4 unit gap between
        // neighbours.
        left += c.Width;
    }
    return labels;
}

// The date fields of the row print as short dates.
void PrintPregDates(T_StdListingForm& form, std::initializer_list<const char*> fields)
{
    // Must run after AddPregColumns, which creates the texts. A field that has no text on the form
    // is skipped without a message, so a misspelt name shows up only as a date printed in its
    // default form.
    for (const char* field : fields)
        if (auto* text = form.QR.Find<TQRDBText>(QStringLiteral("db") + QString::fromLatin1(field))) {
            const QString name = QString::fromLatin1(field);
            TkxQuery* q = form.Qry;
            // The query pointer and the name are captured by value because the handler runs during
            // the preview, long after this loop has ended. The field is looked up at each print,
            // so the value is that of the current row; NULL prints as blank, not as a zero date.
            text->OnPrint = [q, name](TQRCustomLabel*, QString& t) {
                TField* f = q->FieldByName(name);
                t = f->IsNull() ? QString() : DateToStr(f->AsDateTime());
            };
        }
}

void PrintPregYesNo(T_StdListingForm& form, const char* field)
{
    // As with the dates, the text is found by its "db" name, so the columns have to exist before
    // this is called.
    if (auto* text = form.QR.Find<TQRDBText>(QStringLiteral("db") + QString::fromLatin1(field))) {
        TkxQuery* q = form.Qry;
        text->OnPrint = [q](TQRCustomLabel*, QString& t) {
            TField* f = q->FieldByName(QStringLiteral("Pregnant"));
            // NULL prints as "No", the same as false, so a row without a recorded result can't be
            // told from a negative one on paper.
            t = !f->IsNull() && f->AsBoolean() ? QStringLiteral("Yes") : QStringLiteral("No");
        };
    }
}

// The common starting state of the three forms: a plain list without groups or footers. It has to
// come before any band is switched on again, as TfmSALFLPregTestList does with PdkGroup and
// PdkFooter; called later, it would turn them off.
void PreparePregListing(T_StdListingForm& form)
{
    form.Qry->SetRequestLive(false);
    form.Qry->SetDatabaseName(TavLocalDBName);
    for (TQRBand* unused : {form.PdkFooter, form.Footer, form.Summary})
        unused->Enabled = false;
    form.PdkGroup->Enabled = false;
    form.QRGroup2->Enabled = false;
    ClearFooterLines(form.QR);
}

// Sets the printed heading and the report's own title together so that they can't differ. The
// report routines call it before FilterAndPreviewPreg, since the preview is opened there.
void SetPregTitle(T_StdListingForm& form, const QString& title)
{
    form.QRTitle->SetCaption(title);
    form.QR.ReportTitle = title;
}

// Keeps the rows of the selected animals, opens the query and previews it, or says there is nothing.
void FilterAndPreviewPreg(T_StdListingForm& form, const QStringList& selectedAnimals, const std::function<bool(TDataSet*)>& keep, bool reportOpenErrors)
{
    // The animals are matched in the row filter and not in the SQL, so the statement doesn't grow
    // with the selection. IDs are compared as text and must be spelt as AsString gives them. An
    // empty selection accepts no row.
    const QSet<QString> selected(selectedAnimals.cbegin(), selectedAnimals.cend());
    // Both captures are copies, since the filter stays attached to the query after this function
    // has returned. An empty keep means that the animal test alone decides; otherwise a row has to
    // pass both tests.
    form.Qry->SetOnFilterRecord([selected, keep](TDataSet* d, bool& accept) {
        accept = selected.contains(d->FieldByName(QStringLiteral("AnimalID"))->AsString()) && (!keep || keep(d));
    });
    form.Qry->SetFiltered(true);
    PushBusyCursor();
    // Runs on each way out, including an exception from Open, so neither the busy cursor nor an
    // open query is left behind. The dataset stays open until the preview call returns, because
    // the report reads its rows from it.
    const auto close = qScopeGuard([&form] {
        ResetBusyCursor();
        CloseDataset(form.Qry);
    });
    if (reportOpenErrors)
        OpenDataset(form.Qry);
    else
        form.Qry->Open();
    // The cursor is restored here already, before the message or the preview appears; waiting for
    // the scope guard would leave it busy while the user reads them.
    ResetBusyCursor();
    // Covers an open that came back without an exception but also without an active dataset. Going
    // on would read from a closed query.
    if (!form.Qry->Active())
        return;
    if (form.Qry->IsEmpty()) {
        ShowInfoMessage(form.Caption(), QStringLiteral("Please Note"), PregNoRecordsMessage);
        return;
    }
    form.QR.Preview();
}

// Takes the keys of the selector's animal pairs in their order; the object pointers are not
// touched. The report routines thus depend on the IDs alone and can be called without a selector.
QStringList PregAnimalIDs(const std::vector<std::pair<QString, TAnimalObj*>>& animals)
{
    QStringList ids;
    for (const auto& a : animals)
        ids << a.first;
    return ids;
}

} // namespace

// Turns the stored one-letter code into the word printed in the group header. The comparison is
// exact, so an empty text, "U" or a lower case letter all give "Unspecified". The words match the
// entries of lbxBirthGroup, whose first letters are the codes.
QString PredictedBirthGroupName(const QString& code)
{
    if (code == QLatin1String("E"))
        return QStringLiteral("Early");
    if (code == QLatin1String("M"))
        return QStringLiteral("Middle");
    if (code == QLatin1String("L"))
        return QStringLiteral("Late");
    return QStringLiteral("Unspecified");
}

// --- report forms --------------------------------------------------------------------------------------

TfmSAPregList::TfmSAPregList(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("fmSAPregList"))
{
    SetCaption(QStringLiteral("Pregnant Animals List"));
    PreparePregListing(*this);
    // "PBG" is the alias that ShowPregnantAnimalsList gives to the birth group in its SELECT, so
    // the two must change together. This column prints the stored code as it is, not the word from
    // PredictedBirthGroupName.
    const auto labels = AddPregColumns(*this, {{"Dam Ear Tag", "VisualID", 100},
                                           {"Pregnancy Test Date", "TheDate", 90},
                                           {"Reproductive Season", "MatingSeason", 120},
                                           {"Embryos", "Embryo", 60},
                                           {"Predicted Birth Date", "PredictedBirthDate", 90},
                                           {"Predicted Birth Group", "PBG", 80},
                                           {"Comment", nullptr, 150}});
    // The key has to equal the heading in the list above letter for letter; otherwise value()
    // returns a null pointer and the BeforePrint handler would use it.
    lblComment = labels.value(QStringLiteral("Comment"));
    PrintPregDates(*this, {"TheDate", "PredictedBirthDate"});
    Details->BeforePrint = [this](TQRBand*, bool&) {
        // Set for every row, also to blank, because the same label is printed for all of them and
        // would otherwise keep the text of the row before.
        lblComment->SetCaption(Qry->FieldByName(QStringLiteral("PredictedBirthDate"))->IsNull() ? QStringLiteral("Birth Date Unknown") : QString());
    };
    DoCreate();
}

TfmSAPregTestList::TfmSAPregTestList(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("fmSAPregTestList"))
{
    SetCaption(QStringLiteral("Pregnancy Test Results"));
    PreparePregListing(*this);
    // Three columns have no field because their values come from a second query for each row, made
    // in the BeforePrint handler below.
    const auto labels = AddPregColumns(*this, {{"Dam Ear Tag", "VisualID", 90},
                                           {"Mob Code", "MobCode", 80},
                                           {"Mating Date", nullptr, 80},
                                           {"Pregnancy Test Date", "TheDate", 80},
                                           {"Pregnant", "Pregnant", 60},
                                           {"Embryos", "Embryo", 56},
                                           {"Sire Ear Tag", nullptr, 90},
                                           {"Mating Type", nullptr, 150}});
    lblMatingDate = labels.value(QStringLiteral("Mating Date"));
    lblSire = labels.value(QStringLiteral("Sire Ear Tag"));
    lblMatingType = labels.value(QStringLiteral("Mating Type"));
    PrintPregDates(*this, {"TheDate"});
    PrintPregYesNo(*this, "Pregnant");
    // Starts from the "not found" state and overwrites it only when a mating turns up, so both
    // early returns leave the right text and nothing of the previous row.
    Details->BeforePrint = [this](TQRBand*, bool&) {
        lblMatingDate->SetCaption(QString());
        lblSire->SetCaption(QString());
        lblMatingType->SetCaption(QStringLiteral("Mating Record not Found"));
        // The season comes from a LEFT JOIN and can be missing, and MatingID comes from the same
        // joined row. Without it there is no mating to look up, and the extra query is saved.
        if (Qry->FieldByName(QStringLiteral("MatingSeason"))->IsNull())
            return;
        auto q = OpenQuery(Format(QStringLiteral("Select TheDate, SireVID, MatingType from sa_DamMatings Where ClientID = %d and MatingID = %d and AnimalID = %d"),
                                  {CurrentClientID(), Qry->FieldByName(QStringLiteral("MatingID"))->AsInteger(), Qry->FieldByName(QStringLiteral("AnimalID"))->AsInteger()}),
                           ooReRaise);
        // Only the first row found is used, so an animal with several matings under one MatingID
        // still fills a single line.
        if (q->IsEmpty())
            return;
        TField* date = q->FieldByName(QStringLiteral("TheDate"));
        lblMatingDate->SetCaption(date->IsNull() ? QString() : DateToStr(date->AsDateTime()));
        lblSire->SetCaption(q->FieldByName(QStringLiteral("SireVID"))->AsString());
        lblMatingType->SetCaption(q->FieldByName(QStringLiteral("MatingType"))->AsString());
    };
    DoCreate();
}

TfmSALFLPregTestList::TfmSALFLPregTestList(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("fmSALFLPregTestList"))
{
    SetCaption(QStringLiteral("Predicted Birth Group Report - "));
    PreparePregListing(*this);
    AddPregColumns(*this, {{"Dam Ear Tag", "VisualID", 100},
                       {"Mob Code", "MobCode", 90},
                       {"Pregnancy Test Date", "TheDate", 90},
                       {"Pregnant", "Pregnant", 60},
                       {"Reproductive Season", "MatingSeason", 140},
                       {"Embryos", "Embryo", 60},
                       {"Predicted Birth Date", "PredictedBirthDate", 100}});
    dbPredictedBirthDate = QR.Find<TQRDBText>(QStringLiteral("dbPredictedBirthDate"));
    PrintPregDates(*this, {"TheDate", "PredictedBirthDate"});
    PrintPregYesNo(*this, "Pregnant");
    // One group per birth group, by its rank in the order.
    PdkGroup->Enabled = true;
    // The group breaks when the rank changes, which works only because the SQL in
    // ShowPredictedBirthGroupReport sorts by the same expression as EXPR1: E is 1, M is 2, L is 3
    // and everything else is 4. With another leading sort key the same group would print several
    // times.
    PdkGroup->Expression = QStringLiteral("Qry.EXPR1");
    PdkGroup->Height = 20;
    QRLabel22->Enabled = false;
    lblGroupTitle = Label(PdkGroup, QStringLiteral("lblGroupTitle"), QStringLiteral("Predicted Birth Group:"), 0, 150);
    lblGroupName = Label(PdkGroup, QStringLiteral("lblGroupName"), QString(), 154, 200);
    // Starts a new group: the counter goes back to zero here, the detail rows raise it and the
    // group footer prints it. The name is taken from the first row of the group, so NULL, empty
    // and unknown codes, which share rank 4, appear under "Unspecified".
    PdkGroup->BeforePrint = [this](TQRBand*, bool&) {
        PregnantCount = 0;
        lblGroupName->SetCaption(PredictedBirthGroupName(Qry->FieldByName(QStringLiteral("PredictedBirthGroup"))->AsString()));
    };
    Details->BeforePrint = [this](TQRBand*, bool& printBand) {
        TField* f = Qry->FieldByName(QStringLiteral("Pregnant"));
        // Counts only rows that print and are marked pregnant; NULL is not counted, in line with
        // the "No" in the Pregnant column. The count is of test rows, so an animal with two
        // positive tests in one group adds 2.
        if (printBand && !f->IsNull() && f->AsBoolean())
            ++PregnantCount;
    };
    // PreparePregListing has switched this footer off; the total needs it back on.
    PdkFooter->Enabled = true;
    PdkFooter->Height = 20;
    QRLabel21->SetCaption(QStringLiteral("Total Pregnant :"));
    QRLabel21->AutoSize = false;
    QRLabel21->Width = 150;
    lblTotalPregnant = Label(PdkFooter, QStringLiteral("lblTotalPregnant"), QString(), 154, 80);
    // Read at print time, after the group's detail rows have been counted; a caption set in the
    // constructor would show the count from before the report ran.
    PdkFooter->BeforePrint = [this](TQRBand*, bool&) { lblTotalPregnant->SetCaption(QString::number(PregnantCount)); };
    DoCreate();
}

// --- report routines -----------------------------------------------------------------------------------

void ShowPregnantAnimalsList(const QStringList& selectedAnimals, TDateTime date)
{
    TfmSAPregList form;
    // A TDateTime holds days with the time as a fraction, so floor leaves midnight: 45000.75
    // becomes 45000. The SQL parameter, the title and the birth date test all use this one value.
    const TDateTime day = std::floor(double(date));
    form.Qry->SetSQLText(Format(
        QStringLiteral("SELECT DISTINCT LS_MobRecs.ClientID, LS_MobRecs.TheDate, SA_PregTests.Embryo, SA_PregTests.Pregnant, SA_PregTests.AnimalID, "
                       "SA_AllAnimals.VisualID, SA_PregTests.JobNo, LS_MobRecs.MatingGroup, LS_MatingSeasons.MatingSeason, SA_PregTests.PredictedBirthGroup AS "
                       "[PBG], SA_PregTests.PredictedBirthDate FROM ((((SA_PregTests INNER JOIN LS_MobRecs ON SA_PregTests.JobNo = LS_MobRecs.JobNo AND "
                       "SA_PregTests.ClientID = LS_MobRecs.ClientID) LEFT JOIN LS_MatingSeasons ON LS_MobRecs.MatingID = LS_MatingSeasons.MatingID) INNER "
                       "JOIN SA_AllAnimals ON SA_PregTests.AnimalID = SA_AllAnimals.AnimalID  AND SA_PregTests.ClientID = SA_AllAnimals.ClientID) LEFT JOIN "
                       "LS_MobsList ON (LS_MobRecs.MobID = LS_MobsList.MobID) AND (LS_MobRecs.ClientID = LS_MobsList.ClientID)) LEFT JOIN LS_Categories ON "
                       "LS_MobsList.CatID = LS_Categories.CatID WHERE  (SA_PregTests.Pregnant <> 0) and (LS_MobRecs.ClientID = %d)  AND (LS_MobRecs.TheDate "
                       "<= :ADate) ORDER BY LS_MobRecs.TheDate DESC"),
        {CurrentClientID()}));
    form.Qry->ParamByName(QStringLiteral("ADate"))->SetAsDateTime(day);
    // Uses the form's caption as the first part, so the title follows a change of caption in the
    // constructor.
    SetPregTitle(form, Format(QStringLiteral("%s as at %s"), {form.Caption(), DateToStr(day)}));
    // The SQL picks positive tests up to the day; this extra test drops animals already due by
    // then. With day 45000, a predicted birth on 45000 is left out and one on 45001 stays. A
    // missing birth date stays too and gets the comment "Birth Date Unknown".
    FilterAndPreviewPreg(
        form, selectedAnimals,
        [day](TDataSet* d) {
            TField* birth = d->FieldByName(QStringLiteral("PredictedBirthDate"));
            return birth->IsNull() || double(birth->AsDateTime()) > double(day);
        },
        true);
}

void ShowPregnancyTestResults(const QStringList& selectedAnimals, TDateTime startDate, TDateTime endDate)
{
    TfmSAPregTestList form;
    form.Qry->SQL().Add(
        QStringLiteral("SELECT DISTINCT LS_MobRecs.ClientID, LS_MobRecs.TheDate, LS_MobsList.MobCode, SA_PregTests.Embryo, SA_PregTests.Pregnant, "
                       "SA_PregTests.AnimalID, SA_AllAnimals.VisualID, SA_PregTests.JobNo, LS_MobRecs.MatingGroup, LS_MatingSeasons.MatingSeason, "
                       "LS_MatingSeasons.MatingID, SA_PregTests.PredictedBirthGroup AS PBG"));
    // The inner joins drop tests without a matching mob record or animal. Season and mob are LEFT
    // JOINs, so a test without them is still listed, with those columns empty; the mating lookup
    // of TfmSAPregTestList relies on this and checks for NULL.
    form.Qry->SQL().Add(
        QStringLiteral("FROM (((SA_PregTests INNER JOIN LS_MobRecs ON (SA_PregTests.JobNo = LS_MobRecs.JobNo) AND (SA_PregTests.ClientID = "
                       "LS_MobRecs.ClientID)) LEFT JOIN LS_MatingSeasons ON LS_MobRecs.MatingID = LS_MatingSeasons.MatingID) INNER JOIN SA_AllAnimals ON "
                       "(SA_PregTests.AnimalID = SA_AllAnimals.AnimalID) AND (SA_PregTests.ClientID = SA_AllAnimals.ClientID)) LEFT JOIN LS_MobsList ON "
                       "(LS_MobRecs.MobID = LS_MobsList.MobID) AND (LS_MobRecs.ClientID = LS_MobsList.ClientID)"));
    // The tests of the current client alone, as the other two lists.
    form.Qry->SQL().Add(QStringLiteral("WHERE LS_MobRecs.TheDate BETWEEN :AStart AND :AEnd AND (LS_MobRecs.ClientID = :AClientID)"));
    // Newest tests first. TheDate is also in the SELECT DISTINCT list, which a sort column of a
    // DISTINCT query generally has to be.
    form.Qry->SQL().Add(QStringLiteral("ORDER BY LS_MobRecs.TheDate DESC"));
    form.Qry->ParamByName(QStringLiteral("AStart"))->SetAsDateTime(std::floor(double(startDate)));
    form.Qry->ParamByName(QStringLiteral("AEnd"))->SetAsDateTime(std::floor(double(endDate)));
    form.Qry->ParamByName(QStringLiteral("AClientID"))->SetAsInteger(CurrentClientID());
    SetPregTitle(form, Format(QStringLiteral("%s for the Period %s to %s"), {form.Caption(), DateToStr(startDate), DateToStr(endDate)}));
    // No further row test is needed, as the period is already in the WHERE clause. The false opens
    // the query directly, so a failure there is thrown to the caller after the scope guard has
    // cleaned up.
    FilterAndPreviewPreg(form, selectedAnimals, {}, false);
}

void ShowPredictedBirthGroupReport(const QStringList& selectedAnimals, const QStringList& birthGroups, TDateTime startDate, TDateTime endDate)
{
    TfmSALFLPregTestList form;
    // Expects codes already quoted by the caller, because the joined text goes straight into the
    // IN list of the SQL. The list must not be empty, or the statement would contain "IN ()"; the
    // selector sees to this by sending all groups when none is marked.
    const QString groups = birthGroups.join(QLatin1Char(','));
    // U comes only from "Unspecified". It adds an OR branch for NULL and empty codes, since an IN
    // list never matches NULL. Both alternatives of that inserted text also close the bracket
    // opened before the IN test, so their brackets must stay balanced, or the client condition
    // would no longer apply to the whole choice.
    const bool unspecified = groups.contains(QLatin1Char('U'));
    form.lblGroupTitle->SetCaption(QStringLiteral("Predicted Birth Group:"));
    form.dbPredictedBirthDate->DataField = QStringLiteral("PredictedBirthDate");
    // Late tests and unspecified ones are ranked apart, so that each birth group stands together.
    form.Qry->SetSQLText(Format(
        QStringLiteral(
            "SELECT DISTINCT LS_MobRecs.ClientID, LS_MobsList.MobCode, SA_PregTests.TheDate, SA_PregTests.Embryo, SA_PregTests.Pregnant, "
            "SA_PregTests.AnimalID, SA_AllAnimals.VisualID, SA_PregTests.JobNo, LS_MatingSeasons.MatingSeason, SA_PregTests.PredictedBirthGroup, "
            "SA_PregTests.PredictedBirthDate , IIF(SA_PregTests.PredictedBirthGroup = 'E',1,IIF(SA_PregTests.PredictedBirthGroup='M',2,"
            "IIF(SA_PregTests.PredictedBirthGroup='L',3,4))) AS EXPR1 FROM ((((SA_PregTests INNER JOIN LS_MobRecs ON SA_PregTests.JobNo = LS_MobRecs.JobNo "
            "AND SA_PregTests.ClientID = LS_MobRecs.ClientID) LEFT JOIN LS_MatingSeasons ON LS_MobRecs.MatingID = LS_MatingSeasons.MatingID) INNER JOIN "
            "SA_AllAnimals ON SA_PregTests.AnimalID = SA_AllAnimals.AnimalID  AND SA_PregTests.ClientID = SA_AllAnimals.ClientID) LEFT JOIN LS_MobsList "
            "ON (LS_MobRecs.MobID = LS_MobsList.MobID) AND (LS_MobRecs.ClientID = LS_MobsList.ClientID)) LEFT JOIN LS_Categories ON LS_MobsList.CatID = "
            "LS_Categories.CatID WHERE (SA_PregTests.TheDate Between %s And %s) AND ((SA_PregTests.PredictedBirthGroup IN (%s)) %s AND  "
            "LS_MobRecs.ClientID = %d ORDER BY IIF(SA_PregTests.PredictedBirthGroup = 'E',1,IIF(SA_PregTests.PredictedBirthGroup='M',2,"
            "IIF(SA_PregTests.PredictedBirthGroup='L',3,4))), SA_AllAnimals.VisualID, SA_PregTests.TheDate \r\n"),
        {DateToSQLStr(false, startDate), DateToSQLStr(false, endDate), groups,
         unspecified ? QStringLiteral(" OR (SA_PregTests.PredictedBirthGroup IS NULL OR SA_PregTests.PredictedBirthGroup = '')) ") : QStringLiteral(")"),
         CurrentClientID()}));
    SetPregTitle(form, Format(QStringLiteral("%s for the Period %s to %s"), {form.Caption(), DateToStr(startDate), DateToStr(endDate)}));
    FilterAndPreviewPreg(form, selectedAnimals, {}, true);
}

// --- selectors -------------------------------------------------------------------------------------------

TfmSAPregListSelect::TfmSAPregListSelect(TComponent* owner)
    : TfmSARepSel(owner, QStringLiteral("fmSAPregListSelect"))
{
    SetCaption(QStringLiteral("Pregnancy Reports"));
    // The order of the two entries matters: cbReportListChange uses the index as the notebook
    // page, and btnGenerateReportClick uses it to choose the report.
    cbReportList->Items().Add(QStringLiteral("Pregnant Animals List"));
    cbReportList->Items().Add(QStringLiteral("Pregnancy Test Results"));
    // The inherited date and option boxes are not used by these two reports; gbx1 takes their
    // place as step 3, with one notebook page for each kind of date input.
    gbDateSel->SetVisible(false);
    GroupBox3->SetVisible(false);
    gbx1 = new TGroupBox(pnlRight, QStringLiteral("gbx1"), QStringLiteral(" Step &3 : Select Report Date "));
    gbx1->SetAlign(alClient);
    Notebook1 = new TNotebook(gbx1, QStringLiteral("Notebook1"));
    Notebook1->SetAlign(alClient);
    // Page 0 holds the single date for the pregnant animals list, and page 1 below holds the range
    // for the test results. Adding pages in another order would show the wrong input for the
    // report.
    TPage* page0 = Notebook1->AddPage(QStringLiteral("Default"), QStringLiteral("Default"));
    auto* dateLabel = new TLabel(page0, QStringLiteral("lblRepDate"), QStringLiteral("Date"));
    dateLabel->SetBounds(10, 14, 60, 16);
    RepDate = new TwwDBDateEdit(page0, QStringLiteral("RepDate"));
    RepDate->SetBounds(76, 10, 120, 22);
    TPage* page1 = Notebook1->AddPage(QStringLiteral("DateRange"), QStringLiteral("DateRange"));
    DatePanel2 = new TDatePanel(page1, QStringLiteral("DatePanel2"));
    DatePanel2->SetBounds(4, 4, 370, 98);
    DatePanel2->SetDateSelectionCaption(QStringLiteral("Date selection"));
    DatePanel2->SetStartingDateCaption(QStringLiteral("Starting date"));
    DatePanel2->SetEndingDateCaption(QStringLiteral("Ending date"));
    FillDateRangePresets(DatePanel2);
    InheritParentColours(gbx1);
    // Proposes today, cut to midnight so that no time of day gets into the date.
    RepDate->SetValue(std::floor(double(Date())));
    ReportTitle->SetCaption(Caption());
}

void TfmSAPregListSelect::cbReportListChange()
{
    const int report = cbReportList->ItemIndex();
    if (report == 0)
        TheStory->SetCaption(QStringLiteral("This report shows which animals are pregnant at the date you have selected."));
    else if (report == 1)
        TheStory->SetCaption(QStringLiteral("This report will list pregnancy test results between the dates you have selected."));
    // With nothing chosen the index is -1; the notebook then keeps its current page instead of
    // being given an invalid one.
    if (report >= 0)
        Notebook1->SetPageIndex(report);
    TfmSARepSel::cbReportListChange();
}

void TfmSAPregListSelect::btnGenerateReportClick()
{
    // The inherited part runs first, so SelectedAnimals is read only after it has finished.
    TfmSARepSel::btnGenerateReportClick();
    const QStringList ids = PregAnimalIDs(SelectedAnimals);
    // Each report reads only the input on its own page. With no report chosen, neither branch runs
    // and nothing is shown.
    if (cbReportList->ItemIndex() == 0)
        ShowPregnantAnimalsList(ids, std::floor(RepDate->Value()));
    else if (cbReportList->ItemIndex() == 1)
        ShowPregnancyTestResults(ids, DatePanel2->FromDate(), DatePanel2->ToDate());
}

TfmSAPregTestListSelect::TfmSAPregTestListSelect(TComponent* owner)
    : TfmSARepSel(owner, QStringLiteral("fmSAPregTestListSelect"))
{
    SetCaption(QStringLiteral("Pregnancy Test Reports"));
    cbReportList->Items().Add(QStringLiteral("Predicted Birth Groups and Birth Dates"));
    GroupBox3->SetCaption(QStringLiteral(" Step &3 : Select Predicted Birth Group(s) "));
    lbxBirthGroup = new TListBox(GroupBox3, QStringLiteral("lbxBirthGroup"));
    lbxBirthGroup->SetAlign(alClient);
    lbxBirthGroup->SetMultiSelect(true);
    lbxBirthGroup->SetExtendedSelect(true);
    // The first letter of each entry becomes the code sent to the SQL, so the letters must stay
    // distinct and equal to the stored codes E, M and L, with U for unspecified.
    for (const char* g : {"Early", "Middle", "Late", "Unspecified"})
        lbxBirthGroup->Items().Add(QString::fromLatin1(g));
    gbDateSel->SetCaption(QStringLiteral(" Step &4 : Select Pregnancy Test Dates "));
    gbDateSel->SetHeight(170);
    rbDateRange = new TRadioButton(gbDateSel, QStringLiteral("rbDateRange"), QStringLiteral("Date Range"));
    rbDateRange->SetBounds(10, 18, 110, 20);
    rbSeason = new TRadioButton(gbDateSel, QStringLiteral("rbSeason"), QStringLiteral("Year"));
    rbSeason->SetBounds(130, 18, 110, 20);
    rbDateRange->SetChecked(true);
    DatePanel1->SetBounds(8, 42, 370, 118);
    // Placed at the same position as DatePanel1, since only one of the two is visible at a time;
    // rbSeasonClick switches between them.
    SeasonPanel = new TPanel(gbDateSel, QStringLiteral("SeasonPanel"));
    SeasonPanel->SetBounds(8, 42, 370, 40);
    SeasonPanel->SetBevelOuter(bvNone);
    auto* seasonLabel = new TLabel(SeasonPanel, QStringLiteral("lblSeason"), QStringLiteral("Season"));
    seasonLabel->SetBounds(4, 10, 60, 16);
    cbxSeason = new TComboBox(SeasonPanel, QStringLiteral("cbxSeason"));
    cbxSeason->SetStyle(csDropDownList);
    cbxSeason->SetBounds(70, 6, 120, 22);
    InheritParentColours(SeasonPanel);
    // Both buttons share one handler. It reads their state rather than which was clicked, so it
    // can also be called without a click, as OnShow and the end of this constructor do.
    rbDateRange->OnClick = [this](TObject*) { rbSeasonClick(); };
    rbSeason->OnClick = [this](TObject*) { rbSeasonClick(); };
    TheStory->SetCaption(QStringLiteral("This report lists pregnant animals, that were pregnancy tested between the selected dates, and their predicted "
                                        "birth groups and predicted birth dates."));
    ReportTitle->SetCaption(Caption());
    // Tests of July to December count in the following year; the years of this client alone.
    auto years = OpenQuery(
        QStringLiteral("SELECT DISTINCT IIf(Month(TheDate)<7,Year(TheDate),Year(TheDate)+1) AS Year FROM LS_MobRecs WHERE (ActivityID = -2) AND (ClientID = :ClientID) "
                       "ORDER BY IIf(Month(TheDate)<7,Year(TheDate),Year(TheDate)+1) DESC "),
        {{"ClientID", CurrentClientID()}}, ooReRaise);
    // A record without a date gives a NULL year and is skipped; read as a number it would add a
    // senseless entry to the list.
    for (years->First(); !years->Eof(); years->Next())
        if (!years->FieldByName(QStringLiteral("Year"))->IsNull())
            cbxSeason->Items().Add(QString::number(years->FieldByName(QStringLiteral("Year"))->AsInteger()));
    // The years are sorted in descending order, so the first entry is the latest. With no years
    // the index isn't set, and btnGenerateReportClick asks for a year instead of going on.
    if (cbxSeason->Items().Count() > 0)
        cbxSeason->SetItemIndex(0);
    OnShow = [this](TObject*) { rbSeasonClick(); };
    rbSeasonClick();
}

void TfmSAPregTestListSelect::rbSeasonClick()
{
    DatePanel1->SetVisible(rbDateRange->Checked());
    SeasonPanel->SetVisible(rbSeason->Checked());
}

void TfmSAPregTestListSelect::btnGenerateReportClick()
{
    TfmSARepSel::btnGenerateReportClick();
    TDateTime start = 0, end = 0;
    if (rbDateRange->Checked()) {
        start = DatePanel1->FromDate();
        end = DatePanel1->ToDate();
    } else {
        // Happens when the client has no years to offer. Leaving here avoids turning an empty text
        // into year 0 for EncodeDate.
        if (cbxSeason->ItemIndex() < 0) {
            ShowInfoMessage(Caption(), QStringLiteral("Problem"), Format(QStringLiteral("Plesae select %s before continuing"), {QStringLiteral("Year")}));
            return;
        }
        // The box is a pure drop-down list filled with numbers only, so its text converts without
        // a check of its own.
        const int year = cbxSeason->Text().toInt();
        start = EncodeDate(year, 1, 1);
        end = EncodeDate(year, 12, 31);
    }
    QStringList groups;
    // No marked entry means all four groups, so the list handed on is never empty. Marking Early
    // and Late alone gives the codes E and L; marking nothing also includes U and with it the
    // tests without a birth group.
    const bool all = lbxBirthGroup->SelCount() == 0;
    for (int i = 0; i < lbxBirthGroup->Count(); ++i)
        if (all || lbxBirthGroup->Selected(i))
            groups << Quote(lbxBirthGroup->Items()[i].left(1));
    if (cbReportList->ItemIndex() == 0)
        ShowPredictedBirthGroupReport(PregAnimalIDs(SelectedAnimals), groups, start, end);
}

// The show-list item is handed over before ShowModal, so it is in place while the selector is
// open. The form lives on the stack and is gone when the call returns.
void ShowPregnancyReports(TMenuItem* showItem)
{
    TfmSAPregListSelect form;
    form.HandedShowItem = showItem;
    form.ShowModal();
}

void ShowPregnancyTestReports(TMenuItem* showItem)
{
    TfmSAPregTestListSelect form;
    form.HandedShowItem = showItem;
    form.ShowModal();
}
