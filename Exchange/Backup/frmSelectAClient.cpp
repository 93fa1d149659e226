/*
 * Shows the clients in an owner-drawn list and lets the user switch to one, return to the main
 * client, or edit or delete one. FillClientList loads FClients and keeps the offered entries in
 * FListed, where position i matches row i of the list box. Selecting a row runs lbxNamesClick,
 * which opens that client's record in qyClient; the Select, Edit and Delete handlers then work
 * from this open record. CurrentClient is the client in use, not the highlighted one, and decides
 * which row is drawn bold and which buttons are enabled.
 */
#include "Exchange/Backup/frmSelectAClient.h"

#include "Exchange/Backup/fmClientAdd.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>

namespace {

// The path of a dataset as the status bar shows it: the folder in the multi-user client mode, else
// the file name.
QString ShortenDatasetPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    if (IsMultiClientMultiUser())
        return QFileInfo(path).absolutePath();
    return QFileInfo(path).fileName();
}

QString NameAndPath(const QString& name, const QString& path)
{
    // "Acme" with "a.mdb" gives "Acme - a.mdb"; an empty path gives the name alone, without the
    // dash.
    QString text = name.trimmed();
    if (!path.isEmpty())
        text = (text + QStringLiteral(" - ") + path).trimmed();
    return text;
}

} // namespace

TfrmSelectAClient::TfrmSelectAClient(TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmSelectAClient"))
{
    SetCaption(QStringLiteral("Client Selection"));
    SetHelpContext(13000);
    SetClientWidth(600);
    SetClientHeight(380);
    pnlMaster = new TPanel(this, QStringLiteral("pnlMaster"), QStringLiteral("Client Info"));
    pnlMaster->SetBounds(0, 0, 600, 30);
    pnlMaster->SetAnchors(akLeft | akTop | akRight);
    lbxNames = new TListBox(this, QStringLiteral("lbxNames"));
    lbxNames->SetBounds(8, 38, 440, 300);
    lbxNames->SetAnchors(akLeft | akTop | akRight | akBottom);
    lbxNames->SetHint(QStringLiteral("Double click to select item..."));
    lbxNames->SetStyle(lbOwnerDrawFixed);
    lbxNames->SetItemHeight(18);
    // The row is matched to its client through FListed, so the index is checked against that list
    // and not against the list box. Bold is set both ways, because the font is taken from the
    // canvas and may still be bold from another row.
    lbxNames->OnDrawItem = [this](TListBox* list, int index, const QRect& rect, TOwnerDrawState state) {
        QPainter* canvas = list->Canvas();
        canvas->fillRect(rect, canvas->brush());
        const bool current = index >= 0 && index < FListed.size() && FListed[index]->ID == CurrentClient;
        QFont font = canvas->font();
        font.setBold(current);
        canvas->setFont(font);
        if (current)
            canvas->setPen(state.Contains(odSelected) ? QColor(0x32, 0xCD, 0x32) : QColor(0, 0x80, 0));
        canvas->drawText(rect.adjusted(5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, list->Items().Strings(index));
    };
    // Code that moves the selection raises FClickSuspended first, so a click event set off by it
    // does not reopen the record; that code then calls lbxNamesClick itself, once.
    lbxNames->OnClick = [this](TObject*) {
        if (!FClickSuspended)
            lbxNamesClick();
    };
    lbxNames->OnDblClick = [this](TObject*) {
        if (btnSelect->isEnabled())
            btnSelectClick();
    };
    // No top is set here: ArrangeButtons places the buttons when the form is shown, after their
    // visibility is known.
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new TButton(this, QLatin1String(name), caption);
        b->SetWidth(130);
        b->SetHeight(25);
        b->SetLeft(460);
        b->SetAnchors(akTop | akRight);
        return b;
    };
    btnSelect = button("btnSelect", QStringLiteral("&Select && Exit"));
    btnMaster = button("btnMaster", QStringLiteral("Return to &Main"));
    btnEdit = button("btnEdit", QStringLiteral("Edit"));
    btnEdit->SetHelpContext(13001);
    btnDelete = button("btnDelete", QStringLiteral("Delete"));
    btnDelete->SetHelpContext(13002);
    btnHelp = button("btnHelp", QStringLiteral("&Help"));
    btnClose = button("btnClose", QStringLiteral("&Close"));
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrCancel);
    btnSelect->OnClick = [this](TObject*) { btnSelectClick(); };
    btnMaster->OnClick = [this](TObject*) { btnMasterClick(); };
    btnEdit->OnClick = [this](TObject*) { btnEditClick(); };
    btnDelete->OnClick = [this](TObject*) { btnDeleteClick(); };
    btnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    StatusBar = new TStatusBar(this, QStringLiteral("StatusBar"));
    StatusBar->Panels().Add()->SetWidth(560);
    StatusBar->Panels().Add()->SetWidth(25);
    qyClient = std::make_unique<TkxQuery>();
    qyClient->SetDatabaseName(ClientBudgetDatabaseName());
    OnShow = [this](TObject*) { FormShow(); };
    DoCreate();
}

