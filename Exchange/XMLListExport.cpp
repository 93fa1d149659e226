#include "Exchange/XMLListExport.h"

#include "Exchange/XMLListImport.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"

#include <QHash>

namespace Exchange {

namespace {

const QString ExportAlias = QStringLiteral("TavLocal");

std::unique_ptr<TkxQuery> LocalQuery(const QString& sql)
{
    auto q = std::make_unique<TkxQuery>();
    q->SetDatabaseName(ExportAlias);
    q->SetSQLText(sql);
    return q;
}

QString MobSQL(bool mobFirst)
{
    const QString farm = QStringLiteral("IIf(LS_StkdPdks.PdkID = -1, '*Common*', PaddockList.Farm)");
    const QString rest = QStringLiteral("LS_StkdPdks.[Group], LS_MobsList.Sex, LS_MobsList.YearBorn, "
                                        "LS_Categories.LivestockType, LS_StkdPdks.PdkID, PaddockList.Pdk");
    const QString select = mobFirst ? QStringLiteral("LS_MobsList.MobID, LS_MobsList.MobCode, %1 AS Farm, "
                                                     "PaddockList.FarmID, %2")
                                          .arg(farm, rest)
                                    : QStringLiteral("%1 AS Farm, PaddockList.FarmID, LS_MobsList.MobID, "
                                                     "LS_MobsList.MobCode, %2")
                                          .arg(farm, rest);
    const QString group = mobFirst ? QStringLiteral("LS_MobsList.MobID, LS_MobsList.MobCode, %1, PaddockList.FarmID, %2")
                                         .arg(farm, rest)
                                   : QStringLiteral("%1, PaddockList.FarmID, LS_MobsList.MobID, LS_MobsList.MobCode, %2")
                                         .arg(farm, rest);
    return QStringLiteral("SELECT %1, Sum(LS_StkdPdks.Tally) AS Tally "
                          "FROM ((LS_StkdPdks INNER JOIN LS_MobsList ON LS_StkdPdks.MobID = LS_MobsList.MobID) "
                          "INNER JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID) "
                          "LEFT JOIN PaddockList ON LS_StkdPdks.PdkID = PaddockList.PdkID "
                          "GROUP BY %2, LS_StkdPdks.Current "
                          "HAVING Sum(LS_StkdPdks.Tally) > 0 AND LS_StkdPdks.Current = True "
                          "ORDER BY %2")
        .arg(select, group);
}

} // namespace

QString LivestockTypeWord(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Sheep");
    case 2:
        return QStringLiteral("Horses");
    case 3:
        return QStringLiteral("Goats");
    case 4:
        return QStringLiteral("Pigs");
    case 99:
        return QStringLiteral("Other");
    default:
        return QStringLiteral("Cattle");
    }
}

void TXMLListExport::WriteElement(int indent, const QString& tag, const QString& value)
{
    WriteLine(QString(indent, QLatin1Char(' ')) + QLatin1Char('<') + tag + QLatin1Char('>') + EscapeXMLText(value) +
              QStringLiteral("</") + tag + QLatin1Char('>'));
}

void TXMLListExport::WriteHeader()
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
    WriteLine(QStringLiteral("<root>"));
    WriteLine(QStringLiteral("  <SourceVersion>7.2.9</SourceVersion>"));
    WriteContactDetails();
    WriteFarms();
    WriteLine(QStringLiteral("  <Livestock>"));
    if (!EditionFlags.UseCropOnly && !EditionFlags.UseViticulture)
        WriteMobs();
    WriteLine(QStringLiteral("  </Livestock>"));
    WriteLine(QStringLiteral("  <tables>"));
}

void TXMLListExport::WriteContactDetails()
{
    WriteLine(QStringLiteral("  <contactdetails>"));
    auto q = OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget") + GetClientIDWhereSQL(CurrentClientID()),
                              false);
    auto value = [&](const char* field) {
        if (!q || !q->Active() || q->IsEmpty())
            return QString();
        TField* f = q->FindField(QString::fromLatin1(field));
        return f ? f->AsString() : QString();
    };
    const std::pair<const char*, const char*> items[] = {
        {"CompanyName", "ChildName"}, {"OwnerFirstName", "ContactFirstName"}, {"OwnerLastName", "ContactLastName"},
        {"Address", "Address1"},      {"TownCity", "Address2"},               {"State", "State"},
        {"PostCode", "PostCode"},     {"Country", ""},                        {"Telephone", "Phone"},
        {"Facsimile", "Fax"},         {"Mobile", "Mobile"},                   {"EMail", "Email"}};
    for (const auto& [tag, field] : items)
        WriteElement(4, QString::fromLatin1(tag), *field ? value(field) : QString());
    WriteLine(QStringLiteral("  </contactdetails>"));
}

