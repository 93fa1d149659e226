/*
 * Edits the labour or contract rows of one work record in a modal form and hands the resulting
 * cost back to the caller. PickLabourForWorkRec drives it: Prepare must run before the form shows,
 * because it sets the mode, takes the snapshot that Cancel restores and filters the rows to the
 * work key. A changed field or labourer then has the whole row read, recalculated through
 * LabourCosts and written back. The row handlers and the two additional-cost boxes share FGuard,
 * so values written by code are not taken for typing. In rows mode the row picker supplies the
 * number of items.
 */
#include "Cropping/Entry/PickLabour.h"

#include "Cropping/Entry/PickRows.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/RowSelection.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

using namespace LabourCosts;

// Builds the controls, fields and events; nothing here depends on the work record, which arrives
// with Prepare.
TPickLabourForm::TPickLabourForm(TComponent* owner)
    : T_PickRecsForm(owner, QStringLiteral("PickLabourForm"))
{
    SetCaption(QStringLiteral("Labour"));
    stOnlyView = new TLabel(this, QStringLiteral("stOnlyView"), QStringLiteral("View Mode Only"));
    // The totals sit in three rows under the grid's panel: selected costs, the additional costs typed
    // and the total, each in all and per area unit.
    stOnlyView->SetBounds(10, 278, 120, 16);
    stOnlyView->SetVisible(false);
    lblTotalXCosts = new TLabel(this, QStringLiteral("lblTotalXCosts"), QStringLiteral("Selected Labour Costs :"));
    lblTotalXCosts->SetBounds(100, 278, 196, 16);
    lblTotalXCosts->SetAutoSize(false);
    lblTotalXCosts->SetAlignment(taRightJustify);
    stTotalXCosts = new TLabel(this, QStringLiteral("stTotalXCosts"));
    stTotalXCosts->SetBounds(300, 278, 90, 16);
    stTotalXCostsPerX = new TLabel(this, QStringLiteral("stTotalXCostsPerX"));
    stTotalXCostsPerX->SetBounds(400, 278, 90, 16);
    auto* lblAdditionalCosts = new TLabel(this, QStringLiteral("lblAdditionalCosts"), QStringLiteral("Pre-Configured or Additional Costs :"));
    lblAdditionalCosts->SetBounds(100, 300, 196, 16);
    lblAdditionalCosts->SetAutoSize(false);
    lblAdditionalCosts->SetAlignment(taRightJustify);
    edtAdditional = new TEdit(this, QStringLiteral("edtAdditional"));
    edtAdditional->SetBounds(300, 297, 90, 21);
    edtAdditionalPerX = new TEdit(this, QStringLiteral("edtAdditionalPerX"));
    edtAdditionalPerX->SetBounds(400, 297, 90, 21);
    auto* lblTotal = new TLabel(this, QStringLiteral("lblTotal"), QStringLiteral("Total :"));
    lblTotal->SetBounds(100, 324, 196, 16);
    lblTotal->SetAutoSize(false);
    lblTotal->SetAlignment(taRightJustify);
    stTotal = new TLabel(this, QStringLiteral("stTotal"));
    stTotal->SetBounds(300, 324, 90, 16);
    stTotalPerX = new TLabel(this, QStringLiteral("stTotalPerX"));
    stTotalPerX->SetBounds(400, 324, 90, 16);
    SetClientHeight(ClientHeight() + 72);

    // The two boxes show one amount in two units, so typing in either rewrites the other. Without
    // the guard the rewrite would come back rounded: with an area of 3, typing 10 gives 3.33 per
    // unit, and that would turn the 10 into 9.99.
    edtAdditional->OnChange = [this](TObject*) {
        if (FGuard)
            return;
        FGuard = true;
        // The scope guard clears the flag on every way out, an exception included; a flag left set
        // would silence the handlers from then on.
        const auto release = qScopeGuard([this] { FGuard = false; });
        edtAdditionalPerX->SetText(FormatFloat(QStringLiteral("0.00"), SafeDivide(Additional(), WizardData.TotalWorkedArea)));
        ShowTotals();
    };
    // The reverse direction: 2.50 per unit over an area of 4 puts 10.00 in the total box. Text
    // that gives no number counts as 0.
    edtAdditionalPerX->OnChange = [this](TObject*) {
        if (FGuard)
            return;
        FGuard = true;
        const auto release = qScopeGuard([this] { FGuard = false; });
        edtAdditional->SetText(FormatFloat(QStringLiteral("0.00"), SafeStrToFloat(edtAdditionalPerX->Text(), 0) * WizardData.TotalWorkedArea));
        ShowTotals();
    };
    RowsDlg = new TBitBtn(this, QStringLiteral("RowsDlg"), QStringLiteral("Rows..."));
    RowsDlg->SetBounds(10, 296, 90, 24);
    RowsDlg->SetVisible(false);
    RowsDlg->OnClick = [this](TObject*) { RowsDlgCustomDlg(); };

    // The rows' fields, in the grid's order, with the rows worked and the cost per area unit.
    auto add = [this](TField* f, const char* name, const char* label) {
        f->SetFieldName(QString::fromLatin1(name));
        f->SetDisplayLabel(QString::fromLatin1(label));
        f->SetDataSet(tbPickRecs);
        return f;
    };
    add(new TIntegerField(this), "LabrID", "Labour");
    add(new TStringField(this), "ReceiptNumber", "Receipt~No")->SetSize(10);
    add(new TFloatField(this), "HoursWorked", "Hours");
    TField* rows = add(new TIntegerField(this), "Rows", "Rows ");
    // Calculated fields are not stored in the table; CalcFields fills this one and CostHa.
    rows->SetFieldKind(fkCalculated);
    rows->SetReadOnly(true);
    add(new TFloatField(this), "NumItems", "Number~of Items");
    add(new TCurrencyField(this), "RatePerItem", "Rate~($/Item)");
    add(new TCurrencyField(this), "Rate", "Rate~($/Hour)");
    add(new TCurrencyField(this), "TotalCost", "Total~$");
    TField* costHa = add(new TCurrencyField(this), "CostHa", "Total~($/Ha)");
    costHa->SetFieldKind(fkCalculated);
    costHa->SetReadOnly(true);
    add(new TIntegerField(this), "ClientID", "ClientID");
    add(new TIntegerField(this), "WorkRecsKey", "WorkRecsKey");
    add(new TStringField(this), "URI", "URI")->SetSize(32);
    tbPickRecs->OnCalcFields = [this](TDataSet*) { CalcFields(); };
    tbPickRecs->BeforeDelete = [this](TDataSet*) { BeforeDelete(); };

    // The click must not close the form by itself, since OKClick first has to get the pending row
    // posted.
    OK->SetModalResult(mrNone);
    OK->OnClick = [this](TObject*) { OKClick(); };
    tbPickRecs->OnNewRecord = [this](TDataSet*) { NewRecord(); };
    tbPickRecs->AfterPost = [this](TDataSet*) { AfterPost(); };
}

