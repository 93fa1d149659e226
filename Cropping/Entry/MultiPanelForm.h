#pragma once

#include <optional>

#include "Shared/CropAreas/PadWizGlobals.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/Forms.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class TButton;
class TDataSet;
class TDataSource;
class TDBNavigator;
class TField;
class TkxGlobalForm;
class TkxQuery;
class TkxTable;
class TkxWizardPanel;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TwwDBComboBox;
class TwwDBGrid;

// Value checks of a work-table field: every rule present must hold for the cell not to be marked.
constexpr int ckZeroOrAbove = 1;
constexpr int ckNonZero = 2;
constexpr int ckAboveZero = 4;
// Whether the field's value passes the rules (only number fields are checked; blank reads 0).
bool FieldPassesChecks(TField* field, int rules);

// The items a page's grid offers in its item column: a drop-down column over a hidden list control of
// the page. The whole list is read when a person first drops a cell's list down or opens its editor
// (the grid calls the control's OnDropDown), or when the Tools menu changes the items; until then the
// list holds only the names of the items the page's rows name, each read by its key, which is all a
// job opened in the job editor shows. The rows' names stay in the list when the whole list is read
// without them (an item no longer in use that a row still names).
class TPageItemList {
public:
    // Fill reads the whole list into the control; NameOf gives one item's name by its key (empty when
    // there is none).
    void Attach(TwwDBComboBox* Combo, TwwDBGrid* Grid, std::function<void()> Fill, std::function<QString(int)> NameOf);
    // A NameOf that reads the name by a statement of one key (:ID) on the database named.
    static std::function<QString(int)> NameBySQL(const QString& SQL, const QString& DatabaseName);
    // Reads the whole list now.
    void Fill();
    // The whole list is read again at the next drop-down (what it may offer has changed).
    void Stale() { FFilled = false; }
    bool Filled() const { return FFilled; }
    // The item's name in the list; read by its key when not given.
    void NameItem(int ID, const QString& Name = QString());
    // The names of the items the rows name in the key field.
    void NameRows(TDataSet* Rows, const QString& KeyField);
    // A new entry: the rows' names are forgotten.
    void ForgetRows() { FRowNames.clear(); }

private:
    bool Named(int ID) const;
    TwwDBComboBox* FCombo = nullptr;
    TwwDBGrid* FGrid = nullptr;
    std::function<void()> FFill;
    std::function<QString(int)> FNameOf;
    bool FFilled = false;
    QHash<int, QString> FRowNames;
};

