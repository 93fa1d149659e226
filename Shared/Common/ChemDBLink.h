#pragma once

#include <QString>

class TComponent;
class TQuery;

// What the program uses of the chemical database: its data module (the connection "ChemDBLocal" to
// the file of the alias KWDChemDB), the filter conditions of its product lists, the product last
// chosen in its browser and the program's own selection of data sources and industries.

// Filter sets are bit masks: element n is bit n; bit 1 (the element Any) means no restriction.
namespace ChemDB {
// Company codes: the data source a row came from.
constexpr int ccAny = 1, ccTendro = 2, ccInfoPest = 4;
// Industry types.
constexpr int itAny = 1, itViticulture = 2, itBroadAcre = 4;
// Chemical types.
constexpr int ctAny = 1;
// Operating modes of the browser.
constexpr int omSharedData = 1, omStandAlone = 2, omSelectItem = 4, omSelectProperties = 8, omCreateImportLogFile = 16;
// Results of the browser.
constexpr int rtCanceled = 0, rtOkay = 1, rtItemSelected = 2, rtPropertiesSelected = 3;
// The database name of every dataset that reads the chemical database.
inline const QString DatabaseName = QStringLiteral("ChemDBLocal");
} // namespace ChemDB

// Creates the chemical database's data module (one at a time: an existing one is returned). When the
// chemical database cannot be reached it says "Unable to create Chemical Database Data module..."
// with the reason and gives none.
TComponent* CreateChemDBDataModule();
// Frees the data module when there is one.
void DestroyChemDBDataModule();
// The data module while it exists, else none.
TComponent* ChemDBDataModule();

// The chemical type letters (any case, anywhere in the text) as a set of chemical types; the set of
// Any alone when none of them occurs.
int GetChemDBChemicalTypesForConsumableTypes(const QString& letters);

// The condition on one filter column of the table (prefix): one term per element, joined by " OR ",
// in one more pair of brackets; empty when the set is empty or holds Any.
QString GetCompanyCodesSQLWhere(int companyCodes, const QString& prefix);
QString GetIndustryTypesSQLWhere(int industryTypes, const QString& prefix);
QString GetConsumableTypesSQLWhere(int chemTypes, const QString& prefix);
// Adds the conditions for the company codes, industry types and chemical types on the columns of the
// table to the query's SQL, joined with " and ". The query is neither opened nor closed; no query, or
// no condition, leaves everything as it was.
void ChemDB_SetSQLWhereClause(TQuery* query, int companyCodes, int industryTypes, const QString& tableName, int chemTypes);

// The item last chosen in the browser, which the browser sets as its current row moves.
QString ChemDB_GetLastSelectedProductName();
QString ChemDB_GetLastSelectedChemTypeCode();
QString ChemDB_GetLastSelectedNRACode();
void ChemDB_SetLastSelectedProductName(const QString& name);
void ChemDB_SetLastSelectedChemTypeCode(const QString& letter);
void ChemDB_SetLastSelectedNRACode(const QString& code);
// The company codes of the browser's last filter: its lowest element (Any when there is none).
int ChemDB_GetLastSelectedCompanyCode();
void ChemDB_SetLastCompanyCodes(int companyCodes);

// The program's chemical database selection, kept for the run: the browser's operating modes and
// the data sources, industries and chemical types its lists and every lookup are narrowed to.
struct TChemDBSettings {
    int OperatingModes = 0;
    int CompanyCodes = ChemDB::ccInfoPest;
    int IndustryTypes = ChemDB::itAny;
    int ChemTypes = ChemDB::ctAny;
};
TChemDBSettings& ChemDBSettings();
// The defaults: in viticulture-only mode the stored data source (ChemDB_CompanyCode) with Tendro,
// otherwise InfoPest alone; any industry and any chemical type.
void SetChemDBDefaults(bool viticultureOnly);
// After the browser closed: the data source of the product last chosen becomes the stored one.
void RefreshChemDBCompanyCode(bool viticultureOnly);
