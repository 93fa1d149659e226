/*
 * Supplies product suggestions for a chemical, from either the separate chemical database or the
 * local Chemicals table, and carries the chosen product's details into the user's own records. The
 * source, FSource, decides which queries run and how much is known at once. Load fills FItems,
 * Find turns a chosen name into its entry, and LookupDetails completes that entry in place. Once
 * the product has been saved and its ConID set, InsertActiveIngredients stores its active
 * ingredients, and ImportRegistrantAsContact can bring in the company behind it. Entries belong to
 * FItems, so a pointer from Find is good only until the next Load.
 */
#include "Setup/ChemicalSuggestions.h"

#include "Setup/ListsSetup.h"
#include "Setup/inv_Lists.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/Params.h"
#include "src/Platform/Vcl/Forms.h"

#include <QRegularExpression>

namespace {

// The chemical database's data module for the span of one load, lookup or import; a module that
// already existed is left to its owner.
class TChemDBScope {
public:
    // Whether a module exists has to be noted in the initialiser, before the body creates one;
    // asked afterwards, the answer would be yes each time. With nested scopes, the inner one
    // therefore leaves the module to the outer.
    TChemDBScope() : FHadModule(ChemDBDataModule() != nullptr)
    {
        FModule = CreateChemDBDataModule();
    }
    ~TChemDBScope()
    {
        if (FModule && !FHadModule)
            DestroyChemDBDataModule();
    }
    bool Available() const { return FModule != nullptr; }

private:
    TComponent* FModule = nullptr;
    bool FHadModule;
};

// A query on the chemical database narrowed to the program's data sources and industries (and the
// chemical types given) on the columns of the table.
std::unique_ptr<TkxQuery> ChemDBQuery(const QString& sql, const QString& tableName, int chemTypes)
{
    // The text must be set before the where clause is added to it. Parameters are left to the
    // caller, who sets them on the finished query before opening it.
    auto q = std::make_unique<TkxQuery>();
    q->SetDatabaseName(ChemDB::DatabaseName);
    q->SetSQLText(sql);
    const TChemDBSettings& s = ChemDBSettings();
    ChemDB_SetSQLWhereClause(q.get(), s.CompanyCodes, s.IndustryTypes, tableName, chemTypes);
    return q;
}

// A missing column gives an empty text and not an exception. Load and LookupDetails depend on
// this, because their queries return different sets of columns.
QString FieldText(TDataSet* q, const char* name)
{
    TField* f = q->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// A missing column and a null both give 0, so callers cannot tell "not recorded" from zero.
int FieldInteger(TDataSet* q, const char* name)
{
    TField* f = q->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// A product group without the word "Group" (any case), trimmed and cut to a group's width.
QString BareGroup(QString group)
{
    // "Group 1A" becomes " 1A" and then "1A". Trimming comes before the cut, so leading blanks do
    // not use up any of the 30 characters.
    group.remove(QStringLiteral("Group"), Qt::CaseInsensitive);
    return group.trimmed().left(30);
}

// The older per-type lists: table and name column of a type letter.
struct TOldList {
    char letter;
    // Holds no WHERE or GROUP BY: LookupDetails appends both on nameField. As the query is grouped
    // by that name alone, each column selected here has to be an aggregate.
    const char* sql;
    const char* nameField;
};
// Max and First reduce several rows of one name to a single result. Only the herbicide query
// returns groups.
const TOldList OldLists[] = {
    {'F', "SELECT Max(Fungicides.CA_CODE) AS CACode FROM Fungicides ", "Fungicide_name"},
    {'S', "SELECT Max(SeedDressings.CA_CODE) AS CACode FROM SeedDressings ", "Fungicide_name"},
    {'H', "SELECT Max(Herbicides.CA_CODE) AS CACode, First(Herbicides.Group1) AS Group1, First(Herbicides.Group2) AS Group2 FROM Herbicides ",
     "Herbicide_name"},
    {'I', "SELECT Max(Insecticides.CA_CODE) AS CACode FROM Insecticides ", "Insecticide_name"},
};

} // namespace

TChemProductSource CurrentChemProductSource()
{
    // The order counts: the Greenbook option wins even in the Crop Diary edition, and the chemical
    // database is what remains when neither is set.
    if (ProgramOptions.UseGreenbook)
        return TChemProductSource::Greenbook;
    if (EditionFlags.CropDiaryEdition)
        return TChemProductSource::PlainList;
    return TChemProductSource::ChemDB;
}

// Each letter has a bit of its own, so the result can serve as a mask of types. Blanks and case
// are ignored, so " h " gives 8, while an unknown letter or a code of several letters gives 0.
int ChemTypeBitForLetter(const QString& letter)
{
    static const struct {
        char letter;
        int bit;
    } bits[] = {{'A', 128}, {'T', 2048}, {'D', 2},   {'F', 32},  {'H', 8},    {'I', 16},   {'G', 4096},
                {'R', 4},   {'E', 32768}, {'S', 512}, {'O', 256}, {'W', 64},   {'N', 1024}, {'Z', 8192}};
    const QString code = letter.trimmed().toUpper();
    for (const auto& b : bits)
        if (code == QLatin1Char(b.letter))
            return b.bit;
    return 0;
}

QString ChemicalGroupValue(const QString& group)
{
    // Works in the opposite direction to BareGroup: "1a" becomes "1A Group", while "Group 1a"
    // already holds the word and only turns into "GROUP 1A".
    QString value = group.toUpper();
    if (!value.contains(QStringLiteral("GROUP")))
        value += QStringLiteral(" Group");
    return value;
}

void TChemicalSuggestions::Load(const QString& typeLetter, const QStringList& existingNames, const QString& storedName, int applicationUnit)
{
    // Destroys the earlier entries, and with them whatever Find has returned. An early return
    // below therefore leaves an empty list, not an outdated one.
    FItems.clear();
    // Declared before the query on purpose: locals are destroyed in reverse order, so the query
    // goes while the chemical database's module still exists.
    std::unique_ptr<TChemDBScope> chemDB;
    std::unique_ptr<TkxQuery> q;
    QString nameField;
    TCursorGuard busy;
    if (FSource == TChemProductSource::ChemDB) {
        chemDB = std::make_unique<TChemDBScope>();
        if (!chemDB->Available())
            return;
        // Grouped by product and type, so a product registered under two types can appear twice;
        // Find then returns the first.
        q = ChemDBQuery(QStringLiteral("SELECT ChemDB_RegisteredProducts.PRODUCT, ChemDB_RegisteredProducts.ChemType FROM ChemDB_RegisteredProducts "
                                       "GROUP BY ChemDB_RegisteredProducts.PRODUCT, ChemDB_RegisteredProducts.ChemType "
                                       "ORDER BY ChemDB_RegisteredProducts.PRODUCT "),
                        QStringLiteral("ChemDB_RegisteredProducts"), ChemTypeBitForLetter(typeLetter));
        nameField = QStringLiteral("Product");
    } else {
        q = std::make_unique<TkxQuery>();
        q->SetDatabaseName(TavCBDBName);
        // The two conditions divide the table by GreenbookID: above 0 for Greenbook, null or 0 for
        // the plain list. Each carries its own spaces at both ends, because %1 stands directly
        // between the parameter and GROUP BY.
        q->SetSQLText(QStringLiteral("SELECT ChemicalName, CA_Code, Group1, Group2, REI, WHP, GreenbookID FROM Chemicals WHERE ChemicalType = :ChemType%1"
                                     "GROUP BY ChemicalName, CA_Code, Group1, Group2, REI, WHP, GreenbookID ORDER BY ChemicalName")
                          .arg(FSource == TChemProductSource::Greenbook ? QStringLiteral(" AND GreenbookID IS NOT NULL AND GreenbookID > 0 ")
                                                                        : QStringLiteral(" AND (GreenbookID IS NULL OR GreenbookID = 0) ")));
        q->ParamByName(QStringLiteral("ChemType"))->SetAsString(typeLetter);
        nameField = QStringLiteral("ChemicalName");
    }
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const QString product = q->FieldByName(nameField)->AsString();
        // Only the display name is cut to 50 characters. The full name stays in ProductName, which
        // the later lookups search by; a shortened name of a 60-character product would not match
        // there.
        const QString display = product.left(50).trimmed();
        // The comparison uses the cut name and ignores case. To keep the record's present name
        // among the suggestions, the caller must leave it out of existingNames.
        if (display.isEmpty() || existingNames.contains(display, Qt::CaseInsensitive))
            continue;
        auto info = std::make_unique<TConsumableInfo>();
        info->ProductName = product;
        // The stored spelling wins over the source's: with "Alpha 500" stored and "ALPHA 500"
        // found, the entry shows "Alpha 500" and so still equals the record's text.
        info->DisplayName = !storedName.isEmpty() && display.compare(storedName, Qt::CaseInsensitive) == 0 ? storedName : display;
        // The local query does not return the type, as it already filters on it, so the letter
        // asked for is used instead.
        info->ChemType = q->FindField(QStringLiteral("ChemType")) ? FieldText(q.get(), "ChemType") : typeLetter;
        // From the chemical database these columns are absent here and stay empty or 0 until
        // LookupDetails fills in the chosen product; loading them for the whole list is avoided.
        info->Group1 = FieldText(q.get(), "Group1");
        info->Group2 = FieldText(q.get(), "Group2");
        info->WithholdingDays = FieldInteger(q.get(), "WHP");
        info->REI = FieldInteger(q.get(), "REI");
        info->RegistrationCode = FieldText(q.get(), "CA_Code");
        info->GreenbookID = FieldInteger(q.get(), "GreenbookID");
        info->ViticultureOnly = ProgramFlags.ViticultureOnlyFlag;
        // Greenbook entries get their active ingredients now, with one query per product, because
        // LookupDetails does not read any for this source.
        if (FSource == TChemProductSource::Greenbook) {
            const auto actives = OpenQueryOn(TavCBDBName,
                                             QStringLiteral("SELECT Actives.ActiveID, Actives.Active, Actives.DensityPercent, Actives.PoundsPerGallon, "
                                                            "Actives.GreenBookID FROM Actives INNER JOIN ChemicalActives ON Actives.GreenBookID = "
                                                            "ChemicalActives.ActiveID WHERE ChemicalActives.ChemicalID = :ChemicalID"),
                                             TSQLParams{{"ChemicalID", info->GreenbookID}}, ooReRaise);
            for (; !actives->Eof(); actives->Next()) {
                TActiveIngredientInfo a;
                a.Active = actives->FieldByName("Active")->AsString();
                a.ActiveID = actives->FieldByName("ActiveID")->AsInteger();
                a.ChemicalID = info->GreenbookID;
                const double perGallon = actives->FieldByName("PoundsPerGallon")->AsFloat();
                // A weight per gallon is preferred and has its own fixed pair of units. Otherwise
                // the percentage becomes a fraction, 41 giving 0.41, with the application unit
                // both above and below, so that the ratio holds whatever that unit is.
                if (perGallon > 0) {
                    a.Quantity = perGallon;
                    a.NumeratorUnitID = 19;
                    a.DenominatorUnitID = 24;
                } else {
                    a.Quantity = actives->FieldByName("DensityPercent")->AsFloat() / 100;
                    a.NumeratorUnitID = applicationUnit;
                    a.DenominatorUnitID = applicationUnit;
                }
                info->Actives << a;
            }
        }
        // Comes last, since the move leaves info empty.
        FItems.push_back(std::move(info));
    }
    q->Close();
}

QStringList TChemicalSuggestions::DisplayNames() const
{
    QStringList names;
    for (const auto& info : FItems)
        names << info->DisplayName;
    return names;
}

// Ignores case and returns null when nothing matches, which LookupDetails and
// InsertActiveIngredients accept. The entry stays owned by the list, so the caller must not delete
// it.
TConsumableInfo* TChemicalSuggestions::Find(const QString& displayName) const
{
    for (const auto& info : FItems)
        if (info->DisplayName.compare(displayName, Qt::CaseInsensitive) == 0)
            return info.get();
    return nullptr;
}

void TChemicalSuggestions::LookupDetails(TConsumableInfo* info, const QString& dialogType) const
{
    if (!info)
        return;
    TCursorGuard busy;
    // The product's own type takes precedence over the one chosen in the dialog, which only fills
    // the gap.
    const QString type = info->ChemType.isEmpty() ? dialogType : info->ChemType;
    if (FSource != TChemProductSource::ChemDB) {
        // The older per-type lists of fungicides, seed dressings, herbicides and insecticides.
        for (const TOldList& list : OldLists) {
            // The letters in OldLists are distinct, so at most one list is queried; a product of
            // another type keeps what Load found.
            if (type.trimmed().toUpper() != QLatin1Char(list.letter))
                continue;
            const QString name = QString::fromLatin1(list.nameField);
            const auto q = OpenQueryOn(TavCBDBName,
                                       QString::fromLatin1(list.sql) + QStringLiteral(" WHERE (%1 = :Name) GROUP BY %1 ORDER BY %1").arg(name),
                                       TSQLParams{{"Name", info->ProductName}}, ooReRaise);
            // No match in the older list leaves the entry as it was.
            if (!q->IsEmpty()) {
                // The older list's registration code and groups stand for the product's; its
                // withholding period, which that list does not hold, stays.
                info->RegistrationCode = FieldText(q.get(), "CACode").trimmed();
                info->Group1 = FieldText(q.get(), "Group1");
                info->Group2 = FieldText(q.get(), "Group2");
            }
        }
        return;
    }
    // Stands before both queries on the chemical database so that it outlives them. Without the
    // module the entry is returned unchanged.
    TChemDBScope chemDB;
    if (!chemDB.Available())
        return;
    const int chemTypes = ChemTypeBitForLetter(type);
    auto details = ChemDBQuery(
        QStringLiteral("SELECT ChemDB_RegisteredProducts.ChemType, ChemDB_RegisteredProducts.CHEMGROUP1, ChemDB_RegisteredProducts.CHEMGROUP2, "
                       "ChemDB_RegisteredProducts.UNITID, Min(ChemDB_RegisteredProducts.NRACODE) AS NRACODE, ChemDB_RegisteredProducts.WHPWINE, "
                       "ChemDB_RegisteredProducts.WHPTABLE, ChemDB_RegisteredProducts.INDUSTRYTYPE\n"
                       "FROM ChemDB_RegisteredProducts\n"
                       "WHERE ChemDB_RegisteredProducts.Product = :Product\n"
                       "GROUP BY ChemDB_RegisteredProducts.ChemType,  ChemDB_RegisteredProducts.CHEMGROUP1, ChemDB_RegisteredProducts.CHEMGROUP2, "
                       "ChemDB_RegisteredProducts.UNITID, ChemDB_RegisteredProducts.WHPWINE, ChemDB_RegisteredProducts.WHPTABLE, "
                       "ChemDB_RegisteredProducts.INDUSTRYTYPE"),
        QStringLiteral("ChemDB_RegisteredProducts"), chemTypes);
    details->ParamByName(QStringLiteral("Product"))->SetAsString(info->ProductName);
    details->Open();
    // Only the first row is used, although the grouping can give several, for instance one for
    // each industry. Min settles on one registration code within a group.
    if (!details->IsEmpty()) {
        info->ChemType = FieldText(details.get(), "ChemType");
        info->Group1 = BareGroup(FieldText(details.get(), "ChemGroup1"));
        info->Group2 = BareGroup(FieldText(details.get(), "ChemGroup2"));
        info->RegistrationCode = FieldText(details.get(), "NRACode").trimmed();
        // The longer of the two periods is kept: 14 and 30 days give 30. A null counts as 0 and so
        // never hides a recorded period.
        info->WithholdingDays = std::max(FieldInteger(details.get(), "WHPWine"), FieldInteger(details.get(), "WHPTable"));
    }
    details->Close();

    // The local list of active ingredients is opened once and searched for each constituent, which
    // the chemical database knows only by name; ActiveID comes from here.
    const auto master = OpenQueryOn(TavCBDBName, QStringLiteral("SELECT * FROM Actives"), {}, ooReRaise);
    auto constituents = ChemDBQuery(
        QStringLiteral("SELECT ChemDB_PRODUCT.CompanyCode, ChemDB_CONSTIT.PRODUCT,  ChemDB_CONSTIT.CONSTITUEN, ChemDB_PRODUCT.CHEMTYPE, "
                       "ChemDB_CONSTIT.DenominatorUnitID, ChemDB_CONSTIT.NumeratorUnitID, ChemDB_CONSTIT.Amount, ChemDB_PRODUCT.INDUSTRYTYPE\n"
                       "FROM ChemDB_CONSTIT INNER JOIN ChemDB_PRODUCT ON (ChemDB_CONSTIT.CompanyCode = ChemDB_PRODUCT.CompanyCode) AND "
                       "(ChemDB_CONSTIT.PRODUCT = ChemDB_PRODUCT.PRODUCT)\n"
                       "WHERE (ChemDB_PRODUCT.REGISTERED <> 0) AND (ChemDB_Product.Product = :Product)\n"
                       "GROUP BY ChemDB_PRODUCT.CompanyCode, ChemDB_CONSTIT.PRODUCT,  ChemDB_CONSTIT.CONSTITUEN, ChemDB_PRODUCT.CHEMTYPE, "
                       "ChemDB_CONSTIT.DenominatorUnitID, ChemDB_CONSTIT.NumeratorUnitID, ChemDB_CONSTIT.Amount, ChemDB_PRODUCT.INDUSTRYTYPE, "
                       "ChemDB_PRODUCT.REGISTERED\n"
                       "ORDER BY ChemDB_PRODUCT.CompanyCode, ChemDB_CONSTIT.PRODUCT, ChemDB_CONSTIT.CONSTITUEN"),
        QStringLiteral("ChemDB_Product"), chemTypes);
    constituents->ParamByName(QStringLiteral("Product"))->SetAsString(info->ProductName);
    constituents->Open();
    // Emptied first so that looking up the same product twice does not double its ingredients. It
    // stays empty when no constituent is found.
    info->Actives.clear();
    for (; !constituents->Eof(); constituents->Next()) {
        const QString name = constituents->FieldByName("CONSTITUEN")->AsString();
        // A constituent that the local list does not know is left out, since it has no ActiveID to
        // be stored under.
        if (name.isEmpty() || !master->Locate(QStringLiteral("Active"), name, loCaseInsensitive))
            continue;
        const int id = master->FieldByName("ActiveID")->AsInteger();
        // The same constituent can come back under several company codes. The rows are ordered by
        // company code, so the amount and units of the first one are kept.
        const bool held = std::any_of(info->Actives.cbegin(), info->Actives.cend(), [id](const TActiveIngredientInfo& a) { return a.ActiveID == id; });
        if (held)
            continue;
        TActiveIngredientInfo a;
        a.Active = master->FieldByName("Active")->AsString();
        a.ActiveID = id;
        a.Quantity = constituents->FieldByName("Amount")->AsFloat();
        a.DenominatorUnitID = FieldInteger(constituents.get(), "DenominatorUnitID");
        a.NumeratorUnitID = FieldInteger(constituents.get(), "NumeratorUnitID");
        info->Actives << a;
    }
    constituents->Close();
}

void InsertActiveIngredients(TChemProductSource source, bool adding, const TConsumableInfo* info, bool deleteFirst)
{
    // ConID must already be set, so the product has to be saved before this is called. With no
    // ingredients to write the method leaves before the deletion below, and the stored rows
    // remain.
    if (EditionFlags.CropDiaryEdition || source == TChemProductSource::PlainList || !info || info->ConID <= 0 || info->Actives.isEmpty())
        return;
    // From the chemical database, ingredients are written only for a new product; Greenbook ones
    // are also written when an existing product is edited.
    if (source == TChemProductSource::ChemDB && !adding)
        return;
    try {
        if (deleteFirst)
            DeleteRecords(QStringLiteral("ConsumablesActiveIngredients"), QStringLiteral("(ConID = %1)").arg(info->ConID));
        // Opened as a live query only to append through it; the rows already there are not read.
        const auto q = OpenQuery(QStringLiteral("SELECT * FROM ConsumablesActiveIngredients "), ooLive | ooReRaise);
        for (const TActiveIngredientInfo& a : info->Actives) {
            q->Append();
            q->FieldByName("ConID")->SetAsInteger(info->ConID);
            q->FieldByName("ActiveID")->SetAsInteger(a.ActiveID);
            q->FieldByName("Quantity")->SetAsFloat(a.Quantity);
            q->FieldByName("DenominatorUnitID")->SetAsInteger(a.DenominatorUnitID);
            q->FieldByName("NumeratorUnitID")->SetAsInteger(a.NumeratorUnitID);
            q->Post();
            // Gives the local master list the ingredient's name as well, because the row just
            // posted holds only its number.
            AddActiveToLocalMasterList(a.ActiveID, a.Active);
        }
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfrmChemicals.InsertActiveIngredients()"));
    }
}

void ImportRegistrantAsContact(const QString& consumable, const TConsumableInfo* info)
{
    if (consumable.isEmpty())
        return;
    TChemDBScope chemDB;
    if (!chemDB.Available())
        return;
    // One flag governs both the condition in the text and its parameter further down: the
    // parameter exists only if the condition was added, so the two must not drift apart.
    const bool withCode = info && !info->RegistrationCode.isEmpty();
    // The contact is split at its first space: "First Middle Last" gives "First" and "Middle
    // Last", and a single word leaves both names null. State and code are joined with &, which
    // treats a null as empty, and Trim removes the blanks left over when one is missing.
    auto q = ChemDBQuery(
        QStringLiteral("SELECT TOP 1 %1 AS ClientID, NRACODE, PRODUCT, ChemDB_COMPANY.COMP_NAME, ChemDB_COMPANY.BRAND, ADDRESS AS Postal_Address_Line1, "
                       "CITY AS Postal_Address_Line2, Trim(STATE & '  ' & CODE) AS Postal_Address_Line3, PHONE AS Phone_Number, "
                       "InStr(Contact, ' ') AS SpacePos, "
                       "IIf(InStr(Contact, ' ') > 0, Trim(Left(Contact, InStr(Contact, ' ') - 1)), Null) AS Contact_First_Name, "
                       "IIf(InStr(Contact, ' ') > 0, Trim(Mid(Contact, InStr(Contact, ' ') + 1)), Null) AS Contact_Surname, NOTES, "
                       "FAX AS Fax_Number, FreeCall AS Phone_Number_Extra, Mobile AS Mobile_Phone, Email, WebSite "
                       "FROM ChemDB_PRODUCT INNER JOIN ChemDB_COMPANY ON ChemDB_PRODUCT.BRAND = ChemDB_COMPANY.BRAND "
                       "WHERE (PRODUCT = :Product) %2")
            .arg(CurrentClientID())
            .arg(withCode ? QStringLiteral(" AND (NRACODE = :NRACode)") : QString()),
        QStringLiteral("ChemDB_Product"), 0);
    // A product cut to the name's width is found by its full name.
    q->ParamByName(QStringLiteral("Product"))->SetAsString(info ? info->ProductName : consumable);
    if (withCode)
        q->ParamByName(QStringLiteral("NRACode"))->SetAsString(info->RegistrationCode);
    q->SetName(QStringLiteral("ChemDBRegistrant"));
    q->Open();
    // No match imports nothing and shows no message. Otherwise the one company found is passed on
    // as both vendor and manufacturer.
    if (!q->IsEmpty())
        ImportContacts(q.get(), QStringLiteral("COMP_NAME"), {ctVendor, ctManufacturer});
}
