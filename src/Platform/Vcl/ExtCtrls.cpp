/*
 * Draws and runs the simple visual controls on top of Qt widgets: panels, bevels, shapes, images,
 * paint boxes, timers, splitters, radio groups, scroll boxes and notebooks. Each visual control is
 * both a Qt widget and a TControl, and its constructor passes the parent through ClientOf.
 * Property setters store the value and then repaint, lay out again or restart whatever depends on
 * it, while Qt events come in through the overridden event methods. Most user handlers run inside
 * SafeEvent. Two boolean guards, FSetting in the radio group and FSizing in the scroll box, keep
 * changes made by the code itself from coming back in as new ones.
 */
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <utility>
#include <cmath>

// Draws nested one-pixel frames inward from rect and then shrinks rect by width on each side, so
// that calls can be chained from the outside in. Width 2 on a 100 by 40 rect leaves 96 by 36.
// bvNone or a width of zero or less leaves rect as it was; bvSpace takes the room without drawing
// lines.
void DrawBevel(QPainter& painter, QRect& rect, TBevelCut cut, int width)
{
    if (cut == bvNone || width <= 0)
        return;
    if (cut != bvSpace) {
        const QPalette& pal = QApplication::palette();
        const QColor light = pal.color(QPalette::Light);
        const QColor dark = pal.color(QPalette::Dark);
        const QColor topLeft = cut == bvRaised ? light : dark;
        const QColor bottomRight = cut == bvRaised ? dark : light;
        for (int i = 0; i < width; ++i) {
            const QRect r = rect.adjusted(i, i, -i, -i);
            painter.setPen(topLeft);
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            // The bottom and right lines come second, so their colour wins in the two corners that
            // both pairs of lines share.
            painter.setPen(bottomRight);
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        }
    }
    rect.adjust(width, width, -width, -width);
}

// ---------------------------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(QWidget* parent, const QString& name, const QString& caption)
    : QFrame(ClientOf(parent)), TControl(this), FCaption(caption)
{
    SetName(name);
    resize(185, 41);
}

void TPanel::SetText(const QString& caption)
{
    FCaption = caption;
    update();
}

void TPanel::SetAlignment(TAlignment alignment)
{
    FAlignment = alignment;
    update();
}

void TPanel::SetVerticalAlignment(TVerticalAlignment alignment)
{
    FVerticalAlignment = alignment;
    update();
}

// ClientRect counts the bevels and borders, so the setters that change them call Realign before
// the repaint; caption, alignment and colour only need the repaint.
void TPanel::SetBevelInner(TBevelCut cut)
{
    FBevelInner = cut;
    Realign();
    update();
}

void TPanel::SetBevelOuter(TBevelCut cut)
{
    FBevelOuter = cut;
    Realign();
    update();
}

void TPanel::SetBevelWidth(int width)
{
    // At least 1, so a bevel is taken away by setting its cut to bvNone, not by a zero width.
    FBevelWidth = std::max(1, width);
    Realign();
    update();
}

void TPanel::SetBorderWidth(int width)
{
    FBorderWidth = std::max(0, width);
    Realign();
    update();
}

void TPanel::SetBorderStyle(TBorderStyle style)
{
    FBorderStyle = style;
    Realign();
    update();
}

void TPanel::SetShowCaption(bool show)
{
    FShowCaption = show;
    update();
}

void TPanel::SetColor(TColor color)
{
    TControl::SetColor(color);
    update();
}

