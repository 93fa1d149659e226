/*
 * Gathers the individually recorded animals behind a mob activity into shared working lists, and
 * later writes what was chosen there as job rows, moves and statuses. A Prepare step and its Post
 * step meet in JobAnimals(), which each Prepare step empties and refills, so marks not yet posted
 * or saved are lost when the next one runs. The many-mobs page therefore parks each line's choice
 * in the work table SADeathsQuickADD and posts from that table. Job number, sequence, date and
 * edit mode are read from glsWizardData throughout. For an edited job, OriginalJobAnimals() holds
 * the animals as first saved, and posting compares against it to take back those no longer chosen.
 */
#include "Livestock/Wizard/AnimalPostings.h"

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/DeathsFrm.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Variant.h"

#include <QScopeGuard>
#include <QSet>
#include <cmath>

namespace {

// The status an animal takes by its alteration kind, and where its move goes.
struct TKindEffect {
    // 0 while the animal lives or is merely removed, 3 dead, 4 killed for rations, 5 lost;
    // StatusBeforeKind and AddIncreaseCandidates rely on the same numbers.
    int Status;
    bool IntoMob;  // from nowhere (0, 0) into the line's mob and paddock
    int ToPlace;   // otherwise the To side of its move out of its mob
};

// The one table that ApplyAlterKind writes from. A lost animal, for example, gets status 5 and
// moves to SaLocation::Dead, while a removed one keeps status 0 and goes to SaLocation::None.
TKindEffect KindEffect(int kind)
{
    switch (kind) {
    case akRemove: return {0, false, SaLocation::None};
    case akDeaths: return {3, false, SaLocation::Dead};
    case akRations: return {4, false, SaLocation::Dead};
    case akLosses: return {5, false, SaLocation::Dead};
    // The four increases land here, but so would akNone or an unknown number, so callers must drop
    // animals with no kind before asking.
    default: return {0, true, 0};
    }
}

// The status an animal had before a job took it back: a reinstatement put back where it came from.
int StatusBeforeKind(int kind)
{
    // Mirrors KindEffect: undoing akReinstRations has to give back status 4, the one akRations had
    // set. The decreases and akAdd fall to 0, since those animals were not dead, killed or lost
    // before the job.
    switch (kind) {
    case akReinstDeaths: return 3;
    case akReinstRations: return 4;
    case akFound: return 5;
    default: return 0;
    }
}

// The mob's sex as its lines carry it ("F", "M", "N", or "X" for mixed).
QString MobSexText(int mobID)
{
    // A mob that is not found and a mob with a blank sex both come out as an empty text, and so
    // count as mixed.
    const QString sex = GetValueFromSQL(QStringLiteral("SELECT Sex FROM LS_MobsList WHERE MobID = :MobID"), {{"MobID", mobID}}, Variant()).toString();
    return sex.trimmed().isEmpty() ? QStringLiteral("X") : sex.trimmed();
}

// The candidates of the increases: the animals that died, were killed or were lost out of the mob (the
// reinstatements; first, so each keeps the kind of its removal), then the animals in no mob.
void AddIncreaseCandidates(int mobID, int pdkID, int sequence, TDateTime date)
{
    for (int status : {3, 4, 5})
        LoadMobAnimals(SaLocation::Dead, SaLocation::Dead, sequence, mobID, pdkID, 0, false, false, false, status, false, &JobAnimals(), date);
    LoadMobAnimals(SaLocation::None, SaLocation::None, sequence, 0, 0, 0, false, false, false, AnyStatus, false, &JobAnimals(), date);
}

// Mode 1 with the working animals emptied and one adjustment line per kind with a count, in the order
// of the kinds; the kinds in use.
QSet<int> StartAdjustmentLines(int mobID, int pdkID, const QString& pdkName, const TMobNumberChange& counts)
{
    SetSelectionMode(1);
    // Must come before any loading, as the loaders called afterwards add to this same list.
    JobAnimals().Clear();
    InitMobPdkList();
    const QString sex = MobSexText(mobID);
    QSet<int> kinds;
    for (int kind = akAdd; kind < akNone; ++kind) {
        const int count = AlterKindCount(counts, kind);
        if (count <= 0)
            continue;
        kinds.insert(kind);
        TGridObj* row = AddMobPdkListItem(sex, pdkName, QString(), QString(), mobID, pdkID, pdkID, 0, count, 0, 0, count, 0, 0);
        row->AdjustmentType = static_cast<unsigned char>(kind);
        // Ties a reinstatement to the decrease it reverses: akReinstDeaths gives akDeaths, akFound
        // gives akLosses. Kinds that reverse nothing, akAdd among them, get akNone.
        row->RemovalKind = static_cast<unsigned char>(kind == akReinstDeaths ? akDeaths : kind == akReinstRations ? akRations : kind == akFound ? akLosses : akNone);
        row->Caption = AlterKindCaption(kind);
        row->IndividuallyRecorded = true;
    }
    return kinds;
}

// The working animals emptied for the selection mode, and an edited job's own animals listed.
void StartJobAnimals(int mode)
{
    SetSelectionMode(mode);
    JobAnimals().Clear();
    // A new job leaves OriginalJobAnimals() untouched, possibly still filled from earlier work,
    // which is why the code in this file asks IsEdit before it reads that list.
    if (glsWizardData.IsEdit) {
        OriginalJobAnimals().Clear();
        LoadOriginalJobAnimals(glsWizardData.JobNo, &OriginalJobAnimals());
    }
}

// An edited job's animal taken out of it goes back to where its last move before the job put it.
void RestoreAnimalBeforeJob(int animalID, int kindBefore, int jobNo, int sequence, TDateTime date)
{
    // The job's own rows go first, so that the location lookup below cannot find the very move
    // being undone. The last argument is false because the place is worked out here instead.
    DeleteAnimalJobRows(animalID, jobNo, true, false);
    int mobID = SaLocation::None, pdkID = SaLocation::None;
    TDateTime moveDate = 0;
    GetAnimalLocationAtID(animalID, sequence, date, mobID, pdkID, moveDate);
    // An addition came from nowhere, so it returns to no mob whatever the lookup gave.
    if (kindBefore == akAdd)
        mobID = pdkID = SaLocation::None;
    // For a taken-back akFound this writes status 5 again, at the place and date of the earlier
    // move; for a taken-back death it writes 0.
    UpdateAnimalStatus(animalID, mobID, pdkID, StatusBeforeKind(kindBefore), Variant(moveDate), QString());
    UpdateAnimalWhereabouts(animalID);
    // A death taken back leaves no fate on a living animal.
    if (kindBefore == akDeaths)
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET FateID = NULL, FateDate = NULL WHERE AnimalID = :AnimalID"), {{"AnimalID", animalID}});
}

} // namespace

