#include "src/Map/Formats/MapShapeFile.h"

#include "src/Controls/CellGrid.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapCoordDialogs.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Formats/MapImportPlace.h"
#include "src/Map/Formats/MapLayerExchangeDialogs.h"
#include "src/Map/Coords/ProjApi.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>

using namespace MapUtil;

namespace {

// --- Bytes ------------------------------------------------------------------------------------------

void PutBig(QByteArray& b, qint32 v)
{
    char c[4];
    qToBigEndian<qint32>(v, c);
    b.append(c, 4);
}
void PutLittle(QByteArray& b, qint32 v)
{
    char c[4];
    qToLittleEndian<qint32>(v, c);
    b.append(c, 4);
}
void PutDouble(QByteArray& b, double v)
{
    char c[8];
    qToLittleEndian<double>(v, c);
    b.append(c, 8);
}
void SetBig(QByteArray& b, int at, qint32 v)
{
    qToBigEndian<qint32>(v, b.data() + at);
}
void SetLittle(QByteArray& b, int at, qint32 v)
{
    qToLittleEndian<qint32>(v, b.data() + at);
}
void SetDouble(QByteArray& b, int at, double v)
{
    qToLittleEndian<double>(v, b.data() + at);
}

// A damaged file: the file and what is wrong with it.
struct TCorrupt {
    QString Why;
};

// Bounded reads of a file held in memory.
struct TReader {
    const QByteArray& Bytes;
    qint32 Big(qint64 at) const { return qFromBigEndian<qint32>(Bytes.constData() + at); }
    qint32 Little(qint64 at) const { return qFromLittleEndian<qint32>(Bytes.constData() + at); }
    bool Holds(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at + n <= Bytes.size(); }
};

QByteArray ShapeHeader(int shapeType)
{
    QByteArray h(100, '\0');
    SetBig(h, 0, 9994);
    SetLittle(h, 28, 1000);
    SetLittle(h, 32, shapeType);
    return h;
}

// --- Rings --------------------------------------------------------------------------------------------

using TXY = std::pair<double, double>;

// Clockwise with north (y) up: the ring's signed area is negative. Grid and geographic points both
// run east and north, so the stored coordinates answer for every system.
bool RingClockwise(const std::vector<TXY>& ring)
{
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const TXY& a = ring[i];
        const TXY& b = ring[(i + 1) % ring.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return twice < 0;
}

bool InRing(const std::vector<TXY>& ring, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const TXY& a = ring[i];
        const TXY& b = ring[j];
        if ((a.second > y) != (b.second > y) && x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
            inside = !inside;
    }
    return inside;
}

// The object's parts: a part starts at the first point and at every point flagged as a break.
std::vector<std::vector<TXY>> PartsOf(const TMapObject* object)
{
    std::vector<std::vector<TXY>> parts;
    for (int i = 0; i < object->PointCount(); ++i) {
        const TMapPoint* p = object->Point(i);
        if (parts.empty() || p->Flags().Contains(pfBreak))
            parts.emplace_back();
        parts.back().emplace_back(p->GetX(), p->GetY());
    }
    return parts;
}

// --- Export -------------------------------------------------------------------------------------------

struct TStyleCount {
    TMapObjectStyle Style;
    int Count = 0;
};

QString ColourText(quint32 colour)
{
    return QStringLiteral("\"%1,%2,%3\"").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

QString Number(double v)
{
    return QString::number(v, 'g', 15);
}

struct TExport {
    TMapView* View = nullptr;
    QString Folder; // without a trailing separator
    bool Restrict = false;
    bool Partial = true;
    TMapCoordSystem Output = mcWGS84;
    double OutputZone = 0;
    int Written = 0;
    QStringList AxlLayers;
    TMapRect Extent;
    bool HaveExtent = false;
    // Each map's objects by their keys, gathered once (the first object of a key, as a walk of the
    // map meets them): a layer's labels are found without walking the map for every object. An
    // object without a key links nothing, and looking for links gives it none.
    std::unordered_map<const TMap*, QHash<int, TMapObject*>> Keyed;

    TMapObject* FindObject(const TMap* map, int id)
    {
        auto [entry, fresh] = Keyed.try_emplace(map);
        QHash<int, TMapObject*>& keys = entry->second;
        if (fresh)
            map->EnumAllObjects(
                [&](TMapObject* object, int, bool&) {
                    if (object->ObjectID != 0 && !keys.contains(object->ObjectID))
                        keys.insert(object->ObjectID, object);
                },
                0);
        return keys.value(id, nullptr);
    }

    // A point from its map's own system and zone into the output's; a zoned grid takes every point
    // in one zone (the map's when it is in that grid, else the zone of the first point written), so
    // that a farm across a zone's edge is not split between two zones.
    void Convert(const TMap* map, double x, double y, double& x2, double& y2)
    {
        // A map of no place on Earth (paper, plain units) goes out in its own numbers.
        if (NonGeographicSystem.Contains(map->CoordSystem)) {
            x2 = x, y2 = y;
            return;
        }
        if (map->CoordSystem == Output && (!CoordSystemHasZone(Output) || map->Zone == int(OutputZone) || OutputZone == 0)) {
            x2 = x, y2 = y;
            if (CoordSystemHasZone(Output) && OutputZone == 0)
                OutputZone = map->Zone;
            return;
        }
        if (CoordSystemHasZone(Output) && OutputZone == 0) {
            double zone2 = 0;
            ConvertCoords(map->CoordSystem, x, y, map->Zone, Output, x2, y2, zone2);
            OutputZone = zone2;
            return;
        }
        ConvertIntoSystem(Output, int(OutputZone), map->CoordSystem, x, y, map->Zone, x2, y2);
    }

    bool Passes(TMapObject* object, int type) const
    {
        if (!object->GetEditCaps().Contains(ecCanExport) || object->ObjectType() != type)
            return false;
        if (View && Restrict)
            return Partial ? DoMapRectIntersect(object->Bounds, View->Window) : IsRectInside(object->Bounds, View->Window);
        return true;
    }

    // One layer's objects of the type to the file; the objects written.
    int WriteLayer(TMapLayer* layer, int objectType, int shapeType, const QString& fileName, const TMapSHPDataEvent& event)
    {
        TMap* map = layer->Map();
        const QFileInfo info(fileName);
        QDir().mkpath(info.absolutePath());
        const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
        QByteArray shp = ShapeHeader(shapeType);
        QByteArray shx = ShapeHeader(shapeType);
        std::unique_ptr<TDbfFile> table;
        if (!event) {
            table = TDbfFile::Create(base + QStringLiteral(".dbf"),
                                     {TDbfField{QStringLiteral("LABEL"), 'C', 50, 0, 0}, TDbfField{QStringLiteral("CALC_AREA"), 'C', 32, 0, 0}});
        } else {
            bool ignore = false;
            event(deOpen, nullptr, ignore);
        }
        std::vector<TStyleCount> styles;
        TMapRect box;
        ClearBoundRect(box);
        int count = 0;
        try {
            for (int i = 0; i < layer->Objects.Count(); ++i) {
                TMapObject* object = layer->Objects.GetObject(i);
                if (!Passes(object, objectType))
                    continue;
                // A stored object whose points were never drawn is read now: every object of the
                // choice goes out, not only those drawn since the map opened.
                if (!object->Flags().Contains(ofInMemory))
                    object->ForceLoad();
                if (object->PointCount() == 0 || !object->Flags().Contains(ofInMemory))
                    continue;
                UnionBoundRect(box, object->Bounds);
                if (event) {
                    bool ignore = false;
                    event(deWrite, object, ignore);
                    if (ignore)
                        continue;
                } else {
                    QString label;
                    if (object->ObjectType() == otLabel) {
                        label = object->GetText();
                    } else if (object->ExtraID > 0) {
                        TMapObject* linked = FindObject(map, object->ExtraID);
                        if (linked && linked->ObjectType() == otLabel)
                            label = linked->GetText();
                    }
                    const QString area = object->ObjectType() == otPolygon ? QString::asprintf("%0.4f", object->Area() / 10000.0) : QString();
                    table->AppendRecord({label.left(50), area});
                }
                ++count;
                bool known = false;
                for (TStyleCount& s : styles)
                    if (s.Style.LineColor == object->Style().LineColor && s.Style.LineWidth == object->Style().LineWidth &&
                        s.Style.FillColor == object->Style().FillColor) {
                        ++s.Count, known = true;
                        break;
                    }
                if (!known)
                    styles.push_back({object->Style(), 1});
                const qint32 offset = qint32(shp.size() / 2);
                QByteArray content;
                PutLittle(content, shapeType);
                if (shapeType == 1) {
                    double x = 0, y = 0;
                    Convert(map, object->Point(0)->GetX(), object->Point(0)->GetY(), x, y);
                    PutDouble(content, x);
                    PutDouble(content, y);
                } else {
                    const bool polygon = object->ObjectType() == otPolygon;
                    std::vector<std::vector<TXY>> parts = PartsOf(object);
                    if (parts.size() > 1) {
                        for (size_t p = 0; p < parts.size(); ++p) {
                            bool inner = false;
                            for (size_t q = 0; q < parts.size() && !inner; ++q)
                                inner = q != p && parts[q].size() > 2 && InRing(parts[q], parts[p][0].first, parts[p][0].second);
                            const bool clockwise = RingClockwise(parts[p]);
                            if (inner == clockwise)
                                std::reverse(parts[p].begin(), parts[p].end());
                        }
                    }
                    int points = 0;
                    for (auto& part : parts) {
                        if (polygon)
                            part.push_back(part.front());
                        points += int(part.size());
                    }
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    Convert(map, object->Bounds.West, object->Bounds.South, x1, y1);
                    Convert(map, object->Bounds.East, object->Bounds.North, x2, y2);
                    PutDouble(content, x1);
                    PutDouble(content, y1);
                    PutDouble(content, x2);
                    PutDouble(content, y2);
                    PutLittle(content, int(parts.size()));
                    PutLittle(content, points);
                    int start = 0;
                    for (const auto& part : parts) {
                        PutLittle(content, start);
                        start += int(part.size());
                    }
                    for (const auto& part : parts)
                        for (const TXY& xy : part) {
                            double x = 0, y = 0;
                            Convert(map, xy.first, xy.second, x, y);
                            PutDouble(content, x);
                            PutDouble(content, y);
                        }
                }
                PutBig(shp, count);
                PutBig(shp, qint32(content.size() / 2));
                shp += content;
                PutBig(shx, offset);
                PutBig(shx, qint32(content.size() / 2));
            }
            if (MapRectValid(box)) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                Convert(map, box.West, box.South, x1, y1);
                Convert(map, box.East, box.North, x2, y2);
                for (QByteArray* b : {&shp, &shx}) {
                    SetDouble(*b, 36, x1);
                    SetDouble(*b, 44, y1);
                    SetDouble(*b, 52, x2);
                    SetDouble(*b, 60, y2);
                }
                if (!HaveExtent)
                    Extent = MapRect(x1, y2, x2, y1), HaveExtent = true;
                else
                    UnionBoundRect(Extent, MapRect(x1, y2, x2, y1));
            }
            SetBig(shp, 24, qint32(shp.size() / 2));
            SetBig(shx, 24, qint32(shx.size() / 2));
            for (const auto& [name, bytes] : {std::pair{base + QStringLiteral(".shp"), &shp}, std::pair{base + QStringLiteral(".shx"), &shx}}) {
                QSaveFile file(name);
                if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
                    throw EInOutError(QStringLiteral("Unable to write the file %1").arg(name));
            }
            if (table)
                table->Flush();
        } catch (...) {
            if (event) {
                bool ignore = false;
                event(deClose, nullptr, ignore);
            }
            throw;
        }
        if (event) {
            bool ignore = false;
            event(deClose, nullptr, ignore);
        }
        // The layer entry of the project file, drawn in the file's most frequent style.
        const TStyleCount* most = nullptr;
        for (const TStyleCount& s : styles)
            if (!most || s.Count > most->Count)
                most = &s;
        const TMapObjectStyle style = most ? most->Style : TMapObjectStyle();
        const QString word = shapeType == 3 ? QStringLiteral("line") : shapeType == 5 ? QStringLiteral("polygon") : QStringLiteral("point");
        const QString name = info.completeBaseName();
        QString symbol;
        if (word == QLatin1String("polygon"))
            symbol = QStringLiteral("<SIMPLEPOLYGONSYMBOL boundarytransparency=\"1.0\" filltransparency=\"1.0\"\r\n fillcolor=%1 boundarycolor=%2 "
                                    "boundarywidth=\"%3\" boundarycaptype=\"round\" />")
                         .arg(ColourText(style.FillColor), ColourText(style.LineColor))
                         .arg(style.LineWidth);
        else if (word == QLatin1String("point"))
            symbol = QStringLiteral("<SIMPLEMARKERSYMBOL color=%1 width=\"%2\" />").arg(ColourText(style.FillColor)).arg(style.LineWidth);
        else
            symbol = QStringLiteral("<SIMPLELINESYMBOL width=\"%1\" color=%2 captype=\"round\" />").arg(style.LineWidth).arg(ColourText(style.LineColor));
        AxlLayers << QStringLiteral("<LAYER type=\"featureclass\" name=\"%1\" visible=\"true\" id=\"%2\">").arg(name).arg(AxlLayers.size() / 6)
                  << QStringLiteral("<DATASET name=\"%1\" type=\"%2\" workspace=\"shp_ws-0\" />").arg(name, word)
                  << QStringLiteral("<SIMPLERENDERER>") << symbol << QStringLiteral("</SIMPLERENDERER>") << QStringLiteral("</LAYER>");
        Written += count;
        return count;
    }

    void WriteProject()
    {
        QString system;
        QString units = QStringLiteral("\"decimal_degrees\"");
        const QString zone = QString::number(int(OutputZone));
        switch (Output) {
        case mcAMG84: system = QStringLiteral("AGD_1984_AMG_Zone_") + zone, units = QStringLiteral("\"meters\""); break;
        case mcWGS84: system = QStringLiteral("GCS_WGS_1984"); break;
        case mcGDA94: system = QStringLiteral("GCS_GDA_1994"); break;
        case mcAGD66: system = QStringLiteral("GCS_Australian_1966"); break;
        case mcAGD84: system = QStringLiteral("GCS_Australian_1984"); break;
        case mcMGA94: system = QStringLiteral("GDA_1994_MGA_Zone_") + zone, units = QStringLiteral("\"meters\""); break;
        case mcNZMG: system = QStringLiteral("GD_1949_New_Zealand_Map_Grid"), units = QStringLiteral("\"meters\""); break;
        case mcNZGD49: system = QStringLiteral("GCS_New_Zealand_1949"); break;
        default: break;
        }
        QStringList lines{
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
            QString(),
            QStringLiteral("<!--    Generated by TAV Tillvane QA     -->"),
            QStringLiteral("<!--       Brindell Technologies         -->"),
            QStringLiteral("<!--      www.brindell.example.com       -->"),
            QString(),
            QStringLiteral("<ARCXML version=\"1.1\">"),
            QStringLiteral("  <CONFIG>"),
            QStringLiteral("    <ENVIRONMENT>"),
            QStringLiteral("      <LOCALE country=\"AU\" language=\"en\" variant=\"\" />"),
            QStringLiteral("      <UIFONT color=\"0,0,0\" name=\"SansSerif\" size=\"12\" style=\"regular\" />"),
            QStringLiteral("    </ENVIRONMENT>"),
            QStringLiteral("<MAP>"),
            QStringLiteral("    <PROPERTIES>"),
            QStringLiteral("<ENVELOPE minx=\"%1\" miny=\"%2\" maxx=\"%3\" maxy=\"%4\" name=\"Initial_Extent\" />")
                .arg(Number(Extent.West), Number(Extent.South), Number(Extent.East), Number(Extent.North)),
            QStringLiteral("<MAPUNITS units=%1/>").arg(units),
            QStringLiteral("<FEATURECOORDSYS string= \"%1\" />").arg(system),
            QStringLiteral("<FILTERCOORDSYS string=\"%1\" />").arg(system),
            QStringLiteral("</PROPERTIES>"),
            QStringLiteral("<WORKSPACES>"),
            QStringLiteral("<SHAPEWORKSPACE name=\"shp_ws-0\" directory=\"%1\"/>").arg(QDir::toNativeSeparators(Folder)),
            QStringLiteral("</WORKSPACES>"),
        };
        lines << AxlLayers << QStringLiteral("</MAP>") << QStringLiteral("</CONFIG>") << QStringLiteral("</ARCXML>");
        QSaveFile file(Folder + QStringLiteral("/TAVExport.AXL"));
        const QByteArray text = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            throw EInOutError(QStringLiteral("Unable to write the file %1").arg(file.fileName()));
    }
};

// The file of a layer inside the folder: the name made file-safe and lower-cased (the folder as it is).
QString LayerFile(const QString& folder, const QString& name)
{
    QString safe = LayerNameToFileName(name).toLower();
    safe.replace(QStringLiteral(".."), QStringLiteral("_"));
    return QDir::cleanPath(folder) + QLatin1Char('/') + safe + QStringLiteral(".shp");
}

// --- Import -------------------------------------------------------------------------------------------

// The records of a main file in two flat arrays, so that reading a file makes no heap block per
// record: each record names its run of parts, each part its run of points.
struct TShapeRecord {
    int Number = 0;
    int Type = 0;
    size_t FirstPart = 0;
    size_t PartCount = 0; // points of a multipoint are one-point parts
};

struct TShapeRecords {
    std::vector<TShapeRecord> Records;
    std::vector<size_t> PartStarts; // one past the last part: the end of the points
    std::vector<TXY> Points;

    std::span<const TXY> Part(size_t part) const
    {
        return std::span<const TXY>(Points).subspan(PartStarts[part], PartStarts[part + 1] - PartStarts[part]);
    }
    std::span<const TXY> Part(const TShapeRecord& rec, size_t k) const { return Part(rec.FirstPart + k); }
    void EndPart() { PartStarts.push_back(Points.size()); }
};

// The name of a file in a message.
QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// A main file's or an index's header: its file code and the length it gives.
void CheckHeader(const QByteArray& bytes, const QString& name)
{
    const TReader r{bytes};
    if (bytes.size() < 100)
        throw TCorrupt{QStringLiteral("%1 is %2 bytes long, shorter than the 100 bytes of a shapefile's header").arg(FileNameOf(name)).arg(bytes.size())};
    if (r.Big(0) != 9994)
        throw TCorrupt{QStringLiteral("%1 begins with the file code %2 where a shapefile has 9994").arg(FileNameOf(name)).arg(r.Big(0))};
    if (qint64(r.Big(24)) * 2 != bytes.size())
        throw TCorrupt{QStringLiteral("%1 gives its length as %2 bytes, but it has %3").arg(FileNameOf(name)).arg(qint64(r.Big(24)) * 2).arg(bytes.size())};
}

// The records of a main file, found through the index when there is one, else by their own lengths.
// Anything that does not fit the files raises TCorrupt naming the file, the record and what is
// wrong; so does a coordinate that is not a number.
TShapeRecords ReadShapes(const QByteArray& shp, const QString& shpName, const QByteArray* shx, const QString& shxName)
{
    const TReader r{shp};
    CheckHeader(shp, shpName);
    if (shx) {
        CheckHeader(*shx, shxName);
        if ((shx->size() - 100) % 8 != 0)
            throw TCorrupt{QStringLiteral("%1 ends part way through a record: %2 bytes after its header, not a whole number of 8-byte records")
                               .arg(FileNameOf(shxName))
                               .arg(shx->size() - 100)};
    }
    TShapeRecords all;
    // Every point takes 16 bytes of the file and each record at least 12, which bounds both arrays.
    all.Points.reserve(size_t(shp.size() - 100) / 16);
    if (shx)
        all.Records.reserve(size_t(shx->size() - 100) / 8);
    all.PartStarts.push_back(0);
    const TReader ix{shx ? *shx : shp};
    const QString main = FileNameOf(shpName);
    qint64 next = 100;
    for (int i = 0;; ++i) {
        const int number = i + 1;
        const auto damaged = [&](const QString& what) { return TCorrupt{QStringLiteral("%1, record %2: ").arg(main).arg(number) + what}; };
        qint64 at = 0;
        if (shx) {
            if (100 + qint64(i) * 8 + 8 > shx->size())
                break;
            at = qint64(ix.Big(100 + qint64(i) * 8)) * 2;
            const qint64 indexed = qint64(ix.Big(104 + qint64(i) * 8)) * 2;
            if (at < 100 || !r.Holds(at, 8))
                throw TCorrupt{QStringLiteral("%1, record %2: it points to byte %3, outside %4 (%5 bytes)")
                                   .arg(FileNameOf(shxName))
                                   .arg(number)
                                   .arg(at)
                                   .arg(main)
                                   .arg(shp.size())};
            if (qint64(r.Big(at + 4)) * 2 != indexed)
                throw TCorrupt{QStringLiteral("%1, record %2: it gives a length of %3 bytes where the record of %4 at byte %5 gives %6")
                                   .arg(FileNameOf(shxName))
                                   .arg(number)
                                   .arg(indexed)
                                   .arg(main)
                                   .arg(at)
                                   .arg(qint64(r.Big(at + 4)) * 2)};
        } else {
            if (next >= shp.size())
                break;
            at = next;
            if (!r.Holds(at, 8))
                throw damaged(QStringLiteral("the file ends inside its header at byte %1").arg(at));
        }
        TShapeRecord rec;
        rec.FirstPart = all.PartStarts.size() - 1;
        rec.Number = r.Big(at);
        const qint64 length = qint64(r.Big(at + 4)) * 2;
        if (length < 4)
            throw damaged(QStringLiteral("its length of %1 bytes holds no shape type").arg(length));
        if (!r.Holds(at + 8, length))
            throw damaged(QStringLiteral("at byte %1 it gives a length of %2 bytes, past the end of the file (%3 bytes)").arg(at).arg(length).arg(shp.size()));
        rec.Type = r.Little(at + 8);
        const qint64 c = at + 12;
        const qint64 end = at + 8 + length;
        // Without an index the next record follows this one's own length: a point with Z may come
        // with or without its measure (36 or 44 bytes), and fixed steps would read into the next.
        if (!shx)
            next += length + 8;
        const auto addPoint = [&](const char* from) {
            const double x = qFromLittleEndian<double>(from), y = qFromLittleEndian<double>(from + 8);
            if (!std::isfinite(x) || !std::isfinite(y))
                throw damaged(QStringLiteral("a point's coordinate is not a number"));
            all.Points.emplace_back(x, y);
        };
        switch (rec.Type) {
        case 1: case 11: case 21:
            if (c + 16 > end)
                throw damaged(QStringLiteral("its %1 bytes are too few for a point").arg(length));
            addPoint(shp.constData() + c);
            all.EndPart();
            rec.PartCount = 1;
            break;
        case 8: case 18: case 28: {
            if (c + 36 > end)
                throw damaged(QStringLiteral("its %1 bytes are too few for a multipoint's box and count").arg(length));
            const qint32 n = r.Little(c + 32);
            if (n < 0 || c + 36 + qint64(n) * 16 > end)
                throw damaged(QStringLiteral("its %1 points do not fit in its %2 bytes").arg(n).arg(length));
            const char* from = shp.constData() + c + 36; // the record holds them: checked above
            for (qint32 k = 0; k < n; ++k, from += 16) {
                addPoint(from);
                all.EndPart();
            }
            rec.PartCount = size_t(n);
            break;
        }
        case 3: case 5: case 13: case 15: case 23: case 25: {
            if (c + 40 > end)
                throw damaged(QStringLiteral("its %1 bytes are too few for a shape's box and counts").arg(length));
            const qint32 parts = r.Little(c + 32);
            const qint32 points = r.Little(c + 36);
            if (parts < 0 || points < 0 || c + 40 + qint64(parts) * 4 + qint64(points) * 16 > end)
                throw damaged(QStringLiteral("its %1 parts and %2 points do not fit in its %3 bytes").arg(parts).arg(points).arg(length));
            const qint64 xy = c + 40 + qint64(parts) * 4;
            for (qint32 p = 0; p < parts; ++p) {
                const qint32 first = r.Little(c + 40 + qint64(p) * 4);
                const qint32 last = p + 1 < parts ? r.Little(c + 44 + qint64(p) * 4) : points;
                if (first < 0 || last > points || first > last)
                    throw damaged(QStringLiteral("part %1 starts at point %2, outside its %3 points or before the part ahead of it")
                                      .arg(p + 1)
                                      .arg(first)
                                      .arg(points));
                // The record's length was checked to hold every point above.
                const char* from = shp.constData() + xy + qint64(first) * 16;
                for (qint32 k = first; k < last; ++k, from += 16)
                    addPoint(from);
                all.EndPart();
            }
            rec.PartCount = size_t(parts);
            break;
        }
        default: break;
        }
        all.Records.push_back(rec);
    }
    return all;
}

bool ReadWhole(const QString& name, QByteArray& bytes)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

QString Sibling(const QString& fileName, const QString& extension)
{
    const QFileInfo info(fileName);
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    for (const QString& e : {extension.toLower(), extension.toUpper()})
        if (QFileInfo::exists(stem + e))
            return stem + e;
    return QString();
}

} // namespace

// --- The label column dialog ----------------------------------------------------------------------------

namespace {

class TMapFileShapeFieldSelectorForm : public TForm {
public:
    TMapFileShapeFieldSelectorForm(const QString& dbfName, std::vector<TShapeLabelInfo>& fields)
        : TForm(nullptr, QStringLiteral("MapFileShapeFieldSelectorForm")), FFields(fields)
    {
        SetCaption(QStringLiteral("Import ESRI Mapping Data"));
        MapDialogLook(*this, 397, 308);
        auto* heading = new TPanel(this, QStringLiteral("paHeading"));
        heading->SetCaption(QStringLiteral("Select Label Field"));
        heading->SetBounds(8, 8, 381, 24);
        auto* note1 = MapDialogLabel(this, "laNote1", QStringLiteral("ESRI files support many labels per shape.  These can be imported as label objects. "), 8, 36, 381);
        note1->SetWordWrap(true);
        note1->SetBounds(8, 36, 381, 28);
        auto* note2 = MapDialogLabel(this, "laNote2", QStringLiteral("Click on each row to indicate which fields will be imported as labels..."), 8, 64, 381);
        note2->SetWordWrap(true);
        note2->SetBounds(8, 64, 381, 14);
        grFields = new TkxCellGrid(this, QStringLiteral("grFields"));
        grFields->SetBounds(8, 82, 381, 158);
        grFields->SetColCount(2);
        grFields->SetFixedCols(0);
        grFields->SetRowCount(int(fields.size()) + 1);
        grFields->SetFixedRows(1);
        grFields->SetColWidths(0, 177);
        grFields->SetColWidths(1, 177);
        grFields->SetDefaultRowHeight(19);
        std::unique_ptr<TDbfFile> table;
        try {
            table = TDbfFile::Open(dbfName);
        } catch (const EInOutError&) {
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            grFields->SetCells(0, int(i) + 1, fields[i].Name);
            grFields->SetCells(1, int(i) + 1, Sample(table.get(), fields[i]));
        }
        laInfo = MapDialogLabel(this, "laInfo", QString(), 8, 248, 200);
        QFont bold = laInfo->font();
        bold.setBold(true);
        laInfo->setFont(bold);
        ShowCount();
        grFields->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
            int col = 0, row = 0;
            grFields->MouseToCell(x, y, col, row);
            if (row < 1 || row > int(FFields.size()))
                return;
            FFields[size_t(row - 1)].Selected = !FFields[size_t(row - 1)].Selected;
            ShowCount();
            grFields->Invalidate();
        };
        grFields->OnDrawCell = [this](TObject*, int col, int row, const QRect& rect, TkxCellStates) {
            if (row < 1 || row > int(FFields.size()) || !grFields->Canvas())
                return;
            QPainter* canvas = grFields->Canvas();
            canvas->fillRect(rect, FFields[size_t(row - 1)].Selected ? Qt::yellow : Qt::white);
            canvas->setPen(Qt::black);
            canvas->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, grFields->Cells(col, row));
        };
        MapDialogCancel(this, 228, 276);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 309, 276);
        ok->SetModalResult(mrOk);
        DoCreate();
    }

