#pragma once

#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>

class TDataSet;
class TListBox;
class QPaintDevice;
class QFont;

// The choices of the report selector's last Generate Report, which the reports' record filters test
// each record against: the chosen areas, items and seasons. An empty list never filters.

// The separator of an area's key text: paddock + ": " + farm (crops: crop + ": " + variety).
inline const QString AreaKeySeparator = QStringLiteral(": ");
// The key text of the yards, which belong to every farm.
inline const QString YardsKey = QStringLiteral("*Yards*");

// One selectable area of a report.
class TReportAreaObject : public TObject {
public:
    TReportAreaObject() { Clear(); }
    void Clear();
    TReportAreaObject* Clone() const;

    QString ClientName;
    int ClientID = -1;
    int FarmID = -1;
    QString Farm;
    int PdkID = -1;
    QString Pdk;
    QString CropName;
    int CropID = -1;
    QString Variety;
    int VarietyID = -1;
    double Area = 0;
    QString Season;
    QString CropCode;
    QString PdkCode;
    QString KeyText;
};

// The item holder of list entries: an ID with its business unit and an extra number.
class TIntegerObj : public TObject {
public:
    explicit TIntegerObj(int id = 0) : ID(id) {}
    TIntegerObj(int clientID, int id, int extra) : ID(id), ClientID(clientID), Extra(extra) {}
    int ID = 0;
    int ClientID = 0;
    int Extra = 0;
};

// The shared lists (nullptr while no selector is open) and their all-chosen flags.
extern TStringList* ChosenAreas;   // owns its objects
extern TStringList* ChosenItems;   // sorted; objects are the item list's
extern TStringList* ChosenSeasons; // sorted
extern bool AllAreasChosen;
extern bool AllItemsChosen;
extern bool AllSeasonsChosen;
// Set while a report of a selector previews; the selectors' Generate Report does nothing meanwhile.
extern bool ReportIsRunning;
void CreateSelectionLists();
void FreeSelectionLists();

// Fills the shared lists from a selector's area, item and season lists (a list not given gives
// nothing); no seasons in date-range mode. Returns the season text: the one season chosen, else
// "9999".
QString GetSelectionsFrom(TListBox* areas, TListBox* items, TListBox* seasons, bool dateRange);

// The general record filter. Names, separated by ";": farm field, paddock field, season field and
// optionally an item field ("Variety;CropName;Year" for crops). With a fifth name (a second item
// field) a record passes the item test when either item field's value is chosen.
bool RecordMatchesSelections(TDataSet* record, const QString& fieldNames);
// The filter without seasons: farm field, paddock field and optionally an item field; a record
// without a paddock counts as the yards.
bool RecordMatchesAreaAndItem(TDataSet* record, const QString& fieldNames);
bool IsAreaSelected(const QString& text);
// The text of the record's field of exactly that name is among the chosen items; a missing field raises.
bool IsFieldValueSelected(TDataSet* record, const QString& fieldName);
// The first place in the text where a chosen area is written as "paddock (Far)"; -1 when none is.
int FindInChosenAreas(const QString& text, bool caseSensitive, int start, bool forward);
// Sort order of chosen areas with area objects: business unit, farm (the yards first, the overheads
// last), farm name, paddock, crop, variety.
int CompareReportAreas(TStringList& list, int index1, int index2);
// The master table of a kind of test results (1 "SoilTest" ... 11 "BudTest"), empty for others.
QString GetItemTableForTestType(int testKind);
// The text padded with the pad character until it is drawn as wide as count reference characters.
void PadTextToWidth(const QString& text, const QFont& font, int count, QChar reference, QChar pad, QString& result);
