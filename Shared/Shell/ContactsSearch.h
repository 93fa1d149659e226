#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <QStringList>

class TDBGrid;
class TDataSource;
class TEdit;
class TLabel;
class TkxQuery;

// The "Contacts Search Form": finds a contact by typing the start of, or with a leading "*" any part
// of, one of its shown columns.
class TContactsSearchForm : public T_PickForm {
public:
    explicit TContactsSearchForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TContactsSearchForm"); }

    TEdit* edSearch = nullptr;
    TDBGrid* grdContacts = nullptr;
    TLabel* lblTip = nullptr;
    TkxQuery* Contacts = nullptr;
    TDataSource* dsContacts = nullptr;

    // The statement every search starts from.
    void SetBaseSQL(const QString& sql) { FBaseSQL = sql; }
    // Runs the search text over every shown column of the contacts.
    void RunSearch();
    // Keeps only the columns an e-mail choice shows: trading name, names and address.
    void KeepEmailFields();

private:
    void edSearchKeyDown(Word& key);
    void edSearchKeyUp(Word& key);
    void ContactsAfterOpen();
    QString FBaseSQL;
    bool FEmailOnly = false;
};

// The condition of a search: "LIKE" the text followed by "*" (begins with), or, for a text that begins
// with "*", the rest anywhere; "*" for no text. One term per field, joined by " OR ".
QString ContactsSearchCondition(const QString& searchText, const QStringList& fields);
// The columns the search shows and searches, in their order (in e-mail mode those of an address).
QStringList ContactsSearchFields(bool emailOnly = false);
// Every e-mail address of every contact that needs no validation, one row per address column (EMail,
// Email2, Email3), ordered by trading name.
QString BuildContactEmailUnionSQL();

// Shows the search over the contacts of the query text; supplierID becomes the contact that was
// current when the form closed (also after Cancel). True when closed with OK.
bool ShowContactsSearch(int& supplierID, const QString& queryText);
// Shows the search over every e-mail address of the contacts; on OK the address is the chosen one.
bool SelectContactEmail(QString& address);
