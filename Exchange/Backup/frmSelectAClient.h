#pragma once

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BaseForms.h"

#include <QList>
#include <memory>

class TButton;
class TkxQuery;
class TListBox;
class TPanel;
class TStatusBar;

// Client Selection: the client datasets of the registry, to switch to one, return to the main dataset,
// edit a client's row or delete a client with its dataset (administrators only).

// Shows the dialog; true when the program switched datasets.
bool ShowClientSelection();

class TfrmSelectAClient : public T_KeyForm {
public:
    explicit TfrmSelectAClient(TComponent* owner = nullptr);
    ~TfrmSelectAClient() override;
    QString ClassName() const override { return QStringLiteral("TfrmSelectAClient"); }

    TPanel* pnlMaster = nullptr;
    TListBox* lbxNames = nullptr;
    TButton* btnSelect = nullptr;
    TButton* btnMaster = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnHelp = nullptr;
    TButton* btnClose = nullptr;
    TStatusBar* StatusBar = nullptr;
    std::unique_ptr<TkxQuery> qyClient;

    int CurrentClient = 0;

    void RefreshClientList();
    void FillClientList();
    void lbxNamesClick();
    void btnSelectClick();
    void btnMasterClick();
    void btnEditClick();
    void btnDeleteClick();

private:
    void FormShow();
    bool OpenSelectedClientRow();
    void UpdateSelectionButtons();
    void UpdateSelectionStatusBar();
    TClientInfo* SelectedClient() const;
    void SelectIndex(int index);
    void ArrangeButtons();

    TClientList FClients;
    QList<TClientInfo*> FListed; // the client of each list item
    bool FClickSuspended = false;
};