// The base of the item pages of the activity wizards: a grid over the page's own work table in the
// work database with its navigator, the Tools menu (saved mixes, carried costs, Clear All, tips), the
// running count of item rows that decides whether the wizard may finish, the total cost per area, the
// cost columns hidden in recommendation mode, value checks shown as cell colours, and the settling of
// a half-entered row when the page is left. A page supplies its work table's name and fields, its
// grid columns, its post handler and the emptying of its table on a new entry.
class TMultiPanelForm : public TForm {
public:
    TMultiPanelForm(TComponent* owner, const QString& name);
    ~TMultiPanelForm() override;
    QString ClassName() const override { return QStringLiteral("TMultiPanelForm"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel *paMain = nullptr, *DialogBody = nullptr, *DialogTitle = nullptr, *Panel4 = nullptr, *pnlGridBack = nullptr;
    TLabel* TotCostHa = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TButton* Tools = nullptr;
    TwwDBGrid* Selections = nullptr;
    TkxTable* NewRecs = nullptr;
    TDataSource* NewRecsDataSouce = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem *NewConsumable = nullptr, *ChooseMix = nullptr, *MixesSubMenu = nullptr, *SaveAsMix1 = nullptr, *BrowseRenameDeleteMixes1 = nullptr,
              *AllocateCosts1 = nullptr, *ClearAll = nullptr, *ShowTips = nullptr;
    TkxQuery* CmonMixes = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

    struct TCheckedField {
        QString Field;
        int Rules = 0;
    };
    std::vector<TCheckedField> CheckedFields;
    double TotalCostPerArea = 0;
    // Whether the page shows the total cost per area unit under its grid.
    bool ShowsTotalCost = true;
    TCostAllocation CostAllocation{100, 0, 0, 0, 0};
    bool BackwardMove = false;
    bool MachineryInWizard = false, ManualInWizard = false, ChemicalsInWizard = false;
    // Set by the job editor when the page's kind had no records in the job it loaded: a save that
    // posts no rows on it then changes none of its totals.
    bool LoadedWithoutRecords = false;

    // Page events; a page's own handler calls the base first.
    virtual void kxWizardPanel1Create();
    virtual void kxWizardPanel1Destroy();
    virtual void kxWizardPanel1New();
    virtual void kxWizardPanel1Entry();
    virtual void kxWizardPanel1Activate();
    virtual void kxWizardPanel1Exit();
    virtual void kxWizardPanel1Post() {}
    virtual bool kxWizardPanel1Abort() { return false; }
    void kxWizardPanel1CanFinish(bool& canFinish);

    // Work-table and grid events.
    void NewRecsNewRecord();
    void NewRecsAfterPost();
    void NewRecsAfterCancel();
    void NewRecsAfterDelete();
    void NewRecsPostError(TDataSet* dataSet, EDatabaseError& error, TDataAction& action);
    void NewRecsEditError(TDataSet* dataSet, EDatabaseError& error, TDataAction& action);
    void NewRecsDeleteError(TDataSet* dataSet, EDatabaseError& error, TDataAction& action);
    void SelectionsKeyDown(Word& key, TShiftState shift);
    void SelectionsColEnter();
    void SelectionsCalcCellColors(TField* field, bool highlight, TColor& color, TFont& font);
    void DBNavigator1BeforeAction(int button);

    // Tools menu.
    void ToolsClick();
    void ToolsMenuPopup();
    virtual void NewConsumableClick();
    void MixesSubMenuClick(TObject* sender);
    void SaveAsMix1Click();
    void BrowseRenameDeleteMixes1Click();
    void AllocateCostsClick();
    void ClearAllClick();
    void ShowTipsClick();

    // For pages.
    void AddCheckedField(const QString& field, int rules);
    void SetTotalCostPerArea(double value);
    void UpdateTotalCostPerArea();
    // While a row is typed in: the total of the rows as posted with the row's cost as it now reads in
    // place of its posted one, so that the total follows each cell of the row before it is posted.
    void ShowTotalCostWithEditedRow();
    void SetCostFieldsVisible();
    bool UpdateFinishState();
    void ApplyTips();
    // After "New...": the item added to the combo's map, a work row appended for it.
    void AddItemRow(TwwDBComboBox* combo, TDataSet* items, int key, const QString& keyField, const QString& nameField);
    // Runs the handler on every work row in edit state and posts it; the current row comes back.
    void ForEachWorkRow(const std::function<void()>& procedure);
    void SetBatchHint(const QString& text, TControl* control);
    // The batch picker of the current work row: refused with a note until the row names its item (field,
    // and the item's word in the note); a batch key given to the row on first use; the picked summary
    // into BatchNo; the hint of the batch control follows.
    void PickRowBatch(const char* itemField, const QString& itemWord, int unit1, int unit2, double quantity, int inventoryArea,
                      TControl* batchControl);
    // The current row's batch rows take their shares of the row's new quantity; the row names its item
    // in itemField, the units and area are those its batch picker takes. Once the row is posted, a part
    // that now draws more than its batch and location hold is told as the picker tells it. While the
    // editor rescales its pages to new areas (BatchFollowingHeld) the rows are left to its own scaling.
    void FollowBatchQuantity(double quantity, const char* itemField, int stockUnit, int useUnit, int inventoryArea);
    static bool BatchFollowingHeld;
    // When the page is left forwards with its batch picker shown: each row's BatchNo checked against the
    // inventory tracking rules of the area (numbers asked for when mandatory); the first row that fails
    // stops the page change unless the user chose to continue. With editorRowsToo, also when a saved
    // job's rows are loaded in the editor, whichever way the page is left.
    void CheckBatchRowsOnExit(TControl* batchControl, int inventoryArea, const QString& chemType = QString(), bool editorRowsToo = false);
    // Empties the work table; the item-row count follows.
    void EmptyWorkTable();
    // The page's mix kind: the current activity.
    virtual int MixKind() const;

protected:
    // Adds the change in the rows this page holds to the item-row counts of the wizards.
    void SyncHeldRows();
    void ChangeHeldRows(int delta);
    int FHeldRows = 0;
    bool FCancellingInsert = false;
    // The total cost per area of the rows as last posted, and the edited row's part of it.
    double FPostedCostPerArea = 0;
    double FEditedRowPostedCost = 0;

private:
    // A use whose batch quantities followed an edit: told once its row is posted when it draws past a
    // batch's stock.
    struct TBatchDraw {
        int BatchID = 0, ItemID = 0, StockUnit = 0, UseUnit = 0, Area = 0;
    };
    std::optional<TBatchDraw> FBatchDrawToTell;
    void TellBatchShortfalls();
};

// The program-wide tips flag of the pages (PadShowTips).
extern bool PadShowTipsFlag;

// The work-table fields and values the item pages build and read.
namespace ItemPage {

// A field of the page's work table, labelled for the grid (the caller includes the field's class).
template <class T>
T* AddField(TDataSet* ds, TComponent* owner, const char* name, const char* label, bool visible = true)
{
    auto* f = new T(owner);
    f->SetFieldName(QString::fromLatin1(name));
    f->SetDisplayLabel(QString::fromLatin1(label));
    f->SetVisible(visible);
    f->SetDataSet(ds);
    return f;
}

// A saved record's batch: none (its saved batch rows removed) when the row names none, the new batch
// key when batches are required, else none.
void WriteRecordBatch(TDataSet* record, const QString& batchText, int workBatchKey, bool required, int batchKey);
// Whether the row's work batch rows go under the record's new batch key: a new entry whose row names a
// batch, an edit applied to all areas, or an edit of one record alone on that record's own area.
bool CopyBatchRowsToRecord(bool batchGiven, int PdkID, const QString& CropCode);

// After an area's last record: when several areas are not linked as one job, the job notes are saved
// and the next area starts a job of its own.
void NextJobForUnlinkedArea();

// The value of a field the dataset must have.
double Num(TDataSet* ds, const char* field);
int Int(TDataSet* ds, const char* field);

} // namespace ItemPage
