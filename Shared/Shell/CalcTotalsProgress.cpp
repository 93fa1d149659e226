/*
 * Builds and drives one progress window whose only owner is a function-local pointer; an empty
 * pointer means the window is closed. Showing creates the form or relabels the existing one,
 * updating moves the bar and sets the values, and closing destroys the form. Several of these
 * calls let pending events run, so other handlers can run in the middle of a job. A pointer handed
 * out to a caller is good only until the next close.
 */
#include "Shared/Shell/CalcTotalsProgress.h"

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCoreApplication>
#include <memory>

namespace {

std::unique_ptr<TCalcTotalsForm>& Shared()
{
    static std::unique_ptr<TCalcTotalsForm> form;
    return form;
}

// The height of one label row.
constexpr int RowHeight = 20;

} // namespace

TCalcTotalsForm::TCalcTotalsForm(TComponent* owner) : TForm(owner, QStringLiteral("CalcTotalsForm"))
{
    SetCaption(QStringLiteral("Calculating Totals..."));
    SetDialogLook(*this, 380, 170);
    paHeading = new TPanel(this, QStringLiteral("paHeading"));
    paHeading->SetCaption(QStringLiteral("Calculating Totals"));
    paHeading->SetBounds(10, 10, 360, 28);
    laStage = new TLabel(this, QStringLiteral("laStage"));
    laStage->SetBounds(10, 44, 360, 16);
    const auto row = [this](const char* name, const char* valueName, const QString& caption, int top, TLabel*& label, TLabel*& value) {
        label = new TLabel(this, QString::fromLatin1(name), caption);
        label->SetBounds(10, top, 90, 16);
        value = new TLabel(this, QString::fromLatin1(valueName));
        value->SetBounds(104, top, 266, 16);
    };
    row("Label1", "laPdk", QStringLiteral("Paddock :"), 64, Label1, laPdk);
    row("LblYear", "laYear", QStringLiteral("Season :"), 64 + RowHeight, LblYear, laYear);
    row("laCrop2", "laCrop", QStringLiteral("Crop :"), 64 + 2 * RowHeight, laCrop2, laCrop);
    ProgressBar = new TProgressBar(this, QStringLiteral("ProgressBar"));
    ProgressBar->SetBounds(10, 64 + 3 * RowHeight + 4, 360, 17);
    btAbort = new TButton(this, QStringLiteral("btAbort"), QStringLiteral("Abort"));
    btAbort->SetBounds(152, 64 + 3 * RowHeight + 28, 75, 24);
    btAbort->SetVisible(false);
    DoCreate();
}

void TCalcTotalsForm::Relabel(const QString& Heading, const QString& PaddockLabel, const QString& YearLabel, const QString& CropLabel,
                              int Max)
{
    paHeading->SetCaption(Heading);
    ProgressBar->SetMax(Max);
    ProgressBar->SetPosition(0);
    int top = 64;
    const struct {
        TLabel* Label;
        TLabel* Value;
        const QString& Text;
    } rows[] = {{Label1, laPdk, PaddockLabel}, {LblYear, laYear, YearLabel}, {laCrop2, laCrop, CropLabel}};
    for (const auto& r : rows) {
        const bool shown = !r.Text.isEmpty();
        r.Label->SetCaption(r.Text);
        // Cleared so that a new job does not start with the last texts of the one before.
        r.Value->SetCaption(QString());
        r.Label->SetVisible(shown);
        r.Value->SetVisible(shown);
        if (shown) {
            r.Label->SetTop(top);
            r.Value->SetTop(top);
            // Only a shown row uses up height: with the middle label empty, the first row stays at
            // 64 and the third moves up to 84.
            top += RowHeight;
        }
    }
    ProgressBar->SetTop(top + 4);
    // With three rows top ends at 124, the bar sits at 128 and the height is 157; with one row
    // these are 84, 88 and 117.
    SetClientHeight(top + 4 + 17 + 12);
}

void ShowCalcTotalsProgress(const QString& Caption, const QString& Heading, const QString& PaddockLabel, const QString& YearLabel,
                            const QString& CropLabel, int Max, bool Close)
{
    std::unique_ptr<TCalcTotalsForm>& form = Shared();
    if (Close) {
        form.reset();
        // Runs after the form is gone, so the windows it covered can repaint before the job goes
        // on.
        QCoreApplication::processEvents();
        return;
    }
    if (!form) {
        QCoreApplication::processEvents();
        form = std::make_unique<TCalcTotalsForm>();
    }
    form->SetCaption(Caption);
    form->Relabel(Heading, PaddockLabel, YearLabel, CropLabel, Max);
    form->Show();
    form->raise();
    // Draws at once; Show alone would leave the painting to the event loop, which a busy job may
    // not reach for a while.
    form->repaint();
}

void UpdateCalcTotalsProgress(int Position, const QString& PaddockText, const QString& YearText, const QString& CropText)
{
    TCalcTotalsForm* form = Shared().get();
    if (!form)
        return;
    form->raise();
    form->ProgressBar->SetPosition(Position);
    form->laPdk->SetCaption(PaddockText);
    form->laYear->SetCaption(YearText);
    form->laCrop->SetCaption(CropText);
    // Last on purpose: a handler run here may close the window, and the form pointer is not used
    // afterwards.
    QCoreApplication::processEvents();
}

TCalcTotalsForm* CalcTotalsProgressForm()
{
    return Shared().get();
}
