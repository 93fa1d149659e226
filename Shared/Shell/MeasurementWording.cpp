#include "Shared/Shell/MeasurementWording.h"

#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

bool HasArea()
{
    return GlobalAreaUnit() != nullptr;
}

QString AreaName()
{
    return HasArea() ? GlobalAreaUnit()->ShortSingular : QString();
}

// U(metric | imperial, kind) of the current system.
QString U(int metricID, int imperialID, int kind)
{
    return WordingUnitName(IsMetric() ? metricID : imperialID, kind);
}

QString Sys(const char* metric, const char* imperial)
{
    return QString::fromUtf8(IsMetric() ? metric : imperial);
}

// The text when there is an area unit, else nothing.
QString WithArea(const QString& text)
{
    return HasArea() ? text : QString();
}

const char* const UnitWords[14][2] = {
    {"Ha / Hour", "Ac / Hour"}, {"Ha/Hour", "Ac/Hour"}, {"Per Ha", "Per Ac"}, {"per Ha", "per Ac"},
    {"Ha/", "Ac/"}, {"Hectares", "Acres"}, {"Hectare", "Acre"}, {"Tonnes", "Tons"}, {"Tonne", "Ton"},
    {"Litres", "Gallons"}, {"Litre", "Gallon"}, {"Ltr.", "Gal."}, {"Kilometres", "Miles"}, {"Kilometre", "Mile"},
};

} // namespace

QString WordingUnitName(int unitID, int kind)
{
    const int flags = kind == 1 ? unShort : kind == 6 ? (unLong | unSingular) : unLong;
    return GetUnitName(unitID, flags);
}

QString PerAreaFormat() { return WithArea(QStringLiteral("%s / ") + AreaName()); }
QString PerAreaShortText() { return WithArea(QStringLiteral("per %1").arg(AreaName())); }
void PerAreaUnitText(QString& text)
{
    if (HasArea())
        text = QStringLiteral("per %1").arg(GlobalAreaUnit()->LongSingular);
}
QString SlashAreaUnit() { return WithArea(QStringLiteral("/") + AreaName()); }
QString SlashSpaceAreaUnit() { return WithArea(QStringLiteral("/ ") + AreaName()); }
QString MoneyPerAreaFormat() { return WithArea(QStringLiteral("%m / ") + AreaName()); }
QString AreaUnitLongSingular() { return HasArea() ? GlobalAreaUnit()->LongSingular : QString(); }
QString AreaUnitWithDot() { return AreaName() + QStringLiteral("."); }
QString AreaUnitInBrackets() { return QStringLiteral("(") + AreaName() + QStringLiteral(")"); }
QString AreaPerLivestockUnitText() { return WithArea(AreaName() + QStringLiteral(" / ") + LivestockUnitName); }
QString CostPerAreaText() { return WithArea(QStringLiteral("Cost/%1").arg(AreaName())); }
void TotalCostPerAreaFormat(QString& text)
{
    text = QStringLiteral("Total Cost") + QStringLiteral(" / ") + AreaName() + QStringLiteral(" : %m");
}

QString DistanceUnitLongSingular() { return U(15, 29, 6); }
QString SmallWeightUnitShort() { return U(1, 21, 1); }
QString SmallWeightUnitLong() { return U(1, 21, 2); }
QString KilogramOrPoundText() { return Sys("Kilogram", "Pound"); }
QString WeightUnitShort() { return U(2, 19, 1); }
QString WeightUnitLong() { return U(2, 19, 2); }
QString TonnageUnitShort() { return U(3, 20, 1); }
QString TonnageUnitLongSingular() { return U(3, 20, 6); }
QString TonneOrTonText() { return Sys("Tonne", "Ton"); }
QString VolumeUnitShort() { return U(6, 24, 1); }
QString VolumeUnitLongSingular() { return U(6, 24, 6); }
QString VolumeUnitLong() { return U(6, 24, 2); }
QString LargeVolumeUnitLong() { return U(7, 24, 2); }
QString WaterUnitLong() { return U(8, 24, 2); }
QString RainUnitWithDot() { return (IsMetric() ? WordingUnitName(31, 1) : QStringLiteral("pt")) + QStringLiteral("."); }
QString FineLengthUnitShort() { return U(30, 26, 1); }
QString SmallLengthUnitShort() { return U(13, 26, 1); }
QString LengthUnitShort() { return U(14, 27, 1); }
QString SmallAreaUnitLongSingular() { return U(10, 38, 6); }
QString PerAppliedVolumeText() { return Sys("per Applied Litre", "per Applied Gallon"); }
QString PerAppliedWeightText() { return Sys("per Applied Tonnes", "per Applied Tons"); }
QString PerDistanceText() { return Sys("per Kilometer", "per Mile"); }
QString SpeedUnitText() { return IsMetric() ? WordingUnitName(15, 1) + QStringLiteral("/Hr") : QStringLiteral("mph"); }
QString PressureUnitText() { return Sys("kPa", "lb/Sq.'"); }
QString PerWeightFormat() { return QStringLiteral("%s / ") + WeightUnitShort(); }
QString PerKilogramOrPoundFormat() { return QStringLiteral("%s / ") + KilogramOrPoundText(); }
QString AveragePerWeightFormat() { return Sys("Avg. %s / Kilogram", "Avg. %s / Pound"); }
QString PerRainUnitFormat() { return QStringLiteral("%s / ") + (IsMetric() ? WordingUnitName(31, 1) : QStringLiteral("pt")); }

