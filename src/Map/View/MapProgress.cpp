#include "src/Map/View/MapProgress.h"

#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cmath>

class TMapProgressForm : public TForm {
public:
    TMapProgressForm() : TForm(nullptr, QStringLiteral("MapProgressForm"))
    {
        SetCaption(QStringLiteral("Progress"));
        MapDialogLook(*this, 320, 108);
        laTask = new TLabel(this, QStringLiteral("laTask"));
        laTask->SetBounds(10, 10, 300, 13);
        laInfo = new TLabel(this, QStringLiteral("laInfo"));
        laInfo->SetBounds(10, 30, 300, 13);
        ProgressBar = new TProgressBar(this, QStringLiteral("ProgressBar1"));
        ProgressBar->SetBounds(10, 50, 300, 16);
        btAbort = new TButton(this, QStringLiteral("btAbort"), QStringLiteral("&Abort"));
        btAbort->SetBounds(122, 76, 75, 25);
        btAbort->SetModalResult(mrCancel);
        btAbort->SetCancel(true);
        btAbort->OnClick = [this](TObject*) { Aborted = true; };
        Timer1 = new TTimer(this, QStringLiteral("Timer1"));
        Timer1->SetInterval(5);
        Timer1->SetEnabled(false);
        Timer1->OnTimer = [this](TObject*) { Tick(); };
        DoCreate();
    }

    void Tick()
    {
        Timer1->SetEnabled(false);
        if (Started)
            return;
        Started = true;
        QApplication::processEvents();
        try {
            if (Work)
                Work();
        } catch (const EAbort&) {
            SetModalResult(mrCancel);
        } catch (...) {
            SetModalResult(mrCancel);
            throw;
        }
    }

    void CheckAbort()
    {
        if (Aborted) {
            SetModalResult(mrCancel);
            Abort();
        }
    }

    TLabel* laTask;
    TLabel* laInfo;
    TProgressBar* ProgressBar;
    TButton* btAbort;
    TTimer* Timer1;
    TMapProgressMode Mode = pmGuage;
    int TickerCount = 0;
    int TickerSteps = 10;
    QElapsedTimer LastTick;
    int TickInterval = 0;
    int Max = 0;
    int Threshold = 0;
    int LastPosition = 0;
    TCallback Work;
    bool Aborted = false;
    bool Started = false;
};

namespace {

TMapProgressForm*& ProgressWindow()
{
    static TMapProgressForm* form = nullptr;
    return form;
}

} // namespace

TForm* MapProgressForm()
{
    return ProgressWindow();
}

int MapProgressPosition()
{
    return ProgressWindow() ? ProgressWindow()->ProgressBar->Position() : 0;
}

int MapProgressMax()
{
    return ProgressWindow() ? ProgressWindow()->ProgressBar->Max() : 0;
}

QString MapProgressInfo()
{
    return ProgressWindow() ? ProgressWindow()->laInfo->Caption() : QString();
}

void OpenProgress(const QString& task, const QString& info, int max, const TCallback& work, const QString& caption)
{
    TMapProgressForm*& form = ProgressWindow();
    if (!form)
        form = new TMapProgressForm();
    form->Mode = pmGuage;
    form->TickerCount = 0;
    form->TickerSteps = 10;
    form->laTask->SetCaption(task);
    form->laInfo->SetCaption(info);
    if (!caption.isEmpty())
        form->SetCaption(QStringLiteral("Progress - ") + caption);
    form->ProgressBar->SetMax(max);
    form->ProgressBar->SetPosition(0);
    form->Max = max;
    form->Threshold = int(std::lround(max * 0.01));
    form->LastPosition = 0;
    form->Work = work;
    form->Aborted = false;
    form->Started = false;
    form->LastTick.start();
    Screen->SetCursor(crAppStart);
    form->Timer1->SetEnabled(true);
    TModalResult result = mrCancel;
    try {
        result = form->ShowModal();
    } catch (...) {
        form->Timer1->SetEnabled(false);
        Screen->SetCursor(crDefault);
        throw;
    }
    form->Timer1->SetEnabled(false);
    Screen->SetCursor(crDefault);
    if (result == mrCancel || form->Aborted)
        Abort();
}

void ResetProgress(const QString& info, int max)
{
    TMapProgressForm* form = ProgressWindow();
    if (!form)
        return;
    if (!info.isEmpty())
        form->laInfo->SetCaption(info);
    max = std::max(0, max);
    form->ProgressBar->SetMax(max);
    form->ProgressBar->SetPosition(0);
    form->Max = max;
    form->Threshold = int(std::lround(max * 0.05));
    form->LastPosition = 0;
    form->ProgressBar->repaint();
}

void UpdateProgress(int position)
{
    TMapProgressForm* form = ProgressWindow();
    if (!form)
        return;
    if (form->Mode == pmTicker) {
        if (form->LastTick.elapsed() > form->TickInterval) {
            if (++form->TickerCount > form->TickerSteps)
                form->TickerCount = 0;
            form->ProgressBar->SetPosition(int(double(form->ProgressBar->Max()) / form->TickerSteps * form->TickerCount));
            form->LastTick.restart();
        }
    } else if (position > form->LastPosition + form->Threshold || position < form->LastPosition) {
        try {
            if (position < form->ProgressBar->Max() && position > form->ProgressBar->Position()) {
                form->ProgressBar->SetPosition(position);
                form->ProgressBar->repaint();
            }
        } catch (const Exception&) {
        }
        QApplication::processEvents();
        form->LastPosition = position;
    }
    form->CheckAbort();
}

void UpdateProgress(const QString& text)
{
    TMapProgressForm* form = ProgressWindow();
    if (!form)
        return;
    form->laInfo->SetCaption(text);
    form->laInfo->repaint();
    form->CheckAbort();
}

void UpdateProgress(TMapProgressMode mode, int milliSeconds)
{
    TMapProgressForm* form = ProgressWindow();
    if (!form)
        return;
    form->Mode = mode;
    form->TickInterval = milliSeconds;
    form->CheckAbort();
}

void CloseProgress()
{
    TMapProgressForm* form = ProgressWindow();
    if (!form)
        return;
    form->ProgressBar->SetPosition(form->ProgressBar->Max());
    form->ProgressBar->repaint();
    form->SetModalResult(mrOk);
    Screen->SetCursor(crDefault);
}
