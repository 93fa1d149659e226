// The texts in which coordinates, rectangles, distances and areas are shown, and the refusals a
// person reads, in one table.

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/MapGlobal.h"

#include "src/Platform/Rtl/FormatSettings.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The text a call gives, or the message of what it raised.
QString TextOf(const std::function<QString()>& produce)
{
    // Catching the base class turns every error derived from Exception into text, so a table row
    // can expect a refusal just as it expects a result. The "raised: " prefix keeps the two apart.
    // Exceptions of other types pass through and fail the test.
    try {
        return produce();
    } catch (const Exception& e) {
        return QStringLiteral("raised: ") + e.Message();
    }
}

// Joins both texts into one string that a table row can compare. The global gMetric also plays a
// part: the same point reads 500000.0E in metres and 1640419.9E in feet, as 500000 / 0.3048 =
// 1640419.95.
QString CoordinateTexts(double x, double y, double zone, TMapCoordSystem from, TMapCoordSystem to, TMapCoordDisplay display)
{
    // "unset" would stay visible if a text were not written. The row converting from mcNone
    // expects " | ", so both strings must be emptied there, not merely left alone.
    QString xt = QStringLiteral("unset"), yt = QStringLiteral("unset");
    GetCoordinateText(x, y, zone, from, to, xt, yt, display);
    return xt + QStringLiteral(" | ") + yt;
}

} // namespace

