#pragma once

#include <QString>
#include <functional>

class TMapView;
class TMapLayerGroup;
class TMapObject;

// The map library's own exchange file (.zcx): the objects of the layers shown in a view with their
// types, styles, texts, links and points, as an indented text of named sections and key=value lines
// (Windows-1252, CR LF). Numbers are written with "." and read with either separator.

enum TMapZCXDataMode { zxStart, zxEnd, zxEndSection };

// What the import's object event is handed at the end of each object section.
struct TMapZCXEventData {
    TMapZCXDataMode Mode = zxEndSection;
    int Level = 0;
    QString LinkedDatabaseType;
    QString ClientID;
    QString DataTableName;
    QString JobNo;
    TMapObject* MapObject = nullptr;
    bool Accepted = false;
};
using TMapZCXDataEvent = std::function<void(TMapZCXEventData& data)>;

// Writes the shown layers' objects; with an empty file name the export dialog asks for the file and
// the restriction first (cancel writes nothing) and the count is reported after.
void MapExportZCX(TMapView* view, const QString& fileName, bool restrictToView, bool includePartial, bool forceLoading,
                  const QString& product, const QString& version);
// Reads a file into the group (a new group of the view's default map, named in the import dialog,
// when none is given; the dialog also asks for the file when the name is empty). True once the file
// was read to its end; a damaged or truncated file raises "<why>, on line #<n>" and leaves nothing
// of it in the map.
bool MapImportZCX(TMapView* view, const QString& fileName, TMapLayerGroup* group, const TMapZCXDataEvent& event = {});
