/*
 * Finds earlier activity records booked to the uncropped paddock, lets the user pick among them in
 * a grid and hands the choice to a reassignment list. AssociateCropCosts drives it:
 * FillObjectsList queries one table per kind, AddEntry works out each record's split, and the form
 * is shown only when something was found. FEntries and FList share the same item objects, so a
 * change made through the grid is what FList.ProcessList sees on OK. Those items also point into
 * the live queries held in FQueries, which therefore have to stay open as long as the list is in
 * use.
 */
#include "Cropping/View/CropFixRecs.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobalsDisplay.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr double CropFixTiny = 0.000001;
const QString SelectAllCaption = QStringLiteral("&Select All");
const QString DeselectAllCaption = QStringLiteral("De-&Select All");

// The pattern shows at least one digit before the point and up to three decimals without trailing
// zeros, so 12.5 stays 12.5 and 0 is shown as 0, followed by the short unit name.
QString CropFixAreaText(double area)
{
    return FormatFloat(QStringLiteral("########0.###"), area) + QLatin1Char(' ') + AreaUnitShort();
}

// A table without the field gives 0, which lets AddEntry read the same amounts from tables with
// different columns.
double CropFixField(TDataSet* data, const char* field)
{
    TField* f = data->FindField(QString::fromLatin1(field));
    return f ? f->AsFloat() : 0;
}

} // namespace

// A record of 10 against a crop area of 6 gives NewArea 6, SplitArea 4 and Share 0.6. A record of
// 6 against a crop area of 10 is not split: the whole 6 goes over with Share 1, so NewArea does
// not exceed what the record covers.
TCropFixSplit CropFixSplit(double RecordArea, double CropArea)
{
    TCropFixSplit s;
    // The first test keeps records with practically no area out of the division below; the second
    // lets differences within the tolerance count as equal areas.
    s.Split = RecordArea > CropFixTiny && RecordArea - CropArea > CropFixTiny;
    if (s.Split) {
        s.NewArea = CropArea;
        s.SplitArea = RoundToDecimals(3, RecordArea - CropArea);
        s.Share = SafeDivide(CropArea, RecordArea);
    } else {
        s.NewArea = RecordArea;
        s.SplitArea = 0;
        s.Share = 1;
    }
    if (s.SplitArea <= CropFixTiny)
        s.SplitArea = 0;
    return s;
}

// With a share of 0.6 an amount of 500 becomes 300 for the new crop and 200 for the paddock. The
// second part is the difference rather than a second multiplication, so the two add up to the
// original amount.
void CropFixAmounts(const TCropFixSplit& Split, double Amount, double& NewAmount, double& SplitAmount)
{
    NewAmount = Split.Split ? Amount * Split.Share : Amount;
    SplitAmount = Split.Split ? Amount - NewAmount : 0;
    if (SplitAmount <= CropFixTiny)
        SplitAmount = 0;
}

