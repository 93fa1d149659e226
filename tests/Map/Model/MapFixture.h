#pragma once

#include "src/Map/Model/MapStore.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class TkxDatabase;

// The map database and the map data database as a fresh install makes them (the schema file and the
// static data file of the map database's reference rows, through the routine the program's templates,
// tav-serverdb and tav-mapview use), a new copy for every test: files on the embedded engine, the map
// schemas of a server database on the suite's run against the test server. Two aliases reach
// the map database, the second through a connection of its own (as a second user's program has), and
// every message the library shows is kept.
class MapFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A manager on the first (or the second) connection, for the user given (0: no user).
    std::unique_ptr<TMapManager> NewManager(int userID = 0, bool second = false);
    // A value read through the first connection.
    int Scalar(const QString& sql) const;
    // The rows of each table of the model, in one text ("Maps 1, LayerGroups 1, ...").
    QString RowCounts() const;
    // A file of the test's own folder.
    QString TempFile(const QString& name) const { return FTemp->File(name); }

    QString AliasA;
    QString AliasB;
    QStringList Messages;

private:
    std::unique_ptr<TestSupport::TempFolder> FTemp;
    std::unique_ptr<TestSupport::TServerDatabase> FServer;
    TkxDatabase* FSecond = nullptr;
    QString FPrevious;
};
