// The missing-information listings and the performance-group listing of chosen animals.

#include "Animals/sa_ReportsMissingInfo.h"

#include "Animals/sa_Columns.h"
#include "Animals/sa_ReportsWork.h"
#include "Livestock/Reports/LSReportBands.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/Wwdate.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QScopeGuard>
#include <cmath>

using namespace LSReportBands;

namespace {

// Shared by both selectors of this file, for a Generate without a chosen animal.
const QString MissingNoAnimalMessage = QStringLiteral("Please select at least one Animal before proceeding.");

// The select buttons of a list under it.
void AddMissingSelectButtons(TfmSARepSel* form, TGroupBox* group, TListBox* list, const QString& prefix)
{
    // The bar belongs to the group and docks at its bottom, so the list, aligned to the client
    // area, fills what remains above it.
    auto* bar = new TPanel(group, prefix + QStringLiteral("Buttons"));
    bar->SetAlign(alBottom);
    bar->SetHeight(32);
    bar->SetBevelOuter(bvNone);
    int left = 6;
    const struct {
        const char* Caption;
        const char* Hint;
        int Tag;
    } buttons[] = {{"Select All", "Select every item in the list", 0},
                   {"De-Select All", "De-Select every item in the list", 1},
                   {"Invert Selections", "Invert all selected items... make them unselected", 2}};
    for (const auto& b : buttons) {
        auto* button = new TButton(bar, prefix + QString::number(b.Tag), QString::fromLatin1(b.Caption));
        button->SetTag(b.Tag);
        button->SetHint(QString::fromLatin1(b.Hint));
        button->SetBounds(left, 4, 110, 25);
        // Buttons of width 110 at a step of 114 stand at 6, 120 and 234.
        left += 114;
        // The handler runs long after this loop and its local table are gone, so it captures a
        // copy of the tag. The form and list pointers must stay valid as long as the button does.
        const int tag = b.Tag;
        button->OnClick = [form, list, tag](TObject*) { form->SelectAllInList(tag, list); };
    }
}

// The pairs "field=caption" of the column list.
QList<QPair<QString, QString>> MissingColumnPairs(const TStringList& columns)
{
    QList<QPair<QString, QString>> pairs;
    for (int i = 0; i < columns.Count(); ++i) {
        const QString entry = columns[i];
        // The split is at the first "=", so a caption may contain more of them: "A=B=C" gives
        // field "A" and caption "B=C". An entry without one gives position -1, and both halves
        // become the whole entry.
        const int at = entry.indexOf(QLatin1Char('='));
        pairs.append({entry.left(at), entry.mid(at + 1)});
    }
    return pairs;
}

} // namespace

// --- selector ---------------------------------------------------------------------------------------

TfmMissingTraitsSelect::TfmMissingTraitsSelect(TComponent* owner)
    : TfmSARepSel(owner, QStringLiteral("fmMissingTraitsSelect"))
{
    SetCaption(QStringLiteral("Individual Animals with Missing Information"));
    btnGenerateReport->SetCaption(QStringLiteral("&Generate List"));
    // The parts of the shared selector this dialog has no use for are hidden, which leaves the
    // animal list as step 1 and room at the right for step 2.
    gbReports->SetVisible(false);
    pnlInfo->SetVisible(false);
    gbDateSel->SetVisible(false);
    GroupBox3->SetVisible(false);
    gbAnimals->SetCaption(QStringLiteral(" Step &1 : Select Animals to include in the Report "));
    AddShowItem(QStringLiteral("AllJustImported1"), QStringLiteral("All Just Imported"), 14);

    bgFixedTraits = new TGroupBox(pnlRight, QStringLiteral("bgFixedTraits"), QStringLiteral(" Step &2 : Select Other Traits and Animal Details "));
    bgFixedTraits->SetAlign(alClient);
    lbxFixedInfo = new TListBox(bgFixedTraits, QStringLiteral("lbxFixedInfo"));
    AddMissingSelectButtons(this, bgFixedTraits, lbxFixedInfo, QStringLiteral("btnFixed"));
    lbxFixedInfo->SetAlign(alClient);
    lbxFixedInfo->SetMultiSelect(true);
    lbxFixedInfo->SetExtendedSelect(true);
    // The item order matters, since btnGenerateReportClick tests the index: 0 lists by animal, 1
    // by trait.
    rgRepStyle = new TRadioGroup(pnlRight, QStringLiteral("rgRepStyle"), QStringLiteral("Report Style "));
    rgRepStyle->SetAlign(alBottom);
    rgRepStyle->SetHeight(48);
    rgRepStyle->SetColumns(2);
    rgRepStyle->Items().Add(QStringLiteral("Group by Visual ID"));
    rgRepStyle->Items().Add(QStringLiteral("Group by Trait Name"));
    rgRepStyle->SetItemIndex(0);
    InheritParentColours(bgFixedTraits);
}

