#pragma once

#include <QList>
#include <QString>
#include <functional>

// The four repairs of the main window's hidden maintenance items, run on the current dataset after a
// confirmation, with their progress in the main window's status bar: duplicate livestock movement
// records, duplicate cropping records, records whose crop code names no crop, and labour costs that
// disagree with the labour records. Each group a repair treats is written in one transaction of its
// own, so an error or a stop part way leaves no group half moved; the groups written before an error
// stay. A group whose other rows the repair cannot find again is passed over and counted as left for
// a manual fix, so that every repair ends.

// A paddock-season whose totals a repair changed, with the plan or budget its records belong to.
struct TAffectedKey {
    int PdkID = 0;
    QString Year;
    int PABRID = 0;
    int PABRType = 0;
    bool operator==(const TAffectedKey& other) const
    {
        return PdkID == other.PdkID && Year == other.Year && PABRID == other.PABRID && PABRType == other.PABRType;
    }
};

// The result of a repair: how many groups or records it fixed or reset, and how many duplicate groups
// it had to leave.
struct TRepairCounts {
    int Fixed = 0;
    int Reset = 0;
    int Left = 0;
};

void FixP2PLivestockDuplicates();
void FixP2PCroppingDuplicates();
void FixInvalidCropCodes();
void FixInvalidLabourCosts();

// Recalculates the totals of each key once, in collection order: a budget key (type 3) in budget
// mode for its budget, any other in actual mode; actual mode, no budget and no conversion afterwards,
// also when a recalculation fails.
void RecalculateAffectedKeys(const QList<TAffectedKey>& keys);
// The routine that recalculates one paddock-season (the paddock activities diary's, unless a test
// installs another); returns the one it replaces.
using TPaddockSeasonTotals = std::function<void(int PdkID, const QString& Year)>;
TPaddockSeasonTotals SetPaddockSeasonTotalsRoutine(TPaddockSeasonTotals routine);
