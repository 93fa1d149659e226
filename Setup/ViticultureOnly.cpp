/*
 * Keeps a viticulture-only dataset in order around one master crop, CropID -999, whose settings
 * are copied to the grape varieties. VitiEvaluateCurrentDataset drives it: it stores the mode,
 * loads the master crop's name, writes the crop's record, adds the fixed monitoring items and
 * marks the dataset as promoted. The initialiser at the end installs that run and the copy routine
 * as hooks, so other code reaches them without calling this code directly. MasterCropName and the
 * program's viticulture-only flag are the shared state; the flag must be set first, because MayAct
 * tests it.
 */
#include "Setup/ViticultureOnly.h"

#include "Setup/CropRecs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Forms.h"

namespace {

// One value for the whole process, not one for each dataset. VitiEvaluateCurrentDataset loads it
// from the configuration, and VitiEnsureMasterCrop may replace it.
QString MasterCropName = QStringLiteral("Grapes");

// A monitoring item that must exist under a set ItemID. EarlierName is the name under which a
// stored item is looked up once to be renamed to Item.
struct TFixedItem {
    int ID;
    const char* Item;
    const char* ShortName;
    const char* EarlierName;
};
// Where both names are equal, as for Bunch Weight, the renaming step has nothing to do. The IDs
// end up in stored records, so changing one here would part those records from their item.
const TFixedItem FixedItems[] = {
    {-100, "Bunch Number per Vine", "BNV", "Bunch Count per Vine"},
    {-101, "Bunch Weight", "BWE", "Bunch Weight"},
    {-102, "Target Bud Number", "TBN", "Target Bud Count"},
    {-103, "Actual Bud Number", "ABN", "Actual Bud Count"},
};

void ShowVitiError(const QString& routine, const QString& message)
{
    ShowInfoMessage(Application->Title(), QStringLiteral("Error"), routine + QStringLiteral("\n\n") + message, 1);
}

// The operations act only in the viticulture-only mode for an administrator.
bool MayAct()
{
    return ProgramFlags.ViticultureOnlyFlag && IsAdminUser();
}

// The master crop is left out although it carries the Viticulture mark too. Otherwise
// VitiEnsureMasterCrop would find the master's own name among the varieties and take it for a
// clash.
const QString GrapeVarietiesSQL = QStringLiteral(
    "SELECT * FROM CropNames WHERE CropID <> -999 AND NOT (Viticulture IS NULL) AND Viticulture <> 0");

} // namespace

// This is also the default list of CopyCropConfigurationItems, which filters by CropID and clears
// URI, so a table added here needs both columns.
QStringList VitiConfigurationTables()
{
    return {QStringLiteral("growthstages"), QStringLiteral("cmonitems"), QStringLiteral("harvmonsel"),
            QStringLiteral("pestlist"), QStringLiteral("harvestclasses"), QStringLiteral("cropnutrremoved")};
}

QString VitiMasterCropName()
{
    return MasterCropName;
}

// Changes the name in memory only. The crop record takes it up at the next VitiEnsureMasterCrop,
// unless that settles on another name.
void SetVitiMasterCropName(const QString& name)
{
    MasterCropName = name;
}

// Updates the first matching row or appends one. The clientID serves only to find the row: it is
// saved under SharedConfigClientID and without a user name. A failure is shown to the user and
// returned as false.
bool VitiSetConfigFlag(const QString& name, bool value, int clientID)
{
    try {
        auto q = OpenQuery(ViticultureConfigSQL(name, clientID), ooLive | ooReRaise);
        if (q->IsEmpty()) {
            q->Append();
            q->FieldByName("Domain")->SetAsString(name);
        } else {
            q->First();
            q->Edit();
        }
        q->FieldByName("ClientID")->SetAsInteger(SharedConfigClientID);
        q->FieldByName("UserName")->Clear();
        q->FieldByName("Value1")->SetAsString(value ? QStringLiteral("1") : QStringLiteral("0"));
        q->Post();
        // Turning VitOnly on switches the Viticulture system setting off; turning VitOnly off
        // leaves that setting alone.
        if (value && name.compare(QStringLiteral("VitOnly"), Qt::CaseInsensitive) == 0)
            SetConfigBoolean(clSystem, QStringLiteral("Viticulture"), false);
        return true;
    } catch (const std::exception& e) {
        ShowVitiError(QStringLiteral("ViticultureOnly.VitiSetConfigFlag()"), Quote(name) + QStringLiteral("\n\n") + ErrorMessage(e));
        return false;
    }
}

