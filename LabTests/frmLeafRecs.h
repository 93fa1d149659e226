#pragma once

// Leaf (petiole) and sap test records: one form and one entry dialog for both, a mode flag choosing the
// tables. Besides the family's fields a test records the crop's growth stage at sampling; in the
// viticulture-only edition the leaf form leads to the petiole nutrient recommendations.

#include "LabTests/TestRecsForm.h"

struct TIF_LeafRec : TIF_TestRec {
    int GrowthId = 0;
};

class TfrmLeafRecsMaint : public TTestRecMaintForm {
public:
    TfrmLeafRecsMaint(bool sap, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmLeafRecsMaint"); }
    TwwDBComboBox* cbxGrowthId = nullptr;
    TButton* btnNewGrowthStage = nullptr;

protected:
    void Preset(TIF_TestRec* info) override;
    void CopyBack(TIF_TestRec* info) override;
    void WriteDetails(int jobNo) override;
    void BeforeWrite() override;
    void Showing() override;
    QString AddContext() const override { return QStringLiteral("AddLeafRec() - Add Records"); }
    QString EditContext() const override { return QStringLiteral("Editing test item"); }

private:
    void FillGrowthStageList();
    void NewGrowthStageClick();
    void CropChosen();
    bool FSap;
};

class TfrmLeafRecs : public TTestRecsForm {
public:
    TfrmLeafRecs(bool sap, TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmLeafRecs"); }
    TButton* btnRecommendation = nullptr;

protected:
    std::unique_ptr<TIF_TestRec> NewInfo() const override { return std::make_unique<TIF_LeafRec>(); }
    void PresetNew(TIF_TestRec* info) override;
    bool AddRecord(TIF_TestRec* info) override;
    bool EditRecord(int jobNo, TIF_TestRec* info) override;
    int GenerateDetails(int jobNo) override;
    void EnableRecordControls(bool enable) override;

private:
    void RecommendationClick();
    bool FSap;
};

void ShowLeafTestRecords();
void ShowSapTestRecords();
bool AddLeafRec(TIF_LeafRec* info, bool sap);
bool EditLeafRec(int jobNo, TIF_LeafRec* info, bool sap);
int GenerateLeafRecDetails(int jobNo, bool sap);