void TXMLListExport::WriteFarms()
{
    WriteLine(QStringLiteral("  <Farms>"));
    WriteElement(4, QStringLiteral("AreaUnits"), AreaUnitShort());
    auto farms = LocalQuery(QStringLiteral("SELECT PaddockList.Farm, Sum(PaddockList.Size) AS TotalLandArea, "
                                           "PaddockList.FarmID FROM PaddockList GROUP BY PaddockList.Farm, "
                                           "PaddockList.IsCurrent, PaddockList.FarmID Having PaddockList.IsCurrent=True "
                                           "ORDER BY PaddockList.Farm"));
    auto pdks = LocalQuery(QStringLiteral("Select Pdk,Size,AArea,SeedArea from PaddockList Where (IsCurrent = True) "
                                          "and (FarmID = :A) Order by Pdk"));
    farms->Open();
    for (farms->First(); !farms->Eof(); farms->Next()) {
        WriteLine(QStringLiteral("    <Farm>"));
        WriteElement(6, QStringLiteral("Name"), farms->FieldByName("Farm")->AsString());
        WriteElement(6, QStringLiteral("TotalLandArea"), farms->FieldByName("TotalLandArea")->AsString());
        WriteLine(QStringLiteral("      <Paddocks>"));
        pdks->Close();
        pdks->ParamByName("A")->SetAsInteger(farms->FieldByName("FarmID")->AsInteger());
        pdks->Open();
        for (pdks->First(); !pdks->Eof(); pdks->Next()) {
            WriteLine(QStringLiteral("        <Paddock>"));
            WriteElement(10, QStringLiteral("Name"), pdks->FieldByName("Pdk")->AsString());
            WriteElement(10, QStringLiteral("TotalArea"), pdks->FieldByName("Size")->AsString());
            WriteElement(10, QStringLiteral("ArableArea"), pdks->FieldByName("AArea")->AsString());
            const double arable = pdks->FieldByName("AArea")->AsFloat();
            const double seed = pdks->FieldByName("SeedArea")->AsFloat();
            const double overlap = arable == 0 ? 0 : RoundToDecimals(2, (seed - arable) / arable * 100);
            WriteElement(10, QStringLiteral("HeadlandOverlapPC"), FloatToStr(overlap));
            WriteLine(QStringLiteral("        </Paddock>"));
        }
        WriteLine(QStringLiteral("      </Paddocks>"));
        WriteLine(QStringLiteral("    </Farm>"));
    }
    WriteLine(QStringLiteral("  </Farms>"));
}

bool TXMLListExport::GetSingleFarmName(QString& farmName)
{
    auto q = LocalQuery(QStringLiteral("Select Farm from Farms"));
    q->Open();
    if (q->RecordCount() != 1)
        return false;
    farmName = q->FieldByName("Farm")->AsString();
    return true;
}

