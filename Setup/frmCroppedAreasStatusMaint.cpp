/*
 * Lets the user tick which of a season's crop areas are current. FillWorkTable copies the sown and
 * the perennial areas into CropStatsWork under one user ID, OpenGrid shows those rows through a
 * live query, and PostChanges turns each row into an UPDATE of the crop statistics. Until OK is
 * pressed a tick changes only the work row, so Cancel leaves the statistics as they were. In
 * budget mode both the reading and the writing go to CropStats_Budget, limited to the budget in
 * PABRState. ShowCroppedAreasStatus runs the steps in the order they need: construct, fill, open,
 * show.
 */
#include "Setup/frmCroppedAreasStatusMaint.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/Seasons.h"
#include "Setup/PdkSetup.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// Stands in the same order as the target list in FillWorkTable, so a new column has to go into
// both at the same place. The text ends in a comma because each statement adds its own TheDate as
// the last column.
const QString ColumnList = QStringLiteral(
    "SELECT CropStats.ClientID, %UserID% AS UserID, CropStats.PdkID, CropStats.Year, CropStats.CropCode, CropStats.CropId, CropStats.VarietyId, "
    "CropStats.PerennialID, CropStats.Area, CropStats.IsActive, CropStats.MapID, CropStats.URI, CropStats.GUID, CropStats.RemoteGUID, "
    "CropStats.ServerGUID, PdkStats.Pdk, Farms.Farm, CropNames.CropName, CropVarieties.Variety, ");

// These are inner joins, so an area whose paddock, farm, crop or variety record is missing does
// not appear in the grid. The variety is matched on crop and variety ID together.
const QString Joins = QStringLiteral(
    "((((CropStats INNER JOIN PdkStats ON CropStats.PdkID = PdkStats.PdkID) INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID) INNER JOIN CropNames "
    "ON CropStats.CropId = CropNames.CropID) INNER JOIN CropVarieties ON (CropStats.CropId = CropVarieties.CropID) AND (CropStats.VarietyId = "
    "CropVarieties.VarietyID) AND (CropNames.CropID = CropVarieties.CropID))");

// The sown crops of the season: the areas whose sowing record is the main crop.
const QString SownCropsSQL = ColumnList + QStringLiteral("CropRecs.TheDate") + QStringLiteral("\nFROM ") + Joins
                             + QStringLiteral(" INNER JOIN CropRecs ON (CropStats.Year = CropRecs.Year) AND (CropStats.CropCode = CropRecs.CropCode) "
                                              "AND (CropStats.PdkID = CropRecs.PdkID) AND (CropStats.ClientID = CropRecs.ClientID)")
                             + QStringLiteral("\n%IN%\n")
                             + QStringLiteral("WHERE (CropRecs.MainCrop IS NOT NULL) AND (CropRecs.MainCrop <> 0) AND ((CropStats.PerennialID IS NULL) OR "
                                              "(CropStats.PerennialID <= 0)) AND (CropStats.ClientID = %ClientID%) AND (CropRecs.ClientID = "
                                              "%ClientID%) AND (CropStats.[Year] = %Year%) AND (CropRecs.PABRID = %PABRID%) AND (PdkStats.IsCurrent "
                                              "IS NOT NULL) AND (PdkStats.IsCurrent <> 0)");

// The perennial crops of the season.
const QString PerennialCropsSQL = ColumnList + QStringLiteral("Null AS TheDate") + QStringLiteral("\nFROM ") + Joins + QStringLiteral("\n%IN%\n")
                                  + QStringLiteral("WHERE (CropStats.ClientID = %ClientID%) AND (CropStats.[Year] = %Year%) AND (CropStats.PerennialID IS "
                                                   "NOT NULL) AND (CropStats.PerennialID > 0) AND (PdkStats.IsCurrent IS NOT NULL) AND "
                                                   "(PdkStats.IsCurrent <> 0)");

// Columns is an ORDER BY list whose parts must be separated by exactly a comma and one space,
// because OpenGrid splits it there.
struct TSortItem {
    const char* Caption;
    const char* Columns;
};
// The position of an entry is its menu tag and also the number saved as CropStatusSortIndex, so
// moving entries would change what a saved setting means. Each list ends in Farm, Pdk and CropCode
// to give equal rows a steady order.
const TSortItem SortOrders[] = {
    {"Farm, Paddock and Code", "Farm, Pdk, CropCode"},
    {"Crop and Variety", "CropName, Variety, Farm, Pdk, CropCode"},
    {"Planting Date", "TheDate, Farm, Pdk, CropCode"},
    {"Area", "Area, Farm, Pdk, CropCode"},
    {"Current", "IsActive DESC, Farm, Pdk, CropCode"},
};

