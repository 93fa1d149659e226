/*
 * Translates between four ways of naming a kind of farm record: its RecsID, its table name, its
 * activity number and its caption. The array in Type is the main source, and the activity lookup
 * is built from it with some extra numbers added, while the table-name lookup is a list of its own
 * that must be kept in step by hand. Conversions between two other forms go through the RecsID as
 * the middle step. The last functions use the same array to find or close the datasets that hold
 * or show the records.
 */
#include "Shared/Common/RecsCvt.h"

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"

#include <QHash>

namespace {

// Zero cannot mark a missing activity, because activity 0 belongs to type 2.
constexpr int NoActivity = -1;

// A table name does not identify a type: CMonRecs, for example, serves types 15, 16, 17, 19 and
// 22.
struct TRecsType {
    const char* Table;   // nullptr: none
    int Activity;        // NoActivity: none
    const char* Caption; // nullptr: none
    // The module and the datasets that show the records ("TRecs" or "TLSData").
    const char* Module;
    // Names not given are null, since aggregate initialisation clears the rest of the array; a
    // reader has to skip them. Type 8 fills all three.
    const char* Datasets[3];
};

const TRecsType& Type(int recsID)
{
    // The position in the array is the RecsID, and the numbers in the comments are not checked by
    // anything. A row inserted or removed in the middle would shift the meaning of every later ID,
    // so new types go at the end.
    static const TRecsType types[MaxRecsID + 1] = {
        /* 0 */ {nullptr, NoActivity, nullptr, nullptr, {}},
        /* 1 */ {nullptr, NoActivity, nullptr, nullptr, {}},
        /* 2 */ {nullptr, 0, "Area Selection", nullptr, {}},
        /* 3 */ {"ChemRecs", 3, "Chemical Applications", "TRecs", {"ChemRecs"}},
        /* 4 */ {"IrriRecs", 11, "Irrigation", "TRecs", {"IrriRecs"}},
        /* 5 */ {"FertRecs", 7, "Fertiliser Applications", "TRecs", {"FertRecs"}},
        /* 6 */ {"ManuRecs", 9, "Manual Tasks", "TRecs", {"ManuRecs"}},
        /* 7 */ {"HarvRecs", 14, "Harvest Delivery", "TRecs", {"HarvRecs"}},
        /* 8 */ {"HarvRecsOther", NoActivity, nullptr, "TRecs", {"FoddRecs", "StrawRecs", "HayRecs"}},
        /* 9 */ {"CropRecs", 15, "Seeding and Planting", "TRecs", {"CropRecs"}},
        /* 10 */ {"MachRecs", 12, "Machinery Operations", "TRecs", {"MachRecs"}},
        /* 11 */ {"HarvRecsOther", 8, "Fodder Production", "TRecs", {"FoddRecs"}},
        /* 12 */ {"HarvRecsOther", 10, "Hay Production", "TRecs", {"HayRecs"}},
        /* 13 */ {"HarvRecsOther", 1, "Straw Production", "TRecs", {"StrawRecs"}},
        /* 14 */ {"SundRecs", 16, "Sundries Consumed", "TRecs", {"SundRecs"}},
        /* 15 */ {"CMonRecs", 18, "Crop Monitoring", "TRecs", {"CObsRecs"}},
        /* 16 */ {"CMonRecs", 17, "Weed Counts", "TRecs", {"WeedRecs"}},
        /* 17 */ {"CMonRecs", 6, "Disease and Pest Counts", "TRecs", {"PestRecs"}},
        /* 18 */ {"CottRecs", NoActivity, "Cotton", nullptr, {}},
        /* 19 */ {"CMonRecs", 20, "Yield Estimates", "TRecs", {"YieldEstRecs"}},
        /* 20 */ {"PastureRecs", 27, "Pasture Monitoring", "TRecs", {"PastureRecs"}},
        /* 21 */ {"DiseaseAssessmentRecs", 28, "Disease Assessments", "TRecs", {"DiseaseAssessmentRecs"}},
        /* 22 */ {"CMonRecs", 29, "Contaminants Monitoring", nullptr, {}},
        /* 23 */ {"vetrecs", 1158, "Veterinary Treatments", "TLSData", {"VetRecs"}},
        /* 24 */ {"movrecs", 1153, "Livestock Movements", "TLSData", {"MovRecs"}},
        /* 25 */ {"salrecs", 1160, "Livestock Sales", "TLSData", {"SalRecs"}},
        /* 26 */ {"pchrecs", 1161, "Livestock Purchases", "TLSData", {"PchRecs"}},
        /* 27 */ {"matrecs", 1157, "Mating Records", "TLSData", {"MatRecs"}},
        /* 28 */ {"agtrecs", 1168, "Agistment (in/out)", "TLSData", {"Agtrecs"}},
        /* 29 */ {"prgrecs", 1171, "Pregnancy Tests", "TLSData", {"PrgRecs"}},
        /* 30 */ {"bthrecs", 1162, "Livestock Births", "TLSData", {"Bthrecs"}},
        /* 31 */ {"harrecs", 1159, "Livestock Production", "TLSData", {"HarRecs"}},
        /* 32 */ {"trnrecs", 1166, "Mob Transfers", "TLSData", {"TrnRecs"}},
        /* 33 */ {"numrecs", 1154, "Alter Mob Numbers", "TLSData", {"NumRecs"}},
        /* 34 */ {"attrecs", NoActivity, "Adjust Mob Attributes", "TLSData", {"AttRecs"}},
        /* 35 */ {"suprecs", 1163, "Supplementary Feed", "TLSData", {"SupRecs"}},
        /* 36 */ {"agtreturnrecs", 1173, "Agistments Return", "TLSData", {"AgtReturnRecs"}},
        /* 37 */ {"agtawayrecs", 1172, "Agistments Away", "TLSData", {"AgtAwayRecs"}},
        /* 38 */ {"kelmgrpsalesrecs", 1174, "Group Transfer", "TLSData", {"KelmGrpSalesRecs"}},
        /* 39 */ {"pdkrecs", NoActivity, "Mob Paddock Total", "TLSData", {"PdkRecs"}},
        /* 40 */ {"splitrecs", 1176, "Split and Join Mobs", "TLSData", {"SplitRecs"}},
        /* 41 */ {"groupnamechangerecs", 1177, "Mob Group Name Change", nullptr, {}},
        /* 42 */ {"srreclassrecs", NoActivity, "Stock Return Reclass", nullptr, {}},
        /* 43 */ {"errorrecs", NoActivity, "Livestock Tally Errors", nullptr, {}},
        /* 44 */ {"attrecs", NoActivity, "Mob Attributes", "TLSData", {"AttRecs"}},
        /* 45 */ {"shearingrecs", 1182, "Shearing and Crutching", "TLSData", {"ShearingRecs"}},
        /* 46 */ {nullptr, 1183, "Agistment Event", nullptr, {}},
        /* 47 */ {nullptr, 1184, "Accept Transfer", nullptr, {}},
        /* 48 */ {"weaningrecs", 1186, "Weanings", nullptr, {}},
        /* 49 */ {nullptr, 1187, "Accept Agistment", nullptr, {}},
        /* 50 */ {nullptr, NoActivity, nullptr, nullptr, {}},
    };
    // Stands in for IDs outside the array, so callers need no range check and just test for an
    // empty field. It is static because a reference to it is returned.
    static const TRecsType none{nullptr, NoActivity, nullptr, nullptr, {}};
    return recsID >= 0 && recsID <= MaxRecsID ? types[recsID] : none;
}

// Keys must be in lower case, because the lookup lowers the name it is given. Some keys are
// dataset names rather than tables: hayrecs, strawrecs and foddrecs separate types that share one
// table. The shared name cmonrecs has no key, so the table name of type 15 does not lead back to
// 15.
const QHash<QString, int>& TableTypes()
{
    static const QHash<QString, int> map = {
        {"chemrecs", 3},         {"irrirecs", 4},
        {"fertrecs", 5},         {"machrecs", 10},
        {"manurecs", 6},         {"harvrecs", 7},
        {"cottrecs", 18},        {"croprecs", 9},
        {"sundrecs", 14},        {"hayrecs", 12},
        {"strawrecs", 13},       {"foddrecs", 11},
        {"cobsrecs", 15},        {"weedrecs", 16},
        {"pestrecs", 17},        {"harvotherrecs", 8},
        {"yieldestrecs", 19},    {"pasturerecs", 20},
        {"diseaseassessmentrecs", 21}, {"contaminantsrecs", 22},
        {"lserrorrecs", 43},     {"pdkrecs", 39},
        {"movrecs", 24},         {"numrecs", 33},
        {"attrecs", 44},         {"vetrecs", 23},
        {"agtrecs", 28},         {"matrecs", 27},
        {"harrecs", 31},         {"salrecs", 25},
        {"pchrecs", 26},         {"prgrecs", 29},
        {"bthrecs", 30},         {"suprecs", 35},
        {"trnrecs", 32},         {"splitrecs", 40},
        {"groupnamechangerecs", 41}, {"agtawayrecs", 37},
        {"agtreturnrecs", 36},   {"kelmgrpsalesrecs", 38},
        {"srreclassrecs", 42},   {"shearingrecs", 45},
        {"weaningrecs", 48},
    };
    return map;
}

const QHash<int, int>& ActivityTypes()
{
    // The map is filled once, at the first call, and not changed afterwards.
    static const QHash<int, int> map = [] {
        QHash<int, int> m;
        // Inverts the array. No activity number occurs twice in it, and none of those added below
        // occurs in it, so no insert replaces an earlier entry.
        for (int id = 0; id <= MaxRecsID; ++id)
            if (Type(id).Activity != NoActivity)
                m.insert(Type(id).Activity, id);
        // Activities listed under another type, or under none of their own.
        for (int a : {21, 22, 23, 24, 25, 26})
            m.insert(a, UnknownRecsID);
        // These extra entries work in one direction. Activity 1155 gives type 44, but type 44 has
        // no activity of its own, so the way back ends in the error message and -1.
        for (int a : {1155, 1169, 1170, 1181})
            m.insert(a, 44);
        m.insert(1156, 28);
        m.insert(1165, 32);
        // Activity 1167 shares type 24 with 1153; going back from type 24 gives 1153.
        m.insert(1167, 24);
        m.insert(1175, 33);
        m.insert(1185, 33);
        m.insert(1178, 42);
        return m;
    }();
    return map;
}

} // namespace

