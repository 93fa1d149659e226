/*
 * Builds the wizard page on which stock and destination paddocks are ticked for a move, and turns
 * the ticks into the two shared lists in glsWizardData. The outlines are the source of truth: a
 * tick or filter change leads to a rebuild of MobList through BuildSelection or of DestPaddockList
 * through moDestPaddocksSelect, and then CheckCanNext decides whether Next is enabled. FLoading
 * silences the combo and outline handlers while the page is filled in code, so the loading code
 * has to call the rebuild steps itself. Objects held by outline nodes are replaced on each refill,
 * which is why the shared lists receive copies.
 */
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/MoveAnimals.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// Returns null for a missing node and for one whose Data is not a mob, so callers can loop over
// headings and mobs alike. The type check has to come before the static_cast, which verifies
// nothing itself.
TMobObj* MoveMobOfNode(TOutlineNode* node)
{
    return node && TMobObj::IsMobObj(node->Data) ? static_cast<TMobObj*>(node->Data) : nullptr;
}

// Frees the destination objects the outline's entries hold, and empties it.
void ClearDestinationOutline(TMultiOutline* outline)
{
    // Outline items are numbered from 1, so the loop runs up to and including ItemCount.
    for (int i = 1; i <= outline->ItemCount(); ++i) {
        TOutlineNode* node = outline->Items(i);
        // Farm headings carry a null Data, for which the cast gives null, so they are passed over.
        if (auto* pdk = dynamic_cast<TPdkID*>(node->Data)) {
            // The pointer is taken off the node before the delete, so the node never refers to a
            // freed object.
            node->Data = nullptr;
            delete pdk;
        }
    }
    // Clearing comes last: the nodes hold the pointers the loop needs to free the objects.
    outline->Clear();
}

} // namespace

