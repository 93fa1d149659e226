#pragma once

#include "Shared/Shell/Scafold.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QString>
#include <QStringList>

// The main dataset as a fresh install opens it (schema, data steps and data modules) with an
// administrator at work and the main window closed until a test opens it.
class MaintenanceFixture : public DatasetFixture {
protected:
    MaintenanceFixture() { StandInModules = false; }
    void SetUp() override;
    void TearDown() override;
    // The main window with its options settled.
    TScafoldForm* OpenMain();
    // SQL straight on the dataset's file, past the program's dialect: the damage a test needs that
    // the program would never write (a lost key, a trigger that fails).
    void Raw(const QString& sql);
    // Rebuilds the table without its primary key, as a merged restore leaves it.
    void LoseKey(const QString& table);
    // Registers a table of the dataset (and a configuration table) and an ID column, with the column
    // it refers to, in the query-definition database's registers.
    void RegisterTable(const QString& table, bool isConfig);
    void RegisterIDField(const QString& table, const QString& field, const QString& foreignTable = QString(),
                         const QString& foreignField = QString());
    TScafoldForm* Main = nullptr;
};
