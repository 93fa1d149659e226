#include "src/Map/Dialogs/MapStyle.h"

#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Map/View/MapGlyphs.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPixmap>
#include <QSpinBox>
#include <QValidator>
#include <algorithm>
#include <cmath>

const int MapSymbolTable[65] = {
    33,  34,  41,  42,  49,  53,  57, 58, 65, 73, 74,  69,  81,  //
    35,  36,  43,  44,  50,  54,  59, 60, 66, 80, 75,  70,  82,  //
    37,  38,  45,  46,  51,  55,  61, 62, 67, 71, 76,  78,  83,  //
    39,  40,  47,  48,  52,  56,  63, 64, 68, 72, 77,  79,  84,  //
    111, 112, 113, 114, 115, 116, 117, 97, 98, 99, 100, 101, 107,
};

namespace {

quint32 StoredColour(const QColor& colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

void Swatch(TPanel* panel, quint32 colour)
{
    panel->SetColor(TColor(colour & 0xFFFFFF));
    panel->SetText(QString());
}

// The colour picker: the desktop's colour chooser inside a form of ours, so that it goes through the
// modal seam like every other dialog.
class TMapColorForm : public TForm {
public:
    TMapColorForm() : TForm(nullptr, QStringLiteral("MapColorForm"))
    {
        SetCaption(QStringLiteral("Colour"));
        MapDialogLook(*this, 540, 420);
        Chooser = new QColorDialog(this);
        Chooser->setObjectName(QStringLiteral("Chooser"));
        Chooser->setWindowFlags(Qt::Widget);
        Chooser->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        Chooser->setGeometry(4, 4, 532, 376);
        Chooser->show();
        MapDialogButton(this, "btOK", QStringLiteral("OK"), 380, 388)->SetModalResult(mrOk);
        MapDialogCancel(this, 461, 388);
        DoCreate();
    }
    QColorDialog* Chooser;
};

// A grid of symbol cells: each cell one symbol of the table drawn in the colour, the chosen cell on
// the highlight colour. Clicks and the arrow keys choose a cell.
class TSymbolGrid : public TPaintBox {
public:
    TSymbolGrid(QWidget* parent, const QString& name, int rows) : TPaintBox(parent, name), FRows(rows)
    {
        setFocusPolicy(Qt::StrongFocus);
        OnPaint = [this](TObject*, QPainter& canvas) { Paint(canvas); };
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
            const int column = x * MapSymbolColumns / std::max(1, width()), row = y * FRows / std::max(1, height());
            if (column >= 0 && column < MapSymbolColumns && row >= 0 && row < FRows)
                SetIndex(column + row * MapSymbolColumns);
            setFocus();
        };
    }
    static constexpr int CellSize = 26;
    int Index() const { return FIndex; }
    void SetIndex(int index)
    {
        FIndex = std::clamp(index, 0, FRows * MapSymbolColumns - 1);
        update();
    }
    // The cell of the first occurrence of the code; the first cell when the table does not hold it.
    void Preselect(int code)
    {
        const auto end = MapSymbolTable + FRows * MapSymbolColumns;
        const auto found = std::find(MapSymbolTable, end, code);
        SetIndex(found == end ? 0 : int(found - MapSymbolTable));
    }
    int Code() const { return MapSymbolTable[FIndex]; }
    quint32 Colour = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1
                       : event->key() == Qt::Key_Up   ? -MapSymbolColumns
                       : event->key() == Qt::Key_Down ? MapSymbolColumns : 0;
        if (step == 0) {
            TPaintBox::keyPressEvent(event);
            return;
        }
        const int next = FIndex + step;
        if (next >= 0 && next < FRows * MapSymbolColumns)
            SetIndex(next);
    }

private:
    void Paint(QPainter& canvas)
    {
        canvas.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < FRows * MapSymbolColumns; ++i) {
            const int left = (i % MapSymbolColumns) * width() / MapSymbolColumns, top = (i / MapSymbolColumns) * height() / FRows;
            const QRect cell(left, top, ((i % MapSymbolColumns) + 1) * width() / MapSymbolColumns - left,
                             ((i / MapSymbolColumns) + 1) * height() / FRows - top);
            const int side = std::min(cell.width(), cell.height()) - 8;
            canvas.fillRect(cell, i == FIndex ? palette().color(QPalette::Highlight) : QColor(Qt::white));
            canvas.setPen(Qt::gray);
            canvas.drawRect(cell.adjusted(0, 0, -1, -1));
            QPainterPath glyph = MapGlyph(MapSymbolFontName, MapSymbolTable[i]);
            QTransform place;
            place.translate(cell.center().x() - side / 2.0, cell.center().y() - side / 2.0);
            place.scale(side, side);
            canvas.fillPath(place.map(glyph), MapColor(Colour));
        }
    }
    int FRows;
    int FIndex = 0;
};

QPixmap PenSample(int penStyle, int width)
{
    QPixmap pixmap(60, 12);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    painter.setPen(QPen(Qt::black, width, styles[std::clamp(penStyle, 0, 5)]));
    painter.drawLine(2, 6, 58, 6);
    return pixmap;
}

// The hatch codes in list order: 33 to 90 without 73.
std::vector<int> HatchCodes()
{
    std::vector<int> codes;
    for (int code = MapHatchFirst; code <= MapHatchLast; ++code)
        if (code != MapHatchMissing)
            codes.push_back(code);
    return codes;
}

bool AskYesCancel(const QString& question)
{
    return MessageDlg(question, mtConfirmation, {mbYes, mbCancel}) == mrYes;
}

void MarkModified(TMapObject* object)
{
    object->SetFlags(object->Flags() + ofModified);
}

// --- The style selector ----------------------------------------------------------------------------