TfrmSelectAClient::~TfrmSelectAClient()
{
    // The rows go first, then the pointers behind them, then the client list the pointers were
    // taken from, so nothing refers to an entry already cleared.
    lbxNames->Clear();
    FListed.clear();
    FClients.Clear();
}

void TfrmSelectAClient::ArrangeButtons()
{
    // Hidden buttons take up no space. With Edit and Delete hidden the tops are 38 for Select, 69
    // for Main, 100 for Help and 131 for Close.
    int top = 38;
    for (TButton* b : {btnSelect, btnMaster, btnEdit, btnDelete, btnHelp, btnClose}) {
        if (!b->Visible())
            continue;
        b->SetTop(top);
        top += 31;
    }
}

void TfrmSelectAClient::FormShow()
{
    const bool canCreate = CanCreateClients();
    btnEdit->SetVisible(canCreate);
    // Deleting a client removes its dataset file: administrators only.
    btnDelete->SetVisible(canCreate && IsAdminUser());
    btnMaster->SetVisible(!IsMultiClientMultiUser());
    lbxNames->SetHeight(lbxNames->Height() + 10);
    ArrangeButtons();
    RefreshClientList();
    {
        FClickSuspended = true;
        const auto resume = qScopeGuard([this] { FClickSuspended = false; });
        // Row 0 is the fallback when the current client is not in the list, as with the main
        // client in the file editions. An empty list gets -1, meaning no selection.
        int index = 0;
        for (int i = 0; i < FListed.size(); ++i)
            if (FListed[i]->ID == CurrentClient)
                index = i;
        SelectIndex(FListed.isEmpty() ? -1 : index);
    }
    lbxNamesClick();
    lbxNames->setFocus();
}

void TfrmSelectAClient::RefreshClientList()
{
    const auto row = OpenClientsQuery(QStringLiteral("Select * from ClientBudget where ID = 1"), false);
    // A single "&" in a caption marks a shortcut letter, so "Smith & Co" is passed as "Smith &&
    // Co" to show the sign itself.
    pnlMaster->SetCaption(row->IsEmpty() ? QString() : row->FieldByName("ChildName")->AsString().replace(QLatin1Char('&'), QLatin1String("&&")));
    FillClientList();
}

void TfrmSelectAClient::FillClientList()
{
    lbxNames->Clear();
    FListed.clear();
    FClients.Clear();
    GetClientInfoList(&FClients, false);
    for (int i = 0; i < FClients.Count(); ++i) {
        TClientInfo* info = FClients.GetClient(i);
        // A deactivated business unit is not offered; the file editions list every client but the main one.
        if (EditionFlags.SqlServerEdition ? !info->IsActive : info->ID == 1)
            continue;
        // Both lists grow together, and a skipped client enters neither, so a row number is valid
        // in both. It is not the index in FClients: with the first client skipped, row 0 is client
        // 1 there.
        FListed << info;
        lbxNames->Items().Add(info->Name);
    }
}