// Creates the controls first, then connects the handlers, then starts the wizard's lists empty.
// Handlers set earlier could run while controls they read are still null.
TMoveStockFrm::TMoveStockFrm(TComponent* owner)
    : TForm(owner, QStringLiteral("MoveStockFrm"))
{
    SetCaption(QStringLiteral("Move Stock"));
    SetClientWidth(760);
    SetClientHeight(520);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);

    paTitle = MakeWizardPageTitle(kxWizardPanel1, QStringLiteral("Select Mob(s) to Move..."), 600, stOnlyView);

    Panel5 = new TPanel(kxWizardPanel1, QStringLiteral("Panel5"));
    Panel5->SetAlign(alBottom);
    Panel5->SetHeight(150);
    Panel5->SetBevelOuter(bvNone);
    Selected = new TkxStringGrid(Panel5, QStringLiteral("Selected"));
    Selected->SetBounds(5, 5, 740, 105);
    Selected->SetAnchors(TAnchors() << akLeft << akTop << akRight << akBottom);
    Selected->SetColCount(4);
    // One heading row and one line. The line stays even when nothing is chosen, because an empty
    // cell (0, 1) is how the page recognises an empty selection.
    Selected->SetRowCount(2);
    Selected->SetFixedRows(1);
    Selected->SetFixedCols(0);
    {
        TStringList titles;
        for (const char* t : {"Mob Code", "Description", "Paddock", "Tally"})
            titles.Add(QString::fromLatin1(t));
        Selected->SetTitles(titles);
        TStringList readOnly;
        for (const char* c : {"0", "1", "2", "3"})
            readOnly.Add(QString::fromLatin1(c));
        // The lines mirror the ticks in the outlines, so they are changed by ticking or
        // double-clicking, not by typing.
        Selected->SetReadOnlyColumns(readOnly);
    }
    Selected->SetColWidths(0, 140);
    Selected->SetColWidths(1, 240);
    Selected->SetColWidths(2, 200);
    Selected->SetColWidths(3, 80);
    RemoveAllItems = new TButton(Panel5, QStringLiteral("RemoveAllItems"), QStringLiteral("Clear Selected"));
    RemoveAllItems->SetBounds(5, 118, 110, 25);
    RemoveAllItems->SetAnchors(TAnchors() << akLeft << akBottom);
    MobsSelected = new TLabel(Panel5, QStringLiteral("MobsSelected"), QStringLiteral("No Mobs Selected"));
    MobsSelected->SetBounds(125, 123, 400, 16);
    MobsSelected->SetAnchors(TAnchors() << akLeft << akBottom);

    paDest = new TPanel(kxWizardPanel1, QStringLiteral("paDest"));
    paDest->SetAlign(alRight);
    paDest->SetWidth(330);
    auto* destTitle = new TLabel(paDest, QStringLiteral("laDestTitle"), QStringLiteral("...To Selected Paddock"));
    destTitle->SetBounds(8, 6, 300, 16);
    lbToX = new TLabel(paDest, QStringLiteral("lbToX"), QStringLiteral("To Farm"));
    lbToX->SetBounds(8, 32, 80, 16);
    cbToX = new TComboBox(paDest, QStringLiteral("cbToX"));
    cbToX->SetStyle(csDropDownList);
    cbToX->SetBounds(92, 28, 225, 24);
    moDestPaddocks = new TMultiOutline(paDest, QStringLiteral("moDestPaddocks"));
    moDestPaddocks->SetBounds(8, 58, 310, 210);
    moDestPaddocks->SetAnchors(TAnchors() << akLeft << akTop << akRight << akBottom);
    moDestPaddocks->SetMultiSelect(true);
    ClearDestPdks = new TButton(paDest, QStringLiteral("ClearDestPdks"), QStringLiteral("Clear Selected"));
    ClearDestPdks->SetBounds(8, 274, 110, 25);
    ClearDestPdks->SetAnchors(TAnchors() << akLeft << akBottom);
    PaddocksSelected = new TLabel(paDest, QStringLiteral("PaddocksSelected"), QStringLiteral("No Paddock Selected"));
    PaddocksSelected->SetBounds(126, 279, 190, 16);
    PaddocksSelected->SetAnchors(TAnchors() << akLeft << akBottom);

    paMobs = new TPanel(kxWizardPanel1, QStringLiteral("paMobs"));
    paMobs->SetAlign(alClient);
    lbFromFarm = new TLabel(paMobs, QStringLiteral("lbFromFarm"), QStringLiteral("From Farm"));
    lbFromFarm->SetBounds(8, 10, 80, 16);
    cbFromFarm = new TComboBox(paMobs, QStringLiteral("cbFromFarm"));
    cbFromFarm->SetStyle(csDropDownList);
    cbFromFarm->SetBounds(92, 6, 160, 24);
    Label1 = new TLabel(paMobs, QStringLiteral("Label1"), QStringLiteral("&Category"));
    Label1->SetBounds(8, 38, 80, 16);
    cbStocktype = new TComboBox(paMobs, QStringLiteral("cbStocktype"));
    cbStocktype->SetStyle(csDropDownList);
    cbStocktype->SetBounds(92, 34, 160, 24);
    Label1->SetFocusControl(cbStocktype);
    Notebook1 = new TNotebook(paMobs, QStringLiteral("Notebook1"));
    Notebook1->SetBounds(8, 62, 405, 206);
    Notebook1->SetAnchors(TAnchors() << akLeft << akTop << akRight << akBottom);
    // The page order must match the sort choices: page 0 with moMobCodes belongs to "Paddock",
    // page 1 with MOMobCodesPdk to "Mob". BuildSelection uses the radio group's index to pick the
    // page, and ShownOutline uses it to pick the outline.
    TPage* byPaddock = Notebook1->AddPage(QStringLiteral("MobCodes"));
    TPage* byMob = Notebook1->AddPage(QStringLiteral("Paddocks"));
    moMobCodes = new TMultiOutline(byPaddock, QStringLiteral("moMobCodes"));
    moMobCodes->SetAlign(alClient);
    moMobCodes->SetMultiSelect(true);
    MOMobCodesPdk = new TMultiOutline(byMob, QStringLiteral("MOMobCodesPdk"));
    MOMobCodesPdk->SetAlign(alClient);
    MOMobCodesPdk->SetMultiSelect(true);
    PdkMobSort = new TRadioGroup(paMobs, QStringLiteral("PdkMobSort"), QStringLiteral("Sort By..."));
    PdkMobSort->SetBounds(262, 2, 150, 56);
    PdkMobSort->Items().Add(QStringLiteral("&Paddock"));
    PdkMobSort->Items().Add(QStringLiteral("&Mob"));
    // Set before OnClick is connected, so choosing the default sort does not start a selection
    // build.
    PdkMobSort->SetItemIndex(0);
    SetupSelectTabs();

    kxWizardPanel1->OnNew = [this](TObject*) { kxWizardPanel1New(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Enter(); };
    kxWizardPanel1->OnActivate = [this](TObject*) { kxWizardPanel1Activate(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) { kxWizardPanel1Destroy(); };
    // Only the forward direction is decided here; the flag for going back is left as it came.
    kxWizardPanel1->OnCanChange = [this](TObject*, bool& forwards, bool&) { forwards = CheckCanNext(); };
    // A move cannot be finished from this page, as it only gathers the mobs and destinations for
    // the pages that follow.
    kxWizardPanel1->OnCanFinish = [](TObject*, bool& canFinish) { canFinish = false; };
    cbFromFarm->OnChange = [this](TObject*) { cbFromFarmChange(); };
    // The category filters the same list as the farm does, so both combos share one handler.
    cbStocktype->OnChange = [this](TObject*) { cbFromFarmChange(); };
    PdkMobSort->OnClick = [this](TObject*) {
        if (!FLoading)
            BuildSelection();
    };
    for (TMultiOutline* outline : {moMobCodes, MOMobCodesPdk})
        outline->OnSelect = [this](TObject*) {
            // Ticks set in code while loading would otherwise rebuild the list once per node; the
            // loader calls BuildSelection once at the end instead.
            if (!FLoading)
                BuildSelection();
        };
    RemoveAllItems->OnClick = [this](TObject*) { RemoveAllItemsClick(); };
    Selected->OnDblClick = [this](TObject*) { SelectedDblClick(Selected->Row()); };
    cbToX->OnChange = [this](TObject*) { cbToXCloseUp(); };
    moDestPaddocks->OnSelect = [this](TObject*) { moDestPaddocksSelect(); };
    ClearDestPdks->OnClick = [this](TObject*) { ClearDestPdksClick(); };
    // The wizard's lists start empty for the run.
    ClearWizardMobLists();
    DoCreate();
}

// The outlines' nodes refer to objects through plain pointers, so these are released here, while
// the outline controls still exist.
TMoveStockFrm::~TMoveStockFrm()
{
    ClearDestinationOutline(moDestPaddocks);
    ClearMobList(moMobCodes);
    ClearMobList(MOMobCodesPdk);
}

QString TMoveStockFrm::DestinationText(const QString& paddock, const QString& farm)
{
    // Anything from the first "[" on is dropped. For example "River 3 [4.2]" on "Home Farm"
    // becomes "River 3", then "River 3 (Hom)". A farm name shorter than three letters is used
    // whole, and a blank one adds no brackets.
    QString text = paddock.section(QLatin1Char('['), 0, 0).trimmed();
    if (!farm.trimmed().isEmpty() && !text.contains(QLatin1String("*Yards*")))
        text += QStringLiteral(" (") + farm.trimmed().left(3) + QLatin1Char(')');
    return text;
}

// An index other than 1, including no choice at all, gives the paddock-first outline. Ticks are
// read from this outline alone, so changing the sort order rebuilds the selection from the ticks
// of the other one.
TMultiOutline* TMoveStockFrm::ShownOutline() const
{
    return PdkMobSort->ItemIndex() == 1 ? MOMobCodesPdk : moMobCodes;
}

// --- page events ------------------------------------------------------------------------------------

void TMoveStockFrm::kxWizardPanel1New()
{
    // Filling the combos may raise their change events; with the flag set those handlers return at
    // once. The guard resets it even when a query throws, as the page would otherwise stay deaf to
    // the user.
    FLoading = true;
    const auto loaded = qScopeGuard([this] { FLoading = false; });
    // Death causes typed in an earlier entry belong to no line of this one.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LSDeathCausesWork"));
    lbFromFarm->SetCaption(QStringLiteral("From ") + FarmTerm);
    lbToX->SetCaption(QStringLiteral("To ") + FarmTerm);
    // Read before FillToFarms, which looks for this farm in the combo. 0 stands for all farms.
    FToFarmID = GetConfigInteger(clPrivate, QStringLiteral("WizToFarm"), 0);
    // Each combo is filled before its remembered choice is restored, since the choice has to be
    // found among the items.
    FillFarmCombo(cbFromFarm, false);
    RestoreWizFromFarm(cbFromFarm);
    FillCategoryComboWithAll(cbStocktype, true, 0);
    RestoreWizStockType(cbStocktype);
    FillToFarms();
    // An edited move is loaded with FLoading still set; LoadEditedMove therefore calls the refill
    // and rebuild methods directly rather than the combo handlers.
    if (glsWizardData.IsEdit) {
        LoadEditedMove();
        FLoading = false;
    } else {
        // The flag has to be down before the next two calls, because both handlers return at once
        // while it is set. They fill the destinations and then the mobs for the restored farms and
        // category.
        FLoading = false;
        cbToXCloseUp();
        cbFromFarmChange();
        // Started from animals chosen on the animal records screen: they are the move's.
        if (glsWizardData.EntryState == 3 && MoveAnimalsInUse())
            StartFromChosenAnimals();
    }
    // Without the right to edit, the page is still filled and shows its choices, but its three
    // panels take no input.
    const bool viewOnly = !LivestockEditAllowed;
    stOnlyView->SetVisible(viewOnly);
    for (TPanel* panel : {paMobs, paDest, Panel5})
        panel->SetEnabled(!viewOnly);
}

void TMoveStockFrm::kxWizardPanel1Enter()
{
    // The caption belongs to the wizard window, so there is nothing to set when the page exists
    // without one.
    if (!WizardForm)
        return;
    QString caption = QStringLiteral("%1 for %2").arg(glsWizardData.ActivityName, FormatDateTime(FormatSettings.LongDateFormat, glsWizardData.GetTheDate()));
    // The time of day is left out of the caption when this flag is set.
    if (!ProgramFlags.KelmCompanyFlag)
        caption += QStringLiteral(" at ") + FormatDateTime(FormatSettings.ShortTimeFormat, glsWizardData.GetTheTime());
    WizardForm->SetCaption(caption);
}

void TMoveStockFrm::kxWizardPanel1Activate()
{
    FLoading = false;
    // Focus is requested only when the combo can take it; in view-only use its panel is disabled.
    if (cbFromFarm->isVisible() && cbFromFarm->isEnabled())
        cbFromFarm->setFocus();
    // The Next button is shared by the wizard's pages, so its state is set again for this page
    // whenever it becomes active.
    CheckCanNext();
}

void TMoveStockFrm::kxWizardPanel1Exit()
{
    // Going back, or closing without a wizard, neither checks the choices nor remembers them.
    if (!WizardForm || !WizardForm->MovingForward)
        return;
    // The cheap check comes first, so ApplyAnimalSelection runs only when there are mobs and a
    // destination. Abort raises an exception that ends the page change, so the settings below are
    // stored only for choices that passed.
    if (!CheckCanNext() || !ApplyAnimalSelection())
        Abort();
    SaveWizFromFarm(cbFromFarm);
    SaveWizStockType(cbStocktype);
    SaveLastSelectPage(glsWizardData.SelectByIAR ? 1 : 0);
    // Stored as a farm ID, with 0 for all farms, and read back by kxWizardPanel1New for the next
    // entry.
    SetConfigInteger(clPrivate, QStringLiteral("WizToFarm"), FToFarmID);
}

void TMoveStockFrm::kxWizardPanel1Destroy()
{
    // A failure is shown rather than passed on, so that it does not interrupt the closing of the
    // page. The steps after the failing one are skipped.
    try {
        ClearWizardMobLists();
        ClearMobList(moMobCodes);
        ClearMobList(MOMobCodesPdk);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Mob Movement - Error Clearing global objects (glsWizardData)"));
    }
}

// --- the mobs -----------------------------------------------------------------------------------------

void TMoveStockFrm::cbFromFarmChange()
{
    if (FLoading)
        return;
    // The outlines must be refilled first: BuildSelection reads their nodes, and the old nodes
    // belong to the previous farm or category.
    RefreshMobList();
    BuildSelection();
}

void TMoveStockFrm::RefreshMobList()
{
    TCursorGuard busy;
    QString category = cbStocktype->Text().trimmed();
    // A blank category would be no usable filter, so it is read as every category.
    if (category.isEmpty())
        category = QStringLiteral("All");
    // The list is taken at the activity's date, time and sequence, not as of now, so a move
    // entered for an earlier day is offered the mobs of that day.
    FillMobPaddockListAnySex(moMobCodes, cbFromFarm->Text(), category, false, glsWizardData.GetTheDate(), glsWizardData.GetTheTime(),
                             glsWizardData.Sequence, 0, false, false, false);
    moMobCodes->FullExpand();
    // The mob-first outline is derived from the paddock-first one and is not queried separately.
    // It must therefore follow each refill of moMobCodes, or the two would show different mobs.
    CreateOutlineFromOutline(moMobCodes, MOMobCodesPdk, 0);
    MOMobCodesPdk->FullExpand();
}

// Rebuilds MobList from nothing on each call, so unticking needs no search for the entry to
// remove. An exception is shown and gives false.
bool TMoveStockFrm::BuildSelection()
{
    try {
        // The visible page is switched together with the outline that is read, so the user sees
        // the ticks that count.
        Notebook1->SetPageIndex(PdkMobSort->ItemIndex() == 1 ? 1 : 0);
        TMultiOutline* source = ShownOutline();
        // Refilling is a fallback for two empty outlines only; doing it each time would replace
        // the nodes and the ticks about to be read. The pointer taken above stays good, as a
        // refill changes the outline's items and not the control.
        if (moMobCodes->ItemCount() == 0 && MOMobCodesPdk->ItemCount() == 0)
            RefreshMobList();
        glsWizardData.MobList.Clear();
        for (int i = 1; i <= source->ItemCount(); ++i) {
            TMobObj* mob = MoveMobOfNode(source->Items(i));
            if (!mob)
                continue;
            if (source->Items(i)->Select()) {
                // The list gets its own object because the node's object goes when the outline is
                // refilled for another farm or category.
                TMobObj* copy = CopyMobObj(mob);
                // The entry's text joins mob code and paddock ID, so a mob standing in two
                // paddocks gives two entries: "A12" in paddocks 7 and 8 becomes "A127" and "A128".
                glsWizardData.MobList.AddObject(mob->MobCode.trimmed() + QString::number(mob->PdkID), copy);
            } else {
                // A mob that is not ticked goes back to its full tally, so a part number from an
                // earlier choice does not linger on it.
                mob->ActionTally = mob->Tally;
            }
        }
        // The grid is filled before the check, because CheckCanNext looks at its first line and
        // not at MobList.
        ShowSelected();
        CheckCanNext();
        return true;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("MoveStockForm - Build Selection List"));
        return false;
    }
}

