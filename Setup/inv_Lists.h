#pragma once

#include <QString>
#include <initializer_list>

class TDataSet;
class TObject;
class TStringList;

// The kinds of contact, numbered as every caller passes them.
enum TContactType {
    ctNone = 0,
    ctVendor = 1,
    ctCustomer = 2,
    ctManufacturer = 3,
    ctStaff = 4,
    ctContractor = 5,
    ctAgent = 6,
    ctCarrier = 7,
    ctWoolAgent = 8
};

// A set of contact kinds: bit n for kind n.
class TContactTypes {
public:
    constexpr TContactTypes() = default;
    constexpr TContactTypes(std::initializer_list<TContactType> kinds)
    {
        for (TContactType k : kinds)
            FBits = quint16(FBits | (1u << unsigned(k)));
    }
    // The set of the bits given (bit n for kind n).
    static constexpr TContactTypes FromBits(quint16 bits)
    {
        TContactTypes kinds;
        kinds.FBits = bits;
        return kinds;
    }
    constexpr bool Contains(int kind) const { return kind >= 0 && kind < 16 && (FBits & (1u << unsigned(kind))) != 0; }
    constexpr quint16 Bits() const { return FBits; }

private:
    quint16 FBits = 0;
};

// The flag field of a kind ("Is_Vendor" ...); kind 0 gives an empty name; any other number raises
// "Unknown Contact Type".
void GetContactTypeFieldName(int kind, QString& name);
// The seven flag fields of kinds 1 to 7, each with its kind number attached as the item's object.
void GetContactTypeFieldNames(TStringList* list);

// The condition of FillContactList for the kinds (empty when there is none).
QString ContactListCondition(TContactTypes kinds, bool currentOnly);
// The query of FillContactList: every contact of the kinds, ordered by display name and key.
QString ContactListSQL(TContactTypes kinds, bool currentOnly);
// Fills a list control with the contacts of the kinds, each item carrying its SupplierID.
void FillContactList(TObject* list, TContactTypes kinds, bool currentOnly);

// Copies the rows of an older list into the contact register, merging by trading name, and re-points
// the records that used the old IDs. The table form opens the table and names the query after it.
void ImportContacts(const QString& sourceTableName, const QString& nameField, TContactTypes kinds);
void ImportContacts(TDataSet* source, const QString& nameField, TContactTypes kinds);
