/*
 * Lets the user give wool brands and weights to a range of bale numbers of the current shearing.
 * ShowBaleAllocation opens the form on the shearing's full range, and LoadGrid reads that range
 * into FBales and draws it, row r + 1 standing for FBales[r]. Brands go into FBales as they are
 * assigned, while weights stay as cell text until Save parses them. Whatever would replace or drop
 * the loaded bales goes through CheckModified first.
 */
#include "Livestock/Wool/fmBaleAllocation.h"

#include "Livestock/Wool/WoolBrandFrm.h"
#include "Livestock/Wool/WoolForms.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

QString KgText(double kg)
{
    return QString::asprintf("%.1f", kg);
}

} // namespace

// Editing is switched for each cell entered, before the base class handles the selection, so the
// number and brand columns never open an editor.
bool TBaleGrid::SelectCell(int col, int row)
{
    SetEditing(col == 2);
    return TkxCellGrid::SelectCell(col, row);
}

void TBaleGrid::SetEditText(int col, int row, const QString& value)
{
    TkxCellGrid::SetEditText(col, row, value);
}

// Leaves the grid with headings only; the caller must call LoadGrid before showing the form. The
// controls are made before the handlers and FillBrands, which use them.
TfmBaleAllocation::TfmBaleAllocation(TComponent* owner) : TForm(owner, QStringLiteral("fmBaleAllocation"))
{
    SetCaption(QStringLiteral("Allocate"));
    SetDialogLook(*this, 520, 420);
    auto* heading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("Allocate Bale Numbers and Descriptions"));
    heading->SetAlign(alTop);
    heading->SetHeight(28);
    auto* brandsCaption = new TLabel(this, QStringLiteral("lbBrandsCaption"), QStringLiteral("Available Brands"));
    brandsCaption->SetBounds(330, 36, 180, 16);
    lbBrands = new TListBox(this, QStringLiteral("lbBrands"));
    lbBrands->SetBounds(330, 54, 180, 200);
    BaleGrid = new TBaleGrid(this, QStringLiteral("BaleGrid"));
    BaleGrid->SetBounds(8, 36, 310, 340);
    BaleGrid->SetColCount(3);
    BaleGrid->SetFixedCols(0);
    BaleGrid->SetRowCount(2);
    BaleGrid->SetFixedRows(1);
    BaleGrid->SetCells(0, 0, QStringLiteral("Bale #"));
    BaleGrid->SetCells(1, 0, QStringLiteral("Brand"));
    BaleGrid->SetCells(2, 0, QStringLiteral("Kg"));
    BaleGrid->SetColWidths(1, 140);
    lbRange = new TLabel(this, QStringLiteral("lbRange"), QString());
    lbRange->SetBounds(330, 262, 180, 16);
    btnNewBrand = new TButton(this, QStringLiteral("btnNewBrand"), QStringLiteral("New &Brand..."));
    btnNewBrand->SetBounds(330, 286, 180, 25);
    btnRange = new TButton(this, QStringLiteral("btnRange"), QStringLiteral("&Define Bale Range "));
    btnRange->SetBounds(330, 316, 180, 25);
    btnSave = new TButton(this, QStringLiteral("btnSave"), QStringLiteral("&Save Allocated Bales"));
    btnSave->SetBounds(330, 346, 180, 25);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(430, 386, 80, 25);
    SaveProgress = std::make_unique<TWoolSaveProgress>(this, 8, 386, 410);
    btnClose->SetCancel(true);

    BaleGrid->OnSweepRow = [this](int row) { AssignBrand(row); };
    btnSave->OnClick = [this](TObject*) { Save(); };
    btnRange->OnClick = [this](TObject*) {
        // Asked before the range is picked, because LoadGrid replaces FBales and unsaved brands
        // would be lost with it.
        if (!CheckModified())
            return;
        // Copies are passed, so a cancelled pick leaves the loaded range as it was.
        int first = FFirst, last = FLast;
        if (PickBaleRange(first, last))
            LoadGrid(first, last);
    };
    btnNewBrand->OnClick = [this](TObject*) {
        QString brand;
        if (!AddWoolBrand(brand))
            return;
        FillBrands();
        // FillBrands has put the selection back to the first item. IndexOf gives -1 when the text
        // is not in the list, and the max turns that into 0, "(None)".
        lbBrands->SetItemIndex(std::max(0, lbBrands->Items().IndexOf(brand)));
    };
    btnClose->OnClick = [this](TObject*) {
        if (CheckModified())
            SetModalResult(mrOk);
    };
    FillBrands();
    DoCreate();
}

