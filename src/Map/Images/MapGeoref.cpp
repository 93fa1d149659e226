// The georeference that travels beside a picture: the image description file (.zcm), the world
// files, the bounds file (.zcb), the raster header (.ers) and the scale block of a scaled bitmap.
#include "src/Map/Coords/Geomath.h"
#include "src/Map/Dialogs/MapPickZone.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/Model/MapDataAreas.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>

#include <cmath>

namespace {

TAV_DECLARE_EXCEPTION(ERSError, Exception)

QStringList ReadLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QStringList lines;
    const QString text = QString::fromLocal8Bit(file.readAll());
    // Splitting at LF and dropping a CR accepts both kinds of line end. The empty piece after a
    // final line end is removed, so an empty file gives an empty list rather than one empty line.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
    }
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// QSaveFile writes to a temporary file and replaces the target at commit, so a failed write leaves
// the old file as it was.
void WriteLines(const QString& fileName, const QStringList& lines)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    for (const QString& line : lines)
        file.write(line.toLocal8Bit() + "\r\n");
    if (!file.commit())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\"").arg(fileName));
}

// Takes true and false in either case or a whole number, where -1 and 1 both count as true. Other
// text raises EConvertError, which ReadZCMFile lets through to its caller.
bool ReadBooleanText(const QString& value)
{
    if (value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(value));
    return number != 0;
}

const char* const DateTimeFormat = "dd/MM/yyyy hh:mm:ss";

TDateTime ReadDateTimeText(QString value, bool& ok)
{
    // A date may come enclosed, as in #03/04/2010 10:15:00#; the first and last characters are
    // then cut off.
    if (value.startsWith(QLatin1Char('#')) && value.size() >= 2)
        value = value.mid(1, value.size() - 2);
    // Tried in order, and the first that fits wins. The day stands before the month, so 03/04/2010
    // is 3 April; a date alone gets midnight.
    for (const char* format : {DateTimeFormat, "dd/MM/yyyy h:mm:ss", "dd/MM/yyyy", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(value.trimmed(), QString::fromLatin1(format));
        if (dt.isValid()) {
            ok = true;
            return QDateTimeToDateTime(dt);
        }
    }
    ok = false;
    return 0;
}

// A point of a grid to WGS84 through the AGD 84 shift, as the AMG grid's pictures are placed.
void AmgToWGS84(double easting, double northing, double zone, double& longitude, double& latitude)
{
    double z = zone;
    ConvertCoords(mcAMG84, easting, northing, zone, mcAGD84, longitude, latitude, z);
    double height = 1.0;
    agd84_wgs84(longitude, latitude, height);
}

} // namespace

// --- The image description file -----------------------------------------------------------------------

