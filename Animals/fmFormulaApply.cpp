// The Add Calculated Field dialog of the traits browser: a formula is chosen and each of its items
// associated with browse columns of that item.

#include "Animals/fmFormulaApply.h"

#include "Animals/FormulaObj.h"
#include "Animals/fmFormulaEdit.h"
#include "Animals/fmTraitBrowse.h"
#include "Animals/sa_FormUtils.h"
#include "Animals/sa_Rows.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QHeaderView>
#include <set>

using namespace SaRows;

namespace {

// Tells operands, which need browse columns, from the rest of the formula, whose text goes into
// the expression as it stands. ChooseFormula and FillFormulaObject must both use this test, or
// their operand counts would drift apart.
bool IsItemElement(int code)
{
    return code == fkTrait || code == fkWeight || code == fkFormula || code == fkBreedValue;
}

// One item element of the chosen formula with the browse columns associated with it.
struct TOperand {
    // Index of the element in FElements, used to mark the current operand in the formula text.
    int Position = 0;
    // The element's text. For items known by number it is the ID in digits, which
    // FillFormulaObject turns into ItemID.
    QString Value;
    // Field names of the browse columns, not their captions. OK demands at least one; more than
    // one is possible only with CalcType 1 or 2.
    QStringList Association;
    int ElementType = 0;
    int CalcType = 0;
    bool DailyVariance = false;
    bool WeightedAverage = false;
};

// Choosing a formula splits it into FElements, the full sequence, and FOperands, the items among
// them. The user steps through the operands with FEntry and clicks column titles in a grid to
// associate them; the grid exists for its titles alone. OkClick closes the dialog only when each
// operand has a column, after which ApplyFormula reads the result through FillFormulaObject while
// the form still exists.
class TfmFormulaApply : public T_KeyForm {
public:
    TfmFormulaApply(TDataSet* browse, TDBGrid* browseGrid) : T_KeyForm(nullptr, QStringLiteral("fmFormulaApply")), FBrowse(browse), FBrowseGrid(browseGrid)
    {
        SetCaption(QStringLiteral("Add Calculated Field"));
        SetDialogLook(*this, 600, 420);
        SetPosition(poOwnerFormCenter);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Apply Formula"));
        pnlTitle->SetBounds(0, 0, 600, 28);
        lblFormula = new TLabel(this, QStringLiteral("lblFormula"), QStringLiteral("&Formula"));
        lblFormula->SetBounds(10, 42, 60, 16);
        cbxFormulaList = new TComboBox(this, QStringLiteral("cbxFormulaList"));
        cbxFormulaList->SetStyle(csDropDownList);
        cbxFormulaList->SetBounds(74, 38, 270, 22);
        lblFormula->SetFocusControl(cbxFormulaList);
        btnNew = new TButton(this, QStringLiteral("btnNew"), QStringLiteral("&New..."));
        btnNew->SetBounds(352, 37, 75, 25);
        btnEdit = new TButton(this, QStringLiteral("btnEdit"), QStringLiteral("&Edit..."));
        btnEdit->SetBounds(433, 37, 75, 25);
        btnDelete = new TButton(this, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
        btnDelete->SetBounds(514, 37, 75, 25);

        pnlApply = new TPanel(this, QStringLiteral("pnlApply"));
        pnlApply->SetBounds(0, 70, 600, 310);
        pnlApply->SetBevelOuter(bvNone);
        redFormula = new TMemo(pnlApply, QStringLiteral("redFormula"));
        redFormula->SetBounds(10, 0, 580, 44);
        redFormula->SetReadOnly(true);
        redFormula->SetAlignment(taCenter);
        lblSelectTrait = new TLabel(pnlApply, QStringLiteral("lblSelectTrait"), QStringLiteral("1) Select Trait"));
        lblSelectTrait->SetBounds(10, 56, 100, 16);
        btnLeft = new TSpeedButton(pnlApply, QStringLiteral("btnLeft"), QStringLiteral("<"));
        btnLeft->SetBounds(114, 52, 25, 23);
        btnRight = new TSpeedButton(pnlApply, QStringLiteral("btnRight"), QStringLiteral(">"));
        btnRight->SetBounds(142, 52, 25, 23);
        lblSelectFields = new TLabel(pnlApply, QStringLiteral("lblSelectFields"), QStringLiteral("2) Select the field(s) to associate"));
        lblSelectFields->SetBounds(180, 56, 220, 16);
        lblRepeat = new TLabel(pnlApply, QStringLiteral("lblRepeat"), QStringLiteral("(Repeat 1 && 2 until all traits are associated with a field)"));
        lblRepeat->SetBounds(10, 80, 400, 16);
        qryTraitList = new TkxQuery(this);
        qryTraitList->SetName(QStringLiteral("qryTraitList"));
        // The candidate tables are made in the work database, apart from the formulas themselves.
        qryTraitList->SetDatabaseName(TavWorkDBName);
        dsTraitList = new TDataSource(this);
        dsTraitList->SetDataSet(qryTraitList);
        grdTraitList = new TwwDBGrid(pnlApply, QStringLiteral("grdTraitList"));
        grdTraitList->SetBounds(10, 102, 580, 200);
        grdTraitList->SetDataSource(dsTraitList);
        grdTraitList->SetReadOnly(true);
        grdTraitList->SetTitleButtons(true);
        grdTraitList->SetTitleLines(4);
        // Shown by ShowApplyPanel once a formula is chosen and any missing fields are accepted.
        pnlApply->SetVisible(false);

        // Has no modal result of its own, unlike Cancel: OkClick sets it after its checks, so an
        // incomplete association keeps the dialog open.
        btnOk = new TButton(this, QStringLiteral("btnOk"), QStringLiteral("&Ok"));
        btnOk->SetBounds(434, 388, 75, 25);
        btnOk->SetDefault(true);
        btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
        btnCancel->SetBounds(515, 388, 75, 25);
        btnCancel->SetCancel(true);
        btnCancel->SetModalResult(mrCancel);
        btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
        btnHelp->SetBounds(353, 388, 75, 25);
        btnHelp->SetVisible(false);

        cbxFormulaList->OnChange = [this](TObject*) { ChooseFormula(); };
        btnNew->OnClick = [this](TObject*) { NewOrEdit(-1); };
        btnEdit->OnClick = [this](TObject*) {
            // The combo index also indexes FFormulaIDs, so no selection (-1) must be kept out.
            if (cbxFormulaList->ItemIndex() >= 0)
                NewOrEdit(FFormulaIDs.at(cbxFormulaList->ItemIndex()));
        };
        btnDelete->OnClick = [this](TObject*) { DeleteClick(); };
        btnLeft->OnClick = [this](TObject*) { MoveOperand(-1); };
        btnRight->OnClick = [this](TObject*) { MoveOperand(1); };
        btnOk->OnClick = [this](TObject*) { OkClick(); };
        grdTraitList->OnTitleButtonClick = [this](TObject*, const QString& field) { TitleClick(field); };
        // The title colours are the only display of the associations: white on navy for a column
        // of the current operand. They depend on FEntry, so the same column may be marked for one
        // operand and plain for another.
        grdTraitList->OnCalcTitleAttributes = [this](TObject*, TField* field, TColor& color, TFont& font, TAlignment&) {
            const bool associated = field && Current() && Current()->Association.contains(field->FieldName());
            color = associated ? clNavy : clBtnFace;
            font.Color = associated ? clWhite : clBlack;
        };
        FillFormulaList();
        SetActiveControl(cbxFormulaList);
        DoCreate();
    }

    // Fills the formula object from the chosen formula and the associations.
    void FillFormulaObject(TFormulaObj& formula) const
    {
        // Walks the elements with a second counter for the operands, relying on FOperands holding
        // one entry per item element in the same order. For example, trait 12, "x" and a weight
        // become the expression "f0*f1" with two items, f0 having ItemID 12.
        formula.Clear();
        int operand = 0;
        for (const TFormula& e : FElements) {
            if (!IsItemElement(e.ElementType)) {
                // Formulas show multiplication as "x", which the expression needs as "*". Other
                // text is added unchanged.
                formula.Expression += e.Text.trimmed() == QLatin1String("x") ? QStringLiteral("*") : e.Text;
                continue;
            }
            const TOperand& o = FOperands.at(operand);
            auto item = std::make_unique<TFormulaItem>();
            // Numbered by operand, not by trait: a trait used twice gets two variables, each with
            // its own columns.
            item->VarName = QStringLiteral("f%1").arg(operand);
            // One column name per line.
            item->SetAssociationText(o.Association.join(QLatin1Char('\n')));
            item->ElementType = o.ElementType;
            bool ok = false;
            const int id = o.Value.trimmed().toInt(&ok);
            // Text that is not a whole number has no ID and gives -1.
            item->ItemID = ok ? id : -1;
            item->WeightedAverage = o.WeightedAverage;
            item->DailyVariance = o.DailyVariance;
            item->CalcType = o.CalcType;
            // The name must be read before the item is moved into the formula on the next line.
            formula.Expression += item->VarName;
            formula.Add(std::move(item));
            ++operand;
        }
        formula.FormulaID = GetFormulaIDByName(cbxFormulaList->Text());
        formula.Rule = FRule;
    }

    TPanel *pnlTitle = nullptr, *pnlApply = nullptr;
    TLabel *lblFormula = nullptr, *lblSelectTrait = nullptr, *lblSelectFields = nullptr, *lblRepeat = nullptr;
    TComboBox* cbxFormulaList = nullptr;
    TButton *btnNew = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;
    TMemo* redFormula = nullptr;
    TSpeedButton *btnLeft = nullptr, *btnRight = nullptr;
    TkxQuery* qryTraitList = nullptr;
    TDataSource* dsTraitList = nullptr;
    TwwDBGrid* grdTraitList = nullptr;

private:
    void FillFormulaList()
    {
        // The combo entries and FFormulaIDs are cleared and filled together, so that entry i
        // always belongs to ID i. Callers restore a selection themselves.
        cbxFormulaList->Items().Clear();
        FFormulaIDs.clear();
        auto q = OpenQuery(QStringLiteral("SELECT FormulaName, FormulaID FROM SA_Formula ORDER BY FormulaName"), {}, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            cbxFormulaList->Items().Add(TextOf(q.get(), "FormulaName"));
            FFormulaIDs << q->FieldByName("FormulaID")->AsInteger();
        }
    }

    QStringList BrowseColumns() const
    {
        // The first field of the browse, index 0, is left out and so cannot be associated. Without
        // a browse the list is empty.
        QStringList names;
        if (FBrowse)
            for (int i = 1; i < FBrowse->FieldCount(); ++i)
                names << FBrowse->Fields().Fields(i)->FieldName();
        return names;
    }

    // Null when no operand is selected. The pointer leads into FOperands, so it must not be kept
    // across a change of that list.
    TOperand* Current() { return FEntry >= 0 && FEntry < FOperands.size() ? &FOperands[FEntry] : nullptr; }
    const TOperand* Current() const { return FEntry >= 0 && FEntry < FOperands.size() ? &FOperands.at(FEntry) : nullptr; }

    // A weight operand accepts any column whose name starts with W; the other kinds need a column
    // whose item text equals the operand's value.
    bool IsPresent(const TOperand& o) const
    {
        for (const QString& name : BrowseColumns())
            if (BrowseColumnItemText(name) == o.Value || (o.ElementType == fkWeight && name.startsWith(QLatin1Char('W'))))
                return true;
        return false;
    }

    void ChooseFormula()
    {
        // The state of the previous formula goes first, associations included, so choosing a
        // formula again starts its associations afresh.
        FElements.clear();
        FOperands.clear();
        FEntry = -1;
        FRule = TFormulaDateRule();
        const int at = cbxFormulaList->ItemIndex();
        if (at < 0)
            return;
        TFormulaDefinition formula;
        LoadFormula(FFormulaIDs.at(at), formula);
        FRule = formula.Rule;
        FElements = formula.Elements;
        for (int i = 0; i < FElements.size(); ++i) {
            // The operand keeps i, its place among all elements: in "12 x 15" the two operands
            // have positions 0 and 2.
            const TFormula& e = FElements.at(i);
            if (IsItemElement(e.ElementType))
                FOperands << TOperand{i, e.Text, {}, e.ElementType, e.CalcType, e.DailyVariance, e.WeightedAverage};
        }
        if (!FOperands.isEmpty())
            FEntry = 0;
        // Missing items are only a warning. Each name is listed once, even when several operands
        // use it.
        QStringList missing;
        for (const TOperand& o : FOperands)
            if (!IsPresent(o)) {
                const QString name = GetFormulaElementName(o.ElementType, o.Value);
                if (!missing.contains(name))
                    missing << name;
            }
        if (!missing.isEmpty()) {
            QString text = QStringLiteral("The following field(s) could not be found the current trait browser:\r\n\r\n");
            for (int i = 0; i < missing.size(); ++i)
                text += QStringLiteral("%1) %2\r\n").arg(i + 1).arg(missing.at(i));
            text += QStringLiteral("\r\nDo you still want to proceed?");
            // The operands stay loaded after a refusal, but without associations, so OkClick still
            // turns the formula down.
            if (AskYesNoCancelDefaultNo(Caption(), QStringLiteral("Confirmation"), text) != mrYes)
                return;
        }
        ShowApplyPanel();
    }

    void ShowApplyPanel()
    {
        pnlApply->SetVisible(true);
        ShowCandidates();
    }

    void ShowFormula()
    {
        // A copy is handed over, so FElements stays as loaded whatever the call does with the
        // list. Position -1 means that no operand is current.
        QList<TFormula> shown = FElements;
        ShowFormulaText(redFormula, shown, Current() ? Current()->Position : -1);
    }

    // The browse columns of the selected operand's item as the titles of the candidate grid.
    void ShowCandidates()
    {
        ShowFormula();
        // Closed before the tables are dropped below, since the open query reads one of them. It
        // also empties the grid when there turns out to be no operand or no candidate.
        qryTraitList->Close();
        const TOperand* o = Current();
        if (!o)
            return;
        QStringList candidates;
        for (const QString& name : BrowseColumns()) {
            const QString item = BrowseColumnItemText(name).trimmed();
            // The test for empty text keeps a column without an item from matching an operand
            // whose value is blank.
            if ((!item.isEmpty() && item == o->Value.trimmed()) || (o->ElementType == fkWeight && name.startsWith(QLatin1Char('W'))))
                candidates << name;
        }
        if (candidates.isEmpty())
            return;
        QStringList defs;
        // The table columns carry the browse column names, so the field name that a title click
        // reports can be stored directly as an association. With candidates W1 and W2 the table
        // has just those two columns and no rows.
        for (const QString& name : candidates)
            defs << BracketedName(name) + QStringLiteral(" DOUBLE NOT NULL");
        for (const char* table : {"SA_FormulaTraitListTemp", "SA_FormulaTraitList"}) {
            // The quiet form is used because the table does not exist the first time. The drop
            // itself is needed because the columns differ from operand to operand.
            ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table)));
            ExecuteWorkSQL(QStringLiteral("CREATE TABLE %1 (%2)").arg(QString::fromLatin1(table), defs.join(QStringLiteral(", "))));
        }
        qryTraitList->SQL().SetText(QStringLiteral("SELECT * FROM SA_FormulaTraitList"));
        qryTraitList->Open();
        for (const QString& name : candidates)
            if (TField* f = qryTraitList->FindField(name))
                f->SetDisplayLabel(BrowseColumnCaption(FBrowse, FBrowseGrid, name));
        grdTraitList->FitColumns();
    }

    void MoveOperand(int by)
    {
        const int n = int(FOperands.size());
        if (n == 0)
            return;
        // Wraps round at both ends. Adding n keeps the dividend from going negative: with 3
        // operands, stepping back from 0 gives (0 - 1 + 3) % 3 = 2.
        FEntry = (FEntry + by + n) % n;
        ShowCandidates();
    }

    void TitleClick(const QString& field)
    {
        TOperand* o = Current();
        if (!o || field.isEmpty())
            return;
        // A click on an associated title takes the column off again, whatever the calculation
        // type.
        if (o->Association.contains(field)) {
            o->Association.removeAll(field);
        } else if (o->CalcType == 1 || o->CalcType == 2) {
            // Columns are put in date order when the formula is applied: a column without a date
            // cannot take its place among others.
            QStringList next = o->Association;
            // The column is added to a copy, so a refusal leaves the association as it was. The
            // test covers the whole list, the first column included.
            next << field;
            for (const QString& name : next)
                if (ColumnDate(name) == 0) {
                    ShowInfoMessage(Caption(), QStringLiteral("Warning"),
                                    QStringLiteral("The field \"%1\" has no date, so it cannot be associated together with other fields.")
                                        .arg(BrowseColumnCaption(FBrowse, FBrowseGrid, name)));
                    return;
                }
            o->Association = next;
        } else {
            // Other calculation types hold a single column, so a click on another title replaces
            // it.
            o->Association = QStringList{field};
        }
        // The association changes no data in the grid, so the repaint that recolours the titles
        // has to be asked for.
        grdTraitList->viewport()->update();
        grdTraitList->horizontalHeader()->viewport()->update();
    }

    void NewOrEdit(int formulaID)
    {
        QString name;
        if (!EditFormula(formulaID, FBrowse, name))
            return;
        // The editor may have added or renamed a formula, so the list is read again and the
        // formula found by the name handed back.
        FillFormulaList();
        const int at = cbxFormulaList->Items().IndexOf(name);
        cbxFormulaList->SetItemIndex(at);
        // Hidden before ChooseFormula, which shows it again only if the user goes on despite
        // missing fields.
        pnlApply->SetVisible(false);
        ChooseFormula();
    }

    void DeleteClick()
    {
        const QString name = cbxFormulaList->Text();
        // The ID comes from the database by name; with no formula chosen or the name gone it is -1
        // and nothing is deleted.
        const int id = GetIntegerFromSQL(QStringLiteral("SELECT FormulaID FROM SA_Formula WHERE (FormulaName = :Name)"), {{"Name", name, ftString}}, -1);
        if (id < 0)
            return;
        if (AskYesNoCancel(Caption(), QStringLiteral("Delete Formula"), QStringLiteral("Do you want to delete the formula \"%1\"?").arg(name)) != mrYes)
            return;
        {
            // The formula and its SA_FormulaRecs rows go in one transaction, so a failure between
            // the two statements does not commit half of the deletion. The block ends the scope
            // before the list is read again.
            TDatabase* db = CurrentDatabase();
            TTransactionScope scope(db, StartWriteTransaction(db));
            ExecuteSQL(QStringLiteral("DELETE FROM SA_Formula WHERE FormulaID = :ID"), {{"ID", id}});
            ExecuteSQL(QStringLiteral("DELETE FROM SA_FormulaRecs WHERE FormulaID = :ID"), {{"ID", id}});
            scope.Commit();
        }
        FillFormulaList();
        // FillFormulaList does not touch the loaded formula, so its elements and operands are
        // cleared here; otherwise the deleted formula would remain current.
        FElements.clear();
        FOperands.clear();
        FEntry = -1;
        qryTraitList->Close();
        pnlApply->SetVisible(false);
    }

    void OkClick()
    {
        if (cbxFormulaList->ItemIndex() < 0) {
            ShowInfoMessage(Caption(), QStringLiteral("Warning"), QStringLiteral("You must select a formula before creating a calculated field"));
            return;
        }
        // A formula without item elements passes, as there is nothing to associate.
        for (const TOperand& o : FOperands)
            if (o.Association.isEmpty()) {
                ShowInfoMessage(Caption(), QStringLiteral("Warning"), QStringLiteral("You must associate all Trait(s) with a field before creating a calculated field"));
                return;
            }
        // Releases SA_FormulaTraitList, which ApplyFormula drops after OK.
        qryTraitList->Close();
        SetModalResult(mrOk);
    }

    // The browse and its grid belong to the caller and must outlive the dialog; either may be
    // null.
    TDataSet* FBrowse;
    TDBGrid* FBrowseGrid;
    QList<int> FFormulaIDs;
    // The elements in formula order, operands and other text alike.
    QList<TFormula> FElements;
    QList<TOperand> FOperands;
    // Index of the current operand in FOperands, -1 when there is none.
    int FEntry = -1;
    TFormulaDateRule FRule;
};

} // namespace

