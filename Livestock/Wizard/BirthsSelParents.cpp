/*
 * Builds and runs the wizard page where the newborns of a births job get their parents and
 * details. Entry gathers the newborns and the candidate parents from the job's working animals,
 * Activate sets the page up for use, and the list, combos and buttons then change the animal
 * objects in place. Nothing is saved until Post hands the job to SaveBirthAnimals. The code leans
 * on parallel order: a list or combo index is also the index into FOffspring, FSires or FDams, so
 * each pair has to be filled together. LivestockEditAllowed decides whether the inputs and Post do
 * anything.
 */
#include "Livestock/Wizard/BirthsSelParents.h"

#include "Animals/sa_Global.h"
#include "Animals/sa_SearchAnimal.h"
#include "Livestock/Wizard/BreedingParts.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace {

// The field shows a value the person cannot type into, and with no focus policy it is skipped by
// Tab and by clicks. The caption is named "lb" plus the field's name and sits 3 lower than the
// field, so that the texts line up.
TEdit* ReadOnlyText(QWidget* parent, const char* name, const QString& caption, int left, int top, int labelWidth, int width)
{
    // The temporary byte array behind constData() lives until the call ends, which is long enough
    // because PageLabel copies the name into a QString.
    PageLabel(parent, (QStringLiteral("lb") + QString::fromLatin1(name)).toLatin1().constData(), caption, left, top + 3, labelWidth);
    auto* edit = new TEdit(parent, QString::fromLatin1(name));
    edit->SetBounds(left + labelWidth + 4, top, width, 22);
    edit->SetReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// The caption is named "lb" plus the field's name, and EnableDetails finds it again by that name.
// The maximum length has to agree with the cut UpdateDetails makes for the same field: 25 for the
// nickname, 20 for the tattoo and the other ID.
TEdit* TextEdit(QWidget* parent, const char* name, const QString& caption, int top, int maxLength)
{
    TLabel* label = PageLabel(parent, (QStringLiteral("lb") + QString::fromLatin1(name)).toLatin1().constData(), caption, 8, top + 3, 90);
    auto* edit = new TEdit(parent, QString::fromLatin1(name));
    edit->SetBounds(102, top, 180, 22);
    edit->SetMaxLength(maxLength);
    label->SetFocusControl(edit);
    return edit;
}

// The order of the two choices matters: Apply reads index 1 as all newborns and anything else as
// the selected ones. The group starts on the selected ones, so a parent is not spread over the
// whole list by default.
TRadioGroup* ApplyGroup(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* group = new TRadioGroup(parent, QString::fromLatin1(name), caption);
    group->SetBounds(left, top, 150, 62);
    group->Items().Add(QStringLiteral("Selected Offspring"));
    group->Items().Add(QStringLiteral("All Offspring"));
    group->SetItemIndex(0);
    return group;
}

} // namespace

