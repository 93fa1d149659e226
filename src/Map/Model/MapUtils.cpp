#include "src/Map/Model/MapUtils.h"
#include "src/Map/View/MapView.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Images/MapImageDialogs.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Vcl/Controls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Menus.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace MapUtil {

double fmod(double dividend, double divisor)
{
    return dividend - divisor * std::trunc(dividend / divisor);
}

double Sign(double x)
{
    return x >= 0 ? 1 : -1;
}

double atang(double x, double y)
{
    if (x > 0)
        return std::atan(y / x);
    if (x < 0)
        return y >= 0 ? std::atan(y / x) + M_PI : std::atan(y / x) - M_PI;
    if (y > 0)
        return M_PI / 2;
    if (y < 0)
        return -M_PI / 2;
    return 0;
}

double RoundTo(double value, double step)
{
    return step * std::trunc(value / step);
}

double MapTrimFloat(double value, int digits)
{
    const double power = std::pow(10.0, digits);
    const double result = std::nearbyint(value * power) / power;
    return std::isfinite(result) ? result : value;
}

QRgb GetRandomColor(int)
{
    const int blue = Random(255);
    const int green = Random(255);
    const int red = Random(255);
    return qRgb(red, green, blue);
}

} // namespace MapUtil

namespace {

const TMapManager* ManagerOr(const TMapManager* manager)
{
    return manager ? manager : MapManager;
}

template <class Has>
QString UniqueName(const QString& name, Has has)
{
    if (!has(name))
        return name;
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        if (!has(candidate))
            return candidate;
    }
}

const QString StandardGroup = QStringLiteral("Standard Farm Layers");

} // namespace

TMapLayer* SafeCreateNewLayer(TMapLayerGroup* group, const QString& description)
{
    if (TMapLayer* layer = group->FindLayer(description))
        return layer;
    return group->CreateLayer(description);
}

TMapLayerGroup* SafeCreateNewLayerGroup(TMap* map, const QString& description)
{
    if (TMapLayerGroup* group = map->FindLayerGroup(description))
        return group;
    return map->CreateLayerGroup(description);
}

QString GetUniqueLayerName(const QString& name, const TMapManager* manager)
{
    const TMapManager* m = ManagerOr(manager);
    return UniqueName(name, [m](const QString& candidate) {
        for (int i = 0; i < m->Maps.Count(); ++i) {
            const TMap* map = m->Maps.GetMap(i);
            for (int g = 0; g < map->LayerGroups.Count(); ++g) {
                const TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
                for (int l = 0; l < group->Layers.Count(); ++l)
                    if (group->Layers.GetLayer(l)->Description().compare(candidate, Qt::CaseInsensitive) == 0)
                        return true;
            }
        }
        return false;
    });
}

QString GetUniqueLayerGroupName(const QString& name, const TMapManager* manager)
{
    const TMapManager* m = ManagerOr(manager);
    return UniqueName(name, [m](const QString& candidate) {
        for (int i = 0; i < m->Maps.Count(); ++i) {
            const TMap* map = m->Maps.GetMap(i);
            for (int g = 0; g < map->LayerGroups.Count(); ++g)
                if (map->LayerGroups.GetLayerGroup(g)->Description().compare(candidate, Qt::CaseInsensitive) == 0)
                    return true;
        }
        return false;
    });
}

TMapLayer* PrepareFarmMapLayers(TMap* map)
{
    TMapLayerGroup* group = SafeCreateNewLayerGroup(map, StandardGroup);
    TMapLayer* last = nullptr;
    for (const char* name : {"Farm", "Paddocks", "Arable Areas", "Pipe Lines", "Sub Areas", "Note Positions", "Roads and Tracks",
                             "Power Lines", "Cables", "Areas of Bush", "Areas of Salt", "Water Courses", "Contours", "Soil Types",
                             "Symbols", "Print Areas"})
        last = SafeCreateNewLayer(group, QString::fromLatin1(name));
    return last;
}

TMapLayer* MakeAerialPhotoLayer(TMap* map)
{
    const QString name = QStringLiteral("Aerial Photos");
    TMapLayer* layer = map->FindLayer(name);
    if (!layer)
        layer = SafeCreateNewLayer(SafeCreateNewLayerGroup(map, StandardGroup), name);
    TMapLayers& layers = layer->LayerGroup()->Layers;
    const int index = layers.IndexOf(layer);
    if (index > 0)
        layers.Move(index, 0);
    return layer;
}

void ConvertIntoMapSystem(const TMap& map, TMapCoordSystem source, double x, double y, double zone, double& x2, double& y2)
{
    ConvertIntoSystem(map.CoordSystem, map.Zone, source, x, y, zone, x2, y2);
}