bool BudgetMode()
{
    return InBudgetMode();
}

} // namespace

// Builds the controls but loads no areas. FillWorkTable and OpenGrid come afterwards, because they
// depend on the user ID and the checked sort item set at the end of this constructor.
TfrmCroppedAreasStatusMaint::TfrmCroppedAreasStatusMaint(const QString& season, TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("frmCroppedAreasStatusMaint")), FSeason(season)
{
    SetCaption(QStringLiteral("Cropped Areas Status Maintenance"));
    SetDialogLook(*this, 640, 400);
    SetBorderStyle(bsSizeable);
    SetConstraints(TSizeConstraints{300, 230, 0, 0});
    // The dialog keeps its size and place between runs.
    auto* global = new TkxGlobalForm(this);
    global->SetFormOptions(TkxFormOptions{foSaveFormDimensions, foLoadFormDimensions});
    lbNote = new TLabel(this, QStringLiteral("lbNote"),
                        QStringLiteral("Please Note : This facility is typically used where more than one crop has been planted in a Paddock for the "
                                       "Season. Only Cropped Areas marked as \"Current\" will be displayed in the Area Selection screen."));
    lbNote->SetBounds(8, 8, 624, 32);
    lbNote->SetWordWrap(true);
    lbNote->SetAnchors(akLeft | akTop | akRight);
    auto* title = new TLabel(this, QStringLiteral("lbTitle"), QStringLiteral("%1 Cropped Areas").arg(season));
    title->SetBounds(8, 44, 300, 16);
    grdAreas = new TDBGrid(this, QStringLiteral("grdAreas"));
    grdAreas->SetBounds(8, 64, 624, 290);
    grdAreas->SetAnchors(akLeft | akTop | akRight | akBottom);
    FSource = new TDataSource(this);
    grdAreas->SetDataSource(FSource);
    pmSort = new TPopupMenu(this, QStringLiteral("pmSort"));
    for (int tag = 0; tag < int(std::size(SortOrders)); ++tag) {
        auto* item = new TMenuItem(this, QStringLiteral("miSort%1").arg(tag), QString::fromLatin1(SortOrders[tag].Caption));
        item->SetTag(tag);
        item->SetRadioItem(true);
        // The tag is captured by value, since the loop variable no longer exists when the item is
        // clicked.
        item->OnClick = [this, tag](TObject*) { SortByClick(tag); };
        pmSort->Items()->Add(item);
        SortItems << item;
    }
    btSortBy = new TButton(this, QStringLiteral("btSortBy"), QStringLiteral("&Sort By"));
    btSortBy->SetBounds(8, 366, 84, 25);
    btSortBy->SetAnchors(akLeft | akBottom);
    btSortBy->OnClick = [this](TObject*) { PopupMenuBelow(pmSort, btSortBy); };
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(464, 366, 80, 25);
    btOK->SetAnchors(akRight | akBottom);
    // The modal result is set only after the writes succeed; after a failed write the dialog stays
    // open with the ticks still in the grid.
    btOK->OnClick = [this](TObject*) {
        if (PostChanges())
            SetModalResult(mrOk);
    };
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(552, 366, 80, 25);
    btCancel->SetAnchors(akRight | akBottom);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    DoCreate();

    InitFilterUserID(true);
    // Kept in a field so that the fill, the grid query and the final delete all address the same
    // work rows.
    FUserID = FilterUserID();
    // A saved number that matches no tag, such as 9, leaves every item unchecked, and CheckedSort
    // then falls back to 0.
    const int sort = GetConfigInteger(clUser, QStringLiteral("CropStatusSortIndex"), 0);
    for (TMenuItem* item : SortItems)
        item->SetChecked(item->Tag() == sort);
}

TfrmCroppedAreasStatusMaint::~TfrmCroppedAreasStatusMaint()
{
    // The work rows live only while the dialog is open.
    Areas.reset();
    // The live query is closed first, so the rows are not deleted underneath an open dataset. Work
    // rows of other user IDs are left alone.
    ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM CropStatsWork WHERE UserID = %1").arg(FUserID));
}

// The result can index SortOrders directly: the tags were numbered from that array, and 0 is
// returned when nothing is checked.
int TfrmCroppedAreasStatusMaint::CheckedSort() const
{
    for (TMenuItem* item : SortItems)
        if (item->Checked())
            return item->Tag();
    return 0;
}

