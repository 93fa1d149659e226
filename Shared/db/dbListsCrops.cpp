/*
 * Builds the SQL for each pick list and hands it to shared fill helpers with the name of the
 * column to show and, as a rule, the column whose ID the entry carries. Callers pass option bits
 * and a crop ID, which become WHERE conditions or choose between whole statements. Routines that
 * read rows themselves, or that raise errors for a wrong control, do their work inside GuardedFill
 * and release the query or dataset through a scope guard. The meaning of special crop IDs such as
 * 0 and -1 differs from one routine to the next, so check the branch before passing one.
 */
#include "Shared/db/dbListsCrops.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// Stands for the test kind's word in the test-item statements ("Leaf" for LeafTest and LeafRecsDet).
const QString TestTablePrefix = QStringLiteral("%TableNamePrefix%");

// In viticulture-only mode each crop ID, including -1 for "all", turns into -999. Growth stages
// and harvest classes go through here; the other lists use the crop ID as passed.
int ViticultureCrop(int CropID)
{
    return ProgramFlags.ViticultureOnlyFlag ? -999 : CropID;
}

} // namespace

void FillCropNames(TObject* control, int options)
{
    QString sql = QStringLiteral("SELECT Cropname, CropID FROM CropNames ");
    if (options & 1)
        sql += QStringLiteral(" WHERE CropID <> ") + QStringLiteral("-999");
    sql += QStringLiteral(" ORDER BY CropName");
    FillObjectFromSQL(control, sql, QStringLiteral("CropName"), QStringLiteral("CropID"), foMapped);
}

// Only 0 means every crop here. A CropID of -1 is not special and gives the condition CropID = -1.
void FillVarieties(TObject* control, int CropID, int options)
{
    QString sql = QStringLiteral("SELECT Variety, VarietyID FROM CropVarieties");
    if (CropID != 0)
        sql += QStringLiteral(" WHERE (CropID = %1)").arg(CropID);
    // The keyword depends on whether the crop condition has already opened the WHERE clause: crop
    // 5 with option 1 gives "WHERE (CropID = 5) AND (Iscurrent <> 0)", while crop 0 starts its own
    // WHERE.
    if (options & 1)
        sql += CropID != 0 ? QStringLiteral(" AND (Iscurrent <> 0)") : QStringLiteral(" WHERE (Iscurrent <> 0)");
    FillObjectFromSQL(control, sql, QStringLiteral("Variety"), QStringLiteral("VarietyID"), foMapped);
}

void FillGrowthStages(TObject* control, int CropID)
{
    const bool viticulture = ProgramFlags.ViticultureOnlyFlag;
    // This must come before the test for -1 below. In viticulture mode -1 has become -999 by then,
    // so the joined statement is used and the list stays limited to the master crop.
    CropID = ViticultureCrop(CropID);
    // The + binds tighter than the ?:, so the crop number is appended to the joined statement
    // only. Both texts hold a marker in the column list that has to be replaced before the
    // statement runs.
    QString sql = CropID == -1 ? QStringLiteral("SELECT DISTINCTROW GrowthID, Stage %TendroGrowStageID% FROM GrowthStagesMaster ")
                               : QStringLiteral("SELECT GrowthStagesMaster.GrowthID, GrowthStagesMaster.Stage %TendroGrowStageID% FROM GrowthStages "
                                                "INNER JOIN GrowthStagesMaster ON GrowthStages.GrowthID = GrowthStagesMaster.GrowthID WHERE CropID = ")
                                     + QString::number(CropID);
    sql.replace(QStringLiteral("%TendroGrowStageID%"), viticulture ? QStringLiteral(", GrowthStagesMaster.TendroGrowthStageID") : QString());
    SetSQLSortOrder(sql, QStringLiteral("Stage"), QStringLiteral("A"));
    if (viticulture) {
        // In this mode the statement already ends its WHERE with CropID = -999, and a sort order
        // has been set, so the extra condition goes in through the helper instead of being
        // appended to the text.
        InsertSQLWhere(sql, QStringLiteral("TendroGrowthStageID > 0"));
        SetSQLSortOrder(sql, QString(), QString());
        SetSQLSortOrder(sql, QStringLiteral("TendroGrowthStageID"), QStringLiteral("A"));
    }
    FillObjectFromSQL(control, sql, QStringLiteral("Stage"), QStringLiteral("GrowthID"), foMapped);
}

