#pragma once

// The lists of machinery operations and of manual task categories: one table, MachOps, shown as two
// lists, each headed by the shared row 0 "Any Operation".

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDBGrid;
class TDataSource;
class TkxQuery;
class TPanel;

class TfrmMachOps : public T_KeyForm {
public:
    // manual: the task categories rather than the machinery operations.
    TfrmMachOps(TComponent* owner, bool manual);
    ~TfrmMachOps() override;
    QString ClassName() const override { return QStringLiteral("TfrmMachOps"); }

    TPanel* paTitle = nullptr;
    TDBGrid* grdOps = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnHelp = nullptr;
    // The list, and the live query the dialogs work on.
    std::unique_ptr<TkxQuery> qryList;
    std::unique_ptr<TkxQuery> qryEdit;

    void UpdateButtons();

private:
    void OpenList();
    void ButtonClick(TButton* button);
    void AddClick();
    void EditClick();
    void DeleteClick();
    void ReopenListOn(int machOpID, const QString& failure);
    TkxQuery* OpenEditQuery();
    bool FManual;
    TDataSource* FSource = nullptr;
};

// Makes sure row 0 "Any Operation" exists; an error is shown.
void AddDefaultOperations(TfrmMachOps* form = nullptr);
// The list of machinery operations, or of manual task categories, shown modally.
void ShowMachineryOperations();
void ShowManualTaskCategories();
