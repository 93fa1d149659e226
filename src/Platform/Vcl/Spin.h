#pragma once

#include "src/Platform/Vcl/Controls.h"

#include <QSpinBox>

// A whole-number entry with arrows. MinValue and MaxValue both 0 mean no limits. OnChange fires at
// every change of the value, typed or set.
class TSpinEdit : public QSpinBox, public TControl {
public:
    explicit TSpinEdit(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TSpinEdit"); }
    int Value() const { return value(); }
    void SetValue(int value) { setValue(value); }
    int MinValue() const { return FMinValue; }
    void SetMinValue(int value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    int Increment() const { return singleStep(); }
    void SetIncrement(int step) { setSingleStep(step); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    QString Text() const override { return QSpinBox::text(); }
    void SetText(const QString& text) override;
    void SetColor(TColor color) override;

    TNotifyEvent OnChange;

private:
    void ApplyRange();
    int FMinValue = 0;
    int FMaxValue = 0;
};
