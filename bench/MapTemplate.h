#pragma once

// The map database as a fresh install builds it, for the map benches: the schema of dbMapSchema.xml
// beside the program and the point-table rows, written into the file (made here). An empty text when
// it was made; else what went wrong.

#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"

#include <QCoreApplication>
#include <QString>

inline QString MakeMapTemplate(const QString& file)
{
    if (!CreateDatabaseFile(file))
        return QStringLiteral("cannot make the template");
    const QString alias = QStringLiteral("zBenchMapTemplate");
    Session()->AddStandardAlias(alias, file);
    {
        TAccessDDF ddf;
        ddf.ApplySchemaFromFile(QCoreApplication::applicationDirPath() + QStringLiteral("/dbMapSchema.xml"), QStringLiteral("Mapping"), alias,
                                TDDFOptions());
        if (!ddf.SchemaApplied || ddf.ErrorsOccurred) {
            Session()->DeleteAlias(alias);
            return QStringLiteral("the map schema was not applied");
        }
    }
    TDatabase* db = Session()->OpenDatabase(alias);
    const char* const tables[] = {"Points3d", "Points3dText", "Points3dNotes", "Points3dVar10x10", "Points3dVar20x10", "Points3dVar10x50",
                                  "Points3dVar20x50"};
    for (int i = 0; i < 7; ++i)
        db->Execute(QStringLiteral("INSERT INTO PointTables (PointTableID, TableName, Description, PointType) VALUES (%1, '%2', '%2', %1)")
                        .arg(i + 1)
                        .arg(QLatin1String(tables[i])));
    Session()->DeleteAlias(alias);
    Session()->DropConnections();
    return QString();
}
