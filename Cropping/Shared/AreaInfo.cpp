/*
 * Turns dataset records into area objects for pick lists and formats their names.
 * CreateAreaInfoFromDataSet takes everything from the record, while LoadFromCachedFields fills
 * gaps from a shared paddock cache, so LoadPaddockAreaCache has to run before it. Constructors and
 * the destructor keep a registry of live areas, which lets IsAreaInfo tell an area from an integer
 * stored in an object slot. TAreaList deletes the areas added to it.
 */
#include "Cropping/Shared/AreaInfo.h"

#include "Cropping/Shared/AreaConditions.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"

#include <QHash>
#include <unordered_set>

namespace {

// Every live area object, so that a slot holding a bare integer key is never taken for one.
std::unordered_set<const TObject*>& LiveAreas()
{
    // A function-local static is created on first use, so even an area constructed during static
    // initialisation finds it ready.
    static std::unordered_set<const TObject*> live;
    return live;
}

struct TPaddockAreas {
    double Size = 0;
    double Arable = 0;
    double Cropped = 0;
};

// Areas by PdkID for one season; an empty Season means that no season is known.
struct TPaddockAreaCache {
    TDataSet* DataSet = nullptr;
    QString Season;
    QHash<int, TPaddockAreas> Paddocks;
};

TPaddockAreaCache& AreaCache()
{
    static TPaddockAreaCache cache;
    return cache;
}

// A missing column and a null value both give the default.
int IntOf(TDataSet* ds, const char* name, int defaultValue)
{
    const TField* f = ds->FindField(name);
    return f && !f->IsNull() ? f->AsInteger() : defaultValue;
}

// The result tells whether the column exists, not whether it holds text. A missing column leaves
// the target unchanged.
bool SetText(TDataSet* ds, const char* name, QString& target)
{
    const TField* f = ds->FindField(name);
    if (f)
        target = f->AsString();
    return f;
}

// A null sets 0, whereas a missing column keeps the old value.
bool SetFloat(TDataSet* ds, const char* name, double& target)
{
    const TField* f = ds->FindField(name);
    if (f)
        target = f->IsNull() ? 0.0 : f->AsFloat();
    return f;
}

// The fields of the area that the record's columns of the same name give.
void FillFromColumns(TAreaInfo* area, TDataSet* ds)
{
    // The farm and paddock IDs keep their present values when the record has none, but the crop,
    // variety and perennial IDs fall back to -1.
    area->FarmID = IntOf(ds, "FarmID", area->FarmID);
    area->PdkID = IntOf(ds, "PdkID", area->PdkID);
    area->CropID = IntOf(ds, "CropID", -1);
    area->VarietyID = IntOf(ds, "VarietyID", -1);
    area->PerennialID = IntOf(ds, "PerennialID", -1);
    SetText(ds, "Farm", area->FarmName);
    SetText(ds, "Pdk", area->PdkName);
    SetText(ds, "IsCode", area->PdkNumber);
    SetText(ds, "Year", area->Season);
    SetText(ds, "CropName", area->CropName);
    // CropVariety is read only if there is no Variety column at all; a blank Variety does not lead
    // to it.
    if (!SetText(ds, "Variety", area->VarietyName))
        SetText(ds, "CropVariety", area->VarietyName);
    QString code;
    // A blank code means the whole paddock: "  " becomes "#", and " A1 " becomes "A1".
    if (SetText(ds, "CropCode", code))
        area->CropCode = code.trimmed().isEmpty() ? QStringLiteral("#") : code.trimmed();
    SetFloat(ds, "Size", area->PdkSize);
    SetFloat(ds, "AArea", area->ArableArea);
    SetFloat(ds, "CroppedArea", area->CroppedArea);
    area->GeneralOverhead = area->FarmID == -20;
    if (area->GeneralOverhead)
        area->FarmName = GeneralOverheadsCaption();
}

} // namespace

TAreaInfo::TAreaInfo()
{
    LiveAreas().insert(this);
}

TAreaInfo::TAreaInfo(const TAreaInfo& other)
    : TObject()
{
    *this = other;
    // The assignment copies only the fields, so the copy has to register its own address.
    LiveAreas().insert(this);
}

TAreaInfo::~TAreaInfo()
{
    LiveAreas().erase(this);
}

bool TAreaInfo::IsAreaInfo(const TObject* object)
{
    // Only the address is compared and the object is never dereferenced, so a slot holding the
    // integer 42 can be tested too.
    return object && LiveAreas().count(object) > 0;
}

int TAreaInfo::LiveCount()
{
    return int(LiveAreas().size());
}

void TAreaInfo::LoadFromCachedFields(TDataSet* dataSet)
{
    FillFromColumns(this, dataSet);
    const TPaddockAreaCache& cache = AreaCache();
    // The record's own columns win over the cache, here for the season and below for size and
    // arable area.
    if (!dataSet->FindField("Year") && !cache.Season.isEmpty())
        Season = cache.Season;
    const auto found = cache.Paddocks.constFind(PdkID);
    if (found != cache.Paddocks.constEnd()) {
        if (!dataSet->FindField("Size"))
            PdkSize = found->Size;
        if (!dataSet->FindField("AArea"))
            ArableArea = found->Arable;
        // With 100 arable and 60 cropped in the season, 40 remain. A paddock missing from the
        // cache counts as wholly uncropped.
        UnCroppedArea = ArableArea - found->Cropped;
    } else {
        UnCroppedArea = ArableArea;
    }
}

