// The recording screen's rainfall files: the import entries of its Tools menu.

#include "Rainfall/frmRainfall.h"

#include "Rainfall/RainImportForm.h"
#include "Rainfall/Rainfall.h"
#include "Shared/Shell/BusyCursor.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QFileInfo>
#include <QScopeGuard>

// Pending edits are saved before the dialog opens, and a failed save ends the import there with
// the entries still on screen.
void TfrmRainfall::ImportClick(int filterIndex, int tag)
{
    if (!PostPendingEdits())
        return;
    // Set up after the save check, so the form is repainted on a cancelled dialog, a failed import
    // or a finished one, but not when the save failed.
    const auto repaint = qScopeGuard([] { RefreshActiveForm(false); });
    TOpenDialog dialog(this, QStringLiteral("OpenDialog1"));
    dialog.SetTitle(QStringLiteral("Load Rainfall Data File"));
    dialog.SetFilter(QStringLiteral("Rainman SIM Data Files|*.SIM|Brindell Rainfall Data|*.LST|Generic CSV Rainfall Data|*.CSV|All Files|*.*"));
    dialog.SetFilterIndex(filterIndex);
    dialog.SetInitialDir(GetConfigString(clUser, QStringLiteral("MA_LastPath"), DefaultDialogFolder()));
    dialog.SetOptions(ofHideReadOnly | ofFileMustExist | ofPathMustExist | ofEnableSizing);
    if (!dialog.Execute())
        return;
    // Stored before the import runs, so the folder is remembered even when reading the file fails.
    SetConfigString(clUser, QStringLiteral("MA_LastPath"), QFileInfo(dialog.FileName()).absolutePath());
    if (!ImportRainfallFile(dialog.FileName(), tag))
        return;
    if (DailyWeather) {
        PushBusyCursor();
        const auto idle = qScopeGuard([] { PopBusyCursor(); });
        CopyDailyTotalsToWeatherData();
    }
    // Refilled before the selection is opened, since the import can bring in station-years the
    // outline lacks.
    FillOutline();
    OpenSelection();
}
