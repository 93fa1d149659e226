/*
 * Composes the SQL for livestock, supplier, project and budget pick lists and passes it to
 * FillObjectFromSQL, which runs it and fills the control. Veterinary treatments and feeds go
 * through FillConsumablesOf instead, which can drop records by their in-use field, and the produce
 * outline is built node by node. GetFeedingActivityID may also write a record. The option numbers
 * are each function's own and differ from TFillObjectOption, so they are translated before the
 * shared fill is called.
 */
#include "Shared/db/dbListsLivestock.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbLSBrowse.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// Fills a list box or data-aware combo with the consumables of the dataset, only those in use when
// asked and the dataset tells.
void FillConsumablesOf(TObject* control, TDataSet* ds, bool inUseOnly)
{
    // A null field means no filter: either every record was asked for or the dataset lacks the
    // column. Reading starts at the current record, so callers hand over a freshly opened dataset.
    const TField* inUse = inUseOnly ? ds->FindField("CurrentlyInUse") : nullptr;
    auto keep = [inUse] { return !inUse || inUse->AsBoolean(); };
    if (auto* listBox = dynamic_cast<TListBox*>(control)) {
        listBox->Items().BeginUpdate();
        const auto end = qScopeGuard([listBox] { listBox->Items().EndUpdate(); });
        listBox->Items().Clear();
        for (; !ds->Eof(); ds->Next())
            if (keep())
                listBox->Items().AddObject(ds->FieldByName("Consumable")->AsString(), IntToObj(ds->FieldByName("ConID")->AsInteger()));
    } else if (auto* combo = dynamic_cast<TwwDBComboBox*>(control)) {
        combo->Items().Clear();
        // Name and ConID go in as one text, so the combo must be mapped, and ApplyList follows
        // once the pairs are in. A control of another kind is left unfilled.
        combo->SetMapList(true);
        for (; !ds->Eof(); ds->Next())
            if (keep())
                combo->Items().Add(ds->FieldByName("Consumable")->AsString() + QLatin1Char('\t') + ds->FieldByName("ConID")->AsString());
        combo->ApplyList();
    }
}

TkxQuery* LivestockBrowseQuery(const char* name)
{
    TLSBrowse* browse = dynamic_cast<TLSBrowse*>(GlobalDataModule(QStringLiteral("TLSBrowse")));
    // The cast gives null for an absent module and for one of another type. FillVet and FillFeeds
    // call this outside GuardedFill, so the error reaches their caller instead of being shown.
    if (!browse)
        throw EAssertionFailed(QStringLiteral("The livestock browse module does not exist"));
    return browse->Query(QLatin1String(name));
}

} // namespace

void FillLSActivities(TObject* control, bool userDefinedOnly)
{
    QString sql = QStringLiteral("SELECT Activity, ActivityId FROM LS_Activity WHERE (ActivityID > 1) ")
                  + QStringLiteral(" AND (Activity <> \"Shearing\") AND (Activity <> \"Crutching\")");
    if (!WoolSystem())
        sql += QStringLiteral(" AND (Activity <> \"Mulesing\") ");
    if (userDefinedOnly)
        sql += QStringLiteral(" AND (UserDefined <> 0) ");
    sql += QStringLiteral(" ORDER BY Activity ");
    FillObjectFromSQL(control, sql, QStringLiteral("Activity"), QStringLiteral("ActivityID"), foMapped);
}

int GetFeedingActivityID()
{
    const auto release = qScopeGuard([] { ClearSQL(); });
    TkxQuery* q = FetchSQL(QStringLiteral("SELECT LS_Activity.* FROM LS_Activity WHERE Activity = ") + Quote(QStringLiteral("Feeding")), true);
    if (!q->IsEmpty())
        return q->FieldByName("ActivityID")->AsInteger();
    // Reached only while no Feeding record exists; a later call finds the one posted here. With
    // UserDefined false, FillLSActivities leaves it out when only the user's own activities are
    // wanted.
    const int id = GetNextPrimaryID();
    q->Append();
    q->FieldByName("ActivityID")->SetAsInteger(id);
    q->FieldByName("Activity")->SetAsString(QStringLiteral("Feeding"));
    q->FieldByName("TheDate")->SetAsDateTime(Date());
    q->FieldByName("UserDefined")->SetAsBoolean(false);
    q->Post();
    return id;
}

void FillVet(TObject* control, bool inUseOnly)
{
    TkxQuery* query = LivestockBrowseQuery("LS_VetTreatments");
    GuardedFill("FillVet", [&] {
        query->Close();
        query->Open();
        FillConsumablesOf(control, query, inUseOnly);
    });
}

