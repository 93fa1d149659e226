#include "ChemDB/ChemDBImports.h"
#include "ChemDB/ChemDBMain.h"

#include "ChemDB/ChemDBDialogs.h"
#include "ChemDB/ChemDBReports.h"
#include "ChemDB/ChemDBRoutines.h"
#include "Shared/Common/dbChemDB.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

// The browser's window as it is built: the title bar's buttons, the four pages with their lists and
// details, and the menus. What each control does is in ChemDBMainBrowse.cpp.

namespace {

TLabel* Label(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* l = new TLabel(parent, name, text);
    l->SetLeft(left);
    l->SetTop(top);
    l->SetAutoSize(true);
    return l;
}

// A field shown as text: word-wrapped, so a long value wraps in its place instead of running on.
TDBText* FieldText(QWidget* parent, const QString& name, TDataSource* source, const QString& field, int left, int top, int width, int height = 15)
{
    auto* t = new TDBText(parent, name);
    t->SetAutoSize(false);
    t->SetWordWrap(true);
    t->SetShowAccelChar(false);
    t->SetBounds(left, top, width, height);
    t->SetDataSource(source);
    t->SetDataField(field);
    return t;
}

TDBMemo* FieldMemo(QWidget* parent, const QString& name, TDataSource* source, const QString& field)
{
    auto* m = new TDBMemo(parent, name);
    m->SetReadOnly(true);
    m->SetScrollBars(ssVertical);
    m->SetDataSource(source);
    m->SetDataField(field);
    return m;
}

TDBGrid* Grid(QWidget* parent, const QString& name, TDataSource* source, std::initializer_list<std::pair<const char*, const char*>> columns)
{
    auto* g = new TDBGrid(parent, name);
    g->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection);
    g->SetReadOnly(true);
    for (const auto& [field, title] : columns) {
        TColumn* c = g->Columns().Add(QLatin1String(field));
        c->SetTitle(QString::fromLatin1(title));
        c->SetReadOnly(true);
    }
    g->SetDataSource(source);
    return g;
}

TPanel* Plain(QWidget* parent, const QString& name, TAlign align, int size)
{
    auto* p = new TPanel(parent, name);
    p->SetBevelOuter(bvNone);
    p->SetShowCaption(false);
    p->SetAlign(align);
    if (align == alTop || align == alBottom)
        p->SetHeight(size);
    else if (align == alLeft || align == alRight)
        p->SetWidth(size);
    return p;
}

TMenuItem* Item(TComponent* owner, TMenuItem* parent, const QString& name, const QString& caption, int tag = 0)
{
    auto* m = new TMenuItem(owner, name, caption);
    m->SetTag(tag);
    parent->Add(m);
    return m;
}

} // namespace

