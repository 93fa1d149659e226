// The right-aligned numeric edit.

#include "src/Controls/RightEdit.h"

#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <cmath>
#include <limits>

namespace {

// The value truncated toward zero as a 32-bit integer; false when it does not fit.
bool TruncInt(double value, int& result)
{
    if (!std::isfinite(value))
        return false;
    // Truncating before the range check lets 2147483647.9 through as 2147483647. Both limits are
    // exact as doubles, so the cast cannot overflow. On false the result keeps what the caller put
    // in it.
    const double t = std::trunc(value);
    if (t < double(std::numeric_limits<int>::min()) || t > double(std::numeric_limits<int>::max()))
        return false;
    result = int(t);
    return true;
}

} // namespace

TRightEdit::TRightEdit(QWidget* parent, const QString& name)
    : TEdit(parent, name)
{
    // Connected before the first FormatValue, so the "0" shown at construction already runs
    // through Change, as later text changes do, whether typed, pasted or set by code.
    QObject::connect(this, &QLineEdit::textChanged, [this] { SafeEvent(this, [this] { Change(); }); });
    SetAlignment(taRightJustify);
    FormatValue(FValue);
}

bool TRightEdit::WantsKey(Word key) const
{
    // Enter is the box's own key (it leaves the box), as it is for a multi-line edit.
    return key == VK_RETURN || TEdit::WantsKey(key);
}

// --- auxiliary routines ------------------------------------------------------------------------------

bool TRightEdit::StrToFloatDef(const QString& text, double& value, double def)
{
    // Empty text counts as 0 here, not as def. GetValuefromText wants its default for an empty box
    // and therefore tests for that before calling.
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    double v = 0;
    if (TryStrToFloat(text, v)) {
        value = v;
        return true;
    }
    value = def;
    return false;
}

int TRightEdit::StrCount(const QString& part, const QString& text)
{
    // An empty part would be found again at the same place without end, as the search advances by
    // the part's length.
    if (part.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype i = text.indexOf(part); i >= 0; i = text.indexOf(part, i + part.size()))
        ++count;
    return count;
}

QChar TRightEdit::toUpper(QChar c)
{
    // Clears the bit that separates a-z from A-Z ('a' 0x61 becomes 'A' 0x41). Other characters
    // would be spoilt ('0' 0x30 would become 0x10), so StrCap tests for a-z first.
    return QChar(ushort(c.unicode() & ~0x20));
}

QString TRightEdit::StrCap(const QString& text)
{
    QString result = text;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A blank is what starts a new word: "o'neil smith" becomes "O'neil Smith", and a letter
        // after an apostrophe or hyphen stays as it is.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z') && (i == 0 || text[i - 1] == QLatin1Char(' ')))
            result[i] = toUpper(c);
    }
    return result;
}

// Minimum and maximum both 0 mean that no range is set; with 0 and 10 the range is real. A whole
// number is compared after truncation and must fit 32 bits even without a range. The sign test
// uses the untruncated value, so -0.5 is refused when negatives are not allowed. The text kinds
// accept anything.
bool TRightEdit::TestValue(double value) const
{
    bool ok = true;
    if (FedtType == edtFloat)
        ok = (FEdtMin == 0 && FEdtMax == 0) || (FEdtMin <= value && value <= FEdtMax);
    else if (FedtType == edtInteger) {
        int t = 0;
        if (!TruncInt(value, t))
            return false;
        ok = (FEdtMin == 0 && FEdtMax == 0) || (FEdtMin <= t && t <= FEdtMax);
    } else
        return true;
    if (!FEdtAllowNegative && value < 0)
        return false;
    return ok;
}

