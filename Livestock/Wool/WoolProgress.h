#pragma once

#include <functional>

class QWidget;
class TLabel;
class TPanel;
class TProgressBar;

// How far a save of the wool book has come: the step reached of the steps in all.
using TWoolProgress = std::function<void(int position, int total)>;

// The progress line " Saving Allocations :" of a bale form: hidden until a save runs while the form
// shows, then a bar that follows the save's steps; hidden again when the save ends.
class TWoolSaveProgress {
public:
    TWoolSaveProgress(QWidget* form, int left, int top, int width);
    TPanel* Panel = nullptr;
    TLabel* Caption = nullptr;
    TProgressBar* Bar = nullptr;

    // The progress to hand to the save (nothing while the form is not shown).
    TWoolProgress Report();
    // Hides the line when the save ends, however it ends.
    class TRun {
    public:
        explicit TRun(TWoolSaveProgress& progress) : FProgress(progress) {}
        ~TRun();
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;

    private:
        TWoolSaveProgress& FProgress;
    };

private:
    QWidget* FForm;
};
