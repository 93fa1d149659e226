#pragma once

#include "Animals/IARColumnLayout.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TButton;
class TDataSource;
class TEdit;
class TGroupBox;
class TkxQuery;
class TLabel;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TSplitter;
class TStatusBar;
class TTimer;
class TAnimalObj;
class TwwDBGrid;

// The Individual Animal Records screen: the animals of the chosen show-list, narrowed by the quick
// filter and sorted, docked in the main window, with the current animal's details below. One screen for
// the program run.

// The per-user table of the screen's list: "z", the user's ID, "_IARMain".
QString IARMainTableName();

// The condition (and join) of a show-list by its menu tag; false for a tag of no show-list of its own
// (the ear-tag file and the animal filter are asked by the screen).
bool ShowListCondition(int tag, QString& condition, QString& join);
// "(field LIKE 'text*')" with the typed text taken literally (its wildcards and brackets escaped);
// empty for an empty text.
QString QuickFilterCondition(const QString& fieldName, const QString& text);
// One entry of the sort list: a field of the list and its direction (1 ascending, 2 descending).
using TSortEntry = QPair<QString, int>;
// "ORDER BY [a], [b] DESC" with VisualID as the last key unless the list sorts by it.
QString AnimalSortClause(const QList<TSortEntry>& sortList);

class TfmIARMain : public TForm {
public:
    explicit TfmIARMain(TComponent* owner);
    ~TfmIARMain() override;
    QString ClassName() const override { return QStringLiteral("TfmIARMain"); }

    // Prepares the screen and docks its panel into the main window (docked), rebuilding the list of
    // the checked show-list.
    void ShowAnimalScreen(bool docked);
    // Rebuilds the list for the show-list entry; refresh keeps the quick filter and the description.
    void BuildAnimalList(TMenuItem* item, bool refresh);
    TMenuItem* CheckedShowList() const;
    int AnimalCount() const;
    QString QuickFilterSQL() const { return QuickCondition; }
    // The statement of the last rebuild, as the Animal List report receives it.
    QString ListStatement() const { return ListCondition; }
    // The description of the list: the show-list's caption or "Filtered by " and the criteria.
    QString ListDescription() const { return Description; }
    const QList<TSortEntry>& SortList() const { return Sorts; }
    // The list shows another dataset's animals: nothing of them may be added, edited or deleted.
    bool IsReadOnly() const { return ReadOnlyMode; }

    TPanel* ParentPanel = nullptr;
    TPanel* pnlButtons = nullptr;
    TButton* btnShowAnimals = nullptr;
    TButton* btnTools = nullptr;
    TButton* btnReports = nullptr;
    TButton* btnAddTransaction = nullptr;
    TGroupBox* grpQuickFilter = nullptr;
    TButton* btnQuickField = nullptr;
    TEdit* edtQuickFilter = nullptr;
    TButton* btnHelp = nullptr;
    TButton* btnClose = nullptr;
    TwwDBGrid* grdAnimals = nullptr;
    TSplitter* Splitter1 = nullptr;
    TPanel* pnlDetails = nullptr;
    TPanel* pnlDetailStrip = nullptr;
    TLabel* lblVisualIDTitle = nullptr;
    TLabel* lblVisualID = nullptr;
    TButton* btnHideDetails = nullptr;
    TPageControl* pgDetails = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TTimer* QuickFilterTimer = nullptr;
    TkxQuery* qryAnimals = nullptr;
    TDataSource* dsAnimals = nullptr;

    TPopupMenu* ShowAnimalsMenu = nullptr;
    TPopupMenu* QuickFieldMenu = nullptr;
    TMenuItem* mnuQFVisualID = nullptr;
    TMenuItem* mnuQFElectronicID = nullptr;
    TMenuItem* mnuQFNickName = nullptr;
    TPopupMenu* SortMenu = nullptr;
    TMenuItem* SortAscending1 = nullptr;
    TMenuItem* SortDescending1 = nullptr;
    TMenuItem* NoSort1 = nullptr;
    TMenuItem* SelectColumns1 = nullptr;
    // The show-list entries by their tag (nullptr for a tag of none).
    TMenuItem* ShowListItem(int tag) const;
    // The field whose title the sort menu was last opened over.
    QString SortField;

