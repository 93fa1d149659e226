/*
 * Lets the user choose rows of perennial crops, either for the whole job (JobRowRecs) or for one
 * labourer on one work record (LabrRowRecs). Prepare snapshots the stored selection, and LoadRows
 * adds the missing candidates as unselected records; clicks then flip IsSelected directly in the
 * work table. OKClick reduces the table to the partly chosen areas and, for a job, passes the
 * worked areas on to WizardData. Cancel restores the snapshot. Throughout, an empty selection
 * means all rows. PickJobRows and PickLabourRows are the entry points and rely on Prepare
 * succeeding before the form shows.
 */
#include "Cropping/Entry/PickRows.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QSet>

namespace {

// The two arrays run in parallel and are indexed by the sort number less one; the switch in
// SetSortIndex follows the same order, so all three must change together.
const char* const SortTexts[3] = {"Area / Section / Row", "Row / Section / Area", "Section / Row / Area"};
const char* const SortIndexes[3] = {"JobNo;PdkID;PerennialID;SectionNumber;RowNumber", "JobNo;RowNumber;SectionNumber;PdkID;PerennialID",
                                    "JobNo;SectionNumber;RowNumber;PdkID;PerennialID"};

// Identifies a row by its six ID and number fields, lower-cased so that case does not matter. The
// separator keeps neighbouring values apart: 1 and 23 give 1|23, while 12 and 3 give 12|3.
QString RowKey(TDataSet* ds)
{
    QStringList parts;
    for (const char* f : {"PdkID", "PerennialID", "SectionID", "SectionNumber", "RowID", "RowNumber"})
        parts << ds->FieldByName(QString::fromLatin1(f))->AsString().toLower();
    return parts.join(QLatin1Char('|'));
}

// The row-section details of the user's area filter.
QString DetailsSQL()
{
    // The join limits the details to areas in Filter_Areas for this user, so Prepare must have
    // filled that table first. DISTINCT keeps a row from appearing twice when several filter
    // records match it.
    return QStringLiteral(
        "SELECT DISTINCT PerennialRowSectionDetails.PdkID, PerennialRowSectionDetails.PerennialID, PerennialRowSectionDetails.SectionID, "
        "PerennialRowSectionDetails.SectionNumber, PerennialRowSectionDetails.RowID, PerennialRowSectionDetails.RowNumber, "
        "PerennialRowSectionDetails.VineSpace, PerennialRowSectionDetails.RowSpacing, PerennialRowSectionDetails.PlantsPerMetre, "
        "PerennialRowSectionDetails.AArea, PerennialRowSectionDetails.PerennialArea FROM PerennialRowSectionDetails INNER JOIN Filter_Areas ON "
        "(PerennialRowSectionDetails.ClientID = Filter_Areas.ClientID) AND (PerennialRowSectionDetails.FarmID = Filter_Areas.FarmID) AND "
        "(PerennialRowSectionDetails.PdkID = Filter_Areas.PdkID) AND (PerennialRowSectionDetails.PerennialID = Filter_Areas.PerennialID) "
        "WHERE (PerennialRowSectionDetails.ClientID = :ClientID) AND (Filter_Areas.UserID = :UserID)");
}

} // namespace

