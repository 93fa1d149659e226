#include "src/Map/Formats/MapDXF.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapCoordDialogs.h"
#include "src/Map/Formats/MapFormatText.h"
#include "src/Map/Formats/MapImportPlace.h"
#include "src/Map/Formats/MapLayerExchangeDialogs.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct TDXFColor {
    int R, G, B;
};

// The colour numbers 0 to 12 both ways.
constexpr TDXFColor DXFColors[13] = {
    {0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},     {0, 255, 255},   {0, 0, 255},     {128, 0, 128},
    {0, 0, 0},     {128, 128, 0}, {255, 0, 255}, {0, 128, 128},   {128, 128, 128}, {128, 128, 128},
};

quint32 Rgb(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}

// The object type of an entity name; 0 for one not imported.
int EntityObjectType(const QString& name)
{
    if (name == QLatin1String("TEXT"))
        return otLabel;
    if (name == QLatin1String("LINE") || name == QLatin1String("POLYLINE") || name == QLatin1String("LWPOLYLINE"))
        return otLine;
    if (name == QLatin1String("POINT"))
        return otPoint;
    if (name == QLatin1String("REGION") || name == QLatin1String("SHAPE"))
        return otPolygon;
    return 0;
}

// A file that ends inside a group or a section.
struct TTruncated {
    int Line;
};

// A point of the file that has no place in the map: the whole file is refused.
struct TRefused {
    int Line;
    QString Why;
};

// One reading of a drawing exchange file into a layer group. The layers it makes go into made, the
// objects it adds to layers the group already had into added, so that a refused file takes them away.
class TDXFReader {
public:
    TDXFReader(TMapView* view, TMapLayerGroup* group, bool withBlocks, std::vector<TMapLayer*>& made, std::vector<TMapObject*>& added,
               std::vector<int>& crossing)
        : FView(view), FGroup(group), FWithBlocks(withBlocks), FMade(made), FAdded(added), FCrossing(crossing)
    {
    }
    // Raises TTruncated when the file ends inside a group or a section.
    void Read(const QString& fileName);

private:
    bool ReadGroup();
    void ReadEntities();
    void FinishEntity();
    TMapLayer* LayerFor(const QString& name);
    void ClearEntity();
    const TMapImportPlacer& Placer();

    TMapView* FView;
    TMapLayerGroup* FGroup;
    bool FWithBlocks;
    std::vector<TMapLayer*>& FMade;
    std::vector<TMapObject*>& FAdded;
    std::vector<int>& FCrossing; // the lines of the polygons whose edges cross
    QFile FFile;
    int FLine = 0;
    // The group just read.
    int FCode = 0;
    QString FValue;
    double FNumber = 0;
    // The entity being read.
    QString FEntity;
    QString FLayerName;
    std::vector<double> FX;
    std::vector<double> FY;
    std::vector<int> FXLines; // the line of each X value's code
    // Where the points land: the file's system (longitude and latitude until the grid question is
    // answered) into the map's.
    std::optional<TMapImportPlacer> FPlacer;
    std::map<int, QString> FKept;
    std::map<QString, TMapLayer*> FLayers;
    int FChecked = 0;
    bool FGrid = false;
    TMapCoordSystem FGridSystem = mcMGA94;
    double FGridZone = 0;
};

// The next line without its line end; false at the end of the file.
bool ReadLine(QFile& file, QString& line)
{
    if (file.atEnd())
        return false;
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromLatin1(bytes);
    return true;
}

// Reads one group. False at the end of the file before a code line; a code line without its value
// is a truncated file. A malformed group raises its message.
bool TDXFReader::ReadGroup()
{
    QString codeLine;
    ++FLine;
    if (!ReadLine(FFile, codeLine))
        return false;
    bool ok = false;
    FCode = codeLine.trimmed().toInt(&ok);
    if (!ok) {
        // The value line belongs to the bad code: pass it by so that reading goes on in step.
        QString skipped;
        ++FLine;
        if (!ReadLine(FFile, skipped))
            throw TTruncated{FLine};
        throw EConvertError(QStringLiteral("Non-numeric where group code expected"));
    }
    ++FLine;
    if (!ReadLine(FFile, FValue))
        throw TTruncated{FLine};
    FNumber = 0;
    if (FCode >= 10 && FCode <= 59) {
        if (!MapFormatText::ReadNumber(FValue, FNumber))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(FValue.trimmed()));
    } else if (FCode >= 60 && FCode <= 99) {
        const int value = FValue.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(FValue.trimmed()));
        FNumber = value;
    }
    return true;
}

