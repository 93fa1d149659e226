/*
 * Builds, looks up, paints and stores palettes of up to 256 colours. The built-in palettes come
 * from FetchPalette, which lays linear ramps into the entries through PaletteSpread; NewPalette
 * wraps it for the colour modes, the palette IDs and the text reader. Lookup turns a value, an
 * index or a colour into an entry, with EntryCount keeping the index inside the array.
 * LogPaletteToText and TextToLogPalette are a pair: the second reads back the entries the first
 * writes. The shared palettes of FileDataGetPalette live in function statics, so changing one
 * changes it for its other holders.
 */
#include "src/Map/Dialogs/MapPalette.h"

#include "src/Map/Model/MapErrors.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Shared/FileUtils.h"

#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QWidget>
#include <cmath>

namespace {

struct TRamp {
    int from, to;
    int r1, g1, b1, r2, g2, b2;
};

void ApplyRamps(TLogPalette* palette, std::initializer_list<TRamp> ramps)
{
    for (const TRamp& r : ramps)
        PaletteSpread(r.from, r.to, palette, r.r1, r.g1, r.b1, r.r2, r.g2, r.b2);
}

void NeedPalette(const TLogPalette* palette)
{
    if (!palette)
        throw Exception(QStringLiteral("Assertion failure (MapPalette)"));
}

// palNumEntries can claim up to 65535 entries while the array holds 256, so the smaller of the two
// bounds the loops and lookups.
int EntryCount(const TLogPalette* palette)
{
    return std::min<int>(palette->palNumEntries, int(palette->palPalEntry.size()));
}

} // namespace

void FetchPalette(TLogPalette* palette, TPaletteType type)
{
    NeedPalette(palette);
    palette->palVersion = 0x300;
    // The count is set before the ramps because PaletteSpread checks its range against it; a
    // palette that came in with fewer entries would otherwise make it throw.
    palette->palNumEntries = 256;
    switch (type) {
    case ptBlueGreenYellowRed:
        // Neighbouring ramps share entries 86 and 171. The later ramp writes its exact start
        // colour there, so 86 ends as pure green and 171 as pure yellow, whatever rounding the
        // earlier ramp left.
        ApplyRamps(palette, {{0, 86, 0, 0, 255, 0, 255, 0}, {86, 171, 0, 255, 0, 255, 255, 0}, {171, 255, 255, 255, 0, 255, 0, 0}});
        break;
    case ptRedYellowGreenBlue:
        ApplyRamps(palette, {{0, 86, 255, 0, 0, 255, 255, 0}, {86, 171, 255, 255, 0, 0, 255, 0}, {171, 255, 0, 255, 0, 0, 0, 255}});
        break;
    case ptGreyLightToDark:
        ApplyRamps(palette, {{0, 255, 255, 255, 255, 0, 0, 0}});
        break;
    case ptGreyDarkToLight:
        ApplyRamps(palette, {{0, 255, 0, 0, 0, 255, 255, 255}});
        break;
    case btPurpleThruRed:
        ApplyRamps(palette, {{0, 51, 0, 0, 0, 255, 0, 255},
                             {52, 103, 255, 0, 255, 0, 0, 255},
                             {104, 155, 0, 0, 255, 0, 255, 0},
                             {156, 207, 0, 255, 0, 255, 255, 0},
                             {208, 255, 255, 255, 0, 255, 0, 0}});
        break;
    default:
        throw EMapError(QStringLiteral("Unknown palette"));
    }
}

TPalettePtr NewPalette(TPaletteType type)
{
    auto palette = std::make_unique<TLogPalette>();
    FetchPalette(palette.get(), type);
    return palette;
}

