#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>

class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TListBox;
class TPanel;
class TRadioButton;

// "Restore Data from Backup": the archive is chosen, its catalogue read (files that are not backups
// of this system are refused before anything is restored), the datasets and categories chosen, and
// the restore run started.

// Shows the form; true when a restore ran and succeeded.
bool ShowRestoreForm(int helpContext, const QString& caption);

class Tpt_RestoreDataForm : public T_KeyForm {
public:
    explicit Tpt_RestoreDataForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("Tpt_RestoreDataForm"); }

    TPanel* pnlTitle = nullptr;
    TLabel* lblFName = nullptr;
    TEdit* edFName = nullptr;
    TButton* btnSelectFile = nullptr;
    TLabel* lblDatasets = nullptr;
    TListBox* Datasets = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnSelectNone = nullptr;
    TLabel* lblOptions = nullptr;
    TRadioButton* rbAll = nullptr;
    TRadioButton* rbCustom = nullptr;
    TCheckBox* rbPdkCrop = nullptr;
    TCheckBox* rbLiveStock = nullptr;
    TCheckBox* rbRainfall = nullptr;
    TCheckBox* rbGPD = nullptr;
    TCheckBox* cbxAutoReplaceCreate = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TButton* btHelp = nullptr;

    QString WorkFolder;
    bool RunResult = false;
    bool ValidFile = false;
    double BackupVersion = 0;

    bool LoadBackupFile();
    void UpdateRestoreControls();
    bool AllOrNone() const;
    void ReorderOldCatalog();
    void HidePartialOptions();
    void btOKClick();

private:
    void btnSelectFileClick();
    void rbAllClick();
    void SubsetClick();
    bool FSuspend = false;
};
