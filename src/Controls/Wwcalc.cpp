// The pop-up calculator.

#include "src/Controls/Wwcalc.h"

#include "src/Controls/Wwcalc2.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Clipbrd.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QPainter>
#include <QTimer>

namespace {

// The display takes ticker lines dropped on it.
class TCalcDisplay : public TLabel {
public:
    TCalcDisplay(TCalculator* calculator, const QString& name)
        : TLabel(calculator, name), FCalculator(calculator)
    {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Qt delivers a drop only to a widget that accepted the drag on entry.
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        // A line that holds no number (the dashes, the empty line) is reported by the application.
        SafeEvent(this, [&] { FCalculator->DropTickerLine(event->mimeData()->text()); });
        event->acceptProposedAction();
    }

private:
    // Not owned: the calculator creates this label with itself as the parent.
    TCalculator* FCalculator;
};

TCalcButton* Key(TCalculator* form, const QString& name, const QString& caption, int left, int top, int width = 31,
                 int height = 24)
{
    auto* b = new TCalcButton(form, name, caption);
    b->SetBounds(left, top, width, height);
    return b;
}

// Tops of the four key rows, 25 apart; with keys 24 high, one pixel stays free between them.
const int Rows[4] = {44, 69, 94, 119};

} // namespace

TCalculator::TCalculator(TComponent* owner)
    : TForm(owner, QStringLiteral("Calculator"))
{
    SetCaption(QStringLiteral("Calculator"));
    SetBorderStyle(bsNone);
    SetClientWidth(198);
    SetClientHeight(175);
    // The form gets keys before the focused button does, which FormKeyDown and FormKeyPress depend
    // on.
    SetKeyPreview(true);

    Decoration = new TShape(this, QStringLiteral("Decoration"));
    Decoration->SetBounds(4, 38, 190, 110);
    Decoration->SetBrushColor(clTeal);
    Decoration->SetPenColor(clTeal);

    OkButton = Key(this, QStringLiteral("OkButton"), QStringLiteral("&OK"), 3, 4, 31, 28);
    Display = new TCalcDisplay(this, QStringLiteral("Display"));
    Display->SetAutoSize(false);
    Display->SetBounds(37, 8, 121, 20);
    Display->SetAlignment(taRightJustify);
    Display->SetTransparent(false);
    Display->SetColor(clBlack);
    TFont displayFont = Display->Font();
    displayFont.Color = clLime;
    Display->SetParentFont(false);
    Display->SetFont(displayFont);
    Clear = Key(this, QStringLiteral("Clear"), QStringLiteral("C"), 163, 4, 31, 28);

    MemPlus = Key(this, QStringLiteral("MemPlus"), QStringLiteral("M+"), 10, Rows[0]);
    MemMinus = Key(this, QStringLiteral("MemMinus"), QStringLiteral("M-"), 10, Rows[1]);
    MemRecall = Key(this, QStringLiteral("MemRecall"), QStringLiteral("MR"), 10, Rows[2]);
    MemClear = Key(this, QStringLiteral("MemClear"), QStringLiteral("MC"), 10, Rows[3]);
    const int columns[3] = {51, 83, 115};
    // Row and column for the digits 0 to 9. Digit 5 has row 1 and column 1, so it lies at 83, 69;
    // digit 0 has row 3 and column 0, at 51, 119. The point and the equals key fill the rest of
    // that last row.
    const int digitRow[10] = {3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
    const int digitCol[10] = {0, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    for (int d = 0; d <= 9; ++d)
        Digits[d] = Key(this, QStringLiteral("Digit%1").arg(d), QString::number(d), columns[digitCol[d]], Rows[digitRow[d]]);
    DecimalPoint = Key(this, QStringLiteral("DecimalPoint"), QStringLiteral("."), columns[1], Rows[3]);
    Equals = Key(this, QStringLiteral("Equals"), QStringLiteral("="), 115, 119);
    Multiply = Key(this, QStringLiteral("Multiply"), QStringLiteral("X"), 156, Rows[0]);
    Plus = Key(this, QStringLiteral("Plus"), QStringLiteral("+"), 156, Rows[1]);
    Minus = Key(this, QStringLiteral("Minus"), QStringLiteral("-"), 156, Rows[2]);
    Divide = Key(this, QStringLiteral("Divide"), QStringLiteral("/"), 156, Rows[3]);
    TickerStatus = new TCheckBox(this, QStringLiteral("TickerStatus"), QStringLiteral("Show Ticker Tape?"));
    TickerStatus->SetBounds(34, 153, 130, 17);

    for (int d = 0; d <= 9; ++d)
        Digits[d]->OnClick = [this, d](TObject*) { AddChar(QChar('0' + d)); };
    DecimalPoint->OnClick = [this](TObject*) { AddChar(QLatin1Char('.')); };
    // The operation is the first character of the caption, so captions are part of the logic:
    // UseOperator knows multiplication as a capital X. The memory keys below use their second
    // character in the same way.
    for (TCalcButton* b : {Equals, Multiply, Plus, Minus, Divide})
        b->OnClick = [this, b](TObject*) { UseOperator(b->Text().at(0)); };
    for (TCalcButton* b : {MemPlus, MemMinus, MemRecall, MemClear})
        b->OnClick = [this, b](TObject*) { UseMemory(b->Text().at(1)); };
    Clear->OnClick = [this](TObject*) { ClearAll(); };
    OkButton->OnClick = [this](TObject*) {
        // Works out what is pending first, so the display holds the final result when the form
        // closes. If that raises a division by zero, the modal result is not set and the
        // calculator stays open.
        UseOperator(QLatin1Char('='));
        SetModalResult(mrOk);
    };
    TickerStatus->OnClick = [this](TObject*) { TickerStatusClick(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnKeyPress = [this](TObject*, QChar& key) { FormKeyPress(key); };

    FTicker = new TCalculatorTicker(this);
    SetDisplay(QStringLiteral("0"));
    SetActiveControl(Equals);
    DoCreate();
}

TCalculator::~TCalculator() = default;

QString TCalculator::DisplayText() const
{
    return Display->Caption();
}

void TCalculator::SetDisplay(const QString& text)
{
    Display->SetCaption(text);
}

double TCalculator::DisplayNumber() const
{
    double v = 0;
    // A display that does not read as a number, such as one emptied with Backspace, counts as 0.
    // UseMemory uses StrToFloat instead, which raises an error there.
    return TryStrToFloat(Trim(DisplayText()), v) ? v : 0;
}

void TCalculator::AddChar(QChar c)
{
    QString display = DisplayText();
    // A second point is refused only while a number is being typed; on a fresh entry the old text
    // is about to be dropped anyway.
    if (c == QLatin1Char('.') && !FFreshEntry && display.contains(QLatin1Char('.')))
        return;
    // A lone 0 is replaced, not extended: 0 then 5 gives "5". A point on an empty display gives
    // "0.".
    if (FFreshEntry || Trim(display) == QLatin1String("0"))
        display.clear();
    if (c == QLatin1Char('.') && display.isEmpty())
        display = QStringLiteral("0");
    display += c;
    SetDisplay(display);
    FFreshEntry = false;
}

// Carries out the operator stored by the previous call and then stores the new one. For 2 + 3 =,
// the plus finds nothing pending and stores 2, and the equals sign adds 3 to get 5. There is no
// precedence: 2 + 3 X 4 = gives 20.
void TCalculator::UseOperator(QChar op)
{
    const double operand = DisplayNumber();
    switch (FOperator.unicode()) {
    case '+':
        FAccumulator += operand;
        break;
    case '-':
        FAccumulator -= operand;
        break;
    case '/':
        // Thrown before anything is changed, so the accumulator, the tape and the pending division
        // stay as they were and another divisor can be entered.
        if (operand == 0)
            throw EZeroDivide(QStringLiteral("Floating point division by zero"));
        FAccumulator /= operand;
        break;
    case 'X':
        FAccumulator *= operand;
        break;
    default:
        FAccumulator = operand;
    }
    // A tape line is a blank, the operator, a blank and the number. DropTickerLine skips the first
    // two characters, so the two must change together.
    FTicker->Add(QStringLiteral(" %1 %2").arg(FOperator, Format(QStringLiteral("%12.4f"), {operand})));
    // The display is rounded to four decimals while the accumulator keeps full precision. 1 / 3 X
    // 3 = therefore gives 1.0000, but after 1 / 3 = the next operator reads 0.3333 from the
    // display, and X 3 = gives 0.9999.
    SetDisplay(Format(QStringLiteral("%8.4f"), {FAccumulator}));
    FFreshEntry = true;
    FOperator = op;
    if (op == QLatin1Char('=')) {
        FTicker->Add(QStringLiteral("---------------"));
        FTicker->Add(QStringLiteral(" = %1").arg(Format(QStringLiteral("%12.4f"), {FAccumulator})));
        FTicker->Add(QString());
        FOperator = QLatin1Char(' ');
    }
}

// Memory and tape are kept. FFreshEntry needs no change, as AddChar replaces a lone 0 in either
// case.
void TCalculator::ClearAll()
{
    SetDisplay(QStringLiteral("0"));
    FAccumulator = 0;
    FOperator = QLatin1Char(' ');
}

void TCalculator::UseMemory(QChar which)
{
    switch (which.unicode()) {
    case '+':
        // An unreadable display raises an error before the memory is changed.
        FMemory += StrToFloat(Trim(DisplayText()));
        break;
    case '-':
        FMemory -= StrToFloat(Trim(DisplayText()));
        break;
    case 'C':
        FMemory = 0;
        break;
    case 'R':
        SetDisplay(FloatToStr(FMemory));
        break;
    default:
        return;
    }
    // The next digit starts a new number instead of being added to the stored or recalled one.
    FFreshEntry = true;
}

void TCalculator::DropTickerLine(const QString& line)
{
    // From " +       3.0000" the part after the operator is read and shown as "3". A line without
    // a number raises an error before the display is touched.
    SetDisplay(FloatToStr(StrToFloat(Trim(line.mid(2)))));
    FFreshEntry = true;
}

void TCalculator::FormKeyDown(Word& key, TShiftState shift)
{
    // Leaves shortcuts such as Alt+O for the OK button alone.
    if (shift & (ssCtrl | ssAlt))
        return;
    switch (key) {
    // Unlike the equals sign, this writes no dashes and no total to the tape.
    case VK_RETURN:
        // Enter works out what is pending and leaves nothing pending.
        UseOperator(QLatin1Char(' '));
        key = 0;
        break;
    case VK_BACK: {
        QString display = DisplayText();
        // Chopping an empty display does nothing. FFreshEntry is left as it is, so after a result
        // the next digit still starts a new number.
        display.chop(1);
        SetDisplay(display);
        key = 0;
        break;
    }
    case VK_ESCAPE:
        SetModalResult(mrCancel);
        key = 0;
        break;
    default:
        break;
    }
}

void TCalculator::FormKeyPress(QChar& key)
{
    // A character outside Latin-1 becomes 0 here, matches nothing and passes on with its key
    // unchanged.
    const char c = key.toLatin1();
    if ((c >= '0' && c <= '9') || c == '.')
        AddChar(key);
    else if (c == '+' || c == '-' || c == '/' || c == '=')
        UseOperator(key);
    else if (c == 'X' || c == 'x' || c == '*')
        UseOperator(QLatin1Char('X'));
    else
        return;
    // A used key is cleared so that the focused button does not act on it as well.
    key = QChar();
}

void TCalculator::TickerStatusClick()
{
    if (!TickerStatus->Checked()) {
        FTicker->Hide();
        return;
    }
    // The position must be taken from the values set here and not chosen by the form. The tape
    // goes to the left of the calculator, centred on its height: a 275 high tape beside the 175
    // high calculator at top 300 gets top 250.
    FTicker->SetPosition(poDesigned);
    FTicker->SetLeft(Left() - FTicker->Width());
    FTicker->SetTop(Top() + (Height() - FTicker->Height()) / 2);
    FTicker->Show();
}

void TCalculator::UseCalculator(TControl* control, const QString& text, QString& result)
{
    SetDisplay(text);
    if (control && control->Widget()) {
        // Starts 19 pixels in from the control's right edge and one above its top, then is moved
        // so that the whole form fits on the screen: at 1920 wide, a form 198 wide goes no further
        // right than 1722. A screen size of 0 skips the limit.
        QPoint p = control->Widget()->mapToGlobal(QPoint(control->Width() - 19, -1));
        const int screenWidth = Screen->Width();
        const int screenHeight = Screen->Height();
        if (screenWidth > 0)
            p.setX(std::max(0, std::min(p.x(), screenWidth - Width())));
        if (screenHeight > 0)
            p.setY(std::max(0, std::min(p.y(), screenHeight - Height())));
        SetPosition(poDesigned);
        SetLeft(p.x());
        SetTop(p.y());
    }
    // Drops a calculation left from an earlier showing but keeps the memory. With a fresh entry,
    // the first digit replaces the given text, while an operator takes it as the first operand.
    FOperator = QLatin1Char(' ');
    FAccumulator = 0;
    FFreshEntry = true;
    ShowModal();
    result = Trim(DisplayText());
}

void TCalculator::paintEvent(QPaintEvent* event)
{
    TForm::paintEvent(event);
    QPainter painter(this);
    const QPalette& pal = palette();
    const QRect r = rect();
    // The form has no border of its own, so a raised edge is drawn: light at the top and left,
    // dark at the bottom and right.
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// --- the calculator key ------------------------------------------------------------------------------

void ShowDesktopCalculator(QWidget* near)
{
    // Made anew for each call, so memory and tape do not last from one F3 to the next.
    TCalculator calculator(nullptr);
    QString result;
    calculator.UseCalculator(near ? ControlOf(near) : nullptr, QStringLiteral("0"), result);
    // Any other way of closing leaves the clipboard as it was.
    if (calculator.ModalResult() == mrOk)
        Clipboard()->SetAsText(result);
}

namespace {

void InstallLater()
{
    // The start-up function runs while the application object is being constructed; the zero timer
    // puts the installation off until the event loop runs.
    QTimer::singleShot(0, qApp, [] { InstallCalculatorKey(); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallLater)

// F3 reaches the calculator through the styling component's key handling only; this is its one hook.
void InstallCalculatorKey()
{
    CalculatorKeyHandler = [](QWidget* near) { ShowDesktopCalculator(near); };
}