// Creates the controls, wires their events and ends with DoCreate. No newborns are read here: the
// lists stay empty until the panel's OnEntry fires.
TfmBirthsSelParents::TfmBirthsSelParents(TComponent* owner) : TForm(owner, QStringLiteral("fmBirthsSelParents"))
{
    SetCaption(QStringLiteral("Select Offspring's Parents"));
    const TBreedPageTop top = MakeBreedPageTop(this, QStringLiteral("Select Offspring's Parents"));
    kxWizardPanel1 = top.Panel;
    paTitle = top.Title;

    // The body takes what the title leaves of the page, 520 - 28 = 492 high, so controls placed on
    // it must end above that; the lowest, pnlDetails, ends at 186 + 300 = 486.
    auto* body = new TPanel(kxWizardPanel1, QStringLiteral("pnlBody"));
    body->SetAlign(alClient);
    body->SetBevelOuter(bvNone);
    PageLabel(body, "lblOffsprings", QStringLiteral("Offspring:"), 8, 6, 200);
    lbxOffsprings = new TListBox(body, QStringLiteral("lbxOffsprings"));
    lbxOffsprings->SetBounds(8, 26, 300, 424);
    lbxOffsprings->SetMultiSelect(true);
    btnTools = new TButton(body, QStringLiteral("btnTools"), QStringLiteral("&Tools"));
    btnTools->SetBounds(8, 456, 75, 25);
    popmTools = new TPopupMenu(this, QStringLiteral("popmTools"));
    // The item is captured by value and handed to its own action, so a display option can flip the
    // check mark of the very item clicked.
    const auto addItem = [this](const QString& name, const QString& caption, std::function<void(TMenuItem*)> action) {
        auto* item = new TMenuItem(popmTools, name, caption);
        item->OnClick = [item, action](TObject*) { action(item); };
        popmTools->Items()->Add(item);
        return item;
    };
    addItem(QStringLiteral("SelectAll1"), QStringLiteral("Select All"), [this](TMenuItem*) { SelectItems(0); });
    addItem(QStringLiteral("UnSelectAll1"), QStringLiteral("Un-Select All"), [this](TMenuItem*) { SelectItems(1); });
    addItem(QStringLiteral("InvertSelection1"), QStringLiteral("Invert Selection"), [this](TMenuItem*) { SelectItems(2); });
    addItem(QStringLiteral("N1"), QStringLiteral("-"), [](TMenuItem*) {});
    ShowNickname = addItem(QStringLiteral("ShowNickname"), QStringLiteral("Show Nickname"), [this](TMenuItem* i) { DisplayOption(1, i); });
    ShowOtherID = addItem(QStringLiteral("ShowOtherID"), QStringLiteral("Show Other ID"), [this](TMenuItem* i) { DisplayOption(2, i); });
    ShowTattoo = addItem(QStringLiteral("ShowTattoo"), QStringLiteral("Show Tattoo"), [this](TMenuItem* i) { DisplayOption(3, i); });
    ShowElectronicID = addItem(QStringLiteral("ShowElectronicID"), QStringLiteral("Show Electronic ID"), [this](TMenuItem* i) { DisplayOption(4, i); });
    ShowSex = addItem(QStringLiteral("ShowSex"), QStringLiteral("Show Sex"), [this](TMenuItem* i) { DisplayOption(5, i); });
    int tag = 1;
    // The tags 1 to 5 follow the same order as the option numbers given to DisplayOption above; a
    // new option has to be put at the same place in both.
    for (TMenuItem* item : {ShowNickname, ShowOtherID, ShowTattoo, ShowElectronicID, ShowSex}) {
        item->SetTag(tag++);
    }
    btnTools->OnClick = [this](TObject*) {
        const QPoint at = btnTools->mapToGlobal(QPoint(0, btnTools->height()));
        popmTools->Popup(at.x(), at.y());
    };

    // The parents, applied to the chosen newborns or to all of them.
    pnlParents = new TPanel(body, QStringLiteral("pnlParents"));
    // The right-hand column: from beside the list to the page's right edge (the wizard's page is 780 wide).
    pnlParents->SetBounds(320, 6, 454, 146);
    pnlParents->SetBevelOuter(bvNone);
    TLabel* sireLabel = PageLabel(pnlParents, "lblSireVID", QStringLiteral("&Sire Visual ID"), 8, 22, 100);
    cbxSireVID = new TComboBox(pnlParents, QStringLiteral("cbxSireVID"));
    cbxSireVID->SetStyle(csDropDownList);
    cbxSireVID->SetBounds(112, 18, 150, 24);
    sireLabel->SetFocusControl(cbxSireVID);
    edtSireVID = new TButton(pnlParents, QStringLiteral("edtSireVID"), QStringLiteral("..."));
    edtSireVID->SetBounds(266, 18, 28, 24);
    rgpSire = ApplyGroup(pnlParents, "rgpSire", QStringLiteral("Apply Selected Sire to"), 300, 0);
    btnApplySire = new TButton(pnlParents, QStringLiteral("btnApplySire"), QStringLiteral("Apply"));
    // Under the sire's box, as the dam's Apply stands under the dam's.
    btnApplySire->SetBounds(8, 46, 60, 24);
    TLabel* damLabel = PageLabel(pnlParents, "lblDamVID", QStringLiteral("&Dam Visual ID"), 8, 102, 100);
    cbxDamVID = new TComboBox(pnlParents, QStringLiteral("cbxDamVID"));
    cbxDamVID->SetStyle(csDropDownList);
    cbxDamVID->SetBounds(112, 98, 150, 24);
    damLabel->SetFocusControl(cbxDamVID);
    rgpDam = ApplyGroup(pnlParents, "rgpDam", QStringLiteral("Apply Selected Dam to"), 300, 82);
    btnApplyDam = new TButton(pnlParents, QStringLiteral("btnApplyDam"), QStringLiteral("Apply"));
    btnApplyDam->SetBounds(8, 126, 60, 24);
    // The dam's Apply button ends at 126 + 24 = 150, below the 146 first given to the panel, so
    // the panel is made 156 high. It then ends at 6 + 156 = 162, just above the details caption at
    // 166.
    pnlParents->SetHeight(156);

    // The details of the one newborn chosen.
    lblDetails = new TMarkupLabel(body, QStringLiteral("lblDetails"));
    lblDetails->SetBounds(320, 166, 454, 18);
    pnlDetails = new TPanel(body, QStringLiteral("pnlDetails"));
    pnlDetails->SetBounds(320, 186, 454, 300);
    pnlDetails->SetBevelOuter(bvNone);
    txtMob = ReadOnlyText(pnlDetails, "txtMob", QStringLiteral("Mob Code"), 8, 6, 90, 120);
    txtSex = ReadOnlyText(pnlDetails, "txtSex", QStringLiteral("Sex"), 250, 6, 60, 120);
    TLabel* birthLabel = PageLabel(pnlDetails, "lblBirthdate", QStringLiteral("&Birthdate"), 8, 39, 90);
    cbxBirthdate = new TDateTimePicker(pnlDetails, QStringLiteral("cbxBirthdate"));
    cbxBirthdate->SetBounds(102, 36, 120, 22);
    birthLabel->SetFocusControl(cbxBirthdate);
    edtNickname = TextEdit(pnlDetails, "edtNickname", QStringLiteral("&Nickname"), 66, 25);
    edtTattoo = TextEdit(pnlDetails, "edtTattoo", QStringLiteral("&Tattoo"), 96, 20);
    edtOtherID = TextEdit(pnlDetails, "edtOtherID", QStringLiteral("&Other ID"), 126, 20);
    edtWeight = PageNumberEdit(pnlDetails, "edtWeight", QStringLiteral("B&irth Weight"), 156, 1, false, 90);
    PageLabel(pnlDetails, "lblKg", QStringLiteral("Kg"), 200, 159, 30);
    txtSireVID = ReadOnlyText(pnlDetails, "txtSireVID", QStringLiteral("Sire's VID"), 8, 192, 90, 120);
    txtSireNick = ReadOnlyText(pnlDetails, "txtSireNick", QStringLiteral("Nickname"), 250, 192, 60, 140);
    txtDamVID = ReadOnlyText(pnlDetails, "txtDamVID", QStringLiteral("Dam's VID"), 8, 220, 90, 120);
    txtDamNick = ReadOnlyText(pnlDetails, "txtDamNick", QStringLiteral("Nickname"), 250, 220, 60, 140);
    btnUpdate = new TButton(pnlDetails, QStringLiteral("btnUpdate"), QStringLiteral("&Update Details"));
    btnUpdate->SetBounds(8, 256, 120, 25);

    // One "Unknown" dam lives as long as the page, because FDams holds plain pointers and needs
    // something to point to at index 0. Its AnimalID of -1 is what Apply turns into "no dam".
    FUnknownDam = std::make_unique<TAnimalObj>();
    FUnknownDam->AnimalID = -1;
    FUnknownDam->VisualID = QStringLiteral("Unknown");

    lbxOffsprings->OnClick = [this](TObject*) { ShowOffspring(); };
    btnUpdate->OnClick = [this](TObject*) { UpdateDetails(); };
    btnApplySire->OnClick = [this](TObject*) { Apply(true); };
    btnApplyDam->OnClick = [this](TObject*) { Apply(false); };
    edtSireVID->OnClick = [this](TObject*) { SearchSire(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { Entry(); };
    kxWizardPanel1->OnActivate = [this](TObject*) { Activate(); };
    // The job ends on this page, so moving on is refused and moving back is allowed whatever has
    // been entered. Finishing is allowed as well, since parents may stay unknown.
    kxWizardPanel1->OnCanChange = [](TObject*, bool& forwards, bool& backwards) {
        forwards = false;
        backwards = true;
    };
    kxWizardPanel1->OnCanFinish = [](TObject*, bool& canFinish) { canFinish = true; };
    kxWizardPanel1->OnPost = [this](TObject*) { Post(); };
    DoCreate();
}

// Defined here and not in the header, because destroying the unique_ptr members needs the full
// TAnimalObj type, which the header only declares.
TfmBirthsSelParents::~TfmBirthsSelParents() = default;

// Gives null for an index outside the list, so a list box index of -1 can be passed straight in.
// The pointer is not the caller's to delete.
TAnimalObj* TfmBirthsSelParents::Offspring(int index) const
{
    return index >= 0 && index < int(FOffspring.size()) ? FOffspring[size_t(index)] : nullptr;
}

// Rebuilds the newborns and both parent combos from the job's animals each time the panel's
// OnEntry fires. An animal counts as a newborn when it is in the job and its SAID is above 0 but
// not 999, the value that marks dams ticked one by one.
void TfmBirthsSelParents::Entry()
{
    TCursorGuard busy;
    ShowWizardJobCaption();
    // The newborns tied to an offspring line, born on the activity's day.
    const TDateTime day = std::floor(glsWizardData.GetTheDate());
    std::vector<TAnimalObj*> newborns;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (a->InJob && a->SAID > 0 && a->SAID != 999) {
            a->BirthDate = day;
            newborns.push_back(a);
        }
    }
    // FillOffspringList reads FOffspring and puts it in display order, so the newborns must be
    // stored first. The empty argument leaves nothing selected; Activate picks the first entry.
    FOffspring = newborns;
    FillOffspringList({});
    // The sire candidates start with "Unknown" alone; the dams are those chosen for the births.
    FSires.clear();
    auto unknown = std::make_unique<TAnimalObj>();
    unknown->AnimalID = -1;
    unknown->VisualID = QStringLiteral("Unknown");
    FSires.push_back(std::move(unknown));
    cbxSireVID->Clear();
    cbxSireVID->Items().Add(QStringLiteral("Unknown"));
    cbxSireVID->SetItemIndex(0);
    // Index 0 is "Unknown" in the combo and in FDams, and each dam below is added to both in the
    // same step. Apply looks the dam up by combo index, so adding to only one of them would give
    // newborns the wrong dam.
    FDams = {FUnknownDam.get()};
    cbxDamVID->Clear();
    cbxDamVID->Items().Add(QStringLiteral("Unknown"));
    for (int i = 0; i < BirthDams().Count(); ++i)
        if (TAnimalObj* dam = BirthDams().Animal(i); dam->InJob) {
            FDams.push_back(dam);
            cbxDamVID->Items().Add(dam->VisualID);
        }
    // Dams ticked one by one on the births page stand in the working animals.
    if (glsWizardData.SelectByIAR)
        for (int i = 0; i < JobAnimals().Count(); ++i)
            if (TAnimalObj* dam = JobAnimals().Animal(i); dam->InJob && dam->SAID == 999) {
                FDams.push_back(dam);
                cbxDamVID->Items().Add(dam->VisualID);
            }
    cbxDamVID->SetItemIndex(0);
}

// Brings the menu's check marks, the enabled state, the selection and the wizard's buttons in line
// with the current settings. The first newborn is chosen so that its details show at once.
void TfmBirthsSelParents::Activate()
{
    const TIDDisplayOptions& shown = IDDisplayOptions();
    ShowNickname->SetChecked(shown.Nickname);
    ShowOtherID->SetChecked(shown.OtherID);
    ShowTattoo->SetChecked(shown.Tattoo);
    ShowElectronicID->SetChecked(shown.ElectronicID);
    ShowSex->SetChecked(shown.Sex);
    // Cleared here because ShowOffspring returns early when nothing is selected, and with no
    // newborns an old caption would otherwise remain.
    lblDetails->SetCaption(QString());
    // A job only shown gives no parents.
    for (QWidget* w : std::initializer_list<QWidget*>{cbxSireVID, edtSireVID, btnApplySire, cbxDamVID, btnApplyDam})
        w->setEnabled(LivestockEditAllowed);
    if (!FOffspring.empty()) {
        lbxOffsprings->setFocus();
        lbxOffsprings->ClearSelection();
        lbxOffsprings->SetSelected(0, true);
        lbxOffsprings->SetItemIndex(0);
    }
    ShowOffspring();
    // Back only: this page ends the job.
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->Next->SetEnabled(false);
        WizardForm->CanFinish = true;
        WizardForm->Commit->SetEnabled(true);
    }
}