void TfrmSelectAClient::SelectIndex(int index)
{
    lbxNames->SetItemIndex(index);
    if (index >= 0)
        lbxNames->SetSelected(index, true);
}

TClientInfo* TfrmSelectAClient::SelectedClient() const
{
    const int index = lbxNames->ItemIndex();
    return index >= 0 && index < FListed.size() ? FListed[index] : nullptr;
}

// Closes the query before looking at the selection, so with no row selected the handlers find it
// inactive and not still on the previous client. A record whose ParentMDB equals its ChildMDB is
// left out. The NULL test is needed because in SQL a comparison with NULL is not true, which would
// drop clients without a ChildMDB.
bool TfrmSelectAClient::OpenSelectedClientRow()
{
    qyClient->Close();
    TClientInfo* info = SelectedClient();
    if (!info)
        return false;
    qyClient->SetSQLText(QStringLiteral("SELECT * FROM ClientBudget ") + GetClientIDWhereSQL(info->ID)
                         + QStringLiteral(" AND ((ParentMDB <> ChildMDB) OR (ChildMDB IS NULL))"));
    qyClient->Open();
    return !qyClient->IsEmpty();
}

void TfrmSelectAClient::UpdateSelectionButtons()
{
    TClientInfo* info = SelectedClient();
    btnEdit->SetEnabled(info != nullptr);
    btnMaster->SetEnabled(CurrentClient != 1);
    // The client in use and client 1 cannot be deleted from here; both keep the button disabled.
    btnDelete->SetEnabled(info && info->ID != CurrentClient && info->ID != 1);
}

void TfrmSelectAClient::lbxNamesClick()
{
    const bool found = OpenSelectedClientRow();
    UpdateSelectionButtons();
    btnSelect->SetEnabled(found);
    CurrentClient = CurrentClientID();
    UpdateSelectionStatusBar();
}

void TfrmSelectAClient::UpdateSelectionStatusBar()
{
    if (TMainWindowLink* main = MainWindow())
        main->SetCaption(GetMainFormCaption(true, false));
    QString path;
    // A path that cannot be determined must not stop the selection from working, so the exception
    // is swallowed and the text is built with what path holds.
    try {
        GetDBPathForClientID(CurrentClient, path);
    } catch (...) {
    }
    QString text = QStringLiteral(" Current : ") + NameAndPath(GetClientNameForID(CurrentClient), ShortenDatasetPath(path));
    if (TClientInfo* info = SelectedClient()) {
        QString selected;
        try {
            GetDBPathForClientID(info->ID, selected);
        } catch (...) {
        }
        text += QStringLiteral("  |  Selected : ") + NameAndPath(info->Name, ShortenDatasetPath(selected));
    }
    StatusBar->Panels()[0]->SetText(text);
    StatusBar->Panels()[1]->SetText(QStringLiteral(" Count : %1").arg(lbxNames->Count()));
    // In a VCL hint "|" separates the short text from the long one, so it is replaced by "~" to
    // keep the whole line in one piece.
    StatusBar->SetHint(QString(text).replace(QLatin1Char('|'), QLatin1Char('~')) + QStringLiteral(" ~ ") + StatusBar->Panels()[1]->Text());
}

