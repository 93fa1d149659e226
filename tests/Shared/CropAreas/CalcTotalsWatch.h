#pragma once

#include "Shared/CropAreas/CalcTotalsForm.h"
#include "src/Platform/Vcl/ExtCtrls.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Calls the action once, the first time the totals form is seen in the state asked for, from the
// event loop the form's run keeps turning (the form's own modal run or the run of its steps).
inline void WhenTotalsForm(const std::function<bool(TCalcTotalsForm*)>& state, const std::function<void(TCalcTotalsForm*)>& action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state, action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<TCalcTotalsForm*>(w); form && state(form)) {
                timer->stop();
                timer->deleteLater();
                action(form);
                return;
            }
    });
    timer->start();
}

// The state between the run's end and the form's closing a moment later.
inline bool TotalsRunIsOver(TCalcTotalsForm* form)
{
    return !form->Running && form->Timer1->Enabled();
}
