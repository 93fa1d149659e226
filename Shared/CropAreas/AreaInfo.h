#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"

#include <QString>
#include <vector>

class TDataSet;
class TField;
class TAreaList;
struct TSQLParam;

// The fields of a dataset that an area is loaded from (TAreaInfo::LoadFromDataSet), found by name once
// for all the dataset's rows; a field the dataset lacks is null. Valid while the dataset stays open.
struct TAreaRecordFields {
    explicit TAreaRecordFields(TDataSet* DataSet);
    TDataSet* DataSet;
    TField *Farm, *Pdk, *Year, *PdkID, *CropCode, *Area, *WorkedArea, *CroppedArea, *CropID, *VarietyID, *CropName, *Variety, *AArea,
        *SeedArea, *IrrigatedArea, *UserArea, *PerennialID, *IsActive, *CropType, *Valve, *ValveID, *PumpID, *Emmiters, *GrowthID,
        *GrowthIDLastUpdated, *GaugeID;
};

// Areas: one paddock in one season, either the whole paddock (crop code "#") or one crop sown in it
// (its crop code). Every cropping record, wizard entry and most cropping reports work on areas; the
// pick lists attach an area object to each paddock and crop-area entry. The area unit through which
// the program names and converts areas is the units list's GlobalAreaUnit (Shared/Shell/UnitsList).
class TAreaInfo : public TObject {
public:
    // An empty area: crop code "#", the keys -1 (the growth stage and rain gauge too in the
    // viticulture-only mode, else 0), names empty, areas 0, flags off.
    TAreaInfo();
    TAreaInfo(const TAreaInfo&) = delete;
    TAreaInfo& operator=(const TAreaInfo&) = delete;
    ~TAreaInfo() override;

    QString CropName;    // filled when first asked for (GetAreaCropName)
    QString VarietyName; // from a record: its variety and the harvest type in brackets
    bool IsOverheads = false; // a general-overheads centre (farm -20), only while overheads are recorded
    QString Farm;             // the farm's name (the general-overheads name for a centre)
    QString Pdk;
    int FarmID = -1;
    int PdkID = -1;
    QString Year;             // the season, as the records' Year column holds it
    QString CropCode = QStringLiteral("#");
    int CropID = -1;
    int VarietyID = -1;
    double Size = 0;          // the paddock's size
    double AArea = 0;         // the paddock's arable area
    double CroppedArea = 0;   // the crop's area (for "#" the arable area)
    double SeedArea = 0;
    double IrrigatedArea = 0;
    double WorkedArea = 0;    // what a record covers: written to its Area column
    QString IsCode;           // the paddock's code, while paddock numbers are shown
    QString OrigCropCode = QStringLiteral("#"); // the crop code before an editor made it "#"
    int PerennialID = -1;
    QString FarmCode;
    QString Paddock;
    int GrowthID = 0;               // viticulture-only mode
    TDateTime GrowthIDLastUpdated = 0;
    int GaugeID = 0;                // viticulture-only mode
    QString Valve;                  // irrigation with horticulture outside the crop-diary edition
    int ValveID = -1;
    int PumpID = -1;
    int Emitters = 0;
    bool IsActive = false;
    bool IsCotton = false;
    // The arable area less the season's crops (pick lists of paddocks for a season).
    double UnCroppedArea = 0;

    // Fills the area from the current record of any dataset, by field names; the paddock's names and
    // areas come from the paddock list (the client's paddocks, and the overhead centres while general
    // overheads are recorded).
    void LoadFromDataSet(TDataSet* DataSet);
    // The same from the current record of a dataset whose fields were found before.
    void LoadFromFields(const TAreaRecordFields& Fields);
    // The whole-paddock area of a paddock: crop code "#", cropped area the arable area, worked area the
    // paddock's size.
    void LoadForPaddock(int PdkID);
    // Fills the area from the current record of the dataset bound by LoadPaddockAreaCache and the
    // cached paddock, without a query of the paddock.
    void LoadFromCachedFields(TDataSet* DataSet);
    // Copies the keys, season, crop codes, areas, code, perennial, growth, gauge and irrigation fields
    // and the flags (the overheads flag only while overheads are recorded); not the names.
    void Assign(const TAreaInfo* Source);
    // "paddock : farm", the paddock followed by " [code]" when paddock numbers are shown.
    QString GetPaddockFarmText() const;

    // Whether the object is a live area object (an attached slot may hold a bare integer key instead).
    static bool IsAreaInfo(const TObject* object);
    // The number of area objects alive (for leak checks).
    static int LiveCount();
};