TPickRowsForm::TPickRowsForm(TComponent* owner)
    : T_PickRecsForm(owner, QStringLiteral("PickRowsForm"))
{
    SetCaption(QStringLiteral("Row Selection"));
    Panel3->SetCaption(QStringLiteral("Row Selection"));
    Help->SetVisible(false);
    DBNavigator1->SetVisible(false);
    Label1->SetCaption(QStringLiteral("Tip: If no Rows are selected then all Rows are included."));
    Label1->SetWidth(300);
    auto* hint = new TLabel(this, QStringLiteral("lblHowTo"),
                            QStringLiteral("Left Click to begin selection, Shift + Left Click to select a range. Ctrl + Left Click or SpaceBar for "
                                           "single Rows."));
    hint->SetBounds(10, 290, 580, 16);
    stArea = new TLabel(this, QStringLiteral("stArea"), QStringLiteral("Area :"));
    stArea->SetBounds(10, 312, 180, 16);
    stRows = new TLabel(this, QStringLiteral("stRows"), QStringLiteral("Rows :"));
    stRows->SetBounds(200, 312, 180, 16);
    stPlants = new TLabel(this, QStringLiteral("stPlants"), QStringLiteral("Plants :"));
    stPlants->SetBounds(390, 312, 190, 16);
    btnViewBy = new TButton(this, QStringLiteral("btnViewBy"), QStringLiteral("Sort B&y"));
    btnViewBy->SetBounds(512, 100, 75, 25);
    btnSelectAll = new TButton(this, QStringLiteral("btnSelectAll"), QStringLiteral("Select &All"));
    btnSelectAll->SetBounds(512, 140, 75, 25);
    btnSelectNone = new TButton(this, QStringLiteral("btnSelectNone"), QStringLiteral("Select &None"));
    btnSelectNone->SetBounds(512, 170, 75, 25);
    SetClientHeight(ClientHeight() + 60);
    ViewByMenu = new TPopupMenu(this, QStringLiteral("ViewByMenu"));
    for (int i = 0; i < 3; ++i) {
        SortItems[i] = new TMenuItem(this, QStringLiteral("SortBy%1").arg(i + 1), QString::fromLatin1(SortTexts[i]));
        // Sort numbers start at 1, in the menu tags as well as in the saved setting.
        SortItems[i]->SetTag(i + 1);
        SortItems[i]->SetRadioItem(true);
        ViewByMenu->Items()->Add(SortItems[i]);
        SortItems[i]->OnClick = [this, i](TObject*) { SetSortIndex(i + 1); };
    }
    btnViewBy->OnClick = [this](TObject*) { const QPoint at = btnViewBy->mapToGlobal(QPoint(0, btnViewBy->height()));
        ViewByMenu->Popup(at.x(), at.y()); };
    btnSelectAll->OnClick = [this](TObject*) { SetAllRows(true); };
    btnSelectNone->OnClick = [this](TObject*) { SetAllRows(false); };
    TheGrid->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgMultiSelect | dgAlwaysShowSelection);
    // Cells cannot be typed into; the selection changes through clicks, the space bar and the two
    // buttons, which write IsSelected themselves.
    TheGrid->SetReadOnly(true);
    TheGrid->OnCellClick = [this](TObject*, TColumn*) { StoreGridSelection(); };
    TheGrid->OnKeyUp = [this](TObject*, Word& key, TShiftState) {
        if (key == Word(Qt::Key_Space))
            ToggleCurrentRow();
    };
    TheGrid->OnCalcCellColors = [this](TObject*, TField* f, bool h, TColor& c, TFont& font) { TheGridCalcCellColors(f, h, c, font); };
    OK->SetModalResult(mrNone);
    // The result is set after OKClick has finished, so the form does not close before the
    // selection is stored.
    OK->OnClick = [this](TObject*) {
        OKClick();
        SetModalResult(mrOk);
    };
    // The form owns this list and its items; the destructor frees both.
    FAreas = new TAreaList;
}

// Saves the sort order after OK and Cancel alike, and clears the user's area filter that Prepare
// filled. The items must be freed before the list that holds them.
TPickRowsForm::~TPickRowsForm()
{
    SetConfigInteger(clPrivate, QStringLiteral("PickRowsSortIndex"), FSortIndex);
    ClearAreaFilter(FilterUserID(), CurrentClientID(), false);
    FreeAreaListItems(FAreas);
    delete FAreas;
}