QString SeedsPerSmallAreaText() { return QStringLiteral("Seeds / %1").arg(SmallAreaUnitLongSingular()); }
QString SeedsWeightPerAreaText() { return QStringLiteral("%1 Seeds / %2").arg(WeightUnitShort(), AreaName()); }
QString SmallWeightPerText() { return QStringLiteral("%1 per %2").arg(SmallWeightUnitLong(), QString()).trimmed(); }
QString RainWUEFormat()
{
    return WithArea(QStringLiteral("%s / ") + AreaName() + QStringLiteral(" / ")
                    + (IsMetric() ? WordingUnitName(31, 1) : QStringLiteral("pt")));
}
QString WaterPerAreaFormat() { return WithArea(QStringLiteral("%s / ") + AreaName() + QStringLiteral(" / ") + U(8, 24, 1)); }
QString YieldWUEFormat()
{
    return WithArea(QStringLiteral("%s ") + U(2, 19, 1) + QStringLiteral(" / ") + AreaName() + QStringLiteral(" / ")
                    + (IsMetric() ? WordingUnitName(31, 1) : QStringLiteral("pt")));
}
QString WeightPerAreaPerRainText()
{
    return WithArea(U(2, 19, 1) + QStringLiteral("/") + AreaName() + QStringLiteral("/")
                    + (IsMetric() ? WordingUnitName(31, 1) : QStringLiteral("pt")));
}
QString DryMatterPerAreaText() { return WithArea(U(2, 19, 1) + QStringLiteral(" Dry Matter / ") + AreaName()); }
void DryMatterPerAreaPerDayText(QString& text)
{
    if (HasArea())
        text = U(2, 19, 1) + QStringLiteral(" Dry Matter / ") + AreaName() + QStringLiteral(" / Day");
}
QString BaleWUEFormat()
{
    return WithArea(QStringLiteral("%s ") + U(9, 37, 2) + QStringLiteral(" / ") + AreaName() + QStringLiteral(" / ") + U(8, 24, 1));
}
QString TotalCurrencyText() { return QStringLiteral("Total %1").arg(FormatSettings.CurrencyString); }

QString LocaliseUnitText(const QString& text, const QString& moneyPerArea)
{
    QString s = text;
    s.replace(QStringLiteral("$ / Ha"), moneyPerArea);
    s.replace(QStringLiteral("$/Ha"), moneyPerArea);
    if (const TUnitRecord* area = GlobalAreaUnit()) {
        s.replace(QStringLiteral("Hectares"), area->LongName);
        s.replace(QStringLiteral("Acres"), area->LongName);
        s.replace(QStringLiteral("Hectare"), area->LongSingular);
        s.replace(QStringLiteral("Acre"), area->LongSingular);
    }
    const bool metric = IsMetric();
    for (int i = 0; i < 14; ++i) {
        if (metric && i == 8)
            continue; // "Ton" would match inside "Tonne" and "Tonnes"
        s.replace(QString::fromUtf8(UnitWords[i][metric ? 1 : 0]), QStringLiteral("!KWD_%1!").arg(i));
    }
    for (int i = 0; i < 14; ++i)
        s.replace(QStringLiteral("!KWD_%1!").arg(i), QString::fromUtf8(UnitWords[i][metric ? 0 : 1]));
    return s;
}

void LocaliseUnitsInComponent(TComponent* component)
{
    const QString money = PerAreaFormat().replace(QStringLiteral("%s"), FormatSettings.CurrencyString);
    if (auto* combo = dynamic_cast<TwwDBComboBox*>(component)) {
        for (int i = 0; i < combo->Items().Count(); ++i)
            combo->Items().SetStrings(i, LocaliseUnitText(combo->Items().Strings(i), money));
    } else if (auto* label = dynamic_cast<TLabel*>(component)) {
        label->SetCaption(LocaliseUnitText(label->Caption(), money));
    } else if (auto* field = dynamic_cast<TField*>(component)) {
        field->SetDisplayLabel(LocaliseUnitText(field->DisplayLabel(), money));
    }
}