TChemDBMainForm::TChemDBMainForm(TChemDBOperatingModes modes) : TForm(nullptr, QStringLiteral("ChemDBMainForm")), FModes(modes)
{
    SetCaption(QStringLiteral("Chemical Database"));
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(820);
    SetClientHeight(560);
    SetKeyPreview(true);
    TdmChemDB* dm = dmChemDB();
    kxGlobalForm1 = new TkxGlobalForm(this);

    // Creation: the remembered items are emptied.
    gPageChanging = false;
    for (QString* s : {&gNRACodeLookup, &gLastProduct, &gLastNRACode, &gLastChemTypeCode, &gLastActive, &gLastGroup, &gLastPest})
        s->clear();

    BuildTitleBar();
    pnlStatus = new TPanel(this, QStringLiteral("pnlStatus"));
    pnlStatus->SetAlign(alBottom);
    pnlStatus->SetHeight(22);
    pnlStatus->SetBevelOuter(bvLowered);
    pnlStatus->SetShowCaption(false);
    pnlVersion = new TPanel(pnlStatus, QStringLiteral("pnlVersion"));
    pnlVersion->SetAlign(alRight);
    pnlVersion->SetWidth(300);
    pnlVersion->SetBevelOuter(bvNone);
    pnlVersion->SetShowHint(true);
    pnlVersion->SetVisible(false);

    pnlNoProducts = new TPanel(this, QStringLiteral("pnlNoProducts"));
    pnlNoProducts->SetAlign(alTop);
    pnlNoProducts->SetHeight(60);
    pnlNoProducts->SetBevelOuter(bvNone);
    pnlNoProducts->SetBorderWidth(6);
    pnlNoProducts->SetShowCaption(false);
    pnlNoProducts->SetVisible(false);
    lblNoProducts = new TLabel(pnlNoProducts, QStringLiteral("lblNoProducts"), ChemDBEmptyNotice());
    lblNoProducts->SetAlign(alClient);
    lblNoProducts->SetWordWrap(true);

    pc = new TPageControl(this, QStringLiteral("pc"));
    pc->SetAlign(alClient);
    BuildPage(pgProducts, QStringLiteral("Products"), QStringLiteral("&Products"), QStringLiteral("Product"));
    BuildPage(pgGroups, QStringLiteral("Groups"), QStringLiteral("&Groups"), QStringLiteral("GroupName"));
    BuildPage(pgActives, QStringLiteral("Actives"), QStringLiteral("&Actives"), QStringLiteral("CONSTITUEN"));
    BuildPage(pgTargets, QStringLiteral("Targets"), QStringLiteral("&Targets"), QStringLiteral("PESTNAME"));
    BuildProductsPage();
    BuildGroupsPage();
    BuildActivesPage();
    BuildTargetsPage();
    BuildMenus();

    // The select buttons of the modes; in a select mode the close button cancels.
    btnSelect->SetVisible(modes.Contains(cdSelectItem));
    btnSelectProperties->SetVisible(modes.Contains(cdSelectProperties));
    if (modes.Contains(cdSelectItem) || modes.Contains(cdSelectProperties)) {
        btnClose->SetHint(QStringLiteral("Close the Chemical Database without returning any information"));
        btnClose->SetShowHint(true);
        btnClose->SetCaption(QStringLiteral("&Cancel"));
    }
    const QString registryHint = QStringLiteral("Click to view Product details via the APVMA website...");
    dbtNRACode->SetHint(registryHint);
    dbtNRACode->SetShowHint(true);
    btnRegistry->SetHint(registryHint);
    btnRegistry->SetShowHint(true);

    dm->ShowRateCaptions = [this](bool shown) { ShowRates(shown); };
    dm->StyleHazardCaption = [this](const QString& schedule, const QString& notes) { StyleHazard(schedule, notes); };
    dm->RegistrationsShown = [this] { return nbProducts->PageIndex() == 1; };

    pc->OnChange = [this](TObject*) { pcChange(); };
    OnShow = [this](TObject*) {
        LayoutTitleButtons();
        if (!FActivated) {
            FActivated = true;
            FirstActivation();
        }
    };
    OnResize = [this](TObject*) {
        LayoutTitleButtons();
        if (pnlNoProducts->Visible())
            FitEmptyNotice();
    };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (!(shift & ssCtrl) || !(shift & ssShift))
            return;
        if (key == Word('1')) {
            miFilterIndustry->SetVisible(!miFilterIndustry->isVisible());
            key = 0;
        } else if (key == Word('0')) {
            FUtilitiesShown = true;
            miUtilities->SetVisible(true);
            miFilterIndustry->SetVisible(true);
            miImportInfoPest->SetVisible(gCompanyCodes.Contains(cdccInfoPest));
            key = 0;
        }
    };
    DoCreate();
}

TChemDBMainForm::~TChemDBMainForm()
{
    if (TdmChemDB* dm = dmChemDB()) {
        dm->ShowRateCaptions = nullptr;
        dm->StyleHazardCaption = nullptr;
        dm->RegistrationsShown = nullptr;
        dm->ds->SetDataSet(nullptr);
    }
}

void TChemDBMainForm::BuildTitleBar()
{
    pnlTitleBar = new TPanel(this, QStringLiteral("pnlTitleBar"));
    pnlTitleBar->SetAlign(alTop);
    pnlTitleBar->SetHeight(34);
    pnlTitleBar->SetBevelOuter(bvNone);
    pnlTitleBar->SetShowCaption(false);
    const auto button = [this](const char* name, const QString& caption, int width) {
        auto* b = new TButton(pnlTitleBar, QLatin1String(name), caption);
        b->SetBounds(0, 5, width, 24);
        return b;
    };
    btnSelect = button("btnSelect", QStringLiteral("&Select Product"), 100);
    btnSelectProperties = button("btnSelectProperties", QStringLiteral("S&elect Properties"), 110);
    btnClose = button("btnClose", QStringLiteral("E&xit"), 75);
    btnClose->SetCancel(true);
    btnReports = button("btnReports", QStringLiteral("&Reports"), 75);
    btnTools = button("btnTools", QStringLiteral("T&ools"), 75);
    btnView = button("btnView", QStringLiteral("&View / Filter"), 90);
    btnHelp = button("btnHelp", QStringLiteral("&Help"), 75);
    btnClose->OnClick = [this](TObject*) {
        DoClose(FModes.Contains(cdSelectItem) || FModes.Contains(cdSelectProperties) ? cdrtCanceled : cdrtOkay);
    };
    btnSelect->OnClick = [this](TObject*) { DoClose(cdrtItemSelected); };
    btnSelectProperties->OnClick = [this](TObject*) { DoClose(cdrtPropertiesSelected); };
    btnReports->OnClick = [this](TObject*) { ChemDB::PopMenu(pmReports, btnReports); };
    btnTools->OnClick = [this](TObject*) { ChemDB::PopMenu(pmTools, btnTools); };
    btnView->OnClick = [this](TObject*) { ChemDB::PopMenu(pmView, btnView); };
    btnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    SetHelpContext(18000);
}

