/*
 * Adds a client, or a business unit in the server editions, and edits an existing one, through one
 * dialog bound to the ClientBudget registry. ShowAddClient and EditClientRec open the query,
 * arrange the panels, put the row into insert or edit state and load the options, in that order,
 * before the dialog is shown. Adding commits the row with its options inside the dialog, then
 * builds the dataset in steps and takes the row away again if that fails. Editing only checks the
 * name in the dialog, and EditClientRec writes once it has closed.
 */
#include "Exchange/Backup/fmClientAdd.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "src/Shared/SystemInfo.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/PickRecs.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Progress.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsCrops.h"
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


// The columns of a table as a query on the connection reads them.
QStringList TableColumns(const QString& databaseName, const QString& table)
{
    // The condition 1 = 0 lets no row through, so the query reads no data and still describes the
    // table's columns.
    const auto q = OpenQueryOn(databaseName, QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table), {}, ooReRaise);
    QStringList columns;
    for (int i = 0; i < q->FieldCount(); ++i)
        columns << q->Fields().Fields(i)->FieldName();
    return columns;
}

} // namespace

// The two captions also serve as identifiers: loading, saving and CopyListsTicked recognise these
// options by comparing the caption, as neither has a Config key. Changing a text is harmless only
// while every use goes through the constant.
const QString ActiveOption = QStringLiteral("Business Unit Is Active?");
const QString CopyListsOption = QStringLiteral("Copy Configuration Lists from Main dataset?");

// Accepts character codes up to 128 except the punctuation listed, so "Hill Farm 2" passes while
// "A/B" is stopped at the slash and an "é" (233) is refused. Control codes pass as well, which
// lets Backspace through when this is used as a key filter.
bool ClientNameCharAllowed(QChar c)
{
    static const QString refused = QStringLiteral("\";./:*?\\|<>");
    return c.unicode() <= 128 && !refused.contains(c);
}

// Chooses the tables in three passes: the TableList rows marked as configuration, then those the
// dataset really has, then those RemoveUnlistedTables leaves in. The names come back in lower
// case. With copyLists false, only tables flagged IsAddClientAlwaysKeep are taken.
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
        // TableList may name a table this dataset lacks, or name one twice in different case; both
        // are skipped, so no table is emptied and filled a second time.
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
    // Formulae stays out because BuildNewClientDataset has already given the new dataset its
    // default record there, and the copy begins by deleting all rows of each table in this list.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Strings(i).compare(QLatin1String("Formulae"), Qt::CaseInsensitive) != 0)
            result << list.Strings(i).toLower();
    return result;
}

// Builds one INSERT that reads from the main dataset's file through the IN clause. The same column
// list serves both sides, so values meet by name and not by the tables' physical column order. The
// caller must not pass an empty list, which would give invalid SQL.
QString ConfigListCopySQL(const QString& table, const QStringList& columns, const QString& mainPath, bool copyLists)
{
    QStringList named;
    for (const QString& c : columns)
        named << QLatin1Char('[') + c + QLatin1Char(']');
    const QString list = named.join(QStringLiteral(", "));
    // All three texts go in with one arg call, so a percent sign inside a path or column name is
    // not taken for a placeholder. For table units with columns Unit and Factor it gives INSERT
    // INTO [units] ([Unit], [Factor]) SELECT [Unit], [Factor] FROM [units] IN the quoted path.
    QString sql = QStringLiteral("INSERT INTO [%1] (%2) SELECT %2 FROM [%1] IN %3").arg(table, list, Quote(mainPath));
    // Without the user's lists, two tables are still copied in part: Units without its
    // user-defined rows, and MachOps with the IDs 0 to 12, both ends included. Other tables that
    // reach this point are copied whole.
    if (!copyLists && table.compare(QLatin1String("Units"), Qt::CaseInsensitive) == 0)
        InsertSQLWhere(sql, QStringLiteral("(UserDefined = 0)"));
    else if (!copyLists && table.compare(QLatin1String("MachOps"), Qt::CaseInsensitive) == 0)
        InsertSQLWhere(sql, QStringLiteral("(MachOpID >= 0) AND (MachOpID <= 12)"));
    return sql;
}

