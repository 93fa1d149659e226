#include "Setup/frmMachOps.h"

#include "Setup/frmMachOpsMaint.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// Row 0 first (sort key 1), then the other rows of the kind, each with the description of the
// built-in operation it counts as.
QString MachOpsListSQL(bool manual)
{
    const QString columns = QStringLiteral(
        "MachOps.MachOpID, MachOps.Description, MachOps.AccountCode, MachOps.UserDefined, MachOps.IsCurrent, "
        "MachOps.IsManual, MachOps.InternalMachOpID, Internal.Description AS TAVOperation "
        "FROM MachOps LEFT JOIN MachOps AS Internal ON MachOps.InternalMachOpID = Internal.MachOpID ");
    const QString kind = manual ? QStringLiteral("(MachOps.IsManual <> 0)") : QStringLiteral("((MachOps.IsManual IS NULL) OR (MachOps.IsManual = 0))");
    return QStringLiteral("SELECT 1 AS SortKey, ") + columns + QStringLiteral("WHERE MachOps.MachOpID = 0 UNION SELECT 2 AS SortKey, ") + columns
           + QStringLiteral("WHERE MachOps.MachOpID <> 0 AND ") + kind + QStringLiteral(" ORDER BY SortKey, Description");
}

} // namespace

void AddDefaultOperations(TfrmMachOps*)
{
    try {
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM MachOps WHERE MachOpId = 0")) == 0)
            ExecuteSQL(QStringLiteral("INSERT INTO MachOps (MachOpId,Description) VALUES (0,\"Any Operation\")"));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("AddDefaultOperations()"));
    }
}

TfrmMachOps::TfrmMachOps(TComponent* owner, bool manual) : T_KeyForm(owner, QStringLiteral("frmMachOps")), FManual(manual)
{
    const QString title = manual ? QStringLiteral("Manual Task Categories") : QStringLiteral("Machinery Operations");
    SetCaption(title);
    SetDialogLook(*this, manual ? 420 : 640, 340);
    SetHelpContext(15402);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), title);
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    FSource = new TDataSource(this);
    grdOps = new TDBGrid(this, QStringLiteral("grdOps"));
    grdOps->SetBounds(8, 38, manual ? 310 : 530, 294);
    grdOps->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdOps->SetDataSource(FSource);
    grdOps->SetReadOnly(true);
    grdOps->SetOptions(TDBGridOptions(dgRowSelect | dgTitles | dgColLines | dgRowLines));
    auto button = [this, manual](const char* name, const QString& caption, int top) {
        auto* b = new TButton(this, QString::fromLatin1(name), caption);
        b->SetBounds(manual ? 328 : 548, top, 84, 25);
        b->SetAnchors(top > 200 ? (akRight | akBottom) : (akRight | akTop));
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("&Add..."), 38);
    btnEdit = button("btnEdit", QStringLiteral("&Edit..."), 70);
    btnDelete = button("btnDelete", QStringLiteral("&Delete..."), 102);
    btnHelp = button("btnHelp", QStringLiteral("&Help"), 275);
    btnClose = button("btnClose", QStringLiteral("&Close"), 307);
    btnClose->SetModalResult(mrOk);
    for (TButton* b : {btnAdd, btnEdit, btnDelete})
        b->OnClick = [this, b](TObject*) { ButtonClick(b); };
    grdOps->OnDblClick = [this](TObject*) {
        if (btnEdit->Enabled())
            ButtonClick(btnEdit);
    };
    AddDefaultOperations(this);
    OpenList();
    DoCreate();
    UpdateButtons();
}

TfrmMachOps::~TfrmMachOps()
{
    FSource->SetDataSet(nullptr);
}