private:
    static QString Sample(TDbfFile* table, const TShapeLabelInfo& field)
    {
        if (!table)
            return QStringLiteral("(Field not found)");
        if (table->FieldIndex(field.Name) < 0)
            return QStringLiteral("(Field not found)");
        for (int i = 0; i < table->RecordCount(); ++i) {
            table->ReadRecord(i);
            QByteArray raw = table->RawRecord().mid(field.Offset, field.Length);
            while (!raw.isEmpty() && uchar(raw.back()) <= 32)
                raw.chop(1);
            if (!raw.isEmpty())
                return DecodeText(raw, table->CodePage());
        }
        return QString();
    }
    void ShowCount()
    {
        int n = 0;
        for (const TShapeLabelInfo& f : FFields)
            n += f.Selected ? 1 : 0;
        laInfo->SetCaption(QString::number(n) + QStringLiteral(" Labels Selected"));
    }
    std::vector<TShapeLabelInfo>& FFields;
    TkxCellGrid* grFields;
    TLabel* laInfo;
};

} // namespace

bool ShowMapFileShapeFieldSelector(const QString& dbfName, std::vector<TShapeLabelInfo>& fields)
{
    std::vector<TShapeLabelInfo> work = fields;
    TMapFileShapeFieldSelectorForm form(dbfName, work);
    if (form.ShowModal() != mrOk)
        return false;
    fields = work;
    return true;
}