TfmMissingTraitsSelect::~TfmMissingTraitsSelect() = default;

// Fills the list in two passes: the first records a caption for every column, the second offers
// those that qualify. FFields holds the names by position, and each caption carries its position
// in FFields, which lets ColumnOfCaption and CaptionOfColumn translate both ways.
void TfmMissingTraitsSelect::FillMissingInfoColumns()
{
    // The list and both lookups are emptied together, because the positions in one refer to the
    // entries of the other.
    lbxFixedInfo->Clear();
    FFields.clear();
    FCaptions.clear();
    const QList<TAnimalColumn> columns = LoadAnimalFieldList(false);
    for (int i = 0; i < columns.size(); ++i) {
        const TAnimalColumn& c = columns[i];
        FFields << c.FieldName;
        QString caption;
        // Fixed columns take their caption from the column helpers, the others from the system
        // setting "LT_" plus the field name.
        if (IsFixedAnimalColumn(c.FieldName)) {
            caption = GetAnimalColumnCaption(c.FieldName, c.Caption, true);
        } else {
            QString shown, v3, v4, v5;
            // The caption is the return value. The second value, received in shown, is not needed
            // until the next pass; the remaining three are ignored.
            caption = GetConfigStringMultiple(clSystem, QStringLiteral("LT_") + c.FieldName, c.FieldName, shown, v3, v4, v5);
        }
        // A column without a caption falls back to its field name, so it can still be shown and
        // found again.
        if (caption.isEmpty())
            caption = c.FieldName;
        // A "~" in a caption becomes a space, so "Birth~Weight" is listed as "Birth Weight". The
        // changed text is what gets stored, and so it matches the list item when ColumnOfCaption
        // looks it up.
        FCaptions.append({caption.replace(QLatin1Char('~'), QLatin1Char(' ')), i});
    }
    for (int i = 0; i < FFields.size(); ++i) {
        const QString& field = FFields[i];
        bool offered = false;
        if (IsFixedAnimalColumn(field)) {
            // Every fixed column is offered except Age and AgeDays.
            offered = field.compare(QLatin1String("Age"), Qt::CaseInsensitive) != 0 && field.compare(QLatin1String("AgeDays"), Qt::CaseInsensitive) != 0;
        } else {
            QString shown, v3, v4, v5;
            GetConfigStringMultiple(clSystem, QStringLiteral("LT_") + field, field, shown, v3, v4, v5);
            // Other columns are offered when their setting reads "True" in upper or lower case; an
            // empty or different value leaves the column out.
            offered = shown.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        }
        if (offered)
            lbxFixedInfo->Items().Add(CaptionOfColumn(i));
    }
}

// Finds the field behind a list item, ignoring case. The first match wins when two columns share a
// caption, and an unknown caption gives an empty string.
QString TfmMissingTraitsSelect::ColumnOfCaption(const QString& caption) const
{
    for (const auto& [text, position] : FCaptions)
        if (text.compare(caption, Qt::CaseInsensitive) == 0)
            return FFields.value(position);
    return QString();
}

