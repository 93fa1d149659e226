// The weather conversion of the viticulture models, run in the data folder's Tendro/ without
// arguments. It takes the station's logger exports (every "*.csv" file in the station folder named by
// profile.dat, read whole and checked before anything is written), merges them into the station's
// hourly weather file, and writes back into the station's convert.ini what the program and the models
// read: [Tendro] EndTime, the light brown apple moth degree days ([lbam] DD) and the moth events with
// their dates, and [botrytis] RainyDays. Figures and their sources: Viticulture/Rules/README.md.
//
// A logger export: a first line naming the columns (Date, Time, Temperature, Humidity, Rain, Wetness;
// any order, letter case ignored; Humidity and Wetness may be left out), then one record a line, the
// date as yyyy-mm-dd, the time as hh:mm, numbers with a point.

#include "Viticulture/Models/ModelWeather.h"

#include "src/Platform/Rtl/IniFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace TendroModels;

namespace {

// The rain a day needs to count as a rain day (mm).
constexpr double RainDayMinimum = 0.2;

struct TEvent {
    double DD = 0;
    QString Type;
};

// Degree days of one day by the simple average method: the day's mean of its highest (held at the
// upper threshold) and lowest temperature, less the lower threshold, never below 0.
double DayDegrees(double tmax, double tmin, double lower, double upper)
{
    return std::max(0.0, (std::min(tmax, upper) + tmin) / 2.0 - lower);
}

int Convert(const QString& work)
{
    const QString weatherFile = StationWeatherFile(work);
    const QString stationFolder = QFileInfo(weatherFile).absolutePath();
    const QString convertFile = StationConvertFile(weatherFile);

    // Everything is read and checked before anything is written.
    TWeather weather = ReadWeatherFile(weatherFile);
    QStringList exports = QDir(stationFolder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QString& e : exports)
        for (const THour& h : ReadLoggerExport(stationFolder + QLatin1Char('/') + e))
            weather[h.Time] = h;

    const TMemIniFile lbamSettings(work + QStringLiteral("LBAM.ini"));
    const double lower = lbamSettings.ReadString(QStringLiteral("defaults"), QStringLiteral("lowerT"), QStringLiteral("7")).toDouble();
    const double upper = lbamSettings.ReadString(QStringLiteral("defaults"), QStringLiteral("upperT"), QStringLiteral("29")).toDouble();
    std::vector<TEvent> events;
    const int count = lbamSettings.ReadString(QStringLiteral("events"), QStringLiteral("count"), QStringLiteral("0")).toInt();
    for (int i = 1; i <= count; ++i) {
        const QStringList parts = lbamSettings.ReadString(QStringLiteral("events"), QString::number(i), QString()).split(QLatin1Char(','));
        if (parts.size() == 2)
            events.push_back({parts[0].trimmed().toDouble(), parts[1].trimmed().toUpper()});
    }
    std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.DD < b.DD; });

    TMemIniFile convert(convertFile);
    const QDateTime start = ParseModelTime(convert.ReadString(QStringLiteral("lbam"), QStringLiteral("start"), QString()));
    const QDate budburst = QDate::fromString(convert.ReadString(QStringLiteral("lbam"), QStringLiteral("budburst"), QString()).trimmed(),
                                             QStringLiteral("yyyy.MM.dd"));

    // The days of the records, with their highest and lowest temperature and their rain.
    struct TDay { double Max = -100, Min = 100, Rain = 0; };
    std::map<QDate, TDay> days;
    for (const auto& [time, h] : weather) {
        TDay& d = days[time.date()];
        d.Max = std::max(d.Max, h.Temperature);
        d.Min = std::min(d.Min, h.Temperature);
        d.Rain += h.Rain;
    }

    WriteWeatherFile(weatherFile, weather);
    if (weather.empty())
        return 0;
    const QDateTime end = weather.rbegin()->first;

    // Degree days from the moth model's start to the end of the records, then on with the station's
    // long-term monthly means for the events still to come (up to a year ahead).
    double dd = 0;
    std::vector<QDate> eventDates(events.size());
    std::size_t next = 0;
    auto passEvents = [&](const QDate& day) {
        while (next < events.size() && dd >= events[next].DD)
            eventDates[next++] = day;
    };
    const QDate first = start.isValid() ? start.date() : days.begin()->first;
    for (const auto& [day, d] : days) {
        if (day < first)
            continue;
        dd += DayDegrees(d.Max, d.Min, lower, upper);
        passEvents(day);
    }
    const double observed = dd;
    for (QDate day = end.date().addDays(1); next < events.size() && day <= end.date().addDays(366); day = day.addDays(1)) {
        const QString month = QString::number(day.month());
        const QString tmax = convert.ReadString(QStringLiteral("MonthlyAvMax"), month, QString()).trimmed();
        const QString tmin = convert.ReadString(QStringLiteral("MonthlyAvMin"), month, QString()).trimmed();
        bool okMax = false, okMin = false;
        const double vmax = tmax.toDouble(&okMax), vmin = tmin.toDouble(&okMin);
        if (!okMax || !okMin)
            break; // no long-term mean for the month: the later events stay unknown
        dd += DayDegrees(vmax, vmin, lower, upper);
        passEvents(day);
    }

    // The rain days (at least 0.2 mm of rain) in the records of the season, from budburst when it is
    // known.
    int rainyDays = 0;
    for (const auto& [day, d] : days)
        if ((!budburst.isValid() || day >= budburst) && d.Rain >= RainDayMinimum)
            ++rainyDays;

    // [lbam] keeps its own keys; the events are written anew.
    const QStringList lbam = convert.ReadSectionValues(QStringLiteral("lbam"));
    convert.EraseSection(QStringLiteral("lbam"));
    for (const QString& line : lbam) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        if (!key.trimmed().toLower().startsWith(QStringLiteral("event")) && key.trimmed().toLower() != QStringLiteral("dd"))
            convert.WriteString(QStringLiteral("lbam"), key, line.section(QLatin1Char('='), 1));
    }
    convert.WriteString(QStringLiteral("lbam"), QStringLiteral("DD"), QString::number(std::round(observed * 10) / 10));
    int n = 0;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (eventDates[i].isValid())
            convert.WriteString(QStringLiteral("lbam"), QStringLiteral("event%1").arg(++n),
                                ModelDateText(eventDates[i]) + QStringLiteral(" 00:00,") + events[i].Type);
    convert.WriteString(QStringLiteral("Tendro"), QStringLiteral("EndTime"), ModelTimeText(end));
    convert.WriteString(QStringLiteral("botrytis"), QStringLiteral("RainyDays"), QString::number(rainyDays));
    convert.UpdateFile();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunModel("VARIV", Convert);
}
