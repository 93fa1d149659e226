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
#include "Viticulture/Models/ModelWeather.h"
#include "Viticulture/TendroRules.h"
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
#include <QSaveFile>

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

// Whether the program is there; told ("Unable to locate program...") when not.
bool ProgramFound(const QString& program)
{
    if (QFileInfo(program).isFile())
        return true;
    ShowInfoMessage(Application->Title(), QStringLiteral("Error"),
                    QStringLiteral("Unable to locate program...\n\n%1\n\nProcess Terminated").arg(Quote(program)), 1);
    return false;
}

// Runs the program without arguments in the working folder; a failed start, an exit code other than 0
// and a program ended at the time limit are told ("Unable to execute program...") and give false.
bool RunAndReport(const QString& program, bool wait)
{
    const TTendroRun run = RunTendroProgram(program, {}, wait);
    if (run.Succeeded())
        return true;
    const QString code = run.TimedOut ? QStringLiteral("the program did not end within %1 seconds and was ended").arg(GetTendroProgramTimeLimit() / 1000)
                                      : QString::number(run.Started ? run.ExitCode : -1);
    ShowInfoMessage(Application->Title(), QStringLiteral("Error"),
                    QStringLiteral("Unable to execute program...\n\n%1\n\nWindows Error Code : %2").arg(Quote(program), code), 1);
    return false;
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
    if (!ProgramFound(program))
        return false;
    const QString work = GetTendroWorkFolder();
    for (const char* name : {"convert.ini", "variv.wtr"})
        QFile::remove(work + QLatin1String(name));
    GetStationFolder(station);
    if (!WriteStationModelSettings(station, pdkID, perennialID, cropCode, season) || !WriteModelProfile(station, paddock, season))
        return false;
    return RunAndReport(program, wait);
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

// --- Disease model runs ---------------------------------------------------------------------------

namespace {

// The files of a model, in the working folder; no irrigation file for black spot.
struct TModelFiles {
    const char* Program;
    const char* Site;
    const char* Spray;
    const char* Irrigation;
    const char* Parameters;
};

const TModelFiles* ModelFilesOf(int targetID)
{
    static const TModelFiles blackSpot{"QBLACK", "bs.ini", "bsspray.tmp", nullptr, "bsparms.ini"};
    static const TModelFiles downyMildew{"QDOWNY", "dm.ini", "dmspray.tmp", "irr.tmp", "dparms.ini"};
    return targetID == 1 ? &blackSpot : targetID == 3 ? &downyMildew : nullptr;
}

const TModelFiles& RequireModelFiles(int targetID, const QString& caption)
{
    const TModelFiles* files = ModelFilesOf(targetID);
    if (!files)
        throw Exception(QStringLiteral("%1\n\nUnknown ModelID %2").arg(caption).arg(targetID));
    return *files;
}

// The site's section name in the model files: the model site name without outer blanks (an ini
// section keeps none; a client without a file name would leave a leading one).
QString SiteSection(const QString& paddock, const QString& season)
{
    return GetModelSiteName(QString(), paddock, season).trimmed();
}

QString SiteSectionLine(const QString& paddock, const QString& season)
{
    return QLatin1Char('[') + SiteSection(paddock, season) + QLatin1Char(']');
}

const QStringList BlackSpotParameters{"[level]", "high=33", "low=3"};

const QStringList DownyMildewParameters{
    "[oilspotSurv]", "p_csu_1=1", "p_csu_2=50", "p_csu_3=99", "p_csu_4=10", "",
    "[secInf]", "p_sic_1=1.3", "p_sic_2=45.0", "p_sic_3=50.0", "p_sic_4=71", "p_sic_5=1.0", "p_sic_6=0.5", "p_sic_7=0.2", "",
    "[zooRel]", "p_zoo_1=1.3", "p_zoo_2=50.0", "p_zoo_3=25", "p_zoo_4=2", "p_zoo_10=2.5", "p_zoo_11=960", "p_zoo_12=1200", "p_zoo_13=1.0",
    "p_zoo_21=5.0", "p_zoo_22=2.5", "p_zoo_23=10.0", "p_zoo_31=8.0", "",
    "[sporulation]", "p_spo_1=1.3", "p_spo_2=12", "p_spo_3=240", "p_spo_4=11", "p_spo_5=20", "p_spo_6=27", "p_spo_7=30", "p_spo_8=1", "p_spo_9=0.1", "",
    "[sporeSurv]", "p_spr_1=29", "p_spr_2=6", "p_spr_3=22.5", "",
    "[cohorts]", "visible=0.0"};

} // namespace

void WriteLinesWhole(const QString& fileName, const QStringList& lines)
{
    QSaveFile file(fileName);
    const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

TModelLocation& ModelLocation()
{
    static TModelLocation location;
    return location;
}

QString IrrigationTypeWord(int irrigationType)
{
    static const char* const words[] = {"none", "dripper", "flood", "overhead", "uvsprink"};
    return irrigationType >= 0 && irrigationType <= 4 ? QLatin1String(words[irrigationType]) : QString();
}

QString GetModelSiteFile(int targetID)
{
    return GetTendroWorkFolder() + QLatin1String(RequireModelFiles(targetID, QStringLiteral("TendroWeatherAndModels.GetLastModelDate()")).Site);
}

TDateTime GetLastModelDate(int targetID, const QString& paddock, const QString& season)
{
    return ReadIniDateTime(GetModelSiteFile(targetID), SiteSection(paddock, season), QStringLiteral("Start"));
}

bool CreateModelConfigFiles(int targetID, const QString& paddock, const QString& season, const QString& irrigationType, const QString& growth,
                            const QString& cropCode, int pdkID)
{
    const TModelFiles& files = RequireModelFiles(targetID, QStringLiteral("Create Model Config Files"));
    const QString work = GetTendroWorkFolder();
    const QString section = SiteSectionLine(paddock, season);
    QString writing = work + QLatin1String(files.Spray);
    try {
        // Everything is worked out before any file is written: a history that cannot be read leaves
        // the files of the last run as they were.
        QStringList site;
        if (targetID == 3) {
            QString text;
            QFile current(work + QLatin1String(files.Site));
            if (current.exists()) {
                if (!current.open(QIODevice::ReadOnly))
                    throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(current.fileName(), current.errorString()));
                text = QString::fromUtf8(current.readAll());
            }
            const bool kept = text.contains(section) && text.contains(QLatin1String("latitude=")) && text.contains(QLatin1String("longitude="))
                              && text.contains(QLatin1String("timezone="));
            if (!kept) {
                const TModelLocation& at = ModelLocation();
                site = {section, QStringLiteral("latitude=") + NumberText(at.Latitude), QStringLiteral("longitude=") + NumberText(at.Longitude),
                        QStringLiteral("timezone=") + NumberText(at.TimeZone)};
            }
        }
        QStringList sprays{section};
        BuildSprayHistory(targetID, sprays, growth, cropCode, pdkID, season);
        const bool irrigated = files.Irrigation && (irrigationType.compare(QLatin1String("flood"), Qt::CaseInsensitive) == 0
                                                    || irrigationType.compare(QLatin1String("uvsprink"), Qt::CaseInsensitive) == 0);
        QStringList irrigations{section};
        if (irrigated)
            BuildIrrigationHistory(irrigations, cropCode, pdkID, season);

        if (!site.isEmpty()) {
            writing = work + QLatin1String(files.Site);
            WriteLinesWhole(writing, site);
        }
        writing = work + QLatin1String(files.Spray);
        WriteLinesWhole(writing, sprays);
        if (files.Irrigation) {
            writing = work + QLatin1String(files.Irrigation);
            if (QFile::exists(writing) && !QFile::remove(writing))
                throw EInOutError(QStringLiteral("Cannot delete file \"%1\".").arg(writing));
            if (irrigated)
                WriteLinesWhole(writing, irrigations);
        }
        writing = work + QLatin1String(files.Parameters);
        if (!QFile::exists(writing))
            WriteLinesWhole(writing, targetID == 1 ? BlackSpotParameters : DownyMildewParameters);
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowFileError(QStringLiteral("Create Model Config Files"),
                      QStringLiteral("Unable to create %1 model config files.").arg(GetTargetName(targetID, false)), writing, QString::fromUtf8(e.what()));
        return false;
    }
}

bool ExecuteTendroModel(int targetID, int station, const QString& paddock, const QString& irrigationType, const QString& growth, const QString& cropCode,
                        int pdkID, bool wait, const QString& season)
{
    const TModelFiles& files = RequireModelFiles(targetID, QStringLiteral("Execute Tendro Model"));
    const QString program = GetTendroProgramPath(QLatin1String(files.Program));
    if (!ProgramFound(program))
        return false;
    if (!WriteModelProfile(station, paddock, season) || !CreateModelConfigFiles(targetID, paddock, season, irrigationType, growth, cropCode, pdkID))
        return false;
    return RunAndReport(program, wait);
}

// --- Logger files ---------------------------------------------------------------------------------

TLoggerFileCheck CheckLoggerFile(const QString& name, const QByteArray& content)
{
    TLoggerFileCheck check;
    try {
        const std::vector<TendroModels::THour> hours = TendroModels::ReadLoggerExport(name, content);
        QDateTime first, last;
        for (const TendroModels::THour& h : hours) {
            if (!first.isValid() || h.Time < first)
                first = h.Time;
            if (!last.isValid() || h.Time > last)
                last = h.Time;
        }
        check.Records = int(hours.size());
        check.First = first.isValid() ? QDateTimeToDateTime(first) : 0;
        check.Last = last.isValid() ? QDateTimeToDateTime(last) : 0;
        if (hours.empty())
            check.Refusal = QStringLiteral("%1: the file holds no record of the weather").arg(name);
    } catch (const TendroModels::EModelInput& e) {
        check.Refusal = QString::fromStdString(e.what());
    }
    return check;
}

QString LoggerFileTarget(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    return name.endsWith(QLatin1String(".csv")) ? name : QFileInfo(name).completeBaseName() + QStringLiteral(".csv");
}

bool BringInLoggerFile(int station, const QString& fileName)
{
    const QString caption = QStringLiteral("Bring In a Weather Logger File");
    const QString name = QFileInfo(fileName).fileName();
    QFile source(fileName);
    if (!source.open(QIODevice::ReadOnly)) {
        ShowInfoMessage(caption, QStringLiteral("Problem"), QStringLiteral("The file \"%1\" cannot be read.\n\nNothing was copied.").arg(fileName));
        return false;
    }
    // Read once: what is checked is what is copied.
    const QByteArray content = source.readAll();
    source.close();
    const TLoggerFileCheck check = CheckLoggerFile(name, content);
    if (!check.Refusal.isEmpty()) {
        ShowInfoMessage(caption, QStringLiteral("Problem"),
                        QStringLiteral("The file \"%1\" is not a weather logger's export the models can read:\n\n%2\n\nNothing was copied.")
                            .arg(name, check.Refusal));
        return false;
    }
    const QString folder = GetStationFolder(station);
    const QString target = folder + LoggerFileTarget(fileName);
    const bool same = QFileInfo(target).exists() && QFileInfo(target).canonicalFilePath() == QFileInfo(fileName).canonicalFilePath();
    if (!same && QFile::exists(target)
        && AskYesNo(caption, QStringLiteral("Confirmation"),
                    QStringLiteral("A logger file \"%1\" is already in the folder of the station \"%2\".\n\nDo you wish to replace it?")
                        .arg(QFileInfo(target).fileName(), GetGaugeName(station)))
               != TavMsgYes)
        return false;
    if (!same) {
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
            ShowInfoMessage(caption, QStringLiteral("Problem"),
                            QStringLiteral("The file cannot be written into the station's folder:\n\n%1\n\nNothing was copied.").arg(target));
            return false;
        }
    }
    const QString span = QStringLiteral("%1 to %2").arg(FormatDateTime(QStringLiteral("ddddd hh:nn"), check.First),
                                                        FormatDateTime(QStringLiteral("ddddd hh:nn"), check.Last));
    ShowInfoMessage(caption, QStringLiteral("Please Note"),
                    QStringLiteral("The logger file \"%1\" is in the folder of the station \"%2\": %3 %4, from %5.\n\nIts weather is converted "
                                   "for the models at the station's next update (\"Weather Station Data Maintenance...\", or the Update button "
                                   "of the Area Selection page).")
                        .arg(QFileInfo(target).fileName(), GetGaugeName(station))
                        .arg(check.Records)
                        .arg(check.Records == 1 ? QStringLiteral("record") : QStringLiteral("records"), span));
    return true;
}
