#pragma once

#include "Shared/Common/ChemDBLink.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <array>

class TButton;
class TCheckBox;
class TComboBox;
class TDBCheckBox;
class TDBGrid;
class TDBMemo;
class TDBText;
class TDataSet;
class TDataSource;
class TEdit;
class TLabel;
class TListBox;
class TMemo;
class TMenuItem;
class TNotebook;
class TPageControl;
class TPanel;
class TPopupMenu;
class TSplitter;
class TTabSheet;
class TkxGlobalForm;
class TkxPanel;

// The version panel of the database browsed: its text and hint.
struct TChemDBVersionText {
    QString Text, Hint;
};
// The panel for a source's name, whether a version row was found and its date, on the day now:
// "<name> Version : 21st. May 2007" with the source's advice as hint, or "<Not Available>".
TChemDBVersionText ChemDBVersionText(const QString& companyName, bool found, TDateTime versionDate, TDateTime now);
// The filter sets as the menus keep them: every chemical type at once (or none) is Any, both
// industries at once are Any.
TChemDBChemTypes NormalisedChemTypes(TChemDBChemTypes types);
TChemDBIndustryTypes NormalisedIndustryTypes(TChemDBIndustryTypes types);
// The text an item's name shows as in a caption ("&" kept as itself).
QString CaptionText(const QString& name);
// The registry's page of a product's registration code.
QString ChemDBRegistryAddress(const QString& nraCode);
// What the browser says while its database holds no product: that it holds none, and where its
// products come from.
QString ChemDBEmptyNotice();

// The chemical product browser: products with their brands, label details and registered uses,
// chemical groups, active constituents with their residue limits, and targets with the products
// registered against them; each page a searchable list on the left and the chosen item's details.
class TChemDBMainForm : public TForm {
public:
    explicit TChemDBMainForm(TChemDBOperatingModes modes);
    ~TChemDBMainForm() override;
    QString ClassName() const override { return QStringLiteral("TChemDBMainForm"); }

    // Pages of the page control.
    enum { pgProducts = 0, pgGroups = 1, pgActives = 2, pgTargets = 3 };
    struct TBrowsePage {
        TTabSheet* Sheet = nullptr;
        TPanel* ListPanel = nullptr;
        TEdit* Search = nullptr;
        TListBox* List = nullptr;
        TSplitter* Splitter = nullptr;
        TPanel* Title = nullptr;
        QString KeyField;
    };

    TChemDBReturnCode ReturnCode() const { return FReturnCode; }

    void RefreshData();
    void FillStaticCombos();
    void ResetSQLs(TDataSet* dataSet = nullptr);
    void pcChange();
    void lbSelect();
    void SwitchToPage(TTabSheet* sheet, const QString& item);
    void SetNavButtons();
    void btnProductsPriorClick(TButton* sender);
    void LocateMRLForActive(const QString& active);
    void CountryChange();
    void InitFilterMenu();
    void SetFilterByMenu(TMenuItem* item);
    void RePopulateCompanyCode();
    void SetCompanySpecificMenuOptions(bool includeDatabaseFilter);
    void SetMenus();
    void SwitchChemDBMainFormLayoutForCompany();
    void ClearAndDisableMainFormDisplay();
    void EnableMainFormDisplay();
    void ShowRegistryPage();
    void ShowContact();

    // Controls, by their component names.
    TPanel* pnlTitleBar = nullptr;
    TButton* btnSelect = nullptr;
    TButton* btnSelectProperties = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnReports = nullptr;
    TButton* btnTools = nullptr;
    TButton* btnView = nullptr;
    TButton* btnHelp = nullptr;
    TPanel* pnlStatus = nullptr;
    TPanel* pnlVersion = nullptr;
    // Shown while the database holds no product: it says so and where the products come from.
    TPanel* pnlNoProducts = nullptr;
    TLabel* lblNoProducts = nullptr;
    TPageControl* pc = nullptr;
    std::array<TBrowsePage, 4> Pages;

    // Products.
    TPanel* pnlBrands = nullptr;
    TButton* btnProductsPrior = nullptr;
    TButton* btnProductsNext = nullptr;
    TButton* btnGeneral = nullptr;
    TButton* btnRegisteredUses = nullptr;
    TButton* btnWebBrowser = nullptr;
    TButton* btnRegistry = nullptr;
    TButton* btnContact = nullptr;
    TNotebook* nbProducts = nullptr;
    TDBText* dbtCompany = nullptr;
    TDBText* dbtNRACode = nullptr;
    TDBText* dbtBrand = nullptr;
    TDBText* dbtChemType = nullptr;
    TDBText* dbtChemGroup1 = nullptr;
    TDBText* dbtChemGroup2 = nullptr;
    TDBText* dbtLevel = nullptr;
    TDBText* dbtUnits = nullptr;
    TDBText* dbtSchedule = nullptr;
    TLabel* lblHazard = nullptr;
    TLabel* lblSchedule = nullptr;
    TLabel* lblChemType = nullptr;
    TLabel* lblWHP = nullptr;
    TLabel* lblWHPWine = nullptr;
    TLabel* lblWHPTable = nullptr;
    TDBText* dbtWHPWine = nullptr;
    TDBText* dbtWHPTable = nullptr;
    TDBGrid* grdProductActives = nullptr;
    TLabel* lblAdvantages = nullptr;
    TDBMemo* dbmAdvantages = nullptr;
    TDBMemo* dbmRestraints = nullptr;
    TDBMemo* dbmSafety = nullptr;
    TDBGrid* grdRegistrations = nullptr;
    TDBMemo* dbmRegAppNote = nullptr;
    std::array<TLabel*, 2> lblRegRates{};
    std::array<TDBText*, 5> dbtRegRates{};

