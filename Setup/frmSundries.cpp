/*
 * Runs the add, edit and delete actions for sundry items on the current row of a dataset the
 * caller supplies. The free functions at the end build the dialog and hand it the query; the form
 * then binds cost and units to the row. The name box is not bound, so FormShow copies the name in
 * from the row and btOKClick copies it back before checking it. A new row is keyed and dated and
 * then left for the base dialog to finish, while an edited row is posted here and its dependent
 * amounts rescaled if a unit had been stored.
 */
#include "Setup/frmSundries.h"

#include "Setup/ListsSetup.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/db/dbListsConsumables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

const QString SundryWord = QStringLiteral("Sundry Item");

} // namespace

TfrmSundries::TfrmSundries(TComponent* owner, bool addMode, const QString& storedName)
    : TConsumableDlg(owner, QStringLiteral("frmSundries"), addMode, storedName, SundryWord, SundryWord, ctSundry)
{
    SetDialogLook(*this, 420, 200);
    SetHelpContext(15109);
    auto* title = AddSubPanel("paTitle", 30);
    title->SetText(QStringLiteral("Sundries Maintenance"));
    auto* details = AddSubPanel("paDetails", 90);
    (new TLabel(details, QStringLiteral("lbName"), QStringLiteral("Sundry &Name")))->SetBounds(8, 8, 130, 16);
    edName = new TEdit(details, QStringLiteral("edName"));
    edName->SetBounds(140, 6, 250, 21);
    edName->SetMaxLength(50);
    (new TLabel(details, QStringLiteral("lbCost"), QStringLiteral("Cost per &Purchase Unit")))->SetBounds(8, 34, 130, 16);
    edCost = ConsumableFieldEdit(details, "edCost", wwDataSource, "Cost", 140, 32, 90, 10);
    (new TLabel(details, QStringLiteral("lbUnits"), QStringLiteral("&Units")))->SetBounds(8, 60, 130, 16);
    cbUnits = ConsumableFieldCombo(details, "cbUnits", wwDataSource, "SundUnitId", 140, 58, 150);
    FinishPanels();
    edName->OnExit = [this](TObject*) { DefaultUnits(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    OnShow = [this](TObject*) { FormShow(); };
    DoCreate();
}

// Fills a blank unit and leaves one already chosen alone. It writes just while the row is being
// edited or inserted, so a row that is merely being viewed stays untouched.
void TfrmSundries::DefaultUnits()
{
    TDataSet* data = Data();
    if (data->FieldByName("SundUnitId")->IsNull() && (data->State() == dsEdit || data->State() == dsInsert))
        data->FieldByName("SundUnitId")->SetAsInteger(DefaultUnit(2, 19));
}

void TfrmSundries::FormShow()
{
    // The stored unit has to be read before DefaultUnits runs. Read afterwards, a row that had no
    // unit would seem to have had the default one, and FOldUnit would lose its meaning of -1 for
    // "no earlier unit".
    TDataSet* data = Data();
    if (!AddMode())
        FOldUnit = data->FieldByName("SundUnitId")->IsNull() ? -1 : data->FieldByName("SundUnitId")->AsInteger();
    FillUnitsList(cbUnits, QString(), ulBuiltIn | ulUserDefined | ulMapped);
    DefaultUnits();
    edName->SetText(data->FieldByName("Consumable")->AsString());
    ShowFrame();
    edName->SetFocus();
}

void TfrmSundries::btOKClick()
{
    try {
        TDataSet* data = Data();
        // Repeated here because the unit may have been cleared since the name box was last left.
        DefaultUnits();
        if (data->FieldByName("Consumable")->AsString() != edName->Text())
            data->FieldByName("Consumable")->SetAsString(edName->Text());
        if (!ValidateName(edName, [this](const QString& name) { edName->SetText(name); }))
            return;
        if (AddMode()) {
            SetNewRowKeys(ctSundry);
            StampDate();
            SetModalResult(mrOk);
            return;
        }
        // The comparison respects case, so changing "twine" to "Twine" counts as a rename.
        // EditSundry reads the flag once the dialog has closed.
        if (data->FieldByName("Consumable")->AsString().compare(StoredName(), Qt::CaseSensitive) != 0)
            Renamed = true;
        SetModalResult(mrOk);
        StampDate();
        PostIfEditing(data);
        // With no earlier unit there is nothing to convert from, so the rescaling is skipped.
        if (FOldUnit != -1)
            RescaleChangedUnits(ctSundry, "SundUnitId", FOldUnit, nullptr, 0);
    } catch (const std::exception& e) {
        FailOK(e, SundryWord);
    }
}

bool AddSundry(TDataSet* query, bool)
{
    TfrmSundries form(nullptr, true, QString());
    return form.Run(query);
}

bool EditSundry(TDataSet* query, bool)
{
    // The name is read before the dialog runs, since by the time OK compares names the row may
    // already hold the new one.
    TfrmSundries form(nullptr, false, query->FieldByName("Consumable")->AsString());
    const bool result = form.Run(query);
    if (form.Renamed)
        RefreshMainPanelView();
    return result;
}

bool DeleteSundry(TDataSet* query)
{
    return DeleteWithAssociatedData(query, QStringLiteral("Remove a %1").arg(SundryWord), SundryWord, query->FieldByName("Consumable")->AsString(),
                                    QStringLiteral("ConID"), query->FieldByName("ConID")->AsString(), false, true);
}
