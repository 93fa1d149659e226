#pragma once

#include "Shared/Common/LSWizardData.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TComboBox;
class TCustomMultiOutline;
class TDataSet;
class TLabel;
class TListBox;
class TObject;
class TProgressBar;

// The livestock core: where each mob stands (the stocked-paddock chain LS_StkdPdks, one row per mob,
// paddock and interval), the routines through which a livestock job moves head in and out of paddocks,
// changes numbers and attributes and creates mobs, the rows of the job tables they write, the mob and
// category pick lists and lookups, and the livestock diary's date index.
//
// Events are ordered by day and then by sequence; a sequence of -1 used as an upper bound stands for
// the whole day. A job number or sequence that is 0 or reserved takes the livestock wizard's, and a new
// record ID when the wizard has none (stored back in the wizard): that is the wizard's own job, whose
// routines write the job's attribute record; a routine given a valid job (the rebuild) reads it back.

// --- the chain at a point ----------------------------------------------------------------------------

// Whether a stocked row (current flag, start and end as date and time) covers the day: from its start
// day up to but not including its end day; a current row every day from its start; on the latest day
// of the chain only the current flag counts.
bool IsStockedOnDate(bool current, TDateTime inDateTime, TDateTime outDateTime, TDateTime date, TDateTime lastDate);
// Whether the row is its mob and paddock's row at the event point (sequence -1: the whole day).
bool IsRowInForceAt(bool current, int mobID, int pdkID, TDateTime rowDate, TDateTime rowOutDate, TDateTime date, TDateTime lastDate, int sequence,
                    int rowSequence);
// lastDate becomes the latest day of the chain (today when it is empty); true when the point lies at
// or before the latest event, so that later rows exist.
bool IsBeforeLastStockEvent(int sequence, TDateTime& lastDate, TDateTime date);
// The tally of the mob's latest row in the paddock before the point; 0 when none.
int GetTallyBeforeSequence(int sequence, int pdkID, int mobID, TDateTime date);
// Clears the current flag of the mob's current rows in the paddock that lie before the point.
void ClearEarlierCurrentRows(int sequence, int mobID, int pdkID, TDateTime date, int clientID);

// A job and event resolved as the routines take them; OwnJob when the job came from the wizard.
struct TLSJobPoint {
    int JobNo = 0;
    int Sequence = 0;
    bool OwnJob = false;
};
TLSJobPoint ResolveLSJob(int jobNo, int sequence);

// --- moving head in and out of paddocks -----------------------------------------------------------

// Takes the tally of the mob out of the paddock towards another (0 a sale, -99 off farm): closes the
// mob's row at or before the point and writes the job's remainder row (current unless it comes to 0;
// a negative remainder stays current). With writeMove the movement row too.
void MoveTheseOut(int fromPdkID, int toPdkID, int mobID, TDateTime theDate, TDateTime theTime, const QString& group, int tally, double minDaysIn,
                  bool writeMove, bool display, int jobNo, int sequence, bool selectByIAR, int attributeID);
// The same under the wizard's current job and sequence.
void MoveTheseOutCurrentJob(int fromPdkID, int toPdkID, int mobID, TDateTime theDate, TDateTime theTime, const QString& group, int tally,
                            double minDaysIn, bool writeMove, bool display, bool selectByIAR);
// Puts the tally (negative: takes it) of the mob into the paddock, summed with the head that stand
// there; paddock 0 does nothing. DSE 0 means the mob's default rating; X 0 means no further measures.
void MoveTheseIn(int fromPdkID, int toPdkID, int mobID, TDateTime theDate, TDateTime theTime, int tally, const QString& group, double dse,
                 double bodyWgt, double cs, double daysIn, const QString& recordLetter, double x, double y, double z, int jobNo, int sequence,
                 bool writeAttributes, int attributeID);
// One movement row of LS_Moves; a failure is shown and the caller goes on.
void Update_Moves(bool display, int mobID, const QString& group, TDateTime theDate, TDateTime theTime, int jobNo, int sequence, int fromPdkID,
                  int toPdkID, int tally, bool selectByIAR);