class TMapPickStyleForm : public TForm {
public:
    TMapPickStyleForm(TMapLayer* layer, const TMapObjectStyle& style, int objectType, std::vector<TMapObject*>* selected)
        : TForm(nullptr, QStringLiteral("MapPickStyleForm")), Layer(layer), Working(style), FSelected(selected),
          FCodes(HatchCodes())
    {
        SetCaption(QStringLiteral("Style Selector"));
        const bool lineOnly = objectType == otLine;
        SetHelpContext(lineOnly ? 32202 : 32201);
        MapDialogLook(*this, 470, 300);

        // The fill styles the selector does not offer become character fills.
        if (Working.FillStyle != mfClear && Working.FillStyle != mfText && Working.FillStyle != mfChar &&
            Working.FillStyle != mfTransparentChar)
            Working.FillStyle = mfChar;

        auto* line = new TGroupBox(this, QStringLiteral("gbLine"), QStringLiteral("Line Style"));
        line->SetBounds(8, 8, 220, 106);
        MapDialogLabel(line, "lbPattern", QStringLiteral("Pattern"), 10, 24, 60);
        cbLinePattern = new TComboBox(line, QStringLiteral("cbLinePattern"), csDropDownList);
        cbLinePattern->SetBounds(76, 20, 134, 21);
        MapDialogLabel(line, "lbWidth", QStringLiteral("Width"), 10, 50, 60);
        cbLineWidth = new TComboBox(line, QStringLiteral("cbLineWidth"), csDropDownList);
        cbLineWidth->SetBounds(76, 46, 134, 21);
        for (int i = 0; i < 6; ++i) {
            cbLinePattern->Items().Add(QString());
            cbLinePattern->setItemIcon(i, PenSample(i, 1));
            cbLineWidth->Items().Add(QString::number(i + 1));
            cbLineWidth->setItemIcon(i, PenSample(0, i + 1));
        }
        cbLinePattern->setIconSize(QSize(60, 12));
        cbLineWidth->setIconSize(QSize(60, 12));
        MapDialogLabel(line, "lbLineColour", QStringLiteral("Colour"), 10, 78, 60);
        pnLineColour = new TPanel(line, QStringLiteral("pnLineColour"));
        pnLineColour->SetBounds(76, 74, 100, 21);
        auto* lineColour = new TButton(line, QStringLiteral("btLineColour"), QStringLiteral("..."));
        lineColour->SetBounds(180, 74, 30, 21);

        gbFill = new TGroupBox(this, QStringLiteral("gbFill"), QStringLiteral("Fill Style"));
        gbFill->SetBounds(8, 120, 220, 172);
        gbFill->SetVisible(!lineOnly);
        MapDialogLabel(gbFill, "lbFillPattern", QStringLiteral("Pattern"), 10, 24, 60);
        cbFillPattern = new TComboBox(gbFill, QStringLiteral("cbFillPattern"), csDropDownList);
        cbFillPattern->SetBounds(76, 20, 134, 21);
        cbFillPattern->setIconSize(QSize(60, 14));
        for (size_t i = 0; i < FCodes.size(); ++i) {
            cbFillPattern->Items().Add(QString(QChar(FCodes[i])));
            QPixmap tiles(60, 14);
            tiles.fill(Qt::white);
            QPainter painter(&tiles);
            painter.fillRect(tiles.rect(), QBrush(MapHatchTile(FCodes[i], 14, Qt::black, Qt::white)));
            cbFillPattern->setItemIcon(int(i), tiles);
        }
        lbForeground = MapDialogLabel(gbFill, "lbForeground", QStringLiteral("Foreground"), 10, 50, 62);
        pnForeground = new TPanel(gbFill, QStringLiteral("pnForeground"));
        pnForeground->SetBounds(76, 46, 100, 21);
        btForeground = new TButton(gbFill, QStringLiteral("btForeground"), QStringLiteral("..."));
        btForeground->SetBounds(180, 46, 30, 21);
        lbBackground = MapDialogLabel(gbFill, "lbBackground", QStringLiteral("Background"), 10, 76, 62);
        pnBackground = new TPanel(gbFill, QStringLiteral("pnBackground"));
        pnBackground->SetBounds(76, 72, 100, 21);
        btBackground = new TButton(gbFill, QStringLiteral("btBackground"), QStringLiteral("..."));
        btBackground->SetBounds(180, 72, 30, 21);
        cbTransparent = new TCheckBox(gbFill, QStringLiteral("cbTransparent"), QStringLiteral("Transparent"));
        cbTransparent->SetBounds(10, 100, 96, 17);
        cbNotFilled = new TCheckBox(gbFill, QStringLiteral("cbNotFilled"), QStringLiteral("Not Filled"));
        cbNotFilled->SetBounds(112, 100, 98, 17);
        lbSize = MapDialogLabel(gbFill, "lbSize", QStringLiteral("Style Size"), 10, 126, 62);
        edSize = new TEdit(gbFill, QStringLiteral("edSize"));
        edSize->SetBounds(76, 122, 50, 21);
        btSolid = new TButton(gbFill, QStringLiteral("btSolid"), QStringLiteral("Solid Fill"));
        btSolid->SetBounds(132, 120, 78, 25);

        auto* sample = new TGroupBox(this, QStringLiteral("gbSample"), QStringLiteral("Sample"));
        sample->SetBounds(236, 8, 226, 160);
        pbSample = new TPaintBox(sample, QStringLiteral("pbSample"));
        pbSample->SetBounds(8, 18, 210, 134);
        pbSample->OnPaint = [this, objectType](TObject*, QPainter& canvas) {
            DrawStyle(canvas, QRect(0, 0, pbSample->Width(), pbSample->Height()), Working, objectType == otLine ? otLine : otPolygon);
        };

        btLayer = MapDialogButton(this, "btLayer", QStringLiteral("Apply to Entire Layer"), 236, 176, 226);
        btLayer->SetVisible(layer != nullptr);
        btSelected = MapDialogButton(this, "btSelected", QStringLiteral("Apply to Selected Objects"), 236, 206, 226);
        btSelected->SetVisible(selected && selected->size() > 1);
        auto* help = MapDialogButton(this, "btHelp", QStringLiteral("Help"), 236, 267);
        help->SetVisible(false);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 306, 267);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 387, 267);

        // The controls start at the style.
        cbLinePattern->SetItemIndex(std::min<int>(Working.LineStyle, 5));
        cbLineWidth->SetItemIndex(std::min<int>(Working.LineWidth, 5));
        LineColour = Working.LineColor;
        Foreground = Working.FontColor;
        Background = Working.FillColor;
        const auto hatch = std::find(FCodes.begin(), FCodes.end(), int(uchar(Working.FillChar)));
        cbFillPattern->SetItemIndex(hatch == FCodes.end() ? 0 : int(hatch - FCodes.begin()));
        cbTransparent->SetChecked(Working.FillStyle == mfTransparentChar);
        cbNotFilled->SetChecked(Working.FillChar == ' ' || Working.FillChar == 0 || Working.FillStyle == mfClear);
        edSize->SetText(QString::number(Working.FontHeight));
        FLoading = false;
        ShowFillControls();
        ShowColours();

        cbLinePattern->OnChange = [this](TObject*) { ApplyLine(); };
        cbLineWidth->OnChange = [this](TObject*) { ApplyLine(); };
        lineColour->OnClick = [this](TObject*) {
            if (ShowMapColorDlg(LineColour))
                ApplyLine();
        };
        cbFillPattern->OnChange = [this](TObject*) { ApplyFill(); };
        edSize->OnChange = [this](TObject*) { ApplyFill(); };
        btForeground->OnClick = [this](TObject*) {
            if (ShowMapColorDlg(Foreground))
                ApplyFill();
        };
        btBackground->OnClick = [this](TObject*) {
            if (ShowMapColorDlg(Background))
                ApplyFill();
        };
        cbTransparent->OnClick = [this](TObject*) {
            ShowFillControls();
            ApplyFill();
        };
        cbNotFilled->OnClick = [this](TObject*) {
            ShowFillControls();
            ApplyFill();
        };
        btSolid->OnClick = [this](TObject*) {
            FLoading = true;
            cbNotFilled->SetChecked(false);
            cbTransparent->SetChecked(false);
            cbFillPattern->SetItemIndex(0);
            FLoading = false;
            ShowFillControls();
            ApplyFill();
        };
        btLayer->OnClick = [this](TObject*) { ApplyToLayer(); };
        btSelected->OnClick = [this](TObject*) { ApplyToSelected(); };
        DoCreate();
    }

    TMapLayer* Layer;
    TMapObjectStyle Working;
    int Count = 0;
    quint32 LineColour = 0, Foreground = 0, Background = 0;
    TComboBox *cbLinePattern, *cbLineWidth, *cbFillPattern;
    TPanel *pnLineColour, *pnForeground, *pnBackground;
    TGroupBox* gbFill;
    TLabel *lbForeground, *lbBackground, *lbSize;
    TButton *btForeground, *btBackground, *btSolid, *btLayer, *btSelected;
    TCheckBox *cbTransparent, *cbNotFilled;
    TEdit* edSize;
    TPaintBox* pbSample;

