/*
 * Asks for a calendar year in a small modal dialog and hands it to the preview of the
 * calibrations. The constructor fills the year list, selects the current year where it is listed
 * and ties the Generate button to the selection. The caller reads the year after Generate has
 * closed the dialog and starts the preview once the dialog is gone.
 */
#include "LabTests/rep_SprayCalibration.h"

#include "Shared/db/Formulae.h"
#include "LabTests/qrep_SprayCalibration.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"

TfrmRepSprayCalibration::TfrmRepSprayCalibration(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmRepSprayCalibration"))
{
    SetCaption(QStringLiteral("Spray Calibration Report"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(380);
    SetClientHeight(170);
    auto* title = new TLabel(this, QStringLiteral("lblTitle"), QStringLiteral("Spray Calibration Report"));
    title->SetBounds(12, 10, 300, 20);
    TFont titleFont = title->Font();
    titleFont.Size = 12;
    titleFont.Color = clOlive;
    titleFont.Style = fsBold;
    title->SetFont(titleFont);
    auto* text = new TLabel(this, QStringLiteral("lblText"),
                            QStringLiteral("This report will generate all sprayer calibrations for the selected calendar year."));
    text->SetWordWrap(true);
    text->SetBounds(12, 40, 356, 32);
    auto* yearLabel = new TLabel(this, QStringLiteral("lblYear"), QStringLiteral("Year:"));
    yearLabel->SetBounds(12, 88, 50, 16);
    cbYear = new TComboBox(this, QStringLiteral("cbYear"));
    cbYear->SetStyle(csDropDownList);
    cbYear->SetBounds(70, 84, 100, 21);
    yearLabel->SetFocusControl(cbYear);
    btGenerate = new TButton(this, QStringLiteral("btGenerate"), QStringLiteral("Generate"));
    btGenerate->SetBounds(196, 134, 80, 25);
    btGenerate->SetModalResult(mrOk);
    btGenerate->SetDefault(true);
    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("Close"));
    btClose->SetBounds(288, 134, 80, 25);
    btClose->SetModalResult(mrCancel);
    btClose->SetCancel(true);
    // The list must be filled before the current year is looked up. IndexOf gives -1 for a year
    // that is not listed, and the selection then stays as it was.
    FillYears(cbYear);
    const int current = cbYear->Items().IndexOf(FormatDateTime(QStringLiteral("yyyy"), Now()));
    if (current >= 0)
        cbYear->SetItemIndex(current);
    // Attached after the first selection, so the direct call below sets the button's opening
    // state.
    cbYear->OnChange = [this](TObject*) { UpdateGenerate(); };
    UpdateGenerate();
    DoCreate();
}

void TfrmRepSprayCalibration::UpdateGenerate()
{
    btGenerate->SetEnabled(cbYear->ItemIndex() >= 0);
}

void ShowSprayCalibrationReport()
{
    int year = -1;
    {
        // The inner block destroys the dialog before the preview opens; the year alone outlives
        // it.
        TfrmRepSprayCalibration dlg;
        if (dlg.ShowModal() != mrOk)
            return;
        // Text that is no number gives year 0; "2024" gives 2024.
        bool ok = false;
        year = dlg.cbYear->Text().trimmed().toInt(&ok);
        if (!ok)
            year = 0;
    }
    PreviewSprayCalibrationReport(year);
}