// Works on the current dataset, so the caller must have switched to the new client first;
// otherwise the deletes below would empty the lists of whichever dataset is current. Client 1 is
// the source.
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
        // The alias exists only for reading the main file's columns. The guard removes it and
        // drops the connections on every way out, so the main file is not held open and the name
        // is free for the next client added.
        Session()->AddStandardAlias(source, mainPath);
        const auto drop = qScopeGuard([&] {
            Session()->DeleteAlias(source);
            Session()->DropConnections();
        });
        UpdateProgressForm(0, int(copy.size()));
        int position = 0;
        // Each table has its own handler: a failure is shown with the table's name and the loop
        // goes on with the next one.
        for (const QString& table : copy) {
            try {
                QStringList columns;
                const QStringList mainColumns = TableColumns(source, table);
                // Keeps the columns that both files have, matched without regard to case and
                // written in the new dataset's spelling. If main has Code, Name and Old, and the
                // new table has code, Name and Extra, then code and Name are copied.
                for (const QString& c : TableColumns(CurrentDatabase()->DatabaseName(), table))
                    for (const QString& m : mainColumns)
                        if (m.compare(c, Qt::CaseInsensitive) == 0) {
                            columns << c;
                            break;
                        }
                // The delete comes first so that rows the new dataset was created with do not
                // stand beside, or clash with, the copied ones. It also runs when no column is
                // shared, which leaves the table empty.
                RunSQL(QStringLiteral("DELETE FROM [%1]").arg(table));
                if (!columns.isEmpty())
                    RunSQL(ConfigListCopySQL(table, columns, mainPath, copyLists));
            } catch (const std::exception& e) {
                ShowError(e, QStringLiteral("FillNewClientDatasetWithConfigLists() - \"%1\"").arg(table));
            }
            // The position moves on after a failed table too, so the bar still reaches its end.
            // Cancelling is looked at between tables, after the delete and the insert of the
            // current one.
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

// --- terminology, options and the agistment paddocks ---------------------------------------------

TClientTerminology SetClientTerminology()
{
    // The texts are given by position, so both lists must keep the same order as the fields of
    // TClientTerminology. Swapping two of them would still compile, since all are strings.
    if (EditionFlags.SqlServerEdition)
        return {QStringLiteral("Business Unit Name"),
                QStringLiteral("Business Unit"),
                QStringLiteral("Add new Business Unit"),
                QStringLiteral("Please contact your System Administrator to add additional Business Units."),
                QStringLiteral("Creating new Business Unit"),
                QStringLiteral("Creating new Business Unit Dataset"),
                QStringLiteral("Error creating your new Business Unit")};
    return {QStringLiteral("Client Name"),
            QStringLiteral("Client"),
            QStringLiteral("Add new Client"),
            QStringLiteral("Please contact your System Administrator to add additional Clients."),
            QStringLiteral("Creating new Client"),
            QStringLiteral("Creating new Client Dataset"),
            QStringLiteral("Error creating your new Client")};
}

namespace {

bool PastoralFirmMode()
{
    return ProgramFlags.KelmCompanyFlag;
}

bool GreenbookCountry()
{
    // CurrentCountry() is tested before its ID is read, so having no current country simply
    // answers false.
    return ProgramFlags.FAModeFlag && CurrentCountry() && CurrentCountry()->ID() == 3;
}

// The client's Config rows of the dataset's own (no user), found by domain without regard to case.
QString StoredDomain(int clientID, const QString& key, QString* value, bool* isNull)
{
    // The client's rows are all fetched and compared here because the comparison of domains must
    // not depend on the database's own rule about case. The first match wins, and its stored
    // spelling is returned so that a later UPDATE can name the row exactly. An empty result means
    // there is no such row; value and isNull are then left as the caller set them.
    const auto rows = OpenQuery(QStringLiteral("SELECT Domain, Value1 FROM Config WHERE (ClientID = :ClientID) AND ((UserName IS NULL) OR (UserName = ''))"),
                                {{"ClientID", clientID}}, ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString domain = rows->FieldByName("Domain")->AsString();
        if (domain.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        if (value)
            *value = rows->FieldByName("Value1")->AsString();
        if (isNull)
            *isNull = rows->FieldByName("Value1")->IsNull();
        return domain;
    }
    return QString();
}

// A failure of one step of a save, with the context that names the routine and the option or
// statement it was writing.
class EClientSaveStep : public Exception {
public:
    EClientSaveStep(const QString& context, const QString& message) : Exception(message), Context(context) {}
    QString ClassName() const override { return QStringLiteral("EClientSaveStep"); }
    QString Context;
};

// Runs one step and gives a failure the context it should be shown under. For the option
// "Livestock", the message becomes that name, a colon and the error on the next line.
// ShowSaveError later picks the context out of the exception.
template <class F> void SaveStep(const QString& context, const QString& what, F&& step)
{
    try {
        step();
    } catch (const EAbort&) {
        // An abort has to keep its type, because the callers let it pass without showing a
        // message.
        throw;
    } catch (const EClientSaveStep&) {
        // A failure that an inner step has already labelled keeps that label, which is the more
        // exact one.
        throw;
    } catch (const std::exception& e) {
        throw EClientSaveStep(context, what + QStringLiteral(":\n") + ErrorMessage(e));
    }
}

} // namespace

// Lists the options in the order the dialog shows them. Each entry gives the caption, the Config
// key, whether the value belongs to the client or to the whole system, and the default. An empty
// key marks an option that is not kept in Config. For example, an edition with UseEnterprise and
// UseMultiClient but no server offers the livestock, viticulture and horticulture options, and the
// copying of lists only when adding.
QList<TClientOption> ClientOptionsForEdition(bool adding)
{
    const TEditionFlags& e = EditionFlags;
    const bool server = e.SqlServerEdition;
    QList<TClientOption> options;
    if (server)
        options << TClientOption{ActiveOption, QString(), true, true};
    if (e.UseEnterprise)
        options << TClientOption{QStringLiteral("Enable Livestock features?"), QStringLiteral("Livestock"), true, e.UseLivestock};
    if (server && e.UseLivestock)
        options << TClientOption{QStringLiteral("Enable Individual Animal Recording features?"), QStringLiteral("UseIAR"), true, e.UseSA};
    if (e.UseEnterprise) {
        options << TClientOption{QStringLiteral("Enable Viticulture Specific features?"), QStringLiteral("VitOnly"), true, e.UseViticulture};
        options << TClientOption{QStringLiteral("Enable Horticulture features?"), QStringLiteral("UseHorticulture"), true, e.Horticulture};
    }
    if (server && e.UseMapping)
        options << TClientOption{QStringLiteral("Enable Precision Data Processor features?"), QStringLiteral("UsePDP"), true, e.UsePrecisionMaps};
    if (server && PastoralFirmMode()) {
        options << TClientOption{QStringLiteral("Business Unit is a Feedlot?"), QStringLiteral("IsFeedlot"), true, false};
        options << TClientOption{QStringLiteral("Estimated Deaths Required for EOM Signoff?"), QStringLiteral("EstDeathsRequired"), true, false};
    }
    if (!server && e.UseMultiClient && adding)
        options << TClientOption{CopyListsOption, QString(), false, true};
    // The scope differs by edition here: in the server editions the choice belongs to the business
    // unit, elsewhere it is one system-wide setting.
    if (GreenbookCountry())
        options << TClientOption{QStringLiteral("Enable Greenbook for Chemical Master List?"), QStringLiteral("UseGreenbook"), server,
                                 ProgramOptions.UseGreenbook};
    return options;
}

// Reads a system-wide option through GetConfigBoolean, and a client's own from its Config row. A
// client without a number yet, a missing row and a null value all give the default.
bool LocalGetConfigBooleanOptionWithDefault(bool perClient, int clientID, const QString& key, bool defaultValue)
{
    if (!perClient)
        return GetConfigBoolean(clSystem, key, defaultValue);
    if (clientID <= 0)
        return defaultValue;
    QString value;
    bool isNull = true;
    if (StoredDomain(clientID, key, &value, &isNull).isEmpty() || isNull)
        return defaultValue;
    // The stored text counts as a number: "1" and " 1 " are true, while "0", an empty text and a
    // word such as "Yes" are false, because toInt() gives 0 for text it cannot read.
    return value.trimmed().toInt() != 0;
}

// Looks for the row first and then updates or inserts, so a client keeps one row for an option
// even if the stored domain differs in case from the key. Rows that belong to a user name are not
// touched.
void LocalSetConfigBooleanOptionWithDefault(bool perClient, int clientID, bool value, const QString& key)
{
    if (!perClient) {
        SetConfigBoolean(clSystem, key, value);
        return;
    }
    const QString text = value ? QStringLiteral("1") : QStringLiteral("0");
    const QString domain = StoredDomain(clientID, key, nullptr, nullptr);
    // The update names the domain as it is stored, not as the key spells it: with "livestock" in
    // the table and "Livestock" as key, a comparison that minds case would otherwise change no
    // row.
    if (domain.isEmpty())
        ExecuteSQL(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (:ClientID, :Domain, :Value1)"),
                   {{"ClientID", clientID}, {"Domain", key}, {"Value1", text}});
    else
        ExecuteSQL(QStringLiteral("UPDATE Config SET Value1 = :Value1 WHERE (ClientID = :ClientID) AND (Domain = :Domain) "
                                  "AND ((UserName IS NULL) OR (UserName = ''))"),
                   {{"Value1", text}, {"ClientID", clientID}, {"Domain", domain}});
}

// Carries a unit's name and activity over to the paddocks that are agisted to it. The name is cut
// to its first 20 characters, so "Northern River Grazing Block" is stored as "Northern River
// Grazi".
void UpdateAgistmentPaddocksForUnit(int clientID, const QString& name, bool active)
{
    ExecuteSQL(QStringLiteral("UPDATE PdkStats SET Pdk = :Pdk WHERE (AgistedToClientID = :ClientID)"),
               {{"Pdk", name.left(20)}, {"ClientID", clientID}});
    ExecuteSQL(QStringLiteral("UPDATE PdkStats SET IsCurrent = :IsCurrent WHERE (AgistedToClientID = :ClientID)"),
               {{"IsCurrent", active ? 1 : 0}, {"ClientID", clientID}});
}

// --- the dialog -----------------------------------------------------------------------------------

TfrmClientAdd::TfrmClientAdd(TComponent* owner, bool adding)
    : T_KeyForm(owner, QStringLiteral("frmClientAdd")), FTerms(SetClientTerminology()), FAdding(adding)
{
    SetCaption((adding ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(FTerms.CaptionWord));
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

    // The query and its data source must exist before the first Field() or TypeListField() call,
    // since both hand dsClients to the control they make. The query stays closed here; the entry
    // functions open it.
    qryClients = std::make_unique<TkxQuery>();
    // In the server editions the registry lives in the current dataset's database.
    qryClients->SetDatabaseName(ClientBudgetDatabaseName());
    qryClients->SetSQLText(QStringLiteral("SELECT * FROM ClientBudget ORDER BY ID"));
    qryClients->SetRequestLive(true);
    // Gives a new row its GUID at the last moment, during Post, and only if it has none. Editing
    // never makes a new one, so a unit keeps its identity.
    qryClients->BeforePost = [this](TDataSet* ds) {
        if (FAdding && ds->FieldByName("GUID")->AsString().isEmpty())
            ds->FieldByName("GUID")->SetAsString(NewGUIDString());
    };
    dsClients = new TDataSource(this);
    dsClients->SetName(QStringLiteral("dsClients"));
    dsClients->SetDataSet(qryClients.get());

    // Field() moves top on by 24 for each row, and the final value becomes the panel's height: the
    // two fields here give 48. It therefore has to be set back to 0 before the next panel that
    // uses it is filled.
    int top = 0;
    pnlTradingName = NewPanel("pnlTradingName");
    edtChildName = Field(pnlTradingName, "edtChildName", QStringLiteral("Client Trading Name"), "ChildName", top, 255);
    edtChildName->OnKeyPress = [](TObject*, QChar& key) {
        if (!ClientNameCharAllowed(key))
            key = QChar();
    };
    edtCustomerNum = Field(pnlTradingName, "edtCustomerNum", QStringLiteral("Customer #"), "CustomerNum", top);
    pnlTradingName->SetHeight(top);

    pnlCompany = NewPanel("pnlCompany");
    cbCompanyName = TypeListField(pnlCompany, "cbCompanyName", QStringLiteral("Company Name "), "CompanyName", btNewCompanyName, "btNewCompanyName");
    btNewCompanyName->OnClick = [this](TObject*) { btNewCompanyNameClick(); };

    top = 0;
    pnlName = NewPanel("pnlName");
    edtFirstName = Field(pnlName, "edtFirstName", QStringLiteral("First Name"), "ContactFirstName", top);
    edtLastName = Field(pnlName, "edtLastName", QStringLiteral("Last Name"), "ContactLastName", top);
    edtQANum = Field(pnlName, "edtQANum", QStringLiteral("Quality Assurance  #"), "QANum", top);
    pnlName->SetHeight(top);

    top = 0;
    pnlAddress = NewPanel("pnlAddress");
    edtAddress1 = Field(pnlAddress, "edtAddress1", QStringLiteral("Address"), "Address1", top);
    edtAddress2 = Field(pnlAddress, "edtAddress2", QString(), "Address2", top);
    edtPhone = Field(pnlAddress, "edtPhone", QStringLiteral("Phone"), "Phone", top);
    edtMobile = Field(pnlAddress, "edtMobile", QStringLiteral("Mobile"), "Mobile", top);
    edtState = Field(pnlAddress, "edtState", QStringLiteral("County / Province / State"), "State", top);
    edtPostCode = Field(pnlAddress, "edtPostCode", QStringLiteral("Post / Zip Code"), "PostCode", top);
    // Field() names each label after its edit, with "lbl" in place of "edt", so the label for
    // edtPostCode can be found by name. Renaming that edit would make this lookup give null, and
    // ArrangeClientPanels uses the label without a test.
    lblPostCode = pnlAddress->findChild<TLabel*>(QStringLiteral("lblPostCode"));
    edtFax = Field(pnlAddress, "edtFax", QStringLiteral("Fax"), "FAX", top);
    pnlAddress->SetHeight(top);

    pnlRegion = NewPanel("pnlRegion");
    // The region is bound to the PostCode column, the same one as edtPostCode. ArrangeClientPanels
    // hides the edit whenever the region is shown, so that the user does not face two controls for
    // one value.
    cbRegion = TypeListField(pnlRegion, "cbRegion", QStringLiteral("Region"), "PostCode", btNewRegion, "btNewRegion");
    btNewRegion->OnClick = [this](TObject*) { btNewRegionClick(); };

    top = 0;
    pnlEMail = NewPanel("pnlEMail");
    edtEMail = Field(pnlEMail, "edtEMail", QStringLiteral("EMail"), "Email", top);
    pnlEMail->SetHeight(top);

    top = 0;
    pnlTown = NewPanel("pnlTown");
    edtNearestTown = Field(pnlTown, "edtNearestTown", QStringLiteral("Nearest Town"), "NearestTown", top);
    pnlTown->SetHeight(top);

    top = 0;
    pnlGroup = NewPanel("pnlGroup");
    edtGroupName = Field(pnlGroup, "edtGroupName", QStringLiteral("Group Name"), "GroupName", top, 20);
    edtLongitude = Field(pnlGroup, "edtLongitude", QStringLiteral("Longitude"), "GeoLocLong", top, 20);
    edtLatitude = Field(pnlGroup, "edtLatitude", QStringLiteral("Latitude"), "GeoLocLat", top, 20);
    pnlGroup->SetHeight(top);

    top = 0;
    pnlAgistment = NewPanel("pnlAgistment");
    // Two digits, as the mask "##" takes them.
    edtAgistmentCode = Field(pnlAgistment, "edtAgistmentCode", QStringLiteral("Code for Agisted Mobs"), "InternalAgistmentCode", top, 2);
    edtAgistmentCode->SetWidth(40);
    // Codes below 32 pass so that Backspace and other control keys work; of the printable
    // characters only the digits 0 to 9 are let in.
    edtAgistmentCode->OnKeyPress = [](TObject*, QChar& key) {
        if (key.unicode() >= 32 && !(key >= QLatin1Char('0') && key <= QLatin1Char('9')))
            key = QChar();
    };
    pnlAgistment->SetHeight(top);

    // The chemical master list sign-in: shown, never bound, never enabled.
    top = 0;
    pnlGreenbook = NewPanel("pnlGreenbook");
    const auto unbound = [&](const char* name, const QString& caption) {
        auto* label = new TLabel(pnlGreenbook, QStringLiteral("lbl") + QLatin1String(name).mid(3), caption);
        label->SetBounds(10, top + 3, 160, 16);
        auto* edit = new TEdit(pnlGreenbook, QLatin1String(name));
        edit->SetBounds(175, top, 320, 21);
        edit->SetEnabled(false);
        top += 24;
        return edit;
    };
    edtGreenbookClientID = unbound("edtGreenbookClientID", QStringLiteral("Greenbook Client ID: "));
    edtGreenbookUserName = unbound("edtGreenbookUserName", QStringLiteral("Greenbook Username: "));
    edtGreenbookPassword = unbound("edtGreenbookPassword", QStringLiteral("Greenbook Password: "));
    edtGreenbookPassword->SetPasswordChar(QLatin1Char('*'));
    pnlGreenbook->SetHeight(top);

    pnlOptions = NewPanel("pnlOptions");
    clbOptions = new TCheckListBox(pnlOptions, QStringLiteral("clbOptions"));
    clbOptions->SetColumns(2);
    clbOptions->SetBounds(10, 4, 490, 80);
    pnlOptions->SetHeight(88);

    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrCancel);
    btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject*) { btnOKClick(); };
    btnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    // The lists are filled after the combo boxes exist, and in the constructor, so they are ready
    // before a row is shown in them.
    FillTypeLists();
    DoCreate();
}

// Destroying a unique_ptr needs the full type of the object it owns, which is why the destructor
// is defined here, where the query's header is included.
TfrmClientAdd::~TfrmClientAdd() = default;

// Every panel made here starts at the same place. The order of the calls is what counts: FPanels
// keeps it, and ArrangeClientPanels stacks the visible ones from top to bottom in that order.
TPanel* TfrmClientAdd::NewPanel(const char* name)
{
    auto* panel = new TPanel(grpStep1, QLatin1String(name), QString());
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, 20, 510, 24);
    FPanels << panel;
    return panel;
}

