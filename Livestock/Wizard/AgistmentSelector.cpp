/*
 * Builds the page where the user picks a kind of agistment, and sets the wizard up for that
 * choice. Each radio button carries its activity number in its Tag. A click copies that number to
 * glsWizardData with the activity's name and the internal flag, then rebuilds the wizard's page
 * list behind this page. The buttons sit on two panels that the click handler keeps to a single
 * choice. The wizard can move forward only once a button is checked, and it cannot finish from
 * here.
 */
#include "Livestock/Wizard/AgistmentSelector.h"

#include "Shared/Common/LSWizardData.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

namespace {

constexpr int SelectorPage = 131;
// The activity number that stands while no kind has been picked. AgistmentTypeClick replaces it
// with the number of the chosen kind.
constexpr int AgistmentEvent = 1183;
// These go into the buttons' Tags. The two internal buttons reuse AgistAway and AgistOut, so the
// number alone does not tell an internal agistment from an ordinary one.
constexpr int AgistIn = 1156, AgistOut = 1168, AgistAway = 1172, AgistReturn = 1173;

} // namespace

TfmAgistmentSelector::TfmAgistmentSelector(TComponent* owner)
    : TForm(owner, QStringLiteral("fmAgistmentSelector"))
{
    SetCaption(QStringLiteral("Agistment"));
    SetClientWidth(760);
    SetClientHeight(520);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    paTitle = new TPanel(kxWizardPanel1, QStringLiteral("paTitle"), QStringLiteral("Activity Selection"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(28);
    paMain = new TPanel(kxWizardPanel1, QStringLiteral("paMain"), QString());
    paMain->SetBounds(10, 38, 740, 472);
    paMain->SetBevelOuter(bvNone);
    paData = new TPanel(paMain, QStringLiteral("paData"), QString());
    paData->SetAlign(alClient);
    paData->SetBevelOuter(bvNone);

    pnlTAVALL = new TPanel(paData, QStringLiteral("pnlTAVALL"), QString());
    pnlTAVALL->SetBounds(0, 0, 740, 330);
    pnlTAVALL->SetBevelOuter(bvNone);
    // Button points at the form's own member, so the loop below can create each button and store
    // it in the right field.
    struct Choice {
        TRadioButton** Button;
        const char* Name;
        const char* Caption;
        int Activity;
        const char* Explanation;
        const char* Note;
    };
    const char* expense = "(Generally you would be incurring an expense for this agistment type)";
    const char* income = "(Generally you would be receiving an income for this agistment type)";
    // The order matters: the loop takes the first two entries for "Your Stock" and the last two
    // for "Other Party's Stock". The %s marks are not printf arguments; kxWizardPanel1Create
    // replaces them.
    const Choice choices[] = {
        {&rbAgistmentAway, "rbAgistmentAway", "Agistment Away", AgistAway, "Select this option if you are sending animals to another %s's property",
         expense},
        {&rbAgistmentReturn, "rbAgistmentReturn", "Agistment Return", AgistReturn,
         "Select this option if you are bringing animals back from another %s's property", expense},
        {&rbAgistmentIn, "rbAgistmentIn", "Agistment In", AgistIn,
         "Select this option if you are receiving animals on to your property that belong to another %s", income},
        {&rbAgistmentOut, "rbAgistmentOut", "Agistment Out", AgistOut, "Select this option if another %s's animals are leaving your property",
         income},
    };
    // Each group takes 26 for its heading, 48 for each of two choices and 10 for the gap, 132 in
    // all. Two groups reach 264, inside the panel's height of 330.
    int y = 0;
    for (int group = 0; group < 2; ++group) {
        auto* label = new TLabel(pnlTAVALL, QStringLiteral("lbGroup%1").arg(group + 1), group == 0 ? QStringLiteral("Your Stock ")
                                                                                                    : QStringLiteral("Other Party's Stock "));
        label->SetBounds(8, y + 4, 300, 18);
        y += 26;
        for (int i = group * 2; i < group * 2 + 2; ++i) {
            const Choice& c = choices[i];
            auto* button = new TRadioButton(pnlTAVALL, QString::fromLatin1(c.Name), QString::fromLatin1(c.Caption));
            // As wide as its text, so that a click beside it does not choose it.
            button->SetBounds(24, y, std::min(180, button->sizeHint().width()), 20);
            button->SetTag(c.Activity);
            *c.Button = button;
            auto* explanation = new TLabel(pnlTAVALL, QStringLiteral("lbExplain%1").arg(i + 1), QString::fromLatin1(c.Explanation));
            explanation->SetBounds(210, y + 2, 520, 18);
            // Kept so that kxWizardPanel1Create can fill in the %s later. The notes have no such
            // mark and are not kept.
            FExplanations.push_back(explanation);
            auto* note = new TLabel(pnlTAVALL, QStringLiteral("lbNote%1").arg(i + 1), QString::fromLatin1(c.Note));
            note->SetBounds(210, y + 22, 520, 18);
            y += 48;
        }
        y += 10;
    }

    pnlTAVEE = new TPanel(paData, QStringLiteral("pnlTAVEE"), QString());
    pnlTAVEE->SetBounds(0, 330, 740, 140);
    pnlTAVEE->SetBevelOuter(bvNone);
    auto* eeTitle = new TLabel(pnlTAVEE, QStringLiteral("lbEETitle"), QStringLiteral("Agistment Between Business Units"));
    eeTitle->SetBounds(8, 4, 300, 18);
    rbInternalAgistmentSending = new TRadioButton(pnlTAVEE, QStringLiteral("rbInternalAgistmentSending"), QStringLiteral("Internal Agistment (Sending Away)"));
    rbInternalAgistmentSending->SetBounds(24, 28, 260, 20);
    rbInternalAgistmentSending->SetTag(AgistAway);
    (new TLabel(pnlTAVEE, QStringLiteral("lbEESending"), QStringLiteral("You are sending livestock to another Buisness Unit")))->SetBounds(290, 30, 440, 18);
    rbInternalAgistmentRecieving =
        new TRadioButton(pnlTAVEE, QStringLiteral("rbInternalAgistmentRecieving"), QStringLiteral("Internal Agistment (Return to Sender)"));
    rbInternalAgistmentRecieving->SetBounds(24, 52, 260, 20);
    rbInternalAgistmentRecieving->SetTag(AgistOut);
    (new TLabel(pnlTAVEE, QStringLiteral("lbEERecieving"), QStringLiteral("You are returning livestock to the sending Business Unit")))
        ->SetBounds(290, 54, 440, 18);
    (new TLabel(pnlTAVEE, QStringLiteral("lbEEWhen"),
                QStringLiteral("These options are used when livestock is agisted between properties within the one organisation")))
        ->SetBounds(24, 80, 700, 18);
    (new TLabel(pnlTAVEE, QStringLiteral("lbEEOnly"), QStringLiteral("TAV Enterprise Only")))->SetBounds(24, 104, 300, 18);

    // Has to come after both panels are built, because Buttons() returns the member pointers as
    // they stand at the time of the call.
    for (TRadioButton* button : Buttons())
        button->OnClick = [this, button](TObject*) { AgistmentTypeClick(button); };
    // A kind whose pages are not built yet cannot be chosen.
    for (TRadioButton* button : Buttons())
        if (!LivestockActivityPagesBuilt(int(button->Tag()), false)) {
            // The test goes by activity number, so an internal button is disabled together with
            // the ordinary button that shares its number.
            button->SetEnabled(false);
            button->SetHint(QStringLiteral("Activity currently unavailable"));
        }
    kxWizardPanel1->OnCreate = [this](TObject*) { kxWizardPanel1Create(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Entry(); };
    // Only moving forwards is held back; the flag for the other direction is left alone.
    kxWizardPanel1->OnCanChange = [this](TObject*, bool& forwards, bool&) { forwards = forwards && TypeChosen(); };
    kxWizardPanel1->OnCanFinish = [](TObject*, bool& canFinish) { canFinish = false; };
    kxWizardPanel1->OnResize = [this](TObject*) { kxWizardPanel1Resize(); };
    // Run here directly as well as from OnCreate. A second run does no harm, since the captions no
    // longer contain %s and the panel's visibility is simply worked out again.
    kxWizardPanel1Create();
    DoCreate();
}

// The one list behind the click handlers, the clearing and the test for a choice. A new button
// must be added here, or its click does nothing and TypeChosen does not see it.
std::vector<TRadioButton*> TfmAgistmentSelector::Buttons() const
{
    return {rbAgistmentAway, rbAgistmentReturn, rbAgistmentIn, rbAgistmentOut, rbInternalAgistmentSending, rbInternalAgistmentRecieving};
}

void TfmAgistmentSelector::kxWizardPanel1Create()
{
    for (TLabel* label : FExplanations)
        if (label->Caption().contains(QStringLiteral("%s")))
            label->SetCaption(QString(label->Caption()).replace(QStringLiteral("%s"), QStringLiteral("Farmer")));
    // Agistment between business units is for the server editions, where one database keeps them all.
    pnlTAVEE->SetVisible(EditionFlags.SqlServerEdition && EditionFlags.UseMultiClient);
}

// While ActivityID still holds the general agistment number no kind has been picked, so any button
// left checked is cleared. After a click it holds the chosen kind's number and the buttons are
// left as they are.
void TfmAgistmentSelector::kxWizardPanel1Entry()
{
    // A kind chosen before stays chosen when the user comes back to the page.
    if (glsWizardData.ActivityID == AgistmentEvent)
        ClearRadioButtons();
    CheckTypeChosen();
}

void TfmAgistmentSelector::kxWizardPanel1Resize()
{
    // Keeps a margin of 10 on each side and below the title. The lower limit of 0 stops a very
    // small panel from giving a negative size.
    paMain->SetBounds(10, paTitle->Height() + 10, std::max(0, kxWizardPanel1->Width() - 20),
                      std::max(0, kxWizardPanel1->Height() - paTitle->Height() - 20));
}

// Qt does not let the checked button of an exclusive group be unchecked directly, so the exclusive
// setting is switched off around the change and then put back.
void TfmAgistmentSelector::ClearRadioButtons()
{
    for (TRadioButton* button : Buttons()) {
        button->setAutoExclusive(false);
        button->SetChecked(false);
        button->setAutoExclusive(true);
    }
}

void TfmAgistmentSelector::AgistmentTypeClick(TRadioButton* button)
{
    // Only a button that ends up checked counts as a choice; otherwise the wizard's data and page
    // list stay as they are.
    if (!button->Checked())
        return;
    // The two panels act as one group.
    TPanel* other = button->parentWidget() == pnlTAVALL ? pnlTAVEE : pnlTAVALL;
    // Qt's automatic exclusion works only among buttons with the same parent, so a choice on one
    // panel would leave the other panel's button checked.
    for (TRadioButton* b : Buttons())
        if (b->parentWidget() == other && b->Checked()) {
            b->setAutoExclusive(false);
            b->SetChecked(false);
            b->setAutoExclusive(true);
        }
    const int activity = int(button->Tag());
    glsWizardData.ActivityID = activity;
    {
        const auto q = OpenQuery(QStringLiteral("SELECT Operation FROM Operations WHERE OperationID = :OperationID"), {{"OperationID", activity}}, ooReRaise);
        // An activity with no row in Operations gets an empty name, while a failed query raises.
        glsWizardData.ActivityName = q->IsEmpty() ? QString() : q->Fields().Fields(0)->AsString();
    }
    // Relies on the other panel having been cleared above. When the user goes from the internal
    // return to the ordinary Agistment Out, the number stays the same and only the unchecked
    // internal button turns this flag off.
    glsWizardData.InternalAgistment = (activity == AgistOut && rbInternalAgistmentRecieving->Checked())
        || (activity == AgistAway && rbInternalAgistmentSending->Checked());
    if (WizardForm) {
        // This page, passed over by Back and Next from now on, then the chosen activity's pages.
        WizardForm->ActivityList.clear();
        // Put back first with its form and panel already set, so the rebuilt list still begins
        // with the page now on screen.
        auto self = std::make_unique<TActivity>(SelectorPage);
        self->Form = this;
        self->Panel = kxWizardPanel1;
        self->Skip = true;
        WizardForm->ActivityList.push_back(std::move(self));
        for (int page : BuildLivestockPageList(activity, false))
            WizardForm->ActivityList.push_back(std::make_unique<TActivity>(page));
        // Clearing the list destroyed the activities it owned, so the current one must be set
        // again to this page's new entry.
        WizardForm->CurrentActivity = WizardForm->ActivityList.front().get();
        // The chosen activity's pages start afresh.
        for (auto& info : WizardForm->PanelInfoList)
            if (info->ActivityID != SelectorPage)
                info->Started = false;
    }
    // Comes last so that the wizard sets its buttons from the rebuilt page list.
    CheckTypeChosen();
}

// Reads the buttons themselves, not glsWizardData, so a choice that has been cleared counts as
// none.
bool TfmAgistmentSelector::TypeChosen() const
{
    bool chosen = false;
    for (TRadioButton* button : Buttons())
        chosen = chosen || button->Checked();
    return chosen;
}

bool TfmAgistmentSelector::CheckTypeChosen()
{
    // The wizard asks the page whether it may move on (TypeChosen) while it sets its buttons.
    if (WizardForm && WizardForm->CurrentForm == this) {
        // Set before SetButtonStatus so that the refresh sees it. Both are skipped unless this
        // page is the one showing, which leaves another page's buttons alone.
        WizardForm->CanFinish = false;
        WizardForm->SetButtonStatus();
    }
    return TypeChosen();
}
