#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/Component.h"

#include <QString>

// The map records module: the tables of maps, images and their control points on the map database,
// and of data sets and snapshots on the map data database. Its datasets follow the library's manager
// (MapManager): naming its map database or map data database points them there, closing any that
// was open. Every dataset stamps the client number on the rows it posts (FilterByID).
class TMapRecs : public TComponent {
public:
    explicit TMapRecs(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMapRecs"); }

    // Points the map datasets at one alias and the data datasets at the other (an empty alias keeps
    // the design names "MappingLocal" and "MappingDataLocal").
    void SetDatabases(const QString& mapDatabase, const QString& dataDatabase);

    TkxTable* Maps;
    TkxTable* ImageDigitise;
    TkxQuery* Images;
    TkxTable* DatasetsTable;
    TkxQuery* DatasetsQuery;
    TkxTable* SnapshotsTable;
    TkxQuery* SnapshotsQuery;
};

// The library's records module, made with its manager when the library loads (freed at its unload).
extern TMapRecs* MapRecs;
