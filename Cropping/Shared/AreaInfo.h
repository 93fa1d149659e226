#pragma once

#include "src/Platform/Rtl/Object.h"

#include <QString>
#include <vector>

class TDataSet;

// The area object of one paddock or of one crop area (a crop, variety and crop code on one paddock in
// one season), attached to the entries of the paddock and crop-area pick lists so that a form reads
// farm, paddock, season and areas back from the chosen entries.
class TAreaInfo : public TObject {
public:
    // An empty area: crop code "#" (the whole paddock), every ID -1, texts empty, areas 0.
    TAreaInfo();
    TAreaInfo(const TAreaInfo& other);
    TAreaInfo& operator=(const TAreaInfo& other) = default;
    ~TAreaInfo() override;

    QString FarmName, PdkName, PdkNumber, Season;
    int FarmID = -1;
    int PdkID = -1;
    int CropID = -1;
    int VarietyID = -1;
    int PerennialID = -1;
    QString CropCode = QStringLiteral("#");
    QString CropName, VarietyName;
    double PdkSize = 0;
    double ArableArea = 0;
    double CroppedArea = 0;
    double UnCroppedArea = 0;
    // The area belongs to the general-overheads farm -20 (its farm name is the overhead caption).
    bool GeneralOverhead = false;

    // Fills the area from the current record of the dataset bound by LoadPaddockAreaCache and from the
    // paddock cache.
    void LoadFromCachedFields(TDataSet* dataSet);
    // "paddock : farm", the paddock followed by " [number]" when paddock numbers are shown.
    QString GetPaddockFarmText() const;

    // Whether the object is a live area object (an attached slot may hold a bare integer key instead).
    static bool IsAreaInfo(const TObject* object);
    // The number of area objects alive (for leak checks).
    static int LiveCount();
};

// Prepares the paddock areas of the client for the season (arable areas and the cropped area of each
// paddock in that season) and binds the dataset whose records LoadFromCachedFields reads.
void LoadPaddockAreaCache(TDataSet* dataSet, const QString& season);
void FreePaddockAreaCache();

// A new area filled from the current record, each field from the column of the same name when the
// dataset has it.
TAreaInfo* CreateAreaInfoFromDataSet(TDataSet* dataSet);
TAreaInfo* CloneAreaInfo(const TAreaInfo* area);
// "farm : paddock", followed by " [number]" when paddock numbers are shown.
QString FormatAreaFarmPaddock(const TAreaInfo* area);
// The crop and variety names of the area, looked up by their IDs when the area holds none.
QString GetAreaCropName(const TAreaInfo* area);
QString GetAreaVarietyName(const TAreaInfo* area);
// "crop variety".
QString FormatAreaCropVariety(const TAreaInfo* area);

// "(Hay)", "(Fodder)" or "(Straw)" by the dataset's HarvType column; empty for others or without it.
QString GetHarvTypeLabel(TDataSet* dataSet);

// A list of area objects that owns them.
class TAreaList : public TObject {
public:
    TAreaList() = default;
    TAreaList(const TAreaList&) = delete;
    TAreaList& operator=(const TAreaList&) = delete;
    ~TAreaList() override;
    void Add(TAreaInfo* area) { FItems.push_back(area); }
    int Count() const { return int(FItems.size()); }
    TAreaInfo* Items(int index) const { return FItems[size_t(index)]; }
    // Frees every area and empties the list.
    void FreeItems();

private:
    std::vector<TAreaInfo*> FItems;
};

void FreeAreaListItems(TAreaList* list);
