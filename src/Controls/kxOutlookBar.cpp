// The outlook bar.

#include "src/Controls/kxOutlookBar.h"

#include "src/Platform/Vcl/ImgList.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

// --- buttons and panels ------------------------------------------------------------------------------

void TkxOutlookButton::SetText(const QString& text)
{
    // A change to a button travels up from Changed through its panel and the panel list to the
    // bar, which lays itself out and repaints. Code that changes what the bar shows has to end in
    // that chain, or old rectangles stay in use.
    FText = text;
    Changed();
}

void TkxOutlookButton::SetImageIndex(int index)
{
    FImageIndex = index;
    Changed();
}

void TkxOutlookButton::Assign(const TkxOutlookButton& other)
{
    // Writes the fields directly, so the bar is laid out once and not for each value. The button
    // stays in its own panel.
    FText = other.FText;
    FImageIndex = other.FImageIndex;
    OnClick = other.OnClick;
    Changed();
}

QString TkxOutlookButton::DisplayName() const
{
    return FText.isEmpty() ? QStringLiteral("TkxOutlookButton") : FText;
}

void TkxOutlookButton::Changed()
{
    // A button made without a panel has nobody to tell.
    if (FPanel)
        FPanel->ButtonChanged();
}

TkxOutlookButton* TkxOutlookButtons::Add()
{
    // The list owns the button. The returned pointer stays good while the list grows, because the
    // buttons live on the heap, and ends with Delete or Clear.
    FItems.push_back(std::make_unique<TkxOutlookButton>(FPanel));
    FPanel->ButtonChanged();
    return FItems.back().get();
}

void TkxOutlookButtons::Clear()
{
    // Destroys the buttons, so pointers from Add or Items must not be used afterwards. The layout
    // that follows sees the empty list.
    FItems.clear();
    FPanel->ButtonChanged();
}

void TkxOutlookButtons::Delete(int index)
{
    // The index must name an existing button; it is not checked here. The layout that follows
    // pulls the scroll position back if it now lies past the end.
    FItems.erase(FItems.begin() + index);
    FPanel->ButtonChanged();
}

TkxOutlookPanel::TkxOutlookPanel(TkxOutlookPanels* panels)
    : FPanels(panels), FButtons(this)
{
}

void TkxOutlookPanel::SetText(const QString& text)
{
    FText = text;
    FPanels->ItemChanged(this);
}

void TkxOutlookPanel::SetSmallImages(bool small)
{
    FSmallImages = small;
    // The picture size changes the row height, so this takes the full layout, which scrolls the
    // open panel back to its first button.
    FPanels->Changed();
}

void TkxOutlookPanel::Assign(const TkxOutlookPanel& other)
{
    // Takes over the caption alone; buttons, picture size and click handler stay as they were.
    SetText(other.FText);
}

void TkxOutlookPanel::ButtonChanged()
{
    FPanels->ItemChanged(this);
}

TkxOutlookPanel* TkxOutlookPanels::Add()
{
    // The list owns the panel, which is added before Changed so that the layout already gives it a
    // tab.
    FItems.push_back(std::make_unique<TkxOutlookPanel>(this));
    Changed();
    return FItems.back().get();
}

void TkxOutlookPanels::Clear()
{
    FItems.clear();
    Changed();
}

void TkxOutlookPanels::Delete(int index)
{
    // The index must name an existing panel. The bar's open index is not moved, so the panel that
    // slides into that place is open afterwards.
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TkxOutlookPanels::ItemChanged(TkxOutlookPanel* panel)
{
    // The tab of the panel, and its buttons when it is the open one.
    FBar->Layout(false);
    // Layout has to come first, as it sets both rectangles joined here.
    FBar->update(panel->TabRect.united(FBar->OpenArea()));
}

void TkxOutlookPanels::Changed()
{
    // A full layout: the open panel may now be another one, so its scroll position starts again at
    // 0.
    FBar->Layout(true);
    FBar->update();
}

// --- the bar -----------------------------------------------------------------------------------------

TkxOutlookBar::TkxOutlookBar(QWidget* parent, const QString& name)
    : QWidget(ClientOf(parent)), TControl(this), FPanels(this)
{
    SetName(name);
    SetParentFont(false);
    TControl::SetColor(clGray);
    resize(150, 200);
    SetAlign(alLeft);
    // Without tracking, Qt sends moves only while a button is held, and tabs and buttons would not
    // light up under the pointer.
    setMouseTracking(true);
    // In milliseconds: a held arrow scrolls five buttons a second.
    FTimer.setInterval(200);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { RepeatTick(); });
}

