#include "Shared/CropAreas/AreaInfo.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/OverheadsGlobal.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QCoreApplication>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

namespace {

// The addresses of the live area objects: open addressing with linear probing in a table of a power of
// two, never more than three quarters full. A list of a large farm makes and frees hundreds of thousands
// of area objects, and asks of each whether it is one: every question touches one place of the table.
class TLiveAreas {
public:
    void Insert(const TObject* object)
    {
        if ((FCount + 1) * 4 > FSlots.size() * 3)
            Grow();
        size_t i = Home(object);
        while (FSlots[i] && FSlots[i] != object)
            i = (i + 1) & FMask;
        if (!FSlots[i]) {
            FSlots[i] = object;
            ++FCount;
        }
    }
    bool Contains(const TObject* object) const
    {
        if (!object || FSlots.empty())
            return false;
        for (size_t i = Home(object);; i = (i + 1) & FMask) {
            if (FSlots[i] == object)
                return true;
            if (!FSlots[i])
                return false;
        }
    }
    // Takes the address out and moves the addresses probed past its place back, so that every address
    // stays reachable from its home place without gaps.
    void Erase(const TObject* object)
    {
        if (FSlots.empty())
            return;
        size_t hole = Home(object);
        while (FSlots[hole] != object) {
            if (!FSlots[hole])
                return;
            hole = (hole + 1) & FMask;
        }
        for (size_t next = (hole + 1) & FMask; FSlots[next]; next = (next + 1) & FMask) {
            // The address at next may move into the hole when its home is not cyclically within (hole, next].
            const size_t home = Home(FSlots[next]);
            if (((next - home) & FMask) >= ((next - hole) & FMask)) {
                FSlots[hole] = FSlots[next];
                hole = next;
            }
        }
        FSlots[hole] = nullptr;
        --FCount;
    }
    size_t Count() const { return FCount; }

private:
    size_t Home(const TObject* object) const
    {
        return size_t((quint64(reinterpret_cast<quintptr>(object)) * 0x9E3779B97F4A7C15ull) >> FShift);
    }
    void Grow()
    {
        std::vector<const TObject*> old = std::move(FSlots);
        const size_t size = old.empty() ? 64 : old.size() * 2;
        FSlots.assign(size, nullptr);
        FMask = size - 1;
        FShift = 64 - std::countr_zero(size);
        FCount = 0;
        for (const TObject* object : old)
            if (object)
                Insert(object);
    }
    std::vector<const TObject*> FSlots;
    size_t FMask = 0;
    int FShift = 63;
    size_t FCount = 0;
};

// Every live area object, so that a slot holding a bare integer key is never taken for one.
TLiveAreas& LiveAreas()
{
    static TLiveAreas live;
    return live;
}

bool VitOnly()
{
    return ProgramOptions.VitOnly;
}

// The irrigation valve fields are kept while irrigation is recorded with horticulture outside the
// crop-diary edition.
bool ValvesRecorded()
{
    return ProgramOptions.Irrigation && ProgramOptions.Horticulture && !EditionFlags.CropDiaryEdition;
}

// The field of the name, found through the field list's cache of names by address (no text made).
TField* Find(TDataSet* ds, const char* name)
{
    return ds ? ds->FindField(name) : nullptr;
}

QString TextOf(const TField* f)
{
    return f ? f->AsString() : QString();
}

double FloatOf(const TField* f)
{
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// "variety (Hay)" and the like: the variety, a blank and the harvest type label.
QString VarietyWithHarvType(const TField* variety, TDataSet* ds)
{
    return TextOf(variety) + QLatin1Char(' ') + GetHarvTypeLabel(ds);
}

// The paddock list: the client's paddocks, and the overhead centres while general overheads are
// recorded.
QString PaddockListSQL()
{
    // The columns an area takes from the list (TPaddockRow), not every column of the paddocks.
    return QStringLiteral("SELECT PaddockList.PdkID, PaddockList.FarmID, PaddockList.Farm, PaddockList.Farmcode, PaddockList.Paddock, "
                          "PaddockList.Pdk, PaddockList.[Size], PaddockList.AArea, PaddockList.IrrigatedArea, PaddockList.IsCode "
                          "FROM PaddockList WHERE ")
           + MakeClientWhereWithOverheads(0, QStringLiteral("PaddockList"));
}

// The columns of a row of the paddock list that an area takes, found once for all its rows, with
// whether general overheads are recorded (a setting read once).
struct TPaddockRow {
    explicit TPaddockRow(TDataSet* list)
        : Pdk(Find(list, "Pdk"))
        , Size(Find(list, "Size"))
        , AArea(Find(list, "AArea"))
        , IrrigatedArea(Find(list, "IrrigatedArea"))
        , FarmID(Find(list, "FarmID"))
        , IsCode(Find(list, "IsCode"))
        , Overheads(GeneralOverheads())
        , OverheadsCaption(Overheads ? GeneralOverheadsCaption() : QString())
    {
    }
    TField *Pdk, *Size, *AArea, *IrrigatedArea, *FarmID, *IsCode;
    bool Overheads;
    QString OverheadsCaption;

    // The values of the list's current row that an area takes.
    struct TValues {
        QString Pdk, IsCode;
        double Size = 0, AArea = 0, IrrigatedArea = 0;
        int FarmID = -1;
    };
    TValues Read() const
    {
        return {TextOf(Pdk), TextOf(IsCode), FloatOf(Size), FloatOf(AArea), FloatOf(IrrigatedArea), FarmID ? FarmID->AsInteger() : -1};
    }

    // The paddock fields of an area (or of a cached paddock) from the list's current row.
    template <class TArea>
    void Take(TArea* area) const
    {
        Give(Read(), area);
    }
    // The same from a row's values read before.
    template <class TArea>
    void Give(const TValues& row, TArea* area) const
    {
        area->Pdk = row.Pdk;
        area->Size = row.Size;
        area->AArea = row.AArea;
        area->IrrigatedArea = row.IrrigatedArea;
        area->FarmID = row.FarmID;
        if (ShowPdkNumbers)
            area->IsCode = row.IsCode;
        if (Overheads) {
            area->IsOverheads = area->FarmID == -20;
            if (area->IsOverheads)
                area->Farm = OverheadsCaption;
        }
    }
};

// The rows of the paddock list and the farms' names read once for the areas of one load
// (TPaddockNamesPreload), by paddock key and farm key.
struct TPreloadedPaddocks {
    int Depth = 0;
    std::unique_ptr<TPaddockRow> Row; // the overheads setting as it was read with the rows
    QHash<int, TPaddockRow::TValues> Paddocks;
    QHash<int, QString> FarmNames;
};

TPreloadedPaddocks& Preloaded()
{
    static TPreloadedPaddocks preloaded;
    return preloaded;
}

// The area of the sowing record of the paddock, season and crop code (letter case aside); the value
// given when there is none.
double SowingArea(int pdkID, const QString& season, const QString& cropCode, double otherwise)
{
    const auto q = OpenQuery(QStringLiteral("SELECT Area FROM CropRecs WHERE (PdkID = :PdkID) AND ([Year] = :Year) AND (CropCode = :CropCode)"),
                             {{"PdkID", pdkID}, {"Year", season}, {"CropCode", cropCode}}, ooReRaise);
    return q->Eof() ? otherwise : FloatOf(q->Fields().Fields(0));
}

// The fields of the paddock area cache's dataset, bound once.
struct TBoundFields {
    TField *PdkID = nullptr, *Farm = nullptr, *Pdk = nullptr, *Year = nullptr, *CropCode = nullptr, *Area = nullptr,
           *CroppedArea = nullptr, *WorkedArea = nullptr, *CropName = nullptr, *CropType = nullptr, *CropID = nullptr,
           *VarietyID = nullptr, *Variety = nullptr, *AArea = nullptr, *SeedArea = nullptr, *IrrigatedArea = nullptr,
           *UserArea = nullptr, *PerennialID = nullptr, *GrowthID = nullptr, *GrowthIDLastUpdated = nullptr, *GaugeID = nullptr;
};

// What an area takes of its paddock's row in the paddock list.
struct TCachedPaddock {
    QString Farm, Pdk, FarmCode, Paddock, IsCode;
    double Size = 0, AArea = 0, IrrigatedArea = 0;
    int FarmID = -1;
    bool IsOverheads = false;
};

struct TPaddockAreaCache {
    TDataSet* DataSet = nullptr;
    TBoundFields Fields;
    // The first row of each paddock in the list.
    QHash<int, TCachedPaddock> Paddocks;
    // Set when the dataset's rows are rows of the paddock list themselves: each area takes its
    // paddock's fields from its own row.
    std::unique_ptr<TPaddockRow> Row;
    TField *RowFarm = nullptr, *RowFarmCode = nullptr, *RowPaddock = nullptr;
    QString FarmCode; // the business's farm code, which replaces the farms' own where it is used
    // The season's cropped area of each paddock, when the cache was made for a season.
    bool WithSeason = false;
    QString Season;
    QHash<int, double> Cropped;
};

TPaddockAreaCache& AreaCache()
{
    static TPaddockAreaCache cache;
    return cache;
}

// The cropped area of every paddock in the season, from the crop totals (the current budget's in
// budget mode).
QHash<int, double> SeasonCroppedAreas(const QString& season)
{
    QHash<int, double> cropped;
    const bool budget = UseBudgetTables();
    QString sql = QStringLiteral("SELECT PdkID, SUM(Area) AS Cropped FROM %1 WHERE ([Year] = :Season)")
                      .arg(budget ? QStringLiteral("CropStats_Budget") : QStringLiteral("CropStats"));
    TSQLParams params{{"Season", season}};
    if (budget) {
        sql += QStringLiteral(" AND (BudgetID = :BudgetID)");
        params.emplace_back("BudgetID", PABRState.PABRID);
    }
    const auto q = OpenQuery(sql + QStringLiteral(" GROUP BY PdkID"), params, ooReRaise);
    for (; !q->Eof(); q->Next())
        cropped.insert(q->FieldByName("PdkID")->AsInteger(), FloatOf(q->FieldByName("Cropped")));
    return cropped;
}

} // namespace

// --- Area objects ----------------------------------------------------------------------------------

TAreaInfo::TAreaInfo()
{
    if (VitOnly())
        GrowthID = GaugeID = -1;
    LiveAreas().Insert(this);
}

TAreaInfo::~TAreaInfo()
{
    LiveAreas().Erase(this);
}

bool TAreaInfo::IsAreaInfo(const TObject* object)
{
    return LiveAreas().Contains(object);
}

int TAreaInfo::LiveCount()
{
    return int(LiveAreas().Count());
}

TAreaRecordFields::TAreaRecordFields(TDataSet* DataSet_)
    : DataSet(DataSet_)
    , Farm(Find(DataSet_, "Farm"))
    , Pdk(Find(DataSet_, "Pdk"))
    , Year(Find(DataSet_, "Year"))
    , PdkID(Find(DataSet_, "PdkID"))
    , CropCode(Find(DataSet_, "CropCode"))
    , Area(Find(DataSet_, "Area"))
    , WorkedArea(Find(DataSet_, "WorkedArea"))
    , CroppedArea(Find(DataSet_, "CroppedArea"))
    , CropID(Find(DataSet_, "CropID"))
    , VarietyID(Find(DataSet_, "VarietyID"))
    , CropName(Find(DataSet_, "CropName"))
    , Variety(Find(DataSet_, "Variety"))
    , AArea(Find(DataSet_, "AArea"))
    , SeedArea(Find(DataSet_, "SeedArea"))
    , IrrigatedArea(Find(DataSet_, "IrrigatedArea"))
    , UserArea(Find(DataSet_, "UserArea"))
    , PerennialID(Find(DataSet_, "PerennialID"))
    , IsActive(Find(DataSet_, "IsActive"))
    , CropType(Find(DataSet_, "CropType"))
    , Valve(Find(DataSet_, "Valve"))
    , ValveID(Find(DataSet_, "ValveID"))
    , PumpID(Find(DataSet_, "PumpID"))
    , Emmiters(Find(DataSet_, "Emmiters"))
    , GrowthID(Find(DataSet_, "GrowthID"))
    , GrowthIDLastUpdated(Find(DataSet_, "GrowthIDLastUpdated"))
    , GaugeID(Find(DataSet_, "GaugeID"))
{
}

void TAreaInfo::LoadFromDataSet(TDataSet* DataSet)
{
    LoadFromFields(TAreaRecordFields(DataSet));
}

void TAreaInfo::LoadFromFields(const TAreaRecordFields& Fields)
{
    Farm = TextOf(Fields.Farm);
    Pdk = TextOf(Fields.Pdk);
    Year = TextOf(Fields.Year);
    FarmID = PdkID = -1;
    IsCode.clear();
    if (TField* pdk = Fields.PdkID) {
        PdkID = pdk->AsInteger();
        const TPreloadedPaddocks& preloaded = Preloaded();
        if (const auto known = preloaded.Paddocks.constFind(PdkID); known != preloaded.Paddocks.cend()) {
            preloaded.Row->Give(known.value(), this);
            if (Farm.isEmpty() && FarmID != -1)
                Farm = preloaded.FarmNames.value(FarmID);
        } else if (PdkID != -1) {
            const auto list = OpenQuery(PaddockListSQL() + QStringLiteral(" AND (PaddockList.PdkID = :PdkID)"), {{"PdkID", PdkID}}, ooReRaise);
            if (!list->Eof())
                TPaddockRow(list.get()).Take(this);
            if (Farm.isEmpty() && FarmID != -1)
                Farm = GetFarmName(FarmID);
        }
    }
    const QString code = TextOf(Fields.CropCode);
    CropCode = code.isEmpty() ? QStringLiteral("#") : code;
    CroppedArea = AArea;
    WorkedArea = CroppedArea;
    TField* area = Fields.Area;
    if (CropCode != QLatin1String("#")) {
        if (TField* worked = Fields.WorkedArea) {
            if (area)
                CroppedArea = FloatOf(area);
            WorkedArea = FloatOf(worked);
        } else if (TField* cropped = Fields.CroppedArea) {
            CroppedArea = WorkedArea = FloatOf(cropped);
        } else {
            if (area)
                WorkedArea = FloatOf(area);
            CroppedArea = SowingArea(PdkID, Year, CropCode, CroppedArea);
        }
    } else if (area) {
        WorkedArea = FloatOf(area);
    }
    TField* crop = Fields.CropID;
    CropID = crop && !crop->IsNull() ? crop->AsInteger() : -1;
    TField* variety = Fields.VarietyID;
    VarietyID = variety && !variety->IsNull() ? variety->AsInteger() : -1;
    CropName = TextOf(Fields.CropName);
    if (TField* varietyName = Fields.Variety)
        VarietyName = VarietyWithHarvType(varietyName, Fields.DataSet);
    if (TField* f = Fields.AArea)
        AArea = FloatOf(f);
    if (TField* f = Fields.SeedArea)
        SeedArea = FloatOf(f);
    if (TField* f = Fields.IrrigatedArea)
        IrrigatedArea = FloatOf(f);
    if (TField* f = Fields.UserArea)
        WorkedArea = FloatOf(f);
    if (TField* f = Fields.PerennialID)
        PerennialID = f->IsNull() ? -1 : f->AsInteger();
    if (TField* f = Fields.IsActive)
        IsActive = f->IsNull() || f->AsBoolean();
    if (TField* f = Fields.CropType)
        IsCotton = IsCottonCropName(f->AsString());
    if (ValvesRecorded()) {
        Valve = TextOf(Fields.Valve);
        if (TField* f = Fields.ValveID)
            ValveID = f->IsNull() ? -1 : f->AsInteger();
        if (TField* f = Fields.PumpID)
            PumpID = f->IsNull() ? -1 : f->AsInteger();
        if (TField* f = Fields.Emmiters)
            Emitters = f->AsInteger();
    }
    if (VitOnly()) {
        if (TField* f = Fields.GrowthID)
            GrowthID = f->IsNull() ? -1 : f->AsInteger();
        if (TField* f = Fields.GrowthIDLastUpdated)
            GrowthIDLastUpdated = FloatOf(f);
        if (TField* f = Fields.GaugeID)
            GaugeID = f->IsNull() ? -1 : f->AsInteger();
    }
}

void TAreaInfo::LoadForPaddock(int PdkID_)
{
    const auto q = OpenQuery(
        QStringLiteral("SELECT PdkStats.ClientID, PdkStats.PdkID, Farms.FarmID, Farms.Farm, PdkStats.Pdk,PdkStats.IsCode, PdkStats.AArea, "
                       "PdkStats.[Size] AS Area, PdkStats.SeedArea, PdkStats.IrrigatedArea, PdkStats.[Size] AS UserArea, "
                       "PdkStats.ArableMapID, PdkStats.PdkMapID FROM Farms INNER JOIN PdkStats ON (Farms.ClientID = PdkStats.ClientID) "
                       "AND (Farms.FarmID = PdkStats.FarmID) WHERE (PdkID = :PdkID) AND ")
            + MakeClientWhereWithOverheads(0, QStringLiteral("PdkStats")),
        {{"PdkID", PdkID_}}, ooReRaise);
    if (q->Eof())
        return;
    LoadFromDataSet(q.get());
    CropCode = QStringLiteral("#");
    CroppedArea = AArea;
    WorkedArea = Size;
}

void TAreaInfo::LoadFromCachedFields(TDataSet* DataSet)
{
    TPaddockAreaCache& cache = AreaCache();
    const TBoundFields bound = cache.DataSet == DataSet ? cache.Fields : TBoundFields();
    Farm = TextOf(bound.Farm);
    Pdk = TextOf(bound.Pdk);
    Year = TextOf(bound.Year);
    FarmID = -1;
    PdkID = bound.PdkID ? bound.PdkID->AsInteger() : -1;
    IsCode.clear();
    TCachedPaddock fromRow;
    const TCachedPaddock* paddock = nullptr;
    if (cache.Row && cache.DataSet == DataSet) {
        fromRow.Farm = TextOf(cache.RowFarm);
        fromRow.FarmCode = ProgramFlags.OrvaneCompanyFlag ? cache.FarmCode : TextOf(cache.RowFarmCode);
        fromRow.Paddock = TextOf(cache.RowPaddock);
        cache.Row->Take(&fromRow);
        paddock = &fromRow;
    } else if (const auto cached = cache.Paddocks.constFind(PdkID); cached != cache.Paddocks.cend()) {
        paddock = &cached.value();
    }
    if (paddock) {
        Pdk = paddock->Pdk;
        Size = paddock->Size;
        AArea = paddock->AArea;
        IrrigatedArea = paddock->IrrigatedArea;
        FarmID = paddock->FarmID;
        FarmCode = paddock->FarmCode;
        Paddock = paddock->Paddock;
        IsCode = paddock->IsCode;
        IsOverheads = paddock->IsOverheads;
        if (IsOverheads || Farm.isEmpty())
            Farm = paddock->Farm;
    }
    const QString code = TextOf(bound.CropCode);
    CropCode = code.isEmpty() ? QStringLiteral("#") : code;
    CroppedArea = AArea;
    WorkedArea = CroppedArea;
    if (CropCode != QLatin1String("#")) {
        if (bound.WorkedArea) {
            if (bound.Area)
                CroppedArea = FloatOf(bound.Area);
            WorkedArea = FloatOf(bound.WorkedArea);
        } else if (bound.CroppedArea) {
            CroppedArea = WorkedArea = FloatOf(bound.CroppedArea);
        } else {
            if (bound.Area)
                WorkedArea = FloatOf(bound.Area);
            CroppedArea = SowingArea(PdkID, Year, CropCode, CroppedArea);
        }
    } else if (bound.Area) {
        WorkedArea = FloatOf(bound.Area);
    }
    if (bound.CropID)
        CropID = bound.CropID->AsInteger();
    if (bound.VarietyID)
        VarietyID = bound.VarietyID->AsInteger();
    CropName = TextOf(bound.CropName);
    if (bound.Variety)
        VarietyName = VarietyWithHarvType(bound.Variety, DataSet);
    if (bound.AArea)
        AArea = FloatOf(bound.AArea);
    if (bound.SeedArea)
        SeedArea = FloatOf(bound.SeedArea);
    if (bound.IrrigatedArea)
        IrrigatedArea = FloatOf(bound.IrrigatedArea);
    if (bound.UserArea)
        WorkedArea = FloatOf(bound.UserArea);
    if (bound.PerennialID)
        PerennialID = bound.PerennialID->IsNull() ? -1 : bound.PerennialID->AsInteger();
    if (bound.CropType)
        IsCotton = IsCottonCropName(bound.CropType->AsString());
    if (VitOnly()) {
        if (bound.GrowthID)
            GrowthID = bound.GrowthID->IsNull() ? -1 : bound.GrowthID->AsInteger();
        if (bound.GrowthIDLastUpdated)
            GrowthIDLastUpdated = FloatOf(bound.GrowthIDLastUpdated);
        if (bound.GaugeID)
            GaugeID = bound.GaugeID->IsNull() ? -1 : bound.GaugeID->AsInteger();
    }
    UnCroppedArea = AArea - (cache.WithSeason ? cache.Cropped.value(PdkID, 0.0) : 0.0);
}

namespace {

// Every field Assign copies but the overheads flag (which Assign takes only while overheads are
// recorded, a setting read each time).
void CopyAreaFields(TAreaInfo& To, const TAreaInfo& Source)
{
    To.Farm = Source.Farm;
    To.Pdk = Source.Pdk;
    To.FarmID = Source.FarmID;
    To.PdkID = Source.PdkID;
    To.Year = Source.Year;
    To.CropCode = Source.CropCode;
    To.OrigCropCode = Source.OrigCropCode;
    To.CropID = Source.CropID;
    To.VarietyID = Source.VarietyID;
    To.Size = Source.Size;
    To.AArea = Source.AArea;
    To.CroppedArea = Source.CroppedArea;
    To.SeedArea = Source.SeedArea;
    To.IrrigatedArea = Source.IrrigatedArea;
    To.WorkedArea = Source.WorkedArea;
    To.UnCroppedArea = Source.UnCroppedArea;
    To.IsCode = Source.IsCode;
    To.PerennialID = Source.PerennialID;
    To.GrowthID = Source.GrowthID;
    To.GrowthIDLastUpdated = Source.GrowthIDLastUpdated;
    To.GaugeID = Source.GaugeID;
    To.Valve = Source.Valve;
    To.ValveID = Source.ValveID;
    To.PumpID = Source.PumpID;
    To.Emitters = Source.Emitters;
    To.IsActive = Source.IsActive;
    To.IsCotton = Source.IsCotton;
}

} // namespace

void TAreaInfo::Assign(const TAreaInfo* Source)
{
    if (!Source || Source == this)
        return;
    CopyAreaFields(*this, *Source);
    if (GeneralOverheads())
        IsOverheads = Source->IsOverheads;
}

QString TAreaInfo::GetPaddockFarmText() const
{
    QString paddock = Pdk;
    if (ShowPdkNumbers && !IsCode.isEmpty())
        paddock += QStringLiteral(" [") + IsCode + QLatin1Char(']');
    return QStringLiteral("%1 : %2").arg(paddock, Farm);
}

TAreaInfo* CreateAreaInfoFromDataSet(TDataSet* DataSet)
{
    auto* area = new TAreaInfo;
    area->LoadFromDataSet(DataSet);
    return area;
}

TAreaInfo* CreateAreaInfoFromFields(const TAreaRecordFields& Fields)
{
    auto* area = new TAreaInfo;
    area->LoadFromFields(Fields);
    return area;
}

TAreaInfo* CloneAreaInfo(TAreaInfo* Source)
{
    auto* copy = new TAreaInfo;
    if (!Source)
        return copy;
    const bool vitOnly = VitOnly();
    const int growth = copy->GrowthID, gauge = copy->GaugeID;
    CopyAreaFields(*copy, *Source);
    copy->IsCode.clear();
    copy->IsOverheads = Source->IsOverheads;
    copy->FarmCode = Source->FarmCode;
    copy->Paddock = Source->Paddock;
    copy->CropName = GetAreaCropName(Source);
    copy->VarietyName = GetAreaVarietyName(Source);
    if (!vitOnly) {
        copy->GrowthID = growth;
        copy->GaugeID = gauge;
        copy->GrowthIDLastUpdated = 0;
    }
    return copy;
}

void WriteAreaToRecord(const TAreaInfo* Area, TDataSet* DataSet)
{
    const std::pair<const char*, QString> columns[] = {
        {"Farm", Area->Farm},
        {"FarmID", QString::number(Area->FarmID)},
        {"Pdk", Area->Pdk},
        {"PdkID", QString::number(Area->PdkID)},
        {"Year", Area->Year},
        {"CropCode", Area->CropCode},
        {"Area", FloatToStr(Area->WorkedArea)},
        {"CropID", QString::number(Area->CropID)},
        {"VarietyID", QString::number(Area->VarietyID)},
    };
    for (const auto& [name, text] : columns)
        if (TField* f = Find(DataSet, name))
            f->SetAsString(text);
}

bool AreasEqual(const TAreaInfo* A, const TAreaInfo* B)
{
    return A->FarmID == B->FarmID && A->PdkID == B->PdkID && A->CropID == B->CropID && A->VarietyID == B->VarietyID
           && A->Year == B->Year && A->CropCode == B->CropCode;
}

QString DescribeAreaInfo(const TAreaInfo* Area)
{
    return QStringLiteral("AreaInfo for Farm %1 (%2), Pdk %3 (%4), Year %5, CropCode %6 Area: %7")
        .arg(Area->Farm)
        .arg(Area->FarmID)
        .arg(Area->Pdk)
        .arg(Area->PdkID)
        .arg(Area->Year, Area->CropCode)
        .arg(Area->Size, 0, 'f', 2);
}

namespace {

// The crop and variety names that areas look up by their keys (each copy of an area names its crop
// and variety), kept while they cannot have changed: the same connection, no change of the table
// through it, and no commit of another connection or program seen since they were read (asked once a
// turn of the event loop, since a server engine answers that by a round trip; within a turn the names
// are read as at its start, as one statement over all of them would read them). The first few keys a
// table is asked for are read one by one, as a single copy needs; after them the table's names are read
// in one statement, so that a run of copies reads them once where each copy read its two names with a
// statement each.
class TAreaNames {
public:
    QString Crop(int CropID) { return Name(FCrops, CropID); }
    QString Variety(int VarietyID) { return Name(FVarieties, VarietyID); }

private:
    struct TTable {
        TTable(const char* table, const char* allNames, QString (*keyed)(int)) : Table(table), AllNames(allNames), Keyed(keyed) {}
        const char* Table;
        const char* AllNames;
        QString (*Keyed)(int id); // the one name by its key, or the table's text for a missing key
        QHash<int, QString> Names;
        bool Whole = false;
        int KeyedReads = 0;
        qint64 Stamp = -1;
    };
    // Keys read one by one before the table's names are read whole.
    static constexpr int KeyedReadsBeforeWhole = 16;