void TPickLabourForm::BindFields()
{
    // Each handler captures its own cause, so the recalculation knows which value the user typed
    // and which ones may follow from it. A field that is not in the dataset is passed over.
    auto bind = [this](const char* name, TCause cause) {
        if (TField* f = tbPickRecs->FindField(QString::fromLatin1(name)))
            f->OnChange = [this, cause](TField*) { FieldChanged(cause); };
    };
    bind("HoursWorked", lcHours);
    bind("Rate", lcRate);
    bind("NumItems", lcNumItems);
    bind("RatePerItem", lcRatePerItem);
    bind("TotalCost", lcTotalCost);
    if (TField* f = tbPickRecs->FindField(QStringLiteral("LabrID")))
        f->OnChange = [this](TField*) { LabourerChanged(); };
}

// Sets up the mode, the record filter, the columns and the opening amounts, in that order. The
// later steps read FWorkKey, FFlags, FItemsShown and FRowsMode, so these are set first.
void TPickLabourForm::Prepare(const QString& CostType, int WorkKey, double GivenCost, int Flags, double DefaultRatePerItem,
                              double DefaultHours)
{
    FWorkKey = WorkKey;
    FFlags = Flags;
    const bool contract = Flags & plContract;
    const QString title = contract ? QStringLiteral("Contract Details") : QStringLiteral("Labour Details");
    SetCaption(title);
    Panel3->SetCaption(title);
    lblTotalXCosts->SetCaption(contract ? QStringLiteral("Selected Contract Costs :") : QStringLiteral("Selected Labour Costs :"));
    const QString letter = CostType.toUpper();
    // Cost types A and T hide the item columns, and FItemsShown also goes into each recalculation
    // so that the arithmetic matches what is shown.
    FItemsShown = letter != QLatin1String("A") && letter != QLatin1String("T");
    // Rows mode needs all four conditions: not the crop diary edition, row selection switched on,
    // a per-area job and cost type I. Type O with the same flags still shows items, but they are
    // typed by hand.
    FRowsMode = !EditionFlags.CropDiaryEdition && ProgramOptions.RowSelection && (Flags & plPerArea) && letter == QLatin1String("I");
    FDefaults.Hours = DefaultHours;
    FDefaults.RatePerItem = letter == QLatin1String("I") || letter == QLatin1String("O") ? DefaultRatePerItem : 0;
    const QString condition = QStringLiteral("WorkRecsKey = %1").arg(WorkKey);
    SetDBAlias(PickRecsWorkDatabase);
    // The snapshot comes before any editing, and PickLabourForWorkRec restores it with this same
    // table and condition. Change one and the other must follow.
    TakeSnapShot(QStringLiteral("LabrRecsWork"), condition, 0);
    SetRecordFilter(condition);
    BindFields();
    auto show = [this](const char* name, bool visible, const QString& label = QString()) {
        if (TField* f = tbPickRecs->FindField(QString::fromLatin1(name))) {
            f->SetVisible(visible);
            if (!label.isEmpty())
                f->SetDisplayLabel(label);
        }
    };
    for (const char* hidden : {"ClientID", "WorkRecsKey", "URI", "ReceiptNumber"})
        show(hidden, false);
    show("LabrID", true, contract ? QStringLiteral("Contractor") : QStringLiteral("Labour"));
    show("HoursWorked", true, QStringLiteral("Hours"));
    show("NumItems", FItemsShown, FRowsMode ? QStringLiteral("Number~of Plants") : QStringLiteral("Number~of Items"));
    show("RatePerItem", FItemsShown, FRowsMode ? QStringLiteral("Rate~($/Plant)") : QStringLiteral("Rate~($/Item)"));
    show("Rows", FRowsMode);
    show("CostHa", Flags & plPerArea);
    show("Rate", true, QStringLiteral("Rate~($/Hour)"));
    show("TotalCost", true, QStringLiteral("Total~$"));
    RowsDlg->SetVisible(FRowsMode && !(Flags & plViewOnly));
    // The grid takes its fields from the dataset, so visibility and labels are settled before this
    // call.
    SelectGridFieldsFromDataSet(tbPickRecs, TheGrid);
    if (Flags & plViewOnly) {
        stOnlyView->SetVisible(true);
        DBNavigator1->SetVisible(false);
        // In view mode the dataset itself refuses edits; hiding the navigator alone would still
        // leave the grid's cells open to typing.
        tbPickRecs->SetReadOnly(true);
    }
    const bool perArea = Flags & plPerArea;
    stTotalXCostsPerX->SetVisible(perArea);
    edtAdditionalPerX->SetVisible(perArea);
    stTotalPerX->SetVisible(perArea);
    // Both boxes are filled by code here, so their handlers are held off and the totals are shown
    // once at the end. The first box must be filled first, as Additional() reads it to work out
    // the second.
    FGuard = true;
    edtAdditional->SetText(FormatFloat(QStringLiteral("0.00"), OpeningAdditional(GivenCost, SumRowCosts())));
    edtAdditionalPerX->SetText(FormatFloat(QStringLiteral("0.00"), SafeDivide(Additional(), WizardData.TotalWorkedArea)));
    FGuard = false;
    ShowTotals();
}

