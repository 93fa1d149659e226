#pragma once

#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QMap>
#include <QString>
#include <QStringList>

// A client dataset seeded for the deletes, with a way to make one table refuse changes part way.
class DeleteFixture : public DatasetFixture {
protected:
    // Every delete, update or insert on the table fails from now on, on either engine.
    void MakeTableRefuseChanges(const QString& table);
    // Every row of each table, in a fixed order: the state a failed call must leave untouched.
    QMap<QString, QStringList> Snapshot(const QStringList& tables);
};
