#pragma once

#include "Shared/Common/ChemDBLink.h"
#include "Shared/db/DataModule.h"

#include <QString>
#include <functional>

class QObject;
class TDataSet;
class TDataSource;
class TField;
class TkxDatabase;
class TkxQuery;

// The data module over the chemical database: the one connection "ChemDBLocal" to the file of the
// alias KWDChemDB and every dataset through which the browser, its reports and dialogs read it. One
// exists at a time (dmChemDB), made by CreateChemDBDataModule and freed by DestroyChemDBDataModule;
// nothing is opened until a dataset is.
class TdmChemDB : public TDataModule {
public:
    TdmChemDB();
    ~TdmChemDB() override;

    TkxDatabase* db = nullptr; // none when the program's own module already holds "ChemDBLocal"

    // Browsing queries (all on "ChemDBLocal").
    TkxQuery* qryProducts = nullptr;
    TkxQuery* qryGroups = nullptr;
    TkxQuery* qryActives = nullptr;
    TkxQuery* qryProductActives = nullptr;
    TkxQuery* qryActiveProducts = nullptr;
    TkxQuery* qryRegistrations = nullptr;
    TkxQuery* qryTargets = nullptr;
    TkxQuery* qryTargetProducts = nullptr;
    TkxQuery* qryCountries = nullptr;
    TkxQuery* qryCountryActiveResidues = nullptr;
    TkxQuery* qryMRLHosts = nullptr;
    TkxQuery* qryVersion = nullptr;
    TkxQuery* qryUnits = nullptr;
    TkxQuery* qryTextSearch = nullptr;
    TkxQuery* qryProductsFill = nullptr;

    TDataSource* dsProducts = nullptr;
    TDataSource* dsGroups = nullptr;
    TDataSource* dsActives = nullptr;
    TDataSource* dsProductActives = nullptr;
    TDataSource* dsActiveProducts = nullptr;
    TDataSource* dsRegistrations = nullptr;
    TDataSource* dsTargets = nullptr;
    TDataSource* dsTargetProducts = nullptr;
    TDataSource* dsCountries = nullptr;
    TDataSource* dsCountryActiveResidues = nullptr;
    TDataSource* dsMRLHosts = nullptr;
    // The data source of the browser's current page (none until the browser points it at one).
    TDataSource* ds = nullptr;

    // The SQL texts the browsing queries are made from.
    static QString qryProductsStatic();
    static QString qryProductsFillStatic();
    static QString qryProductActivesStaticSQL(bool tendro);
    static QString qryRegistrationsStaticSQL(bool tendro);
    static QString qryTargetProductsStaticSQL(bool tendro);
    static QString qryTargetProductsStaticSQL2(bool tendro);

    // The data are the viticulture tables' (Tendro in gCompanyCodes).
    static bool TendroData();

    // The actives, the registered uses and the products of a target, rebuilt and reopened (the uses
    // only while the browser shows them). An empty first argument leaves the query closed.
    void SetProductActivesSQL(const QString& product, const QString& nraCode);
    void SetProductRegistrationsSQL(const QString& product, const QString& nraCode);
    void SetTargetProductsSQL(const QString& pest, const QString& secondaryPest, const QString& stateName);
    // The greatest registered product name carrying the registration code; empty when none.
    QString GetFirstProductForNRACode(const QString& nraCode);
    // Copies the current row into the item last chosen (not while a page changes).
    void GetLastSelection(TDataSet* dataSet);

    // The date of each source's data: the source's row of VERSION written (added when missing).
    void UpdateVersionTable(TChemDBCompanyCode code, double versionDate);
    void ClearVersionTable(TChemDBCompanyCode code);
    void ClearDDFInfoTable();

    // What the browser does as the module's rows move: shows or hides its rate captions, and styles its
    // hazard caption from the product's schedule and hazard notes.
    std::function<void(bool shown)> ShowRateCaptions;
    std::function<void(const QString& schedule, const QString& hazardNotes)> StyleHazardCaption;
    // Whether the browser shows the registered uses (they are opened only then).
    std::function<bool()> RegistrationsShown;

private:
    TkxQuery* NewQuery(const QString& name, const QString& sql);
    TDataSource* NewSource(const QString& name, TDataSet* dataSet);
    void SetDisplayTexts(TDataSet* dataSet);
    void RegistrationsScrolled();
};

// The module while it exists.
TdmChemDB* dmChemDB();

// The display texts the module's fields show (a leading blank, units and days added).
QString ChemDBDisplayText(const QString& dataSet, const QString& field, TField* value);

// --- List fillers -------------------------------------------------------------------------------------
// Fill a list box, combo box, data-aware combo box or string list with the names of the chemical
// database, narrowed to gCompanyCodes and (where the table has the column) gIndustryTypes.
void FillPests(QObject* target);
void FillStates(QObject* target);
void FillCountries(QObject* target);
void FillRegisteredProducts(QObject* target);
void FillUnRegisteredProducts(QObject* target);
void FillGroups(QObject* target);
void FillActives(QObject* target);
void FillHazardLevels(QObject* target);
void FillBrands(QObject* target);
void FillGroupModes(QObject* target);
// Units as a mapped list ("unit<TAB>id") for a data-aware combo box.
void FillUnits(QObject* target);
// The SQL text a filler runs (with the company and industry conditions).
QString FillSQL(const QString& routine);

// " WHERE (prefix.CompanyCode = 'name') ".
QString WhereCC(const QString& companyCodeName, const QString& tablePrefix);
// Sets CompanyCode of a record being edited or inserted.
void SetCompanyCodeField(TDataSet* dataSet, const QString& companyCodeName);
// The table's field names, each in square brackets, joined by " , "; empty for an empty name.
QString GetFieldListForTableAsCSV(const QString& tableName);