void TMapImage::ReadZCMFile(const QString& fileName)
{
    // A file that does not begin with $zoCarter is passed over in silence and the image stays as
    // it was.
    const QStringList lines = ReadLines(fileName);
    if (lines.isEmpty() || lines.front().trimmed().compare(QStringLiteral("$zoCarter"), Qt::CaseInsensitive) != 0)
        return;
    QString section;
    bool inside = false;
    // Datum and zone wait in local variables for the conversion at the end, so their keys may come
    // before or after the edges. A key missing from the file leaves the image's present value in
    // use.
    TMapCoordSystem datum = CoordSystem;
    double zone = Zone;
    QStringList legend, palette;
    int groupID = GroupID;
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('{'))) {
            if (section.isEmpty()) {
                ShowMessage(QStringLiteral("Warning - Section start without section name in file"));
                // A name that matches no section, so the lines of the nameless block are skipped
                // up to its closing brace.
                section = QStringLiteral("\x01");
            }
            inside = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('}'))) {
            inside = false;
            section.clear();
            continue;
        }
        // Outside braces a line is taken as the name of the section to come; with several in a row
        // the last one counts.
        if (!inside) {
            section = line.toLower();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        QString value = line.mid(equals + 1).left(999).trimmed();
        // The quotes go after the trimming, so blanks inside them survive: " a " keeps both of its
        // blanks.
        if (value.endsWith(QLatin1Char('"')))
            value.chop(1);
        if (value.startsWith(QLatin1Char('"')))
            value.remove(0, 1);
        if (section == QStringLiteral("global")) {
            if (key == QStringLiteral("description"))
                Description = value;
            else if (key == QStringLiteral("createdon")) {
                bool ok = false;
                const TDateTime created = ReadDateTimeText(value, ok);
                if (ok)
                    CreatedOn = created;
            } else if (key == QStringLiteral("transparent"))
                Transparent = ReadBooleanText(value);
            else if (key == QStringLiteral("transparentcolor"))
                TransparentColour = quint32(value.toLongLong());
        } else if (section == QStringLiteral("coordinates")) {
            if (key == QStringLiteral("datum"))
                datum = TextAsCoordSystem(value);
            else if (key == QStringLiteral("east"))
                BoundRect.East = ReadSideCarNumber(value);
            else if (key == QStringLiteral("west"))
                BoundRect.West = ReadSideCarNumber(value);
            else if (key == QStringLiteral("north"))
                BoundRect.North = ReadSideCarNumber(value);
            else if (key == QStringLiteral("south"))
                BoundRect.South = ReadSideCarNumber(value);
            else if (key == QStringLiteral("zone"))
                zone = ReadSideCarNumber(value);
        } else if (section == QStringLiteral("image")) {
            if (key == QStringLiteral("datum"))
                ImageDatum = TextAsCoordSystem(value);
            else if (key == QStringLiteral("projection"))
                ImageProjection = value;
        } else if (section == QStringLiteral("precision")) {
            // The area is looked up within the group read so far, so Group has to come before
            // Area, as WriteZCMFile puts them. Without a Group line the image's present group is
            // used.
            if (key == QStringLiteral("generated"))
                Generated = value.toInt() != 0;
            else if (key == QStringLiteral("group") && !value.isEmpty())
                GroupID = groupID = MapGetGroupID(value, Manager());
            else if (key == QStringLiteral("area") && !value.isEmpty())
                AreaID = MapGetAreaID(groupID, value, Manager());
            else if (key == QStringLiteral("year") && !value.isEmpty())
                Year = value;
        } else if (section == QStringLiteral("legend"))
            legend << key + QLatin1Char('=') + value;
        else if (section == QStringLiteral("palette"))
            palette << key + QLatin1Char('=') + value;
    }
    // The lines are joined under the header that WriteZCMFile takes off again, with their keys now
    // in lower case. Both texts are set before LegendFromTexts runs; a file without the section
    // leaves the old text.
    if (!legend.isEmpty())
        LegendSettings = QStringLiteral("$zoCarterLegend\r\n") + legend.join(QStringLiteral("\r\n"));
    if (!palette.isEmpty())
        LegendPalette = QStringLiteral("$zoCarterPalette\r\n") + palette.join(QStringLiteral("\r\n"));
    LegendFromTexts();
    TMapRect converted;
    double zone2 = zone;
    // Converts even when the file gave no coordinates, from the image's own system and bounds. The
    // results go to separate variables, so the source values stay whole until the call is done.
    ConvertMapRectCoords(datum, BoundRect, zone, DefaultCoordSystem, converted, zone2);
    BoundRect = converted;
    Zone = zone2;
    CoordSystem = DefaultCoordSystem;
}