    QString Name(TTable& table, int id)
    {
        if (id == -1 || !Holds(table))
            return table.Keyed(id);
        if (const auto found = table.Names.constFind(id); found != table.Names.constEnd())
            return *found;
        if (!table.Whole && table.KeyedReads >= KeyedReadsBeforeWhole)
            ReadWhole(table);
        // A key the table lacks gets the missing-key text of the keyed read, never kept.
        if (table.Whole) {
            const auto found = table.Names.constFind(id);
            return found != table.Names.constEnd() ? *found : table.Keyed(id);
        }
        ++table.KeyedReads;
        const QString name = table.Keyed(id);
        if (!name.isEmpty()) // empty after a fault the keyed read reported
            table.Names.insert(id, name);
        return name;
    }

    // Whether the names kept of the table still hold; when they do not, they are dropped and the
    // stamps taken again.
    bool Holds(TTable& table)
    {
        TDatabase* db = CurrentDatabase();
        const TDbConnectionPtr conn = db && db->Connected() ? db->ConnectionPtr() : nullptr;
        if (!conn)
            return false;
        if (FConnection.lock() != conn) {
            Forget();
            FConnection = conn;
        }
        if (!FExternalAsked) {
            const qint64 external = conn->ExternalChangeCount();
            if (external < 0)
                return false;
            if (external != FExternal) {
                Forget();
                FExternal = external;
            }
            AskExternalNextTurn();
        }
        const qint64 stamp = conn->TableChangeCount(QString::fromLatin1(table.Table));
        if (stamp < 0)
            return false;
        if (stamp != table.Stamp) {
            Forget(table);
            table.Stamp = stamp;
        }
        return true;
    }

