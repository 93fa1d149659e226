/*
 * Shows the livestock methods in a grid and adds, renames and deletes them. The buttons call
 * AddLivestockMethod, EditLivestockMethod and DeleteLivestockMethod, which do not depend on the
 * list form; the list reopens its query when one of them reports a change. Add and edit share a
 * small name dialog, which checks the name and leaves the writing to the function that opened it.
 * A delete clears the method's links to activities in the same transaction.
 */
#include "Livestock/Lists/frmLSMethod.h"

#include "Livestock/Lists/ListRows.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Common/URI.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>

namespace {

// Both sides are upper-cased, so case makes no difference. A method's own row counts too, so a
// caller that renames must not ask about a name that has stayed the same.
bool MethodNameTaken(const QString& name)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_Method WHERE UCase(Method) = UCase(:Method)"), {{"Method", name, ftString}}, 0) > 0;
}

} // namespace

TfrmLSMethod::TfrmLSMethod(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmLSMethod"))
{
    SetCaption(QStringLiteral("Livestock Methods"));
    SetHelpContext(15502);
    SetDialogLook(*this, 400, 300);
    Methods = std::make_unique<TkxQuery>();
    Methods->SetDatabaseName(CurrentDatabaseName());
    FSource = new TDataSource(this);
    FSource->SetDataSet(Methods.get());
    grdMethods = new TDBGrid(this, QStringLiteral("grdMethods"));
    grdMethods->SetBounds(8, 8, 280, 284);
    grdMethods->SetReadOnly(true);
    grdMethods->SetOptions((grdMethods->Options() & ~dgEditing) | dgRowSelect);
    grdMethods->SetDataSource(FSource);
    // Field name, width and heading, parted by tabs.
    grdMethods->Selected().Add(QStringLiteral("Method\t30\tMethod"));
    grdMethods->ApplySelected();
    btnAdd = new TButton(this, QStringLiteral("btnAdd"), QStringLiteral("&Add..."));
    btnEdit = new TButton(this, QStringLiteral("btnEdit"), QStringLiteral("&Edit..."));
    btnDelete = new TButton(this, QStringLiteral("btnDelete"), QStringLiteral("&Delete..."));
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    int top = 8;
    for (TButton* b : {btnAdd, btnEdit, btnDelete}) {
        b->SetBounds(300, top, 90, 25);
        top += 30;
    }
    btnClose->SetBounds(300, 267, 90, 25);
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    // 0 stands for no row; the edit and delete handlers act only on an ID above 0.
    auto current = [this] { return Methods->Active() && !Methods->IsEmpty() ? Methods->FieldByName("MethodId")->AsInteger() : 0; };
    btnAdd->OnClick = [this](TObject*) {
        const int id = AddLivestockMethod();
        if (id > 0)
            Reopen(id);
    };
    btnEdit->OnClick = [this, current](TObject*) {
        const int id = current();
        if (id > 0 && EditLivestockMethod(id))
            Reopen(id);
    };
    btnDelete->OnClick = [this, current](TObject*) {
        const int id = current();
        if (id > 0 && DeleteLivestockMethod(id))
            Reopen(0);
    };
    // Goes through the button, so a double click does nothing while Edit is disabled.
    grdMethods->OnDblClick = [this](TObject*) {
        if (btnEdit->Enabled())
            btnEdit->Click();
    };
    // Runs as the grid moves to another row, so the buttons follow the row shown.
    FSource->OnDataChange = [this](TDataSource*, TField*) { EnableButtons(); };
    Reopen(0);
    DoCreate();
}

TfrmLSMethod::~TfrmLSMethod()
{
    Methods->Close();
}

// Reads the list afresh and goes to the given method. With 0, as after a delete, the cursor stays
// where opening the query puts it.
void TfrmLSMethod::Reopen(int methodID)
{
    Methods->Close();
    Methods->SetSQLText(QStringLiteral("Select * from LS_Method Order by Method"));
    Methods->Open();
    if (methodID > 0)
        Methods->Locate(QStringLiteral("MethodId"), methodID, {});
    EnableButtons();
}

void TfrmLSMethod::EnableButtons()
{
    // A row with ID 0 counts as no row, in step with the id > 0 tests of the button handlers.
    const bool row = Methods->Active() && !Methods->IsEmpty() && Methods->FieldByName("MethodId")->AsInteger() != 0;
    btnEdit->SetEnabled(row);
    btnDelete->SetEnabled(row);
}

// oldName is empty when adding, so the name typed then differs from it and is checked for
// duplicates.
TfrmLSMethodMaint::TfrmLSMethodMaint(TComponent* owner, bool adding, const QString& oldName)
    : T_KeyDlgForm(owner, QStringLiteral("frmLSMethodMaint")), OldName(oldName)
{
    SetCaption(adding ? QStringLiteral("Add...") : QStringLiteral("Edit..."));
    SetHelpContext(15503);
    SetDialogLook(*this, 340, 72);
    (new TLabel(this, QStringLiteral("lbMethod"), QStringLiteral("&Method")))->SetBounds(10, 12, 60, 16);
    edMethod = new TEdit(this, QStringLiteral("edMethod"));
    edMethod->SetBounds(76, 8, 250, 22);
    edMethod->SetMaxLength(50);
    edMethod->SetText(oldName);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    SetActiveControl(edMethod);
    DoCreate();
}

void TfrmLSMethodMaint::btOKClick()
{
    const QString name = edMethod->Text().trimmed();
    SetModalResult(mrNone);
    auto refuse = [this](const QString& message) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message);
        edMethod->SetFocus();
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("Please enter a method name."));
    // A change of case alone skips the check, since MethodNameTaken would find the method's own
    // row: drench may become Drench, but a name that another method has is refused.
    if (name.compare(OldName.trimmed(), Qt::CaseInsensitive) != 0 && MethodNameTaken(name))
        return refuse(QStringLiteral("This method already exists."));
    SetModalResult(mrOk);
}

