/*
 * Makes the image tests' input files and reads back what the tests compare. The GeoTIFF writer
 * goes through libtiff and stores the georeference tags beside plain RGB rows; the text, picture
 * and query helpers do not depend on it. The settings are redirected by a separate call, which a
 * test makes before it opens forms. An ASSERT here leaves only the helper it stands in, so the
 * calling test runs on after a failed write.
 */
#include "tests/Map/Images/ImageFiles.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Images/MapFileTIFF.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Data/DataSet.h"

#include <QFile>
#include <gtest/gtest.h>

#include <tiffio.h>

#include <memory>

void WriteGeoTiff(const QString& fileName, const TGeoTiffPicture& picture)
{
    // libtiff does not know the numeric tags set below by itself, so they are registered before
    // the file is opened.
    RegisterGeoTiffTags();
    TIFF* tiff = TIFFOpen(QFile::encodeName(fileName).constData(), "w");
    ASSERT_TRUE(tiff);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(picture.Width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(picture.Height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
    TIFFSetField(tiff, 33550, uint32_t(picture.Scale.size()), picture.Scale.data());
    if (!picture.Ties.empty())
        TIFFSetField(tiff, 33922, uint32_t(picture.Ties.size()), picture.Ties.data());
    if (!picture.Keys.empty()) {
        // Four header numbers, the last being the key count, then four for each key: ID, 0 for a
        // value held in the entry itself, a count of 1, and the value. The default keys give 1, 1,
        // 0, 2, 1024, 0, 1, 1, 3072, 0, 1, 28355.
        std::vector<uint16_t> directory{1, 1, 0, uint16_t(picture.Keys.size())};
        for (const auto& [id, value] : picture.Keys)
            directory.insert(directory.end(), {uint16_t(id), 0, 1, uint16_t(value)});
        TIFFSetField(tiff, 34735, uint32_t(directory.size()), directory.data());
    }
    std::vector<uint8_t> row(size_t(picture.Width) * 3);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            // At 400 by 200, red covers x 0 to 199 and y 0 to 99; the rest reads back as 0x00A000.
            const bool red = x < picture.Width / 2 && y < picture.Height / 2;
            row[size_t(x) * 3] = red ? 255 : 0;
            row[size_t(x) * 3 + 1] = red ? 0 : 160;
            row[size_t(x) * 3 + 2] = 0;
        }
        ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0), 1);
    }
    TIFFClose(tiff);
}

void UseTestSettings()
{
    for (TConfigLocation at : {clUser, clDataset, clSystem, clUserOrSystem})
        SetConfigDatabase(at, QStringLiteral("\\HKCU\\Software\\Brindell\\MapTests"));
    SetConfigDatabase(clPrivate, QStringLiteral("\\HKCU\\Software\\Brindell\\MapTests\\Private"));
}

void WriteText(const QString& fileName, const QStringList& lines)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString& line : lines)
        file.write(line.toLatin1() + "\r\n");
}

QString ReadText(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened gives the same empty text as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

QString ScalarText(const QString& sql, const QString& alias)
{
    std::unique_ptr<TkxQuery> q(MapCreateQuery(sql, MapNoClient, alias));
    return q->Eof() ? QString() : q->Fields().Fields(0)->AsString();
}

QImage TwoColourPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, x < width / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return picture;
}
