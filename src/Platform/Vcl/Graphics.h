#pragma once

#include "src/Platform/Data/Fields.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

// Colours as the system stores them: 0x00BBGGRR, or a system colour (0x80000000 + the index of the
// desktop's colour role) that is resolved only when drawn. Schemes keep these values in the registry.
using TColor = std::int32_t;

constexpr TColor clSystemColor = TColor(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The colour on screen: system colours through the application's palette.
QColor ColorToQColor(TColor color);
// The stored form of a screen colour (never a system colour).
TColor QColorToColor(const QColor& color);
// The colour with system colours resolved, as 0x00BBGGRR.
TColor ColorToRGB(TColor color);
inline TColor RGB(int r, int g, int b) { return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)); }
inline int GetRValue(TColor c) { return c & 0xFF; }
inline int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
inline int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned; // fsBold | fsItalic ...

// A font as forms describe it: name, size in points, colour and style. Qt fonts carry no colour, so
// controls keep the colour in their palette.
struct TFont {
    QString Name = QStringLiteral("Arial");
    int Size = 8;
    TColor Color = clWindowText;
    TFontStyles Style = 0;

    // The font drawn: the name's metric-compatible face (MetricCompatibleFamily), at the size times
    // the program's font scale.
    QFont ToQFont() const;
    QFont ToQFont(double scale) const;
    static TFont FromQFont(const QFont& font, TColor color = clWindowText);
    bool operator==(const TFont& other) const = default;
};

// The factor every form's font is drawn larger by (1 unless set; the environment variable
// TAV_FONT_SCALE gives the value a run starts with, 1.25 for text a quarter larger). Forms grow with
// their fonts (Layout.h).
double FontScale();
void SetFontScale(double scale);

// Mouse pointers. Setting the screen's cursor to crHourGlass shows the busy pointer everywhere.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The Qt pointer shape of a cursor value.
Qt::CursorShape CursorToShape(TCursor cursor);

// Text alignment of labels, panels and columns: TAlignment (taLeftJustify, taRightJustify, taCenter)
// is the fields' own, from the dataset layer.
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };
Qt::Alignment AlignmentToQt(TAlignment alignment, TVerticalAlignment layout = taVerticalCenter);