bool AnimalStepsInUse()
{
    return ProgramOptions.IndividualAnimalsInUse && !ProgramOptions.SA_PastoralMode;
}

// --- number changes ---------------------------------------------------------------------------------------

QString AlterKindCaption(int kind)
{
    switch (kind) {
    case akAdd: return ProgramFlags.KelmCompanyFlag ? QStringLiteral("Recovered") : QStringLiteral("Added to Original Number");
    case akRemove: return QStringLiteral("Removed from Original Number");
    case akDeaths: return QStringLiteral("Deaths");
    case akReinstDeaths: return QStringLiteral("Reinstated Deaths");
    case akRations: return QStringLiteral("Rations");
    case akReinstRations: return QStringLiteral("Reinstated Rations");
    case akLosses: return QStringLiteral("Lost");
    case akFound: return QStringLiteral("Found");
    default: return QString();
    }
}

// Any number outside the eight kinds, akNone included, counts as 0, so loops over the kinds need
// no check of their own.
int AlterKindCount(const TMobNumberChange& c, int kind)
{
    switch (kind) {
    case akAdd: return c.Add;
    case akRemove: return c.Remove;
    case akDeaths: return c.Deaths;
    case akReinstDeaths: return c.ReinstDeaths;
    case akRations: return c.Rations;
    case akReinstRations: return c.ReinstRations;
    case akLosses: return c.Losses;
    case akFound: return c.Found;
    default: return 0;
    }
}

int CountUnidentifiedInMob(const TMobObj* mob)
{
    const TLSWizardData& job = glsWizardData;
    const TDateTime date = job.GetTheDate();
    // An edited job is counted by its own number as well, because its saved moves have already
    // changed who stands in the mob.
    const int animals = job.IsEdit ? CountMobAnimalsForJob(job.JobNo, job.Sequence, mob->MobID, date, mob->PdkID)
                                   : CountMobAnimals(mob->MobID, mob->PdkID, job.Sequence, 0, 0, 0, false, false, date);
    // A tally of 100 with 80 recorded animals leaves 20. The result is not held at zero, so it
    // turns negative when more animals are recorded than the tally shows.
    return mob->Tally - animals;
}

