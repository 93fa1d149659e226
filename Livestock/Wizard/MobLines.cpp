/*
 * Keeps the wizard's list of mobs in step with the lines a page holds, and gives the pages that
 * edit such lines their common behaviour. Each entry of glsWizardData.MobList is keyed by the text
 * of its line's AutoID, so a line is found again however the grid moves. The dataset events of
 * NewRecs carry each post, cancel and delete into that list, and the totals follow from there.
 * Entering the page or loading a saved job rebuilds the list from the lines. Posting clears the
 * job's rows in LS_MobStats and lets the caller's function write them anew.
 */
#include "Livestock/Wizard/MobLines.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Lists/lsProduceConfig.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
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

using ItemPage::Int;
using ItemPage::Num;

namespace MobLines {

// Null when no entry has this AutoID, and also when the entry's object is not a TMobObj.
TMobObj* LineMob(int autoID)
{
    const int index = glsWizardData.MobList.IndexOf(QString::number(autoID));
    return index >= 0 ? dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(index)) : nullptr;
}

// Updates the line's entry in place, or adds one on its first post, so posting the same line twice
// leaves a single entry.
void SyncLineMob(TDataSet* lines)
{
    if (!lines->Active())
        return;
    const int autoID = Int(lines, "AutoID");
    // Without a positive AutoID there is no key to file the mob under.
    if (autoID <= 0)
        return;
    TMobObj* mob = LineMob(autoID);
    if (!mob) {
        mob = new TMobObj;
        glsWizardData.MobList.AddObject(QString::number(autoID), mob);
    }
    mob->MobCode = lines->FieldByName(QStringLiteral("MobCode"))->AsString();
    mob->MobID = Int(lines, "MobID");
    mob->PdkID = Int(lines, "PdkID");
    mob->Group = lines->FieldByName(QStringLiteral("Group"))->AsString();
    // The list holds head counts without sign: a line of -25 is kept as 25. At 12.50 a head
    // SumPrice below becomes 312.50, so it must be worked out after Tally.
    mob->Tally = std::abs(Int(lines, "Tally"));
    mob->ActionTally = mob->Tally;
    mob->IARTally = std::abs(Int(lines, "CurrentMobTally"));
    mob->SumPrice = Num(lines, "CostPerHead") * mob->Tally;
    mob->LinkedRecordID = autoID;
    // The supplier (for returns the station) groups the lines of one source.
    mob->DSE = Int(lines, "SupplierID");
}

// Reads the AutoID of the current record, so it has to run while the line is still there, before
// the delete or cancel takes it away.
void RemoveLineMob(TDataSet* lines)
{
    const int index = glsWizardData.MobList.IndexOf(QString::number(Int(lines, "AutoID")));
    if (index >= 0)
        glsWizardData.MobList.Delete(index);
}

// The lists are cleared before the state is checked: a closed or empty dataset, or one with an
// edit under way, leaves them empty.
void RebuildLineMobs(TDataSet* lines)
{
    ClearWizardMobLists();
    if (!lines->Active() || lines->State() != dsBrowse || lines->IsEmpty())
        return;
    // The walk below ends past the last line, so the current one is remembered by its AutoID.
    const int current = Int(lines, "AutoID");
    lines->DisableControls();
    const auto enable = qScopeGuard([lines] { lines->EnableControls(); });
    for (lines->First(); !lines->Eof(); lines->Next())
        SyncLineMob(lines);
    // Back to the line that was current.
    for (lines->First(); !lines->Eof() && Int(lines, "AutoID") != current;)
        lines->Next();
    // The remembered line was not met again; the first line becomes current instead of staying at
    // the end.
    if (lines->Eof())
        lines->First();
}

