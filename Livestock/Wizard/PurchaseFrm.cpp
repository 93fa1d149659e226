#include "Livestock/Wizard/PurchaseFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/View/NewExistingMobFrm.h"
#include "Livestock/View/SANRecs.h"
#include "Livestock/Wizard/LSWizard.h"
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
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

using ItemPage::AddField;

namespace {

constexpr int KindPurchases = 26;
constexpr int KindTransfersIn = 32;

int RowInt(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

double RowFloat(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

QString RowText(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

TMobObj* RowMob(int autoID)
{
    const int index = glsWizardData.MobList.IndexOf(QString::number(autoID));
    return index >= 0 ? dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(index)) : nullptr;
}

} // namespace

TPurchaseFrm::TPurchaseFrm(TComponent* owner)
    : TMultiPanelForm(owner, QStringLiteral("PurchaseFrm"))
{
    SetCaption(QStringLiteral("Livestock Purchases"));
    ShowsTotalCost = false;
    // The Tools menu of this page: consignees and Clear All.
    NewConsumable->SetCaption(QStringLiteral("Maintain Consignees..."));
    for (TMenuItem* item : {ChooseMix, SaveAsMix1, BrowseRenameDeleteMixes1, AllocateCosts1})
        item->SetVisible(false);

    TipPanel = new TPanel(DialogBody, QStringLiteral("TipPanel"));
    TipPanel->SetAlign(alTop);
    TipPanel->SetHeight(40);
    TipText = new TLabel(TipPanel, QStringLiteral("TipText"));
    TipText->SetAlign(alClient);
    TipText->SetWordWrap(true);

    MobCodeDlg = new TBitBtn(Panel4, QStringLiteral("MobCodeDlg"), QStringLiteral("&Mob..."));
    MobCodeDlg->SetBounds(214, 5, 60, 24);
    MobCodeDlg->SetHint(QStringLiteral("Choose the new or existing mob of the current line"));
    lbMiscCosts = new TLabel(Panel4, QStringLiteral("lbMiscCosts"), QStringLiteral("Misc. &Costs"));
    lbMiscCosts->SetBounds(282, 10, 70, 16);
    eMiscCosts = new TEdit(Panel4, QStringLiteral("eMiscCosts"));
    eMiscCosts->SetBounds(354, 5, 80, 24);
    eMiscCosts->SetText(QStringLiteral("0"));
    lbMiscCosts->SetFocusControl(eMiscCosts);
    btnSAN = new TButton(Panel4, QStringLiteral("btnSAN"), QStringLiteral("&S.A.N. Details"));
    btnSAN->SetBounds(440, 5, 100, 24);
    btnSAN->SetVisible(false);
    btnSAN->OnClick = [this](TObject*) { btnSANClick(); };
    laSANWarning = new TLabel(Panel4, QStringLiteral("laSANWarning"));
    laSANWarning->SetBounds(440, 10, 180, 16);
    laSANWarning->SetVisible(false);
    TotCostHa->SetBounds(440, 10, 190, 16);

    PdkCombo = new TwwDBComboBox(pnlGridBack, QStringLiteral("PdkCombo"));
    PdkCombo->SetMapList(true);
    PdkCombo->SetVisible(false);
    SupplierCombo = new TwwDBComboBox(pnlGridBack, QStringLiteral("SupplierCombo"));
    SupplierCombo->SetMapList(true);
    SupplierCombo->SetVisible(false);
    BreedCombo = new TwwDBComboBox(pnlGridBack, QStringLiteral("BreedCombo"));
    BreedCombo->SetMapList(true);
    BreedCombo->SetVisible(false);

    // The work table and its fields, in the grid's order.
    NewRecs->SetTableName(QStringLiteral("LSMobSelections"));
    AddField<TStringField>(NewRecs, this, "MobCode", "Mob Code")->SetSize(15);
    auto* descr = AddField<TStringField>(NewRecs, this, "Descr", "Description");
    descr->SetSize(50);
    descr->SetFieldKind(fkCalculated);
    descr->SetReadOnly(true);
    AddField<TIntegerField>(NewRecs, this, "BreedID", "Breed", false);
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
    AddField<TIntegerField>(NewRecs, this, "SupplierID", "Purchased from");
    AddField<TStringField>(NewRecs, this, "NationalLivestockNumber", "PIC")->SetSize(50);
    AddField<TStringField>(NewRecs, this, "Comments", "Comments ")->SetSize(50);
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

    Selections->SetDefaultColumns(false);
    for (const char* f : {"MobCode", "Descr", "Tally", "AvgWeight", "PdkID", "CostPerHead", "TotalCost", "SupplierID", "NationalLivestockNumber",
                          "Comments"})
        Selections->Columns().Add(QString::fromLatin1(f));
    Selections->Columns().Find(QStringLiteral("MobCode"))->SetReadOnly(true);
    for (const auto& [field, combo] : {std::pair{"PdkID", "PdkCombo"}, std::pair{"SupplierID", "SupplierCombo"}}) {
        TColumn* column = Selections->Columns().Find(QString::fromLatin1(field));
        column->SetCombo(QString::fromLatin1(combo));
        column->SetMapList(true);
    }

    NewRecs->OnNewRecord = [this](TDataSet*) {
        NewRecsNewRecord();
        const int autoID = NextAutoID();
        NewRecs->FieldByName(QStringLiteral("LineNo"))->SetAsInteger(autoID);
        NewRecs->FieldByName(QStringLiteral("AutoID"))->SetAsInteger(autoID);
        for (const char* f : {"Tally", "IARTally", "CurrentMobTally", "TotalDays", "SANID", "SAID", "CatID"})
            NewRecs->FieldByName(QString::fromLatin1(f))->SetAsInteger(0);
        NewRecs->FieldByName(QStringLiteral("MobID"))->SetAsInteger(-1);
        NewRecs->FieldByName(QStringLiteral("PdkID"))->SetAsInteger(-1);
        NewRecs->FieldByName(QStringLiteral("DressedOrLiveWeight"))->SetAsBoolean(false);
        NewRecs->FieldByName(QStringLiteral("BreedID"))->SetAsInteger(FLastBreedID);
        NewRecs->FieldByName(QStringLiteral("SupplierID"))->SetAsInteger(glsWizardData.SupplierID);
        NewRecs->FieldByName(QStringLiteral("NationalLivestockNumber"))->SetAsString(glsWizardData.NationalLivestockNumber);
        NewRecs->FieldByName(QStringLiteral("AvgWeight"))->SetAsFloat(0);
        NewRecs->FieldByName(QStringLiteral("CostPerHead"))->SetAsFloat(0);
        NewRecs->FieldByName(QStringLiteral("AttributesEntered"))->SetAsBoolean(false);
        SyncRowMob();
        Selections->SetSelectedIndex(0);
        UpdateTotals();
    };
    NewRecs->BeforePost = [this](TDataSet*) {
        // A line without a mob holds nothing: it is dropped without a word.
        if (!IsValidID(RowInt(NewRecs, "MobID"))) {
            NewRecs->Cancel();
            Abort();
        }
    };
    NewRecs->AfterPost = [this](TDataSet*) {
        NewRecsAfterPost();
        if (glsWizardData.EntryState == 2)
            glsWizardData.NumbersChanged = true;
        glsWizardData.SupplierID = RowInt(NewRecs, "SupplierID");
        FLastBreedID = RowInt(NewRecs, "BreedID");
        SyncRowMob();
        UpdateTotals();
    };
    NewRecs->BeforeDelete = [this](TDataSet*) { RemoveRowMob(); };
    NewRecs->BeforeCancel = [this](TDataSet* ds) {
        FCancellingInsert = ds->State() == dsInsert;
        if (FCancellingInsert)
            RemoveRowMob();
    };
    NewRecs->AfterCancel = [this](TDataSet*) {
        NewRecsAfterCancel();
        RebuildMobList();
        UpdateTotals();
    };
    NewRecs->AfterDelete = [this](TDataSet*) {
        NewRecsAfterDelete();
        if (glsWizardData.EntryState == 2)
            glsWizardData.NumbersChanged = true;
        UpdateTotals();
    };
    NewRecs->OnCalcFields = [this](TDataSet*) { NewRecsCalcFields(); };
    for (const char* f : {"Tally", "CostPerHead", "TotalDays"})
        NewRecs->FieldByName(QString::fromLatin1(f))->OnChange = [this](TField*) { NewRecsTallyChange(); };
    NewRecs->FieldByName(QStringLiteral("PdkID"))->OnChange = [this](TField*) { NewRecsPdkIDChange(); };
    NewRecs->FieldByName(QStringLiteral("SupplierID"))->OnChange = [this](TField*) { NewRecsSupplierIDChange(); };
    NewRecs->FieldByName(QStringLiteral("AvgWeight"))->OnChange = [this](TField*) { CheckCanFinish(); };

    MobCodeDlg->OnClick = [this](TObject*) { MobCodeCustomDlg(); };
    Selections->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // Only on the mob code cell itself (a grid without a current cell has none).
        TField* field = Selections->currentIndex().isValid() ? Selections->SelectedField() : nullptr;
        if (key == VK_SPACE && field && field->FieldName() == QLatin1String("MobCode")) {
            key = 0;
            MobCodeCustomDlg();
            return;
        }
        SelectionsKeyDown(key, shift);
    };
    eMiscCosts->OnChange = [this](TObject*) {
        if (glsWizardData.EntryState == 2 && !FLoading)
            glsWizardData.NumbersChanged = true;
        UpdateTotals();
    };
    eMiscCosts->OnExit = [this](TObject*) {
        if (glsWizardData.EntryState == 2 && NewRecs->Active() && NewRecs->State() == dsBrowse && !NewRecs->IsEmpty()) {
            NewRecs->Edit();
            glsWizardData.NumbersChanged = true;
        }
    };
    kxWizardPanel1->OnCanChange = [](TObject*, bool& forwards, bool&) { forwards = false; };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = CheckCanFinish(); };
    kxWizardPanel1->OnCancel = [this](TObject*) { kxWizardPanel1Cancel(); };
    DoCreate();
}