void TfrmSelectAClient::btnSelectClick()
{
    // The form is disabled during the switch so that a second click cannot start another; the
    // guard enables it again on every way out, exceptions included.
    setEnabled(false);
    const auto enable = qScopeGuard([this] { setEnabled(true); });
    try {
        // The ID is copied before the query is closed, since the record is gone afterwards.
        // Without an open record it becomes 0 and the user gets the message.
        const int id = qyClient->Active() && !qyClient->IsEmpty() ? qyClient->FieldByName("ID")->AsInteger() : 0;
        if (id <= 0) {
            ShowInfoMessage(QStringLiteral("Select Client"), QStringLiteral("Problem"), QStringLiteral("Cannot switch clients"), 1);
            return;
        }
        qyClient->Close();
        if (SwitchToClient(id, {}, {}))
            SetModalResult(mrOk);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmSelectAClient.btnSelectClick()"));
    }
}

void TfrmSelectAClient::btnMasterClick()
{
    qyClient->Close();
    if (SwitchToClient(1, {}, {}))
        SetModalResult(mrOk);
}

void TfrmSelectAClient::btnEditClick()
{
    if (!qyClient->Active() || qyClient->IsEmpty())
        return;
    TIF_ClientRec rec;
    const int id = qyClient->FieldByName("ID")->AsInteger();
    const QString oldName = qyClient->FieldByName("ChildName")->AsString();
    rec.ID = id;
    rec.ChildName = oldName;
    qyClient->Close();
    // lbxNamesClick below assigns CurrentClient anew, so the value from before the edit is kept
    // here and put back at the end.
    const int current = CurrentClient;
    // The list shows names alone, so it is rebuilt only after a rename. The client is then found
    // again by ID, as its row may have changed. Otherwise the record closed above is just opened
    // again.
    if (EditClientRec(id, &rec) && rec.ChildName != oldName) {
        FillClientList();
        FClickSuspended = true;
        for (int i = 0; i < FListed.size(); ++i)
            if (FListed[i]->ID == rec.ID)
                SelectIndex(i);
        FClickSuspended = false;
        lbxNames->setFocus();
        lbxNamesClick();
        CurrentClient = current;
        return;
    }
    OpenSelectedClientRow();
}

void TfrmSelectAClient::btnDeleteClick()
{
    if (!IsAdminUser() || !qyClient->Active() || qyClient->IsEmpty())
        return;
    const int id = qyClient->FieldByName("ID")->AsInteger();
    const QString name = qyClient->FieldByName("ChildName")->AsString();
    if (AskYesNoCancel(QStringLiteral("Delete a Client"), QStringLiteral("Confirmation"),
                       QStringLiteral("\nAre you sure you want to delete Client...\n\n") + Quote(name)
                           + QStringLiteral("\n\nDo you wish to proceed?"))
        != TavMsgYes)
        return;
    RefreshActiveForm(false);
    // The row number is taken now, because the refill after the deletion clears the selection.
    const int position = lbxNames->ItemIndex();
    qyClient->Close();
    bool deleted = false;
    try {
        deleted = DeleteClientDataset(id);
    } catch (const EAbort&) {
        // Refused (the dataset in use, the main dataset): the client stays selected as it was.
        OpenSelectedClientRow();
        throw;
    }
    if (!deleted) {
        OpenSelectedClientRow();
        return;
    }
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    ExecuteSQL(QStringLiteral("DELETE FROM BackupLog WHERE ClientID = :ClientID"), {{"ClientID", id}});
    FillClientList();
    {
        FClickSuspended = true;
        const auto resume = qScopeGuard([this] { FClickSuspended = false; });
        // The selection stays at the same row, which now holds the next client, or moves up at the
        // end. Deleting row 4 of five rows leaves four, and qMin(4, 3) selects row 3.
        SelectIndex(FListed.isEmpty() ? -1 : qMin(position, int(FListed.size()) - 1));
    }
    lbxNamesClick();
}

bool ShowClientSelection()
{
    TfrmSelectAClient dialog;
    // Set before the form is shown, because FormShow looks for this client to choose the first
    // selected row. The result is true after a successful switch; edits and deletions made in the
    // dialog remain even when it is false.
    dialog.CurrentClient = CurrentClientID();
    return dialog.ShowModal() == mrOk;
}
