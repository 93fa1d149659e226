#include "Shared/Shell/ProgramSettings.h"

#include "Shared/CropAreas/ActivityFilter.h"
#include "Shared/CropAreas/Seasons.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/VIDFormat.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/BatchNoTracking.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Common/URI.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <QToolBar>
#include <QTranslator>

namespace {

constexpr int SelectAllTag = 100;
constexpr int OffInCropDiary = 1;
constexpr int OffInVitOnly = 2;

const QStringList& SchemeNames()
{
    static const QStringList names{
        QStringLiteral("Default"), QStringLiteral("Beaches"), QStringLiteral("Blue Yonder"), QStringLiteral("Forrest"),
        QStringLiteral("Harvest"), QStringLiteral("Sunset"),  QStringLiteral("Zavozovaz"),   QStringLiteral("Summer"),
        QStringLiteral("Autumn"),  QStringLiteral("Winter"),  QStringLiteral("Spring")};
    return names;
}

// The settings the dialog reads and writes at the start screen, language and toolbar level.
int& StartScreen()
{
    static int screen = 0;
    return screen;
}

QString& TranslationFolder()
{
    static QString folder;
    return folder;
}

const QString LanguageKey = QStringLiteral("\\Software\\Brindell\\TAV\\Languages");

TConfigLocation Loc(int location)
{
    return TConfigLocation(location);
}

// The in-memory value of each feature option, as the options pass settled it.
bool TProgramOptions::*RunningMember(const QString& domain)
{
    static const QHash<QString, bool TProgramOptions::*> members{
        {"FERTILISERS", &TProgramOptions::Fertilisers},
        {"CHEMICALS", &TProgramOptions::Chemicals},
        {"CHEMICALSBANDC", &TProgramOptions::ChemicalsBAndC},
        {"CHEMICALSTARGETSREQUIREDFORACTUALS", &TProgramOptions::ChemicalsTargetsRequiredForActuals},
        {"CHEMICALSGROWTHSTAGEREQUIREDFORACTUALS", &TProgramOptions::ChemicalsGrowthStageRequiredForActuals},
        {"ENFORCECHEMICALQACHECKINGFORACTUALS", &TProgramOptions::EnforceChemicalQACheckingForActuals},
        {"IRRIGATION", &TProgramOptions::Irrigation},
        {"WATERSOURCES", &TProgramOptions::WaterSources},
        {"STAFF", &TProgramOptions::Staff},
        {"MANUAL", &TProgramOptions::Manual},
        {"MACHINERY", &TProgramOptions::Machinery},
        {"MACHMAINTENACEANDSCHEDULING", &TProgramOptions::MachMaintenaceAndScheduling},
        {"SUNDRIES", &TProgramOptions::Sundries},
        {"INVENTORY", &TProgramOptions::Inventory},
        {"RETAINPLANS", &TProgramOptions::RetainPlans},
        {"GPD", &TProgramOptions::GPD},
        {"PASTURE", &TProgramOptions::Pasture},
        {"SOILTESTS", &TProgramOptions::SoilTests},
        {"LEAFTESTS", &TProgramOptions::LeafTests},
        {"WATERTESTS", &TProgramOptions::WaterTests},
        {"SOILLEAFZONE", &TProgramOptions::SoilLeafZone},
        {"INDICATORPADDOCKS", &TProgramOptions::IndicatorPaddocks},
        {"REPORTLOGO", &TProgramOptions::ReportLogo},
        {"WEATHER", &TProgramOptions::Weather},
        {"SHOWPDKREXCOSTS", &TProgramOptions::ShowPdkRexCosts},
        {"CROPS", &TProgramOptions::Crops},
        {"PERENNIAL", &TProgramOptions::Perennial},
        {"SAP", &TProgramOptions::Sap},
        {"NUTRIENTREMOVAL", &TProgramOptions::NutrientRemoval},
        {"STRAW", &TProgramOptions::Straw},
        {"HAY", &TProgramOptions::Hay},
        {"FODDER", &TProgramOptions::Fodder},
        {"CMON", &TProgramOptions::Cmon},
        {"PESTS", &TProgramOptions::Pests},
        {"PESTSGROWTHSTAGES", &TProgramOptions::PestsGrowthStages},
        {"PDKZONES", &TProgramOptions::PdkZones},
        {"HARVINV", &TProgramOptions::HarvInv},
        {"WUE", &TProgramOptions::WUE},
        {"WEEDS", &TProgramOptions::Weeds},
        {"SOILMOISTURE", &TProgramOptions::SoilMoisture},
        {"ROWSELECTION", &TProgramOptions::RowSelection},
        {"SHOWINLUPERKM", &TProgramOptions::ShowinLUPerKm},
        {"SHOWINHAPERDSE", &TProgramOptions::ShowinHaPerDSE},
        {"LSAUTOUPDATELU", &TProgramOptions::LsAutoUpdateLU},
        {"WOOLSYSTEM", &TProgramOptions::WoolSystem},
        {"LSAGISTAWAY", &TProgramOptions::LSAgistAway},
        {"LSAGISTIN", &TProgramOptions::LSAgistIn},
        {"LSTRANSFERS", &TProgramOptions::LSTransfers},
        {"LSTRANSFERSIN", &TProgramOptions::LSTransfersIn},
        {"LSHARVEST", &TProgramOptions::LSHarvest},
        {"LSBREEDING", &TProgramOptions::LSBreeding},
        {"LSBW", &TProgramOptions::LSBW},
        {"LSESTDEATHS", &TProgramOptions::LSEstDeaths},
        {"DEATHCAUSES", &TProgramOptions::DeathCauses},
        {"TALLYCORRECTION", &TProgramOptions::TallyCorrection},
        {"LSMULTISELECTALTERNUM", &TProgramOptions::LSMultiSelectAlterNum},
    };
    return members.value(domain.toUpper(), nullptr);
}

// The value an option has while the program runs: the options pass's in-memory value (the cattle
// station is a firm switch).
bool RunningOption(const TMoreGeneralSettingsForm::TOptionBox& o)
{
    if (o.Domain == QStringLiteral("CattleStation"))
        return ProgramFlags.CattleStation;
    if (bool TProgramOptions::*member = RunningMember(o.Domain))
        return ProgramOptions.*member;
    return GetConfigBoolean(Loc(o.LoadLocation), o.Domain, o.Default);
}

QString OneDecimal(double value)
{
    return FormatFloat(QStringLiteral("0.0"), value);
}

// A number written with "." whatever the locale; text that is not a number gives 0.
double SQLNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok)
        return v;
    return StrToFloatDef(text.trimmed(), 0);
}

int MonthOf(TComboBox* box)
{
    const int i = box->ItemIndex();
    return i < 0 ? 0 : i + 1;
}

TCheckBox* AddBox(QWidget* parent, const QString& name, const QString& caption, int& y, int x = 10, int width = 440)
{
    auto* box = new TCheckBox(parent, name, caption);
    box->SetBounds(x, y, width, 17);
    y += 20;
    return box;
}

TLabel* AddLabel(QWidget* parent, const QString& name, const QString& caption, int& y, int height = 17)
{
    auto* label = new TLabel(parent, name, caption);
    label->SetBounds(10, y, 440, height);
    label->SetWordWrap(height > 17);
    y += height + 3;
    return label;
}

TEdit* AddEdit(QWidget* parent, const QString& name, int x, int y, int width, int maxLength = 0)
{
    auto* edit = new TEdit(parent, name);
    edit->SetBounds(x, y, width, 21);
    if (maxLength > 0)
        edit->SetMaxLength(maxLength);
    return edit;
}

QString MonthName(int month, bool longName)
{
    return QLocale().monthName(month, longName ? QLocale::LongFormat : QLocale::ShortFormat);
}

// The panel filling a settings page, holding the page's controls.
TPanel* AddPagePanel(TTabSheet* page, const QString& name)
{
    auto* panel = new TPanel(page, name);
    panel->SetAlign(alClient);
    return panel;
}

// The "Select All" and "Select None" buttons side by side at y: each ticks or clears the page's feature boxes.
void AddSelectAllNone(QWidget* parent, const QString& allName, const QString& noneName, int y, TButton*& all,
                      TButton*& none, const std::function<void(bool)>& select)
{
    all = new TButton(parent, allName, QStringLiteral("Select All"));
    all->SetBounds(10, y, 90, 25);
    none = new TButton(parent, noneName, QStringLiteral("Select None"));
    none->SetBounds(110, y, 90, 25);
    all->OnClick = [select](TObject*) { select(true); };
    none->OnClick = [select](TObject*) { select(false); };
}

// The panel of a settings page taller than the dialog: it scrolls within the page.
TPanel* AddScrollingPagePanel(TTabSheet* page, const QString& scrollName, const QString& name, int height)
{
    auto* scroll = new TScrollBox(page, scrollName);
    scroll->SetAlign(alClient);
    auto* panel = new TPanel(scroll, name);
    panel->SetBounds(0, 0, 480, height);
    return panel;
}

} // namespace

int DefaultStartScreen()
{
    return StartScreen();
}

void SetDefaultStartScreen(int screen)
{
    StartScreen() = screen;
}

void SetTranslationFolder(const QString& folder)
{
    TranslationFolder() = folder;
}

QStringList InstalledLanguageCodes()
{
    QString folder = TranslationFolder();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    QStringList codes;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("TAV_*.qm")}, QDir::Files, QDir::Name)) {
        const QString code = file.completeBaseName().mid(4).toUpper();
        if (!code.isEmpty() && code != QStringLiteral("EN"))
            codes << code;
    }
    return codes;
}

QString CurrentLanguageCode()
{
    QString code;
    const QString valueName = GetAppPath() + QStringLiteral("TAV.exe");
    RegistryReadString(HKEY_CURRENT_USER, LanguageKey, valueName, code, QString());
    if (code.isEmpty())
        RegistryReadString(HKEY_LOCAL_MACHINE, LanguageKey, valueName, code, QString());
    return code.isEmpty() ? QStringLiteral("EN") : code.toUpper();
}

void SetCurrentLanguageCode(const QString& code)
{
    RegistryWriteString(HKEY_CURRENT_USER, LanguageKey, GetAppPath() + QStringLiteral("TAV.exe"), code);
}