void FillFeeds(TObject* control, bool inUseOnly)
{
    // Only the text comes from the browse module; it runs on the shared fetch query, so the
    // module's own query keeps its position, unlike in FillVet.
    const QString sql = LivestockBrowseQuery("LS_SuppFeeds")->Text();
    GuardedFill("FillFeeds", [&] {
        const auto release = qScopeGuard([] { ClearSQL(); });
        FillConsumablesOf(control, FetchSQL(sql), inUseOnly);
    });
}

void FillLivestockTypes(TComboBox* combo)
{
    // No order is asked for, so the types come as the database delivers them.
    FillObjectFromSQL(combo, QStringLiteral("SELECT TypeID, TypeName FROM LivestockTypes"), QStringLiteral("TypeName"), QStringLiteral("TypeID"),
                      foMapped);
}

void FillProduceItems(TCustomMultiOutline* outline)
{
    outline->Clear();
    // The union adds the heading as a row with a null ProduceID. The loop needs it ahead of the
    // produce rows, since a produce row read while top is 0 becomes a top-level node.
    const auto q = OpenQuery(QStringLiteral("SELECT %1 as Item, null as ProduceID UNION SELECT DISTINCT Item, ProduceID FROM LS_ProduceRegister ORDER BY 2")
                                 .arg(QStringLiteral("'Produce Item'")),
                             ooReRaise);
    int top = 0;
    for (; !q->Eof(); q->Next()) {
        const TField* produce = q->FieldByName("ProduceID");
        // Produce Item with null and then Skins with 4 give node 1 and its child node 2; Wool
        // follows as node 3, also under node 1. Once set, top is the last node or its ancestor, as
        // AppendOutlineNode requires.
        if (produce->IsNull() || produce->AsString().isEmpty())
            top = AppendOutlineNode(outline, 0, q->FieldByName("Item")->AsString(), nullptr);
        else
            AppendOutlineNode(outline, top, q->FieldByName("Item")->AsString(), IntToObj(produce->AsInteger()));
    }
    AppendOutlineNode(outline, top, QStringLiteral("Wool"), IntToObj(-1));
}

void FillLivestockSuppliers(TwwDBComboBox* combo, int supplierKinds, int options)
{
    // Bits above the lowest four are ignored, so a value of 16 counts as empty.
    if ((supplierKinds & 15) == 0)
        throw Exception(QStringLiteral("Lists.FillLivestockSuppliers() - ASupplierTypes empty!?"));
    // Each position matches a bit of TSupplierKind, so the two must keep the same order. A value
    // of 5 picks Is_Vendor and Is_Agent, joined by OR.
    static const char* const columns[] = {"Is_Vendor", "Is_Client", "Is_Agent", "Is_Carrier"};
    QStringList kinds;
    for (int kind = 0; kind < 4; ++kind)
        if (supplierKinds & (1 << kind))
            kinds << QStringLiteral(" (") + QLatin1String(columns[kind]) + QStringLiteral(" <> 0) ");
    const QString kindText = kinds.join(QStringLiteral(" OR "));
    if (kindText.isEmpty())
        throw Exception(QStringLiteral("Lists.FillLivestockSuppliers() - sSQLWhere empty!?"));
    // AND binds tighter than OR, so without the outer parentheses the current-only test would
    // apply just to the last kind.
    QString condition = QLatin1Char('(') + kindText + QLatin1Char(')');
    if (options & 1)
        condition += QStringLiteral(" AND (IsCurrent <> 0)");
    QString sql = QStringLiteral("SELECT DISTINCT Supplier, SupplierID FROM ContactsBrowse ");
    InsertSQLWhere(sql, condition);
    sql += QStringLiteral(" ORDER BY Supplier");
    FillObjectFromSQL(combo, sql, QStringLiteral("Supplier"), QStringLiteral("SupplierID"), foMapped);
}

namespace {
// The run's user ID, under which the user's farm filter of the clients is kept: 0 in every run.
constexpr int RunUserID = 0;
} // namespace

void FillProjects(TObject* control, int options)
{
    // Listing by code needs both the program's mode and option 8, and it narrows the list to
    // clients in the farm filter. Code is also selected on its own because a DISTINCT query can
    // sort only by what it selects.
    const bool byCode = ProjectCodeModeFlag && (options & 8);
    QString sql = byCode ? QStringLiteral("SELECT DISTINCT  Code + \" - \" + ProjectName AS ProjectName, ProjectID, Code FROM [ProjectClientPdks]   "
                                          "WHERE CLIENTID IN (SELECT DISTINCT ClientID FROM rptFarmFilter WHERE UserID = %1)")
                               .arg(RunUserID)
                         : QStringLiteral("SELECT ProjectName, ProjectID FROM Projects");
    if (options & 2)
        InsertSQLWhere(sql, QStringLiteral("IsCurrent <> 0"));
    sql += byCode ? QStringLiteral(" ORDER BY Code") : QStringLiteral(" ORDER BY ProjectName");
    FillObjectFromSQLMapped(control, sql, QStringLiteral("ProjectName"), QStringLiteral("ProjectID"), options & 16);
    // This has to follow the fill, which clears the control and sets the mode the entry must
    // match.
    if (options & 4)
        InsertLeadingItem(control, QStringLiteral("All %1").arg(QStringLiteral("Projects")));
}

