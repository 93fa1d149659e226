/*
 * Keeps the state shared by the crop-area wizard's pages, with the helpers that read or change it.
 * A job's area list lives in WizardData; RebuildWizardAreaList reshapes it, after which the area
 * totals and cost shares are worked out from it. Posts report to UpdateTotalsAfterPost, which
 * writes the totals at once or, while a TJobTotals is active, notes them for a single run at the
 * end of the job. Many lookups branch on EditingExisting, because an edit of a stored record works
 * through ActivityEditorHooks instead of WizardForm. The rest serves the pages: carried costs, job
 * notes, captions, machinery work rows and harvest monitoring items.
 */
#include "Shared/CropAreas/PadWizGlobals.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/JobNotes.h"
#include "Shared/CropAreas/JobTotals.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbRecs.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"

#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <QTextEdit>
#include <algorithm>
#include <optional>
#include <memory>

// The order matters: GetFreeCropCode offers the first unused character, so letters go before
// digits and digits before signs. The whole-paddock codes # and @ are left out so that they can't
// be handed out as a crop's code.
const QString CropCodeAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789%+=$^~");

TWizardData WizardData;
// Filled in from elsewhere and used while an existing record is edited. A hook may be unset, so
// test it before calling it, as WizardHasActivity and FindActivityPageNewRecs do.
TActivityEditorHooks ActivityEditorHooks;

// Resets what was entered but leaves the job itself alone: AreaList, Operation, Year and the
// editing flags keep their values. Most IDs go back to -999, while ChemMixID goes back to 0, so a
// test for an unset ID has to fit the field. The two spray percentages restart at 100, not 0.
void TWizardData::ClearEntryValues()
{
    DefaultCostUnitID = -999;
    DefaultCostPackID = -999;
    DefaultCostUnit = 0;
    AppliedQuantity = 0;
    CostingUnitID = -999;
    MachineryQuantityStale = false;
    ManualQuantityStale = false;
    AreaChangedPages = 0;
    SprayHours = 0;
    SprayWaterRate = SprayTotalWater = SprayTankVolume = 0;
    SprayBandPc = SprayConfigPc = 100;
    SprayerMethodID = SprayerTypeID = -999;
    ChemMixID = 0;
    CmonLabrID.clear();
    CmonInspection.clear();
    CmonGrowthID.clear();
    PlantingRetirements.clear();
}

// Strikes the codes used in the paddock-season from the alphabet and picks from what is left. With
// A and B in use, a wanted "d" gives "D", while a wanted "b" or an empty wish gives "C". Nothing
// is reserved: until a record with the code is stored, a second call returns the same one.
QString GetFreeCropCode(int PdkID, const QString& Year, const QString& WantedLetter)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    QString sql = QStringLiteral("SELECT DISTINCT CropCode FROM %1 ").arg(UseBudgetTables() ? QStringLiteral("CropStats_Budget") : QStringLiteral("CropStats"))
                  + PdkYearWhere(PdkID, Year, true) + QStringLiteral(" AND (CropCode <> ") + Quote(QStringLiteral("#"))
                  + QStringLiteral(") AND (CropCode <> ") + Quote(QStringLiteral("@")) + QStringLiteral(")");
    // Budget rows of several budgets can share a paddock and season, so only the codes of the
    // current budget count as used.
    if (UseBudgetTables())
        sql += QStringLiteral(" AND ") + MakeBudgetIDWhere(PABRState.PABRID, false);
    QString free = CropCodeAlphabet;
    const auto used = OpenQuery(sql, ooReRaise);
    for (used->First(); !used->Eof(); used->Next()) {
        const QString code = used->FieldByName("CropCode")->AsString();
        if (code.isEmpty())
            continue;
        // Only the first character counts, in either case, so a stored "a2" uses up A. The
        // position is -1 when an earlier row already removed the character or when it isn't in the
        // alphabet.
        const int at = int(free.indexOf(code.left(1), 0, Qt::CaseInsensitive));
        if (at >= 0)
            free.remove(at, 1);
    }
    if (free.isEmpty())
        throw Exception(QStringLiteral("You have reached the maximum number of allowed Crop Codes! (") + QString::number(CropCodeAlphabet.size())
                        + QStringLiteral(")"));
    const QString wanted = WantedLetter.left(1).toUpper();
    if (!wanted.isEmpty() && free.contains(wanted, Qt::CaseInsensitive))
        return wanted;
    return free.left(1);
}

namespace {

// The wizard job's totals while its pages post, where they are noted.
TTotalsAfterPosts* JobTotalsNoted = nullptr;

} // namespace

