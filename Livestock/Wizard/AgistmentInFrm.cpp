/*
 * Runs the wizard page on which agisted-in mobs are entered, one grid line per mob, and writes
 * them as mob statistics and movements into the yards. kxWizardPanel1New starts the job, empties
 * and lays out the work table, then loads saved lines when a job is edited. Each change to a line
 * goes through MobLines::SyncLineMob to a held mob object, and UpdateTotals sums those objects and
 * lets CheckCanFinish decide whether Finish is shown. On Finish, PostLines calls back to PostRows,
 * which writes the rows. The CattleStation and KelmCompanyFlag settings decide which columns, pick
 * lists and notices apply.
 */
#include "Livestock/Wizard/AgistmentInFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/View/NewExistingMobFrm.h"
#include "Livestock/View/SANRecs.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/MobLines.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsLivestock.h"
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

using ItemPage::AddField;
using ItemPage::Int;
using ItemPage::Num;

namespace {

// The paddock ID that stands for the yards, where each arriving mob is put.
constexpr int Yards = -1;

QString LineText(TDataSet* ds, const char* field)
{
    return ds->FieldByName(QString::fromLatin1(field))->AsString();
}

// The notice kinds: agistment in carries one only in the pastoral-firm mode.
bool KindCarriesNotice()
{
    return ProgramFlags.CattleStation && ProgramFlags.KelmCompanyFlag;
}

} // namespace