// Writes the blocks ReadZCMFile reads. Precision goes in only when the manager works with a
// database, Palette and Legend only for a generated image.
void TMapImage::WriteZCMFile(const QString& pictureName)
{
    QStringList out{QStringLiteral("$zoCarter"), QString()};
    const auto section = [&out](const QString& name, const QStringList& entries) {
        out << name << QStringLiteral("{");
        for (const QString& entry : entries)
            out << QStringLiteral("  ") + entry;
        out << QStringLiteral("}") << QString();
    };
    // Takes off the header line that ReadZCMFile puts in front, since the section name already
    // says what the block is. Blank lines go too.
    const auto withoutHeader = [](const QString& text, const QString& header) {
        QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
        if (!lines.isEmpty() && lines.front().trimmed() == header)
            lines.removeFirst();
        return lines;
    };
    // The reader takes one quote off each end: a value that starts or ends with one is enclosed.
    const auto text = [](const QString& value) {
        // The value "Old" town is written as ""Old" town", and the reader gets the first form
        // back.
        return value.startsWith(QLatin1Char('"')) || value.endsWith(QLatin1Char('"')) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
    };
    section(QStringLiteral("Global"),
            {QStringLiteral("Description=") + text(Description),
             QStringLiteral("CreatedOn=") + DateTimeToQDateTime(CreatedOn).toString(QString::fromLatin1(DateTimeFormat)),
             QStringLiteral("Transparent=") + (Transparent ? QStringLiteral("True") : QStringLiteral("False")),
             QStringLiteral("TransparentColor=") + QString::number(TransparentColour)});
    QStringList coordinates{QStringLiteral("Datum=") + CoordSystemAsText(CoordSystem), QStringLiteral("East=") + SideCarNumber(BoundRect.East),
                            QStringLiteral("West=") + SideCarNumber(BoundRect.West), QStringLiteral("North=") + SideCarNumber(BoundRect.North),
                            QStringLiteral("South=") + SideCarNumber(BoundRect.South)};
    // A system that is not a grid gets no Zone line, and the reader then falls back on the zone
    // the image has.
    if (GridSystems.Contains(CoordSystem))
        coordinates << QStringLiteral("Zone=") + SideCarNumber(Zone);
    section(QStringLiteral("Coordinates"), coordinates);
    section(QStringLiteral("Image"), {QStringLiteral("Width=") + QString::number(Bitmap.width()), QStringLiteral("Height=") + QString::number(Bitmap.height())});
    // An id of 0 or less gives an empty value, which the reader skips, keeping the group or area
    // it has.
    if (Manager()->UseDatabase)
        section(QStringLiteral("Precision"), {QStringLiteral("Generated=") + (Generated ? QStringLiteral("1") : QStringLiteral("0")),
                                              QStringLiteral("Group=") + (GroupID > 0 ? GetGroup() : QString()),
                                              QStringLiteral("Area=") + (GroupID > 0 && AreaID > 0 ? GetArea() : QString()),
                                              QStringLiteral("Year=") + Year});
    if (Generated) {
        section(QStringLiteral("Palette"), withoutHeader(LegendPalette, QStringLiteral("$zoCarterPalette")));
        section(QStringLiteral("Legend"), withoutHeader(LegendSettings, QStringLiteral("$zoCarterLegend")));
    }
    WriteLines(SideCarName(pictureName, QStringLiteral(".zcm")), out);
}

// --- World files --------------------------------------------------------------------------------------

void TMapImage::ReadJPWFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    file.close();
    QStringList lines = ReadLines(fileName);
    // Empty lines do not count towards the six, and lines after the sixth are not used.
    lines.removeAll(QString());
    if (lines.size() < 6) {
        ShowMessage(QStringLiteral("Failed to decode coordinates from the file ") + fileName +
                    QStringLiteral("\rIt has insufficient data (expected 6 lines)"));
        return;
    }
    const auto nonNumeric = [&fileName] {
        ShowMessage(QStringLiteral("Failed to decode coordinates from the file ") + fileName + QStringLiteral("\rIt contains non-numeric data"));
    };
    // In file order: pixel width, two rotation terms, pixel height, then the easting and northing
    // of the top left. The pixel height is normally negative, so adding it goes south: 6250000
    // with 1000 rows of -0.5 ends at 6249500.
    double a = 0, rotation1 = 0, rotation2 = 0, e = 0, c = 0, f = 0;
    try {
        a = ReadSideCarNumber(lines[0]);
        rotation1 = ReadSideCarNumber(lines[1]);
        rotation2 = ReadSideCarNumber(lines[2]);
        e = ReadSideCarNumber(lines[3]);
        c = ReadSideCarNumber(lines[4]);
        f = ReadSideCarNumber(lines[5]);
    } catch (const EConvertError&) {
        nonNumeric();
        return;
    }
    // Only the whole part counts, so a rotation term of 0.0002 passes as zero and 1.2 is refused.
    if (std::trunc(rotation1) != 0 || std::trunc(rotation2) != 0) {
        ShowMessage(QStringLiteral("The file %1 indicates the image is rotated - rotated images are not supported.").arg(fileName));
        return;
    }
    TMapCoordSystem grid = mcMGA94;
    double zone = 0;
    // The easting tells the grid: 1750000 is taken as NZTM, 2660000 as NZMG. Smaller ones are
    // taken as MGA, whose eastings repeat from zone to zone, so the user has to name it.
    if (c > 1100000 && c <= 2084500)
        grid = mcNZTM;
    else if (c > 2084500)
        grid = mcNZMG;
    else {
        zone = MapPickZone::ShowPickZoneDlg();
        if (zone == -1)
            return;
    }
    try {
        double z = zone;
        // Filled aside, so that a conversion failing at the second corner leaves BoundRect
        // unchanged.
        TMapRect r;
        ConvertCoords(grid, c, f, zone, mcWGS84, r.West, r.North, z);
        ConvertCoords(grid, c + Bitmap.width() * a, f + Bitmap.height() * e, zone, mcWGS84, r.East, r.South, z);
        BoundRect = r;
    } catch (const ECoordsError&) {
        nonNumeric();
    }
}

