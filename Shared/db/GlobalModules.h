#pragma once

#include <QString>

class TComponent;
class TDatabase;

// The global data modules of the program (the lists, records, direct-access, livestock, browse, notes
// and individual-animal modules, the client dataset registry module), one each, found by their class
// name ("TLists", "TRecs", "TDirect", "TLSData", "TBrowse", "TLSBrowse", "TNotesDataModule", "Tdm",
// "TdbMultiClient"). Opening the databases creates and registers them; routines that need one of their
// datasets look it up here and do without it while it does not exist.
TComponent* GlobalDataModule(const QString& className);
void SetGlobalDataModule(const QString& className, TComponent* module);
// The owner of the global data modules for the run (the application's place as their owner).
TComponent* DataModuleOwner();
// Frees every module the owner holds, the last created first (when the program ends; tests start
// afresh with it).
void FreeGlobalDataModules();

// The connection of the current dataset (the lists module's "TavLocal" connection) and of the work
// database ("TavWorkLocal"); nullptr while the lists module does not exist.
TDatabase* CurrentDatasetConnection();
void SetCurrentDatasetConnection(TDatabase* database);
TDatabase* WorkConnection();
void SetWorkConnection(TDatabase* database);
// The clients-and-budgets connection of the client dataset registry module, nullptr without one.
TDatabase* ClientsAndBudgetsConnection();