// --- attributes, number changes and splits ---------------------------------------------------------

// The measures of an attribute record (and of an attribute change: a DSE, CS or BW of 0 is unchanged).
struct TLSMeasures {
    double DSE = 0;
    double CS = 0;
    double BW = 0;
    double MinBW = 0;
    double MaxBW = 0;
    double TallyWeighed = 0;
    double WOSB = 0;
    int WeightNameID = 0;
    bool IsActual = false;
    bool Mated = false;
    bool Wet = false;
    bool Pregnant = false;
    int OneEmbryo = 0;
    int TwoEmbryos = 0;
    int ThreeEmbryos = 0;
    int FourEmbryos = 0;
    double X = 0;
    double Y = 0;
    double Z = 0;
    int AttributeID = 0;
};

// Closes the mob's row in the paddock and opens one with the changed measures; the letter becomes that
// of the last changed measure in the order condition score "C", livestock units "D", body weight "B".
// daysIn -1: the days since the row began. Nothing is written when the mob has no row there.
void AttributeChanges(int pdkID, int mobID, TDateTime theDate, const TLSMeasures& measures, double daysIn, int jobNo, int sequence,
                      const QString& recordLetter, bool currentOnly);
// The livestock units an attribute record of a weighing carries: those typed (dse not 0); none (0)
// when the automatic rule gives them from the weight; else those the mob's row in the paddock holds
// (the mob's default rating for a row without), so a weighing never changes the mob's units.
double UnitsOfWeighing(int mobID, int pdkID, double dse, double bw);
// Replaces the job's attribute record of the mob and paddock (client -1: the current one); a DSE of 0
// becomes the livestock units of the weight (with LsAutoUpdateLU and a weight) or 1.
void UpdateAttributes(int jobNo, int sequence, int mobID, TDateTime theDate, int pdkID, const QString& group, const QString& recordLetter,
                      const TLSMeasures& measures, bool display, int clientID);
// The job's attribute record of the mob and paddock into the outputs (left as they are when there is
// none); true when there is one.
bool ReadJobAttributes(int jobNo, int mobID, int pdkID, double& dse, double& cs, double& bw, double& x, double& y, double& z, QString& recordLetter);
// Whether the wizard's current job has an attribute record of the mob and paddock.
bool JobHasAttributes(int mobID, int pdkID);

// The counts and texts of one number-change row of LS_MobStats.
struct TLSMobStatistics {
    int Rations = 0;
    int Deaths = 0;
    QString Comments;
    QString Group;
    int Corrections = 0;
    int Losses = 0;
    int Strays = 0;
    int Transfers = 0;
    int CurrentMobTally = 0;
    int Add = 0;
    int Remove = 0;
    int DeathsSA = 0;
    int DeathsReinst = 0;
    int RationsSA = 0;
    int RationsReinst = 0;
    int LossesSA = 0;
    int Found = 0;
    int StraysIn = 0;
    int StraysOut = 0;
    TDateTime LastEdited = 0;
    int SANID = 0;
    QString LotNumber;
    double Weight = 0;
    int BreedID = 0;
    int MarketCategoryID = 0;
    bool SelectByIAR = false;
};
// Writes one row; a job or sequence that is not valid takes a new record ID (not stored in the
// wizard). An invalid mob is reported and nothing is written.
void UpdateMobStatistics(int jobNo, int sequence, int activityID, TDateTime theDate, int mobID, int pdkID, const TLSMobStatistics& statistics,
                         int clientID);
// Appends one split row; the notice and the edit date only when given.
void AddSplitRecord(int jobNo, int sequence, int mobID, TDateTime theDate, int goneToMobID, int tally, int currentMobTally, int pdkID,
                    int goneToPdkID, const QString& group, const QString& lotNumber, const QString& subCatID, const QString& srYearBorn,
                    int breedID, double averageLiveweight, TDateTime lastEdited, int sanID);