void TMoveStockFrm::ShowSelected()
{
    // The old lines are blanked under the old row count first. Shrinking to two rows would
    // otherwise leave the previous first mob in row 1.
    for (int r = 1; r < Selected->RowCount(); ++r)
        for (int c = 0; c < Selected->ColCount(); ++c)
            Selected->SetCells(c, r, QString());
    const int count = glsWizardData.MobList.Count();
    // The heading counts as a row: three mobs need four rows, and no mobs still keep two.
    Selected->SetRowCount(std::max(2, count + 1));
    for (int i = 0; i < count; ++i) {
        auto* mob = static_cast<TMobObj*>(glsWizardData.MobList.Objects(i));
        Selected->SetCells(0, i + 1, mob->MobCode.isEmpty() ? QStringLiteral("[Group]") : mob->MobCode);
        Selected->SetCells(1, i + 1, mob->Group);
        Selected->SetCells(2, i + 1, mob->Pdk);
        Selected->SetCells(3, i + 1, QString::number(mob->Tally));
    }
    MobsSelected->SetCaption(count == 0 ? QStringLiteral("No Mobs Selected") : QStringLiteral("%1 Mobs Selected").arg(count));
    RemoveAllItems->SetEnabled(!Selected->Cells(0, 1).isEmpty());
}