TkxOutlookBar::~TkxOutlookBar() = default;

bool TkxOutlookBar::InitCommonControl(int)
{
    return true;
}

void TkxOutlookBar::SetColor(TColor colour)
{
    TControl::SetColor(colour);
    update();
}

void TkxOutlookBar::SetTabColor(TColor colour)
{
    FTabColor = colour;
    update();
}

void TkxOutlookBar::SetImages(TImageList* images)
{
    // Both sizes may share one list. Its notification is dropped only when the other property does
    // not use it, or the bar would not hear of its destruction.
    if (FImages && FImages != FSmallImages)
        RemoveFreeNotification(FImages);
    FImages = images;
    FreeNotification(images);
    // Row height and picture frames come from the list's size, so everything is laid out again
    // from the first button.
    Layout(true);
    update();
}

void TkxOutlookBar::SetSmallImages(TImageList* images)
{
    if (FSmallImages && FSmallImages != FImages)
        RemoveFreeNotification(FSmallImages);
    FSmallImages = images;
    FreeNotification(images);
    Layout(true);
    update();
}

void TkxOutlookBar::Notification(TComponent* component, TOperation operation)
{
    if (operation != opRemove || (component != FImages && component != FSmallImages))
        return;
    // Two separate tests, since the same list can stand in both places and both pointers must be
    // cleared before it is gone.
    if (component == FImages)
        FImages = nullptr;
    if (component == FSmallImages)
        FSmallImages = nullptr;
    Layout(true);
    update();
}

void TkxOutlookBar::SetPanelIndex(int index)
{
    // Choosing the open panel again keeps its scroll position.
    if (index == FPanelIndex)
        return;
    FPanelIndex = index;
    // The hot marks belong to the old layout; the next mouse move finds them anew.
    FHotTab = -1;
    FHotButton = -1;
    Layout(true);
    update();
}

void TkxOutlookBar::SetTabHeight(int height)
{
    if (height == FTabHeight)
        return;
    FTabHeight = height;
    Layout(true);
    update();
}

TkxOutlookPanel* TkxOutlookBar::OpenPanel() const
{
    // The bar handles the first 128 panels; drawing, layout and hit tests use the same limit. An
    // index outside the range, such as -1, means that no panel is open.
    const int count = std::min(128, FPanels.Count());
    return FPanelIndex >= 0 && FPanelIndex < count ? FPanels.Items(FPanelIndex) : nullptr;
}

