#pragma once

#include "Animals/sa_Objects.h"
#include "src/Platform/Vcl/Forms.h"

#include <QMap>
#include <QString>
#include <memory>
#include <vector>

class TBitBtn;
class TDataSet;
class TButton;
class TComboBox;
class TkxStringGrid;
class TkxWizardPanel;
class TLabel;
class TListBox;
class TMenuItem;
class TNotebook;
class TPanel;
class TPopupMenu;
class TRadioGroup;
class TSpeedButton;

// --- the state the animal steps of an activity share -------------------------------------------------------

// Which step of an activity the animal selection page serves (0 to 21): the grid it shows, what its
// rows mean, which animals each list holds and what adding and removing marks.
int SelectionMode();
void SetSelectionMode(int mode);
// The mode of a selection page by its number in the page list (shearing shares its page with
// treatments); -1 for any other page.
int SelectionModeOfPage(int page, int activityID);
// The job is shown, not changed: the lists are filled, nothing can be moved between them.
bool& SelectAnimalsViewOnly();
// Every individually recorded mob of the activity is taken whole.
bool& WholeMobSelection();
// Set once the individual weights and prices of a sale were shown, so their defaults are not applied
// again.
bool& SaleRowsReset();
// The unidentified animals of each mob in its paddock, keyed "MobID PdkID" (filled by the move grid).
QMap<QString, int>& UnidentifiedIndex();
QString UnidentifiedKey(int mobID, int pdkID);
// The mob's head that carry no identity (stock adjustments).
int& UnidentifiedInMob();
// The source of a split or join: its mob code and paddock, its head and its head that carry no identity.
TGridObj& SplitSource();
// Frees the shared lists of the activity's animal steps.
void FreeAnimalSelectionLists();

// A mob line passes when its unidentified head is at least 0 and at most the mob's unidentified animals.
bool SelectionRowPasses(const TGridObj& row);

// --- sale rows and the individual prices of a sale ------------------------------------------------------------

// One sale row of the sales details page as the animal steps of a sale see it.
class TSalesDetailsObj : public TObject {
public:
    QString SaleGroup = QStringLiteral("-1");
    QString SaleGroupText;
    QString ClassName_;
    int SalesClassID = 0;
    int Tally = 0;
    int SAID = 0;
    double PricePerHead = 0;
    double AverageWeight = 0;
    double UnidentifiedAverageWeight = 0;
    double PricePerKg = 0;
    double TotalWeight = 0;
    double TotalValue = 0;
    bool Dressed = false;
    unsigned char SellingMethod = 0; // 0 none, 1 per kg, 2 per head
    int Identified = 0;
    int Unidentified = 0;
};
using TSaleRows = std::vector<std::unique_ptr<TSalesDetailsObj>>;
// The sale rows of the running sale, in the order of the sales details page.
TSaleRows& SaleRows();

// The figures a sale row shows after its animals' weights and prices are summed.
struct TSaleRowFigures {
    double AverageWeight = 0;
    double PricePerKg = 0;
    double PricePerHead = 0;
    double TotalValue = 0;
    double TotalWeight = 0;
    int Weighed = 0;
    // "%.1f" and "$%.2f" of each, as the row shows them.
    QString Texts() const;
};
// Sums the sold animals of the row (its own animals in the working list) with the unidentified rest at
// the row's price a head and unidentified average weight; the row keeps the total weight and value and,
// when anything was weighed, the average weight. A division by 0 shows 0.
TSaleRowFigures RecalcSaleRowTotals(TSalesDetailsObj* row, const std::vector<TAnimalObj*>& animals);
// The sold animals of the working list that belong to the row (its sale group and class).
std::vector<TAnimalObj*> SaleRowAnimals(const TSalesDetailsObj* row);
// The radio index of a selling method (-1 for none) and back.
int SellingMethodIndex(int method);
int SetSellingMethodFromIndex(int index);
// The sale rows from the sales details page's work records, on moving on to the animal steps (a record
// without a number takes one); an edited job's sold animals are counted against their rows.
void BuildSaleRows(TDataSet* work);
// The rows' figures recomputed from the animals written back to the work records before they post.
void WriteBackSaleRows(TDataSet* work);
// Gives the sold animal the row's class (or takes it away: no row), and its SAID.
void SetAnimalSaleClass(TAnimalObj* animal, const TSalesDetailsObj* row);

// --- mating pairs ------------------------------------------------------------------------------------------