TAgistmentInFrm::TAgistmentInFrm(TComponent* owner)
    : TMobLinesPage(owner, QStringLiteral("AgistmentInFrm"))
{
    SetCaption(QStringLiteral("Agistment In"));
    btnSAN->SetLeft(282);
    laSANWarning->SetLeft(390);
    TotCostHa->SetBounds(280, 10, 354, 16); // right of the mob button, clear of the panel's edge

    AddField<TStringField>(NewRecs, this, "MobCode", "Mob Code")->SetSize(15);
    auto* descr = AddField<TStringField>(NewRecs, this, "Descr", "Description");
    descr->SetSize(50);
    // Calculated fields are not stored; OnCalcFields below fills Descr and TotalCost from the
    // other fields of the line.
    descr->SetFieldKind(fkCalculated);
    descr->SetReadOnly(true);
    AddField<TIntegerField>(NewRecs, this, "BreedID", "Breed", false);
    AddField<TIntegerField>(NewRecs, this, "Tally", "Number~Agisted In");
    AddField<TFloatField>(NewRecs, this, "AvgWeight", "Avg. Mob~Weight (kg)", false)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    AddField<TBooleanField>(NewRecs, this, "DressedOrLiveWeight", "Dressed~Weight", false);
    AddField<TCurrencyField>(NewRecs, this, "CostPerHead", "Income per~Head per Week");
    auto* total = AddField<TCurrencyField>(NewRecs, this, "TotalCost", "Total Income~per Week");
    total->SetFieldKind(fkCalculated);
    total->SetReadOnly(true);
    AddField<TStringField>(NewRecs, this, "PriceDetails", "Price Details", false)->SetSize(50);
    AddField<TIntegerField>(NewRecs, this, "SupplierID", "Agisted From");
    AddField<TStringField>(NewRecs, this, "Comments", "Comments")->SetSize(50);
    AddField<TIntegerField>(NewRecs, this, "MarketCategoryID", "Market~Category", false);
    // These fields get no grid column: they carry keys and working values that the page's code
    // reads or sets.
    for (const char* name : {"ClientID", "MobID", "SANID", "CurrentMobTally", "PdkID", "AutoID", "LineNo"})
        AddField<TIntegerField>(NewRecs, this, name, name, false);
    for (const char* name : {"MinWeight", "MaxWeight"})
        AddField<TFloatField>(NewRecs, this, name, name, false);
    AddField<TStringField>(NewRecs, this, "Group", "Group", false)->SetSize(50);
    AddField<TStringField>(NewRecs, this, "Year", "Year", false)->SetSize(4);

    // The grid shows just the columns added here; SetupLayout later hides some of them according
    // to the program flags.
    Selections->SetDefaultColumns(false);
    for (const char* f : {"MobCode", "Descr", "BreedID", "Tally", "AvgWeight", "DressedOrLiveWeight", "CostPerHead", "TotalCost", "PriceDetails",
                          "SupplierID", "Comments"})
        Selections->Columns().Add(QString::fromLatin1(f));
    // The mob code cannot be typed, because MobCodeCustomDlg has to set the mob ID, group and
    // current tally along with it.
    Selections->Columns().Find(QStringLiteral("MobCode"))->SetReadOnly(true);
    // Both fields hold IDs, so their columns work through a combo with a mapped list instead of
    // free typing.
    for (const auto& [field, combo] : {std::pair{"SupplierID", "SupplierCombo"}, std::pair{"BreedID", "BreedCombo"}}) {
        TColumn* column = Selections->Columns().Find(QString::fromLatin1(field));
        column->SetCombo(QString::fromLatin1(combo));
        column->SetMapList(true);
    }

    NewRecs->OnNewRecord = [this](TDataSet*) {
        StartNewLine();
        for (const char* f : {"Tally", "CurrentMobTally", "SANID", "BreedID", "MarketCategoryID"})
            NewRecs->FieldByName(QString::fromLatin1(f))->SetAsInteger(0);
        NewRecs->FieldByName(QStringLiteral("CostPerHead"))->SetAsFloat(0);
        NewRecs->FieldByName(QStringLiteral("AvgWeight"))->SetAsFloat(0);
        // -1 marks a line whose mob has not been chosen: CheckCanFinish withholds Finish while
        // such a line is current, and PostRows passes over it.
        NewRecs->FieldByName(QStringLiteral("MobID"))->SetAsInteger(-1);
        NewRecs->FieldByName(QStringLiteral("PdkID"))->SetAsInteger(Yards);
        NewRecs->FieldByName(QStringLiteral("DressedOrLiveWeight"))->SetAsBoolean(false);
        if (glsWizardData.SupplierID > 0)
            NewRecs->FieldByName(QStringLiteral("SupplierID"))->SetAsInteger(glsWizardData.SupplierID);
        // The sync comes before UpdateTotals because the totals are summed from the held mob
        // objects, not from the dataset.
        MobLines::SyncLineMob(NewRecs);
        Selections->SetSelectedIndex(0);
        UpdateTotals();
    };
    WireLineEvents();
    NewRecs->OnCalcFields = [this](TDataSet*) {
        // Head times weekly income per head: 120 head at 1.50 give 180.00 a week.
        NewRecs->FieldByName(QStringLiteral("TotalCost"))->SetAsFloat(Int(NewRecs, "Tally") * Num(NewRecs, "CostPerHead"));
        NewRecs->FieldByName(QStringLiteral("Descr"))->SetAsString(LineText(NewRecs, "Group"));
    };
    // A change to either field alters the line's income, so both lead to the same handler.
    for (const char* f : {"Tally", "CostPerHead"})
        NewRecs->FieldByName(QString::fromLatin1(f))->OnChange = [this](TField*) { TallyChange(); };

    DoCreate();
}

// --- page events ------------------------------------------------------------------------------------

void TAgistmentInFrm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    TCursorGuard busy;
    ClearWizardMobLists();
}

void TAgistmentInFrm::kxWizardPanel1Destroy()
{
    TMultiPanelForm::kxWizardPanel1Destroy();
    ClearWizardMobLists();
    // Destroying the page also runs the cancel clean-up; FPosted keeps the notices of a job that
    // was posted.
    kxWizardPanel1Cancel();
}

void TAgistmentInFrm::kxWizardPanel1Cancel()
{
    // Notices made for a new job that was never posted go with it.
    if (!glsWizardData.IsEdit && !FPosted && glsWizardData.JobNo > 0 && KindCarriesNotice())
        DeleteSANViaField(0, QStringLiteral("jobno"), glsWizardData.JobNo);
}

