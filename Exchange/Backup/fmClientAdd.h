#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <QStringList>
#include <memory>

class TButton;
class TCheckListBox;
class TDataSource;
class TDBEdit;
class TDataSet;
class TkxQuery;
class TLabel;
class TPanel;

// Adding a client: its registry row in ClientBudget, its dataset file built from the schema and filled
// with the configuration lists of the main dataset, and the switch to it; editing an existing client's
// row and options. A creation that is cancelled or fails leaves neither a row nor a file behind.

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
    TCheckListBox* clbOptions = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnHelp = nullptr;
    std::unique_ptr<TkxQuery> qryClients;
    TDataSource* dsClients = nullptr;

    bool Adding() const { return FAdding; }
    int NewID() const { return FNewID; }
    bool Modified() const { return FModified; }

    void ArrangeClientPanels();
    void LoadClientOptions(int clientID);
    void SaveClientOptions(int clientID);
    bool CopyListsTicked() const;
    // The creation of the dataset (inside the progress window); false when cancelled or failed.
    bool BuildNewClientDataset(int clientID, bool& cancelled);

private:
    void btnOKClick();
    void AddClient();
    void EditClient();
    TDBEdit* Field(QWidget* parent, const char* name, const QString& caption, const char* column, int& top, int maxLength = 0);

    bool FAdding = false;
    int FNewID = -1;
    bool FModified = false;
    QStringList FOptionKeys;
    QList<TPanel*> FPanels;
};
