#include "Shared/db/dbDirect.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"

TDirect* Direct()
{
    return dynamic_cast<TDirect*>(GlobalDataModule(QStringLiteral("TDirect")));
}

namespace {

// How a table reaches the edit/delete log: the log's events on insert, edit and post; the
// sundries' on edit (before and after) and post only; the pasture monitoring tables not at all.
enum TLogEvents { leEditLog, leSundries, leNone };
struct TTableDef {
    const char* Name;
    const char* Table;
    TLogEvents Log;
    bool MergeKey;
};
const TTableDef DirectTables[] = {
        {"ChemRecs", "ChemRecs", leEditLog, false},
        {"ChemMixes", "ChemMixes", leEditLog, false},
        {"FertMixes", "FertMixes", leEditLog, false},
        {"CropRecs", "CropRecs", leEditLog, false},
        {"CmonRecs", "CMonRecs", leEditLog, false},
        {"HarvRecs", "HarvRecs", leEditLog, false},
        {"HarvRecsMon", "HarvRecsMon", leEditLog, false},
        {"SundRecs", "SundRecs", leSundries, false},
        {"FertRecs", "FertRecs", leEditLog, false},
        {"HarvRecsOther", "HarvRecsOther", leEditLog, false},
        {"IrriRecs", "IrriRecs", leEditLog, false},
        {"MachMixes", "MachMixes", leEditLog, false},
        {"MachRecs", "MachRecs", leEditLog, false},
        {"ManuRecs", "ManuRecs", leEditLog, false},
        {"VetMixes", "LS_VetMixes", leEditLog, true},
        {"SuppFeedMixes", "LS_SuppFeedMixes", leEditLog, true},
        {"PerennialCrops", "PerennialCrops", leEditLog, true},
        {"FPYStats", "FPYStats", leEditLog, false},
        {"CropMixes", "CropMixes", leEditLog, false},
        {"CmonMixes", "CmonMixes", leEditLog, false},
        {"PastureRecsDet", "PastureRecsDet", leNone, false},
        {"PastureRecs", "PastureRecs", leNone, false},
        {"QV_SANOtherChargesMixes", "QV_SANOtherChargesMixes", leEditLog, false},
        {"QV_TransportMixes", "QV_TransportMixes", leEditLog, false},
        {"LS_BirthsMixes", "LS_BirthsMixes", leEditLog, false},
        {"DiseaseAssessmentRecs", "DiseaseAssessmentRecs", leEditLog, false},
};

const TTableDef* FindDirectTable(const QString& name)
{
    for (const TTableDef& def : DirectTables)
        if (name.compare(QLatin1String(def.Name), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String(def.Table), Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

// The table's events on a dataset of its rows: its edits and deletes reach the edit/delete log under
// the table's name (a query names no table of its own) and a new row gets its merge key.
void SetTableEvents(TDataSet* ds, const TTableDef& def)
{
    if (def.Log != leNone) {
        const QString table = QString::fromLatin1(def.Table);
        const auto beforeEdit = [table](TDataSet* d) { GetEditOrDelete()->BeforeEdit(d, table); };
        if (def.Log == leEditLog)
            ds->AfterInsert = beforeEdit;
        else
            ds->AfterEdit = beforeEdit;
        ds->BeforeEdit = beforeEdit;
        ds->BeforePost = [table](TDataSet* d) {
            const TDataSetState state = d->State();
            if (state == dsEdit || state == dsInsert || state == dsSetKey)
                GetEditOrDelete()->BeforePost(d, table);
        };
        // A deleted record is logged, an edit given up forgotten.
        ds->BeforeDelete = [table](TDataSet* d) { GetEditOrDelete()->LogDelete(d, table); };
        ds->AfterCancel = [](TDataSet* d) { GetEditOrDelete()->ForgetEdit(d); };
    }
    if (def.MergeKey)
        ds->OnNewRecord = [](TDataSet* d) { d->FieldByName("MergeJobNo")->SetAsInteger(GetNextPrimaryID()); };
}

} // namespace

TDirect::TDirect(TComponent* owner)
    : TDataModule(owner, QStringLiteral("TDirect"))
{
    for (const TTableDef& def : DirectTables) {
        const QString name = QString::fromLatin1(def.Name);
        TkxTable* t = AddTable(name, QString::fromLatin1(def.Table), true,
                               name == QLatin1String("FPYStats") ? QStringLiteral("pk_FPYStats") : QString(),
                               name == QLatin1String("PerennialCrops") ? QStringLiteral("PdkID") : QString());
        KeepToCurrentClient(t);
        SetTableEvents(t, def);
    }
}

std::unique_ptr<TkxQuery> OpenDirectRows(const QString& name, const QString& condition, const TSQLParams& params)
{
    const TTableDef* def = FindDirectTable(name);
    if (!def)
        throw Exception(QStringLiteral("No table %1 is written record by record").arg(name));
    const QString where = condition.isEmpty() ? QStringLiteral("AutoRecID = -999") : condition;
    std::unique_ptr<TkxQuery> rows =
        OpenQuery(QStringLiteral("SELECT * FROM [%1] WHERE (%2)").arg(QLatin1String(def->Table), where), params, ooLive | ooReRaise);
    SetTableEvents(rows.get(), *def);
    return rows;
}

void CloseDirectDatasets()
{
    if (TDirect* direct = Direct())
        direct->CloseDataSets();
}
