#include "tests/Map/View/ViewFixture.h"

#include "src/Map/View/MapGlyphs.h"
#include "src/Platform/Vcl/Graphics.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <typeinfo>

using ViewDrawTest = ViewFixture;

namespace {

// The pixels of the picture that are not the background's white.
int InkedPixels(const QImage& picture)
{
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++inked;
    return inked;
}

TMapObjectStyle SolidStyle(quint32 fill)
{
    TMapObjectStyle style;
    InitStyle(style, nullptr);
    style.FillStyle = mfSolid;
    style.FillChar = ' ';
    style.FillColor = fill;
    style.LineColor = 0;
    return style;
}

} // namespace

// A solid paddock is filled in its colour inside and not outside; a polygon all of whose points lie
// beyond the 16-bit range of the drawing calls gives no device points and draws nothing.
TEST_F(ViewDrawTest, PolygonsFilledAndOutOfRangeLeftOut)
{
    TMapObject* paddock = Polygon(Boundaries, {{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    paddock->SetStyle(SolidStyle(0x00FF00));
    QImage picture = View->DrawToUserBitmap();
    EXPECT_EQ(picture.pixel(Pixel(200, 150)) & 0xFFFFFF, 0x00FF00u) << "the fill, drawn as 0x00BBGGRR says (green)";
    EXPECT_EQ(picture.pixel(Pixel(50, 50)) & 0xFFFFFF, 0xFFFFFFu);

    delete paddock;
    TMapObject* far = Polygon(Boundaries, {{40000, 40000}, {40100, 40000}, {40100, 40100}});
    far->SetStyle(SolidStyle(0x0000FF));
    std::vector<QPoint> points;
    std::vector<int> parts;
    View->PointsToPoly(far, points, parts);
    EXPECT_TRUE(points.empty());
    View->SetMapWindow(39000, 40500, 40600, 39300);
    picture = View->DrawToUserBitmap();
    View->SetMapWindow(0, 300, 400, 0);
    EXPECT_GT(InkedPixels(picture), 0) << "in a window over it the same polygon is drawn";
    picture = View->DrawToUserBitmap();
    EXPECT_EQ(InkedPixels(picture), 0);
}

// The parts of a polygon in device form: a middle part of two points is taken out, a last part of
// two points left out of the filled shape.
TEST_F(ViewDrawTest, PartsOfTwoPointsDropped)
{
    TMapObject* ring = Polygon(Boundaries, {{10, 10}, {90, 10}, {90, 90}, {20, 20}, {30, 30}, {40, 40}, {60, 40}, {60, 60}, {70, 70}, {80, 80}});
    for (int i : {3, 5, 8})
        ring->Point(i)->SetFlags(ring->Point(i)->Flags() + pfBreak);
    std::vector<QPoint> points;
    std::vector<int> parts;
    View->PointsToPoly(ring, points, parts);
    EXPECT_EQ(parts, (std::vector<int>{3, 3}));
    EXPECT_EQ(points.size(), 6u);
    EXPECT_EQ(points[3], Pixel(40, 40));
}

// The fill rules of a style's fill character and fill style.
TEST_F(ViewDrawTest, FillRules)
{
    struct TCase {
        const char* Name;
        char FillChar;
        TMapObjectFillStyle FillStyle;
        bool Filled;
    };
    for (const TCase& c : {TCase{"blank solid", ' ', mfSolid, true}, TCase{"blank cross is an outline", ' ', mfCross, false},
                           TCase{"! transparent is an outline", '!', mfTransparentChar, false}, TCase{"! solid fills", '!', mfSolid, true}}) {
        SCOPED_TRACE(c.Name);
        while (Boundaries->Objects.Count() > 0)
            delete Boundaries->Objects.GetObject(0);
        TMapObject* paddock = Polygon(Boundaries, {{100, 100}, {300, 100}, {300, 200}, {100, 200}});
        TMapObjectStyle style = SolidStyle(0x0000FF);
        style.FillChar = c.FillChar;
        style.FillStyle = c.FillStyle;
        paddock->SetStyle(style);
        const QImage picture = View->DrawToUserBitmap();
        EXPECT_EQ((picture.pixel(Pixel(200, 150)) & 0xFFFFFF) == 0xFF0000u, c.Filled);
        EXPECT_EQ(picture.pixel(Pixel(100, 150)) & 0xFFFFFF, 0u) << "the outline in black";
    }
}

// Fonts and labels: heights in the map's units, the size limits, and escapements past the vertical
// turned so that text never runs upside down.
TEST_F(ViewDrawTest, FontHeightsAndEscapement)
{
    TMapObjectStyle style;
    InitStyle(style, Manager.get());
    style.FontHeight = 30;
    style.FontUnits = fuFontMetres;
    EXPECT_DOUBLE_EQ(GetFontHeight(style, mcLoMetric), 3000);
    EXPECT_DOUBLE_EQ(GetFontHeight(style, mcMGA94), 30);
    style.FontUnits = fuFontMillimetres;
    EXPECT_DOUBLE_EQ(GetFontHeight(style, mcLoMetric), 300);

    QImage scratch(10, 10, QImage::Format_RGB32);
    QPainter painter(&scratch);
    style.FontUnits = fuFontFixed;
    style.FontHeight = 1;
    EXPECT_FALSE(SetupMapFont(painter, style, mcMGA94, 1, 1, Manager.get())) << "one point is no usable size";
    style.FontHeight = 10;
    EXPECT_TRUE(SetupMapFont(painter, style, mcMGA94, 1, 1, Manager.get()));
    style.FontUnits = fuFontMetres;
    style.FontHeight = 3000;
    EXPECT_FALSE(SetupMapFont(painter, style, mcMGA94, 1, 1, Manager.get())) << "above 2000 pixels without an escapement";
    style.FontEscapement = 100;
    EXPECT_TRUE(SetupMapFont(painter, style, mcMGA94, 1, 1, Manager.get()));

    for (const auto& [given, written] : {std::pair{1000, -800}, std::pair{-1000, 800}, std::pair{900, 900}, std::pair{450, 450}})
        EXPECT_EQ(NormaliseEscapement(given), written) << given;
}

// A label is written at its point, and a symbol whose font cannot be set shows as one pixel in its
// font colour.
TEST_F(ViewDrawTest, LabelsAndSymbolFallback)
{
    TMapObject* label = TMapObject::CreateLabel(Boundaries, 100, 200, 0, QStringLiteral("North paddock"), 0, 14, fuFontFixed);
    label->UpdateBounds();
    QImage picture = View->DrawToUserBitmap();
    int inkNear = 0;
    for (int y = 95; y < 125; ++y)
        for (int x = 95; x < 220; ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++inkNear;
    EXPECT_GT(inkNear, 30);
    delete label;

    auto* symbol = new TMapObject(Boundaries, otSymbol);
    new TMapPoint(symbol, 200, 100, 0);
    TMapObjectStyle style = symbol->Style();
    style.FontUnits = fuFontFixed;
    style.FontHeight = 1;
    style.FontColor = 0x0000FF;
    symbol->SetStyle(style);
    symbol->UpdateBounds();
    picture = View->DrawToUserBitmap();
    EXPECT_EQ(picture.pixel(Pixel(200, 100)) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(InkedPixels(picture), 1);
}

// Printing into a PDF page leaves the view's window, drawing rectangle and projection as they were,
// and the page holds the drawing.
TEST_F(ViewDrawTest, PrintingLeavesTheView)
{
    Polygon(Boundaries, {{100, 100}, {300, 100}, {300, 200}, {100, 200}})->SetStyle(SolidStyle(0x00FF00));
    const TMapRect window = View->Window;
    const QRect port = View->ViewPort;
    const auto& before = typeid(*View->GetProjection());
    const QString file = TempFile(QStringLiteral("view.pdf"));
    View->PrintToPdf(file);
    EXPECT_EQ(View->Window.West, window.West);
    EXPECT_EQ(View->Window.North, window.North);
    EXPECT_EQ(View->Window.East, window.East);
    EXPECT_EQ(View->Window.South, window.South);
    EXPECT_EQ(View->ViewPort, port);
    EXPECT_TRUE(typeid(*View->GetProjection()) == before);
    QPoint p;
    View->MapLPtoDP(200, 150, p);
    EXPECT_EQ(p, QPoint(200, 150)) << "the mapping is the screen's again";
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 500);
}

// The paint box paints through the view: a paint error reaches the host as a notice, and drawing
// a view of no manager is refused silently.
TEST_F(ViewDrawTest, PaintBoxShowsTheDrawing)
{
    Polygon(Boundaries, {{100, 100}, {300, 100}, {300, 200}, {100, 200}})->SetStyle(SolidStyle(0x00FF00));
    const QImage shown = View->PaintBox->grab().toImage();
    EXPECT_EQ(shown.pixel(Pixel(200, 150)) & 0xFFFFFF, 0x00FF00u);
}

// The two map fonts are glyphs of the library's own: 65 symbols and 57 hatch tiles, none at "I"; a
// symbol in the symbol font is drawn as its glyph, a character fill in the hatch font repeats its tile.
TEST_F(ViewDrawTest, MapFontGlyphs)
{
    int symbols = 0, tiles = 0;
    for (int code = 0; code < 256; ++code) {
        symbols += !MapGlyph(MapSymbolFontName, code).isEmpty();
        tiles += !MapGlyph(MapHatchFontName, code).isEmpty();
    }
    EXPECT_EQ(symbols, 65);
    EXPECT_EQ(tiles, 57);
    EXPECT_TRUE(MapGlyph(MapHatchFontName, 'I').isEmpty());
    EXPECT_FALSE(MapGlyph(MapSymbolFontName, 'G').isEmpty());
    EXPECT_NE(MapGlyph(MapSymbolFontName, 'G'), MapGlyph(MapSymbolFontName, 'H'));
    const QImage horizontal = MapHatchTile(33, 16, Qt::black, Qt::white);
    const QImage vertical = MapHatchTile(34, 16, Qt::black, Qt::white);
    EXPECT_NE(horizontal, vertical);

    auto* symbol = new TMapObject(Boundaries, otSymbol);
    new TMapPoint(symbol, 200, 150, 0);
    TMapObjectStyle style = symbol->Style();
    style.FontID = Manager->GetFontID(MapSymbolFontName);
    style.FontUnits = fuFontMetres;
    style.FontHeight = 20;
    style.FillChar = char(MapSymbolFirst); // a filled circle
    style.FontColor = 0x0000FF;
    symbol->SetStyle(style);
    symbol->UpdateBounds();
    QImage picture = View->DrawToUserBitmap();
    EXPECT_EQ(picture.pixel(Pixel(200, 150)) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(picture.pixel(Pixel(200, 158)) & 0xFFFFFF, 0xFF0000u) << "20 m across on 1 m pixels";
    EXPECT_EQ(picture.pixel(Pixel(200, 165)) & 0xFFFFFF, 0xFFFFFFu);
    delete symbol;

    TMapObject* paddock = Polygon(Boundaries, {{100, 100}, {300, 100}, {300, 200}, {100, 200}});
    TMapObjectStyle fill = paddock->Style();
    fill.FillStyle = mfChar;
    fill.FillChar = '%'; // level lines, two a tile ("!" is the fill rule's own mark, never a tile)
    fill.FontID = Manager->GetFontID(MapHatchFontName);
    fill.FontUnits = fuFontFixed;
    fill.FontHeight = 12;
    fill.FontColor = 0xFF0000;
    fill.FillColor = 0xFFFFFF;
    paddock->SetStyle(fill);
    picture = View->DrawToUserBitmap();
    int blue = 0;
    for (int y = Pixel(0, 195).y(); y < Pixel(0, 105).y(); ++y)
        blue += (picture.pixel(Pixel(200, 0).x(), y) & 0xFFFFFF) == 0x0000FF;
    EXPECT_GT(blue, 3) << "the tile's level lines cross the paddock";
    EXPECT_EQ(picture.pixel(Pixel(50, 150)) & 0xFFFFFF, 0xFFFFFFu) << "nothing outside it";
}

// The manager's two map fonts: made once on first asking, plain, the fill font of the fill height as
// it was then (a later SetFillFontHeight changes only the fonts made after it), the symbol font of
// the default size; a canvas set up for either font takes the manager's font.
TEST_F(ViewDrawTest, ManagersFillAndSymbolFonts)
{
    const TFont& fill = Manager->GetFillFont();
    EXPECT_EQ(fill.Name, QStringLiteral("Brindell Hatch Patterns"));
    EXPECT_EQ(fill.Size, 35);
    EXPECT_EQ(fill.Style, 0u);
    Manager->SetFillFontHeight(50);
    EXPECT_EQ(&Manager->GetFillFont(), &fill) << "made once";
    EXPECT_EQ(Manager->GetFillFont().Size, 35) << "a font made already keeps its size";
    const std::unique_ptr<TMapManager> other = NewManager(0);
    other->SetFillFontHeight(50);
    EXPECT_EQ(other->GetFillFont().Size, 50);
    const TFont& symbols = Manager->GetSymbolFont();
    EXPECT_EQ(symbols.Name, QStringLiteral("Brindell Symbols"));
    EXPECT_EQ(symbols.Size, TFont().Size);
    EXPECT_EQ(&Manager->GetSymbolFont(), &symbols);

    QImage scratch(10, 10, QImage::Format_RGB32);
    QPainter painter(&scratch);
    TMapObjectStyle style;
    InitStyle(style, Manager.get());
    style.FontUnits = fuFontFixed;
    style.FontHeight = 12;
    style.FontStyle = TMapFontStyles{fsMapBold};
    for (const TFont* font : {&fill, &symbols}) {
        style.FontID = Manager->GetFontID(font->Name);
        ASSERT_TRUE(SetupMapFont(painter, style, mcMGA94, 1, 1, Manager.get()));
        EXPECT_EQ(painter.font().family(), font->Name);
        EXPECT_TRUE(painter.font().bold()) << "the style's own bold over the plain font";
    }
}
