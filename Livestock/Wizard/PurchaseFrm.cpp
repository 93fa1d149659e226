/*
 * Runs the wizard page where purchases, transfers in and returns from agistment are entered as a
 * grid of mob lines and then posted as livestock records. FRecordKind, taken from StartJob,
 * decides the captions, the columns, the mob dialog and the posting path. Lines are typed into the
 * work table NewRecs and copied to held mob objects by MobLines::SyncLineMob; UpdateTotals adds
 * those up and hands on to CheckCanFinish, which sets the Next and Finish buttons. Individual
 * animals hang on a line by mob, paddock and AutoID, so a change to these keys has to move or
 * release them. FLoading silences several change handlers while code fills a line.
 */
#include "Livestock/Wizard/PurchaseFrm.h"
#include "Animals/sa_Global.h"
#include "Livestock/Wizard/AgistmentAnimals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/View/NewExistingMobFrm.h"
#include "Livestock/View/SANRecs.h"
#include "Livestock/Wizard/AgistArrivalFrm.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/MobLines.h"
#include "Livestock/Wizard/PurchaseAnimals.h"
#include "Livestock/Wizard/fmSelectAnimalsIAR.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Animals/sa_Global.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

using ItemPage::AddField;

namespace {

// The record kinds this page compares with FRecordKind. Purchases and returns are tested by name
// when the page is laid out, and another kind gets the transfer wording.
constexpr int KindPurchases = 26;
constexpr int KindTransfersIn = 32;
constexpr int KindReturns = 36;
// The animal page of returns with individual animals in use.
constexpr int ReturnAnimalPage = 153;
// The animal page of transfers in.
constexpr int TransferAnimalPage = 158;
// The activity under which PickReturningMob looks up the expenses recorded when a mob left.
constexpr int AgistmentAway = 1172;

// A missing field and a null field both read as 0, so a misspelt name raises no error here.
// Callers treat 0 as "no ID" or "no head" accordingly.
int RowInt(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The same rule for amounts: a missing or null field gives 0.0, which suits the cost and weight
// sums.
double RowFloat(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

} // namespace

// The order of the steps matters: fields are added before columns and handlers look them up by
// name, and the inherited line events are wired before this page wraps or replaces them.
TPurchaseFrm::TPurchaseFrm(TComponent* owner)
    : TMobLinesPage(owner, QStringLiteral("PurchaseFrm"))
{
    SetCaption(QStringLiteral("Livestock Purchases"));

    TipPanel = new TPanel(DialogBody, QStringLiteral("TipPanel"));
    TipPanel->SetAlign(alTop);
    TipPanel->SetHeight(40);
    TipText = new TLabel(TipPanel, QStringLiteral("TipText"));
    TipText->SetAlign(alClient);
    TipText->SetWordWrap(true);

    lbMiscCosts = new TLabel(Panel4, QStringLiteral("lbMiscCosts"), QStringLiteral("Misc. &Costs"));
    lbMiscCosts->SetBounds(282, 10, 70, 16);
    eMiscCosts = new TEdit(Panel4, QStringLiteral("eMiscCosts"));
    eMiscCosts->SetBounds(354, 5, 80, 24);
    eMiscCosts->SetText(QStringLiteral("0"));
    lbMiscCosts->SetFocusControl(eMiscCosts);
    TotCostHa->SetBounds(440, 10, 190, 16);

    btnAnimals = new TBitBtn(TipPanel, QStringLiteral("btnAnimals"), QStringLiteral("&Animals..."));
    btnAnimals->SetAlign(alRight);
    btnAnimals->SetWidth(90);
    btnAnimals->SetHint(QStringLiteral("Choose the individual animals of the current line"));
    btnAnimals->SetVisible(false);
    btnAnimals->OnClick = [this](TObject*) { IARTallyCustomDlg(); };

    PdkCombo = new TwwDBComboBox(pnlGridBack, QStringLiteral("PdkCombo"));
    PdkCombo->SetMapList(true);
    PdkCombo->SetVisible(false);

    // The work table's fields, in the grid's order.
    AddField<TStringField>(NewRecs, this, "MobCode", "Mob Code")->SetSize(15);
    // Calculated, so it holds nothing of its own: NewRecsCalcFields fills it from the Group field.
    auto* descr = AddField<TStringField>(NewRecs, this, "Descr", "Description");
    descr->SetSize(50);
    descr->SetFieldKind(fkCalculated);
    descr->SetReadOnly(true);
    AddField<TIntegerField>(NewRecs, this, "BreedID", "Breed", false);
    // Calculated as well. It shows the station a return comes from and stays blank for the other
    // kinds.
    auto* station = AddField<TStringField>(NewRecs, this, "Supplier", "Station", false);
    station->SetSize(50);
    station->SetFieldKind(fkCalculated);
    station->SetReadOnly(true);
    AddField<TIntegerField>(NewRecs, this, "Tally", "Number~Purchased");
    AddField<TFloatField>(NewRecs, this, "AvgWeight", "Avg. Mob~Weight (kg)")->SetDisplayFormat(QStringLiteral("#,##0.00"));
    AddField<TIntegerField>(NewRecs, this, "PdkID", "Destination~Paddock");
    AddField<TBooleanField>(NewRecs, this, "DressedOrLiveWeight", "Dressed~Weight", false);
    AddField<TCurrencyField>(NewRecs, this, "CostPerHead", "Cost per~Head");
    AddField<TIntegerField>(NewRecs, this, "TotalDays", "Days~Away", false);
    auto* total = AddField<TCurrencyField>(NewRecs, this, "TotalCost", "Total~Cost");
    total->SetFieldKind(fkCalculated);
    total->SetReadOnly(true);
    AddField<TStringField>(NewRecs, this, "PriceDetails", "Price Details", false)->SetSize(50);
    // No supplier chosen (0 or none) shows an empty cell, not the key.
    AddField<TIntegerField>(NewRecs, this, "SupplierID", "Purchased from")->OnGetText = [](TField* f, QString& text, bool) {
        text = f->IsNull() || f->AsInteger() == 0 ? QString() : f->AsString();
    };
    AddField<TStringField>(NewRecs, this, "NationalLivestockNumber", "PIC")->SetSize(50);
    AddField<TStringField>(NewRecs, this, "Comments", "Comments ")->SetSize(50);
    // Working values without a grid column of their own. They carry the keys and counts that the
    // dialogs, the checks and the posting read back from the line.
    for (const char* name : {"ClientID", "MobID", "NewMobID", "SANID", "AutoID", "SAID", "IARTally", "SRMobID", "LineNo", "CatID", "CurrentMobTally",
                             "MarketCategoryID"})
        AddField<TIntegerField>(NewRecs, this, name, name, false);
    for (const char* name : {"MinWeight", "MaxWeight", "IncomePerHead"})
        AddField<TFloatField>(NewRecs, this, name, name, false);
    AddField<TStringField>(NewRecs, this, "Group", "Group", false)->SetSize(50);
    AddField<TStringField>(NewRecs, this, "SubCatID", "SubCatID", false)->SetSize(1);
    AddField<TStringField>(NewRecs, this, "SaleGroup", "SaleGroup", false)->SetSize(1);
    AddField<TStringField>(NewRecs, this, "LotNumber", "LotNumber", false)->SetSize(50);
    AddField<TStringField>(NewRecs, this, "Year", "Year ", false)->SetSize(4);
    AddField<TBooleanField>(NewRecs, this, "AttributesEntered", "Entered", false);

    // Default columns are turned off so that the grid shows just the fields named here, in this
    // order. SetupDataEntryLayout later hides or shows some of them by record kind.
    Selections->SetDefaultColumns(false);
    for (const char* f : {"MobCode", "Descr", "BreedID", "Supplier", "Tally", "AvgWeight", "PdkID", "CostPerHead", "TotalDays", "TotalCost", "SupplierID",
                          "NationalLivestockNumber", "Comments"})
        Selections->Columns().Add(QString::fromLatin1(f));
    // The code cannot be typed, because the mob's ID, group and category have to change along with
    // it. MobCodeCustomDlg and PickReturningMob set them together.
    Selections->Columns().Find(QStringLiteral("MobCode"))->SetReadOnly(true);
    // These cells store IDs; the mapped combos show the matching names, which FillPickLists
    // supplies.
    for (const auto& [field, combo] : {std::pair{"PdkID", "PdkCombo"}, std::pair{"SupplierID", "SupplierCombo"}, std::pair{"BreedID", "BreedCombo"}}) {
        TColumn* column = Selections->Columns().Find(QString::fromLatin1(field));
        column->SetCombo(QString::fromLatin1(combo));
        column->SetMapList(true);
    }

    // Fills a new line with its defaults. The counts become 0 rather than null, and the held mob
    // is synchronised after the fields are set so that it starts with the same values.
    NewRecs->OnNewRecord = [this](TDataSet*) {
        StartNewLine();
        for (const char* f : {"Tally", "IARTally", "CurrentMobTally", "TotalDays", "SANID", "SAID", "CatID"})
            NewRecs->FieldByName(QString::fromLatin1(f))->SetAsInteger(0);
        // -1 stands for "no mob chosen yet" and, for the paddock below, "no paddock chosen".
        // IARTallyCustomDlg refuses to open the picker on such a line.
        NewRecs->FieldByName(QStringLiteral("MobID"))->SetAsInteger(-1);
        NewRecs->FieldByName(QStringLiteral("PdkID"))->SetAsInteger(-1);
        NewRecs->FieldByName(QStringLiteral("DressedOrLiveWeight"))->SetAsBoolean(false);
        // The breed of the line posted last is offered again, as LinePosted remembers it.
        NewRecs->FieldByName(QStringLiteral("BreedID"))->SetAsInteger(FLastBreedID);
        NewRecs->FieldByName(QStringLiteral("SupplierID"))->SetAsInteger(glsWizardData.SupplierID);
        // Has to follow the supplier: setting SupplierID can run NewRecsSupplierIDChange, which
        // overwrites this number with the supplier's own. Set in this order, the wizard's number
        // stands.
        NewRecs->FieldByName(QStringLiteral("NationalLivestockNumber"))->SetAsString(glsWizardData.NationalLivestockNumber);
        NewRecs->FieldByName(QStringLiteral("AvgWeight"))->SetAsFloat(0);
        NewRecs->FieldByName(QStringLiteral("CostPerHead"))->SetAsFloat(0);
        NewRecs->FieldByName(QStringLiteral("AttributesEntered"))->SetAsBoolean(false);
        MobLines::SyncLineMob(NewRecs);
        Selections->SetSelectedIndex(0);
        UpdateTotals();
    };
    WireLineEvents();
    // A line's animals follow it when its mob or paddock changes, and are let go when it is deleted.
    NewRecs->BeforeEdit = [this](TDataSet*) {
        // The keys the line's animals are filed under before the edit. LinePosted compares nothing
        // itself but passes them on as the place to move the animals from.
        FBeforeMobID = RowInt(NewRecs, "MobID");
        FBeforePdkID = RowInt(NewRecs, "PdkID");
    };
    // A new line has no earlier place, and LinePosted moves animals only when the remembered mob
    // is above 0.
    NewRecs->BeforeInsert = [this](TDataSet*) { FBeforeMobID = FBeforePdkID = -1; };
    // The handler already present is kept and called from the new one. Taking it before
    // WireLineEvents has run would miss whatever that call puts here.
    const TDataSetNotifyEvent removeLine = NewRecs->BeforeDelete;
    NewRecs->BeforeDelete = [this, removeLine](TDataSet* ds) {
        // The keys are read while the row still exists; after the delete they would belong to
        // another line.
        if (ChoosesLineAnimals())
            PurchaseAnimals::ReleaseRowAnimals(RowInt(NewRecs, "MobID"), RowInt(NewRecs, "PdkID"), RowInt(NewRecs, "AutoID"));
        if (removeLine)
            removeLine(ds);
    };
    // The space bar on a line's head opens the animal picker while the lines choose their animals.
    const auto gridKeys = Selections->OnKeyDown;
    Selections->OnKeyDown = [this, gridKeys](TObject* sender, Word& key, TShiftState shift) {
        // SelectedField is asked for only when the grid has a current cell, so a key pressed in an
        // empty grid falls through to the inherited handler.
        TField* field = Selections->currentIndex().isValid() ? Selections->SelectedField() : nullptr;
        if (key == VK_SPACE && field && field->FieldName() == QLatin1String("Tally") && ChoosesLineAnimals()) {
            // Clearing the key stops the space from also being typed into the cell.
            key = 0;
            IARTallyCustomDlg();
            return;
        }
        if (gridKeys)
            gridKeys(sender, key, shift);
    };
    NewRecs->OnCalcFields = [this](TDataSet*) { NewRecsCalcFields(); };
    // Head, cost and days share one handler because each of them alters the line's value and so
    // the totals.
    for (const char* f : {"Tally", "CostPerHead", "TotalDays"})
        NewRecs->FieldByName(QString::fromLatin1(f))->OnChange = [this](TField*) { NewRecsTallyChange(); };
    NewRecs->FieldByName(QStringLiteral("PdkID"))->OnChange = [this](TField*) { NewRecsPdkIDChange(); };
    NewRecs->FieldByName(QStringLiteral("SupplierID"))->OnChange = [this](TField*) { NewRecsSupplierIDChange(); };
    // A weight leaves head and cost alone, so only the buttons are looked at again and the totals
    // are not summed anew.
    NewRecs->FieldByName(QStringLiteral("AvgWeight"))->OnChange = [this](TField*) { CheckCanFinish(); };

    eMiscCosts->OnChange = [this](TObject*) {
        // Typing here marks a saved job as changed, but a value put in while FLoading is set does
        // not count as the user's change.
        if (glsWizardData.EntryState == 2 && !FLoading)
            glsWizardData.NumbersChanged = true;
        UpdateTotals();
    };
    eMiscCosts->OnExit = [this](TObject*) {
        // An empty grid or a line already being typed is left alone; otherwise the current line of
        // the job is put into edit when the user leaves the box.
        if (glsWizardData.EntryState == 2 && NewRecs->Active() && NewRecs->State() == dsBrowse && !NewRecs->IsEmpty()) {
            NewRecs->Edit();
            glsWizardData.NumbersChanged = true;
        }
    };
    // A return whose animals are chosen on the page after this one goes on to it rather than finishing.
    kxWizardPanel1->OnCanChange = [this](TObject*, bool& forwards, bool&) {
        forwards = ((ReturnAnimalsFollow() && !AgistmentAnimals::AnimalPageSkipped(ReturnAnimalPage)) || TransferAnimalsFollow()) && CheckCanFinish();
    };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) {
        // CheckCanFinish has to come first, because it sets the skipped flag of the animal page
        // that the second half of the test reads.
        canFinish = CheckCanFinish() && (!ReturnAnimalsFollow() || AgistmentAnimals::AnimalPageSkipped(ReturnAnimalPage));
    };
    // Called last, when the controls, fields and handlers set up above are in place.
    DoCreate();
}

void TPurchaseFrm::LinePosted()
{
    // Runs once a line is stored. For example, a line of mob 12 moved from paddock 3 to paddock 5
    // hands its animals from (12, 3) to (12, 5) under the same AutoID.
    FLastBreedID = RowInt(NewRecs, "BreedID");
    if (ChoosesLineAnimals() && FBeforeMobID > 0)
        PurchaseAnimals::MoveRowAnimals(FBeforeMobID, FBeforePdkID, RowInt(NewRecs, "AutoID"), RowInt(NewRecs, "MobID"), RowInt(NewRecs, "PdkID"));
    // The stored keys become the new starting point, so another post without a fresh edit does not
    // move the animals from an outdated place.
    FBeforeMobID = RowInt(NewRecs, "MobID");
    FBeforePdkID = RowInt(NewRecs, "PdkID");
}

double TPurchaseFrm::MiscCosts() const
{
    bool ok = false;
    const double value = eMiscCosts->Text().trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// --- page events ------------------------------------------------------------------------------------

void TPurchaseFrm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    {
        // Mob lists of an earlier run are emptied before this page adds lines; the busy cursor
        // lasts to the end of the block.
        TCursorGuard busy;
        ClearWizardMobLists();
    }
    // Registers the rule that a line needs at least one head.
    AddCheckedField(QStringLiteral("Tally"), ckAboveZero);
}

void TPurchaseFrm::kxWizardPanel1Destroy()
{
    TMultiPanelForm::kxWizardPanel1Destroy();
    ClearWizardMobLists();
    // The run's animals go with it: a later run starts without them.
    FreeAnimalSelectionLists();
    // Closing the page runs the cancel step too, so notices of an unposted job go however the
    // wizard is left. FPosted keeps those of a job that was posted.
    kxWizardPanel1Cancel();
}

void TPurchaseFrm::kxWizardPanel1Cancel()
{
    // Notices made for a new job that was never posted go with it.
    if (!glsWizardData.IsEdit && !FPosted && glsWizardData.JobNo > 0 && ProgramFlags.CattleStation)
        DeleteSANViaField(0, QStringLiteral("jobno"), glsWizardData.JobNo);
}

void TPurchaseFrm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    // The contacts may have changed in the dialog, so the pick lists are filled again and a new
    // supplier can be chosen at once.
    ShowContacts(0, false);
    FillPickLists();
}

