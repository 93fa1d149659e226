#pragma once

#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <map>
#include <utility>
#include <vector>

class QTextEdit;
class TButton;
class TComboBox;
class TEdit;
class TkxWizardPanel;
class TLabel;
class TPanel;

// The grid of the estimated deaths page: a mob row per line with a selected mark. A click on a
// read-only cell of a mob row or the Insert key toggles the mark; typing into "Deaths" selects the row
// and recomputes it.
class TEstDeathsGrid : public TkxStringGrid {
public:
    explicit TEstDeathsGrid(QWidget* parent = nullptr, const QString& name = QString()) : TkxStringGrid(parent, name) {}
    enum TColumn { colMob, colDescription, colPaddock, colTally, colChange, colDeaths };
    bool Marked(int row) const { return row >= 0 && row < int(FMarks.size()) && FMarks[row]; }
    void SetMarked(int row, bool marked);
    void ClearMarks() { FMarks.clear(); }
    // The row recomputed (the deaths checked against the tally, "% Change", the mark).
    std::function<void(int Row)> OnRecompute;
    bool ViewOnly = false;

protected:
    void GridMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void SetEditText(int col, int row, const QString& value) override;

private:
    std::vector<bool> FMarks;
};

// Page 126 (estimated deaths): a percentage applied to chosen mobs of a category gives each its deaths
// (the whole part of percentage × tally), which can be typed by hand. Finish writes a deaths-only
// LS_MobStats row and the fall of the tally for every mob with deaths; with individual animals, Next
// leads to the animals that died and the post records them dead.
class TEstDeathsFrm : public TForm {
public:
    explicit TEstDeathsFrm(TComponent* owner = nullptr);
    ~TEstDeathsFrm() override;
    QString ClassName() const override { return QStringLiteral("TEstDeathsFrm"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* stOnlyView = nullptr;
    TComboBox* cbStock = nullptr;
    TEdit* edtPerc = nullptr;
    TButton* btnDiv = nullptr;
    TButton* btnClear = nullptr;
    TButton* btnSelectAll = nullptr;
    TButton* btnApply = nullptr;
    TLabel* stTotal = nullptr;
    QTextEdit* reInfo = nullptr;
    TEstDeathsGrid* sel = nullptr;

    void kxWizardPanel1New();
    void kxWizardPanel1Entry();
    void kxWizardPanel1Enter();
    void kxWizardPanel1Activate();
    void kxWizardPanel1Exit();
    void kxWizardPanel1Post();
    void kxWizardPanel1Destroy();
    void CategoryChange();
    void ApplyClick();
    void SelectAllClick();
    void DivClick();
    void RecomputeRow(int row);
    bool Validate();
    int TotalDeaths() const;
    double Percentage() const;

    // Finish follows the entry's validity.
    void UpdateFinish();

    // A saved job: its mobs with their deaths (the tally as it stood before the job), marked; false
    // when it could not be read.
    bool LoadEditedJob();
    // The rows differ from the saved job's (a mob added, dropped, or other deaths).
    bool RowsChanged() const;

private:
    int RowDeaths(int row) const;
    bool FLoading = false;
    // The saved job's deaths by mob and paddock.
    std::map<std::pair<int, int>, int> FSavedDeaths;
};
