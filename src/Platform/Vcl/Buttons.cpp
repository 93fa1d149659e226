/*
 * Implements two picture buttons that share one glyph scheme: a strip of one to four equally wide
 * frames, cut up anew whenever the picture or the count changes. Both call EndGridEdits before
 * they pass a click on. TBitBtn takes its caption and modal result from its kind, and can close
 * its form. TSpeedButton adds groups: Qt calls nextCheckState to settle which button is down, then
 * emits clicked, which leads to Click inside SafeEvent.
 */
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Forms.h"

TBitBtn::TBitBtn(QWidget* parent, const QString& name, const QString& caption)
    : TButton(parent, name, caption)
{
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    FKind = kind;
    struct KindInfo {
        const char* caption;
        TModalResult result;
        bool isDefault;
        bool isCancel;
    };
    // Indexed by the kind's value, so the rows must keep the order of TBitBtnKind: bkCancel is 2
    // and finds "Cancel" with mrCancel.
    static const KindInfo info[] = {
        {"", mrNone, false, false},          {"OK", mrOk, true, false},         {"Cancel", mrCancel, false, true},
        {"&Help", mrNone, false, false},     {"&Yes", mrYes, true, false},      {"&No", mrNo, false, true},
        {"&Close", mrNone, false, false},    {"Abort", mrAbort, false, true},   {"&Retry", mrRetry, false, false},
        {"&Ignore", mrIgnore, false, false}, {"&All", mrAll, false, false},
    };
    // A custom button keeps the caption, result and flags it already has.
    if (kind == bkCustom)
        return;
    const KindInfo& k = info[kind];
    SetText(QString::fromLatin1(k.caption));
    SetModalResult(k.result);
    SetDefault(k.isDefault);
    SetCancel(k.isCancel);
}

void TBitBtn::SetGlyph(const QPixmap& glyph)
{
    FGlyph = glyph;
    ShowGlyph();
}

void TBitBtn::SetNumGlyphs(int count)
{
    // At least 1, because ShowGlyph divides the width by it.
    FNumGlyphs = std::clamp(count, 1, 4);
    ShowGlyph();
}

void TBitBtn::SetLayout(TButtonLayout layout)
{
    FLayout = layout;
    setLayoutDirection(layout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TBitBtn::ShowGlyph()
{
    if (FGlyph.isNull()) {
        setIcon(QIcon());
        return;
    }
    // A strip 64 wide with 2 frames gives w = 32: the normal picture starts at 0, the disabled one
    // at 32.
    const int w = FGlyph.width() / FNumGlyphs;
    const QPixmap frame = FGlyph.copy(0, 0, w, FGlyph.height());
    QIcon icon(frame);
    if (FNumGlyphs > 1)
        icon.addPixmap(FGlyph.copy(w, 0, w, FGlyph.height()), QIcon::Disabled);
    setIcon(icon);
    setIconSize(frame.size());
}

void TBitBtn::Click()
{
    EndGridEdits(this);
    // A bkClose button on a form then skips TButton::Click and closes the form after its own
    // click; without a form it clicks like the other kinds.
    if (FKind == bkClose) {
        if (TForm* form = ParentForm()) {
            TControl::Click();
            form->Close();
            return;
        }
    }
    TButton::Click();
}

// ---------------------------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(QWidget* parent, const QString& name, const QString& caption)
    : QToolButton(ClientOf(parent)), TControl(this)
{
    SetName(name);
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    resize(23, 22);
    QObject::connect(this, &QToolButton::clicked, [this] { SafeEvent(this, [this] { Click(); }); });
}

void TSpeedButton::SetGlyph(const QPixmap& glyph)
{
    FGlyph = glyph;
    ShowGlyph();
}

void TSpeedButton::SetNumGlyphs(int count)
{
    FNumGlyphs = std::clamp(count, 1, 4);
    ShowGlyph();
}

void TSpeedButton::ShowGlyph()
{
    if (FGlyph.isNull()) {
        setIcon(QIcon());
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    const int w = FGlyph.width() / FNumGlyphs;
    const QPixmap frame = FGlyph.copy(0, 0, w, FGlyph.height());
    setIcon(QIcon(frame));
    setIconSize(frame.size());
    setToolButtonStyle(text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetGroupIndex(int index)
{
    FGroupIndex = index;
    // Index 0 means no group: the button cannot stay down, and SetDown ignores it.
    setCheckable(index != 0);
}

void TSpeedButton::SetDown(bool down)
{
    if (FGroupIndex == 0 || down == isChecked())
        return;
    setChecked(down);
    // Only going down affects the siblings. They are released with setChecked directly, so at most
    // one button of the group stays down.
    if (down && parentWidget())
        for (TSpeedButton* b : ChildControls<TSpeedButton>(parentWidget()))
            if (b != this && b->FGroupIndex == FGroupIndex && b->isChecked())
                b->setChecked(false);
}

// Replaces Qt's plain toggle: clicking the button that is down leaves it down unless FAllowAllUp
// is set.
void TSpeedButton::nextCheckState()
{
    if (FGroupIndex == 0)
        return;
    if (isChecked()) {
        if (FAllowAllUp)
            setChecked(false);
        return;
    }
    SetDown(true);
}

void TSpeedButton::Click()
{
    EndGridEdits(this);
    // Set before TControl::Click, so whatever that calls already finds the form's result in place.
    if (FModalResult != mrNone)
        if (TForm* form = ParentForm())
            form->SetModalResult(FModalResult);
    TControl::Click();
}