double TPurchaseFrm::MiscCosts() const
{
    bool ok = false;
    const double value = eMiscCosts->Text().trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

int TPurchaseFrm::NextAutoID() const
{
    int next = 1;
    for (int i = 0; i < glsWizardData.MobList.Count(); ++i)
        next = std::max(next, glsWizardData.MobList[i].toInt() + 1);
    if (NewRecs->Active()) {
        const auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT MAX(AutoID) FROM LSMobSelections"), {}, ooReRaise);
        if (!q->IsEmpty() && !q->Fields().Fields(0)->IsNull())
            next = std::max(next, q->Fields().Fields(0)->AsInteger() + 1);
    }
    return next;
}

// --- page events ------------------------------------------------------------------------------------

void TPurchaseFrm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    {
        TCursorGuard busy;
        ClearWizardMobLists();
    }
    AddCheckedField(QStringLiteral("Tally"), ckAboveZero);
}

void TPurchaseFrm::kxWizardPanel1Destroy()
{
    TMultiPanelForm::kxWizardPanel1Destroy();
    ClearWizardMobLists();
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
    ShowContacts(0, false);
    FillPickLists();
}

void TPurchaseFrm::SetupDataEntryLayout()
{
    NewRecs->Close();
    NewRecs->SetIndexFieldNames(QStringLiteral("AutoID"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LSMobSelections"));
    NewRecs->Open();
    SyncHeldRows();
    eMiscCosts->SetText(QStringLiteral("0"));
    if (FRecordKind == 1)
        throw Exception(QStringLiteral("Unable to retrieve record set for Livestock Activity."));
    const bool notices = ProgramFlags.CattleStation;
    const QString noticeName = GetConfigString(clDataset, QStringLiteral("LSShortSAN"), ProgramFlags.KelmCompanyFlag ? QStringLiteral("SAN") : QStringLiteral("SMA"));
    laSANWarning->SetCaption(QStringLiteral("%1 details not yet entered...").arg(noticeName));
    // Both purchases and transfers in carry a notice while notices are in use; the button then sits
    // where the totals were, and the totals and the warning after it.
    btnSAN->SetCaption(QStringLiteral("&%1 Details").arg(noticeName));
    btnSAN->SetVisible(notices);
    TotCostHa->SetLeft(notices ? 546 : 440);
    laSANWarning->SetLeft(notices ? 546 : 440);
    const bool viewOnly = !LivestockEditAllowed;
    DialogTitle->SetCaption(glsWizardData.ActivityName + (viewOnly ? QStringLiteral("  (View Mode Only)") : QString()));
    Tools->SetEnabled(!viewOnly);
    eMiscCosts->SetEnabled(!viewOnly);
    DBNavigator1->SetVisible(!viewOnly);
    const bool locked = glsWizardData.IsEdit && !glsWizardData.CanChange;
    for (TField* f : {NewRecs->FieldByName(QStringLiteral("Tally")), NewRecs->FieldByName(QStringLiteral("PdkID"))})
        f->SetReadOnly(locked || viewOnly);
    MobCodeDlg->SetEnabled(!locked && !viewOnly);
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
    } else {
        tally->SetDisplayLabel(notices ? QStringLiteral("Number~Purchased") : QStringLiteral("Number~Transferred"));
        supplier->SetDisplayLabel(QStringLiteral("Transferred From"));
        TipText->SetCaption(QStringLiteral("Choose each mob transferred in, the number transferred, where they go and what they cost. Mobs "
                                           "without a paddock are found in the \"Yards\"."));
    }
    supplierColumn->SetVisible(!notices);
    Selections->Columns().Find(QStringLiteral("NationalLivestockNumber"))->SetVisible(!notices);
    for (const char* f : {"MobCode", "Descr", "Tally", "PdkID", "CostPerHead", "TotalCost", "SupplierID", "NationalLivestockNumber", "Comments"})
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
}

void TPurchaseFrm::kxWizardPanel1New()
{
    try {
        FRecordKind = GetRecsIDForActivityID(glsWizardData.ActivityID, true);
        if (WizardForm)
            WizardForm->SetCaption(QStringLiteral("%1 for %2").arg(glsWizardData.ActivityName,
                                                                   FormatDateTime(FormatSettings.LongDateFormat, glsWizardData.GetTheDate())));
        TCursorGuard busy;
        SetupDataEntryLayout();
        if (glsWizardData.IsEdit) {
            double misc = 0;
            int head = 0;
            if (!SetupLSEdit(FRecordKind, misc, head)) {
                if (WizardForm)
                    WizardForm->CancelClick();
                return;
            }
            {
                // The loaded costs are the job's own, not a change.
                FLoading = true;
                const auto loaded = qScopeGuard([this] { FLoading = false; });
                eMiscCosts->SetText(FormatFloat(QStringLiteral("0.00"), misc));
            }
            NewRecs->Close();
            NewRecs->Open();
            NewRecs->First();
            SyncHeldRows();
            RebuildMobList();
            glsWizardData.EntryState = 2;
        }
        UpdateTotals();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, NewRecs, QStringLiteral("kxWizardPanel1New"));
    }
}