void TkxOutlookBar::Layout(bool full)
{
    const int count = std::min(128, FPanels.Count());
    // What the tabs and the one-pixel frame leave over. At height 200 with three tabs of 20 this
    // is 138: with the first panel open its area starts at 21, and the other tabs follow at 159
    // and 179.
    const int areaHeight = height() - count * FTabHeight - 2;
    int y = 1;
    FOpenArea = QRect();
    for (int i = 0; i < count; ++i) {
        // One pixel less than the tab height, which leaves a gap between tabs.
        FPanels.Items(i)->TabRect = QRect(1, y, width() - 2, FTabHeight - 1);
        y += FTabHeight;
        if (i == FPanelIndex) {
            // When the tabs alone fill the bar, the area gets height 0 and not a negative one.
            FOpenArea = QRect(1, y, width() - 2, std::max(0, areaHeight));
            y += std::max(0, areaHeight);
        }
    }
    if (full)
        FFirst = 0;
    // Reset before the early returns below: with FLast at -1, painting and hit tests treat the
    // panel as having no visible buttons.
    FLast = -1;
    FUpShown = false;
    FDownShown = false;
    TkxOutlookPanel* panel = OpenPanel();
    if (!panel)
        return;
    const bool small = panel->SmallImages();
    TImageList* list = small ? FSmallImages : FImages;
    TkxOutlookButtons& buttons = panel->Buttons();
    // Buttons scrolled out of view must not keep the rectangles of an earlier layout.
    for (int b = 0; b < buttons.Count(); ++b) {
        buttons.Items(b)->CaptionRect = QRect();
        buttons.Items(b)->PictureRect = QRect();
    }
    // Without an image list there is no row height, so not even captions are shown.
    if (!list || buttons.Count() == 0)
        return;
    const int w = list->Width();
    const int h = list->Height();
    // Height of a row with its one-pixel gap: pictures 16 high give 25 in the small look, pictures
    // 32 high give 60 in the large one, where the caption stands below.
    const int step = small ? h + 9 : h + 28;
    // Brings the scroll position back into range after buttons were removed. The count is at least
    // 1 here, so the limits are in order.
    FFirst = std::clamp(FFirst, 0, buttons.Count() - 1);
    // Counts whole rows: an area of 138 with rows of 60 gives 139 / 60 = 2, so from button 0 the
    // last one is 1. If no row fits, FLast falls below FFirst and the loops over the visible
    // buttons do not run.
    FLast = std::min((std::max(0, areaHeight) + 1) / step + FFirst - 1, buttons.Count() - 1);
    const int top = FOpenArea.top() + 2;
    for (int b = FFirst; b <= FLast; ++b) {
        TkxOutlookButton* button = buttons.Items(b);
        const int bt = top + (b - FFirst) * step;
        if (small) {
            button->CaptionRect = QRect(FOpenArea.left() + 2, bt, FOpenArea.width() - 4, h + 8);
            button->PictureRect = QRect(FOpenArea.left() + 2, bt + 2, w + 4, h + 4);
        } else {
            button->CaptionRect = QRect(FOpenArea.left() + 2, bt, FOpenArea.width() - 4, h + 27);
            // The frame is 10 wider than the picture and centred: in an area 148 wide, a picture
            // of 32 gets a frame of 42, 53 from the left.
            button->PictureRect = QRect(FOpenArea.left() + (FOpenArea.width() - (w + 10)) / 2, bt + 4, w + 10, h + 8);
        }
    }
    FUpShown = FFirst > 0;
    FDownShown = FLast < buttons.Count() - 1;
    // QRect's right() is the last pixel inside, hence the + 1: with right at 148 the arrow covers
    // 124 to 142 and leaves 6 pixels free.
    const int arrowLeft = FOpenArea.right() - 6 - 19 + 1;
    FUpArrow = QRect(arrowLeft, FOpenArea.top() + 5, 19, 19);
    FDownArrow = QRect(arrowLeft, FOpenArea.bottom() - 5 - 19 + 1, 19, 19);
}

int TkxOutlookBar::TabAt(const QPoint& p) const
{
    const int count = std::min(128, FPanels.Count());
    for (int i = 0; i < count; ++i)
        if (FPanels.Items(i)->TabRect.contains(p))
            return i;
    return -1;
}

int TkxOutlookBar::ButtonAt(const QPoint& p, bool picture) const
{
    // The result counts from the panel's first button, not from the first visible one. Presses
    // test the picture, hovering the whole row.
    TkxOutlookPanel* panel = OpenPanel();
    if (!panel || FLast < 0)
        return -1;
    for (int b = FFirst; b <= FLast; ++b) {
        const TkxOutlookButton* button = panel->Buttons().Items(b);
        if ((picture ? button->PictureRect : button->CaptionRect).contains(p))
            return b;
    }
    return -1;
}

TkxOutlookButtonState TkxOutlookBar::TabState(int index) const
{
    // Pressed wins over hot, so a tab held down under the pointer is drawn sunken.
    if (index == FPressedTab)
        return obSunken;
    return index == FHotTab ? obRaised : obFlat;
}

TkxOutlookButtonState TkxOutlookBar::ButtonState(int index) const
{
    if (index == FPressedButton)
        return obSunken;
    return index == FHotButton ? obRaised : obFlat;
}

