#pragma once

#include "Shared/db/DataModule.h"

#include <QString>

class TDataSet;

// The lists module: the connections through which the program reaches the current client dataset and
// its companion databases, and the master lists of the current dataset (farms, work methods, pumps,
// crops, varieties, gauges, consumables, targets, units, machinery operations, staff, mixes, test
// items, livestock activities) with the queries behind the pick lists. Every record posted through its
// connections gets the current client ID and a record URI; edits of its keyed tables go to the
// edit/delete log. Opening the databases creates it first among the data modules.
class TLists : public TDataModule {
public:
    explicit TLists(TComponent* owner);
    ~TLists() override;

    // The current client dataset ("TavLocal"), the user's work database ("TavWorkLocal"), the
    // mapping data, stored-query and mapping databases.
    TkxDatabase* TavDatabase = nullptr;
    TkxDatabase* TavWorkDatabase = nullptr;
    TkxDatabase* MapDataDatabase = nullptr;
    TkxDatabase* TAVQueries = nullptr;
    TkxDatabase* MapDatabase = nullptr;

    // The range of the built-in machinery operations, whose captions the program gives itself.
    int FirstInternalMachOp = 0;
    int LastInternalMachOp = 0;

    // Before every post through the connections above: the dataset's ClientID becomes the current
    // client ID and the record gets a URI when it has none. Its own errors are shown and the post
    // goes on.
    void DatabaseBeforePost(TDataSet* dataSet);

protected:
    QString LabelFor(const QString& fieldName) const override { return fieldName + QLatin1Char(' '); }

private:
    void ListsCreate();
    void CreateConnections();
    void CreateDataSets();
    void DeclareListFields();
    TkxDatabase* AddConnection(const QString& name, const QString& alias, const QString& databaseName);
};

// The lists module while it exists, else nullptr.
TLists* Lists();

// Closes every dataset of the lists module; logs "Lists NOT initialised ... exiting" when it does not
// exist.
void CloseAllListTables();

// Opens the clients-and-budgets connection and creates the data modules that do not exist yet, stage
// by stage ("Clients", "Lists", "Company Specific", "Recs", "Direct", "LSData", "Browse", "LSBrowse",
// "Notes", "SingleAnimals"), every stage in the debug log. A failure shows the message naming the
// stage, tells the program to end and aborts silently (EAbort).
void OpenDatabases();