void TPurchaseFrm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    FPosted = false;
    FCategory.clear();
    if (ProgramFlags.CattleStation && NewRecs->Active() && !NewRecs->IsEmpty())
        FCategory = GetMobListField(RowInt(NewRecs, "MobID"), QStringLiteral("Category"));
    if (WizardForm)
        WizardForm->SetCaption(QStringLiteral("%1 for %2").arg(glsWizardData.ActivityName,
                                                               FormatDateTime(FormatSettings.LongDateFormat, glsWizardData.GetTheDate())));
    // The wizard's mob list follows the lines the page holds.
    RebuildMobList();
    UpdateTotals();
}

void TPurchaseFrm::kxWizardPanel1Exit()
{
    if (NewRecs->State() == dsEdit || NewRecs->State() == dsInsert) {
        if (IsValidID(RowInt(NewRecs, "MobID")))
            NewRecs->Post();
        else
            NewRecs->Cancel();
    }
    if (!WizardForm || !WizardForm->MovingForward) {
        kxWizardPanel1Cancel();
        return;
    }
    if (!CheckCanFinish())
        Abort();
}

// --- the lines --------------------------------------------------------------------------------------

void TPurchaseFrm::MobCodeCustomDlg()
{
    if (!LivestockEditAllowed || !MobCodeDlg->Enabled())
        return;
    if (NewRecs->IsEmpty() && NewRecs->State() != dsInsert)
        NewRecs->Append();
    const QString before = RowText(NewRecs, "MobCode");
    TNewExistingMobOptions options;
    options.Category = FCategory;
    options.ActivityID = glsWizardData.ActivityID;
    options.TheDate = glsWizardData.GetTheDate();
    options.CanChangeCategory = !(ProgramFlags.KelmCompanyFlag && !FCategory.isEmpty());
    TMobObjList mobs;
    if (!SelectNewOrExistingMobs(mobs, options, false))
        return;
    bool first = true;
    for (const auto& mob : mobs) {
        if (!first)
            NewRecs->Append();
        else if (NewRecs->State() == dsBrowse)
            NewRecs->Edit();
        first = false;
        NewRecs->FieldByName(QStringLiteral("MobID"))->SetAsInteger(mob->MobID);
        NewRecs->FieldByName(QStringLiteral("SRMobID"))->SetAsInteger(mob->MobID);
        NewRecs->FieldByName(QStringLiteral("MobCode"))->SetAsString(mob->MobCode);
        NewRecs->FieldByName(QStringLiteral("Group"))->SetAsString(mob->Group);
        NewRecs->FieldByName(QStringLiteral("CatID"))->SetAsInteger(mob->CatID);
        if (ProgramFlags.CattleStation && FCategory.isEmpty())
            FCategory = mob->Category;
        NewRecs->FieldByName(QStringLiteral("CurrentMobTally"))
            ->SetAsInteger(GetTallyBeforeSequence(glsWizardData.Sequence, RowInt(NewRecs, "PdkID"), mob->MobID, glsWizardData.GetTheDate()));
        SyncRowMob();
        if (glsWizardData.IsEdit && before != mob->MobCode)
            if (TMobObj* held = RowMob(RowInt(NewRecs, "AutoID")))
                held->DaysIn = 0;
        NewRecs->Post();
    }
    Selections->Invalidate();
    UpdateTotals();
}