void TDXFReader::ClearEntity()
{
    FEntity.clear();
    FLayerName.clear();
    FX.clear();
    FY.clear();
    FXLines.clear();
    FKept.clear();
}

// A group read where a malformed one is shown with its line and passed by; false at the end of the
// file.
template <class F>
bool Guarded(int& line, F read)
{
    for (;;) {
        try {
            return read();
        } catch (const TTruncated&) {
            throw;
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            ShowMessage(e.Message() + QStringLiteral(" at line ") + QString::number(line));
        }
    }
}

void TDXFReader::Read(const QString& fileName)
{
    TCursorWaitScope wait;
    FFile.setFileName(fileName);
    if (!FFile.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, FFile.errorString()));
    TMapManager* manager = FGroup->Map()->Manager();
    manager->SetFastAdd(true);
    struct TFastAddOff {
        TMapManager* Manager;
        ~TFastAddOff() { Manager->SetFastAddNoUpdate(false); }
    } fastAddOff{manager};
    bool ended = false;
    while (Guarded(FLine, [this] { return ReadGroup(); })) {
        if (FCode == 0 && FValue == QLatin1String("EOF")) {
            ended = true;
            break;
        }
        if (FCode != 0 || FValue != QLatin1String("SECTION"))
            continue;
        if (!Guarded(FLine, [this] { return ReadGroup(); }))
            throw TTruncated{FLine};
        if (FValue == QLatin1String("ENTITIES") || (FWithBlocks && FValue == QLatin1String("BLOCKS")))
            ReadEntities();
    }
    if (!ended)
        throw TTruncated{FLine};
}

void TDXFReader::ReadEntities()
{
    ClearEntity();
    while (Guarded(FLine, [this] { return ReadGroup(); })) {
        if (FCode == 0) {
            if (FValue == QLatin1String("VERTEX"))
                continue;
            try {
                FinishEntity();
            } catch (const EAbort&) {
                throw;
            } catch (const Exception& e) {
                ShowMessage(e.Message() + QStringLiteral(" at line ") + QString::number(FLine));
            }
            ClearEntity();
            if (FValue == QLatin1String("ENDSEC"))
                return;
            FEntity = FValue;
        } else if (FCode >= 10 && FCode <= 18) {
            FX.push_back(FNumber);
            FXLines.push_back(FLine - 1);
        } else if (FCode >= 20 && FCode <= 29) {
            FY.push_back(FNumber);
        } else if (FCode == 8) {
            FLayerName = FValue;
        } else if (FCode != 6) {
            FKept.emplace(FCode, FValue);
        }
    }
    // The section never ended.
    throw TTruncated{FLine};
}

TMapLayer* TDXFReader::LayerFor(const QString& name)
{
    if (auto found = FLayers.find(name); found != FLayers.end())
        return found->second;
    if (TMapLayer* existing = FGroup->FindLayer(name))
        return existing;
    TMapLayer* layer = FGroup->CreateLayer(GetUniqueLayerName(name, FGroup->Map()->Manager()));
    FLayers[name] = layer;
    FMade.push_back(layer);
    if (FView)
        FView->AddVisibleLayer(layer, true);
    return layer;
}