// Pairs the female of the working list with the sire (AnimalID; -1 the unidentified sire) by the mating
// type, or takes the pair away; the sire's own list keeps the dam when he is in the working list.
void SetMatingPair(int femaleID, const QString& matingType, int sireID, bool remove);
// The unidentified females typed on row r (0-based) spread so the rows always add up to the total: a
// value past what the rows above leave is cut back and the rows after it take nothing; otherwise the
// next row takes the rest and every later one nothing. The last row is never typed into.
void RedistributeUnidentifiedFemales(std::vector<int>& counts, int row, int total);

// --- identities ---------------------------------------------------------------------------------------------

// The sex letter an animal without a known sex takes from the mob it is assigned to: empty when the
// animal's sex is known (not "U...") or the mob's code begins with "X".
QString SexFromMobCode(const QString& sexText, int mobID);
// The date an assigned tag's move takes: its birth day when later than the mob's last move, else its
// detach date when after 1970, else the last move.
TDateTime AssignmentDate(const TAnimalObj* animal);
// Writes the identities chosen in the identity dialog, in one transaction (the caller's when open):
// assigning, a move from nowhere into the row's mob and paddock with its job row and the animal made
// current; unassigning, the animal's bookkeeping rows removed and the animal taken out of its mob.
void WriteAnimalIdentities(bool assign);
// The identity dialog over the caller's mob lines (MobPdkList): true when OK was pressed.
bool AssignAnimalIdentities(bool assign);
// The stock-adjustment dialog over the caller's adjustment lines: true when OK was pressed.
bool ShowStockAdjustmentAnimals();

// The animal selection page of the livestock wizard (pages 140 to 161 by the activity) and the form of
// the identity and stock-adjustment dialogs. The page writes nothing: it marks the animals of the
// activity's working list and leaves the counts on its mob lines for the posting.
// A grid row's animal (the rows of the individual prices).
class TAnimalHolder : public TObject {
public:
    explicit TAnimalHolder(TAnimalObj* animal) : Animal(animal) {}
    TAnimalObj* Animal;
};