// Makes a label and a bound edit on one row and advances top for the next. The name must begin
// with a three-letter prefix, because the label's name is built from what follows it. A maxLength
// of 0 or less sets no limit here.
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

// Makes a combo box for a maintained list, with a button beside it that is handed back through
// newButton. The label's name drops a two-letter prefix here, so "cbRegion" gets "lblRegion". The
// panel holds this one row and is given its height directly.
TwwDBComboBox* TfrmClientAdd::TypeListField(TPanel* panel, const char* name, const QString& caption, const char* column, TButton*& newButton,
                                            const char* buttonName)
{
    auto* label = new TLabel(panel, QStringLiteral("lbl") + QLatin1String(name).mid(2), caption);
    label->SetBounds(10, 3, 160, 16);
    auto* combo = new TwwDBComboBox(panel, QLatin1String(name));
    combo->SetMapList(true);
    combo->SetBounds(175, 0, 240, 21);
    combo->SetDataSource(dsClients);
    combo->SetDataField(QLatin1String(column));
    newButton = new TButton(panel, QLatin1String(buttonName), QStringLiteral("New..."));
    newButton->SetBounds(420, 0, 75, 22);
    panel->SetHeight(26);
    return combo;
}

bool TfrmClientAdd::ShowsCompany()
{
    return EditionFlags.UseEnterprise;
}

