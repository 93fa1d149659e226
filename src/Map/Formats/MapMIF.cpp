#include "src/Map/Formats/MapMIF.h"

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapCoordDialogs.h"
#include "src/Map/Formats/MapFormatText.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace {

// A line that cannot be used: abandoned without a message.
struct TLineFailed {};

class TMIFReader {
public:
    TMIFReader(TMap* map, TMapLayer* layer, QStringList lines) : FMap(map), FLayer(layer), FLines(std::move(lines)) {}
    void Read();

private:
    bool NextLine(QString& line);
    QString NeedLine();
    void HandleLine(const QString& line);
    TMapObject* NewObject(int type);
    void EndObject();
    TLogPoint Convert(double x, double y);
    void AddPoint(TMapObject* object, double x, double y);
    void AddPointLine(TMapObject* object);
    int CountOf(const QString& text) const;
    double Number(const QString& text) const;
    void ApplyStyle();

    TMap* FMap;
    TMapLayer* FLayer;
    QStringList FLines;
    int FNext = 0;
    TMapObjectStyle FStyle;
    TMapObject* FObject = nullptr;
    // The system of the file's coordinates, once the first coordinate told it.
    bool FDecided = false;
    TMapCoordSystem FSystem = mcWGS84;
    double FZone = 0;
};

// The line cut into tokens: parentheses and double quotes dropped, commas as blanks.
QStringList Tokens(const QString& lower)
{
    QString t = lower;
    t.remove(u'(');
    t.remove(u')');
    t.remove(u'"');
    t.replace(u',', u' ');
    return t.split(u' ', Qt::SkipEmptyParts);
}

bool TMIFReader::NextLine(QString& line)
{
    if (FNext >= FLines.size())
        return false;
    line = FLines[FNext++];
    return true;
}

QString TMIFReader::NeedLine()
{
    QString line;
    if (!NextLine(line))
        throw TLineFailed{};
    return line;
}

double TMIFReader::Number(const QString& text) const
{
    double value = 0;
    if (!MapFormatText::ReadNumber(text, value))
        throw TLineFailed{};
    return value;
}

int TMIFReader::CountOf(const QString& text) const
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        throw TLineFailed{};
    return n;
}

void TMIFReader::EndObject()
{
    if (!FObject)
        return;
    TMapObject* object = FObject;
    FObject = nullptr;
    object->UpdateBounds();
    if (!object->Validate())
        delete object;
}

TMapObject* TMIFReader::NewObject(int type)
{
    EndObject();
    InitStyle(FStyle, FMap->Manager());
    FObject = new TMapObject(FLayer, type);
    FObject->SetStyle(FStyle);
    return FObject;
}

void TMIFReader::AddPoint(TMapObject* object, double x, double y)
{
    const TLogPoint p = Convert(x, y);
    new TMapPoint(object, p.X, p.Y, 0);
}

// The point in the map's system; the first coordinate of the file decides the file's system.
TLogPoint TMIFReader::Convert(double x, double y)
{
    if (!FDecided) {
        if (x > 150000) {
            TMapCoordSystem cs = mcMGA94;
            double zone = FMap->Zone;
            PopCursorWait();
            const bool picked = MapPickCoordsSystem::ShowPickZoneDlg(cs, zone, {});
            PushCursorWait();
            if (!picked)
                throw TLineFailed{};
            FSystem = cs;
            FZone = zone;
        } else if (x < 180) {
            FSystem = mcWGS84;
            FZone = 0;
        } else {
            throw TLineFailed{};
        }
        FDecided = true;
    }
    if (FSystem != FMap->CoordSystem || (CoordSystemHasZone(FSystem) && FZone != FMap->Zone)) {
        double x2 = x, y2 = y, zone2 = 0;
        ConvertCoords(FSystem, x, y, FZone, FMap->CoordSystem, x2, y2, zone2);
        x = x2;
        y = y2;
    }
    return TLogPoint{x, y};
}

// A line of x and y.
void TMIFReader::AddPointLine(TMapObject* object)
{
    const QStringList t = Tokens(NeedLine().trimmed());
    if (t.size() < 2)
        throw TLineFailed{};
    AddPoint(object, Number(t[0]), Number(t[1]));
}

