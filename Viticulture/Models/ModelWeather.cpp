#include "Viticulture/Models/ModelWeather.h"

#include "src/Platform/Rtl/IniFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace TendroModels {

namespace {

std::optional<double> OptionalNumber(const QString& text, const QString& where, const char* field, double low, double high)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < low || v > high)
        throw EModelInput(QStringLiteral("%1: %2: \"%3\" is not a number from %4 to %5").arg(where, QLatin1String(field), t.left(40)).arg(low).arg(high));
    return v;
}

double Number(const QString& text, const QString& where, const QString& field, double low, double high)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < low || v > high)
        throw EModelInput(QStringLiteral("%1: %2: \"%3\" is not a number from %4 to %5").arg(where, field, text.trimmed().left(40)).arg(low).arg(high));
    return v;
}

} // namespace

std::vector<THour> ReadLoggerExport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EModelInput(QStringLiteral("%1: cannot be read").arg(path), 3);
    return ReadLoggerExport(QFileInfo(path).fileName(), file.readAll());
}

std::vector<THour> ReadLoggerExport(const QString& name, const QByteArray& content)
{
    QBuffer f;
    f.setData(content);
    f.open(QIODevice::ReadOnly);
    std::vector<THour> hours;
    QStringList columns;
    int lineNo = 0;
    while (!f.atEnd()) {
        const QByteArray raw = f.readLine(4096);
        ++lineNo;
        const QString where = QStringLiteral("%1:%2").arg(name).arg(lineNo);
        if (raw.size() >= 4095 && !raw.endsWith('\n'))
            throw EModelInput(QStringLiteral("%1: the line is too long").arg(where));
        if (raw.contains('\0'))
            throw EModelInput(QStringLiteral("%1: the line holds a NUL byte: the file is no text").arg(where));
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char(','));
        if (columns.isEmpty()) {
            for (const QString& c : cells)
                columns << c.trimmed().toLower();
            for (const char* needed : {"date", "time", "temperature", "rain"})
                if (!columns.contains(QLatin1String(needed)))
                    throw EModelInput(QStringLiteral("%1: the column \"%2\" is missing").arg(where, QLatin1String(needed)));
            continue;
        }
        if (cells.size() != columns.size())
            throw EModelInput(QStringLiteral("%1: %2 fields where the first line names %3").arg(where).arg(cells.size()).arg(columns.size()));
        auto cell = [&](const char* column) {
            const int i = columns.indexOf(QLatin1String(column));
            return i < 0 ? QString() : cells[i].trimmed();
        };
        THour h;
        const QDate date = QDate::fromString(cell("date"), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            throw EModelInput(QStringLiteral("%1: Date: \"%2\" is no date yyyy-mm-dd").arg(where, cell("date").left(40)));
        const QTime time = QTime::fromString(cell("time"), QStringLiteral("HH:mm"));
        if (!time.isValid())
            throw EModelInput(QStringLiteral("%1: Time: \"%2\" is no time hh:mm").arg(where, cell("time").left(40)));
        h.Time = QDateTime(date, time);
        h.Temperature = Number(cell("temperature"), where, QStringLiteral("Temperature"), -50, 60);
        h.Rain = Number(cell("rain"), where, QStringLiteral("Rain"), 0, 500);
        if (!cell("humidity").isEmpty())
            h.Humidity = Number(cell("humidity"), where, QStringLiteral("Humidity"), 0, 100);
        if (!cell("wetness").isEmpty())
            h.Wetness = Number(cell("wetness"), where, QStringLiteral("Wetness"), 0, 1);
        hours.push_back(h);
    }
    return hours;
}

QDateTime ParseModelTime(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() == 10)
        return QDateTime(QDate::fromString(t, QStringLiteral("yyyy.MM.dd")), QTime(0, 0));
    return QDateTime::fromString(t, QStringLiteral("yyyy.MM.dd HH:mm"));
}

QString ModelTimeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

QString ModelDateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

QString StationWeatherFile(const QString& work)
{
    const QString profile = work + QStringLiteral("profile.dat");
    if (!QFile::exists(profile))
        throw EModelInput(QStringLiteral("%1: the profile is missing").arg(profile), 3);
    const QString path = TMemIniFile(profile).ReadString(QStringLiteral("Plot"), QStringLiteral("StationPath"), QString()).trimmed();
    if (path.isEmpty())
        throw EModelInput(QStringLiteral("%1: [Plot] StationPath: no weather station is given").arg(profile), 3);
    return QDir::fromNativeSeparators(path);
}