QString GetTableNameForRecsID(int recsID)
{
    const char* table = Type(recsID).Table;
    // Raises for an ID inside the range too when its type has no table, such as 46, which has an
    // activity and a caption only.
    if (!table)
        throw Exception(QStringLiteral("RecsCVT.GetTableNameForRecsID() : Unknown RecsID %1").arg(recsID));
    return QString::fromLatin1(table);
}

int GetRecsIDForTableName(const QString& tableName)
{
    // The case of the name does not matter, and a name without a key gives UnknownRecsID with no
    // message. Types 34 and 44 share attrecs, and the name leads to 44.
    return TableTypes().value(tableName.toLower(), UnknownRecsID);
}

int GetRecsIDForTableName(const QString& tableName, bool)
{
    return GetRecsIDForTableName(tableName);
}

int GetActivityIDForRecsID(int recsID)
{
    const int activity = Type(recsID).Activity;
    // A missing activity is shown to the user, not raised, so the caller carries on and has to
    // check for -1.
    if (activity == NoActivity) {
        ShowInfoMessage(QStringLiteral("RecsCVT.GetActivityIDForRecsID()"), QStringLiteral("Error"),
                        QStringLiteral("Unknown ActivityID for RecsID %1").arg(recsID), 1, 2);
        return -1;
    }
    return activity;
}

