/*
 * Checks how a TMapImage gets its WGS84 bounds from GeoTIFF tags, world files, raster headers,
 * description and bounds files, and scaled bitmap headers. Each test writes small files, reads
 * them into fresh images and compares BoundRect with values worked out by hand. Easting 500000,
 * northing 6100000 in zone 55 recurs throughout because its longitude is exactly 147. Where a
 * reader reports through Messages, the list is cleared before the read so that its count belongs
 * to that read alone. Dialogs have to be scripted before the call that opens them.
 */
#include "src/Map/Dialogs/MapPickZone.h"
#include "src/Map/Images/MapFileTIFF.h"
#include "src/Map/Images/MapImage.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Map/Dialogs/DialogDriving.h"
#include "tests/Map/Images/ImageFiles.h"
#include "tests/Map/Model/MapFixture.h"

#include <QLocale>

#include <cmath>

namespace {

// Images made in a test body are locals, so they are gone before TearDown releases the manager
// they point to.
class GeorefTest : public MapFixture {
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        UseTestSettings();
        Manager = NewManager();
    }
    void TearDown() override
    {
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        Manager.reset();
        MapFixture::TearDown();
    }
    // The image gets a bare pointer; the fixture keeps ownership, so an image must not outlive
    // Manager.
    std::unique_ptr<TMapImage> Image() { return std::make_unique<TMapImage>(Manager.get()); }
    std::unique_ptr<TMapManager> Manager;
};

// Where the picture's top-left corner lands, in WGS84.
enum TPlace { plNone, plZone55South, plZone55North, plGeographic, plNZTM, plNZMG };

struct TGeoTiffCase {
    const char* Name;
    // In order: width, height, pixel scale, tie points of six numbers each (raster x, y, z, then
    // model x, y, z), and geo keys as pairs of id and value.
    TGeoTiffPicture Picture;
    TPlace Place;
    const char* Report; // a line the report must hold
};

} // namespace