void TPurchaseFrm::SetupDataEntryLayout()
{
    // The work table is closed while its rows are deleted by SQL, so the reopened set does not
    // show lines of an earlier job. Saved lines must therefore be loaded after this method, as
    // kxWizardPanel1New does.
    NewRecs->Close();
    NewRecs->SetIndexFieldNames(QStringLiteral("AutoID"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LSMobSelections"));
    NewRecs->Open();
    SyncHeldRows();
    eMiscCosts->SetText(QStringLiteral("0"));
    // A kind of 1 stops the page here, before any kind-specific layout is applied.
    if (FRecordKind == 1)
        throw Exception(QStringLiteral("Unable to retrieve record set for Livestock Activity."));
    // One flag steers the notice button, the breed column and the supplier and PIC columns, so
    // these switch together.
    const bool notices = ProgramFlags.CattleStation;
    const QString noticeName = GetConfigString(clDataset, QStringLiteral("LSShortSAN"), ProgramFlags.KelmCompanyFlag ? QStringLiteral("SAN") : QStringLiteral("SMA"));
    laSANWarning->SetCaption(QStringLiteral("%1 details not yet entered...").arg(noticeName));
    // Both purchases and transfers in carry a notice while notices are in use; the button then sits
    // where the totals were, and the totals and the warning after it.
    btnSAN->SetCaption(QStringLiteral("&%1 Details").arg(noticeName));
    btnSAN->SetVisible(notices);
    // Design pixels at the running font; the totals keep their right edge.
    const int totalsLeft = ScaleX(this, notices ? 546 : 440);
    // The right edge is read before the label moves. With the constructor's design bounds it is
    // 440 + 190 = 630, so the label is 630 - 546 = 84 wide with notices and 190 wide without.
    // Running the method again gives the same result.
    const int totalsRight = TotCostHa->Left() + TotCostHa->Width();
    // The lower bound of 0 keeps a narrow panel from producing a negative width.
    TotCostHa->SetBounds(totalsLeft, TotCostHa->Top(), std::max(0, totalsRight - totalsLeft), TotCostHa->Height());
    laSANWarning->SetLeft(totalsLeft);
    const bool viewOnly = !LivestockEditAllowed;
    DialogTitle->SetCaption(glsWizardData.ActivityName + (viewOnly ? QStringLiteral("  (View Mode Only)") : QString()));
    Tools->SetEnabled(!viewOnly);
    eMiscCosts->SetEnabled(!viewOnly);
    DBNavigator1->SetVisible(!viewOnly);
    // A saved job that may not change keeps its mobs, head and paddocks, while fields such as cost
    // and comments can still be edited. View mode goes further and closes the whole line.
    const bool locked = glsWizardData.IsEdit && !glsWizardData.CanChange;
    for (TField* f : {NewRecs->FieldByName(QStringLiteral("Tally")), NewRecs->FieldByName(QStringLiteral("PdkID"))})
        f->SetReadOnly(locked || viewOnly);
    MobCodeDlg->SetEnabled(!locked && !viewOnly);
    // Returns do not get this button: their animals are chosen on the page that follows.
    btnAnimals->SetVisible(ChoosesLineAnimals());
    btnAnimals->SetEnabled(!locked && !viewOnly);
    // Makes the line read-only field by field, with AutoID, the key of the line, left out.
    if (viewOnly)
        for (int i = 0; i < NewRecs->FieldCount(); ++i)
            if (NewRecs->Fields()[i]->FieldName() != QLatin1String("AutoID"))
                NewRecs->Fields()[i]->SetReadOnly(true);
    TField* tally = NewRecs->FieldByName(QStringLiteral("Tally"));
    TField* supplier = NewRecs->FieldByName(QStringLiteral("SupplierID"));
    TColumn* supplierColumn = Selections->Columns().Find(QStringLiteral("SupplierID"));
    if (FRecordKind == KindPurchases) {
        tally->SetDisplayLabel(QStringLiteral("Number~Purchased"));
        supplier->SetDisplayLabel(QStringLiteral("Purchased From"));
        TipText->SetCaption(QStringLiteral("Choose each mob bought (Mob... or the space bar in the Mob Code column), the number purchased, where "
                                           "they go and what they cost. Mobs without a paddock are found in the \"Yards\"."));
    } else if (FRecordKind == KindReturns) {
        // No supplier label is set for returns, because their supplier column is hidden and the
        // Supplier column shows the station instead.
        tally->SetDisplayLabel(QStringLiteral("Number~Returned"));
        TipText->SetCaption(QStringLiteral("Choose each mob coming back from agistment (Mob... or the space bar in the Mob Code column), the number "
                                           "returned, where they go, the expenses per head per week and the days away. Mobs without a paddock "
                                           "are found in the \"Yards\"."));
    } else {
        // The branch for transfers in, and for any kind that is neither a purchase nor a return.
        tally->SetDisplayLabel(notices ? QStringLiteral("Number~Purchased") : QStringLiteral("Number~Transferred"));
        supplier->SetDisplayLabel(QStringLiteral("Transferred From"));
        TipText->SetCaption(QStringLiteral("Choose each mob transferred in, the number transferred, where they go and what they cost. Mobs "
                                           "without a paddock are found in the \"Yards\"."));
    }
    const bool returns = FRecordKind == KindReturns;
    NewRecs->FieldByName(QStringLiteral("CostPerHead"))
        ->SetDisplayLabel(returns ? QStringLiteral("Expenses per~Head per Week") : QStringLiteral("Cost per~Head"));
    // Days away are typed only for returns (the field itself stays writable for the new-line defaults).
    Selections->Columns().Find(QStringLiteral("TotalDays"))->SetVisible(returns);
    Selections->Columns().Find(QStringLiteral("TotalDays"))->SetReadOnly(!returns || locked);
    Selections->Columns().Find(QStringLiteral("Supplier"))->SetVisible(returns);
    NewConsumable->SetVisible(!returns);
    // Breeds are kept on the lines while notices are in use.
    MaintainBreeds1->SetVisible(notices);
    Selections->Columns().Find(QStringLiteral("BreedID"))->SetVisible(notices);
    // With notices in use the supplier and the PIC are not asked for on the line. For returns
    // SupplierID holds a station's paddock ID, which would mean nothing in a supplier list.
    supplierColumn->SetVisible(!notices && !returns);
    Selections->Columns().Find(QStringLiteral("NationalLivestockNumber"))->SetVisible(!notices);
    // The titles are copied from the field labels, so this loop has to follow the label changes
    // above. AvgWeight is absent because its label stays the same for all kinds.
    for (const char* f : {"MobCode", "Descr", "BreedID", "Supplier", "Tally", "PdkID", "CostPerHead", "TotalDays", "TotalCost", "SupplierID",
                          "NationalLivestockNumber", "Comments"})
        Selections->Columns().Find(QString::fromLatin1(f))->SetTitle(NewRecs->FieldByName(QString::fromLatin1(f))->DisplayLabel());
    FillPickLists();
}

void TPurchaseFrm::FillPickLists()
{
    if (ProgramFlags.CattleStation && FRecordKind == KindTransfersIn)
        FillLivestockSuppliers(SupplierCombo, skVendor, 0);
    else
        FillLivestockSuppliers(SupplierCombo, skVendor, glsWizardData.IsEdit ? 0 : 1);
    FillLSPaddocks(PdkCombo, -1, -1);
    // Breeds are needed only while the breed column is shown, which depends on the same flag.
    if (ProgramFlags.CattleStation)
        FillBreeds();
}

void TPurchaseFrm::kxWizardPanel1New()
{
    try {
        // The kind has to be known first, since SetupDataEntryLayout reads it. The layout then
        // empties the work table before LoadSavedLines fills it.
        FRecordKind = StartJob();
        TCursorGuard busy;
        SetupDataEntryLayout();
        // The loaded costs (and a return's days away) are the job's own, not a change.
        if (glsWizardData.IsEdit && !LoadSavedLines(FRecordKind, [this](double misc) {
                // The job's miscellaneous costs arrive as one sum and go back into the box;
                // PostRows shares them out over the lines again.
                eMiscCosts->SetText(FormatFloat(QStringLiteral("0.00"), misc));
                // Turns the saved expenses for the whole stay back into days away and a weekly
                // rate, the form in which the grid shows them.
                if (FRecordKind == KindReturns)
                    RestoreReturnDays();
                // The job's animals, each with the line it came in with.
                if (ChoosesLineAnimals())
                    PurchaseAnimals::LoadJobAnimals();
            }))
            return;
        // An edited return's animals, chosen as the job holds them: the animal page has nothing to
        // ask while they make up the head of every line.
        if (glsWizardData.IsEdit && ReturnAnimalsFollow())
            LoadJobAnimalsForEdit(glsWizardData.JobNo);
        // Summed once the lines are in place, which also sets the buttons for an edited job.
        UpdateTotals();
    } catch (const EAbort&) {
        // An abort is a silent stop and is passed on to the caller; other standard exceptions are
        // reported below.
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, NewRecs, QStringLiteral("kxWizardPanel1New"));
    }
}

void TPurchaseFrm::kxWizardPanel1Entry()
{
    // A new job entered afresh starts without animals of an earlier run; lines kept from an earlier visit
    // (back from the first page or the animal page) keep theirs.
    if (WizardForm && WizardForm->MovingForward && !glsWizardData.IsEdit && (!NewRecs->Active() || NewRecs->IsEmpty()))
        FreeAnimalSelectionLists();
    // Worked out afresh on each entry. With no lines left the category is open again, so the next
    // mob picked can set it.
    FCategory.clear();
    // With CattleStation set, the mob on the current line gives the category that the mob dialogs
    // then start from.
    if (ProgramFlags.CattleStation && NewRecs->Active() && !NewRecs->IsEmpty())
        FCategory = GetMobListField(RowInt(NewRecs, "MobID"), QStringLiteral("Category"));
    TMobLinesPage::kxWizardPanel1Entry();
}

// Tests the lines before the page is left and prepares the animals for the page that follows. The
// weight test covers every kind except purchases with KelmCompanyFlag set. A failed test ends in
// Abort, which raises a silent exception, so nothing further down runs.
void TPurchaseFrm::kxWizardPanel1Exit()
{
    // When LeaveLines answers no, neither the tests nor the preparation below takes place.
    if (!LeaveLines())
        return;
    // In the pastoral-firm mode transfers and returns need a weight on every line.
    if (!(FRecordKind == KindPurchases && ProgramFlags.KelmCompanyFlag) && !TestFieldValuesEntered(FRecordKind, NewRecs, QStringLiteral("AvgWeight"), true))
        Abort();
    // A return's notice names the herd the stock come back to.
    if (FRecordKind == KindReturns && ProgramFlags.CattleStation && !ProgramFlags.KelmCompanyFlag
        && GetSANFieldForJob(CurrentClientID(), QStringLiteral("consigneeID"), glsWizardData.JobNo).trimmed().isEmpty()) {
        ShowInfoMessage(glsWizardData.ActivityName, QStringLiteral("Please Note"),
                        QStringLiteral("Please specify a Herd name in the %1 details form before continuing.").arg(ProgramFlags.LSShortSAN));
        Abort();
    }
    // Done after the tests have passed, so the animal page is prepared from lines that are
    // complete.
    if (ReturnAnimalsFollow())
        AgistmentAnimals::PrepareReturnedAnimals();
    if (TransferAnimalsFollow())
        PurchaseAnimals::PrepareTransferredAnimals();
}

// True only for a return whose animal page comes next. A given job has one kind, so this and
// TransferAnimalsFollow cannot both hold.
bool TPurchaseFrm::ReturnAnimalsFollow() const
{
    return FRecordKind == KindReturns && AgistmentAnimals::AnimalPageFollows(ReturnAnimalPage);
}

// Transfers also need individual purchase animals to be in use, a condition that returns do not
// test here.
bool TPurchaseFrm::TransferAnimalsFollow() const
{
    return FRecordKind == KindTransfersIn && PurchaseAnimals::InUse() && AgistmentAnimals::AnimalPageFollows(TransferAnimalPage);
}

// Says whether animals are tied to single lines. It guards the picker, the release and move of
// animals, the tally check and the posting, so all of them apply to the same kinds.
bool TPurchaseFrm::ChoosesLineAnimals() const
{
    return PurchaseAnimals::InUse() && (FRecordKind == KindPurchases || FRecordKind == KindTransfersIn);
}

void TPurchaseFrm::IARTallyCustomDlg()
{
    // The space bar gets here without going through the button, so the button's enabled state is
    // tested again. That keeps a locked job's animals as they are.
    if (!ChoosesLineAnimals() || !LivestockEditAllowed || !btnAnimals->Enabled() || !NewRecs->Active())
        return;
    // A first line still being inserted counts as a line even though the set is empty. A new line
    // carries mob -1, which ends here with the message.
    if ((NewRecs->IsEmpty() && NewRecs->State() != dsInsert) || !IsValidID(RowInt(NewRecs, "MobID")) || RowInt(NewRecs, "MobID") <= 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Please select a mob before choosing animals."));
        return;
    }
    // Posting first stores the line's mob and paddock, and lets LinePosted move animals chosen
    // earlier, before the picker is given the keys.
    if (NewRecs->State() != dsBrowse)
        NewRecs->Post();
    TAnimalPickerFrame frame;
    frame.MobID = RowInt(NewRecs, "MobID");
    frame.PdkID = RowInt(NewRecs, "PdkID");
    frame.LineNo = RowInt(NewRecs, "AutoID");
    frame.NumberEntered = RowInt(NewRecs, "Tally");
    // The mob code starts with its sex letter.
    const QString sex = LsRows::Text(NewRecs, "MobCode").left(1).toUpper();
    frame.SexWord = sex == QLatin1String("M") ? QStringLiteral("Male")
                    : sex == QLatin1String("F") ? QStringLiteral("Female")
                    : sex == QLatin1String("N") ? QStringLiteral("Neuter")
                                                : QString();
    // A negative answer means nothing was accepted and the line stays as it is. Zero is a valid
    // answer and clears the line's animal count.
    const int chosen = SelectOffspringAnimals(frame);
    if (chosen < 0)
        return;
    const PurchaseAnimals::TLineValues sums = PurchaseAnimals::SumSelectedAnimalValues(frame.MobID, frame.PdkID, frame.LineNo);
    NewRecs->Edit();
    NewRecs->FieldByName(QStringLiteral("IARTally"))->SetAsInteger(chosen);
    // The head is raised to the animals chosen but not lowered: 10 head with 12 animals becomes
    // 12, while 10 head with 8 animals stays 10 because the other 2 may be unidentified.
    if (chosen > RowInt(NewRecs, "Tally"))
        NewRecs->FieldByName(QStringLiteral("Tally"))->SetAsInteger(chosen);
    // The average is taken over the animals chosen, not the line's head: 3 animals weighing 960 kg
    // together give 320. Without weights the typed average is kept.
    if (chosen > 0 && sums.Weighed)
        NewRecs->FieldByName(QStringLiteral("AvgWeight"))->SetAsFloat(sums.Weight / chosen);
    // Works the same way for price: 3 animals costing 2400 in all give 800 per head, and without
    // prices the typed cost stays.
    if (chosen > 0 && sums.Priced)
        NewRecs->FieldByName(QStringLiteral("CostPerHead"))->SetAsFloat(sums.Price / chosen);
    NewRecs->Post();
    // Whatever the picker changed is a change of the job.
    if (glsWizardData.EntryState == 2)
        glsWizardData.NumbersChanged = true;
    // Moves one column to the right as if the cell had been filled in, stopping at the last
    // column.
    Selections->SetSelectedIndex(std::min(Selections->SelectedIndex() + 1, Selections->Columns().Count() - 1));
    Selections->Invalidate();
    UpdateTotals();
}

// --- the lines --------------------------------------------------------------------------------------

void TPurchaseFrm::MobCodeCustomDlg()
{
    if (!LivestockEditAllowed || !MobCodeDlg->Enabled())
        return;
    // The dialog's answer needs a line to go into, so an empty grid gets its first one here.
    if (NewRecs->IsEmpty() && NewRecs->State() != dsInsert)
        NewRecs->Append();
    // Kept from before the dialog, to tell later whether the line was given a different mob.
    const QString before = LsRows::Text(NewRecs, "MobCode");
    // Returning mobs come from those away on agistment, so they have a dialog of their own and
    // bring their station, days and expenses with them.
    if (FRecordKind == KindReturns) {
        PickReturningMob(before);
        return;
    }
    TNewExistingMobOptions options;
    options.Category = FCategory;
    options.ActivityID = glsWizardData.ActivityID;
    options.TheDate = glsWizardData.GetTheDate();
    // Once a mob has fixed the category, KelmCompanyFlag holds the job to it.
    options.CanChangeCategory = !(ProgramFlags.KelmCompanyFlag && !FCategory.isEmpty());
    TMobObjList mobs;
    if (!SelectNewOrExistingMobs(mobs, options, false))
        return;
    bool first = true;
    // The first mob picked goes into the current line and each further one into a new line:
    // picking three mobs on one line fills that line and adds two.
    for (const auto& mob : mobs) {
        if (!first)
            NewRecs->Append();
        else if (NewRecs->State() == dsBrowse)
            NewRecs->Edit();
        // A line given another mob holds none of the animals chosen for the old one.
        if (ChoosesLineAnimals() && before != mob->MobCode) {
            // Must come before MobID is set below, because the row still holds the old mob's keys,
            // under which its animals are filed.
            PurchaseAnimals::ReleaseRowAnimals(RowInt(NewRecs, "MobID"), RowInt(NewRecs, "PdkID"), RowInt(NewRecs, "AutoID"));
            // The old head belonged to the old mob, so the number has to be entered again.
            NewRecs->FieldByName(QStringLiteral("Tally"))->SetAsInteger(0);
            NewRecs->FieldByName(QStringLiteral("IARTally"))->SetAsInteger(0);
        }
        first = false;
        NewRecs->FieldByName(QStringLiteral("MobID"))->SetAsInteger(mob->MobID);
        NewRecs->FieldByName(QStringLiteral("SRMobID"))->SetAsInteger(mob->MobID);
        NewRecs->FieldByName(QStringLiteral("MobCode"))->SetAsString(mob->MobCode);
        NewRecs->FieldByName(QStringLiteral("Group"))->SetAsString(mob->Group);
        NewRecs->FieldByName(QStringLiteral("CatID"))->SetAsInteger(mob->CatID);
        // With CattleStation set, the first mob picked fixes the category for the mobs picked
        // after it.
        if (ProgramFlags.CattleStation && FCategory.isEmpty())
            FCategory = mob->Category;
        // The head of this mob in the line's paddock before this job's place in the sequence. It
        // depends on the paddock, so NewRecsPdkIDChange works it out again.
        NewRecs->FieldByName(QStringLiteral("CurrentMobTally"))
            ->SetAsInteger(GetTallyBeforeSequence(glsWizardData.Sequence, RowInt(NewRecs, "PdkID"), mob->MobID, glsWizardData.GetTheDate()));
        // The held mob has to be up to date before LineMob fetches it just below.
        MobLines::SyncLineMob(NewRecs);
        // A different mob in an edited job starts with no days in, instead of keeping the days of
        // the mob it replaces.
        if (glsWizardData.IsEdit && before != mob->MobCode)
            if (TMobObj* held = MobLines::LineMob(RowInt(NewRecs, "AutoID")))
                held->DaysIn = 0;
        // Each line is stored before the next one is appended, so every mob picked passes through
        // the same posting events.
        NewRecs->Post();
    }
    Selections->Invalidate();
    UpdateTotals();
}

void TPurchaseFrm::NewRecsTallyChange()
{
    // PickReturningMob fills the fields one after another, and limits applied halfway would
    // compare new values with old ones.
    if (FLoading)
        return;
    TField* tally = NewRecs->FieldByName(QStringLiteral("Tally"));
    // Setting the field runs this handler again, and that pass finds the value in range and ends.
    // A typed -5 becomes 0; for a return with 40 head at the station, 55 becomes 40.
    if (tally->AsInteger() < 0)
        tally->SetAsInteger(0);
    // No more can come back than the mob has at its station.
    if (FRecordKind == KindReturns && tally->AsInteger() > RowInt(NewRecs, "CurrentMobTally"))
        tally->SetAsInteger(RowInt(NewRecs, "CurrentMobTally"));
    // The totals are added up from the held mobs, not from the grid, so the line is synchronised
    // first.
    MobLines::SyncLineMob(NewRecs);
    UpdateTotals();
}

void TPurchaseFrm::NewRecsPdkIDChange()
{
    // For a return CurrentMobTally holds the head at the station, which limits the number coming
    // back. The destination paddock must not replace it.
    if (FLoading || FRecordKind == KindReturns)
        return;
    NewRecs->FieldByName(QStringLiteral("CurrentMobTally"))
        ->SetAsInteger(GetTallyBeforeSequence(glsWizardData.Sequence, RowInt(NewRecs, "PdkID"), RowInt(NewRecs, "MobID"), glsWizardData.GetTheDate()));
    MobLines::SyncLineMob(NewRecs);
}

void TPurchaseFrm::NewRecsSupplierIDChange()
{
    // With CattleStation set the number is not looked up from the supplier; btnSANClick takes it
    // from the notice.
    if (FLoading || ProgramFlags.CattleStation)
        return;
    const auto q = OpenQuery(QStringLiteral("SELECT NationalLivestockNumber FROM InvSuppliers WHERE (SupplierID = :SupplierID)"),
                             {{"SupplierID", RowInt(NewRecs, "SupplierID")}}, ooReRaise);
    // An unknown supplier, or none, clears the number so that the previous supplier's does not
    // remain.
    NewRecs->FieldByName(QStringLiteral("NationalLivestockNumber"))->SetAsString(q->IsEmpty() ? QString() : q->Fields().Fields(0)->AsString());
}

void TPurchaseFrm::NewRecsCalcFields()
{
    // A return's cost is a weekly rate over the days away: 14.00 a week for 10 days is 14 / 7 * 10
    // = 20 per head.
    const double perHead = FRecordKind == KindReturns ? RowFloat(NewRecs, "CostPerHead") / 7 * RowInt(NewRecs, "TotalDays") : RowFloat(NewRecs, "CostPerHead");
    // Continuing that example, 20 head give 400. The miscellaneous costs are not part of this
    // figure; PostRows adds them.
    NewRecs->FieldByName(QStringLiteral("TotalCost"))->SetAsFloat(RowInt(NewRecs, "Tally") * perHead);
    // Runs whenever a row is calculated, which is why StationName keeps the names it has looked
    // up.
    NewRecs->FieldByName(QStringLiteral("Supplier"))->SetAsString(FRecordKind == KindReturns ? StationName(RowInt(NewRecs, "SupplierID")) : QString());
    NewRecs->FieldByName(QStringLiteral("Descr"))->SetAsString(LsRows::Text(NewRecs, "Group"));
}

// A mob away on agistment, picked in the agisted-mob dialog, comes back: the line takes the mob, its
// station and the head and days it has there, and the expenses per head last recorded when it left.
void TPurchaseFrm::PickReturningMob(const QString& before)
{
    std::unique_ptr<TMobObj> mob;
    if (!SelectAgistedAwayMob(mob, FCategory, glsWizardData.InternalAgistment, glsWizardData.GetTheDate()) || !mob) {
        UpdateTotals();
        return;
    }
    if (ProgramFlags.CattleStation && FCategory.isEmpty())
        FCategory = mob->Category;
    if (NewRecs->State() == dsBrowse)
        NewRecs->Edit();
    // The newest row comes first, by date and then by sequence, and only that one is read. The mob
    // is matched under its old or its new ID, and the date parameter has its time of day cut off.
    const auto expenses = OpenQuery(QStringLiteral("SELECT CostPerHead, MiscCosts, Agistments FROM LS_MobStats WHERE (ActivityID = :Away) AND "
                                                   "(SaleGroup = :Left) AND ((MobID = :MobID) OR (NewMobID = :NewMobID)) AND (TheDate <= :TheDate) "
                                                   "ORDER BY TheDate DESC, [Sequence] DESC"),
                                    {{"Away", AgistmentAway},
                                     {"Left", QStringLiteral("E")},
                                     {"MobID", mob->MobID},
                                     {"NewMobID", mob->MobID},
                                     {"TheDate", std::floor(double(glsWizardData.GetTheDate())), ftDateTime}},
                                    ooReRaise);
    // With no earlier record the expenses start at 0 and can be typed in.
    double cost = 0;
    if (!expenses->IsEmpty()) {
        // The stored head can be negative, so its size is used. A cost of 12 per head with 100 in
        // shared costs over 50 head gives 12 - 100 / 50 = 10.
        const int head = std::abs(expenses->FieldByName(QStringLiteral("Agistments"))->AsInteger());
        // The costs shared on the way out are not weekly expenses.
        cost = expenses->FieldByName(QStringLiteral("CostPerHead"))->AsFloat()
               - (head > 0 ? expenses->FieldByName(QStringLiteral("MiscCosts"))->AsFloat() / head : 0.0);
    }
    // Without this, the tally could be cut to the previous mob's head, and the station ID put into
    // SupplierID could be looked up as a supplier.
    FLoading = true;
    {
        // The guard clears the flag even if setting a field throws; left on, it would switch off
        // the change handlers for the rest of the page's life.
        const auto loaded = qScopeGuard([this] { FLoading = false; });
        NewRecs->FieldByName(QStringLiteral("MobID"))->SetAsInteger(mob->MobID);
        // PostRows reads this as the mob that arrives, so a return line without it would be posted
        // under no mob.
        NewRecs->FieldByName(QStringLiteral("NewMobID"))->SetAsInteger(mob->MobID);
        NewRecs->FieldByName(QStringLiteral("SRMobID"))->SetAsInteger(mob->MobID);
        NewRecs->FieldByName(QStringLiteral("MobCode"))->SetAsString(mob->MobCode);
        NewRecs->FieldByName(QStringLiteral("Group"))->SetAsString(mob->Group);
        NewRecs->FieldByName(QStringLiteral("CatID"))->SetAsInteger(mob->CatID);
        // The place at home is still to be chosen; the paddock the mob stands in now goes into
        // SupplierID as its station.
        NewRecs->FieldByName(QStringLiteral("PdkID"))->SetAsInteger(-1);
        // On return lines SupplierID means a paddock ID. StationName, CheckCanFinish and
        // PostReturnFromStation all read it in that sense.
        NewRecs->FieldByName(QStringLiteral("SupplierID"))->SetAsInteger(mob->PdkID);
        // The name is already at hand, so the station column needs no lookup for this line.
        FStationNames.insert(mob->PdkID, mob->Pdk);
        // Sets the upper limit that NewRecsTallyChange applies later. All the head are offered at
        // first, and the user may lower the number.
        NewRecs->FieldByName(QStringLiteral("CurrentMobTally"))->SetAsInteger(mob->Tally);
        NewRecs->FieldByName(QStringLiteral("Tally"))->SetAsInteger(mob->Tally);
        // Only whole days count: 12.8 becomes 12.
        NewRecs->FieldByName(QStringLiteral("TotalDays"))->SetAsInteger(int(std::trunc(mob->DaysIn)));
        if (!ProgramFlags.KelmCompanyFlag)
            NewRecs->FieldByName(QStringLiteral("AvgWeight"))->SetAsFloat(mob->BodyWgt);
        NewRecs->FieldByName(QStringLiteral("CostPerHead"))->SetAsFloat(cost);
        NewRecs->FieldByName(QStringLiteral("BreedID"))->SetAsInteger(0);
        NewRecs->FieldByName(QStringLiteral("DressedOrLiveWeight"))->SetAsBoolean(false);
    }
    // Done once by hand, because the handlers that normally do it were silenced above.
    MobLines::SyncLineMob(NewRecs);
    if (glsWizardData.IsEdit && before != mob->MobCode)
        if (TMobObj* held = MobLines::LineMob(RowInt(NewRecs, "AutoID")))
            held->DaysIn = 0;
    NewRecs->Post();
    Selections->Invalidate();
    UpdateTotals();
}

QString TPurchaseFrm::StationName(int pdkID)
{
    // 0 means no station, so nothing is looked up or remembered for it.
    if (pdkID == 0)
        return QString();
    auto found = FStationNames.constFind(pdkID);
    if (found == FStationNames.constEnd()) {
        QString farm, paddock;
        // The farm name comes along with the call but is not used; the paddock's name is the one
        // shown.
        GetPaddockAndFarmName(pdkID, farm, paddock);
        found = FStationNames.insert(pdkID, paddock);
    }
    return *found;
}

// The head of the lines returning the mob from the station.
int TPurchaseFrm::SumReturnedFromStation(int mobID, int stationID) const
{
    int head = 0;
    // On the held line mobs of a return, DSE carries the station's ID, so mob and station are
    // matched together. Entries that are not mob objects are passed over.
    for (int i = 0; i < glsWizardData.MobList.Count(); ++i)
        if (auto* mob = dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(i)); mob && mob->MobID == mobID && int(mob->DSE) == stationID)
            head += mob->Tally;
    return head;
}