double TRightEdit::GetValuefromText(const QString& text) const
{
    double value = DefaultValue;
    // A lone minus sign is the start of a negative number being typed, so it stands for the
    // default until a digit follows.
    if (text.isEmpty() || text == QLatin1String("-"))
        return value;
    QString rest;
    for (QChar c : text)
        if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == FormatSettings.DecimalSeparator)
            rest += c;
    // The money forms of a negative amount that do not lead with the minus sign: in brackets, or
    // with the sign behind the number.
    const QString trimmed = text.trimmed();
    // With '.' as the decimal separator, "12.50-" and "(12.50)" both become "-12.50". The brackets
    // are looked up in the trimmed text because the filter above has already dropped them from
    // rest.
    if (rest.count(QLatin1Char('-')) == 1 && rest.size() > 1 && rest.endsWith(QLatin1Char('-')))
        rest = QLatin1Char('-') + rest.chopped(1);
    else if (trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')')) && !rest.contains(QLatin1Char('-')))
        rest.prepend(QLatin1Char('-'));
    StrToFloatDef(rest, value, DefaultValue);
    return value;
}

// Leaves the text kinds' text alone. When setText alters the text, Change reads it back, so the
// stored value takes on the shown rounding: with two fixed decimals, SetValue(1.239) shows "1.24"
// and FValue ends as 1.24. A value beyond 32 bits is shown as 0 for the whole-number kind.
void TRightEdit::FormatValue(double value)
{
    if (FedtType == edtInteger) {
        int t = 0;
        TruncInt(value, t);
        setText(QString::number(t));
    } else if (FedtType == edtFloat) {
        QString text;
        // At precision 2 the decimals come from the format settings' currency form. Other
        // precisions put the symbol before a fixed number, which gives symbol-minus-digits for a
        // negative amount and is turned round below.
        if (FEdtShowAsMoney && FEdtPrecision == 2)
            text = FloatToStrF(value, ffCurrency, 18, FormatSettings.CurrencyDecimals);
        else if (FEdtShowAsMoney)
            text = FormatSettings.CurrencyString + FloatToStrF(value, ffFixed, 18, FEdtPrecision);
        else
            text = FloatToStrF(value, ffFixed, 18, FEdtPrecision);
        // A money text begins with the minus sign, not with the currency symbol.
        const QString symbolMinus = FormatSettings.CurrencyString + QLatin1Char('-');
        if (value < 0 && FEdtShowAsMoney && !FormatSettings.CurrencyString.isEmpty() && text.startsWith(symbolMinus))
            text = QLatin1Char('-') + FormatSettings.CurrencyString + text.mid(symbolMinus.size());
        setText(text);
    }
    update();
}

// --- setters -----------------------------------------------------------------------------------------

void TRightEdit::SetedtType(tedtType type)
{
    // The kind must be stored first, as SetDefaultText and IsNumeric read it. SetDefaultText then
    // puts the default in place of the current content, so a value to be kept has to be set after
    // the kind.
    FedtType = type;
    SetDefaultText(FEdtDefaultText);
    if (IsNumeric())
        SetMaxLength(0);
    // KeyPress lets the currency symbol through whenever the money flag is set, whatever the kind,
    // so the flag must be off for whole numbers.
    if (type == edtInteger) {
        FEdtPrecision = 0;
        FEdtShowAsMoney = false;
    }
    if (IsNumeric())
        FormatValue(FValue);
    update();
}

// The one way in for a new value, from code, typing or the arrow keys. An accepted value is
// stored; a refused one wraps to the opposite limit or gives way to the default. With limits 1 and
// 10, 11 becomes 1 and 0 becomes 10. Wrapping needs both the wrap and the arrow-key switch, but
// applies to typed values as well.
void TRightEdit::SetValue(double value)
{
    if (!IsNumeric())
        return;
    const bool accepted = TestValue(value);
    if (accepted)
        FValue = value;
    else if (EdtIncrementWrapAround && EdtIncrementonUpDownKeys) {
        if (value < FEdtMin)
            value = FEdtMax;
        else if (value > FEdtMax)
            value = FEdtMin;
        FValue = value;
    } else
        FValue = DefaultValue;
    // The whole-number copy is truncated toward zero (2.9 gives 2, -2.9 gives -2) and is 0 when
    // the value does not fit.
    if (!TruncInt(FValue, FValueasInt))
        FValueasInt = 0;
    // Updating means that the text is being edited and must not be rewritten under the caret. It
    // holds for one call: it is cleared here, and callers that need the text written clear it
    // beforehand.
    if (!Updating)
        FormatValue(FValue);
    Updating = false;
    // After a refusal the text is selected again, or the caret put at its end, which raises
    // OnEnter although the focus has not moved.
    if (!accepted)
        DoEnter();
}

