#pragma once

#include "Livestock/Entry/ls_Globals.h"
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

// What every routine writes of the row of the chain it opens (the row being edited or appended); the
// time of day, the arrival, the days in and the further measures each routine writes itself.
struct TChainRow {
    int JobNo = 0;
    int Sequence = 0;
    TDateTime TheDate = 0;
    int PdkID = 0;
    int MobID = 0;
    int ComeFromPdkID = 0;
    QString Group;
    int Tally = 0;
    bool Current = true;
    QString Letter;
    double CsIn = 0;
    double DSE = 0;
    double BodyWgt = 0;
};
void WriteChainRow(TDataSet* row, const TChainRow& values);
// The row of the job's event for the mob in the paddock from the day, current, its other values empty.
TChainRow NewChainRow(const TLSJobPoint& job, TDateTime date, int pdkID, int mobID);
// The measures of the job's attribute record of the row written.
TLSMeasures RowMeasures(const TChainRow& row, double x, double y, double z, int attributeID);
// Closes a row on the day: its condition score out, the paddock the tally went to, its days in.
void CloseChainRow(TDataSet* row, TDateTime outDate, int goneToPdkID, double daysIn);

} // namespace LsRows
