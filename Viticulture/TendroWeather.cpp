// The viticulture models' weather station files, the conversion program's run and the readers of the
// files it writes back.

#include "Viticulture/TendroWeather.h"

#include "Rainfall/TendroStation.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "Setup/PdkSetup.h"
#include "Viticulture/fmCropSeasonEstimates.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/IniFiles.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Shared/Dates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString MachineKey = QStringLiteral("\\Software\\Brindell\\TAV\\");

QString MachineFolder(const char* name, const QString& defaultFolder)
{
    QString folder;
    RegistryReadString(HKEY_LOCAL_MACHINE, MachineKey, QLatin1String(name), folder, defaultFolder);
    if (folder.trimmed().isEmpty())
        folder = defaultFolder;
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return folder + QLatin1Char('/');
}

void ShowFileError(const QString& caption, const QString& text, const QString& file, const QString& message)
{
    ShowInfoMessage(caption, QStringLiteral("Error"), QStringLiteral("%1\n\n%2\n\n%3\n\nProcess Terminated").arg(text, file, message), 1);
}

// The number as its shortest decimal text, with a point.
QString NumberText(double value)
{
    return QString::number(value, 'g', 15);
}

int PartOf(const QString& text, int from, int length)
{
    return StrToIntDef(text.mid(from - 1, length).trimmed(), -1);
}

} // namespace

// --- Folders and programs ---------------------------------------------------------------------------

QString GetTendroProgramFolder()
{
    return MachineFolder("TendroProgramFolder", GetAppPath() + QStringLiteral("/Tendro/Exe"));
}

QString GetTendroRulesFolder()
{
    return MachineFolder("TendroRulesFolder", GetAppPath() + QStringLiteral("/Tendro/Clips"));
}

QString GetTendroWorkFolder()
{
    return GetTendroDataPath();
}

QString GetTendroProgramPath(const QString& name)
{
    return GetTendroProgramFolder() + name;
}

