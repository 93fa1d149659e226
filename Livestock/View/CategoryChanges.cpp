/*
 * Moves, counts and deletes the mobs that belong to a category or sub-category, keeping mob codes
 * and category rows in step. SubCategoryMoveClashes works out the codes a move would produce
 * without writing anything, and ChangeSubCategory then writes them. Both get the code from
 * RecodedMobCode, so the check and the change agree on it. The two writing functions run inside a
 * TTransactionScope and end with Commit; an exception before that leaves the scope uncommitted.
 * ChangeSubCategory does not run the clash check itself, so a caller that cares must ask first.
 */
#include "Livestock/View/CategoryChanges.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/View/MobCodes.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"

#include <QList>

namespace {

// A sub-category code is one letter A to Z: anything else is refused before it reaches a statement.
QString SubCategoryCode(const QString& code)
{
    // Spaces and case are forgiven: " b " becomes "B", while "AB", "1" and an empty code throw.
    // The size is tested first, so c[0] is never read from an empty string.
    const QString c = code.trimmed().toUpper();
    if (c.size() != 1 || c[0] < QLatin1Char('A') || c[0] > QLatin1Char('Z'))
        throw Exception(QStringLiteral("\"%1\" is not a sub-category code (one letter A to Z)").arg(code));
    return c;
}

TDatabase* OpenCurrentDatabase()
{
    // Both writing functions start a transaction on the connection straight away, so it has to be
    // open by then.
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    return db;
}

} // namespace

QString RecodedMobCode(const QString& sex, const QString& yearBorn, const QString& tag, bool onAgistment, int catID, const QString& subCatID)
{
    // Fills the parts the way a user's choices would, with the blanks replaced first: an empty sex
    // gives "X" and an empty year gives "MX". The tag is passed on untrimmed.
    TMobCodeParts parts;
    parts.Sex = sex.trimmed().isEmpty() ? QStringLiteral("X") : sex.trimmed();
    parts.YearChosen = true;
    parts.YearBorn = yearBorn.trimmed().isEmpty() ? QStringLiteral("MX") : yearBorn.trimmed();
    parts.Tag = tag;
    parts.CatID = catID;
    parts.SubCatID = subCatID;
    parts.OnAgistment = onAgistment;
    return ComposeMobCode(parts);
}

bool SubCategoryMoveClashes(int oldCatID, const QString& oldCode, int newCatID, const QString& newCode)
{
    auto q = OpenQuery(QStringLiteral("SELECT LS_MobsList.Sex, LS_MobsList.YearBorn, LS_MobsList.Tag, LS_MobsList.OnAgistment, ls_CurrentStkdPdks.PdkID, "
                                      "ls_CurrentStkdPdks.MobID FROM ls_CurrentStkdPdks INNER JOIN LS_MobsList ON ls_CurrentStkdPdks.MobID = "
                                      "LS_MobsList.MobID WHERE (LS_MobsList.CatID = :CatID) AND (LS_MobsList.SubCatId = :SubCatID)"),
                       {{"CatID", oldCatID}, {"SubCatID", SubCategoryCode(oldCode)}}, ooReRaise);
    // Each row is one mob in one paddock, so a mob standing in two paddocks is tested in both.
    for (q->First(); !q->Eof(); q->Next()) {
        const QString code = RecodedMobCode(q->FieldByName("Sex")->AsString(), q->FieldByName("YearBorn")->AsString(), q->FieldByName("Tag")->AsString(),
                                            q->FieldByName("OnAgistment")->AsBoolean(), newCatID, SubCategoryCode(newCode));
        // Looks for the future code among the codes now stored in the same paddock. If mob 7 in
        // paddock 3 would become code C, another mob in paddock 3 already holding C is a clash,
        // but the same code in paddock 4 is not. Leaving out the mob's own MobID stops it clashing
        // with itself when its code would not change.
        const int others = GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM ls_CurrentStkdPdks WHERE MobCode = :MobCode AND PdkID = :PdkID AND "
                                                          "MobID <> :MobID"),
                                           {{"MobCode", code}, {"PdkID", q->FieldByName("PdkID")->AsInteger()}, {"MobID", q->FieldByName("MobID")->AsInteger()}},
                                           Variant(0))
                               .toInt();
        if (others > 0)
            return true;
    }
    return false;
}

