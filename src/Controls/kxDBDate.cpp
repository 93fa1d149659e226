// The date entry box of the system's forms.

#include "src/Controls/kxDBDate.h"

#include "src/Controls/kxDateDlg.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/Dates.h"

#include <QApplication>

// Keeps a spin box's text to something that reads as a date. HoldsDate decides whether the spin
// buttons, the arrows and Escape go to the base class or ResetToNow replaces the text. On leaving,
// the options decide whether a wrong text beeps, is replaced, is let through or brings the focus
// back.
TkxDBDateEdit::TkxDBDateEdit(QWidget* parent, const QString& name)
    : TwwDBSpinEdit(parent, name)
{
    SetUnboundDataType(wwDTEdtDate);
    SetValue(Now());
}

bool TkxDBDateEdit::HoldsDate() const
{
    return IsDate(Trim(Text()));
}

void TkxDBDateEdit::ResetToNow()
{
    // If editing is refused, the text and the modified flag stay untouched.
    if (!EditField())
        return;
    SetValue(Now());
    SetModified(true);
}

void TkxDBDateEdit::KeyPress(QChar& key)
{
    // Digits, the date separator and Backspace; "/" is the separator the users know from the forms.
    const bool allowed = (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char('/')
                      || key == FormatSettings.DateSeparator || key == QChar(8);
    if (!allowed) {
        // A null character tells the caller that nothing is left to type.
        key = QChar();
        return;
    }
    TwwDBSpinEdit::KeyPress(key);
}

void TkxDBDateEdit::KeyDown(Word& key, TShiftState shift)
{
    if ((key == VK_F2 || key == VK_SPACE) && (shift & (ssShift | ssCtrl | ssAlt)) == 0) {
        key = 0;
        kxShowCalendar(this);
        return;
    }
    if (key == VK_UP || key == VK_DOWN || key == VK_ESCAPE) {
        // Text that is no date gives no day to step from, so the key sets the present date
        // instead.
        if (!HoldsDate()) {
            key = 0;
            ResetToNow();
            return;
        }
    }
    TwwDBSpinEdit::KeyDown(key, shift);
}

void TkxDBDateEdit::UpClick()
{
    if (HoldsDate())
        TwwDBSpinEdit::UpClick();
    else
        ResetToNow();
}

void TkxDBDateEdit::DownClick()
{
    if (HoldsDate())
        TwwDBSpinEdit::DownClick();
    else
        ResetToNow();
}

void TkxDBDateEdit::DblClick()
{
    kxShowCalendar(this);
}

void TkxDBDateEdit::DoExit()
{
    // Empty text passes only with DateAllowEmpty set; blanks count as empty because of the trim.
    if (!DateValidateonExit || HoldsDate() || (DateAllowEmpty && Trim(Text()).isEmpty())) {
        TwwDBSpinEdit::DoExit();
        return;
    }
    if (DateBeeponInvalidDate)
        QApplication::beep();
    if (DateAllowInvalidExit) {
        // Without the reset option the invalid text stays in the box, and the exit still goes
        // ahead.
        if (DateResettoTodayonInvalidExit)
            ResetToNow();
        TwwDBSpinEdit::DoExit();
        return;
    }
    // A hidden or disabled box cannot take the focus. The base DoExit is not called on this path,
    // since the user is kept here with the cursor at the end.
    if (isVisible() && isEnabled()) {
        setFocus(Qt::OtherFocusReason);
        setCursorPosition(int(Text().size()));
    }
}
