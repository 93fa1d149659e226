#pragma once

#include "src/Map/Coords/MapCoords.h"

#include <QImage>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class TMapImage;

// A percentage of the work done.
using TWarpProgress = std::function<void(int percent)>;

// The picture turned by the angle (radians; with rows running down a positive angle turns it
// clockwise) about its centre; the destination takes the turned picture's size.
void RotateImage(QImage& destination, const QImage& source, double angle, const TWarpProgress& progress);
// The same with marks on the picture (source pixels) turned and shifted with it, and the new size;
// with measureOnly only the size and the marks are worked out.
void RotateImageEx(QImage& destination, const QImage& source, std::vector<QPoint>* points, double angle, const TWarpProgress& progress,
                   bool measureOnly, int& newWidth, int& newHeight);
// The whole source drawn into the quadrilateral whose corners receive its top-left, top-right,
// bottom-right and bottom-left corners, each pixel the nearest source pixel; the destination keeps
// its size.
void WarpImage(QImage& destination, const QImage& source, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
               const TWarpProgress& progress);

// A background image in longitude and latitude resampled into a grid (MGA, AMG, UTM, NZTM...).
class TMapImageProject {
public:
    TMapImageProject();
    ~TMapImageProject();
    // False when the image spans two zones of the grid; raises for a source that is no geographic
    // image or a destination that is no grid.
    bool Project(TMapImage* source, TMapCoordSystem destination);
    bool InnerBounds = false;
    bool ShowProgress = true;
    std::unique_ptr<TMapImage> ProjectedImage;

private:
    void DoProject();
    TMapImage* FSource = nullptr;
    TMapCoordSystem FDestination = mcMGA94;
    int FSourceWidth = 0, FSourceHeight = 0;
    double FSourcePixelX = 0, FSourcePixelY = 0, FPixelSize = 0;
    double FZone = 0;
};
