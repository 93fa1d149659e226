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
    struct TTableDef {
        const char* Name;
        const char* Table;
        bool MergeKey;
    };
    static const TTableDef tables[] = {
        {"ChemRecs", "ChemRecs", false},
        {"ChemMixes", "ChemMixes", false},
        {"FertMixes", "FertMixes", false},
        {"CropRecs", "CropRecs", false},
        {"CmonRecs", "CMonRecs", false},
        {"HarvRecs", "HarvRecs", false},
        {"HarvRecsMon", "HarvRecsMon", false},
        {"SundRecs", "SundRecs", false},
        {"FertRecs", "FertRecs", false},
        {"HarvRecsOther", "HarvRecsOther", false},
        {"IrriRecs", "IrriRecs", false},
        {"MachMixes", "MachMixes", false},
        {"MachRecs", "MachRecs", false},
        {"ManuRecs", "ManuRecs", false},
        {"VetMixes", "LS_VetMixes", true},
        {"SuppFeedMixes", "LS_SuppFeedMixes", true},
        {"PerennialCrops", "PerennialCrops", true},
        {"FPYStats", "FPYStats", false},
        {"CropMixes", "CropMixes", false},
        {"CmonMixes", "CmonMixes", false},
        {"PastureRecsDet", "PastureRecsDet", false},
        {"PastureRecs", "PastureRecs", false},
        {"QV_SANOtherChargesMixes", "QV_SANOtherChargesMixes", false},
        {"QV_TransportMixes", "QV_TransportMixes", false},
        {"LS_BirthsMixes", "LS_BirthsMixes", false},
        {"DiseaseAssessmentRecs", "DiseaseAssessmentRecs", false},
    };
    for (const TTableDef& def : tables) {
        const QString name = QString::fromLatin1(def.Name);
        TkxTable* t = AddTable(name, QString::fromLatin1(def.Table), true,
                               name == QLatin1String("FPYStats") ? QStringLiteral("pk_FPYStats") : QString(),
                               name == QLatin1String("PerennialCrops") ? QStringLiteral("PdkID") : QString());
        KeepToCurrentClient(t);
        // Edits of every record table reach the edit/delete log.
        AttachEditDeleteLog(t, t->TableName());
        if (def.MergeKey)
            t->OnNewRecord = [](TDataSet* ds) { ds->FieldByName("MergeJobNo")->SetAsInteger(GetNextPrimaryID()); };
    }
}

void CloseDirectDatasets()
{
    if (TDirect* direct = Direct())
        direct->CloseDataSets();
}
