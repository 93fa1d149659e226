#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

// Pictures and side-car files as other programs write them, made by the tests.

struct TGeoTiffPicture {
    int Width = 400;
    int Height = 200;
    std::vector<double> Scale{0.5, 0.5, 0};
    // Six values a tie point: pixel I, J, K, world X, Y, Z.
    std::vector<double> Ties{0, 0, 0, 500000, 6100000, 0};
    // Key ID and value pairs of the key directory, in order; empty for no directory.
    std::vector<std::pair<int, int>> Keys{{1024, 1}, {3072, 28355}};
};

// A GeoTIFF through the TIFF library: green pixels with a red top-left quarter.
void WriteGeoTiff(const QString& fileName, const TGeoTiffPicture& picture);
// The dialogs' settings in the tests' own registry hive.
void UseTestSettings();
// A text file of the lines, CR LF ended.
void WriteText(const QString& fileName, const QStringList& lines);
QString ReadText(const QString& fileName);
// The first column of the first row of the map database's query; empty without a row.
QString ScalarText(const QString& sql, const QString& alias);
// A picture of two colours: left half red, right half blue.
QImage TwoColourPicture(int width, int height);
