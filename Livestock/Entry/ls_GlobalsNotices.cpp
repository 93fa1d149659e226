// Stock advice notices: a job's notice made, linked, dated, cancelled, re-opened, re-used and deleted
// with its transport, charge and declaration rows; the agistment pseudo-farm and its paddocks.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsLookups.h"
#include "Setup/PdkSetup.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

using namespace LsRows;

namespace {

// The two fields a job's notices are found by; anything else is refused, never spliced.
QString NoticeKeyField(const QString& field)
{
    // Returns the column's fixed spelling whatever the caller's case: "jobno" gives "JobNo". The
    // result goes into the SQL text itself, as a column name cannot be a parameter.
    if (field.compare(QLatin1String("jobno"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("JobNo");
    if (field.compare(QLatin1String("SANID"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SANID");
    throw Exception(QStringLiteral("\"%1\" is not a field notices are found by").arg(field));
}

bool ValidLivestockID(int id)
{
    // Accepts 5 and -1000 but not the range -999 to 0, so the -999 used elsewhere to open an empty
    // set is no valid job.
    return id > 0 || id < -999;
}

QString ShortNoticeName()
{
    return ProgramFlags.KelmCompanyFlag ? QStringLiteral("SAN") : QStringLiteral("SMA");
}

// Deletes the notices whose key field holds the value, their child rows, and the notice links of the
// mob statistics found the same way; one transaction (the caller's when open).
void DeleteNotices(const QString& keyField, int value)
{
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    // Both normal exits commit. An exception leaves the scope without a commit, so the deletions
    // stand or fall together.
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const TSQLParams key{{"Value", value}};
    auto q = OpenQuery(QStringLiteral("SELECT SANID FROM QV_SAN WHERE %1 = :Value").arg(keyField), key, ooReRaise);
    if (q->IsEmpty()) {
        // With no notice found, the links in the mob statistics are left as they are.
        transaction.Commit();
        return;
    }
    for (q->First(); !q->Eof(); q->Next()) {
        // The child tables are cleared by SANID, which for a search by job is known just from
        // QV_SAN. The notices themselves must therefore be deleted last.
        const int sanID = Integer(q.get(), "SANID");
        for (const char* table : {"QV_SANOtherCharges", "QV_Transport", "QV_ManagerDecl"})
            ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE SANID = :SANID").arg(QLatin1String(table)), {{"SANID", sanID}});
    }
    // The same column name is used on ls_mobstats, so a search by job clears every row of that job
    // and a search by SANID every row pointing to that notice. The supplier goes with the link.
    ExecuteSQL(QStringLiteral("UPDATE ls_mobstats SET SupplierID = 0, SanID = 0 WHERE %1 = :Value").arg(keyField), key);
    ExecuteSQL(QStringLiteral("DELETE FROM QV_SAN WHERE %1 = :Value").arg(keyField), key);
    transaction.Commit();
}

} // namespace

bool NoticesEnabled()
{
    // Either flag is enough here; copying and cancelling notices also require KelmCompanyFlag.
    return ProgramFlags.CattleStation || ProgramFlags.KelmCompanyFlag;
}

// Finds or creates a job's notice, writes its number into the job's rows in tableName and returns
// that number. It returns 0 when the job's stock is not to have a notice.
int AssignSANToJob(int jobNo, int sanType, const QString& tableName, TDateTime date, int& displaySANID, const QString& documentRef, int sanID)
{
    displaySANID = 0;
    bool exists = false;
    // A number handed in skips this lookup, and a notice is then inserted under it. With 0, the
    // job's existing notice is reused, and only a job without one draws a new number.
    if (sanID == 0) {
        auto q = OpenQuery(QStringLiteral("SELECT SANID, DisplaySANID FROM QV_SAN WHERE JOBNo = :JobNo"), {{"JobNo", jobNo}}, ooReRaise);
        if (!q->IsEmpty() && !IsNull(q.get(), "SANID")) {
            sanID = Integer(q.get(), "SANID");
            displaySANID = Integer(q.get(), "DisplaySANID");
            exists = true;
        } else {
            sanID = GetNextSANID();
        }
    }
    // Type 11 notices on LS_MobStats need a mob that is not on agistment and whose category is
    // linked to accounts. A missing or null flag counts as false, so a mob without a known
    // category link gets no notice.
    if (sanType == 11 && tableName.compare(QLatin1String("LS_MobStats"), Qt::CaseInsensitive) == 0) {
        const Variant agisted = GetValueFromSQL(
            QStringLiteral("SELECT LS_MobsList.OnAgistment FROM LS_MobStats INNER JOIN LS_MobsList ON LS_MobStats.MobID = LS_MobsList.MobID WHERE "
                           "LS_MobStats.JobNo = :JobNo"),
            {{"JobNo", jobNo}}, Variant());
        const Variant linked = GetValueFromSQL(
            QStringLiteral("SELECT LS_Categories.LinkToAccounts FROM (LS_MobStats INNER JOIN LS_MobsList ON LS_MobStats.MobID = LS_MobsList.MobID) "
                           "INNER JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID WHERE LS_MobStats.JobNo = :JobNo"),
            {{"JobNo", jobNo}}, Variant());
        const bool onAgistment = !VarIsNull(agisted) && agisted.toBool();
        const bool linkedToAccounts = !VarIsNull(linked) && linked.toBool();
        if (onAgistment || !linkedToAccounts)
            return 0;
    }
    if (!exists) {
        // A new notice shows its own number: SANID 812 is displayed as 812.
        displaySANID = sanID;
        // The notice starts with status O and a whole-day date, so 45000.6 is stored as 45000. An
        // empty document reference is stored as null.
        ExecuteSQL(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, SANType, JobNo, CompanyID, DisplaySANID, Status, TheDate, StationID, DocumentRef, "
                                  "PreparedBy, AddedByHO, MergeJobNo) VALUES (:ClientID, :SANID, :SANType, :JobNo, :CompanyID, :DisplaySANID, 'O', :TheDate, "
                                  ":StationID, :DocumentRef, :PreparedBy, -1, :MergeJobNo)"),
                   {{"ClientID", CurrentClientID()},
                    {"SANID", sanID},
                    {"SANType", sanType},
                    {"JobNo", jobNo},
                    {"CompanyID", GetCompanyID()},
                    {"DisplaySANID", displaySANID},
                    {"TheDate", std::floor(double(date)), ftDateTime},
                    {"StationID", CurrentClientID()},
                    {"DocumentRef", documentRef.isEmpty() ? Variant() : Variant(documentRef), ftString},
                    {"PreparedBy", GetCurrentUserID()},
                    {"MergeJobNo", GetNextPrimaryID()}});
    }
    if (!tableName.isEmpty()) {
        // The table name is placed in the SQL text, so it has to match one of these three, in any
        // case. An empty name means the notice is linked to no job rows.
        static const QStringList jobTables = {QStringLiteral("LS_MobStats"), QStringLiteral("LSMobStatsWork"), QStringLiteral("LSMobSelections")};
        bool known = false;
        for (const QString& t : jobTables)
            known = known || t.compare(tableName, Qt::CaseInsensitive) == 0;
        if (!known)
            throw Exception(QStringLiteral("\"%1\" is not a table of livestock jobs").arg(tableName));
        ExecuteSQL(QStringLiteral("UPDATE %1 SET SANID = :SANID WHERE JobNo = :JobNo").arg(tableName), {{"SANID", sanID}, {"JobNo", jobNo}});
    }
    return sanID;
}

void DeleteSANViaFieldRoutine(bool force, const QString& field, int value)
{
    // While the wizard is editing a job, its notice is kept unless the caller forces the deletion.
    if (!NoticesEnabled() || (!force && glsWizardData.IsEdit))
        return;
    // A refused field name is reported in the same way as a database error; neither reaches the
    // caller.
    try {
        DeleteNotices(NoticeKeyField(field), value);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Delete") + ShortNoticeName() + QStringLiteral("ViaField()"));
    }
}

void DeleteSANViaFieldOrRaise(const QString& field, int value)
{
    // Errors pass through to the caller, which a caller with its own transaction needs in order to
    // avoid committing half the work.
    if (NoticesEnabled())
        DeleteNotices(NoticeKeyField(field), value);
}

// Replaces the target notice and its transport, charge and declaration rows with copies of the
// source's, in one transaction.
void CopySANDetailsOrRaise(int sourceSANID, int targetSANID)
{
    if (!NoticesEnabled() || !ProgramFlags.KelmCompanyFlag)
        return;
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // QV_SAN has to come first: if the source notice does not exist, the loop ends before anything
    // of the target has been deleted.
    for (const char* table : {"QV_SAN", "QV_Transport", "QV_SANOtherCharges", "QV_ManagerDecl"}) {
        const QString name = QLatin1String(table);
        auto source = OpenQuery(QStringLiteral("Select * from [%1] where (SanID = :SANID)").arg(name), {{"SANID", sourceSANID}}, ooReRaise);
        if (name == QLatin1String("QV_SAN") && source->IsEmpty())
            break;
        ExecuteSQL(QStringLiteral("DELETE FROM [%1] WHERE (SANID = :SANID)").arg(name), {{"SANID", targetSANID}});
        auto target = OpenQuery(QStringLiteral("Select * from [%1] where (SanID = :SANID)").arg(name), {{"SANID", targetSANID}}, ooLive | ooReRaise);
        for (source->First(); !source->Eof(); source->Next()) {
            target->Append();
            // Fields are matched by name. A null value, or a column the target lacks, is skipped,
            // which leaves the new row's own default in place.
            for (int i = 0; i < source->Fields().Count(); ++i) {
                TField* from = source->Fields()[i];
                if (TField* to = target->FindField(from->FieldName()); to && !from->IsNull())
                    to->SetValue(from->Value());
            }
            // The loop has also copied the source's SANID and URI, so both are overwritten after
            // it; earlier they would be lost again.
            SetInteger(target.get(), "SANID", targetSANID);
            SetText(target.get(), "URI", QString());
            target->Post();
        }
    }
    transaction.Commit();
}

void CopySANDetails(int sourceSANID, int targetSANID)
{
    try {
        CopySANDetailsOrRaise(sourceSANID, targetSANID);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The busy cursor is reset before the message is shown, as the copy may have failed while
        // it was on.
        ResetBusyCursor();
        ShowError(e, QStringLiteral("Copy") + ShortNoticeName() + QStringLiteral("Details()"));
    }
}

// Prepares the working notice from a cancelled one. The cancelled notice keeps its number and
// state here; ApplyReusedSAN later moves the job over to it.
void ReuseCancelledSAN(int cancelledSANID, int workingSANID, int jobNo)
{
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The raising form is used so that a failed copy also prevents the update and the commit.
    CopySANDetailsOrRaise(cancelledSANID, workingSANID);
    // The copy belongs to the job and is open and unsent, as the re-used notice will be.
    ExecuteSQL(QStringLiteral("UPDATE QV_SAN SET Cancelled = False, Status = 'O', JobNo = :JobNo, EmailDate = NULL WHERE SANID = :SANID"),
               {{"JobNo", jobNo}, {"SANID", workingSANID}});
    transaction.Commit();
    // Set after the commit, so the wizard remembers the cancelled number just when the copy has
    // been stored.
    glsWizardData.SANID = cancelledSANID;
}

// Second half of re-using a notice: the job's rows go over to the number kept by the wizard, that
// notice is opened again and the working notice is deleted.
void ApplyReusedSAN(int jobNo)
{
    const int reused = glsWizardData.SANID;
    // Zero or less means that no re-use is pending.
    if (reused <= 0)
        return;
    bool ok = false;
    // The number arrives as text. A job without a notice gives an empty string, the conversion
    // fails and nothing is changed.
    const int current = GetSANFieldForJob(CurrentClientID(), QStringLiteral("San No"), jobNo).trimmed().toInt(&ok);
    if (!ok || current <= 0)
        return;
    // All or nothing: the job takes the re-used number and its working notice goes.
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // This must precede the deletion, which sets SanID to 0 on rows still holding the old number.
    // With current 900 and reused 640, the rows already read 640 when notice 900 goes.
    ExecuteSQL(QStringLiteral("UPDATE LS_MobStats SET SANID = :Reused WHERE (SANID = :Current)"), {{"Reused", reused}, {"Current", current}});
    ExecuteSQL(QStringLiteral("UPDATE QV_SAN SET Cancelled = False, Status = 'O', EmailDate = NULL, JobNo = :JobNo WHERE SANID = :Reused"),
               {{"JobNo", jobNo}, {"Reused", reused}});
    DeleteSANViaFieldOrRaise(QStringLiteral("SANID"), current);
    transaction.Commit();
    // Cleared after the commit, so a second call does nothing while a failed one can be repeated.
    glsWizardData.SANID = -1;
}

void CancelSANForJobRoutine(int jobNo)
{
    if (!NoticesEnabled() || !ProgramFlags.KelmCompanyFlag)
        return;
    try {
        // The notice and its child rows stay in the tables, marked cancelled with status B, which
        // is what allows ReuseCancelledSAN to copy them later.
        ExecuteSQL(QStringLiteral("UPDATE QV_SAN SET Cancelled = True, EmailDate = NULL, Status = 'B'  WHERE JobNo = :JobNo"), {{"JobNo", jobNo}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ls_Globals.CancelSANForJob(): %1").arg(jobNo));
    }
}

void ReOpenSANForJob(int jobNo)
{
    try {
        // Re-opening gives status R, not the O of a new or re-used notice, and removes the closing
        // date.
        ExecuteSQL(QStringLiteral("UPDATE QV_SAN SET Status = 'R', CloseDate = NULL WHERE JobNo = :JobNo"), {{"JobNo", jobNo}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Re-Open SAN"));
    }
}

void SetSANDateToJobDate(int jobNo, TDateTime date)
{
    try {
        // Restricted to the current client, unlike the other updates by job here. The time of day
        // is dropped.
        ExecuteSQL(QStringLiteral("UPDATE QV_SAN SET TheDate = :TheDate WHERE (ClientID = :ClientID) AND (JobNo = :JobNo)"),
                   {{"TheDate", std::floor(double(date)), ftDateTime}, {"ClientID", CurrentClientID()}, {"JobNo", jobNo}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ls_Globals.SetSANDateToJobDate()"));
    }
}

bool DoesSANExistForJobNo(int jobNo, int& sanType)
{
    // Stays -1 unless a notice is found. A database error is shown and also answers false, so the
    // caller cannot tell it from a job without a notice.
    sanType = -1;
    if (!NoticesEnabled() || !ValidLivestockID(jobNo))
        return false;
    try {
        auto q = OpenQuery(QStringLiteral("SELECT SanType FROM QV_SAN WHERE Jobno = :JobNo"), {{"JobNo", jobNo}}, ooReRaise);
        if (q->IsEmpty())
            return false;
        sanType = Integer(q.get(), "SanType");
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ls_Globals.DoesSANExistForJobNo()"));
        return false;
    }
}

QString GetSANFieldForJob(int, const QString& column, int jobNo)
{
    // A blank column, a job without a notice and a column the view lacks all give an empty string.
    // Database errors are not caught here.
    if (column.trimmed().isEmpty())
        return QString();
    auto q = OpenQuery(QStringLiteral("SELECT * FROM QV_AllSANS WHERE Jobno = :JobNo"), {{"JobNo", jobNo}}, ooReRaise);
    if (q->IsEmpty())
        return QString();
    TField* field = q->FindField(column.trimmed());
    return field ? field->AsString() : QString();
}

// Writes the category of the mob into the given field of the job's notice and, if one was chosen,
// of that notice as well.
void SetNoticeHerd(int jobNo, int chosenSANID, const QString& field, int mobID, const QString& alsoField)
{
    const QString catID = GetMobListField(mobID, QStringLiteral("CatID"));
    SetSANFieldViaField(QStringLiteral("JobNo"), jobNo, field, catID);
    if (!IsValidID(chosenSANID))
        return;
    SetSANFieldViaField(QStringLiteral("SANID"), chosenSANID, field, catID);
    // The second field is filled on the chosen notice alone; the job's own notice keeps its value.
    if (!alsoField.isEmpty())
        SetSANFieldViaField(QStringLiteral("SANID"), chosenSANID, alsoField, catID);
}

void SetNoticeHerdFrom(int jobNo, int chosenSANID, int mobID)
{
    SetNoticeHerd(jobNo, chosenSANID, QStringLiteral("HerdIDFrom"), mobID);
}

void SetSANFieldViaField(const QString& keyField, int keyValue, const QString& fieldName, const QString& value)
{
    // Opening happens outside the try block, so a refused key field or a failed query reaches the
    // caller, while a failed write is shown here.
    auto q = OpenQuery(QStringLiteral("select * from QV_SAN where %1 = :Value").arg(NoticeKeyField(keyField)), {{"Value", keyValue}},
                       ooLive | ooReRaise);
    if (q->IsEmpty() || !q->FindField(fieldName))
        return;
    try {
        // One row is changed, the one the query opens on, even if several notices match the key.
        q->Edit();
        q->FieldByName(fieldName)->SetAsString(value);
        q->Post();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Drops the unfinished edit before the message is shown, so the dataset is not left in
        // edit state.
        q->Cancel();
        ShowDatasetError(e, q.get(), QStringLiteral("SetSANFieldViaField() - ") + fieldName);
    }
}

bool IsMobOnAgistment(int mobID)
{
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT OnAgistment FROM LS_MobsList WHERE MobID = :MobID"), {{"MobID", mobID}}, Variant());
    // An unknown mob and a null flag both count as not on agistment.
    return !VarIsNull(v) && v.toBool();
}

bool IsCategoryLinkedToAccounts(const QString& category)
{
    // No category, or "All" in any case, sets no restriction and therefore counts as linked.
    if (category.trimmed().isEmpty() || category.trimmed().compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
        return true;
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT   LS_Categories.LinkToAccounts FROM   LS_Categories WHERE   LS_Categories.Category = :Category "),
                                      {{"Category", category}}, Variant());
    return !VarIsNull(v) && v.toBool();
}

bool MakeAgistmentFarm()
{
    try {
        // Farm -10 is the fixed number that the agistment paddocks hang on. Finding it already
        // there is a success, so this can be called before each use.
        if (!VarIsNull(GetValueFromSQL(QStringLiteral("SELECT FarmID FROM Farms WHERE FarmID = -10"), {}, Variant())))
            return true;
        ExecuteSQL(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm, UserPick) VALUES (:ClientID, -10, :Farm, 1)"),
                   {{"ClientID", CurrentClientID()}, {"Farm", GetAgistmentFarmName()}});
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ls_Globals.MakeAgistmentFarm()"));
        return false;
    }
}

bool MakeAgistmentPdkUsingKelmStation(const QString& name, int& pdkID, bool showExists, int agistedToClientID)
{
    try {
        // A paddock is recognised by its name within the current client, so the same name under
        // another client does not count.
        const Variant found = GetValueFromSQL(QStringLiteral("SELECT PdkID FROM PdkStats WHERE FarmID = -10 AND ClientID = :ClientID AND Pdk = :Pdk"),
                                              {{"ClientID", CurrentClientID()}, {"Pdk", name}}, Variant());
        if (!VarIsNull(found)) {
            // An existing paddock is a success too: the caller gets its number, and showExists
            // decides just whether the user is told.
            pdkID = found.toInt();
            if (showExists)
                ShowInfoMessage(QStringLiteral("New Agistment Paddock"), QStringLiteral("Please Note"), QStringLiteral("Agistment Paddock already exists."));
            return true;
        }
        auto q = OpenQuery(QStringLiteral("SELECT * FROM PdkStats WHERE PdkID = -999"), ooLive | ooReRaise);
        const int newID = GetNextPrimaryID();
        q->Append();
        StampNewRow(q.get());
        SetInteger(q.get(), "FarmID", -10);
        SetInteger(q.get(), "PdkID", newID);
        SetText(q.get(), "Pdk", name);
        SetFlag(q.get(), "IsCurrent", true);
        SetFlag(q.get(), "HasADG", true);
        SetDate(q.get(), "LifeBegin", std::floor(double(Date())));
        // Each of the four areas starts at 1.
        for (const char* area : {"Size", "AArea", "SeedArea", "DSEArea"})
            SetNumber(q.get(), area, 1);
        // -1 stands for no client, and the field is then left unset.
        if (agistedToClientID != -1)
            SetInteger(q.get(), "AgistedToClientID", agistedToClientID);
        q->Post();
        // Handed out after the post, so a failed insert leaves the caller's value unchanged.
        pdkID = newID;
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("ls_Globals.MakeAgistmentPdkUsingKelmStation()"));
        return false;
    }
}

namespace {

// Deletes the notices of the jobs the query (its first column) finds, each by job.
void DeleteNoticesOfJobs(const QString& sql, const TSQLParams& params)
{
    // The job numbers are gathered before the first deletion, because deleting notices changes the
    // very tables the query joins.
    QList<int> jobs;
    auto q = OpenQuery(sql, params, ooReRaise);
    // The column is read by name, so the query passed in has to return one called JobNo.
    for (q->First(); !q->Eof(); q->Next())
        jobs << Integer(q.get(), "JobNo");
    // Deletion is not forced, so nothing goes while the wizard is editing. Each job has its own
    // transaction, and a failure on one is shown before the next is tried.
    for (int job : jobs)
        DeleteSANViaFieldRoutine(false, QStringLiteral("jobno"), job);
}

} // namespace

void DeleteSANsForAgistmentPaddocks(int pdkID)
{
    try {
        QString sql = QStringLiteral("SELECT LS_MobStats.JobNo, LS_MobStats.SupplierID FROM (LS_MobStats INNER JOIN QV_SAN ON LS_MobStats.JobNo = QV_SAN.JobNo) "
                                     "INNER JOIN PdkStats ON LS_MobStats.SupplierID = PdkStats.PdkID WHERE (Pdkstats.FarmID = -10) ");
        TSQLParams params;
        // 0 takes in every paddock of farm -10; any other number limits the search to that
        // supplier paddock.
        if (pdkID != 0) {
            sql += QStringLiteral(" and (supplierid = :PdkID) ");
            params.push_back({"PdkID", pdkID});
        }
        // The grouping must follow the optional paddock condition. It reduces several mob rows of
        // one job and supplier to a single entry.
        DeleteNoticesOfJobs(sql + QStringLiteral(" GROUP BY LS_MobStats.JobNo, LS_MobStats.SupplierID "), params);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Delete \"SAN\" For Livestock Paddocks"));
    }
}

void DeleteSANsForMob(int mobID)
{
    // Here 0 means no mob and deletes nothing, unlike the paddock routine, where 0 stands for all.
    if (mobID == 0)
        return;
    try {
        // Notices are deleted by job, so where a job has rows for other mobs too, those lose their
        // notice link as well.
        DeleteNoticesOfJobs(QStringLiteral("SELECT LS_MobStats.JobNo,LS_MobStats.MobID FROM (LS_MobStats INNER JOIN QV_SAN ON LS_MobStats.JobNo = "
                                           "QV_SAN.JobNo) WHERE (mobid = :MobID)  GROUP BY LS_MobStats.JobNo,LS_MobStats.MobID "),
                            {{"MobID", mobID}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Delete \"SAN\" For Mob Id"));
    }
}

bool CanEditLivestockJob(int, int, TDateTime)
{
    return true;
}

bool CanDeleteLivestockJob(int)
{
    return true;
}

bool CanEditSANForJob(int)
{
    return true;
}

int GetCurrentStationID()
{
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT StationID FROM QV_Stations WHERE CurrentStation <> 0"), {}, Variant());
    // Without a station marked as current the number is 99.
    return VarIsNull(v) ? 99 : v.toInt();
}
