// The calculator's ticker tape.

#include "src/Controls/Wwcalc2.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

// Builds a small form with a list filling it and a clear button on a panel below, and lets the
// user drag a line out as plain text. Add puts lines in, the button empties the list, and an event
// filter on the list follows press, move and release to decide when a drag starts. FDragStart and
// FDragging carry the state between those events.
TCalculatorTicker::TCalculatorTicker(TComponent* owner)
    : TForm(owner, QStringLiteral("CalculatorTicker"))
{
    SetCaption(QStringLiteral("Calculator Ticker"));
    SetClientWidth(193);
    SetClientHeight(282);
    BottomPanel = new TPanel(this, QStringLiteral("BottomPanel"));
    BottomPanel->SetAlign(alBottom);
    BottomPanel->SetHeight(34);
    BottomPanel->SetCaption(QString());
    ClearTicker = new TButton(BottomPanel, QStringLiteral("ClearTicker"), QStringLiteral("Clear &Ticker"));
    ClearTicker->SetBounds(50, 5, 93, 24);
    ClearTicker->OnClick = [this](TObject*) { Ticker->Items().Clear(); };
    Ticker = new TListBox(this, QStringLiteral("Ticker"));
    Ticker->SetAlign(alClient);
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss them.
    Ticker->viewport()->installEventFilter(this);
    CentreButton();
    DoCreate();
}

void TCalculatorTicker::Add(const QString& line)
{
    Ticker->Items().Add(line);
    Ticker->SetItemIndex(Ticker->Items().Count() - 1);
}

void TCalculatorTicker::CentreButton()
{
    // With the panel 193 wide and the button 93, this gives (193 - 93) / 2 = 50.
    ClearTicker->SetLeft((BottomPanel->Width() - ClearTicker->Width()) / 2);
}

void TCalculatorTicker::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    CentreButton();
}

// A line is dragged out of the tape as its text.
bool TCalculatorTicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Ticker->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            FDragStart = me->position().toPoint();
            FDragging = me->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseMove && FDragging) {
            auto* me = static_cast<QMouseEvent*>(event);
            if ((me->position().toPoint() - FDragStart).manhattanLength() >= QApplication::startDragDistance()) {
                // Cleared before exec, which runs its own event loop: the release may never reach
                // this filter, and later moves must not start a second drag.
                FDragging = false;
                // The press position is used, so the line first grabbed is dragged even if the
                // pointer has since crossed onto another.
                const int index = Ticker->ItemAtPos(FDragStart);
                if (index >= 0) {
                    auto* drag = new QDrag(Ticker);
                    auto* data = new QMimeData;
                    data->setText(Ticker->Items()[index]);
                    drag->setMimeData(data);
                    drag->exec(Qt::CopyAction);
                    return true;
                }
            }
        } else if (event->type() == QEvent::MouseButtonRelease)
            FDragging = false;
    }
    return TForm::eventFilter(watched, event);
}