// --- Import -------------------------------------------------------------------------------------------

// A layer's bounds from the bounds its objects hold, and its group's and map's grown to take them in.
static void GrowBounds(TMapLayer* layer)
{
    if (!layer->Flags().Contains(lfInMemory))
        return;
    ClearBoundRect(layer->Bounds);
    for (int o = 0; o < layer->Objects.Count(); ++o)
        UnionBoundRect(layer->Bounds, layer->Objects.GetObject(o)->Bounds);
    if (TMapLayerGroup* group = layer->LayerGroup()) {
        UnionBoundRect(group->Bounds, layer->Bounds);
        if (TMap* map = group->Map())
            UnionBoundRect(map->Bounds, group->Bounds);
    }
}

bool MapImportShapeFile(TMapView* view, TMapLayer* layer, const QString& fileName, const TMapSHPDataEvent& event)
{
    TCursorWaitScope busy;
    TMap* map = layer->Map();
    TMapManager* manager = layer->Manager();
    // A file that cannot be taken whole is refused with what is wrong, and nothing of it is stored.
    const auto refuse = [&](const QString& why) {
        MapInform(why + QStringLiteral("\r\rNothing was imported from %1.").arg(FileNameOf(fileName)));
        return false;
    };

    // The main file and its index, read and checked whole.
    QByteArray shp, shx;
    const QString shxName = Sibling(fileName, QStringLiteral(".shx"));
    if (!shxName.isEmpty() && !ReadWhole(shxName, shx))
        return refuse(QStringLiteral("%1 cannot be read.").arg(FileNameOf(shxName)));
    if (!ReadWhole(fileName, shp))
        throw EInOutError(QStringLiteral("Unable to open the file %1").arg(fileName));
    TShapeRecords file;
    try {
        file = ReadShapes(shp, fileName, shxName.isEmpty() ? nullptr : &shx, shxName);
    } catch (const TCorrupt& corrupt) {
        return refuse(QStringLiteral("This doesn't appear to be a valid .SHP file\r\r") + corrupt.Why + QLatin1Char('.'));
    }

    // The table: one record for every shape, or its labels would name the wrong shapes.
    std::unique_ptr<TDbfFile> table;
    const QString dbfName = event ? QString() : Sibling(fileName, QStringLiteral(".dbf"));
    if (!dbfName.isEmpty()) {
        try {
            table = TDbfFile::Open(dbfName);
        } catch (const EInOutError& e) {
            return refuse(QStringLiteral("%1 cannot be read: %2").arg(FileNameOf(dbfName), e.Message()));
        }
        if (table->RecordCount() != int(file.Records.size()))
            return refuse(QStringLiteral("%1 holds %2 records for the %3 shapes of %4: its labels would name the wrong shapes.")
                              .arg(FileNameOf(dbfName))
                              .arg(table->RecordCount())
                              .arg(file.Records.size())
                              .arg(FileNameOf(fileName)));
    }

    // The file's system: the one its .prj names; without one, longitude and latitude (WGS 84) until a
    // point says otherwise, then the one the user names, the map's own zone proposed.
    std::optional<TMapImportPlacer> placer;
    try {
        const QString prjName = Sibling(fileName, QStringLiteral(".prj"));
        if (!prjName.isEmpty()) {
            QByteArray text;
            if (!ReadWhole(prjName, text))
                return refuse(QStringLiteral("%1 cannot be read.").arg(FileNameOf(prjName)));
            try {
                placer.emplace(*map, ReadWktSystem(text));
            } catch (const ECoordsError& e) {
                return refuse(QStringLiteral("%1 does not give a coordinate system the points can be converted from: %2.").arg(FileNameOf(prjName),
                                                                                                                              e.Message()));
            }
        } else {
            TMapCoordSystem source = mcWGS84;
            double zone = ProposedZone(map, view);
            // Geographic coordinates are valid within a box, so the points' extent answers for all
            // of them.
            if (!file.Points.empty()) {
                double west = file.Points[0].first, east = west, south = file.Points[0].second, north = south;
                for (const TXY& xy : file.Points) {
                    west = std::min(west, xy.first), east = std::max(east, xy.first);
                    south = std::min(south, xy.second), north = std::max(north, xy.second);
                }
                try {
                    ValidateCoords(source, west, south, zone);
                    ValidateCoords(source, east, north, zone);
                    zone = 0;
                } catch (const ECoordsError&) {
                    if (!MapPickCoordsSystem::ShowPickZoneDlg(source, zone, TMapCoordSystems{mcAMG84, mcMGA94, mcNZMG, mcUTM, mcNZTM}))
                        return false;
                }
            }
            placer.emplace(*map, source, zone);
        }
    } catch (const ECoordsError& e) {
        return refuse(e.Message() + QLatin1Char('.'));
    }

    // Every point placed in the map before anything is made: one that has no place there refuses
    // the file.
    std::vector<TXY> placedPoints;
    if (placer->Converts()) {
        placedPoints.resize(file.Points.size());
        for (const TShapeRecord& rec : file.Records) {
            const size_t from = file.PartStarts[rec.FirstPart], to = file.PartStarts[rec.FirstPart + rec.PartCount];
            for (size_t k = from; k < to; ++k) {
                try {
                    const TLogPoint p = placer->Place(file.Points[k].first, file.Points[k].second);
                    placedPoints[k] = {p.X, p.Y};
                } catch (const ECoordsError& e) {
                    return refuse(QStringLiteral("%1, record %2: %3.").arg(FileNameOf(fileName)).arg(rec.Number).arg(e.Message()));
                }
            }
        }
    } else if (!file.Points.empty()) {
        TMapRect extent;
        ClearBoundRect(extent);
        for (const TXY& xy : file.Points)
            UnionBoundRect(extent, MapRect(xy.first, xy.second, xy.first, xy.second));
        try {
            placer->CheckExtent(extent);
        } catch (const ECoordsError& e) {
            return refuse(QStringLiteral("%1: %2.").arg(FileNameOf(fileName), e.Message()));
        }
    }
    const std::vector<TXY>& placed = placer->Converts() ? placedPoints : file.Points;
    // The points of a part as they land in the map.
    const auto placedPart = [&](const TShapeRecord& rec, size_t k) {
        const size_t part = rec.FirstPart + k;
        return std::span<const TXY>(placed).subspan(file.PartStarts[part], file.PartStarts[part + 1] - file.PartStarts[part]);
    };

    // The text columns of the table become labels: one without asking, several as the user picks.
    std::vector<TShapeLabelInfo> columns;
    if (table) {
        for (const TDbfField& f : table->Fields())
            if (f.Type == 'C')
                columns.push_back({f.Name, f.Offset, f.Length, false});
        if (columns.size() == 1)
            columns[0].Selected = true;
        else if (columns.size() > 1 && !ShowMapFileShapeFieldSelector(dbfName, columns))
            return false;
    }
    bool labels = false;
    for (const TShapeLabelInfo& c : columns)
        labels = labels || c.Selected;
    if (!labels)
        table.reset();

    // The file's one random colour in the form the model keeps colours (red in the low byte, no
    // alpha), so that it fits the stored colour's integer column on every engine.
    const QRgb random = GetRandomColor();
    const quint32 fill = quint32(qRed(random)) | quint32(qGreen(random)) << 8 | quint32(qBlue(random)) << 16;
    TMapLayer* labelLayer = nullptr;
    int multipatches = 0;
    // The layer's list grows in small steps: room for every object at once keeps a large file from
    // copying the list over and over.
    qint64 expected = layer->Objects.Count();
    for (const TShapeRecord& rec : file.Records)
        expected += rec.Type == 8 || rec.Type == 18 || rec.Type == 28 ? qint64(rec.PartCount) : 1;
    if (expected > layer->Objects.Capacity() && expected <= TMapList::MaxListSize)
        layer->Objects.SetCapacity(int(expected));
    manager->SetFastAdd(true);
    std::vector<TLogPoint> converted;
    // The polygons whose edges cross (their areas are not those of what they outline), by record.
    std::vector<std::vector<TLogPoint>> rings;
    std::vector<int> crossing;
    // The labels made for the table's texts take their keys from the counter in one step once the
    // file is read (in the order they were made), each linked from the object it names. No row of a
    // key just taken can be stored: the labels' first save adds theirs straight away.
    std::vector<std::pair<TMapObject*, TMapObject*>> linked;
    const auto keyLabels = [&] {
        if (linked.empty())
            return;
        int key = manager->GetNextIDs(QStringLiteral("ObjectID"), int(linked.size()));
        for (const auto& [object, label] : linked) {
            label->SetFreshID(key++);
            object->ExtraID = label->ObjectID;
        }
        linked.clear();
    };
    try {
        for (size_t r = 0; r < file.Records.size(); ++r) {
            const TShapeRecord& rec = file.Records[r];
            TMapObject* made = nullptr;
            const auto finish = [&](TMapObject* object) {
                object->UpdateBounds();
                if (!object->Validate()) {
                    delete object;
                    return static_cast<TMapObject*>(nullptr);
                }
                if (event) {
                    object->Tag = rec.Number;
                    bool ignore = false;
                    event(deRead, object, ignore);
                    if (ignore) {
                        delete object;
                        return static_cast<TMapObject*>(nullptr);
                    }
                }
                return object;
            };
            const auto create = [&](int type) {
                auto* object = new TMapObject(layer, type);
                object->SetFlags(object->Flags() + TMapObjectFlags{ofModified});
                return object;
            };
            switch (rec.Type) {
            case 1: case 11: case 21: case 8: case 18: case 28:
                for (size_t p = 0; p < rec.PartCount; ++p) {
                    const std::span<const TXY> part = placedPart(rec, p);
                    TMapObject* object = create(otPoint);
                    new TMapPoint(object, part[0].first, part[0].second, 0);
                    made = finish(object);
                }
                break;
            case 3: case 5: case 13: case 15: case 23: case 25: {
                if (rec.PartCount == 0)
                    break;
                const bool line = rec.Type == 3 || rec.Type == 13 || rec.Type == 23;
                const int type = line ? otLine : otPolygon;
                layer->SetRestrictedObjectType(type);
                TMapObject* object = create(type);
                if (!line) {
                    TMapObjectStyle style = object->Style();
                    style.FillStyle = mfSolid;
                    style.FillColor = fill;
                    object->SetStyle(style);
                }
                object->Points.SetCapacity(int(file.PartStarts[rec.FirstPart + rec.PartCount] - file.PartStarts[rec.FirstPart]));
                size_t ringCount = 0;
                for (size_t p = 0; p < rec.PartCount; ++p) {
                    // The closing point is dropped as the file gives it, before conversion.
                    std::span<const TXY> given = file.Part(rec, p);
                    std::span<const TXY> part = placedPart(rec, p);
                    if (!line && given.size() >= 2 && std::fabs(given.back().first - given.front().first) < 1e-10 &&
                        std::fabs(given.back().second - given.front().second) < 1e-10)
                        part = part.first(part.size() - 1);
                    converted.resize(part.size());
                    for (size_t k = 0; k < part.size(); ++k)
                        converted[k] = {part[k].first, part[k].second};
                    object->AppendPoints(converted, 0, p > 0);
                    // The rings are kept in vectors used again record after record.
                    if (!line) {
                        if (rings.size() <= ringCount)
                            rings.emplace_back();
                        rings[ringCount++].assign(converted.begin(), converted.end());
                    }
                }
                if (rec.PartCount > 1)
                    object->SetFlags(object->Flags() + TMapObjectFlags{ofMultipart});
                made = finish(object);
                if (made && !line && PolygonCrossesItself(std::span(rings).first(ringCount)))
                    crossing.push_back(rec.Number);
                break;
            }
            case 31: ++multipatches; break;
            default: break;
            }
            if (!table || int(r) >= table->RecordCount())
                continue;
            try {
                table->ReadRecord(int(r));
            } catch (const EInOutError&) {
                table.reset();
                continue;
            }
            if (!made)
                continue;
            for (const TShapeLabelInfo& c : columns) {
                if (!c.Selected)
                    continue;
                const QString text = DecodeText(table->RawRecord().mid(c.Offset, c.Length), table->CodePage()).trimmed();
                if (text.isEmpty())
                    continue;
                const QString name = layer->Description() + QStringLiteral(" - ") + c.Name;
                labelLayer = layer->LayerGroup()->FindLayer(name);
                if (!labelLayer) {
                    labelLayer = map->CreateLayer(layer->LayerGroup(), name);
                    labelLayer->SetVisible(true);
                    if (view)
                        view->AddVisibleLayer(labelLayer, true);
                }
                auto* label = new TMapObject(labelLayer, otLabel);
                label->SetFlags(label->Flags() + TMapObjectFlags{ofModified});
                label->SetStyle(layer->Style);
                new TMapPointText(label, (made->Bounds.West + made->Bounds.East) / 2, (made->Bounds.North + made->Bounds.South) / 2, 0, text);
                label->UpdateBounds();
                linked.emplace_back(made, label);
            }
        }
        keyLabels();
    } catch (...) {
        manager->SetFastAdd(false);
        try {
            keyLabels();
        } catch (...) {
        }
        throw;
    }
    // Each new object has its bounds already: the layers take the union of their objects', and their
    // group and map grow by it. Ending fast adding through the manager would measure every object of
    // every loaded map again.
    manager->SetFastAddNoUpdate(false);
    GrowBounds(layer);
    if (labelLayer)
        GrowBounds(labelLayer);
    if (multipatches > 0)
        MapInform(QStringLiteral("Please note: %1 unsupported \"Multipatch\" objects were not imported").arg(multipatches));
    if (!crossing.empty())
        MapInform(CrossingPolygonsNote(FileNameOf(fileName), QStringLiteral("of record"), QStringLiteral("of records"), crossing));
    return true;
}

