/*
 * Draws through TCanvas on small in-memory pictures and judges the result by single pixels or by
 * the bounds of what was drawn. A canvas works on a QPainter supplied by the test, which must
 * outlive it, so the painter is declared first. The remaining checks cover the style conversions
 * to Qt, the device kind and the clamping of points.
 */
#include "src/Platform/Vcl/Canvas.h"

#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QImage White(int w = 100, int h = 100)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

QRgb At(const QImage& picture, int x, int y)
{
    // QImage::pixel returns the alpha in the top byte. Masking it off lets the tests compare with
    // plain colour values such as 0xFFFFFF for white.
    return picture.pixel(x, y) & 0xFFFFFF;
}

// The bounds of the pixels that are not white.
QRect Ink(const QImage& picture)
{
    // The rectangle starts out null, and uniting a null rectangle with a pixel gives just that
    // pixel. A picture that is white throughout therefore returns a null rectangle.
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (At(picture, x, y) != 0xFFFFFF)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

TEST(Canvas, PenAndBrushStyles)
{
    const std::pair<TPenStyle, Qt::PenStyle> pens[] = {{psSolid, Qt::SolidLine}, {psDash, Qt::DashLine}, {psDot, Qt::DotLine},
                                                       {psDashDot, Qt::DashDotLine}, {psDashDotDot, Qt::DashDotDotLine}, {psClear, Qt::NoPen}};
    for (const auto& [style, qt] : pens)
        EXPECT_EQ(PenStyleToQt(style), qt) << int(style);
    const std::pair<TBrushStyle, Qt::BrushStyle> brushes[] = {{bsSolid, Qt::SolidPattern},   {bsClear, Qt::NoBrush},
                                                              {bsHorizontal, Qt::HorPattern}, {bsVertical, Qt::VerPattern},
                                                              {bsFDiagonal, Qt::FDiagPattern}, {bsBDiagonal, Qt::BDiagPattern},
                                                              {bsCross, Qt::CrossPattern},    {bsDiagCross, Qt::DiagCrossPattern}};
    for (const auto& [style, qt] : brushes)
        EXPECT_EQ(BrushStyleToQt(style), qt) << int(style);

    // A dashed line leaves gaps a solid one fills.
    for (const auto& [style, gaps] : {std::pair{psSolid, false}, std::pair{psDash, true}, std::pair{psClear, true}}) {
        QImage picture = White();
        {
            QPainter painter(&picture);
            TCanvas canvas(painter);
            canvas.SetPen(clBlack, 1, style);
            canvas.MoveTo(0, 50);
            canvas.LineTo(99, 50);
        }
        int white = 0;
        // Column 99 is left out because it is the end point of the line, and the check should not
        // depend on whether that pixel is drawn. A solid line must leave none of the 99 counted
        // pixels white, while the clear pen leaves them all so.
        for (int x = 0; x < 99; ++x)
            white += At(picture, x, 50) == 0xFFFFFF;
        EXPECT_EQ(white > 0, gaps) << int(style);
    }
}

// A clip to a five-pointed star: the alternate rule leaves its middle out, the winding rule takes it;
// putting the saved clip back lets the whole picture be drawn on again.
TEST(Canvas, ClipRegionsWithBothRulesSavedAndRestored)
{
    // The points are listed so that the outline crosses itself. It runs round the middle twice and
    // round each tip once: two is even, so the alternate rule leaves the middle out, but it is not
    // zero, so the winding rule takes it in.
    const std::vector<QPoint> star{{50, 5}, {76, 95}, {5, 38}, {95, 38}, {24, 95}};
    for (const auto& [rule, middle] : {std::pair{frAlternate, false}, std::pair{frWinding, true}}) {
        QImage picture = White();
        QPainter painter(&picture);
        TCanvas canvas(painter);
        canvas.SetBrush(clRed, bsSolid);
        // The mark must be taken before the clip is narrowed, as RestoreClip goes back to the
        // state it stands for.
        const int saved = canvas.SaveClip();
        canvas.IntersectClipPolygon(star, rule);
        canvas.FillRect(QRect(0, 0, 100, 100));
        EXPECT_EQ(At(picture, 50, 55) == 0xFF0000, middle) << int(rule);
        EXPECT_EQ(At(picture, 50, 10), 0xFF0000u) << "a point of the star";
        EXPECT_EQ(At(picture, 5, 95), 0xFFFFFFu);
        canvas.RestoreClip(saved);
        canvas.SetBrush(clBlue, bsSolid);
        // This small square lies around the corner pixel that the star kept white a moment ago, so
        // blue there proves that the clip was really lifted.
        canvas.FillRect(QRect(0, 90, 10, 10));
        EXPECT_EQ(At(picture, 5, 95), 0x0000FFu) << "outside the star once the clip is back";
        EXPECT_EQ(canvas.ClipBox(), QRect(0, 0, 100, 100));
    }
}

// Opaque text fills its box in the background colour, transparent text leaves it; an escapement of
// 900 writes upwards.
TEST(Canvas, OpaqueTransparentAndTurnedText)
{
    for (const auto& [mode, filled] : {std::pair{bkOpaque, true}, std::pair{bkTransparent, false}}) {
        QImage picture = White(200, 100);
        QPainter painter(&picture);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        TCanvas canvas(painter);
        canvas.SetBackground(mode, clYellow);
        canvas.SetPen(clBlack);
        canvas.TextOut(10, 10, QStringLiteral("Paddock"));
        // The pixel lies one step inside the corner of the text box, where the background shows
        // and the first letter has not begun.
        EXPECT_EQ(At(picture, 11, 11) == 0xFFFF00, filled) << int(mode);
    }
    QImage picture = White(200, 200);
    {
        QPainter painter(&picture);
        painter.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        TCanvas canvas(painter);
        canvas.SetPen(clBlack);
        // The angle is in tenths of a degree, so 900 is a quarter turn anticlockwise. Starting at
        // y = 150 leaves the text room to run up the picture.
        canvas.TextOut(100, 150, QStringLiteral("North paddock"), 900);
    }
    const QRect ink = Ink(picture);
    // Text written along the line would be far wider than high, so this fails if the angle is
    // ignored.
    EXPECT_GT(ink.height(), ink.width() * 2);
    EXPECT_LE(ink.bottom(), 151) << "written upwards from the point";
}

// The inverting pen drawn twice leaves the picture as it was; a stretched picture leaves its
// transparent colour out; the device kinds; points beyond the 16-bit range are brought within it.
TEST(Canvas, InvertingPenStretchAndDevices)
{
    QImage picture = White();
    {
        QPainter painter(&picture);
        TCanvas canvas(painter);
        canvas.SetBrush(clGreen, bsSolid);
        canvas.FillRect(QRect(0, 0, 50, 100));
        // This mode inverts what is already there, so the black of the pen plays no part. White
        // 0xFFFFFF turns to 0, green 0x008000 turns to 0xFF7FFF, and a second pass brings both
        // back.
        canvas.SetPen(clBlack, 1, psSolid, pmNot);
        canvas.MoveTo(0, 30);
        canvas.LineTo(99, 30);
        EXPECT_EQ(At(picture, 70, 30), 0u) << "white inverted";
        // The second stroke must cover exactly the same pixels as the first, since a pixel touched
        // only once would stay inverted.
        canvas.MoveTo(0, 30);
        canvas.LineTo(99, 30);
        EXPECT_EQ(canvas.DeviceKind(), cdScreen);
    }
    EXPECT_EQ(At(picture, 70, 30), 0xFFFFFFu);
    EXPECT_EQ(At(picture, 20, 30), 0x008000u);

    QImage sprite(2, 2, QImage::Format_RGB32);
    sprite.fill(Qt::magenta);
    // Only the top left of the four pixels is blue. Stretched to 100 by 100, each pixel covers a
    // 50 by 50 quarter, so (10, 10) falls in the blue one and (90, 90) in a magenta one, which is
    // left out.
    sprite.setPixel(0, 0, qRgb(0, 0, 255));
    QImage target = White();
    {
        QPainter painter(&target);
        TCanvas canvas(painter);
        canvas.StretchDraw(QRect(0, 0, 100, 100), sprite, clFuchsia);
    }
    EXPECT_EQ(At(target, 10, 10), 0x0000FFu);
    EXPECT_EQ(At(target, 90, 90), 0xFFFFFFu) << "the transparent colour leaves the background";

    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("page.pdf")));
    QPainter printer(&pdf);
    EXPECT_EQ(TCanvas(printer).DeviceKind(), cdPrinter);
    // Painting is ended here while the writer still exists. The folder, declared before the
    // writer, is removed after it.
    printer.end();

    // The range is the same on both sides: the lower limit is -32767, not the -32768 that a 16-bit
    // number could hold. Each coordinate is limited separately, and points already within the
    // range pass unchanged.
    EXPECT_EQ(ClampDevicePoint(QPoint(40000, -40000)), QPoint(32767, -32767));
    EXPECT_EQ(ClampDevicePoint(QPoint(12, -7)), QPoint(12, -7));
}