// The values common to a line's row in LS_MobStats. Mob, paddock and group come from the caller
// and not from the line, so one line can serve rows for different mobs. A sanID above 0 wins over
// the line's own: 7 against a line's 3 gives 7, while 0 gives 3.
TSQLParams LineStatsValues(TDataSet* line, int mobID, int pdkID, const QString& group, int sanID)
{
    // A field the line does not hold reads as empty.
    const auto field = [line](const char* name) { return line->FindField(QString::fromLatin1(name)); };
    const auto text = [&](const char* name) { TField* f = field(name); return f ? f->AsString() : QString(); };
    // This and the next lambda hide the file's Int and Num within this function. They ignore the
    // dataset argument and read through FindField, so a missing or null field gives 0 where
    // FieldByName would raise.
    const auto Int = [&](TDataSet*, const char* name) { TField* f = field(name); return f && !f->IsNull() ? f->AsInteger() : 0; };
    const auto Num = [&](TDataSet*, const char* name) { TField* f = field(name); return f && !f->IsNull() ? f->AsFloat() : 0.0; };
    const auto flag = [&](const char* name) { TField* f = field(name); return f && !f->IsNull() && f->AsBoolean(); };
    return {{"ClientID", CurrentClientID()},
            {"JobNo", glsWizardData.JobNo},
            {"Sequence", glsWizardData.Sequence},
            {"TheDate", glsWizardData.GetTheDate(), ftDateTime},
            {"ActivityID", glsWizardData.ActivityID},
            {"MobID", mobID},
            {"PdkID", pdkID},
            {"Group", group},
            {"CurrentMobTally", Int(line, "CurrentMobTally")},
            {"Comments", text("Comments")},
            {"SANID", sanID > 0 ? sanID : Int(line, "SANID")},
            {"AvgWeight", Num(line, "AvgWeight")},
            {"MinWeight", Num(line, "MinWeight")},
            {"MaxWeight", Num(line, "MaxWeight")},
            {"BreedID", Int(line, "BreedID")},
            {"MarketCategoryID", Int(line, "MarketCategoryID")},
            {"SelectByIAR", glsWizardData.SelectByIAR, ftBoolean},
            {"SupplierID", Int(line, "SupplierID")},
            {"PriceDetails", text("PriceDetails")},
            {"DressedOrLiveWeight", flag("DressedOrLiveWeight"), ftBoolean}};
}

// Replaces the value of that name or appends it. Names must stay unique, because InsertMobStatsRow
// makes one column of each entry and an INSERT may not name a column twice.
void SetStatsValue(TSQLParams& values, const char* name, const Variant& value, TFieldType type)
{
    for (TSQLParam& p : values)
        if (p.Name == QLatin1String(name)) {
            p.Value = value;
            p.Type = type;
            return;
        }
    values.push_back({name, value, type});
}

// Takes its values by copy, so the zeros added here do not reach the caller's list.
void InsertMobStatsRow(TSQLParams values)
{
    // A count the caller did not give is stored as 0 and not as null. With Purchases given as 40,
    // the 40 stays and the other names missing from the values get 0.
    for (const char* zero : {"SkinsPerHead", "PriceKg", "Sales", "Births", "Rations", "Deaths", "Losses", "Strays", "Purchases", "Transfers", "Agistments",
                             "Corrections"})
        if (std::none_of(values.begin(), values.end(), [zero](const TSQLParam& p) { return p.Name == QLatin1String(zero); }))
            values.push_back({zero, 0});
    QStringList columns, names;
    for (const TSQLParam& p : values) {
        // The brackets are needed for names such as Group, which is a reserved word in SQL. MobID
        // gives the column [MobID] and the parameter :MobID.
        columns << QLatin1Char('[') + p.Name + QLatin1Char(']');
        names << QLatin1Char(':') + p.Name;
    }
    ExecuteSQL(QStringLiteral("INSERT INTO LS_MobStats (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))), values);
}

void SetNoticeHerd(const QString& field, int mobID, const QString& reusedAlso)
{
    // The leading :: reaches the global function, which this one of the same name would otherwise
    // hide.
    if (ProgramFlags.CattleStation)
        ::SetNoticeHerd(glsWizardData.JobNo, glsWizardData.SANID, field, mobID, reusedAlso);
}

// One above the highest number found in either the list or the table: list keys 1, 2 and 5 with a
// table maximum of 7 give 8. With neither holding a line the result is 1. The number of a deleted
// last line can come up again.
int NextAutoID(TDataSet* lines)
{
    int next = 1;
    for (int i = 0; i < glsWizardData.MobList.Count(); ++i)
        next = std::max(next, glsWizardData.MobList[i].toInt() + 1);
    if (lines->Active()) {
        const auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT MAX(AutoID) FROM LSMobSelections"), {}, ooReRaise);
        // MAX over an empty table still returns one row, holding null, so the row count alone is
        // not enough.
        if (!q->IsEmpty() && !q->Fields().Fields(0)->IsNull())
            next = std::max(next, q->Fields().Fields(0)->AsInteger() + 1);
    }
    return next;
}

// Both results are set afresh, not added to. Entries with MobID -1 are left out. Lines of 25 head
// for 312.50 and 10 head for 100 give 35 and 412.50.
void SumLineMobs(int& head, double& value)
{
    head = 0;
    value = 0;
    for (int i = 0; i < glsWizardData.MobList.Count(); ++i)
        if (auto* mob = dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(i)); mob && mob->MobID != -1) {
            head += mob->Tally;
            value += mob->SumPrice;
        }
}

} // namespace MobLines