// Returns false when the area filter cannot be filled. That happens before the snapshot is taken,
// so the callers then leave without restoring anything.
bool TPickRowsForm::Prepare(bool LabourMode, int WorkRecsKey, int LabrID, const QString& Caption)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // All selections of a job are stored under this number, so it is drawn once and kept in
    // WizardData for later pickers to share.
    if (WizardData.RowSelectionJobID <= 0)
        WizardData.RowSelectionJobID = GetNextPrimaryID();
    FLabourMode = LabourMode;
    FJobNo = WizardData.RowSelectionJobID;
    FWorkRecsKey = WorkRecsKey;
    FLabrID = LabrID;
    FTable = LabourMode ? QStringLiteral("LabrRowRecs") : QStringLiteral("JobRowRecs");
    // This condition marks out the records that belong to this picker. Loading, updating, deleting
    // and the snapshot all use it, so other jobs, and in labour mode other labourers, are not
    // touched.
    FFilter = QStringLiteral("(JobNo = %1)").arg(FJobNo);
    if (LabourMode) {
        FFilter += QStringLiteral(" AND (WorkRecsKey = %1) AND (LabrID = %2)").arg(WorkRecsKey).arg(LabrID);
        Panel3->SetCaption(Caption + QStringLiteral(" : ") + QStringLiteral("Row Selection"));
    }
    RebuildWizardAreaList(rsSpacings, FAreas, false);
    if (!PopulateAreaFilterTableFromAreaList(FAreas, CurrentClientID(), FilterUserID()))
        return false;
    tbPickRecs->SetTableName(FTable);
    SetDBAlias(PickRecsWorkDatabase);
    FSortIndex = GetConfigInteger(clPrivate, QStringLiteral("PickRowsSortIndex"), 1);
    // A saved value outside 1 to 3 would make SetSortIndex return without sorting or setting up
    // the columns.
    if (FSortIndex < 1 || FSortIndex > 3)
        FSortIndex = 1;
    // The full totals are the fallback for an empty selection, so they must be known before
    // LoadRows calls UpdateRowTotals. A labourer's come from the job's stored rows, a job's from
    // the whole areas.
    FAll = FLabourMode ? CalcRowSelectionTotals(rsWorkTable, QStringLiteral("JobRowRecs"), QStringLiteral("(JobNo = %1)").arg(FJobNo), QString(), 0, 0, nullptr)
                       : CalcRowSelectionTotals(rsWholeBlocks, QString(), QString(), QString(), 0, 0, FAreas);
    FSelected = FAll;
    // Taken before LoadRows adds its candidates, so that restoring brings back just the rows
    // stored earlier.
    TakeSnapShot(FTable, FFilter, 0);
    LoadRows(true);
    SetSortIndex(FSortIndex);
    return true;
}

// Completes the table with every row that could be chosen, then reopens it under the filter. Rows
// already stored keep their selection, because only missing ones are inserted.
void TPickRowsForm::LoadRows(bool Candidates)
{
    tbPickRecs->DisableControls();
    const auto enable = qScopeGuard([this] { tbPickRecs->EnableControls(); });
    if (Candidates) {
        // The inner block closes the query on the work table before records are inserted into that
        // same table.
        QSet<QString> present;
        {
            const auto rows = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT * FROM ") + FTable + QStringLiteral(" WHERE ") + FFilter, {}, ooReRaise);
            for (rows->First(); !rows->Eof(); rows->Next())
                present.insert(RowKey(rows.get()));
        }
        std::unique_ptr<TkxQuery> source;
        if (FLabourMode) {
            // A labourer can work only the rows chosen for the job. If the job has none stored,
            // all its rows count, so the source falls back to the details of the filtered areas.
            source = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT * FROM JobRowRecs WHERE (JobNo = :JobNo) AND (IsSelected <> 0)"), {{"JobNo", FJobNo}},
                                 ooReRaise);
            if (source->Eof())
                source.reset();
        }
        if (!source)
            source = OpenQuery(DetailsSQL(), {{"ClientID", CurrentClientID()}, {"UserID", FilterUserID()}}, ooReRaise);
        QString columns = QStringLiteral("ClientID, JobNo, PdkID, PerennialID, SectionID, SectionNumber, RowID, RowNumber, VineSpace, RowSpacing, "
                                         "PlantsPerMetre, AArea, PerennialArea, IsSelected");
        QString values = QStringLiteral(":ClientID, :JobNo, :PdkID, :PerennialID, :SectionID, :SectionNumber, :RowID, :RowNumber, :VineSpace, "
                                        ":RowSpacing, :PlantsPerMetre, :AArea, :PerennialArea, :IsSelected");
        // LabrRowRecs has two more key columns; the names here, the placeholders and the
        // parameters added in the loop must stay in step.
        if (FLabourMode) {
            columns += QStringLiteral(", WorkRecsKey, LabrID");
            values += QStringLiteral(", :WorkRecsKey, :LabrID");
        }
        for (source->First(); !source->Eof(); source->Next()) {
            const QString key = RowKey(source.get());
            if (present.contains(key))
                continue;
            // Adding the key at once also skips a row that the source itself delivers twice.
            present.insert(key);
            // Candidates start unselected, so adding them does not change what was chosen.
            TSQLParams row{{"ClientID", CurrentClientID()}, {"JobNo", FJobNo}, {"IsSelected", false, ftBoolean}};
            for (const char* f : {"PdkID", "PerennialID", "SectionID", "SectionNumber", "RowID", "RowNumber", "VineSpace", "RowSpacing", "PlantsPerMetre",
                                  "AArea", "PerennialArea"})
                row.push_back({f, source->FieldByName(QString::fromLatin1(f))->Value()});
            if (FLabourMode) {
                row.push_back({"WorkRecsKey", FWorkRecsKey});
                row.push_back({"LabrID", FLabrID});
            }
            ExecuteWorkSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(FTable, columns, values), row);
        }
    }
    // The inserts went past the open dataset, so it is closed and opened again to see them.
    tbPickRecs->Close();
    SetRecordFilter(FFilter);
    tbPickRecs->First();
    UpdateRowTotals();
}

