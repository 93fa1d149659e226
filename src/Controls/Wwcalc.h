#pragma once

#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

class TCalculatorTicker;

// A button of the calculator: Enter and Escape are the calculator's keys, not the button's.
class TCalcButton : public TButton {
public:
    using TButton::TButton;
    bool WantsKey(Word key) const override { return key == VK_RETURN || key == VK_ESCAPE; }
};

// The pop-up four-function calculator with one memory and a ticker tape. It also stands in for the
// desktop's calculator on F3 (InstallCalculatorKey).
class TCalculator : public TForm {
public:
    explicit TCalculator(TComponent* owner = nullptr);
    ~TCalculator() override;
    QString ClassName() const override { return QStringLiteral("TCalculator"); }

    TCalcButton* OkButton;
    TLabel* Display;
    TCalcButton* Clear;
    TCalcButton* MemPlus;
    TCalcButton* MemMinus;
    TCalcButton* MemRecall;
    TCalcButton* MemClear;
    TCalcButton* Digits[10];
    TCalcButton* DecimalPoint;
    TCalcButton* Equals;
    TCalcButton* Multiply;
    TCalcButton* Plus;
    TCalcButton* Minus;
    TCalcButton* Divide;
    TCheckBox* TickerStatus;
    TShape* Decoration;

    // Shows the calculator modally beside the control, starting from the text; the result is the
    // display's text (trimmed) however the calculator was closed.
    void UseCalculator(TControl* control, const QString& text, QString& result);

    // The key and button steps.
    void AddChar(QChar c);
    void UseOperator(QChar op);
    void ClearAll();
    // The memory button whose caption's second character is given ('+', '-', 'C', 'R').
    void UseMemory(QChar which);
    // A ticker line dropped on the display: its number (from the third character on) is shown.
    void DropTickerLine(const QString& line);

    QString DisplayText() const;
    double Accumulator() const { return FAccumulator; }
    double Memory() const { return FMemory; }
    QChar PendingOperator() const { return FOperator; }
    TCalculatorTicker* TickerForm() const { return FTicker; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FormKeyDown(Word& key, TShiftState shift);
    void FormKeyPress(QChar& key);
    void TickerStatusClick();
    void SetDisplay(const QString& text);
    double DisplayNumber() const;

    double FAccumulator = 0;
    double FMemory = 0;
    QChar FOperator = QLatin1Char(' ');
    bool FFreshEntry = true;
    TCalculatorTicker* FTicker = nullptr;
};

// Shows a calculator for the desktop calculator key: near the focused control, its result put on
// the clipboard when it is closed with OK.
void ShowDesktopCalculator(QWidget* near);
// Makes F3 in a form with the styling component's key handling show the calculator in place of an
// outside calculator program (the styling component's calculator hook). Installed when the program
// starts; calling it again does no harm.
void InstallCalculatorKey();