void InstallInterfaceTranslation()
{
    const QString code = CurrentLanguageCode();
    SetInterfaceLanguageCode(code);
    if (code == QStringLiteral("EN") || !qApp)
        return;
    QString folder = TranslationFolder();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("TAV_") + code.toLower(), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The locale name of a language code ("ES" Spanish), as the language list shows it.
static QString LanguageName(const QString& code)
{
    if (code == QStringLiteral("EN"))
        return QLocale::languageToString(QLocale::English);
    if (code == QStringLiteral("PTB"))
        return QLocale::languageToString(QLocale::Portuguese) + QStringLiteral(" (Brazil)");
    const QLocale locale(code.toLower());
    return locale.language() == QLocale::C ? code : QLocale::languageToString(locale.language());
}

// --- the form --------------------------------------------------------------------------------------

TMoreGeneralSettingsForm::TMoreGeneralSettingsForm(TComponent* owner)
    : TForm(owner, QStringLiteral("MoreGeneralSettingsForm"))
{
    SetCaption(QStringLiteral("Program Settings"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetHelpContext(15650);
    SetClientWidth(520);
    SetClientHeight(600);

    auto* buttons = new TPanel(this, QStringLiteral("paButtons"));
    buttons->SetAlign(alBottom);
    buttons->SetHeight(36);
    buttons->SetBevelOuter(bvNone);
    OKBtn = new TButton(buttons, QStringLiteral("OKBtn"), QStringLiteral("OK"));
    OKBtn->SetBounds(340, 6, 80, 25);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    CancelBtn = new TButton(buttons, QStringLiteral("CancelBtn"), QStringLiteral("Cancel"));
    CancelBtn->SetBounds(430, 6, 80, 25);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);
    HelpBtn = new TButton(buttons, QStringLiteral("HelpBtn"), QStringLiteral("Help"));
    HelpBtn->hide();

    PageControl = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl->SetAlign(alClient);
    PageControl->SetMultiLine(true); // up to eight tabs: in rows
    BuildSettings1();
    BuildSettings2();
    BuildCropping();
    BuildLivestock();
    BuildIndividualAnimals();
    BuildPasture();
    BuildUserSettings();
    BuildInventory();

    OKBtn->OnClick = [this](TObject*) {
        if (!CheckRequiredTexts())
            SetModalResult(mrNone);
    };
    OnActivate = [this](TObject*) {
        for (TEdit* e : {ProdUnit, eFarm, ProdUnitPlural, eFarmPlural})
            e->SetText(QString(e->Text()).remove(QChar(160)));
    };
    OnCreate = [this](TObject*) {
        if (TkxGlobal* g = kxGlobal()) {
            FCapturedScheme = g->GetScheme();
            FCapturedFlat = g->FlatStyle;
        }
        if (TScafoldForm* main = ScafoldForm()) {
            FCapturedToolBar = main->ToolbarPanel && !main->ToolbarPanel->isHidden();
            FCapturedStatusBar = main->StatusBarVisible();
        }
        SchemeChanged = false;
    };
    DoCreate();
}

TMoreGeneralSettingsForm::~TMoreGeneralSettingsForm() = default;

TTabSheet* TMoreGeneralSettingsForm::PageOfNumber(int page) const
{
    switch (page) {
    case 0: return GS1;
    case 1: return GS2;
    case 3: return Cropping;
    case 4: return LSTab;
    case 5: return tshtSingleAnimal;
    case 6: return PastureTab;
    case 8: return tsUserSettings;
    case 9: return tsInventorySettings;
    default: return nullptr;
    }
}

TCheckBox* TMoreGeneralSettingsForm::OptionBox(const QString& domain) const
{
    for (const auto* list : {&Settings2Boxes, &CropBoxes, &LivestockBoxes})
        for (const TOptionBox& o : *list)
            if (o.Domain.compare(domain, Qt::CaseInsensitive) == 0)
                return o.Box;
    return nullptr;
}

// --- building the pages ----------------------------------------------------------------------------

void TMoreGeneralSettingsForm::BuildSettings1()
{
    GS1 = new TTabSheet(PageControl, QStringLiteral("GS1"), QStringLiteral("Settings (1)"));
    auto* page = AddPagePanel(GS1, QStringLiteral("paSettings1"));
    paLivestock = new TPanel(page, QStringLiteral("paLivestock"));
    paLivestock->SetAlign(alTop);
    paLivestock->SetHeight(34);
    cbxLivestock = new TCheckBox(paLivestock, QStringLiteral("cbxLivestock"), QStringLiteral("Include Livestock features"));
    cbxLivestock->SetBounds(10, 8, 300, 17);
    cbxLivestock->OnClick = [this](TObject*) {
        if (isVisible())
            cbxLivestockClick();
    };

    paCACodes = new TPanel(page, QStringLiteral("paCACodes"));
    paCACodes->SetAlign(alTop);
    paCACodes->SetHeight(80);
    laCACodes = new TLabel(paCACodes, QStringLiteral("laCACodes"));
    laCACodes->SetBounds(4, 8, 20, 17);
    Label5 = new TLabel(paCACodes, QStringLiteral("Label5"));
    Label5->SetBounds(30, 8, 400, 40);
    Label5->SetWordWrap(true);
    cbxShowCACodes = new TComboBox(paCACodes, QStringLiteral("cbxShowCACodes"));
    cbxShowCACodes->SetStyle(csDropDownList);
    cbxShowCACodes->Items().Add(QStringLiteral("Yes"));
    cbxShowCACodes->Items().Add(QStringLiteral("No"));
    cbxShowCACodes->SetBounds(30, 52, 80, 21);

    paCountryFeatures = new TPanel(page, QStringLiteral("paCountryFeatures"));
    paCountryFeatures->SetAlign(alTop);
    paCountryFeatures->SetHeight(60);
    laCountryFeatures = new TLabel(paCountryFeatures, QStringLiteral("laCountryFeatures"));
    laCountryFeatures->SetBounds(4, 8, 20, 17);
    auto* laCountry = new TLabel(paCountryFeatures, QStringLiteral("laCountry"), QStringLiteral("&Country"));
    laCountry->SetBounds(30, 9, 200, 13);
    cbxCountry = new TComboBox(paCountryFeatures, QStringLiteral("cbxCountry"));
    cbxCountry->SetStyle(csDropDownList);
    cbxCountry->SetBounds(240, 6, 200, 21);
    laCountry->SetFocusControl(cbxCountry);
    cbxCountry->OnChange = [this](TObject*) {
        const int i = cbxCountry->ItemIndex();
        auto* country = new TCountry(i < 0 ? -1 : int(ObjToInt(cbxCountry->Items().Objects(i))));
        country->SetName(i < 0 ? QString() : cbxCountry->Items()[i]);
        SetCurrentCountry(country);
    };
    (new TLabel(paCountryFeatures, QStringLiteral("laPaperSize"), QStringLiteral("Paper size for reports")))->SetBounds(30, 34, 200, 13);
    rbA4 = new TRadioButton(paCountryFeatures, QStringLiteral("rbA4"), QStringLiteral("A4"));
    rbA4->SetBounds(240, 32, 60, 17);
    rbUSLetter = new TRadioButton(paCountryFeatures, QStringLiteral("rbUSLetter"), QStringLiteral("US Letter"));
    rbUSLetter->SetBounds(310, 32, 100, 17);

    paBackup = new TPanel(page, QStringLiteral("paBackup"));
    paBackup->SetAlign(alTop);
    paBackup->SetHeight(34);
    laBackup = new TLabel(paBackup, QStringLiteral("laBackup"));
    laBackup->SetBounds(4, 8, 20, 17);
    cbxAskForBackup = new TCheckBox(paBackup, QStringLiteral("cbxAskForBackup"),
                                    QStringLiteral("Remind me to back up whenever I exit TAV?"));
    cbxAskForBackup->SetBounds(30, 8, 400, 17);
    cbxAskForBackup->OnClick = [this](TObject*) { ProgramOptions.BackupOnExit = cbxAskForBackup->Checked(); };

    paDataMerge = new TPanel(page, QStringLiteral("paDataMerge"));
    paDataMerge->SetAlign(alTop);
    paDataMerge->SetHeight(130);
    laDataMerge = new TLabel(paDataMerge, QStringLiteral("laDataMerge"));
    laDataMerge->SetBounds(4, 8, 20, 17);
    cbxLoginLogout = new TCheckBox(paDataMerge, QStringLiteral("cbxLoginLogout"),
                                   QStringLiteral("Include facilities for Data Merging"));
    cbxLoginLogout->SetBounds(30, 8, 400, 17);
    cbxLoginLogout->OnClick = [this](TObject*) { cbxLoginLogoutClick(); };
    laLogType = new TLabel(paDataMerge, QStringLiteral("laLogType"),
                           QStringLiteral("I use the Data Merging facility as this type of User..."));
    laLogType->SetBounds(30, 30, 400, 17);
    rbLogMaster = new TRadioButton(paDataMerge, QStringLiteral("rbLogMaster"), QStringLiteral("I am a Master Only"));
    rbLogMaster->SetBounds(40, 50, 300, 17);
    rbLogRemote = new TRadioButton(paDataMerge, QStringLiteral("rbLogRemote"), QStringLiteral("I am a Remote User Only"));
    rbLogRemote->SetBounds(40, 68, 300, 17);
    rbLogBoth = new TRadioButton(paDataMerge, QStringLiteral("rbLogBoth"),
                                 QStringLiteral("I am both Master and Remote User"));
    rbLogBoth->SetBounds(40, 86, 300, 17);
    cbxEnableEmail = new TCheckBox(paDataMerge, QStringLiteral("cbxEnableEmail"),
                                   QStringLiteral("Enable the Automatic Email facility for Data Merging"));
    cbxEnableEmail->SetBounds(30, 106, 400, 17);
}

void TMoreGeneralSettingsForm::BuildSettings2()
{
    GS2 = new TTabSheet(PageControl, QStringLiteral("GS2"), QStringLiteral("Settings (2)"));
    Panel5 = AddScrollingPagePanel(GS2, QStringLiteral("sbSettings2"), QStringLiteral("Panel5"), 760);
    int y = 6;
    AddLabel(Panel5, QStringLiteral("laSettings2"), QStringLiteral("Select the features you wish to use..."), y);
    const bool hort = ProgramOptions.Horticulture;
    struct Row {
        const char* name;
        const char* caption;
        const char* domain;
        int store, load;
        bool def, tagged, admin;
        int offIn;
    };
    const Row rows[] = {
        {"Fertilisers", "Fertiliser List and Records", "Fertilisers", 4, 4, true, true, true, 0},
        {"Chemicals", "Chemical List and Records", "Chemicals", 4, 4, true, true, true, 0},
        {"ChemicalsBandC", "Show Band % and Configuration %", "ChemicalsBAndC", 4, 4, !hort, true, false, OffInCropDiary},
        {"ChemicalTargetsRequiredForActuals", "Targets are mandatory when converting or recording Actuals",
         "ChemicalsTargetsRequiredForActuals", 4, 4, false, true, false, OffInCropDiary},
        {"ChemicalGrowthStageRequiredForActuals", "Growth Stage is mandatory when converting or recording Actuals",
         "ChemicalsGrowthStageRequiredForActuals", 4, 4, ProgramOptions.VitOnly, true, false, OffInCropDiary},
        {"cbEnforceChemQAChecking", "Enforce Chemical QA Checking", "EnforceChemicalQACheckingForActuals", 4, 4, false,
         false, false, OffInCropDiary},
        {"Irrigation", "Irrigation  Records", "Irrigation", 3, 3, true, true, false, OffInCropDiary},
        {"WaterSources", "Water Sources List ", "WaterSources", 3, 3, true, true, true, OffInCropDiary},
        {"Staff", "Staff and Contractor Names and Tasks Performed  Records ", "Staff", 4, 4, true, true, true,
         OffInCropDiary},
        {"Manual", "Manual Tasks List and Records", "Manual", 4, 4, true, true, true, OffInCropDiary},
        {"Machinery", "Machinery List and Records", "Machinery", 4, 4, true, true, true, 0},
        {"cbMachMaintenaceAndScheduling", "Machinery Maintenance and Scheduling", "MachMaintenaceAndScheduling", 4, 4,
         false, false, true, 0},
        {"Sundries", "Sundry Consumables List and Records", "Sundries", 3, 3, true, true, false, OffInCropDiary},
        {"Inventory", "Inventory of Consumables System", "Inventory", 4, 4, true, true, true, OffInCropDiary},
        {"RetainPlans", "Retain Planned Events when converting to Actuals", "RetainPlans", 4, 4, false, true, true, 0},
        {"GPD", "General Purpose Diary", "GPD", 3, 3, true, true, false, OffInCropDiary},
        {"Pasture", "Pasture  Monitoring", "Pasture", 4, 4, ProgramOptions.LivestockInUse, true, true, OffInVitOnly},
        {"SoilTests", "Soil Tests ", "SoilTests", 3, 3, true, true, false, 0},
        {"LeafTests", "Tissue (Leaf) Tests", "LeafTests", 3, 3, true, true, false, 0},
        {"Watertests", "Water Analysis Tests", "Watertests", 3, 3, true, true, false, OffInCropDiary},
        {"ZonesSoilLeaf", "Zone/Region Recording for Soil and Leaf Tests", "SoilLeafZone", 3, 3, true, true, false,
         OffInCropDiary},
        {"cbIndicatorPaddocks", "Use Indicator Paddocks for Pasture Growth && Laboratory Tests", "IndicatorPaddocks", 4,
         4, true, true, false, OffInCropDiary},
        {"cbReportLogo", "Use custom Report Logo", "ReportLogo", 4, 4, false, true, true, 0},
        {"Weather", "Weather Records", "Weather", 3, 3, true, true, false, 0},
        {"cbShowPdkRexCosts", "Show Costs on Recommendation  Data Entry Screens", "ShowPdkRexCosts", 4, 4, false, true,
         true, 0},
    };
    for (const Row& r : rows) {
        TOptionBox o;
        const bool indent = QByteArray(r.domain).startsWith("Chemicals") && QByteArray(r.domain) != "Chemicals";
        o.Box = AddBox(Panel5, QString::fromLatin1(r.name), QString::fromLatin1(r.caption), y, indent ? 30 : 10);
        o.Domain = QString::fromLatin1(r.domain);
        o.StoreLocation = r.store;
        o.LoadLocation = r.load;
        o.Default = r.def;
        o.Tagged = r.tagged;
        o.AdminOnly = r.admin;
        o.OffIn = r.offIn;
        if (r.tagged)
            o.Box->SetTag(SelectAllTag);
        Settings2Boxes.push_back(o);
        if (o.Domain == QStringLiteral("Irrigation")) {
            rgPdkIrrigationVolumeCost = new TRadioGroup(Panel5, QStringLiteral("rgPdkIrrigationVolumeCost"),
                                                        QStringLiteral(" Calculate Volumes and Costs "));
            rgPdkIrrigationVolumeCost->Items().Add(QStringLiteral("By Areas with configured Emitter outputs"));
            rgPdkIrrigationVolumeCost->Items().Add(QStringLiteral("By Water Source outputs"));
            rgPdkIrrigationVolumeCost->Items().Add(QStringLiteral("By Valves with Emitter outputs"));
            rgPdkIrrigationVolumeCost->SetBounds(30, y, 400, 80);
            y += 84;
        }
        if (o.Domain == QStringLiteral("Weather")) {
            rgWeather = new TRadioGroup(Panel5, QStringLiteral("rgWeather"), QStringLiteral(" Weather Records "));
            rgWeather->Items().Add(QStringLiteral("Comprehensive Daily Weather Records"));
            rgWeather->Items().Add(QStringLiteral("Rainfall Records (only)"));
            rgWeather->SetBounds(30, y, 400, 60);
            y += 64;
        }
    }
    cbEnforceChemQAChecking = OptionBox(QStringLiteral("EnforceChemicalQACheckingForActuals"));
    cbMachMaintenaceAndScheduling = OptionBox(QStringLiteral("MachMaintenaceAndScheduling"));
    cbGeneralOverheads = AddBox(Panel5, QStringLiteral("cbGeneralOverheads"), QStringLiteral("General Overheads Recording"), y);
    laGeneralOverheadsDefaultName = new TLabel(Panel5, QStringLiteral("laGeneralOverheadsDefaultName"),
                                               QStringLiteral("Default Name for Overheads Account"));
    laGeneralOverheadsDefaultName->SetBounds(30, y, 200, 17);
    edtGeneralOverheadsDefaultName = AddEdit(Panel5, QStringLiteral("edtGeneralOverheadsDefaultName"), 240, y, 180, 20);
    y += 26;
    cbDEConfigurationRights = AddBox(Panel5, QStringLiteral("cbDEConfigurationRights"),
                                     QStringLiteral("Allow Data Entry users configuration Rights"), y);
    AddSelectAllNone(Panel5, QStringLiteral("btnSettings2SelectAll"), QStringLiteral("btnSettings2SelectNone"), y,
                     btnSettings2SelectAll, btnSettings2SelectNone, [this](bool on) { SelectAllSettings2(on); });
    Panel5->SetHeight(std::max(Panel5->Height(), y + 33));

    OptionBox(QStringLiteral("Chemicals"))->OnClick = [this](TObject*) { ChemicalsClick(); };
    OptionBox(QStringLiteral("Irrigation"))->OnClick = [this](TObject*) { IrrigationClick(); };
    OptionBox(QStringLiteral("Weather"))->OnClick = [this](TObject*) { WeatherClick(); };
    OptionBox(QStringLiteral("Pasture"))->OnClick = [this](TObject*) { PastureClick(); };
    OptionBox(QStringLiteral("Inventory"))->OnClick = [this](TObject*) { InventoryClick(); };
    cbGeneralOverheads->OnClick = [this](TObject*) { cbGeneralOverheadsClick(); };
}

void TMoreGeneralSettingsForm::BuildCropping()
{
    Cropping = new TTabSheet(PageControl, QStringLiteral("Cropping"), QStringLiteral("Cropping"));
    // Taller than the page below two rows of tabs: it scrolls.
    auto* panel = AddScrollingPagePanel(Cropping, QStringLiteral("sbCropping"), QStringLiteral("Panel6"), 590);
    int y = 6;
    AddLabel(panel, QStringLiteral("laSeasonInfo"),
             QStringLiteral("TAV will use the information below to calculate the season you are in as you enter the date "
                            "of an activity in your Paddock Activities Diary.  You may override the default season at "
                            "data entry time if required."),
             y, 44);
    AddLabel(panel, QStringLiteral("laSetSeason"), QStringLiteral("Setting your season :"), y);
    AddLabel(panel, QStringLiteral("laSeasonMonth"), QStringLiteral("Nominate the month your season starts :"), y);
    cbxCycle = new TComboBox(panel, QStringLiteral("cbxCycle"));
    cbxCycle->SetStyle(csDropDownList);
    cbxCycle->SetBounds(10, y, 160, 21);
    y += 26;
    Label2 = AddLabel(panel, QStringLiteral("Label2"),
                      QStringLiteral("TAV uses either the year the season starts or the year the season ends as the "
                                     "season \"Code\".  Please select your preference for the season..."),
                      y, 30);
    cbxStartFinish = new TComboBox(panel, QStringLiteral("cbxStartFinish"));
    cbxStartFinish->SetStyle(csDropDownList);
    cbxStartFinish->Items().Add(QString());
    cbxStartFinish->Items().Add(QString());
    cbxStartFinish->SetBounds(10, y, 440, 21);
    y += 28;
    cbxCycle->OnChange = [this](TObject* s) { cbxCycleChange(s); };
    cbxStartFinish->OnChange = [this](TObject*) { RememberedSeasonCode = cbxStartFinish->ItemIndex(); };

    CropFeatures = new TPanel(panel, QStringLiteral("CropFeatures"));
    CropFeatures->SetBounds(0, y, 480, 400);
    int cy = 4;
    AddLabel(CropFeatures, QStringLiteral("laCropFeatures"), QStringLiteral("Select Your Cropping System Features ..."), cy);
    Crops = AddBox(CropFeatures, QStringLiteral("Crops"), QStringLiteral("Annual  Crop Production"), cy);
    Perennial = AddBox(CropFeatures, QStringLiteral("Perennial"), QStringLiteral("Perennial Crop Production"), cy);
    struct Row {
        const char* name;
        const char* caption;
        const char* domain;
        int offIn;
    };
    const Row rows[] = {
        {"Sap", "Crop Sap Analysis", "Sap", 0},
        {"NutrientRemoval", "Harvest Nutrient Removal Tests", "NutrientRemoval", OffInCropDiary},
        {"Straw", "Straw Production", "Straw", OffInCropDiary | OffInVitOnly},
        {"Hay", "Hay Production", "Hay", OffInVitOnly},
        {"Fodder", "Fodder Crop Production", "Fodder", OffInCropDiary | OffInVitOnly},
        {"Cmon", "Crop Observations Monitoring", "Cmon", 0},
        {"Pests", "Crop Pests and Diseases Monitoring", "Pests", 0},
        {"PestsGrowthStages", "Pests Growth Stage Monitoring", "PestsGrowthStages", OffInCropDiary},
        {"cbPdkZones", "Use Pest && Disease Monitoring Zones ", "PdkZones", OffInCropDiary},
        {"HarvInv", "Inventory of Harvested Produce", "HarvInv", OffInCropDiary},
        {"WUE", "Crop Water Use Efficiency Analysis", "WUE", OffInVitOnly},
        {"Weeds", "Weed Monitoring", "Weeds", 0},
        {"SoilMoisture", "Soil Moisture Status and Seed", "SoilMoisture", OffInCropDiary},
        {"cbRowSelection", "Enable Selection of Rows for Data Entry", "RowSelection", OffInCropDiary},
    };
    for (const Row& r : rows) {
        TOptionBox o;
        o.Box = AddBox(CropFeatures, QString::fromLatin1(r.name), QString::fromLatin1(r.caption), cy);
        o.Box->SetTag(SelectAllTag);
        o.Domain = QString::fromLatin1(r.domain);
        o.StoreLocation = o.LoadLocation = o.Domain == QStringLiteral("RowSelection") ? 4 : 3;
        o.Default = o.Domain == QStringLiteral("PdkZones")       ? ProgramFlags.BrenmoorCompanyFlag
                    : o.Domain == QStringLiteral("RowSelection") ? ProgramOptions.Horticulture
                                                                 : true;
        o.Tagged = true;
        o.OffIn = r.offIn;
        CropBoxes.push_back(o);
    }
    SoilMoisture = OptionBox(QStringLiteral("SoilMoisture"));
    cbRowSelection = OptionBox(QStringLiteral("RowSelection"));
    AddSelectAllNone(CropFeatures, QStringLiteral("AllCropStuff"), QStringLiteral("NoCropStuff"), cy, AllCropStuff,
                     NoCropStuff, [this](bool on) { SelectAllCropFeatures(on); });
    Crops->OnClick = [this](TObject*) { CropsClick(); };
    Perennial->OnClick = [this](TObject*) { CropsClick(); };
    OptionBox(QStringLiteral("Pests"))->OnClick = [this](TObject*) { PestsClick(); };
}

void TMoreGeneralSettingsForm::BuildLivestock()
{
    LSTab = new TTabSheet(PageControl, QStringLiteral("LSTab"), QStringLiteral("Livestock"));
    auto* panel = AddScrollingPagePanel(LSTab, QStringLiteral("sbLivestock"), QStringLiteral("Panel3"), 560);
    int y = 6;
    AddLabel(panel, QStringLiteral("laLUDefine"), QStringLiteral("Define your Livestock Units in terms of Body Weight..."), y);
    (new TLabel(panel, QStringLiteral("laLUAnimal"), QStringLiteral("I Define a \"Livestock Unit\" as an Animal of")))->SetBounds(10, y + 3, 236, 13);
    aDSE = AddEdit(panel, QStringLiteral("aDSE"), 250, y, 50);
    eDSEName = AddEdit(panel, QStringLiteral("eDSEName"), 380, y, 60, 5);
    y += 28;
    AddLabel(panel, QStringLiteral("laStockingRates"), QStringLiteral("Stocking Rates"), y);
    struct Row {
        const char* name;
        const char* caption;
        const char* domain;
        int loc;
        bool def, admin;
    };
    const Row rows[] = {
        {"SR", "Show Stocking Rates in Livestock Units Per Square Km as well.", "ShowinLUPerKm", 4, false, true},
        {"cbHaPerDSE", "Show in Hectares Per Livestock Unit Instead", "ShowinHaPerDSE", 3, false, false},
        {"AutoBWChange", "Automatically update \"Livestock Units\" if altering  Mob \"Body Weights\" while moving mobs",
         "LsAutoUpdateLU", 4, false, true},
        {"Wool", "Turn on the Wool && Shearing features.", "WoolSystem", 3, true, false},
        {"CattleBaron", "Turn on the Cattle Station Features ", "CattleStation", 4, false, true},
        {"AgistAway", "Turn on the Agistment Away / Return (Expense) Features", "LSAgistAway", 4, true, true},
        {"AgistIn", "Turn on the Agistment In / Return (Income) Features", "LSAgistIn", 4, true, true},
        {"Transfers", "Turn on the Internal Transfers Out? (This Feature is used by Corporate Multi-Property users)",
         "LSTransfers", 4, true, true},
        {"TransfersIn", "Turn on the Internal Transfers In? (This Feature is used by Corporate Multi-Property users)",
         "LSTransfersIn", 4, true, true},
        {"Harvest", "Turn on the Production (Milk, Eggs, Velvet etc) Features", "LSHarvest", 3, true, false},
        {"Breeding", "Turn on the Breeding Features (Mating, Pregnancy Tests, Births)", "LSBreeding", 3, true, false},
        {"BodyWeights", "Turn on Mob Attribute Recording (Weights, Conditions Score, etc)", "LSBW", 4, true, true},
        {"EstDeaths", "Turn on the Estimated Deaths Recording", "LSEstDeaths", 4, false, true},
        {"DeathCauses", "Monitor Causes of Deaths in Mobs", "DeathCauses", 3, true, false},
        {"cbTallyCorrection", "Turn on \"Tally Correction\" option in Alter mob Number Activity", "TallyCorrection", 4,
         false, true},
        {"chkMultiSelectAlterNum",
         "Use Multi-select Alter Mob Numbers in Livestock Wizard (Note: standard Alter Mob Numbers always used for editing)",
         "LSMultiSelectAlterNum", 4, true, true},
    };
    for (const Row& r : rows) {
        TOptionBox o;
        o.Box = AddBox(panel, QString::fromLatin1(r.name), QString::fromUtf8(r.caption), y);
        o.Domain = QString::fromLatin1(r.domain);
        o.StoreLocation = o.LoadLocation = r.loc;
        o.Default = r.def;
        o.AdminOnly = r.admin;
        LivestockBoxes.push_back(o);
    }
    CattleBaron = OptionBox(QStringLiteral("CattleStation"));
    Transfers = OptionBox(QStringLiteral("LSTransfers"));
    TransfersIn = OptionBox(QStringLiteral("LSTransfersIn"));
    EstDeaths = OptionBox(QStringLiteral("LSEstDeaths"));
    BodyWeights = OptionBox(QStringLiteral("LSBW"));
    laLongSAN = new TLabel(panel, QStringLiteral("laLongSAN"), QStringLiteral("Terminology used for Livestock Consignment Advice"));
    laLongSAN->SetBounds(10, y + 2, 250, 17);
    edLongSAN = AddEdit(panel, QStringLiteral("edLongSAN"), 260, y, 180, 100);
    y += 26;
    laShortSAN = new TLabel(panel, QStringLiteral("laShortSAN"), QStringLiteral("Abbreviation"));
    laShortSAN->SetBounds(10, y + 2, 250, 17);
    edShortSAN = AddEdit(panel, QStringLiteral("edShortSAN"), 260, y, 50, 3);
    CattleBaron->OnClick = [this](TObject*) { CattleBaronClick(); };
}

void TMoreGeneralSettingsForm::BuildIndividualAnimals()
{
    tshtSingleAnimal = new TTabSheet(PageControl, QStringLiteral("tshtSingleAnimal"), QStringLiteral("Individual Animals"));
    auto* panel = AddPagePanel(tshtSingleAnimal, QStringLiteral("paSingleAnimal"));
    int y = 6;
    AddLabel(panel, QStringLiteral("laLookBack"),
             QStringLiteral("Set the number of weeks that TAV should look back when retrieving a list of animals from a "
                            "paddock (e.g. List of dead, Rationed or Lost animals)."),
             y, 30);
    edtLookBackWk = AddEdit(panel, QStringLiteral("edtLookBackWk"), 10, y, 50);
    y += 28;
    AddLabel(panel, QStringLiteral("laUnIDName"),
             QStringLiteral("Unidentified animals are indicated by the word \"Unidentified\" by default. You may wish to use "
                            "your own word."),
             y, 30);
    edtUnIDName = AddEdit(panel, QStringLiteral("edtUnIDName"), 10, y, 200);
    y += 28;
    chbxTattoo = AddBox(panel, QStringLiteral("chbxTattoo"), QStringLiteral("Tattoo"), y);
    chbxEID = AddBox(panel, QStringLiteral("chbxEID"), QStringLiteral("Electronic ID"), y);
    chbxNickname = AddBox(panel, QStringLiteral("chbxNickname"), QStringLiteral("Nickname"), y);
    chbxOtherID = AddBox(panel, QStringLiteral("chbxOtherID"), QStringLiteral("Other ID"), y);
    chbxSex = AddBox(panel, QStringLiteral("chbxSex"), QStringLiteral("Sex"), y);
    chkbxBreedplan = AddBox(panel, QStringLiteral("chkbxBreedplan"), QStringLiteral("Enable import/export to BreedPlan "), y);
    chkbxLambplan = AddBox(panel, QStringLiteral("chkbxLambplan"), QStringLiteral("Enable import/export to LambPlan "), y);

    AddLabel(panel, QStringLiteral("laEarTags"),
             QStringLiteral("Ear Tag Defaults - The settings below are to be used as defaults only. You can import and "
                            "create differing Visual IDs as required. You can also use just an imported Electronic ID as "
                            "your sole identifier if applicable."),
             y, 44);
    auto order = [&](const QString& name, int x) {
        auto* c = new TComboBox(panel, name);
        c->SetStyle(csDropDownList);
        for (const char* n : {"1", "2", "3"})
            c->Items().Add(QString::fromLatin1(n));
        c->SetBounds(x, y, 40, 21);
        c->OnChange = [this, c](TObject*) { ReorderVisualID(c); };
        return c;
    };
    chkVIDTag = new TCheckBox(panel, QStringLiteral("chkVIDTag"), QStringLiteral("Prefix"));
    chkVIDTag->SetBounds(10, y, 80, 17);
    cbxVIDTagOrder = order(QStringLiteral("cbxVIDTagOrder"), 100);
    spnVIDTagLength = new TSpinEdit(panel, QStringLiteral("spnVIDTagLength"));
    spnVIDTagLength->SetMinValue(1);
    spnVIDTagLength->SetMaxValue(7);
    spnVIDTagLength->SetBounds(150, y, 50, 21);
    y += 24;
    chkVIDYear = new TCheckBox(panel, QStringLiteral("chkVIDYear"), QStringLiteral("Year"));
    chkVIDYear->SetBounds(10, y, 80, 17);
    cbxVIDYearOrder = order(QStringLiteral("cbxVIDYearOrder"), 100);
    cbxVIDYearLength = new TComboBox(panel, QStringLiteral("cbxVIDYearLength"));
    cbxVIDYearLength->SetStyle(csDropDownList);
    cbxVIDYearLength->Items().Add(QStringLiteral("2"));
    cbxVIDYearLength->Items().Add(QStringLiteral("4"));
    cbxVIDYearLength->SetBounds(150, y, 50, 21);
    y += 24;
    chkVIDNumber = new TCheckBox(panel, QStringLiteral("chkVIDNumber"), QStringLiteral("Number"));
    chkVIDNumber->SetBounds(10, y, 80, 17);
    chkVIDNumber->SetChecked(true);
    chkVIDNumber->setEnabled(false);
    cbxVIDNumberOrder = order(QStringLiteral("cbxVIDNumberOrder"), 100);
    spnVIDNumberLength = new TSpinEdit(panel, QStringLiteral("spnVIDNumberLength"));
    spnVIDNumberLength->SetMinValue(1);
    spnVIDNumberLength->SetMaxValue(6);
    spnVIDNumberLength->SetBounds(150, y, 50, 21);
    chxVIDNumberZeros = new TCheckBox(panel, QStringLiteral("chxVIDNumberZeros"), QStringLiteral("Use Leading Zeros"));
    chxVIDNumberZeros->SetBounds(210, y, 150, 17);
    y += 24;
    cbxVIDSeparator = new TComboBox(panel, QStringLiteral("cbxVIDSeparator"));
    cbxVIDSeparator->SetStyle(csDropDownList);
    for (const char* n : {"(none)", "<space>", "-", "/"})
        cbxVIDSeparator->Items().Add(QString::fromLatin1(n));
    cbxVIDSeparator->SetBounds(100, y, 90, 21);
    // Birth: the weight type of the weights taken at birth, which the breed society's animal file
    // reports as the birth weight (no other page names it).
    auto* laBirth = new TLabel(panel, QStringLiteral("laBirthWeightType"), QStringLiteral("Birth Weight Type"));
    laBirth->SetBounds(215, y + 3, 110, 17);
    cbxBirthWeightType = new TComboBox(panel, QStringLiteral("cbxBirthWeightType"));
    cbxBirthWeightType->SetStyle(csDropDownList);
    cbxBirthWeightType->SetBounds(330, y, 140, 21);
    y += 26;
    chkEnforceVIDFormat = AddBox(panel, QStringLiteral("chkEnforceVIDFormat"),
                                 QStringLiteral("Enforce Visual ID Formatting (Note: if this is checked then new VIDs are "
                                                "always in this format, if not checked this is the default format only "
                                                "and can be modified when VIDs are created)"),
                                 y);
    chkEnforceVIDFormat->hide();
    lblNLISPICInfo = AddLabel(panel, QStringLiteral("lblNLISPICInfo"),
                              QStringLiteral("Please Note: Your NLIS PIC codes are entered on the Farm Setup form under "
                                             "Configuration / Farm and Paddock List (On that form, use: Tools/Farm/Edit to "
                                             "ad or update your PIC code)"),
                              y, 30);
}

void TMoreGeneralSettingsForm::ReorderVisualID(TComboBox* changed)
{
    const int now = changed->ItemIndex();
    for (TComboBox* other : {cbxVIDTagOrder, cbxVIDYearOrder, cbxVIDNumberOrder})
        if (other != changed && other->ItemIndex() == now) {
            const TNotifyEvent h = other->OnChange;
            other->OnChange = nullptr;
            other->SetItemIndex(FOrderBefore.value(changed, -1));
            other->OnChange = h;
            FOrderBefore[other] = other->ItemIndex();
        }
    FOrderBefore[changed] = now;
}

void TMoreGeneralSettingsForm::SetUpIndividualAnimalWeights()
{
    if (GetConfigBoolean(clAllClients, QStringLiteral("SA_SetUpWeight"), false))
        return;
    const std::tuple<const char*, const char*, const char*> weights[] = {
        {"Birth Weight", "BW", "Weight of animal at birth"}, {"Terminal Weight", "TW", "Weight of animal when sold"}};
    for (const auto& [name, shortName, comment] : weights)
        if (GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM SA_WeightList WHERE WeightName = :Name"),
                              {{"Name", QString::fromLatin1(name)}}, 0) == 0)
            ExecuteSQL(QStringLiteral("INSERT INTO SA_WeightList (WeightID, WeightName, WeightShortName, Comment, IsCurrent, URI) "
                                      "VALUES (:ID, :Name, :Short, :Comment, True, :URI)"),
                       {{"ID", GetNextPrimaryID()},
                        {"Name", QString::fromLatin1(name)},
                        {"Short", QString::fromLatin1(shortName)},
                        {"Comment", QString::fromLatin1(comment)},
                        {"URI", NewURI()}});
    SetConfigBoolean(EditionFlags.SqlServerEdition ? clSystem : clAllClients, QStringLiteral("SA_SetUpWeight"), true);
}

void TMoreGeneralSettingsForm::BuildPasture()
{
    PastureTab = new TTabSheet(PageControl, QStringLiteral("PastureTab"), QStringLiteral("Pasture Monitoring"));
    auto* panel = AddPagePanel(PastureTab, QStringLiteral("fpPanel1"));
    int y = 6;
    AddLabel(panel, QStringLiteral("laPastureHeading"), QStringLiteral("*Set Your Pasture Monitoring Parameters ..."), y);
    auto row = [&](const QString& label, const QString& name, bool combo) -> QWidget* {
        auto* l = new TLabel(panel, QStringLiteral("la") + name, label);
        l->SetBounds(10, y + 2, 320, 17);
        QWidget* w;
        if (combo) {
            auto* c = new TComboBox(panel, name);
            c->SetStyle(csDropDownList);
            c->SetBounds(340, y, 120, 21);
            w = c;
        } else {
            w = AddEdit(panel, name, 340, y, 80);
        }
        y += 26;
        return w;
    };
    SeasonBreak = static_cast<TComboBox*>(row(QStringLiteral("\"Season Break\" month"), QStringLiteral("SeasonBreak"), true));
    GSEnd = static_cast<TComboBox*>(row(QStringLiteral("End of Growing Season Month"), QStringLiteral("GSEnd"), true));
    FOOAtBreak = static_cast<TEdit*>(row(QStringLiteral("Optimum Food On Offer at Break of Season Before Grazing"),
                                         QStringLiteral("FOOAtBreak"), false));
    FOOLow = static_cast<TEdit*>(row(QStringLiteral("Food On Offer - Low Watch Point"), QStringLiteral("FOOLow"), false));
    FOOHigh = static_cast<TEdit*>(row(QStringLiteral("Food On Offer - High Watch Point"), QStringLiteral("FOOHigh"), false));
    FOOResidual = static_cast<TEdit*>(row(QStringLiteral("Optimum Residual Food On Offer at the End of the Season"),
                                          QStringLiteral("FOOResidual"), false));
    NResponse = static_cast<TEdit*>(row(QStringLiteral("Default PGR response to 1 Kg of Nitrogen"),
                                        QStringLiteral("NResponse"), false));
    NResponsePeriod = static_cast<TEdit*>(row(QStringLiteral("Nitrogen PGR response period"),
                                              QStringLiteral("NResponsePeriod"), false));
    SeasonBreak->OnChange = [this](TObject* s) { cbxCycleChange(s); };
    GSEnd->OnChange = [this](TObject* s) { cbxCycleChange(s); };

    pnlPGR = new TPanel(panel, QStringLiteral("pnlPGR"), QStringLiteral("Default Pasture Growth Rates"));
    pnlPGR->SetBounds(0, y, 490, 170);
    grdPGR = new TkxCellGrid(pnlPGR, QStringLiteral("grdPGR"));
    grdPGR->SetBounds(6, 20, 476, 52); // its title row and one row
    grdPGR->SetColCount(12);
    grdPGR->SetRowCount(2);
    grdPGR->SetFixedRows(1);
    grdPGR->SetFixedCols(0);
    grdPGR->SetDefaultColWidth(38);
    laIntake = new TLabel(pnlPGR, QStringLiteral("laIntake"), QStringLiteral("Default Daily Intake of 1 DSE"));
    laIntake->SetBounds(6, 76, 300, 17);
    grdIntake = new TkxCellGrid(pnlPGR, QStringLiteral("grdIntake"));
    grdIntake->SetBounds(6, 94, 476, 28); // one row
    grdIntake->SetColCount(12);
    grdIntake->SetRowCount(1);
    grdIntake->SetFixedRows(0);
    grdIntake->SetFixedCols(0);
    grdIntake->SetDefaultColWidth(38);
    for (TkxCellGrid* g : {grdPGR, grdIntake}) {
        g->SetEditing(true);
        g->OnDrawCell = nullptr;
        g->SetShowScrollBars(false); // the twelve months fit across: no bar takes a row's room
    }
    btnCalcPGR = new TButton(pnlPGR, QStringLiteral("btnCalcPGR"), QStringLiteral("Calculate"));
    btnCalcPGR->SetBounds(6, 128, 90, 25);
    btnApplyPGR = new TButton(pnlPGR, QStringLiteral("btnApplyPGR"), QStringLiteral("Apply to every Paddock"));
    btnApplyPGR->SetBounds(106, 128, 160, 25);
    btnCalcPGR->OnClick = [this](TObject*) { btnCalcPGRClick(); };
    btnApplyPGR->OnClick = [this](TObject*) { btnApplyPGRClick(); };
}

void TMoreGeneralSettingsForm::BuildUserSettings()
{
    tsUserSettings = new TTabSheet(PageControl, QStringLiteral("tsUserSettings"), QStringLiteral("User Settings"));
    auto* panel = AddScrollingPagePanel(tsUserSettings, QStringLiteral("sbUserSettings"), QStringLiteral("paUserSettings"), 700);
    int y = 6;
    AddLabel(panel, QStringLiteral("paScreenTitle"), QStringLiteral("Screen Settings"), y);
    ToolBarVisible = AddBox(panel, QStringLiteral("ToolBarVisible"), QStringLiteral("Main Toolbar"), y);
    StatusBarVisible = AddBox(panel, QStringLiteral("StatusBarVisible"), QStringLiteral("Status Bar "), y);
    cbFlat = AddBox(panel, QStringLiteral("cbFlat"), QStringLiteral("Flat/No Shadows"), y);
    rgColourSchemes = new TRadioGroup(panel, QStringLiteral("rgColourSchemes"), QStringLiteral(" Screen Colour Scheme "));
    rgColourSchemes->SetColumns(4);
    for (const QString& n : SchemeNames())
        rgColourSchemes->Items().Add(n);
    rgColourSchemes->SetBounds(10, y, 450, 90);
    y += 96;
    rgColourSchemes->OnClick = [this](TObject*) { rgColourSchemesClick(); };
    // The main window's bars follow the boxes at once.
    ToolBarVisible->OnClick = [this](TObject*) {
        if (TScafoldForm* main = ScafoldForm(); main && main->ToolbarPanel) {
            main->ToolbarPanel->setVisible(ToolBarVisible->Checked());
            main->SetLogoLayouts();
        }
    };
    StatusBarVisible->OnClick = [this](TObject*) {
        if (TScafoldForm* main = ScafoldForm()) {
            main->SetStatusBarVisible(StatusBarVisible->Checked());
            main->SetLogoLayouts();
        }
    };
    cbFlat->OnClick = [this](TObject*) { cbFlatClick(); };

    AddLabel(panel, QStringLiteral("paStartTitle"), QStringLiteral("Starting Screen"), y);
    AddLabel(panel, QStringLiteral("laStartScreen"),
             QStringLiteral("When TAV starts, it can be configured to display a specific screen. Select which screen you "
                            "want to see when TAV is started."),
             y, 30);
    cbStartupView = new TComboBox(panel, QStringLiteral("cbStartupView"));
    cbStartupView->SetStyle(csDropDownList);
    cbStartupView->SetBounds(10, y, 260, 21);
    y += 28;

    AddLabel(panel, QStringLiteral("paLanguageTitle"), QStringLiteral("Language Settings"), y);
    paLanguage = new TPanel(panel, QStringLiteral("paLanguage"));
    paLanguage->SetBounds(0, y, 470, 30);
    new TLabel(paLanguage, QStringLiteral("laLanguage"), QStringLiteral("Select the Language you wish to use"));
    cbLanguage = new TComboBox(paLanguage, QStringLiteral("cbLanguage"));
    cbLanguage->SetStyle(csDropDownList);
    cbLanguage->SetBounds(240, 4, 200, 21);
    y += 34;
    auto* terms = new TPanel(panel, QStringLiteral("paPaddockNames"));
    terms->SetBounds(0, y, 470, 240);
    int ty = 4;
    auto term = [&](const QString& name, const QString& label) {
        AddLabel(terms, QStringLiteral("la") + name, label, ty, 30);
        TEdit* e = AddEdit(terms, name, 10, ty, 200, 50);
        ty += 26;
        return e;
    };
    ProdUnit = term(QStringLiteral("ProdUnit"),
                    QStringLiteral("You may prefer to use your own name for a production unit (eg. \"Block\" or \"Field\"). "
                                   "It is currently set at:  Paddock. To alter this please enter your name here : "));
    eFarm = term(QStringLiteral("eFarm"), QStringLiteral("You may prefer to use your own name for a production centre. It is "
                                                         "currently set at:  Farm. To alter this please enter your name here : "));
    ProdUnitPlural = term(QStringLiteral("ProdUnitPlural"),
                          QStringLiteral("Plural of production unit (eg. \"Blocks\" or \"Fields\"). It is currently set at:  "
                                         "Paddocks. To alter this please enter your name here : "));
    eFarmPlural = term(QStringLiteral("eFarmPlural"), QStringLiteral("Plural of production centre. It is currently set at:  "
                                                                     "Farms. To alter this please enter your name here : "));
}

void TMoreGeneralSettingsForm::BuildInventory()
{
    tsInventorySettings = new TTabSheet(PageControl, QStringLiteral("tsInventorySettings"), QStringLiteral("Inventory Settings"));
    auto* panel = AddPagePanel(tsInventorySettings, QStringLiteral("paInventoryByBatchNumbers"));
    int y = 6;
    AddLabel(panel, QStringLiteral("laInvHeading"), QStringLiteral("Select the inventory settings you wish to use"), y);
    AddLabel(panel, QStringLiteral("laBatchTitle"), QStringLiteral("Tracking Inventory Stock on Hand by Batch Number"), y);
    cbxTrackByBatchNo = AddBox(panel, QStringLiteral("cbxTrackByBatchNo"), QStringLiteral("Track your inventory by Batch Number"), y);
    AddLabel(panel, QStringLiteral("laUseBatchNosFor"), QStringLiteral("Use Batch Numbers for "), y);
    cbxBatchNosForFertilisers = AddBox(panel, QStringLiteral("cbxBatchNosForFertilisers"), QStringLiteral("Fertilisers"), y, 30);
    cbxBatchNosForSundries = AddBox(panel, QStringLiteral("cbxBatchNosForSundries"), QStringLiteral("Sundries"), y, 30);
    cbxBatchNosForCrops = AddBox(panel, QStringLiteral("cbxBatchNosForCrops"), QStringLiteral("Crop Seed/Plants"), y, 30);
    cbxBatchNosForSupplementaryFeeds = AddBox(panel, QStringLiteral("cbxBatchNosForSupplementaryFeeds"),
                                              QStringLiteral("Supplementary Feeds"), y, 30);
    cbxBatchNosForVetTreatments = AddBox(panel, QStringLiteral("cbxBatchNosForVetTreatments"),
                                         QStringLiteral("Vet Treatments"), y, 30);
    laChemicalTypes = AddLabel(panel, QStringLiteral("laChemicalTypes"), QStringLiteral("These Chemical Types"), y);
    cbBatchNosForChemicalTypes = new TCheckListBox(panel, QStringLiteral("cbBatchNosForChemicalTypes"));
    for (const char* t : {"Adjuvant", "Attractant", "Defoliant", "Fungicide", "Herbicide", "Insecticide", "Organic",
                          "Regulator", "Rodenticide", "Seed Dressing", "Spraying Oil", "Wetting Agent"})
        cbBatchNosForChemicalTypes->Items().Add(QString::fromLatin1(t));
    cbBatchNosForChemicalTypes->SetBounds(30, y, 200, 120);
    y += 126;
    AddLabel(panel, QStringLiteral("laLocationTitle"), QStringLiteral("Tracking Inventory Stock on Hand by Storage Location"), y);
    cbxTrackByLocation = AddBox(panel, QStringLiteral("cbxTrackByLocation"),
                                QStringLiteral("Track your inventory by Storage Location"), y);
    cbxTrackByBatchNo->OnClick = [this](TObject*) { cbxTrackByBatchNoClick(); };
}

// --- handlers --------------------------------------------------------------------------------------

void TMoreGeneralSettingsForm::cbxLivestockClick()
{
    const bool on = cbxLivestock->Checked();
    LSTab->SetTabVisible(on);
    tshtSingleAnimal->SetTabVisible(ProgramOptions.IndividualAnimalsInUse && on && FAdmin);
    if (EditionFlags.UseSA) {
        SetUpIndividualAnimalWeights();
        LoadIndividualAnimals();
    }
    ProgramOptions.LivestockInUse = on;
    if (!on && (StartScreen() == 2 || StartScreen() == 3))
        StartScreen() = 0;
    FillStartScreenList();
    OptionBox(QStringLiteral("Pasture"))->SetChecked(false);
    cbxBatchNosForSupplementaryFeeds->setVisible(on);
    cbxBatchNosForVetTreatments->setVisible(on);
}

void TMoreGeneralSettingsForm::cbxLoginLogoutClick()
{
    const bool on = cbxLoginLogout->Checked() && cbxLoginLogout->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{laLogType, rbLogMaster, rbLogRemote, rbLogBoth, cbxEnableEmail})
        w->setEnabled(on);
}