void TPurchaseFrm::UpdateTotals()
{
    // Fills the shared FTotalHead and FTotalValue. PostRows later divides by this FTotalHead to
    // share the miscellaneous costs, so it has to follow every change of head.
    MobLines::SumLineMobs(FTotalHead, FTotalValue);
    const double average = FTotalHead > 0 ? FTotalValue / FTotalHead : 0.0;
    TotCostHa->SetCaption(QStringLiteral("%1 at %2 ").arg(FTotalHead).arg(Format(QStringLiteral("%m"), {average})
                                                                        + (FRecordKind == KindReturns ? QStringLiteral(" per Head per week")
                                                                                                      : QStringLiteral(" per Head"))));
    // Shown first and then handed to CheckCanFinish, which hides it again while the notice is
    // missing. The other order would leave it in view.
    TotCostHa->SetVisible(true);
    CheckCanFinish();
}

void TPurchaseFrm::btnSANClick()
{
    if (!NewRecs->Active())
        return;
    // The line being typed is kept first (a line without a mob is dropped, as on every post).
    if (NewRecs->State() != dsBrowse) {
        // A line without a mob is dropped by an abort, which must not keep the notice from
        // opening. Other errors still go to the caller.
        try {
            NewRecs->Post();
        } catch (const EAbort&) {
        }
    }
    // With KelmCompanyFlag a return's notice needs at least one mob line; the check follows the
    // post, so a dropped line no longer counts.
    if (FRecordKind == KindReturns && ProgramFlags.KelmCompanyFlag && NewRecs->IsEmpty()) {
        ShowInfoMessage(glsWizardData.ActivityName, QStringLiteral("Please Note"),
                        QStringLiteral("\nPlease select at least one %1 before proceeding.\n").arg(QStringLiteral("Mob")));
        return;
    }
    // The notice's type follows the record kind: 1 for a purchase, 6 for a return and 2 for a
    // transfer.
    const int type = FRecordKind == KindPurchases ? 1 : FRecordKind == KindReturns ? 6 : 2;
    QString pic;
    // The PIC is taken over only when the dialog reports success, and new lines then start with
    // it.
    if (EditSANRecord(glsWizardData.JobNo, type, glsWizardData.GetTheDate(), pic))
        glsWizardData.NationalLivestockNumber = pic;
    // Reopening reads the lines afresh after the notice dialog, and the totals are then summed
    // again.
    NewRecs->Close();
    NewRecs->Open();
    UpdateTotals();
}

