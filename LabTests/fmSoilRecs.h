#pragma once

// Soil test records: one test per paddock, date and site, with its test depth, soil zone and (for the
// firm that records them) whether the site is irrigated by recycled water; one result row per picked
// soil test item.

#include "LabTests/TestRecsForm.h"

class TButton;
class TDBCheckBox;
class TDBEdit;
class TDBText;
class TLabel;
class TwwDBComboBox;

struct TIF_SoilRec : TIF_TestRec {
    int TestDepth = 0;
    int TestDepthID = 0;
    bool SiteIrrigated = false;
};

// The entry dialog of a soil test.
class TfrmSoilRecsMaint : public TTestRecMaintForm {
public:
    explicit TfrmSoilRecsMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmSoilRecsMaint"); }
    TwwDBComboBox* cbSoilTestDepths = nullptr;
    TButton* btnTestDepths = nullptr;
    TDBEdit* edtTestDepth = nullptr;
    TLabel* lblCms = nullptr;
    TDBCheckBox* cbxSiteIrrigated = nullptr;
    // The depth is picked from the named depths (else typed in cm).
    bool UseDepthList = true;

protected:
    void Preset(TIF_TestRec* info) override;
    void CopyBack(TIF_TestRec* info) override;
    void WriteDetails(int jobNo) override;
    void Showing() override;

private:
    void FillDepths();
};

// The list form "Soil Test Records".
class TfrmSoilRecs : public TTestRecsForm {
public:
    explicit TfrmSoilRecs(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmSoilRecs"); }
    TDBText* stTestDepth = nullptr;
    TDBText* stZone = nullptr;
    TDBCheckBox* cbSiteIrrigated = nullptr;
    TMenuItem* mniSoilTypes = nullptr;

protected:
    std::unique_ptr<TIF_TestRec> NewInfo() const override { return std::make_unique<TIF_SoilRec>(); }
    bool AddRecord(TIF_TestRec* info) override;
    bool EditRecord(int jobNo, TIF_TestRec* info) override;
    int GenerateDetails(int jobNo) override;

private:
    void ToolsClick();
};

void ShowSoilTestRecords();
// Adds a soil test through the entry dialog (presets from the object when given); true when written.
bool AddSoilRec(TIF_SoilRec* info);
// Edits soil test jobNo; true when it was changed.
bool EditSoilRec(int jobNo, TIF_SoilRec* info);
// The family's detail-row rule on a soil test: with the firm's recycled-water rule, items used only
// where the site is irrigated by recycled water are left out of other tests.
int GenerateSoilRecDetails(int jobNo, bool siteIrrigated);
// The same inside the caller's transaction, errors to the caller.
int WriteSoilRecDetails(int jobNo, bool siteIrrigated);
