// What the three model programs share: the hourly weather records of a station's weather file, the
// settings files of the working folder they read (profile.dat, the station's convert.ini), the model
// date-time texts, and the one way each program reports a refusal (a message naming the file, its line
// and the field, and an exit code, with nothing written).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace TendroModels {

// One hour of a station's weather. Humidity and wetness are missing when the station does not record
// them.
struct THour {
    QDateTime Time;
    double Temperature = 0;
    std::optional<double> Humidity;
    double Rain = 0;
    std::optional<double> Wetness;
};

// The records of a station in time order, one per time.
using TWeather = std::map<QDateTime, THour>;

// A refusal: the program ends with the code, the message on standard error, nothing written.
class EModelInput : public std::runtime_error {
public:
    EModelInput(const QString& message, int code = 2) : std::runtime_error(message.toStdString()), Code(code) {}
    int Code;
};

// "yyyy.mm.dd" or "yyyy.mm.dd hh:nn"; an invalid text gives an invalid date-time.
QDateTime ParseModelTime(const QString& text);
QString ModelTimeText(const QDateTime& time);
QString ModelDateText(const QDate& date);

// The station's weather file named by profile.dat in the working folder ([Plot] StationPath).
QString StationWeatherFile(const QString& work);
// The station's convert.ini, beside its weather file.
QString StationConvertFile(const QString& weatherFile);
// The site (section) of profile.dat ([Plot] site).
QString ProfileSite(const QString& work);

// The records of a weather file written by the conversion; a missing file gives none. A line that
// cannot be read is refused with the file, the line and the field.
TWeather ReadWeatherFile(const QString& path);
// The records of one logger export, read once and refused whole at its first fault, naming the file,
// its line and the field: a first line naming the columns (Date, Time, Temperature, Humidity, Rain,
// Wetness; any order, letter case ignored; Humidity and Wetness may be left out), then one record a
// line, the date as yyyy-mm-dd, the time as hh:mm, numbers with a point.
std::vector<THour> ReadLoggerExport(const QString& path);
// The same of a file's content already read, the file named by its name.
std::vector<THour> ReadLoggerExport(const QString& name, const QByteArray& content);
// Writes the records whole through a temporary file.
void WriteWeatherFile(const QString& path, const TWeather& weather);

// A leaf is wet in an hour when the station's wetness sensor reads wet or rain fell in it.
bool IsWet(const THour& hour);

// The runs of consecutive hours (no hour missing between them) for which the test holds.
std::vector<std::vector<const THour*>> HourRuns(const TWeather& weather, const QDateTime& from, bool (*test)(const THour&));

// Writes a text file whole through a temporary file.
void WriteTextFile(const QString& path, const QByteArray& text);

// Runs a program's body, turning a refusal into its message and exit code.
int RunModel(const char* name, int (*body)(const QString& work));

} // namespace TendroModels