void FillUserClientProjects(TObject* control, int firstSeason, int lastSeason, int options)
{
    // The start year must lie within the seasons, and the end year too unless it is missing: for
    // 2019 to 2021, a project of 2020 to 2021 is listed and one begun in 2018 is not. Grouping
    // leaves one row for a project shared by several clients.
    const QString sql = QStringLiteral(
                            "SELECT Projects.ProjectID, ProjectName + ' [' + Projects.Code + ']' AS ProjectName FROM \tProjects \t\tINNER JOIN "
                            "ClientProjects ON Projects.ProjectID = ClientProjects.ProjectID WHERE \tClientProjects.ClientID IN (SELECT DISTINCT "
                            "ClientID FROM rptFarmFilter WHERE UserID = %1) AND \tDATEPART(YEAR, StartDate) BETWEEN %2 AND %3 AND ( "
                            "\tDATEPART(YEAR, EndDate) BETWEEN %4 AND %5 \tOR \tDATEPART(YEAR, EndDate) IS NULL ) GROUP BY Projects.ProjectID, "
                            "Projects.ProjectName, Projects.Code ORDER BY Projects.ProjectName + Projects.Code ")
                            .arg(RunUserID)
                            .arg(firstSeason)
                            .arg(lastSeason)
                            .arg(firstSeason)
                            .arg(lastSeason);
    FillObjectFromSQLMapped(control, sql, QStringLiteral("ProjectName"), QStringLiteral("ProjectID"), options & 16);
}

void FillClientProjectsAtDate(TObject* control, int options, TDateTime date)
{
    const QString when = DateToSQLStr(false, date);
    // A project without an end date needs the second condition, since BETWEEN with a null bound is
    // never true. The start and end dates themselves count as running.
    const QString sql = QStringLiteral(
                            "SELECT Projects.ProjectID, ProjectName + ' [' + Projects.Code + ']' AS ProjectName FROM \tProjects \t\tINNER JOIN "
                            "ClientProjects ON Projects.ProjectID = ClientProjects.ProjectID WHERE \tClientProjects.ClientID = %1 AND \t((%2 "
                            "between StartDate AND EndDate) OR (%3 >= StartDate AND EndDate IS NULL)) GROUP BY Projects.ProjectID, "
                            "Projects.ProjectName, Projects.Code ORDER BY Projects.ProjectName + Projects.Code ")
                            .arg(CurrentClientID())
                            .arg(when, when);
    FillObjectFromSQLMapped(control, sql, QStringLiteral("ProjectName"), QStringLiteral("ProjectID"), options & 16);
    if (options & 1)
        InsertLeadingItem(control, QStringLiteral("N/A"));
}

void FillOtherCostItems(TwwDBComboBox* combo, int options)
{
    FillObjectFromSQLMapped(combo, QStringLiteral("SELECT OtherCostName, OtherCostID FROM OtherCostItems ORDER BY OtherCostName"),
                            QStringLiteral("OtherCostName"), QStringLiteral("OtherCostID"), options & 1);
}

void FillCategoryList(TObject* control, bool allCategories, int farmID)
{
    // Farm 0 stands for no farm and gives the full list. DISTINCT works on name and CatID
    // together, so a category comes once however many mobs of the farm have it.
    const QString sql =
        allCategories || farmID == 0
            ? QStringLiteral("SELECT Category, CatID FROM ls_categories ORDER BY Category")
            : QStringLiteral("SELECT DISTINCT(LS_Categories.Category), LS_Categories.CatID FROM ((LSPaddockList INNER JOIN LS_MobStats ON "
                             "LSPaddockList.PdkID = LS_MobStats.PdkID AND LSPaddockList.ClientID = LS_MobStats.ClientID)  INNER JOIN LS_MobsList ON "
                             "LS_MobStats.MobID = LS_MobsList.MobID) INNER JOIN LS_Categories ON LS_Categories.CatID = LS_MobsList.CatID WHERE "
                             "LSPaddockList.FarmID = %1 ORDER BY Category")
                  .arg(farmID);
    FillObjectFromSQLMapped(control, sql, QStringLiteral("Category"), QStringLiteral("CatID"), true);
}

void FillPBBudgets(TComboBox* combo)
{
    // A plain combo gets BudgetID as the attached key; foMapped matters to data-aware combos only.
    FillObjectFromSQL(combo, QStringLiteral("SELECT BudgetID, BudgetName FROM PB_Budgets ORDER BY BudgetName"), QStringLiteral("BudgetName"),
                      QStringLiteral("BudgetID"), foMapped);
}
