#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QStringList>

class TButton;
class TLabel;
class TProgressBar;
class TTimer;

// Deriving the animals' mob and paddock again from their moves: every animal of the register (asked
// first), or in the automatic mode only the animals flagged with RecalcWhereabouts (started by a
// one-shot timer as the dialog shows).
class TfmRecalculateIARWhereabouts : public T_KeyForm {
public:
    TfmRecalculateIARWhereabouts(TComponent* owner, bool automatic);
    QString ClassName() const override { return QStringLiteral("TfmRecalculateIARWhereabouts"); }

    // "OK" (and the timer in the automatic mode): the run over the animals.
    void Recalculate();
    // The problems of the last run, one line per animal that failed.
    const QStringList& Problems() const { return Errors; }

    TLabel* lblHeading = nullptr;
    TLabel* lblStatus = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TTimer* tmrStart = nullptr;
    bool Automatic = false;
    bool Done = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TimerFire();
    QStringList Errors;
};

// Shows the dialog (automatic: over the flagged animals, at once); true when a run took place.
bool ShowRecalculateWhereabouts(bool automatic);