void TMoreGeneralSettingsForm::SelectAllSettings2(bool on)
{
    for (const TOptionBox& o : Settings2Boxes)
        if (o.Tagged && o.Box->parentWidget() == Panel5) {
            o.Box->setEnabled(true);
            o.Box->SetChecked(on);
        }
}

void TMoreGeneralSettingsForm::ChemicalsClick()
{
    if (EditionFlags.CropDiaryEdition)
        return;
    const bool on = OptionBox(QStringLiteral("Chemicals"))->Checked();
    for (const char* d : {"ChemicalsBAndC", "ChemicalsTargetsRequiredForActuals", "ChemicalsGrowthStageRequiredForActuals"})
        OptionBox(QString::fromLatin1(d))->setEnabled(on);
    cbEnforceChemQAChecking->setEnabled(ProgramFlags.FAModeFlag && on);
}

void TMoreGeneralSettingsForm::IrrigationClick()
{
    rgPdkIrrigationVolumeCost->setEnabled(OptionBox(QStringLiteral("Irrigation"))->Checked() &&
                                          ProgramOptions.Horticulture && !EditionFlags.CropDiaryEdition);
}

void TMoreGeneralSettingsForm::WeatherClick()
{
    rgWeather->setEnabled(OptionBox(QStringLiteral("Weather"))->Checked());
}