void TfrmMachOps::OpenList()
{
    FSource->SetDataSet(nullptr);
    qryList = OpenQuery(MachOpsListSQL(FManual), ooReRaise);
    qryList->AfterScroll = [this](TDataSet*) { UpdateButtons(); };
    TField* description = qryList->FieldByName("Description");
    description->OnGetText = [this](TField* field, QString& text, bool) {
        text = GetInternalMachOpCaption(qryList->FieldByName("MachOpID")->AsInteger(), field->AsString());
    };
    qryList->FieldByName("TAVOperation")->OnGetText = [this](TField* field, QString& text, bool) {
        text = qryList->FieldByName("UserDefined")->AsBoolean()
                   ? GetInternalMachOpCaption(qryList->FieldByName("InternalMachOpID")->AsInteger(), field->AsString())
                   : QString();
    };
    FSource->SetDataSet(qryList.get());
    grdOps->Columns().Clear();
    grdOps->Columns().Add(QStringLiteral("Description"))->SetTitle(QStringLiteral("Operation"));
    grdOps->Columns().Items(0)->SetWidth(35);
    if (!FManual) {
        TColumn* internal = grdOps->Columns().Add(QStringLiteral("TAVOperation"));
        internal->SetTitle(QStringLiteral("TAV Operation"));
        internal->SetWidth(40);
    }
    TColumn* current = grdOps->Columns().Add(QStringLiteral("IsCurrent"));
    current->SetTitle(QStringLiteral("Current?"));
    current->SetWidth(8);
}

void TfrmMachOps::UpdateButtons()
{
    const bool any = qryList && !qryList->IsEmpty() && !qryList->FieldByName("MachOpID")->IsNull();
    btnEdit->SetEnabled(any);
    btnDelete->SetEnabled(any && qryList->FieldByName("UserDefined")->AsBoolean() && IsAdminUser());
}

TkxQuery* TfrmMachOps::OpenEditQuery()
{
    qryEdit = OpenQuery(QStringLiteral("Select * FROM MachOps"), ooLive | ooReRaise);
    const bool manual = FManual;
    qryEdit->OnNewRecord = [manual](TDataSet* ds) {
        ds->FieldByName("IsCurrent")->SetAsBoolean(true);
        ds->FieldByName("IsManual")->SetAsBoolean(manual);
    };
    return qryEdit.get();
}

void TfrmMachOps::ReopenListOn(int machOpID, const QString& failure)
{
    OpenList();
    if (!qryList->Locate(QStringLiteral("MachOpID"), machOpID))
        throw Exception(failure);
}

void TfrmMachOps::ButtonClick(TButton* button)
{
    const auto done = qScopeGuard([this] {
        if (qryEdit)
            qryEdit->Close();
        qryEdit.reset();
        UpdateButtons();
    });
    try {
        if (button == btnAdd)
            AddClick();
        else if (button == btnEdit)
            EditClick();
        else if (button == btnDelete)
            DeleteClick();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmMachOps.ButtonClick()"));
    }
}

void TfrmMachOps::AddClick()
{
    TkxQuery* ops = OpenEditQuery();
    if (!(FManual ? AddTaskCategory(ops) : AddMachineOperation(ops)))
        return;
    ReopenListOn(ops->FieldByName("MachOpID")->AsInteger(), QStringLiteral("Unable to locate new MachOpId"));
}

void TfrmMachOps::EditClick()
{
    if (qryList->FieldByName("MachOpID")->IsNull())
        return;
    const int id = qryList->FieldByName("MachOpID")->AsInteger();
    TkxQuery* ops = OpenEditQuery();
    if (!ops->Locate(QStringLiteral("MachOpID"), id))
        throw Exception(QStringLiteral("Unable to locate edited MachOpId"));
    if (!(FManual ? EditTaskCategory(ops) : EditMachineOperation(ops)))
        return;
    ReopenListOn(id, QStringLiteral("Unable to locate edited MachOpId"));
}

void TfrmMachOps::DeleteClick()
{
    if (qryList->FieldByName("MachOpID")->IsNull() || qryList->FieldByName("MachOpID")->AsInteger() == 0)
        return;
    const int id = qryList->FieldByName("MachOpID")->AsInteger();
    TkxQuery* ops = OpenEditQuery();
    if (!ops->Locate(QStringLiteral("MachOpID"), id))
        throw Exception(QStringLiteral("Unable to locate MachOpId"));
    if (FManual ? DelTaskCategory(ops) : DelMachineOperation(ops)) {
        qryEdit->Close();
        OpenList();
    }
}

namespace {

void ShowOperationsList(bool manual)
{
    TfrmMachOps form(nullptr, manual);
    form.ShowModal();
}

} // namespace

void ShowMachineryOperations()
{
    ShowOperationsList(false);
}

void ShowManualTaskCategories()
{
    ShowOperationsList(true);
}
