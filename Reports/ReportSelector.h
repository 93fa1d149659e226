#pragma once

#include "Reports/ReportSelections.h"
#include "src/Platform/Vcl/Forms.h"

#include <functional>
#include <initializer_list>
#include <vector>

class TPanel;
class TButton;
class TGroupBox;
class TComboBox;
class TCheckBox;
class TListBox;
class TLabel;
class TRadioGroup;
class TNotebook;
class TkxTreeView;
class TMultiOutline;
class TOutlineNode;
class TPageControl;
class TTabSheet;
class TDatePanel;
class TPopupMenu;
class QTreeWidgetItem;
class TkxQuery;

// The base of every report dialog: choose the report, the items, the areas (of one of five kinds),
// the seasons or a date range and the style, then Generate Report. The area tree and the area list
// hold the same areas (leaf i is line i) and are kept in step.
class T_ReportSelector : public TForm {
public:
    explicit T_ReportSelector(TComponent* owner, const QString& name = QStringLiteral("_ReportSelector"));
    ~T_ReportSelector() override;
    QString ClassName() const override { return QStringLiteral("T_ReportSelector"); }

    TPanel* pnlTop = nullptr;
    TButton* btnSelectFarm = nullptr;
    TButton* btDoIt = nullptr;
    TButton* btCancel = nullptr;
    TButton* btHelp = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TComboBox* cbReportList = nullptr;
    TCheckBox* chkClientGrouping = nullptr;
    TGroupBox* grpSelect_1 = nullptr;
    TListBox* AvailableItems = nullptr;
    TButton* SelectAll = nullptr;
    TButton* DeSelectAll = nullptr;
    TButton* Invert = nullptr;
    TPanel* kxBackPanel = nullptr;
    TPageControl* pcPaddocks = nullptr;
    TTabSheet* tbsPaddocks = nullptr;
    TTabSheet* tbsManagementGroups = nullptr;
    TGroupBox* grpSelect_3 = nullptr;
    TComboBox* cbxMGSeason = nullptr;
    TComboBox* cbxMGCategory = nullptr;
    TMultiOutline* moMGPaddocks = nullptr;
    TButton* Select4 = nullptr;
    TButton* DeselectAll4 = nullptr;
    TButton* Invert4 = nullptr;
    TGroupBox* grpSelect_2 = nullptr;
    TNotebook* NoteBook1 = nullptr;
    TkxTreeView* tvAvailableAreas = nullptr;
    TListBox* AvailableAreas = nullptr;
    TButton* SelectAll2 = nullptr;
    TButton* DeSelectAll2 = nullptr;
    TButton* Invert2 = nullptr;
    TLabel* lblIndicator = nullptr;
    TCheckBox* CurrentPdk = nullptr;
    TCheckBox* cbIndicatorPdks = nullptr;
    TCheckBox* ListOrMO = nullptr;
    TRadioGroup* GrpReportDateType = nullptr;
    TGroupBox* grpYearSelection = nullptr;
    TListBox* YearList = nullptr;
    TButton* Select3 = nullptr;
    TButton* DeselectAll3 = nullptr;
    TButton* Invert3 = nullptr;
    TLabel* lblBudgetReport = nullptr;
    TLabel* lblBudgetReport2 = nullptr;
    TGroupBox* grpDateSelection = nullptr;
    TDatePanel* DatePanel1 = nullptr;
    TPopupMenu* mnuAreas = nullptr;
    TRadioGroup* FullorSummary = nullptr;
    TLabel* TheStory = nullptr;
    TLabel* ReportTitle = nullptr;

    // 0 crops and varieties, 1 farms and paddocks, 2 livestock categories and mobs, 3 farms and
    // paddocks with the yards, 4 the descendant's own.
    int AreaKind = 1;

    // Overridable steps, in the base's order.
    virtual void LayoutSelectionControls();
    virtual void SetupFarmButton();
    void RefreshAreasAndLayout(bool reloadAreas, bool reloadItems, int pdkID);
    virtual void RefreshLists(bool reloadAreas, bool reloadItems);
    void LoadAreas(int pdkID);
    virtual void FillAreas(bool includeOverheads, int pdkID);
    virtual void FillCustomAreas() {}
    // Brings the area tree and the area list into line: the list's choice into the tree when asked
    // (or when the list is showing), else the tree's into the list.
    void SyncAreaSelection(bool listToTree);

