#pragma once

#include "src/Map/Model/MapStore.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <functional>
#include <memory>

class TComponent;
class TMapManager;

// The farms (data groups) and paddocks (data areas) of the map data database, under which precision
// data, images and data sets are filed: look-ups between names and keys (names without regard to
// case), the texts that show the two together, the fillers of drop-down lists and menus, a list of
// pairs, and the repair that gives keys to rows without them. Every routine works on the data database
// of the manager given (the library's manager when none is).

constexpr int MapNotAssignedItem = -999;

int MapGetGroupID(const QString& group, TMapManager* manager = nullptr);
int MapGetGroupIDFromArea(const QString& area, TMapManager* manager = nullptr);
int MapGetAreaID(int groupID, const QString& area, TMapManager* manager = nullptr);
int MapGetAreaID(const QString& group, const QString& area, TMapManager* manager = nullptr);
// The GroupID of the first area of that name.
int MapGetAreaID(const QString& area, TMapManager* manager = nullptr);
bool MapGetGroupArea(int areaID, QString& group, QString& area, TMapManager* manager = nullptr);
// "group / area", or empty.
QString MapGetGroupArea(int areaID, TMapManager* manager = nullptr);
// "area / group", or "No Group / Area assigned".
QString MapGetGroupArea(int groupID, int areaID, TMapManager* manager = nullptr);
// "group / area", or "No Group / Area assigned".
QString MapGetGroupArea(const QString& group, const QString& area, TMapManager* manager = nullptr);
QString MapGetGroup(int groupID, TMapManager* manager = nullptr);
QString MapGetArea(int groupID, int areaID, TMapManager* manager = nullptr);

// A combo box gets the groups (the GroupID as each item's object), with "(Not assigned to a Group)"
// first when asked; the first item is selected.
void FillMapDataGroups(TObject* control, bool withNotAssigned, TMapManager* manager = nullptr);
void FillMapDataGroupsDefault(TObject* control, const QString& defaultName, bool withNotAssigned, TMapManager* manager = nullptr);
// A combo box gets "area / group" items (the area name's length as the object); a menu item a sub-item
// per group (tagged with the GroupID) holding one per area (tagged with the AreaID, clicking the
// handler). Anything else raises "Internal Error".
void FillMapDataAreaGroups(TObject* component, bool withNotAssigned, const std::function<void(TObject*)>& onClick = {},
                           TMapManager* manager = nullptr);
void GetMapDataAreaGroup(TObject* control, QString& group, QString& area);
void GetMapDataAreaGroup(TObject* control, int& groupID, int& areaID, TMapManager* manager = nullptr);
void SetMapDataAreaGroupIndex(TObject* control, int groupID, int areaID, TMapManager* manager = nullptr);

class TMapGroupArea {
public:
    TMapGroupArea(const QString& group, const QString& area, TMapManager* manager = nullptr);
    static std::unique_ptr<TMapGroupArea> CreateFromAreaID(int areaID, TMapManager* manager = nullptr);
    bool Equals(const QString& group, const QString& area) const;
    int GetAreaID();
    int GetGroupID();
    QString Group;
    QString Area;
    int AreaID = -1;
    int GroupID = 0;
    // The host's own object, freed with the item.
    std::unique_ptr<TObject> Data;

private:
    TMapManager* FManager;
};


class TMapGroupAreas : public TMapTypedList<TMapGroupArea> {
public:
    explicit TMapGroupAreas(TMapManager* manager = nullptr) : FManager(manager) {}
    ~TMapGroupAreas() override;
    // Ignore gives the item already listed; error raises "Attemp to add duplicate Group/Area to list!".
    TMapGroupArea* AddGroupArea(const QString& group, const QString& area);
    void Fill();
    int IndexOf(const QString& group, const QString& area) const;
    TMapGroupArea* GetObject(int index) const { return At(index); }
    void PutObject(int index, TMapGroupArea* item) { PutAt(index, item); }
    void Clear();
    TDuplicates Duplicates = dupIgnore;

private:
    TMapManager* FManager;
};

// Gives keys to the groups and areas without them, in one transaction: an area's missing GroupID is
// its group's (0 when no group has that name), a missing AreaID the next "AreaID".
void CorrectDataAreasAndGroups(TMapManager* manager = nullptr);
