#include "Setup/SoilList.h"

#include "Setup/PdkSetup.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

const QString SoilItem = QStringLiteral("Soil Type Item");

// Whether another soil type than the current row has the name (without regard to case).
bool SoilNameTaken(const QString& name, int ownID)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SoilList WHERE (UCase(Trim(Soil)) = :Soil) AND (SoilId <> :SoilId)"),
                             TSQLParams{{"Soil", name.trimmed().toUpper()}, {"SoilId", ownID}}) > 0;
}

} // namespace

TfrmSoilList::TfrmSoilList(TComponent* owner, bool editMode, const QString& oldName)
    : T_KeyDlgDBTranForm(owner, QStringLiteral("frmSoilList")), FEditMode(editMode), FOldName(oldName)
{
    SetCaption((editMode ? QStringLiteral("Edit a %1") : QStringLiteral("Add a %1")).arg(SoilItem));
    SetDialogLook(*this, 340, 90);
    SetHelpContext(15007);
    auto* label = new TLabel(this, QStringLiteral("lbSoil"), QStringLiteral("Soil Type &Name"));
    label->SetBounds(12, 16, 100, 16);
    edSoil = new TEdit(this, QStringLiteral("edSoil"));
    edSoil->SetBounds(120, 12, 208, 21);
    edSoil->SetMaxLength(30);
    edSoil->SetText(oldName);
    edSoil->OnKeyPress = [this](TObject*, QChar& key) { key = TypedNameKey(edSoil->Text(), edSoil->cursorPosition(), key, false); };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

void TfrmSoilList::btOKClick()
{
    TDataSet* soils = wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
    TField* soil = soils->FieldByName("Soil");
    if (edSoil->Text() != soil->AsString())
        soil->SetAsString(edSoil->Text());
    const QString name = soil->AsString().trimmed();
    auto refuse = [this](const QString& message) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message + QStringLiteral("\n\n") + QStringLiteral("Please try again."), 0);
        SetModalResult(mrNone);
        edSoil->SetFocus();
    };
    if (name.isEmpty()) {
        refuse(QStringLiteral("\"%1\" must have a value").arg(SoilItem));
        return;
    }
    const int ownID = FEditMode ? soils->FieldByName("SoilId")->AsInteger() : 0;
    if (!FEditMode) {
        if (name.compare(FOldName, Qt::CaseInsensitive) != 0 && SoilNameTaken(name, ownID)) {
            refuse(QStringLiteral("%1 \"%2\" already exists").arg(SoilItem, name));
            return;
        }
        try {
            soils->FieldByName("SoilId")->SetAsInteger(GetNextPrimaryID());
            soils->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowDatasetError(e, soils, QStringLiteral("Add New Soil Item"));
            SetModalResult(mrCancel);
        }
        return;
    }
    // A change of case alone is valid; another soil's name is not.
    if (name != FOldName && name.compare(FOldName, Qt::CaseInsensitive) != 0 && SoilNameTaken(name, ownID)) {
        soil->SetAsString(FOldName);
        edSoil->SetText(FOldName);
        refuse(QStringLiteral("Edited %1 already exists").arg(SoilItem));
        return;
    }
    if (soils->State() == dsEdit)
        soils->Post();
}

bool AddSoilType(TDataSet* soils)
{
    TfrmSoilList form(nullptr, false, QString());
    return form.ShowForm(soils, 0);
}

bool EditSoilType(TDataSet* soils)
{
    TfrmSoilList form(nullptr, true, soils->FieldByName("Soil")->AsString());
    return form.ShowForm(soils, 1);
}