// Fills the list and FBrandIDs in step: item i has the ID FBrandIDs[i], and item 0 is "(None)"
// with ID 0. Anything added to one must be added to the other at the same place, or bales get the
// wrong brand.
void TfmBaleAllocation::FillBrands()
{
    lbBrands->Items().Clear();
    FBrandIDs.clear();
    lbBrands->Items().Add(QStringLiteral("(None)"));
    FBrandIDs.push_back(0);
    auto q = OpenQuery(QStringLiteral("SELECT WoolBrandID, Descr, LongName FROM LS_WoolList ORDER BY Descr"), {}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        lbBrands->Items().Add(WoolBrandText(q->FieldByName("Descr")->AsString(), q->FieldByName("LongName")->AsString()));
        FBrandIDs.push_back(q->FieldByName("WoolBrandID")->AsInteger());
    }
    lbBrands->SetItemIndex(0);
}

void TfmBaleAllocation::LoadGrid(int first, int last)
{
    FFirst = first;
    FLast = last;
    FBales = LoadBaleRange(CurrentWoolShearing(), first, last);
    // One row more than there are bales, for the headings: 5 bales give 6 rows. An empty range
    // still keeps 2, the heading and one blank row.
    BaleGrid->SetRowCount(std::max<int>(2, int(FBales.size()) + 1));
    for (int r = 0; r < int(FBales.size()); ++r) {
        const TWoolBale& b = FBales[r];
        BaleGrid->SetCells(0, r + 1, QString::number(b.BaleNumber));
        QString brand = QStringLiteral("(None)");
        // Starts at 1 to pass over "(None)". A bale whose brand is not in the list is shown as
        // "(None)", but keeps its BrandID in FBales.
        for (std::size_t i = 1; i < FBrandIDs.size(); ++i)
            if (b.BrandID > 0 && FBrandIDs[i] == b.BrandID)
                brand = lbBrands->Items()[int(i)];
        BaleGrid->SetCells(1, r + 1, brand);
        BaleGrid->SetCells(2, r + 1, KgText(b.Weight));
    }
    lbRange->SetCaption(QStringLiteral("Start of Range %1, End of Range %2").arg(first).arg(last));
    Modified = false;
}

// Called for each row swept. The heading row, rows past the last bale and an empty choice are
// ignored. Row 1 changes FBales[0]; choosing "(None)" sets ID 0, which takes the brand away.
// Nothing is stored until Save.
void TfmBaleAllocation::AssignBrand(int row)
{
    const int index = lbBrands->ItemIndex();
    if (row < 1 || row > int(FBales.size()) || index < 0)
        return;
    FBales[row - 1].BrandID = FBrandIDs[index];
    BaleGrid->SetCells(1, row, lbBrands->Items()[index]);
    Modified = true;
}

// Returns false when the bales were not stored; the grid, FBales and Modified then stay as they
// are, so the user can try again.
bool TfmBaleAllocation::Save()
{
    // The weights as typed: text that is not a number is 0.
    for (int r = 0; r < int(FBales.size()); ++r) {
        bool ok = false;
        const double kg = BaleGrid->Cells(2, r + 1).toDouble(&ok);
        FBales[r].Weight = ok ? kg : 0;
        BaleGrid->SetCells(2, r + 1, KgText(FBales[r].Weight));
    }
    {
        // The block ends the progress run before the grid is loaded again, and on the failing
        // return as well.
        TWoolSaveProgress::TRun run(*SaveProgress);
        if (!SaveBaleAllocation(CurrentWoolShearing(), FFirst, FLast, FBales, SaveProgress->Report()))
            return false;
    }
    Modified = false;
    // Reads the range back, so that the grid shows what is stored and not what was typed.
    LoadGrid(FFirst, FLast);
    return true;
}

