#pragma once

#include "src/Map/Model/MapStore.h"
#include "src/Platform/Vcl/Forms.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// Driving the map dialogs as a person does, and reading objects back.

// The edit's text replaced by typing (an empty text deletes it).
inline void Type(TForm& form, const char* name, const QString& text)
{
    auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_TRUE(edit) << name;
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// A button, check box or radio button clicked near its left end, where its box and caption are.
inline void Press(TForm& form, const char* name)
{
    auto* button = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(button) << name;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

using TPointsXY = std::vector<std::pair<double, double>>;

inline TPointsXY XY(const TMapObject* object)
{
    TPointsXY xy;
    for (int i = 0; i < object->PointCount(); ++i)
        xy.emplace_back(object->Point(i)->GetX(), object->Point(i)->GetY());
    return xy;
}
