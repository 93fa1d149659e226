#pragma once

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadGlobalsCopy.h"
#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/StringList.h"

#include <QHash>
#include <QList>
#include <QSet>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TkxDBDateEdit;
class TkxStringGrid;
class TLabel;
class TPanel;

// Options of the copy dialog: the grid shows each record's date (the paddock-season view's records).
constexpr int pcDatedGrid = 0x01;

// "Copy Activities": copies the chosen records of a copy list to other paddock-season areas, with a new
// date and season, keeping each record's mode (actual, plan, recommendation, verifiable), or into a
// budget. Each copy is a new record of the same table under a new job, its cost scaled from the
// source's area to the target's, its crop code worked out for the target; totals and diary flags
// follow, once per crop code and paddock-season. The whole copy is one transaction: an error part-way
// (answered Abort or Ignore) leaves nothing of it, and the dialog stays open.
class TPadCopyForm : public T_KeyForm {
public:
    TPadCopyForm(TComponent* owner, TCopyInfoList& List, const QString& Season, int Options, int PdkID);
    ~TPadCopyForm() override;
    QString ClassName() const override { return QStringLiteral("TPadCopyForm"); }

    TPanel* pnlTitle = nullptr;
    TPanel* paBudgetSel = nullptr;
    TComboBox* cbBudgets = nullptr;
    TButton* btnBudgetNew = nullptr;
    TButton* btnEditBudget = nullptr;
    TComboBox* cbTimings = nullptr;
    TPanel* pnlOnePdkBack = nullptr;
    TkxStringGrid* ActivityGrid = nullptr;
    TButton* SelectAll = nullptr;
    TButton* Invert = nullptr;
    TPanel* pnlDate = nullptr;
    TkxDBDateEdit* edTheDate = nullptr;
    TEdit* edSeason = nullptr;
    TPanel* pnlAreas = nullptr;
    TButton* ChooseAreas = nullptr;
    TLabel* lblAreas = nullptr;
    TPanel* pnlOptions = nullptr;
    TCheckBox* cbLinkJobs = nullptr;
    TCheckBox* cbRelocate = nullptr;
    TPanel* pnlApply = nullptr;
    TButton* btnApply = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnInfo = nullptr;

    // Lays the form out for its mode and fills the grid (before it is shown).
    void SetupForMode();
    // The grid's entry of a row (nullptr for none) and whether it is chosen.
    TCopyInfo* RowEntry(int Row) const;
    bool RowSelected(int Row) const;
    void ToggleRow(int Row);
    void SelectAllClick();
    void InvertClick();
    void ChooseAreasClick();
    // Copies the chosen records to the chosen areas; the form closes with OK when they were copied.
    void btnApplyClick();
    void btnInfoClick();
    void cbBudgetsChange();
    void btnBudgetNewClick(bool Edit);
    // The areas copied to (owned by the form).
    TAreaList& TargetAreas() { return FTargets; }
    int SelectedCount() const { return int(FRows.Selected.size()); }
    // Whether the dialog copies into a budget (the view's copy-to-budget commands).
    bool CopyToBudget() const;

private:
    void FillCopyItems();
    void FillTimings();
    void UpdateButtons();
    void DateChanged();
    void DrawCell(int Col, int Row, const QRect& Rect);
    void LayoutSteps();
    void ApplyCopies();

    TCopyInfoList& FList;
    TCopyInfoRows FRows;
    TStringList FBands;
    TAreaList FTargets;
    int FOptions = 0;
    int FPdkID = -999;
    int FSourceSeason = 1900;
    // The chosen budget.
    int FBudgetID = -999;
    TDateTime FBudgetStart = 0, FBudgetEnd = 0;
    bool FBudgetMonthly = true;
    QString FBudgetSeason;
};

// Shows the dialog over the copy list (packed and sorted by job and record); the season text of the
// caller's view (its number is the source season, 1900 when it is none), the options and the caller's
// paddock (-999 none). An empty list says that nothing can be copied and gives false. True when records
// were copied. The copy of all of a season's actual records into a budget is not offered.
bool ShowCopyActivities(TCopyInfoList& List, const QString& Season, int Options, int PdkID);

// The date a record copied into a budget takes: the source date moved by the timing (months for a
// monthly budget, weeks for a weekly one), then by the difference of the seasons in whole years keeping
// month and day (29 February becomes 28 February in a year without it), then to the start of its budget
// period, held within the budget's first and last period.
TDateTime BudgetCopyDate(TDateTime SourceDate, int Timing, bool Monthly, int SourceSeason, int BudgetSeason, TDateTime BudgetStart,
                         TDateTime BudgetEnd);