    // The changes of other connections are asked again once the program is back in its event loop
    // (without one, at every name).
    void AskExternalNextTurn()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        FExternalAsked = true;
        QMetaObject::invokeMethod(app, [this] { FExternalAsked = false; }, Qt::QueuedConnection);
    }

    void ReadWhole(TTable& table)
    {
        // Quietly: a table that cannot be read is read key by key, which reports its fault as before.
        const auto q = OpenQuery(QString::fromLatin1(table.AllNames), ooQuiet | ooOneWay);
        if (!q->Active())
            return;
        TField* key = q->Fields().Fields(0);
        TField* name = q->Fields().Fields(1);
        for (; !q->Eof(); q->Next())
            table.Names.insert(key->AsInteger(), name->AsString());
        table.Whole = true;
    }

    static void Forget(TTable& table)
    {
        table.Names.clear();
        table.Whole = false;
        table.KeyedReads = 0;
        table.Stamp = -1;
    }
    void Forget()
    {
        Forget(FCrops);
        Forget(FVarieties);
    }

    TTable FCrops{"CropNames", "SELECT CropID, CropName FROM CropNames", &GetCropName};
    TTable FVarieties{"CropVarieties", "SELECT VarietyID, Variety FROM CropVarieties", &GetCropVariety};
    std::weak_ptr<TDbConnection> FConnection;
    qint64 FExternal = -1;
    bool FExternalAsked = false;
};

TAreaNames& AreaNames()
{
    static TAreaNames names;
    return names;
}

} // namespace

