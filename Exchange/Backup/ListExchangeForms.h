#pragma once

#include "Exchange/TableObject.h"
#include "src/Platform/Vcl/Forms.h"

class TButton;
class TCheckBox;
class TLabel;
class TOpenDialog;
class TSaveDialog;

// The dialogs that move configuration lists between datasets as list files: the options they share.
class TListOptionsForm : public TForm {
public:
    TListOptionsForm(TComponent* owner, const QString& name, const QString& caption, bool import);

    TCheckBox* RestoreAll = nullptr;
    TCheckBox* rbGPD = nullptr;
    TCheckBox* rbCrops = nullptr;
    TCheckBox* rbLabtests = nullptr;
    TCheckBox* rbConsumables = nullptr;
    TCheckBox* rbLivestock = nullptr;
    TCheckBox* rbImportMissing = nullptr;
    TCheckBox* rbUpdateCosts = nullptr;
    TLabel* lblStep2 = nullptr;
    TLabel* stFileName = nullptr;
    TButton* btBrowse = nullptr;
    TButton* btGo = nullptr;
    TButton* btCancel = nullptr;
    TButton* btHelp = nullptr;

    Exchange::TListOptions Options() const;
    virtual void RestoreAllClick();
    QString ChosenFile() const;
    // The form's help topic; the Help button is offered only for the topic that describes the dialog.
    void SetHelpTopic(int helpContext);

protected:
    bool FChanging = false;
};

// Import Configuration Lists: reads a list file into the current dataset.
class Tpt_RestoreDataForm1 : public TListOptionsForm {
public:
    explicit Tpt_RestoreDataForm1(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("Tpt_RestoreDataForm1"); }
    TOpenDialog* OpenDialog = nullptr;
    void UpdateImportButton();
    void btBrowseClick();
    void btImportClick();
    void SubsetClick();
};

// Export Configuration Lists: always writes every list of the current dataset.
class Tpt_ExportListsForm1 : public TListOptionsForm {
public:
    explicit Tpt_ExportListsForm1(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("Tpt_ExportListsForm1"); }
    TSaveDialog* SaveDialog = nullptr;
    void btBrowseClick();
    void btExportClick();
};

bool ShowImportLists(int helpContext);
bool ShowExportLists(int helpContext);

class TListBox;

// Client Selection: reads one list file into each chosen client dataset in turn, each brought up to
// the current schema first; afterwards the dataset that was current before is current again.
class TfrmClientListImport : public TListOptionsForm {
public:
    explicit TfrmClientListImport(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmClientListImport"); }
    TListBox* lbxNames = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnDeselectAll = nullptr;
    TButton* btnInvert = nullptr;
    TOpenDialog* OpenDialog = nullptr;
    int StartClientID = 0;
    void FormShow();
    void RestoreAllClick() override;
    void btBrowseClick();
    void btImportClick();
    // Sets, clears or flips the selection of every client.
    void SelectAllClick();
    void DeselectAllClick();
    void InvertClick();
    // Brings one client dataset up to the current schema and imports into it; false when the client
    // is no longer registered or its dataset could not be made current.
    bool ImportIntoClient(int clientID);
};

bool ShowClientListImport();
