#pragma once

#include "src/Map/Model/dbMapUtil.h"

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