QString GetAreaCropName(TAreaInfo* Area)
{
    if (Area->CropName.isEmpty())
        Area->CropName = AreaNames().Crop(Area->CropID);
    return Area->CropName;
}

QString GetAreaVarietyName(TAreaInfo* Area)
{
    if (Area->VarietyName.isEmpty())
        Area->VarietyName = AreaNames().Variety(Area->VarietyID);
    return Area->VarietyName;
}

QString FormatAreaCropVariety(TAreaInfo* Area)
{
    return QStringLiteral("%1 %2").arg(GetAreaCropName(Area), GetAreaVarietyName(Area));
}

QString FormatAreaVarietyCrop(TAreaInfo* Area)
{
    return QStringLiteral("%1 %2").arg(GetAreaVarietyName(Area), GetAreaCropName(Area));
}

QString FormatAreaFarmPaddock(const TAreaInfo* Area)
{
    QString text = QStringLiteral("%1 : %2").arg(Area->Farm, Area->Pdk);
    if (ShowPdkNumbers && !Area->IsCode.isEmpty())
        text += QStringLiteral(" [") + Area->IsCode + QLatin1Char(']');
    return text;
}

QString GetHarvTypeLabel(TDataSet* DataSet)
{
    const TField* type = Find(DataSet, "HarvType");
    if (!type)
        return QString();
    const QString t = type->AsString().trimmed().toUpper();
    if (t == QLatin1String("H"))
        return QStringLiteral("(") + QStringLiteral("Hay") + QStringLiteral(")");
    if (t == QLatin1String("F"))
        return QStringLiteral("(") + QStringLiteral("Fodder") + QStringLiteral(")");
    if (t == QLatin1String("S"))
        return QStringLiteral("(") + QStringLiteral("Straw") + QStringLiteral(")");
    return QString();
}