// Rebuilds the list box and reorders FOffspring to match it, so that entry i is always
// FOffspring[i]. The newborns to keep selected are given by pointer, since their positions can
// change with the sort. Do not pass FOffspring itself as the argument: it is emptied before the
// argument is searched.
void TfmBirthsSelParents::FillOffspringList(const std::vector<TAnimalObj*>& keepSelected)
{
    // Sorted by the shown text, each entry's newborn kept beside it.
    std::vector<std::pair<QString, TAnimalObj*>> entries;
    for (TAnimalObj* a : FOffspring)
        entries.emplace_back(GetAnimalDisplayText(a), a);
    // Case is ignored, so "a2" stands before "B1", and the stable sort keeps newborns with equal
    // texts in their earlier order instead of letting them change places on a refill.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.first.compare(y.first, Qt::CaseInsensitive) < 0; });
    lbxOffsprings->Clear();
    FOffspring.clear();
    for (const auto& [text, animal] : entries) {
        lbxOffsprings->Items().Add(text);
        FOffspring.push_back(animal);
        // The entry just added is the last one, hence Count() - 1.
        if (std::find(keepSelected.begin(), keepSelected.end(), animal) != keepSelected.end())
            lbxOffsprings->SetSelected(lbxOffsprings->Count() - 1, true);
    }
}

