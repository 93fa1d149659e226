#pragma once

// Bud dissection records: one record per paddock and date (its site always "BUDRECS", its season that
// of its date), with up to eight node results per chosen item. The grid edits the current record's
// results in the user's work table, one row per item; posting a row stores the record's results as
// one row per item and node that holds one.

#include "LabTests/TestRecsForm.h"

using TIF_BudRec = TIF_TestRec;

class TfrmBudRecsMaint : public TTestRecMaintForm {
public:
    explicit TfrmBudRecsMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmBudRecsMaint"); }
    TDBText* cbxYear2 = nullptr;  // the season, which follows the date

protected:
    void Preset(TIF_TestRec* info) override;
    void WriteDetails(int jobNo) override;
    void BeforeWrite() override;
    void BeforeChecks() override;
    void DefaultCropCode() override;
    bool HasSeasonList() const override { return false; }
    bool SiteFree() override;
    QString AddContext() const override { return QStringLiteral("AddBudRec() - Add Records"); }
    QString EditContext() const override { return QStringLiteral("Editing BudRecs item"); }
};

class TfrmBudRecs : public TTestRecsForm {
public:
    explicit TfrmBudRecs(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmBudRecs"); }

protected:
    bool AddRecord(TIF_TestRec* info) override;
    bool EditRecord(int jobNo, TIF_TestRec* info) override;
    int GenerateDetails(int jobNo) override;
    void OpenDetailRows() override;
};

void ShowBudDissectionRecords();
bool AddBudRec(TIF_BudRec* info);
bool EditBudRec(int jobNo, TIF_BudRec* info);
// The work table's rows of a record: one per picked item, with the stored results loaded.
void PrepareBudResultRows(int jobNo);
// The record's stored results into the work rows; a stored row whose node is not 1 to 8 is passed over.
void LoadBudResults(int jobNo);
// The work rows' results stored as the record's results of those items (one transaction); results of
// items not in the grid, and stored rows of no node, stay.
void SaveBudResults(int jobNo);
