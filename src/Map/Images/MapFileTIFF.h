#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class TMapImage;

// TIFF pictures: the pixels through the TIFF library, and the georeference of their GeoTIFF tags.
class TTIFFBitmap {
public:
    // The first picture of the file as 32-bit pixels; raises EMapError with the library's message.
    static QImage Load(const QString& fileName);
};

// The GeoTIFF tags (pixel scale 33550, tie points 33922, key directory 34735, doubles 34736 and
// texts 34737) made known to the TIFF library, so that it reads and writes them as lists. Idempotent.
void RegisterGeoTiffTags();

// Reads the GeoTIFF tags and places the image in WGS84 (BoundRect and CoordSystem); false with the
// bounds emptied when the file has no georeference it can use. The lines of what was read go to the
// report when one is given.
bool ReadTiffCoords(const QString& fileName, TMapImage& image, QStringList* report);