void PrepareAdjustmentAnimals(const TMobObj* mob, const TMobNumberChange& counts)
{
    PushBusyCursor();
    // Restores the cursor on every way out, including an exception from a query.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const TLSWizardData& job = glsWizardData;
    const TDateTime date = job.GetTheDate();
    // Runs before the loading because it empties JobAnimals(); the kinds it returns decide below
    // which saved choices still stand.
    const QSet<int> kinds = StartAdjustmentLines(mob->MobID, mob->PdkID, mob->Pdk, counts);
    if (job.IsEdit) {
        OriginalJobAnimals().Clear();
        LoadJobAnimalMoves(job.JobNo, job.Sequence, &JobAnimals(), date);
        // An animal whose kind no longer has a line is no longer chosen.
        for (int i = 0; i < JobAnimals().Count(); ++i) {
            TAnimalObj* a = JobAnimals().Animal(i);
            // If a job saved with two deaths now has a death count of 0, akDeaths has no line, so
            // both animals drop to akNone and PostAdjustmentAnimals later takes them back.
            if (!kinds.contains(a->AlterType)) {
                // An increase was in the mob only through this job, so without its kind it belongs
                // nowhere again. A decrease keeps its mob, which it never left apart from this
                // job.
                if (a->AlterType == akAdd || a->AlterType == akReinstDeaths || a->AlterType == akReinstRations || a->AlterType == akFound)
                    a->MobID = a->PdkID = a->ToMobID = a->ToPdkID = SaLocation::None;
                a->AlterType = akNone;
                a->InJob = false;
            }
        }
        LoadMobAnimalsForJob(job.JobNo, job.Sequence, mob->MobID, date, mob->PdkID, &JobAnimals());
    } else {
        LoadMobAnimals(mob->MobID, mob->PdkID, job.Sequence, 0, 0, 0, false, false, false, 0, false, &JobAnimals(), date);
    }
    AddIncreaseCandidates(mob->MobID, mob->PdkID, job.Sequence, date);
    UnidentifiedInMob() = CountUnidentifiedInMob(mob);
}

void ApplyAlterKind(int animalID, int kind, int mobID, int pdkID, int said, int fateID)
{
    const TLSWizardData& job = glsWizardData;
    // The time of day is cut off, so job row, move, status and fate date all carry the same whole
    // day: 45123.75 becomes 45123.
    const TDateTime day = std::floor(job.GetTheDate());
    const TKindEffect effect = KindEffect(kind);
    // The kind goes in twice, as text and as number. The text matters later: PostAdjustmentAnimals
    // reads it back from Comments to know what to undo.
    InsertAnimalJob(animalID, job.JobNo, job.Sequence, day, job.ActivityID, said, QString::number(kind), kind, 0, 0);
    UpdateAnimalStatus(animalID, effect.IntoMob ? mobID : effect.ToPlace, effect.IntoMob ? pdkID : effect.ToPlace, effect.Status, Variant(day), QString());
    if (effect.IntoMob)
        InsertAnimalMove(animalID, job.JobNo, job.Sequence, job.ActivityID, day, 0, 0, mobID, pdkID);
    else
        InsertAnimalMove(animalID, job.JobNo, job.Sequence, job.ActivityID, day, mobID, pdkID, effect.ToPlace, effect.ToPlace);
    // Only a death sets a fate and only an increase clears one; removals, rations and losses leave
    // the stored fate as it is.
    if (kind == akDeaths)
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET FateID = :FateID, FateDate = :FateDate WHERE AnimalID = :AnimalID"),
                   {{"FateID", fateID}, {"FateDate", day, ftDateTime}, {"AnimalID", animalID}});
    else if (effect.IntoMob)
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET FateID = NULL, FateDate = NULL WHERE AnimalID = :AnimalID"), {{"AnimalID", animalID}});
}

