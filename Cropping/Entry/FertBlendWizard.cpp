// Make Fertiliser Special Blend: the nutrients and their percentages, then the blend's details.

#include "Cropping/Entry/FertBlendWizard.h"

#include "Setup/CropItemMasters.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Rtl/Variant.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

// Drives a two-step dialog that builds a fertiliser from nutrients and saves it as one Consumables
// row plus one FertNutrList row per nutrient. The two grids of step 1 are the working state: a
// nutrient's name and key move between them through MoveRow, and the key travels as the cell's
// object. Next checks the percentages and prepares the name and units, and Save reads grid and
// fields again to write everything in one transaction. The caller learns the result from the modal
// result and ConID, which is set only after the commit. Both grids keep their named rows packed
// from row 1, and much of the code relies on that.
const QString BlendTitle = QStringLiteral("Make Fertiliser Special Blend...");

// The blend grid: only the "%" cells of data rows are chosen; a click on a name takes the nutrient
// out of the blend.
class TBlendGrid : public TkxCellGrid {
public:
    TBlendGrid(QWidget* parent, const QString& name) : TkxCellGrid(parent, name) {}
    // Empty until the form sets it; while it is empty, a click on a name is handled like a click
    // on any other cell.
    std::function<void(int row)> OnNameClick;

    bool SelectCell(int col, int row) override { return row >= FixedRows() && col == 1 && TkxCellGrid::SelectCell(col, row); }

protected:
    void GridMouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        // A name click ends here without the inherited handling, because the callback may already
        // have removed the row or moved another nutrient into its place.
        if (col == 0 && row >= FixedRows() && OnNameClick) {
            OnNameClick(row);
            return;
        }
        TkxCellGrid::GridMouseDown(button, shift, x, y);
    }
};

// Rejects the title row, rows out of range and the blank row of an empty grid. Callers can
// therefore pass a grid's current row without checking it first.
bool RowHasName(const TkxCellGrid* grid, int row)
{
    return row >= 1 && row < grid->RowCount() && !grid->Cells(0, row).isEmpty();
}

// Moves the name and key of the row to the end of the other grid (into its one empty row when it has
// one) and closes the gap, keeping at least one row under the titles.
void MoveRow(TkxCellGrid* from, int row, TkxCellGrid* to)
{
    if (!RowHasName(from, row))
        return;
    const QString name = from->Cells(0, row);
    TObject* key = from->Objects(0, row);
    // An empty grid still has two rows, the titles and one blank row. The first nutrient fills
    // that blank row 1; with one nutrient present RowCount is 2 and row 1 is named, so the next
    // goes to a new row 2.
    int target = to->RowCount();
    if (to->RowCount() == 2 && to->Cells(0, 1).isEmpty())
        target = 1;
    else
        to->SetRowCount(target + 1);
    // Clears the whole target row before it is filled, so that a nutrient enters the blend with an
    // empty "%" cell.
    for (int c = 0; c < to->ColCount(); ++c) {
        to->SetCells(c, target, QString());
        to->SetObjects(c, target, nullptr);
    }
    to->SetCells(0, target, name);
    to->SetObjects(0, target, key);
    // Shifts every later row up by one, with its percentages and keys. With A, B, C in rows 1 to 3
    // and row 2 moved, C is copied into row 2 and the row count then drops from 4 to 3.
    for (int r = row; r + 1 < from->RowCount(); ++r)
        for (int c = 0; c < from->ColCount(); ++c) {
            from->SetCells(c, r, from->Cells(c, r + 1));
            from->SetObjects(c, r, from->Objects(c, r + 1));
        }
    if (from->RowCount() > 2) {
        from->SetRowCount(from->RowCount() - 1);
    } else {
        // The last data row is blanked and kept, since an empty name in row 1 is how RowHasName
        // and the target choice above recognise an empty grid.
        for (int c = 0; c < from->ColCount(); ++c) {
            from->SetCells(c, 1, QString());
            from->SetObjects(c, 1, nullptr);
        }
    }
}

void ShowNote(const QString& message)
{
    ShowInfoMessage(BlendTitle, QStringLiteral("Please Note"), message, 5, 2);
}

QString SpecifyFirst(const QString& what)
{
    return QStringLiteral("Please specify the %1 before proceeding.").arg(what);
}

