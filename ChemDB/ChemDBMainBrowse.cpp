#include "ChemDB/ChemDBDialogs.h"
#include "ChemDB/ChemDBInputs.h"
#include "ChemDB/ChemDBMain.h"
#include "ChemDB/ChemDBRoutines.h"
#include "ChemDB/DataMaint.h"
#include "Shared/Common/dbChemDB.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <memory>

// What the browser does: its pages filled and searched, the chosen item's details, brands, links
// between pages, the filter menus, the layout of each database and the version panel; and the entry
// that opens it.

namespace {

TChemDBMainForm* OpenBrowser = nullptr;

QString TextOf(TDataSet* d, const char* field)
{
    TField* f = d && d->Active() ? d->FindField(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

// A search text as an Access pattern matching itself, with "*" after it.
QString SearchPattern(const QString& text)
{
    QString p = text;
    p.replace(QLatin1Char('#'), QLatin1String("[#]"));
    return p + QLatin1Char('*');
}

int IndexOfText(TListBox* list, const QString& text)
{
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items()[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TChemDBVersionText ChemDBVersionText(const QString& companyName, bool found, TDateTime versionDate, TDateTime now)
{
    const QString head = (companyName.isEmpty() ? QString() : companyName + QLatin1Char(' ')) + QStringLiteral("Version : ");
    TChemDBVersionText v{head + ChemDB::rsNotAvailable, head + ChemDB::rsNotAvailable};
    if (!found || double(versionDate) <= 0)
        return v;
    v.Text = head + ChemDB::FormatDateWithGetDayExtension(versionDate, QStringLiteral("d"), QStringLiteral("mmm"), QStringLiteral("yyyy"));
    QString advice;
    if (companyName.compare(QLatin1String("InfoPest"), Qt::CaseInsensitive) == 0) {
        const TDateTime cut(std::floor(double(IncMonth(now, -4))));
        advice = double(versionDate) < double(cut) ? QStringLiteral("Data may be out of date. Please contact InfoPest for the latest version.")
                                                   : QStringLiteral("This version is up to date.");
    } else {
        advice = QStringLiteral("Click to check if an update is available.");
    }
    v.Hint = v.Text + QStringLiteral("\r\n") + advice;
    return v;
}

TChemDBChemTypes NormalisedChemTypes(TChemDBChemTypes types)
{
    // Every type the menu offers (Defoliants to Veterinary Treatments), or none, is no restriction.
    constexpr int every = 32766;
    return (int(types) & ~1) == every || (int(types) & ~1) == 0 ? TChemDBChemTypes(1) : types;
}

TChemDBIndustryTypes NormalisedIndustryTypes(TChemDBIndustryTypes types)
{
    return (int(types) & ~1) == 6 || (int(types) & ~1) == 0 ? TChemDBIndustryTypes(1) : types;
}

QString CaptionText(const QString& name)
{
    QString t = name;
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString ChemDBRegistryAddress(const QString& nraCode)
{
    // The registry's server is a setting of the system (its address left to whoever installs it).
    QString host = QStringLiteral("https://portal.apvma.gov.au");
    try {
        host = GetConfigString(clSystem, QStringLiteral("ChemDBRegistryHost"), host);
    } catch (const std::exception&) {
    }
    QUrl url(host + QStringLiteral("/PubcrisWebClient/details.do"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("view"), QStringLiteral("general"));
    query.addQueryItem(QStringLiteral("pcode"), nraCode.trimmed());
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

TChemDBMainForm* gChemDBMainForm()
{
    return OpenBrowser;
}

TDataSet* TChemDBMainForm::CurrentDataSet() const
{
    TdmChemDB* dm = dmChemDB();
    return dm && dm->ds ? dm->ds->DataSet() : nullptr;
}

TChemDBMainForm::TBrowsePage* TChemDBMainForm::CurrentPage()
{
    const int i = pc->ActivePageIndex();
    return i >= 0 && i < int(Pages.size()) ? &Pages[size_t(i)] : nullptr;
}

void TChemDBMainForm::DoClose(TChemDBReturnCode code)
{
    FReturnCode = code;
    if (gStandAlone && kxGlobal()) {
        try {
            SetConfigString(QStringLiteral("ColourScheme"), kxGlobal()->GetScheme());
        } catch (const std::exception&) {
        }
    }
    SetModalResult(code == cdrtCanceled ? mrCancel : mrOk);
}

void TChemDBMainForm::FirstActivation()
{
    FillStaticCombos();
    {
        FFilling = true;
        const auto back = qScopeGuard([this] { FFilling = false; });
        const auto handler = std::exchange(pc->OnChange, nullptr);
        if (gTargetType != cdttAny) {
            pc->SetActivePageIndex(pgTargets);
            gLastPest = GetChemDBTargetNameForTargetType(gTargetType);
        } else if (!gLastActive.isEmpty()) {
            pc->SetActivePageIndex(pgActives);
        } else {
            pc->SetActivePageIndex(pgProducts);
            nbProducts->SetPageIndex(0);
        }
        pc->OnChange = handler;
    }
    pcChange();
    ShowEmptyNotice();
}

void TChemDBMainForm::RefreshData()
{
    FillStaticCombos();
    pcChange();
    ShowEmptyNotice();
}

QString ChemDBEmptyNotice()
{
    return QStringLiteral("The chemical database holds no products yet. They come from the maker's update package (Tools, \"Check for "
                          "Tendro Chemical database Updates via Brindell's website...\", once the maker's web address is set) or from the "
                          "registration database on CD (Tools, \"Import InfoPest Chemical database from CD...\", shown after Ctrl+Shift+0); "
                          "the help's page of the chemical database says how.");
}

void TChemDBMainForm::ShowEmptyNotice()
{
    bool empty = false;
    try {
        TkxQuery count;
        count.SetDatabaseName(dmChemDB()->qryProducts->DatabaseName());
        count.SetSQLText(QStringLiteral("SELECT COUNT(*) AS N FROM ChemDB_Product"));
        count.Open();
        empty = count.FieldByName("N")->AsInteger() == 0;
    } catch (const std::exception&) {
        // A database that cannot be counted says nothing here; its pages report what fails.
        empty = false;
    }
    pnlNoProducts->SetVisible(empty);
    if (empty)
        FitEmptyNotice();
}

void TChemDBMainForm::FitEmptyNotice()
{
    const int border = pnlNoProducts->BorderWidth();
    const int width = std::max(100, ClientWidth() - 2 * border);
    pnlNoProducts->SetHeight(lblNoProducts->heightForWidth(width) + 2 * border);
}

void TChemDBMainForm::FillStaticCombos()
{
    FFilling = true;
    const auto back = qScopeGuard([this] { FFilling = false; });
    FillPests(cbSecondaryTarget);
    cbSecondaryTarget->Items().Insert(0, ChemDB::rsNoItem);
    cbSecondaryTarget->SetItemIndex(0);
    FillStates(cbState);
    cbState->Items().Insert(0, ChemDB::rsAny);
    cbState->SetItemIndex(0);
    FillCountries(cbCountry);
    if (cbCountry->Items().Count() > 0)
        cbCountry->SetItemIndex(0);
}

void TChemDBMainForm::ResetSQLs(TDataSet* dataSet)
{
    TdmChemDB* dm = dmChemDB();
    struct TQuerySQL {
        TkxQuery* Query;
        QString SQL;
        QString Table;
        bool Filters;
    };
    const TQuerySQL queries[] = {
        {dm->qryProducts, TdmChemDB::qryProductsStatic(), QStringLiteral("ChemDB_Product"), true},
        {dm->qryProductsFill, TdmChemDB::qryProductsFillStatic(), QStringLiteral("ChemDB_Product"), true},
        {dm->qryActives, QStringLiteral("SELECT * FROM ChemDB_ACTIVE ORDER BY CONSTITUEN"), QStringLiteral("ChemDB_Active"), false},
        {dm->qryGroups, QStringLiteral("SELECT * FROM ChemDB_Groups ORDER BY GroupName"), QStringLiteral("ChemDB_Groups"), false},
        {dm->qryTargets, QStringLiteral("SELECT DISTINCT PESTNAME FROM ChemDB_Pest ORDER BY PESTNAME "), QStringLiteral("ChemDB_Pest"), false},
    };
    for (const TQuerySQL& q : queries) {
        if (dataSet && dataSet != q.Query)
            continue;
        ChemDB::CloseTb(q.Query);
        q.Query->SetSQLText(q.SQL);
        SetCompanyCodesWhereForDataset(gCompanyCodes, q.Query, q.Table);
        if (q.Filters) {
            SetIndustryTypeWhereForDataset(gIndustryTypes, q.Query, q.Table);
            SetChemTypeWhereForDataset(gChemTypes, q.Query, q.Table);
        }
    }
}

// A list's item chosen by code: its click handler is not run.
void TChemDBMainForm::SelectListItem(TListBox* list, int index)
{
    const auto handler = std::exchange(list->OnClick, nullptr);
    list->SetItemIndex(index);
    list->OnClick = handler;
}

void TChemDBMainForm::pcChange()
{
    TdmChemDB* dm = dmChemDB();
    FCurrentList = nullptr;
    if (FCurrentSearchEdit)
        FCurrentSearchEdit->Clear();
    FCurrentSearchEdit = nullptr;
    gPageChanging = true;
    FBrandCount = 1;
    FBrandPosition = 1;
    ChemDB::CloseTb(CurrentDataSet());
    for (TDataSet* d : {static_cast<TDataSet*>(dm->qryProductActives), static_cast<TDataSet*>(dm->qryActiveProducts),
                        static_cast<TDataSet*>(dm->qryRegistrations), static_cast<TDataSet*>(dm->qryTargetProducts),
                        static_cast<TDataSet*>(dm->qryCountryActiveResidues), static_cast<TDataSet*>(dm->qryCountries)})
        ChemDB::CloseTb(d);
    ResetSQLs();
    FListSQL.clear();

    const int page = pc->ActivePageIndex();
    TBrowsePage* p = CurrentPage();
    TDataSource* sources[] = {dm->dsProducts, dm->dsGroups, dm->dsActives, dm->dsTargets};
    if (p) {
        FCurrentList = p->List;
        FCurrentSearchEdit = p->Search;
        FKeyField = p->KeyField;
        FTitlePanel = p->Title;
        dm->ds->SetDataSet(sources[page]->DataSet());
        FListSQL = page == pgProducts ? dm->qryProductsFill->Text() : static_cast<TkxQuery*>(sources[page]->DataSet())->Text();
    }
    FNavPanel = page == pgProducts ? pnlBrands : nullptr;
    pnlBrands->SetVisible(false);
    if (page == pgTargets) {
        FFilling = true;
        cbSecondaryTarget->SetItemIndex(cbSecondaryTarget->Items().Count() > 0 ? 0 : -1);
        cbState->SetItemIndex(cbState->Items().Count() > 0 ? 0 : -1);
        FFilling = false;
    }
    repaint();

    if (FCurrentList && !FKeyField.isEmpty() && FTitlePanel && !FListSQL.isEmpty()) {
        TDataSet* data = CurrentDataSet();
        data->DisableControls();
        const auto enable = qScopeGuard([data] { data->EnableControls(); });
        FTitlePanel->SetCaption(QString());
        ChemDB::OpenTb(data);
        ChemDB::FillObject(FCurrentList, FListSQL, FKeyField, QString());
        if (FCurrentList->Count() > 0) {
            const auto handler = std::exchange(FCurrentList->OnClick, nullptr);
            gPageChanging = false;
            bool found = false;
            if (page == pgProducts && !gNRACodeLookup.isEmpty()) {
                const QString product = dm->GetFirstProductForNRACode(gNRACodeLookup);
                if (!product.isEmpty()) {
                    gLastProduct = product;
                    found = true;
                }
            }
            const QString* remembered[] = {&gLastProduct, &gLastGroup, &gLastActive, &gLastPest};
            const int at = IndexOfText(FCurrentList, *remembered[page]);
            FCurrentList->SetItemIndex(at >= 0 ? at : 0);
            if (isVisible() && !ChemDB::FocusOn(FCurrentSearchEdit))
                ChemDB::FocusOn(FCurrentList);
            FCurrentList->OnClick = handler;
            lbSelect();
            if (page == pgProducts && found) {
                TDataSet* products = dm->qryProducts;
                if (!products->Locate(QStringLiteral("NRACODE"), gNRACodeLookup, loCaseInsensitive)
                    && !products->Locate(QStringLiteral("PRODUCT"), gLastProduct, loCaseInsensitive))
                    products->First();
                gNRACodeLookup.clear();
                SetNavButtons();
            }
        }
    }
    SwitchChemDBMainFormLayoutForCompany();
    SetMenus();
}

void TChemDBMainForm::lbSelect()
{
    if (FKeyNavigating)
        return;
    TdmChemDB* dm = dmChemDB();
    const auto atEnd = qScopeGuard([this] {
        SwitchChemDBMainFormLayoutForCompany();
        SetMenus();
    });
    if (FTitlePanel)
        FTitlePanel->SetCaption(QString());
    if (!FCurrentList || FCurrentList->ItemIndex() < 0)
        return;
    const QString item = FCurrentList->Items()[FCurrentList->ItemIndex()];
    if (!FSearching && FCurrentSearchEdit) {
        FCurrentSearchEdit->SetText(item);
        FCurrentSearchEdit->SelectAll();
    }
    const int page = pc->ActivePageIndex();
    bool found = false;
    if (page == pgProducts) {
        ResetSQLs(dm->qryProducts);
        QString sql = dm->qryProducts->Text();
        ChemDB::InsertSQLWhere(sql, QStringLiteral("ChemDB_PRODUCT.Product = :Product"));
        dm->qryProducts->SetSQLText(sql);
        dm->qryProducts->ParamByName(QStringLiteral("Product"))->SetAsString(item);
        ChemDB::OpenTb(dm->qryProducts);
        FBrandCount = dm->qryProducts->Active() ? dm->qryProducts->RecordCount() : 0;
        FBrandPosition = 1;
        found = FBrandCount > 0;
    } else if (TDataSet* data = CurrentDataSet()) {
        found = data->Active() && data->Locate(FKeyField, item, loCaseInsensitive);
    }
    if (!found) {
        ChemDB::ShowChemDBMessage(Caption(), QStringLiteral("Error"), QStringLiteral("Unable to locate record for item...\n\n") + item, ChemDB::pmError,
                                  ChemDB::pmCenter);
        return;
    }
    FTitlePanel->SetCaption(CaptionText(item));
    ChemDB::PushCursorWait();
    const auto pop = qScopeGuard([] { ChemDB::PopCursorWait(); });
    switch (page) {
    case pgProducts:
        gLastProduct = item;
        gLastChemTypeCode = TextOf(dm->qryProducts, "CHEMTYPE");
        gLastNRACode = TextOf(dm->qryProducts, "NRACODE");
        dm->SetProductActivesSQL(gLastProduct, gLastNRACode);
        dm->SetProductRegistrationsSQL(gLastProduct, gLastNRACode);
        SetNavButtons();
        break;
    case pgGroups: {
        gLastGroup = item;
        ChemDB::CloseTb(dm->qryActives);
        dm->qryActives->SetSQLText(QStringLiteral("SELECT * FROM ChemDB_ACTIVE WHERE (GROUPNAME = :GroupName) ORDER BY CONSTITUEN"));
        SetCompanyCodesWhereForDataset(gCompanyCodes, dm->qryActives, QStringLiteral("ChemDB_Active"));
        dm->qryActives->ParamByName(QStringLiteral("GroupName"))->SetAsString(item);
        ChemDB::OpenTb(dm->qryActives);
        break;
    }
    case pgActives: {
        gLastActive = item;
        const QString product = gLastProduct;
        ChemDB::CloseTb(dm->qryActiveProducts);
        dm->qryActiveProducts->SetSQLText(
            QStringLiteral("SELECT DISTINCT PRODUCT, COMPANYCODE FROM ChemDB_ProductActives WHERE (CONSTITUEN = :Active) ORDER BY PRODUCT"));
        SetCompanyCodesWhereForDataset(gCompanyCodes, dm->qryActiveProducts, QStringLiteral("ChemDB_ProductActives"));
        SetIndustryTypeWhereForDataset(gIndustryTypes, dm->qryActiveProducts, QStringLiteral("ChemDB_ProductActives"));
        SetChemTypeWhereForDataset(gChemTypes, dm->qryActiveProducts, QStringLiteral("ChemDB_ProductActives"));
        dm->qryActiveProducts->ParamByName(QStringLiteral("Active"))->SetAsString(item);
        ChemDB::OpenTb(dm->qryActiveProducts);
        if (!product.isEmpty())
            gLastProduct = product;
        if (!dm->qryActiveProducts->Active() || !dm->qryActiveProducts->Locate(QStringLiteral("PRODUCT"), gLastProduct, loCaseInsensitive))
            if (dm->qryActiveProducts->Active())
                dm->qryActiveProducts->First();
        SetNavButtons();
        CountryChange();
        LocateMRLForActive(gLastActive);
        break;
    }
    case pgTargets: {
        gLastPest = item;
        const QString secondary = cbSecondaryTarget->ItemIndex() > 0 ? cbSecondaryTarget->Text() : QString();
        const QString state = cbState->ItemIndex() > 0 ? cbState->Text() : QString();
        dm->SetTargetProductsSQL(item, secondary, state);
        break;
    }
    default:
        break;
    }
}

void TChemDBMainForm::SearchKeyUp(int page, Word key)
{
    if (page != pc->ActivePageIndex() || !FCurrentList || FCurrentList->Count() == 0 || FListSQL.isEmpty() || FKeyField.isEmpty())
        return;
    if (key != VK_SPACE && key <= 40)
        return;
    TdmChemDB* dm = dmChemDB();
    FSearching = true;
    const auto done = qScopeGuard([this] {
        FSearching = false;
        ChemDB::FocusOn(FCurrentSearchEdit);
    });
    const QString text = FCurrentSearchEdit->Text();
    int target = -1;
    ChemDB::CloseTb(dm->qryTextSearch);
    QString sql = FListSQL;
    ChemDB::InsertSQLWhere(sql, FKeyField + QStringLiteral(" Like :Search"));
    dm->qryTextSearch->SetSQLText(sql);
    dm->qryTextSearch->ParamByName(QStringLiteral("Search"))->SetAsString(SearchPattern(text));
    if (ChemDB::OpenTb(dm->qryTextSearch) && !dm->qryTextSearch->IsEmpty())
        target = IndexOfText(FCurrentList, dm->qryTextSearch->FieldByName(FKeyField)->AsString());
    ChemDB::CloseTb(dm->qryTextSearch);
    if (target < 0)
        target = text.isEmpty() ? 0 : std::max(0, FCurrentList->ItemIndex());
    if (target != FCurrentList->ItemIndex()) {
        SelectListItem(FCurrentList, target);
        lbSelect();
    }
}

void TChemDBMainForm::ListKeyDown(Word key)
{
    if (key >= 33 && key <= 40)
        FKeyNavigating = true;
}

void TChemDBMainForm::ListKeyUp(Word key)
{
    FKeyNavigating = false;
    if (key >= 33 && key <= 40)
        lbSelect();
}

void TChemDBMainForm::SetNavButtons()
{
    TDataSet* data = CurrentDataSet();
    const bool shown = FNavPanel && FNavPanel == pnlBrands && data && FBrandCount > 1;
    pnlBrands->SetVisible(shown);
    const bool rows = data && data->Active() && !data->IsEmpty();
    btnProductsPrior->SetEnabled(rows && !data->Bof() && FBrandPosition > 1);
    btnProductsNext->SetEnabled(rows && !data->Eof() && FBrandPosition < FBrandCount);
}

void TChemDBMainForm::btnProductsPriorClick(TButton* sender)
{
    const auto atEnd = qScopeGuard([this] {
        SwitchChemDBMainFormLayoutForCompany();
        SetNavButtons();
    });
    TDataSet* data = CurrentDataSet();
    if (!data || !data->Active())
        return;
    if (sender->Tag() == 0) {
        data->Prior();
        FBrandPosition = std::max(1, FBrandPosition - 1);
    } else {
        data->Next();
        FBrandPosition = std::min(FBrandCount, FBrandPosition + 1);
    }
}

void TChemDBMainForm::SwitchToPage(TTabSheet* sheet, const QString& item)
{
    if (!sheet || item.isEmpty())
        return;
    setUpdatesEnabled(false);
    const auto unfreeze = qScopeGuard([this] { setUpdatesEnabled(true); });
    const auto handler = std::exchange(pc->OnChange, nullptr);
    pc->SetActivePage(sheet);
    pc->OnChange = handler;
    pcChange();
    if (FCurrentList) {
        const int at = IndexOfText(FCurrentList, item);
        if (at >= 0)
            SelectListItem(FCurrentList, at);
    }
    lbSelect();
}

void TChemDBMainForm::LinkToPage(TDataSet* dataSet, const char* field, int page)
{
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty() || !dataSet->FindField(QLatin1String(field)))
        return;
    SwitchToPage(Pages[size_t(page)].Sheet, TextOf(dataSet, field));
}

void TChemDBMainForm::ShowProductsSubPage(int page)
{
    nbProducts->SetPageIndex(page);
}

void TChemDBMainForm::LocateMRLForActive(const QString& active)
{
    TdmChemDB* dm = dmChemDB();
    const auto atEnd = qScopeGuard([this, active] {
        memMRLNotes->SetText(memMRLNotes->Text().trimmed());
        memMRLNotes->SetEnabled(!memMRLNotes->Text().isEmpty());
        memMRLNotes->SetSelStart(0);
        FMRLActive = active;
    });
    memMRLNotes->Clear();
    ChemDB::CloseTb(dm->qryCountryActiveResidues);
    if (!dm->qryCountries->Active() || cbCountry->Items().Count() == 0)
        return;
    TkxQuery* q = dm->qryCountryActiveResidues;
    q->SetSQLText(QStringLiteral("SELECT * FROM ChemDB_CountryActiveResidues Where (Country = :Country) AND (CONSTITUEN = :Active) ORDER BY CONSTITUEN"));
    SetCompanyCodesWhereForDataset(gCompanyCodes, q, QStringLiteral("ChemDB_CountryActiveResidues"));
    q->ParamByName(QStringLiteral("Country"))->SetAsString(cbCountry->Text());
    q->ParamByName(QStringLiteral("Active"))->SetAsString(active);
    if (!ChemDB::OpenTb(q))
        return;
    if (q->IsEmpty()) {
        ChemDB::CloseTb(q);
        return;
    }
    const bool infoPest = ChemDB_GetLastSelectedCompanyCode() == cdccInfoPest;
    QStringList top, lines;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString note = TextOf(q, infoPest ? "VERINFO" : "NOTE_DESC").trimmed();
        if (note.isEmpty())
            continue;
        if (note.startsWith(QLatin1Char('-')))
            lines << note;
        else
            top << note << QString();
    }
    q->First();
    memMRLNotes->SetText((top + lines).join(QLatin1Char('\n')));
}

void TChemDBMainForm::CountryChange()
{
    TdmChemDB* dm = dmChemDB();
    const QString company = TextOf(dm->qryActives, "CompanyCode");
    const QString country = cbCountry->Text();
    if (company.compare(QLatin1String("InfoPest"), Qt::CaseInsensitive) == 0) {
        ChemDB::CloseTb(dm->qryMRLHosts);
        dm->qryMRLHosts->SetSQLText(QStringLiteral("SELECT DISTINCT * FROM ChemDB_ConstituentHostMRL WHERE (Country = :Country) AND "
                                                   "(Constituen = :Active) ORDER BY Constituen, Country, Host "));
        dm->qryMRLHosts->ParamByName(QStringLiteral("Country"))->SetAsString(country);
        dm->qryMRLHosts->ParamByName(QStringLiteral("Active"))->SetAsString(gLastActive);
        ChemDB::OpenTb(dm->qryMRLHosts);
    } else if (company.compare(QLatin1String("Tendro"), Qt::CaseInsensitive) == 0) {
        ChemDB::OpenTb(dm->qryCountries);
        if (country.isEmpty() || !dm->qryCountries->Locate(QStringLiteral("COUNTRY"), country, loCaseInsensitive))
            ChemDB::CloseTb(dm->qryCountries);
    }
}

// --- Filter menus ---------------------------------------------------------------------------------

void TChemDBMainForm::InitFilterMenu()
{
    gIndustryTypes = NormalisedIndustryTypes(gIndustryTypes);
    gChemTypes = NormalisedChemTypes(gChemTypes);
    for (int i = 0; i < miFilterIndustry->Count(); ++i)
        miFilterIndustry->Items(i)->SetChecked(gIndustryTypes.Contains(TChemDBIndustryType(miFilterIndustry->Items(i)->Tag())));
    for (int i = 0; i < miFilterChemType->Count(); ++i)
        miFilterChemType->Items(i)->SetChecked(gChemTypes.Contains(TChemDBChemType(miFilterChemType->Items(i)->Tag())));
    int last = -1;
    for (int i = 0; i < miFilterDatabase->Count(); ++i) {
        const int tag = miFilterDatabase->Items(i)->Tag();
        if (tag < 16 && gCompanyCodes.Contains(TChemDBCompanyCode(tag)))
            last = i;
    }
    for (int i = 0; i < miFilterDatabase->Count(); ++i)
        miFilterDatabase->Items(i)->SetChecked(i == last);
    for (TMenuItem* menu : {miFilterDatabase, miFilterIndustry, miFilterChemType})
        for (int i = 0; i < menu->Count(); ++i) {
            TMenuItem* item = menu->Items(i);
            item->OnClick = [this, item](TObject*) { SetFilterByMenu(item); };
        }
}

void TChemDBMainForm::SetFilterByMenu(TMenuItem* item)
{
    TMenuItem* menu = item->Parent();
    if (!menu)
        return;
    const auto refresh = qScopeGuard([this] { RefreshData(); });
    const bool database = menu == miFilterDatabase;
    if (database) {
        for (int i = 1; i < menu->Count(); ++i)
            menu->Items(i)->SetChecked(false);
        item->SetChecked(true);
    } else {
        item->SetChecked(!item->isChecked());
    }
    if (item->Tag() != 0) {
        menu->Items(0)->SetChecked(false);
        if (!database) {
            int checked = 0;
            for (int i = 1; i < menu->Count(); ++i)
                checked += menu->Items(i)->isChecked() ? 1 : 0;
            if (checked == 0 || checked == menu->Count() - 1) {
                for (int i = 1; i < menu->Count(); ++i)
                    menu->Items(i)->SetChecked(false);
                menu->Items(0)->SetChecked(true);
            }
        }
    } else {
        for (int i = 1; i < menu->Count(); ++i)
            menu->Items(i)->SetChecked(false);
        item->SetChecked(true);
    }
    if (database) {
        RePopulateCompanyCode();
        return;
    }
    int set = 0;
    for (int i = 0; i < menu->Count(); ++i)
        if (menu->Items(i)->isChecked())
            set |= 1 << menu->Items(i)->Tag();
    if (menu == miFilterIndustry)
        gIndustryTypes = set;
    else
        gChemTypes = set;
}

void TChemDBMainForm::RePopulateCompanyCode()
{
    int set = 0;
    for (int i = 0; i < miFilterDatabase->Count(); ++i) {
        TMenuItem* m = miFilterDatabase->Items(i);
        if (m->isChecked() && m->Tag() < 16)
            set |= 1 << m->Tag();
    }
    gCompanyCodes = set ? set : ChemDB::ccInfoPest;
}

void TChemDBMainForm::SetCompanySpecificMenuOptions(bool includeDatabaseFilter)
{
    const bool tendro = gCompanyCodes.Contains(cdccTendro);
    if (includeDatabaseFilter) {
        miFilterDatabase->SetVisible(tendro);
        TMenuItem* tendroItem = miFilterDatabase->Items(1);
        tendroItem->SetVisible(tendro);
        if (!tendro)
            tendroItem->SetChecked(false);
    }
    miCheckForUpdates->SetVisible(tendro);
    miImportInfoPest->SetVisible(FUtilitiesShown && gCompanyCodes.Contains(cdccInfoPest));
}

void TChemDBMainForm::SetMenus()
{
    miScreenSettings->SetVisible(gStandAlone);
    TDataSet* data = CurrentDataSet();
    const bool chosen = pc->ActivePageIndex() == pgProducts && FCurrentList && FCurrentList->ItemIndex() >= 0 && data && data->Active()
                        && !data->IsEmpty();
    miNRAWebsite->SetEnabled(chosen && !TextOf(data, "NRACode").isEmpty());
    miContactDetails->SetEnabled(chosen);
}

// --- Layout of each database ----------------------------------------------------------------------

void TChemDBMainForm::SwitchChemDBMainFormLayoutForCompany()
{
    try {
        SetCompanySpecificMenuOptions(false);
        UpdateVersionPanel();
        const bool infoPest = gCompanyCodes.Contains(cdccInfoPest) || gCompanyCodes.Contains(cdccAny);
        const bool tendro = !infoPest && gCompanyCodes.Contains(cdccTendro);
        for (QWidget* w : std::initializer_list<QWidget*>{lblWHP, lblWHPWine, lblWHPTable, dbtWHPWine, dbtWHPTable})
            w->setVisible(tendro);
        lblAdvantages->SetCaption(infoPest ? QStringLiteral("Product Claim :") : QStringLiteral("Advantages :"));
        for (TLabel* l : {lblRegRates[0], lblRegRates[1], lblTargetRates[0], lblTargetRates[1]})
            l->SetVisible(tendro);
        for (size_t i = 0; i < 5; ++i) {
            dbtRegRates[i]->SetVisible(tendro);
            dbtTargetRates[i]->SetVisible(tendro);
        }
        for (QWidget* w : std::initializer_list<QWidget*>{lblLD50, dbtLD50, cbToxicToBees, lblMRL, dbtMRL, lblCountry, cbCountry, dbmCountryNote,
                                                          memMRLNotes})
            w->setVisible(tendro);
        btnHosts->SetVisible(false);
    } catch (const std::exception&) {
    }
}

void TChemDBMainForm::ShowRates(bool shown)
{
    const bool tendro = !gCompanyCodes.Contains(cdccInfoPest) && gCompanyCodes.Contains(cdccTendro);
    for (TLabel* l : {lblRegRates[0], lblRegRates[1], lblTargetRates[0], lblTargetRates[1]})
        l->SetVisible(shown && tendro);
}

void TChemDBMainForm::StyleHazard(const QString& schedule, const QString& notes)
{
    TFont font = lblChemType->Font();
    const QString s = schedule.toUpper();
    if (s.contains(QLatin1String("S2")) || s.contains(QLatin1String("S3")) || s.contains(QLatin1String("S4")) || s.contains(QLatin1String("S5")))
        font.Color = clGreen;
    else if (s.contains(QLatin1String("S6")))
        font.Color = clRed;
    else if (s.contains(QLatin1String("S7"))) {
        font.Color = clRed;
        font.Style |= fsBold;
    }
    lblHazard->SetFont(font);
    lblSchedule->SetFont(font);
    QString hint;
    if (!notes.trimmed().isEmpty()) {
        // The notes wrapped at 45 characters.
        QStringList lines;
        QString line;
        for (const QString& word : notes.simplified().split(QLatin1Char(' '))) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > 45) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
        hint = lines.join(QLatin1Char('\n'));
    }
    for (TLabel* l : {lblHazard, lblSchedule}) {
        l->SetHint(hint);
        l->SetShowHint(!hint.isEmpty());
        l->SetCursor(hint.isEmpty() ? crDefault : crHandPoint);
    }
}

void TChemDBMainForm::UpdateVersionPanel()
{
    TdmChemDB* dm = dmChemDB();
    const QString name = ChemDB_GetCompanyCodeNameForCompanyCode(ChemDB_GetLastSelectedCompanyCode());
    TkxQuery* q = dm->qryVersion;
    ChemDB::OpenTb(q);
    const auto close = qScopeGuard([q] { ChemDB::CloseTb(q); });
    const bool rows = q->Active() && !q->IsEmpty();
    bool found = false;
    if (rows && q->FindField(QStringLiteral("CompanyCode")) && !name.isEmpty())
        found = q->Locate(QStringLiteral("CompanyCode"), name, loCaseInsensitive);
    pnlVersion->SetVisible(FCurrentList && FCurrentList->Count() > 0 && rows);
    const TChemDBVersionText v = ChemDBVersionText(name, found && pnlVersion->Visible(),
                                                   found ? TDateTime(q->FieldByName("VersionDate")->AsFloat()) : TDateTime(0), Now());
    pnlVersion->SetCaption(v.Text);
    pnlVersion->SetHint(v.Hint);
    pnlVersion->SetCursor(name == QLatin1String("Tendro") ? crHandPoint : crDefault);
    pnlVersion->OnClick = [this](TObject*) { miCheckForUpdates->Click(); };
}

void TChemDBMainForm::ClearAndDisableMainFormDisplay()
{
    pnlStatus->SetVisible(false);
    pnlVersion->SetVisible(false);
    ChemDB::SetControlsEnabledStatus(this, false);
    if (FCurrentList)
        FCurrentList->Clear();
    if (FCurrentSearchEdit)
        FCurrentSearchEdit->Clear();
    if (FTitlePanel)
        FTitlePanel->SetCaption(QString());
    ChemDB::CloseTb(CurrentDataSet());
    ChemDB::SetFormTableActive(dmChemDB(), false);
}

void TChemDBMainForm::EnableMainFormDisplay()
{
    ChemDB::SetControlsEnabledStatus(this, true);
    pnlStatus->SetVisible(true);
    setEnabled(true);
}

void TChemDBMainForm::RunMaintenance(const QString& routine, bool askCode, bool closeFirst, int importType)
{
    if (askCode && !ChemDB::GetChemDBPassword(ChemDB::ChemDBMaintenanceAccessCode()))
        return;
    if (closeFirst)
        ChemDB::CloseDatabase(TavAliasName(TTavAlias::KWDChemDB));
    const bool import = routine == QLatin1String("ImportDatabase");
    if (import)
        ClearAndDisableMainFormDisplay();
    const auto after = qScopeGuard([this, import] {
        if (import)
            EnableMainFormDisplay();
        RefreshData();
    });
    ChemDB::RunDataMaintenance(routine, ChemDB::TImportDatabaseType(importType));
}

void TChemDBMainForm::ShowRegistryPage()
{
    const auto normal = qScopeGuard([] { ChemDB::ForceDefaultCursor(); });
    repaint();
    Screen->SetCursor(crHourGlass);
    // Offline, the person is told so and the page is still tried.
    if (ChemDB::InternetIsOffline())
        ChemDB::ShowChemDBMessage(Application->Title(), QStringLiteral("Please Note"),
                                  QStringLiteral("You are not connected to the internet.\r\nPlease connect to use this feature."), ChemDB::pmError,
                                  ChemDB::pmCenter);
    TDataSet* data = CurrentDataSet();
    const QString code = TextOf(data, "NRACode").trimmed();
    if (code.isEmpty())
        return;
    if (!ChemDB::OpenWebAddress(ChemDBRegistryAddress(code)))
        ChemDB::ShowChemDBMessage(Application->Title(), QStringLiteral("Please Note"), QStringLiteral("Unable to open NRA website...\n\n") + code,
                                  ChemDB::pmError, ChemDB::pmCenter);
}

void TChemDBMainForm::ShowContact()
{
    TDataSet* data = CurrentDataSet();
    if (data && data->Active() && !data->IsEmpty())
        ChemDB::ShowContactDetails(dmChemDB()->ds);
}

// --- The entry ------------------------------------------------------------------------------------

namespace {

// The chemical database file: the alias's, else beside the program, else beside the
// clients-and-budgets database.
QString FindChemDBFile()
{
    const QString alias = ChemDB::GetTavDBPath(TTavAlias::KWDChemDB);
    if (!alias.isEmpty() && QFileInfo::exists(alias))
        return alias;
    const QString program = gProgramPath + QStringLiteral("ChemDB.mdb");
    if (QFileInfo::exists(program))
        return program;
    const QString cb = ChemDB::GetTavDBPath(TTavAlias::TAVClientsAndBudgets);
    if (!cb.isEmpty()) {
        const QString beside = IncludeTrailingPathDelimiter(QFileInfo(cb).absolutePath()) + QStringLiteral("ChemDB.mdb");
        if (QFileInfo::exists(beside))
            return beside;
    }
    throw Exception(QStringLiteral("Unable to locate the Brindell Chemical Database"));
}

} // namespace

TChemDBReturnCode ShowChemDBBrowser(TChemDBOperatingModes modes, const QString& caption, TChemDBCompanyCodes companyCodes,
                                    TChemDBIndustryTypes industryTypes, TChemDBChemTypes chemTypes, TChemDBTargetType targetType,
                                    const QString& productName, const QString& activeName, const QString& nraCode)
{
    ChemDB::PushCursorWait();
    gChemDBOperatingModes = modes;
    gSharedData = modes.Contains(cdSharedData);
    gProgramPath = gAppPath = ChemDB::GetAppPath();
    // A module the caller holds stays its own.
    const bool hadModule = ChemDBDataModule() != nullptr;
    if (!CreateChemDBDataModule()) {
        ChemDB::PopCursorWait();
        return cdrtCanceled;
    }
    const auto freeModule = qScopeGuard([hadModule] {
        if (!hadModule)
            DestroyChemDBDataModule();
    });

    // The configuration store serves the browser from the chemical database while it is open, and the
    // program from its own databases again once it closes, however it closes.
    const TConfigMode oldMode = ConfigMode();
    QString oldNames[2];
    for (int i = 0; i < 2; ++i) {
        try {
            oldNames[i] = GetConfigDatabaseName(TConfigLocation(clPrivate + i));
        } catch (const std::exception&) {
        }
    }
    const auto restoreConfig = qScopeGuard([oldMode, oldNames] {
        SetConfigMode(oldMode);
        for (int i = 0; i < 2; ++i)
            if (!oldNames[i].isEmpty())
                SetConfigDatabase(TConfigLocation(clPrivate + i), oldNames[i]);
    });

    std::unique_ptr<TChemDBMainForm> form;
    try {
        form = std::make_unique<TChemDBMainForm>(modes);
        form->SetCaption(caption);
        gStandAlone = modes.Contains(cdStandAlone);
        gCompanyCodes = companyCodes.Contains(cdccAny) ? TChemDBCompanyCodes(ChemDB::ccTendro | ChemDB::ccInfoPest) : companyCodes;
        gIndustryTypes = industryTypes;
        gChemTypes = chemTypes;
        gTargetType = targetType;
        if (!productName.isEmpty())
            ChemDB_SetLastSelectedProductName(productName);
        if (!nraCode.isEmpty()) {
            ChemDB_SetLastSelectedNRACode(nraCode);
            gNRACodeLookup = nraCode;
        }
        if (!activeName.isEmpty())
            ChemDB_SetLastSelectedActiveName(activeName);
        form->InitFilterMenu();
        form->SetCompanySpecificMenuOptions(true);
        form->RePopulateCompanyCode();

        gChemDbPath = FindChemDBFile();
        if (QFileInfo(gChemDbPath) != QFileInfo(ChemDB::GetTavDBPath(TTavAlias::KWDChemDB)))
            ChemDB::SetTavDBPath(TTavAlias::KWDChemDB, gChemDbPath);
        ChemDB::CloseDatabase(TavAliasName(TTavAlias::KWDChemDB));

        SetConfigMode(cmTables);
        SetConfigDatabase(clPrivate, gDatabaseName);
        SetConfigDatabase(clUser, gDatabaseName);

        if (TkxGlobal* styling = kxGlobal()) {
            try {
                styling->SetScheme(GetConfigString(clUserOrSystem, QStringLiteral("ColourScheme"), QStringLiteral("Default")));
            } catch (const std::exception&) {
            }
        }
        ChemDB::PopCursorWait();
        OpenBrowser = form.get();
        const auto forget = qScopeGuard([] { OpenBrowser = nullptr; });
        form->ShowModal();
        const TChemDBReturnCode code = form->ReturnCode();
        form.reset();
        ChemDB::CloseDatabase(TavAliasName(TTavAlias::KWDChemDB));
        return code;
    } catch (const EAbort&) {
        form.reset();
        ChemDB::ForceDefaultCursor();
        return cdrtCanceled;
    } catch (const std::exception& e) {
        form.reset();
        ChemDB::ForceDefaultCursor();
        ChemDB::ShowChemDBMessage(QStringLiteral("Error"), Application->Title(),
                                  QStringLiteral("%1 failed to initialise...").arg(Application->Title()) + QString::fromUtf8(e.what())
                                      + QStringLiteral("\n\nThis application will now be terminated."),
                                  ChemDB::pmError, ChemDB::pmCenter);
        return cdrtCanceled;
    }
}