int GetTendroProgramTimeLimit()
{
    const int seconds = RegistryReadInteger(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroProgramTimeLimit"), 600);
    return (seconds > 0 ? seconds : 600) * 1000;
}

TTendroRun RunTendroProgram(const QString& program, const QStringList& arguments, bool wait)
{
    TTendroRun run;
    if (!wait) {
        run.Started = QProcess::startDetached(program, arguments, GetTendroWorkFolder());
        run.ExitCode = run.Started ? 0 : -1;
        return run;
    }
    QProcess process;
    process.setWorkingDirectory(GetTendroWorkFolder());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    run.Started = process.waitForStarted(30000);
    if (!run.Started)
        return run;
    if (!process.waitForFinished(GetTendroProgramTimeLimit())) {
        run.TimedOut = true;
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// --- Model date-time texts and settings files -------------------------------------------------------

QString ModelDateText(TDateTime date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return QString::asprintf("%04d.%02d.%02d", y, m, d);
}

QString ModelDateTimeText(TDateTime dateTime)
{
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(dateTime, h, n, s, ms);
    return ModelDateText(dateTime) + QString::asprintf(" %02d:%02d", h, n);
}

TDateTime ParseModelDateTime(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const auto invalid = [](const char* part) { return Exception(QStringLiteral("Invalid \"%1\" value in file.").arg(QLatin1String(part))); };
    const int year = PartOf(t, 1, 4), month = PartOf(t, 6, 2), day = PartOf(t, 9, 2);
    if (year <= 0)
        throw invalid("Year");
    if (month <= 0)
        throw invalid("Month");
    if (day <= 0)
        throw invalid("Day");
    TDateTime result = EncodeDate(year, month, day);
    if (t.size() > 10) {
        const int hour = PartOf(t, 12, 2), minute = PartOf(t, 15, 2);
        if (hour < 0)
            throw invalid("Hour");
        if (minute < 0)
            throw invalid("Minute");
        result += EncodeTime(hour, minute, 0, 0);
    }
    return result;
}

TDateTime ReadIniDateTime(const QString& fileName, const QString& section, const QString& key)
{
    if (!QFile::exists(fileName))
        return 0;
    try {
        const TMemIniFile ini(fileName);
        return ParseModelDateTime(ini.ReadString(section, key, QString()).trimmed());
    } catch (const std::exception& e) {
        ShowFileError(QStringLiteral("Extract Date and Time from Ini File"), QStringLiteral("Unable to extract Date value from file"), Quote(fileName),
                      QString::fromUtf8(e.what()));
        return 0;
    }
}

QString ReadIniString(const QString& fileName, const QString& section, const QString& key, const QString& defaultValue)
{
    if (!QFile::exists(fileName))
        return defaultValue;
    try {
        const TMemIniFile ini(fileName);
        const QString value = ini.ReadString(section, key, QString()).trimmed();
        return value.isEmpty() ? defaultValue : value;
    } catch (const std::exception& e) {
        ShowFileError(QStringLiteral("Extract String value from Ini File"), QStringLiteral("Unable to extract string value from file"), Quote(fileName),
                      QString::fromUtf8(e.what()));
        return QString();
    }
}

// --- Stations -------------------------------------------------------------------------------------

QString GetModelSiteName(const QString& firstPart, const QString& paddock, const QString& season)
{
    QString site = firstPart.isEmpty() ? GetClientFileName() : firstPart;
    if (!paddock.isEmpty())
        site += QLatin1Char(' ') + paddock;
    if (!season.isEmpty())
        site += QLatin1Char(' ') + season;
    return site;
}

QString GetClientStateName()
{
    QString state = GetClientDetail(6);
    for (const QChar c : QStringLiteral("\";./:*?\\|<>[]"))
        state.remove(c);
    return state.trimmed();
}

QString GetStationFolder(int station)
{
    return GetWeatherStationPath(station);
}

QString GetStationConvertFile(int station)
{
    return GetStationFolder(station) + QStringLiteral("convert.ini");
}

QString GetStationTypeCode(int station)
{
    static const char* const codes[] = {"ENV", "MON", "CR10", "MEA", "ADC"};
    const int type = GetRainGaugeValue(station, QStringLiteral("WeatherStationTypeID")).toInt();
    return type >= 1 && type <= 5 ? QLatin1String(codes[type - 1]) : QString();
}

TDateTime GetStationModelEndTime(int station)
{
    try {
        return ReadIniDateTime(GetStationConvertFile(station), QStringLiteral("Tendro"), QStringLiteral("EndTime"));
    } catch (const std::exception&) {
        // A station without a folder (its name gives none) has no converted weather.
        return 0;
    }
}

QString ReadStationConvertValue(int station, const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadIniString(GetStationConvertFile(station), section, key, defaultValue);
}

TDateTime ModelBudburstDate(TDateTime estimate, TDateTime start, const QString& season)
{
    if (estimate > 0)
        return estimate;
    int y = 0, m = 0, d = 0;
    DecodeDate(start, y, m, d);
    bool number = false;
    const int seasonYear = season.trimmed().toInt(&number);
    const int year = (number ? seasonYear : Year(Date())) - 1;
    if (m == 2 && d == 29 && !IsLeapYear(year))
        d = 28;
    return EncodeDate(year, m, d);
}

bool WriteStationModelSettings(int station, int, int perennialID, const QString&, const QString& season)
{
    const QString lbamFile = GetTendroWorkFolder() + QStringLiteral("LBAM.ini");
    QString writing = lbamFile;
    try {
        // Both files are worked out before either is written.
        const QString convertFile = GetStationConvertFile(station);
        TMemIniFile lbam(lbamFile);
        lbam.Clear();
        lbam.WriteString(QStringLiteral("defaults"), QStringLiteral("upperT"), QStringLiteral("29"));
        lbam.WriteString(QStringLiteral("defaults"), QStringLiteral("lowerT"), QStringLiteral("7"));
        const QStringList events{QStringLiteral("215,MF"), QStringLiteral("400,EH"), QStringLiteral("940,MF"),
                                 QStringLiteral("1125,EH"), QStringLiteral("1665,MF"), QStringLiteral("1850,EH")};
        lbam.WriteString(QStringLiteral("events"), QStringLiteral("count"), QString::number(events.size()));
        for (int i = 0; i < events.size(); ++i)
            lbam.WriteString(QStringLiteral("events"), QString::number(i + 1), events[i]);
        TMemIniFile convert(convertFile);
        convert.WriteString(QStringLiteral("defaults"), QStringLiteral("StationType"), GetStationTypeCode(station));
        convert.WriteString(QStringLiteral("defaults"), QStringLiteral("IntervalMin"),
                            QString::number(GetRainGaugeValue(station, QStringLiteral("SamplingInterval")).toInt()));
        if (!convert.ValueExists(QStringLiteral("lbam"), QStringLiteral("DD")))
            convert.WriteString(QStringLiteral("lbam"), QStringLiteral("DD"), QStringLiteral("0"));
        const double lbamDate = GetRainGaugeValue(station, QStringLiteral("LBAM")).toDouble();
        const TDateTime start = lbamDate > 0 ? lbamDate : Now();
        convert.WriteString(QStringLiteral("lbam"), QStringLiteral("start"), ModelDateText(start) + QStringLiteral(" 00:00"));
        const TDateTime budburst = ModelBudburstDate(GetCropSeasonEstimate(perennialID, season, QStringLiteral("EstimatedBudBurst")), start, season);
        convert.WriteString(QStringLiteral("lbam"), QStringLiteral("budburst"), ModelDateText(budburst));
        const auto temps = OpenQuery(QStringLiteral("Select * from Temperatures where GaugeID = :GaugeID Order By MonthNumber"), {{"GaugeID", station}}, ooReRaise);
        for (temps->First(); !temps->Eof(); temps->Next()) {
            const QString month = temps->FieldByName("MonthNumber")->AsString();
            for (const auto& [section, field] : {std::pair{"MonthlyAvMin", "MinReading"}, std::pair{"MonthlyAvMax", "MaxReading"}}) {
                const TField* f = temps->FieldByName(QLatin1String(field));
                convert.WriteString(QLatin1String(section), month, f->IsNull() ? QString() : NumberText(f->AsFloat()));
            }
        }
        convert.WriteString(QStringLiteral("Rain"), QStringLiteral("SeptOctLastYear"), NumberText(GetRainGaugeValue(station, QStringLiteral("TotalRain")).toDouble()));
        convert.WriteString(QStringLiteral("Rain"), QStringLiteral("SeptOctAv"), NumberText(GetRainGaugeValue(station, QStringLiteral("AvgRain")).toDouble()));
        lbam.UpdateFile();
        writing = convertFile;
        convert.UpdateFile();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowFileError(QStringLiteral("Update Weather Station (.ini File)"), QStringLiteral("Unable to update Weather Station (.ini File)"), writing,
                      QString::fromUtf8(e.what()));
        return false;
    }
}

bool WriteModelProfile(int station, const QString& paddock, const QString& season)
{
    const QString profileFile = GetTendroWorkFolder() + QStringLiteral("profile.dat");
    try {
        QString weatherFile;
        if (station > 0) {
            const QString folder = GetStationFolder(station);
            weatherFile = QFileInfo(folder + StationFolderName(GetGaugeName(station)) + QStringLiteral(".wtr")).absoluteFilePath();
            if (!QFile::exists(weatherFile)) {
                QFile empty(weatherFile);
                if (!empty.open(QIODevice::WriteOnly))
                    throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(weatherFile, empty.errorString()));
            }
        }
        TMemIniFile profile(profileFile);
        profile.Clear();
        const QString plot = QStringLiteral("Plot");
        profile.WriteString(plot, QStringLiteral("winery"), QStringLiteral("Corrin"));
        profile.WriteString(plot, QStringLiteral("name"), paddock);
        profile.WriteString(plot, QStringLiteral("enterprise"), GetClientFileName());
        profile.WriteString(plot, QStringLiteral("season"), season);
        profile.WriteString(plot, QStringLiteral("site"), GetModelSiteName(QString(), paddock, season));
        if (station > 0)
            profile.WriteString(plot, QStringLiteral("StationPath"), weatherFile);
        profile.WriteString(plot, QStringLiteral("ausstate"), GetClientStateName());
        profile.UpdateFile();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowFileError(QStringLiteral("Create Profile DAT File"), QStringLiteral("Unable to create \"profile.dat\" file."), profileFile,
                      QString::fromUtf8(e.what()));
        return false;
    }
}

bool RunWeatherStationConversion(int station, int pdkID, int perennialID, bool wait, const QString& cropCode, const QString& season,
                                 const QString& paddock)
{
    const QString program = GetTendroProgramPath(QStringLiteral("VARIV"));
    if (!QFileInfo(program).isFile()) {
        ShowInfoMessage(Application->Title(), QStringLiteral("Error"),
                        QStringLiteral("Unable to locate program...\n\n%1\n\nProcess Terminated").arg(Quote(program)), 1);
        return false;
    }
    const QString work = GetTendroWorkFolder();
    for (const char* name : {"convert.ini", "variv.wtr"})
        QFile::remove(work + QLatin1String(name));
    GetStationFolder(station);
    if (!WriteStationModelSettings(station, pdkID, perennialID, cropCode, season) || !WriteModelProfile(station, paddock, season))
        return false;
    const TTendroRun run = RunTendroProgram(program, {}, wait);
    if (run.Succeeded())
        return true;
    const QString code = run.TimedOut ? QStringLiteral("the program did not end within %1 seconds and was ended").arg(GetTendroProgramTimeLimit() / 1000)
                                      : QString::number(run.Started ? run.ExitCode : -1);
    ShowInfoMessage(Application->Title(), QStringLiteral("Error"),
                    QStringLiteral("Unable to execute program...\n\n%1\n\nWindows Error Code : %2").arg(Quote(program), code), 1);
    return false;
}

bool GetLBAMEvents(int station, QStringList& list)
{
    try {
        const QString file = GetStationConvertFile(station);
        if (!QFile::exists(file))
            return false;
        list = TMemIniFile(file).ReadSectionValues(QStringLiteral("lbam"));
        while (!list.isEmpty() && !list.first().toLower().startsWith(QStringLiteral("event")))
            list.removeFirst();
        return !list.isEmpty();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Get LBAM Events"));
        return false;
    }
}

bool GetNextLBAMEvent(int station, QString& eventType, QString& eventDate)
{
    eventType = eventDate = QStringLiteral("Unknown");
    const TDateTime end = GetStationModelEndTime(station);
    if (end <= 0)
        return false;
    bool number = false;
    const double dd = ReadStationConvertValue(station, QStringLiteral("lbam"), QStringLiteral("DD"), QStringLiteral("0")).toDouble(&number);
    if (!number || dd <= 0)
        return false;
    QStringList events;
    if (!GetLBAMEvents(station, events))
        return false;
    for (const QString& line : events) {
        const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        const int comma = value.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        QString type = value.mid(comma + 1).trimmed();
        if (type.compare(QLatin1String("MF"), Qt::CaseInsensitive) != 0 && type.compare(QLatin1String("EH"), Qt::CaseInsensitive) != 0)
            type.clear();
        const TDateTime date = ParseModelDateTime(value.left(comma));
        if (!type.isEmpty() && date > 0 && date > end) {
            eventType = type;
            eventDate = FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), date);
            return true;
        }
    }
    return false;
}

