#include "Shared/db/dbModuleSQL.h"

QString NestedJoins(const QString& table, const QStringList& joins)
{
    QString from = table;
    for (int i = 0; i < joins.size(); ++i)
        from = (i + 1 < joins.size() ? QStringLiteral("(") : QString()) + from + QLatin1Char(' ') + joins[i]
             + (i + 1 < joins.size() ? QStringLiteral(")") : QString());
    return from;
}

QStringList ConsumableJoins(const QString& table, const QString& purchaseUnitColumn)
{
    return {QStringLiteral("LEFT JOIN Consumables ON %1.ConID = Consumables.ConID").arg(table),
            QStringLiteral("LEFT JOIN Units ON Consumables.ApplUnits = Units.UnitID"),
            QStringLiteral("LEFT JOIN Units AS Units_1 ON Consumables.%1 = Units_1.UnitID").arg(purchaseUnitColumn)};
}
