#pragma once

// The test-record family's tables and the rules every kind of laboratory test applies to them: the
// detail rows a record receives from the picked test items, the deletion of records with their rows,
// notes, the uniqueness of a paddock, date and site, and the picked items a record lacks. Every value
// is bound; every write of several rows is one transaction.

#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>

class TDataSet;

enum class TTestKind { Soil, Leaf, Sap, Water, Nutrient, Virus, Salt, Bud };

// The tables of a kind: the header rows (one a test), the detail rows (one an item of a test) and the
// test items, with the items' key and name columns.
struct TTestTables {
    QString Header;
    QString Detail;
    QString Items;
    QString ItemKey;
    QString ItemName;
};
const TTestTables& TestTables(TTestKind kind);

// An item of the picked list that a record is not to carry (the firm's recycled-water and test-type
// rules); the record's row of it, if any, is deleted.
using TItemLeftOut = std::function<bool(TDataSet* item)>;

// The family's detail-row rule: every picked item (UserPick above 0) in pick order gets a row on the
// record, an existing row taking the item's pick number again, a new one an empty result. Rows of items
// no longer picked stay. ItemColumns names the item columns the left-out test reads. The number of rows
// written; an error goes to the caller (inside the caller's transaction, or one of its own).
int WriteTestRecDetails(TTestKind kind, int jobNo, const QString& itemColumns = QString(), const TItemLeftOut& leftOut = {});
// The same run on its own for a record (jobNo above 0): one transaction; an error is shown with the
// context, nothing of the run is kept and the answer is 0.
int GenerateTestRecDetails(TTestKind kind, int jobNo, const QString& context, const QString& itemColumns = QString(),
                           const TItemLeftOut& leftOut = {});

// Deletes the records with their detail rows, all in one transaction; an error goes to the caller with
// nothing deleted.
void DeleteTestRecords(TTestKind kind, const QList<int>& jobNos);
// The records of the current client of a paddock and season (soil, leaf, sap, nutrient, virus, salt and
// bud records), in date and site order.
QList<int> TestRecordsOfPaddockSeason(TTestKind kind, int pdkID, const QString& season);

// Writes a record's notes (an empty text as Null).
void SaveTestRecNotes(TTestKind kind, int jobNo, const QString& notes);

// Whether another record of the current client (jobNo is the record's own, 0 for a new one) has the
// paddock, date and site.
bool TestRecordTaken(TTestKind kind, int jobNo, int pdkID, TDateTime date, const QString& site);

// The number of picked items the record has no row for.
int CountMissingTestItems(TTestKind kind, int jobNo);

// Shows an error of writing test records: the dataset named for an engine's error.
void ShowTestRecordError(const std::exception& error, TDataSet* dataSet, const QString& context);

// Whether soil and leaf tests record their soil zone: the dataset's zone setting, never in the
// crop-only edition.
bool SoilLeafZonesShown();

// The crop-code lookup of a paddock-season's crop areas: crop name, variety (" (Hay)" after a hay
// crop), area and crop code, ordered by crop name, variety and crop code; with the gauge and the
// perennial planting's current growth stage when asked. Parameters pPdkId and pYear.
QString CropCodesSQL(bool withGrowthStage);
// The variety query the record lists show the crop by (PdkID, Year, CropCode, Variety, CropName).
QString VarietySQL();
// The crop a record of the paddock-season and crop code names: the crop's name in the viticulture-only
// mode, else its variety; empty without one.
QString RecordCropText(TDataSet* varieties, int pdkID, const QString& season, const QString& cropCode);
