/*
 * Shared building blocks for the breeding pages of the livestock wizard: page layout, the farm,
 * category and mob picker, season lists, and the state of the wizard's buttons. A page first
 * builds its controls with the Make functions, then fills them through StartBreedingJob, and for a
 * saved job OpenJobMobs ticks the mobs again. Most functions keep no state of their own and work
 * on the controls passed in, on glsWizardData and on WizardForm.
 */
#include "Livestock/Wizard/BreedingParts.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Controls/RightEdit.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

// Splits a total over the tallies in proportion, in whole numbers that add up to the total.
// Tallies of 0 or less get nothing, and the last positive one takes what rounding leaves. Sharing
// 9 over 60, 0, 25 and 15 gives 5 (from 5.4), 0, 2 (from 2.25) and the remaining 2. With no
// positive tally all parts are 0 and the total is not shared out.
std::vector<int> ShareByTally(const std::vector<int>& tallies, int total)
{
    std::vector<int> parts(tallies.size(), 0);
    long long sum = 0;
    // The last positive tally is remembered, not the last slot, so the remainder cannot land on an
    // entry with no animals.
    size_t last = tallies.size();
    for (size_t i = 0; i < tallies.size(); ++i)
        if (tallies[i] > 0) {
            sum += tallies[i];
            last = i;
        }
    if (sum == 0)
        return parts;
    int remaining = total;
    for (size_t i = 0; i < tallies.size(); ++i) {
        if (tallies[i] <= 0)
            continue;
        // The clamp stops rounding up from giving out more than is left. Sharing 3 over five
        // tallies of 1 rounds each 0.6 to 1, so the first three take everything, the fourth is
        // held at 0 and the last gets 0 instead of -1.
        const int part = i == last ? remaining : std::clamp(int(Round(double(tallies[i]) / double(sum) * total)), 0, std::max(0, remaining));
        parts[i] = part;
        remaining -= part;
    }
    return parts;
}

// Gives the mob behind an outline node, or null for a null node, a node on another level or data
// that is not a mob. The type is checked before the cast because Data is untyped.
TMobObj* OutlineNodeMob(TOutlineNode* node)
{
    return node && node->GetLevel() == 2 && TMobObj::IsMobObj(node->Data) ? static_cast<TMobObj*>(node->Data) : nullptr;
}

// The name is kept on the label so that a page can find it again with findChild.
TLabel* PageLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name), text);
    label->SetBounds(left, top, width, 18);
    return label;
}

// A precision of 0 makes a whole-number field, anything else a decimal one; negatives are refused.
// The field starts at 8 + labelWidth + 4, so a label width of 90 puts it at 102.
TRightEdit* PageNumberEdit(QWidget* parent, const char* name, const QString& caption, int top, int precision, bool money, int labelWidth)
{
    TLabel* label = PageLabel(parent, (QStringLiteral("lb") + QString::fromLatin1(name)).toLatin1().constData(), caption, 8, top + 3, labelWidth);
    auto* edit = new TRightEdit(parent, QString::fromLatin1(name));
    edit->SetBounds(8 + labelWidth + 4, top, 90, 24);
    edit->SetedtType(precision == 0 ? edtInteger : edtFloat);
    edit->SetPrecision(precision);
    edit->SetShowMoney(money);
    edit->SetNegs(false);
    edit->SetMin(0);
    edit->SetMax(99999999);
    edit->SetValue(0);
    label->SetFocusControl(edit);
    return edit;
}

// The combos start at 82 and are width - 74 wide, so they end at width + 8, level with the right
// edge of the outline. The outline is left empty, and several mobs can be ticked in it.
TBreedMobPicker MakeMobPicker(QWidget* parent, int top, int width, int outlineHeight)
{
    TBreedMobPicker p;
    p.lbFarm = PageLabel(parent, "lbFarm", QStringLiteral("&") + (FarmTermCap.isEmpty() ? QStringLiteral("Farm") : FarmTermCap), 8, top + 3, 70);
    p.cbFarm = new TComboBox(parent, QStringLiteral("cbFarm"));
    p.cbFarm->SetStyle(csDropDownList);
    p.cbFarm->SetBounds(82, top, width - 74, 24);
    p.lbFarm->SetFocusControl(p.cbFarm);
    TLabel* lbStock = PageLabel(parent, "lbStock", QStringLiteral("&Category"), 8, top + 31, 70);
    p.cbStock = new TComboBox(parent, QStringLiteral("cbStock"));
    p.cbStock->SetStyle(csDropDownList);
    p.cbStock->SetBounds(82, top + 28, width - 74, 24);
    lbStock->SetFocusControl(p.cbStock);
    p.MO = new TMultiOutline(parent, QStringLiteral("MO"));
    p.MO->SetBounds(8, top + 58, width, outlineHeight);
    p.MO->SetMultiSelect(true);
    return p;
}

