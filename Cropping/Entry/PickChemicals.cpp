/*
 * Lets the user edit the chemicals applied for one job in a grid over the caller's table and
 * reports their count and total cost. PickChemApplicationsAndTargets drives it: Prepare takes a
 * snapshot, filters to the job and binds the field events, then the form is shown or, in the quiet
 * mode, the recosted rows are just totalled. Targets and batches live in work tables keyed by
 * ChemRecsKey and BatchID; in the quality-assurance mode they are copied to the dataset after a
 * post and back on a scroll. FGuard keeps the code's own writes and scrolling from setting off the
 * field and scroll handlers.
 */
#include "Cropping/Entry/PickChemicals.h"

#include "Cropping/Entry/ChemPanel.h"
#include "Cropping/Entry/PickTargetsForm.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Inventory/Inv_Globals.h"
#include "Setup/ListsForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Inventory/PickBatchNosForm.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// A missing field, a null and a stored 0 give the same result, so callers can test a key against 0
// without a null check of their own.
int PickInt(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

double PickNum(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// The two seed modes share the chemical type, the grid layout and the costing by seed quantity;
// they differ in whether the form is shown.
bool SeedMode(int mode)
{
    return mode == pcmSeedDressings || mode == pcmSeedDressingsQuiet;
}

} // namespace

TPickChemicals::TPickChemicals(TComponent* owner) : T_PickRecsForm(owner, QStringLiteral("PickChemicals"))
{
    SetCaption(QStringLiteral("Pick Applied Chemicals..."));
    Panel3->SetCaption(QStringLiteral("Chemicals Applied"));
    cbChems = new TwwDBComboBox(pnlGrid, QStringLiteral("cbChems"));
    cbChems->SetMapList(true);
    cbChems->SetVisible(false);
    btnTargets = new TBitBtn(this, QStringLiteral("btnTargets"), QStringLiteral("Targets..."));
    btnTargets->SetBounds(512, 120, 75, 25);
    btnTargets->OnClick = [this](TObject*) { btnTargetsClick(); };
    btnBatches = new TBitBtn(this, QStringLiteral("btnBatches"), QStringLiteral("Batches..."));
    btnBatches->SetBounds(512, 152, 75, 25);
    btnBatches->OnClick = [this](TObject*) { btnBatchesClick(); };
    btnChemicals = new TButton(this, QStringLiteral("btnChemicals"), QStringLiteral("Ch&emicals..."));
    btnChemicals->SetBounds(512, 184, 75, 25);
    btnChemicals->OnClick = [this](TObject*) { btnChemicalsClick(); };
    lblTotal = new TLabel(Panel2, QStringLiteral("lblTotal"));
    lblTotal->SetBounds(180, 234, 150, 16);
    lblNote = new TLabel(Panel2, QStringLiteral("lblNote"), QStringLiteral("\nPlease Note : Seed Dressings are recorded as Chemical Application records."));
    lblNote->SetBounds(10, 40, 470, 30);
    lblNote->SetWordWrap(true);
    lblNote->SetVisible(false);
    // The button does not close the form by itself: OKClick sets mrOk once the row is posted and
    // the batch numbers are accepted.
    OK->SetModalResult(mrNone);
    OK->OnClick = [this](TObject*) { OKClick(); };
    // A new row needs the job's number at once, or it would fall outside both the record filter
    // and Condition. ClientID is filled where the caller's table has that column.
    tbPickRecs->OnNewRecord = [this](TDataSet* ds) {
        ds->FieldByName("JobNo")->SetAsInteger(FJobKey);
        if (TField* c = ds->FindField(QStringLiteral("ClientID")))
            c->SetAsInteger(CurrentClientID());
    };
    // The child rows follow once the row itself is posted, so a refused post copies nothing to the
    // dataset.
    tbPickRecs->AfterPost = [this](TDataSet*) {
        if (FMode == pcmQualityAssurance)
            MoveChildRowsToDataset();
        ShowTotal();
    };
    // Loads the targets and batches of the row arrived at into the work tables, where they are
    // edited. Under FGuard this is skipped, or a plain walk such as Totals would copy the child
    // rows of the records it passes.
    tbPickRecs->AfterScroll = [this](TDataSet*) {
        if (FMode == pcmQualityAssurance && !FGuard)
            LoadChildRowsFromDataset();
        btnTargets->SetVisible(PickInt(tbPickRecs, "ConId") > 0 && ChemTypeTakesTargets(tbPickRecs->FieldByName("ChemType")->AsString()));
    };
    // Cancelling brings back the row's own fields but not its child rows in the work tables, so
    // these are overwritten from the dataset.
    tbPickRecs->AfterCancel = [this](TDataSet*) {
        if (FMode == pcmQualityAssurance)
            LoadChildRowsFromDataset();
    };
    // Runs before the delete because the two keys are read from the row while it is still current.
    tbPickRecs->BeforeDelete = [this](TDataSet*) { DeleteChildRows(); };
    tbPickRecs->AfterDelete = [this](TDataSet*) { ShowTotal(); };
    // With no row to delete, Ctrl+Delete is swallowed by clearing the key.
    TheGrid->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_DELETE && (shift & ssCtrl) && tbPickRecs->IsEmpty())
            key = 0;
    };
}