// Takes a line out by unticking its node and rebuilding, so outline, grid and MobList stay in
// step.
void TMoveStockFrm::SelectedDblClick(int row)
{
    // Row 0 is the heading, and an empty first line means there is nothing to remove.
    if (row < 1 || Selected->Cells(0, 1).isEmpty())
        return;
    TMultiOutline* source = ShownOutline();
    for (int i = 1; i <= source->ItemCount(); ++i) {
        TOutlineNode* node = source->Items(i);
        TMobObj* mob = MoveMobOfNode(node);
        if (!mob || !node->Select())
            continue;
        // The grid holds only text, so the node is found by comparing what was displayed.
        // "[Group]" has to be translated back to an empty mob code.
        const bool sameMob = Selected->Cells(0, row) == QLatin1String("[Group]") ? mob->MobCode.isEmpty() : mob->MobCode == Selected->Cells(0, row);
        // All four columns must agree, because one mob code can appear in several paddocks. The
        // loop goes on after a match, so each ticked node with the same four values is unticked.
        if (sameMob && mob->Group == Selected->Cells(1, row) && mob->Pdk == Selected->Cells(2, row)
            && QString::number(mob->Tally) == Selected->Cells(3, row))
            node->SetSelect(false);
    }
    source->viewport()->update();
    BuildSelection();
}

