#pragma once

// Virus test records: a sample of a paddock on one date, its laboratory test ID, virus test type and
// comment, and one result per chosen virus item; under the firm's rule only the items of the record's
// test type.

#include "LabTests/TestRecsForm.h"

struct TIF_VirusRec : TIF_TestRec {
    QString TestID;
    QString Comment;
    int VirusTestTypeID = 0;
};

class TfrmVirusRecsMaint : public TTestRecMaintForm {
public:
    explicit TfrmVirusRecsMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmVirusRecsMaint"); }
    TwwDBComboBox* cbVirusTestTypes = nullptr;
    TButton* btnVirusTestTypes = nullptr;
    TDBEdit* edtTestID = nullptr;
    TDBEdit* edtComment = nullptr;

protected:
    void Preset(TIF_TestRec* info) override;
    void CopyBack(TIF_TestRec* info) override;
    void WriteDetails(int jobNo) override;
    void Showing() override;
    QString AddContext() const override { return QStringLiteral("AddVirusRec() - Add Records"); }
    QString EditContext() const override { return QStringLiteral("Editing VirusRecs Item"); }

private:
    void FillTypes();
};

class TfrmVirusRecs : public TTestRecsForm {
public:
    explicit TfrmVirusRecs(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmVirusRecs"); }

protected:
    std::unique_ptr<TIF_TestRec> NewInfo() const override { return std::make_unique<TIF_VirusRec>(); }
    bool AddRecord(TIF_TestRec* info) override;
    bool EditRecord(int jobNo, TIF_TestRec* info) override;
    int GenerateDetails(int jobNo) override;
};

void ShowVirusTestRecords();
bool AddVirusRec(TIF_VirusRec* info);
bool EditVirusRec(int jobNo, TIF_VirusRec* info);
// The family's rule; under the firm's rule the items of other test types are left out.
int GenerateVirusRecDetails(int jobNo, int virusTestTypeID);