// From the right edge leftwards, 7 pixels apart; a button the form hides takes no room (before the
// window is first shown its buttons are not shown yet, but they are not hidden).
void TChemDBMainForm::LayoutTitleButtons()
{
    int right = pnlTitleBar->Width() - 7;
    for (TButton* b : {btnSelect, btnSelectProperties, btnClose, btnReports, btnTools, btnView, btnHelp}) {
        if (!b->Visible())
            continue;
        b->SetLeft(right - b->Width());
        right = b->Left() - 7;
    }
}

void TChemDBMainForm::BuildPage(int page, const QString& name, const QString& caption, const QString& key)
{
    TBrowsePage& p = Pages[page];
    p.KeyField = key;
    p.Sheet = new TTabSheet(pc, QStringLiteral("ts") + name, caption);
    p.ListPanel = Plain(p.Sheet, QStringLiteral("pnl") + name + QStringLiteral("List"), alLeft, 230);
    p.Search = new TEdit(p.ListPanel, QStringLiteral("edSearch") + name);
    p.Search->SetAlign(alTop);
    p.List = new TListBox(p.ListPanel, QStringLiteral("lb") + name);
    p.List->SetAlign(alClient);
    p.Splitter = new TSplitter(p.Sheet, QStringLiteral("spl") + name);
    p.Splitter->SetAlign(alLeft);
    p.Title = new TPanel(p.Sheet, QStringLiteral("pnl") + name + QStringLiteral("Title"));
    p.Title->SetAlign(alTop);
    p.Title->SetHeight(26);
    p.Title->SetAlignment(taLeftJustify);
    p.Title->SetBevelOuter(bvNone);
    p.Title->SetFont(TFont{QStringLiteral("Arial"), 10, clWindowText, fsBold});

    p.List->OnClick = [this](TObject*) { lbSelect(); };
    p.List->OnKeyDown = [this](TObject*, Word& k, TShiftState) { ListKeyDown(k); };
    p.List->OnKeyUp = [this](TObject*, Word& k, TShiftState) { ListKeyUp(k); };
    p.List->OnDblClick = nullptr;
    p.Search->OnKeyPress = [](TObject*, QChar& c) {
        if (QStringLiteral("\";./:*?\\|<>[]").contains(c))
            c = QChar();
    };
    p.Search->OnKeyUp = [this, page](TObject*, Word& k, TShiftState) { SearchKeyUp(page, k); };
    p.Splitter->OnMoved = [this](TObject*) {
        if (TBrowsePage* cp = CurrentPage())
            cp->ListPanel->SetWidth(std::clamp(cp->ListPanel->Width(), 50, std::max(50, pc->Width() - 50)));
    };
}