void TMoveStockFrm::RemoveAllItemsClick()
{
    TMultiOutline* source = ShownOutline();
    // Only the shown outline is cleared, since that is the one BuildSelection reads.
    for (int i = 1; i <= source->ItemCount(); ++i)
        source->Items(i)->SetSelect(false);
    source->viewport()->update();
    BuildSelection();
}

// --- the destinations -----------------------------------------------------------------------------------

void TMoveStockFrm::FillToFarms()
{
    lbToX->SetCaption(QStringLiteral("To ") + FarmTerm);
    FillFarmCombo(cbToX, false);
    // The entry for all farms carries 0, the value that makes FillDestinations leave out its farm
    // condition.
    cbToX->Items().AddObject(QStringLiteral("--All %1--").arg(FarmTermPlural), IntToObj(0));
    // With farms 4 and 9 followed by the entry for all, FToFarmID 9 selects index 1 and 0 selects
    // index 2. A remembered farm that is no longer listed falls back to index 0.
    int index = 0;
    for (int i = 0; i < cbToX->Items().Count(); ++i)
        if (ObjToInt(cbToX->Items().Objects(i)) == FToFarmID)
            index = i;
    cbToX->SetItemIndex(index);
}

void TMoveStockFrm::cbToXCloseUp()
{
    if (FLoading)
        return;
    const int index = cbToX->ItemIndex();
    // The combo's object is the farm ID. No chosen item counts as all farms.
    FToFarmID = index >= 0 ? int(ObjToInt(cbToX->Items().Objects(index))) : 0;
    FillDestinations();
}

