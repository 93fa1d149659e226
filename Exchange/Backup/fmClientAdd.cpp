#include "Exchange/Backup/fmClientAdd.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Progress.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QSet>

namespace {

const QString AddCaption = QStringLiteral("Add new Client");
const QString NameWord = QStringLiteral("Client Name");
const QString CopyListsOption = QStringLiteral("Copy Configuration Lists from Main dataset?");

// The columns of a table as a query on the connection reads them.
QStringList TableColumns(const QString& databaseName, const QString& table)
{
    const auto q = OpenQueryOn(databaseName, QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table), {}, ooReRaise);
    QStringList columns;
    for (int i = 0; i < q->FieldCount(); ++i)
        columns << q->Fields().Fields(i)->FieldName();
    return columns;
}

} // namespace

bool ClientNameCharAllowed(QChar c)
{
    static const QString refused = QStringLiteral("\";./:*?\\|<>");
    return c.unicode() <= 128 && !refused.contains(c);
}

QStringList ConfigTablesToCopy(bool copyLists, const QStringList& datasetTables)
{
    QSet<QString> present;
    for (const QString& t : datasetTables)
        present.insert(t.toLower());
    QStringList taken;
    const auto rows = OpenQueriesDBQuery(
        QStringLiteral("SELECT * FROM TableList WHERE (IsConfigTable <> 0) AND (IsAddClientNeverKeep = 0) ORDER BY TableName"));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString table = rows->FieldByName("TableName")->AsString().toLower();
        if (!present.contains(table) || taken.contains(table))
            continue;
        if (copyLists || rows->FieldByName("IsAddClientAlwaysKeep")->AsBoolean())
            taken << table;
    }
    TStringList list;
    for (const QString& t : taken)
        list.Add(t);
    RemoveUnlistedTables(list, false);
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i).compare(QLatin1String("Formulae"), Qt::CaseInsensitive) != 0)
            result << list.Strings(i).toLower();
    return result;
}

QString ConfigListCopySQL(const QString& table, const QStringList& columns, const QString& mainPath, bool copyLists)
{
    QStringList named;
    for (const QString& c : columns)
        named << QLatin1Char('[') + c + QLatin1Char(']');
    const QString list = named.join(QStringLiteral(", "));
    QString sql = QStringLiteral("INSERT INTO [%1] (%2) SELECT %2 FROM [%1] IN %3").arg(table, list, Quote(mainPath));
    if (!copyLists && table.compare(QLatin1String("Units"), Qt::CaseInsensitive) == 0)
        InsertSQLWhere(sql, QStringLiteral("(UserDefined = 0)"));
    else if (!copyLists && table.compare(QLatin1String("MachOps"), Qt::CaseInsensitive) == 0)
        InsertSQLWhere(sql, QStringLiteral("(MachOpID >= 0) AND (MachOpID <= 12)"));
    return sql;
}

void FillNewClientDatasetWithConfigLists(bool copyLists)
{
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    try {
        QString mainPath;
        GetDBPathForClientID(1, mainPath);
        TStringList names;
        TDatabase* db = CurrentDatabase();
        db->Open();
        db->GetTableNames(names, false);
        QStringList tables;
        for (int i = 0; i < names.Count(); ++i)
            tables << names.Strings(i);
        const QStringList copy = ConfigTablesToCopy(copyLists, tables);
        // The main dataset's columns come from its own connection, so that a column the main file
        // lacks (an older file) or has beyond the new schema is simply not copied.
        const QString source = QStringLiteral("TavAddClientMain");
        Session()->AddStandardAlias(source, mainPath);
        const auto drop = qScopeGuard([&] {
            Session()->DeleteAlias(source);
            Session()->DropConnections();
        });
        UpdateProgressForm(0, int(copy.size()));
        int position = 0;
        for (const QString& table : copy) {
            try {
                QStringList columns;
                const QStringList mainColumns = TableColumns(source, table);
                for (const QString& c : TableColumns(CurrentDatabase()->DatabaseName(), table))
                    for (const QString& m : mainColumns)
                        if (m.compare(c, Qt::CaseInsensitive) == 0) {
                            columns << c;
                            break;
                        }
                RunSQL(QStringLiteral("DELETE FROM [%1]").arg(table));
                if (!columns.isEmpty())
                    RunSQL(ConfigListCopySQL(table, columns, mainPath, copyLists));
            } catch (const std::exception& e) {
                ShowError(e, QStringLiteral("FillNewClientDatasetWithConfigLists() - \"%1\"").arg(table));
            }
            UpdateProgressForm(1, ++position);
            bool cancelled = false;
            ReportProgress(position, QString(), cancelled);
            if (cancelled)
                break;
        }
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("FillNewClientDatasetWithConfigLists()"));
    }
}

