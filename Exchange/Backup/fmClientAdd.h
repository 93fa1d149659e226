#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <QStringList>
#include <memory>

class TButton;
class TCheckListBox;
class TEdit;
class TwwDBComboBox;
class TDataSource;
class TDBEdit;
class TDataSet;
class TkxQuery;
class TLabel;
class TPanel;

// Adding a client: its registry row in ClientBudget, its dataset file built from the schema and filled
// with the configuration lists of the main dataset, and the switch to it; editing an existing client's
// row and options. A creation that is cancelled or fails leaves neither a row nor a file behind.
// In the server editions a client is a business unit of the one server database: the registry row
// and the unit's options (Config rows under its ClientID) are written in one transaction, and after
// an edit the agistment paddocks that stand for the unit in every unit follow its name and activity
// in that same transaction.

// What EditClientRec tells its caller of a row it saved.
struct TIF_ClientRec {
    int ID = 0;
    QString ParentMDB;
    QString ChildMDB;
    QString ChildType;
    QString ChildName;
};

// "Add a Client...": the new client's ID, -1 when nothing was added.
int ShowAddClient();
// Edits the client's registry row and options; true when OK was pressed and the row saved.
bool EditClientRec(int clientID, TIF_ClientRec* rec);

// Whether a typed character may stand in a client's name (the name becomes a folder or file name).
bool ClientNameCharAllowed(QChar c);
// The configuration tables a new dataset takes from the main dataset, in list order, lower case: those
// of the table list marked configuration and not never-keep that the new dataset has, all of them when
// the lists are copied, else only the always-keep ones; never Formulae.
QStringList ConfigTablesToCopy(bool copyLists, const QStringList& datasetTables);
// The statement that copies a configuration table from the main dataset's file, naming the columns
// both tables have; without the lists copied, Units keeps only its built-in rows and MachOps its
// operations 0 to 12.
QString ConfigListCopySQL(const QString& table, const QStringList& columns, const QString& mainPath, bool copyLists);
// Fills the current (new, empty) dataset with the main dataset's configuration lists.
void FillNewClientDatasetWithConfigLists(bool copyLists);

// The texts that name a client, chosen once per opening: the file editions' "Client" words or the
// server editions' "Business Unit" twins.
struct TClientTerminology {
    QString NameWord;        // the name in messages
    QString CaptionWord;     // the word of the window caption
    QString AddCaption;      // the caption of the add messages and of the progress window
    QString Refusal;         // no right to add clients
    QString ProgressTitle;
    QString ProgressOperation;
    QString ErrorHead;
};
TClientTerminology SetClientTerminology();

// One option of the dialog's check list: its caption, its configuration key (empty: not stored, or
// the registry row's IsActive), whether it is kept per client (a Config row under the client's ID)
// rather than system-wide, and its default.
struct TClientOption {
    QString Caption;
    QString Key;
    bool PerClient = false;
    bool Default = false;
};
// The options the dialog lists in the running edition, in their order.
QList<TClientOption> ClientOptionsForEdition(bool adding);
// The option captions that stand for the registry row's IsActive and for the copy of the main
// dataset's lists.
extern const QString ActiveOption;
extern const QString CopyListsOption;

// The per-client value of a key: the client's Config row of that domain (found without regard to
// case) as an integer not 0, the default when there is none or it is null; not per client, the
// system-wide value. Raises on a database error.
bool LocalGetConfigBooleanOptionWithDefault(bool perClient, int clientID, const QString& key, bool defaultValue);
// Writes the value "1" or "0" into the client's Config row of that domain (made when missing), or the
// system-wide value; raises on a database error, so that the caller's transaction takes it all back.
void LocalSetConfigBooleanOptionWithDefault(bool perClient, int clientID, bool value, const QString& key);
// The agistment paddocks of every business unit that stand for the unit: named after the unit (its
// first 20 characters) and current as the unit is active. Values bound; raises on a database error.
void UpdateAgistmentPaddocksForUnit(int clientID, const QString& name, bool active);

class TfrmClientAdd : public T_KeyForm {
public:
    TfrmClientAdd(TComponent* owner, bool adding);
    ~TfrmClientAdd() override;
    QString ClassName() const override { return QStringLiteral("TfrmClientAdd"); }

