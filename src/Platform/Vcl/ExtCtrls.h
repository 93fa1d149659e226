#pragma once

#include "src/Platform/Rtl/BrushStyle.h"

#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Controls.h"

#include <QFrame>
#include <QGroupBox>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <vector>

class QPainter;
class QRadioButton;

// A panel: a container with bevels and a caption drawn in its middle (or by Alignment). Containers
// are where aligned controls are laid out: new TPanel(form, "pnlButtons") then SetAlign(alBottom).
class TPanel : public QFrame, public TControl {
public:
    explicit TPanel(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TPanel"); }
    QString Text() const override { return FCaption; }
    void SetText(const QString& caption) override;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment alignment);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool show);
    bool Locked() const { return FLocked; }
    void SetLocked(bool locked) { FLocked = locked; }
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool full) { FFullRepaint = full; }
    void SetColor(TColor color) override;
    QRect ClientRect() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The panel's own look, for derived panels that draw more: fills the colour, draws the border and
    // both bevels, and returns the rectangle inside them.
    QRect PaintFrame(QPainter& painter);
    // Draws the caption inside the rectangle by Alignment and VerticalAlignment.
    void PaintCaption(QPainter& painter, const QRect& rect);

private:
    QString FCaption;
    TAlignment FAlignment = taCenter;
    TVerticalAlignment FVerticalAlignment = taVerticalCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    bool FShowCaption = true;
    bool FLocked = false;
    bool FFullRepaint = true;
};

// Draws a bevel (raised or lowered) of the given width around the rectangle and shrinks it.
void DrawBevel(QPainter& painter, QRect& rect, TBevelCut cut, int width);

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A drawn line or box.
class TBevel : public QWidget, public TControl {
public:
    explicit TBevel(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TBevel"); }
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A filled shape.
class TShape : public QWidget, public TControl {
public:
    explicit TShape(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TShape"); }
    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType shape);
    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor color);
    TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle style);
    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor color);
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TShapeType FShape = stRectangle;
    TColor FBrushColor = clWhite;
    TBrushStyle FBrushStyle = bsSolid;
    TColor FPenColor = clBlack;
    int FPenWidth = 1;
};

// A picture.
class TImage : public QWidget, public TControl {
public:
    explicit TImage(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TImage"); }
    const QPixmap& Picture() const { return FPicture; }
    void SetPicture(const QPixmap& picture);
    // Loads the picture from a file; raises EInvalidGraphic-like Exception when it cannot be read.
    void LoadFromFile(const QString& fileName);
    void Clear() { SetPicture(QPixmap()); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);
    bool Center() const { return FCenter; }
    void SetCenter(bool center);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool proportional);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FTransparent = false;
    bool FAutoSize = false;
};

// A painting surface: OnPaint draws with the painter it is given.
class TPaintBox : public QWidget, public TControl {
public:
    explicit TPaintBox(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TPaintBox"); }
    std::function<void(TObject* Sender, QPainter& Canvas)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A timer. It runs while Enabled (the default) and calls OnTimer every Interval milliseconds.
class TTimer : public QObject, public TComponent {
public:
    explicit TTimer(TComponent* owner = nullptr, const QString& name = QString());
    ~TTimer() override;
    QString Name() const override { return objectName(); }
    void SetName(const QString& name) override { setObjectName(name); }
    QString ClassName() const override { return QStringLiteral("TTimer"); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return FInterval; }
    void SetInterval(int interval);
    // Calls OnTimer now, as if the interval had passed.
    void Fire();

    TNotifyEvent OnTimer;

private:
    void UpdateTimer();
    QTimer FTimer;
    bool FEnabled = true;
    int FInterval = 1000;
};

// A bar that a person drags to resize the control aligned before it (the control on the same edge
// that touches the splitter).
class TSplitter : public QWidget, public TControl {
public:
    explicit TSplitter(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TSplitter"); }
    int MinSize() const { return FMinSize; }
    void SetMinSize(int size) { FMinSize = size; }
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool beveled);
    // The control the splitter resizes, nullptr when none touches it.
    TControl* ResizedControl() const;
    // Moves the splitter by delta pixels, as a drag does; OnMoved fires.
    void MoveBy(int delta);

    TNotifyEvent OnMoved;

protected:
    void AlignChanged(TAlign previous) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int FMinSize = 30;
    bool FBeveled = false;
    bool FDragging = false;
    QPoint FDragStart;
};

// A group of radio buttons made from Items. ItemIndex is the checked one (-1 none); OnClick fires
// when it changes, by a click or in code.
class TRadioGroup : public QGroupBox, public TControl {
public:
    explicit TRadioGroup(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    ~TRadioGroup() override;
    QString ClassName() const override { return QStringLiteral("TRadioGroup"); }
    QString Text() const override { return title(); }
    void SetText(const QString& caption) override { setTitle(caption); }
    TStrings& Items() { return FItems; }
    const TStrings& Items() const { return FItems; }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    int Columns() const { return FColumns; }
    void SetColumns(int columns);
    // The radio button of an item, nullptr outside the items.
    QRadioButton* Buttons(int index) const;
    QRect ClientRect() const override;
    // The items take their places as the group's bounds change, shown or not (a group on a page
    // behind its tab has its items where they will show).
    void ControlsAligned() override { ArrangeButtons(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool ClickOnMouseUp() const override { return false; }

private:
    void RebuildButtons();
    void ArrangeButtons();
    TStringList FItems;
    std::vector<QRadioButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FSetting = false;
};

// A scrolling container: controls created on it live in its inner area, which grows to hold them.
class TScrollBox : public QScrollArea, public TControl {
public:
    explicit TScrollBox(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TScrollBox"); }
    QWidget* ClientWidget() const override { return FInner; }
    QRect ClientRect() const override;
    TBorderStyle BorderStyle() const { return frameShape() == QFrame::NoFrame ? bsNone : bsSingle; }
    void SetBorderStyle(TBorderStyle style);
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool autoScroll);
    int VertScrollPosition() const;
    void SetVertScrollPosition(int position);
    int HorzScrollPosition() const;
    void SetHorzScrollPosition(int position);
    // Scrolls so that the control is in view.
    void ScrollInView(TControl* control);
    // Fits the inner area to the controls on it.
    void UpdateInnerSize();
    void SetColor(TColor color) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void ControlsAligned() override;

private:
    QWidget* FInner;
    bool FAutoScroll = true;
    bool FSizing = false;
};

class TNotebook;

// One page of a notebook.
class TPage : public QWidget, public TControl {
public:
    explicit TPage(TNotebook* notebook, const QString& caption = QString(), const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TPage"); }
    QString Text() const override { return FCaption; }
    void SetText(const QString& caption) override { FCaption = caption; }

private:
    QString FCaption;
};

// Pages of which one shows at a time, chosen by PageIndex or by the page's caption (ActivePage).
class TNotebook : public QStackedWidget, public TControl {
public:
    explicit TNotebook(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TNotebook"); }
    int PageCount() const { return count(); }
    TPage* Pages(int index) const;
    TPage* AddPage(const QString& caption, const QString& name = QString());
    int PageIndex() const { return currentIndex(); }
    void SetPageIndex(int index);
    QString ActivePage() const;
    void SetActivePage(const QString& caption);
    QWidget* ClientWidget() const override { return const_cast<TNotebook*>(this); }
    // Every page takes the notebook's size, shown or not.
    void ControlsAligned() override;

    TNotifyEvent OnPageChanged;
};