void TChemDBMainForm::BuildProductsPage()
{
    TdmChemDB* dm = dmChemDB();
    TTabSheet* sheet = Pages[pgProducts].Sheet;
    pnlBrands = Plain(sheet, QStringLiteral("pnlBrands"), alTop, 30);
    btnProductsPrior = new TButton(pnlBrands, QStringLiteral("btnProductsPrior"), QStringLiteral("Previous Brand"));
    btnProductsPrior->SetBounds(6, 3, 100, 24);
    btnProductsPrior->SetTag(0);
    btnProductsNext = new TButton(pnlBrands, QStringLiteral("btnProductsNext"), QStringLiteral("Next Brand"));
    btnProductsNext->SetBounds(112, 3, 100, 24);
    btnProductsNext->SetTag(1);
    for (TButton* b : {btnProductsPrior, btnProductsNext})
        b->OnClick = [this, b](TObject*) { btnProductsPriorClick(b); };
    pnlBrands->SetVisible(false);

    TPanel* tabs = Plain(sheet, QStringLiteral("pnlProductPages"), alTop, 30);
    btnGeneral = new TButton(tabs, QStringLiteral("btnGeneral"), QStringLiteral("Ge&neral"));
    btnGeneral->SetBounds(6, 3, 90, 24);
    btnGeneral->SetTag(0);
    btnRegisteredUses = new TButton(tabs, QStringLiteral("btnRegisteredUses"), QStringLiteral("Registered &Uses"));
    btnRegisteredUses->SetBounds(102, 3, 110, 24);
    btnRegisteredUses->SetTag(1);
    btnWebBrowser = new TButton(tabs, QStringLiteral("btnWebBrowser"), QStringLiteral("Web Browser"));
    btnWebBrowser->SetBounds(218, 3, 90, 24);
    btnWebBrowser->SetTag(2);
    btnWebBrowser->SetVisible(false);
    for (TButton* b : {btnGeneral, btnRegisteredUses, btnWebBrowser})
        b->OnClick = [this, b](TObject*) { ShowProductsSubPage(b->Tag()); };
    btnRegistry = new TButton(tabs, QStringLiteral("btnRegistry"), QStringLiteral("&APVMA..."));
    btnRegistry->SetBounds(320, 3, 90, 24);
    btnRegistry->OnClick = [this](TObject*) { ShowRegistryPage(); };
    btnContact = new TButton(tabs, QStringLiteral("btnContact"), QStringLiteral("C&ontact..."));
    btnContact->SetBounds(416, 3, 90, 24);
    btnContact->OnClick = [this](TObject*) { ShowContact(); };

    nbProducts = new TNotebook(sheet, QStringLiteral("nbProducts"));
    nbProducts->SetAlign(alClient);
    TPage* general = nbProducts->AddPage(QStringLiteral("General"), QStringLiteral("pgGeneral"));
    TPage* uses = nbProducts->AddPage(QStringLiteral("Registered Uses"), QStringLiteral("pgRegisteredUses"));
    nbProducts->AddPage(QStringLiteral("Web Browser"), QStringLiteral("pgWebBrowser"));
    nbProducts->OnPageChanged = [this](TObject*) {
        if (nbProducts->PageIndex() != 1)
            return;
        ChemDB::PushCursorWait();
        ChemDB::DoActiveFormUpdate(true);
        ChemDB::OpenTb(dmChemDB()->qryRegistrations);
        ChemDB::ForceDefaultCursor();
    };

    TDataSource* p = dm->dsProducts;
    struct TRow {
        const char* label;
        TDBText** text;
        const char* name;
        const char* field;
        TLabel** caption;
    };
    TLabel* unused = nullptr;
    const TRow rows[] = {{"Company :", &dbtCompany, "dbtCompany", "COMP_NAME", &unused},
                         {"APVMA Code :", &dbtNRACode, "dbtNRACode", "NRACode", &unused},
                         {"Brand :", &dbtBrand, "dbtBrand", "Brand", &unused},
                         {"Type :", &dbtChemType, "dbtChemType", "CHEMTYPE", &lblChemType},
                         {"Group :", &dbtChemGroup1, "dbtChemGroup1", "CHEMGROUP1", &unused},
                         {"Second Group :", &dbtChemGroup2, "dbtChemGroup2", "CHEMGROUP2", &unused},
                         {"Hazard :", &dbtLevel, "dbtLevel", "LEVEL", &lblHazard},
                         {"Units :", &dbtUnits, "dbtUnits", "LongUnit", &unused},
                         {"Schedule :", &dbtSchedule, "dbtSchedule", "SCHEDULE", &lblSchedule}};
    int top = 6;
    for (const TRow& r : rows) {
        TLabel* l = Label(general, QStringLiteral("lbl") + QLatin1String(r.name).mid(3), QLatin1String(r.label), 8, top);
        *r.caption = l;
        *r.text = FieldText(general, QLatin1String(r.name), p, QLatin1String(r.field), 100, top, 250);
        top += 18;
    }
    dbtNRACode->SetCursor(crHandPoint);
    dbtNRACode->OnClick = [this](TObject*) { ShowRegistryPage(); };
    for (TDBText* t : {dbtCompany, dbtBrand}) {
        t->SetCursor(crHandPoint);
        t->OnClick = [this](TObject*) { ShowContact(); };
    }
    lblWHP = Label(general, QStringLiteral("lblWHP"), QStringLiteral("Withholding Periods"), 380, 6);
    lblWHPWine = Label(general, QStringLiteral("lblWHPWine"), QStringLiteral("Wine Grapes :"), 380, 24);
    dbtWHPWine = FieldText(general, QStringLiteral("dbtWHPWine"), p, QStringLiteral("WHPWINE"), 470, 24, 100);
    lblWHPTable = Label(general, QStringLiteral("lblWHPTable"), QStringLiteral("Table Grapes :"), 380, 42);
    dbtWHPTable = FieldText(general, QStringLiteral("dbtWHPTable"), p, QStringLiteral("WHPTABLE"), 470, 42, 100);

    grdProductActives = Grid(general, QStringLiteral("grdProductActives"), dm->dsProductActives,
                             {{"CONSTITUEN", "Active Constituent"}, {"Amount", "Amount"}});
    grdProductActives->SetBounds(8, top + 4, 560, 80);
    grdProductActives->SetAnchors(akLeft | akTop | akRight);
    grdProductActives->OnDblClick = [this](TObject*) { LinkToPage(dmChemDB()->qryProductActives, "CONSTITUEN", pgActives); };
    top += 90;
    lblAdvantages = Label(general, QStringLiteral("lblAdvantages"), QStringLiteral("Product Claim :"), 8, top);
    dbmAdvantages = FieldMemo(general, QStringLiteral("dbmAdvantages"), p, QStringLiteral("ADVANTAGES"));
    dbmAdvantages->SetBounds(100, top, 468, 44);
    dbmAdvantages->SetAnchors(akLeft | akTop | akRight);
    top += 50;
    Label(general, QStringLiteral("lblRestraints"), QStringLiteral("Restraints :"), 8, top);
    dbmRestraints = FieldMemo(general, QStringLiteral("dbmRestraints"), p, QStringLiteral("RESTRAINTS"));
    dbmRestraints->SetBounds(100, top, 468, 44);
    dbmRestraints->SetAnchors(akLeft | akTop | akRight);
    top += 50;
    Label(general, QStringLiteral("lblSafety"), QStringLiteral("Safety :"), 8, top);
    dbmSafety = FieldMemo(general, QStringLiteral("dbmSafety"), p, QStringLiteral("SAFETY"));
    dbmSafety->SetBounds(100, top, 468, 44);
    dbmSafety->SetAnchors(akLeft | akTop | akRight | akBottom);

    grdRegistrations = Grid(uses, QStringLiteral("grdRegistrations"), dm->dsRegistrations, {{"PESTNAME", "Pest"}, {"STATE_NAME", "State"}});
    grdRegistrations->SetBounds(8, 6, 560, 166);
    grdRegistrations->SetAnchors(akLeft | akTop | akRight);
    grdRegistrations->OnDblClick = [this](TObject*) { LinkToPage(dmChemDB()->qryRegistrations, "PESTNAME", pgTargets); };
    lblRegRates[0] = Label(uses, QStringLiteral("lblRegMixRate"), QStringLiteral("Mixing Rate :"), 8, 180);
    lblRegRates[1] = Label(uses, QStringLiteral("lblRegAppRate"), QStringLiteral("Application Rate :"), 8, 198);
    const char* regFields[] = {"LOW_MIX", "HI_MIX", "LOW_APP", "HI_APP", "Unit"};
    for (int i = 0; i < 5; ++i)
        dbtRegRates[size_t(i)] = FieldText(uses, QStringLiteral("dbtReg%1").arg(QLatin1String(regFields[i])), dm->dsRegistrations,
                                           QLatin1String(regFields[i]), i < 4 ? 110 + (i % 2) * 70 : 260, i < 4 ? 180 + (i / 2) * 18 : 180, 64);
    Label(uses, QStringLiteral("lblRegAppNote"), QStringLiteral("Notes :"), 8, 220);
    dbmRegAppNote = FieldMemo(uses, QStringLiteral("dbmRegAppNote"), dm->dsRegistrations, QStringLiteral("APP_NOTE"));
    dbmRegAppNote->SetBounds(100, 220, 468, 100);
    dbmRegAppNote->SetAnchors(akLeft | akTop | akRight | akBottom);
}