void FillPestStages(TObject* control, int options)
{
    QString sql = QStringLiteral("SELECT PestStage, PestStageID FROM PestStages");
    if (options & 1)
        sql += QStringLiteral(" WHERE (IsCurrent <> 0)");
    FillObjectFromSQLMapped(control, sql, QStringLiteral("PestStage"), QStringLiteral("PestStageID"), options & 2);
}

void FillTargetsList(TObject* control, const QString& chemType, int CropID)
{
    // Trimming and upper-casing let " h " pass as "H". The length test is needed beside
    // contains(), which is also true for an empty string and for runs of letters such as "FI".
    const QString type = chemType.trimmed().toUpper();
    if (type.size() != 1 || !QStringLiteral("FIHTG").contains(type))
        throw Exception(QStringLiteral("Targets are only applicable to Fungicides, Insecticides, Herbicides, Attractants and Organics"));
    // The type check above stands outside GuardedFill, so its exception goes straight to the
    // caller.
    GuardedFill("FillTargetsList", [&] {
        QString sql;
        // Herbicides ignore the crop. The four other letters share the two branches below and get
        // the same targets; with a crop given, the PestList rows decide what appears and ItemType
        // is not tested.
        if (type == QLatin1String("H"))
            sql = QStringLiteral("SELECT ItemID,ItemName FROM TargetsList WHERE ItemType = 2");
        else if (CropID == -1)
            sql = QStringLiteral("SELECT ItemID,ItemName FROM TargetsList WHERE ItemType <= 1");
        else
            sql = QStringLiteral("SELECT TargetsList.ItemID,TargetsList.ItemName FROM PestList INNER JOIN TargetsList ON PestList.PestID=TargetsList.ItemID "
                                 "WHERE PestList.CropID = ")
                  + QString::number(CropID);
        FillObjectFromSQL(control, sql, QStringLiteral("ItemName"), QStringLiteral("ItemID"), foMapped);
    });
}

// Unlike the crop branch of FillTargetsList, this keeps ItemType 1 only. The inner join leaves out
// PestList rows that have no matching target.
void FillCropPests(TListBox* listBox, int CropID)
{
    FillObjectFromSQL(listBox,
                      QStringLiteral("SELECT  PestList.*, TargetsList.ItemID, TargetsList.ItemName, TargetsList.CACode, TargetsList.ShortName FROM "
                                     "PestList INNER JOIN TargetsList ON PestList.PestID = TargetsList.ItemID WHERE (ItemType=1) and (CropID = ")
                          + QString::number(CropID) + QLatin1Char(')'),
                      QStringLiteral("ItemName"), QStringLiteral("PestID"), foMapped);
}

void FillPastList(TObject* control)
{
    GuardedFill("FillPastList", [&] {
        // The guard runs on every way out of the lambda, including the exception for an
        // unsupported control, which is raised after the query has been fetched.
        const auto release = qScopeGuard([] { ClearSQL(); });
        TkxQuery* q = FetchSQL(QStringLiteral("SELECT ItemName, ItemID FROM TargetsList WHERE ItemType = ") + QStringLiteral("2")
                               + QStringLiteral(" ORDER BY ItemName"));
        // The two controls keep the ID differently: a list box holds it as the entry's object, a
        // mapped combo box as text after a tab, so an item "Thistle" with ID 12 is added as
        // "Thistle", tab, "12".
        if (auto* listBox = dynamic_cast<TListBox*>(control)) {
            listBox->Items().Clear();
            for (; !q->Eof(); q->Next())
                listBox->Items().AddObject(q->FieldByName("ItemName")->AsString(), IntToObj(q->FieldByName("ItemID")->AsInteger()));
        } else if (auto* combo = dynamic_cast<TwwDBComboBox*>(control)) {
            ClearList(combo, false, false);
            combo->SetMapList(true);
            for (; !q->Eof(); q->Next())
                combo->Items().Add(q->FieldByName("ItemName")->AsString() + QLatin1Char('\t') + q->FieldByName("ItemID")->AsString());
            combo->ApplyList();
        } else {
            throw EBadParam(QString());
        }
    });
}