// --- Area lists --------------------------------------------------------------------------------------

int TAreaList::Add(TAreaInfo* Area)
{
    FItems.push_back(Area);
    return int(FItems.size()) - 1;
}

void TAreaList::AddCopies(const TAreaList* Other)
{
    if (!Other)
        return;
    // Each copy as Assign makes it, the overheads setting read once for the list.
    const bool overheads = GeneralOverheads();
    for (const TAreaInfo* area : Other->FItems) {
        auto* copy = new TAreaInfo;
        CopyAreaFields(*copy, *area);
        if (overheads)
            copy->IsOverheads = area->IsOverheads;
        Add(copy);
    }
}

void TAreaList::RemoveArea(TAreaInfo* Area)
{
    const auto found = std::find(FItems.begin(), FItems.end(), Area);
    if (found == FItems.end())
        return;
    FItems.erase(found);
    delete Area;
}

int TAreaList::IndexOfArea(const TAreaInfo* Area) const
{
    for (int i = 0; i < Count(); ++i)
        if (AreasEqual(FItems[size_t(i)], Area))
            return i;
    return -1;
}

void FreeAreaListItems(TAreaList* List)
{
    if (!List)
        return;
    for (int i = 0; i < List->Count(); ++i)
        delete List->GetItem(i);
    List->Clear();
}

