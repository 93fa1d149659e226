/*
 * Lets a person mark a shearing's wool bales for a lot and stores the marks. FillLots picks a lot,
 * LotsClick reads it, and LoadGrid reads the bales of its brand into FRows. Clicks and sweeps on
 * the grid then change only FRows and the panels, until SaveLotClick hands both to SaveWoolLot.
 * Modified means that FRows holds marks not yet stored; Saved means that something was stored, so
 * the opener recalculates the shearing once the form is closed. Grid row r shows FRows[r - 1], as
 * row 0 holds the titles.
 */
#include "Livestock/Wool/SetupLots.h"

#include "Livestock/Wool/WoolForms.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>

TSetupLotsForm::TSetupLotsForm(TComponent* owner) : TForm(owner, QStringLiteral("SetupLotsForm"))
{
    SetCaption(QStringLiteral("Select Wool Bales to allocate to Lots"));
    SetDialogLook(*this, 640, 430);
    auto* l = new TLabel(this, QStringLiteral("lbLots"), QStringLiteral("Step 1:  Lot Number"));
    l->SetBounds(8, 8, 150, 16);
    Lots = new TListBox(this, QStringLiteral("Lots"));
    Lots->SetBounds(8, 26, 150, 250);
    btnNew = new TButton(this, QStringLiteral("btnNew"), QStringLiteral("&New"));
    btnNew->SetBounds(8, 282, 48, 25);
    btnEdit = new TButton(this, QStringLiteral("btnEdit"), QStringLiteral("&Edit"));
    btnEdit->SetBounds(59, 282, 48, 25);
    btnDelete = new TButton(this, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
    btnDelete->SetBounds(110, 282, 48, 25);
    auto* step2 = new TLabel(this, QStringLiteral("lbStep2"), QStringLiteral("Step 2:  Choose Bales in the Lot"));
    step2->SetBounds(170, 8, 250, 16);
    // The views are as wide as the grid they fill: their captions take the lot's brand.
    rbAll = new TRadioButton(this, QStringLiteral("rbAll"), QStringLiteral("Show &All Bales"));
    rbAll->SetBounds(170, 26, 300, 20);
    rbAll->SetChecked(true);
    rbUnassigned = new TRadioButton(this, QStringLiteral("rbUnassigned"), QStringLiteral("Show &Unassigned Bales"));
    rbUnassigned->SetBounds(170, 48, 300, 20);
    rbThisLot = new TRadioButton(this, QStringLiteral("rbThisLot"), QStringLiteral("Show &Bales for this lot"));
    rbThisLot->SetBounds(170, 70, 300, 20);
    BaleGrid = new TLotBaleGrid(this, QStringLiteral("BaleGrid"));
    BaleGrid->SetBounds(170, 96, 300, 280);
    BaleGrid->SetColCount(4);
    BaleGrid->SetFixedCols(0);
    BaleGrid->SetRowCount(2);
    BaleGrid->SetFixedRows(1);
    const char* const titles[] = {"Bale #", "Brand", "Weight", "Lot No"};
    for (int c = 0; c < 4; ++c)
        BaleGrid->SetCells(c, 0, QString::fromLatin1(titles[c]));
    // Puts the caption label 18 pixels above its value panel and names it after the panel with
    // "Caption" appended, so that the two names differ.
    const auto panel = [this](const char* name, const QString& caption, int y) {
        auto* label = new TLabel(this, QString::fromLatin1(name) + QStringLiteral("Caption"), caption);
        label->SetBounds(482, y, 150, 16);
        auto* p = new TPanel(this, QString::fromLatin1(name), QString());
        p->SetBounds(482, y + 18, 150, 22);
        return p;
    };
    paWeight = panel("paWeight", QStringLiteral("Greasy Kg"), 26);
    paType = panel("paType", QStringLiteral("Wool Type"), 70);
    paBrand = panel("paBrand", QStringLiteral("Brand"), 114);
    paBales = panel("paBales", QStringLiteral("Bales"), 158);
    auto* step3 = new TLabel(this, QStringLiteral("lbStep3"), QStringLiteral("Step 3:  Save Lot Number"));
    step3->SetBounds(482, 210, 150, 16);
    btnSaveLot = new TButton(this, QStringLiteral("btnSaveLot"), QStringLiteral("&Save Lot"));
    btnSaveLot->SetBounds(482, 230, 72, 25);
    btnCancelLot = new TButton(this, QStringLiteral("btnCancelLot"), QStringLiteral("Cancel"));
    btnCancelLot->SetBounds(560, 230, 72, 25);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(552, 396, 80, 25);
    SaveProgress = std::make_unique<TWoolSaveProgress>(this, 8, 396, 536);
    btnClose->SetCancel(true);

    Lots->OnClick = [this](TObject*) { LotsClick(); };
    BaleGrid->OnSweepRow = [this](int row) { Toggle(row); };
    btnSaveLot->OnClick = [this](TObject*) { SaveLotClick(); };
    btnCancelLot->OnClick = [this](TObject*) {
        // Cleared first, or LotsClick would ask about the very marks being dropped; its reload
        // then replaces them with the stored ones.
        Modified = false;
        LotsClick();
    };
    for (TRadioButton* rb : {rbAll, rbUnassigned, rbThisLot})
        rb->OnClick = [this](TObject*) {
            if (Modified
                && AskYesNoCancel(QStringLiteral("Show Bales") + QStringLiteral("..."), QStringLiteral("Confirmation"),
                                  QStringLiteral("\n") + QStringLiteral("Changing the view without first saving your data will discard any bale "
                                                                        "associations you have made for this Lot Number.")
                                      + QStringLiteral("\n\n") + QStringLiteral("Do you still want to change the view?"))
                       != mrYes)
                return;
            LoadGrid();
        };
    btnNew->OnClick = [this](TObject*) {
        // Marks are settled before the dialog opens, because FillLots clears Modified and would
        // drop them without a question.
        CheckModified();
        int lot = 0;
        if (AddWoolLotDialog(lot))
            FillLots(lot);
    };
    btnEdit->OnClick = [this](TObject*) {
        CheckModified();
        if (FLotID <= 0 || !EditWoolLotDialog(FLotID))
            return;
        FillLots(FLotID);
        // The refill has just put the lot's stored weight and bale count into the panels, which
        // SaveLotClick reads; saving again brings the mobs' shares into line with the edited
        // figures.
        SaveLotClick();
    };
    btnDelete->OnClick = [this](TObject*) {
        if (FLotID <= 0)
            return;
        if (AskYesNoCancel(QStringLiteral("Delete Lot") + QStringLiteral("..."), QStringLiteral("Confirmation"),
                           QStringLiteral("\n") + QStringLiteral("Delete the current lot ") + FLotNumber + QStringLiteral("?"))
            != mrYes)
            return;
        try {
            DeleteWoolLot(CurrentWoolShearing(), FLotID);
        } catch (const EAbort&) {
            // EAbort is the silent exception of the VCL, so it passes on without a message.
            throw;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("Delete lot"));
            return;
        }
        // The deletion is already stored, so the shearing has to be recalculated after closing
        // even if no lot is saved.
        Saved = true;
        Modified = false;
        FillLots(-1);
    };
    btnClose->OnClick = [this](TObject*) {
        CheckModified();
        SetModalResult(mrOk);
    };
    DoCreate();
}