// Each case sets both the statement and the column to show, since that name also serves the ORDER
// BY added after the switch. The crop flag has an effect for kinds 0, 2 and 3 only.
void FillCMonItems(TObject* control, int kind, int CropID, int flags)
{
    const bool byCrop = flags & 1;
    QString sql, name;
    switch (kind) {
    case 1:
        sql = QStringLiteral("SELECT ItemID, ItemName FROM TargetsList WHERE (ItemType = ") + QStringLiteral("2") + QLatin1Char(')');
        name = QStringLiteral("ItemName");
        break;
    case 2:
        // With the crop flag set, a CropID of -1 still means the pests of all crops. The other
        // statement renames Item to ItemName so that both branches can share one display column.
        if (!byCrop || CropID == -1)
            sql = QStringLiteral("SELECT ItemID, ItemName FROM TargetsList WHERE (ItemType = ") + QStringLiteral("1") + QLatin1Char(')');
        else
            sql = QStringLiteral("SELECT  ItemID, Item AS [ItemName] FROM CropPestItems WHERE (CropID = %1 )").arg(CropID);
        name = QStringLiteral("ItemName");
        break;
    case 4:
        sql = QStringLiteral("SELECT ItemID, ItemName FROM ContaminantsView");
        name = QStringLiteral("ItemName");
        break;
    case 0:
    case 3: {
        // ItemID exists in both joined tables, so the condition has to name the table.
        const QString key = byCrop ? QStringLiteral("CMonItems.ItemID") : QStringLiteral("CMonItemsMaster.ItemID");
        sql = byCrop ? QStringLiteral("SELECT CMonItemsMaster.ItemID, CMonItemsMaster.Item FROM CMonItems INNER JOIN CMonItemsMaster ON "
                                      "CMonItems.ItemID = CMonItemsMaster.ItemID")
                     : QStringLiteral("SELECT ItemID, Item FROM CMonItemsMaster");
        // The sign of the ID separates the two kinds: 7 belongs to kind 0, -7 to kind 3, and 0 to
        // neither.
        sql += QStringLiteral(" WHERE (") + key + (kind == 0 ? QStringLiteral(" > 0) ") : QStringLiteral(" < 0) "));
        if (byCrop && CropID != -1)
            sql += QStringLiteral(" AND (CropID = %1)").arg(CropID);
        name = QStringLiteral("Item");
        break;
    }
    // The control is left as it was, not emptied.
    default: return; // no list of that kind
    }
    sql += QStringLiteral(" ORDER BY ") + name;
    FillObjectFromSQLMapped(control, sql, name, QStringLiteral("ItemID"), flags & 2);
}

