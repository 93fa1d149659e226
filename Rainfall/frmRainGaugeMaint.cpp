/*
 * Adds, renames and removes weather stations in a RainGauges dataset supplied by the caller. The
 * add and edit functions set Mode and OldName before showing the dialog, because the caption, the
 * name checks and the OK handling depend on them. OK copies the typed name into the dataset,
 * validates it, and then either posts a rename or gives a new row its ID. Removal uses no dialog
 * form of its own and runs its database changes in one transaction.
 */
#include "Rainfall/frmRainGaugeMaint.h"

#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/PictureMask.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString StationWord = QStringLiteral("Weather Station");

// Callers use Edit only when this is false, so a row being inserted stays an insert.
bool GaugeBeingEdited(const TDataSet* data)
{
    return data->State() == dsEdit || data->State() == dsInsert;
}

} // namespace

TfrmRainGaugeMaint::TfrmRainGaugeMaint(TComponent* owner) : T_KeyDlgDBTranForm(owner, QStringLiteral("frmRainGaugeMaint"))
{
    SetHelpContext(15315);
    SetDialogLook(*this, 420, 115);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QStringLiteral("Weather Station Maintenance"));
    lbStation = new TLabel(this, QStringLiteral("lbStation"), QStringLiteral("&Station"));
    lbStation->SetBounds(12, 44, 60, 16);
    edStation = new TDBEdit(this, QStringLiteral("edStation"));
    edStation->SetBounds(80, 40, 220, 21);
    edStation->SetMaxLength(50);
    edStation->SetDataSource(wwDataSource);
    edStation->SetDataField(QStringLiteral("Gauge"));
    // The first letter of every word is raised as it is typed.
    edStation->setValidator(new TPictureValidator(DefaultInputMask, edStation));
    lbStation->SetFocusControl(edStation);
    // The button must not close the dialog by itself; btOKClick sets the modal result once the
    // name has been accepted.
    btOK->SetModalResult(mrNone);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    // Enter moves to the next control; F10 saves as OK does, the name checked first.
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_F10) {
            // Clearing the key marks F10 as handled, so it is not processed a second time.
            key = 0;
            btOKClick();
        }
    };
    new TkxGlobalForm(this);
    DoCreate();
}

// Prefers the source the name edit is bound to, and falls back to the form's other source when
// that one has no dataset.
TDataSet* TfrmRainGaugeMaint::Gauges() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

// The caption is set here and not in the constructor, because Mode is assigned after construction.
void TfrmRainGaugeMaint::showEvent(QShowEvent* event)
{
    SetCaption((Mode == 1 ? QStringLiteral("Edit a %1") : QStringLiteral("Add a %1")).arg(StationWord));
    T_KeyDlgDBTranForm::showEvent(event);
    if (edStation->CanFocus())
        edStation->SetFocus();
}

bool TfrmRainGaugeMaint::StationNameExists()
{
    const QString name = Gauges()->FieldByName("Gauge")->AsString();
    // A change of letter case alone, such as "north hill" to "North Hill", must not collide with
    // the station's own row. When adding, OldName is null and reads as empty text, so a new name
    // goes on to the table lookup.
    if (name.compare(VarToStr(OldName), Qt::CaseInsensitive) == 0)
        return false;
    return RecordExists(QStringLiteral("RainGauges"), {QStringLiteral("Gauge")}, {name});
}

bool TfrmRainGaugeMaint::ValidateStationName()
{
    TField* gauge = Gauges()->FieldByName("Gauge");
    // Shows the message, puts the focus back on the name and returns false, so each check can
    // refuse in a single return statement.
    const auto refuse = [this](const QString& message) {
        ShowInfoMessage(StationWord, QStringLiteral("Please Note"), message + QStringLiteral("\n\nPlease try again."));
        if (edStation->CanFocus())
            edStation->SetFocus();
        return false;
    };
    // Trimming serves this test only; spaces around an accepted name stay in the field.
    if (gauge->AsString().trimmed().isEmpty())
        return refuse(QStringLiteral("\"%1\" must have a value").arg(StationWord));
    if (Mode == 0) {
        if (StationNameExists())
            return refuse(QStringLiteral("%1 \"%2\" already exists").arg(StationWord, gauge->AsString()));
        return true;
    }
    // This comparison respects letter case, so an untouched name skips the lookup while a change
    // of case goes on and is passed by StationNameExists.
    if (gauge->AsString() == VarToStr(OldName))
        return true;
    if (StationNameExists()) {
        // The refused name must not stay in the field, where a later post would write it.
        gauge->SetAsString(VarToStr(OldName));
        return refuse(QStringLiteral("Edited %1 already exists").arg(StationWord));
    }
    return true;
}

