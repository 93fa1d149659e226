/*
 * Lets the user choose mobs and give them one set of liveweights, livestock units and condition
 * score, either as a wizard page that posts a job or as a modal dialog that keeps one line in the
 * work database. The paddock tree is filled first and the list and mob-code tree are made from it.
 * RebuildSelectedMobs then turns the selection into SelectedMobs and TotalHead, which the checks,
 * the posting and the saving read. FLoading holds back the change handlers while code fills the
 * controls. DialogMode makes every mob in the tree count as chosen, so it must be set before the
 * selection is rebuilt.
 */
#include "Livestock/Wizard/ls_MobAttribs.h"
#include "Livestock/Wizard/LSWizard.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Reports/StockingCalcs.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

const QString AttributesCaption = QStringLiteral("Alter Mob Attributes");

// Gives null for a node without a mob, such as the paddock headings LoadDialogMobs adds with null
// data, so callers can walk a whole outline and skip what is not a mob.
TMobObj* AttributeMobOfNode(TOutlineNode* node)
{
    return node && TMobObj::IsMobObj(node->Data) ? static_cast<TMobObj*>(node->Data) : nullptr;
}

// Builds a label and its number box as a pair, the label named "la" plus the box's name. A
// precision of 0 makes a whole-number box. Negative values are refused and the box starts at 0,
// which the checks read as "not entered".
TRightEdit* ValueEdit(QWidget* parent, const char* name, const char* caption, int top, int precision, double max)
{
    auto* label = new TLabel(parent, QStringLiteral("la") + QString::fromLatin1(name), QString::fromLatin1(caption));
    label->SetBounds(10, top + 4, 150, 16);
    auto* edit = new TRightEdit(parent, QString::fromLatin1(name));
    edit->SetBounds(165, top, 90, 24);
    edit->SetedtType(precision == 0 ? edtInteger : edtFloat);
    edit->SetPrecision(precision);
    edit->SetNegs(false);
    edit->SetMin(0);
    edit->SetMax(max);
    edit->SetValue(0);
    label->SetFocusControl(edit);
    return edit;
}

// Whole kilograms, as the weight checks compare them.
int Kg(double weight)
{
    return int(std::trunc(weight));
}

} // namespace

// Splits the number weighed over the mobs in proportion to their heads, no share above its mob's
// tally. With tallies 10, 20, 30 and 10 weighed, the shares 1.67, 3.33 and 5 round to 2, 3 and 5.
// The result keeps the order of the tallies, which the posting relies on to match shares to mobs.
std::vector<int> DistributeNumberWeighed(const std::vector<int>& tallies, int weighed)
{
    // Without any heads there is nothing to divide by, so this starting value is what the early
    // return below hands back: the full number for each mob, or an empty list for no mobs.
    std::vector<int> shares(tallies.size(), weighed);
    int sum = 0;
    size_t largest = 0;
    // Finds the total and the first mob with the highest tally; on a tie the earlier one stays.
    for (size_t i = 0; i < tallies.size(); ++i) {
        sum += tallies[i];
        if (tallies[i] > tallies[largest] || tallies[largest] == 0)
            largest = i;
    }
    if (sum == 0 || tallies.empty())
        return shares;
    int given = 0;
    for (size_t i = 0; i < tallies.size(); ++i) {
        // The conversion to double comes first, as a whole-number division would give 0 for every
        // mob smaller than the total. In the default rounding mode nearbyint takes halves to the
        // even number, so 2.5 becomes 2.
        shares[i] = std::min(int(std::nearbyint(double(tallies[i]) / sum * weighed)), tallies[i]);
        given += shares[i];
    }
    // Rounding can miss the total either way. Tallies 5, 5 with 5 weighed round to 2 and 2, and
    // the first mob takes the missing one up to its tally: 3, 2. Tallies 10, 10, 20 with 3 weighed
    // round to 1, 1, 2, one too many, which the largest mob gives back: 1, 1, 1.
    if (given < weighed)
        shares[0] = std::min(shares[0] + weighed - given, tallies[0]);
    else if (given > weighed)
        shares[largest] -= given - weighed;
    return shares;
}