// --- The bounds file ----------------------------------------------------------------------------------

void TMapImage::WriteZCBFile(const QString& pictureName)
{
    // Converts just the north-west and south-east corners. The Grid line names the zone that came
    // back for the second of them, so 56 gives AMG56.
    double left = 0, top = 0, right = 0, bottom = 0, zone1 = 0, zone2 = 0;
    ConvertCoords(CoordSystem, BoundRect.West, BoundRect.North, 0, mcAMG84, left, top, zone1);
    ConvertCoords(CoordSystem, BoundRect.East, BoundRect.South, 0, mcAMG84, right, bottom, zone2);
    const auto whole = [](double v) { return QString::number(v, 'f', 0); };
    // The pixel size comes from the rounded edges, so that it agrees with the numbers in the file:
    // 6250000 to 6249000 over 500 rows gives 2. A picture without rows gives 0.
    const double topR = std::round(top), bottomR = std::round(bottom);
    WriteLines(SideCarName(pictureName, QStringLiteral(".zcb")),
               {QStringLiteral("[CoordSystem]"), QStringLiteral("Grid=AMG") + QString::number(int(std::trunc(zone2))), QStringLiteral(" "),
                QStringLiteral("[Coords]"), QStringLiteral("Top=") + whole(top), QStringLiteral("Left=") + whole(left),
                QStringLiteral("Bottom=") + whole(bottom), QStringLiteral("Right=") + whole(right),
                QStringLiteral("mPerPix=") + SideCarNumber(Bitmap.height() > 0 ? (topR - bottomR) / Bitmap.height() : 0)});
}

void TMapImage::ReadZCBFile(const QString& fileName)
{
    double top = 0, left = 0, right = 0, bottom = 0;
    // Without a Grid line the corners are read in the image's own system and zone.
    TMapCoordSystem system = CoordSystem;
    double zone = Zone;
    for (const QString& raw : ReadLines(fileName)) {
        const QString line = raw.trimmed().toUpper();
        if (line.size() <= 4 || line.startsWith(QLatin1Char('[')))
            continue;
        const auto after = [&line](const char* key) { return line.mid(int(qstrlen(key))); };
        if (line.startsWith(QStringLiteral("TOP=")))
            top = ReadSideCarNumber(after("TOP="));
        else if (line.startsWith(QStringLiteral("LEFT=")))
            left = ReadSideCarNumber(after("LEFT="));
        else if (line.startsWith(QStringLiteral("RIGHT=")))
            right = ReadSideCarNumber(after("RIGHT="));
        else if (line.startsWith(QStringLiteral("BOTTOM=")))
            bottom = ReadSideCarNumber(after("BOTTOM="));
        else if (line.startsWith(QStringLiteral("GRID="))) {
            // GRID=MGA56 gives MGA and zone 56; a name other than MGA is taken as AMG. A zone that
            // is no number raises EConvertError before anything in the image has changed.
            system = line.mid(5, 3) == QStringLiteral("MGA") ? mcMGA94 : mcAMG84;
            bool ok = false;
            zone = line.mid(8).trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(line.mid(8)));
        }
    }
    double z = zone;
    TMapRect r;
    ConvertCoords(system, left, top, zone, mcWGS84, r.West, r.North, z);
    ConvertCoords(system, right, bottom, zone, mcWGS84, r.East, r.South, z);
    BoundRect = r;
    CoordSystem = mcWGS84;
}

// --- The raster header -----------------------------------------------------------------------------------

namespace {

// Runs of spaces, tabs and commas separate the tokens; quoted text stays whole without its quotes.
QStringList Tokens(const QString& line)
{
    QStringList tokens;
    QString current;
    // The second flag marks that a token has begun even if it has no characters, so that "" counts
    // as an empty token. Projection = "AMG 56" gives three tokens, the last with its blank.
    bool quoted = false, any = false;
    for (const QChar ch : line) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char(','))) {
            if (any)
                tokens << current;
            current.clear();
            any = false;
        } else {
            current += ch;
            any = true;
        }
    }
    if (any)
        tokens << current;
    return tokens;
}

} // namespace