TLotBalesView TSetupLotsForm::View() const
{
    return rbUnassigned->Checked() ? lbvUnassigned : rbThisLot->Checked() ? lbvThisLot : lbvAll;
}

// FLotIDs is filled in step with the list, so a list index finds the lot's ID. With lots 7, 9 and
// 4 in the order of their numbers, FillLots(9) picks index 1, while FillLots(-1) finds no match
// and leaves the pick at 0.
void TSetupLotsForm::FillLots(int lotID)
{
    Lots->Items().Clear();
    FLotIDs.clear();
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT LotNumber, WoolLotID FROM LS_WoolLots WHERE ShearingID = :Shearing ORDER BY LotNumber, WoolLotID"),
                       {{"Shearing", CurrentWoolShearing()}}, ooReRaise);
    int pick = 0;
    for (; !q->Eof(); q->Next()) {
        if (q->FieldByName("WoolLotID")->AsInteger() == lotID)
            pick = int(FLotIDs.size());
        Lots->Items().Add(q->FieldByName("LotNumber")->AsString());
        FLotIDs.push_back(q->FieldByName("WoolLotID")->AsInteger());
    }
    // Without a lot only New and the two closing buttons stay usable, New being the way to a first
    // lot.
    const bool any = !FLotIDs.empty();
    for (TControl* c : std::initializer_list<TControl*>{btnEdit, btnDelete, BaleGrid, btnSaveLot, rbAll, rbUnassigned, rbThisLot})
        c->SetEnabled(any);
    if (any)
        Lots->SetItemIndex(pick);
    // FRows still holds the former lot's rows here, so LotsClick must not offer to save them.
    Modified = false;
    LotsClick();
}

