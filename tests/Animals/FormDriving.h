#pragma once

#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

// Driving a form as a person does: typing into an edit, picking from a drop-down, clicking a button
// or a list entry.
namespace FormDriving {

inline void Type(TForm& f, const QString& edit, const QString& text)
{
    auto* e = FindControl<TEdit>(&f, edit);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

inline void Pick(TForm& f, const QString& combo, const QString& name)
{
    auto* c = FindControl<TComboBox>(&f, combo);
    const int index = c->Items().IndexOf(name);
    ASSERT_GE(index, 0) << name.toStdString();
    c->UserSelect(index);
}

inline void Click(TForm& f, const QString& button)
{
    QTest::mouseClick(FindControl<TButton>(&f, button), Qt::LeftButton);
}

inline void ClickItem(TForm& f, const QString& list, const QString& text, Qt::KeyboardModifiers modifiers = {})
{
    auto* l = FindControl<TListBox>(&f, list);
    const int row = l->Items().IndexOf(text);
    ASSERT_GE(row, 0) << text.toStdString();
    l->scrollTo(l->model()->index(row, 0));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->ItemRect(row).center());
}

} // namespace FormDriving