TMobAttribsFrm::TMobAttribsFrm(TComponent* owner)
    : TForm(owner, QStringLiteral("MobAttribsFrm"))
{
    SetCaption(AttributesCaption);
    // The size of the wizard's page (the wizard is 780 wide).
    SetClientWidth(780);
    SetClientHeight(550);
    // The entries are copies made by RebuildSelectedMobs, so the list frees them when it is
    // cleared, and they don't depend on the nodes of a tree that gets refilled.
    SelectedMobs.SetOwnsObjects(true);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetBounds(0, 0, 780, 510);
    paTitle = MakeWizardPageTitle(kxWizardPanel1, QStringLiteral("Livestock Attributes"), 650, stOnlyView);

    paRight = new TPanel(kxWizardPanel1, QStringLiteral("paRight"));
    paRight->SetAlign(alRight);
    paRight->SetWidth(290);
    paRight->SetBevelOuter(bvNone);
    gbWeights = new TGroupBox(paRight, QStringLiteral("gbWeights"), QStringLiteral("Liveweights (Kg)"));
    gbWeights->SetBounds(8, 8, 272, 150);
    edAve = ValueEdit(gbWeights, "edAve", "Ave", 22, 1, 1000000);
    edMin = ValueEdit(gbWeights, "edMin", "Min", 52, 1, 1000000);
    edMax = ValueEdit(gbWeights, "edMax", "Max", 82, 1, 1000000);
    // The upper limit is 0 only until RebuildSelectedMobs sets it to the heads of the chosen mobs.
    edWeighed = ValueEdit(gbWeights, "edWeighed", "Number  Weighed", 112, 0, 0);
    gbCondition = new TGroupBox(paRight, QStringLiteral("gbCondition"), QStringLiteral("Condition"));
    gbCondition->SetBounds(8, 166, 272, 90);
    edLU = ValueEdit(gbCondition, "edLU", "Livestock Unit Rating", 22, 2, 50);
    edCS = ValueEdit(gbCondition, "edCS", "Condition Score", 52, 1, 1000000);
    gbCalcWeight = new TGroupBox(paRight, QStringLiteral("gbCalcWeight"), QStringLiteral("Calculate Weight"));
    gbCalcWeight->SetBounds(8, 264, 272, 56);
    cbRecalc = new TCheckBox(gbCalcWeight, QStringLiteral("cbRecalc"), QStringLiteral("&Use new value to recalculate L.U. values ?"));
    cbRecalc->SetBounds(10, 22, 255, 20);
    cbRecalc->SetChecked(true);

    paLeft = new TPanel(kxWizardPanel1, QStringLiteral("paLeft"));
    paLeft->SetAlign(alClient);
    paLeft->SetBevelOuter(bvNone);
    paFarm = new TPanel(paLeft, QStringLiteral("paFarm"));
    paFarm->SetAlign(alTop);
    paFarm->SetHeight(36);
    lbFarm = new TLabel(paFarm, QStringLiteral("lbFarm"), QStringLiteral("Farm"));
    lbFarm->SetBounds(8, 10, 50, 16);
    cbFarm = new TComboBox(paFarm, QStringLiteral("cbFarm"));
    cbFarm->SetStyle(csDropDownList);
    cbFarm->SetBounds(60, 6, 170, 24);
    lbCategory = new TLabel(paFarm, QStringLiteral("lbCategory"), QStringLiteral("&Category"));
    lbCategory->SetBounds(240, 10, 70, 16);
    cbCategory = new TComboBox(paFarm, QStringLiteral("cbCategory"));
    cbCategory->SetStyle(csDropDownList);
    cbCategory->SetBounds(312, 6, 170, 24);
    lbCategory->SetFocusControl(cbCategory);
    paSort = new TPanel(paLeft, QStringLiteral("paSort"));
    paSort->SetAlign(alBottom);
    paSort->SetHeight(50);
    cbDisplayList = new TCheckBox(paSort, QStringLiteral("cbDisplayList"), QStringLiteral("Display as &List"));
    cbDisplayList->SetBounds(8, 14, 150, 20);
    rgSort = new TRadioGroup(paSort, QStringLiteral("rgSort"), QStringLiteral("Sort By..."));
    rgSort->SetBounds(170, 2, 240, 44);
    rgSort->SetColumns(2);
    rgSort->Items().Add(QStringLiteral("&Paddock"));
    rgSort->Items().Add(QStringLiteral("&Mob"));
    rgSort->SetItemIndex(0);
    Notebook1 = new TNotebook(paLeft, QStringLiteral("Notebook1"));
    Notebook1->SetAlign(alClient);
    moPaddocks = new TMultiOutline(Notebook1->AddPage(QStringLiteral("Paddocks")), QStringLiteral("moPaddocks"));
    moPaddocks->SetAlign(alClient);
    moPaddocks->SetMultiSelect(true);
    lbMobs = new TListBox(Notebook1->AddPage(QStringLiteral("List")), QStringLiteral("lbMobs"));
    lbMobs->SetAlign(alClient);
    lbMobs->SetMultiSelect(true);
    moMobCodes = new TMultiOutline(Notebook1->AddPage(QStringLiteral("MobCodes")), QStringLiteral("moMobCodes"));
    moMobCodes->SetAlign(alClient);
    moMobCodes->SetMultiSelect(true);

    // These two buttons serve the dialog; kxWizardPanel1New hides them on the wizard page and
    // LayoutAsDialog places and shows them.
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(650, 518, 83, 25);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(740, 518, 83, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);

    kxWizardPanel1->OnNew = [this](TObject*) { kxWizardPanel1New(); };
    kxWizardPanel1->OnActivate = [this](TObject*) {
        FLoading = false;
        DialogMode = false;
        Notebook1->SetPageIndex(0);
        if (cbFarm->isVisible())
            cbFarm->setFocus();
    };
    kxWizardPanel1->OnEntry = [this](TObject*) {
        ShowWizardJobCaption();
        UpdateFinishButton();
    };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnPost = [this](TObject*) { kxWizardPanel1Post(); };
    // An edited job stays on this page: moving is allowed in neither direction while IsEdit is
    // set.
    kxWizardPanel1->OnCanChange = [](TObject*, bool& forwards, bool& backwards) { forwards = backwards = !glsWizardData.IsEdit; };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = UpdateFinishButton(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) {
        ClearMobList(moPaddocks);
        ClearMobList(moMobCodes);
        ClearMobList(lbMobs);
    };
    // Another farm or category means other mobs, so typed values are dropped along with the old
    // selection. The FLoading test keeps the filling of the combos in kxWizardPanel1New from
    // starting a refill for each one.
    const auto filterChanged = [this](TObject*) {
        if (FLoading)
            return;
        ClearAttributeValues();
        if (LivestockEditAllowed)
            RefillMobTrees();
        UpdateFinishButton();
    };
    cbFarm->OnChange = filterChanged;
    cbCategory->OnChange = filterChanged;
    for (TMultiOutline* outline : {moPaddocks, moMobCodes})
        outline->OnSelect = [this](TObject*) {
            if (!FLoading)
                RebuildSelectedMobs();
        };
    cbDisplayList->OnClick = [this](TObject*) { Notebook1->SetPageIndex(cbDisplayList->Checked() ? 1 : 0); };
    // Switching between the trees needs no rebuild, because RebuildSelectedMobs has already marked
    // the same mobs in both.
    rgSort->OnClick = [this](TObject*) { Notebook1->SetPageIndex(rgSort->ItemIndex() == 1 ? 2 : 0); };
    for (TRightEdit* edit : {edAve, edMin, edMax, edWeighed, edLU, edCS})
        edit->OnKeyUp = [this](TObject*, Word&, TShiftState) { ValuesTyped(); };
    // Skipped while loading, so that a stored livestock unit value is not replaced by one
    // calculated from the weight being loaded.
    edAve->OnChange = [this](TObject*) {
        if (!FLoading && ProgramOptions.LsAutoUpdateLU && edAve->Value() > 0)
            edLU->SetValue(CalcLivestockUnitsFromWeight(edAve->Value()));
    };
    // The button carries no modal result of its own; the dialog closes with mrOk only once
    // CheckDialog has passed, and otherwise stays open with the values as typed.
    btOK->OnClick = [this](TObject*) {
        if (CheckDialog())
            SetModalResult(mrOk);
    };
    DoCreate();
    // The page starts without mobs: the wizard's chosen mobs are this page's own.
    glsWizardData.MobList.Clear();
}

