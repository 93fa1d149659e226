#pragma once

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TDataSource;
class TPanel;
class TkxQuery;
class TwwDBGrid;

// The crops a chemical is registered for, with a withholding period and limits of its own for each
// crop (ConsumablesWHPperCrop), one row per crop of the dataset.
class TPickWHPperCropForm : public T_KeyDlgForm {
public:
    explicit TPickWHPperCropForm(TComponent* owner = nullptr);
    ~TPickWHPperCropForm() override;
    QString ClassName() const override { return QStringLiteral("TPickWHPperCropForm"); }

    TPanel* paTitle = nullptr;
    TwwDBGrid* grdWHP = nullptr;
    TDataSource* dsWHP = nullptr;
    TkxQuery* Query() const { return FQuery.get(); }

    // Gives the chemical one row per crop (new rows at the general period), drops rows of crops that
    // are gone, and opens the rows.
    void Prepare(int ConID, const QString& consumableName, double defaultWHP);
    // Whether the cell shows the chemical's general period (drawn grey).
    bool FollowsGeneralPeriod() const;

private:
    void btOKClick();
    std::unique_ptr<TkxQuery> FQuery;
    double FDefaultWHP = 0;
};

bool ShowCropWithholdingPeriods(int ConID, const QString& ConsumableName, double DefaultWHP);