void PostAdjustmentAnimals(const TMobObj* mob, int fateID)
{
    const TLSWizardData& job = glsWizardData;
    const TDateTime day = std::floor(job.GetTheDate());
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        // Entries without a positive ID have no animal record to write to.
        if (a->AnimalID <= 0)
            continue;
        // Null in a new job, and also for an animal that was added to the edited job only now.
        const TAnimalObj* original = job.IsEdit ? OriginalJobAnimals().Find(a->AnimalID) : nullptr;
        if (a->AlterType >= akNone) {
            // An animal of the edited job no longer chosen goes back as it stood before the job.
            if (original)
                RestoreAnimalBeforeJob(a->AnimalID, original->Comments.toInt(), job.JobNo, job.Sequence, day);
            continue;
        }
        // The old rows go before the new ones are written, so an animal changed from akDeaths to
        // akLosses does not keep a row of each.
        if (original)
            DeleteAnimalJobRows(a->AnimalID, job.JobNo, true, false);
        ApplyAlterKind(a->AnimalID, a->AlterType, mob->MobID, mob->PdkID, a->SAID, fateID);
    }
}

// --- the lines of many mobs at once -----------------------------------------------------------------------

void PrepareLineAdjustmentAnimals(int lineNo, int mobID, int pdkID, const QString& pdkName, int unidentified, const TMobNumberChange& counts)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const TLSWizardData& job = glsWizardData;
    const TDateTime date = job.GetTheDate();
    // The returned kinds are not needed, as the choices are put back from the work table and not
    // from a saved job.
    StartAdjustmentLines(mobID, pdkID, pdkName, counts);
    LoadMobAnimals(mobID, pdkID, job.Sequence, 0, 0, 0, false, false, false, 0, false, &JobAnimals(), date);
    AddIncreaseCandidates(mobID, pdkID, job.Sequence, date);
    // Taken from the caller, who supplies the figure for this line, instead of being counted from
    // the mob.
    UnidentifiedInMob() = unidentified;
    // The animals this line holds come back with their kinds; those of other lines are not offered.
    const auto held = OpenWorkQueryEx(QStringLiteral("SELECT [LineNo], AnimalID, AdjustmentType FROM SADeathsQuickADD"), ooReRaise);
    for (held->First(); !held->Eof(); held->Next()) {
        const int animalID = held->FieldByName("AnimalID")->AsInteger();
        // An animal held by another line is taken off the list, so it cannot be chosen twice
        // across lines.
        if (held->FieldByName("LineNo")->AsInteger() != lineNo) {
            JobAnimals().Remove(animalID);
            continue;
        }
        TAnimalObj* a = JobAnimals().Find(animalID);
        // A held animal that is no longer among the candidates is passed over without a message.
        if (!a)
            continue;
        a->AlterType = held->FieldByName("AdjustmentType")->AsInteger();
        // Increase candidates were loaded from outside the mob, so they need the line's mob and
        // paddock filled in. Decreases were loaded from the mob and already have theirs.
        if (KindEffect(a->AlterType).IntoMob) {
            a->MobID = a->ToMobID = mobID;
            a->PdkID = a->ToPdkID = pdkID;
            a->InJob = true;
        }
    }
}

void SaveLineAdjustmentAnimals(int lineNo, int mobID, int pdkID)
{
    // The line's rows are replaced as a whole, so saving twice gives one set and an animal no
    // longer chosen disappears.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM SADeathsQuickADD WHERE [LineNo] = :LineNo"), {{"LineNo", lineNo}});
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        // Keeps akNone out of the table, which PostLineAdjustmentAnimals depends on: it applies
        // each stored kind unchecked, and KindEffect would treat akNone as an increase.
        if (a->AnimalID <= 0 || a->AlterType >= akNone)
            continue;
        ExecuteWorkSQL(QStringLiteral("INSERT INTO SADeathsQuickADD ([LineNo], MobID, PdkID, AnimalID, AdjustmentType) VALUES (:LineNo, :MobID, :PdkID, "
                                      ":AnimalID, :AdjustmentType)"),
                       {{"LineNo", lineNo}, {"MobID", mobID}, {"PdkID", pdkID}, {"AnimalID", a->AnimalID}, {"AdjustmentType", a->AlterType}});
    }
}