// The attribute lines of the births, mating and pregnancy-test pages (work table LSAttributes).
struct TLSAttributeLine {
    int Tally = 0;
    double AveWeight = 0;
    double MinWeight = 0;
    double MaxWeight = 0;
    double DSE = 0;
    double CS = 0;
    double WOSB = 0;
    bool IsActual = false;
    int Wet = 0;
    int WeightNameID = 0;
};
// Copies the job's body-weight attribute record of the mob and paddock into the line (fallback job
// for a job of 0).
void LoadAttributeLineFromJob(int lineNo, int jobNo, int mobID, int pdkID, int fallbackJobNo, const QString& srYearBorn);
void AddJobTallyWeighedToLine(int lineNo, int jobNo, int mobID, int pdkID);
// Clears the line, then fills it from the line's first row.
void ReadAttributeLine(int lineNo, TLSAttributeLine& line);
// Whether the line's tally lies between 0 and the maximum (true for a line without rows).
bool CheckAttributeLineTally(int lineNo, int maximum);
// Writes the wizard job's attribute record of the mob and paddock from the line, its tally weighed
// scaled by part / total (halves to even); with alsoAttributeChanges also the mob's new row. Nothing
// when the job has the record already (dse and cs then 0).
void WriteJobAttributesFromLine(int lineNo, int mobID, int pdkID, int total, int part, double& dse, double& cs, bool display,
                                bool alsoAttributeChanges);
void WriteJobAttributes(int lineNo, int mobID, int pdkID, int total, int part, bool display, bool alsoAttributeChanges);
// The tally weighed of a line's share: tally × part ÷ total, rounded halves to even.
int ShareOfTallyWeighed(int tally, int total, int part);

// --- new mobs and group names ------------------------------------------------------------------------

// Puts a tally of the mob into the paddock as a new current row, summed with a current row there (the
// closed row's measures carried on; DSE and CS only fill those it lacks).
void CreateNewMob(int pdkID, int mobID, const QString& group, TDateTime theDate, int tally, const QString& recordLetter, int jobNo, int sequence,
                  int clientID, double dse, double cs);
// Gives the mob's group in the paddock a new name (its first 20 characters) from the date on.
void LSGroupNameChange(int pdkID, int mobID, const QString& group, TDateTime theDate, int jobNo, int sequence);

// --- the livestock diary's date index ---------------------------------------------------------------

// The installed routine of ValidateLivestockDiary (Shared/Common/LivestockRoutines.h): the index rebuilt
// in one transaction.
void ValidateLivestockDiaryIndex(bool showProgress, bool fromDateOnward, bool refreshDiary, TDateTime date);
// The union of the index's sources (for a date above 0: that date, or that date onward).
QString LivestockDiaryIndexSQL(bool fromDateOnward, TDateTime date);
// The number of rows above which a whole rebuild shows its progress window.
constexpr int DiaryIndexProgressRows = 500;

// --- saved jobs ------------------------------------------------------------------------------------

// Deletes every row of the job (client 0: the current one) from the chain, the job and attribute
// tables, with the attribute records of the jobs linked to it; in the caller's transaction when one
// is open, else in one of its own. A failure is shown and gives false; the stock numbers are the
// caller's to rebuild (installed as the hook DeleteLSJob of Shared/Common/LivestockRoutines.h).
// DeleteLSJobRows writes the same and lets a failure reach its caller.
bool DeleteLivestockJob(int jobNo, int clientID);
void DeleteLSJobRows(int jobNo, int clientID);
// Whether the mob has a current row in the paddock that began before the first day or within the range.
bool IsMobCurrentAtDate(int mobID, int pdkID, TDateTime fromDate, TDateTime toDate);
// Whether every mob and paddock of the job's mob records stands so (a job without them: false); the
// first that does not is named in the copy's message when asked.
bool AreJobMobsCurrentAtDate(int jobNo, TDateTime fromDate, TDateTime toDate, bool showMessage);

