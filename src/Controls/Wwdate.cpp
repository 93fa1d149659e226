// The plain date entry box.

#include "src/Controls/Wwdate.h"

#include "src/Controls/kxDateDlg.h"

// Starts an unbound date box on today's date and sends its keys and double-click to one calendar
// routine.
TwwDBDateEdit::TwwDBDateEdit(QWidget* parent, const QString& name)
    : TwwDBSpinEdit(parent, name)
{
    SetUnboundDataType(wwDTEdtDate);
    SetValue(Date());
}

void TwwDBDateEdit::ShowCalendar()
{
    // Only a bound box has a dataset to put into edit mode.
    if (IsBound())
        DataLink().Edit();
    if (wwCalendarSpinEdit(this))
        SetModified(true);
}

void TwwDBDateEdit::KeyDown(Word& key, TShiftState shift)
{
    // With Shift, Ctrl or Alt held, the key goes to the spin edit instead.
    if ((key == VK_F2 || key == VK_SPACE) && (shift & (ssShift | ssCtrl | ssAlt)) == 0) {
        key = 0;
        ShowCalendar();
        return;
    }
    TwwDBSpinEdit::KeyDown(key, shift);
}

void TwwDBDateEdit::DblClick()
{
    ShowCalendar();
}
