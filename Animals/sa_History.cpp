// One animal's histories, its jobs, and the removal of animals from the register.

#include "Animals/sa_History.h"

#include "Animals/sa_Global.h"
#include "Animals/sa_Rows.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QRegularExpression>

using namespace SaRows;

namespace {

// A null number reads as 0, so callers cannot tell a missing value from a stored zero.
double HistNumber(TkxQuery* q, const char* field)
{
    TField* f = q->FieldByName(field);
    return f->IsNull() ? 0.0 : f->AsFloat();
}

// A null date becomes the zero date, which stands for "no date" in the loaded objects.
TDateTime HistDate(TkxQuery* q, const char* field)
{
    TField* f = q->FieldByName(field);
    return f->IsNull() ? TDateTime(0) : f->AsDateTime();
}

// The AnimalIDs of a batch as whole numbers joined by commas (anything else is refused, since the list
// becomes part of the statements).
QString HistIDList(const QStringList& animalIDs)
{
    // Each ID is parsed and written out again, so "5" and " 07 " give "5,7". Empty text fails the
    // parse and throws like any other non-number. Duplicates stay, which is harmless inside an IN
    // list.
    QStringList ids;
    for (const QString& text : animalIDs) {
        bool ok = false;
        const int id = text.trimmed().toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("Invalid animal ID \"%1\"").arg(text));
        ids << QString::number(id);
    }
    return ids.join(QLatin1Char(','));
}

} // namespace

// Gives the animal's weight of the type configured for births, or 0 when there is none.
// LoadProgeny falls back on it for animals without a birth weight of their own.
double BirthsTypeWeight(int animalID)
{
    const int weightID = GetConfigInteger(clDataset, QStringLiteral("SA_WeightBirths"), 0);
    // A setting of 0 means that no weight type is chosen, so the query is skipped.
    if (weightID == 0)
        return 0;
    const auto q = OpenQuery(QStringLiteral("SELECT Weight FROM SA_WeightRecs WHERE (AnimalID = :AnimalID) AND (WeightID = :WeightID) "
                                            "AND (ClientID = :ClientID) ORDER BY TheDate"),
                             {{"AnimalID", animalID}, {"WeightID", weightID}, {"ClientID", CurrentClientID()}}, ooReRaise);
    // Only the first row is read, and the order by date makes it the earliest weighing. Later
    // weights of the same type are ignored.
    return q->IsEmpty() ? 0.0 : HistNumber(q.get(), "Weight");
}

// Lists the animals that name this one as sire or dam. The list is emptied first, so a query that
// fails leaves it empty and not with the rows of an earlier animal.
void LoadProgeny(int animalID, TAnimalObjList& list)
{
    list.clear();
    // The same ID is bound twice, once per parent column, so the caller need not know the animal's
    // sex.
    const auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_AllAnimalsDetails WHERE (SireAID = :SireAID) OR (DamAID = :DamAID) ORDER BY VisualID "),
                             {{"SireAID", animalID}, {"DamAID", animalID}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        auto animal = std::make_unique<TAnimalObj>();
        animal->LoadFromDataset(q.get());
        SetAnimalSexAndStatus(animal.get(), TextOf(q.get(), "Sex"), IntOr(q.get(), "Status", 0));
        const double birthWeight = HistNumber(q.get(), "BirthWeight");
        // A stored birth weight wins only if it is above 0. Null and 0 both lead to
        // BirthsTypeWeight, which can run one more query for each such animal.
        animal->Weight = birthWeight > 0 ? birthWeight : BirthsTypeWeight(animal->AnimalID);
        list.push_back(std::move(animal));
    }
}