private:
    void ShowFillControls()
    {
        const bool filled = !cbNotFilled->Checked();
        for (TControl* control : std::initializer_list<TControl*>{cbFillPattern, lbForeground, pnForeground, btForeground, cbTransparent,
                                                                  lbSize, edSize, btSolid})
            control->SetVisible(filled);
        for (TControl* control : std::initializer_list<TControl*>{lbBackground, pnBackground, btBackground})
            control->SetVisible(filled && !cbTransparent->Checked());
    }
    void ShowColours()
    {
        Swatch(pnLineColour, LineColour);
        Swatch(pnForeground, Foreground);
        Swatch(pnBackground, Background);
        pbSample->update();
    }
    void AssignLineStyle(TMapObjectStyle& style) const
    {
        style.LineWidth = quint16(std::max(0, cbLineWidth->ItemIndex()));
        style.LineStyle = quint8(std::max(0, cbLinePattern->ItemIndex()));
        style.LineColor = LineColour;
    }
    void AssignPolyStyle(TMapObjectStyle& style) const
    {
        AssignLineStyle(style);
        style.FontID = Manager()->GetFontID(MapHatchFontName);
        style.FontHeight = StrToInt(edSize->Text());
        style.FontUnits = fuFontFixed;
        style.FontColor = Foreground;
        style.FillStyle = cbTransparent->Checked() ? mfTransparentChar : mfChar;
        style.FillChar = cbNotFilled->Checked() ? ' ' : char(FCodes[size_t(std::max(0, cbFillPattern->ItemIndex()))]);
        style.FillColor = Background;
    }
    TMapManager* Manager() const { return Layer ? Layer->Manager() : MapManager; }
    void ApplyLine()
    {
        if (FLoading)
            return;
        AssignLineStyle(Working);
        ShowColours();
    }
    void ApplyFill()
    {
        if (FLoading)
            return;
        AssignPolyStyle(Working);
        ShowColours();
    }
    // Line settings to every object with line capabilities, fill settings to every object with a
    // character fill and to circles: an object may count twice.
    void ApplyTo(const std::vector<TMapObject*>& objects)
    {
        for (TMapObject* object : objects) {
            const TEditCaps caps = object->GetEditCaps();
            if (caps.Contains(ecLineStyle) || caps.Contains(ecLineColor) || caps.Contains(ecLineWidth)) {
                TMapObjectStyle style = object->Style();
                AssignLineStyle(style);
                object->SetStyle(style);
                MarkModified(object);
                ++Count;
            }
            if (caps.Contains(ecFontFill) || object->ObjectType() == otCircle) {
                TMapObjectStyle style = object->Style();
                AssignPolyStyle(style);
                object->SetStyle(style);
                MarkModified(object);
                ++Count;
            }
        }
        InvalidateAllMapViews();
    }
    void ApplyToLayer()
    {
        if (!AskYesCancel(QStringLiteral("Apply current style to all objects on \"") + Layer->Description() + QStringLiteral("\"?")))
            return;
        Count = 0;
        Layer->ForceLoad();
        std::vector<TMapObject*> objects;
        for (int i = 0; i < Layer->Objects.Count(); ++i)
            objects.push_back(Layer->Objects.GetObject(i));
        ApplyTo(objects);
    }
    void ApplyToSelected()
    {
        if (!AskYesCancel(QStringLiteral("Apply current style to all selected objects?")))
            return;
        ApplyTo(*FSelected);
    }
    std::vector<TMapObject*>* FSelected;
    std::vector<int> FCodes;
    bool FLoading = true;
};

