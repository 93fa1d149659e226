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
#include <QScrollBar>
#include <QStyle>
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


// Goes by the class name, so it counts every control whose name contains the text, whatever it
// derives from. FormKeyPress uses it to leave Enter to the grids; null gives false.
bool IsDataGrid(const TControl* c)
{
    return c && c->ClassName().contains(QStringLiteral("DBGrid"));
}

// True for TPanel and everything derived from it, TkxCustomPanel included; the cast of a null
// pointer stays null, so null gives false.
bool IsPanel(const TControl* c)
{
    return dynamic_cast<const TPanel*>(c) != nullptr;
}

// Each channel stops at 0, because QColor takes values outside 0 to 255 as an invalid colour. With
// by = 32, (20, 100, 240) becomes (0, 68, 208). The alpha of c is not carried over.
QColor Darker(const QColor& c, int by)
{
    return QColor(std::max(0, c.red() - by), std::max(0, c.green() - by), std::max(0, c.blue() - by));
}

} // namespace

// Packs the set into a mask in which bit i stands for the option with ordinal i: options 0 and 3
// give 1 + 8 = 9. Only the ordinals 0 to 15 are looked at, so an option added beyond them needs a
// wider loop.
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
    // Only forms that own a TkxGlobalForm are restyled. Update sets fonts, colours and widths on
    // the controls; the Repaint after it redraws what FormPaint draws itself, the texture and the
    // shadows.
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
    // The owner has to be a form: all hooks and styling work on FForm, so a component made on
    // anything else, or on nothing, ends here with an exception.
    FForm = dynamic_cast<TForm*>(owner);
    if (!FForm)
        throw Exception(QStringLiteral("kxGlobal must be on form"));
    SetName(name);
    // The defaults leave out the options that change data or close the form (the F10 options and
    // foSaveOnLastControl), the textures, and the saving and loading of dimensions; a form has to
    // ask for these.
    FFormOptions = TkxFormOptions{foUseGradientCaption, foUseShadows, foUseDBGridStyle, foUseStringGridStyle,
        foUseOutlineStyle, foUseFormStyle, foUseDialogStyle, foEnterToTab, foUsePanelShadows};
}

TkxGlobalForm::~TkxGlobalForm()
{
    // Freed on its own, with its form still there.
    if (!FDimensionsSaved && FForm && !FForm->Destroying())
        SaveFormDimensions(FForm);
}

// The path for a form that goes away before this component. It sets FDimensionsSaved through
// SaveFormDimensions, so the destructor that follows does not save a second time.
void TkxGlobalForm::FormDestroying(TForm* form)
{
    SaveFormDimensions(form);
}

void TkxGlobalForm::SaveFormDimensions(TForm* form)
{
    // Set even when the option is off or no handler is there: the flag means that the moment for
    // saving has passed, not that something was stored.
    FDimensionsSaved = true;
    if (FFormOptions.Contains(foSaveFormDimensions) && form && kxGlobalAssigned() && kxGlobal()->OnSaveFormDimensions)
        kxGlobal()->OnSaveFormDimensions(form);
}

// Stores the set and repaints, which is enough for the options FormPaint reads. The controls are
// not restyled here; options read by StyleControl take effect at the next Update.
void TkxGlobalForm::SetFormOptions(const TkxFormOptions& options)
{
    FFormOptions = options;
    if (FForm)
        FForm->Repaint();
}

// Drops the accelerator marks so that captions can be compared: "&OK" and "O&K" both give "OK".
// Every ampersand goes, a doubled one too, so the result is meant for comparing.
QString TkxGlobalForm::FlatText(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('&'));
    return out;
}

// The hooks go in here and not in the constructor, so that handlers given to the form in between
// are found and kept as the old ones.
void TkxGlobalForm::Loaded()
{
    PatchMethods();
}