void TChemDBMainForm::BuildGroupsPage()
{
    TdmChemDB* dm = dmChemDB();
    TPanel* d = Plain(Pages[pgGroups].Sheet, QStringLiteral("pnlGroupsDetails"), alClient, 0);
    Label(d, QStringLiteral("lblGroupMode"), QStringLiteral("Mode of Action :"), 8, 8);
    dbtGroupMode = FieldText(d, QStringLiteral("dbtGroupMode"), dm->dsGroups, QStringLiteral("DESCRIPT"), 110, 8, 450);
    Label(d, QStringLiteral("lblGroupInfo"), QStringLiteral("Information :"), 8, 30);
    dbmGroupInfo = FieldMemo(d, QStringLiteral("dbmGroupInfo"), dm->dsGroups, QStringLiteral("INFO"));
    dbmGroupInfo->SetBounds(110, 30, 460, 120);
    dbmGroupInfo->SetAnchors(akLeft | akTop | akRight);
    grdGroupActives = Grid(d, QStringLiteral("grdGroupActives"), dm->dsActives, {{"CONSTITUEN", "Active Constituents"}});
    grdGroupActives->SetBounds(8, 160, 562, 200);
    grdGroupActives->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdGroupActives->OnDblClick = [this](TObject*) { LinkToPage(dmChemDB()->qryActives, "CONSTITUEN", pgActives); };
}