// Each way a GeoTIFF names its projection, and each way it can fail to: the picture placed from its
// tie point and pixel scale, or refused with its reason and no bounds.
TEST_F(GeorefTest, GeoTiffTagsPlaceThePicture)
{
    // Key 1024 is the model type (1 projected, 2 geographic), 3072 the projected system and 3074
    // the projection, with 32767 meaning user-defined. The last two digits of codes such as 28355
    // or 32755 give the zone. Empty braces take the defaults of TGeoTiffPicture. In the case with
    // two ties, the first one sits at row 200 with northing 6099900; 200 rows of 0.5 m above it is
    // 6100000, the same top as the second tie gives. Taking the first tie for the top would put
    // the picture 100 m too far south.
    const std::vector<TGeoTiffCase> cases{
        {"MGA zone 55", {}, plZone55South, "Projection: GDA / MGA - Zone 55"},
        {"UTM south code", {400, 200, {0.5, 0.5, 0}, {0, 0, 0, 500000, 6100000, 0}, {{1024, 1}, {3072, 32755}}}, plZone55South,
         "Projection: WGS84 / UTM - Zone 55"},
        {"UTM north code", {400, 200, {0.5, 0.5, 0}, {0, 0, 0, 500000, 6100000, 0}, {{1024, 1}, {3072, 32655}}}, plZone55North,
         "Projection: WGS84 / UTM - Zone 55"},
        {"user-defined then projection key", {400, 200, {0.5, 0.5, 0}, {0, 0, 0, 500000, 6100000, 0}, {{1024, 1}, {3072, 32767}, {3074, 17355}}},
         plZone55South, "  Projection = 17355"},
        {"geographic with a key", {400, 200, {0.001, 0.001, 0}, {0, 0, 0, 147.5, -35.2, 0}, {{1024, 2}, {3072, 28355}}}, plGeographic,
         "Projection Unknown - using ModelTypeGeoGraphic"},
        {"geographic without a key", {400, 200, {0.001, 0.001, 0}, {0, 0, 0, 147.5, -35.2, 0}, {{1024, 2}}}, plGeographic,
         "Projection Unknown - using ModelTypeGeoGraphic"},
        {"NZTM by its easting", {400, 200, {0.5, 0.5, 0}, {0, 0, 0, 1600000, 5400000, 0}, {}}, plNZTM, "Projection: NZTM200"},
        {"NZMG by its easting", {400, 200, {0.5, 0.5, 0}, {0, 0, 0, 2600000, 6000000, 0}, {}}, plNZMG, "Projection: NZMG"},
        {"two ties: the top one is north", {400, 200, {0.5, 0.5, 0}, {0, 200, 0, 500000, 6099900, 0, 0, 0, 0, 500000, 6100000, 0}, {{1024, 1}, {3072, 28355}}},
         plZone55South, "Projection: GDA / MGA - Zone 55"},
        {"no scale", {400, 200, {0, 0, 0}, {0, 0, 0, 500000, 6100000, 0}, {{1024, 1}, {3072, 28355}}}, plNone,
         "ERROR: No Scale information - infers that image is not linear - i.e. Not orthorectified"},
        {"unknown projection", {400, 200, {0.5, 0.5, 0}, {0, 0, 0, 500000, 6100000, 0}, {{1024, 1}, {3072, 9999}, {3074, 32767}}}, plNone,
         "ERROR: Projection ID 9999 not supported."},
        {"only user-defined", {400, 200, {0.5, 0.5, 0}, {0, 0, 0, 500000, 6100000, 0}, {{1024, 1}, {3072, 32767}}}, plNone,
         "ERROR: Projection ID not found."},
        {"no ties", {400, 200, {0.5, 0.5, 0}, {}, {{1024, 1}, {3072, 28355}}}, plNone, "ERROR: No Tie Points found"},
        {"unsupported model", {400, 200, {0.5, 0.5, 0}, {0, 0, 0, 500000, 6100000, 0}, {{1024, 3}, {3072, 28355}}}, plNone,
         "ERROR: File does not contain a supported model."},
    };
    for (const TGeoTiffCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = TempFile(QStringLiteral("picture.tif"));
        WriteGeoTiff(file, c.Picture);
        auto image = Image();
        // The bitmap is one pixel and the bounds are already set, on purpose. A placed case must
        // take its 400 by 200 size from the TIFF, not from Bitmap, and a refused case must wipe
        // the old bounds rather than leave them standing.
        image->Bitmap = QImage(1, 1, QImage::Format_RGB32);
        image->BoundRect = MapRect(1, 2, 3, 1);
        QStringList report;
        const bool placed = ReadTiffCoords(file, *image, &report);
        // The whole entry has to match, leading blanks included, as in "  Projection = 17355".
        EXPECT_TRUE(report.contains(QString::fromLatin1(c.Report))) << report.join(QLatin1Char('\n')).toStdString();
        const TMapRect& b = image->BoundRect;
        if (c.Place == plNone) {
            EXPECT_FALSE(placed);
            EXPECT_FALSE(image->GetHasCoords());
            continue;
        }
        // A failure here ends the whole test, so the cases after it are not run.
        ASSERT_TRUE(placed);
        EXPECT_EQ(image->CoordSystem, mcWGS84);
        switch (c.Place) {
        case plZone55South:
        case plZone55North:
            // E 500 000 is zone 55's central meridian; 200 m of picture across at about 35 or 55 degrees.
            EXPECT_NEAR(b.West, 147.0, 1e-7);
            // The same northing means two latitudes. Southern zones count from 10 000 000 at the
            // equator, so 6100000 is 3900 km south of it, about -35.2; in a northern zone it is
            // 6100 km north, about 55.
            if (c.Place == plZone55South) {
                EXPECT_GT(b.North, -35.3);
                EXPECT_LT(b.North, -35.1);
                // 400 pixels of 0.5 m are 200 m. A degree of longitude is about 111320 m at the
                // equator and shrinks with the cosine of the latitude, which gives about 0.0022
                // degrees. The tolerance is near 1% of that, to cover the spherical formula.
                EXPECT_NEAR(b.East - b.West, 200 / (111320 * std::cos(35.2 * M_PI / 180)), 2e-5);
            } else {
                EXPECT_GT(b.North, 54.9);
                EXPECT_LT(b.North, 55.2);
            }
            // 200 rows of 0.5 m; the slack covers the length of a degree of latitude differing
            // slightly between 35 and 55 degrees.
            EXPECT_NEAR((b.North - b.South) * 111000, 100, 1.5) << "100 m of picture down";
            break;
        case plGeographic:
            // Degrees need no conversion, so the corner is the tie point itself. The far edges
            // follow from the scale: 147.5 + 400 * 0.001 = 147.9 and -35.2 - 200 * 0.001 = -35.4.
            EXPECT_DOUBLE_EQ(b.West, 147.5);
            EXPECT_DOUBLE_EQ(b.North, -35.2);
            EXPECT_NEAR(b.East, 147.9, 1e-9);
            EXPECT_NEAR(b.South, -35.4, 1e-9);
            break;
        case plNZTM:
        case plNZMG:
            // Only a box around New Zealand, which both grids satisfy; it is the report line that
            // tells NZTM from NZMG.
            EXPECT_GT(b.West, 165);
            EXPECT_LT(b.West, 180);
            EXPECT_LT(b.North, -33);
            EXPECT_GT(b.North, -48);
            break;
        default:
            break;
        }
    }
}

