#pragma once

#include "Shared/CropAreas/RecsIDSet.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class TDBGrid;
class TkxCellGrid;
class TProgressBar;
class TLabel;
class TStringList;

// The diary's record actions on lists of records: the copy list that the copy and date-change dialogs
// start from, the copy of records with every row that hangs off them, the reassignment of records to
// another crop of their paddock-season and the queue of re-totals of an upgrade step.

// --- Copy lists ------------------------------------------------------------------------------------

// One record of a copy list: where it lives, who it is, its mode and the texts the dialogs show.
struct TCopyInfo {
    TDataSet* Dataset = nullptr; // the record query holding the record (not owned unless OwnsDataset)
    bool OwnsDataset = false;
    QString TableName;
    TBookmark Bookmark;
    int JobNo = 0;
    int AutoRecID = 0;
    QString URI;
    double Area = 0;
    int RecsID = 0;
    int PABRID = 0;
    int Mode = 0; // 0 actual, 1 recommendation, 2 plan, 3 budget, 4 verifiable
    QString Caption;
    QString ItemText;
    QString RateText;
    TDateTime TheDate = 0;
    QString Year;
    bool MainCrop = false;
    bool ReadFailed = true; // until the common values were read without error
    int NewJobNo = 0;       // the job a date change split the record into (0: none)
};

// The entries a copy-list grid shows (row 1 is the first) and which of them the user has chosen.
struct TCopyInfoRows {
    QList<TCopyInfo*> Rows;
    QSet<TCopyInfo*> Selected;

    // The entry of a grid row, nullptr outside the rows.
    TCopyInfo* Entry(int row) const { return row >= 1 && row <= Rows.size() ? Rows[row - 1] : nullptr; }
    bool IsSelected(int row) const
    {
        TCopyInfo* e = Entry(row);
        return e && Selected.contains(e);
    }
    // Chooses the row's entry or lets it go; nothing outside the rows.
    void Toggle(int row)
    {
        if (TCopyInfo* e = Entry(row))
            ToggleEntry(e);
    }
    void SetAll(bool chosen)
    {
        Selected.clear();
        if (chosen)
            for (TCopyInfo* e : Rows)
                Selected.insert(e);
    }
    void Invert()
    {
        for (TCopyInfo* e : Rows)
            ToggleEntry(e);
    }
    void Clear()
    {
        Rows.clear();
        Selected.clear();
    }

private:
    void ToggleEntry(TCopyInfo* e)
    {
        if (!Selected.remove(e))
            Selected.insert(e);
    }
};
using TCopyInfoList = QList<TCopyInfo*>;

// Disposes every entry (closing and freeing the dataset of those that own theirs) and empties the list.
void FreeCopyInfoList(TCopyInfoList& List);

// Wanted modes: one bit per record mode (0x01 actual, 0x02 recommendation, 0x04 plan, 0x08 budget,
// 0x10 verifiable).
constexpr int cmActualPlanVerifiable = 0x15;
constexpr int cmRecommendations = 0x02;
constexpr int cmBudgets = 0x08;

// Appends one entry per record of the diary grid's rows (rows carrying their record in column 3) that
// may take part: copies take the chemical, irrigation, fertiliser, manual task, sowing, machinery and
// sundry records, a date change every cropping record (a restricted one the kinds whose season may
// change). An irrigation record on a valve (with irrigation and horticulture outside the crop-diary
// edition) and a seed dressing's chemical record never take part. Rows whose record is not found are
// left out. Nothing happens without a grid.
void BuildCopyInfoList(TkxCellGrid* Grid, TCopyInfoList& List, int WantedModes, bool Restricted, bool DateChange);
// The same over every record of a data-aware grid's open dataset, its kind taken from its name.
void BuildCopyInfoList(TDBGrid* Grid, TCopyInfoList& List, int WantedModes, bool Restricted, bool DateChange);
// Whether the record kind may take part in a copy or a date change.
bool CopyInfoKindAllowed(int RecsID, bool Restricted, bool DateChange);
// Fills the common values of the entry from the current record of the dataset: kind, table and caption
// from the kind, then the job, area, date, season, main crop flag, record number and URI where the
// dataset has them. An error is shown and leaves ReadFailed set.
void SetCommonFieldDataValues(TCopyInfo* Info, TDataSet* DataSet, int RecsID, int PABRID, int Mode);
// The record's mode from its plan/budget key, and whether the wanted modes hold it.
bool RecordModeSelected(int PABRID, int WantedModes, int& Mode);
// Job ascending, then record number ascending.
bool CompareCopyInfoByJob(const TCopyInfo* A, const TCopyInfo* B);

// --- Copying records --------------------------------------------------------------------------------

// Options of a copy request.
constexpr int carExplicitRecords = 0x40;
constexpr int carCarried = 0x08;

// One record to copy, named by its keys, and what the copy becomes.
struct TCopyActivityRecordsObj {
    TCopyActivityRecordsObj() { Reset(); }
    void Reset();

    int Options = 0;
    int SrcClientID, SrcPABRID;
    QString SrcYear;
    int SrcPdkID;
    QString SrcCropCode;
    int SrcJobNo;
    TDateTime SrcDate;
    int SrcAutoRecID;
    int DstClientID, DstPABRID;
    QString DstYear;
    int DstPdkID;
    QString DstCropCode;
    TDateTime DstDate;
    int NewJobNo;
    double NewArea, NewTotCst, NewQuantity, NewInventoryAmount;
    TProgressBar* ProgressBar = nullptr;
    TLabel* ProgressText = nullptr;
};
using TCopyActivityRecordsList = QList<TCopyActivityRecordsObj*>;