// Runs one table through TextOf, with the unit settings of each row placed in the globals gMetric
// and gAreaUnit before its text is produced.
TEST(CoordTexts, WhatAPersonReads)
{
    UnitsClasses::TUnitInfo squareKm;
    squareKm.ShortName = QStringLiteral("sq km");
    // Scale is the number of square metres in one unit: 250000 / 1000000 gives "0.250 sq km". For
    // the rood below, 5000 / 1011.714 = 4.94, shown as "4.9 rd".
    squareKm.Scale = 1000000;
    squareKm.IsMetric = true;
    UnitsClasses::TUnitInfo rood;
    rood.ShortName = QStringLiteral("rd");
    rood.Scale = 1011.7141056;
    // This flag decides when the unit is used. With metric display the rood is passed over and
    // 250000 square metres read "25.000 Ha".
    rood.IsImperial = true;

    const bool savedMetric = gMetric;
    // gAreaUnit points at the local units above. The guard is declared after them and so runs
    // before they are destroyed, which keeps the global from pointing at dead objects, also when
    // the test leaves early.
    const auto saved = qScopeGuard([&] {
        gMetric = savedMetric;
        gAreaUnit = nullptr;
    });
    // A null unit means that no preferred unit is chosen, so the texts fall back on hectares or
    // acres.
    const UnitsClasses::TUnitInfo* none = nullptr;
    struct Case {
        bool metric;
        const UnitsClasses::TUnitInfo* unit;
        // A function and not a finished text, because the result depends on the globals, which are
        // set only when the row is reached. A plain string would be produced while the table is
        // being built.
        std::function<QString()> produce;
        const char* expected;
    };
    // The size of the unrounded value picks the unit: 9999.6 is still below 10000 and so reads
    // "10000m²", while 10000 itself reads "1.000 Ha". The compass takes 360 less the angle: 11.25
    // becomes 348.75, the border between NNW and N, and goes to NNW; 630 and -90 both wrap to 270.
    // Seconds that round up to 60 are carried, so 10.99999999 reads 11° and not 10° 59' 60". For
    // typed angles the degrees alone give the sign, and inner spaces are dropped: "-15" counts as
    // 15 and "3 0" as 30.
    const Case cases[] = {
        // Areas: square metres, then hectares (or the preferred metric unit), then square kilometres.
        {true, none, [] { return BestTextArea(9999.6); }, "10000m²"},
        {true, none, [] { return BestTextArea(9999.4); }, "9999m²"},
        {true, none, [] { return BestTextArea(10000); }, "1.000 Ha"},
        {true, none, [] { return BestTextArea(1500000); }, "150.00 Ha"},
        {true, none, [] { return BestTextArea(100000000); }, "100.00 Km²"},
        {true, &squareKm, [] { return BestTextArea(250000); }, "0.250 sq km"},
        {true, &rood, [] { return BestTextArea(250000); }, "25.000 Ha"}, // an imperial unit is no metric choice
        // Imperial: square feet, acres (or the preferred imperial unit), square miles.
        {false, none, [] { return BestTextArea(2000000); }, "494 Ac"},
        {false, none, [] { return BestTextArea(500); }, "5382f²"},
        {false, none, [] { return BestTextArea(5000); }, "1.2 Ac"},
        {false, &rood, [] { return BestTextArea(5000); }, "4.9 rd"},
        {false, none, [] { return BestTextArea(100000000); }, "38.6 mi²"},
        // Distances.
        {true, none, [] { return BestTextDistance(4999.99); }, "4999.99 Metres"},
        {true, none, [] { return BestTextDistance(5000); }, "5.0000 Km"},
        {false, none, [] { return BestTextDistance(100); }, "328.08 Feet"},
        {false, none, [] { return BestTextDistance(16093.44); }, "10.0000 Mi"},
        // The compass runs anticlockwise with the bearings: due east is 270.
        {true, none, [] { return DegToCompass(270); }, "E"},
        {true, none, [] { return DegToCompass(11.25); }, "NNW"},
        {true, none, [] { return DegToCompass(350); }, "N"},
        {true, none, [] { return DegToCompass(90); }, "W"},
        {true, none, [] { return DegToCompass(180); }, "S"},
        {true, none, [] { return DegToCompass(630); }, "E"},
        {true, none, [] { return DegToCompass(-90); }, "E"},
        // Angles.
        {true, none, [] { return DegreesToText(147.5, cdDegreesMinutesSeconds); }, "147° 30' 0.000\""},
        {true, none, [] { return DegreesToText(147.5, cdDegreesDecimalMinutes); }, "147° 30'"},
        {true, none, [] { return DegreesToText(147.5, cdDecimalDegrees); }, "147.5"},
        {true, none, [] { return DegreesToText(-35.5, cdDegreesDecimalMinutes); }, "-35° 30'"},
        {true, none, [] { return DegreesToText(-0.5, cdDegreesMinutesSeconds); }, "-0° 30' 0.000\""},
        {true, none, [] { return DegreesToText(35.2583333333, cdDegreesMinutesSeconds); }, "35° 15' 30.000\""},
        {true, none, [] { return DegreesToText(10.99999999, cdDegreesMinutesSeconds); }, "11°  0' 0.000\""},
        {true, none, [] { return DegreesToText(1e300, cdDegreesMinutesSeconds); }, "<invalid>"},
        {true, none, [] { return DegreesToText2(-35.25, false, cdDecimalDegrees); }, "35.25 S"},
        {true, none, [] { return DegreesToText2(0, true, cdDecimalDegrees); }, "0 E"},
        {true, none, [] { return DegreesToText2(-35.5, false, cdDegreesMinutesSeconds); }, "35° 30' 0.000\"S"},
        {true, none, [] { return DegreesToText2(-147.25, true, cdDegreesDecimalMinutes); }, "147° 15' W"},
        {true, none, [] { return QString::number(TextToDegrees("-35", "15", "30"), 'f', 6); }, "-35.258333"},
        {true, none, [] { return QString::number(TextToDegrees(" 35 ", "-15", "3 0"), 'f', 6); }, "35.258333"},
        {true, none, [] { return QString::number(TextToDegrees("x", "15", "30"), 'f', 6); },
         "raised: Coordinate x° 15' 30\" is invalid!"},
        // Points and rectangles.
        {true, none, [] { return LogPtToText(mcMGA94, LogPoint(273741.3, 5796489.8), cdDecimalDegrees); },
         "North: 5796489.8  East: 273741.3"},
        {true, none, [] { return LogPtToText(mcLoMetric, LogPoint(1234, 5678), cdDecimalDegrees); }, "X: 123.4mm  Y: 567.8mm"},
        {true, none, [] { return LogPtToText(mcWGS84, LogPoint(147.5, -35.25), cdDecimalDegrees); },
         "Latitude: 35.25 S  Longitude: 147.5 E"},
        {true, none, [] { return LogPtToText(mcOneToOne, LogPoint(1, 2), cdDecimalDegrees); }, "(Unknown coord system!)"},
        {true, none, [] { return GPSLogPtToText(mcMGA94, TGPSLogPoint{4, 5, 0, QStringLiteral("Gate")}); },
         "Gate North: 5.0  East: 4.0"},
        {true, none, [] { return GPSLogPtToText(mcWGS84, TGPSLogPoint{147.5, -35.25, 0, QStringLiteral("Gate")}); },
         "Gate: 35° 15' 0.000\"S  147° 30' 0.000\"E"},
        {true, none, [] { return RectToText(QRect(QPoint(1, 2), QPoint(30, 40))); }, "(1,2)-(30,40)"},
        {true, none, [] { return MapRectToText(MapRect(147.5, -35, 148, -35.5), mcWGS84, mcWGS84); },
         "NW: -35°  0' 0.000\" 147° 30' 0.000\"  SE: -35° 30' 0.000\" 148°  0' 0.000\""},
        {true, none, [] { return CoordinateTexts(1234, 5678, 0, mcLoMetric, mcLoMetric, cdDecimalDegrees); }, "123.40mm | 567.80mm"},
        {true, none, [] { return CoordinateTexts(1.26, 2.5, 0, mcOneToOne, mcOneToOne, cdDecimalDegrees); }, "1.3 | 2.5"},
        {true, none, [] { return CoordinateTexts(147, 0, 0, mcWGS84, mcMGA94, cdDecimalDegrees); }, "500000.0E | 10000000.0N"},
        {false, none, [] { return CoordinateTexts(147, 0, 0, mcWGS84, mcMGA94, cdDecimalDegrees); }, "1640419.9E | 32808399.0N"},
        {true, none, [] { return CoordinateTexts(500000, 10000000, 55, mcMGA94, mcGDA94, cdDecimalDegrees); }, "147 | 0"},
        {true, none, [] { return CoordinateTexts(147, -35, 0, mcNone, mcWGS84, cdDecimalDegrees); }, " | "},
        // The refusals.
        {true, none, [] { return CoordinateTexts(1, 2, 0, mcLoMetric, mcWGS84, cdDecimalDegrees); },
         "raised: Metric coords only displayable as mm!"},
        {true, none, [] { return CoordinateTexts(1, 2, 0, mcOneToOne, mcLoMetric, cdDecimalDegrees); },
         "raised: OneToOne coords only displayable as OneToOne!"},
        {true, none, [] { return CoordSystemAsText(TextAsCoordSystem(QStringLiteral(" <none> "))); },
         "raised: Unknown coordinate system \"<NONE>\""},
        {true, none, [] { ValidateCoords(mcWGS84, 180.05, -90.1, 0); return QStringLiteral("valid"); }, "valid"},
        {true, none, [] { ValidateCoords(mcWGS84, 180.2, 0, 0); return QStringLiteral("valid"); },
         "raised: Invalidate Longitude (west/east) of 180° 12' 0.000\" - valid range is -180 (west) to +180 (east)"},
        {true, none, [] {
             // The results are not looked at; they exist because ConvertCoords needs somewhere to
             // write. The text returned below would appear only if the conversion were not
             // refused.
             double x = 0, y = 0, z = 0;
             ConvertCoords(mcLoMetric, 1, 2, 0, mcWGS84, x, y, z);
             return QStringLiteral("converted");
         },
         "raised: Metric coords not convertable!"},
    };
    // Counts from 0 and is printed on failure, since the functions in the table have no name to
    // show.
    int row = 0;
    for (const Case& c : cases) {
        // Both globals are set for every row, so no row depends on the one before it and rows can
        // be added or moved freely.
        gMetric = c.metric;
        gAreaUnit = c.unit;
        // The expected texts hold characters such as ² and °, so they are decoded as UTF-8.
        EXPECT_EQ(TextOf(c.produce), QString::fromUtf8(c.expected)) << "row " << row;
        ++row;
    }
}

TEST(CoordTexts, DisplayTextsFollowTheUserSeparator)
{
    const bool savedMetric = gMetric;
    // FormatSettings is global too, so it has to be reset along with gMetric, or later tests would
    // format their numbers with a comma.
    const auto saved = qScopeGuard([&] {
        gMetric = savedMetric;
        ResetFormatSettings();
    });
    gMetric = true;
    // The separators must be in place before the calls, as the texts are formatted with the
    // settings in force at that moment. Both are changed so that they stay different from each
    // other.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');
    // 15000 square metres are 1.5 hectares with three decimals, so the comma here marks decimals,
    // not thousands.
    EXPECT_EQ(BestTextArea(15000), QStringLiteral("1,500 Ha"));
    EXPECT_EQ(DegreesToText(147.5, cdDecimalDegrees), QStringLiteral("147,5"));
    // The separator works for input as well: "30,5" is read as 30.5 minutes, giving 147 + 0.508333
    // degrees.
    EXPECT_EQ(TextToDegrees(QStringLiteral("147"), QStringLiteral("30,5"), QStringLiteral("0")), 147 + 30.5 / 60);
}