// The one-time repair of a dataset from an older version, once per user and business unit (private
// option FixLegacyStkdPdks1), when the livestock diary first opens: the chain rows without a mob,
// paddock or job go, and so do the closed rows a job left beside its own current row of the same mob
// and paddock. One transaction (a progress window past LegacyRepairProgressRows current rows); a
// failure removes nothing, is shown and leaves the option unset, so that the next opening tries again.
// A user without the livestock write right removes nothing and only sets the option. True when the
// option is set.
bool FixLegacyStkdPdks();
constexpr int LegacyRepairProgressRows = 20;

// --- the stock-number rebuild ------------------------------------------------------------------------

// The installed routine of RebuildStockedPaddocks (Shared/Common/LivestockRoutines.h).
void RebuildStockedPaddocksEngine(int sequence, const TRebuildMobList* mobPdkList, TProgressBar* progressBar, TDateTime startDate,
                                  TLabel* progressLabel, bool validateDiary, bool applyRebuildLock, bool diaryOption);
// The per-user replay table of the current dataset.
QString RebuildTableName();
// The start a rebuild takes with the rebuild lock applied: the dataset's MinLSRebuildDate while the
// lock option TAV6DB is on and the start lies before it (or is 0).
TDateTime LockedRebuildStart(TDateTime startDate);

// --- mob and paddock pick lists ---------------------------------------------------------------------

// The farm that stands for all farms.
inline const QString AllFarmsMarker = QStringLiteral("Brindell**All Farms**Brindell");

// The filters of a mob pick list.
struct TMobListFilter {
    QString Farm;                  // a farm, AllFarmsMarker or the agistment pseudo-farm's name
    QString Category;              // a category or "All"
    bool MobFirst = false;         // order by mob code (data-aware combos show the paddock after it)
    bool AllRows = false;          // rows that are not current or hold no head too
    bool OnAgistmentOnly = false;
    TDateTime Date = 0;            // the event point
    TDateTime Time = 0;
    int Sequence = -1;
    int DisplayMode = 0;           // 0 tally, 1 DSE, 2 condition score, 3 body weight, 5 tally and DSE, 4 nothing
    int SexType = 0;               // 0 any, 1 M, 2 F, 3 N, 4 U
    bool OffFarmAnimalsEntry = false;
    int AccountsLink = 0;          // 0 any, 1 linked to the accounts, 2 not linked
    int LivestockType = -1;        // -1 any; 0 and 5 each stand for both
    bool ExcludeAgisted = false;
    bool ExcludeInternalAgistment = false;
    bool BreedersOnly = false;
    bool OffFarmOnly = false;
    int DamMatingID = 0;
};

// Fills a list box, outline, data-aware combo or string list with the mobs standing in paddocks at
// the point, each entry with its mob object; the number of rows found, -1 when none. Without a control
// it only counts the mobs it would list (those of the sex, standing at the point). A failure is shown
// and the count so far returned.
int FillMobPaddockList(TObject* control, const TMobListFilter& filter);
// The text that follows an entry by the display mode ("[12]  (LU 1.5)").
QString MobEntrySuffix(int displayMode, int tally, double dse, double cs, double bodyWgt);
// The agistment pseudo-farm's name (farm -10, else "Agisted Livestock"), cut to 20 characters.
QString AgistmentFarmName();

int FillMobPaddockListAnySex(TObject* control, const QString& farm, const QString& category, bool allRows, TDateTime date, TDateTime time,
                             int sequence, int displayMode, bool excludeAgisted, bool excludeInternalAgistment, bool offFarmOnly);
int FillFemaleMobPaddockList(TObject* control, const QString& farm, const QString& category, bool allRows, TDateTime date, int sequence,
                             int displayMode, bool excludeAgisted, bool excludeInternalAgistment, int damMatingID);
int FillBreederMobPaddockList(TObject* control, const QString& farm, const QString& category, bool allRows, TDateTime date, int sequence,
                              int displayMode, bool excludeAgisted, bool breedersOnly);
int FillAgistedMobPaddockList(TObject* control, const QString& farm, const QString& category, bool allRows, TDateTime date, int sequence,
                              int displayMode, bool excludeInternalAgistment);