// Builds the controls and connects the handlers but reads no records; FillObjectsList and
// FillRecordGrid have to be called afterwards. The area list is kept as a plain pointer and must
// outlive the form.
TCropFixRecsForm::TCropFixRecsForm(TComponent* owner, TAreaList* Areas, const QString& Season, TDateTime Date)
    : T_KeyForm(owner, QStringLiteral("CropFixRecsForm")), FAreas(Areas), FSeason(Season), FDate(Date)
{
    SetCaption(QStringLiteral("Associate Costs with this Crop..."));
    SetDialogLook(*this, 760, 500);
    SetHelpContext(9922);
    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(26);
    lblInfo = new TLabel(this, QStringLiteral("lblInfo"),
                         QStringLiteral("Listed are prior Activities that have been recorded for the same paddocks and season you are currently seeding/planting.\n\n"
                                        "TAV will associate the Activities you select to the new seeding/planting. (All Activities are selected by default)\n\n"
                                        "Any unselected Activities will not be processed and will not be allocated to the new seeding/planting.\n\n"
                                        "If there is any remaining area for an Activity after allocation, TAV will allocate the remainder to the paddock. \n\n"
                                        "If you wish to allocate any remaining areas to the new seeding/planting then select one or more rows in the grid and then\n"
                                        "select the \"Allocate Remaining\" button."));
    lblInfo->SetWordWrap(true);
    lblInfo->SetBounds(8, 32, 644, 152);
    grdRecordList = new TkxStringGrid(this, QStringLiteral("grdRecordList"));
    grdRecordList->SetBounds(8, 190, 644, 238);
    grdRecordList->SetFixedCols(0);
    grdRecordList->SetFixedRows(1);
    grdRecordList->SetColCount(7);
    grdRecordList->SetRowCount(2);
    // One width and one title for each of the seven columns; a column added here also needs the
    // column count above, FillRecordGrid and the alignment rule in DrawCell adjusted.
    const int widths[7] = {64, 128, 113, 127, 69, 76, 57};
    const char* titles[7] = {"Date", "Paddock", "Activity", "Item", "Area", "Allocated", "Remaining"};
    for (int c = 0; c < 7; ++c) {
        grdRecordList->SetColWidths(c, widths[c]);
        grdRecordList->SetCells(c, 0, QString::fromLatin1(titles[c]));
    }
    grdRecordList->OnDrawCell = [this](TObject*, int col, int row, const QRect& rect, TkxCellStates) { DrawCell(col, row, rect); };
    // A click flips the entry's own Selected flag, so several rows can be chosen one by one;
    // DrawCell colours the rows from that flag.
    grdRecordList->OnClick = [this](TObject*) { ToggleRow(grdRecordList->Row()); };
    lblHaveRemainingAreas = new TLabel(this, QStringLiteral("lblHaveRemainingAreas"),
                                       QStringLiteral("* Please Note : You have one or more areas not totally allocated to the new seeding/planting."));
    lblHaveRemainingAreas->SetBounds(8, 434, 560, 16);
    lblHaveRemainingAreas->SetVisible(false);
    lblProgress = new TLabel(this, QStringLiteral("lblProgress"), QStringLiteral("Progress :"));
    lblProgress->SetBounds(8, 464, 70, 16);
    pgProgress = new TProgressBar(this, QStringLiteral("pgProgress"));
    pgProgress->SetBounds(82, 462, 300, 18);
    lblProgress->SetFocusControl(pgProgress);

    // Unlike Cancel, this button gets no modal result here, because OKClick first has to process
    // the list and then sets the result by its outcome.
    OK = new TButton(this, QStringLiteral("OK"), QStringLiteral("&OK"));
    OK->SetBounds(664, 188, 88, 25);
    OK->SetDefault(true);
    Cancel = new TButton(this, QStringLiteral("Cancel"), QStringLiteral("&Cancel"));
    Cancel->SetBounds(664, 220, 88, 25);
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    btnSelectAll = new TButton(this, QStringLiteral("btnSelectAll"), SelectAllCaption);
    btnSelectAll->SetBounds(664, 268, 88, 25);
    btnAllocateRemainder = new TButton(this, QStringLiteral("btnAllocateRemainder"), QStringLiteral("&Allocate Remaining"));
    btnAllocateRemainder->SetBounds(8, 456, 120, 25);
    btnAllocateRemainder->SetHint(QStringLiteral("For the selected rows, Allocate the remaining area to the new Seeding/Planting."));
    btnDeAllocateRemainder = new TButton(this, QStringLiteral("btnDeAllocateRemainder"), QStringLiteral("&De-Allocate Remaining"));
    btnDeAllocateRemainder->SetBounds(136, 456, 136, 25);
    btnDeAllocateRemainder->SetHint(QStringLiteral("For the selected rows, De-Allocate the remaining areas from the new Seeding/Planting."));
    // The allocate buttons sit on the row of the progress bar's right.
    lblProgress->SetLeft(300);
    pgProgress->SetLeft(374);
    pgProgress->SetWidth(278);
    Help = new TButton(this, QStringLiteral("Help"), QStringLiteral("&Help"));
    Help->SetBounds(664, 300, 88, 25);
    Help->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };

    btnSelectAll->OnClick = [this](TObject*) { btnSelectAllClick(); };
    btnAllocateRemainder->OnClick = [this](TObject*) { btnAllocateRemainderClick(true); };
    btnDeAllocateRemainder->OnClick = [this](TObject*) { btnAllocateRemainderClick(false); };
    OK->OnClick = [this](TObject*) { OKClick(); };
    FList.ProgressBar = pgProgress;
    DoCreate();
}

