#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Known chemical products offered as the names of new chemicals, with the details a chosen product
// gives the chemical: type, groups, registration code, withholding period, re-entry interval,
// Greenbook ID and active ingredients.

// Where the products come from: the chemical database (the default), the Greenbook list of the
// clients-and-budgets database (option UseGreenbook), or, in the crop-diary edition without the
// Greenbook option, that list's chemicals without a Greenbook ID.
enum class TChemProductSource { ChemDB, Greenbook, PlainList };
TChemProductSource CurrentChemProductSource();

// One active of a product.
struct TActiveIngredientInfo {
    QString Active;
    int ActiveID = 0;
    double Quantity = 0;
    int DenominatorUnitID = 0;
    int NumeratorUnitID = 0;
    int ChemicalID = 0; // the Greenbook chemical
};

// One suggested product.
struct TConsumableInfo {
    int ConID = 0;              // the chemical's key once it is saved
    QString DisplayName;        // the name offered: the product name's first 50 characters, trimmed
    QString ProductName;        // the name as the source holds it, used by every lookup
    QString ChemType;           // the product's type letter, else the type chosen in the dialog
    QString RegistrationCode;
    QString Group1, Group2;
    int WithholdingDays = 0;
    int UnitID = 0;             // the product's unit is not taken over
    QList<TActiveIngredientInfo> Actives;
    int GreenbookID = 0;
    int REI = 0;                // hours
    int Reserved = 0;
    bool ViticultureOnly = false;
};

// The chemical type letter's bit in the product lists' filter; 0 for a letter without one.
int ChemTypeBitForLetter(const QString& letter);
// A product's group as a chemical stores it: upper case, with " Group" unless it holds the word.
QString ChemicalGroupValue(const QString& group);

// The products of one type, in the source's order; rows are not merged, so a lookup by name finds the
// first of equal names.
class TChemicalSuggestions {
public:
    explicit TChemicalSuggestions(TChemProductSource source) : FSource(source) {}

    TChemProductSource Source() const { return FSource; }
    // Loads the products of the type letter. Names already used by chemicals (existingNames, without
    // regard to case) are left out; a product named as the stored name (without regard to case) takes
    // its letters. Greenbook actives are given in the application unit unless measured per gallon.
    // Without a chemical database nothing is loaded.
    void Load(const QString& typeLetter, const QStringList& existingNames, const QString& storedName, int applicationUnit);
    void Clear() { FItems.clear(); }

    int Count() const { return int(FItems.size()); }
    TConsumableInfo* At(int index) const { return FItems.at(size_t(index)).get(); }
    // The display names in the list's order.
    QStringList DisplayNames() const;
    // The first product of that display name (without regard to case), or none.
    TConsumableInfo* Find(const QString& displayName) const;

    // Reads the product's details from its source into the suggestion: from the chemical database its
    // type, groups, registration code, withholding days and the actives the master list knows; for the
    // other sources the registration code and groups of the older per-type list that holds it.
    void LookupDetails(TConsumableInfo* info, const QString& dialogType) const;

private:
    TChemProductSource FSource;
    std::vector<std::unique_ptr<TConsumableInfo>> FItems;
};

// Writes the product's actives for the chemical (info->ConID), after deleting the chemical's own rows
// when asked, and adds each to the dataset's actives list. Nothing outside the chemical database and
// Greenbook sources, in the crop-diary edition, without a saved chemical or actives, or from the
// chemical database when not adding. An error is shown and stops the writing.
void InsertActiveIngredients(TChemProductSource source, bool adding, const TConsumableInfo* info, bool deleteFirst);

// Adds the chemical database's registrant of the product (by name and, when known, registration code)
// to the contacts as a vendor and manufacturer, or updates the contact of that name.
void ImportRegistrantAsContact(const QString& consumable, const TConsumableInfo* info);
