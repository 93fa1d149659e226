#pragma once

#include "Shared/Shell/TodayDate.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TObject;

// The livestock side's shared state: the mob objects that pick lists, wizard pages and the posting
// routines hand each other, the one state of the livestock job being entered or edited, the choices
// the wizard remembers per user, and the list of livestock job tables.

// An ID that names a record: above 0 or below -999 (0 and -999 to -1 are reserved).
bool IsValidID(int id);

class TMobObj;
// An owning list of mob objects.
using TMobObjList = std::vector<std::unique_ptr<TMobObj>>;

// A mob in a paddock as a pick list entry or a page holds it. The entry or list that holds it owns it.
class TMobObj : public TObject {
public:
    TMobObj();
    ~TMobObj() override;
    TMobObj(const TMobObj&) = delete;
    TMobObj& operator=(const TMobObj&) = delete;

    TMobObjList SubMobs; // the member mobs when the object stands for a group
    double DSE = 0;      // livestock units per head
    int ClientID = 0;
    QString MobCode;
    QString Group;
    int MobID = 0;
    int PdkID = 0;
    QString Pdk;
    int Tally = 0;
    int ActionTally = 0; // the head the current activity applies to
    double CS = 0;
    double BodyWgt = 0;
    double DaysIn = 0;
    int LinkedRecordID = 0;
    QString Category;
    QString SubCategory;
    QString SubCatShortName;
    double X = 0, Y = 0, Z = 0;
    QChar MapSymbol;
    int MapColor = 0;
    int CatID = 0;
    QString SubCatID;
    bool Current = false;
    int LivestockType = 0;
    bool LinkToAccounts = false;
    bool OnAgistment = false;
    QString YearBorn;
    quint8 SexType = 0; // 0 mixed or unknown, 1 male, 2 female, 3 neuter
    TDateTime SireOutDate = 0;
    bool OffFarm = false;
    int IARTally = 0;
    bool Selected = false;
    bool NoAttributeTracking = false;
    double SumWeight = 0;
    double SumPrice = 0;

    void SetDSE(double dse) { DSE = dse; }
    // The averages of the individual animals gathered into the object, per head of ActionTally (0
    // without head).
    double AverageWeight() const;
    double AveragePrice() const;

    // Fills the object from the current row of any dataset, taking each field only when the dataset has
    // it; DaysIn counts from the row's start to the date and time given.
    static void LoadFromDataset(TMobObj* mob, TDataSet* dataSet, TDateTime date, TDateTime time);
    // "X", "M", "F" or "N" for sex types 0 to 3; any other raises.
    static QString GetSexFromSexType(const TMobObj* mob);
    // Whether the object attached to an entry is a mob object alive (an attached integer is not).
    static bool IsMobObj(const TObject* object);
};

// The default livestock-unit rating of a mob: its category's, 1 when it has none.
double MobDefaultRating(int mobID);
// A mob of sex type 0 passes every mob; types 1 to 4 pass "M", "F", "N" and "U"; a mob of mixed sexes
// ("X") passes every type.
bool MobSexMatches(int sexType, const QString& sex);
bool SameMobAndPaddock(const TMobObj* a, const TMobObj* b);
// A deep copy: every field, and copies of the sub-mobs. A failure is shown and the copy so far returned.
TMobObj* CopyMobObj(const TMobObj* mob);
// A new owning list with a copy of every object.
TMobObjList CopyMobObjList(const TMobObjList& list);

// A management group in a paddock: one member line per mob ("MobID", a tab, the tally) and the sum.
class TMobsGroupObj : public TObject {
public:
    TStringList Members;
    int TotalTally = 0;
};

// A category and sub-category with the sub-category's settings.
class TCatObj : public TObject {
public:
    QString SubCatID;
    QString Category;
    QString SubCategory;
    int CatID = 0;
    int MaxReportYears = 0;
    bool OmitFirstYear = false;
    bool SexMales = false;
    bool IsABreeder = false;
    bool RequiresMarketCat = false;
    QString ShortName;
    double ADG = 0; // average daily gain
    int DaysOnFeed = 0;
    QString Market;

    static void LoadFromDataset(TCatObj* cat, TDataSet* dataSet);
};
// A copy; a failure is shown and gives nothing.
TCatObj* CopyCatObj(const TCatObj* cat);

// A harvest type of the commodity page's pick list.
class TProduceType : public TObject {
public:
    int HarvestID = 0;
    int UnitID = 0;
    float Price = 0;
};

