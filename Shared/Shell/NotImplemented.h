#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>

// Shows the program's notice that a function has not been implemented yet.
void ShowNotImplemented();

// Routines of areas that are not built yet, called by the database layer. Each shows the notice above
// and gives the value stated, so that its caller goes on. Every such routine is listed here and
// nowhere else; a routine leaves this file when its own area builds it.

// Paddock activities diary (queries over all cropping records): the minimum (mode 1), maximum (2) or
// sum of an expression over one cropping record table, or over all of them when the table is empty,
// each joined to its plan row, with a WHERE text. Not built: result is the default.
void GetValueFromCroppingRecs(const QString& table, int mode, const QString& expression, Variant& result,
                              const Variant& defaultValue, int options, const QString& where);

// Livestock core: today's date, or the firm's virtual date while that mode is on. Not built: today.
TDateTime GetTodayDate();

// Paddock activities diary (overheads pro-rata): the client condition of a table that also admits the
// general-overheads farm -20. Not built: the condition of the client's own rows,
// " (Table.ClientID = id) " (id the current client when ClientID is not above 0).
QString MakeClientWhereWithOverheads(int ClientID, const QString& Table);