// --- the dialog -----------------------------------------------------------------------------------

TfrmClientAdd::TfrmClientAdd(TComponent* owner, bool adding) : T_KeyForm(owner, QStringLiteral("frmClientAdd")), FAdding(adding)
{
    SetCaption(adding ? QStringLiteral("Add a Client") : QStringLiteral("Edit a Client"));
    SetBorderStyle(bsDialog);
    SetClientWidth(520);
    SetHelpContext(adding ? 13003 : 103);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Client Details"));
    pnlTitle->SetBounds(0, 0, 520, 30);
    grpStep1 = new TPanel(this, QStringLiteral("grpStep1"), QString());
    grpStep1->SetBevelOuter(bvNone);
    grpStep1->SetBounds(5, 35, 510, 440);
    auto* step = new TLabel(grpStep1, QStringLiteral("lblStep1"), QStringLiteral(" Step 1 : Client Information "));
    step->SetBounds(5, 0, 300, 16);

    qryClients = std::make_unique<TkxQuery>();
    qryClients->SetDatabaseName(ClientBudgetDatabaseName());
    qryClients->SetSQLText(QStringLiteral("SELECT * FROM ClientBudget ORDER BY ID"));
    qryClients->SetRequestLive(true);
    qryClients->BeforePost = [this](TDataSet* ds) {
        if (FAdding && ds->FieldByName("GUID")->AsString().isEmpty())
            ds->FieldByName("GUID")->SetAsString(NewGUIDString());
    };
    dsClients = new TDataSource(this);
    dsClients->SetName(QStringLiteral("dsClients"));
    dsClients->SetDataSet(qryClients.get());

    int top = 20;
    edtChildName = Field(grpStep1, "edtChildName", QStringLiteral("Client Trading Name"), "ChildName", top, 255);
    edtChildName->OnKeyPress = [](TObject*, QChar& key) {
        if (!ClientNameCharAllowed(key))
            key = QChar();
    };
    edtCustomerNum = Field(grpStep1, "edtCustomerNum", QStringLiteral("Customer #"), "CustomerNum", top);
    edtFirstName = Field(grpStep1, "edtFirstName", QStringLiteral("First Name"), "ContactFirstName", top);
    edtLastName = Field(grpStep1, "edtLastName", QStringLiteral("Last Name"), "ContactLastName", top);
    edtQANum = Field(grpStep1, "edtQANum", QStringLiteral("Quality Assurance  #"), "QANum", top);
    edtAddress1 = Field(grpStep1, "edtAddress1", QStringLiteral("Address"), "Address1", top);
    edtAddress2 = Field(grpStep1, "edtAddress2", QString(), "Address2", top);
    edtPhone = Field(grpStep1, "edtPhone", QStringLiteral("Phone"), "Phone", top);
    edtMobile = Field(grpStep1, "edtMobile", QStringLiteral("Mobile"), "Mobile", top);
    edtState = Field(grpStep1, "edtState", QStringLiteral("County / Province / State"), "State", top);
    edtPostCode = Field(grpStep1, "edtPostCode", QStringLiteral("Post / Zip Code"), "PostCode", top);
    edtFax = Field(grpStep1, "edtFax", QStringLiteral("Fax"), "FAX", top);
    edtEMail = Field(grpStep1, "edtEMail", QStringLiteral("EMail"), "Email", top);
    edtNearestTown = Field(grpStep1, "edtNearestTown", QStringLiteral("Nearest Town"), "NearestTown", top);
    edtGroupName = Field(grpStep1, "edtGroupName", QStringLiteral("Group Name"), "GroupName", top, 20);
    edtLongitude = Field(grpStep1, "edtLongitude", QStringLiteral("Longitude"), "GeoLocLong", top, 20);
    edtLatitude = Field(grpStep1, "edtLatitude", QStringLiteral("Latitude"), "GeoLocLat", top, 20);
    clbOptions = new TCheckListBox(grpStep1, QStringLiteral("clbOptions"));
    clbOptions->SetColumns(2);
    clbOptions->SetBounds(10, top + 4, 490, 60);

    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrCancel);
    btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject*) { btnOKClick(); };
    btnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    DoCreate();
}

TfrmClientAdd::~TfrmClientAdd() = default;

TDBEdit* TfrmClientAdd::Field(QWidget* parent, const char* name, const QString& caption, const char* column, int& top, int maxLength)
{
    auto* label = new TLabel(parent, QStringLiteral("lbl") + QLatin1String(name).mid(3), caption);
    label->SetBounds(10, top + 3, 160, 16);
    auto* edit = new TDBEdit(parent, QLatin1String(name));
    edit->SetBounds(175, top, 320, 21);
    edit->SetDataSource(dsClients);
    edit->SetDataField(QLatin1String(column));
    if (maxLength > 0)
        edit->SetMaxLength(maxLength);
    top += 24;
    return edit;
}

