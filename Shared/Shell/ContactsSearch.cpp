/*
 * Finds contacts while the user types: releasing a key rebuilds the query from a base SQL text
 * plus a condition, reopens it and shows the result in the grid. One column table supplies both
 * the fields searched and the columns shown, with a flag for the smaller e-mail set. Two entry
 * functions use the form, one for a supplier ID and one for an e-mail address. They set the base
 * SQL, and the e-mail mode where needed, before the first search, because the condition and the
 * grid set-up both read them.
 */
#include "Shared/Shell/ContactsSearch.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

struct TSearchColumn {
    const char* field;
    const char* title;
    int width;
    bool readOnly;
    bool email = false; // kept in e-mail mode
};
// The shown columns; every other column of the contacts is hidden and not searched.
const TSearchColumn SearchColumns[] = {
    {"SupplierNumber", "Contact Number / Code", 20, false},
    {"AccountNumber", "Account Number", 20, true},
    {"Supplier", "Trading Name", 35, false, true},
    {"Contact_First_Name", "First Name", 15, false, true},
    {"Contact_Surname", "Surname", 20, false, true},
    {"Postal_Address_Line1", "Address 1", 20, false},
    {"Postal_Address_Line2", "Address 2", 20, false},
    {"Postal_Address_Line3", "Address 3", 20, false},
    {"EMail", "EMail ", 30, false, true},
    {"Phone_Number", "Telephone", 15, false},
    {"Phone_Number_Extra", "Telephone Extra", 15, false},
    {"Mobile_Phone", "Mobile", 15, false},
    {"Fax_Number", "Fax Number", 15, false},
    {"Is_Vendor", "Vendor?", 5, false},
    {"Is_Client", "Customer?", 5, false},
    {"Is_Manufacturer", "Manufacturer?", 5, false},
    {"Is_Staff", "Staff?", 5, true},
    {"Is_Contractor", "Contractor?", 5, true},
    {"Is_Agent", "Agent?", 5, true},
    {"Is_Carrier", "Carrier?", 5, true},
};

} // namespace

// With emailOnly the result is Supplier, Contact_First_Name, Contact_Surname and EMail, in table
// order, matching the four columns the e-mail query returns.
QStringList ContactsSearchFields(bool emailOnly)
{
    QStringList fields;
    for (const TSearchColumn& c : SearchColumns)
        if (!emailOnly || c.email)
            fields << QString::fromLatin1(c.field);
    return fields;
}

