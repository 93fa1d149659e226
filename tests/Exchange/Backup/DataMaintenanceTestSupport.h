#pragma once

#include "Shared/Shell/Scafold.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QString>
#include <QStringList>
#include <memory>

// The main dataset as a fresh install opens it (schema, data steps and data modules) with an
// administrator at work and the main window closed until a test opens it.
class MaintenanceFixture : public DatasetFixture {
protected:
    MaintenanceFixture() { StandInModules = false; }
    void SetUp() override;
    void TearDown() override;
    // The main window with its options settled.
    TScafoldForm* OpenMain();
    // A trigger written past the program's dialect, on the dataset's file or server database: the
    // statement (UPDATE or DELETE) on the table fails with "injected failure" for the rows whose
    // column holds the value.
    void RefuseWhen(const QString& statement, const QString& table, const QString& column, int value);
    // Rebuilds the table without its primary key, as a merged restore leaves it.
    void LoseKey(const QString& table);
    // Registers a table of the dataset (and a configuration table) and an ID column, with the column
    // it refers to, in the query-definition database's registers.
    void RegisterTable(const QString& table, bool isConfig);
    void RegisterIDField(const QString& table, const QString& field, const QString& foreignTable = QString(),
                         const QString& foreignField = QString());
    // A new server database as the installer makes it ready for a first start (server runs only).
    static std::unique_ptr<TestSupport::TServerDatabase> NewServerDataset();
    // The program's dataset and registry from now on on that server database, the main window closed.
    void UseServerDataset(const TestSupport::TServerDatabase& database);
    TScafoldForm* Main = nullptr;
};

// Two installations, both as a first start made them: this one's databases and a second one's (a copy
// of the shipped files in a folder of their own, or a second installed server database). The program
// works on one at a time; the test's client is known by the same name at both.
class TwoInstallationsFixture : public MaintenanceFixture {
protected:
    TwoInstallationsFixture();
    ~TwoInstallationsFixture() override;
    void SetUp() override;
    void TearDown() override;
    // The program from now on on the first installation's or the second's databases, the client
    // named ClientName at both, the main window open.
    void UseInstallation(bool second);
    // The business unit renamed ClientName as a user does: "Select a Client..." from the main window,
    // the unit clicked in the list, Edit pressed, the name typed over and OK pressed (server editions,
    // whose selection lists the unit the installer made).
    void RenameThroughClientSelection();
    // The client's name at both installations.
    QString ClientName = QStringLiteral("Smith & Sons");
    QString SecondFolder, FirstFolder;
    std::unique_ptr<TestSupport::TServerDatabase> Second;
    bool AtSecond = false;
    // Whether each installation's unit was named yet (the first installation, the second).
    bool Named[2] = {false, false};
};
