#pragma once

// Salt test records: one result and comment per chosen salt item of a site's sample; every result
// editable, the numeric flag of each row shown; the records carry the current plan link.

#include "LabTests/TestRecsForm.h"

using TIF_SaltRec = TIF_TestRec;

class TfrmSaltRecsMaint : public TTestRecMaintForm {
public:
    explicit TfrmSaltRecsMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmSaltRecsMaint"); }

protected:
    void WriteDetails(int jobNo) override;
    void BeforeWrite() override;
    QString AddContext() const override { return QStringLiteral("AddSaltRec() - Add Records"); }
    QString EditContext() const override { return QStringLiteral("Editing SaltRecs item"); }
};

class TfrmSaltRecs : public TTestRecsForm {
public:
    explicit TfrmSaltRecs(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmSaltRecs"); }

protected:
    bool AddRecord(TIF_TestRec* info) override;
    bool EditRecord(int jobNo, TIF_TestRec* info) override;
    int GenerateDetails(int jobNo) override;
    void EnableRecordControls(bool enable) override;
};

void ShowSaltTestRecords();
bool AddSaltRec(TIF_SaltRec* info);
bool EditSaltRec(int jobNo, TIF_SaltRec* info);
int GenerateSaltRecDetails(int jobNo);