void TChemDBMainForm::BuildActivesPage()
{
    TdmChemDB* dm = dmChemDB();
    TPanel* d = Plain(Pages[pgActives].Sheet, QStringLiteral("pnlActivesDetails"), alClient, 0);
    Label(d, QStringLiteral("lblActiveGroup"), QStringLiteral("Group :"), 8, 8);
    dbtActiveGroup = FieldText(d, QStringLiteral("dbtActiveGroup"), dm->dsActives, QStringLiteral("GROUPNAME"), 90, 8, 250);
    dbtActiveGroup->SetCursor(crHandPoint);
    dbtActiveGroup->OnClick = [this](TObject*) { LinkToPage(dmChemDB()->qryActives, "GROUPNAME", pgGroups); };
    Label(d, QStringLiteral("lblAction"), QStringLiteral("Activity :"), 8, 26);
    dbtAction = FieldText(d, QStringLiteral("dbtAction"), dm->dsActives, QStringLiteral("ACTION"), 90, 26, 250, 30);
    lblLD50 = Label(d, QStringLiteral("lblLD50"), QStringLiteral("LD 50 :"), 360, 8);
    dbtLD50 = FieldText(d, QStringLiteral("dbtLD50"), dm->dsActives, QStringLiteral("LD50"), 420, 8, 150);
    cbToxicToBees = new TDBCheckBox(d, QStringLiteral("cbToxicToBees"), QStringLiteral("Toxic to Bees"));
    cbToxicToBees->SetBounds(360, 26, 150, 17);
    cbToxicToBees->SetDataSource(dm->dsActives);
    cbToxicToBees->SetDataField(QStringLiteral("TOXICTOBEE"));
    cbToxicToBees->SetEnabled(false);
    Label(d, QStringLiteral("lblPrecaution"), QStringLiteral("Precautions :"), 8, 60);
    dbmPrecaution = FieldMemo(d, QStringLiteral("dbmPrecaution"), dm->dsActives, QStringLiteral("PRECAUTION"));
    dbmPrecaution->SetBounds(90, 60, 480, 40);
    dbmPrecaution->SetAnchors(akLeft | akTop | akRight);
    Label(d, QStringLiteral("lblActiveInfo"), QStringLiteral("Information :"), 8, 106);
    dbmActiveInfo = FieldMemo(d, QStringLiteral("dbmActiveInfo"), dm->dsActives, QStringLiteral("INFO"));
    dbmActiveInfo->SetBounds(90, 106, 480, 60);
    dbmActiveInfo->SetAnchors(akLeft | akTop | akRight);
    grdActiveProducts = Grid(d, QStringLiteral("grdActiveProducts"), dm->dsActiveProducts, {{"PRODUCT", "Products"}});
    grdActiveProducts->SetBounds(8, 174, 562, 110);
    grdActiveProducts->SetAnchors(akLeft | akTop | akRight);
    grdActiveProducts->OnDblClick = [this](TObject*) { LinkToPage(dmChemDB()->qryActiveProducts, "PRODUCT", pgProducts); };
    lblCountry = Label(d, QStringLiteral("lblCountry"), QStringLiteral("Country :"), 8, 294);
    cbCountry = new TComboBox(d, QStringLiteral("cbCountry"));
    cbCountry->SetStyle(csDropDownList);
    cbCountry->SetBounds(90, 290, 180, 21);
    cbCountry->OnChange = [this](TObject*) {
        if (FFilling)
            return;
        CountryChange();
        LocateMRLForActive(gLastActive);
    };
    lblMRL = Label(d, QStringLiteral("lblMRL"), QStringLiteral("MRL :"), 290, 294);
    dbtMRL = FieldText(d, QStringLiteral("dbtMRL"), dm->dsCountryActiveResidues, QStringLiteral("MRL"), 330, 294, 120);
    btnHosts = new TButton(d, QStringLiteral("btnHosts"), QStringLiteral("&Hosts"));
    btnHosts->SetBounds(470, 290, 75, 24);
    btnHosts->SetVisible(false);
    btnHosts->OnClick = [this](TObject*) { ChemDB::ShowMRLHostsDlg(cbCountry->Text(), FMRLActive); };
    dbmCountryNote = FieldMemo(d, QStringLiteral("dbmCountryNote"), dm->dsCountries, QStringLiteral("NOTE_DESC"));
    dbmCountryNote->SetBounds(8, 318, 562, 36);
    dbmCountryNote->SetAnchors(akLeft | akTop | akRight);
    memMRLNotes = new TMemo(d, QStringLiteral("memMRLNotes"));
    memMRLNotes->SetReadOnly(true);
    memMRLNotes->SetBounds(8, 360, 562, 40);
    memMRLNotes->SetAnchors(akLeft | akTop | akRight | akBottom);
}