// Missing fields read as 0. The values are passed by position, so their order must match the
// members of TLabourRow.
LabourCosts::TLabourRow TPickLabourForm::ReadRow() const
{
    auto value = [this](const char* name) {
        TField* f = tbPickRecs->FindField(QString::fromLatin1(name));
        return f ? f->AsFloat() : 0.0;
    };
    return {value("HoursWorked"), value("Rate"), value("NumItems"), value("RatePerItem"), value("TotalCost")};
}

// Setting these fields fires the handlers bound in BindFields, so a caller must hold FGuard, and
// the dataset must be in edit or insert state. Unlike ReadRow, this needs every field to exist.
void TPickLabourForm::WriteRow(const LabourCosts::TLabourRow& Row)
{
    tbPickRecs->FieldByName("HoursWorked")->SetAsFloat(Row.HoursWorked);
    tbPickRecs->FieldByName("Rate")->SetAsFloat(Row.Rate);
    tbPickRecs->FieldByName("NumItems")->SetAsFloat(Row.NumItems);
    tbPickRecs->FieldByName("RatePerItem")->SetAsFloat(Row.RatePerItem);
    tbPickRecs->FieldByName("TotalCost")->SetAsFloat(Row.TotalCost);
}

// Recalculates the row around the value just typed. The guard stops the five writes in WriteRow
// from each starting another recalculation with a different cause.
void TPickLabourForm::FieldChanged(LabourCosts::TCause Cause)
{
    if (FGuard)
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    TLabourRow row = ReadRow();
    Recalculate(row, Cause, FItemsShown);
    WriteRow(row);
}