void TMoveStockFrm::FillDestinations()
{
    TCursorGuard busy;
    // Choices made in the old list are dropped first, since their paddocks may not be in the new
    // one. This also has to precede the clearing, as it unticks the existing nodes.
    ClearDestPdksClick();
    ClearDestinationOutline(moDestPaddocks);
    // A saved move's destinations may have gone out of use since.
    QString sql = glsWizardData.IsEdit ? QStringLiteral("SELECT PdkID, Pdk, Farm, FarmID, AArea FROM LSPaddockList WHERE (ClientID = :ClientID)")
                                       : QStringLiteral("SELECT PdkID, Pdk, Farm, FarmID, AArea FROM LSPaddockList WHERE (ClientID = :ClientID) AND "
                                                        "((FarmID = -1) OR (IsCurrent <> 0))");
    TSQLParams params{{"ClientID", CurrentClientID()}};
    if (FToFarmID != 0) {
        // Rows with FarmID -1 belong to no single farm and stay available whichever farm is
        // chosen.
        sql += QStringLiteral(" AND ((FarmID = -1) OR (FarmID = :FarmID))");
        params.push_back({"FarmID", FToFarmID});
    }
    // The order by farm is needed by the loop below, which opens a new heading whenever the farm
    // changes; unsorted rows would repeat headings.
    sql += QStringLiteral(" ORDER BY Farm, Pdk");
    const auto q = OpenQuery(sql, params, ooReRaise);
    QString lastFarm;
    int farmNode = 0;
    bool yardsDone = false;
    for (q->First(); !q->Eof(); q->Next()) {
        const int pdkID = q->FieldByName(QStringLiteral("PdkID"))->AsInteger();
        const QString farm = pdkID == -1 ? QString() : q->FieldByName(QStringLiteral("Farm"))->AsString();
        if (pdkID == -1) {
            // One yards entry, whatever the number of farms.
            if (yardsDone)
                continue;
            yardsDone = true;
        }
        const QString parent = pdkID == -1 ? QStringLiteral("*Yards*") : farm;
        // The test for 0 covers the first row: if its farm name is blank it equals the initial
        // lastFarm, and the paddock would have no heading to hang under.
        if (farmNode == 0 || parent != lastFarm) {
            // The heading gets no object, so it is never taken for a destination even when ticked.
            farmNode = moDestPaddocks->AddObject(0, parent, nullptr);
            lastFarm = parent;
        }
        // The node keeps the only pointer to this object until ClearDestinationOutline frees it,
        // so the outline must not be emptied by a plain Clear.
        auto* pdk = new TPdkID;
        pdk->PdkID = pdkID;
        pdk->Area = q->FieldByName(QStringLiteral("AArea"))->AsFloat();
        moDestPaddocks->AddChildObject(farmNode, q->FieldByName(QStringLiteral("Pdk"))->AsString(), pdk);
    }
    moDestPaddocks->FullExpand();
}