TSharedPalette FileDataGetPalette(TColorMode mode)
{
    // Made on first use and kept to the end of the program; callers share them.
    static TSharedPalette blueToRed;
    static TSharedPalette redToBlue;
    // The pointer is const, the palette behind it is not: the grey and one-colour modes all refill
    // this one buffer.
    static const TSharedPalette singleRamp = std::make_shared<TLogPalette>();
    switch (mode) {
    case cmAuto:
    case cmBlueGreenRed:
        if (!blueToRed)
            blueToRed = TSharedPalette(NewPalette(ptBlueGreenYellowRed));
        return blueToRed;
    case cmHighMedLow:
    case cmRedGreenBlue:
        if (!redToBlue)
            redToBlue = TSharedPalette(NewPalette(ptRedYellowGreenBlue));
        return redToBlue;
    case cmGrey:
    case cmGrey2:
    case cmRed:
    case cmBlue:
    case cmGreen: {
        // One ramp over the whole buffer from black (white for cmGrey2) to the mode's colour.
        const QRgb to = mode == cmGrey ? qRgb(255, 255, 255) : mode == cmGrey2 ? qRgb(0, 0, 0) : mode == cmRed ? qRgb(255, 0, 0)
                                                          : mode == cmBlue ? qRgb(0, 0, 255) : qRgb(0, 255, 0);
        // Written again on each call, because another mode may have filled the buffer since.
        PaletteRGBSpread(0, 255, singleRamp.get(), mode == cmGrey2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0), to);
        return singleRamp;
    }
    case cmCustom: {
        auto palette = std::make_shared<TLogPalette>();
        for (TPaletteEntry& e : palette->palPalEntry) {
            e.peRed = quint8(Random(256));
            e.peGreen = quint8(Random(256));
            e.peBlue = quint8(Random(256));
        }
        return palette;
    }
    case cmMulticolor: {
        // The same 255 colours every time: the generator restarts at a fixed seed and the caller's
        // sequence is put back afterwards.
        const quint32 saved = RandSeed;
        RandSeed = 9294703u;
        auto palette = std::make_shared<TLogPalette>();
        palette->palPalEntry[0] = {255, 255, 255, 0};
        for (int i = 1; i < 256; ++i) {
            TPaletteEntry& e = palette->palPalEntry[size_t(i)];
            // The product is cut to its low byte: a draw of 10 gives 2550, which is stored as 246.
            // Altering this arithmetic, the seed or the order of the draws changes the multicolour
            // palette.
            e.peRed = quint8(255 * Random(255));
            e.peGreen = quint8(255 * Random(255));
            e.peBlue = quint8(255 * Random(255));
        }
        RandSeed = saved;
        return palette;
    }
    }
    throw EMapError(QStringLiteral("Unknown ColorMode"));
}

TPalettePtr FileDataGetPaletteID(int paletteID, TMapManager* manager)
{
    switch (paletteID) {
    case PaletteIDBlueGreenYellowRed:
        return NewPalette(ptBlueGreenYellowRed);
    case PaletteIDWhiteToBlack:
        return NewPalette(ptGreyLightToDark);
    case PaletteIDBlackToWhite:
        return NewPalette(ptGreyDarkToLight);
    case PaletteIDPurpleThruRed:
        return NewPalette(btPurpleThruRed);
    case PaletteIDRedYellowGreenBlue:
        return NewPalette(ptRedYellowGreenBlue);
    default:
        break;
    }
    TMapManager* m = manager ? manager : MapManager;
    // The query is handed the address of params, so params is declared first and outlives it.
    const TParams params = MapParams({{"ID", paletteID}});
    std::unique_ptr<TkxQuery> query(MapCreateQuery(QStringLiteral("SELECT * FROM MapPalettes WHERE PaletteID=:ID"), MapNoClient,
                                                   m ? m->DatabaseName() : QString(), &params));
    if (query->Eof())
        return NewPalette(ptRedYellowGreenBlue);
    return TextToLogPalette(query->FieldByName(QStringLiteral("Construct"))->AsString());
}

QRgb PaletteEntryColor(const TPaletteEntry& entry)
{
    return qRgb(entry.peRed, entry.peGreen, entry.peBlue);
}