    // The handlers a person reaches.
    void QuickFilterTimerFire();
    void SortMenuClick(int direction);
    void CloseClick();
    void HideDetailsClick();
    void TitleMouseUp(int visibleColumn);
    // "Select Columns...": the column chooser; after OK the grid shows the chosen columns.
    void SelectColumnsClick();

    // The animals the group tools work on (mode 0 the activity wizard and the group edit, 1 the group
    // delete, 2 detaching from mobs): the selected rows, or with none selected every animal of the list
    // (then true); the group delete passes over animals off farm, detaching over animals in no mob and
    // no paddock. Sorted by visual ID.
    bool CollectSelectedAnimals(int mode);
    const std::vector<std::unique_ptr<TAnimalObj>>& AnimalSelection() const { return Selection; }
    // Selects the rows of the collected animals again (the last one current) and empties the selection.
    void ReselectAnimals();
    // The selected rows of the grid.
    int SelectedAnimalCount() const;
    // Status panel 1: " 3 Animals Selected".
    void UpdateSelectionCount();

    // Opens the list table with the sort list's order (reading the column layout first when it was
    // not read since the list last closed).
    void OpenList();
    // The screen leaves the main window (another view docks, or "&Close"): the layout is stored when
    // needed and the list closed.
    void HideStep();

    // The index of the active detail tab.
    int DetailTabIndex() const;

    // Reads the current animal again from the register (after it was edited), keeping it current.
    void RefreshCurrentAnimalRow();

    // The list's fields in column order with their titles, widths and whether shown.
    const TIARFields& ColumnLayout() const { return Layout; }
    // Reads the user's stored layout into the fields (once per screen, and again after "&Close").
    void LoadColumnLayout();
    // Stores the layout (the grid's column widths and order) unless it was stored since it last
    // changed; always when asked.
    void SaveColumnLayout(bool always);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a handler; an error is shown with the step's context.
    void Guarded(const QString& context, const std::function<void()>& handler);
    void BuildMenus();
    void QuickFieldClick(TMenuItem* item);
    void QuickFilterChange();
    void CreateAnimalListTable(const QString& condition, const QString& join);
    void ApplyDisplayTexts();
    void UpdateStatusPanels();
    void UpdateSortCaptions();
    void UpdateDetailStrip();
    void ReadSortList();
    void WriteSortList();
    // The grid's columns become the shown fields of the layout, in its order.
    void ApplyLayoutToGrid();
    // The shown fields take the widths (in characters) and the order of the grid's columns.
    void TakeGridColumns();
    // The grid's chosen rows become these (0-based) rows.
    void SelectGridRows(const QList<int>& rows);

    QList<TSortEntry> Sorts;
    std::vector<std::unique_ptr<TAnimalObj>> Selection;
    TIARFields Layout = IARDeclaredFields();
    bool LayoutLoaded = false;
    bool LayoutSaved = false;
    QString QuickCondition;
    QString QuickField = QStringLiteral("VisualID");
    QString ListCondition;
    QString Description;
    bool ReadOnlyMode = false;
    bool SettingQuickText = false;
    int DatasetSeen = -1;
    QList<TMenuItem*> ShowListItems;
};

// The screen while it exists, else nullptr.
TfmIARMain* IARMainForm();
// "Individual Animal Records Main Screen...": the screen docked in the main window.
void ShowIndividualAnimalRecords(bool docked);
// Rebuilds the screen's list (refresh) when it exists and a show-list is chosen.
void RefreshIndividualAnimalRecords();
// The same, as the data exchange calls it when an import has changed the animals.
void RefreshIARMainList();
// The rows of the screen's list; 0 while it is closed or there is no screen.
int GetIndividualAnimalCount();
