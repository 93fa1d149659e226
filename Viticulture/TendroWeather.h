#pragma once

// The viticulture models' weather station files and the conversion program: the folders the model
// programs and rule images are read from, the settings files the programs read (the moth model's
// LBAM.ini, profile.dat and each station's convert.ini), the keys the conversion writes back, its run,
// and the readers of those files (model date-time texts, strings, moth model events).
//
// Everything the program writes goes under the data folder's "Tendro/" (GetTendroDataPath), which is
// also the programs' working folder; the programs themselves and the rule images are only read, from
// the folders of the machine settings TendroProgramFolder and TendroRulesFolder (defaults "Tendro/Exe"
// and "Tendro/Clips" beside the program). A program runs with an argument list and that working
// folder, and is waited for within the machine setting TendroProgramTimeLimit (seconds, default 600).

#include "src/Platform/Rtl/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// --- Folders and programs ---------------------------------------------------------------------------

QString GetTendroProgramFolder();
QString GetTendroRulesFolder();
// The programs' working folder: the data folder's "Tendro/", created when missing.
QString GetTendroWorkFolder();
// The full path of a model program by its name ("VARIV", "QBLACK", "QDOWNY") in the program folder.
QString GetTendroProgramPath(const QString& name);
// How long a program is waited for, in milliseconds.
int GetTendroProgramTimeLimit();

// The outcome of a program's run: it started, ended within the time limit, and its exit code.
struct TTendroRun {
    bool Started = false;
    bool TimedOut = false;
    int ExitCode = -1;
    bool Succeeded() const { return Started && !TimedOut && ExitCode == 0; }
};
// Runs the program with the arguments in the working folder; with wait, until it ends or the time
// limit passes (then it is ended). Without wait it is started and left (ExitCode 0 when it started).
TTendroRun RunTendroProgram(const QString& program, const QStringList& arguments, bool wait);

// --- Model date-time texts and settings files -------------------------------------------------------

// The lines, each ended by a line break, written whole through a temporary file (the file is replaced
// in one step or left as it was); raises when that fails.
void WriteLinesWhole(const QString& fileName, const QStringList& lines);

// "yyyy.mm.dd", and "yyyy.mm.dd hh:nn", with "." and ":" whatever the locale.
QString ModelDateText(TDateTime date);
QString ModelDateTimeText(TDateTime dateTime);
// The text read by position (year 1-4, month 6-7, day 9-10, hour 12-13, minute 15-16); empty: 0.
// Raises 'Invalid "Year" value in file.' (Month, Day, Hour, Minute) for a part that is no number or
// out of its range below, and the date library's conversion error for an impossible date or time.
TDateTime ParseModelDateTime(const QString& text);
// The key's value of the settings file parsed as a model date-time; 0 when the file is missing. A
// failure is shown ("Extract Date and Time from Ini File") and gives 0.
TDateTime ReadIniDateTime(const QString& fileName, const QString& section, const QString& key);
// The key's trimmed value, the default when empty or the file is missing. A failure is shown
// ("Extract String value from Ini File") and gives an empty text.
QString ReadIniString(const QString& fileName, const QString& section, const QString& key, const QString& defaultValue);

// --- Stations -------------------------------------------------------------------------------------

// The client's file name (or the first part given), then the paddock name and the season when given.
QString GetModelSiteName(const QString& firstPart, const QString& paddock, const QString& season);
// The client's state without the characters " ; . / : * ? \ | < > [ ], trimmed.
QString GetClientStateName();
// The station's folder (GetWeatherStationPath of the station page, created when missing).
QString GetStationFolder(int station);
QString GetStationConvertFile(int station);
// "ENV", "MON", "CR10", "MEA", "ADC" for the station types 1 to 5; empty for any other.
QString GetStationTypeCode(int station);
// The date and time up to which the station's weather was converted (the station's convert.ini,
// Tendro/EndTime); 0 when none or the station has no folder.
TDateTime GetStationModelEndTime(int station);
QString ReadStationConvertValue(int station, const QString& section, const QString& key, const QString& defaultValue);
// The budburst date the moth model starts from: the estimate of the planting and season when above 0,
// else the start date's month and day in the year before the season (the current year's when the
// season is no number); 29 February falls on the 28th in a common year.
TDateTime ModelBudburstDate(TDateTime estimate, TDateTime start, const QString& season);
// Writes LBAM.ini and the station's convert.ini, each whole (both worked out before either is written);
// a failure is shown ("Update Weather Station (.ini File)") and gives false.
bool WriteStationModelSettings(int station, int pdkID, int perennialID, const QString& cropCode, const QString& season);
// Makes the station's weather file when missing and writes profile.dat; a failure is shown ("Create
// Profile DAT File") and gives false. A station of 0 or less writes no station parts.
bool WriteModelProfile(int station, const QString& paddock, const QString& season);
// Prepares the files and runs the conversion program; every failure is shown and gives false.
bool RunWeatherStationConversion(int station, int pdkID, int perennialID, bool wait, const QString& cropCode, const QString& season,
                                 const QString& paddock);