// The picture of a TIFF comes through the TIFF library with its size and colours.
TEST_F(GeorefTest, TiffPixelsAndTheirCoordinatesLoadTogether)
{
    const QString file = TempFile(QStringLiteral("aerial.tif"));
    WriteGeoTiff(file, {});
    auto image = Image();
    // Loads the pixels; the bounds come from the separate ReadCoordinateFile call below.
    image->ReadBitmapFromFile(file);
    ASSERT_EQ(image->GetWidth(), 400);
    ASSERT_EQ(image->GetHeight(), 200);
    // The mask drops the alpha byte, leaving red, green and blue.
    EXPECT_EQ(image->Bitmap.pixel(10, 10) & 0xFFFFFF, 0xFF0000u) << "the top-left quarter is red";
    // With the red corner above, this catches a picture turned by 180 degrees or one with red and
    // blue swapped.
    EXPECT_EQ(image->Bitmap.pixel(390, 190) & 0xFFFFFF, 0x00A000u);
    EXPECT_TRUE(image->ReadCoordinateFile(file));
    EXPECT_TRUE(image->GetHasCoords());
    EXPECT_NEAR(image->BoundRect.West, 147.0, 1e-7);

    // A world file beside the picture takes precedence over its tags.
    WriteText(TempFile(QStringLiteral("aerial.tfw")), {"0.5", "0", "0", "-0.5", "1600000", "5400000"});
    // A new image, so that no bounds from the first read can be mistaken for the world file's. The
    // tags alone would give 147.
    auto second = Image();
    second->ReadBitmapFromFile(file);
    EXPECT_TRUE(second->ReadCoordinateFile(file));
    EXPECT_GT(second->BoundRect.West, 165) << "placed by the world file's NZTM easting";

    // Other extensions.
    auto third = Image();
    EXPECT_THROW(third->ReadBitmapFromFile(TempFile(QStringLiteral("a.gif"))), Exception);
    try {
        // The file was never written, yet the expected message is about the extension, so that has
        // to be judged first. A try block is used because the text is compared as well as the
        // type.
        third->ReadBitmapFromFile(TempFile(QStringLiteral("a.jpeg")));
        ADD_FAILURE() << "\".jpeg\" is no recognised extension";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral(".jpeg is not a recognised file extension."));
    }
    // The call throws but still leaves something to show: the 100 by 50 notice checked below.
    EXPECT_THROW(third->ReadBitmapFromFile(TempFile(QStringLiteral("a.ecw"))), Exception);
    EXPECT_EQ(third->GetBitmap().width(), 100) << "a wavelet image shows its notice";
    EXPECT_EQ(third->GetBitmap().height(), 50);
}

