#pragma once

// Bee hive configurations: the list of hive configurations that the seed crop records of a paddock
// name for their hired pollinating hives.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDBGrid;
class TDataSource;
class TkxPanel;
class TkxQuery;

class TBeeHiveConfigForm : public T_KeyForm {
public:
    explicit TBeeHiveConfigForm(TComponent* owner = nullptr);
    ~TBeeHiveConfigForm() override;
    QString ClassName() const override { return QStringLiteral("TBeeHiveConfigForm"); }

    TkxPanel* paHeader = nullptr;
    TDBGrid* grdHives = nullptr;
    TButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnClose = nullptr;
    std::unique_ptr<TkxQuery> Hives;

    void UpdateButtons();

private:
    void ButtonClick(TButton* button);
    void AddHive();
    void EditHive();
    void DeleteHive();
    void RefreshAndFocus();
    // Tells that another configuration has the name.
    void NameTaken(const QString& name);
    TDataSource* FSource = nullptr;
};

void ShowBeeHiveConfigurations();
