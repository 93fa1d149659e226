/*
 * Reads a TIFF through libtiff, once for its pixels and once for its place on the map. Each reader
 * opens the file through a small owning handle, which first registers the GeoTIFF tags and clears
 * the last error text, then closes the file however the reader ends. The georeference goes from
 * tie points, scale and key directory to a projection number, from there through a table to a grid
 * and zone, and at last to a WGS84 rectangle set on the image. Pixel loading raises its errors,
 * while the georeference turns them into a report line and a false result.
 */
#include "src/Map/Images/MapFileTIFF.h"

#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Shared/DebugOutput.h"

#include <QFile>
#include <QGuiApplication>
#include <QtEndian>

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// The extender that was set before ours. libtiff keeps a single one, so ExtendTags has to call it
// on or its tags would be lost.
TIFFExtendProc PreviousExtender = nullptr;

// The last flag says whether a count is passed along with the data. It is 1 for the four number
// lists and 0 for the text, and Doubles, Shorts and Text must pass matching arguments to
// TIFFGetField.
const TIFFFieldInfo GeoTiffFields[] = {
    {33550, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScaleTag")},
    {33922, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepointTag")},
    {34735, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectoryTag")},
    {34736, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoDoubleParamsTag")},
    {34737, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GeoAsciiParamsTag")},
};

void ExtendTags(TIFF* tiff)
{
    TIFFMergeFieldInfo(tiff, GeoTiffFields, sizeof(GeoTiffFields) / sizeof(GeoTiffFields[0]));
    if (PreviousExtender)
        PreviousExtender(tiff);
}

// One per thread, so that files read in parallel do not mix their messages. Holds only the latest
// message and is cleared before each open.
thread_local QString LastTiffError;

void CollectError(const char* module, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    LastTiffError = (module ? QString::fromLocal8Bit(module) + QStringLiteral(": ") : QString()) + QString::fromLocal8Bit(text);
}

void IgnoreWarning(const char*, const char*, va_list) {}

struct TTiffFile {
    explicit TTiffFile(const QString& fileName)
    {
        // The tags have to be registered before TIFFOpen, which already reads the first directory.
        RegisterGeoTiffTags();
        LastTiffError.clear();
        Handle = TIFFOpen(QFile::encodeName(fileName).constData(), "r");
        if (!Handle)
            throw EMapError(QStringLiteral("Unable to read the TIFF file \"%1\"").arg(fileName)
                            + (LastTiffError.isEmpty() ? QString() : QStringLiteral(": ") + LastTiffError));
    }
    ~TTiffFile()
    {
        if (Handle)
            TIFFClose(Handle);
    }
    std::vector<double> Doubles(ttag_t tag) const
    {
        uint32_t count = 0;
        double* values = nullptr;
        if (TIFFGetField(Handle, tag, &count, &values) != 1 || !values)
            return {};
        // The array belongs to libtiff and goes with the handle, so the values are copied out. A
        // missing tag gives an empty list.
        return std::vector<double>(values, values + count);
    }
    std::vector<quint16> Shorts(ttag_t tag) const
    {
        // The count is 32 bits wide although the values are 16, because the tag is declared with
        // TIFF_VARIABLE2; a 16-bit variable here would be overrun.
        uint32_t count = 0;
        uint16_t* values = nullptr;
        if (TIFFGetField(Handle, tag, &count, &values) != 1 || !values)
            return {};
        return std::vector<quint16>(values, values + count);
    }
    QString Text(ttag_t tag) const
    {
        char* text = nullptr;
        if (TIFFGetField(Handle, tag, &text) != 1 || !text)
            return {};
        return QString::fromLatin1(text);
    }
    quint32 Integer(ttag_t tag) const
    {
        uint32_t value = 0;
        return TIFFGetField(Handle, tag, &value) == 1 ? value : 0;
    }
    TIFF* Handle = nullptr;
};

// The entries of the first directory as stored: tag, type, count and value or offset.
void ReportEntries(const QString& fileName, QStringList& report)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = file.read(8);
    if (head.size() < 8)
        return;
    const bool little = head.startsWith("II");
    const auto u16 = [little](const char* p) { return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p); };
    const auto u32 = [little](const char* p) { return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p); };
    // Bytes 2 and 3 must hold 42, the mark of classic TIFF, and bytes 4 to 7 the position of the
    // first directory. Anything else, BigTIFF included, just adds no entries to the report.
    if (u16(head.constData() + 2) != 42 || !file.seek(u32(head.constData() + 4)))
        return;
    const QByteArray countBytes = file.read(2);
    if (countBytes.size() < 2)
        return;
    const int count = u16(countBytes.constData());
    const QByteArray entries = file.read(qint64(count) * 12);
    for (int i = 0; i + 12 <= entries.size(); i += 12) {
        const char* e = entries.constData() + i;
        report << QStringLiteral("  tag=%1  | type=%2  | len=%3  | offset=%4").arg(u16(e)).arg(u16(e + 2)).arg(u32(e + 4)).arg(u32(e + 8));
    }
}

// Both ends of the range count. For a zoned row the last two digits of the number are the zone, as
// in 28356 for zone 56.
struct TProjectionRow {
    int First, Last;
    const char* Report;
    TMapCoordSystem System;
    bool Zoned;
};

const TProjectionRow ProjectionRows[] = {
    {32601, 32760, "Projection: WGS84 / UTM - Zone ", mcMGA94, true},
    {16001, 16160, "Projection: WGS84 / UTM - Zone ", mcMGA94, true},
    {2193, 2193, "Projection: NZTM200", mcNZTM, false},
    {27200, 27200, "Projection: NZMG", mcNZMG, false},
    {27291, 27292, "Projection: NZMG", mcNZMG, false},
    {28348, 28358, "Projection: GDA / MGA - Zone ", mcMGA94, true},
    {17348, 17358, "Projection: GDA / MGA - Zone ", mcMGA94, true},
    {20248, 20258, "Projection: AGD66 / AMG - Zone ", mcAMG84, true},
    {17448, 17458, "Projection: AGD66 / AMG - Zone ", mcAMG84, true},
};

// The UTM codes of the northern hemisphere (326zz, 160zz).
bool NorthernUTM(int id)
{
    return (id >= 32601 && id <= 32660) || (id >= 16001 && id <= 16060);
}

// A point of the grid to WGS84; a northern UTM zone through the UTM grid with its false northing 0,
// the hemisphere put back as it was.
void GridToWGS84(TMapCoordSystem system, double zone, bool northern, double x, double y, double& longitude, double& latitude)
{
    double z = zone;
    if (!northern) {
        ConvertCoords(system, x, y, zone, mcWGS84, longitude, latitude, z);
        return;
    }
    const bool previous = GetDefaultHemisphere();
    SetDefaultHemisphere(true);
    try {
        ConvertCoords(mcUTM, x, y, zone, mcWGS84, longitude, latitude, z);
    } catch (...) {
        // The hemisphere is a shared default, so it has to be restored on failure too or later
        // conversions would be taken as northern.
        SetDefaultHemisphere(previous);
        throw;
    }
    SetDefaultHemisphere(previous);
}

} // namespace

void RegisterGeoTiffTags()
{
    static std::once_flag once;
    // Running this once matters beyond speed: a second run would get ExtendTags itself back as the
    // previous extender, and it would then call itself without end.
    std::call_once(once, [] {
        PreviousExtender = TIFFSetTagExtender(ExtendTags);
        TIFFSetErrorHandler(CollectError);
        TIFFSetWarningHandler(IgnoreWarning);
    });
}

QImage TTIFFBitmap::Load(const QString& fileName)
{
    TTiffFile tiff(fileName);
    const quint32 width = tiff.Integer(TIFFTAG_IMAGEWIDTH);
    const quint32 height = tiff.Integer(TIFFTAG_IMAGELENGTH);
    if (width == 0 || height == 0)
        throw EMapError(QStringLiteral("Unable to read the TIFF file \"%1\": no picture size").arg(fileName));
    // Widened before multiplying, since 70000 by 70000 pixels no longer fits 32 bits.
    std::vector<uint32_t> raster(size_t(width) * height);
    // ORIENTATION_TOPLEFT puts the top row first, as QImage has it. The final 0 lets libtiff go on
    // past read errors where it can.
    if (TIFFReadRGBAImageOriented(tiff.Handle, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) != 1)
        throw EMapError(QStringLiteral("Unable to read the TIFF file \"%1\": %2").arg(fileName, LastTiffError));
    QImage picture(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y) {
        // The rows are copied one at a time and channel by channel, because QImage has its own row
        // layout and libtiff packs red in the lowest byte. Alpha is dropped.
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(int(y)));
        const uint32_t* source = raster.data() + size_t(y) * width;
        for (quint32 x = 0; x < width; ++x)
            line[x] = qRgb(int(TIFFGetR(source[x])), int(TIFFGetG(source[x])), int(TIFFGetB(source[x])));
    }
    return picture;
}

