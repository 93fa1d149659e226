#pragma once

#include <QImage>
#include <QPainterPath>
#include <QString>

// The glyphs of the two map fonts the styles name, drawn by the library itself so that no font has to
// be installed: "Brindell Symbols" holds 65 map symbols at the codes 33 to 97, "Brindell Hatch
// Patterns" 57 fill tiles at the codes 33 to 90 (73, "I", is not a tile). A glyph is a path in a box of
// one unit (0 to 1 across and down), drawn at the style's size.

extern const QString MapSymbolFontName;
extern const QString MapHatchFontName;

constexpr int MapSymbolFirst = 33, MapSymbolLast = 97;
constexpr int MapHatchFirst = 33, MapHatchLast = 90, MapHatchMissing = 73;

// Whether the face is one of the two map fonts.
bool IsMapGlyphFont(const QString& face);
// The glyph of a code of the font; empty for a code the font does not have.
QPainterPath MapGlyph(const QString& face, int code);
// The tile of a hatch pattern drawn at size pixels in the colour over the background (transparent
// when the background is invalid): what a character fill repeats over its shape.
QImage MapHatchTile(int code, int size, const QColor& colour, const QColor& background);