// Applies one of the three orders to the table, the menu and the grid columns. Numbers outside 1
// to 3 are ignored, since they index the arrays.
void TPickRowsForm::SetSortIndex(int Tag)
{
    if (Tag < 1 || Tag > 3)
        return;
    FSortIndex = Tag;
    SortItems[Tag - 1]->SetChecked(true);
    QString index = QString::fromLatin1(SortIndexes[Tag - 1]);
    // Labour records carry two more key fields, which the index field list has to name as well.
    if (FLabourMode)
        index += QStringLiteral(";WorkRecsKey;LabrID");
    tbPickRecs->SetIndexFieldNames(index);
    if (tbPickRecs->Active()) {
        QStringList order;
        switch (Tag) {
        case 1: order = {QStringLiteral("PerennialID"), QStringLiteral("SectionNumber"), QStringLiteral("RowNumber")}; break;
        case 2: order = {QStringLiteral("RowNumber"), QStringLiteral("SectionNumber"), QStringLiteral("PerennialID")}; break;
        default: order = {QStringLiteral("SectionNumber"), QStringLiteral("RowNumber"), QStringLiteral("PerennialID")}; break;
        }
        // The three fields of the chosen order are the only ones shown; PdkID takes part in
        // sorting but has no column.
        for (int i = 0; i < tbPickRecs->FieldCount(); ++i)
            tbPickRecs->Fields()[i]->SetVisible(order.contains(tbPickRecs->Fields()[i]->FieldName(), Qt::CaseInsensitive));
        tbPickRecs->FieldByName("PerennialID")->SetDisplayLabel(QStringLiteral("Area"));
        tbPickRecs->FieldByName("SectionNumber")->SetDisplayLabel(QStringLiteral("Section~Number"));
        tbPickRecs->FieldByName("RowNumber")->SetDisplayLabel(QStringLiteral("Row~Number"));
        // The columns are rebuilt from nothing so that they stand in sort order, the leading field
        // first.
        TheGrid->Columns().Clear();
        TheGrid->SetDefaultColumns(false);
        for (const QString& f : order)
            TheGrid->Columns().Add(f);
        // Bands depend on the order in which areas are met, so they are worked out again after
        // each sort.
        UpdateBands();
        tbPickRecs->First();
    }
}

// A pending edit is posted first so that it cannot later overwrite the bulk update. The SQL
// bypasses the dataset, hence the refresh.
void TPickRowsForm::SetAllRows(bool Selected)
{
    PostIfEditing(tbPickRecs);
    ExecuteWorkSQL(QStringLiteral("UPDATE %1 SET IsSelected = :IsSelected WHERE %2").arg(FTable, FFilter), {{"IsSelected", Selected, ftBoolean}});
    tbPickRecs->Refresh();
    UpdateRowTotals();
}

// Flips and posts the current record at once; the totals are read from the table by query and
// would miss an unposted change.
void TPickRowsForm::ToggleCurrentRow()
{
    if (tbPickRecs->IsEmpty())
        return;
    TField* selected = tbPickRecs->FieldByName("IsSelected");
    tbPickRecs->Edit();
    selected->SetAsBoolean(!selected->AsBoolean());
    tbPickRecs->Post();
    UpdateRowTotals();
}

void TPickRowsForm::StoreGridSelection()
{
    const QList<TBookmark> marks = TheGrid->SelectedRows();
    // A plain click flips the current row and leaves the others alone, so single clicks add up to
    // a selection. With two or more rows marked, the marked rows replace the earlier selection.
    if (marks.size() <= 1) {
        ToggleCurrentRow();
        return;
    }
    ExecuteWorkSQL(QStringLiteral("UPDATE %1 SET IsSelected = False WHERE %2").arg(FTable, FFilter));
    tbPickRecs->Refresh();
    for (const TBookmark& mark : marks) {
        // Each step moves to its record, as the dataset can edit only the current one.
        tbPickRecs->GotoBookmark(mark);
        tbPickRecs->Edit();
        tbPickRecs->FieldByName("IsSelected")->SetAsBoolean(true);
        tbPickRecs->Post();
    }
    UpdateRowTotals();
}

