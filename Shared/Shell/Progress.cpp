/*
 * Runs a long task on the calling thread from inside a modal form's first activation, so the
 * caller gets control back only when the task is over. RunWithProgress builds the form, registers
 * it in Running and shows it; FormActivate then calls the task and starts a timer that closes the
 * form. The task reports through free functions that find the form by that shared pointer. Cancel
 * merely raises a flag, so a task that doesn't check it runs to its end.
 */
#include "Shared/Shell/Progress.h"

#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <memory>

namespace {
// Not an owner: RunWithProgress holds the form in a unique_ptr, and the destructor clears this
// pointer.
TfmProgress* Running = nullptr;

// Makes reports harmless before the form is on screen and after it has closed.
bool Showing(const TfmProgress* form)
{
    return form && form->isVisible();
}
} // namespace

TfmProgress::TfmProgress(TComponent* owner) : TForm(owner, QStringLiteral("fmProgress"))
{
    SetCaption(QStringLiteral("Progress..."));
    SetDialogLook(*this, 392, 136);
    pnlBack = new TkxPanel(this, QStringLiteral("pnlBack"));
    pnlBack->SetTag(6);
    pnlBack->SetBounds(10, 10, 370, 87);
    pnltitle = new TkxPanel(pnlBack, QStringLiteral("pnltitle"));
    pnltitle->SetTag(1);
    pnltitle->SetAlign(alTop);
    pnltitle->SetHeight(32);
    pnltitle->SetBevelOuter(bvNone);
    lblOp = new TLabel(pnlBack, QStringLiteral("lblOp"));
    lblOp->SetAutoSize(false);
    lblOp->SetBounds(10, 41, 350, 13);
    pg = new TProgressBar(pnlBack, QStringLiteral("pg"));
    pg->SetBounds(10, 58, 350, 17);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(158, 106, 75, 24);
    btnCancel->SetAnchors(akLeft | akBottom);
    // Cancel asks the task to stop; the form stays until the task returns.
    btnCancel->OnClick = [this](TObject*) {
        RefreshActiveForm(true);
        Cancelled = true;
    };
    Timer1 = new TTimer(this, QStringLiteral("Timer1"));
    Timer1->SetInterval(1);
    Timer1->SetEnabled(false);
    // Switching the timer off first makes it fire once per start.
    Timer1->OnTimer = [this](TObject*) {
        Timer1->SetEnabled(false);
        Close();
    };
    kxGlobalForm1 = new TkxGlobalForm(this);
    OnActivate = [this](TObject*) { FormActivate(); };
    DoCreate();
}

TfmProgress::~TfmProgress()
{
    // The comparison keeps a form being destroyed from clearing the registration of another one.
    if (Running == this)
        Running = nullptr;
}

void TfmProgress::FormActivate()
{
    if (Started) {
        RefreshActiveForm(false);
        return;
    }
    // Set before the task starts, because the form can be activated again while the task or its
    // error message is up, and that must not start the task twice.
    Started = true;
    if (!Cancelled && Work) {
        try {
            Work(Cancelled);
        } catch (const EAbort&) {
            // An abort counts as a failure but shows no message.
            Failed = true;
        } catch (const std::exception& e) {
            Failed = true;
            ResetBusyCursor();
            // An abort out of ShowError is swallowed so that the timer below still starts and the
            // form closes.
            try {
                ShowError(e, QStringLiteral("Progress.RunWithProgress()"));
            } catch (const EAbort&) {
            }
        }
    }
    // The form closes once the modal run has started.
    Timer1->SetEnabled(true);
}

void TfmProgress::DatabaseProgress(int kind, int value)
{
    UpdateProgressForm(kind, value);
}

bool RunWithProgress(const TProgressWork& Work, const QString& Caption, const QString& Heading, const QString& Operation,
                     bool ShowCancel)
{
    if (!Work)
        return RunWithProgress();
    auto form = std::make_unique<TfmProgress>();
    Running = form.get();
    form->Work = Work;
    form->btnCancel->SetVisible(ShowCancel);
    // Without the button the form loses its 24 pixels plus 5 of spacing, 29 in all.
    if (!ShowCancel)
        form->SetClientHeight(form->ClientHeight() - (form->btnCancel->Height() + 5));
    form->SetCaption(Caption.isEmpty() ? Application->Title() : Caption);
    form->pnltitle->SetCaption(Heading.isEmpty() ? QStringLiteral("Processing") : Heading);
    form->lblOp->SetCaption(Operation.isEmpty() ? Operation : Operation + QStringLiteral("..."));
    form->pg->SetPosition(0);
    form->ShowModal();
    // Read before the reset, since the flags die with the form.
    const bool result = form->Started && !form->Cancelled && !form->Failed;
    form.reset();
    RefreshActiveForm(false);
    return result;
}

bool RunWithProgress()
{
    if (!Running)
        return false;
    // The run that shows the form frees it once its modal run has ended.
    const bool result = !Running->Cancelled;
    Running->Close();
    return result;
}

void ReportProgress(int Position, const QString& Text, bool& Cancelled)
{
    if (!Showing(Running))
        return;
    // The task's own parameter refers to this same member; a separate variable gets a copy,
    // overwriting what it held.
    Cancelled = Running->Cancelled;
    if (Text == QLatin1String(" "))
        Running->lblOp->SetCaption(QString());
    else if (!Text.isEmpty())
        Running->lblOp->SetCaption(Text.contains(QLatin1String("...")) ? Text : Text + QStringLiteral("..."));
    Running->pg->SetPosition(Position);
    RefreshActiveForm(true);
}

void UpdateProgressForm(int Kind, int Value)
{
    if (!Showing(Running))
        return;
    TProgressBar* bar = Running->pg;
    switch (Kind) {
    case 0:
        bar->SetMax(Value);
        bar->SetPosition(0);
        bar->Show();
        bar->Repaint();
        break;
    case 1: bar->SetPosition(Value); break;
    case 2: bar->StepBy(1); break;
    default: break;
    }
}

TfmProgress* RunningProgressForm()
{
    return Running;
}