void TkxGlobalForm::PatchMethods()
{
    // Runs once per component. A second run would store the component's own handlers as the old
    // ones, and FormPaint or FormShow would then call itself without end.
    if (FPatched || !FForm)
        return;
    FPatched = true;
    FOldPaint = FForm->OnPaint;
    FForm->OnPaint = [this](TObject* sender) { FormPaint(sender); };
    FOldCreate = FForm->OnCreate;
    FOldShow = FForm->OnShow;
    FForm->OnShow = [this](TObject* sender) { FormShow(sender); };
    // Read once, at hooking time: the key handlers go in when at least one of these three options
    // is set by then. Each handler checks its own option again when a key arrives.
    if (FFormOptions.Contains(foEnterToTab) || FFormOptions.Contains(foF10Saves)
        || FFormOptions.Contains(foSaveOnLastControl)) {
        // With key preview the form gets a key before the focused control, which lets the handlers
        // below change it or swallow it by setting it to zero.
        FForm->SetKeyPreview(true);
        FOldKeyDown = FForm->OnKeyDown;
        FOldKeyUp = FForm->OnKeyUp;
        FOldKeyPress = FForm->OnKeyPress;
        FForm->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { FormKeyDown(s, k, sh); };
        FForm->OnKeyUp = [this](TObject* s, Word& k, TShiftState sh) { FormKeyUp(s, k, sh); };
        FForm->OnKeyPress = [this](TObject* s, QChar& k) { FormKeyPress(s, k); };
    }
    // String grids: their cells are drawn here, in the scheme.
    if (FFormOptions.Contains(foUseStringGridStyle))
        for (QWidget* w : FForm->findChildren<QWidget*>())
            if (auto* grid = dynamic_cast<IStyledStringGrid*>(w); grid && grid->StyledAsStringGrid())
                grid->HookStyledDrawing(this);
    // The component pack's data grids: Enter moves on to the next column; with the grid style the
    // scheme colours their cells and titles before the grid's own handlers (kept per grid) have their say.
    for (TwwDBGrid* grid : ChildControls<TwwDBGrid>(FForm, true)) {
        grid->SetKeyOptions(grid->KeyOptions() | dgEnterToTab);
        if (!FFormOptions.Contains(foUseDBGridStyle))
            continue;
        // The copy keeps the grid's former handler alive inside the new one. The scheme's colours
        // are set first and the former handler gets them by reference, so what it sets wins. The
        // closure holds the grid, which owns the handler, and not this component.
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
    // The selection comes before the read-only look. Only the font's colour changes here, so a
    // selected cell keeps the typeface and size the grid passed in.
    if (highlight) {
        color = clHighlight;
        font.Color = clHighlightText;
        return;
    }
    // A column without a field counts as normal, since field is tested before ReadOnly is asked.
    const TStyle& style = field && field->ReadOnly() ? kxGlobal()->DBGrid.ReadOnly : kxGlobal()->DBGrid.Normal;
    color = style.Color;
    if (grid->Tag() & 4)
        font.Color = style.Font.Color;
    else
        font = style.Font;
}

// The form's own create handler runs first, so that controls it adds or changes are there when
// Update styles them.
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

// Given a control that is not itself a form, the component moves over to that control's form and
// styles it from then on; given a form or null, it stays with FForm. Update relies on this by
// passing FForm itself.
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

// Styles everything inside the container in one pass and only then sorts out the tab order. Moving
// buttons during the pass would change the tab orders that StyleButton has yet to record.
// OnExecute runs before any control is touched.
void TkxGlobalForm::UpdateComponents(QWidget* container)
{
    TkxGlobal* g = kxGlobal();
    if (g->OnExecute)
        g->OnExecute(ControlOf(container));
    FReplaced = 0;
    FNewGlyphButtons.clear();
    StylePass(container);
    // The new glyph buttons lead their containers' tab orders, in their former order.
    std::sort(FNewGlyphButtons.begin(), FNewGlyphButtons.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    // The list runs from the highest former order to the lowest, and each button in turn is put at
    // 0, pushing the earlier ones back. Buttons that had 7, 5 and 2 are placed in that sequence
    // and end up as 2, 5, 7 from the front.
    for (const auto& [order, button] : FNewGlyphButtons)
        button->SetTabOrder(0);
    FNewGlyphButtons.clear();
}

void TkxGlobalForm::StylePass(QWidget* container)
{
    // The list is taken before any styling. ReplaceButton adds new children to this same
    // container, and these are not in the list, so the pass does not meet its own new buttons.
    const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        // Children come before their container, so whatever is set on the container afterwards
        // finds them already styled.
        StylePass(w);
        StyleControl(w);
    }
}

void TkxGlobalForm::StyleControl(QWidget* w)
{
    TkxGlobal* g = kxGlobal();
    TControl* c = dynamic_cast<TControl*>(w);
    // isVisibleTo asks whether the control would show if its window did, so styling also works
    // before the form is on screen. Controls hidden on their own or by a hidden parent are left as
    // they are until a later Update.
    if (!c || !w->isVisibleTo(w->window()))
        return;
    const bool flat = g->FlatStyle;

    // The kinds are tried in turn, and an outline or grid ends the method even when its option is
    // off, so it is not taken for another kind further down.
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
    if (auto* grid = dynamic_cast<IStyledStringGrid*>(w); grid && grid->StyledAsStringGrid()) {
        if (FFormOptions.Contains(foUseStringGridStyle))
            StyleStringGrid(w, grid, flat);
        return;
    }
    if (auto* grid = dynamic_cast<TDBGrid*>(w)) {
        if (FFormOptions.Contains(foUseDBGridStyle))
            StyleDataGrid(grid, flat);
        return;
    }
    // A button that StyleButton replaced is finished with: w is now the old, hidden one. Other
    // buttons fall through and, not being panels, are left unchanged.
    if (qobject_cast<QPushButton*>(w) && StyleButton(w))
        return;
    if (IsPanel(c) && FFormOptions.Contains(foUseDialogStyle)) {
        auto* panel = dynamic_cast<TPanel*>(c);
        const int tag = c->Tag();
        // Tag bit 128 lets a panel keep its bevels and border in the flat look.
        if (flat && !(tag & 128) && panel) {
            panel->SetBevelInner(bvNone);
            panel->SetBevelOuter(bvNone);
            panel->SetBorderStyle(bsNone);
        }
        // The first matching tag bit decides: 1 before 2, then 8, then 16. A panel with tag 3 gets
        // the Title style. Without any of these bits the panel keeps its own font and colour.
        const TStyle* style = nullptr;
        if (tag & 1) {
            style = &g->Dialog.Title;
        } else if (tag & 2) {
            style = &g->Dialog.Normal;
            // Bit 256 marks a panel that has already grown. Update runs at every show and scheme
            // change, and without the mark the panel would gain 3 by 2 pixels each time. A panel
            // tagged 6 is enlarged once and then carries 262.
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

namespace {

// The width of a vertical scroll bar, which the stretched columns leave room for.
int ScrollBarWidth(const QWidget* w)
{
    return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
}

// The width a grid's cells may fill: its client area less a vertical scroll bar.
int SpareClientWidth(const QAbstractScrollArea* view)
{
    // A visible scroll bar is already outside the viewport, so nothing is taken off. A hidden one
    // has its width set aside, so that columns stretched now still fit when it appears.
    return view->viewport()->width() - (view->verticalScrollBar()->isVisible() ? 0 : ScrollBarWidth(view));
}

} // namespace

// A string grid in the scheme: flat border in the flat look, the grid font and colours, fixed cells in
// the Fixed colour; with Tag bit 1 every column widens by an equal share of the spare width.
void TkxGlobalForm::StyleStringGrid(QWidget* w, IStyledStringGrid* grid, bool flat)
{
    TkxGlobal* g = kxGlobal();
    auto* c = dynamic_cast<TControl*>(w);
    if (auto* frame = qobject_cast<QFrame*>(w); frame && flat)
        frame->setFrameShape(QFrame::NoFrame);
    c->SetParentFont(false);
    c->SetFont(g->DBGrid.Normal.Font);
    c->SetColor(g->DBGrid.Normal.Color);
    grid->SetStyledFixedColor(g->DBGrid.Fixed.Color);
    const int n = grid->StyledColCount();
    auto* view = qobject_cast<QAbstractScrollArea*>(w);
    if ((c->Tag() & 1) && n > 0 && view) {
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += grid->StyledColWidth(i);
        // Negative when the columns are wider than the space, and then they shrink, though not
        // below 0. With 300 pixels and four columns adding up to 250, each gains 50 / 4 = 12 and 2
        // pixels stay free. A second pass gets 2 / 4 = 0, so repeated updates do not make the
        // columns creep.
        const int extra = (SpareClientWidth(view) - sum) / n;
        for (int i = 0; i < n; ++i)
            grid->SetStyledColWidth(i, std::max(0, grid->StyledColWidth(i) + extra));
    }
}

// A data grid in the scheme: flat border, grid font (unless Tag bit 4) and colours, the titles' font and
// colour; then the column widths: Tag bit 2 shares the client width out among the visible columns (the
// last one taking what the equal shares leave), Tag bit 1 keeps the widths, and otherwise the text
// columns share what the other columns leave in proportion to their display widths.
void TkxGlobalForm::StyleDataGrid(TDBGrid* grid, bool flat)
{
    TkxGlobal* g = kxGlobal();
    if (flat)
        grid->setFrameShape(QFrame::NoFrame);
    if (!(grid->Tag() & 4)) {
        grid->SetParentFont(false);
        grid->SetFont(g->DBGrid.Normal.Font);
    }
    grid->SetColor(g->DBGrid.Normal.Color);
    QHeaderView* header = grid->horizontalHeader();
    // The header is a widget of its own with its own font and palette, so the grid's SetFont and
    // SetColor are not relied on for the titles.
    header->setFont(g->DBGrid.Title.Font.ToQFont());
    QPalette hp = header->palette();
    hp.setColor(QPalette::Button, ColorToQColor(g->DBGrid.Title.Color));
    hp.setColor(QPalette::ButtonText, ColorToQColor(g->DBGrid.Title.Font.Color));
    header->setPalette(hp);

    std::vector<TColumn*> columns;
    for (int i = 0; i < grid->VisibleColumnCount(); ++i)
        columns.push_back(grid->VisibleColumn(i));
    // When the grid reports no visible columns, the widths are worked out over all its columns
    // instead.
    if (columns.empty())
        for (int i = 0; i < grid->Columns().Count(); ++i)
            columns.push_back(grid->Columns().Items(i));
    const int n = int(columns.size());
    if (n == 0)
        return;
    const int client = SpareClientWidth(grid);
    if (grid->Tag() & 2) {
        int total = 0;
        for (TColumn* column : columns)
            total += column->Width();
        const int width = client - n / 2;
        // Example: client 400 and four columns totalling 300. width is 400 - 2 = 398, the spare is
        // 98 and share is 98 / 4 = 24. Three columns gain 24 each and the last one 98 - 72 = 26,
        // so the total is exactly 398. When the columns are too wide, share is negative and they
        // narrow.
        const int share = (width - total) / n;
        for (int i = 0; i < n - 1; ++i)
            columns[size_t(i)]->SetWidth(columns[size_t(i)]->Width() + share);
        columns.back()->SetWidth(columns.back()->Width() + (width - total) - share * (n - 1));
        return;
    }
    if (grid->Tag() & 1)
        return;
    // Starts with n + 5 pixels set aside when column lines are shown; the widths of the columns
    // that are not text are added in the loop.
    int others = (grid->Options() & dgColLines) ? n + 5 : 0;
    int textWidths = 0;
    for (TColumn* column : columns) {
        TField* field = column->Field();
        if (field && field->DataType() == ftString)
            textWidths += field->DisplayWidth();
        else
            others += column->Width();
    }
    // No text column, or only ones with display width 0: there is nothing to stretch, and the
    // division below would be by zero.
    if (textWidths <= 0)
        return;
    for (TColumn* column : columns) {
        TField* field = column->Field();
        // Example: client 500, others 100, display widths 10 and 30. The columns get 10 * 400 / 40
        // = 100 and 30 * 400 / 40 = 300. The product is formed in 64 bits so that large widths
        // cannot overflow, and max keeps the result at 0 when the other columns already fill the
        // client.
        if (field && field->DataType() == ftString)
            column->SetWidth(std::max(0, int(qint64(field->DisplayWidth()) * (client - others) / textWidths)));
    }
}

// Buttons captioned OK, Yes, No, Cancel and Help: with the scheme's glyphs on, a plain one is replaced
// by a glyph button; with them off, a glyph button captioned OK, Cancel or Help by a plain one. True
// when the button is one of these (it is then done with).
bool TkxGlobalForm::StyleButton(QWidget* w)
{
    TkxGlobal* g = kxGlobal();
    auto* button = dynamic_cast<TButton*>(w);
    // A button that already has a replacement is passed over; otherwise every Update would make
    // another copy of it.
    if (!button || button->Replacement())
        return false;
    // Case and accelerator do not matter: "&Cancel" is compared as "cancel".
    const QString caption = FlatText(button->Text()).toLower();
    const bool glyphButton = dynamic_cast<TBitBtn*>(w) != nullptr;
    if (g->UseGlyphs && !glyphButton) {
        static const QStringList captions = {"ok", "yes", "no", "cancel", "help"};
        if (!captions.contains(caption))
            return false;
        // Yes shares the picture of OK. No has none: image stays -1, and ReplaceButton then makes
        // a glyph button without a glyph.
        int image = -1;
        if (caption == QLatin1String("ok") || caption == QLatin1String("yes"))
            image = 1;
        else if (caption == QLatin1String("cancel"))
            image = 2;
        else if (caption == QLatin1String("help"))
            image = 3;
        // Padded with zeros because UpdateComponents sorts these as text: "010" sorts after "009",
        // whereas "10" would sort before "9".
        const QString order = QString::asprintf("%03d", button->TabOrder());
        FNewGlyphButtons.emplace_back(order, ReplaceButton(button, true, image));
        return true;
    }
    if (!g->UseGlyphs && glyphButton) {
        // Yes and No are not in this list, so glyph buttons with these captions stay glyph buttons
        // when the glyphs are turned off.
        static const QStringList captions = {"ok", "cancel", "help"};
        if (!captions.contains(caption))
            return false;
        ReplaceButton(button, false, -1);
        return true;
    }
    return false;
}

// A button of the other kind in the old one's place, with its name, properties and handlers; the old
// one is renamed "__ZCtrl" and a number and hidden. It is kept (the form's code may still hold it) and
// passes on to the new one what is set on it.
TControl* TkxGlobalForm::ReplaceButton(TControl* oldControl, bool glyph, int image)
{
    auto* old = dynamic_cast<TButton*>(oldControl);
    QWidget* parent = old->ParentWidget();
    TButton* fresh = nullptr;
    if (glyph) {
        auto* bit = new TBitBtn(parent);
        bit->SetMargin(-1);
        bit->SetNumGlyphs(3);
        if (image > 0)
            bit->SetGlyph(QPixmap::fromImage(kxGlobal()->Bitmap(image)));
        fresh = bit;
    } else {
        fresh = new TButton(parent);
    }
    // The owner is matched before the name is handed over, so that a search for the name among the
    // owner's components can find the new button.
    if (old->Owner() && fresh->Owner() != old->Owner())
        fresh->SetOwner(old->Owner());
    // Read while the old button is still untouched: its name changes just below, and linking the
    // replacement at the end affects it as well.
    const bool visible = old->Visible();
    const int tabOrder = old->TabOrder();
    const QString name = old->Name();
    // The old button gives up its name before the new one takes it, so the two do not hold the
    // same name at once.
    old->SetName(QStringLiteral("__ZCtrl%1").arg(FReplaced++));
    fresh->SetName(name);
    fresh->SetAnchors(old->Anchors());
    fresh->SetBounds(old->Left(), old->Top(), old->Width(), old->Height());
    fresh->SetCancel(old->Cancel());
    fresh->SetDefault(old->Default());
    fresh->SetText(old->Text());
    fresh->SetEnabled(old->Enabled());
    // A glyph button gets the old font as its own in every case; a plain one goes on following the
    // parent's font if the old one did.
    if (glyph) {
        fresh->SetParentFont(false);
        fresh->SetFont(old->Font());
    } else if (old->ParentFont()) {
        fresh->SetParentFont(true);
    } else {
        fresh->SetParentFont(false);
        fresh->SetFont(old->Font());
    }
    fresh->SetHelpContext(old->HelpContext());
    fresh->SetShowHint(old->ShowHint());
    fresh->SetHint(old->Hint());
    fresh->SetTabStop(old->TabStop());
    fresh->SetTag(old->Tag());
    // The old one's click handler, also when the form's code sets another one later.
    fresh->OnClick = [old = QPointer<TButton>(old)](TObject* sender) {
        // The QPointer turns null when the old button is destroyed, and a click on the new one
        // then does nothing instead of reaching a dead object.
        if (old && old->OnClick)
            old->OnClick(sender);
    };
    fresh->SetAction(old->Action());
    fresh->SetModalResult(old->ModalResult());
    fresh->SetVisible(visible);
    fresh->SetTabOrder(tabOrder);
    // Linked last, when the new button is complete. From here on StyleButton sees Replacement() on
    // the old one and leaves it alone.
    old->SetReplacement(fresh);
    return fresh;
}

// A string grid cell in the scheme: fixed cells in the title look (the fixed rows) or the fixed look,
// the focused selected cell in the highlight colours, other cells in the normal look; the form's
// OnStringGridDrawCell may change the colours, font and alignment before the cell is drawn.
void TkxGlobalForm::OnStringGridDrawCellInternal(IStyledStringGrid* grid, TObject* sender, QPainter& canvas, int col,
                                                 int row, const QRect& rect, unsigned state)
{
    if (!kxGlobalAssigned())
        return;
    TkxGlobal* g = kxGlobal();
    QColor fill;
    TFont font;
    // Fixed is tested first, so a fixed cell keeps its look even if its state also says selected.
    // A cell in both a fixed row and a fixed column gets the title look.
    if (state & gdFixed) {
        const TStyle& style = row < grid->StyledFixedRows() ? g->DBGrid.Title : g->DBGrid.Fixed;
        fill = ColorToQColor(style.Color);
        font = style.Font;
    } else if ((state & gdSelected) && (state & gdFocused)) {
        // Both bits are needed: once the grid loses the focus, its selected cell is drawn like the
        // others.
        fill = ColorToQColor(clHighlight);
        font = g->DBGrid.Normal.Font;
        font.Color = clHighlightText;
    } else {
        fill = ColorToQColor(g->DBGrid.Normal.Color);
        font = g->DBGrid.Normal.Font;
    }
    // Brush, font and pen are put on the painter before the handler runs, and the fill below reads
    // the brush back from it, so a brush changed on this painter counts. Setting NoBrush leaves
    // the background as it is. The save and restore keep these settings from reaching the next
    // cell.
    canvas.save();
    canvas.setBrush(fill);
    canvas.setFont(font.ToQFont());
    canvas.setPen(ColorToQColor(font.Color));
    TAlignment alignment = taLeftJustify;
    if (OnStringGridDrawCell)
        OnStringGridDrawCell(sender, col, row, rect, state, alignment);
    if (canvas.brush().style() != Qt::NoBrush)
        canvas.fillRect(rect, canvas.brush());
    const QRect area = rect.adjusted(2, 0, -2, 0);
    const Qt::Alignment h = alignment == taRightJustify ? Qt::AlignRight
                            : alignment == taCenter      ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
    canvas.drawText(area, int(h | Qt::AlignVCenter) | Qt::TextSingleLine, grid->StyledCellText(col, row));
    // No dotted frame with row selection, where the single cell is not what is selected.
    if ((state & gdFocused) && !(state & gdFixed) && !grid->StyledRowSelect()) {
        QPen dotted(ColorToQColor(clWindowText));
        dotted.setStyle(Qt::DotLine);
        canvas.setPen(dotted);
        canvas.setBrush(Qt::NoBrush);
        // One pixel less each way, because drawRect puts its right and bottom lines just outside
        // the rectangle it is given.
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    canvas.restore();
}

void TkxGlobalForm::FormShow(TObject* sender)
{
    // The form's own handler comes first, then the styling, then the loading of dimensions, so
    // that sizes loaded for the form have the last word over those set by the styling.
    if (FOldShow)
        FOldShow(sender);
    Update();
    if (FFormOptions.Contains(foLoadFormDimensions) && kxGlobal()->OnLoadFormDimensions)
        kxGlobal()->OnLoadFormDimensions(FForm);
}

void TkxGlobalForm::FormPaint(TObject* sender)
{
    // The painter lives only inside this block. Qt allows one active painter per widget, so it has
    // to end before the form's own OnPaint below, which may open its own and draws on top of the
    // texture and shadows.
    if (FForm && kxGlobalAssigned()) {
        TkxGlobal* g = kxGlobal();
        QPainter p(FForm);
        // The null test also protects the loops: a null image has height and width 0, and they
        // would never advance.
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
    // Only direct children get shadows. They are drawn on the form's own surface, to the right of
    // and below each child, so a control inside a panel has no place for one here.
    for (QWidget* w : FForm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        TControl* c = dynamic_cast<TControl*>(w);
        if (!c || !w->isVisible())
            continue;
        bool chosen = false;
        switch (ShadowMode) {
        case smAll: chosen = true; break;
        case smParentPanels: chosen = IsPanel(c); break;
        // smTagValue compares the whole tag, while smTagMask asks only for bit 4: a tag of 6
        // passes the mask but matches a ShadowTag of 6 only.
        case smTagValue: chosen = c->Tag() == ShadowTag; break;
        case smTagMask: chosen = (c->Tag() & 4) != 0; break;
        }
        if (!chosen)
            continue;
        const QRect r = w->geometry();
        const int left = r.left();
        const int top = r.top() + (c->ClassName() == QStringLiteral("TPageControl") ? 25 : 0);
        // Added up by hand because QRect::right() and bottom() give the last pixel inside; the
        // shadow starts one pixel further on.
        const int right = r.left() + r.width();
        const int bottom = r.top() + r.height();
        p.drawImage(left, bottom, g->ShadowTile(0));
        for (int x = left + 10; x < right - 5; x += 10)
            p.drawImage(x, bottom, g->ShadowTile(1));
        // Closes the gap the steps of ten leave. With left 20 and right 124 the loop draws at 30,
        // 40 up to 110, and this tile at 114 joins up with the corner tile at 124.
        p.drawImage(right - 10, bottom, g->ShadowTile(1));
        p.drawImage(right, bottom, g->ShadowTile(2));
        for (int y = bottom - 10; y > top + 10; y -= 10)
            p.drawImage(right, y, g->ShadowTile(3));
        p.drawImage(right, top, g->ShadowTile(4));
        // The same for the right edge: with top 10 and bottom 64 the loop draws at 54, 44, 34 and
        // 24, and this tile at 20 meets the top piece.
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

// Last means last among the visible controls in the parent's list of children, which need not be
// the last in the tab order. The control passed in must not be null.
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

// When set, this takes over F3 completely: ShowCalculator calls it and looks for no program. It
// gets the focused control's widget, or the form when nothing has the focus.
std::function<void(QWidget* near)> CalculatorKeyHandler;

namespace {

void ShowCalculator(QWidget* near)
{
    if (CalculatorKeyHandler) {
        CalculatorKeyHandler(near);
        return;
    }
    // Tried in this order; a program that is found but does not start is passed over for the next
    // one. The message appears only when all four fail.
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
    // The message depends on the result, so F10 with nothing posted stays silent.
    if (SchemeTable::PostFirstEditingSource(FForm))
        ShowMessage(QStringLiteral("Data saved"));
}

void TkxGlobalForm::FormKeyDown(TObject* sender, Word& key, TShiftState shift)
{
    // The form's own handler sees the key first and may set it to 0, which ends the handling here:
    // 0 is not F3, and the test further down returns.
    if (FOldKeyDown)
        FOldKeyDown(sender, key, shift);
    // Handled before the test for a data control, so F3 also works on a button or when no control
    // has the focus.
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
    // Acts on release, while foF10Saves acts on the press. With both set, the data is saved before
    // mrOk is set on the form.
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
    // In a multi-line editor Enter must not leave the control: carriage return (13) becomes line
    // feed (10), and the editor goes on to handle it.
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
        key = QChar(10);
        return;
    }
    // The key goes through unchanged, since grids handle Enter themselves; PatchMethods gives the
    // pack's grids dgEnterToTab for this. The parent is tested too, because the focus may be in an
    // editor inside the grid.
    if (IsDataGrid(active) || IsDataGrid(active->Parent()))
        return;
    // The next control in the tab order takes the focus.
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        // The focus chain runs through every widget of the window, including inner parts that are
        // not controls, so a candidate must be a TControl that takes Tab and can be used now. The
        // loop ends when it is back at w, which leaves the focus where it was.
        if (next->window() == FForm && (next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()
            && dynamic_cast<TControl*>(next)) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    // Cleared even when no other control was found, so the Enter does not also act on the control
    // that had the focus.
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
    // The gradient, texture and caption need a styling component named kxGlobalForm1 on the form.
    // Without it the panel shows only what PaintFrame drew.
    if (!styling)
        return;
    const QColor face = ColorToQColor(Color());
    // Tag bit 1 or 64 asks for a vertical gradient, dark at both edges and the panel's colour in
    // the middle: a face of (200, 200, 200) runs from 168 to 200 and back to 168.
    if (Tag() & (1 | 64)) {
        QLinearGradient grad(0, r.top(), 0, r.bottom());
        const QColor dark = Darker(face, 32);
        grad.setColorAt(0.0, dark);
        grad.setColorAt(0.5, face);
        grad.setColorAt(1.0, dark);
        p.fillRect(r, grad);
    }
    // Drawn after the gradient, so an opaque texture covers it; the caption comes last and stays
    // on top of both.
    if (styling->FormOptions().Contains(foUsePanelTexture) && kxGlobalAssigned()) {
        const QImage& tex = kxGlobal()->TextureImage();
        if (!tex.isNull())
            for (int y = r.top(); y < r.bottom(); y += tex.height())
                for (int x = r.left(); x < r.right(); x += tex.width())
                    p.drawImage(x, y, tex);
    }
    if (Text().isEmpty() || !ShowCaption())
        return;
    // A copy, so shrinking it for this paint leaves the panel's own font alone, and a panel made
    // wider gets its full size back at the next paint.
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
