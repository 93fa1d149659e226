#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// The lines of the accounting package's budget file.
namespace ExportBudget {

// The item as the file names it, by the line's code (any case): "P2" the description of the chemical
// type of its one-letter code, "P3" "Granular" for 1 and "Liquid" otherwise, else the item itself.
QString ItemText(const QString& code, const QString& item);
// One data line: date "dd/mm/yyyy", code, quoted item and sub-item, amount with two and quantity with
// three decimals (always "."), quoted unit. The cattle-station codes "P12CB" and "R3CB" are written
// as "P12" and "R3" with their own item when cattleStation is on, and passed over (passed set, no
// line) when it is off.
QString BudgetLine(TDateTime date, const QString& code, const QString& item, const QString& subItem, double amount, double quantity,
                   const QString& unit, bool cattleStation, bool* passed = nullptr);

} // namespace ExportBudget