bool TkxOutlookBar::Scroll(int delta)
{
    TkxOutlookPanel* panel = OpenPanel();
    if (!panel || delta == 0)
        return false;
    // False at either end tells RepeatTick to stop. With five buttons and two in view, scrolling
    // down ends at FFirst 3, when FLast is 4.
    if (delta < 0 && FFirst <= 0)
        return false;
    if (delta > 0 && FLast >= panel->Buttons().Count() - 1)
        return false;
    FFirst += delta;
    // Not a full layout, which would set FFirst back to 0.
    Layout(false);
    update();
    return true;
}

void TkxOutlookBar::RepeatTick()
{
    // At the end of the list only the timer stops; the arrow's pressed state lasts until the
    // release.
    if (!Scroll(FScrollDirection))
        FTimer.stop();
}

// --- drawing -----------------------------------------------------------------------------------------

void TkxOutlookBar::DrawFrame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight, int width)
{
    for (int i = 0; i < width; ++i) {
        // Each pass lies one pixel further in, so a width of 2 gives a frame two lines thick.
        const QRect f = r.adjusted(i, i, -i, -i);
        p.setPen(topLeft);
        p.drawLine(f.topLeft(), f.topRight());
        p.drawLine(f.topLeft(), f.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(f.bottomLeft(), f.bottomRight());
        p.drawLine(f.topRight(), f.bottomRight());
    }
}

void TkxOutlookBar::DrawArrow(QPainter& p, const QRect& r, bool up, bool pressed)
{
    const QPalette& pal = palette();
    p.fillRect(r, ColorToQColor(clSilver));
    if (pressed)
        DrawFrame(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light), 1);
    else
        DrawFrame(p, r, pal.color(QPalette::Light), Qt::black, 1);
    // A triangle of five lines.
    p.setPen(Qt::black);
    const int cx = r.center().x();
    const int cy = r.center().y();
    for (int i = 0; i < 5; ++i) {
        // The lines are 1, 3, 5, 7 and 9 pixels wide, starting from the tip: at the top for up, at
        // the bottom for down.
        const int y = up ? cy - 2 + i : cy + 2 - i;
        p.drawLine(cx - i, y, cx + i, y);
    }
}

void TkxOutlookBar::paintEvent(QPaintEvent*)
{
    // Laid out afresh, keeping the scroll position, so that the rectangles used below fit the
    // current sizes.
    Layout(false);
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), ColorToQColor(Color()));
    DrawFrame(p, rect(), Qt::black, pal.color(QPalette::Light), 1);

    const int count = std::min(128, FPanels.Count());
    p.setFont(TabFont.ToQFont());
    for (int i = 0; i < count; ++i) {
        const TkxOutlookPanel* panel = FPanels.Items(i);
        const QRect r = panel->TabRect;
        p.fillRect(r, ColorToQColor(FTabColor));
        switch (TabState(i)) {
        case obRaised:
            DrawFrame(p, r, pal.color(QPalette::Light), Qt::black, 1);
            break;
        case obFlat:
            DrawFrame(p, r, pal.color(QPalette::Midlight), pal.color(QPalette::Dark), 1);
            break;
        case obSunken:
            DrawFrame(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light), 2);
            break;
        }
        p.setPen(ColorToQColor(TabFont.Color));
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, panel->Text());
    }

    TkxOutlookPanel* panel = OpenPanel();
    if (!panel || FLast < 0)
        return;
    TImageList* list = panel->SmallImages() ? FSmallImages : FImages;
    // Long captions must not run over the tabs below or the bar's frame.
    p.setClipRect(FOpenArea);
    p.setFont(CaptionFont.ToQFont());
    for (int b = FFirst; b <= FLast; ++b) {
        const TkxOutlookButton* button = panel->Buttons().Items(b);
        const QRect frame = button->PictureRect;
        switch (ButtonState(b)) {
        case obRaised:
            DrawFrame(p, frame, ColorToQColor(clSilver), Qt::black, 1);
            break;
        case obFlat:
            // Gray on the bar's default gray, so a flat button shows no frame unless the colour
            // was changed.
            DrawFrame(p, frame, ColorToQColor(clGray), ColorToQColor(clGray), 1);
            break;
        case obSunken:
            DrawFrame(p, frame, Qt::black, ColorToQColor(clSilver), 1);
            break;
        }
        // An index outside the list draws no picture; the frame and the caption still appear.
        if (list && button->ImageIndex() >= 0 && button->ImageIndex() < list->Count()) {
            const QPixmap pm = list->GetBitmap(button->ImageIndex());
            p.drawPixmap(frame.left() + (frame.width() - pm.width()) / 2, frame.top() + (frame.height() - pm.height()) / 2, pm);
        }
        p.setPen(ColorToQColor(CaptionFont.Color));
        if (panel->SmallImages())
            p.drawText(QRect(frame.right() + 5, button->CaptionRect.top(), button->CaptionRect.right() - frame.right() - 5,
                             button->CaptionRect.height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, button->Text());
        else
            p.drawText(QRect(button->CaptionRect.left(), frame.bottom() + 3, button->CaptionRect.width(),
                             p.fontMetrics().height()),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, button->Text());
    }
    // Drawn last, because the arrows lie over the buttons.
    if (FUpShown)
        DrawArrow(p, FUpArrow, true, FUpPressed);
    if (FDownShown)
        DrawArrow(p, FDownArrow, false, FDownPressed);
}

void TkxOutlookBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout(false);
}

// --- the mouse ---------------------------------------------------------------------------------------

void TkxOutlookBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    // The arrows are tested before the buttons they cover, and a press on one must not also press
    // the button beneath.
    if (FUpShown && FUpArrow.contains(p)) {
        FUpPressed = true;
        FScrollDirection = -1;
        // The first tick comes after 200 ms; the step for a short click is made on release.
        FTimer.start();
    } else if (FDownShown && FDownArrow.contains(p)) {
        FDownPressed = true;
        FScrollDirection = 1;
        FTimer.start();
    } else if (const int tab = TabAt(p); tab >= 0)
        FPressedTab = tab;
    else
        FPressedButton = ButtonAt(p, true);
    update();
}

void TkxOutlookBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int tab = TabAt(p);
    setCursor(tab >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // While the left button is held the hot marks stay as they are, and the pressed item keeps its
    // look.
    if (event->buttons() & Qt::LeftButton)
        return;
    const int button = ButtonAt(p, false);
    // Repaints on a change alone, as moves arrive for nearly every pixel.
    if (tab != FHotTab || button != FHotButton) {
        FHotTab = tab;
        FHotButton = button;
        update();
    }
}

void TkxOutlookBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (FUpPressed || FDownPressed) {
        FTimer.stop();
        FUpPressed = false;
        FDownPressed = false;
        // Makes the step of a short click, for which the timer has not ticked yet; after a longer
        // hold it adds one more. The direction is cleared only after it has been used.
        Scroll(FScrollDirection);
        FScrollDirection = 0;
        update();
        return;
    }
    if (FPressedTab >= 0) {
        const int tab = FPressedTab;
        // Cleared before the handler runs, so that the tab does not stay sunken whatever the
        // handler does.
        FPressedTab = -1;
        // Panels may have been removed between press and release.
        if (tab >= FPanels.Count())
            return;
        // The panel is opened first, so its handler already finds it open.
        SetPanelIndex(tab);
        update();
        // The handler runs from a copy: it may rebuild the panels and buttons it belongs to.
        TkxOutlookPanel* panel = FPanels.Items(tab);
        if (const TNotifyEvent handler = panel->OnClick)
            SafeEvent(this, [&] { handler(panel); });
        return;
    }
    if (FPressedButton >= 0) {
        const int index = FPressedButton;
        FPressedButton = -1;
        update();
        TkxOutlookPanel* panel = OpenPanel();
        // The open panel or its buttons may have changed since the press, so the index is checked
        // again.
        if (panel && index < panel->Buttons().Count()) {
            TkxOutlookButton* button = panel->Buttons().Items(index);
            // Copied for the same reason as the tab's handler above: clearing the buttons would
            // destroy the one being run.
            if (const TNotifyEvent handler = button->OnClick)
                SafeEvent(this, [&] { handler(button); });
        }
    }
}