class TfmSelectAnimal : public TForm {
public:
    explicit TfmSelectAnimal(TComponent* owner = nullptr, int page = 140);
    ~TfmSelectAnimal() override;
    QString ClassName() const override { return QStringLiteral("TfmSelectAnimal"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* pnlSelAnimal = nullptr;
    TPanel* pnlTitle = nullptr;
    TPanel* pnlTop = nullptr;
    TLabel* lblTop = nullptr;
    TkxStringGrid* grdMobMove = nullptr;
    TkxStringGrid* grdAdjustment = nullptr;
    TkxStringGrid* grdMatingsSelAni = nullptr;
    TkxStringGrid* grdMatingsSelMate = nullptr;
    TkxStringGrid* grdPregTests = nullptr;
    TkxStringGrid* grdTreatments = nullptr;
    TkxStringGrid* grdSalesSelClass = nullptr;
    TkxStringGrid* grdSalesSelClassNCB = nullptr;
    TkxStringGrid* grdSalesIdvDetails = nullptr;
    TkxStringGrid* grdSalesIdvDetailsNCB = nullptr;
    TkxStringGrid* grdAssignID = nullptr;
    TPanel* pnlBottom = nullptr;
    TNotebook* nbkSelectAnimal = nullptr;
    TPanel* paBottomLabels = nullptr;
    TLabel* lblpnlBtmTop1 = nullptr;
    TLabel* lblpnlBtmTop2 = nullptr;
    TPanel* paSelectAnimal = nullptr;
    TPanel* paLeft = nullptr;
    TPanel* paRight = nullptr;
    TLabel* lblLeftList = nullptr;
    TLabel* lblRightList = nullptr;
    TListBox* lbxLeft = nullptr;
    TListBox* lbxRight = nullptr;
    TLabel* lblNumFromPdk = nullptr;
    TLabel* lblNumSelected = nullptr;
    TLabel* lblFromPdkSelected = nullptr;
    TLabel* lblSelectedSelected = nullptr;
    TButton* btnToolsLeft = nullptr;
    TButton* btnToolsRight = nullptr;
    TPanel* pnlIncExc = nullptr;
    TSpeedButton* btnInclude = nullptr;
    TSpeedButton* btnIncAll = nullptr;
    TSpeedButton* btnExclude = nullptr;
    TSpeedButton* btnExAll = nullptr;
    TComboBox* cbxMatingType = nullptr;
    // Notebook page "SalesDetails".
    TLabel* lblDetails = nullptr;
    TComboBox* cbxWeightType = nullptr;
    TButton* btnWeightList = nullptr;
    TButton* btnImport = nullptr;
    TRadioGroup* rgpSellingMethod = nullptr;
    TkxStringGrid* grdDetails = nullptr;
    TPopupMenu* popmFromPdk = nullptr;
    TPopupMenu* popmDestPdk = nullptr;
    TMenuItem* AddNewAnimals1 = nullptr;
    TMenuItem* SelectEarTagsfromFile1 = nullptr;
    TMenuItem* SelectEarTagsfromFile2 = nullptr;
    TPanel* paButtons = nullptr;
    TBitBtn* btnOk = nullptr;
    TBitBtn* btnCancel = nullptr;

    int Page() const { return FPage; }
    // The grid of the mode; raises for a mode without one.
    TkxStringGrid* GetGrid() const;
    void kxWizardPanel1Entry();
    void kxWizardPanel1Activate();
    void kxWizardPanel1Exit();
    void LoadRowAnimals();
    void UpdateDetails();
    void RecountRows();
    bool CanMoveNext() const;
    bool CanFinishSelection() const;
    void IncludeItems(bool all);
    void ExcludeItems(bool all);
    // The mating step: the pairs grid's unidentified females of row r (1-based) typed, spread again.
    void SetSireUnidentifiedFemales(int row, int count);
    // The females of the page paired with the sire: his row's "Identified Females".
    int IdentifiedFemalesOf(const TAnimalObj* sire) const;
    void cbxMatingTypeChange();
    // The mating-type drop-down over the Mating Type cell of the current sire's row, set to his type,
    // while that row is wholly in view; hidden while it is scrolled out.
    void PlaceMatingTypeCombo();
    void rgpSellingMethodClick();
    void LoadSaleDetails();
    void FillWeightTypes();
    void cbxWeightTypeChange();
    void SetupAsIdentityDialog(bool assign);
    void SetupAsAdjustmentDialog();
    bool AssignMode() const { return FAssign; }
    void btnOkClick();
    // Writes the chosen animals' rows of the steps this page posts (treatments, feeding, shearing,
    // sales, transfers out), inside the wizard's job transaction.
    void PostAnimalJobs();
    // The current sale row's figures shown again from its animals.
    void RecalcShownSaleRow();
    // The left list's animals named in a file chosen and added to the current row; the file's weights
    // and prices (sales) given to its animals.
    void SelectEarTagsFromFile();
    // Animals added through the bulk add, then offered with the animals in no mob.
    void AddNewAnimalsClick();
    int UnidentifiedFemalesTotal() const { return FUnidFemalesTotal; }

private:
    TkxStringGrid* MakeGrid(const QString& name, const QStringList& titles);
    TkxStringGrid* MakeGrid(TkxStringGrid* grid, const QStringList& titles);
    void FillGrid();
    void ShowModeGrid();
    void FillAnimalListBox(TListBox* list, const std::function<bool(const TAnimalObj*)>& fits);
    TAnimalObj* FindAnimalKey(const QString& text) const;
    void MoveItems(TListBox* from, bool all, bool add);
    void MarkAdded(TAnimalObj* animal, TGridObj* row);
    void MarkRemoved(TAnimalObj* animal, TGridObj* row);
    TGridObj* CurrentRow() const;
    TSalesDetailsObj* CurrentSaleRow() const;
    TAnimalObj* CurrentSire() const;
    TKeyedAnimalList& ModeAnimals() const;
    bool LaterPageExists() const;
    void SetButtons();
    void PrepareMobLines();
    void FillMatingPairs();
    void SaleDefaults();
    void LayoutLists();
    int FPage = 140;
    bool FAssign = false;
    bool FDialog = false;
    int FWeightDecimals = 0;
    int FUnidFemalesTotal = 0;
    void ClearGridObjects(TkxStringGrid* grid);
    std::vector<TGridObj*> FRows;            // the mob line of each data row of the mode's grid
    std::vector<TSalesDetailsObj*> FSaleRows; // the sale row of each data row (sales modes)
    std::vector<TAnimalObj*> FSires;         // the sire of each data row of the pairs grid
    std::vector<TAnimalObj*> FFemales;
    std::vector<std::pair<int, int>> FWeightTypes; // WeightID and decimal places of each weight type
    std::unique_ptr<TAnimalObj> FUnidentifiedSire;
};