void TAgistmentInFrm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    // The owners of agisted stock are customers in the Orvane mode.
    ShowContacts(ProgramFlags.OrvaneCompanyFlag ? 2 : 0, false);
    // The pick lists are filled again so that contacts changed in the dialog show up in them.
    FillPickLists();
}

void TAgistmentInFrm::FillPickLists()
{
    // The list filled matches the column SetupLayout shows: breeds where notices are used,
    // suppliers otherwise.
    if (ProgramFlags.CattleStation)
        FillBreeds();
    else
        FillLivestockSuppliers(SupplierCombo, skClient, glsWizardData.IsEdit ? 0 : 1);
}

void TAgistmentInFrm::SetupLayout()
{
    // The dataset is closed while its index is set and the work table emptied, then opened on no
    // rows. Saved lines therefore have to be loaded after this routine.
    NewRecs->Close();
    NewRecs->SetIndexFieldNames(QStringLiteral("AutoID"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LSMobSelections"));
    NewRecs->Open();
    SyncHeldRows();
    ClearWizardMobLists();
    FillPickLists();
    const bool notices = ProgramFlags.CattleStation;
    const QString noticeName = ProgramFlags.LSShortSAN;
    MaintainBreeds1->SetVisible(notices);
    NewConsumable->SetVisible(!notices);
    btnSAN->SetCaption(QStringLiteral("&%1 Details").arg(noticeName));
    // The button needs both flags, as KindCarriesNotice does, while the breed and weight columns
    // below need CattleStation alone.
    btnSAN->SetVisible(KindCarriesNotice());
    laSANWarning->SetCaption(QStringLiteral("%1 details not yet entered...").arg(noticeName));
    for (const char* f : {"BreedID", "AvgWeight", "DressedOrLiveWeight", "PriceDetails"}) {
        NewRecs->FieldByName(QString::fromLatin1(f))->SetVisible(notices);
        Selections->Columns().Find(QString::fromLatin1(f))->SetVisible(notices);
    }
    Selections->Columns().Find(QStringLiteral("SupplierID"))->SetVisible(!notices);
    const bool viewOnly = !LivestockEditAllowed;
    DialogTitle->SetCaption(glsWizardData.ActivityName + (viewOnly ? QStringLiteral("  (View Mode Only)") : QString()));
    Tools->SetEnabled(!viewOnly);
    DBNavigator1->SetVisible(!viewOnly);
    Selections->SetEnabled(!viewOnly);
    // An edited job that may not change keeps its mobs and head fixed, yet its other fields stay
    // open unless the page is view only.
    const bool locked = glsWizardData.IsEdit && !glsWizardData.CanChange;
    NewRecs->FieldByName(QStringLiteral("Tally"))->SetReadOnly(locked || viewOnly);
    MobCodeDlg->SetEnabled(!locked && !viewOnly);
    if (viewOnly)
        for (int i = 0; i < NewRecs->FieldCount(); ++i)
            if (NewRecs->Fields()[i]->FieldName() != QLatin1String("AutoID"))
                NewRecs->Fields()[i]->SetReadOnly(true);
    // Titles are taken from the field labels, so a caption is changed at its AddField call, not in
    // the grid.
    for (int i = 0; i < Selections->Columns().Count(); ++i) {
        TColumn* column = Selections->Columns()[i];
        column->SetTitle(NewRecs->FieldByName(column->FieldName())->DisplayLabel());
    }
}

void TAgistmentInFrm::kxWizardPanel1New()
{
    try {
        // A result of 1 means the job's record set could not be had; any other kind is kept for
        // loading the lines and for the weight test on leaving.
        FRecordKind = StartJob();
        if (FRecordKind == 1)
            throw Exception(QStringLiteral("Unable to retrieve record set for Livestock Activity."));
        TCursorGuard busy;
        SetupLayout();
        // When the saved lines cannot be loaded the page stops here, without working out totals. A
        // new job has none to load and goes straight on.
        if (glsWizardData.IsEdit && !LoadSavedLines(FRecordKind, nullptr))
            return;
        UpdateTotals();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, NewRecs, QStringLiteral("Set Data Entry Form Layout"));
    }
}

void TAgistmentInFrm::kxWizardPanel1Exit()
{
    // The weight test below runs only if the lines themselves let the user leave. Its Abort raises
    // the silent EAbort, which breaks off the exit.
    if (!LeaveLines())
        return;
    // In the pastoral-firm mode every line needs its weight.
    if (!TestFieldValuesEntered(FRecordKind, NewRecs, QStringLiteral("AvgWeight"), true))
        Abort();
}

// --- the lines --------------------------------------------------------------------------------------

void TAgistmentInFrm::MobCodeCustomDlg()
{
    if (!LivestockEditAllowed || !MobCodeDlg->Enabled())
        return;
    // With no line in the grid there is nothing to put the mob in, so one is appended before the
    // dialog opens. It stays even if the user then cancels.
    if (NewRecs->IsEmpty() && NewRecs->State() != dsInsert)
        NewRecs->Append();
    // Kept to tell, after the choice, whether the line really changed mob.
    const QString before = LineText(NewRecs, "MobCode");
    TNewExistingMobOptions options;
    options.ActivityID = glsWizardData.ActivityID;
    options.TheDate = glsWizardData.GetTheDate();
    std::unique_ptr<TMobObj> mob;
    if (SelectNewOrExistingMob(options, mob) && mob) {
        // Fields can be set only in an edit or insert state, so a browsing dataset is switched to
        // edit first.
        if (NewRecs->State() == dsBrowse)
            NewRecs->Edit();
        NewRecs->FieldByName(QStringLiteral("MobID"))->SetAsInteger(mob->MobID);
        NewRecs->FieldByName(QStringLiteral("MobCode"))->SetAsString(mob->MobCode);
        NewRecs->FieldByName(QStringLiteral("Group"))->SetAsString(mob->Group);
        // The head of this mob already in the yards before this job's place in the day's sequence.
        NewRecs->FieldByName(QStringLiteral("CurrentMobTally"))
            ->SetAsInteger(GetTallyBeforeSequence(glsWizardData.Sequence, Yards, mob->MobID, glsWizardData.GetTheDate()));
        // The held object must carry the new mob before LineMob looks it up by AutoID below.
        MobLines::SyncLineMob(NewRecs);
        // The days in belonged to the mob that was replaced, so they start again at 0; choosing
        // the same mob code again keeps them.
        if (glsWizardData.IsEdit && before != mob->MobCode)
            if (TMobObj* held = MobLines::LineMob(Int(NewRecs, "AutoID")))
                held->DaysIn = 0;
        Selections->Invalidate();
    }
    UpdateTotals();
}

void TAgistmentInFrm::TallyChange()
{
    // While saved lines are loading, each field set would otherwise sync and total a half-filled
    // line.
    if (FLoading)
        return;
    TField* tally = NewRecs->FieldByName(QStringLiteral("Tally"));
    // Setting 0 raises OnChange again and so re-enters this method; the nested call finds 0, not a
    // negative, and the recursion ends there.
    if (tally->AsInteger() < 0)
        tally->SetAsInteger(0);
    MobLines::SyncLineMob(NewRecs);
    UpdateTotals();
}

void TAgistmentInFrm::UpdateTotals()
{
    MobLines::SumLineMobs(FTotalHead, FTotalIncome);
    // The average is weighted by head: 375.00 a week over 150 head gives 2.50. With no head it is
    // 0, which avoids dividing by zero.
    const double average = FTotalHead > 0 ? FTotalIncome / FTotalHead : 0.0;
    TotCostHa->SetCaption(QStringLiteral("Total Agistments In: %1 head at %2 per head per week (Avg.) ")
                              .arg(FTotalHead)
                              .arg(Format(QStringLiteral("%m"), {average})));
    TotCostHa->SetVisible(true);
    // Finish depends on FTotalHead, so it is checked again after each new total.
    CheckCanFinish();
}

bool TAgistmentInFrm::CheckCanFinish()
{
    bool may = NoticeInPlace(KindCarriesNotice()) && FTotalHead > 0;
    // The current line must name its mob and its head.
    const bool lineReady = NewRecs->Active() && !NewRecs->IsEmpty() && Int(NewRecs, "MobID") >= 1 && Int(NewRecs, "Tally") >= 1;
    // Only the current line is tested for mob and head; other unfinished lines do not hold Finish
    // back, and PostRows skips them.
    may = may && LivestockEditAllowed && lineReady;
    ShowFinish(may);
    return may;
}

void TAgistmentInFrm::btnSANClick()
{
    if (!NewRecs->Active())
        return;
    // A line still being edited is posted before the notice opens. An EAbort from that post is
    // swallowed, so the notice can still be opened, while other exceptions go on to the caller.
    if (NewRecs->State() != dsBrowse) {
        try {
            NewRecs->Post();
        } catch (const EAbort&) {
        }
    }
    EditSANForJob(glsWizardData.JobNo, 4, glsWizardData.GetTheDate());
    // The user may have completed the notice in that dialog, which can be what Finish was waiting
    // for.
    CheckCanFinish();
}

// --- Finish -------------------------------------------------------------------------------------------

void TAgistmentInFrm::kxWizardPanel1Post()
{
    // An edited job's saved rows go first, inside the job's transaction.
    PostLines(true, FTotalHead, QStringLiteral("Error occurred in %1 PanelPost, please report").arg(glsWizardData.ActivityName), [this] { PostRows(); });
}

void TAgistmentInFrm::PostRows()
{
    // The notice number is looked up only where CattleStation is set; elsewhere it is 0.
    const int sanID = ProgramFlags.CattleStation ? GetSANFieldForJob(CurrentClientID(), QStringLiteral("SAN No"), glsWizardData.JobNo).toInt() : 0;
    const TDateTime date = glsWizardData.GetTheDate();
    const TDateTime time = glsWizardData.GetTheTime();
    bool firstRow = true;
    for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
        const int mobID = Int(NewRecs, "MobID");
        const int tally = Int(NewRecs, "Tally");
        // Skipping these lines also ensures that the division by tally below never meets a zero.
        if (mobID < 1 || tally <= 0)
            continue;
        // The weekly income of the mob.
        const double totVal = Num(NewRecs, "CostPerHead") * tally;
        const QString group = LineText(NewRecs, "Group");
        TSQLParams row = MobLines::LineStatsValues(NewRecs, mobID, Yards, group, ProgramFlags.CattleStation ? sanID : 0);
        // The income is stored per head and in total: 120 head at 1.50 give a TotVal of 180.00 and
        // a CostPerHead of 180.00 / 120 = 1.50. That CostPerHead is the figure GetArrivalData
        // later reads for the arrival.
        for (const auto& [name, value] : {std::pair{"CostPerHead", totVal / tally}, std::pair{"TotVal", totVal}, std::pair{"MiscCosts", 0.0},
                                          std::pair{"MiscIncome", 0.0}})
            MobLines::SetStatsValue(row, name, value);
        // The arrivals dialog lists rows with Agistments above 0 and a SaleGroup other than E, so
        // this pair of values makes the mob selectable there when it leaves.
        MobLines::SetStatsValue(row, "SaleGroup", QStringLiteral("I"));
        MobLines::SetStatsValue(row, "Agistments", tally);
        // The row is inserted only after its values are set, as the insert takes them from the
        // parameter list.
        MobLines::InsertMobStatsRow(row);
        if (firstRow)
            MobLines::SetNoticeHerd(QStringLiteral("HerdIDFrom"), mobID);
        // Cleared after the first line that is written, not the first in the grid, so the notice
        // takes its herd from a mob that was really posted.
        firstRow = false;
        // Agisted-in stock always enters the yards; the job's attribute line is recorded too.
        MoveTheseIn(0, Yards, mobID, date, time, tally, group, 0, Num(NewRecs, "AvgWeight"), 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, true, 0);
    }
}
