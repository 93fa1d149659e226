#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>
#include <QString>
#include <QStringList>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TPanel;
class TStringList;
class TTimer;

// The alternates of a main contact as they stand (names with their IDs).
QString AlternateSelectedSQL(int mainID, bool currentOnly);
// The contacts that may become alternates of the main contact: no one's alternate but this one's, not
// themselves the main contact of others; filtered by kind (0 none, 1 vendors ... 7 carriers) and by a
// start of the trading name.
QString AlternateAvailableSQL(int mainID, bool currentOnly, int kindFilter, const QString& search);
// The IDs joined with "," in batches of at most 100 (none for no IDs).
QStringList AlternateIDBatches(const QList<int>& ids);
// Links the chosen alternates to the main contact and unlinks the removed ones, at most 100 IDs a
// statement.
void SaveAlternateContacts(int mainID, const QList<int>& chosen, const QList<int>& removed);

// "Select Alternate Contacts": chooses the alternates of one main contact.
class TfrmSupplierAssociates : public T_KeyForm {
public:
    TfrmSupplierAssociates(TComponent* owner, int mainID, const QString& title);
    ~TfrmSupplierAssociates() override;

    TPanel* pnlTitle = nullptr;
    TCheckBox* cbCurrentOnly = nullptr;
    TComboBox* cbFilter = nullptr;
    TEdit* edSearch = nullptr;
    TLabel* lblAvailable = nullptr;
    TLabel* lblSelected = nullptr;
    TListBox* lbAvailable = nullptr;
    TListBox* lbSelected = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnAddAll = nullptr;
    TButton* btnRemove = nullptr;
    TButton* btnRemoveAll = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnHelp = nullptr;
    TTimer* tmrSearch = nullptr;

    // Whether the alternates were saved when the dialog closed.
    bool Saved() const { return FSaved; }

private:
    void LoadSelected();
    void LoadAvailable();
    void SetCaptions();
    void MoveItems(TListBox* from, TListBox* to, bool all);
    bool Changed() const;
    void Save();
    void btnCloseClick();

    int FMainID;
    bool FSaved = false;
    bool FCurrentOnly = true;
    TStringList* FOpening = nullptr;
};

// Opens "Select Alternate Contacts" for the main contact; true when the alternates were saved.
bool SelectAlternateContacts(int mainID, const QString& title);