// Judges the stored rows, not the working list, so SaveLineAdjustmentAnimals must have run for the
// line first.
bool LineAdjustmentAnimalsValid(int lineNo, int unidentified, const TMobNumberChange& counts)
{
    int chosen[akNone] = {};
    const auto rows = OpenWorkQueryEx(
        QStringLiteral("SELECT AdjustmentType, COUNT(*) AS Animals FROM SADeathsQuickADD WHERE [LineNo] = %1 GROUP BY AdjustmentType").arg(lineNo), ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const int kind = rows->FieldByName("AdjustmentType")->AsInteger();
        // The array has one slot for each kind from 0 to 7; another number in the table would
        // write outside it.
        if (kind >= 0 && kind < akNone)
            chosen[kind] = rows->FieldByName("Animals")->AsInteger();
    }
    for (int kind = akAdd; kind < akNone; ++kind)
        if (chosen[kind] > AlterKindCount(counts, kind))
            return false;
    const int decreases = counts.Remove + counts.Deaths + counts.Rations + counts.Losses;
    // With 5 deaths and 2 losses entered and 3 dead animals chosen, 7 - 3 = 4 head remain unnamed,
    // so the line passes only with at least 4 unidentified. Increases play no part, since they
    // take no head out of the mob.
    return unidentified >= decreases - (chosen[akRemove] + chosen[akDeaths] + chosen[akRations] + chosen[akLosses]);
}

void PostLineAdjustmentAnimals(int lineNo, int fateID)
{
    const auto rows = OpenWorkQueryEx(QStringLiteral("SELECT MobID, PdkID, AnimalID, AdjustmentType FROM SADeathsQuickADD WHERE [LineNo] = %1").arg(lineNo),
                                      ooReRaise);
    // Only adds records: nothing written earlier for the job is deleted here.
    for (rows->First(); !rows->Eof(); rows->Next())
        ApplyAlterKind(rows->FieldByName("AnimalID")->AsInteger(), rows->FieldByName("AdjustmentType")->AsInteger(), rows->FieldByName("MobID")->AsInteger(),
                       rows->FieldByName("PdkID")->AsInteger(), -1, fateID);
}

// --- estimated deaths -------------------------------------------------------------------------------------

void PrepareEstDeathAnimals(const std::vector<TEstDeathLine>& lines)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const TLSWizardData& job = glsWizardData;
    const TDateTime date = job.GetTheDate();
    StartJobAnimals(17);
    InitMobPdkList();
    for (const TEstDeathLine& line : lines) {
        const TMobObj* mob = line.Mob;
        // Rows without a mob or without deaths load no animals and get no line on the selection
        // page.
        if (!mob || line.Deaths <= 0)
            continue;
        const int found = job.IsEdit ? LoadMobAnimalsForJob(job.JobNo, job.Sequence, mob->MobID, date, mob->PdkID, &JobAnimals())
                                     : LoadMobAnimals(mob->MobID, mob->PdkID, job.Sequence, 0, 0, 0, false, false, false, 0, false, &JobAnimals(), date);
        // The unidentified head are held at zero: a tally of 50 with 48 animals found gives 2,
        // with 53 found it gives 0.
        TGridObj* row = AddMobPdkListItem(mob->MobCode, mob->Pdk, QString(), QString(), mob->MobID, mob->PdkID, 0, 0, line.Deaths,
                                          std::max(0, mob->Tally - found), 0, line.Deaths, 0, 0);
        row->IndividuallyRecorded = true;
    }
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        // A new job starts with nobody chosen; an edited one starts with the animals it was saved
        // with.
        a->InJob = job.IsEdit && OriginalJobAnimals().Contains(a->AnimalID);
    }
}

void PostEstDeathAnimals()
{
    const TLSWizardData& job = glsWizardData;
    const TDateTime day = std::floor(job.GetTheDate());
    if (job.IsEdit)
        for (int i = 0; i < OriginalJobAnimals().Count(); ++i) {
            const int animalID = OriginalJobAnimals().Animal(i)->AnimalID;
            const TAnimalObj* now = JobAnimals().Find(animalID);
            // An animal missing from the working list counts as no longer chosen, the same as one
            // unticked.
            if (!now || !now->InJob)
                RestoreAnimalBeforeJob(animalID, akRemove, job.JobNo, job.Sequence, day);
        }
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        // Animals the job already held keep the rows they have, so they are not recorded dead a
        // second time.
        if (!a->InJob || a->AnimalID <= 0 || (job.IsEdit && OriginalJobAnimals().Contains(a->AnimalID)))
            continue;
        InsertAnimalJob(a->AnimalID, job.JobNo, job.Sequence, day, job.ActivityID, 0, QString::number(akDeaths), akDeaths, 0, 0);
        SetAnimalDead(a->AnimalID, day);
        InsertAnimalMove(a->AnimalID, job.JobNo, job.Sequence, job.ActivityID, day, a->MobID, a->PdkID, 0, 0);
    }
}