// Returns -1 when nothing is selected, which btSaveClick takes as a missing unit.
int ComboUnitID(const TComboBox* combo)
{
    const int i = combo->ItemIndex();
    return i < 0 ? -1 : int(ObjToInt(combo->Items().Objects(i)));
}

// Finds the entry by the ID stored as its object, not by its text. When the ID is not in the list,
// the current selection is left as it is.
void SelectUnit(TComboBox* combo, int unitID)
{
    for (int i = 0; i < combo->Items().Count(); ++i)
        if (ObjToInt(combo->Items().Objects(i)) == unitID) {
            combo->SetItemIndex(i);
            return;
        }
}

} // namespace

// Builds the controls first, then connects the handlers, and fills and shows step 1 last.
// FillAvailable queries the database, so the databases have to be open before the form is
// constructed.
TFertBlendWizardForm::TFertBlendWizardForm(TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("FertBlendWizardForm"))
{
    SetCaption(BlendTitle);
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(470);
    SetClientHeight(340);

    paButtons = new TPanel(this, QStringLiteral("paButtons"));
    paButtons->SetHeight(40);
    paButtons->SetAlign(alBottom);
    paButtons->SetBevelOuter(bvNone);
    btPrevious = new TButton(paButtons, QStringLiteral("btPrevious"), QStringLiteral("&Previous"));
    btPrevious->SetBounds(116, 8, 80, 25);
    btNext = new TButton(paButtons, QStringLiteral("btNext"), QStringLiteral("&Next"));
    btNext->SetBounds(202, 8, 80, 25);
    btSave = new TButton(paButtons, QStringLiteral("btSave"), QStringLiteral("&Save"));
    btSave->SetBounds(288, 8, 80, 25);
    btCancel = new TButton(paButtons, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(380, 8, 80, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);

    pcSteps = new TPageControl(this, QStringLiteral("pcSteps"));
    pcSteps->SetAlign(alClient);
    tsNutrients = new TTabSheet(pcSteps, QStringLiteral("tsNutrients"), QStringLiteral("Nutrients"));
    tsDetails = new TTabSheet(pcSteps, QStringLiteral("tsDetails"), QStringLiteral("Blend Details"));
    // With both tabs hidden the user cannot switch pages directly, so moving to step 2 has to go
    // through the checks in btNextClick.
    tsNutrients->SetTabVisible(false);
    tsDetails->SetTabVisible(false);

    // Step 1: the nutrients.
    sgAvailable = new TkxCellGrid(tsNutrients, QStringLiteral("sgAvailable"));
    sgAvailable->SetBounds(8, 8, 170, 240);
    sgAvailable->SetColCount(1);
    // One title row and one blank data row, the empty state that MoveRow expects.
    sgAvailable->SetRowCount(2);
    sgAvailable->SetFixedCols(0);
    sgAvailable->SetFixedRows(1);
    sgAvailable->SetColWidths(0, 150);
    sgAvailable->SetCells(0, 0, QStringLiteral("Nutrient"));
    auto* blend = new TBlendGrid(tsNutrients, QStringLiteral("sgBlend"));
    sgBlend = blend;
    sgBlend->SetBounds(270, 8, 190, 240);
    sgBlend->SetColCount(2);
    sgBlend->SetRowCount(2);
    sgBlend->SetFixedCols(0);
    sgBlend->SetFixedRows(1);
    sgBlend->SetColWidths(0, 110);
    sgBlend->SetColWidths(1, 60);
    sgBlend->SetEditing(true);
    sgBlend->SetCells(0, 0, QStringLiteral("Nutrient"));
    sgBlend->SetCells(1, 0, QStringLiteral("%"));
    btAdd = new TButton(tsNutrients, QStringLiteral("btAdd"), QStringLiteral(">"));
    btAdd->SetBounds(186, 8, 76, 25);
    btAddAll = new TButton(tsNutrients, QStringLiteral("btAddAll"), QStringLiteral(">>"));
    btAddAll->SetBounds(186, 38, 76, 25);
    btRemove = new TButton(tsNutrients, QStringLiteral("btRemove"), QStringLiteral("<"));
    btRemove->SetBounds(186, 68, 76, 25);
    btRemoveAll = new TButton(tsNutrients, QStringLiteral("btRemoveAll"), QStringLiteral("<<"));
    btRemoveAll->SetBounds(186, 98, 76, 25);
    btNP = new TButton(tsNutrients, QStringLiteral("btNP"), QStringLiteral("NP >>"));
    btNP->SetBounds(186, 140, 76, 25);
    btNPK = new TButton(tsNutrients, QStringLiteral("btNPK"), QStringLiteral("NPK >>"));
    btNPK->SetBounds(186, 170, 76, 25);
    btNewNutrient = new TButton(tsNutrients, QStringLiteral("btNewNutrient"), QStringLiteral("&Add new nutrient..."));
    btNewNutrient->SetBounds(8, 256, 170, 25);

    // Step 2: the blend's details.
    rbAddToList = new TRadioButton(tsDetails, QStringLiteral("rbAddToList"), QStringLiteral("Add this special blend to my fertilisers list"));
    rbAddToList->SetBounds(12, 10, 440, 20);
    rbOnceOff = new TRadioButton(tsDetails, QStringLiteral("rbOnceOff"), QStringLiteral("This is a \"once off\" special blend."));
    rbOnceOff->SetBounds(12, 34, 440, 20);
    // Once off is the default; the rbClick call at the end of the constructor then hides the name
    // field to match.
    rbOnceOff->SetChecked(true);
    lbBlendName = new TLabel(tsDetails, QStringLiteral("lbBlendName"), QStringLiteral("Special Blend (Fertiliser) Name"));
    lbBlendName->SetBounds(12, 66, 440, 16);
    edBlendName = new TEdit(tsDetails, QStringLiteral("edBlendName"));
    edBlendName->SetBounds(12, 84, 440, 21);
    edBlendName->SetMaxLength(50);
    lbPurchUnits = new TLabel(tsDetails, QStringLiteral("lbPurchUnits"), QStringLiteral("Purchase Units"));
    lbPurchUnits->SetBounds(12, 116, 210, 16);
    cbPurchUnits = new TComboBox(tsDetails, QStringLiteral("cbPurchUnits"), csDropDownList);
    cbPurchUnits->SetBounds(12, 134, 210, 21);
    lbApplUnits = new TLabel(tsDetails, QStringLiteral("lbApplUnits"), QStringLiteral("Application Units"));
    lbApplUnits->SetBounds(240, 116, 210, 16);
    cbApplUnits = new TComboBox(tsDetails, QStringLiteral("cbApplUnits"), csDropDownList);
    cbApplUnits->SetBounds(240, 134, 210, 21);
    lbCost = new TLabel(tsDetails, QStringLiteral("lbCost"), QStringLiteral("Cost per Purchase Unit"));
    lbCost->SetBounds(12, 166, 210, 16);
    edCost = new TEdit(tsDetails, QStringLiteral("edCost"));
    edCost->SetBounds(12, 184, 120, 21);

    btAdd->OnClick = [this](TObject*) { AddNutrient(sgAvailable->Row()); };
    btAddAll->OnClick = [this](TObject*) {
        // Row 1 is taken each time because MoveRow closes the gap. The loop ends when the last
        // nutrient has gone and row 1 is blank.
        while (RowHasName(sgAvailable, 1))
            AddNutrient(1);
    };
    btRemove->OnClick = [this](TObject*) { RemoveNutrient(sgBlend->Row()); };
    btRemoveAll->OnClick = [this](TObject*) {
        while (RowHasName(sgBlend, 1))
            RemoveNutrient(1);
    };
    btNP->OnClick = [this](TObject*) { AddNamedNutrients({QStringLiteral("Nitrogen"), QStringLiteral("Phosphorus")}); };
    btNPK->OnClick = [this](TObject*) {
        AddNamedNutrients({QStringLiteral("Nitrogen"), QStringLiteral("Phosphorus"), QStringLiteral("Potassium")});
    };
    btNewNutrient->OnClick = [this](TObject*) { btNewNutrientClick(); };
    // A single click on an available nutrient already adds it; the ">" button does the same for
    // the current row.
    sgAvailable->OnClick = [this](TObject*) { AddNutrient(sgAvailable->Row()); };
    blend->OnNameClick = [this](int row) { RemoveNutrient(row); };
    btNext->OnClick = [this](TObject*) { btNextClick(); };
    btPrevious->OnClick = [this](TObject*) { btPreviousClick(); };
    btSave->OnClick = [this](TObject*) { btSaveClick(); };
    rbAddToList->OnClick = [this](TObject*) { rbClick(); };
    rbOnceOff->OnClick = [this](TObject*) { rbClick(); };
    DoCreate();

    FillAvailable();
    rbClick();
    ShowStep(0);
}

// Rebuilds the list from the whole table without looking at the blend, so a caller with nutrients
// already in the blend must take them out of the list again, as btNewNutrientClick does.
void TFertBlendWizardForm::FillAvailable()
{
    sgAvailable->SetRowCount(2);
    // Row 1 is blanked first so that the grid counts as empty if the query returns no usable
    // nutrient.
    sgAvailable->SetCells(0, 1, QString());
    sgAvailable->SetObjects(0, 1, nullptr);
    auto q = OpenQuery(QStringLiteral("SELECT NutrientID, Nutrient FROM MasterNutrients ORDER BY Nutrient"), ooReRaise);
    int row = 1;
    for (; !q->Eof(); q->Next()) {
        // A nutrient without a name is skipped, because a blank cell would read as an empty row
        // and break the packed order.
        if (q->FieldByName("Nutrient")->AsString().isEmpty())
            continue;
        // The first nutrient uses the existing row 1; the second finds row 2 equal to the row
        // count of 2 and grows the grid to 3.
        if (row >= sgAvailable->RowCount())
            sgAvailable->SetRowCount(row + 1);
        sgAvailable->SetCells(0, row, q->FieldByName("Nutrient")->AsString());
        // The key is stored as the object value itself through IntToObj, so there is no object to
        // free, and ObjToInt gets the number back.
        sgAvailable->SetObjects(0, row, IntToObj(q->FieldByName("NutrientID")->AsInteger()));
        ++row;
    }
    UpdateButtons();
}

// Step 0 is the nutrients page and step 1 the details. The default button changes with the step,
// so Enter means Next on the first page and Save on the second.
void TFertBlendWizardForm::ShowStep(int step)
{
    pcSteps->SetActivePage(step == 0 ? tsNutrients : tsDetails);
    btNext->SetEnabled(step == 0);
    btPrevious->SetEnabled(step == 1);
    btSave->SetEnabled(step == 1);
    btSave->SetDefault(step == 1);
    btNext->SetDefault(step == 0);
}

void TFertBlendWizardForm::UpdateButtons()
{
    // Looking at row 1 is enough, since named rows are packed from there.
    const bool canAdd = RowHasName(sgAvailable, 1);
    const bool canRemove = RowHasName(sgBlend, 1);
    for (TButton* b : {btAdd, btAddAll, btNP, btNPK})
        b->SetEnabled(canAdd);
    for (TButton* b : {btRemove, btRemoveAll})
        b->SetEnabled(canRemove);
}

void TFertBlendWizardForm::AddNutrient(int row)
{
    MoveRow(sgAvailable, row, sgBlend);
    UpdateButtons();
}

void TFertBlendWizardForm::RemoveNutrient(int row)
{
    MoveRow(sgBlend, row, sgAvailable);
    UpdateButtons();
}

// The order of the names becomes the order in the blend, and so also in the default blend name.
void TFertBlendWizardForm::AddNamedNutrients(const QStringList& names)
{
    for (const QString& name : names)
        for (int r = 1; r < sgAvailable->RowCount(); ++r)
            if (sgAvailable->Cells(0, r) == name) {
                AddNutrient(r);
                // The search has to stop after a move, because the rows below have shifted and the
                // row count has changed.
                break;
            }
    if (RowHasName(sgBlend, 1))
        sgBlend->FocusCell(1, 1);
}

// Adds a nutrient to the master table and refreshes the available list while keeping the blend and
// its percentages. If the table is not available or no nutrient was added, both grids stay
// untouched.
void TFertBlendWizardForm::btNewNutrientClick()
{
    TLists* lists = Lists();
    TDataSet* table = lists ? lists->Table(QStringLiteral("MasterNutrients")) : nullptr;
    if (!table || !AddMasterNutrient(table))
        return;
    // The new nutrient joins the available ones; those in the blend stay out.
    FillAvailable();
    for (int b = 1; b < sgBlend->RowCount(); ++b) {
        if (!RowHasName(sgBlend, b))
            continue;
        // Matches by the stored NutrientID, not by the name.
        for (int r = 1; r < sgAvailable->RowCount(); ++r)
            if (sgAvailable->Objects(0, r) == sgBlend->Objects(0, b)) {
                // The blend has at least one named row here, so MoveRow appends and never fills
                // row 1. With two nutrients in the blend the copy lands in row 3, and cutting the
                // row count from 4 back to 3 leaves rows 1 and 2 with their percentages.
                MoveRow(sgAvailable, r, sgBlend);
                // MoveRow appended a copy to the blend: take it off again.
                sgBlend->SetRowCount(sgBlend->RowCount() - 1);
                break;
            }
    }
    UpdateButtons();
}

// Looks up each short name by key, in grid order. A nutrient with short name N and 10 in its "%"
// cell, followed by one without a short name and 5, gives "N10:na5".
QString TFertBlendWizardForm::DefaultBlendName() const
{
    QStringList parts;
    for (int r = 1; r < sgBlend->RowCount(); ++r) {
        if (!RowHasName(sgBlend, r))
            continue;
        const QString shortName = VarToStr(GetValueFromSQL(QStringLiteral("SELECT ShortName FROM MasterNutrients WHERE NutrientID = :NutrientID"),
                                                           {{"NutrientID", int(ObjToInt(sgBlend->Objects(0, r)))}}, Variant()))
                                      .trimmed();
        parts << (shortName.isEmpty() ? QStringLiteral("na") : shortName) + sgBlend->Cells(1, r);
    }
    return parts.join(QLatin1Char(':'));
}

// Checks step 1 and prepares step 2. It runs on each move forward, so a name or unit choice made
// earlier is replaced by the defaults when the user goes back and presses Next again.
void TFertBlendWizardForm::btNextClick()
{
    // Closes an open cell editor before the percentages are read from the cells.
    if (sgBlend->EditorMode())
        sgBlend->HideEditor();
    if (!RowHasName(sgBlend, 1)) {
        ShowNote(SpecifyFirst(QStringLiteral("Nutrients")));
        return;
    }
    for (int r = 1; r < sgBlend->RowCount(); ++r) {
        bool ok = false;
        // An empty cell fails the conversion, so each nutrient needs an entry, though 0 is
        // accepted. The conversion follows the C locale: "12.5" passes and "12,5" does not.
        sgBlend->Cells(1, r).trimmed().toDouble(&ok);
        if (!ok) {
            ShowNote(QStringLiteral("Please specify a % number reading for each nutrient before proceeding."));
            sgBlend->FocusCell(1, r);
            return;
        }
    }
    edBlendName->SetText(DefaultBlendName());
    // The first pass leaves out ulNoReload and later passes set it. The second combo can always
    // set it, because the purchase units were filled just before.
    FillUnitsList(cbPurchUnits, QStringLiteral("M"), ulBuiltIn | ulUserDefined | (FUnitsLoaded ? ulNoReload : 0));
    FillUnitsList(cbApplUnits, QStringLiteral("M"), ulBuiltIn | ulUserDefined | ulNoReload);
    FUnitsLoaded = true;
    const bool metric = MetricFlag();
    // The default unit IDs depend on the metric setting; a default missing from the list leaves
    // SelectUnit without effect.
    SelectUnit(cbPurchUnits, metric ? 3 : 20);
    SelectUnit(cbApplUnits, metric ? 2 : 19);
    ShowStep(1);
}

void TFertBlendWizardForm::btPreviousClick()
{
    ShowStep(0);
}

// Only a blend that joins the list gets a name from the user; a once-off blend is named in
// btSaveClick, so its field is hidden.
void TFertBlendWizardForm::rbClick()
{
    const bool listed = rbAddToList->Checked();
    lbBlendName->SetVisible(listed);
    lbBlendName->SetEnabled(listed);
    edBlendName->SetVisible(listed);
    edBlendName->SetEnabled(listed);
}

// Checks everything before opening the transaction, so a refused entry only shows a note and
// leaves the dialog open with its data.
void TFertBlendWizardForm::btSaveClick()
{
    const bool onceOff = !rbAddToList->Checked();
    QString name = edBlendName->Text().trimmed();
    // The number comes from its own GetNextPrimaryID call, separate from the one for the row's key
    // below. Find the blend by ConID, not by the number in its name.
    if (onceOff)
        name = QStringLiteral("Special Blend #%1").arg(GetNextPrimaryID());
    if (name.isEmpty()) {
        ShowNote(SpecifyFirst(QStringLiteral("Fertiliser")));
        return;
    }
    // The name must be unused among consumables of both Type 1 and Type 9, although the blend
    // itself is saved as Type 1. This covers generated names too.
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Consumables WHERE ((Type = 1) OR (Type = 9)) AND (Consumable = :Name)"),
                          {{"Name", name}}, 0)
        > 0) {
        ShowNote(QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("Fertiliser"), name) + QStringLiteral("\n\n")
                 + QStringLiteral("Please try again."));
        return;
    }
    bool ok = false;
    // The cost is optional: empty, unreadable or non-finite text is saved as 0.
    double cost = edCost->Text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(cost))
        cost = 0;
    const int purchUnit = ComboUnitID(cbPurchUnits);
    if (purchUnit < 0) {
        ShowNote(SpecifyFirst(QStringLiteral("Purchase Units")));
        cbPurchUnits->SetFocus();
        return;
    }
    const int applUnit = ComboUnitID(cbApplUnits);
    if (applUnit < 0) {
        ShowNote(SpecifyFirst(QStringLiteral("Application Units")));
        cbApplUnits->SetFocus();
        return;
    }

    try {
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        // The fertiliser and its nutrients are written in one transaction, so a failure on a later
        // nutrient does not leave a blend with part of its analysis.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const int conID = GetNextPrimaryID();
        // The key is new, so this query serves to get a live, empty set to append to; the one on
        // FertNutrList works the same way.
        auto consumable = OpenQuery(QStringLiteral("SELECT * FROM Consumables WHERE ConID = :ConID"), {{"ConID", conID}}, ooLive | ooReRaise);
        consumable->Append();
        consumable->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        consumable->FieldByName("ConID")->SetAsInteger(conID);
        consumable->FieldByName("Consumable")->SetAsString(name);
        consumable->FieldByName("Type")->SetAsInteger(1);
        consumable->FieldByName("PurchUnits")->SetAsInteger(purchUnit);
        consumable->FieldByName("ApplUnits")->SetAsInteger(applUnit);
        consumable->FieldByName("TheDate")->SetAsDateTime(Date());
        // FertType tells the two kinds apart: 2 for a once-off blend, 1 for one on the fertiliser
        // list.
        consumable->FieldByName("FertType")->SetAsInteger(onceOff ? 2 : 1);
        consumable->FieldByName("CurrentlyInUse")->SetAsBoolean(true);
        consumable->FieldByName("Cost")->SetAsFloat(cost);
        consumable->Post();
        auto nutrients = OpenQuery(QStringLiteral("SELECT * FROM FertNutrList WHERE ConID = :ConID"), {{"ConID", conID}}, ooLive | ooReRaise);
        for (int r = 1; r < sgBlend->RowCount(); ++r) {
            if (!RowHasName(sgBlend, r))
                continue;
            nutrients->Append();
            nutrients->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
            nutrients->FieldByName("ConID")->SetAsInteger(conID);
            nutrients->FieldByName("NutrientID")->SetAsInteger(int(ObjToInt(sgBlend->Objects(0, r))));
            // The text was checked as a number in btNextClick, and the grid cannot be edited while
            // step 2 is showing.
            nutrients->FieldByName("Percent")->SetAsFloat(sgBlend->Cells(1, r).trimmed().toDouble());
            nutrients->Post();
        }
        transaction.Commit();
        // Set after the commit, so the key never refers to rows that were not saved.
        ConID = conID;
        SetModalResult(mrOk);
    } catch (const EAbort&) {
        // Caught ahead of the general handler so that an abort travels on without showing the
        // error dialog.
        throw;
    } catch (const std::exception& e) {
        // Nothing was written: Abort keeps the dialog open to try again; otherwise it closes without a
        // blend, so that no caller looks for the key that was rolled back.
        if (ShowErrorTrap(e, QStringLiteral("Save special blend"), nullptr) != mrAbort) {
            ConID = -1;
            SetModalResult(mrCancel);
        }
    }
}

bool MakeSpecialBlend(int& ConID)
{
    ConID = -1;
    // Must come before the form, whose constructor already reads MasterNutrients.
    OpenDatabases();
    TFertBlendWizardForm form;
    if (form.ShowModal() != mrOk || form.ConID < 1)
        return false;
    ConID = form.ConID;
    return true;
}
