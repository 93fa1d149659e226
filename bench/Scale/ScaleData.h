#pragma once

// The datasets of a large farm business, at a scale of 1 (500 farms, 20,000 paddocks, 200 crops with
// 1,000 varieties, 2,000 consumables, 60 machines, 80,000 crop seasons, 200,000 jobs of the diary
// over five seasons: sprays 40%, fertilisers 25%, machinery 20%, sundries 10%, harvests 5%, one
// spray and fertiliser job in four with its machine's record too, and 30,000 sowings beside them)
// or a multiple of it (the machines the same). The program builds the databases from its schema files on its first start in
// a private home; the rows are then added to its client dataset (client 1, "TAV.mdb").

#include <QString>
#include <QStringList>

namespace ScaleData {

// How much of everything a scale holds.
struct TCounts {
    int Farms, PaddocksPerFarm, Crops, VarietiesPerCrop, Consumables, CropSeasons, DiaryRecords;
    int Paddocks() const { return Farms * PaddocksPerFarm; }
};
TCounts CountsOf(int scale);

// The five seasons of the diary; the reports are run on the last.
QStringList Seasons();

// The private home of a scale and the files in it.
struct THome {
    QString Root;                // the folder that stands for HOME
    QString Data() const;        // the program's data folder (TAV.mdb, ClientsAndBudgets.mdb, ...)
    QString Dataset() const;     // the client dataset
    QStringList Databases() const; // the five databases a start opens
    // The environment a program of this home runs in (HOME, the XDG folders, the machine folder).
    QStringList Environment() const;
    // Points this process at the home (before anything reads the folders).
    void Enter() const;
};

// The home of the scale under the folder, built when it is not there yet (or was left half built):
// a first start of the program (startProgram: the start-up probe) builds the databases, then the
// rows are added. Prints what it does. False when the program failed to start.
bool EnsureHome(const QString& folder, int scale, const QString& startProgram, THome& home);

// Adds the scale's rows to the client dataset (the program not running).
void FillDataset(const QString& datasetFile, int scale);

} // namespace ScaleData