    // Groups.
    TDBText* dbtGroupMode = nullptr;
    TDBMemo* dbmGroupInfo = nullptr;
    TDBGrid* grdGroupActives = nullptr;

    // Actives.
    TDBMemo* dbmPrecaution = nullptr;
    TDBMemo* dbmActiveInfo = nullptr;
    TDBText* dbtActiveGroup = nullptr;
    TDBText* dbtAction = nullptr;
    TLabel* lblLD50 = nullptr;
    TDBText* dbtLD50 = nullptr;
    TDBCheckBox* cbToxicToBees = nullptr;
    TDBGrid* grdActiveProducts = nullptr;
    TLabel* lblCountry = nullptr;
    TComboBox* cbCountry = nullptr;
    TDBMemo* dbmCountryNote = nullptr;
    TLabel* lblMRL = nullptr;
    TDBText* dbtMRL = nullptr;
    TMemo* memMRLNotes = nullptr;
    TButton* btnHosts = nullptr;

    // Targets.
    TDBGrid* grdTargetProducts = nullptr;
    TDBMemo* dbmTargetAppNote = nullptr;
    std::array<TLabel*, 2> lblTargetRates{};
    std::array<TDBText*, 5> dbtTargetRates{};
    TComboBox* cbSecondaryTarget = nullptr;
    TComboBox* cbState = nullptr;

    // Menus.
    TPopupMenu* pmReports = nullptr;
    TPopupMenu* pmTools = nullptr;
    TPopupMenu* pmView = nullptr;
    TMenuItem* miNRAWebsite = nullptr;
    TMenuItem* miContactDetails = nullptr;
    TMenuItem* miCheckForUpdates = nullptr;
    TMenuItem* miImportInfoPest = nullptr;
    TMenuItem* miScreenSettings = nullptr;
    TMenuItem* miUtilities = nullptr;
    TMenuItem* miCompact = nullptr;
    TMenuItem* miFilterDatabase = nullptr;
    TMenuItem* miFilterIndustry = nullptr;
    TMenuItem* miFilterChemType = nullptr;
    TkxGlobalForm* kxGlobalForm1 = nullptr;

private:
    void BuildTitleBar();
    void BuildProductsPage();
    void BuildGroupsPage();
    void BuildActivesPage();
    void BuildTargetsPage();
    void BuildMenus();
    void BuildPage(int page, const QString& name, const QString& caption, const QString& key);
    void LayoutTitleButtons();
    void FirstActivation();
    void SearchKeyUp(int page, Word key);
    void ListKeyDown(Word key);
    void ListKeyUp(Word key);
    void SelectListItem(TListBox* list, int index);
    void ShowRates(bool shown);
    void StyleHazard(const QString& schedule, const QString& notes);
    void UpdateVersionPanel();
    void ShowEmptyNotice();
    // The notice's panel as high as its text wrapped at the window's width.
    void FitEmptyNotice();
    void ShowProductsSubPage(int page);
    void LinkToPage(TDataSet* dataSet, const char* field, int page);
    TDataSet* CurrentDataSet() const;
    TBrowsePage* CurrentPage();
    void RunMaintenance(const QString& routine, bool askCode, bool closeFirst, int importType = 2);
    // The update of the source's data from the maker's web site: the version file read, the newer data
    // offered, downloaded, checked and loaded.
    void CheckforUpdate(TChemDBCompanyCode code, bool silent);
    void ShowUpdateStatus(const QString& text);
    QString DownloadUpdateFile(double fileSize);
    void DoClose(TChemDBReturnCode code);

    TChemDBOperatingModes FModes;
    TListBox* FCurrentList = nullptr;
    TEdit* FCurrentSearchEdit = nullptr;
    QString FKeyField;
    QString FListSQL;
    TPanel* FTitlePanel = nullptr;
    TPanel* FNavPanel = nullptr;
    int FBrandCount = 1;
    int FBrandPosition = 1;
    bool FSearching = false;
    bool FKeyNavigating = false;
    bool FActivated = false;
    bool FFilling = false;
    bool FUtilitiesShown = false;
    TChemDBReturnCode FReturnCode = cdrtCanceled;
    QString FMRLActive;
    TPanel* pnlStat = nullptr;
    double FUpdateFileSize = 0;
    QString FInstallCompanyName;
};

// The browser entry: opens the browser modally with the modes, caption, filters, target and the
// product, active and registration code to open on, and answers what the user left it with.
TChemDBReturnCode ShowChemDBBrowser(TChemDBOperatingModes modes, const QString& caption, TChemDBCompanyCodes companyCodes,
                                    TChemDBIndustryTypes industryTypes, TChemDBChemTypes chemTypes, TChemDBTargetType targetType,
                                    const QString& productName, const QString& activeName, const QString& nraCode);
// The browser while it is open.
TChemDBMainForm* gChemDBMainForm();
