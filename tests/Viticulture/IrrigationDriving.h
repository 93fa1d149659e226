#pragma once

// What the irrigation scheduling tests share in driving the form: a drop-down entry picked by the start
// of its text, and the outline read back as lines.

#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace IrrigationDriving {

// The entry of the drop-down whose text starts with the name, picked as a person picks it.
inline void PickStarting(TComboBox* combo, const QString& name)
{
    ASSERT_NE(combo, nullptr);
    int at = -1;
    for (int i = 0; i < combo->Items().Count() && at < 0; ++i)
        if (combo->Items().Strings(i).startsWith(name))
            at = i;
    ASSERT_GE(at, 0) << name.toStdString() << " in " << combo->Items().Text().toStdString();
    GridDriving::Activate(combo);
    combo->UserSelect(at);
}

// The outline as lines, children indented by a tab.
inline QStringList OutlineLines(TMultiOutline* mol)
{
    QStringList lines;
    for (int i = 1; i <= mol->ItemCount(); ++i)
        lines << QString(mol->Items(i)->GetLevel() - 1, QLatin1Char('\t')) + mol->Items(i)->Text();
    return lines;
}

} // namespace IrrigationDriving