void TXMLListExport::WriteMobs()
{
    QString singleFarm;
    const bool single = GetSingleFarmName(singleFarm);
    auto q = LocalQuery(MobSQL(single));
    q->Open();
    struct TMob {
        QString Farm, MobCode, CommonName, Sex, YearBorn;
        int Type = 0;
        int Tally = 0;
    };
    auto write = [&](const TMob& mob) {
        if (mob.Tally < 1)
            return;
        WriteLine(QStringLiteral("    <Mob>"));
        WriteElement(6, QStringLiteral("Farm"), mob.Farm);
        WriteElement(6, QStringLiteral("MobCode"), mob.MobCode);
        WriteElement(6, QStringLiteral("CommonName"), mob.CommonName);
        WriteElement(6, QStringLiteral("Sex"), mob.Sex);
        WriteElement(6, QStringLiteral("YearBorn"), mob.YearBorn);
        WriteElement(6, QStringLiteral("Tally"), QString::number(mob.Tally));
        WriteElement(6, QStringLiteral("LivestockType"), LivestockTypeWord(mob.Type));
        WriteLine(QStringLiteral("    </Mob>"));
    };
    bool open = false;
    int mobID = 0;
    int runFarmID = 0;
    TMob mob;
    for (q->First(); !q->Eof(); q->Next()) {
        // With several farms, rows standing only in the yards belong to no farm and are passed over.
        if (!single && q->FieldByName("PdkID")->AsInteger() == -1)
            continue;
        // A mob is a run of equal MobID, within a run of equal FarmID when there are several farms.
        const int id = q->FieldByName("MobID")->AsInteger();
        const int farmID = single ? 0 : q->FieldByName("FarmID")->AsInteger();
        if (!open || id != mobID || farmID != runFarmID) {
            runFarmID = farmID;
            if (open)
                write(mob);
            open = true;
            mobID = id;
            mob = TMob();
            mob.Farm = single ? singleFarm : q->FieldByName("Farm")->AsString();
            mob.MobCode = q->FieldByName("MobCode")->AsString();
            mob.CommonName = q->FieldByName("Group")->AsString();
            mob.Sex = q->FieldByName("Sex")->AsString();
            mob.YearBorn = q->FieldByName("YearBorn")->AsString();
            mob.Type = q->FieldByName("LivestockType")->AsInteger();
        }
        mob.Tally += q->FieldByName("Tally")->AsInteger();
    }
    if (open)
        write(mob);
}