// Only the outermost object of a job takes over the noting. One created while another is active
// stays inactive, so its Apply does nothing and the posts made under it are written with the outer
// job.
TJobTotals::TJobTotals()
{
    if (!JobTotalsNoted) {
        JobTotalsNoted = &FTotals;
        FActive = true;
    }
}

// A job left without Apply, for example through an exception, drops its noted totals unwritten.
// Clearing the pointer is still needed, as it would otherwise point into a destroyed object.
TJobTotals::~TJobTotals()
{
    if (FActive)
        JobTotalsNoted = nullptr;
}

void TJobTotals::Apply(bool Silent)
{
    if (!FActive)
        return;
    // Noting ends before the totals are written, so any later post goes straight to the tables. If
    // the write throws, the destructor has nothing left to undo, and a second call to Apply
    // returns at once.
    JobTotalsNoted = nullptr;
    FActive = false;
    FTotals.Apply(Silent);
}

// The noted form has no place for WorkedArea, and the later run passes 0 for it, which is why kind
// 9 has to take the direct way. Calls with no kinds and silent calls are also written directly,
// even inside a job.
void UpdateTotalsAfterPost(int ActivityID, int PdkID, const QString& Year, TDateTime TheDate, const QString& CropCode, double WorkedArea,
                           const TRecsIDSet& Kinds, bool Silent)
{
    // Inside a wizard job the totals are written once at its end; a sowing's (which sets the crop's
    // area) are written at once, as the same post reads them back.
    if (JobTotalsNoted && !Kinds.IsEmpty() && !Kinds.Contains(9) && !Silent) {
        for (const int kind : Kinds.Kinds())
            JobTotalsNoted->Add(ActivityID, PdkID, Year, TheDate, CropCode, kind);
        return;
    }
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // The crop row, the paddock-season and the diary flag are written together (in the caller's
    // transaction when one is open).
    TDatabase* db = CurrentDatabase();
    // The write becomes final only with Commit at the end, so an exception in one of the three
    // updates must not be swallowed between here and there.
    TTransactionScope transaction(db, StartWriteTransaction(db));
    UpdateCropStatsCosts(PdkID, Year, CropCode, WorkedArea, Kinds, false);
    UpdateFPYCosts(PdkID, Year, Kinds, Silent);
    UpdatePADiary(0, ActivityID, TheDate);
    transaction.Commit();
}

// Merges repeated posts so that each row is recalculated once. Kind 3 and then kind 4 for crop A
// of paddock 12 in 2024, followed by kind 3 for crop B, leave two crop entries, A with 3 and 4 and
// B with 3, but one season entry with 3 and 4.
void TTotalsAfterPosts::Add(int ActivityID, int PdkID, const QString& Year, TDateTime TheDate, const QString& CropCode, int Kind)
{
    // Keyed as the lists were searched: paddock, season and crop code as given.
    const QString seasonKey = QString::number(PdkID) + QLatin1Char('|') + Year;
    const QString cropKey = seasonKey + QLatin1Char('|') + CropCode;
    if (const auto crop = FCropAt.constFind(cropKey); crop != FCropAt.constEnd()) {
        FCrops[crop.value()].Kinds.Include(Kind);
    } else {
        // The map stores the position the new entry is about to get, so the insert has to come
        // before the push_back. Positions stay valid because entries are only appended until all
        // lists and maps are cleared together.
        FCropAt.insert(cropKey, FCrops.size());
        FCrops.push_back({PdkID, Year, CropCode, TRecsIDSet{Kind}});
    }
    if (const auto season = FSeasonAt.constFind(seasonKey); season != FSeasonAt.constEnd()) {
        FSeasons[season.value()].Kinds.Include(Kind);
    } else {
        FSeasonAt.insert(seasonKey, FSeasons.size());
        FSeasons.push_back({PdkID, Year, TRecsIDSet{Kind}});
    }
    // Kept apart from the crops and seasons, since the diary depends on the activity and date
    // alone. Ten posts of one activity on one date give a single diary update.
    const std::pair<int, TDateTime> flag{ActivityID, TheDate};
    if (std::find(FDiary.begin(), FDiary.end(), flag) == FDiary.end())
        FDiary.push_back(flag);
}