void TDXFReader::FinishEntity()
{
    int type = EntityObjectType(FEntity);
    if (type == 0 || FX.empty() || FX.size() != FY.size() || FLayerName.isEmpty())
        return;
    auto kept = [this](int code) -> QString {
        const auto found = FKept.find(code);
        return found == FKept.end() ? QString() : found->second;
    };
    if (type == otLine && (kept(70).trimmed().toInt() & 1))
        type = otPolygon;
    // A leading (0, y) before points well away from it is a header's placeholder, not a point.
    size_t first = 0;
    if (std::fabs(FX[0]) < 0.0001 && FX.size() > 1 && std::fabs(FX[1]) > 2)
        first = 1;
    // A polyline header's placeholder alone makes nothing.
    if (FX.size() == 1 && std::fabs(FX[0]) < 0.0001 && FEntity == QLatin1String("POLYLINE"))
        return;
    if (FChecked < 4 && !FGrid) {
        ++FChecked;
        bool beyond = false;
        for (size_t i = first; i < FX.size(); ++i)
            beyond = beyond || FX[i] > 360 || FY[i] > 360;
        if (beyond) {
            double zone = ProposedZone(FGroup->Map(), FView);
            TMapCoordSystem cs = mcMGA94;
            PopCursorWait();
            const bool picked = MapPickCoordsSystem::ShowPickZoneDlg(cs, zone, TMapCoordSystems{mcAMG84, mcMGA94, mcNZMG, mcUTM, mcNZTM});
            PushCursorWait();
            if (!picked)
                Abort();
            FGrid = true;
            FGridSystem = cs;
            FGridZone = zone;
            FPlacer.reset();
        }
    }
    // Every point is placed before anything is made of the entity: one without a place in the map
    // refuses the file.
    const TMapImportPlacer* placer = nullptr;
    try {
        placer = &Placer();
    } catch (const ECoordsError& e) {
        throw TRefused{FXLines.empty() ? FLine : FXLines[first], e.Message()};
    }
    TMapLayer* layer = LayerFor(FLayerName);
    layer->SetFlags(layer->Flags() + lfModified);
    std::unique_ptr<TMapObject> object(TMapObject::CreateNoUpdate(layer, type));
    object->SetFlags(object->Flags() + ofModified);

    TMapObjectStyle style = object->Style();
    bool colourOk = false;
    const int colourNumber = kept(62).trimmed().toInt(&colourOk);
    style.LineColor = MapDXF::ColorOfNumber(colourOk ? colourNumber : 0);
    if (type == otPolygon)
        style.FillStyle = mfClear;
    double fontHeight = 0;
    if (type == otLabel) {
        double height = 0;
        if (!MapFormatText::ReadNumber(kept(40), height))
            height = 0;
        if (height < 0.1) {
            style.FontUnits = fuFontKilometres;
        } else {
            style.FontUnits = fuFontMetres;
            style.FontHeight = int(height);
            fontHeight = style.FontHeight;
        }
    }
    object->SetStyle(style);

    // Grid coordinates come in the system the user named; the others are longitude and latitude,
    // which a grid map takes in its own system (a geographic map as they are). A grid text stands
    // its height below its point.
    for (size_t i = first; i < FX.size(); ++i) {
        double x = FX[i], y = FY[i];
        if (FGrid && type == otLabel)
            y += fontHeight;
        TLogPoint p;
        try {
            p = placer->Place(x, y);
        } catch (const ECoordsError& e) {
            throw TRefused{FXLines[i], e.Message()};
        }
        if (type == otLabel) {
            new TMapPointText(object.get(), p.X, p.Y, 0, kept(1));
            break;
        }
        new TMapPoint(object.get(), p.X, p.Y, 0);
    }
    object->UpdateBounds();
    if (object->Validate()) {
        if (std::find(FMade.begin(), FMade.end(), layer) == FMade.end())
            FAdded.push_back(object.get());
        if (type == otPolygon) {
            std::vector<TLogPoint> ring;
            for (int i = 0; i < object->PointCount(); ++i)
                ring.push_back({object->Point(i)->GetX(), object->Point(i)->GetY()});
            if (PolygonCrossesItself({&ring, 1}))
                FCrossing.push_back(FXLines[first]);
        }
        object.release();
    }
}

const TMapImportPlacer& TDXFReader::Placer()
{
    if (!FPlacer) {
        const TMap& map = *FGroup->Map();
        if (FGrid)
            FPlacer.emplace(map, FGridSystem, FGridZone);
        else
            FPlacer.emplace(map, EllipsoidSystems.Contains(map.CoordSystem) ? map.CoordSystem : mcWGS84, 0);
    }
    return *FPlacer;
}

// Frees what this import made: the objects it added to layers the group had, and its own layers (last
// first).
void FreeMade(std::vector<TMapLayer*>& made, std::vector<TMapObject*>& added)
{
    for (auto it = added.rbegin(); it != added.rend(); ++it)
        delete *it;
    added.clear();
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        delete *it;
    made.clear();
}

} // namespace

