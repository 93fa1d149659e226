/*
 * Lays out the wizard page for opening gates, with its instructions on the left and a farm combo
 * above a paddock outline on the right. The constructor builds everything and connects two wizard
 * events: one lets the user finish from this page, the other puts the focus on the farm combo when
 * the page is shown.
 */
#include "Livestock/Wizard/OpenGatesFrm.h"

#include "Shared/Shell/GlobalDisplay.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TOpenGatesFrm::TOpenGatesFrm(TComponent* owner)
    : TForm(owner, QStringLiteral("OpenGatesFrm"))
{
    SetCaption(QStringLiteral("Open Gates"));
    SetClientWidth(760);
    SetClientHeight(520);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    paTitle = new TPanel(kxWizardPanel1, QStringLiteral("paTitle"), QStringLiteral("Open Gates"));
    // The title takes the top edge and the steps take the left one; the tab control, aligned to
    // the client area, gets what remains. A new aligned panel would therefore shrink the tabs.
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(28);

    auto* steps = new TPanel(kxWizardPanel1, QStringLiteral("paSteps"), QString());
    steps->SetAlign(alLeft);
    steps->SetWidth(330);
    steps->SetBevelOuter(bvNone);
    gbStep1 = new TGroupBox(steps, QStringLiteral("gbStep1"), QStringLiteral("Step 1"));
    gbStep1->SetBounds(8, 8, 314, 120);
    auto* step1 = new TLabel(gbStep1, QStringLiteral("lbStep1"),
                             QStringLiteral("Select one or more paddocks from the list on the right hand side, then press the \"Open Gates\" button."));
    step1->SetBounds(10, 22, 294, 90);
    // Both instruction texts are longer than their box is wide, so they need wrapping to be
    // readable. A longer text also needs a higher label and group box, as the heights are fixed.
    step1->SetWordWrap(true);
    gbStep2 = new TGroupBox(steps, QStringLiteral("gbStep2"), QStringLiteral("Step 2"));
    gbStep2->SetBounds(8, 136, 314, 150);
    auto* step2 = new TLabel(gbStep2, QStringLiteral("lbStep2"),
                             QStringLiteral("This option allows you to open gates between  2 or more paddocks. The paddocks don't have to be adjacent. The "
                                            "stock within the selected paddocks, will be even distributed over the selected paddocks."));
    step2->SetBounds(10, 22, 294, 120);
    step2->SetWordWrap(true);
    btnOpenGates = new TButton(steps, QStringLiteral("btnOpenGates"), QStringLiteral("Open Gates"));
    btnOpenGates->SetBounds(8, 296, 120, 26);

    auto* tabs = new TPageControl(kxWizardPanel1, QStringLiteral("pcPaddocks"));
    tabs->SetAlign(alClient);
    auto* sheet = new TTabSheet(tabs, QStringLiteral("tsPaddocks"), QStringLiteral("Paddocks And Mobs"));
    lbFromFarm = new TLabel(sheet, QStringLiteral("lbFromFarm"), QStringLiteral("Farm "));
    lbFromFarm->SetBounds(8, 10, 40, 16);
    cbFromFarm = new TComboBox(sheet, QStringLiteral("cbFromFarm"));
    cbFromFarm->SetStyle(csDropDownList);
    cbFromFarm->SetBounds(52, 6, 220, 22);
    lbFromFarm->SetFocusControl(cbFromFarm);
    cbExpanded = new TCheckBox(sheet, QStringLiteral("cbExpanded"), QStringLiteral("Expanded"));
    cbExpanded->SetBounds(284, 8, 100, 20);
    cbExpanded->SetChecked(true);
    moMobCodes = new TMultiOutline(sheet, QStringLiteral("moMobCodes"));
    moMobCodes->SetBounds(8, 36, 390, 420);
    // Anchored on four sides, so the outline takes up any extra space when the wizard grows while
    // the combo above keeps its size.
    moMobCodes->SetAnchors(TAnchors() << akLeft << akTop << akRight << akBottom);
    // The instructions ask for one or more paddocks, so several nodes must be selectable at once.
    moMobCodes->SetMultiSelect(true);
    moMobCodes->SetItemSeparator(QStringLiteral("\\"));

    // Finishing is allowed unconditionally; no selection is checked.
    kxWizardPanel1->OnCanFinish = [](TObject*, bool& canFinish) { canFinish = true; };
    kxWizardPanel1->OnActivate = [this](TObject*) { kxWizardPanel1Activate(); };
    DoCreate();
}

void TOpenGatesFrm::kxWizardPanel1Activate()
{
    // Runs on each activation, so returning to the page also starts at the farm.
    TrySetFocus(cbFromFarm);
}
