#include "Livestock/Wizard/CommodityFrm2.h"
#include "Livestock/Wizard/LSWizard.h"

#include "Livestock/Lists/lsProduceConfig.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

using ItemPage::AddField;
using ItemPage::Int;
using ItemPage::Num;

TCommodityFrm2::TCommodityFrm2(TComponent* owner)
    : TMultiPanelForm(owner, QStringLiteral("CommodityFrm2"))
{
    SetCaption(QStringLiteral("Record Livestock Production (Commodity Harvest)"));
    ShowsTotalCost = false;
    for (TMenuItem* item : {NewConsumable, AllocateCosts1, ChooseMix, SaveAsMix1, BrowseRenameDeleteMixes1})
        item->SetVisible(false);
    LivestockProduceItems1 = new TMenuItem(this, QStringLiteral("LivestockProduceItems1"), QStringLiteral("Maintain Produce Items..."));
    ToolsMenu->Items()->Insert(0, LivestockProduceItems1);
    LivestockProduceItems1->OnClick = [this](TObject*) {
        PostIfEditing(NewRecs);
        ShowLivestockProduceItemsList(0);
        RefreshProduce();
    };
    TipPanel = new TPanel(DialogBody, QStringLiteral("TipPanel"));
    TipPanel->SetAlign(alTop);
    TipPanel->SetHeight(40);
    TipText = new TLabel(TipPanel, QStringLiteral("TipText"));
    TipText->SetAlign(alClient);
    TipText->SetWordWrap(true);
    TipText->SetCaption(QStringLiteral("Select the produce item, enter the total quantity and the unit price; add another line with the Down Arrow or "
                                       "\"+\"; then press Finish."));
    TotCostHa->SetBounds(340, 10, 294, 16); // clear of the panel's edge
    TotCostHa->SetVisible(true);
    cbProduce = new TwwDBComboBox(pnlGridBack, QStringLiteral("cbProduce"));
    cbProduce->SetMapList(true);
    cbProduce->SetVisible(false);

    NewRecs->SetTableName(QStringLiteral("LSHarvestWork"));
    AddField<TIntegerField>(NewRecs, this, "HarvestID", "Produce");
    auto* yield = AddField<TFloatField>(NewRecs, this, "TotalYield", "Quantity");
    auto* price = AddField<TFloatField>(NewRecs, this, "UnitPrice", "Unit~Price");
    auto* value = AddField<TFloatField>(NewRecs, this, "TotVal", "Total~Value");
    for (const char* hidden : {"ClientID", "UnitID", "MobID", "JobNo", "PdkID", "CurrentMobTally"})
        AddField<TIntegerField>(NewRecs, this, hidden, hidden, false);
    AddField<TFloatField>(NewRecs, this, "Tally", "Tally", false);
    AddField<TStringField>(NewRecs, this, "Comments", "Comments", false)->SetSize(50);
    AddField<TStringField>(NewRecs, this, "URI", "URI", false)->SetSize(16);
    yield->OnGetText = [this](TField* f, QString& text, bool display) {
        if (f->IsNull()) {
            text.clear();
            return;
        }
        if (!display) {
            text = QString::number(f->AsFloat(), 'f', 5);
            return;
        }
        text = FormatFloat(QStringLiteral("#########0.###"), f->AsFloat());
        if (const int unit = Int(NewRecs, "UnitID"); unit > 0)
            text += QLatin1Char(' ') + GetUnitName(unit, 0);
    };
    for (TField* money : {static_cast<TField*>(price), static_cast<TField*>(value)})
        money->OnGetText = [](TField* f, QString& text, bool display) {
            if (f->IsNull())
                text.clear();
            else
                text = display ? Format(QStringLiteral("%m"), {f->AsFloat()}) : QString::number(f->AsFloat(), 'f', 5);
        };
    NewRecs->FieldByName("HarvestID")->OnChange = [this](TField*) { ProduceChanged(); };
    yield->OnChange = [this](TField*) { ValueChanged(); };
    price->OnChange = [this](TField*) { ValueChanged(); };
    NewRecs->OnNewRecord = [this](TDataSet*) {
        NewRecsNewRecord();
        CheckCanFinish();
    };
    NewRecs->BeforePost = [this](TDataSet*) {
        // A line without its item is dropped without a word.
        if (Int(NewRecs, "HarvestID") <= 0) {
            NewRecs->Cancel();
            Abort();
        }
    };
    NewRecs->AfterPost = [this](TDataSet*) {
        ShowTotals();
        if (glsWizardData.EntryState == 2)
            glsWizardData.NumbersChanged = true;
    };
    NewRecs->AfterDelete = [this](TDataSet*) {
        NewRecsAfterDelete();
        if (glsWizardData.EntryState == 2)
            glsWizardData.NumbersChanged = true;
        ShowTotals();
    };
    NewRecs->AfterCancel = [this](TDataSet*) {
        NewRecsAfterCancel();
        CheckCanFinish();
    };
    NewRecs->BeforeScroll = [this](TDataSet*) { CheckCanFinish(); };

    Selections->SetDefaultColumns(false);
    for (const char* f : {"HarvestID", "TotalYield", "UnitPrice", "TotVal"})
        Selections->Columns().Add(QString::fromLatin1(f));
    TColumn* produce = Selections->Columns().Find(QStringLiteral("HarvestID"));
    produce->SetCombo(QStringLiteral("cbProduce"));
    produce->SetMapList(true);
    Selections->OnColEnter = [this](TObject*) { CheckCanFinish(); };
    Selections->OnColExit = [this](TObject*) { CheckCanFinish(); };
    kxWizardPanel1->OnCanChange = [](TObject*, bool& forwards, bool&) { forwards = false; };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = CheckCanFinish(); };
    DoCreate();
}