// Fills the farm and category combos. An edited job stops there, because OpenJobMobs chooses its
// farm and category; a new job restores the remembered choices and falls back to the first entry.
// An empty combo is skipped, having no entry to choose.
bool StartBreedingJob(const TBreedMobPicker& picker, bool withAgistmentFarm)
{
    FillFarmCombo(picker.cbFarm, withAgistmentFarm);
    FillCategoryComboWithAll(picker.cbStock, true, 0);
    if (glsWizardData.IsEdit)
        return true;
    for (TComboBox* combo : {picker.cbFarm, picker.cbStock}) {
        if (combo->Items().Count() == 0)
            continue;
        if (combo == picker.cbFarm)
            RestoreWizFromFarm(combo);
        else
            RestoreWizStockType(combo);
        if (combo->ItemIndex() < 0)
            combo->SetItemIndex(0);
    }
    return true;
}

// Each pair is a mob ID and a paddock ID. The first pair decides the farm and category, then fill
// builds the outline from those combos, and only then can nodes be ticked, so this order must
// stay.
void OpenJobMobs(const TBreedMobPicker& picker, const std::vector<std::pair<int, int>>& mobs, const std::function<void()>& fill)
{
    if (!mobs.empty()) {
        ChooseFarmOfPaddock(picker.cbFarm, picker.cbStock, mobs.front().second);
        const Variant category = GetValueFromSQL(QStringLiteral("SELECT c.Category FROM LS_MobsList m INNER JOIN LS_Categories c ON c.CatID = m.CatID "
                                                                "WHERE m.MobID = :MobID"),
                                                 {{"MobID", mobs.front().first}}, Variant());
        if (const int index = VarIsNull(category) ? -1 : picker.cbStock->Items().IndexOf(category.toString()); index >= 0)
            picker.cbStock->SetItemIndex(index);
    }
    fill();
    for (int i = 1; i <= picker.MO->ItemCount(); ++i) {
        TOutlineNode* node = picker.MO->Items(i);
        const TMobObj* mob = OutlineNodeMob(node);
        // Mob and paddock must both match, so the same mob standing in another paddock is not
        // ticked.
        if (mob && std::find(mobs.begin(), mobs.end(), std::pair{mob->MobID, mob->PdkID}) != mobs.end())
            node->SetSelect(true);
    }
}

// No season is chosen when the ID is 0 or below, or when the list does not contain it.
void ChooseJobSeason(TComboBox* combo, int matingID, int livestockType)
{
    FillMatingSeasonList(combo, false, matingID, livestockType, false);
    combo->SetItemIndex(matingID > 0 ? combo->Items().IndexOfObject(IntToObj(matingID)) : -1);
}

void LoadJobDamAttributes(const std::vector<std::pair<int, int>>& mobs)
{
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LSAttributes"));
    for (size_t k = 0; k < mobs.size(); ++k) {
        if (k == 0)
            LoadAttributeLineFromJob(0, glsWizardData.JobNo, mobs[k].first, mobs[k].second, 0, QString());
        else
            AddJobTallyWeighedToLine(0, glsWizardData.JobNo, mobs[k].first, mobs[k].second);
    }
}

void ShowViewOnly(TLabel* onlyView, const std::vector<QWidget*>& panels)
{
    const bool viewOnly = !LivestockEditAllowed;
    onlyView->SetVisible(viewOnly);
    for (QWidget* panel : panels)
        panel->setEnabled(!viewOnly);
}

// Replaces the list with copies of the ticked mobs and returns their total tally, 0 when none is
// ticked. ActionTally is set on the copy, so the outline's own mob is unchanged. The paddock ID in
// the key gives a mob in two paddocks two different entries.
int CopyTickedMobs(TMultiOutline* outline, TStringList& list)
{
    list.Clear();
    int total = 0;
    for (int i = 1; i <= outline->ItemCount(); ++i) {
        TOutlineNode* node = outline->Items(i);
        TMobObj* mob = OutlineNodeMob(node);
        if (!mob || !node->Select())
            continue;
        TMobObj* copy = CopyMobObj(mob);
        copy->ActionTally = copy->Tally;
        list.AddObject(copy->MobCode.trimmed() + QString::number(copy->PdkID), copy);
        total += copy->Tally;
    }
    return total;
}