void TMIFReader::HandleLine(const QString& raw)
{
    const QString line = raw.trimmed().toLower();
    if (line.isEmpty())
        return;
    const QString keyword = line.section(u' ', 0, 0);
    const QStringList t = Tokens(line);
    if (keyword == QLatin1String("region")) {
        const int polygons = t.size() > 1 ? CountOf(t[1]) : CountOf(NeedLine());
        for (int p = 0; p < polygons; ++p) {
            TMapObject* object = NewObject(otPolygon);
            const int points = CountOf(NeedLine());
            for (int i = 0; i < points; ++i)
                AddPointLine(object);
        }
    } else if (keyword == QLatin1String("pline")) {
        const int multiple = t.indexOf(QStringLiteral("multiple"));
        if (multiple >= 0) {
            const int sections = multiple + 1 < t.size() ? CountOf(t[multiple + 1]) : 0;
            for (int s = 0; s < sections; ++s) {
                TMapObject* object = NewObject(otLine);
                const int points = CountOf(NeedLine());
                for (int i = 0; i < points; ++i)
                    AddPointLine(object);
            }
        } else {
            int points = 0;
            if (t.size() > 1) {
                bool ok = false;
                points = t[1].toInt(&ok);
                if (!ok)
                    points = 0;
            } else {
                points = CountOf(NeedLine());
            }
            TMapObject* object = NewObject(otLine);
            for (int i = 0; i < points; ++i)
                AddPointLine(object);
        }
    } else if (keyword == QLatin1String("line") || keyword == QLatin1String("rect") || keyword == QLatin1String("roundrect")
               || keyword == QLatin1String("ellipse")) {
        if (t.size() != 5)
            return;
        const double x1 = Number(t[1]), y1 = Number(t[2]), x2 = Number(t[3]), y2 = Number(t[4]);
        const int type = keyword == QLatin1String("line") ? otLine : keyword == QLatin1String("ellipse") ? otCircle : otRectangle;
        const TLogPoint a = Convert(x1, y1), b = Convert(x2, y2);
        TMapObject* object = NewObject(type);
        new TMapPoint(object, a.X, a.Y, 0);
        new TMapPoint(object, b.X, b.Y, 0);
    } else if (keyword == QLatin1String("point")) {
        if (t.size() != 3)
            return;
        const TLogPoint at = Convert(Number(t[1]), Number(t[2]));
        new TMapPoint(NewObject(otPoint), at.X, at.Y, 0);
    } else if (keyword == QLatin1String("text")) {
        // The text as written, not lower-cased: on the keyword's line or the next.
        QString source = raw.trimmed();
        if (t.size() == 1)
            source = NeedLine();
        QString text;
        const qsizetype open = source.indexOf(u'"');
        if (open >= 0) {
            const qsizetype close = source.indexOf(u'"', open + 1);
            text = close >= 0 ? source.mid(open + 1, close - open - 1) : source.mid(open + 1);
        }
        const QStringList corners = Tokens(NeedLine().trimmed());
        if (corners.size() < 4)
            throw TLineFailed{};
        const double x1 = Number(corners[0]), y1 = Number(corners[1]), y2 = Number(corners[3]);
        if (text.isEmpty())
            return;
        const TLogPoint at = Convert(x1, y1 + std::abs(y1 - y2));
        new TMapPointText(NewObject(otLabel), at.X, at.Y, 0, text);
    } else if (keyword == QLatin1String("pen")) {
        if (t.size() != 4)
            return;
        const int width = CountOf(t[1]);
        const int pattern = CountOf(t[2]);
        const quint32 colour = quint32(Number(t[3]));
        if (width > 0)
            FStyle.LineWidth = quint16(width);
        if (pattern == 2 || pattern == 3)
            FStyle.LineStyle = quint8(pattern);
        FStyle.LineColor = MapMIF::ColorOfNumber(colour);
        ApplyStyle();
    } else if (keyword == QLatin1String("brush")) {
        if (t.size() != 4)
            return;
        const int pattern = CountOf(t[1]);
        const quint32 fore = quint32(Number(t[2]));
        if (pattern < 12)
            FStyle.FillStyle = TMapObjectFillStyle(pattern);
        FStyle.FillColor = MapMIF::ColorOfNumber(fore);
        ApplyStyle();
    } else if (keyword == QLatin1String("font")) {
        // The values follow the quoted name, which may hold blanks.
        QStringList values;
        const qsizetype open = line.indexOf(u'"');
        const qsizetype close = open >= 0 ? line.indexOf(u'"', open + 1) : -1;
        if (close > open)
            values = Tokens(line.mid(close + 1));
        else if (t.size() >= 5)
            values = t.mid(2);
        if (values.size() < 3)
            return;
        const int style = CountOf(values[0]);
        const double size = Number(values[1]);
        const quint32 colour = quint32(Number(values[2]));
        TMapFontStyles fs;
        if (style & 1)
            fs.Include(fsMapBold);
        if (style & 2)
            fs.Include(fsMapItalic);
        if (style & 4)
            fs.Include(fsMapUnderline);
        FStyle.FontStyle = fs;
        const int height = int(size * 1.5);
        if (height < 10) {
            FStyle.FontHeight = 12;
            FStyle.FontUnits = fuFontFixed;
        } else {
            FStyle.FontHeight = height;
            FStyle.FontUnits = fuFontMetres;
        }
        FStyle.FontColor = MapMIF::ColorOfNumber(colour);
        ApplyStyle();
    }
}

