#pragma once

#include <QString>
#include <QStringList>

// Pieces of the SQL texts that the data modules build their queries from.

// The table followed by the joins, each join bracketed with what comes before it, as the dialect
// nests joins: "((T LEFT JOIN A ON ...) LEFT JOIN B ON ...) LEFT JOIN C ON ...".
QString NestedJoins(const QString& table, const QStringList& joins);
// The joins that give a record of a consumable its consumable and the units it is applied in (Units)
// and bought in (Units_1, by the consumable's column of that name).
QStringList ConsumableJoins(const QString& table, const QString& purchaseUnitColumn = QStringLiteral("PurchUnits"));