void TfrmClientAdd::ArrangeClientPanels()
{
    // The file-based editions show every panel of their own; the options list holds the copy choice
    // when adding with the multi-client feature.
    clbOptions->Items().Clear();
    FOptionKeys.clear();
    if (FAdding && EditionFlags.UseMultiClient && !EditionFlags.SqlServerEdition) {
        clbOptions->Items().Add(CopyListsOption);
        FOptionKeys << QString();
    }
    clbOptions->SetVisible(clbOptions->Items().Count() > 0);
    if (!IsAdminUser())
        for (QObject* child : grpStep1->children())
            if (auto* edit = dynamic_cast<TDBEdit*>(child))
                edit->setEnabled(false);
    const int bottom = clbOptions->Visible() ? clbOptions->Top() + clbOptions->Height() : edtLatitude->Top() + edtLatitude->Height();
    grpStep1->SetHeight(bottom + 5);
    const int buttons = grpStep1->Top() + grpStep1->Height() + 8;
    btnOK->SetBounds(ClientWidth() - 270, buttons, 83, 25);
    btnClose->SetBounds(ClientWidth() - 180, buttons, 83, 25);
    btnHelp->SetBounds(ClientWidth() - 90, buttons, 83, 25);
    SetClientHeight(buttons + 33);
    if (edtChildName->isEnabled())
        edtChildName->setFocus();
}

void TfrmClientAdd::LoadClientOptions(int)
{
    for (int i = 0; i < clbOptions->Items().Count(); ++i)
        if (clbOptions->Items().Strings(i) == CopyListsOption)
            clbOptions->SetChecked(i, FAdding);
}

void TfrmClientAdd::SaveClientOptions(int)
{
    // The file-based editions keep no per-client options of their own: the copy choice is not stored.
}

bool TfrmClientAdd::CopyListsTicked() const
{
    for (int i = 0; i < clbOptions->Items().Count(); ++i)
        if (clbOptions->Items().Strings(i) == CopyListsOption)
            return clbOptions->Checked(i);
    return false;
}

void TfrmClientAdd::btnOKClick()
{
    if (FAdding)
        AddClient();
    else
        EditClient();
}