// The reverse lookup, used to fill the list, gives an empty string for a position without a
// caption.
QString TfmMissingTraitsSelect::CaptionOfColumn(int position) const
{
    for (const auto& [text, at] : FCaptions)
        if (at == position)
            return text;
    return QString();
}

// Turns the chosen animals into a statement and the chosen list items into "field=caption"
// entries, then hands both to the listing of the chosen style.
void TfmMissingTraitsSelect::btnGenerateReportClick()
{
    if (Animals().empty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), MissingNoAnimalMessage);
        return;
    }
    PushBusyCursor();
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    TStringList columns;
    // The list shows captions alone, so the field is looked up again and joined to its caption.
    // MissingColumnPairs takes the entry apart in the listing.
    for (int i = 0; i < lbxFixedInfo->Count(); ++i)
        if (lbxFixedInfo->Selected(i))
            columns.Add(ColumnOfCaption(lbxFixedInfo->Items()[i]) + QLatin1Char('=') + lbxFixedInfo->Items()[i]);
    // The statement ends inside its WHERE clause without an ORDER BY, because the trait style adds
    // another condition and both styles add their own order.
    const QString sql = Format(QStringLiteral("SELECT *  FROM SA_AllAnimalsDetails Where (SA_AllAnimalsDetails.AnimalID IN (%s ))"), {SelectedAnimalIDs(true)});
    if (rgRepStyle->ItemIndex() == 1)
        ShowMissingInfoByTrait(sql, columns);
    else
        ShowMissingInfoByAnimal(sql, columns);
}

void ShowMissingInfoReports(TMenuItem* showItem)
{
    TfmMissingTraitsSelect form;
    form.HandedShowItem = showItem;
    // The list has to be filled before the next line, which can select no items that are not there
    // yet. The dialog thus opens with every offered column selected.
    form.FillMissingInfoColumns();
    SetAllSelected(form.lbxFixedInfo, 1);
    form.ShowModal();
}

// --- the two listings ------------------------------------------------------------------------------

TMissingTraitsByVIDRepForm::TMissingTraitsByVIDRepForm(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("MissingTraitsByVIDRepForm"))
{
    SetCaption(QStringLiteral("Individual Animal with Missing Information"));
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavLocalDBName);
    ColHead->Height = 18;
    ColHead->Font().Bold = true;
    Label(ColHead, QStringLiteral("lblVisualID"), QStringLiteral("Visual ID"), 0, 120);
    Label(ColHead, QStringLiteral("lblElectronicID"), QStringLiteral("Electronic ID"), 124, 150);
    Label(ColHead, QStringLiteral("lblMobCode"), QStringLiteral("Mob Code"), 278, 100);
    Label(ColHead, QStringLiteral("lblMissing"), QStringLiteral("Missing Traits"), 382, 320);
    Field(Details, QStringLiteral("dbVisualID"), QStringLiteral("VisualID"), 0, 120);
    Field(Details, QStringLiteral("dbElectronicID"), QStringLiteral("ElectronicID"), 124, 150);
    Field(Details, QStringLiteral("dbMobCode"), QStringLiteral("MobCode"), 278, 100);
    // The missing captions are not a field of the query, so they go into a memo that
    // ShowMissingInfoByAnimal fills for each row. It may stretch and wrap, since an animal can
    // lack many details.
    memMissing = Details->Add<TQRMemo>(QStringLiteral("memMissing"));
    memMissing->Left = 382;
    memMissing->Top = 2;
    memMissing->Width = 320;
    memMissing->Height = 14;
    memMissing->AutoStretch = true;
    memMissing->WordWrap = true;
    for (TQRBand* unused : {PdkFooter, Footer, Summary})
        unused->Enabled = false;
    PdkGroup->Enabled = false;
    QRGroup2->Enabled = false;
    ClearFooterLines(QR);
    DoCreate();
}