// Reads matings from the dam's or the sire's side, depending on the animal's sex, and fills the
// same kind of object from either.
void LoadAnimalMatings(int animalID, TMatingsList& list)
{
    list.clear();
    // Any answer other than "F", an unknown sex included, takes the sire's statement.
    const bool asDam = GetAnimalSex(animalID) == QStringLiteral("F");
    // Both statements give the partner and out date the same column names, so one loop can read
    // either; a renamed alias must change in both. The pairs are left-joined, so a mating without
    // a recorded partner still appears. A dam paired with two sires in one job gives two rows. The
    // out date comes from SA_MatingSires for a dam and from LS_MateSires for a sire.
    const QString sql = asDam
        ? QStringLiteral(
              "SELECT DISTINCT SA_MatingDams.JobNo, SA_MatingDams.AnimalID, SA_AllAnimals.VisualID, LS_MobRecs.TheDate, (0) AS [NumNonSA], "
              "SA_MatingSires.OutDate, SA_MatingDams.MatingType, LS_MobRecs.MatingGroup, LS_MatingSeasons.MatingSeason, (SA_MatingPairs.SireAID) AS "
              "OtherPartyID, (SA_AllAnimals_1.VisualID) AS OtherPartyVID FROM ((((((SA_MatingDams INNER JOIN LS_MobRecs ON SA_MatingDams.JobNo = "
              "LS_MobRecs.JobNo) LEFT JOIN LS_MatingSeasons ON LS_MobRecs.MatingID = LS_MatingSeasons.MatingID) INNER JOIN SA_AllAnimals ON "
              "SA_MatingDams.AnimalID = SA_AllAnimals.AnimalID) LEFT JOIN SA_MatingPairs ON SA_MatingDams.AnimalID = SA_MatingPairs.DamAID AND "
              "SA_MatingDams.JobNo = SA_MatingPairs.JobNo) LEFT JOIN SA_AllAnimals AS SA_AllAnimals_1 ON SA_MatingPairs.SireAID = "
              "SA_AllAnimals_1.AnimalID) LEFT JOIN SA_MatingSires ON SA_MatingPairs.ClientID = SA_MatingSires.ClientID AND SA_MatingPairs.JobNo = "
              "SA_MatingSires.JobNo AND SA_MatingPairs.SireAID = SA_MatingSires.AnimalID) WHERE (SA_MatingDams.AnimalID=:AnimalID) ORDER By "
              "LS_MobRecs.TheDate")
        : QStringLiteral(
              "SELECT DISTINCT SA_MatingSires.JobNo, SA_MatingSires.AnimalID, SA_AllAnimals.VisualID, LS_MobRecs.TheDate, (0) AS [NumNonSA], "
              "LS_MateSires.SireOutDate AS OutDate, SA_MatingSires.MatingType, LS_MobRecs.MatingGroup, LS_MatingSeasons.MatingSeason, "
              "(SA_MatingPairs.DamAID) AS OtherPartyID, (SA_AllAnimals_1.VisualID) AS OtherPartyVID FROM ((((((SA_MatingSires INNER JOIN LS_MobRecs "
              "ON SA_MatingSires.JobNo = LS_MobRecs.JobNo) LEFT JOIN LS_MatingSeasons ON LS_MobRecs.MatingID = LS_MatingSeasons.MatingID) INNER "
              "JOIN SA_AllAnimals ON SA_MatingSires.AnimalID = SA_AllAnimals.AnimalID) LEFT JOIN SA_MatingPairs ON LS_MobRecs.JobNo = "
              "SA_MatingPairs.JobNo) LEFT JOIN SA_AllAnimals AS SA_AllAnimals_1 ON SA_MatingPairs.DamAID = SA_AllAnimals_1.AnimalID) LEFT JOIN "
              "LS_MateSires ON LS_MobRecs.JobNo = LS_MateSires.JobNo AND LS_MobRecs.MobID = LS_MateSires.MobID AND LS_MobRecs.PdkID = "
              "LS_MateSires.PdkID) WHERE (SA_MatingSires.AnimalID=:AnimalID) ORDER BY LS_MobRecs.TheDate");
    const auto q = OpenQuery(sql, {{"AnimalID", animalID}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        auto mating = std::make_unique<TMatingsObj>();
        mating->JobNo = IntOr(q.get(), "JobNo", 0);
        const int other = IntOr(q.get(), "OtherPartyID", 0);
        const QString otherVID = TextOf(q.get(), "OtherPartyVID");
        // Only the partner's side is filled. The animal's own ID and visual ID are not copied into
        // the object, since the caller already has the animal.
        if (asDam) {
            mating->SireAID = other;
            mating->SireVisualID = otherVID;
        } else {
            mating->DamAID = other;
            mating->DamVisualID = otherVID;
        }
        mating->TheDate = HistDate(q.get(), "TheDate");
        // The text is cut to 18 characters after translation, so a longer description loses its
        // end.
        mating->MatingType = MatingTypeText(TextOf(q.get(), "MatingType")).left(18);
        mating->NumNonSA = IntOr(q.get(), "NumNonSA", 0);
        mating->MatingSeason = TextOf(q.get(), "MatingSeason");
        mating->OutDate = HistDate(q.get(), "OutDate");
        list.push_back(std::move(mating));
    }
}

void LoadAnimalPregTests(int animalID, TPregTestList& list)
{
    list.clear();
    // The job is left-joined, so a test whose job row is missing still loads, with the zero date.
    // The animal is inner-joined, so tests of an animal absent from SA_AllAnimals do not. DISTINCT
    // folds repeats that the joins may produce.
    const auto q = OpenQuery(
        QStringLiteral("SELECT DISTINCT LS_MobRecs.TheDate, SA_PregTests.Embryo, SA_PregTests.Pregnant, SA_PregTests.AnimalID, SA_PregTests.JobNo, "
                       "LS_MobRecs.MatingGroup, LS_MatingSeasons.MatingSeason, SA_PregTests.PredictedBirthGroup, SA_PregTests.PredictedBirthDate FROM "
                       "((((SA_PregTests LEFT JOIN LS_MobRecs ON SA_PregTests.JobNo = LS_MobRecs.JobNo) LEFT JOIN LS_MatingSeasons ON "
                       "LS_MobRecs.MatingID = LS_MatingSeasons.MatingID) INNER JOIN SA_AllAnimals ON SA_PregTests.AnimalID = SA_AllAnimals.AnimalID) "
                       "LEFT JOIN LS_MobsList ON (LS_MobRecs.MobID = LS_MobsList.MobID) AND (LS_MobRecs.ClientID = LS_MobsList.ClientID)) LEFT JOIN "
                       "LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID WHERE SA_PregTests.AnimalID = :AnimalID ORDER BY LS_MobRecs.TheDate"),
        {{"AnimalID", animalID}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        auto test = std::make_unique<TPregTestObj>();
        test->AnimalID = IntOr(q.get(), "AnimalID", 0);
        test->JobNo = IntOr(q.get(), "JobNo", 0);
        test->TheDate = HistDate(q.get(), "TheDate");
        test->Pregnant = FlagOf(q.get(), "Pregnant");
        // Read as a floating number and then truncated, so null gives 0 and a fraction is dropped.
        test->Embryo = int(HistNumber(q.get(), "Embryo"));
        test->MatingSeason = TextOf(q.get(), "MatingSeason");
        // Only the first character of the group is kept.
        test->PredictedBirthGroup = TextOf(q.get(), "PredictedBirthGroup").left(1);
        test->PredictedBirthDate = HistDate(q.get(), "PredictedBirthDate");
        list.push_back(std::move(test));
    }
}

// Turns an activity number into the text shown for a move. The comment code matters only for 1154;
// an unknown activity or code gives an empty string and no error.
QString MovementEventText(int activityID, int comment)
{
    switch (activityID) {
    case 1154:
        return comment == 0 ? QStringLiteral("Add (Alter Mob Number)")
            : comment == 6  ? QStringLiteral("Lost (Alter Mob Number)")
            : comment == 7  ? QStringLiteral("Found (Alter Mob Number)")
                            : QString();
    case 1160: return QStringLiteral("Sold");
    case 1161: return QStringLiteral("Purchased");
    case 1162: return QStringLiteral("Birth");
    case 1165: return QStringLiteral("Transfered In");
    case 1166:
    case 1174: return QStringLiteral("Transfered Out");
    case 1172: return QStringLiteral("Agisted Away");
    case 1173: return QStringLiteral("Agisted Return");
    case 1176: return QStringLiteral("Split/Join to Stock Class");
    default: return QString();
    }
}

// Loads the moves in date order, with the job number settling moves on the same day. Rows of other
// clients are included, which is why each row's client is compared with the current one.
void LoadAnimalMovements(int animalID, TMovementsList& list)
{
    list.clear();
    const int client = CurrentClientID();
    const auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_Movements WHERE (AnimalID=:AnimalID) ORDER BY TheDate, JobNo"), {{"AnimalID", animalID}},
                             ooReRaise);
    for (; !q->Eof(); q->Next()) {
        const int operation = IntOr(q.get(), "OperationID", 0);
        // For alter numbers the Comment column holds a code, so it is read as a number. Codes 1 to
        // 5 are skipped below, while 0, 6 and 7 go on to get a text.
        const int comment = IntOrZero(TextOf(q.get(), "Comment"));
        // Removals, deaths and rations of alter numbers (and their reinstatements) are no moves.
        if (operation == 1154 && comment >= 1 && comment <= 5)
            continue;
        auto move = std::make_unique<TMovementsObj>();
        move->ClientID = IntOr(q.get(), "ClientID", 0);
        // A transfer out recorded by another client is a transfer in when seen from this one. With
        // current client 3, a row of client 5 with operation 1166 becomes activity 1165 and shows
        // "Transfered In".
        int activity = operation;
        if (move->ClientID != client && (operation == 1166 || operation == 1174))
            activity = 1165;
        move->AnimalID = IntOr(q.get(), "AnimalID", 0);
        move->TheDate = HistDate(q.get(), "TheDate");
        move->FromMob = TextOf(q.get(), "FromMob");
        move->FromPdk = TextOf(q.get(), "FromPdk");
        move->ToMob = TextOf(q.get(), "ToMob");
        move->ToPdk = TextOf(q.get(), "ToPdk");
        // For an arrival the other party is the client that recorded the row, so its name is
        // looked up. Other moves show the party stored with them.
        move->OtherParty = activity == 1165 ? GetClientNameForID(move->ClientID) : TextOf(q.get(), "OtherParty");
        move->JobNo = IntOr(q.get(), "JobNo", 0);
        // The stored operation is kept, not the activity turned round above. Code that reads
        // OperationID therefore still sees 1166 or 1174 where the text says "Transfered In".
        move->OperationID = operation;
        move->EventText = MovementEventText(activity, comment);
        list.push_back(std::move(move));
    }
}

// extraCondition goes into the statement as it stands, so it must be a complete SQL condition
// without a leading AND.
void LoadAnimalSuppFeeds(int animalID, TSuppFeedList& list, const QString& extraCondition)
{
    list.clear();
    QString sql = QStringLiteral("SELECT * FROM SA_SuppFeed WHERE (AnimalID=:AnimalID)");
    // AND binds tighter than OR, so a condition containing OR needs its own parentheses. Without
    // them, "A OR B" would also bring in rows of other animals that match B.
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" AND ") + extraCondition;
    // The leading space is needed, as the text before it may end in the caller's condition.
    sql += QStringLiteral(" ORDER BY TheDate,JobNo ");
    const auto q = OpenQuery(sql, {{"AnimalID", animalID}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        auto feed = std::make_unique<TSuppFeedObj>();
        feed->ClientID = IntOr(q.get(), "ClientID", 0);
        feed->AnimalID = IntOr(q.get(), "AnimalID", 0);
        feed->Consumable = TextOf(q.get(), "Consumable");
        feed->Method = TextOf(q.get(), "Method");
        feed->TheDate = HistDate(q.get(), "TheDate");
        feed->RateHd = HistNumber(q.get(), "RateHd");
        feed->Unit = TextOf(q.get(), "Unit");
        feed->LabourCost = HistNumber(q.get(), "LabourCost");
        feed->FeedCost = HistNumber(q.get(), "FeedCost");
        feed->TotalCost = HistNumber(q.get(), "TotalCost");
        feed->JobNo = IntOr(q.get(), "JobNo", 0);
        feed->OperationID = IntOr(q.get(), "OperationID", 0);
        list.push_back(std::move(feed));
    }
}

// Works as LoadAnimalSuppFeeds does, with the same demands on extraCondition, but reads the
// treatment tasks and also takes the activity, unit cost and safe date.
void LoadAnimalVetTasks(int animalID, TVetManuTaskList& list, const QString& extraCondition)
{
    list.clear();
    QString sql = QStringLiteral("SELECT * FROM SA_VetManuTask WHERE (AnimalID=:AnimalID)");
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" AND ") + extraCondition;
    sql += QStringLiteral(" ORDER BY TheDate,JobNo ");
    const auto q = OpenQuery(sql, {{"AnimalID", animalID}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        auto task = std::make_unique<TVetManuTaskObj>();
        task->ClientID = IntOr(q.get(), "ClientID", 0);
        task->JobNo = IntOr(q.get(), "JobNo", 0);
        task->AnimalID = IntOr(q.get(), "AnimalID", 0);
        task->OperationID = IntOr(q.get(), "OperationID", 0);
        task->ActivityID = IntOr(q.get(), "ActivityID", 0);
        task->Activity = TextOf(q.get(), "Activity");
        task->Consumable = TextOf(q.get(), "Consumable");
        task->Method = TextOf(q.get(), "Method");
        task->TheDate = HistDate(q.get(), "TheDate");
        task->RateHd = HistNumber(q.get(), "RateHd");
        task->Unit = TextOf(q.get(), "Unit");
        task->LabourCost = HistNumber(q.get(), "LabourCost");
        task->UnitCost = HistNumber(q.get(), "UnitCost");
        task->TotalCost = HistNumber(q.get(), "TotalCost");
        task->SafeDate = HistDate(q.get(), "SafeDate");
        list.push_back(std::move(task));
    }
}

void FillFeedCombo(TObject* control)
{
    // The cast gives null both for a null pointer and for a control of another class, so both end
    // in the same exception before anything is changed.
    auto* combo = dynamic_cast<TComboBox*>(control);
    if (!combo)
        throw Exception(QStringLiteral("FillFeedCombo: not a combo box"));
    combo->Clear();
    // "All" carries 0 where the other entries carry their ConID, so a reader of the combo can take
    // 0 as "no filter". It is added before the query runs and stays first.
    combo->Items().AddObject(QStringLiteral("All"), IntToObj(0));
    const auto q = OpenQuery(QStringLiteral("SELECT Consumable, ConID FROM Consumables WHERE (ActivityID=1) AND (CurrentlyInUse<>0) AND (Type=:Type)"),
                             {{"Type", 32}}, ooReRaise);
    for (; !q->Eof(); q->Next())
        combo->Items().AddObject(TextOf(q.get(), "Consumable"), IntToObj(IntOr(q.get(), "ConID", 0)));
    // Index 0 exists even when no feed is in use, because "All" has already been added.
    combo->SetItemIndex(0);
}

// Asks only whether a row exists, so TOP 1 lets the database stop at the first one.
bool AnimalHasJobs(int animalID)
{
    const auto q = OpenQuery(QStringLiteral("SELECT TOP 1 AnimalID FROM SA_Jobs WHERE (AnimalID = :AnimalID)"), {{"AnimalID", animalID}}, ooReRaise);
    return !q->IsEmpty();
}

namespace {

// What a single and a batch removal share: the parents and mating partners named by the animals are
// cleared and every register row of theirs deleted.
void RemoveHistReferences(const QString& idList)
{
    // Animals that stay in the register keep their rows and lose only the link to a removed parent
    // or partner. The batch may name parents of one another; those links are cleared as well.
    static const char* const parentUpdates[] = {
        "UPDATE SA_AllAnimals SET DamAID = NULL WHERE DamAID in (%1)",
        "UPDATE SA_AllAnimals SET SireAID = NULL WHERE SireAID in (%1)",
        "UPDATE SA_AllAnimals SET RecipientDamAID = NULL WHERE RecipientDamAID in (%1)",
        "UPDATE SA_Matings SET SireAID = NULL WHERE SireAID in (%1)",
        "UPDATE SA_Matings SET DamAID = NULL WHERE DamAID in (%1)",
    };
    // An IN list cannot be bound as a single parameter, so the IDs go into the text. Callers must
    // pass only numbers joined by commas, as HistIDList and QString::number give.
    for (const char* update : parentUpdates)
        ExecuteSQL(QString::fromLatin1(update).arg(idList));
    // This delete matches on AnimalID. SA_VIDList names its animal in AssignedTo, so each caller
    // deals with that table itself.
    DBDelAll(QStringLiteral("SA_*"), QStringLiteral("AnimalID"), idList, false, true);
}

} // namespace

// Returns true once the removal is committed. On failure the outcome depends on who owns the
// transaction: its own failure is reported and returns false, while inside a caller's transaction
// the exception goes on so that the caller's work fails too.
bool RemoveAnimalReferences(int animalID)
{
    TDatabase* db = CurrentDatabase();
    // Kept outside the try block because the handlers need it after the scope has gone.
    const bool own = StartWriteTransaction(db);
    try {
        TTransactionScope transaction(db, own);
        // The single removal deletes the animal's visual ID entries, whereas the batch removal
        // keeps them and marks them free.
        ExecuteSQL(QStringLiteral("DELETE FROM SA_VIDList WHERE AssignedTo = :AnimalID"), {{"AnimalID", animalID}});
        RemoveHistReferences(QString::number(animalID));
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        // Shown already; inside a caller's transaction the caller's job ends too.
        if (!own)
            throw;
        return false;
    } catch (const std::exception& e) {
        // Within a caller's transaction nothing is shown here, which leaves the reporting to the
        // caller and avoids a second error box.
        if (!own)
            throw;
        // The removal was rolled back: Abort and Ignore of the error box both leave it undone.
        try {
            ShowError(e, QStringLiteral("Individual Animal Records - Delete Animal"));
        } catch (const EAbort&) {
        }
        return false;
    }
}

// Has no handler of its own, so every failure reaches the caller. GroupDelete relies on this to
// undo the earlier batches as well.
void RemoveAnimalsReferences(const QStringList& animalIDs)
{
    // An empty list would produce "in ()", which is not valid SQL.
    if (animalIDs.isEmpty())
        return;
    // Built before the transaction starts, so an invalid ID throws before any row is touched.
    const QString idList = HistIDList(animalIDs);
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    RemoveHistReferences(idList);
    // The entries stay in the list, unassigned, so their visual IDs can be given out again.
    ExecuteSQL(QStringLiteral("UPDATE SA_VIDList SET Assigned = 0, AssignedTo = 0 WHERE AssignedTo in (%1)").arg(idList));
    transaction.Commit();
}

// Takes one animal out of one job. The job itself and its other animals are left as they are.
void RemoveAnimalFromJob(int animalID, int jobNo)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // A table name cannot be a bound parameter, so it is put into the text, while the animal and
    // job are bound. A table without a matching row is simply unaffected.
    for (const QString& table : GetAnimalJobTables())
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (AnimalID = :AnimalID) AND (JobNo = :JobNo)").arg(table), {{"AnimalID", animalID}, {"JobNo", jobNo}});
    // The removed job may have been what placed the animal, so its whereabouts are updated after
    // the deletes. Doing it before the commit keeps the location and the job rows in step.
    UpdateAnimalWhereabouts(animalID);
    transaction.Commit();
}

// Gives -1 both when the job has no row and when its activity is null. If the job has several rows
// one of them decides, with no order asked for.
int GetJobActivityID(int jobNo)
{
    const auto q = OpenQuery(QStringLiteral("SELECT ActivityID FROM LS_MobStats WHERE (JobNo = :JobNo)"), {{"JobNo", jobNo}}, ooReRaise);
    return q->IsEmpty() ? -1 : IntOr(q.get(), "ActivityID", -1);
}