TMobAttribsFrm::~TMobAttribsFrm()
{
    ClearMobList(moPaddocks);
    ClearMobList(moMobCodes);
    ClearMobList(lbMobs);
}

// Puts FLoading back to what it was rather than to false, since kxWizardPanel1New calls this in
// the middle of its own loading and must stay in that state.
void TMobAttribsFrm::ClearAttributeValues()
{
    const bool loading = FLoading;
    FLoading = true;
    for (TRightEdit* edit : {edAve, edMin, edMax, edWeighed, edLU, edCS})
        edit->SetValue(0);
    FLoading = loading;
}

// Runs on key-up, so it marks the job as changed for typed input; kxWizardPanel1Post skips an
// edited job without that mark.
void TMobAttribsFrm::ValuesTyped()
{
    if (FLoading)
        return;
    glsWizardData.NumbersChanged = true;
    UpdateFinishButton();
}

// --- the mobs ---------------------------------------------------------------------------------------------

void TMobAttribsFrm::kxWizardPanel1New()
{
    FLoading = true;
    // Covers the early return for an edited job and any exception; a flag left true would silence
    // the filter, selection and typing handlers.
    const auto loaded = qScopeGuard([this] { FLoading = false; });
    lbFarm->SetCaption(FarmTermAbbrev);
    ClearAttributeValues();
    FillFarmCombo(cbFarm, true);
    FillCategoryComboWithAll(cbCategory, true, 0);
    // One of the two view switches is shown, depending on the flag. With the sort group hidden its
    // index stays 0, so the paddock tree is the source of the selection.
    cbDisplayList->SetVisible(!ProgramFlags.KelmCompanyFlag);
    rgSort->SetVisible(ProgramFlags.KelmCompanyFlag);
    gbCalcWeight->SetVisible(ProgramOptions.IndividualAnimalsInUse);
    btOK->SetVisible(false);
    btCancel->SetVisible(false);
    stOnlyView->SetVisible(!LivestockEditAllowed);
    if (cbFarm->Items().Count() > 0)
        RestoreWizFromFarm(cbFarm);
    if (cbCategory->Items().Count() > 0)
        RestoreWizStockType(cbCategory);
    if (glsWizardData.IsEdit) {
        LoadEditedAttributes();
        glsWizardData.EntryState = 2;
        // Showing the stored values is not a change; clearing the mark after the load lets Finish
        // leave the job's rows alone until the user alters something.
        glsWizardData.NumbersChanged = false;
        UpdateFinishButton();
        return;
    }
    // Released ahead of the guard so that the rebuild at the end of RefillMobTrees runs as a
    // normal selection and marks the new job as changed.
    FLoading = false;
    RefillMobTrees();
    UpdateFinishButton();
}

