#pragma once

// Nutrient test records: the results of a nutrient-removal test of a site, one per chosen nutrient of
// the master nutrient list, with a comment; no guide, every result editable; the records carry the
// current plan link.

#include "LabTests/TestRecsForm.h"

using TIF_NutrientRec = TIF_TestRec;

class TfrmNutrientRecsMaint : public TTestRecMaintForm {
public:
    explicit TfrmNutrientRecsMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmNutrientRecsMaint"); }

protected:
    void WriteDetails(int jobNo) override;
    void BeforeWrite() override;
    QString AddContext() const override { return QStringLiteral("AddNutrientRec() - Add Records"); }
    QString EditContext() const override { return QStringLiteral("Editing NutrientRecs item"); }
};

class TfrmNutrientRecs : public TTestRecsForm {
public:
    explicit TfrmNutrientRecs(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmNutrientRecs"); }

protected:
    bool AddRecord(TIF_TestRec* info) override;
    bool EditRecord(int jobNo, TIF_TestRec* info) override;
    int GenerateDetails(int jobNo) override;
};

void ShowNutrientTestRecords();
bool AddNutrientRec(TIF_NutrientRec* info);
bool EditNutrientRec(int jobNo, TIF_NutrientRec* info);
int GenerateNutrientRecDetails(int jobNo);