// Recomputes FSelected, which the captions, ApplyRowAreasToWizardAreas and PickLabourRows all
// read.
void TPickRowsForm::UpdateRowTotals()
{
    const QString condition = QStringLiteral("(JobNo = %1)").arg(FJobNo);
    const QString extra = FLabourMode ? QStringLiteral("(WorkRecsKey = %1) AND (LabrID = %2)").arg(FWorkRecsKey).arg(FLabrID) : QString();
    const int chosen = GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (IsSelected <> 0) AND %2").arg(FTable, FFilter), {}, 0, TavWorkDBName)
                           .toInt();
    // With nothing chosen the totals are those of all rows: of 40 rows with none ticked, the
    // caption reads 40 out of 40. The next test does the same when the chosen rows yield no rows
    // or no plants.
    FSelected = chosen > 0 ? CalcRowSelectionTotals(rsWorkTable, FTable, condition, extra, 0, 0, nullptr) : FAll;
    if (FSelected.Rows == 0 || FSelected.Plants == 0)
        FSelected = FAll;
    stArea->SetCaption(QStringLiteral("Area : ") + QString::asprintf("%.3f", FSelected.Area) + QLatin1Char(' ') + AreaUnitWithDot());
    stRows->SetCaption(QStringLiteral("Rows : %1 out of %2").arg(FSelected.Rows).arg(FAll.Rows));
    stPlants->SetCaption(QStringLiteral("Plants : %1 out of %2").arg(FSelected.Plants).arg(FAll.Plants));
}

// Totals the rows of one paddock, or of one perennial crop in it when PerennialID is above 0. It
// reads the work table, so the unchosen rows must still be there when SelectedOnly is false.
TRowSelectionTotals TPickRowsForm::RowsOf(int PdkID, int PerennialID, bool SelectedOnly) const
{
    // Plants are the sum of VineSpace, and area is VineSpace * RowSpacing * PlantsPerMetre. A null
    // VineSpace or RowSpacing adds 0, while a null or near-zero PlantsPerMetre counts as 1. A row
    // with 50, 3 and 2 adds 50 plants and an area of 300; with PlantsPerMetre null the area is
    // 150.
    QString sql = QStringLiteral("SELECT COUNT(*) AS NumRows, SUM(IIF(VineSpace IS NULL, 0, VineSpace)) AS NumPlants, SUM(IIF(VineSpace IS NULL, 0, "
                                 "VineSpace) * IIF(RowSpacing IS NULL, 0, RowSpacing) * IIF((PlantsPerMetre IS NULL) OR (PlantsPerMetre <= 0.000001), 1, "
                                 "PlantsPerMetre)) AS Area FROM %1 WHERE %2 AND (PdkID = :PdkID)")
                      .arg(FTable, FFilter);
    TSQLParams params{{"PdkID", PdkID}};
    if (PerennialID > 0) {
        sql += QStringLiteral(" AND (PerennialID = :PerennialID)");
        params.push_back({"PerennialID", PerennialID});
    }
    if (SelectedOnly)
        sql += QStringLiteral(" AND (IsSelected <> 0)");
    const auto q = OpenQueryOn(TavWorkDBName, sql, params, ooReRaise);
    TRowSelectionTotals t;
    if (!q->Eof()) {
        t.Rows = q->FieldByName("NumRows")->AsInteger();
        t.Plants = q->FieldByName("NumPlants")->AsInteger();
        // The sum is turned into the user's area unit and rounded to three decimals, the precision
        // the area caption shows.
        t.Area = RoundToDecimals(3, q->FieldByName("Area")->AsFloat() / AreaUnitSquareMetres());
    }
    return t;
}