// Writes in a fixed order: crop rows, then paddock-seasons, then diary flags. The lists are
// emptied only after the commit, so a run that throws keeps its notes.
void TTotalsAfterPosts::Apply(bool Silent)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // Every row of the run is written in one transaction (the caller's when one is open).
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The records of the paddock-seasons read once, a statement per table, where each paddock-season
    // and crop row read its own (nothing below writes a record).
    std::optional<TTotalsRecordsCache> records;
    // The shared read is meant for runs over several paddock-seasons; a single one reads its own
    // records. When a cache is already open no second one is made, and the crop rows then take the
    // one-by-one branch below.
    if (FSeasons.size() > 1 && !TTotalsRecordsCache::IsOpen()) {
        QList<QPair<int, QString>> seasons;
        TRecsIDSet kinds;
        for (const TSeason& s : FSeasons) {
            seasons.append({s.PdkID, s.Year});
            // The cache is opened once for all seasons, so it gets the union of their kinds. One
            // season with kind 3 and another with kind 5 lead to a read of both kinds for both.
            for (const int kind : s.Kinds.Kinds())
                kinds.Include(kind);
        }
        // Being held in the optional, the cache stays open until the function returns, and so also
        // serves the paddock-season updates further down.
        records.emplace(TotalsPlanLink(), seasons, kinds);
    }
    // The crop rows first: a paddock-season's totals read them. In a run over many paddock-seasons
    // the rows of each season are read together.
    if (records) {
        // Grouped by year alone, so paddocks share a call. Crops of paddocks 12 and 14 in 2024 and
        // of paddock 12 in 2023 make two calls, one for 2023 and one for 2024.
        QMap<QString, std::vector<TCropRowKinds>> bySeason;
        for (const TCrop& c : FCrops)
            bySeason[c.Year].push_back({c.PdkID, c.CropCode, c.Kinds});
        for (auto it = bySeason.cbegin(); it != bySeason.cend(); ++it)
            UpdateCropStatsCostsOfSeason(it.key(), it.value(), false);
    } else {
        // The 0 stands in the place of the worked area, which was not noted.
        for (const TCrop& c : FCrops)
            UpdateCropStatsCosts(c.PdkID, c.Year, c.CropCode, 0, c.Kinds, false);
    }
    for (const TSeason& s : FSeasons)
        UpdateFPYCosts(s.PdkID, s.Year, s.Kinds, Silent);
    for (const auto& [activity, date] : FDiary)
        UpdatePADiary(0, activity, date);
    transaction.Commit();
    // The two maps hold positions in the lists, so they must be emptied along with them; a key
    // left behind would point past the end of an empty list.
    FCrops.clear();
    FSeasons.clear();
    FDiary.clear();
    FCropAt.clear();
    FSeasonAt.clear();
}

// Refreshes the paddock-season through its # crop row first, then the season totals that read it.
// It bypasses UpdateTotalsAfterPost, so it writes at once even while a job is noting its totals.
void RecalcPaddockSeasonTotals(int PdkID, const QString& Year)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // Every kind a rebuild of all totals refreshes.
    TRecsIDSet kinds = TRecsIDSet::Range(3, 49);
    kinds.Exclude(43);
    UpdateCropStatsCosts(PdkID, Year, QStringLiteral("#"), 0, kinds, false);
    UpdateFPYCosts(PdkID, Year, kinds, false);
}

// A list can hold several crop areas of one paddock, so each paddock is recalculated only the
// first time it turns up. Areas without a positive PdkID are passed over, and an empty year does
// nothing.
void RecalcAreaListTotals(const TAreaList* Areas, const QString& Year)
{
    if (!Areas || Year.isEmpty())
        return;
    QSet<int> done;
    for (int i = 0; i < Areas->Count(); ++i) {
        const TAreaInfo* area = Areas->Items(i);
        if (!area || area->PdkID <= 0 || done.contains(area->PdkID))
            continue;
        done.insert(area->PdkID);
        RecalcPaddockSeasonTotals(area->PdkID, Year);
    }
}

// --- Area shares and lists --------------------------------------------------------------------------

namespace {

// An edit that applies to the edited record alone.
bool EditOfRecordAlone()
{
    return WizardData.EditingExisting && !WizardData.ApplyChangesToAll;
}

bool IsWholePaddockCode(const QString& code)
{
    return code == QLatin1String("#") || code == QLatin1String("@");
}

} // namespace

// When one record is edited alone, its own area stands for the whole job, whatever the area list
// adds up to. Otherwise the result is only as fresh as the last UpdateWizardAreaTotals.
double GetWizardTotalArea()
{
    return EditOfRecordAlone() ? WizardData.EditedRecordArea : WizardData.TotalWorkedArea;
}

// Gives the part of a job's quantity or cost that falls to one area: 30 out of 120 gives 0.25. A
// zero total, or a share that isn't positive, gives 1.0, so callers never multiply by zero or by a
// negative factor.
double GetAreaShareFactor(double Area, double Total)
{
    if (EditOfRecordAlone())
        return 1.0;
    const double share = Total == 0 ? 0.0 : Area / Total;
    return share > 0 ? share : 1.0;
}