// The area left inside border, bevels and border width. It must take off the same amounts as
// PaintFrame, or children would overlap the frame or leave a gap. With a border, a border width of
// 2 and only the outer bevel, 1 wide, the inset is 2 + 1 + 1 = 4, so a 185 by 41 panel leaves 177
// by 33.
QRect TPanel::ClientRect() const
{
    int inset = FBorderWidth;
    if (FBorderStyle != bsNone)
        inset += 1;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

// Paints from the outside in: background, border line, outer bevel, border width, inner bevel.
// Each step shrinks r, and what remains is returned for the caption.
QRect TPanel::PaintFrame(QPainter& painter)
{
    QRect r = rect();
    painter.fillRect(r, ColorToQColor(Color()));
    if (FBorderStyle != bsNone) {
        painter.setPen(palette().color(QPalette::Shadow));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, hence the -1 on the right and bottom.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    DrawBevel(painter, r, FBevelOuter, FBevelWidth);
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    DrawBevel(painter, r, FBevelInner, FBevelWidth);
    return r;
}

void TPanel::PaintCaption(QPainter& painter, const QRect& rect)
{
    if (!FShowCaption || FCaption.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(rect, int(AlignmentToQt(FAlignment, FVerticalAlignment)) | Qt::TextSingleLine | Qt::TextExpandTabs,
                     StripAccelChars(FCaption));
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inner = PaintFrame(painter);
    PaintCaption(painter, inner);
}

// ---------------------------------------------------------------------------------------------------
// TBevel, TShape, TImage, TPaintBox

TBevel::TBevel(QWidget* parent, const QString& name)
    : QWidget(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(50, 50);
}

void TBevel::SetShape(TBevelShape shape)
{
    FShape = shape;
    update();
}

void TBevel::SetStyle(TBevelStyle style)
{
    FStyle = style;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    // Lowered and raised differ only in which colour is drawn first; every shape below uses c1 for
    // the upper or left line and c2 for the other.
    const QColor c1 = FStyle == bsLowered ? dark : light;
    const QColor c2 = FStyle == bsLowered ? light : dark;
    const QRect r = rect();
    auto hline = [&](int y) {
        p.setPen(c1);
        p.drawLine(r.left(), y, r.right(), y);
        p.setPen(c2);
        p.drawLine(r.left(), y + 1, r.right(), y + 1);
    };
    auto vline = [&](int x) {
        p.setPen(c1);
        p.drawLine(x, r.top(), x, r.bottom());
        p.setPen(c2);
        p.drawLine(x + 1, r.top(), x + 1, r.bottom());
    };
    switch (FShape) {
    case bsBox:
        p.setPen(c1);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(c2);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    case bsFrame:
        // Two outlines shifted by one pixel make the etched frame. Each is made smaller so that
        // together they just fill the widget: the first leaves the last row and column free, the
        // second the first row and column.
        p.setPen(c1);
        p.drawRect(r.adjusted(0, 0, -2, -2));
        p.setPen(c2);
        p.drawRect(r.adjusted(1, 1, -1, -1));
        break;
    case bsTopLine: hline(r.top()); break;
    // hline also draws the row y + 1, so it starts one row above the bottom to keep both rows
    // inside the widget; the right line does the same with columns.
    case bsBottomLine: hline(r.bottom() - 1); break;
    case bsLeftLine: vline(r.left()); break;
    case bsRightLine: vline(r.right() - 1); break;
    case bsSpacer: break;
    }
}

TShape::TShape(QWidget* parent, const QString& name)
    : QWidget(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(65, 65);
}

void TShape::SetShape(TShapeType shape) { FShape = shape; update(); }
void TShape::SetBrushColor(TColor color) { FBrushColor = color; update(); }
void TShape::SetBrushStyle(TBrushStyle style) { FBrushStyle = style; update(); }
void TShape::SetPenColor(TColor color) { FPenColor = color; update(); }
void TShape::SetPenWidth(int width) { FPenWidth = std::max(0, width); update(); }

void TShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (FPenWidth > 0)
        p.setPen(QPen(ColorToQColor(FPenColor), FPenWidth));
    else
        p.setPen(Qt::NoPen);
    // Indexed directly by FBrushStyle, so the order here must follow the values of TBrushStyle,
    // and a new style needs its own entry.
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
                                            Qt::FDiagPattern,  Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    p.setBrush(QBrush(ColorToQColor(FBrushColor), styles[FBrushStyle]));
    // The pen is centred on the outline, so the shape moves in by half its width to keep the
    // stroke inside the widget. A pen of 4 on a 65 by 65 shape gives a 60 by 60 rectangle at (2,
    // 2), whose stroke ends at 64. Without a pen the whole widget is used.
    const int half = FPenWidth / 2;
    QRect r = rect().adjusted(half, half, -half - (FPenWidth > 0 ? 1 : 0), -half - (FPenWidth > 0 ? 1 : 0));
    // The equal-sided shapes take the shorter side and are centred along the longer one: in a 100
    // by 40 area the square is 40 wide and starts 30 from the left.
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        const int s = std::min(r.width(), r.height());
        r = QRect(r.left() + (r.width() - s) / 2, r.top() + (r.height() - s) / 2, s, s);
    }
    switch (FShape) {
    case stRectangle:
    case stSquare: p.drawRect(r); break;
    case stRoundRect:
    case stRoundSquare: {
        const int radius = std::min(r.width(), r.height()) / 4;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
    }
}

TImage::TImage(QWidget* parent, const QString& name)
    : QWidget(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(105, 105);
}

// With auto size on, the control takes the picture's size. A null picture clears the image but
// keeps the control's size.
void TImage::SetPicture(const QPixmap& picture)
{
    FPicture = picture;
    if (FAutoSize && !picture.isNull())
        SetBounds(Left(), Top(), picture.width(), picture.height());
    update();
}

// Throws EFOpenError when the file does not exist and Exception when Qt cannot load it as a
// picture. The new picture is loaded into a local pixmap first, so a failure leaves the present
// one in place.
void TImage::LoadFromFile(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". The system cannot find the file specified").arg(fileName));
    QPixmap p;
    if (!p.load(fileName))
        throw Exception(QStringLiteral("Unknown picture file extension (%1)").arg(QFileInfo(fileName).suffix()));
    SetPicture(p);
}