QRgb FileDataGetColor(double value, double minimum, double range, const TLogPalette* palette)
{
    NeedPalette(palette);
    const int entries = EntryCount(palette);
    if (entries <= 0)
        return qRgb(0, 0, 0);
    // A zero range would divide by zero below; with 256 entries this gives entry 128.
    if (range == 0)
        return PaletteEntryColor(palette->palPalEntry[size_t(entries / 2)]);
    // A value outside the range takes the end entry, never a colour beyond the palette.
    const double position = (value - minimum) / range * (entries - 1);
    // The bounds are tested on the double, so infinite or huge positions never reach the
    // conversion to int, and the negated test sends NaN to entry 0. With 256 entries, minimum 0
    // and range 10, a value of 5 gives 127.5 and takes entry 127; the last entry is reached only
    // from 10 up.
    const int index = !(position > 0) ? 0 : position >= entries - 1 ? entries - 1 : int(std::trunc(position));
    return PaletteEntryColor(palette->palPalEntry[size_t(index)]);
}

QRgb GetPaletteColorByIndex(const TLogPalette* palette, int index)
{
    NeedPalette(palette);
    const int entries = EntryCount(palette);
    if (entries <= 0)
        return qRgb(0, 0, 0);
    return PaletteEntryColor(palette->palPalEntry[size_t(std::clamp(index, 0, entries - 1))]);
}

// Alpha plays no part: the wanted colour is rebuilt through qRgb, which makes it opaque like the
// entry colours, so the comparison depends on red, green and blue alone.
int GetPaletteIndex(const TLogPalette* palette, QRgb color)
{
    if (!palette)
        return -1;
    for (int i = 0; i < EntryCount(palette); ++i)
        if (PaletteEntryColor(palette->palPalEntry[size_t(i)]) == qRgb(qRed(color), qGreen(color), qBlue(color)))
            return i;
    return -1;
}