int GetRecsIDForActivityID(int activityID, bool quiet)
{
    // Searching for the key, instead of taking a default value, separates an activity that is
    // listed as UnknownRecsID from one that is not listed. Activity 21 is listed, so it returns
    // UnknownRecsID without a message even when quiet is false.
    const auto it = ActivityTypes().constFind(activityID);
    if (it != ActivityTypes().constEnd())
        return it.value();
    // Quiet suppresses the message only; the result is the same.
    if (!quiet)
        ShowInfoMessage(QStringLiteral("RecsCVT.GetRecsIDForActivityID()"), QStringLiteral("Error"),
                        QStringLiteral("Unknown RecsID for ActivityID %1").arg(activityID), 1, 2);
    return UnknownRecsID;
}

QString GetCaptionForRecsID(int recsID)
{
    // Captions that depend on the program's flags are settled here, before the array is read. A
    // changed caption for type 9, 32 or 38 must therefore be made here, as the array's text for
    // them is not reached.
    switch (recsID) {
    case 9:
        return EditionFlags.UseViticulture ? QStringLiteral("Planting") : QStringLiteral("Seeding and Planting");
    // The farming company's features word the transfers of stock as such.
    case 32:
        return ProgramFlags.OrvaneCompanyFlag ? QStringLiteral("Stock Transfers In") : QStringLiteral("Mob Transfers");
    case 38:
        return ProgramFlags.OrvaneCompanyFlag ? QStringLiteral("Stock Transfers Out") : QStringLiteral("Group Transfer");
    default:
        break;
    }
    const char* caption = Type(recsID).Caption;
    // Never raises: type 8, which has no caption, gives "Unknown Recs (8)", and so in the same
    // form does an ID out of range.
    return caption ? QString::fromLatin1(caption) : QStringLiteral("Unknown Recs (%1)").arg(recsID);
}