    TPanel* pnlTitle = nullptr;
    TPanel* grpStep1 = nullptr;
    TDBEdit* edtChildName = nullptr;
    TDBEdit* edtCustomerNum = nullptr;
    TDBEdit* edtFirstName = nullptr;
    TDBEdit* edtLastName = nullptr;
    TDBEdit* edtQANum = nullptr;
    TDBEdit* edtAddress1 = nullptr;
    TDBEdit* edtAddress2 = nullptr;
    TDBEdit* edtPhone = nullptr;
    TDBEdit* edtMobile = nullptr;
    TDBEdit* edtState = nullptr;
    TDBEdit* edtPostCode = nullptr;
    TDBEdit* edtFax = nullptr;
    TDBEdit* edtEMail = nullptr;
    TDBEdit* edtNearestTown = nullptr;
    TDBEdit* edtGroupName = nullptr;
    TDBEdit* edtLongitude = nullptr;
    TDBEdit* edtLatitude = nullptr;
    TDBEdit* edtAgistmentCode = nullptr;
    TwwDBComboBox* cbCompanyName = nullptr;
    TwwDBComboBox* cbRegion = nullptr;
    TButton* btNewCompanyName = nullptr;
    TButton* btNewRegion = nullptr;
    TEdit* edtGreenbookClientID = nullptr;
    TEdit* edtGreenbookUserName = nullptr;
    TEdit* edtGreenbookPassword = nullptr;
    TLabel* lblPostCode = nullptr;
    // The panels in their order down the group.
    TPanel* pnlTradingName = nullptr;
    TPanel* pnlCompany = nullptr;
    TPanel* pnlName = nullptr;
    TPanel* pnlAddress = nullptr;
    TPanel* pnlRegion = nullptr;
    TPanel* pnlEMail = nullptr;
    TPanel* pnlTown = nullptr;
    TPanel* pnlGroup = nullptr;
    TPanel* pnlAgistment = nullptr;
    TPanel* pnlGreenbook = nullptr;
    TPanel* pnlOptions = nullptr;
    TCheckListBox* clbOptions = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnHelp = nullptr;
    std::unique_ptr<TkxQuery> qryClients;
    TDataSource* dsClients = nullptr;

    bool Adding() const { return FAdding; }
    int NewID() const { return FNewID; }
    const TClientTerminology& Terms() const { return FTerms; }

    void ArrangeClientPanels();
    void LoadClientOptions(int clientID);
    // Writes the listed options of the client (IsActive into the registry row being edited); raises
    // on the first failure, naming the option, so that the caller's transaction takes it all back.
    void SaveClientOptions(int clientID);
    // The "New..." buttons: the typed list edited, the drop-down refilled and the row's pick cleared.
    void btNewRegionClick();
    void btNewCompanyNameClick();
    // Whether the company, region, agistment code and Greenbook panels are shown in this edition.
    static bool ShowsCompany();
    static bool ShowsRegion();
    static bool ShowsAgistmentCode();
    static bool ShowsGreenbook();
    bool CopyListsTicked() const;
    // The creation of the dataset (inside the progress window); false when cancelled or failed.
    bool BuildNewClientDataset(int clientID, bool& cancelled);

private:
    void btnOKClick();
    void AddClient();
    void EditClient();
    TDBEdit* Field(QWidget* parent, const char* name, const QString& caption, const char* column, int& top, int maxLength = 0);
    TPanel* NewPanel(const char* name);
    TwwDBComboBox* TypeListField(TPanel* panel, const char* name, const QString& caption, const char* column, TButton*& newButton,
                                 const char* buttonName);
    void FillTypeLists();
    // The typed list edited in its editor; after OK the drop-down is refilled and the row's pick cleared.
    void EditTypedList(TwwDBComboBox* combo, const QString& list, const QString& title, const QString& columnTitle, const char* column);

    TClientTerminology FTerms;
    bool FAdding = false;
    int FNewID = -1;
    QList<TClientOption> FOptions;
    QList<TPanel*> FPanels;
};
