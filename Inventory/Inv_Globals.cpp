// The inventory rules of batch-number and storage-location tracking.

#include "Inventory/Inv_Globals.h"

#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"

bool IsBatchNumberMandatory(int area, const QString& chemType)
{
    if (EditionFlags.CropDiaryEdition)
        return false;
    TInventoryBatchNoTracking& tracking = InvBatchNoTracking();
    if (!tracking.IsMandatory())
        return false;
    switch (area) {
    case itaFertiliser:
        return tracking.Fertilisers.IsMandatory();
    case itaChemical: {
        const TMandatoryTracking* type = chemType.trimmed().isEmpty() ? nullptr : tracking.Chemicals.ForType(chemType.trimmed());
        return type && type->IsMandatory();
    }
    case itaSundry:
        return tracking.Sundries.IsMandatory();
    case itaVetTreatment:
        return tracking.VetTreatments.IsMandatory();
    case itaSuppFeed:
        return tracking.SupplementaryFeeds.IsMandatory();
    case itaCropSeed:
        return tracking.CropSeeds.IsMandatory();
    default:
        return false;
    }
}

bool IsBatchOrLocationRequired(int area, const QString& chemType)
{
    if (EditionFlags.CropDiaryEdition)
        return false;
    return IsBatchNumberMandatory(area, chemType) || ProgramOptions.InvLocationTracking;
}