void TMoreGeneralSettingsForm::PastureClick()
{
    PastureTab->SetTabVisible(cbxLivestock->Checked() && OptionBox(QStringLiteral("Pasture"))->Checked());
}

void TMoreGeneralSettingsForm::InventoryClick()
{
    tsInventorySettings->SetTabVisible(OptionBox(QStringLiteral("Inventory"))->Checked());
}

void TMoreGeneralSettingsForm::cbGeneralOverheadsClick()
{
    const bool on = !cbGeneralOverheads->isHidden() && cbGeneralOverheads->isEnabled() && cbGeneralOverheads->Checked();
    laGeneralOverheadsDefaultName->setEnabled(on);
    edtGeneralOverheadsDefaultName->setEnabled(on);
}

void TMoreGeneralSettingsForm::AddRemoveDefaultEmitterConfigRecord()
{
    const QString name = Quote(QStringLiteral("Emitters"));
    try {
        if (rgPdkIrrigationVolumeCost->ItemIndex() == 0) {
            if (GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM PumpList WHERE Pump = ") + name, 0,
                                       CurrentDatabaseName()) == 0) {
                const int unit = QLocale().measurementSystem() == QLocale::MetricSystem ? 6 : 24;
                ExecuteSQL(QStringLiteral("INSERT INTO PumpList (PumpID, Pump, UnitID, ReportUnitID, Ho, IsEmitterPump, URI) VALUES (") +
                           QString::number(GetNextPrimaryID()) + QStringLiteral(", ") + name + QStringLiteral(", ") +
                           QString::number(unit) + QStringLiteral(", ") + QString::number(unit) + QStringLiteral(", ") +
                           Quote(QStringLiteral("O")) + QStringLiteral(", True, ") + Quote(NewURI()) + QStringLiteral(")"));
            }
        } else {
            const int id = GetIntegerFromSQLAlias(QStringLiteral("SELECT MAX(PumpID) FROM PumpList WHERE Pump = ") + name, 0,
                                                  CurrentDatabaseName());
            if (id > 0) {
                QStringList tables;
                std::unique_ptr<TkxQuery> q = OpenQueriesDBQuery(
                    QStringLiteral("SELECT TableName FROM FieldList WHERE (ForeignKeyTable = ") + Quote(QStringLiteral("PumpList")) +
                    QStringLiteral(") AND ") + QStringLiteral("(ForeignKeyField = ") + Quote(QStringLiteral("PumpID")) +
                    QStringLiteral(")"));
                for (; q && !q->Eof(); q->Next())
                    tables << q->FieldByName(QStringLiteral("TableName"))->AsString();
                int total = 0;
                if (!tables.isEmpty())
                    total = GetValueFromTableList(TTavAlias::TAV, tables, tlSum, QStringLiteral("Count(*)"),
                                                  QStringLiteral("WHERE (PumpID = ") + QString::number(id) + QStringLiteral(")"),
                                                  0, true, false)
                                .toInt();
                if (total == 0)
                    ExecuteSQL(QStringLiteral("DELETE FROM PumpList WHERE PumpID = ") + QString::number(id));
            }
        }
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("AddRemoveDefaultEmitterConfigRecord"));
    }
}

