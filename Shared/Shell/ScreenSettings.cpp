/*
 * Builds the screen settings dialog in code and connects its choices to the running program.
 * ShowScreenSettings fills the dialog with Loading set, so the colour handlers pass their values
 * to kxGlobal() without restyling anything, then clears it and runs the dialog. From there each
 * click acts at once on the main window or on kxGlobal(), and the settings are written when the
 * function is left.
 */
#include "Shared/Shell/ScreenSettings.h"

#include "Shared/Shell/Scafold.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QToolBar>

QStringList ScreenSchemeNames()
{
    // The position here is the radio group's index, and the name is what the configuration stores:
    // "Harvest" is item 4. Stored settings survive a reordering, but a renamed scheme is no longer
    // found and falls back to item 0.
    return {"Default", "Beaches", "Blue Yonder", "Forrest", "Harvest", "Sunset", "Zavozovaz", "Summer", "Autumn",
            "Winter", "Spring"};
}

TPagesDlg1::TPagesDlg1(TComponent* owner) : TForm(owner, QStringLiteral("PagesDlg1"))
{
    SetCaption(QStringLiteral("Screen Settings..."));
    SetHelpContext(15700);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(395);
    SetClientHeight(244);

    Panel2 = new TPanel(this, QStringLiteral("Panel2"));
    Panel2->SetAlign(alBottom);
    Panel2->SetHeight(32);
    Panel2->SetBevelOuter(bvNone);
    OKBtn = new TButton(Panel2, QStringLiteral("OKBtn"), QStringLiteral("OK"));
    OKBtn->SetBounds(310, 4, 75, 25);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);

    Panel1 = new TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(alClient);
    Panel1->SetTag(6);
    Panel4 = new TPanel(Panel1, QStringLiteral("Panel4"));
    Panel4->SetAlign(alTop);
    Panel4->SetHeight(32);
    Panel4->SetTag(1);
    Panel4->SetText(QStringLiteral("Screen Settings"));

    GroupBox1 = new TGroupBox(Panel1, QStringLiteral("GroupBox1"), QStringLiteral(" Hide or Show... "));
    GroupBox1->SetBounds(8, 40, 150, 100);
    ToolBarVisible = new TCheckBox(GroupBox1, QStringLiteral("ToolBarVisible"), QStringLiteral("Main Toolbar"));
    ToolBarVisible->SetBounds(10, 20, 130, 17);
    ToolBarVisible->SetChecked(true);
    StatusBarVisible = new TCheckBox(GroupBox1, QStringLiteral("StatusBarVisible"), QStringLiteral("Status Bar "));
    StatusBarVisible->SetBounds(10, 44, 130, 17);
    StatusBarVisible->SetChecked(true);
    cbFlat = new TCheckBox(Panel1, QStringLiteral("cbFlat"), QStringLiteral("Flat/No Shadows"));
    cbFlat->SetBounds(18, 150, 130, 17);
    RadioGroup1 = new TRadioGroup(Panel1, QStringLiteral("RadioGroup1"), QStringLiteral(" Screen Colour Scheme "));
    RadioGroup1->SetBounds(168, 40, 218, 160);
    RadioGroup1->SetColumns(2);
    for (const QString& name : ScreenSchemeNames())
        RadioGroup1->Items().Add(name);
    RadioGroup1->SetItemIndex(0);
    new TkxGlobalForm(this);

    // Connected only after the starting values are set: Loading is still false in the constructor
    // and would not hold the handlers back.
    ToolBarVisible->OnClick = [this](TObject*) { ToolBarVisibleClick(); };
    StatusBarVisible->OnClick = [this](TObject*) { StatusBarVisibleClick(); };
    cbFlat->OnClick = [this](TObject*) { cbFlatClick(); };
    RadioGroup1->OnClick = [this](TObject*) { RadioGroup1Click(); };
    DoCreate();
}

void TPagesDlg1::ToolBarVisibleClick()
{
    if (TScafoldForm* main = ScafoldForm()) {
        // Needs no test of Loading: while the dialog fills itself the value comes from this same
        // panel, so setting it changes nothing.
        main->ToolbarPanel->setVisible(ToolBarVisible->Checked());
        main->SetLogoLayouts();
    }
}

void TPagesDlg1::StatusBarVisibleClick()
{
    if (TScafoldForm* main = ScafoldForm()) {
        main->SetStatusBarVisible(StatusBarVisible->Checked());
        main->SetLogoLayouts();
    }
}

void TPagesDlg1::cbFlatClick()
{
    // Set during loading too, so kxGlobal() holds the stored style; only the restyling of the
    // forms waits.
    kxGlobal()->SetFlatStyle(cbFlat->Checked());
    if (!Loading)
        kxGlobal()->ApplySchemeGlobally();
}

void TPagesDlg1::RadioGroup1Click()
{
    const int index = RadioGroup1->ItemIndex();
    // Without a chosen item the index is negative and names no scheme.
    if (index < 0)
        return;
    kxGlobal()->SetScheme(ScreenSchemeNames().value(index));
    if (Loading)
        return;
    if (TScafoldForm* main = ScafoldForm())
        main->SetLogoLayouts();
    kxGlobal()->ApplySchemeGlobally();
}

void ShowScreenSettings()
{
    TPagesDlg1 dialog(nullptr);
    dialog.Loading = true;
    const QString scheme = GetConfigString(clUserOrSystem, QStringLiteral("ColourScheme"), QString());
    dialog.RadioGroup1->SetItemIndex(std::max<int>(0, ScreenSchemeNames().indexOf(scheme)));
    if (TScafoldForm* main = ScafoldForm()) {
        // isHidden() tells whether the bar itself was hidden; isVisible() would be false as well
        // while the main window is not shown.
        dialog.ToolBarVisible->SetChecked(!main->ToolbarPanel->isHidden());
        dialog.StatusBarVisible->SetChecked(main->StatusBarVisible());
    }
    dialog.cbFlat->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("ColourSchemeFlat"), false));
    dialog.Loading = false;
    // Declared after the dialog, so it runs before the dialog is destroyed and can still read its
    // check boxes, also when ShowModal throws.
    const auto store = qScopeGuard([&] {
        SetConfigString(clUserOrSystem, QStringLiteral("ColourScheme"), kxGlobal()->GetScheme());
        SetConfigBoolean(clUserOrSystem, QStringLiteral("ColourSchemeFlat"), dialog.cbFlat->Checked());
        SetConfigBoolean(clUserOrSystem, QStringLiteral("ScrStatusbar"), dialog.StatusBarVisible->Checked());
    });
    dialog.ShowModal();
}
