#pragma once

#include <QString>
#include <functional>

class TComponent;
class TQuery;

// What the program and the chemical database library share: the filter and mode types, the globals of
// an opened browser and of the item last chosen in it, the SQL conditions of the filters, the browser
// entry (installed by the library when it is loaded) and the program's own selection of data sources
// and industries. The data module over the chemical database is Shared/Common/dbChemDB.h.

// The elements of the filter and mode types, by their ordinal.
enum TChemDBCompanyCode { cdccAny = 0, cdccTendro = 1, cdccInfoPest = 2 };
enum TChemDBIndustryType { cditAny = 0, cditViticulture = 1, cditBroadAcre = 2 };
enum TChemDBChemType {
    cdctAny = 0,
    cdctDefoliants,
    cdctRegulators,
    cdctHerbicides,
    cdctInsecticides,
    cdctFungicides,
    cdctWettingAgents,
    cdctAdjuvants,
    cdctSprayOils,
    cdctSeedDressings,
    cdctNutrients,
    cdctAttractants,
    cdctOrganics,
    cdctFertilisers,
    cdctVeterinaryTreatments,
    cdctRodenticides,
};
enum TChemDBOperatingMode { cdSharedData = 0, cdStandAlone, cdSelectItem, cdSelectProperties, cdCreateImportLogFile };
enum TChemDBReturnCode { cdrtCanceled = 0, cdrtOkay = 1, cdrtItemSelected = 2, cdrtPropertiesSelected = 3 };
enum TChemDBTargetType { cdttAny = 0, cdttBlackSpot, cdttBotrytis, cdttDownyMildew, cdttPowderyMildew, cdttLBAM, cdttMealybug };