// Prints from the in-memory rows of ShowMissingInfoByTrait and not from its own query. The field
// names here and the group expression "Rows.Seq" must match the source name and columns given
// there.
TMissingTraitsByTraitRepForm::TMissingTraitsByTraitRepForm(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("MissingTraitsByTraitRepForm"))
{
    SetCaption(QStringLiteral("Individual Animal with Missing Information"));
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavLocalDBName);
    ColHead->Height = 18;
    ColHead->Font().Bold = true;
    Label(ColHead, QStringLiteral("lblVisualID"), QStringLiteral("Visual ID"), 20, 140);
    Label(ColHead, QStringLiteral("lblElectronicID"), QStringLiteral("Electronic ID"), 164, 180);
    Label(ColHead, QStringLiteral("lblMobCode"), QStringLiteral("Mob Code"), 348, 120);
    // One header per column, over the animals that lack it.
    PdkGroup->Expression = QStringLiteral("Rows.Seq");
    PdkGroup->Height = 20;
    // The base form's group label is switched off, as the Trait field takes the full heading line.
    QRLabel22->Enabled = false;
    Trait = Field(PdkGroup, QStringLiteral("Trait"), QStringLiteral("Trait"), 0, 500);
    Field(Details, QStringLiteral("dbVisualID"), QStringLiteral("VisualID"), 20, 140);
    Field(Details, QStringLiteral("dbElectronicID"), QStringLiteral("ElectronicID"), 164, 180);
    Field(Details, QStringLiteral("dbMobCode"), QStringLiteral("MobCode"), 348, 120);
    for (TQRBand* unused : {PdkFooter, Footer, Summary})
        unused->Enabled = false;
    QRGroup2->Enabled = false;
    ClearFooterLines(QR);
    DoCreate();
}

// Reads each chosen animal once and works out its missing details while the row prints, so one
// query serves however many columns are chosen.
void ShowMissingInfoByAnimal(const QString& sql, const TStringList& columns)
{
    TMissingTraitsByVIDRepForm form;
    const QList<QPair<QString, QString>> pairs = MissingColumnPairs(columns);
    form.Qry->SetSQLText(sql + QStringLiteral("ORDER BY VisualID"));
    OpenDataset(form.Qry);
    const auto close = qScopeGuard([&form] { CloseDataset(form.Qry); });
    // The handler refers to the local form and pairs, which both outlive the preview call below.
    form.Details->BeforePrint = [&form, &pairs](TQRBand*, bool& printBand) {
        // The memo is shared by all rows, so without this the captions of the previous animal
        // would carry over.
        form.memMissing->Lines.clear();
        for (const auto& [field, caption] : pairs) {
            TField* f = form.Qry->FindField(field);
            // Text made up of blanks counts as missing, like a null. A column the query does not
            // return is passed over and not reported.
            if (f && (f->IsNull() || f->AsString().trimmed().isEmpty()))
                form.memMissing->Lines << caption;
        }
        // An animal with nothing missing gets no line at all.
        printBand = !form.memMissing->Lines.isEmpty();
        // Allows 14 per caption, so three missing details give a height of 42, with one line as
        // the least.
        form.memMissing->Height = 14 * std::max<qsizetype>(1, form.memMissing->Lines.size());
    };
    ResetBusyCursor();
    if (form.Qry->Active())
        form.QR.Preview();
}