void TImage::SetStretch(bool stretch) { FStretch = stretch; update(); }
void TImage::SetCenter(bool center) { FCenter = center; update(); }
void TImage::SetProportional(bool proportional) { FProportional = proportional; update(); }
void TImage::SetTransparent(bool transparent) { FTransparent = transparent; update(); }

void TImage::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    if (autoSize && !FPicture.isNull())
        SetBounds(Left(), Top(), FPicture.width(), FPicture.height());
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    QRect target(QPoint(0, 0), FPicture.size());
    // Proportional without stretch only shrinks: a picture that fits keeps its own size. With both
    // set it is also enlarged, keeping its ratio. A 200 by 100 picture in a 100 by 100 control is
    // drawn 100 by 50, at the top left unless FCenter moves it. Stretch alone fills the control
    // and ignores the ratio.
    if (FStretch || (FProportional && (FPicture.width() > width() || FPicture.height() > height()))) {
        if (FProportional) {
            const QSize s = FPicture.size().scaled(size(), Qt::KeepAspectRatio);
            target = QRect(QPoint(0, 0), s);
        } else {
            target = rect();
        }
    }
    if (FCenter)
        target.moveCenter(rect().center());
    p.drawPixmap(target, FPicture);
}

TPaintBox::TPaintBox(QWidget* parent, const QString& name)
    : QWidget(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(105, 105);
}

// Draws nothing without a handler. The painter is a local that ends with this event, so OnPaint
// must not keep a reference to it.
void TPaintBox::paintEvent(QPaintEvent*)
{
    if (!OnPaint)
        return;
    QPainter p(this);
    SafeEvent(this, [&] { OnPaint(this, p); });
}

// ---------------------------------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* owner, const QString& name)
    : QObject(dynamic_cast<QObject*>(owner)), TComponent(owner)
{
    setObjectName(name);
    // Each timeout goes through SafeEvent to Fire, which does nothing until OnTimer is set.
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { SafeEvent(this, [this] { Fire(); }); });
    UpdateTimer();
}

TTimer::~TTimer()
{
    BeginDestroy();
    FTimer.stop();
}

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(int interval)
{
    FInterval = interval;
    UpdateTimer();
}

void TTimer::Fire()
{
    if (OnTimer)
        OnTimer(this);
}

// Brings the Qt timer in line with both properties, whichever was set last. An interval of zero or
// less stops it even while FEnabled stays true, since Qt would fire a zero interval on every pass
// of the event loop. Starting a running timer begins its interval anew, so setting either property
// again delays the next tick.
void TTimer::UpdateTimer()
{
    if (FEnabled && FInterval > 0)
        FTimer.start(FInterval);
    else
        FTimer.stop();
}

// ---------------------------------------------------------------------------------------------------
// TSplitter

TSplitter::TSplitter(QWidget* parent, const QString& name)
    : QWidget(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(3, 100);
    SetCursor(crHSplit);
    SetAlign(alLeft);
}

// A splitter turned from the side to the top or bottom (or back) keeps its thickness: the length it
// had along the edge it left is the alignment's, not its own.
void TSplitter::AlignChanged(TAlign previous)
{
    const auto across = [](TAlign a) { return a == alTop || a == alBottom; };
    const auto along = [](TAlign a) { return a == alLeft || a == alRight; };
    const TAlign now = Align();
    // Width is the thickness of an upright splitter, height that of a flat one. A 3 by 400
    // splitter turned from left to top becomes 3 by 3, and its height is then the right thickness.
    if (along(previous) && across(now))
        resize(width(), width());
    else if (across(previous) && along(now))
        resize(height(), height());
    // Only the two splitter cursors are swapped, so a cursor the program chose itself stays.
    if (Cursor() == crHSplit || Cursor() == crVSplit)
        SetCursor(across(now) ? crVSplit : crHSplit);
}

