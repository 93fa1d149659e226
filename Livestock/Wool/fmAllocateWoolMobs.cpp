/*
 * Records which mobs of the current shearing contributed wool to each bale. Mobs and bales are
 * loaded into memory, changed there by applying the selected mobs to bales, and written back only
 * on saving. Two modes share the same list and grid: one adds the selected mobs to all ticked
 * bales, the other shows one bale's mobs and makes them match the selection. List rows, mob keys
 * and tallies run in parallel, as do bales and ticks, with grid row 1 standing for bale 0.
 */
#include "Livestock/Wool/fmAllocateWoolMobs.h"

#include "Livestock/Wool/WoolForms.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

TfmAllocateWoolMobs::TfmAllocateWoolMobs(TComponent* owner) : TForm(owner, QStringLiteral("fmAllocateWoolMobs"))
{
    SetCaption(QStringLiteral("Allocate Wool to Mobs"));
    SetDialogLook(*this, 640, 420);
    BaleGrid = new TkxCellGrid(this, QStringLiteral("BaleGrid"));
    BaleGrid->SetBounds(8, 8, 300, 370);
    BaleGrid->SetColCount(4);
    BaleGrid->SetFixedCols(0);
    BaleGrid->SetFixedRows(1);
    // The grid keeps a row under its fixed title row even without bales; Load holds to the same
    // minimum of two.
    BaleGrid->SetRowCount(2);
    const char* const titles[] = {"Bale #", "Brand", "# Mobs", "Tick"};
    for (int c = 0; c < 4; ++c)
        BaleGrid->SetCells(c, 0, QString::fromLatin1(titles[c]));
    auto* l = new TLabel(this, QStringLiteral("lbMobsCaption"), QStringLiteral("Mobs Shorn..."));
    l->SetBounds(320, 8, 200, 16);
    lbMobs = new TListBox(this, QStringLiteral("lbMobs"));
    lbMobs->SetBounds(320, 26, 312, 200);
    lbMobs->SetMultiSelect(true);
    btnAll = new TButton(this, QStringLiteral("btnAll"), QStringLiteral("Select A&ll"));
    btnAll->SetBounds(320, 230, 80, 25);
    btnClear = new TButton(this, QStringLiteral("btnClear"), QStringLiteral("Clea&r"));
    btnClear->SetBounds(404, 230, 80, 25);
    btnInvert = new TButton(this, QStringLiteral("btnInvert"), QStringLiteral("&Invert"));
    btnInvert->SetBounds(488, 230, 80, 25);
    rbAllocate = new TRadioButton(this, QStringLiteral("rbAllocate"), QStringLiteral("Allocate Mobs to &Bales Mode"));
    rbAllocate->SetBounds(320, 264, 250, 20);
    rbAllocate->SetChecked(true);
    rbSingle = new TRadioButton(this, QStringLiteral("rbSingle"), QStringLiteral("&View / Edit single Bale Mode"));
    rbSingle->SetBounds(320, 286, 250, 20);
    btnApply = new TButton(this, QStringLiteral("btnApply"), QStringLiteral("&Apply Selections"));
    btnApply->SetBounds(320, 314, 150, 25);
    btnSave = new TButton(this, QStringLiteral("btnSave"), QStringLiteral("&Save Allocated Bales"));
    btnSave->SetBounds(320, 353, 150, 25);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(552, 388, 80, 25);
    SaveProgress = std::make_unique<TWoolSaveProgress>(this, 8, 388, 536);
    btnClose->SetCancel(true);

    lbMobs->OnClick = [this](TObject*) { MobsChanged(); };
    BaleGrid->OnClick = [this](TObject*) {
        // In allocate mode only a click in the Tick column of a bale row toggles its tick. The row
        // check excludes the title row and the blank row of an empty shearing. In single mode a
        // click anywhere in the grid selects the bale to view.
        const int row = BaleGrid->Row();
        if (rbAllocate->Checked()) {
            if (BaleGrid->Col() == 3 && row >= 1 && row <= int(Ticked.size())) {
                Ticked[row - 1] = !Ticked[row - 1];
                FillRow(row - 1);
            }
        } else {
            RowChanged();
        }
    };
    for (TRadioButton* rb : {rbAllocate, rbSingle})
        rb->OnClick = [this](TObject*) {
            // Ticks belong to allocate mode, so both switches clear them. Entering single mode
            // then replaces the mob selection with that of the current bale; going back leaves the
            // selection, with no bale ticked until a mob or tick is clicked.
            std::fill(Ticked.begin(), Ticked.end(), false);
            for (int i = 0; i < int(FBales.size()); ++i)
                FillRow(i);
            if (rbSingle->Checked())
                RowChanged();
        };
    btnAll->OnClick = [this](TObject*) {
        for (int i = 0; i < lbMobs->Count(); ++i)
            lbMobs->SetSelected(i, true);
        // Called once after the loop, so the ticks are worked out from the finished selection.
        MobsChanged();
    };
    btnClear->OnClick = [this](TObject*) {
        for (int i = 0; i < lbMobs->Count(); ++i)
            lbMobs->SetSelected(i, false);
        MobsChanged();
    };
    btnInvert->OnClick = [this](TObject*) {
        for (int i = 0; i < lbMobs->Count(); ++i)
            lbMobs->SetSelected(i, !lbMobs->Selected(i));
        MobsChanged();
    };
    btnApply->OnClick = [this](TObject*) { Apply(); };
    btnSave->OnClick = [this](TObject*) { Save(); };
    btnClose->OnClick = [this](TObject*) {
        // Cancel keeps the form open, and so does a save that fails, so the changes are not lost.
        // Answering No closes without saving.
        if (Modified) {
            const int answer = AskYesNoCancel(QStringLiteral("Bale List modified..."), QStringLiteral("Confirmation"),
                                              QStringLiteral("Bale list has been modified.") + QStringLiteral("\n\n")
                                                  + QStringLiteral("Do you want to save your modifications?"));
            if (answer == mrCancel || (answer == mrYes && !Save()))
                return;
        }
        SetModalResult(mrOk);
    };
    DoCreate();
}