TCropFixRecsForm::~TCropFixRecsForm()
{
    // The entries hold dataset pointers and bookmarks that belong to the queries, so they are
    // dropped before the queries close.
    FList.Clear();
    for (auto& q : FQueries)
        q->Close();
}

// Runs one query per kind over the paddocks that now carry a crop, collects the records through
// AddEntry, sorts them and only then passes the items to FList. False means there is nothing to
// show, whether no paddock or record qualified or an error was reported.
bool TCropFixRecsForm::FillObjectsList()
{
    FList.Clear();
    FEntries.clear();
    try {
        QStringList paddocks;
        if (FAreas)
            for (int i = 0; i < FAreas->Count(); ++i) {
                const TAreaInfo* area = FAreas->Items(i);
                // An area that itself still has one of the uncropped codes offers no crop to move
                // records to.
                if (area->CropCode != QLatin1String("#") && area->CropCode != QLatin1String("@"))
                    paddocks << PdkWhere(area->PdkID, false);
            }
        // Without a paddock the condition would begin with AND, so no query is attempted.
        if (paddocks.isEmpty())
            return false;
        QString condition = paddocks.join(QStringLiteral(" OR "));
        // AND binds tighter than OR in SQL: without the brackets the season, crop code and date
        // limits would apply to the last paddock only.
        if (paddocks.size() > 1)
            condition = QLatin1Char('(') + condition + QLatin1Char(')');
        // Outside budget mode the plan key is 0; in budget mode it is the current plan's, so the
        // offer is limited by plan as well.
        const int planKey = InBudgetMode() ? PABRState.PABRID : 0;
        condition += QStringLiteral(" AND (ClientID = %1) AND ([Year] = %2) ").arg(CurrentClientID()).arg(Quote(FSeason))
                     + QStringLiteral("AND ((CropCode = %1) OR (CropCode = %2)) ").arg(Quote(QStringLiteral("#")), Quote(QStringLiteral("@")))
                     + QStringLiteral("AND (TheDate <= %1) ").arg(DateToSQLStr(false, FDate)) + QStringLiteral(" AND ") + MakePABRIDWhere(planKey, false);
        for (int kind : {3, 4, 5, 6, 10, 14, 16, 17}) {
            const QString table = GetTableNameForRecsID(kind);
            QString sql = QStringLiteral("SELECT %1.* FROM %1 WHERE %2 ORDER BY [Year], TheDate, JobNo, AutoRecID").arg(table, condition);
            // The statement already ends in ORDER BY, so the extra condition has to be inserted
            // into the WHERE part instead of being appended.
            if (kind == 16 || kind == 17)
                InsertSQLWhere(sql, QStringLiteral("CMonType = %1").arg(GetCMonTypeForRecsID(kind)));
            // The query is opened live because its records are to be changed through the items
            // that point at it. The handlers below capture the table name by value, since they
            // outlive this pass of the loop.
            auto query = OpenQuery(sql, ooLive | ooReRaise);
            // The changes the offer makes reach the edit and delete log.
            query->BeforeEdit = [table](TDataSet* data) { GetEditOrDelete()->BeforeEdit(data, table); };
            // BeforePost also comes for inserted records; the state test lets only edits through
            // to the log here.
            query->BeforePost = [table](TDataSet* data) {
                if (data->State() == dsEdit)
                    GetEditOrDelete()->BeforePost(data, table);
            };
            for (query->First(); !query->Eof(); query->Next())
                AddEntry(query.get(), kind);
            // Moving the pointer leaves the query object where it is, so the Dataset pointers
            // stored by AddEntry stay valid.
            FQueries.push_back(std::move(query));
        }
        if (FEntries.empty())
            return false;
        // Sorting comes before the items enter FList, which gives the list and the grid the same
        // order. The sort is stable, so records that compare equal stay in the order of the kinds
        // above and, within a kind, of the query.
        std::stable_sort(FEntries.begin(), FEntries.end(),
                         [](const TCropFixEntry& a, const TCropFixEntry& b) { return CompareCropCodeReassignments(a.Item, b.Item); });
        for (const TCropFixEntry& e : FEntries)
            FList.Add(e.Item);
        FList.SetBands();
        return true;
    } catch (const EAbort&) {
        // An abort is passed on to the caller without a message; the handler below is for real
        // errors.
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("CropFixRecs.FillObjectsList()"));
        // The list owns the entries once they are in it; until then they are freed here.
        if (FList.Count() == 0)
            for (TCropFixEntry& entry : FEntries)
                delete entry.Item;
        FEntries.clear();
        FList.Clear();
        return false;
    }
}