// World files: the rotation's integer part refused, the grid told by the easting, a zone asked for
// an MGA easting, numbers with either decimal separator.
TEST_F(GeorefTest, WorldFilesPlaceOrRefuse)
{
    // The callback turns a complaint from the script into a test failure.
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    const QString world = TempFile(QStringLiteral("photo.jpw"));
    const auto read = [&](const QStringList& lines) {
        WriteText(world, lines);
        auto image = Image();
        // A world file gives pixel size and corner but no picture size, so the bitmap has to be
        // there first for the east and south edges to be worked out.
        image->Bitmap = QImage(400, 200, QImage::Format_RGB32);
        Messages.clear();
        image->ReadJPWFile(world);
        return image;
    };
    auto accepted = read({"0.5", "0.5", "0", "-0.5", "1500000", "5400000"});
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(accepted->GetHasCoords()) << "1 500 000 is NZTM without a question; a rotation of 0.5 passes";

    // Only the second line differs from the accepted file: 0.5 has the integer part 0, 1.2 has 1.
    // Comparing the whole list also proves that there is just one message.
    auto refused = read({"0.5", "1.2", "0", "-0.5", "1500000", "5400000"});
    EXPECT_EQ(Messages, QStringList{QStringLiteral("The file %1 indicates the image is rotated - rotated images are not supported.").arg(world)});
    EXPECT_FALSE(refused->GetHasCoords());

    auto shortFile = read({"0.5", "0", "0"});
    // Stops the test before Messages[0] is read from an empty list.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].endsWith(QStringLiteral("It has insufficient data (expected 6 lines)")));

    auto garbled = read({"0.5", "0", "0", "-0.5", "east", "5400000"});
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].endsWith(QStringLiteral("It contains non-numeric data")));

    // Queued before the read, since the dialog opens in the middle of it.
    script.ExpectForm(QStringLiteral("TPickZoneForm")).Do([](TForm& f) { Type(f, "edZone", QStringLiteral("55")); }).Click(QStringLiteral("btOK"));
    auto mga = read({"0,5", "0", "0", "-0,5", "500000", "6100000"});
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_NEAR(mga->BoundRect.West, 147.0, 1e-7) << "600 000 and less: the MGA zone asked for, commas read";
    // 400 pixels at "0,5" must come to 200 m, which shows that the comma was read as a decimal
    // separator and the fraction was not dropped.
    EXPECT_NEAR(mga->BoundRect.East - mga->BoundRect.West, 200 / (111320 * std::cos(35.2 * M_PI / 180)), 2e-5);

    // 600000 is the last easting that still asks for a zone. Cancelling must leave the image
    // without bounds, not with a guessed zone.
    script.ExpectForm(QStringLiteral("TPickZoneForm")).Click(QStringLiteral("btCancel"));
    auto cancelled = read({"0.5", "0", "0", "-0.5", "600000", "6100000"});
    EXPECT_FALSE(cancelled->GetHasCoords());
    script.Verify();
}