// Does more than answer: it shows or hides the totals, records whether the animal page is skipped
// and sets the wizard's buttons. The handlers above call it for these effects as well as for the
// result.
bool TPurchaseFrm::CheckCanFinish()
{
    // The warning of a missing notice takes the totals' place until the notice is entered.
    const bool notice = NoticeInPlace(ProgramFlags.CattleStation);
    TotCostHa->SetVisible(notice);
    // For a return the head limit is then tested over the lines together: with 100 head at the
    // station, lines of 60 and 50 add up to 110 and stop the wizard. The mob tested is that of the
    // current line.
    bool may = notice && FTotalHead > 0;
    // Two lines may not together bring back more of a mob than it has at its station.
    if (FRecordKind == KindReturns && NewRecs->Active() && !NewRecs->IsEmpty() && RowInt(NewRecs, "AutoID") > 0)
        may = may && RowInt(NewRecs, "CurrentMobTally") >= SumReturnedFromStation(RowInt(NewRecs, "MobID"), RowInt(NewRecs, "SupplierID"));
    // In view mode the page can be read but never finished.
    may = may && LivestockEditAllowed;
    // No line may hold more animals than head.
    if (may && ChoosesLineAnimals() && NewRecs->Active() && !NewRecs->IsEmpty())
        may = PurchaseAnimals::CheckAnimalTallies(RowInt(NewRecs, "AutoID"), RowInt(NewRecs, "Tally"), RowInt(NewRecs, "IARTally"));
    // The animal page of a return is passed over when the animals chosen for every returning mob already
    // make up its head; the return then finishes here.
    bool skip = false;
    if (ReturnAnimalsFollow()) {
        // Skipping requires that the lines are valid, so a faulty line cannot make the animal page
        // disappear.
        skip = may && (!WizardHasIndividualMobs() || WizardIndividualCountsMatch());
        // Stored outside this page's own state, since the can-change and can-finish handlers and
        // the posting step ask for it later.
        AgistmentAnimals::SetAnimalPageSkipped(ReturnAnimalPage, skip);
    }
    // Finish is offered here unless a return still has animals to choose on the next page.
    ShowFinish(may && (!ReturnAnimalsFollow() || skip));
    // The totals can be refreshed while another page is in front, and Next then belongs to that
    // page.
    if ((ReturnAnimalsFollow() || TransferAnimalsFollow()) && WizardForm && WizardForm->CurrentForm == this)
        WizardForm->Next->SetEnabled(may && !skip);
    // Says only that the lines are in order; whether to finish or go on is for the caller to
    // decide from the skipped flag.
    return may;
}