// Stores the selection in its shortest form. The cleanup runs last, when the method is left, so
// the totals and areas below can still compare chosen rows with all rows.
void TPickRowsForm::OKClick()
{
    // The rows not chosen go whatever happens, so what is kept is exactly the chosen rows of the
    // paddocks and crops chosen in part.
    const auto dropUnchosen = qScopeGuard([this] {
        ExecuteWorkSQL(QStringLiteral("DELETE FROM %1 WHERE %2 AND (IsSelected <> True)").arg(FTable, FFilter));
        tbPickRecs->Close();
    });
    PostIfEditing(tbPickRecs);
    const auto count = [this](bool selectedOnly) {
        return GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2%3").arg(FTable, FFilter, selectedOnly ? QStringLiteral(" AND (IsSelected <> 0)") : QString()),
                               {}, 0, TavWorkDBName)
            .toInt();
    };
    // Choosing none and choosing all mean the same, so both clear every flag, and the cleanup then
    // leaves no records for this filter.
    const int chosen = count(true);
    if (chosen == 0 || chosen == count(false)) {
        ExecuteWorkSQL(QStringLiteral("UPDATE %1 SET IsSelected = False WHERE %2").arg(FTable, FFilter));
    } else if (WizardData.AreaList) {
        // A paddock or crop whose rows were all chosen, or none, keeps no stored selection: all rows.
        for (int a = 0; a < WizardData.AreaList->Count(); ++a) {
            const TAreaInfo* area = WizardData.AreaList->Items(a);
            // Areas with crop code # or @ are handled as whole paddocks, without regard to the
            // perennial crop.
            const bool whole = area->CropCode == QLatin1String("#") || area->CropCode == QLatin1String("@");
            const auto pairs = OpenQueryOn(TavWorkDBName,
                                           QStringLiteral("SELECT PdkID, PerennialID FROM %1 WHERE %2 AND (PdkID = :PdkID) GROUP BY PdkID, PerennialID")
                                               .arg(FTable, FFilter),
                                           {{"PdkID", area->PdkID}}, ooReRaise);
            QList<int> perennials;
            for (pairs->First(); !pairs->Eof(); pairs->Next())
                perennials << pairs->FieldByName("PerennialID")->AsInteger();
            // The 0 makes RowsOf and the update below leave out the PerennialID condition. An area
            // with its own PerennialID checks just that crop, or nothing if the table has no rows
            // of it; otherwise each crop found in the paddock is checked.
            if (whole)
                perennials = {0};
            else if (area->PerennialID > 0)
                perennials = perennials.contains(area->PerennialID) ? QList<int>{area->PerennialID} : QList<int>{};
            for (int perennial : perennials) {
                const TRowSelectionTotals all = RowsOf(area->PdkID, perennial, false);
                const TRowSelectionTotals selected = RowsOf(area->PdkID, perennial, true);
                // For example, with 4 of 10 rows chosen in one crop and 8 of 8 in another, the
                // first keeps its 4 flags and the second is cleared.
                if (all.Rows == 0 || selected.Rows == 0 || selected.Rows == all.Rows) {
                    QString sql = QStringLiteral("UPDATE %1 SET IsSelected = False WHERE %2 AND (PdkID = :PdkID)").arg(FTable, FFilter);
                    TSQLParams params{{"PdkID", area->PdkID}};
                    if (perennial > 0) {
                        sql += QStringLiteral(" AND (PerennialID = :PerennialID)");
                        params.push_back({"PerennialID", perennial});
                    }
                    ExecuteWorkSQL(sql, params);
                }
            }
        }
    }
    // The flags may just have been cleared, so the totals are taken again before they are handed
    // on.
    UpdateRowTotals();
    // A labourer's rows change his own record only; the job's worked areas belong to the job's
    // selection.
    if (!FLabourMode)
        ApplyRowAreasToWizardAreas();
}

// Passes the job's selection on to the wizard: the row and plant counts, then a worked area for
// each area in the list.
void TPickRowsForm::ApplyRowAreasToWizardAreas()
{
    WizardData.SelectedRowCount = FSelected.Rows;
    WizardData.SelectedPlantCount = FSelected.Plants;
    if (!WizardData.AreaList)
        return;
    for (int a = 0; a < WizardData.AreaList->Count(); ++a) {
        TAreaInfo* area = WizardData.AreaList->Items(a);
        const bool whole = area->CropCode == QLatin1String("#") || area->CropCode == QLatin1String("@");
        // Without a perennial crop there are no rows to measure by, so the area keeps its
        // WorkedArea.
        if (!whole && area->PerennialID <= 0)
            continue;
        const int perennial = whole ? 0 : area->PerennialID;
        TRowSelectionTotals rows = RowsOf(area->PdkID, perennial, true);
        // No flag set here means the area is worked in full, so all its rows are measured.
        if (rows.Rows == 0)
            rows = RowsOf(area->PdkID, perennial, false);
        const double limit = whole ? area->AArea : area->CroppedArea;
        double worked = rows.Area;
        // The worked area never exceeds a known limit. With a cropped area of 2.0, rows of 1.2
        // give 1.2, rows of 2.4 give 2.0 and rows without an area give 2.0. A limit of 0 counts as
        // unknown and leaves the measured area.
        if (worked <= 0 || (limit > 0 && worked > limit))
            worked = limit;
        area->WorkedArea = worked;
    }
    // Must follow the loop, since the totals depend on the worked areas set there.
    UpdateWizardAreaTotals();
}