// Turns the record the dataset currently stands on into one entry. It must be called with the
// dataset positioned, because the bookmark and all the values are taken from that record.
void TCropFixRecsForm::AddEntry(TDataSet* Records, int RecsID)
{
    const int pdk = Records->FieldByName(QStringLiteral("PdkID"))->AsInteger();
    const QString year = Records->FieldByName(QStringLiteral("Year"))->AsString();
    const QString cropCode = Records->FieldByName(QStringLiteral("CropCode"))->AsString();
    // The paddock's area of the new seeding or planting.
    const TAreaInfo* area = nullptr;
    // The query already limits season and crop code; a record that still differs, or whose paddock
    // is not in the area list, finds no area.
    if (year == FSeason && (cropCode == QLatin1String("#") || cropCode == QLatin1String("@")))
        for (int i = 0; i < FAreas->Count() && !area; ++i)
            if (FAreas->Items(i)->PdkID == pdk)
                area = FAreas->Items(i);
    // One such record ends the whole offer, since FillObjectsList catches the exception, shows it
    // and discards the entries gathered so far. It is raised before the item is allocated.
    if (!area)
        throw Exception(QStringLiteral("CropFixRecs.FindUnCroppedAreaInfoForDataSet()\r\r Unable to locate Un-Cropped Area for Dataset record ...\r\r PdkID/Year/CC:%1/%2/%3")
                            .arg(pdk)
                            .arg(year, cropCode));
    // The item is a raw pointer until FillObjectsList gives it to FList; copies of the entry share
    // this one object.
    auto* item = new TCropCodeReAssignmentObj;
    TCropFixEntry entry;
    entry.Item = item;
    item->Selected = true;
    item->RecsID = RecsID;
    item->Dataset = Records;
    item->Bookmark = Records->GetBookmark();
    item->ClientID = Records->FieldByName(QStringLiteral("ClientID"))->AsInteger();
    item->PABRID = GetRecordPABRID(Records);
    item->Year = year;
    item->TheDate = Records->FieldByName(QStringLiteral("TheDate"))->AsDateTime();
    item->JobNo = Records->FieldByName(QStringLiteral("JobNo"))->AsInteger();
    item->AutoRecID = Records->FieldByName(QStringLiteral("AutoRecID"))->AsInteger();
    item->PdkID = pdk;
    item->PdkName = GetPdkName(pdk);
    item->OldCropCode = cropCode;
    item->NewCropCode = area->CropCode;
    // A table without the crop or variety field gets -999 in place of the area's value.
    item->NewCropID = Records->FindField(QStringLiteral("CropID")) ? area->CropID : -999;
    item->NewVarietyID = Records->FindField(QStringLiteral("VarietyID")) ? area->VarietyID : -999;
    entry.Caption = GetCaptionForRecsID(RecsID);
    const QString table = GetTableNameForRecsID(RecsID);
    // Set before the lookup so that the text has something to fall back on: the lookup passes it
    // as the default value, and a failed query leaves it as it was.
    entry.ItemText = table + QStringLiteral("???");
    try {
        // MAX without grouping returns one row even for an unknown key, so the answer can be null
        // instead of missing; the test for an empty text after the switch puts the fallback back
        // in that case.
        auto lookup = [&](const QString& sql, const char* keyField) {
            entry.ItemText = GetValueFromSQL(sql, {{"Key", Records->FieldByName(QString::fromLatin1(keyField))->AsInteger()}}, entry.ItemText).toString();
        };
        switch (RecsID) {
        case 3:
        case 5:
        case 14: lookup(QStringLiteral("SELECT MAX(Consumable) FROM Consumables WHERE (ConID = :Key)"), "ConID"); break;
        case 4: lookup(QStringLiteral("SELECT MAX(Pump) FROM PumpList WHERE (PumpID = :Key)"), "PumpID"); break;
        case 6:
        case 10: lookup(QStringLiteral("SELECT MAX(Method) FROM WorkList WHERE (MethodID = :Key)"), "MethodID"); break;
        case 16:
        case 17: lookup(QStringLiteral("SELECT MAX(ItemName) FROM TargetsList WHERE (ItemID = :Key)"), "ProblemID"); break;
        case 20: entry.ItemText = PastureCoverCaption(); break;
        default: break;
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // The text keeps what it had.
    }
    if (entry.ItemText.isEmpty())
        entry.ItemText = table + QStringLiteral("???");
    // Tables without an Area field are taken to cover the paddock area's full AArea. The split is
    // then measured against WorkedArea, so such a record can leave a surplus too.
    const double recordArea = Records->FindField(QStringLiteral("Area")) ? Records->FieldByName(QStringLiteral("Area"))->AsFloat() : area->AArea;
    const TCropFixSplit split = CropFixSplit(recordArea, area->WorkedArea);
    item->Split = split.Split;
    item->OldArea = recordArea;
    item->NewArea = split.NewArea;
    item->SplitArea = split.SplitArea;
    item->OldTotCst = CropFixField(Records, "TotCst");
    CropFixAmounts(split, item->OldTotCst, item->NewTotCst, item->SplitTotCst);
    // Only kind 14 has its quantity divided; for the others it is 0 and both parts come out as 0.
    item->OldQuantity = RecsID == 14 ? CropFixField(Records, "Quantity") : 0;
    CropFixAmounts(split, item->OldQuantity, item->NewQuantity, item->SplitQuantity);
    item->OldInventoryAmount = CropFixField(Records, "AmountToDeductFromInventory");
    CropFixAmounts(split, item->OldInventoryAmount, item->NewInventoryAmount, item->SplitInventoryAmount);
    // The item's split changes when remainders are allocated; these copies stay as they are and
    // are what the de-allocation restores.
    entry.InitialSplit = split.Split;
    entry.InitialNewArea = split.NewArea;
    entry.InitialSplitArea = split.SplitArea;
    FEntries.push_back(entry);
}

TCropFixEntry* TCropFixRecsForm::RowEntry(int Row)
{
    // Grid row 1 is entry 0, the same offset FillRecordGrid uses. The blank row of an empty grid
    // also gives nullptr.
    return Row >= 1 && Row <= int(FEntries.size()) ? &FEntries[size_t(Row - 1)] : nullptr;
}

void TCropFixRecsForm::FillRecordGrid()
{
    // The grid keeps at least one line under the titles, even with no entries; that line is
    // blanked first so no old text stays in it.
    grdRecordList->SetRowCount(std::max(2, int(FEntries.size()) + 1));
    for (int c = 0; c < 7; ++c)
        grdRecordList->SetCells(c, 1, QString());
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TCropFixEntry& e = FEntries[i];
        const int row = int(i) + 1;
        const TCropCodeReAssignmentObj* item = e.Item;
        grdRecordList->SetCells(0, row, DateToStr(item->TheDate));
        grdRecordList->SetCells(1, row, item->PdkName);
        grdRecordList->SetCells(2, row, e.Caption);
        grdRecordList->SetCells(3, row, e.ItemText);
        grdRecordList->SetCells(4, row, CropFixAreaText(item->OldArea));
        grdRecordList->SetCells(5, row, CropFixAreaText(item->Split ? item->NewArea : item->OldArea));
        // "n/a" marks a record that had no surplus from the start. One whose surplus was allocated
        // shows 0 instead, so the user can tell the two apart.
        grdRecordList->SetCells(6, row, item->Split || e.InitialSplit ? CropFixAreaText(item->SplitArea) : QStringLiteral("n/a"));
    }
    grdRecordList->update();
}

