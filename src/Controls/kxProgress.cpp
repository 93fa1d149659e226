// The modal progress window and the routines with which a long piece of work reports to it.

#include "src/Controls/kxProgress.h"

#include "src/Platform/Rtl/RtlMath.h"

namespace {

// Runs a long job inside one modal window that is kept and reused. OpenProgress resets the form,
// starts a short timer and enters ShowModal; the first tick then calls the work from within the
// modal loop. The work reports through the free functions, which find the form by this pointer and
// check for Abort. A press only sets a flag; the next report turns it into an exception that
// unwinds the work, and OpenProgress raises it anew for its own caller after the window has
// closed.
TkxProgressForm* TheForm = nullptr;

} // namespace

TkxProgressForm* ProgressForm()
{
    return TheForm;
}

TkxProgressForm::TkxProgressForm(TComponent* owner)
    : TForm(owner, QStringLiteral("kxProgressForm"))
{
    SetCaption(QStringLiteral("Progress"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetClientWidth(487);
    SetClientHeight(143);
    SetPosition(poOwnerFormCenter);
    TFont font;
    font.Name = QStringLiteral("MS Sans Serif");
    font.Size = 8;
    SetFont(font);

    laTask = new TLabel(this, QStringLiteral("laTask"));
    laTask->SetBounds(10, 10, 300, 24);
    TFont taskFont = font;
    taskFont.Name = QStringLiteral("Arial");
    taskFont.Size = 16;
    laTask->SetParentFont(false);
    laTask->SetFont(taskFont);
    laInfo = new TLabel(this, QStringLiteral("laInfo"));
    laInfo->SetAutoSize(false);
    laInfo->SetBounds(40, 45, 437, 13);
    ProgressBar = new TProgressBar(this, QStringLiteral("ProgressBar"));
    ProgressBar->SetBounds(12, 64, 469, 33);
    btAbort = new TButton(this, QStringLiteral("btAbort"), QStringLiteral("&Abort"));
    btAbort->SetBounds(195, 109, 105, 26);
    btAbort->SetModalResult(mrCancel);
    btAbort->OnClick = [this](TObject* s) { btAbortClick(s); };
    Timer1 = new TTimer(this, QStringLiteral("Timer1"));
    Timer1->SetEnabled(false);
    Timer1->SetInterval(5);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    DoCreate();
}

void TkxProgressForm::btAbortClick(TObject*)
{
    FAbort = true;
}

void TkxProgressForm::Timer1Timer(TObject*)
{
    // The timer is stopped and FStarted set before messages are pumped, because a tick already
    // waiting would otherwise enter here again and run the work twice.
    Timer1->SetEnabled(false);
    if (FStarted)
        return;
    FStarted = true;
    // Lets the window paint itself before the work takes over the thread.
    Application->ProcessMessages();
    FWorking = true;
    try {
        if (FWork)
            FWork();
    } catch (...) {
        FWorking = false;
        // The silent abort shows nothing; anything else is shown and the window stays open.
        Application->HandleException(this);
        return;
    }
    FWorking = false;
}

void TkxProgressForm::CheckAbort()
{
    // The modal result must be set before Abort raises: Timer1Timer catches the exception, so only
    // mrCancel tells ShowModal to end.
    if (FAbort) {
        SetModalResult(mrCancel);
        Abort();
    }
}

void OpenProgress(const QString& task, const QString& info, int max, TCallback work)
{
    // The form outlives each run, so the fields below still hold the values of the previous one
    // and are set again.
    if (!TheForm)
        TheForm = new TkxProgressForm(nullptr);
    TkxProgressForm* f = TheForm;
    f->FMode = pmGuage;
    f->FTick = 0;
    f->FTickSteps = 10;
    f->laTask->SetCaption(task);
    f->laInfo->SetCaption(info);
    f->ProgressBar->SetMax(std::max(0, max));
    f->ProgressBar->SetPosition(0);
    f->FMax = max;
    // One percent of the maximum: 1000 gives a step of 10, so the first move shown is to 11. A
    // maximum of 40 rounds to 0 and every advance counts.
    f->FStep = int(Round(max * 0.01));
    f->FLastPosition = 0;
    f->FWork = std::move(work);
    f->FAbort = false;
    f->FStarted = false;
    f->SetModalResult(mrNone);
    Screen->SetCursor(crHourGlass);
    // Enabled before ShowModal, which does not return until the window closes; its loop delivers
    // the tick.
    f->Timer1->SetEnabled(true);
    TModalResult result;
    try {
        result = f->ShowModal();
    } catch (...) {
        f->Timer1->SetEnabled(false);
        Screen->SetCursor(crDefault);
        throw;
    }
    f->Timer1->SetEnabled(false);
    Screen->SetCursor(crDefault);
    // CloseProgress overwrites the modal result with mrOk, so an Abort pressed after the last
    // report is found only in the flag.
    if (result == mrCancel || f->FAbort)
        Abort();
}

void ResetProgress(const QString& info, int max)
{
    TkxProgressForm* f = TheForm;
    if (!f)
        return;
    if (!info.isEmpty())
        f->laInfo->SetCaption(info);
    max = std::max(0, max);
    f->ProgressBar->SetMax(max);
    f->ProgressBar->SetPosition(0);
    f->FMax = max;
    f->FStep = int(Round(max * 0.01));
    f->FLastPosition = 0;
    f->ProgressBar->repaint();
}

void UpdateProgress(int position)
{
    TkxProgressForm* f = TheForm;
    if (!f || !f->isVisible())
        return;
    if (f->FMode == pmTicker) {
        if (!f->FLastTick.isValid() || f->FLastTick.elapsed() > f->FTickInterval) {
            // The tick runs from 0 to FTickSteps and back to 0; the reported position is ignored.
            // With a maximum of 200 and 10 steps, tick 3 puts the bar at 60.
            f->FTick = f->FTick >= f->FTickSteps ? 0 : f->FTick + 1;
            f->ProgressBar->SetPosition(int(Trunc(double(f->ProgressBar->Max()) / f->FTickSteps * f->FTick)));
            f->FLastTick.start();
        }
    } else if (position > f->FLastPosition + f->FStep || position < f->FLastPosition) {
        TProgressBar* bar = f->ProgressBar;
        // The bar moves forward or back to 0, nothing else. With the bar at 500, a report of 300
        // leaves it there but becomes the position that later reports are compared with.
        if ((position <= bar->Max() && position > bar->Position()) || position == 0) {
            bar->SetPosition(position);
            bar->repaint();
        }
        Application->ProcessMessages();
        f->FLastPosition = position;
    }
    f->CheckAbort();
}

void UpdateProgress(const QString& text)
{
    TkxProgressForm* f = TheForm;
    if (!f || !f->isVisible())
        return;
    f->laInfo->SetCaption(text);
    f->laInfo->repaint();
    Application->ProcessMessages();
    f->CheckAbort();
}

void UpdateProgress(TkxProgressMode mode, int milliseconds)
{
    // The interval is a time of day below one second.
    if (milliseconds < 0 || milliseconds > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    TkxProgressForm* f = TheForm;
    if (!f || !f->isVisible())
        return;
    f->FMode = mode;
    f->FTickInterval = milliseconds;
    f->FLastTick.start();
    Application->ProcessMessages();
    f->CheckAbort();
}

void CloseProgress()
{
    TkxProgressForm* f = TheForm;
    if (!f)
        return;
    f->ProgressBar->SetPosition(f->ProgressBar->Max());
    f->ProgressBar->repaint();
    f->SetModalResult(mrOk);
    Screen->SetCursor(crDefault);
}

bool IsProgressVisible()
{
    return TheForm && TheForm->isVisible();
}

TProgressBar* GetProgressBarControl()
{
    return TheForm ? TheForm->ProgressBar : nullptr;
}
