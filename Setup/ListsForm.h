#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <array>
#include <functional>

class TBitBtn;
class TButton;
class TCheckBox;
class TDBCheckBox;
class TDBEdit;
class TDBNavigator;
class TDataSet;
class TDataSource;
class TLabel;
class TListBox;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TTabSheet;
class TkxQuery;
class TwwDBComboBox;
class TwwDBGrid;

// What the user may do in the Consumables List, worked out once when it opens.
struct TConsumablesRights {
    // Add, edit and delete items, and change their details.
    bool MayEditLists = false;
    // Nothing but looking: the cropping rights are read-only (for one firm: the lack of the right above).
    bool ReadOnly = false;
    // Change the veterinary treatments and feeds.
    bool MayEditLivestock = false;
    // The user writes livestock records.
    bool LivestockWrite = false;
};
TConsumablesRights ConsumablesListRights();

// The text of a chemical's default rate: the rate with the application unit per area unit (rate type
// 0), or the rate in units per 100 of the volume unit (rate type 1).
QString ChemDefaultRateText(double rate, int rateType, const QString& applicationUnit);

// The SQL of a page's items: every item of the type, or the current ones only.
QString ConsumablesPageSQL(bool currentOnly);
// The SQL of the fertiliser page: solid and liquid fertilisers, the current ones only when asked, and
// the "once off" special blends only when asked.
QString FertilisersPageSQL(bool currentOnly, bool showOnceOffBlends);

// The Consumables List: one page per kind of consumable with the items by name on the left and the
// chosen item's details on the right; cheap details are edited in place and saved with the page's
// navigator, adding, the full edit and deleting go through the kind's dialog.
class TListsForm : public T_KeyForm {
public:
    // Pages of the page control, in their order.
    enum TPage { pgChemicals = 0, pgChemMixes = 1, pgFertilisers = 2, pgFertMixes = 3, pgSundries = 4, pgVet = 5, pgFeeds = 6 };
    // The kinds with a page of items, in page order.
    enum TKind { kChem = 0, kFert, kSund, kVet, kFeed, KindCount };

    // The controls every page of items has.
    struct TKindPage {
        TTabSheet* Sheet = nullptr;
        TkxQuery* Query = nullptr;
        TDataSource* Source = nullptr;
        TListBox* List = nullptr;
        TPanel* Detail = nullptr;
        TLabel* ViewOnly = nullptr;
        TDBNavigator* Nav = nullptr;
        TButton* Add = nullptr;
        TBitBtn* Notes = nullptr;
        TButton* Browse = nullptr;
        TButton* Tools = nullptr;
        TPopupMenu* ToolsMenu = nullptr;
        TMenuItem* Edit = nullptr;
        TMenuItem* Delete = nullptr;
        TMenuItem* Backdate = nullptr;
        TMenuItem* Inventory = nullptr;
        TCheckBox* Hide = nullptr;
        TDBCheckBox* InUse = nullptr;
        TLabel* PurchasedIn = nullptr;
        TLabel* AppliedIn = nullptr;
        // Controls edited in place: enabled in the normal state for a user who may change the kind.
        QList<QWidget*> Inputs;
        // Controls that follow the normal state alone.
        QList<QWidget*> StateInputs;
        QList<QWidget*> Labels;
    };

    TListsForm(TComponent* owner, int startPage, int startItem, int options, const TConsumablesRights& rights);
    ~TListsForm() override;
    QString ClassName() const override { return QStringLiteral("TListsForm"); }

    TPageControl* pcLists = nullptr;
    std::array<TTabSheet*, 7> Sheets{};
    std::array<TKindPage, KindCount> Pages;
    TButton* btClose = nullptr;

    // Chemical page.
    TkxQuery* qryActives = nullptr;
    TDataSource* dsActives = nullptr;
    TwwDBGrid* grdActives = nullptr;
    TwwDBComboBox* cbActive = nullptr;
    TwwDBComboBox* cbActiveUnit = nullptr;
    TwwDBComboBox* cbActivePerUnit = nullptr;
    TButton* btAddActive = nullptr;
    TButton* btDeleteActive = nullptr;
    TButton* btViewActive = nullptr;
    TLabel* lbChemType = nullptr;
    TwwDBComboBox* cbChemRateType = nullptr;
    TDBEdit* edChemDefaultRate = nullptr;
    TLabel* lbChemDefaultRateText = nullptr;
    TwwDBComboBox* cbChemPack = nullptr;
    TPanel* paREI = nullptr;
    TPanel* paRestrictions = nullptr;
    TDBCheckBox* cbIsContaminant = nullptr;
    TLabel* lbCACode = nullptr;
    TButton* btPerCrop = nullptr;
    TButton* btLookupGreenbook = nullptr;
    TMenuItem* miChemDatabase = nullptr;
    TMenuItem* miUpdateActives = nullptr;
    TMenuItem* miGreenBook = nullptr;