QString TAreaInfo::GetPaddockFarmText() const
{
    QString paddock = PdkName;
    // The number follows the paddock, giving "North [12] : Home", where FormatAreaFarmPaddock
    // gives "Home : North [12]".
    if (ShowPdkNumbers && !PdkNumber.isEmpty())
        paddock += QStringLiteral(" [") + PdkNumber + QLatin1Char(']');
    return QStringLiteral("%1 : %2").arg(paddock, FarmName);
}

void LoadPaddockAreaCache(TDataSet* dataSet, const QString& season)
{
    TPaddockAreaCache& cache = AreaCache();
    // Starting from an empty cache keeps paddocks of an earlier load out.
    cache = TPaddockAreaCache();
    cache.DataSet = dataSet;
    cache.Season = season;
    {
        const auto q = OpenQuery(QStringLiteral("SELECT PdkID, [Size], AArea FROM PdkStats"), ooReRaise);
        for (; !q->Eof(); q->Next()) {
            TPaddockAreas& p = cache.Paddocks[q->FieldByName("PdkID")->AsInteger()];
            p.Size = q->FieldByName("Size")->AsFloat();
            p.Arable = q->FieldByName("AArea")->AsFloat();
        }
    }
    // An empty or non-numeric season converts to 0 and stops here, leaving every cropped area at
    // 0.
    if (season.toInt() < 2)
        return;
    const QString table = UseBudgetTables() ? QStringLiteral("CropStats_Budget") : QStringLiteral("CropStats");
    QString sql = QStringLiteral("SELECT PdkID, SUM(Area) AS Cropped FROM %1 WHERE ([Year] = :Season)").arg(table);
    // Without this condition the sum would add up the crop areas of all budgets.
    if (UseBudgetTables())
        sql += QStringLiteral(" AND") + MakeBudgetIDWhere(ActivityBudget.BudgetID, false, QString());
    sql += QStringLiteral(" GROUP BY PdkID");
    const auto q = OpenQuery(sql, {{"Season", season}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        // Looked up with find rather than the index operator, so crop rows of a paddock absent
        // from PdkStats add no entry with zero size.
        const auto found = cache.Paddocks.find(q->FieldByName("PdkID")->AsInteger());
        if (found != cache.Paddocks.end())
            found->Cropped = q->FieldByName("Cropped")->AsFloat();
    }
}

void FreePaddockAreaCache()
{
    AreaCache() = TPaddockAreaCache();
}

// The caller owns the result. The cache is not used, so the uncropped area stays 0 without an
// UnCroppedArea column.
TAreaInfo* CreateAreaInfoFromDataSet(TDataSet* dataSet)
{
    auto* area = new TAreaInfo;
    FillFromColumns(area, dataSet);
    SetFloat(dataSet, "UnCroppedArea", area->UnCroppedArea);
    return area;
}

// A null area gives a new empty one, so the result is never null; the caller owns it.
TAreaInfo* CloneAreaInfo(const TAreaInfo* area)
{
    return area ? new TAreaInfo(*area) : new TAreaInfo;
}

QString FormatAreaFarmPaddock(const TAreaInfo* area)
{
    QString text = QStringLiteral("%1 : %2").arg(area->FarmName, area->PdkName);
    if (ShowPdkNumbers && !area->PdkNumber.isEmpty())
        text += QStringLiteral(" [") + area->PdkNumber + QLatin1Char(']');
    return text;
}

QString GetAreaCropName(const TAreaInfo* area)
{
    // The name found by ID is not stored in the area, so each call looks it up again.
    return area->CropName.isEmpty() && area->CropID != -1 ? GetCropName(area->CropID) : area->CropName;
}

QString GetAreaVarietyName(const TAreaInfo* area)
{
    return area->VarietyName.isEmpty() && area->VarietyID != -1 ? GetCropVariety(area->VarietyID) : area->VarietyName;
}

QString FormatAreaCropVariety(const TAreaInfo* area)
{
    // An area without a variety keeps the separating space, as in "Wheat ".
    return QStringLiteral("%1 %2").arg(GetAreaCropName(area), GetAreaVarietyName(area));
}

TAreaList::~TAreaList()
{
    FreeItems();
}

void TAreaList::FreeItems()
{
    for (TAreaInfo* area : FItems)
        delete area;
    // Clearing the list stops a later call or the destructor from deleting the same areas twice.
    FItems.clear();
}

void FreeAreaListItems(TAreaList* list)
{
    if (list)
        list->FreeItems();
}

QString GetHarvTypeLabel(TDataSet* dataSet)
{
    const TField* type = dataSet->FindField("HarvType");
    if (!type)
        return QString();
    // Case and surrounding blanks are ignored, so " h " also gives "(Hay)".
    const QString t = type->AsString().trimmed().toUpper();
    if (t == QLatin1String("H"))
        return QStringLiteral("(") + QStringLiteral("Hay") + QStringLiteral(")");
    if (t == QLatin1String("F"))
        return QStringLiteral("(") + QStringLiteral("Fodder") + QStringLiteral(")");
    if (t == QLatin1String("S"))
        return QStringLiteral("(") + QStringLiteral("Straw") + QStringLiteral(")");
    return QString();
}