// The event lines ("eventN=date,type") of the station's convert.ini section lbam, from the first
// whose key starts with "event"; false when none (or the file is missing: the list is left as it is).
bool GetLBAMEvents(int station, QStringList& list);
// The first moth event after the station's converted weather: its type ("MF" or "EH") and its date as
// "ddd. d mmmm yyyy"; both "Unknown" when there is none.
bool GetNextLBAMEvent(int station, QString& eventType, QString& eventDate);

// The station, paddock, planting, crop code and season the models were last updated for (private
// settings of the dataset; -999 and empty texts when none).
struct TWeatherStationSettings {
    int GaugeID = -999, PdkID = -999, PerennialID = -999;
    QString CropCode, Season;
};
TWeatherStationSettings GetLastWeatherStationSettings();
void SaveLastWeatherStationSettings(int station, int pdkID, int perennialID, const QString& cropCode, const QString& season);

// The main window's "Weather Station Data Maintenance...": the conversion of the station last updated,
// else of the first station linked to a paddock.
void ShowWeatherStationModel();

// --- Logger files ---------------------------------------------------------------------------------

// What a weather logger's export holds: its records and the first and last of their times, or why it
// is refused (the file, its line and the field).
struct TLoggerFileCheck {
    int Records = 0;
    TDateTime First = 0, Last = 0;
    QString Refusal;
};
// The export's content checked whole as the conversion reads it; a file of no record is refused.
TLoggerFileCheck CheckLoggerFile(const QString& name, const QByteArray& content);
// The name the export takes in the station's folder: its own, ending in ".csv" (the conversion reads
// every "*.csv" file there).
QString LoggerFileTarget(const QString& fileName);
// Brings a weather logger's export in for the station: the file read once and checked whole (a damaged
// file is refused naming its line and field, and nothing is copied), then written whole into the
// station's folder, where the next conversion reads it; a file of the same name there is replaced
// only when the user says so. Every outcome is told; true when the file is in the folder.
bool BringInLoggerFile(int station, const QString& fileName);

// --- Disease model runs ---------------------------------------------------------------------------
//
// Black spot (target 1) runs in QBLACK, downy mildew (target 3) in QDOWNY, each from the programs'
// working folder and without arguments. Before a run the site's input files are written there: the
// spray file (bsspray.tmp, dmspray.tmp), downy mildew's site file dm.ini and irrigation file irr.tmp,
// and the parameter file (bsparms.ini, dparms.ini) when missing. The models write "Start" (the time up
// to which they ran) into the site's section of their site file (bs.ini, dm.ini).

// The location of the downy mildew model's site: the one the model page loaded or picked.
struct TModelLocation {
    int ID = -1;
    QString Name;
    double Latitude = 0, Longitude = 0, TimeZone = 0;
};
TModelLocation& ModelLocation();
// The word of a perennial crop's IrrigationType: 0 "none", 1 "dripper", 2 "flood", 3 "overhead",
// 4 "uvsprink"; empty for any other.
QString IrrigationTypeWord(int irrigationType);
// The model's site file (bs.ini, dm.ini) in the working folder; any other target raises.
QString GetModelSiteFile(int targetID);
// The time up to which the model has run for the site (its site file's Start); 0 when none. Any other
// target than 1 or 3 raises.
TDateTime GetLastModelDate(int targetID, const QString& paddock, const QString& season);
// Writes the model's input files for the site: all are worked out first, then each is written whole.
// A failure is shown ("Create Model Config Files") and gives false. Any other target raises.
bool CreateModelConfigFiles(int targetID, const QString& paddock, const QString& season, const QString& irrigationType, const QString& growth,
                            const QString& cropCode, int pdkID);
// Writes the profile and the input files and runs the model (wait: until it ends, within the time
// limit). Every failure is shown and gives false. Any other target raises.
bool ExecuteTendroModel(int targetID, int station, const QString& paddock, const QString& irrigationType, const QString& growth, const QString& cropCode,
                        int pdkID, bool wait, const QString& season);