int GetActivityIDForTableName(const QString& tableName)
{
    // For example, "HayRecs" gives type 12 and then activity 10.
    return GetActivityIDForRecsID(GetRecsIDForTableName(tableName));
}

QString GetTableNameForActivityID(int activityID, bool quiet)
{
    // Quiet covers the first step only. The second still raises when the type has no table:
    // activity 1183 leads to type 46, which has none.
    return GetTableNameForRecsID(GetRecsIDForActivityID(activityID, quiet));
}

QString GetCaptionForActivityID(int activityID)
{
    // An activity that is not listed brings up the message and still returns a caption.
    return GetCaptionForRecsID(GetRecsIDForActivityID(activityID, false));
}

QString GetCaptionForTableName(const QString& tableName)
{
    return GetCaptionForRecsID(GetRecsIDForTableName(tableName));
}

QStringList GetTableNamesForRecsIDs(const QList<int>& recsIDs)
{
    QStringList names;
    // Walking the IDs in ascending order, not the given list, fixes the order of the result. The
    // list 16, 15, 3 gives ChemRecs and then CMonRecs.
    for (int id = 0; id <= MaxRecsID; ++id) {
        // IDs without a table are passed over silently, where GetTableNameForRecsID would raise;
        // IDs out of range are never reached.
        if (!recsIDs.contains(id) || !Type(id).Table)
            continue;
        const QString table = QString::fromLatin1(Type(id).Table);
        // Types that share a table add its name once.
        if (!names.contains(table))
            names << table;
    }
    return names;
}

QStringList GetTestRecsTableNames()
{
    // These tables have no RecsID in the array, so GetTableNamesForRecsIDs cannot return them.
    return {QStringLiteral("SoilRecs"), QStringLiteral("SapRecs"), QStringLiteral("LeafRecs"), QStringLiteral("NutrientRecs")};
}

// Relies on the TDirect module holding a dataset component with the same name as the table. It
// raises when the type has no table, the module does not exist or the dataset is not found, so the
// result is never null.
TDataSet* GetDatasetForRecsID(int recsID)
{
    const QString table = GetTableNameForRecsID(recsID);
    TComponent* direct = GlobalDataModule(QStringLiteral("TDirect"));
    if (!direct)
        throw Exception(QStringLiteral("RecsCVT.GetDatasetForRecsID() : The direct-access data module does not exist"));
    // The cast gives null both when there is no such component and when the component is not a
    // dataset.
    auto* dataSet = dynamic_cast<TDataSet*>(direct->FindComponent(table));
    if (!dataSet)
        throw Exception(QStringLiteral("RecsCVT.GetDatasetForRecsID() : No dataset found in dbDirect for ") + table);
    return dataSet;
}

void CloseDatasetForRecsID(int recsID)
{
    const TRecsType& type = Type(recsID);
    // A type without a module, or a module that does not exist, means there is nothing to close,
    // so the function returns quietly instead of raising as GetDatasetForRecsID does.
    if (!type.Module)
        return;
    TComponent* module = GlobalDataModule(QString::fromLatin1(type.Module));
    if (!module)
        return;
    // The names come from the Datasets column, not the table name: type 12 closes HayRecs although
    // its table is HarvRecsOther.
    for (const char* name : type.Datasets)
        if (name)
            CloseDataset(dynamic_cast<TDataSet*>(module->FindComponent(QString::fromLatin1(name))));
}

void CloseDatasetForActivityID(int activityID)
{
    // Activities that share a type close the same dataset: 1155 and 1169 both lead to type 44 and
    // its AttRecs.
    CloseDatasetForRecsID(GetRecsIDForActivityID(activityID, false));
}