void TRightEdit::SetValueInt(int value)
{
    SetValue(value);
}

// The text kinds ignore both limits, so set the kind first. Set the minimum before the maximum:
// SetMax raises a value below the current minimum, while SetMin leaves the maximum as it is.
// Neither tests the current value again.
void TRightEdit::SetMin(double value)
{
    if (!IsNumeric())
        return;
    if (value < 0 && !FEdtAllowNegative)
        value = 0;
    FEdtMin = value;
}

void TRightEdit::SetMax(double value)
{
    if (!IsNumeric())
        return;
    if (value < FEdtMin)
        value = FEdtMin;
    if (value < 0 && !FEdtAllowNegative)
        value = 0;
    FEdtMax = value;
}

void TRightEdit::SetPrecision(int precision)
{
    precision = std::clamp(precision, 0, 15);
    // A money amount is not shown without decimals: asking for 0 gives 2, as in SetShowMoney.
    if (precision == 0 && FEdtShowAsMoney && FedtType == edtFloat)
        precision = 2;
    FEdtPrecision = precision;
    FormatValue(FValue);
}

void TRightEdit::SetShowMoney(bool money)
{
    FEdtShowAsMoney = money;
    if (money) {
        // Sets the kind directly instead of through SetedtType, which would replace the current
        // value with the default.
        FedtType = edtFloat;
        if (FEdtPrecision == 0)
            FEdtPrecision = 2;
    }
    FormatValue(FValue);
}

void TRightEdit::SetNegs(bool allow)
{
    FEdtAllowNegative = allow;
    // The default is read again from its text under the new rule: "-5" counts as 0 while negatives
    // are refused and as -5 once they are allowed. This also replaces the box's current content
    // with the default.
    SetDefaultText(FEdtDefaultText);
    SetValue(FValue);
}

void TRightEdit::SetAllowBlank(bool allow)
{
    FEdtAllowBlank = allow;
    FormatValue(FValue);
}

void TRightEdit::SetedtAlign(tedtAlign align)
{
    FEdtAlign = align;
    FormatValue(FValue);
    SetAlignment(align == edtRight ? taRightJustify : align == edtCenter ? taCenter : taLeftJustify);
}

void TRightEdit::SetSelectAll(bool selectAll)
{
    FEdtSelectAllonEnter = selectAll;
    // Applies the new choice at once, and raises OnEnter in doing so.
    DoEnter();
}

void TRightEdit::Capitalise()
{
    setText(StrCap(text()));
    FEdtDefaultText = StrCap(FEdtDefaultText);
}

void TRightEdit::SetCapWords(bool capitalise)
{
    FEdtCapitaliseWords = capitalise;
    if (IsNumeric())
        return;
    Capitalise();
    update();
}

void TRightEdit::SetDefaultText(const QString& text)
{
    // The text is kept as given even when its number is raised to 0 below; SetNegs relies on this
    // to get a negative default back.
    FEdtDefaultText = text;
    if (IsNumeric()) {
        StrToFloatDef(text, DefaultValue, 0);
        if (DefaultValue < 0 && !FEdtAllowNegative)
            DefaultValue = 0;
        // Without this, a pending Updating would make SetValue store the default but leave the old
        // text showing.
        Updating = false;
        SetValue(DefaultValue);
    } else {
        if (FEdtCapitaliseWords)
            FEdtDefaultText = StrCap(FEdtDefaultText);
        setText(FEdtDefaultText);
    }
    update();
}

