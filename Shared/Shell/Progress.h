#pragma once

// The progress form: runs a long task while it shows a caption, a heading, the current step and a
// bar, optionally with a Cancel button that the task polls through ReportProgress. The task runs on
// the interface thread inside the modal form; ReportProgress keeps the windows alive.

#include "src/Platform/Vcl/Forms.h"

#include <functional>

class TButton;
class TkxGlobalForm;
class TkxPanel;
class TLabel;
class TProgressBar;
class TTimer;

// The task: it receives the cancel flag, which Cancel sets (and which the task may set itself).
using TProgressWork = std::function<void(bool& Cancelled)>;

class TfmProgress : public TForm {
public:
    explicit TfmProgress(TComponent* owner = nullptr);
    ~TfmProgress() override;
    QString ClassName() const override { return QStringLiteral("TfmProgress"); }

    TkxPanel* pnlBack = nullptr;
    TkxPanel* pnltitle = nullptr;
    TLabel* lblOp = nullptr;
    TProgressBar* pg = nullptr;
    TButton* btnCancel = nullptr;
    TTimer* Timer1 = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

    TProgressWork Work;
    bool Cancelled = false;
    bool Started = false;
    // The task raised an error (it was shown); the run did not complete.
    bool Failed = false;

    // The progress callback of long database operations (SetProgressHandler): UpdateProgressForm.
    void DatabaseProgress(int kind, int value);

private:
    void FormActivate();
};

// Runs the task inside the modal progress form (caption: the application title when empty; heading:
// "Processing" when empty; the operation text followed by "..."). True unless the user cancelled or
// the task raised an error, which is shown in the error trap (or the task never ran).
bool RunWithProgress(const TProgressWork& Work, const QString& Caption, const QString& Heading, const QString& Operation,
                     bool ShowCancel);
// Without a task: closes the progress form that is running, if any, and returns whether it was not
// cancelled; false when none runs.
bool RunWithProgress();
// From inside the task: moves the bar, shows the step (a text of one blank clears it, an empty one
// leaves it, "..." is added unless the text holds it) and gives whether Cancel was pressed. Nothing
// happens (Cancelled keeps its value) while no progress form shows.
void ReportProgress(int Position, const QString& Text, bool& Cancelled);
// The bar of the progress form that shows: kind 0 sets its maximum to value and starts it at 0, 1 sets
// the position, 2 moves it on by one; other kinds and no form showing do nothing.
void UpdateProgressForm(int Kind, int Value);
// The progress form that is running, nullptr when none.
TfmProgress* RunningProgressForm();