// Takes the first caption it finds: the title of a visible grid column, then the field's display
// label, then the column name itself. A column hidden in the grid thus still gets its label. The
// grid names are compared without regard to case.
QString BrowseColumnCaption(TDataSet* browse, TDBGrid* browseGrid, const QString& columnName)
{
    if (browseGrid)
        for (int i = 0; i < browseGrid->VisibleColumnCount(); ++i)
            if (TColumn* c = browseGrid->VisibleColumn(i); c->FieldName().compare(columnName, Qt::CaseInsensitive) == 0)
                return c->Title();
    if (browse)
        if (TField* f = browse->FindField(columnName))
            return f->DisplayLabel();
    return columnName;
}

bool ApplyFormula(TFormulaObj& formula, TDataSet* browse, TDBGrid* browseGrid)
{
    // Cleared before the dialog opens, so after Cancel the caller has an empty formula and not its
    // former one.
    formula.Clear();
    bool ok = false;
    {
        // The inner block destroys the form, and its query with it, before the work tables are
        // dropped. The formula must therefore be filled inside the block, while the choices still
        // exist.
        TfmFormulaApply form(browse, browseGrid);
        if (form.ShowModal() == mrOk) {
            form.FillFormulaObject(formula);
            ok = true;
        }
    }
    if (ok) {
        // Quiet, since a formula without operands is accepted without these tables having been
        // made.
        ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE SA_FormulaTraitListTemp"));
        ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE SA_FormulaTraitList"));
    }
    return ok;
}