// One (mob, paddock) pair whose stocked rows a rebuild replays.
struct TRebuildMobObj {
    int MobID = 0;
    int PdkID = 0;
    TRebuildMobObj() = default;
    TRebuildMobObj(int mobID, int pdkID) : MobID(mobID), PdkID(pdkID) {}
    // The fields MobID and PdkID of the dataset's current row.
    explicit TRebuildMobObj(TDataSet* dataSet);
};
using TRebuildMobList = QList<TRebuildMobObj>;

// Adds one pair per distinct mob and paddock of the job's stocked rows (client -1: the current one; the
// job number alone selects them). Raises when there is no list.
void GetMobPdkListForJob(TRebuildMobList* list, int jobNo, int clientID);

// The state of the livestock job being entered or edited: one for the program run, reset field by
// field by whoever starts a run.
class TLSWizardData {
public:
    TLSWizardData();
    ~TLSWizardData();
    TLSWizardData(const TLSWizardData&) = delete;
    TLSWizardData& operator=(const TLSWizardData&) = delete;

    // Every field back to its start value and every list emptied.
    void Reset();

    int Sequence = 0;      // of the event being posted; -1 takes a new one when posting, 0 none
    int FirstSequence = 0; // the lowest taken in this run; 0 or less none yet
    // The jobs to renumber after an insert before another job: every (sequence, job) pair that stood at
    // or after the insertion point, in event order.
    QList<QPair<int, int>> RenumberList;
    TDateTime OriginalDate = 0;
    TDateTime TheDate = 0;
    TDateTime TheTime = 0;
    int ActivityID = 0;
    QString ActivityName;
    int JobNo = 0; // -1 takes a new one when posting
    QString Comments;
    int TotalHead = 0;
    TStringList MobList;         // mob code -> TMobObj, owned
    TStringList SireList;        // the sires of a mating, owned
    TStringList DestPaddockList; // the destination paddocks of a movement, owned
    quint8 EntryState = 0;
    bool IsEdit = false;
    QStringList NotesLines;
    bool NumbersChanged = false;
    // The rows the pages hold in this run (raised and lowered as rows are added, cancelled or deleted).
    int PostedCount = 0;
    int SupplierID = 0;
    bool CanChange = false;
    int SANID = -1;
    bool InsertBefore = false;
    TDateTime DueDate = 0;
    bool SelectByIAR = false;
    bool InternalAgistment = false;
    bool ImportFromCSV = false;
    TRebuildMobList EditRebuildList;
    QString NationalLivestockNumber;

    // Sequence becomes the value; FirstSequence takes it when it has none or the value is 0 or less,
    // else the smaller of the two.
    void SetSequence(int value);
    int GetFirstSequence() const { return FirstSequence; }
    void SetTheDate(TDateTime date);
    TDateTime GetTheDate() const { return TheDate; }
    void SetOriginalDate(TDateTime date);
    TDateTime GetOriginalDate() const { return OriginalDate; }
    void SetTheTime(TDateTime time);
    TDateTime GetTheTime() const { return TheTime; }
    // The pairs of the chosen mobs whose stocked row was not current when picked (a rebuild list).
    TRebuildMobList GetRebuildMobList() const;
    // Fills RenumberList with the jobs of the job's date at or after its sequence.
    void BuildRenumberList();
    // Gives each listed job a new sequence, in the listed order, in every job table; empties the list.
    void ApplyRenumbering();
    // The selection page to open: 1 (animals) or 0 (mobs).
    int GetLastSelectPage() const;
};

extern TLSWizardData glsWizardData;

// Empties the chosen mobs and destination paddocks, freeing their objects.
bool ClearWizardMobLists();

// The tables of the current dataset beginning with "ls" or "sa" whose rows carry JobNo and Sequence,
// found once for the program run.
const QStringList& GetLSJobTableList();

// The choices the wizard remembers per user: the farm, the stock type, the mating season and the
// selection page. A restore selects the item carrying the remembered ID (the first item when none
// does); a save stores the selected item's ID (nothing when none is selected).
void RestoreWizFromFarm(TObject* combo);
void SaveWizFromFarm(TObject* combo);
void RestoreWizStockType(TObject* combo);
void SaveWizStockType(TObject* combo);
void SaveWizMateSeason(TObject* combo);
void SaveLastSelectPage(int page);

// Whether the wizard's first page offers the activity, with its name as the terminology and the
// options word it; the name may be rewritten.
bool IsLivestockActivityAvailable(QString& name, int activityID, bool productionNames, bool import, bool editing);