void TMIFReader::ApplyStyle()
{
    if (FObject)
        FObject->SetStyle(FStyle);
}

void TMIFReader::Read()
{
    InitStyle(FStyle, FMap->Manager());
    QString line;
    bool data = false;
    while (NextLine(line))
        if (line.left(4).compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) {
            data = true;
            break;
        }
    if (!data)
        throw EMapError(QStringLiteral("No data found in file"));
    while (NextLine(line)) {
        try {
            HandleLine(line);
        } catch (const TLineFailed&) {
        } catch (const Exception&) {
            // Any other failure of a line abandons that line alone.
        }
    }
    // The last object is checked as every other (a line that failed may have left it without points).
    EndObject();
}

} // namespace

namespace MapMIF {

quint32 ColorOfNumber(quint32 number)
{
    return ((number >> 16) & 0xFF) | (number & 0xFF00) | ((number & 0xFF) << 16);
}

} // namespace MapMIF

void DoMapInfoImport(TMap* map, TMapLayer* layer, const QString& fileName)
{
    if (!map)
        return;
    TCursorWaitScope wait;
    QFile file(fileName);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly) || (bytes = file.readAll(), file.error() != QFileDevice::NoError)) {
        ShowMessage(QStringLiteral("File error .. ") + file.errorString());
        Abort();
    }
    // Lines end in CR LF, a bare line feed or a bare carriage return: the file is read as it is.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = QString::fromLatin1(bytes).split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    TMIFReader reader(map, layer, std::move(lines));
    reader.Read();
}

bool ImportMapInfoFile(TMapView* view)
{
    TOpenDialog dialog;
    dialog.SetTitle(QStringLiteral("Import MapInfo..."));
    dialog.SetDefaultExt(QStringLiteral("MIF"));
    if (!DialogExecute(dialog, QStringLiteral("MapInfo Files (*.MIF)|*.MIF")))
        return false;
    TMap* map = view->GetDefaultMap();
    if (!map)
        throw EMapError(QStringLiteral("No map to import into"));
    TMapManager* manager = map->Manager();
    TMapLayerGroup* group = manager->FindLayerGroup(QStringLiteral("MapInfo"));
    std::unique_ptr<TMapLayerGroup> madeGroup;
    if (!group) {
        madeGroup.reset(map->CreateLayerGroup(QStringLiteral("MapInfo")));
        group = madeGroup.get();
    }
    std::unique_ptr<TMapLayer> layer(group->CreateLayer(GetUniqueLayerName(QFileInfo(dialog.FileName()).fileName(), manager)));
    view->AddVisibleLayer(layer.get(), true);
    DoMapInfoImport(map, layer.get(), dialog.FileName());
    TMapLayer* kept = layer.release();
    madeGroup.release();
    kept->UpdateBounds();
    view->ZoomToLayer(kept);
    view->InvalidateMap();
    return true;
}