namespace {

// The column name goes into the SQL as it stands, so it must be a fixed name from the code, never
// typed text.
QString BuildContactEmailSQL(const QString& column)
{
    QStringList lines{QStringLiteral("SELECT Supplier, Contact_First_Name, Contact_Surname"),
                      QStringLiteral(", InvSuppliers.") + column + QStringLiteral(" AS [Email]"), QStringLiteral("FROM InvSuppliers")};
    // The server edition reaches contacts through a link table with a client ID; this join and the
    // ClientID test below limit the list to the current client.
    if (EditionFlags.SqlServerEdition)
        lines << QStringLiteral("INNER JOIN ClientInvSupplier ON InvSuppliers.SupplierID = ClientInvSupplier.SupplierID");
    lines << QStringLiteral("WHERE (InvSuppliers.") + column + QStringLiteral(" IS NOT NULL) AND (RequiresValidation = 0)");
    if (EditionFlags.SqlServerEdition)
        lines << QStringLiteral("AND (ClientInvSupplier.ClientID = %1)").arg(CurrentClientID());
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString BuildContactEmailUnionSQL()
{
    // UNION ALL keeps one row per filled address column, so a contact with two addresses is listed
    // twice, and the same address in two columns also shows twice. The single ORDER BY at the end
    // sorts the combined result.
    return QStringList{BuildContactEmailSQL(QStringLiteral("email")), BuildContactEmailSQL(QStringLiteral("email2")),
                       BuildContactEmailSQL(QStringLiteral("email3"))}
               .join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(" ORDER BY Supplier");
}

// "Farm" becomes the pattern Farm*, "*Farm" becomes *Farm*, and empty text becomes a lone star.
// Only the typed part goes through LikeLiteral, since the added stars must keep working as
// wildcards. NULL does not satisfy LIKE even with a lone star, so a contact needs at least one
// searched field that is filled.
QString ContactsSearchCondition(const QString& searchText, const QStringList& fields)
{
    QString pattern;
    if (searchText.isEmpty())
        pattern = QStringLiteral("*");
    else if (searchText.startsWith(QLatin1Char('*')))
        pattern = QLatin1Char('*') + LikeLiteral(searchText.mid(1)) + QLatin1Char('*');
    else
        pattern = LikeLiteral(searchText) + QLatin1Char('*');
    const QString condition = QStringLiteral("LIKE ") + QuoteText(pattern);
    QStringList terms;
    for (const QString& field : fields)
        terms << QStringLiteral(" (%1 %2)").arg(field, condition);
    return terms.join(QStringLiteral(" OR ")).trimmed();
}

TContactsSearchForm::TContactsSearchForm(TComponent* owner) : T_PickForm(owner, QStringLiteral("ContactsSearchForm"))
{
    SetCaption(QStringLiteral("Contacts Search Form"));
    SetClientWidth(760);
    SetClientHeight(420);
    Contacts = new TkxQuery(this);
    Contacts->SetName(QStringLiteral("Contacts"));
    Contacts->SetDatabaseName(TavLocalDBName);
    Contacts->SetSQLText(QStringLiteral("SELECT * FROM InvSuppliers"));
    Contacts->AfterOpen = [this](TDataSet*) { ContactsAfterOpen(); };
    dsContacts = new TDataSource(this);
    dsContacts->SetDataSet(Contacts);

    auto* top = new TPanel(kx, QStringLiteral("paSearch"));
    top->SetAlign(alTop);
    top->SetHeight(32);
    new TLabel(top, QStringLiteral("lblSearch"), QStringLiteral("&Search"));
    edSearch = new TEdit(top, QStringLiteral("edSearch"));
    edSearch->SetBounds(60, 5, 300, 21);
    auto* bottom = new TPanel(kx, QStringLiteral("paTip"));
    bottom->SetAlign(alBottom);
    bottom->SetHeight(24);
    lblTip = new TLabel(bottom, QStringLiteral("lblTip"),
                        QStringLiteral(" Tip: Entering  \"Farm\" will find anything beginning with \"Farm\" ... \"*Farm\" will find items with \"Farm\" "
                                       "mentioned anywhere..."));
    lblTip->SetBounds(4, 4, 740, 16);
    grdContacts = new TDBGrid(kx, QStringLiteral("grdContacts"));
    grdContacts->SetAlign(alClient);
    grdContacts->SetDataSource(dsContacts);
    grdContacts->SetReadOnly(true);

    edSearch->OnKeyDown = [this](TObject*, Word& key, TShiftState) { edSearchKeyDown(key); };
    edSearch->OnKeyUp = [this](TObject*, Word& key, TShiftState) { edSearchKeyUp(key); };
    grdContacts->OnDblClick = [this](TObject*) {
        // Goes through the OK button, so a double-click ends the form as the button does; on an
        // empty list it does nothing.
        if (Contacts->Active() && !Contacts->IsEmpty())
            btOK->Click();
    };
    OnShow = [this](TObject*) { edSearch->SetFocus(); };
    DoCreate();
}

// Hooked to AfterOpen, so the set-up is applied again to the fields of each new result.
void TContactsSearchForm::ContactsAfterOpen()
{
    for (int i = 0; i < Contacts->FieldCount(); ++i)
        Contacts->Fields()[i]->SetVisible(false);
    grdContacts->Selected().Clear();
    // Columns the result lacks are skipped, which lets one table serve both the full contact query
    // and the narrower e-mail query. The grid entries are added in table order.
    for (const TSearchColumn& c : SearchColumns)
        if (TField* f = Contacts->FindField(QString::fromLatin1(c.field)); f && (!FEmailOnly || c.email)) {
            f->SetVisible(true);
            f->SetDisplayLabel(QString::fromLatin1(c.title));
            f->SetDisplayWidth(c.width);
            f->SetReadOnly(c.readOnly);
            // Name, width and title separated by tabs: Supplier, 35, Trading Name.
            grdContacts->Selected().Add(QStringLiteral("%1\t%2\t%3").arg(QString::fromLatin1(c.field)).arg(c.width).arg(QString::fromLatin1(c.title)));
        }
    grdContacts->ApplySelected();
}

void TContactsSearchForm::RunSearch()
{
    TCursorGuard busy;
    grdContacts->SetEnabled(false);
    Contacts->Close();
    // Starts from the base text each time; adding to the last query would pile up the conditions
    // of earlier searches.
    QString sql = FBaseSQL;
    InsertSQLWhere(sql, ContactsSearchCondition(edSearch->Text(), ContactsSearchFields(FEmailOnly)));
    Contacts->SetSQLText(sql);
    OpenDataset(Contacts);
    grdContacts->SetEnabled(true);
}

void TContactsSearchForm::KeepEmailFields()
{
    FEmailOnly = true;
}

// Moves through the grid while the focus stays in the search box, so the user can type and pick
// without leaving it. Page keys move 20 records.
void TContactsSearchForm::edSearchKeyDown(Word& key)
{
    if (!Contacts->Active())
        return;
    switch (key) {
    case VK_PRIOR: Contacts->MoveBy(-20); break;
    case VK_NEXT: Contacts->MoveBy(20); break;
    case VK_UP: Contacts->MoveBy(-1); break;
    case VK_DOWN: Contacts->MoveBy(1); break;
    default: return;
    }
    // Marks the key as used, so the edit box does not act on it too; other keys have already
    // returned unchanged.
    key = 0;
}

void TContactsSearchForm::edSearchKeyUp(Word& key)
{
    // A new search reopens the query and would lose the row just reached with these keys. Any
    // other released key searches again, even if the text is the same.
    if (key == 0 || key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN)
        return;
    RunSearch();
}

bool ShowContactsSearch(int& supplierID, const QString& queryText)
{
    TContactsSearchForm form(nullptr);
    form.SetBaseSQL(queryText);
    form.RunSearch();
    const bool chosen = form.ShowModal() == mrOk;
    // The current row's ID is stored even when the form was not confirmed, so the return value
    // must tell the caller whether it was chosen. With no rows supplierID keeps its old value.
    if (form.Contacts->Active() && !form.Contacts->IsEmpty())
        supplierID = form.Contacts->FieldByName("SupplierID")->AsInteger();
    return chosen;
}

bool SelectContactEmail(QString& address)
{
    address.clear();
    TContactsSearchForm form(nullptr);
    form.KeepEmailFields();
    form.SetBaseSQL(BuildContactEmailUnionSQL());
    form.RunSearch();
    if (form.ShowModal() != mrOk)
        return false;
    // Confirming with no rows leaves the address empty and still returns true.
    if (form.Contacts->Active() && !form.Contacts->IsEmpty())
        address = form.Contacts->FieldByName("EMail")->AsString();
    return true;
}