// Snapshot and restore must cover the same rows, so both use this text; the record filter set in
// Prepare selects by the same job number.
QString TPickChemicals::Condition() const
{
    return QStringLiteral("Jobno = %1").arg(FJobKey);
}

QString TPickChemicals::ItemName() const
{
    return SeedMode(FMode) ? QStringLiteral("Seed Dressing") : QStringLiteral("Chemical");
}

// Must run before ShowModal or Totals. The mode, job and seed quantity are stored first because
// Condition, SeedMode and CostStep read them further down.
void TPickChemicals::Prepare(int Mode, const QString& TableName, int JobKey, double SeedQuantity, TDateTime Date)
{
    FMode = Mode;
    FTable = TableName;
    FJobKey = JobKey;
    FSeedQuantity = SeedQuantity;
    FDate = Date;
    const bool seed = SeedMode(Mode);
    if (seed) {
        SetCaption(QStringLiteral("Pick Applied Seed Dressings") + QStringLiteral("..."));
        Panel3->SetCaption(QStringLiteral("Seed Dressings"));
        btnChemicals->SetCaption(QStringLiteral("Configure") + QStringLiteral("..."));
        lblNote->SetVisible(true);
        pnlGrid->SetBounds(10, 72, 470, 148);
    }
    SetDBAlias(Mode == pcmQualityAssurance ? PickRecsCurrentDataset : PickRecsWorkDatabase);
    tbPickRecs->SetTableName(TableName);
    // Taken before ValidateRecs posts recosted seed rows, so that Cancel undoes the recosting as
    // well as the user's edits.
    TakeSnapShot(TableName, Condition(), 0);
    SetRecordFilter(QStringLiteral("JobNo = %1").arg(JobKey));
    BindFields();
    const QString types = seed ? QStringLiteral("S") : QStringLiteral("IFSTGE");
    FillChemicalsByChemType(cbChems, types, tbPickRecs->IsEmpty() ? 1 : 0, QString());
    // Hiding the fields first keeps columns the picker does not name out of the grid; show then
    // reveals the wanted ones. Seed dressings get ConId, Rate, BatchNo, Cost and TotCst, other
    // chemicals ConId, Rate, BatchNo and Target.
    for (int i = 0; i < tbPickRecs->FieldCount(); ++i)
        tbPickRecs->Fields().Fields(i)->SetVisible(false);
    auto show = [this](const char* name, const QString& label, bool visible) {
        if (TField* f = tbPickRecs->FindField(QString::fromLatin1(name))) {
            f->SetVisible(visible);
            f->SetDisplayLabel(label);
        }
    };
    show("ConId", seed ? QStringLiteral("Seed Dressing") : QStringLiteral("Chemical"), true);
    show("Rate",
         seed ? Format(QStringLiteral("Quantity~per %s of Seed"), {IsMetric() ? QStringLiteral("Tonne") : QStringLiteral("Ton")}) : QStringLiteral("Quantity"),
         true);
    show("BatchNo", QStringLiteral("Batch Number"), true);
    show("Target", QStringLiteral("Targets"), !seed);
    show("Cost", QStringLiteral("Cost per~Unit"), seed);
    show("TotCst", QStringLiteral("Total~Cost"), seed);
    lblTotal->SetVisible(seed);
    TheGrid->SetDefaultColumns(false);
    TheGrid->Columns().Clear();
    for (const char* f : {"ConId", "Rate", "BatchNo", "Target", "Cost", "TotCst"})
        if (TField* field = tbPickRecs->FindField(QString::fromLatin1(f)); field && field->Visible())
            TheGrid->Columns().Add(field->FieldName());
    // Column 0 is ConId because that name leads the list above. Another order there would put the
    // chemicals combo on the wrong column.
    TheGrid->Columns()[0]->SetCombo(QStringLiteral("cbChems"));
    TheGrid->Columns()[0]->SetMapList(true);
    SetupBatchColumn(btnBatches, tbPickRecs->FieldByName("BatchNo"), IsBatchNumberMandatory(itaChemical, tbPickRecs->FieldByName("ChemType")->AsString()),
                     ProgramOptions.Inventory && ProgramOptions.InvLocationTracking);
    // Stored rows are costed again for the seed quantity passed in now and the units configured
    // now. Passing true keeps their cost and rate.
    if (seed && !tbPickRecs->IsEmpty())
        ValidateRecs(true);
    ShowTotal();
}

