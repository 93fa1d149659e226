/*
 * Copies an animal's breed shares between the dataset's SA_BreedInfo and a work table of the same
 * name, checks that copy, and derives shares from the parents. An edit runs through
 * LoadBreedWorkTable, ValidateBreedComposition and SaveBreedComposition in that order. The work
 * table is the state they share; its rows are written without an AnimalID, so it holds one animal
 * at a time. Saving does not run the checks itself, so the caller must validate first.
 * CalculateBreedComposition bypasses the work table and writes straight to the dataset.
 */
#include "Animals/BreedComposition.h"

#include "Animals/sa_Rows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"

#include <QList>
#include <cmath>

namespace {

// Both values stay Variants so that a NULL breed or percentage survives the copy instead of
// turning into 0. The inserts name the field type because a null Variant carries none.
struct TBreedShare {
    Variant BreedID;
    Variant Percentage;
};

// The rows of the work copy in its own order (the order they were written in).
QList<TBreedShare> WorkShares()
{
    QList<TBreedShare> shares;
    auto q = OpenWorkQuery(QStringLiteral("SELECT BreedID, Percentage FROM SA_BreedInfo"));
    for (; !q->Eof(); q->Next())
        shares << TBreedShare{q->FieldByName("BreedID")->AsVariant(), q->FieldByName("Percentage")->AsVariant()};
    return shares;
}

} // namespace

void LoadBreedWorkTable(int animalID)
{
    QList<TBreedShare> shares;
    {
        auto q = OpenQuery(QStringLiteral("SELECT BreedID, Percentage FROM SA_BreedInfo WHERE (AnimalID = :AnimalID) ORDER BY Percentage DESC"),
                           {{"AnimalID", animalID}});
        for (; !q->Eof(); q->Next())
            shares << TBreedShare{q->FieldByName("BreedID")->AsVariant(), q->FieldByName("Percentage")->AsVariant()};
    }
    // Clearing comes after the read, so a failing read leaves the previous copy in place. An
    // animal without shares ends with an empty work table.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM SA_BreedInfo"));
    for (const TBreedShare& s : shares)
        ExecuteWorkSQL(QStringLiteral("INSERT INTO SA_BreedInfo (ClientID, BreedID, Percentage) VALUES (:ClientID, :BreedID, :Percentage)"),
                       {{"ClientID", CurrentClientID()}, {"BreedID", s.BreedID, ftInteger}, {"Percentage", s.Percentage, ftFloat}});
}

QString ValidateBreedComposition()
{
    const double total = GetFloatFromSQL(QStringLiteral("SELECT SUM(Percentage) FROM SA_BreedInfo"), TavWorkDBName, 0);
    // Cutting off the decimals lets rounded shares pass: three breeds at 33.33 total 99.99, which
    // becomes 99 and is accepted, while 98.9 becomes 98 and is refused.
    const double whole = std::trunc(total);
    if (whole != 99 && whole != 100)
        return QStringLiteral("Breed Percentages must add up to 100%");
    if (GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM SA_BreedInfo WHERE (BreedID IS NULL) OR (BreedID = 0)"), 0, TavWorkDBName) > 0)
        return QStringLiteral("Breed cannot be empty");
    // The total alone does not catch these rows: SUM skips a NULL, and 110 with -10 also makes
    // 100.
    if (GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM SA_BreedInfo WHERE (Percentage IS NULL) OR (Percentage <= 0)"), 0, TavWorkDBName) > 0)
        return QStringLiteral("Percentage must be greater than zero");
    if (GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM (SELECT BreedID FROM SA_BreedInfo GROUP BY BreedID HAVING COUNT(BreedID) > 1) AS d"), 0,
                               TavWorkDBName) > 0)
        return QStringLiteral("Cannot specify the same breed more than once for an animal");
    return QString();
}

void SaveBreedComposition(int animalID)
{
    // The work copy is read before the transaction opens, so a failure here touches nothing in the
    // dataset.
    const QList<TBreedShare> shares = WorkShares();
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("DELETE FROM SA_BreedInfo WHERE AnimalID = :AnimalID"), {{"AnimalID", animalID}});
    for (const TBreedShare& s : shares)
        ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedInfo (ClientID, AnimalID, BreedID, Percentage) VALUES (:ClientID, :AnimalID, :BreedID, :Percentage)"),
                   {{"ClientID", CurrentClientID()}, {"AnimalID", animalID}, {"BreedID", s.BreedID, ftInteger}, {"Percentage", s.Percentage, ftFloat}});
    transaction.Commit();
}

bool CalculateBreedComposition(int animalID, bool inTransaction)
{
    const auto calculate = [animalID] {
        ExecuteSQL(QStringLiteral("DELETE FROM SA_BreedInfo WHERE (AnimalID = :AnimalID)"), {{"AnimalID", animalID}});
        // Each breed is summed over the parents and halved: 100 from one parent and 50 from the
        // other gives 75. Grouping leaves one row per breed.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedInfo (ClientID, AnimalID, BreedID, Percentage) SELECT ClientID, AnimalID, BreedID, SUM(Percentage) / 2 "
                                  "FROM SA_ParentBreedInfo WHERE (AnimalID = :AnimalID) GROUP BY ClientID, AnimalID, BreedID\r\n/*KX*/\r\n"),
                   {{"AnimalID", animalID}});
    };
    if (inTransaction) {
        calculate();
        return true;
    }
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        calculate();
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        // An abort is a silent exception, so it passes on without the error box below.
        throw;
    } catch (const std::exception& e) {
        // Unwinding has already destroyed the transaction scope here, so the rollback is done
        // before the message appears.
        ShowError(e, QStringLiteral("Calculate Breeding"));
        return false;
    }
}

void CalcBreedFromParents(int animalID)
{
    // In this mode the result can only be true, since an error leaves as an exception; it is
    // therefore ignored.
    CalculateBreedComposition(animalID, true);
}

QString FindBreedIDByName(const QString& breedName)
{
    if (breedName.trimmed().isEmpty())
        return QString();
    const Variant id = GetValueFromSQL(QStringLiteral("SELECT BreedID FROM QV_Breeds WHERE (Breed = :Breed)"), {{"Breed", breedName}}, Variant());
    return VarIsNull(id) ? QString() : QString::number(id.toInt());
}
