#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QString>
#include <functional>

// The modal "Progress" window of long map operations. The work is handed over as a callback and runs
// inside the window's own modal loop (started by its first timer tick), so the window stays modal
// while the work reports its progress and the Abort button can still be pressed. One window serves
// every call; the reporting routines do nothing while none is open.

TAV_DECLARE_EXCEPTION(EUserAbort, Exception)

enum TMapProgressMode { pmGuage, pmTicker };
using TCallback = std::function<void()>;

class TForm;

// Shows the window and runs the work in it. Returns when the work called CloseProgress; raises the
// silent abort when the user aborted or the window closed with Cancel.
void OpenProgress(const QString& task, const QString& info, int max, const TCallback& work, const QString& caption = QString());
void ResetProgress(const QString& info, int max);
void UpdateProgress(int position);
void UpdateProgress(const QString& text);
void UpdateProgress(TMapProgressMode mode, int milliSeconds);
void CloseProgress();
// The window while it exists (tests drive its Abort button), else nullptr.
TForm* MapProgressForm();
// The bar's position and maximum, the information line.
int MapProgressPosition();
int MapProgressMax();
QString MapProgressInfo();