// Adds up from zero on each call, so it can be repeated freely. It has to run after any change to
// the list, as the totals are stored and don't follow it; without a list both stay 0.
void UpdateWizardAreaTotals()
{
    WizardData.TotalWorkedArea = 0;
    WizardData.TotalCroppedArea = 0;
    if (!WizardData.AreaList)
        return;
    for (int i = 0; i < WizardData.AreaList->Count(); ++i) {
        WizardData.TotalWorkedArea += WizardData.AreaList->Items(i)->WorkedArea;
        WizardData.TotalCroppedArea += WizardData.AreaList->Items(i)->CroppedArea;
    }
}

// Mode 0 reduces the list to one # area per paddock; modes 1 and 2 replace whole-paddock areas by
// the paddock's crops, mode 2 by perennial ones only. With a Target the outcome goes there and the
// wizard's list stays as it was; without one the wizard's list is replaced and its totals are
// renewed.
void RebuildWizardAreaList(int Mode, TAreaList* Target, bool TakeArable)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // The Target is emptied before anything is checked, so it ends up empty for an unknown mode or
    // a missing list. It must be a different list from WizardData.AreaList, which is read
    // afterwards.
    if (Target)
        FreeAreaListItems(Target);
    if (!WizardData.AreaList || Mode < 0 || Mode > 2)
        return;
    TAreaList result;
    // The result list owns clones, and the guard frees them on every way out. That is why they are
    // handed on with AddCopies and not as pointers.
    const auto freeResult = qScopeGuard([&] { FreeAreaListItems(&result); });
    const TAreaList* source = WizardData.AreaList;
    const int operationID = WizardData.Operation ? WizardData.Operation->OperationID : 0;
    if (Mode == 0) {
        for (int i = 0; i < source->Count(); ++i) {
            TAreaInfo* area = source->Items(i);
            bool known = false;
            // The first area of a paddock stands for it: areas 12/A, 12/B and 14/A become 12/# and
            // 14/#. Worked areas are not added together, so 12/# keeps that of 12/A unless
            // TakeArable replaces it.
            for (int j = 0; j < result.Count() && !known; ++j)
                known = result.Items(j)->PdkID == area->PdkID;
            if (known)
                continue;
            TAreaInfo* copy = CloneAreaInfo(area);
            // An area that already stood for the whole paddock keeps its other details and its
            // worked area, and @ is turned into #. Only an area taken from a crop has its crop,
            // variety and perennial details wiped.
            if (IsWholePaddockCode(copy->CropCode)) {
                copy->CropCode = QStringLiteral("#");
            } else {
                copy->CropCode = QStringLiteral("#");
                copy->OrigCropCode = QStringLiteral("#");
                copy->CropID = -1;
                copy->VarietyID = -1;
                copy->PerennialID = -1;
                copy->CropName.clear();
                copy->VarietyName.clear();
                if (TakeArable)
                    copy->WorkedArea = GetValueFromSQL(QStringLiteral("SELECT MAX(AArea) FROM PdkStats WHERE PdkID = :PdkID"),
                                                       {{"PdkID", copy->PdkID}}, 0.0)
                                           .toDouble();
            }
            result.Add(copy);
        }
    } else {
        // The options are bits that add up, so a mode 2 run for operation 1142 asks for areas that
        // are both perennial and fodder.
        int options = Mode == 2 ? faPerennialOnly : 0;
        if (operationID == 1179 && ProgramFlags.ViticultureOnlyFlag)
            options |= faPerennialOnly;
        if (operationID == 1142)
            options |= faFodderOnly;
        if (operationID == 1140)
            options |= faNonFodderOnly;
        const bool uniqueCrops = WizardData.Operation && WizardData.Operation->UniqueCrops;
        bool firstExpansion = true;
        for (int i = 0; i < source->Count(); ++i) {
            TAreaInfo* area = source->Items(i);
            // An area with a crop code of its own is carried over as it is, without the perennial
            // or fodder filters. Only whole-paddock areas are expanded.
            if (!IsWholePaddockCode(area->CropCode.toUpper())) {
                if (result.IndexOfArea(area) < 0)
                    result.Add(CloneAreaInfo(area));
                continue;
            }
            TAreaList crops;
            const auto freeCrops = qScopeGuard([&] { FreeAreaListItems(&crops); });
            FillAreas(&crops, options, WizardData.Year, area->PdkID);
            // With unique crops the first paddock expanded keeps only the crop of the first area taken.
            int keepCrop = -1;
            for (int j = 0; j < crops.Count(); ++j) {
                TAreaInfo* crop = crops.Items(j);
                // IndexOfArea keeps a crop out when it is already in the result, for instance
                // because the list held both the crop's own area and the whole paddock.
                if (crop->PdkID != area->PdkID || ((options & faPerennialOnly) && crop->PerennialID <= 0) || result.IndexOfArea(crop) >= 0)
                    continue;
                if (uniqueCrops && firstExpansion) {
                    // With crops 5, 5 and 8 in the first paddock, both areas of crop 5 are taken
                    // and crop 8 is dropped. The choice is made after the filters above, so a
                    // filtered crop can't become the one that is kept.
                    if (keepCrop < 0)
                        keepCrop = crop->CropID;
                    else if (crop->CropID != keepCrop)
                        continue;
                }
                result.Add(CloneAreaInfo(crop));
            }
            // Cleared after the first whole-paddock area even if it yielded no crop. Areas with
            // their own crop code leave the loop body earlier and don't count as an expansion.
            firstExpansion = false;
        }
    }
    if (Target) {
        Target->AddCopies(&result);
        return;
    }
    FreeAreaListItems(WizardData.AreaList);
    WizardData.AreaList->AddCopies(&result);
    UpdateWizardAreaTotals();
}