void TMapImage::ReadERSFile(const QString& fileName)
{
    // Cleared first so that the checks after the loop can tell what the file gave: mcNone means no
    // projection was found, and zone 0 sends the user to the dialog.
    Zone = 0;
    CoordSystem = mcNone;
    QString current;
    try {
        if (!QFileInfo::exists(fileName))
            throw ERSError(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
        ConvertUnixFile(fileName);
        // The names of the open blocks, innermost last. Values are judged by the innermost alone,
        // so an equal name in another block is not mixed up with them.
        QStringList blocks;
        double eastings = 0, northings = 0, xdim = 0, ydim = 0;
        int lines = 0, cells = 0;
        for (const QString& line : ReadLines(fileName)) {
            current = line;
            const QStringList t = Tokens(line);
            if (t.size() < 2)
                continue;
            if (t[1].compare(QStringLiteral("End"), Qt::CaseInsensitive) == 0) {
                if (!blocks.isEmpty())
                    blocks.removeLast();
                continue;
            }
            if (t[1].compare(QStringLiteral("Begin"), Qt::CaseInsensitive) == 0) {
                blocks << t[0].toLower();
                continue;
            }
            // A value line is name, equals sign and value, hence three tokens; shorter lines and
            // those outside a block are passed over.
            if (t.size() < 3 || blocks.isEmpty())
                continue;
            const QString block = blocks.back();
            const QString name = t[0].toLower();
            const QString value = t[2];
            const auto number = [&value]() { return ReadSideCarNumber(value); };
            const auto integer = [&value]() {
                bool ok = false;
                const int v = value.toInt(&ok);
                if (!ok)
                    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
                return v;
            };
            if (block == QStringLiteral("coordinatespace") && name == QStringLiteral("projection")) {
                const QString lower = value.toLower();
                int at = -1;
                // The name is searched for anywhere in the value and the zone is what follows it:
                // TMAMG56 gives AMG and 56, and UTM55 gives MGA and 55.
                for (const auto& [key, system] : {std::pair{"amg", mcAMG84}, std::pair{"mga", mcMGA94}, std::pair{"utm", mcMGA94}}) {
                    at = lower.indexOf(QString::fromLatin1(key));
                    if (at >= 0) {
                        CoordSystem = system;
                        break;
                    }
                }
                if (at < 0)
                    throw ERSError(QStringLiteral("Unidentified projection of ") + value +
                                   QStringLiteral(" .. expected TM<Zone>, UTM<Zone>, or TMAMG<Zone>"));
                bool ok = false;
                const int zone = lower.mid(at + 3).toInt(&ok);
                // Anything but a whole number after the name becomes -1, which the zone check
                // below turns into an error.
                Zone = ok ? zone : -1;
            } else if (block == QStringLiteral("registrationcoord")) {
                if (name == QStringLiteral("eastings"))
                    eastings = number();
                else if (name == QStringLiteral("northings"))
                    northings = number();
            } else if (block == QStringLiteral("cellinfo")) {
                if (name == QStringLiteral("xdimension"))
                    xdim = number();
                else if (name == QStringLiteral("ydimension"))
                    ydim = number();
            } else if (block == QStringLiteral("rasterinfo")) {
                if (name == QStringLiteral("nroflines"))
                    lines = integer();
                else if (name == QStringLiteral("nrofcellsperline"))
                    cells = integer();
            }
        }
        // From here on an error is no longer tied to a line, and the message would otherwise quote
        // the last one read.
        current = QStringLiteral("(finished reading file)");
        if (cells < 1 || lines < 1)
            throw ERSError(QStringLiteral("No pixel dimensions"));
        if (xdim <= 0 || ydim <= 0)
            throw ERSError(QStringLiteral("No cell dimensions"));
        if (CoordSystem == mcNone)
            throw ERSError(QStringLiteral("No coordinate system"));
        // The registration point is taken as the north-west corner. From 500000, 6250000 with 1000
        // cells and 800 lines of 0.5 the south-east corner is 500500, 6249600.
        TMapRect r{eastings, northings, eastings + cells * xdim, northings - lines * ydim};
        if (Zone == 0)
            Zone = MapPickZone::ShowPickZoneDlg();
        if (Zone == -1)
            throw ERSError(QStringLiteral("Cannot import image without Zone!"));
        if (CoordSystem == mcAMG84) {
            AmgToWGS84(r.West, r.North, Zone, BoundRect.West, BoundRect.North);
            AmgToWGS84(r.East, r.South, Zone, BoundRect.East, BoundRect.South);
        } else {
            double z = Zone;
            ConvertCoords(CoordSystem, r.West, r.North, Zone, DefaultCoordSystem, BoundRect.West, BoundRect.North, z);
            ConvertCoords(CoordSystem, r.East, r.South, Zone, DefaultCoordSystem, BoundRect.East, BoundRect.South, z);
        }
        CoordSystem = DefaultCoordSystem;
    } catch (const EAbort&) {
        // A cancel goes on to the caller; the handler below would show it as an error in the file.
        throw;
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("Error reading attached .ERS file : ") + e.Message() + QStringLiteral("\r\rError Line: ") + current);
    }
}

