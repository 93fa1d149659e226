#include "Shared/Shell/ProgramOptions.h"

#include "Shared/Shell/Country.h"
#include "src/Db/ConfigFiler.h"

bool ShowPdkNumbers = false;
bool ProjectCodeModeFlag = false;

namespace {
QString& AreaUnitShortName()
{
    static QString name;
    return name;
}
} // namespace

bool GeneralOverheads()
{
    return GetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false);
}

QString GeneralOverheadsCaption()
{
    return GetConfigString(clSystem, QStringLiteral("GeneralOverheadsDefaultName"), QStringLiteral("General Overheads"));
}

bool WoolSystem()
{
    return GetConfigBoolean(clDataset, QStringLiteral("WoolSystem"), true);
}

bool MetricFlag()
{
    const TCountry* country = CurrentCountry();
    return !(country && country->IsCountry(3));
}

int LSSANStart()
{
    return GetConfigInteger(clSystem, QStringLiteral("LSSANStart"), 1);
}

QString AreaUnitShort()
{
    return AreaUnitShortName();
}

void SetAreaUnitShort(const QString& shortName)
{
    AreaUnitShortName() = shortName;
}