void TPickLabourForm::NewRecord()
{
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    // The work key puts the new row inside the record filter and the sum in SumRowCosts; without
    // it the row would vanish from the picker once posted.
    tbPickRecs->FieldByName("WorkRecsKey")->SetAsInteger(FWorkKey);
    tbPickRecs->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
    TLabourRow row;
    FDefaults.NewRow(row, FItemsShown);
    // No labourer is chosen yet, so the plants are asked for with labourer 0. The defaults were
    // worked out before this count was known, hence the second calculation.
    if (FRowsMode) {
        // The plants of the rows worked are the items.
        row.NumItems = GetLabourRowPlants(FWorkKey, 0);
        RecalculateNewRow(row, FItemsShown);
    }
    WriteRow(row);
}

// Counts the labourer's stored rows without testing IsSelected, which works because the row picker
// deletes unchosen rows on OK. No stored rows means no choice of his own, so the job's selected
// row count stands in.
int TPickLabourForm::RowCount() const
{
    TField* id = tbPickRecs->FindField(QStringLiteral("LabrID"));
    const int labourer = id && !id->IsNull() ? id->AsInteger() : 0;
    const int rows = GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM LabrRowRecs WHERE (JobNo = :JobNo) AND (WorkRecsKey = :WorkRecsKey) AND (LabrID = "
                                                    ":LabrID)"),
                                     {{"JobNo", WizardData.RowSelectionJobID}, {"WorkRecsKey", FWorkKey}, {"LabrID", labourer}}, 0, TavWorkDBName)
                         .toInt();
    return rows > 0 ? rows : WizardData.SelectedRowCount;
}

// Derives the two unstored columns. A TotalCost of 300 over a wizard area of 12 shows 25 in
// CostHa. The row count costs a query for each record calculated, so it is made in rows mode only.
void TPickLabourForm::CalcFields()
{
    TField* total = tbPickRecs->FindField(QStringLiteral("TotalCost"));
    if (TField* costHa = tbPickRecs->FindField(QStringLiteral("CostHa")))
        costHa->SetAsFloat(total ? SafeDivide(total->AsFloat(), GetWizardTotalArea()) : 0.0);
    if (TField* rows = tbPickRecs->FindField(QStringLiteral("Rows")))
        rows->SetAsInteger(FRowsMode ? RowCount() : 0);
}

void TPickLabourForm::BeforeDelete()
{
    // A labourer's chosen rows are kept in a separate table, so in rows mode they are removed with
    // his record; left behind, RowCount would find them again if he were added back.
    if (!FRowsMode)
        return;
    TField* id = tbPickRecs->FieldByName("LabrID");
    if (!id->IsNull())
        DeleteLabrRowWork(WizardData.RowSelectionJobID, FWorkKey, id->AsInteger());
}

void TPickLabourForm::RowsDlgCustomDlg()
{
    if (!FRowsMode || (FFlags & plViewOnly))
        return;
    TField* id = tbPickRecs->FieldByName("LabrID");
    // The chosen rows are stored under the labourer's ID, so there must be a record with an ID of
    // at least 1 before the picker opens.
    if (tbPickRecs->IsEmpty() || id->IsNull() || id->AsInteger() < 1) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), Format(QStringLiteral("Please specify the %s before proceeding."), {QStringLiteral("Labour")}));
        return;
    }
    const QString name = GetValueFromSQL(QStringLiteral("SELECT LabrName FROM LabrListUnique WHERE LabrID = :LabrID"), {{"LabrID", id->AsInteger()}}, QString())
                             .toString();
    int rows = 0, plants = 0;
    // Cancel, or a result without rows, leaves the record untouched and does not put it into edit
    // state.
    if (!PickLabourRows(FWorkKey, id->AsInteger(), name, rows, plants) || rows < 1)
        return;
    // A record that is already being edited or inserted stays as it is; one in browse state must
    // be opened before WriteRow can set its fields.
    if (tbPickRecs->State() == dsBrowse)
        tbPickRecs->Edit();
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    TLabourRow row = ReadRow();
    row.NumItems = plants;
    // The plants are treated as if the user had typed them into NumItems, so the cost follows by
    // the usual path.
    Recalculate(row, lcNumItems, FItemsShown);
    WriteRow(row);
}