// --- The scaled bitmap ------------------------------------------------------------------------------------

namespace {

// Reads a little-endian value at a byte position. A position outside the data gives 0, so a short
// file reads as zeros instead of running past the end.
template <typename T>
T At(const QByteArray& data, int offset)
{
    if (offset < 0 || offset + int(sizeof(T)) > data.size())
        return T(0);
    return qFromLittleEndian<T>(data.constData() + offset);
}

// Pixel offsets that mark the form with the scale block between palette and pixels. Both readers
// must go by the same list, or one would take the scale from a file the other decodes unmoved.
bool MovedScaleBlock(quint32 offset)
{
    return offset == 1111 || offset == 1200 || offset == 2200;
}

} // namespace

TScaledBitmapHeader ReadScaledBitmapHeader(const QString& fileName)
{
    TScaledBitmapHeader h;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return h;
    const QByteArray data = file.read(1100);
    if (data.size() < 54 || !(data[0] == 'B' || data[1] == 'M'))
        return h;
    h.Candidate = true;
    h.PixelOffset = At<quint32>(data, 10);
    h.Width = At<qint32>(data, 18);
    h.Height = At<qint32>(data, 22);
    if (MovedScaleBlock(h.PixelOffset)) {
        // 1078 is where an 8-bit bitmap's palette ends: 14 bytes of file header, 40 of info header
        // and 256 colours of 4 bytes. The three scale values follow from there.
        h.MetresPerPixel = At<float>(data, 1078);
        h.Easting = At<qint32>(data, 1082);
        h.Northing = At<qint32>(data, 1086);
        // The values are kept for the two other offsets as well; the flag and the message only
        // mark them.
        if (h.PixelOffset != 2200) {
            h.UnsupportedScale = true;
            ShowMessage(QStringLiteral("Warning .. unsupported scale data in image file - notify Brindell"));
        }
    } else {
        // In the plain form the scale sits in header fields of the bitmap itself: the reserved
        // bytes at 6 and the two resolution fields at 38 and 42.
        h.MetresPerPixel = At<float>(data, 6);
        h.Easting = At<qint32>(data, 38);
        h.Northing = At<qint32>(data, 42);
    }
    // All three must be positive. Zeros from a short file, or from a bitmap with empty reserved
    // bytes, fail here.
    h.Valid = h.MetresPerPixel > 0 && h.Easting > 0 && h.Northing > 0;
    return h;
}

QImage DecodeScaledBitmap(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QByteArray data = file.readAll();
    // 19778 is 0x4D42, the letters BM read as a little-endian number.
    if (data.size() < 54 || At<quint16>(data, 0) != 19778)
        throw EMapError(QStringLiteral("Not a valid bitmap file"));
    const quint32 offset = At<quint32>(data, 10);
    // Cuts the scale block out so that the pixels follow the palette at once, and sets the pixel
    // offset to match. With an offset of 2200 the 1122 bytes from 1078 on are dropped.
    if (MovedScaleBlock(offset) && data.size() > int(offset)) {
        QByteArray rebuilt = data.left(14);
        qToLittleEndian<quint32>(1078, rebuilt.data() + 10);
        rebuilt += data.mid(14, 1078 - 14);
        rebuilt += data.mid(int(offset));
        data = rebuilt;
    }
    QImage picture;
    if (!picture.loadFromData(data, "BMP"))
        throw EMapError(QStringLiteral("Not a valid bitmap file"));
    return picture;
}

QString SideCarName(const QString& fileName, const QString& extension)
{
    // Only the last extension is replaced: maps/site.v2.tif with .zcm gives maps/site.v2.zcm.
    const QFileInfo info(fileName);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + extension;
}