void ConvertIntoSystem(TMapCoordSystem target, int targetZone, TMapCoordSystem source, double x, double y, double zone, double& x2,
                       double& y2)
{
    const bool zoned = CoordSystemHasZone(target) && targetZone > 0;
    if (source == target && (!CoordSystemHasZone(source) || !zoned || int(zone) == targetZone)) {
        x2 = x;
        y2 = y;
        return;
    }
    if (zoned && !NonGeographicSystem.Contains(source)) {
        // Through longitude and latitude into the map's zone.
        double longitude = x, latitude = y, z = zone;
        TMapCoordSystem geographic = source;
        if (!EllipsoidSystems.Contains(source)) {
            ConvertCoords(source, x, y, zone, mcWGS84, longitude, latitude, z);
            geographic = mcWGS84;
        }
        TranslateCoords(geographic, longitude, latitude, targetZone, target, x2, y2);
        return;
    }
    double zone2 = 0;
    x2 = x;
    y2 = y;
    ConvertCoords(source, x, y, zone, target, x2, y2, zone2);
}

QString LayerNameToFileName(const QString& name)
{
    QString result = name.isEmpty() ? QStringLiteral("Unnamed-") + QString::number(Random(32777)) : name;
    for (QChar& c : result)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return result.left(200).trimmed();
}

int SubSampleObject(TMapObject* object, int percentRetained)
{
    TCursorWaitScope busy;
    if ((object->ObjectType() != otPolygon && object->ObjectType() != otLine) || !object->Flags().Contains(ofInMemory))
        return 0;
    const int n = object->PointCount();
    const double removed = (100.0 - percentRetained) * n / 100.0;
    if (n == 0 || removed == 0)
        return 0;
    const int step = int(std::nearbyint(n / removed));
    if (step <= 0)
        return 0;
    std::vector<TMapPoint*> collected;
    for (int i = 0; i < n; i += step)
        collected.push_back(object->Point(i));
    if (int(collected.size()) == n) {
        delete object;
        return n;
    }
    for (TMapPoint* point : collected) {
        object->Delete(point);
        delete point;
    }
    if (!object->Validate())
        delete object;
    else
        object->UpdateBounds();
    return int(collected.size());
}

int SubSampleLayer(TMapLayer* layer, int percentRetained)
{
    TCursorWaitScope busy;
    // Positions are counted among the point objects in memory only, so no other object is removed.
    std::vector<TMapObject*> points;
    for (int i = 0; i < layer->Objects.Count(); ++i) {
        TMapObject* object = layer->Objects.GetObject(i);
        if (object->ObjectType() == otPoint && object->Flags().Contains(ofInMemory))
            points.push_back(object);
    }
    const int m = int(points.size());
    const double removed = (100.0 - percentRetained) * m / 100.0;
    if (m == 0 || removed == 0)
        return 0;
    const double step = m / removed;
    std::vector<TMapObject*> collected;
    for (int k = 0;; ++k) {
        const int position = int(std::nearbyint(k * step));
        if (position >= m)
            break;
        if (collected.empty() || collected.back() != points[size_t(position)])
            collected.push_back(points[size_t(position)]);
    }
    for (TMapObject* object : collected) {
        layer->Objects.Remove(object);
        delete object;
    }
    layer->UpdateBounds();
    return int(collected.size());
}

void LoadBitmap(const QString& fileName, QImage& bitmap)
{
    if (!QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("File \"%1\" not found - unable to load your image.").arg(fileName));
    const bool jpeg = QFileInfo(fileName).suffix().compare(QStringLiteral("jpg"), Qt::CaseInsensitive) == 0;
    if (!bitmap.load(fileName, jpeg ? "JPG" : "BMP"))
        throw Exception(QStringLiteral("Unable to read the image \"%1\"").arg(fileName));
}

bool SaveBitmap(const QString& fileName, const QImage& bitmap)
{
    const bool jpeg = QFileInfo(fileName).suffix().compare(QStringLiteral("jpg"), Qt::CaseInsensitive) == 0;
    return jpeg ? bitmap.save(fileName, "JPG", 100) : bitmap.save(fileName, "BMP");
}

bool DialogExecute(TOpenDialog& dialog, const QString& filter)
{
    const QString keep = QStringLiteral("@");
    dialog.SetInitialDir(GetConfigString(QStringLiteral("MA_LastPath"), QString()));
    if (filter != keep) {
        if (filter.contains(QStringLiteral("*.*")))
            dialog.SetFilter(filter);
        else
            dialog.SetFilter(filter.isEmpty() ? QStringLiteral("All Files (*.*)|*.*") : filter + QStringLiteral("|All Files (*.*)|*.*"));
    }
    const bool confirmed = dialog.Execute();
    if (confirmed)
        SetConfigString(QStringLiteral("MA_LastPath"), QFileInfo(dialog.FileName()).absolutePath());
    if (filter != keep)
        dialog.SetFilter(QStringLiteral("All files (*.*)|*.*"));
    return confirmed;
}

