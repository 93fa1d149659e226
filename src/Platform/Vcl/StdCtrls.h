#pragma once

#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

class TStringsModel;
class QPainter;

// A caption. "&" marks the accelerator character as in every caption of the system ("&&" is an
// ampersand); Caption() gives the text as it was set. Labels size themselves to the caption unless
// AutoSize is off or WordWrap is on.
class TLabel : public QLabel, public TControl {
public:
    explicit TLabel(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TLabel"); }
    QString Text() const override { return FCaption; }
    void SetText(const QString& caption) override;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    TVerticalAlignment Layout() const { return FLayout; }
    void SetLayout(TVerticalAlignment layout);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool wrap);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool show);
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool transparent);
    // The control that the accelerator focuses.
    TControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TControl* control);
    void SetColor(TColor color) override;

    // The form has been created: the label takes the size of its caption (as it does whenever the
    // caption, the font or the word wrap change; bounds set by code stand until then). A label off
    // screen takes that size only when it is shown or its place or size is read or set, as it would
    // have taken it then (a form that is never shown and a label kept hidden measure nothing).
    void Loaded() override;

protected:
    void AdjustBounds();
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void BoundsNeeded() const override;
    void BoundsReplaced() override;

private:
    // Takes the caption's size now, right-justified (keeping the right edge) or not.
    void MeasureBounds(bool rightJustified);
    // The size owed by a label off screen, as it was asked for.
    void PayOwedBounds();
    // The same, measured in the font the size was owed in (the label has another one now).
    void PayOwedBoundsInFont(const QFont& owed);
    bool FSwappingFont = false;
    bool FAdjusting = false;
    bool FBoundsOwed = false;
    bool FOwedRightJustified = false;
    QString FOwedText;
    QFont FOwedFont;
    QString FCaption;
    TAlignment FAlignment = taLeftJustify;
    TVerticalAlignment FLayout = taAlignTop;
    bool FAutoSize = true;
    bool FShowAccelChar = true;
    TControl* FFocusControl = nullptr;
};

// A caption with a border, as a static text control.
enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };
class TStaticText : public TLabel {
public:
    explicit TStaticText(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TStaticText"); }
    TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle style);

private:
    TStaticBorderStyle FBorderStyle = sbsNone;
};