namespace MapDXF {

quint32 ColorOfNumber(int number)
{
    if (number < 0 || number > 11)
        return Rgb(192, 192, 192);
    const TDXFColor& c = DXFColors[number];
    return Rgb(c.R, c.G, c.B);
}

int NumberOfColor(quint32 color)
{
    const int r = int(color & 0xFF), g = int((color >> 8) & 0xFF), b = int((color >> 16) & 0xFF);
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 13; ++i) {
        const int d = std::abs(DXFColors[i].R - r) + std::abs(DXFColors[i].G - g) + std::abs(DXFColors[i].B - b);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace MapDXF

bool DoDXFImport(TMapView* view, TMapLayerGroup* group, const QString& fileName)
{
    std::vector<TMapLayer*> made;
    std::vector<TMapObject*> added;
    std::vector<int> crossing;
    for (int reading = 1; reading <= 2; ++reading) {
        if (reading == 2 && group->Layers.Count() > 0)
            break;
        crossing.clear();
        TDXFReader reader(view, group, reading == 2, made, added, crossing);
        try {
            reader.Read(fileName);
        } catch (const TTruncated& truncated) {
            FreeMade(made, added);
            group->UpdateBounds();
            ShowMessage(QStringLiteral("File is corrupted or truncated! - Aborting import at line %1").arg(truncated.Line));
            return false;
        } catch (const TRefused& refused) {
            FreeMade(made, added);
            group->UpdateBounds();
            ShowMessage(QStringLiteral("Line %1 of %2: %3.\r\rNothing was imported.").arg(refused.Line).arg(QFileInfo(fileName).fileName(), refused.Why));
            return false;
        } catch (...) {
            FreeMade(made, added);
            group->UpdateBounds();
            throw;
        }
        group->UpdateBounds();
        // Layers left without an object are not kept.
        for (int i = group->Layers.Count() - 1; i >= 0; --i) {
            TMapLayer* layer = group->Layers.GetLayer(i);
            if (layer->Objects.Count() == 0) {
                std::erase(made, layer);
                delete layer;
            }
        }
    }
    if (!crossing.empty())
        ShowMessage(CrossingPolygonsNote(QFileInfo(fileName).fileName(), QStringLiteral("at line"), QStringLiteral("at lines"), crossing));
    return true;
}

bool MapImportDXFFile(TMapView* view)
{
    TOpenDialog dialog;
    dialog.SetTitle(QStringLiteral("Import AutoCad DXF..."));
    dialog.SetDefaultExt(QStringLiteral("DXF"));
    if (!DialogExecute(dialog, QStringLiteral("AutoCad DXF files (*.DXF)|*.DXF")))
        return false;
    TMap* map = view->GetDefaultMap();
    if (!map)
        throw EMapError(QStringLiteral("No map to import into"));
    const QString name = QFileInfo(dialog.FileName()).completeBaseName() + QStringLiteral(" (DXF)");
    std::unique_ptr<TMapLayerGroup> group(map->CreateLayerGroup(GetUniqueLayerGroupName(name, map->Manager())));
    if (!DoDXFImport(view, group.get(), dialog.FileName()))
        return false;
    TMapLayerGroup* kept = group.release();
    if (MapRectValid(kept->Bounds)) {
        const TMapRect& b = kept->Bounds;
        const double dx = (b.East - b.West) * 0.1, dy = (b.North - b.South) * 0.1;
        view->SetMapWindow(b.West - dx, b.North + dy, b.East + dx, b.South - dy);
    }
    view->InvalidateMap();
    return true;
}

namespace {

// The groups of the file, each a code line (two blanks and the code) and a value line, CR LF.
class TDXFWriter {
public:
    void Group(int code, const QString& value)
    {
        FText += QStringLiteral("  ") + QString::number(code) + QStringLiteral("\r\n") + value + QStringLiteral("\r\n");
    }
    void Coord(int code, double value) { Group(code, QString::number(value, 'f', 9)); }
    void Number(int code, double value) { Group(code, MapFormatText::NumberText(value)); }
    void Int(int code, int value) { Group(code, QString::number(value)); }
    // Groups of fixed values, in order.
    void Groups(std::initializer_list<std::pair<int, const char*>> groups)
    {
        for (const auto& [code, value] : groups)
            Group(code, QString::fromLatin1(value));
    }
    const QString& Text() const { return FText; }

private:
    QString FText;
};

// A shown layer with an object to export; a layer not read yet is read first, as every object of
// the shown layers goes out.
bool LayerExportable(TMapLayer* layer)
{
    const TMapLayerFlags flags = layer->Flags();
    if (flags.Contains(lfManualLoading) || flags.Contains(lfSystemWork))
        return false;
    if (!flags.Contains(lfInMemory))
        layer->ForceLoad();
    if (!layer->Flags().Contains(lfInMemory))
        return false;
    for (int i = 0; i < layer->Objects.Count(); ++i)
        if (layer->Objects.GetObject(i)->GetEditCaps().Contains(ecCanExport))
            return true;
    return false;
}

} // namespace

int DoDXFExport(TMapView* view, const QString& fileName, bool restrict, bool partial, TMapCoordSystem system, double zone)
{
    TCursorWaitScope wait;
    // Every point from its own map's system and zone into the output's (a zoned grid in the zone
    // asked for, else the zone of the view's map when it is in that grid).
    const TMap* home = view->GetDefaultMap();
    int outputZone = int(zone);
    if (outputZone <= 0 && home && home->CoordSystem == system)
        outputZone = home->Zone;
    // A map of no place on Earth (paper, plain units) goes out in its own numbers.
    auto convertFrom = [&](TMapCoordSystem source, int sourceZone, double x, double y) {
        TLogPoint p{x, y};
        if (!NonGeographicSystem.Contains(source))
            ConvertIntoSystem(system, outputZone, source, x, y, sourceZone, p.X, p.Y);
        return p;
    };
    const int viewZone = home && home->CoordSystem == view->CoordSystem ? home->Zone : int(view->GetViewZone());
    auto convertView = [&](double x, double y) { return convertFrom(view->CoordSystem, viewZone, x, y); };
    TDXFWriter w;
    const TLogPoint sw = convertView(view->Window.West, view->Window.South);
    const TLogPoint ne = convertView(view->Window.East, view->Window.North);
    w.Groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}});
    for (const auto& [name, corner] : {std::pair{"$EXTMIN", sw}, std::pair{"$EXTMAX", ne}, std::pair{"$LIMMIN", sw}, std::pair{"$LIMMAX", ne}}) {
        w.Group(9, QString::fromLatin1(name));
        w.Coord(10, corner.X);
        w.Coord(20, corner.Y);
    }
    w.Group(9, QStringLiteral("$INSBASE"));
    w.Coord(10, 0);
    w.Coord(20, 0);
    w.Coord(30, 0);
    w.Groups({{9, "$ORTHOMODE"}, {70, "0"}, {9, "$FILLMODE"}, {70, "1"}, {9, "$TEXTSTYLE"}, {7, "STANDARD"}, {9, "$DIMTXT"}, {40, "1800"},
              {9, "$LUNITS"}, {70, "2"}, {0, "ENDSEC"}});
    w.Groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {70, "1"}, {0, "LTYPE"}, {2, "CONTINUOUS"}, {70, "0"}, {3, "Solid Line"},
              {72, "65"}, {73, "0"}, {40, "0"}, {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}});
    w.Int(70, view->VisibleLayerCount());
    std::vector<TMapLayer*> layers;
    for (int i = 0; i < view->VisibleLayerCount(); ++i) {
        const TVisibleLayer& entry = view->GetVisibleLayer(i);
        if (entry.Shown && LayerExportable(entry.Layer))
            layers.push_back(entry.Layer);
    }
    for (TMapLayer* layer : layers) {
        w.Group(0, QStringLiteral("LAYER"));
        w.Group(2, layer->Description());
        w.Int(70, 0);
        w.Int(62, 3);
    }
    w.Groups({{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    int count = 0;
    for (TMapLayer* layer : layers) {
        const QString layerName = layer->Description();
        const TMap* map = layer->Map();
        const auto convert = [&](double x, double y) { return convertFrom(map->CoordSystem, map->Zone, x, y); };
        for (int i = 0; i < layer->Objects.Count(); ++i) {
            TMapObject* object = layer->Objects.GetObject(i);
            if (!object->GetEditCaps().Contains(ecCanExport))
                continue;
            if (restrict && !(partial ? DoMapRectIntersect(object->Bounds, view->Window) : IsRectInside(object->Bounds, view->Window)))
                continue;
            // A stored object whose points were never drawn is read now.
            if (!object->Flags().Contains(ofInMemory))
                object->ForceLoad();
            if (object->PointCount() == 0 || !object->Flags().Contains(ofInMemory))
                continue;
            const TMapObjectStyle& style = object->Style();
            const int type = object->ObjectType();
            if (type == otPolygon || type == otLine || type == otRectangle) {
                w.Group(0, QStringLiteral("POLYLINE"));
                w.Group(8, layerName);
                w.Group(6, QStringLiteral("CONTINUOUS"));
                if (type != otLine)
                    w.Int(70, 1);
                w.Int(75, 0);
                w.Int(62, MapDXF::NumberOfColor(type == otLine && style.FillStyle != mfSolid ? style.LineColor : style.FillColor));
                for (int p = 0; p < object->PointCount(); ++p) {
                    const TLogPoint lp = convert(object->Point(p)->GetX(), object->Point(p)->GetY());
                    w.Group(0, QStringLiteral("VERTEX"));
                    w.Group(8, layerName);
                    w.Coord(10, lp.X);
                    w.Coord(20, lp.Y);
                }
                w.Group(0, QStringLiteral("SEQEND"));
            } else if (type == otPoint) {
                const TLogPoint lp = convert(object->Point(0)->GetX(), object->Point(0)->GetY());
                w.Group(0, QStringLiteral("POINT"));
                w.Group(8, layerName);
                w.Coord(10, lp.X);
                w.Coord(20, lp.Y);
                w.Int(62, MapDXF::NumberOfColor(style.FillColor));
            } else if (type == otCircle && object->PointCount() >= 2) {
                const TLogPoint a = convert(object->Point(0)->GetX(), object->Point(0)->GetY());
                const TLogPoint b = convert(object->Point(1)->GetX(), object->Point(1)->GetY());
                w.Group(0, QStringLiteral("CIRCLE"));
                w.Group(8, layerName);
                w.Coord(10, (a.X + b.X) / 2);
                w.Coord(20, (a.Y + b.Y) / 2);
                w.Number(40, std::fabs(a.X - b.X) / 2);
                w.Int(62, MapDXF::NumberOfColor(style.FillColor));
            } else if (type == otSymbol || type == otLabel) {
                // The text's height on the ground, in the output's units: from the map's units, or for
                // a size in points from the view's scale, as the label is shown.
                const double x = object->Point(0)->GetX(), y = object->Point(0)->GetY();
                const double mapHeight = style.FontUnits == fuFontFixed ? style.FontHeight * view->DpiY / 72.0 * view->GetUnitsPerPixelY()
                                                                         : GetFontHeight(style, map->CoordSystem);
                const TLogPoint lp = convert(x, y);
                const double height = lp.Y - convert(x, y - mapHeight).Y;
                w.Group(0, QStringLiteral("TEXT"));
                w.Group(8, layerName);
                w.Group(1, type == otSymbol ? QStringLiteral("*") : object->GetText());
                w.Number(40, height);
                w.Coord(10, lp.X);
                w.Coord(20, lp.Y - height);
                w.Int(62, MapDXF::NumberOfColor(style.FontColor));
            } else {
                continue;
            }
            ++count;
        }
    }
    w.Groups({{0, "ENDSEC"}, {0, "EOF"}});

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = w.Text().toLatin1();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write to file \"%1\". %2").arg(fileName, file.errorString()));
    return count;
}

bool MapExportDXFFile(TMapView* view)
{
    QString fileName;
    bool restrict = false, partial = false;
    if (!ShowMapExportLayersDlg(fileName, restrict, partial, QStringLiteral(".dxf")))
        return false;
    // The map's own system and zone proposed.
    const TMap* map = view->GetDefaultMap();
    TMapCoordSystem system = map ? map->CoordSystem : mcWGS84;
    double zone = ProposedZone(map, view);
    if (!MapPickCoordsSystem::ShowPickZoneDlg(system, zone, TMapCoordSystems{mcWGS84, mcGDA94, mcMGA94, mcNZMG, mcUTM, mcNZGD49},
                                              QStringLiteral("Choose the coordinate system (and for a grid its zone) to write the drawing in")))
        return false;
    const int count = DoDXFExport(view, fileName, restrict, partial, system, CoordSystemHasZone(system) ? zone : 0);
    ShowMessage(QStringLiteral("Exported %1 objects to %2").arg(count).arg(fileName));
    return true;
}