// Copies the requested records (with explicit records, those of the list; Request gives the options,
// the progress controls and the destination client and season) with every linked row under new job
// numbers, keys, record numbers and URIs through this user's work tables, then re-totals what they
// touched. The result is the number of source rows read, -1 when there was nothing to copy, 0 when the
// copy failed (the error shown). Rows already appended before a failure stay unless the caller rolls
// back its transaction; the routine opens none of its own. Job-level rows (job rows, plan row, notes,
// a spray's conditions and weather) already under a new job or spray are not gathered again. A work
// table of this user's left behind by an interrupted copy is dropped and made again.
int CopyActivityRecords(const TCopyActivityRecordsObj& Request, const TCopyActivityRecordsList* List);
// The per-user work table of a real table ("ZTempCA_" + table + "_" + user), and back.
QString CopyWorkTableName(const QString& Table);
QString CopyRealTableName(const QString& WorkTable);

// --- Crop-code reassignment ---------------------------------------------------------------------------

// One record to move to another crop of its paddock-season; owned by its list.
struct TCropCodeReAssignmentObj {
    bool Selected = false;
    int RecsID = 0;
    TDataSet* Dataset = nullptr;
    TBookmark Bookmark;
    int ClientID = 0;
    int PABRID = 0;
    QString Year;
    TDateTime TheDate = 0;
    QString OldCropCode, NewCropCode;
    int NewCropID = -999, NewVarietyID = -999;
    int PdkID = 0;
    QString PdkName;
    int JobNo = 0, AutoRecID = 0;
    bool Band = false;
    bool Split = false;
    double OldArea = 0, NewArea = 0, SplitArea = 0;
    double OldTotCst = 0, NewTotCst = 0, SplitTotCst = 0;
    double OldQuantity = 0, NewQuantity = 0, SplitQuantity = 0;
    double OldInventoryAmount = 0, NewInventoryAmount = 0, SplitInventoryAmount = 0;
};

// Season text ascending, then date, job and record number.
bool CompareCropCodeReassignments(const TCropCodeReAssignmentObj* A, const TCropCodeReAssignmentObj* B);

class TCropCodeReAssignmentObjList {
public:
    TCropCodeReAssignmentObjList() = default;
    ~TCropCodeReAssignmentObjList();
    TCropCodeReAssignmentObjList(const TCropCodeReAssignmentObjList&) = delete;
    TCropCodeReAssignmentObjList& operator=(const TCropCodeReAssignmentObjList&) = delete;

    void Add(TCropCodeReAssignmentObj* Item) { FItems.append(Item); }
    void Clear();
    TCropCodeReAssignmentObj* Items(int Index) const { return FItems.at(Index); }
    int Count() const { return int(FItems.size()); }
    int SelectedCount() const;
    // The entries of the first job get true, those of the next false, turning at each change of job.
    void SetBands();
    // Applies the selected entries, each in a transaction of its own: its new crop code, crop and
    // variety, and where it is split, the whole-paddock copy of the excess and the record's new
    // amounts. A split whose copy fails rolls back with its error and stops; one whose copy finds
    // nothing to copy is re-coded keeping its area and amounts. False when an error stopped it.
    bool ProcessList();
    TProgressBar* ProgressBar = nullptr;

private:
    QList<TCropCodeReAssignmentObj*> FItems;
};

// --- Re-total queue -----------------------------------------------------------------------------------

struct TCostsAndDiaryValidateObj {
    int ClientID = 0;
    int ActivityID = 0;
    TRecsIDSet Kinds;
    double Area = 0;
    QString CropCode;
    QString Year;
    int PdkID = 0;
    TDateTime TheDate = 0;
};

// Re-totals (crop and paddock-season totals and the diary flags of the day) queued by client, paddock,
// season, crop code and date and carried out in one pass, switching datasets for another client's.
class TCostsAndDiaryValidateObjList {
public:
    TCostsAndDiaryValidateObjList() = default;
    ~TCostsAndDiaryValidateObjList();
    TCostsAndDiaryValidateObjList(const TCostsAndDiaryValidateObjList&) = delete;
    TCostsAndDiaryValidateObjList& operator=(const TCostsAndDiaryValidateObjList&) = delete;

    void Add(int ClientID, int ActivityID, const TRecsIDSet& Kinds, double Area, const QString& CropCode, const QString& Year, int PdkID,
             TDateTime TheDate);
    TCostsAndDiaryValidateObj* Items(int Index) const { return FItems.at(Index); }
    int Count() const { return int(FItems.size()); }
    // Works the queue off; errors go to the caller after the switch back to the client it started on.
    void ProcessList(int SwitchOptions, int SwitchParameter, TProgressBar* Progress = nullptr);

private:
    QList<TCostsAndDiaryValidateObj*> FItems;
};

// The columns of a crop-code lookup's drop-down: its selected-field lines ("field<TAB>width<TAB>title"),
// the crop name first in the viticulture-only edition and the variety first otherwise, then the area.
// Any lines the list held before are replaced.
void SetCropCodeLookupColumns(TStringList& Selected);

// --- Last place -------------------------------------------------------------------------------------

// Where the user last moved records to: the diary relocates its view there after a date change.
struct TUserMRUInfo {
    int PdkID = 0;
    int FarmID = 0;
    int ActivityID = 0;
    int RecsID = 0;
    QString Year;
    TDateTime TheDate = 0; // the date the diary's view moves to
    bool Set = false;
};
extern TUserMRUInfo UserMRUInfo;