int AddLivestockMethod()
{
    TfrmLSMethodMaint form(nullptr, true, QString());
    if (form.ShowModal() != mrOk)
        return -1;
    try {
        const int id = GetNextPrimaryID();
        ExecuteSQL(QStringLiteral("INSERT INTO LS_Method (ClientID, MethodId, Method, URI) VALUES (:Client, :ID, :Method, :URI)"),
                   {{"Client", CurrentClientID()}, {"ID", id}, {"Method", form.edMethod->Text().trimmed(), ftString}, {"URI", NewURI(), ftString}});
        return id;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Adding a Livestock Method."));
        return -1;
    }
}

bool EditLivestockMethod(int methodID)
{
    auto row = OpenQuery(QStringLiteral("SELECT Method FROM LS_Method WHERE MethodId = :ID"), {{"ID", methodID}}, ooReRaise);
    if (row->Eof())
        return false;
    const QString old = row->FieldByName("Method")->AsString();
    // The query is let go before the dialog opens, so it is not held while the user types.
    row.reset();
    TfrmLSMethodMaint form(nullptr, false, old);
    // Compared with regard to case, unlike the duplicate check, so drench to Drench is saved,
    // while an unchanged name writes nothing and gives false.
    if (form.ShowModal() != mrOk || form.edMethod->Text().trimmed() == old)
        return false;
    try {
        ExecuteSQL(QStringLiteral("UPDATE LS_Method SET Method = :Method WHERE MethodId = :ID"), {{"Method", form.edMethod->Text().trimmed(), ftString}, {"ID", methodID}});
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Editing a Livestock Method."));
        return false;
    }
}

bool DeleteLivestockMethod(int methodID)
{
    TDatabase* db = CurrentDatabase();
    try {
        if (!db->Connected())
            db->Open();
        // own tells whether the transaction was started here. If it was, the scope rolls it back
        // unless Commit is reached, and that is what brings the rows back on a return of false
        // below.
        const bool own = StartWriteTransaction(db);
        TTransactionScope transaction(db, own);
        // The rows are deleted first and counted on the way, so that the question can give the
        // real number: a method with 3 links makes 1 + 3 = 4 and is asked about, one without links
        // makes 1 and is not.
        qint64 total = 0;
        for (const char* sql : {"DELETE FROM LS_Method WHERE MethodId = :ID", "DELETE FROM LS_ActMethod WHERE MethodId = :ID"})
            total += ExecuteCountingRows(QLatin1String(sql), {{"ID", methodID}});
        // In a caller's transaction the count is not looked at and the user is not asked; the
        // caller's commit or rollback decides.
        if (!own)
            return true;
        if (total == 0)
            return false;
        if (total >= 2
            && AskYesNo(QStringLiteral("Removing a Livestock Method"), QStringLiteral("Confirmation"),
                        QStringLiteral("Are you sure you want to remove this item?") + QStringLiteral("\r\n\r\n")
                            + QStringLiteral("Total number of records affected is %1.").arg(total))
                   != TavMsgYes)
            return false;
        // Reached when a single row was deleted, or after a yes to the question.
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The scope has rolled back a transaction of its own; a caller's is left to the caller.
        ShowError(e, QStringLiteral("Removing a Livestock Method"));
        return false;
    }
}

void ShowLivestockMethodsList()
{
    TfrmLSMethod form(nullptr);
    form.ShowModal();
}
