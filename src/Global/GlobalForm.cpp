// Per-form styling: the styling component, its hooks, and the scheme's panels.

#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"

#include "src/Global/SchemeTable.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTextEdit>
#include <algorithm>

namespace {

const char* const GlyphProperty = "kxGlyphButton";

bool IsDataGrid(const TControl* c)
{
    return c && c->ClassName().contains(QStringLiteral("DBGrid"));
}

bool IsStringGrid(const TControl* c)
{
    return c && c->ClassName() == QStringLiteral("TStringGrid");
}

bool IsPanel(const TControl* c)
{
    return dynamic_cast<const TPanel*>(c) != nullptr;
}

QColor Darker(const QColor& c, int by)
{
    return QColor(std::max(0, c.red() - by), std::max(0, c.green() - by), std::max(0, c.blue() - by));
}

} // namespace

unsigned FormOptionsBits(const TkxFormOptions& options)
{
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i)
        if (options.Contains(TkxFormOption(i)))
            bits |= 1u << i;
    return bits;
}

// --- the scheme applied to every open form -------------------------------------------------------

void TkxGlobal::ApplySchemeGlobally()
{
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TForm* form = Screen->Forms(i);
        for (int c = 0; c < form->ComponentCount(); ++c)
            if (auto* g = dynamic_cast<TkxGlobalForm*>(form->Components(c))) {
                g->Update();
                form->Repaint();
            }
    }
}

// --- TkxGlobalForm --------------------------------------------------------------------------------

TkxGlobalForm::TkxGlobalForm(TComponent* owner, const QString& name)
    : TComponent(owner)
{
    FForm = dynamic_cast<TForm*>(owner);
    if (!FForm)
        throw Exception(QStringLiteral("kxGlobal must be on form"));
    SetName(name);
    FFormOptions = TkxFormOptions{foUseGradientCaption, foUseShadows, foUseDBGridStyle, foUseStringGridStyle,
        foUseOutlineStyle, foUseFormStyle, foUseDialogStyle, foEnterToTab, foUsePanelShadows};
}

TkxGlobalForm::~TkxGlobalForm()
{
    // Freed on its own, with its form still there.
    if (!FDimensionsSaved && FForm && !FForm->Destroying())
        SaveFormDimensions(FForm);
}

void TkxGlobalForm::FormDestroying(TForm* form)
{
    SaveFormDimensions(form);
}

void TkxGlobalForm::SaveFormDimensions(TForm* form)
{
    FDimensionsSaved = true;
    if (FFormOptions.Contains(foSaveFormDimensions) && form && kxGlobalAssigned() && kxGlobal()->OnSaveFormDimensions)
        kxGlobal()->OnSaveFormDimensions(form);
}

void TkxGlobalForm::SetFormOptions(const TkxFormOptions& options)
{
    FFormOptions = options;
    if (FForm)
        FForm->Repaint();
}

QString TkxGlobalForm::FlatText(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('&'));
    return out;
}

void TkxGlobalForm::Loaded()
{
    PatchMethods();
}

