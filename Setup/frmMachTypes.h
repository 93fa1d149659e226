#pragma once

// The list of machinery types with their service intervals.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDBGrid;
class TDataSource;
class TkxQuery;
class TPanel;

class TfrmMachTypes : public T_KeyForm {
public:
    explicit TfrmMachTypes(TComponent* owner = nullptr);
    ~TfrmMachTypes() override;
    QString ClassName() const override { return QStringLiteral("TfrmMachTypes"); }

    TPanel* paTitle = nullptr;
    TDBGrid* grdTypes = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnClose = nullptr;
    std::unique_ptr<TkxQuery> qryTypes;

    void UpdateButtons();

private:
    void LoadList(int recNo);
    void ButtonClick(TButton* button);
    TDataSource* FSource = nullptr;
};

void ShowMachineryTypes();