void TfrmRainGaugeMaint::btOKClick()
{
    TDataSet* gauges = Gauges();
    // Cleared first, so that a refused name leaves the dialog open.
    SetModalResult(mrNone);
    TField* gauge = gauges->FieldByName("Gauge");
    // F10 does not move the focus, so the typed text may not have reached the field yet; it is
    // copied across before the checks, which read the field and not the box.
    if (edStation->Text() != gauge->AsString()) {
        if (!GaugeBeingEdited(gauges))
            gauges->Edit();
        gauge->SetAsString(edStation->Text());
    }
    if (!ValidateStationName())
        return;
    if (Mode == 1) {
        // An unchanged name closes with OK but leaves Saved false, so EditRainStation does not
        // refresh the main view for nothing.
        if (gauge->AsString() == VarToStr(OldName)) {
            SetModalResult(mrOk);
            return;
        }
        try {
            PostIfEditing(gauges);
            Saved = true;
            SetModalResult(mrOk);
        } catch (...) {
            // A failed post closes the dialog as cancelled and passes the exception on to the
            // caller.
            SetModalResult(mrCancel);
            throw;
        }
        return;
    }
    try {
        if (!GaugeBeingEdited(gauges))
            gauges->Edit();
        // The ID is drawn only after the name has been accepted, so refused attempts use none up.
        // This branch sets the key and the modal result but does not post the row itself.
        gauges->FieldByName("GaugeId")->SetAsInteger(GetNextPrimaryID());
        SetModalResult(mrOk);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, gauges, QStringLiteral("Add New Rain Station"));
        SetModalResult(mrCancel);
    }
}

bool AddRainStation(TDataSet* table)
{
    TfrmRainGaugeMaint dlg;
    dlg.Mode = 0;
    dlg.OldName = Variant();
    return dlg.ShowForm(table, 0);
}

bool EditRainStation(TDataSet* table)
{
    TfrmRainGaugeMaint dlg;
    dlg.Saved = false;
    dlg.Mode = 1;
    // Taken before the dialog opens, since the field itself changes as the user edits.
    dlg.OldName = table->FieldByName("Gauge")->AsString();
    const bool result = dlg.ShowForm(table, 1);
    if (dlg.Saved)
        RefreshMainPanelView();
    return result;
}

bool RemoveRainStation(TDataSet* table)
{
    const QString title = QStringLiteral("Remove a %1").arg(StationWord);
    // Name and ID are read now because the row they come from is about to be deleted.
    const QString name = table->FieldByName("Gauge")->AsString();
    const int id = table->FieldByName("GaugeId")->AsInteger();
    TDatabase* db = CurrentDatabase();
    try {
        if (!db->Connected())
            db->Open();
        // Leaving this block without Commit undoes the work. The scope is destroyed before a
        // handler below runs, so the Refresh calls there read the restored rows.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // The paddocks lose the station first, so that they stay when its rows go.
        ExecuteSQL(QStringLiteral("UPDATE PdkStats SET GaugeId = Null WHERE GaugeId = :GaugeID"), {{"GaugeID", id}});
        // A declined delete returns before Commit, so the paddocks get back the station that the
        // update above took from them.
        if (!DeleteWithAssociatedData(table, title, StationWord, name, QStringLiteral("GaugeId"), QString::number(id), false, true))
            return false;
        transaction.Commit();
        // Refreshed after the commit so that the caller's dataset no longer shows the removed
        // station.
        table->Refresh();
        return true;
    } catch (const EAbort&) {
        // The delete told its failure itself and ended; everything went back.
        table->Refresh();
        return false;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Removing a Rain Station"));
        table->Refresh();
        return false;
    }
}