// --- splits and joins -------------------------------------------------------------------------------------

void PrepareSplitAnimals(const std::vector<const TMobObj*>& sources, const std::vector<TSplitAnimalLine>& lines)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const TLSWizardData& job = glsWizardData;
    const TDateTime date = job.GetTheDate();
    StartJobAnimals(15);
    int total = 0, found = 0;
    const TMobObj* last = nullptr;
    for (const TMobObj* mob : sources) {
        if (!mob)
            continue;
        // Adds up over all sources, so that the unidentified head of a join are worked out for the
        // joined mobs together.
        found += job.IsEdit ? LoadMobAnimalsForJob(job.JobNo, job.Sequence, mob->MobID, date, mob->PdkID, &JobAnimals())
                            : LoadMobAnimals(mob->MobID, mob->PdkID, job.Sequence, 0, 0, 0, false, false, false, 0, false, &JobAnimals(), date);
        total += mob->Tally;
        last = mob;
    }
    // A join takes every animal to its one line; a split's animals wait for their lines, but an edited
    // job's own keep the line its move took them to.
    const bool join = sources.size() > 1 && !lines.empty();
    // The marking waits until every source is loaded, because it goes over the whole list and
    // overwrites InJob and the destination.
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        a->InJob = job.IsEdit && OriginalJobAnimals().Contains(a->AnimalID);
        if (join) {
            a->ToMobID = lines.front().MobID;
            a->ToPdkID = lines.front().DestPdkID;
        } else if (!a->InJob || a->ToMobID <= 0) {
            // -1 in both fields means no destination yet; PostSplitAnimals tests for exactly this
            // value and writes no move for such an animal.
            a->ToMobID = a->ToPdkID = -1;
        }
    }
    TGridObj& source = SplitSource();
    // Reset in full, so that without a usable source no mob or paddock of an earlier split stays
    // behind.
    source = TGridObj();
    // In a join the summary is named after the last source, though its numbers cover all of them.
    if (last) {
        source.MobCode = last->MobCode;
        source.PdkName = last->Pdk;
        source.MobID = last->MobID;
        source.PdkID = last->PdkID;
    }
    source.Number = total;
    // Sources of 70 and 50 head with 100 recorded animals give 120 - 100 = 20 unidentified.
    source.AvailableUnidentified = total - found;
    InitMobPdkList();
    for (const TSplitAnimalLine& line : lines) {
        TGridObj* row = AddMobPdkListItem(line.MobCode, GetPaddockName(line.DestPdkID), QString(), QString(), line.MobID, line.DestPdkID,
                                          line.DestPdkID, 0, line.Tally, line.Tally, 0, line.Tally, 0, 0);
        row->IndividuallyRecorded = true;
    }
}

void PostSplitAnimals()
{
    const TLSWizardData& job = glsWizardData;
    const TDateTime day = std::floor(job.GetTheDate());
    // An edited job's animals lose their rows of it first (and, when no longer split, their place is
    // derived again); each is then written as it now stands, its move included.
    if (job.IsEdit)
        for (int i = 0; i < OriginalJobAnimals().Count(); ++i) {
            const int animalID = OriginalJobAnimals().Animal(i)->AnimalID;
            const TAnimalObj* now = JobAnimals().Find(animalID);
            // The last argument asks for the place to be derived again, needed only for an animal
            // without a destination; the others get their new place from the move written below.
            DeleteAnimalJobRows(animalID, job.JobNo, true, !now || now->ToMobID == -1 || now->ToPdkID == -1);
        }
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        // An animal left without a line stays where it is and gets neither a move nor a job row.
        if (a->AnimalID <= 0 || a->ToMobID == -1 || a->ToPdkID == -1)
            continue;
        InsertAnimalMove(a->AnimalID, job.JobNo, job.Sequence, job.ActivityID, day, a->MobID, a->PdkID, a->ToMobID, a->ToPdkID);
        InsertAnimalJob(a->AnimalID, job.JobNo, job.Sequence, day, job.ActivityID, 0, QString(), 0, 0, 0);
    }
}
