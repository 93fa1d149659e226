// The texts of the map library's coordinates, rectangles, distances and areas.

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/MapGlobal.h"

#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MetresPerFoot = 0.3048;
constexpr double MetresPerMile = 1609.344;
constexpr double SquareMetresPerSquareFoot = 0.09290304;
constexpr double SquareMetresPerAcre = 4046.8564224;
constexpr double SquareMetresPerSquareMile = 2589988.110336;
constexpr double SquareMetresPerHectare = 10000.0;

const QString DegreeSign = QStringLiteral("\u00B0");

// Whole degrees, whole minutes and the seconds of a magnitude, the seconds rounded to the three
// decimals they are shown with and carried into the minutes (and degrees) at 60.
void SplitDegrees(double magnitude, qint64& degrees, qint64& minutes, double& seconds)
{
    degrees = Trunc(magnitude);
    minutes = Trunc((magnitude - double(degrees)) * 60);
    seconds = (magnitude - double(degrees) - double(minutes) / 60) * 3600;
    seconds = std::round(seconds * 1000) / 1000;
    if (seconds >= 60) {
        seconds -= 60;
        if (++minutes >= 60) {
            minutes -= 60;
            ++degrees;
        }
    }
}

// The degrees, minutes and seconds form, with or without the hemisphere letter after the seconds.
QString DegreesMinutesSeconds(double magnitude, const QString& letter)
{
    qint64 d = 0, m = 0;
    double s = 0;
    SplitDegrees(magnitude, d, m, s);
    QString text = Format(QStringLiteral("%d") + DegreeSign + QStringLiteral(" %02d' %.03f\""), {d, m, s});
    if (!letter.isNull())
        text += letter;
    return text;
}

const char* const CompassPoints[17] = {"N", "NNW", "NW", "WNW", "W", "WSW", "SW", "SSW", "S",
                                       "SSE", "SE", "ESE", "E", "ENE", "NE", "NNE", "N"};

QString UnitText(const char* format, double value, const QString& unit)
{
    return Format(QString::fromUtf8(format), {value}) + unit;
}

} // namespace

QString DegreesToText(double angle, TMapCoordDisplay display)
{
    try {
        if (display == cdDecimalDegrees)
            return Format(QStringLiteral("%g"), {angle});
        const QString sign = angle < 0 ? QStringLiteral("-") : QString();
        const double magnitude = std::fabs(angle);
        if (display == cdDegreesDecimalMinutes) {
            const qint64 d = Trunc(magnitude);
            return sign + Format(QStringLiteral("%d") + DegreeSign + QStringLiteral(" %g'"), {d, (magnitude - double(d)) * 60});
        }
        return sign + DegreesMinutesSeconds(magnitude, QString());
    } catch (...) {
        return QStringLiteral("<invalid>");
    }
}

QString DegreesToText2(double angle, bool isLongitude, TMapCoordDisplay display)
{
    try {
        const bool positive = angle >= 0;
        const QString letter = isLongitude ? (positive ? QStringLiteral("E") : QStringLiteral("W"))
                                           : (positive ? QStringLiteral("N") : QStringLiteral("S"));
        const double magnitude = std::fabs(angle);
        if (display == cdDecimalDegrees)
            return Format(QStringLiteral("%g %s"), {magnitude, letter});
        if (display == cdDegreesDecimalMinutes) {
            const qint64 d = Trunc(magnitude);
            return Format(QStringLiteral("%d") + DegreeSign + QStringLiteral(" %g' %s"),
                          {d, (magnitude - double(d)) * 60, letter});
        }
        return DegreesMinutesSeconds(magnitude, letter);
    } catch (...) {
        return QStringLiteral("<invalid>");
    }
}

double TextToDegrees(const QString& degrees, const QString& minutes, const QString& seconds)
{
    QString s = seconds;
    s.remove(QLatin1Char(' '));
    double d = 0, m = 0, sec = 0;
    if (!TryStrToFloat(Trim(degrees), d) || !TryStrToFloat(Trim(minutes), m) || !TryStrToFloat(Trim(s), sec))
        throw ECoordsError(QStringLiteral("Coordinate ") + degrees + DegreeSign + QStringLiteral(" ") + minutes
                           + QStringLiteral("' ") + seconds + QStringLiteral("\" is invalid!"));
    const double value = std::fabs(d) + std::fabs(m) / 60 + std::fabs(sec) / 3600;
    return d < 0 ? -value : value;
}