// Brings a saved job back: its farm, its values and its mobs. It runs while FLoading is true, so
// selecting the nodes one by one starts no rebuild, and a single rebuild follows at the end.
void TMobAttribsFrm::LoadEditedAttributes()
{
    const auto rows = OpenQuery(QStringLiteral("SELECT MobID, PdkID, DSE, CS, BW, MinBW, MaxBW, TallyWeighed FROM LS_Attributes WHERE (JobNo = :JobNo) AND "
                                               "(ClientID = :ClientID) ORDER BY MobID, PdkID"),
                                {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
    if (rows->IsEmpty())
        return;
    auto num = [&](const char* field) {
        TField* f = rows->FieldByName(QString::fromLatin1(field));
        return f->IsNull() ? 0.0 : f->AsFloat();
    };
    // The farm of the first mob's paddock, every category.
    ChooseFarmOfPaddock(cbFarm, cbCategory, rows->FieldByName(QStringLiteral("PdkID"))->AsInteger());
    // The farm must be chosen first, because the tree is filled for the farm in the combo and the
    // saved mobs are then looked up in that tree.
    RefillMobTrees();
    // These are read from the first row, before the loop below moves the query on; the values
    // typed on the page are common to the job's mobs.
    edAve->SetValue(num("BW"));
    edMin->SetValue(num("MinBW"));
    edMax->SetValue(num("MaxBW"));
    edLU->SetValue(num("DSE"));
    edCS->SetValue(num("CS"));
    int weighed = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // Posting gives each mob its own share of the number weighed, so the number for the page
        // is the sum: shares of 2, 3 and 5 come back as 10.
        weighed += int(num("TallyWeighed"));
        const int mobID = rows->FieldByName(QStringLiteral("MobID"))->AsInteger();
        const int pdkID = rows->FieldByName(QStringLiteral("PdkID"))->AsInteger();
        // Outline items count from 1. Mob and paddock must both match, as the same mob can stand
        // in more than one paddock.
        for (int i = 1; i <= moPaddocks->ItemCount(); ++i)
            if (TMobObj* mob = AttributeMobOfNode(moPaddocks->Items(i)); mob && mob->MobID == mobID && mob->PdkID == pdkID)
                moPaddocks->Items(i)->SetSelect(true);
    }
    // RebuildSelectedMobs reads the tree this index points to, and the nodes were selected in the
    // paddock tree.
    rgSort->SetItemIndex(0);
    RebuildSelectedMobs();
    // Set after the rebuild, which first raises the box's limit to the heads of the mobs just
    // selected.
    edWeighed->SetValue(weighed);
}

// Refills the three views for the farm, category and activity time, then rebuilds the selection.
// An empty category text counts as "All".
void TMobAttribsFrm::RefillMobTrees()
{
    TCursorGuard busy;
    const bool loading = FLoading;
    FLoading = true;
    const auto loaded = qScopeGuard([this, loading] { FLoading = loading; });
    FillMobPaddockListAnySex(moPaddocks, cbFarm->Text(), cbCategory->Text().trimmed().isEmpty() ? QStringLiteral("All") : cbCategory->Text(), false,
                             glsWizardData.GetTheDate(), glsWizardData.GetTheTime(), glsWizardData.Sequence, 5, false, false, false);
    moPaddocks->FullExpand();
    // The list and the mob-code tree take their mobs from the paddock tree, so it has to be filled
    // before either.
    CopyOutlineMobsToListBox(moPaddocks, lbMobs);
    CreateOutlineFromOutline(moPaddocks, moMobCodes, 0);
    moMobCodes->FullExpand();
    // Restored before the rebuild and not left to the guard, since RebuildSelectedMobs decides by
    // this flag whether the job counts as changed. The guard is there for an exception during the
    // filling.
    FLoading = loading;
    RebuildSelectedMobs();
}

// Makes the visible tree the source, copies its chosen mobs into SelectedMobs, adds up their heads
// and carries the choice over to the other views. In the dialog the nodes need not be selected:
// each mob loaded counts.
void TMobAttribsFrm::RebuildSelectedMobs()
{
    if (!FLoading)
        glsWizardData.NumbersChanged = true;
    TotalHead = 0;
    TMultiOutline* source = rgSort->ItemIndex() == 1 ? moMobCodes : moPaddocks;
    TMultiOutline* other = source == moPaddocks ? moMobCodes : moPaddocks;
    Notebook1->SetPageIndex(source == moPaddocks ? 0 : 2);
    SelectedMobs.Clear();
    for (int i = 1; i <= source->ItemCount(); ++i) {
        TOutlineNode* node = source->Items(i);
        TMobObj* mob = AttributeMobOfNode(node);
        if (!mob || !(node->Select() || DialogMode))
            continue;
        // The paddock is part of the key, so one mob in two paddocks gives two entries: code "A"
        // in paddocks 3 and 7 becomes "A3" and "A7".
        SelectedMobs.AddObject(mob->MobCode + QString::number(mob->PdkID), CopyMobObj(mob));
        TotalHead += mob->Tally;
    }
    // The other views show the same mobs chosen.
    for (int i = 1; i <= other->ItemCount(); ++i)
        if (TMobObj* mob = AttributeMobOfNode(other->Items(i))) {
            bool chosen = false;
            for (int k = 0; k < SelectedMobs.Count(); ++k)
                chosen = chosen || SameMobAndPaddock(static_cast<TMobObj*>(SelectedMobs.Objects(k)), mob);
            other->Items(i)->SetSelect(chosen);
        }
    for (int i = 0; i < lbMobs->Items().Count(); ++i)
        if (auto* mob = dynamic_cast<TMobObj*>(lbMobs->Items().Objects(i))) {
            bool chosen = false;
            for (int k = 0; k < SelectedMobs.Count(); ++k)
                chosen = chosen || SameMobAndPaddock(static_cast<TMobObj*>(SelectedMobs.Objects(k)), mob);
            lbMobs->SetSelected(i, chosen);
        }
    // No more animals can be weighed than the chosen mobs hold, so the limit follows each change
    // of the selection.
    edWeighed->SetMax(TotalHead);
    UpdateFinishButton();
    gbCalcWeight->SetEnabled(SelectedMobs.Count() == 1);
}

// Finish needs edit rights, a mob and at least one of average weight, livestock units or condition
// score; a minimum, a maximum or a number weighed alone is not enough. The result also answers the
// wizard's own question in OnCanFinish, while the wizard's button is touched only when this page
// is the current one.
bool TMobAttribsFrm::UpdateFinishButton()
{
    if (DialogMode)
        return false;
    const bool may = LivestockEditAllowed && SelectedMobs.Count() > 0 && (edAve->Value() > 0 || edLU->Value() > 0 || edCS->Value() > 0);
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->CanFinish = may;
        WizardForm->Commit->SetEnabled(may);
    }
    return may;
}