// --- Carried costs ------------------------------------------------------------------------------------

bool TakesYearAllocID(const TCostAllocation& Percents)
{
    if (PABRState.PABRMode != amActual)
        return false;
    // Entries 1 to 4 are the seasons after the current one; entry 0 is not looked at, so a cost
    // with nothing in those four needs no allocation ID.
    for (int k = 1; k <= 4; ++k)
        if (Percents[size_t(k)] > 0)
            return true;
    return false;
}

// Draws a new ID only when there will be rows to link to it. The 0 returned otherwise is what
// makes SaveYearAllocPercents write nothing.
int NewYearAllocID(const TCostAllocation& Percents)
{
    return TakesYearAllocID(Percents) ? GetNextPrimaryID() : 0;
}

// Writes one row for each later season with a positive share. For season 2024, a cost of 1000 and
// shares of 25, 0, 10 and 0, that is 250.00 for 2025 and 100.00 for 2027. Outside actual mode it
// returns before even checking the source table.
void SaveYearAllocPercents(const TCostAllocation& Percents, int YearPCID, double TotCst, const QString& SrcTable)
{
    if (PABRState.PABRMode != amActual)
        return;
    // The length test is needed because contains also accepts longer pieces such as "FC". A wrong
    // letter throws even when YearPCID shows there is nothing to save.
    if (SrcTable.size() != 1 || !QStringLiteral("FCWMS").contains(SrcTable))
        throw Exception(QStringLiteral("Unknown Source Table in Save Year Percent"));
    if (YearPCID <= 0)
        return;
    TkxQuery* q = Recs()->Query(QStringLiteral("YearAlloc"));
    const QString saved = q->SQL().Text();
    // The query is a shared one that is borrowed here, so its own SQL text is put back on every
    // way out, including an exception during a post.
    const auto restore = qScopeGuard([&] {
        q->Close();
        q->SetSQLText(saved);
    });
    q->Close();
    // The row this may fetch is never used; the query is opened only to have a dataset to append
    // to, and TOP 1 keeps that cheap.
    q->SetSQLText(QStringLiteral("SELECT TOP 1 * FROM YearAlloc"));
    q->Open();
    // The year must be a plain number, since toInt gives 0 for other text and the seasons are
    // counted on from it.
    const int season = WizardData.Year.toInt();
    for (int k = 1; k <= 4; ++k) {
        const double percent = Percents[size_t(k)];
        if (percent <= 0)
            continue;
        q->Append();
        q->FieldByName("YearPCID")->SetAsInteger(YearPCID);
        q->FieldByName("Year")->SetAsInteger(season + k);
        q->FieldByName("Percent")->SetAsFloat(percent);
        q->FieldByName("TotCst")->SetAsFloat(RoundToDecimals(2, percent / 100.0 * TotCst));
        q->FieldByName("SrcTable")->SetAsString(SrcTable);
        q->Post();
    }
}

// --- Job notes --------------------------------------------------------------------------------------

void SaveWizardJobNotes(int JobNo, int RowCount, bool ClearAfter, TStringList* Notes, QTextEdit* LinkedDocuments)
{
    if (!Notes)
        return;
    try {
        // With rows saved, the notes are stored first and cleared afterwards if asked. Without
        // rows they are cleared first, so empty notes are stored under the job number and the
        // typed text is gone whatever ClearAfter says. Errors are reported here and not passed on
        // to the caller.
        if (RowCount > 0) {
            SaveJobNotes(JobNo, Notes, LinkedDocuments, 0);
            if (ClearAfter) {
                Notes->Clear();
                if (LinkedDocuments)
                    LinkedDocuments->clear();
            }
        } else {
            Notes->Clear();
            if (LinkedDocuments)
                LinkedDocuments->clear();
            SaveJobNotes(JobNo, Notes, LinkedDocuments, 0);
        }
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadWizGlobals.SaveWizardJobNotes()"));
    }
}