void TCommodityFrm2::FillProduce()
{
    FProduce.clear();
    cbProduce->Items().Clear();
    const auto q = OpenQuery(QStringLiteral("SELECT HarvestID, Item, UnitID, Price FROM LS_HarvestTypes WHERE ClientID = :ClientID ORDER BY Item"),
                             {{"ClientID", CurrentClientID()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = q->FieldByName(QStringLiteral("HarvestID"))->AsInteger();
        FProduce[id] = {q->FieldByName(QStringLiteral("UnitID"))->AsInteger(), q->FieldByName(QStringLiteral("Price"))->AsFloat()};
        cbProduce->Items().Add(q->FieldByName(QStringLiteral("Item"))->AsString().trimmed() + QLatin1Char('\t') + QString::number(id));
    }
    cbProduce->ApplyList();
}

void TCommodityFrm2::kxWizardPanel1New()
{
    TMultiPanelForm::kxWizardPanel1New();
    FViewOnly = !LivestockEditAllowed;
    try {
        NewRecs->Close();
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LSHarvestWork"));
        NewRecs->Open();
        SyncHeldRows();
        FillProduce();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Error: Cannot initialise Harvest information ... Process Terminated."));
        if (WizardForm)
            WizardForm->CancelClick();
        return;
    }
    if (glsWizardData.IsEdit) {
        try {
            glsWizardData.EntryState = 0;
            FLoading = true;
            const auto loaded = qScopeGuard([this] { FLoading = false; });
            // The job's rows folded back into one line per item and price.
            const auto rows = OpenQuery(QStringLiteral("SELECT HarvestID, SUM(TotalYield) AS TotalYield, UnitPrice, UnitID, SUM(TotVal) AS TotVal FROM "
                                                       "LS_Harvest WHERE (JobNo = :JobNo) AND (ClientID = :ClientID) GROUP BY HarvestID, UnitPrice, UnitID"),
                                        {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
            for (rows->First(); !rows->Eof(); rows->Next()) {
                NewRecs->Append();
                for (const char* f : {"HarvestID", "UnitID"})
                    NewRecs->FieldByName(f)->SetAsInteger(rows->FieldByName(QString::fromLatin1(f))->AsInteger());
                for (const char* f : {"TotalYield", "UnitPrice", "TotVal"})
                    NewRecs->FieldByName(f)->SetAsFloat(rows->FieldByName(QString::fromLatin1(f))->AsFloat());
                NewRecs->Post();
            }
            NewRecs->First();
            SyncHeldRows();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("Error loading Harvest Data ... Process Terminated."));
            if (WizardForm)
                WizardForm->CancelClick();
            return;
        }
        glsWizardData.EntryState = 2;
    }
    Tools->SetEnabled(!FViewOnly);
    DBNavigator1->SetVisible(!FViewOnly);
    for (int i = 0; i < NewRecs->FieldCount(); ++i)
        NewRecs->Fields()[i]->SetReadOnly(FViewOnly);
}

void TCommodityFrm2::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    ShowWizardJobCaption();
    DialogTitle->SetCaption(QStringLiteral("Livestock Produce Details for %1 livestock").arg(glsWizardData.TotalHead) +
                            (FViewOnly ? QStringLiteral("  (View Mode Only)") : QString()));
    ShowTotals();
}

void TCommodityFrm2::ProduceChanged()
{
    if (FLoading || (NewRecs->State() != dsEdit && NewRecs->State() != dsInsert))
        return;
    const auto found = FProduce.find(Int(NewRecs, "HarvestID"));
    if (found == FProduce.end())
        return;
    NewRecs->FieldByName("UnitID")->SetAsInteger(found->second.UnitID);
    NewRecs->FieldByName("UnitPrice")->SetAsFloat(found->second.Price);
    if (glsWizardData.EntryState == 2)
        glsWizardData.NumbersChanged = true;
    CheckCanFinish();
}

void TCommodityFrm2::ValueChanged()
{
    if (FLoading)
        return;
    NewRecs->FieldByName("TotVal")->SetAsFloat(Num(NewRecs, "TotalYield") * Num(NewRecs, "UnitPrice"));
    ShowTotals();
}

double TCommodityFrm2::TotalValue() const
{
    if (!NewRecs->Active() || (NewRecs->IsEmpty() && NewRecs->State() != dsInsert))
        return 0;
    // The saved lines but the current one, and the current one as it stands in the grid.
    double sum = 0;
    const auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT SUM(TotVal) FROM LSHarvestWork"), {}, ooReRaise);
    if (!q->IsEmpty() && !q->Fields().Fields(0)->IsNull())
        sum = q->Fields().Fields(0)->AsFloat();
    if (NewRecs->State() == dsInsert)
        sum += Num(NewRecs, "TotVal");
    else if (NewRecs->State() == dsEdit)
        sum += Num(NewRecs, "TotVal") - NewRecs->FieldByName("TotVal")->OldValue().toDouble();
    return sum;
}

void TCommodityFrm2::ShowTotals()
{
    TotCostHa->SetCaption(Format(QStringLiteral("Total Value: %m"), {TotalValue()}));
    CheckCanFinish();
}

bool TCommodityFrm2::CheckCanFinish()
{
    if (FViewOnly)
        return false;
    const bool may = NewRecs->Active() && (!NewRecs->IsEmpty() || NewRecs->State() == dsInsert) && Int(NewRecs, "HarvestID") > 0 &&
                     Num(NewRecs, "TotalYield") > 0;
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->Next->SetEnabled(false);
        WizardForm->CanFinish = may;
        WizardForm->Commit->SetEnabled(may);
    }
    return may;
}

void TCommodityFrm2::RefreshProduce()
{
    FillProduce();
    NewRecs->First();
    while (!NewRecs->Eof()) {
        if (FProduce.count(Int(NewRecs, "HarvestID")) == 0)
            NewRecs->Delete();
        else
            NewRecs->Next();
    }
    ShowTotals();
}

void TCommodityFrm2::kxWizardPanel1Post()
{
    glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
    if (FViewOnly)
        return;
    PostIfEditing(NewRecs);
    if (NewRecs->IsEmpty() || (glsWizardData.IsEdit && !glsWizardData.NumbersChanged))
        return;
    PostJobPart(
        [this] {
            if (glsWizardData.IsEdit)
                ExecuteSQL(QStringLiteral("DELETE FROM LS_Harvest WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"),
                           {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}});
            const double head = glsWizardData.TotalHead;
            NewRecs->DisableControls();
            const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
            // Each mob (a group's members each) its share of every item's quantity by head.
            for (const TChosenMobRow& mob : ChosenMobRows())
                for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
                    const double yield = head == 0 ? 0.0 : Num(NewRecs, "TotalYield") * mob.Tally / head;
                    ExecuteSQL(QStringLiteral("INSERT INTO LS_Harvest (ClientID, HarvestID, JobNo, [Sequence], MobID, PdkID, TheDate, Tally, CurrentMobTally, "
                                              "TotalYield, UnitPrice, UnitID, TotVal, [Group], SelectByIAR) VALUES (:ClientID, :HarvestID, :JobNo, :Sequence, "
                                              ":MobID, :PdkID, :TheDate, :Tally, :CurrentMobTally, :TotalYield, :UnitPrice, :UnitID, :TotVal, :Group, "
                                              ":SelectByIAR)"),
                               {{"ClientID", CurrentClientID()},
                                {"HarvestID", Int(NewRecs, "HarvestID")},
                                {"JobNo", glsWizardData.JobNo},
                                {"Sequence", glsWizardData.Sequence},
                                {"MobID", mob.MobID},
                                {"PdkID", mob.Entry->PdkID},
                                {"TheDate", glsWizardData.GetTheDate(), ftDateTime},
                                {"Tally", double(mob.Tally)},
                                {"CurrentMobTally", mob.MemberTally},
                                {"TotalYield", yield},
                                {"UnitPrice", Num(NewRecs, "UnitPrice")},
                                {"UnitID", Int(NewRecs, "UnitID")},
                                {"TotVal", yield * Num(NewRecs, "UnitPrice")},
                                {"Group", mob.Entry->Group},
                                {"SelectByIAR", glsWizardData.SelectByIAR}});
                }
        },
        [](const std::exception& e) { ShowError(e, QStringLiteral("Error occurred in %1 PanelPost, please report").arg(glsWizardData.ActivityName)); });
}