void TkxGlobalForm::PatchMethods()
{
    if (FPatched || !FForm)
        return;
    FPatched = true;
    FOldPaint = FForm->OnPaint;
    FForm->OnPaint = [this](TObject* sender) { FormPaint(sender); };
    FOldCreate = FForm->OnCreate;
    FOldShow = FForm->OnShow;
    FForm->OnShow = [this](TObject* sender) { FormShow(sender); };
    if (FFormOptions.Contains(foEnterToTab) || FFormOptions.Contains(foF10Saves)
        || FFormOptions.Contains(foSaveOnLastControl)) {
        FForm->SetKeyPreview(true);
        FOldKeyDown = FForm->OnKeyDown;
        FOldKeyUp = FForm->OnKeyUp;
        FOldKeyPress = FForm->OnKeyPress;
        FForm->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { FormKeyDown(s, k, sh); };
        FForm->OnKeyUp = [this](TObject* s, Word& k, TShiftState sh) { FormKeyUp(s, k, sh); };
        FForm->OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
    }
    // The component pack's data grids: Enter moves on to the next column; with the grid style the
    // scheme colours their cells and titles before the grid's own handlers (kept per grid) have their say.
    for (TwwDBGrid* grid : ChildControls<TwwDBGrid>(FForm, true)) {
        grid->SetKeyOptions(grid->KeyOptions() | dgEnterToTab);
        if (!FFormOptions.Contains(foUseDBGridStyle))
            continue;
        const TCalcCellColorsEvent ownCells = grid->OnCalcCellColors;
        grid->OnCalcCellColors = [grid, ownCells](TObject* s, TField* f, bool highlight, TColor& color, TFont& font) {
            DBGridCellColors(grid, f, highlight, color, font);
            if (ownCells)
                ownCells(s, f, highlight, color, font);
        };
        const TCalcTitleAttributesEvent ownTitles = grid->OnCalcTitleAttributes;
        grid->OnCalcTitleAttributes = [ownTitles](TObject* s, TField* f, TColor& color, TFont& font, TAlignment& a) {
            if (kxGlobalAssigned()) {
                color = kxGlobal()->DBGrid.Title.Color;
                font = kxGlobal()->DBGrid.Title.Font;
            }
            if (ownTitles)
                ownTitles(s, f, color, font, a);
        };
    }
}

// A data grid cell in the scheme: the highlight for the selection, the read-only look for a
// read-only field, else the normal look (a grid tagged 4 keeps its own font, taking the colours).
void TkxGlobalForm::DBGridCellColors(TDBGrid* grid, TField* field, bool highlight, TColor& color, TFont& font)
{
    if (!kxGlobalAssigned())
        return;
    if (highlight) {
        color = clHighlight;
        font.Color = clHighlightText;
        return;
    }
    const TStyle& style = field && field->ReadOnly() ? kxGlobal()->DBGrid.ReadOnly : kxGlobal()->DBGrid.Normal;
    color = style.Color;
    if (grid->Tag() & 4)
        font.Color = style.Font.Color;
    else
        font = style.Font;
}

void TkxGlobalForm::OnFormCreate(TObject* sender)
{
    if (FOldCreate)
        FOldCreate(sender);
    Update();
}

void TkxGlobalForm::SchemeChanged()
{
    Update();
    ShowMessage(QStringLiteral("Changed"));
}

void TkxGlobalForm::Update()
{
    // A form styled through one of its controls is gone: the component's own form again.
    if (!FForm)
        FForm = dynamic_cast<TForm*>(Owner());
    UpdateViaControl(FForm);
}

void TkxGlobalForm::UpdateViaControl(QWidget* control)
{
    if (control && !dynamic_cast<TForm*>(control)) {
        if (TForm* form = FormOf(control))
            FForm = form;
    }
    if (!FForm)
        return;
    TkxGlobal* g = kxGlobal();
    FForm->SetFont(g->Form.Normal.Font);
    FForm->SetColor(g->Form.Normal.Color);
    UpdateComponents(FForm);
    FForm->update();
}

void TkxGlobalForm::UpdateComponents(QWidget* container)
{
    TkxGlobal* g = kxGlobal();
    if (g->OnExecute)
        g->OnExecute(ControlOf(container));
    StylePass(container);
}

void TkxGlobalForm::StylePass(QWidget* container)
{
    const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        StylePass(w);
        StyleControl(w);
    }
}