void TMoveStockFrm::moDestPaddocksSelect()
{
    // Runs before the ticks are read, because it may reduce them to one.
    KeepOneAnimalDestination();
    glsWizardData.DestPaddockList.Clear();
    for (int i = 1; i <= moDestPaddocks->ItemCount(); ++i) {
        TOutlineNode* node = moDestPaddocks->Items(i);
        auto* pdk = dynamic_cast<TPdkID*>(node->Data);
        // Paddocks sit on level 2 beneath their farm. A ticked farm heading does not select the
        // paddocks under it.
        if (node->GetLevel() != 2 || !pdk || !node->Select())
            continue;
        // A separate object is stored because FillDestinations deletes the outline's own ones,
        // while the later steps of the wizard still need the chosen paddock and area.
        auto* copy = new TPdkID;
        copy->PdkID = pdk->PdkID;
        copy->Area = pdk->Area;
        // The farm is known only from the heading above the node. The yards belong to no farm and
        // are passed a blank name.
        const QString farm = node->Parent() && pdk->PdkID != -1 ? node->Parent()->Text() : QString();
        glsWizardData.DestPaddockList.AddObject(DestinationText(node->Text(), farm), copy);
    }
    const int count = glsWizardData.DestPaddockList.Count();
    PaddocksSelected->SetCaption(count == 0 ? QStringLiteral("No %1 selected").arg(PaddockTerm)
                                            : QStringLiteral("%1 %2 Selected").arg(count).arg(count == 1 ? PaddockTerm : PaddockTermPlural));
    ClearDestPdks->SetEnabled(count > 0);
    CheckCanNext();
}