bool MapImportShapeFile(TMapView* view, TMapLayer* layer, TMapLayer*, const QString& fileName, const TMapSHPDataEvent& event)
{
    return MapImportShapeFile(view, layer, fileName, event);
}

bool MapImportShapeFile(TMapLayer* layer, const QString& fileName, const TMapSHPDataEvent& event)
{
    return MapImportShapeFile(nullptr, layer, fileName, event);
}

bool MapImportShapeFile(TMapView* view)
{
    TOpenDialog dialog;
    dialog.SetTitle(QStringLiteral("Import ESRI Shp..."));
    dialog.SetDefaultExt(QStringLiteral("SHP"));
    dialog.SetOptions(dialog.Options() | ofAllowMultiSelect | ofFileMustExist);
    if (!DialogExecute(dialog, QStringLiteral("ESRI Shp files (*.SHP)|*.SHP")))
        return false;
    QStringList files = dialog.Files();
    if (files.isEmpty())
        files << dialog.FileName();
    TMapManager* manager = view->Manager();
    TMapRect all;
    ClearBoundRect(all);
    TMapLayerGroup* group = nullptr;
    int imported = 0;
    for (const QString& file : files) {
        group = manager->FindLayerGroup(QStringLiteral("ESRI"));
        TMap* map = view->GetDefaultMap();
        const bool newGroup = !group;
        if (!group)
            group = map->CreateLayerGroup(QStringLiteral("ESRI"));
        const QString name = QFileInfo(file).fileName().section(QLatin1Char('.'), 0, 0);
        TMapLayer* layer = group->Map()->CreateLayer(group, GetUniqueLayerName(name, manager));
        view->AddVisibleLayer(layer, true);
        const int before = layer->Objects.Count();
        const bool taken = MapImportShapeFile(view, layer, file, {});
        if (taken)
            ++imported;
        if (!taken || layer->Objects.Count() == before) {
            // Nothing read: the empty layer (and a group made for it) go again.
            view->DelVisibleLayer(layer);
            delete layer;
            if (newGroup && group->Layers.Count() == 0) {
                delete group;
                group = nullptr;
            }
            continue;
        }
        UnionBoundRect(all, layer->Bounds);
    }
    if (MapRectValid(all))
        view->ZoomTo(view->GetDefaultMap()->CoordSystem, all.West, all.North, all.East, all.South, view->GetViewZone());
    view->InvalidateMap();
    if (group && view->OnStatistics)
        view->OnStatistics(view, siLayersChanged, nullptr);
    // A file refused has said why; the end is told only of what came in.
    if (imported == int(files.size()))
        MapInform(QStringLiteral("Shape File Import complete."));
    else if (imported > 0)
        MapInform(QStringLiteral("Shape File Import complete: %1 of the %2 files imported.").arg(imported).arg(files.size()));
    return true;
}

