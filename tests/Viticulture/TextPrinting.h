#pragma once

#include <QString>
#include <ostream>

// Texts in test messages as they read.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

#include "tests/Support/GridDriving.h"

#include <QCheckBox>
#include <QTest>

// A click on a check box's box, where a person ticks it.
inline void Tick(QCheckBox* box)
{
    GridDriving::Activate(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}
