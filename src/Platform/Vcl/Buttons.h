#pragma once

#include "src/Platform/Vcl/StdCtrls.h"

#include <QPixmap>
#include <QToolButton>

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A push button with a picture. Kind gives the usual caption and modal result of OK, Cancel, Yes, No
// and the others.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TBitBtn"); }
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind kind);
    // The picture; with NumGlyphs > 1 it holds that many frames side by side (normal, disabled,
    // pressed) of which the first is shown.
    const QPixmap& Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int count);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return FMargin; }
    void SetMargin(int margin) { FMargin = margin; }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing) { FSpacing = spacing; }
    // bkClose closes the form; the other kinds click as a push button does.
    void Click() override;

private:
    void ShowGlyph();
    TBitBtnKind FKind = bkCustom;
    QPixmap FGlyph;
    int FNumGlyphs = 1;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
};

// A flat tool button that takes no focus. With a GroupIndex it stays down; the buttons of one group
// (same parent and index) exclude each other, and AllowAllUp lets the last one come up again.
class TSpeedButton : public QToolButton, public TControl {
public:
    explicit TSpeedButton(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TSpeedButton"); }
    QString Text() const override { return QToolButton::text(); }
    void SetText(const QString& caption) override { QToolButton::setText(caption); }
    const QPixmap& Glyph() const { return FGlyph; }
    void SetGlyph(const QPixmap& glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int count);
    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow) { FAllowAllUp = allow; }
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }
    void Click() override;

protected:
    bool ClickOnMouseUp() const override { return false; }
    void nextCheckState() override;

private:
    void ShowGlyph();
    QPixmap FGlyph;
    int FNumGlyphs = 1;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    TModalResult FModalResult = mrNone;
};