TWeatherStationSettings GetLastWeatherStationSettings()
{
    TWeatherStationSettings s;
    s.GaugeID = GetConfigInteger(clPrivate, QStringLiteral("TendroWtrGaugeID"), -999);
    s.PdkID = GetConfigInteger(clPrivate, QStringLiteral("TendroWtrPdkID"), -999);
    s.PerennialID = GetConfigInteger(clPrivate, QStringLiteral("TendroWtrPennialID"), -999);
    s.Season = GetConfigString(clPrivate, QStringLiteral("TendroWtrSeason"), QString());
    s.CropCode = GetConfigString(clPrivate, QStringLiteral("TendroWtrCropCode"), QString());
    return s;
}

void SaveLastWeatherStationSettings(int station, int pdkID, int perennialID, const QString& cropCode, const QString& season)
{
    SetConfigInteger(clPrivate, QStringLiteral("TendroWtrGaugeID"), station);
    SetConfigInteger(clPrivate, QStringLiteral("TendroWtrPdkID"), pdkID);
    SetConfigInteger(clPrivate, QStringLiteral("TendroWtrPennialID"), perennialID);
    SetConfigString(clPrivate, QStringLiteral("TendroWtrSeason"), season);
    SetConfigString(clPrivate, QStringLiteral("TendroWtrCropCode"), cropCode);
}

void ShowWeatherStationModel()
{
    if (!ProgramOptions.VitOnly)
        return;
    TWeatherStationSettings s = GetLastWeatherStationSettings();
    if (s.GaugeID <= 0 || s.PdkID == -999) {
        const auto q = OpenQuery(QStringLiteral("SELECT DISTINCT RainGauges.GaugeId, PdkStats.PdkID FROM RainGauges INNER JOIN PdkStats ON "
                                                "RainGauges.GaugeID = PdkStats.GaugeID WHERE (PdkStats.GaugeID IS NOT NULL)"));
        if (q && q->Active() && !q->IsEmpty()) {
            s.GaugeID = q->Fields().Fields(0)->AsInteger();
            s.PdkID = q->Fields().Fields(1)->AsInteger();
        }
    }
    if (s.GaugeID <= 0) {
        ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"),
                        QStringLiteral("Please configure at least one Weather Station for a paddock via the \"Farms and Paddocks List\" configuration "
                                       "menu before proceeding."));
        return;
    }
    RunWeatherStationConversion(s.GaugeID, s.PdkID, s.PerennialID, true, s.CropCode, s.Season, QString());
}