// A caption in simple mark-up: "Number Selected : <b>5</b>" shows the number in bold (the bold,
// italic, underline and font elements of HTML). It has no accelerator character; Caption() gives the
// mark-up as it was set. A value put into the mark-up is escaped first (QString::toHtmlEscaped), so
// that a "<" of a name shows as it is.
class TMarkupLabel : public TLabel {
public:
    explicit TMarkupLabel(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TMarkupLabel"); }
};

// The text of a caption as shown: accelerator marks removed, "&&" shown as "&".
QString StripAccelChars(const QString& caption);

// A push button. A click sets the form's ModalResult to the button's ModalResult (a modal form then
// closes) and fires OnClick; OnClick may put the form's ModalResult back to mrNone. Default: Enter
// clicks it; Cancel: Escape clicks it.
class TButton : public QPushButton, public TControl {
public:
    explicit TButton(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TButton"); }
    QString Text() const override { return QPushButton::text(); }
    void SetText(const QString& caption) override;
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    bool Default() const { return FDefault; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool cancel) { FCancel = cancel; }
    void Click() override;
    bool WantsKey(Word key) const override;

protected:
    bool ClickOnMouseUp() const override { return false; }

private:
    TModalResult FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// A one-line edit. OnChange fires at every change of the text, typed or set.
class TEdit : public QLineEdit, public TControl {
public:
    explicit TEdit(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TEdit"); }
    QString Text() const override { return QLineEdit::text(); }
    void SetText(const QString& text) override;
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar c);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    TBorderStyle BorderStyle() const { return hasFrame() ? bsSingle : bsNone; }
    void SetBorderStyle(TBorderStyle style) { setFrame(style != bsNone); }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool autoSelect) { FAutoSelect = autoSelect; }
    // Selection, 0-based.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const { return selectedText(); }
    void SetSelText(const QString& text) { insert(text); }
    void SelectAll() { selectAll(); }
    void Clear() { SetText(QString()); }
    bool Modified() const { return isModified(); }
    void SetModified(bool modified) { setModified(modified); }
    void SetColor(TColor color) override;

    TNotifyEvent OnChange;

private:
    int FMaxLength = 0;
    QChar FPasswordChar;
    TEditCharCase FCharCase = ecNormal;
    bool FAutoSelect = true;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A text of several lines. Lines() is the text as a list and stays in step with what is typed;
// changing the list changes the text. OnChange fires at every change, typed or set.
class TMemo : public QPlainTextEdit, public TControl {
public:
    explicit TMemo(QWidget* parent = nullptr, const QString& name = QString());
    ~TMemo() override;
    QString ClassName() const override { return QStringLiteral("TMemo"); }
    TStrings& Lines();
    QString Text() const override { return toPlainText(); }
    void SetText(const QString& text) override;
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool wrap);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle style);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool want) { FWantReturns = want; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool want);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length) { FMaxLength = length; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SetSelText(const QString& text);
    void SelectAll() { selectAll(); }
    void Clear() { SetText(QString()); }
    bool Modified() const { return document()->isModified(); }
    void SetModified(bool modified) { document()->setModified(modified); }
    void SetColor(TColor color) override;
    bool WantsKey(Word key) const override;

    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TextEdited();
    void LinesChanged();
    TStringList FLines;
    bool FSyncing = false;
    bool FWantReturns = true;
    bool FWantTabs = false;
    int FMaxLength = 0;
    TScrollStyle FScrollBars = ssNone;
    TAlignment FAlignment = taLeftJustify;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box. OnClick fires when a person ticks it and also when Checked or State is set to a
// different value in code.
class TCheckBox : public QCheckBox, public TControl {
public:
    explicit TCheckBox(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TCheckBox"); }
    QString Text() const override { return QCheckBox::text(); }
    void SetText(const QString& caption) override { QCheckBox::setText(caption); }
    bool Checked() const { return checkState() == Qt::Checked; }
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    // A click may also leave the box grey (unchecked -> grey -> checked -> unchecked).
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool allow)
    {
        FAllowGrayed = allow;
        setTristate(allow || checkState() == Qt::PartiallyChecked);
    }
    // taLeftJustify puts the caption left of the box.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

protected:
    bool ClickOnMouseUp() const override { return false; }
    void nextCheckState() override;

private:
    TAlignment FAlignment = taRightJustify;
    bool FReadOnly = false;
    bool FSetting = false;
    bool FAllowGrayed = false;
};

// A radio button; the buttons sharing a parent exclude each other. OnClick fires when it becomes
// checked, by a click or in code.
class TRadioButton : public QRadioButton, public TControl {
public:
    explicit TRadioButton(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TRadioButton"); }
    QString Text() const override { return QRadioButton::text(); }
    void SetText(const QString& caption) override { QRadioButton::setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

protected:
    bool ClickOnMouseUp() const override { return false; }

private:
    bool FSetting = false;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// A combo box over a string list with objects: Items().AddObject("Wheat", IntToObj(12)). ItemIndex is
// -1 when nothing is chosen; changing the items keeps the index while it is still in range. A person's
// choice fires OnClick and then OnSelect, or OnChange when there is no OnSelect; typing in the edit
// of csDropDown fires OnChange. Setting ItemIndex or Text in code fires nothing.
class TComboBox : public QComboBox, public TControl {
public:
    // A list style given here makes the box without ever making its edit line (a style changed
    // later makes it, or drops it, as needed).
    explicit TComboBox(QWidget* parent = nullptr, const QString& name = QString(), TComboBoxStyle style = csDropDown);
    ~TComboBox() override;
    QString ClassName() const override { return QStringLiteral("TComboBox"); }
    TStrings& Items() { return FItems; }
    const TStrings& Items() const { return FItems; }
    int ItemIndex() const;
    virtual void SetItemIndex(int index);
    // The edit text (csDropDown) or the chosen item's text; setting it in a list style chooses the
    // item with that text (without regard to case), or none.
    QString Text() const override;
    void SetText(const QString& text) override;
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    bool Sorted() const { return FItems.Sorted(); }
    void SetSorted(bool sorted) { FItems.SetSorted(sorted); }
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int count) { setMaxVisibleItems(count); }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase charCase) { FCharCase = charCase; }
    bool DroppedDown() const;
    void SetDroppedDown(bool dropped);
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int width);
    void SelectAll();
    void Clear();
    void SetColor(TColor color) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    // Runs a person's choice of an item: ItemIndex, then OnClick and OnSelect or OnChange.
    void UserSelect(int index);

    void showPopup() override;
    void hidePopup() override;

protected:
    bool ClickOnMouseUp() const override { return false; }
    // Called after the items changed and the box was brought in step with them.
    virtual void ItemsChanged() {}
    // A person chose an item (by mouse or keys); the default fires the events.
    virtual void Select();
    // Fires OnChange.
    virtual void Change();
    bool FChanging = false;

private:
    void ItemsModified();
    TStringList FItems;
    TStringsModel* FModel;
    TComboBoxStyle FStyle = csDropDown;
    TEditCharCase FCharCase = ecNormal;
    int FMaxLength = 0;
    int FDropDownWidth = 0;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual };
class TListBox;
// Draws one item of an owner-drawn list box on its Canvas(): the item's rectangle, with the brush and
// pen already set for its state (the highlight colours for the chosen item).
using TDrawListItemEvent = std::function<void(TListBox* Control, int Index, const QRect& Rect, TOwnerDrawState State)>;
// The height of one item of a list box of lbOwnerDrawVariable.
using TMeasureListItemEvent = std::function<void(TListBox* Control, int Index, int& Height)>;

// A list box over a string list with objects. ItemIndex is the item with the focus (the chosen one
// without MultiSelect). A person's choice fires OnClick; setting ItemIndex or Selected in code does not.
class TListBox : public QListView, public TControl {
public:
    explicit TListBox(QWidget* parent = nullptr, const QString& name = QString());
    ~TListBox() override;
    QString ClassName() const override { return QStringLiteral("TListBox"); }
    TStrings& Items() { return FItems; }
    const TStrings& Items() const { return FItems; }
    int Count() const { return FItems.Count(); }
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool multi);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool extended);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    void ClearSelection();
    void SelectAll();
    bool Sorted() const { return FItems.Sorted(); }
    void SetSorted(bool sorted) { FItems.SetSorted(sorted); }
    int TopIndex() const;
    void SetTopIndex(int index);
    int ItemHeight() const;
    // The item at a point of the list, -1 when none.
    int ItemAtPos(const QPoint& pos, bool existing = true) const;
    QRect ItemRect(int index) const;
    int ScrollWidth() const { return FScrollWidth; }
    void SetScrollWidth(int width) { FScrollWidth = width; }
    int Columns() const { return FColumns; }
    void SetColumns(int columns);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle style);
    // Owner-drawn lists: the height of every item (lbOwnerDrawFixed), and of the items that
    // OnMeasureItem leaves alone (lbOwnerDrawVariable).
    void SetItemHeight(int height);
    void Clear();
    void SetColor(TColor color) override;

    // Owner-drawn lists (lbOwnerDrawFixed, lbOwnerDrawVariable) draw their items with OnDrawItem.
    TDrawListItemEvent OnDrawItem;
    TMeasureListItemEvent OnMeasureItem;
    // The painter of the item being drawn, for OnDrawItem (nullptr outside drawing).
    QPainter* Canvas() const { return FCanvas; }
    // The picture each item shows before its text, as the list gives it (its decoration); a list
    // that draws its items itself draws the picture in OnDrawItem.
    void SetItemImages(std::function<QIcon(int Index)> image);
    bool OwnerDraws() const { return (FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable) && OnDrawItem; }

protected:
    bool ClickOnMouseUp() const override { return false; }
    TStringsModel* Model() const { return FModel; }
    virtual void ItemsChanged() {}
    void ItemsModified();

private:
    TStringList FItems;
    TStringsModel* FModel;
    bool FMultiSelect = false;
    bool FExtendedSelect = true;
    bool FSyncing = false;
    int FScrollWidth = 0;
    int FColumns = 0;
    TListBoxStyle FStyle = lbStandard;
    int FItemHeight = 0;
    QPainter* FCanvas = nullptr;
    friend class TOwnerDrawDelegate;
};

// A framed box with a caption that holds other controls.
class TGroupBox : public QGroupBox, public TControl {
public:
    explicit TGroupBox(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TGroupBox"); }
    QString Text() const override { return title(); }
    void SetText(const QString& caption) override { setTitle(caption); }
    QRect ClientRect() const override;
};
