#include "src/Platform/Vcl/CheckCombo.h"

#include <QStringList>

TCheckedComboBox::TCheckedComboBox(QWidget* parent, const QString& name)
    : TComboBox(parent, name)
{
    SetStyle(csDropDownList);
}

bool TCheckedComboBox::Checked(int index) const
{
    return index >= 0 && index < int(FChecked.size()) && index < Items().Count() && FChecked[size_t(index)];
}

void TCheckedComboBox::SetChecked(int index, bool checked)
{
    if (index < 0 || index >= Items().Count())
        return;
    if (int(FChecked.size()) <= index)
        FChecked.resize(size_t(index) + 1, false);
    FChecked[size_t(index)] = checked;
}

int TCheckedComboBox::CheckedCount() const
{
    int count = 0;
    for (int i = 0; i < Items().Count(); ++i)
        count += Checked(i) ? 1 : 0;
    return count;
}

QString TCheckedComboBox::CheckedText() const
{
    QStringList texts;
    for (int i = 0; i < Items().Count(); ++i)
        if (Checked(i))
            texts << Items().Strings(i);
    return texts.join(QStringLiteral(", "));
}

void TCheckedComboBox::Clear()
{
    FChecked.clear();
    TComboBox::Clear();
}

void TCheckedComboBox::ItemsChanged()
{
    if (int(FChecked.size()) > Items().Count())
        FChecked.resize(size_t(Items().Count()));
}
