/*
 * Offers the mobs that have no current stocked row and lets the user record head coming back to
 * one of them. ShowAlterMobNumbers checks the mode and runs the dialog; a new date or category
 * makes FillMobs rebuild the outline, whose second-level nodes carry the TMobObj that Save works
 * from. ModeStatistics turns the mode and the entered number into signed counts. ChosenDate
 * supplies the same date to the mob query, the saved record and the caller. The job, sequence and
 * date of the save also go into the shared glsWizardData.
 */
#include "Livestock/View/AddNegLosses.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace {

// The activity of a number change.
constexpr int NumberChangeActivity = 1154;
// The record kinds whose open copies the save makes stale: the chain and the number changes.
constexpr int ChainKind = 39;
constexpr int NumberChangeKind = 33;

// The mobs with no current row anywhere whose first row lies on or before the date.
const QString MobsWithoutCurrentRowSQL = QStringLiteral(
    "SELECT DISTINCT   LS_MobsList.MobCode, LS_MobsList.Sex, LS_MobsList.YearBorn, LS_MobsList.Tag, LS_MobsList.Nickname,   LS_Categories.Category, "
    "LS_SubCats.SubCategory, LS_Categories.Males, LS_Categories.Females,   LS_Categories.Neuter, LS_Categories.Gestation, LS_MobsList.[Current], "
    "LS_MobsList.OnAgistment,   LS_MobsList.CatID, LS_MobsList.SubCatId, LS_MobsList.MobID, LS_MobsList.InvolveSA FROM   (LS_MobsList     LEFT "
    "JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID)     LEFT JOIN LS_SubCats ON LS_MobsList.SubCatId = LS_SubCats.SubCatID AND "
    "LS_MobsList.CatID = LS_SubCats.CatID WHERE MobID NOT IN (SELECT MobID FROM LS_StkdPdks WHERE [Current] <> 0) AND MobID IN (SELECT MobID "
    "FROM LS_StkdPdks GROUP BY MobID HAVING MIN(TheDate) <= :TheDate) ");

// The counts of the mode's number-change record.
TLSMobStatistics ModeStatistics(int mode, int number)
{
    // Counters not set here keep their defaults. Where head had been written off, the gain is
    // paired with an equal negative in the old counter: 5 found gives Found 5 and Losses -5, and 5
    // reinstated deaths give DeathsReinst 5 and Deaths -5.
    TLSMobStatistics s;
    switch (mode) {
    case amnFoundStock:
        s.Found = number;
        s.Losses = -number;
        break;
    case amnRecoveries:
        // Recoveries cancel no earlier counter, so both values are positive: 5 recovered gives
        // Corrections 5 and Add 5.
        s.Corrections = number;
        s.Add = number;
        break;
    case amnReinstateDeaths:
        s.DeathsReinst = number;
        s.Deaths = -number;
        break;
    case amnReinstateRations:
        s.RationsReinst = number;
        s.Rations = -number;
        break;
    default:
        // For an unknown mode the title function raises by itself, before this throw. A mode that
        // has a title but no case here would raise with its title as the message.
        throw Exception(AlterMobNumbersTitle(mode));
    }
    return s;
}

} // namespace

QString AlterMobNumbersTitle(int mode)
{
    switch (mode) {
    case amnFoundStock: return QStringLiteral("Record Found Stock");
    case amnRecoveries: return QStringLiteral("Record Recoveries");
    case amnReinstateDeaths: return QStringLiteral("Reinstate Deaths");
    case amnReinstateRations: return QStringLiteral("Reinstate Rations");
    default: throw Exception(QStringLiteral("Alter Mob Numbers - Unknown Job type"));
    }
}