void TSetupLotsForm::LotsClick()
{
    // This comes before FLotID changes, because a save stores the marks under the lot that FLotID
    // names.
    CheckModified();
    const int index = Lots->ItemIndex();
    // A negative ID stands for no lot: LoadGrid then shows no bales, and Toggle and SaveLotClick
    // refuse to work.
    FLotID = FBrandID = -123;
    for (TPanel* p : {paWeight, paType, paBrand, paBales})
        p->SetCaption(QString());
    if (index >= 0 && index < int(FLotIDs.size())) {
        // The left join keeps a lot whose brand is missing from the wool list; its description is
        // then blank.
        auto q = OpenQuery(QStringLiteral("SELECT LS_WoolLots.*, LS_WoolList.Descr FROM LS_WoolLots LEFT JOIN LS_WoolList ON LS_WoolLots.WoolBrandID = "
                                          "LS_WoolList.WoolBrandID WHERE LS_WoolLots.WoolLotID = :Lot"),
                           {{"Lot", FLotIDs[index]}}, ooReRaise);
        if (q->Eof()) {
            ShowInfoMessage(QStringLiteral("Lot Selection..."), QStringLiteral("Problem"), QStringLiteral("Error: Wool lot not found."));
        } else {
            FLotID = FLotIDs[index];
            FBrandID = q->FieldByName("WoolBrandID")->AsInteger();
            FLotNumber = q->FieldByName("LotNumber")->AsString();
            // The panels start from the stored weight, which may differ from the sum of the bales;
            // the first toggle replaces it with the sum over the marks.
            const TLotPanels p = LotPanelsFromLot(CurrentWoolShearing(), FLotID);
            paWeight->SetCaption(QStringLiteral(" ") + QString::asprintf("%.1f", p.Weight));
            paType->SetCaption(QStringLiteral(" ") + q->FieldByName("Buyerstype")->AsString());
            const QString brand = q->FieldByName("Descr")->AsString();
            paBrand->SetCaption(QStringLiteral(" ") + brand);
            paBales->SetCaption(QStringLiteral(" ") + QString::number(p.Bales));
            rbAll->SetCaption(QStringLiteral("Show &All %1 Bales").arg(brand));
            rbUnassigned->SetCaption(QStringLiteral("Show All &Unassigned %1 Bales").arg(brand));
            rbThisLot->SetCaption(QStringLiteral("Show &Only %1 Bales for this lot").arg(brand));
        }
    }
    LoadGrid();
    Modified = false;
    btnSaveLot->SetEnabled(FLotID > 0);
}

