#pragma once

#include "Shared/CropAreas/RowSelection.h"
#include "Shared/Shell/PickRecs.h"

#include <QHash>

class TAreaList;
class TMenuItem;
class TPopupMenu;

// The row picker: the perennial rows of the job's areas (job rows, JobRowRecs) or the rows one
// labourer worked on one machinery or manual-task row (labour rows, LabrRowRecs), each a work-table
// row with its IsSelected flag. Choosing no rows, or all of them, means all rows.
class TPickRowsForm : public T_PickRecsForm {
public:
    explicit TPickRowsForm(TComponent* owner = nullptr);
    ~TPickRowsForm() override;
    QString ClassName() const override { return QStringLiteral("TPickRowsForm"); }

    TLabel *stArea = nullptr, *stRows = nullptr, *stPlants = nullptr;
    TButton *btnViewBy = nullptr, *btnSelectAll = nullptr, *btnSelectNone = nullptr;
    TPopupMenu* ViewByMenu = nullptr;
    TMenuItem* SortItems[3] = {nullptr, nullptr, nullptr};

    // Sets the picker up for the job's rows (LabrID 0) or one labourer's rows of a work row, loads the
    // candidate rows and shows the totals; false when the area filter could not be filled.
    bool Prepare(bool LabourMode, int WorkRecsKey, int LabrID, const QString& Caption);
    QString TableName() const { return FTable; }
    QString FilterText() const { return FFilter; }
    // Re-reads the rows (with the candidates not yet in the table when Candidates is set).
    void LoadRows(bool Candidates);
    // Marks the rows: every row of the picker's filter, or the current one flipped.
    void SetAllRows(bool Selected);
    void ToggleCurrentRow();
    // The grid's multi-selection becomes the stored selection (without one, the current row flips).
    void StoreGridSelection();
    // The sort order by its tag (1 to 3).
    void SetSortIndex(int Tag);
    int SortIndex() const { return FSortIndex; }
    void UpdateRowTotals();
    const TRowSelectionTotals& SelectedTotals() const { return FSelected; }
    const TRowSelectionTotals& AllTotals() const { return FAll; }
    // Settles the selection before the dialog closes with OK (see the unit's source).
    void OKClick();
    // The job's chosen rows become the worked areas of the wizard's areas.
    void ApplyRowAreasToWizardAreas();

private:
    TRowSelectionTotals RowsOf(int PdkID, int PerennialID, bool SelectedOnly) const;
    void TheGridCalcCellColors(TField* Field, bool Highlight, TColor& Color, TFont& Font);
    bool FLabourMode = false;
    QString FTable, FFilter;
    int FJobNo = 0, FWorkRecsKey = 0, FLabrID = 0;
    int FSortIndex = 1;
    TAreaList* FAreas = nullptr;
    TRowSelectionTotals FAll, FSelected;
    // The colour band of each paddock and perennial crop pair, in the order the rows show.
    QHash<QString, bool> FBands;
    void UpdateBands();
};

// The rows of the job's areas; true on OK, and then the wizard's worked areas follow the rows chosen.
bool PickJobRows();
// The rows one labourer worked on a work row; true on OK with the rows and plants chosen.
bool PickLabourRows(int WorkRecsKey, int LabrID, const QString& Caption, int& Rows, int& Plants);