// Also decides whether the region list is filled and whether the post code gives way to it, so the
// three cannot disagree.
bool TfrmClientAdd::ShowsRegion()
{
    return EditionFlags.SqlServerEdition && (PastoralFirmMode() || ProgramFlags.ViticultureOnlyFlag);
}

bool TfrmClientAdd::ShowsAgistmentCode()
{
    return EditionFlags.SqlServerEdition && PastoralFirmMode();
}

bool TfrmClientAdd::ShowsGreenbook()
{
    return EditionFlags.SqlServerEdition && GreenbookCountry();
}

void TfrmClientAdd::FillTypeLists()
{
    if (ShowsRegion()) {
        FillTypeValues(cbRegion, QStringLiteral("Region"));
        cbRegion->ApplyList();
    }
    if (ShowsCompany()) {
        FillTypeValues(cbCompanyName, QStringLiteral("CompanyName"));
        cbCompanyName->ApplyList();
    }
}

// Lets the user edit a list and then reloads the combo box from it. If the editor answers false,
// neither the box nor the row is changed.
void TfrmClientAdd::EditTypedList(TwwDBComboBox* combo, const QString& list, const QString& title, const QString& columnTitle,
                                  const char* column)
{
    TTypeDisplay display(QStringLiteral("DisplayValue"), columnTitle, 1, 50, 0);
    if (!EditTypeList(list, title, {&display}, false))
        return;
    FillTypeValues(combo, list);
    combo->ApplyList();
    // The row's value is cleared after an edit of the list, since it may no longer be among the
    // choices, and the user picks again. This is done only in edit or insert state, because a
    // field cannot be changed while the dataset is just browsing.
    if (qryClients->State() == dsEdit || qryClients->State() == dsInsert)
        qryClients->FieldByName(column)->Clear();
}