void ChangeSubCategory(int oldCatID, const QString& oldCode, const TCatObj& sub)
{
    // Both codes are checked before the transaction starts, so a bad one throws with nothing
    // written.
    const QString from = SubCategoryCode(oldCode);
    const QString to = SubCategoryCode(sub.SubCatID);
    TDatabase* db = OpenCurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("UPDATE LS_MOBSLIST SET catid = :NewCatID, subcatid = :NewSubCatID WHERE (catid = :OldCatID) AND (subcatid = :OldSubCatID)"),
               {{"NewCatID", sub.CatID}, {"NewSubCatID", to}, {"OldCatID", oldCatID}, {"OldSubCatID", from}});
    // Reads by the new key, because the update above has already moved the mobs there. Mobs that
    // were in the target sub-category before are therefore re-coded too. MobCode is not part of
    // the condition, so posting a new one does not take the row out of the set being walked.
    auto mobs = OpenQuery(QStringLiteral("SELECT MobID, Sex, YearBorn, Tag, MobCode, OnAgistment FROM LS_MOBSLIST WHERE (catid = :CatID) AND (subcatid = :SubCatID)"),
                          {{"CatID", sub.CatID}, {"SubCatID", to}}, ooLive | ooReRaise);
    for (mobs->First(); !mobs->Eof(); mobs->Next()) {
        mobs->Edit();
        mobs->FieldByName("MobCode")->SetAsString(RecodedMobCode(mobs->FieldByName("Sex")->AsString(), mobs->FieldByName("YearBorn")->AsString(),
                                                                 mobs->FieldByName("Tag")->AsString(), mobs->FieldByName("OnAgistment")->AsBoolean(),
                                                                 sub.CatID, to));
        mobs->Post();
    }
    // The sub-category row still carries the old key at this point, since only the mobs have been
    // moved.
    auto row = OpenQuery(QStringLiteral("SELECT * FROM LS_SubCats WHERE CatID = :CatID AND SubCatID = :SubCatID"), {{"CatID", oldCatID}, {"SubCatID", from}},
                         ooLive | ooReRaise);
    // Throwing here skips Commit, so the mob changes made above do not stand without their
    // sub-category row.
    if (row->IsEmpty())
        throw Exception(QStringLiteral("Error : Sub Category Record not found."));
    row->Edit();
    row->FieldByName("CatID")->SetAsInteger(sub.CatID);
    row->FieldByName("SubCatID")->SetAsString(to);
    row->FieldByName("SubCategory")->SetAsString(sub.SubCategory);
    row->FieldByName("MaxReportYears")->SetAsInteger(sub.MaxReportYears);
    row->FieldByName("OmitFirstYear")->SetAsBoolean(sub.OmitFirstYear);
    row->FieldByName("SexMales")->SetAsBoolean(sub.SexMales);
    // Without the company flag the breeder mark is stored as false, whatever the object holds.
    row->FieldByName("IsABreeder")->SetAsBoolean(ProgramFlags.KelmCompanyFlag && sub.IsABreeder);
    row->FieldByName("RequiresMarketCat")->SetAsBoolean(sub.RequiresMarketCat);
    row->FieldByName("ShortName")->SetAsString(sub.ShortName);
    row->FieldByName("ADG")->SetAsFloat(sub.ADG);
    row->FieldByName("DaysOnFeed")->SetAsInteger(sub.DaysOnFeed);
    row->FieldByName("Market")->SetAsString(sub.Market);
    row->Post();
    transaction.Commit();
}

int CountCategoryMobs(int catID, const QString& subCatID)
{
    // Only a truly empty code means the whole category; a code of spaces goes on to
    // SubCategoryCode and throws. count(mobcode) leaves out mobs whose code is null.
    if (subCatID.isEmpty())
        return GetValueFromSQL(QStringLiteral("select count(mobcode) from ls_mobslist where catid = :CatID"), {{"CatID", catID}}, Variant(0)).toInt();
    return GetValueFromSQL(QStringLiteral("select count(mobcode) from ls_mobslist where catid = :CatID and subcatid = :SubCatID"),
                           {{"CatID", catID}, {"SubCatID", SubCategoryCode(subCatID)}}, Variant(0))
        .toInt();
}

void DeleteCategoryWithMobs(int catID, const QString& subCatID)
{
    const bool wholeCategory = subCatID.isEmpty();
    TSQLParams key{{"CatID", catID}};
    // The condition and its parameters grow together and serve the mob query and the later deletes
    // alike. Category 4 with code "b" selects CatID 4 and SubCatID "B"; category 4 with an empty
    // code selects on CatID alone.
    QString where = QStringLiteral("(CatID = :CatID)");
    if (!wholeCategory) {
        key.push_back({"SubCatID", SubCategoryCode(subCatID)});
        where += QStringLiteral(" AND (SubCatID = :SubCatID)");
    }
    TDatabase* db = OpenCurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The mob numbers are gathered before anything is deleted, so the deletes do not disturb the
    // rows being read.
    QList<int> mobs;
    auto q = OpenQuery(QStringLiteral("SELECT MobID FROM LS_MobsList WHERE ") + where, key, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        mobs << q->FieldByName("MobID")->AsInteger();
    for (int mob : mobs) {
        const TSQLParams m{{"MobID", mob}};
        // Individual animals are kept: they are detached by setting both mob and paddock to -99.
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET MobID = -99, PdkID = -99 WHERE (MobID = :MobID)"), m);
        if (NoticesEnabled())
            DeleteSANsForMob(mob);
        // DeleteSANsForMob runs in the middle of this transaction, so the transaction is checked
        // again before more rows go.
        transaction.CheckOpen();
        // Must come before LS_MobRecs is emptied below, because the batches are found through the
        // BatchID of those records.
        ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsBatch WHERE BatchID IN (SELECT BatchID FROM LS_MobRecs WHERE MobID = :MobID AND BatchID IS NOT NULL)"),
                   m);
        for (const char* table : {"LS_Moves", "LS_StkdPdks", "LS_MobStats", "LS_MobRecs", "LS_Splits", "LS_Harvest", "LS_MateSires"})
            ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE MobID = :MobID").arg(QLatin1String(table)), m);
    }
    // The mobs go after the rows that refer to them, and the category rows go last.
    ExecuteSQL(QStringLiteral("DELETE FROM LS_MobsList WHERE ") + where, key);
    if (wholeCategory)
        ExecuteSQL(QStringLiteral("DELETE FROM LS_Categories WHERE CatID = :CatID"), key);
    // For a whole category the condition holds CatID alone, so this removes all its
    // sub-categories; otherwise it removes just the one.
    ExecuteSQL(QStringLiteral("DELETE FROM LS_SubCats WHERE ") + where, key);
    transaction.Commit();
}