bool ReadTiffCoords(const QString& fileName, TMapImage& image, QStringList* report)
{
    QStringList own;
    // Without a report the lines go to a local list, still needed for the debug output at the end.
    QStringList& lines = report ? *report : own;
    bool result = false;
    try {
        TTiffFile tiff(fileName);
        lines << QStringLiteral("---- Tiff Tags");
        ReportEntries(fileName, lines);
        const std::vector<double> ties = tiff.Doubles(33922);
        std::vector<double> scale = tiff.Doubles(33550);
        // A missing or short scale is filled up with zeros, which the scale check further down
        // looks for.
        scale.resize(3, 0.0);
        const std::vector<quint16> keys = tiff.Shorts(34735);
        const quint32 width = tiff.Integer(TIFFTAG_IMAGEWIDTH);
        const quint32 length = tiff.Integer(TIFFTAG_IMAGELENGTH);
        if (width == 0 || length == 0)
            throw EMapError(QStringLiteral("Length/Width tags not found."));
        if (ties.empty())
            throw EMapError(QStringLiteral("No Tie Points found"));
        lines << QStringLiteral("---- GeoTiff Information") << QStringLiteral("Scale:")
              << QString::asprintf(" XYZ = (%f,%f,%f)", scale[0], scale[1], scale[2]) << QStringLiteral("TiePoints:");
        // A tie is six numbers, pixel x, y, z and then world x, y, z, hence the world position at
        // 3 and 4.
        for (size_t i = 0; i + 6 <= ties.size(); i += 6)
            lines << QString::asprintf("  Pixel (%f,%f) --> World (%f, %f)", ties[i], ties[i + 1], ties[i + 3], ties[i + 4]);
        int model = 0;
        int projection = -1;
        if (!keys.empty()) {
            lines << QStringLiteral("KeyDirectory:");
            if (keys.size() >= 4)
                lines << QString::asprintf("  DirVer: %d  Revision: %d.%d  # Keys:%d", keys[0], keys[1], keys[2], keys[3]);
            const QString citations = tiff.Text(34737);
            // After the four header numbers each key takes four: id, location, count, value.
            // Location 0 means the value itself is stored here, otherwise it is an index into the
            // tag named by the location.
            for (size_t i = 4; keys.size() >= 8 && i + 4 <= keys.size(); i += 4) {
                const int id = keys[i], location = keys[i + 1], count = keys[i + 2], value = keys[i + 3];
                switch (id) {
                case 1024:
                    model = value;
                    lines << QString::asprintf("  Model Type = %d", model);
                    break;
                case 1025:
                    lines << QString::asprintf("  Raster Type = %d", value);
                    break;
                case 1026:
                    lines << QStringLiteral("  Citation = ") + (location == 34737 ? citations.mid(value, count) : QString());
                    break;
                case 3074:
                case 3072:
                    // The first usable number of the two keys wins. 32767 means user-defined and
                    // names no projection.
                    if (projection == -1 && value != 32767)
                        projection = value;
                    lines << QString::asprintf(id == 3074 ? "  Projection = %d" : "  ProjectedCSType = %d", projection);
                    break;
                default:
                    if (location != 0)
                        lines << QString::asprintf("  ID: %d  Location:  %d  Count: %d  Offset:%d", id, location, count, value);
                    else
                        lines << QString::asprintf("  ID: %d  Value:%d", id, value);
                }
            }
        }
        if (ties.size() < 6)
            throw EMapError(QStringLiteral("No Coordinates (TiePoints) found."));
        // The picture's top-left corner: the west-most tie and the north-most, the top of the picture.
        double x0 = ties[3], y0 = ties[4];
        for (size_t i = 6; i + 6 <= ties.size(); i += 6) {
            x0 = std::min(x0, ties[i + 3]);
            y0 = std::max(y0, ties[i + 4]);
        }
        const auto place = [&](TMapCoordSystem system, double zone, bool northern) {
            TMapRect r;
            GridToWGS84(system, zone, northern, x0, y0, r.West, r.North);
            // Rows run south, so the height is subtracted: 1000 rows of 0.5 from 6250000 end at
            // 6249500.
            GridToWGS84(system, zone, northern, x0 + width * scale[0], y0 - length * scale[1], r.East, r.South);
            if (system == mcWGS84) {
                r = TMapRect{x0, y0, x0 + width * scale[0], y0 - length * scale[1]};
            }
            image.BoundRect = r;
            image.CoordSystem = mcWGS84;
            lines << QString() << QStringLiteral("BoundRect:")
                  << QString::asprintf("NW  (%f,%f) -> (%f,%f)", r.North, r.West, r.South, r.East);
        };
        bool done = false;
        // Without a stated projection the first tie's easting decides: 1750000 gives 2193 and
        // 2660000 gives 27200. Values that look like degrees are placed directly, with no need for
        // a projection or a scale. Setting the model to 2 lets a guessed projection pass the model
        // check below.
        if (model == 2 || model == 0) {
            const double x = ties[3], y = ties[4];
            if (x > 1100000 && x <= 2084500 && projection == -1) {
                projection = 2193;
                model = 2;
            } else if (x > 2084500 && projection == -1) {
                projection = 27200;
                model = 2;
            } else if (x > -180 && x < 180 && y > -180 && y < 180) {
                lines << QStringLiteral("Projection Unknown - using ModelTypeGeoGraphic");
                place(mcWGS84, 0, false);
                done = true;
            }
        }
        if (!done) {
            if (model != 1 && model != 2)
                throw EMapError(QStringLiteral("File does not contain a supported model."));
            if (projection == -1)
                throw EMapError(QStringLiteral("Projection ID not found."));
            if (scale[0] == 0 && scale[1] == 0 && scale[2] == 0)
                throw EMapError(QStringLiteral("No Scale information - infers that image is not linear - i.e. Not orthorectified"));
            const TProjectionRow* row = nullptr;
            for (const TProjectionRow& r : ProjectionRows)
                if (projection >= r.First && projection <= r.Last) {
                    row = &r;
                    break;
                }
            if (!row)
                throw EMapError(QStringLiteral("Projection ID %1 not supported.").arg(projection));
            const int zone = row->Zoned ? projection % 100 : 0;
            lines << QString::fromLatin1(row->Report) + (row->Zoned ? QString::number(zone) : QString());
            place(row->System, zone, NorthernUTM(projection));
        }
        result = true;
    } catch (const Exception& e) {
        lines << QStringLiteral("ERROR: ") + e.Message();
        // Bounds the image had before the call are cleared as well, so that a failed image has no
        // place.
        image.BoundRect = TMapRect();
        result = false;
    }
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier)
        SendDebug(lines.join(QLatin1Char('\n')));
    return result;
}