void FillNutr(TObject* control)
{
    GuardedFill("FillNutr", [&] {
        TDataSet* nutrients = ::Lists()->DataSet(QStringLiteral("MasterNutrients"));
        // The dataset comes from the shared lists module and is not owned here, so it is closed,
        // not deleted, on both the list and the grid route.
        const auto close = qScopeGuard([nutrients] { nutrients->Close(); });
        const TListKind kind = ListKind(control);
        if (kind == TListKind::ListBox || IsComboKind(kind)) {
            FillObject(control, nutrients, QStringLiteral("Nutrient"), QStringLiteral("NutrientID"), foMapped);
            return;
        }
        auto* grid = dynamic_cast<TkxCellGrid*>(control);
        if (!grid)
            throw EBadParam(QString());
        nutrients->Open();
        nutrients->First();
        int row = 1;
        // Without fixed rows the data starts in row 0; otherwise row 0 holds the heading and data
        // starts in row 1. The grid then grows a row at a time, so three nutrients below a heading
        // end with a row count of 4.
        if (grid->FixedRows() == 0) {
            grid->SetRowCount(1);
            grid->SetCells(0, 0, QString());
            row = 0;
        } else {
            grid->SetRowCount(2);
            grid->SetCells(0, 0, QStringLiteral("Nutrient"));
        }
        for (; !nutrients->Eof(); nutrients->Next(), ++row) {
            if (row >= grid->RowCount())
                grid->SetRowCount(row + 1);
            grid->SetCells(0, row, nutrients->FieldByName("Nutrient")->AsString());
            grid->SetObjects(0, row, IntToObj(nutrients->FieldByName("NutrientID")->AsInteger()));
        }
    });
}

// Builds one SELECT per requested kind from a common pattern and joins them with UNION, which also
// merges identical rows. Flag 8 is handled first and ignores all other flags.
void FillTestItems(TListBox* listBox, int flags)
{
    if (flags & 8) {
        FillObjectFromSQL(listBox, QStringLiteral("SELECT Nutrient, UserPick FROM MasterNutrients WHERE (UserPick > 0) ORDER BY UserPick"),
                          QStringLiteral("Nutrient"), QString(), foMapped);
        return;
    }
    // Drops the two recorded modes and forces the picked mode: flags 259 (1, 2 and 256) become
    // 1027, which lists the picked leaf and soil tests.
    if (!EditionFlags.SqlServerEdition)
        flags = (flags & ~(256 | 512)) | 1024;
    static const struct {
        int bit;
        const char* word;
    } kinds[] = {{1, "Leaf"}, {2, "Soil"}, {4, "Sap"}, {16, "Water"}, {32, "Bud"}, {64, "Virus"}, {128, "Salt"}};
    QString pattern;
    QString order;
    // When several mode bits are set, 256 wins over 512, and 512 over 1024. The arg() calls fill
    // only %1; the table marker survives them because no digit follows its percent sign.
    if (flags & 256) {
        // The clients in the user's farm filter are those of the run's user, whose ID is 0 in every run.
        pattern = QStringLiteral("SELECT DISTINCT %TableNamePrefix%Test.ID, %TableNamePrefix%Test.LongName FROM %TableNamePrefix%Test INNER JOIN "
                                 "%TableNamePrefix%RecsDet ON %TableNamePrefix%Test.ID = %TableNamePrefix%RecsDet.ID WHERE "
                                 "(%TableNamePrefix%RecsDet.ClientID IN (SELECT DISTINCT ClientID FROM rptFarmFilter WHERE (UserID = %1)))")
                      .arg(0);
        order = QStringLiteral("ORDER BY LongName");
    } else if (flags & 512) {
        pattern = QStringLiteral("SELECT DISTINCT %TableNamePrefix%Test.ID, %TableNamePrefix%Test.LongName FROM %TableNamePrefix%Test INNER JOIN "
                                 "%TableNamePrefix%RecsDet ON %TableNamePrefix%Test.ID = %TableNamePrefix%RecsDet.ID WHERE "
                                 "(%TableNamePrefix%RecsDet.ClientID = %1)")
                      .arg(CurrentClientID());
        order = QStringLiteral("ORDER BY LongName");
    } else if (flags & 1024) {
        // UserPick is selected though it is not shown, because the ORDER BY of a UNION can sort
        // only by columns in the result.
        pattern = QStringLiteral("SELECT LongName, [ID], UserPick FROM ") + TestTablePrefix + QStringLiteral("Test WHERE (UserPick > 0)");
        order = QStringLiteral("ORDER BY UserPick");
    } else {
        return; // no mode asked
    }
    QStringList selects;
    // replace() changes the string it is called on, so each kind works on a fresh copy of the
    // pattern.
    for (const auto& kind : kinds)
        if (flags & kind.bit)
            selects << QString(pattern).replace(TestTablePrefix, QLatin1String(kind.word));
    // A mode without any kind leaves the list box untouched.
    if (selects.isEmpty())
        return;
    // The sort order is added once, after the last SELECT, and applies to the whole union.
    FillObjectFromSQL(listBox, selects.join(QStringLiteral(" UNION ")) + QLatin1Char(' ') + order, QStringLiteral("LongName"), QStringLiteral("ID"),
                      foMapped);
}