// The handlers sit on the field objects, so they are attached again after the table is reopened.
// They act when a row is in edit or insert state and FGuard is clear, so the writes to Cost and
// Rate in ChemicalChosen do not recost a half-filled row.
void TPickChemicals::BindFields()
{
    if (TField* f = tbPickRecs->FindField(QStringLiteral("ConId")))
        f->OnChange = [this](TField*) {
            if (FGuard || (tbPickRecs->State() != dsEdit && tbPickRecs->State() != dsInsert))
                return;
            ChemicalChosen(false);
        };
    for (const char* name : {"Rate", "Cost"})
        if (TField* f = tbPickRecs->FindField(QString::fromLatin1(name)))
            f->OnChange = [this](TField*) {
                if (FGuard || (tbPickRecs->State() != dsEdit && tbPickRecs->State() != dsInsert))
                    return;
                CostStep();
            };
}

// Copies type and units of the row's chemical from Consumables, then recosts the row and settles
// its targets. The row must be in edit or insert state. With KeepCost false, as when the user
// picks a chemical, the configured cost is taken too and the quantity goes back to 0. An id
// without a Type 2 record raises an exception before a field is written.
void TPickChemicals::ChemicalChosen(bool KeepCost)
{
    // CostStep sets the guard too, but its rollback restores the value it found, here true, so
    // TargetStep still runs guarded.
    QScopedValueRollback<bool> guard(FGuard, true);
    const int id = PickInt(tbPickRecs, "ConId");
    const QString T = QStringLiteral("Consumables");
    const auto config = OpenQuery(QStringLiteral("SELECT ") + T + QStringLiteral(".* FROM ") + T + QStringLiteral(" WHERE (") + T
                                  + QStringLiteral(".[Type] = 2) AND (") + T + QStringLiteral(".ConID = ") + QString::number(id) + QStringLiteral(")"));
    if (config->Eof())
        throw Exception(QStringLiteral("TPickChemicals.GetConsumableConfigData() - Consumable ") + QString::number(id) + QStringLiteral("not Found!?"));
    tbPickRecs->FieldByName("ChemType")->SetAsString(config->FieldByName("ChemType")->AsString());
    tbPickRecs->FieldByName("ApplUnits")->SetAsInteger(PickInt(config.get(), "ApplUnits"));
    tbPickRecs->FieldByName("PurchUnits")->SetAsInteger(PickInt(config.get(), "PurchUnits"));
    if (!KeepCost)
        tbPickRecs->FieldByName("Cost")->SetAsFloat(PickNum(config.get(), "Cost"));
    if (!KeepCost)
        tbPickRecs->FieldByName("Rate")->SetAsFloat(0);
    // Whether a batch number is mandatory depends on the chemical type, which has just changed.
    SetupBatchColumn(btnBatches, tbPickRecs->FieldByName("BatchNo"), IsBatchNumberMandatory(itaChemical, tbPickRecs->FieldByName("ChemType")->AsString()),
                     ProgramOptions.Inventory && ProgramOptions.InvLocationTracking);
    CostStep();
    TargetStep();
}

// Cost is per purchase unit, so the rate is first converted from application units. For seed
// dressings the rate is per tonne or ton of seed and the result is multiplied by the seed
// quantity: cost 12.50, a converted rate of 2 and a seed quantity of 3 give 12.50 * 2 * 3 = 75. In
// the quality-assurance mode the same row costs 25.
void TPickChemicals::CostStep()
{
    QScopedValueRollback<bool> guard(FGuard, true);
    double total = 0;
    try {
        total = PickNum(tbPickRecs, "Cost") * UnitConvert(PickInt(tbPickRecs, "ApplUnits"), PickInt(tbPickRecs, "PurchUnits"), PickNum(tbPickRecs, "Rate"));
        if (SeedMode(FMode))
            total *= FSeedQuantity;
    } catch (const std::exception&) {
        // A conversion that throws costs the row at 0 instead of breaking off the edit.
        total = 0;
    }
    tbPickRecs->FieldByName("TotCst")->SetAsFloat(total);
}

