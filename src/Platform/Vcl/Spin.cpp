#include "src/Platform/Vcl/Spin.h"

#include <QLineEdit>
#include <climits>

TSpinEdit::TSpinEdit(QWidget* parent, const QString& name)
    : QSpinBox(ClientOf(parent)), TControl(this)
{
    SetName(name);
    resize(121, 22);
    ApplyRange();
    QObject::connect(this, qOverload<int>(&QSpinBox::valueChanged), [this] {
        if (OnChange)
            SafeEvent(this, [this] { OnChange(this); });
    });
}

void TSpinEdit::SetMinValue(int value)
{
    FMinValue = value;
    ApplyRange();
}

void TSpinEdit::SetMaxValue(int value)
{
    FMaxValue = value;
    ApplyRange();
}

void TSpinEdit::ApplyRange()
{
    if (FMinValue == 0 && FMaxValue == 0)
        setRange(INT_MIN, INT_MAX);
    else
        setRange(FMinValue, std::max(FMinValue, FMaxValue));
}

void TSpinEdit::SetText(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        setValue(v);
}

void TSpinEdit::SetColor(TColor color)
{
    TControl::SetColor(color);
    QPalette p = palette();
    p.setColor(QPalette::Base, ColorToQColor(color));
    setPalette(p);
}