// A set of elements as the bit mask the program and the library pass: element n is bit n. It converts
// from and to that mask, so a caller may pass the mask itself.
template <class E> class TChemDBSet {
public:
    constexpr TChemDBSet() = default;
    constexpr TChemDBSet(int bits) : FBits(bits) {}
    constexpr operator int() const { return FBits; }
    constexpr bool Contains(E e) const { return (FBits >> int(e)) & 1; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr void Include(E e) { FBits |= 1 << int(e); }
    constexpr void Exclude(E e) { FBits &= ~(1 << int(e)); }
    static constexpr TChemDBSet Of(E e) { return TChemDBSet(1 << int(e)); }
    // The lowest element present; the fallback when the set is empty.
    E Lowest(E fallback) const
    {
        for (int n = 0; n < 16; ++n)
            if ((FBits >> n) & 1)
                return E(n);
        return fallback;
    }

private:
    int FBits = 0;
};
using TChemDBCompanyCodes = TChemDBSet<TChemDBCompanyCode>;
using TChemDBIndustryTypes = TChemDBSet<TChemDBIndustryType>;
using TChemDBChemTypes = TChemDBSet<TChemDBChemType>;
using TChemDBOperatingModes = TChemDBSet<TChemDBOperatingMode>;
using TChemDBReturnCodes = TChemDBSet<TChemDBReturnCode>;

// The same sets as the bit values callers combine.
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

// --- The globals of the library, alive while the program runs -----------------------------------
// The database name of every dataset the library makes ("ChemDBLocal").
extern QString gDatabaseName;
// The modes, filters and target of the open browser.
extern TChemDBOperatingModes gChemDBOperatingModes;
extern bool gSharedData; // the data lives in the program folder shared by every user (true)
extern bool gStandAlone;
extern TChemDBCompanyCodes gCompanyCodes;
extern TChemDBIndustryTypes gIndustryTypes;
extern TChemDBChemTypes gChemTypes;
extern TChemDBTargetType gTargetType;
// True while the browser refills a page: the data module then does not follow the selection.
extern bool gPageChanging;
// The program folder and the chemical database file found when the browser opened.
extern QString gAppPath, gProgramPath, gChemDbPath;
// The registration code the browser opens on.
extern QString gNRACodeLookup;
// The item last chosen: product, registration code, chemical type letter, active, group and pest.
extern QString gLastProduct, gLastNRACode, gLastChemTypeCode, gLastActive, gLastGroup, gLastPest;

// --- The data module (Shared/Common/dbChemDB.h) ------------------------------------------------------
// Creates the chemical database's data module (one at a time: an existing one is returned). When the
// chemical database cannot be reached it says "Unable to create Chemical Database Data module..."
// with the reason and gives none.
TComponent* CreateChemDBDataModule();
// Frees the data module when there is one.
void DestroyChemDBDataModule();
// The data module while it exists, else none.
TComponent* ChemDBDataModule();

// --- The item last chosen -------------------------------------------------------------------------
QString ChemDB_GetLastSelectedProductName();
QString ChemDB_GetLastSelectedChemTypeCode();
QString ChemDB_GetLastSelectedNRACode();
QString ChemDB_GetLastSelectedActiveName();
QString ChemDB_GetLastSelectedGroupName();
QString ChemDB_GetLastSelectedPestName();
void ChemDB_SetLastSelectedProductName(const QString& name);
void ChemDB_SetLastSelectedChemTypeCode(const QString& letter);
void ChemDB_SetLastSelectedNRACode(const QString& code);
void ChemDB_SetLastSelectedActiveName(const QString& name);
// The database browsed when the browser closed: the lowest element of gCompanyCodes, cdccAny when
// there is none.
TChemDBCompanyCode ChemDB_GetLastSelectedCompanyCode();

// --- Names of the elements ------------------------------------------------------------------------
// "Tendro", "InfoPest"; empty for cdccAny.
QString ChemDB_GetCompanyCodeNameForCompanyCode(TChemDBCompanyCode code);
// The code of a source's name (any case); another name raises.
TChemDBCompanyCode ChemDB_GetCompanyCodeForCompanyName(const QString& name);
// The pest name the database stores for a viticulture target; empty for cdttAny.
QString GetChemDBTargetNameForTargetType(TChemDBTargetType target);
// The description of a chemical type letter as the chemical database gives it (any case; V is a
// veterinary treatment), "Other" for any other text.
namespace ChemDB {
QString GetConsumableTypeDescriptionForChemType(const QString& letter);
}
// The letter of a chemical type element, empty for cdctAny.
QString ChemTypeLetterForChemType(TChemDBChemType type);

// --- Filters as SQL conditions ----------------------------------------------------------------------
// The chemical type letters (any case, anywhere in the text) as a set; the set of Any alone when none
// of them occurs.
TChemDBChemTypes GetChemDBChemicalTypesForConsumableTypes(const QString& letters);
// The condition on one filter column of the table (prefix): one term per element, joined by " OR ",
// in one more pair of brackets; empty when the set is empty or holds Any. The values are the
// library's own constants.
QString GetCompanyCodesSQLWhere(TChemDBCompanyCodes companyCodes, const QString& prefix);
QString GetIndustryTypesSQLWhere(TChemDBIndustryTypes industryTypes, const QString& prefix);
QString GetConsumableTypesSQLWhere(TChemDBChemTypes chemTypes, const QString& prefix);
// Adds the conditions for the company codes, industry types and chemical types on the columns of the
// table to the query's SQL, joined with " and ". The query is neither opened nor closed; no query, or
// no condition, leaves everything as it was.
void ChemDB_SetSQLWhereClause(TQuery* query, TChemDBCompanyCodes companyCodes, TChemDBIndustryTypes industryTypes, const QString& tableName,
                              TChemDBChemTypes chemTypes);
// One condition each, in brackets, added to the query's SQL; several calls add conditions joined by AND.
void SetCompanyCodesWhereForDataset(TChemDBCompanyCodes companyCodes, TQuery* query, const QString& prefix);
void SetIndustryTypeWhereForDataset(TChemDBIndustryTypes industryTypes, TQuery* query, const QString& prefix);
void SetChemTypeWhereForDataset(TChemDBChemTypes chemTypes, TQuery* query, const QString& prefix);

// --- The browser ------------------------------------------------------------------------------------
// The chemical database browser with the operating modes, caption, filters, the target and the
// product, active and registration code to open on; the browser's result code (TChemDBReturnCode).
// The chemical database library installs it when it is loaded; until then the "not implemented"
// notice shows and the result is 0.
int ShowChemDBDlg(TChemDBOperatingModes modes, const QString& caption, TChemDBCompanyCodes companyCodes, TChemDBIndustryTypes industryTypes,
                  TChemDBChemTypes chemTypes, int targetType, const QString& product, const QString& active, const QString& registrationCode);
using TShowChemDBDlgRoutine = std::function<int(TChemDBOperatingModes, const QString&, TChemDBCompanyCodes, TChemDBIndustryTypes,
                                                TChemDBChemTypes, TChemDBTargetType, const QString&, const QString&, const QString&)>;
void SetShowChemDBDlgRoutine(TShowChemDBDlgRoutine routine);

// --- The program's selection ------------------------------------------------------------------------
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
// After the browser closed: the data source of the database last browsed becomes the stored one.
void RefreshChemDBCompanyCode(bool viticultureOnly);