// A chemical type that takes targets keeps its target rows and this method just shows the button.
// For other types the rows left from an earlier choice are deleted and the summary becomes N/A.
// Key 0 means the row was not given a target key yet, so there is nothing to delete.
void TPickChemicals::TargetStep()
{
    const bool shown = PickInt(tbPickRecs, "ConId") > 0 && ChemTypeTakesTargets(tbPickRecs->FieldByName("ChemType")->AsString());
    btnTargets->SetVisible(shown);
    if (shown)
        return;
    const int key = PickInt(tbPickRecs, "ChemRecsKey");
    if (key != 0) {
        ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsTgtWork WHERE ChemRecsKey = :Key"), {{"Key", key}});
        if (FMode == pcmQualityAssurance)
            ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsTgt WHERE ChemRecsKey = :Key"), {{"Key", key}});
    }
    tbPickRecs->FieldByName("Target")->SetAsString(QStringLiteral("N/A"));
}

void TPickChemicals::PickRecsBeforePost()
{
    if (PickInt(tbPickRecs, "ConId") <= 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), Format(QStringLiteral("Please specify the %s before proceeding."), {ItemName()}));
        // Abort raises a silent exception, which stops the post without a second message.
        Abort();
    }
}

void TPickChemicals::ShowTotal()
{
    int count = 0;
    double total = 0;
    Totals(count, total);
    lblTotal->SetCaption(Format(QStringLiteral("Total Costs : %m"), {total}));
}

// Counts the rows of the filtered job; an inactive table gives 0 and 0. The guard lasts until
// after the return to the bookmark, so neither the walk nor the way back reloads child rows.
void TPickChemicals::Totals(int& Count, double& TotalCost)
{
    Count = 0;
    TotalCost = 0;
    if (!tbPickRecs->Active())
        return;
    QScopedValueRollback<bool> guard(FGuard, true);
    const TBookmark mark = tbPickRecs->GetBookmark();
    for (tbPickRecs->First(); !tbPickRecs->Eof(); tbPickRecs->Next()) {
        ++Count;
        TotalCost += PickNum(tbPickRecs, "TotCst");
    }
    // ValidateRecs posts inside its own loop, and AfterPost leads here through ShowTotal. Without
    // the return to the posted row, that loop would find itself at the end of the table after its
    // first row.
    if (!mark.isEmpty())
        tbPickRecs->GotoBookmark(mark);
}

void TPickChemicals::ValidateRecs(bool KeepCost)
{
    QScopedValueRollback<bool> guard(FGuard, true);
    try {
        for (tbPickRecs->First(); !tbPickRecs->Eof(); tbPickRecs->Next()) {
            tbPickRecs->Edit();
            ChemicalChosen(KeepCost);
            if (FMode == pcmSeedDressingsQuiet)
                CostStep();
            tbPickRecs->Post();
        }
    } catch (const std::exception& e) {
        // The failing row is still being edited, so its changes are dropped; rows posted before it
        // keep their new figures.
        CancelIfEditing(tbPickRecs);
        ShowError(e, QStringLiteral("TPickChemicals.ValidateRecs()"));
    }
    tbPickRecs->First();
    ShowTotal();
}

void TPickChemicals::btnTargetsClick()
{
    const QString type = tbPickRecs->FieldByName("ChemType")->AsString();
    if (PickInt(tbPickRecs, "ConId") <= 0 || type.trimmed().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), Format(QStringLiteral("Please specify the %s before proceeding."), {QStringLiteral("Chemical")}));
        return;
    }
    // Target rows are tied to the chemical by ChemRecsKey, so a row without a key gets one before
    // the dialog opens. A row already in edit or insert state is not put into edit again, here and
    // below.
    if (PickInt(tbPickRecs, "ChemRecsKey") <= 0) {
        if (tbPickRecs->State() == dsBrowse)
            tbPickRecs->Edit();
        tbPickRecs->FieldByName("ChemRecsKey")->SetAsInteger(GetNextPrimaryID());
    }
    QString summary;
    // The summary is written after the dialog is accepted; otherwise the row's Target text stays
    // as it was.
    if (PickChemTargets(PickInt(tbPickRecs, "ChemRecsKey"), type, -1, summary)) {
        if (tbPickRecs->State() == dsBrowse)
            tbPickRecs->Edit();
        tbPickRecs->FieldByName("Target")->SetAsString(summary);
    }
}

