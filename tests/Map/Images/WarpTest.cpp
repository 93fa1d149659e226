#include "src/Map/Images/MapImage.h"
#include "src/Map/Images/MapWarp.h"
#include "tests/Map/Images/ImageFiles.h"
#include "tests/Map/Model/MapFixture.h"

#include <cmath>

using WarpTest = MapFixture;

namespace {

// A picture whose every pixel differs from its neighbours: red is x, green is y.
QImage Gradient(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256)));
    return picture;
}

} // namespace

// Turning: by 0 the size stays, a quarter turn swaps width and height and carries the marks along;
// measuring only leaves the destination alone.
TEST_F(WarpTest, RotationSizesAndMarks)
{
    const QImage source = Gradient(400, 200);
    QImage turned;
    int width = 0, height = 0;
    RotateImageEx(turned, source, nullptr, 0, {}, false, width, height);
    EXPECT_EQ(QSize(width, height), QSize(400, 200));
    EXPECT_EQ(turned.pixel(123, 45), source.pixel(123, 45)) << "no turn copies the picture";

    std::vector<QPoint> marks{{0, 0}, {399, 0}, {200, 100}};
    std::vector<int> percents;
    RotateImageEx(turned, source, &marks, M_PI / 2, [&](int p) { percents.push_back(p); }, false, width, height);
    EXPECT_EQ(QSize(width, height), QSize(200, 400));
    EXPECT_EQ(turned.size(), QSize(200, 400));
    // With rows running down, a positive quarter turn is clockwise: the top-left corner goes to the
    // top right, the top-right corner to the bottom right.
    EXPECT_EQ(marks[0], QPoint(199, 0));
    EXPECT_EQ(marks[1], QPoint(199, 399));
    EXPECT_EQ(marks[2], QPoint(99, 200));
    EXPECT_EQ(turned.pixel(199, 0), source.pixel(0, 0));
    EXPECT_EQ(turned.pixel(0, 399), source.pixel(399, 199));
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_LE(percents.back(), 100);

    QImage untouched(5, 5, QImage::Format_RGB32);
    untouched.fill(Qt::black);
    std::vector<QPoint> moved{{0, 0}};
    RotateImageEx(untouched, source, &moved, M_PI / 2, {}, true, width, height);
    EXPECT_EQ(QSize(width, height), QSize(200, 400));
    EXPECT_EQ(untouched.size(), QSize(5, 5));
    EXPECT_EQ(untouched.pixel(2, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(moved[0], QPoint(199, 0));
}

// A warp onto an axis-parallel rectangle is the nearest-pixel scale of the picture onto it; a warp
// whose rows are all one pixel wide draws nothing.
TEST_F(WarpTest, WarpOntoRectangleIsNearestPixelScale)
{
    const QImage source = Gradient(40, 30);
    for (const QSize size : {QSize(40, 30), QSize(80, 60), QSize(21, 16), QSize(97, 13)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        QImage target(size, QImage::Format_RGB32);
        target.fill(Qt::white);
        const int w = size.width() - 1, h = size.height() - 1;
        WarpImage(target, source, 0, 0, w, 0, w, h, 0, h, {});
        int wrong = 0;
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x) {
                const int sx = int(std::floor(double(x) * 39 / w + 1e-9));
                const int sy = int(std::floor(double(y) * 29 / h + 1e-9));
                if (target.pixel(x, y) != source.pixel(sx, sy))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    QImage line(10, 10, QImage::Format_RGB32);
    line.fill(Qt::white);
    WarpImage(line, source, 4, 0, 4, 0, 4, 9, 4, 9, {});
    EXPECT_EQ(line.pixel(4, 5) & 0xFFFFFF, 0xFFFFFFu);
}

// Reprojection: a picture in latitude and longitude becomes an MGA picture in its zone; one across
// two zones is not projected; the inner bounds lie within the outer.
TEST_F(WarpTest, ProjectionIntoGrid)
{
    auto manager = NewManager();
    TMapImage source(manager.get());
    source.Bitmap = TwoColourPicture(60, 40);
    source.CoordSystem = mcWGS84;
    source.BoundRect = MapRect(146.9, -35.1, 146.96, -35.14);
    source.Description = QStringLiteral("Photo");
    TMapImageProject outer;
    outer.ShowProgress = false;
    ASSERT_TRUE(outer.Project(&source, mcMGA94));
    ASSERT_TRUE(outer.ProjectedImage);
    const TMapImage& result = *outer.ProjectedImage;
    EXPECT_EQ(result.CoordSystem, mcMGA94);
    EXPECT_EQ(result.Zone, 55);
    EXPECT_EQ(result.Description, QStringLiteral("Photo"));
    EXPECT_EQ(result.Bitmap.width(), 60);
    EXPECT_GT(result.BoundRect.West, 480000);
    EXPECT_LT(result.BoundRect.East, 500000);
    // Left half red, right half blue, as the source; no black in the middle row's centre.
    const int row = result.Bitmap.height() / 2;
    EXPECT_EQ(result.Bitmap.pixel(10, row) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(result.Bitmap.pixel(50, row) & 0xFFFFFF, 0x0000FFu);

    TMapImageProject inner;
    inner.ShowProgress = false;
    inner.InnerBounds = true;
    ASSERT_TRUE(inner.Project(&source, mcMGA94));
    const TMapRect& i = inner.ProjectedImage->BoundRect;
    const TMapRect& o = result.BoundRect;
    EXPECT_GE(i.West, o.West);
    EXPECT_LE(i.East, o.East);
    EXPECT_LE(i.North, o.North);
    EXPECT_GE(i.South, o.South);
    EXPECT_LE(inner.ProjectedImage->Bitmap.height(), result.Bitmap.height());

    TMapImage across(manager.get());
    across.Bitmap = TwoColourPicture(60, 40);
    across.CoordSystem = mcWGS84;
    across.BoundRect = MapRect(143.9, -35.1, 144.1, -35.3);
    TMapImageProject two;
    two.ShowProgress = false;
    EXPECT_FALSE(two.Project(&across, mcMGA94)) << "144 degrees is the edge of zones 54 and 55";

    TMapImage grid(manager.get());
    grid.Bitmap = TwoColourPicture(6, 4);
    grid.CoordSystem = mcMGA94;
    EXPECT_THROW(two.Project(&grid, mcMGA94), Exception);
    EXPECT_THROW(two.Project(&source, mcWGS84), Exception);
    TMapImage empty(manager.get());
    EXPECT_THROW(two.Project(&empty, mcMGA94), Exception);
}
