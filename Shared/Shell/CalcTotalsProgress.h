#pragma once

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TLabel;
class TPanel;
class TProgressBar;

// The shared progress window of long jobs that work through records and totals (the area change
// update, the rebuilds of the diaries): not modal, one at a time, with a heading, up to three labelled
// values and a bar. The job opens it, moves it on as it goes and closes it when done.
class TCalcTotalsForm : public TForm {
public:
    explicit TCalcTotalsForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TCalcTotalsForm"); }

    TPanel* paHeading = nullptr;
    TLabel* laStage = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* laPdk = nullptr;
    TLabel* LblYear = nullptr;
    TLabel* laYear = nullptr;
    TLabel* laCrop2 = nullptr;
    TLabel* laCrop = nullptr;
    TProgressBar* ProgressBar = nullptr;
    TButton* btAbort = nullptr;

    // Labels the window for a job: an empty label hides itself and its value, and the window closes
    // up over them.
    void Relabel(const QString& Heading, const QString& PaddockLabel, const QString& YearLabel, const QString& CropLabel, int Max);
};

// Opens the shared window (or labels it again when it is open) with the caption, heading, the three
// labels and the bar's maximum; with Close, closes it instead (the other arguments are not used).
void ShowCalcTotalsProgress(const QString& Caption, const QString& Heading, const QString& PaddockLabel, const QString& YearLabel,
                            const QString& CropLabel, int Max, bool Close);
// Moves the bar and sets the three values; nothing when the window is not open.
void UpdateCalcTotalsProgress(int Position, const QString& PaddockText, const QString& YearText, const QString& CropText);
// The shared window while it is open, else nullptr.
TCalcTotalsForm* CalcTotalsProgressForm();
