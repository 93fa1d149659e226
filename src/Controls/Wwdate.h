#pragma once

#include "src/Platform/Vcl/DBSpinEdit.h"

// The plain date entry box: a date that the spin buttons and the arrow keys step by a day, bound to
// a field or unbound, with the "Select a date" pop-up on F2, Space or a double-click. Opening the
// pop-up on a bound box puts its dataset into edit mode first; an accepted date marks the box
// modified.
class TwwDBDateEdit : public TwwDBSpinEdit {
public:
    explicit TwwDBDateEdit(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TwwDBDateEdit"); }
    // The double-click's action, the pop-up (as F2).
    void DblClick() override;

protected:
    void KeyDown(Word& key, TShiftState shift) override;

private:
    void ShowCalendar();
};
