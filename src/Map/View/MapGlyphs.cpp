#include "src/Map/View/MapGlyphs.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <cmath>

const QString MapSymbolFontName = QStringLiteral("Brindell Symbols");
const QString MapHatchFontName = QStringLiteral("Brindell Hatch Patterns");

namespace {

// A regular figure of n corners (a star when inner is below 1) about the box's centre.
QPainterPath Figure(int corners, double inner, double turn)
{
    QPainterPath path;
    const int points = inner < 1 ? corners * 2 : corners;
    for (int i = 0; i < points; ++i) {
        const double r = (inner < 1 && i % 2 == 1) ? 0.45 * inner : 0.45;
        const double a = turn + 2 * M_PI * i / points - M_PI / 2;
        const QPointF p(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath Outline(const QPainterPath& shape)
{
    // An outlined symbol: the figure less a smaller copy of it, so that it fills as a ring.
    QTransform t;
    t.translate(0.5, 0.5);
    t.scale(0.7, 0.7);
    t.translate(-0.5, -0.5);
    QPainterPath ring = shape;
    ring.addPath(t.map(shape));
    ring.setFillRule(Qt::OddEvenFill);
    return ring;
}

// A closed figure through the corners.
QPainterPath Poly(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(corners)));
    path.closeSubpath();
    return path;
}

QPainterPath Bar(double x1, double y1, double x2, double y2, double width)
{
    QPainterPath line;
    line.moveTo(x1, y1);
    line.lineTo(x2, y2);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(line);
}

// The 33 figures the symbols are made of, each drawn filled and outlined.
QPainterPath SymbolFigure(int kind)
{
    if (kind == 0) {
        QPainterPath p;
        p.addEllipse(QRectF(0.05, 0.05, 0.9, 0.9));
        return p;
    }
    if (kind == 1) {
        QPainterPath p;
        p.addRect(QRectF(0.08, 0.08, 0.84, 0.84));
        return p;
    }
    if (kind <= 7)
        return Figure(kind + 1, 1, 0); // triangle to octagon
    if (kind <= 12)
        return Figure(kind - 4, 0.45, 0); // stars of 4 to 8 points
    if (kind <= 17)
        return Figure(kind - 10, 1, M_PI / (kind - 10)); // the same figures turned
    switch (kind) {
    case 18: {
        QPainterPath p = Bar(0.5, 0.05, 0.5, 0.95, 0.2);
        return p.united(Bar(0.05, 0.5, 0.95, 0.5, 0.2));
    }
    case 19: {
        QPainterPath p = Bar(0.1, 0.1, 0.9, 0.9, 0.2);
        return p.united(Bar(0.9, 0.1, 0.1, 0.9, 0.2));
    }
    case 20: // arrow up
        return Poly({{0.5, 0.05}, {0.9, 0.5}, {0.65, 0.5}, {0.65, 0.95}, {0.35, 0.95}, {0.35, 0.5}, {0.1, 0.5}});
    case 21: // house
        return Poly({{0.5, 0.05}, {0.95, 0.45}, {0.8, 0.45}, {0.8, 0.95}, {0.2, 0.95}, {0.2, 0.45}, {0.05, 0.45}});
    case 22: { // tree
        QPainterPath p = Figure(3, 1, 0);
        p.addRect(QRectF(0.42, 0.7, 0.16, 0.28));
        return p.simplified();
    }
    case 23: { // flag
        QPainterPath p;
        p.addRect(QRectF(0.15, 0.05, 0.1, 0.9));
        p.addRect(QRectF(0.25, 0.05, 0.6, 0.4));
        return p.simplified();
    }
    case 24: { // drop of water
        QPainterPath p;
        p.moveTo(0.5, 0.05);
        p.cubicTo(0.9, 0.5, 0.85, 0.95, 0.5, 0.95);
        p.cubicTo(0.15, 0.95, 0.1, 0.5, 0.5, 0.05);
        return p;
    }
    case 25: { // ring
        QPainterPath p;
        p.addEllipse(QRectF(0.05, 0.05, 0.9, 0.9));
        p.addEllipse(QRectF(0.3, 0.3, 0.4, 0.4));
        p.setFillRule(Qt::OddEvenFill);
        return p;
    }
    case 26: { // circle with a cross
        QPainterPath p;
        p.addEllipse(QRectF(0.05, 0.05, 0.9, 0.9));
        return p.subtracted(Bar(0.5, 0, 0.5, 1, 0.12).united(Bar(0, 0.5, 1, 0.5, 0.12)));
    }
    case 27: { // square with a diagonal
        QPainterPath p;
        p.addRect(QRectF(0.08, 0.08, 0.84, 0.84));
        return p.subtracted(Bar(0, 0, 1, 1, 0.12));
    }
    case 28: { // half circle
        QPainterPath p;
        p.moveTo(0.05, 0.5);
        p.arcTo(QRectF(0.05, 0.05, 0.9, 0.9), 180, -180);
        p.closeSubpath();
        return p;
    }
    case 29: { // dot
        QPainterPath p;
        p.addEllipse(QRectF(0.3, 0.3, 0.4, 0.4));
        return p;
    }
    case 30: { // bar
        QPainterPath p;
        p.addRect(QRectF(0.05, 0.35, 0.9, 0.3));
        return p;
    }
    case 31: { // post and rail
        QPainterPath p = Bar(0.05, 0.3, 0.95, 0.3, 0.1).united(Bar(0.05, 0.7, 0.95, 0.7, 0.1));
        return p.united(Bar(0.2, 0.1, 0.2, 0.9, 0.12)).united(Bar(0.8, 0.1, 0.8, 0.9, 0.12));
    }
    default: { // gate
        QPainterPath p = Bar(0.1, 0.1, 0.1, 0.9, 0.12).united(Bar(0.9, 0.1, 0.9, 0.9, 0.12));
        return p.united(Bar(0.1, 0.9, 0.9, 0.1, 0.1)).united(Bar(0.1, 0.5, 0.9, 0.5, 0.1));
    }
    }
}

// The tiles: lines at four angles and three spacings, crosses of two kinds at three spacings, dots
// at three spacings, then the same with heavier lines, and bricks.
QPainterPath HatchTile(int index)
{
    const int family = index % 19;
    const double weight = index < 19 ? 0.08 : index < 38 ? 0.16 : 0.28;
    if (family < 12) {
        const int angle = family % 4;
        const int repeat = 1 << (family / 4); // 1, 2 or 4 lines a tile
        QPainterPath p;
        for (int k = 0; k < repeat; ++k) {
            const double o = (k + 0.5) / repeat;
            switch (angle) {
            case 0:
                p.addPath(Bar(0, o, 1, o, weight / repeat));
                break;
            case 1:
                p.addPath(Bar(o, 0, o, 1, weight / repeat));
                break;
            case 2:
                p.addPath(Bar(o - 1, 1, o, 0, weight / repeat));
                p.addPath(Bar(o, 1, o + 1, 0, weight / repeat));
                break;
            default:
                p.addPath(Bar(o - 1, 0, o, 1, weight / repeat));
                p.addPath(Bar(o, 0, o + 1, 1, weight / repeat));
                break;
            }
        }
        return p.simplified();
    }
    if (family < 15) {
        // Crosses: the level and upright lines of the same spacing and weight.
        const int base = index - family, spacing = family - 12;
        return HatchTile(base + 4 * spacing).united(HatchTile(base + 4 * spacing + 1));
    }
    if (family < 18) {
        const int repeat = 1 << (family - 15);
        QPainterPath p;
        for (int i = 0; i < repeat; ++i)
            for (int j = 0; j < repeat; ++j) {
                const double r = weight / repeat;
                p.addEllipse(QPointF((i + 0.5) / repeat, (j + 0.5) / repeat), r, r);
            }
        return p;
    }
    QPainterPath p = Bar(0, 0.25, 1, 0.25, weight).united(Bar(0, 0.75, 1, 0.75, weight));
    return p.united(Bar(0.5, 0, 0.5, 0.25, weight)).united(Bar(0.25, 0.25, 0.25, 0.75, weight)).united(Bar(0.75, 0.75, 0.75, 1, weight));
}

} // namespace

bool IsMapGlyphFont(const QString& face)
{
    return face.compare(MapSymbolFontName, Qt::CaseInsensitive) == 0 || face.compare(MapHatchFontName, Qt::CaseInsensitive) == 0;
}

QPainterPath MapGlyph(const QString& face, int code)
{
    if (face.compare(MapSymbolFontName, Qt::CaseInsensitive) == 0) {
        if (code < MapSymbolFirst || code > MapSymbolLast)
            return QPainterPath();
        const int index = code - MapSymbolFirst;
        const QPainterPath figure = SymbolFigure(index / 2);
        return index % 2 == 0 ? figure : Outline(figure);
    }
    if (face.compare(MapHatchFontName, Qt::CaseInsensitive) == 0) {
        if (code < MapHatchFirst || code > MapHatchLast || code == MapHatchMissing)
            return QPainterPath();
        const int index = code - MapHatchFirst - (code > MapHatchMissing ? 1 : 0);
        return HatchTile(index);
    }
    return QPainterPath();
}

QImage MapHatchTile(int code, int size, const QColor& colour, const QColor& background)
{
    size = std::max(2, size);
    QImage tile(size, size, QImage::Format_ARGB32);
    tile.fill(background.isValid() ? background : QColor(Qt::transparent));
    const QPainterPath glyph = MapGlyph(MapHatchFontName, code);
    if (glyph.isEmpty())
        return tile;
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(size, size);
    painter.setClipRect(QRectF(0, 0, 1, 1));
    // A cosmetic pen round the glyph keeps the finest lines a pixel wide at small sizes.
    painter.setPen(QPen(colour, 0));
    painter.setBrush(colour);
    painter.drawPath(glyph);
    return tile;
}