void TCropFixRecsForm::DrawCell(int Col, int Row, const QRect& Rect)
{
    QPainter* p = grdRecordList->Canvas();
    if (!p)
        return;
    TColor fill = TColor(9753306);
    TColor text = clWindowText;
    // Columns 4 to 6 hold the areas and are right-aligned; the title row overrides this below.
    Qt::Alignment align = Col >= 4 ? Qt::AlignRight : Qt::AlignLeft;
    if (Row == 0) {
        fill = clBtnFace;
        align = Qt::AlignHCenter;
    } else if (const TCropFixEntry* e = RowEntry(Row)) {
        // Selection wins over the band colour, so a chosen row looks the same in every band.
        if (e->Item->Selected) {
            fill = clHighlight;
            text = clHighlightText;
        } else if (e->Item->Band) {
            fill = TColor(16770790);
        }
    }
    p->fillRect(Rect, ColorToQColor(fill));
    p->setPen(ColorToQColor(text));
    p->drawText(Rect.adjusted(3, 0, -3, 0), int(align | Qt::AlignVCenter), grdRecordList->Cells(Col, Row));
}

void TCropFixRecsForm::ToggleRow(int Row)
{
    if (TCropFixEntry* e = RowEntry(Row)) {
        e->Item->Selected = !e->Item->Selected;
        grdRecordList->update();
    }
}

