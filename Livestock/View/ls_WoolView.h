#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <memory>
#include <vector>

class TButton;
class TEdit;
class TLabel;
class TMenuItem;
class TMultiOutline;
class TNotebook;
class TPanel;
class TPopupMenu;
class TSplitter;
class TkxCellGrid;

// The Wool System view: the shearings by year on the left and, for the chosen shearing, its mobs
// against its lots (Mob Wool), its lots' tests and prices (Test Results) and its income and expenses
// (Wool Summary). Shown only docked in the main window; one view for the program run. Every wool
// dialog works on its current shearing.

// An outline node of a shearing.
struct TShearingObj : TObject {
    int ShearingID = -1;
    QString Name;
    TDateTime StartDate = 0;
};

class Tls_WoolView : public TForm {
public:
    explicit Tls_WoolView(TComponent* owner);
    ~Tls_WoolView() override;
    QString ClassName() const override { return QStringLiteral("Tls_WoolView"); }

    // Shows the outline's selection on the current page (the main window's refresh calls it too).
    void DateListClick(TObject* sender = nullptr);
    // Rebuilds the outline and shows the shearing at the same position.
    void Reload();
    // The current shearing (-1: none).
    int ShearingID() const { return FShearingID; }
    const QString& ShearingName() const { return FShearingName; }
    // Chooses a page: 0 Mob Wool, 1 Test Results, 2 Wool Summary.
    void ShowPage(int page);
    // The Wool Summary page's expense edit of a row (0 to 6) and column (0 total, 1 per kg, 2 third).
    TEdit* CostEdit(int row, int column) const { return FCostEdits[row][column]; }
    // The one-off bale validation of the first opening (asks, unless the user may not change wool records).
    void FixWoolBalesOnce();

    TPanel* ParentPanel = nullptr;
    TMultiOutline* DateList = nullptr;
    TSplitter* Splitter = nullptr;
    TLabel* lbShearing = nullptr;
    TButton* Add = nullptr;
    TButton* Edit = nullptr;
    TButton* Tools = nullptr;
    TButton* btnMobWool = nullptr;
    TButton* btnTests = nullptr;
    TButton* btnSummary = nullptr;
    TButton* CloseUp = nullptr;
    TNotebook* Pages = nullptr;
    TButton* btn1 = nullptr;
    TButton* btn2 = nullptr;
    TButton* btn3 = nullptr;
    TButton* btn4 = nullptr;
    TLabel* lbViewOnly = nullptr;
    TkxCellGrid* MobWoolGrid = nullptr;
    TButton* btnUpdateTests = nullptr;
    TButton* btnLotSummary = nullptr;
    TButton* btnSaleDetails = nullptr;
    TkxCellGrid* TestsGrid = nullptr;
    TButton* btnIncome = nullptr;
    TButton* btnExpenses = nullptr;
    TLabel* lbUnsold = nullptr;
    TNotebook* SumPages = nullptr;
    TLabel* lbNetKg = nullptr;
    TLabel* lbNetHead = nullptr;
    TLabel* lbNetIncome = nullptr;
    TLabel* lbTotalCosts = nullptr;
    TLabel* lbTotalCostsKg = nullptr;
    TLabel* lbTotalCostsPerc = nullptr;
    TButton* btnCostsFromRecords = nullptr;
    TButton* btnSave = nullptr;
    TButton* btnCancel = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem* UpdateMobs1 = nullptr;
    TMenuItem* DeleteShearing1 = nullptr;
    TMenuItem* SuperSummary1 = nullptr;
    TMenuItem* Utilities1 = nullptr;
    TMenuItem* ValidateBales1 = nullptr;
    // The test results grid's menu: one more or one fewer leading column kept in view.
    TPopupMenu* TestsMenu = nullptr;
    TMenuItem* FreezeColumns1 = nullptr;
    TMenuItem* UnFreezeColumns1 = nullptr;

private:
    void BuildSummaryPage(TPanel* page);
    void BuildOutline();
    void ClearMobWoolGrid();
    void FillMobWoolGrid();
    void FillTestsGrid();
    void ShowSummary();
    void LoadCostEdits();
    void CostEdited(int row, int column);
    void UpdateNetTexts();
    void SaveCosts();
    void AddClick(bool editing);
    void ShearingButtonClick();
    void UpdateMobsClick();
    void ValidateBalesClick(bool onceOff);
    void UpdateToolsMenu();
    void EditTestsClick();
    // Freezes one more leading column of the test results (never past the columns) or, with -1, one
    // fewer (never below none).
    void FreezeTestColumns(int delta);
    void WoolFormCleanup();
    // Runs a dialog of the wool book on the current shearing and shows the shearing again.
    void RunWoolDialog(void (*dialog)());

    bool FLoading = false;
    bool FCostGuard = false;
    bool FCostsDirty = false;
    int FShearingID = -1;
    QString FShearingName;
    TDateTime FStartDate = 0;
    std::vector<std::unique_ptr<TShearingObj>> FNodes;
    std::vector<int> FTestLots; // the lot of each row of the tests grid
    int FFrozenTestCols = 0;
    TEdit* FCostEdits[7][3] = {};
    TLabel* FIncome[15] = {};
    double FKg = 0, FTally = 0, FBales = 0, FLots = 0, FGross = 0;
};

// The view of the run (nullptr before the first opening).
Tls_WoolView* WoolView();
// "Wool Records...": the view docked in the main window, on its Mob Wool page.
void ShowWoolSystem();
// Shows the view's shearing again when it is docked and visible.
void RefreshWoolSystemView();
