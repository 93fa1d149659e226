/*
 * Declares the form that looks after contacts and storage locations, with separate controls,
 * handlers and state for its two pages. Other code opens it through the two free functions at the
 * end, or uses the few public methods that reload a page, preset the filter or ask about rights.
 * The handlers and state flags are private, so only the form's own methods can connect or change
 * them.
 */
#pragma once

#include "Shared/Shell/BaseForms.h"

// Forward declarations are enough here because the form holds its controls and datasets only as
// pointers. A source file that calls into one of them must include the header that defines it.
class TButton;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TDataSource;
class TEdit;
class TLabel;
class TListBox;
class TPageControl;
class TPanel;
class TTabSheet;
class TTimer;
class TkxQuery;
class TkxTable;

// The Contacts form: the contacts page (vendors, customers, staff, contractors ...) and the page of
// storage locations and harvest destinations; each entry shows one page alone.
class TfmInvLists : public T_KeyForm {
public:
    // Every pointer member below starts as null through its initialiser, so a method that can run
    // while the form is still being built must not assume that a control exists.
    explicit TfmInvLists(TComponent* owner);

    // --- contacts page
    TPageControl* pcMain = nullptr;
    TTabSheet* tsContacts = nullptr;
    TTabSheet* tsStorage = nullptr;
    TkxQuery* Contacts = nullptr;
    TDataSource* dsContacts = nullptr;
    TkxQuery* LinkedContacts = nullptr;
    TDataSource* dsLinkedContacts = nullptr;
    TDBNavigator* navContacts = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnNotes = nullptr;
    TButton* btnSearch = nullptr;
    TComboBox* cbFilter = nullptr;
    TComboBox* cbSort = nullptr;
    TEdit* edSearch = nullptr;
    TButton* btnClear = nullptr;
    TTimer* tmrSearch = nullptr;
    TPageControl* pcContactView = nullptr;
    TTabSheet* tsForm = nullptr;
    TTabSheet* tsList = nullptr;
    TDBEdit* edSupplierNumber = nullptr;
    TDBEdit* edSupplier = nullptr;
    TDBEdit* edFirstName = nullptr;
    TDBEdit* edSurname = nullptr;
    TDBEdit* edAccountNumber = nullptr;
    TCheckListBox* clbContactTypes = nullptr;
    TCheckBox* cbIsCurrent = nullptr;
    TLabel* lblPIC = nullptr;
    TDBEdit* edPIC = nullptr;
    TLabel* lblHarvestDest = nullptr;
    TDBCheckBox* cbxHarvestDest = nullptr;
    TPageControl* pcDetails = nullptr;
    TTabSheet* tsAddress = nullptr;
    TTabSheet* tsContactDetails = nullptr;
    TTabSheet* tsStaff = nullptr;
    TTabSheet* tsAlternates = nullptr;
    TLabel* lblABN = nullptr;
    TDBEdit* edABN = nullptr;
    TButton* btnBackdate = nullptr;
    TLabel* lblSalaryStaff = nullptr;
    TDBCheckBox* cbxSalaryStaff = nullptr;
    TDBGrid* gdAlternates = nullptr;
    TButton* btnSelectAlternates = nullptr;
    TDBGrid* gdContacts = nullptr;

    // --- storage page
    TkxTable* HarvDests = nullptr;
    TDataSource* dsHarvDests = nullptr;
    TListBox* lbLocations = nullptr;
    TPanel* pnlExplain = nullptr;
    TLabel* lblDestination = nullptr;
    TDBEdit* edDestination = nullptr;
    // A plain check box, unlike the similarly named cbxHarvestDest on the contacts page, which is
    // a TDBCheckBox. Take care not to mix the two up.
    TCheckBox* cbHarvestDest = nullptr;
    TCheckBox* cbOnFarm = nullptr;
    TButton* btnAddLoc = nullptr;
    TButton* btnDeleteLoc = nullptr;
    TDBNavigator* navLocations = nullptr;

    // Answers false until one of the form's own methods sets FMayManage, which starts false and
    // has no public setter.
    bool MayManageContacts() const { return FMayManage; }

    // Contacts page.
    void ReloadContacts(bool afterScroll);
    void ContactsAfterScroll();
    void PresetFilter(int kind);
    // Storage page.
    void RefillLocations();

private:
    void BuildContactsPage();
    void BuildStoragePage();
    // Const, so composing the query text cannot alter the form's own fields; state it depends on
    // has to be set before the call.
    QString ContactsSQL() const;
    void ContactTypesClickCheck();
    void ShowStaffTab();
    void ContactsBeforePost();
    void ContactsAfterPost();
    void ContactsNewRecord();
    void ContactsDataChange();
    void btnAddClick();
    void btnDeleteClick();
    void btnNotesClick();
    void btnSearchClick();
    void FilterOrSortChange();
    void SearchTimer();
    void SelectAlternatesClick();
    void BackdateClick();
    void LocationSelect();
    void LocationsAfterScroll();
    void LocationsBeforePost();
    void LocationsNewRecord();
    void HarvestDestClick();
    void OnFarmClick();
    void EditOrAppendLocation();
    void btnAddLocClick();
    void btnDeleteLocClick();

    // The two pages keep separate last IDs, both starting at -1, so tracking one page's record
    // does not overwrite the other's.
    int FLastID = -1;
    int FLastLocID = -1;
    // A plain bool and not a counter: if guarded sections are nested, the inner one clears the
    // guard for the outer one too.
    bool FGuard = false;
    bool FSearchActive = false;
    bool FMayManage = false;
    // The only flag here that starts true.
    bool FInventory = true;
};

// Opens the contacts page with a preset kind filter (1 vendor ... 7 carrier, else none).
void ShowContacts(int presetKind, bool hideBackDating);
// Opens the page of storage locations and harvest destinations.
void ShowStorageLocations();