void TMobAttribsFrm::ProblemMessage(const QString& text, QWidget* focus)
{
    ShowInfoMessage(AttributesCaption, QStringLiteral("Problem"), text, 1);
    if (focus && focus->isVisible())
        focus->setFocus();
}

// Compares whole kilograms, with 0 meaning not entered: an average of 450.9 passes a maximum of
// 450, and a weight of 0.8 counts as none.
bool TMobAttribsFrm::ValidateLiveweights()
{
    const int ave = Kg(edAve->Value()), min = Kg(edMin->Value()), max = Kg(edMax->Value());
    if (ave != 0 && ((min > 0 && ave < min) || (max > 0 && ave > max))) {
        ProblemMessage(QStringLiteral("The Average Liveweight must be between the Minimum and Maximum Liveweights (if Minimum or Maximum Liveweights are "
                                      "specified)"),
                       edAve);
        return false;
    }
    // Reached with a wrong pair only when no average is entered, as an average lying between the
    // two already proves their order. Average 0, minimum 500 and maximum 450 stops here.
    if (min > 0 && max > 0 && min > max) {
        ProblemMessage(QStringLiteral("The Minimum Liveweight must be less than or equal to the Maximum Liveweight (if both Minimum and Maximum "
                                      "Liveweights are specified)"),
                       edAve);
        return false;
    }
    return true;
}