// --- Finish -------------------------------------------------------------------------------------------

void TPurchaseFrm::kxWizardPanel1Post()
{
    // A failure leaves a job missing a line: the frame rolls the whole job back.
    PostLines(glsWizardData.CanChange, FTotalHead, QStringLiteral("Wizard Panel Post"), [this] {
        // Comes before the animals, whose records join on to the mob rows written here.
        PostRows();
        // Passed over and never shown, the animal page cannot write the returned animals: they are
        // written here, in the same job.
        if (ReturnAnimalsFollow() && AgistmentAnimals::AnimalPageSkipped(ReturnAnimalPage) && !AgistmentAnimals::AnimalPageShown(ReturnAnimalPage))
            AgistmentAnimals::PostChosenAnimals(AgistmentAnimals::ReturnMode);
    });
}

void TPurchaseFrm::PostRows()
{
    const QString sanNo = ProgramFlags.CattleStation ? GetSANFieldForJob(CurrentClientID(), QStringLiteral("SAN No"), glsWizardData.JobNo) : QString();
    // An empty or non-numeric notice number becomes 0.
    const int sanID = sanNo.toInt();
    const double misc = MiscCosts();
    const TDateTime date = glsWizardData.GetTheDate();
    const TDateTime time = glsWizardData.GetTheTime();
    bool firstRow = true;
    bool firstReturn = true;
    for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
        const int mobID = RowInt(NewRecs, "MobID");
        const int tally = RowInt(NewRecs, "Tally");
        // Lines without a mob or without head write nothing and do not count as the first row.
        if (!IsValidID(mobID) || tally <= 0)
            continue;
        // Miscellaneous costs are shared by head: 300 over 60 head gives a line of 20 head 100. At
        // 50 per head that line's total is 20 * 50 + 100 = 1100.
        const double share = FTotalHead > 0 ? double(tally) / FTotalHead : 0.0;
        const double miscShare = misc * share;
        const double cost = RowFloat(NewRecs, "CostPerHead");
        const bool returns = FRecordKind == KindReturns;
        // Returns cost per head per week over the days away.
        const double totVal = (returns ? tally * (cost / 7) * RowInt(NewRecs, "TotalDays") : cost * tally) + miscShare;
        const int pdkID = RowInt(NewRecs, "PdkID");
        // The mob that arrives: for a return the line's mob, under its nickname.
        const int arriving = returns ? RowInt(NewRecs, "NewMobID") : mobID;
        const QString group = returns ? GetMobNickName(arriving) : LsRows::Text(NewRecs, "Group");
        // Starts from the values common to a line's record; the settings that follow add to or
        // replace them before the row is inserted.
        TSQLParams row = MobLines::LineStatsValues(NewRecs, arriving, pdkID, group, ProgramFlags.CattleStation ? sanID : 0);
        MobLines::SetStatsValue(row, "SAID", RowInt(NewRecs, "SAID"));
        MobLines::SetStatsValue(row, "LotNumber", LsRows::Text(NewRecs, "LotNumber"));
        MobLines::SetStatsValue(row, "NationalLivestockNumber", LsRows::Text(NewRecs, "NationalLivestockNumber").trimmed().toUpper());
        // The stored cost per head includes the shared costs, 1100 / 20 = 55 in the example above.
        // PickReturningMob takes such a share off again when it reads an agistment's expenses.
        MobLines::SetStatsValue(row, "CostPerHead", totVal / tally);
        MobLines::SetStatsValue(row, "MiscCosts", miscShare);
        MobLines::SetStatsValue(row, "TotVal", totVal);
        // Of these three head counts only the one for the job's kind is filled; the others are
        // written as 0.
        MobLines::SetStatsValue(row, "Purchases", FRecordKind == KindPurchases ? tally : 0);
        MobLines::SetStatsValue(row, "Transfers", FRecordKind == KindTransfersIn ? tally : 0);
        MobLines::SetStatsValue(row, "Agistments", returns ? tally : 0);
        MobLines::SetStatsValue(row, "SaleGroup", returns ? Variant(QStringLiteral("E")) : Variant(), ftString);
        MobLines::SetStatsValue(row, "NewMobID", returns ? mobID : 0);
        MobLines::InsertMobStatsRow(row);
        // The notice has one herd, so the first line that is posted names it.
        if (firstRow)
            MobLines::SetNoticeHerd(QStringLiteral("HerdIDFrom"), mobID);
        firstRow = false;
        if (returns) {
            // Handles both sides of the movement, so the loop goes on without reaching the plain
            // move in below.
            PostReturnFromStation(mobID, arriving, tally, group, date, time, firstReturn);
            firstReturn = false;
            continue;
        }
        // Purchased and transferred stock come from no paddock of the farm, hence the 0 as the
        // place they leave.
        MoveTheseIn(0, pdkID, mobID, date, time, tally, group, 0, RowFloat(NewRecs, "AvgWeight"), 0, 0, QStringLiteral("N"), 0, 0, 0, glsWizardData.JobNo,
                    glsWizardData.Sequence, false, 0);
    }
    // The animals that came with the lines, after the mob rows and in the same transaction.
    if (ChoosesLineAnimals())
        PurchaseAnimals::PostRowAnimals(FRecordKind);
}

