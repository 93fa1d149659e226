#pragma once

// Water test records: tests of a water source (pump) on a date, grouped by the calendar year of the
// date, added and edited in the form's own record panel (no entry dialog). A new test's header and
// its result rows are written in one transaction.

#include "LabTests/TestRecsForm.h"

class TDBCheckBox;

class TfrmWaterRecs : public TTestRecsForm {
public:
    explicit TfrmWaterRecs(TComponent* owner = nullptr);
    ~TfrmWaterRecs() override;
    QString ClassName() const override { return QStringLiteral("TfrmWaterRecs"); }

    TwwDBComboBox* cbxPump = nullptr;
    TkxDBDateEdit* cbxTheDate = nullptr;
    TDBCheckBox* cbSiteIsRecycled = nullptr;

    // Writes the test being added or edited after its checks (a new one with its result rows); true
    // when nothing is pending.
    bool PostTest();

protected:
    void BuildRecordPanel() override;
    void FillOutline() override;
    void SetListParams(const TAreaInfo* area) override;
    void AddClick() override;
    QString NodeKey(const TAreaInfo* area) const override;
    bool AddRecord(TIF_TestRec*) override { return false; }
    bool EditRecord(int, TIF_TestRec*) override { return false; }
    int GenerateDetails(int jobNo) override;

private:
    bool ValidateWaterRec();
    void PumpEnter();
    void AddTypedPump(const QString& typed);
    void DateEnter();
    void DateExit();
    void FillPumpList();
    void Posted(int jobNo);
};

void ShowWaterTestRecords();
// The family's rule on a water test: under the firm's rule, items for recycled water are left out of
// tests of other water.
int GenerateWaterRecDetails(int jobNo, bool recycled);
int WriteWaterRecDetails(int jobNo, bool recycled);
