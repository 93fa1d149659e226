/*
 * Assembles FROM clauses as text: one function brackets a chain of joins, the other supplies a
 * chain for consumables that can be passed to it.
 */
#include "Shared/db/dbModuleSQL.h"

#include <algorithm>

QString NestedJoins(const QString& table, const QStringList& joins)
{
    // "((t j1) j2) j3": one opening parenthesis for every join but the last, then each join closing one.
    const qsizetype n = joins.size();
    // The max keeps an empty join list from counting as -1; three joins need two bracket pairs, so
    // 4 characters.
    qsizetype size = table.size() + 2 * std::max<qsizetype>(n - 1, 0);
    for (const QString& j : joins)
        size += 1 + j.size();
    QString from;
    from.reserve(size);
    for (qsizetype i = 0; i + 1 < n; ++i)
        from += QLatin1Char('(');
    from += table;
    for (qsizetype i = 0; i < n; ++i) {
        from += QLatin1Char(' ');
        from += joins[i];
        if (i + 1 < n)
            from += QLatin1Char(')');
    }
    return from;
}

QStringList ConsumableJoins(const QString& table, const QString& purchaseUnitColumn)
{
    // Both unit joins read columns of Consumables, so its join has to come first.
    return {QStringLiteral("LEFT JOIN Consumables ON %1.ConID = Consumables.ConID").arg(table),
            QStringLiteral("LEFT JOIN Units ON Consumables.ApplUnits = Units.UnitID"),
            QStringLiteral("LEFT JOIN Units AS Units_1 ON Consumables.%1 = Units_1.UnitID").arg(purchaseUnitColumn)};
}
