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
        bool Logged;
        bool MergeKey;
    };
    static const TTableDef tables[] = {
        {"ChemRecs", "ChemRecs", true, false},
        {"ChemMixes", "ChemMixes", true, false},
        {"FertMixes", "FertMixes", true, false},
        {"CropRecs", "CropRecs", true, false},
        {"CmonRecs", "CMonRecs", true, false},
        {"HarvRecs", "HarvRecs", true, false},
        {"HarvRecsMon", "HarvRecsMon", true, false},
        {"SundRecs", "SundRecs", true, false},
        {"FertRecs", "FertRecs", true, false},
        {"HarvRecsOther", "HarvRecsOther", true, false},
        {"IrriRecs", "IrriRecs", true, false},
        {"MachMixes", "MachMixes", true, false},
        {"MachRecs", "MachRecs", true, false},
        {"ManuRecs", "ManuRecs", true, false},
        {"VetMixes", "LS_VetMixes", true, true},
        {"SuppFeedMixes", "LS_SuppFeedMixes", true, true},
        {"PerennialCrops", "PerennialCrops", true, true},
        {"FPYStats", "FPYStats", true, false},
        {"CropMixes", "CropMixes", true, false},
        {"CmonMixes", "CmonMixes", true, false},
        {"PastureRecsDet", "PastureRecsDet", false, false},
        {"PastureRecs", "PastureRecs", false, false},
        {"QV_SANOtherChargesMixes", "QV_SANOtherChargesMixes", true, false},
        {"QV_TransportMixes", "QV_TransportMixes", true, false},
        {"LS_BirthsMixes", "LS_BirthsMixes", true, false},
        {"DiseaseAssessmentRecs", "DiseaseAssessmentRecs", true, false},
    };
    for (const TTableDef& def : tables) {
        const QString name = QString::fromLatin1(def.Name);
        TkxTable* t = AddTable(name, QString::fromLatin1(def.Table), true,
                               name == QLatin1String("FPYStats") ? QStringLiteral("pk_FPYStats") : QString(),
                               name == QLatin1String("PerennialCrops") ? QStringLiteral("PdkID") : QString());
        KeepToCurrentClient(t);
        if (def.Logged)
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
