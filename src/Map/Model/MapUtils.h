#pragma once

#include "src/Map/Coords/BlockArrays.h"
#include "src/Map/Coords/MapCoords.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>
#include <vector>

class TMap;
class TMapLayer;
class TMapLayerGroup;
class TMapManager;
class TMapObject;
class TOpenDialog;
class TPopupMenu;
class TControl;

// The small operations that the map model, the views and the import, export and image code share.

namespace MapUtil {
// dividend - divisor * trunc(dividend / divisor).
double fmod(double dividend, double divisor);
// 1 for x >= 0 (the sign of 0 is 1), else -1.
double Sign(double x);
// The angle of the vector (x, y) in radians, in (-pi, pi]; 0 for (0, 0).
double atang(double x, double y);
// The multiple of the step reached by truncating toward zero.
double RoundTo(double value, double step);
// Rounded (halves to even) to the digits; the value itself when that fails.
double MapTrimFloat(double value, int digits);
// Independent random components 0 to 254, drawn blue, green, then red.
QRgb GetRandomColor(int ignored = 0);
} // namespace MapUtil

// The group's layer of that description, created when missing.
TMapLayer* SafeCreateNewLayer(TMapLayerGroup* group, const QString& description);
// The map's layer group of that description, created when missing.
TMapLayerGroup* SafeCreateNewLayerGroup(TMap* map, const QString& description);
// The name, or the first of "name (2)", "name (3)", ... that no layer (group) of a loaded map has;
// names compared without regard to case.
QString GetUniqueLayerName(const QString& name, const TMapManager* manager = nullptr);
QString GetUniqueLayerGroupName(const QString& name, const TMapManager* manager = nullptr);
// The group "Standard Farm Layers" with its sixteen layers, those missing created; the layer
// "Print Areas".
TMapLayer* PrepareFarmMapLayers(TMap* map);
// The layer "Aerial Photos", created when missing, first of its group.
TMapLayer* MakeAerialPhotoLayer(TMap* map);
// A file name from a layer name: the characters no file name may hold become "_", at most 200
// characters, trimmed; an empty name becomes "Unnamed-<n>".
QString LayerNameToFileName(const QString& name);
// A point of a file's system (its zone for a zoned grid) in the map's own system. A map of one grid
// zone takes the point in that zone, whatever zone its longitude would choose; any other map takes
// the converter's answer. A point already in the map's system and zone is given back as it is.
void ConvertIntoMapSystem(const TMap& map, TMapCoordSystem source, double x, double y, double zone, double& x2, double& y2);
// The same into a system and zone of the caller's (a zoned grid with a zone above 0 takes every point
// in that zone).
void ConvertIntoSystem(TMapCoordSystem target, int targetZone, TMapCoordSystem source, double x, double y, double zone, double& x2,
                       double& y2);
// Thins a polygon or line in memory, keeping the percentage: every k-th point from point 0 is removed
// (k = 100 / (100 - percent), rounded); the number removed. An object left with nothing, or invalid,
// is freed.
int SubSampleObject(TMapObject* object, int percentRetained);
// Thins a layer of point objects; the number of objects removed. Other objects are never removed.
int SubSampleLayer(TMapLayer* layer, int percentRetained);

// A ".jpg" (any case) through the JPEG reader, any other file as a bitmap; a missing file raises
// "File "<name>" not found - unable to load your image.".
void LoadBitmap(const QString& fileName, QImage& bitmap);
// JPEG of quality 100 for ".jpg", else a Windows bitmap; false when the file could not be written.
bool SaveBitmap(const QString& fileName, const QImage& bitmap);
// The file dialog started in the remembered folder ("MA_LastPath"), with the filter (see the code);
// the chosen file's folder remembered; true when confirmed.
bool DialogExecute(TOpenDialog& dialog, const QString& filter);
// Carriage returns and line feeds as the four characters \x0d and \x0a, and back.
QString EncodeString(const QString& text);
QString DecodeString(const QString& text);
// A text file with bare line feeds rewritten with CR LF line ends, through a temporary file renamed
// over it; a file whose first CR-ended line is 500 characters or less is left alone. A failure shows
// "Unable to convert file ..." and aborts silently.
void ConvertUnixFile(const QString& fileName);
// The menu at the control's left edge, one pixel below it.
void PopMenu(TPopupMenu* menu, TControl* control);
// The rows of data[column] in ascending order of their values (a Shell sort); values that cannot be
// compared are passed over. index receives positions 0 .. high - low. False after an unexpected error,
// shown as "Unexpected error sorting data - <message>".
bool ShellSort(const std::vector<QVariantList>& data, int column, int low, int high, bool flag,
               std::unique_ptr<TInteger1DArray>& index);
// The same pixels under another palette; an empty picture when the source is no 8-bit picture.
void Change256ColorBitmapPalette(const QImage& source, QImage& result, const QVector<QRgb>& palette);
// The value as legend text with a precision chosen from the range.
QString AutoFormat(double value, double minimum, double maximum);

// --- The export of the map view as a picture --------------------------------------------------------

// What the export dialog answered.
struct TExportBitmapAnswers {
    bool WriteGeoreference = true;
    bool VariableRate = false;
    QString Description;
    QString FileName;
};

// Saves the picture of a view with its Images row and, when asked, its georeference file: a name
// ending ".jpg" as JPEG, any other as a bitmap with the extension ".bmp"; the row, the message and the
// ".zcm" file name the file written. The picture goes to a temporary name in the same folder and is
// renamed into place, so no half file is ever left under the name. The key is the manager's next
// "ImageID"; the extents are bound. The name of the file written.
QString SaveScreenExport(TMapManager* manager, const QImage& picture, const TExportBitmapAnswers& answers,
                         const TMapRect& extents);

class TMapView;
// The view drawn into a picture, the export dialog, then SaveScreenExport.
void ExportScreenToBitmap(TMapView* view);
