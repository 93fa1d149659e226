/*
 * Keeps the current client's list of service and product names in a read-only grid and changes it
 * through direct SQL statements. Adding, editing and deleting each ask the user first, run their
 * change and then reopen the query through Refresh, which also decides whether Edit and Delete can
 * be used. The query starts closed: OpenPage must open it before the form is shown, and closing
 * the form closes it.
 */
#include "LabTests/SkarnQASettings.h"

#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/fmSkarnQA.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// Used both as the prompt of the input boxes and as the subject of the duplicate message.
const QString Prompt = QStringLiteral("Service / Product Name");

} // namespace

TfmSkarnQASettings::TfmSkarnQASettings(TComponent* owner) : TForm(owner, QStringLiteral("fmSkarnQASettings"))
{
    SetCaption(QStringLiteral("Quality Assurance Services and Products Lists"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(460);
    SetClientHeight(340);
    tblServices = std::make_unique<TkxQuery>(this);
    tblServices->SetName(QStringLiteral("tblServices"));
    tblServices->SetDatabaseName(CurrentDatabaseName());
    // The client is a parameter here and is bound anew by Refresh each time the query is opened.
    tblServices->SetSQLText(QStringLiteral("SELECT ServiceProdID, ServiceProd FROM ServiceProdList WHERE ClientID = :ClientID ORDER BY ServiceProd"));
    dsServices = new TDataSource(this);
    dsServices->SetDataSet(tblServices.get());

    pcLists = new TPageControl(this, QStringLiteral("pcLists"));
    pcLists->SetBounds(8, 8, 444, 324);
    tsServices = new TTabSheet(pcLists, QStringLiteral("tsServices"), QStringLiteral("Services and Products"));
    grdServices = new TDBGrid(tsServices, QStringLiteral("grdServices"));
    grdServices->SetBounds(4, 4, 320, 280);
    grdServices->SetReadOnly(true);
    grdServices->SetDataSource(dsServices);
    grdServices->Columns().Add(QStringLiteral("ServiceProd"))->SetTitle(QStringLiteral("Service / Product"));
    const auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new TButton(tsServices, QString::fromLatin1(name), caption);
        b->SetBounds(334, top, 96, 25);
        return b;
    };
    btAdd = button("btAdd", QStringLiteral("&Add... "), 4);
    btEdit = button("btEdit", QStringLiteral("&Edit..."), 34);
    btDelete = button("btDelete", QStringLiteral("&Delete "), 64);
    btHelp = button("btHelp", QStringLiteral("&Help"), 200);
    btClose = button("btClose", QStringLiteral("&Close"), 259);
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);
    btAdd->OnClick = [this](TObject*) { AddClick(); };
    btEdit->OnClick = [this](TObject*) { EditClick(); };
    btDelete->OnClick = [this](TObject*) { DeleteClick(); };
    // A double click edits like the button and follows its enabled state, so it does nothing on an
    // empty list.
    grdServices->OnDblClick = [this](TObject*) {
        if (btEdit->Enabled())
            EditClick();
    };
    OnClose = [this](TObject*, TCloseAction&) { tblServices->Close(); };
    DoCreate();
}

// Defined here, where TkxQuery is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TfmSkarnQASettings::~TfmSkarnQASettings() = default;

void TfmSkarnQASettings::OpenPage(int page)
{
    pcLists->SetActivePage(tsServices);
    // The query is opened for page 0 only, with no row to look for.
    if (page == 0)
        Refresh(0);
}

// Reopens the list and puts the cursor on selectID; 0 leaves it on the first row.
void TfmSkarnQASettings::Refresh(int selectID)
{
    // Closed first so that the reopened query picks up the parameter and the rows just changed.
    tblServices->Close();
    tblServices->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    tblServices->Open();
    // When the id is no longer there, as after a deletion, nothing is located and the row stays
    // where the opening left it.
    if (selectID > 0)
        tblServices->Locate(QStringLiteral("ServiceProdID"), selectID, {});
    btEdit->SetEnabled(!tblServices->IsEmpty());
    btDelete->SetEnabled(!tblServices->IsEmpty());
}

void TfmSkarnQASettings::Duplicate(const QString& name)
{
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                    Format(QStringLiteral("%s \"%s\" already exists"), {Prompt, name}) + QStringLiteral("\n\nPlease try again."));
}

void TfmSkarnQASettings::AddClick()
{
    QString name;
    if (!InputTextLimited(Prompt, name, 40))
        return;
    // Trimmed before the checks, so a name of blanks counts as empty and "Spraying " is compared
    // as "Spraying".
    name = name.trimmed();
    if (name.isEmpty())
        return;
    // The 0 stands for a new entry: there is no existing record to leave out of the comparison.
    if (ServiceProductNameTaken(name, 0)) {
        Duplicate(name);
        return;
    }
    // The id is drawn before the insert, so the same number serves the new row and the selection
    // afterwards.
    const int id = GetNextPrimaryID();
    ExecuteSQL(QStringLiteral("INSERT INTO ServiceProdList (ClientID, ServiceProdID, ServiceProd, URI) VALUES (:ClientID, :ID, :Name, :URI)"),
               {{"ClientID", CurrentClientID()}, {"ID", id}, {"Name", name}, {"URI", NewURI()}});
    Refresh(id);
}

void TfmSkarnQASettings::EditClick()
{
    if (tblServices->IsEmpty())
        return;
    const int id = tblServices->FieldByName(QStringLiteral("ServiceProdID"))->AsInteger();
    QString name = tblServices->FieldByName(QStringLiteral("ServiceProd"))->AsString();
    if (!InputText(Prompt, QString(), name))
        return;
    // This input box is given no length, so the name is cut to 40 characters here, the limit used
    // when adding.
    name = name.trimmed().left(40);
    if (name.isEmpty())
        return;
    // Its own name, in any case, is no duplicate.
    if (ServiceProductNameTaken(name, id)) {
        Duplicate(name);
        return;
    }
    // Only the name changes; the id stays, so whatever refers to it keeps its link.
    ExecuteSQL(QStringLiteral("UPDATE ServiceProdList SET ServiceProd = :Name WHERE (ServiceProdID = :ID) AND (ClientID = :ClientID)"),
               {{"Name", name}, {"ID", id}, {"ClientID", CurrentClientID()}});
    Refresh(id);
}

void TfmSkarnQASettings::DeleteClick()
{
    if (tblServices->IsEmpty())
        return;
    const int id = tblServices->FieldByName(QStringLiteral("ServiceProdID"))->AsInteger();
    const QString name = tblServices->FieldByName(QStringLiteral("ServiceProd"))->AsString();
    // Anything but Yes, so both No and Cancel, leaves the record alone.
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"),
                       Format(QStringLiteral("Are you sure you want to delete %s?"), {name})
                           + QStringLiteral("\n\nIf you select \"Yes\" then all records containing this Service / Product will be permanently removed."))
        != TavMsgYes)
        return;
    try {
        DeleteServiceProduct(id);
    } catch (const EAbort&) {
        // An abort is passed on without a message, but the list is reloaded first. Handlers are
        // tried in order, so this one must stand before the general one.
        Refresh(id);
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfmSkarnQASettings.DeleteClick()"));
    }
    // Runs after success and after a reported error alike: a record that couldn't be deleted is
    // selected again, a deleted one is simply gone.
    Refresh(id);
}

void ShowQAServicesAndProducts(int page)
{
    TfmSkarnQASettings form;
    form.OpenPage(page);
    form.ShowModal();
}