QString EncodeString(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\r'), QStringLiteral("\\x0d"));
    result.replace(QLatin1Char('\n'), QStringLiteral("\\x0a"));
    return result;
}

QString DecodeString(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\\x0d"), QStringLiteral("\r"));
    result.replace(QStringLiteral("\\x0a"), QStringLiteral("\n"));
    return result;
}

void ConvertUnixFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
    const QByteArray whole = file.readAll();
    file.close();
    const int firstCR = whole.indexOf('\r');
    const QByteArray firstLine = firstCR < 0 ? whole : whole.left(firstCR);
    if (firstLine.size() <= 500)
        return;
    try {
        // Every bare line feed gets its carriage return; lines already ended CR LF stay as they are.
        QByteArray text;
        text.reserve(whole.size() + whole.size() / 20);
        for (int i = 0; i < whole.size(); ++i) {
            if (whole[i] == '\n' && (i == 0 || whole[i - 1] != '\r'))
                text.append('\r');
            text.append(whole[i]);
        }
        if (!whole.endsWith('\n'))
            text.append("\r\n");
        // Written whole under a temporary name, then renamed over the file: the file is either the
        // old one or the converted one, never missing or half written.
        const QString temporary = QFileInfo(fileName).path() + QLatin1Char('/') + QFileInfo(fileName).completeBaseName() + QStringLiteral(".$$$");
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size() || !out.flush()) {
            out.remove();
            throw Exception(QStringLiteral("unable to replace (1)"));
        }
        out.close();
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) != 0) {
            QFile::remove(temporary);
            throw Exception(QStringLiteral("unable to replace (2)"));
        }
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("Unable to convert file ") + fileName +
                    QStringLiteral(" from Unix format to Windows format - perhaps file is read-only on in-use by another application?") +
                    QStringLiteral("\r\rError is ") + e.Message());
        Abort();
    }
}

void PopMenu(TPopupMenu* menu, TControl* control)
{
    if (!menu || !control || !control->Widget())
        return;
    const QPoint p = control->ClientToScreen(QPoint(0, control->Height() + 1));
    menu->Popup(p.x(), p.y());
}

bool ShellSort(const std::vector<QVariantList>& data, int column, int low, int high, bool, std::unique_ptr<TInteger1DArray>& index)
{
    try {
        const int n = high - low + 1;
        index = std::make_unique<TInteger1DArray>(std::max(n, 1));
        for (int i = 0; i < n; ++i)
            index->SetItem(i, i);
        const QVariantList& values = data.at(size_t(column));
        for (int gap = n / 2; gap >= 1; gap /= 2)
            for (int i = low + gap; i <= low + n - 1; ++i) {
                const int r = index->GetItem(i);
                int hole = i;
                for (int k = i - gap; k >= low; k -= gap) {
                    const QPartialOrdering order = QVariant::compare(values.at(index->GetItem(k)), values.at(r));
                    if (order == QPartialOrdering::Unordered)
                        continue;
                    if (order == QPartialOrdering::Less)
                        break;
                    index->SetItem(hole, index->GetItem(k));
                    hole = k;
                }
                index->SetItem(hole, r);
            }
        return true;
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("Unexpected error sorting data - ") + e.Message());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Unexpected error sorting data - ") + QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void Change256ColorBitmapPalette(const QImage& source, QImage& result, const QVector<QRgb>& palette)
{
    result = QImage();
    if (source.isNull() || source.format() != QImage::Format_Indexed8)
        return;
    QImage copy(source.size(), QImage::Format_Indexed8);
    if (copy.isNull())
        return;
    copy.setColorTable(palette);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(copy.scanLine(y), source.constScanLine(y), size_t(source.width()));
    result = copy;
}

QString AutoFormat(double value, double minimum, double maximum)
{
    const double r = std::clamp(std::trunc(maximum - minimum), 0.0, 1000.0);
    const auto text = [](double v, int decimals) { return QString::asprintf("%0.*f", decimals, v); };
    if (r == 0)
        return text(value, 2);
    if (r <= 10)
        return text(value, 1);
    if (r <= 100) {
        const double whole = std::trunc(value);
        const double f = std::trunc(value * 100) / 100 - whole;
        const double shown = f <= 0.25 ? whole : f >= 0.75 ? whole + 1 : whole + 0.5;
        return text(shown, 1);
    }
    if (r < 1000)
        return text(std::nearbyint(value), 0);
    return text(std::trunc(value / 10) * 10, 0);
}

// --- Export of the view ----------------------------------------------------------------------------

namespace {

// The picture under a temporary name in the target's folder, renamed into place once whole.
void WritePicture(const QImage& picture, const QString& fileName, bool jpeg)
{
    const QString temporary = fileName + QStringLiteral(".part");
    const bool written = jpeg ? picture.save(temporary, "JPG", 100) : picture.save(temporary, "BMP");
    if (!written) {
        QFile::remove(temporary);
        throw EMapError(QStringLiteral("Unable to write the picture \"%1\"").arg(fileName));
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(temporary);
        throw EMapError(QStringLiteral("Unable to write the picture \"%1\"").arg(fileName));
    }
}

void WriteGeoreference(const QString& fileName, const QString& description, const QString& createdOn, const TMapRect& extents,
                       const QImage& picture)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EMapError(QStringLiteral("Unable to write \"%1\"").arg(fileName));
    QTextStream out(&file);
    const auto section = [&out](const char* name, const std::vector<std::pair<const char*, QString>>& entries) {
        out << name << "\r\n{\r\n";
        for (const auto& [key, value] : entries)
            out << "  " << key << '=' << value << "\r\n";
        out << "}\r\n\r\n";
    };
    out << "$zoCarter\r\n\r\n";
    section("Global", {{"Description", description}, {"CreatedOn", createdOn}, {"Transparent", QStringLiteral("1")},
                       {"TransparentColor", QStringLiteral("16777216")}});
    section("Coordinates", {{"Datum", QStringLiteral("WGS84")}, {"East", FloatToStrAus(extents.East)}, {"West", FloatToStrAus(extents.West)},
                            {"North", FloatToStrAus(extents.North)}, {"South", FloatToStrAus(extents.South)}});
    section("Image", {{"Width", QString::number(picture.width())}, {"Height", QString::number(picture.height())}});
    out.flush();
    if (!file.commit())
        throw EMapError(QStringLiteral("Unable to write \"%1\"").arg(fileName));
}

} // namespace

