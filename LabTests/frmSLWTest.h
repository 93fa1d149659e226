#pragma once

// The laboratory test items: per kind of test (soil, leaf, water, nutrient removal, sap, harvest tests,
// salt, virus, bud dissection) the items available and the chosen list that new test records receive,
// in pick order, set up in "Configure Laboratory Test Items". The item rules are plain functions over
// the item tables, each change written at once; the nutrient page is kept in memory and written when
// the form closes.

#include "Shared/Shell/BaseForms.h"

#include <QStringList>
#include <array>
#include <functional>

class TButton;
class TkxStringGrid;
class TPageControl;
class TTabSheet;

// The pages of the set-up form, in their order.
enum TLabTestPage { lpSoil, lpLeaf, lpWater, lpNutrient, lpSap, lpHarvest, lpSalt, lpVirus, lpBud, lpCount };

// The item table of a test-item page (empty for the nutrient page).
QString LabTestItemTable(int page);
// Whether a page shows, by the program's switches and the firm's settings.
bool LabTestPageShown(int page);
// The page the form opens on: the requested page, moved on past each hidden page in turn; lpCount or
// more when no page from the requested one on shows.
int LabTestStartPage(int page, const std::function<bool(int)>& shown);
// Whether the user may change the lists (an administrator, or the configuration right).
bool CanConfigureLabTests();

// The pick number that puts an item at the end of the table's chosen list: the highest plus one, or 1.
int GetNextUserPick(const QString& table);
// Puts the item (by its name; virus items by name and test type) at the end of the chosen list.
void IncludeTestItem(const QString& table, const QString& longName, const QString& virusTestType = QString());
// Takes the item off the chosen list; a leaf or sap item's crop growth-stage guides go with it.
void ExcludeTestItem(const QString& table, const QString& longName);
// Every available item joins the end of the chosen list, in name order (one transaction).
void IncludeAllTestItems(const QString& table);
// Every chosen item leaves the list, with the guides of leaf and sap items (one transaction).
void ExcludeAllTestItems(const QString& table);
// Two chosen items exchange their pick numbers (one transaction).
void SwapTestItemPicks(const QString& table, const QString& first, int firstPick, const QString& second, int secondPick);
// The nutrient page's lists written back: the available nutrients unpicked, the chosen ones numbered
// from 1 in their order (one transaction).
void SaveNutrientPicks(const QStringList& available, const QStringList& chosen);

// What each row of a chosen-items grid carries: the item's name and its pick number as loaded.
class TLabTest : public TObject {
public:
    TLabTest(const QString& longName, int userPick) : LongName(longName), UserPick(userPick) {}
    QString LongName;
    int UserPick = 0;
};

// "Configure Laboratory Test Items": the nine pages of test items.
class TfrmSLWTest : public T_KeyForm {
public:
    explicit TfrmSLWTest(TComponent* owner = nullptr);
    ~TfrmSLWTest() override;
    QString ClassName() const override { return QStringLiteral("TfrmSLWTest"); }

    // The controls of one test-item page.
    struct TItemsPage {
        TTabSheet* Sheet = nullptr;
        QString Table;
        TkxStringGrid* Available = nullptr;
        TkxStringGrid* Chosen = nullptr;
        TButton *Include = nullptr, *IncludeAll = nullptr, *Exclude = nullptr, *ExcludeAll = nullptr;
        TButton *Up = nullptr, *Down = nullptr, *Edit = nullptr, *Add = nullptr;
    };

    TPageControl* PageControl1 = nullptr;
    std::array<TItemsPage, lpCount> Pages;
    TButton* btnTestDepths = nullptr;
    TButton* btnVirusTestTypes = nullptr;
    TkxStringGrid* grdNutrient = nullptr;
    TkxStringGrid* grdSelNutrient = nullptr;
    TButton *btnNutrientInclude = nullptr, *btnNutrientIncludeAll = nullptr, *btnNutrientExclude = nullptr,
            *btnNutrientExcludeAll = nullptr, *btnNutrientUp = nullptr, *btnNutrientDown = nullptr,
            *btnAddNutrient = nullptr, *btnEditNutrient = nullptr;
    TButton* btnClose = nullptr;

    // Opens the page (by its number) and loads it.
    void ActivatePage(int page);
    // Loads a test-item page's grids from its table.
    void LoadPage(int page);

private:
    void BuildItemsPage(int page, const QString& name, const QString& caption, const QString& kind);
    void BuildNutrientPage();
    void PageChanged();
    void FreeLabTests(int page);
    QString CurrentAvailable(int page) const;
    void IncludeClick(int page);
    void ExcludeClick(int page);
    void IncludeAllClick(int page);
    void ExcludeAllClick(int page);
    void MoveClick(int page, bool down);
    void AddClick(int page);
    void EditClick(int page);
    // Runs a change of the page's table and reloads the page; an error is shown and reloads too.
    void Change(int page, const std::function<void()>& change, const QString& context);

    void LoadNutrients();
    void MoveNutrient(TkxStringGrid* from, TkxStringGrid* to, bool all);
    void MoveNutrientRow(bool down);
    void AddNutrientClick();
    void EditNutrientClick();
    void UpdateNutrientButtons();
    void SaveNutrients();

    QStringList FAvailableTypes;
    int FCurrentPage = -1;
    bool FWrite = false;
    bool FNutrientsLoaded = false;
    bool FNutrientsChanged = false;
};

// Opens the set-up on a page (above); a page past the last raises "Test Items page not available!?".
void ShowLabTestItemsSetup(int page);
