/*
 * Builds and runs the dialog for the growing season's months and the potential-yield numbers.
 * ShowGrowingSeasonMonths fills the controls from the caller's values, shows the dialog and copies
 * the answers back after OK. The season-view box works apart from that: its click handler writes
 * straight to the program options and the configuration. The month lists hold six months each, so
 * list positions and month numbers are converted on the way in and out.
 */
#include "Rainfall/SetGSMonths.h"

#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QIntValidator>
#include <QLocale>

namespace {

// Blanks around the number are ignored. An empty or unfinished entry raises EConvertError, which
// the OK handler relies on to stay open.
int WholeNumber(const TEdit* edit)
{
    bool ok = false;
    const int v = edit->Text().trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(edit->Text()));
    return v;
}

} // namespace

TSetGSMonths::TSetGSMonths(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("SetGSMonths"))
{
    SetCaption(QStringLiteral(" "));
    SetDialogLook(*this, 420, 300);
    btHelp->SetVisible(false);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QStringLiteral("Set Growing Season Months"));
    const QLocale locale;
    const auto row = [this](const char* name, const QString& caption, int y) {
        auto* l = new TLabel(this, QLatin1String(name), caption);
        l->SetBounds(12, y + 3, 270, 16);
        return l;
    };
    lbStart = row("lbStart", QStringLiteral("Starting month :"), 36);
    StartMonth = new TComboBox(this, QStringLiteral("StartMonth"));
    StartMonth->SetStyle(csDropDownList);
    StartMonth->SetBounds(288, 36, 120, 21);
    // The list begins with January, so position 0 is month 1; ShowGrowingSeasonMonths counts on
    // this offset.
    for (int m = 1; m <= 6; ++m)
        StartMonth->Items().Add(locale.monthName(m));
    lbStart->SetFocusControl(StartMonth);
    lbEnd = row("lbEnd", QStringLiteral("Ending month :"), 64);
    EndMonth = new TComboBox(this, QStringLiteral("EndMonth"));
    EndMonth->SetStyle(csDropDownList);
    EndMonth->SetBounds(288, 64, 120, 21);
    // The list begins with July, so position 0 is month 7. Changing the first month here means
    // changing the 7 used in ShowGrowingSeasonMonths as well.
    for (int m = 7; m <= 12; ++m)
        EndMonth->Items().Add(locale.monthName(m));
    lbEnd->SetFocusControl(EndMonth);
    const auto number = [this](const char* name, int y) {
        auto* e = new TEdit(this, QLatin1String(name));
        e->SetBounds(288, y, 50, 21);
        e->SetMaxLength(3);
        // The validator belongs to the edit and is deleted with it. It limits typing to 0 to 999
        // but lets an empty box stand while editing, so the text still has to be checked on OK.
        e->setValidator(new QIntValidator(0, 999, e));
        return e;
    };
    lbPotential = row("lbPotential", QStringLiteral("Default Potential Yield :"), 100);
    edtPotential = number("edtPotential", 100);
    lbPotential->SetFocusControl(edtPotential);
    lbRunOff = row("lbRunOff", QStringLiteral("mm. of Runoff / Evaporation to Deduct :"), 128);
    edtRunOff = number("edtRunOff", 128);
    lbRunOff->SetFocusControl(edtRunOff);
    lbPercentage = row("lbPercentage", QStringLiteral("Percentage of Summer Rainfall to Include :"), 156);
    edtPercentage = number("edtPercentage", 156);
    lbPercentage->SetFocusControl(edtPercentage);
    reExplain = new TLabel(this, QStringLiteral("reExplain"),
                           QStringLiteral("The potential yield of a year is its growing-season rainfall with the share of the summer rainfall, "
                                          "less the runoff and evaporation, times the potential yield per millimetre."));
    reExplain->SetBounds(12, 184, 396, 48);
    reExplain->SetWordWrap(true);
    cboSeasonViewTotal = new TCheckBox(this, QStringLiteral("cboSeasonViewTotal"), QStringLiteral("Show total rainfall in season view"));
    cboSeasonViewTotal->SetBounds(12, 238, 300, 20);
    cboSeasonViewTotal->OnClick = [this](TObject*) {
        ProgramOptions.SeasonViewR = cboSeasonViewTotal->Checked();
        SetConfigBoolean(clUserOrSystem, QStringLiteral("SeasonViewR"), ProgramOptions.SeasonViewR);
    };
    new TkxGlobalForm(this);
    DoCreate();
}

bool ShowGrowingSeasonMonths(int& startMonth, int& stopMonth, int& potentialYield, int& runOff, int& summerRain)
{
    TSetGSMonths dlg;
    // The yield settings can be changed only when water use applies. When disabled, their boxes
    // are still filled and still read on OK, so the caller gets the same numbers back.
    const bool waterUse = !ProgramOptions.VitOnly && GetConfigBoolean(clDataset, QStringLiteral("WUE"), true);
    for (TControl* c : std::initializer_list<TControl*>{dlg.lbPotential, dlg.edtPotential, dlg.lbRunOff, dlg.edtRunOff, dlg.lbPercentage, dlg.edtPercentage})
        c->SetEnabled(waterUse);
    dlg.reExplain->SetVisible(waterUse);
    // Months outside a list are moved to its nearest end: a start month of 9 gives position 8,
    // held to 5, which is June. An end month of 10 gives position 3, October, and comes back as 3
    // + 7 = 10.
    dlg.StartMonth->SetItemIndex(qBound(0, startMonth - 1, 5));
    dlg.EndMonth->SetItemIndex(qBound(0, stopMonth - 7, 5));
    dlg.edtPotential->SetText(QString::number(potentialYield));
    dlg.edtRunOff->SetText(QString::number(runOff));
    dlg.edtPercentage->SetText(QString::number(summerRain));
    dlg.cboSeasonViewTotal->SetChecked(ProgramOptions.SeasonViewR);
    // Stores the current setting even if the box is not clicked.
    SetConfigBoolean(clUserOrSystem, QStringLiteral("SeasonViewR"), ProgramOptions.SeasonViewR);
    // The numbers are read when OK is pressed; one that is no number keeps the dialog open.
    int yield = potentialYield, runoff = runOff, summer = summerRain;
    // With its own result removed, the button no longer closes the dialog; the handler does so by
    // setting mrOk after all three numbers have been read. If one raises an error, that line is
    // not reached.
    dlg.btOK->SetModalResult(mrNone);
    dlg.btOK->OnClick = [&](TObject*) {
        yield = WholeNumber(dlg.edtPotential);
        runoff = WholeNumber(dlg.edtRunOff);
        summer = WholeNumber(dlg.edtPercentage);
        dlg.SetModalResult(mrOk);
    };
    if (dlg.ShowModal() != mrOk)
        return false;
    // The caller's variables are written from here on only, so any other way out leaves them as
    // they were.
    startMonth = dlg.StartMonth->ItemIndex() + 1;
    stopMonth = dlg.EndMonth->ItemIndex() + 7;
    potentialYield = yield;
    runOff = runoff;
    summerRain = summer;
    return true;
}