// --- The font picker -------------------------------------------------------------------------------

const QStringList& UnitNames()
{
    static const QStringList names{QStringLiteral("points"), QStringLiteral("millimetres"), QStringLiteral("centimetres"),
                                   QStringLiteral("metres"), QStringLiteral("kilometres")};
    return names;
}

// The units list's position of a style's units (points for any other).
int UnitsPosition(TMapFontUnits units, int listed)
{
    return units >= fuFontMillimetres && int(units) < listed ? int(units) : 0;
}

class TMapPickFontForm : public TForm {
public:
    TMapPickFontForm(const TMapObjectStyle& style, TMapCoordSystem system, TMapObject* object)
        : TForm(nullptr, QStringLiteral("MapPickFontForm")), Working(style), FObject(object)
    {
        SetCaption(QStringLiteral("Font Picker"));
        SetHelpContext(32203);
        MapDialogLook(*this, 420, 300);
        TMapManager* manager = object && object->Layer() ? object->Layer()->Manager() : MapManager;
        // The controls show the style's font.
        std::unique_ptr<TFont> font;
        AssignStyleToFont(style, font, manager);
        MapDialogLabel(this, "lbFont", QStringLiteral("Font:"), 8, 12, 60);
        cbFont = new TComboBox(this, QStringLiteral("cbFont"), csDropDownList);
        cbFont->SetBounds(72, 8, 200, 21);
        QStringList families = QFontDatabase::families();
        families.sort(Qt::CaseInsensitive);
        for (const QString& family : families)
            cbFont->Items().Add(family);
        const QString current = font->Name;
        int fontIndex = 0;
        for (int i = 0; i < families.size(); ++i)
            if (families[i].compare(current, Qt::CaseInsensitive) == 0) {
                fontIndex = i;
                break;
            }
        if (!families.isEmpty())
            cbFont->SetItemIndex(fontIndex);
        MapDialogLabel(this, "lbHeight", QStringLiteral("Height :"), 8, 42, 60);
        edHeight = new TEdit(this, QStringLiteral("edHeight"));
        edHeight->setValidator(new QIntValidator(1, 1000, edHeight));
        edHeight->SetBounds(72, 38, 60, 21);
        edHeight->SetText(QString::number(font->Size));
        cbUnits = new TComboBox(this, QStringLiteral("cbUnits"), csDropDownList);
        cbUnits->SetBounds(140, 38, 132, 21);
        // Paper is measured in points, millimetres and centimetres only.
        const int listed = system == mcLoMetric ? 3 : 5;
        for (int i = 0; i < listed; ++i)
            cbUnits->Items().Add(UnitNames()[i]);
        cbUnits->SetItemIndex(UnitsPosition(style.FontUnits, listed));
        MapDialogLabel(this, "lbRotation", QStringLiteral("Rotation:"), 8, 72, 60);
        seRotation = new QSpinBox(this);
        seRotation->setObjectName(QStringLiteral("seRotation"));
        seRotation->setRange(-180, 180);
        seRotation->setSingleStep(15);
        seRotation->setGeometry(72, 68, 60, 21);
        seRotation->setValue(style.FontEscapement / 10);
        cbBold = new TCheckBox(this, QStringLiteral("cbBold"), QStringLiteral("Bold"));
        cbBold->SetBounds(8, 100, 80, 17);
        cbBold->SetChecked(font->Style & fsBold);
        cbItalic = new TCheckBox(this, QStringLiteral("cbItalic"), QStringLiteral("Italic"));
        cbItalic->SetBounds(92, 100, 80, 17);
        cbItalic->SetChecked(font->Style & fsItalic);
        cbUnderline = new TCheckBox(this, QStringLiteral("cbUnderline"), QStringLiteral("Underline"));
        cbUnderline->SetBounds(176, 100, 96, 17);
        cbUnderline->SetChecked(font->Style & fsUnderline);
        pnColour = new TPanel(this, QStringLiteral("pnColour"));
        pnColour->SetBounds(8, 126, 100, 21);
        Colour = quint32(font->Color);
        Swatch(pnColour, Colour);
        auto* colour = MapDialogButton(this, "btColour", QStringLiteral("Colour..."), 116, 124);
        colour->OnClick = [this](TObject*) {
            if (ShowMapColorDlg(Colour))
                Swatch(pnColour, Colour);
        };
        const bool onLayer = object && object->Layer();
        cbLayer = new TCheckBox(this, QStringLiteral("cbLayer"), QStringLiteral("Apply to entire layer"));
        cbLayer->SetBounds(8, 158, 260, 17);
        cbLayer->SetEnabled(onLayer);
        cbSameSize = new TCheckBox(this, QStringLiteral("cbSameSize"), QStringLiteral("..only apply to text of same size"));
        cbSameSize->SetBounds(24, 178, 260, 17);
        cbSameSize->SetEnabled(onLayer);
        auto* tip = new TLabel(this, QStringLiteral("lbTip"));
        tip->SetWordWrap(true);
        tip->SetCaption(QStringLiteral("Tip:  If you choose 'Points' as the font size, then it will stay the same size on the map, regardless "
                                       "of Zoom.   Other sizes are enlarged/reduced according to the magnification level when viewed."));
        tip->SetBounds(8, 202, 404, 56);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 256, 268);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) {
            if (cbLayer->Checked() && !ApplyToLayer())
                return;
            if (cbFont->Items().Count() > 0)
                GetFontStyle();
            SetModalResult(mrOk);
        };
        MapDialogCancel(this, 337, 268);
        FManager = manager;
        DoCreate();
    }
    TMapObjectStyle Working;
    int Count = 0;
    quint32 Colour = 0;
    TComboBox *cbFont, *cbUnits;
    TEdit* edHeight;
    QSpinBox* seRotation;
    TCheckBox *cbBold, *cbItalic, *cbUnderline, *cbLayer, *cbSameSize;
    TPanel* pnColour;

    // The controls' font into the working style, with the units and the rotation.
    void GetFontStyle()
    {
        TFont font;
        font.Name = cbFont->Text();
        font.Size = edHeight->Text().toInt();
        font.Color = TColor(Colour);
        font.Style = (cbBold->Checked() ? fsBold : 0) | (cbItalic->Checked() ? fsItalic : 0) | (cbUnderline->Checked() ? fsUnderline : 0);
        AssignFontToStyle(font, Working, FManager);
        Working.FontUnits = TMapFontUnits(std::max(0, cbUnits->ItemIndex()));
        Working.FontEscapement = seRotation->value() * 10;
    }