void TkxGlobalForm::StyleControl(QWidget* w)
{
    TkxGlobal* g = kxGlobal();
    TControl* c = dynamic_cast<TControl*>(w);
    if (!c || !w->isVisibleTo(w->window()))
        return;
    const bool flat = g->FlatStyle;

    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(w)) {
        if (!FFormOptions.Contains(foUseOutlineStyle))
            return;
        if (flat)
            outline->SetBorderVisible(false);
        outline->SetParentFont(false);
        outline->SetFont(g->Outline.Normal.Font);
        outline->SetColor(g->Outline.Normal.Color);
        return;
    }
    if (IsStringGrid(c) || IsDataGrid(c)) {
        const bool data = IsDataGrid(c);
        if (!FFormOptions.Contains(data ? foUseDBGridStyle : foUseStringGridStyle))
            return;
        if (auto* frame = qobject_cast<QFrame*>(w); frame && flat)
            frame->setFrameShape(QFrame::NoFrame);
        if (!(data && (c->Tag() & 4))) {
            c->SetParentFont(false);
            c->SetFont(g->DBGrid.Normal.Font);
        }
        c->SetColor(g->DBGrid.Normal.Color);
        if (auto* view = qobject_cast<QTableView*>(w)) {
            QHeaderView* header = view->horizontalHeader();
            header->setFont(g->DBGrid.Title.Font.ToQFont());
            QPalette hp = header->palette();
            hp.setColor(QPalette::Button, ColorToQColor(data ? g->DBGrid.Title.Color : g->DBGrid.Fixed.Color));
            header->setPalette(hp);
            // Tag bit 1 (string grids) or 2 (data grids): the columns share the spare width.
            if ((!data && (c->Tag() & 1)) || (data && (c->Tag() & 2))) {
                const int n = header->count();
                if (n > 0) {
                    int sum = 0;
                    for (int i = 0; i < n; ++i)
                        sum += header->sectionSize(i);
                    const int extra = (view->viewport()->width() - sum) / n;
                    if (extra > 0)
                        for (int i = 0; i < n; ++i)
                            header->resizeSection(i, header->sectionSize(i) + extra);
                }
            }
        }
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        // Buttons captioned OK, Yes, Cancel and Help carry the scheme's glyphs while glyphs are on.
        const QString caption = FlatText(button->text()).toLower();
        static const QStringList glyphCaptions = {"ok", "yes", "no", "cancel", "help"};
        if (!glyphCaptions.contains(caption) || !button->isVisibleTo(button->window()))
            return;
        // A glyph button of its own (a bit button) keeps its picture while glyphs are on.
        auto* bitButton = dynamic_cast<TBitBtn*>(w);
        const bool hasGlyph = button->property(GlyphProperty).toBool() || bitButton;
        if (g->UseGlyphs && !hasGlyph) {
            int image = -1;
            if (caption == QStringLiteral("ok") || caption == QStringLiteral("yes"))
                image = 1;
            else if (caption == QStringLiteral("cancel"))
                image = 2;
            else if (caption == QStringLiteral("help"))
                image = 3;
            button->setProperty(GlyphProperty, true);
            if (image > 0)
                button->setIcon(QIcon(QPixmap::fromImage(g->Bitmap(image).copy(0, 0, 16, 16))));
        } else if (!g->UseGlyphs && hasGlyph && caption != QStringLiteral("yes") && caption != QStringLiteral("no")) {
            button->setProperty(GlyphProperty, false);
            if (bitButton)
                bitButton->SetGlyph(QPixmap());
            else
                button->setIcon(QIcon());
        }
        return;
    }
    if (IsPanel(c) && FFormOptions.Contains(foUseDialogStyle)) {
        auto* panel = dynamic_cast<TPanel*>(c);
        const int tag = c->Tag();
        if (flat && !(tag & 128) && panel) {
            panel->SetBevelInner(bvNone);
            panel->SetBevelOuter(bvNone);
            panel->SetBorderStyle(bsNone);
        }
        const TStyle* style = nullptr;
        if (tag & 1) {
            style = &g->Dialog.Title;
        } else if (tag & 2) {
            style = &g->Dialog.Normal;
            if (flat && (tag & 4) && dynamic_cast<TForm*>(c->ParentWidget()) && !(tag & 256)) {
                c->SetWidth(c->Width() + 3);
                c->SetHeight(c->Height() + 2);
                c->SetTag(tag | 256);
            }
        } else if (tag & 8) {
            style = &g->Dialog.Fixed;
        } else if (tag & 16) {
            style = &g->Dialog.ReadOnly;
        }
        if (style) {
            c->SetParentFont(false);
            c->SetFont(style->Font);
            c->SetColor(style->Color);
        }
    }
}