void TfrmClientAdd::btNewRegionClick()
{
    EditTypedList(cbRegion, QStringLiteral("Region"), QStringLiteral("Regions List"), QStringLiteral("Regions"), "PostCode");
}

void TfrmClientAdd::btNewCompanyNameClick()
{
    EditTypedList(cbCompanyName, QStringLiteral("CompanyName"), QStringLiteral("Company Names List"), QStringLiteral("Company Name"), "CompanyName");
}

// Fits the dialog to the edition and the user: shows or hides panels, builds the option list,
// limits what may be edited and then lays out what is left. It has to run before
// LoadClientOptions, which works on the FOptions made here.
void TfrmClientAdd::ArrangeClientPanels()
{
    const bool server = EditionFlags.SqlServerEdition;
    const bool region = ShowsRegion();
    pnlCompany->SetVisible(ShowsCompany());
    pnlRegion->SetVisible(region);
    pnlTown->SetVisible(!server);
    pnlGroup->SetVisible(!server);
    pnlAgistment->SetVisible(ShowsAgistmentCode());
    pnlGreenbook->SetVisible(ShowsGreenbook());
    // The region takes the post code's column in these editions.
    lblPostCode->SetVisible(!(server && region));
    edtPostCode->SetVisible(!(server && region));

    // The check list and FOptions are rebuilt together in the same order, so row i of the list is
    // FOptions[i]. Loading and saving rely on that, so neither may be sorted or filtered alone.
    clbOptions->Items().Clear();
    FOptions = ClientOptionsForEdition(FAdding);
    for (const TClientOption& option : FOptions)
        clbOptions->Items().Add(option.Caption);
    pnlOptions->SetVisible(!FOptions.isEmpty());

    // Panels are locked only after their visibility is settled, because hidden ones are passed
    // over here.
    if (!IsAdminUser()) {
        for (TPanel* panel : FPanels)
            if (panel->Visible())
                DisableChildControls(panel, true);
        // A user who may change data still signs in to the chemical master list and sets the options.
        if (pnlGreenbook->Visible() && SessionMayWrite()) {
            DisableChildControls(pnlOptions, false);
            pnlGreenbook->SetEnabled(true);
        }
    }
    // Shown panels stand one below the other; the group ends 5 pixels below the lowest.
    int top = 20;
    // With two visible panels of heights 48 and 26, their tops are 20 and 68 and top ends at 94.
    // The group becomes 99 high, the buttons stand at 35 + 99 + 8 = 142, and the client height is
    // 175.
    for (TPanel* panel : FPanels)
        if (panel->Visible()) {
            panel->SetTop(top);
            top += panel->Height();
        }
    grpStep1->SetHeight(top + 5);
    const int buttons = grpStep1->Top() + grpStep1->Height() + 8;
    btnOK->SetBounds(ClientWidth() - 270, buttons, 83, 25);
    btnClose->SetBounds(ClientWidth() - 180, buttons, 83, 25);
    btnHelp->SetBounds(ClientWidth() - 90, buttons, 83, 25);
    SetClientHeight(buttons + 33);
    // The name edit may have been disabled above, so focus is moved to it only when it can take
    // it.
    if (edtChildName->isEnabled())
        edtChildName->setFocus();
}

