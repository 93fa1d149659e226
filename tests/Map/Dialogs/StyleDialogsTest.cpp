#include "tests/Map/View/ViewFixture.h"

#include "src/Map/Dialogs/MapStyle.h"
#include "src/Map/View/MapGlyphs.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

using StyleDialogsTest = ViewFixture;

namespace {

// The colour dialog answered by typing the colour into the chooser's own colour edit.
void AnswerColour(TModalScript& script, const QString& html)
{
    script.ExpectForm(QStringLiteral("MapColorForm"))
        .Do([html](TForm& form) {
            auto* chooser = form.findChild<QColorDialog*>(QStringLiteral("Chooser"));
            ASSERT_TRUE(chooser);
            QLineEdit* hex = nullptr;
            for (QLineEdit* edit : chooser->findChildren<QLineEdit*>())
                if (edit->text().startsWith(QLatin1Char('#')))
                    hex = edit;
            ASSERT_TRUE(hex);
            hex->selectAll();
            QTest::keyClicks(hex, html);
            QTest::keyClick(hex, Qt::Key_Tab);
        })
        .Click(QStringLiteral("btOK"));
}

template <typename T>
T* Child(TForm& form, const char* name)
{
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}

void ClickButton(TForm& form, const char* name)
{
    auto* button = Child<QAbstractButton>(form, name);
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

// A check box clicked on its box, as a person clicks it.
void Tick(TForm& form, const char* name)
{
    auto* box = Child<QAbstractButton>(form, name);
    if (box)
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// The centre of a cell of a symbol grid of 13 columns and the rows given.
QPoint Cell(QWidget* grid, int column, int row, int rows = 5)
{
    return QPoint((2 * column + 1) * grid->width() / 26, (2 * row + 1) * grid->height() / (2 * rows));
}

TMapObject* Symbol(TMapLayer* layer, double x, double y, int code)
{
    auto* symbol = new TMapObject(layer, otSymbol);
    new TMapPoint(symbol, x, y, 0);
    TMapObjectStyle style = symbol->Style();
    style.FillChar = char(code);
    style.FontHeight = 10;
    style.FontUnits = fuFontMetres;
    symbol->SetStyle(style);
    symbol->UpdateBounds();
    return symbol;
}

} // namespace

// The selector for a line shows no fill group and the line help; a solid fill given to it comes back
// as a character fill even when cancelled. Width and pattern chosen by keys, the colour typed into
// the colour dialog, reach the style on OK.
TEST_F(StyleDialogsTest, StyleSelectorByKeysAndClicks)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TMapObjectStyle style;
    style.FillStyle = mfSolid;
    style.FontHeight = 40;
    script.ExpectForm(QStringLiteral("MapPickStyleForm"))
        .Do([](TForm& form) {
            EXPECT_EQ(form.HelpContext(), 32202);
            EXPECT_FALSE(Child<QGroupBox>(form, "gbFill")->isVisible());
            EXPECT_FALSE(Child<QAbstractButton>(form, "btLayer")->isVisible()) << "no layer given";
        })
        .Click(QStringLiteral("btCancel"));
    EXPECT_EQ(ShowStyleDlg(nullptr, style, otLine), 0);
    EXPECT_EQ(style.FillStyle, mfChar) << "normalised also after Cancel";

    style.FillStyle = mfSolid;
    script.ExpectForm(QStringLiteral("MapPickStyleForm"))
        .Do([&script](TForm& form) {
            EXPECT_EQ(form.HelpContext(), 32201);
            EXPECT_TRUE(Child<QGroupBox>(form, "gbFill")->isVisible());
            EXPECT_FALSE(Child<QWidget>(form, "cbFillPattern")->isVisible()) << "no fill character: not filled";
            ClickButton(form, "btSolid");
            EXPECT_TRUE(Child<QWidget>(form, "cbFillPattern")->isVisible());
            auto* width = Child<QComboBox>(form, "cbLineWidth");
            width->setFocus();
            QTest::keyClick(width, Qt::Key_Down);
            QTest::keyClick(width, Qt::Key_Down);
            auto* pattern = Child<QComboBox>(form, "cbLinePattern");
            QTest::keyClick(pattern, Qt::Key_Down);
            AnswerColour(script, QStringLiteral("#ff0000"));
            ClickButton(form, "btLineColour");
            AnswerColour(script, QStringLiteral("#0000ff"));
            ClickButton(form, "btForeground");
            Tick(form, "cbTransparent");
            EXPECT_FALSE(Child<QWidget>(form, "pnBackground")->isVisible()) << "no background while transparent";
            auto* size = Child<QLineEdit>(form, "edSize");
            size->selectAll();
            QTest::keyClicks(size, QStringLiteral("60"));
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_EQ(ShowStyleDlg(nullptr, style, otPolygon), 1);
    EXPECT_EQ(style.LineWidth, 2);
    EXPECT_EQ(style.LineStyle, 1);
    EXPECT_EQ(style.LineColor, 0x0000FFu);
    EXPECT_EQ(style.FontColor, 0xFF0000u);
    EXPECT_EQ(style.FillStyle, mfTransparentChar);
    EXPECT_EQ(style.FontHeight, 60);
    EXPECT_EQ(style.FontUnits, fuFontFixed);
    EXPECT_EQ(uchar(style.FillChar), 33) << "a solid fill has no hatch: the first is chosen";

    // "Not Filled" leaves a blank fill character and hides the rest of the group.
    script.ExpectForm(QStringLiteral("MapPickStyleForm"))
        .Do([](TForm& form) {
            Tick(form, "cbNotFilled");
            EXPECT_FALSE(Child<QWidget>(form, "cbFillPattern")->isVisible());
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_EQ(ShowStyleDlg(nullptr, style, otPolygon), 1);
    EXPECT_EQ(style.FillChar, ' ');
    script.Verify();
}

// "Apply to Entire Layer" on a layer of a circle and a line: the circle counts for its fill and once
// more for its line, the line once; Cancel afterwards still reports them and leaves the given style.
TEST_F(StyleDialogsTest, ApplyToEntireLayerCountsEachAssignment)
{
    TMapLayer* layer = Farm->CreateLayer(Paddocks, QStringLiteral("Troughs"));
    auto* circle = new TMapObject(layer, otCircle);
    new TMapPoint(circle, 10, 20, 0);
    new TMapPoint(circle, 20, 10, 0);
    Line(layer, {{0, 0}, {50, 50}});
    ASSERT_TRUE(circle->GetEditCaps().Contains(ecLineColor)) << "circles have line settings";

    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TMapObjectStyle style;
    style.FillStyle = mfChar;
    style.FontHeight = 30;
    const TMapObjectStyle given = style;
    script.ExpectForm(QStringLiteral("MapPickStyleForm"))
        .Do([&script](TForm& form) {
            script.ExpectMessage(QStringLiteral("Apply current style to all objects on \"Troughs\"?")).Answer(mrCancel);
            ClickButton(form, "btLayer");
            auto* width = Child<QComboBox>(form, "cbLineWidth");
            width->setFocus();
            QTest::keyClick(width, Qt::Key_End);
            script.ExpectMessage(QStringLiteral("Apply current style to all objects on \"Troughs\"?")).Answer(mrYes);
            ClickButton(form, "btLayer");
        })
        .Click(QStringLiteral("btCancel"));
    EXPECT_EQ(ShowStyleDlg(layer, style, otPolygon), 3);
    EXPECT_TRUE(style == given);
    EXPECT_EQ(circle->Style().LineWidth, 5);
    EXPECT_EQ(circle->Style().FontHeight, 30);
    EXPECT_EQ(layer->Objects.GetObject(1)->Style().LineWidth, 5);
    EXPECT_TRUE(circle->Flags().Contains(ofModified));
    script.Verify();
}

// The symbol-only picker offers the first 52 symbols: the last cell of the fourth row is code 84,
// Down from there goes nowhere, a symbol of the table's fifth row preselects the first cell; the
// colour chosen comes back with the symbol, and Cancel changes neither.
TEST_F(StyleDialogsTest, SymbolOnlyPickerOffersFiftyTwo)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    QString symbol = QString(QChar(111));
    quint32 colour = 0x00FF00;
    script.ExpectForm(QStringLiteral("MapPickSymbolForm2"))
        .Do([&script](TForm& form) {
            auto* grid = Child<QWidget>(form, "grSymbols");
            QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, Cell(grid, 12, 3, 4));
            QTest::keyClick(grid, Qt::Key_Down);
            AnswerColour(script, QStringLiteral("#123456"));
            ClickButton(form, "btColour");
        })
        .Click(QStringLiteral("btOK"));
    ASSERT_TRUE(ShowPickOnlySymbolDlg(symbol, colour));
    EXPECT_EQ(symbol, QString(QChar(84)));
    EXPECT_EQ(colour, 0x563412u);

    script.ExpectForm(QStringLiteral("MapPickSymbolForm2"))
        .Do([](TForm& form) {
            auto* grid = Child<QWidget>(form, "grSymbols");
            QTest::keyClick(grid, Qt::Key_Right);
        })
        .Click(QStringLiteral("btOK"));
    symbol = QString(QChar(111));
    ASSERT_TRUE(ShowPickOnlySymbolDlg(symbol, colour));
    EXPECT_EQ(symbol, QString(QChar(34))) << "the fifth row is not offered: the first cell was chosen";

    script.ExpectForm(QStringLiteral("MapPickSymbolForm2")).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(ShowPickOnlySymbolDlg(symbol, colour));
    EXPECT_EQ(symbol, QString(QChar(34)));
    script.Verify();
}

// The symbol picker: the "&" symbol (code 38) chosen by a click, typing a text for a symbol without
// label makes one just below it; clearing the text deletes the label. Without a layer the label's
// controls are hidden.
TEST_F(StyleDialogsTest, SymbolPickerAndItsLabel)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TMapObject* symbol = Symbol(Boundaries, 100, 200, 33);
    script.ExpectForm(QStringLiteral("MapPickSymbolForm"))
        .Do([](TForm& form) {
            QTest::mouseClick(Child<QWidget>(form, "grSymbols"), Qt::LeftButton, Qt::NoModifier, Cell(Child<QWidget>(form, "grSymbols"), 1, 2));
            auto* text = Child<QLineEdit>(form, "edText");
            QTest::keyClicks(text, QStringLiteral("Trough"));
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_EQ(ShowPickSymbolDlg(symbol, mcMGA94), 1);
    EXPECT_EQ(uchar(symbol->Style().FillChar), 38);
    EXPECT_EQ(Manager->GetFontName(symbol->Style().FontID), MapSymbolFontName);
    ASSERT_NE(symbol->ExtraID, 0);
    TMapObject* label = Boundaries->FindObjectID(symbol->ExtraID);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->ObjectType(), otLabel);
    EXPECT_EQ(label->GetText(), QStringLiteral("Trough"));
    EXPECT_NEAR(label->Point(0)->GetX(), 100, 1e-9);
    EXPECT_NEAR(label->Point(0)->GetY(), 190, 1e-9) << "ten metres below the ten-metre symbol";

    script.ExpectForm(QStringLiteral("MapPickSymbolForm"))
        .Do([](TForm& form) {
            auto* text = Child<QLineEdit>(form, "edText");
            EXPECT_EQ(text->text(), QStringLiteral("Trough"));
            text->selectAll();
            QTest::keyClick(text, Qt::Key_Delete);
        })
        .Click(QStringLiteral("btOK"));
    const int labelID = symbol->ExtraID;
    EXPECT_EQ(ShowPickSymbolDlg(symbol, mcMGA94), 1);
    EXPECT_EQ(symbol->ExtraID, 0);
    EXPECT_FALSE(Boundaries->FindObjectID(labelID));

    // "Apply all attributes to entire layer" gives every symbol of the layer the code and size.
    TMapObject* other = Symbol(Boundaries, 150, 150, 40);
    script.ExpectForm(QStringLiteral("MapPickSymbolForm"))
        .Do([](TForm& form) {
            QTest::mouseClick(Child<QWidget>(form, "grSymbols"), Qt::LeftButton, Qt::NoModifier, Cell(Child<QWidget>(form, "grSymbols"), 0, 0));
            auto* height = Child<QLineEdit>(form, "edHeight");
            height->selectAll();
            QTest::keyClicks(height, QStringLiteral("25"));
            Tick(form, "cbLayerAll");
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_EQ(ShowPickSymbolDlg(symbol, mcMGA94), 3) << "the symbol, then each symbol of the layer";
    EXPECT_EQ(uchar(other->Style().FillChar), 33);
    EXPECT_EQ(other->Style().FontHeight, 25);

    std::unique_ptr<TMapObject> loose(TMapObject::CreateOfType(otSymbol, Manager.get()));
    script.ExpectForm(QStringLiteral("MapPickSymbolForm"))
        .Do([](TForm& form) { EXPECT_FALSE(Child<QWidget>(form, "edText")->isVisible()); })
        .Click(QStringLiteral("btCancel"));
    EXPECT_EQ(ShowPickSymbolDlg(loose.get(), mcMGA94), 0);
    script.Verify();
}

// A symbol whose ExtraID names an object that is no label is refused.
TEST_F(StyleDialogsTest, SymbolWithAForeignLabelIsRefused)
{
    TMapObject* symbol = Symbol(Boundaries, 10, 10, 33);
    TMapObject* line = Line(Boundaries, {{0, 0}, {5, 5}});
    symbol->ExtraID = line->GetID();
    TModalScript script;
    EXPECT_THROW(ShowPickSymbolDlg(symbol, mcMGA94), EMapError);
}

// The transparent colour: "Transparent", "Opaque" and "Cancel" by the same dialog.
TEST_F(StyleDialogsTest, TransparencyAnswers)
{
    struct TCase {
        const char* Button;
        bool Result;
        bool Transparent;
        quint32 Colour;
    };
    for (const TCase& c : {TCase{"btTransparent", true, true, 0x00FF00u}, TCase{"btOpaque", true, false, 0x00FF00u},
                           TCase{"btCancel", false, false, 0x0000FFu}}) {
        SCOPED_TRACE(c.Button);
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        quint32 colour = 0x0000FF;
        bool transparent = false;
        script.ExpectForm(QStringLiteral("MapPickTransForm"))
            .Do([&script](TForm& form) {
                AnswerColour(script, QStringLiteral("#00ff00"));
                ClickButton(form, "btColour");
            })
            .Click(QString::fromLatin1(c.Button));
        EXPECT_EQ(ShowTransparencyDlg(colour, transparent), c.Result);
        EXPECT_EQ(transparent, c.Transparent);
        EXPECT_EQ(colour, c.Colour);
        script.Verify();
    }
}

// The point style: "Transparent" clicked gives a hollow point; "Apply to Entire Layer" styles every
// point of the layer and says how many.
TEST_F(StyleDialogsTest, PointStyleAndItsLayer)
{
    TMapObject* first = PointObject(Boundaries, 10, 10);
    TMapObject* second = PointObject(Boundaries, 20, 20);
    TMapObjectStyle solid = first->Style();
    solid.FillStyle = mfSolid;
    first->SetStyle(solid);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPickPointStyleForm"))
        .Do([&script](TForm& form) {
            Tick(form, "cbTransparent");
            AnswerColour(script, QStringLiteral("#ff00ff"));
            ClickButton(form, "btLine");
            script.ExpectMessage(QStringLiteral("Apply current style to all points on \"Boundaries\"?")).Answer(mrYes);
            script.ExpectMessage(QStringLiteral("2 points updated")).Answer(mrOk);
            ClickButton(form, "btLayer");
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowPointStyleDlg(first));
    EXPECT_EQ(first->Style().FillStyle, mfTransparentChar);
    EXPECT_EQ(second->Style().FillStyle, mfTransparentChar);
    EXPECT_EQ(second->Style().LineColor, 0xFF00FFu);
    script.Verify();
}

// The font picker: on paper only points, millimetres and centimetres; height, bold and rotation
// typed reach the style; a text object goes to the font picker through EditObjectStyle.
TEST_F(StyleDialogsTest, FontPickerByKeys)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    TMapObjectStyle style;
    InitStyle(style, Manager.get());
    style.FontUnits = fuFontMetres;
    script.ExpectForm(QStringLiteral("MapPickFontForm"))
        .Do([](TForm& form) {
            auto* units = Child<QComboBox>(form, "cbUnits");
            EXPECT_EQ(units->count(), 3);
            EXPECT_EQ(units->currentIndex(), 0) << "metres are not offered: shown as points";
            EXPECT_FALSE(Child<QWidget>(form, "cbLayer")->isEnabled());
            auto* height = Child<QLineEdit>(form, "edHeight");
            height->selectAll();
            QTest::keyClicks(height, QStringLiteral("14"));
            Tick(form, "cbBold");
            auto* rotation = Child<QSpinBox>(form, "seRotation");
            rotation->setFocus();
            QTest::keyClick(rotation, Qt::Key_Up);
            QTest::keyClick(rotation, Qt::Key_Up);
            QTest::keyClick(units, Qt::Key_Down);
        })
        .Click(QStringLiteral("btOK"));
    ASSERT_TRUE(ShowPickFontDialog(style, mcLoMetric, nullptr));
    EXPECT_EQ(style.FontHeight, 14);
    EXPECT_TRUE(style.FontStyle.Contains(fsMapBold));
    EXPECT_EQ(style.FontEscapement, 300);
    EXPECT_EQ(style.FontUnits, fuFontMillimetres);

    TMapObject* label = TMapObject::CreateLabel(Boundaries, 50, 50, 0, QStringLiteral("North"), 0, 10, fuFontFixed);
    TMapObject::CreateLabel(Boundaries, 60, 60, 0, QStringLiteral("South"), 0, 12, fuFontFixed);
    script.ExpectForm(QStringLiteral("MapPickFontForm"))
        .Do([&script](TForm& form) {
            Tick(form, "cbItalic");
            Tick(form, "cbLayer");
            Tick(form, "cbSameSize");
            script.ExpectMessage(QStringLiteral("Apply this font style to all labels on \"Boundaries\"?")).Answer(mrYes);
        })
        .Click(QStringLiteral("btOK"));
    EXPECT_EQ(EditObjectStyle(label, mcMGA94), 1);
    EXPECT_TRUE(label->Style().FontStyle.Contains(fsMapItalic));
    EXPECT_FALSE(Boundaries->Objects.GetObject(1)->Style().FontStyle.Contains(fsMapItalic)) << "another size";
    script.Verify();
}

// The samples: a font sample names the font, the size and the units.
TEST_F(StyleDialogsTest, FontSampleText)
{
    TMapObjectStyle style;
    style.FontHeight = 10;
    struct TCase {
        TMapFontUnits Units;
        const char* Text;
    };
    for (const TCase& c : {TCase{fuFontFixed, "Arial / 10 points"}, TCase{fuFontMillimetres, "Arial / 10mm"},
                           TCase{fuFontKilometres, "Arial / 10km"}, TCase{fuFontImperial, "Arial / 10"}}) {
        style.FontUnits = c.Units;
        EXPECT_EQ(FontStyleText(style, QStringLiteral("Arial")), QString::fromLatin1(c.Text));
    }
}

// The font picker shows the style's font (its name, height, bold, italic, underline and colour); a
// font picked from the list by the keyboard becomes the style's font key in the map manager of the
// label being styled (a name not yet stored gets its Fonts row), the styles ticked and the colour kept.
TEST_F(StyleDialogsTest, FontPickerShowsAndKeepsTheStylesFont)
{
    TMapObjectStyle style;
    InitStyle(style, Manager.get());
    style.FontID = Manager->GetFontID(QStringLiteral("Liberation Serif"));
    style.FontHeight = 18;
    style.FontUnits = fuFontMetres;
    style.FontStyle = TMapFontStyles{fsMapItalic, fsMapUnderline};
    style.FontColor = 0x0080FF;
    ASSERT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Fonts WHERE FontName='Liberation Mono'")), 0);
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("MapPickFontForm"))
        .Do([](TForm& form) {
            auto* fonts = Child<QComboBox>(form, "cbFont");
            EXPECT_EQ(fonts->currentText(), QStringLiteral("Liberation Serif"));
            EXPECT_EQ(Child<QLineEdit>(form, "edHeight")->text(), QStringLiteral("18"));
            EXPECT_FALSE(Child<QAbstractButton>(form, "cbBold")->isChecked());
            EXPECT_TRUE(Child<QAbstractButton>(form, "cbItalic")->isChecked());
            EXPECT_TRUE(Child<QAbstractButton>(form, "cbUnderline")->isChecked());
            // Liberation Mono stands a few places up the sorted list, before the Sans faces.
            fonts->setFocus();
            for (int i = 0; i < 4 && fonts->currentText() != QStringLiteral("Liberation Mono"); ++i)
                QTest::keyClick(fonts, Qt::Key_Up);
            EXPECT_EQ(fonts->currentText(), QStringLiteral("Liberation Mono"));
            Tick(form, "cbUnderline");
        })
        .Click(QStringLiteral("btOK"));
    // A label of the layer: the picker works in its layer's map manager.
    TMapObject* label = TMapObject::CreateLabel(Boundaries, 50, 50, 0, QStringLiteral("North"), 0, 10, fuFontFixed);
    ASSERT_TRUE(ShowPickFontDialog(style, mcMGA94, label));
    script.Verify();
    EXPECT_EQ(Manager->GetFontName(style.FontID), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Fonts WHERE FontName='Liberation Mono'")), 1);
    EXPECT_EQ(style.FontStyle, TMapFontStyles{fsMapItalic});
    EXPECT_EQ(style.FontHeight, 18);
    EXPECT_EQ(style.FontColor, 0x0080FFu);
    EXPECT_EQ(style.FontUnits, fuFontMetres);
}
