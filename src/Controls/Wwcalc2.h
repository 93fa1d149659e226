#pragma once

#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPoint>

// The calculator's ticker tape: every entry and result as a line, which can be dragged onto the
// calculator's display to use it again.
class TCalculatorTicker : public TForm {
public:
    explicit TCalculatorTicker(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TCalculatorTicker"); }

    TListBox* Ticker;
    TPanel* BottomPanel;
    TButton* ClearTicker;

    // Appends a line and selects it.
    void Add(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CentreButton();
    QPoint FDragStart;
    bool FDragging = false;
};