// Gives the selected newborns in list order, empty when there are none. It relies on FOffspring
// having the length and order of the list box, which FillOffspringList sets up.
std::vector<TAnimalObj*> TfmBirthsSelParents::SelectedOffspring() const
{
    std::vector<TAnimalObj*> chosen;
    for (int i = 0; i < lbxOffsprings->Count(); ++i)
        if (lbxOffsprings->Selected(i))
            chosen.push_back(FOffspring[size_t(i)]);
    return chosen;
}

// The fields and the Update button need both a single newborn and the right to edit, while their
// captions follow the single newborn alone, so in view mode the captions of a shown newborn are
// not greyed.
void TfmBirthsSelParents::EnableDetails(bool single)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cbxBirthdate, edtNickname, edtTattoo, edtOtherID, edtWeight, btnUpdate})
        w->setEnabled(single && LivestockEditAllowed);
    // The captions are not kept as members and are looked up by object name. The "lbedt" names
    // come from TextEdit and PageNumberEdit, which put "lb" before the field's name; renaming a
    // field means changing it here too.
    for (const char* label : {"lblBirthdate", "lbedtNickname", "lbedtTattoo", "lbedtOtherID", "lbedtWeight"})
        if (auto* l = pnlDetails->findChild<QWidget*>(QString::fromLatin1(label)))
            l->setEnabled(single);
}

