#pragma once

#include "src/Platform/Vcl/DBSpinEdit.h"

// The date entry box of the system's forms: only digits, the date separator and Backspace can be
// typed; stepping or leaving a box that holds no valid date puts in the current date and time; the
// "Select a date" pop-up opens on F2, Space or a double-click (its date puts a browsing dataset into
// edit mode only once it is accepted, and only as far as the data source allows).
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
    // An emptied box is left empty (its field Null) instead of counting as an invalid date: for dates
    // that may be left out.
    bool DateAllowEmpty = false;
    bool DateBeeponInvalidDate = false;

    void UpClick() override;
    void DownClick() override;
    // The double-click's action, the pop-up; forms also run it when an empty box is entered.
    void DblClick() override;

protected:
    void KeyPress(QChar& key) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void DoExit() override;

private:
    bool HoldsDate() const;
    void ResetToNow();
};
