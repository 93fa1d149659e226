#pragma once

// What a weather station carries for the viticulture models (viticulture-only mode): its monthly
// temperatures from a model location, its September and October rainfall, and the folder under the
// data folder's "Tendro/" in which the models keep its converted weather.

#include <QString>

// Replaces the station's Temperatures rows by the named model location's default temperatures
// (TendroDefaultTemps of the clients-and-budgets database) and completes them to the months 1 to 12,
// as one job: on a failure it is reported ("AddDefaultTemperatureRecordsForWeatherStation()") and
// the station keeps the rows it had. idField is the station column of Temperatures ("GaugeID");
// location may be empty (twelve empty months). Outside viticulture-only mode it does nothing.
void AddDefaultTemperatureRecordsForWeatherStation(int stationID, const QString& idField, const QString& location);
// The same replacement without the report: a failure is raised, and inside the caller's transaction
// it is the caller's commit or rollback that decides.
void ReplaceStationTemperatures(int stationID, const QString& idField, const QString& location);

// The folder the models work in and write to: the data folder's "Tendro/", created when missing.
QString GetTendroDataPath();
// A station's folder name: its name without the characters " ; / \ * ? | < > [ ] : (the path's own
// separators among them), trimmed. Empty when nothing usable is left: nothing at all, only dots and
// blanks, or a ".." in it (a name must never lead out of the Tendro folder).
QString StationFolderName(const QString& stationName);
// The station's model folder with a trailing "/": the Tendro folder and the station's folder name,
// created when missing. Raises "Unable to retrieve Folder name from Weather Station ID" for a name
// that gives no folder name or a folder outside the Tendro folder; when the folder cannot be created
// shows "Unable to create subfolder for Weather Station." and aborts silently.
QString GetWeatherStationPath(int stationID);
// Deletes the station folder with its files and subfolders, only when it lies inside the Tendro folder
// (never the Tendro folder itself) and is not a link; links inside it are removed, never followed.
// False when it was refused or something could not be removed.
bool DeleteStationFolder(const QString& folder);

// The average September and October rain of the station: the sum of its long-term Sep and Oct
// averages; in viticulture-only mode, when that is not above 0 and the location is above 0, the
// location's average rain.
double StationAverageSpringRain(int gaugeID, int locationID);
// The station's September and October rain of the year (its MonthTot row), 0 without one.
double StationSpringRainOfYear(int gaugeID, int year);