void TMoreGeneralSettingsForm::UpdateSeasonCodeChoices()
{
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    const int month = cbxCycle->ItemIndex() + 1;
    const QString start = month > 0 ? cbxCycle->Items()[month - 1] : QString();
    const int endMonth = month <= 1 ? 12 : month - 1;
    const QString end = MonthName(endMonth, true);
    const QString pattern = QStringLiteral(" I refer to the period from %1 %2 to %3 %4 as the season : \"%5\"");
    const int selected = cbxStartFinish->ItemIndex();
    cbxStartFinish->Items().SetStrings(0, pattern.arg(start).arg(y).arg(end).arg(y + 1).arg(y + 1));
    cbxStartFinish->Items().SetStrings(1, pattern.arg(start).arg(y).arg(end).arg(y + 1).arg(y));
    cbxStartFinish->SetItemIndex(selected);
    if (cbxCycle->ItemIndex() < 5) {
        Label2->setEnabled(false);
        cbxStartFinish->setEnabled(false);
        if (cbxStartFinish->ItemIndex() >= 0)
            RememberedSeasonCode = cbxStartFinish->ItemIndex();
        cbxStartFinish->SetItemIndex(-1);
    } else {
        if (cbxStartFinish->ItemIndex() < 0 && RememberedSeasonCode >= 0)
            cbxStartFinish->SetItemIndex(RememberedSeasonCode);
        Label2->setEnabled(true);
        cbxStartFinish->setEnabled(!ProgramFlags.BrenmoorCompanyFlag || FAdmin);
    }
}

void TMoreGeneralSettingsForm::cbxCycleChange(TObject* sender)
{
    UpdateSeasonCodeChoices();
    if (sender == SeasonBreak)
        SetPGRMonths(true);
}

void TMoreGeneralSettingsForm::CropsClick()
{
    const bool any = Crops->Checked() || Perennial->Checked();
    for (const TOptionBox& o : CropBoxes) {
        o.Box->SetChecked(any);
        o.Box->setEnabled(any);
    }
    AllCropStuff->setEnabled(any);
    NoCropStuff->setEnabled(any);
}

void TMoreGeneralSettingsForm::SelectAllCropFeatures(bool on)
{
    for (const TOptionBox& o : CropBoxes) {
        o.Box->setEnabled(true);
        o.Box->SetChecked(on);
    }
}

void TMoreGeneralSettingsForm::PestsClick()
{
    OptionBox(QStringLiteral("PestsGrowthStages"))->setEnabled(OptionBox(QStringLiteral("Pests"))->Checked());
    OptionBox(QStringLiteral("PdkZones"))->setEnabled(false);
}

void TMoreGeneralSettingsForm::CattleBaronClick()
{
    const bool on = CattleBaron->Checked() && CattleBaron->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{laLongSAN, laShortSAN, edLongSAN, edShortSAN})
        w->setEnabled(on);
    EstDeaths->setEnabled(on && !ProgramFlags.KelmCompanyFlag);
    if (ProgramFlags.KelmCompanyFlag)
        return;
    if (CattleBaron->Checked()) {
        Transfers->SetChecked(true);
        TransfersIn->SetChecked(true);
    }
    Transfers->setEnabled(CattleBaron->isEnabled());
    TransfersIn->setEnabled(CattleBaron->isEnabled());
}

void TMoreGeneralSettingsForm::cbxTrackByBatchNoClick()
{
    const bool on = cbxTrackByBatchNo->Checked();
    for (TCheckBox* b : {cbxBatchNosForFertilisers, cbxBatchNosForSundries, cbxBatchNosForCrops,
                         cbxBatchNosForSupplementaryFeeds, cbxBatchNosForVetTreatments}) {
        if (!on)
            b->SetChecked(false);
        b->setEnabled(on);
    }
    if (!on)
        for (int i = 0; i < cbBatchNosForChemicalTypes->Items().Count(); ++i)
            cbBatchNosForChemicalTypes->SetChecked(i, false);
    cbBatchNosForChemicalTypes->setEnabled(on);
    laChemicalTypes->setEnabled(on);
}

double TMoreGeneralSettingsForm::CellNumber(TkxCellGrid* grid, int col, int row) const
{
    return StrToFloatDef(grid->Cells(col, row).trimmed(), 0);
}

void TMoreGeneralSettingsForm::grdPGRCellValidate(TkxCellGrid* grid, int col, int row)
{
    grid->SetCells(col, row, OneDecimal(CellNumber(grid, col, row)));
}

void TMoreGeneralSettingsForm::SetPGRMonths(bool carry)
{
    QMap<int, QPair<double, double>> kept;
    if (carry)
        for (int c = 0; c < 12; ++c)
            kept[int(ObjToInt(grdPGR->Objects(c, 0)))] = {RoundToDecimals(CellNumber(grdPGR, c, 1), 4),
                                                          RoundToDecimals(CellNumber(grdIntake, c, 0), 4)};
    int month = SeasonBreak->ItemIndex() + 1;
    if (month < 1)
        month = 1;
    for (int c = 0; c < 12; ++c) {
        grdPGR->SetCells(c, 0, MonthName(month, false));
        grdPGR->SetObjects(c, 0, IntToObj(month));
        if (carry) {
            grdPGR->SetCells(c, 1, OneDecimal(kept.value(month).first));
            grdIntake->SetCells(c, 0, OneDecimal(kept.value(month).second));
        }
        month = month % 12 + 1;
    }
}

void TMoreGeneralSettingsForm::FillPGRRow(const QString& sql, const QString& field, bool calculate)
{
    std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooReRaise);
    QMap<int, double> byMonth;
    for (; !q->Eof(); q->Next())
        byMonth[q->FieldByName(QStringLiteral("TheMonth"))->AsInteger()] =
            RoundToDecimals(q->FieldByName(field)->AsFloat(), 4);
    for (int c = 0; c < 12; ++c) {
        const double v = byMonth.value(int(ObjToInt(grdPGR->Objects(c, 0))), 0);
        if (calculate && v == 0 && CellNumber(grdPGR, c, 1) < 0)
            continue;
        grdPGR->SetCells(c, 1, OneDecimal(v));
    }
}

void TMoreGeneralSettingsForm::btnCalcPGRClick()
{
    FillPGRRow(QStringLiteral("SELECT Month([TheDate]) AS TheMonth, Avg(PGR) AS AvePGR\r\n"
                              "FROM PastureRecs GROUP BY Month([TheDate]) ORDER BY Month([TheDate])"),
               QStringLiteral("AvePGR"), true);
}

void TMoreGeneralSettingsForm::btnApplyPGRClick()
{
    if (AskYesNoCancel(Caption(), QStringLiteral("Pasture Growth"),
                       QStringLiteral("Do you want to apply this value to all paddocks? + \r\n\r\nNOTE: This will override "
                                      "any previous values"),
                       4, 2) != 6)
        return;
    PushBusyCursor();
    TDatabase* db = CurrentDatabase();
    const bool mine = db->StartTransactionIfNone();
    try {
        // What is replaced is kept the first time, so that Cancel can put the paddocks' own rates back.
        if (!GrowthRatesApplied) {
            ReplacedGrowthRates.clear();
            std::unique_ptr<TkxQuery> old =
                OpenQuery(QStringLiteral("SELECT ClientID, PdkID, TheMonth, PGR, URI FROM PdkGrowthRates"), ooReRaise);
            for (; !old->Eof(); old->Next()) {
                QStringList row;
                for (const char* f : {"ClientID", "PdkID", "TheMonth", "PGR", "URI"}) {
                    TField* field = old->FieldByName(QString::fromLatin1(f));
                    row << (field->IsNull() ? QStringLiteral("NULL")
                            : QByteArray(f) == "URI" ? Quote(field->AsString())
                            : QByteArray(f) == "PGR" ? FloatToSQLStr(field->AsFloat())
                                                     : QString::number(field->AsInteger()));
                }
                ReplacedGrowthRates << row;
            }
        }
        ExecuteSQL(QStringLiteral("DELETE FROM PdkGrowthRates"));
        std::unique_ptr<TkxQuery> pdks = OpenQuery(QStringLiteral("SELECT PdkID FROM PdkStats WHERE (IsCurrent <> 0)"), ooReRaise);
        for (; !pdks->Eof(); pdks->Next())
            for (int c = 0; c < 12; ++c)
                ExecuteSQL(QStringLiteral("INSERT INTO PdkGrowthRates (PdkID,TheMonth,PGR) VALUES (%1,%2,%3)")
                               .arg(pdks->FieldByName(QStringLiteral("PdkID"))->AsInteger())
                               .arg(int(ObjToInt(grdPGR->Objects(c, 0))))
                               .arg(FormatFloatSQL(QStringLiteral("0.0"), CellNumber(grdPGR, c, 1))));
        if (mine)
            db->Commit();
        GrowthRatesApplied = true;
    } catch (...) {
        if (mine)
            db->Rollback();
        PopBusyCursor();
        throw;
    }
    PopBusyCursor();
}

void TMoreGeneralSettingsForm::FillStartScreenList()
{
    cbStartupView->Items().Clear();
    cbStartupView->Items().AddObject(QStringLiteral("None"), IntToObj(0));
    if (ProgramOptions.LivestockInUse) {
        cbStartupView->Items().AddObject(QStringLiteral("Livestock Diary"), IntToObj(2));
        if (ProgramOptions.WoolSystem)
            cbStartupView->Items().AddObject(QStringLiteral("Wool Records"), IntToObj(3));
    }
    cbStartupView->Items().AddObject(QStringLiteral("Paddock Activities Diary"), IntToObj(4));
    cbStartupView->Items().AddObject(QStringLiteral("Paddock Season Summary"), IntToObj(5));
    if (EditionFlags.UseMultiClient)
        cbStartupView->Items().AddObject(QStringLiteral("MultiClient : Select A Client"), IntToObj(6));
    const int i = cbStartupView->Items().IndexOfObject(IntToObj(StartScreen()));
    cbStartupView->SetItemIndex(i < 0 ? 0 : i);
}

int TMoreGeneralSettingsForm::GetSelectedStartScreen() const
{
    const int i = cbStartupView->ItemIndex();
    return i < 0 ? 0 : int(ObjToInt(cbStartupView->Items().Objects(i)));
}