// --- the page base ------------------------------------------------------------------------------------

TMobLinesPage::TMobLinesPage(TComponent* owner, const QString& name)
    : TMultiPanelForm(owner, name)
{
    ShowsTotalCost = false;
    // The Tools menu of these pages: consignees and Clear All.
    NewConsumable->SetCaption(QStringLiteral("Maintain Consignees..."));
    MaintainBreeds1 = new TMenuItem(this, QStringLiteral("MaintainBreeds1"), QStringLiteral("Maintain Breeds..."));
    ToolsMenu->Items()->Insert(ToolsMenu->Items()->IndexOf(NewConsumable) + 1, MaintainBreeds1);
    MaintainBreeds1->SetVisible(false);
    MaintainBreeds1->OnClick = [this](TObject*) { MaintainBreedsClick(); };
    for (TMenuItem* item : {ChooseMix, SaveAsMix1, BrowseRenameDeleteMixes1, AllocateCosts1})
        item->SetVisible(false);
    MobCodeDlg = new TBitBtn(Panel4, QStringLiteral("MobCodeDlg"), QStringLiteral("&Mob..."));
    MobCodeDlg->SetBounds(214, 5, 60, 24);
    MobCodeDlg->SetHint(QStringLiteral("Choose the new or existing mob of the current line"));
    MobCodeDlg->OnClick = [this](TObject*) { MobCodeCustomDlg(); };
    btnSAN = new TButton(Panel4, QStringLiteral("btnSAN"), QStringLiteral("&S.A.N. Details"));
    btnSAN->SetBounds(440, 5, 100, 24);
    btnSAN->SetVisible(false);
    btnSAN->OnClick = [this](TObject*) { btnSANClick(); };
    laSANWarning = new TLabel(Panel4, QStringLiteral("laSANWarning"));
    laSANWarning->SetBounds(440, 10, 180, 16);
    laSANWarning->SetVisible(false);
    SupplierCombo = new TwwDBComboBox(pnlGridBack, QStringLiteral("SupplierCombo"));
    SupplierCombo->SetMapList(true);
    SupplierCombo->SetVisible(false);
    BreedCombo = new TwwDBComboBox(pnlGridBack, QStringLiteral("BreedCombo"));
    BreedCombo->SetMapList(true);
    BreedCombo->SetVisible(false);
    // The same table NextAutoID asks for its highest number.
    NewRecs->SetTableName(QStringLiteral("LSMobSelections"));
    Selections->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        // Only on the mob code cell itself (a grid without a current cell has none).
        TField* field = Selections->currentIndex().isValid() ? Selections->SelectedField() : nullptr;
        if (key == VK_SPACE && field && field->FieldName() == QLatin1String("MobCode")) {
            // Clearing the key keeps the space from being typed into the cell as well.
            key = 0;
            MobCodeCustomDlg();
            return;
        }
        SelectionsKeyDown(key, shift);
    };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = CheckCanFinish(); };
    kxWizardPanel1->OnCancel = [this](TObject*) { kxWizardPanel1Cancel(); };
}