QString SaveScreenExport(TMapManager* manager, const QImage& picture, const TExportBitmapAnswers& answers, const TMapRect& extents)
{
    TMapManager* m = manager ? manager : MapManager;
    const QFileInfo info(answers.FileName);
    const bool jpeg = info.suffix().toLower() == QStringLiteral("jpg");
    // The row, the message and the georeference file name the file that was written.
    const QString written = jpeg ? answers.FileName : info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bmp");
    WritePicture(picture, written, jpeg);
    const QDate today = QDate::currentDate();
    try {
        const int imageID = m->GetNextID(QStringLiteral("ImageID"));
        const TParams params = MapParams({{"ImageID", imageID},
                                          {"Description", answers.Description},
                                          {"CreatedOn", today},
                                          {"ImageInMemo", false},
                                          {"ImagePath", written},
                                          {"North", extents.North},
                                          {"South", extents.South},
                                          {"East", extents.East},
                                          {"West", extents.West},
                                          {"TransparentColour", 16777216},
                                          {"CoordSystem", QStringLiteral("WGS84")},
                                          {"Zone", 0.0},
                                          {"HasScale", false},
                                          {"Generated", answers.VariableRate},
                                          {"Year", QString::number(today.year())},
                                          {"WriteProtect", false}});
        MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, Description, CreatedOn, ImageInMemo, ImagePath, North, South, East, "
                                  "West, TransparentColour, CoordSystem, Zone, HasScale, Generated, [Year], WriteProtect) VALUES "
                                  "(:ImageID, :Description, :CreatedOn, :ImageInMemo, :ImagePath, :North, :South, :East, :West, "
                                  ":TransparentColour, :CoordSystem, :Zone, :HasScale, :Generated, :Year, :WriteProtect)"),
                   MapNoClient, m->DatabaseName(), &params);
    } catch (...) {
        // No picture stays behind without its row.
        QFile::remove(written);
        throw;
    }
    ShowMessage(QStringLiteral("The contents of  the current map view have been saved in the file\n") + written);
    if (answers.WriteGeoreference)
        WriteGeoreference(QFileInfo(written).path() + QLatin1Char('/') + QFileInfo(written).completeBaseName() + QStringLiteral(".zcm"),
                          answers.Description, SQLDate(QDateToDateTime(today)), extents, picture);
    return written;
}

void ExportScreenToBitmap(TMapView* view)
{
    const QImage picture = view->DrawToUserBitmap();
    TExportBitmapAnswers answers;
    if (!ShowFormExportBMP(answers.WriteGeoreference, answers.VariableRate, answers.FileName, answers.Description))
        return;
    // The row and the description file say WGS84: a window of a grid or another datum is converted.
    TMapRect extents = view->Window;
    if (view->CoordSystem != mcWGS84 && !NonGeographicSystem.Contains(view->CoordSystem) && view->CoordSystem != mcNone) {
        double zone = view->GetViewZone();
        ConvertMapRectCoords(view->CoordSystem, view->Window, zone, mcWGS84, extents, zone);
    }
    SaveScreenExport(view->Manager(), picture, answers, extents);
}
