#pragma once

#include <QRect>
#include <QRgb>
#include <QString>
#include <array>
#include <memory>

class QPainter;
class QWidget;
class TMapManager;

// The 256-colour palettes of data images and their legends: the built-in colour ramps, the palettes
// of the data colour modes, the user's palettes kept in MapPalettes, the palette text with which a
// palette is stored, colour lookup, ramp building and the swatch painter.

struct TPaletteEntry {
    quint8 peRed = 0;
    quint8 peGreen = 0;
    quint8 peBlue = 0;
    quint8 peFlags = 0;
    bool operator==(const TPaletteEntry&) const = default;
};

// A logical palette: version 768 (hexadecimal 300) and 256 entries of red, green, blue and flags.
struct TLogPalette {
    quint16 palVersion = 0x300;
    quint16 palNumEntries = 256;
    std::array<TPaletteEntry, 256> palPalEntry{};
    bool operator==(const TLogPalette&) const = default;
};

// A palette made here belongs to its receiver; DisposePalette frees it.
using TPalettePtr = std::unique_ptr<TLogPalette>;
// The palettes of FileDataGetPalette: the built-in ramps of the automatic modes and the single-ramp
// buffer of the grey and one-colour modes are shared (a later call in one of those modes recolours a
// palette obtained earlier); the random and multicolour palettes are the caller's alone.
using TSharedPalette = std::shared_ptr<TLogPalette>;

enum TPaletteType : quint8 { ptBlueGreenYellowRed, ptRedYellowGreenBlue, ptGreyLightToDark, ptGreyDarkToLight, btPurpleThruRed };
enum TColorMode : quint8 {
    cmAuto,
    cmHighMedLow,
    cmGrey,
    cmGrey2,
    cmRed,
    cmBlue,
    cmGreen,
    cmRedGreenBlue,
    cmBlueGreenRed,
    cmCustom,
    cmMulticolor
};
enum TPaletteRenderDirection : quint8 { ptPaletteRenderLeftToRight, ptPaletteRenderBottomToTop };

// The list IDs of the built-in palettes (their rows in the palette lists).
inline constexpr int PaletteIDBlueGreenYellowRed = -2;
inline constexpr int PaletteIDWhiteToBlack = -3;
inline constexpr int PaletteIDBlackToWhite = -4;
inline constexpr int PaletteIDPurpleThruRed = -5;
inline constexpr int PaletteIDRedYellowGreenBlue = -6;

// Fills the palette with a built-in ramp; an unknown type raises "Unknown palette".
void FetchPalette(TLogPalette* palette, TPaletteType type);
TPalettePtr NewPalette(TPaletteType type);
// The palette of a data colour mode (see TSharedPalette); an unknown mode raises "Unknown ColorMode".
TSharedPalette FileDataGetPalette(TColorMode mode);
// A new palette: a built-in by its negative list ID, else the stored palette of that ID
// (Red-Yellow-Green-Blue when no row has it), read from the manager's map database.
TPalettePtr FileDataGetPaletteID(int paletteID, TMapManager* manager = nullptr);
// The colour of the entry the value falls on within minimum .. minimum + range (the middle entry for
// a range of 0); a value outside the range takes the nearest end entry.
QRgb FileDataGetColor(double value, double minimum, double range, const TLogPalette* palette);
inline QRgb FileDataGetColour(double value, double minimum, double range, const TLogPalette* palette)
{
    return FileDataGetColor(value, minimum, range, palette);
}
QRgb PaletteEntryColor(const TPaletteEntry& entry);
// The colour of an entry: an index at or beyond the entries gives the last, a negative one the first.
QRgb GetPaletteColorByIndex(const TLogPalette* palette, int index);
// The first entry of exactly that colour; -1 when none or no palette.
int GetPaletteIndex(const TLogPalette* palette, QRgb color);
// The entry nearest to the colour (by the sum of squared differences of red, green and blue, the
// first of equals); -1 without palette.
int GetNearestPaletteIndex(const TLogPalette* palette, QRgb color);
void DisposePalette(TPalettePtr& palette);
// A copy of all 256 entries; no palette is a programming error.
TPalettePtr DuplicatePalette(const TLogPalette* palette);
// Entries from .. to take the colour (nothing when to < from).
void PaletteRGBFill(int from, int to, TLogPalette* palette, QRgb color);
// A linear ramp from the first colour at entry from to the second at entry to; an index not below the
// entries raises "PaletteSpread: Size of Palette exceeded"; nothing when to <= from.
void PaletteSpread(int from, int to, TLogPalette* palette, int red1, int green1, int blue1, int red2, int green2, int blue2);
void PaletteRGBSpread(int from, int to, TLogPalette* palette, QRgb color1, QRgb color2);
// The palette text: "$zoCarterPalette", "Version=", "Size=" and one "RGB=i,r,g,b" line per entry,
// each line ended by CR LF.
QString LogPaletteToText(const TLogPalette* palette);
// A palette from palette text: the Blue-Green-Yellow-Red built-in with the entries of the "RGB" lines
// whose index is 0 .. 255 (each colour value's low byte); other lines are passed over.
TPalettePtr TextToLogPalette(const QString& text);
// The swatch: the rectangle in the window colour, then, left to right only, the entries but the last
// as bands of equal width.
void RenderPalette(QPainter& canvas, const QRect& rect, TPaletteRenderDirection direction, const TLogPalette* palette);
void RenderPalette(QWidget* paintBox, QPainter& canvas, TPaletteRenderDirection direction, const TLogPalette* palette);