// Builds the controls, presets date and category, fills the outline once and only then attaches
// the handlers, so that the presets don't start refills of their own. The lock date loses its time
// of day, because it is compared with whole dates throughout.
TAddNegLosses::TAddNegLosses(TComponent* owner, int mode, TDateTime date, TDateTime lockDate)
    : T_KeyForm(owner, QStringLiteral("AddNegLosses")), FMode(mode), FLockDate(std::floor(double(lockDate)))
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    SetCaption(QStringLiteral("Alter Mob Numbers"));
    SetDialogLook(*this, 360, 430);
    SetPosition(poOwnerFormCenter);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), AlterMobNumbersTitle(mode));
    paTitle->SetBounds(8, 8, 344, 26);
    paTitle->SetColor(clYellow);
    lblStep1 = new TLabel(this, QStringLiteral("lblStep1"), QStringLiteral("Step 1 : Select a mob."));
    lblStep1->SetBounds(8, 42, 340, 16);
    auto* lblDate = new TLabel(this, QStringLiteral("lblDate"), QStringLiteral("&Date"));
    lblDate->SetBounds(8, 66, 60, 16);
    TheDate = new TkxDBDateEdit(this, QStringLiteral("TheDate"));
    TheDate->SetBounds(80, 64, 110, 22);
    lblDate->SetFocusControl(TheDate);
    btToday = new TButton(this, QStringLiteral("btToday"), QStringLiteral("Today"));
    btToday->SetBounds(198, 63, 60, 24);
    auto* lblCategory = new TLabel(this, QStringLiteral("lblCategory"), QStringLiteral("Category"));
    lblCategory->SetBounds(8, 96, 60, 16);
    cbCategory = new TComboBox(this, QStringLiteral("cbCategory"));
    cbCategory->SetStyle(csDropDownList);
    cbCategory->SetBounds(80, 93, 272, 22);
    MobOutline = new TMultiOutline(this, QStringLiteral("MobOutline"));
    MobOutline->SetBounds(8, 124, 344, 200);
    lblStep2 = new TLabel(this, QStringLiteral("lblStep2"), QStringLiteral("Step 2 : Enter the number of livestock to adjust"));
    lblStep2->SetBounds(8, 332, 340, 16);
    auto* lblNumber = new TLabel(this, QStringLiteral("lblNumber"), QStringLiteral("&Number"));
    lblNumber->SetBounds(8, 358, 60, 16);
    Number = new TSpinEdit(this, QStringLiteral("Number"));
    Number->SetBounds(80, 355, 90, 22);
    Number->SetMinValue(0);
    Number->SetMaxValue(999999);
    Number->SetValue(0);
    lblNumber->SetFocusControl(Number);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(186, 396, 80, 25);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(272, 396, 80, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);

    glsWizardData.ActivityID = NumberChangeActivity;
    glsWizardData.SetTheDate(date);
    // A date of zero or less means today, and the result is never before the lock date: date
    // 45010.6 with lock date 45020 opens at 45020, while with lock date 45000 it opens at 45010.
    TheDate->SetValue(std::max(std::floor(double(date > 0 ? date : Date())), double(FLockDate)));
    FillCategoryList(cbCategory, true, 0);
    // The added item carries 0, which FillMobs reads as no category filter.
    cbCategory->Items().AddObject(ProgramFlags.KelmCompanyFlag ? QStringLiteral("*All Herds*") : QStringLiteral("All Categories"), IntToObj(0));
    RestoreWizStockType(cbCategory);
    FillMobs();

    cbCategory->OnChange = [this](TObject*) { FillMobs(); };
    TheDate->OnChange = [this](TObject*) {
        const double typed = std::floor(TheDate->Value());
        // Without a usable date the outline stays as it was.
        if (typed <= 0)
            return;
        // A whole date typed before the lock date goes back to it (a date still being typed stays).
        if (FLockDate > 0 && typed < FLockDate && TheDate->Text() == DateToStr(typed)) {
            TheDate->SetValue(FLockDate);
            return;
        }
        // A date still being typed may lie before the lock date here; ChosenDate raises it for the
        // query, so the box can be left alone.
        FillMobs();
    };
    // A date before the lock date is put back to it once the box is left (not while it is typed).
    TheDate->OnExit = [this](TObject*) {
        if (FLockDate > 0 && std::floor(TheDate->Value()) < FLockDate)
            TheDate->SetValue(FLockDate);
    };
    btToday->OnClick = [this](TObject*) {
        TheDate->SetValue(std::floor(double(Date())));
        FillMobs();
    };
    MobOutline->OnClick = [this](TObject*) { UpdateOK(); };
    MobOutline->OnChange = [this](TObject*, TOutlineNode*) { UpdateOK(); };
    Number->OnChange = [this](TObject*) { UpdateOK(); };
    btOK->OnClick = [this](TObject*) { OKClick(); };
    UpdateOK();
    DoCreate();
}

TAddNegLosses::~TAddNegLosses()
{
    // The outline's nodes point to TMobObj objects made in FillMobs, so the list is cleared while
    // the outline still exists.
    ClearMobList(MobOutline);
}

TDateTime TAddNegLosses::ChosenDate() const
{
    // Even if the box holds an earlier date, callers get the lock date: a box at 45010 with lock
    // date 45020 gives 45020. A lock date of 0 leaves positive dates as they are.
    return std::max(std::floor(TheDate->Value()), double(FLockDate));
}