void TkxGlobalForm::FormShow(TObject* sender)
{
    if (FOldShow)
        FOldShow(sender);
    Update();
    if (FFormOptions.Contains(foLoadFormDimensions) && kxGlobal()->OnLoadFormDimensions)
        kxGlobal()->OnLoadFormDimensions(FForm);
}

void TkxGlobalForm::FormPaint(TObject* sender)
{
    if (FForm && kxGlobalAssigned()) {
        TkxGlobal* g = kxGlobal();
        QPainter p(FForm);
        if (FFormOptions.Contains(foUseTexture) && !g->TextureImage().isNull()) {
            const QImage& tex = g->TextureImage();
            for (int y = 0; y < FForm->height(); y += tex.height())
                for (int x = 0; x < FForm->width(); x += tex.width())
                    p.drawImage(x, y, tex);
        }
        if (FFormOptions.Contains(foUseShadows) && g->UseShadows)
            DrawShadows(p);
    }
    if (FOldPaint)
        FOldPaint(sender);
}

void TkxGlobalForm::DrawShadows(QPainter& p)
{
    TkxGlobal* g = kxGlobal();
    for (QWidget* w : FForm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        TControl* c = dynamic_cast<TControl*>(w);
        if (!c || !w->isVisible())
            continue;
        bool chosen = false;
        switch (ShadowMode) {
        case smAll: chosen = true; break;
        case smParentPanels: chosen = IsPanel(c); break;
        case smTagValue: chosen = c->Tag() == ShadowTag; break;
        case smTagMask: chosen = (c->Tag() & 4) != 0; break;
        }
        if (!chosen)
            continue;
        const QRect r = w->geometry();
        const int left = r.left();
        const int top = r.top() + (c->ClassName() == QStringLiteral("TPageControl") ? 25 : 0);
        const int right = r.left() + r.width();
        const int bottom = r.top() + r.height();
        p.drawImage(left, bottom, g->ShadowTile(0));
        for (int x = left + 10; x < right - 5; x += 10)
            p.drawImage(x, bottom, g->ShadowTile(1));
        p.drawImage(right - 10, bottom, g->ShadowTile(1));
        p.drawImage(right, bottom, g->ShadowTile(2));
        for (int y = bottom - 10; y > top + 10; y -= 10)
            p.drawImage(right, y, g->ShadowTile(3));
        p.drawImage(right, top, g->ShadowTile(4));
        p.drawImage(right, top + 10, g->ShadowTile(3));
    }
}

// --- keys -----------------------------------------------------------------------------------------

namespace {

// A control that edits data: anything that takes typing, not a button.
bool IsDataControl(TControl* c)
{
    QWidget* w = c ? c->Widget() : nullptr;
    return w && !qobject_cast<QAbstractButton*>(w) && c->TabStop();
}

bool IsLastControlOfParent(TControl* c)
{
    QWidget* parent = c->ParentWidget();
    if (!parent)
        return false;
    QWidget* last = nullptr;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (dynamic_cast<TControl*>(w) && w->isVisible())
            last = w;
    return last == c->Widget();
}

} // namespace

std::function<void(QWidget* near)> CalculatorKeyHandler;