void TfrmClientAdd::AddClient()
{
    qryClients->UpdateRecord();
    const QString name = qryClients->FieldByName("ChildName")->AsString().trimmed();
    if (name.isEmpty()) {
        edtChildName->setFocus();
        throw Exception(QStringLiteral("Please specify the %1 before proceeding.").arg(NameWord));
    }
    if (ClientNameExists(name)) {
        edtChildName->setFocus();
        ShowInfoMessage(AddCaption, QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists\n\nPlease specify another %1 before proceeding.").arg(NameWord, name));
        return;
    }
    const int id = GetNextClientID();
    qryClients->FieldByName("ChildName")->SetAsString(name);
    qryClients->FieldByName("ID")->SetAsInteger(id);
    qryClients->FieldByName("ParentMDB")->SetAsString(QStringLiteral("TAV.MDB"));
    qryClients->FieldByName("ChildType")->SetAsString(QStringLiteral("CLIENT"));
    qryClients->Post();
    FNewID = id;
    if (qryClients->Locate(QStringLiteral("ID"), Variant(id))) {
        qryClients->Edit();
        SaveClientOptions(id);
        qryClients->Post();
    }
    hide();
    RefreshActiveForm(false);
    bool built = false;
    const bool ran = RunWithProgress(
        [&](bool& cancelled) {
            PushBusyCursor();
            const auto busy = qScopeGuard([] { PopBusyCursor(); });
            built = BuildNewClientDataset(id, cancelled);
        },
        AddCaption, QStringLiteral("Creating new Client"), QStringLiteral("Creating new Client Dataset : ") + Quote(name), true);
    if (ran && built) {
        SetModalResult(mrOk);
        return;
    }
    // A cancelled or failed creation takes the row and the file away again, back on the main dataset.
    try {
        qryClients->Close();
    } catch (...) {
    }
    try {
        SwitchToClient(1, {}, {});
    } catch (...) {
    }
    try {
        DeleteClientDataset(id);
    } catch (...) {
    }
    FNewID = -1;
    SetModalResult(mrCancel);
}

bool TfrmClientAdd::BuildNewClientDataset(int clientID, bool& cancelled)
{
    const auto check = [&](int step) {
        ReportProgress(step, QString(), cancelled);
        return !cancelled;
    };
    try {
        QString path;
        CreateNewClientDB(clientID, path);
        if (path.isEmpty()) {
            cancelled = true;
            return false;
        }
        if (!check(1))
            return false;
        const bool copyLists = CopyListsTicked();
        if (!SwitchToClient(clientID,
                            TSwitchOptions{soBypassWriteFeatures, soBypassRefreshFarmFilter, soBypassRefreshActiveActivities,
                                           soBypassSetMainFormCaption, soBypassRefreshUnits},
                            TValidateOptions{vdForceDDF, vdBypassSystemDataUpdates, vdBypassPreDDFRoutines}))
            throw Exception(QStringLiteral("The new dataset could not be opened."));
        if (!check(2))
            return false;
        CreateDefaultFormulaeRecord();
        if (!check(3))
            return false;
        FillNewClientDatasetWithConfigLists(copyLists);
        if (!check(4))
            return false;
        UpdateFormulaePrimaryIDWithMaxIDNumber();
        if (!check(5))
            return false;
        if (!SwitchToClient(clientID, {}, TValidateOptions{vdForceDataUpdates}))
            throw Exception(QStringLiteral("The new dataset could not be opened."));
        if (!check(6))
            return false;
        SetLivestockLoggedOutFlags(false, true);
        if (IsMultiClientMultiUser()) {
            const auto row = OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget WHERE ID = :ID"), false, {{"ID", clientID}});
            CopyCBRecord(row.get(), CurrentDatabase()->DatabaseName(), 1, 1);
        }
        return check(7);
    } catch (const EAbort&) {
        cancelled = true;
        return false;
    } catch (const std::exception& e) {
        cancelled = true;
        ResetBusyCursor();
        ShowInfoMessage(Caption(), QStringLiteral("Error"),
                        QStringLiteral("Error creating your new Client...\n\n") + ErrorMessage(e), 1);
        return false;
    }
}

void TfrmClientAdd::EditClient()
{
    qryClients->UpdateRecord();
    TField* name = qryClients->FieldByName("ChildName");
    if (name->AsString().trimmed().isEmpty()) {
        edtChildName->setFocus();
        throw Exception(QStringLiteral("Please specify the %1 before proceeding.").arg(NameWord));
    }
    if (name->AsString() != name->OldValue().toString()) {
        name->SetAsString(name->AsString().trimmed());
        ValidateClientBudgetName(qryClients.get());
    }
    SaveClientOptions(qryClients->FieldByName("ID")->AsInteger());
    FModified = qryClients->Modified() || qryClients->State() == dsInsert || name->AsString() != name->OldValue().toString();
    SetModalResult(mrOk);
}

// --- entries --------------------------------------------------------------------------------------

int ShowAddClient()
{
    if (!CanCreateClients()) {
        ShowInfoMessage(AddCaption, QStringLiteral("Please Note"),
                        QStringLiteral("Please contact your System Administrator to add additional Clients."));
        return -1;
    }
    TfrmClientAdd dialog(nullptr, true);
    int result = -1;
    const auto end = qScopeGuard([&] {
        try {
            if (dialog.qryClients->Active() && (dialog.qryClients->State() == dsEdit || dialog.qryClients->State() == dsInsert))
                dialog.qryClients->Cancel();
        } catch (...) {
        }
        ResetBusyCursor();
        RefreshActiveForm(false);
    });
    dialog.qryClients->Open();
    dialog.ArrangeClientPanels();
    dialog.qryClients->Append();
    dialog.LoadClientOptions(0);
    if (dialog.ShowModal() == mrOk && dialog.NewID() > 0)
        result = dialog.NewID();
    return result;
}

bool EditClientRec(int clientID, TIF_ClientRec* rec)
{
    if (clientID <= 0)
        return false;
    TfrmClientAdd dialog(nullptr, false);
    dialog.qryClients->Open();
    if (!dialog.qryClients->Locate(QStringLiteral("ID"), Variant(clientID)))
        return false;
    dialog.ArrangeClientPanels();
    dialog.qryClients->Edit();
    dialog.LoadClientOptions(clientID);
    if (dialog.ShowModal() != mrOk) {
        dialog.qryClients->Cancel();
        return false;
    }
    try {
        if (dialog.qryClients->State() == dsEdit)
            dialog.qryClients->Post();
        if (dialog.Modified() && rec) {
            TDataSet* q = dialog.qryClients.get();
            rec->ID = q->FieldByName("ID")->AsInteger();
            rec->ParentMDB = q->FieldByName("ParentMDB")->AsString();
            rec->ChildMDB = q->FieldByName("ChildMDB")->AsString();
            rec->ChildType = q->FieldByName("ChildType")->AsString();
            rec->ChildName = q->FieldByName("ChildName")->AsString();
        }
        return true;
    } catch (const std::exception& e) {
        if (dialog.qryClients->State() == dsEdit)
            dialog.qryClients->Cancel();
        ShowError(e, QStringLiteral("fmClientAdd.EditClientRec()"));
        return false;
    }
}