int FillSireMobList(TListBox* listBox, const QString& category, int sequence, TDateTime date, int displayMode);
int CountSireMobs(const QString& category, int sequence, TDateTime date);
int FillAgistedAwayMobs(TCustomMultiOutline* outline, int sequence, bool allRows, TDateTime date, const QString& category, int displayMode);

// Management groups: the current members of the group in the paddock, or those standing there at the
// point; the group of the mob's latest row in the paddock.
void LoadGroupMobs(int pdkID, const QString& group, TMobsGroupObj* groupObj);
void LoadGroupMobsAtTime(int sequence, int pdkID, const QString& group, TDateTime date, TMobsGroupObj* groupObj);
QString GetMobGroupInPaddock(int pdkID, int mobID);

// The farms of the user's farm filter, each with its FarmID; the agistment pseudo-farm last.
void FillFarmCombo(TComboBox* combo, bool includeAgistmentFarm);
// A saved job opened again: the farm combo on the farm of the paddock, the category combo on "All"
// (each left as it is when it holds no such entry).
void ChooseFarmOfPaddock(TComboBox* farms, TComboBox* categories, int pdkID);
// Farms and their paddocks with each paddock's stocking rate.
void FillStockingRateOutline(TCustomMultiOutline* outline, const QString& farm, bool includeNotCurrent);
void FillMobsOnAgistmentList(TListBox* listBox, const QString& category, bool includeNotCurrent);
void FillMobCodeList(TListBox* listBox, const QString& category, bool includeNotCurrent, bool useAgistmentList, int sexType, int accountsLink,
                     bool excludeAgisted, bool stockReturn1, bool stockReturn2);

// An object the livestock lists attach to their entries; whoever clears the list frees it
// (ClearMobList), telling it from an attached integer.
class TLivestockListObject : public TObject {
public:
    TLivestockListObject();
    ~TLivestockListObject() override;
    static bool IsListObject(const TObject* object);
};
// Frees the mob objects and livestock list objects attached to a list box, combo box, string list or
// outline, and empties it.
void ClearMobList(TObject* control);

// The object of a stocking-rate outline node: the paddock and its livestock area.
class TStockingRatePdk : public TLivestockListObject {
public:
    int PdkID = 0;
    double DSEArea = 1;
};

// --- categories, mobs and saved jobs ------------------------------------------------------------------

void FillCategoryComboWithAll(TComboBox* combo, bool allCategories, int farmID);
void FillSubCategoryCombo(TObject* combo, const QString& category);
int GetComboCategoryLivestockType(TComboBox* combo);
int GetCategoryLivestockType(const QString& category);
int GetCatIDLivestockType(int catID);
int GetCatIDFromCategory(const QString& category);
QString GetCategoryName(int catID);
int GetSubCatMaxReportYears(int catID, const QString& subCatID);
int GetSubCatMaxReportYearsByID(const QString& subCatID);
bool GetSubCatOmitFirstYear(int catID, const QString& subCatID);
bool GetSubCatOmitFirstYearByID(const QString& subCatID);
bool IsSubCatMale(int catID, const QString& subCatID, const QString& sex);
QString GetCategorySexName(const QString& sex, const QString& catID);
QString GetSubCatIDFromNames(const QString& category, const QString& subCategory);
QString GetSubCategoryName(const QString& category, const QString& subCatID);
QString GetMobListField(int mobID, const QString& fieldName);
QString GetMobNickName(int mobID);
QString GetJobPaddockName(int jobNo, const QString& table, const QString& pdkField);
QString GetJobCategory(int jobNo, const QString& table, const QString& mobField);
QString GetJobMatingSeason(int jobNo, const QString& table);
// Whether a saved job may be opened for editing (recordKind: its record kind); the wizard's CanChange
// follows the kind and the user's livestock right.
bool CheckLSJobEditable(TDataSet* dataSet, int& recordKind, bool warnAlterNumbers);