void TPickRowsForm::TheGridCalcCellColors(TField* Field, bool Highlight, TColor& Color, TFont& Font)
{
    (void)Field;
    (void)Font;
    if (!tbPickRecs->Active() || tbPickRecs->IsEmpty())
        return;
    const bool selected = tbPickRecs->FieldByName("IsSelected")->AsBoolean();
    // A chosen row is darkened whether or not the cursor is on it, so the stored selection stays
    // distinct from the grid's own highlight. Both take precedence over the banding.
    if (selected || Highlight) {
        Color = selected ? DarkenColour(DarkenColour(clHighlight)) : clHighlight;
        return;
    }
    // Rows not chosen are banded by paddock and perennial crop.
    const QString pair = tbPickRecs->FieldByName("PdkID")->AsString() + QLatin1Char('|') + tbPickRecs->FieldByName("PerennialID")->AsString();
    if (FBands.value(pair, false))
        Color = RGB(230, 230, 255);
}

// Assigns each pair of paddock and crop a band for TheGridCalcCellColors to look up while drawing.
void TPickRowsForm::UpdateBands()
{
    FBands.clear();
    if (!tbPickRecs->Active())
        return;
    // The scan moves through the whole table, so the controls are held still and the bookmark puts
    // the user back on the same record.
    tbPickRecs->DisableControls();
    const auto enable = qScopeGuard([this] { tbPickRecs->EnableControls(); });
    const TBookmark mark = tbPickRecs->GetBookmark();
    bool band = true;
    for (tbPickRecs->First(); !tbPickRecs->Eof(); tbPickRecs->Next()) {
        const QString pair = tbPickRecs->FieldByName("PdkID")->AsString() + QLatin1Char('|') + tbPickRecs->FieldByName("PerennialID")->AsString();
        // A pair met again keeps its first band, which matters when sorting by row mixes the
        // areas. For pairs met as A, B, A, C, the bands are off for A, on for B and off for C.
        if (FBands.contains(pair))
            continue;
        // Each new pair takes the band opposite to the pair before it; the first is not banded.
        band = !band;
        FBands.insert(pair, band);
    }
    if (!mark.isEmpty())
        tbPickRecs->GotoBookmark(mark);
}

// Chooses rows for the job itself, so there is no work key or labourer. The results reach the
// caller through WizardData and JobRowRecs.
bool PickJobRows()
{
    TPickRowsForm form(nullptr);
    if (!form.Prepare(false, 0, 0, QString()))
        return false;
    if (form.ShowModal() != mrOk) {
        // The restore also removes the candidates added by LoadRows, and it needs the form still
        // alive for its table name and filter.
        form.RestoreSnapShot(form.TableName(), form.FilterText(), 0);
        return false;
    }
    return true;
}

// Chooses the rows one labourer worked. If he ends up with none chosen, Rows and Plants are the
// totals of all rows, in line with the tip on the form.
bool PickLabourRows(int WorkRecsKey, int LabrID, const QString& Caption, int& Rows, int& Plants)
{
    TPickRowsForm form(nullptr);
    if (!form.Prepare(true, WorkRecsKey, LabrID, Caption))
        return false;
    const bool ok = form.ShowModal() == mrOk;
    // Both outputs are filled after Cancel too, so the return value decides whether they count;
    // when Prepare fails they are left as they were.
    Rows = form.SelectedTotals().Rows;
    Plants = form.SelectedTotals().Plants;
    if (!ok) {
        form.RestoreSnapShot(form.TableName(), form.FilterText(), 0);
        return false;
    }
    return true;
}