// --- Lookups ----------------------------------------------------------------------------------------

int GetCurrentActivityID()
{
    // An edit has no current wizard page, so the ID comes from the record being edited. In the
    // wizard, -1 means that no form or page is active.
    if (WizardData.EditingExisting)
        return WizardData.EditActivityID;
    if (!WizardForm || !WizardForm->CurrentActivity)
        return -1;
    return WizardForm->CurrentActivity->ActivityID;
}

// Gives the position in the wizard's page list, which an edit doesn't have; -1 there doesn't mean
// the activity is absent. Use WizardHasActivity to ask that in both cases.
int IndexOfWizardActivity(int ActivityID)
{
    if (WizardData.EditingExisting || !WizardForm)
        return -1;
    for (size_t i = 0; i < WizardForm->ActivityList.size(); ++i)
        if (WizardForm->ActivityList[i]->ActivityID == ActivityID)
            return int(i);
    return -1;
}

bool WizardHasActivity(int ActivityID)
{
    if (WizardData.EditingExisting)
        return ActivityEditorHooks.HasActivity && ActivityEditorHooks.HasActivity(ActivityID);
    return IndexOfWizardActivity(ActivityID) >= 0;
}

// Finds the page of an activity and its NewRecs dataset, through the wizard or through the editor
// hook. Form can be set although the result is false, when the page exists but has no such
// dataset, so callers should go by the result.
bool FindActivityPageNewRecs(int ActivityID, TForm*& Form, TDataSet*& DataSet)
{
    Form = nullptr;
    DataSet = nullptr;
    if (!WizardData.EditingExisting) {
        if (!WizardForm)
            return false;
        try {
            // An Exception from the lookup counts as having no page and leads to a false result.
            Form = WizardForm->GetActivityForm(ActivityID);
        } catch (const Exception&) {
            Form = nullptr;
        }
    } else if (WizardData.EditorRowsLoaded && ActivityEditorHooks.ActivityForm) {
        Form = ActivityEditorHooks.ActivityForm(ActivityID);
    }
    if (Form)
        DataSet = dynamic_cast<TDataSet*>(Form->FindComponent(QStringLiteral("NewRecs")));
    return Form && DataSet;
}

QString GetActivityTips(int ActivityID)
{
    const QString tips = GetValueFromSQL(QStringLiteral("SELECT Tips FROM Activities WHERE ActivityID = :ActivityID"), {{"ActivityID", ActivityID}},
                                         QString())
                             .toString();
    // Tips made up only of spaces count as missing and give way to the general hint.
    if (!tips.trimmed().isEmpty())
        return tips;
    return QStringLiteral("Use the tools menu to add new items\rCtrl-Enter to add another line");
}

int GetActivityHelpContext(int ActivityID)
{
    switch (ActivityID) {
    case 1: return 9930;
    case 3: return 9830;
    case 6: return 9840;
    case 7: return 9850;
    case 8: return 9860;
    case 9: return 9910;
    case 10: return 9880;
    case 11: return 9890;
    case 12: return 9900;
    case 14: return 9870;
    case 15: return 9920;
    case 16: return 9940;
    case 17: return 9950;
    case 18: return 9841;
    case 19: return 9019;
    case 20: return 9020;
    default: return 9000;
    }
}

int GetPrimaryActivityID(int OperationID)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT PrimaryActivityID FROM Operations WHERE OperationID = :OperationID"), {{"OperationID", OperationID}},
                             -1);
}

// Most names come from the record captions, so a change of caption shows up here too. An ID
// without a case is named with its number, as in "Unknown Operation (1146)".
QString GetOperationName(int OperationID)
{
    switch (OperationID) {
    case 1000:
    case 1001: return GeneralOverheadsCaption();
    case 1138: return GetCaptionForRecsID(6);
    case 1139: return QStringLiteral("Sundry Item Consumption");
    case 1140: return GetCaptionForRecsID(12);
    case 1141: return GetCaptionForRecsID(13);
    case 1142: return GetCaptionForRecsID(11);
    case 1143: return GetCaptionForRecsID(3);
    case 1144: return GetCaptionForRecsID(9);
    case 1145: return GetCaptionForRecsID(5);
    case 1147: return GetCaptionForRecsID(4);
    case 1148: return GetCaptionForRecsID(15);
    case 1149: return GetCaptionForRecsID(16);
    case 1150: return QStringLiteral("Diseases and Pests Monitoring");
    case 1151: return GetCaptionForRecsID(7);
    case 1152: return GetCaptionForRecsID(10);
    case 1177: return GetCaptionForRecsID(19);
    case 1179: return QStringLiteral("Pests and Diseases Models");
    case 1180: return GetCaptionForRecsID(20);
    case 1188: return GetCaptionForRecsID(21);
    case 1189: return GetCaptionForRecsID(22);
    default: return QStringLiteral("Unknown Operation (%1)").arg(OperationID);
    }
}