namespace {

void ShowCalculator(QWidget* near)
{
    if (CalculatorKeyHandler) {
        CalculatorKeyHandler(near);
        return;
    }
    for (const char* program : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    ShowMessage(QStringLiteral("No calculator program was found."));
}

} // namespace

void TkxGlobalForm::SaveData()
{
    if (SchemeTable::PostFirstEditingSource(FForm))
        ShowMessage(QStringLiteral("Data saved"));
}

void TkxGlobalForm::FormKeyDown(TObject* sender, Word& key, TShiftState shift)
{
    if (FOldKeyDown)
        FOldKeyDown(sender, key, shift);
    if (key == VK_F3) {
        TControl* focused = FForm->ActiveControl();
        ShowCalculator(focused ? focused->Widget() : static_cast<QWidget*>(FForm.data()));
        key = 0;
        return;
    }
    TControl* active = FForm->ActiveControl();
    if (!IsDataControl(active) || key == 0)
        return;
    if (key == VK_F10 && FFormOptions.Contains(foF10Saves)) {
        SaveData();
        key = 0;
    } else if (FFormOptions.Contains(foSaveOnLastControl) && IsLastControlOfParent(active)) {
        SaveData();
        key = 0;
    }
}

void TkxGlobalForm::FormKeyUp(TObject* sender, Word& key, TShiftState shift)
{
    if (FOldKeyUp)
        FOldKeyUp(sender, key, shift);
    if (key == VK_F10 && FFormOptions.Contains(foF10isOk) && FForm->ActiveControl()) {
        FForm->SetModalResult(mrOk);
        key = 0;
    }
}

void TkxGlobalForm::FormKeyPress(TObject* sender, QChar& key)
{
    if (FOldKeyPress)
        FOldKeyPress(sender, key);
    TControl* active = FForm->ActiveControl();
    if (!FFormOptions.Contains(foEnterToTab) || !active || key != QChar(13))
        return;
    QWidget* w = active->Widget();
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
        key = QChar(10);
        return;
    }
    if (IsDataGrid(active) || IsDataGrid(active->Parent()))
        return;
    // The next control in the tab order takes the focus.
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        if (next->window() == FForm && (next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()
            && dynamic_cast<TControl*>(next)) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    key = QChar();
}

// --- panels ---------------------------------------------------------------------------------------

TkxCustomPanel::TkxCustomPanel(QWidget* parent, const QString& name)
    : TPanel(parent, name)
{
}

QVector<QRgb> TkxCustomPanel::GetPalette() const
{
    return kxGlobalAssigned() ? kxGlobal()->GetPalette() : QVector<QRgb>();
}

void TkxCustomPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = PaintFrame(p);
    TForm* form = FormOf(this);
    auto* styling = form ? dynamic_cast<TkxGlobalForm*>(form->FindComponent(QStringLiteral("kxGlobalForm1"))) : nullptr;
    if (!styling)
        return;
    const QColor face = ColorToQColor(Color());
    if (Tag() & (1 | 64)) {
        QLinearGradient grad(0, r.top(), 0, r.bottom());
        const QColor dark = Darker(face, 32);
        grad.setColorAt(0.0, dark);
        grad.setColorAt(0.5, face);
        grad.setColorAt(1.0, dark);
        p.fillRect(r, grad);
    }
    if (styling->FormOptions().Contains(foUsePanelTexture) && kxGlobalAssigned()) {
        const QImage& tex = kxGlobal()->TextureImage();
        if (!tex.isNull())
            for (int y = r.top(); y < r.bottom(); y += tex.height())
                for (int x = r.left(); x < r.right(); x += tex.width())
                    p.drawImage(x, y, tex);
    }
    if (Text().isEmpty() || !ShowCaption())
        return;
    QFont f = font();
    const QString shown = StripAccelChars(Text());
    // Shrink the caption until it fits, but not below 9 points.
    while (QFontMetrics(f).horizontalAdvance(shown) > r.width() && f.pointSize() >= 9)
        f.setPointSize(f.pointSize() - 1);
    p.setFont(f);
    p.setPen(ColorToQColor(Font().Color));
    int flags = Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextSingleLine;
    if (Alignment() == taLeftJustify)
        flags |= Qt::AlignLeft;
    else if (Alignment() == taRightJustify)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignHCenter;
    p.drawText(r, flags, shown);
}
