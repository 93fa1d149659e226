/*
 * Upper-cases the code and matches it whole, so one with stray spaces gets the same null text as
 * an unknown one.
 */
#include "Shared/CropAreas/HarvestUse.h"

QString GetHarvestUseText(const QString& Code)
{
    const QString code = Code.toUpper();
    if (code == QLatin1String("C"))
        return QStringLiteral("Sold Commercially");
    if (code == QLatin1String("F"))
        return QStringLiteral("On Farm Stock Feed");
    if (code == QLatin1String("S"))
        return QStringLiteral("On Farm Crop Seed");
    return QString();
}