void TMobAttribsFrm::kxWizardPanel1Exit()
{
    // Going back or cancelling must not be held up by incomplete values, so the checks apply to
    // moving forward only.
    if (!WizardForm || !WizardForm->MovingForward)
        return;
    // Abort leaves by an exception, so the farm and category are remembered only from a page that
    // passed.
    if (!UpdateFinishButton() || !ValidateLiveweights())
        Abort();
    SaveWizFromFarm(cbFarm);
    SaveWizStockType(cbCategory);
}

// --- Finish ------------------------------------------------------------------------------------------------

void TMobAttribsFrm::kxWizardPanel1Post()
{
    if (!LivestockEditAllowed)
        return;
    // A saved job nothing changed keeps its rows.
    if (glsWizardData.IsEdit && !glsWizardData.NumbersChanged) {
        // Raises a count of 0 to 1 and keeps a higher one, so the job still counts as posted
        // although nothing is written.
        glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
        return;
    }
    // A job missing a mob's attributes is not kept.
    PostJobPart(
        [this] {
            // The old rows go before the new ones are written, and the job keeps its number;
            // otherwise a mob taken out of the selection would keep its row.
            if (glsWizardData.IsEdit)
                DeleteLSJobRows(glsWizardData.JobNo, CurrentClientID());
            std::vector<int> tallies;
            for (int k = 0; k < SelectedMobs.Count(); ++k)
                tallies.push_back(static_cast<TMobObj*>(SelectedMobs.Objects(k))->Tally);
            const int weighed = edWeighed->ValueasInt();
            // Without a number weighed each mob is taken as weighed in full. Tallies 10, 20, 30
            // are then posted as they are, and editing the job later shows 60.
            const std::vector<int> heads = weighed > 0 ? DistributeNumberWeighed(tallies, weighed) : tallies;
            // Numbers are drawn only for a job that has none, so an edited job is written under
            // its existing number and sequence.
            if (glsWizardData.JobNo < 1)
                glsWizardData.JobNo = GetNextPrimaryID();
            if (glsWizardData.Sequence < 1)
                glsWizardData.SetSequence(GetNextPrimaryID());
            const TDateTime date = glsWizardData.GetTheDate();
            for (int k = 0; k < SelectedMobs.Count(); ++k) {
                auto* mob = static_cast<TMobObj*>(SelectedMobs.Objects(k));
                TLSMeasures m;
                m.DSE = edLU->Value();
                m.CS = edCS->Value();
                m.BW = edAve->Value();
                m.MinBW = edMin->Value();
                m.MaxBW = edMax->Value();
                m.TallyWeighed = heads[size_t(k)];
                m.WeightNameID = -1;
                // Two versions are needed: the job's record gets the units UnitsOfWeighing works
                // out for this mob and paddock, while AttributeChanges gets the units as typed on
                // the page.
                TLSMeasures record = m;
                record.DSE = UnitsOfWeighing(mob->MobID, mob->PdkID, m.DSE, m.BW);
                UpdateAttributes(glsWizardData.JobNo, glsWizardData.Sequence, mob->MobID, date, mob->PdkID, mob->Group, QStringLiteral("B"), record, true, -1);
                AttributeChanges(mob->PdkID, mob->MobID, date, m, -1, glsWizardData.JobNo, glsWizardData.Sequence, QStringLiteral("B"), false);
            }
            glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
        },
        [](const std::exception& e) { ShowError(e, QStringLiteral("Error occurred in %1 PanelPost, please report").arg(glsWizardData.ActivityName)); });
}