void TRightEdit::Loaded()
{
    TEdit::Loaded();
    // While this is set, Change takes the value straight from the default text and does not raise
    // OnChange, so loading a form does not look like an edit.
    FLoading = true;
    if (IsNumeric())
        SetDefaultText(FEdtDefaultText);
    FLoading = false;
}

// --- typing ------------------------------------------------------------------------------------------

bool TRightEdit::WholeTextSelected() const
{
    // An empty box counts as wholly selected (0 equals 0), which lifts the position rules in
    // KeyPress.
    return SelLength() == text().size();
}

// Runs before the line edit sees the character. A null key on return means refused or used up; a
// changed key is inserted by keyPressEvent.
void TRightEdit::KeyPress(QChar& key)
{
    if (key == QChar(13)) {
        DoExit();
        key = QChar();
        // Moving the focus on brings focusOutEvent, which runs DoExit a second time, so an OnExit
        // handler can be called twice for one Enter.
        if (EdtTabonEnterKey)
            focusNextPrevChild(true);
        return;
    }
    const bool printable = key.unicode() >= 32;
    if (FedtType == edtString || FedtType == edtAtoZ) {
        if (FEdtCapitaliseWords && printable) {
            const int caret = SelStart();
            // This is QChar's own toUpper, which also raises accented letters; StrCap raises a-z
            // alone.
            if (caret == 0 || text().at(caret - 1) == QLatin1Char(' '))
                key = key.toUpper();
        }
        if (FedtType == edtAtoZ && printable
            && !QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").contains(key))
            key = QChar();
        return;
    }
    // Backspace and other control characters go on to the line edit; the value then follows
    // through Change.
    if (!printable)
        return;

    const QChar sep = FormatSettings.DecimalSeparator;
    const QString& money = FormatSettings.CurrencyString;
    const QString current = text();
    const int caret = SelStart();
    const bool whole = WholeTextSelected();
    bool refused = false;

    // 1. The characters a number of this kind may hold.
    QString allowed = QStringLiteral("0123456789");
    if (FedtType == edtFloat && FEdtPrecision > 0)
        allowed += sep;
    if (FEdtAllowNegative)
        allowed += QLatin1Char('-');
    if (FEdtShowAsMoney)
        allowed += money;
    refused = !allowed.contains(key);

    // 2. Where a decimal number's characters may go.
    if (!refused && FedtType == edtFloat) {
        // Pos counts from 1 and gives 0 when nothing is found, while the caret counts the
        // characters before it. In "-£5" the minus is at 1 and the symbol at 2, so a digit is
        // refused at caret 0 or 1 and accepted at 2. Selecting the whole text lifts this, as the
        // key then replaces it.
        const int c = Pos(money, current);
        const int m = Pos(QStringLiteral("-"), current);
        const int d = Pos(QString(sep), current);
        const bool digitOrSep = key.isDigit() || key == sep;
        if (digitOrSep && (c != 0 || m != 0) && (caret < c || caret < m) && !whole)
            refused = true;
        else if (key == sep && d > 0 && !whole)
            refused = true;
        else if (d > 0 && FEdtPrecision > 0 && current.size() - d == FEdtPrecision && !whole && caret > d)
            refused = true;
        else if (FEdtShowAsMoney && money.contains(key)) {
            if (current.contains(money) && !whole)
                refused = true;
            else if (caret > 1)
                refused = true;
        }
    }

    // 3. One minus sign, at the start.
    if (!refused && key == QLatin1Char('-') && FEdtAllowNegative) {
        if (current.contains(QLatin1Char('-')) && !whole)
            refused = true;
        else if (caret != 0)
            refused = true;
    }

    // 4. The value the text would have must be acceptable.
    if (!refused) {
        double v = 0;
        if (SelLength() > 0)
            v = GetValuefromText(QString(key));
        else {
            QString next = current;
            next.insert(caret, key);
            v = GetValuefromText(next);
        }
        // An accepted key stores its value with Updating on, so the text stays as typed. A refused
        // one goes to SetValue with Updating off, which rewrites the box: with limits 0 and 50 and
        // wrapping on, a 7 typed behind "5" makes 57, and the box shows 0.
        Updating = TestValue(v);
        refused = !Updating;
        SetValue(v);
    }

    if (refused) {
        key = QChar();
        if (EdtBeeponInvalidkey)
            QApplication::beep();
    }
}

bool TRightEdit::KeyDown(Word key, TShiftState shift)
{
    if (!IsNumeric() || !EdtIncrementonUpDownKeys || (key != VK_UP && key != VK_DOWN))
        return false;
    const double step = (shift & ssCtrl) ? EdtLargeChange : EdtSmallChange;
    // The step goes through SetValue, so stepping past a limit wraps. Down at 0 or below without
    // negatives returns false, and the key goes on to the line edit.
    if (key == VK_UP)
        SetValue(FValue + step);
    else if (FEdtAllowNegative || FValue > 0)
        SetValue(FValue - step);
    else
        return false;
    setCursorPosition(int(text().size()));
    return true;
}

void TRightEdit::keyPressEvent(QKeyEvent* event)
{
    const Word vk = QtKeyToVK(event->key(), event->modifiers());
    if (vk && KeyDown(vk, ShiftStateFromQt(event->modifiers()))) {
        event->accept();
        return;
    }
    QString typed = event->text();
    // Both Enter keys are turned into character 13, the one KeyPress tests for.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        typed = QString(QChar(13));
    // Ctrl and Alt combinations skip KeyPress so that copy and paste still work. Pasted text is
    // therefore not filtered by key; Change works out its value.
    if (typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QChar key = typed.front();
        const QChar original = key;
        SafeEvent(this, [&] { KeyPress(key); });
        if (key.isNull()) {
            event->accept();
            return;
        }
        // The event still carries the character as typed, so the capital has to be inserted here
        // and the event kept from the line edit.
        if (key != original) {
            insert(QString(key));
            event->accept();
            return;
        }
    }
    TEdit::keyPressEvent(event);
}

void TRightEdit::Change()
{
    if (FLoading) {
        if (IsNumeric())
            StrToFloatDef(FEdtDefaultText, FValue, 0);
        return;
    }
    if (Updating)
        return;
    // Keeps SetValue from rewriting the text. With limits 0 and 50 and wrapping on, a pasted "75"
    // stays visible while the value is 0, until DoExit shows the value.
    Updating = true;
    if (IsNumeric())
        SetValue(GetValuefromText(text()));
    Updating = false;
    if (OnChange)
        OnChange(this);
}

// --- entry and exit ----------------------------------------------------------------------------------

void TRightEdit::DoEnter()
{
    if (FEdtSelectAllonEnter)
        selectAll();
    else
        setCursorPosition(int(text().size()));
    if (OnEnter)
        SafeEvent(this, [this] { OnEnter(this); });
}

void TRightEdit::DoExit()
{
    // An empty box already holds the default as its value, by way of Change; what is decided here
    // is whether that default is shown again. This path returns without OnExit.
    if (text().isEmpty()) {
        if (!FEdtAllowBlank) {
            if (IsNumeric()) {
                Updating = false;
                SetValue(DefaultValue);
            } else
                setText(FEdtDefaultText);
        }
        return;
    }
    // Brings typed text into its full form, such as "5" to "5.00" with two decimals. The altered
    // text raises OnChange before OnExit.
    if (IsNumeric())
        FormatValue(FValue);
    if (OnExit)
        SafeEvent(this, [this] { OnExit(this); });
}

void TRightEdit::focusInEvent(QFocusEvent* event)
{
    // The base class goes first so that the selection made by DoEnter is the one that stays.
    TEdit::focusInEvent(event);
    DoEnter();
}

void TRightEdit::focusOutEvent(QFocusEvent* event)
{
    TEdit::focusOutEvent(event);
    DoExit();
}