// Shows the details of exactly one newborn. With none selected the fields are only disabled; with
// several the caption, mob and sex are emptied as well, since they would describe just one of
// them.
void TfmBirthsSelParents::ShowOffspring()
{
    const std::vector<TAnimalObj*> chosen = SelectedOffspring();
    EnableDetails(chosen.size() == 1);
    if (chosen.empty())
        return;
    if (chosen.size() > 1) {
        lblDetails->SetCaption(QString());
        txtMob->SetText(QString());
        txtSex->SetText(QString());
        return;
    }
    const TAnimalObj* a = chosen.front();
    // The label reads its caption as markup, so the visual ID is escaped; a "<" in it would
    // otherwise be taken for a tag.
    lblDetails->SetCaption(QStringLiteral("Details of <b>%1</b>").arg(a->VisualID.toHtmlEscaped()));
    txtMob->SetText(GetMobCode(a->MobID));
    txtSex->SetText(a->SexText);
    cbxBirthdate->SetDate(AnimalBirthDay(a));
    edtNickname->SetText(a->Nickname);
    edtTattoo->SetText(a->Tattoo);
    edtOtherID->SetText(a->OtherID);
    edtWeight->SetValue(a->Weight);
    // Both -1 and 0 stand for no known parent and are shown as "Unknown" without a lookup.
    txtSireVID->SetText(a->SireAID == -1 || a->SireAID == 0 ? QStringLiteral("Unknown") : GetAnimalVisualID(a->SireAID));
    txtSireNick->SetText(a->SireNickname);
    txtDamVID->SetText(a->DamAID == -1 || a->DamAID == 0 ? QStringLiteral("Unknown") : GetAnimalVisualID(a->DamAID));
    txtDamNick->SetText(a->DamNickname);
}

