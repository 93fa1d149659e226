#pragma once

#include <QString>

// The INSERT of a wool lot of the shearing: its brand, greasy kilograms, bales, micron, yield (clean
// kilograms from it), greasy price and sale ("NULL", "-1" or a SaleID).
inline QString WoolLotInsert(int id, int shearing, const QString& number, int brand, double kg, double bales, double micron, double yield, double price,
                             const QString& sale)
{
    return QStringLiteral("INSERT INTO LS_WoolLots (ClientID, WoolLotID, ShearingID, LotNumber, WoolBrandID, Bales, GWeight, CWeight, GPrice, Micron, SchYld, "
                          "SummaryID) VALUES (1, %1, %2, '%3', %4, %5, %6, %7, %8, %9, %10, %11)")
        .arg(id)
        .arg(shearing)
        .arg(number)
        .arg(brand)
        .arg(bales)
        .arg(kg)
        .arg(kg * yield / 100)
        .arg(price)
        .arg(micron)
        .arg(yield)
        .arg(sale);
}