void TCropFixRecsForm::btnSelectAllClick()
{
    // The caption is the button's only state: it names what the next click will do. Rows toggled
    // one by one do not change it.
    const bool select = btnSelectAll->Caption().compare(SelectAllCaption, Qt::CaseInsensitive) == 0;
    for (TCropFixEntry& e : FEntries)
        e.Item->Selected = select;
    btnSelectAll->SetCaption(select ? DeselectAllCaption : SelectAllCaption);
    grdRecordList->update();
}

// A record of 10 against a crop area of 6 goes from 6 and 4 to 10 and 0 when allocating, and back
// to 6 and 4 when de-allocating. Rows that are not selected or had no surplus at first are left
// alone.
void TCropFixRecsForm::btnAllocateRemainderClick(bool Allocate)
{
    for (TCropFixEntry& e : FEntries) {
        if (!e.Item->Selected || !e.InitialSplit)
            continue;
        if (Allocate) {
            e.Item->Split = false;
            e.Item->NewArea = e.Item->OldArea;
            e.Item->SplitArea = 0;
        } else {
            e.Item->Split = e.InitialSplit;
            e.Item->NewArea = e.InitialNewArea;
            e.Item->SplitArea = e.InitialSplitArea;
        }
    }
    // Refilling sets the row count anew, so the current row is remembered and set again if it
    // still exists.
    const int row = grdRecordList->Row();
    FillRecordGrid();
    if (row >= 1 && row < grdRecordList->RowCount())
        grdRecordList->SetRow(row);
    UpdateRemainingNote();
}

void TCropFixRecsForm::UpdateRemainingNote()
{
    bool remaining = false;
    // InitialSplit limits this to records that had a surplus, Split to those whose surplus has not
    // been allocated.
    for (const TCropFixEntry& e : FEntries)
        remaining = remaining || (e.InitialSplit && e.Item->Split);
    lblHaveRemainingAreas->SetVisible(remaining);
}

void TCropFixRecsForm::OKClick()
{
    // Setting the result closes the dialog. When ProcessList returns false the dialog ends like a
    // cancel, and AssociateCropCosts returns false.
    SetModalResult(FList.ProcessList() ? mrOk : mrCancel);
}

bool AssociateCropCosts(TAreaList* areas, const QString& season, TDateTime date)
{
    TCropFixRecsForm form(nullptr, areas, season, date);
    PushBusyCursor();
    form.pnlTitle->SetCaption(QStringLiteral("Associate Crop Costs") + QStringLiteral(" - ") + season);
    // An error already shown by FillObjectsList takes this way out as well, so the caller also
    // gets true then.
    if (!form.FillObjectsList()) {
        PopBusyCursor();
        return true;
    }
    form.FillRecordGrid();
    // AddEntry has already selected each item; the click is needed for the caption. It relies on
    // the button still reading "Select All", as a second call would deselect everything.
    form.btnSelectAllClick(); // everything starts selected: the button offers to deselect
    form.UpdateRemainingNote();
    // The busy cursor ends before the dialog opens, since ShowModal waits for the user.
    PopBusyCursor();
    return form.ShowModal() == mrOk;
}