// The values of a category row.
struct TLSCategory {
    QString Category;
    QString Males;
    QString Females;
    QString Neuter;
    bool NoAttributeTracking = false;
    QString ShortName;
    bool ExternalAgistment = false;
    bool InternalAgistment = false;
    bool MarketCategoryMandatory = false;
    bool MatingGroups = false;
    bool LinkToAccounts = false;
    // The category's mobs are offered in the data-entry pick lists (the mob pickers of the pages).
    bool IncludeInPickLists = true;
    int DefaultLSUnitRating = 1;
    int LivestockType = 0;
    int CategorySubCode = 0;
    QString CategoryCode;
    double Gestation = 0;
    int CatID = 0;
};
void AddCategoryRecord(const TLSCategory& category);
void UpdateCategoryRecord(const TLSCategory& category, int newCatID, int oldCatID);
void AddSubCategoryRecord(const QString& category, const TCatObj& subCategory);

// --- lists, lookups and work-line checks ---------------------------------------------------------------

// An entry of the mobs-by-category outline.
class TMobListObj : public TLivestockListObject {
public:
    int ClientID = 0;
    int CatID = 0;
    int MobID = -1;
    QString Category;
    QString SubCatID;
    QString SubCategory;
    QString Nickname;
    QString MobCode;
};
// A text that hangs on a list entry.
class TStringObj : public TObject {
public:
    explicit TStringObj(const QString& value) : Value(value) {}
    QString Value;
};

void FillMobCategoryOutline(TCustomMultiOutline* outline);
int FindMobInOutline(TCustomMultiOutline* outline, int mobID);
int FindGroupPdkInOutline(TCustomMultiOutline* outline, const QString& group, int pdkID);
int FindTextInOutline(TCustomMultiOutline* outline, const QString& text, bool partial, bool caseSensitive);
void CreateOutlineFromOutline(TCustomMultiOutline* source, TCustomMultiOutline* target, int mode);
void CopyOutlineMobsToListBox(TCustomMultiOutline* outline, TListBox* listBox);
void GetPaddockAndFarmName(int pdkID, QString& farm, QString& pdk);
int GetActivityIDFromName(const QString& name);
int GetFateIDFromName(const QString& name);
// The day of a row's date field. A union's date column reaches the program from the server without its
// date type: its value is then the day number itself.
class TField;
TDateTime FieldDay(TField* field);
TDateTime GetAnimalTransferInDate(int animalID);
QString GetJobNationalLivestockNumber(int jobNo);
QString GetSupplierNationalLivestockNumber(int supplierID);
int GetJobDamTally(int jobNo);
int CountOffFarmAnimals(int sex);
QStringList GetAnimalJobTables();
void FillShearingList(TObject* control);
void FillMatingSeasonList(TObject* box, bool allTypes, int keepMatingID, int livestockTypeID, bool withTypeName);
void SetDefaultMatingSeason(TObject* control, int livestockTypeID);
int GetNextAutoIdFromStringList(const TStringList* list);
int FindAutoIdInStringList(const TStringList* list, int autoID);
bool TestFieldValuesEntered(int recordKind, TDataSet* table, const QString& fieldName, bool showMessage);
bool IsCurrentSANActivity(int recordKind);
bool IsEstimatedDeathsRecord(TDataSet* dataSet);
bool IsActivity1185Record(TDataSet* dataSet);

// --- stock advice notices (ls_GlobalsNotices.cpp) --------------------------------------------------------

// Whether notices are on: the cattle-station mode, which the pastoral-firm mode forces on.
bool NoticesEnabled();
// Gives the job its notice (the one it has, the number given, or a new number) and stamps the number
// on the job's rows of the table (LS_MobStats or a wizard work table); 0 when a stock adjustment (type
// 11 on LS_MobStats) of agisted stock or of a category not linked to the accounts gets none.
int AssignSANToJob(int jobNo, int sanType, const QString& tableName, TDateTime date, int& displaySANID, const QString& documentRef = QString(),
                   int sanID = 0);