// --- Export -------------------------------------------------------------------------------------------

int MapExportShapeFiles(TMapView* view, const QString& folder, bool restrictToView, bool includePartial, TMapCoordSystem output)
{
    TCursorWaitScope busy;
    TExport job;
    job.View = view;
    job.Folder = QDir::cleanPath(folder);
    job.Restrict = restrictToView;
    job.Partial = includePartial;
    job.Output = output;
    if (TMap* map = view->GetDefaultMap(); map && map->CoordSystem == output)
        job.OutputZone = map->Zone;
    struct TPass {
        int ObjectType;
        int ShapeType;
        const char* Name;
    };
    const TPass passes[] = {{otPolygon, 5, "Polygons"}, {otLine, 3, "Lines"}, {otPoint, 1, "Points"}, {otLabel, 1, "Labels"}};
    for (const TPass& pass : passes)
        for (int i = 0; i < view->VisibleLayerCount(); ++i) {
            const TVisibleLayer& entry = view->GetVisibleLayer(i);
            TMapLayer* layer = entry.Layer;
            if (!entry.Shown || !layer || layer->Flags().Contains(lfManualLoading) || layer->Flags().Contains(lfSystemWork))
                continue;
            // A shown layer not read yet is read: its objects are among those to go.
            if (!layer->Flags().Contains(lfInMemory))
                layer->ForceLoad();
            if (!layer->Flags().Contains(lfInMemory))
                continue;
            bool any = false;
            for (int k = 0; k < layer->Objects.Count() && !any; ++k)
                any = job.Passes(layer->Objects.GetObject(k), pass.ObjectType);
            if (!any)
                continue;
            const QString file = LayerFile(job.Folder, layer->Description() + QLatin1Char('_') + QLatin1String(pass.Name));
            job.WriteLayer(layer, pass.ObjectType, pass.ShapeType, file, {});
        }
    job.WriteProject();
    return job.Written;
}

