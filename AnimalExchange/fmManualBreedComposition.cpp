/*
 * Lets the user enter one animal's breeds and percentages in a grid and hands them back as breed
 * ids with shares. The grid checks a cell as the selection leaves it, so a bad entry is emptied on
 * the spot; OK validates the current cell, runs the rows through CheckManualBreedComposition and
 * keeps the dialog open on a refusal. The names and ids loaded in the constructor feed both the
 * pick list and the translation back to ids. ShowManualBreedComposition takes one such dialog from
 * creation to result.
 */
#include "AnimalExchange/fmManualBreedComposition.h"

#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// A percentage as the grid reads it: a text that is no number reads 0.
float ShareOf(const QString& text)
{
    double value = 0;
    return TryStrToFloat(text.trimmed(), value) ? float(value) : 0.0f;
}

} // namespace

QString CheckManualBreedComposition(const QList<TBreedShareRow>& rows, QString& title)
{
    // Counts down from 100, so rounded shares still pass: 33.3 three times leaves about 0.1, while
    // 60 and 38 leave 2 and are refused. A row missing its breed or its percentage takes nothing
    // off, so an empty grid leaves 100 and is refused too.
    float remainder = 100.0f;
    for (const TBreedShareRow& r : rows)
        if (!r.Breed.trimmed().isEmpty() && !r.Percentage.trimmed().isEmpty())
            remainder -= ShareOf(r.Percentage);
    if (remainder < -1.0f || remainder > 1.0f) {
        title = QStringLiteral("Invalid Breed Composition");
        return QStringLiteral("Breed Compostion must add up to 100. Please complete breed composition before clicking OK");
    }
    // A breed counts as used even when its row has no percentage, so a half-filled row can cause a
    // refusal here although the sum ignored it.
    QStringList seen;
    for (const TBreedShareRow& r : rows) {
        const QString breed = r.Breed.trimmed();
        if (breed.isEmpty())
            continue;
        if (seen.contains(breed, Qt::CaseInsensitive)) {
            title = QStringLiteral("Duplicate Breed selected");
            return QStringLiteral("Breed [%1] has been used more than once. Please change the selection").arg(breed);
        }
        seen << breed;
    }
    title.clear();
    return QString();
}

// --- the grid ---------------------------------------------------------------------------------------------------

TBreedCompositionGrid::TBreedCompositionGrid(QWidget* parent, const QString& name) : TkxCellGrid(parent, name)
{
    SetColCount(2);
    SetRowCount(2);
    SetFixedCols(0);
    SetFixedRows(1);
    SetDefaultRowHeight(21);
    SetColWidths(0, 125);
    SetColWidths(1, 80);
    SetCells(0, 0, QStringLiteral("Breed Name"));
    SetCells(1, 0, QStringLiteral("Percentage"));
    SetEditing(true);
    SetTabKeys(true);
}

void TBreedCompositionGrid::ValidateCell(int col, int row)
{
    // The heading row and rows outside the grid are left alone; without this the headings
    // themselves would be emptied as invalid entries.
    if (row < 1 || row >= RowCount())
        return;
    const QString text = Cells(col, row).trimmed();
    if (text.isEmpty())
        return;
    if (col == 0) {
        // Breeds are picked from the list, not typed.
        for (const QString& name : BreedNames)
            if (name.compare(text, Qt::CaseInsensitive) == 0) {
                // A match without case takes the list's spelling, so a typed angus becomes Angus
                // when the list holds that; a cell already spelled so is not written again.
                if (name != Cells(col, row))
                    SetCells(col, row, name);
                return;
            }
        SetCells(col, row, QString());
        return;
    }
    double value = 0;
    if (!TryStrToFloat(text, value) || value <= 0)
        SetCells(col, row, QString());
}

bool TBreedCompositionGrid::SelectCell(int col, int row)
{
    // Col and Row still give the cell being left, so it is checked before the base class moves the
    // selection.
    ValidateCell(Col(), Row());
    return TkxCellGrid::SelectCell(col, row);
}

QStringList TBreedCompositionGrid::PickList(int col, int row) const
{
    (void)row;
    if (col != 0)
        return {};
    return QStringList{QString()} + BreedNames;
}

void TBreedCompositionGrid::KeyDown(Word& key, TShiftState shift)
{
    (void)shift;
    const int last = RowCount() - 1;
    if ((key == VK_DOWN || key == VK_RIGHT) && Row() == last) {
        // The editor is closed first and the cell checked next, so a percentage that fails is
        // already empty when the row is tested for being whole, and no new row is added.
        if (EditorMode())
            HideEditor();
        ValidateCell(Col(), Row());
        if (!Cells(0, last).trimmed().isEmpty() && !Cells(1, last).trimmed().isEmpty()) {
            SetRowCount(RowCount() + 1);
            const int row = RowCount() - 1;
            FocusCell(Cells(0, row).trimmed().isEmpty() ? 0 : 1, row);
            key = 0;
        }
    } else if (key == VK_LEFT && Col() == 1 && !EditorMode()) {
        ValidateCell(Col(), Row());
        FocusCell(0, Row());
        key = 0;
    }
}

// --- the dialog -----------------------------------------------------------------------------------------------

