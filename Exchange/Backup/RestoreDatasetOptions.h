#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>

class TButton;
class TComboBox;
class TLabel;
class TPanel;
class TRadioButton;
class TStringList;

// Where a dataset of a backup goes: the main dataset, an existing client it replaces, or a new client.

// Shows the dialog for the dataset of that name, starting from the target the registry gave (possibly
// empty); on OK true with the chosen file and registry name, on Cancel false with both unchanged.
bool ShowRestoreTargetDialog(const QString& name, QString& targetPath, QString& targetName);

class TRestoreDatasetOptions : public TForm {
public:
    explicit TRestoreDatasetOptions(TComponent* owner = nullptr);
    ~TRestoreDatasetOptions() override;
    QString ClassName() const override { return QStringLiteral("TRestoreDatasetOptions"); }

    TPanel* pnlTitle = nullptr;
    TLabel* lblDatasetDesc = nullptr;
    TPanel* pnlClientName = nullptr;
    TLabel* lblOptionsDesc = nullptr;
    TRadioButton* rbMain = nullptr;
    TRadioButton* rbClient = nullptr;
    TComboBox* cbClient = nullptr;
    TLabel* lblNewDatasetInfo = nullptr;
    TButton* btnOk = nullptr;
    TButton* btnCancel = nullptr;

    QString TargetPath;
    QString TargetName;

    void Prepare(const QString& name);
    void UpdateInfoLabel();
    void btnOkClick();

private:
    int ClientIndex(const QString& text) const;
    TStringList* FNames = nullptr;
};
