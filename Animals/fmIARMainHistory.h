#pragma once

#include "Animals/sa_History.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Graphics.h"

#include <QObject>
#include <QString>

class TButton;
class TCheckBox;
class TComboBox;
class TfmIARMain;
class TkxStringGrid;
class TLabel;
class TPanel;
class TPopupMenu;
class TTabSheet;

// The grids of the history tabs, as their cells are drawn.
enum THistoryGrid { hgSireMatings, hgDamMatings, hgPregTests, hgProgeny, hgMovements, hgSuppFeed, hgVetTasks, hgTotals };
// How a data cell of a history grid is drawn: its fill, the colour of its text and its alignment.
struct THistoryCellLook {
    TColor Fill = clWindow;
    TColor Text = clWindowText;
    TAlignment Alignment = taLeftJustify;
};
// The look of a data cell of the grid by its column (from 0) and text: a row with a record (data),
// the current row (selected: white on the highlight, but for the totals), a treatment that keeps its
// animal in quarantine today or later (red, also when selected).
THistoryCellLook HistoryCellLook(THistoryGrid grid, int col, const QString& text, bool data, bool selected, bool quarantined);

// The history tabs of the Individual Animal Records screen: the current animal's matings, pregnancy
// tests, progeny, movements, supplementary feedings and veterinary and manual tasks, each with the
// buttons that add an activity for the chosen animals or edit the job of a row. One per screen, a child
// of it; a tab is filled when it is shown and again when the current animal changes.
class TIARHistoryTabs : public QObject {
public:
    explicit TIARHistoryTabs(TfmIARMain* form);

    TTabSheet* tsMatings = nullptr;
    TLabel* lblNoMatings = nullptr;
    TkxStringGrid* grdSireMatings = nullptr;
    TkxStringGrid* grdDamMatings = nullptr;
    TButton* btnAddMating = nullptr;
    TButton* btnEditMating = nullptr;
    TButton* btnMatingTools = nullptr;

    TTabSheet* tsPregTests = nullptr;
    TkxStringGrid* grdPregTests = nullptr;
    TButton* btnAddPregTest = nullptr;
    TButton* btnEditPregTest = nullptr;

    TTabSheet* tsProgeny = nullptr;
    TkxStringGrid* grdProgeny = nullptr;
    TLabel* lblParentVIDTitle = nullptr;
    TLabel* lblParentNicknameTitle = nullptr;
    TLabel* lblProgenyBirthdate = nullptr;
    TLabel* lblProgenyOtherID = nullptr;
    TLabel* lblProgenyEID = nullptr;
    TLabel* lblProgenyTattoo = nullptr;
    TLabel* lblParentVID = nullptr;
    TLabel* lblParentNickname = nullptr;
    TLabel* lblProgenyMob = nullptr;
    TLabel* lblProgenyPaddock = nullptr;

    TTabSheet* tsMovements = nullptr;
    TkxStringGrid* grdMovements = nullptr;
    TButton* btnAddMovement = nullptr;
    TButton* btnEditMovement = nullptr;

    TTabSheet* tsSuppFeed = nullptr;
    TComboBox* cbxFeedFilter = nullptr;
    TkxStringGrid* grdSuppFeed = nullptr;
    TkxStringGrid* grdSuppFeedTotal = nullptr;
    TButton* btnAddSuppFeed = nullptr;
    TButton* btnEditSuppFeed = nullptr;

    TTabSheet* tsVetTasks = nullptr;
    TComboBox* cbxActivityFilter = nullptr;
    TCheckBox* chkHighlightQuarantine = nullptr;
    TkxStringGrid* grdVetTasks = nullptr;
    TkxStringGrid* grdVetTasksTotal = nullptr;
    TButton* btnAddVetTask = nullptr;
    TButton* btnEditVetTask = nullptr;
    TPopupMenu* VetAddMenu = nullptr;

    // The filters the tabs pass to their loaders (and the details report takes).
    QString SuppFeedFilter;
    QString VetManuTaskFilter;

    // The current animal changed: the lists are emptied and the shown tab filled again.
    void RowChanged();
    // Fills the tab (one of this object's) for the current animal.
    void FillTab(TTabSheet* tab);
    // How the grid (one of the tabs') draws its data cell now.
    THistoryCellLook CellLook(TkxStringGrid* grid, int col, int row) const;
    // The task of the grid row (from 1) keeps its animal in quarantine today or later.
    bool TaskCausesQuarantine(int row) const;

    TMatingsList Matings;
    TPregTestList PregTests;
    TAnimalObjList Progeny;
    TMovementsList Movements;
    TSuppFeedList SuppFeeds;
    TVetManuTaskList VetTasks;

private:
    TfmIARMain* Form;
    int AnimalID = -1;
    void FillMatings();
    void FillPregTests();
    void FillProgeny();
    void ShowOffspring();
    void FillMovements();
    void FillSuppFeeds();
    void FillVetTasks();
    void EditMating();
    void EditPregTest(int row);
    void EditMovement(int row);
    void EditSuppFeed(int row);
    void EditVetTask(int row);
    // The job of a feeding or task row; a row of another client dataset (a transferred animal) is refused.
    void EditOwnJob(int clientID, int operationID, int jobNo);
    void ApplyReadOnlyRule();
    bool ReadOnly() const;
    // The grid draws its cells through CellLook (titles centred as the grid draws them).
    void PaintCells(TkxStringGrid* grid, THistoryGrid kind);
    // The rows of the grid's tab that hold a record.
    int DataRows(TkxStringGrid* grid) const;
};

// Creates the history tabs on the screen's detail pages.
TIARHistoryTabs* InstallIARHistoryTabs(TfmIARMain* form);
TIARHistoryTabs* IARHistoryTabs(TfmIARMain* form);

// Texts of the tabs' cells: a date after the cut-off as a short date, else the text for none.
QString HistoryDateText(TDateTime date, TDateTime after, const QString& none);
// A task's unit cost: bare without a unit, per head for "?", else per its unit.
QString VetUnitCostText(double cost, const QString& unit);