private:
    // The labels and notes of the object's layer get the font (only those of the object's size when
    // asked); false when the question was cancelled.
    bool ApplyToLayer()
    {
        TMapLayer* layer = FObject->Layer();
        if (!AskYesCancel(QStringLiteral("Apply this font style to all labels on \"%1\"").arg(layer->Description()) + QStringLiteral("?")))
            return false;
        const int height = FObject->Style().FontHeight;
        const TMapFontUnits units = FObject->Style().FontUnits;
        GetFontStyle();
        layer->ForceLoad();
        for (int i = 0; i < layer->Objects.Count(); ++i) {
            TMapObject* object = layer->Objects.GetObject(i);
            if (object->ObjectType() != otLabel && object->ObjectType() != otNote)
                continue;
            if (cbSameSize->Checked() && (object->Style().FontHeight != height || object->Style().FontUnits != units))
                continue;
            TMapObjectStyle style = object->Style();
            style.FontID = Working.FontID;
            style.FontHeight = Working.FontHeight;
            style.FontUnits = Working.FontUnits;
            style.FontColor = Working.FontColor;
            style.FontEscapement = Working.FontEscapement;
            style.FontOrientation = Working.FontOrientation;
            style.FontStyle = Working.FontStyle;
            object->SetStyle(style);
            MarkModified(object);
            ++Count;
        }
        if (Count > 0)
            InvalidateMapViewsByObject(FObject);
        return true;
    }
    TMapObject* FObject;
    TMapManager* FManager = nullptr;
};

// --- The symbol pickers ----------------------------------------------------------------------------

class TMapPickSymbolForm : public TForm {
public:
    TMapPickSymbolForm(TMapObject* symbol, TMapCoordSystem system)
        : TForm(nullptr, QStringLiteral("MapPickSymbolForm")), FSymbol(symbol), FSystem(system)
    {
        SetCaption(QStringLiteral("Choose Symbol"));
        SetHelpContext(32204);
        MapDialogLook(*this, 356, 360);
        const TMapObjectStyle& style = symbol->Style();
        grSymbols = new TSymbolGrid(this, QStringLiteral("grSymbols"), 5);
        grSymbols->SetBounds(8, 8, MapSymbolColumns * TSymbolGrid::CellSize, 5 * TSymbolGrid::CellSize);
        grSymbols->Colour = style.FontColor;
        grSymbols->Preselect(uchar(style.FillChar));
        Colour = style.FontColor;
        auto* colour = MapDialogButton(this, "btColour", QStringLiteral("Colour..."), 8, 142);
        colour->OnClick = [this](TObject*) {
            if (ShowMapColorDlg(Colour)) {
                grSymbols->Colour = Colour;
                grSymbols->update();
            }
        };
        MapDialogLabel(this, "lbHeight", QStringLiteral("Height :"), 8, 178, 50);
        edHeight = new TEdit(this, QStringLiteral("edHeight"));
        edHeight->setValidator(new QIntValidator(1, 1000, edHeight));
        edHeight->SetBounds(62, 174, 60, 21);
        edHeight->SetText(QString::number(style.FontHeight));
        cbUnits = new TComboBox(this, QStringLiteral("cbUnits"), csDropDownList);
        cbUnits->SetBounds(128, 174, 120, 21);
        for (const QString& name : UnitNames())
            cbUnits->Items().Add(name);
        cbUnits->SetItemIndex(UnitsPosition(style.FontUnits, 5));
        auto* note = new TLabel(this, QStringLiteral("lbNote"));
        note->SetWordWrap(true);
        note->SetCaption(QStringLiteral("If you choose 'Points' as the height, then it will stay the same size on the map, regardless of "
                                        "Zoom.   Other sizes are enlarged/reduced according to the magnification level when viewed."));
        note->SetBounds(8, 200, 340, 42);

        // The symbol's label, when its ExtraID names one.
        FLabel = symbol->ExtraID != 0 && symbol->Layer() ? symbol->Layer()->FindObjectID(symbol->ExtraID) : nullptr;
        if (FLabel && FLabel->ObjectType() != otLabel)
            throw EMapError(QStringLiteral("Label Text is not a Label!"));
        if (FLabel)
            LabelStyle = FLabel->Style();
        else {
            InitStyle(LabelStyle, symbol->Layer() ? symbol->Layer()->Manager() : nullptr);
            LabelStyle.FontUnits = style.FontUnits;
            LabelStyle.FontHeight = style.FontHeight;
        }
        const bool onLayer = symbol->Layer() != nullptr;
        auto* textLabel = MapDialogLabel(this, "lbText", QStringLiteral("Symbol Text:"), 8, 250, 80);
        edText = new TEdit(this, QStringLiteral("edText"));
        edText->SetBounds(92, 246, 176, 21);
        edText->SetText(FLabel ? FLabel->GetText() : QString());
        auto* font = MapDialogButton(this, "btFont", QStringLiteral("Font..."), 274, 244);
        font->OnClick = [this](TObject*) { ShowPickFontDialog(LabelStyle, FSystem, nullptr); };
        cbLayerSize = new TCheckBox(this, QStringLiteral("cbLayerSize"), QStringLiteral("Apply symbol size only to entire layer"));
        cbLayerSize->SetBounds(8, 276, 340, 17);
        cbLayerAll = new TCheckBox(this, QStringLiteral("cbLayerAll"), QStringLiteral("Apply all attributes to entire layer"));
        cbLayerAll->SetBounds(8, 296, 340, 17);
        for (TControl* control : std::initializer_list<TControl*>{textLabel, edText, font, cbLayerSize, cbLayerAll})
            control->SetVisible(onLayer);
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 328);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 192, 328);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 273, 328);
        SetActiveControl(grSymbols);
        DoCreate();
    }

    // What OK stores: the symbol, the symbols of its layer when asked, and its label.
    int Store()
    {
        TMapManager* manager = FSymbol->Layer() ? FSymbol->Layer()->Manager() : MapManager;
        const int fontID = manager ? manager->GetFontID(MapSymbolFontName) : 0;
        const int height = edHeight->Text().toInt();
        const auto units = TMapFontUnits(std::max(0, cbUnits->ItemIndex()));
        const char code = char(grSymbols->Code());
        TMapObjectStyle style = FSymbol->Style();
        style.FillChar = code;
        style.FontUnits = units;
        style.FontID = fontID;
        style.FontHeight = height;
        style.FontColor = Colour;
        FSymbol->SetStyle(style);
        MarkModified(FSymbol);
        int count = 1;
        TMapLayer* layer = FSymbol->Layer();
        if (layer && (cbLayerSize->Checked() || cbLayerAll->Checked())) {
            layer->ForceLoad();
            for (int i = 0; i < layer->Objects.Count(); ++i) {
                TMapObject* object = layer->Objects.GetObject(i);
                if (object->ObjectType() != otSymbol)
                    continue;
                TMapObjectStyle other = object->Style();
                other.FontID = fontID;
                other.FontHeight = height;
                if (cbLayerSize->Checked())
                    other.FontUnits = units;
                if (cbLayerAll->Checked()) {
                    other.FontColor = Colour;
                    other.FillChar = code;
                }
                object->SetStyle(other);
                MarkModified(object);
                ++count;
            }
        }
        if (!layer)
            return count;
        const QString text = edText->Text();
        if (FLabel) {
            if (text.isEmpty()) {
                // An emptied text removes the label.
                FLabel->DeleteObject();
                FSymbol->ExtraID = 0;
            } else {
                if (auto* point = dynamic_cast<TMapPointText*>(FLabel->Point(0)))
                    point->SetText(text);
                FLabel->SetStyle(LabelStyle);
                MarkModified(FLabel);
            }
        } else if (!text.isEmpty() && FSymbol->PointCount() > 0) {
            // A new label just below the symbol.
            const TMapPoint* at = FSymbol->Point(0);
            const double below = GetFontHeight(FSymbol->Style(), FSystem);
            auto* label = new TMapObject(layer, otLabel);
            label->SetStyle(LabelStyle);
            new TMapPointText(label, at->GetX(), at->GetY() - below, at->GetZ(), text);
            label->UpdateBounds();
            label->ExtraID = FSymbol->GetID();
            MarkModified(label);
            FSymbol->ExtraID = label->GetID();
        }
        return count;
    }

    TSymbolGrid* grSymbols;
    TEdit *edHeight, *edText;
    TComboBox* cbUnits;
    TCheckBox *cbLayerSize, *cbLayerAll;
    quint32 Colour = 0;
    TMapObjectStyle LabelStyle;

