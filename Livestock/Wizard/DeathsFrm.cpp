/*
 * Runs the wizard page on which a user picks one mob and enters head counts that raise or lower
 * its tally: adjustments, deaths, rations, losses, strays and their reversals. Opening the page
 * either fills the mob tree from the farm and category, or rebuilds the single mob and its counts
 * from a saved job. Edits flow through Validate, which works out the new tally, and UpdateFinish,
 * which passes the result to the wizard's buttons. Causes of death live in an in-memory table that
 * is mirrored to work rows under line -1, and posting reads those work rows. FLoading marks values
 * set by code, so that the change handlers do not treat them as typing.
 */
#include "Livestock/Wizard/DeathsFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/AnimalPostings.h"
#include "Livestock/Wizard/DeathCausesForm.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

const QString DeathsPageCaption = QStringLiteral("Alter Mob Numbers");

// One count row of the page. Name becomes the edit's name and, with its first three letters
// swapped for "lb", the label's: "edtAlter" gives "lbAlter".
struct TCountRow {
    const char* Name;
    const char* Caption;
    const char* Hint;
};

// In the order of the kinds: the edit, its caption and hint.
const TCountRow CountRows[] = {
    {"edtAlter", "Tally Adjustment Add", ""},
    {"edtRemove", "Tally Adjustment Remove", ""},
    {"edtDeaths", "&Number of Verified /Seen Deaths", ""},
    {"edtReinstDeaths", "&Number of Reinstated Deaths", "Deaths recorded erroneously"},
    {"edtRations", "Number used for &Rations", ""},
    {"edtReinstRations", "Number of Reinstated Rations", "Rations recorded erroneously"},
    {"edtLosses", "Number &Lost/Missing/Unseen Deaths", ""},
    {"edtFound", "Number &Found/Remustered", ""},
    {"edtStraysIn", "Number of &Strays In", ""},
    {"edtStraysRemoved", "Number of &Strays Removed", ""},
};

// Gives nullptr for a null node and for a node whose data is not a mob, so callers need one null
// test to cover both.
TMobObj* DeathsMobOfNode(TOutlineNode* node)
{
    return node && TMobObj::IsMobObj(node->Data) ? static_cast<TMobObj*>(node->Data) : nullptr;
}

QString WizardCaptionText()
{
    return QStringLiteral("%1 for %2").arg(glsWizardData.ActivityName, FormatDateTime(FormatSettings.LongDateFormat, glsWizardData.GetTheDate()));
}

} // namespace