// Drops everything held in memory, unsaved changes included, and reads it again. It runs before
// the form is shown and after each successful save.
void TfmAllocateWoolMobs::Load()
{
    const int shearing = CurrentWoolShearing();
    lbMobs->Items().Clear();
    FMobKeys.clear();
    FMobTallies.clear();
    auto q = OpenQuery(QStringLiteral("SELECT LS_MobsList.MobCode, LSPaddockList.Pdk, LSPaddockList.Farm, LS_WoolRecs.[Group], LS_WoolRecs.WoolKey, "
                                      "LS_WoolRecs.TheDate, LS_WoolRecs.Tally FROM (LS_WoolRecs LEFT JOIN LS_MobsList ON (LS_WoolRecs.MobID = "
                                      "LS_MobsList.MobID)) LEFT JOIN LSPaddockList ON (LS_WoolRecs.PdkID = LSPaddockList.PdkID) WHERE ShearingID = "
                                      ":Shearing ORDER BY MobCode, [Group], Tally"),
                       {{"Shearing", shearing}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        lbMobs->Items().Add(q->FieldByName("MobCode")->AsString() + QStringLiteral(" - ") + q->FieldByName("Group")->AsString() + QStringLiteral(" in ")
                            + q->FieldByName("Pdk")->AsString() + QStringLiteral(": ") + q->FieldByName("Farm")->AsString() + QStringLiteral(" [")
                            + q->FieldByName("Tally")->AsString() + QStringLiteral("]"));
        // Key and tally are stored for each list row at the same index, since the rest of the form
        // finds a mob by its row number alone.
        FMobKeys.push_back(q->FieldByName("WoolKey")->AsInteger());
        FMobTallies.push_back(q->FieldByName("Tally")->AsInteger());
    }
    FBales = LoadShearingBales(shearing);
    // Must be sized before the rows are filled, because FillRow reads the tick of its bale.
    Ticked.assign(FBales.size(), false);
    BaleGrid->SetRowCount(std::max<int>(2, int(FBales.size()) + 1));
    for (int i = 0; i < int(FBales.size()); ++i)
        FillRow(i);
    Modified = false;
}

// Takes the bale index, not the grid row: bale 0 is written to row 1, below the titles.
void TfmAllocateWoolMobs::FillRow(int index)
{
    const TWoolBale& b = FBales[index];
    BaleGrid->SetCells(0, index + 1, QString::number(b.BaleNumber));
    BaleGrid->SetCells(1, index + 1, GetWoolBrandDescr(b.BrandID));
    BaleGrid->SetCells(2, index + 1, QString::number(b.WoolKeys.size()));
    BaleGrid->SetCells(3, index + 1, Ticked[index] ? QStringLiteral("\u2611") : QStringLiteral("\u2610"));
}

// Ticks the bales that already hold all the chosen mobs. With mobs 4 and 7 chosen, a bale with 4,
// 7 and 9 is ticked and one with only 4 is not. Ticks set by hand are overwritten, so mobs are to
// be chosen before further bales are ticked.
void TfmAllocateWoolMobs::MobsChanged()
{
    if (!rbAllocate->Checked())
        return;
    std::vector<int> chosen;
    for (int i = 0; i < lbMobs->Count(); ++i)
        if (lbMobs->Selected(i))
            chosen.push_back(FMobKeys[i]);
    for (int i = 0; i < int(FBales.size()); ++i) {
        const auto& keys = FBales[i].WoolKeys;
        // The test for an empty choice is needed because all_of is true for an empty range;
        // without it, clearing the mobs would tick every bale that has any.
        Ticked[i] = !keys.empty() && !chosen.empty()
                    && std::all_of(chosen.begin(), chosen.end(), [&](int k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); });
        FillRow(i);
    }
}

