#pragma once

// The grower's own strategy of each vineyard block and season: a planned soil water tension per
// growth stage and date, kept in a grid.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TComboBox;
class TDataSource;
class TDBGrid;
class TDBNavigator;
class TkxQuery;
class TLabel;
class TwwDBComboBox;
class TAreaInfo;

class TfmSoilMoisturePlan : public T_KeyForm {
public:
    explicit TfmSoilMoisturePlan(TComponent* owner = nullptr);
    ~TfmSoilMoisturePlan() override;
    QString ClassName() const override { return QStringLiteral("TfmSoilMoisturePlan"); }

    TComboBox* cbSeasons = nullptr;
    TComboBox* cbCrops = nullptr;
    TLabel* lblInfo = nullptr;
    TDBGrid* grd = nullptr;
    TwwDBComboBox* cbPhenology = nullptr;
    TDBNavigator* navSoilMoisturePlans = nullptr;
    TButton* btnOk = nullptr;
    std::unique_ptr<TkxQuery> qry;
    TDataSource* ds = nullptr;

    // Fills the seasons and growth stages and opens the first season's first block.
    void Prepare();
    // A season or block chosen: the block's plan is shown.
    void cbSeasonsChange(bool seasonChanged);

private:
    void qryBeforePost();
    TAreaInfo* ChosenBlock() const;
    QString FSeason;
    bool FLoading = false;
};

// Opens the soil moisture plans dialog.
void ShowSoilMoisturePlans();