void TPurchaseFrm::SyncRowMob()
{
    if (!NewRecs->Active() || FLoading)
        return;
    const int autoID = RowInt(NewRecs, "AutoID");
    if (autoID <= 0)
        return;
    TMobObj* mob = RowMob(autoID);
    if (!mob) {
        mob = new TMobObj;
        glsWizardData.MobList.AddObject(QString::number(autoID), mob);
    }
    mob->MobCode = RowText(NewRecs, "MobCode");
    mob->MobID = RowInt(NewRecs, "MobID");
    mob->PdkID = RowInt(NewRecs, "PdkID");
    mob->Group = RowText(NewRecs, "Group");
    mob->Tally = std::abs(RowInt(NewRecs, "Tally"));
    mob->ActionTally = mob->Tally;
    mob->IARTally = std::abs(RowInt(NewRecs, "CurrentMobTally"));
    mob->SumPrice = RowFloat(NewRecs, "CostPerHead") * mob->Tally;
    mob->LinkedRecordID = autoID;
    mob->DSE = RowInt(NewRecs, "SupplierID");
}

void TPurchaseFrm::RemoveRowMob()
{
    const int index = glsWizardData.MobList.IndexOf(QString::number(RowInt(NewRecs, "AutoID")));
    if (index >= 0)
        glsWizardData.MobList.Delete(index);
}