// --- the dialog ------------------------------------------------------------------------------------------

void TMobAttribsFrm::LayoutAsDialog()
{
    SetClientWidth(700);
    SetClientHeight(570);
    paLeft->SetWidth(250);
    kxWizardPanel1->SetBounds(10, 10, ClientWidth() - 20, ClientHeight() - 60);
    btOK->SetBounds(kxWizardPanel1->Left() + kxWizardPanel1->Width() - 83, kxWizardPanel1->Top() + kxWizardPanel1->Height() + 20 - 10, 83, 25);
    btCancel->SetBounds(btOK->Left() - 10 - 83, btOK->Top(), 83, 25);
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    paFarm->SetVisible(false);
    paSort->SetVisible(false);
    btOK->SetVisible(true);
    btCancel->SetVisible(true);
}

// Fills the tree from the caller's mobs, leaving out null entries and mobs without animals. The
// tree gets copies, so clearing it leaves the caller's objects alone.
void TMobAttribsFrm::LoadDialogMobs(const QList<TMobObj*>& mobs)
{
    ClearMobList(moPaddocks);
    int node = 0;
    int lastPdk = INT_MIN;
    TotalHead = 0;
    for (const TMobObj* mob : mobs) {
        if (!mob || mob->Tally <= 0)
            continue;
        // A heading is added whenever the paddock differs from the mob before, so the mobs should
        // come grouped by paddock: paddocks 5, 5, 7, 5 would give three headings.
        if (node == 0 || mob->PdkID != lastPdk) {
            node = moPaddocks->AddObject(0, mob->Pdk, nullptr);
            lastPdk = mob->PdkID;
        }
        QString text = mob->MobCode;
        if (!mob->Group.isEmpty())
            text += QStringLiteral(" - ") + mob->Group;
        moPaddocks->AddChildObject(node, text + QStringLiteral(" [%1]").arg(mob->Tally), CopyMobObj(mob));
    }
    CopyOutlineMobsToListBox(moPaddocks, lbMobs);
    moPaddocks->FullExpand();
    // The mobs are fixed in the dialog; the tree only shows them.
    moPaddocks->SetEnabled(false);
}

// Reads the line saved by SaveAttributeLine. A line without a row leaves the values at 0 and the
// recalculation box as it stands.
void TMobAttribsFrm::LoadAttributeLine()
{
    ClearAttributeValues();
    try {
        const auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT * FROM LSAttributes WHERE ([LineNo] = :LineNo)"), {{"LineNo", LineNo}}, ooReRaise);
        if (q->IsEmpty())
            return;
        const auto num = [&](const char* f) {
            TField* field = q->FindField(QString::fromLatin1(f));
            return field && !field->IsNull() ? field->AsFloat() : 0.0;
        };
        edAve->SetValue(num("AveWeight"));
        edMin->SetValue(num("MinWeight"));
        edMax->SetValue(num("MaxWeight"));
        edWeighed->SetValue(num("Tally"));
        // Set after the average weight, whose change handler can put a calculated value in this
        // box; in this order the stored value is the one that stays.
        edLU->SetValue(num("DSE"));
        edCS->SetValue(num("CS"));
        TField* recalc = q->FindField(QStringLiteral("Recalc"));
        cbRecalc->SetChecked(recalc && !recalc->IsNull() && recalc->AsBoolean());
    } catch (const EAbort&) {
        // EAbort is the silent exception, so it passes on without a message; other errors are
        // shown and the dialog goes on with what was loaded.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("MobAttributes.Load"));
    }
}

