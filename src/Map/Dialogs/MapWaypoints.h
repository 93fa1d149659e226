#pragma once

#include "src/Map/Model/MapStore.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <vector>

// GPS waypoints: named point objects (Tag 1) whose first point holds longitude (x) and latitude (y)
// in WGS84 degrees. A waypoint list is a string list of names, each with its map object attached
// (reinterpret_cast<TObject*>(object)); the receiver itself is the host's.

// A waypoint as the receiver hands it over: the name as a length byte and up to 55 characters
// (8-bit), then latitude and longitude.
struct TGPSWaypoint {
    quint8 NameLength = 0;
    char Name[55] = {};
    double Latitude = 0;
    double Longitude = 0;

    static TGPSWaypoint Make(const QString& name, double latitude, double longitude);
    QString GetName() const;
};
static_assert(sizeof(TGPSWaypoint) == 72, "the receiver's record is 72 bytes");

// The text sent to a receiver: the header "Waypoint,Longitude,Latitude", then one line for each
// waypoint with a point: the name in double quotes, longitude and latitude to nine decimals. An entry
// without an object is dropped from the list.
void WaypointsToText(TStringList& waypoints, TStringList& output);
// Merges received waypoints into the layer: a name not in the list becomes a labelled point (Tag 1)
// added to the list; a known one has its first point moved. When some are known the user is asked
// first; false (nothing changed) unless the answer is Yes.
bool TransferWayPointsToMapObjects(TStringList& waypoints, const std::vector<TGPSWaypoint>& received, TMapLayer* layer);
// The "Default Waypoint Prefix" dialog over the setting "WayPointPrefix"; true on OK, which stores it.
bool ShowMapWayPointPrefixDlg();
// The stored prefix of new waypoints ("WPT" unless set).
QString MapWayPointPrefix();