int GetCommonCropID(const TAreaList* List)
{
    if (!List || List->Count() == 0)
        return -1;
    const int crop = List->GetItem(0)->CropID;
    for (int i = 1; i < List->Count(); ++i)
        if (List->GetItem(i)->CropID != crop)
            return -1;
    return crop;
}

TAreaInfo* FindSameAreaObject(const QString& Key, const TAreaList* List)
{
    const TAreaList* list = List ? List : WizardData.AreaList;
    if (!list)
        throw Exception(QStringLiteral("FindSameAreaObject()) - AreaList undefined"));
    for (int i = 0; i < list->Count(); ++i) {
        TAreaInfo* area = list->GetItem(i);
        if ((QString::number(area->PdkID) + area->Year + area->CropCode).compare(Key, Qt::CaseInsensitive) == 0)
            return area;
    }
    return nullptr;
}

// --- The paddock area cache ---------------------------------------------------------------------------

namespace {

// Binds the area fields of the dataset and, with a season, reads each paddock's cropped area in it.
void BindPaddockAreaCache(TDataSet* DataSet, const QString& Season)
{
    FreePaddockAreaCache();
    TPaddockAreaCache& cache = AreaCache();
    cache.DataSet = DataSet;
    TBoundFields& b = cache.Fields;
    b.PdkID = Find(DataSet, "PdkID");
    b.Farm = Find(DataSet, "Farm");
    b.Pdk = Find(DataSet, "Pdk");
    b.Year = Find(DataSet, "Year");
    b.CropCode = Find(DataSet, "CropCode");
    b.Area = Find(DataSet, "Area");
    b.CroppedArea = Find(DataSet, "CroppedArea");
    b.WorkedArea = Find(DataSet, "WorkedArea");
    b.CropName = Find(DataSet, "CropName");
    b.CropType = Find(DataSet, "CropType");
    b.CropID = Find(DataSet, "CropID");
    b.VarietyID = Find(DataSet, "VarietyID");
    b.Variety = Find(DataSet, "Variety");
    b.AArea = Find(DataSet, "AArea");
    b.SeedArea = Find(DataSet, "SeedArea");
    b.IrrigatedArea = Find(DataSet, "IrrigatedArea");
    b.UserArea = Find(DataSet, "UserArea");
    b.PerennialID = Find(DataSet, "PerennialID");
    if (VitOnly()) {
        b.GrowthID = Find(DataSet, "GrowthID");
        b.GrowthIDLastUpdated = Find(DataSet, "GrowthIDLastUpdated");
        b.GaugeID = Find(DataSet, "GaugeID");
    }
    cache.FarmCode = ProgramFlags.OrvaneCompanyFlag ? GetClientBudgetField(13) : QString();
    cache.WithSeason = !Season.isEmpty() && Season.toInt() >= 2;
    cache.Season = Season;
    if (cache.WithSeason)
        cache.Cropped = SeasonCroppedAreas(Season);
}

} // namespace

