#pragma once

#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QElapsedTimer>
#include <functional>

// How the bar moves: by the reported position, or a tenth at a time as time passes.
enum TkxProgressMode { pmGuage, pmTicker };
// The work run inside the progress window.
using TCallback = std::function<void()>;

// The modal progress window: task title, information line, bar and Abort. One per process, created
// on the first OpenProgress and kept.
class TkxProgressForm : public TForm {
public:
    explicit TkxProgressForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TkxProgressForm"); }

    TLabel* laTask;
    TLabel* laInfo;
    TProgressBar* ProgressBar;
    TButton* btAbort;
    TTimer* Timer1;

private:
    friend void OpenProgress(const QString&, const QString&, int, TCallback);
    friend void ResetProgress(const QString&, int);
    friend void UpdateProgress(int);
    friend void UpdateProgress(const QString&);
    friend void UpdateProgress(TkxProgressMode, int);
    friend void CloseProgress();
    void Timer1Timer(TObject* sender);
    void btAbortClick(TObject* sender);
    void CheckAbort();

    int FStep = 0;
    int FMax = 0;
    bool FStarted = false;
    bool FWorking = false;
    int FLastPosition = 0;
    TCallback FWork;
    TkxProgressMode FMode = pmGuage;
    int FTick = 0;
    int FTickInterval = 0;
    int FTickSteps = 10;
    QElapsedTimer FLastTick;
    bool FAbort = false;
};

// Shows the window modally and runs the work inside it. Abort (or closing the window with Cancel)
// ends with the silent exception EAbort raised to the caller.
void OpenProgress(const QString& task, const QString& info, int max, TCallback work);
// A fresh start with another information line (when not empty) and maximum.
void ResetProgress(const QString& info, int max);
// Reports a position; the bar is repainted only after a move of more than 1 % of the maximum. A press
// of Abort makes the next report raise EAbort inside the work.
void UpdateProgress(int position);
void UpdateProgress(const QString& text);
// Switches between the gauge and the ticker (interval 0 ... 999 ms).
void UpdateProgress(TkxProgressMode mode, int milliseconds);
// The work is done: the bar is filled and the window closes with OK when the work returns.
void CloseProgress();
bool IsProgressVisible();
TProgressBar* GetProgressBarControl();
// The window, nullptr before the first OpenProgress.
TkxProgressForm* ProgressForm();
