#pragma once

#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace TestSupport {
class TServerDatabase;
}

// The name part of the server's template databases a build's program folder gives: it changes with
// the folder's libraries, programs and data files (and the schema and fixture sources), not with what
// a run writes into the folder.
QString ServerTemplateStamp(const QString& programFolder);

// Answers every dialog with its default button (or a chosen answer) and keeps what was shown.
class TRecordingModalHandler : public TModalHandler {
public:
    TModalResult Execute(TModalRequest& request) override;
    // "caption | text" of every message box shown.
    QStringList Shown;
    // The answer to give; mrNone gives each dialog's default button.
    TModalResult Answer = mrNone;
    // The answer to the error trap while Answer is mrNone: the recorded runs go on past an unexpected
    // error (the trap's own default, Abort, ends the operation).
    TModalResult ErrorTrapAnswer = mrIgnore;
};

// A client dataset, a work database, a query-definition database, a clients-and-budgets database and
// a chemical database as a first start of the built program makes them (its schema files and shipped
// reference rows: units, activities, operations, test items, the table and field lists), copied into
// a temporary folder; the registry's aliases point at them,
// and connections named as the program's data modules name them ("TavLocal", "TavWorkLocal",
// "TAVQueriesLocal", "TAVCBLocal") stand in the session unless the test creates the data modules
// itself. Dialogs are recorded, not shown. The edition flags, firm flags and program options start at
// their defaults. In a suite's run against the test server (TestSupport::ServerRun) the client
// dataset and the clients-and-budgets database are a database on the server instead (the aliases name
// it; TavFile and CBFile are not used), the edition flags say so (SqlServerEdition), and a test whose
// dataset ends pointed at a file fails.
class DatasetFixture : public ::testing::Test {
protected:
    DatasetFixture();
    ~DatasetFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Runs SQL of the system's dialect on a connection ("TavLocal" when none is named).
    void Exec(const QString& sql, const QString& databaseName = QStringLiteral("TavLocal"));
    // The first column of the first row, Null when there is none.
    QVariant Scalar(const QString& sql, const QString& databaseName = QStringLiteral("TavLocal"));
    // Every row as "a|b|c" (NULL for nulls), in the query's order.
    QStringList Rows(const QString& sql, const QString& databaseName = QStringLiteral("TavLocal"));
    // Tables of a test's own that the dataset's table lists count as data (the shipped lists hold the
    // schema's tables).
    void RegisterTables(const QStringList& tables);
    // Key and ID fields of the query-definition database's field list, in place of the shipped row.
    void RegisterField(const QString& table, const QString& field, bool isKey, bool isID);
    // Writes that fail on purpose on either engine (tests/Support/FaultInjection.h), until the test ends.
    TestSupport::TInjectedFault& InjectFault(const TestSupport::TWriteFault& fault, const QString& databaseName = QStringLiteral("TavLocal"));

    // Without stand-ins the program's own data modules are created by the test (OpenDatabases).
    bool StandInModules = true;
    // The dataset as a new one ships, with the reference rows; otherwise its tables start empty (the
    // other databases always hold their shipped rows).
    bool ShippedDataset = false;
    // The dataset a fresh installation starts on: the shipped dataset of the file editions; in the run
    // against the test server, a database tav-serverdb prepared, the business unit it made current.
    bool FromInstall = false;
    // The client (business unit) current when the test starts.
    int StartClientID() const { return FStartClientID; }
    // In the run against the test server: another database as tav-serverdb prepares one (a second
    // installation's), dropped with the object.
    std::unique_ptr<TestSupport::TServerDatabase> InstalledServerDatabase();

    // Whether the datasets are on the test server, and its database.
    bool OnServer() const { return Server != nullptr; }
    std::unique_ptr<TestSupport::TServerDatabase> Server;

    TestSupport::TempFolder folder;
    QString TavFile, WorkFile, QueriesFile, CBFile, ChemDBFile;
    std::unique_ptr<TComponent> Lists;     // the lists module's stand-in with its connections
    std::unique_ptr<TComponent> CBModule;  // the client dataset registry module's stand-in
    TDatabase* TavDatabase = nullptr;
    TDatabase* WorkDatabase = nullptr;
    TRecordingModalHandler Dialogs;

private:
    TModalHandler* FOldHandler = nullptr;
    std::vector<std::unique_ptr<TestSupport::TInjectedFault>> Faults;
    // Whether the dataset is the suite's server database, which goes back to the template's rows.
    bool FWorkspace = false;
    int FStartClientID = 1;
};