int GetNearestPaletteIndex(const TLogPalette* palette, QRgb color)
{
    if (!palette)
        return -1;
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < EntryCount(palette); ++i) {
        const TPaletteEntry& e = palette->palPalEntry[size_t(i)];
        const long dr = e.peRed - qRed(color), dg = e.peGreen - qGreen(color), db = e.peBlue - qBlue(color);
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the earlier entry on a tie; best < 0 lets the first entry in
        // whatever its distance.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void DisposePalette(TPalettePtr& palette)
{
    palette.reset();
}

TPalettePtr DuplicatePalette(const TLogPalette* palette)
{
    NeedPalette(palette);
    return std::make_unique<TLogPalette>(*palette);
}

// Entries past the end are left out silently, where PaletteSpread throws.
void PaletteRGBFill(int from, int to, TLogPalette* palette, QRgb color)
{
    NeedPalette(palette);
    for (int i = std::max(from, 0); i <= to && i < EntryCount(palette); ++i)
        palette->palPalEntry[size_t(i)] = {quint8(qRed(color)), quint8(qGreen(color)), quint8(qBlue(color)), 0};
}

void PaletteSpread(int from, int to, TLogPalette* palette, int red1, int green1, int blue1, int red2, int green2, int blue2)
{
    NeedPalette(palette);
    const int entries = EntryCount(palette);
    // This check comes before the empty-span test, so a from or to past the end throws even when
    // nothing would be written.
    if (from >= entries || to >= entries)
        throw EMapError(QStringLiteral("PaletteSpread: Size of Palette exceeded"));
    if (to <= from)
        return;
    const double span = double(to - from);
    const double sr = (red2 - red1) / span, sg = (green2 - green1) / span, sb = (blue2 - blue1) / span;
    // A negative from skips the entries that do not exist but still counts its steps from there:
    // from -10 to 10 with red 0 to 200, entry 0 gets red 100.
    for (int i = std::max(from, 0); i <= to; ++i) {
        const double step = double(i - from);
        // Fractions are cut off, not rounded: with green going from 0 to 255 over entries 0 to 86,
        // entry 43 comes to 127.5 and is stored as 127.
        palette->palPalEntry[size_t(i)] = {quint8(Trunc(step * sr + red1)), quint8(Trunc(step * sg + green1)),
                                           quint8(Trunc(step * sb + blue1)), 0};
    }
}

void PaletteRGBSpread(int from, int to, TLogPalette* palette, QRgb color1, QRgb color2)
{
    PaletteSpread(from, to, palette, qRed(color1), qGreen(color1), qBlue(color1), qRed(color2), qGreen(color2), qBlue(color2));
}

QString LogPaletteToText(const TLogPalette* palette)
{
    NeedPalette(palette);
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("$zoCarterPalette") + crlf;
    text += QStringLiteral("Version=%1").arg(palette->palVersion) + crlf;
    text += QStringLiteral("Size=%1").arg(palette->palNumEntries) + crlf;
    for (int i = 0; i < EntryCount(palette); ++i) {
        const TPaletteEntry& e = palette->palPalEntry[size_t(i)];
        text += QStringLiteral("RGB=%1,%2,%3,%4").arg(i).arg(e.peRed).arg(e.peGreen).arg(e.peBlue) + crlf;
    }
    return text;
}

TPalettePtr TextToLogPalette(const QString& text)
{
    TPalettePtr palette = NewPalette(ptBlueGreenYellowRed);
    TStringList fields;
    // CR LF comes first in the pattern so that the pair counts as one break, not two.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& raw : lines) {
        const QString line = raw.toLower();
        // Version and Size lines fall out here as well, so the result stays at version 0x300 with
        // 256 entries.
        if (!line.startsWith(QLatin1String("rgb")))
            continue;
        fields.Clear();
        // mid(4) drops the four characters of "rgb="; what is left must parse to index, red, green
        // and blue.
        if (ParseStringEx(line.mid(4), fields, true) != 4 || fields.Count() != 4)
            continue;
        bool ok[4] = {};
        const int index = fields.Strings(0).toInt(&ok[0]);
        const int red = fields.Strings(1).toInt(&ok[1]);
        const int green = fields.Strings(2).toInt(&ok[2]);
        const int blue = fields.Strings(3).toInt(&ok[3]);
        if (!(ok[0] && ok[1] && ok[2] && ok[3]))
            continue;
        // A colour outside the byte range wraps: 300 is stored as 44 and -1 as 255. If an index
        // comes twice, the later line wins.
        if (index >= 0 && index <= 255)
            palette->palPalEntry[size_t(index)] = {quint8(red & 0xFF), quint8(green & 0xFF), quint8(blue & 0xFF), 0};
    }
    return palette;
}

void RenderPalette(QPainter& canvas, const QRect& rect, TPaletteRenderDirection direction, const TLogPalette* palette)
{
    canvas.fillRect(rect, QPalette().color(QPalette::Base));
    // Below three entries the divisor n - 1 would be zero or less, so such a palette shows just
    // the background, as does a null one.
    if (!palette || direction != ptPaletteRenderLeftToRight || palette->palNumEntries < 3)
        return;
    const int n = EntryCount(palette) - 1;
    const double band = double(rect.width()) / (n - 1);
    for (int i = 0; i <= n - 2; ++i) {
        // Each edge is computed from the band number rather than by adding up widths, so one
        // band's right edge is the next one's left and no gap or drift appears.
        const int left = rect.left() + int(Trunc(band * i));
        const int right = rect.left() + int(Trunc(band * (i + 1)));
        // Both corner points belong to a QRect, hence right - 1.
        canvas.fillRect(QRect(QPoint(left, rect.top()), QPoint(right - 1, rect.bottom())),
                        QColor(PaletteEntryColor(palette->palPalEntry[size_t(i)])));
    }
}

void RenderPalette(QWidget* paintBox, QPainter& canvas, TPaletteRenderDirection direction, const TLogPalette* palette)
{
    RenderPalette(canvas, paintBox->rect(), direction, palette);
}