// Ticks the list from three sources: the copy option follows the mode, the activity comes from the
// registry row, and the others come from Config. When editing, the query must therefore already
// stand on the client's row. For a new client the number is 0, so its own options start at their
// defaults while system-wide ones show their current setting.
void TfrmClientAdd::LoadClientOptions(int clientID)
{
    for (int i = 0; i < FOptions.size(); ++i) {
        const TClientOption& option = FOptions[i];
        bool ticked = option.Default;
        if (option.Caption == CopyListsOption)
            ticked = FAdding;
        else if (option.Caption == ActiveOption)
            ticked = FAdding || qryClients->FieldByName("IsActive")->AsBoolean();
        else
            try {
                // If an option cannot be read, the error is shown and the box keeps the default
                // assigned above, so the dialog can still be used.
                ticked = LocalGetConfigBooleanOptionWithDefault(option.PerClient, clientID, option.Key, option.Default);
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                ShowError(e, QStringLiteral("TfrmClientAdd.LocalGetConfigBooleanOptionWithDefault()"));
            }
        clbOptions->SetChecked(i, ticked);
    }
}

// Must run inside the caller's transaction and before Post: the activity only goes into the row's
// buffer and is stored by that Post, while the other options are written to Config at once.
void TfrmClientAdd::SaveClientOptions(int clientID)
{
    for (int i = 0; i < FOptions.size(); ++i) {
        const TClientOption& option = FOptions[i];
        const bool ticked = clbOptions->Checked(i);
        if (option.Caption == ActiveOption)
            qryClients->FieldByName("IsActive")->SetAsBoolean(ticked);
        else if (!option.Key.isEmpty())
            SaveStep(QStringLiteral("TfrmClientAdd.LocalSetConfigBooleanOptionWithDefault()"), InDoubleQuotes(option.Caption),
                     [&] { LocalSetConfigBooleanOptionWithDefault(option.PerClient, clientID, ticked, option.Key); });
    }
    // The Mid-Tier edition keeps these system-wide, from its edition.
    if (EditionFlags.UseMTE)
        SaveStep(QStringLiteral("TfrmClientAdd.LocalSetConfigBooleanOptionWithDefault()"), QStringLiteral("the edition's features"), [] {
            SetConfigBoolean(clSystem, QStringLiteral("Livestock"), EditionFlags.UseLivestock);
            SetConfigBoolean(clSystem, QStringLiteral("VitOnly"), EditionFlags.UseViticulture);
            SetConfigBoolean(clSystem, QStringLiteral("UseHorticulture"), EditionFlags.UseViticulture || EditionFlags.Horticulture);
        });
}

// Searches by caption because the option's position varies with the edition. When it is not
// offered, as in editing, the answer is false.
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

namespace {

// Shows a failed save: a step's failure under its own context, any other under the caller's.
void ShowSaveError(const std::exception& e, TDataSet* dataSet, const QString& context)
{
    // The step is tested first because it carries its own context. A database error then gets the
    // display that also takes the dataset, and anything else the plain one.
    if (const auto* step = dynamic_cast<const EClientSaveStep*>(&e))
        ShowError(e, step->Context);
    else if (dynamic_cast<const EDatabaseError*>(&e))
        ShowDatasetError(e, dataSet, context);
    else
        ShowError(e, context);
}

} // namespace