// Runs one query per chosen column and copies the hits into a memory source, since an animal must
// appear again under each column it lacks. The report then prints that source, grouped by Seq.
void ShowMissingInfoByTrait(const QString& sql, const TStringList& columns)
{
    TMissingTraitsByTraitRepForm form;
    PushBusyCursor();
    const auto reset = qScopeGuard([&form] {
        ResetBusyCursor();
        CloseDataset(form.Qry);
    });
    // AddRow below must give its values in this column order.
    auto rows = std::make_unique<TQRMemorySource>(QStringLiteral("Rows"), QStringList{"Seq", "Trait", "VisualID", "ElectronicID", "MobCode"});
    const QList<QPair<QString, QString>> pairs = MissingColumnPairs(columns);
    int seq = 0;
    // The columns from the last chosen to the first, each column's animals by visual ID as in the other
    // style (a server returns rows in no lasting order: rows written again move).
    for (auto p = pairs.crbegin(); p != pairs.crend(); ++p) {
        // The one query object is used for each column in turn, so it is closed before its
        // statement changes.
        form.Qry->Close();
        // The condition joins the caller's WHERE clause, and the brackets allow field names that
        // plain SQL would misread.
        form.Qry->SetSQLText(sql + QStringLiteral(" AND [") + p->first + QStringLiteral("] IS NULL ORDER BY VisualID"));
        form.Qry->Open();
        if (form.Qry->IsEmpty())
            continue;
        // Counted after the empty check, so a column that no animal lacks uses no number. Grouping
        // by number and not by caption keeps two columns with the same caption apart.
        ++seq;
        // The values are copied out as they are read, because the next column's statement replaces
        // this result.
        for (form.Qry->First(); !form.Qry->Eof(); form.Qry->Next())
            rows->AddRow({seq, p->second + QStringLiteral(" Missing"), form.Qry->FieldByName(QStringLiteral("VisualID"))->AsString(),
                          form.Qry->FieldByName(QStringLiteral("ElectronicID"))->AsString(), form.Qry->FieldByName(QStringLiteral("MobCode"))->AsString()});
    }
    form.Qry->Close();
    // The report is detached from the query before it gets the memory source. The move hands the
    // source over to the report, so rows must not be used after the next line.
    SetReportDataSet(form.QR, nullptr);
    form.QR.DataSet = form.QR.AdoptSource(std::move(rows));
    ResetBusyCursor();
    form.QR.Preview();
}

// --- performance groups -------------------------------------------------------------------------------

TfmPerfGroupSelect::TfmPerfGroupSelect(TComponent* owner)
    : TfmSARepSel(owner, QStringLiteral("fmPerfGroupSelect"))
{
    SetCaption(QStringLiteral("Individual Animals Performance Groups"));
    btnGenerateReport->SetCaption(QStringLiteral("&Generate List"));
    gbReports->SetVisible(false);
    pnlInfo->SetVisible(false);
    GroupBox3->SetVisible(false);
    gbAnimals->SetCaption(QStringLiteral(" Step &1 : Select Animals to include in the Report "));
    AddShowItem(QStringLiteral("AllJustImported1"), QStringLiteral("All Just Imported"), 14);
    gbDateSel->SetCaption(QStringLiteral(" Step &2 : Select Date Range "));
    gbDateSel->SetAlign(alClient);
    // The text stays empty here; rbSelectedDateClick fills it in to suit the chosen kind of date.
    lblDateSelectionType = new TLabel(gbDateSel, QStringLiteral("lblDateSelectionType"), QString());
    lblDateSelectionType->SetBounds(10, 22, 360, 34);
    lblDateSelectionType->SetWordWrap(true);
    auto* title = new TLabel(gbDateSel, QStringLiteral("lblPerformanceGroups"), QStringLiteral("Performance Groups"));
    title->SetBounds(10, 62, 200, 16);
    rbSelectedDate = new TRadioButton(gbDateSel, QStringLiteral("rbSelectedDate"), QStringLiteral("Generate Report for Selected Date"));
    rbSelectedDate->SetBounds(10, 84, 300, 20);
    rbBetweenDates = new TRadioButton(gbDateSel, QStringLiteral("rbBetweenDates"), QStringLiteral("Generate Report between Two Dates"));
    rbBetweenDates->SetBounds(10, 106, 300, 20);
    rbSelectedDate->SetChecked(true);
    dbDateSelected = new TwwDBDateEdit(gbDateSel, QStringLiteral("dbDateSelected"));
    dbDateSelected->SetBounds(10, 134, 120, 22);
    // The range panel takes the same place as the single date field. One of the two is shown at a
    // time, as rbSelectedDateClick decides.
    DatePanel1->SetBounds(8, 134, 370, 98);
    DatePanel1->SetVisible(false);
    // Both buttons share one handler, which reads the state of the buttons and not which of them
    // was clicked.
    rbSelectedDate->OnClick = [this](TObject*) { rbSelectedDateClick(); };
    rbBetweenDates->OnClick = [this](TObject*) { rbSelectedDateClick(); };

    WrkQry = new TkxQuery(this);
    WrkQry->SetName(QStringLiteral("WrkQry"));
    WrkQry->SetDatabaseName(TavWorkDBName);
    // The aliases in brackets become the column names of the result that is browsed. The order
    // puts an animal's groups together.
    for (const char* line : {"select ", "  visualid AS [Visual ID],", "  StartDate AS [Start Date],", "  EndDate AS [End Date],",
                             "  PerformanceGroup AS [Performance Group]", "from SA_PerformanceGroupRpt", "order by Visualid,performanceGroup"})
        WrkQry->SQL().Add(QString::fromLatin1(line));
    // The saved choice is loaded first and the controls are then brought into line with it, so the
    // dialog opens with the right date fields showing.
    LoadPerformanceGroupSettings();
    rbSelectedDateClick();
}