void TSetupLotsForm::LoadGrid()
{
    FRows = FLotID > 0 ? LoadLotBales(CurrentWoolShearing(), FBrandID, FLotID, View()) : std::vector<TLotBale>{};
    // The title row is fixed and needs a row beneath it, so an empty list still gets two rows, the
    // second blanked below. Five bales give six rows.
    BaleGrid->SetRowCount(std::max<int>(2, int(FRows.size()) + 1));
    for (int c = 0; c < 4; ++c)
        BaleGrid->SetCells(c, 1, QString());
    for (int r = 0; r < int(FRows.size()); ++r) {
        const TLotBale& b = FRows[r];
        BaleGrid->SetCells(0, r + 1, QString::number(b.BaleNumber));
        BaleGrid->SetCells(1, r + 1, GetWoolBrandDescr(b.BrandID));
        BaleGrid->SetCells(2, r + 1, QString::asprintf("%.1f", b.Weight));
        BaleGrid->SetCells(3, r + 1, b.LotNumber);
    }
}

// Takes a grid row, so row 1 is FRows[0]; the title row and the blank row of an empty grid are
// refused. A bale of another lot moves to this one, and toggling it again leaves it in no lot, not
// in its former one.
void TSetupLotsForm::Toggle(int row)
{
    if (FLotID <= 0 || row < 1 || row > int(FRows.size()))
        return;
    TLotBale& b = FRows[row - 1];
    if (b.LotID == FLotID) {
        b.LotID = 0;
        b.LotNumber.clear();
    } else {
        b.LotID = FLotID;
        b.LotNumber = FLotNumber;
    }
    BaleGrid->SetCells(3, row, b.LotNumber);
    Modified = true;
    UpdatePanels();
}

void TSetupLotsForm::UpdatePanels()
{
    const TLotPanels p = LotPanelsFromMarks(FRows, FLotID);
    paWeight->SetCaption(QStringLiteral(" ") + QString::asprintf("%.1f", p.Weight));
    paBales->SetCaption(QStringLiteral(" ") + QString::number(p.Bales));
}

bool TSetupLotsForm::SaveLotClick()
{
    if (FLotID <= 0)
        return false;
    TLotPanels p;
    p.Weight = paWeight->Caption().trimmed().toDouble();
    p.Bales = paBales->Caption().trimmed().toInt();
    try {
        TWoolSaveProgress::TRun run(*SaveProgress);
        SaveWoolLot(CurrentWoolShearing(), FLotID, FRows, p, SaveProgress->Report());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Save/Update WoolLot Information"));
        return false;
    }
    Modified = false;
    Saved = true;
    // With false the lots are not saved again; sale totals, the shearing summary and the super
    // summaries still follow the lot just stored.
    RecalculateShearing(CurrentWoolShearing(), false);
    LoadGrid();
    return true;
}

void TSetupLotsForm::CheckModified()
{
    if (!Modified)
        return;
    const int answer = AskYesNoCancelDefaultNo(QStringLiteral("Updating Lot Brand Information..."), QStringLiteral("Confirmation"),
                                               QStringLiteral("The Lot info/Brand allocation has been modified.") + QStringLiteral("\n\n")
                                                   + QStringLiteral("Do you want to save your modifications?"));
    if (answer == mrYes)
        SaveLotClick();
    // Callers go on whatever the answer was, so the flag has to be down, or the next check would
    // ask again.
    Modified = false;
}

void ShowWoolLotSetup()
{
    const int shearing = CurrentWoolShearing();
    if (shearing <= 0)
        return;
    bool saved = false;
    {
        TSetupLotsForm form(nullptr);
        form.FillLots(-1);
        form.ShowModal();
        saved = form.Saved;
    }
    // Uses the shearing read before the form opened, and runs after the form is destroyed.
    if (saved)
        RecalculateShearing(shearing);
}
