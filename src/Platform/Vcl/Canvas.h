#pragma once

#include "src/Platform/Rtl/BrushStyle.h"
#include "src/Platform/Rtl/PenStyle.h"
#include "src/Platform/Vcl/Graphics.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <vector>

// A drawing surface as the system's drawing code is written against: a pen, a brush and a font set
// before each call, a clip region that a drawing step saves and puts back, opaque or transparent text
// at an escapement, an inverting pen for rubber bands, and pictures stretched with one colour left
// out. It draws through a QPainter the caller owns (a widget's, a picture's, a printer's). Points
// are device pixels and are kept within the 16-bit range the system's drawing calls take.

// Copy draws the pen's colour; Not inverts what lies below, so that drawing twice takes it away.
enum TPenMode { pmCopy, pmNot };
enum TCanvasBackground { bkTransparent, bkOpaque };
// Alternate: a point is inside when a ray from it crosses the outline an odd number of times;
// winding: when the outline winds round it.
enum TPolyFillRule { frAlternate, frWinding };
// What the canvas draws on.
enum TCanvasDevice { cdUnknown, cdScreen, cdPrinter };

Qt::PenStyle PenStyleToQt(TPenStyle style);
Qt::BrushStyle BrushStyleToQt(TBrushStyle style);
// The point brought within -32767 to 32767 on both axes.
QPoint ClampDevicePoint(const QPoint& p);

class TCanvas {
public:
    explicit TCanvas(QPainter& painter);

    QPainter& Painter() const { return FPainter; }
    TCanvasDevice DeviceKind() const;

    // Pen and brush: set before drawing; every call takes them as they are then.
    void SetPen(TColor colour, int width = 1, TPenStyle style = psSolid, TPenMode mode = pmCopy);
    void SetBrush(TColor colour, TBrushStyle style = bsSolid);
    TPenStyle PenStyle() const { return FPenStyle; }
    TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBackground(TCanvasBackground mode, TColor colour);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const std::vector<QPoint>& points);
    void Polygon(const std::vector<QPoint>& points, TPolyFillRule rule = frAlternate);
    void Rectangle(const QRect& rect);
    void Ellipse(const QRect& rect);
    void FillRect(const QRect& rect);
    void SetPixel(int x, int y, TColor colour);
    // Text with its top-left corner at (x, y), turned by the escapement (tenths of a degree,
    // anticlockwise); opaque text fills its box in the background colour first.
    void TextOut(int x, int y, const QString& text, int escapement = 0);
    QSize TextExtent(const QString& text) const;

    // The clip region: saved and put back in pairs; the intersections narrow it.
    int SaveClip();
    void RestoreClip(int saved);
    void IntersectClipRect(const QRect& rect);
    void IntersectClipPolygon(const std::vector<QPoint>& points, TPolyFillRule rule);
    QRect ClipBox() const;

    // The picture stretched into the rectangle; with a transparent colour, its pixels of that colour
    // leave what lies below.
    void StretchDraw(const QRect& rect, const QImage& picture, TColor transparent = clNone);

private:
    void ApplyPen();
    QPainter& FPainter;
    QColor FPenColour = Qt::black;
    int FPenWidth = 1;
    TPenStyle FPenStyle = psSolid;
    TPenMode FPenMode = pmCopy;
    TBrushStyle FBrushStyle = bsSolid;
    QPoint FPen;
    std::vector<std::pair<bool, QRegion>> FClips;
};
