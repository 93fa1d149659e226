#pragma once

#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/Component.h"

#include <QString>

// The map databases' before-post hook and the routines that fill pick-list controls with palettes,
// saved views, data sets, snapshots and two-level outlines, and the repair of data sets without group
// or area identifiers.

class TObject;
class TDataSet;
class TCustomMultiOutline;

enum TMapSnapshotType : quint8 { stCircles, stPath, stImage, stPostings };

// The kinds of saved map view, by the ordinal stored in Views.ViewType.
enum TMapViewType : quint8 { vtUserView, vtPrintView, vtEmbeddedView, vtSnapshot, vtNone };

QString MapSnapShotTypeAsText(TMapSnapshotType type);
void MapPaletteDelete(int paletteID, const QString& database = QString());

// The map lists module: the data groups and areas of the map data database, whose statements are the
// library manager's (DataGroupsSQL, DataAreasSQL, DataAreaGroupsSQL) each time they open, the legends'
// data ranges and the variable-rate applicant and colour-rate tables of the map database. Its datasets
// follow the library's manager as the records module's do (an empty alias keeps the design names
// "MappingLocal" and "MappingDataLocal"). Every dataset stamps the client number on what it posts.
// The map database's connection is the host's (named by the manager); the manager gives it this
// module's before-post hook when it has none.
class TMapLists : public TComponent {
public:
    explicit TMapLists(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMapLists"); }

    void SetDatabases(const QString& mapDatabase, const QString& dataDatabase);
    static void MapDatabaseBeforePost(TDataSet* dataSet);

    TkxQuery* DataGroups;
    TkxQuery* DataAreas;
    TkxQuery* DataAreaGroups;
    // One range by its key (the parameter ARangeID, a text).
    TkxQuery* MapDataRanges;
    TkxTable* VRTApplicant;
    TkxTable* VRTColorRates;
};

// The library's lists module, made with its manager when the library loads (freed at its unload).
extern TMapLists* MapLists;

// Points the dataset at the database of that name, closing it first when it names another.
void PointDataSetAt(TDBDataSet* dataSet, const QString& databaseName);

// Stamps the database's client number on a posted row of a dataset that carries FilterByID.
void MapDatabaseBeforePost(TDataSet* dataSet);

// A list box or combo box gets one item per row (the text field, the ID field's integer attached).
void FillObject(TObject* control, TDataSet* dataSet, const QString& textField, const QString& idField);
// Stored palettes that are not hidden; a combo box gets the five built-in palettes first.
void FillMapPalette(TObject* control, int selectedID, const QString& database = QString());
// Saved views of one kind (never those whose description starts "@@@Z").
void FillMapViewList(TObject* control, TMapViewType viewType, const QString& database = QString());
void FillMapViewListDefault(TObject* control, TMapViewType viewType, int defaultID, const QString& database = QString());
// Data sets (snapshots) of one group and year of the map data database: an outline of areas with
// their data sets, or a combo box.
void FillMapDatasets(TObject* control, const QString& group, const QString& year, const QString& dataDatabase = QString());
void FillMapSnapshots(TObject* control, const QString& group, const QString& year, const QString& dataDatabase = QString());
// A two-level outline from a statement's rows: a node per parent text, a child per row.
void MapFillOutline(TCustomMultiOutline* outline, int initialNode, const QString& sql, const QString& parentField,
                    const QString& parentIDField, const QString& childField, const QString& childIDField,
                    const QString& database = QString());
void FillOutline(TCustomMultiOutline* outline, int initialNode, TDataSet* dataSet, const QString& parentField,
                 const QString& parentIDField, const QString& childField, const QString& childIDField);
// Gives the data sets without group or area identifiers those of their area.
void CorrectMapDataSets(const QString& dataDatabase = QString());
