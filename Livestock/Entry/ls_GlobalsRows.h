#pragma once

#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <cmath>

class TDataSet;

// What the livestock routines read and write of a row of the chain and of the job tables.
namespace LsRows {

// A number of the row; the default for a missing field, a null or an unreadable text.
double Number(TDataSet* row, const char* field, double defaultValue = 0);
int Integer(TDataSet* row, const char* field, int defaultValue = 0);
bool Flag(TDataSet* row, const char* field);
QString Text(TDataSet* row, const char* field);
bool IsNull(TDataSet* row, const char* field);
// A date-time field as its day count (0 for a null).
TDateTime Date(TDataSet* row, const char* field);
// The whole day and the time of day of a date-time.
inline TDateTime WholeDay(TDateTime value) { return std::floor(value); }
inline TDateTime TimeOfDay(TDateTime value) { return value - std::floor(value); }

void SetNull(TDataSet* row, const char* field);
void SetNumber(TDataSet* row, const char* field, double value);
void SetInteger(TDataSet* row, const char* field, int value);
void SetFlag(TDataSet* row, const char* field, bool value);
void SetText(TDataSet* row, const char* field, const QString& value);
// A date-time, or null for a value not above 0 when nullWhenEmpty.
void SetDate(TDataSet* row, const char* field, TDateTime value, bool nullWhenEmpty = false);
// A time of day (null counts as 00:00 when read).
void SetTime(TDataSet* row, const char* field, TDateTime value);
// Stamps the current client and a new URI on a row being appended.
void StampNewRow(TDataSet* row);

} // namespace LsRows