// True means the caller may go on: nothing was changed, the save worked, or the user answered No.
// A failed save counts like Cancel, so the edits are not lost.
bool TfmBaleAllocation::CheckModified()
{
    if (!Modified)
        return true;
    const int answer = AskYesNoCancelDefaultNo(QStringLiteral("Bale List modified..."), QStringLiteral("Confirmation"),
                                               QStringLiteral("Bale list has been modified.") + QStringLiteral("\n\n")
                                                   + QStringLiteral("Do you want to save your modifications?"));
    if (answer == mrYes)
        return Save();
    return answer == mrNo;
}

void ShowBaleAllocation()
{
    if (CurrentWoolShearing() <= 0)
        return;
    TfmBaleAllocation form(nullptr);
    // The list holds "(None)" even without brands, so a count of 1 means that none are defined.
    // The form still opens, since brands can be added there.
    if (form.lbBrands->Count() <= 1)
        ShowInfoMessage(QStringLiteral("Allocate Wool..."), QStringLiteral("Please Note"),
                        QStringLiteral("You have no Wool Brands defined.") + QStringLiteral("\n\n")
                            + QStringLiteral("Select the \"New Brand\" button to add them..."));
    int first = 0, last = 0;
    BaleNumberRange(CurrentWoolShearing(), first, last);
    form.LoadGrid(first, last);
    form.ShowModal();
}

// The arguments give the starting values and receive the result; on Cancel they are left
// untouched.
bool PickBaleRange(int& first, int& last)
{
    TForm form(nullptr, QStringLiteral("BaleRangeForm"));
    form.SetCaption(QStringLiteral("Bale Range"));
    SetDialogLook(form, 280, 130);
    auto* heading = new TLabel(&form, QStringLiteral("lbHeading"), QStringLiteral("Choose Bale Range"));
    heading->SetBounds(10, 8, 200, 16);
    auto* l1 = new TLabel(&form, QStringLiteral("lbStart"), QStringLiteral("&Starting Bale Number:"));
    l1->SetBounds(10, 36, 150, 16);
    auto* start = new TSpinEdit(&form, QStringLiteral("edStart"));
    start->SetBounds(170, 32, 90, 22);
    // The range is set before the value, as a spin box holds a value to the range in force at that
    // moment.
    start->setRange(0, 999999);
    start->setValue(first);
    auto* l2 = new TLabel(&form, QStringLiteral("lbEnd"), QStringLiteral("&Ending Bale Number:"));
    l2->SetBounds(10, 64, 150, 16);
    auto* end = new TSpinEdit(&form, QStringLiteral("edEnd"));
    end->SetBounds(170, 60, 90, 22);
    end->setRange(0, 999999);
    end->setValue(last);
    l1->SetFocusControl(start);
    l2->SetFocusControl(end);
    auto* ok = new TButton(&form, QStringLiteral("btOK"), QStringLiteral("&OK"));
    ok->SetBounds(100, 96, 80, 25);
    ok->SetDefault(true);
    auto* cancel = new TButton(&form, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    cancel->SetBounds(190, 96, 80, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    ok->OnClick = [&](TObject*) {
        // Equal numbers pass, so 5 to 5 picks a single bale. With 10 to 9 the message appears and
        // the form stays open for correction.
        if (end->value() < start->value()) {
            ShowInfoMessage(QStringLiteral("Pick Bale range..."), QStringLiteral("Please Note"),
                            QStringLiteral("Starting Bale Number must be less than the") + QStringLiteral("\n") + QStringLiteral("Ending Bale Number."));
            start->SetFocus();
            return;
        }
        form.SetModalResult(mrOk);
    };
    form.DoCreate();
    if (form.ShowModal() != mrOk)
        return false;
    first = start->value();
    last = end->value();
    return true;
}