bool DeleteSoilType(TDataSet* soils)
{
    const int id = soils->FieldByName("SoilId")->AsInteger();
    const QString name = soils->FieldByName("Soil")->AsString();
    TDatabase* db = CurrentDatabase();
    try {
        const bool mine = db->StartTransactionIfNone();
        const auto rollback = qScopeGuard([&] {
            if (mine && db->InTransaction())
                db->Rollback();
        });
        ExecuteSQL(QStringLiteral("UPDATE PdkStats SET SoilId= Null WHERE SoilId=:ID"), TSQLParams{{"ID", id}});
        ExecuteSQL(QStringLiteral("UPDATE PdkStats SET SoilAtDepthId= Null WHERE SoilAtDepthId=:ID"), TSQLParams{{"ID", id}});
        if (AskYesNoCancel(QStringLiteral("Remove a %1").arg(SoilItem), SoilItem,
                           QStringLiteral("You are about to remove the %1 \"%2\".").arg(SoilItem, name) + QStringLiteral("\n\n") +
                               QStringLiteral("Do you wish to proceed?")) != TavMsgYes)
            return false;
        ExecuteSQL(QStringLiteral("DELETE FROM SoilList WHERE SoilId=:ID"), TSQLParams{{"ID", id}});
        if (mine)
            db->Commit();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Removing a Soil Item"));
        return false;
    }
}

TfrmSoilListList::TfrmSoilListList(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmSoilListList"))
{
    SetCaption(QStringLiteral("Soil Types List"));
    SetDialogLook(*this, 360, 300);
    SetHelpContext(15007);
    qrySoils = OpenQuery(QStringLiteral("SELECT SoilList.* FROM SoilList ORDER BY Soil"), ooLive | ooReRaise);
    FSource = new TDataSource(this);
    FSource->SetDataSet(qrySoils.get());
    grdSoils = new TDBGrid(this, QStringLiteral("grdSoils"));
    grdSoils->SetBounds(8, 8, 250, 284);
    grdSoils->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdSoils->SetDataSource(FSource);
    grdSoils->Columns().Add(QStringLiteral("Soil"))->SetTitle(QStringLiteral("Soil"));
    grdSoils->SetOptions(TDBGridOptions(dgRowSelect | dgTitles | dgColLines | dgRowLines));
    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new TButton(this, QString::fromLatin1(name), caption);
        b->SetBounds(268, top, 84, 25);
        b->SetAnchors(akRight | akTop);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add..."), 8);
    btnEdit = button("btnEdit", QStringLiteral("&Edit..."), 40);
    btnDelete = button("btnDelete", QStringLiteral("&Delete..."), 72);
    btnClose = button("btnClose", QStringLiteral("&Close"), 267);
    btnClose->SetModalResult(mrOk);
    btnClose->SetAnchors(akRight | akBottom);
    btnAdd->OnClick = [this](TObject*) {
        const int at = qrySoils->RecNo();
        if (!AddSoilType(qrySoils.get()) && at > 0)
            qrySoils->SetRecNo(at);
        UpdateButtons();
    };
    btnEdit->OnClick = [this](TObject*) {
        if (!qrySoils->FieldByName("SoilId")->IsNull())
            EditSoilType(qrySoils.get());
        UpdateButtons();
    };
    grdSoils->OnDblClick = [this](TObject*) { btnEdit->Click(); };
    btnDelete->OnClick = [this](TObject*) {
        if (qrySoils->FieldByName("SoilId")->IsNull())
            return;
        if (DeleteSoilType(qrySoils.get())) {
            qrySoils->Close();
            qrySoils->Open();
        }
        UpdateButtons();
    };
    DoCreate();
    UpdateButtons();
}

TfrmSoilListList::~TfrmSoilListList() = default;

void TfrmSoilListList::UpdateButtons()
{
    const bool any = !qrySoils->IsEmpty() && !qrySoils->FieldByName("SoilId")->IsNull();
    btnEdit->SetEnabled(any);
    btnDelete->SetEnabled(any);
}

bool ShowSoilTypesList()
{
    RefreshActiveForm(false);
    TfrmSoilListList form;
    const bool closed = form.ShowModal() == mrOk;
    RefreshActiveForm(false);
    return closed;
}