void TMoreGeneralSettingsForm::FillLanguageList()
{
    const TNotifyEvent handler = cbLanguage->OnChange;
    cbLanguage->OnChange = nullptr;
    cbLanguage->Items().Clear();
    cbLanguage->Items().AddObject(LanguageName(QStringLiteral("EN")), IntToObj(9));
    FLanguageCodes = QStringList{QStringLiteral("EN")};
    const QString current = LanguageName(CurrentLanguageCode());
    for (const QString& code : InstalledLanguageCodes()) {
        const QString name = LanguageName(code);
        if (name == cbLanguage->Items()[0])
            continue;
        cbLanguage->Items().AddObject(name, IntToObj(cbLanguage->Items().Count()));
        FLanguageCodes << code;
    }
    for (int i = 0; i < cbLanguage->Items().Count(); ++i)
        if (cbLanguage->Items()[i] == current)
            cbLanguage->SetItemIndex(i);
    if (cbLanguage->ItemIndex() < 0)
        cbLanguage->SetItemIndex(0);
    cbLanguage->OnChange = handler;
}

void TMoreGeneralSettingsForm::cbLanguageChange()
{
    const int i = cbLanguage->ItemIndex();
    if (i < 0)
        return;
    const QString code = FLanguageCodes.value(i, QStringLiteral("EN"));
    if (code == CurrentLanguageCode())
        return;
    SetCurrentLanguageCode(code);
    QString heading = QStringLiteral("Language Changed"), message = QStringLiteral("Please now restart the software");
    if (code == QStringLiteral("ES")) {
        heading = QStringLiteral("Idioma Cambiado");
        message = QStringLiteral("Por favor, ahora reiniciar el software");
    } else if (code == QStringLiteral("PT") || code == QStringLiteral("PTB")) {
        heading = QStringLiteral("Idioma alterado");
        message = QStringLiteral("Por favor, agora reiniciar o software");
    }
    ShowInfoMessage(heading, heading, message, 5, 2);
}

void TMoreGeneralSettingsForm::rgColourSchemesClick()
{
    TkxGlobal* g = kxGlobal();
    const int i = rgColourSchemes->ItemIndex();
    if (!g || i < 0)
        return;
    g->SetScheme(SchemeNames()[i]);
    if (!LoadingSchemes)
        ApplySchemeChange();
}

std::function<void()> AfterSchemeApplied;

void TMoreGeneralSettingsForm::ApplySchemeChange()
{
    SchemeChanged = true;
    TScafoldForm* main = ScafoldForm();
    if (main) {
        main->SetLogoLayouts();
        main->SetStatusBarColours();
    }
    PageControl->hide();
    kxGlobal()->ApplySchemeGlobally();
    PageControl->show();
    if (AfterSchemeApplied)
        AfterSchemeApplied();
}

void TMoreGeneralSettingsForm::cbFlatClick()
{
    TkxGlobal* g = kxGlobal();
    if (!g)
        return;
    g->SetFlatStyle(cbFlat->Checked());
    if (!LoadingSchemes)
        ApplySchemeChange();
}

// --- loading ---------------------------------------------------------------------------------------

void TMoreGeneralSettingsForm::AdminGating(bool admin)
{
    for (const auto* list : {&Settings2Boxes, &LivestockBoxes})
        for (const TOptionBox& o : *list)
            if (o.AdminOnly)
                o.Box->setEnabled(admin);
    for (QWidget* w : std::initializer_list<QWidget*>{cbxLivestock, cbxShowCACodes, cbxCountry, rbA4, rbUSLetter,
                                                      cbxLoginLogout, cbGeneralOverheads, cbDEConfigurationRights,
                                                      Crops, Perennial, aDSE, eDSEName, edLongSAN, edShortSAN,
                                                      cbxTrackByBatchNo, cbxTrackByLocation})
        w->setEnabled(admin);
}

void TMoreGeneralSettingsForm::NumberSettings1Panels()
{
    int n = 0;
    for (auto [panel, label] : {std::pair{paCACodes, laCACodes}, std::pair{paCountryFeatures, laCountryFeatures},
                                std::pair{paBackup, laBackup}, std::pair{paDataMerge, laDataMerge}})
        if (!panel->isHidden())
            label->SetText(QString::number(++n) + QLatin1Char('.'));
}

void TMoreGeneralSettingsForm::LoadSettings1()
{
    cbxShowCACodes->SetItemIndex(ShowCACode ? 0 : 1);
    FillCountries(cbxCountry, false);
    const int country = CurrentCountry() ? CurrentCountry()->ID() : GetConfigInteger(clSystem, QStringLiteral("Country"), -1);
    cbxCountry->SetItemIndex(cbxCountry->Items().IndexOfObject(IntToObj(country)));
    if (cbxCountry->OnChange)
        cbxCountry->OnChange(cbxCountry);
    cbxAskForBackup->SetChecked(ProgramOptions.BackupOnExit);
    paDataMerge->setVisible(EditionFlags.UseDataMerging);
    cbxLoginLogout->SetChecked(EditionFlags.UseDataMerging && ProgramOptions.LoginLogout);
    cbxEnableEmail->SetChecked(EditionFlags.UseDataMerging && ProgramOptions.UseEmail);
    const bool merging = cbxLoginLogout->Checked();
    for (QWidget* w : std::initializer_list<QWidget*>{laLogType, rbLogMaster, rbLogRemote, rbLogBoth, cbxEnableEmail})
        w->setEnabled(merging);
    const int type = ProgramOptions.LoginLogoutType;
    (type == 1 ? rbLogRemote : type == 2 ? rbLogBoth : rbLogMaster)->SetChecked(true);
    NumberSettings1Panels();
}

void TMoreGeneralSettingsForm::LoadSettings2()
{
    for (const TOptionBox& o : Settings2Boxes)
        o.Box->SetChecked(RunningOption(o));
    QCheckBox* weather = OptionBox(QStringLiteral("Weather"));
    if (ProgramOptions.VitOnly) {
        weather->setChecked(true);
        rgWeather->SetItemIndex(0);
    } else {
        rgWeather->setEnabled(weather->isChecked());
        rgWeather->SetItemIndex(1);
        if (ProgramOptions.DailyWeather)
            rgWeather->SetItemIndex(0);
    }
    if (!EditionFlags.CropDiaryEdition)
        for (const char* d : {"ChemicalsBAndC", "ChemicalsTargetsRequiredForActuals", "ChemicalsGrowthStageRequiredForActuals"})
            OptionBox(QString::fromLatin1(d))->setEnabled(true);
    cbEnforceChemQAChecking->setVisible(ProgramFlags.FAModeFlag);
    cbEnforceChemQAChecking->setEnabled(ProgramFlags.FAModeFlag && !EditionFlags.CropDiaryEdition);
    IrrigationClick();
    if (rgPdkIrrigationVolumeCost->isEnabled())
        rgPdkIrrigationVolumeCost->SetItemIndex(ProgramOptions.UseEmitter ? 0 : ProgramOptions.UseValves ? 2 : 1);
    else
        rgPdkIrrigationVolumeCost->SetItemIndex(1);
    TCheckBox* pasture = OptionBox(QStringLiteral("Pasture"));
    if (!ProgramOptions.LivestockInUse)
        pasture->SetChecked(false);
    else
        pasture->setEnabled(!ProgramOptions.VitOnly);
    pasture->setVisible(!ProgramOptions.VitOnly);
    PastureTab->SetTabVisible(pasture->Checked() && ProgramOptions.LivestockInUse);
    tsInventorySettings->SetTabVisible(OptionBox(QStringLiteral("Inventory"))->Checked());
    TCheckBox* rex = OptionBox(QStringLiteral("ShowPdkRexCosts"));
    rex->setVisible(EditionFlags.UseMultiClient);
    rex->SetChecked(rex->Checked() && EditionFlags.UseMultiClient);
    rbA4->SetChecked(GetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QStringLiteral("A4")) == QStringLiteral("A4"));
    rbUSLetter->SetChecked(!rbA4->Checked());
    cbGeneralOverheads->SetChecked(GetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false));
    edtGeneralOverheadsDefaultName->SetText(
        GetConfigString(clSystem, QStringLiteral("GeneralOverheadsDefaultName"), QStringLiteral("General Overheads")));
    cbGeneralOverheadsClick();
    cbDEConfigurationRights->setVisible(EditionFlags.UseMTE);
    cbDEConfigurationRights->SetChecked(EditionFlags.UseMTE &&
                                        GetConfigBoolean(clSystem, QStringLiteral("MTE.Permission.Global.ConfigAdmin"), true));
}

void TMoreGeneralSettingsForm::LoadCropping()
{
    const TConfigLocation loc = SeasonSettingsLocation();
    const TNotifyEvent change = cbxCycle->OnChange;
    cbxCycle->OnChange = nullptr;
    FillObjectWithMonthNames(cbxCycle, true, false);
    int month = 1, seasonYear = 1;
    GetSeasonSettings(month, seasonYear);
    cbxCycle->SetItemIndex(month >= 1 && month <= 12 ? month - 1 : -1);
    cbxCycle->OnChange = change;
    int code = GetConfigInteger(loc, QStringLiteral("SeasonYear"), -1);
    if (code < 0 || code > 1)
        code = 1;
    RememberedSeasonCode = code;
    cbxStartFinish->SetItemIndex(code);
    UpdateSeasonCodeChoices();

    TOptionBox crops{Crops, QStringLiteral("Crops"), 4, 4, true, false, false, OffInVitOnly};
    Crops->SetChecked(RunningOption(crops));
    Crops->setEnabled(!ProgramOptions.VitOnly);
    TOptionBox perennial{Perennial, QStringLiteral("Perennial"), 3, 3, true, false, true, OffInCropDiary};
    Perennial->SetChecked(RunningOption(perennial));
    if (ProgramOptions.Horticulture)
        Perennial->SetText(QStringLiteral("%1 Production").arg(QStringLiteral("Tree/Vine Crop")));
    CropsClick();
    for (const TOptionBox& o : CropBoxes)
        o.Box->SetChecked(RunningOption(o) &&
                          (o.Domain != QStringLiteral("RowSelection") || (ProgramOptions.Horticulture && Perennial->Checked())));
    for (const char* d : {"Fodder", "Hay", "Straw"})
        OptionBox(QString::fromLatin1(d))->setEnabled(!ProgramOptions.VitOnly);
    TCheckBox* zones = OptionBox(QStringLiteral("PdkZones"));
    zones->setVisible(ProgramFlags.FAModeFlag || ProgramFlags.BrenmoorCompanyFlag);
    zones->setEnabled(!ProgramFlags.BrenmoorCompanyFlag);
    cbRowSelection->setVisible(ProgramOptions.Horticulture);
    if (ProgramOptions.VitOnly) {
        for (const char* d : {"Crops", "WUE", "Fodder", "Hay", "Straw"})
            if (TCheckBox* b = d == QByteArray("Crops") ? Crops : OptionBox(QString::fromLatin1(d)))
                b->hide();
        Perennial->SetChecked(true);
        Perennial->setEnabled(false);
    }
    if (EditionFlags.CropDiaryEdition) {
        for (const char* d : {"HarvInv", "Straw", "SoilMoisture", "PestsGrowthStages", "NutrientRemoval", "Fodder"})
            OptionBox(QString::fromLatin1(d))->setEnabled(false);
        Perennial->SetChecked(false);
        Perennial->setEnabled(false);
        cbRowSelection->SetChecked(false);
        cbRowSelection->setEnabled(false);
        AllCropStuff->setEnabled(false);
        NoCropStuff->setEnabled(false);
    }
}

void TMoreGeneralSettingsForm::LoadLivestock()
{
    for (QWidget* w : std::initializer_list<QWidget*>{laLongSAN, laShortSAN, edLongSAN, edShortSAN})
        w->setEnabled(false);
    edLongSAN->SetText(ProgramFlags.LSLongSAN);
    edShortSAN->SetText(ProgramFlags.LSShortSAN);
    CattleBaron->SetChecked(ProgramFlags.CattleStation);
    for (TCheckBox* b : {Transfers, TransfersIn}) {
        for (const TOptionBox& o : LivestockBoxes)
            if (o.Box == b)
                b->SetChecked(RunningOption(o));
    }
    TransfersIn->setEnabled(TransfersIn->isEnabled() && !ProgramFlags.KelmCompanyFlag);
    aDSE->SetText(QString::number(ProgramOptions.LivestockUnit));
    eDSEName->SetText(GetConfigString(clSystem, QStringLiteral("DSEName"), QStringLiteral("LU")));
    if (EditionFlags.UseEnterprise) {
        TransfersIn->SetChecked(true);
        TransfersIn->setEnabled(true);
    }
    for (const TOptionBox& o : LivestockBoxes)
        if (o.Box != CattleBaron && o.Box != Transfers && o.Box != TransfersIn)
            o.Box->SetChecked(RunningOption(o) && (o.Box != EstDeaths || !ProgramFlags.KelmCompanyFlag));
}

void TMoreGeneralSettingsForm::LoadIndividualAnimals()
{
    chkEnforceVIDFormat->setVisible(EditionFlags.SqlServerEdition && FAdmin);
    if (!chkEnforceVIDFormat->isHidden())
        chkEnforceVIDFormat->SetChecked(IsVIDFormatEnforced());
    LoadVIDFormat();
    const TVIDFormat& f = VIDFormat();
    chkVIDYear->SetChecked(f.IncYear);
    chkVIDTag->SetChecked(f.IncTag);
    spnVIDTagLength->SetValue(f.TagDigits);
    const int year = cbxVIDYearLength->Items().IndexOf(QString::number(f.YearDigits));
    cbxVIDYearLength->SetItemIndex(year < 0 ? 0 : year);
    spnVIDNumberLength->SetValue(f.NumDigits);
    for (auto [box, position] : {std::pair{cbxVIDYearOrder, f.YearOrder}, std::pair{cbxVIDTagOrder, f.TagOrder},
                                 std::pair{cbxVIDNumberOrder, f.NumberOrder}}) {
        const TNotifyEvent h = box->OnChange;
        box->OnChange = nullptr;
        box->SetItemIndex(position);
        box->OnChange = h;
        FOrderBefore[box] = box->ItemIndex();
    }
    chxVIDNumberZeros->SetChecked(f.LeadingZeros);
    const int sep = f.Separator.isEmpty()                     ? 0
                    : f.Separator == QStringLiteral(" ")        ? 1
                    : cbxVIDSeparator->Items().IndexOf(f.Separator) < 0 ? 0
                                                                : cbxVIDSeparator->Items().IndexOf(f.Separator);
    cbxVIDSeparator->SetItemIndex(sep);
    LoadIndividualAnimalSettings();
}

