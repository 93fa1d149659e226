#pragma once

// The embedded default: a copy of the program that has never run finds beside it only its schema file.
// Before the start-up points its aliases, the template databases that the data folder and the work
// folder are filled from (the folder "Template" beside the program with TAV.mdb,
// ClientsAndBudgets.mdb, TAVWork.MDB and Budgets/Budget1.mdb, and TavWork.mdb and TAVQueries.MDB
// beside the program) are built from the schema file "dbSchema.xml", and the chemical database
// ChemDB.mdb from "ChemDBdbSchema.xml", where they are missing, and the
// query-definition alias is pointed at the program's TAVQueries.MDB when it names no file. A schema
// that cannot be applied whole raises with the processor's log.
void PrepareDefaultDatabases();