void TSplitter::SetBeveled(bool beveled)
{
    FBeveled = beveled;
    update();
}

// Finds the sibling that a drag resizes: the first visible control with the same alignment whose
// edge meets the splitter exactly, on the side towards the parent's border. For an alLeft splitter
// at Left 120, a control at Left 0 with Width 120 matches. Null when there is no parent or no such
// neighbour.
TControl* TSplitter::ResizedControl() const
{
    QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    const TAlign a = Align();
    for (QObject* o : parent->children()) {
        if (!o->isWidgetType() || o == static_cast<const QObject*>(this))
            continue;
        auto* c = dynamic_cast<TControl*>(static_cast<QWidget*>(o));
        if (!c || c->Align() != a || !c->Visible())
            continue;
        const bool touches = (a == alLeft && c->Left() + c->Width() == Left())
                             || (a == alRight && c->Left() == Left() + Width())
                             || (a == alTop && c->Top() + c->Height() == Top())
                             || (a == alBottom && c->Top() == Top() + Height());
        if (touches)
            return c;
    }
    return nullptr;
}

// Moves the splitter indirectly, by resizing its neighbour. A positive delta means right or down,
// so it enlarges a left or top neighbour and shrinks a right or bottom one: delta 15 takes a right
// panel from 200 to 185. The size does not go below FMinSize. OnMoved also runs when that limit
// left the size unchanged.
void TSplitter::MoveBy(int delta)
{
    TControl* c = ResizedControl();
    if (!c || delta == 0)
        return;
    switch (Align()) {
    case alLeft: c->SetWidth(std::max(FMinSize, c->Width() + delta)); break;
    case alRight: c->SetWidth(std::max(FMinSize, c->Width() - delta)); break;
    case alTop: c->SetHeight(std::max(FMinSize, c->Height() + delta)); break;
    case alBottom: c->SetHeight(std::max(FMinSize, c->Height() - delta)); break;
    default: return;
    }
    if (OnMoved)
        SafeEvent(this, [this] { OnMoved(this); });
}

void TSplitter::paintEvent(QPaintEvent*)
{
    if (!FBeveled)
        return;
    QPainter p(this);
    QRect r = rect();
    DrawBevel(p, r, bvRaised, 1);
}

void TSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        FDragging = true;
        // Global coordinates, because the splitter itself shifts while its neighbour is resized
        // and positions relative to it would shift too.
        FDragStart = event->globalPosition().toPoint();
    }
}

void TSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragging)
        return;
    const QPoint now = event->globalPosition().toPoint();
    const bool vertical = Align() == alLeft || Align() == alRight;
    const int delta = vertical ? now.x() - FDragStart.x() : now.y() - FDragStart.y();
    if (delta != 0) {
        MoveBy(delta);
        // Each delta is measured from the last handled point; without this step the distance
        // already covered would be added again on every move.
        FDragStart = now;
    }
}

void TSplitter::mouseReleaseEvent(QMouseEvent*)
{
    FDragging = false;
}

// ---------------------------------------------------------------------------------------------------
// TRadioGroup

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name, const QString& caption)
    : QGroupBox(ClientOf(parent)), TControl(this)
{
    SetName(name);
    setTitle(caption);
    resize(185, 105);
    // Any change to the item list rebuilds the buttons, so FButtons and FItems keep the same order
    // and length.
    FItems.OnChange = [this](TObject*) { RebuildButtons(); };
}

TRadioGroup::~TRadioGroup()
{
    // Detached first, so that a change to the list during destruction cannot rebuild buttons on a
    // group that is going away.
    FItems.OnChange = nullptr;
}

// Replaces all buttons with one for each item, restores the selection and lays them out. Pointers
// obtained from Buttons before the call are invalid afterwards.
void TRadioGroup::RebuildButtons()
{
    // The old buttons leave the list before they go: their removal lays the group out again.
    const std::vector<QRadioButton*> old = std::exchange(FButtons, {});
    for (QRadioButton* b : old)
        delete b;
    for (int i = 0; i < FItems.Count(); ++i) {
        auto* b = new QRadioButton(FItems.Strings(i), this);
        b->setObjectName(QStringLiteral("%1_%2").arg(Name()).arg(i));
        // The captured i stays right because every list change makes new buttons. A click on the
        // button already chosen is ignored, so Click runs only when the selection changes.
        QObject::connect(b, &QRadioButton::clicked, this, [this, i](bool checked) {
            if (FSetting || !checked || FItemIndex == i)
                return;
            FItemIndex = i;
            SafeEvent(this, [this] { Click(); });
        });
        b->show();
        FButtons.push_back(b);
    }
    // A selection beyond the shortened list becomes -1, without a Click: index 3 is dropped when
    // only three items remain.
    if (FItemIndex >= FItems.Count())
        FItemIndex = -1;
    FSetting = true;
    if (FItemIndex >= 0)
        FButtons[size_t(FItemIndex)]->setChecked(true);
    FSetting = false;
    ArrangeButtons();
}