// Ties the dataset's events to the mob list. What needs the line's AutoID runs before a delete or
// cancel; what needs the outcome runs after it.
void TMobLinesPage::WireLineEvents()
{
    NewRecs->BeforePost = [this](TDataSet*) {
        // A line without a mob holds nothing: it is dropped without a word.
        if (!IsValidID(ItemPage::Int(NewRecs, "MobID"))) {
            // Cancel fires the cancel events below, which bring the list back in step. Abort then
            // raises the silent exception that stops the post; without it the post would carry on
            // with a line already dropped.
            NewRecs->Cancel();
            Abort();
        }
    };
    NewRecs->AfterPost = [this](TDataSet*) {
        NewRecsAfterPost();
        if (glsWizardData.EntryState == 2)
            glsWizardData.NumbersChanged = true;
        glsWizardData.SupplierID = ItemPage::Int(NewRecs, "SupplierID");
        // LinePosted comes before the sync, so that values it changes in the line reach the mob
        // list, and the totals come last.
        LinePosted();
        MobLines::SyncLineMob(NewRecs);
        UpdateTotals();
    };
    NewRecs->BeforeDelete = [this](TDataSet*) { MobLines::RemoveLineMob(NewRecs); };
    NewRecs->BeforeCancel = [this](TDataSet* ds) {
        // The state is read here because after the cancel the dataset no longer tells whether a
        // new line or an edit was given up. Only a new line loses its entry.
        FCancellingInsert = ds->State() == dsInsert;
        if (FCancellingInsert)
            MobLines::RemoveLineMob(NewRecs);
    };
    NewRecs->AfterCancel = [this](TDataSet*) {
        NewRecsAfterCancel();
        // Brings the entries back to the values the dataset holds once the edit is undone.
        MobLines::RebuildLineMobs(NewRecs);
        UpdateTotals();
    };
    NewRecs->AfterDelete = [this](TDataSet*) {
        NewRecsAfterDelete();
        if (glsWizardData.EntryState == 2)
            glsWizardData.NumbersChanged = true;
        UpdateTotals();
    };
}

// LineNo and AutoID start out as the same number, which is also returned to the caller.
int TMobLinesPage::StartNewLine()
{
    NewRecsNewRecord();
    const int autoID = MobLines::NextAutoID(NewRecs);
    NewRecs->FieldByName(QStringLiteral("LineNo"))->SetAsInteger(autoID);
    NewRecs->FieldByName(QStringLiteral("AutoID"))->SetAsInteger(autoID);
    return autoID;
}

void TMobLinesPage::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    FPosted = false;
    ShowWizardJobCaption();
    // The wizard's mob list follows the lines the page holds.
    MobLines::RebuildLineMobs(NewRecs);
    UpdateTotals();
}

int TMobLinesPage::StartJob()
{
    ShowWizardJobCaption();
    return GetRecsIDForActivityID(glsWizardData.ActivityID, true);
}

// Returns false, after cancelling the wizard, when the saved job could not be set up. The optional
// callback gets the job's miscellaneous costs and runs with FLoading set, before the lines are
// read again.
bool TMobLinesPage::LoadSavedLines(int kind, const std::function<void(double miscCosts)>& loaded)
{
    double misc = 0;
    int head = 0;
    if (!SetupLSEdit(kind, misc, head)) {
        if (WizardForm)
            WizardForm->CancelClick();
        return false;
    }
    {
        FLoading = true;
        const auto done = qScopeGuard([this] { FLoading = false; });
        if (loaded)
            loaded(misc);
        NewRecs->Close();
        NewRecs->Open();
        NewRecs->First();
        SyncHeldRows();
    }
    MobLines::RebuildLineMobs(NewRecs);
    // Set once loading is through: in state 2 a posted or deleted line marks the job's numbers as
    // changed.
    glsWizardData.EntryState = 2;
    return true;
}

// True only when the wizard moves forward with the page complete. Any other way out cancels the
// page and gives false, while moving forward from an incomplete page raises Abort, so the caller
// does not go on to post.
bool TMobLinesPage::LeaveLines()
{
    KeepCurrentLine();
    if (!WizardForm || !WizardForm->MovingForward) {
        kxWizardPanel1Cancel();
        return false;
    }
    if (!CheckCanFinish())
        Abort();
    return true;
}