// The head of a return leave the station: the notice's herd to, the station's row and the move from the
// station into the line's paddock.
void TPurchaseFrm::PostReturnFromStation(int mobID, int arriving, int tally, const QString& nickname, TDateTime date, TDateTime time, bool first)
{
    // A station may be held under a negative key, while the records want the positive paddock ID.
    const int station = std::abs(RowInt(NewRecs, "SupplierID"));
    const int pdkID = RowInt(NewRecs, "PdkID");
    // As with the herd they come from, only the first returning line sets the herd they go to.
    if (first)
        MobLines::SetNoticeHerd(QStringLiteral("HerdIDTo"), arriving, QStringLiteral("ConsigneeID"));
    TSQLParams row = MobLines::LineStatsValues(NewRecs, mobID, station, LsRows::Text(NewRecs, "Group"), 0);
    MobLines::SetStatsValue(row, "SANID", 0);
    MobLines::SetStatsValue(row, "NewMobID", mobID);
    MobLines::SetStatsValue(row, "SaleGroup", QStringLiteral("I"));
    // Negative, because the head leave the station: 20 returned are written as -20 here and as 20
    // on the arriving row.
    MobLines::SetStatsValue(row, "Agistments", -tally);
    // The costs already stand on the arriving row and would otherwise be counted twice.
    for (const char* none : {"CostPerHead", "MiscCosts", "MiscIncome", "TotVal"})
        MobLines::SetStatsValue(row, none, 0);
    MobLines::InsertMobStatsRow(row);
    // The same number leaves the station and enters the line's paddock just below, so the two
    // calls must stay a pair with equal tallies.
    MoveTheseOutCurrentJob(station, pdkID, mobID, date, time, nickname, tally, 0, false, false, glsWizardData.SelectByIAR);
    MoveTheseIn(station, pdkID, arriving, date, time, tally, nickname, 0, RowFloat(NewRecs, "AvgWeight"), 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, true, 0);
}