QString StationConvertFile(const QString& weatherFile)
{
    return QFileInfo(weatherFile).absolutePath() + QStringLiteral("/convert.ini");
}

QString ProfileSite(const QString& work)
{
    return TMemIniFile(work + QStringLiteral("profile.dat")).ReadString(QStringLiteral("Plot"), QStringLiteral("site"), QString()).trimmed();
}

TWeather ReadWeatherFile(const QString& path)
{
    TWeather weather;
    QFile f(path);
    if (!f.exists())
        return weather;
    if (!f.open(QIODevice::ReadOnly))
        throw EModelInput(QStringLiteral("%1: cannot be read").arg(path), 3);
    int lineNo = 0;
    while (!f.atEnd()) {
        const QByteArray raw = f.readLine(4096);
        ++lineNo;
        const QString line = QString::fromUtf8(raw).trimmed();
        const QString where = QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(lineNo);
        if (raw.size() >= 4095 && !raw.endsWith('\n'))
            throw EModelInput(QStringLiteral("%1: the line is too long").arg(where));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char(','));
        if (cells.size() != 5)
            throw EModelInput(QStringLiteral("%1: %2 fields where a record has 5").arg(where).arg(cells.size()));
        THour h;
        h.Time = ParseModelTime(cells[0]);
        if (!h.Time.isValid() || cells[0].trimmed().size() != 16)
            throw EModelInput(QStringLiteral("%1: time: \"%2\" is no time yyyy.mm.dd hh:nn").arg(where, cells[0].trimmed().left(40)));
        const std::optional<double> t = OptionalNumber(cells[1], where, "temperature", -50, 60);
        if (!t)
            throw EModelInput(QStringLiteral("%1: temperature: missing").arg(where));
        h.Temperature = *t;
        h.Humidity = OptionalNumber(cells[2], where, "humidity", 0, 100);
        h.Rain = OptionalNumber(cells[3], where, "rain", 0, 500).value_or(0);
        h.Wetness = OptionalNumber(cells[4], where, "wetness", 0, 1);
        weather[h.Time] = h;
    }
    return weather;
}

void WriteWeatherFile(const QString& path, const TWeather& weather)
{
    QByteArray text("# hourly weather: time (yyyy.mm.dd hh:nn), temperature (C), relative humidity (%), rain (mm), leaf wetness (1 wet, 0 dry)\n");
    for (const auto& [time, h] : weather) {
        text += (ModelTimeText(time) + QLatin1Char(',') + QString::number(h.Temperature) + QLatin1Char(',')
                 + (h.Humidity ? QString::number(*h.Humidity) : QString()) + QLatin1Char(',') + QString::number(h.Rain) + QLatin1Char(',')
                 + (h.Wetness ? QString::number(*h.Wetness) : QString()) + QLatin1Char('\n'))
                    .toUtf8();
    }
    WriteTextFile(path, text);
}

bool IsWet(const THour& hour)
{
    return hour.Rain > 0 || (hour.Wetness && *hour.Wetness > 0);
}

std::vector<std::vector<const THour*>> HourRuns(const TWeather& weather, const QDateTime& from, bool (*test)(const THour&))
{
    std::vector<std::vector<const THour*>> runs;
    std::vector<const THour*> run;
    QDateTime previous;
    for (auto it = weather.lower_bound(from); it != weather.end(); ++it) {
        const THour& h = it->second;
        const bool follows = previous.isValid() && previous.secsTo(h.Time) == 3600;
        if (!test(h) || !follows) {
            if (!run.empty())
                runs.push_back(run);
            run.clear();
        }
        if (test(h))
            run.push_back(&h);
        previous = h.Time;
    }
    if (!run.empty())
        runs.push_back(run);
    return runs;
}

void WriteTextFile(const QString& path, const QByteArray& text)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        throw EModelInput(QStringLiteral("%1: cannot be written").arg(path), 4);
}

int RunModel(const char* name, int (*body)(const QString& work))
{
    try {
        return body(QDir::currentPath() + QLatin1Char('/'));
    } catch (const EModelInput& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return e.Code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}

} // namespace TendroModels
