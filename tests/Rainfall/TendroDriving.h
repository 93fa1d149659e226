#pragma once

// Driving the model location picker as a person does: the location's name typed over the box's text
// and OK pressed.

#include "Rainfall/frmPickTendroLocation.h"
#include "tests/Support/GridDriving.h"

#include <QLineEdit>
#include <QTest>
#include <functional>

namespace TendroDriving {

inline std::function<void(TForm&)> PickLocation(const QString& name)
{
    return [name](TForm& f) {
        auto& picker = dynamic_cast<TfrmPickTendroLocation&>(f);
        QLineEdit* edit = picker.cbLocation->lineEdit();
        GridDriving::Activate(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, name);
        GridDriving::Click(picker.btOK);
    };
}

} // namespace TendroDriving