void TPickChemicals::btnBatchesClick()
{
    if (PickInt(tbPickRecs, "ConId") <= 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), Format(QStringLiteral("Please specify the %s before proceeding."), {QStringLiteral("Chemical")}));
        return;
    }
    // As with the targets, the batch rows need a key before they can be entered, and a key given
    // earlier is used again.
    if (PickInt(tbPickRecs, "BatchID") <= 0) {
        if (tbPickRecs->State() == dsBrowse)
            tbPickRecs->Edit();
        tbPickRecs->FieldByName("BatchID")->SetAsInteger(GetNextPrimaryID());
    }
    // The batches have to cover the whole amount applied: a rate of 2 per tonne with a seed
    // quantity of 5 asks for 10, while other chemicals pass the rate itself.
    double quantity = PickNum(tbPickRecs, "Rate");
    if (SeedMode(FMode))
        quantity *= FSeedQuantity;
    QString summary;
    if (PickBatchNumbersAndLocations(PickInt(tbPickRecs, "BatchID"), PickInt(tbPickRecs, "ConId"), PickInt(tbPickRecs, "PurchUnits"),
                                     PickInt(tbPickRecs, "PurchUnits"), quantity, itaChemical, FDate, summary)) {
        if (tbPickRecs->State() == dsBrowse)
            tbPickRecs->Edit();
        tbPickRecs->FieldByName("BatchNo")->SetAsString(summary);
    }
}

void TPickChemicals::btnChemicalsClick()
{
    PostIfEditing(tbPickRecs);
    ShowConsumablesList(0, PickInt(tbPickRecs, "ConId"), 5);
    tbPickRecs->Close();
    tbPickRecs->Open();
    // Reopening can replace the field objects, so the handlers are bound again before rows are
    // edited. The combo is refilled to pick up changes made in the consumables list.
    BindFields();
    FillChemicalsByChemType(cbChems, SeedMode(FMode) ? QStringLiteral("S") : QStringLiteral("IFSTGE"), 0, QString());
    ValidateRecs(false);
}

// A row that cannot be posted keeps the form open. Batch numbers are checked when the batch button
// is visible, and the form closes after that.
void TPickChemicals::OKClick()
{
    if (!PostIfEditing(tbPickRecs))
        return;
    if (btnBatches->Visible()) {
        QScopedValueRollback<bool> guard(FGuard, true);
        for (tbPickRecs->First(); !tbPickRecs->Eof(); tbPickRecs->Next()) {
            // Only the chemicals whose stock the inventory keeps are asked for.
            if (!IsItemHeldInInventory(itaChemical, tbPickRecs->FieldByName("ConID")->AsInteger()))
                continue;
            // The options value is 30, or 31 where the chemical's type makes the batch number
            // mandatory.
            int options = 30;
            if (IsBatchNumberMandatory(itaChemical, tbPickRecs->FieldByName("ChemType")->AsString()))
                options += 1;
            const QString batch = tbPickRecs->FieldByName("BatchNo")->AsString().trimmed();
            bool go = false;
            // A failed check with go false leaves the form open on the failing row. With go true
            // the loop ends, the remaining rows go unchecked and the form closes with OK.
            if (!ValidateInvTrackingRules(Caption(), options, batch, batch, go)) {
                if (!go)
                    return;
                break;
            }
        }
    }
    SetModalResult(mrOk);
}

// --- the rows of a quality-assurance record's chemicals in the dataset ----------------------------------