void TMoveStockFrm::ClearDestPdksClick()
{
    // The check is put off to the end of the method, when the destination list is already empty,
    // so Next is disabled.
    const auto check = qScopeGuard([this] { CheckCanNext(); });
    glsWizardData.DestPaddockList.Clear();
    for (int i = 1; i <= moDestPaddocks->ItemCount(); ++i)
        moDestPaddocks->Items(i)->SetSelect(false);
    moDestPaddocks->viewport()->update();
    PaddocksSelected->SetCaption(QStringLiteral("No %1 selected").arg(PaddockTerm));
    ClearDestPdks->SetEnabled(false);
}

void TMoveStockFrm::LoadEditedMove()
{
    const TSQLParams job{{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}};
    // Mob and paddock are kept as a pair, since the same mob may have left several paddocks in one
    // job. DISTINCT reduces repeated move rows to one pair. The rows are copied out so that the
    // query is finished before the job is set aside below.
    std::vector<std::pair<int, int>> mobs;
    {
        const auto q = OpenQuery(QStringLiteral("SELECT DISTINCT MobID, FromPdkID FROM LS_Moves WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"), job, ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            mobs.emplace_back(q->FieldByName(QStringLiteral("MobID"))->AsInteger(), q->FieldByName(QStringLiteral("FromPdkID"))->AsInteger());
    }
    std::vector<int> destinations;
    {
        const auto q = OpenQuery(QStringLiteral("SELECT DISTINCT ToPdkID FROM LS_Moves WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"), job, ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            destinations.push_back(q->FieldByName(QStringLiteral("ToPdkID"))->AsInteger());
    }
    // The farm of the first paddock left, every category; destinations on every farm.
    if (!mobs.empty())
        ChooseFarmOfPaddock(cbFromFarm, cbStocktype, mobs.front().second);
    // Set before FillToFarms, which selects the combo entry from this value, and before
    // FillDestinations, which filters by it.
    FToFarmID = 0;
    FillToFarms();
    // The mobs as they stand at the job's point without it.
    LoadWithoutEditedJob(24, [&] {
        // Called directly, because cbFromFarmChange would return at once while the page is
        // loading.
        RefreshMobList();
        // The ticks below are placed in moMobCodes, so the sort must be the one for which
        // ShownOutline returns that outline; otherwise BuildSelection would read the other one and
        // miss them.
        PdkMobSort->SetItemIndex(0);
        // A mob is ticked only where both its ID and its paddock match a pair, so another part of
        // the same mob in a different paddock stays unticked.
        for (int i = 1; i <= moMobCodes->ItemCount(); ++i)
            if (TMobObj* mob = MoveMobOfNode(moMobCodes->Items(i)))
                for (const auto& [mobID, pdkID] : mobs)
                    if (mob->MobID == mobID && mob->PdkID == pdkID)
                        moMobCodes->Items(i)->SetSelect(true);
        // Has to come before the ticking, as it empties the destination list and replaces the
        // nodes.
        FillDestinations();
        for (int i = 1; i <= moDestPaddocks->ItemCount(); ++i) {
            TOutlineNode* node = moDestPaddocks->Items(i);
            auto* pdk = dynamic_cast<TPdkID*>(node->Data);
            if (node->GetLevel() == 2 && pdk && std::find(destinations.begin(), destinations.end(), pdk->PdkID) != destinations.end())
                node->SetSelect(true);
        }
        // Both lists are built once from the finished ticks, destinations first, so that the check
        // at the end of BuildSelection sees both sides.
        moDestPaddocksSelect();
        BuildSelection();
    });
}

bool TMoveStockFrm::CheckCanNext()
{
    // Reads the grid's first line for the mobs and the shared list for the destinations, so
    // ShowSelected must have run after a change of mobs.
    const bool may = !Selected->Cells(0, 1).isEmpty() && glsWizardData.DestPaddockList.Count() > 0;
    // Next is touched only while this page is the current one, because the methods that call this
    // also run while the page is being prepared, when the button belongs to another page.
    if (WizardForm && WizardForm->CurrentForm == this)
        WizardForm->Next->SetEnabled(may);
    return may;
}