// Settles a name that no variety uses, then creates or updates the master record. There is no
// handler here, so a database error reaches the caller.
void VitiEnsureMasterCrop()
{
    if (!MayAct())
        return;
    const QString grapes = QStringLiteral("Grapes");
    {
        auto varieties = OpenQuery(GrapeVarietiesSQL, ooReRaise);
        bool masterNameUsed = false, grapesUsed = false;
        for (varieties->First(); !varieties->Eof(); varieties->Next()) {
            const QString n = varieties->FieldByName("CropName")->AsString().trimmed();
            masterNameUsed = masterNameUsed || n.compare(MasterCropName, Qt::CaseInsensitive) == 0;
            grapesUsed = grapesUsed || n.compare(grapes, Qt::CaseInsensitive) == 0;
        }
        // With the master called Grapes and a variety "grapes", the master becomes KWD_Grapes. On
        // the next run that name is free but Grapes is still taken, so neither branch applies and
        // the name stays. Once no variety is called Grapes, the master gets that name back.
        if (masterNameUsed) {
            MasterCropName = QStringLiteral("KWD_") + grapes;
            SetConfigString(clAllClients, QStringLiteral("VitOnlyMasterCrop"), MasterCropName);
        } else if (!grapesUsed) {
            MasterCropName = grapes;
            SetConfigString(clAllClients, QStringLiteral("VitOnlyMasterCrop"), MasterCropName);
        }
    }
    auto master = OpenQuery(QStringLiteral("SELECT * FROM CropNames WHERE CropID = -999"), ooLive | ooReRaise);
    if (master->IsEmpty())
        master->Append();
    else
        master->Edit();
    const int area = GlobalAreaUnitID();
    // The query above looks for the literal -999 while the record is saved with MasterCropID; the
    // two must agree, or the next run would not find the record. The fields below are rewritten on
    // each run, so other values entered for them do not last.
    master->FieldByName("CropID")->SetAsInteger(MasterCropID);
    master->FieldByName("CropName")->SetAsString(MasterCropName);
    master->FieldByName("CropType")->SetAsString(QStringLiteral("Vine"));
    master->FieldByName("ShortName")->SetAsString(QStringLiteral("GRP"));
    master->FieldByName("HarvestUnit")->SetAsInteger(DefaultHarvestUnit());
    master->FieldByName("PlantUnits")->SetAsInteger(18);
    master->FieldByName("HarvestUnitPer")->SetAsInteger(area);
    master->FieldByName("PlantUnitsPer")->SetAsInteger(area);
    master->FieldByName("Viticulture")->SetAsBoolean(true);
    master->Post();
}