void TPurchaseFrm::RebuildMobList()
{
    ClearWizardMobLists();
    if (!NewRecs->Active())
        return;
    if (NewRecs->State() != dsBrowse || NewRecs->IsEmpty())
        return;
    const int current = RowInt(NewRecs, "AutoID");
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next())
        SyncRowMob();
    // Back to the line that was current.
    for (NewRecs->First(); !NewRecs->Eof() && RowInt(NewRecs, "AutoID") != current;)
        NewRecs->Next();
    if (NewRecs->Eof())
        NewRecs->First();
}

void TPurchaseFrm::NewRecsTallyChange()
{
    if (FLoading)
        return;
    TField* tally = NewRecs->FieldByName(QStringLiteral("Tally"));
    if (tally->AsInteger() < 0)
        tally->SetAsInteger(0);
    SyncRowMob();
    UpdateTotals();
}

void TPurchaseFrm::NewRecsPdkIDChange()
{
    if (FLoading)
        return;
    NewRecs->FieldByName(QStringLiteral("CurrentMobTally"))
        ->SetAsInteger(GetTallyBeforeSequence(glsWizardData.Sequence, RowInt(NewRecs, "PdkID"), RowInt(NewRecs, "MobID"), glsWizardData.GetTheDate()));
    SyncRowMob();
}