// The settings are saved when the form goes, however it was closed. The body of a destructor runs
// before the base class is torn down, so the controls can still be read.
TfmPerfGroupSelect::~TfmPerfGroupSelect()
{
    PushBusyCursor();
    const auto reset = qScopeGuard([] { PopBusyCursor(); });
    SavePerformanceGroupSettings();
}

void TfmPerfGroupSelect::LoadPerformanceGroupSettings()
{
    // A first use gives 0, the single date. A value other than 0 or 1 changes neither button and
    // leaves the constructor's choice.
    const int kind = GetConfigInteger(clPrivate, QStringLiteral("PG_DateOrDateRange"), 0);
    if (kind == 0)
        rbSelectedDate->SetChecked(true);
    else if (kind == 1)
        rbBetweenDates->SetChecked(true);
    // Taken once as the default for all three dates. Rounding down drops the time of day, so
    // 45000.6 becomes 45000.
    const double now = Now();
    dbDateSelected->SetValue(std::floor(GetConfigFloat(clPrivate, QStringLiteral("PG_DatePanelSelect"), now)));
    DatePanel1->SetFromDate(std::floor(GetConfigFloat(clPrivate, QStringLiteral("PG_DatePanelFrom"), now)));
    DatePanel1->SetToDate(std::floor(GetConfigFloat(clPrivate, QStringLiteral("PG_DatePanelTo"), now)));
}

void TfmPerfGroupSelect::SavePerformanceGroupSettings()
{
    SetConfigInteger(clPrivate, QStringLiteral("PG_DateOrDateRange"), rbSelectedDate->Checked() ? 0 : 1);
    SetConfigFloat(clPrivate, QStringLiteral("PG_DatePanelSelect"), dbDateSelected->Value());
    // Reading a date from the panel may throw, and an exception leaving a destructor would end the
    // program. When From converts and To does not, the new From is already stored while To keeps
    // its earlier value.
    try {
        SetConfigFloat(clPrivate, QStringLiteral("PG_DatePanelFrom"), DatePanel1->FromDate());
        SetConfigFloat(clPrivate, QStringLiteral("PG_DatePanelTo"), DatePanel1->ToDate());
    } catch (const EConvertError&) {
        // A date typed half way is not kept.
    }
}