// Writes the fields into the one selected newborn in memory; Post saves it later. With none or
// several selected it does nothing, as the fields then belong to no single animal.
void TfmBirthsSelParents::UpdateDetails()
{
    const std::vector<TAnimalObj*> chosen = SelectedOffspring();
    if (chosen.size() != 1)
        return;
    // Post skips an edited job unless this flag is set, so every change to a newborn has to set
    // it.
    glsWizardData.NumbersChanged = true;
    TAnimalObj* a = chosen.front();
    a->BirthDate = std::floor(cbxBirthdate->Date());
    a->Nickname = edtNickname->Text().left(25);
    a->Tattoo = edtTattoo->Text().left(20);
    a->OtherID = edtOtherID->Text().left(20);
    // A weight below 0 is stored as 0.
    a->Weight = std::max(0.0, edtWeight->Value());
    // The shown text may contain a detail just changed, so the list is built and sorted again with
    // this newborn still selected. ShowOffspring then reads the fields back from the stored,
    // shortened values.
    FillOffspringList({a});
    ShowOffspring();
}

// Gives the sire or dam chosen in the combo to the selected newborns or to all of them. The combo
// index picks the parent from FSires or FDams; an index outside the vector gives null and ends the
// call, as does a job that may only be viewed.
void TfmBirthsSelParents::Apply(bool sire)
{
    const int index = sire ? cbxSireVID->ItemIndex() : cbxDamVID->ItemIndex();
    const TAnimalObj* parent = sire ? (index >= 0 && index < int(FSires.size()) ? FSires[size_t(index)].get() : nullptr)
                                    : (index >= 0 && index < int(FDams.size()) ? FDams[size_t(index)] : nullptr);
    if (!parent || !LivestockEditAllowed)
        return;
    glsWizardData.NumbersChanged = true;
    const bool all = (sire ? rgpSire : rgpDam)->ItemIndex() == 1;
    // An ID of 0 or below becomes -1 with an empty nickname, so applying "Unknown" takes away a
    // parent given earlier.
    const int parentID = parent->AnimalID > 0 ? parent->AnimalID : -1;
    const QString nickname = parentID > 0 ? parent->Nickname.left(25) : QString();
    for (int i = 0; i < lbxOffsprings->Count(); ++i) {
        if (!all && !lbxOffsprings->Selected(i))
            continue;
        TAnimalObj* a = FOffspring[size_t(i)];
        if (sire) {
            a->SireAID = parentID;
            a->SireNickname = nickname;
        } else {
            a->DamAID = parentID;
            a->DamNickname = nickname;
        }
    }
    ShowOffspring();
}

