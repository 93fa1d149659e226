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

// --- Lookups and captions of the lists unit used by the data modules ---------------------------------

// The name (or short name) of a master-list item by its ID: "na" when there is none. The table decides
// the columns (nutrients, targets, monitoring items, staff, harvest-monitoring items; any other table
// ID, LongName, ShortName). A given query is used for the look-up and left with the caller.
void GetItemNameForID(bool shortName, const QString& idText, const QString& tableName, QString& result,
                      TkxQuery* query = nullptr);
// The caption of a work method's cost type letter ("per Hour" for T ...; "Unknown" for other letters
// and blanks).
QString GetCostTypeCaption(const QString& letter);
// The caption of a chemical type letter ("Herbicide" for H ...; "Other" for other letters).
QString GetConsumableTypeDescriptionForChemType(const QString& letter);
// The caption of a built-in machinery operation (0 to 12); other IDs give the stored description.
QString GetInternalMachOpCaption(int machOpID, const QString& storedDescription);
// Whether the crop list holds a crop of the type Cotton.
bool HasCottonCrops();
// Whether the program's cotton flag is on and the name contains "cotton".
bool IsCottonCropName(const QString& cropName);