// Stops at the first statement that fails. Rows already copied by then stay in the work table
// until the next fill or the destructor removes them.
bool TfrmCroppedAreasStatusMaint::FillWorkTable()
{
    // Clears rows left under this user ID, which would otherwise be listed together with the new
    // ones.
    ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM CropStatsWork WHERE UserID = %1").arg(FUserID));
    // Outside budget mode the sowing records are looked up with PABRID 0.
    const int budget = BudgetMode() ? PABRState.PABRID : 0;
    const struct {
        const QString& SQL;
        const char* Context;
    } statements[] = {{SownCropsSQL, "TfrmCroppedAreasStatusMaint.RefreshGrid() - Crops"},
                      {PerennialCropsSQL, "TfrmCroppedAreasStatusMaint.RefreshGrid() - Perennials"}};
    // No area can come from both statements: the first takes a PerennialID that is null or at most
    // 0, the second one above 0.
    for (const auto& s : statements) {
        QString sql = s.SQL;
        sql.replace(QStringLiteral("%UserID%"), QString::number(FUserID));
        sql.replace(QStringLiteral("%ClientID%"), QString::number(CurrentClientID()));
        sql.replace(QStringLiteral("%Year%"), Quote(FSeason));
        sql.replace(QStringLiteral("%PABRID%"), QString::number(budget));
        if (BudgetMode()) {
            // The condition is written with the name CropStats and must be added before the table
            // is replaced, so that it is renamed along with the rest. It is the only budget limit
            // on the perennial statement, which has no %PABRID%.
            InsertSQLWhere(sql, QStringLiteral("CropStats.BudgetID = %1").arg(budget));
            ReplaceTableInSQL(sql, QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget"));
        }
        try {
            // Read where the dataset is (the work file cannot name a dataset on the server).
            InsertIntoWorkFromDataset(QStringLiteral("CropStatsWork"),
                                      QStringLiteral("ClientID, UserID, PdkID, [Year], CropCode, CropID, VarietyID, PerennialID, Area, IsActive, "
                                                     "MapID, URI, [GUID], RemoteGUID, ServerGUID, Pdk, Farm, CropName, Variety, TheDate"),
                                      sql);
        } catch (const EAbort&) {
            // Passed on before the general handler, so that an abort is not reported as a failed
            // statement.
            throw;
        } catch (const std::exception& e) {
            // The statement with its values filled in is added to the message, to show exactly
            // what was run.
            ShowError(Exception(QString::fromUtf8(e.what()) + QStringLiteral("\n\n") + sql), QString::fromLatin1(s.Context));
            return false;
        }
    }
    return true;
}

// Runs again for each change of sort order, so it rebuilds the query, the code's display text and
// the columns from scratch.
void TfrmCroppedAreasStatusMaint::OpenGrid()
{
    const QStringList columns = QString::fromLatin1(SortOrders[CheckedSort()].Columns).split(QStringLiteral(", "));
    QString sql = QStringLiteral("SELECT * FROM CropStatsWork WHERE UserID = %1").arg(FUserID) + QStringLiteral(" ORDER BY");
    // Sort item 3, for example, gives " ORDER BY Area, Farm, Pdk, CropCode": the first column gets
    // only a space in front, the later ones a comma and a space.
    for (int i = 0; i < columns.size(); ++i)
        sql += (i ? QStringLiteral(",") : QString()) + QLatin1Char(' ') + columns[i];
    // The source lets go of the old query before the assignment to Areas destroys it.
    FSource->SetDataSet(nullptr);
    Areas = OpenWorkQueryEx(sql, ooLive | ooReRaise);
    // The code of a perennial crop's area is marked " [P]".
    Areas->FieldByName("CropCode")->OnGetText = [](TField* f, QString& text, bool) {
        // Only the displayed text changes. A code "W1" with PerennialID 4 shows as "W1 [P]", while
        // AsString still gives "W1", which PostChanges needs to find the row.
        text = f->AsString();
        const TField* perennial = f->DataSet()->FieldByName("PerennialID");
        if (!perennial->IsNull() && perennial->AsInteger() > 0)
            text += QStringLiteral(" [") + QStringLiteral("P") + QStringLiteral("]");
    };
    FSource->SetDataSet(Areas.get());
    grdAreas->Columns().Clear();
    auto column = [this](const char* field, const QString& title) {
        TColumn* c = grdAreas->Columns().Add(QString::fromLatin1(field));
        c->SetTitle(title);
        c->SetReadOnly(true);
        return c;
    };
    column("Farm", CapitalisedTerm(FarmTerm));
    column("Pdk", CapitalisedTerm(PaddockTerm));
    column("CropName", QStringLiteral("Crop"));
    column("Variety", QStringLiteral("Variety"));
    column("CropCode", QStringLiteral("Code"));
    column("TheDate", QStringLiteral("Planting~Date"));
    column("Area", QStringLiteral("Area"));
    TColumn* current = column("IsActive", QStringLiteral("Current?"));
    // The tick is the one column that can be edited; the helper above makes columns read-only.
    current->SetReadOnly(false);
    current->SetCheckBox();
    grdAreas->SetEnabled(!Areas->IsEmpty());
    if (current->Field())
        grdAreas->SetSelectedField(current->Field());
}

void TfrmCroppedAreasStatusMaint::SortByClick(int tag)
{
    // The check marks are moved first because OpenGrid takes its order from them.
    for (TMenuItem* item : SortItems)
        item->SetChecked(item->Tag() == tag);
    // A tick still being edited is posted now, as OpenGrid replaces the dataset and would lose it.
    if (Areas)
        PostIfEditing(Areas.get());
    OpenGrid();
}

bool TfrmCroppedAreasStatusMaint::PostChanges()
{
    // Areas is null when filling failed and the grid was never opened; there is then nothing to
    // write and OK may close the dialog.
    if (!Areas || Areas->IsEmpty())
        return true;
    PostIfEditing(Areas.get());
    PushBusyCursor();
    // The guards restore the cursor and the grid on every way out, including a rethrown abort.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // The loop walks the same dataset that the grid shows, so the user's row is remembered and the
    // controls are held still meanwhile.
    const TBookmark mark = Areas->GetBookmark();
    Areas->DisableControls();
    const auto enable = qScopeGuard([this] { Areas->EnableControls(); });
    const bool budget = BudgetMode();
    try {
        // Every row is written, whether or not its tick was changed.
        for (Areas->First(); !Areas->Eof(); Areas->Next()) {
            // Chooses the last part of the key: 7 asks for that perennial crop, while null or 0
            // asks for a row without one.
            const int perennial = Areas->FieldByName("PerennialID")->AsInteger();
            QString sql = QStringLiteral("UPDATE CropStats ")
                          + (Areas->FieldByName("IsActive")->AsBoolean() ? QStringLiteral("SET IsActive = True") : QStringLiteral("SET IsActive = False"))
                          + QStringLiteral(" WHERE (ClientID ") + EqualsIntOrIsNull(Areas->FieldByName("ClientID")->AsInteger())
                          + QStringLiteral(") AND (PdkID ") + EqualsIntOrIsNull(Areas->FieldByName("PdkID")->AsInteger())
                          + QStringLiteral(") AND ([Year] ") + EqualsTextOrIsNull(Areas->FieldByName("Year")->AsString())
                          + QStringLiteral(") AND (CropCode ") + EqualsTextOrIsNull(Areas->FieldByName("CropCode")->AsString())
                          // A sown crop's area carries no perennial crop: empty or 0.
                          + (perennial > 0 ? QStringLiteral(") AND (PerennialID ") + EqualsIntOrIsNull(perennial) + QStringLiteral(")")
                                           : QStringLiteral(") AND ((PerennialID IS NULL) OR (PerennialID <= 0))"));
            // Uses the same budget number and table as FillWorkTable, so the ticks go back to the
            // rows they were read from.
            if (budget) {
                sql += QStringLiteral(" AND (BudgetID ") + EqualsIntOrIsNull(PABRState.PABRID) + QStringLiteral(")");
                ReplaceTableInSQL(sql, QStringLiteral("CropStats"), QStringLiteral("CropStats_Budget"));
            }
            ExecuteSQL(sql);
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmCroppedAreasStatusMaint.PostChanges()"));
        return false;
    }
    // A failed write returns before this point, which leaves the grid on the row concerned.
    if (Areas->BookmarkValid(mark))
        Areas->GotoBookmark(mark);
    // The sort order is remembered only after a successful write, not on Cancel.
    SetConfigInteger(clUser, QStringLiteral("CropStatusSortIndex"), CheckedSort());
    return true;
}

bool ShowCroppedAreasStatus(const QString& season)
{
    const QString theSeason = season.isEmpty() ? QString::number(CalculateSeason(Date())) : season;
    TfrmCroppedAreasStatusMaint form(theSeason);
    // The dialog is shown even when filling failed, but then without rows.
    if (form.FillWorkTable())
        form.OpenGrid();
    return form.ShowModal() == mrOk;
}