void TPickLabourForm::LabourerChanged()
{
    // Outside edit and insert there is no row to write to, and under the guard the change came
    // from code.
    if (FGuard || (tbPickRecs->State() != dsEdit && tbPickRecs->State() != dsInsert))
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    TField* id = tbPickRecs->FieldByName("LabrID");
    // The rate stays 0 when no labourer is set or the list has no entry for the ID; LabourerChosen
    // is called either way.
    double hourly = 0;
    if (!id->IsNull() && id->AsInteger() > 0) {
        const auto q = OpenQuery(QStringLiteral("SELECT HourlyRate FROM LabrListUnique WHERE (LabrID = %1)").arg(id->AsInteger()));
        if (!q->Eof())
            hourly = q->Fields().Fields(0)->AsFloat();
    }
    TLabourRow row = ReadRow();
    FDefaults.LabourerChosen(row, hourly, FItemsShown);
    WriteRow(row);
}

// Refuses to post a row without a labourer. A null ID becomes -1 and is refused, as is everything
// from -999 to 0; 1 and above pass, and so does -1000.
void TPickLabourForm::PickRecsBeforePost()
{
    TField* id = tbPickRecs->FieldByName("LabrID");
    const int value = id->IsNull() ? -1 : id->AsInteger();
    if (value < 1 && value >= -999) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        Format(QStringLiteral("Please specify the %s before proceeding."),
                               {(FFlags & plContract) ? QStringLiteral("Contractor") : QStringLiteral("Labourer")}));
        // Abort raises a silent exception that stops the post, the user having already seen the
        // message.
        Abort();
    }
}

void TPickLabourForm::AfterPost()
{
    // The posted row goes to FDefaults, the same object that NewRecord and LabourerChanged draw
    // on, so it can shape the rows entered next.
    FDefaults.Posted(ReadRow(), FItemsShown);
    ShowTotals();
}

// Sums the stored rows and corrects for the one being entered. With 100 and 50 stored and the 50
// being changed to 80, the result is 150 + 80 - 50 = 180; a new row of 30 gives 150 + 30 = 180. A
// sum over no rows is null and reads as 0.
double TPickLabourForm::SumRowCosts() const
{
    const auto q = OpenWorkQuery(QStringLiteral("SELECT SUM(TotalCost) FROM LabrRecsWork WHERE WorkRecsKey = %1").arg(FWorkKey));
    double sum = q->Eof() ? 0 : q->Fields().Fields(0)->AsFloat();
    // A row being entered counts with what it holds now.
    if (tbPickRecs->State() == dsInsert || tbPickRecs->State() == dsEdit) {
        sum += ReadRow().TotalCost;
        if (tbPickRecs->State() == dsEdit)
            sum -= tbPickRecs->FieldByName("TotalCost")->OldValue().toDouble();
    }
    return sum;
}

// Reads the box as it stands, so empty or unreadable text counts as no additional cost.
double TPickLabourForm::Additional() const { return SafeStrToFloat(edtAdditional->Text(), 0); }

// Combines the rows and the additional costs; the plPerArea flag decides whether the area comes
// into it. It reads the live form, so it must be called before the form is destroyed.
double TPickLabourForm::ResultCost() const
{
    return LabourCosts::ResultCost(SumRowCosts(), Additional(), FFlags & plPerArea, GetWizardTotalArea());
}

void TPickLabourForm::ShowTotals()
{
    // The sum is a query, so it is run once and reused. With rows of 150, additional costs of 30
    // and an area of 12, the captions show 150, 180, 12.50 and 15.00.
    const double selected = SumRowCosts();
    stTotalXCosts->SetCaption(Format(QStringLiteral("%m "), {selected}));
    stTotal->SetCaption(Format(QStringLiteral("%m "), {selected + Additional()}));
    const double area = WizardData.TotalWorkedArea;
    stTotalXCostsPerX->SetCaption(Format(QStringLiteral("%m "), {SafeDivide(selected, area)}));
    stTotalPerX->SetCaption(Format(QStringLiteral("%m "), {SafeDivide(selected + Additional(), area)}));
}

void TPickLabourForm::OKClick()
{
    // If the pending row cannot be posted, the form stays open with the entry intact.
    if (PostIfEditing(tbPickRecs))
        SetModalResult(mrOk);
}

bool PickLabourForWorkRec(const QString& CostType, int WorkKey, double& Cost, int Flags, double DefaultRatePerItem,
                          double DefaultHours)
{
    TPickLabourForm form(nullptr);
    form.Prepare(CostType, WorkKey, Cost, Flags, DefaultRatePerItem, DefaultHours);
    // Cost is written on OK only, so after Cancel the caller still has the value it passed in.
    if (form.ShowModal() != mrOk) {
        form.RestoreSnapShot(QStringLiteral("LabrRecsWork"), QStringLiteral("WorkRecsKey = %1").arg(WorkKey), 0);
        return false;
    }
    Cost = form.ResultCost();
    return true;
}