bool UseSowingSoilMoisture()
{
    return WizardData.Operation && WizardData.Operation->OperationID == 1144 && ProgramOptions.SoilMoisture && !ProgramFlags.ViticultureOnlyFlag
           && !ProgramFlags.OrvaneCompanyFlag;
}

// In metric use, Option decides which of units 6 and 8 comes first, and each factor belongs to the
// unit of the same number. Otherwise both are unit 24 with factor 1.0 and Option has no effect.
void GetIrrigationUnits(bool Option, int& Unit1, double& Factor1, int& Unit2, double& Factor2)
{
    if (MetricFlag()) {
        Unit1 = Option ? 6 : 8;
        Unit2 = Option ? 8 : 6;
        Factor1 = GetUnitScale(Unit1);
        Factor2 = GetUnitScale(Unit2);
    } else {
        Unit1 = Unit2 = 24;
        Factor1 = Factor2 = 1.0;
    }
}

QString RecordModeWord(int Mode)
{
    switch (Mode) {
    case amRecommendation: return QStringLiteral("Recommendation");
    case amPlan: return QStringLiteral("Plan");
    case amBudget: return QStringLiteral("Budget");
    case amVerifiable: return QStringLiteral("Verifiable");
    // Covers amActual, which has no case of its own, as well as any unknown mode.
    default: return QStringLiteral("Actual");
    }
}

// Turns a conversion kind into its two mode words: kind 4 gives "Budget" and "Plan". A kind
// missing from the table, such as 6, empties both words and returns false.
bool ConversionWords(int Kind, QString& From, QString& To)
{
    static const struct {
        int Kind;
        int From, To;
    } kinds[] = {{1, amPlan, amActual},           {2, amRecommendation, amPlan}, {3, amRecommendation, amActual},
                 {4, amBudget, amPlan},           {5, amBudget, amActual},       {7, amVerifiable, amActual},
                 {8, amPlan, amVerifiable},       {9, amBudget, amVerifiable},   {10, amRecommendation, amVerifiable}};
    for (const auto& k : kinds)
        if (k.Kind == Kind) {
            From = RecordModeWord(k.From);
            To = RecordModeWord(k.To);
            return true;
        }
    From.clear();
    To.clear();
    return false;
}

// --- Machinery work rows (work database) ---------------------------------------------------------------

void ClearAllAssociatedMachineryWorkTables()
{
    try {
        ExecuteWorkSQL(QStringLiteral("DELETE FROM WorkRecsWork"));
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork"));
        // The table of labour rows is touched only when row selection is switched on, here and in
        // the clearing by method.
        if (ProgramOptions.RowSelection)
            ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRowRecs"));
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadWizGlobals.ClearAllAssociatedMachineryWorkTables()"));
    }
}

void ClearAssociatedMachineryWorkTablesForMethodID(int MethodID)
{
    try {
        // The labour rows are linked only through the keys stored in WorkRecsWork, so those are
        // read and followed first. Deleting the method's work rows before that would lose the keys
        // and strand the labour.
        const auto rows = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT ContractRecsKey, WorkRecsKey FROM WorkRecsWork WHERE (MethodID = :MethodID) "),
                                      {{"MethodID", MethodID}}, ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const int contract = rows->FieldByName("ContractRecsKey")->AsInteger();
            const int work = rows->FieldByName("WorkRecsKey")->AsInteger();
            ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork WHERE WorkRecsKey = :Key"), {{"Key", contract}});
            ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRecsWork WHERE WorkRecsKey = :Key"), {{"Key", work}});
            if (ProgramOptions.RowSelection)
                ExecuteWorkSQL(QStringLiteral("DELETE FROM LabrRowRecs WHERE WorkRecsKey = :Key"), {{"Key", work}});
        }
        ExecuteWorkSQL(QStringLiteral("DELETE FROM WorkRecsWork WHERE (MethodID = :MethodID)"), {{"MethodID", MethodID}});
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadWizGlobals.ClearAssociatedMachineryWorkTablesForMethodID()"));
    }
}

