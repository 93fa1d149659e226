#include "Setup/frmMachOpsMaint.h"

#include "Setup/SetupDlg.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// The caption of the dialog's refusals, the same for both kinds.
const QString MachOpRefusalCaption = QStringLiteral("Machine Operation");

TPanel* MachOpRowPanel(QWidget* parent, const char* name, int height)
{
    auto* panel = new TPanel(parent, QString::fromLatin1(name));
    panel->SetAlign(alTop);
    panel->SetHeight(height);
    panel->SetBevelOuter(bvNone);
    return panel;
}

bool FirmKeepsClientOperations()
{
    return ProgramFlags.OrvaneCompanyFlag || ProgramFlags.HalvorGroupCompanyFlag;
}

} // namespace

QString MachOpItemWord(bool manual)
{
    return manual ? QStringLiteral("Manual Task Category") : QStringLiteral("Machine Operation");
}

TfrmMachOpsMaint::TfrmMachOpsMaint(TComponent* owner, bool manual, bool adding, bool userDefined, const QString& oldName)
    : T_KeyDlgDBTranForm(owner, QStringLiteral("frmMachOpsMaint")), FManual(manual), FAdding(adding),
      FUserDefined(adding || userDefined), FOldName(oldName)
{
    SetCaption((adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(MachOpItemWord(manual)));
    SetHelpContext(15403);
    paTitle = new TPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    paTitle->SetText(MachOpItemWord(manual));
    paData = new TPanel(this, QStringLiteral("paData"));
    paData->SetAlign(alClient);
    paData->SetBevelOuter(bvNone);

    // The rows stack from the top in the order they are created.
    paName = MachOpRowPanel(paData, "paName", 30);
    lbDescription = new TLabel(paName, QStringLiteral("lbDescription"), manual ? QStringLiteral("Tas&k Category") : QStringLiteral("O&peration"));
    lbDescription->SetBounds(10, 7, 95, 16);
    edDescription = new TDBEdit(paName, QStringLiteral("edDescription"));
    edDescription->SetBounds(110, 4, 200, 21);
    edDescription->SetMaxLength(30);
    edDescription->SetDataSource(wwDataSource);
    edDescription->SetDataField(QStringLiteral("Description"));
    edDescription->OnKeyPress = [this](TObject*, QChar& key) { CapitaliseTypedKey(edDescription, key); };

    paInternal = MachOpRowPanel(paData, "paInternal", 30);
    (new TLabel(paInternal, QStringLiteral("lbInternalMachOp"), QStringLiteral("&TAV Operation")))->SetBounds(10, 7, 95, 16);
    cbInternalMachOp = new TwwDBComboBox(paInternal, QStringLiteral("cbInternalMachOp"));
    cbInternalMachOp->SetBounds(110, 4, 200, 21);
    cbInternalMachOp->SetStyle(csDropDownList);
    cbInternalMachOp->SetMapList(true);
    cbInternalMachOp->SetDataSource(wwDataSource);
    cbInternalMachOp->SetDataField(QStringLiteral("InternalMachOpID"));
    paAccountCode = MachOpRowPanel(paData, "paAccountCode", 30);
    (new TLabel(paAccountCode, QStringLiteral("lbAccountCode"), QStringLiteral("&Account Code")))->SetBounds(10, 7, 95, 16);
    edAccountCode = new TDBEdit(paAccountCode, QStringLiteral("edAccountCode"));
    edAccountCode->SetBounds(110, 4, 150, 21);
    edAccountCode->SetMaxLength(50);
    edAccountCode->SetDataSource(wwDataSource);
    edAccountCode->SetDataField(QStringLiteral("AccountCode"));
    paCurrent = MachOpRowPanel(paData, "paCurrent", 28);
    cbIsCurrent = new TDBCheckBox(paCurrent, QStringLiteral("cbIsCurrent"), QStringLiteral("Is Current"));
    cbIsCurrent->SetBounds(110, 4, 150, 17);
    cbIsCurrent->SetDataSource(wwDataSource);
    cbIsCurrent->SetDataField(QStringLiteral("IsCurrent"));
    paClientCurrent = MachOpRowPanel(paData, "paClientCurrent", 28);
    cbClientCurrent = new TCheckBox(paClientCurrent, QStringLiteral("cbClientCurrent"), QStringLiteral("Is Current for local Buinsess Unit"));
    cbClientCurrent->SetBounds(110, 4, 220, 17);
    paAccountCode->SetVisible(false);
    paClientCurrent->SetVisible(false);
    OnShow = [this](TObject*) { FormShow(); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

TDataSet* TfrmMachOpsMaint::Ops() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

void TfrmMachOpsMaint::FormShow()
{
    TDataSet* ops = Ops();
    FillMachOps(cbInternalMachOp, 0, -1);
    cbInternalMachOp->ApplyList();
    paInternal->SetVisible(!FManual && FUserDefined);
    TField* internal = ops->FieldByName("InternalMachOpID");
    if (paInternal->Visible() && cbInternalMachOp->ItemIndex() < 0 && cbInternalMachOp->Items().Count() > 0) {
        if (!IsEditing(ops))
            ops->Edit();
        internal->SetAsString(cbInternalMachOp->Items().Strings(0).section(QLatin1Char('\t'), 1));
        cbInternalMachOp->ApplyList();
    }
    if (!FAdding) {
        edDescription->SetEnabled(FUserDefined);
        cbIsCurrent->SetEnabled(ops->FieldByName("MachOpID")->AsInteger() > 0);
        cbInternalMachOp->SetEnabled(IsAdminUser());
    }
    int height = 10;
    for (TPanel* panel : {paName, paInternal, paAccountCode, paCurrent, paClientCurrent})
        if (panel->Visible())
            height += panel->Height();
    SetClientHeight(paTitle->Height() + height + 20 + paKeyButtons->Height());
    for (TControl* control : std::initializer_list<TControl*>{edDescription, edAccountCode, cbInternalMachOp, cbIsCurrent})
        if (TrySetFocus(control))
            break;
}

void TfrmMachOpsMaint::btOKClick()
{
    TDataSet* ops = Ops();
    SetModalResult(mrNone);
    if (!IsEditing(ops))
        ops->Edit();
    if (ops->FieldByName("Description")->AsString() != edDescription->Text())
        ops->FieldByName("Description")->SetAsString(edDescription->Text());
    const QString name = edDescription->Text().trimmed();
    if (name.isEmpty()) {
        RefuseSetupInput(MachOpRefusalCaption, QStringLiteral("\"%1\" must have a value").arg(MachOpRefusalCaption), edDescription);
        return;
    }
    if (name.compare(FOldName.trimmed(), Qt::CaseInsensitive) != 0
        && RecordExists(QStringLiteral("MachOps"), {QStringLiteral("Description")}, {name})) {
        if (FAdding) {
            RefuseSetupInput(MachOpRefusalCaption, QStringLiteral("%1 \"%2\" already exists").arg(MachOpRefusalCaption, name), edDescription);
        } else {
            ops->FieldByName("Description")->SetAsString(FOldName);
            RefuseSetupInput(MachOpRefusalCaption, QStringLiteral("Edited %1 already exists").arg(MachOpRefusalCaption), edDescription);
        }
        return;
    }
    const int opID = FAdding ? 0 : ops->FieldByName("MachOpID")->AsInteger();
    if (FAdding) {
        try {
            ops->FieldByName("MachOpID")->SetAsInteger(GetNextPrimaryID());
            ops->FieldByName("UserDefined")->SetAsBoolean(true);
            ops->FieldByName("IsManual")->SetAsBoolean(FManual);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowDatasetError(e, ops, FManual ? QStringLiteral("Add New Manual Task Category") : QStringLiteral("Add New Machinery Operation"));
            SetModalResult(mrCancel);
            return;
        }
    }
    if (FirmKeepsClientOperations()) {
        const int id = FAdding ? ops->FieldByName("MachOpID")->AsInteger() : opID;
        const QString pair = QStringLiteral("%1, %2").arg(id).arg(CurrentClientID());
        ExecuteSQLQuiet(QStringLiteral("DELETE FROM ClientMachOps WHERE MachOpID = %1 AND ClientID = %2").arg(id).arg(CurrentClientID()));
        if (paClientCurrent->Visible() && cbClientCurrent->Checked())
            ExecuteSQLQuiet(QStringLiteral("INSERT INTO ClientMachOps (MachOpID, ClientID) VALUES (%1)").arg(pair));
    }
    if (!FAdding && name != FOldName) {
        SetModalResult(PostIfEditing(ops) ? mrOk : mrCancel);
        return;
    }
    SetModalResult(mrOk);
}

namespace {

bool RunMachOpDialog(TDataSet* ops, bool manual, bool adding)
{
    const TField* userDefined = adding ? nullptr : ops->FindField(QStringLiteral("UserDefined"));
    TfrmMachOpsMaint dlg(nullptr, manual, adding, userDefined && userDefined->AsBoolean(),
                         adding ? QString() : ops->FieldByName("Description")->AsString());
    return dlg.ShowForm(ops, adding ? 0 : 1);
}

bool DeleteOperation(TDataSet* ops, bool manual)
{
    const QString word = MachOpItemWord(manual);
    const int id = ops->FieldByName("MachOpID")->AsInteger();
    if (ops->FieldByName("MachOpID")->IsNull() || id <= 0)
        return false;
    TDatabase* db = CurrentDatabase();
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        ExecuteSQL(QStringLiteral("UPDATE WorkList SET WorkList.MachOpID = 0 WHERE WorkList.MachOpID = ") + QString::number(id));
        if (!DeleteWithAssociatedData(ops, QStringLiteral("Remove a %1").arg(word), word, ops->FieldByName("Description")->AsString(),
                                      QStringLiteral("MachOpId"), QString::number(id), false, true))
            return false;
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Delete ") + word);
        return false;
    }
}

} // namespace

bool AddMachineOperation(TDataSet* ops)
{
    return RunMachOpDialog(ops, false, true);
}

bool AddTaskCategory(TDataSet* ops)
{
    return RunMachOpDialog(ops, true, true);
}

bool EditMachineOperation(TDataSet* ops)
{
    return RunMachOpDialog(ops, false, false);
}

bool EditTaskCategory(TDataSet* ops)
{
    return RunMachOpDialog(ops, true, false);
}

bool DelMachineOperation(TDataSet* ops)
{
    return DeleteOperation(ops, false);
}

bool DelTaskCategory(TDataSet* ops)
{
    return DeleteOperation(ops, true);
}