// Lets the person find a male animal and makes it the chosen sire candidate. The newborns are not
// changed until Apply is pressed; a cancelled search or an ID of 0 or below leaves the combo as it
// was.
void TfmBirthsSelParents::SearchSire()
{
    int animalID = -1;
    QString visualID;
    if (!SearchParentAnimal(QStringLiteral("M"), animalID, visualID, -1) || animalID <= 0)
        return;
    visualID = visualID.left(20);
    // The ID is shortened before the lookup, so it is compared in the form in which it was added.
    // An ID already listed is chosen again instead of being added twice.
    int at = cbxSireVID->Items().IndexOf(visualID);
    if (at < 0) {
        auto sire = std::make_unique<TAnimalObj>();
        sire->AnimalID = animalID;
        sire->VisualID = visualID;
        sire->Nickname = GetAnimalNickname(animalID);
        // The vector and the combo grow together, which keeps the new sire's combo index valid for
        // FSires.
        FSires.push_back(std::move(sire));
        cbxSireVID->Items().Add(visualID);
        at = cbxSireVID->Items().Count() - 1;
    }
    cbxSireVID->SetItemIndex(at);
}

// Tool 0 selects all, 1 selects none and any other value inverts. Each entry's new state depends
// only on its own old state, so inverting in place is sound. The details are refreshed once at the
// end.
void TfmBirthsSelParents::SelectItems(int tool)
{
    for (int i = 0; i < lbxOffsprings->Count(); ++i)
        lbxOffsprings->SetSelected(i, tool == 0 ? true : tool == 1 ? false : !lbxOffsprings->Selected(i));
    ShowOffspring();
}

// Flips one part of the displayed ID and rebuilds the list, because both the texts and their order
// can change. SelectedOffspring is evaluated before the list is cleared and returns its own
// vector, so the selection survives the refill.
void TfmBirthsSelParents::DisplayOption(int option, TMenuItem* item)
{
    item->SetChecked(!item->Checked());
    SetIDDisplayOption(option, item->Checked());
    FillOffspringList(SelectedOffspring());
}

// Saves the newborns when the job finishes. Nothing is written for a job that may only be viewed.
void TfmBirthsSelParents::Post()
{
    if (!LivestockEditAllowed)
        return;
    // An edited job nothing changed keeps its animals as saved.
    if (glsWizardData.IsEdit && !glsWizardData.NumbersChanged)
        return;
    // The newborns stand in the first dam mob's paddock, or in the yards when the dams were ticked
    // one by one.
    int pdkID = -1;
    if (!glsWizardData.SelectByIAR && MobPdkList() && !MobPdkList()->empty())
        pdkID = MobPdkList()->front()->PdkID;
    // The paddock is captured by value, so the saving step does not depend on this function's
    // local variable.
    PostJobPart([pdkID] { SaveBirthAnimals(pdkID, !glsWizardData.SelectByIAR); },
                [](const std::exception& e) { ShowError(e, QStringLiteral("Error occurred in Mob Births PanelPost, please report")); });
}
