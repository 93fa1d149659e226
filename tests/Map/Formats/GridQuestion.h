#pragma once

#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// The question of a file's grid system and zone answered as a person does: the zone it proposes
// checked (when one is given), the system picked from its list and the zone typed over it.
inline void AnswerGridQuestion(TModalScript& script, const QString& system, const QString& zone, const QString& proposed = {})
{
    script.ExpectForm(QStringLiteral("TMapPickCoordsForm1"))
        .Do([system, zone, proposed](TForm& f) {
            auto* edit = f.findChild<QLineEdit*>(QStringLiteral("edZone"));
            ASSERT_TRUE(edit);
            if (!proposed.isEmpty()) {
                EXPECT_EQ(edit->text(), proposed) << "the zone proposed";
            }
            auto* combo = f.findChild<TComboBox*>(QStringLiteral("cbSystem"));
            ASSERT_TRUE(combo);
            const int index = combo->Items().IndexOf(system);
            ASSERT_GE(index, 0) << system.toStdString();
            combo->UserSelect(index);
            edit->selectAll();
            QTest::keyClicks(edit, zone);
        })
        .Click(QStringLiteral("btOK"));
}