bool MapExportShapeFile(TMapView* view)
{
    QString folder;
    bool restrict = true, partial = false;
    if (!ShowMapExportLayersDlg(folder, restrict, partial, QStringLiteral("*ASK*")))
        return false;
    TMapCoordSystem output = view->GridCoordSystem == mcNZMG ? mcNZMG : mcWGS84;
    if (!ShowCoordSystemSelectDlg(output))
        return false;
    const int written = MapExportShapeFiles(view, folder, restrict, partial, output);
    MapInform(QStringLiteral("Exported %1 objects").arg(written));
    return true;
}

bool MapExportShapeFileForVRT(TMapView* view, TMapLayer* layer, const QString& folder)
{
    TCursorWaitScope busy;
    TExport job;
    job.View = view;
    job.Folder = QDir::cleanPath(folder);
    job.Restrict = view != nullptr;
    job.Partial = true;
    job.Output = mcWGS84;
    job.WriteLayer(layer, otPolygon, 5, LayerFile(job.Folder, QStringLiteral("VRT_") + layer->Description()), {});
    return true;
}

bool MapExportShapeFile(const QString& fileName, TMapLayer* layer, const TMapSHPDataEvent& event)
{
    TCursorWaitScope busy;
    TExport job;
    job.Output = mcWGS84;
    const QFileInfo info(fileName);
    const QString name = info.absolutePath() + QLatin1Char('/') + info.completeBaseName().toLower() + QStringLiteral(".shp");
    job.WriteLayer(layer, otPolygon, 5, name, event);
    return true;
}