// Fills the columns from top to bottom, one after the other. Five items in two columns give (5 + 2
// - 1) / 2 = 3 rows: items 0 to 2 go in the first column, 3 and 4 in the second. Each button keeps
// its preferred height and is centred in its row.
void TRadioGroup::ArrangeButtons()
{
    if (FButtons.empty())
        return;
    const QRect r = ClientRect();
    const int cols = std::max(1, FColumns);
    const int n = int(FButtons.size());
    const int rows = (n + cols - 1) / cols;
    const int colWidth = r.width() / cols;
    const int rowHeight = std::max(1, r.height() / std::max(1, rows));
    for (int i = 0; i < n; ++i) {
        const int col = i / rows, row = i % rows;
        const int h = FButtons[size_t(i)]->sizeHint().height();
        FButtons[size_t(i)]->setGeometry(r.left() + 6 + col * colWidth, r.top() + row * rowHeight + (rowHeight - h) / 2,
                                         std::max(0, colWidth - 8), h);
    }
}

// An index outside the list counts as -1, no selection. A real change calls Click, also when it
// comes from code and not from the user; setting the present index again does nothing.
void TRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= FItems.Count())
        index = -1;
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    FSetting = true;
    for (size_t i = 0; i < FButtons.size(); ++i) {
        QRadioButton* b = FButtons[i];
        if (int(i) == index) {
            b->setChecked(true);
        } else if (b->isChecked()) {
            // Qt does not let the checked button of an exclusive group be unchecked, so
            // exclusivity is lifted for a moment. Without this, index -1 would leave the old
            // button marked.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
    FSetting = false;
    Click();
}

void TRadioGroup::SetColumns(int columns)
{
    FColumns = std::clamp(columns, 1, 16);
    ArrangeButtons();
}

QRadioButton* TRadioGroup::Buttons(int index) const
{
    return index >= 0 && index < int(FButtons.size()) ? FButtons[size_t(index)] : nullptr;
}

// The contents area the style gives below the title, less 2 pixels on each side, or the plain
// contents rectangle when the style gives no valid one.
QRect TRadioGroup::ClientRect() const
{
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    QRect r = style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, this);
    return r.isValid() ? r.adjusted(2, 2, -2, -2) : contentsRect();
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

// ---------------------------------------------------------------------------------------------------
// TScrollBox

TScrollBox::TScrollBox(QWidget* parent, const QString& name)
    : QScrollArea(ClientOf(parent)), TControl(this), FInner(new QWidget)
{
    SetName(name);
    FInner->setObjectName(name.isEmpty() ? QString() : name + QStringLiteral("_client"));
    setWidget(FInner);
    // The scroll area must not size FInner itself: UpdateInnerSize decides its size, and scroll
    // bars appear where it is larger than the view.
    setWidgetResizable(false);
    WatchContainer(FInner);
    resize(185, 41);
}

// The client area is the whole inner widget, including what is scrolled out of view, with its
// origin at (0, 0) whatever the scroll position.
QRect TScrollBox::ClientRect() const
{
    return QRect(QPoint(0, 0), FInner->size());
}

void TScrollBox::SetBorderStyle(TBorderStyle style)
{
    setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TScrollBox::SetAutoScroll(bool autoScroll)
{
    FAutoScroll = autoScroll;
    setHorizontalScrollBarPolicy(autoScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(autoScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    UpdateInnerSize();
}

int TScrollBox::VertScrollPosition() const { return verticalScrollBar()->value(); }
void TScrollBox::SetVertScrollPosition(int position) { verticalScrollBar()->setValue(position); }
int TScrollBox::HorzScrollPosition() const { return horizontalScrollBar()->value(); }
void TScrollBox::SetHorzScrollPosition(int position) { horizontalScrollBar()->setValue(position); }

void TScrollBox::ScrollInView(TControl* control)
{
    if (control)
        ensureWidgetVisible(control->Widget(), 0, 0);
}

// Makes the inner widget as large as the view, or larger when auto scroll is on and the visible
// controls need it. Heights of top and bottom controls add up, as do widths of left and right
// ones; the others count by their far edges. Three top controls of 20 in a view 41 high give 60.
void TScrollBox::UpdateInnerSize()
{
    // Resizing FInner can lead back here through ControlsAligned or a resize event; the flag ends
    // that loop.
    if (FSizing)
        return;
    FSizing = true;
    const QSize view = viewport()->size();
    int w = view.width(), h = view.height();
    int stacked = 0, beside = 0;
    bool hasClient = false;
    for (QObject* o : FInner->children()) {
        if (!o->isWidgetType())
            continue;
        auto* c = dynamic_cast<TControl*>(static_cast<QWidget*>(o));
        if (!c || !c->Visible())
            continue;
        switch (c->Align()) {
        case alTop:
        case alBottom: stacked += c->Height(); break;
        case alLeft:
        case alRight: beside += c->Width(); break;
        case alClient: hasClient = true; break;
        default:
            if (FAutoScroll) {
                w = std::max(w, c->Left() + c->Width());
                h = std::max(h, c->Top() + c->Height());
            }
            break;
        }
    }
    if (FAutoScroll) {
        // A client-aligned control fills what is left over, so its own size is not counted; it is
        // only granted one pixel, which makes 61 of the 60 above.
        h = std::max(h, stacked + (hasClient ? 1 : 0));
        w = std::max(w, beside + (hasClient ? 1 : 0));
    }
    if (FInner->size() != QSize(w, h))
        FInner->resize(w, h);
    FSizing = false;
}

void TScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    UpdateInnerSize();
    // After the view area took the new size, so that a handler sizing controls to it reads the new one.
    if (OnResize)
        SafeEvent(this, [this] { OnResize(this); });
}

void TScrollBox::ControlsAligned()
{
    UpdateInnerSize();
}

void TScrollBox::SetColor(TColor color)
{
    // The colour goes to the viewport and to FInner, which covers it; FInner paints its background
    // only with autoFillBackground on.
    TControl::SetColor(color);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, ColorToQColor(color));
    viewport()->setPalette(p);
    FInner->setPalette(p);
    FInner->setAutoFillBackground(true);
}

// ---------------------------------------------------------------------------------------------------
// TNotebook

TPage::TPage(TNotebook* notebook, const QString& caption, const QString& name)
    : QWidget(notebook), TControl(this), FCaption(caption)
{
    SetName(name);
    // A page made without a notebook stays a plain widget. Otherwise it joins the stack first and
    // then takes the notebook's full area.
    if (notebook) {
        notebook->addWidget(this);
        PlaceControl(this, notebook->rect());
    }
}

// Gives every page the full area, not just the current one, so that a hidden page already has its
// size when it is shown.
void TNotebook::ControlsAligned()
{
    for (int i = 0; i < count(); ++i)
        PlaceControl(widget(i), rect());
}

TNotebook::TNotebook(QWidget* parent, const QString& name)
    : QStackedWidget(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(150, 150);
    // Qt also reports a change when the first page enters an empty stack, so a handler set before
    // the pages are added runs then too.
    QObject::connect(this, &QStackedWidget::currentChanged, this, [this] {
        if (OnPageChanged)
            SafeEvent(this, [this] { OnPageChanged(this); });
    });
}

// Null for an index out of range and for a widget in the stack that is not a TPage; callers check
// for it.
TPage* TNotebook::Pages(int index) const
{
    return dynamic_cast<TPage*>(widget(index));
}

TPage* TNotebook::AddPage(const QString& caption, const QString& name)
{
    return new TPage(this, caption, name);
}

// An index out of range is ignored and the current page stays, whereas TRadioGroup::SetItemIndex
// turns one into no selection.
void TNotebook::SetPageIndex(int index)
{
    if (index >= 0 && index < count())
        setCurrentIndex(index);
}

QString TNotebook::ActivePage() const
{
    TPage* p = Pages(currentIndex());
    return p ? p->Text() : QString();
}

// Compares captions without regard to case and takes the first match; an unknown caption leaves
// the current page as it is.
void TNotebook::SetActivePage(const QString& caption)
{
    for (int i = 0; i < count(); ++i)
        if (TPage* p = Pages(i); p && p->Text().compare(caption, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            return;
        }
}