// Replaces the line's row by deleting and inserting, so a line saved twice still has one row. The
// row names the first mob only, with 0 for mob and paddock when there is none.
void TMobAttribsFrm::SaveAttributeLine()
{
    try {
        // Done before the insert so that the row gets the recalculated units, which take the place
        // of typed ones. Without an average weight the typed units are kept.
        if ((cbRecalc->Checked() || ProgramOptions.LsAutoUpdateLU) && edAve->Value() > 0)
            edLU->SetValue(CalcLivestockUnitsFromWeight(edAve->Value()));
        const TMobObj* first = SelectedMobs.Count() > 0 ? static_cast<TMobObj*>(SelectedMobs.Objects(0)) : nullptr;
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LSAttributes WHERE ([LineNo] = :LineNo)"), {{"LineNo", LineNo}});
        ExecuteWorkSQL(QStringLiteral("INSERT INTO LSAttributes (ClientID, [LineNo], MobID, PdkID, [Group], AveWeight, MinWeight, MaxWeight, Tally, DSE, CS, "
                                      "Recalc) VALUES (:ClientID, :LineNo, :MobID, :PdkID, :Group, :AveWeight, :MinWeight, :MaxWeight, :Tally, :DSE, :CS, "
                                      ":Recalc)"),
                       {{"ClientID", CurrentClientID()},
                        {"LineNo", LineNo},
                        {"MobID", first ? first->MobID : 0},
                        {"PdkID", first ? first->PdkID : 0},
                        {"Group", first && !first->Group.isEmpty() ? Variant(first->Group) : Variant(), ftString},
                        {"AveWeight", edAve->Value()},
                        {"MinWeight", edMin->Value()},
                        {"MaxWeight", edMax->Value()},
                        {"Tally", edWeighed->ValueasInt()},
                        {"DSE", edLU->Value()},
                        {"CS", edCS->Value()},
                        {"Recalc", cbRecalc->Checked(), ftBoolean}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("MobAttributes.Save"));
    }
}

// Stricter than the wizard page on the number weighed, which must be entered here: with 60 head,
// both 0 and 61 are refused. TotalHead must be up to date, so the selection has to be rebuilt
// before the dialog is shown.
bool TMobAttribsFrm::CheckDialog()
{
    const int weighed = edWeighed->ValueasInt();
    if (weighed < 1 || weighed > TotalHead) {
        ProblemMessage(QStringLiteral("Number Weighed must be between 1 and %1").arg(TotalHead), edWeighed);
        return false;
    }
    if (Kg(edAve->Value()) <= 0 && edLU->Value() <= 0 && edCS->Value() <= 0) {
        ProblemMessage(QStringLiteral("Please enter Average Weight, Livestock Unit Rating or Condition Score."), edAve);
        return false;
    }
    const int ave = Kg(edAve->Value()), min = Kg(edMin->Value()), max = Kg(edMax->Value());
    if (ave != 0 && ((min > 0 && ave < min) || (max > 0 && ave > max))) {
        ProblemMessage(QStringLiteral("The Average Liveweight must be between the Minimum and Maximum Liveweights (if Minimum or Maximum Liveweights are "
                                      "specified)"),
                       edAve);
        return false;
    }
    return true;
}

// Returns true after OK and false after Cancel, when the stored line stays untouched. Building the
// form also empties glsWizardData.MobList, just as it does for the wizard page.
bool ShowMobAttributesDialog(const QList<TMobObj*>& mobs, int lineNo, TDateTime activityDate)
{
    TMobAttribsFrm form;
    form.DialogMode = true;
    form.LineNo = lineNo;
    form.ActivityDate = activityDate;
    form.gbCalcWeight->SetVisible(ProgramOptions.IndividualAnimalsInUse);
    form.LayoutAsDialog();
    form.LoadDialogMobs(mobs);
    form.LoadAttributeLine();
    // Comes after LoadDialogMobs, since it takes the mobs and TotalHead from the tree filled
    // there.
    form.RebuildSelectedMobs();
    if (!LivestockEditAllowed) {
        form.stOnlyView->SetVisible(true);
        // Cancel is left enabled, so a user without edit rights can look at the values and close
        // the dialog.
        for (TControl* c : std::initializer_list<TControl*>{form.paRight, form.paLeft, form.btOK})
            c->SetEnabled(false);
    }
    if (form.ShowModal() != mrOk)
        return false;
    form.SaveAttributeLine();
    return true;
}