// Builds the controls first, then the causes table, then the event handlers, so the handlers can
// use edits, labels and table without null tests.
TDeathsFrm::TDeathsFrm(TComponent* owner) : TForm(owner, QStringLiteral("DeathsFrm"))
{
    SetCaption(DeathsPageCaption);
    SetClientWidth(760);
    SetClientHeight(520);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    paTitle = MakeWizardPageTitle(kxWizardPanel1, DeathsPageCaption, 600, stOnlyView);

    auto* paMobs = new TPanel(kxWizardPanel1, QStringLiteral("paMobs"));
    paMobs->SetAlign(alLeft);
    paMobs->SetWidth(300);
    lbFarm = new TLabel(paMobs, QStringLiteral("lbFarm"), QStringLiteral("Farm"));
    lbFarm->SetBounds(8, 10, 70, 16);
    cbFarm = new TComboBox(paMobs, QStringLiteral("cbFarm"));
    cbFarm->SetStyle(csDropDownList);
    cbFarm->SetBounds(80, 6, 210, 24);
    lbStock = new TLabel(paMobs, QStringLiteral("lbStock"), QStringLiteral("&Category"));
    lbStock->SetBounds(8, 38, 70, 16);
    cbStock = new TComboBox(paMobs, QStringLiteral("cbStock"));
    cbStock->SetStyle(csDropDownList);
    cbStock->SetBounds(80, 34, 210, 24);
    lbStock->SetFocusControl(cbStock);
    MO = new TMultiOutline(paMobs, QStringLiteral("MO"));
    MO->SetBounds(8, 64, 282, 420);
    MO->SetAnchors(TAnchors() << akLeft << akTop << akRight << akBottom);
    MO->SetMultiSelect(false);

    auto* paCounts = new TPanel(kxWizardPanel1, QStringLiteral("paCounts"));
    paCounts->SetAlign(alClient);
    int y = 8;
    // The kind is the index into CountRows, FEdits and FLabels alike, so a new kind needs its row
    // at the matching place. Rows are 28 apart from 8 down, which the Details button and the
    // strays note rely on further below: kind 2 sits at 8 + 28 * 2 = 64.
    for (int k = 0; k < cCountKinds; ++k) {
        const TCountRow& row = CountRows[k];
        auto* label = new TLabel(paCounts, QStringLiteral("lb") + QString::fromLatin1(row.Name).mid(3), QString::fromLatin1(row.Caption));
        label->SetBounds(8, y + 4, 250, 16);
        auto* edit = new TSpinEdit(paCounts, QString::fromLatin1(row.Name));
        edit->SetMinValue(-1000000);
        edit->SetMaxValue(1000000);
        edit->SetBounds(262, y, 90, 22);
        if (*row.Hint)
            edit->setToolTip(QString::fromLatin1(row.Hint));
        label->SetFocusControl(edit);
        FEdits[k] = edit;
        FLabels[k] = label;
        y += 28;
    }
    edtAlter = FEdits[cAlter];
    edtRemove = FEdits[cRemove];
    edtDeaths = FEdits[cDeaths];
    edtReinstDeaths = FEdits[cReinstDeaths];
    edtRations = FEdits[cRations];
    edtReinstRations = FEdits[cReinstRations];
    edtLosses = FEdits[cLosses];
    edtFound = FEdits[cFound];
    edtStraysIn = FEdits[cStraysIn];
    edtStraysRemoved = FEdits[cStraysRemoved];
    btnDetails = new TButton(paCounts, QStringLiteral("btnDetails"), QStringLiteral("Details..."));
    btnDetails->SetBounds(360, 8 + 28 * cDeaths, 80, 23);
    btnDetails->SetEnabled(false);
    lblStraysNote = new TLabel(paCounts, QStringLiteral("lblStraysNote"), QStringLiteral("(Strays must be unidentified animals)"));
    lblStraysNote->SetBounds(360, 8 + 28 * cStraysIn + 4, 90, 32);
    lblStraysNote->SetWordWrap(true);
    lbDeathsCause = new TLabel(paCounts, QStringLiteral("lbDeathsCause"), QStringLiteral("Cause of &Death"));
    lbDeathsCause->SetBounds(8, y + 4, 250, 16);
    edtDeathsCause = new TEdit(paCounts, QStringLiteral("edtDeathsCause"));
    edtDeathsCause->SetMaxLength(20);
    edtDeathsCause->SetBounds(262, y, 180, 22);
    lbDeathsCause->SetFocusControl(edtDeathsCause);
    y += 36;
    lbNewTally = new TLabel(paCounts, QStringLiteral("lbNewTally"), QStringLiteral("New Mob Tally"));
    lbNewTally->SetBounds(8, y + 4, 250, 16);
    NewTally = new TLabel(paCounts, QStringLiteral("NewTally"), QStringLiteral("N/A"));
    NewTally->SetBounds(262, y + 4, 90, 16);

    // The page keeps one causes table for its whole life; it is emptied and refilled, and the
    // Details dialog edits this same table in place.
    FCauses = NewDeathCausesTable(this);
    // Cause rows added to the table take the selected mob, its paddock and the job.
    FCauses->OnNewRecord = [this](TDataSet*) {
        // With no mob selected, the new row's MobID and PdkID are left as they are, while the job
        // and client are still filled in.
        if (TMobObj* mob = SelectedMob()) {
            FCauses->FieldByName("MobID")->SetAsInteger(mob->MobID);
            FCauses->FieldByName("PdkID")->SetAsInteger(mob->PdkID);
        }
        FCauses->FieldByName("JobNo")->SetAsInteger(glsWizardData.JobNo);
        FCauses->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
    };

    kxWizardPanel1->OnNew = [this](TObject*) { kxWizardPanel1New(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Enter(); };
    kxWizardPanel1->OnActivate = [this](TObject*) { kxWizardPanel1Activate(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnPost = [this](TObject*) { kxWizardPanel1Post(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) { kxWizardPanel1Destroy(); };
    // With individual animals the mob's animals of each kind follow on their own page: Next, not Finish.
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = Validate() && !AnimalPageFollows(); };
    // Moving forward needs the individual animal steps as well as valid counts; without those
    // steps this page ends in Finish instead.
    kxWizardPanel1->OnCanChange = [this](TObject*, bool& forwards, bool&) { forwards = AnimalStepsInUse() && Validate(); };
    cbFarm->OnChange = [this](TObject*) { FarmOrCategoryChange(); };
    cbStock->OnChange = [this](TObject*) { FarmOrCategoryChange(); };
    MO->OnChange = [this](TObject*, TOutlineNode*) { MobChange(MO->SelectedItem()); };
    // The deaths edit is left out because its own handler must also keep the causes in step with
    // the number.
    for (int k = 0; k < cCountKinds; ++k)
        if (k != cDeaths)
            FEdits[k]->OnChange = [this](TObject*) {
                if (!FLoading)
                    glsWizardData.NumbersChanged = true;
                Validate();
                UpdateFinish();
            };
    edtDeaths->OnChange = [this](TObject*) { DeathsChange(); };
    edtDeathsCause->OnChange = [this](TObject*) {
        if (!FLoading)
            glsWizardData.NumbersChanged = true;
    };
    btnDetails->OnClick = [this](TObject*) { DetailsClick(); };
    DoCreate();
}

TDeathsFrm::~TDeathsFrm()
{
    ClearMobList(MO);
}

// Takes one snapshot of the ten edits. Validate and the post both take the net change from it, so
// the tally shown and the change posted follow the same arithmetic. Hidden edits are read too.
TMobNumberChange TDeathsFrm::Counts() const
{
    TMobNumberChange c;
    c.Add = edtAlter->Value();
    c.Remove = edtRemove->Value();
    c.Deaths = edtDeaths->Value();
    c.ReinstDeaths = edtReinstDeaths->Value();
    c.Rations = edtRations->Value();
    c.ReinstRations = edtReinstRations->Value();
    c.Losses = edtLosses->Value();
    c.Found = edtFound->Value();
    c.StraysIn = edtStraysIn->Value();
    c.StraysOut = edtStraysRemoved->Value();
    return c;
}

// Outline items count from 1, so an index of 0 or less means no selection. An index past the end
// or a node without a mob also gives nullptr.
TMobObj* TDeathsFrm::SelectedMob() const
{
    const int index = MO->SelectedItem();
    return index > 0 && index <= MO->ItemCount() ? DeathsMobOfNode(MO->Items(index)) : nullptr;
}

void TDeathsFrm::SetRowVisible(TCount kind, bool visible)
{
    FEdits[kind]->SetVisible(visible);
    FLabels[kind]->SetVisible(visible);
}

// --- page events ------------------------------------------------------------------------------------

void TDeathsFrm::kxWizardPanel1New()
{
    if (WizardForm)
        WizardForm->SetCaption(WizardCaptionText());
    // Setting the edits and combos below fires their change handlers, and this flag makes those
    // handlers skip marking changes and refilling the tree. The guard drops it on every way out,
    // an exception from a query included.
    FLoading = true;
    const auto loaded = qScopeGuard([this] { FLoading = false; });
    ClearPage();
    lbDeathsCause->SetVisible(true);
    edtDeathsCause->SetVisible(true);
    btnDetails->SetVisible(true);
    const bool kelm = ProgramFlags.KelmCompanyFlag;
    // Hiding a row does not take it out of the sums: Counts still reads its edit, which ClearPage
    // has just set to 0.
    for (TCount hidden : {cRemove, cReinstDeaths, cStraysIn, cStraysRemoved})
        SetRowVisible(hidden, !kelm);
    lblStraysNote->SetVisible(!kelm && ProgramOptions.IndividualAnimalsInUse);
    QString farm = FarmTerm.isEmpty() ? QStringLiteral("Farm") : FarmTerm;
    // A farm term of more than four letters is cut to four and a dot to fit the narrow label:
    // "Station" becomes "Stat.", while "Farm" stays whole.
    lbFarm->SetCaption(farm.length() > 4 ? farm.left(4) + QLatin1Char('.') : farm);
    FillFarmCombo(cbFarm, false);
    FillCategoryComboWithAll(cbStock, true, 0);
    FViewOnly = false;
    if (!glsWizardData.IsEdit) {
        stOnlyView->SetVisible(false);
        if (cbFarm->Items().Count() > 0)
            RestoreWizFromFarm(cbFarm);
        if (cbStock->Items().Count() > 0)
            RestoreWizStockType(cbStock);
        lbDeathsCause->SetVisible(false);
        edtDeathsCause->SetVisible(false);
        // The combos were restored with the flag up, so their handlers returned early. Dropping it
        // here lets a single call fill the tree once, with both the farm and the category in
        // place.
        FLoading = false;
        FarmOrCategoryChange();
        return;
    }
    LoadSavedJob();
}

// Rebuilds the page from a stored job. The order matters: choosing the mob goes through MobChange,
// which clears the page and the work tables, so the comment, counts and causes have to be loaded
// after it. The caller keeps FLoading up throughout.
void TDeathsFrm::LoadSavedJob()
{
    // The left joins keep the statistics row even when the mob or paddock is no longer listed. The
    // code reads the first row and no further.
    const auto row = OpenQuery(QStringLiteral("SELECT S.*, M.MobCode AS MobsListCode, P.Pdk AS PdkName FROM (LS_MobStats S LEFT JOIN LS_MobsList M ON "
                                              "(M.MobID = S.MobID) AND (M.ClientID = S.ClientID)) LEFT JOIN PdkStats P ON P.PdkID = S.PdkID WHERE "
                                              "(S.JobNo = :JobNo) AND (S.ClientID = :ClientID) ORDER BY S.PdkID, S.MobID"),
                               {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
    if (row->Eof()) {
        ShowInfoMessage(DeathsPageCaption, QStringLiteral("Problem"), QStringLiteral("The mob of this job could not be found."), 1);
        if (WizardForm)
            WizardForm->CancelClick();
        return;
    }
    // A field that is missing from the result or null counts as 0.
    auto num = [&](const char* name) {
        TField* f = row->FindField(QString::fromLatin1(name));
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    // The tree is not filled from the farm here; it gets this one mob made from the stored row.
    // Its tally is the stored CurrentMobTally, which the post writes as the head before the
    // change, so the new tally is worked out from the same base again.
    auto* mob = new TMobObj;
    mob->MobID = num("MobID");
    mob->PdkID = num("PdkID");
    mob->MobCode = row->FieldByName("MobsListCode")->AsString();
    mob->Group = row->FieldByName("Group")->AsString();
    mob->Pdk = row->FieldByName("PdkName")->AsString();
    mob->Tally = num("CurrentMobTally");
    mob->DSE = MobDefaultRating(mob->MobID);
    ClearMobList(MO);
    MO->AddObject(0, mob->MobCode + QStringLiteral(" in ") + mob->Pdk, mob);
    // With -1 here, the call for item 1 is not taken for a repeat. If setting the selection
    // already raises the change event, the explicit call after it finds index 1 in FPrevious and
    // returns at once, so the page is cleared once.
    FPrevious = -1;
    MO->SetSelectedItem(1);
    MobChange(1);
    const QString comment = row->FieldByName("Comments")->AsString();
    const bool haveCauses = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_DeathCauses WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"),
                                              {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}}, 0) > 0;
    // A job with deaths but no cause rows shows the free-text cause only when it has text.
    // Otherwise the text box stays visible as the caller set it.
    if (num("DeathsSA") > 0 && !haveCauses) {
        lbDeathsCause->SetVisible(!comment.trimmed().isEmpty());
        edtDeathsCause->SetVisible(!comment.trimmed().isEmpty());
    }
    edtDeathsCause->SetText(comment);
    // The values must stand in the order of the kinds, since the loop below writes them to the
    // edits by index.
    const int counts[cCountKinds] = {num("Add"),      num("Remove"),        num("DeathsSA"), num("DeathsReinst"), num("RationsSA"),
                                     num("RationsReinst"), num("LossesSA"), num("Found"),    num("StraysIn"),     num("StraysOut")};
    for (int k = 0; k < cCountKinds; ++k)
        FEdits[k]->SetValue(counts[k]);
    FViewOnly = !glsWizardData.CanChange;
    stOnlyView->SetVisible(FViewOnly);
    if (ProgramOptions.IndividualAnimalsInUse)
        SelectAnimalsViewOnly() = FViewOnly;
    if (FViewOnly) {
        for (TSpinEdit* edit : FEdits)
            edit->SetEnabled(false);
        for (TControl* control : {static_cast<TControl*>(cbFarm), static_cast<TControl*>(cbStock), static_cast<TControl*>(MO),
                                  static_cast<TControl*>(edtDeathsCause), static_cast<TControl*>(btnDetails)})
            control->SetEnabled(false);
    }
    glsWizardData.EntryState = 2;
    // Reset after the edits are filled. The post uses this flag to leave the stored statistics
    // alone when the user changes neither a number nor the day.
    glsWizardData.NumbersChanged = false;
    // The job's stored causes and ration details.
    const TSQLParams key{{"JobNo", glsWizardData.JobNo}, {"MobID", mob->MobID}, {"PdkID", mob->PdkID}, {"ClientID", CurrentClientID()}};
    const auto causes = OpenQuery(QStringLiteral("SELECT FateID, NumberOfDeaths FROM LS_DeathCauses WHERE (JobNo = :JobNo) AND (MobID = :MobID) AND "
                                                 "(PdkID = :PdkID) AND (ClientID = :ClientID)"),
                                  key, ooReRaise);
    // Appending relies on the mob being selected already: the table's new-record handler takes
    // MobID and PdkID from the selection, and the loop sets the cause and number alone.
    FCauses->EmptyTable();
    for (causes->First(); !causes->Eof(); causes->Next()) {
        FCauses->Append();
        FCauses->FieldByName("FateID")->SetAsInteger(causes->FieldByName("FateID")->AsInteger());
        FCauses->FieldByName("NumberOfDeaths")->SetAsInteger(causes->FieldByName("NumberOfDeaths")->AsInteger());
        FCauses->Post();
    }
    FCausesTotal = SumDeathCauses(FCauses);
    // Line -1 is this page's line in the work table. The post reads the causes from there, and a
    // cancelled Details dialog is undone from there.
    SaveDeathCausesWork(FCauses, -1, mob->MobID, mob->PdkID, glsWizardData.JobNo);
    FRationTotal = GetIntegerFromSQL(QStringLiteral("SELECT SUM(NumberOfDeaths) FROM LS_RationDetails WHERE (JobNo = :JobNo) AND (MobID = :MobID) AND "
                                                    "(PdkID = :PdkID) AND (ClientID = :ClientID)"),
                                     key, 0);
    FReinstRationTotal = GetIntegerFromSQL(QStringLiteral("SELECT SUM(NumberOfDeaths) FROM LS_ReinstRationDetails WHERE (JobNo = :JobNo) AND "
                                                          "(MobID = :MobID) AND (PdkID = :PdkID) AND (ClientID = :ClientID)"),
                                           key, 0);
    btnDetails->SetEnabled(edtDeaths->Value() > 0 && !FViewOnly);
}

bool TDeathsFrm::AnimalPageFollows() const
{
    return AnimalStepsInUse() && SelectedMob();
}

void TDeathsFrm::kxWizardPanel1Enter()
{
    // Forgets which mob the unidentified head was counted for, so the next Validate counts again
    // on each entry to the page rather than using a number from an earlier visit.
    FUnidentifiedMobID = FUnidentifiedPdkID = 0;
    if (WizardForm)
        WizardForm->SetCaption(WizardCaptionText());
    UpdateFinish();
}

void TDeathsFrm::kxWizardPanel1Activate()
{
    FLoading = false;
    btnDetails->SetEnabled(edtDeaths->Value() > 0 && !FViewOnly);
    cbFarm->setFocus();
}

// Sets the page back to no counts and no causes. It empties the three work tables whole, not just
// line -1, so anything to be kept in them must be written afterwards.
void TDeathsFrm::ClearPage()
{
    NewTally->SetCaption(QStringLiteral("N/A"));
    // The flag is put back to its earlier value and not simply to false, because this also runs
    // inside a load that must stay marked as loading.
    const bool loading = FLoading;
    FLoading = true;
    for (TSpinEdit* edit : FEdits)
        edit->SetValue(0);
    edtDeathsCause->SetText(QString());
    FLoading = loading;
    FCauses->EmptyTable();
    FCausesTotal = 0;
    FRationTotal = 0;
    FReinstRationTotal = 0;
    for (const char* table : {"LSDeathCausesWork", "LSRationDetailsWork", "LSReinstRationDetailsWork"})
        ExecuteWorkSQL(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    btnDetails->SetEnabled(false);
}

void TDeathsFrm::FarmOrCategoryChange()
{
    if (FLoading)
        return;
    ClearPage();
    ClearMobList(MO);
    // Item numbers of the old tree mean nothing in the new one. With -1 the next choice is neither
    // skipped as a repeat nor met with the question about losing data.
    FPrevious = -1;
    FillMobPaddockListAnySex(MO, cbFarm->Text(), cbStock->Text().trimmed().isEmpty() ? QStringLiteral("All") : cbStock->Text(), false,
                             glsWizardData.GetTheDate(), glsWizardData.GetTheTime(), glsWizardData.Sequence, 0, false, false, false);
    MO->FullExpand();
    Validate();
    UpdateFinish();
}

// Switches the page to another mob, which drops all counts and causes entered so far. It returns
// at once for the item already current, which also stops repeated events from clearing the page.
void TDeathsFrm::MobChange(int index)
{
    if (index == FPrevious)
        return;
    // The question is asked only when the tally shows a number, that is when valid counts would be
    // lost, and only when an earlier item was current.
    if (!FLoading && NewTally->Caption() != QLatin1String("N/A") && FPrevious > 0) {
        const int answer = AskYesNoCancel(DeathsPageCaption, QStringLiteral("Mob change"),
                                          QStringLiteral("Selecting another mob will cause you to lose your current data, do you want to continue?"));
        if (answer != TavMsgYes) {
            // Any answer but Yes goes back. Moving from item 3 to 5 and refusing leaves FPrevious
            // at 3, so the event from selecting 3 again finds the same index and the counts stay.
            const int back = FPrevious;
            FLoading = true;
            MO->SetSelectedItem(back);
            FLoading = false;
            return;
        }
    }
    FPrevious = index;
    ClearPage();
    Validate();
    if (TMobObj* mob = SelectedMob()) {
        // The wizard's shared list is cut down to the chosen mob, held as a copy under its code
        // followed by the paddock number: code "A1" in paddock 7 gives "A17".
        glsWizardData.MobList.Clear();
        TMobObj* copy = CopyMobObj(mob);
        glsWizardData.MobList.AddObject(mob->MobCode.trimmed() + QString::number(mob->PdkID), copy);
        // A mob on agistment cannot be used for rations, so both ration edits are closed for it.
        const bool agisted = IsMobOnAgistment(mob->MobID);
        edtRations->SetEnabled(!agisted && !FViewOnly);
        edtReinstRations->SetEnabled(!agisted && !FViewOnly);
    }
    UpdateFinish();
}

// Keeps the causes in step with the number of deaths. During a load it leaves them alone, as
// LoadSavedJob fills them from the stored rows after setting the edits.
void TDeathsFrm::DeathsChange()
{
    if (!FLoading)
        glsWizardData.NumbersChanged = true;
    const int deaths = edtDeaths->Value();
    btnDetails->SetEnabled(deaths > 0 && !FViewOnly);
    if (deaths > 0 && !FLoading) {
        // A single cause follows the deaths; several are the user's to split.
        if (FCauses->IsEmpty()) {
            // Typing 5 with no causes makes one row of cause 0 with 5 deaths; changing 5 to 8 then
            // sets that row to 8. With two rows of 3 and 2, a change to 6 leaves their total at 5,
            // and the exit check holds the page until the details are split again.
            FCauses->Append();
            FCauses->FieldByName("FateID")->SetAsInteger(0);
            FCauses->FieldByName("NumberOfDeaths")->SetAsInteger(deaths);
            FCauses->Post();
        } else if (FCauses->RecordCount() == 1) {
            FCauses->First();
            FCauses->Edit();
            FCauses->FieldByName("NumberOfDeaths")->SetAsInteger(deaths);
            FCauses->Post();
        }
        // The total and the work rows are brought up to date together, so the exit check and the
        // post see the same split. Several rows are saved by DetailsClick instead.
        if (FCauses->RecordCount() <= 1) {
            FCausesTotal = deaths;
            if (TMobObj* mob = SelectedMob())
                SaveDeathCausesWork(FCauses, -1, mob->MobID, mob->PdkID, glsWizardData.JobNo);
        }
    }
    Validate();
    UpdateFinish();
}

// Lets the user split the deaths among causes. The dialog works directly on FCauses and sets the
// total whatever the answer, so the total is taken over on OK alone and Cancel has to restore both
// rows and total.
void TDeathsFrm::DetailsClick()
{
    TMobObj* mob = SelectedMob();
    if (!mob)
        return;
    const int before = FCausesTotal;
    int total = 0;
    if (EditDeathCauses(-1, mob->MobID, mob->PdkID, total, FCauses, edtDeaths->Value(), glsWizardData.JobNo)) {
        FCausesTotal = total;
        SaveDeathCausesWork(FCauses, -1, mob->MobID, mob->PdkID, glsWizardData.JobNo);
        glsWizardData.NumbersChanged = true;
    } else {
        // Cancel keeps the causes the page had: the dialog's rows go back to the stored work rows.
        LoadDeathCausesWork(FCauses, -1);
        FCausesTotal = before;
    }
    UpdateFinish();
}

// Tells whether the counts can be posted, and has side effects: it rewrites the New Mob Tally
// label, and may show a message and clear the strays removed. It gives false during a load and for
// a view-only job, which keeps Finish and Next off.
bool TDeathsFrm::Validate()
{
    if (FViewOnly || FLoading)
        return false;
    try {
        NewTally->SetCaption(QStringLiteral("N/A"));
        TMobObj* mob = SelectedMob();
        const TMobNumberChange counts = Counts();
        bool valid = mob && counts.Any();
        if (valid) {
            // A tally of 100 and a net change of -3 shows 97. A net change of -101 would leave -1,
            // so the counts are refused and the label stays at N/A.
            const int tally = mob->Tally + counts.Net();
            valid = tally >= 0;
            if (valid)
                NewTally->SetCaption(QString::number(tally));
        }
        // Strays carry no identity: no more can be removed than the mob's head without one.
        if (mob && AnimalStepsInUse()) {
            // This runs on every change of a count, so the unidentified head is counted once per
            // mob and paddock and then reused.
            if (mob->MobID != FUnidentifiedMobID || mob->PdkID != FUnidentifiedPdkID) {
                FUnidentified = CountUnidentifiedInMob(mob);
                FUnidentifiedMobID = mob->MobID;
                FUnidentifiedPdkID = mob->PdkID;
            }
            if (counts.StraysOut > FUnidentified) {
                ShowInfoMessage(DeathsPageCaption, QStringLiteral("Error"),
                                QStringLiteral("There are %1 unidentified animals in Mob %2, Paddock %3.\r\n\r\nThe number of stray animals removed "
                                               "cannot be more than the number of unidentified animals.")
                                    .arg(FUnidentified)
                                    .arg(mob->MobCode, mob->Pdk),
                                1);
                // The edit's change handler calls Validate again; with the flag up that nested
                // call returns at once, and the reset is not marked as a change by the user.
                FLoading = true;
                edtStraysRemoved->SetValue(0);
                FLoading = false;
                valid = false;
            }
        }
        return valid;
    } catch (const EAbort&) {
        // An abort is a silent stop and is passed on to the caller; other errors are shown and
        // make the page invalid.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Alter Mob Numbers - Error Testing Exit Status (CanFinish)"));
        return false;
    }
}

// Checks the page before moving on. Going back skips the checks and saves nothing.
void TDeathsFrm::kxWizardPanel1Exit()
{
    if (WizardForm && !WizardForm->MovingForward)
        return;
    if (FViewOnly)
        return;
    Validate();
    const TMobNumberChange c = Counts();
    QString kind;
    // Only the first mismatch is reported. Six deaths with causes adding up to 5 stop here, while
    // 0 deaths pass whatever causes are still in the table.
    if (c.Deaths >= 1 && c.Deaths != FCausesTotal)
        kind = QStringLiteral("Deaths");
    else if (c.Rations > 0 && c.Rations != FRationTotal)
        kind = QStringLiteral("Rations");
    else if (c.ReinstRations > 0 && c.ReinstRations != FReinstRationTotal)
        kind = QStringLiteral("Reinstated Rations");
    if (!kind.isEmpty()) {
        ShowInfoMessage(DeathsPageCaption, QStringLiteral("Problem"),
                        QStringLiteral("Please check that the number of %1 matches the number specified in the details").arg(kind), 1);
        // Abort raises an exception, so the farm and category are not saved and no animals are
        // prepared for counts that failed the check.
        Abort();
    }
    SaveWizFromFarm(cbFarm);
    SaveWizStockType(cbStock);
    if (AnimalStepsInUse())
        if (TMobObj* mob = SelectedMob())
            PrepareAdjustmentAnimals(mob, c);
}

void TDeathsFrm::kxWizardPanel1Post()
{
    // A view-only job or a page without a mob posts nothing and leaves PostedCount as it was.
    TMobObj* mob = SelectedMob();
    if (FViewOnly || !mob)
        return;
    // Any failure reaches the frame, which rolls the whole job back.
    PostJobPart(
        [&] {
            const TMobNumberChange c = Counts();
            const TDateTime date = glsWizardData.GetTheDate();
            // The animals of each kind chosen on the page that follows; a death takes the line's first cause.
            if (AnimalStepsInUse()) {
                // Only one cause is passed on for the animals, even when the deaths are split. No
                // row or a null cause gives 0, "Unknown".
                const auto causes = OpenWorkQueryEx(QStringLiteral("SELECT FateID FROM LSDeathCausesWork WHERE (LineNo = -1)"), ooReRaise);
                const int fate = causes->Eof() || causes->FieldByName("FateID")->IsNull() ? 0 : causes->FieldByName("FateID")->AsInteger();
                PostAdjustmentAnimals(mob, fate);
            }
            // A new job is always written. An edited one is left alone when its stored row is
            // gone, or when no number was changed and the date falls on the same day; otherwise
            // its rows are deleted and written anew. Flooring drops the time of day: 45000.25 and
            // 45000.75 both give 45000.
            bool write = true;
            if (glsWizardData.IsEdit) {
                const auto stored = OpenQuery(QStringLiteral("SELECT * FROM LS_MobStats WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"),
                                              {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
                if (stored->Eof())
                    write = false;
                else if (!glsWizardData.NumbersChanged && std::floor(double(date)) == std::floor(double(glsWizardData.GetOriginalDate())))
                    write = false;
                else
                    DeleteLSJobRows(glsWizardData.JobNo, CurrentClientID());
            }
            if (write) {
                // Both the entered numbers and their differences are stored: 10 added and 4
                // removed give Corrections 6. LoadSavedJob needs the entered numbers, as the two
                // edits cannot be recovered from 6.
                TLSMobStatistics s;
                s.Group = mob->Group;
                s.CurrentMobTally = mob->Tally;
                s.Comments = edtDeathsCause->Text().trimmed();
                s.Add = c.Add;
                s.Remove = c.Remove;
                s.Corrections = c.Add - c.Remove;
                s.DeathsSA = c.Deaths;
                s.DeathsReinst = c.ReinstDeaths;
                s.Deaths = c.Deaths - c.ReinstDeaths;
                s.RationsSA = c.Rations;
                s.RationsReinst = c.ReinstRations;
                s.Rations = c.Rations - c.ReinstRations;
                s.LossesSA = c.Losses;
                s.Found = c.Found;
                s.Losses = c.Losses - c.Found;
                s.StraysIn = c.StraysIn;
                s.StraysOut = c.StraysOut;
                s.Strays = c.StraysIn - c.StraysOut;
                UpdateMobStatistics(glsWizardData.JobNo, glsWizardData.Sequence, glsWizardData.ActivityID, date, mob->MobID, mob->PdkID, s,
                                    CurrentClientID());
                // The mob stays where it is: its own paddock is passed twice, with the net change
                // as the number.
                MoveTheseIn(mob->PdkID, mob->PdkID, mob->MobID, date, glsWizardData.GetTheTime(), c.Net(), mob->Group, mob->DSE, mob->BodyWgt,
                            mob->CS, mob->DaysIn, QStringLiteral("N"), 0, 0, 0, 0, 0, false, 0);
                glsWizardData.NumbersChanged = true;
            }
            // Runs even when the statistics were left alone, so the stored causes follow the work
            // rows on each post.
            RewriteCauses();
        },
        [](const std::exception& e) { ShowError(e, QStringLiteral("Error occurred in Alter Mob Numbers PanelPost, please report")); });
    // Counts this page as at least one posting and keeps a higher number that is already there.
    glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
}

// Replaces the job's stored causes with the work rows of line -1. Deleting first means that
// posting again does not double them.
void TDeathsFrm::RewriteCauses()
{
    ExecuteSQL(QStringLiteral("DELETE FROM LS_DeathCauses WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"),
               {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}});
    // With no deaths the job ends up without causes, even if work rows remain from an earlier
    // number.
    if (edtDeaths->Value() <= 0)
        return;
    // No null test is needed, since the post, which calls this, has already returned when no mob
    // is selected.
    TMobObj* mob = SelectedMob();
    const auto rows = OpenWorkQueryEx(QStringLiteral("SELECT FateID, NumberOfDeaths FROM LSDeathCausesWork WHERE (LineNo = -1)"), ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next())
        ExecuteSQL(QStringLiteral("INSERT INTO LS_DeathCauses (ClientID, JobNo, MobID, PdkID, FateID, NumberOfDeaths) VALUES (:ClientID, :JobNo, "
                                  ":MobID, :PdkID, :FateID, :NumberOfDeaths)"),
                   {{"ClientID", CurrentClientID()},
                    {"JobNo", glsWizardData.JobNo},
                    {"MobID", mob->MobID},
                    {"PdkID", mob->PdkID},
                    {"FateID", rows->FieldByName("FateID")->AsInteger()},
                    {"NumberOfDeaths", rows->FieldByName("NumberOfDeaths")->AsInteger()}});
}

void TDeathsFrm::kxWizardPanel1Destroy()
{
    ClearMobList(MO);
    glsWizardData.MobList.Clear();
}

// Validates even when another page is current, so the tally label stays up to date, but touches
// the wizard's buttons only while this page is the one shown. With an animal page to follow,
// Finish stays off however valid the counts are.
void TDeathsFrm::UpdateFinish()
{
    const bool may = Validate() && !AnimalPageFollows();
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->CanFinish = may;
        WizardForm->SetButtonStatus();
    }
}