private:
    TMapObject* FSymbol;
    TMapObject* FLabel = nullptr;
    TMapCoordSystem FSystem;
};

class TMapPickSymbolForm2 : public TForm {
public:
    explicit TMapPickSymbolForm2(int code, quint32 colour) : TForm(nullptr, QStringLiteral("MapPickSymbolForm2")), Colour(colour)
    {
        SetCaption(QStringLiteral("Choose Symbol"));
        SetHelpContext(32204);
        MapDialogLook(*this, 356, 150);
        grSymbols = new TSymbolGrid(this, QStringLiteral("grSymbols"), 4);
        grSymbols->SetBounds(8, 8, MapSymbolColumns * TSymbolGrid::CellSize, 4 * TSymbolGrid::CellSize);
        grSymbols->Colour = colour;
        grSymbols->Preselect(code);
        auto* button = MapDialogButton(this, "btColour", QStringLiteral("Colour..."), 8, 118);
        button->OnClick = [this](TObject*) {
            if (ShowMapColorDlg(Colour)) {
                grSymbols->Colour = Colour;
                grSymbols->update();
            }
        };
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 89, 118)->SetVisible(false);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 192, 118);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 273, 118);
        SetActiveControl(grSymbols);
        DoCreate();
    }
    TSymbolGrid* grSymbols;
    quint32 Colour;
};

// --- Point style and transparency -------------------------------------------------------------------

class TMapPickPointStyleForm : public TForm {
public:
    explicit TMapPickPointStyleForm(TMapObject* point) : TForm(nullptr, QStringLiteral("MapPickPointStyleForm")), Working(point->Style())
    {
        SetCaption(QStringLiteral("Point Style"));
        SetHelpContext(32801);
        MapDialogLook(*this, 300, 160);
        MapDialogLabel(this, "lbLine", QStringLiteral("Line Colour"), 8, 14, 70);
        pnLine = new TPanel(this, QStringLiteral("pnLine"));
        pnLine->SetBounds(84, 10, 80, 21);
        auto* line = new TButton(this, QStringLiteral("btLine"), QStringLiteral("..."));
        line->SetBounds(168, 10, 30, 21);
        MapDialogLabel(this, "lbFill", QStringLiteral("Fill Colour"), 8, 42, 70);
        pnFill = new TPanel(this, QStringLiteral("pnFill"));
        pnFill->SetBounds(84, 38, 80, 21);
        auto* fill = new TButton(this, QStringLiteral("btFill"), QStringLiteral("..."));
        fill->SetBounds(168, 38, 30, 21);
        cbTransparent = new TCheckBox(this, QStringLiteral("cbTransparent"), QStringLiteral("Transparent"));
        cbTransparent->SetBounds(8, 68, 120, 17);
        cbTransparent->SetChecked(Working.FillStyle == mfClear || Working.FillStyle == mfTransparentChar);
        pbExample = new TPaintBox(this, QStringLiteral("pbExample"));
        pbExample->SetBounds(216, 10, 76, 76);
        pbExample->OnPaint = [this](TObject*, QPainter& canvas) { DrawPointStyle(canvas, QRect(0, 0, 76, 76), Working); };
        btLayer = MapDialogButton(this, "btLayer", QStringLiteral("Apply to Entire Layer"), 8, 96, 160);
        btLayer->SetVisible(point->Layer() != nullptr);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 136, 128);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 217, 128);
        Refresh();
        line->OnClick = [this](TObject*) {
            if (ShowMapColorDlg(Working.LineColor))
                Refresh();
        };
        fill->OnClick = [this](TObject*) {
            if (ShowMapColorDlg(Working.FillColor))
                Refresh();
        };
        cbTransparent->OnClick = [this](TObject*) { Refresh(); };
        btLayer->OnClick = [this, point](TObject*) { ApplyToLayer(point->Layer()); };
        DoCreate();
    }
    TMapObjectStyle Working;
    TPanel *pnLine, *pnFill;
    TCheckBox* cbTransparent;
    TPaintBox* pbExample;
    TButton* btLayer;

