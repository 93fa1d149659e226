#include "Shared/db/dbListsLookups.h"

#include "Shared/db/dbUtil.h"

bool HasCottonCrops()
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropNames WHERE (CropType LIKE ") + QuoteText(QStringLiteral("Cotton"))
                             + QStringLiteral(")"))
           > 0;
}