void TChemDBMainForm::BuildTargetsPage()
{
    TdmChemDB* dm = dmChemDB();
    TPanel* d = Plain(Pages[pgTargets].Sheet, QStringLiteral("pnlTargetsDetails"), alClient, 0);
    auto* hint = new TLabel(d, QStringLiteral("lblTargetFilter"), QStringLiteral("Select a another Target and/or State below to filter the Product List further."));
    hint->SetAutoSize(true);
    hint->SetBounds(8, 6, 500, 13);
    Label(d, QStringLiteral("lblSecondaryTarget"), QStringLiteral("Secondary Target :"), 8, 28);
    cbSecondaryTarget = new TComboBox(d, QStringLiteral("cbSecondaryTarget"));
    cbSecondaryTarget->SetStyle(csDropDownList);
    cbSecondaryTarget->SetBounds(120, 24, 200, 21);
    Label(d, QStringLiteral("lblState"), QStringLiteral("and/or State :"), 330, 28);
    cbState = new TComboBox(d, QStringLiteral("cbState"));
    cbState->SetStyle(csDropDownList);
    cbState->SetBounds(410, 24, 160, 21);
    for (TComboBox* c : {cbSecondaryTarget, cbState})
        c->OnChange = [this](TObject*) {
            if (!FFilling && pc->ActivePageIndex() == pgTargets)
                lbSelect();
        };
    grdTargetProducts = Grid(d, QStringLiteral("grdTargetProducts"), dm->dsTargetProducts, {{"PRODUCT", "Product"}, {"STATE_NAME", "State"}});
    grdTargetProducts->SetBounds(8, 52, 562, 146);
    grdTargetProducts->SetAnchors(akLeft | akTop | akRight);
    grdTargetProducts->OnDblClick = [this](TObject*) { LinkToPage(dmChemDB()->qryTargetProducts, "PRODUCT", pgProducts); };
    lblTargetRates[0] = Label(d, QStringLiteral("lblTargetMixRate"), QStringLiteral("Mixing Rate :"), 8, 206);
    lblTargetRates[1] = Label(d, QStringLiteral("lblTargetAppRate"), QStringLiteral("Application Rate :"), 8, 224);
    const char* fields[] = {"LOW_MIX", "HI_MIX", "LOW_APP", "HI_APP", "Unit"};
    for (int i = 0; i < 5; ++i)
        dbtTargetRates[size_t(i)] = FieldText(d, QStringLiteral("dbtTarget%1").arg(QLatin1String(fields[i])), dm->dsTargetProducts,
                                              QLatin1String(fields[i]), i < 4 ? 110 + (i % 2) * 70 : 260, i < 4 ? 206 + (i / 2) * 18 : 206, 64);
    Label(d, QStringLiteral("lblTargetAppNote"), QStringLiteral("Notes :"), 8, 247);
    dbmTargetAppNote = FieldMemo(d, QStringLiteral("dbmTargetAppNote"), dm->dsTargetProducts, QStringLiteral("APP_NOTE"));
    dbmTargetAppNote->SetBounds(110, 247, 460, 100);
    dbmTargetAppNote->SetAnchors(akLeft | akTop | akRight | akBottom);
}