TfmManualBreedComposition::TfmManualBreedComposition(TComponent* owner) : TForm(owner, QStringLiteral("fmManualBreedComposition"))
{
    SetCaption(QStringLiteral("Manual Breed Composition"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(316);
    SetClientHeight(262);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("VID: "));
    pnlTitle->SetBounds(8, 8, 300, 26);
    pnlTitle->SetColor(clYellow);
    grdBreedComposition = new TBreedCompositionGrid(this, QStringLiteral("grdBreedComposition"));
    grdBreedComposition->SetBounds(8, 40, 230, 180);
    chkApplyToAll = new TCheckBox(this, QStringLiteral("chkApplyToAll"), QStringLiteral("Apply To All"));
    chkApplyToAll->SetBounds(8, 230, 120, 20);
    chkApplyToAll->SetHint(QStringLiteral("Apply Breed Composition to all Animals in the import file"));
    chkApplyToAll->SetShowHint(true);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnOK->SetBounds(246, 40, 62, 25);
    btnOK->SetDefault(true);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetBounds(246, 72, 62, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnOK->OnClick = [this](TObject*) { btnOKClick(); };
    chkApplyToAll->OnClick = [this](TObject*) { chkApplyToAllClick(); };
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
    OnShow = [this](TObject*) { grdBreedComposition->SetFocus(); };
    SetActiveControl(grdBreedComposition);

    // FNames and FIDs are filled in step, so one index gives a breed's name and its id; Result
    // relies on this. With no query both stay empty, and ValidateCell then empties whatever breed
    // is entered.
    auto q = OpenQuery(QStringLiteral("SELECT BreedID, Breed FROM QV_Breeds ORDER BY Breed"));
    for (; q && !q->Eof(); q->Next()) {
        FNames << q->FieldByName("Breed")->AsString();
        FIDs << q->FieldByName("BreedID")->AsInteger();
    }
    grdBreedComposition->BreedNames = FNames;
    DoCreate();
}

void TfmManualBreedComposition::SetVisualID(const QString& visualID)
{
    pnlTitle->SetCaption(QStringLiteral("VID: ") + visualID);
}

QList<TBreedShareEntry> TfmManualBreedComposition::Result() const
{
    QList<TBreedShareEntry> result;
    for (int r = 1; r < grdBreedComposition->RowCount(); ++r) {
        const QString breed = grdBreedComposition->Cells(0, r).trimmed();
        const QString share = grdBreedComposition->Cells(1, r).trimmed();
        if (breed.isEmpty() || share.isEmpty())
            continue;
        // The name is looked up without case and the first match gives the id; the share goes out
        // as its trimmed text, not as a number.
        for (int i = 0; i < FNames.size(); ++i)
            if (FNames[i].compare(breed, Qt::CaseInsensitive) == 0) {
                result.append({FIDs[i], share});
                break;
            }
    }
    return result;
}

void TfmManualBreedComposition::btnOKClick()
{
    // The current cell has not been left yet, so SelectCell has not checked it; closing the editor
    // and validating here bring it in line with the others before the rows are read.
    if (grdBreedComposition->EditorMode())
        grdBreedComposition->HideEditor();
    grdBreedComposition->ValidateCell(grdBreedComposition->Col(), grdBreedComposition->Row());
    QList<TBreedShareRow> rows;
    for (int r = 1; r < grdBreedComposition->RowCount(); ++r)
        rows.append({grdBreedComposition->Cells(0, r), grdBreedComposition->Cells(1, r)});
    QString title;
    const QString problem = CheckManualBreedComposition(rows, title);
    if (!problem.isEmpty()) {
        ShowInfoMessage(Caption(), title, problem, 5, 2);
        return;
    }
    SetModalResult(mrOk);
}

void TfmManualBreedComposition::chkApplyToAllClick()
{
    if (FSettingApplyToAll || !chkApplyToAll->Checked())
        return;
    const bool yes = AskYesNoCancelDefaultNo(Caption(), QStringLiteral("Apply breed composition to all"),
                                             QStringLiteral("Checking this option will apply this breed composition to all animals being imported. Do "
                                                            "you want to apply to all?"),
                                             0, 2)
                     == TavMsgYes;
    if (!yes) {
        // The flag makes the handler return at once should clearing the box raise another click.
        FSettingApplyToAll = true;
        chkApplyToAll->SetChecked(false);
        FSettingApplyToAll = false;
    }
}

void TfmManualBreedComposition::FormCloseQuery(bool& canClose)
{
    // OK has already passed the check, so it closes without a question; other ways of closing must
    // be confirmed, and an answer other than Yes keeps the dialog open.
    if (ModalResult() == mrOk)
        return;
    canClose = AskYesNoCancelDefaultNo(Caption(), QStringLiteral("Invalid Breed Composition"),
                                       QStringLiteral("No Breed Composition data will be saved for this animal if you cancel. Are you sure you want to "
                                                      "Cancel?"),
                                       0, 2)
               == TavMsgYes;
}

bool ShowManualBreedComposition(int animalID, const QString& visualID, bool& applyToAll, QList<TBreedShareEntry>& breeds)
{
    (void)animalID;
    // Both outputs are reset before the dialog shows, so after a cancel the caller holds an empty
    // list and false, not values from an earlier animal.
    breeds.clear();
    applyToAll = false;
    TfmManualBreedComposition dialog(nullptr);
    dialog.SetVisualID(visualID);
    if (dialog.ShowModal() != mrOk)
        return false;
    applyToAll = dialog.chkApplyToAll->Checked();
    breeds = dialog.Result();
    return true;
}