// Replaces the mob selection with the mobs of the current bale. Selections not yet applied to the
// previous bale are dropped. Without a bale on the row the selection stays.
void TfmAllocateWoolMobs::RowChanged()
{
    const int row = BaleGrid->Row();
    if (row < 1 || row > int(FBales.size()))
        return;
    const auto& keys = FBales[row - 1].WoolKeys;
    for (int i = 0; i < lbMobs->Count(); ++i)
        lbMobs->SetSelected(i, std::find(keys.begin(), keys.end(), FMobKeys[i]) != keys.end());
}

void TfmAllocateWoolMobs::Apply()
{
    // Adds the selected mobs the bale does not have yet, so applying twice makes no duplicates.
    // Key and tally are appended together to keep both vectors of the bale aligned, and Modified
    // is set only by a real change.
    const auto addChosen = [this](TWoolBale& b) {
        for (int i = 0; i < lbMobs->Count(); ++i)
            if (lbMobs->Selected(i) && std::find(b.WoolKeys.begin(), b.WoolKeys.end(), FMobKeys[i]) == b.WoolKeys.end()) {
                b.WoolKeys.push_back(FMobKeys[i]);
                b.Tallies.push_back(FMobTallies[i]);
                Modified = true;
            }
    };
    if (rbAllocate->Checked()) {
        // Allocate mode only adds; mobs that are not selected stay in the ticked bales.
        for (int i = 0; i < int(FBales.size()); ++i)
            if (Ticked[i]) {
                addChosen(FBales[i]);
                FillRow(i);
            }
        return;
    }
    const int row = BaleGrid->Row();
    if (row < 1 || row > int(FBales.size()))
        return;
    TWoolBale& b = FBales[row - 1];
    addChosen(b);
    // Single mode also removes what is not selected. A bale with mobs 4 and 7, applied with 7 and
    // 9 selected, grows to 4, 7, 9 and ends as 7, 9. Keys that are not in the mob list are never
    // looked at and remain.
    for (int i = 0; i < lbMobs->Count(); ++i)
        if (!lbMobs->Selected(i)) {
            const auto it = std::find(b.WoolKeys.begin(), b.WoolKeys.end(), FMobKeys[i]);
            if (it != b.WoolKeys.end()) {
                // The tally goes first, as its position is computed from the iterator, which
                // erasing the key invalidates.
                b.Tallies.erase(b.Tallies.begin() + (it - b.WoolKeys.begin()));
                b.WoolKeys.erase(it);
                Modified = true;
            }
        }
    FillRow(row - 1);
}

// On failure the bales in memory and the Modified mark stay, so the save can be tried again. On
// success all is read back from the database, which also clears ticks and Modified.
bool TfmAllocateWoolMobs::Save()
{
    {
        // Lives only in this block, so the progress run has ended before the reload starts.
        TWoolSaveProgress::TRun run(*SaveProgress);
        if (!SaveWoolToMobs(CurrentWoolShearing(), FBales, SaveProgress->Report()))
            return false;
    }
    Load();
    return true;
}

void ShowAllocateWoolToMobs()
{
    if (CurrentWoolShearing() <= 0)
        return;
    TfmAllocateWoolMobs form(nullptr);
    // The constructor leaves list and grid without data, so loading has to come before showing.
    form.Load();
    form.ShowModal();
}