void TChemDBMainForm::BuildMenus()
{
    pmReports = new TPopupMenu(this, QStringLiteral("pmReports"));
    const char* reports[] = {"Target Control by Active...", "Target Control by Product...", "Product Uses...", "Chemical Groups",
                             "Active Ingredients",          "Registered Products",          "Brands",          "Modes of Action",
                             "Unregistered Products",       "MRL's by Country...",          "MRL's by Active...", "MRL Active Notes...",
                             "MRL Country Notes..."};
    for (int i = 0; i < 13; ++i) {
        if (i == 9)
            Item(this, pmReports->Items(), QStringLiteral("miReportsSeparator"), QStringLiteral("-"))->SetVisible(false);
        TMenuItem* m = Item(this, pmReports->Items(), QStringLiteral("miReport%1").arg(i), QLatin1String(reports[i]), i);
        m->SetVisible(i < 9);
        m->OnClick = [m](TObject*) { ChemDB::DoReportOptionsSelection(m->Caption(), m->Tag()); };
    }

    pmTools = new TPopupMenu(this, QStringLiteral("pmTools"));
    TMenuItem* tools = pmTools->Items();
    miNRAWebsite = Item(this, tools, QStringLiteral("miNRAWebsite"), QStringLiteral("Display Product details via the NRA website for selected Product..."));
    miNRAWebsite->SetVisible(false);
    miNRAWebsite->OnClick = [this](TObject*) { ShowRegistryPage(); };
    miContactDetails = Item(this, tools, QStringLiteral("miContactDetails"), QStringLiteral("Display Contact details for selected Product..."));
    miContactDetails->SetVisible(false);
    miContactDetails->OnClick = [this](TObject*) { ShowContact(); };
    miCheckForUpdates = Item(this, tools, QStringLiteral("miCheckForUpdates"),
                             QStringLiteral("Check for Tendro Chemical database Updates via Brindell's website..."));
    miCheckForUpdates->OnClick = [this](TObject*) {
        if (miCheckForUpdates->isVisible() && miCheckForUpdates->isEnabled() && gCompanyCodes.Contains(cdccTendro))
            CheckforUpdate(cdccTendro, false);
    };
    miImportInfoPest = Item(this, tools, QStringLiteral("miImportInfoPest"), QStringLiteral("Import InfoPest Chemical database from CD..."), 100);
    miImportInfoPest->OnClick = [this](TObject*) { RunMaintenance(QStringLiteral("ImportDatabase"), false, true, ChemDB::idtInfoPestFoxPro); };
    miScreenSettings = Item(this, tools, QStringLiteral("miScreenSettings"), QStringLiteral("Screen Settings..."));
    miScreenSettings->OnClick = [](TObject*) { ChemDB::ShowChemDBScreenSettings(); };
    miUtilities = Item(this, tools, QStringLiteral("miUtilities"), QStringLiteral("Brindell Utilities"), 100);
    Item(this, miUtilities, QStringLiteral("miTableMaintenance"), QStringLiteral("Table Maintenance..."))->OnClick = [this](TObject*) {
        RunMaintenance(QStringLiteral("TableMaintenance"), false, true);
    };
    miCompact = Item(this, miUtilities, QStringLiteral("miCompact"), QStringLiteral("Compact Database"));
    miCompact->OnClick = [this](TObject*) { RunMaintenance(QStringLiteral("CompactChemDB"), false, false); };
    TMenuItem* tendro = Item(this, miUtilities, QStringLiteral("miTendroUtilities"), QStringLiteral("Tendro Utilities"));
    Item(this, tendro, QStringLiteral("miImportTendro"), QStringLiteral("Import Tendro Data..."))->OnClick = [this](TObject*) {
        RunMaintenance(QStringLiteral("ImportDatabase"), false, true, ChemDB::idtTendroDBase);
    };
    Item(this, tendro, QStringLiteral("miCreateUpdateFile"), QStringLiteral("Create Tendro Update File..."))->OnClick = [this](TObject*) {
        RunMaintenance(QStringLiteral("KWDCreateUpdateFile"), true, false);
    };
    Item(this, miUtilities, QStringLiteral("miMasterProducts"), QStringLiteral("Master Product List..."))->OnClick = [this](TObject*) {
        RunMaintenance(QStringLiteral("KWDMasterProductList"), true, true);
    };
    Item(this, miUtilities, QStringLiteral("miMasterActives"), QStringLiteral("Master Actives List..."))->OnClick = [this](TObject*) {
        RunMaintenance(QStringLiteral("KWDCreateMasterActivesList"), true, true);
    };
    Item(this, miUtilities, QStringLiteral("miUnresolvedActives"), QStringLiteral("Master UnResolved Actives List..."))->OnClick = [this](TObject*) {
        RunMaintenance(QStringLiteral("KWDMasterUnResolvedActivesList"), true, true);
    };

    pmView = new TPopupMenu(this, QStringLiteral("pmView"));
    miFilterDatabase = Item(this, pmView->Items(), QStringLiteral("miFilterDatabase"), QStringLiteral("Filter by Chemical database"));
    Item(this, miFilterDatabase, QStringLiteral("miDatabaseAny"), QStringLiteral("Any"), 100)->SetVisible(false);
    Item(this, miFilterDatabase, QStringLiteral("miDatabaseTendro"), QStringLiteral("Tendro"), 1);
    Item(this, miFilterDatabase, QStringLiteral("miDatabaseInfoPest"), QStringLiteral("InfoPest"), 2);
    miFilterIndustry = Item(this, pmView->Items(), QStringLiteral("miFilterIndustry"), QStringLiteral("Filter by Industry Type"), 100);
    Item(this, miFilterIndustry, QStringLiteral("miIndustryAny"), QStringLiteral("Any"), 0);
    Item(this, miFilterIndustry, QStringLiteral("miIndustryViticulture"), QStringLiteral("Viticulture"), 1);
    Item(this, miFilterIndustry, QStringLiteral("miIndustryBroadAcre"), QStringLiteral("Broad Acre"), 2);
    miFilterChemType = Item(this, pmView->Items(), QStringLiteral("miFilterChemType"), QStringLiteral("Filter by Chemical Type"));
    const char* types[] = {"Any",      "Defoliants",     "Regulators", "Herbicides", "Insecticides", "Fungicides",  "Wetting Agents", "Adjuvants",
                           "Spray Oils", "Seed Dressings", "Nutrients",  "Attractants", "Organics",    "Veterinary Treatments", "Rodenticides"};
    const int typeTags[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15};
    for (int i = 0; i < 15; ++i)
        Item(this, miFilterChemType, QStringLiteral("miChemType%1").arg(typeTags[i]), QLatin1String(types[i]), typeTags[i]);
    for (TMenuItem* menu : {miFilterDatabase, miFilterIndustry, miFilterChemType})
        for (int i = 0; i < menu->Count(); ++i)
            menu->Items(i)->SetAutoCheck(false);

    // Creation: the top-level items of tag 100 are hidden; Compact is shown in its still hidden menu.
    for (TMenuItem* root : {pmTools->Items(), pmView->Items()})
        for (int i = 0; i < root->Count(); ++i)
            if (root->Items(i)->Tag() == 100)
                root->Items(i)->SetVisible(false);
    miCompact->SetVisible(true);
}
