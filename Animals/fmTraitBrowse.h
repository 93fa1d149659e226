#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class TButton;
class TFormulaObj;
class TDataSet;
class TDataSource;
class TField;
class TForm;
class TkxQuery;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TProgressBar;
class TSpeedButton;
class TStatusBar;
class TwwDBGrid;

// The traits and weights browser's view of the table the selector built: one row per animal, the
// animal's visual ID and detail columns, then one column per item and record date.
//
// Column names: a letter, an item ID and optional parts each after a "~":
//   "T", "W", "B", "I" + ID + "~dd/mm/yyyy"      trait, weight (ID -1), breed value, breed index
//   "C" + formula ID [+ "~" + date] + "~(Calc n)"  calculated column
//   item prefix + "~" [+ date] + "~(Merge n)"      merged column
//   "D" + trait ID + "~Date"                      record dates of a single trait
//   a name without "~"                            a detail column (or VisualID)

// The item ID of a column name: the text between the first letter and the first "~" (to the end
// without one); -1 when it is no number.
int ColumnItemID(const QString& columnName);
// The date of a column name: the first ten characters after the first "~" (cut at the next "~") read
// as a date in the short date format; 0 when there is none or it is no date.
TDateTime ColumnDate(const QString& columnName);
// The item part of a column name: the text before its first "~".
QString ColumnItemPrefix(const QString& columnName);
// The name of a breed index; of a trait or weight type (either list).
QString GetBreedIndexName(int breedIndexID);
QString GetTraitOrWeightName(int itemID);

// The progress window of the view's long jobs (merging, calculating): a text, a bar and, when
// offered, Cancel.
class TfmProgressBar : public TForm {
public:
    explicit TfmProgressBar(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmProgressBar"); }

    TLabel* lblText = nullptr;
    TLabel* lblProgress = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TButton* btnCancel = nullptr;
    bool Cancelled = false;
};

class TfmTraitBrowse : public TForm {
public:
    explicit TfmTraitBrowse(TComponent* owner = nullptr);
    ~TfmTraitBrowse() override;
    QString ClassName() const override { return QStringLiteral("TfmTraitBrowse"); }

    TPanel* pnlTop = nullptr;
    TButton* btnFilter = nullptr;
    TButton* btnFreeze = nullptr;
    TButton* btnUnFreeze = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnOutput = nullptr;
    TSpeedButton* sbPrintFields = nullptr;
    TSpeedButton* sbMergeFields = nullptr;
    TButton* btnSettings = nullptr;
    TButton* btnMerge = nullptr;
    TButton* btnCalcFields = nullptr;
    TButton* btnSingleDates = nullptr;
    TPopupMenu* popmFilter = nullptr;
    TMenuItem* FilterByPcnt1 = nullptr;
    TPopupMenu* popmReports = nullptr;
    TMenuItem* PrintPreview1 = nullptr;
    TMenuItem* YardSheet1 = nullptr;
    TMenuItem* Export1 = nullptr;
    TMenuItem* Graph1 = nullptr;
    TPopupMenu* popmSort = nullptr;
    TwwDBGrid* grdBrowse = nullptr;
    TDataSource* dsBrowse = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    // "SELECT * FROM SA_Browse" on the work database.
    TkxQuery* tblBrowse = nullptr;

    // --- what merged fields, calculated fields and the graph work with ------------------------------
    // The columns chosen for printing and exporting, and for merging (names).
    QStringList PrintFields;
    QStringList MergeFields;
    // 0 choosing print/export columns, 1 choosing merge columns.
    int SelectionMode = 0;
    // Merges and calculated columns added in this view (the n of "~(Merge n)" and "~(Calc n)").
    int MergeCount = 0;
    int CalcCount = 0;
    // The calculated fields' formula object: made when first needed by its dialog, freed with the view.
    std::unique_ptr<TFormulaObj> FormulaObj;

    // Adds a column to SA_Browse and returns its name: kind 0 merged (base + "~(Merge n)", floating
    // point), 1 calculated ("C" + base + "~(Calc n)", floating point), 2 the record dates of a single
    // trait ("D" + base + "~Date", a date-time beside the trait's column). The table is rebuilt and
    // tblBrowse opened again with fresh captions.
    QString AddBrowseColumn(const QString& base, int kind);
    // The progress window: shown with the text, the maximum and Cancel when offered, the view
    // disabled meanwhile; hidden again with show false.
    void ShowBrowseProgress(const QString& text, bool show, int maximum, bool allowCancel);
    // Moves the bar; true when Cancel was pressed since the window was shown.
    bool StepBrowseProgress(int position);
    TfmProgressBar* ProgressForm() const { return FProgress; }
    // Captions of every column of tblBrowse, with the sort marks.
    void SetCaptions();
    QString ColumnCaption(const QString& columnName);
    // Opens tblBrowse again on SA_Browse (after its rows changed by SQL), keeping the current row.
    void RefreshBrowse();
    // The record count in status panel 0.
    void ShowRecordCount();

    // --- the view's own commands ---------------------------------------------------------------------
    // A title click: chooses or unchooses a print/export column (mode 0) or a merge column (mode 1).
    void TitleClick(const QString& fieldName);
    // The sort menu's choice for a column: 0 ascending, 1 descending, 2 no sort, 3 delete the column.
    void SortChoice(const QString& fieldName, int choice);
    void ApplySortOrder();
    void DeleteField(const QString& fieldName);
    // The sort list: column names with descending flags, in the order chosen.
    QList<QPair<QString, bool>> SortFields;
    // The percentage filter: the column, lowest (else highest), the percentage and the visual IDs kept.
    QString PcntField;
    bool PcntLowest = false;
    int Pcnt = 1;
    QSet<QString> PcntKept;
    void FilterByPcntClick();
    void ApplyPcntFilter();
    void ClearPcntFilter();
    // Frozen leftmost columns.
    int FrozenCols() const { return FFrozen; }
    void SetFrozenCols(int count);
    void FreezeClick();
    void UnFreezeClick();
    // "Single Trait/Weight Dates...": record-date columns of the chosen single traits.
    void SingleDatesClick();
    void AddRecordDateColumns(const QList<int>& traitIDs);
    // The record-date columns' format (empty: the default date-time text).
    QString DateFormat;
    // Output: 0 print preview, 1 yard sheet, 2 export.
    void OutputClick(int kind);
    // The merge of the chosen columns (merged fields).
    void MergeClick();
    void SetSelectionMode(int mode);

    // The detail fields of the animal view and their captions (loaded when first needed).
    bool IsDetailField(const QString& fieldName);

    // The column whose title was last right-clicked (the sort menu's column).
    QString SortMenuColumn() const { return FSortColumn; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadDetailFields();
    void PopupSortMenu(int visibleColumn, const QPoint& globalPos);
    void SyncFrozenView();
    QStringList FDetailFields, FDetailCaptions;
    bool FDetailsLoaded = false;
    int FFrozen = 0;
    QString FSortColumn;
    TfmProgressBar* FProgress = nullptr;
    int FProgressMax = 0;
    class TFrozenView* FFrozenView = nullptr;
};

// The view on the built table (SA_Temptbl1, open): copied to SA_Browse of the work database and shown
// modally; SA_Browse and SA_TempTbl are emptied when it closes.
void ShowTraitBrowseView(TDataSet* built);
