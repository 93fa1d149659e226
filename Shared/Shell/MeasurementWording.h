#pragma once

#include <QString>

class TComponent;

// The wording of units in captions, column titles and report labels for the current measurement
// system (metric or imperial) and the global area unit. A format still holds "%s" or "%m" for the
// caller's number. Without an area unit the routines that name it give an empty text (or leave the
// caller's text as it is).

// The name of a unit of the list (kind 1 short, 2 long plural, 6 long singular); "NA?" when the unit
// is not in the list.
QString WordingUnitName(int unitID, int kind);

QString PerAreaFormat();
QString PerAreaShortText();
// "per " and the area unit's long singular name into text; unchanged without an area unit.
void PerAreaUnitText(QString& text);
QString SlashAreaUnit();
QString SlashSpaceAreaUnit();
QString MoneyPerAreaFormat();
QString AreaUnitLongSingular();
QString AreaUnitWithDot();
QString AreaUnitInBrackets();
QString AreaPerLivestockUnitText();
QString CostPerAreaText();
void TotalCostPerAreaFormat(QString& text);

QString DistanceUnitLongSingular();
QString SmallWeightUnitShort();
QString SmallWeightUnitLong();
QString KilogramOrPoundText();
QString WeightUnitShort();
QString WeightUnitLong();
QString TonnageUnitShort();
QString TonnageUnitLongSingular();
QString TonneOrTonText();
QString VolumeUnitShort();
QString VolumeUnitLongSingular();
QString VolumeUnitLong();
QString LargeVolumeUnitLong();
QString WaterUnitLong();
QString RainUnitWithDot();
QString FineLengthUnitShort();
QString SmallLengthUnitShort();
QString LengthUnitShort();
QString SmallAreaUnitLongSingular();
QString PerAppliedVolumeText();
QString PerAppliedWeightText();
QString PerDistanceText();
QString SpeedUnitText();
QString PressureUnitText();
QString PerWeightFormat();
QString PerKilogramOrPoundFormat();
QString AveragePerWeightFormat();
QString PerRainUnitFormat();

QString SeedsPerSmallAreaText();
QString SeedsWeightPerAreaText();
QString SmallWeightPerText();
QString RainWUEFormat();
QString WaterPerAreaFormat();
QString YieldWUEFormat();
QString WeightPerAreaPerRainText();
QString DryMatterPerAreaText();
void DryMatterPerAreaPerDayText(QString& text);
QString BaleWUEFormat();
QString TotalCurrencyText();

// Rewrites the unit words of a text into the current system's words ("Tonnes" to "Tons" in the
// imperial system and back), the hectare and acre words into the area unit's names and "$ / Ha" into
// the money-per-area text given.
QString LocaliseUnitText(const QString& text, const QString& moneyPerArea);
// The same for the items of a combo box, the caption of a label or the display label of a field.
void LocaliseUnitsInComponent(TComponent* component);
