#include "Shared/Shell/NotImplemented.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Vcl/Forms.h"

void ShowNotImplemented()
{
    ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"), QStringLiteral("Function has not been implemented yet."),
                    5, 2);
}

void GetValueFromCroppingRecs(const QString&, int, const QString&, Variant& result, const Variant& defaultValue, int,
                              const QString&)
{
    ShowNotImplemented();
    result = defaultValue;
}

TDateTime GetTodayDate()
{
    ShowNotImplemented();
    return Date();
}

QString MakeClientWhereWithOverheads(int ClientID, const QString& Table)
{
    ShowNotImplemented();
    const int id = ClientID > 0 ? ClientID : CurrentClientID();
    return QStringLiteral(" (%1.ClientID = %2) ").arg(Table).arg(id);
}