// True when the page is in the job's page list and is not its last. With pages 106 and 144 it is
// true for 106 and false for 144; a page not in the list gives false.
bool BreedingAnimalPagesFollow(int page)
{
    const std::vector<int> pages = BuildLivestockPageList(glsWizardData.ActivityID, glsWizardData.IsEdit);
    const auto at = std::find(pages.begin(), pages.end(), page);
    return at != pages.end() && at + 1 != pages.end();
}

// Complete entries enable either Next or Finish, never both: Next when more pages follow, Finish
// otherwise. Incomplete entries disable both.
void ShowFinishState(TForm* page, int pageNo, bool canFinish)
{
    if (WizardForm && WizardForm->CurrentForm == page) {
        const bool later = BreedingAnimalPagesFollow(pageNo);
        WizardForm->CanFinish = canFinish && !later;
        WizardForm->Commit->SetEnabled(canFinish && !later);
        WizardForm->Next->SetEnabled(canFinish && later);
    }
}

// A number below 1 means none has been taken yet. Numbers already present are kept, so calling
// this again or for a saved job does not use up new ones.
void TakeJobNumbers()
{
    if (glsWizardData.JobNo < 1)
        glsWizardData.JobNo = GetNextPrimaryID();
    if (glsWizardData.Sequence < 1)
        glsWizardData.SetSequence(GetNextPrimaryID());
}

// The season's ID is stored in the object slot beside its text; 0 means nothing is chosen.
int ChosenSeasonID(TComboBox* combo)
{
    return combo->ItemIndex() >= 0 ? int(ObjToInt(combo->Items().Objects(combo->ItemIndex()))) : 0;
}

// The chosen ID is read before the refill, since positions can change, and is looked up again
// afterwards. If the season is no longer listed, the combo ends with no choice.
void RefillMatingSeasons(TComboBox* seasons, TComboBox* stock, bool byAnimals)
{
    const int kept = ChosenSeasonID(seasons);
    if (byAnimals)
        FillMatingSeasonList(seasons, true, kept, 0, true);
    else
        FillMatingSeasonList(seasons, false, kept, GetComboCategoryLivestockType(stock), false);
    if (kept > 0)
        seasons->SetItemIndex(seasons->Items().IndexOfObject(IntToObj(kept)));
}

// The number of titles sets the number of columns. The grid starts with one fixed heading row and
// one row below it for a line.
void SetupLineGrid(TkxStringGrid* grid, const std::vector<const char*>& titles, const std::vector<int>& readOnly, const std::vector<const char*>& formats)
{
    grid->SetColCount(int(titles.size()));
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetEditing(true);
    TStringList t, r, f;
    for (const char* title : titles)
        t.Add(QString::fromLatin1(title));
    grid->SetTitles(t);
    for (int c : readOnly)
        r.Add(QString::number(c));
    grid->SetReadOnlyColumns(r);
    for (const char* format : formats)
        f.Add(QString::fromLatin1(format));
    grid->SetColumnFormats(f);
}

// The "View Mode Only" label starts hidden and is meant for ShowViewOnly to show; it ends at 650 +
// 120 = 770, inside the 780 wide page.
TBreedPageTop MakeBreedPageTop(TForm* page, const QString& title)
{
    TBreedPageTop top;
    // The size of the wizard's page (the wizard is 780 wide), so that the page's controls fit it.
    page->SetClientWidth(780);
    page->SetClientHeight(520);
    top.Panel = new TkxWizardPanel(page, QStringLiteral("kxWizardPanel1"));
    top.Panel->SetBounds(0, 0, 780, 520);
    top.Title = new TPanel(top.Panel, QStringLiteral("paTitle"), title);
    top.Title->SetAlign(alTop);
    top.Title->SetHeight(28);
    top.Title->SetColor(clYellow);
    top.OnlyView = new TLabel(top.Title, QStringLiteral("stOnlyView"), QStringLiteral("View Mode Only"));
    top.OnlyView->SetBounds(650, 6, 120, 16);
    top.OnlyView->SetVisible(false);
    return top;
}