    // Fertiliser page.
    TkxQuery* tblFertNutrList = nullptr;
    TDataSource* dsFertNutrList = nullptr;
    TwwDBGrid* grdNutrients = nullptr;
    TwwDBComboBox* cbNutrient = nullptr;
    TButton* btPickNutrients = nullptr;
    TCheckBox* cbLiquid = nullptr;
    TMenuItem* miShowOnceOff = nullptr;

    // Veterinary page.
    TwwDBComboBox* cbVetPack = nullptr;
    TLabel* lbActivity = nullptr;

    // The kind of the active page (-1 on a page without items).
    int ActiveKind() const;
    int PageOfKind(int kind) const;
    // Fills every page and shows the start page with its item.
    void Prepare();
    // Refills the kind's list and selects the item of that ConID (else the first).
    void FillList(int kind, int selectID = -1);
    // Shows the item chosen in the list of the kind.
    void ShowSelected(int kind);
    // Posts the pending edits of every page; false when one failed.
    bool PostAll();
    // Closes every dataset of the form.
    void CloseAll();

    // The add, edit and delete of the kind, as its buttons and menu entries run them.
    void AddItem(int kind);
    void EditItem(int kind);
    void DeleteItem(int kind);

    // Set when a chemical, fertiliser or sundry was deleted, and when a livestock item was.
    bool CropItemDeleted = false;
    bool LivestockItemDeleted = false;

protected:
    // Enter moves the focus to the next control (a memo keeps it for its line break).
    void FormKeyPress(QChar& key) override;

private:
    void BuildPage(int kind);
    void BuildChemicalDetail(TKindPage& p);
    void BuildFertiliserDetail(TKindPage& p);
    void BuildSundryDetail(TKindPage& p);
    void BuildVetDetail(TKindPage& p);
    void BuildFeedDetail(TKindPage& p);
    void AttachQueryEvents(int kind);
    void RefreshMasterLookups();
    void SetPageState(int kind);
    void UpdateViewOnly();
    bool MayChange(int kind) const;
    void InfoMessage(int kind, const QString& message);
    void HideClick(int kind);
    void NotesClick(int kind);
    void BrowseClick(int kind);
    void ToolsClick(int kind);
    void BackdateClick(int kind);
    void InventoryClick();
    void ShowOnceOffClick();
    void LiquidClick();
    void PerCropClick();
    void PickNutrientsClick();
    void ChemDatabaseClick(bool withActive);
    void UpdateActivesClick();
    void AddActiveClick();
    void DeleteActiveClick();
    void ActivesNewRecord();
    void ActivesBeforePost();
    void ActivesAfterPost();
    void NutrientsBeforeInsert();
    void AfterItemPost(int kind);
    void ShowDefaultRateText();
    int SelectedID(int kind) const;
    bool SelectByName(int kind, const QString& name);

    int FStartPage;
    int FStartItem;
    int FOptions;
    TConsumablesRights FRights;
    bool FInitialising = false;
    bool FAddingOrEditing = false;
    bool FLiquidGuard = false;
    bool FShowOnceOff = false;
};

// Replaces the chemical's actives with those the chemical database gives the product; false (and
// nothing changed) without a chemical, a product, or actives of the product.
bool ReplaceActivesFromProduct(int ConID, const QString& chemType, const QString& product);

// The routine that rebuilds the paddock diary flags after chemicals, fertilisers or sundries were
// deleted (the diary's own; kept here so that a caller may watch it).
extern std::function<void(int clientID, int options, TDateTime date)> RebuildPaddockDiaryFlags;
// The routine that rebuilds the livestock diary index after veterinary treatments or feeds were
// deleted.
extern std::function<void()> RebuildLivestockDiaryIndex;

// Shows the Consumables List on the page (0 to 6) with the item (a ConID, or -1) and the option bits
// (1 inventory entries usable, 2 back-date entries shown, 4 opened from within another dialog); true
// when closed with "&Close" (or Esc), false when closed by the window's close box.
bool ShowConsumablesList(int page, int item, int options);
