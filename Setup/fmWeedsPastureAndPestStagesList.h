#pragma once

// One list window for two master lists of crop monitoring: the weeds and pasture species (target items
// of type 2) and the growth stages of pests.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDBGrid;
class TDataSource;
class TkxPanel;
class TkxQuery;

class TfrmWeedsPastureAndPestStagesList : public T_KeyForm {
public:
    // Mode 0 weeds and pasture species, 1 pest growth stages.
    TfrmWeedsPastureAndPestStagesList(TComponent* owner, int mode);
    ~TfrmWeedsPastureAndPestStagesList() override;
    QString ClassName() const override { return QStringLiteral("TfrmWeedsPastureAndPestStagesList"); }

    TkxPanel* paHeader = nullptr;
    TDBGrid* grdItems = nullptr;
    TButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnHelp = nullptr, *btnClose = nullptr;
    std::unique_ptr<TkxQuery> Table;
    int Mode = 0;
    // Something was deleted in the weeds mode.
    bool Deleted = false;

    void UpdateButtons();

private:
    void OpenTable();
    void ButtonClick(TButton* button);
    QString KeyField() const;
    QString NameField() const;
    TDataSource* FSource = nullptr;
};

// The weeds and pasture species list; the diary flags are rebuilt after it when anything was deleted.
void ShowWeedsList();
// The pest growth stages list.
void ShowPestGrowthStages();