    void FillFarmsAndPaddocks(bool includeYards, int pdkID, bool includeOverheads, int overheadsPdkID);
    void FillCropVarieties(bool budget);
    void FillMobs();
    // Item fillers: the item list (emptied first) with each line's ID.
    void FillHarvestDestinations(bool onFarm, bool offFarm);
    void FillPumps();
    void FillValves();
    void FillVarietyItems();
    bool IsDateRangeMode() const;
    // The management-groups page is in use (the Orvane set-up, the page showing).
    bool ManagementGroupsActive() const;
    // Every paddock node of the management-groups outline that holds the clicked node's paddock
    // takes its selection.
    void SetMGPaddocksSelect(TOutlineNode* clicked);
    bool IsSeasonMode() const { return !IsDateRangeMode(); }

    // After the base's showing, the first report of the list is chosen and the descendant's report
    // change handler runs.
    void ChooseFirstReportWhenShown(const std::function<void()>& reportChange);
    // The common start of Generate Report: business-unit grouping and the stock-numbers check
    // (a cancelled question aborts silently).
    virtual void btDoItClick();
    // Collects the choices into the shared lists; the season text is "9999" unless one season was chosen.
    QString GetSelections();
    // The select commands by Tag: 0-2 items, 3-5 areas, 6-8 seasons, 9-11 the paddocks of the
    // management groups (select all, de-select all, invert); 12 and 13 expand and collapse the area tree.
    void ChangeStateClick(int tag);
    void cbReportListChange();

    // The objects of the area list's lines (owned by the selector).
    static TReportAreaObject* AreaOf(QTreeWidgetItem* node);

protected:
    void FormCreate();
    void FormShow();

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, int image, TObject* object);
    // The text of the current row's leaf and the object standing for its area (owned by the tree).
    struct TGroupedLeaf {
        QString Text;
        TObject* Object = nullptr;
    };
    // Adds every row of the query, sorted by its group field, as a leaf under one top node per group.
    void AddGroupedAreas(TkxQuery& rows, const QString& groupField, int groupImage, int leafImage,
                         const std::function<TGroupedLeaf()>& leafOfRow);
    void FillListFromTree();
    void ClearAreas();
    std::vector<std::unique_ptr<TObject>> FAreaObjects;
    std::vector<std::unique_ptr<TObject>> FItemObjects;
    bool FFirstActivation = true;
    // The step captions as last shown, so that only new captions get the user's terminology.
    QString FStep1Caption;
    QString FStep2Caption;
};

// The open report selector, or nullptr; true while a selector fills itself (its handlers then do
// nothing). The budget the reports run for is the report budget key (PABRState.ReportBudgetID).
extern T_ReportSelector* CurrentReportSelector;
extern bool SelectorIsBuilding;

// Places a visible control under the previous one, at its left and gap lower (twice the gap below a
// button when the control is not one); a bevel right under a button is hidden instead. Returns the
// control now last (the previous one when this one was hidden or skipped).
TControl* StackBelow(TControl* previous, TControl* control, int gap);
// Sizes a list (or its container) inside its group: 4 from the left, 10 below the header control (17
// from the top without one), as wide as the group less the button column and 24, down to 6 above the
// group's bottom; the Select button at the group's right edge less 8, level with the list, and the
// other two below it, then the controls under the buttons. The column is as wide as the widest of its
// buttons and of the controls under them needs with the running font, every button of it that wide;
// lengths are design pixels at the running font (ScaleX, ScaleY).
void LayoutListGroup(TControl* list, TControl* header, TControl* invert, TControl* deselect, TControl* select,
                     std::initializer_list<TControl*> underButtons = {});

// Fills a list box with the paddocks that have a paddock-season in the season (every paddock for a
// season below 2) as "paddock: farm" with the paddock ID; another kind of control raises EBadParam.
// Errors are shown.
void FillPdkYearList(QWidget* control, const QString& season);
// The record's one-letter ChemType, as its description, is among the chosen items.
bool IsChemTypeSelected(TDataSet* record);

// Asks to rebuild stock numbers of the business units that need it before a report; false when the
// user cancels.
bool CheckStockNumbers();
