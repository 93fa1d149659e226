#pragma once

// The target and actual bud counts of each vineyard block, one vintage at a time. A block's counts of
// a vintage are a pair of crop monitoring records sharing one job number (problem -102 the target,
// -103 the actual); the grid edits a copy in the work table BudCountsWork, written back on saving.

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <QStringList>

class TButton;
class TComboBox;
class TDataSource;
class TDBGrid;
class TkxTable;
class TSpeedButton;

constexpr int BudCountTargetProblem = -102;
constexpr int BudCountActualProblem = -103;

// The vintages in which the current client has target counts, in order.
QStringList BudCountVintages();
// Fills the work table with the current client's blocks of the vintage: each pair of the vintage,
// and each block cropped in it that has no pair yet (without a job number, counts 0).
void LoadBudCounts(int vintage);
// Writes both counts of every row of the work table into its pair; a row without a pair gets one
// under a new job number. One transaction: all rows or none. The diary flags of the last row's date
// are rebuilt afterwards.
void SaveBudCounts();
// Whether a row of the work table holds counts that differ from those loaded.
bool BudCountsWorkChanged();
// Adds a pair for each block cropped in the source vintage (the new vintage itself when not
// copying) to the new vintage, the target copied from the source's when asked, else 0; blocks that
// have a pair in the new vintage already are left as they are. One transaction; gives the pairs added.
int AddBudCountPairs(int newVintage, int sourceVintage, bool copyTargets);
// Gives the target counts of the vintage those of the same block, crop and variety in the source
// vintage; without overwriting, only the targets still at 0.
void CopyBudCountTargetReadings(int toVintage, int fromVintage, bool overwrite);
// The lowest and highest vintage with target counts other than the one given; false when none.
bool BudCountVintageRange(int except, int& lowest, int& highest);

class TfrmTendroBudCounts : public T_KeyForm {
public:
    explicit TfrmTendroBudCounts(TComponent* owner = nullptr);
    ~TfrmTendroBudCounts() override;
    QString ClassName() const override { return QStringLiteral("TfrmTendroBudCounts"); }

    void LoadBudCountSeasons();
    void UpdateSeasonButtons();
    // The navigation buttons' one handler: first, previous, next or last vintage by tag 1 to 4.
    void sbFirstClick(TObject* sender);
    // The vintage shown; 0 when none.
    int ShownVintage() const;

    TComboBox* cbSeason = nullptr;
    TSpeedButton* sbFirst = nullptr;
    TSpeedButton* sbPrior = nullptr;
    TSpeedButton* sbNext = nullptr;
    TSpeedButton* sbLast = nullptr;
    TButton* btAddVintage = nullptr;
    TButton* btCopy = nullptr;
    TDBGrid* wwDBGrid1 = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TkxTable* tbBudCounts = nullptr;

private:
    void LoadGrid(int vintage);
    void tbBudCountsBeforePost();
    bool BudCountsChanged();
    // Asks whether to save changed counts; Yes saves. False when saving failed.
    bool AskToSave();
    bool Save();
    void btAddVintageClick();
    void btCopyClick();
    void btnOKClick();
    void btnCancelClick();
    TDataSource* FSource = nullptr;
};

// Opens the bud counts of the current client's blocks.
void ShowBudCounts();
