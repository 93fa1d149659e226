#pragma once

#include "src/Platform/Vcl/DBSpinEdit.h"

// The date entry box of the system's forms: only digits, the date separator and Backspace can be
// typed; stepping or leaving a box that holds no valid date puts in the current date and time; the
// "Select a date" pop-up opens on F2, Space or a double-click (a bound box needs its dataset already
// in edit or insert mode for the pop-up's date to reach the field).
class TkxDBDateEdit : public TwwDBSpinEdit {
public:
    explicit TkxDBDateEdit(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TkxDBDateEdit"); }

    // Check the date when the box is left.
    bool DateValidateonExit = true;
    // An invalid date may be left (else the box keeps the focus).
    bool DateAllowInvalidExit = true;
    // Leaving an invalid date puts in the current date and time.
    bool DateResettoTodayonInvalidExit = true;
    bool DateBeeponInvalidDate = false;

    void UpClick() override;
    void DownClick() override;

protected:
    void KeyPress(QChar& key) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void DblClick() override;
    void DoExit() override;

private:
    bool HoldsDate() const;
    void ResetToNow();
};