void GetCoordinateText(double x, double y, double zone, TMapCoordSystem source, TMapCoordSystem displaySystem,
                       QString& xText, QString& yText, TMapCoordDisplay display)
{
    if (source == mcNone || displaySystem == mcNone) {
        xText.clear();
        yText.clear();
        return;
    }
    if (source == mcLoMetric) {
        if (displaySystem != mcLoMetric)
            throw ECoordsError(QStringLiteral("Metric coords only displayable as mm!"));
        xText = Format(QStringLiteral("%.02fmm"), {x / 10});
        yText = Format(QStringLiteral("%.02fmm"), {y / 10});
        return;
    }
    if (source == mcOneToOne) {
        if (displaySystem != mcOneToOne)
            throw ECoordsError(QStringLiteral("OneToOne coords only displayable as OneToOne!"));
        xText = Format(QStringLiteral("%.1f"), {x});
        yText = Format(QStringLiteral("%.1f"), {y});
        return;
    }
    double x2 = 0, y2 = 0, zone2 = zone;
    ConvertCoords(source, x, y, zone, displaySystem, x2, y2, zone2);
    if (GridSystems.Contains(displaySystem)) {
        if (!gMetric) {
            x2 /= MetresPerFoot;
            y2 /= MetresPerFoot;
        }
        xText = Format(QStringLiteral("%.1fE"), {x2});
        yText = Format(QStringLiteral("%.1fN"), {y2});
    } else if (EllipsoidSystems.Contains(displaySystem)) {
        xText = DegreesToText(x2, display);
        yText = DegreesToText(y2, display);
    }
}

QString LogPtToText(TMapCoordSystem system, const TLogPoint& point, TMapCoordDisplay display)
{
    if (system == mcLoMetric)
        return Format(QStringLiteral("X: %.1fmm  Y: %.1fmm"), {point.X / 10, point.Y / 10});
    if (GridSystems.Contains(system))
        return Format(QStringLiteral("North: %.1f  East: %.1f"), {point.Y, point.X});
    if (EllipsoidSystems.Contains(system))
        return QStringLiteral("Latitude: ") + DegreesToText2(point.Y, false, display) + QStringLiteral("  Longitude: ")
               + DegreesToText2(point.X, true, display);
    return QStringLiteral("(Unknown coord system!)");
}

QString GPSLogPtToText(TMapCoordSystem system, const TGPSLogPoint& point)
{
    if (system == mcLoMetric)
        return Format(QStringLiteral("X: %.1fmm  Y: %.1fmm"), {point.X / 10, point.Y / 10});
    if (GridSystems.Contains(system))
        return Format(QStringLiteral("%s North: %.1f  East: %.1f"), {point.Name, point.Y, point.X});
    if (EllipsoidSystems.Contains(system))
        return point.Name + QStringLiteral(": ") + DegreesToText2(point.Y, false, cdDegreesMinutesSeconds)
               + QStringLiteral("  ") + DegreesToText2(point.X, true, cdDegreesMinutesSeconds);
    return QStringLiteral("(Unknown coord system!)");
}

QString MapRectToText(const TMapRect& rect, TMapCoordSystem source, TMapCoordSystem displaySystem)
{
    QString x1, y1, x2, y2;
    GetCoordinateText(rect.West, rect.North, 51, source, displaySystem, x1, y1, cdDegreesMinutesSeconds);
    GetCoordinateText(rect.East, rect.South, 51, source, displaySystem, x2, y2, cdDegreesMinutesSeconds);
    return QStringLiteral("NW: ") + y1 + QStringLiteral(" ") + x1 + QStringLiteral("  SE: ") + y2 + QStringLiteral(" ") + x2;
}

QString RectToText(const QRect& rect)
{
    return QStringLiteral("(%1,%2)-(%3,%4)").arg(rect.left()).arg(rect.top()).arg(rect.right()).arg(rect.bottom());
}

QString BestTextArea(double squareMetres)
{
    const double a = squareMetres;
    if (gMetric) {
        if (a < 10000)
            return IntToStr(Round(a)) + QStringLiteral("m\u00B2");
        if (a >= 100000000)
            return UnitText("%.2f Km\u00B2", a / 1000000, QString());
        QString name = QStringLiteral("Ha");
        double size = SquareMetresPerHectare;
        if (gAreaUnit && gAreaUnit->IsMetric && gAreaUnit->Scale > 0) {
            name = gAreaUnit->ShortName;
            size = gAreaUnit->Scale;
        }
        return UnitText(a < 1000000 ? "%.3f " : "%.2f ", a / size, name);
    }
    if (a < 1000)
        return IntToStr(Round(a / SquareMetresPerSquareFoot)) + QStringLiteral("f\u00B2");
    if (a >= 100000000)
        return UnitText("%.1f mi\u00B2", a / SquareMetresPerSquareMile, QString());
    QString name = QStringLiteral("Ac");
    double size = SquareMetresPerAcre;
    if (gAreaUnit && gAreaUnit->IsImperial && gAreaUnit->Scale > 0) {
        name = gAreaUnit->ShortName;
        size = gAreaUnit->Scale;
    }
    if (a < 1000000)
        return UnitText("%.1f ", a / size, name);
    return IntToStr(Round(a / size)) + QStringLiteral(" ") + name;
}

QString BestTextDistance(double metres)
{
    if (metres < 5000)
        return gMetric ? UnitText("%.2f Metres", metres, QString()) : UnitText("%.2f Feet", metres / MetresPerFoot, QString());
    return gMetric ? UnitText("%.4f Km", metres / 1000, QString()) : UnitText("%.4f Mi", metres / MetresPerMile, QString());
}

QString DegToCompass(double degrees)
{
    // Angles outside a turn are brought into it first; the table's first and last entries are north.
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360;
    const int index = int(std::trunc((d + 11.25) / 22.5));
    return QString::fromLatin1(CompassPoints[std::clamp(index, 0, 16)]);
}