// A saved return holds its expenses per head over the whole stay: the days away come back from when
// the mob reached its station, and the weekly expenses from both.
void TPurchaseFrm::RestoreReturnDays()
{
    // Reads and updates the work table by SQL rather than through NewRecs, so no change handlers
    // run for these lines.
    const auto lines = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT AutoID, MobID, SupplierID, CostPerHead FROM LSMobSelections"), {}, ooReRaise);
    // The saved costs were worked out up to the job's original date, so that date is used when
    // there is one, even if the user has since picked another.
    const TDateTime date = std::floor(double(glsWizardData.GetOriginalDate() > 0 ? glsWizardData.GetOriginalDate() : glsWizardData.GetTheDate()));
    for (lines->First(); !lines->Eof(); lines->Next()) {
        // The job's own movements are left out, and the latest arrival on or before the date marks
        // the start of the stay.
        const auto arrived = OpenQuery(QStringLiteral("SELECT MAX(TheDate) FROM LS_StkdPdks WHERE (MobID = :MobID) AND (PdkID = :PdkID) AND "
                                                      "(JobNo <> :JobNo) AND (TheDate <= :TheDate)"),
                                       {{"MobID", RowInt(lines.get(), "MobID")},
                                        {"PdkID", std::abs(RowInt(lines.get(), "SupplierID"))},
                                        {"JobNo", glsWizardData.JobNo},
                                        {"TheDate", date, ftDateTime}},
                                       ooReRaise);
        // Without a recorded arrival the stay cannot be measured, and the line keeps its days and
        // cost as loaded.
        if (arrived->IsEmpty() || arrived->Fields().Fields(0)->IsNull())
            continue;
        // Both dates lose their time of day, so arriving on the 1st and leaving on the 15th is 14
        // days.
        const int days = int(date - std::floor(arrived->Fields().Fields(0)->AsFloat()));
        // Also keeps the division below from meeting zero when the mob came and went on the same
        // day.
        if (days <= 0)
            continue;
        // Reverses the sum in NewRecsCalcFields: 20 per head over 10 days gives 20 * 7 / 10 = 14 a
        // week, which the grid turns into 20 again.
        ExecuteWorkSQL(QStringLiteral("UPDATE LSMobSelections SET TotalDays = :Days, CostPerHead = :Cost WHERE AutoID = :AutoID"),
                       {{"Days", days}, {"Cost", RowFloat(lines.get(), "CostPerHead") * 7 / days}, {"AutoID", RowInt(lines.get(), "AutoID")}});
    }
}