// The raster header: its blocks read, its faults reported with the line reached.
TEST_F(GeorefTest, RasterHeaderFilesPlaceOrReport)
{
    // Builds a complete header for 400 cells by 200 lines with its registration point at the usual
    // corner; only the projection and the cell height vary.
    const auto header = [](const QString& projection, const QString& ydim) {
        return QStringList{"DatasetHeader Begin", "\tCoordinateSpace Begin", "\t\tDatum\t= \"GDA94\"",
                           "\t\tProjection\t= \"" + projection + "\"", "\tCoordinateSpace End", "\tRasterInfo Begin",
                           "\t\tNrOfLines\t= 200", "\t\tNrOfCellsPerLine\t= 400", "\t\tCellInfo Begin", "\t\t\tXdimension\t= 0.5",
                           "\t\t\tYdimension\t= " + ydim, "\t\tCellInfo End", "\t\tRegistrationCoord Begin", "\t\t\tEastings\t= 500000",
                           "\t\t\tNorthings\t= 6100000", "\t\tRegistrationCoord End", "\tRasterInfo End", "DatasetHeader End"};
    };
    const QString file = TempFile(QStringLiteral("scene.ers"));
    struct TCase {
        const char* Projection;
        const char* Ydim;
        const char* Message; // nullptr: placed
    } cases[] = {
        {"MGA55", "0.5", nullptr},
        {"MGA55", "0", "Error reading attached .ERS file : No cell dimensions\r\rError Line: (finished reading file)"},
        {"GEODETIC", "0.5", "Error reading attached .ERS file : Unidentified projection of GEODETIC .. expected TM<Zone>, UTM<Zone>, or TMAMG<Zone>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Projection);
        WriteText(file, header(QString::fromLatin1(c.Projection), QString::fromLatin1(c.Ydim)));
        auto image = Image();
        Messages.clear();
        // No bitmap is set here, so the size must come from the header: 200 lines of 0.5 m make
        // the 100 m checked below.
        image->ReadERSFile(file);
        if (!c.Message) {
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(image->CoordSystem, mcWGS84);
            EXPECT_NEAR(image->BoundRect.West, 147.0, 1e-7);
            EXPECT_NEAR((image->BoundRect.North - image->BoundRect.South) * 111000, 100, 1.5);
        } else {
            ASSERT_EQ(Messages.size(), 1);
            // Only the start is compared, so the rest of the message is left open.
            EXPECT_TRUE(Messages[0].startsWith(QString::fromLatin1(c.Message))) << Messages[0].toStdString();
        }
    }
}

// The image description file: written with "." whatever the user's format and read back whole,
// legend and palette of a data image included; its marker in any case, quoted values unquoted.
TEST_F(GeorefTest, DescriptionFileRoundTrip)
{
    // Never written itself; its name alone decides where the .zcm goes, with the extension
    // swapped.
    const QString picture = TempFile(QStringLiteral("yield.bmp"));
    auto image = Image();
    image->Bitmap = QImage(40, 20, QImage::Format_RGB32);
    // The inner quotes must survive the round trip, although quotes around a whole value are
    // stripped on reading.
    image->Description = QStringLiteral("Yield \"2025\"");
    image->Transparent = true;
    image->TransparentColour = 0x00FF00;
    image->BoundRect = MapRect(147.125, -35.25, 147.5, -35.5);
    image->Generated = true;
    image->LegendSettings = QStringLiteral("$zoCarterLegend\r\ntitle=Yield t/ha\r\nsteps=5");
    image->LegendPalette = QStringLiteral("$zoCarterPalette\r\nrgb=255,0,0");
    // A default-constructed QLocale takes the current default, so this keeps it for restoring
    // after the write.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German writes a decimal comma, so a writer that followed the locale would put out "147,125".
    // The locale is in force for this call only.
    image->WriteZCMFile(picture);
    QLocale::setDefault(before);
    const QString zcm = TempFile(QStringLiteral("yield.zcm"));
    const QString text = ReadText(zcm);
    EXPECT_TRUE(text.contains(QStringLiteral("  West=147.125\r\n"))) << text.toStdString();
    // The marker is not stored in plain form, yet the settings read back below begin with it, so
    // reading has to restore it.
    EXPECT_FALSE(text.contains(QStringLiteral("$zoCarterLegend")));

    auto back = Image();
    back->ReadZCMFile(zcm);
    EXPECT_EQ(back->Description, image->Description);
    EXPECT_TRUE(back->Transparent);
    EXPECT_EQ(back->TransparentColour, 0x00FF00u);
    // 147.125 and -35.5 are exact in binary, so the text form loses nothing.
    EXPECT_DOUBLE_EQ(back->BoundRect.West, 147.125);
    EXPECT_DOUBLE_EQ(back->BoundRect.South, -35.5);
    EXPECT_EQ(back->LegendSettings, QStringLiteral("$zoCarterLegend\r\ntitle=Yield t/ha\r\nsteps=5"));
    EXPECT_EQ(back->LegendPalette, QStringLiteral("$zoCarterPalette\r\nrgb=255,0,0"));

    // Another program's file: marker in capitals with blanks, quoted values, a lone quote, an MGA
    // datum with its zone; then one whose first line is something else, ignored silently.
    WriteText(zcm, {"  $ZOCARTER  ", "", "Global", "{", "  Description=\"North paddock\"", "  Transparent=0", "}", "Coordinates", "{",
                    "  Datum=MGA94", "  Zone=55", "  West=500000", "  North=6100000", "  East=500200", "  South=6099900", "}", "Image", "{",
                    "  Projection=\"", "}"});
    auto other = Image();
    other->ReadZCMFile(zcm);
    EXPECT_EQ(other->Description, QStringLiteral("North paddock"));
    // The value was a single quote mark, which is both the first and the last character; stripping
    // it must give an empty string.
    EXPECT_EQ(other->ImageProjection, QString());
    EXPECT_EQ(other->CoordSystem, DefaultCoordSystem);
    // The file holds metres, 500000 in zone 55, so the bounds must have been converted to degrees.
    EXPECT_NEAR(other->BoundRect.West, 147.0, 1e-7);
    WriteText(zcm, {"zoCarter", "Global", "{", "  Description=Not read", "}"});
    // The first line lacks the "$", so nothing after it may be taken in, the description included.
    auto ignored = Image();
    ignored->ReadZCMFile(zcm);
    EXPECT_TRUE(ignored->Description.isEmpty());
    // The list is not cleared in this test, so this covers all the reads above.
    EXPECT_TRUE(Messages.isEmpty());
}

// The bounds file reads back through its "Grid=AMG" line to whole metres, lower-case keys too.
TEST_F(GeorefTest, BoundsFileRoundTrip)
{
    const QString picture = TempFile(QStringLiteral("scan.bmp"));
    auto image = Image();
    image->Bitmap = QImage(400, 200, QImage::Format_RGB32);
    image->BoundRect = MapRect(147.001, -35.201, 147.004, -35.203);
    image->WriteZCBFile(picture);
    const QString zcb = TempFile(QStringLiteral("scan.zcb"));
    const QString text = ReadText(zcb);
    // The zone comes from the longitude: (147.001 + 180) / 6 is 54.5, which lies in the 55th strip
    // of six degrees.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[CoordSystem]\r\nGrid=AMG55\r\n \r\n[Coords]\r\nTop="))) << text.toStdString();
    auto back = Image();
    back->ReadZCBFile(zcb);
    EXPECT_EQ(back->CoordSystem, mcWGS84);
    // 1e-5 degrees is about 1.1 m of latitude and 0.9 m of longitude here, which leaves room for
    // rounding to whole metres.
    for (const auto& [got, want] : {std::pair{back->BoundRect.West, 147.001}, std::pair{back->BoundRect.North, -35.201},
                                    std::pair{back->BoundRect.East, 147.004}, std::pair{back->BoundRect.South, -35.203}})
        EXPECT_NEAR(got, want, 1e-5) << "to the metre";
    WriteText(zcb, {"[coordsystem]", "grid=mga55", "[coords]", "top=6100000", "left=500000", "bottom=6099900", "right=500200"});
    auto lower = Image();
    lower->ReadZCBFile(zcb);
    EXPECT_NEAR(lower->BoundRect.West, 147.0, 1e-7);
    WriteText(zcb, {"[coords]", "grid=mga5x", "top=6100000"});
    // The zone "5x" is no number. This reader throws to its caller, where the world file and
    // raster header readers report through Messages.
    EXPECT_THROW(Image()->ReadZCBFile(zcb), Exception) << "an unreadable zone is raised";
}

// A scaled bitmap carries its north-west corner and metres per pixel in its header; the zone is asked.
TEST_F(GeorefTest, ScaledBitmapHeaderPlacesThePicture)
{
    const QString file = TempFile(QStringLiteral("scaled.bmp"));
    // Saved as an ordinary bitmap first, so that only the georeference has to be patched in.
    ASSERT_TRUE(TwoColourPicture(100, 50).save(file, "BMP"));
    {
        // The inner block closes the file, so the patched bytes are on disk before the header is
        // read.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray data = f.readAll();
        const float mpp = 2.0f;
        // Bytes 6 to 9 are the reserved fields of the bitmap file header. Bytes 38 and 42, used
        // below for easting and northing, normally hold the horizontal and vertical resolution.
        // The pixels are not touched.
        memcpy(data.data() + 6, &mpp, 4);
        const qint32 easting = 500000, northing = 6100000;
        memcpy(data.data() + 38, &easting, 4);
        memcpy(data.data() + 42, &northing, 4);
        // readAll left the position at the end; without going back, the data would be appended as
        // a second copy.
        f.seek(0);
        f.write(data);
    }
    const TScaledBitmapHeader h = ReadScaledBitmapHeader(file);
    EXPECT_TRUE(h.Valid);
    EXPECT_EQ(h.Easting, 500000);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Two steps in the order the load raises them: first the notice, then the zone form.
    script.ExpectMessage(QStringLiteral("You will need to choose the zone for this image")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("TPickZoneForm")).Do([](TForm& f) { Type(f, "edZone", QStringLiteral("55")); }).Click(QStringLiteral("btOK"));
    auto image = Image();
    image->LoadFromFile(file);
    script.Verify();
    EXPECT_EQ(image->GetWidth(), 100);
    EXPECT_EQ(image->Zone, 55);
    // The shift from AMG is a couple of hundred metres, about 0.002 degrees, hence a wider
    // tolerance than for the MGA cases.
    EXPECT_NEAR(image->BoundRect.West, 147.0, 0.01) << "the AMG corner shifted to WGS84";
    EXPECT_EQ(image->Bitmap.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);

    // A .zcm beside it wins over the header.
    WriteText(TempFile(QStringLiteral("scaled.zcm")), {"$zoCarter", "Coordinates", "{", "  Datum=WGS84", "  West=150", "  North=-30", "  East=150.1",
                                                       "  South=-30.1", "}"});
    // No dialog is scripted for this load, because the .zcm names its datum and no zone has to be
    // asked for.
    auto withFile = Image();
    withFile->LoadFromFile(file);
    EXPECT_DOUBLE_EQ(withFile->BoundRect.West, 150);
    WriteText(TempFile(QStringLiteral("junk.bmp")), {"not a bitmap"});
    Messages.clear();
    auto junk = Image();
    // Unlike an unsupported extension, bad content under a known one does not throw: it is
    // reported in a message and the image stays empty.
    junk->ReadBitmapFromFile(TempFile(QStringLiteral("junk.bmp")));
    EXPECT_TRUE(junk->GetEmpty());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("Not a valid bitmap file")));
}