void TPurchaseFrm::NewRecsSupplierIDChange()
{
    if (FLoading || ProgramFlags.CattleStation)
        return;
    const auto q = OpenQuery(QStringLiteral("SELECT NationalLivestockNumber FROM InvSuppliers WHERE (SupplierID = :SupplierID)"),
                             {{"SupplierID", RowInt(NewRecs, "SupplierID")}}, ooReRaise);
    NewRecs->FieldByName(QStringLiteral("NationalLivestockNumber"))->SetAsString(q->IsEmpty() ? QString() : q->Fields().Fields(0)->AsString());
}

void TPurchaseFrm::NewRecsCalcFields()
{
    NewRecs->FieldByName(QStringLiteral("TotalCost"))->SetAsFloat(RowInt(NewRecs, "Tally") * RowFloat(NewRecs, "CostPerHead"));
    NewRecs->FieldByName(QStringLiteral("Descr"))->SetAsString(RowText(NewRecs, "Group"));
}

void TPurchaseFrm::UpdateTotals()
{
    FTotalHead = 0;
    FTotalValue = 0;
    for (int i = 0; i < glsWizardData.MobList.Count(); ++i)
        if (auto* mob = dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(i)); mob && mob->MobID != -1) {
            FTotalHead += mob->Tally;
            FTotalValue += mob->SumPrice;
        }
    const double average = FTotalHead > 0 ? FTotalValue / FTotalHead : 0.0;
    TotCostHa->SetCaption(QStringLiteral("%1 at %2 ").arg(FTotalHead).arg(Format(QStringLiteral("%m"), {average}) + QStringLiteral(" per Head")));
    TotCostHa->SetVisible(true);
    CheckCanFinish();
}

void TPurchaseFrm::btnSANClick()
{
    if (!NewRecs->Active())
        return;
    // The line being typed is kept first (a line without a mob is dropped, as on every post).
    if (NewRecs->State() != dsBrowse) {
        try {
            NewRecs->Post();
        } catch (const EAbort&) {
        }
    }
    const int type = FRecordKind == KindPurchases ? 1 : 2;
    QString pic;
    if (EditSANRecord(glsWizardData.JobNo, type, glsWizardData.GetTheDate(), pic))
        glsWizardData.NationalLivestockNumber = pic;
    NewRecs->Close();
    NewRecs->Open();
    UpdateTotals();
}

bool TPurchaseFrm::CheckCanFinish()
{
    bool may = FTotalHead > 0;
    if (ProgramFlags.CattleStation) {
        // A new job has no number until its notice is entered: it has no notice either.
        int type = -1;
        const bool exists = glsWizardData.JobNo > 0 && DoesSANExistForJobNo(glsWizardData.JobNo, type);
        laSANWarning->SetVisible(!exists);
        may = may && exists;
    } else {
        laSANWarning->SetVisible(false);
    }
    may = may && LivestockEditAllowed;
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->CanFinish = may;
        WizardForm->Commit->SetEnabled(may);
    }
    return may;
}

// --- Finish -------------------------------------------------------------------------------------------

void TPurchaseFrm::kxWizardPanel1Post()
{
    if (!LivestockEditAllowed)
        return;
    Selections->SetEnabled(false);
    const auto restore = qScopeGuard([this] { Selections->SetEnabled(true); });
    bool unchanged = false;
    // Ignored or not, a failure leaves a job missing a line: the frame rolls the whole job back.
    PostJobPart(
        [&] {
            if (NewRecs->State() == dsEdit || NewRecs->State() == dsInsert)
                NewRecs->Post();
            // An edited job nothing changed is left as it is.
            unchanged = glsWizardData.IsEdit && !glsWizardData.NumbersChanged;
            if (unchanged)
                return;
            if (glsWizardData.IsEdit && glsWizardData.CanChange)
                DeleteLSJobRows(glsWizardData.JobNo, CurrentClientID());
            ExecuteSQL(QStringLiteral("DELETE FROM LS_MobStats WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"),
                       {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}});
            PostRows();
        },
        [this](const std::exception& e) { ShowDatasetError(e, NewRecs, QStringLiteral("Wizard Panel Post")); });
    if (unchanged || FTotalHead > 0) {
        FPosted = true;
        glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
    }
}