// Works in three steps: rename items stored under earlier names, give the fixed items their IDs,
// and list them for the master crop. Each step skips what is already in place, so repeated runs
// add nothing twice.
bool VitiAddHardwiredCMonItems()
{
    if (!MayAct())
        return false;
    const QString routine = QStringLiteral("ViticultureOnly.VitiAddHardwiredCMonItems()");
    try {
        const QString itemsSQL = QStringLiteral("SELECT * FROM CMonItemsMaster");
        auto items = OpenQuery(itemsSQL, ooLive | ooReRaise);
        // The renaming is done once per configuration and must precede the ID step, which searches
        // by the current name: an item still called "Bunch Count per Vine" would be missed there
        // and a second one appended.
        if (!GetConfigBoolean(clAllClients, QStringLiteral("VitiOnlyCmonFix1"), false)) {
            for (const TFixedItem& f : FixedItems) {
                const QString name = QString::fromLatin1(f.Item);
                if (items->Locate(QStringLiteral("Item"), name, loCaseInsensitive))
                    continue;
                if (items->Locate(QStringLiteral("Item"), QString::fromLatin1(f.EarlierName), loCaseInsensitive)) {
                    items->Edit();
                    items->FieldByName("Item")->SetAsString(name);
                    items->FieldByName("ShortName")->SetAsString(QString::fromLatin1(f.ShortName));
                    items->Post();
                }
            }
            SetConfigBoolean(clAllClients, QStringLiteral("VitiOnlyCmonFix1"), true);
            items = OpenQuery(itemsSQL, ooLive | ooReRaise);
        }
        for (const TFixedItem& f : FixedItems) {
            if (items->Locate(QStringLiteral("ItemID"), f.ID))
                continue;
            const QString name = QString::fromLatin1(f.Item);
            // An item stored under another ID is moved, not added again. If Bunch Weight had
            // ItemID 57, then 57 becomes -101 as ItemID and as ProblemID, and as ConID in
            // PdkYearRecDet, so that records pointing to the item follow it.
            if (items->Locate(QStringLiteral("Item"), name, loCaseInsensitive)) {
                const int oldID = items->FieldByName("ItemID")->AsInteger();
                const QString fixed = QString::number(f.ID), old = QString::number(oldID);
                SQLOperateOnAll(QStringLiteral("UPDATE"), QStringLiteral("SET [ItemID] = ") + fixed + QStringLiteral(" WHERE (ItemID = ") + old + QStringLiteral(") "),
                                false, false, routine, nullptr, true, {}, {QStringLiteral("ItemID")});
                SQLOperateOnAll(QStringLiteral("UPDATE"), QStringLiteral("SET [ProblemID] = ") + fixed + QStringLiteral(" WHERE (ProblemID = ") + old + QStringLiteral(") "),
                                false, false, routine, nullptr, true, {}, {QStringLiteral("ProblemID")});
                ExecuteSQL(QStringLiteral("UPDATE PdkYearRecDet SET ConID = ") + fixed + QStringLiteral(" WHERE (ConID = ") + old + QStringLiteral(")"));
            } else {
                items->Append();
                items->FieldByName("ItemID")->SetAsInteger(f.ID);
                items->FieldByName("Item")->SetAsString(name);
                items->FieldByName("ShortName")->SetAsString(QString::fromLatin1(f.ShortName));
                items->Post();
            }
            // The statements above change the table behind the open query, so it is opened again
            // before the next item is looked up.
            items = OpenQuery(itemsSQL, ooLive | ooReRaise);
        }
        auto crop = OpenQuery(QStringLiteral("SELECT * FROM CMonItems WHERE CropID = -999"), ooLive | ooReRaise);
        bool appended = false;
        for (const TFixedItem& f : FixedItems) {
            if (crop->Locate(QStringLiteral("ItemID"), f.ID))
                continue;
            crop->Append();
            crop->FieldByName("CropID")->SetAsInteger(MasterCropID);
            crop->FieldByName("ItemID")->SetAsInteger(f.ID);
            crop->Post();
            appended = true;
        }
        // The varieties are rewritten only when the master crop gained an item. With options 0, a
        // dataset not yet promoted is left alone and the copy still reports true.
        return appended ? VitiUpdateCropConfigurationItems({QStringLiteral("cmonitems")}, 0) : true;
    } catch (const std::exception& e) {
        ShowVitiError(routine, ErrorMessage(e));
        return false;
    }
}

