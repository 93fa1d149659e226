#pragma once

#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/Controls.h"

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TImageList;
class TkxOutlookBar;
class TkxOutlookPanel;
class TkxOutlookPanels;
class QPainter;

// How a tab or a button is drawn.
enum TkxOutlookButtonState { obRaised, obFlat, obSunken };

// One button of a panel: a picture with its caption.
class TkxOutlookButton : public TObject {
public:
    explicit TkxOutlookButton(TkxOutlookPanel* panel) : FPanel(panel) {}
    int Tag = 0;
    const QString& Text() const { return FText; }
    void SetText(const QString& text);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    TNotifyEvent OnClick;
    // Copies the text, the picture number and the click handler.
    void Assign(const TkxOutlookButton& other);
    // The text, or the collection's name for an item without one.
    QString DisplayName() const;
    // Laid out by the bar.
    QRect CaptionRect;
    QRect PictureRect;

private:
    void Changed();
    TkxOutlookPanel* FPanel;
    QString FText;
    int FImageIndex = -1;
};

// The buttons of a panel.
class TkxOutlookButtons {
public:
    explicit TkxOutlookButtons(TkxOutlookPanel* panel) : FPanel(panel) {}
    TkxOutlookButton* Add();
    int Count() const { return int(FItems.size()); }
    TkxOutlookButton* Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Clear();
    void Delete(int index);

private:
    TkxOutlookPanel* FPanel;
    std::vector<std::unique_ptr<TkxOutlookButton>> FItems;
};

// One panel of the bar: its tab and its buttons.
class TkxOutlookPanel : public TObject {
public:
    explicit TkxOutlookPanel(TkxOutlookPanels* panels);
    const QString& Text() const { return FText; }
    void SetText(const QString& text);
    TkxOutlookButtons& Buttons() { return FButtons; }
    const TkxOutlookButtons& Buttons() const { return FButtons; }
    bool SmallImages() const { return FSmallImages; }
    void SetSmallImages(bool small);
    TNotifyEvent OnClick;
    // Copies the text only.
    void Assign(const TkxOutlookPanel& other);
    QRect TabRect;

    // A button of the panel changed.
    void ButtonChanged();

private:
    TkxOutlookPanels* FPanels;
    QString FText;
    TkxOutlookButtons FButtons;
    bool FSmallImages = false;
};

// The panels of the bar.
class TkxOutlookPanels {
public:
    explicit TkxOutlookPanels(TkxOutlookBar* bar) : FBar(bar) {}
    TkxOutlookPanel* Add();
    int Count() const { return int(FItems.size()); }
    TkxOutlookPanel* Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Clear();
    void Delete(int index);
    // One panel changed (its tab is drawn again), or the whole collection (the bar is laid out
    // again).
    void ItemChanged(TkxOutlookPanel* panel);
    void Changed();

private:
    TkxOutlookBar* FBar;
    std::vector<std::unique_ptr<TkxOutlookPanel>> FItems;
};

// Owner drawing of a panel; declared for the forms, the bar has no property of this type.
using TkxDrawPanelEvent = std::function<void(TkxOutlookBar* AOutlookBar, TkxOutlookPanel* Panel, const QRect& Rect)>;

// A vertical navigation bar: a stack of panel tabs of which one is open and shows its buttons (a
// picture with its caption below, or a small picture with the caption beside it), with scroll arrows
// when the buttons do not fit. Clicking a tab opens its panel; clicking a button fires its event.
class TkxOutlookBar : public QWidget, public TControl {
public:
    explicit TkxOutlookBar(QWidget* parent = nullptr, const QString& name = QString());
    ~TkxOutlookBar() override;
    QString ClassName() const override { return QStringLiteral("TkxOutlookBar"); }

    TkxOutlookPanels& Panels() { return FPanels; }
    int PanelIndex() const { return FPanelIndex; }
    void SetPanelIndex(int index);
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int height);
    TColor TabColor() const { return FTabColor; }
    void SetTabColor(TColor colour);
    void SetColor(TColor colour) override;
    TFont CaptionFont;
    TFont TabFont;
    // The picture lists; a list freed before the bar is let go of (the bar then shows no pictures).
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    TImageList* SmallImages() const { return FSmallImages; }
    void SetSmallImages(TImageList* images);

    // --- the layout, as last worked out -------------------------------------------------------
    // Lays the bar out again; a full layout scrolls back to the first button.
    void Layout(bool full = false);
    QRect OpenArea() const { return FOpenArea; }
    int FirstVisibleButton() const { return FFirst; }
    int LastVisibleButton() const { return FLast; }
    bool UpArrowShown() const { return FUpShown; }
    bool DownArrowShown() const { return FDownShown; }
    QRect UpArrowRect() const { return FUpArrow; }
    QRect DownArrowRect() const { return FDownArrow; }
    // The panel shown open, nullptr without panels.
    TkxOutlookPanel* OpenPanel() const;
    // The tab, button (of the open panel) or arrow under a point; -1 for none.
    int TabAt(const QPoint& p) const;
    int ButtonAt(const QPoint& p, bool picture) const;
    TkxOutlookButtonState TabState(int index) const;
    TkxOutlookButtonState ButtonState(int index) const;

    // The arrow being held scrolls one button per tick of this timer (200 ms).
    QTimer& RepeatTimer() { return FTimer; }
    void RepeatTick();

    // Registers common-control classes with the desktop; nothing to do here, so always true.
    static bool InitCommonControl(int classes);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool ClickOnMouseUp() const override { return true; }

private:
    bool Scroll(int delta);
    void DrawFrame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight, int width);
    void DrawArrow(QPainter& p, const QRect& r, bool up, bool pressed);

    TkxOutlookPanels FPanels;
    int FPanelIndex = 0;
    int FTabHeight = 23;
    TColor FTabColor = clSilver;
    TImageList* FImages = nullptr;
    TImageList* FSmallImages = nullptr;
    QRect FOpenArea;
    QRect FUpArrow;
    QRect FDownArrow;
    bool FUpShown = false;
    bool FDownShown = false;
    bool FUpPressed = false;
    bool FDownPressed = false;
    int FFirst = 0;
    int FLast = -1;
    int FPressedTab = -1;
    int FPressedButton = -1;
    int FHotTab = -1;
    int FHotButton = -1;
    int FScrollDirection = 0;
    QTimer FTimer;
};