// Adds a method's first work row and leaves an existing one alone, so it can be called repeatedly.
// True means a row was inserted; false covers an invalid method, a row already there and a
// reported error. The cost fields come from the WizardData defaults, which must be set beforehand.
bool InsertDefaultMachineryWorkTablesRecordForMethodID(int MethodID, double Hours)
{
    try {
        if (MethodID <= 0)
            return false;
        const int count = GetValueFromSQL(QStringLiteral("SELECT COUNT(MethodID) FROM WorkRecsWork WHERE (MethodID = :MethodID)"),
                                          {{"MethodID", MethodID}}, 0, TavWorkDBName)
                              .toInt();
        if (count != 0)
            return false;
        ExecuteWorkSQL(QStringLiteral("INSERT INTO WorkRecsWork (ClientID, MethodID, [Hours], CostUnit, CostUnitID, CostPackID, PABRID,ContractRecsKey, "
                                      "WorkRecsKey) VALUES (:ClientID, :MethodID, :Hours, :CostUnit, :CostUnitID, :CostPackID, :PABRID, "
                                      ":ContractRecsKey, :WorkRecsKey)"),
                       {{"ClientID", CurrentClientID()},
                        {"MethodID", MethodID},
                        {"Hours", Hours},
                        {"CostUnit", WizardData.DefaultCostUnit},
                        {"CostUnitID", WizardData.DefaultCostUnitID},
                        {"CostPackID", WizardData.DefaultCostPackID},
                        {"PABRID", PABRState.PABRID},
                        {"ContractRecsKey", GetNextPrimaryID()},
                        {"WorkRecsKey", GetNextPrimaryID()}});
        return true;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadWizGlobals.InsertDefaultMachineryWorkTablesRecordForMethodID()"));
        return false;
    }
}

void GetWorkRecsLabourState(int WorkKey, bool& HasLabour, int ContractKey, bool& HasContractLabour)
{
    auto count = [](int key) {
        return GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM LabrRecsWork WHERE WorkRecsKey = :Key"), {{"Key", key}}, 0, TavWorkDBName).toInt();
    };
    HasLabour = count(WorkKey) > 0;
    HasContractLabour = count(ContractKey) > 0;
}

// --- Harvest monitoring -----------------------------------------------------------------------------

void MakeNewHarvMonItems(TDataSet* WorkTable, int HarvRecsKey, int CropID)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    try {
        // The old items are deleted by SQL, past the dataset, so an open WorkTable has to be
        // refreshed before new rows are appended or it could still show them.
        ExecuteWorkSQL(QStringLiteral("DELETE FROM HarvRecsMonWork WHERE HarvRecsKey = :Key"), {{"Key", HarvRecsKey}});
        if (!WorkTable->Active())
            WorkTable->Open();
        else
            WorkTable->Refresh();
        const auto items = OpenQuery(QStringLiteral("SELECT HarvMonSel.HarvMonId, HarvMonMaster.Item,HarvMonSel.URI FROM HarvMonMaster INNER JOIN "
                                                    "HarvMonSel ON HarvMonMaster.HarvMonId = HarvMonSel.HarvMonId WHERE HarvMonSel.CropID = :CropID "
                                                    "ORDER BY Item"),
                                     {{"CropID", CropID}}, ooReRaise);
        // Each item selected for the crop gets a row with value 0, ready for entry. A crop without
        // selected items leaves the table without rows for this key.
        for (items->First(); !items->Eof(); items->Next()) {
            WorkTable->Append();
            WorkTable->FieldByName("HarvRecsKey")->SetAsInteger(HarvRecsKey);
            WorkTable->FieldByName("HarvMonId")->SetAsInteger(items->FieldByName("HarvMonId")->AsInteger());
            WorkTable->FieldByName("MonItemValue")->SetAsFloat(0);
            WorkTable->FieldByName("URI")->SetAsString(items->FieldByName("URI")->AsString());
            WorkTable->Post();
        }
        WorkTable->First();
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadWizGlobals.MakeNewHarvMonItems()"));
    }
}

// In the pattern, a capital A asks for an unaccented letter and any other character for a digit.
// "AB12x" matches "AA99" because text beyond the pattern isn't checked, while "A1" is too short
// for "AA9". An empty pattern matches everything.
bool MatchesCodePattern(const QString& Text, const QString& Pattern)
{
    if (Text.length() < Pattern.length())
        return false;
    for (int i = 0; i < Pattern.length(); ++i) {
        const QChar c = Text.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (Pattern.at(i) == QLatin1Char('A') ? !letter : !digit)
            return false;
    }
    return true;
}