void TPickChemicals::MoveChildRowsToDataset()
{
    const int key = PickInt(tbPickRecs, "ChemRecsKey");
    if (key > 0) {
        ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsTgt WHERE ChemRecsKey = :Key"), {{"Key", key}});
        ExecuteWorkSQL(QStringLiteral("UPDATE ChemRecsTgtWork SET ClientID = :ClientID WHERE ChemRecsKey = :Key"), {{"ClientID", CurrentClientID()}, {"Key", key}});
        CopyRecords(TavWorkDBName, QStringLiteral("SELECT * FROM ChemRecsTgtWork WHERE ChemRecsKey = %1").arg(key), 0, TavLocalDBName,
                    QStringLiteral("SELECT ChemRecsTgt.* FROM ChemRecsTgt WHERE ChemRecsKey = %1").arg(key), 0, QString());
    }
    const int batch = PickInt(tbPickRecs, "BatchID");
    if (batch > 0) {
        ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsBatch WHERE BatchID = :Key"), {{"Key", batch}});
        ExecuteWorkSQL(QStringLiteral("UPDATE ChemRecsBatchWork SET ClientID = :ClientID WHERE BatchID = :Key"), {{"ClientID", CurrentClientID()}, {"Key", batch}});
        CopyRecords(TavWorkDBName, QStringLiteral("SELECT * FROM ChemRecsBatchWork WHERE BatchID = %1").arg(batch), 0, TavLocalDBName,
                    QStringLiteral("SELECT ChemRecsBatch.* FROM ChemRecsBatch WHERE BatchID = %1").arg(batch), 0, QString());
    }
}

// The opposite direction of MoveChildRowsToDataset: the work rows of the current keys are cleared
// and copied afresh from the dataset, which discards changes that were not posted. Without the
// delete, a second visit to a row would add its child rows again.
void TPickChemicals::LoadChildRowsFromDataset()
{
    const int key = PickInt(tbPickRecs, "ChemRecsKey");
    if (key > 0) {
        ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsTgtWork WHERE ChemRecsKey = :Key"), {{"Key", key}});
        CopyRecords(TavLocalDBName, QStringLiteral("SELECT ChemRecsTgt.* FROM ChemRecsTgt WHERE ChemRecsKey = %1").arg(key), 0, TavWorkDBName,
                    QStringLiteral("SELECT * FROM ChemRecsTgtWork WHERE ChemRecsKey = %1").arg(key), 0, QString());
    }
    const int batch = PickInt(tbPickRecs, "BatchID");
    if (batch > 0) {
        ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsBatchWork WHERE BatchID = :Key"), {{"Key", batch}});
        CopyRecords(TavLocalDBName, QStringLiteral("SELECT ChemRecsBatch.* FROM ChemRecsBatch WHERE BatchID = %1").arg(batch), 0, TavWorkDBName,
                    QStringLiteral("SELECT * FROM ChemRecsBatchWork WHERE BatchID = %1").arg(batch), 0, QString());
    }
}

void TPickChemicals::DeleteChildRows()
{
    const int key = PickInt(tbPickRecs, "ChemRecsKey");
    const int batch = PickInt(tbPickRecs, "BatchID");
    ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsTgtWork WHERE ChemRecsKey = :Key"), {{"Key", key}});
    ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsBatchWork WHERE BatchID = :Key"), {{"Key", batch}});
    // In the seed modes the child rows exist for this form in the work tables alone, so the
    // dataset is left untouched.
    if (FMode == pcmQualityAssurance) {
        ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsTgt WHERE ChemRecsKey = :Key"), {{"Key", key}});
        ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsBatch WHERE BatchID = :Key"), {{"Key", batch}});
    }
}

bool PickChemApplicationsAndTargets(int Mode, const QString& TableName, int JobKey, double SeedQuantity, int& Count, double& TotalCost,
                                    TDateTime Date)
{
    // The range test relies on the three mode constants being consecutive, 0 to 2; a new mode has
    // to extend it.
    if (Mode < pcmQualityAssurance || Mode > pcmSeedDressingsQuiet)
        throw Exception(QStringLiteral("PickChemApplicationsAndTargets() - Unknown Pick Chem Mode"));
    TPickChemicals form(nullptr);
    {
        PushBusyCursor();
        // Takes the busy cursor away when the block ends, before the form is shown, and also when
        // Prepare throws.
        const auto pop = qScopeGuard([] { PopBusyCursor(); });
        form.Prepare(Mode, TableName, JobKey, SeedQuantity, Date);
    }
    // Prepare has already recosted and posted the rows, so the totals are all that is left to
    // fetch. This path does not use the snapshot.
    if (Mode == pcmSeedDressingsQuiet) {
        form.Totals(Count, TotalCost);
        return true;
    }
    const bool ok = form.ShowModal() == mrOk;
    if (!ok) {
        // The open edit is dropped before the stored rows are put back. The refresh makes the
        // table read them, so the totals below describe the restored rows and not the cancelled
        // ones.
        CancelIfEditing(form.tbPickRecs);
        form.RestoreSnapShot(TableName, form.Condition(), 0);
        form.tbPickRecs->Refresh();
    }
    form.Totals(Count, TotalCost);
    return ok;
}