void TfmPerfGroupSelect::rbSelectedDateClick()
{
    const bool between = rbBetweenDates->Checked();
    DatePanel1->SetVisible(between);
    dbDateSelected->SetVisible(!between);
    lblDateSelectionType->SetCaption(between ? QStringLiteral("List the Performance Groups and the entry dates for the selected animals between these dates...")
                                             : QStringLiteral("List the Performance Groups and the entry dates for the selected animals at the selected date..."));
}

// Adds the performance rows of one batch of animals to the work table, without clearing it, so
// that the batches add up.
void TfmPerfGroupSelect::FillPerformanceGroupBatch(const QString& animalIDs)
{
    Batches << animalIDs;
    const QString path = QuotedDatasetFileForWork();
    // The test on StartDate is applied after the left join, where an animal without performance
    // records has a null date. Such an animal therefore gives no row.
    QString where;
    if (rbSelectedDate->Checked())
        where = Format(QStringLiteral("where saa.animalid in (%s) and sap.StartDate = %s "), {animalIDs, DateToSQLStr(false, std::floor(dbDateSelected->Value()))});
    else
        where = Format(QStringLiteral("where saa.animalid in (%s) and sap.StartDate between %s and %s "),
                       {animalIDs, DateToSQLStr(false, std::floor(DatePanel1->FromDate())), DateToSQLStr(false, std::floor(DatePanel1->ToDate()))});
    // The trailing space matters, since the "where" text is joined straight on in the bare select
    // below.
    const QString select = QStringLiteral("select saa.visualid, sap.StartDate, sap.EndDate, sap.PerformanceGroup from [sa_allanimals] AS saa left join "
                                          "[sa_performanceinfo] AS sap on sap.animalid = saa.animalid ");
    // The "in" clause with the path stands between the FROM part and the WHERE part, so it has to
    // be inserted here and cannot be part of either shared text.
    const QString statement = QStringLiteral("INSERT INTO SA_PerformanceGroupRpt (VisualID,StartDate,EndDate,PerformanceGroup) ") + select + QStringLiteral(" in ") + path +
        QStringLiteral(" ") + where;
    // The same select is handed over twice, inside the INSERT and on its own with the target
    // columns. A changed column must be changed in the select, the INSERT list and this list, in
    // the same order.
    FillWorkTableRows(statement, select + where, QStringLiteral("SA_PerformanceGroupRpt"),
                      {QStringLiteral("VisualID"), QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("PerformanceGroup")});
}

// Empties the work table, fills it batch by batch and opens the ordered query over it for
// browsing.
void TfmPerfGroupSelect::btnGenerateReportClick()
{
    if (lbxAnimals->SelCount() == 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), MissingNoAnimalMessage);
        return;
    }
    PushBusyCursor();
    // Closes the query on every way out from here, including an exception in one of the batches.
    const auto done = qScopeGuard([this] {
        WrkQry->Close();
        ResetBusyCursor();
    });
    // Rows of an earlier run would otherwise appear among the new ones, since each batch just
    // adds.
    ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM SA_PerformanceGroupRpt"));
    Batches.clear();
    // The ID list is split at its commas and run in batches of 50, which keeps each IN list and
    // its statement short. Empty parts are dropped, so a stray comma cannot put a gap in the list.
    for (const QStringList& batch : IDBatches(SelectedAnimalIDs(false).split(QLatin1Char(','), Qt::SkipEmptyParts), 50))
        FillPerformanceGroupBatch(batch.join(QLatin1Char(',')));
    // Closed and opened again so that the result is read after all the batches are written.
    WrkQry->Close();
    WrkQry->Open();
    ResetBusyCursor();
    BrowseDataset(QStringLiteral("Performance Groups"), WrkQry, boAllowExport);
}

void ShowPerformanceGroupReport(TMenuItem* showItem)
{
    // The form is local, so leaving this function destroys it and thereby saves its date settings,
    // also when no list was generated.
    TfmPerfGroupSelect form;
    form.HandedShowItem = showItem;
    form.ShowModal();
}