private:
    void Refresh()
    {
        Working.FillStyle = cbTransparent->Checked() ? mfTransparentChar : mfSolid;
        Swatch(pnLine, Working.LineColor);
        Swatch(pnFill, Working.FillColor);
        pbExample->update();
    }
    void ApplyToLayer(TMapLayer* layer)
    {
        if (!AskYesCancel(QStringLiteral("Apply current style to all points on \"%1\"").arg(layer->Description()) + QStringLiteral("?")))
            return;
        layer->ForceLoad();
        int count = 0;
        for (int i = 0; i < layer->Objects.Count(); ++i) {
            TMapObject* object = layer->Objects.GetObject(i);
            if (object->ObjectType() != otPoint)
                continue;
            object->SetStyle(Working);
            MarkModified(object);
            ++count;
        }
        InvalidateAllMapViews();
        MessageDlg(QStringLiteral("%1 points updated").arg(count), mtInformation, mbOK);
    }
};

class TMapPickTransForm : public TForm {
public:
    explicit TMapPickTransForm(quint32 colour) : TForm(nullptr, QStringLiteral("MapPickTransForm")), Colour(colour)
    {
        SetCaption(QStringLiteral("Transparency"));
        SetHelpContext(34606);
        MapDialogLook(*this, 260, 96);
        auto* header = new TPanel(this, QStringLiteral("pnHeader"), QStringLiteral("Transparent Colour Selected"));
        header->SetBounds(8, 8, 244, 22);
        MapDialogLabel(this, "lbColour", QStringLiteral("Colour:"), 8, 42, 50);
        pnColour = new TPanel(this, QStringLiteral("pnColour"));
        pnColour->SetBounds(62, 38, 100, 21);
        Swatch(pnColour, Colour);
        auto* pick = new TButton(this, QStringLiteral("btColour"), QStringLiteral("..."));
        pick->SetBounds(166, 38, 30, 21);
        pick->OnClick = [this](TObject*) {
            if (ShowMapColorDlg(Colour))
                Swatch(pnColour, Colour);
        };
        pnColour->OnMouseDown = [pick](TObject*, TMouseButton, TShiftState, int, int) { pick->Click(); };
        MapDialogButton(this, "btTransparent", QStringLiteral("Transparent"), 8, 66, 78)->SetModalResult(mrYes);
        MapDialogButton(this, "btOpaque", QStringLiteral("Opaque"), 91, 66, 78)->SetModalResult(mrNo);
        MapDialogCancel(this, 174, 66, 78);
        DoCreate();
    }
    quint32 Colour;
    TPanel* pnColour;
};

} // namespace

// --- The routines ------------------------------------------------------------------------------------

bool ShowMapColorDlg(quint32& colour)
{
    TMapColorForm form;
    form.Chooser->setCurrentColor(MapColor(colour));
    if (form.ShowModal() != mrOk)
        return false;
    colour = StoredColour(form.Chooser->currentColor());
    return true;
}

int EditObjectStyle(TMapObject* object, TMapCoordSystem system, std::vector<TMapObject*>* selected)
{
    int type = object->ObjectType();
    if (type == otInnerPolygon || type == otOuterPolygon)
        type = otPolygon;
    const TEditCaps caps = object->GetEditCaps();
    if (caps.Contains(ecHasText)) {
        TMapObjectStyle style = object->Style();
        if (!ShowPickFontDialog(style, system, object))
            return 0;
        object->SetStyle(style);
        MarkModified(object);
        return 1;
    }
    if (type == otSymbol)
        return ShowPickSymbolDlg(object, system);
    if (type == otPoint) {
        if (!ShowPointStyleDlg(object))
            return 0;
        MarkModified(object);
        return 1;
    }
    if (!caps.Contains(ecLineStyle) && !caps.Contains(ecLineColor) && !caps.Contains(ecLineWidth) && !caps.Contains(ecFillStyle) &&
        !caps.Contains(ecFillColor))
        throw EMapError(QStringLiteral("No style settings available for selected object type..."));
    TMapObjectStyle style = object->Style();
    const int count = ShowStyleDlg(object->Layer(), style, type, selected);
    object->SetStyle(style);
    if (count > 0)
        MarkModified(object);
    return count;
}

int EditStyle(TMapObjectStyle& style, int objectType, TMapCoordSystem system, std::vector<TMapObject*>* selected)
{
    std::unique_ptr<TMapObject> object(TMapObject::CreateOfType(objectType));
    object->SetStyleDirect(style);
    const int count = EditObjectStyle(object.get(), system, selected);
    if (count > 0)
        style = object->Style();
    return count;
}

int ShowStyleDlg(TMapLayer* layer, TMapObjectStyle& style, int objectType, std::vector<TMapObject*>* selected)
{
    TMapPickStyleForm form(layer, style, objectType, selected);
    // The fill style is normalised whatever the answer.
    style.FillStyle = form.Working.FillStyle;
    if (form.ShowModal() != mrOk)
        return form.Count;
    style = form.Working;
    return std::max(form.Count, 1);
}

bool ShowPickFontDialog(TMapObjectStyle& style, TMapCoordSystem system, TMapObject* object, TMapFontOptions /*options*/)
{
    TMapPickFontForm form(style, system, object);
    if (form.ShowModal() != mrOk)
        return form.Count > 0;
    style = form.Working;
    return true;
}