QString ListExportSQL(const QString& tableName, bool unitRowsOnly)
{
    static const QHash<QString, QString> queries{
        {"cropltgsguide",
         "SELECT GrowthStagesMaster.Stage, LeafTest.LongName, CropVarieties.Variety, CropLTGSGuide.LowValue, "
         "CropLTGSGuide.HighValue,CropLTGSGuide.uri FROM ((CropLTGSGuide INNER JOIN CropVarieties ON "
         "CropLTGSGuide.VarietyID = CropVarieties.VarietyID) INNER JOIN GrowthStagesMaster ON CropLTGSGuide.GrowthId = "
         "GrowthStagesMaster.GrowthID) INNER JOIN LeafTest ON CropLTGSGuide.ItemID = LeafTest.Id;"},
        {"cropstgsguide",
         "SELECT GrowthStagesMaster.Stage, CropVarieties.Variety, SapTest.LongName, CropSTGSGuide.LowValue, "
         "CropSTGSGuide.HighValue,CropSTGSGuide.uri FROM (GrowthStagesMaster INNER JOIN (CropVarieties INNER JOIN "
         "CropSTGSGuide ON CropVarieties.VarietyID = CropSTGSGuide.VarietyID) ON GrowthStagesMaster.GrowthID = "
         "CropSTGSGuide.GrowthId) INNER JOIN SapTest ON CropSTGSGuide.ItemID = SapTest.Id;"},
        {"cropmigsguide",
         "SELECT GrowthStagesMaster.Stage, CropVarieties.Variety, CMonItemsMaster.Item, CropMIGSGuide.LowValue, "
         "CropMIGSGuide.HighValue,CropMIGSGuide.uri FROM (GrowthStagesMaster INNER JOIN (CropVarieties INNER JOIN "
         "CropMIGSGuide ON CropVarieties.VarietyID = CropMIGSGuide.VarietyID) ON GrowthStagesMaster.GrowthID = "
         "CropMIGSGuide.GrowthID) INNER JOIN CMonItemsMaster ON CropMIGSGuide.ItemId = CMonItemsMaster.ItemID;"},
        {"ls_subcats",
         "SELECT ls_categories.Category, ls_subcats.SubCatID, ls_subcats.SubCategory, ls_subcats.MaxReportYears, "
         "ls_subcats.OmitFirstYear, ls_subcats.SexMales, ls_subcats.ShortName,ls_subcats.uri FROM ls_categories INNER "
         "JOIN ls_subcats ON ls_categories.CatID = ls_subcats.CatID;"},
        {"ls_srsubcats",
         "SELECT ls_Categories.Category, ls_SRsubcats.SRSubCatID, ls_SRsubcats.SRSubCategory, "
         "ls_SRsubcats.MaxReportYears, ls_SRsubcats.OmitFirstYear, ls_SRsubcats.SexMales, ls_SRsubcats.ShortName, "
         "ls_SRsubcats.ReportOrder,ls_SRsubcats.uri FROM ls_Categories INNER JOIN ls_SRsubcats ON ls_Categories.CatID = "
         "ls_SRsubcats.SRCatID"},
        {"ls_mobslist",
         "SELECT LS_MobsList.*, LS_Categories.Category, LS_SubCats.SubCategory FROM (LS_MobsList INNER JOIN "
         "LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID) INNER JOIN LS_SubCats ON (LS_MobsList.SubCatId = "
         "LS_SubCats.SubCatID) AND (LS_Categories.CatID = LS_SubCats.CatID) "},
        {"pestlist",
         "SELECT CropNames.CropName, Targetslist.ItemName,PestList.uri FROM (CropNames INNER JOIN PestList ON "
         "CropNames.CropID = PestList.CropID) INNER JOIN Targetslist ON PestList.PestID = Targetslist.ItemID "},
        {"harvestclasses",
         "SELECT CropNames.CropName, HarvestClasses.Class, HarvestClasses.Formulae, HarvestClasses.BasePrice, "
         "HarvestClasses.ACCode, HarvestClasses.CACode, HarvestClasses.MergeJobNo,HarvestClasses.uri FROM "
         "HarvestClasses INNER JOIN CropNames ON HarvestClasses.CropID = CropNames.CropID;"},
        {"cropvarieties",
         "SELECT CropNames.CropName, CropVarieties.VarietyID, CropVarieties.Variety, CropVarieties.ShortName, "
         "CropVarieties.CACode, CropVarieties.ACCode, CropVarieties.SeedCost, CropVarieties.SeedCostUnit, "
         "CropVarieties.IsCurrent, CropVarieties.stLineStyle, CropVarieties.stLineWidth, CropVarieties.stLineColor, "
         "CropVarieties.stFillStyle, CropVarieties.stFillColor, CropVarieties.stFillChar, CropVarieties.stFontID, "
         "CropVarieties.stFontColor, CropVarieties.stFontHeight, CropVarieties.stFontUnits, "
         "CropVarieties.stFontOrientation, CropVarieties.stFontEscapement, CropVarieties.stFontStyle, "
         "CropVarieties.uri FROM CropNames INNER JOIN CropVarieties ON CropNames.CropID = CropVarieties.CropID;"},
        {"fertnutrlist",
         "SELECT Consumables.Consumable, MasterNutrients.Nutrient, FertNutrList.Percent,FertNutrList.uri FROM "
         "(FertNutrList INNER JOIN Consumables ON FertNutrList.ConId = Consumables.ConID) INNER JOIN MasterNutrients "
         "ON FertNutrList.NutrientID = MasterNutrients.NutrientID;"},
        {"cropnutrremoved",
         "SELECT Cropnames.Cropname, MasterNutrients.Nutrient, CropNutrRemoved.Amount,CropNutrRemoved.uri FROM "
         "(CropNutrRemoved INNER JOIN Cropnames ON CropNutrRemoved.CropId = Cropnames.CropID) INNER JOIN "
         "MasterNutrients ON CropNutrRemoved.NutrientID = MasterNutrients.NutrientID;"},
        {"harvmonsel",
         "SELECT Cropnames.Cropname, HarvMonMaster.Item,HarvMonSel.uri FROM (HarvMonSel INNER JOIN Cropnames ON "
         "HarvMonSel.CropId = Cropnames.CropID) INNER JOIN HarvMonMaster ON HarvMonSel.HarvMonID = "
         "HarvMonMaster.HarvMonID;"},
        {"consumables",
         "SELECT Consumables.*, Units.LongUnit AS AppUnit, Units_1.LongUnit AS PurchUnit, Units_2.LongUnit AS "
         "SundUnit, LS_Activity.Activity AS LSActivity, GrowthStagesMaster.Stage as RestrictedGrowthStage FROM "
         "((((Consumables LEFT JOIN LS_Activity ON Consumables.ActivityId = LS_Activity.ActivityId) LEFT JOIN Units "
         "ON Consumables.ApplUnits = Units.UnitID) LEFT JOIN Units AS Units_1 ON Consumables.PurchUnits = "
         "Units_1.UnitID) LEFT JOIN Units AS Units_2 ON Consumables.SundUnitId = Units_2.UnitID) LEFT JOIN "
         "GrowthStagesMaster ON Consumables.RestrictionOnUseGrowthID = GrowthStagesMaster.GrowthID"},
        {"consumablesactiveingredients",
         "SELECT ConsumablesActiveIngredients.*, Consumables.Consumable FROM Consumables INNER JOIN "
         "ConsumablesActiveIngredients ON Consumables.ConID = ConsumablesActiveIngredients.ConID"},
        {"packages",
         "SELECT Packages.*, Units.LongUnit AS Unitname FROM Packages LEFT JOIN Units ON Packages.UnitID = "
         "Units.UnitID;"},
        {"perennialcrops",
         "SELECT PerennialCrops.Area, PerennialCrops.CropYear, PerennialCrops.NumOfRows, PerennialCrops.RowSpacing, "
         "PerennialCrops.AvRowLength, PerennialCrops.PlantsPerMetre, PerennialCrops.TotalPlants, "
         "PerennialCrops.MapLinkID, PerennialCrops.RetiredYear, PerennialCrops.Current, PerennialCrops.Rootstock, "
         "PerennialCrops.Clone, PerennialCrops.MergeJobNo, PerennialCrops.AutoRecID, CropNames.CropName, "
         "CropVarieties.Variety, PdkStats.Pdk, PerennialCrops.uri FROM ((PerennialCrops INNER JOIN CropNames ON "
         "PerennialCrops.CropID = CropNames.CropID) INNER JOIN CropVarieties ON (PerennialCrops.VarietyID = "
         "CropVarieties.VarietyID) AND (CropNames.CropID = CropVarieties.CropID)) INNER JOIN PdkStats ON "
         "PerennialCrops.PdkID = PdkStats.PdkID;"},
        {"ls_actmethod",
         "SELECT LS_Activity.Activity, LS_Method.Method, LS_ActMethod.CostPerHead,LS_ActMethod.uri FROM (LS_ActMethod "
         "INNER JOIN LS_Activity ON LS_ActMethod.ActivityId = LS_Activity.ActivityId) INNER JOIN LS_Method ON "
         "LS_ActMethod.MethodId = LS_Method.MethodId;"},
        {"cmonitems",
         "SELECT CMonItems.*, CropNames.CropName, CMonItemsMaster.Item, GrowthStagesMaster.Stage FROM ((CMonItems "
         "INNER JOIN CropNames ON CMonItems.CropID = CropNames.CropID) LEFT JOIN GrowthStagesMaster ON "
         "CMonItems.GrowthID = GrowthStagesMaster.GrowthID) INNER JOIN CMonItemsMaster ON CMonItems.ItemId = "
         "CMonItemsMaster.ItemID "},
        {"growthstages",
         "SELECT GrowthStages.*, CropNames.CropName, GrowthStagesMaster.Stage FROM (GrowthStages INNER JOIN CropNames "
         "ON GrowthStages.CropID = CropNames.CropID) INNER JOIN GrowthStagesMaster ON GrowthStages.GrowthID = "
         "GrowthStagesMaster.GrowthID "},
        {"vit_clones",
         "SELECT vit_clones.*, CropVarieties.Variety FROM vit_clones INNER JOIN CropVarieties ON  vit_clones.VarietyID "
         "= CropVarieties.VarietyID "},
        {"pabr", "SELECT * FROM PABR WHERE PABRID > 0"},
        {"ls_stocknumbers",
         "SELECT LS_StockNumbers.JobNo, LS_Categories.Category, LS_SRSubCats.SRSubCategory, LS_StockNumbers.YearNumber, "
         "LS_StockNumbers.TheDate, LS_StockNumbers.TallyChangeType, LS_StockNumbers.TallyChange, LS_StockNumbers.URI "
         "FROM (LS_StockNumbers INNER JOIN LS_SRSubCats ON (LS_StockNumbers.SRCatID = LS_SRSubCats.SRCatID) AND "
         "(LS_StockNumbers.SRSubCatID = LS_SRSubCats.SRSubCatID)) INNER JOIN LS_Categories ON LS_SRSubCats.SRCatID = "
         "LS_Categories.CatID WHERE (LS_StockNumbers.TallyChangeType=6)"},
        {"ls_srdefaultestdeaths",
         "SELECT LS_Categories.Category, LS_SRSubCats.SRSubCategory, LS_SRDefaultEstDeaths.YearNumber, "
         "LS_SRDefaultEstDeaths.Pcnt, LS_SRDefaultEstDeaths.URI FROM (LS_SRDefaultEstDeaths INNER JOIN LS_SRSubCats ON "
         "(LS_SRDefaultEstDeaths.SRSubCatID = LS_SRSubCats.SRSubCatID) AND (LS_SRDefaultEstDeaths.SRCatID = "
         "LS_SRSubCats.SRCatID)) INNER JOIN LS_Categories ON LS_SRSubCats.SRCatID = LS_Categories.CatID"},
    };
    const auto it = queries.find(tableName.toLower());
    if (it != queries.end())
        return *it;
    // In the server editions the unit's own rows and those no unit owns, never another unit's.
    if (const QString unit = unitRowsOnly ? ListUnitRowsCondition(tableName, true) : QString(); !unit.isEmpty())
        return QStringLiteral("SELECT * FROM [") + tableName + QStringLiteral("] WHERE ") + unit + QStringLiteral(";");
    return QStringLiteral("SELECT * FROM [") + tableName + QStringLiteral("];");
}