void TMoreGeneralSettingsForm::LoadIndividualAnimalSettings()
{
    edtLookBackWk->SetText(QString::number(GetConfigInteger(clDataset, QStringLiteral("SA_LookBackWk"), 4)));
    edtUnIDName->SetText(GetConfigString(clDataset, QStringLiteral("SA_UnIDName"), QStringLiteral("Unidentified")));
    chbxTattoo->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("SA_ShowTattoo"), false));
    chbxEID->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("SA_ShowEID"), false));
    chbxNickname->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("SA_ShowNickname"), true));
    chbxOtherID->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("SA_ShowOtherID"), false));
    chbxSex->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("SA_ShowSex"), false));
    chkbxBreedplan->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("SA_BreedPlan"), false));
    chkbxLambplan->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("SA_LambPlan"), false));
    cbxBirthWeightType->Items().Clear();
    FBirthWeightIDs = {-1};
    cbxBirthWeightType->Items().Add(QStringLiteral("(none)"));
    std::unique_ptr<TkxQuery> weights = OpenQuery(QStringLiteral("SELECT WeightID, WeightName FROM SA_WeightList ORDER BY WeightName"), ooReRaise);
    for (; !weights->Eof(); weights->Next()) {
        FBirthWeightIDs << weights->FieldByName(QStringLiteral("WeightID"))->AsInteger();
        cbxBirthWeightType->Items().Add(weights->FieldByName(QStringLiteral("WeightName"))->AsString());
    }
    cbxBirthWeightType->SetItemIndex(std::max(0, int(FBirthWeightIDs.indexOf(GetConfigInteger(clDataset, QStringLiteral("SA_WeightBirths"), -1)))));
}

void TMoreGeneralSettingsForm::LoadPasture()
{
    FillObjectWithMonthNames(SeasonBreak, true, false);
    FillObjectWithMonthNames(GSEnd, true, false);
    const TNotifyEvent change = SeasonBreak->OnChange;
    SeasonBreak->OnChange = nullptr;
    SeasonBreak->SetItemIndex(GetConfigInteger(clDataset, QStringLiteral("SeasonBreak"), 4) - 1);
    SeasonBreak->OnChange = change;
    GSEnd->SetItemIndex(GetConfigInteger(clDataset, QStringLiteral("GSEnd"), 10) - 1);
    FOOAtBreak->SetText(QString::number(GetConfigInteger(clDataset, QStringLiteral("FOOAtBreak"), 500)));
    FOOLow->SetText(QString::number(GetConfigInteger(clDataset, QStringLiteral("FOOLow"), 500)));
    FOOHigh->SetText(QString::number(GetConfigInteger(clDataset, QStringLiteral("FOOHigh"), 2500)));
    FOOResidual->SetText(QString::number(GetConfigInteger(clDataset, QStringLiteral("FOOResidual"), 2000)));
    SetPGRMonths(false);
    FillPGRRow(QStringLiteral("SELECT TheMonth, PGR FROM PGRDefaults ORDER BY TheMonth"), QStringLiteral("PGR"), false);
    std::unique_ptr<TkxQuery> q =
        OpenQuery(QStringLiteral("SELECT TheMonth, Intake FROM IntakeDefaults ORDER BY TheMonth"), ooReRaise);
    QMap<int, double> intake;
    for (; !q->Eof(); q->Next())
        intake[q->FieldByName(QStringLiteral("TheMonth"))->AsInteger()] = q->FieldByName(QStringLiteral("Intake"))->AsFloat();
    for (int c = 0; c < 12; ++c)
        grdIntake->SetCells(c, 0, OneDecimal(intake.value(int(ObjToInt(grdPGR->Objects(c, 0))), 1.9)));
    NResponse->SetText(FormatFloat(QStringLiteral("0.0"),
                                   SQLNumber(GetConfigString(clDataset, QStringLiteral("NResponse"), QStringLiteral("19")))));
    NResponsePeriod->SetText(QString::number(GetConfigInteger(clDataset, QStringLiteral("NResponsePeriod"), 2)));
    pnlPGR->setVisible(ProgramOptions.LivestockInUse);
    laIntake->SetText(QStringLiteral("Default Daily Intake of 1 DSE")
                          .replace(QStringLiteral("DSE"), GetConfigString(clSystem, QStringLiteral("DSEName"), QStringLiteral("LU"))));
}

void TMoreGeneralSettingsForm::LoadUserSettings()
{
    FillLanguageList();
    const bool several = cbLanguage->Items().Count() > 1;
    paLanguage->setVisible(several);
    cbLanguage->setEnabled(several);
    ProdUnit->SetText(GetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Paddock")) + QChar(160));
    eFarm->SetText(GetConfigString(clPrivate, QStringLiteral("FarmName"), QStringLiteral("Farm")) + QChar(160));
    ProdUnitPlural->SetText(GetConfigString(clPrivate, QStringLiteral("PaddockNamePlural"), QStringLiteral("Paddocks")) +
                            QChar(160));
    eFarmPlural->SetText(GetConfigString(clPrivate, QStringLiteral("FarmNamePlural"), QStringLiteral("Farms")) + QChar(160));
    StartScreen() = GetConfigInteger(clUserOrSystem, QStringLiteral("DefaultScreen"), StartScreen());
    FillStartScreenList();
    LoadingSchemes = true;
    const int scheme = SchemeNames().indexOf(GetConfigString(clUserOrSystem, QStringLiteral("ColourScheme"), QString()));
    rgColourSchemes->SetItemIndex(scheme < 0 ? 0 : scheme);
    ToolBarVisible->SetChecked(FCapturedToolBar);
    StatusBarVisible->SetChecked(FCapturedStatusBar);
    cbFlat->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("ColourSchemeFlat"), false));
    LoadingSchemes = false;
    cbLanguage->OnChange = [this](TObject*) { cbLanguageChange(); };
}

void TMoreGeneralSettingsForm::LoadInventory()
{
    const bool overall = GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking"),
                                          GetConfigBoolean(clSystem, QStringLiteral("Inventory"), true) &&
                                              !EditionFlags.CropDiaryEdition);
    cbxTrackByBatchNo->SetChecked(overall);
    auto child = [&](TCheckBox* box, const QString& domain) {
        box->SetChecked(overall && GetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.") + domain, false));
    };
    child(cbxBatchNosForFertilisers, QStringLiteral("Fertilisers"));
    child(cbxBatchNosForSundries, QStringLiteral("Sundries"));
    child(cbxBatchNosForCrops, QStringLiteral("CropSeeds"));
    child(cbxBatchNosForSupplementaryFeeds, QStringLiteral("SupplementaryFeeds"));
    child(cbxBatchNosForVetTreatments, QStringLiteral("VetTreatments"));
    for (int i = 0; i < cbBatchNosForChemicalTypes->Items().Count(); ++i)
        cbBatchNosForChemicalTypes->SetChecked(
            i, overall && GetConfigBoolean(clSystem,
                                           QStringLiteral("InvBatchNoTracking.Chemicals.") +
                                               QString(cbBatchNosForChemicalTypes->Items()[i]).remove(QLatin1Char(' ')),
                                           false));
    cbxBatchNosForSupplementaryFeeds->setVisible(ProgramOptions.LivestockInUse);
    cbxBatchNosForVetTreatments->setVisible(ProgramOptions.LivestockInUse);
    cbxTrackByLocation->SetChecked(ProgramOptions.InvLocationTracking);
    cbxTrackByBatchNoClick();
    if (EditionFlags.UseConsumableInterfacing) {
        cbxTrackByBatchNo->SetChecked(false);
        cbxTrackByLocation->SetChecked(false);
    }
}

void TMoreGeneralSettingsForm::LoadSettings(int page)
{
    FAdmin = IsAdminUser();
    tsInventorySettings->SetTabVisible(false);
    PageControl->SetActivePage(GS1);
    Label5->SetText(QStringLiteral("TAV uses \"Comparitive Analysis Codes\" in the MultiClient version to compare results from "
                                   "different farms. Are you a member of a farm consultant's group or participate in a "
                                   "comparative analysis program?"));
    AdminGating(FAdmin);
    LoadUserSettings();
    LoadSettings1();
    // The country's wording of the pasture and individual-animal pages (New Zealand speaks of pasture
    // cover; the PIC note is Australian, the default country).
    if (CurrentCountry() && CurrentCountry()->IsCountry(1)) {
        for (auto [name, text] : {std::pair{"laFOOAtBreak", "Optimum Pasture Cover at Start of Season"},
                                  std::pair{"laFOOLow", "Pasture Cover - Low Watch Point"},
                                  std::pair{"laFOOHigh", "Pasture Cover - High Watch Point"},
                                  std::pair{"laFOOResidual", "Optimum Residual Pasture Cover at the End of the Season"},
                                  std::pair{"laSeasonBreak", "Start of Season Month"},
                                  std::pair{"laGSEnd", "End of Season Month"}})
            if (auto* label = PastureTab->findChild<TLabel*>(QString::fromLatin1(name)))
                label->SetText(QString::fromLatin1(text));
    }
    lblNLISPICInfo->setVisible(CurrentCountry() && CurrentCountry()->IsCountry(TCountry::DefaultCountryID()));
    LoadLivestock();
    LoadCropping();
    // The livestock box, then the tabs that follow it.
    if (EditionFlags.UseCropOnly) {
        cbxLivestock->hide();
        cbxLivestock->SetChecked(false);
        ProgramOptions.LivestockInUse = false;
    } else {
        cbxLivestock->setVisible(!EditionFlags.UseEnterprise);
        cbxLivestock->setEnabled(FAdmin);
        cbxLivestock->SetChecked(ProgramOptions.LivestockInUse);
    }
    LSTab->SetTabVisible(cbxLivestock->Checked());
    tshtSingleAnimal->SetTabVisible(ProgramOptions.IndividualAnimalsInUse && cbxLivestock->Checked() && FAdmin);
    LoadPasture();
    if (EditionFlags.UseSA)
        LoadIndividualAnimals();
    LoadSettings2();
    if (EditionFlags.CropDiaryEdition) {
        for (TButton* b : {btnSettings2SelectAll, btnSettings2SelectNone, AllCropStuff, NoCropStuff})
            b->setEnabled(false);
        for (const TOptionBox& o : Settings2Boxes)
            if (o.OffIn & OffInCropDiary)
                o.Box->setEnabled(false);
        rgPdkIrrigationVolumeCost->setEnabled(false);
        for (const char* d : {"Machinery", "SoilTests", "LeafTests"})
            OptionBox(QString::fromLatin1(d))->setEnabled(true);
        OptionBox(QStringLiteral("Pasture"))->setEnabled(ProgramOptions.LivestockInUse);
        OptionBox(QStringLiteral("Pasture"))->SetChecked(false);
    }
    LoadInventory();
    if (page > 0 && page < 10) {
        if (TTabSheet* only = PageOfNumber(page)) {
            PageControl->SetActivePage(only);
            for (int i = 0; i < PageControl->PageCount(); ++i)
                PageControl->Pages(i)->SetTabVisible(PageControl->Pages(i) == only);
            PageControl->SetActivePage(only);
        }
    }
    tsUserSettings->SetTabVisible(true);
}

// --- OK and storing --------------------------------------------------------------------------------

bool TMoreGeneralSettingsForm::CheckRequiredTexts()
{
    bool ok = true;
    const std::pair<TEdit*, const char*> terms[] = {{ProdUnit, "Production Unit"},
                                                    {eFarm, "Production Centre"},
                                                    {ProdUnitPlural, "Production Unit Plural"},
                                                    {eFarmPlural, "Production Centre Plural"}};
    for (const auto& [edit, name] : terms)
        if (QString(edit->Text()).remove(QChar(160)).trimmed().isEmpty()) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("Please specify the %1 before proceeding.").arg(QString::fromLatin1(name)), 5, 2);
            TrySetFocus(edit);
            ok = false;
        }
    if (EditionFlags.UseSA && cbxLivestock->Checked() && edtUnIDName->Text().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Error"),
                        QStringLiteral("You must provide a identification name for unidentified animals"), 1, 2);
        TrySetFocus(edtUnIDName);
        ok = false;
    }
    if (ProgramOptions.LivestockInUse && eDSEName->Text().trimmed().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Livestock Unit Name")),
                        1, 2);
        TrySetFocus(eDSEName);
        ok = false;
    }
    AddRemoveDefaultEmitterConfigRecord();
    return ok;
}

void TMoreGeneralSettingsForm::StoreLivestock()
{
    SetConfigInteger(clSystem, QStringLiteral("LivestockUnit"), StrToIntDef(aDSE->Text().trimmed(), 0));
    SetConfigString(clSystem, QStringLiteral("DSEName"), eDSEName->Text());
    for (const TOptionBox& o : LivestockBoxes) {
        bool value = o.Box->Checked();
        if (o.Box == EstDeaths)
            value = value && !ProgramFlags.KelmCompanyFlag;
        SetConfigBoolean(Loc(o.StoreLocation), o.Domain, value);
        if (o.Box == CattleBaron)
            ProgramFlags.CattleStation = value;
        if (o.Box == BodyWeights)
            SetConfigBoolean(clSystem, QStringLiteral("LSCS"), value);
    }
    SetConfigString(clSystem, QStringLiteral("LSLongSAN"), edLongSAN->Text());
    SetConfigString(clSystem, QStringLiteral("LSShortSAN"), edShortSAN->Text());
    if (EditionFlags.UseSA) {
        if (!chkEnforceVIDFormat->isHidden())
            SetVIDFormatEnforced(chkEnforceVIDFormat->Checked());
        TVIDFormat& f = VIDFormat();
        f.IncYear = chkVIDYear->Checked();
        f.IncTag = chkVIDTag->Checked();
        f.TagDigits = spnVIDTagLength->Value();
        f.YearDigits = StrToIntDef(cbxVIDYearLength->Text(), 4);
        f.NumDigits = spnVIDNumberLength->Value();
        f.YearOrder = cbxVIDYearOrder->ItemIndex();
        f.TagOrder = cbxVIDTagOrder->ItemIndex();
        f.NumberOrder = cbxVIDNumberOrder->ItemIndex();
        f.LeadingZeros = chxVIDNumberZeros->Checked();
        const int sep = cbxVIDSeparator->ItemIndex();
        f.Separator = sep <= 0 ? QString() : sep == 1 ? QStringLiteral(" ") : cbxVIDSeparator->Text();
        SaveVIDFormat();
        SetConfigInteger(clDataset, QStringLiteral("SA_LookBackWk"), StrToIntDef(edtLookBackWk->Text().trimmed(), 4));
        SetConfigString(clDataset, QStringLiteral("SA_UnIDName"), edtUnIDName->Text());
        SetConfigBoolean(clDataset, QStringLiteral("SA_ShowNickname"), chbxNickname->Checked());
        SetConfigBoolean(clDataset, QStringLiteral("SA_ShowOtherID"), chbxOtherID->Checked());
        SetConfigBoolean(clDataset, QStringLiteral("SA_ShowTattoo"), chbxTattoo->Checked());
        SetConfigBoolean(clDataset, QStringLiteral("SA_ShowEID"), chbxEID->Checked());
        SetConfigBoolean(clDataset, QStringLiteral("SA_ShowSex"), chbxSex->Checked());
        SetConfigBoolean(clDataset, QStringLiteral("SA_BreedPlan"), chkbxBreedplan->Checked());
        SetConfigBoolean(clDataset, QStringLiteral("SA_LambPlan"), chkbxLambplan->Checked());
        const int birthWeight = cbxBirthWeightType->ItemIndex();
        SetConfigInteger(clDataset, QStringLiteral("SA_WeightBirths"),
                         birthWeight > 0 && birthWeight < FBirthWeightIDs.size() ? FBirthWeightIDs.at(birthWeight) : -1);
        // Switching LAMBPLAN on writes its traits and weights once per dataset.
        if (chkbxLambplan->Checked())
            CreateLambPlanSet(false);
    }
}