int ShowPickSymbolDlg(TMapObject* symbol, TMapCoordSystem system)
{
    TMapPickSymbolForm form(symbol, system);
    if (form.ShowModal() != mrOk)
        return 0;
    return form.Store();
}

bool ShowPickOnlySymbolDlg(QString& symbol, quint32& colour)
{
    TMapPickSymbolForm2 form(symbol.isEmpty() ? 0 : symbol.at(0).unicode(), colour);
    if (form.ShowModal() != mrOk)
        return false;
    symbol = QString(QChar(form.grSymbols->Code()));
    colour = form.Colour;
    return true;
}

bool ShowPointStyleDlg(TMapObject* point)
{
    TMapPickPointStyleForm form(point);
    if (form.ShowModal() != mrOk)
        return false;
    point->SetStyle(form.Working);
    MarkModified(point);
    return true;
}

bool ShowTransparencyDlg(quint32& colour, bool& transparent)
{
    TMapPickTransForm form(colour);
    const TModalResult result = form.ShowModal();
    if (result != mrYes && result != mrNo)
        return false;
    colour = form.Colour;
    transparent = result == mrYes;
    return true;
}

// --- Samples -------------------------------------------------------------------------------------------

void DrawStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style, int objectType)
{
    canvas.fillRect(rect, Qt::white);
    switch (objectType) {
    case otPolygon:
    case otCircle:
    case otRectangle:
    case otInnerPolygon:
    case otOuterPolygon:
        DrawFillStyle(canvas, rect, style);
        break;
    case otLine:
        DrawLineStyle(canvas, rect, style);
        break;
    case otPoint:
        DrawPointStyle(canvas, rect, style);
        break;
    case otSymbol:
        DrawSymbolStyle(canvas, rect, style);
        break;
    case otLabel:
        DrawFontStyle(canvas, rect, style);
        break;
    default:
        DrawNoStyle(canvas, rect);
    }
}

void SetupCanvasViaStyle(QPainter& canvas, const TMapObjectStyle& style)
{
    static const Qt::PenStyle pens[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    QPen pen(MapColor(style.LineColor), std::max<int>(1, style.LineWidth), pens[std::min<int>(style.LineStyle, 5)]);
    canvas.setPen(pen);
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The first eight fill styles are the eight brush styles.
    static const Qt::BrushStyle brushes[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                             Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    canvas.setBrush(QBrush(MapColor(style.FillColor), style.FillStyle < 8 ? brushes[style.FillStyle] : Qt::SolidPattern));
    TMapManager* manager = MapManager;
    QFont font(manager ? manager->GetFontName(style.FontID) : QString());
    font.setBold(style.FontStyle.Contains(fsMapBold));
    font.setItalic(style.FontStyle.Contains(fsMapItalic));
    font.setUnderline(style.FontStyle.Contains(fsMapUnderline));
    font.setStrikeOut(style.FontStyle.Contains(fsMapStrikeOut));
    font.setPixelSize(12);
    canvas.setFont(font);
    canvas.setBackgroundMode(Qt::TransparentMode);
}

void DrawNoStyle(QPainter& canvas, const QRect& rect)
{
    const QRect clip = canvas.hasClipping() ? canvas.clipBoundingRect().toRect() : rect;
    canvas.setPen(Qt::black);
    canvas.drawLine(clip.topLeft(), clip.bottomRight());
    canvas.drawLine(clip.topRight(), clip.bottomLeft());
}

void DrawFillStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style)
{
    if (style.FillStyle == mfClear || style.FillStyle == mfText || style.FillStyle == mfChar || style.FillStyle == mfTransparentChar ||
        style.FillChar == ' ') {
        DrawMapRect(canvas, rect, style, nullptr, mcLoMetric, 1);
        return;
    }
    SetupCanvasViaStyle(canvas, style);
    canvas.drawRect(rect.adjusted(3, 3, -3, -3));
}

void DrawLineStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style)
{
    SetupCanvasViaStyle(canvas, style);
    const QRect inner = rect.adjusted(5, 0, -5, 0);
    canvas.drawLine(inner.left(), int(rect.top() + (rect.top() + rect.bottom()) / 1.6), inner.right(),
                    int(rect.top() + (rect.top() + rect.bottom()) / 2.4));
}

void DrawPointStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style)
{
    const QPoint c = rect.center();
    SetupCanvasViaStyle(canvas, style);
    canvas.drawLine(c.x() - 6, c.y(), c.x() + 7, c.y());
    canvas.drawLine(c.x(), c.y() - 6, c.x(), c.y() + 7);
    canvas.setBrush(style.FillStyle == mfTransparentChar ? QBrush(Qt::NoBrush) : QBrush(MapColor(style.FillColor)));
    canvas.drawEllipse(QRect(QPoint(c.x() - 4, c.y() - 4), QPoint(c.x() + 5, c.y() + 5)));
}

void DrawSymbolStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style)
{
    SetupCanvasViaStyle(canvas, style);
    const QPainterPath glyph = MapGlyph(MapSymbolFontName, uchar(style.FillChar));
    QTransform place;
    place.translate(rect.center().x() - 12.5, rect.center().y() - 12.5);
    place.scale(25, 25);
    canvas.fillPath(place.map(glyph), MapColor(style.FontColor));
}

QString FontStyleText(const TMapObjectStyle& style, const QString& fontName)
{
    static const char* const units[] = {" points", "mm", "cm", "m", "km"};
    QString text = fontName + QStringLiteral(" / ") + QString::number(style.FontHeight);
    if (style.FontUnits <= fuFontKilometres)
        text += QString::fromLatin1(units[style.FontUnits]);
    return text;
}

void DrawFontStyle(QPainter& canvas, const QRect& rect, const TMapObjectStyle& style)
{
    SetupCanvasViaStyle(canvas, style);
    canvas.setPen(MapColor(style.FontColor));
    canvas.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, FontStyleText(style, MapManager ? MapManager->GetFontName(style.FontID) : QString()));
}
