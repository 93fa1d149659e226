#include "Shared/db/dbDirect.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/GlobalModules.h"
#include "src/Platform/Data/Fields.h"

TDirect* Direct()
{
    return dynamic_cast<TDirect*>(GlobalDataModule(QStringLiteral("TDirect")));
}

TDirect::TDirect(TComponent* owner)
    : TDataModule(owner, QStringLiteral("TDirect"))
{
    // How a table reaches the edit/delete log: the log's events on insert, edit and post; the
    // sundries' on edit (before and after) and post only; the pasture monitoring tables not at all.
    enum TLogEvents { leEditLog, leSundries, leNone };
    struct TTableDef {
        const char* Name;
        const char* Table;
        TLogEvents Log;
        bool MergeKey;
    };
    static const TTableDef tables[] = {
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
    for (const TTableDef& def : tables) {
        const QString name = QString::fromLatin1(def.Name);
        TkxTable* t = AddTable(name, QString::fromLatin1(def.Table), true,
                               name == QLatin1String("FPYStats") ? QStringLiteral("pk_FPYStats") : QString(),
                               name == QLatin1String("PerennialCrops") ? QStringLiteral("PdkID") : QString());
        KeepToCurrentClient(t);
        if (def.Log != leNone) {
            if (def.Log == leEditLog)
                t->AfterInsert = DataSetBeforeEdit;
            else
                t->AfterEdit = DataSetBeforeEdit;
            t->BeforeEdit = DataSetBeforeEdit;
            t->BeforePost = DataSetBeforePost;
            // A deleted record is logged, an edit given up forgotten.
            t->BeforeDelete = [](TDataSet* ds) { GetEditOrDelete()->LogDelete(ds, QString()); };
            t->AfterCancel = [](TDataSet* ds) { GetEditOrDelete()->ForgetEdit(ds); };
        }
        if (def.MergeKey)
            t->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("MergeJobNo")->SetAsInteger(GetNextPrimaryID()); };
    }
}

void TDirect::DataSetBeforeEdit(TDataSet* dataSet)
{
    GetEditOrDelete()->BeforeEdit(dataSet, QString());
}

void TDirect::DataSetBeforePost(TDataSet* dataSet)
{
    const TDataSetState state = dataSet->State();
    if (state == dsEdit || state == dsInsert || state == dsSetKey)
        GetEditOrDelete()->BeforePost(dataSet, QString());
}

void CloseDirectDatasets()
{
    if (TDirect* direct = Direct())
        direct->CloseDataSets();
}