void TAddNegLosses::FillMobs()
{
    // A refill asked for while one is running returns at once; the scope guard clears the flag
    // even when the query raises.
    if (FFilling)
        return;
    FFilling = true;
    const auto done = qScopeGuard([this] { FFilling = false; });
    // The number belongs to the mob picked before, so a refill drops it, and OK stays disabled
    // until a new one is entered.
    Number->SetValue(0);
    MobOutline->BeginUpdate();
    ClearMobList(MobOutline);
    QString sql = MobsWithoutCurrentRowSQL;
    TSQLParams params{{"TheDate", ChosenDate(), ftDateTime}};
    const int item = cbCategory->ItemIndex();
    // No selection (-1) counts as 0, the same as the item for all categories.
    const int catID = item >= 0 ? int(ObjToInt(cbCategory->Items().Objects(item))) : 0;
    if (catID != 0) {
        // The base query ends inside its WHERE clause, so the filter can be appended, but it has
        // to come before the ORDER BY.
        sql += QStringLiteral(" AND LS_MobsList.CatID = :CatID");
        params.push_back({"CatID", catID});
    }
    // Category must be the first sort key: the loop below opens a heading whenever the category
    // changes, so unsorted rows would give the same category several headings.
    sql += QStringLiteral(" ORDER BY LS_Categories.Category, LS_MobsList.MobCode");
    auto mobs = OpenQuery(sql, params, ooReRaise);
    QString category;
    int categoryNode = 0;
    for (mobs->First(); !mobs->Eof(); mobs->Next()) {
        auto* mob = new TMobObj;
        TMobObj::LoadFromDataset(mob, mobs.get(), Date(), 0);
        mob->PdkID = -1;
        const QString rowCategory = LsRows::Text(mobs.get(), "Category");
        // The test for 0 matters when the first row has no category: its empty text equals the
        // initial value of category, and without the test the mob would have no heading to hang
        // under.
        if (categoryNode == 0 || rowCategory != category) {
            category = rowCategory;
            categoryNode = MobOutline->Add(0, category);
        }
        MobOutline->AddChildObject(categoryNode, LsRows::Text(mobs.get(), "MobCode") + QStringLiteral(": ") + LsRows::Text(mobs.get(), "Nickname"), mob);
    }
    MobOutline->FullExpand();
    MobOutline->EndUpdate();
    UpdateOK();
}

TOutlineNode* TAddNegLosses::ChosenNode()
{
    // Outline items count from 1, so 0 or less means that nothing is selected.
    const int index = MobOutline->GetSelectedItem();
    return index > 0 ? MobOutline->Items(index) : nullptr;
}

void TAddNegLosses::UpdateOK()
{
    TOutlineNode* node = ChosenNode();
    // Level 1 holds the category headings and level 2 the mobs, so a selected heading doesn't
    // enable OK.
    btOK->SetEnabled(node && node->GetLevel() == 2 && Number->Value() > 0);
}

// The OK button has no modal result of its own; the dialog closes with mrOk only through the
// successful save below.
void TAddNegLosses::OKClick()
{
    if (cbCategory->ItemIndex() > 0)
        SaveWizStockType(cbCategory);
    // A failed save keeps the dialog open with the user's choices, so that nothing seems recorded.
    if (Save())
        SetModalResult(mrOk);
}

bool TAddNegLosses::Save()
{
    TOutlineNode* node = ChosenNode();
    // Checks again what UpdateOK checks, and also that the node really carries a TMobObj, since
    // the cast below relies on it.
    if (Number->Value() <= 0 || !node || node->GetLevel() != 2 || !TMobObj::IsMobObj(node->Data))
        return false;
    // The unique_ptr owns the copy and frees it on every way out, exceptions included.
    std::unique_ptr<TMobObj> mob(CopyMobObj(static_cast<TMobObj*>(node->Data)));
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const TDateTime date = ChosenDate();
    try {
        // Comes first, so that an unknown mode raises before any ID is taken or anything is
        // written.
        TLSMobStatistics s = ModeStatistics(FMode, Number->Value());
        glsWizardData.JobNo = GetNextPrimaryID();
        glsWizardData.SetSequence(GetNextPrimaryID());
        glsWizardData.SetTheDate(date);
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        // The record, the mob's flag and the rebuild share this transaction. Commit is the last
        // step, so an exception in any of them skips it.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        s.Group = mob->Group;
        s.CurrentMobTally = mob->Tally;
        UpdateMobStatistics(glsWizardData.JobNo, glsWizardData.Sequence, NumberChangeActivity, date, mob->MobID, -1, s, 0);
        ExecuteSQL(QStringLiteral("UPDATE LS_MobsList SET [Current] = True WHERE (MobID = :MobID)"), {{"MobID", mob->MobID}});
        // Has to follow the number change, because the replay from this date must take the new
        // record into account.
        RebuildStockedPaddocks(0, nullptr, nullptr, date, nullptr, true, false);
        transaction.Commit();
    } catch (const EAbort&) {
        // Caught ahead of the general handler, so that an abort goes on to the caller without an
        // error message.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TAddNegLosses.SaveInfo"));
        return false;
    }
    // Reached only after the commit; a failed save marks nothing stale.
    MarkDatasetStale(ChainKind);
    MarkDatasetStale(NumberChangeKind);
    return true;
}

bool ShowAlterMobNumbers(TDateTime& date, int mode, TDateTime lockDate)
{
    // Called only for its exception: an unknown mode raises before a dialog is built.
    AlterMobNumbersTitle(mode);
    TAddNegLosses dialog(nullptr, mode, date, lockDate);
    if (dialog.ShowModal() != mrOk)
        return false;
    // The caller's date changes only after a save; Cancel leaves it as it was.
    date = dialog.ChosenDate();
    return true;
}