void TMobLinesPage::KeepCurrentLine()
{
    if (NewRecs->State() == dsEdit || NewRecs->State() == dsInsert) {
        // The mob is tested here although BeforePost tests it too: there a line without one ends
        // in Abort, which would also break off whatever the caller was doing.
        if (IsValidID(ItemPage::Int(NewRecs, "MobID")))
            NewRecs->Post();
        else
            NewRecs->Cancel();
    }
}

// The combo shows the breed's name and stands for its BreedID.
void TMobLinesPage::FillBreeds()
{
    FillObjectFromSQLMapped(BreedCombo, QStringLiteral("SELECT Breed, BreedID FROM QV_Breeds ORDER BY Breed"), QStringLiteral("Breed"), QStringLiteral("BreedID"),
                            true);
}

void TMobLinesPage::MaintainBreedsClick()
{
    try {
        KeepCurrentLine();
        // Reopening the dataset loses the current line, so its AutoID is kept to find it again; 0
        // means there was none.
        const int line = NewRecs->Active() && !NewRecs->IsEmpty() ? ItemPage::Int(NewRecs, "AutoID") : 0;
        ShowLivestockProduceItemsList(TlsProduceConfig::ltBreeds);
        {
            FLoading = true;
            const auto done = qScopeGuard([this] { FLoading = false; });
            NewRecs->Close();
            NewRecs->Open();
            if (line > 0)
                NewRecs->Locate(QStringLiteral("AutoID"), line, {});
            SyncHeldRows();
        }
        MobLines::RebuildLineMobs(NewRecs);
        FillBreeds();
        UpdateTotals();
    } catch (const EAbort&) {
        // A silent abort is passed on and not shown as an error.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Maintain Breeds"));
    }
}

// True when no notice is needed or the job has one. The warning shows exactly when one is needed
// and absent.
bool TMobLinesPage::NoticeInPlace(bool required)
{
    if (!required) {
        laSANWarning->SetVisible(false);
        return true;
    }
    // A new job has no number until its notice is entered: it has no notice either.
    int type = -1;
    const bool exists = glsWizardData.JobNo > 0 && DoesSANExistForJobNo(glsWizardData.JobNo, type);
    laSANWarning->SetVisible(!exists);
    return exists;
}

void TMobLinesPage::ShowFinish(bool may)
{
    // Only the page now showing may switch the finish button, since the wizard's pages share it.
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->CanFinish = may;
        WizardForm->Commit->SetEnabled(may);
    }
}

// Writes the page's lines as the job's rows through the caller's rows function. Without the right
// to edit it returns at once and FPosted stays as it was.
void TMobLinesPage::PostLines(bool removeSaved, int totalHead, const QString& place, const std::function<void()>& rows)
{
    if (!LivestockEditAllowed)
        return;
    Selections->SetEnabled(false);
    const auto restore = qScopeGuard([this] { Selections->SetEnabled(true); });
    bool unchanged = false;
    PostJobPart(
        [&] {
            if (NewRecs->State() == dsEdit || NewRecs->State() == dsInsert)
                NewRecs->Post();
            // An edited job nothing changed is left as it is.
            unchanged = glsWizardData.IsEdit && !glsWizardData.NumbersChanged;
            if (unchanged)
                return;
            if (glsWizardData.IsEdit && removeSaved)
                DeleteLSJobRows(glsWizardData.JobNo, CurrentClientID());
            // The job's earlier rows go first, or posting it again would leave them beside the new
            // ones.
            ExecuteSQL(QStringLiteral("DELETE FROM LS_MobStats WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)"),
                       {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}});
            NewRecs->DisableControls();
            const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
            rows();
        },
        [&](const std::exception& e) { ShowDatasetError(e, NewRecs, place); });
    // An unchanged job counts as posted though nothing was written; otherwise there must be at
    // least one head. PostedCount is raised to 1 from 0, while a 3 stays 3.
    if (unchanged || totalHead > 0) {
        FPosted = true;
        glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
    }
}
