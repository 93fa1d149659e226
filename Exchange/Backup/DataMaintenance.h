#pragma once

#include "Exchange/Backup/DataMaintenanceChecks.h"
#include "src/Platform/Vcl/DBGridExport.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QPair>
#include <QStringList>

class TButton;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TDataSource;
class TkxQuery;
class TLabel;
class TMemo;
class TPageControl;
class TPanel;
class TPopupMenu;
class TProgressBar;
class TSplitter;
class TTabSheet;
class TwwDBGrid;

// Dataset Maintenance: an administrator's tool on the current dataset. "Datasets" browses, sorts,
// filters, edits, empties or drops any table of the dataset; "SQL Utility" runs typed SQL of any kind
// and saves or copies its result grid; "Data Integrity Checks" runs the check list and fixes the ticked
// findings of the checks that have a fix. When fixes changed a client's data, closing offers to rebuild
// that client's paddock and crop totals.
class TDataMaintenance : public TForm {
public:
    explicit TDataMaintenance(TComponent* owner = nullptr);
    ~TDataMaintenance() override;
    QString ClassName() const override { return QStringLiteral("TDataMaintenance"); }

    // 0 the Datasets page, 2 while the SQL Utility page is shown, 3 to 6 the menu repairs.
    int Mode = 0;

    TPanel* pnlHdr = nullptr;
    TPageControl* pcDM = nullptr;
    TTabSheet* tsDatasets = nullptr;
    TTabSheet* tsSQL = nullptr;
    TTabSheet* tsDataIntegrity = nullptr;
    // Datasets page
    TComboBox* cb = nullptr;
    TCheckBox* cbListQueries = nullptr;
    TwwDBGrid* grdDM = nullptr;
    TLabel* lblSortNote = nullptr;
    // SQL Utility page
    TMemo* memSQL = nullptr;
    TSplitter* HSplit = nullptr;
    TPanel* pnlSQL = nullptr;
    TwwDBGrid* grdSQL = nullptr;
    // Data Integrity Checks page
    TCheckListBox* clbDataIntegrityCheckList = nullptr;
    TLabel* lblCheckTitle = nullptr;
    TLabel* lblSeverity = nullptr;
    TLabel* lblSymptoms = nullptr;
    TLabel* lblCauses = nullptr;
    TLabel* lblResolutions = nullptr;
    TCheckListBox* clbDataIntegrityCheckListResults = nullptr;
    TPanel* pnlNoResults = nullptr;
    TButton* btnDataIntegrityRunCheckList = nullptr;
    TButton* btnDataIntegrityFix = nullptr;
    TButton* btnDataIntegritySelectAllResults = nullptr;
    TButton* btnDataIntegritySelectNone = nullptr;
    TPanel* pnlProgress = nullptr;
    TProgressBar* pbDataIntegrity = nullptr;
    // The buttons along the bottom
    TPanel* pnlButtons = nullptr;
    TButton* btnEmptyTable = nullptr;
    TButton* btnDeleteTable = nullptr;
    TButton* btnCopySQLToClipboard = nullptr;
    TButton* btnPasteSQLFromClipboard = nullptr;
    TButton* btnSaveResultsToFile = nullptr;
    TButton* btnCopyResultsToClipboard = nullptr;
    TButton* btnApply = nullptr;
    TButton* btnClose = nullptr;
    TPopupMenu* SortMenu = nullptr;
    TPopupMenu* FilterMenu = nullptr;
    TPopupMenu* CopyMenu = nullptr;

    TkxQuery* qryDM = nullptr;
    TkxQuery* qrySQL = nullptr;
    TDataSource* dsDM = nullptr;
    TDataSource* dsSQL = nullptr;

    // The checks with their findings, and the clients whose totals the fixes changed (IDs as text).
    TDataIntegrityCheckList CheckList;
    QStringList FixClients;
    // The sort columns in the order chosen, each 'A' or 'D'; the filter conditions, each with the
    // position of its field in the browsed table.
    QList<QPair<QString, QChar>> SortList;
    QList<QPair<int, QString>> FilterList;

    // The label drawn in a sorted column's title: its place in the sort order and its direction
    // ("1A", "2D"); empty for a column the rows are not sorted by.
    QString SortTitleTag(const QString& fieldName) const;

    // --- Datasets and SQL Utility pages ---
    void pcDMChange();
    void FillTableList();
    void cbChange();
    void cbListQueriesClick();
    void btnEmptyTableClick();
    void btnDeleteTableClick();
    void grdDMTitleButtonClick(const QString& fieldName);
    void ColSortAscendingClick(int tag);
    void ApplyGridSortOrder();
    void grdDMMouseDown(bool rightButton);
    void Filterbyselectedfieldvalue1Click(int tag);
    void ApplyGridFilters();
    void btnApplyClick();
    void btnPasteSQLFromClipboardClick();
    void btnCopySQLToClipboardClick();
    void btnSaveResultsToFileClick();
    void btnCopyResultsToClipboardClick();
    void CopyResultsAs_CSVClick(int tag);
    void ExportOrCopyResultsGrid(bool toClipboard, TGridExportFormat format);
    void btnCloseClick();

    // --- Data Integrity Checks page ---
    void BuildDataIntegrityCheckList();
    void clbDataIntegrityCheckListClick();
    void clbDataIntegrityCheckListClickCheck();
    void clbDataIntegrityCheckListResultsClickCheck();
    void ShowDataIntegrityResults(int checkID);
    void btnDataIntegritySelectAllResultsClick(int tag);
    void btnDataIntegrityRunCheckListClick();
    void btnDataIntegrityFixClick();

private:
    void FormActivate();
    void FormClose();
    void FormKeyDown(Word& key, TShiftState shift);
    void grdDMKeyDown(Word& key, TShiftState shift);
    void grdDMColEnter();
    void HSplitMoved();
    void pnlSQLResize();
    void SelectFirstTable();
    void LoadTable(const QString& table);
    void OpenBrowseQuery();
    void PrepareFields(TkxQuery* query);
    void UpdateTableButtons();
    void ShowCheckInfo(const TDataIntegrityCheckListItem& item);
    void SetChecksBusy(bool busy);
    void FitInfoLabels();
    void RebuildFixedClients();
    QString SelectedTable() const;

    bool FActivated = false;
    bool FFilling = false;
    bool FBackwards = false;
    QString FSortField;
    QList<TLabel*> FInfoLabels;
};

// Opens Dataset Maintenance (mode 0) or runs one of the four menu repairs without showing it (modes
// 3 to 6: livestock duplicates, cropping duplicates, crop codes, labour costs). Nothing happens unless
// the user is an administrator.
void ShowDatasetMaintenance(int Mode, int Unused = -1);
