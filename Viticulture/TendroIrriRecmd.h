#pragma once

// Irrigation advice on one soil moisture reading of a vineyard block: the irrigation rule base run on
// the block's attributes, the vine's growth stage and the reading's soil water tension, its conclusion
// turned into an advice sentence and the tension (kPa) irrigation can wait for; and the forecast of the
// next irrigation from the block's drying rate between its last two readings.
//
// The rule image "irri.bin" is read from the rules folder (the machine setting TendroRulesFolder); the
// rules write their conclusion "irrconcl.ini" into the process's current folder, which for the run
// alone is the data folder's "Tendro/Clips/" (GetIrrigationConclusionFolder).

#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <memory>

class TKeptStatement;

// The rule bases' growth stages that get no irrigation advice at all.
bool IsStageWithoutIrrigationAdvice(int stage);
// Stages advised on only for water-limited blocks (34, 35, 36, 38).
bool IsWaterLimitedOnlyStage(int stage);

// The threshold (a whole number of kPa as text, empty when the advice names none) and the advice.
struct TIrrigationAdvice {
    QString Threshold;
    QString Advice;
};
// The advice of a conclusion code (letter case ignored) and the conclusion file's Limit.
TIrrigationAdvice IrrigationAdviceForCode(const QString& code, const QString& limit);
// The rule bases' word for a block's end use: 0 "early_wine" ... 4 "dried"; any other "early_wine".
QString EndUseFactWord(int endUse);

// Where the rules write their conclusion file: the data folder's "Tendro/Clips/", made when missing.
QString GetIrrigationConclusionFolder();

// The advice on reading jobNo of the block (perennialID) in the paddock and season, at the growth
// stage. Both results start empty and stay so without a paddock, its name or a season; every failure
// is shown ("Get Tendro Irrigation Recommendation") and leaves them empty.
void GetTendroIrrigationRecommendation(int perennialID, int pdkID, const QString& pdkName, const QString& season, int growthID, int jobNo,
                                       QString& threshold, QString& advice);

// --- The next irrigation ---------------------------------------------------------------------------

// A reading's tension at the depth in use and its date.
struct TSoilReading {
    TDateTime Date = 0;
    double Tension = 0;
};
// The forecast: Days < 0 when none can be made.
struct TNextIrrigation {
    int Days = -1;
    TDateTime Date = 0;
    bool Known() const { return Days >= 0; }
};
// From the current reading, the previous one and the threshold (kPa): the soil's drying rate between
// them gives the days until the threshold is reached, rounded halves to even; none when the soil is not
// drying, the previous reading is missing, the threshold is passed or it is 1000 days or more away.
TNextIrrigation ForecastNextIrrigation(const TSoilReading& current, const TSoilReading& previous, int threshold);
// The block's (paddock and crop code) latest reading of the season before the date, its tension at the
// depth (0, 1, 2: depth 1, 2, 3; the highest of readings on that date); a zero reading when none.
TSoilReading PreviousSoilReading(int pdkID, const QString& cropCode, const QString& season, TDateTime date, int depthIndex);

// The same read for reading after reading (the scheduling form's forecasts): its statements are
// translated and prepared once and kept for the reader's life.
class TPreviousSoilReadings {
public:
    TPreviousSoilReadings();
    ~TPreviousSoilReadings();
    TPreviousSoilReadings(const TPreviousSoilReadings&) = delete;
    TPreviousSoilReadings& operator=(const TPreviousSoilReadings&) = delete;

    TSoilReading Of(int pdkID, const QString& cropCode, const QString& season, TDateTime date, int depthIndex);

private:
    std::unique_ptr<TKeptStatement> FLastDate;
    std::unique_ptr<TKeptStatement> FTension[3]; // one a depth, made when first asked for
};

// The mean of the shoot lengths above 0 (0 when none), to two decimals.
double AverageShootLength(const QList<double>& lengths);