bool VitiUpdateGrowingSeasonDataForVitiVariety()
{
    if (!MayAct())
        return false;
    try {
        // The master query selects just these fields, which limits what the record copy can carry
        // over: a variety keeps its own CropID and name. The month is padded to two digits, so 3
        // gives PercRain03.
        QStringList fields{QStringLiteral("CropEndMonth"), QStringLiteral("PotentialYieldGS")};
        for (int m = 1; m <= 12; ++m)
            fields << QStringLiteral("PercRain%1").arg(m, 2, 10, QLatin1Char('0'));
        fields << QStringLiteral("LossToRunoff");
        auto master = OpenQuery(QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM CropNames WHERE CropID = -999"), ooReRaise);
        if (master->IsEmpty())
            return false;
        auto varieties = OpenQuery(GrapeVarietiesSQL, ooLive | ooReRaise);
        for (varieties->First(); !varieties->Eof(); varieties->Next()) {
            varieties->Edit();
            CopyRecordValues(master.get(), varieties.get(), QString());
            varieties->Post();
        }
        return true;
    } catch (const std::exception& e) {
        ShowVitiError(QStringLiteral("ViticultureOnly.VitiUpdateGrowingSeasonDataForVitiVariety()"), ErrorMessage(e));
        return false;
    }
}

// Sets the flag that CopyCropConfigurationItems asks for before it replaces the varieties' rows; a
// flag already set is not written again.
void VitiAutoPromoteCurrentDataset()
{
    if (MayAct() && !VitiGetConfigFlag(QStringLiteral("VitOnlyPromoted"), -1))
        VitiSetConfigFlag(QStringLiteral("VitOnlyPromoted"), true, -1);
}

void VitiEvaluateCurrentDataset()
{
    const bool mode = IsViticultureOnly(CurrentClientID());
    // A session that may not write (a reporter, a read-only session) takes the dataset as it is.
    if (!SessionMayWrite()) {
        // The name is still loaded, because VitiMasterCropName serves it to readers as well, but
        // nothing is stored.
        if (mode)
            MasterCropName = GetConfigString(clSystem, QStringLiteral("VitOnlyMasterCrop"), QStringLiteral("Grapes"));
        return;
    }
    VitiSetConfigFlag(QStringLiteral("VitOnly"), mode, -1);
    if (!mode)
        return;
    MasterCropName = GetConfigString(clSystem, QStringLiteral("VitOnlyMasterCrop"), QStringLiteral("Grapes"));
    // Writing the name back stores the default when the setting was missing.
    SetConfigString(clSystem, QStringLiteral("VitOnlyMasterCrop"), MasterCropName);
    // The crop comes before its items, which are rows under its CropID. Promotion comes last, so
    // items added on a dataset's first run do not yet replace the varieties' own rows.
    VitiEnsureMasterCrop();
    VitiAddHardwiredCMonItems();
    VitiAutoPromoteCurrentDataset();
}

namespace {

// The copy of the master crop's configuration tables to every grape variety (installed as
// VitiUpdateCropConfigurationItems). Each variety's rows are deleted and the master's inserted in
// their place, in one transaction (the caller's when one is open), so that a failure leaves every
// variety as it was.
bool CopyCropConfigurationItems(const QStringList& tables, int options)
{
    if (!MayAct())
        return false;
    const QStringList list = tables.isEmpty() ? VitiConfigurationTables() : tables;
    if (list.isEmpty())
        return true;
    // An unpromoted dataset counts as success with nothing to do, unless vcForceUnpromoted is
    // given.
    if (!VitiGetConfigFlag(QStringLiteral("VitOnlyPromoted"), -1) && !(options & vcForceUnpromoted))
        return true;
    try {
        // The IDs are collected first and the query is released before the transaction starts.
        QList<int> varieties;
        {
            auto q = OpenQuery(QStringLiteral("SELECT DISTINCT CropID FROM CropNames WHERE CropID > 0 AND CropID <> -999 AND "
                                              "NOT (Viticulture IS NULL) AND Viticulture <> 0"),
                               ooReRaise);
            for (q->First(); !q->Eof(); q->Next())
                varieties << q->FieldByName("CropID")->AsInteger();
        }
        TTransactionScope transaction(CurrentDatabase(), StartWriteTransaction(CurrentDatabase()));
        for (const QString& table : list) {
            // The old rows of all varieties go first. A master with 10 rows and 3 varieties then
            // gives 30 new rows, and a master without rows leaves the varieties with none in this
            // table.
            for (int id : varieties)
                ExecuteSQL(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE (CropID = :CropID)"), {{"CropID", id}});
            auto master = OpenQuery(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE CropID = -999"), ooReRaise);
            auto target = OpenQuery(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE CropID = -1000"), ooLive | ooReRaise);
            for (master->First(); !master->Eof(); master->Next())
                for (int id : varieties) {
                    target->Append();
                    // The copy brings the master's CropID and URI along, so both must be set after
                    // it: the row then belongs to the variety and does not share the master's URI.
                    CopyRecordValues(master.get(), target.get(), QString());
                    target->FieldByName("CropID")->SetAsInteger(id);
                    target->FieldByName("URI")->Clear();
                    target->Post();
                    transaction.CheckOpen();
                }
        }
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        // An abort passes on to the caller without a message; this handler has to stand before the
        // general one, which would report it as an error.
        throw;
    } catch (const std::exception& e) {
        ShowVitiError(QStringLiteral("ViticultureOnly.VitiUpdateCropConfigurationItems()"), ErrorMessage(e));
        return false;
    }
}

// The options pass settles the mode of the dataset it applies the options to; the libraries below
// reach the configuration copy through their hook.
const bool ViticultureModeRegistered = [] {
    // Runs while the program's static objects are initialised; the constant exists only for that
    // effect. The flag is set before the evaluation because the steps ask MayAct, which would
    // otherwise judge by the previous dataset's mode.
    ViticultureModeEvaluation = [] {
        ProgramFlags.ViticultureOnlyFlag = IsViticultureOnly(CurrentClientID());
        VitiEvaluateCurrentDataset();
    };
    SetViticultureHooks({CopyCropConfigurationItems, MayAct});
    return true;
}();

} // namespace
