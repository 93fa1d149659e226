/*
 * Puts a hidden progress line on a form, gives a save the callback that moves it, and resets it
 * when a TRun is destroyed.
 */
#include "Livestock/Wool/WoolProgress.h"

#include "Shared/Shell/BusyCursor.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

TWoolSaveProgress::TWoolSaveProgress(QWidget* form, int left, int top, int width) : FForm(form)
{
    Panel = new TPanel(form, QStringLiteral("pnlSaveProgress"));
    Panel->SetBounds(left, top, width, 25);
    Panel->SetBevelOuter(bvNone);
    Caption = new TLabel(Panel, QStringLiteral("lbSaveProgress"), QStringLiteral(" Saving Allocations :"));
    Caption->SetBounds(0, 5, 130, 16);
    Bar = new TProgressBar(Panel, QStringLiteral("pbSaveProgress"));
    // The bar takes the width left beside the label, but at least 40.
    Bar->SetBounds(134, 3, std::max(40, width - 134), 18);
    Panel->SetVisible(false);
}

TWoolProgress TWoolSaveProgress::Report()
{
    if (!FForm->isVisible())
        return {};
    // The callback captures this, so the object must outlive it.
    return [this](int position, int total) {
        if (!Panel->isVisible()) {
            Panel->SetVisible(true);
            Panel->raise();
        }
        Bar->SetMax(std::max(1, total));
        // A total of 0 counts as 1, which keeps the upper bound of clamp above its lower one.
        Bar->SetPosition(std::clamp(position, 0, std::max(1, total)));
        RefreshActiveForm(false);
    };
}

TWoolSaveProgress::TRun::~TRun()
{
    FProgress.Bar->SetPosition(0);
    FProgress.Panel->SetVisible(false);
}