// A new area loaded from the current record.
TAreaInfo* CreateAreaInfoFromDataSet(TDataSet* DataSet);
TAreaInfo* CreateAreaInfoFromFields(const TAreaRecordFields& Fields);

// While one lives, an area loaded from a record (LoadFromDataSet) of a paddock the statement selects
// takes its paddock's row of the paddock list and its farm's name from the rows read here once for all
// those paddocks, where each area would read them by two statements of its own. The statement gives a
// column of paddock keys (PdkID) with its bound values ("SELECT PdkID FROM FertRecs WHERE JobNo =
// :JobNo"). Another paddock is read as before. Made while one lives, a second one reads nothing.
class TPaddockNamesPreload {
public:
    TPaddockNamesPreload(const QString& PdkIDsSQL, const std::vector<TSQLParam>& Params);
    ~TPaddockNamesPreload();
    TPaddockNamesPreload(const TPaddockNamesPreload&) = delete;
    TPaddockNamesPreload& operator=(const TPaddockNamesPreload&) = delete;
};
// A new area with every field of the source but the code; the source's crop and variety names are
// looked up (and kept in the source) when empty.
TAreaInfo* CloneAreaInfo(TAreaInfo* Source);
// Sets the columns Farm, FarmID, Pdk, PdkID, Year, CropCode, Area (the worked area), CropID and
// VarietyID of the record being saved from the area; columns the dataset lacks are skipped.
void WriteAreaToRecord(const TAreaInfo* Area, TDataSet* DataSet);
// Same keys and variety, same season and crop code (letter case counts).
bool AreasEqual(const TAreaInfo* A, const TAreaInfo* B);
// The debug log's line of an area.
QString DescribeAreaInfo(const TAreaInfo* Area);
// The crop and variety names, looked up by their keys and kept in the area when it holds none.
QString GetAreaCropName(TAreaInfo* Area);
QString GetAreaVarietyName(TAreaInfo* Area);
// "crop variety" and "variety crop".
QString FormatAreaCropVariety(TAreaInfo* Area);
QString FormatAreaVarietyCrop(TAreaInfo* Area);
// "farm : paddock", followed by " [code]" when paddock numbers are shown.
QString FormatAreaFarmPaddock(const TAreaInfo* Area);
// "(Hay)", "(Fodder)" or "(Straw)" by the dataset's HarvType column; empty for others or without it.
QString GetHarvTypeLabel(TDataSet* DataSet);

// An ordered list of areas that never frees its areas: its owner calls FreeAreaListItems before it
// frees the list, or hands the areas on.
class TAreaList : public TObject {
public:
    TAreaList() = default;
    TAreaList(const TAreaList&) = delete;
    TAreaList& operator=(const TAreaList&) = delete;
    int Add(TAreaInfo* Area);
    int Count() const { return int(FItems.size()); }
    TAreaInfo* GetItem(int Index) const { return FItems.at(size_t(Index)); }
    TAreaInfo* Items(int Index) const { return GetItem(Index); }
    // Appends a copy (Assign) of each area of the other list.
    void AddCopies(const TAreaList* Other);
    // Frees the area and takes it out when it is in the list.
    void RemoveArea(TAreaInfo* Area);
    // Empties the list without freeing the areas.
    void Clear() { FItems.clear(); }
    // The first area equal to the area (AreasEqual); -1 when none.
    int IndexOfArea(const TAreaInfo* Area) const;

private:
    std::vector<TAreaInfo*> FItems;
};

// Frees every area of the list and empties it.
void FreeAreaListItems(TAreaList* List);
// The crop all areas share: -1 for an empty list or as soon as one differs.
int GetCommonCropID(const TAreaList* List);
// The area whose paddock key, season and crop code written one after the other equal the key, letter
// case aside; nullptr when none. Without a list the running wizard's area list (WizardData.AreaList) is searched; without
// that too it raises "FindSameAreaObject()) - AreaList undefined".
TAreaInfo* FindSameAreaObject(const QString& Key, const TAreaList* List);

// Prepares the cached list of the client's paddocks (and of the overhead centres while general
// overheads are recorded) and binds the area fields of the dataset, so that LoadFromCachedFields fills
// areas from its records quickly. With a season the cache also knows each paddock's cropped area in it.
void LoadPaddockAreaCache(TDataSet* DataSet, const QString& Season = QString());
// The same for a dataset whose rows are rows of that paddock list themselves (with its columns Farm,
// Farmcode, Paddock, Pdk, Size, AArea, IrrigatedArea, FarmID and IsCode): each area takes its
// paddock's fields from its own row, and the list is not read.
void LoadPaddockAreaCacheFromRows(TDataSet* DataSet, const QString& Season = QString());
void FreePaddockAreaCache();