void LoadPaddockAreaCache(TDataSet* DataSet, const QString& Season)
{
    BindPaddockAreaCache(DataSet, Season);
    TPaddockAreaCache& cache = AreaCache();
    const auto list = OpenQuery(PaddockListSQL(), ooReRaise | ooOneWay);
    const TPaddockRow row(list.get());
    TField* farm = Find(list.get(), "Farm");
    TField* pdkID = list->FieldByName("PdkID");
    TField* farmcode = Find(list.get(), "Farmcode");
    TField* paddock = Find(list.get(), "Paddock");
    for (; !list->Eof(); list->Next()) {
        const int id = pdkID->AsInteger();
        if (cache.Paddocks.contains(id))
            continue;
        TCachedPaddock& area = cache.Paddocks[id];
        area.Farm = TextOf(farm);
        area.FarmCode = ProgramFlags.OrvaneCompanyFlag ? cache.FarmCode : TextOf(farmcode);
        area.Paddock = TextOf(paddock);
        row.Take(&area);
    }
}

void LoadPaddockAreaCacheFromRows(TDataSet* DataSet, const QString& Season)
{
    BindPaddockAreaCache(DataSet, Season);
    TPaddockAreaCache& cache = AreaCache();
    cache.Row = std::make_unique<TPaddockRow>(DataSet);
    cache.RowFarm = Find(DataSet, "Farm");
    cache.RowFarmCode = Find(DataSet, "Farmcode");
    cache.RowPaddock = Find(DataSet, "Paddock");
}