void UpdateFieldsOnExport(const QStringList& tables, const QStringList& fieldList, TProgressBar* progress, bool unitRowsOnly)
{
    if (progress) {
        progress->SetPosition(0);
        progress->SetMax(100);
    }
    try {
        for (int i = 0; i < tables.size(); ++i) {
            const QString& table = tables[i];
            auto defs = LocalQuery(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table));
            try {
                defs->Open();
            } catch (const Exception&) {
                throw Exception(QStringLiteral("Unknown table : ") + table);
            }
            QStringList conditions;
            bool hasUri = false, hasMergeJobNo = false;
            for (const QString& name : fieldList) {
                TField* f = defs->FindField(name);
                if (!f)
                    continue;
                if (f->DataType() == ftString || f->DataType() == ftWideString || f->DataType() == ftMemo)
                    conditions << QStringLiteral(" (isnull(%1) or (%1 = \"\")) ").arg(name);
                else if (f->DataType() == ftInteger)
                    conditions << QStringLiteral(" (isnull(%1) or (%1 = 0 )) ").arg(name);
                hasUri |= name.compare("URI", Qt::CaseInsensitive) == 0;
                hasMergeJobNo |= name.compare("mergejobno", Qt::CaseInsensitive) == 0;
            }
            // A row posted becomes the current unit's: only the unit's own rows are given keys, never
            // another unit's or those no unit owns.
            if (const QString own = unitRowsOnly ? ListUnitRowsCondition(table, false) : QString(); !conditions.isEmpty() && !own.isEmpty())
                conditions << own;
            if (!conditions.isEmpty()) {
                auto q = LocalQuery(QStringLiteral("select * from [%1] where %2").arg(table, conditions.join(" and ")));
                q->SetRequestLive(true);
                bool opened = true;
                try {
                    q->Open();
                } catch (const Exception&) {
                    opened = false;
                }
                if (opened) {
                    try {
                        for (q->First(); !q->Eof(); q->Next()) {
                            q->Edit();
                            if (hasMergeJobNo)
                                q->FieldByName("mergejobno")->SetAsInteger(GetNextPrimaryID());
                            if (hasUri)
                                q->FieldByName("URI")->SetAsString(NewURI());
                            q->Post();
                        }
                    } catch (const Exception&) {
                        q->Cancel();
                    }
                }
            }
            if (progress)
                progress->SetPosition(int(double(i + 1) / tables.size() * 100));
            RefreshActiveForm(true);
        }
    } catch (const Exception& e) {
        ShowError(e, QStringLiteral("UpdateFieldsOnExport()"));
    }
    if (progress)
        progress->SetPosition(0);
}

void RunListExport(const QString& fileName, const TStringList& catalogue, TProgressBar* progress)
{
    if (progress) {
        progress->SetPosition(0);
        progress->SetMax(100);
    }
    TXMLListExport writer;
    writer.CreateXMLTextFile(fileName);
    writer.WriteHeader();
    const int n = catalogue.Count();
    for (int i = 0; i < n; ++i) {
        const QString table = catalogue.Strings(i);
        TkxQuery* q = FetchSQL(ListExportSQL(table, true));
        if (!q || !q->Active()) {
            ClearSQL();
            writer.CloseXMLTextFile();
            throw Exception(QStringLiteral("The list export stopped at the table ") + table);
        }
        try {
            writer.WriteTable(table, q);
        } catch (...) {
            ClearSQL();
            throw;
        }
        ClearSQL();
        if (progress)
            progress->SetPosition(int(double(i + 1) / n * 100));
        RefreshActiveForm(true);
    }
    writer.WriteClosingTags();
    writer.CloseXMLTextFile();
}

} // namespace Exchange