// In viticulture-only mode the entries carry -999, not the crop ID that was passed in.
void FillHarvestClasses(TObject* control, int CropID, int options)
{
    QString sql = QStringLiteral("SELECT Class, CropID FROM HarvestClasses WHERE (CropID =") + QString::number(ViticultureCrop(CropID)) + QLatin1Char(')');
    if (options & 1)
        sql += QStringLiteral(" AND (IsCurrent <> 0)");
    sql += QStringLiteral(" ORDER BY Class");
    FillObjectFromSQL(control, sql, QStringLiteral("Class"), QStringLiteral("CropID"), foMapped);
}

void FillSoils(TwwDBComboBox* combo)
{
    FillObjectFromSQL(combo, QStringLiteral("SELECT Soil, SoilID FROM SoilList ORDER BY Soil"), QStringLiteral("Soil"), QStringLiteral("SoilID"),
                      foMapped);
}

void FillRainGauges(TObject* control)
{
    FillObjectFromSQL(control, QStringLiteral("SELECT Gauge, GaugeID FROM RainGauges ORDER BY Gauge"), QStringLiteral("Gauge"),
                      QStringLiteral("GaugeID"), foMapped);
}

void FillGaugeYear(TCustomMultiOutline* outline)
{
    GuardedFill("FillGaugeYear", [&] {
        if (!outline)
            throw EBadParam(QString());
        outline->Clear();
        const auto release = qScopeGuard([] { ClearSQL(); });
        TkxQuery* q = FetchSQL(QStringLiteral(
            "SELECT RainGauges.Gauge, RainGauges.GaugeID, MonthTot.[Year] FROM RainGauges INNER JOIN MonthTot ON RainGauges.GaugeID =  "
            "MonthTot.GaugeID GROUP BY RainGauges.Gauge, RainGauges.GaugeID, MonthTot.[Year] ORDER BY RainGauges.Gauge, MonthTot.[Year] DESC"));
        // The query sorts by gauge first, so the rows of a gauge arrive together and its years go
        // under one node. Rows A 2021, A 2020, B 2021 give A with two years and B with one.
        TGroupBreak gauges;
        int node = 0;
        for (; !q->Eof(); q->Next()) {
            TObject* gauge = IntToObj(q->FieldByName("GaugeID")->AsInteger());
            if (gauges.IsNew(q->FieldByName("Gauge")->AsString()))
                node = AppendOutlineNode(outline, 0, q->FieldByName("Gauge")->AsString(), gauge);
            // Year nodes carry the gauge's ID as well; the year itself is held only in the node's
            // text.
            AppendOutlineNode(outline, node, q->FieldByName("Year")->AsString(), gauge);
        }
    });
}

// The list name is text from the caller, so it goes through QuotedSQLStr to become an SQL literal;
// the other statements here take only numbers from their callers.
void FillTypeValues(TObject* control, const QString& listName)
{
    FillObjectFromSQL(control, QStringLiteral("SELECT TypeID, DisplayValue FROM KX_Type WHERE Name = ") + QuotedSQLStr(listName)
                                   + QStringLiteral(" ORDER BY DisplayValue"),
                      QStringLiteral("DisplayValue"), QStringLiteral("TypeID"), foMapped);
}