void FreePaddockAreaCache()
{
    AreaCache() = TPaddockAreaCache();
}

// --- Paddocks read once for the areas of a load ---------------------------------------------------------

TPaddockNamesPreload::TPaddockNamesPreload(const QString& PdkIDsSQL, const TSQLParams& Params)
{
    TPreloadedPaddocks& preloaded = Preloaded();
    if (preloaded.Depth++ > 0)
        return;
    // A statement that fails leaves nothing preloaded (the destructor of an object not made never runs).
    auto undo = qScopeGuard([&preloaded] { preloaded = TPreloadedPaddocks(); });
    // One pass over the selected keys, each paddock's row and its farm found by key: the paddock list's
    // rows (its paddocks with a farm, of the business and its centres) and the farm's name as a farm's
    // name is read on its own (GetFarmName: the business's farms), without a dataset.
    TKeptStatement rows(QStringLiteral("SELECT PdkStats.PdkID, PdkStats.Pdk, PdkStats.[Size], PdkStats.AArea, PdkStats.IrrigatedArea, PdkStats.FarmID, "
                                       "PdkStats.IsCode, IIf(") + MakeClientWhereWithOverheads(0, QStringLiteral("Farms"))
                        + QStringLiteral(", 1, 0) AS FarmShown, Farms.Farm FROM ((") + PdkIDsSQL
                        + QStringLiteral(") AS Selected INNER JOIN PdkStats ON PdkStats.PdkID = Selected.PdkID) INNER JOIN Farms ON PdkStats.FarmID = "
                                         "Farms.FarmID WHERE ")
                        + MakeClientWhereWithOverheads(0, QStringLiteral("PdkStats")));
    preloaded.Row = std::make_unique<TPaddockRow>(nullptr);
    enum { cPdkID, cPdk, cSize, cAArea, cIrrigated, cFarmID, cIsCode, cFarmShown, cFarm };
    const auto number = [&rows](int column) { return rows.IsNull(column) ? 0.0 : rows.Value(column, ftFloat).toDouble(); };
    for (bool row = rows.Run(Params); row; row = rows.Next()) {
        const int pdkID = rows.Value(cPdkID, ftInteger).toInt();
        if (preloaded.Paddocks.contains(pdkID))
            continue;
        TPaddockRow::TValues values;
        values.Pdk = rows.IsNull(cPdk) ? QString() : rows.Value(cPdk, ftString).toString();
        values.IsCode = rows.IsNull(cIsCode) ? QString() : QString::number(rows.Value(cIsCode, ftInteger).toLongLong());
        values.Size = number(cSize);
        values.AArea = number(cAArea);
        values.IrrigatedArea = number(cIrrigated);
        values.FarmID = rows.IsNull(cFarmID) ? 0 : rows.Value(cFarmID, ftInteger).toInt();
        preloaded.Paddocks.insert(pdkID, values);
        if (rows.Value(cFarmShown, ftInteger).toInt() != 0 && !preloaded.FarmNames.contains(values.FarmID))
            preloaded.FarmNames.insert(values.FarmID, rows.IsNull(cFarm) ? QString() : rows.Value(cFarm, ftString).toString());
    }
    undo.dismiss();
}

TPaddockNamesPreload::~TPaddockNamesPreload()
{
    TPreloadedPaddocks& preloaded = Preloaded();
    if (--preloaded.Depth == 0)
        preloaded = TPreloadedPaddocks();
}