// Works in two phases. The first stores the row and its options in one transaction; the second,
// after the commit, builds the dataset under a progress form. A failure in the second can no
// longer be rolled back, so it is undone by hand at the end.
void TfrmClientAdd::AddClient()
{
    // Makes the bound controls hand their text to the fields. Pressing Enter for OK can leave the
    // focus in an edit whose text has not reached the row yet.
    qryClients->UpdateRecord();
    const QString name = qryClients->FieldByName("ChildName")->AsString().trimmed();
    if (name.isEmpty()) {
        edtChildName->setFocus();
        throw Exception(QStringLiteral("Please specify the %1 before proceeding.").arg(FTerms.NameWord));
    }
    // The trimmed name is both checked and stored, so " Hill Farm" cannot pass as different from
    // "Hill Farm". On a match the method returns with no modal result and the dialog stays open.
    if (ClientNameExists(name)) {
        edtChildName->setFocus();
        ShowInfoMessage(FTerms.AddCaption, QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists\n\nPlease specify another %1 before proceeding.").arg(FTerms.NameWord, name));
        return;
    }
    const int previous = CurrentClientID();
    int id = -1;
    // The row and its options are written together: a failure leaves no unit behind.
    try {
        TDatabase* db = qryClients->Database();
        // The number is taken after the write transaction begins and the row is posted before it
        // commits, so both belong to the same unit of work. The options need the number as well,
        // which is why it is fetched first.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        id = GetNextClientID();
        qryClients->FieldByName("ChildName")->SetAsString(name);
        qryClients->FieldByName("ID")->SetAsInteger(id);
        qryClients->FieldByName("ParentMDB")->SetAsString(QStringLiteral("TAV.MDB"));
        qryClients->FieldByName("ChildType")->SetAsString(QStringLiteral("CLIENT"));
        // The server editions show each user the units he made.
        if (EditionFlags.SqlServerEdition)
            qryClients->FieldByName("UserName")->SetAsString(GetWindowsUserName());
        SaveClientOptions(id);
        qryClients->Post();
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The transaction object lives in the try block, so it has already been destroyed when
        // this handler runs. The row still in insert state is then cancelled before the error is
        // shown.
        if (qryClients->State() == dsInsert || qryClients->State() == dsEdit)
            qryClients->Cancel();
        ShowSaveError(e, qryClients.get(), QStringLiteral("TfrmClientAdd.btnOKClick()"));
        FNewID = -1;
        SetModalResult(mrCancel);
        return;
    }
    // The ID is kept only now that the row is committed; the failure paths set it back to -1, so a
    // caller never gets the number of a unit that was not finished.
    FNewID = id;
    hide();
    RefreshActiveForm(false);
    bool built = false;
    const bool ran = RunWithProgress(
        [&](bool& cancelled) {
            PushBusyCursor();
            const auto busy = qScopeGuard([] { PopBusyCursor(); });
            built = BuildNewClientDataset(id, cancelled);
        },
        FTerms.AddCaption, FTerms.ProgressTitle, FTerms.ProgressOperation + QStringLiteral(" : ") + Quote(name), true);
    // Both answers are needed: ran comes from the progress runner, and built is true only if every
    // step of the creation was completed.
    if (ran && built) {
        SetModalResult(mrOk);
        return;
    }
    // A cancelled or failed creation takes the row (and the file) away again, back on the dataset
    // that was current: the main dataset, or in the server editions the unit the user was in.
    try {
        // The order matters: the registry query is closed, the program leaves the new dataset, and
        // only then is that dataset deleted, as it may still be the current one. Each step
        // swallows its own failure so that the following ones are still tried.
        qryClients->Close();
    } catch (...) {
    }
    try {
        // In a server edition with unit 4 current before, this goes back to 4. With no valid
        // previous number, or in the other editions, it goes to client 1.
        SwitchToClient(EditionFlags.SqlServerEdition && previous > 0 ? previous : 1, {}, {});
    } catch (...) {
    }
    try {
        DeleteClientDataset(id);
    } catch (...) {
    }
    FNewID = -1;
    SetModalResult(mrCancel);
}

// Builds the dataset in numbered steps, 2 in the server editions and 7 in the others, and asks
// after each whether the user cancelled. It answers true only when the last step is done. A
// failure is shown here and also sets cancelled, so no exception leaves the method for the
// std::exception types it handles.
bool TfrmClientAdd::BuildNewClientDataset(int clientID, bool& cancelled)
{
    // Reports the step just finished and answers whether to go on. The flag is the caller's own
    // variable, so a cancel seen here is known to the progress runner too.
    const auto check = [&](int step) {
        ReportProgress(step, QString(), cancelled);
        return !cancelled;
    };
    try {
        if (EditionFlags.SqlServerEdition) {
            // A business unit is rows of the one server database, whose structure and lists it shares:
            // the switch to it runs its client data steps.
            if (!SwitchToClient(clientID, {}, TValidateOptions{vdBypassDDF}))
                throw Exception(QStringLiteral("The new business unit could not be opened."));
            if (!check(1))
                return false;
            SetLivestockLoggedOutFlags(false, true);
            return check(2);
        }
        QString path;
        CreateNewClientDB(clientID, path);
        // No path means that no file was made, and this is treated as a cancel without a message.
        if (path.isEmpty()) {
            cancelled = true;
            return false;
        }
        if (!check(1))
            return false;
        const bool copyLists = CopyListsTicked();
        // This first switch makes the new dataset current, which the steps up to the second switch
        // depend on. The options passed leave out the refreshes and system data updates while the
        // lists are not yet filled.
        if (!SwitchToClient(clientID,
                            TSwitchOptions{soBypassWriteFeatures, soBypassRefreshFarmFilter, soBypassRefreshActiveActivities,
                                           soBypassSetMainFormCaption, soBypassRefreshUnits},
                            TValidateOptions{vdForceDDF, vdBypassSystemDataUpdates, vdBypassPreDDFRoutines}))
            throw Exception(QStringLiteral("The new dataset could not be opened."));
        if (!check(2))
            return false;
        // The default Formulae record is made before the lists are copied; it survives that copy
        // because ConfigTablesToCopy leaves the table out.
        CreateDefaultFormulaeRecord();
        if (!check(3))
            return false;
        FillNewClientDatasetWithConfigLists(copyLists);
        if (!check(4))
            return false;
        UpdateFormulaePrimaryIDWithMaxIDNumber();
        if (!check(5))
            return false;
        // The second switch opens the same client again, now with its lists in place, and without
        // the earlier bypass options, so the work left out before is no longer held back.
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
        ShowInfoMessage(Caption(), QStringLiteral("Error"), FTerms.ErrorHead + QStringLiteral("...\n\n") + ErrorMessage(e), 1);
        return false;
    }
}

// Checks the row but does not post it. An empty name raises before the modal result is set, so the
// dialog stays open.
void TfrmClientAdd::EditClient()
{
    qryClients->UpdateRecord();
    TField* name = qryClients->FieldByName("ChildName");
    if (name->AsString().trimmed().isEmpty()) {
        edtChildName->setFocus();
        throw Exception(QStringLiteral("Please specify the %1 before proceeding.").arg(FTerms.NameWord));
    }
    // Only a changed name is trimmed and validated, so a unit saved under its old name is not
    // checked against the registry again.
    if (name->AsString() != name->OldValue().toString()) {
        name->SetAsString(name->AsString().trimmed());
        ValidateClientBudgetName(qryClients.get());
    }
    // The row and the options are written after the dialog closes, in one transaction.
    SetModalResult(mrOk);
}

// --- entries --------------------------------------------------------------------------------------

int ShowAddClient()
{
    // Refuses before the dialog is built if the user may not create clients. The answer is the new
    // client's ID, or -1 for a refusal, a cancel or a failure.
    const TClientTerminology terms = SetClientTerminology();
    if (!CanCreateClients()) {
        ShowInfoMessage(terms.AddCaption, QStringLiteral("Please Note"), terms.Refusal);
        return -1;
    }
    TfrmClientAdd dialog(nullptr, true);
    int result = -1;
    // Declared after the dialog, so it runs before the dialog is destroyed and can still reach its
    // query. It cancels a row left in insert state, and swallows errors because an exception must
    // not escape while the scope is being left.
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
    // The panels come before the options because LoadClientOptions walks the list made there, and
    // the query must be open before a row can be appended.
    dialog.ArrangeClientPanels();
    dialog.qryClients->Append();
    dialog.LoadClientOptions(0);
    if (dialog.ShowModal() == mrOk && dialog.NewID() > 0)
        result = dialog.NewID();
    return result;
}

// Answers true once the changes are committed, and false for an ID of 0 or less, an unknown
// client, a cancel or a reported failure. An abort is passed on to the caller. The optional rec
// may be null.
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
    TkxQuery* q = dialog.qryClients.get();
    // The row, its options and the agistment paddocks that stand for it: all or nothing.
    try {
        TDatabase* db = q->Database();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // The rename is worked out before Post, while the field still has its old value to compare
        // with.
        const bool renamed = q->FieldByName("ChildName")->AsString() != q->FieldByName("ChildName")->OldValue().toString();
        dialog.SaveClientOptions(clientID);
        // Read after SaveClientOptions, so that an activity set there counts as a change to the
        // row, and before Post, which ends the edit and its modified state.
        const bool modified = renamed || q->Modified();
        if (q->State() == dsEdit)
            q->Post();
        if (modified && EditionFlags.SqlServerEdition && EditionFlags.UseLivestock) {
            // The unit's number, name and activity as the posted row holds them.
            const int id = q->FieldByName("ID")->AsInteger();
            SaveStep(QStringLiteral("fmClientAdd.EditClientRec()"), QStringLiteral("The agistment paddocks of the business unit"),
                     [&] { UpdateAgistmentPaddocksForUnit(id, q->FieldByName("ChildName")->AsString(), q->FieldByName("IsActive")->AsBoolean()); });
        }
        // The record for the caller is filled only after the commit, so it never shows values that
        // were rolled back. If the row was not modified, rec keeps what it held although the
        // answer is true.
        transaction.Commit();
        if (modified && rec) {
            rec->ID = q->FieldByName("ID")->AsInteger();
            rec->ParentMDB = q->FieldByName("ParentMDB")->AsString();
            rec->ChildMDB = q->FieldByName("ChildMDB")->AsString();
            rec->ChildType = q->FieldByName("ChildType")->AsString();
            rec->ChildName = q->FieldByName("ChildName")->AsString();
        }
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Post may already have succeeded when a later step fails, and then there is no edit left
        // to cancel; hence the test of the state.
        if (q->State() == dsEdit)
            q->Cancel();
        ShowSaveError(e, q, QStringLiteral("fmClientAdd.EditClientRec()"));
        return false;
    }
}
