#pragma once

#include "src/Map/Model/MapStore.h"

#include <QPainter>
#include <QRect>
#include <QString>
#include <vector>

// The dialogs that edit an object's style (line, fill, text, symbol, point, transparent colour) and
// the small routines that paint a sample of a style. Colours are the stored form (red in the low byte).

// The symbols the pickers offer, in the grid's order (13 columns, 5 rows): character codes of the
// symbol font.
constexpr int MapSymbolColumns = 13;
extern const int MapSymbolTable[65];

// The colour dialog: false when cancelled (colour unchanged).
bool ShowMapColorDlg(quint32& colour);

// The dialog that fits the object's type; the number of objects changed (0 when cancelled).
int EditObjectStyle(TMapObject* object, TMapCoordSystem system, std::vector<TMapObject*>* selected = nullptr);
// The same for a bare style of an object type (no layer, so no layer-wide buttons).
int EditStyle(TMapObjectStyle& style, int objectType, TMapCoordSystem system, std::vector<TMapObject*>* selected = nullptr);
// The style selector for lines and fills; the number of objects changed.
int ShowStyleDlg(TMapLayer* layer, TMapObjectStyle& style, int objectType, std::vector<TMapObject*>* selected = nullptr);

enum TMapFontOption : quint8 { foRotated, foPointsOnly };
using TMapFontOptions = TSet<TMapFontOption>;
// The font picker; true when the style or any object changed. The options are accepted as they are.
bool ShowPickFontDialog(TMapObjectStyle& style, TMapCoordSystem system, TMapObject* object, TMapFontOptions options = {});
// The symbol picker of a Symbol object and its label; the number of objects changed.
int ShowPickSymbolDlg(TMapObject* symbol, TMapCoordSystem system);
// The first 52 symbols only: the symbol character and its colour; true on OK.
bool ShowPickOnlySymbolDlg(QString& symbol, quint32& colour);
// The style of a Point object; true on OK.
bool ShowPointStyleDlg(TMapObject* point);
// A colour and whether it is the transparent one; false when cancelled.
bool ShowTransparencyDlg(quint32& colour, bool& transparent);

// Samples of a style in a rectangle, by object type.
void DrawStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style, int objectType);
void SetupCanvasViaStyle(QPainter& canvas, const TMapObjectStyle& style);
void DrawNoStyle(QPainter& canvas, const QRect& rect);
void DrawFillStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style);
void DrawLineStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style);
void DrawPointStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style);
void DrawSymbolStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style);
void DrawFontStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style);
// The text DrawFontStyle writes: "Arial / 10 points".
QString FontStyleText(const TMapObjectStyle& style, const QString& fontName);