// Deletes the notices whose field ("jobno" or "SANID") holds the value, with their transport, charge
// and declaration rows, and clears the notice and consignee of the mob statistics found the same way,
// in one transaction (the caller's when open). Not forced, nothing happens while the wizard edits a
// saved job. The installed routine of DeleteSANViaField.
void DeleteSANViaFieldRoutine(bool force, const QString& field, int value);
// The same delete, forced, for a caller that runs it in its own transaction: a failure reaches the
// caller (nothing is shown), so that the caller's job ends whole or not at all.
void DeleteSANViaFieldOrRaise(const QString& field, int value);
// The pastoral firm: the target notice and its child rows become copies of the source's, in one
// transaction (the caller's when open); a failure is shown.
void CopySANDetails(int sourceSANID, int targetSANID);
// The same copy for a caller that runs it in its own transaction: a failure reaches the caller.
void CopySANDetailsOrRaise(int sourceSANID, int targetSANID);
// The pastoral firm's re-use of a cancelled number, chosen in the notice form: the job's working notice
// becomes a copy of the cancelled one (details and lines), attached to the job, and the wizard keeps
// the cancelled number to re-use when the job is saved (ApplyReusedSAN). One transaction.
void ReuseCancelledSAN(int cancelledSANID, int workingSANID, int jobNo);
// Applies the wizard's cancelled number to re-use (above 0) to the job, whose own notice then goes.
void ApplyReusedSAN(int jobNo);
// The pastoral firm: the job's notice cancelled and unsent. The installed routine of CancelSANForJob.
void CancelSANForJobRoutine(int jobNo);
void ReOpenSANForJob(int jobNo);
void SetSANDateToJobDate(int jobNo, TDateTime date);
// Whether the job (a valid livestock ID) has a notice, with its type (-1 when none).
bool DoesSANExistForJobNo(int jobNo, int& sanType);
// A column of the job's first notice in the notices view, as text; empty when none.
QString GetSANFieldForJob(int clientID, const QString& column, int jobNo);
// Sets a field of the first notice whose key field ("JobNo" or "SANID") holds the value.
void SetSANFieldViaField(const QString& keyField, int keyValue, const QString& fieldName, const QString& value);
// The job's notice, and the notice chosen in the wizard's run when one was (a valid ID), name the herd
// (the category) of the mob in the field (HerdIDFrom, HerdIDTo), and in alsoField of the chosen notice
// when one is given.
void SetNoticeHerd(int jobNo, int chosenSANID, const QString& field, int mobID, const QString& alsoField = QString());
// The same for where the stock came from (HerdIDFrom).
void SetNoticeHerdFrom(int jobNo, int chosenSANID, int mobID);
bool IsMobOnAgistment(int mobID);
// True for an empty name, "All", or a category linked to the accounts.
bool IsCategoryLinkedToAccounts(const QString& category);
// The agistment pseudo-farm -10 and its paddock of the name (found or made; agisted-to -1 for none).
bool MakeAgistmentFarm();
bool MakeAgistmentPdkUsingKelmStation(const QString& name, int& pdkID, bool showExists, int agistedToClientID);
// Deletes the notices of the jobs whose consignee is the agistment paddock (0: any of them). The
// installed routine of DeleteOtherStationSANs.
void DeleteSANsForAgistmentPaddocks(int pdkID);
// Deletes the notices of the jobs the mob has statistics in.
void DeleteSANsForMob(int mobID);
bool CanEditLivestockJob(int jobNo, int recordKind, TDateTime date);
bool CanDeleteLivestockJob(int jobNo);
bool CanEditSANForJob(int jobNo);
// The station marked current, 99 when none.
int GetCurrentStationID();

// --- estimated deaths --------------------------------------------------------------------------------

// Fills the estimated-deaths grid with the mobs of the category standing at the point, ordered by sex,
// sub-category and year born: the mob object in column 0 (the grid's filler owns it; a refill frees the
// previous ones), then mob code, group, paddock, tally, "0.000" and an empty deaths cell. A category ID
// from -999 to 0 fills nothing. Failures are shown.
class TkxCellGrid;
void FillEstDeathsGrid(TkxCellGrid* grid, int sequence, int catID, TDateTime date);