void TPurchaseFrm::PostRows()
{
    const QString sanNo = ProgramFlags.CattleStation ? GetSANFieldForJob(CurrentClientID(), QStringLiteral("SAN No"), glsWizardData.JobNo) : QString();
    const int sanID = sanNo.toInt();
    const double misc = MiscCosts();
    const TDateTime date = glsWizardData.GetTheDate();
    const TDateTime time = glsWizardData.GetTheTime();
    bool firstRow = true;
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
        const int mobID = RowInt(NewRecs, "MobID");
        const int tally = RowInt(NewRecs, "Tally");
        if (!IsValidID(mobID) || tally <= 0)
            continue;
        const double share = FTotalHead > 0 ? double(tally) / FTotalHead : 0.0;
        const double miscShare = misc * share;
        const double cost = RowFloat(NewRecs, "CostPerHead");
        const double totVal = cost * tally + miscShare;
        const int pdkID = RowInt(NewRecs, "PdkID");
        const QString group = RowText(NewRecs, "Group");
        TSQLParams p{{"ClientID", CurrentClientID()},
                     {"JobNo", glsWizardData.JobNo},
                     {"Sequence", glsWizardData.Sequence},
                     {"TheDate", date, ftDateTime},
                     {"ActivityID", glsWizardData.ActivityID},
                     {"MobID", mobID},
                     {"PdkID", pdkID},
                     {"Group", group},
                     {"CurrentMobTally", RowInt(NewRecs, "CurrentMobTally")},
                     {"Comments", RowText(NewRecs, "Comments")},
                     {"SANID", ProgramFlags.CattleStation && sanID > 0 ? sanID : RowInt(NewRecs, "SANID")},
                     {"SAID", RowInt(NewRecs, "SAID")},
                     {"LotNumber", RowText(NewRecs, "LotNumber")},
                     {"AvgWeight", RowFloat(NewRecs, "AvgWeight")},
                     {"MinWeight", RowFloat(NewRecs, "MinWeight")},
                     {"MaxWeight", RowFloat(NewRecs, "MaxWeight")},
                     {"BreedID", RowInt(NewRecs, "BreedID")},
                     {"MarketCategoryID", RowInt(NewRecs, "MarketCategoryID")},
                     {"SelectByIAR", glsWizardData.SelectByIAR},
                     {"SupplierID", RowInt(NewRecs, "SupplierID")},
                     {"NationalLivestockNumber", RowText(NewRecs, "NationalLivestockNumber").trimmed().toUpper()},
                     {"CostPerHead", totVal / tally},
                     {"MiscCosts", miscShare},
                     {"TotVal", totVal},
                     {"PriceDetails", RowText(NewRecs, "PriceDetails")},
                     {"Purchases", FRecordKind == KindPurchases ? tally : 0},
                     {"Transfers", FRecordKind == KindTransfersIn ? tally : 0}};
        ExecuteSQL(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], TheDate, ActivityID, MobID, PdkID, [Group], CurrentMobTally, "
                                  "Comments, SANID, SAID, LotNumber, AvgWeight, MinWeight, MaxWeight, BreedID, MarketCategoryID, SelectByIAR, "
                                  "SupplierID, NationalLivestockNumber, CostPerHead, MiscCosts, TotVal, PriceDetails, Purchases, Transfers, "
                                  "SkinsPerHead, PriceKg, Sales, Births, Rations, Deaths, Losses, Strays, Agistments, Corrections, NewMobID) VALUES "
                                  "(:ClientID, :JobNo, :Sequence, :TheDate, :ActivityID, :MobID, :PdkID, :Group, :CurrentMobTally, :Comments, :SANID, "
                                  ":SAID, :LotNumber, :AvgWeight, :MinWeight, :MaxWeight, :BreedID, :MarketCategoryID, :SelectByIAR, :SupplierID, "
                                  ":NationalLivestockNumber, :CostPerHead, :MiscCosts, :TotVal, :PriceDetails, :Purchases, :Transfers, 0, 0, 0, 0, 0, "
                                  "0, 0, 0, 0, 0, 0)"),
                   p);
        if (ProgramFlags.CattleStation && firstRow)
            SetNoticeHerdFrom(glsWizardData.JobNo, glsWizardData.SANID, mobID);
        firstRow = false;
        MoveTheseIn(0, pdkID, mobID, date, time, tally, group, 0, RowFloat(NewRecs, "AvgWeight"), 0, 0, QStringLiteral("N"), 0, 0, 0, glsWizardData.JobNo,
                    glsWizardData.Sequence, false, 0);
    }
}