void TMoreGeneralSettingsForm::StoreInventory()
{
    const bool location = !EditionFlags.CropDiaryEdition && cbxTrackByLocation->Checked();
    SetConfigBoolean(clSystem, QStringLiteral("InvLocationTracking"), location);
    const bool overall = !EditionFlags.CropDiaryEdition && cbxTrackByBatchNo->Checked();
    SetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking"), overall);
    const std::pair<TCheckBox*, const char*> children[] = {{cbxBatchNosForFertilisers, "Fertilisers"},
                                                           {cbxBatchNosForSundries, "Sundries"},
                                                           {cbxBatchNosForCrops, "CropSeeds"},
                                                           {cbxBatchNosForSupplementaryFeeds, "SupplementaryFeeds"},
                                                           {cbxBatchNosForVetTreatments, "VetTreatments"}};
    for (const auto& [box, domain] : children)
        SetConfigBoolean(clSystem, QStringLiteral("InvBatchNoTracking.") + QString::fromLatin1(domain),
                         overall && box->Checked());
    for (int i = 0; i < cbBatchNosForChemicalTypes->Items().Count(); ++i)
        SetConfigBoolean(clSystem,
                         QStringLiteral("InvBatchNoTracking.Chemicals.") +
                             QString(cbBatchNosForChemicalTypes->Items()[i]).remove(QLatin1Char(' ')),
                         overall && cbBatchNosForChemicalTypes->Checked(i));
    // The pages that ask for batch numbers follow the new settings at once, not at the next start.
    InvBatchNoTracking().Load();
}

void TMoreGeneralSettingsForm::StoreTerms()
{
    const std::pair<TEdit*, const char*> terms[] = {{ProdUnit, "PaddockName"},
                                                    {eFarm, "FarmName"},
                                                    {ProdUnitPlural, "PaddockNamePlural"},
                                                    {eFarmPlural, "FarmNamePlural"}};
    const QString defaults[] = {QStringLiteral("Paddock"), QStringLiteral("Farm"), QStringLiteral("Paddocks"),
                                QStringLiteral("Farms")};
    int i = 0;
    for (const auto& [edit, domain] : terms) {
        const QString key = QString::fromLatin1(domain);
        const QString text = QString(edit->Text()).remove(QChar(160));
        if (text.compare(GetConfigString(clPrivate, key, defaults[i]), Qt::CaseInsensitive) != 0)
            SetConfigString(clPrivate, key, text);
        ++i;
    }
}

void TMoreGeneralSettingsForm::StorePasture()
{
    SetConfigInteger(clDataset, QStringLiteral("SeasonBreak"), SeasonBreak->ItemIndex() + 1);
    SetConfigInteger(clDataset, QStringLiteral("GSEnd"), GSEnd->ItemIndex() + 1);
    SetConfigInteger(clDataset, QStringLiteral("FOOAtBreak"), StrToIntDef(FOOAtBreak->Text().trimmed(), 0));
    SetConfigInteger(clDataset, QStringLiteral("FOOLow"), StrToIntDef(FOOLow->Text().trimmed(), 0));
    SetConfigInteger(clDataset, QStringLiteral("FOOHigh"), StrToIntDef(FOOHigh->Text().trimmed(), 0));
    SetConfigInteger(clDataset, QStringLiteral("FOOResidual"), StrToIntDef(FOOResidual->Text().trimmed(), 0));
}

// The diary activities that belong to the features are enabled or disabled in the activity filter,
// which is then saved as the Disabled flag of each activity.
void TMoreGeneralSettingsForm::StoreActivities()
{
    const bool anyCrop = Crops->Checked() || Perennial->Checked();
    auto on = [this](const char* domain) { return OptionBox(QString::fromLatin1(domain))->Checked(); };
    const std::pair<int, bool> activities[] = {
        {15, anyCrop},           {14, anyCrop},           {1, on("Straw") && anyCrop}, {18, on("Cmon") && anyCrop},
        {10, on("Hay") && anyCrop}, {6, on("Pests") && anyCrop}, {17, on("Weeds") && anyCrop},
        {8, on("Fodder") && anyCrop}, {12, on("Machinery")}, {7, on("Fertilisers")}, {9, on("Manual")},
        {11, on("Irrigation")},  {3, on("Chemicals")},    {16, on("Sundries")}};
    for (const auto& [activity, enabled] : activities)
        SetActivityEnabled(activity, enabled);
    SaveActivityFilter();
}

void TMoreGeneralSettingsForm::StoreSettings()
{
    PushBusyCursor();
    StartScreen() = GetSelectedStartScreen();
    SetConfigInteger(clUserOrSystem, QStringLiteral("DefaultScreen"), StartScreen());
    const int ci = cbxCountry->ItemIndex();
    SetConfigInteger(clSystem, QStringLiteral("Country"), ci < 0 ? -1 : int(ObjToInt(cbxCountry->Items().Objects(ci))));
    SetConfigString(clSystem, QStringLiteral("ReportPaperSize"), rbA4->Checked() ? QStringLiteral("A4") : QStringLiteral("USLetter"));
    SetConfigBoolean(clSystem, QStringLiteral("Livestock"), cbxLivestock->Checked());
    if (cbxLivestock->Checked())
        StoreLivestock();
    StoreInventory();
    StoreTerms();
    ShowCACode = cbxShowCACodes->ItemIndex() == 0;
    SetConfigBoolean(clSystem, QStringLiteral("ShowCACode"), ShowCACode);
    SetConfigBoolean(clUserOrSystem, QStringLiteral("BackupOnExit"), cbxAskForBackup->Checked());
    const TConfigLocation seasonLoc = SeasonSettingsLocation();
    SetConfigInteger(seasonLoc, QStringLiteral("CropCycleMonth"), MonthOf(cbxCycle));
    SetConfigInteger(seasonLoc, QStringLiteral("SeasonYear"), std::max(0, cbxStartFinish->ItemIndex()));
    SetConfigBoolean(clSystem, QStringLiteral("LoginLogout"), cbxLoginLogout->Checked());
    if (rbLogMaster->Checked() || rbLogRemote->Checked() || rbLogBoth->Checked())
        SetConfigInteger(clSystem, QStringLiteral("LoginLogoutType"), rbLogRemote->Checked() ? 1 : rbLogBoth->Checked() ? 2 : 0);
    SetConfigBoolean(clSystem, QStringLiteral("UseEmail"), cbxEnableEmail->Checked());

    // Settings (2), in the order the options pass expects them.
    const bool weather = OptionBox(QStringLiteral("Weather"))->Checked();
    for (const char* d : {"GPD", "SoilTests", "SoilMoisture", "LeafTests", "SoilLeafZone", "IndicatorPaddocks", "Watertests",
                          "Weather"}) {
        const QString domain = QString::fromLatin1(d);
        SetConfigBoolean(domain == QStringLiteral("SoilMoisture") || domain == QStringLiteral("Weather") ||
                                 domain == QStringLiteral("GPD") || domain.startsWith(QStringLiteral("Soil")) ||
                                 domain == QStringLiteral("LeafTests") || domain == QStringLiteral("Watertests")
                             ? clDataset
                             : clSystem,
                         domain, OptionBox(domain)->Checked());
    }
    SetConfigBoolean(clDataset, QStringLiteral("Rainfall"), weather && rgWeather->ItemIndex() == 1);
    SetConfigBoolean(clDataset, QStringLiteral("DailyWeather"), weather && rgWeather->ItemIndex() == 0);
    for (const char* d : {"Sundries", "Staff", "Machinery", "MachMaintenaceAndScheduling", "Pasture", "WaterSources",
                          "Inventory", "RetainPlans", "Manual", "Fertilisers", "Chemicals", "ChemicalsBAndC",
                          "ChemicalsTargetsRequiredForActuals", "ChemicalsGrowthStageRequiredForActuals",
                          "EnforceChemicalQACheckingForActuals", "Irrigation"})
        for (const TOptionBox& o : Settings2Boxes)
            if (o.Domain == QString::fromLatin1(d))
                SetConfigBoolean(Loc(o.StoreLocation), o.Domain, o.Box->Checked());
    SetConfigBoolean(clDataset, QStringLiteral("UseEmitter"), rgPdkIrrigationVolumeCost->ItemIndex() == 0);
    SetConfigBoolean(clDataset, QStringLiteral("UseValves"), rgPdkIrrigationVolumeCost->ItemIndex() == 2);
    SetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), cbGeneralOverheads->Checked());
    QString overheads = edtGeneralOverheadsDefaultName->Text().trimmed();
    if (overheads.isEmpty())
        overheads = QStringLiteral("General Overheads");
    SetConfigString(clSystem, QStringLiteral("GeneralOverheadsDefaultName"), overheads);
    ExecuteSQLQuiet(QStringLiteral("UPDATE Farms SET Farm = ") + Quote(overheads) + QStringLiteral(" WHERE FarmID = -20"));
    if (!cbGeneralOverheads->Checked())
        ExecuteSQLQuiet(QStringLiteral("DELETE FarmFilter WHERE ExcludedFarmID = -20"));
    SetConfigBoolean(clSystem, QStringLiteral("MTE.Permission.Global.ConfigAdmin"), cbDEConfigurationRights->Checked());
    SetConfigBoolean(clSystem, QStringLiteral("ReportLogo"), OptionBox(QStringLiteral("ReportLogo"))->Checked());
    SetConfigBoolean(clSystem, QStringLiteral("ShowPdkRexCosts"), OptionBox(QStringLiteral("ShowPdkRexCosts"))->Checked());

    // Cropping features: without any crop kind every feature is off.
    SetConfigBoolean(clSystem, QStringLiteral("Crops"), Crops->Checked());
    SetConfigBoolean(clSystem, QStringLiteral("RowSelection"), cbRowSelection->Checked() && Perennial->Checked());
    const bool anyCrop = Crops->Checked() || Perennial->Checked();
    SetConfigBoolean(clDataset, QStringLiteral("Perennial"), Perennial->Checked());
    for (const TOptionBox& o : CropBoxes)
        if (o.Domain != QStringLiteral("RowSelection") && o.Domain != QStringLiteral("SoilMoisture"))
            SetConfigBoolean(clDataset, o.Domain, o.Box->Checked() && anyCrop);
    StorePasture();
    StoreActivities();
    SetConfigString(clDataset, QStringLiteral("NResponse"), FormatFloatSQL(QStringLiteral("0.0"), SQLNumber(NResponse->Text())));
    SetConfigInteger(clDataset, QStringLiteral("NResponsePeriod"), StrToIntDef(NResponsePeriod->Text().trimmed(), 0));
    ExecuteSQL(QStringLiteral("DELETE FROM PGRDefaults"));
    for (int c = 0; c < 12; ++c)
        ExecuteSQL(QStringLiteral("INSERT INTO PGRDefaults (TheMonth,PGR) VALUES (%1,%2)")
                       .arg(int(ObjToInt(grdPGR->Objects(c, 0))))
                       .arg(FormatFloatSQL(QStringLiteral("0.0"), CellNumber(grdPGR, c, 1))));
    ExecuteSQL(QStringLiteral("DELETE FROM IntakeDefaults"));
    for (int c = 0; c < 12; ++c)
        ExecuteSQL(QStringLiteral("INSERT INTO IntakeDefaults (TheMonth,Intake) VALUES (%1,%2)")
                       .arg(int(ObjToInt(grdPGR->Objects(c, 0))))
                       .arg(FormatFloatSQL(QStringLiteral("0.0"), CellNumber(grdIntake, c, 0))));
    TkxGlobal* g = kxGlobal();
    QString scheme = g ? g->GetScheme() : QString();
    if (!g && rgColourSchemes->ItemIndex() > 0)
        scheme = SchemeNames()[rgColourSchemes->ItemIndex()];
    SetConfigString(clUserOrSystem, QStringLiteral("ColourScheme"), scheme);
    SetConfigBoolean(clUserOrSystem, QStringLiteral("ColourSchemeFlat"), cbFlat->Checked());
    SetConfigBoolean(clUserOrSystem, QStringLiteral("ScrStatusbar"), StatusBarVisible->Checked());
    ResetBusyCursor();
}

void TMoreGeneralSettingsForm::RestoreAfterCancel()
{
    try {
        if (SchemeChanged)
            if (TkxGlobal* g = kxGlobal()) {
                g->SetFlatStyle(FCapturedFlat);
                g->SetScheme(FCapturedScheme);
                g->ApplySchemeGlobally();
                if (AfterSchemeApplied)
                    AfterSchemeApplied();
            }
        if (TScafoldForm* main = ScafoldForm()) {
            if (main->ToolbarPanel)
                main->ToolbarPanel->setVisible(FCapturedToolBar);
            main->SetStatusBarVisible(FCapturedStatusBar);
            main->SetLogoLayouts();
        }
    } catch (...) {
    }
    // The paddocks' own growth rates come back when Apply to every Paddock was not confirmed by OK.
    if (GrowthRatesApplied) {
        TDatabase* db = CurrentDatabase();
        const bool mine = db->StartTransactionIfNone();
        try {
            ExecuteSQL(QStringLiteral("DELETE FROM PdkGrowthRates"));
            for (const QStringList& row : ReplacedGrowthRates)
                ExecuteSQL(QStringLiteral("INSERT INTO PdkGrowthRates (ClientID,PdkID,TheMonth,PGR,URI) VALUES (") +
                           row.join(QLatin1Char(',')) + QLatin1Char(')'));
            if (mine)
                db->Commit();
        } catch (...) {
            if (mine)
                db->Rollback();
            throw;
        }
        GrowthRatesApplied = false;
    }
}

bool ShowProgramSettings(int page)
{
    TMoreGeneralSettingsForm form(nullptr);
    bool result = false;
    try {
        PushBusyCursor();
        form.SetClientHeight(600);
        form.LoadSettings(page);
        ResetBusyCursor();
        if (form.ShowModal() == mrOk) {
            result = true;
            // The options of the dataset are stored together or not at all.
            TDatabase* db = CurrentDatabase();
            const bool mine = db->StartTransactionIfNone();
            try {
                form.StoreSettings();
                if (mine)
                    db->Commit();
            } catch (...) {
                if (mine)
                    db->Rollback();
                throw;
            }
        } else {
            form.RestoreAfterCancel();
        }
    } catch (...) {
        ResetBusyCursor();
        throw;
    }
    ResetBusyCursor();
    return result;
}
